/*
 * Checks the sketch of the column and the venue items by recording the drawing calls and comparing
 * them with expected pixels. Sketch draws into a recording canvas, and Replay walks through the
 * recorded commands, keeping track of pen, font and text settings, to give lists of lines, texts
 * and ellipses in drawing order. The column comes first, so its four lines precede those of the
 * items. The last test draws from a model instead and also renders to an image.
 */
#include <gtest/gtest.h>

#include <QImage>

#include <cmath>
#include <limits>
#include <string>
#include <variant>
#include <vector>

#include "../../platform/gui/GuiTestApp.h"
#include "KO_Draw.h"
#include "KO_Simul.h"
#include "Metafile.h"
#include "QtCanvas.h"
#include "RecordingCanvas.h"

namespace {

using platform::GdiPoint;

// What a recorded sketch drew, with the state each drawing call was made in.
struct DrawnLine {
  GdiPoint from, to;
  TColor color;
  int32_t width;
  // Lets whole vectors of lines be compared at once, so a wrong order, colour or width fails just
  // as a wrong end point does.
  friend bool operator==(const DrawnLine&, const DrawnLine&) = default;
};
struct DrawnText {
  GdiPoint at;
  std::string text;
  bool bold;
  uint32_t align;
  platform::BkMode bkMode;
};
struct DrawnEllipse {
  platform::GdiRect box;
  TColor color;
  int32_t width;
};
struct Drawn {
  std::vector<DrawnLine> lines;
  std::vector<DrawnText> texts;
  std::vector<DrawnEllipse> ellipses;
  std::vector<platform::PenMode> penModes;
};

// Plays the commands like a device would: the set commands change the current state, and a drawing
// command is stored with the state in force at that moment. Commands of other kinds are passed
// over.
Drawn Replay(const platform::Metafile& m) {
  Drawn d;
  platform::PenSpec pen;
  platform::FontSpec font;
  uint32_t align = 0;
  platform::BkMode bk = platform::BkMode::Opaque;
  GdiPoint pos;
  for (const platform::MetafileCommand& c : m.commands()) {
    namespace mfc = platform::mfc;
    if (const auto* p = std::get_if<mfc::SetPen>(&c)) {
      pen = p->pen;
      // Recorded when the pen is set, not when it draws, so a mode set for a pen that draws
      // nothing is seen as well.
      d.penModes.push_back(pen.mode);
    } else if (const auto* f = std::get_if<mfc::SetFont>(&c)) {
      font = f->font;
    } else if (const auto* a = std::get_if<mfc::SetTextAlign>(&c)) {
      align = a->flags;
    } else if (const auto* b = std::get_if<mfc::SetBkMode>(&c)) {
      bk = b->mode;
    } else if (const auto* mv = std::get_if<mfc::MoveTo>(&c)) {
      pos = mv->p;
    } else if (const auto* l = std::get_if<mfc::LineTo>(&c)) {
      d.lines.push_back({pos, l->p, pen.color, pen.width});
      // A line ends where the next one starts, so a chain of LineTo calls gives connected lines
      // without a MoveTo between them.
      pos = l->p;
    } else if (const auto* t = std::get_if<mfc::ExtTextOut>(&c)) {
      d.texts.push_back({t->p, t->text, font.bold, align, bk});
    } else if (const auto* e = std::get_if<mfc::Ellipse>(&c)) {
      d.ellipses.push_back({e->box, pen.color, pen.width});
    }
  }
  return d;
}

// x 0..10 and y 0..5 into (0, 0, 100, 50): ten pixels per metre, y upwards.
const TRect kRect{0, 0, 100, 50};
const TMinMaxRec kX{0, 10};
const TMinMaxRec kY{0, 5};
// A column outline with corners on whole pixels.
const TQuadV2Rec kColumn{{1, 1}, {2, 1}, {2, 3}, {1, 3}};

// An item whose label point P0 is the middle of its ends and whose normal points straight up. For
// the ends (3, 1) and (7, 1), P0 is (5, 1), which is pixel (50, 40).
TKOVenueItemDrawRec Item(const std::string& aLegend, T2Vector aP1, T2Vector aP2, TColor aColor) {
  TKOVenueItemDrawRec r;
  r.LegendStr = aLegend;
  r.P1 = aP1;
  r.P2 = aP2;
  r.P0 = {(aP1.x + aP2.x) / 2, (aP1.y + aP2.y) / 2};
  r.Normal = {0, 1};
  r.Color = aColor;
  return r;
}

Drawn Sketch(const std::vector<TKOVenueItemDrawRec>& aItems,
             TMinMaxRec aX = kX,
             TMinMaxRec aY = kY,
             const TQuadV2Rec& aColumn = kColumn) {
  platform::RecordingCanvas canvas(100, 50);
  TKODraw draw;
  // Draw_Items takes the y range before the x range, while Sketch takes x first.
  draw.Draw_Items(canvas, kRect, aY, aX, aColumn, aItems);
  return Replay(canvas.metafile());
}

TEST(KODraw, WorldToPixelMapsTheRangesOntoTheRectangleWithYUpwards) {
  platform::RecordingCanvas canvas(100, 50);
  TKODraw draw;
  // ToPixel takes no ranges of its own, so a drawing, even one without items, has to set the
  // mapping first.
  draw.Draw_Items(canvas, kRect, kY, kX, kColumn, {});
  struct Case {
    T2Vector world;
    TPoint pixel;
  };
  for (const Case& c : std::vector<Case>{{{5, 2.5}, {50, 25}},
                                         {{0, 0}, {0, 50}},
                                         {{10, 5}, {100, 0}},
                                         {{0.25, 0}, {2, 50}},  // 2.5 rounds to even
                                         {{1e9, 0}, {16000, 50}},
                                         {{-1e9, -1e9}, {-16000, 16000}}}) {
    EXPECT_EQ(draw.ToPixel(c.world), c.pixel) << c.world.x << ", " << c.world.y;
  }
}

TEST(KODraw, ColumnIsFourBlackWideLinesAndACircleAtItsBase) {
  const Drawn d = Sketch({});
  // The y axis is flipped: a corner at height 1 lies at 50 - 10 = 40 and one at height 3 at 20.
  // The outline runs through the four corners in order and returns to the first.
  EXPECT_EQ(d.lines, (std::vector<DrawnLine>{{{10, 40}, {20, 40}, 0x000000, 3},
                                             {{20, 40}, {20, 20}, 0x000000, 3},
                                             {{20, 20}, {10, 20}, 0x000000, 3},
                                             {{10, 20}, {10, 40}, 0x000000, 3}}));
  ASSERT_EQ(d.ellipses.size(), 1u);
  // A circle symbol of size 3 centred on P2 (20, 40), drawn with the column's pen.
  const platform::GdiRect& b = d.ellipses[0].box;
  // The right and bottom edges are counted as one past the last pixel, hence the 1 taken off
  // before halving.
  EXPECT_EQ((b.L + b.R - 1) / 2, 20);
  EXPECT_EQ((b.T + b.B - 1) / 2, 40);
  EXPECT_EQ(d.ellipses[0].color, 0x000000);
  EXPECT_EQ(d.ellipses[0].width, 3);
  ASSERT_FALSE(d.penModes.empty());
  for (platform::PenMode m : d.penModes) EXPECT_EQ(m, platform::PenMode::Copy);
}

TEST(KODraw, ItemsArePlainCutOrShadowedThenLabelledWithATick) {
  TKOVenueItemDrawRec plain = Item("A", {3, 1}, {7, 1}, 0x800000);
  TKOVenueItemDrawRec cut = Item("B", {3, 2}, {5, 2}, 0x008000);
  cut.IsCut = true;
  cut.P1s = {5, 2};
  // P1s to P2s is the part cut off; the item's own ends keep the remaining part. P0 is therefore
  // the middle of the kept part, (4, 2), and the tick stands at pixel 40, not at 50.
  cut.P2s = {7, 2};
  TKOVenueItemDrawRec shadow = Item("C", {3, 4}, {7, 4}, 0x00FFFF);
  shadow.IsInShadow = true;
  const Drawn d = Sketch({plain, cut, shadow});
  // Skips the four lines of the column.
  const std::vector<DrawnLine> items(d.lines.begin() + 4, d.lines.end());
  EXPECT_EQ(items, (std::vector<DrawnLine>{
                       {{30, 40}, {70, 40}, 0x800000, 5},  // plain: its colour
                       {{50, 40}, {50, 35}, 0xC0C0C0, 1},  // tick P0 -> P0 + Normal / 2
                       {{30, 30}, {50, 30}, 0x008000, 5},  // cut: kept part in its colour
                       {{50, 30}, {70, 30}, 0xC0C0C0, 5},  // cut-off part silver
                       {{40, 30}, {40, 25}, 0xC0C0C0, 1},
                       {{30, 10}, {70, 10}, 0xC0C0C0, 5},  // in shadow: silver
                       {{50, 10}, {50, 5}, 0xC0C0C0, 1},
                   }));
  ASSERT_EQ(d.texts.size(), 3u);
  // The label sits at the far end of the tick: half the normal is 0.5, or 5 pixels, which lifts it
  // from 40 to 35.
  EXPECT_EQ(d.texts[0].at, (GdiPoint{50, 35}));
  EXPECT_EQ(d.texts[1].at, (GdiPoint{40, 25}));
  for (const DrawnText& t : d.texts) {
    EXPECT_EQ(t.align, platform::TA_CENTER | platform::TA_BASELINE);
    EXPECT_EQ(t.bkMode, platform::BkMode::Transparent);
  }
}

TEST(KODraw, OnlyTheSelectedLabelIsBold) {
  TKOVenueItemDrawRec a = Item("A", {3, 1}, {7, 1}, 0x800000);
  TKOVenueItemDrawRec b = Item("B", {3, 2}, {7, 2}, 0x800000);
  TKOVenueItemDrawRec c = Item("C", {3, 3}, {7, 3}, 0x800000);
  b.IsSelected = true;
  const Drawn d = Sketch({a, b, c});
  ASSERT_EQ(d.texts.size(), 3u);
  EXPECT_EQ(d.texts[0].text, "A");
  EXPECT_FALSE(d.texts[0].bold);
  EXPECT_TRUE(d.texts[1].bold);
  EXPECT_FALSE(d.texts[2].bold);
}

TEST(KODraw, AnItemOnOnePixelDrawsOnlyItsLabelAndTick) {
  const Drawn d = Sketch({Item("dot", {5, 1}, {5.01, 1.01}, 0x800000)});
  // Both ends round to pixel (50, 40): 50.1 gives 50 and 39.9 gives 40. The item's own line is
  // left out, so the column's four lines and the tick make five.
  ASSERT_EQ(d.lines.size(), 5u);
  EXPECT_EQ(d.lines[4].color, 0xC0C0C0);
  EXPECT_EQ(d.lines[4].width, 1);
  ASSERT_EQ(d.texts.size(), 1u);
  EXPECT_EQ(d.texts[0].text, "dot");
}

TEST(KODraw, FarPointsAreHeldAtTheDrawingLimit) {
  const Drawn d = Sketch({Item("far", {0, 0}, {1e9, 0}, 0x800000)});
  ASSERT_GE(d.lines.size(), 5u);
  EXPECT_EQ(d.lines[4].from, (GdiPoint{0, 50}));
  EXPECT_EQ(d.lines[4].to, (GdiPoint{16000, 50}));
}

TEST(KODraw, AnEmptyOrNonFiniteRangeDrawsNothing) {
  const double nan = std::numeric_limits<double>::quiet_NaN();
  const double inf = std::numeric_limits<double>::infinity();
  // Covers a range of no width in x and in y, a NaN bound, an infinite bound and NaN throughout.
  for (const auto& [x, y] : std::vector<std::pair<TMinMaxRec, TMinMaxRec>>{
           {{3, 3}, kY}, {kX, {2, 2}}, {{0, nan}, kY}, {kX, {-inf, 5}}, {{nan, nan}, {nan, nan}}}) {
    platform::RecordingCanvas canvas(100, 50);
    const size_t before = canvas.metafile().commands().size();  // the recorder's own start state
    TKODraw draw;
    draw.Draw_Items(canvas, kRect, y, x, kColumn, {Item("A", {3, 1}, {7, 1}, 0x800000)});
    EXPECT_EQ(canvas.metafile().commands().size(), before) << x.min << ".." << x.max << " / " << y.min << ".." << y.max;
  }
}

// The default model's column and two items, drawn from the model and rendered for a look.
TEST(KODraw, DrawsTheModelsColumnAndItems) {
  // Drawing text on a QImage needs a running GUI application; the recording tests above do without
  // one.
  GuiTestApp();
  TKOSimul simul;
  TKOVenueItemRec r;
  Init_VenueItemRec(r);
  r.Pos10 = {0.5, 0};
  r.Pos20 = {10, 0};
  r.LabelStr = "Floor";
  simul.VenueItem_Add(r);
  r.Pos10 = {10, 0};
  r.Pos20 = {14, 3};
  r.LabelStr = "Balcony";
  simul.VenueItem_Add(r);
  const TRect rect{0, 0, 480, 240};
  // Spans 16 by 8 units on 480 by 240 pixels, so both axes have 30 pixels per unit and the sketch
  // is not distorted.
  const TMinMaxRec x{-1, 15};
  const TMinMaxRec y{-1, 7};
  {
    platform::RecordingCanvas canvas(480, 240);
    TKODraw draw;
    draw.Draw(simul, canvas, rect, y, x, nullptr);
    const Drawn d = Replay(canvas.metafile());
    EXPECT_EQ(d.texts.size(), 2u);
    EXPECT_EQ(d.ellipses.size(), 1u);
    // The column's four lines, then at least a line and a tick for each of the two items. It is a
    // lower bound because an item drawn in two parts adds a line.
    EXPECT_GE(d.lines.size(), 4u + 2u * 2u);
  }
  QImage image(480, 240, QImage::Format_ARGB32_Premultiplied);
  image.fill(Qt::white);
  {
    platform::QtCanvas canvas(image);
    TKODraw draw;
    draw.Draw(simul, canvas, rect, y, x, nullptr);
  }
  // Counts the pixels that are no longer the opaque white of the fill. The canvas went out of
  // scope before this, so the drawing is finished.
  int ink = 0;
  for (int yy = 0; yy < image.height(); ++yy)
    for (int xx = 0; xx < image.width(); ++xx) ink += image.pixel(xx, yy) != 0xFFFFFFFFu;
  EXPECT_GT(ink, 200);
  image.save(ScreenshotFolder() + "/ko_draw_sketch.png");
}

}  // namespace
