/*
 * Drives the picture style dialog through its widgets: sizes in the current unit, the include
 * boxes, the format lists and the refusal of bad sizes. RunDialog takes the form and the style,
 * runs a lambda that edits the widgets, and returns whether the dialog was accepted or stayed
 * open, along with the reports of the edits. Style members and unit are set before that call,
 * since the form is filled from them.
 */
#include "XG_Style_Picture_Form.h"

#include <gtest/gtest.h>

#include <QCheckBox>
#include <QComboBox>
#include <QLabel>
#include <QTabWidget>

#include "MTNEdit.h"
#include "StyleDialogTestSupport.h"

namespace style_picture_test {

using namespace style_dialog_test;
using D = TGraphDoExtPaintTypes;

struct PictureTest : DialogFixture {
  // The last tab is kept by the class and not by the form, so it would carry over from one test to
  // the next.
  PictureTest() { TForm_Style_Picture::Forget_LastTab(); }
  TForm_Style_Picture form;
  std::unique_ptr<TGraphStyle_Picture> style = MakeStyle<TGraphStyle_Picture>("P1", "Project\\P1\\");
};

TEST_F(PictureTest, SizesShowInTheCurrentUnitAndAreStoredInIt) {
  style->FPic.Units = mu_Millimeter;
  style->FPic.GraphWidth = 100;
  style->FPic.GraphHeight = 50;
  form.Set_Param(style.get(), nullptr, false);
  EXPECT_EQ(form.NEd_GraphWidth->text(), QStringLiteral("100"));
  EXPECT_EQ(form.Label_Units->text(), QStringLiteral("Units: Millimeter"));

  DefaultMarginUnit = mu_Inch;
  const RunResult r = RunDialog(
      form, style.get(), nullptr, false,
      [&] {
        EXPECT_EQ(form.NEd_GraphWidth->text(), QStringLiteral("3.937"));
        EXPECT_EQ(form.Label_Units->text(), QStringLiteral("Units: Inch"));
      },
      true);
  ASSERT_TRUE(r.accepted);
  EXPECT_TRUE(r.modified);
  EXPECT_EQ(style->FPic.Units, mu_Inch);
  // The shown text is what gets stored: 100 mm are 3.93701 inch, shown as 3.937, and 50 mm are
  // 1.9685, stored as 1.969. The tolerance of 1e-9 would fail for the unrounded values.
  EXPECT_NEAR(style->FPic.GraphWidth, 3.937, 1e-9);
  EXPECT_NEAR(style->FPic.GraphHeight, 1.969, 1e-9);
}

TEST_F(PictureTest, TheIncludeBoxesWriteTheirMembersAndKeepTheOthers) {
  style->FPic.DoItems = {D::dxp_Annots, D::dxp_Marker, D::dxp_UserIcon, D::dxp_CurveNames};
  const RunResult r = RunDialog(
      form, style.get(), nullptr, false,
      [&] {
        EXPECT_TRUE(form.Check_ShowNames->isEnabled());
        // This box disables the names box but must not remove dxp_CurveNames, which is still in
        // the expected set.
        Click(form.Check_OnlyLegends);
        EXPECT_FALSE(form.Check_ShowNames->isEnabled()) << "at once";
        Click(form.Check_ProcWin);
        Click(form.Check_DrawLegends);
        Click(form.Check_ShowHeader);
        // Index 8, index 2 and button 1 are expected below as Custom, cpf_JPG and gsm_OuterFrame,
        // so reordering a list breaks these pairs.
        form.Combo_PixelFormat->setCurrentIndex(8);
        form.Combo_CopyFormat->setCurrentIndex(2);
        Click(form.Radio_SizingMode->Button(1));
      },
      true);
  ASSERT_TRUE(r.accepted);
  const TGraphDoExtPaintSet expected{D::dxp_Annots,      D::dxp_Marker,  D::dxp_UserIcon,    D::dxp_CurveNames,
                                     D::dxp_OnlyLegends, D::dxp_ProcWin, D::dxp_DrawLegends, D::dxp_ShowHeader};
  EXPECT_EQ(style->FPic.DoItems, expected);
  EXPECT_EQ(style->FPic.Bmp_PixelFormat, BitmapPixelFormat::Custom) << "\"b/w\"";
  EXPECT_EQ(style->FPic.CopyFormat, TCopyPicFormatTypes::cpf_JPG);
  EXPECT_EQ(style->FPic.SizingMode, TGraphSizingModeTypes::gsm_OuterFrame);
}

TEST_F(PictureTest, APixelFormatListWithoutSelectionKeepsTheStoredFormat) {
  style->FPic.Bmp_PixelFormat = BitmapPixelFormat::Bits16;
  const RunResult r = RunDialog(
      form, style.get(), nullptr, false,
      [&] {
        EXPECT_EQ(form.Combo_PixelFormat->currentText(), QStringLiteral("16 bit"));
        // -1 means no selection, so there is no index to turn into a format and the stored Bits16
        // has to stay.
        form.Combo_PixelFormat->setCurrentIndex(-1);
      },
      true);
  ASSERT_TRUE(r.accepted);
  EXPECT_EQ(style->FPic.Bmp_PixelFormat, BitmapPixelFormat::Bits16);
}

TEST_F(PictureTest, AnInvalidSizeKeepsTheDialogOpenOnSettingsAndTheEditReports) {
  struct Case {
    const char* width;
    const char* height;
    bool widthReports;
  };
  // With both sizes 0 the width alone reports, so one bad edit is enough to end the check. A blank
  // width counts as missing and not as 0, with a text of its own.
  const std::vector<Case> cases{{"0", "50", true}, {"50", "0", false}, {"0", "0", true}, {"", "50", true}};
  for (const Case& c : cases) {
    SCOPED_TRACE(std::string(c.width) + " x " + c.height);
    const std::vector<uint8_t> before = StyleBytes(*style);
    QWidget* reporter = nullptr;
    const RunResult r = RunDialog(
        form, style.get(), nullptr, false,
        [&] {
          TypeInto(form.NEd_GraphWidth, QString::fromLatin1(c.width));
          TypeInto(form.NEd_GraphHeight, QString::fromLatin1(c.height));
          // The info tab is in front when OK is clicked, so the refusal has to switch back to the
          // settings tab.
          form.PageControl->setCurrentIndex(TForm_Style_Picture::kTabInfo);
        },
        true, [&] { EXPECT_EQ(form.PageControl->currentIndex(), TForm_Style_Picture::kTabSettings); });
    EXPECT_TRUE(r.stayedOpen);
    EXPECT_FALSE(r.accepted);
    EXPECT_EQ(StyleBytes(*style), before);
    ASSERT_EQ(r.reports.size(), 1u) << "one edit reports";
    reporter = r.reports[0].edit;
    EXPECT_EQ(reporter, c.widthReports ? form.NEd_GraphWidth : form.NEd_GraphHeight);
    const char* title = std::string(c.width).empty() ? "Entry is missing " : "Entered values are out of range ";
    EXPECT_NE(r.reports[0].text.find(title), std::string::npos) << r.reports[0].text;
  }
}

TEST_F(PictureTest, TheTabsAsPictures) {
  auto ancestor = MakeStyle<TGraphStyle_Picture>("Base");
  form.Set_Param(style.get(), ancestor.get(), true);
  form.show();
  for (int32_t t = 0; t < form.PageControl->count(); ++t) {
    form.PageControl->setCurrentIndex(t);
    // The tab index goes into the file name, so each tab gets its own picture.
    EXPECT_TRUE(form.grab().save(ScreenshotFolder() + QStringLiteral("/StylePicture_%1.png").arg(t)));
  }
}

}  // namespace style_picture_test
