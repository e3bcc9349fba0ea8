/*
 * Drives the annotation style dialog through simulated user input and checks what its controls
 * show, what it writes back and what it previews. The shared fixture holds a form and a caller's
 * style. Two routes are used: RunDialog loads the style, runs a callback while the dialog is open
 * and closes it, after which the stored fields are checked; other tests call Set_Param and show
 * the form themselves. Previews arrive through posted events, so those tests call DeliverPosted
 * before looking at the recorded window.
 */
#include "XG_Style_Annot_Form.h"

#include <gtest/gtest.h>

#include <QCheckBox>
#include <QComboBox>
#include <QLabel>
#include <QLineEdit>
#include <QSpinBox>
#include <QTabWidget>

#include "StyleDialogTestSupport.h"
#include "XG_Style_Widgets.h"

namespace style_annot_test {

using namespace style_dialog_test;
using C = TGraphAnnotColorTypes;

// The remembered tab outlives a form, so it is forgotten before each test to keep the tests
// independent of their order. The members are built before the constructor body runs, so style
// already exists when its font is set.
struct AnnotTest : DialogFixture {
  AnnotTest() {
    TForm_Style_Annot::Forget_LastTab();
    style->Annot().FTextFontName = "DejaVu Sans";
    style->Annot().FTextIndivFont = true;
  }
  TForm_Style_Annot form;
  std::unique_ptr<TGraphStyle_Annot> style = MakeStyle<TGraphStyle_Annot>("A1", "Project\\A1\\");
};

TEST_F(AnnotTest, FontMagnificationSelectsTheLargestListedValueNotAbove) {
  struct Case {
    int32_t percent;
    const char* shown;  // "" for no selection
    int32_t stored;
  };
  // A value between two entries goes down: 80 shows and stores 75, and 110 gives 100. The ends are
  // special: 600 is expected to fall back to 100 although 500 is listed, and 5, below the smallest
  // entry, selects nothing yet stores 100.
  const std::vector<Case> cases{{75, "75", 75}, {80, "75", 75},    {600, "100", 100}, {5, "", 100},
                                {10, "10", 10}, {110, "100", 100}, {500, "500", 500}};
  for (const Case& c : cases) {
    SCOPED_TRACE(c.percent);
    style->Annot().FTextSize = c.percent;
    const RunResult r = RunDialog(
        form, style.get(), nullptr, false,
        [&] { EXPECT_EQ(form.Combo_FontMag->currentText(), QString::fromLatin1(c.shown)); }, true);
    // A failed ASSERT leaves the test function, so the remaining cases are not run on a dialog
    // that would not close.
    ASSERT_TRUE(r.accepted);
    EXPECT_EQ(style->Annot().FTextSize, c.stored);
  }
}

TEST_F(AnnotTest, FrameBackgroundAndFontControlsAreEnabledByTheirChoice) {
  style->Annot().FFrameColorType = C::gab_AsGraph;
  style->Annot().FBkGroundType = C::gab_AsGraph;
  // With the type "as graph" the field must show the words "As graph" whatever colour is stored,
  // here none.
  style->Annot().FBkColor = clNone;
  const RunResult r = RunDialog(
      form, style.get(), nullptr, false,
      [&] {
        EXPECT_TRUE(form.Spinner_LineWidth->isEnabled());
        EXPECT_FALSE(form.ColorEdit_Frame->isEnabled());
        EXPECT_FALSE(form.ColorEdit_BkGround->isEnabled());
        EXPECT_EQ(form.ColorEdit_BkGround->text(), QStringLiteral("As graph"));
        Click(form.Radio_FrameColor->Button(2));  // "Transparent"
        EXPECT_FALSE(form.Spinner_LineWidth->isEnabled());
        EXPECT_FALSE(form.Radio_FrameStyle->isEnabled());
        EXPECT_FALSE(form.ColorEdit_Frame->isEnabled());
        Click(form.Radio_FrameColor->Button(1));  // "Individual color"
        EXPECT_TRUE(form.Spinner_LineWidth->isEnabled());
        EXPECT_TRUE(form.Radio_FrameStyle->isEnabled());
        EXPECT_TRUE(form.ColorEdit_Frame->isEnabled());
        Click(form.Radio_BkGroundColor->Button(1));
        EXPECT_TRUE(form.ColorEdit_BkGround->isEnabled());
        Click(form.Radio_BkGroundColor->Button(2));
        EXPECT_FALSE(form.ColorEdit_BkGround->isEnabled());
        EXPECT_TRUE(form.Combo_Font->isEnabled());
        // The fixture switched the individual font on, so this click turns it off and must disable
        // the font list.
        Click(form.Check_IndivFont);
        EXPECT_FALSE(form.Combo_Font->isEnabled());
      },
      true);
  ASSERT_TRUE(r.accepted);
  EXPECT_EQ(style->Annot().FFrameColorType, C::gab_Individual);
  EXPECT_EQ(style->Annot().FBkGroundType, C::gab_Transparent);
  EXPECT_FALSE(style->Annot().FTextIndivFont);
  EXPECT_EQ(style->Annot().FTextFontName, "DejaVu Sans") << "the disabled list still gives its name";
}

TEST_F(AnnotTest, AFontNameThatIsNotInstalledStays) {
  style->Annot().FTextFontName = "NoSuchFont";
  const RunResult r = RunDialog(
      form, style.get(), nullptr, false,
      [&] { EXPECT_EQ(form.Combo_Font->currentText(), QStringLiteral("NoSuchFont")); }, true);
  ASSERT_TRUE(r.accepted);
  EXPECT_EQ(style->Annot().FTextFontName, "NoSuchFont");
}

// The steps run on one open form without reloading, so their changes add up and a later step
// starts from the state the earlier ones left.
TEST_F(AnnotTest, EachClickPreviewsOnceInTheTestGraphWindow) {
  form.Set_Param(style.get(), nullptr, false);
  form.show();
  DeliverPosted();
  EXPECT_TRUE(window.previews.empty()) << "opening previews nothing";
  EXPECT_FALSE(form.Modified);

  // One user action each, with what the preview must then carry.
  struct Step {
    const char* what;
    std::function<void()> act;
    std::function<bool(const TAnnotParamClass&)> holds;
  };
  const std::vector<Step> steps{
      {"vertical alignment", [&] { Click(form.Radio_VAlign->Button(2)); },
       [](const TAnnotParamClass& a) { return a.FTextVAlign == gva_Bottom; }},
      {"frame style", [&] { Click(form.Radio_FrameStyle->Button(1)); },
       [](const TAnnotParamClass& a) { return a.FFrameStyleType == rst_Rounded; }},
      {"individual font", [&] { Click(form.Check_IndivFont); },
       [](const TAnnotParamClass& a) { return !a.FTextIndivFont; }},
      {"font size",
       [&] {
         form.Combo_FontMag->setFocus();
         // One key press moves to the next list entry, which the check expects to be 120.
         QTest::keyClick(form.Combo_FontMag, Qt::Key_Down);
       },
       [](const TAnnotParamClass& a) { return a.FTextSize == 120; }},
      {"line width", [&] { QTest::keyClick(form.Spinner_LineWidth, Qt::Key_Up); },
       [](const TAnnotParamClass& a) { return a.FFrameWidth == 2; }},
      {"font name from the list",
       [&] {
         // The earlier "individual font" step switched that option off and so disabled this list;
         // it is enabled by hand here.
         form.Combo_Font->setEnabled(true);
         const int row = form.Combo_Font->findText(QStringLiteral("DejaVu Serif"));
         // Inside the lambda a failed ASSERT ends just this step, not the whole test.
         ASSERT_GE(row, 0);
         form.Combo_Font->setCurrentIndex(row);
         // Qt sends activated for a user's choice but not for setCurrentIndex, so the signal is
         // emitted by hand to stand in for the user.
         emit form.Combo_Font->activated(row);
       },
       [](const TAnnotParamClass& a) { return a.FTextFontName == "DejaVu Serif"; }},
      {"background colour",
       [&] {
         Click(form.Radio_BkGroundColor->Button(1));
         DeliverPosted();
         // The radio click causes a preview of its own. It is delivered and thrown away here, so
         // that the count of one below belongs to the palette click.
         window.previews.clear();
         Click(form.ColorEdit_BkGround);
         Click(form.ColorEdit_BkGround->PaletteButton(16));
       },
       [](const TAnnotParamClass& a) { return a.FBkColor == clRed && a.FBkGroundType == C::gab_Individual; }},
  };
  for (const Step& s : steps) {
    SCOPED_TRACE(s.what);
    window.previews.clear();
    s.act();
    DeliverPosted();
    ASSERT_EQ(window.previews.size(), 1u);
    // The preview goes out under the name "TestGraph", not under the name "A1" of the edited
    // style.
    EXPECT_EQ(window.Last().FStylename, "TestGraph");
    EXPECT_TRUE(s.holds(window.Last().Annot()));
    // An ordinary change updates the preview while the window is still hidden; showing it is left
    // to the button tested below.
    EXPECT_FALSE(window.shownAtPreview.back());
    EXPECT_TRUE(form.Modified);
  }
  EXPECT_EQ(window.shows, 0);
  EXPECT_EQ(style->Annot().FTextVAlign, gva_Center) << "the caller's style is untouched";
}

// The button and the radio click both happen before events are delivered. One preview must then
// serve both: the window is already shown when it arrives, and it carries the later alignment
// change.
TEST_F(AnnotTest, ShowGraphShowsTheWindowFirstAndApplies) {
  form.Set_Param(style.get(), nullptr, false);
  form.show();
  Click(form.Button_ShowGraph);
  // A change in the same event adds no second preview.
  Click(form.Radio_HAlign->Button(0));
  DeliverPosted();
  EXPECT_EQ(window.shows, 1);
  ASSERT_EQ(window.previews.size(), 1u);
  EXPECT_TRUE(window.shownAtPreview[0]);
  EXPECT_EQ(window.Last().Annot().FTextHAlign, gha_Left);
  EXPECT_TRUE(form.Can_Close());
  // Without a window the preview does nothing and harms nothing.
  Set_CurrentTestGraphWindow(nullptr);
  Click(form.Button_ShowGraph);
  DeliverPosted();
  // The count is still the one from before the window was taken away.
  EXPECT_EQ(window.previews.size(), 1u);
}

// Nothing compares the pictures; the test fails only if one cannot be saved. The individual
// colours make the frame and background settings visible in them.
TEST_F(AnnotTest, TheTabsAsPictures) {
  auto ancestor = MakeStyle<TGraphStyle_Annot>("Base");
  style->Annot().FBkGroundType = C::gab_Individual;
  style->Annot().FBkColor = RgbToColor(255, 255, 204);
  style->Annot().FFrameColorType = C::gab_Individual;
  style->Annot().FFrameColor = clNavy;
  form.Set_Param(style.get(), ancestor.get(), false);
  form.show();
  for (int32_t t = 0; t < form.PageControl->count(); ++t) {
    form.PageControl->setCurrentIndex(t);
    EXPECT_TRUE(form.grab().save(ScreenshotFolder() + QStringLiteral("/StyleAnnot_%1.png").arg(t)));
  }
}

}  // namespace style_annot_test
