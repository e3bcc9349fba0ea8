/*
 * Turns a steering filter set into the bytes of its box filter files and its response file, and
 * saves them. The box table splits the channels into boxes, each box's share of a way becomes one
 * record in a byte buffer, and the finished buffers go to disk together. All contents are built in
 * memory first, so an invalid set throws before any file is opened.
 */
#include "SteeringFilterFiles.h"

#include <bit>
#include <cerrno>
#include <cmath>
#include <cstdio>
#include <cstring>
#include <limits>
#include <memory>
#include <stdexcept>

#include "SaveFileAtomic.h"

namespace KolvarLib {

namespace {

// LeBuffer copies numbers in the machine's own byte order, which matches the file format only on a
// little-endian target.
static_assert(std::endian::native == std::endian::little, "the files are little-endian");

[[noreturn]] void ThrowNotWritten(const platform::FileError& error) {
  throw std::runtime_error("Could not write file " + error.path() + ": " + error.what() + ".");
}

// trunc(value) of a box-table entry, minus 1: a 0-based channel, -1 for none.
int BoxChannel(double entry) {
  // The range test must come before the cast, since converting a double that does not fit an int
  // is undefined. An entry of 17.0 gives channel 16, and 0 gives -1.
  if (!std::isfinite(entry) || std::abs(entry) > 1e9) ThrowInvalidSet();
  return static_cast<int>(std::trunc(entry)) - 1;
}

// Channel ranges are 0-based and inclusive at both ends. Without tweeters, lastTweeter has no
// meaning and is not checked.
struct BoxRow {
  int firstWoofer = -1;
  int lastWoofer = -1;
  int firstTweeter = -1;
  int lastTweeter = -1;
  bool HasTweeters() const { return firstTweeter > -1; }
};

// The boxes of the set's array type, checked against the set's channel counts.
std::vector<BoxRow> BoxesOf(const SteeringFilterSet& set, const EngineSettings& settings) {
  const MatrixXd* found = settings.FindBoxTable(set.arraytype);
  if (found == nullptr) ThrowInvalidSet();
  // A table of one column is one box.
  const MatrixXd table = found->cols() == 1 ? MatrixXd(found->transpose()) : *found;
  // Tested after the transpose, so a single column with fewer than four entries is refused here
  // too.
  if (table.cols() < 4 || table.rows() < 1) ThrowInvalidSet();
  std::vector<BoxRow> boxes;
  for (Eigen::Index r = 0; r < table.rows(); ++r) {
    const BoxRow row{BoxChannel(table(r, 0)), BoxChannel(table(r, 1)), BoxChannel(table(r, 2)),
                     BoxChannel(table(r, 3))};
    const auto covers = [](int first, int last, const SteeringFilterWay& way) {
      return first >= 0 && first <= last && last < way.ChannelCount();
    };
    if (!covers(row.firstWoofer, row.lastWoofer, set.wf)) ThrowInvalidSet();
    // A box with tweeters is refused in a one-way set, even if the range itself is in order.
    if (row.HasTweeters() && !(set.twoway && covers(row.firstTweeter, row.lastTweeter, set.tw))) ThrowInvalidSet();
    boxes.push_back(row);
  }
  return boxes;
}

// The way restricted to the channels first..last (inclusive, ascending).
SteeringFilterWay BoxPart(const SteeringFilterWay& way, int first, int last) {
  // The copy carries over what all channels share (tap positions, order, gain); the per-channel
  // members are then cut down. The cuts read from way, not part, so no assignment overlaps its own
  // source.
  SteeringFilterWay part = way;
  const Eigen::Index count = last - first + 1;
  part.coefficients = way.coefficients.middleCols(first, count);
  part.outputshifts = way.outputshifts.segment(first, count);
  return part;
}

// trunc(gain * 65536 + 0.5) as an int32 word: 1.0 -> 65536, 0.7071 -> 46341, -1.5 -> -98303.
std::int32_t GainWord(double gain) {
  // The negated range test also refuses NaN. A gain of 32768 gives 2147483648, one above the
  // largest int32, and is refused.
  const double word = std::trunc(gain * 65536.0 + 0.5);
  if (!(word >= std::numeric_limits<std::int32_t>::min() && word <= std::numeric_limits<std::int32_t>::max())) {
    ThrowInvalidSet();
  }
  return static_cast<std::int32_t>(word);
}

}  // namespace

void LeBuffer::PutInt32(std::int32_t value) {
  char bytes[sizeof value];
  std::memcpy(bytes, &value, sizeof value);
  bytes_.append(bytes, sizeof value);
}

void LeBuffer::PutDouble(double value) {
  char bytes[sizeof value];
  std::memcpy(bytes, &value, sizeof value);
  bytes_.append(bytes, sizeof value);
}

void WriteWayFilterRecord(LeBuffer& out, const SteeringFilterWay& way) {
  const Eigen::Index taps = way.coefficients.rows();
  const Eigen::Index channels = way.coefficients.cols();
  // A way with no channels and no taps can be consistent, so zero taps need their own test before
  // delaypick[taps - 1] is read.
  if (!way.IsConsistent() || taps == 0) ThrowInvalidSet();
  // Summed in 64 bits so that the addition cannot overflow. Tap positions ascend, so once this
  // length fits an int32, every delaypick[i] + 1 written below fits as well.
  const std::int64_t length = static_cast<std::int64_t>(way.delaypick[taps - 1]) + 2;
  if (length > std::numeric_limits<std::int32_t>::max()) ThrowInvalidSet();
  // Converted before the first word is appended, so a gain out of range leaves out unchanged. With
  // 3 taps and 2 channels the record has 4 + 3 + 6 + 2 + 1 = 16 words.
  const std::int32_t gain = GainWord(way.outputgain);
  out.PutInt32(static_cast<std::int32_t>(length));
  out.PutInt32(way.order);
  out.PutInt32(static_cast<std::int32_t>(taps));
  out.PutInt32(static_cast<std::int32_t>(channels));
  for (Eigen::Index i = 0; i < taps; ++i) out.PutInt32(way.delaypick[i] + 1);  // 1-based tap positions
  for (Eigen::Index j = 0; j < channels; ++j)
    for (Eigen::Index i = 0; i < taps; ++i) out.PutInt32(way.coefficients(i, j));
  for (Eigen::Index j = 0; j < channels; ++j) out.PutInt32(way.outputshifts[j]);
  out.PutInt32(gain);
}

void WriteFileSet(const std::vector<FileContents>& files) {
  // Each save keeps its temporary until it is committed or destroyed, so leaving this function early by an
  // exception removes every temporary and renames nothing.
  std::vector<std::unique_ptr<platform::AtomicSaveFile>> saves;
  saves.reserve(files.size());
  try {
    for (const FileContents& file : files) {
      saves.push_back(std::make_unique<platform::AtomicSaveFile>(file.path));
      platform::AtomicSaveFile& save = *saves.back();
      // Cleared so that a short write cannot report an older error; if errno stays 0, EIO stands
      // in.
      errno = 0;
      if (std::fwrite(file.bytes.data(), 1, file.bytes.size(), save.file()) != file.bytes.size()) {
        throw platform::FileError(platform::FileError::Kind::Write, file.path, std::strerror(errno != 0 ? errno : EIO));
      }
      save.Prepare();
    }
    // Starts only after every file has been written and prepared, so a failed write cannot leave a
    // mix of new and old files.
    for (const auto& save : saves) save->Commit();
  } catch (const platform::FileError& e) {
    ThrowNotWritten(e);
  }
}

std::vector<FileContents> BoxFilterFileContents(const std::string& base,
                                                const SteeringFilterSet& set,
                                                const EngineSettings& settings) {
  const std::vector<BoxRow> boxes = BoxesOf(set, settings);
  std::vector<FileContents> files;
  for (size_t k = 0; k < boxes.size(); ++k) {
    const BoxRow& box = boxes[k];
    LeBuffer out;
    out.PutInt32(2);
    // Must agree with the number of records appended below; both depend on HasTweeters.
    out.PutInt32(box.HasTweeters() ? 2 : 1);
    WriteWayFilterRecord(out, BoxPart(set.wf, box.firstWoofer, box.lastWoofer));
    if (box.HasTweeters()) WriteWayFilterRecord(out, BoxPart(set.tw, box.firstTweeter, box.lastTweeter));
    // File numbers start at 1: the box at k = 0 goes to "_box1.bef".
    files.push_back({base + "_box" + std::to_string(k + 1) + ".bef", out.Bytes()});
  }
  return files;
}

void WriteBoxFilterFiles(const std::string& base, const SteeringFilterSet& set, const EngineSettings& settings) {
  WriteFileSet(BoxFilterFileContents(base, set, settings));
}

void WriteComplexMatrixBlock(const VectorXd& frequencies, const MatrixXcd& responses, LeBuffer& out, bool newFile) {
  if (newFile) {
    // Needed because one frequency is read per row; surplus frequencies are ignored.
    if (frequencies.size() < responses.rows()) ThrowInvalidSet();
    out.PutDouble(static_cast<double>(responses.rows()));
    out.PutDouble(static_cast<double>(responses.cols()));
    for (Eigen::Index i = 0; i < responses.rows(); ++i) out.PutDouble(frequencies[i]);
  } else {
    // No row count or frequencies here: a following block shares those of the first, so its
    // responses must have the same rows.
    out.PutDouble(static_cast<double>(responses.cols()));
  }
  for (Eigen::Index j = 0; j < responses.cols(); ++j) {
    for (Eigen::Index i = 0; i < responses.rows(); ++i) {
      out.PutDouble(responses(i, j).real());
      out.PutDouble(responses(i, j).imag());
    }
  }
}

VectorXd SteeringResponseFrequencies() {
  // Equal steps in the logarithm give a constant ratio between neighbours, 80 steps per decade:
  // index 0 is 20 Hz, 80 is 200 Hz, 160 is 2000 Hz and 240 is 20000 Hz, up to rounding.
  return VectorXd::LinSpaced(241, std::log(20.0), std::log(20000.0)).array().exp();
}

FileContents SteeringResponseFileContents(const std::string& base,
                                          const SteeringFilterSet& set,
                                          const EngineSettings& settings) {
  const VectorXd frequencies = SteeringResponseFrequencies();
  LeBuffer out;
  WriteComplexMatrixBlock(frequencies, set.wf.ChannelResponses(frequencies, settings.sample_rate), out, true);
  if (set.twoway) {
    // Uses the same frequencies as the woofer block, as the short header requires.
    WriteComplexMatrixBlock(frequencies, set.tw.ChannelResponses(frequencies, settings.sample_rate), out, false);
  }
  return {base + "_SFR.bin", out.Bytes()};
}

void WriteSteeringResponseFile(const std::string& base, const SteeringFilterSet& set, const EngineSettings& settings) {
  WriteFileSet({SteeringResponseFileContents(base, set, settings)});
}

void WriteSteeringFilterFiles(const std::string& base, const SteeringFilterSet& set, const EngineSettings& settings) {
  // Both kinds of content are complete before the single WriteFileSet call, so an error while
  // computing the responses leaves the box files on disk untouched.
  std::vector<FileContents> files = BoxFilterFileContents(base, set, settings);
  files.push_back(SteeringResponseFileContents(base, set, settings));
  WriteFileSet(files);
}

}  // namespace KolvarLib
