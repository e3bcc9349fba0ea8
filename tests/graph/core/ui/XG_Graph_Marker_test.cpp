// The marker graph: queries, the item commands, the dialog registry, the processing window and the painting hooks.

#include "XG_Graph_Marker.h"

#include <gtest/gtest.h>

#include <QApplication>
#include <QDialogButtonBox>
#include <QDir>
#include <QPlainTextEdit>
#include <QPushButton>
#include <QTimer>

#include <array>
#include <memory>
#include <stdexcept>
#include <string>
#include <vector>

#include "EscapeLatch.h"
#include "MarkerGraphTestSupport.h"
#include "PrivateMessages.h"
#include "QtCanvas.h"
#include "SystemPalette.h"
#include "W_ConfirmForm.h"
#include "XG_StyleManager.h"

namespace marker_graph_test {

// Answers the next delete question (TForm_Confirm) with OK or Cancel and records its text; a question that never
// comes leaves nothing behind when the answerer goes.
class ConfirmAnswerer {
 public:
  // A modal question blocks its caller in a nested event loop, so the answer has to come from a
  // timer that fires inside that loop. The lambda holds this, so the object must stay where it was
  // built; the connection ends together with timer_.
  explicit ConfirmAnswerer(bool ok) {
    QObject::connect(&timer_, &QTimer::timeout, [this, ok] {
      auto* form = dynamic_cast<TForm_Confirm*>(QApplication::activeModalWidget());
      // While no confirm form is the active modal widget the tick does nothing, and the repeating
      // timer looks again 5 ms later.
      if (form == nullptr) return;
      ++shown;
      // The text is read before the click, because the click ends the question.
      memo = form->Memo->toPlainText().toStdString();
      form->DialogButtons->button(ok ? QDialogButtonBox::Ok : QDialogButtonBox::Cancel)->click();
    });
    timer_.start(5);
  }
  // Counts the questions answered, so 0 after a command proves that it went through without
  // asking.
  int shown = 0;
  std::string memo;

