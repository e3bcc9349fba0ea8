#include "W_NumParserBase.h"

#include <algorithm>
#include <array>
#include <bit>
#include <cmath>
#include <cstring>
#include <limits>
#include <string>
#include <string_view>
#include <vector>

#include "W_MathZ.h"
#include "W_Strings.h"

namespace {

bool IsBlank(char c) { return static_cast<unsigned char>(c) <= ' '; }

std::string Trim(const std::string& s) {
  size_t a = 0, b = s.size();
  while (a < b && IsBlank(s[a])) ++a;
  while (b > a && IsBlank(s[b - 1])) --b;
  return s.substr(a, b - a);
}

TOperatorTypes OpOf(char c) {
  switch (c) {
    case '(': return op_Subst;
    case '*': return op_Mul;
    case '+': return op_Add;
    case ',': return op_List;
    case '-': return op_Sub;
    case '/': return op_Div;
    case '^': return op_Pot;
    default: return op_nix;
  }
}

bool IsOpChar(char c) {
  switch (c) {
    case '(':
    case '*':
    case '+':
    case ',':
    case '-':
    case '/':
    case '^': return true;
    default: return false;
  }
}

TSignumTypes TimesJ(TSignumTypes s) {
  switch (s) {
    case sig_PosRe: return sig_PosIm;
    case sig_NegRe: return sig_NegIm;
    case sig_PosIm: return sig_NegRe;
    default: return sig_PosRe;
  }
}

// Precedence of the operator terms; a prefix sign sits between * / and ^.
int Precedence(TOperatorTypes op) {
  switch (op) {
    case op_Subst: return 50;
    case op_Fun: return 40;
    case op_Pot: return 30;
    case op_Sign: return 25;
    case op_Mul:
    case op_Div: return 20;
    case op_Add:
    case op_Sub: return 10;
    default: return 0;
  }
}

int MaxNesting(const std::string& s) {
  int depth = 0, worst = 0;
  for (char c : s) {
    if (c == '(') worst = std::max(worst, ++depth);
    if (c == ')' && depth > 0) --depth;
  }
  return worst;
}

ENumParser TextTooLong(size_t bytes) {
  return NumParserError("Text too long (%s)",
                        std::to_string(bytes) + " bytes, at most " + std::to_string(TFormulaTerms::kMaxTextBytes));
}

// The external constants a name may resolve to: the parser's own list, else the process-wide collection.
const TConstTermList* ExternalConstants(const TNumParserBase& aParser) {
  const TConstTermList* ext = aParser.ExtConstants();
  if (ext == nullptr || ext->Count() == 0) ext = Get_ConstCollection().Count() > 0 ? &Get_ConstCollection() : nullptr;
  return ext;
}

[[noreturn]] void ThrowFloat(const Complex& r, bool zeroDivide) {
  if (zeroDivide) throw EMathError::ZeroDivide();
  if (std::isnan(r.x) || std::isnan(r.y)) throw EMathError::Invalid();
  throw EMathError::Overflow();
}

}  // namespace

// ---------------------------------------------------------------------------------------------------------------
// Constants

std::unique_ptr<TConstTerm> TConstTerm::Create_Assign(const TConstTerm& aSource) {
  auto r = std::make_unique<TConstTerm>(aSource.FIndex, aSource.FValue, aSource.FNameStr);
  r->FIsUsed = aSource.FIsUsed;
  return r;
}

TConstTerm* TConstTermList::CreateConstTerm(const std::string& aNameStr) {
  items_.push_back(std::make_unique<TConstTerm>(Count(), Complex{}, aNameStr));
  return items_.back().get();
}

bool TConstTermList::GetConstTermByName(const std::string& aNameStr, TConstTerm*& aTerm) const {
  // Setting a variable by name once per data point makes this a hot path: lengths first, exact bytes next, the
  // comparison without regard to case last.
  const size_t n = aNameStr.size();
  for (const auto& t : items_) {
    const std::string& name = t->FNameStr;
    if (name.size() != n) continue;
    size_t i = 0;
    while (i < n && name[i] == aNameStr[i]) ++i;
    if (i == n || IsEqualText(name, aNameStr)) {
      aTerm = t.get();
      return true;
    }
  }
  aTerm = nullptr;
  return false;
}

bool TConstTermList::GetConst(const std::string& aNameStr, Complex& aValue) const {
  TConstTerm* t = nullptr;
  if (!GetConstTermByName(aNameStr, t)) return false;
  aValue = t->FValue;
  return true;
}

bool TConstTermList::SetConstValue(const std::string& aNameStr, const Complex& aValue) {
  TConstTerm* t = nullptr;
  if (!GetConstTermByName(aNameStr, t)) return false;
  t->FValue = aValue;
  return true;
}

TConstTerm* TConstTermList::GetConstTermByIndex(int32_t aIndex) const {
  for (const auto& t : items_)
    if (t->FIndex == aIndex) return t.get();
  return nullptr;
}

TConstTermList& Get_ConstCollection() {
  static TConstTermList collection;
  return collection;
}

// ---------------------------------------------------------------------------------------------------------------
// Terms

TFormulaTerm::TFormulaTerm(int32_t aIndex, TSignumTypes aSignum) : FIndex(aIndex) {
  FSig = (aSignum == sig_NegRe || aSignum == sig_NegIm) ? -1.0 : 1.0;
  FIsImag = aSignum == sig_PosIm || aSignum == sig_NegIm;
}

TFormulaTerm TFormulaTerm::Create_Num_Fun(int32_t aIndex, TTermTypes aTerm, double ax, TSignumTypes aSignum) {
  TFormulaTerm t(aIndex, aSignum);
  t.FTermType = aTerm;
  if (aTerm == ter_Number) {
    t.FOpType = op_Number;
    if (t.FIsImag)
      t.FValue = Complex{0.0, ax * t.FSig};
    else
      t.FValue = Complex{ax * t.FSig, 0.0};
  } else {
    t.FOpType = op_Fun;
  }
  return t;
}

TFormulaTerm TFormulaTerm::Create_Op(int32_t aIndex, TOperatorTypes aOp, TSignumTypes aSignum) {
  TFormulaTerm t(aIndex, aSignum);
  t.FOpType = aOp;
  return t;
}

TFormulaTerm TFormulaTerm::Create_Const(int32_t aIndex, TFormulaTerms* aFormulaTerms, TSignumTypes aSignum) {
  TFormulaTerm t(aIndex, aSignum);
  t.FTermType = ter_Const;
  t.FOpType = op_Const;
  t.FFormulaTerms_Ref = aFormulaTerms;
  return t;
}

TFormulaTerm TFormulaTerm::Create_ExtConst(int32_t aIndex, const Complex& aValue, TSignumTypes aSignum) {
  TFormulaTerm t(aIndex, aSignum);
  t.FTermType = ter_ExtConst;
  t.FOpType = op_Const;
  t.FValue = aValue;
  return t;
}

TFormulaTerm TFormulaTerm::Create_Var(int32_t aIndex, TConstTerm* aVariable, TSignumTypes aSignum) {
  TFormulaTerm t(aIndex, aSignum);
  t.FOpType = op_Var;
  t.FConstTerm_Variable = aVariable;
  return t;
}

bool TFormulaTerm::GetConstant(Complex& aValue) const {
  if (IsReference()) {
    if (FFormulaTerms_Ref == nullptr) return false;
    aValue = FFormulaTerms_Ref->FValue;
    return true;
  }
  aValue = FValue;
  return true;
}

