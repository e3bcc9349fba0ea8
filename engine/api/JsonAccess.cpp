#include "JsonAccess.h"

#include <algorithm>
#include <charconv>
#include <cmath>
#include <cstring>
#include <limits>

#include "EngineExceptions.h"

namespace KolvarLib {
namespace {

[[noreturn]] void Fail() { throw ParseException(); }

// The value of a number node read from its text.  YAJL's own double reading goes through strtod, which follows
// the process locale (a host program may have set one whose decimal separator is a comma), so the text is read
// with std::from_chars, which always uses '.'.  Overflowing and non-finite values are refused.
double NumberValue(yajl_val value) {
  if (value == nullptr || !YAJL_IS_NUMBER(value)) {
    Fail();
  }
  const char* text = YAJL_GET_NUMBER(value);
  if (text == nullptr) {
    Fail();
  }
  const char* end = text + std::strlen(text);
  double result = 0.0;
  const std::from_chars_result parsed = std::from_chars(text, end, result);
  if (parsed.ec != std::errc() || parsed.ptr != end || !std::isfinite(result)) {
    Fail();
  }
  return result;
}

int IntegerValue(yajl_val value) {
  // YAJL marks a number as integer only when its text is digits with an optional sign that fit 64 bits.
  if (value == nullptr || !YAJL_IS_INTEGER(value)) {
    Fail();
  }
  const long long integer = YAJL_GET_INTEGER(value);
  if (integer < std::numeric_limits<std::int32_t>::min() || integer > std::numeric_limits<std::int32_t>::max()) {
    Fail();
  }
  return static_cast<int>(integer);
}

// Number of elements a vector node holds: the array length, or 1 for a single number.
std::size_t VectorLength(yajl_val value) {
  if (value == nullptr) {
    Fail();
  }
  if (YAJL_IS_ARRAY(value)) {
    return value->u.array.len;
  }
  if (YAJL_IS_NUMBER(value)) {
    return 1;
  }
  Fail();
}

// The k-th number of a vector node (k < VectorLength).
yajl_val VectorElement(yajl_val value, std::size_t k) {
  return YAJL_IS_ARRAY(value) ? value->u.array.values[k] : value;
}

template <class Vector, class Read>
Vector ReadVector(yajl_val value, Read read) {
  const std::size_t n = VectorLength(value);
  Vector result(static_cast<Eigen::Index>(n));
  for (std::size_t k = 0; k < n; ++k) {
    result(static_cast<Eigen::Index>(k)) = read(VectorElement(value, k));
  }
  return result;
}

}  // namespace

void JsonTextCounter::Normal(char c) {
  switch (c) {
    case '[':
    case '{':
      ++values_;
      maxDepth_ = std::max(maxDepth_, ++depth_);
      inToken_ = false;
      break;
    case ']':
    case '}':
      --depth_;
      inToken_ = false;
      break;
    case '"':
      ++values_;
      state_ = State::String;
      inToken_ = false;
      break;
    case '/':
      state_ = State::Slash;
      inToken_ = false;
      break;
    case ' ':
    case '\t':
    case '\n':
    case '\r':
    case ',':
    case ':':
      inToken_ = false;
      break;
    default:
      // The first character of a number or a literal.
      if (!inToken_) ++values_;
      inToken_ = true;
      break;
  }
}

void JsonTextCounter::Feed(const char* data, std::size_t size) {
  for (std::size_t i = 0; i < size; ++i) {
    const char c = data[i];
    switch (state_) {
      case State::Normal:
        Normal(c);
        break;
      case State::String:
        if (c == '\\') {
          state_ = State::StringEscape;  // the escaped character cannot end the string
        } else if (c == '"') {
          state_ = State::Normal;
        }
        break;
      case State::StringEscape:
        state_ = State::String;
        break;
      case State::Slash:
        if (c == '/') {
          state_ = State::LineComment;
        } else if (c == '*') {
          state_ = State::BlockComment;
        } else {
          // A lone slash is no comment (YAJL refuses the text); the character after it counts as usual.
          state_ = State::Normal;
          Normal(c);
        }
        break;
      case State::LineComment:
        if (c == '\n') state_ = State::Normal;
        break;
      case State::BlockComment:
        if (c == '*') state_ = State::BlockCommentStar;
        break;
      case State::BlockCommentStar:
        state_ = c == '/' ? State::Normal : (c == '*' ? State::BlockCommentStar : State::BlockComment);
        break;
    }
  }
}

JsonTree::JsonTree(const char* text) {
  if (text == nullptr) return;
  JsonTextCounter counter;
  counter.Feed(text, std::strlen(text));
  if (counter.Values() > kMaxValues) throw ModelTooLarge();
  if (counter.MaxDepth() <= kMaxDepth) root_ = yajl_tree_parse(text, nullptr, 0);
}

JsonTree::~JsonTree() { yajl_tree_free(root_); }

yajl_val GetJsonMember(yajl_val object, const char* key) {
  if (object == nullptr || !YAJL_IS_OBJECT(object) || key == nullptr) {
    Fail();
  }
  for (std::size_t i = 0; i < object->u.object.len; ++i) {
    if (std::strcmp(object->u.object.keys[i], key) == 0) {
      return object->u.object.values[i];  // the first of duplicate keys
    }
  }
  Fail();
}

int GetJsonInt(yajl_val value) { return IntegerValue(value); }

double GetJsonDouble(yajl_val value) { return NumberValue(value); }

bool GetJsonBool(yajl_val value) {
  if (value != nullptr && YAJL_IS_TRUE(value)) {
    return true;
  }
  if (value != nullptr && YAJL_IS_FALSE(value)) {
    return false;
  }
  Fail();
}

VectorXd GetJsonVector(yajl_val value) { return ReadVector<VectorXd>(value, NumberValue); }

VectorXi GetJsonIntVector(yajl_val value) { return ReadVector<VectorXi>(value, IntegerValue); }

MatrixXd GetJsonMatrix(yajl_val value) {
  if (value == nullptr || !YAJL_IS_ARRAY(value) || value->u.array.len == 0) {
    Fail();
  }
  const std::size_t rows = value->u.array.len;
  const std::size_t cols = VectorLength(value->u.array.values[0]);
  if (cols == 0) {
    Fail();
  }
  MatrixXd result(static_cast<Eigen::Index>(rows), static_cast<Eigen::Index>(cols));
  for (std::size_t r = 0; r < rows; ++r) {
    const yajl_val row = value->u.array.values[r];
    if (VectorLength(row) < cols) {
      Fail();
    }
    for (std::size_t c = 0; c < cols; ++c) {
      result(static_cast<Eigen::Index>(r), static_cast<Eigen::Index>(c)) = NumberValue(VectorElement(row, c));
    }
  }
  return result;
}

MatrixList GetJsonMatrixList(yajl_val value) {
  if (value == nullptr || !YAJL_IS_ARRAY(value)) {
    Fail();
  }
  MatrixList result;
  result.reserve(value->u.array.len);
  for (std::size_t k = 0; k < value->u.array.len; ++k) {
    result.push_back(GetJsonMatrix(value->u.array.values[k]));
  }
  return result;
}

ComplexMatrixList GetJsonComplexMatrixList(yajl_val object) {
  const MatrixList re = GetJsonMatrixList(GetJsonMember(object, "re"));
  const MatrixList im = GetJsonMatrixList(GetJsonMember(object, "im"));
  if (re.size() != im.size()) {
    Fail();
  }
  ComplexMatrixList result;
  result.reserve(re.size());
  for (std::size_t k = 0; k < re.size(); ++k) {
    if (re[k].rows() != im[k].rows() || re[k].cols() != im[k].cols()) {
      Fail();
    }
    MatrixXcd z(re[k].rows(), re[k].cols());
    z.real() = re[k];
    z.imag() = im[k];
    result.push_back(std::move(z));
  }
  return result;
}

}  // namespace KolvarLib
