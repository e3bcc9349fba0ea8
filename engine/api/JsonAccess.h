// Typed access to a JSON value tree parsed by YAJL.  Every accessor returns a value of exactly the requested shape
// or throws ParseException ("Error parsing JSON."); none returns a default.  Accessors only read the tree and
// copy what they return, so nothing refers to the tree once it is freed.
#pragma once

#include <cstddef>
#include <cstdint>
#include <deque>
#include <string>
#include <vector>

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

// One value of a parsed text.  The elements of an array or the members of an object lie side by side in the
// tree, before their container, which refers to the first of them by its distance.  A string keeps only its
// kind: nothing reads the text of a string value.
struct JsonNode {
  enum class Kind : std::uint8_t { Null, False, True, Number, String, Array, Object };
  Kind kind = Kind::Null;
  bool integer = false;     // a number written as digits with an optional sign that fit 64 bits
  bool finite = false;      // a number whose text reads as a finite double
  std::uint32_t count = 0;  // elements of an array, members of an object
  union {
    double number;       // Number: the value of its text
    std::int64_t first;  // Array, Object: position of the first element relative to this node
  };
  const char* key = nullptr;  // the member name when the node is a member of an object

  JsonNode() : number(0.0) {}
  const JsonNode* Element(std::size_t k) const { return this + first + static_cast<std::int64_t>(k); }
};

// A value of a tree; null when there is none.
using JsonValue = const JsonNode*;

// Owns the value tree of one JSON text.  The text is parsed by YAJL's event parser (comments allowed, as YAJL's
// own tree accepts them) into a compact tree: one node per value in one block, numbers read at once.
class JsonTree {
 public:
  // Deepest nesting of arrays and objects a text may have; deeper texts are refused before a tree is built.
  static constexpr int kMaxDepth = 32;
  // Most values a text may have.  The largest valid model, two ways of 48 and 16 channels unpacked on the
  // 721-angle grid at all 215 frequencies, has 20.5 million values (19.8 million numbers of H); the budget is a
  // fifth above that.
  static constexpr std::uint64_t kMaxValues = 24ull * 1024 * 1024;

  // Parses text (zero-terminated, UTF-8).  A text that is not valid JSON, nests deeper than kMaxDepth, or is a
  // null pointer gives no tree: Root() is null and the first lookup on it throws ParseException.  A text of more
  // than kMaxValues values throws ModelTooLarge before anything is parsed.
  explicit JsonTree(const char* text);
  ~JsonTree();
  JsonTree(const JsonTree&) = delete;
  JsonTree& operator=(const JsonTree&) = delete;

  JsonValue Root() const noexcept { return root_; }

 private:
  struct Builder;

  std::vector<JsonNode> nodes_;
  std::deque<std::string> keys_;  // member names; a deque keeps every name where it is
  JsonValue root_ = nullptr;
};

// The value of the member key (exact, case-sensitive comparison; of duplicate keys the first wins).  An absent
// node, a node that is not an object, or an object without that key: ParseException.
JsonValue GetJsonMember(JsonValue object, const char* key);
// A number written as an integer (no fraction, no exponent) inside the int32 range.
int GetJsonInt(JsonValue value);
// A finite number.  The number's text is read independently of the process locale.
double GetJsonDouble(JsonValue value);
// true or false; anything else, numbers included, is ParseException.
bool GetJsonBool(JsonValue value);
// An array of numbers (one element each, [] gives an empty vector) or a single number (one element).
VectorXd GetJsonVector(JsonValue value);
// As GetJsonVector, each element read as GetJsonInt reads a number.
VectorXi GetJsonIntVector(JsonValue value);
// An array of rows, each read as GetJsonVector; the first row fixes the column count, further numbers of a row
// are ignored.  A flat list of numbers is a column (n x 1).  An empty array, an empty first row or a row shorter
// than the first: ParseException.
MatrixXd GetJsonMatrix(JsonValue value);
// An array of matrices, each as GetJsonMatrix; [] gives an empty list.
MatrixList GetJsonMatrixList(JsonValue value);
// An object with members "re" and "im", each a matrix list; element = re + i*im.  Lists of different lengths or
// matrices of different shapes: ParseException.
ComplexMatrixList GetJsonComplexMatrixList(JsonValue object);

}  // namespace KolvarLib