 private:
  QTimer timer_;
};

// ---------------------------------------------------------------------------------------------------------------
// Queries and selection

TEST_F(MarkerGraphTest, SelectedCountsPairAndMarkerRange) {
  TestMarkerGraph g;
  LayOut(g);
  // A graph without items reports -1, which differs from the 0 that hidden markers give further
  // down.
  EXPECT_EQ(g.NumSelectedMarkers(), -1);
  EXPECT_EQ(g.NumSelectedAnnots(), -1);
  TGraphMarkerLine* m500 = AddMarker(g, TMarkerTypes::mt_Line, 500, true);
  AddMarker(g, TMarkerTypes::mt_Line, 300, false);
  TGraphMarkerLine* m100 = AddMarker(g, TMarkerTypes::mt_Line, 100, true);
  EXPECT_EQ(g.NumSelectedMarkers(), 2);
  TGraphMarkerLine* last = nullptr;
  TGraphMarkerLine* first = nullptr;
  int32_t count = 0;
  // The pair follows the list and not the abscissa: 500 was added first and comes back in first,
  // 100 was added last and comes back in last.
  ASSERT_TRUE(Get_SelectedMarkerPair(g.MarkerList(), last, first, count));
  EXPECT_EQ(count, 2);
  EXPECT_EQ(last, m100);
  EXPECT_EQ(first, m500);
  // The range is ordered by value even though the first selected marker is at 500 and the last at
  // 100.
  EXPECT_EQ(g.Get_MarkerRange_xAxis(), (TMinMaxRec{100.0, 500.0}));
  // One selected: from it to the end of the x range; none: the x range.
  m500->SetSelected(false);
  EXPECT_EQ(g.Get_MarkerRange_xAxis(), (TMinMaxRec{100.0, 1000.0}));
  ASSERT_TRUE(Get_SelectedMarkerPair(g.MarkerList(), last, first, count));
  EXPECT_EQ(last, m100);
  // A single selected marker is returned in last, and first is null, so a true result does not
  // mean that both pointers can be used.
  EXPECT_EQ(first, nullptr);
  m100->SetSelected(false);
  EXPECT_FALSE(Get_SelectedMarkerPair(g.MarkerList(), last, first, count));
  EXPECT_EQ(g.Get_MarkerRange_xAxis(), (TMinMaxRec{0.0, 1000.0}));
  // Hidden markers count 0, even when some are selected.
  m100->SetSelected(true);
  g.Execute_Markers_ShowHide();
  EXPECT_TRUE(g.HideMarkers());
  // Selected once more after hiding, so the 0 below comes from the hidden state, whether or not
  // hiding changed the selection.
  m100->SetSelected(true);
  EXPECT_EQ(g.NumSelectedMarkers(), 0);
  EXPECT_FALSE(g.HasSelectedItems());
  // Hidden markers still exist as items; they drop out of the visible and the selected queries.
  EXPECT_TRUE(g.HasGraphItems());
  EXPECT_FALSE(g.HasVisibleGraphItems());
}

// The list with the larger number of selected items wins, unless one list is already fully
// selected. With 3 markers, 1 selected, and 2 annotations, both selected, the annotations cannot
// grow any further, so the command adds the markers and ends with 3 and 2.
TEST_F(MarkerGraphTest, SelectAllPicksOneListByWhatIsSelected) {
  struct Case {
    int markers, selMarkers, annots, selAnnots;
    int expectMarkers, expectAnnots;
  };
  const Case cases[] = {
      {3, 1, 5, 2, 0, 5},  // a > m: everything deselected, then the annotations
      {3, 2, 5, 1, 3, 0},  // a < m: the markers
      {2, 0, 0, 0, 2, 0},  // no annotations: the markers
      {0, 0, 3, 1, 0, 3},  // no markers: the annotations
      {3, 1, 2, 2, 3, 2},  // all annotations selected already: the markers as well
      {2, 2, 3, 1, 2, 3},  // all markers selected already: the annotations as well
      {0, 0, 0, 0, 0, 0},  // no items: nothing
  };
  for (const Case& c : cases) {
    // Each case gets its own graph, so no selection carries over from the case before.
    TestMarkerGraph g;
    LayOut(g);
    // The first selMarkers markers start selected: for 3 markers with 1 selected, the one at 100
    // is selected and those at 200 and 300 are not.
    for (int i = 0; i < c.markers; ++i) AddMarker(g, TMarkerTypes::mt_Line, 100.0 * (i + 1), i < c.selMarkers);
    for (int i = 0; i < c.annots; ++i) AddAnnot(g, "A" + std::to_string(i), i < c.selAnnots);
    g.Execute_GraphItems_SelAll();
    EXPECT_EQ(CountSelected(g.Markers()), c.expectMarkers) << c.markers << "/" << c.selMarkers;
    EXPECT_EQ(CountSelected(g.Annots()), c.expectAnnots) << c.annots << "/" << c.selAnnots;
  }
}

TEST_F(MarkerGraphTest, ReadoutHookGetsTheSelectedPairInAbscissaOrder) {
  TestMarkerGraph g;
  LayOut(g);
  TGraphMarkerLine* a = AddMarker(g, TMarkerTypes::mt_Line, 700, true);
  TGraphMarkerLine* b = AddMarker(g, TMarkerTypes::mt_Line, 200, true);
  TGraphMarkerLine* c = AddMarker(g, TMarkerTypes::mt_Line, 400, false);
  using Pair = std::pair<TGraphMarkerLine*, TGraphMarkerLine*>;
  // Adding selected markers may already have called the hook, so the record starts empty here.
  g.readouts.clear();
  g.Update_MarkerLegend();
  c->SetSelected(true);
  g.Update_MarkerLegend();
  a->SetSelected(false);
  b->SetSelected(false);
  g.Update_MarkerLegend();
  // Three updates give three entries. With 700 and 200 selected the hook gets the 200 marker
  // first; with three selected there is no pair and both pointers are null; with 400 alone it
  // comes first and the second is null. This differs from Get_SelectedMarkerPair, which puts a
  // lone marker in last.
  EXPECT_EQ(g.readouts, (std::vector<Pair>{{b, a}, {nullptr, nullptr}, {c, nullptr}}));
  EXPECT_EQ(g.MarkerLegend().MarkerStr, c->GetAsText());
  // Hidden markers clear the readout without asking the hook.
  g.readouts.clear();
  // No explicit legend update follows, so hiding itself has to clear the text.
  g.Execute_Markers_ShowHide();
  EXPECT_TRUE(g.readouts.empty());
  EXPECT_TRUE(g.MarkerLegend().MarkerStr.empty());
}

TEST_F(MarkerGraphTest, DuplicateAppendsSelectedCopiesAndDeselectsTheSources) {
  TestMarkerGraph g;
  LayOut(g);
  TGraphMarkerLine* m = AddMarker(g, TMarkerTypes::mt_Line, 300, true);
  AddMarker(g, TMarkerTypes::mt_Line, 600, false);
  TGraphAnnot* a = AddAnnot(g, "first", true);
  AddAnnot(g, "second", false);
  g.Execute_GraphItems_Duplicate();
  // One of two markers and one of two annotations were selected, so each list grows from 2 to 3.
  ASSERT_EQ(g.MarkerList().size(), 3u);
  ASSERT_EQ(g.AnnotList().size(), 3u);
  EXPECT_FALSE(m->Selected());
  EXPECT_FALSE(a->Selected());
  // The marker copy is appended, so it is found at the back, unlike the annotation copy below.
  EXPECT_TRUE(g.MarkerList().back()->Selected());
  EXPECT_EQ(g.MarkerList().back()->MarkerType(), TMarkerTypes::mt_Line);
  EXPECT_EQ(CountSelected(g.Markers()), 1);
  // The annotation copy is selected and sorted to the front.
  EXPECT_TRUE(g.AnnotList().front()->Selected());
  EXPECT_EQ(g.AnnotList().front()->GetAsText(), "first");
  EXPECT_EQ(CountSelected(g.Annots()), 1);
  EXPECT_TRUE(g.Has_Modified());
}

TEST_F(MarkerGraphTest, StyleCommandNeedsAManagerAndPicksTheDialogBySelection) {
  TestMarkerGraph g;
  LayOut(g);
  AddAnnot(g, "one", false);
  std::vector<TGraphAnnot*> annotDialogGot;
  int layoutDialogCalls = 0;
  MarkerGraphDialogs dialogs;
  dialogs.Execute_AssignAnnotStyle = [&](TWGraph_Marker&, const std::vector<TGraphAnnot*>& list) {
    annotDialogGot = list;
    for (TGraphAnnot* a : list) a->AnnotParam().FStylename = "Picked";
    return true;
  };
  dialogs.Execute_StyleAssignLayout = [&](TWGraph_Base&) {
    ++layoutDialogCalls;
    return 1;
  };
  const ScopedMarkerGraphDialogs scope(dialogs);
  // Dialogs are registered but there is no global style manager yet, so neither of them may run.
  g.Execute_Styles();
  EXPECT_EQ(layoutDialogCalls, 0);
  EXPECT_TRUE(annotDialogGot.empty());

  // The manager is declared before the scope that registers its address. Locals are destroyed in
  // reverse order, so the scope ends while the manager still exists.
  TStyleManager manager;
  const ScopedGlobalStyleManager managerScope(&manager);
  g.Execute_Styles();
  EXPECT_EQ(layoutDialogCalls, 1);
  EXPECT_TRUE(g.Has_Modified());
  // With a selected annotation its dialog runs; the style name follows the list's first annotation.
  TGraphAnnot* selected = AddAnnot(g, "two", true);
  g.Execute_Styles();
  EXPECT_EQ(annotDialogGot, std::vector<TGraphAnnot*>{selected});
  EXPECT_EQ(layoutDialogCalls, 1);
  // The dialog renamed "two", but "one" is still at the front of the list and has no style name,
  // so the graph's name stays empty.
  EXPECT_EQ(g.Stylename_Annot(), "");
  // Sorting brings the selected annotation to the front, and the next run then takes over its
  // name.
  g.Sort_Annots();
  g.Execute_Styles();
  EXPECT_EQ(g.Stylename_Annot(), "Picked");
}

// ---------------------------------------------------------------------------------------------------------------
// Deleting

TEST_F(MarkerGraphTest, DeleteAsksOnlyWhenAnnotationsGo) {
  // The last three columns give the state after the command. In the second case one of two markers
  // and the single annotation are selected and OK is pressed: 1 marker and 0 annotations are left,
  // and the event fires once.
  struct Case {
    int selMarkers, selAnnots;
    bool hideBoth, hideMarkers, answer;
    const char* question;  // nullptr: no question
    int markersLeft, annotsLeft, afterDelete;
  };
  const Case cases[] = {
      {2, 0, false, false, true, nullptr, 0, 1, 1},
      {1, 1, false, false, true, kAskDeleteAnnotsAndMarkers, 1, 0, 1},
      {0, 1, false, false, true, kAskDeleteAnnots, 2, 0, 0},
      {1, 1, false, false, false, kAskDeleteAnnotsAndMarkers, 2, 1, 0},
      {2, 1, true, false, true, nullptr, 2, 1, 0},
      // Hidden markers are not counted, so the question names only the annotations and the markers stay.
      {2, 1, false, true, true, kAskDeleteAnnots, 2, 0, 0},
  };
  for (const Case& c : cases) {
    TestMarkerGraph g;
    LayOut(g);
    AddMarker(g, TMarkerTypes::mt_Line, 100, c.selMarkers > 0);
    AddMarker(g, TMarkerTypes::mt_Line, 200, c.selMarkers > 1);
    AddAnnot(g, "A", c.selAnnots > 0);
    // With both kinds hidden nothing counts as selected, so the command neither asks nor deletes.
    if (c.hideBoth) g.Execute_GraphItems_ShowHide();
    if (c.hideMarkers) {
      g.Execute_Markers_ShowHide();
      // Both markers are selected again after hiding, so that they survive because they are hidden
      // and not because they were deselected.
      for (TGraphMarkerLine* m : g.Markers()) m->SetSelected(true);
    }
    int fired = 0;
    // The event belongs to the delete command and not to the single marker: the first case removes
    // two markers and expects 1. Deleting annotations alone does not raise it.
    g.FOnAfterDeleteMarker = [&](TObject*) { ++fired; };
    // The answerer has to exist before the command, since the command does not return until its
    // question is answered.
    ConfirmAnswerer answerer(c.answer);
    g.Execute_GraphItems_Delete();
    if (c.question == nullptr) {
      EXPECT_EQ(answerer.shown, 0);
    } else {
      EXPECT_EQ(answerer.shown, 1);
      // The question is a fixed first line followed by the text for the kinds of items that would
      // go.
      EXPECT_EQ(answerer.memo, std::string("Delete these item(s)?\n") + c.question);
    }
    EXPECT_EQ(g.MarkerList().size(), static_cast<std::size_t>(c.markersLeft)) << c.selMarkers << c.selAnnots;
    EXPECT_EQ(g.AnnotList().size(), static_cast<std::size_t>(c.annotsLeft)) << c.selMarkers << c.selAnnots;
    EXPECT_EQ(fired, c.afterDelete);
  }
}

// ---------------------------------------------------------------------------------------------------------------
// New markers

TEST_F(MarkerGraphTest, AddMarkerGoesToTheFrontSelectedAndDrawsByPlaceMode) {
  TestMarkerGraph g;
  LayOut(g);
  TGraphMarkerLine* old = AddMarker(g, TMarkerTypes::mt_Line, 200, false);
  TGraphAnnot* annot = AddAnnot(g, "A", false);
  g.Paint_All(false, false);
  // A deep copy keeps these pixels independent of any later drawing on the frame.
  const QImage before = g.Surface().Frame().copy();

  // 2: the value, nothing drawn.
  TGraphMarkerLine* m2 = g.Add_Marker(TMarkerTypes::mt_Line, T2Vector{700, 0}, TPoint{}, 2);
  // New markers go to the front, whereas the copies made by duplicating are appended at the back.
  EXPECT_EQ(g.MarkerList().front().get(), m2);
  EXPECT_EQ(m2->GetAbsc().x, 700);
  EXPECT_EQ(g.Surface().Frame(), before);

  // 1: under the mouse pixel by pixel, in not-xor: drawing it again in not-xor restores the frame.
  g.Execute_GraphItems_UnSelAll(true);
  // The reference frame is taken anew after a repaint, because the marker list and the selection
  // have changed since the first one.
  g.Paint_All(false, false);
  const QImage before1 = g.Surface().Frame().copy();
  const TRect gr = g.GraphRect();
  // A point 123 pixels right of the graph's left edge at half height. In mode 1 the position comes
  // from this point, and the zero value passed beside it is not used.
  const TPoint mouse{gr.Left + 123, (gr.Top + gr.Bottom) / 2};
  TGraphMarkerLine* m1 = g.Add_Marker(TMarkerTypes::mt_Line, T2Vector{}, mouse, 1);
  EXPECT_EQ(m1->GetPosition().X, mouse.X);
  EXPECT_NE(g.Surface().Frame(), before1);
  // Not-xor is its own inverse. A frame bit 1 under a pen bit 0 becomes 0, and a second pass turns
  // it back into 1, so one more draw must give back the frame exactly.
  m1->Draw(platform::PenMode::NotXor);
  EXPECT_EQ(g.Surface().Frame(), before1);

  // 0: the value, drawn in copy mode: a not-xor pass over it does not take it away.
  g.Execute_GraphItems_UnSelAll(true);
  g.Paint_All(false, false);
  const QImage before0 = g.Surface().Frame().copy();
  annot->SetSelected(true);
  // An old marker and an annotation are selected on purpose, to show that adding a marker
  // deselects items of both kinds.
  old->SetSelected(true);
  TGraphMarkerLine* m0 = g.Add_Marker(TMarkerTypes::mt_Line, T2Vector{400, 0}, TPoint{}, 0);
  EXPECT_EQ(m0->GetAbsc().x, 400);
  EXPECT_EQ(g.MarkerList().front().get(), m0);
  EXPECT_TRUE(m0->Selected());
  EXPECT_FALSE(old->Selected());
  EXPECT_FALSE(annot->Selected());
  EXPECT_EQ(CountSelected(g.Markers()), 1);
  EXPECT_TRUE(g.Has_Modified());
  const QImage drawn = g.Surface().Frame().copy();
  // Drawing the same line again in copy mode writes the same pixels, so the frame must not change.
  // After a not-xor draw it would.
  m0->Draw(platform::PenMode::Copy);
  EXPECT_EQ(g.Surface().Frame(), drawn);
}

TEST_F(MarkerGraphTest, RegisteredMarkerDialogAddsOnOkAndNothingOnCancel) {
  TestMarkerGraph g;
  LayOut(g);
  // Without a registered dialog the command does nothing.
  g.Execute_Marker_New();
  EXPECT_TRUE(g.MarkerList().empty());

  bool answer = true;
  int shownWith = -1;
  bool thinDuringDialog = false;
  MarkerGraphDialogs dialogs;
  // The dialog receives the current x range and the number of existing markers, hands back the
  // position through v, and confirms with its return value. The answer is captured by reference,
  // so the test can switch it between two runs.
  dialogs.Execute_MarkerGraphForm = [&](TWGraph_Marker& graph, const TGraphViewRec& view, int32_t n, T2Vector& v) {
    EXPECT_EQ(&graph, &g);
    EXPECT_EQ(view.xRange, (TMinMaxRec{0.0, 1000.0}));
    shownWith = n;
    // Thin drawing holds only while the dialog is open, so it has to be sampled in here; after the
    // command it is off again.
    thinDuringDialog = graph.DrawNonBold();
    v = T2Vector{321.0, 0.0};
    return answer;
  };
  const ScopedMarkerGraphDialogs scope(dialogs);
  std::vector<TGraphItemSelTypes> events;
  g.FOnGraphItemSel = [&](TObject*, TObject*, TGraphItemSelTypes t) { events.push_back(t); };
  g.Execute_Marker_New();
  ASSERT_EQ(g.MarkerList().size(), 1u);
  EXPECT_EQ(g.MarkerList().front()->GetAbsc().x, 321.0);
  EXPECT_EQ(shownWith, 0);
  EXPECT_TRUE(thinDuringDialog);
  EXPECT_FALSE(g.DrawNonBold());
  EXPECT_EQ(events, std::vector<TGraphItemSelTypes>{TGraphItemSelTypes::gis_NewMarker});
  answer = false;
  g.Execute_Marker_New();
  // The dialog did run again, this time with a count of 1, but its value is dropped because it
  // returned false.
  EXPECT_EQ(g.MarkerList().size(), 1u);
  EXPECT_EQ(shownWith, 1);
}

// A hosting contour form that records the private messages posted to it.
class HostForm : public QWidget, public TObject {
 public:
  // The three numbers of a message are copied out, because Qt deletes a posted event once it has
  // been delivered.
  std::vector<std::array<std::intptr_t, 3>> messages;

