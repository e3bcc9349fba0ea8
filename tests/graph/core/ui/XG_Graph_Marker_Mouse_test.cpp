// The marker graph under the mouse: selection, drags of markers, annotations, the window and curve points, the
// pools, rubber band, zoom, outer sizing, double clicks, cursors and the end of an action when the mouse is lost.
// The cartesian test graph is 400 x 300 with x 0 .. 1000 on the plot (22, 30)-(377, 265): main grid lines every
// 200, fine ones every 100.

#include <gtest/gtest.h>

#include <QContextMenuEvent>
#include <QDialog>
#include <QDir>
#include <QLineEdit>
#include <QTimer>

#include <memory>
#include <vector>

#include "MarkerInteractionTestHost.h"
#include "XG_Annotation_Draw.h"

namespace marker_interaction_test {

using marker_graph_test::AddAnnot;
using marker_graph_test::AddMarker;
using marker_graph_test::LayOut;

// The empty set of modifiers, spelled out where a mouse button has to follow it in the argument
// list, as in the right press and the moves without a button.
constexpr Qt::KeyboardModifiers kNone{};

// Adds nothing to the shared interaction fixture; the separate type gives these tests a suite name
// of their own.
class MarkerMouseTest : public MarkerInteractionTest {};

// ---------------------------------------------------------------------------------------------------------------
// Selection

TEST_F(MarkerMouseTest, PlainClickOnOneOfTwoSelectedKeepsOnlyItAndADragMovesBoth) {
  auto g = Shown();
  TGraphMarkerLine* a = AddMarker(*g, TMarkerTypes::mt_Line, 400, true);
  TGraphMarkerLine* b = AddMarker(*g, TMarkerTypes::mt_Line, 600, true);
  g->PaintShown();
  // Both markers are selected when the button goes down on a. The press alone can't tell a click
  // from the start of a group drag, so narrowing the selection to a has to wait for the release.
  Press(*g, g->At(400));
  EXPECT_TRUE(b->Selected());  // kept until the button goes up: both may be dragged
  // Released on the pressed pixel without a move between, so it counts as a click: a stays
  // selected and b is dropped.
  Release(*g, g->At(400));
  EXPECT_TRUE(a->Selected());
  EXPECT_FALSE(b->Selected());

  // The click before dropped b, so it is selected again by hand; otherwise the drag would move a
  // alone.
  b->SetSelected(true);
  const int ax = a->Position().X, bx = b->Position().X;
  // Shift places the dragged marker at the value of the pixel instead of rounding it to the grid,
  // so a shift of exactly 37 pixels can be expected of both markers. Without it the grid step
  // would have a say in the distance.
  Drag(*g, g->At(400), Point_Make(g->At(400).X + 37, g->At(400).Y), Qt::ShiftModifier);
  EXPECT_EQ(a->Position().X, ax + 37);
  EXPECT_EQ(b->Position().X, bx + 37);
  EXPECT_TRUE(a->Selected() && b->Selected());
  ExpectFullPaint(*g);
}

TEST_F(MarkerMouseTest, CtrlClickSelectsAtReleaseWithinAGroupOnly) {
  {
    // An annotation is deselected at once, the marker selected when the button goes up.
    auto g = Shown();
    TGraphAnnot* annot = AddAnnot(*g, "Note", true);
    TGraphMarkerLine* m = AddMarker(*g, TMarkerTypes::mt_Line, 800, false);
    g->PaintShown();
    // Precondition of the scene: if the annotation's box covered the pressed point, the press
    // would go to the annotation and the test would say nothing about the marker.
    ASSERT_FALSE(PtInRectIncl(annot->OuterRect(), g->At(800)));
    Press(*g, g->At(800), Qt::ControlModifier);
    EXPECT_FALSE(annot->Selected());
    // DoSelect holds the change that waits for the release: 1 for a pending select, -1 for a
    // pending deselect, 0 for none. It must be back at 0 after the release, as checked below.
    EXPECT_EQ(m->DoSelect, 1);
    Release(*g, g->At(800), Qt::ControlModifier);
    EXPECT_TRUE(m->Selected());
    EXPECT_EQ(m->DoSelect, 0);
    EXPECT_FALSE(annot->Selected());
  }
  {
    // A cross marker is of another group than a line marker: the Ctrl-click acts as a plain click.
    auto g = Shown(TGraphTypes::gt_Contour);
    // The line marker starts selected and the cross doesn't. Had Ctrl extended the selection, both
    // would be selected at the end; the line's deselection shows that the click replaced it.
    TGraphMarkerLine* line = AddMarker(*g, TMarkerTypes::mt_Line, 200, true);
    TGraphMarkerLine* cross = AddMarker(*g, TMarkerTypes::mt_Cross, 600, false, 50);
    g->PaintShown();
    Press(*g, cross->Position(), Qt::ControlModifier);
    Release(*g, cross->Position(), Qt::ControlModifier);
    EXPECT_TRUE(cross->Selected());
    EXPECT_FALSE(line->Selected());
  }
}

TEST_F(MarkerMouseTest, RubberBandSelectsOneGroupOrTheAnnotationsAndAClickOnNothingDeselects) {
  {
    auto g = Shown(TGraphTypes::gt_Contour);
    TGraphMarkerLine* line1 = AddMarker(*g, TMarkerTypes::mt_Line, 200, false);
    TGraphMarkerLine* cross = AddMarker(*g, TMarkerTypes::mt_Cross, 500, false, 50);
    TGraphMarkerLine* line2 = AddMarker(*g, TMarkerTypes::mt_Line, 800, false);
    g->PaintShown();
    const TRect G = g->GraphRect();
    // The band starts 10 pixels above the plot and ends 10 below it, 2 pixels inside its left and
    // right edges, so the markers at 200, 500 and 800 all lie within its width. The cross at 500
    // is left out for its group and not for its place.
    Drag(*g, Point_Make(G.Left + 2, G.Top - 10), Point_Make(G.Right - 2, G.Bottom + 10));
    EXPECT_TRUE(line1->Selected());
    EXPECT_FALSE(cross->Selected());
    EXPECT_TRUE(line2->Selected());
    ExpectFullPaint(*g);
  }
  auto g = Shown();
  TGraphMarkerLine* m = AddMarker(*g, TMarkerTypes::mt_Line, 800, true);
  TGraphAnnot* annot = AddAnnot(*g, "Note", false);
  g->PaintShown();
  const TRect box = annot->OuterRect();
  // The band runs 3 pixels outside the annotation's box on all sides, so it encloses the box
  // whole. The marker at 800 was selected beforehand, to show that a band which takes an
  // annotation drops the marker selection.
  Drag(*g, Point_Make(box.Left - 3, box.Top - 3), Point_Make(box.Right + 3, box.Bottom + 3));
  EXPECT_TRUE(annot->Selected());
  EXPECT_FALSE(m->Selected());

  // A click on nothing: the pending deselects apply and the readout is told that nothing is selected.
  m->SetSelected(true);
  // Emptied so that the last readout looked at below can only come from this click and not from
  // the band drags before it.
  g->readouts.clear();
  Press(*g, g->At(100));
  EXPECT_TRUE(m->Selected());
  // Between press and release the marker still counts as selected, and the -1 marks the deselect
  // to come. Code that runs while the button is down must therefore not take Selected() for the
  // final state.
  EXPECT_EQ(m->DoSelect, -1);
  Release(*g, g->At(100));
  EXPECT_FALSE(m->Selected());
  EXPECT_FALSE(annot->Selected());
  ASSERT_FALSE(g->readouts.empty());
  // A pair of null pointers is how the readout learns that no marker is left to show; leaving out
  // the call would keep the old values on display.
  EXPECT_EQ(g->readouts.back(), (std::pair<TGraphMarkerLine*, TGraphMarkerLine*>{nullptr, nullptr}));
  ExpectFullPaint(*g);
}

TEST_F(MarkerMouseTest, CtrlPressOnNothingDragsTheGraphItself) {
  auto g = Shown();
  const TPoint from = g->At(300);
  Press(*g, from, Qt::ControlModifier);
  EXPECT_EQ(g->SelType(), TGraphItemSelTypes::gis_Free);  // no rubber band
  // The drag runs its own event loop until the button goes up.
  QTimer::singleShot(0, g.get(), [&] { Release(*g, Point_Make(from.X + 30, from.Y)); });
  // This move doesn't return until the drag's own loop has ended, so the release has to be queued
  // before it. With the timer set after this line, nothing would end the loop and the test would
  // hang.
  Move(*g, Point_Make(from.X + 30, from.Y), Qt::ControlModifier);
  EXPECT_EQ(g->dragStarts, 1);
  EXPECT_EQ(g->dragEnds, 1);
  // The release arrives inside the nested loop. Once the move returns, the button state and the
  // drag object must both be cleared, or the next move would carry on a finished drag.
  EXPECT_FALSE(g->IsMouseDown());
  EXPECT_EQ(g->GraphDragObj(), nullptr);
}

// ---------------------------------------------------------------------------------------------------------------
// Marker drags and the pools

TEST_F(MarkerMouseTest, MarkerDragSnapsFollowsThePixelWithShiftAndTakesCoarseStepsWithCtrl) {
  struct Case {
    const char* name;
    Qt::KeyboardModifiers mods;
    double expected;  // negative: the value at the release column
  };
  // The three cases make the same pixel movement and differ in the modifier alone, so a different
  // result can only come from the way the value is rounded.
  const Case cases[] = {
      {"fine grid", kNone, 541}, {"pixel", Qt::ShiftModifier, -1}, {"coarse grid", Qt::ControlModifier, 540}};
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    // A new graph for each case, so that the marker starts from 400 again and no result of the
    // case before is carried over.
    auto g = Shown();
    TGraphMarkerLine* m = AddMarker(*g, TMarkerTypes::mt_Line, 400, true);
    g->PaintShown();
    g->readouts.clear();
    // The release column's value is 540.85: the fine grid rounds it to whole units, the coarse one to tens.
    const TPoint to = g->At(540);
    // Worked out from the plot: 1000 units on 355 pixels put 540 at 22 + 540 * 0.355 = 213.7, so
    // column 214, whose value is (214 - 22) / 0.355 = 540.85. If the layout changes, this check
    // fails first and shows that the expected numbers need a new calculation.
    ASSERT_NEAR(g->ValueAtX(to.X), 540.85, 0.01);
    Drag(*g, g->At(400), to, c.mods, 4);
    // 540.85 becomes 541 on the fine grid and 540 on the coarse one. With Shift it stays
    // unrounded, and the table's -1 makes the test take the value of the column itself.
    EXPECT_DOUBLE_EQ(m->Absc().x, c.expected < 0 ? g->ValueAtX(to.X) : c.expected);
    // The readout follows every move.
    EXPECT_GE(g->readouts.size(), 4u);
    EXPECT_EQ(g->readouts.back().first, m);
    ExpectFullPaint(*g);
  }
}

