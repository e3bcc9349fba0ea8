/*
 * Runs the dialog that assigns a layout style to a graph and checks what it leaves behind: the
 * return code, the graph's style, the clipboard and the private messages. Run opens the modal
 * dialog, passes it to a callback that presses its buttons, and closes it if the callback did not.
 * Two event filters record the messages for the main window and for the graph separately, as an
 * assignment is reported to the first and a wish for the style manager to the second. The fixture
 * sets up process-wide state (style manager, main window, clipboard, test graph maker), which has
 * to be in place before a dialog opens.
 */
#include "XG_StyleAssignLayout_Form.h"

#include <gtest/gtest.h>

#include <QApplication>
#include <QCheckBox>
#include <QClipboard>
#include <QLabel>
#include <QListWidget>
#include <QPointer>
#include <QPushButton>
#include <QTabWidget>

#include "../../platform/gui/GuiTestApp.h"
#include "LayoutHostTestSupport.h"
#include "PrivateMessages.h"
#include "StyleTreeTestSupport.h"
#include "W_Physics.h"
#include "XG_Graph_Curves.h"
#include "XG_Graph_Marker.h"
#include "XG_StyleManager.h"
#include "XG_TestGraph_Form.h"

namespace style_assign_layout_test {

using style_page_test::DeliverPosted;
using style_page_test::Message;
using style_page_test::WithModal;

// Records the private messages of one number that reach a widget (and keeps them from it).
class MessageRecorder : public QObject {
 public:
  explicit MessageRecorder(int aMsg) : msg(aMsg) {}
  bool eventFilter(QObject*, QEvent* e) override {
    platform::PrivateMessageEvent* m = platform::AsPrivateMessage(e);
    // Other events, and private messages with another number, pass through untouched.
    if (m != nullptr && m->Msg() == msg) {
      // The three values are copied because the event object does not outlive its delivery.
      messages.push_back({m->Msg(), m->WParam(), m->LParam()});
      return true;
    }
    return false;
  }
  const int msg;
  std::vector<Message> messages;
};

struct LayoutAssignFixture : style_page_test::AppFirst, ::testing::Test {
  // Members are initialised in the order of their declaration, so manager and responder exist
  // before global and guard take their addresses. The maker in force is swapped for an empty one
  // and kept before Install_TestGraphForm runs, so the destructor can put it back.
  LayoutAssignFixture() : guard(&responder), global(&manager), previousMaker(Set_TestGraphWindowMaker({})) {
    Init_AirProps();
    Install_TestGraphForm();
    // The clipboard is shared by the whole process; what an earlier test copied must not satisfy a
    // check here.
    QApplication::clipboard()->clear();
    platform::Set_MainWindow(&mainForm);
    // Recorder and window are both members. Qt drops an event filter when either object is
    // destroyed, so the order of their destruction does no harm.
    mainForm.installEventFilter(&mainMessages);
    mainForm.show();
    QCoreApplication::processEvents();
    graph.resize(500, 360);
    graph.installEventFilter(&graphMessages);
    // Starts the graph without a style name, which the dialog shows as "(No style-name assigned)".
    graph.StyleLayout().FStylename = "";
    for (const char* name : {"Alpha", "Beta", "Gamma"}) {
      auto style = style_page_test::MakeLayoutStyle(name);
      // Gives each style a font size of its own, so that their bytes differ: Alpha 6, Beta 7 and
      // Gamma 12.
      style->FFont.Size = 6 + (name[0] - 'A');
      manager.AddStyle(std::move(style));
    }
    // A style of another kind in the same manager shows that the dialog filters its list.
    auto picture = std::make_unique<TGraphStyle_Picture>("NotListed");
    picture->Init_Base();
    manager.AddStyle(std::move(picture));
  }
  // The body runs before the members are destroyed, so the global window pointers are cleared
  // while mainForm still exists.
  ~LayoutAssignFixture() override {
    platform::Set_MainWindow(nullptr);
    Set_CurrentTestGraphWindow(nullptr);
    Set_TestGraphWindowMaker(previousMaker);
  }

