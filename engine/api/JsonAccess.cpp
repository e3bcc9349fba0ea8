#include "JsonAccess.h"

#include <charconv>
#include <cmath>
#include <cstring>
#include <limits>

#include "EngineExceptions.h"

namespace KolvarLib {
namespace {

// True when the arrays and objects of text nest no deeper than maxDepth.  Brackets inside strings do not count;
// nor inside comments; the scan needs no validity of the text (YAJL checks that afterwards).
bool NestingWithin(const char* text, int maxDepth) {
  int depth = 0;
  bool inString = false;
  for (const char* p = text; *p != '\0'; ++p) {
    const char c = *p;
    if (inString) {
      if (c == '\\') {
        if (p[1] == '\0') {
          break;
        }
        ++p;  // the escaped character cannot end the string
      } else if (c == '"') {
        inString = false;
      }
    } else if (c == '"') {
      inString = true;
    } else if (c == '/' && p[1] == '/') {
      // YAJL accepts comments; their text does not count.
      while (p[1] != '\0' && p[1] != '\n') {
        ++p;
      }
    } else if (c == '/' && p[1] == '*') {
      p += 2;
      while (*p != '\0' && !(p[0] == '*' && p[1] == '/')) {
        ++p;
      }
      if (*p == '\0') {
        break;
      }
      ++p;
    } else if (c == '[' || c == '{') {
      if (++depth > maxDepth) {
        return false;
      }
    } else if (c == ']' || c == '}') {
      --depth;
    }
  }
  return true;
}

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

JsonTree::JsonTree(const char* text) {
  if (text != nullptr && NestingWithin(text, kMaxDepth)) {
    root_ = yajl_tree_parse(text, nullptr, 0);
  }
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
