#pragma once

// Shared by the metafile writer, reader and checker tests: a test scene whose frame fills the picture, a record
// walker that reads files the way the format documents say (independent of MetafileReader), the external
// converters, and image comparison with a tolerance of one pixel for glyph edges.

#include <gtest/gtest.h>

#include <QImage>
#include <QProcess>
#include <QString>
#include <QStringList>
#include <QTemporaryDir>

#include <cstdint>
#include <cstring>
#include <fstream>
#include <string>
#include <vector>

#include "Canvas.h"
#include "CanvasTestSupport.h"
#include "EmfCanvas.h"
#include "GuiTestApp.h"
#include "Metafile.h"
#include "QtTextMeasurer.h"
#include "RecordingCanvas.h"
#include "WmfCanvas.h"

namespace metafiletest {

using platform::BkMode;
using platform::BrushSpec;
using platform::BrushStyle;
using platform::Canvas;
using platform::FontSpec;
using platform::GdiPoint;
using platform::GdiRect;
using platform::ImageView;
using platform::PenMode;
using platform::PenSpec;
using platform::PenStyle;

constexpr int32_t kSceneWidth = 400;
constexpr int32_t kSceneHeight = 300;

// A box as an SVG converter draws it: x0, y0, x1, y1 in picture units (the centre line of an outline).
struct SvgBox {
  double x0 = 0;
  double y0 = 0;
  double x1 = 0;
  double y1 = 0;
};

// What DrawScene draws, in order, as a metafile holds it and libwmf's SVG shows it: <line> elements (from, to),
// <polyline> and <polygon> elements (the polygon, then the fill and the four sides of the frame, which are
// polygons with the null pen), <rect> elements (outlined rectangles and round rectangles by their box, pixels),
// texts.
struct SceneCounts {
  std::vector<SvgBox> lines;
  std::vector<std::vector<GdiPoint>> polylines;
  std::vector<std::vector<GdiPoint>> polygons;
  std::vector<SvgBox> rectangles;
  std::vector<std::string> texts;
};

// A scene of every kind of call, with a frame around the whole picture so that converters that fit the drawn
// extent see the picture's size.  Texts are Windows-1252 plus, with wideText, "Ω".  Under a window origin o
// every coordinate is moved by o, so the picture is the same.  outlinedCurves leaves the ellipse and the chord
// unfilled (libwmf's raster output fills neither, and draws a chord as a pie).
inline SceneCounts DrawScene(Canvas& c, bool wideText, GdiPoint o = {}, bool outlinedCurves = false) {
  const auto P = [&](int32_t x, int32_t y) { return GdiPoint{x + o.X, y + o.Y}; };
  const auto R = [&](int32_t l, int32_t t, int32_t r, int32_t b) {
    return GdiRect{l + o.X, t + o.Y, r + o.X, b + o.Y};
  };
  SceneCounts n;
  c.setWindowOrg(o.X, o.Y);
  c.setPen(PenSpec{::clBlack, 0, PenStyle::Solid, PenMode::Copy});
  c.setBrush(BrushSpec{::clWhite, BrushStyle::Clear});
  c.rectangle(R(0, 0, kSceneWidth, kSceneHeight));  // the frame
  c.setPen(PenSpec{::clNavy, 0, PenStyle::Solid, PenMode::Copy});
  c.moveTo(P(20, 20).X, P(20, 20).Y);
  c.lineTo(P(180, 60).X, P(180, 60).Y);
  c.moveTo(P(20, 70).X, P(20, 70).Y);
  c.lineTo(P(180, 70).X, P(180, 70).Y);
  const std::vector<GdiPoint> curve{P(20, 140), P(60, 100), P(100, 130), P(140, 90), P(180, 120)};
  c.polyline(curve);
  c.setPen(PenSpec{::clMaroon, 3, PenStyle::Solid, PenMode::Copy});
  c.setBrush(BrushSpec{::RgbToColor(255, 220, 120), BrushStyle::Solid});
  c.rectangle(R(210, 20, 290, 70));
  c.setPen(PenSpec{::clGreen, 1, PenStyle::Solid, PenMode::Copy});
  c.setBrush(BrushSpec{::RgbToColor(180, 220, 255), BrushStyle::Solid});
  if (outlinedCurves) c.setBrushStyle(BrushStyle::Clear);
  c.ellipse(R(310, 25, 350, 55));
  c.setBrushStyle(BrushStyle::Solid);
  c.polygon(std::vector<GdiPoint>{P(220, 100), P(290, 110), P(250, 150)});
  c.roundRect(R(300, 100, 380, 150), 20, 20);
  c.setPen(PenSpec{::clBlack, 0, PenStyle::Dash, PenMode::Copy});
  c.setBkMode(BkMode::Transparent);
  c.moveTo(P(20, 160).X, P(20, 160).Y);
  c.lineTo(P(380, 160).X, P(380, 160).Y);
  c.setPen(PenSpec{::clPurple, 0, PenStyle::Solid, PenMode::Copy});
  c.arc(R(20, 170, 80, 230), P(80, 200), P(20, 200));
  if (outlinedCurves) c.setBrushStyle(BrushStyle::Clear);
  c.chord(R(90, 170, 150, 230), P(150, 200), P(120, 170));
  c.setBrush(BrushSpec{::RgbToColor(40, 160, 40), BrushStyle::Solid});
  c.fillRect(R(160, 175, 200, 195));
  c.setBrushColor(::clRed);
  c.frameRect(R(160, 200, 200, 225));
  c.setPixel(P(5, 5).X, P(5, 5).Y, ::clRed);
  n.lines = {{20, 20, 180, 60}, {20, 70, 180, 70}, {20, 160, 380, 160}};
  n.polylines = {{{20, 140}, {60, 100}, {100, 130}, {140, 90}, {180, 120}}};
  const auto box = [](int32_t l, int32_t t, int32_t r, int32_t b) {
    return std::vector<GdiPoint>{{l, t}, {r, t}, {r, b}, {l, b}};
  };
  n.polygons = {{{220, 100}, {290, 110}, {250, 150}},
                box(160, 175, 200, 195),
                box(160, 200, 200, 201),
                box(160, 224, 200, 225),
                box(160, 201, 161, 224),
                box(199, 201, 200, 224)};
  n.rectangles = {{0, 0, kSceneWidth, kSceneHeight}, {210, 20, 290, 70}, {300, 100, 380, 150}, {5, 5, 6, 6}};
  FontSpec f;
  f.height = 14;
  f.color = ::clBlack;
  c.setFont(f);
  c.setTextAlign(platform::TA_LEFT | platform::TA_BASELINE);
  const std::string first = wideText ? "Level 90° Ω" : "Level 90°";
  c.textOut(P(220, 190).X, P(220, 190).Y, first);
  c.setTextAlign(platform::TA_RIGHT | platform::TA_TOP);
  c.textOut(P(360, 200).X, P(360, 200).Y, "Right");
  f.escapement = 900;
  c.setFont(f);
  c.setTextAlign(platform::TA_LEFT | platform::TA_BOTTOM);
  c.textOut(P(370, 290).X, P(370, 290).Y, "Up");
  f.escapement = 0;
  c.setFont(f);
  c.setTextAlign(platform::TA_LEFT | platform::TA_TOP);
  c.setBkMode(BkMode::Opaque);
  c.setBkColor(::RgbToColor(255, 255, 160));
  c.extTextOut(P(220, 240).X, P(220, 240).Y, platform::ETO_CLIPPED | platform::ETO_OPAQUE, R(220, 240, 330, 258),
               "Clipped");
  n.texts = {first, "Right", "Up", "Clipped"};
  // At its own size: libwmf's raster output smooths stretched pictures.
  std::vector<uint32_t> pixels(64 * 32);
  for (size_t i = 0; i < pixels.size(); ++i) pixels[i] = (i / 64 < 16) ? 0xFFFF0000u : 0xFF0000FFu;
  c.stretchDraw(ImageView{64, 32, 64 * 4, pixels.data()}, R(20, 250, 84, 282));
  return n;
}

inline platform::Metafile RecordScene(bool wideText,
                                      SceneCounts* counts = nullptr,
                                      GdiPoint origin = {},
                                      bool outlinedCurves = false) {
  platform::RecordingCanvas rec(kSceneWidth, kSceneHeight);
  const SceneCounts n = DrawScene(rec, wideText, origin, outlinedCurves);
  if (counts != nullptr) *counts = n;
  return rec.takeMetafile();
}

// ---- writing straight through a writer canvas ----------------------------------------------------------------

enum class Format { Wmf, Emf };

inline const char* FormatName(Format f) { return f == Format::Wmf ? "Wmf" : "Emf"; }

// The file a writer canvas of the format makes of what draw draws on a width x height picture.
template <typename Draw>
std::vector<uint8_t> WriteWith(Format format, Draw&& draw, int32_t width = 100, int32_t height = 100) {
  platform::QtTextMeasurer measurer;
  platform::MemoryMetafileSink sink;
  const platform::MetafileWriterOptions options{width, height};
  if (format == Format::Wmf) {
    platform::WmfCanvas c(options, measurer, sink);
    draw(c);
    c.finish();
  } else {
    platform::EmfCanvas c(options, measurer, sink);
    draw(c);
    c.finish();
  }
  return sink.take();
}

inline std::vector<uint8_t> FileOf(Format format, const platform::Metafile& picture) {
  return format == Format::Wmf ? picture.toWmf() : picture.toEmf();
}

// An 800 x 600 picture that needs a pen, a brush and a font.
inline std::vector<uint8_t> HeaderSceneFile(Format format) {
  return WriteWith(
      format,
      [](Canvas& c) {
        c.setBrushColor(::clYellow);
        c.rectangle(GdiRect{10, 10, 700, 500});
        c.textOut(20, 20, "Vantu");
      },
      800, 600);
}

// ---- fixtures ---------------------------------------------------------------------------------------------------

// The application and the test fonts, so that text measures the same everywhere.
class PaintingTest : public ::testing::Test {
 protected:
  void SetUp() override {
    GuiTestApp();
    ASSERT_TRUE(canvastest::RegisterTestFonts());
  }
};

class PaintingFormatTest : public ::testing::TestWithParam<Format> {
 protected:
  void SetUp() override {
    GuiTestApp();
    ASSERT_TRUE(canvastest::RegisterTestFonts());
  }
};

// The same with a temporary folder for files.
class MetafileFileTest : public PaintingTest {
 protected:
  void SetUp() override {
    PaintingTest::SetUp();
    ASSERT_TRUE(dir_.isValid());
  }
  std::string path(const char* name) const { return dir_.filePath(QString::fromLatin1(name)).toStdString(); }
  QTemporaryDir dir_;
};

// Test names of the formats.
inline std::string FormatTestName(const ::testing::TestParamInfo<Format>& info) { return FormatName(info.param); }

// ---- records as the format documents lay them out --------------------------------------------------------------

inline uint16_t Le16(const std::vector<uint8_t>& b, size_t at) {
  return static_cast<uint16_t>(b[at] | (b[at + 1] << 8));
}
inline uint32_t Le32(const std::vector<uint8_t>& b, size_t at) {
  return Le16(b, at) | (static_cast<uint32_t>(Le16(b, at + 2)) << 16);
}
inline void PutLe16(std::vector<uint8_t>& b, size_t at, uint16_t v) {
  b[at] = static_cast<uint8_t>(v);
  b[at + 1] = static_cast<uint8_t>(v >> 8);
}
inline void PutLe32(std::vector<uint8_t>& b, size_t at, uint32_t v) {
  PutLe16(b, at, static_cast<uint16_t>(v));
  PutLe16(b, at + 2, static_cast<uint16_t>(v >> 16));
}

struct Record {
  uint32_t type = 0;  // WMF function or EMF type
  size_t offset = 0;  // of the record in the file
  std::vector<uint8_t> params;
  int16_t i16(size_t k) const { return static_cast<int16_t>(Le16(params, 2 * k)); }
  uint16_t u16(size_t k) const { return Le16(params, 2 * k); }
  int32_t i32at(size_t byte) const { return static_cast<int32_t>(Le32(params, byte)); }
  uint32_t u32at(size_t byte) const { return Le32(params, byte); }
};

// Records of a WMF behind `start` (22 for a placeable file, then the 18-byte header).
inline std::vector<Record> WmfRecords(const std::vector<uint8_t>& b, size_t start = 22 + 18) {
  std::vector<Record> out;
  size_t at = start;
  while (at + 6 <= b.size()) {
    const uint32_t words = Le32(b, at);
    Record r;
    r.type = Le16(b, at + 4);
    r.offset = at;
    if (words < 3 || at + words * 2 > b.size()) break;
    r.params.assign(b.begin() + static_cast<ptrdiff_t>(at + 6), b.begin() + static_cast<ptrdiff_t>(at + words * 2));
    out.push_back(r);
    at += words * 2;
    if (r.type == 0) break;
  }
  return out;
}

inline std::vector<Record> EmfRecords(const std::vector<uint8_t>& b) {
  std::vector<Record> out;
  size_t at = 0;
  while (at + 8 <= b.size()) {
    Record r;
    r.type = Le32(b, at);
    r.offset = at;
    const uint32_t size = Le32(b, at + 4);
    if (size < 8 || at + size > b.size()) break;
    r.params.assign(b.begin() + static_cast<ptrdiff_t>(at + 8), b.begin() + static_cast<ptrdiff_t>(at + size));
    out.push_back(r);
    at += size;
    if (r.type == 14) break;
  }
  return out;
}

inline std::vector<Record> RecordsOf(Format format, const std::vector<uint8_t>& bytes) {
  return format == Format::Wmf ? WmfRecords(bytes) : EmfRecords(bytes);
}

inline int CountType(const std::vector<Record>& records, uint32_t type) {
  int n = 0;
  for (const Record& r : records) n += r.type == type ? 1 : 0;
  return n;
}

// ---- files and external programs -----------------------------------------------------------------------------

inline void WriteBytes(const std::string& path, const std::vector<uint8_t>& bytes) {
  std::ofstream out(path, std::ios::binary);
  out.write(reinterpret_cast<const char*>(bytes.data()), static_cast<std::streamsize>(bytes.size()));
}

inline std::vector<uint8_t> ReadBytes(const std::string& path) {
  std::ifstream in(path, std::ios::binary);
  return std::vector<uint8_t>(std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>());
}

struct ToolRun {
  bool started = false;
  int exitCode = -1;
  QString out;
  QString err;
};

// Runs a program with fixed arguments (no shell) and waits for it; in workingDirectory when given (for tools
// that write files beside their input, such as unrtf with its pictures).
inline ToolRun RunTool(const QString& program, const QStringList& arguments, const QString& workingDirectory = {}) {
  QProcess process;
  if (!workingDirectory.isEmpty()) process.setWorkingDirectory(workingDirectory);
  process.start(program, arguments);
  ToolRun run;
  run.started = process.waitForStarted(10000);
  if (!run.started) return run;
  process.waitForFinished(60000);
  run.exitCode = process.exitStatus() == QProcess::NormalExit ? process.exitCode() : -1;
  run.out = QString::fromUtf8(process.readAllStandardOutput());
  run.err = QString::fromUtf8(process.readAllStandardError());
  return run;
}

// ---- images ---------------------------------------------------------------------------------------------------

// Pixels of a that no pixel of b within one pixel matches, and the other way round: what differs beyond the
// shift of a glyph edge.
inline int PixelsApartBeyondOne(const QImage& a, const QImage& b) {
  if (a.size() != b.size()) return a.width() * a.height() + 1;
  const auto near = [](const QImage& x, const QImage& y, int px, int py) {
    for (int dy = -1; dy <= 1; ++dy) {
      for (int dx = -1; dx <= 1; ++dx) {
        const int qx = px + dx;
        const int qy = py + dy;
        if (qx >= 0 && qy >= 0 && qx < y.width() && qy < y.height() && y.pixel(qx, qy) == x.pixel(px, py)) {
          return true;
        }
      }
    }
    return false;
  };
  int apart = 0;
  for (int y = 0; y < a.height(); ++y) {
    for (int x = 0; x < a.width(); ++x) {
      if (a.pixel(x, y) == b.pixel(x, y)) continue;
      if (!near(a, b, x, y) || !near(b, a, x, y)) ++apart;
    }
  }
  return apart;
}

}  // namespace metafiletest
