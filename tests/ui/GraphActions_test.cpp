/*
 * Checks the twenty graph actions end to end: their captions and keys, when they are enabled, and
 * which command they run on the focused or given target. A dispatcher holds the actions, updates
 * their enabled state for a target and executes them, while graph doubles write the commands that
 * reach them into a log. The fixture collects the targets in one window, which has to be shown and
 * active before focus, keys or popups work. Clipboard, style manager, dialog hooks and modifier
 * query are process-wide, so they are cleared, scoped or restored around the tests.
 */
#include "GraphActions.h"

#include <gtest/gtest.h>

#include <QClipboard>
#include <QGuiApplication>
#include <QHBoxLayout>
#include <QLineEdit>
#include <QListWidget>
#include <QMenu>
#include <QPainter>
#include <QPlainTextEdit>
#include <QPushButton>
#include <QTest>

#include <map>
#include <memory>
#include <set>
#include <string>
#include <vector>

#include "../graph/core/ui/MarkerGraphTestSupport.h"
#include "Actions.h"
#include "MTCustomEdit.h"
#include "MTNEdit.h"
#include "RichViewEdit.h"
#include "UiTestSupport.h"
#include "W_Procs_Window.h"
#include "XG_GraphActionTarget.h"
#include "XG_StyleManager.h"

namespace {

using marker_graph_test::AddAnnot;
using marker_graph_test::AddMarker;
using marker_graph_test::LayOut;
using marker_graph_test::TestMarkerGraph;
using Kind = GraphActionTargetKind;

// A marker graph that records the base commands the actions call.
class RecordingGraph : public TestMarkerGraph {
 public:
  // The flag prints as 1 or 0, so pasting at a popup point reads "Paste 1 (130, 90)". Nothing is
  // actually pasted.
  void Execute_Paste(bool aWantsHere, const TPoint& p) override {
    log.push_back("Paste " + std::to_string(aWantsHere) + " (" + std::to_string(p.X) + ", " + std::to_string(p.Y) +
                  ")");
  }
  // Keeps the coordinates because they show how the command was started: a key press passes -1 for
  // both.
  void Execute_GraphProperty(int32_t x, int32_t y) override {
    log.push_back("GraphProperty " + std::to_string(x) + " " + std::to_string(y));
  }
  void Execute_EditLegends(TGraphLegendItemTypes t) override {
    // Any type other than glt_Curve is logged as glt_Number.
    log.push_back(t == TGraphLegendItemTypes::glt_Curve ? "EditLegends glt_Curve" : "EditLegends glt_Number");
  }
  void Execute_Range(TGraphAxisTypes) override { log.push_back("Range"); }
  void Execute_Layout(TGraphAxisTypes) override { log.push_back("Layout"); }
  // Holds the calls in the order they arrived and is not cleared between commands, so expectations
  // list everything since the graph was made.
  std::vector<std::string> log;
};

// Stands in for the curve graph: a curve selection of a given size (-1: no curves listed) and its commands.
class CurvesGraphDouble : public RecordingGraph {
 public:
  // The actions ask for this kind, which lets the double pass for a curve graph without being the
  // real class.
  Kind ActionTargetKind() const override { return Kind::CurvesGraph; }
  int32_t NumSelectedCurves() const override { return selected; }
  // One selected curve is enough, so the assign action is expected for both one and two curves.
  bool CanCurvesSwapAxis() const override { return selected > 0; }
  void Execute_CurveProperty() override { log.push_back("CurveProperty"); }
  void Execute_CurveColors() override { log.push_back("CurveColors"); }
  void Execute_CurvesCopy() override { log.push_back("CurvesCopy"); }
  void Execute_CurvesUnSelectAll() override { log.push_back("CurvesUnSelectAll"); }
  // Set directly by the tests. The initial 0 means curves are listed but none is selected, which
  // differs from -1 for the select all action.
  int32_t selected = 0;
};

// Scaling reaches a contour graph through Execute_CurvesScaling. It is logged as ContourScaling to
// tell it from the balloon graph's own scaling command.
class ContourDouble : public RecordingGraph {
 public:
  Kind ActionTargetKind() const override { return Kind::ContourGraph; }
  void Execute_CurvesScaling() override { log.push_back("ContourScaling"); }
};

// Overrides a different scaling method from the contour double, so the log shows which of the two
// the shared scaling action picked.
class BalloonDouble : public RecordingGraph {
 public:
  Kind ActionTargetKind() const override { return Kind::BallonGraph; }
  void Execute_BallonScaling() override { log.push_back("BallonScaling"); }
};

// Stands in for the curve legend list of a curve graph.
class ListDouble : public QListWidget, public GraphActionTarget {
 public:
  // The graph is borrowed, not owned. Commands given while the list has the focus are carried out
  // on this graph and show up in its log.
  explicit ListDouble(TWGraph_Base* aGraph) : graph_(aGraph) {}
  Kind ActionTargetKind() const override { return Kind::CurveLegendList; }
  TWGraph_Base* ActionGraph() const override { return graph_; }

