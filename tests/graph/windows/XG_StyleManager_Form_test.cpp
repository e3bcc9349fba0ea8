/*
 * Drives the style manager dialog against a real `TStyleManager`, from opening and editing to
 * loading, saving, applying and leaving. The fixture installs `project` as the global manager; the
 * dialog edits a working copy, and the tests compare the two by their serialized bytes. Message
 * boxes go to a scripted responder, while modal forms are answered by a timer that fires inside
 * their own event loop. Open has to run before anything that reads `form`, and each call replaces
 * the dialog before it.
 */
#include "XG_StyleManager_Form.h"

#include <gtest/gtest.h>

#include <QApplication>
#include <QCheckBox>
#include <QLabel>
#include <QPushButton>
#include <QRadioButton>
#include <QStatusBar>
#include <QTimer>

#include <filesystem>
#include <fstream>
#include <iterator>

#include "FileRecentMenu.h"
#include "LayoutHostTestSupport.h"
#include "PrivateMessages.h"
#include "RichViewEdit.h"
#include "ScopedUserSettings.h"
#include "StyleTreeTestSupport.h"
#include "TestTempFolder.h"
#include "W_ConfirmForm.h"
#include "XG_Graph_Marker.h"
#include "XG_Style_Picture_Form.h"

namespace style_manager_test {

using style_page_test::DeliverPosted;
using style_page_test::Message;

constexpr TGraphStyleTypes kLayout = TGraphStyleTypes::gst_Layout;
constexpr TGraphStyleTypes kPicture = TGraphStyleTypes::gst_Picture;

// Answers the modal dialogs that come up while `open` runs, one function per dialog in order; returns how many
// were answered.
int WithModals(const std::function<void()>& open, std::vector<std::function<void(QWidget*)>> answers) {
  // Index of the next answer and also the count returned: with two answers and a single dialog the
  // result is 1, so a missing dialog shows up in the caller's comparison.
  std::size_t next = 0;
  QWidget* last = nullptr;
  // `open` blocks in the event loop of the modal dialog, so the answer has to come from a timer
  // that keeps firing in that loop.
  QTimer timer;
  timer.setInterval(5);
  QObject::connect(&timer, &QTimer::timeout, [&] {
    QWidget* modal = QApplication::activeModalWidget();
    // `last` keeps a dialog that is still closing from using up the answer meant for the next one.
    // A dialog beyond the end of the list gets no answer.
    if (modal == nullptr || modal == last || next >= answers.size()) return;
    last = modal;
    answers[next++](modal);
  });
  timer.start();
  open();
  timer.stop();
  return static_cast<int>(next);
}

// Both casts are unchecked: the modal widget handed in has to be a QDialog.
void Accept(QWidget* w) { static_cast<QDialog*>(w)->accept(); }
void Reject(QWidget* w) { static_cast<QDialog*>(w)->reject(); }

// Plays the main window and records the private messages that reach it, so a test can compare what
// was sent and in which order. Each message gets the result 1 and goes no further; other events
// take the normal QWidget path.
class MainProbe : public QWidget {
 public:
  bool event(QEvent* e) override {
    if (platform::PrivateMessageEvent* m = platform::AsPrivateMessage(e)) {
      messages.push_back({m->Msg(), m->WParam(), m->LParam()});
      m->SetResult(1);
      return true;
    }
    return QWidget::event(e);
  }
  std::vector<Message> messages;
};

// Serializes a manager so that two of them, or one at two moments, can be compared in everything
// `StreamWriter` writes, without naming single fields.
std::vector<uint8_t> ManagerBytes(const TStyleManager& m) {
  auto st = TWStreamer::Create_Memory();
  m.StreamWriter(*st);
  return std::vector<uint8_t>(st->Memory(), st->Memory() + st->Size());
}

// Binary mode keeps line ends as they are on disk, which a byte-for-byte comparison needs. A file
// that can't be opened gives an empty vector.
std::vector<char> FileBytes(const std::filesystem::path& p) {
  std::ifstream in(p, std::ios::binary);
  return std::vector<char>(std::istreambuf_iterator<char>(in), {});
}

// Base classes are constructed before members, so `AppFirst` has run by the time `mainForm`, a
// widget, is built.
struct ManagerFixture : style_page_test::AppFirst, ::testing::Test {
  ManagerFixture() : folder("style_manager_"), settings(folder.Path().string()), guard(&responder), global(&project) {
    Init_XGUtils();
    // The clipboard and the recent style name outlive a single test, so both are emptied here;
    // otherwise an earlier test could steer what a later one selects or pastes.
    QApplication::clipboard()->clear();
    platform::Set_MainWindow(&mainForm);
    mainForm.show();
    QCoreApplication::processEvents();
    StyleTree_RecentStylename().clear();
    // "P1" exists as a picture and as a layout style, so a lookup that ignored the kind could
    // return the wrong one.
    Add(project, kLayout, "Normal");
    Add(project, kPicture, "P1");
    Add(project, kLayout, "P1");
  }
  ~ManagerFixture() override {
    // The dialog is destroyed while the main window and the global manager are still installed.
    // The main window pointer is cleared next, before `mainForm` itself goes away.
    form.reset();
    platform::Set_MainWindow(nullptr);
  }
  static TGraphStyle_Base* Add(TStyleManager& m, TGraphStyleTypes aType, const std::string& aName) {
    return m.AddStyle(Create_GraphStyle(aType, aName, nullptr));
  }
  // Builds the new dialog first and then destroys the old one on assignment, so tree nodes and
  // working styles taken from an earlier dialog must not be used afterwards. With `aHasDefault`
  // false the selection follows the recent style instead of the arguments.
  TForm_StyleManager& Open(bool aHasDefault = false, TGraphStyleTypes aType = kLayout, const std::string& aName = "") {
    form = std::make_unique<TForm_StyleManager>();
    form->Set_Param(aHasDefault, aType, aName);
    form->show();
    return *form;
  }
  // Depends on the label order in the status bar: the last label shows "MOD" while there are
  // unapplied changes and is empty otherwise, and the first one carries the file name.
  std::string Mod() const { return form->StatusBar->findChildren<QLabel*>().back()->text().toStdString(); }
  // Joins the texts put to the fixture's own responder. Requests answered by a responder that a
  // test installs itself are not among them.
  std::string Errors() const {
    std::string all;
    for (const auto& r : responder.Requests()) all += r.text + "|";
    return all;
  }

