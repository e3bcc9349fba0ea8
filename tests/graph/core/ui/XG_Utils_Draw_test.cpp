/*
 * Checks the drawing primitives of the graphs in two ways. A RecordingCanvas keeps the commands it
 * receives, which lets the tests compare exact coordinates, order and restored pens or brushes; a
 * QtCanvas paints on an image, whose pixels then show what really appears. Tests note the command
 * count before a call and look only at what was added. A Bitmap32 made from a canvas draws into
 * the same image, so both drawing routes can be held against one expectation. The last test puts
 * the primitives on one picture to look at.
 */
#include "XG_Utils_Draw.h"

#include <gtest/gtest.h>

#include <QImage>

#include <cmath>
#include <numbers>
#include <optional>
#include <string>
#include <vector>

#include "../../../platform/gui/GuiTestApp.h"
#include "CanvasTestSupport.h"
#include "QtCanvas.h"
#include "RecordingCanvas.h"
#include "SystemPalette.h"
#include "XG_Utils_Mapping.h"

namespace {

using canvastest::InkBox;
using canvastest::WhiteImage;
using platform::GdiPoint;
using platform::GdiRect;
using platform::MetafileCommand;
using platform::QtCanvas;
using platform::RecordingCanvas;
namespace mfc = platform::mfc;

class XGUtilsDrawTest : public ::testing::Test {
 protected:
  void SetUp() override {
    GuiTestApp();
    // Text sizes depend on the fonts, so a test must not run on when they cannot be registered.
    ASSERT_TRUE(canvastest::RegisterTestFonts());
  }

