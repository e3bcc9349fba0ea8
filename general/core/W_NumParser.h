#pragma once

// The formula parser: a TNumParserBase that builds formulas from text and evaluates them with complex arithmetic.
// Typical use: MakeVariables("f"), Interpret(text, cursor), then per data point SetVariable and Eval_Complex.

#include <string>

#include "W_NumParserBase.h"

class TNumParser : public TNumParserBase {
 public:
  void Clear() override;
  // Appends deep copies of aSource's formulas, variables and filters with their references re-linked.
  void Assign(const TNumParser& aSource);
  void AddFormulaList(const std::string& aFormulaStr, const std::string& aFormulaNameStr) override;
  bool SetVariable(const std::string& aVarName, const Complex& azVar);
  bool SetVariable(const std::string& aVarName, double aVar);
  bool IsVariableUsed(const std::string& aVarName) const;
  // Waits until Escape is up, evaluates every formula in order and returns the last value.
  void Eval_Complex(Complex& aValue);
  Complex Eval_Complex();
  void Eval_Real(double& aValue);
  double Eval_Real();
  void EvalInConstCol();
  void AssignGlobalNumParser(const TNumParser& aGlobalNumParser);
  const TConstTermList* ExtConstants() const override;

  TConstTermList FConstTermList_Ref;
};