TEST_F(MarkerMouseTest, DraggedProjectionMarkerTellsTheHostingFormAtRelease) {
  auto g = Shown(TGraphTypes::gt_Contour);
  HostingForm host;
  // The graph asks for its hosting form through this callback; the lambda ignores the other
  // arguments and hands out the local host, which records the messages it gets.
  g->FOnPointerToHostingContourForm = [&host](TObject*, int32_t, const std::string&, TObject*& obj) { obj = &host; };
  TGraphMarkerLine* p = AddMarker(*g, TMarkerTypes::mt_Projection, 500, true, 50);
  g->PaintShown();
  const TPoint c = p->Position();
  Press(*g, c);
  Move(*g, Point_Make(c.X + 20, c.Y + 10));
  // The events are run before the list is looked at. A message posted during the move would still
  // be in the queue otherwise, and the check for an empty list would pass for the wrong reason.
  QApplication::processEvents();
  EXPECT_TRUE(host.messages.empty());
  Release(*g, Point_Make(c.X + 20, c.Y + 10));
  // The message to the form travels through the event queue, so it has to be delivered before it
  // can be counted. Exactly one is expected for the whole drag.
  QApplication::processEvents();
  ASSERT_EQ(host.messages.size(), 1u);
  EXPECT_EQ(host.messages[0][0], platform::kMsgProjectionMarkerMoved);
  EXPECT_NE(p->Position().X, c.X);
}