bool TFormulaTerm::GetVariable(Complex& aValue) const {
  if (FOpType != op_Var || FConstTerm_Variable == nullptr) return false;
  aValue = FConstTerm_Variable->FValue;
  return true;
}

// ---------------------------------------------------------------------------------------------------------------
// Formulas

static_assert(sizeof(TFormulaTerm) == 40, "a formula holds its terms side by side");

TFormulaTerms::TFormulaTerms(int32_t aIndex, const std::string& aFStr, const std::string& aFNameStr,
                             TNumParserBase* aNumParserBase, int32_t aDepth)
    : FIndex(aIndex), FNumParser(aNumParserBase) {
  SetConstName(aFNameStr);
  if (aDepth == 0 && aFStr.size() > kMaxTextBytes) throw TextTooLong(aFStr.size());
  // Nesting is bounded before any recursion, so deep input cannot exhaust the stack.
  if (aDepth == 0 && MaxNesting(aFStr) > kMaxNesting) throw NumParserError("Format error (%s)", FNameStr);
  Parse(aFStr, aDepth);
  // The reserve of Parse is an upper bound; a long formula gives back what it did not use.
  if (FTerms.capacity() > 1024 && FTerms.capacity() - FTerms.size() > FTerms.size() / 8) FTerms.shrink_to_fit();
}

void TFormulaTerms::SetConstName(const std::string& aNameStr) {
  if (aNameStr.empty()) {
    FNameStr.clear();
    return;
  }
  double v = 0.0;
  if (Classify_Token(aNameStr, v) != ter_Const) throw NumParserError("Reserved expression used as function name (%s)", aNameStr);
  FNameStr = aNameStr;
}

void TFormulaTerms::AddOp(TOperatorTypes aOpType, TSignumTypes aSignum) {
  if (aOpType == op_nix) return;
  steps_.clear();
  Append(TFormulaTerm::Create_Op(static_cast<int32_t>(FTerms.size()), aOpType, aSignum));
}

void TFormulaTerms::AppendSign(TSignumTypes aSignum) {
  if (aSignum != sig_PosRe) AddOp(op_Sign, aSignum);
}

void TFormulaTerms::AddItem(const std::string& aTermStr, TOperatorTypes aOpType, TSignumTypes aSignum) {
  steps_.clear();
  const int32_t idx = static_cast<int32_t>(FTerms.size());
  if (!aTermStr.empty()) {
    double v = 0.0;
    const int32_t kind = Classify_Token(aTermStr, v);
    if (kind == ter_Number) {
      Append(TFormulaTerm::Create_Num_Fun(idx, ter_Number, v, aSignum));
    } else if (kind >= ter_Abs) {
      Append(TFormulaTerm::Create_Num_Fun(idx, static_cast<TTermTypes>(kind), 0.0, aSignum));
    } else if (kind != ter_Const) {
      // "Number", "Subst" and "ExtConst" name term kinds, not values.
      throw NumParserError("Reference not found (%s)", aTermStr);
    } else if (TFormulaTerms* f = FNumParser->GetFormulaByName(aTermStr)) {
      Append(TFormulaTerm::Create_Const(idx, f, aSignum));
    } else {
      const TConstTermList* ext = ExternalConstants(*FNumParser);
      Complex c;
      TConstTerm* var = nullptr;
      if (ext != nullptr && ext->GetConst(aTermStr, c)) {
        Append(TFormulaTerm::Create_ExtConst(idx, c, aSignum));
      } else if (FNumParser->GetVariableByName(aTermStr, var)) {
        Append(TFormulaTerm::Create_Var(idx, var, aSignum));
      } else {
        throw NumParserError("Reference not found (%s)", aTermStr);
      }
    }
  } else if (aOpType == op_Mul) {
    Append(TFormulaTerm::Create_Num_Fun(idx, ter_Number, 1.0, aSignum));
  }
  AddOp(aOpType, sig_PosRe);
}

void TFormulaTerms::AppendSubst(const std::string& aFStr, int32_t aDepth) {
  if (Trim(aFStr).empty()) throw NumParserError("Argument missing (%s)", aFStr);
  TFormulaTerm t(static_cast<int32_t>(FTerms.size()), sig_PosRe);
  t.FTermType = ter_Subst;
  t.FOpType = op_Subst;
  t.FArgs = {static_cast<int32_t>(FArguments.size()), 0};
  // Split at the commas outside inner brackets.
  int depth = 0;
  size_t start = 0;
  auto part = [&](size_t end) {
    const std::string p = Trim(aFStr.substr(start, end - start));
    if (!p.empty()) FArguments.push_back(std::make_unique<TFormulaTerms>(t.FArgs.count++, p, "", FNumParser, aDepth));
  };
  for (size_t i = 0; i < aFStr.size(); ++i) {
    if (aFStr[i] == '(') ++depth;
    if (aFStr[i] == ')') --depth;
    if (aFStr[i] == ',' && depth == 0) {
      part(i);
      start = i + 1;
    }
  }
  part(aFStr.size());
  if (t.FArgs.count == 0)
    FArguments.push_back(std::make_unique<TFormulaTerms>(t.FArgs.count++, aFStr, "", FNumParser, aDepth));
  Append(std::move(t));
}

bool TFormulaTerms::FoldFunctionGroup(const std::string& s, size_t aBegin, size_t aEnd) {
  if (!FNumParser->FFoldConstants || FTerms.empty()) return false;
  TFormulaTerm& fun = FTerms.back();
  if (fun.FOpType != op_Fun || Is_MultiArgFunction(fun.FTermType)) return false;
  // The group is one number when its text holds no operator or bracket and does not start with j: its argument
  // formula would be the one number term, its steps the push of that number.
  while (aBegin < aEnd && IsBlank(s[aBegin])) ++aBegin;
  while (aEnd > aBegin && IsBlank(s[aEnd - 1])) --aEnd;
  if (aBegin == aEnd || s[aBegin] == 'j') return false;
  for (size_t i = aBegin; i < aEnd; ++i) {
    if (IsOpChar(s[i]) || s[i] == ')') return false;
  }
  double v = 0.0;
  if (Classify_Token(s.substr(aBegin, aEnd - aBegin), v) != ter_Number) return false;
  // The value the push of the argument leaves, then the function of it as its step takes it.
  const TFormulaTerm number = TFormulaTerm::Create_Num_Fun(0, ter_Number, v, sig_PosRe);
  const Complex pushed{number.FValue.x * number.FSig + 0.0, number.FValue.y * number.FSig + 0.0};
  Complex r;
  try {
    r = Function1_Value(fun.FTermType, fun.FSig, fun.FIsImag, pushed);
  } catch (const std::exception&) {
    return false;  // the error stays where the evaluation raises it
  }
  // A number term's push turns -0 into +0 and passes every other finite value unchanged.
  if (!std::isfinite(r.x) || !std::isfinite(r.y) || (r.x == 0.0 && std::signbit(r.x)) ||
      (r.y == 0.0 && std::signbit(r.y)))
    return false;
  fun.FValue = r;
  fun.FOpType = op_Number;
  fun.FTermType = ter_Number;
  fun.FFolded = true;
  return true;
}

