// Eval_ComplexBlock against Eval_Complex point by point: the same doubles bit for bit and the same error at the
// same point, over formulas of every kind of step (variables, references, argument groups inlined or not,
// functions of one and of several arguments, operators with their errors) at 10^4 random points each, and over
// the formulas of the random reference table with two of their numbers made the variables.

#include <gtest/gtest.h>

#include <bit>
#include <cstdint>
#include <iterator>
#include <limits>
#include <random>
#include <string>
#include <utility>
#include <vector>

#include "PlatformHooks.h"
#include "ReferenceTable.h"
#include "W_NumParser.h"

namespace w_numparser_block_test {

// A point's value as bits, or the text of the error raised there.
struct Outcome {
  uint64_t re = 0;
  uint64_t im = 0;
  std::string error;
  friend bool operator==(const Outcome&, const Outcome&) = default;
};

std::ostream& operator<<(std::ostream& os, const Outcome& o) {
  return os << std::hex << o.re << "," << o.im << std::dec << " [" << o.error << "]";
}

Outcome Of(const Complex& z) { return {std::bit_cast<uint64_t>(z.x), std::bit_cast<uint64_t>(z.y), {}}; }

bool Parsed(TNumParser& p, const std::string& text) {
  p.MakeVariables("x z");
  try {
    p.Interpret(text, 1);
  } catch (const std::exception&) {
    return false;
  }
  return true;
}

// What each point gives through SetVariable and Eval_Complex of a parsed p.
std::vector<Outcome> PointOutcomes(TNumParser& p, const std::vector<Complex>& x, const std::vector<Complex>& z) {
  std::vector<Outcome> out;
  for (size_t i = 0; i < x.size(); ++i) {
    p.SetVariable("x", x[i]);
    p.SetVariable("z", z[i]);
    try {
      out.push_back(Of(p.Eval_Complex()));
    } catch (const std::exception& e) {
      out.push_back({0, 0, e.what()});
    }
  }
  return out;
}

// Point by point through SetVariable and Eval_Complex.
std::vector<Outcome> ByPoint(const std::string& text, const std::vector<Complex>& x, const std::vector<Complex>& z) {
  TNumParser p;
  if (!Parsed(p, text)) return {};
  return PointOutcomes(p, x, z);
}

// Through Eval_ComplexBlock: after an error the next call starts at the point behind the one the reference
// raised at, so both go through the same points in the same order.
template <class Value>
std::vector<Outcome> ByBlockOf(const std::string& text,
                               const std::vector<Value>& x,
                               const std::vector<Value>& z,
                               const std::vector<Outcome>& reference) {
  TNumParser p;
  if (!Parsed(p, text)) return {};
  const auto n = static_cast<int32_t>(x.size());
  std::vector<Complex> values(x.size());
  std::vector<Outcome> out;
  int32_t start = 0;
  while (start < n) {
    const Value* columns[2] = {x.data() + start, z.data() + start};
    int32_t end = start;
    while (end < n && reference[static_cast<size_t>(end)].error.empty()) ++end;
    try {
      p.Eval_ComplexBlock(columns, 2, n - start, values.data() + start);
      for (int32_t i = start; i < n; ++i) out.push_back(Of(values[static_cast<size_t>(i)]));
      break;
    } catch (const std::exception& e) {
      // The points before the one that raised hold their values.
      for (int32_t i = start; i < end; ++i) out.push_back(Of(values[static_cast<size_t>(i)]));
      out.push_back({0, 0, e.what()});
      start = end + 1;
    }
  }
  return out;
}

std::vector<Outcome> ByBlock(const std::string& text,
                             const std::vector<Complex>& x,
                             const std::vector<Complex>& z,
                             const std::vector<Outcome>& reference) {
  return ByBlockOf(text, x, z, reference);
}

// Random points: mostly ordinary values, now and then one that makes some formulas fail (zero, a huge value, a
// complex exponent).
void Points(size_t n, uint32_t seed, std::vector<Complex>& x, std::vector<Complex>& z) {
  std::mt19937_64 rng(seed);
  std::uniform_real_distribution<double> u(-10.0, 10.0);
  std::uniform_int_distribution<int> rare(0, 999);
  x.clear();
  z.clear();
  for (size_t i = 0; i < n; ++i) {
    const int r = rare(rng);
    x.push_back(r == 0 ? Complex{0.0, 0.0} : r == 1 ? Complex{1e301, 0.0} : Complex{u(rng), 0.0});
    z.push_back(r == 2 ? Complex{0.0, 0.0} : Complex{u(rng), rare(rng) < 500 ? u(rng) : 0.0});
  }
}

size_t ExpectSame(const std::string& text, size_t points, uint32_t seed) {
  std::vector<Complex> x, z;
  Points(points, seed, x, z);
  const std::vector<Outcome> want = ByPoint(text, x, z);
  if (want.empty()) return 0;
  const std::vector<Outcome> got = ByBlock(text, x, z, want);
  EXPECT_EQ(got.size(), want.size()) << text;
  for (size_t i = 0; i < got.size() && i < want.size(); ++i) {
    if (!(got[i] == want[i])) {
      ADD_FAILURE() << text << " at point " << i << ": block " << got[i] << ", by point " << want[i];
      break;
    }
  }
  return want.size();
}

TEST(W_NumParserBlock, SameValuesAndErrorsAsPointByPoint) {
  const char* formulas[] = {
      "20*Log(Abs(z))+x*0.5",
      "x",
      "-z",
      "j*x - 2*-j^2 + z^2",
      "x/z",
      "1/x + 1/z",
      "z^x",
      "x^3 - 2^x",
      "Sqrt(z) + Ln(z) - Exp(x/10)",
      "Sin(z)*Cos(x) + Tanh(z) - ArcTan(z)",
      "Abs(Filter(x, 4, 1, 1)) + Re(Filter(x, 2, 4, 0, 1))",
      "Filter(x, 1, -1, 1, z, 1)",
      "Min(x, z, 3) + Max(-x, 2) + if(x, 1, z)",
      "ArcTan4(x, Re(z)) + ArcTan4(z) + Window(x/20, 1)",
      "dB(Abs(z) + 1) + dBA(Abs(x) + 20)",
      "a = x*2; b = a + z; a*b - Sqr(b)",
      "a = z; b = (a + x)*(a - x); -(b)^2 + j(b)",
      "k = 3; k*x + k",
      "Conj(z)^0.5 + Sqrt(Conj(-Abs(x)))",
      "((x + 1)*(z - 1))/((x - 1)*(z + 1))",
      "Round(x) + sign(x) + Dirac(Round(x/5))",
      "1e200*x*x",
      "x, z",
      "Min(x, 1, 2, 3, 4, 5, 6, 7, z) + Max(Min(x, z), Min(z, x))",
      "PistonDir(Abs(x)) + LPToRI(x + j*Re(z))",
  };
  size_t evaluated = 0;
  uint32_t seed = 1;
  for (const char* f : formulas) {
    const size_t n = ExpectSame(f, 10000, seed++);
    EXPECT_EQ(n, 10000u) << f << " did not parse";
    evaluated += n;
  }
  EXPECT_EQ(evaluated, 250000u);
}

// A value pushed straight into an addition, subtraction or multiplication (one pass for both steps): signed and
// imaginary variables, numbers and references, and sums and products that overflow to an error.
TEST(W_NumParserBlock, PushIntoOperatorSameAsPointByPoint) {
  const char* formulas[] = {
      "z*-x - -x*j + j2*z - 0.5",
      "a = z*j; x - -a + a*-j*x - -(a)",
      "1e308*x + 1e308*z - 1e308*x*z",
      "x - 1e-320*z + -0*x",
  };
  uint32_t seed = 101;
  for (const char* f : formulas) EXPECT_EQ(ExpectSame(f, 10000, seed++), 10000u) << f << " did not parse";
}

// The formula with its first two free-standing numbers (not part of a name or of "j2") replaced by the
// variables x and z.
std::string WithVariables(const std::string& text) {
  std::string out;
  int replaced = 0;
  size_t i = 0;
  const auto wordChar = [](char c) { return std::isalnum(static_cast<unsigned char>(c)) || c == '_' || c == '.'; };
  while (i < text.size()) {
    const char c = text[i];
    const bool starts = (std::isdigit(static_cast<unsigned char>(c)) || c == '.') && (i == 0 || !wordChar(text[i - 1]));
    if (!starts || replaced == 2) {
      out.push_back(c);
      ++i;
      continue;
    }
    size_t k = i;
    while (k < text.size() && (std::isdigit(static_cast<unsigned char>(text[k])) || text[k] == '.')) ++k;
    if (k < text.size() && (text[k] == 'e' || text[k] == 'E')) {
      size_t e = k + 1;
      if (e < text.size() && (text[e] == '+' || text[e] == '-')) ++e;
      if (e < text.size() && std::isdigit(static_cast<unsigned char>(text[e]))) {
        while (e < text.size() && std::isdigit(static_cast<unsigned char>(text[e]))) ++e;
        k = e;
      }
    }
    if (k < text.size() && wordChar(text[k])) {
      out.append(text, i, k - i);
    } else {
      out += replaced++ == 0 ? "(x)" : "(z)";
    }
    i = k;
  }
  return out;
}

TEST(W_NumParserBlock, SameValuesAndErrorsOverTheReferenceFormulas) {
  const auto rows = testsupport::ReadReferenceTable("tests/general/core/data/formula_cases.tsv", '\t');
  ASSERT_GE(rows.size(), 400u);
  size_t withVariables = 0;
  for (size_t r = 0; r < 400; ++r) {
    const std::string text = WithVariables(rows[r][0]);
    if (text.find("(x)") == std::string::npos) continue;
    // 300 points: a whole block and a part of one.
    if (ExpectSame(text, 300, static_cast<uint32_t>(100 + r)) > 0) ++withVariables;
  }
  EXPECT_GT(withVariables, 300u);
}

// The parse error of text, or what each point gives, with the constant parts folded or not.
std::pair<std::string, std::vector<Outcome>> Run(const std::string& text, const std::vector<Complex>& x,
                                                 const std::vector<Complex>& z, bool fold) {
  TNumParser p;
  p.MakeVariables("x z");
  p.FFoldConstants = fold;
  try {
    p.Interpret(text, 1);
  } catch (const std::exception& e) {
    return {e.what(), {}};
  }
  return {{}, PointOutcomes(p, x, z)};
}

// Constant parts folded when a formula is parsed and compiled against the same formula evaluated unfolded: the
// same parse errors, and at every point the same bits or the same error (and by blocks the same as by points).
void ExpectSameFolded(const std::string& text, size_t points, uint32_t seed, bool byBlocks = true) {
  std::vector<Complex> x, z;
  Points(points, seed, x, z);
  const auto want = Run(text, x, z, false);
  const auto got = Run(text, x, z, true);
  EXPECT_EQ(got.first, want.first) << text;
  ASSERT_EQ(got.second.size(), want.second.size()) << text;
  for (size_t i = 0; i < got.second.size(); ++i) {
    if (!(got.second[i] == want.second[i])) {
      ADD_FAILURE() << text << " at point " << i << ": folded " << got.second[i] << ", unfolded " << want.second[i];
      break;
    }
  }
  if (byBlocks && want.first.empty()) ExpectSame(text, points, seed);
}

TEST(W_NumParserBlock, FoldedConstantsSameAsUnfolded) {
  std::vector<std::string> formulas = {
      "abs(1)+abs(2)", "-abs(-1)", "abs(-1)*x", "2^-abs(1)", "abs(1)^2 - x", "jabs(2) + j*abs(3)", "ln(0)+1",
      "Sqrt(-1)*x", "abs(1),abs(2)", "(1),abs(2)", "abs(1),(2)", "Max(1)+1", "Min(2) - abs(1)", "Sin(1)(2)",
      "abs (1) + x", "abs( 1 )*x", "Int(-0.5)", "1/Int(-0.5)", "x/Int(-0.5)", "1/(0*-1)", "1e308+1e308",
      "1e308-(-1e308) + x", "x + Exp(1000)", "abs(1e999)+1", "abs(1e-999)+1", "abs(Pi)*z", "abs(x)+abs(1)",
      "abs(j)+abs(2j)", "Filter(1)", "abs(1)abs(2)", "abs(1)+", "Sqrt(4)^0.5 + Ln(1)", "a = abs(1); a + abs(2)*z",
      "dBA(1)+dBA(20)", "x/abs(0)", "abs(abs(-2)) + Sqr(Sqr(-3)) - -(4) + j(j(5))", "Abs(Abs(1)+2) + Ln(2)-Ln(2)",
      "1 - 1 + x", "0 - 0", "-0 - 0 + 1/(0 - 0)", "Re(1) + Im(2) - Conj(3)",
  };
  // Values piled up by list commas and signs stacked as operators, on both sides of the bounds of the value and
  // operator stacks.
  for (int n = 996; n <= 1001; ++n) {
    std::string list;
    for (int i = 0; i < n; ++i) list += "1,";
    formulas.push_back(list + "1+1");
    formulas.push_back(list + "abs(1)+abs(1)");
    formulas.push_back(list + "x+Sqr(2)");
    formulas.push_back(std::string(static_cast<size_t>(2 * n), 'j') + "abs(1)+x");
    formulas.push_back(std::string(static_cast<size_t>(2 * n), 'j') + "-abs(1)");
  }
  uint32_t seed = 500;
  for (const std::string& f : formulas) ExpectSameFolded(f, f.size() < 100 ? 300 : 3, seed++);
  // The constant formulas of the reference table at one point, the first 400 with two numbers made variables at
  // 50 points.
  const auto rows = testsupport::ReadReferenceTable("tests/general/core/data/formula_cases.tsv", '\t');
  ASSERT_GE(rows.size(), 400u);
  for (size_t r = 0; r < rows.size(); ++r) ExpectSameFolded(rows[r][0], 1, static_cast<uint32_t>(r), false);
  for (size_t r = 0; r < 400; ++r) ExpectSameFolded(WithVariables(rows[r][0]), 50, static_cast<uint32_t>(r));
  // The fold is real: a function of a number in brackets is one term, and a sum of such numbers one push.
  TNumParser p;
  ASSERT_TRUE(Parsed(p, "abs(1)+abs(-1)+Sqr(3)*x"));
  const TFormulaTerms& f = *p.FFormulaTermsList[0];
  EXPECT_EQ(f.FTerms.size(), 8u);      // abs(1), +, abs, (-1), +, Sqr(3), *, x
  EXPECT_EQ(f.FArguments.size(), 1u);  // only -1, which is not a plain number
  EXPECT_EQ(p.Eval_Complex(), (Complex{2, 0}));
}

TEST(W_NumParserBlock, ReferencesEmptyInputAndColumnsLeftOut) {
  EXPECT_EQ(ExpectSame("b = x + 1; c = b*z", 2000, 10), 2000u);
  TNumParser p;
  ASSERT_TRUE(Parsed(p, "x*2"));
  Complex out{7, 7};
  const Complex* columns[2] = {nullptr, nullptr};
  p.Eval_ComplexBlock(columns, 2, 0, &out);
  EXPECT_EQ(out, (Complex{7, 7}));
  // A column that is nullptr keeps the variable's value; afterwards the variables hold the last point's.
  p.SetVariable("x", 4.0);
  std::vector<Complex> values(3);
  p.Eval_ComplexBlock(columns, 2, 3, values.data());
  EXPECT_EQ(values[2], (Complex{8, 0}));
  const std::vector<Complex> xs = {{1, 0}, {2, 0}, {3, 0}};
  columns[0] = xs.data();
  p.Eval_ComplexBlock(columns, 1, 3, values.data());
  EXPECT_EQ(values[1], (Complex{4, 0}));
  EXPECT_EQ(p.Eval_Complex(), (Complex{6, 0}));
}

// Bracket groups of one variable (no argument formula) against their argument formulas (unfolded): with and
// without a function, signs, j, lists, a formula or an external constant of the same kind of name, and on both
// sides of the bounds of the value and operator stacks; by points and by blocks.
TEST(W_NumParserBlock, VariableGroupsSameAsArgumentFormulas) {
  std::vector<std::string> formulas = {
      "abs(x)+abs(z)", "(x)*2 - (z)", "-(x) + j(z) - -(z)^2", "Sqr(x)^(z)", "Min((x), (z), 3) + Max( x , (z))",
      "abs(x),(z)", "(x),abs(z)", "abs(x)(z)", "(x)", "abs( z )*Ln(x)", "y = z*2; abs(y) + (y) - (x)",
      "1/(x) + Sqrt(z)", "Filter(x, 4, 1, 1)*(z)", "(jx) + (xz)", "abs(x", "abs(x)+", "(x)^(z)^(x)"};
  for (int n = 996; n <= 1001; ++n) {
    std::string list;
    for (int i = 0; i < n; ++i) list += "x,";
    formulas.push_back(list + "(x)+1");
    formulas.push_back(list + "abs(z)+(x)");
    formulas.push_back(std::string(static_cast<size_t>(2 * n), 'j') + "abs(x)+z");
    formulas.push_back(std::string(static_cast<size_t>(2 * n), 'j') + "-(z)");
  }
  uint32_t seed = 1300;
  for (const std::string& f : formulas) ExpectSameFolded(f, f.size() < 100 ? 300 : 3, seed++);
  // The groups hold their variable; an external constant or a formula of the name is no variable group.
  TNumParser p;
  ASSERT_TRUE(Parsed(p, "abs(x)+abs(z)*(x)"));
  EXPECT_TRUE(p.FFormulaTermsList[0]->FArguments.empty());
  TNumParser global;
  global.Interpret("x = 5", 1);
  global.Eval_Complex();
  TNumParser q;
  q.AssignGlobalNumParser(global);
  ASSERT_TRUE(Parsed(q, "abs(x)+(z)"));
  EXPECT_EQ(q.FFormulaTermsList[0]->FArguments.size(), 1u);
  q.SetVariable("z", 2.0);
  EXPECT_EQ(q.Eval_Complex(), (Complex{7, 0}));
}

// The columns of special values: infinities, NaN, negative zeros, subnormal and huge numbers among ordinary ones,
// real (imaginary part 0) or complex.
std::vector<Complex> SpecialPoints(size_t n, uint32_t seed, bool real) {
  const double inf = std::numeric_limits<double>::infinity();
  const double nan = std::numeric_limits<double>::quiet_NaN();
  const double special[] = {inf, -inf, nan, -0.0, 0.0, 5e-324, -2e-310, 1e308, -1e308, 1e-300, 3.0, -0.5};
  std::mt19937_64 rng(seed);
  std::uniform_real_distribution<double> u(-10.0, 10.0);
  std::uniform_int_distribution<int> rare(0, 99);
  std::uniform_int_distribution<size_t> pick(0, std::size(special) - 1);
  std::vector<Complex> out;
  for (size_t i = 0; i < n; ++i) {
    const double re = rare(rng) < 8 ? special[pick(rng)] : u(rng);
    const double im = real ? 0.0 : rare(rng) < 8 ? special[pick(rng)] : rare(rng) < 50 ? u(rng) : 0.0;
    out.push_back(Complex{re, im});
  }
  return out;
}

// Through Eval_ComplexBlock of real columns (the real parts of x and z), as ByBlock goes.
std::vector<Outcome> ByRealBlock(const std::string& text,
                                 const std::vector<Complex>& x,
                                 const std::vector<Complex>& z,
                                 const std::vector<Outcome>& reference) {
  std::vector<double> xr, zr;
  for (size_t i = 0; i < x.size(); ++i) {
    xr.push_back(x[i].x);
    zr.push_back(z[i].x);
  }
  return ByBlockOf(text, xr, zr, reference);
}

void ExpectSameOutcomes(const std::string& text, const char* how, const std::vector<Outcome>& got,
                        const std::vector<Outcome>& want) {
  EXPECT_EQ(got.size(), want.size()) << text << " " << how;
  for (size_t i = 0; i < got.size() && i < want.size(); ++i) {
    if (!(got[i] == want[i])) {
      ADD_FAILURE() << text << " " << how << " at point " << i << ": block " << got[i] << ", by point " << want[i];
      break;
    }
  }
}

// Products with a real factor (a number or a folded constant; a formula named in another is a column), sums and
// the formulas of every kind of step over columns with special values: by blocks of complex columns and of real
// columns the same bits or the same error at the same point as point by point.
TEST(W_NumParserBlock, RealFactorsAndRealColumnsSameAsPointByPoint) {
  const char* formulas[] = {
      "x*2",
      "x*-2 + z*0.5",
      "z*0 - x*1e-300",
      "x*1e308*z",
      "2*x*3*z - x*-0",
      "x*(2) + z*Sqr(3) - x*1e-320",
      "x*j + j2*z - z*(1+0*j)",
      "k = 4; x*k + z*0.25",
      "20*Log(Abs(z))+x*0.5",
      "x/z - z*x",
      "z^x",
      "Sqrt(z) + Ln(z) - Exp(x/10)",
      "a = x*2; b = a + z; a*b - Sqr(b)",
      "Min(x, z, 3) + Max(-x, 2) + if(x, 1, z)",
      "Abs(Filter(x, 4, 1, 1))*3",
      "x, z*2",
      "-x*-1 + j*z*1",
  };
  uint32_t seed = 900;
  for (const char* f : formulas) {
    for (const bool real : {true, false}) {
      const std::vector<Complex> x = SpecialPoints(3000, seed++, real);
      const std::vector<Complex> z = SpecialPoints(3000, seed++, real);
      const std::vector<Outcome> want = ByPoint(f, x, z);
      ASSERT_EQ(want.size(), x.size()) << f << " did not parse";
      ExpectSameOutcomes(f, "complex columns", ByBlock(f, x, z, want), want);
      if (real) ExpectSameOutcomes(f, "real columns", ByRealBlock(f, x, z, want), want);
    }
  }
}

// A real column that is nullptr keeps the variable's value, and afterwards the variables hold the last point's;
// the block waits until Escape is up before it evaluates.
int gEscapeWaits = 0;
void CountEscapeWait() { ++gEscapeWaits; }

TEST(W_NumParserBlock, RealColumnsLeftOutAndEscapeWait) {
  TNumParser p;
  ASSERT_TRUE(Parsed(p, "x*2 + z"));
  p.SetVariable("z", Complex{0.5, 1.0});
  const std::vector<double> xs = {1.0, 2.0, 3.0};
  const double* columns[2] = {xs.data(), nullptr};
  std::vector<Complex> values(3);
  platform::Install_EscapeHooks(nullptr, &CountEscapeWait);
  p.Eval_ComplexBlock(columns, 2, 3, values.data());
  platform::Install_EscapeHooks(nullptr, nullptr);
  EXPECT_GE(gEscapeWaits, 1);
  EXPECT_EQ(values[1], (Complex{4.5, 1.0}));
  EXPECT_EQ(p.Eval_Complex(), (Complex{6.5, 1.0}));
}

}  // namespace w_numparser_block_test
