#include "SfioOperations.h"

#include <cstdint>
#include <cstdlib>
#include <stdexcept>

#include <gtest/gtest.h>

namespace KolvarLib {
namespace {

FrequencyResponseSet MakeSet(Eigen::Index channels, Eigen::Index frequencies, double seed) {
  FrequencyResponseSet set;
  set.freq = VectorXd::LinSpaced(frequencies, 50.0, 24000.0);
  set.response.resize(channels, frequencies);
  for (Eigen::Index k = 0; k < channels; ++k)
    for (Eigen::Index f = 0; f < frequencies; ++f) set.response(k, f) = Complex(seed + k, -0.5 * f + seed);
  return set;
}

void ExpectSameSet(const FrequencyResponseSet& a, const FrequencyResponseSet& b) {
  ASSERT_EQ(a.freq.size(), b.freq.size());
  ASSERT_EQ(a.response.rows(), b.response.rows());
  ASSERT_EQ(a.response.cols(), b.response.cols());
  EXPECT_EQ(a.freq, b.freq);
  EXPECT_EQ(a.response, b.response);
}

// Every test leaves the library's block count as it found it.
class SfioOperations : public ::testing::Test {
 protected:
  void SetUp() override { baseline_ = LibrarySfioBlockCount(); }
  void TearDown() override { EXPECT_EQ(LibrarySfioBlockCount(), baseline_); }
  std::size_t baseline_ = 0;
};

TEST_F(SfioOperations, FillAndReadBackRoundTrip) {
  SFIO record{};
  const FrequencyResponseSet woofer = MakeSet(3, 5, 1.0);
  FillSfioWay(&record.wf, woofer);
  record.arraytype = 1;
  EXPECT_EQ(record.wf.nchan, 3);
  EXPECT_EQ(record.wf.nfreq, 5);
  EXPECT_EQ(record.wf.re[2][4], woofer.response(2, 4).real());
  EXPECT_EQ(record.wf.im[1][3], woofer.response(1, 3).imag());
  ExpectSameSet(ResponseSetFromSfioWay(record.wf), woofer);
  // The set may carry more frequencies than the response has columns: the first ones are taken.
  FrequencyResponseSet wider = MakeSet(2, 4, 3.0);
  wider.freq = VectorXd::LinSpaced(9, 1.0, 9.0);
  FillSfioWay(&record.tw, wider);
  EXPECT_EQ(ResponseSetFromSfioWay(record.tw).freq, VectorXd::LinSpaced(4, 1.0, 4.0));
  // Refilling a filled way frees its arrays instead of losing them.
  FillSfioWay(&record.wf, MakeSet(1, 2, 0.0));
  EXPECT_EQ(record.wf.nchan, 1);
  ClearSfio(&record);
  EXPECT_EQ(record.arraytype, 0);
  EXPECT_EQ(record.wf.re, nullptr);
  EXPECT_EQ(record.tw.nfreq, 0);

  FrequencyResponseSet shortFreq = MakeSet(2, 4, 0.0);
  shortFreq.freq.resize(3);
  EXPECT_THROW(FillSfioWay(&record.wf, shortFreq), std::runtime_error);
}

TEST_F(SfioOperations, CopyIsDeepAndRecopyFreesTheFirstCopy) {
  SFIO source{};
  FillSfioWay(&source.wf, MakeSet(4, 6, 2.0));
  FillSfioWay(&source.tw, MakeSet(2, 6, 7.0));
  source.arraytype = 2;
  const std::size_t afterSource = LibrarySfioBlockCount();

  SFIO target{};
  CopySfio(&source, &target);
  const std::size_t afterCopy = LibrarySfioBlockCount();
  EXPECT_EQ(afterCopy - afterSource, afterSource - baseline_);
  CopySfio(&source, &target);  // the first copy's arrays are freed, not leaked
  EXPECT_EQ(LibrarySfioBlockCount(), afterCopy);
  EXPECT_EQ(target.arraytype, 2);
  EXPECT_NE(target.wf.re, source.wf.re);
  source.wf.re[0][0] = -99.0;
  EXPECT_EQ(target.wf.re[0][0], 2.0);
  ExpectSameSet(ResponseSetFromSfioWay(target.tw), ResponseSetFromSfioWay(source.tw));

  CopySfio(&target, &target);  // copying onto itself changes nothing
  EXPECT_EQ(target.wf.re[0][0], 2.0);
  ClearSfio(&source);
  ClearSfio(&source);  // clearing an empty record leaves it empty
  EXPECT_EQ(source.arraytype, 0);
  FreeSfioWay(&source.wf);
  FreeSfioWay(nullptr);
  ClearSfio(&target);
}

TEST_F(SfioOperations, OneWayRecordCopiesItsEmptyTweeterWay) {
  SFIO source{};
  FillSfioWay(&source.wf, MakeSet(8, 3, 1.0));
  source.arraytype = 1;
  SFIO target{};
  FillSfioWay(&target.tw, MakeSet(2, 2, 1.0));  // left over from an earlier two-way copy
  CopySfio(&source, &target);
  EXPECT_EQ(target.tw.nchan, 0);
  EXPECT_EQ(target.tw.nfreq, 0);
  EXPECT_EQ(target.tw.freq, nullptr);
  EXPECT_EQ(target.tw.re, nullptr);
  EXPECT_EQ(target.tw.im, nullptr);
  EXPECT_EQ(target.wf.nchan, 8);
  ClearSfio(&source);
  ClearSfio(&target);
}

TEST_F(SfioOperations, ForeignPointersAreOverwrittenNeverFreed) {
  SFIO source{};
  FillSfioWay(&source.wf, MakeSet(2, 3, 1.0));
  source.arraytype = 1;

  // A caller's record that was never zeroed: garbage pointers and counts.
  SFIO garbage;
  garbage.wf = {12, 40, reinterpret_cast<double*>(0x1234), reinterpret_cast<double**>(0xdead0),
                reinterpret_cast<double**>(0xbeef0)};
  garbage.tw = {-3, 7, nullptr, nullptr, reinterpret_cast<double**>(0x40)};
  garbage.arraytype = 77;
  CopySfio(&source, &garbage);
  EXPECT_EQ(garbage.arraytype, 1);
  ExpectSameSet(ResponseSetFromSfioWay(garbage.wf), ResponseSetFromSfioWay(source.wf));
  EXPECT_EQ(garbage.tw.im, nullptr);
  ClearSfio(&garbage);

  // A caller's own arrays in the target stay the caller's: freed by the test, not by the library.
  auto* ownFreq = static_cast<double*>(std::malloc(3 * sizeof(double)));
  auto** ownRe = static_cast<double**>(std::malloc(sizeof(double*)));
  ownRe[0] = ownFreq;
  SFIO callers{};
  callers.wf = {3, 1, ownFreq, ownRe, ownRe};
  callers.arraytype = 1;
  CopySfio(&source, &callers);
  EXPECT_NE(callers.wf.freq, ownFreq);
  ClearSfio(&callers);
  std::free(ownRe);
  std::free(ownFreq);

  // A shallow copy of a record does not own the arrays it points at.
  SFIO shallow = source;
  FreeSfioWay(&shallow.wf);
  EXPECT_EQ(source.wf.re[1][2], 1.0 + 1.0);
  ClearSfio(&source);
}

TEST_F(SfioOperations, UnreadableSourceIsRejectedBeforeTheTargetChanges) {
  SFIO target{};
  FillSfioWay(&target.wf, MakeSet(2, 2, 5.0));
  target.arraytype = 3;
  SfioWay missing{2, 1, nullptr, nullptr, nullptr};
  SfioWay negative{-1, 0, nullptr, nullptr, nullptr};
  for (const SfioWay* bad : {&missing, &negative}) {
    SFIO source{};
    source.wf = *bad;
    source.arraytype = 3;
    try {
      CopySfio(&source, &target);
      ADD_FAILURE() << "accepted";
    } catch (const std::runtime_error& e) {
      EXPECT_STREQ(e.what(), "Invalid SFIO struct.");
    }
    EXPECT_THROW((void)ResponseSetFromSfioWay(*bad), std::runtime_error);
    EXPECT_EQ(target.wf.re[1][1], 6.0);
  }
  CopySfioWay(nullptr, &target.wf);  // a null source leaves the target empty
  EXPECT_EQ(target.wf.nchan, 0);
  ClearSfio(&target);
}

}  // namespace
}  // namespace KolvarLib
