#pragma once

// The formula parser's data: named constants and variables, parsed formulas with their terms, and the parser base
// that turns a formula text into formulas.  A parser is used from one thread; the process-wide constant collection
// (Get_ConstCollection) is used from the window thread only.

#include <cstdint>
#include <memory>
#include <span>
#include <string>
#include <utility>
#include <vector>

#include "W_NumParserUtils.h"
#include "W_Utils.h"

// A named complex constant or variable.
class TConstTerm {
 public:
  TConstTerm(int32_t aIndex, const Complex& aValue, const std::string& aNameStr)
      : FIndex(aIndex), FNameStr(aNameStr), FValue(aValue) {}
  static std::unique_ptr<TConstTerm> Create_Assign(const TConstTerm& aSource);

  int32_t FIndex = 0;
  std::string FNameStr;
  Complex FValue;
  bool FIsUsed = false;
};

// Owns its constants; names compare without regard to case.
class TConstTermList {
 public:
  int32_t Count() const { return static_cast<int32_t>(items_.size()); }
  TConstTerm* Items(int32_t i) const { return items_.at(static_cast<size_t>(i)).get(); }
  void Clear() { items_.clear(); }
  TConstTerm* CreateConstTerm(const std::string& aNameStr);
  void Add(std::unique_ptr<TConstTerm> aTerm) { items_.push_back(std::move(aTerm)); }
  bool GetConst(const std::string& aNameStr, Complex& aValue) const;
  bool GetConstTermByName(const std::string& aNameStr, TConstTerm*& aTerm) const;
  bool SetConstValue(const std::string& aNameStr, const Complex& aValue);
  TConstTerm* GetConstTermByIndex(int32_t aIndex) const;

 private:
  std::vector<std::unique_ptr<TConstTerm>> items_;
};

// The process-wide constant collection, filled by TNumParser::EvalInConstCol.
TConstTermList& Get_ConstCollection();

class TNumParserBase;
class TFormulaTerms;

// One term of a formula: a number, an operator, a reference, a function or a bracket group, whose argument
// formulas are a range of its formula's argument list.  A term is 40 bytes: a long formula holds its terms side by
// side.
class TFormulaTerm {
 public:
  TFormulaTerm(int32_t aIndex, TSignumTypes aSignum);
  static TFormulaTerm Create_Num_Fun(int32_t aIndex, TTermTypes aTerm, double ax, TSignumTypes aSignum);
  static TFormulaTerm Create_Op(int32_t aIndex, TOperatorTypes aOp, TSignumTypes aSignum);
  static TFormulaTerm Create_Const(int32_t aIndex, TFormulaTerms* aFormulaTerms, TSignumTypes aSignum);
  static TFormulaTerm Create_ExtConst(int32_t aIndex, const Complex& aValue, TSignumTypes aSignum);
  static TFormulaTerm Create_Var(int32_t aIndex, TConstTerm* aVariable, TSignumTypes aSignum);

  bool IsReference() const { return FOpType == op_Const && FTermType == ter_Const; }
  // A bracket group of one variable, such as (x) in abs(x): it holds the variable (FConstTerm_Variable) instead
  // of an argument formula that would be the one push of it.
  bool IsVariableGroup() const { return FOpType == op_Subst && FFolded; }
  bool GetConstant(Complex& aValue) const;
  bool GetVariable(Complex& aValue) const;

  // The argument formulas of a bracket group: FArgCount formulas from FArgFirst on in its formula's argument list.
  struct ArgRange {
    int32_t first;
    int32_t count;
  };

  Complex FValue;
  double FSig = 1.0;
  union {
    TFormulaTerms* FFormulaTerms_Ref = nullptr;  // a reference (IsReference), not owned
    TConstTerm* FConstTerm_Variable;             // op_Var and a variable group (IsVariableGroup), not owned
    ArgRange FArgs;                              // every other op_Subst
  };
  int32_t FIndex = 0;
  TTermTypes FTermType = ter_nix;
  TOperatorTypes FOpType = op_nix;
  bool FIsImag = false;
  // A group of a function of one number, such as abs(1), whose value was taken when it was parsed: a number that
  // stands on the operator stack for the function and its group, so that the evaluation steps and their errors
  // are the ones of the group.  On a bracket group: the group is one variable (IsVariableGroup).
  bool FFolded = false;
};

