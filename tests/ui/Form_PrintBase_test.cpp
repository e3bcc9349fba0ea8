/*
 * Exercises the print dialog, its abort form and the page layout base against a PDF print device
 * that the fixture supplies as pdf. The dialog tests write printer settings first and then build
 * the form, because its constructor reads them, picks the device's paper and orientation and fills
 * the labels. The job tests run a small two-page form through its Print button and look at the
 * result code, the message boxes and the output folder afterwards. Device, settings file, message
 * responder and progress hook outlive a single form, so loops over cases reset the ones they
 * depend on. Modal dialogs block their caller, so whatever answers them has to exist before they
 * open.
 */
#include "Form_PrintBase.h"

#include <gtest/gtest.h>

#include <QComboBox>
#include <QGroupBox>
#include <QLabel>
#include <QPageSetupDialog>
#include <QPainter>
#include <QPushButton>
#include <QRadioButton>

#include <stdexcept>

#include "Canvas.h"
#include "PlatformHooks.h"
#include "UiTestSupport.h"

namespace {

using PrintBaseTest = uitest::UiTest;

std::string LabelText(const QLabel* label) { return label->text().toStdString(); }

// Paper and orientation are stored as numeric codes: the table pairs 1 with Letter, 8 with A3 and
// orientation 2 with landscape. With nothing stored the form falls back to A4 portrait, while code
// 5 leaves the paper label blank instead of falling back.
TEST_F(PrintBaseTest, LabelsShowTheStoredPaperAndOrientation) {
  struct Case {
    std::vector<std::pair<std::string, std::string>> stored;
    std::string paperText;
    std::string orientationText;
  };
  const Case cases[] = {
      {{}, "A4 (210 x 297 mm)", "Orientation: Portrait"},
      {{{"PageSize", "1"}}, "Letter 8.5 x 11 in ", "Orientation: Portrait"},
      {{{"PageSize", "8"}}, "A3 (297 x 420 mm)", "Orientation: Portrait"},
      {{{"PageSize", "5"}}, "", "Orientation: Portrait"},
      {{{"Orientation", "2"}}, "A4 (210 x 297 mm)", "Orientation: Landscape"},
      // A printer that is gone: the current one stays and still gets the stored paper and orientation.
      {{{"PrinterName", "Gone Printer"}, {"PageSize", "8"}, {"Orientation", "2"}},
       "A3 (297 x 420 mm)",
       "Orientation: Landscape"},
  };
  for (const Case& c : cases) {
    // Each case starts without a settings file; otherwise the PageSize of an earlier row would
    // still be there for the row that stores an orientation alone.
    std::filesystem::remove(Get_UserIniPath());
    for (const auto& [key, value] : c.stored) Settings()->WriteString("Printer Settings", key, value);
    TForm_PrintBase form(nullptr, "Hall");
    // The device stays the same object even in the last case, whose stored printer name matches no
    // printer.
    EXPECT_EQ(&platform::CurrentPrintDevice(), pdf);
    EXPECT_EQ(LabelText(form.Label_Printer_Name), "PDF file");
    EXPECT_EQ(LabelText(form.Label_Printer_PageSize), c.paperText);
    EXPECT_EQ(LabelText(form.Label_Printer_Orientation), c.orientationText);
  }
  // The last case stored 8 and 2. The form is already destroyed at this point, so the codes were
  // set on the device itself and not just shown in the labels.
  EXPECT_EQ(pdf->paperCode(), 8);
  EXPECT_EQ(pdf->orientationCode(), 2);
  EXPECT_TRUE(boxes.Requests().empty());
}

// The error box comes from the constructor, since it is checked before exec runs. The dialog has
// to remain usable after it, and rejecting it gives mrCancel like an ordinary cancel.
TEST_F(PrintBaseTest, AnEmptyPrinterListShowsTheOffLineErrorAndTheDialogStillOpens) {
  printtest::ScopedPrinterNames names({});
  TForm_PrintBase form(nullptr, "Hall");
  EXPECT_EQ(BoxTexts(), std::vector<std::string>{"Error - Printer could be off line"});
  uitest::ModalAnswerer answerer([](QDialog& dialog) { dialog.reject(); });
  EXPECT_EQ(form.exec(), platform::mrCancel);
  EXPECT_EQ(answerer.Seen(), std::vector<std::string>{"Form_PrintBase"});
}

TEST_F(PrintBaseTest, SetupStoresPrinterPaperAndOrientation) {
  TForm_PrintBase form(nullptr, "Hall");
  // Captured by reference, so one answerer can cancel the first setup dialog and accept the
  // second.
  bool accept = false;
  uitest::ModalAnswerer answerer([&](QDialog& dialog) {
    auto* landscape = dialog.findChild<QRadioButton*>(QStringLiteral("landscape"));
    auto* sizes = dialog.findChild<QComboBox*>(QStringLiteral("pageSizeCombo"));
    // The first pass has accept false and simply cancels. If a later pass can't find the controls,
    // it records a failure and still rejects the dialog, because an unanswered modal dialog would
    // hang the test.
    if (!accept || landscape == nullptr || sizes == nullptr) {
      EXPECT_TRUE(!accept) << "the page setup dialog has no landscape button or size list";
      dialog.reject();
      return;
    }
    landscape->click();
    sizes->setCurrentIndex(sizes->findText(QStringLiteral("Letter"), Qt::MatchContains));
    dialog.accept();
  });
  form.Button_Setup->click();  // cancelled: nothing stored
  // The absent PageSize key is the proof that cancelling wrote nothing; the same key must hold 1,
  // the code for Letter, after the accepted run.
  EXPECT_FALSE(Settings()->ValueExists("Printer Settings", "PageSize"));
  accept = true;
  form.Button_Setup->click();
  ASSERT_EQ(answerer.Seen(), (std::vector<std::string>{"QPageSetupDialog", "QPageSetupDialog"}));
  EXPECT_EQ(Settings()->ReadString("Printer Settings", "PrinterName", ""), "PDF file");
  EXPECT_EQ(Settings()->ReadInteger("Printer Settings", "PageSize", 0), 1);
  EXPECT_EQ(Settings()->ReadInteger("Printer Settings", "Orientation", 0), 2);
  // The open form's labels follow the accepted setup without the form being built again.
  EXPECT_EQ(LabelText(form.Label_Printer_PageSize), "Letter 8.5 x 11 in ");
  EXPECT_EQ(LabelText(form.Label_Printer_Orientation), "Orientation: Landscape");
}

// Besides captions and sizes this walks the abort flag through its states: clear at first, set by
// the Cancel button, cleared by Reset_Abort and set again by reject.
TEST_F(PrintBaseTest, FormsHaveTheirCaptionsAndSizes) {
  TForm_PrintBase form(nullptr, "Hall");
  EXPECT_EQ(form.windowTitle(), QStringLiteral("Print Control"));
  EXPECT_EQ(form.HelpContext(), 1281);
  EXPECT_EQ(form.size(), QSize(392, 250));
  EXPECT_EQ(form.GroupBox_Printer->title(), QStringLiteral("Printer"));
  EXPECT_EQ(form.Button_Setup->text(), QStringLiteral("&Setup..."));
  EXPECT_EQ(form.Button_Print->text(), QStringLiteral("&Print"));
  EXPECT_EQ(form.Button_Esc->text(), QStringLiteral("Cancel"));
  EXPECT_EQ(form.ProjectName(), "Hall");
  TForm_PrintAbort* abort = form.Form_Abort();
  ASSERT_NE(abort, nullptr);
  // The print form is the parent, so Qt deletes the abort form along with it and the pointer must
  // not be used after that.
  EXPECT_EQ(abort->parent(), &form);
  EXPECT_EQ(abort->windowTitle(), QStringLiteral("Printing..."));
  EXPECT_EQ(abort->size(), QSize(261, 97));
  EXPECT_EQ(abort->Button_Esc->text(), QStringLiteral("&Cancel"));
  abort->SetParam("Page 2");
  EXPECT_EQ(abort->StatusPane->text(), QStringLiteral("Page 2"));
  EXPECT_FALSE(abort->IsAborted());
  abort->Button_Esc->click();
  EXPECT_TRUE(abort->IsAborted());
  EXPECT_EQ(abort->result(), platform::mrAbort);
  // Without this reset the flag from the button click would still be set, and the check after
  // reject would pass whether or not reject sets it.
  abort->Reset_Abort();
  EXPECT_FALSE(abort->IsAborted());
  abort->reject();  // Escape and closing the window cancel the job too
  EXPECT_TRUE(abort->IsAborted());

  form.show();
  EXPECT_TRUE(form.grab().save(ScreenshotFolder() + QStringLiteral("/print_dialog.png")));
  // The reject above left the flag set, so it is cleared before the abort form is shown for its
  // picture.
  form.Form_Abort()->Reset_Abort();
  form.Form_Abort()->SetParam("Printing...");
  form.Form_Abort()->show();
  EXPECT_TRUE(form.Form_Abort()->grab().save(ScreenshotFolder() + QStringLiteral("/print_abort.png")));
}

// A job of two pages, each with its own text; page 2 can fail or be cancelled.
class TwoPageForm : public TForm_PrintBase {
 public:
  // Selects what happens around the page break: a normal second page, an exception while drawing
  // it, or a cancel that arrives before it starts.
  enum class Page2 { Print, Throw, CancelBefore };
  TwoPageForm(Page2 page2) : TForm_PrintBase(nullptr, "Hall"), page2_(page2) {}
  int pumps = 0;

