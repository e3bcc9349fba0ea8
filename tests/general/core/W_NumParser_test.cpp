/*
 * Formula texts run through TNumParser from parsing to result, compared with values worked out by
 * hand, by std::complex, by Python or by a filter built directly, and with the exact texts of the
 * errors. Most checks use a small helper that parses a text with a fresh parser and evaluates it,
 * so they share no state. Tests about variables, copies, blocks or the filter cache hold their own
 * parsers and follow one order: declare the variables, interpret the text, set values, evaluate.
 * Size limits are tested on both sides of the bound, so changing a limit in the parser means
 * changing the numbers here.
 */
#include "W_NumParser.h"

#include <gtest/gtest.h>

#include <cmath>
#include <complex>
#include <string>

#include "ReferenceTable.h"
#include "W_MathZ.h"

namespace {

// The string vars is both the list of declarations and the name that gets x, so it can hold one
// variable name at most. Parse errors and evaluation errors both leave through this function, and
// callers can't tell from which step they came.
Complex Eval(const std::string& text, const std::string& vars = "", double x = 0.0) {
  TNumParser p;
  p.MakeVariables(vars);
  p.Interpret(text, 1);
  if (!vars.empty()) p.SetVariable(vars, x);
  return p.Eval_Complex();
}

// The message of the exception text raises, "" when it raises none.
template <class E>
std::string ErrorOf(const std::string& text) {
  // Only an E is caught. An exception of an unrelated type leaves the helper and fails the test,
  // so the template argument checks the class of the error as well as its text.
  try {
    Eval(text);
  } catch (const E& e) {
    return e.what();
  }
  return "";
}

struct ValueCase {
  const char* text;
  double re, im;
};

TEST(W_NumParser, ValuesOfFormulas) {
  const double pi = std::acos(-1.0);
  // Several rows fix rules that are easy to break. A prefix sign binds weaker than ^, so -j^2 is
  // -(j^2) = 1, and ^ groups from the left, so 2^3^2 is 8^2 = 64. Min and Max compare magnitudes:
  // Min(-3, 2) is 2, and in the tie Max(2, -2) the later argument wins. The condition of if picks
  // its second argument when it is 0 and its third for 5. With several statements the last one
  // gives the value.
  const ValueCase cases[] = {
      {"a = 2; b = a*3", 6, 0},
      {"j*j", -1, 0},
      {"-j", 0, -1},
      {"j", 0, 1},
      {"-j^2", 1, 0},
      {"2*-j^2", 2, 0},
      {"-(j^2)", 1, 0},
      {"j^2", -1, 0},
      {"-j*-j", -1, 0},
      {"j2", 0, 2},
      {"2*-j", 0, -2},
      {"2^-3", 0.125, 0},
      {"2/-4", -0.5, 0},
      {"2^-0.5*4", 2.8284271247461903, 0},
      {"3*-2^2", -12, 0},
      {"-2^2", -4, 0},
      {"1e-3", 0.001, 0},
      {"2.5E+2 - 50", 200, 0},
      {"2^3^2", 64, 0},
      {"1+2*3", 7, 0},
      {"(1+2)*3", 9, 0},
      {"10-4-3", 3, 0},
      {"8/4/2", 1, 0},
      {"-(2)^2", -4, 0},
      {"a = 1 // comment\nb = a + 1", 2, 0},
      {"a = 1 | block comment | + 1", 2, 0},
      {"abs(3+j4)", 5, 0},
      {"-abs(3+j4)", -5, 0},
      {"dB(20)", 10, 0},
      {"LPToRI(20)", 10, 0},
      {"LPToRI(0 + j90)", 0, 1},
      {"Round(2.5 + j*(-2.5))", 3, -3},
      {"Dirac(0)", 1, 0},
      {"Dirac(1e-300)", 0, 0},
      {"if(0, 1, 2)", 1, 0},
      {"if(5, 1, 2)", 2, 0},
      {"Min(-3, 2)", 2, 0},
      {"Max(2, -2)", -2, 0},
      {"Sqrt(-1)", 0, 1},
      {"Window(0.5)", 1, 0},
      {"Window(0.25, 1)", 0.5, 0},
      {"ArcTan4(1, 0)", pi / 2, 0},
      {"ArcTan4(j)", pi / 2, 0},
      {"Filter(1, 2, 1, 0)", 0, -1 / std::sqrt(2.0)},
      {"Filter(1, 1, -1, 1, 1, 1)", 0.5, -0.5},
      {"Filter(1, 2, 0, 0, 0.5)", 0, -2},
      {"Filter(1, 5, 0, 0, 1)", 0, 0},
      {"sin(Pi/2)^2 + cos(0)", 2, 0},
      {"Pi", pi, 0},
      {"2*Exp(j*Pi/2)", 0, 2},
      {"PistonDir(0)", 1, 0},
      {"sign(-3)", -1, 0},
      {"Re(3+j4) + Im(3+j4)", 7, 0},
  };
  for (const auto& c : cases) {
    Complex z;
    ASSERT_NO_THROW(z = Eval(c.text)) << c.text;
    // The tolerance is relative above 1 and absolute below: an expected 200 may be off by 2e-10,
    // an expected 0 by 1e-12.
    EXPECT_NEAR(z.x, c.re, 1e-12 * std::max(1.0, std::fabs(c.re))) << c.text;
    EXPECT_NEAR(z.y, c.im, 1e-12 * std::max(1.0, std::fabs(c.im))) << c.text;
  }
  // The A-weighting is close to 1 at 1 kHz but not exactly 1, hence the wider tolerance.
  EXPECT_NEAR(Eval("dBA(1000)").x, 1.0, 1e-3);
}

// |got - want| <= 1e-9 |want|: the formulas of a table file (text, real part, imaginary part as Python wrote them)
// against the values of Python's complex arithmetic and cmath; returns the number of disagreements.
int CompareWithPython(const std::string& table, size_t expectedRows) {
  const auto rows = testsupport::ReadReferenceTable("tests/general/core/data/" + table, '\t');
  EXPECT_EQ(rows.size(), expectedRows);
  int failures = 0;
  for (const auto& row : rows) {
    // Columns 1 and 2 hold the expected real and imaginary parts, column 0 the formula.
    const std::complex<double> want(testsupport::ReferenceNumber(row[1]), testsupport::ReferenceNumber(row[2]));
    std::complex<double> got;
    try {
      const Complex z = Eval(row[0]);
      got = {z.x, z.y};
    } catch (const std::exception& e) {
      ADD_FAILURE() << row[0] << " raised " << e.what();
      ++failures;
      continue;
    }
    // Written as a negated <= so that a NaN in the result counts as a disagreement; a plain >
    // would let it pass. An expected 0 allows no deviation at all.
    if (!(std::abs(got - want) <= 1e-9 * std::abs(want))) {
      // Reporting stops after ten failures to keep the log readable, while the count goes on. Rows
      // that raised have already been counted towards these ten.
      if (++failures <= 10)
        ADD_FAILURE() << row[0] << " = (" << got.real() << ", " << got.imag() << "), Python (" << want.real() << ", "
                      << want.imag() << ")";
    }
  }
  return failures;
}

// Branch points and signs: tiny arguments, negative zeros of function results, the sign before a lone j.
TEST(W_NumParser, PrincipalValuesAgreeWithPythonCmath) {
  EXPECT_EQ(CompareWithPython("formula_table.tsv", 11), 0);
  // The factor 1e-31 must not disturb the angle: -1+j points to 3*pi/4 whatever its length.
  const Complex z = Eval("Ln(1e-31*(-1+j))");
  EXPECT_NEAR(z.y, 3 * std::acos(-1.0) / 4, 1e-15);
  // Conjugating -4 turns the zero imaginary part into -0, for which the C library's complex square
  // root would give -2j. Here both ways to the root must stay on the +2j side.
  EXPECT_EQ(Eval("Conj(-4)^0.5").y, 2.0);
  EXPECT_EQ(Eval("Sqrt(Conj(-4))").y, 2.0);
}

// Random formulas of the whole grammar (numbers in every notation, j, prefix signs, ^ chains, brackets, functions,
// two statements) with their values by Python, made once by data/formula_reference.py.
TEST(W_NumParser, RandomFormulasAgreeWithPython) { EXPECT_EQ(CompareWithPython("formula_cases.tsv", 5000), 0); }

TEST(W_NumParser, ComplexFunctionsAgreeWithStdComplex) {
  const std::complex<double> z(0.3, -0.7);
  struct F {
    const char* name;
    std::complex<double> want;
  };
  // One point off the real and imaginary axes, so neither part of the argument is zero. Ln is the
  // natural logarithm and Log the one to base 10.
  const F fs[] = {{"Exp", std::exp(z)},   {"Ln", std::log(z)},   {"Log", std::log10(z)}, {"Sin", std::sin(z)},
                  {"Cos", std::cos(z)},   {"Tan", std::tan(z)},  {"Sinh", std::sinh(z)}, {"Cosh", std::cosh(z)},
                  {"Tanh", std::tanh(z)}, {"Sqrt", std::sqrt(z)}, {"ArcSin", std::asin(z)}, {"ArcCos", std::acos(z)},
                  {"ArcTan", std::atan(z)}, {"ArcSinh", std::asinh(z)}, {"ArcCosh", std::acosh(z)},
                  {"ArcTanh", std::atanh(z)}, {"Sqr", z * z}, {"Conj", std::conj(z)}};
  for (const auto& f : fs) {
    const Complex r = Eval(std::string(f.name) + "(0.3 - j0.7)");
    EXPECT_NEAR(r.x, f.want.real(), 1e-12) << f.name;
    EXPECT_NEAR(r.y, f.want.imag(), 1e-12) << f.name;
  }
}

TEST(W_NumParser, ParseAndEvaluationErrors) {
  struct Case {
    const char* text;
    const char* message;
  };
  // Messages are compared in full, so rewording one in the parser breaks its row. $_0 is the name
  // given to a first statement that has none.
  const Case cases[] = {
      {"x = 1; x = 2", "Formula: Identifier used twice (x)"},
      {"f =", "Formula: Missing value of formula (f)"},
      {"sin = 2", "Formula: Reserved expression used as function name (sin)"},
      {"(1+2", "Formula: Some brackets do not fit"},
      {"(1)(2)", "Formula: Missing operator after closing bracket"},
      {"2^(1+j)", "Formula: Exponent is complex"},
      {"foo + 1", "Formula: Reference not found (foo)"},
      {"1e301^2", "Formula: Numerical overflow ($_0)"},
      {"dBA(1000+j)", "Formula: Argument should be real (dBA)"},
      {"Window(0.5, 7)", "Formula: Window Type parameter out of bounds."},
      {"Filter(1, 1, -1, 1, 1)", "Formula: Number of Filter coefficients should be larger than Order."},
      {"Filter(1, 2, 4, 0, -1)", "Formula: Chebychev parameter should be >= 0dB"},
      {"Filter(1, 2, 0, 0, 0)", "Formula: Filter factor should be d > 0"},
      {"Filter(1, 101, 1, 0)", "Formula: Filter order out of range (0 ... 100)"},
      {"Filter(1, 2, 1)", "Formula: Filter(,,,,,) number of arguments"},
      {"if(1, 2)", "Formula: if(,,) number of arguments"},
      {"()", "Formula: Argument missing (%s)"},
      {"1 +", "Formula: Operator error"},
  };
  for (const auto& c : cases) EXPECT_EQ(ErrorOf<ENumParser>(c.text), c.message) << c.text;
  // Functions whose result is not finite raise the plain calculation error; operators the floating-point error.
  EXPECT_EQ(ErrorOf<Exception>("Ln(0)"), "Calculation error (Ln)");
  EXPECT_EQ(ErrorOf<Exception>("Exp(1000)"), "Calculation error (Exp)");
  // ErrorOf<Exception> also accepts classes derived from Exception, so the exact kind is checked
  // here. The ENumParser handler has to come first, since a handler for a base class ahead of it
  // would take the exception.
  try {
    Eval("Ln(0)");
    FAIL();
  } catch (const ENumParser&) {
    FAIL() << "a plain Exception, not ENumParser";
  } catch (const Exception&) {
  }
  EXPECT_FALSE(ErrorOf<EMathError>("1/0").empty());
  // 1e400 lies beyond the largest double, about 1.8e308, although both factors are ordinary
  // values.
  EXPECT_EQ(ErrorOf<EMathError>("1e200*1e200"), "Floating point overflow");
  EXPECT_FALSE(ErrorOf<EMathError>("0^-1").empty());
}

TEST(W_NumParser, DeepBracketsRaiseInsteadOfOverflowing) {
  // The brackets are unbalanced too, yet the depth error is expected and not the one about
  // brackets that do not fit.
  EXPECT_EQ(ErrorOf<ENumParser>(std::string(100000, '(')), "Formula: Format error ($_0)");
  std::string ok = std::string(200, '(') + "1" + std::string(200, ')');
  EXPECT_EQ(Eval(ok).x, 1.0);
  // The text in ok nests 200 deep, which is still accepted; one more pair makes 201 and fails.
  EXPECT_EQ(ErrorOf<ENumParser>("(" + ok + ")"), "Formula: Format error ($_0)");
  // Balanced nesting 10^5 deep, and 10^5 closing brackets first: errors, no crash.
  EXPECT_EQ(ErrorOf<ENumParser>(std::string(100000, '(') + "1" + std::string(100000, ')')),
            "Formula: Format error ($_0)");
  EXPECT_FALSE(ErrorOf<ENumParser>(std::string(100000, ')') + "1").empty());
}

TEST(W_NumParser, ManyBracketGroupsWithAVariableCopiedAndByBlock) {
  // 20,000 groups over a variable, evaluated point by point, by block, and through a copy of the parser (whose
  // terms are copies of the source's, re-linked to its own variable).
  std::string text = "r=abs(x)";
  for (int i = 1; i < 20000; ++i) text += "+abs(x)";
  text += "; r*2";
  TNumParser p;
  p.MakeVariables("x");
  p.Interpret(text, 1);
  p.SetVariable("x", -0.5);
  // r is 20000 * 0.5 = 10000, doubled by the last statement. All inputs are powers of two up to
  // sign, so the sums are exact and can be compared without a tolerance.
  EXPECT_EQ(p.Eval_Complex().x, 20000.0);
  TNumParser q;
  q.Assign(p);
  q.SetVariable("x", 0.25);
  EXPECT_EQ(q.Eval_Complex().x, 10000.0);
  const Complex xs[3] = {{1.0, 0.0}, {-2.0, 0.0}, {0.0, 0.125}};
  // One pointer for each declared variable, each to as many values as there are points.
  const Complex* columns[1] = {xs};
  Complex out[3];
  p.Eval_ComplexBlock(columns, 1, 3, out);
  EXPECT_EQ(out[0].x, 40000.0);
  EXPECT_EQ(out[1].x, 80000.0);
  // The magnitude of 0.125j is 0.125, so 20000 * 0.125 * 2 = 5000.
  EXPECT_EQ(out[2].x, 5000.0);
}

TEST(W_NumParser, ManyBracketGroupsAndTheTextLimit) {
  // 20,000 groups: each keeps a value stack as deep as it needs, not a fixed one.
  std::string text = "abs(1)";
  for (int i = 1; i < 20000; ++i) text += "+abs(1)";
  EXPECT_EQ(Eval(text).x, 20000.0);
  // The value stack still ends at 1000 values: a group of 1001 arguments fills it before Min counts them.
  auto group = [](int n) {
    // Builds a call with n ones: group(3) is Min(1,1,1).
    std::string g = "Min(1";
    for (int i = 1; i < n; ++i) g += ",1";
    return g + ")";
  };
  // 1000 values just fit on the stack, so the error comes from Min's own count; with 1001 the
  // stack gives out first.
  EXPECT_EQ(ErrorOf<ENumParser>(group(1000)), "Formula: Min(,) number of arguments");
  EXPECT_EQ(ErrorOf<ENumParser>(group(1001)), "Formula: Format error ($_0)");
  EXPECT_EQ(ErrorOf<ENumParser>(std::string(2000000, '1')), "Formula: Text too long (2000000 bytes, at most 1000000)");
  TNumParser p;
  EXPECT_THROW(p.AddFormulaList(std::string(1000001, '1'), "a"), ENumParser);
  // The rejected text, one byte over the limit, must leave no formula behind.
  EXPECT_EQ(p.NumFormulae(), 0);
  // A formula just at the limit is read.
  const std::string atLimit = "1" + std::string(TFormulaTerms::kMaxTextBytes - 3, ' ') + "+2";
  EXPECT_EQ(Eval(atLimit).x, 3.0);
}

TEST(W_NumParser, FilterWithANonFiniteArgumentNamesTheFunction) {
  // 1e301 is a finite double but is refused just like infinity and NaN. The formulas put the value
  // once into the last parameter and otherwise into the first.
  for (double x : {double(INFINITY), -double(INFINITY), double(NAN), 1e301}) {
    for (const char* formula : {"Filter(x, 2, 1, 0)", "Filter(0.5, 2, 4, 0, x)", "Filter(x, 2, 1, 1)"}) {
      TNumParser p;
      p.MakeVariables("x");
      p.Interpret(formula, 1);
      p.SetVariable("x", x);
      try {
        p.Eval_Complex();
        ADD_FAILURE() << formula << " with " << x;
      } catch (const ENumParser& e) {
        EXPECT_STREQ(e.what(), "Formula: Numerical overflow (Filter)") << formula << " with " << x;
      }
    }
  }
}

TEST(W_NumParser, NamesBlocksVariablesAndCopies) {
  TNumParser p;
  p.Interpret("1+2; 3*4", 1);
  ASSERT_EQ(p.NumFormulae(), 2);
  EXPECT_EQ(p.Get_Formula_Name(0), "$_0");
  EXPECT_EQ(p.Get_Formula_Name(1), "$_1");
  EXPECT_EQ(p.Eval_Real(), 12);
  // Only the block around the cursor is read.
  const std::string text = "a = 1\n___\nb = 2\nc = b*5\n___\nd = 4";
  TNumParser q;
  // find counts from 0 and the cursor from 1, hence the + 1. The cursor stands in the middle
  // block, so a and d are not read.
  q.Interpret(text, static_cast<int32_t>(text.find("c =")) + 1);
  ASSERT_EQ(q.NumFormulae(), 2);
  EXPECT_EQ(q.Get_Formula_Name(0), "b");
  EXPECT_EQ(q.Eval_Real(), 10);
  // A statement naming a declared variable is skipped; a variable feeds the formulas.
  TNumParser v;
  v.MakeVariables("f g");
  v.Interpret("f = 3; y = 2*f + g", 1);
  ASSERT_EQ(v.NumFormulae(), 1);
  EXPECT_TRUE(v.IsVariableUsed("f"));
  EXPECT_TRUE(v.SetVariable("f", 5.0));
  EXPECT_TRUE(v.SetVariable("g", Complex{0, 1}));
  EXPECT_FALSE(v.SetVariable("h", 1.0));
  EXPECT_EQ(v.Eval_Complex(), (Complex{10, 1}));
  // A copy evaluates on its own variables.
  TNumParser c;
  c.Assign(v);
  c.SetVariable("f", 1.0);
  // Only f was set on the copy: 2*1 + j shows that g's value j came along with Assign.
  EXPECT_EQ(c.Eval_Complex(), (Complex{2, 1}));
  EXPECT_EQ(v.Eval_Complex(), (Complex{10, 1}));
  // Constants of another parser.
  TNumParser g;
  g.Interpret("k = 7", 1);
  g.Eval_Complex();
  TNumParser u;
  // Linked before u reads its formula, which uses k without defining it; an unknown name raises an
  // error.
  u.AssignGlobalNumParser(g);
  u.Interpret("k*2", 1);
  EXPECT_EQ(u.Eval_Real(), 14);
}

TEST(W_NumParser, FilterCacheIsBoundedAndExact) {
  TNumParser p;
  p.MakeVariables("r");
  p.Interpret("Filter(0.7, 4, 4, 0, r)", 1);
  // Each r from 0 to 9.99 asks for another filter, so the cache has to cope with 1000 different
  // ones while each response equals that of a filter built afresh, bit for bit.
  for (int i = 0; i < 1000; ++i) {
    const double r = 0.01 * i;
    p.SetVariable("r", r);
    const Complex z = p.Eval_Complex();
    TTransferFun t;
    Make_ChebyshevLP(t, 4, r);
    Complex want;
    t.GetResponse(want, 0.7);
    ASSERT_EQ(z, want) << r;
  }
  EXPECT_LE(p.FFilters.Count(), TTransferFunExList::kMaxItems);
  p.SetVariable("r", 0.5);
  // Counted before the first evaluation: r = 0.5 already occurred at i = 50, and neither
  // evaluation may make the cache grow.
  const size_t before = p.FFilters.Count();
  p.Eval_Complex();
  p.Eval_Complex();
  EXPECT_EQ(p.FFilters.Count(), before);
}

}  // namespace
