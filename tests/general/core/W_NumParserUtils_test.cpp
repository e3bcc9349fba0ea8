#include "W_NumParserUtils.h"

#include <gtest/gtest.h>

#include <cmath>
#include <tuple>

namespace {

TEST(W_NumParserUtils, TokenClassification) {
  struct Case {
    const char* text;
    int32_t kind;
    double value;
  };
  const Case cases[] = {{"12.5", ter_Number, 12.5}, {"1e-3", ter_Number, 1e-3}, {".5", ter_Number, 0.5},
                        {"pi", ter_Number, std::acos(-1.0)}, {"SIN", ter_Sin, 0}, {"dB", ter_LPToRI, 0},
                        {"Max", ter_Max, 0}, {"x1", ter_Const, 0}, {"inf", ter_Const, 0}, {"nan", ter_Const, 0},
                        {"1e-400", ter_Number, 0}};
  for (const auto& c : cases) {
    double v = -1;
    EXPECT_EQ(Classify_Token(c.text, v), c.kind) << c.text;
    if (c.kind == ter_Number) {
      EXPECT_EQ(v, c.value) << c.text;
    }
  }
  double v = 0;
  EXPECT_THROW(Classify_Token("1e400", v), ENumParser);
  EXPECT_TRUE(Is_MultiArgFunction(ter_Filter));
  EXPECT_FALSE(Is_MultiArgFunction(ter_PistonDir));
  EXPECT_EQ(Arg_Integer(ter_Filter, Complex{2.5, 0}), 2);
  EXPECT_THROW(Arg_Integer(ter_Filter, Complex{3e9, 0}), ENumParser);
  EXPECT_THROW(Arg_Real(ter_Filter, Complex{1, 1e-90}), ENumParser);
}

TEST(W_NumParserUtils, CoefficientFilterAndCache) {
  TTransferFunEx f;
  f.Setup_Coeff(2, 4, {1, 1, 2, 1});
  EXPECT_EQ(f.FTran.NumCoeffs(), (TZahlVector{1}));
  EXPECT_EQ(f.FTran.DenomCoeffs(), (TZahlVector{1, 2, 1}));
  TTransferFunExList list;
  Complex a, b;
  list.Calculate(0.5, 3, 2, 1, 0, 0, a);
  list.Calculate(0.5, 3, 2, 1, 0, 0, b);
  EXPECT_EQ(list.Count(), 1u);
  EXPECT_EQ(a, b);
  // The cache looks up a filter's pole-zero form once; its responses are those of a filter made afresh, bit for
  // bit, in a list and in a copy of it (a Butterworth highpass, and a bandpass of order 40 whose gain lies far outside
  // a double), with other filters taken between.
  TTransferFunExList copy;
  copy.Assign(list);
  for (const auto& [order, type, transform, p2] : {std::tuple{3, 1, 1, 0.0}, std::tuple{40, 1, 2, 0.3}}) {
    TTransferFunEx fresh;
    fresh.Setup_Standard(order, 0, p2, type, transform);
    ASSERT_NE(fresh.FTran.Get_PoleZero(), nullptr);
    for (double x = 0.05; x < 20; x *= 1.37) {
      Complex want, got, other;
      fresh.FTran.GetResponse(want, x);
      list.Calculate(x, order, type, transform, 0, p2, got);
      EXPECT_EQ(got, want) << order << " at " << x;
      copy.Calculate(x, 2, 1, 0, 0, 0, other);
      copy.Calculate(x, order, type, transform, 0, p2, got);
      EXPECT_EQ(got, want) << order << " at " << x << " (copy)";
    }
  }
  EXPECT_THROW(list.Calculate(0.0, 3, 2, 1, 0, 0, a), ENumParser);  // a highpass at f = 0
  EXPECT_THROW(list.Calculate(1.0, 2, 6, 0, 0, 0, a), ENumParser);
  EXPECT_THROW(list.Calculate(1.0, 2, 1, 4, 0, 0, a), ENumParser);
  EXPECT_THROW(list.Calculate(1.0, 2, 1, 2, 0, 0, a), ENumParser);
}

}  // namespace
