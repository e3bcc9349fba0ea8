// Metafile::saveWmf and saveEmf: the files they write, and what a failure halfway leaves behind.

#include <gtest/gtest.h>

#include <QDir>
#include <QFileInfo>
#include <QTemporaryDir>

#include <sys/resource.h>
#include <csignal>
#include <stdexcept>

#include "CanvasTestSupport.h"
#include "GuiTestApp.h"
#include "MetafileTestSupport.h"
#include "QtTextMeasurer.h"
#include "SaveFileAtomic.h"

namespace platform {
namespace {

using metafiletest::FileOf;
using metafiletest::Format;

// The tests compare saved files with the bytes the picture produces in memory, then make saves
// fail partway and check that the target keeps its old content with nothing left beside it.
// Failures come from two helpers: one lowers the process's file size limit for a scope, the other
// is a text measurer that throws once the lines of a large picture have been written. The
// fixture's save picks the format, so both tests run the same steps for WMF and EMF.
class MetafileSaveTest : public metafiletest::MetafileFileTest {
 protected:
  void save(Format f, const Metafile& picture, const std::string& target, TextMeasurer* measurer = nullptr) const {
    if (f == Format::Wmf) {
      picture.saveWmf(target, measurer);
    } else {
      picture.saveEmf(target, measurer);
    }
  }
};

// While it lives, the process may not write files beyond `bytes` (writes past it fail with EFBIG).
class FileSizeLimit {
 public:
  explicit FileSizeLimit(rlim_t bytes) {
    getrlimit(RLIMIT_FSIZE, &saved_);
    // By default SIGXFSZ ends the process, so it must be ignored before the limit drops for the
    // write to return an error instead.
    previous_ = std::signal(SIGXFSZ, SIG_IGN);
    rlimit limit = saved_;
    // Only the soft limit changes; the hard limit stays, so an unprivileged process can raise the
    // soft one again in the destructor.
    limit.rlim_cur = bytes;
    setrlimit(RLIMIT_FSIZE, &limit);
  }
  ~FileSizeLimit() {
    // The limit goes back first, so the signal is still ignored for as long as the low limit
    // holds.
    setrlimit(RLIMIT_FSIZE, &saved_);
    std::signal(SIGXFSZ, previous_);
  }
  FileSizeLimit(const FileSizeLimit&) = delete;
  FileSizeLimit& operator=(const FileSizeLimit&) = delete;

 private:
  rlimit saved_{};
  void (*previous_)(int) = nullptr;
};

// Measures like the Qt layer, and throws when asked for the advances of a text: by then the lines before it are
// in the temporary file, whose size it notes.
class MeasurerFailingAtText final : public TextMeasurer {
 public:
  explicit MeasurerFailingAtText(QString folder) : folder_(std::move(folder)) {}
  FontMetrics metrics(const FontSpec& f, int32_t em) override { return real_.metrics(f, em); }
  int32_t width(const FontSpec& f, int32_t em, std::string_view t) override { return real_.width(f, em, t); }
  std::vector<int32_t> advances(const FontSpec&, int32_t, std::string_view) override {
    for (const QFileInfo& file : QDir(folder_).entryInfoList(QDir::Files | QDir::Hidden)) {
      temporaryBytes = std::max<qint64>(temporaryBytes, file.size());
    }
    throw std::runtime_error("the measurer failed");
  }
  std::string elided(const FontSpec& f, int32_t em, std::string_view t, int32_t w) override {
    return real_.elided(f, em, t, w);
  }
  // Survives the throw because the test owns the measurer and reads this after the save has
  // failed.
  qint64 temporaryBytes = 0;

 private:
  QtTextMeasurer real_;
  QString folder_;
};

// Lines worth some hundred kilobytes, then a text.
Metafile LargePicture() {
  // 200 polylines of 1000 points make 200,000 points; at 4 bytes each in WMF that is about 800,000
  // bytes.
  RecordingCanvas rec(400, 300);
  std::vector<GdiPoint> line(1000);
  for (int k = 0; k < 200; ++k) {
    for (size_t i = 0; i < line.size(); ++i)
      line[i] = GdiPoint{static_cast<int32_t>(i % 400), (k + static_cast<int32_t>(i)) % 300};
    rec.polyline(line);
  }
  // Recorded last, so the lines precede the measurer's failure.
  rec.textOut(10, 10, "the end");
  return rec.takeMetafile();
}

TEST_F(MetafileSaveTest, SavesWriteTheFilesOfTheirFormats) {
  const Metafile scene = metafiletest::RecordScene(false);
  for (const Format f : {Format::Wmf, Format::Emf}) {
    SCOPED_TRACE(metafiletest::FormatName(f));
    save(f, scene, path("scene"));
    EXPECT_EQ(metafiletest::ReadBytes(path("scene")), FileOf(f, scene));
  }
}

TEST_F(MetafileSaveTest, AWriterFailingHalfwayLeavesTheEarlierFileByteIdentical) {
  const Metafile large = LargePicture();
  const std::vector<uint8_t> earlier = FileOf(Format::Wmf, metafiletest::RecordScene(false));
  // Guards the setup: the file must far exceed the 131,072 bytes allowed below, or the save would
  // succeed.
  ASSERT_GT(FileOf(Format::Wmf, large).size(), 500000u);
  const struct {
    const char* name;
    Format format;
    bool measurerFails;
  } cases[] = {
      {"WMF, the file system refuses more bytes", Format::Wmf, false},
      {"EMF, the file system refuses more bytes", Format::Emf, false},
      {"EMF, the text measurer throws after the lines", Format::Emf, true},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.name);
    const std::string target = path("picture");
    // Rewritten for each case, and before the limit applies, so every save starts over an existing
    // file.
    metafiletest::WriteBytes(target, earlier);
    if (c.measurerFails) {
      MeasurerFailingAtText measurer(dir_.path());
      EXPECT_THROW(save(c.format, large, target, &measurer), std::runtime_error);
      EXPECT_GT(measurer.temporaryBytes, 100000) << "the failure came halfway, with bytes on the disk";
    } else {
      // Lives only in this block, so the normal limit is back before the checks that follow.
      const FileSizeLimit limit(128 * 1024);
      EXPECT_THROW(save(c.format, large, target), FileError);
    }
    EXPECT_EQ(metafiletest::ReadBytes(target), earlier);
    // Hidden files are listed too, so a leftover with a dot name would also fail the comparison.
    EXPECT_EQ(QDir(dir_.path()).entryList(QDir::Files | QDir::Hidden), QStringList{QStringLiteral("picture")})
        << "no temporary";
  }
}

}  // namespace
}  // namespace platform