 protected:
  // Private messages are consumed here by returning true; other events go on to QWidget, which
  // needs them to work normally.
  bool event(QEvent* e) override {
    if (platform::PrivateMessageEvent* m = platform::AsPrivateMessage(e)) {
      messages.push_back({m->Msg(), m->WParam(), m->LParam()});
      return true;
    }
    return QWidget::event(e);
  }
};

TEST_F(MarkerGraphTest, EditOfAProjectionMarkerGoesToTheHostingForm) {
  TestMarkerGraph g(TGraphTypes::gt_Contour);
  LayOut(g);
  HostForm host;
  // The graph finds its host through this callback, which returns the form in the reference
  // parameter. HostForm is a TObject as well as a widget so that it fits there.
  g.FOnPointerToHostingContourForm = [&](TObject*, int32_t, const std::string&, TObject*& obj) { obj = &host; };
  int dialogCalls = 0;
  MarkerGraphDialogs dialogs;
  dialogs.Execute_MarkerContourForm_Item = [&](TWGraph_Marker&, TMarkerTypes, const TGraphViewRec&, T2Vector& v) {
    ++dialogCalls;
    v = T2Vector{5.0, 6.0};
    return true;
  };
  const ScopedMarkerGraphDialogs scope(dialogs);
  TGraphMarkerLine* projection = AddMarker(g, TMarkerTypes::mt_Projection, 1, true, 2);
  g.Execute_Marker_Edit(nullptr);
  // The message is posted and not sent, so it reaches the host only when the event loop runs.
  QCoreApplication::processEvents();
  ASSERT_EQ(host.messages.size(), 1u);
  EXPECT_EQ(host.messages[0], (std::array<std::intptr_t, 3>{0x8812, 0, 0}));
  EXPECT_EQ(dialogCalls, 0);
  // The graph leaves the marker at (1, 2), since it has handed the edit to the host.
  EXPECT_EQ(projection->GetAbsc(), (T2Vector{1.0, 2.0}));
  // A cross marker goes to the contour marker dialog.
  projection->SetSelected(false);
  // The projection marker was deselected first, so the cross is the single selected marker and
  // decides which way the edit goes.
  TGraphMarkerLine* cross = AddMarker(g, TMarkerTypes::mt_Cross, 1, true, 2);
  g.Execute_Marker_Edit(nullptr);
  EXPECT_EQ(dialogCalls, 1);
  EXPECT_EQ(cross->GetAbsc(), (T2Vector{5.0, 6.0}));
}

TEST_F(MarkerGraphTest, AutoMarkerCopiesTheLastMarkerOfTheKindAskedFor) {
  TestMarkerGraph g;
  LayOut(g);
  AddMarker(g, TMarkerTypes::mt_Line, 300, false);
  // The projection marker is last in the list, so copying simply the last marker would pick the
  // wrong kind. A cartesian graph looks for the last line marker.
  AddMarker(g, TMarkerTypes::mt_Projection, 400, false, 1);
  g.Execute_Marker_New_Auto();
  ASSERT_EQ(g.MarkerList().size(), 3u);
  EXPECT_EQ(g.Count_MarkersOfType(TMarkerTypes::mt_Line), 2);
  EXPECT_EQ(g.Count_MarkersOfType(TMarkerTypes::mt_Projection), 1);
  const TGraphMarkerLine* copy = g.MarkerList().back().get();
  EXPECT_EQ(copy->MarkerType(), TMarkerTypes::mt_Line);
  EXPECT_TRUE(copy->Selected());
  // The copy may be shifted a little from its source, so the check allows 20 units around 300.
  EXPECT_NEAR(copy->GetAbsc().x, 300.0, 20.0);

  // A contour graph without cross markers gets a new one at the front, at the graph centre.
  TestMarkerGraph c(TGraphTypes::gt_Contour);
  LayOut(c);
  c.Execute_Marker_New_Auto();
  ASSERT_EQ(c.MarkerList().size(), 1u);
  EXPECT_EQ(c.MarkerList().front()->MarkerType(), TMarkerTypes::mt_Cross);
  EXPECT_TRUE(c.MarkerList().front()->Selected());
}

// ---------------------------------------------------------------------------------------------------------------
// Annotations

TEST_F(MarkerGraphTest, NewAnnotationCascadesOrDuplicatesTheSelectedOne) {
  TestMarkerGraph g;
  LayOut(g);
  int newEvents = 0;
  g.FOnAfterNewAnnotation = [&](TObject*) { ++newEvents; };
  g.Execute_Annot_New(nullptr);
  ASSERT_EQ(g.AnnotList().size(), 1u);
  // The reference is a free annotation that never enters the list. It goes through the sizing,
  // fitting and offset steps by hand, so the expected rectangle is not tied to fixed pixel
  // numbers.
  TGraphAnnot reference(&g, "");
  reference.ResizeAnnot();
  reference.Fit_BoxToText();
  reference.Offset_Annot(1);
  EXPECT_EQ(g.AnnotList().front()->OuterRect(), reference.OuterRect());
  EXPECT_TRUE(g.AnnotList().front()->Selected());
  EXPECT_EQ(newEvents, 1);

  // With annotations, the first selected one is copied; the sources end deselected, the copy selected.
  TGraphAnnot* second = AddAnnot(g, "second", true);
  // The first annotation is deselected so that "second" is the one selected source.
  g.AnnotList().front()->SetSelected(false);
  g.Execute_Annot_New(nullptr);
  ASSERT_EQ(g.AnnotList().size(), 3u);
  const std::vector<TGraphAnnot*> annots = g.Annots();
  EXPECT_EQ(CountSelected(annots), 1);
  EXPECT_TRUE(annots.front()->Selected());  // selected ones first
  EXPECT_EQ(annots.front()->GetAsText(), "second");
  // The pointer is still good after the list has been reordered, because the list holds its
  // annotations through pointers.
  EXPECT_FALSE(second->Selected());
  EXPECT_EQ(newEvents, 2);
}

TEST_F(MarkerGraphTest, NewAnnotationTakesTheManagersStyleAndAssigningKeepsTheTexts) {
  TStyleManager manager;
  manager.Create_Default();
  auto* style = dynamic_cast<TGraphStyle_Annot*>(manager.Get_Style(TGraphStyleTypes::gst_Annot, kDefaultStyleName));
  ASSERT_NE(style, nullptr);
  // The style is changed in place inside the manager, so annotations made later pick up these
  // values.
  style->Annot().FFrameWidth = 4;
  style->Annot().FTextSize = 150;
  const ScopedGlobalStyleManager scope(&manager);
  TestMarkerGraph g;
  LayOut(g);
  // With no annotation in the list the name comes from the manager's default style.
  EXPECT_EQ(g.Stylename_Annot(), kDefaultStyleName);
  AddAnnot(g, "kept text", false);
  g.Execute_Annot_New(nullptr);
  ASSERT_EQ(g.AnnotList().size(), 2u);
  const TGraphAnnot& made = *g.AnnotList().front();
  EXPECT_EQ(made.AnnotParam().FFrameWidth, 4);
  EXPECT_EQ(made.AnnotParam().FStylename, kDefaultStyleName);

  TGraphStyle_Annot other("Other");
  other.Annot().FFrameWidth = 2;
  other.Annot().FText = "style text";
  g.Execute_Annots_AssignStyle(other, false);
  EXPECT_EQ(g.Stylename_Annot(), "Other");
  // Both annotations take the style, though "kept text" was added unselected. Each keeps its own
  // text, as the style's text is not copied.
  for (const auto& a : g.AnnotList()) {
    EXPECT_EQ(a->AnnotParam().FFrameWidth, 2);
    EXPECT_EQ(a->AnnotParam().FStylename, "Other");
    EXPECT_NE(a->GetAsText(), "style text");
  }
}

// ---------------------------------------------------------------------------------------------------------------
// Processing window

class FakeProcWinDialog : public ProcWinDialog {
 public:
  // The fake calls back into the graph from within ShowModal, as a dialog does when the user
  // applies its values. The graph is held by reference and must outlive the dialog.
  explicit FakeProcWinDialog(TWGraph_Marker& g) : graph(g) {}
  QWidget* Form() override { return &widget; }
  void SetParam(const TGraphViewRec&, bool aHasSelCurves, const TGraphProcWin& aProcWin) override {
    hasSel = aHasSelCurves;
    procWin = &aProcWin;
  }
  int32_t ShowModal() override {
    // The drawing state is sampled before the possible throw, while the dialog counts as open.
    thin = graph.DrawNonBold();
    if (fail) throw std::runtime_error("dialog failed");
    graph.Set_ProcWinFromForm(*this, replacement);
    return 1;
  }
  void GetParam(TGraphProcWin& aProcWin) const override {
    // Starting from the current record leaves the fields that the dialog does not set as they
    // were.
    TGraphProcWinRec r = aProcWin.ParamRec();
    r.SideType = pwst_Both;
    r.v1main = 200;
    r.v2main = 800;
    r.Active = true;
    r.OnlyPhase = true;
    aProcWin.SetParamRec(r);
  }
  TWGraph_Marker& graph;
  QWidget widget;
  bool hasSel = true;
  const TGraphProcWin* procWin = nullptr;
  bool thin = false;
  bool fail = false;
  bool replacement = false;
};

TEST_F(MarkerGraphTest, WindowFromTheDialogAndReplacementCutsTheCurves) {
  TestMarkerGraph g;
  LayOut(g);
  g.SetProcWinEnabled(true);
  int changes = 0;
  g.FOnProcWinChange = [&](TObject*) { ++changes; };
  // The graph gets ownership of the dialog, so after the command this pointer may dangle. It
  // serves to show that a dialog was made and must not be followed.
  FakeProcWinDialog* shown = nullptr;
  bool failNext = false;
  bool replaceNext = false;
  MarkerGraphDialogs dialogs;
  dialogs.Create_ProcWinForm = [&](TWGraph_Marker& graph) {
    auto d = std::make_unique<FakeProcWinDialog>(graph);
    // Both flags are read when the dialog is created, so they must be set before Execute_ProcWin.
    d->fail = failNext;
    d->replacement = replaceNext;
    shown = d.get();
    return std::unique_ptr<ProcWinDialog>(std::move(d));
  };
  const ScopedMarkerGraphDialogs scope(dialogs);
  g.Execute_ProcWin();
  ASSERT_NE(shown, nullptr);
  EXPECT_EQ(changes, 1);
  EXPECT_TRUE(g.ProcWin().Active());
  EXPECT_TRUE(g.ProcWin().OnlyPhase());
  EXPECT_EQ(g.cutCalls, 0);
  EXPECT_FALSE(g.DrawNonBold());

  replaceNext = true;
  g.Execute_ProcWin();
  EXPECT_EQ(g.cutCalls, 1);
  // The dialog asked for an active window with OnlyPhase, but replacement has already cut the
  // curves by it, so both are switched off. The rest of the record, such as SideType, stays.
  EXPECT_FALSE(g.ProcWin().Active());
  EXPECT_FALSE(g.ProcWin().OnlyPhase());
  EXPECT_EQ(g.ProcWin().ParamRec().SideType, pwst_Both);
  // Each run reports one change, also the one that cuts the curves.
  EXPECT_EQ(changes, 2);

  // Thin drawing ends also when the dialog fails.
  failNext = true;
  EXPECT_THROW(g.Execute_ProcWin(), std::runtime_error);
  EXPECT_FALSE(g.DrawNonBold());

  // A polar graph never enables the window.
  TestMarkerGraph polar(TGraphTypes::gt_Polar);
  // The setters are ignored for this graph type, so callers have to read the state back and not
  // assume it.
  polar.SetProcWinEnabled(true);
  EXPECT_FALSE(polar.GetProcWinEnabled());
  polar.SetProcWinActive(true);
  EXPECT_FALSE(polar.GetProcWinActive());
}

// ---------------------------------------------------------------------------------------------------------------
// Painting

TEST_F(MarkerGraphTest, MarkerLegendTextWithAndWithoutBox) {
  // TColor keeps red in its low byte, so 0x0000FF is the same colour as qRgb(255, 0, 0) below.
  const TColor red = 0x0000FF;
  struct Case {
    int32_t W;
    bool external;
    bool boxFilled;
  };
  // The box needs a width above 0 and a drawing that is not external; the text is expected in all
  // three cases.
  for (const Case c : {Case{0, false, false}, Case{200, false, true}, Case{200, true, false}}) {
    QImage img(300, 100, QImage::Format_ARGB32_Premultiplied);
    img.fill(Qt::white);
    platform::QtCanvas canvas(img);
    TGraphMarkerLegendRec legend;
    legend.X = 20;
    legend.Y = 40;
    legend.W = c.W;
    legend.H = 12;
    legend.MarkerStr = "x= 1.00 kHz";
    Draw_MarkerLegendText(canvas, red, c.external, legend, TRect{0, 0, 299, 99});
    int redPixels = 0;
    int textPixels = 0;
    for (int y = 0; y < img.height(); ++y) {
      for (int x = 0; x < img.width(); ++x) {
        const QRgb p = img.pixel(x, y);
        if (p == qRgb(255, 0, 0)) ++redPixels;
        // The red test is needed next to the grey one: pure red has a qGray of 255 * 11 / 32 = 87,
        // which is below 128, and the filled box would otherwise count as text.
        if (qGray(p) < 128 && qRed(p) < 128) {
          ++textPixels;
          EXPECT_TRUE(x >= 20 && y >= 40 && y < 60) << x << "," << y;
        }
      }
    }
    EXPECT_GT(textPixels, 10) << c.W;
    EXPECT_EQ(redPixels > 0, c.boxFilled) << c.W << " external " << c.external;
  }
}

TEST_F(MarkerGraphTest, PoolsAreFilledInclusiveUnlessTheHandlesAreTransparent) {
  TestMarkerGraph g;
  LayOut(g);
  g.SetProcWinEnabled(true);
  const TColor handles = g.Get_BkGroundColor(TGraphBkGroundTypes::gbk_Handles).C;
  const QRgb handleRgb = platform::ColorToQColor(handles).rgb();
  const auto render = [&] {
    QImage img(g.width(), g.height(), QImage::Format_ARGB32_Premultiplied);
    // The background is chosen to differ from the handle colour, or an unpainted pixel could not
    // be told from a painted one.
    img.fill(handles == clWhite ? Qt::black : Qt::white);
    platform::QtCanvas canvas(img);
    g.Draw_Handles(canvas);
    return img;
  };
  const QImage img = render();
  const TRect G = g.GraphRect();
  const TWHRec P = g.Get_PoolSize();
  const TRect pool1 = g.Get_MarkerPoolRect(false);
  // The pool lies 2 pixels outside the plot. With a plot left of 60 and a pool width of 10 it runs
  // from 48 to 58.
  EXPECT_EQ(pool1, (TRect{G.Left - P.W - 2, G.Bottom - P.H, G.Left - 2, G.Bottom}));
  const TRect pool2 = g.Get_MarkerPoolRect2(false);
  EXPECT_EQ(pool2, (TRect{G.Right + 2, G.Bottom - P.H, G.Right + P.W + 2, G.Bottom}));
  EXPECT_EQ(g.Get_MarkerPoolRect(true), (TRect{pool1.Left - 2, pool1.Top - 2, pool1.Right + 2, pool1.Bottom + 2}));
  for (const TRect& r : {pool1, pool2, g.ProcWin().Get_ClickRectPool1(false), g.ProcWin().Get_ClickRectPool2(false)}) {
    EXPECT_EQ(img.pixel(r.Left, r.Top), handleRgb);
    // The right and bottom edges belong to the filled area, unlike the usual half-open rectangle;
    // the pixel one further out must keep the background.
    EXPECT_EQ(img.pixel(r.Right, r.Bottom), handleRgb);
    EXPECT_NE(img.pixel(r.Right + 1, r.Bottom + 1), handleRgb);
  }
  g.StyleLayout().FGrid.BkGroundHSLs[TGraphBkGroundTypes::gbk_Handles].PaintType = TBkGroundPaintTypes::bp_Transparent;
  // The lambda refers to the graph, so this second rendering already uses the transparent paint
  // type.
  EXPECT_NE(render().pixel(pool1.Left, pool1.Top), handleRgb);
}

TEST_F(MarkerGraphTest, ExternalPaintDrawsTheWindowOnlyWhenAsked) {
  TestMarkerGraph g;
  LayOut(g);
  g.SetProcWinEnabled(true);
  TGraphProcWinRec r = g.ProcWin().ParamRec();
  r.SideType = pwst_Both;
  r.v1main = 200;
  r.v2main = 800;
  r.Active = true;
  g.ProcWin().SetParamRec(r);
  g.SizeAll();
  // Each call renders into a fresh image, so two pictures differ only by the items asked for and
  // the state of the graph.
  const auto picture = [&](TGraphDoExtPaintSet items) {
    QImage img;
    g.Picture_Bitmap32(img, items, {});
    return img;
  };
  const QImage without = picture({TGraphDoExtPaintTypes::dxp_Marker});
  const QImage with = picture({TGraphDoExtPaintTypes::dxp_Marker, TGraphDoExtPaintTypes::dxp_ProcWin});
  EXPECT_NE(with, without);
  g.SetProcWinEnabled(false);
  // A disabled window adds nothing, even when the caller asks for it.
  EXPECT_EQ(picture({TGraphDoExtPaintTypes::dxp_ProcWin}), picture({}));
}

TEST_F(MarkerGraphTest, SizingHandlesAreCirclesInTheStripsOfTheSizingSides) {
  TestMarkerGraph g;
  LayOut(g);
  const auto darkPixelsIn = [&](const TRect& r) {
    const QImage& img = g.Surface().Picture();
    int n = 0;
    // The loops leave out Right and Bottom, so neighbouring strips do not share pixels.
    for (int y = r.Top; y < r.Bottom; ++y) {
      for (int x = r.Left; x < r.Right; ++x) n += qGray(img.pixel(x, y)) < 100 ? 1 : 0;
    }
    return n;
  };
  const TRect G = g.GraphRect();
  // The right strip (I.Right, I.Top)-(R.Right, I.Bottom) of the plot R shrunk by the handle size 5.
  const TRect right{G.Right - 5, G.Top + 5, G.Right, G.Bottom - 5};
  // For a plot from (60, 20) to (560, 380) this strip covers x from 60 to 64 and y from 25 to 374.
  const TRect left{G.Left, G.Top + 5, G.Left + 5, G.Bottom - 5};
  g.Paint_All(false, false);
  // The strips may already hold dark pixels from the plot itself, so the handles are judged by the
  // change against this count.
  const int rightBefore = darkPixelsIn(right);
  const int leftBefore = darkPixelsIn(left);
  g.Setup_Sizing(TDirSet{dtRight}, TGraphSizingModeTypes::gsm_GraphArea,
                 [](TObject*, TGraphSizingDirTypes, bool, const TWHRec&) {});
  g.Paint_All(false, false);
  EXPECT_GT(darkPixelsIn(right), rightBefore);
  EXPECT_EQ(darkPixelsIn(left), leftBefore);
  // No handles without dialogs.
  g.SetNoDialogs(true);
  g.Paint_All(false, false);
  // Exactly the first count returns, although the sizing set up above has not been taken back.
  EXPECT_EQ(darkPixelsIn(right), rightBefore);
}

TEST_F(MarkerGraphTest, LevelLegendAndProjectionSettersReuseOrMakeTheirMarker) {
  TestMarkerGraph g(TGraphTypes::gt_Contour);
  LayOut(g);
  std::vector<TGraphItemSelTypes> events;
  g.FOnGraphItemSel = [&](TObject*, TObject*, TGraphItemSelTypes t) { events.push_back(t); };
  // The markers are hidden first to show that setting the level value makes them visible again.
  g.Execute_Markers_ShowHide();
  g.SetLevelLegendMarkerValue(12.5);
  EXPECT_FALSE(g.HideMarkers());
  double level = 0;
  ASSERT_TRUE(g.GetLevelLegendMarkerValue(level));
  EXPECT_EQ(level, 12.5);
  g.SetLevelLegendMarkerValue(20);
  EXPECT_EQ(g.Count_MarkersOfType(TMarkerTypes::mt_LevelLegend), 1);
  // Both calls report an edit, even the first one, which had to create the marker.
  EXPECT_EQ(events, (std::vector<TGraphItemSelTypes>(2, TGraphItemSelTypes::gis_EditMarker)));
  // Without a projection marker the query gives a zero vector, so the result alone cannot tell a
  // missing marker from one at the origin.
  EXPECT_EQ(g.Get_ProjectionMarker_Value(), T2Vector{});
  g.Set_ProjectionMarker_Value(T2Vector{300, 4});
  g.Set_ProjectionMarker_Value(T2Vector{310, 5});
  EXPECT_EQ(g.Count_MarkersOfType(TMarkerTypes::mt_Projection), 1);
  EXPECT_EQ(g.Get_ProjectionMarker_Value(), (T2Vector{310, 5}));
  // Unlike the level legend setter, the projection setter raises no item event, so the count is
  // still 2.
  EXPECT_EQ(events.size(), 2u);
}

TEST_F(MarkerGraphTest, PngOfAMarkerGraphWithWindowAnnotationsAndLegend) {
  TestMarkerGraph g;
  g.Set_LegendStr(TGraphAxisTypes::gar_xAxis, "Frequency");
  LayOut(g, 640, 420);
  g.SetProcWinEnabled(true);
  TGraphProcWinRec r = g.ProcWin().ParamRec();
  r.SideType = pwst_Both;
  r.WinType1 = pwt_Cos;
  r.v1sub = 100;
  r.v1main = 180;
  r.v2main = 850;
  r.Active = true;
  g.ProcWin().SetParamRec(r);
  AddMarker(g, TMarkerTypes::mt_Line, 250, false);
  // This marker is the selected one, and it supplies the readout text that is checked before
  // saving.
  AddMarker(g, TMarkerTypes::mt_Line, 500, true);
  AddMarker(g, TMarkerTypes::mt_Line, 750, false);
  TGraphAnnot* a1 = AddAnnot(g, "Band edge\r\nlower", false);
  a1->SetRelPos(T2Vector{0.05, 0.1});
  TGraphAnnot* a2 = AddAnnot(g, "Second note", false);
  a2->SetRelPos(T2Vector{0.6, 0.55});
  // The layout is computed again after the window, the markers and the annotation positions are
  // set, and before they are painted.
  g.SizeAll();
  g.Paint_All(false, false);
  EXPECT_FALSE(g.MarkerLegend().MarkerStr.empty());
  // The check is that the file could be written; its pixels are not compared with anything.
  ASSERT_TRUE(g.Surface().Picture().save(QDir(ScreenshotFolder()).filePath("marker_graph_cartesian.png")));
}

}  // namespace marker_graph_test