// One parsed formula with its last value.  The order in which its terms are pushed and applied depends on the terms
// alone, so the first Evaluate works it out once into a list of steps with the value stack it needs (at most
// kMaxStack values); later evaluations only run the steps.  The steps of an argument formula that leaves one value
// are taken into its parent's steps, so that an argument costs no call of its own: change an argument formula only
// before its parent's first evaluation.  Constant parts are taken once where that changes no value and no error
// (TNumParserBase::FFoldConstants): a function of a number in brackets when the formula is parsed (abs(1) is one
// term, with no argument formula), a function, a sign, + or - applied to pushed numbers when the steps are made.
// A bracket group of one variable holds the variable instead of an argument formula (the same flag).
// AddOp, AddItem and ResolveLinks drop the steps.
class TFormulaTerms {
 public:
  static constexpr int32_t kMaxStack = 1000;
  static constexpr int32_t kMaxNesting = 200;
  // The longest formula text (or text given to Interpret) in bytes; a longer one raises ENumParser
  // "Text too long (%s)".
  static constexpr size_t kMaxTextBytes = 1000000;

  // Parses aFStr; raises ENumParser on a syntax error.  aDepth is the bracket nesting of an argument formula.
  TFormulaTerms(int32_t aIndex, const std::string& aFStr, const std::string& aFNameStr,
                TNumParserBase* aNumParserBase, int32_t aDepth = 0);
  TFormulaTerms(const TFormulaTerms&) = delete;
  TFormulaTerms& operator=(const TFormulaTerms&) = delete;

  void SetConstName(const std::string& aNameStr);
  void AddOp(TOperatorTypes aOpType, TSignumTypes aSignum);
  void AddItem(const std::string& aTermStr, TOperatorTypes aOpType, TSignumTypes aSignum);
  void Evaluate();

  // Block evaluation: the steps run over up to kMaxBlock points at once, one pass over the steps per block, every
  // point with the operations and the order of Evaluate, so each value is the one Evaluate gives bit for bit.
  static constexpr int32_t kMaxBlock = 256;
  // What a block evaluation takes from its caller: the variables that change from point to point, each with its
  // values, and the formulas already evaluated over the same points, whose values per point references read.
  // A variable's values are complex, or real (reals: the value at point i is Complex{reals[i], 0.0}).
  struct VariableColumn {
    TConstTerm* variable = nullptr;
    const Complex* values = nullptr;
    const double* reals = nullptr;
  };
  struct BlockInputs {
    std::vector<VariableColumn> variables;
    std::vector<const TFormulaTerms*> done;
  };
  // True when every reference of the steps (arguments included) names a formula of aInputs.done, so that a block
  // evaluation reads per point what Evaluate would read; aMaxDepth grows to the deepest value stack met.
  bool CanEvaluateBlock(const BlockInputs& aInputs, int64_t& aMaxDepth);
  // The steps at aCount points (1 .. kMaxBlock); BlockValues()[i] is the value at point i (aOut[i] instead when
  // aOut is given; BlockValues() then keeps what it held) and FValue that of the last point.  Raises an error when
  // any point fails, without saying which and with aOut untouched: the caller evaluates the points one by one to
  // find it.
  void EvaluateBlock(int32_t aCount, const BlockInputs& aInputs, Complex* aOut = nullptr);
  const Complex* BlockValues() const { return block_->values.data(); }

  // A deep copy for aParser; references are re-linked by ResolveLinks.
  std::unique_ptr<TFormulaTerms> Clone(TNumParserBase* aParser) const;
  void ResolveLinks(TNumParserBase& aParser);

  int32_t FIndex = 0;
  std::string FNameStr;
  Complex FValue;
  TNumParserBase* FNumParser = nullptr;  // the owning parser, not owned
  // The terms by value, in one block: the terms are not moved once the formula is parsed (the steps point to them).
  std::vector<TFormulaTerm> FTerms;
  // The argument formulas of all bracket groups of the terms, group by group (TFormulaTerm::FArgs).
  std::vector<std::unique_ptr<TFormulaTerms>> FArguments;

  // The argument formulas of a bracket group (none for a variable group).
  std::span<const std::unique_ptr<TFormulaTerms>> ArgumentsOf(const TFormulaTerm& aTerm) const {
    if (aTerm.IsVariableGroup()) return {};
    return {FArguments.data() + aTerm.FArgs.first, static_cast<size_t>(aTerm.FArgs.count)};
  }

