/*
 * Checks the JSON reading helpers against short literal texts, from parsing limits and value
 * counting up to typed reads of scalars, vectors, matrices and complex matrix lists. A text
 * becomes a tree, the tree gives a root, and the member lookup hands a value to a typed reader. A
 * text that does not parse shows up as a null root, which the lookup turns into ParseException; a
 * text over the value budget already throws ModelTooLarge while the tree is built. Typed reads go
 * through member "v", and refusals are probed by a helper that also checks the exception text.
 */
#include "JsonAccess.h"

#include <clocale>
#include <cstdint>
#include <functional>
#include <string>

#include <gtest/gtest.h>

#include "EngineExceptions.h"

namespace KolvarLib {
namespace {

// The value of member "v" of the object text.
class Json {
 public:
  explicit Json(const std::string& text) : tree_(text.c_str()) {}
  JsonValue Root() const { return tree_.Root(); }
  JsonValue V() const { return GetJsonMember(tree_.Root(), "v"); }

 private:
  JsonTree tree_;
};

// Runs a read of member "v" of {"v": <value>} and reports whether it threw ParseException with its text.
bool Refused(const std::string& value, const std::function<void(JsonValue)>& read) {
  // The value is pasted in as raw JSON, so a string needs its own quotes. A malformed value gives
  // a null root, makes V() throw and counts as refused too, so the text must be valid JSON for the
  // answer to concern the read itself.
  const Json json("{\"v\": " + value + "}");
  try {
    read(json.V());
  } catch (const ParseException& e) {
    EXPECT_STREQ(e.what(), "Error parsing JSON.");
    return true;
  }
  // Only ParseException is turned into an answer; an exception of an unrelated type leaves the
  // helper and fails the calling test.
  return false;
}

TEST(GetJsonMember, ExactKeysAndTheFirstOfDuplicates) {
  // Both entries have the same key, so the 50 shows that the first one wins.
  const Json twice(R"({"flo": 50, "flo": 60})");
  EXPECT_EQ(GetJsonDouble(GetJsonMember(twice.Root(), "flo")), 50.0);
  const Json capital(R"({"Flo": 50})");
  EXPECT_THROW(GetJsonMember(capital.Root(), "flo"), ParseException);
  const Json array("[1]");
  EXPECT_THROW(GetJsonMember(array.Root(), "flo"), ParseException);
  EXPECT_THROW(GetJsonMember(nullptr, "flo"), ParseException);
}

TEST(JsonTree, InvalidOrTooDeepTextsGiveNoTree) {
  // Objects and arrays both count as levels: 31 arrays around one object make 32, the deepest
  // accepted text, and one more array makes 33. The long string case holds more brackets than that
  // limit and an escaped quote, so it parses only if the depth check follows string escapes.
  const struct {
    const char* name;
    std::string text;
    bool parses;
  } cases[] = {
      {"cut text", R"({"flo": [1, 2)", false},
      {"empty", "", false},
      {"comments accepted", "/* \"[[[ */ {\"v\": 1} // ]]\n", true},
      {"depth 32", std::string(31, '[') + "{\"v\":1}" + std::string(31, ']'), true},
      {"depth 33", std::string(32, '[') + "{\"v\":1}" + std::string(32, ']'), false},
      {"brackets in strings", R"({"v": "[[[[[[[[[[[[[[[[[[[[[[[[[[[[[[[[[[[[[[[[[[\"[[["})", true},
      {"10000 levels", "{\"x\":" + std::string(10000, '[') + std::string(10000, ']') + "}", false},
  };
  for (const auto& c : cases) {
    const JsonTree tree(c.text.c_str());
    EXPECT_EQ(tree.Root() != nullptr, c.parses) << c.name;
  }
  // A null text gives a null root instead of an exception, and the lookup accepts that root and
  // throws, so the failure surfaces at the first member read.
  const JsonTree none(nullptr);
  EXPECT_EQ(none.Root(), nullptr);
  EXPECT_THROW(GetJsonMember(none.Root(), "flo"), ParseException);
}

// Values are arrays, objects, strings (member names too), numbers and literals; brackets in strings and comments
// count for nothing.  Fed at once or one character at a time, a text gives the same counts.
TEST(JsonTextCounter, CountsValuesAndNestingInAnyPieces) {
  // In the first text the object, the name "a", the array and its five elements make 8 values. In
  // the third, four arrays and four numbers make 8, at depth 3.
  const struct {
    std::string text;
    std::uint64_t values;
    int depth;
  } cases[] = {
      {R"({"a": [1, -2.5e3, true, null, "x"]})", 8, 2},
      {R"(["[[{", "\"]"] /* [[[ 7 */ // {{ 8)", 3, 1},
      {"[[[1],[2,3]],4]", 8, 3},
      {"1/2", 2, 0},  // a lone slash is no comment
      {"", 0, 0},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.text);
    JsonTextCounter whole;
    whole.Feed(c.text.data(), c.text.size());
    JsonTextCounter pieces;
    // Single characters split numbers, escapes and comment marks between calls, so the counter
    // must carry its state from one Feed to the next.
    for (const char ch : c.text) pieces.Feed(&ch, 1);
    EXPECT_EQ(whole.Values(), c.values);
    EXPECT_EQ(whole.MaxDepth(), c.depth);
    EXPECT_EQ(pieces.Values(), c.values);
    EXPECT_EQ(pieces.MaxDepth(), c.depth);
  }
}

// A text of more values than the budget is refused before a tree is built, with its own error.
TEST(JsonTree, TextsOverTheValueBudgetAreRefusedBeforeParsing) {
  // A text of n numbers is 2n characters long before the closing bracket, so the loop ends at
  // exactly kMaxValues numbers, and the array itself puts the count one over the budget.
  std::string text = "[0";
  text.reserve(2 * JsonTree::kMaxValues + 4);
  while (text.size() < 2 * JsonTree::kMaxValues) text += ",0";  // the array and kMaxValues numbers
  text += "]";
  try {
    const JsonTree tree(text.c_str());
    ADD_FAILURE() << "parsed";
  } catch (const ModelTooLarge& e) {
    EXPECT_STREQ(e.what(), "Model data exceed the memory budget.");
  }
}

TEST(GetJsonScalars, AcceptOnlyTheirKind) {
  const auto asInt = [](JsonValue v) { (void)GetJsonInt(v); };
  const auto asDouble = [](JsonValue v) { (void)GetJsonDouble(v); };
  const auto asBool = [](JsonValue v) { (void)GetJsonBool(v); };
  // An int must be written as an integer within 32 bits: 1.0 and 1e2 are refused although their
  // values are whole, and 2147483648 is one past the largest. A double refuses 1e999, which
  // overflows, and a bool takes neither 1 nor a quoted "true".
  const struct {
    const char* value;
    std::function<void(JsonValue)> read;
    bool refused;
  } cases[] = {
      {"7", asInt, false},         {"-2147483648", asInt, false}, {"2147483647", asInt, false},
      {"2147483648", asInt, true}, {"1.5", asInt, true},          {"1e2", asInt, true},
      {"1.0", asInt, true},        {"\"1\"", asInt, true},        {"true", asInt, true},
      {"null", asInt, true},       {"[1]", asInt, true},          {"99999999999999999999", asInt, true},
      {"2.5", asDouble, false},    {"-3", asDouble, false},       {"1e999", asDouble, true},
      {"\"2.5\"", asDouble, true}, {"[2.5]", asDouble, true},     {"true", asBool, false},
      {"false", asBool, false},    {"1", asBool, true},           {"\"true\"", asBool, true},
  };
  for (const auto& c : cases) {
    EXPECT_EQ(Refused(c.value, c.read), c.refused) << c.value;
  }
  // The temporary Json lives until the end of the full expression, so its tree still exists while
  // the value is read.
  EXPECT_EQ(GetJsonInt(Json(R"({"v": -17})").V()), -17);
  EXPECT_EQ(GetJsonDouble(Json(R"({"v": 1.25e-3})").V()), 1.25e-3);
  EXPECT_TRUE(GetJsonBool(Json(R"({"v": true})").V()));
  EXPECT_FALSE(GetJsonBool(Json(R"({"v": false})").V()));
}

TEST(GetJsonDouble, ReadsTheDecimalPointWhateverTheProcessLocale) {
  // Copied into a string because a later setlocale call may overwrite the text it returned.
  const std::string previous = std::setlocale(LC_NUMERIC, nullptr);
  // The two spellings cover differing system names for one locale. If both fail the locale is
  // unchanged, so the skip has nothing to restore.
  if (std::setlocale(LC_NUMERIC, "de_DE.UTF-8") == nullptr && std::setlocale(LC_NUMERIC, "de_DE.utf8") == nullptr) {
    GTEST_SKIP() << "no locale with a decimal comma installed";
  }
  const Json json(R"({"v": [1.5, 2.25e1]})");
  const VectorXd v = GetJsonVector(json.V());
  // Restored before the assertions, since a failed ASSERT leaves the test at once and would pass
  // the comma locale on to later tests in the process.
  std::setlocale(LC_NUMERIC, previous.c_str());
  ASSERT_EQ(v.size(), 2);
  EXPECT_EQ(v(0), 1.5);
  EXPECT_EQ(v(1), 22.5);
}

TEST(GetJsonVector, ArraysOfNumbersOrOneNumber) {
  // A bare number reads as a vector of length 1, and an empty array as one of length 0.
  EXPECT_EQ(GetJsonVector(Json(R"({"v": 7.5})").V()), VectorXd::Constant(1, 7.5));
  EXPECT_EQ(GetJsonVector(Json(R"({"v": []})").V()).size(), 0);
  const VectorXd three = GetJsonVector(Json(R"({"v": [1, -2.5, 3e1]})").V());
  ASSERT_EQ(three.size(), 3);
  EXPECT_EQ(three(2), 30.0);
  const VectorXi ints = GetJsonIntVector(Json(R"({"v": [-2, 1, 2]})").V());
  ASSERT_EQ(ints.size(), 3);
  EXPECT_EQ(ints(0), -2);
  const auto asVector = [](JsonValue v) { (void)GetJsonVector(v); };
  const auto asIntVector = [](JsonValue v) { (void)GetJsonIntVector(v); };
  EXPECT_TRUE(Refused("[1, [2]]", asVector));
  EXPECT_TRUE(Refused("\"1\"", asVector));
  EXPECT_TRUE(Refused("[1, \"2\"]", asVector));
  EXPECT_TRUE(Refused("{}", asVector));
  EXPECT_TRUE(Refused("[1, 1.5]", asIntVector));
  EXPECT_FALSE(Refused("3", asIntVector));
}

TEST(GetJsonMatrix, RowsFromTheArrayColumnsFromTheFirstRow) {
  const MatrixXd m = GetJsonMatrix(Json(R"({"v": [[1, 2, 3], [4, 5, 6]]})").V());
  ASSERT_EQ(m.rows(), 2);
  ASSERT_EQ(m.cols(), 3);
  EXPECT_EQ(m(0, 2), 3);
  EXPECT_EQ(m(1, 0), 4);
  // The first row fixes two columns, so the 5 in the longer second row is ignored; a row that is
  // too short is refused below.
  const MatrixXd longer = GetJsonMatrix(Json(R"({"v": [[1, 2], [3, 4, 5]]})").V());
  ASSERT_EQ(longer.cols(), 2);
  EXPECT_EQ(longer(1, 1), 4);
  // A flat array of numbers becomes a single column, here 2 by 1.
  const MatrixXd column = GetJsonMatrix(Json(R"({"v": [5, 6]})").V());
  ASSERT_EQ(column.rows(), 2);
  ASSERT_EQ(column.cols(), 1);
  EXPECT_EQ(column(1, 0), 6);
  const auto asMatrix = [](JsonValue v) { (void)GetJsonMatrix(v); };
  for (const char* bad : {"{}", "[]", "[[]]", "[[1, 2], [3]]", "[[1, 2], 3]", "[[1], [\"x\"]]", "4"}) {
    EXPECT_TRUE(Refused(bad, asMatrix)) << bad;
  }
}

TEST(GetJsonMatrixList, OneMatrixPerElement) {
  // Each element follows the matrix rules on its own: [[1, 2]] is 1 by 2, while the flat [3, 4, 5]
  // is 3 by 1. The list may be empty, but an empty element is refused.
  const MatrixList list = GetJsonMatrixList(Json(R"({"v": [[[1, 2]], [3, 4, 5]]})").V());
  ASSERT_EQ(list.size(), 2u);
  EXPECT_EQ(list[0].rows(), 1);
  EXPECT_EQ(list[0].cols(), 2);
  EXPECT_EQ(list[1].rows(), 3);
  EXPECT_TRUE(GetJsonMatrixList(Json(R"({"v": []})").V()).empty());
  EXPECT_TRUE(Refused("[[[1]], []]", [](JsonValue v) { (void)GetJsonMatrixList(v); }));
  EXPECT_TRUE(Refused("5", [](JsonValue v) { (void)GetJsonMatrixList(v); }));
}

TEST(GetJsonComplexMatrixList, PairsReAndImMatrices) {
  const ComplexMatrixList one = GetJsonComplexMatrixList(Json(R"({"v": {"re": [[[1]]], "im": [[[2]]]}})").V());
  ASSERT_EQ(one.size(), 1u);
  ASSERT_EQ(one[0].size(), 1);
  EXPECT_EQ(one[0](0, 0), Complex(1, 2));
  // "im" stands first here, so the parts must be matched by name and not by order: entry (1, 0) of
  // the second matrix takes 8 from "re" and 4 from "im".
  const ComplexMatrixList two =
      GetJsonComplexMatrixList(Json(R"({"v": {"im": [[[1, 2]], [[3], [4]]], "re": [[[5, 6]], [[7], [8]]]}})").V());
  ASSERT_EQ(two.size(), 2u);
  EXPECT_EQ(two[0](0, 1), Complex(6, 2));
  EXPECT_EQ(two[1](1, 0), Complex(8, 4));
  const auto asComplex = [](JsonValue v) { (void)GetJsonComplexMatrixList(v); };
  // In the fifth text the first pair agrees and only the second differs, 1 by 1 against 2 by 1, so
  // checking the first pair's shape is not enough.
  const char* bad[] = {
      R"({"re": [[[1]]]})",                        // no "im"
      R"({"im": [[[1]]]})",                        // no "re"
      R"({"re": [[[1]], [[2]]], "im": [[[1]]]})",  // one matrix short
      R"({"re": [[[1, 2]]], "im": [[[1]]]})",      // shapes differ
      R"({"re": [[[1]], [[2]]], "im": [[[1]], [[2], [3]]]})",
      R"([1])",
  };
  for (const char* text : bad) {
    EXPECT_TRUE(Refused(text, asComplex)) << text;
  }
}

}  // namespace
}  // namespace KolvarLib