  // Runs the dialog for the graph, answered by `answer`, which need not close it.
  int32_t Run(const std::function<void(TFormStyleAssign_Layout&)>& answer) {
    // 9 is none of the dialog's results (-1, 0, 1), so a call that never came back with a value is
    // noticed.
    int32_t result = 9;
    const bool seen = WithModal([&] { result = Execute_StyleAssignLayout(graph); },
                                [&](QWidget* modal) {
                                  auto* form = dynamic_cast<TFormStyleAssign_Layout*>(modal);
                                  ASSERT_NE(form, nullptr);
                                  answer(*form);
                                  // A callback that ends without closing the dialog would
                                  // otherwise leave the modal call waiting for ever. The copy
                                  // button closes the dialog itself, hence the test for
                                  // visibility.
                                  if (form->isVisible()) form->Button_Close->click();
                                });
    EXPECT_TRUE(seen);
    return result;
  }
  // Styles are told apart by address, not content, so the tests can see whether a message carried
  // the dialog's saved original or the graph's own style.
  Message Assigned(const TGraphStyle_Base* aStyle) const {
    return {platform::kMsgLayoutStyleAssigned, reinterpret_cast<std::intptr_t>(aStyle),
            reinterpret_cast<std::intptr_t>(&graph)};
  }

  // The declaration order matters: global and guard hold pointers to manager and responder, so
  // they come later and are destroyed first.
  TStyleManager manager;
  platform::ScriptedResponder responder;
  platform::ScopedDialogResponder guard;
  ScopedGlobalStyleManager global;
  TestGraphWindowMaker previousMaker;
  QWidget mainForm;
  MessageRecorder mainMessages{platform::kMsgLayoutStyleAssigned};
  MessageRecorder graphMessages{platform::kMsgRangeLayoutStyle};
  TWGraph_Curves graph;
};

void AssignRow(TFormStyleAssign_Layout& form, int row) {
  form.Listbox_Styles->setCurrentRow(row);
  form.Button_Assign->click();
}

void CopyAndClose(TFormStyleAssign_Layout& form, bool openManager) {
  form.PageControl->setCurrentWidget(form.Tab_Copy);
  form.CheckBox_OpenStyleManager->setChecked(openManager);
  // The check box has to be set before this click, because the click ends the dialog.
  form.Button_Copy->click();
}

// Each case is a list of button presses with its outcome. The result is 1 for an assignment that
// stands and 0 for none or an undone one; it turns to -1 when an assignment stands and the style
// manager was asked for as well.
TEST_F(LayoutAssignFixture, ResultsAndMessagesOfEveryWayToClose) {
  enum Step { Assign, Undo, CopyOpen, CopyOnly };
  struct Case {
    const char* name;
    std::vector<Step> steps;
    int32_t result;
    bool assignedAtClose;
    bool undoMessage;
    bool managerPosted;
  };
  const Case cases[] = {
      {"close", {}, 0, false, false, false},
      {"assign", {Assign}, 1, true, false, false},
      {"assign undo", {Assign, Undo}, 0, false, true, false},
      {"copy", {CopyOpen}, 0, false, false, true},
      {"assign copy", {Assign, CopyOpen}, -1, true, false, true},
      {"assign copy, no manager", {Assign, CopyOnly}, 1, true, false, false},
  };
  for (const Case& c : cases) {
    // Every case starts from Gamma's look without a name. Row 1 assigns Beta, so an assignment
    // changes the bytes and an undo has something to bring back.
    graph.StyleLayout().Assign(*manager.Get_Style(TGraphStyleTypes::gst_Layout, "Gamma"), false);
    graph.StyleLayout().FStylename = "";
    const std::vector<uint8_t> before = layout_host_test::StyleBytes(graph.StyleLayout());
    mainMessages.messages.clear();
    graphMessages.messages.clear();
    std::vector<Message> atUndo;
    const TGraphStyle_Base* org = nullptr;
    const int32_t result = Run([&](TFormStyleAssign_Layout& form) {
      // Only the address is kept for the comparison after the dialog has closed; it must not be
      // dereferenced then.
      org = &form.OrgStyle();
      for (Step s : c.steps) {
        if (s == Assign) AssignRow(form, 1);
        if (s == Undo) {
          form.Button_Undo->click();
          // A snapshot taken right after the click shows that undo reports at once and not when
          // the dialog closes.
          atUndo = mainMessages.messages;
          EXPECT_EQ(layout_host_test::StyleBytes(graph.StyleLayout()), before) << c.name;
        }
        if (s == CopyOpen || s == CopyOnly) CopyAndClose(form, s == CopyOpen);
      }
    });
    EXPECT_EQ(result, c.result) << c.name;
    const std::vector<Message> undoSent = c.undoMessage ? std::vector<Message>{Assigned(org)} : std::vector<Message>{};
    EXPECT_EQ(atUndo, undoSent) << c.name;
    std::vector<Message> sent = undoSent;
    // Closing reports the graph's own style, whereas undo reports the saved original, so the two
    // messages differ in their first parameter.
    if (c.assignedAtClose) sent.push_back(Assigned(&graph.StyleLayout()));
    EXPECT_EQ(mainMessages.messages, sent) << c.name;
    // The wish for the style manager is posted to the graph, so it is looked at only after the
    // queue has been delivered. For "assign copy" the main window has one message by now and the
    // graph gets one here.
    DeliverPosted();
    const std::vector<Message> posted =
        c.managerPosted ? std::vector<Message>{{platform::kMsgRangeLayoutStyle, 0, 2}} : std::vector<Message>{};
    EXPECT_EQ(graphMessages.messages, posted) << c.name;
    EXPECT_EQ(graph.Get_Stylename(), c.assignedAtClose ? "Beta" : "") << c.name;
  }
}

TEST_F(LayoutAssignFixture, WithoutAStyleManagerNothingIsShown) {
  ScopedGlobalStyleManager none(nullptr);
  bool shown = false;
  QTimer probe;
  // A timer fires only while an event loop runs. A modal dialog would run one and the probe would
  // then see it; a call that returns at once leaves it silent.
  QObject::connect(&probe, &QTimer::timeout, [&] { shown = shown || QApplication::activeModalWidget() != nullptr; });
  probe.start(1);
  EXPECT_EQ(Execute_StyleAssignLayout(graph), 0);
  probe.stop();
  EXPECT_FALSE(shown);
  DeliverPosted();
  EXPECT_TRUE(mainMessages.messages.empty());
  EXPECT_TRUE(graphMessages.messages.empty());
}

TEST_F(LayoutAssignFixture, DialogListsTheLayoutStylesAndPreviewsTheClickedOne) {
  // A QPointer turns null when its widget is destroyed, which proves after the run that the test
  // graph went away with the dialog.
  QPointer<QWidget> testGraph;
  Run([&](TFormStyleAssign_Layout& form) {
    EXPECT_EQ(form.windowTitle(), "Assigning Styles");
    EXPECT_EQ(form.HelpContext(), 2220);
    EXPECT_EQ(form.PageControl->tabText(0), "Assign Style to Graph");
    EXPECT_EQ(form.PageControl->tabPosition(), QTabWidget::South);
    EXPECT_EQ(form.Label_CurrentName->text(), "(No style-name assigned)");
    // No "no style" entry and no style of another kind; the first is selected for an unnamed graph style.
    ASSERT_EQ(form.Listbox_Styles->count(), 3);
    EXPECT_EQ(form.Listbox_Styles->item(0)->text(), "Alpha");
    EXPECT_EQ(form.Listbox_Styles->currentRow(), 0);
    EXPECT_FALSE(form.Button_Undo->isEnabled());
    EXPECT_TRUE(form.CheckBox_OpenStyleManager->isChecked());
    ASSERT_EQ(form.Check_Items->count(), 2);
    EXPECT_EQ(form.Check_Items->item(1)->text(), "Ranges, Bode- and Axis-Types");
    EXPECT_EQ(form.Check_Items->item(0)->checkState(), Qt::Unchecked);
    // The dialog's own test graph shows the selected, then the clicked style.
    auto* own = dynamic_cast<TForm_TestGraph*>(form.TestGraph());
    ASSERT_NE(own, nullptr);
    testGraph = own;
    EXPECT_EQ(Current_TestGraphWindow(), own);
    EXPECT_EQ(own->Graph_Cartesian().StyleLayout().FStylename, "Alpha");
    // Row 2 is checked on the polar graph and the initial row on the Cartesian one, so both graphs
    // of the test window are seen to follow the selection.
    style_page_test::ClickRow(form.Listbox_Styles, 2);
    EXPECT_EQ(own->Graph_Polar().StyleLayout().FStylename, "Gamma");
    form.Button_TestGraph->click();
    EXPECT_TRUE(own->isVisible());
    EXPECT_EQ(own->windowTitle(), "Style: Gamma");
    // Assigning with both default-parameter items checked; the label names the style.
    form.Check_Items->item(0)->setCheckState(Qt::Checked);
    form.Check_Items->item(1)->setCheckState(Qt::Checked);
    AssignRow(form, 0);
    EXPECT_EQ(form.Label_CurrentName->text(), "Alpha");
    EXPECT_TRUE(form.Button_Undo->isEnabled());
    form.PageControl->setCurrentIndex(0);
    form.adjustSize();
    EXPECT_TRUE(form.grab().save(ScreenshotFolder() + "/StyleAssignLayout_0.png"));
    form.PageControl->setCurrentWidget(form.Tab_Copy);
    EXPECT_TRUE(form.grab().save(ScreenshotFolder() + "/StyleAssignLayout_1.png"));
    // Copy puts the graph's style on the clipboard as a graph item.
    CopyAndClose(form, false);
  });
  EXPECT_TRUE(testGraph.isNull());
  EXPECT_EQ(Current_TestGraphWindow(), nullptr);
  // The number before the colon is the kind of style, 0 for a layout style, followed by the
  // style's name.
  EXPECT_EQ(style_tree_test::ClipboardStyles(), std::vector<std::string>{"0:Alpha<"});

  // A graph with a listed style name finds it selected.
  Run([&](TFormStyleAssign_Layout& form) {
    EXPECT_EQ(form.Label_CurrentName->text(), "Alpha");
    EXPECT_EQ(form.Listbox_Styles->currentRow(), 0);
    // Selecting a row is not an assignment, so the graph must still be called Alpha afterwards.
    form.Listbox_Styles->setCurrentRow(1);
    form.Button_Undo->click();  // nothing to undo
    EXPECT_EQ(graph.Get_Stylename(), "Alpha");
  });
}

TEST_F(LayoutAssignFixture, MarkerGraphStylesCommandOpensTheDialog) {
  // Starts with no hooks set, so the assertion below passes only if the install call filled this
  // one in. It stops the test before an empty hook could be called.
  ScopedMarkerGraphDialogs keep({});
  Install_StyleAssignLayoutDialog();
  ASSERT_TRUE(Get_MarkerGraphDialogs().Execute_StyleAssignLayout);
  int32_t result = 9;
  EXPECT_TRUE(WithModal([&] { result = Get_MarkerGraphDialogs().Execute_StyleAssignLayout(graph); },
                        [](QWidget* modal) {
                          auto* form = dynamic_cast<TFormStyleAssign_Layout*>(modal);
                          ASSERT_NE(form, nullptr);
                          AssignRow(*form, 2);
                          form->Button_Close->click();
                        }));
  EXPECT_EQ(result, 1);
  EXPECT_EQ(graph.Get_Stylename(), "Gamma");
}

}  // namespace style_assign_layout_test
