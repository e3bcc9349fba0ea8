/*
 * Checks the two kinds of files written for a steering filter set: box files made of 32-bit words
 * and a response file made of doubles. MakeWay and MakeSet build sets with easily recognised
 * numbers, the writers store them under a base path in a temporary folder, and Words and ReadFile
 * bring the bytes back for comparison. The later tests cover rewriting, invalid sets and failed
 * writes, where earlier files have to survive and no extra files may remain.
 */
#include "SteeringFilterFiles.h"

#include <sys/stat.h>
#include <unistd.h>

#include <algorithm>
#include <cstdint>
#include <cstring>
#include <filesystem>
#include <fstream>
#include <iterator>
#include <stdexcept>
#include <string>
#include <vector>

#include <gtest/gtest.h>

#include "TestTempFolder.h"

namespace KolvarLib {
namespace {

namespace fs = std::filesystem;

// Copies the bytes as they lie, so the words come out in the machine's own byte order. Bytes that
// do not fill a word are dropped: 10 bytes give 2 words.
std::vector<std::int32_t> Words(const std::string& bytes) {
  std::vector<std::int32_t> words(bytes.size() / 4);
  std::memcpy(words.data(), bytes.data(), words.size() * 4);
  return words;
}

// A file that cannot be opened gives an empty string and no error, so a missing file shows up in
// the comparison that follows.
std::string ReadFile(const fs::path& path) {
  std::ifstream in(path, std::ios::binary);
  return {std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>()};
}

// A way of `channels` channels with taps at 0, 3, 7; channel j's weights are 10 j + 1 .. 10 j + 3.
SteeringFilterWay MakeWay(int channels, double gain) {
  SteeringFilterWay way;
  way.order = 3;
  way.outputgain = gain;
  way.delaypick = Eigen::Vector3i(0, 3, 7);
  way.coefficients.resize(3, channels);
  way.outputshifts.resize(channels);
  for (int j = 0; j < channels; ++j) {
    for (int i = 0; i < 3; ++i) way.coefficients(i, j) = 10 * j + i + 1;
    // The shifts run from 0 to 6 and start again, so channel 7 has 0 like channel 0.
    way.outputshifts[j] = j % 7;
  }
  return way;
}

// Zero tweeters make a one-way set whose second way keeps its defaults. The counts are not checked
// against the array type, which lets a test build sets that do not fit.
SteeringFilterSet MakeSet(int arraytype, int woofers, int tweeters) {
  SteeringFilterSet set;
  set.arraytype = arraytype;
  set.fswf = 96000.0;
  set.wf = MakeWay(woofers, 1.0);
  set.twoway = tweeters > 0;
  if (set.twoway) {
    set.tw = MakeWay(tweeters, 0.7071);
    set.fstw = 96000.0;
  }
  return set;
}

// A fresh folder per test, removed afterwards.
class SteeringFilterFiles : public ::testing::Test {
 protected:
  void SetUp() override {
    // A fatal failure in SetUp keeps the test body from running, so no test writes to a path built
    // from an empty folder name.
    ASSERT_FALSE(folder_.Path().empty());
    dir_ = folder_.Path();
    base_ = (dir_ / "design").string();
  }
  // A test may leave the folder read-only; it is removed with the fixture.
  void TearDown() override {
    std::error_code ec;
    // The error_code form does not throw if the change fails. TearDown runs before folder_ is
    // destroyed, so the write permission is back by then.
    fs::permissions(dir_, fs::perms::owner_all, fs::perm_options::add, ec);
  }
  std::vector<std::string> FileNames() const {
    std::vector<std::string> names;
    for (const auto& entry : fs::directory_iterator(dir_)) names.push_back(entry.path().filename().string());
    // A directory is listed in no particular order, so the names are sorted to compare them with a
    // fixed list.
    std::sort(names.begin(), names.end());
    return names;
  }

