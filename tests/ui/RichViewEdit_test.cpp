/*
 * Checks the rich text editor together with the global objects it depends on: the registry that
 * lists it while it lives, the installed style manager from which a new editor takes its style,
 * and the private messages that open dialogs or report a change. Central is the take-over rule:
 * when a style changes, a value still equal to the old one follows, and a differing value stays.
 * Managers and hooks are installed globally, so the tests take them out again before the objects
 * they refer to go.
 */
#include "RichViewEdit.h"

#include <gtest/gtest.h>

#include <QTextBlock>
#include <QTextDocument>
#include <QTextOption>

#include <algorithm>
#include <memory>
#include <string>
#include <tuple>
#include <vector>

#include "PrivateMessages.h"
#include "UiTestSupport.h"
#include "WI_RichView_Utils.h"
#include "XG_GraphStyles.h"
#include "XG_GraphWindowServices.h"
#include "XG_StyleManager.h"

namespace {

// Compares addresses and reads nothing through h, so it can also be asked about an editor that is
// already destroyed.
bool IsEditorHolder(const StyleHolder* h) {
  const std::vector<StyleHolder*> holders = Get_StyleHolders(StyleHolderKind::Editor);
  return std::find(holders.begin(), holders.end(), h) != holders.end();
}

// Receives the private messages a main form gets.
class MainFormProbe : public QWidget {
 public:
  bool event(QEvent* e) override {
    if (platform::PrivateMessageEvent* m = platform::AsPrivateMessage(e)) {
      messages.emplace_back(m->Msg(), m->WParam());
      return true;
    }
    return QWidget::event(e);
  }
  std::vector<std::pair<int, std::intptr_t>> messages;
};

// A manager holding one editor style "Notes" whose paragraph font is 14 points.
struct EditorStyleSet {
  // The manager is a member, so it is built before this body runs, although it is declared further
  // down.
  EditorStyleSet() {
    auto* s = static_cast<TGraphStyle_Editor*>(
        manager.AddStyle(Create_GraphStyle(TGraphStyleTypes::gst_Editor, "Notes", nullptr)));
    s->ParaParam().FFont.Size = 14;
    manager.UpdateOldStyleNames();
  }
  TStyleManager manager;
};

using RichViewEditTest = uitest::UiTest;

TEST_F(RichViewEditTest, TheRegistryFollowsTheEditorsLives) {
  TWRichViewEdit_Server& server = RichViewEdit_Server();
  // The registry is shared by all tests in the process, so an editor left over from another one
  // would shift the counts and indexes below.
  ASSERT_EQ(server.Count(), 0);
  server.AssignLayoutToEditors();  // nothing to do
  auto first = std::make_unique<TWRichViewEdit>();
  auto middle = std::make_unique<TWRichViewEdit>();
  auto last = std::make_unique<TWRichViewEdit>();
  EXPECT_EQ(server.Count(), 3);
  const StyleHolder* gone = middle.get();
  EXPECT_TRUE(IsEditorHolder(gone));
  middle.reset();
  ASSERT_EQ(server.Count(), 2);
  EXPECT_EQ(server.Editor(0), first.get());
  EXPECT_EQ(server.Editor(1), last.get());
  EXPECT_FALSE(IsEditorHolder(gone));
  EXPECT_TRUE(IsEditorHolder(first.get()));
  first.reset();
  last.reset();
  EXPECT_EQ(server.Count(), 0);

  // Unregister removes one occurrence from the start of the list.
  TWRichViewEdit editor;
  // The constructor already registered the editor, and the list accepts it twice. After Unregister
  // one entry is left for the destructor to take out.
  server.Register(&editor);
  EXPECT_EQ(server.Count(), 2);
  server.Unregister(&editor);
  EXPECT_EQ(server.Count(), 1);
  EXPECT_EQ(server.Editor(0), &editor);
}

TEST_F(RichViewEditTest, ANewEditorTakesTheDefaultsOrTheManagersStyleForNewEditors) {
  TGraphStyle_Editor defaults("");
  defaults.Init_Base();
  {
    TWRichViewEdit editor;
    EXPECT_EQ(editor.Get_Stylename(), "");
    EXPECT_EQ(editor.StyleEditor().ParaParam().FFont, defaults.ParaParam().FFont);
    EXPECT_EQ(editor.StyleEditor().FSetupPrint.CompanyName, defaults.FSetupPrint.CompanyName);
    EXPECT_EQ(editor.HeldEditorStyle(), &editor.StyleEditor());
  }
  EditorStyleSet set;
  // The order of declaration matters: the editor is destroyed first, then the manager is
  // uninstalled, and last the set that owns it goes.
  const ScopedGlobalStyleManager installed(&set.manager);
  TWRichViewEdit editor;
  EXPECT_EQ(editor.Get_Stylename(), "Notes");
  EXPECT_EQ(editor.StyleEditor().ParaParam().FFont.Size, 14);
}

TEST_F(RichViewEditTest, AssignLayoutToEditorKeepsOwnChangesByTheTakeOverRule) {
  TWRichViewEdit editor;
  platform::RtStyleSheet sheet;
  sheet.paraStyles.resize(3);
  sheet.paraStyles[0].leftIndent = 10;
  sheet.paraStyles[0].defaultTextStyle = 2;
  sheet.paraStyles[1].leftIndent = 10;  // still the old style 0's: takes the new indent
  sheet.paraStyles[2].leftIndent = 30;  // its own: kept
  // Face and size are judged separately. Style 1 shares only its face with style 0 and style 2
  // only its size, so they end as DejaVu Sans 9 and Courier 11.
  sheet.textStyles.resize(3);
  sheet.textStyles[0].face = "Arial";
  sheet.textStyles[0].size = 12;
  sheet.textStyles[1].face = "Arial";
  sheet.textStyles[1].size = 9;
  sheet.textStyles[2].face = "Courier";
  sheet.textStyles[2].size = 12;
  editor.rtDocument().setStyles(sheet);
  editor.rtDocument().addText("zero", 0, "", false, 0);
  editor.rtDocument().addText("one", 1, "", true, 1);
  editor.rtDocument().addText("two", 2, "", true, 2);

  TEditorParaParamClass& param = editor.StyleEditor().ParaParam();
  param.FUnits = mu_Pixel;
  param.FIndentLeft = 24;
  param.FFont.Name = "DejaVu Sans";
  param.FFont.Size = 11;
  editor.AssignLayoutToEditor();

  const platform::RtStyleSheet& s = editor.rtDocument().styles();
  EXPECT_EQ(s.paraStyles[0].leftIndent, 24);
  EXPECT_EQ(s.paraStyles[1].leftIndent, 24);
  EXPECT_EQ(s.paraStyles[2].leftIndent, 30);
  EXPECT_EQ(s.paraStyles[0].defaultTextStyle, 0);
  EXPECT_EQ(s.textStyles[0].face, "DejaVu Sans");
  EXPECT_EQ(s.textStyles[0].size, 11);
  EXPECT_EQ(s.textStyles[1].face, "DejaVu Sans");
  EXPECT_EQ(s.textStyles[1].size, 9);  // its own size stays
  EXPECT_EQ(s.textStyles[2].face, "Courier");
  EXPECT_EQ(s.textStyles[2].size, 11);  // its size was style 0's

  // The text blocks carry margins of their own, so the changed style sheet alone would not prove
  // that the layout reached the document.
  std::vector<int> margins;
  for (QTextBlock b = editor.document()->begin(); b.isValid(); b = b.next()) {
    margins.push_back(static_cast<int>(b.blockFormat().leftMargin()));
  }
  EXPECT_EQ(margins, (std::vector<int>{24, 24, 30}));

  // The registry applies the layout to every editor it holds.
  param.FIndentLeft = 40;
  RichViewEdit_Server().AssignLayoutToEditors();
  // After the first round style 1 stood at 24 like style 0, so it follows again, from 24 to 40.
  EXPECT_EQ(editor.rtDocument().styles().paraStyles[1].leftIndent, 40);
}

TEST_F(RichViewEditTest, ExecuteStylesNeedsAManagerAndMarksTheProjectModifiedOnAssignment) {
  MainFormProbe main;
  main.show();
  platform::Set_MainWindow(&main);
  TWRichViewEdit editor;
  // The dialog hook indexes this list with calls, so it must hold one answer for each time the
  // dialog is expected.
  std::vector<int32_t> answers{-1, 0};
  int calls = 0;
  const ScopedEditorDialogs dialogs(EditorDialogs{[&](TWRichViewEdit& e) {
    EXPECT_EQ(&e, &editor);
    return answers[static_cast<std::size_t>(calls++)];
  }});
  editor.Execute_Styles();
  EXPECT_EQ(calls, 0);
  EditorStyleSet set;
  {
    const ScopedGlobalStyleManager installed(&set.manager);
    editor.Execute_Styles();
    editor.Execute_Styles();
  }
  // The probe is a local object, so the global pointer to it is cleared before it goes.
  platform::Set_MainWindow(nullptr);
  EXPECT_EQ(calls, 2);
  // The dialog ran twice, but only one of the two answers led to a message. The test runs no event
  // loop, so the message must have arrived within the call.
  EXPECT_EQ(main.messages, (std::vector<std::pair<int, std::intptr_t>>{{platform::kMsgProjectModified, 0}}));
}

TEST_F(RichViewEditTest, StyleManagerMessageOpensTheManagerOnEditorStyles) {
  std::vector<std::tuple<bool, TGraphStyleTypes, std::string>> opened;
  GraphWindowServices services;
  services.Execute_StyleManager = [&](bool d, TGraphStyleTypes t, const std::string& n) {
    opened.emplace_back(d, t, n);
  };
  Install_GraphWindowServices(services);
  TWRichViewEdit editor;
  editor.StyleEditor().FStylename = "Notes";
  // The last argument decides: with 0 the message is answered but nothing opens, with 2 the style
  // manager is asked for. The result is 1 either way.
  EXPECT_EQ(platform::Send_PrivateMessage(&editor, platform::kMsgRichTextStyleManager, 0, 0), 1);
  EXPECT_TRUE(opened.empty());
  EXPECT_EQ(platform::Send_PrivateMessage(&editor, platform::kMsgRichTextStyleManager, 0, 2), 1);
  // Also drops the lambda, which holds opened by reference. Without the service the message is
  // still answered with 1 and adds no entry.
  Install_GraphWindowServices({});
  EXPECT_EQ(platform::Send_PrivateMessage(&editor, platform::kMsgRichTextStyleManager, 0, 2), 1);
  EXPECT_EQ(
      opened,
      (std::vector<std::tuple<bool, TGraphStyleTypes, std::string>>{{true, TGraphStyleTypes::gst_Editor, "Notes"}}));
}

TEST_F(RichViewEditTest, ReassignOfAnEditedSetReachesTheEditorByTheTakeOverRule) {
  EditorStyleSet set;
  const ScopedGlobalStyleManager installed(&set.manager);
  TWRichViewEdit editor;
  editor.StyleEditor().ParaParam().FFont.Name = "Courier";  // an own change of this editor
  TStyleManager edited;
  edited.Assign(set.manager);
  auto* notes = static_cast<TGraphStyle_Editor*>(edited.Get_Style(TGraphStyleTypes::gst_Editor, "Notes"));
  notes->ParaParam().FFont.Size = 16;
  notes->ParaParam().FFont.Name = "DejaVu Serif";
  // Called on the edited set, which is not the installed manager. The editor still has the 14
  // points it took from Notes, so it follows to 16; its face Courier differs from the style's old
  // one and stays.
  edited.Reassign_EditorStyles();
  EXPECT_EQ(editor.StyleEditor().ParaParam().FFont.Size, 16);
  EXPECT_EQ(editor.StyleEditor().ParaParam().FFont.Name, "Courier");
}

TEST_F(RichViewEditTest, FormattingMarksSwitchAndTheirPicture) {
  TWRichViewEdit editor;
  editor.resize(320, 120);
  editor.rtDocument().addText("Column height\t4.2 m", 0, "", false, 0);
  editor.rtDocument().addText("Tilt  -3 degrees", 0, "", true, 0);
  EXPECT_FALSE(editor.FormattingMarksShown());
  editor.ShowFormattingMarks(true);
  EXPECT_TRUE(editor.FormattingMarksShown());
  const QTextOption::Flags flags = editor.document()->defaultTextOption().flags();
  EXPECT_TRUE(flags.testFlag(QTextOption::ShowTabsAndSpaces));
  EXPECT_TRUE(flags.testFlag(QTextOption::ShowLineAndParagraphSeparators));
  editor.show();
  QApplication::processEvents();
  EXPECT_TRUE(editor.grab().save(ScreenshotFolder() + "/rich_editor_formatting_marks.png"));
  editor.ShowFormattingMarks(false);
  EXPECT_FALSE(editor.FormattingMarksShown());
  EXPECT_FALSE(editor.document()->defaultTextOption().flags().testFlag(QTextOption::ShowTabsAndSpaces));
}

}  // namespace