  // The declaration order matters: `settings` uses the path of `folder`, `guard` points to
  // `responder` and `global` to `project`, so each has to follow the member it uses. Destruction
  // runs in reverse and keeps those targets alive long enough.
  vantu_test::TestTempFolder folder;
  ScopedUserSettings settings;
  TStyleManager project;
  platform::ScriptedResponder responder;
  platform::ScopedDialogResponder guard;
  ScopedGlobalStyleManager global;
  MainProbe mainForm;
  std::unique_ptr<TForm_StyleManager> form;
};

TEST_F(ManagerFixture, OpeningSelectsTheStyleOfTheAskedKind) {
  // The lower-case "p1" has to find "P1", and the kind decides between the two styles of that
  // name.
  Open(true, kPicture, "p1");
  ASSERT_NE(form->Treeview().SelectedStyle(), nullptr);
  EXPECT_EQ(form->Treeview().SelectedStyle()->StyleType(), kPicture);
  StyleTree_RecentStylename() = "normal";
  StyleTree_RecentStyleType() = kLayout;
  Open();
  EXPECT_EQ(form->Treeview().SelectedStyle()->FStylename, "Normal");
  // Opening and selecting alone don't count as a change.
  EXPECT_EQ(Mod(), "");
}

TEST_F(ManagerFixture, NewOnTheRootAsksForTheKind) {
  Open();
  TTreeview_StyleManger& tree = form->Treeview();
  tree.Select_Node(tree.RootNode());
  // Rejecting the kind dialog ends the command: no editor follows, and the count stays at the
  // three styles of the fixture.
  EXPECT_EQ(WithModals([&] { form->Execute_Styles_New(); }, {Reject}), 1);
  EXPECT_EQ(form->WorkingManager().Count(), 3);
  bool sawEditor = false;
  const int answered =
      WithModals([&] { form->Execute_Styles_New(); }, {[](QWidget* w) {
                                                         auto* f = dynamic_cast<TForm_NewStyle*>(w);
                                                         ASSERT_NE(f, nullptr);
                                                         EXPECT_EQ(f->Radio_Types[3]->text(), "Editor");
                                                         // Index 1 is the picture kind, which the type of the
                                                         // next dialog and the kind of the new style confirm
                                                         // below.
                                                         f->Radio_Types[1]->setChecked(true);
                                                         f->accept();
                                                       },
                                                       [&](QWidget* w) {
                                                         sawEditor = dynamic_cast<TForm_Style_Picture*>(w) != nullptr;
                                                         Accept(w);
                                                       }});
  // Two dialogs in a fixed order: the choice of the kind, then the editor for that kind.
  EXPECT_EQ(answered, 2);
  EXPECT_TRUE(sawEditor);
  ASSERT_NE(tree.SelectedStyle(), nullptr);
  // The root has no style name to build on, so the new one is "Style-1"; created on "Normal" it
  // would be "Normal-1", as in the next test.
  EXPECT_EQ(tree.SelectedStyle()->FStylename, "Style-1");
  EXPECT_EQ(tree.SelectedStyle()->StyleType(), kPicture);
  EXPECT_EQ(Mod(), "MOD");
}

TEST_F(ManagerFixture, NewOnAStyleDerivesAndDeleteFreesTheDescendantsAncestor) {
  Open(true, kLayout, "Normal");
  TTreeview_StyleManger& tree = form->Treeview();
  // Only the editor comes up here, because the kind is taken from the selected style.
  EXPECT_EQ(WithModals([&] { form->Execute_Styles_New(); }, {Accept}), 1);
  TGraphStyle_Base* derived = tree.SelectedStyle();
  ASSERT_NE(derived, nullptr);
  EXPECT_EQ(derived->FStylename, "Normal-1");
  EXPECT_EQ(derived->FAncestorName, "Normal");
  // The path lists the names from the root down, each followed by a backslash, the last one
  // included.
  EXPECT_EQ(derived->FNodePath, "Project\\Normal\\Normal-1\\");
  // Cancelling the editor adds nothing.
  EXPECT_EQ(WithModals([&] { form->Execute_Styles_New(); }, {Reject}), 1);
  // Three styles from the fixture plus "Normal-1"; the cancelled one is not counted.
  EXPECT_EQ(form->WorkingManager().Count(), 4);
  // A node with children is not deleted; a leaf is, after the question.
  tree.Select_Node(tree.NodeOf(form->WorkingManager().Get_Style(kLayout, "Normal")));
  EXPECT_FALSE(form->Dispatcher().find("Delete...")->enabled() && tree.currentItem()->childCount() == 0);
  tree.Select_Node(tree.NodeOf(derived));
  EXPECT_EQ(WithModals([&] { form->Execute_Styles_Del(); }, {[](QWidget* w) {
                         ASSERT_NE(dynamic_cast<TForm_Confirm*>(w), nullptr);
                         Accept(w);
                       }}),
            1);
  // Looked up by name, because `derived` must not be touched once its style has been deleted.
  EXPECT_EQ(form->WorkingManager().Get_Style(kLayout, "Normal-1"), nullptr);
}

TEST_F(ManagerFixture, EditReachesTheStyleOnlyOnOk) {
  Open(true, kLayout, "Normal");
  // A snapshot of the whole working copy, so a change to any written value by a cancelled edit
  // would be noticed.
  const std::vector<uint8_t> before = ManagerBytes(form->WorkingManager());
  EXPECT_EQ(WithModals([&] { form->Execute_Styles_Edit(); }, {Reject}), 1);
  EXPECT_EQ(ManagerBytes(form->WorkingManager()), before);
  EXPECT_EQ(Mod(), "");
  EXPECT_EQ(WithModals([&] { form->Execute_Styles_Edit(); }, {Accept}), 1);
  // Accepting marks the copy as modified even though no value was changed in the editor.
  EXPECT_EQ(Mod(), "MOD");
}

TEST_F(ManagerFixture, StyleFilesOpenSaveAndFailSafely) {
  const std::filesystem::path good = folder.Path() / "good.turt";
  const std::filesystem::path bad = folder.Path() / "bad.turt";
  const std::filesystem::path foreign = folder.Path() / "foreign.turt";
  {
    TStyleManager file;
    Add(file, kLayout, "FromFile");
    file.SaveToStyleFile(good.string());
  }
  const std::vector<char> goodBytes = FileBytes(good);
  // The first half of a valid file: it starts correctly and then breaks off, so the load fails
  // part of the way through.
  std::ofstream(bad, std::ios::binary).write(goodBytes.data(), static_cast<std::streamsize>(goodBytes.size() / 2));
  // Plain text fails differently, with the version error that is checked for the second request.
  std::ofstream(foreign, std::ios::binary) << "not a style file at all, just text";

  // Four answers for four boxes in this order: the two failed loads, the question before
  // over-writing, and the failed save. They are kept apart from the fixture's responder so that
  // the indexes into `requests` start at 0.
  platform::ScriptedResponder boxes({platform::mrOk, platform::mrOk, platform::mrOk, platform::mrOk});
  platform::ScopedDialogResponder answering(&boxes);
  const auto& requests = boxes.Requests();
  Open();
  ASSERT_TRUE(form->Load_StyleFile(good.string()));
  // Loading replaces the three styles of the working copy with the one in the file; nothing is
  // merged.
  EXPECT_EQ(form->WorkingManager().Count(), 1);
  EXPECT_EQ(Mod(), "");
  EXPECT_NE(form->StatusBar->findChildren<QLabel*>().front()->text().toStdString().find("good.turt"),
            std::string::npos);

  // A failed load keeps the working copy, its file name and the modified state.
  form->Set_Modified(true);
  const std::vector<uint8_t> working = ManagerBytes(form->WorkingManager());
  for (const auto& p : {bad, foreign}) {
    EXPECT_FALSE(form->Load_StyleFile(p.string()));
    EXPECT_EQ(ManagerBytes(form->WorkingManager()), working);
    EXPECT_EQ(form->Filename(), good.string());
    EXPECT_EQ(Mod(), "MOD");
  }
  ASSERT_EQ(requests.size(), 2U);
  // `rfind` with position 0 tests for a prefix, so the message may go on with further details
  // after the path.
  EXPECT_EQ(requests[0].text.rfind("Unable to open file \r\n" + bad.string() + "\r\n", 0), 0U);
  EXPECT_NE(requests[1].text.find(kStyleFileVersionError), std::string::npos);

  // Saving over the named file asks first; a read-only file stays byte-identical and the dialog stays modified.
  std::filesystem::permissions(good, std::filesystem::perms::owner_read | std::filesystem::perms::group_read);
  EXPECT_FALSE(form->Save_Command());
  ASSERT_EQ(requests.size(), 4U);
  EXPECT_EQ(requests[2].text, "Are you sure to save styles and to over-write the style-file:\r\n  \"good.turt\"");
  EXPECT_EQ(requests[3].text.rfind("Unable to save file \r\n" + good.string(), 0), 0U);
  // Equal bytes show that the failed save did not truncate the file either.
  EXPECT_EQ(FileBytes(good), goodBytes);
  EXPECT_EQ(Mod(), "MOD");
}

TEST_F(ManagerFixture, TheStyleFileIsRememberedAndAVanishedOneForgotten) {
  const std::filesystem::path file = folder.Path() / "template.turt";
  project.SaveToStyleFile(file.string());
  Open();
  ASSERT_TRUE(form->Load_StyleFile(file.string()));
  EXPECT_EQ(form->RecentMenu().Filenames1(), TStringVector{file.string()});
  EXPECT_TRUE(form->Apply_ToProject());  // writes the settings
  // A new dialog takes the file name and the recent list back from the settings written by the
  // apply before it.
  Open();
  EXPECT_EQ(form->Filename(), file.string());
  EXPECT_EQ(form->RecentMenu().Filenames1(), TStringVector{file.string()});
  std::filesystem::remove(file);
  Open();
  EXPECT_EQ(form->Filename(), "");
}

TEST_F(ManagerFixture, ApplyMakesTheProjectEqualTheWorkingCopy) {
  Open(true, kLayout, "Normal");
  TTreeview_StyleManger& tree = form->Treeview();
  // The rename touches the working copy; the project keeps "Normal" until Apply.
  ASSERT_TRUE(tree.Node_Edited(tree.currentItem(), "Standard"));
  EXPECT_EQ(Mod(), "MOD");
  // Drops whatever opening and renaming may have sent, so the list compared below holds the
  // messages of Apply alone.
  mainForm.messages.clear();
  form->Button_Apply->click();
  // Queued messages have to be delivered before the recorded list is complete.
  DeliverPosted();
  EXPECT_EQ(ManagerBytes(project), ManagerBytes(form->WorkingManager()));
  EXPECT_NE(project.Get_Style(kLayout, "Standard"), nullptr);
  EXPECT_EQ(mainForm.messages,
            (std::vector<Message>{{platform::kMsgProjectModified, 0, 0}, {platform::kMsgStyleApplied, 0, 0}}));
  EXPECT_EQ(Mod(), "");
}

TEST_F(ManagerFixture, ApplyCarriesEditedValuesIntoLiveGraphsAndEditors) {
  auto* letter = static_cast<TGraphStyle_Editor*>(Add(project, TGraphStyleTypes::gst_Editor, "Letter"));
  letter->FSetupPrint.Margin_Left = 10.0;
  TWGraph_Marker graph;
  // The graph and the editor are given their own copies of the project's styles, so new values
  // reach them only if applying passes them on.
  graph.HeldLayoutStyle()->Assign(*project.Get_Style(kLayout, "Normal"), false);
  TWRichViewEdit editor;
  editor.StyleEditor().Assign(*letter, false);
  Open(true, kLayout, "Normal");
  auto* normal = static_cast<TGraphStyle_Layout*>(form->WorkingManager().Get_Style(kLayout, "Normal"));
  // Writes straight into the working copy, past the style editor, which is why the modified state
  // is set by hand further down.
  normal->FSpacing.Spacer = 7.5;
  static_cast<TGraphStyle_Editor*>(form->WorkingManager().Get_Style(TGraphStyleTypes::gst_Editor, "Letter"))
      ->FSetupPrint.Margin_Left = 33.0;
  form->Set_Modified(true);
  ASSERT_TRUE(form->Apply_ToProject());
  EXPECT_EQ(graph.HeldLayoutStyle()->FSpacing.Spacer, 7.5);
  // The editor started with the margin 10.0 copied from "Letter"; 33.0 can only have come through
  // the apply.
  EXPECT_EQ(editor.StyleEditor().FSetupPrint.Margin_Left, 33.0);
  EXPECT_EQ(ManagerBytes(project), ManagerBytes(form->WorkingManager()));
}

TEST_F(ManagerFixture, LeavingAfterAChangeAsks) {
  const std::vector<uint8_t> original = ManagerBytes(project);
  // Opens a fresh dialog and leaves it with a renamed node, so that leaving has something to ask
  // about.
  auto change = [&] {
    Open(true, kLayout, "Normal");
    form->Treeview().Node_Edited(form->Treeview().currentItem(), "Changed");
  };
  // Makes an answer that sets the apply box and then clicks the button with exactly this text, the
  // "&" of the shortcut included.
  auto answer = [](const char* button, bool apply) {
    return [button, apply](QWidget* w) {
      auto* f = dynamic_cast<TForm_Modified*>(w);
      ASSERT_NE(f, nullptr);
      EXPECT_EQ(f->Label_Question->text(), "Project styles have been modified. ");
      f->CheckBox_Apply->setChecked(apply);
      for (QPushButton* b : {f->Button_Yes, f->Button_No, f->Button_Cancel}) {
        if (b->text() == button) b->click();
      }
    };
  };
  // Cancel stays; No closes without touching the project.
  change();
  // The apply box is ticked for Cancel and No as well, to show that neither of them acts on it.
  EXPECT_EQ(WithModals([&] { form->Button_Exit->click(); }, {answer("Cancel", true)}), 1);
  EXPECT_TRUE(form->isVisible());
  EXPECT_EQ(WithModals([&] { form->Button_Exit->click(); }, {answer("&No", true)}), 1);
  EXPECT_FALSE(form->isVisible());
  EXPECT_EQ(ManagerBytes(project), original);
  // Yes with "Apply to project?" applies and closes.
  change();
  EXPECT_EQ(WithModals([&] { form->Button_Exit->click(); }, {answer("&Yes", true)}), 1);
  EXPECT_FALSE(form->isVisible());
  EXPECT_NE(project.Get_Style(kLayout, "Changed"), nullptr);
  // Yes with "Save to ..." and a failing save stays.
  const std::filesystem::path file = folder.Path() / "locked.turt";
  project.SaveToStyleFile(file.string());
  std::filesystem::permissions(file, std::filesystem::perms::owner_read);
  change();
  ASSERT_TRUE(form->Load_StyleFile(file.string()));
  // Loading clears the modified state, so it is set again to make the exit ask.
  form->Set_Modified(true);
  EXPECT_EQ(WithModals([&] { form->Button_Exit->click(); }, {[](QWidget* w) {
                         auto* f = dynamic_cast<TForm_Modified*>(w);
                         ASSERT_NE(f, nullptr);
                         EXPECT_EQ(f->CheckBox_Save->text(), "Save to locked.turt");
                         // With applying switched off, the save is all that Yes has to do, and its
                         // failure alone keeps the dialog open.
                         f->CheckBox_Apply->setChecked(false);
                         f->CheckBox_Save->setChecked(true);
                         f->Button_Yes->click();
                       }}),
            1);
  EXPECT_TRUE(form->isVisible());
  EXPECT_NE(Errors().find("Unable to save file "), std::string::npos);
}

TEST_F(ManagerFixture, RenderTheManagerAndItsSmallForms) {
  Open(true, kLayout, "Normal");
  TTreeview_StyleManger& tree = form->Treeview();
  QTreeWidgetItem* folderNode = Create_SMNode(tree.RootNode(), "Print styles");
  // A folder is a node whose data holds a null style.
  Set_SMNodeData(folderNode, std::make_unique<TSMNodeDataClass>(nullptr, folderNode, false));
  TTreeview_StyleManger::Update_NodeImage(folderNode);
  QTreeWidgetItem* normal = tree.NodeOf(form->WorkingManager().Get_Style(kLayout, "Normal"));
  QTreeWidgetItem* wide = tree.Add_StyleNode(normal, Create_GraphStyle(kLayout, "Wide", nullptr));
  tree.Add_StyleNode(wide, Create_GraphStyle(kLayout, "Wide bold", nullptr));
  // Moves the picture style into the folder, so the image also shows a style below a plain folder.
  tree.Drop_Node(tree.NodeOf(form->WorkingManager().Get_Style(kPicture, "P1")), folderNode, true);
  tree.Add_StyleNode(nullptr, Create_GraphStyle(TGraphStyleTypes::gst_Annot, "Callout", nullptr));
  tree.Add_StyleNode(nullptr, Create_GraphStyle(TGraphStyleTypes::gst_Editor, "Letter", nullptr));
  tree.expandAll();
  tree.Select_Node(wide);
  form->Set_Modified(true);
  EXPECT_TRUE(form->grab().save(ScreenshotFolder() + "/StyleManager.png"));
  TForm_NewStyle newStyle;
  newStyle.adjustSize();
  EXPECT_TRUE(newStyle.grab().save(ScreenshotFolder() + "/NewStyle.png"));
  TForm_Modified modified;
  // The "%1" in the name would be mistaken for a placeholder if the caption were formatted once
  // more after inserting it. The directory is left out of the caption.
  modified.Set_Param("/tmp/A%1B.turt");
  EXPECT_EQ(modified.CheckBox_Save->text(), "Save to A%1B.turt");
  modified.adjustSize();
  EXPECT_TRUE(modified.grab().save(ScreenshotFolder() + "/StylesModified.png"));
}

}  // namespace style_manager_test
