#include "JsonAccess.h"

#include <yajl/yajl_parse.h>

#include <algorithm>
#include <charconv>
#include <cmath>
#include <cstring>
#include <exception>
#include <limits>
#include <memory>
#include <new>

#include "EngineExceptions.h"

namespace KolvarLib {
namespace {

[[noreturn]] void Fail() { throw ParseException(); }

using Kind = JsonNode::Kind;

double NumberValue(JsonValue value) {
  if (value == nullptr || value->kind != Kind::Number || !value->finite) {
    Fail();
  }
  return value->number;
}

int IntegerValue(JsonValue value) {
  // An integer text that fits 64 bits reads as a double on the same side of either int32 limit, and exactly when
  // it lies between them.
  if (value == nullptr || value->kind != Kind::Number || !value->integer ||
      value->number < static_cast<double>(std::numeric_limits<std::int32_t>::min()) ||
      value->number > static_cast<double>(std::numeric_limits<std::int32_t>::max())) {
    Fail();
  }
  return static_cast<int>(value->number);
}

// Number of elements a vector node holds: the array length, or 1 for a single number.
std::size_t VectorLength(JsonValue value) {
  if (value == nullptr) {
    Fail();
  }
  if (value->kind == Kind::Array) {
    return value->count;
  }
  if (value->kind == Kind::Number) {
    return 1;
  }
  Fail();
}

// The k-th number of a vector node (k < VectorLength).
JsonValue VectorElement(JsonValue value, std::size_t k) {
  return value->kind == Kind::Array ? value->Element(k) : value;
}

template <class Vector, class Read>
Vector ReadVector(JsonValue value, Read read) {
  const std::size_t n = VectorLength(value);
  Vector result(static_cast<Eigen::Index>(n));
  for (std::size_t k = 0; k < n; ++k) {
    result(static_cast<Eigen::Index>(k)) = read(VectorElement(value, k));
  }
  return result;
}

}  // namespace

namespace {

// What a character does to the count outside strings and comments.
enum class CharClass : std::uint8_t { Token, Space, Open, Close, Quote, Slash };

struct CharClasses {
  CharClass of[256];
  constexpr CharClasses() : of() {
    for (CharClass& c : of) c = CharClass::Token;
    for (const unsigned char c : {' ', '\t', '\n', '\r', ',', ':'}) of[c] = CharClass::Space;
    of[static_cast<unsigned char>('[')] = CharClass::Open;
    of[static_cast<unsigned char>('{')] = CharClass::Open;
    of[static_cast<unsigned char>(']')] = CharClass::Close;
    of[static_cast<unsigned char>('}')] = CharClass::Close;
    of[static_cast<unsigned char>('"')] = CharClass::Quote;
    of[static_cast<unsigned char>('/')] = CharClass::Slash;
  }
};

constexpr CharClasses kCharClasses;

}  // namespace

void JsonTextCounter::Normal(char c) {
  switch (kCharClasses.of[static_cast<unsigned char>(c)]) {
    case CharClass::Open:
      ++values_;
      maxDepth_ = std::max(maxDepth_, ++depth_);
      inToken_ = false;
      break;
    case CharClass::Close:
      --depth_;
      inToken_ = false;
      break;
    case CharClass::Quote:
      ++values_;
      state_ = State::String;
      inToken_ = false;
      break;
    case CharClass::Slash:
      state_ = State::Slash;
      inToken_ = false;
      break;
    case CharClass::Space:
      inToken_ = false;
      break;
    case CharClass::Token:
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
        // Most of a model's text is numbers and their separators: those are counted here without leaving the
        // loop.
        for (;;) {
          const CharClass kind = kCharClasses.of[static_cast<unsigned char>(data[i])];
          if (kind == CharClass::Token) {
            values_ += inToken_ ? 0 : 1;
            inToken_ = true;
          } else if (kind == CharClass::Space) {
            inToken_ = false;
          } else {
            Normal(data[i]);
            break;
          }
          if (++i == size) return;
        }
        break;
      case State::String:
        // Up to the closing quote or the next escape.
        while (i < size && data[i] != '"' && data[i] != '\\') ++i;
        if (i == size) return;
        state_ = data[i] == '\\' ? State::StringEscape : State::Normal;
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

// Builds the tree from YAJL's events.  The values of the containers still open wait on a stack in text order; a
// container that closes moves its elements to the tree, where they then lie side by side.
struct JsonTree::Builder {
  struct Open {
    std::size_t firstPending;  // its first element on the stack
    const char* key;           // its own member name
  };

  JsonTree& tree;
  std::vector<JsonNode> pending;
  std::vector<Open> open;
  const char* nextKey = nullptr;  // the member name of the next value inside an object
  std::exception_ptr error;

  JsonNode& Add(Kind kind) {
    JsonNode& node = pending.emplace_back();
    node.kind = kind;
    node.key = open.empty() ? nullptr : nextKey;
    nextKey = nullptr;
    return node;
  }
  void Start() {
    open.push_back({pending.size(), open.empty() ? nullptr : nextKey});
    nextKey = nullptr;
  }
  void End(Kind kind) {
    const Open o = open.back();
    open.pop_back();
    std::vector<JsonNode>& nodes = tree.nodes_;
    const std::size_t first = nodes.size();
    Move(o.firstPending);
    JsonNode container;
    container.kind = kind;
    container.count = static_cast<std::uint32_t>(nodes.size() - first);
    container.first = static_cast<std::int64_t>(first);  // made relative when the container itself moves
    container.key = o.key;
    pending.push_back(container);
  }
  // Moves the stack from position `from` on to the tree.
  void Move(std::size_t from) {
    std::vector<JsonNode>& nodes = tree.nodes_;
    for (std::size_t i = from; i < pending.size(); ++i) {
      JsonNode node = pending[i];
      if (node.kind == Kind::Array || node.kind == Kind::Object) {
        node.first -= static_cast<std::int64_t>(nodes.size());
      }
      nodes.push_back(node);
    }
    pending.resize(from);
  }

  // YAJL is C code: nothing may be thrown through it.  A callback that fails (out of memory) keeps its exception
  // and stops the parse, and the constructor rethrows it.
  template <class Body>
  static int Guarded(void* context, const Body& body) {
    Builder& b = *static_cast<Builder*>(context);
    try {
      body(b);
      return 1;
    } catch (...) {
      b.error = std::current_exception();
      return 0;
    }
  }
  static int OnNull(void* context) {
    return Guarded(context, [](Builder& b) { b.Add(Kind::Null); });
  }
  static int OnBoolean(void* context, int value) {
    return Guarded(context, [&](Builder& b) { b.Add(value != 0 ? Kind::True : Kind::False); });
  }
  // The number's text is read with std::from_chars, which always takes '.' for the decimal point (strtod follows
  // the process locale, and a host program may have set one whose separator is a comma); overflowing and
  // non-finite values are marked.  An integer is what YAJL's tree takes for one: digits after an optional minus
  // sign, in the 64-bit range.
  static int OnNumber(void* context, const char* text, std::size_t length) {
    return Guarded(context, [&](Builder& b) {
      JsonNode& node = b.Add(Kind::Number);
      const char* const end = text + length;
      double value = 0.0;
      const std::from_chars_result parsed = std::from_chars(text, end, value);
      node.finite = parsed.ec == std::errc() && parsed.ptr == end && std::isfinite(value);
      node.number = node.finite ? value : 0.0;
      const char* const digits = length > 0 && text[0] == '-' ? text + 1 : text;
      bool onlyDigits = digits < end;
      for (const char* c = digits; onlyDigits && c < end; ++c) onlyDigits = *c >= '0' && *c <= '9';
      long long integer = 0;
      const std::from_chars_result asInteger = std::from_chars(digits, end, integer);
      node.integer = onlyDigits && asInteger.ec == std::errc() && asInteger.ptr == end;
    });
  }
  static int OnString(void* context, const unsigned char*, std::size_t) {
    return Guarded(context, [](Builder& b) { b.Add(Kind::String); });
  }
  static int OnKey(void* context, const unsigned char* text, std::size_t length) {
    return Guarded(context, [&](Builder& b) {
      b.nextKey = b.tree.keys_.emplace_back(reinterpret_cast<const char*>(text), length).c_str();
    });
  }
  static int OnStartContainer(void* context) {
    return Guarded(context, [](Builder& b) { b.Start(); });
  }
  static int OnEndMap(void* context) {
    return Guarded(context, [](Builder& b) { b.End(Kind::Object); });
  }
  static int OnEndArray(void* context) {
    return Guarded(context, [](Builder& b) { b.End(Kind::Array); });
  }
};

JsonTree::JsonTree(const char* text) {
  if (text == nullptr) return;
  const std::size_t length = std::strlen(text);
  JsonTextCounter counter;
  counter.Feed(text, length);
  if (counter.Values() > kMaxValues) throw ModelTooLarge();
  if (counter.MaxDepth() > kMaxDepth) return;

  static const yajl_callbacks callbacks = {&Builder::OnNull,
                                           &Builder::OnBoolean,
                                           nullptr,
                                           nullptr,
                                           &Builder::OnNumber,
                                           &Builder::OnString,
                                           &Builder::OnStartContainer,
                                           &Builder::OnKey,
                                           &Builder::OnEndMap,
                                           &Builder::OnStartContainer,
                                           &Builder::OnEndArray};
  Builder builder{*this, {}, {}, nullptr, nullptr};
  // A valid text has one node per value but its member names.
  nodes_.reserve(static_cast<std::size_t>(counter.Values()));
  const std::unique_ptr<yajl_handle_t, void (*)(yajl_handle)> parser(yajl_alloc(&callbacks, nullptr, &builder),
                                                                     &yajl_free);
  if (!parser) throw std::bad_alloc();
  yajl_config(parser.get(), yajl_allow_comments, 1);
  const bool parsed =
      yajl_parse(parser.get(), reinterpret_cast<const unsigned char*>(text), length) == yajl_status_ok &&
      yajl_complete_parse(parser.get()) == yajl_status_ok;
  if (builder.error) std::rethrow_exception(builder.error);
  if (!parsed || builder.pending.size() != 1 || !builder.open.empty()) {
    nodes_.clear();
    keys_.clear();
    return;
  }
  builder.Move(0);
  root_ = &nodes_.back();
}

JsonTree::~JsonTree() = default;

JsonValue GetJsonMember(JsonValue object, const char* key) {
  if (object == nullptr || object->kind != Kind::Object || key == nullptr) {
    Fail();
  }
  for (std::size_t i = 0; i < object->count; ++i) {
    const JsonValue member = object->Element(i);
    if (std::strcmp(member->key, key) == 0) {
      return member;  // the first of duplicate keys
    }
  }
  Fail();
}

int GetJsonInt(JsonValue value) { return IntegerValue(value); }

double GetJsonDouble(JsonValue value) { return NumberValue(value); }

bool GetJsonBool(JsonValue value) {
  if (value != nullptr && value->kind == Kind::True) {
    return true;
  }
  if (value != nullptr && value->kind == Kind::False) {
    return false;
  }
  Fail();
}

VectorXd GetJsonVector(JsonValue value) { return ReadVector<VectorXd>(value, NumberValue); }

VectorXi GetJsonIntVector(JsonValue value) { return ReadVector<VectorXi>(value, IntegerValue); }

MatrixXd GetJsonMatrix(JsonValue value) {
  if (value == nullptr || value->kind != Kind::Array || value->count == 0) {
    Fail();
  }
  const std::size_t rows = value->count;
  const std::size_t cols = VectorLength(value->Element(0));
  if (cols == 0) {
    Fail();
  }
  MatrixXd result(static_cast<Eigen::Index>(rows), static_cast<Eigen::Index>(cols));
  for (std::size_t r = 0; r < rows; ++r) {
    const JsonValue row = value->Element(r);
    if (VectorLength(row) < cols) {
      Fail();
    }
    for (std::size_t c = 0; c < cols; ++c) {
      result(static_cast<Eigen::Index>(r), static_cast<Eigen::Index>(c)) = NumberValue(VectorElement(row, c));
    }
  }
  return result;
}

MatrixList GetJsonMatrixList(JsonValue value) {
  if (value == nullptr || value->kind != Kind::Array) {
    Fail();
  }
  MatrixList result;
  result.reserve(value->count);
  for (std::size_t k = 0; k < value->count; ++k) {
    result.push_back(GetJsonMatrix(value->Element(k)));
  }
  return result;
}

ComplexMatrixList GetJsonComplexMatrixList(JsonValue object) {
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