  void Print() override {
    reject();  // Escape on the dialog during the job: the job's Cancel is in the abort form
    DrawText("First page of Hall");
    // A zero timer doesn't click at once; it waits until events are processed. The click therefore
    // lands while the job is running, during the progress hook, as a user's click would.
    if (page2_ == Page2::CancelBefore) QTimer::singleShot(0, Form_Abort()->Button_Esc, &QPushButton::click);
    // False means the job was cancelled. Returning without drawing is enough; ending the job is
    // left to the code that called Print.
    if (!NextPage()) return;
    if (page2_ == Page2::Throw) throw std::runtime_error("Page two could not be drawn");
    DrawText("Second page of Hall");
  }

 private:
  // Fetches the painter and sets the font on each call, so the second page doesn't rely on state
  // kept from the first.
  static void DrawText(const char* text) {
    QPainter* painter = platform::CurrentPrintDevice().painter();
    QFont font(QStringLiteral("DejaVu Sans"));
    font.setPixelSize(60);
    painter->setFont(font);
    painter->drawText(300, 400, QString::fromLatin1(text));
  }
  Page2 page2_;
};

// The progress hook of the tests: every call lets pending events through.
int pumpCalls = 0;
void CountingPump() {
  ++pumpCalls;
  // This is where the queued click on the abort form's button gets delivered; without it the
  // cancel case would run through to its second page.
  QApplication::processEvents();
}

// Success gives mrOk and a new file, an exception gives mrAbort and a box with its text, and a
// cancel gives mrCancel without a box. The last two must leave the output path as it was, whether
// it held a file or not.
TEST_F(PrintBaseTest, PrintRunsEndSucceedOrAreDroppedWithoutTouchingTheFile) {
  struct Case {
    TwoPageForm::Page2 page2;
    bool earlierFile;
    int result;
    std::vector<std::string> boxes;
  };
  const Case cases[] = {
      {TwoPageForm::Page2::Print, true, platform::mrOk, {}},
      {TwoPageForm::Page2::Throw, true, platform::mrAbort, {"Page two could not be drawn"}},
      {TwoPageForm::Page2::CancelBefore, false, platform::mrCancel, {}},
  };
  platform::Install_ProgressPump(&CountingPump);
  for (const Case& c : cases) {
    // The cases lie in one array, so the distance from its start is the case number used in
    // failure messages.
    const int index = static_cast<int>(&c - cases);
    std::filesystem::remove(pdfFile());
    if (c.earlierFile) printtest::WriteBytes(pdfFile(), "earlier document");
    // A fresh responder drops the boxes of the previous case; the exception text would otherwise
    // turn up in the cancel case.
    boxes = platform::ScriptedResponder();
    pumpCalls = 0;
    TwoPageForm form(c.page2);
    form.Button_Print->click();
    EXPECT_EQ(form.result(), c.result) << index;
    EXPECT_EQ(BoxTexts(), c.boxes) << index;
    // Print asks for one page break, and the hook is expected to run once per job, also when the
    // job fails or is cancelled.
    EXPECT_EQ(pumpCalls, 1) << index;
    EXPECT_FALSE(pdf->isPrinting()) << index;
    EXPECT_FALSE(form.Form_Abort()->isVisible()) << index;
    EXPECT_TRUE(form.Button_Print->isEnabled()) << index;
    // The folder may hold the output file and nothing else: one entry if that file exists, none if
    // it doesn't.
    EXPECT_EQ(printtest::FolderEntries(folder.file("out")).size(), std::filesystem::exists(pdfFile()) ? 1u : 0u)
        << index << ": a temporary was left behind";
    if (c.result == platform::mrOk) {
      const printtest::PdfInfo info = printtest::ReadPdfInfo(pdfFile());
      EXPECT_EQ(info.pages, 2);
      EXPECT_EQ(info.title, "Vantu");
      const std::string text = printtest::ReadPdfText(pdfFile());
      EXPECT_NE(text.find("First page of Hall"), std::string::npos) << text;
      EXPECT_NE(text.find("Second page of Hall"), std::string::npos) << text;
    } else if (c.earlierFile) {
      // Compares the bytes, since a file that merely exists could have been emptied or partly
      // overwritten by the failed job.
      EXPECT_EQ(printtest::ReadBytes(pdfFile()), "earlier document") << index;
    } else {
      EXPECT_FALSE(std::filesystem::exists(pdfFile())) << index;
    }
  }
  // The hook is global and would go on counting and pumping events in later tests.
  platform::Install_ProgressPump(nullptr);
}

// Rect holds margin widths here, not page edges: 237 left, top and bottom, 178 right. They are
// equal in both orientations because the short side is 2479 either way. The tab stops follow the
// current page width instead, at a sixth and a half rounded down: 2479 gives 413 and 1239, 3508
// gives 584 and 1754.
TEST_F(PrintBaseTest, PrintingBaseMarginsComeFromTheShortSide) {
  struct Case {
    int orientation;
    std::array<int32_t, 3> tabs;
  };
  // 2479 x 3508 pixels: round(2479 * 0.09569) = 237, round(2479 * 0.07177) = 178.
  const Case cases[] = {{platform::kOrientationPortrait, {413, 1239, 0}},
                        {platform::kOrientationLandscape, {584, 1754, 0}}};
  const int32_t lineHeight = 2 * platform::FontEmHeight(platform::FontSpec{}, 300);
  for (const Case& c : cases) {
    pdf->setOrientationCode(c.orientation);
    TPrintingBase outside("Dunmar", "Hall");
    EXPECT_EQ(outside.CompanyName(), "Dunmar");
    EXPECT_EQ(outside.ProjectName(), "Hall");
    EXPECT_EQ(outside.PageNo(), 0);
    EXPECT_EQ(outside.PagePos(), 0);
    EXPECT_EQ(outside.Rect(), (TRect{237, 237, 178, 237})) << c.orientation;
    EXPECT_EQ(outside.TabStops(), c.tabs) << c.orientation;
    EXPECT_EQ(outside.LineHeight(), lineHeight);
    EXPECT_EQ(lineHeight, 66);
    EXPECT_GT(outside.DotWidth(), 0);
    // Measured on the printer's canvas during a document: the same layout.
    ASSERT_TRUE(pdf->begin());
    // Building the layout inside a document measures on the live painter, so the transform is
    // compared before and after to show that page drawing isn't shifted or scaled by it.
    const QTransform before = pdf->painter()->worldTransform();
    TPrintingBase inside("", "Hall");
    EXPECT_EQ(pdf->painter()->worldTransform(), before);
    // Ends the document so that the next case can change the orientation and begin a new one.
    pdf->abort();
    EXPECT_EQ(inside.Rect(), outside.Rect());
    EXPECT_EQ(inside.LineHeight(), lineHeight);
    EXPECT_NEAR(inside.DotWidth(), outside.DotWidth(), 1);
  }
}

}  // namespace