bool TFormulaTerms::AppendVariableGroup(const std::string& s, size_t aBegin, size_t aEnd) {
  if (!FNumParser->FFoldConstants) return false;
  // The argument formula of a text with no operator, bracket or leading j is the one item of that text, which
  // AddItem resolves as a formula name first, an external constant next and a variable last.
  while (aBegin < aEnd && IsBlank(s[aBegin])) ++aBegin;
  while (aEnd > aBegin && IsBlank(s[aEnd - 1])) --aEnd;
  if (aBegin == aEnd || s[aBegin] == 'j') return false;
  for (size_t i = aBegin; i < aEnd; ++i) {
    if (IsOpChar(s[i]) || s[i] == ')') return false;
  }
  const std::string name = s.substr(aBegin, aEnd - aBegin);
  double v = 0.0;
  if (Classify_Token(name, v) != ter_Const || FNumParser->GetFormulaByName(name) != nullptr) return false;
  Complex c;
  const TConstTermList* ext = ExternalConstants(*FNumParser);
  if (ext != nullptr && ext->GetConst(name, c)) return false;
  TConstTerm* var = nullptr;
  if (!FNumParser->GetVariableByName(name, var)) return false;
  TFormulaTerm t(static_cast<int32_t>(FTerms.size()), sig_PosRe);
  t.FTermType = ter_Subst;
  t.FOpType = op_Subst;
  t.FConstTerm_Variable = var;
  t.FFolded = true;
  Append(std::move(t));
  return true;
}

void TFormulaTerms::Parse(const std::string& s, int32_t aDepth) {
  const size_t end = s.size();
  // The terms go into one block, reserved once: each term stands for an operator, bracket, sign or j outside the
  // brackets, or for a run of other characters between them (an item), so their count bounds the terms (only a
  // doubled operator such as "**" adds a term of its own, and the block then grows).  Growing the block term by
  // term would copy a long formula's terms some twenty times and touch every page of each copy.
  size_t bound = 0;
  int depth = 0;
  bool inItem = false;
  for (size_t i = 0; i < end; ++i) {
    const char c = s[i];
    if (depth > 0) {
      if (c == '(') ++depth;
      if (c == ')') --depth;
      continue;
    }
    if (c == '(') {
      ++depth;
      // A function of one number in brackets, before a binary operator or the end, may fold into one term with
      // its function (FoldFunctionGroup): the bracket then takes no term of its own.
      if (inItem && FNumParser->FFoldConstants && i + 1 < end &&
          (std::isdigit(static_cast<unsigned char>(s[i + 1])) || s[i + 1] == '.')) {
        size_t k = i + 1;
        while (k < end && s[k] != ')' && !IsOpChar(s[k])) ++k;
        size_t next = k + 1;
        while (next < end && IsBlank(s[next])) ++next;
        if (k < end && s[k] == ')' && (next >= end || (IsOpChar(s[next]) && s[next] != '(' && s[next] != ','))) {
          inItem = false;
          continue;
        }
      }
    }
    if (IsOpChar(c) || c == 'j') {
      ++bound;
      inItem = false;
    } else if (IsBlank(c) || c == ')') {
      inItem = false;
    } else if (!inItem) {
      ++bound;
      inItem = true;
    }
  }
  FTerms.reserve(FTerms.size() + bound);
  size_t pos = 0;
  auto skipBlanks = [&] {
    while (pos < end && IsBlank(s[pos])) ++pos;
  };
  for (;;) {
    skipBlanks();
    if (pos >= end) break;
    TSignumTypes sig = sig_PosRe;
    bool taken = false;
    if (s[pos] == '+') {
      ++pos;
    } else if (s[pos] == '-') {
      sig = sig_NegRe;
      taken = true;
      ++pos;
    }
    if (pos < end && s[pos] == 'j') {
      sig = TimesJ(sig);
      taken = true;
      ++pos;
      if (pos < end && s[pos] == 'j') {
        sig = TimesJ(sig);
        ++pos;
      }
    }
    skipBlanks();
    if (taken && pos < end && !IsOpChar(s[pos])) {
      // A sign or j before an operand: a prefix operator of its own (-x, j2, 2^-3).
      AppendSign(sig);
      continue;
    }
    size_t q = pos;
    while (q < end) {
      const char c = s[q];
      if ((c == '+' || c == '-') && q >= pos + 2 && (s[q - 1] == 'e' || s[q - 1] == 'E') &&
          std::isdigit(static_cast<unsigned char>(s[q - 2]))) {
        ++q;
        continue;
      }
      if (IsOpChar(c)) break;
      ++q;
    }
    size_t textEnd = q;
    while (textEnd > pos && IsBlank(s[textEnd - 1])) --textEnd;
    const std::string text = s.substr(pos, textEnd - pos);  // pos is past the blanks before it
    const TOperatorTypes op = q < end ? OpOf(s[q]) : op_nix;
    const bool imag = sig == sig_PosIm || sig == sig_NegIm;
    if (op == op_Subst) {
      AppendSign(sig);
      if (!text.empty()) AddItem(text, op_nix, sig_PosRe);
      // The bracket group runs to the matching ")".
      int depth = 1;
      size_t k = q + 1;
      if (k >= end) throw NumParserError("Some brackets do not fit");
      for (; k < end; ++k) {
        if (s[k] == '(') ++depth;
        if (s[k] == ')' && --depth == 0) break;
      }
      if (k >= end) throw NumParserError("Some brackets do not fit");
      // A function of one number followed by a binary operator or the end: the operator pops the group and the
      // function at once, so the two can be one number (a list comma would leave them on the operator stack).
      size_t next = k + 1;
      while (next < end && IsBlank(s[next])) ++next;
      const bool folds = !text.empty() && (next == end || (IsOpChar(s[next]) && s[next] != '(' && s[next] != ',')) &&
                         FoldFunctionGroup(s, q + 1, k);
      if (!folds && !AppendVariableGroup(s, q + 1, k)) AppendSubst(s.substr(q + 1, k - q - 1), aDepth + 1);
      pos = k + 1;
      skipBlanks();
      if (pos < end) {
        const char c = s[pos];
        if (c == '(' || !IsOpChar(c)) throw NumParserError("Missing operator after closing bracket");
        AddOp(OpOf(c), sig_PosRe);
        ++pos;
      }
      continue;
    }
    if (text.empty() && imag) {
      // A lone j or -j: the number j, and a minus before it is a prefix sign as before any other operand, so that
      // -j^2 is -(j^2) = 1 like -2^2 = -(2^2).
      AppendSign(sig == sig_NegIm ? sig_NegRe : sig_PosRe);
      Append(TFormulaTerm::Create_Num_Fun(static_cast<int32_t>(FTerms.size()), ter_Number, 1.0, sig_PosIm));
      AddOp(op, sig_PosRe);
    } else {
      AppendSign(sig);
      AddItem(text, op, sig_PosRe);
    }
    pos = q < end ? q + 1 : end;
  }
}

