// The written metafiles read by independent programs: libwmf's wmf2svg and wmf2gd, and emf2svg-conv.
// scripts/setup.sh installs them (with the URW fonts libwmf needs); a missing program fails, never skips.

#include <gtest/gtest.h>

#include <QDir>
#include <QFile>
#include <QPainter>
#include <QRegularExpression>
#include <QTemporaryDir>

#include <cmath>

#include "CanvasTestSupport.h"
#include "GuiTestApp.h"
#include "MetafileReader.h"
#include "MetafileTestSupport.h"
#include "OutsidePrograms.h"

namespace platform {
namespace {

using metafiletest::kSceneHeight;
using metafiletest::kSceneWidth;
using metafiletest::RecordScene;
using metafiletest::RunTool;
using metafiletest::SceneCounts;
using metafiletest::SvgBox;
using metafiletest::ToolRun;

// The elements of a libwmf SVG, in order.
struct LibwmfSvg {
  // Start and end point in the order written, not sorted into left, top, right and bottom.
  std::vector<SvgBox> lines;
  std::vector<std::vector<QPointF>> polylines;
  std::vector<std::vector<QPointF>> polygons;
  // Left, top, right and bottom, worked out from the width and height in the SVG.
  std::vector<SvgBox> rects;
  QStringList texts;
  std::vector<double> numbers;  // every number of the document, in order
};

// Matches the text libwmf writes rather than parsing XML, so attribute order and spacing matter.
// An element written in another form is not found, and shows up in the callers as a wrong count.
LibwmfSvg ScanLibwmfSvg(const QString& svg) {
  LibwmfSvg s;
  static const QRegularExpression line(R"re(<line x1="([-\d.]+)" y1="([-\d.]+)" x2="([-\d.]+)" y2="([-\d.]+)")re");
  static const QRegularExpression rect(R"re(<rect x="([-\d.]+)" y="([-\d.]+)" width="([-\d.]+)" height="([-\d.]+)")re");
  // One pattern serves both elements; the first capture decides which list the points go to.
  static const QRegularExpression polyline(R"re(<(polyline|polygon) points="([^"]*)")re");
  static const QRegularExpression text(R"re(>([^<>]*)</text>)re");
  // Takes only numbers with a decimal point: "12.50" is collected, a bare "12" is not.
  static const QRegularExpression number(R"re(-?\d+\.\d+)re");
  for (auto m = line.globalMatch(svg); m.hasNext();) {
    const auto g = m.next();
    s.lines.push_back(
        {g.captured(1).toDouble(), g.captured(2).toDouble(), g.captured(3).toDouble(), g.captured(4).toDouble()});
  }
  for (auto m = rect.globalMatch(svg); m.hasNext();) {
    const auto g = m.next();
    const double x = g.captured(1).toDouble();
    const double y = g.captured(2).toDouble();
    // The recorded rectangles are compared by their edges, so x="10" with width="30" is stored as
    // 10 and 40.
    s.rects.push_back({x, y, x + g.captured(3).toDouble(), y + g.captured(4).toDouble()});
  }
  for (auto m = polyline.globalMatch(svg); m.hasNext();) {
    const auto g = m.next();
    std::vector<QPointF> points;
    // simplified() folds line breaks and runs of spaces into one space, so "10,20 30,40" splits
    // into two pairs whatever the layout. A piece that is not exactly two values is dropped, and
    // the point count then differs.
    for (const QString& pair : g.captured(2).simplified().split(' ', Qt::SkipEmptyParts)) {
      const QStringList xy = pair.split(',');
      if (xy.size() == 2) points.emplace_back(xy[0].toDouble(), xy[1].toDouble());
    }
    (g.captured(1) == QStringLiteral("polyline") ? s.polylines : s.polygons).push_back(points);
  }
  for (auto m = text.globalMatch(svg); m.hasNext();) s.texts << m.next().captured(1).trimmed();
  for (auto m = number.globalMatch(svg); m.hasNext();) s.numbers.push_back(m.next().captured(0).toDouble());
  return s;
}

// Allows a difference of one pixel, the limit included: 10 and 11 agree, 10 and 11.2 do not.
bool Within(double a, double b) { return std::abs(a - b) <= 1.0; }

bool BoxWithin(const SvgBox& a, const SvgBox& b) {
  return Within(a.x0, b.x0) && Within(a.y0, b.y0) && Within(a.x1, b.x1) && Within(a.y1, b.y1);
}

// The sizes are compared first because the loop indexes both lists with the same counter.
bool PointsWithin(const std::vector<QPointF>& a, const std::vector<GdiPoint>& b) {
  if (a.size() != b.size()) return false;
  for (size_t i = 0; i < a.size(); ++i) {
    if (!Within(a[i].x(), b[i].X) || !Within(a[i].y(), b[i].Y)) return false;
  }
  return true;
}

// The image on an opaque white ground (wmf2gd writes RGBA).
QImage OnWhite(const QImage& image) {
  // A new QImage has undefined contents and RGB32 keeps no alpha, so the ground is filled first
  // and transparent pixels of the source end up white.
  QImage out(image.size(), QImage::Format_RGB32);
  out.fill(Qt::white);
  QPainter p(&out);
  p.drawImage(0, 0, image);
  return out;
}

class MetafileCheckersTest : public metafiletest::MetafileFileTest {
 protected:
  // wmf2svg fitting the drawn extent (the scene's frame) into the picture's size.
  ToolRun wmf2svg(const std::string& wmf, const std::string& svg) const {
    // The limits are the scene's own width and height, so the SVG coordinates come out in scene
    // pixels and can be compared with the recorded ones without conversion.
    return RunTool(
        outside::kWmf2svg.name,
        {QStringLiteral("--maxwidth=%1").arg(kSceneWidth), QStringLiteral("--maxheight=%1").arg(kSceneHeight),
         QStringLiteral("--maxsize"), QStringLiteral("-o"), QString::fromStdString(svg), QString::fromStdString(wmf)});
  }
};

// libwmf's converters also stop with a font error without fonts-urw-base35, which setup.sh installs with them.
const char* const kWithoutFonts = " (libwmf's converters also need fonts-urw-base35)";

TEST_F(MetafileCheckersTest, Wmf2svgConvertsPlaceableAndEmbeddedFilesWithEveryElementInPlace) {
  // RecordScene notes here what it drew, which gives the expected elements for both files.
  SceneCounts scene;
  const std::vector<uint8_t> placeable = RecordScene(false, &scene).toWmf();
  // What rich text embeds: the file behind its 22-byte placeable header, a plain metafile.
  const std::vector<uint8_t> embedded(placeable.begin() + 22, placeable.end());
  // The entries refer to the two vectors above instead of copying them.
  const struct {
    const char* name;
    const std::vector<uint8_t>& bytes;
  } files[] = {{"placeable.wmf", placeable}, {"embedded.wmf", embedded}};
  for (const auto& file : files) {
    SCOPED_TRACE(file.name);
    metafiletest::WriteBytes(path(file.name), file.bytes);
    const ToolRun run = wmf2svg(path(file.name), path("out.svg"));
    // A program that cannot be started ends the test here, with the message naming it.
    ASSERT_TRUE(run.started) << outside::Missing(outside::kWmf2svg);
    EXPECT_EQ(run.exitCode, 0) << run.err.toStdString() << kWithoutFonts;
    // A complaint on the error output fails the test even when the exit code is 0.
    EXPECT_EQ(run.err.trimmed(), QString()) << "no error message";
    QFile svgFile(QString::fromStdString(path("out.svg")));
    ASSERT_TRUE(svgFile.open(QIODevice::ReadOnly));
    const LibwmfSvg svg = ScanLibwmfSvg(QString::fromLatin1(svgFile.readAll()));  // libwmf writes the 8-bit text

    // Texts are checked for presence only; the shapes below are also checked for order and place.
    for (const std::string& text : scene.texts) EXPECT_TRUE(svg.texts.contains(QString::fromStdString(text))) << text;
    // Equal counts are required before the loop, since it reads both lists by one index.
    ASSERT_EQ(svg.lines.size(), scene.lines.size());
    for (size_t i = 0; i < svg.lines.size(); ++i) EXPECT_TRUE(BoxWithin(svg.lines[i], scene.lines[i])) << "line " << i;
    ASSERT_EQ(svg.rects.size(), scene.rectangles.size());
    for (size_t i = 0; i < svg.rects.size(); ++i) {
      EXPECT_TRUE(BoxWithin(svg.rects[i], scene.rectangles[i]))
          << "rect " << i << " at " << svg.rects[i].x0 << "," << svg.rects[i].y0;
    }
    ASSERT_EQ(svg.polylines.size(), scene.polylines.size());
    for (size_t i = 0; i < svg.polylines.size(); ++i) {
      EXPECT_TRUE(PointsWithin(svg.polylines[i], scene.polylines[i])) << "polyline " << i;
    }
    ASSERT_EQ(svg.polygons.size(), scene.polygons.size());
    for (size_t i = 0; i < svg.polygons.size(); ++i) {
      EXPECT_TRUE(PointsWithin(svg.polygons[i], scene.polygons[i])) << "polygon " << i;
    }
  }
}

// The second recording has its window origin at (100, 50). If the origin is honoured, the shift
// cancels out and both SVGs hold the same numbers in the same order.
TEST_F(MetafileCheckersTest, ASceneUnderAWindowOriginConvertsLikeTheSceneAtZero) {
  metafiletest::WriteBytes(path("zero.wmf"), RecordScene(false).toWmf());
  metafiletest::WriteBytes(path("moved.wmf"), RecordScene(false, nullptr, GdiPoint{100, 50}).toWmf());
  ASSERT_TRUE(wmf2svg(path("zero.wmf"), path("zero.svg")).started) << outside::Missing(outside::kWmf2svg);
  ASSERT_EQ(wmf2svg(path("moved.wmf"), path("moved.svg")).exitCode, 0);
  QFile zero(QString::fromStdString(path("zero.svg")));
  QFile moved(QString::fromStdString(path("moved.svg")));
  ASSERT_TRUE(zero.open(QIODevice::ReadOnly) && moved.open(QIODevice::ReadOnly));
  // Comparing every decimal number, not just the shapes, also covers values such as text
  // positions.
  const std::vector<double> a = ScanLibwmfSvg(QString::fromLatin1(zero.readAll())).numbers;
  const std::vector<double> b = ScanLibwmfSvg(QString::fromLatin1(moved.readAll())).numbers;
  ASSERT_EQ(a.size(), b.size());
  // Two empty lists would agree as well, so a fair number of values is demanded first.
  ASSERT_GT(a.size(), 50u);
  // Both files come from the same converter, so the tolerance is far below the one pixel used
  // against the recorded scene.
  for (size_t i = 0; i < a.size(); ++i) EXPECT_NEAR(a[i], b[i], 0.01) << "number " << i;
}

TEST_F(MetafileCheckersTest, Wmf2gdAgreesWithOurReplayOfTheSameRecording) {
  const Metafile scene = RecordScene(false, nullptr, {}, true);
  const std::vector<uint8_t> wmf = scene.toWmf();
  metafiletest::WriteBytes(path("scene.wmf"), wmf);
  const ToolRun run =
      RunTool(outside::kWmf2gd.name,
              {QStringLiteral("-t"), QStringLiteral("png"), QStringLiteral("--maxwidth=%1").arg(kSceneWidth),
               QStringLiteral("--maxheight=%1").arg(kSceneHeight), QStringLiteral("--maxsize"), QStringLiteral("-o"),
               QString::fromStdString(path("gd.png")), QString::fromStdString(path("scene.wmf"))});
  ASSERT_TRUE(run.started) << outside::Missing(outside::kWmf2gd);
  ASSERT_EQ(run.exitCode, 0) << run.err.toStdString() << kWithoutFonts;
  // A PNG that cannot be loaded gives a null image of size 0 by 0, which the size check below
  // turns into a failure.
  const QImage gd = OnWhite(QImage(QString::fromStdString(path("gd.png"))));
  ASSERT_EQ(gd.size(), QSize(kSceneWidth, kSceneHeight));
  // Both pictures go over white in the same way, so transparency cannot count as a difference.
  const QImage ours = OnWhite(scene.toImage());
  const int apart = metafiletest::PixelsApartBeyondOne(ours, gd);
  // Two renderers do not agree on every pixel, so up to 2 percent may differ: a picture of 100 by
  // 100 could have 200 such pixels.
  EXPECT_LE(apart, kSceneWidth * kSceneHeight * 2 / 100) << apart << " pixels differ";

  // For a human look: the scene played back from the written WMF and EMF beside libwmf's raster.
  const auto playedWmf = MetafileReader::Read(wmf);
  // The EMF needs a recording of its own, made with the enhanced flag set.
  const auto playedEmf = MetafileReader::Read(RecordScene(true).toEmf());
  ASSERT_TRUE(playedWmf && playedEmf);
  const QString folder = ScreenshotFolder();
  playedWmf->toImage().save(folder + QStringLiteral("/metafile_played_wmf.png"));
  playedEmf->toImage().save(folder + QStringLiteral("/metafile_played_emf.png"));
  gd.save(folder + QStringLiteral("/metafile_wmf2gd.png"));
}

TEST_F(MetafileCheckersTest, Emf2svgConvertsWrittenFilesWithEveryText) {
  SceneCounts scene;
  metafiletest::WriteBytes(path("scene.emf"), RecordScene(true, &scene).toEmf());
  const ToolRun run =
      RunTool(outside::kEmf2svgConv.name, {QStringLiteral("-i"), QString::fromStdString(path("scene.emf")),
                                           QStringLiteral("-o"), QString::fromStdString(path("scene.svg"))});
  ASSERT_TRUE(run.started) << outside::Missing(outside::kEmf2svgConv);
  ASSERT_EQ(run.exitCode, 0) << run.err.toStdString();
  QFile svgFile(QString::fromStdString(path("scene.svg")));
  ASSERT_TRUE(svgFile.open(QIODevice::ReadOnly));
  // This SVG is read as UTF-8, unlike the 8-bit output of libwmf, because the scene's texts go
  // beyond Latin-1.
  const QString svg = QString::fromUtf8(svgFile.readAll());
  // Makes sure the scene really holds such a text: the omega has no Latin-1 code, so a converter
  // that lost it would be noticed below.
  ASSERT_EQ(scene.texts[0], "Level 90° Ω");
  for (const std::string& text : scene.texts) {
    // The text must fill a whole CDATA section, so one that was split or altered does not match.
    EXPECT_TRUE(svg.contains(QStringLiteral("<![CDATA[%1]]>").arg(QString::fromStdString(text)))) << text;
  }
}

}  // namespace
}  // namespace platform
