#include "W_NumParser.h"

#include <algorithm>
#include <exception>
#include <type_traits>
#include <utility>
#include <vector>

#include "PlatformHooks.h"

void TNumParser::Clear() {
  TNumParserBase::Clear();
  FConstTermList_Ref.Clear();
}

void TNumParser::Assign(const TNumParser& aSource) {
  const size_t firstFormula = FFormulaTermsList.size();
  for (const auto& f : aSource.FFormulaTermsList) FFormulaTermsList.push_back(f->Clone(this));
  for (int32_t i = 0; i < aSource.FConstTermList_Variables.Count(); ++i)
    FConstTermList_Variables.Add(TConstTerm::Create_Assign(*aSource.FConstTermList_Variables.Items(i)));
  FFilters.Assign(aSource.FFilters);
  for (size_t i = firstFormula; i < FFormulaTermsList.size(); ++i) FFormulaTermsList[i]->ResolveLinks(*this);
}

void TNumParser::AddFormulaList(const std::string& aFormulaStr, const std::string& aFormulaNameStr) {
  auto f = std::make_unique<TFormulaTerms>(NumFormulae(), aFormulaStr, aFormulaNameStr, this);
  FFormulaTermsList.push_back(std::move(f));
}

bool TNumParser::SetVariable(const std::string& aVarName, const Complex& azVar) {
  return FConstTermList_Variables.SetConstValue(aVarName, azVar);
}

bool TNumParser::SetVariable(const std::string& aVarName, double aVar) {
  return SetVariable(aVarName, Complex{aVar, 0.0});
}

bool TNumParser::IsVariableUsed(const std::string& aVarName) const {
  TConstTerm* v = nullptr;
  return FConstTermList_Variables.GetConstTermByName(aVarName, v) && v->FIsUsed;
}

void TNumParser::Eval_Complex(Complex& aValue) {
  platform::Hook_Wait_EscapeUp();
  for (const auto& f : FFormulaTermsList) f->Evaluate();
  if (!FFormulaTermsList.empty()) aValue = FFormulaTermsList.back()->FValue;
}

Complex TNumParser::Eval_Complex() {
  Complex z;
  Eval_Complex(z);
  return z;
}

namespace w_numparser {

// The columns given for the first variables of aList (a null column leaves its variable as it is).
template <class Value>
std::vector<TFormulaTerms::VariableColumn> VariableColumns(const TConstTermList& aList,
                                                           const Value* const* aVariables,
                                                           int32_t aNumVariables) {
  std::vector<TFormulaTerms::VariableColumn> columns;
  const int32_t numColumns = std::min(aNumVariables, aList.Count());
  for (int32_t k = 0; k < numColumns; ++k) {
    if (aVariables[k] == nullptr) continue;
    if constexpr (std::is_same_v<Value, double>) {
      columns.push_back({aList.Items(k), nullptr, aVariables[k]});
    } else {
      columns.push_back({aList.Items(k), aVariables[k], nullptr});
    }
  }
  return columns;
}

}  // namespace w_numparser

void TNumParser::Eval_ComplexBlock(const Complex* const* aVariables,
                                   int32_t aNumVariables,
                                   int32_t aCount,
                                   Complex* aValues) {
  if (aCount <= 0) return;
  EvalBlock(w_numparser::VariableColumns(FConstTermList_Variables, aVariables, aNumVariables), aCount, aValues);
}

void TNumParser::Eval_ComplexBlock(const double* const* aVariables,
                                   int32_t aNumVariables,
                                   int32_t aCount,
                                   Complex* aValues) {
  if (aCount <= 0) return;
  EvalBlock(w_numparser::VariableColumns(FConstTermList_Variables, aVariables, aNumVariables), aCount, aValues);
}

void TNumParser::EvalBlock(const std::vector<TFormulaTerms::VariableColumn>& aColumns,
                           int32_t aCount,
                           Complex* aValues) {
  const auto valueAt = [](const TFormulaTerms::VariableColumn& c, int32_t i) {
    return c.reals != nullptr ? Complex{c.reals[i], 0.0} : c.values[i];
  };
  const auto setVariables = [&](int32_t i) {
    for (const auto& c : aColumns) c.variable->FValue = valueAt(c, i);
  };
  TFormulaTerms::BlockInputs inputs;
  inputs.variables = aColumns;
  // Point by point, as a caller of SetVariable and Eval_Complex would go.
  const auto evaluatePoint = [&](int32_t i) {
    setVariables(i);
    aValues[i] = Eval_Complex();
  };
  bool byBlock = !FFormulaTermsList.empty();
  int64_t maxDepth = 1;
  for (const auto& f : FFormulaTermsList) {
    if (!byBlock) break;
    byBlock = f->CanEvaluateBlock(inputs, maxDepth);
    inputs.done.push_back(f.get());
  }
  if (!byBlock) {
    for (int32_t i = 0; i < aCount; ++i) evaluatePoint(i);
    return;
  }
  // Blocks of at most 256 points whose value stacks stay within some 256 KB; the size of a block changes no value.
  constexpr int64_t kStackBytes = 256 * 1024;
  const auto lanes = static_cast<int32_t>(std::clamp<int64_t>(
      kStackBytes / (maxDepth * static_cast<int64_t>(sizeof(Complex))), 1, TFormulaTerms::kMaxBlock));
  TFormulaTerms::BlockInputs block = inputs;
  TFormulaTerms& last = *FFormulaTermsList.back();
  for (int32_t start = 0; start < aCount; start += lanes) {
    const int32_t n = std::min(lanes, aCount - start);
    for (size_t k = 0; k < aColumns.size(); ++k) {
      const TFormulaTerms::VariableColumn& c = aColumns[k];
      block.variables[k].values = c.values != nullptr ? c.values + start : nullptr;
      block.variables[k].reals = c.reals != nullptr ? c.reals + start : nullptr;
    }
    // Waiting until Escape is up returns at once when it is up; the points of the block are all evaluated after
    // the wait, as after the waits of their Eval_Complex calls, so one wait per block does what one per point did.
    platform::Hook_Wait_EscapeUp();
    try {
      for (const auto& f : FFormulaTermsList) {
        if (f.get() != &last) f->EvaluateBlock(n, block);
      }
      // The last formula's values go straight to the caller (an error leaves them untouched).
      last.EvaluateBlock(n, block, aValues + start);
    } catch (const std::exception&) {
      // Some point of the block fails: the points one by one raise the error where Eval_Complex raises it.
      for (int32_t i = start; i < start + n; ++i) evaluatePoint(i);
      continue;
    }
  }
  setVariables(aCount - 1);
}

void TNumParser::Eval_Real(double& aValue) {
  Complex z{aValue, 0.0};
  Eval_Complex(z);
  aValue = z.x;
}

double TNumParser::Eval_Real() { return Eval_Complex().x; }

void TNumParser::EvalInConstCol() {
  Eval_Complex();
  TConstTermList& c = Get_ConstCollection();
  c.Clear();
  for (const auto& f : FFormulaTermsList) c.Add(std::make_unique<TConstTerm>(c.Count(), f->FValue, f->FNameStr));
}

void TNumParser::AssignGlobalNumParser(const TNumParser& aGlobalNumParser) {
  FConstTermList_Ref.Clear();
  for (const auto& f : aGlobalNumParser.FFormulaTermsList)
    FConstTermList_Ref.Add(std::make_unique<TConstTerm>(FConstTermList_Ref.Count(), f->FValue, f->FNameStr));
}

const TConstTermList* TNumParser::ExtConstants() const { return &FConstTermList_Ref; }