TEST_F(MarkerMouseTest, MarkerPulledOutOfAPoolIsPlacedOrDroppedOutsideThePlot) {
  const TPoint pool{18, 261};  // the left marker pool of the cartesian graph
  {
    auto g = Shown();
    int deleted = 0;
    g->FOnAfterDeleteMarker = [&deleted](TObject*) { ++deleted; };
    // The pool point is a fixed pixel, so the test first makes sure that it still lies in the
    // pool. After a change of the layout the press would otherwise hit something else.
    ASSERT_TRUE(PtInRectIncl(g->Get_MarkerPoolRect(false), pool));
    Press(*g, pool);
    // The marker exists from the press on, before any move. That is why a drop outside the plot
    // has to delete it again and report the deletion, as checked below.
    EXPECT_EQ(g->MarkerList().size(), 1u);
    Move(*g, Point_Make(g->GraphRect().Left - 10, 150));
    Release(*g, Point_Make(g->GraphRect().Left - 10, 150));
    EXPECT_TRUE(g->MarkerList().empty());
    EXPECT_EQ(deleted, 1);
    ExpectFullPaint(*g);
  }
  {
    auto g = Shown();
    Press(*g, pool);
    Move(*g, Point_Make(100, 150));
    Move(*g, g->At(400));
    Release(*g, g->At(400));
    ASSERT_EQ(g->MarkerList().size(), 1u);
    const TGraphMarkerLine& m = *g->MarkerList().front();
    EXPECT_EQ(m.MarkerType(), TMarkerTypes::mt_Line);
    EXPECT_TRUE(m.Selected());
    // The column of 400 is 22 + 400 * 0.355 = 164 without a remainder, so the value at the release
    // column is 400 itself and can be compared exactly.
    EXPECT_DOUBLE_EQ(m.Absc().x, 400);
    ExpectFullPaint(*g);
  }
  {
    // A contour graph pulls cross markers out of its pools and level-legend markers out of the level legend's.
    auto g = Shown(TGraphTypes::gt_Contour);
    const TRect L = g->GraphRects().LevelLeg;
    // The test sets the level legend's pool itself: 4 pixels wide and 8 high, starting 2 pixels to
    // the right of the legend and ending at its bottom. The press 2 pixels in and 4 down then hits
    // its middle.
    g->levelPool = Rect_Make(L.Right + 2, L.Bottom - 8, L.Right + 6, L.Bottom);
    Press(*g, Point_Make(g->Get_MarkerPoolRect(false).Left + 2, g->Get_MarkerPoolRect(false).Top + 4));
    Move(*g, Point_Make(150, 150));
    Release(*g, Point_Make(150, 150));
    Press(*g, Point_Make(g->levelPool.Left + 2, g->levelPool.Top + 4));
    Move(*g, Point_Make((L.Left + L.Right) / 2, 150));
    Release(*g, Point_Make((L.Left + L.Right) / 2, 150));
    ASSERT_EQ(g->MarkerList().size(), 2u);
    // The level-legend marker was pulled out second and yet is expected first, so the list doesn't
    // keep the order of creation. Code that looks for the newest marker can't rely on the last
    // place here.
    EXPECT_EQ(g->MarkerList()[0]->MarkerType(), TMarkerTypes::mt_LevelLegend);
    EXPECT_EQ(g->MarkerList()[1]->MarkerType(), TMarkerTypes::mt_Cross);
  }
  {
    // A balloon graph neither places nor draws a marker from its level legend's pool: none is made there.
    auto g = Shown(TGraphTypes::gt_Ballon);
    g->levelPool = Rect_Make(g->width() - 12, 40, g->width() - 8, 48);
    Press(*g, Point_Make(g->levelPool.Left + 2, g->levelPool.Top + 4));
    EXPECT_TRUE(g->MarkerList().empty());
    // The release is checked as well as the press: a press on this pool that made nothing must not
    // leave an action behind that makes a marker when the button goes up.
    Release(*g, Point_Make(g->levelPool.Left + 2, g->levelPool.Top + 4));
    EXPECT_TRUE(g->MarkerList().empty());
  }
}

