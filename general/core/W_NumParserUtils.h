#pragma once

// What the formula parser and its functions share: the term and operator kinds, the function table and the token
// classification, the functions on the parser's complex value stack and the filter cache behind "Filter".  The
// table is constant; a TTransferFunExList belongs to one parser and is used by its thread only.

#include <cstdint>
#include <list>
#include <memory>
#include <string>

#include "W_MathFilter.h"
#include "W_Utils.h"

enum TSignumTypes : int32_t { sig_PosRe, sig_NegRe, sig_PosIm, sig_NegIm };

// op_Sign is a prefix sign or j written after an operator or at the start of an operand: it binds tighter than
// * and / and looser than ^.
enum TOperatorTypes : uint8_t {
  op_nix, op_Number, op_Subst, op_List, op_Const, op_Fun, op_Add, op_Sub, op_Mul, op_Div, op_Pot, op_Var, op_Sign
};

enum TTermTypes : uint8_t {
  ter_nix, ter_Number, ter_Subst, ter_Const, ter_ExtConst,
  ter_Abs, ter_sign, ter_signum, ter_Exp, ter_Ln, ter_Log, ter_Sinc, ter_Cos, ter_Sin, ter_Sec,
  ter_Csc, ter_Tan, ter_Cot, ter_Cosh, ter_Sinh, ter_Tanh, ter_Coth, ter_ArcCos, ter_ArcSin, ter_ArcTan,
  ter_ArcCot, ter_ArcCosh, ter_ArcSinh, ter_ArcTanh, ter_ArcCoth, ter_Sqr, ter_Sqrt, ter_Conj, ter_Rad, ter_Deg,
  ter_Re, ter_Im, ter_Dirac, ter_Pi, ter_Frac, ter_Int, ter_Round, ter_Ceil, ter_Floor, ter_Mantissa,
  ter_Expo, ter_APToRI, ter_LPToRI, ter_dB, ter_dBA, ter_dBB, ter_dBC, ter_PistonRadImp, ter_PistonDir, ter_ArcTan4,
  ter_Filter, ter_Window, ter_if, ter_Min, ter_Max
};
inline constexpr int32_t kFunctionCount = 60;

// ENumParser with Msg formatted by Info ("%s") when Info is not empty.
ENumParser NumParserError(const std::string& Msg, const std::string& Info = "");

// ter_Number with Value for a decimal number (or "Pi"); the table index of a function name (case ignored; "dB" is
// LPToRI); ter_Const for any other text (a reference).
int32_t Classify_Token(const std::string& Text, double& Value);
void Get_FunctionName(int32_t Index, std::string& Name);
bool Is_MultiArgFunction(int32_t Index);
double Arg_Real(int32_t Index, const Complex& Z);
int32_t Arg_Integer(int32_t Index, const Complex& Z);

class TTransferFunExList;

// Replaces Stack[Count-1] by the function of it, times Sig and then j when IsImag.  A result that is not finite
// raises Exception "Calculation error (%s)" with the function's name.
void Apply_Function1(int32_t Index, double Sig, bool IsImag, Complex* Stack, int32_t& Count);
// The value Apply_Function1 puts in place of z.
Complex Function1_Value(int32_t Index, double Sig, bool IsImag, const Complex& z);
// Function1_Value of each of the Count values of Values, in place, with one choice of the function for all of
// them.  When any value fails an error is raised that need not be the one Function1_Value raises for it (the
// caller then takes the values one by one to find it).
void Function1_Values(int32_t Index, double Sig, bool IsImag, Complex* Values, int32_t Count);
// Takes the ArgCount values on top of the stack and leaves one result in place of the first.
void Apply_FunctionN(int32_t Index, double Sig, bool IsImag, Complex* Stack, int32_t& Count, int32_t ArgCount,
                     TTransferFunExList& Filters);

// One filter of the cache: a standard prototype with its transform, or a filter given by coefficients.
class TTransferFunEx {
 public:
  TTransferFunEx() = default;
  static std::unique_ptr<TTransferFunEx> Create_Assign(const TTransferFunEx& aSource);
  TTransferFunEx(const TTransferFunEx&) = delete;
  TTransferFunEx& operator=(const TTransferFunEx&) = delete;

  void Setup_Standard(int32_t aOrder, double aParam1, double aParam2, int32_t aLowpassType, int32_t aTransformType);
  // Coefficients b0 .. bm then a0 .. an (n = aOrder, m = aNumCoeffs - aOrder - 2), ascending powers.
  void Setup_Coeff(int32_t aOrder, int32_t aNumCoeffs, const TZahlVector& aCoeffs);
  bool IsCoeffFilter() const { return !FCoeffs.empty(); }

  TTransferFun FTran;
  int32_t FOrder = 0;
  double FParam1 = 0.0;
  double FParam2 = 0.0;
  int32_t FLowpassType = 0;
  int32_t FTransformType = 0;
  TZahlVector FCoeffs;
  // FTran.Get_PoleZero() as the setup (or the copy) left FTran, so that the cache, whose filters never change once
  // made, does not compare the coefficients with the form again at every response of a filter run at every point.
  const PoleZeroForm* FKnownForm = nullptr;
};

// The filter cache: at most kMaxItems filters, the least recently used one evicted; lookup by exact equality of
// all parameters, so a cached filter gives the same values as a new one.
class TTransferFunExList {
 public:
  static constexpr size_t kMaxItems = 64;

  void Clear() { FTrans.clear(); }
  void Assign(const TTransferFunExList& aSource);
  size_t Count() const { return FTrans.size(); }

  void Calculate(double f_fo, int32_t Order, int32_t FilterType, int32_t TransformType, double Param1, double Param2,
                 Complex& Z);
  void Calculate(double f_fo, int32_t Order, int32_t NumCoeffs, const TZahlVector& Coeffs, Complex& Z);

 private:
  TTransferFunEx& Keep(std::unique_ptr<TTransferFunEx> item);
  std::list<std::unique_ptr<TTransferFunEx>> FTrans;  // most recently used first
};
