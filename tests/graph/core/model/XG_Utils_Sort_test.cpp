/*
 * Checks that sorting abscissae carries the curve values along, for several real or complex curves
 * on one shared abscissa and for a single value record. SharedFixture tags every value with its
 * original index, Sort runs the real and the complex sort on separate copies of the abscissae, and
 * ExpectConsistent recovers the permutation from the tags. It compares with the unsorted input, so
 * its count must be the one given to Sort.
 */
#include "XG_Utils_Sort.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <limits>
#include <random>
#include <vector>

namespace {

// The block is sized before the copy because R() must already have room for every value.
TCurvePointsRec RealPoints(const std::vector<double>& values) {
  TCurvePointsRec p;
  Realloc_CurvePointsRec(p, static_cast<int32_t>(values.size()));
  std::copy(values.begin(), values.end(), p.R());
  return p;
}

std::vector<double> Values(const TCurvePointsRec& p) { return {p.R(), p.R() + p.N}; }

// Curve 1 holds 10 i, curve 2 holds -i and the complex curve (abscissa, i) at the original index i, so after a sort
// every array must show the same permutation of the original abscissae.
struct SharedFixture {
  explicit SharedFixture(const std::vector<double>& absc) : original(absc), shared(RealPoints(absc)) {
    for (std::size_t i = 0; i < absc.size(); ++i) {
      c1.push_back(10.0 * i);
      c2.push_back(-static_cast<double>(i));
      z.push_back({absc[i], static_cast<double>(i)});
    }
  }
  void Sort(int32_t n) {
    // The nullptr between the two curves must be skipped: c2 is still expected to follow the
    // abscissae.
    Sort_SharedAbscRealCurves(shared, n, {c1.data(), nullptr, c2.data()});
    // The first sort has already ordered shared, so the complex sort gets a fresh copy of the
    // original abscissae; otherwise z would have nothing to follow.
    TCurvePointsRec sharedZ = RealPoints(original);
    Sort_SharedAbscComplexCurves(sharedZ, n, {z.data()});
  }
  // Entries 0..n-1 ordered (NaN last) and every array moved by one permutation; entries from n on untouched.
  void ExpectConsistent(std::size_t n) const {
    for (std::size_t i = 0; i < original.size(); ++i) {
      // The tag gives the original index back: a c1 value of 30 at position i means the entry came
      // from index 3.
      const auto from = static_cast<std::size_t>(c1[i] / 10);
      EXPECT_EQ(c2[i], -static_cast<double>(from)) << i;
      // Only membership in the sorted part is compared, not the index itself, so the real and the
      // complex sort may order ties differently.
      EXPECT_EQ(static_cast<std::size_t>(z[i].y) < n, from < n) << i;
      const double x = shared.R()[i];
      if (std::isnan(original[from])) {
        EXPECT_TRUE(std::isnan(x)) << i;
      } else {
        EXPECT_EQ(x, original[from]) << i;
      }
      if (i >= n) {
        EXPECT_EQ(from, i);
      }
      if (i > 0 && i < n && !std::isnan(x)) {
        // A NaN in front of a number fails here too, because any comparison with NaN is false.
        EXPECT_LE(shared.R()[i - 1], x) << i;
      }
      if (std::isnan(original[static_cast<std::size_t>(z[i].y)])) {
        EXPECT_TRUE(std::isnan(z[i].x));
      } else {
        EXPECT_EQ(z[i].x, original[static_cast<std::size_t>(z[i].y)]);
      }
    }
  }
  std::vector<double> original;
  TCurvePointsRec shared;
  std::vector<double> c1, c2;
  std::vector<TCurveComplex> z;
};

TEST(SharedAbscissaSort, EveryCurveFollowsItsAbscissa) {
  SharedFixture f({3, 1, 2, 1, 0});  // a tie at 1
  f.Sort(5);
  EXPECT_EQ(Values(f.shared), (std::vector<double>{0, 1, 1, 2, 3}));
  f.ExpectConsistent(5);
}

TEST(SharedAbscissaSort, OnlyTheFirstNAreSorted) {
  SharedFixture f({5, 4, 3, 2, 1, 0});
  f.Sort(4);
  EXPECT_EQ(Values(f.shared), (std::vector<double>{2, 3, 4, 5, 1, 0}));
  f.ExpectConsistent(4);
}

TEST(SharedAbscissaSort, CountBeyondTheSharedBlockChangesNothing) {
  SharedFixture f({3, 1, 2});
  const SharedFixture before = f;
  f.Sort(4);  // n = N + 1
  EXPECT_EQ(Values(f.shared), before.original);
  EXPECT_EQ(f.c1, before.c1);
  EXPECT_EQ(f.c2, before.c2);
  // A single entry has nothing to be ordered against, so the curves must stay as they were.
  f.Sort(1);
  EXPECT_EQ(f.c1, before.c1);
}

TEST(SharedAbscissaSort, NaNAbscissaeGoLastWithoutBreakingTheOrder) {
  const double nan = std::numeric_limits<double>::quiet_NaN();
  SharedFixture f({nan, 2, nan, -1, 7, 0, nan});
  f.Sort(7);
  // Only the four numbers are compared as vectors; NaN never equals itself, so the tail needs
  // isnan.
  EXPECT_EQ((std::vector<double>(f.shared.R(), f.shared.R() + 4)), (std::vector<double>{-1, 0, 2, 7}));
  for (int i = 4; i < 7; ++i) EXPECT_TRUE(std::isnan(f.shared.R()[i]));
  f.ExpectConsistent(7);
}

TEST(SharedAbscissaSort, LargeRandomInputWithManyTies) {
  // The fixed seed repeats the same input on every run: 20000 entries over 1000 possible values,
  // about 20 per value.
  std::mt19937 rng(20240611);
  std::uniform_int_distribution<int> dist(0, 999);  // ties on purpose
  std::vector<double> absc(20000);
  for (double& x : absc) x = dist(rng) * 0.5;
  SharedFixture f(absc);
  f.Sort(static_cast<int32_t>(absc.size()));
  std::vector<double> expected = absc;
  std::sort(expected.begin(), expected.end());
  EXPECT_EQ(Values(f.shared), expected);
  f.ExpectConsistent(absc.size());
}

TEST(SharedAbscissaSort, SortedInputIsLeftAlone) {
  SharedFixture f({-2, -2, 0, 5, 9});
  const SharedFixture before = f;
  f.Sort(5);
  // The tie at -2 matters here: swapping the two equal entries would leave the abscissae alike but
  // change c1.
  EXPECT_EQ(f.c1, before.c1);
  EXPECT_EQ(Values(f.shared), before.original);
}

TEST(SharedAbscissaSort, DescendingInputIsReversed) {
  SharedFixture f({9, 5, 5, 0, -2});
  f.Sort(5);
  EXPECT_EQ(Values(f.shared), (std::vector<double>{-2, 0, 5, 5, 9}));
  f.ExpectConsistent(5);
  // 40 is 10 * 4, the tag of original index 4, where -2 stood.
  EXPECT_EQ(f.c1[0], 40);  // the last one came first
}

TEST(CurvePointsSort, RealAndComplexValuesFollowTheAbscissa) {
  std::vector<double> absc{3, 1, 2};
  TCurvePointsRec real = RealPoints({30, 10, 20});
  Sort_CurvePointsByAbsc(3, absc, real);
  EXPECT_EQ(absc, (std::vector<double>{1, 2, 3}));
  EXPECT_EQ(Values(real), (std::vector<double>{10, 20, 30}));

  std::vector<double> absc2{2, 0, 1};
  TCurvePointsRec cplx;
  // IsVector is set before the allocation, and the values are then written through C() instead of
  // R().
  cplx.IsVector = true;
  Realloc_CurvePointsRec(cplx, 3);
  cplx.C()[0] = {2, -2};
  cplx.C()[1] = {0, 0};
  cplx.C()[2] = {1, -1};
  Sort_CurvePointsByAbsc(3, absc2, cplx);
  EXPECT_EQ(cplx.C()[0], (TCurveComplex{0, 0}));
  EXPECT_EQ(cplx.C()[2], (TCurveComplex{2, -2}));

  std::vector<double> absc3{3, 1, 2};
  TCurvePointsRec shortValues = RealPoints({30, 10});
  Sort_CurvePointsByAbsc(3, absc3, shortValues);  // fewer values than abscissae: nothing
  EXPECT_EQ(absc3, (std::vector<double>{3, 1, 2}));
  Sort_CurvePointsByAbsc(4, absc3, real);  // more than the abscissa array holds: nothing
  EXPECT_EQ(absc3, (std::vector<double>{3, 1, 2}));
}

}  // namespace