// ---------------------------------------------------------------------------------------------------------------
// Annotations and the processing window

TEST_F(MarkerMouseTest, AnnotationDragMovesEverySelectedAnnotation) {
  auto g = Shown();
  TGraphAnnot* a = AddAnnot(*g, "First", true);
  TGraphAnnot* b = AddAnnot(*g, "Second", true);
  // The second annotation is moved to the middle, and ResizeAnnot is called after the new relative
  // position is set, so that its box is worked out anew before the two boxes are compared.
  b->SetRelPos(T2Vector{0.5, 0.5});
  b->ResizeAnnot();
  g->PaintShown();
  const TRect ra = a->OuterRect(), rb = b->OuterRect();
  // The boxes must lie side by side. If they overlapped, the grab at the centre of the first could
  // hit the second, and the test wouldn't know which one leads the drag.
  ASSERT_GT(rb.Left, ra.Right);
  const TPoint grab = CentreOf(ra);
  Press(*g, grab);
  Move(*g, Point_Make(grab.X + 20, grab.Y + 12));
  EXPECT_TRUE(a->IsMoving() && b->IsMoving());  // the first move starts the drag
  Move(*g, Point_Make(grab.X + 40, grab.Y + 24));
  // The release is at the same point as the last move, so the boxes are expected where that move
  // put them: 40 pixels right and 24 down, counted from the grab and not added up from the two
  // moves.
  Release(*g, Point_Make(grab.X + 40, grab.Y + 24));
  EXPECT_FALSE(a->IsMoving() || b->IsMoving());
  // Both boxes moved by the same distance, up to the 4-pixel grid they snap to.
  EXPECT_NEAR(a->OuterRect().Left - ra.Left, 40, 4);
  EXPECT_NEAR(b->OuterRect().Left - rb.Left, 40, 4);
  EXPECT_NEAR(a->OuterRect().Top - ra.Top, 24, 4);
  EXPECT_NEAR(b->OuterRect().Top - rb.Top, 24, 4);
  EXPECT_TRUE(a->Selected() && b->Selected());
  ExpectFullPaint(*g);
}

TEST_F(MarkerMouseTest, WindowIsPulledOutOfItsPoolDraggedAndDroppedOutsideThePlot) {
  auto g = Shown();
  g->SetProcWinEnabled(true);
  g->PaintShown();
  int changes = 0;
  g->FOnProcWinChange = [&changes](TObject*) { ++changes; };
  const TRect pool = g->ProcWin().Get_ClickRectPool1(false);
  // The new edge starts at the plot's left edge; the grab offset from it stays while it is dragged.
  const TPoint press{pool.Left + 2, pool.Top + 4};
  // The target is the column of 300 plus the distance between the press and the plot's left edge.
  // As that distance is kept during the drag, the edge itself lands on 300 while the mouse is a
  // little beside it.
  Drag(*g, press, Point_Make(g->X(300) + press.X - g->GraphRect().Left, press.Y));
  EXPECT_TRUE(g->ProcWin().Active());
  EXPECT_EQ(g->ProcWin().ParamRec().SideType, pwst_Up);
  // One pixel is 1000 / 355 = 2.82 units, so rounding to a whole column can shift the value by up
  // to 1.41. The tolerance of 1.5 lies just above that.
  EXPECT_NEAR(g->ProcWin().ParamRec().v1main, 300, 1.5);
  // The change is reported once for the whole action of pulling out, dragging and dropping.
  EXPECT_EQ(changes, 1);
  ExpectFullPaint(*g);
  // The edge dragged out of the plot goes, and with the only edge the window.
  const TPoint handle{g->ProcWin().M1().X, g->GraphRect().Top - 4};
  // Column 2 lies left of the plot, which starts at 22, so the drop is outside. The window has no
  // second edge here, as it was made with pwst_Up from a single pull.
  Drag(*g, handle, Point_Make(2, handle.Y));
  EXPECT_FALSE(g->ProcWin().Active());
  ExpectFullPaint(*g);
}

