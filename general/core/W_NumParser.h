#pragma once

// The formula parser: a TNumParserBase that builds formulas from text and evaluates them with complex arithmetic.
// Typical use: MakeVariables("f"), Interpret(text, cursor), then per data point SetVariable and Eval_Complex.

#include <string>
#include <vector>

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
  // Eval_Complex at aCount points: at point i the variable of index k (the order of MakeVariables) holds
  // aVariables[k][i] (a column that is nullptr, or beyond aNumVariables, keeps the variable's value) and aValues[i]
  // receives the last formula's value.  The points are evaluated in blocks; every value is the one Eval_Complex
  // gives bit for bit, and an error is raised at the point and with the text Eval_Complex raises it, the values of
  // the points before it written.  Afterwards the variables and formulas hold the values of the last point
  // evaluated.  Formulas that read a formula evaluated after them are evaluated point by point.
  // Waits until Escape is up once per block of points (all points of a block are evaluated after the wait, as
  // after the waits of their Eval_Complex calls).
  void Eval_ComplexBlock(const Complex* const* aVariables, int32_t aNumVariables, int32_t aCount, Complex* aValues);
  // The same with real values: at point i the variable of index k holds Complex{aVariables[k][i], 0.0}.
  void Eval_ComplexBlock(const double* const* aVariables, int32_t aNumVariables, int32_t aCount, Complex* aValues);
  void Eval_Real(double& aValue);
  double Eval_Real();
  void EvalInConstCol();
  void AssignGlobalNumParser(const TNumParser& aGlobalNumParser);
  const TConstTermList* ExtConstants() const override;

  TConstTermList FConstTermList_Ref;

 private:
  // Eval_ComplexBlock over the variable columns given (complex or real, none nullptr).
  void EvalBlock(const std::vector<TFormulaTerms::VariableColumn>& aColumns, int32_t aCount, Complex* aValues);
};
