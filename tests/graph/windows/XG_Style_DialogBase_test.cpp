/*
 * Checks the behaviour that the picture, annotation and editor style dialogs share: caption and
 * info lines, cancelling, the remembered tab, refusal of a wrong style class and the reset to
 * ancestor values. Two tests loop over a table of kinds whose factories hide the concrete classes,
 * so one body covers all three dialogs. The other two use the picture dialog alone. Styles are
 * compared as bytes where a test must prove that nothing at all was changed.
 */
#include "XG_Style_DialogBase.h"

#include <gtest/gtest.h>

#include <QCheckBox>
#include <QLabel>
#include <QPushButton>
#include <QTabWidget>

#include "MTNEdit.h"
#include "StyleDialogTestSupport.h"
#include "W_Utils.h"
#include "XG_Style_Annot_Form.h"
#include "XG_Style_Editor_Layout_Form.h"
#include "XG_Style_Picture_Form.h"

namespace style_dialog_common_test {

using namespace style_dialog_test;

// One dialog kind: its form, a named style of its class and the kind's word in captions.
struct Kind {
  const char* word;
  // Makes a fresh form per call, so a test can open a second one of the same kind.
  std::function<std::unique_ptr<TForm_Style_Dialog>()> makeForm;
  // Takes the style's name and its path, in that order.
  std::function<std::unique_ptr<TGraphStyle_Base>(const std::string&, const std::string&)> makeStyle;
};

// Also forgets the remembered tabs of the three dialogs, so calling it has a side effect: a call
// in the middle of a test would wipe the tab that test is about to check.
std::vector<Kind> Kinds() {
  TForm_Style_Picture::Forget_LastTab();
  TForm_Style_Annot::Forget_LastTab();
  TForm_Style_Editor::Forget_LastTabs();
  return {
      {"Picture", [] { return std::make_unique<TForm_Style_Picture>(); },
       [](const std::string& n, const std::string& p) { return MakeStyle<TGraphStyle_Picture>(n, p); }},
      {"Annotation", [] { return std::make_unique<TForm_Style_Annot>(); },
       [](const std::string& n, const std::string& p) { return MakeStyle<TGraphStyle_Annot>(n, p); }},
      {"Editor", [] { return std::make_unique<TForm_Style_Editor>(); },
       [](const std::string& n, const std::string& p) { return MakeStyle<TGraphStyle_Editor>(n, p); }},
  };
}

using CommonTest = DialogFixture;

TEST_F(CommonTest, CaptionMemoAndResetButtonFollowTheStyleAndItsAncestor) {
  struct Case {
    const char* name;
    const char* ancestor;  // nullptr: none given
    bool isNew;
    const char* caption;  // after the kind's word
    QStringList memo;     // "%k" stands for the kind's word
    bool resetEnabled;
  };
  // An ancestor with an empty name counts like no ancestor: both give "(none)" and a disabled
  // reset button. The path line appears only along with a named ancestor, although every style
  // here is given the same path.
  const std::vector<Case> cases{
      {"S1",
       "Base",
       true,
       " style [S1] (new)",
       {"--- New ---", "%k style: S1", "Based on style:   Base", "Ancestor path:    Project\\Base\\S1\\"},
       true},
      {"S1", "", false, " style [S1]", {"%k style: S1", "Based on style:   (none)"}, false},
      {"S1", nullptr, false, " style [S1]", {"%k style: S1", "Based on style:   (none)"}, false},
      // An ancestor of the style's own name still counts (unlike on the layout pages).
      {"S1",
       "s1",
       false,
       " style [S1]",
       {"%k style: S1", "Based on style:   s1", "Ancestor path:    Project\\Base\\S1\\"},
       true},
      // Names are taken literally by the one format call.
      {"A%1B",
       "B%s",
       false,
       " style [A%1B]",
       {"%k style: A%1B", "Based on style:   B%s", "Ancestor path:    Project\\Base\\S1\\"},
       true},
  };
  for (const Kind& k : Kinds()) {
    auto form = k.makeForm();
    // The form is kept across the cases, so lines or enabling left over from the previous style
    // would show up as a failure.
    for (const Case& c : cases) {
      SCOPED_TRACE(std::string(k.word) + " / " + c.name + " / " + (c.ancestor ? c.ancestor : "-"));
      auto style = k.makeStyle(c.name, "Project\\Base\\S1\\");
      auto ancestor = c.ancestor != nullptr ? k.makeStyle(c.ancestor, "") : nullptr;
      form->Set_Param(style.get(), ancestor.get(), c.isNew);
      EXPECT_EQ(form->windowTitle(), QString::fromLatin1(k.word) + QString::fromLatin1(c.caption));
      // The case is const and replaceInStrings works in place, hence the copy.
      QStringList memo = c.memo;
      memo.replaceInStrings(QStringLiteral("%k"), QString::fromLatin1(k.word));
      EXPECT_EQ(form->InfoLines(), memo);
      EXPECT_EQ(form->Button_Ancestor->isEnabled(), c.resetEnabled);
      EXPECT_EQ(form->Label_Ancestor->isEnabled(), c.resetEnabled);
      // Filling the controls must not count as an edit by the user.
      EXPECT_FALSE(form->Modified);
    }
  }
}

TEST_F(CommonTest, CancelAfterEditsLeavesTheStyleAndTheLastTabComesBack) {
  for (const Kind& k : Kinds()) {
    SCOPED_TRACE(k.word);
    auto form = k.makeForm();
    auto style = k.makeStyle("S1", "Project\\S1\\");
    const std::vector<uint8_t> before = StyleBytes(*style);
    const int32_t last = form->PageControl->count() - 1;
    const RunResult r = RunDialog(
        *form, style.get(), nullptr, false,
        [&] {
          // Change every check box and then choose the last tab.
          for (QCheckBox* box : form->findChildren<QCheckBox*>())
            if (box->isEnabled() && box->isVisibleTo(form.get())) box->toggle();
          // Chosen after the toggling, so it is the tab showing when the dialog is cancelled.
          // Cancelling drops the edits but still remembers the tab.
          form->PageControl->setCurrentIndex(last);
        },
        false);
    EXPECT_FALSE(r.accepted);
    EXPECT_EQ(StyleBytes(*style), before);
    // The next opening, of another style and in another form of the kind, shows that tab.
    auto other = k.makeStyle("Other", "");
    form->Set_Param(other.get(), nullptr, false);
    EXPECT_EQ(form->PageControl->currentIndex(), last);
    // A second form that was never shown also opens on that tab, so the memory belongs to the kind
    // and not to one form.
    auto second = k.makeForm();
    second->Set_Param(other.get(), nullptr, false);
    EXPECT_EQ(second->PageControl->currentIndex(), last);
  }
}

TEST_F(CommonTest, AStyleOfAnotherKindIsRefusedAndChangesNothing) {
  TForm_Style_Picture form;
  auto picture = MakeStyle<TGraphStyle_Picture>("P1");
  form.Set_Param(picture.get(), nullptr, false);
  auto editor = MakeStyle<TGraphStyle_Editor>("E1");
  // The refusal must come before anything is loaded: the working style and the caption still
  // belong to "P1" afterwards.
  EXPECT_THROW(form.Set_Param(editor.get(), nullptr, false), EInvalidCast);
  EXPECT_EQ(form.WorkingStyle().FStylename, "P1");
  EXPECT_EQ(form.windowTitle(), QStringLiteral("Picture style [P1]"));
  // Without a style the defaults of the kind are loaded, unnamed.
  form.Set_Param(nullptr, nullptr, true);
  EXPECT_EQ(form.windowTitle(), QStringLiteral("Picture style [] (new)"));
}

TEST_F(CommonTest, ResetAsksAndOnlyOkLoadsTheAncestorsValues) {
  TForm_Style_Picture form;
  auto style = MakeStyle<TGraphStyle_Picture>("P1", "Project\\Base\\P1\\");
  style->FPic.GraphWidth = 120;
  // Style and ancestor get opposite values in both the width and the legend option, so a reset
  // that missed one of them would be noticed.
  style->FPic.DoItems.Exclude(TGraphDoExtPaintTypes::dxp_OnlyLegends);
  auto ancestor = MakeStyle<TGraphStyle_Picture>("Base");
  ancestor->FPic.GraphWidth = 80;
  ancestor->FPic.DoItems.Include(TGraphDoExtPaintTypes::dxp_OnlyLegends);
  const std::vector<uint8_t> before = StyleBytes(*style);

  platform::ScriptedResponder cancel({platform::mrCancel});
  {
    // The responder answers message boxes only until the block ends, which lets the second half of
    // the test install a different answer.
    const platform::ScopedDialogResponder scoped(&cancel);
    form.Set_Param(style.get(), ancestor.get(), false);
    Click(form.Button_Ancestor);
  }
  ASSERT_EQ(cancel.Requests().size(), 1u);
  EXPECT_EQ(cancel.Requests()[0].text, "Reset all values to ancestor values?");
  // After Cancel the style's own 120 must still show, not the ancestor's 80.
  EXPECT_EQ(form.NEd_GraphWidth->text(), QStringLiteral("120"));
  EXPECT_FALSE(form.Modified);

  platform::ScriptedResponder ok({platform::mrOk});
  {
    const platform::ScopedDialogResponder scoped(&ok);
    Click(form.Button_Ancestor);
  }
  EXPECT_EQ(form.NEd_GraphWidth->text(), QStringLiteral("80"));
  EXPECT_TRUE(form.Check_OnlyLegends->isChecked());
  // Only-legends came in with the ancestor's values, not by a click, and must still switch the
  // names option off.
  EXPECT_FALSE(form.Check_ShowNames->isEnabled()) << "the enabling follows the loaded values";
  EXPECT_TRUE(form.Modified);
  EXPECT_EQ(StyleBytes(*style), before) << "the caller's style changes only through Get_Param";
  // No dialog run is involved here, so the test itself asks for the values to be written back.
  form.Get_Param(style.get());
  EXPECT_EQ(style->FPic.GraphWidth, 80);
  EXPECT_EQ(style->FStylename, "P1") << "the values, not the ancestor's name";
}

}  // namespace style_dialog_common_test
