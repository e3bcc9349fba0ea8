/*
 * Checks QtCanvas against the pixel rules of Windows GDI by drawing on small white or noisy images
 * and measuring what was painted. Helpers return the bounding box of the ink or count pixels of
 * one colour, and many expectations come from excluded right and bottom edges and from lines that
 * leave out their end point. Later tests cover text placement, the window and viewport mapping,
 * saved states and reading pixels back. One test writes a PDF page and has external tools
 * rasterise it, to show how a target without raster operations differs.
 */
#include "QtCanvas.h"

#include <gtest/gtest.h>

#include <QBuffer>
#include <QDir>
#include <QPdfWriter>
#include <QProcess>
#include <QTemporaryDir>

#include <functional>
#include <vector>

#include "CanvasTestSupport.h"
#include "GuiTestApp.h"
#include "OutsidePrograms.h"

namespace platform {
namespace {

using canvastest::InkBox;
using canvastest::IsWhite;
using canvastest::NoisyImage;
using canvastest::WhiteImage;

class QtCanvasTest : public ::testing::Test {
 protected:
  void SetUp() override {
    GuiTestApp();
    // Text tests measure glyphs, so the fixture stops here if the test fonts cannot be registered.
    ASSERT_TRUE(canvastest::RegisterTestFonts());
  }
};

constexpr QRgb kBlack = 0xFF000000u;

TEST_F(QtCanvasTest, ShapesAndLinesKeepTheWindowsPixelRules) {
  QImage img = WhiteImage(100, 100);
  {
    QtCanvas c(img);
    EXPECT_TRUE(c.caps().isRaster);
    EXPECT_EQ(c.caps().dpiY, 96);
    c.setBrushStyle(BrushStyle::Clear);
    c.rectangle(GdiRect{10, 10, 20, 20});
    c.moveTo(30, 5);
    c.lineTo(40, 5);
    c.moveTo(30, 10);
    c.lineTo(40, 20);  // 45 degrees
    c.ellipse(GdiRect{50, 10, 61, 21});
    // Left equals right, which leaves no area, so not even the outline is drawn.
    c.rectangle(GdiRect{70, 70, 70, 90});  // no area: nothing
    c.ellipse(GdiRect{80, 80, 81, 81});    // one pixel, as the pen covers it
    c.rectangle(GdiRect{85, 80, 86, 84});  // one column
    // Three equal points still mark one pixel, unlike the empty rectangle above.
    c.polygon(std::vector<GdiPoint>{{90, 80}, {90, 80}, {90, 80}});
    // Only moveTo and lineTo move the pen position; the shapes drawn since then have left it at
    // the end of the diagonal.
    EXPECT_EQ(c.penPos(), (GdiPoint{40, 20}));
  }
  // Outline on x = 10 and 19, y = 10 and 19; nothing at 20.
  for (int i = 10; i <= 19; ++i) {
    EXPECT_EQ(img.pixel(i, 10), kBlack) << i;
    EXPECT_EQ(img.pixel(i, 19), kBlack) << i;
    EXPECT_EQ(img.pixel(10, i), kBlack) << i;
    EXPECT_EQ(img.pixel(19, i), kBlack) << i;
  }
  EXPECT_TRUE(IsWhite(img, 20, 15));
  EXPECT_TRUE(IsWhite(img, 15, 20));
  EXPECT_TRUE(IsWhite(img, 15, 15));
  // lineTo leaves its end pixel, on the axis and on the diagonal.
  EXPECT_EQ(img.pixel(30, 5), kBlack);
  EXPECT_EQ(img.pixel(39, 5), kBlack);
  EXPECT_TRUE(IsWhite(img, 40, 5));
  EXPECT_EQ(img.pixel(39, 19), kBlack);
  EXPECT_TRUE(IsWhite(img, 40, 20));
  // InkBox measures within the crop, so the result is shifted back by the crop's left edge of 45.
  // The box 50..61 excludes its right edge and gives columns 50 to 60.
  EXPECT_EQ(InkBox(img.copy(45, 0, 55, 40)).translated(45, 0), QRect(QPoint(50, 10), QPoint(60, 20)));
  EXPECT_EQ(InkBox(img.copy(60, 60, 20, 40)), QRect());
  EXPECT_EQ(InkBox(img.copy(80, 80, 1, 20)), QRect(0, 0, 1, 1));
  // The crop begins at row 76, so rows 80 to 83 appear as 4 to 7.
  EXPECT_EQ(InkBox(img.copy(85, 76, 1, 20)), QRect(0, 4, 1, 4));
  EXPECT_EQ(img.pixel(90, 80), kBlack);
}

TEST_F(QtCanvasTest, FillsCoverTheirRectangle) {
  QImage img = WhiteImage(100, 100);
  {
    QtCanvas c(img);
    c.setBrushColor(clRed);
    c.fillRect(GdiRect{10, 10, 20, 20});
    // The right edge lies left of the left one. A fill treats this as empty and does not swap the
    // edges, whereas invertRect does.
    c.fillRect(GdiRect{50, 50, 40, 60});  // empty: nothing
    c.fillRect(GdiRect{50, 50, 50, 60});  // empty: nothing
    c.setPenStyle(PenStyle::Null);
    c.setBrushColor(clBlue);
    // Without a pen the rectangle loses the last row and column that the outline would have
    // covered, so it ends at 38 and not at 39.
    c.rectangle(GdiRect{30, 30, 40, 40});  // null pen: 30..38
    c.setBrushColor(clLime);
    // The frame is drawn with the brush, so it appears although the pen is still the null pen.
    c.frameRect(GdiRect{60, 10, 70, 20});
  }
  EXPECT_EQ(InkBox(img.copy(0, 0, 25, 25)), QRect(QPoint(10, 10), QPoint(19, 19)));
  EXPECT_EQ(InkBox(img.copy(25, 25, 20, 20)).translated(25, 25), QRect(QPoint(30, 30), QPoint(38, 38)));
  EXPECT_EQ(InkBox(img.copy(45, 45, 55, 55)), QRect());
  EXPECT_EQ(InkBox(img.copy(55, 5, 20, 20)).translated(55, 5), QRect(QPoint(60, 10), QPoint(69, 19)));
  EXPECT_TRUE(IsWhite(img, 65, 15));  // a frame, not a fill
}

TEST_F(QtCanvasTest, LinesLeaveTheirEndPixelInEveryDirection) {
  struct Case {
    GdiPoint from;
    GdiPoint to;
    // Equals the larger of the two distances, because the start is painted and the end is not: (3,
    // 3) to (9, 5) spans 6 by 2 and gives 6 pixels.
    int pixels;
  };
  const std::vector<Case> cases{
      {{5, 2}, {5, 10}, 8}, {{5, 10}, {5, 2}, 8}, {{2, 5}, {10, 5}, 8}, {{10, 5}, {2, 5}, 8},
      {{2, 2}, {8, 8}, 6},  {{8, 8}, {2, 2}, 6},  {{8, 2}, {2, 8}, 6},  {{2, 8}, {8, 2}, 6},
      {{5, 5}, {5, 4}, 1},  {{5, 5}, {4, 5}, 1},  {{3, 3}, {9, 5}, 6},  {{9, 5}, {3, 3}, 6},
  };
  for (const Case& tc : cases) {
    QImage img = WhiteImage(14, 14);
    {
      QtCanvas c(img);
      c.moveTo(tc.from.X, tc.from.Y);
      c.lineTo(tc.to.X, tc.to.Y);
    }
    const std::string what = std::to_string(tc.from.X) + "," + std::to_string(tc.from.Y) + " -> " +
                             std::to_string(tc.to.X) + "," + std::to_string(tc.to.Y);
    EXPECT_EQ(img.pixel(tc.from.X, tc.from.Y), kBlack) << what;
    EXPECT_TRUE(IsWhite(img, tc.to.X, tc.to.Y)) << what;
    // The exact count also catches stray pixels and gaps that the two end checks would miss.
    EXPECT_EQ(canvastest::CountPixels(img, kBlack), tc.pixels) << what;
  }
}

TEST_F(QtCanvasTest, PolylineJointsArePaintedOnceAndItsLastPointIsLeft) {
  QImage img = WhiteImage(40, 40);
  {
    QtCanvas c(img);
    c.setPen(PenSpec{clWhite, 0, PenStyle::Solid, PenMode::Xor});
    // The segments run right, down, left, up and finally along a slope, so joints are met from
    // several directions.
    const std::vector<GdiPoint> pts{{2, 2}, {20, 2}, {20, 20}, {5, 20}, {5, 8}, {14, 14}};
    c.polyline(pts);
  }
  // White xor white is black; a pixel painted twice would be white again.
  for (GdiPoint p : {GdiPoint{2, 2}, GdiPoint{20, 2}, GdiPoint{20, 20}, GdiPoint{5, 20}, GdiPoint{5, 8}}) {
    EXPECT_EQ(img.pixel(p.X, p.Y), kBlack) << p.X << "," << p.Y;
  }
  EXPECT_TRUE(IsWhite(img, 14, 14));
  // The last segment falls 6 rows over 9 columns. At column 13 that is 8 + 8 * 6 / 9 = 13.3, so
  // (13, 13) is the final pixel before the omitted end.
  EXPECT_EQ(img.pixel(13, 13), kBlack);
  // Ending upwards and to the left, and with a last segment of one pixel.
  for (const std::vector<GdiPoint>& pts :
       {std::vector<GdiPoint>{{30, 30}, {30, 25}, {22, 25}}, std::vector<GdiPoint>{{30, 35}, {36, 35}, {36, 36}}}) {
    QImage end = WhiteImage(40, 40);
    {
      QtCanvas c(end);
      c.setPen(PenSpec{clWhite, 0, PenStyle::Solid, PenMode::Xor});
      c.polyline(pts);
    }
    const GdiPoint last = pts.back();
    EXPECT_TRUE(IsWhite(end, last.X, last.Y)) << last.X;
    // Stops one short of the last point, which has just been checked to be blank.
    for (size_t i = 0; i + 1 < pts.size(); ++i) EXPECT_EQ(end.pixel(pts[i].X, pts[i].Y), kBlack) << i;
  }
}

TEST_F(QtCanvasTest, ArcsRunCounterClockwiseFromStartToEnd) {
  // From the right end of the diameter to the left end: the upper half only; the other way round the lower half.
  const auto inkOf = [](GdiPoint start, GdiPoint end, bool chord) {
    QImage img = WhiteImage(60, 60);
    QtCanvas c(img);
    c.setBrushColor(clRed);
    const GdiRect box{10, 10, 51, 51};  // centre (30, 30), radius 20
    if (chord) {
      c.chord(box, start, end);
    } else {
      c.arc(box, start, end);
    }
    return InkBox(img);
  };
  const QRect upper = inkOf({50, 30}, {10, 30}, false);
  const QRect lower = inkOf({10, 30}, {50, 30}, false);
  EXPECT_EQ(upper.top(), 10);
  // One row of tolerance around the diameter at row 30 allows for rounding at the arc's ends.
  EXPECT_LE(upper.bottom(), 31);
  EXPECT_GE(lower.top(), 29);
  EXPECT_EQ(lower.bottom(), 50);
  EXPECT_EQ(inkOf({50, 30}, {50, 30}, false), QRect(QPoint(10, 10), QPoint(50, 50)));  // same radial: full
  // The closing line runs along the diameter and the red fill lies above it, so a chord stays in
  // the same half as its arc.
  const QRect chordUpper = inkOf({50, 30}, {10, 30}, true);
  EXPECT_EQ(chordUpper.top(), 10);
  EXPECT_LE(chordUpper.bottom(), 31);
}

// Drawing each of these twice on a noisy raster image restores every pixel.
TEST_F(QtCanvasTest, InvertingOperationsTwiceRestoreANoisyImage) {
  // The name tells the failing case apart in the output, and draw is run once for each of two
  // canvases.
  struct Case {
    const char* name;
    std::function<void(QtCanvas&)> draw;
  };
  const std::vector<GdiPoint> poly{{3, 3}, {50, 9}, {20, 35}, {58, 38}};
  const std::vector<Case> cases{
      {"not-xor line",
       [](QtCanvas& c) {
         c.setPen(PenSpec{clRed, 0, PenStyle::Solid, PenMode::NotXor});
         c.moveTo(2, 3);
         c.lineTo(57, 31);
       }},
      {"xor polyline",
       [&](QtCanvas& c) {
         c.setPen(PenSpec{clAqua, 0, PenStyle::Solid, PenMode::Xor});
         c.polyline(poly);
       }},
      {"not-xor dashed rectangle",
       [](QtCanvas& c) {
         // The dashes have to start at the same place in both runs; a shifted pattern would leave
         // inverted pixels behind.
         c.setPen(PenSpec{clBlue, 0, PenStyle::Dash, PenMode::NotXor});
         c.setBrushStyle(BrushStyle::Clear);
         c.rectangle(GdiRect{5, 5, 50, 30});
       }},
      {"not-mode filled ellipse",
       [](QtCanvas& c) {
         c.setPen(PenSpec{clBlack, 0, PenStyle::Solid, PenMode::Not});
         // The pen mode must govern the interior as well. A fill that was simply copied would
         // destroy the noise inside, and the second run could not bring it back.
         c.ellipse(GdiRect{8, 4, 40, 36});
       }},
      {"invert rectangle",
       [](QtCanvas& c) {
         // The corners are given in reverse order on purpose; the inverted area is 10..40 by
         // 5..30.
         c.invertRect(GdiRect{40, 30, 10, 5});
       }},
      {"focus frame",
       [](QtCanvas& c) {
         c.drawFocusRect(GdiRect{4, 6, 55, 33});
       }},
  };
  for (const Case& tc : cases) {
    const QImage original = NoisyImage(60, 40);
    QImage img = original;
    {
      QtCanvas c(img);
      tc.draw(c);
    }
    // Without this check an operation that draws nothing would pass the test.
    EXPECT_NE(img, original) << tc.name;
    {
      // The second run gets a new canvas, so restoring the image cannot depend on state left over
      // from the first.
      QtCanvas c(img);
      tc.draw(c);
    }
    EXPECT_EQ(img, original) << tc.name;
  }
}

TEST_F(QtCanvasTest, InversionInvertsTheNormalisedRectangleOnly) {
  const QImage original = NoisyImage(30, 30);
  QImage img = original;
  {
    QtCanvas c(img);
    c.invertRect(GdiRect{20, 25, 5, 10});
  }
  for (int y = 0; y < 30; ++y) {
    for (int x = 0; x < 30; ++x) {
      const bool inside = x >= 5 && x < 20 && y >= 10 && y < 25;
      // Only the colour bits are inverted and alpha stays opaque. The corners (20, 25) and (5, 10)
      // are sorted to 5..20 by 10..25, with the far edges excluded.
      const QRgb want = inside ? (0xFF000000u | (~original.pixel(x, y) & 0xFFFFFFu)) : original.pixel(x, y);
      // An assertion ends the test at the first wrong pixel, where an expectation could report up
      // to 900 of them.
      ASSERT_EQ(img.pixel(x, y), want) << x << "," << y;
    }
  }
}

// A PDF page rasterised by poppler's pdftoppm at 96 dpi.
QImage RenderPdf(const std::function<void(QtCanvas&)>& draw, const QString& folder, CanvasCaps* caps = nullptr) {
  const QString pdf = folder + QStringLiteral("/page.pdf");
  {
    // The inner block makes the canvas and then the writer go out of scope, which completes the
    // file before the tools below open it.
    QPdfWriter writer(pdf);
    // Page units and the later rasterisation both use 96 dpi, so a logical coordinate can be read
    // back as the same pixel. The page of 80 points is 80 * 96 / 72, or about 106 pixels wide.
    writer.setResolution(96);
    writer.setPageSize(QPageSize(QSizeF(80, 80), QPageSize::Point));
    writer.setPageMargins(QMarginsF(0, 0, 0, 0));
    QtCanvas c(writer);
    if (caps != nullptr) *caps = c.caps();
    draw(c);
  }
  QProcess info;
  info.start(outside::kPdfinfo.name, {pdf});
  info.waitForFinished();
  // A null image is the signal for failure, and the caller asserts on it. The text must match the
  // column spacing that pdfinfo prints.
  if (!QString::fromUtf8(info.readAllStandardOutput()).contains(QStringLiteral("Pages:           1"))) return {};
  QProcess ppm;
  // With -singlefile the tool adds no page number to the name, so the result is found as page.png.
  ppm.start(outside::kPdftoppm.name, {QStringLiteral("-png"), QStringLiteral("-r"), QStringLiteral("96"),
                                      QStringLiteral("-singlefile"), pdf, folder + QStringLiteral("/page")});
  ppm.waitForFinished();
  return QImage(folder + QStringLiteral("/page.png")).convertToFormat(QImage::Format_ARGB32);
}

TEST_F(QtCanvasTest, PdfPagesDrawPenModesAsCopyAndNoInversions) {
  QTemporaryDir dir;
  ASSERT_TRUE(dir.isValid());
  CanvasCaps caps;
  const QImage page = RenderPdf(
      [](QtCanvas& c) {
        c.setBrushColor(clBlack);
        c.fillRect(GdiRect{10, 60, 70, 70});  // the band to invert
        c.setPen(PenSpec{clBlack, 0, PenStyle::Solid, PenMode::NotXor});
        // On a raster image two rounds would cancel out and leave the page as it was, which makes
        // the number of rounds part of the test.
        for (int i = 0; i < 2; ++i) {
          c.moveTo(10, 20);
          c.lineTo(90, 20);
          c.invertRect(GdiRect{0, 55, 100, 75});
          c.drawFocusRect(GdiRect{5, 30, 95, 50});
        }
      },
      dir.path(), &caps);
  ASSERT_FALSE(page.isNull()) << "pdfinfo/pdftoppm (poppler-utils) failed";
  EXPECT_FALSE(caps.isRaster);
  EXPECT_FALSE(caps.supportsRop2);
  EXPECT_TRUE(caps.isPrinter);
  // The not-xor line drawn twice stays (drawn as copy), the band is not inverted, no focus frame appears.
  EXPECT_LT(qGray(page.pixel(40, 20)), 128);
  EXPECT_LT(qGray(page.pixel(40, 65)), 128);
  // Row 57 lies inside the inverted area 55..75 but above the black band 60..70, so an inversion
  // would have turned it black.
  EXPECT_GT(qGray(page.pixel(40, 57)), 200);
  // Row 30 is the top edge of the focus rectangle.
  for (int x = 5; x < 95; ++x) EXPECT_GT(qGray(page.pixel(x, 30)), 200) << x;
}

TEST_F(QtCanvasTest, FontEmHeightFollowsTheResolution) {
  FontSpec font;
  font.size = 8;
  // A size is in points: 8 * 96 / 72 is 10.67, rounded to 11. Once a height is set, as below, it
  // wins over the size and the resolution no longer matters.
  EXPECT_EQ(FontEmHeight(font, 96), 11);
  EXPECT_EQ(FontEmHeight(font, 600), 67);
  font.height = 20;
  EXPECT_EQ(FontEmHeight(font, 600), 20);
  QImage img = WhiteImage(10, 10);
  // 23622 dots per metre times 0.0254 gives 599.999, so the canvas has to round and not truncate
  // to report 600.
  img.setDotsPerMeterY(23622);  // 600 dpi
  QtCanvas c(img);
  EXPECT_EQ(c.caps().dpiY, 600);
  EXPECT_EQ(c.fontMetrics().emHeight, 67);
  const FontMetrics m = c.fontMetrics();
  EXPECT_EQ(m.height, m.ascent + m.descent);
  EXPECT_EQ(c.textExtent("a").cy, m.height);  // ascent + descent whatever the text
  EXPECT_EQ(c.textExtent("Wg").cy, m.height);
}

TEST_F(QtCanvasTest, TextIsPlacedByTheAlignFlags) {
  FontSpec font;
  font.size = 12;
  const auto inkOf = [&](uint32_t align, int x, int y, FontSpec f) {
    QImage img = WhiteImage(300, 200);
    QtCanvas c(img);
    c.setFont(f);
    c.setBkMode(BkMode::Transparent);
    c.setTextAlign(align);
    // Capital H has straight sides and no descender, so the ink box shows both the text's edges
    // and its baseline.
    c.textOut(x, y, "HHHHHH");
    return InkBox(img);
  };
  QImage probe = WhiteImage(10, 10);
  QtCanvas measure(probe);
  measure.setFont(font);
  const GdiSize size = measure.textExtent("HHHHHH");
  const FontMetrics m = measure.fontMetrics();

  const QRect left = inkOf(TA_LEFT | TA_TOP, 100, 50, font);
  const QRect right = inkOf(TA_RIGHT | TA_TOP, 200, 50, font);
  const QRect centre = inkOf(TA_CENTER | TA_TOP, 150, 50, font);
  const QRect baseline = inkOf(TA_LEFT | TA_BASELINE, 100, 80, font);
  EXPECT_NEAR(left.left(), 100, 2);
  EXPECT_NEAR(right.right(), 199, 2);  // ends at x
  // The right column is inclusive, and the added one turns the pair into the true middle of the
  // text.
  EXPECT_NEAR((centre.left() + centre.right() + 1) / 2.0, 150, 1.0);
  EXPECT_NEAR(right.width(), left.width(), 1);
  // Top alignment puts the baseline at 50 plus the ascent, and the letters end on the row just
  // above it. For the same reason text with its baseline at 80 ends at row 79.
  EXPECT_EQ(left.bottom(), 50 + m.ascent - 1);  // "H" sits on the baseline
  EXPECT_EQ(baseline.bottom(), 79);
  EXPECT_GE(size.cx, left.width());

  FontSpec up = font;
  up.escapement = 900;
  // Centring follows the direction of the text. Once it is turned, the middle lies at y = 100 and
  // x marks the side where the glyph tops are.
  const QRect rotated = inkOf(TA_CENTER | TA_TOP, 150, 100, up);
  EXPECT_GT(rotated.height(), 3 * rotated.width());  // reads upwards
  EXPECT_NEAR((rotated.top() + rotated.bottom() + 1) / 2.0, 100, 1.0);
  EXPECT_GE(rotated.left(), 100);  // the text's top faces left, its glyphs lie right of x
}

TEST_F(QtCanvasTest, ClippedTextPaintsNothingOutsideItsRectangle) {
  QImage img = WhiteImage(200, 60);
  {
    QtCanvas c(img);
    FontSpec f;
    f.size = 14;
    c.setFont(f);
    c.setBkColor(clYellow);
    // The text starts at x = 5, left of the rectangle, and runs past its right edge, so clipping
    // is needed on both sides. The opaque flag fills the whole rectangle with the background
    // colour, which is why the ink box matches it exactly.
    c.extTextOut(5, 10, ETO_CLIPPED | ETO_OPAQUE, GdiRect{20, 12, 70, 30}, "Clipped text that is long");
  }
  const QRect ink = InkBox(img);
  EXPECT_EQ(ink, QRect(QPoint(20, 12), QPoint(69, 29)));
  EXPECT_EQ(img.pixel(21, 28), QColor(Qt::yellow).rgb());
}

TEST_F(QtCanvasTest, WindowAndViewportMapLikeTheAnisotropicMode) {
  CanvasState s;
  s.windowExt = {800, 600};
  s.viewportOrg = {120, 80};
  s.viewportExt = {5000, 3750};
  const CanvasMapping m = MappingOf(s);
  // The scale is 5000 / 800 = 6.25, so the far corner of the window lands at 800 * 6.25 + 120 =
  // 5120.
  EXPECT_DOUBLE_EQ(800 * m.scaleX + m.offsetX, 120 + 5000);
  EXPECT_DOUBLE_EQ(600 * m.scaleY + m.offsetY, 80 + 3750);
  EXPECT_DOUBLE_EQ(m.offsetX, 120);

  QImage img = WhiteImage(600, 500);
  {
    QtCanvas c(img);
    EXPECT_TRUE(c.setWindowExt(80, 60));
    EXPECT_TRUE(c.setViewportExt(500, 375));
    // A zero extent would collapse the mapping. The refused call must keep the earlier extent, as
    // the box measured below confirms.
    EXPECT_FALSE(c.setViewportExt(0, 10));  // refused
    c.setViewportOrg(50, 40);
    c.setBrushColor(clBlack);
    c.fillRect(GdiRect{0, 0, 80, 60});
  }
  EXPECT_EQ(InkBox(img), QRect(50, 40, 500, 375));
}

TEST_F(QtCanvasTest, TheFirstShapeAfterAMappingChangeCoversItsWholeMappedBox) {
  QImage img = WhiteImage(600, 500);
  {
    QtCanvas c(img);
    c.setBrushColor(clBlack);
    EXPECT_TRUE(c.setWindowExt(80, 60));
    EXPECT_TRUE(c.setViewportExt(500, 375));
    c.setViewportOrg(50, 40);
    // The excluded edge has to be removed in device pixels. Taken off in logical units, column 79
    // would map to 50 + 79 * 6.25 = 543.75 and the shape would stop short of 549.
    c.rectangle(GdiRect{0, 0, 80, 60});  // device pixels 50..549 and 40..414
  }
  EXPECT_EQ(InkBox(img), QRect(50, 40, 500, 375));
}

TEST_F(QtCanvasTest, RestoreDcBringsBackPenBrushFontMappingAndClip) {
  QImage img = WhiteImage(50, 50);
  QtCanvas c(img);
  const CanvasState before = c.state();
  const int32_t level = c.saveDC();
  // Levels count from one, and the returned number is what restoreDC takes.
  EXPECT_EQ(level, 1);
  c.setPen(PenSpec{clRed, 3, PenStyle::Dot, PenMode::Xor});
  c.setBrush(BrushSpec{clBlue, BrushStyle::Clear});
  FontSpec f;
  f.face = "DejaVu Sans";
  f.size = 20;
  f.bold = true;
  c.setFont(f);
  c.setWindowOrg(5, 5);
  c.setViewportExt(2, 2);
  c.intersectClip(GdiRect{0, 0, 3, 3});
  EXPECT_EQ(c.saveDC(), 2);
  c.setPenColor(clGreen);
  // A failed restore must leave the stack as it is, since the valid one below still relies on
  // level 1.
  EXPECT_FALSE(c.restoreDC(3));  // not on the stack
  EXPECT_FALSE(c.restoreDC(0));
  EXPECT_TRUE(c.restoreDC(level));  // drops the later save too
  EXPECT_EQ(c.saveLevel(), 0);
  EXPECT_EQ(c.state().pen, before.pen);
  EXPECT_EQ(c.state().brush, before.brush);
  EXPECT_EQ(c.state().font, before.font);
  EXPECT_EQ(c.state().windowOrg, before.windowOrg);
  EXPECT_EQ(c.state().viewportExt, before.viewportExt);
  c.setBrushColor(clBlack);
  c.fillRect(GdiRect{0, 0, 50, 50});  // the clip is gone
  // All 2500 pixels are black only if the shifted origin, the changed scale and the clip of 3 by 3
  // have gone.
  EXPECT_EQ(canvastest::CountPixels(img, kBlack), 50 * 50);
}

TEST_F(QtCanvasTest, PixelsReadBackOnRasterTargets) {
  QImage img = WhiteImage(20, 20);
  QtCanvas c(img);
  c.setPixel(3, 4, clRed);
  EXPECT_EQ(c.pixel(3, 4), clRed);
  EXPECT_EQ(c.pixel(4, 4), clWhite);
  // Column 20 is the first one past the image. A point outside gives an empty result and not a
  // colour that could be mistaken for a real one.
  EXPECT_FALSE(c.pixel(20, 0).has_value());
  EXPECT_FALSE(c.pixel(-1, 0).has_value());
}

}  // namespace
}  // namespace platform
