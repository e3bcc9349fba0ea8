#include "W_NumParser.h"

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