 private:
  TWGraph_Base* graph_;
};

// Short names of the twenty actions, in declaration order.
const std::vector<std::pair<std::string, QString>> kActions = {{"Range", "&Range..."},
                                                               {"Annot", "&Annotation..."},
                                                               {"Marker", "&Marker..."},
                                                               {"Edit", "&Marker/Annot edit..."},
                                                               {"ProcWin", "&Process window..."},
                                                               {"Swap", "&Assign to other axis"},
                                                               {"Scale", "&Scaling..."},
                                                               {"Delete", "&Delete"},
                                                               {"Paste", "&Paste"},
                                                               {"Copy", "&Copy"},
                                                               {"Cut", "&Cut"},
                                                               {"Dup", "&Duplicate"},
                                                               {"SelAll", "&Select all"},
                                                               {"ShowHide", "&Show/hide"},
                                                               {"Deselect", "&Deselect"},
                                                               {"Legends", "Edit &legends..."},
                                                               {"Colors", "&Colors..."},
                                                               {"Layout", "&Layout..."},
                                                               {"Styles", "&Styles..."},
                                                               {"Props", "&Properties..."}};

// A window holding the targets, active, with the twenty actions.
class GraphActionsTest : public uitest::UiTest {
 protected:
  GraphActionsTest() {
    // The paste action of text fields depends on the clipboard, so text left by an earlier test
    // would change the expected enabled sets.
    QGuiApplication::clipboard()->clear();
    Add_GraphActions(dispatcher);
    layout = new QHBoxLayout(&window);
    window.resize(900, 320);
  }
  // Call it after adding the targets and before anything that needs focus. A failed ASSERT leaves
  // just this helper, and the calling test goes on.
  void Show() {
    window.show();
    window.activateWindow();
    ASSERT_TRUE(QTest::qWaitForWindowActive(&window));
  }
  // The layout makes the window the widget's Qt parent while the unique_ptr keeps ownership. The
  // reference is taken first because w is empty after the move.
  template <class W>
  W& Add(std::unique_ptr<W> w) {
    W& ref = *w;
    layout->addWidget(w.get());
    owned.push_back(std::move(w));
    return ref;
  }
  // Returns the base type, so a test that needs its double's members casts back to the type it
  // passed in.
  TestMarkerGraph& AddGraph(std::unique_ptr<TestMarkerGraph> g) {
    TestMarkerGraph& ref = Add(std::move(g));
    LayOut(ref, 200, 150);
    return ref;
  }
  // Finds an action by its short name through the caption in kActions. An unknown name throws, so
  // a typo in a test fails at once with that name.
  platform::WAction& A(const std::string& name) {
    for (const auto& [n, caption] : kActions) {
      if (n == name) return *dispatcher.find(caption);
    }
    throw std::runtime_error("no action " + name);
  }
  // The enabled actions for a target, by short name (the edit action, whose state carries over, left out).
  std::string EnabledFor(QObject* target) {
    // Enabled states are computed for one target at a time, so they have to be refreshed before
    // reading. The names are joined in the order of kActions, which lets a test compare with a
    // literal such as "Delete SelAll" for an empty edit.
    dispatcher.updateFor(target);
    std::string s;
    for (const auto& [n, caption] : kActions) {
      if (n == "Edit") continue;
      if (dispatcher.find(caption)->enabled()) s += (s.empty() ? "" : " ") + n;
    }
    return s;
  }
  // The window active again (a dialog or popup took it) and the focus on w.
  void Focus(QWidget& w) {
    window.activateWindow();
    ASSERT_TRUE(QTest::qWaitForWindowActive(&window));
    w.setFocus();
    // Focus changes may still be waiting in the event queue; they are delivered before the check.
    // Keys and untagged menu entries take their target from the focused widget, so a wrong focus
    // would test the wrong target.
    QApplication::processEvents();
    ASSERT_EQ(QApplication::focusWidget(), &w);
  }

