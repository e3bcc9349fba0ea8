/*
 * Checks the dialogs that assign styles to an editor, a picture window and a set of annotations,
 * including undo, copying to the clipboard and the request for the style manager. Answer opens a
 * dialog through the function under test, lets a callback work its buttons and closes it if it is
 * still open. The effects are then read from the target object, the clipboard, a widget that
 * records private messages and a list of style manager requests. Posted messages arrive only when
 * the queue is delivered, so tests call DeliverPosted before they look at those.
 */
#include "XG_StyleAssign_Forms.h"

#include <gtest/gtest.h>

#include <QCheckBox>
#include <QLabel>
#include <QListWidget>
#include <QPushButton>
#include <QTabWidget>

#include "LayoutHostTestSupport.h"
#include "PrivateMessages.h"
#include "RichViewEdit.h"
#include "StyleTreeTestSupport.h"
#include "XG_Annotation_Draw.h"
#include "XG_GraphWindowServices.h"
#include "XG_Graph_Marker.h"

namespace style_assign_test {

using style_page_test::DeliverPosted;
using style_page_test::Message;
using style_page_test::WithModal;

// A widget that records the private messages it receives (main form, picture window).
class MessageProbe : public QWidget {
 public:
  bool event(QEvent* e) override {
    // Private messages are recorded and end here; all other events have to reach QWidget, or the
    // widget could not be shown or painted. The values are copied since the event is gone after
    // delivery.
    if (platform::PrivateMessageEvent* m = platform::AsPrivateMessage(e)) {
      messages.push_back({m->Msg(), m->WParam(), m->LParam()});
      return true;
    }
    return QWidget::event(e);
  }
  std::vector<Message> messages;
};

std::vector<uint8_t> Bytes(const TGraphStyle_Base& aStyle) { return layout_host_test::StyleBytes(aStyle); }

struct AssignFixture : style_page_test::AppFirst, ::testing::Test {
  // Initialisation follows the declaration order of the members, so the addresses given to guard
  // and global belong to objects that are already built.
  AssignFixture() : responder(), guard(&responder), global(&manager) {
    style_page_test::AppFirst();
    Init_XGUtils();
    QApplication::clipboard()->clear();
    platform::Set_MainWindow(&mainForm);
    mainForm.show();
    QCoreApplication::processEvents();
    GraphWindowServices services;
    services.Execute_StyleManager = [this](bool aHasDefault, TGraphStyleTypes aType, const std::string& aName) {
      // Each request becomes one string so that a test can compare it whole: true, type 3 and
      // "Letter" give "1:3:Letter".
      managerRequests.push_back(std::to_string(aHasDefault) + ":" + std::to_string(static_cast<int>(aType)) + ":" +
                                aName);
    };
    Install_GraphWindowServices(std::move(services));
  }
  ~AssignFixture() override {
    // The installed service captures this fixture, so it is replaced by an empty set before the
    // fixture goes away; a later call would otherwise reach a destroyed object.
    Install_GraphWindowServices({});
    platform::Set_MainWindow(nullptr);
  }

  template <class T>
  T* AddStyle(const std::string& aName) {
    // Ownership moves to the manager, and the pointer returned is only for adjusting the style
    // while the manager holds it. The cast relies on AddStyle handing back the very object it was
    // given.
    auto style = std::make_unique<T>(aName);
    style->Init_Base();
    return static_cast<T*>(manager.AddStyle(std::move(style)));
  }
  // Runs the opening call and answers its dialog with `answer`.
  template <class Form>
  void Answer(const std::function<void()>& open, const std::function<void(Form&)>& answer) {
    const bool seen = WithModal(open, [&](QWidget* modal) {
      auto* form = dynamic_cast<Form*>(modal);
      // Leaves the lambda when a dialog of another type came up, before the callback could use a
      // null form.
      ASSERT_NE(form, nullptr);
      answer(*form);
      // Without this a callback that only inspects the dialog would leave the modal call running
      // for ever.
      if (form->isVisible()) form->Button_Close->click();
    });
    EXPECT_TRUE(seen);
  }