void TFormulaTerms::Compile() {
  // The operator-precedence pass over the terms, run on counts instead of values: it records every push and every
  // operator application in the order the evaluation makes them, the depth of the value stack, and the structural
  // errors (too few operands, unknown references, a full operator stack) at the point where they are met, so that
  // errors of the values before them still come first.
  using Kind = EvalStep::Kind;
  steps_.clear();
  int64_t nv = 0, depth = 1;
  int32_t pendingArgs = -1;
  bool stopped = false;
  std::vector<const TFormulaTerm*> ops;
  consts_.clear();
  const bool fold = FNumParser == nullptr || FNumParser->FFoldConstants;
  // The value a Number step pushes: its value with the push's +0.0 (Number steps carry no sign and no j).  A step
  // folded here holds its value in consts_ (value nullptr and the index in args until the steps are complete).
  const auto pushedNumber = [&](const EvalStep& n) {
    const Complex& v = n.value != nullptr ? *n.value : consts_[static_cast<size_t>(n.args)];
    return Complex{v.x * n.sig + 0.0, v.y * n.sig + 0.0};
  };
  const auto isNumber = [](const EvalStep& n) { return n.kind == Kind::Number && n.sig == 1.0 && !n.imag; };
  // Replaces the last aPushes Number steps by one that pushes aValue, which its push leaves as it is.
  const auto replaceByNumber = [&](size_t aPushes, const Complex& aValue) {
    // A folded value that only the replaced steps pushed is given back, so that a long chain of folds keeps one.
    for (size_t i = 0; i < aPushes; ++i) {
      const EvalStep& old = steps_.back();
      if (old.value == nullptr && static_cast<size_t>(old.args) + 1 == consts_.size()) consts_.pop_back();
      steps_.pop_back();
    }
    EvalStep n;
    n.kind = Kind::Number;
    n.value = nullptr;
    n.args = static_cast<int32_t>(consts_.size());
    consts_.push_back(aValue);
    steps_.push_back(n);
  };
  const auto plainFinite = [](const Complex& r) {
    return std::isfinite(r.x) && std::isfinite(r.y) && !(r.x == 0.0 && std::signbit(r.x)) &&
           !(r.y == 0.0 && std::signbit(r.y));
  };
  // A step applied to numbers pushed right before it is taken now, where it gives the value the evaluation would
  // give and raises nothing there: a function of one argument or a sign on the last push, + or - of the last two.
  // The value stack is counted as unfolded (nv, depth), so every later push fails or succeeds as before; a fold of
  // two pushes is skipped where the second of them would overflow the stack.
  const auto folded = [&](Kind k, const TFormulaTerm* t) {
    if (!fold || steps_.empty() || !isNumber(steps_.back())) return false;
    const Complex b = pushedNumber(steps_.back());
    switch (k) {
      case Kind::Fun1: {
        Complex r;
        try {
          r = Function1_Value(t->FTermType, t->FSig, t->FIsImag, b);
        } catch (const std::exception&) {
          return false;
        }
        if (!plainFinite(r)) return false;
        replaceByNumber(1, r);
        return true;
      }
      case Kind::Sign: {
        Complex r{b.x * t->FSig + 0.0, b.y * t->FSig + 0.0};
        if (t->FIsImag) r = Complex{0.0 - r.y, r.x};
        if (!plainFinite(r)) return false;
        replaceByNumber(1, r);
        return true;
      }
      case Kind::Add:
      case Kind::Sub: {
        if (steps_.size() < 2 || !isNumber(steps_[steps_.size() - 2]) || nv > kMaxStack) return false;
        const Complex a = pushedNumber(steps_[steps_.size() - 2]);
        const Complex r = k == Kind::Add ? Complex{a.x + b.x, a.y + b.y} : Complex{a.x - b.x, a.y - b.y};
        if (!(std::isfinite(r.x) && std::isfinite(r.y))) return false;
        replaceByNumber(2, Complex{r.x + 0.0, r.y + 0.0});
        return true;
      }
      default:
        return false;
    }
  };
  auto emit = [&](Kind k, const TFormulaTerm* t = nullptr, int32_t args = 0, const Complex* value = nullptr) {
    if ((k == Kind::Fun1 || k == Kind::Sign || k == Kind::Add || k == Kind::Sub) && folded(k, t)) return;
    EvalStep step;
    step.kind = k;
    step.args = args;
    step.term = t;
    if (value != nullptr)
      step.value = value;
    else
      step.owner = this;
    if (value != nullptr && k != Kind::Number) {
      step.sig = t->FSig;
      step.imag = t->FIsImag;
    }
    // A term makes at most one step of its own (inlined arguments add theirs, folds take steps away): once the
    // steps of a long formula are many, room for one a term is taken at once instead of growing the block
    // several times (each time a fresh block whose pages fault in).
    if (steps_.size() == steps_.capacity() && steps_.size() >= 1024)
      steps_.reserve(std::max(FTerms.size() + 1, 2 * steps_.size()));
    steps_.push_back(step);
  };
  auto stop = [&](Kind k) {
    emit(k);
    stopped = true;
  };
  auto pushed = [&](int64_t k) {
    nv += k;
    depth = std::max(depth, nv);
  };
  auto apply = [&](const TFormulaTerm& t) {
    switch (t.FOpType) {
      case op_Subst: {
        if (t.IsVariableGroup()) {
          // What the argument formula of the one push of the variable would do: its steps taken into these ones
          // where its value fits the stack, else a Subst step.
          if (t.FConstTerm_Variable != nullptr && nv + 1 <= kMaxStack) {
            depth = std::max(depth, nv + 1);
            emit(Kind::Var, &t, 0, &t.FConstTerm_Variable->FValue);
            // The argument's push carries no sign; the group's own sign is a Sign step on it.
            steps_.back().sig = 1.0;
            steps_.back().imag = false;
            if (t.FSig != 1.0 || t.FIsImag) emit(Kind::Sign, &t);
          } else {
            emit(Kind::Subst, &t);
          }
          pushed(1);
          pendingArgs = 1;
          return;
        }
        // Arguments that leave one value and fit the stack run as part of these steps: the value they leave is
        // where the group pushes it, and a sign before the group is a Sign step on it.
        bool inline_ = true;
        int64_t below = nv;  // the values under the k-th argument: those before the group and k - 1 arguments
        const auto arguments = ArgumentsOf(t);
        for (const auto& arg : arguments) {
          if (arg->steps_.empty()) arg->Compile();
          inline_ = inline_ && arg->endDepth_ == 1 && below + arg->depth_ <= kMaxStack;
          ++below;
        }
        if (inline_) {
          for (const auto& arg : arguments) {
            depth = std::max(depth, nv + arg->depth_);
            steps_.insert(steps_.end(), arg->steps_.begin(), arg->steps_.end());
            if (t.FSig != 1.0 || t.FIsImag) emit(Kind::Sign, &t);
            pushed(1);
            // The argument runs only as part of these steps: its own value stack is given back (Compile makes it
            // again should the argument be compiled once more).  Its steps stay: freeing those 20,000 small blocks
            // between the growing allocations of the parent's steps made glibc's malloc several times slower.
            std::vector<Complex>().swap(arg->values_);
          }
        } else {
          emit(Kind::Subst, &t);
          pushed(static_cast<int64_t>(arguments.size()));
        }
        pendingArgs = static_cast<int32_t>(arguments.size());
        return;
      }
      case op_Fun: {
        const int32_t args = pendingArgs >= 0 ? pendingArgs : 1;
        pendingArgs = -1;
        if (Is_MultiArgFunction(t.FTermType)) {
          if (args > nv) return stop(Kind::FormatError);
          emit(Kind::FunN, &t, args);
          pushed(1 - args);
        } else {
          if (nv < 1) return stop(Kind::FormatError);
          emit(Kind::Fun1, &t);
        }
        return;
      }
      case op_Sign:
        if (nv < 1) return stop(Kind::OperatorError);
        emit(Kind::Sign, &t);
        return;
      case op_Add:
      case op_Sub:
      case op_Mul:
      case op_Div:
      case op_Pot: {
        if (nv < 2) return stop(Kind::OperatorError);
        const Kind k = t.FOpType == op_Add   ? Kind::Add
                       : t.FOpType == op_Sub ? Kind::Sub
                       : t.FOpType == op_Mul ? Kind::Mul
                       : t.FOpType == op_Div ? Kind::Div
                                             : Kind::Pot;
        emit(k, &t);
        pushed(-1);
        return;
      }
      default:
        return stop(Kind::FormatError);
    }
  };
  if (FTerms.empty()) stop(Kind::FormatError);
  for (const TFormulaTerm& t : FTerms) {
    if (stopped) break;
    switch (t.FOpType) {
      case op_Number:
        if (t.FFolded) {
          // A folded group: what the function term and its group do on the operator stack up to the binary
          // operator or the end behind them, which pops both at once: the function's arrival pops what binds as
          // tightly, the two take places on the operator stack, then the group's push and the function's step.
          while (!stopped && !ops.empty() && Precedence(ops.back()->FOpType) >= Precedence(op_Fun)) {
            const TFormulaTerm* top = ops.back();
            ops.pop_back();
            apply(*top);
          }
          if (stopped) break;
          if (ops.size() + 1 >= static_cast<size_t>(kMaxStack)) {
            stop(Kind::FormatError);
            break;
          }
          pendingArgs = -1;
        }
        emit(Kind::Number, &t, 0, &t.FValue);
        pushed(1);
        continue;
      case op_Const:
        if (t.FTermType == ter_Const && t.FFormulaTerms_Ref == nullptr) {
          stop(Kind::ReferenceError);
          continue;
        }
        emit(Kind::Const, &t, 0, t.FTermType == ter_Const ? &t.FFormulaTerms_Ref->FValue : &t.FValue);
        pushed(1);
        continue;
      case op_Var:
        if (t.FConstTerm_Variable == nullptr) {
          stop(Kind::ReferenceError);
          continue;
        }
        emit(Kind::Var, &t, 0, &t.FConstTerm_Variable->FValue);
        pushed(1);
        continue;
      case op_List:
      case op_nix: continue;
      default: break;
    }
    const int p = Precedence(t.FOpType);
    if (t.FOpType != op_Sign) {
      while (!stopped && !ops.empty() && Precedence(ops.back()->FOpType) >= p) {
        const TFormulaTerm* top = ops.back();
        ops.pop_back();
        apply(*top);
      }
    }
    if (stopped) break;
    if (ops.size() >= static_cast<size_t>(kMaxStack)) {
      stop(Kind::FormatError);
      break;
    }
    ops.push_back(&t);
  }
  while (!stopped && !ops.empty()) {
    const TFormulaTerm* top = ops.back();
    ops.pop_back();
    apply(*top);
  }
  if (!stopped && nv < 1) stop(Kind::FormatError);
  depth_ = static_cast<int32_t>(depth);
  endDepth_ = stopped ? 0 : static_cast<int32_t>(nv);
  consts_.shrink_to_fit();
  for (EvalStep& step : steps_) {
    if (step.kind == Kind::Number && step.value == nullptr) step.value = &consts_[static_cast<size_t>(step.args)];
  }
  // Trimmed where the block holds more than an eighth unused (a copy of the steps).
  if (steps_.capacity() - steps_.size() > steps_.size() / 8) steps_.shrink_to_fit();
  // As deep as the steps go, at most kMaxStack: a push beyond that raises the format error.
  values_.assign(static_cast<size_t>(std::min<int64_t>(depth, kMaxStack)), Complex{});
}

