/*
 * Tests the preview toolbar and its scale box against a real preview in one window. The fixture
 * links toolbar and preview; ShowJob then shows the window and sets the job. Control runs both
 * ways: clicks and typed scales change the preview, and changes made on the preview come back as
 * enabled buttons and box text. The layout test needs no job and leaves the window unshown. The
 * last test saves pictures of a whole report and checks a few of their pixels.
 */
#include "PSToolbar.h"

#include <gtest/gtest.h>

#include <QApplication>
#include <QLineEdit>
#include <QStyleOptionComboBox>
#include <QTest>
#include <QToolButton>
#include <QVBoxLayout>

#include "../../platform/gui/GuiTestApp.h"
#include "PJMulti.h"
#include "PJStrings.h"
#include "PSCombo.h"
#include "PSPreview.h"
#include "PrintJobTestSupport.h"

namespace {

using jobtest::PageTextJob;

// A window with the toolbar above the preview of a three-page job.
class ToolbarTest : public jobtest::PrintJobTest {
 protected:
  // Without margins and spacing the toolbar and the preview fill the window edge to edge; the
  // stretch of 1 gives the preview the height left over. Both are children of window, which
  // deletes them.
  ToolbarTest() {
    auto* layout = new QVBoxLayout(&window);
    layout->setContentsMargins(0, 0, 0, 0);
    layout->setSpacing(0);
    toolbar = new TPreviewToolbar(&window);
    preview = new TPreview(&window);
    layout->addWidget(toolbar);
    layout->addWidget(preview, 1);
    window.resize(640, 600);
    toolbar->SetPreview(preview);
  }
  void ShowJob(TCustomPrintJob& job) {
    window.show();
    preview->SetPrintJob(&job);
  }
  bool Enabled(TButtonKind kind) const { return toolbar->Button(kind)->isEnabled(); }

