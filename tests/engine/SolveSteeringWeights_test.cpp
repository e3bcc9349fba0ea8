/*
 * Checks SolveSteeringWeights on small systems with a known answer and against two versions of its
 * pass loop written out here. Both versions form a damped normal matrix per frequency, then repeat
 * solve, level matching and target reshaping on a copy of the targets. ReferenceSolve uses plain
 * loops and is compared within a tolerance, while EigenSolve keeps one fixed order of operations
 * and is compared for equality on each instruction-set path the processor offers. One more test
 * calls the product kernels directly, and the last two cover input that has to be refused.
 */
#include "SolveSteeringWeights.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cfloat>
#include <cmath>
#include <complex>
#include <cstdlib>
#include <random>
#include <stdexcept>
#include <string>
#include <vector>

#include "EngineExceptions.h"
#include "ScopedSimdPath.h"
#include "SimdKernels.h"
#include "SimdPath.h"

namespace KolvarLib {
namespace {

using Cd = std::complex<double>;

// An independent reference of the pass loop: the normal matrix by a plain triple loop, a full-pivoting LU, and
// the reshaping written out per case.  capTargets false leaves the 10000x cap out, to show where it acts.
Eigen::MatrixXcd ReferenceSolve(const std::vector<Eigen::MatrixXcd>& transfer,
                                const Eigen::MatrixXd& B,
                                Eigen::MatrixXd T,
                                int it,
                                const Eigen::VectorXd& W,
                                bool capTargets = true) {
  // The sizes come from B (channels) and T (directions), so each transfer matrix must have
  // T.rows() rows and B.rows() columns. At least one pass is needed, because q gets its size only
  // inside the pass loop.
  const Eigen::Index nChan = B.rows();
  const Eigen::Index nDir = T.rows();
  // T arrives by value and is reshaped after each pass. The level error, the achieved-to-wanted
  // ratio and the cap all refer to the wanted values, which therefore need their own copy.
  const Eigen::MatrixXd T0 = T;
  Eigen::MatrixXcd Q(nChan, static_cast<Eigen::Index>(transfer.size()));
  for (std::size_t kk = 0; kk < transfer.size(); ++kk) {
    const auto k = static_cast<Eigen::Index>(kk);
    const Eigen::MatrixXcd& A = transfer[kk];
    Eigen::MatrixXcd M(nChan, nChan);
    for (Eigen::Index r = 0; r < nChan; ++r) {
      for (Eigen::Index c = 0; c < nChan; ++c) {
        Cd sum = 0.0;
        for (Eigen::Index i = 0; i < nDir; ++i) sum += std::conj(A(i, r)) * A(i, c);
        // B scales the entries of A^H A one by one. With ones off the diagonal only the diagonal
        // grows: A = 2 and beta = 2 give 4 * 2 = 8.
        M(r, c) = sum * B(r, c);
      }
    }
    Eigen::VectorXcd q;
    double g = 1.0;
    for (int pass = 0; pass < it; ++pass) {
      Eigen::VectorXcd rhs = Eigen::VectorXcd::Zero(nChan);
      for (Eigen::Index c = 0; c < nChan; ++c) {
        for (Eigen::Index i = 0; i < nDir; ++i) rhs(c) += std::conj(A(i, c)) * T(i, k);
      }
      // M stays the same in every pass and only the right-hand side follows the reshaped targets.
      // Factoring it again each time costs speed but does not change the answer.
      q = M.fullPivLu().solve(rhs);
      Eigen::VectorXd a(nDir);
      for (Eigen::Index i = 0; i < nDir; ++i) {
        Cd sum = 0.0;
        for (Eigen::Index c = 0; c < nChan; ++c) sum += A(i, c) * q(c);
        a(i) = std::abs(sum);
      }
      double errorSum = 0.0;
      double weightSum = 0.0;
      for (Eigen::Index i = 0; i < nDir; ++i) {
        // A direction without weight has to be skipped before the logarithm: a wanted value of 0
        // gives log10(0) = -infinity, and -infinity times a weight of 0 is NaN, which would spoil
        // the whole sum.
        if (W(i) == 0.0) continue;
        errorSum += 20.0 * std::log10(T0(i, k) / a(i)) * W(i);
        weightSum += W(i);
      }
      // The weighted mean of the decibel errors is turned back into one amplitude factor. With a
      // single direction wanted at 1 and achieved at 0.5 the error is about 6.02 dB and g is 2. If
      // no direction had weight, this would be 0 / 0.
      g = std::pow(10.0, errorSum / weightSum / 20.0);
      for (Eigen::Index i = 0; i < nDir; ++i) {
        const double d = T0(i, k);
        // The cap is a multiple of the wanted value and not of the current target, so several
        // passes together cannot raise a target beyond 10000 d. An infinite cap leaves the
        // quotient below unchanged by std::min.
        const double cap = capTargets ? 10000.0 * d : INFINITY;
        if (d <= 0.0) {
          // Handled apart because the ratio below divides by d. For d = 0 the target starts at 0
          // and min(0, 0) keeps it there.
          T(i, k) = std::min(T(i, k), 10000.0 * d);
        } else if (a(i) * g / d > 0.0) {
          // The running target is divided by achieved over wanted level. Where a * g is 0.5 for d
          // = 1, the target doubles for the next pass; where it is 2, the target is halved.
          T(i, k) = std::min(T(i, k) / (a(i) * g / d), cap);
        } else {
          T(i, k) = cap;
        }
      }
    }
    // g and q stem from the same, last pass. The reshaping done after that solve no longer
    // influences the result.
    Q.col(k) = g * q;
  }
  return Q;
}

// Builds the matrix that damps the diagonal only: beta on the diagonal, ones elsewhere. A beta of
// 1.1 raises that channel's diagonal entry of A^H A by 10 percent, and all ones leave the normal
// matrix as it is.
Eigen::MatrixXd Pattern(const Eigen::VectorXd& beta) {
  Eigen::MatrixXd b = Eigen::MatrixXd::Ones(beta.size(), beta.size());
  b.diagonal() = beta;
  return b;
}

// Measures the largest entry of the difference against the largest entry of y, not entry by entry,
// so small entries are judged on the scale of the biggest. The reference goes second and must not
// be all zero.
double MaxRelativeDifference(const Eigen::MatrixXcd& x, const Eigen::MatrixXcd& y) {
  return (x - y).cwiseAbs().maxCoeff() / y.cwiseAbs().maxCoeff();
}

// One direction, one channel with A = 2 and target 1: q = 1 / (2 beta), a = 1 / beta, and the level matching
// g = beta undoes the damping, so Q = 0.5 for beta 1 and 2 after any number of passes.
TEST(SolveSteeringWeights, SingleChannelLevelMatchingUndoesTheDamping) {
  struct Case {
    double beta;
    int it;
  };
  // For beta 2: M = 4 * 2 = 8, the right-hand side is 2, q = 0.25, a = 0.5 and g = 2, so Q = 0.5.
  // The ratio a * g / d is then 1, the target stays at 1, and further passes repeat the same
  // numbers.
  const Case cases[] = {{1.0, 1}, {1.0, 4}, {2.0, 1}, {2.0, 3}, {2.0, 10}};
  for (const Case& c : cases) {
    SCOPED_TRACE(testing::Message() << "beta " << c.beta << ", it " << c.it);
    const std::vector<Eigen::MatrixXcd> a{Eigen::MatrixXcd::Constant(1, 1, 2.0)};
    const Eigen::MatrixXcd q = SolveSteeringWeights(a, Eigen::MatrixXd::Constant(1, 1, c.beta),
                                                    Eigen::MatrixXd::Ones(1, 1), c.it, Eigen::VectorXd::Ones(1));
    ASSERT_EQ(q.rows(), 1);
    ASSERT_EQ(q.cols(), 1);
    // The gain goes through log10 and pow, so the result may be off by a few rounding steps, which
    // exact equality would not allow.
    EXPECT_NEAR(q(0, 0).real(), 0.5, 4 * DBL_EPSILON);
    EXPECT_NEAR(q(0, 0).imag(), 0.0, 4 * DBL_EPSILON);
  }
}

// Two coupled channels, one wanted and one silent direction of weight 0: the silent target stays 0 in every
// pass, so the square system is solved exactly and the silent direction receives nothing.
TEST(SolveSteeringWeights, SilentDirectionStaysSilent) {
  Eigen::MatrixXcd a(2, 2);
  a << 1.0, 0.5, Cd(0.5, 0.25), 1.0;
  Eigen::MatrixXd t(2, 1);
  t << 1.0, 0.0;
  const Eigen::VectorXd w = (Eigen::VectorXd(2) << 1.0, 0.0).finished();
  // With B all ones the normal matrix is undamped, and the 2 x 2 matrix is invertible, so the
  // first solve already meets both targets. The weighted direction is reached at 1, the gain is 1,
  // and the other passes change nothing beyond rounding.
  const Eigen::MatrixXcd q = SolveSteeringWeights({a}, Pattern(Eigen::VectorXd::Ones(2)), t, 6, w);
  const Eigen::VectorXcd radiated = a * q.col(0);
  EXPECT_NEAR(std::abs(radiated(0)), 1.0, 1e-14);
  EXPECT_NEAR(std::abs(radiated(1)), 0.0, 1e-14);
}

// A direction that the channels reach only at 1e-5 of its wanted level gets its target raised, but to at most
// 10000 times its wanted value; the uncapped loop gives a visibly different result.
TEST(SolveSteeringWeights, RaisedTargetsAreCappedAtEightyDecibels) {
  Eigen::MatrixXcd a(3, 2);
  // The values fill the matrix row by row, so the last two form the third direction. Its opposite
  // signs make the two channels partly cancel there, which leaves even less than 1e-5 of the drive
  // level.
  a << 1.0, 0.2, 0.3, Cd(1.0, 0.1), 1e-5, -1e-5;
  Eigen::MatrixXd t(3, 1);
  t << 1.0, 1.0, 1.0;
  // The third direction has no weight, so its huge error stays out of the gain. Its target is
  // still reshaped, since weights act on the level matching alone.
  const Eigen::VectorXd w = (Eigen::VectorXd(3) << 1.0, 1.0, 0.0).finished();
  const Eigen::MatrixXd b = Pattern((Eigen::VectorXd(2) << 1.1, 1.3).finished());
  const std::vector<Eigen::MatrixXcd> transfer{a};
  const Eigen::MatrixXcd q = SolveSteeringWeights(transfer, b, t, 3, w);
  // At the cap the third direction adds 1e-5 * 10000 = 0.1 to the first channel's right-hand side,
  // next to 1.0 + 0.3 = 1.3 from the other two. Without the cap its share keeps growing, which is
  // what separates the two references.
  const Eigen::MatrixXcd capped = ReferenceSolve(transfer, b, t, 3, w, true);
  const Eigen::MatrixXcd uncapped = ReferenceSolve(transfer, b, t, 3, w, false);
  EXPECT_LT(MaxRelativeDifference(q, capped), 1e-9);
  // Shows that the cap really acts for these numbers. Without this check, the comparison above
  // could also pass on data that never reaches the cap.
  EXPECT_GT(MaxRelativeDifference(q, uncapped), 1e-3);
}

// Random small systems agree with the reference loop; each frequency depends only on its own data.
TEST(SolveSteeringWeights, AgreesWithReferenceOnRandomSystems) {
  // A fixed seed repeats the same systems in each run, so a failing trial number can be
  // reproduced.
  std::mt19937 rng(20261216);
  std::normal_distribution<double> normal;
  std::uniform_real_distribution<double> uniform(0.0, 1.0);
  for (int trial = 0; trial < 6; ++trial) {
    SCOPED_TRACE(testing::Message() << "trial " << trial);
    const int nDir = 9;
    // The channel count runs through 2, 3, 4, 2, 3, 4. Nine directions keep every transfer matrix
    // taller than wide, as the normal matrix needs to be invertible.
    const int nChan = 2 + trial % 3;
    const int nFreq = 3;
    std::vector<Eigen::MatrixXcd> transfer;
    for (int k = 0; k < nFreq; ++k) {
      Eigen::MatrixXcd a(nDir, nChan);
      for (int i = 0; i < nDir; ++i) {
        for (int c = 0; c < nChan; ++c) a(i, c) = Cd(normal(rng), normal(rng));
      }
      transfer.push_back(a);
    }
    Eigen::MatrixXd t(nDir, nFreq);
    Eigen::VectorXd w(nDir);
    for (int i = 0; i < nDir; ++i) {
      // Directions 3 and 7 are silent and 0 and 5 are wanted but carry no weight, which leaves 1,
      // 2, 4, 6 and 8 for the level matching. A silent direction must not have weight, since its
      // error would be log10(0).
      const bool silent = i % 4 == 3;
      for (int k = 0; k < nFreq; ++k) t(i, k) = silent ? 0.0 : 0.5 + uniform(rng);
      w(i) = silent || i % 5 == 0 ? 0.0 : 0.1 + uniform(rng);
    }
    Eigen::VectorXd beta(nChan);
    for (int c = 0; c < nChan; ++c) beta(c) = 1.0 + uniform(rng);
    const Eigen::MatrixXd b = Pattern(beta);
    const int it = 1 + trial;

    const Eigen::MatrixXcd q = SolveSteeringWeights(transfer, b, t, it, w);
    EXPECT_LT(MaxRelativeDifference(q, ReferenceSolve(transfer, b, t, it, w)), 1e-9);
    for (int k = 0; k < nFreq; ++k) {
      // Solves frequency k alone with its own column of targets. A gain, target or matrix carried
      // over from a neighbouring frequency would show up as a difference here.
      const Eigen::MatrixXcd alone = SolveSteeringWeights({transfer[static_cast<std::size_t>(k)]}, b, t.col(k), it, w);
      EXPECT_LT((alone.col(0) - q.col(k)).cwiseAbs().maxCoeff(), 1e-12 * q.col(k).cwiseAbs().maxCoeff());
    }
  }
}

// The pass loop written with Eigen's own operations (rank update of the lower half, LU, matrix products, cwiseAbs),
// the form whose bits the designs users have stored come from.
Eigen::MatrixXcd EigenSolve(const std::vector<Eigen::MatrixXcd>& transfer,
                            const Eigen::MatrixXd& B,
                            Eigen::MatrixXd T,
                            int it,
                            const Eigen::VectorXd& W) {
  const Eigen::Index nChan = B.rows();
  const Eigen::Index nDir = T.rows();
  const Eigen::MatrixXd T0 = T;
  std::vector<Eigen::Index> nz;
  for (Eigen::Index i = 0; i < nDir; ++i) {
    if (W(i) != 0.0) nz.push_back(i);
  }
  const auto nW = static_cast<Eigen::Index>(nz.size());
  Eigen::VectorXd w(nW);
  for (Eigen::Index j = 0; j < nW; ++j) w(j) = W(nz[static_cast<std::size_t>(j)]);
  // Dividing the error sum by the count and then by this mean equals dividing by the sum of the
  // weights on paper, but it rounds differently. The order of the divisions has to stay for the
  // comparison of bits.
  const double meanWeight = w.sum() / static_cast<double>(nW);
  Eigen::MatrixXcd Q(nChan, static_cast<Eigen::Index>(transfer.size()));
  for (Eigen::Index k = 0; k < Q.cols(); ++k) {
    const Eigen::MatrixXcd& A = transfer[static_cast<std::size_t>(k)];
    Eigen::MatrixXcd M = Eigen::MatrixXcd::Zero(nChan, nChan);
    M.selfadjointView<Eigen::Lower>().rankUpdate(A.adjoint());
    // The rank update fills the lower half only. The upper half is its conjugate mirror and has to
    // be in place before the entrywise product and the LU, which use the full matrix.
    M.triangularView<Eigen::StrictlyUpper>() = M.adjoint();
    M = M.cwiseProduct(B.cast<Cd>());
    // Factored once per frequency, since the passes change T but not M.
    const Eigen::PartialPivLU<Eigen::MatrixXcd> lu(M);
    double gain = 1.0;
    Eigen::VectorXcd q;
    // At least one pass runs, so q has its size and the gain its value even when it is 0 or
    // negative.
    for (int pass = 0; pass < std::max(it, 1); ++pass) {
      const Eigen::VectorXcd t = T.col(k).cast<Cd>();
      q = lu.solve(A.adjoint() * t);
      const Eigen::VectorXd achieved = (A * q).cwiseAbs();
      double errorSum = 0.0;
      for (Eigen::Index j = 0; j < nW; ++j) {
        const Eigen::Index i = nz[static_cast<std::size_t>(j)];
        const double ratio = T0(i, k) / achieved(i);
        // 10 log10(r * r) equals 20 log10(r) mathematically but can differ in the last bit, so
        // this form must not be simplified.
        errorSum += 10.0 * std::log10(ratio * ratio) * w(j);
      }
      gain = std::pow(10.0, ((errorSum / static_cast<double>(nW)) / meanWeight) / 20.0);
      for (Eigen::Index i = 0; i < nDir; ++i) {
        const double wanted = T0(i, k);
        if (wanted <= 0.0) {
          T(i, k) = std::min(T(i, k), 10000.0 * wanted);
          continue;
        }
        const double r = achieved(i) * gain / wanted;
        // A direction that is not reached at all gives r = 0 and takes the cap directly, which
        // avoids a division by zero.
        T(i, k) = r > 0.0 ? std::min(T(i, k) / r, 10000.0 * wanted) : 10000.0 * wanted;
      }
    }
    Q.col(k) = gain * q;
  }
  return Q;
}

// The solve gives Eigen's form bit for bit on every instruction-set path this processor runs: channel counts
// that fill Eigen's four-column panels and counts that do not, depths of several blocks, and 130 channels.
TEST(SolveSteeringWeights, EqualsEigensFormBitForBitOnEveryPath) {
  std::mt19937 rng(11);
  std::normal_distribution<double> normal;
  std::uniform_real_distribution<double> uniform(0.0, 1.0);
  struct Size {
    int directions;
    int channels;
  };
  // 48, 16 and 4 channels are multiples of four, while 13, 3, 1 and 130 leave 1, 3, 1 and 2
  // columns over. Each size has more directions than channels, so the normal matrix can be
  // inverted.
  for (const Size size :
       {Size{721, 48}, Size{653, 16}, Size{37, 13}, Size{9, 3}, Size{1500, 4}, Size{9, 1}, Size{400, 130}}) {
    SCOPED_TRACE(testing::Message() << size.directions << " x " << size.channels);
    std::vector<Eigen::MatrixXcd> transfer(2, Eigen::MatrixXcd(size.directions, size.channels));
    for (Eigen::MatrixXcd& a : transfer) {
      for (Eigen::Index i = 0; i < a.size(); ++i) a.data()[i] = Cd(normal(rng), normal(rng));
    }
    Eigen::MatrixXd t(size.directions, 2);
    Eigen::VectorXd w(size.directions);
    for (int i = 0; i < size.directions; ++i) {
      t(i, 0) = i % 7 == 3 ? 0.0 : 0.5 + uniform(rng);
      t(i, 1) = 0.5 + uniform(rng);
      w(i) = i % 5 == 0 ? 0.0 : 0.1 + uniform(rng);
      // The middle half of the second frequency's directions silent and without weight, as a venue leaves the
      // directions it does not reach: the passes read no magnitude there.
      if (4 * i >= size.directions && 4 * i < 3 * size.directions) {
        t(i, 1) = 0.0;
        w(i) = 0.0;
      }
    }
    Eigen::VectorXd beta(size.channels);
    for (int c = 0; c < size.channels; ++c) beta(c) = 1.0 + uniform(rng);
    const Eigen::MatrixXd b = Pattern(beta);
    const Eigen::MatrixXcd expected = EigenSolve(transfer, b, t, 10, w);
    for (const SimdPath path : {SimdPath::Sse2, SimdPath::Avx2, SimdPath::Avx512}) {
      // Relies on the paths being ordered from narrow to wide, in the enum and in the list above.
      // A path beyond the widest would need instructions this processor lacks.
      if (path > WidestSimdPath()) break;
      SCOPED_TRACE(SimdPathName(path));
      // The solve takes no path argument, so the path is chosen through this object. It is
      // destroyed at the end of each round, before the next one is created.
      const enginetest::ScopedSimdPath forced(path);
      const Eigen::MatrixXcd q = SolveSteeringWeights(transfer, b, t, 10, w);
      for (Eigen::Index i = 0; i < q.size(); ++i) {
        // Compares with ==, so 0.0 and -0.0 count as equal while a NaN on either side fails.
        ASSERT_EQ(q.data()[i].real(), expected.data()[i].real()) << i;
        ASSERT_EQ(q.data()[i].imag(), expected.data()[i].imag()) << i;
      }
    }
  }
}

// The vector kernels' products A^H t (real t) and A q equal Eigen's bit for bit on every instruction-set path this
// processor runs, also for sizes that leave lanes unused and for 130 channels, which Eigen sums in blocks.
TEST(SolveSteeringWeights, VectorProductsEqualEigensBitForBitOnEveryPath) {
  std::mt19937 rng(7);
  std::uniform_real_distribution<double> value(-3.0, 3.0);
  struct Size {
    Eigen::Index directions;
    Eigen::Index channels;
  };
  for (const Size size : {Size{721, 48}, Size{37, 13}, Size{5, 1}, Size{300, 130}, Size{3000, 130}}) {
    SCOPED_TRACE(testing::Message() << size.directions << " x " << size.channels);
    Eigen::MatrixXcd A(size.directions, size.channels);
    for (Eigen::Index i = 0; i < A.size(); ++i) A.data()[i] = Cd(value(rng), value(rng));
    Eigen::VectorXd t(size.directions);
    for (Eigen::Index i = 0; i < t.size(); ++i) t(i) = std::fabs(value(rng));
    Eigen::VectorXcd q(size.channels);
    for (Eigen::Index i = 0; i < q.size(); ++i) q(i) = Cd(value(rng), value(rng));
    const Eigen::VectorXcd adjointEigen = A.adjoint() * t.cast<Cd>();
    const Eigen::VectorXcd productEigen = A * q;

    // Rounds a length up to a whole number of vector lanes. With 8 lanes, 13 becomes (13 + 7) / 8
    // * 8 = 16.
    const auto padded = [](Eigen::Index n) {
      return static_cast<std::size_t>((n + simd::kLanes - 1) / simd::kLanes * simd::kLanes);
    };
    const std::size_t dirStride = padded(size.directions);
    const std::size_t chanStride = padded(size.channels);
    // A is stored twice with real and imaginary parts apart: byDir keeps the directions of one
    // channel together, byChan the channels of one direction. The entries between the real length
    // and the stride stay 0.
    std::vector<double> byDirRe(dirStride * size.channels, 0.0), byDirIm(byDirRe.size(), 0.0);
    std::vector<double> byChanRe(chanStride * size.directions, 0.0), byChanIm(byChanRe.size(), 0.0);
    for (Eigen::Index c = 0; c < size.channels; ++c) {
      for (Eigen::Index r = 0; r < size.directions; ++r) {
        byDirRe[c * dirStride + r] = A(r, c).real();
        byDirIm[c * dirStride + r] = A(r, c).imag();
        byChanRe[r * chanStride + c] = A(r, c).real();
        byChanIm[r * chanStride + c] = A(r, c).imag();
      }
    }
    // The targets are real, but the kernel takes both parts of its vector, so the imaginary part
    // is passed as zeros.
    std::vector<double> tRe(t.data(), t.data() + t.size()), tIm(t.size(), 0.0);
    std::vector<double> qRe, qIm;
    for (Eigen::Index c = 0; c < q.size(); ++c) {
      qRe.push_back(q(c).real());
      qIm.push_back(q(c).imag());
    }
    for (const SimdPath path : {SimdPath::Sse2, SimdPath::Avx2, SimdPath::Avx512}) {
      if (path > WidestSimdPath()) break;
      SCOPED_TRACE(SimdPathName(path));
      const simd::KernelTable& kernels = simd::KernelsFor(path);
      // Both products write into these buffers, one with a padded channel count and one with a
      // padded direction count, so they are sized for the larger.
      std::vector<double> yRe(std::max(dirStride, chanStride)), yIm(yRe.size());
      // A^H t is summed direction by direction, each conjugated row of A times its target, hence
      // the byChan layout. All directions form a single block here.
      simd::ComplexProductArgs adjoint{byChanRe.data(),
                                       byChanIm.data(),
                                       chanStride,
                                       chanStride,
                                       static_cast<std::size_t>(size.directions),
                                       static_cast<std::size_t>(size.directions),
                                       tRe.data(),
                                       tIm.data(),
                                       true,
                                       yRe.data(),
                                       yIm.data()};
      kernels.complexProduct(adjoint);
      for (Eigen::Index c = 0; c < size.channels; ++c) {
        Cd sum(0.0, 0.0);
        // Multiplying by one and adding to zero can change a finite value only in the sign of a
        // zero.
        sum += Cd(1.0, 0.0) * Cd(yRe[c], yIm[c]);
        ASSERT_EQ(sum.real(), adjointEigen(c).real()) << c;
        ASSERT_EQ(sum.imag(), adjointEigen(c).imag()) << c;
      }
      // The block size decides which partial sums are rounded together, so it must match Eigen's.
      // Below 128 channels one block holds them all. With 130 channels, 300 directions take 4800
      // bytes and use blocks of 16, while 3000 take 48000 and use blocks of 4.
      const bool narrow = size.directions * sizeof(Cd) < 32000;
      const std::size_t block = size.channels < 128 ? size.channels : (narrow ? 16 : 4);
      simd::ComplexProductArgs product{
          byDirRe.data(), byDirIm.data(), dirStride,  dirStride, static_cast<std::size_t>(size.channels),
          block,          qRe.data(),     qIm.data(), false,     yRe.data(),
          yIm.data()};
      kernels.complexProduct(product);
      for (Eigen::Index r = 0; r < size.directions; ++r) {
        ASSERT_EQ(yRe[r], productEigen(r).real()) << r;
        ASSERT_EQ(yIm[r], productEigen(r).imag()) << r;
      }
    }
  }
}

// All sizes fit together here, two directions and one channel at one frequency, so the zero
// weights are the only reason to throw. Without any weight the mean level error has no
// denominator.
TEST(SolveSteeringWeights, NoWeightedDirectionRaisesNoVIs) {
  const std::vector<Eigen::MatrixXcd> a{Eigen::MatrixXcd::Constant(2, 1, 1.0)};
  EXPECT_THROW((void)SolveSteeringWeights(a, Eigen::MatrixXd::Ones(1, 1), Eigen::MatrixXd::Ones(2, 1), 3,
                                          Eigen::VectorXd::Zero(2)),
               NoVIs);
}

// In each call the weights have the same length as the targets and B fits the single channel, so
// only the mismatch named at the call can cause the exception.
TEST(SolveSteeringWeights, MismatchedSizesAreRejected) {
  const std::vector<Eigen::MatrixXcd> a{Eigen::MatrixXcd::Constant(2, 1, 1.0)};
  // Three directions of targets for a transfer matrix of two.
  EXPECT_THROW((void)SolveSteeringWeights(a, Eigen::MatrixXd::Ones(1, 1), Eigen::MatrixXd::Ones(3, 1), 3,
                                          Eigen::VectorXd::Ones(3)),
               std::invalid_argument);
  // Two frequencies of targets for one transfer matrix.
  EXPECT_THROW((void)SolveSteeringWeights(a, Eigen::MatrixXd::Ones(1, 1), Eigen::MatrixXd::Ones(2, 2), 3,
                                          Eigen::VectorXd::Ones(2)),
               std::invalid_argument);
}

}  // namespace
}  // namespace KolvarLib