void TFormulaTerms::Evaluate() {
  using Kind = EvalStep::Kind;
  if (steps_.empty()) Compile();
  Complex* values = values_.data();
  const int32_t capacity = static_cast<int32_t>(values_.size());
  int32_t nv = 0;
  // Every value on the stack is free of negative zeros, as parsed numbers are: an operand on the negative real axis
  // is then always on the upper side of the branch cuts of Sqrt, Ln and ^.
  auto push = [&](const Complex& v, double sig, bool imag) {
    if (nv >= capacity) throw NumParserError("Format error (%s)", FNameStr);
    Complex r{v.x * sig + 0.0, v.y * sig + 0.0};
    if (imag) r = Complex{0.0 - r.y, r.x};
    values[nv++] = r;
  };
  for (const EvalStep& step : steps_) {
    switch (step.kind) {
      case Kind::Number:
      case Kind::Const:
      case Kind::Var:
        push(*step.value, step.sig, step.imag);
        continue;
      case Kind::Subst: {
        const TFormulaTerm& t = *step.term;
        if (t.IsVariableGroup()) {
          // The argument formula's push of the variable (an unnamed formula), then the group's push of its value.
          if (t.FConstTerm_Variable == nullptr) throw NumParserError("Reference not found (%s)", std::string());
          const Complex& v = t.FConstTerm_Variable->FValue;
          push(Complex{v.x * 1.0 + 0.0, v.y * 1.0 + 0.0}, t.FSig, t.FIsImag);
          continue;
        }
        for (const auto& arg : step.owner->ArgumentsOf(t)) {
          arg->Evaluate();
          push(arg->FValue, t.FSig, t.FIsImag);
        }
        continue;
      }
      case Kind::Fun1: {
        const TFormulaTerm& t = *step.term;
        values[nv - 1] = Function1_Value(t.FTermType, t.FSig, t.FIsImag, values[nv - 1]);
        continue;
      }
      case Kind::FunN: {
        const TFormulaTerm& t = *step.term;
        int32_t count = nv;  // a copy, so that nv itself can stay in a register
        Apply_FunctionN(t.FTermType, t.FSig, t.FIsImag, values, count, step.args, FNumParser->FFilters);
        nv = count;
        continue;
      }
      case Kind::Sign: {
        const TFormulaTerm& t = *step.term;
        Complex& v = values[nv - 1];
        v = Complex{v.x * t.FSig + 0.0, v.y * t.FSig + 0.0};
        if (t.FIsImag) v = Complex{0.0 - v.y, v.x};
        continue;
      }
      case Kind::FormatError:
        throw NumParserError("Format error (%s)", step.owner->FNameStr);
      case Kind::OperatorError:
        throw NumParserError("Operator error");
      case Kind::ReferenceError:
        throw NumParserError("Reference not found (%s)", step.owner->FNameStr);
      default:
        break;
    }
    const Complex b = values[--nv];
    const Complex a = values[nv - 1];
    Complex r;
    switch (step.kind) {
      case Kind::Add:
        r = Complex{a.x + b.x, a.y + b.y};
        break;
      case Kind::Sub:
        r = Complex{a.x - b.x, a.y - b.y};
        break;
      case Kind::Mul:
        r = Complex{a.x * b.x - a.y * b.y, a.x * b.y + a.y * b.x};
        break;
      case Kind::Div:
        r = Complex_Div(a, b);
        break;
      default:
        if (b.y != 0.0) throw NumParserError("Exponent is complex");
        if (std::fabs(a.x) > 1e300 || std::fabs(a.y) > 1e300)
          throw NumParserError("Numerical overflow (%s)", step.owner->FNameStr);
        r = Complex_PowerReal(a, b.x);
        if (!(std::isfinite(r.x) && std::isfinite(r.y))) ThrowFloat(r, a.x == 0.0 && a.y == 0.0 && b.x < 0.0);
        break;
    }
    if (!(std::isfinite(r.x) && std::isfinite(r.y))) ThrowFloat(r, false);
    values[nv - 1] = Complex{r.x + 0.0, r.y + 0.0};
  }
  FValue = values[0];
}

