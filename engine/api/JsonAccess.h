// Typed access to a JSON value tree parsed by YAJL.  Every accessor returns a value of exactly the requested shape
// or throws ParseException ("Error parsing JSON."); none returns a default.  Accessors only read the tree and
// copy what they return, so nothing refers to the tree once it is freed.
#pragma once

#include <yajl/yajl_tree.h>

#include <cstddef>
#include <cstdint>

#include "EngineTypes.h"

namespace KolvarLib {

// Counts what a JSON text would make of a value tree, without building anything: its values (arrays, objects,
// strings with the member names among them, numbers and literals) and its deepest nesting of arrays and objects.
// The text may come in pieces, so it can be counted while it is read.  Brackets inside strings and comments (which
// YAJL accepts) do not count; the text need not be valid JSON.
class JsonTextCounter {
 public:
  void Feed(const char* data, std::size_t size);
  std::uint64_t Values() const noexcept { return values_; }
  int MaxDepth() const noexcept { return maxDepth_; }

 private:
  enum class State { Normal, String, StringEscape, Slash, LineComment, BlockComment, BlockCommentStar };
  void Normal(char c);

  State state_ = State::Normal;
  bool inToken_ = false;  // inside a number or literal
  int depth_ = 0;
  int maxDepth_ = 0;
  std::uint64_t values_ = 0;
};

// Owns the value tree of one JSON text and frees it on every path.
class JsonTree {
 public:
  // Deepest nesting of arrays and objects a text may have; deeper texts are refused before a tree is built,
  // because freeing a tree recurses once per level.
  static constexpr int kMaxDepth = 32;
  // Most values a text may have.  YAJL's tree takes about 90 bytes per value (node, the number's text, the slot in
  // its array) whatever the text spends on it, so a text of one-digit numbers takes 45 times its size.  The largest
  // valid model, two ways of 48 and 16 channels unpacked on the 721-angle grid at all 215 frequencies, has
  // 20.5 million values (19.8 million numbers of H); the budget is a fifth above that, about 2.2 GB of tree at
  // most.
  static constexpr std::uint64_t kMaxValues = 24ull * 1024 * 1024;

  // Parses text (zero-terminated, UTF-8).  A text that is not valid JSON, nests deeper than kMaxDepth, or is a
  // null pointer gives no tree: Root() is null and the first lookup on it throws ParseException.  A text of more
  // than kMaxValues values throws ModelTooLarge before anything is parsed.
  explicit JsonTree(const char* text);
  ~JsonTree();
  JsonTree(const JsonTree&) = delete;
  JsonTree& operator=(const JsonTree&) = delete;

  yajl_val Root() const noexcept { return root_; }

 private:
  yajl_val root_ = nullptr;
};

// The value of the member key (exact, case-sensitive comparison; of duplicate keys the first wins).  An absent
// node, a node that is not an object, or an object without that key: ParseException.
yajl_val GetJsonMember(yajl_val object, const char* key);
// A number written as an integer (no fraction, no exponent) inside the int32 range.
int GetJsonInt(yajl_val value);
// A finite number.  The number's text is read independently of the process locale.
double GetJsonDouble(yajl_val value);
// true or false; anything else, numbers included, is ParseException.
bool GetJsonBool(yajl_val value);
// An array of numbers (one element each, [] gives an empty vector) or a single number (one element).
VectorXd GetJsonVector(yajl_val value);
// As GetJsonVector, each element read as GetJsonInt reads a number.
VectorXi GetJsonIntVector(yajl_val value);
// An array of rows, each read as GetJsonVector; the first row fixes the column count, further numbers of a row
// are ignored.  A flat list of numbers is a column (n x 1).  An empty array, an empty first row or a row shorter
// than the first: ParseException.
MatrixXd GetJsonMatrix(yajl_val value);
// An array of matrices, each as GetJsonMatrix; [] gives an empty list.
MatrixList GetJsonMatrixList(yajl_val value);
// An object with members "re" and "im", each a matrix list; element = re + i*im.  Lists of different lengths or
// matrices of different shapes: ParseException.
ComplexMatrixList GetJsonComplexMatrixList(yajl_val object);

}  // namespace KolvarLib
