/*
 * Draws into a recording canvas and checks that the resulting picture behaves like the drawing
 * calls it was made from. A recorder hands out a Metafile, a sized list of commands that can be
 * played into a rectangle of another canvas, turned into an image or written as SVG. One shared
 * scene goes down the direct and the recorded route, which must agree pixel for pixel, and down
 * the SVG route, which is sampled at two points. Smaller pictures cover scaling, nesting, copying,
 * text resolution and unbalanced restores.
 */
#include "Metafile.h"

#include <gtest/gtest.h>

#include <QPainter>
#include <QSvgRenderer>

#include <vector>

#include "CanvasTestSupport.h"
#include "GuiTestApp.h"
#include "QtCanvas.h"
#include "RecordingCanvas.h"

namespace platform {
namespace {

using canvastest::InkBox;
using canvastest::WhiteImage;

class MetafileTest : public ::testing::Test {
 protected:
  void SetUp() override {
    GuiTestApp();
    ASSERT_TRUE(canvastest::RegisterTestFonts());
  }
};

// A scene that uses every kind of command: state, lines, shapes, text (aligned, rotated, clipped, tabbed), a
// raster picture, pen modes, mapping, clip and nested saves.
void DrawScene(Canvas& c) {
  c.setBrushColor(RgbToColor(240, 240, 200));
  c.fillRect(GdiRect{0, 0, 200, 150});
  c.setPen(PenSpec{clNavy, 0, PenStyle::Solid, PenMode::Copy});
  c.moveTo(5, 5);
  c.lineTo(190, 60);
  const std::vector<GdiPoint> poly{{10, 140}, {40, 100}, {70, 130}, {100, 90}};
  c.polyline(poly);
  c.setPenStyle(PenStyle::DashDot);
  c.setBrush(BrushSpec{clYellow, BrushStyle::Solid});
  c.polygon(std::vector<GdiPoint>{{120, 100}, {180, 110}, {150, 145}});
  c.setPen(PenSpec{clMaroon, 3, PenStyle::Solid, PenMode::Copy});
  c.rectangle(GdiRect{10, 10, 60, 40});
  c.roundRect(GdiRect{70, 10, 120, 40}, 12, 12);
  c.setPenWidth(0);
  c.ellipse(GdiRect{130, 10, 190, 45});
  c.arc(GdiRect{20, 50, 60, 90}, {60, 70}, {20, 70});
  c.chord(GdiRect{70, 50, 110, 90}, {110, 70}, {90, 50});
  c.polyBezier(std::vector<GdiPoint>{{120, 60}, {140, 40}, {160, 100}, {190, 70}});
  c.setPixel(3, 3, clRed);
  c.setBrushColor(clGreen);
  c.frameRect(GdiRect{150, 60, 170, 80});
  FontSpec f;
  f.size = 9;
  f.color = clBlack;
  c.setFont(f);
  c.setBkMode(BkMode::Transparent);
  c.setTextAlign(TA_CENTER | TA_BASELINE);
  c.textOut(100, 100, "Vantu 1.0");
  // Escapement counts tenths of a degree, so 900 turns the text by 90 degrees and it reads
  // upwards.
  f.escapement = 900;
  f.bold = true;
  c.setFont(f);
  c.textOut(195, 140, "up");
  f.escapement = 0;
  f.bold = false;
  c.setFont(f);
  c.setTextAlign(TA_LEFT | TA_TOP);
  c.setBkMode(BkMode::Opaque);
  c.setBkColor(clAqua);
  c.extTextOut(5, 95, ETO_CLIPPED, GdiRect{5, 95, 40, 105}, "clipped away");
  c.tabbedTextOut(5, 110, "a\tb\tc", 2);
  std::vector<uint32_t> pixels(16 * 8);
  // Sixteen columns are not a multiple of three, so the coloured pixels move one column left on
  // each row: 0, 3, 6 in the first, 2, 5, 8 in the second. A picture that is mirrored or read with
  // a wrong row length would therefore look different.
  for (size_t i = 0; i < pixels.size(); ++i) pixels[i] = (i % 3 == 0) ? 0xFFFF0000u : 0xFF0000FFu;
  c.stretchDraw(ImageView{16, 8, 16 * 4, pixels.data()}, GdiRect{60, 110, 92, 126});
  const int32_t level = c.saveDC();
  // The new origin puts logical (0, 0) at pixel (100, 100). The rectangle below, from -10 to 30,
  // would cover pixels 90 to 129, and the clip cuts off its left and top edges.
  c.setWindowOrg(-100, -100);
  c.intersectClip(GdiRect{0, 0, 40, 40});
  c.setPen(PenSpec{clBlack, 0, PenStyle::Solid, PenMode::NotXor});
  c.setBrushStyle(BrushStyle::Clear);
  c.rectangle(GdiRect{-10, -10, 30, 30});
  // Undoes the origin, the clip, the pen and the brush together. The last line depends on this: it
  // changes only the colour of the restored pen and uses coordinates of the unshifted mapping.
  c.restoreDC(level);
  c.setPenColor(clPurple);
  c.moveTo(0, 149);
  c.lineTo(199, 149);
}

TEST_F(MetafileTest, ARecordedScenePlaysLikeDirectDrawing) {
  QImage direct = WhiteImage(200, 150);
  {
    QtCanvas c(direct);
    DrawScene(c);
  }
  RecordingCanvas rec(200, 150);
  DrawScene(rec);
  const Metafile pic = rec.metafile();
  EXPECT_EQ(pic.width(), 200);
  EXPECT_EQ(pic.height(), 150);
  QImage played = WhiteImage(200, 150);
  {
    QtCanvas c(played);
    // The target has the size of the picture, so the scale is one and no rounding can excuse a
    // difference.
    pic.play(c, GdiRect{0, 0, 200, 150});
    // The scene saves and restores by itself, and playing may save as well; all of it has to
    // balance.
    EXPECT_EQ(c.saveLevel(), 0);
    EXPECT_EQ(c.state().pen, PenSpec{});  // the target's state is as before
  }
  EXPECT_EQ(played, direct);
  // For this to be equal, toImage must also choose the picture's own size and a white background.
  EXPECT_EQ(pic.toImage(), direct);
  played.save(ScreenshotFolder() + QStringLiteral("/metafile_scene.png"));
}

TEST_F(MetafileTest, PlayingIntoALargerRectangleScales) {
  RecordingCanvas rec(50, 40);
  rec.setBrushColor(clBlack);
  rec.fillRect(GdiRect{10, 10, 30, 20});
  rec.setPen(PenSpec{clBlack, 1, PenStyle::Solid, PenMode::Copy});
  rec.moveTo(0, 35);
  rec.lineTo(50, 35);
  const Metafile pic = rec.takeMetafile();
  QImage img = WhiteImage(150, 120);
  {
    QtCanvas c(img);
    // The picture is 50 by 40 and the target 100 by 80. The filled box 10..30 by 10..20 lands on
    // 20 + 2 * 10 = 40 up to 80 and 10 + 2 * 10 = 30 up to 50, with the far edges excluded.
    pic.play(c, GdiRect{20, 10, 120, 90});  // twice the size
  }
  EXPECT_EQ(InkBox(img.copy(0, 0, 150, 60)), QRect(QPoint(40, 30), QPoint(79, 49)));
  // A pen of one unit becomes two pixels wide.
  int row = 0;
  // Logical row 35 maps to 10 + 2 * 35 = 80. The count runs down one column across that row, and
  // the crop checked above ends at row 60 to keep this line out.
  for (int y = 70; y < 90; ++y) row += qGray(img.pixel(70, y)) < 128 ? 1 : 0;
  EXPECT_EQ(row, 2);
  // Nothing for an empty target or an empty picture.
  QImage untouched = WhiteImage(20, 20);
  {
    QtCanvas c(untouched);
    pic.play(c, GdiRect{5, 5, 5, 15});
    Metafile().play(c, GdiRect{0, 0, 20, 20});
  }
  EXPECT_EQ(InkBox(untouched), QRect());
}

TEST_F(MetafileTest, NestedPicturesComposeTheirMappings) {
  RecordingCanvas inner(10, 10);
  inner.setBrushColor(clRed);
  inner.fillRect(GdiRect{0, 0, 5, 5});
  RecordingCanvas outer(100, 100);
  outer.setWindowExt(2, 2);  // a mapping of the outer picture that the inner one must keep
  outer.setViewportExt(1, 1);
  // Ten inner units fill 40 outer ones, a factor of 4. The outer mapping halves that and playback
  // doubles it again, so the red box of 5 units ends up 20 pixels wide.
  outer.stretchDraw(inner.metafile(), GdiRect{40, 40, 80, 80});
  QImage img = WhiteImage(200, 200);
  {
    QtCanvas c(img);
    outer.metafile().play(c, GdiRect{0, 0, 200, 200});  // outer scaled by 2
  }
  // (40, 40)..(60, 60) in outer logical units is (20, 20)..(30, 30) in outer pixels, (40, 40)..(60, 60) here.
  EXPECT_EQ(InkBox(img), QRect(QPoint(40, 40), QPoint(59, 59)));
}

TEST_F(MetafileTest, CopiesAreDeepAndCommentsDefaultToTheProgram) {
  RecordingCanvas rec(30, 20);
  rec.setBrushColor(clBlue);
  rec.fillRect(GdiRect{0, 0, 10, 10});
  Metafile a = rec.metafile();
  EXPECT_TRUE(a.enhanced());
  EXPECT_EQ(a.createdBy(), "Dunmar");
  EXPECT_EQ(a.description(), "Vantu");
  Metafile b = a;
  EXPECT_EQ(a, b);
  // No brush is appended with it: the fill uses the blue brush still selected by the recorded
  // commands. The new box touches the old one at a corner, which makes the ink box of b 20 by 20.
  b.append(mfc::FillRect{GdiRect{10, 10, 20, 20}});
  b.setComments("x", "y");
  EXPECT_NE(a, b);
  // The difference is the one appended fill, so changing the comments adds no command.
  EXPECT_EQ(a.commands().size() + 1, b.commands().size());
  EXPECT_EQ(a.createdBy(), "Dunmar");
  EXPECT_EQ(InkBox(a.toImage()), QRect(0, 0, 10, 10));
  EXPECT_EQ(InkBox(b.toImage()), QRect(0, 0, 20, 20));
}

TEST_F(MetafileTest, RecordingMeasuresTextAtItsReferenceResolution) {
  RecordingCanvas screen(RecordingOptions{.width = 10, .height = 10});
  RecordingCanvas printer(RecordingOptions{.width = 10, .height = 10, .dpiX = 600, .dpiY = 600});
  EXPECT_EQ(screen.fontMetrics().emHeight, 11);
  // Both values fit an eight point font: 8 * 96 / 72 is 10.67, rounded to 11, and 8 * 600 / 72 is
  // 66.67, rounded to 67.
  EXPECT_EQ(printer.fontMetrics().emHeight, 67);
  EXPECT_TRUE(printer.caps().isMetafile);
  EXPECT_FALSE(printer.caps().isRaster);
  QImage img = WhiteImage(10, 10);
  QtCanvas direct(img);
  EXPECT_EQ(screen.textExtent("Vantu"), direct.textExtent("Vantu"));
  // Fonts are recorded with their em height, so the picture keeps its size on any device.
  screen.textOut(0, 0, "x");
  // The index relies on exactly two commands coming before the font, so a change in what a new
  // recording writes first has to be followed here.
  const auto* font = std::get_if<mfc::SetFont>(&screen.metafile().commands()[2]);
  ASSERT_NE(font, nullptr);
  EXPECT_EQ(font->font.height, 11);
}

TEST_F(MetafileTest, FocusFramesAndInversionAreNotRecordedAndBadRestoresAreIgnored) {
  RecordingCanvas rec(20, 20);
  // Taken as a baseline, because a new recording need not be empty.
  const size_t start = rec.metafile().commands().size();
  rec.drawFocusRect(GdiRect{0, 0, 10, 10});
  rec.invertRect(GdiRect{0, 0, 10, 10});
  EXPECT_FALSE(rec.pixel(1, 1).has_value());
  EXPECT_EQ(rec.metafile().commands().size(), start);

  Metafile pic = rec.takeMetafile();
  pic.append(mfc::RestoreDC{-3});  // more restores than the picture saved
  pic.append(mfc::SetBrush{BrushSpec{clBlack, BrushStyle::Solid}});
  pic.append(mfc::FillRect{GdiRect{0, 0, 5, 5}});
  QImage img = WhiteImage(20, 20);
  QtCanvas c(img);
  // Gives the target a save level of its own, which the surplus restores in the picture must not
  // pop.
  const int32_t outer = c.saveDC();
  pic.play(c, GdiRect{0, 0, 20, 20});
  EXPECT_EQ(c.saveLevel(), outer);
  // The commands after the bad restore still run, otherwise this box would be missing.
  EXPECT_EQ(InkBox(img), QRect(0, 0, 5, 5));
}

TEST_F(MetafileTest, SvgOutputReadsBackInQtsRenderer) {
  RecordingCanvas rec(200, 150);
  DrawScene(rec);
  const QByteArray svg = rec.metafile().toSvg();
  EXPECT_TRUE(svg.contains("<title>Vantu</title>"));
  QSvgRenderer renderer(svg);
  ASSERT_TRUE(renderer.isValid());
  EXPECT_EQ(renderer.viewBox(), QRect(0, 0, 200, 150));
  QImage img = WhiteImage(200, 150);
  {
    QPainter p(&img);
    renderer.render(&p);
  }
  // The background fill and the frame of the last line are there.
  EXPECT_EQ(img.pixel(100, 5), QColor(240, 240, 200).rgb());
  // The background has a grey value of about 233, so anything below 200 means the line was drawn
  // over it.
  EXPECT_LT(qGray(img.pixel(100, 149)), 200);  // antialiased by the renderer
}

}  // namespace
}  // namespace platform