bool TFormulaTerms::CanEvaluateBlock(const BlockInputs& aInputs, int64_t& aMaxDepth) {
  using Kind = EvalStep::Kind;
  if (steps_.empty()) Compile();
  aMaxDepth = std::max<int64_t>(aMaxDepth, static_cast<int64_t>(values_.size()));
  for (const EvalStep& step : steps_) {
    if (step.kind == Kind::Const && step.term->FTermType == ter_Const) {
      const TFormulaTerms* ref = step.term->FFormulaTerms_Ref;
      if (std::find(aInputs.done.begin(), aInputs.done.end(), ref) == aInputs.done.end()) return false;
    } else if (step.kind == Kind::Subst) {
      // A variable group reads its variable as a Var step does.
      for (const auto& arg : step.owner->ArgumentsOf(*step.term)) {
        if (!arg->CanEvaluateBlock(aInputs, aMaxDepth)) return false;
      }
    }
  }
  return true;
}

void TFormulaTerms::EvaluateBlock(int32_t aCount, const BlockInputs& aInputs, Complex* aOut) {
  using Kind = EvalStep::Kind;
  if (steps_.empty()) Compile();
  const int32_t n = std::clamp(aCount, 1, kMaxBlock);
  const int32_t capacity = static_cast<int32_t>(values_.size());
  // Level l holds the n values of the points side by side.
  const size_t stackSize = static_cast<size_t>(capacity) * static_cast<size_t>(n);
  if (block_ == nullptr) block_ = std::make_unique<BlockState>();
  if (block_->stack.size() < stackSize) block_->stack.resize(stackSize);
  Complex* const stack = block_->stack.data();
  const auto level = [stack, n](int32_t l) { return stack + static_cast<size_t>(l) * static_cast<size_t>(n); };
  int32_t nv = 0;
  // The push of Evaluate for every point: a sign factor, no negative zeros, then the factor j.
  const auto pushLevel = [&]() {
    if (nv >= capacity) throw NumParserError("Format error (%s)", FNameStr);
    return level(nv++);
  };
  // One pass per push: the sign factor and the turn by j of each value (get(i), the value at point i) in the order
  // Evaluate applies them.
  const auto signedLanes = [](Complex* d, int32_t count, double sig, bool imag, const auto& get) {
    if (imag) {
      for (int32_t i = 0; i < count; ++i) {
        const Complex v = get(i);
        d[i] = Complex{0.0 - (v.y * sig + 0.0), v.x * sig + 0.0};
      }
    } else {
      for (int32_t i = 0; i < count; ++i) {
        const Complex v = get(i);
        d[i] = Complex{v.x * sig + 0.0, v.y * sig + 0.0};
      }
    }
  };
  const auto signed_ = [&](Complex* d, int32_t count, double sig, bool imag) {
    signedLanes(d, count, sig, imag, [d](int32_t i) { return d[i]; });
  };
  const auto pushLanes = [&](const Complex* src, double sig, bool imag) {
    Complex* d = pushLevel();
    signedLanes(d, n, sig, imag, [src](int32_t i) { return src[i]; });
  };
  // The column of a variable step's variable (or a variable group's), or nullptr where the variable keeps its
  // value.
  const auto columnOf = [&aInputs](const EvalStep& step) {
    const VariableColumn* column = nullptr;
    for (const VariableColumn& c : aInputs.variables) {
      if (c.variable == step.term->FConstTerm_Variable) column = &c;
    }
    return column;
  };
  // Calls f with the getter of a column's value at point i: a real column's values have the imaginary part 0.
  const auto withLanes = [](const VariableColumn& c, const auto& f) {
    if (c.reals != nullptr) {
      const double* re = c.reals;
      f([re](int32_t i) { return Complex{re[i], 0.0}; });
    } else {
      const Complex* v = c.values;
      f([v](int32_t i) { return v[i]; });
    }
  };
  const auto pushConstant = [&](const Complex& v, double sig, bool imag) {
    Complex* d = pushLevel();
    Complex r{v.x * sig + 0.0, v.y * sig + 0.0};
    if (imag) r = Complex{0.0 - r.y, r.x};
    std::fill(d, d + n, r);
  };
  // The result of an arithmetic step at every point: checked for a value that is not finite, then without
  // negative zeros.  A double is not finite (infinite or NaN) when all its exponent bits are set; one added to the
  // exponent field then carries into the sign bit.  The lanes are merged by integer operations without a branch, so
  // that the loop runs in vector registers.
  const auto finish = [n](Complex* a, const auto& op) {
    constexpr uint64_t kExponent = 0x7FF0000000000000;
    constexpr uint64_t kExponentOne = 0x0010000000000000;
    uint64_t bad = 0;
    for (int32_t i = 0; i < n; ++i) {
      const Complex r = op(i);
      bad |= ((std::bit_cast<uint64_t>(r.x) & kExponent) + kExponentOne) |
             ((std::bit_cast<uint64_t>(r.y) & kExponent) + kExponentOne);
      a[i] = Complex{r.x + 0.0, r.y + 0.0};
    }
    if ((bad >> 63) != 0) throw EMathError::Invalid();
  };
  // A push followed by an addition, subtraction or multiplication runs as one pass: the pushed value of each
  // point is made as the push makes it and goes straight into the operation, instead of through a level of the
  // stack.  The operations, their order and the errors are those of the two steps one after the other.
  const auto fusedOp = [&](Kind op, const auto& pushed) {
    Complex* a = level(nv - 1);
    switch (op) {
      case Kind::Add:
        finish(a, [a, &pushed](int32_t i) {
          const Complex b = pushed(i);
          return Complex{a[i].x + b.x, a[i].y + b.y};
        });
        break;
      case Kind::Sub:
        finish(a, [a, &pushed](int32_t i) {
          const Complex b = pushed(i);
          return Complex{a[i].x - b.x, a[i].y - b.y};
        });
        break;
      default:
        finish(a, [a, &pushed](int32_t i) {
          const Complex x = a[i];
          const Complex y = pushed(i);
          return Complex{x.x * y.x - x.y * y.y, x.x * y.y + x.y * y.x};
        });
        break;
    }
  };
  // The fused push of the lanes get(i), with the push's sign factor and turn by j.
  const auto fusedLanes = [&](Kind op, double sig, bool imag, const auto& get) {
    if (imag) {
      fusedOp(op, [&get, sig](int32_t i) {
        const Complex v = get(i);
        return Complex{0.0 - (v.y * sig + 0.0), v.x * sig + 0.0};
      });
    } else {
      fusedOp(op, [&get, sig](int32_t i) {
        const Complex v = get(i);
        return Complex{v.x * sig + 0.0, v.y * sig + 0.0};
      });
    }
  };
  const auto fusedPush = [&](const EvalStep& step, Kind op) {
    // The lanes of a reference or a variable column, else the one value of the push.
    const Complex* src = nullptr;
    const VariableColumn* column = nullptr;
    if (step.kind == Kind::Const && step.term->FTermType == ter_Const) {
      src = step.term->FFormulaTerms_Ref->BlockValues();
    } else if (step.kind == Kind::Var) {
      column = columnOf(step);
    }
    if (nv >= capacity) throw NumParserError("Format error (%s)", FNameStr);
    const double sig = step.sig;
    if (column != nullptr) {
      withLanes(*column, [&](const auto& get) { fusedLanes(op, sig, step.imag, get); });
    } else if (src != nullptr) {
      fusedLanes(op, sig, step.imag, [src](int32_t i) { return src[i]; });
    } else {
      Complex r{step.value->x * sig + 0.0, step.value->y * sig + 0.0};
      if (step.imag) r = Complex{0.0 - r.y, r.x};
      if (op == Kind::Mul && r.y == 0.0 && std::isfinite(r.x)) {
        // A real factor c: where a is finite, a.x * c - a.y * 0 and a.x * 0 + a.y * c differ from a.x * c and
        // a.y * c at most in the sign of a zero, which the result's + 0.0 clears; where a is not finite both
        // forms give a value that is not finite and raise.  So the two products are the whole multiplication.
        const double c = r.x;
        Complex* a = level(nv - 1);
        finish(a, [a, c](int32_t i) { return Complex{a[i].x * c, a[i].y * c}; });
      } else {
        fusedOp(op, [r](int32_t) { return r; });
      }
    }
  };
  const auto isPush = [](Kind k) { return k == Kind::Number || k == Kind::Const || k == Kind::Var; };
  const auto isFusedOp = [](Kind k) { return k == Kind::Add || k == Kind::Sub || k == Kind::Mul; };
  for (size_t k = 0; k < steps_.size(); ++k) {
    const EvalStep& step = steps_[k];
    if (nv >= 1 && k + 1 < steps_.size() && isPush(step.kind) && isFusedOp(steps_[k + 1].kind)) {
      fusedPush(step, steps_[k + 1].kind);
      ++k;
      continue;
    }
    switch (step.kind) {
      case Kind::Number:
        pushConstant(*step.value, step.sig, step.imag);
        continue;
      case Kind::Const:
        if (step.term->FTermType == ter_Const) {
          pushLanes(step.term->FFormulaTerms_Ref->BlockValues(), step.sig, step.imag);
        } else {
          pushConstant(*step.value, step.sig, step.imag);
        }
        continue;
      case Kind::Var: {
        if (const VariableColumn* column = columnOf(step)) {
          Complex* d = pushLevel();
          withLanes(*column, [&](const auto& get) { signedLanes(d, n, step.sig, step.imag, get); });
        } else {
          pushConstant(*step.value, step.sig, step.imag);
        }
        continue;
      }
      case Kind::Subst: {
        const TFormulaTerm& t = *step.term;
        if (t.IsVariableGroup()) {
          // As Evaluate: the argument's push of the variable, then the group's push of that value.
          if (t.FConstTerm_Variable == nullptr) throw NumParserError("Reference not found (%s)", std::string());
          const auto argumentPush = [](const Complex& v) { return Complex{v.x * 1.0 + 0.0, v.y * 1.0 + 0.0}; };
          if (const VariableColumn* column = columnOf(step)) {
            Complex* d = pushLevel();
            withLanes(*column, [&](const auto& get) {
              signedLanes(d, n, t.FSig, t.FIsImag, [&get, &argumentPush](int32_t i) { return argumentPush(get(i)); });
            });
          } else {
            pushConstant(argumentPush(t.FConstTerm_Variable->FValue), t.FSig, t.FIsImag);
          }
          continue;
        }
        for (const auto& arg : step.owner->ArgumentsOf(t)) {
          arg->EvaluateBlock(n, aInputs);
          pushLanes(arg->BlockValues(), t.FSig, t.FIsImag);
        }
        continue;
      }
      case Kind::Fun1: {
        const TFormulaTerm& t = *step.term;
        Function1_Values(t.FTermType, t.FSig, t.FIsImag, level(nv - 1), n);
        continue;
      }
      case Kind::FunN: {
        const TFormulaTerm& t = *step.term;
        const int32_t args = step.args;
        if (args < 0 || args > nv) throw NumParserError("Format error (%s)", FNameStr);
        // Each point's arguments side by side, as the function takes them from the value stack of Evaluate.
        std::vector<Complex> point(static_cast<size_t>(std::max(args, 1)));
        const int32_t first = nv - args;
        for (int32_t i = 0; i < n; ++i) {
          for (int32_t a = 0; a < args; ++a) point[static_cast<size_t>(a)] = level(first + a)[i];
          int32_t count = args;
          Apply_FunctionN(t.FTermType, t.FSig, t.FIsImag, point.data(), count, args, FNumParser->FFilters);
          level(first)[i] = point[0];
        }
        nv = first + 1;
        continue;
      }
      case Kind::Sign: {
        const TFormulaTerm& t = *step.term;
        signed_(level(nv - 1), n, t.FSig, t.FIsImag);
        continue;
      }
      case Kind::FormatError:
        throw NumParserError("Format error (%s)", step.owner->FNameStr);
      case Kind::OperatorError:
        throw NumParserError("Operator error");
      case Kind::ReferenceError:
        throw NumParserError("Reference not found (%s)", step.owner->FNameStr);
      default:
        break;
    }
    const Complex* b = level(--nv);
    Complex* a = level(nv - 1);
    switch (step.kind) {
      case Kind::Add:
        finish(a, [a, b](int32_t i) { return Complex{a[i].x + b[i].x, a[i].y + b[i].y}; });
        break;
      case Kind::Sub:
        finish(a, [a, b](int32_t i) { return Complex{a[i].x - b[i].x, a[i].y - b[i].y}; });
        break;
      case Kind::Mul:
        finish(a, [a, b](int32_t i) {
          const Complex x = a[i];
          const Complex y = b[i];
          return Complex{x.x * y.x - x.y * y.y, x.x * y.y + x.y * y.x};
        });
        break;
      case Kind::Div:
        finish(a, [a, b](int32_t i) { return Complex_Div(a[i], b[i]); });
        break;
      default:
        for (int32_t i = 0; i < n; ++i) {
          if (b[i].y != 0.0) throw NumParserError("Exponent is complex");
          if (std::fabs(a[i].x) > 1e300 || std::fabs(a[i].y) > 1e300)
            throw NumParserError("Numerical overflow (%s)", step.owner->FNameStr);
          a[i] = Complex_PowerReal(a[i], b[i].x);
        }
        finish(a, [a](int32_t i) { return a[i]; });
        break;
    }
  }
  if (aOut != nullptr) {
    std::copy(level(0), level(0) + n, aOut);
  } else {
    block_->values.assign(level(0), level(0) + n);
  }
  FValue = level(0)[n - 1];
}