  vantu_test::TestTempFolder folder_{"sffiles-"};
  fs::path dir_;
  std::string base_;
  EngineSettings settings_;
};

TEST_F(SteeringFilterFiles, WayRecordExample) {
  SteeringFilterWay way = MakeWay(2, 1.0);
  // The values fill the matrix row by row, giving the columns 1, 2, 3 and 4, 5, 6. The record
  // lists column after column, so they appear there as 1 to 6.
  way.coefficients << 1, 4, 2, 5, 3, 6;
  way.outputshifts = Eigen::Vector2i(5, 6);
  LeBuffer out;
  WriteWayFilterRecord(out, way);
  // After the leading 9 come the order 3, the tap count 3 and the channel count 2. The taps 0, 3,
  // 7 are stored counted from one as 1, 4, 8, followed by the coefficients, the shifts and the
  // gain.
  const std::vector<std::int32_t> expected = {9, 3, 3, 2, 1, 4, 8, 1, 2, 3, 4, 5, 6, 5, 6, 65536};
  EXPECT_EQ(Words(out.Bytes()), expected);
}

TEST_F(SteeringFilterFiles, GainIsFixedPointWithSixteenFractionBits) {
  const struct {
    double gain;
    std::int32_t word;
  } cases[] = {{1.0, 65536}, {0.7071, 46341}, {-1.5, -98303}, {0.0, 0}};
  // Each word equals gain * 65536 plus one half, cut toward zero: 46340.5 becomes 46341, and
  // -98304 + 0.5 = -98303.5 becomes -98303.
  for (const auto& c : cases) {
    LeBuffer out;
    WriteWayFilterRecord(out, MakeWay(1, c.gain));
    EXPECT_EQ(Words(out.Bytes()).back(), c.word) << c.gain;
  }
  LeBuffer out;
  // 1e6 * 65536 is about 6.6e10, while int32 ends near 2.1e9.
  EXPECT_THROW(WriteWayFilterRecord(out, MakeWay(1, 1e6)), std::runtime_error);      // beyond int32
  EXPECT_THROW(WriteWayFilterRecord(out, SteeringFilterWay{}), std::runtime_error);  // no taps
}

TEST_F(SteeringFilterFiles, ArrayTypeThreeWritesTwoBoxFiles) {
  const SteeringFilterSet set = MakeSet(3, 16, 8);
  WriteBoxFilterFiles(base_, set, settings_);
  EXPECT_EQ(FileNames(), (std::vector<std::string>{"design_box1.bef", "design_box2.bef"}));

  // Expected records built from the box's columns of each way.
  const auto record = [](const SteeringFilterWay& way, int first) {
    std::vector<std::int32_t> r = {9, 3, 3, 8, 1, 4, 8};
    for (int j = first; j < first + 8; ++j)
      for (int i = 0; i < 3; ++i) r.push_back(way.coefficients(i, j));
    for (int j = first; j < first + 8; ++j) r.push_back(way.outputshifts[j]);
    r.push_back(way.outputgain == 1.0 ? 65536 : 46341);  // the woofer way has gain 1.0, the tweeter way 0.7071
    return r;
  };
  // The second word is the box number. The first is 2 in both files although this box holds one
  // record and the other two, so it is not the number of records in the file.
  std::vector<std::int32_t> box1 = {2, 1};
  const std::vector<std::int32_t> w0 = record(set.wf, 0);
  box1.insert(box1.end(), w0.begin(), w0.end());
  std::vector<std::int32_t> box2 = {2, 2};
  // The second box takes woofer channels 8 to 15 and then all eight tweeter channels, in this
  // order.
  const std::vector<std::int32_t> w8 = record(set.wf, 8);
  const std::vector<std::int32_t> t0 = record(set.tw, 0);
  box2.insert(box2.end(), w8.begin(), w8.end());
  box2.insert(box2.end(), t0.begin(), t0.end());
  EXPECT_EQ(Words(ReadFile(dir_ / "design_box1.bef")), box1);
  EXPECT_EQ(Words(ReadFile(dir_ / "design_box2.bef")), box2);
  // Each record has 4 + 3 + 24 + 8 + 1 = 40 words, so the file has 2 + 2 * 40 = 82.
  EXPECT_EQ(box2.size(), 2u + 2u * (4 + 3 + 24 + 8 + 1));
}

TEST_F(SteeringFilterFiles, ResponseFileSizesAndContents) {
  struct Case {
    int arraytype;
    int woofers;
    int tweeters;
  };
  for (const Case& c : {Case{1, 8, 0}, Case{2, 8, 8}, Case{7, 48, 16}}) {
    const SteeringFilterSet set = MakeSet(c.arraytype, c.woofers, c.tweeters);
    WriteSteeringResponseFile(base_, set, settings_);
    const std::string bytes = ReadFile(base_ + "_SFR.bin");
    // Counted in doubles: two counts, 241 frequencies and 241 complex values per channel, plus one
    // more count if there are tweeters. Eight woofers alone give 2 + 241 + 3856 = 4099 doubles, or
    // 32792 bytes.
    const size_t expected = c.tweeters == 0 ? 2 + 241 + 482 * c.woofers : 3 + 241 + 482 * (c.woofers + c.tweeters);
    ASSERT_EQ(bytes.size(), expected * 8) << c.arraytype;

    // A reader of the format gets the channel responses back.
    std::vector<double> d(expected);
    // Copies as many bytes as the file has into d, which is why the size is asserted first.
    std::memcpy(d.data(), bytes.data(), bytes.size());
    ASSERT_EQ(d[0], 241.0);
    ASSERT_EQ(d[1], c.woofers);
    const VectorXd f = SteeringResponseFrequencies();
    EXPECT_NEAR(d[2], 20.0, 1e-12);
    EXPECT_NEAR(d[242], 20000.0, 1e-9);
    const MatrixXcd wf = set.wf.ChannelResponses(f, 96000.0);
    // The responses start after the two counts and the 241 frequencies. at moves on by 2 for each
    // complex value and must end exactly at the file's length.
    size_t at = 243;
    for (int j = 0; j < c.woofers; ++j)
      for (int i = 0; i < 241; ++i, at += 2) ASSERT_EQ(Complex(d[at], d[at + 1]), wf(i, j)) << j << " " << i;
    if (c.tweeters > 0) {
      ASSERT_EQ(d[at++], c.tweeters);
      const MatrixXcd tw = set.tw.ChannelResponses(f, 96000.0);
      for (int j = 0; j < c.tweeters; ++j)
        for (int i = 0; i < 241; ++i, at += 2) ASSERT_EQ(Complex(d[at], d[at + 1]), tw(i, j));
    }
    EXPECT_EQ(at, expected);
  }
}

TEST_F(SteeringFilterFiles, OneWayTypeWritesOneBoxAndRewritesReplace) {
  WriteBoxFilterFiles(base_, MakeSet(1, 8, 0), settings_);
  WriteSteeringResponseFile(base_, MakeSet(1, 8, 0), settings_);
  EXPECT_EQ(Words(ReadFile(dir_ / "design_box1.bef"))[1], 1);
  SteeringFilterSet second = MakeSet(1, 8, 0);
  second.wf.order = 2;
  WriteBoxFilterFiles(base_, second, settings_);
  // Index 3 is the order: two words for the box, then the record's leading 9, then the order.
  EXPECT_EQ(Words(ReadFile(dir_ / "design_box1.bef"))[3], 2);
  // Only the finished files remain: no temporaries, no base file.
  EXPECT_EQ(FileNames(), (std::vector<std::string>{"design_SFR.bin", "design_box1.bef"}));
}

TEST_F(SteeringFilterFiles, InvalidSetWritesNothing) {
  // Array types 0 and 11 are refused, as are type 3 with 8 woofers, where the accepted set above
  // has 16, and type 2 without tweeters.
  std::vector<SteeringFilterSet> bad = {MakeSet(0, 8, 0), MakeSet(11, 8, 0), MakeSet(3, 8, 8), MakeSet(2, 8, 0)};
  bad.push_back(MakeSet(1, 8, 0));
  // Seven shifts for eight channels.
  bad.back().wf.outputshifts.resize(7);  // breaks the way's invariants
  for (const SteeringFilterSet& set : bad) {
    try {
      WriteBoxFilterFiles(base_, set, settings_);
      ADD_FAILURE() << "accepted array type " << set.arraytype;
    } catch (const std::runtime_error& e) {
      EXPECT_STREQ(e.what(), "Invalid steering filter set.");
    }
  }
  EXPECT_TRUE(FileNames().empty());
}

TEST_F(SteeringFilterFiles, FailedWriteKeepsTheEarlierFile) {
  const SteeringFilterSet set = MakeSet(2, 8, 8);
  WriteBoxFilterFiles(base_, set, settings_);
  WriteSteeringResponseFile(base_, set, settings_);
  const std::string before = ReadFile(base_ + "_SFR.bin");
  const std::string boxBefore = ReadFile(base_ + "_box1.bef");

  // A read-only target is refused and stays byte-identical.
  fs::permissions(base_ + "_SFR.bin", fs::perms::owner_read | fs::perms::group_read);
  SteeringFilterSet changed = set;
  changed.wf.outputgain = 0.5;
  try {
    WriteSteeringResponseFile(base_, changed, settings_);
    ADD_FAILURE() << "read-only target replaced";
  } catch (const std::runtime_error& e) {
    EXPECT_EQ(std::string(e.what()), "Could not write file " + base_ + "_SFR.bin: Permission denied.");
  }
  EXPECT_EQ(ReadFile(base_ + "_SFR.bin"), before);

  // A folder where nothing can be created: the box file in place stays as it was.
  const std::string missing = (dir_ / "no-such-folder" / "design").string();
  EXPECT_THROW(WriteBoxFilterFiles(missing, changed, settings_), std::runtime_error);
  // Root may write regardless of the permission bits, so the read-only folder would not make the
  // write fail.
  if (::geteuid() != 0) {
    // Without the write bit no file can be created or renamed in the folder, while the existing
    // ones can still be reached.
    fs::permissions(dir_, fs::perms::owner_read | fs::perms::owner_exec);
    EXPECT_THROW(WriteBoxFilterFiles(base_, changed, settings_), std::runtime_error);
    fs::permissions(dir_, fs::perms::owner_all);
  }
  EXPECT_EQ(ReadFile(base_ + "_box1.bef"), boxBefore);
  // Also shows that the failed attempts left no temporary files behind.
  EXPECT_EQ(FileNames(), (std::vector<std::string>{"design_SFR.bin", "design_box1.bef"}));
}

}  // namespace
}  // namespace KolvarLib