// ---------------------------------------------------------------------------------------------------------------
// Curve points

TEST_F(MarkerMouseTest, CurvePointIsDraggedVerticallyUnlessCtrlAndOnlyInsideThePlot) {
  // Makes the graph offer a curve point at 500 with neighbours at 400 and 600, one 30 pixels below
  // it and one 30 above. The neighbours are off its height so that the lines to them are slanted
  // and change visibly when the point moves.
  const auto setUp = [](InteractionGraph& g) {
    g.offerPoint = true;
    g.manuPoint = g.At(500);
    g.manuPrev = Point_Make(g.X(400), g.manuPoint.Y + 30);
    g.manuNext = Point_Make(g.X(600), g.manuPoint.Y - 30);
  };
  {
    // A right press on the point takes the right button from the context menu.
    auto g = Shown();
    QContextMenuEvent before(QContextMenuEvent::Mouse, Q(g->At(500)), g->mapToGlobal(Q(g->At(500))));
    QApplication::sendEvent(g.get(), &before);
    // The counter-check: with no curve point on offer, the same event at the same place is left
    // unaccepted. Only this makes the accepted event further down a proof that the press took the
    // button.
    EXPECT_FALSE(before.isAccepted());
    setUp(*g);
    Press(*g, g->manuPoint, kNone, Qt::RightButton);
    EXPECT_EQ(g->CursorId(), platform::crHandPoint);
    QContextMenuEvent menu(QContextMenuEvent::Mouse, Q(g->manuPoint), g->mapToGlobal(Q(g->manuPoint)));
    QApplication::sendEvent(g.get(), &menu);
    EXPECT_TRUE(menu.isAccepted());
    Release(*g, g->manuPoint, kNone, Qt::RightButton);
  }
  {
    auto g = Shown();
    setUp(*g);
    const TPoint to{g->manuPoint.X + 15, g->manuPoint.Y - 40};
    Press(*g, g->manuPoint);
    // The picture is taken after the press and before the move, so that a difference afterwards
    // comes from the move and not from the press.
    const QImage before = g->Frame();
    Move(*g, to);
    EXPECT_EQ(g->manuReadouts, 1);
    EXPECT_FALSE(g->Frame() == before);  // the rubber lines
    Release(*g, to);
    ASSERT_EQ(g->applied.size(), 1u);
    EXPECT_EQ(g->applied[0], Point_Make(g->manuPoint.X, to.Y));  // the old x
    // With Ctrl the point may leave its column, so the release point is applied unchanged, 15
    // pixels to the right and 40 up. The offered point is still the old one, as the test graph
    // just records what is applied, and so the drag can start there again.
    Drag(*g, g->manuPoint, to, Qt::ControlModifier, 1);
    ASSERT_EQ(g->applied.size(), 2u);
    EXPECT_EQ(g->applied[1], to);
    ExpectFullPaint(*g);
  }
  {
    // Released outside the plot shrunk by 2 pixels nothing is applied; the cursor says so meanwhile.
    auto g = Shown();
    setUp(*g);
    // Top + 1 still lies in the plot but not in the plot shrunk by 2 pixels, which begins at Top +
    // 2. With the plot's top at 30 this is row 31 against a first allowed row of 32.
    const TPoint out{g->manuPoint.X, g->GraphRect().Top + 1};
    Press(*g, g->manuPoint);
    Move(*g, out);
    EXPECT_EQ(g->CursorId(), platform::crNo);
    Release(*g, out);
    EXPECT_TRUE(g->applied.empty());
  }
}

// ---------------------------------------------------------------------------------------------------------------
// Zoom

TEST_F(MarkerMouseTest, ZoomOverTheXNumbersWidensToTheEnclosingGridLines) {
  auto g = Shown();
  const int y = g->GraphRect().Bottom + 5;
  // Both ends lie between grid lines, at 130 and 470. The fine lines stand every 100, so the zoom
  // has to widen to 100 below and 500 above instead of rounding to the nearest line, which would
  // also give 100 and 500 here.
  Press(*g, Point_Make(g->X(130), y));
  Move(*g, Point_Make(g->X(130) + 3, y));
  EXPECT_EQ(g->CursorId(), platform::crNo);  // not yet 6 pixels wide
  Move(*g, Point_Make(g->X(470), y));
  EXPECT_EQ(g->CursorId(), platform::crHSplit);
  Release(*g, Point_Make(g->X(470), y));
  ASSERT_EQ(g->zooms.size(), 1u);
  EXPECT_EQ(g->zooms[0].range, (TMinMaxRec{100, 500}));
  EXPECT_EQ(g->zooms[0].axis, TGraphAxisTypes::gar_xAxis);
  EXPECT_FALSE(g->zooms[0].onlyThisGraph);
  ExpectFullPaint(*g);
  // Ctrl keeps the zoom to this graph; a narrow drag and a release outside the envelope change nothing.
  Drag(*g, Point_Make(g->X(130), y), Point_Make(g->X(470), y), Qt::ControlModifier);
  ASSERT_EQ(g->zooms.size(), 2u);
  EXPECT_TRUE(g->zooms[1].onlyThisGraph);
  // 5 pixels stay below the 6 needed, so the release must add no zoom.
  Drag(*g, Point_Make(g->X(130), y), Point_Make(g->X(130) + 5, y));
  // Wide enough, but released 5 pixels below the graph's lower border. Together with the narrow
  // drag before it, the count must stay at 2.
  Drag(*g, Point_Make(g->X(130), y), Point_Make(g->X(470), g->height() + 5));
  EXPECT_EQ(g->zooms.size(), 2u);
  ExpectFullPaint(*g);
  // The left ordinate's zone of a graph with left values shows the vertical split.
  g->valuesLeft = true;
  Press(*g, Point_Make(g->GraphRect().Left - 5, 100));
  Move(*g, Point_Make(g->GraphRect().Left - 5, 150));
  EXPECT_EQ(g->CursorId(), platform::crVSplit);
  Release(*g, Point_Make(g->GraphRect().Left - 5, 150));
}