  QWidget window;
  TPreviewToolbar* toolbar = nullptr;
  TPreview* preview = nullptr;
};

TEST_F(ToolbarTest, TheScaleBoxListsTheModesAndStepsAndRefusesATextWithoutANumber) {
  TPreviewComboBox unlinked;
  EXPECT_EQ(unlinked.currentText(), QStringLiteral("not linked"));
  PageTextJob job(3);
  ShowJob(job);
  TPreviewComboBox* box = toolbar->ScaleCombo();
  EXPECT_EQ(box->toolTip(), QStringLiteral("View mode and scale"));
  // At least its old 125 pixels, and wide enough for its longest text beside the arrow.
  EXPECT_GE(box->width(), 125);
  EXPECT_EQ(box->height(), 21);
  // initFrom fills in just the general widget state, so editable is set by hand to make the style
  // lay out the edit field of an editable box. The text has to fit that field, not merely the
  // whole box.
  QStyleOptionComboBox option;
  option.initFrom(box);
  option.editable = true;
  const QRect field = box->style()->subControlRect(QStyle::CC_ComboBox, &option, QStyle::SC_ComboBoxEditField, box);
  EXPECT_GE(field.width(), box->fontMetrics().horizontalAdvance(QStringLiteral("Whole page (100%)")));
  EXPECT_EQ(box->currentText().toStdString(), preview->ScaleText());
  // Dropped down before the items are read. Two modes and eleven scales make 13 entries, and
  // maxVisibleItems matches, so the list opens without scrolling.
  box->DropDown();
  QStringList items;
  for (int i = 0; i < box->count(); ++i) items << box->itemText(i);
  EXPECT_EQ(items, QStringList({"Whole page", "Page width", "10%", "25%", "50%", "75%", "100%", "150%", "200%", "300%",
                                "500%", "700%", "1000%"}));
  EXPECT_EQ(box->maxVisibleItems(), 13);

  // The index counts the two modes first: 0 and 1 are the modes, 2 is 10%, and so 5 is 75%.
  box->Click(5);
  EXPECT_EQ(preview->ViewMode(), vmCustom);
  EXPECT_EQ(preview->ViewScale(), 75);
  EXPECT_EQ(box->currentText(), QStringLiteral("75%"));
  box->Click(1);
  EXPECT_EQ(preview->ViewMode(), vmPageWidth);
  // A text without digits brings up the message, yet the mode still changes from page width to
  // custom.
  box->ApplyScaleText(QStringLiteral("%"));
  EXPECT_EQ(BoxTexts(), std::vector<std::string>{"Invalid scale value"});
  EXPECT_EQ(preview->ViewMode(), vmCustom);

  // Typing keeps digits and "."; Enter applies the digits, Escape restores the text.
  box->setFocus();
  // Cleared first, or the keys would be added to the text already there. From "1x5y0" the letters
  // are dropped and 150 remains.
  box->lineEdit()->clear();
  QTest::keyClicks(box, "1x5y0");
  EXPECT_EQ(box->currentText(), QStringLiteral("150"));
  QTest::keyClick(box, Qt::Key_Return);
  EXPECT_EQ(preview->ViewScale(), 150);
  EXPECT_EQ(box->currentText(), QStringLiteral("150%"));
  box->lineEdit()->clear();
  QTest::keyClicks(box, "2.5");
  QTest::keyClick(box, Qt::Key_Escape);
  EXPECT_EQ(box->currentText(), QStringLiteral("150%"));
  EXPECT_EQ(preview->ViewScale(), 150);
}

TEST_F(ToolbarTest, ButtonsArePlacedInOrderWithTheScaleBoxBeforeZoomOut) {
  struct Case {
    TButtons buttons;
    bool scaleBox;
    TButtonKind scaleBoxPos;
    std::vector<std::pair<TButtonKind, int>> x;
    int comboX;
  };
  // The buttons after the box move on by its width (125 pixels or more) and a gap of 2.
  const int w = toolbar->ScaleCombo()->width() + 2;
  // Buttons are 28 wide and touch. Last page ends at 141 + 28 = 169, where zoom out stands without
  // the box. With it, a gap of 2 puts the box at 171 and zoom out at 171 + w. In the last case
  // zoom out is not among the buttons, yet the box still goes ahead of the others, and refresh
  // precedes close although the set names close first.
  const Case cases[] = {
      {kDefaultToolbarButtons,
       true,
       btnZoomOut,
       {{btnPrint, 1}, {btnLastPage, 141}, {btnZoomOut, 171 + w}, {btnZoomIn, 199 + w}},
       171},
      {kDefaultToolbarButtons, false, btnZoomOut, {{btnZoomOut, 169}, {btnZoomIn, 197}}, 0},
      {kDefaultToolbarButtons, true, btnPrint, {{btnPrint, 3 + w}, {btnZoomIn, 199 + w}}, 3},
      {TButtons{btnClose, btnRefresh}, true, btnZoomOut, {{btnRefresh, 3 + w}, {btnClose, 31 + w}}, 3},
  };
  // The same toolbar goes through the cases, so each one also has to replace the layout of the one
  // before.
  for (const Case& c : cases) {
    toolbar->SetButtons(c.buttons);
    toolbar->SetScaleBox(c.scaleBox);
    toolbar->SetScaleBoxPos(c.scaleBoxPos);
    for (const auto& [kind, x] : c.x) {
      EXPECT_EQ(toolbar->Button(kind)->geometry(), QRect(x, 1, 28, 28)) << kind;
      // isHidden, not isVisible: the window is never shown in this test, so isVisible would be
      // false for each child.
      EXPECT_FALSE(toolbar->Button(kind)->isHidden()) << kind;
    }
    EXPECT_TRUE(toolbar->Button(btnPrintDialog)->isHidden());
    EXPECT_EQ(toolbar->ScaleCombo()->isHidden(), !c.scaleBox);
    if (c.scaleBox) {
      EXPECT_EQ(toolbar->ScaleCombo()->pos(), QPoint(c.comboX, 4));
    }
  }
  // One pixel above and one below the 28 of a button.
  EXPECT_EQ(toolbar->height(), 30);
  EXPECT_EQ(toolbar->Button(btnZoomIn)->toolTip(), QStringLiteral("Zoom in"));
  EXPECT_EQ(toolbar->Button(btnPrinterSetupDialog)->toolTip(), QStringLiteral("Printer setup dialog"));
}

TEST_F(ToolbarTest, ButtonsFollowThePageAndTheScaleAndOperateThePreview) {
  PageTextJob job(3);
  ShowJob(job);
  struct Case {
    TButtonKind click;
    int32_t page;
    bool back;     // first and previous page
    bool forward;  // next and last page
  };
  // btnUser comes first because it leaves the page alone, which checks the button states for page
  // 1 before paging begins.
  const Case cases[] = {
      {btnUser, 1, false, true},    {btnNextPage, 2, true, true},   {btnLastPage, 3, true, false},
      {btnPrevPage, 2, true, true}, {btnFirstPage, 1, false, true},
  };
  for (const Case& c : cases) {
    toolbar->ButtonClick(c.click);
    EXPECT_EQ(preview->PageIndex(), c.page) << c.click;
    EXPECT_EQ(Enabled(btnFirstPage), c.back) << c.click;
    EXPECT_EQ(Enabled(btnPrevPage), c.back) << c.click;
    EXPECT_EQ(Enabled(btnNextPage), c.forward) << c.click;
    EXPECT_EQ(Enabled(btnLastPage), c.forward) << c.click;
  }
  preview->SetViewMode(vmCustom);
  preview->SetViewScale(1000);
  EXPECT_FALSE(Enabled(btnZoomIn));
  EXPECT_TRUE(Enabled(btnZoomOut));
  // A real click this time, through the button's signal instead of a call to ButtonClick. It takes
  // the scale one step down, from 1000 to 700.
  toolbar->Button(btnZoomOut)->click();
  EXPECT_EQ(preview->ViewScale(), 700);
  preview->SetViewScale(10);
  EXPECT_TRUE(Enabled(btnZoomIn));
  EXPECT_FALSE(Enabled(btnZoomOut));
  toolbar->ButtonClick(btnWholePage);
  EXPECT_EQ(preview->ViewMode(), vmWholePage);

  // The click handler may veto; the user button has its own event; Print prints the job.
  toolbar->SetOnButtonClick([](TCustomPreviewToolbar*, TButtonKind kind, bool& allow) { allow = kind != btnNextPage; });
  toolbar->ButtonClick(btnNextPage);
  EXPECT_EQ(preview->PageIndex(), 1);
  int userClicks = 0;
  toolbar->SetOnUserButtonClick([&](TCustomPreviewToolbar*) { ++userClicks; });
  toolbar->ButtonClick(btnUser);
  EXPECT_EQ(userClicks, 1);
  toolbar->ButtonClick(btnPrint);
  // One PDF page for each page of the job.
  EXPECT_EQ(printtest::ReadPdfInfo(pdfFile()).pages, 3);
  toolbar->ButtonClick(btnClose);
  EXPECT_FALSE(window.isVisible());
}

TEST_F(ToolbarTest, APictureOfThePreviewOfAThreePageReport) {
  QObject owner;
  auto* notes = new TStringsPrintJob(&owner);
  notes->SetTitle("Notes");
  notes->SetMarginsUnits(unMillimeters);
  notes->SetMargins(TMargins{20, 25, 10, 25});
  notes->SetOptions({joMargins});
  std::vector<std::string> lines;
  // Ninety lines are enough to run over onto a second page. With the one page of the summary the
  // report has the three pages expected below.
  for (int i = 1; i <= 90; ++i) lines.push_back("Note line " + std::to_string(i) + "\tof the venue");
  notes->SetStrings(lines);
  ASSERT_EQ(notes->PageCount(), 2);
  auto* summary = new PageTextJob(1, "Summary", &owner);
  auto* report = new TMultiPrintJob(&owner);
  report->Add(notes);
  report->Add(summary);
  ShowJob(*report);
  ASSERT_EQ(preview->PageText(), "Page 1 of 3");

  QApplication::processEvents();  // the scroll area lays its bars out on a posted event
  const QImage picture = window.grab().toImage();
  EXPECT_TRUE(picture.save(ScreenshotFolder() + QStringLiteral("/print_preview.png")));
  EXPECT_TRUE(toolbar->grab().save(ScreenshotFolder() + QStringLiteral("/print_preview_toolbar.png")));
  // The grey background beside the sheet, the white sheet, its shadow.
  const QRect sheet(preview->Page()->mapTo(&window, QPoint(0, 0)), preview->Page()->size());
  // Four pixels to the left falls inside the margin of 8 around the sheet.
  EXPECT_EQ(QColor(picture.pixel(sheet.left() - 4, sheet.center().y())), QColor(0x80, 0x80, 0x80));
  EXPECT_EQ(QColor(picture.pixel(sheet.center().x(), sheet.bottom() - 12)), QColor(Qt::white));
  // The shadow takes the last 8 rows, bottom - 7 to bottom, so the border is the row just above it
  // and the paper starts higher up, as at bottom - 12.
  EXPECT_EQ(QColor(picture.pixel(sheet.center().x(), sheet.bottom() - 8)), QColor(Qt::black)) << "border";
  EXPECT_EQ(QColor(picture.pixel(sheet.right() - 2, sheet.bottom() - 2)), QColor(0x40, 0x40, 0x40));

  preview->SetViewMode(vmCustom);
  preview->SetViewScale(100);
  // The new scale changes the scroll bars, so the posted layout events have to run again before
  // the window is grabbed.
  QApplication::processEvents();
  EXPECT_TRUE(window.grab().save(ScreenshotFolder() + QStringLiteral("/print_preview_100.png")));
  const QImage glyphs = PreviewToolbarGlyphs();
  // Thirteen glyphs of 16 by 16 side by side in one strip.
  EXPECT_EQ(glyphs.size(), QSize(13 * 16, 16));
  // Six times larger, 1248 by 96, for viewing; scaled uses the fast transformation by default,
  // which keeps the pixel edges hard.
  EXPECT_TRUE(glyphs.scaled(glyphs.size() * 6).save(ScreenshotFolder() + QStringLiteral("/print_preview_glyphs.png")));
}

}  // namespace
