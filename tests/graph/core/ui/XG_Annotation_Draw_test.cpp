// The annotation item: placement relative to the plot, dragging, drawing into its box and its stream block.

#include <gtest/gtest.h>

#include <QDir>
#include <QFile>
#include <QImage>
#include <QProcess>
#include <QTemporaryDir>

#include <cmath>
#include <stdexcept>
#include <string>
#include <vector>

#include "DejaVuTestApp.h"
#include "OutsidePrograms.h"
#include "QtCanvas.h"
#include "RtDocument.h"
#include "SystemPalette.h"
#include "WI_RichView_Utils.h"
#include "W_Stream.h"
#include "XG_Annotation_Draw.h"
#include "XG_CurveDataBase.h"
#include "XG_Graph_Base.h"

namespace annot_draw_test {

// A graph of a given size whose plot and envelope rectangles are set by hand.
class AnnotGraphTest : public ::testing::Test {
 protected:
  // Builds the layout that the pixel numbers below rest on. The plot runs from 50 to 549 and from
  // 40 to 339 inclusive, so it is 500 by 300 pixels, inside an envelope of 600 by 400. Relative
  // positions and sizes are fractions of the plot, not of the envelope.
  void SetUp() override {
    graph.resize(600, 400);
    // Numbers at the nominal size: frames keep their stored width.
    graph.Set_FontMetrics(TGraphLegendTypes::glg_Numbers, graph.Get_NominalFontSize(), 12);
    SetRects(TRect{50, 40, 549, 339}, TRect{0, 0, 599, 399});
  }
  // Reads the present rectangles first and replaces two of them, so the rest of the record goes
  // back unchanged. A test that changes the plot later follows this with ResizeAnnot to bring its
  // annotation along.
  void SetRects(const TRect& plot, const TRect& env) {
    TGraphRectRec r = graph.GraphRects();
    r.Graph = plot;
    r.Env = env;
    graph.Set_GraphRects(r);
  }
  // Walks the list from its end, so the first entry is painted last and lies on top. The external
  // path leaves out the selection handles.
  QImage Render(std::vector<TGraphAnnot*> annots, bool external = false) {
    QImage img(600, 400, QImage::Format_ARGB32_Premultiplied);
    img.fill(Qt::white);
    platform::QtCanvas canvas(img);
    for (auto it = annots.rbegin(); it != annots.rend(); ++it) {
      if (external) {
        (*it)->Draw_External(canvas);
      } else {
        (*it)->Draw_Copy(canvas, false);
      }
    }
    return img;
  }
  // Must stay declared before graph: members are initialised in declaration order, and a widget
  // can be built only once the application object exists.
  bool appReady = (DejaVuTestApp(), true);
  TWGraph_Base graph;
};

TEST_F(AnnotGraphTest, RelativeSizeKeepsItsPixelsThroughLayoutPasses) {
  TGraphAnnot a(&graph, "Text");
  a.SetRelPos(T2Vector{0.1, 0.1});
  a.ResizeAnnot();
  // The size a new annotation starts with is 0.2 by 0.2 of the plot: 0.2 * 500 = 100 and 0.2 * 300
  // = 60.
  EXPECT_EQ(a.Get_Size(false), (TWHRec{100, 60}));
  // If rounded pixels were fed back into the relative size, the small loss of one pass would add
  // up over these hundred.
  for (int i = 0; i < 100; ++i) a.ResizeAnnot();
  EXPECT_EQ(a.Get_Size(false), (TWHRec{100, 60}));
  // In this plot of 300 by 200 the same fractions give 60 by 40. Going back must restore 100 by
  // 60, so the smaller pixel size may not replace the stored fractions.
  SetRects(TRect{50, 40, 349, 239}, TRect{0, 0, 399, 299});
  a.ResizeAnnot();
  SetRects(TRect{50, 40, 549, 339}, TRect{0, 0, 599, 399});
  a.ResizeAnnot();
  EXPECT_EQ(a.Get_Size(false), (TWHRec{100, 60}));
  // 0.96 * 500 is 480 pixels, yet 500 is expected: a width this close to the whole plot counts as
  // the whole plot.
  a.SetRelSize(T2DimRec{0.96, 0.3});
  EXPECT_EQ(a.Get_Size(false).W, 500);
  // SetRelSize limits both sides to the range 0 to 1. Dragging has a wider limit, as the next test
  // shows with 610 / 500 = 1.22.
  a.SetRelSize(T2DimRec{-1, 5});
  EXPECT_EQ(a.RelSize(), (T2DimRec{0, 1}));
}

TEST_F(AnnotGraphTest, BoxesBeyondTheEnvelopeComeBack) {
  TGraphAnnot a(&graph, "Text");
  a.SetOuterRect(TRect{700, 100, 799, 159});
  a.SetClickOffset(TPoint{700, 100}, true);  // centre hit: moves
  // The drag ends where it began, so the shift is zero and just the envelope limit acts: the left
  // side goes from 700 to 589 and the columns 589 to 599 stay within reach. 589 is no multiple of
  // four, so this limit wins over the grid.
  a.Move_Annot(TPoint{700, 100});
  EXPECT_EQ(a.OuterRect().Left, 599 - 10);
  EXPECT_EQ(a.OuterRect().Right - a.OuterRect().Left, 99);
  // This box is 701 pixels wide, more than the envelope's 600 plus 10. The move cuts it to 610 and
  // leaves its left side alone.
  a.SetOuterRect(TRect{20, 20, 20 + 700, 120});
  a.SetClickOffset(TPoint{20, 20}, false);
  a.Move_Annot(TPoint{20, 20});
  EXPECT_EQ(a.OuterRect().Left, 20);
  EXPECT_EQ(a.OuterRect().Right - a.OuterRect().Left + 1, 600 + 10);
  // The relative values follow the corrected box: -30 / 500 = -0.06 and 610 / 500 = 1.22.
  EXPECT_DOUBLE_EQ(a.RelPos().x, (20.0 - 50) / 500);
  EXPECT_DOUBLE_EQ(a.RelSize().W, 610.0 / 500);
}

TEST_F(AnnotGraphTest, CascadeUsesTheSpacerAndSurvivesAZeroParent) {
  TGraphAnnot a(&graph, "Text");
  a.SetRelSize(T2DimRec{0.2, 0.2});
  const int32_t s = graph.GetSpacer();
  // The index multiplies the spacer, so index 2 puts the corner two spacers in from the plot
  // corner (50, 40), before snapping.
  a.Offset_Annot(2);
  // The nearest multiple of four. In the default rounding mode nearbyint takes a half to the even
  // neighbour, so snap(10) turns 2.5 into 2 and yields 8, not 12.
  const auto snap = [](int v) { return static_cast<int>(std::nearbyint(v / 4.0)) * 4; };
  EXPECT_EQ(a.OuterRect().Left, snap(50 + 2 * s));
  EXPECT_EQ(a.OuterRect().Top, snap(40 + 2 * s));

  // A parent no larger than twice the spacer: the first cascade position, s = 10 on a plain widget.
  QWidget tiny;
  // 20 is exactly twice the spacer of 10, the limit case: index 3 falls back to 10 instead of
  // going to 30.
  tiny.resize(20, 20);
  TGraphAnnot b(&tiny, "Text");
  b.Offset_Annot(3);
  EXPECT_EQ(b.OuterRect().Left, snap(10));
  EXPECT_EQ(b.OuterRect().Top, snap(10));
  tiny.resize(0, 0);
  b.Offset_Annot(5);  // a zero-size parent: no remainder by zero
  EXPECT_LE(std::abs(b.OuterRect().Left), 20);
  EXPECT_EQ(b.RelPos().x, 0.1);  // no positive divisor: 0.1
  EXPECT_EQ(b.RelPos().y, 0.1);
  EXPECT_EQ(b.RelSize(), (T2DimRec{0.1, 0.1}));
  QWidget plain;
  plain.resize(400, 300);
  TGraphAnnot c(&plain, "Text");
  c.SetRelSize(T2DimRec{0.2, 0.2});
  // 400 by 300 leaves room for the cascade, so index 2 gives 2 * 10 = 20, which already lies on
  // the grid.
  c.Offset_Annot(2);
  EXPECT_EQ(c.OuterRect().Left, 20);
  EXPECT_EQ(c.OuterRect().Top, 20);
  EXPECT_FALSE(c.Duplicate());  // a plain widget gives no copy
}

TEST_F(AnnotGraphTest, DraggingSnapsStretchesAndKeepsTheMinimumSize) {
  TGraphAnnot a(&graph, "Text");
  a.SetOuterRect(TRect{100, 100, 199, 159});
  // A drag takes three calls in this order: CheckForClick finds and keeps the handle under the
  // point, SetClickOffset records the start and derives the move type from that handle, and
  // Move_Annot applies the shift.
  ASSERT_TRUE(a.CheckForClick(TPoint{150, 130}));
  EXPECT_EQ(a.SelHandle(), grh_Center);
  EXPECT_EQ(a.Get_CursorId(), -21);
  EXPECT_FALSE(a.CheckForClick(TPoint{20, 20}));
  a.SetClickOffset(TPoint{150, 130}, true);
  EXPECT_EQ(a.MoveType(), TGraphMoveTypes::gmt_Move);
  // The shift of 13 by 1 would put the corner at (113, 101). Neither number is a multiple of four,
  // so the two checks fail unless the box is snapped.
  a.Move_Annot(TPoint{163, 131});
  EXPECT_EQ(a.OuterRect().Left % 4, 0);
  EXPECT_EQ(a.OuterRect().Top % 4, 0);

  struct Case {
    TPoint at;
    TRectHandleTypes handle;
    int32_t cursor;
    TGraphMoveTypes move;
  };
  // The move above shifted the box, and the handle points below hold for this position.
  a.SetOuterRect(TRect{100, 100, 199, 159});
  // Handle points of the box: its handle rectangle is (102, 102) .. (196, 156).
  const Case cases[] = {{{102, 102}, grh_TopLeft, -8, TGraphMoveTypes::gmt_MoveStretch},
                        {{149, 102}, grh_TopCenter, -7, TGraphMoveTypes::gmt_MoveStretch},
                        {{196, 102}, grh_TopRight, -6, TGraphMoveTypes::gmt_MoveStretch},
                        {{196, 129}, grh_RightCenter, -9, TGraphMoveTypes::gmt_Stretch},
                        {{196, 156}, grh_BottomRight, -8, TGraphMoveTypes::gmt_Stretch},
                        {{149, 156}, grh_BottomCenter, -7, TGraphMoveTypes::gmt_Stretch},
                        {{102, 156}, grh_BottomLeft, -6, TGraphMoveTypes::gmt_MoveStretch},
                        {{102, 129}, grh_LeftCenter, -9, TGraphMoveTypes::gmt_MoveStretch}};
  // Handles that shift the left or top side need MoveStretch, because the origin changes along
  // with the size. The right side, the bottom side and their common corner change the size alone.
  // Handles opposite each other share a cursor number.
  for (const Case& c : cases) {
    ASSERT_TRUE(a.CheckForClick(c.at)) << c.handle;
    EXPECT_EQ(a.SelHandle(), c.handle);
    EXPECT_EQ(a.Get_CursorId(), c.cursor);
    a.SetClickOffset(c.at, true);
    EXPECT_EQ(a.MoveType(), c.move);
  }
  // With more than one annotation selected a handle moves the box.
  ASSERT_TRUE(a.CheckForClick(TPoint{196, 156}));
  a.SetClickOffset(TPoint{196, 156}, false);
  EXPECT_EQ(a.MoveType(), TGraphMoveTypes::gmt_Move);
  // Shrinking by the left handle keeps the right side, by the bottom handle the top.
  ASSERT_TRUE(a.CheckForClick(TPoint{102, 129}));
  // The drag is measured from the box side at 100, not from the handle at 102, so the pointer's x
  // is directly the wanted left side.
  a.SetClickOffset(TPoint{100, 129}, true);
  // A left side at 196 would leave a width of 4. The minimum of 21 stops it at 179, with the right
  // side still at 199.
  a.Move_Annot(TPoint{196, 129});
  EXPECT_EQ(a.OuterRect().Right, 199);
  EXPECT_EQ(a.OuterRect().Right - a.OuterRect().Left + 1, 21);
  a.SetOuterRect(TRect{100, 100, 199, 159});
  ASSERT_TRUE(a.CheckForClick(TPoint{149, 156}));
  a.SetClickOffset(TPoint{149, 159}, true);
  // Row 96 lies above the top side at 100, so the height would turn negative. The minimum size
  // puts the bottom at 120 instead.
  a.Move_Annot(TPoint{147, 96});
  EXPECT_EQ(a.OuterRect().Top, 100);
  EXPECT_EQ(a.OuterRect().Bottom - a.OuterRect().Top + 1, 21);
  // Edges count as inside: the box ends at row 120, so a rectangle ending there contains it and
  // one ending at 119 does not.
  EXPECT_TRUE(a.IsInRect(TRect{100, 100, 199, 120}));
  EXPECT_FALSE(a.IsInRect(TRect{100, 100, 199, 119}));
}

TEST_F(AnnotGraphTest, WhileMovingTheTextIsPaintedIntoTheBoxEachTime) {
  TGraphAnnot a(&graph, "Moving");
  a.AnnotParam().FBkGroundType = TGraphAnnotColorTypes::gab_Individual;
  a.AnnotParam().FBkColor = clYellow;
  a.SetOuterRect(TRect{100, 100, 199, 159});
  a.CheckForClick(TPoint{150, 130});
  a.SetClickOffset(TPoint{150, 130}, true);
  a.StartMoving();
  EXPECT_TRUE(a.IsMoving());
  // The shift of 100 by 100 takes the box to (200, 200), on the grid and clear of its old place,
  // so the white pixel at (103, 103) shows that no trail is left.
  a.Move_Annot(TPoint{250, 230});
  const QImage moved = Render({&a});
  EXPECT_TRUE(a.IsSnapshotStale());  // no snapshot is kept while moving
  EXPECT_EQ(moved.pixel(a.OuterRect().Left + 3, a.OuterRect().Top + 3), qRgb(255, 255, 0));
  EXPECT_EQ(moved.pixel(103, 103), qRgb(255, 255, 255));
  a.ResetMoving();
  EXPECT_FALSE(a.IsMoving());
  EXPECT_EQ(a.ClickOffset(), (TPoint{0, 0}));
  EXPECT_EQ(a.MoveType(), TGraphMoveTypes::gmt_Move);
  // The first picture was painted directly, this one comes from a snapshot. Equality also shows
  // that ResetMoving leaves the box where it was dropped.
  EXPECT_EQ(Render({&a}), moved);  // the snapshot draws the same box
  EXPECT_FALSE(a.IsSnapshotStale());
}

TEST_F(AnnotGraphTest, CircleDragsKeepTheBoxSquare) {
  TGraphAnnot a(&graph, "Text");
  a.AnnotParam().FFrameStyleType = rst_Circle;
  a.SetOuterRect(TRect{100, 100, 179, 179});
  ASSERT_TRUE(a.CheckForClick(TPoint{176, 176}));
  a.SetClickOffset(TPoint{179, 179}, true);
  // The pointer moves 61 across but 21 down, so a free stretch would make the box about 141 by
  // 101. A circle has to settle on one side length.
  a.Move_Annot(TPoint{240, 200});
  EXPECT_EQ(a.OuterRect().Right - a.OuterRect().Left, a.OuterRect().Bottom - a.OuterRect().Top);
  const TRect& o = a.OuterRect();
  // The handle rectangle lies 2 inside the left and top sides and 3 inside the right and bottom
  // ones. The point is worked out from the present box, because the first drag changed its size.
  a.CheckForClick(TPoint{o.Right - 3, (o.Top + 2 + o.Bottom - 3) / 2});
  ASSERT_EQ(a.SelHandle(), grh_RightCenter);
  a.SetClickOffset(TPoint{a.OuterRect().Right, (a.OuterRect().Top + a.OuterRect().Bottom) / 2}, true);
  // The right handle by itself governs the width; here the height has to follow it.
  a.Move_Annot(TPoint{300, 150});
  EXPECT_EQ(a.OuterRect().Right - a.OuterRect().Left, a.OuterRect().Bottom - a.OuterRect().Top);
}

TEST_F(AnnotGraphTest, StreamBlockRoundTripsAndOldBlocksRead) {
  TGraphAnnot a(&graph, "Ω ≤ √2 Ж");
  a.SetRelPos(T2Vector{0.25, 0.5});
  a.AfterLoad();
  auto S = TWStreamer::Create_Memory();
  a.StreamWriter(*S);
  // Copied out before the stream is rewound, as the reference for the byte comparison further
  // down.
  const std::vector<uint8_t> first(S->Memory(), S->Memory() + S->Size());
  S->Reset();
  // The different starting text shows that the expected one really came from the stream.
  TGraphAnnot b(&graph, "x");
  b.StreamReader(*S);
  b.AfterLoad();
  EXPECT_EQ(b.GetAsText(), "Ω ≤ √2 Ж");
  EXPECT_EQ(b.RelPos().x, 0.25);
  auto S2 = TWStreamer::Create_Memory();
  b.StreamWriter(*S2);
  // Writing the object again must give the same bytes, which also covers the fields that have no
  // check of their own.
  EXPECT_EQ(std::vector<uint8_t>(S2->Memory(), S2->Memory() + S2->Size()), first);

  // A version 1 block without the reserved bytes, with a far-away position.
  auto S1 = TWStreamer::Create_Memory();
  S1->WriteBegin(1);
  // A finite number, but far beyond any pixel coordinate once multiplied by the plot width. The
  // reader cuts it to 10.
  S1->WriteZahl(1e300);
  S1->WriteZahl(0.5);
  a.AnnotParam().StreamWriter(*S1);
  S1->WriteEnd();
  S1->Reset();
  TGraphAnnot c(&graph, "x");
  c.StreamReader(*S1);
  EXPECT_EQ(c.RelPos().x, 10.0);
  EXPECT_EQ(c.GetAsText(), "Ω ≤ √2 Ж");

  TAnnotParamClass p("other");
  p.FFrameWidth = 3;
  c.Set_Param(p);
  TAnnotParamClass q;
  // Read back through a second object, so the values must have been held by the annotation itself.
  c.Get_Param(q);
  EXPECT_EQ(q.FText, "other");
  EXPECT_EQ(q.FFrameWidth, 3);
}

// Reading the copy fails as a damaged stream would.
class FailingCopyAnnot : public TGraphAnnot {
 public:
  using TGraphAnnot::TGraphAnnot;