// ---------------------------------------------------------------------------------------------------------------
// Double clicks and cursors

TEST_F(MarkerMouseTest, DoubleClicksOpenTheItemsDialogsOrPostTheirMessages) {
  auto g = Shown();
  int procWinForms = 0, markerForms = 0, annotForms = 0;
  MarkerGraphDialogs dialogs;
  dialogs.Create_ProcWinForm = [&](TWGraph_Marker&) -> std::unique_ptr<ProcWinDialog> {
    ++procWinForms;
    return nullptr;
  };
  dialogs.Execute_MarkerGraphForm_Range = [&](TWGraph_Marker&, const TGraphViewRec&, T2Vector&) {
    ++markerForms;
    return false;
  };
  dialogs.Execute_AnnotForm = [&](TWGraph_Marker&, const std::vector<TGraphAnnot*>&) { ++annotForms; };
  const ScopedMarkerGraphDialogs installed(dialogs);
  g->SetProcWinEnabled(true);
  AddMarker(*g, TMarkerTypes::mt_Line, 800, false);
  TGraphAnnot* annot = AddAnnot(*g, "Note", false);
  g->Set_LegendStr(TGraphAxisTypes::gar_xAxis, "Frequency");
  // The legend text needs room, so the sizes are worked out again after it is set. The rectangles
  // used as click targets below are read after this step and would point beside their items if
  // they were taken before it.
  g->SizeAll();
  g->PaintShown();
  MessageRecorder recorder;
  g->installEventFilter(&recorder);
  // Runs the event queue after the click, as the messages are posted: without it the recorder
  // would still be empty at the checks.
  const auto dblClick = [&](const TPoint& p, Qt::KeyboardModifiers mods = {}) {
    QTest::mouseDClick(g.get(), Qt::LeftButton, mods, Q(p));
    QApplication::processEvents();
  };
  const TRect pool = g->ProcWin().Get_ClickRectPool1(false);
  dblClick(Point_Make(pool.Left + 2, pool.Top + 4));
  dblClick(g->At(800));
  dblClick(Point_Make(annot->OuterRect().Left + 5, annot->OuterRect().Top + 5));
  EXPECT_EQ(procWinForms, 1);
  EXPECT_EQ(markerForms, 1);
  EXPECT_EQ(annotForms, 1);
  // These three items were served by the dialog callbacks, so no message may have been posted for
  // them in addition.
  EXPECT_TRUE(recorder.messages.empty());

  // 10 pixels above the plot's bottom. The plot is 235 pixels high, so its lowest quarter is about
  // 59 pixels and the point lies well inside.
  const int lowerQuarter = g->GraphRect().Bottom - 10;
  dblClick(Point_Make(g->X(300), lowerQuarter));
  dblClick(Point_Make(g->X(300), lowerQuarter), Qt::ControlModifier);
  const TAxisLegend* legend = Find_TextLegend(*g);
  ASSERT_NE(legend, nullptr);
  const TRect lr = legend->Get_TextRect();
  dblClick(CentreOf(lr));
  const TPoint zone{g->X(100), g->GraphRect().Bottom + 4};
  dblClick(zone);
  dblClick(zone, Qt::ControlModifier);
  const auto x = static_cast<std::intptr_t>(TGraphAxisTypes::gar_xAxis);
  // The messages stand in the order of the five double clicks. The second value names the axis or
  // the legend, and the last one is 1 where Ctrl was held.
  const std::vector<Message> expected{
      {platform::kMsgRangeLayoutStyle, x, 0},
      {platform::kMsgRangeLayoutStyle, x, 1},
      {platform::kMsgEditLegend, static_cast<std::intptr_t>(legend->FParams.ItemType), 0},
      {platform::kMsgResetAxisRange, x, 0},
      {platform::kMsgResetAxisRange, x, 1},
  };
  EXPECT_EQ(recorder.messages, expected);

  // Without dialogs a double click does nothing at all.
  recorder.messages.clear();
  g->SetNoDialogs(true);
  dblClick(Point_Make(pool.Left + 2, pool.Top + 4));
  dblClick(g->At(800));
  dblClick(Point_Make(g->X(300), lowerQuarter));
  dblClick(zone);
  EXPECT_TRUE(recorder.messages.empty());
  // One call of each callback from the first half, 1 + 1 + 1; a higher sum means that a dialog was
  // opened in spite of SetNoDialogs.
  EXPECT_EQ(procWinForms + markerForms + annotForms, 3);
}