std::unique_ptr<TFormulaTerms> TFormulaTerms::Clone(TNumParserBase* aParser) const {
  std::unique_ptr<TFormulaTerms> f(new TFormulaTerms());
  f->FIndex = FIndex;
  f->FNameStr = FNameStr;
  f->FValue = FValue;
  f->FNumParser = aParser;
  // The references keep the source's objects until ResolveLinks swaps them for the copies with the same index.
  f->FTerms = FTerms;
  f->FArguments.reserve(FArguments.size());
  for (const auto& a : FArguments) f->FArguments.push_back(a->Clone(aParser));
  return f;
}

void TFormulaTerms::ResolveLinks(TNumParserBase& aParser) {
  steps_.clear();
  for (TFormulaTerm& t : FTerms) {
    if (t.IsReference() && t.FFormulaTerms_Ref != nullptr)
      t.FFormulaTerms_Ref = aParser.GetFormulaByIndex(t.FFormulaTerms_Ref->FIndex);
    if ((t.FOpType == op_Var || t.IsVariableGroup()) && t.FConstTerm_Variable != nullptr)
      t.FConstTerm_Variable = aParser.GetVariableByIndex(t.FConstTerm_Variable->FIndex);
  }
  for (auto& a : FArguments) a->ResolveLinks(aParser);
}