 private:
  TFormulaTerms() = default;
  void Parse(const std::string& aFStr, int32_t aDepth);
  void Append(TFormulaTerm&& t) { FTerms.push_back(std::move(t)); }
  void AppendSign(TSignumTypes aSignum);
  // The bracket group of the text aFStr with its argument formulas; raises the parse errors of the arguments.
  void AppendSubst(const std::string& aFStr, int32_t aDepth);
  // Takes the group of aFStr[aBegin, aEnd) into the function term just appended, where the group is one number
  // and the function of it can be taken now without raising (FFolded); false leaves the terms as they were.
  bool FoldFunctionGroup(const std::string& aFStr, size_t aBegin, size_t aEnd);
  // Appends the group of aFStr[aBegin, aEnd) as a variable group where its text is one name that its argument
  // formula would resolve to a variable; false appends nothing.
  bool AppendVariableGroup(const std::string& aFStr, size_t aBegin, size_t aEnd);
  // One step of the evaluation: push a value, apply an operator term, or raise a structural error.
  struct EvalStep {
    enum class Kind : uint8_t {
      Number,
      Const,
      Var,
      Subst,
      Fun1,
      FunN,
      Sign,
      Add,
      Sub,
      Mul,
      Div,
      Pot,
      FormatError,
      OperatorError,
      ReferenceError
    };
    // 32 bytes: a formula of many terms holds a few steps per term.
    Kind kind = Kind::FormatError;
    bool imag = false;  // Number, Const, Var: the push's imaginary flag and factor
    int32_t args = 0;   // FunN: the values it takes
    double sig = 1.0;
    union {
      const Complex* value = nullptr;  // Number, Const, Var: the value pushed
      // every other step: the formula whose name the errors of the step carry (Subst: whose arguments it runs)
      const TFormulaTerms* owner;
    };
    const TFormulaTerm* term = nullptr;  // the term pushed or applied
  };
  void Compile();
  std::vector<EvalStep> steps_;  // empty until the first Evaluate
  // The values of the pushes that Compile folded out of constant operations (Number steps point into it).
  std::vector<Complex> consts_;
  std::vector<Complex> values_;  // the value stack, as deep as the steps need
  // The value stack of a block evaluation, level by level (one value per point), and its values per point;
  // made by the first block evaluation, so that a formula evaluated point by point carries one pointer for it.
  struct BlockState {
    std::vector<Complex> stack;
    std::vector<Complex> values;
  };
  std::unique_ptr<BlockState> block_;
  int32_t depth_ = 0;     // the deepest stack of the steps (a formula text of at most 10^6 bytes pushes fewer values)
  int32_t endDepth_ = 0;  // the values left when the steps end (FValue is the bottom one)
};

// The formulas, declared variables and filter cache of one parser.
class TNumParserBase {
 public:
  TNumParserBase() = default;
  virtual ~TNumParserBase() = default;
  TNumParserBase(const TNumParserBase&) = delete;
  TNumParserBase& operator=(const TNumParserBase&) = delete;

  virtual void Clear();
  // Adds the statements of the block around aCursorPos (1-based) of aFormulaStr.
  void Interpret(const std::string& aFormulaStr, int32_t aCursorPos);
  void Add_FormulaStr(const std::string& aIdent, const std::string& aValue);
  virtual void AddFormulaList(const std::string& aFormulaStr, const std::string& aFormulaNameStr);
  TFormulaTerms* GetFormulaByName(const std::string& aNameStr) const;
  TFormulaTerms* GetFormulaByIndex(int32_t aIndex) const;
  bool Name2Value(const std::string& aNameStr, Complex& aValue) const;
  bool Index2FNameValue(int32_t aIndex, Complex& aValue, std::string& aNameStr) const;
  std::string Get_Formula_Name(int32_t aIndex) const;
  Complex Get_Formula_Value(int32_t aIndex) const;
  int32_t NumFormulae() const { return static_cast<int32_t>(FFormulaTermsList.size()); }
  bool Has_Formula() const { return !FFormulaTermsList.empty(); }
  bool Has_Variables() const { return FConstTermList_Variables.Count() > 0; }
  void MakeVariables(const std::string& aVariablesStr);
  bool GetVariableByName(const std::string& aVarName, TConstTerm*& aVariable);
  TConstTerm* GetVariableByIndex(int32_t aIndex) const { return FConstTermList_Variables.GetConstTermByIndex(aIndex); }
  // The external constants a reference may name: the parser's own list (TNumParser), else nullptr.
  virtual const TConstTermList* ExtConstants() const { return nullptr; }

  std::vector<std::unique_ptr<TFormulaTerms>> FFormulaTermsList;
  TConstTermList FConstTermList_Variables;
  // Constant operations (a function of a number, a sign, + and - of numbers) are taken once when a formula is
  // parsed and compiled, where that gives the values and errors of the evaluation bit for bit, and a bracket
  // group of one variable is no argument formula; off only for the tests that compare against the unfolded
  // evaluation.
  bool FFoldConstants = true;
  TTransferFunExList FFilters;
};