  QWidget window;
  QHBoxLayout* layout = nullptr;
  // Declared after window and therefore destroyed before it. Each widget then detaches from its
  // parent as it dies; in the reverse order the window would delete its children and the
  // unique_ptrs would delete them again.
  std::vector<std::unique_ptr<QWidget>> owned;
  // Takes the window's address, so it comes after the window in the class and is destroyed ahead
  // of it.
  platform::ActionDispatcher dispatcher{&window};
};

// Three of the twenty rows have no key, which leaves 17, and the legends and layout actions share
// Ctrl+F2, which makes 16 distinct keys.
TEST_F(GraphActionsTest, CaptionsShortcutsAndHintsOfTheTwentyActions) {
  struct Row {
    const char* caption;
    const char* key;
    const char* hint;
  };
  const std::vector<Row> rows = {{"&Range...", "Ctrl+R", ""},
                                 {"&Annotation...", "Shift+Ctrl+A", ""},
                                 {"&Marker...", "Ctrl+M", ""},
                                 {"&Marker/Annot edit...", "", ""},
                                 {"&Process window...", "Ctrl+W", ""},
                                 {"&Assign to other axis", "", ""},
                                 {"&Scaling...", "Shift+F3", ""},
                                 {"&Delete", "Ctrl+Del", ""},
                                 {"&Paste", "Ctrl+V", ""},
                                 {"&Copy", "Ctrl+C", ""},
                                 {"&Cut", "Ctrl+X", ""},
                                 {"&Duplicate", "Ctrl+D", ""},
                                 {"&Select all", "Ctrl+A", ""},
                                 {"&Show/hide", "Ctrl+H", ""},
                                 {"&Deselect", "Ctrl+F5", ""},
                                 {"Edit &legends...", "Ctrl+F2", ""},
                                 {"&Colors...", "", ""},
                                 {"&Layout...", "Ctrl+F2", "Set layout of graph"},
                                 {"&Styles...", "Shift+F2", "Get graph-layout from style"},
                                 {"&Properties...", "F3", ""}};
  // Stops here on a mismatch, because the loop below indexes the actions by the number of rows.
  ASSERT_EQ(dispatcher.actions().size(), rows.size());
  for (std::size_t i = 0; i < rows.size(); ++i) {
    const platform::WAction& a = *dispatcher.actions()[i];
    EXPECT_EQ(a.caption().toStdString(), rows[i].caption);
    EXPECT_EQ(a.shortcut(), QKeySequence(rows[i].key)) << rows[i].caption;
    EXPECT_EQ(a.hint().toStdString(), rows[i].hint) << rows[i].caption;
  }
  // Eighteen actions, sixteen keys: Ctrl+F2 twice, three without a key.
  EXPECT_EQ(dispatcher.registeredKeys().size(), 16u);
}

// Builds one target for each situation, then compares the complete set of enabled actions per
// target, so an action that is wrongly enabled fails as well as one that is missing.
TEST_F(GraphActionsTest, EnabledOverActionsAndTargets) {
  auto& marker = AddGraph(std::make_unique<TestMarkerGraph>());
  // No other target gets this switch, so ProcWin appears in this row alone.
  marker.SetProcWinEnabled(true);
  // The marker is not selected: it makes select all and show/hide available but leaves delete,
  // copy, cut and duplicate off.
  AddMarker(marker, TMarkerTypes::mt_Line, 300, false);
  auto& selected = AddGraph(std::make_unique<TestMarkerGraph>());
  AddMarker(selected, TMarkerTypes::mt_Line, 300, true);
  AddAnnot(selected, "note", true);
  auto& hidden = AddGraph(std::make_unique<TestMarkerGraph>());
  auto& hosted = AddGraph(std::make_unique<TestMarkerGraph>());
  AddMarker(hosted, TMarkerTypes::mt_Line, 300, true);
  auto& host = Add(std::make_unique<TWRichViewEdit>());
  host.setReadOnly(true);
  // The graph asks this callback for the editor it sits in. That editor is read-only, so the
  // selected marker can be copied but not deleted, cut or duplicated, and pasting is off too.
  hosted.FOnPointerToHostingRichView = [&host](TObject*, int32_t, const std::string&, TObject*& obj) { obj = &host; };
  auto& curves = static_cast<CurvesGraphDouble&>(AddGraph(std::make_unique<CurvesGraphDouble>()));
  auto& list = Add(std::make_unique<ListDouble>(&curves));
  auto& contour = AddGraph(std::make_unique<ContourDouble>());
  auto& balloon = AddGraph(std::make_unique<BalloonDouble>());
  auto& empty = Add(std::make_unique<QLineEdit>());
  auto& sel = Add(std::make_unique<QLineEdit>("abc"));
  sel.selectAll();
  auto& readOnly = Add(std::make_unique<QLineEdit>("abc"));
  readOnly.selectAll();
  readOnly.setReadOnly(true);
  auto& memo = Add(std::make_unique<QPlainTextEdit>("memo"));
  auto& rich = Add(std::make_unique<TWRichViewEdit>());
  auto& richSel = Add(std::make_unique<TWRichViewEdit>());
  richSel.insertStringTag("rich text", "");
  // Selects the four characters "rich" of "rich text", which separates this row from the editor
  // without a selection.
  richSel.setSelectionBounds(0, 4);
  auto& mtEdit = Add(std::make_unique<TMTEdit>());
  auto& button = Add(std::make_unique<QPushButton>("OK"));
  Show();
  // The hidden graph loses the range, annotation and marker actions but keeps paste, legends and
  // properties.
  hidden.hide();

  const std::string graphAlways = "Range Annot Marker";
  // The clipboard is empty throughout: graphs offer paste regardless, while the edits and editors
  // don't. Delete is enabled even for an empty edit, where it has nothing to remove.
  const std::vector<std::pair<std::string, std::pair<QObject*, std::string>>> table = {
      {"marker graph", {&marker, graphAlways + " ProcWin Paste SelAll ShowHide Legends Props"}},
      {"with selection",
       {&selected, graphAlways + " Delete Paste Copy Cut Dup SelAll ShowHide Deselect Legends Props"}},
      {"hidden graph", {&hidden, "Paste Legends Props"}},
      {"read-only host", {&hosted, graphAlways + " Copy SelAll ShowHide Deselect Legends Props"}},
      {"curve graph", {&curves, graphAlways + " Paste Legends Colors Layout Props"}},
      {"contour graph", {&contour, graphAlways + " Scale Paste Legends Layout Props"}},
      {"balloon graph", {&balloon, graphAlways + " Scale Paste Legends Layout Props"}},
      {"empty edit", {&empty, "Delete SelAll"}},
      {"selected edit", {&sel, "Delete Copy Cut SelAll Deselect"}},
      {"read-only edit", {&readOnly, "Copy SelAll Deselect"}},
      {"memo", {&memo, "Delete SelAll"}},
      {"rich-text editor", {&rich, "Delete SelAll"}},
      {"rich-text selection", {&richSel, "Delete Copy Cut SelAll Deselect"}},
      {"TMTEdit", {&mtEdit, "Delete SelAll Props"}},
      {"button", {&button, ""}},
  };
  for (const auto& [name, row] : table) EXPECT_EQ(EnabledFor(row.first), row.second) << name;

  // The legend list by the number of selected curves of its graph (-1: no curve listed).
  const std::vector<std::pair<int32_t, std::string>> lists = {
      {-1, "Range Paste Legends Layout"},
      {0, "Range Paste SelAll Legends Layout"},
      {1, "Range Swap Scale Delete Paste Copy Cut Dup SelAll ShowHide Deselect Legends Colors Layout Props"},
      {2, "Range Swap Scale Delete Paste Copy Cut Dup SelAll ShowHide Deselect Legends Layout"},
  };
  for (const auto& [n, expected] : lists) {
    // The same list is asked again after its graph's count changes. Colors and properties need
    // exactly one curve, so they vanish at two, while assign, scaling and the edit commands stay.
    curves.selected = n;
    EXPECT_EQ(EnabledFor(&list), expected) << n << " selected";
  }
}

// Three rules that depend on something other than the current target: the clipboard text, the
// state left by the previous graph, and an installed style manager.
TEST_F(GraphActionsTest, PasteFollowsTheClipboardEditKeepsItsStateAndStylesNeedAManager) {
  auto& graph = AddGraph(std::make_unique<TestMarkerGraph>());
  auto& edit = Add(std::make_unique<QLineEdit>());
  auto& memo = Add(std::make_unique<QPlainTextEdit>());
  auto& rich = Add(std::make_unique<TWRichViewEdit>());
  Show();

  // The fixture emptied the clipboard, so the first loop sees paste disabled; the second repeats
  // the update after text was put there.
  platform::WAction& paste = A("Paste");
  for (QObject* t : {static_cast<QObject*>(&edit), static_cast<QObject*>(&memo)}) {
    dispatcher.updateFor(t);
    EXPECT_FALSE(paste.enabled());
  }
  QGuiApplication::clipboard()->setText("pasted");
  for (QObject* t : {static_cast<QObject*>(&edit), static_cast<QObject*>(&memo), static_cast<QObject*>(&rich)}) {
    dispatcher.updateFor(t);
    EXPECT_TRUE(paste.enabled());
  }

  // The edit command keeps whatever the last graph left.
  platform::WAction& editItems = A("Edit");
  AddMarker(graph, TMarkerTypes::mt_Line, 500, true);
  dispatcher.updateFor(&graph);
  EXPECT_TRUE(editItems.enabled());
  // Moving to a text field leaves the action as the graph set it, first enabled and later
  // disabled. EnabledFor skips this action for that reason, since its state depends on the targets
  // visited before.
  dispatcher.updateFor(&edit);
  EXPECT_TRUE(editItems.enabled());
  graph.Execute_Markers_UnSelAll(true);
  dispatcher.updateFor(&graph);
  EXPECT_FALSE(editItems.enabled());
  dispatcher.updateFor(&edit);
  EXPECT_FALSE(editItems.enabled());

  platform::WAction& styles = A("Styles");
  for (QObject* t : {static_cast<QObject*>(&graph), static_cast<QObject*>(&rich)}) {
    dispatcher.updateFor(t);
    EXPECT_FALSE(styles.enabled());
  }
  // Declared ahead of the scope object, so the global pointer is released before the manager it
  // points to is destroyed.
  TStyleManager manager;
  ScopedGlobalStyleManager scope(&manager);
  for (QObject* t : {static_cast<QObject*>(&graph), static_cast<QObject*>(&rich)}) {
    dispatcher.updateFor(t);
    EXPECT_TRUE(styles.enabled());
  }
  // A manager alone isn't enough: a plain line edit has no styles to assign.
  dispatcher.updateFor(&edit);
  EXPECT_FALSE(styles.enabled());
}

// The graph has no markers or annotations of its own, so the editor's selection counts as its
// selection. That brings in delete, copy, cut, duplicate and deselect, but not select all or
// show/hide, which are missing from the expected set.
TEST_F(GraphActionsTest, AGraphWithoutItemsWorksOnTheSelectionOfItsHostingEditor) {
  auto& graph = AddGraph(std::make_unique<TestMarkerGraph>());
  auto& host = Add(std::make_unique<TWRichViewEdit>());
  host.insertStringTag("hosted graph", "");
  // The seven characters are "hosted" and the space after it, so deleting through the graph leaves
  // "graph" in the editor.
  host.setSelectionBounds(0, 7);
  graph.FOnPointerToHostingRichView = [&host](TObject*, int32_t, const std::string&, TObject*& obj) { obj = &host; };
  Show();
  EXPECT_TRUE(TWAction::MarkerGraphHasSelection(&graph));
  EXPECT_EQ(EnabledFor(&graph), "Range Annot Marker Delete Paste Copy Cut Dup Deselect Legends Props");
  EXPECT_TRUE(dispatcher.execute(A("Delete"), &graph, {}));
  EXPECT_EQ(host.rtDocument().plainText(), "graph");
  // The selected text is gone, so the graph has nothing left to act on.
  EXPECT_FALSE(TWAction::MarkerGraphHasSelection(&graph));
}

// One action serves two kinds of target: a graph goes to its layout assignment dialog and an
// editor to its own. Both dialogs are replaced by functions that note the call and return 0, so no
// window opens.
TEST_F(GraphActionsTest, StylesRunTheAssignDialogsOfGraphsAndEditors) {
  auto& graph = AddGraph(std::make_unique<TestMarkerGraph>());
  auto& rich = Add(std::make_unique<TWRichViewEdit>());
  Show();
  std::vector<std::string> calls;
  MarkerGraphDialogs graphDialogs;
  graphDialogs.Execute_StyleAssignLayout = [&](TWGraph_Base&) {
    calls.push_back("layout");
    return 0;
  };
  const ScopedMarkerGraphDialogs scopedGraph(graphDialogs);
  const ScopedEditorDialogs scopedEditor(EditorDialogs{[&](TWRichViewEdit&) {
    calls.push_back("editor");
    return 0;
  }});
  TStyleManager manager;
  // The styles action is disabled without a global manager, so one is installed even though the
  // replaced dialogs don't use it.
  const ScopedGlobalStyleManager installed(&manager);
  EXPECT_TRUE(dispatcher.execute(A("Styles"), &graph, {}));
  EXPECT_TRUE(dispatcher.execute(A("Styles"), &rich, {}));
  EXPECT_EQ(calls, (std::vector<std::string>{"layout", "editor"}));
}

TEST_F(GraphActionsTest, DeleteInAnEmptyEditDoesNothingAndTextCommandsActOnTheSelection) {
  auto& empty = Add(std::make_unique<QLineEdit>());
  auto& edit = Add(std::make_unique<QLineEdit>("abcdef"));
  Show();
  // The result is true because the command ran without an error, not because it removed something.
  EXPECT_TRUE(dispatcher.execute(A("Delete"), &empty, {}));
  EXPECT_TRUE(empty.text().isEmpty());
  // Without a selection nothing goes, not even the character after the caret.
  edit.setCursorPosition(0);
  dispatcher.execute(A("Delete"), &edit, {});
  EXPECT_EQ(edit.text(), "abcdef");
  // Start 1 and length 2 select "bc", so "abcdef" becomes "adef". The cut below then takes "ad"
  // and leaves "ef".
  edit.setSelection(1, 2);
  dispatcher.execute(A("Delete"), &edit, {});
  EXPECT_EQ(edit.text(), "adef");
  edit.setSelection(0, 2);
  dispatcher.execute(A("Cut"), &edit, {});
  EXPECT_EQ(edit.text(), "ef");
  EXPECT_EQ(QGuiApplication::clipboard()->text(), "ad");
  Focus(edit);
  // The caret is at the start after the cut, so "ad" goes in front of "ef". A single "ad" also
  // shows that the key pasted once, though both the action and the line edit know Ctrl+V.
  QTest::keyClick(&edit, Qt::Key_V, Qt::ControlModifier);
  EXPECT_EQ(edit.text(), "adef");
}

// Two markers and one annotation selected, commands from popup entries with a Tag.
class GraphTagsTest : public GraphActionsTest {
 protected:
  void SetUp() override {
    // Ctrl held: the delete questions answer themselves.
    platform::Set_ModifierQuery([] { return Qt::KeyboardModifiers(Qt::ControlModifier); });
    graph = &static_cast<RecordingGraph&>(AddGraph(std::make_unique<RecordingGraph>()));
    AddMarker(*graph, TMarkerTypes::mt_Line, 250, true);
    AddMarker(*graph, TMarkerTypes::mt_Line, 750, true);
    AddAnnot(*graph, "note", true);
    Show();
    Focus(*graph);
  }
  // The query is global, so a Ctrl key that seems held must not carry over into other tests.
  void TearDown() override { platform::Set_ModifierQuery(nullptr); }
  // Puts the action into a menu with a tag, opens the menu at a point and triggers the entry as a
  // click would. The graph must have the focus beforehand, because popup takes its target from
  // there, and the tag tells the command which items to work on.
  void RunFromPopup(const std::string& action, int tag, const QPoint& at = QPoint(120, 80)) {
    QMenu menu;
    platform::ActionProxy* proxy = dispatcher.addProxy(menu, A(action), tag);
    dispatcher.popup(menu, at);
    EXPECT_EQ(dispatcher.target(), graph);
    proxy->trigger();
    menu.close();
    // Lets the closing of the menu take effect before the caller looks at the focus or opens
    // another menu.
    QApplication::processEvents();
  }
  RecordingGraph* graph = nullptr;
};

// The markers tag deletes markers and keeps the annotation, the annotations tag does the reverse,
// and tag 0 deletes both.
TEST_F(GraphTagsTest, DeleteByTag) {
  struct Row {
    int tag;
    std::size_t markers, annots;
  };
  for (const Row& r : {Row{kTagMarkers, 0, 1}, Row{kTagAnnots, 2, 0}, Row{0, 0, 0}}) {
    for (auto* m : graph->Markers()) m->SetSelected(true);
    // Restores two markers and one annotation, all selected, before each row. After the first row
    // the graph has 0 markers and 1 annotation, so two markers are added; after the second it has
    // 2 and 0, so an annotation is added.
    if (graph->MarkerList().size() < 2) {
      for (std::size_t i = graph->MarkerList().size(); i < 2; ++i) AddMarker(*graph, TMarkerTypes::mt_Line, 100, true);
    }
    if (graph->AnnotList().empty()) AddAnnot(*graph, "note", true);
    for (auto* a : graph->Annots()) a->SetSelected(true);
    // The popup of the previous row took the focus, and the next one would otherwise not find the
    // graph as its target.
    Focus(*graph);
    RunFromPopup("Delete", r.tag);
    EXPECT_EQ(graph->MarkerList().size(), r.markers) << "tag " << r.tag;
    EXPECT_EQ(graph->AnnotList().size(), r.annots) << "tag " << r.tag;
  }
}

TEST_F(GraphTagsTest, CopyWithTheMarkersTagCopiesOnlyTheMarkers) {
  RunFromPopup("Copy", kTagMarkers);
  const std::vector<TGraphMarkerLine*> markers = graph->Markers();
  // Each marker's text ends with a carriage return and line feed, the last one too. The selected
  // annotation must not appear, and comparing the whole clipboard text proves that.
  EXPECT_EQ(Get_ClipboardText(), markers[0]->GetAsText() + "\r\n" + markers[1]->GetAsText() + "\r\n");
}

// With the paste-here tag the popup point is passed on unchanged. The untagged entry passes 0 and
// (0, 0), which shows that the point of the earlier popup isn't reused.
TEST_F(GraphTagsTest, PasteAtThePopupPointOrFromTheMainMenu) {
  RunFromPopup("Paste", kTagPasteHere, QPoint(130, 90));
  QMenu mainMenu;
  platform::ActionProxy* fromMain = dispatcher.addProxy(mainMenu, A("Paste"));
  Focus(*graph);
  fromMain->trigger();
  EXPECT_EQ(graph->log, (std::vector<std::string>{"Paste 1 (130, 90)", "Paste 0 (0, 0)"}));
}

// The same keys give different commands by focus: on the graph they open graph properties and
// number legends, on the list they open curve properties and curve legends of the list's graph.
TEST_F(GraphActionsTest, PropertiesAndLegendsByKey) {
  auto& graph = static_cast<RecordingGraph&>(AddGraph(std::make_unique<RecordingGraph>()));
  auto& curves = static_cast<CurvesGraphDouble&>(AddGraph(std::make_unique<CurvesGraphDouble>()));
  auto& list = Add(std::make_unique<ListDouble>(&curves));
  // The properties action of the list needs exactly one selected curve; with the initial 0 the F3
  // key would find it disabled.
  curves.selected = 1;
  Show();
  Focus(graph);
  QTest::keyClick(&graph, Qt::Key_F3);
  QTest::keyClick(&graph, Qt::Key_F2, Qt::ControlModifier);
  EXPECT_EQ(graph.log, (std::vector<std::string>{"GraphProperty -1 -1", "EditLegends glt_Number"}));
  Focus(list);
  QTest::keyClick(&list, Qt::Key_F3);
  QTest::keyClick(&list, Qt::Key_F2, Qt::ControlModifier);
  QTest::keyClick(&list, Qt::Key_F5, Qt::ControlModifier);
  EXPECT_EQ(curves.log, (std::vector<std::string>{"CurveProperty", "EditLegends glt_Curve", "CurvesUnSelectAll"}));
  // Ctrl+F2 runs the legends, declared first; the layout is reached through its menu entry.
  QMenu menu;
  // The list still has the focus, so the entry acts on its graph and the call lands in the log of
  // curves.
  dispatcher.addProxy(menu, A("Layout"))->trigger();
  EXPECT_EQ(curves.log.back(), "Layout");
}

TEST_F(GraphActionsTest, F3OpensOnePropertyDialogInEveryEdit) {
  auto& mtEdit = Add(std::make_unique<TMTEdit>());
  auto& numEdit = Add(std::make_unique<TMTNEdit>());
  Show();
  std::vector<std::string> titles;
  // Created before the first key press, since each property dialog is modal and would block until
  // something closes it.
  uitest::ModalAnswerer answer([&titles](QDialog& d) {
    titles.push_back(d.windowTitle().toStdString());
    d.reject();
  });
  Focus(numEdit);
  QTest::keyClick(&numEdit, Qt::Key_F3);
  // Leaves time for a second dialog to appear. If one key press opened two, the titles would hold
  // more than one entry per edit.
  QTest::qWait(50);
  Focus(mtEdit);
  QTest::keyClick(&mtEdit, Qt::Key_F3);
  QTest::qWait(50);
  EXPECT_EQ(titles, (std::vector<std::string>{"Properties of input field", "Properties of input field"}));
  EXPECT_EQ(answer.Seen().size(), 2u);
}

// Errors thrown by a command are turned into a message box and a false result, so the dispatcher
// stays usable and the next command on a proper graph succeeds.
TEST_F(GraphActionsTest, ErrorsOfCommandsAreShownAndTheRunGoesOn) {
  auto& edit = Add(std::make_unique<QLineEdit>());
  // A base graph without marker support: it is accepted as a graph, but the marker and copy
  // commands need the derived type and fail with the typecast message.
  auto& plain = Add(std::make_unique<TWGraph_Base>());
  auto& graph = static_cast<RecordingGraph&>(AddGraph(std::make_unique<RecordingGraph>()));
  Show();
  EXPECT_FALSE(dispatcher.execute(A("Range"), &edit, {}));
  EXPECT_FALSE(dispatcher.execute(A("Marker"), &plain, {}));
  EXPECT_FALSE(dispatcher.execute(A("Copy"), &plain, {}));
  EXPECT_EQ(BoxTexts(),
            (std::vector<std::string>{"System error at \"272\"", "Invalid class typecast", "Invalid class typecast"}));
  EXPECT_TRUE(dispatcher.execute(A("Range"), &graph, {}));
  EXPECT_EQ(graph.log, std::vector<std::string>{"Range"});
  // Called directly, without the dispatcher around it, the same missing graph arrives as an
  // exception.
  EXPECT_THROW(TWAction::Get_TargetGraph(&edit), EMTSystem);
  EXPECT_EQ(TWAction::Get_TargetGraph(&graph), &graph);
}

TEST_F(GraphActionsTest, ScalingGoesToTheGraphKind) {
  auto& contour = static_cast<RecordingGraph&>(AddGraph(std::make_unique<ContourDouble>()));
  auto& balloon = static_cast<RecordingGraph&>(AddGraph(std::make_unique<BalloonDouble>()));
  Show();
  // Both calls use the same action. The contour graph receives Execute_CurvesScaling and the
  // balloon graph Execute_BallonScaling, each logged under its own name.
  dispatcher.execute(A("Scale"), &contour, {});
  dispatcher.execute(A("Scale"), &balloon, {});
  EXPECT_EQ(contour.log, std::vector<std::string>{"ContourScaling"});
  EXPECT_EQ(balloon.log, std::vector<std::string>{"BallonScaling"});
}

// Checks the tags in the two submenus and saves a picture of the popup with both of them opened
// side by side.
TEST_F(GraphActionsTest, PictureOfTheGraphPopupWithItsSubmenus) {
  auto& graph = AddGraph(std::make_unique<TestMarkerGraph>());
  graph.SetProcWinEnabled(true);
  AddMarker(graph, TMarkerTypes::mt_Line, 400, true);
  Show();
  Focus(graph);
  QMenu menu;
  Fill_GraphPopupMenu(dispatcher, menu);
  QMenu* markers = nullptr;
  QMenu* annots = nullptr;
  for (QAction* a : menu.actions()) {
    if (a->menu() != nullptr && a->text() == "Marker") markers = a->menu();
    if (a->menu() != nullptr && a->text() == "Annotations") annots = a->menu();
  }
  // Both pointers are still null if the submenu titles don't match, and the loops below
  // dereference them.
  ASSERT_NE(markers, nullptr);
  ASSERT_NE(annots, nullptr);
  for (QAction* a : markers->actions()) {
    // Entries that aren't action proxies, such as separators, have no tag and are passed over by
    // the cast. The tag is what limits an entry of this submenu to markers.
    if (auto* p = qobject_cast<platform::ActionProxy*>(a)) EXPECT_EQ(p->Tag(), kTagMarkers) << a->text().toStdString();
  }
  for (QAction* a : annots->actions()) {
    if (auto* p = qobject_cast<platform::ActionProxy*>(a)) EXPECT_EQ(p->Tag(), kTagAnnots) << a->text().toStdString();
  }
  // Opening through the dispatcher refreshes the entries for the focused graph, which the check on
  // the first entry relies on.
  dispatcher.popup(menu, graph.mapToGlobal(QPoint(20, 20)));
  markers->popup(QPoint(0, 0));
  annots->popup(QPoint(0, 0));
  QApplication::processEvents();
  const QPixmap main = menu.grab();
  const QPixmap m = markers->grab();
  const QPixmap a = annots->grab();
  // The extra 20 pixels are two gaps of 10, so the second menu starts at main width + 10 and the
  // third at main width + second width + 20. The height is that of the tallest menu.
  QImage sheet(main.width() + m.width() + a.width() + 20, std::max({main.height(), m.height(), a.height()}),
               QImage::Format_RGB32);
  sheet.fill(Qt::white);
  QPainter p(&sheet);
  p.drawPixmap(0, 0, main);
  p.drawPixmap(main.width() + 10, 0, m);
  p.drawPixmap(main.width() + m.width() + 20, 0, a);
  // Finishes painting on the image before it is written to disk.
  p.end();
  EXPECT_TRUE(sheet.save(ScreenshotFolder() + "/graph_popup_menu.png"));
  EXPECT_TRUE(menu.actions().front()->isEnabled());  // "&Range..." on a shown graph
  markers->close();
  annots->close();
  menu.close();
}

}  // namespace