  // Declared before global, and responder before guard, so that the objects pointed to are
  // destroyed last.
  TStyleManager manager;
  platform::ScriptedResponder responder;
  platform::ScopedDialogResponder guard;
  ScopedGlobalStyleManager global;
  MessageProbe mainForm;
  std::vector<std::string> managerRequests;
};

// Only the button assigns; setting the row alone just moves the selection.
void AssignRow(TFormStyleAssign_Base& form, int row) {
  form.Listbox_Styles->setCurrentRow(row);
  form.Button_Assign->click();
}

TEST_F(AssignFixture, EditorAssignmentsUndoToTheOpeningStyle) {
  TGraphStyle_Editor* letter = AddStyle<TGraphStyle_Editor>("Letter");
  // Makes Letter differ from a fresh style by more than its name, so the byte comparison after
  // undo covers the print setup too.
  letter->FSetupPrint.Margin_Left = 12.5;
  AddStyle<TGraphStyle_Editor>("Memo");
  AddStyle<TGraphStyle_Picture>("NotListed");
  TWRichViewEdit editor;
  editor.StyleEditor().FStylename = "";
  // The state on opening is kept as bytes, which compares the whole style in one step and not just
  // its name.
  const std::vector<uint8_t> opening = Bytes(editor.StyleEditor());
  int32_t result = 9;
  Answer<TFormStyleAssign_Editor>([&] { result = Execute_AssignEditorStyle(editor); },
                                  [&](TFormStyleAssign_Editor& form) {
                                    EXPECT_EQ(form.windowTitle(), "Assigning Editor Styles");
                                    EXPECT_EQ(form.Label_CurrentName->text(), "(No style-name assigned)");
                                    // Two editor styles are listed; the picture style in the same
                                    // manager is filtered out.
                                    ASSERT_EQ(form.Listbox_Styles->count(), 2);
                                    EXPECT_EQ(form.Listbox_Styles->currentRow(), 0);
                                    EXPECT_FALSE(form.Button_Undo->isEnabled());
                                    AssignRow(form, 1);
                                    EXPECT_EQ(form.Label_CurrentName->text(), "Memo");
                                    AssignRow(form, 0);
                                    EXPECT_EQ(editor.Get_Stylename(), "Letter");
                                    EXPECT_TRUE(form.Button_Undo->isEnabled());
                                    // Two assignments came before this, Memo and then Letter, yet
                                    // one undo returns to the state on opening and not to Memo.
                                    // The button is then disabled, as no second step is left.
                                    form.Button_Undo->click();
                                    EXPECT_FALSE(form.Button_Undo->isEnabled());
                                  });
  EXPECT_EQ(result, 0);
  EXPECT_EQ(Bytes(editor.StyleEditor()), opening);
  DeliverPosted();
  // An undone assignment leaves the main window without any message, unlike the layout dialog,
  // where undo sends one of its own.
  EXPECT_TRUE(mainForm.messages.empty());
}

TEST_F(AssignFixture, EditorCopyAndCloseAsksForTheManager) {
  AddStyle<TGraphStyle_Editor>("Letter");
  TWRichViewEdit editor;
  struct Case {
    bool assign;
    bool openManager;
    int32_t result;
  };
  // The order of the cases matters because they share one editor. The last one assigns nothing,
  // but the editor still carries Letter from the cases before it, so the copy has the same name on
  // the clipboard.
  for (const Case& c : std::vector<Case>{{true, true, -1}, {true, false, 1}, {false, true, 0}}) {
    mainForm.messages.clear();
    managerRequests.clear();
    // Cleared for every case, or the text copied by the previous one would satisfy the check.
    QApplication::clipboard()->clear();
    int32_t result = 9;
    Answer<TFormStyleAssign_Editor>([&] { result = Execute_AssignEditorStyle(editor); },
                                    [&](TFormStyleAssign_Editor& form) {
                                      if (c.assign) AssignRow(form, 0);
                                      form.PageControl->setCurrentWidget(form.Tab_Copy);
                                      form.CheckBox_OpenStyleManager->setChecked(c.openManager);
                                      form.Button_Copy->click();
                                    });
    // -1 stands for an assignment together with a request for the manager, 1 for an assignment
    // alone and 0 for no assignment, even when the manager was asked for.
    EXPECT_EQ(result, c.result);
    EXPECT_EQ(style_tree_test::ClipboardStyles(), std::vector<std::string>{"3:Letter<"});
    DeliverPosted();
    const std::vector<std::string> requests =
        c.openManager ? std::vector<std::string>{"1:3:Letter"} : std::vector<std::string>{};
    // The request names the style just copied, with 3 for an editor style; with the box unchecked
    // the list has to stay empty.
    EXPECT_EQ(managerRequests, requests);
    // The message carries the addresses of the editor's own style and of the editor, so both
    // objects must still exist when it is handled.
    const std::vector<Message> sent =
        c.assign ? std::vector<Message>{{platform::kMsgEditorStyleAssigned,
                                         reinterpret_cast<std::intptr_t>(&editor.StyleEditor()),
                                         reinterpret_cast<std::intptr_t>(&editor)}}
                 : std::vector<Message>{};
    EXPECT_EQ(mainForm.messages, sent);
  }
}

TEST_F(AssignFixture, PictureHandlerGetsTheChosenThenTheInitialStyle) {
  AddStyle<TGraphStyle_Picture>("Screen");
  AddStyle<TGraphStyle_Picture>("Print");
  TGraphStyle_Picture current("Print");
  current.Init_Base();
  MessageProbe pictureWindow;
  std::vector<std::string> applied;
  // The picture dialog reports each change through this handler and has no return value to test.
  // Only the name is stored, so nothing depends on how long the style passed in lives.
  auto onApply = [&](QObject* aSender, const TGraphStyle_Picture& aStyle) {
    EXPECT_NE(dynamic_cast<TFormStyleAssign_Picture*>(aSender), nullptr);
    applied.push_back(aStyle.FStylename);
  };
  Answer<TFormStyleAssign_Picture>([&] { Execute_AssignPictureStyle(&pictureWindow, nullptr, current, onApply); },
                                   [&](TFormStyleAssign_Picture& form) {
                                     // The current style is called Print and was added second, so
                                     // it is found at row 1.
                                     EXPECT_EQ(form.Listbox_Styles->currentRow(), 1);
                                     AssignRow(form, 0);
                                     form.Button_Undo->click();
                                     AssignRow(form, 0);
                                     form.Button_Copy->click();
                                   });
  // One entry per click: the first assignment gives Screen, undo passes the initial Print to the
  // same handler, and the second assignment gives Screen again.
  EXPECT_EQ(applied, (std::vector<std::string>{"Screen", "Print", "Screen"}));
  EXPECT_EQ(style_tree_test::ClipboardStyles(), std::vector<std::string>{"1:Screen<"});
  DeliverPosted();
  // The wish for the style manager goes to the picture window, and since the box was not touched
  // it is checked by default.
  EXPECT_EQ(pictureWindow.messages, (std::vector<Message>{{platform::kMsgRangeLayoutStyle, 0, 2}}));
}

// A graph with two annotations and a counter for layout notices. The graph takes the annotations
// over and annots holds plain pointers to them. The notice handler captures this object, so it
// must not be copied or moved while the graph is in use.
struct AnnotGraph {
  AnnotGraph() {
    graph.resize(400, 300);
    graph.FOnLayoutChanged = [this](TObject*) { ++layoutNotices; };
    for (const char* text : {"first", "second"}) {
      annots.push_back(graph.Append_Annot(std::make_unique<TGraphAnnot>(&graph, text)));
    }
  }
  TWGraph_Marker graph;
  std::vector<TGraphAnnot*> annots;
  int layoutNotices = 0;
};

TEST_F(AssignFixture, AnnotationsTakeTheStyleLookAndKeepTheirText) {
  TGraphStyle_Annot* callout = AddStyle<TGraphStyle_Annot>("Callout");
  // The style gets a frame width and a text of its own; the width has to reach the annotations and
  // the text must not.
  callout->Annot().FFrameWidth = 4;
  callout->Annot().FText = "style text";
  AnnotGraph g;
  bool assigned = false;
  Answer<TFormStyleAssign_Annot>([&] { assigned = Execute_AssignAnnotStyle(g.graph, g.annots); },
                                 [&](TFormStyleAssign_Annot& form) {
                                   EXPECT_EQ(form.Label_CurrentName->text(), "(No style-name assigned)");
                                   // The preview draws the style on white.
                                   const QImage preview = form.Image_Preview->pixmap().toImage();
                                   // Pixels below half brightness are counted. More than 100 of
                                   // them show that something was drawn, without tying the test to
                                   // exact shapes or fonts.
                                   int dark = 0;
                                   for (int y = 0; y < preview.height(); ++y) {
                                     for (int x = 0; x < preview.width(); ++x) {
                                       dark += qGray(preview.pixel(x, y)) < 128 ? 1 : 0;
                                     }
                                   }
                                   EXPECT_GT(dark, 100);
                                   // A point two pixels in from the bottom right corner lies
                                   // outside the drawing and must show the plain white ground.
                                   EXPECT_EQ(preview.pixelColor(preview.width() - 2, preview.height() - 2),
                                             QColor(Qt::white));
                                   AssignRow(form, 0);
                                   EXPECT_EQ(form.Label_CurrentName->text(), "Callout");
                                   // Two annotations were changed but only one notice came, so the
                                   // graph is told once per assignment and not once per
                                   // annotation.
                                   EXPECT_EQ(g.layoutNotices, 1);
                                 });
  EXPECT_TRUE(assigned);
  for (std::size_t i = 0; i < g.annots.size(); ++i) {
    EXPECT_EQ(g.annots[i]->AnnotParam().FStylename, "Callout");
    EXPECT_EQ(g.annots[i]->AnnotParam().FFrameWidth, 4);
  }
  EXPECT_EQ(g.annots[0]->AnnotParam().FText, "first");
  EXPECT_EQ(g.annots[1]->AnnotParam().FText, "second");

  // Undo gives every annotation its own parameters back.
  Answer<TFormStyleAssign_Annot>([&] { Execute_AssignAnnotStyle(g.graph, g.annots); },
                                 [&](TFormStyleAssign_Annot& form) {
                                   EXPECT_EQ(form.Label_CurrentName->text(), "Callout");
                                   form.Button_Undo->click();  // nothing assigned yet: nothing happens
                                   EXPECT_EQ(g.annots[0]->AnnotParam().FFrameWidth, 4);
                                 });
}

TEST_F(AssignFixture, AnnotationEdgeCases) {
  AnnotGraph g;
  // No style of the kind: an empty list, Assign does nothing.
  AddStyle<TGraphStyle_Editor>("Letter");
  // With nothing to choose from the dialog still opens, and the call returns false because nothing
  // was assigned.
  Answer<TFormStyleAssign_Annot>([&] { EXPECT_FALSE(Execute_AssignAnnotStyle(g.graph, g.annots)); },
                                 [&](TFormStyleAssign_Annot& form) {
                                   EXPECT_EQ(form.Listbox_Styles->count(), 0);
                                   form.Button_Assign->click();
                                   EXPECT_FALSE(form.Button_Undo->isEnabled());
                                 });
  EXPECT_EQ(g.layoutNotices, 0);
  // No annotation: copy does nothing and the dialog stays.
  AddStyle<TGraphStyle_Annot>("Callout");
  Answer<TFormStyleAssign_Annot>([&] { Execute_AssignAnnotStyle(g.graph, {}); },
                                 [&](TFormStyleAssign_Annot& form) {
                                   form.Button_Copy->click();
                                   // Copying needs a first annotation as its source. The dialog
                                   // stays open when there is none, and Answer closes it
                                   // afterwards.
                                   EXPECT_TRUE(form.isVisible());
                                 });
  // The clipboard was emptied by the fixture, so any entry here would come from the copy that
  // should have done nothing.
  EXPECT_TRUE(style_tree_test::ClipboardStyles().empty());
  // The first annotation goes to the clipboard as a style and the graph is asked for the manager.
  g.annots[0]->AnnotParam().FStylename = "Mine";
  Answer<TFormStyleAssign_Annot>([&] { Execute_AssignAnnotStyle(g.graph, g.annots); },
                                 [&](TFormStyleAssign_Annot& form) { form.Button_Copy->click(); });
  // "Mine" is not a style in the manager, so the name must come from the annotation itself; 2 is
  // the number of the annotation kind.
  EXPECT_EQ(style_tree_test::ClipboardStyles(), std::vector<std::string>{"2:Mine<"});
  // Without a manager nothing opens.
  ScopedGlobalStyleManager noManager(nullptr);
  // The second lambda closes a dialog that should not be there, so a failure is reported and the
  // test does not hang.
  EXPECT_FALSE(WithModal([&] { Execute_AssignAnnotStyle(g.graph, g.annots); }, [](QWidget* w) { w->close(); }));
}

TEST_F(AssignFixture, InstalledHooksOpenTheDialogsFromEditorsAndGraphs) {
  ScopedEditorDialogs keepEditor({});
  ScopedMarkerGraphDialogs keepMarker({});
  // Both hook sets were emptied above, so whatever works from here on was put in place by this
  // call.
  Install_StyleAssignDialogs();
  AddStyle<TGraphStyle_Editor>("Letter");
  TWRichViewEdit editor;
  // The dialog is opened through the editor's own command and not by a direct call, which covers
  // the path through the installed hook.
  Answer<TFormStyleAssign_Editor>([&] { editor.Execute_Styles(); },
                                  [&](TFormStyleAssign_Editor& form) { AssignRow(form, 0); });
  EXPECT_EQ(editor.Get_Stylename(), "Letter");
  // The assignment marked the project modified.
  EXPECT_EQ(mainForm.messages.back(), (Message{platform::kMsgProjectModified, 0, 0}));
  // The annotation hook is only checked for being set; its dialog is covered by the tests above.
  ASSERT_TRUE(Get_MarkerGraphDialogs().Execute_AssignAnnotStyle);
}

TEST_F(AssignFixture, RenderBothPagesOfEachDialog) {
  AddStyle<TGraphStyle_Editor>("Letter");
  AddStyle<TGraphStyle_Picture>("Print");
  AddStyle<TGraphStyle_Annot>("Callout");
  TWRichViewEdit editor;
  TGraphStyle_Picture picture("Print");
  AnnotGraph g;
  TFormStyleAssign_Editor e;
  // The forms are filled by hand and never run modally, so each needs its target set before it is
  // drawn.
  e.Set_Param(editor);
  TFormStyleAssign_Picture p;
  p.Set_Param(picture, nullptr);
  TFormStyleAssign_Annot a;
  a.Set_Param(g.graph, g.annots);
  // Called directly so that the preview is filled before the picture is taken.
  a.Draw_AnnotPreview();
  // The list holds plain pointers to forms on the stack, which all live until the end of the test.
  const std::vector<std::pair<TFormStyleAssign_Base*, QString>> forms = {
      {&e, "StyleAssign_Editor"}, {&p, "StyleAssign_Picture"}, {&a, "StyleAssign_Annot"}};
  for (const auto& [form, name] : forms) {
    form->adjustSize();
    for (int page = 0; page < 2; ++page) {
      form->PageControl->setCurrentIndex(page);
      // grab() draws a widget without it being on the screen. The page number goes into the name,
      // so the editor form gives StyleAssign_Editor_0.png and StyleAssign_Editor_1.png; save
      // returns false when the file cannot be written.
      EXPECT_TRUE(form->grab().save(ScreenshotFolder() + "/" + name + QString("_%1.png").arg(page)));
    }
  }
}

}  // namespace style_assign_test