 protected:
  // Duplicate passes through this hook, so throwing here interrupts it midway.
  void ReadCopy(TGraphAnnot&, TWStreamer&) const override { throw std::runtime_error("read failed"); }
};

TEST_F(AnnotGraphTest, DuplicateShiftsTheCopyAndAFailedCopyChangesNothing) {
  TGraphAnnot a(&graph, "Text");
  a.SetOuterRect(TRect{100, 100, 199, 159});
  a.Set_Selected(true);
  // The copy lands one grid step of 4 pixels to the right and down and takes over the selection,
  // which the original gives up.
  auto copy = a.Duplicate();
  ASSERT_TRUE(copy);
  auto* c = static_cast<TGraphAnnot*>(copy.get());
  EXPECT_EQ(c->OuterRect(), (TRect{104, 104, 203, 163}));
  EXPECT_FALSE(a.Selected());
  EXPECT_TRUE(c->Selected());
  // A step to the right would reach 551, past the plot's right side at 549. The copy steps to the
  // left instead, to 543.
  a.SetOuterRect(TRect{547, 100, 646, 159});
  auto left = a.Duplicate();
  EXPECT_EQ(static_cast<TGraphAnnot*>(left.get())->OuterRect().Left, 543);

  FailingCopyAnnot f(&graph, "Text");
  // Selected beforehand because a successful Duplicate clears this flag. Finding it still set
  // means that nothing is deselected before the copy has been read.
  f.Set_Selected(true);
  EXPECT_THROW(f.Duplicate(), std::runtime_error);
  EXPECT_TRUE(f.Selected());
}

TEST_F(AnnotGraphTest, BackgroundFrameAndHandlesInTheBox) {
  TGraphAnnot a(&graph, "Text");
  a.AnnotParam().FBkGroundType = TGraphAnnotColorTypes::gab_Individual;
  a.AnnotParam().FBkColor = clYellow;
  a.AnnotParam().FFrameColorType = TGraphAnnotColorTypes::gab_Individual;
  a.AnnotParam().FFrameColor = clRed;
  a.AnnotParam().FFrameStyleType = rst_Ellipse;
  a.SetOuterRect(TRect{100, 100, 199, 159});
  // The fields were changed directly through AnnotParam(), so Update_Annot has to follow before
  // the result is drawn.
  a.Update_Annot();
  QImage img = Render({&a});
  EXPECT_EQ(img.pixel(100, 100), qRgb(255, 255, 255));  // an ellipse leaves the corners
  // Row 130 crosses the middle of the box, where the ellipse is widest: column 100 is its outline
  // and column 110 already its fill.
  EXPECT_EQ(img.pixel(110, 130), qRgb(255, 255, 0));
  EXPECT_EQ(img.pixel(100, 130), qRgb(255, 0, 0));

  a.Set_Selected(true);
  const QImage plain = Render({&a}, true);
  EXPECT_TRUE(a.IsSnapshotStale());  // external output leaves the screen snapshot stale
  QImage sel = Render({&a});
  EXPECT_NE(sel, plain);  // handles on the screen only
  {
    platform::QtCanvas canvas(sel);
    a.Draw_Handles(canvas);  // twice in not-xor: gone again
  }
  EXPECT_EQ(sel, plain);

  // Frame width scaled by the numbers' size over the nominal size; the margin follows a wider frame.
  a.AnnotParam().FFrameStyleType = rst_Rectangle;
  a.AnnotParam().FFrameWidth = 2;
  // Twice the nominal size gives a scale of 2, so the stored width 2 becomes 4 pixels and the
  // margin stays at 5. A stored 4 becomes 8, and the margins grow to 8 on the left and 9 on the
  // right.
  graph.Set_FontMetrics(TGraphLegendTypes::glg_Numbers, 2 * graph.Get_NominalFontSize(), 24);
  a.Update_Annot();
  EXPECT_EQ(a.FrameWidth(), 4);
  EXPECT_EQ(a.Document().margins().left, 5);
  a.AnnotParam().FFrameWidth = 4;
  a.Update_Annot();
  EXPECT_EQ(a.FrameWidth(), 8);
  EXPECT_EQ(a.Document().margins().left, 8);
  EXPECT_EQ(a.Document().margins().right, 9);
  a.AnnotParam().FFrameWidth = 2;
  a.Update_Annot();
  const QImage wide = Render({&a}, true);
  EXPECT_EQ(wide.pixel(102, 130), qRgb(255, 0, 0));  // frame rectangle starts at width div 2
  EXPECT_EQ(wide.pixel(105, 130), qRgb(255, 255, 0));

  // Transparent background and the graph's frame colour.
  a.AnnotParam().FBkGroundType = TGraphAnnotColorTypes::gab_Transparent;
  a.AnnotParam().FFrameColorType = TGraphAnnotColorTypes::gab_AsGraph;
  a.Update_Annot();
  QImage below(600, 400, QImage::Format_ARGB32_Premultiplied);
  // A colour the annotation does not use itself, so finding it inside the box proves that no
  // background was painted there.
  below.fill(QColor(10, 200, 30));
  {
    platform::QtCanvas canvas(below);
    a.Draw_External(canvas);
  }
  EXPECT_EQ(below.pixel(110, 105), qRgb(10, 200, 30));
  const TColor fc = graph.Get_GridItemColor(TGraphGridItemTypes::ggi_FrameRect);
  // Column 101 lies within the frame of 4 pixels. A QColor made from a QRgb ignores alpha and is
  // opaque, so just the colour is compared.
  EXPECT_EQ(QColor(below.pixel(101, 130)), platform::ColorToQColor(fc));

  QImage hidden(600, 400, QImage::Format_ARGB32_Premultiplied);
  hidden.fill(Qt::white);
  {
    platform::QtCanvas canvas(hidden);
    a.Draw_Copy(canvas, true);
  }
  EXPECT_EQ(hidden.pixel(150, 130), qRgb(255, 255, 255));
}

// The bounding box of the pixels darker than mid grey inside R (inclusive), shrunk by 8 pixels of frame margin.
TRect DarkBounds(const QImage& img, const TRect& R) {
  // Starts inside out, so that the first dark pixel sets the four sides. If none is found it stays
  // that way, with Left above Right, which the caller tests before it works out a centre.
  TRect b{R.Right, R.Bottom, R.Left, R.Top};
  for (int y = R.Top + 8; y <= R.Bottom - 8; ++y) {
    for (int x = R.Left + 8; x <= R.Right - 8; ++x) {
      if (qGray(img.pixel(x, y)) >= 128) continue;
      b.Left = std::min(b.Left, x);
      b.Top = std::min(b.Top, y);
      b.Right = std::max(b.Right, x);
      b.Bottom = std::max(b.Bottom, y);
    }
  }
  return b;
}

TEST_F(AnnotGraphTest, TextSitsInTheBoxByItsAlignments) {
  TGraphAnnot a(&graph, "Wg");
  // No frame is drawn, so the dark pixels found are those of the text.
  a.AnnotParam().FFrameColorType = TGraphAnnotColorTypes::gab_Transparent;
  a.SetOuterRect(TRect{100, 100, 299, 249});
  struct Case {
    THorizAlignTypes h;
    TVertAlignTypes v;
  };
  // Three pairs cover each horizontal and each vertical alignment once, without running the nine
  // combinations.
  const Case cases[] = {{gha_Left, gva_Top}, {gha_Center, gva_Center}, {gha_Right, gva_Bottom}};
  for (const Case& c : cases) {
    a.AnnotParam().FTextHAlign = c.h;
    a.AnnotParam().FTextVAlign = c.v;
    a.Update_Annot();
    const TRect t = DarkBounds(Render({&a}, true), a.OuterRect());
    ASSERT_LT(t.Left, t.Right) << c.h;
    const int cx = (t.Left + t.Right) / 2;
    const int cy = (t.Top + t.Bottom) / 2;
    if (c.h == gha_Left) EXPECT_LT(t.Left, 100 + 20);
    if (c.h == gha_Center) EXPECT_NEAR(cx, 200, 4);
    if (c.h == gha_Right) EXPECT_GT(t.Right, 299 - 20);
    if (c.v == gva_Top) EXPECT_LT(t.Top, 100 + 20);
    // The middle of the box is about (200, 175). The tolerance is wider than across, because the g
    // hangs below the baseline and the ink need not be centred in its line.
    if (c.v == gva_Center) EXPECT_NEAR(cy, 175, 6);
    if (c.v == gva_Bottom) EXPECT_GT(t.Bottom, 249 - 20);
  }
}

// A curve graph that hands out its curves and draws each legend sample as a filled red box.
class SymbolGraph : public TWGraph_Base, public CurveGraphQuery {
 public:
  SymbolGraph() {
    FGraphType = TGraphTypes::gt_Cartesian;
    // 7 is the id that the symbols in the tests below carry. AfterLoad has to lead it to the
    // curve's present id.
    curve.SetIDPrev(7);
  }
  void Get_AllCurves(std::vector<TCurveDataBase*>& List) override { List.push_back(&curve); }
  bool HasLegends(bool) const override { return true; }
  // Answers for the present id and not for the previous one, so a symbol has to be relinked before
  // it finds its curve.
  bool Has_CurveOnID(int64_t id) const override { return id == curve.ID(); }
  void DrawLegend(int64_t id, platform::Canvas& Canvas, const TRect& Rect, bool, bool, bool) override {
    if (id != curve.ID()) return;
    Canvas.setBrush(platform::BrushSpec{clRed, platform::BrushStyle::Solid});
    Canvas.fillRect(platform::GdiRect{Rect.Left, Rect.Top, Rect.Right, Rect.Bottom});
  }
  TCurveDataBase curve{4, false};
};

// Counts exact matches with both edges included. Pixels blended with their surroundings at a soft
// edge are passed over.
int CountRed(const QImage& img, const TRect& R) {
  int n = 0;
  for (int y = R.Top; y <= R.Bottom; ++y)
    for (int x = R.Left; x <= R.Right; ++x)
      if (img.pixel(x, y) == qRgb(255, 0, 0)) ++n;
  return n;
}

TEST(AnnotCurveSymbols, SymbolsDrawTheRelinkedCurvesLegendAndRtfKeepsTheTextOrder) {
  // There is no fixture here, so the application object has to be made before the first widget.
  DejaVuTestApp();
  SymbolGraph g;
  g.resize(400, 300);
  TGraphRectRec rects = g.GraphRects();
  rects.Graph = TRect{0, 0, 399, 299};
  rects.Env = rects.Graph;
  g.Set_GraphRects(rects);
  g.Set_FontMetrics(TGraphLegendTypes::glg_Numbers, 12, 16);
  const auto render = [](TGraphAnnot& a) {
    QImage img(400, 300, QImage::Format_ARGB32_Premultiplied);
    img.fill(Qt::white);
    platform::QtCanvas canvas(img);
    a.Draw_External(canvas);
    return img;
  };
  const auto makeParam = [](int64_t id) {
    platform::RtDocument doc;
    doc.addText("First words", 0, "", true, 0);
    RichView_AddCurveSymbol(doc, id, "curve");
    TAnnotParamClass p;
    p.RichView_SetRTF(doc);
    return p;
  };
  TGraphAnnot a(&g, "");
  a.SetOuterRect(TRect{50, 50, 249, 149});
  TAnnotParamClass p = makeParam(7);  // the curve's previous identity
  a.Set_Param(p);
  // This is the step that relinks the symbol from 7 to the curve; the sample is drawn from the
  // linked id.
  a.AfterLoad();
  EXPECT_GT(CountRed(render(a), a.OuterRect()), 10);
  TGraphAnnot b(&g, "");
  b.SetOuterRect(TRect{50, 50, 249, 149});
  TAnnotParamClass q = makeParam(12345);  // names no curve: stays text
  b.Set_Param(q);
  b.AfterLoad();
  // An unknown id may not draw a sample, and the symbol's placeholder characters remain in the
  // plain text.
  EXPECT_EQ(CountRed(render(b), b.OuterRect()), 0);
  EXPECT_NE(b.GetAsText().find("_____"), std::string::npos);

  // Two text styles, read back by an independent RTF reader.
  platform::RtDocument doc;
  platform::RtStyleSheet styles = doc.styles();
  platform::RtTextStyle bold = styles.textStyles[0];
  bold.bold = true;
  // With a single style in the default sheet this one gets index 1, the number passed to addText
  // below.
  styles.textStyles.push_back(bold);
  doc.setStyles(styles);
  doc.addText("Alpha plain ", 0, "", true, 0);
  doc.addText("Beta bold", 1, "", false, 0);
  TAnnotParamClass r;
  r.RichView_SetRTF(doc);
  TGraphAnnot c(&g, "");
  c.Set_Param(r);
  QTemporaryDir dir;
  const QString path = dir.path() + "/annot.rtf";
  {
    // The enclosing block closes the file, and with it flushes the data, before unrtf opens the
    // path.
    QFile f(path);
    ASSERT_TRUE(f.open(QIODevice::WriteOnly));
    const std::string rtf = c.GetAsRTF();
    f.write(rtf.data(), static_cast<qint64>(rtf.size()));
  }
  QProcess unrtf;
  unrtf.start(outside::kUnrtf.name, {"--text", path});
  // Also false when the program cannot be started, and the message then names it.
  ASSERT_TRUE(unrtf.waitForFinished(10000)) << outside::Missing(outside::kUnrtf);
  const QString text = QString::fromUtf8(unrtf.readAllStandardOutput());
  const auto alpha = text.indexOf("Alpha plain");
  const auto beta = text.indexOf("Beta bold");
  EXPECT_GE(alpha, 0) << text.toStdString();
  // indexOf gives -1 for a text that is not found, so with alpha at 0 or more this also proves
  // that the second run is present.
  EXPECT_GT(beta, alpha) << text.toStdString();
}

TEST(AnnotPicture, FourFrameShapesOnALaidOutGraph) {
  DejaVuTestApp();
  SymbolGraph g;
  g.resize(640, 420);
  g.SizeAll();
  const TRectStyleTypes shapes[] = {rst_Rectangle, rst_Rounded, rst_Ellipse, rst_Circle};
  std::vector<std::unique_ptr<TGraphAnnot>> annots;
  std::vector<TGraphAnnot*> list;
  for (int i = 0; i < 4; ++i) {
    auto a = std::make_unique<TGraphAnnot>(&g, "Annotation " + std::to_string(i + 1) + "\r\nsecond line");
    TAnnotParamClass& p = a->AnnotParam();
    p.FFrameStyleType = shapes[i];
    p.FBkGroundType = TGraphAnnotColorTypes::gab_Individual;
    p.FBkColor = i % 2 ? clAqua : clYellow;
    p.FFrameColorType = i == 3 ? TGraphAnnotColorTypes::gab_AsGraph : TGraphAnnotColorTypes::gab_Individual;
    p.FFrameColor = clBlue;
    p.FFrameWidth = 2;
    if (i == 2) {
      // Two text styles and a curve symbol.
      platform::RtDocument doc;
      platform::RtStyleSheet styles = doc.styles();
      platform::RtTextStyle bold = styles.textStyles[0];
      bold.bold = true;
      bold.color = clRed;
      styles.textStyles.push_back(bold);
      doc.setStyles(styles);
      doc.addText("Plain and ", 0, "", true, 0);
      doc.addText("bold", 1, "", false, 0);
      RichView_AddCurveSymbol(doc, 7, "curve");
      p.RichView_SetRTF(doc);
    }
    a->AfterLoad();
    // The boxes step down a diagonal. They are 0.24 apart across and 0.22 wide, so the third spans
    // 0.51 to 0.73 and the fourth starts at 0.75; counts in one box do not pick up its neighbour.
    a->SetRelPos(T2Vector{0.03 + 0.24 * i, 0.08 + 0.12 * i});
    a->SetRelSize(T2DimRec{0.22, 0.28});
    a->ResizeAnnot();
    // The raw pointer has to be taken before the move below empties a. annots owns the objects for
    // the rest of the test.
    list.push_back(a.get());
    annots.push_back(std::move(a));
  }
  list[1]->Set_Selected(true);
  QImage img = g.GridBitmap().convertToFormat(QImage::Format_ARGB32_Premultiplied);
  ASSERT_FALSE(img.isNull());
  {
    platform::QtCanvas canvas(img);
    for (auto it = list.rbegin(); it != list.rend(); ++it) (*it)->Draw_Copy(canvas, false);
  }
  const QString path = QDir::tempPath() + "/annot_shapes.png";
  ASSERT_TRUE(img.save(path));
  const TRect r = list[0]->OuterRect();
  int dark = 0;
  // Leaving out 6 pixels on each side keeps the frame out of the count: pure blue has a grey value
  // of 255 * 5 / 32 = 39 and would pass for dark text.
  for (int y = r.Top + 6; y < r.Bottom - 6; ++y)
    for (int x = r.Left + 6; x < r.Right - 6; ++x)
      if (qGray(img.pixel(x, y)) < 100) ++dark;
  EXPECT_GT(dark, 20);                                 // the text is there
  EXPECT_GT(CountRed(img, list[2]->OuterRect()), 10);  // the curve symbol's sample
}

TEST(AnnotPlainWidget, FrameIsBlackAtItsStoredWidthAndThickFramesGiveTheHandleColour) {
  DejaVuTestApp();
  QWidget w;
  w.resize(300, 200);
  // A plain widget has no number font or frame colour to ask for, so the stored width is used
  // unscaled and the frame falls back to black.
  TGraphAnnot a(&w, "x");
  a.AnnotParam().FFrameWidth = 4;
  a.AnnotParam().FBkGroundType = TGraphAnnotColorTypes::gab_Individual;
  a.AnnotParam().FBkColor = clWhite;
  a.SetOuterRect(TRect{50, 50, 149, 109});
  a.Update_Annot();
  EXPECT_EQ(a.FrameWidth(), 4);
  QImage img(300, 200, QImage::Format_ARGB32_Premultiplied);
  img.fill(QColor(0, 128, 0));
  {
    platform::QtCanvas canvas(img);
    a.Draw_External(canvas);
  }
  // The frame rectangle starts at 50 + 4 div 2 = 52. Column 49 is just outside the box and must
  // keep the green ground.
  EXPECT_EQ(img.pixel(52, 80), qRgb(0, 0, 0));
  EXPECT_EQ(img.pixel(49, 80), qRgb(0, 128, 0));
  // Handles take the contrast colour of a rectangular frame of 3 pixels or more (white for the black frame,
  // which not-xor leaves invisible on the white background), else of the background (black).  (54, 78) lies in
  // the left handle, off the frame and off the handle rectangle's outline.
  a.Set_Selected(true);
  for (const int width : {4, 1}) {
    a.AnnotParam().FFrameWidth = width;
    a.Update_Annot();
    QImage box(300, 200, QImage::Format_ARGB32_Premultiplied);
    box.fill(Qt::white);
    platform::QtCanvas canvas(box);
    a.Draw_External(canvas);
    // The spot has to be white beforehand, or the check after drawing the handles would say
    // nothing about them.
    ASSERT_EQ(box.pixel(54, 78), qRgb(255, 255, 255));
    a.Draw_Handles(canvas);
    // Not-xor of white on white gives white, and of black on white gives not (0 xor 255) = 0,
    // black.
    EXPECT_EQ(box.pixel(54, 78), width == 4 ? qRgb(255, 255, 255) : qRgb(0, 0, 0)) << width;
  }
}

TEST(AnnotListHelpers, FirstSelectedUnionAndSort) {
  DejaVuTestApp();
  QWidget w;
  w.resize(300, 200);
  EXPECT_EQ(Get_FirstSelectedAnnot({}), nullptr);
  TGraphAnnot a(&w, "a"), b(&w, "b"), c(&w, "c");
  a.SetOuterRect(TRect{0, 0, 10, 10});
  b.SetOuterRect(TRect{20, 5, 30, 40});
  c.SetOuterRect(TRect{50, 50, 60, 60});
  std::vector<TGraphAnnot*> list{&a, &b, &c};
  // With nothing selected the last entry is the fallback; the empty list above gives nullptr.
  EXPECT_EQ(Get_FirstSelectedAnnot(list), &c);
  TRect r;
  EXPECT_FALSE(Get_SelectedAnnotsRect(list, r));
  EXPECT_EQ(r, TRect{});
  b.Set_Selected(true);
  c.Set_Selected(true);
  EXPECT_EQ(Get_FirstSelectedAnnot(list), &b);
  EXPECT_TRUE(Get_SelectedAnnotsRect(list, r));
  // The union of (20, 5, 30, 40) and (50, 50, 60, 60). The unselected box at the origin must not
  // widen it.
  EXPECT_EQ(r, (TRect{20, 5, 60, 60}));
  std::vector<TGraphAnnot*> selected;
  Get_SelectedAnnots(list, selected);
  EXPECT_EQ(selected, (std::vector<TGraphAnnot*>{&b, &c}));
  Sort_AnnotList(list);
  // Sorting brings the selected entries to the front. The check leaves open how those two are
  // ordered between themselves.
  EXPECT_TRUE(list[0]->Selected() && list[1]->Selected());
  EXPECT_EQ(list[2], &a);
}

}  // namespace annot_draw_test