// ---------------------------------------------------------------------------------------------------------------
// Parser base

void TNumParserBase::Clear() {
  FConstTermList_Variables.Clear();
  FFormulaTermsList.clear();
  FFilters.Clear();
}

void TNumParserBase::AddFormulaList(const std::string&, const std::string&) {}

void TNumParserBase::Interpret(const std::string& aFormulaStr, int32_t aCursorPos) {
  if (aFormulaStr.size() > TFormulaTerms::kMaxTextBytes) throw TextTooLong(aFormulaStr.size());
  // 1. Comments and control characters become blanks, line feeds statement ends.
  std::string t = aFormulaStr;
  bool inQuote = false, inLine = false, inBlock = false;
  // The bytes that the rules below look at; outside a comment every other byte stays as it is.
  static constexpr auto kSpecial = [] {
    std::array<bool, 256> special{};
    for (int c = 1; c <= 31; ++c) special[static_cast<size_t>(c)] = true;
    for (const unsigned char c : {'\'', '"', '|', '/', static_cast<char>(0xC2), static_cast<char>(0xC3)})
      special[c] = true;
    return special;
  }();
  for (size_t i = 0; i < t.size(); ++i) {
    unsigned char c = static_cast<unsigned char>(t[i]);
    if (!kSpecial[c] && !inLine && !inBlock) continue;
    if (c == '\'') t[i] = '"', c = '"';
    if (c == '\r' || c == '\n') {
      inQuote = inLine = inBlock = false;
      if (c == '\n') t[i] = ';';
      continue;
    }
    if (!inLine && !inBlock && c == '"') {
      inQuote = !inQuote;
      continue;
    }
    if (!inQuote) {
      if (!inLine && c == '|') {
        t[i] = ' ';
        inBlock = !inBlock;
        continue;
      }
      if (!inBlock && !inLine && c == '/' && i + 1 < t.size() && t[i + 1] == '/') inLine = true;
      if (inLine || inBlock) {
        t[i] = ' ';
        continue;
      }
    }
    if (!inLine && !inBlock) {
      if (c >= 1 && c <= 31) {
        t[i] = ' ';
      } else if ((c == 0xC2 || c == 0xC3) && i + 1 < t.size() && (static_cast<unsigned char>(t[i + 1]) & 0xC0) == 0x80) {
        // U+0080 .. U+00FF
        t[i] = ' ';
        t[++i] = ' ';
      }
    }
  }
  // 2. The block around the cursor between lines of "___".
  const int32_t L = static_cast<int32_t>(t.size());
  std::string block;
  if (L > 0) {
    const int32_t P = std::clamp(aCursorPos, 1, L);
    int32_t first = 1, last = L;  // 1-based, inclusive
    for (int32_t e = P; e >= 3; --e)
      if (t.compare(static_cast<size_t>(e - 3), 3, "___") == 0) {
        first = e + 1;
        break;
      }
    // The first "___" that starts at P or later.
    const size_t after = t.find("___", static_cast<size_t>(P - 1));
    if (after != std::string::npos) last = static_cast<int32_t>(after);
    if (first <= last && (first > 1 || last < L))
      block = t.substr(static_cast<size_t>(first - 1), static_cast<size_t>(last - first + 1));
  }
  if (block.empty()) block = std::move(t);
  // 3.-5. Statements, as ranges of the block.
  std::vector<std::pair<size_t, size_t>> statements;
  size_t start = 0;
  for (size_t i = 0; i < block.size(); ++i) {
    const char c = block[i];
    if (c == ';' || (static_cast<unsigned char>(c) < 32 && c != '\0')) {
      statements.emplace_back(start, i);
      start = i + 1;
    }
  }
  statements.emplace_back(start, block.size());
  int32_t i = 0;
  for (auto [a, b] : statements) {
    while (a < b && IsBlank(block[a])) ++a;
    while (b > a && IsBlank(block[b - 1])) --b;
    if (a == b) continue;
    const std::string_view st(block.data() + a, b - a);
    std::string name, value;
    const size_t eq = st.find('=');
    if (eq == std::string::npos) {
      name = "$_" + std::to_string(i);
      value = st;
    } else {
      name = Trim(std::string(st.substr(0, eq)));
      value = Trim(std::string(st.substr(eq + 1)));
    }
    if (value.empty()) throw NumParserError("Missing value of formula (%s)", name);
    Add_FormulaStr(name, value);
    ++i;
  }
}

void TNumParserBase::Add_FormulaStr(const std::string& aIdent, const std::string& aValue) {
  TConstTerm* v = nullptr;
  if (FConstTermList_Variables.GetConstTermByName(aIdent, v)) return;
  if (GetFormulaByName(aIdent) != nullptr) throw NumParserError("Identifier used twice (%s)", aIdent);
  AddFormulaList(aValue, aIdent);
}

TFormulaTerms* TNumParserBase::GetFormulaByName(const std::string& aNameStr) const {
  if (aNameStr.empty()) return nullptr;
  for (const auto& f : FFormulaTermsList)
    if (IsEqualText(f->FNameStr, aNameStr)) return f.get();
  return nullptr;
}

TFormulaTerms* TNumParserBase::GetFormulaByIndex(int32_t aIndex) const {
  for (const auto& f : FFormulaTermsList)
    if (f->FIndex == aIndex) return f.get();
  return nullptr;
}

bool TNumParserBase::Name2Value(const std::string& aNameStr, Complex& aValue) const {
  const TFormulaTerms* f = GetFormulaByName(aNameStr);
  aValue = f != nullptr ? f->FValue : Complex{};
  return f != nullptr;
}

bool TNumParserBase::Index2FNameValue(int32_t aIndex, Complex& aValue, std::string& aNameStr) const {
  if (aIndex < 0 || aIndex >= NumFormulae()) return false;
  const TFormulaTerms& f = *FFormulaTermsList[static_cast<size_t>(aIndex)];
  aValue = f.FValue;
  if (!aNameStr.empty()) aNameStr = f.FNameStr;
  return true;
}

std::string TNumParserBase::Get_Formula_Name(int32_t aIndex) const {
  return (aIndex >= 0 && aIndex < NumFormulae()) ? FFormulaTermsList[static_cast<size_t>(aIndex)]->FNameStr : "";
}

Complex TNumParserBase::Get_Formula_Value(int32_t aIndex) const {
  return (aIndex >= 0 && aIndex < NumFormulae()) ? FFormulaTermsList[static_cast<size_t>(aIndex)]->FValue : Complex{};
}

void TNumParserBase::MakeVariables(const std::string& aVariablesStr) {
  std::string w;
  for (size_t i = 0; i <= aVariablesStr.size(); ++i) {
    if (i == aVariablesStr.size() || IsBlank(aVariablesStr[i])) {
      if (!w.empty()) FConstTermList_Variables.CreateConstTerm(w);
      w.clear();
    } else {
      w += aVariablesStr[i];
    }
  }
}

bool TNumParserBase::GetVariableByName(const std::string& aVarName, TConstTerm*& aVariable) {
  aVariable = nullptr;
  if (FConstTermList_Variables.Count() == 0) return false;
  if (!FConstTermList_Variables.GetConstTermByName(aVarName, aVariable)) return false;
  aVariable->FIsUsed = true;
  return true;
}