TEST_F(MarkerMouseTest, CursorWithoutAButtonNamesWhatLiesUnderTheMouse) {
  auto g = Shown();
  // Sizing is switched on for the right and bottom sides, as the two strips along the plot's edges
  // would have no cursor of their own without it. The callback is empty because nothing is dragged
  // here.
  g->Setup_Sizing(TDirSet{dtRight, dtBottom}, TGraphSizingModeTypes::gsm_GraphArea,
                  [](TObject*, TGraphSizingDirTypes, bool, const TWHRec&) {});
  Set_Window(*g, pwst_Both, 200, 800);
  AddMarker(*g, TMarkerTypes::mt_Line, 500, false);
  TGraphAnnot* annot = AddAnnot(*g, "Note", true);
  annot->SetRelPos(T2Vector{0.6, 0.2});
  annot->ResizeAnnot();
  g->Set_LegendStr(TGraphAxisTypes::gar_xAxis, "Frequency");
  g->valuesLeft = true;
  g->SizeAll();
  g->PaintShown();
  // Read after SizeAll and PaintShown, so that the points in the table belong to the final layout
  // with legend, left values and window.
  const TRect G = g->GraphRect();
  const TAxisLegend* legend = Find_TextLegend(*g);
  ASSERT_NE(legend, nullptr);
  const TRect lr = legend->Get_TextRect();
  const TRect pool = g->Get_MarkerPoolRect(false);
  struct Case {
    const char* name;
    TPoint at;
    int32_t cursor;
  };
  const Case cases[] = {
      {"lower edge", Point_Make(g->ProcWin().M1().X, G.Top - 4), platform::crGraphMoveProcWin1},
      {"upper edge", Point_Make(g->ProcWin().M2().X, G.Top - 4), platform::crGraphMoveProcWin2},
      {"marker pool", Point_Make(pool.Left + 2, pool.Top + 4), platform::crGraphCreateMarker},
      {"annotation handle", Point_Make(annot->OuterRect().Left + 2, annot->OuterRect().Top + 2), platform::crSizeNWSE},
      {"marker", Point_Make(g->X(500), 150), platform::crGraphMoveLR},
      {"right strip", Point_Make(G.Right - 2, 150), platform::crSizeWE},
      {"bottom strip", Point_Make(g->X(300), G.Bottom - 2), platform::crSizeNS},
      {"axis legend", CentreOf(lr), platform::crHandPoint},
      {"x numbers", Point_Make(g->X(300), G.Bottom + 4), platform::crHSplit},
      {"left numbers", Point_Make(G.Left - 5, 150), platform::crVSplit},
      {"plot", Point_Make(g->X(300), 150), platform::crDefault},
  };
  for (const Case& c : cases) {
    // A move with no button pressed, so the cursor follows from what lies under the mouse and not
    // from a running action.
    Move(*g, c.at, kNone, Qt::NoButton);
    EXPECT_EQ(g->CursorId(), c.cursor) << c.name;
  }
  // The last case leaves the default cursor in force, and this line checks that it reaches the
  // widget as Qt's arrow; a new case at the end of the table would change what is tested here.
  EXPECT_EQ(g->cursor().shape(), Qt::ArrowCursor);
}

// ---------------------------------------------------------------------------------------------------------------
// Outer sizing

TEST_F(MarkerMouseTest, OuterSizingReportsTheDraggedSizeOnceAndShowsABar) {
  for (const TDirTypes side : {dtRight, dtLeft}) {
    auto g = Shown();
    std::vector<std::pair<TGraphSizingDirTypes, TWHRec>> sizings;
    g->Setup_Sizing(TDirSet{side}, TGraphSizingModeTypes::gsm_GraphArea,
                    [&](TObject*, TGraphSizingDirTypes dir, bool itemsChanged, const TWHRec& size) {
                      EXPECT_FALSE(itemsChanged);
                      sizings.emplace_back(dir, size);
                    });
    const TRect G = g->GraphRect();
    const TPoint press{side == dtRight ? G.Right - 2 : G.Left + 2, 150};
    // Negative on the left side, so that both drags go outwards and both make the plot wider.
    const int d = side == dtRight ? 30 : -30;
    Press(*g, press);
    Release(*g, press);
    EXPECT_TRUE(sizings.empty());  // no move, no event
    Press(*g, press);
    // The drag goes half way first and then to its end, which shows that the intermediate size
    // isn't reported: one event is expected after two moves.
    Move(*g, Point_Make(press.X + d / 2, 150));
    Move(*g, Point_Make(press.X + d, 150));
    ASSERT_NE(g->SizingBar(), nullptr);
    EXPECT_TRUE(g->SizingBar()->isVisible());
    // The bar's geometry is in screen coordinates, so the column of the mouse has to be mapped
    // from the graph before the two are compared.
    EXPECT_EQ(g->SizingBar()->geometry().left(), g->mapToGlobal(QPoint(press.X + d, 0)).x());
    EXPECT_EQ(g->SizingBar()->geometry().height(), g->height());
    Release(*g, Point_Make(press.X + d, 150));
    EXPECT_EQ(g->SizingBar(), nullptr);
    ASSERT_EQ(sizings.size(), 1u);
    EXPECT_EQ(sizings[0].first, TGraphSizingDirTypes::gsd_Horiz);
    // The size is the plot's and not the widget's. On the left d is -30 and yet the width must
    // grow by 30; the height stays, since the drag was horizontal.
    EXPECT_EQ(sizings[0].second.W, Get_RectWidthIncl(G) + 30) << (side == dtRight ? "right" : "left");
    EXPECT_EQ(sizings[0].second.H, Get_RectHeightIncl(G));
  }
}