  // The commands a picture recorded after its opening state commands.
  static std::vector<MetafileCommand> Drawn(const RecordingCanvas& rec, size_t from) {
    const auto& all = rec.metafile().commands();
    return std::vector<MetafileCommand>(all.begin() + static_cast<ptrdiff_t>(from), all.end());
  }
  // Only the drawing commands (no state changes), with MoveTo kept so that lines read as move + line.
  static std::vector<MetafileCommand> Shapes(const std::vector<MetafileCommand>& commands) {
    // Lets a test state the expected geometry alone, without fixing how often or in what order
    // pens, brushes, fonts and text alignment are set between the shapes.
    std::vector<MetafileCommand> out;
    for (const MetafileCommand& c : commands) {
      if (std::holds_alternative<mfc::SetPen>(c) || std::holds_alternative<mfc::SetBrush>(c) ||
          std::holds_alternative<mfc::SetFont>(c) || std::holds_alternative<mfc::SetTextAlign>(c)) {
        continue;
      }
      out.push_back(c);
    }
    return out;
  }
};

constexpr TColor kGrey = RgbToColor(128, 128, 128);
constexpr TColor kFrame = RgbToColor(0, 0, 200);

std::vector<MetafileCommand> Lines(std::initializer_list<std::pair<GdiPoint, GdiPoint>> lines) {
  std::vector<MetafileCommand> out;
  for (const auto& [a, b] : lines) {
    // One line is two commands, and the end point of LineTo is not painted, as in GDI. That is why
    // the expected end points lie one pixel beyond the last visible one.
    out.push_back(mfc::MoveTo{a});
    out.push_back(mfc::LineTo{b});
  }
  return out;
}

TEST_F(XGUtilsDrawTest, SymbolsDrawTheirPointTablesAndGiveBackThePenStyle) {
  // Centre (20, 20), size 4: d = Round(0.707 * 4) = 3.
  struct Case {
    TCurveSymbolTypes symbol;
    std::vector<MetafileCommand> shapes;
  };
  // With d = 3 the square spans 17 to 23, while the ellipse's rectangle ends at 24 because its
  // right and bottom edges are exclusive. The diamond uses the full size instead of d and so spans
  // 16 to 24.
  const auto poly = [](std::vector<GdiPoint> p) { return std::vector<MetafileCommand>{mfc::Polygon{std::move(p)}}; };
  std::vector<MetafileCommand> star = Lines({{{16, 20}, {25, 20}}, {{20, 24}, {20, 15}}});
  // The star is the plus followed by the cross, in this order, since the command lists are
  // compared element by element.
  for (const MetafileCommand& c : Lines({{{17, 17}, {24, 24}}, {{17, 23}, {24, 16}}})) star.push_back(c);
  const std::vector<Case> cases{
      {TCurveSymbolTypes::cst_circle, {mfc::Ellipse{GdiRect{17, 17, 24, 24}}}},
      {TCurveSymbolTypes::cst_tri, poly({{17, 23}, {23, 23}, {20, 16}})},
      {TCurveSymbolTypes::cst_del, poly({{17, 17}, {23, 17}, {20, 25}})},
      {TCurveSymbolTypes::cst_square, poly({{17, 17}, {23, 17}, {23, 23}, {17, 23}})},
      {TCurveSymbolTypes::cst_caro, poly({{16, 20}, {20, 16}, {24, 20}, {20, 24}})},
      {TCurveSymbolTypes::cst_cross, Lines({{{17, 17}, {24, 24}}, {{17, 23}, {24, 16}}})},
      {TCurveSymbolTypes::cst_star, star},
      {TCurveSymbolTypes::cst_plus, Lines({{{16, 20}, {25, 20}}, {{20, 24}, {20, 15}}})},
      {TCurveSymbolTypes::cst_vert, Lines({{{20, 24}, {20, 15}}})},
      {TCurveSymbolTypes::cst_barup, poly({{17, 17}, {23, 17}, {23, 20}, {17, 20}})},
      {TCurveSymbolTypes::cst_bardn, poly({{17, 23}, {23, 23}, {23, 20}, {17, 20}})},
  };
  for (const Case& tc : cases) {
    RecordingCanvas rec(40, 40);
    rec.setPenStyle(platform::PenStyle::Dash);
    // Taken after the dashed style is set, so the first command counted is the symbol's own change
    // to a solid pen.
    const size_t start = rec.metafile().commands().size();
    Draw_CurveSymbol(rec, tc.symbol, 20, 20, 4);
    const std::vector<MetafileCommand> drawn = Drawn(rec, start);
    const std::string name(EnumMemberName(tc.symbol));
    EXPECT_EQ(Shapes(drawn), tc.shapes) << name;
    // Solid while drawing, the dashed style again afterwards.
    ASSERT_GE(drawn.size(), 2u) << name;
    ASSERT_TRUE(std::holds_alternative<mfc::SetPen>(drawn.front())) << name;
    EXPECT_EQ(std::get<mfc::SetPen>(drawn.front()).pen.style, platform::PenStyle::Solid) << name;
    EXPECT_EQ(rec.pen().style, platform::PenStyle::Dash) << name;

    // Size 0 is a one-pixel figure (the triangle pointing down reaches one row lower by its table).
    QImage img = WhiteImage(10, 10);
    {
      QtCanvas c(img);
      Draw_CurveSymbol(c, tc.symbol, 5, 5, 0);
    }
    // The size 0 check runs on an image because a shape of one point has to show up as a pixel,
    // which the command list cannot tell.
    const QRect ink = InkBox(img);
    EXPECT_EQ(ink, tc.symbol == TCurveSymbolTypes::cst_del ? QRect(5, 5, 1, 2) : QRect(5, 5, 1, 1)) << name;
  }
  RecordingCanvas none(40, 40);
  none.setPenStyle(platform::PenStyle::Dash);
  const size_t start = none.metafile().commands().size();
  Draw_CurveSymbol(none, TCurveSymbolTypes::cst_none, 20, 20, 4);
  // Compares the whole command count and not just the shapes, so a needless pen change would fail
  // too.
  EXPECT_EQ(none.metafile().commands().size(), start);  // nothing, the pen style untouched
}

TEST_F(XGUtilsDrawTest, LegendSamplesByHeightBoldAndFontLength) {
  // The four flags in the calls below are, in order: measure only, bold, take the length from the
  // font, draw the symbol.
  const TCurveColorRec curve{TCurveSymbolTypes::cst_square, clRed};
  // Inner height 4 (the rectangle shrunk by 1): a one-pixel bar and symbol size 2 (d = 1).
  {
    RecordingCanvas rec(100, 20);
    const size_t start = rec.metafile().commands().size();
    const int32_t x = Draw_CurveLegendSample(rec, TRect{0, 0, 60, 5}, curve, false, false, false, true);
    // The bar starts 3 from the left and its last column is 60 - 3 = 57, which is also the
    // returned x. The fill's right edge is 58 because it is exclusive. The symbol's centre is
    // halfway, at (30, 2), so d = 1 gives 29 to 31 and 1 to 3.
    EXPECT_EQ(x, 3 + 54);
    EXPECT_EQ(Shapes(Drawn(rec, start)),
              (std::vector<MetafileCommand>{mfc::FillRect{GdiRect{3, 2, 58, 3}},
                                            mfc::Polygon{{{29, 1}, {31, 1}, {31, 3}, {29, 3}}}}));
    QImage img = WhiteImage(100, 20);
    {
      QtCanvas c(img);
      Draw_CurveLegendSample(c, TRect{0, 0, 60, 5}, curve, false, false, false, false);
    }
    // Without the symbol the ink is the single row 2; the symbol would have reached rows 1 and 3
    // as well.
    EXPECT_EQ(InkBox(img), QRect(QPoint(3, 2), QPoint(57, 2)));
  }
  // Taller: four rows and symbol size 4; bold: a grey shadow, six rows and symbol size 6.
  {
    RecordingCanvas rec(100, 40);
    const size_t start = rec.metafile().commands().size();
    Draw_CurveLegendSample(rec, TRect{0, 0, 60, 21}, curve, false, false, false, true);
    const auto shapes = Shapes(Drawn(rec, start));
    ASSERT_EQ(shapes.size(), 2u);
    // Rows 8 to 11 are the four rows around the centre row 10. For the symbol, size 4 gives d = 3
    // and with the centre (30, 10) the corners 27, 7 and 33, 13.
    EXPECT_EQ(shapes[0], MetafileCommand(mfc::FillRect{GdiRect{3, 8, 58, 12}}));
    EXPECT_EQ(shapes[1], MetafileCommand(mfc::Polygon{{{27, 7}, {33, 7}, {33, 13}, {27, 13}}}));
  }
  {
    RecordingCanvas rec(100, 40);
    const size_t start = rec.metafile().commands().size();
    Draw_CurveLegendSample(rec, TRect{0, 0, 60, 21}, curve, false, true, false, true);
    const auto drawn = Drawn(rec, start);
    const auto shapes = Shapes(drawn);
    ASSERT_EQ(shapes.size(), 3u);
    // The shadow comes first so that the coloured bar covers it. It is shifted by 2 in both
    // directions and is 56 columns wide against 55 for the bar; both have six rows.
    EXPECT_EQ(shapes[0], MetafileCommand(mfc::FillRect{GdiRect{5, 10, 61, 16}}));
    EXPECT_EQ(shapes[1], MetafileCommand(mfc::FillRect{GdiRect{3, 8, 58, 14}}));
    EXPECT_EQ(shapes[2], MetafileCommand(mfc::Polygon{{{26, 6}, {34, 6}, {34, 14}, {26, 14}}}));  // d = 4
    // The brush set just before the first fill, which makes the grey belong to the shadow.
    EXPECT_EQ(std::get<mfc::SetBrush>(drawn[1]).brush.color, kGrey);
  }
  // With the font length at 8 points and 96 dpi the text starts at x0 + 2 * 11; pen and brush are given back.
  QImage img = WhiteImage(100, 20);
  QtCanvas c(img);
  // Pen and brush differ from the plain ones in colour, width, style and mode, so a drawing
  // routine that resets to defaults instead of restoring would be noticed.
  c.setPen(platform::PenSpec{clBlue, 2, platform::PenStyle::Dot, platform::PenMode::Xor});
  c.setBrush(platform::BrushSpec{clLime, platform::BrushStyle::Clear});
  const platform::CanvasState before = c.state();
  // The rectangle is 190 wide but the sample ignores that here: x0 = 10 + 3 = 13, and 8 points at
  // 96 dpi are 10.67, rounded to 11 pixels, which makes 13 + 22 = 35.
  EXPECT_EQ(Draw_CurveLegendSample(c, TRect{10, 0, 200, 12}, curve, false, true, true, true), 13 + 22);
  EXPECT_EQ(c.state().pen, before.pen);
  EXPECT_EQ(c.state().brush, before.brush);
  const QImage drawn = img;
  // Measuring must return the same x as drawing, or text placed by the measured value would not
  // line up with the sample.
  EXPECT_EQ(Draw_CurveLegendSample(c, TRect{10, 0, 200, 12}, curve, true, true, true, true), 13 + 22);
  EXPECT_EQ(img, drawn);  // measuring draws nothing
}

TEST_F(XGUtilsDrawTest, MarksTrianglesAndAlignedText) {
  RecordingCanvas rec(100, 100);
  size_t start = rec.metafile().commands().size();
  // The number chooses where the tip points: 0 left, 1 right, 2 up, 3 down. The fifth call passes
  // 4 and must add nothing, hence four polygons are expected from five calls.
  Draw_ArrowTriangle(rec, TRect{10, 20, 30, 40}, 0);
  Draw_ArrowTriangle(rec, TRect{10, 20, 30, 40}, 1);
  Draw_ArrowTriangle(rec, TRect{10, 20, 30, 40}, 2);
  Draw_ArrowTriangle(rec, TRect{10, 20, 30, 40}, 3);
  Draw_ArrowTriangle(rec, TRect{10, 20, 30, 40}, 4);
  EXPECT_EQ(Shapes(Drawn(rec, start)),
            (std::vector<MetafileCommand>{
                mfc::Polygon{{{10, 30}, {30, 20}, {30, 40}}}, mfc::Polygon{{{10, 20}, {30, 30}, {10, 40}}},
                mfc::Polygon{{{20, 20}, {30, 40}, {10, 40}}}, mfc::Polygon{{{10, 20}, {30, 20}, {20, 40}}}}));

  // The circle mark: size max(3, min(20, 10) div 2) = 5 at the centre, in the contrast colour, unfilled.
  start = rec.metafile().commands().size();
  Draw_CircleMark(rec, TRect{10, 10, 30, 20}, clYellow);
  const auto mark = Drawn(rec, start);
  // The centre is (20, 15) and size 5 gives d = Round(0.707 * 5) = 4, so the ellipse runs from 16
  // to 20 + 4 + 1 = 25 across and from 11 to 20 down.
  EXPECT_EQ(Shapes(mark), (std::vector<MetafileCommand>{mfc::Ellipse{GdiRect{16, 11, 25, 20}}}));
  EXPECT_EQ(std::get<mfc::SetPen>(mark[1]).pen.color, clBlack);
  // The mark itself is unfilled, so the brush must have been cleared and then made solid again.
  EXPECT_EQ(rec.brush().style, platform::BrushStyle::Solid);
  Draw_CircleMark(rec, TRect{10, 10, 30, 20}, clNavy);
  // Counts back from the end to reach the pen set for this second mark. On dark navy the contrast
  // colour is white, on yellow it was black.
  EXPECT_EQ(std::get<mfc::SetPen>(rec.metafile().commands()[rec.metafile().commands().size() - 4]).pen.color, clWhite);

  start = rec.metafile().commands().size();
  TextOut_Aligned(rec, "r", TRect{10, 5, 50, 25}, platform::TA_RIGHT);
  TextOut_Aligned(rec, "c", TRect{10, 5, 50, 25}, platform::TA_CENTER);
  // Only the plain alignment values move the anchor: right gives x = 50 and centre gives (10 + 50)
  // / 2 = 30. Right combined with baseline matches neither, so the text starts at the left edge,
  // 10.
  TextOut_Aligned(rec, "b", TRect{10, 5, 50, 25}, platform::TA_RIGHT | platform::TA_BASELINE);
  TextOut_WithAlign(rec, "w", 7, 8, platform::TA_BOTTOM);
  // The alignment stays set after the call, so a caller that needs another one has to set it
  // again.
  EXPECT_EQ(rec.textAlign(), platform::TA_BOTTOM);
  EXPECT_EQ(Shapes(Drawn(rec, start)),
            (std::vector<MetafileCommand>{mfc::ExtTextOut{{50, 5}, platform::ETO_CLIPPED, GdiRect{10, 5, 50, 25}, "r"},
                                          mfc::ExtTextOut{{30, 5}, platform::ETO_CLIPPED, GdiRect{10, 5, 50, 25}, "c"},
                                          mfc::ExtTextOut{{10, 5}, platform::ETO_CLIPPED, GdiRect{10, 5, 50, 25}, "b"},
                                          mfc::ExtTextOut{{7, 8}, 0, GdiRect{}, "w"}}));
}

TEST_F(XGUtilsDrawTest, FillsAndOutlinesOfRectangles) {
  QImage img = WhiteImage(100, 100);
  {
    QtCanvas c(img);
    c.setBrushColor(clBlack);
    // Drawn beside the inclusive version for comparison: the same 10 to 20 ends at pixel 19 here
    // and at pixel 20 there.
    c.fillRect(GdiRect{10, 10, 20, 20});
    FillRect_Inclusive(c, TRect{10, 40, 20, 50});
    FillRect_Inclusive(c, TRect{60, 60, 60, 70});  // empty: nothing
    c.setPenColor(clRed);
    Draw_RectOutline(c, TRect{40, 10, 50, 20}, clBlack);
    EXPECT_EQ(c.pen().color, clRed);
    // Left is greater than right. An inclusive rectangle could otherwise be drawn with its sides
    // swapped, so this must count as empty.
    Draw_RectOutline(c, TRect{70, 10, 60, 20});  // empty: nothing
  }
  // Each shape is looked at in a cut-out of its own, because the ink box of the whole image would
  // join them. The translation turns cut-out coordinates back into image coordinates.
  EXPECT_EQ(InkBox(img.copy(0, 0, 30, 30)), QRect(QPoint(10, 10), QPoint(19, 19)));
  EXPECT_EQ(InkBox(img.copy(0, 30, 30, 30)).translated(0, 30), QRect(QPoint(10, 40), QPoint(20, 50)));
  EXPECT_EQ(InkBox(img.copy(30, 0, 25, 30)).translated(30, 0), QRect(QPoint(40, 10), QPoint(50, 20)));
  // The middle of the outline stays white: only the border is drawn, not a filled rectangle.
  EXPECT_TRUE(canvastest::IsWhite(img, 45, 15));
  EXPECT_EQ(InkBox(img.copy(55, 0, 45, 100)), QRect());
  EXPECT_EQ(InkBox(img.copy(30, 55, 70, 45)), QRect());
}

TEST_F(XGUtilsDrawTest, FrameRectStylesPaintTheirTableColours) {
  const TRect r{20, 20, 60, 50};
  // Probes: left outer column, left edge, right edge, right outer column (at mid height), top outer row, top edge,
  // bottom edge, bottom outer row (at mid width); nullopt = untouched.
  struct Case {
    TGraphFrameTypes frame;
    std::array<std::optional<TColor>, 8> probes;
  };
  const std::optional<TColor> none;
  // The rectangle is inclusive, so its edges are at 20 and 60 across and 20 and 50 down, and the
  // outer ring is one pixel further out. Lowered, for example, has grey at 19, the frame colour at
  // 20, nothing at 60 and white at 61, which puts the light at the lower right.
  const std::vector<Case> cases{
      {TGraphFrameTypes::gft_Line, {none, kFrame, kFrame, none, none, kFrame, kFrame, none}},
      {TGraphFrameTypes::gft_Lowered, {kGrey, kFrame, none, clWhite, kGrey, kFrame, none, clWhite}},
      {TGraphFrameTypes::gft_Raised, {none, clWhite, kGrey, kFrame, none, clWhite, kGrey, kFrame}},
      {TGraphFrameTypes::gft_Groove, {kFrame, clWhite, kFrame, clWhite, kFrame, clWhite, kFrame, clWhite}},
      {TGraphFrameTypes::gft_Bump, {clWhite, kFrame, clWhite, kFrame, clWhite, kFrame, clWhite, kFrame}},
  };
  // A light green that is none of the frame colours. On a white background the white parts of the
  // frames could not be told from untouched pixels.
  const QColor background(200, 255, 200);
  for (const Case& tc : cases) {
    QImage img = canvastest::FilledImage(80, 80, background);
    {
      QtCanvas c(img);
      // Red appears in no expected colour, so a side drawn before the pen is set would show, and
      // the pen must be red again after the call.
      c.setPenColor(clRed);
      Draw_FrameRect(c, r, tc.frame, kFrame);
      EXPECT_EQ(c.pen().color, clRed);
    }
    const int my = 35;
    const int mx = 40;
    // Same order as the probes in the table. The points lie at mid height and mid width, away from
    // the corners, where sides of different colours meet.
    const std::array<QPoint, 8> at{QPoint(19, my), QPoint(20, my), QPoint(60, my), QPoint(61, my),
                                   QPoint(mx, 19), QPoint(mx, 20), QPoint(mx, 50), QPoint(mx, 51)};
    for (size_t i = 0; i < at.size(); ++i) {
      const QRgb want = tc.probes[i] ? platform::ColorToQColor(*tc.probes[i]).rgb() : background.rgb();
      EXPECT_EQ(img.pixel(at[i]), want) << EnumMemberName(tc.frame) << " probe " << i;
    }
  }
  // Two reasons to draw nothing: the transparent style on a real rectangle, and a real style on a
  // rectangle of no width. The full command count also rules out stray pen changes.
  for (TGraphFrameTypes frame : {TGraphFrameTypes::gft_Transparent, TGraphFrameTypes::gft_Bump}) {
    RecordingCanvas rec(80, 80);
    const size_t start = rec.metafile().commands().size();
    Draw_FrameRect(rec, frame == TGraphFrameTypes::gft_Bump ? TRect{20, 20, 20, 50} : r, frame, kFrame);
    EXPECT_EQ(rec.metafile().commands().size(), start) << EnumMemberName(frame);
  }
}

TEST_F(XGUtilsDrawTest, Arc32StepsStartsAtTheLeftEndAndHalfCirclesStayOnTheirSide) {
  const TRect small{9, 9, 11, 11};  // radius 1
  const std::vector<T2Vector> p1 = Get_Arc32Points(360, 0, small);
  // A full turn of n steps has n + 1 points because start and end are both listed: 360 / 10 + 1 =
  // 37, and 360 / 4 + 1 = 91 for the larger circle. The step shrinks as the radius grows.
  ASSERT_EQ(p1.size(), 37u);  // 10-degree steps
  EXPECT_NEAR(p1.front().x, 9.0, 1e-12);
  EXPECT_NEAR(p1.front().y, 10.0, 1e-12);
  const TRect big{0, 0, 200, 200};  // radius 100
  const std::vector<T2Vector> p100 = Get_Arc32Points(360, 0, big);
  ASSERT_EQ(p100.size(), 91u);  // 4-degree steps
  EXPECT_NEAR(p100.front().x, 0.0, 1e-12);
  // A wider tolerance than at the start, since this point comes after a full turn of computed
  // angles.
  EXPECT_NEAR(p100.back().x, 0.0, 1e-9);
  for (const T2Vector& p : p100) EXPECT_NEAR(std::hypot(p.x - 100, p.y - 100), 100, 1e-9);
  // 90 degrees: the top; the last step is shortened to hit the end angle.
  const std::vector<T2Vector> q = Get_Arc32Points(90, 0, TRect{0, 0, 40, 40});  // radius 20: step 14 -> 10
  // Nine steps of 10 degrees plus the starting point. The angle grows from the left end over the
  // top, so 90 degrees is (20, 0) on a circle centred at (20, 20).
  ASSERT_EQ(q.size(), 10u);
  EXPECT_NEAR(q.back().x, 20, 1e-9);
  EXPECT_NEAR(q.back().y, 0, 1e-9);
  const std::vector<T2Vector> odd = Get_Arc32Points(95, 0, TRect{0, 0, 40, 40});
  // Both differences are centre minus point, because angle 0 lies to the left and y grows
  // downwards. This turns the last point back into its angle, which must be 95 exactly although no
  // whole step lands there.
  EXPECT_NEAR(std::atan2(20 - odd.back().y, 20 - odd.back().x) * 180 / std::numbers::pi, 95, 1e-9);
  EXPECT_TRUE(Get_Arc32Points(360, 0, TRect{5, 5, 5, 5}).empty());  // radius 0
  // An angle that is not a number compares false with everything, so it has to be caught before it
  // controls a loop or a count.
  EXPECT_TRUE(Get_Arc32Points(NAN, 0, big).empty());

  QImage img = WhiteImage(100, 100);
  QtCanvas canvas(img);
  auto bmp = platform::Bitmap32::Create(canvas);
  bmp->setPenColor(platform::Color32(0, 0, 0));
  // X0 and Y0 are the centre and X1 is the radius, as the ink box below shows: 50 - 30 = 20 on the
  // left and at the top, 50 + 30 = 80 on the right.
  T4Point circle;
  circle.X0 = 50;
  circle.Y0 = 50;
  circle.X1 = 30;
  circle.SetPolarType(TGraphPolarTypes::dpt_SemiHi);
  Draw_GridArc32(*bmp, circle, false, false);
  const QRect upper = InkBox(img);
  EXPECT_EQ(upper.top(), 20);
  EXPECT_LE(upper.bottom(), 50);  // no row below the centre
  EXPECT_EQ(upper.left(), 20);
  EXPECT_EQ(upper.right(), 80);
  // Drawn on the same image, so an unchanged ink box means that nothing was added outside the half
  // circle.
  Draw_Arc32(*bmp, false, false, 360, 0, TRect{5, 5, 5, 5});  // radius 0: nothing
  EXPECT_EQ(InkBox(img), upper);
}

TEST_F(XGUtilsDrawTest, GridArcOnTheCanvasRunsBetweenTheDiameterEnds) {
  T4Point circle;
  circle.X0 = 50;
  circle.Y0 = 50;
  circle.X1 = 20;
  circle.SetPolarType(TGraphPolarTypes::dpt_SemiLo);
  RecordingCanvas rec(100, 100);
  size_t start = rec.metafile().commands().size();
  // Arcs run counter-clockwise, as GDI draws them by default. From the left end (30, 50) to the
  // right end (70, 50) that passes through the bottom, which gives the lower half.
  Draw_GridArc(rec, circle, false);
  EXPECT_EQ(
      Shapes(Drawn(rec, start)),
      (std::vector<MetafileCommand>{mfc::MoveTo{{30, 50}}, mfc::Arc{GdiRect{30, 30, 71, 71}, {30, 50}, {70, 50}}}));
  circle.SetPolarType(TGraphPolarTypes::dpt_SemiHi);
  start = rec.metafile().commands().size();
  // The upper half swaps the ends, so the arc passes through the top. The filled form is a chord,
  // closed along the diameter; its rectangle is one pixel larger, 72 instead of 71, and its ends
  // lie one row lower, at 51.
  Draw_GridArc(rec, circle, true);
  EXPECT_EQ(
      Shapes(Drawn(rec, start)),
      (std::vector<MetafileCommand>{mfc::MoveTo{{70, 50}}, mfc::Chord{GdiRect{30, 30, 72, 72}, {70, 51}, {30, 51}}}));

  QImage img = WhiteImage(100, 100);
  {
    QtCanvas c(img);
    circle.SetPolarType(TGraphPolarTypes::dpt_SemiHi);
    Draw_GridArc(c, circle, false);
  }
  const QRect ink = InkBox(img);
  // Confirms on pixels that the swapped ends give the upper half: the ink starts at 50 - 20 = 30
  // and stops about the centre row.
  EXPECT_EQ(ink.top(), 30);
  EXPECT_LE(ink.bottom(), 51);
}

// The colours met when walking from (x, y) in steps (dx, dy) until the image edge, each run counted once.
std::vector<QRgb> ColoursAlong(const QImage& img, int x, int y, int dx, int dy, QRgb background) {
  std::vector<QRgb> seen;
  for (; x >= 0 && y >= 0 && x < img.width() && y < img.height(); x += dx, y += dy) {
    const QRgb p = img.pixel(x, y);
    // Background pixels are skipped and do not end a run, so a colour that returns after a gap is
    // not listed again. Walking over green, blue, blue, grey, green gives blue, grey.
    if (p != background && (seen.empty() || seen.back() != p)) seen.push_back(p);
  }
  return seen;
}

TEST_F(XGUtilsDrawTest, FramedPolarCirclesPaintTheirTableColoursInBothForms) {
  const QColor background(200, 255, 200);
  const QRgb bg = background.rgb();
  const auto rgb = [](TColor c) { return platform::ColorToQColor(c).rgb(); };
  const QRgb black = rgb(clBlack);
  const QRgb grey = rgb(kGrey);
  const QRgb white = rgb(clWhite);
  const QRgb frame = rgb(kFrame);
  struct Case {
    TGraphFrameTypes style;
    std::vector<QRgb> upperLeft;                   // inner, then outer (the ones that are drawn)
    std::vector<QRgb> lowerRight;                  // inner, then outer
    std::array<std::optional<QRgb>, 2> upperRows;  // dpt_SemiHi: rows y, y - 1
    std::array<std::optional<QRgb>, 2> lowerRows;  // dpt_SemiLo: rows y, y - 1
  };
  // In the circle lists a colour that is not drawn is left out, because the walk skips the
  // background, so Lowered has one lower-right entry. The rows are fixed positions and need
  // nullopt for an undrawn one.
  const std::vector<Case> cases{
      {TGraphFrameTypes::gft_Lowered, {black, grey}, {white}, {white, std::nullopt}, {frame, grey}},
      {TGraphFrameTypes::gft_Raised, {white}, {grey, frame}, {grey, frame}, {white, std::nullopt}},
      {TGraphFrameTypes::gft_Groove, {white, frame}, {frame, white}, {frame, white}, {white, frame}},
      {TGraphFrameTypes::gft_Bump, {frame, white}, {white, frame}, {white, frame}, {frame, white}},
  };
  const int cx = 60;
  const int cy = 60;
  const int r = 40;
  // Runs 2 drawing routes, 4 styles and 3 polar types, each on a fresh image, and expects the same
  // colours from both routes apart from the one difference handled below.
  for (const bool onBitmap : {true, false}) {
    for (const Case& tc : cases) {
      for (TGraphPolarTypes polar :
           {TGraphPolarTypes::dpt_Full, TGraphPolarTypes::dpt_SemiHi, TGraphPolarTypes::dpt_SemiLo}) {
        QImage img = canvastest::FilledImage(120, 120, background);
        {
          QtCanvas c(img);
          auto bmp = platform::Bitmap32::Create(c);
          T4Point circle;
          circle.X0 = cx;
          circle.Y0 = cy;
          circle.X1 = r;
          circle.SetPolarType(polar);
          // A null bitmap selects drawing on the canvas; otherwise the circle goes through the
          // bitmap, which paints into the same image.
          Draw_FramedPolarCircle(c, onBitmap ? bmp.get() : nullptr, circle, tc.style, kFrame);
        }
        const std::string what = std::string(EnumMemberName(tc.style)) + " " + std::string(EnumMemberName(polar)) +
                                 (onBitmap ? " bitmap" : " canvas");
        // Rows 5 above (or below) the centre, walked outwards: near the left end the upper-left part, near the
        // right end the lower-right part (the diagonal runs from 135 to 315 degrees).
        const int row = polar == TGraphPolarTypes::dpt_SemiLo ? cy + 5 : cy - 5;
        std::vector<QRgb> upperLeft = tc.upperLeft;
        // On the canvas the inner upper-left colour of a lowered half circle is the frame colour
        // instead of black. The full circle and the bitmap route keep black.
        if (!onBitmap && polar != TGraphPolarTypes::dpt_Full && tc.style == TGraphFrameTypes::gft_Lowered) {
          upperLeft[0] = frame;  // the canvas form's own cell
        }
        // Starts at the centre and walks left, so the inner ring is met first, in the order used
        // by the table.
        EXPECT_EQ(ColoursAlong(img, cx, row, -1, 0, bg), upperLeft) << what;
        EXPECT_EQ(ColoursAlong(img, cx, row, 1, 0, bg), tc.lowerRight) << what;
        if (polar != TGraphPolarTypes::dpt_Full) {
          const auto& rows = polar == TGraphPolarTypes::dpt_SemiHi ? tc.upperRows : tc.lowerRows;
          for (int k = 0; k < 2; ++k) {
            const QRgb want = rows[static_cast<size_t>(k)] ? *rows[static_cast<size_t>(k)] : bg;
            // For k = 0 this is the centre row and for k = 1 the row above it, in both half types.
            // A missing entry means the background must still show there.
            EXPECT_EQ(img.pixel(cx, cy - k), want) << what << " diameter row " << k;
          }
          // Nothing on the other side of the diameter.
          const int away = polar == TGraphPolarTypes::dpt_SemiHi ? cy + 5 : cy - 10;
          EXPECT_TRUE(ColoursAlong(img, cx, away, -1, 0, bg).empty()) << what;
        }
      }
    }
  }
  // The line style: the half circle closed by its diameter; the transparent style draws nothing.
  for (const bool onBitmap : {true, false}) {
    QImage img = canvastest::FilledImage(120, 120, background);
    QtCanvas c(img);
    auto bmp = platform::Bitmap32::Create(c);
    T4Point circle;
    circle.X0 = cx;
    circle.Y0 = cy;
    circle.X1 = r;
    circle.SetPolarType(TGraphPolarTypes::dpt_SemiHi);
    Draw_FramedPolarCircle(c, onBitmap ? bmp.get() : nullptr, circle, TGraphFrameTypes::gft_Transparent, kFrame);
    // Checked before the line style is drawn on the same image: all 14400 pixels must still be
    // background.
    EXPECT_EQ(canvastest::CountPixels(img, bg), 120 * 120);
    Draw_FramedPolarCircle(c, onBitmap ? bmp.get() : nullptr, circle, TGraphFrameTypes::gft_Line, kFrame);
    EXPECT_EQ(ColoursAlong(img, cx, cy - 5, -1, 0, bg), std::vector<QRgb>{frame}) << onBitmap;
    // Starts one row above the centre to step over the diameter, and so meets only the arc at the
    // top.
    EXPECT_EQ(ColoursAlong(img, cx, cy - 1, 0, -1, bg), std::vector<QRgb>{frame}) << onBitmap;  // the top
    EXPECT_EQ(img.pixel(cx, cy), frame) << onBitmap;
  }
}

// Where a user icon lands: the picture frame of a metafile or the destination of a raster image, and the white
// rectangle behind a metafile.
struct IconDraw {
  std::optional<GdiRect> dest;
  std::optional<GdiRect> white;
};
IconDraw RecordIcon(TGraphTypes graphType,
                    TGraphPolarTypes polar,
                    const TRect& area,
                    TQuadCornerTypes corner,
                    bool transparent,
                    const UserIconPicture& one,
                    const UserIconPicture& two) {
  // Large enough to hold the whole test area of 400 x 300 that starts at (100, 100), including
  // icons that stick out over its corners.
  RecordingCanvas rec(1000, 1000);
  const size_t start = rec.metafile().commands().size();
  TGraphRectRec rects;
  // Gives all rectangles of the graph the same area, so the expected position does not depend on
  // which of them the icon is placed by.
  Set_GraphRectRecAll(rects, area);
  TGraphUserIconsRec icons;
  icons.IconPos = corner;
  icons.Transparent = transparent;
  Draw_GraphUserIcon(rec, graphType, polar, 10, rects, icons, one, two);
  IconDraw out;
  const auto& cmds = rec.metafile().commands();
  for (size_t i = start; i < cmds.size(); ++i) {
    if (const auto* f = std::get_if<mfc::EnterPictureFrame>(&cmds[i])) out.dest = f->dest;
    if (const auto* s = std::get_if<mfc::StretchImage>(&cmds[i])) out.dest = s->dest;
    // Counts a fill as the white backing only while no icon has been found yet. A backing drawn
    // after the icon would cover it, and it would be missing from the result here.
    if (const auto* w = std::get_if<mfc::FillRect>(&cmds[i]); w && !out.dest) out.white = w->rect;
  }
  // The canvas started with default pen and brush, so comparing with default values shows that the
  // call gave both back.
  EXPECT_EQ(rec.pen(), platform::PenSpec{});
  EXPECT_EQ(rec.brush(), platform::BrushSpec{});
  return out;
}

QImage IconImage(int w, int h) {
  QImage img(w, h, QImage::Format_ARGB32_Premultiplied);
  img.fill(Qt::red);
  return img;
}

platform::Metafile IconMetafile(int w, int h) {
  RecordingCanvas rec(w, h);
  rec.setBrushColor(clBlue);
  // Something has to be drawn for the picture to have content; the size given to the canvas is
  // what the icon's proportions come from.
  rec.ellipse(GdiRect{0, 0, w, h});
  return rec.takeMetafile();
}

TEST_F(XGUtilsDrawTest, UserIconsBySizeChoiceCornerAndPolarType) {
  const UserIconPicture small(IconImage(8, 8));
  const UserIconPicture none;
  const auto cart = TGraphTypes::gt_Cartesian;
  const auto full = TGraphPolarTypes::dpt_Full;
  // s = min(W, H) div 20 of the inclusive area: 119 pixels give 5 (no icon), 120 give 6.
  EXPECT_FALSE(RecordIcon(cart, full, TRect{0, 0, 118, 499}, qct_TopLeft, false, small, none).dest);
  EXPECT_FALSE(RecordIcon(cart, full, TRect{0, 0, 499, 118}, qct_TopLeft, false, small, none).dest);
  // The icon keeps its own 8 x 8 pixels and sits at half the spacer, 10 div 2 = 5, from both
  // edges.
  EXPECT_EQ(RecordIcon(cart, full, TRect{0, 0, 119, 119}, qct_TopLeft, false, small, none).dest,
            (GdiRect{5, 5, 13, 13}));
  // Icon 2 only when it fits into s (15 on 400 x 300); icon 2 alone shows nothing.
  const TRect area{100, 100, 499, 399};
  const UserIconPicture big(IconImage(30, 30));
  // The shorter side is 300 and 300 div 20 = 15, so 15 x 15 just fits and replaces icon 1. In the
  // next check 16 is one too wide although the height of 10 would fit, and icon 1 is drawn at its
  // full 30 x 30.
  EXPECT_EQ(RecordIcon(cart, full, area, qct_TopLeft, false, big, UserIconPicture(IconImage(15, 15))).dest,
            (GdiRect{105, 105, 120, 120}));
  EXPECT_EQ(RecordIcon(cart, full, area, qct_TopLeft, false, big, UserIconPicture(IconImage(16, 10))).dest,
            (GdiRect{105, 105, 135, 135}));
  EXPECT_FALSE(RecordIcon(cart, full, area, qct_TopLeft, false, none, small).dest);
  // A 200 x 100 metafile on 400 x 300 is 24 x 12 over white enlarged by 2; no white when transparent.
  const UserIconPicture meta(IconMetafile(200, 100));
  const IconDraw m = RecordIcon(cart, full, area, qct_TopLeft, false, meta, none);
  EXPECT_EQ(m.dest, (GdiRect{105, 105, 129, 117}));
  // Two pixels are added on each side: 105 - 2 = 103 and 129 + 2 = 131 across, 103 and 119 down.
  EXPECT_EQ(m.white, (GdiRect{103, 103, 131, 119}));
  const IconDraw t = RecordIcon(cart, full, area, qct_TopLeft, true, meta, none);
  EXPECT_EQ(t.dest, m.dest);
  EXPECT_FALSE(t.white);
  // The four corners with (spacer div 2, spacer div 2) = (5, 5).
  const std::vector<std::pair<TQuadCornerTypes, GdiRect>> corners{{qct_TopLeft, {105, 105, 129, 117}},
                                                                  {qct_TopRight, {470, 105, 494, 117}},
                                                                  {qct_BottomRight, {470, 382, 494, 394}},
                                                                  {qct_BottomLeft, {105, 382, 129, 394}}};
  for (const auto& [corner, want] : corners) {
    EXPECT_EQ(RecordIcon(cart, full, area, corner, true, meta, none).dest, want) << corner;
  }
  // Polar graphs: centred on the corner (dpt_Full; top corners of dpt_SemiHi, bottom ones of dpt_SemiLo), else
  // (spacer, spacer div 2) = (10, 5).
  const auto polar = TGraphTypes::gt_Polar;
  // Centred on the corner (100, 100), the 24 x 12 icon starts at 100 - 12 = 88 and 100 - 6 = 94,
  // partly outside the area. That leaves the circle inside it free.
  EXPECT_EQ(RecordIcon(polar, full, area, qct_TopLeft, true, meta, none).dest, (GdiRect{88, 94, 112, 106}));
  EXPECT_EQ(RecordIcon(polar, full, area, qct_BottomRight, true, meta, none).dest, (GdiRect{487, 393, 511, 405}));
  EXPECT_EQ(RecordIcon(polar, TGraphPolarTypes::dpt_SemiHi, area, qct_TopRight, true, meta, none).dest,
            (GdiRect{487, 94, 511, 106}));
  // On the flat side of a half circle the icon moves inside the area instead: x = 100 + 10 = 110
  // and y = 399 - 5 - 12 = 382.
  EXPECT_EQ(RecordIcon(polar, TGraphPolarTypes::dpt_SemiHi, area, qct_BottomLeft, true, meta, none).dest,
            (GdiRect{110, 382, 134, 394}));
  EXPECT_EQ(RecordIcon(polar, TGraphPolarTypes::dpt_SemiLo, area, qct_TopLeft, true, meta, none).dest,
            (GdiRect{110, 105, 134, 117}));
  EXPECT_EQ(RecordIcon(polar, TGraphPolarTypes::dpt_SemiLo, area, qct_BottomRight, true, meta, none).dest,
            (GdiRect{487, 393, 511, 405}));
  // Pictures that cannot be drawn leave no icon and no white: a metafile without width, a null image.
  const IconDraw flat = RecordIcon(cart, full, area, qct_TopLeft, false, UserIconPicture(IconMetafile(0, 100)), none);
  EXPECT_FALSE(flat.dest);
  EXPECT_FALSE(flat.white);
  EXPECT_FALSE(RecordIcon(cart, full, area, qct_TopLeft, false, UserIconPicture(QImage()), none).dest);
}

// Writes each call down as text in one list, so that the order of switching and setting the
// pattern is tested together with the values.
class RecordingStippleSeam : public GlLineStippleSeam {
 public:
  void SetLineStippleEnabled(bool enabled) override { calls.push_back(enabled ? "enable" : "disable"); }
  void LineStipple(int32_t factor, uint16_t pattern) override {
    calls.push_back("stipple " + std::to_string(factor) + " " + std::to_string(pattern));
  }
  std::vector<std::string> calls;
};

TEST_F(XGUtilsDrawTest, GlLineStipplePatternsByPenStyle) {
  // A solid line only switches stippling off and sets no pattern. The others switch it on first
  // and then set a 16-bit pattern with factor 1; the texts hold it in decimal, for example 0x0C0F
  // = 12 * 256 + 15 = 3087.
  const std::vector<std::pair<TGraphPenStyleTypes, std::vector<std::string>>> cases{
      {TGraphPenStyleTypes::gps_Solid, {"disable"}},
      {TGraphPenStyleTypes::gps_Dash, {"enable", "stipple 1 255"}},         // 0x00FF
      {TGraphPenStyleTypes::gps_Dot, {"enable", "stipple 1 257"}},          // 0x0101
      {TGraphPenStyleTypes::gps_DashDot, {"enable", "stipple 1 3087"}},     // 0x0C0F
      {TGraphPenStyleTypes::gps_DashDotDot, {"enable", "stipple 1 7239"}},  // 0x1C47
  };
  for (const auto& [style, want] : cases) {
    // A new recorder for each style, so the list holds the calls of one style alone.
    RecordingStippleSeam gl;
    GL_SetLineStipple(gl, style);
    EXPECT_EQ(gl.calls, want) << EnumMemberName(style);
  }
}

TEST_F(XGUtilsDrawTest, LegendFontSizeMeasuresTheCanvasFont) {
  QImage img = WhiteImage(10, 10);
  QtCanvas c(img);
  platform::FontSpec f;
  f.size = 12;
  c.setFont(f);
  const platform::GdiSize extent = c.textExtent(kLegendFontSizeSample);
  // Covers a limit on width alone, on height alone, on both, and one so wide that it hardly limits
  // anything.
  for (const TWHRec avail : {TWHRec{100, 0}, TWHRec{0, 40}, TWHRec{300, 60}, TWHRec{10000, 0}}) {
    const int32_t size = Get_LegendFontSize(c, avail);
    // The canvas version must agree with the version that takes plain numbers when that one is
    // given the font size 12 and the measured sample text. The result never exceeds the size of
    // the canvas font and never drops below 2.
    EXPECT_EQ(size, Get_LegendFontSize(12, TWHRec{extent.cx, extent.cy}, avail));
    EXPECT_GE(size, 2);
    EXPECT_LE(size, 12);
  }
}

// Every primitive on one picture, for a look: symbols, legend samples, frame styles, polar circles in both forms,
// user icons, and a sketch drawn through the sketch event.
TEST_F(XGUtilsDrawTest, PrimitivesPicture) {
  QImage img = canvastest::FilledImage(900, 700, QColor(236, 236, 236));
  QtCanvas c(img);
  auto bmp = platform::Bitmap32::Create(c);
  platform::FontSpec f;
  f.size = 8;
  c.setFont(f);
  c.setBkMode(platform::BkMode::Transparent);
  for (int i = 1; i <= 11; ++i) {
    // Values 1 to 11 are the symbols that draw something; cst_none is not among them. Each gets a
    // column 40 pixels wide, at size 4 above and size 8 below.
    const auto s = static_cast<TCurveSymbolTypes>(i);
    c.setBrushColor(clYellow);
    Draw_CurveSymbol(c, s, 30 + (i - 1) * 40, 25, 4);
    Draw_CurveSymbol(c, s, 30 + (i - 1) * 40, 50, 8);
    // Cuts off the four characters of the prefix, so cst_circle is shown as circle. The frame
    // names further down are shortened in the same way.
    TextOut_WithAlign(c, std::string(EnumMemberName(s)).substr(4), 30 + (i - 1) * 40, 64, platform::TA_CENTER);
  }
  const std::vector<TCurveColorRec> curves{{TCurveSymbolTypes::cst_circle, clRed},
                                           {TCurveSymbolTypes::cst_tri, clBlue},
                                           {TCurveSymbolTypes::cst_square, RgbToColor(0, 140, 0)},
                                           {TCurveSymbolTypes::cst_star, clPurple}};
  for (size_t i = 0; i < curves.size(); ++i) {
    const int y = 90 + static_cast<int>(i) * 22;
    const bool bold = i == 1;
    // Row 2 has a height of 5 to show the thin bar for an inner height of 4. Row 1 is bold and row
    // 3 takes its length from the font.
    const TRect rect{10, y, 140, y + (i == 2 ? 5 : 20)};
    const int32_t x = Draw_CurveLegendSample(c, rect, curves[i], false, bold, i == 3, true);
    TextOut_WithAlign(c,
                      bold     ? "bold"
                      : i == 2 ? "inner height 4"
                      : i == 3 ? "font length"
                               : "plain",
                      i == 3 ? x + 4 : 150, y + 3, platform::TA_LEFT);
  }
  const std::vector<TGraphFrameTypes> frames{TGraphFrameTypes::gft_Line,    TGraphFrameTypes::gft_Transparent,
                                             TGraphFrameTypes::gft_Lowered, TGraphFrameTypes::gft_Raised,
                                             TGraphFrameTypes::gft_Groove,  TGraphFrameTypes::gft_Bump};
  c.setBrushColor(RgbToColor(200, 200, 200));
  for (size_t i = 0; i < frames.size(); ++i) {
    const TRect r{260 + static_cast<int>(i) * 105, 90, 350 + static_cast<int>(i) * 105, 160};
    // A light grey patch three pixels larger than the frame makes the white and grey outer lines
    // visible.
    FillRect_Inclusive(c, TRect{r.Left - 3, r.Top - 3, r.Right + 3, r.Bottom + 3});
    Draw_FrameRect(c, r, frames[i], kFrame);
    TextOut_Aligned(c, std::string(EnumMemberName(frames[i])).substr(4), TRect{r.Left, r.Top + 30, r.Right, r.Bottom},
                    platform::TA_CENTER);
  }
  for (int form = 0; form < 2; ++form) {
    for (size_t i = 0; i < frames.size(); ++i) {
      for (int p = 0; p < 3; ++p) {
        T4Point circle;
        circle.X0 = 50 + static_cast<int>(i) * 140;
        // The factor (p != 0) leaves the full circle on the middle line and moves the two halves
        // 40 down and 40 up. In the first block that means y = 230, 270 and 190.
        circle.Y0 = 230 + form * 150 + (p == 2 ? -40 : 40) * (p != 0);
        circle.X1 = 30 + (p == 0 ? 8 : 0);
        // The halves share a column 70 to the right of the full circle, with radius 30 against 38.
        circle.X0 += p == 0 ? 0 : 70;
        circle.SetPolarType(static_cast<TGraphPolarTypes>(p));
        // The upper block goes through the bitmap and the lower one straight to the canvas, so
        // differences between the two can be seen one above the other.
        Draw_FramedPolarCircle(c, form == 0 ? bmp.get() : nullptr, circle, frames[i], kFrame);
      }
    }
  }
  TextOut_WithAlign(c, "polar circles on the bitmap (above) and on the canvas (below)", 10, 450, platform::TA_LEFT);
  TGraphRectRec rects;
  Set_GraphRectRecAll(rects, TRect{10, 470, 450, 690});
  TGraphUserIconsRec icons;
  icons.IconPos = qct_TopRight;
  Draw_FrameRect(c, rects.Graph, TGraphFrameTypes::gft_Line, clBlack);
  Draw_GraphUserIcon(c, TGraphTypes::gt_Cartesian, TGraphPolarTypes::dpt_Full, 10, rects, icons,
                     UserIconPicture(IconMetafile(200, 100)), UserIconPicture());
  icons.IconPos = qct_BottomLeft;
  Draw_GraphUserIcon(c, TGraphTypes::gt_Cartesian, TGraphPolarTypes::dpt_Full, 10, rects, icons,
                     UserIconPicture(IconImage(20, 12)), UserIconPicture());
  bool sketched = false;
  // A sketch event receives canvas and bitmap together and may draw on both in one call: here a
  // triangle pointing right around the centre and a black and white stippled line near the bottom
  // edge.
  const TGraphDrawSketchG32Event sketch = [&](TObject*, platform::Canvas& canvas, platform::Bitmap32* b,
                                              const TRect& graph, const TPoint& centre) {
    sketched = b != nullptr;
    canvas.setPenColor(clMaroon);
    Draw_ArrowTriangle(canvas, TRect{centre.X - 8, centre.Y - 8, centre.X + 8, centre.Y + 8}, 1);
    b->setStipple({platform::Color32(0, 0, 0), platform::Color32(255, 255, 255)});
    b->lineFSP(graph.Left + 2, graph.Bottom - 3, graph.Right - 2, graph.Bottom - 3);
  };
  // The event is called directly with no sender, which is enough as the sketch does not look at
  // it.
  sketch(nullptr, c, bmp.get(), rects.Graph, Rect_Center(rects.Graph));
  EXPECT_TRUE(sketched);
  // The first symbol is centred at (30, 25) with size 4, so d = 3 puts its left edge at x = 27.
  // Together with the sketch flag and the saving of the file this is all that is checked; the rest
  // is for the eye.
  EXPECT_EQ(img.pixel(27, 25), QColor(Qt::black).rgb());  // the circle symbol's outline is there
  ASSERT_TRUE(img.save(ScreenshotFolder() + QStringLiteral("/graph_primitives.png")));
}

}  // namespace