// ---------------------------------------------------------------------------------------------------------------
// The mouse lost during an action

TEST_F(MarkerMouseTest, LosingTheMouseEndsTheDragAsAReleaseWould) {
  enum class Loss { Focus, ModalDialog, OtherWindow, Hide, MoveWithoutButton };
  for (const Loss loss : {Loss::Focus, Loss::ModalDialog, Loss::OtherWindow, Loss::Hide, Loss::MoveWithoutButton}) {
    SCOPED_TRACE(static_cast<int>(loss));
    QWidget window;
    window.resize(600, 400);
    // Created with new because the window becomes its parent and deletes it; the line edit is
    // owned the same way.
    auto* g = new InteractionGraph();
    g->setParent(&window);
    LayOut(*g);
    auto* edit = new QLineEdit(&window);
    edit->move(450, 10);
    ShowFocused(window);
    // The graph must hold the focus before the drag, or moving it to the line edit would take
    // nothing away from it in the Focus case.
    g->setFocus();
    QApplication::processEvents();
    TGraphMarkerLine* m = AddMarker(*g, TMarkerTypes::mt_Line, 400, true);
    g->PaintShown();
    Press(*g, g->At(400));
    Move(*g, g->At(600));
    ASSERT_TRUE(g->IsMouseDown());
    switch (loss) {
      case Loss::Focus:
        edit->setFocus();
        QApplication::processEvents();
        break;
      case Loss::ModalDialog: {
        // The dialog lives in this block alone, and the events are run while it is shown, so the
        // loss reaches the graph before the dialog is destroyed.
        QDialog dialog(&window);
        dialog.setWindowModality(Qt::ApplicationModal);
        dialog.show();
        QApplication::processEvents();
        break;
      }
      case Loss::OtherWindow: {
        QWidget other;
        other.show();
        other.activateWindow();
        QApplication::processEvents();
        break;
      }
      case Loss::Hide:
        g->hide();
        break;
      case Loss::MoveWithoutButton:
        // A move without a button tells the graph that the release went elsewhere. The drag has to
        // end at 600, where the button was last seen down, and not follow the mouse to 700.
        Move(*g, g->At(700), kNone, Qt::NoButton);
        break;
    }
    EXPECT_FALSE(g->IsMouseDown());
    EXPECT_EQ(g->SelType(), TGraphItemSelTypes::gis_Free);
    // Whatever the loss, the marker keeps the place of the last real move: column 235, which is
    // (235 - 22) / 0.355 = 600. The drag is completed and not undone.
    EXPECT_DOUBLE_EQ(m->Absc().x, 600);
    EXPECT_TRUE(m->Selected());
    ExpectFullPaint(*g);
  }
}

// ---------------------------------------------------------------------------------------------------------------
// Pictures

TEST_F(MarkerMouseTest, PicturesOfARubberBandAMarkerDragAndTheRelease) {
  auto g = Shown();
  AddMarker(*g, TMarkerTypes::mt_Line, 300, false);
  AddMarker(*g, TMarkerTypes::mt_Line, 600, true);
  AddAnnot(*g, "Annotation", false);
  g->PaintShown();
  const QString out = ScreenshotFolder();
  Press(*g, Point_Make(g->X(150), 90));
  Move(*g, Point_Make(g->X(650), 240));
  // Makes sure that the press hit nothing and started a rubber band; if an item lay under the
  // start point, the picture saved next would show something else.
  ASSERT_EQ(g->SelType(), TGraphItemSelTypes::gis_FocusRect);
  EXPECT_FALSE(g->Frame() == g->Surface().Picture());  // the dotted frame
  ASSERT_TRUE(g->Frame().save(QDir(out).filePath("marker_mouse_rubber_band.png")));
  Release(*g, Point_Make(g->X(650), 240));

  Press(*g, g->At(600));
  Move(*g, g->At(700));
  // The marker is moved twice so that the saved picture shows a drag in progress, before the
  // release puts the marker back into the normal painting.
  Move(*g, g->At(800));
  ASSERT_TRUE(g->Frame().save(QDir(out).filePath("marker_mouse_drag.png")));
  // While it moves the marker is drawn over the picture without markers.
  EXPECT_FALSE(g->Frame() == g->Surface().Picture());
  Release(*g, g->At(800));
  ASSERT_TRUE(g->Frame().save(QDir(out).filePath("marker_mouse_released.png")));
  ExpectFullPaint(*g);
}

}  // namespace marker_interaction_test
