/*
 * Drives the print dialog against a PDF output file and reads the result back as page counts, text
 * and rendered pixels. Most tests build the report's inputs by hand and open the dialog directly;
 * the last two start the whole window and let its print command gather them. The ticked report
 * parts outlive a dialog, so the fixture resets them before and after a test. Questions raised
 * during a run go to a scripted responder, which can feed in the next Escape itself.
 */
#include "KO_Print_Form.h"

#include <QKeyEvent>

#include <filesystem>
#include <fstream>
#include <iterator>

#include "BuildVersion.h"
#include "EscapeLatch.h"
#include "KOMainTestSupport.h"
#include "MessageBoxes.h"
#include "PJMulti.h"
#include "PSPreview.h"
#include "PSToolbar.h"
#include "PdfPrintDevice.h"
#include "PrintDevice.h"
#include "PrintTestSupport.h"
#include "RecordingCanvas.h"

namespace ko_print_form_test {

namespace fs = std::filesystem;

// A file that cannot be opened gives an empty string, so a comparison with the expected content
// fails instead of throwing.
std::string ReadAll(const std::string& aFile) {
  std::ifstream in(aFile, std::ios::binary);
  return std::string(std::istreambuf_iterator<char>(in), {});
}

// The search resumes one character after the last hit, so overlapping hits count too: "aa" is
// found twice in "aaa".
int Count(const std::string& aText, const std::string& aPart) {
  int n = 0;
  for (std::size_t at = aText.find(aPart); at != std::string::npos; at = aText.find(aPart, at + 1)) ++n;
  return n;
}

// Answers "Terminate printing?" from a list; after each answer it posts the next Escape press if asked to.
class TerminateResponder : public platform::DialogResponder {
 public:
  TerminateResponder(std::vector<int> aAnswers, QWidget* aTarget) : FAnswers(std::move(aAnswers)), FTarget(aTarget) {}
  int Answer(const platform::MessageRequest& aRequest) override {
    texts.push_back(aRequest.text);
    // Past the end of the list the answer is Yes, so one question too many ends the run instead of
    // prolonging it; it still shows in the size of texts.
    const int answer = next < FAnswers.size() ? FAnswers[next] : platform::mrYes;
    // Advanced before the key events go out, because sendEvent delivers synchronously: a question
    // raised by that press must already get the next answer.
    ++next;
    if (answer == platform::mrNo) {
      // The next press comes while the run goes on.
      QKeyEvent press(QEvent::KeyPress, Qt::Key_Escape, Qt::NoModifier);
      QKeyEvent release(QEvent::KeyRelease, Qt::Key_Escape, Qt::NoModifier);
      QCoreApplication::sendEvent(FTarget, &press);
      QCoreApplication::sendEvent(FTarget, &release);
    }
    return answer;
  }
  // Posted events wait in the queue until events are next processed, so this can be called before
  // the click that starts the run. The queue takes ownership of them, hence the heap, while the
  // events sent in Answer can live on the stack.
  static void PostEscape(QWidget* aTarget) {
    QCoreApplication::postEvent(aTarget, new QKeyEvent(QEvent::KeyPress, Qt::Key_Escape, Qt::NoModifier));
    QCoreApplication::postEvent(aTarget, new QKeyEvent(QEvent::KeyRelease, Qt::Key_Escape, Qt::NoModifier));
  }
  std::vector<std::string> texts;
  std::size_t next = 0;

 private:
  std::vector<int> FAnswers;
  // Not owned; it must outlive the scope in which this responder is installed.
  QWidget* FTarget;
};

class KOPrintFormTest : public kotest::KOTest {
 protected:
  KOPrintFormTest() {
    platform::EscapeLatch::Install();
    TForm_Print::ResetRememberedItemsForTests();
    // One recorded rectangle serves as the side-view picture, so a dialog made by Open needs
    // neither the page nor the engine.
    platform::RecordingCanvas contourCanvas(400, 300);
    contourCanvas.rectangle(platform::GdiRect{0, 0, 400, 300});
    contour = contourCanvas.takeMetafile();
  }
  ~KOPrintFormTest() override { TForm_Print::ResetRememberedItemsForTests(); }

  std::unique_ptr<TForm_Print> Open(const std::vector<std::string>& aNotes) {
    auto form = std::make_unique<TForm_Print>();
    // The dialog gets the addresses of fixture members, which is fine here because the form is
    // destroyed at the end of the test body, before the fixture.
    form->Set_Param("project", "", nullptr, &contour, &venue, &speaker, &band, aNotes);
    form->show();
    kotest::Deliver();
    return form;
  }

  platform::Metafile contour;
  std::vector<std::string> band{"Band = Mid-band (250 .. 2kHz)"};
  std::vector<std::string> speaker{"Speaker type = Vantu 8", "Height = 1.00 Meter", "Inclination = 0.0 deg"};
  // The lines with a single blank are separators, in the form in which the page's Get_PrintStrings
  // delivers them.
  std::vector<std::string> venue{"Headroom = 3.0 dB", " ", "1: SPL", "  SPL1 = 86.00    SPL2 = 74.00 dB", " "};
  std::vector<std::string> notes{"First line of notes", "Second line"};
};

// The first dialog has its own block, so it is gone before the second opens; the ticks seen in the
// second can only come from the remembered items.
TEST_F(KOPrintFormTest, DialogShowsTheReportAndRemembersTheTickedItems) {
  {
    auto form = Open(notes);
    EXPECT_EQ(form->windowTitle(), QStringLiteral("Printing"));
    EXPECT_EQ(form->size(), QSize(918, 532));
    ASSERT_GT(form->Combo_Printers->count(), 0);
    // Looked up from the end, since the number of printers listed before it depends on the
    // machine.
    EXPECT_EQ(form->Combo_Printers->itemText(form->Combo_Printers->count() - 1), QStringLiteral("PDF file"));
    EXPECT_EQ(form->SpinEdit_Copies->minimum(), 1);
    EXPECT_EQ(form->SpinEdit_Copies->maximum(), 1000);
    EXPECT_EQ(form->SpinEdit_Copies->value(), 1);
    EXPECT_EQ(form->Button_Setup->text(), QStringLiteral("&Setup"));
    EXPECT_EQ(form->Button_Print->text(), QStringLiteral("&Start"));
    for (QCheckBox* c : {form->Check_Notes, form->Check_Params, form->Check_Graphs}) {
      EXPECT_TRUE(c->isChecked()) << c->text().toStdString() << ": the first opening ticks all";
    }
    // Notes, parameters and graphs take one page apiece; unticking the graphs below brings the
    // count down to 2 at once.
    EXPECT_EQ(form->Report().PageCount(), 3);
    EXPECT_EQ(form->Label_Page->text(), QStringLiteral("Page 1 of 3"));
    EXPECT_TRUE(form->Label_Zoom->text().startsWith(QStringLiteral("Zoom: ")));
    EXPECT_EQ(form->Toolbar->Buttons(),
              (TButtons{btnFirstPage, btnPrevPage, btnNextPage, btnLastPage, btnZoomOut, btnZoomIn}));
    EXPECT_TRUE(form->grab().save(ScreenshotFolder() + "/ko_print_dialog.png"));
    form->Check_Graphs->click();
    EXPECT_FALSE(form->Check_Graphs->isChecked());
    EXPECT_EQ(form->Report().PageCount(), 2);
  }
  EXPECT_EQ(TForm_Print::RememberedItems(), 3);
  auto again = Open({});
  EXPECT_FALSE(again->Check_Graphs->isChecked()) << "remembered for the run";
  EXPECT_TRUE(again->Check_Params->isChecked());
  // Notes are still ticked here, but the list passed in is empty, and the graphs are off, so just
  // the parameter page is left.
  EXPECT_EQ(again->Report().PageCount(), 1) << "no notes job without notes";
}

TEST_F(KOPrintFormTest, StartPrintsTheWholeReportWithHeadersFootersAndProgress) {
  auto form = Open(notes);
  std::vector<int> progress;
  QObject::connect(form->ProgressBar, &QProgressBar::valueChanged, [&](int v) { progress.push_back(v); });
  form->SpinEdit_Copies->setValue(2);
  QTest::mouseClick(form->Button_Print, Qt::LeftButton);
  EXPECT_EQ(platform::CurrentPrintDevice().copies(), 2);
  // Three pages move the bar to 100/3 = 33, 200/3 = 67 and 100. Comparing the last three values
  // keeps earlier changes of the bar out of the check.
  EXPECT_EQ(std::vector<int>(progress.end() - 3, progress.end()), (std::vector<int>{33, 67, 100}));
  EXPECT_TRUE(form->Button_Print->isEnabled());
  // Two copies are handed to the device as a setting; they do not double the pages in the file.
  EXPECT_EQ(printtest::ReadPdfInfo(pdfFile()).pages, 3);
  const std::string text = printtest::ReadPdfText(pdfFile());
  for (const char* t : {"First line of notes", "Frequency", "Band", "Mid-band (250 .. 2kHz)", "Speaker type", "Vantu 8",
                        "1.00 Meter", "Venue planes", "SPL1 = 86.00", "SPL2 = 74.00 dB", "Side-View SPL Field"}) {
    EXPECT_NE(text.find(t), std::string::npos) << t;
  }
  // Three hits over three pages stand for one header per page; the footer below is counted the
  // same way.
  EXPECT_EQ(Count(text, "Date: "), 3);
  EXPECT_EQ(Count(text, "Vantu v" + platform::BuildVersionText(true) + " - project"), 3);
  // pdftotext drops the blanks of "- n -" (narrow gaps); the page numbers count over the whole report.
  std::string packed = text;
  std::erase(packed, ' ');
  for (const char* page : {"-1-", "-2-", "-3-"}) EXPECT_EQ(Count(packed, page), 1) << page;
  const QImage graphPage = printtest::RenderPdfPage(pdfFile(), 40, 3);
  EXPECT_TRUE(graphPage.save(ScreenshotFolder() + "/ko_print_graph_page.png"));
}

TEST_F(KOPrintFormTest, EscapeAsksToTerminateNoGoesOnYesStopsAndLeavesNoPdf) {
  {
    // A file already at the output path makes the check stronger: the stopped run must leave its
    // bytes as they were, not merely produce no report.
    std::ofstream earlier(pdfFile(), std::ios::binary);
    earlier << "earlier report";
  }
  auto form = Open(notes);
  // An Escape pressed and released before "&Start" asks nothing.
  TerminateResponder answers({platform::mrNo, platform::mrYes}, form.get());
  platform::ScopedDialogResponder scope(&answers);
  QTest::keyClick(form->SpinEdit_Copies, Qt::Key_Escape);
  kotest::Deliver();
  // (The form ignores Escape only while printing: this press closed it; it is shown again for the run.)
  form->show();
  kotest::Deliver();
  // Queued before the click, because the click returns only after the run has ended; the run
  // itself has to pick these events up.
  TerminateResponder::PostEscape(form.get());
  QTest::mouseClick(form->Button_Print, Qt::LeftButton);
  // The queued Escape brings the first question, answered No; the responder then sends a second
  // Escape, whose question gets Yes and stops the run. A third text would mean that the press
  // before the start had asked as well.
  ASSERT_EQ(answers.texts.size(), 2u);
  EXPECT_EQ(answers.texts[0], "Terminate printing?");
  EXPECT_EQ(answers.texts[1], "Terminate printing?") << "after No the next Escape asks again";
  EXPECT_TRUE(form->isVisible()) << "Escape while printing does not close the dialog";
  EXPECT_EQ(ReadAll(pdfFile()), "earlier report");
}

}  // namespace ko_print_form_test

namespace ko_print_form_test {

// The window's print command on the real engine: the model's column and venue texts reach the report.
TEST_F(KOPrintFormTest, PrintCommandOfTheWindowPrintsTheProjectReport) {
  Start();
  window->activateWindow();
  ASSERT_TRUE(QTest::qWaitForWindowActive(window.get()));
  window->Execute_VenueAdd();
  window->Execute_VenueAdd();
  window->Memo_Doc->setPlainText(QStringLiteral("Hall A\nSecond notes line"));
  std::vector<std::string> seen;
  // Running the print action blocks in the modal dialog, so the label is read and the start button
  // clicked from this callback. Rejecting at the end lets the action return; a dialog of another
  // type is rejected too, so that the test cannot hang on it.
  uitest::ModalAnswerer answer([&](QDialog& d) {
    auto* form = dynamic_cast<TForm_Print*>(&d);
    if (form == nullptr) {
      d.reject();
      return;
    }
    seen.push_back(form->Label_Page->text().toStdString());
    QTest::mouseClick(form->Button_Print, Qt::LeftButton);
    d.reject();
  });
  ASSERT_TRUE(window->Actions().Run(*window->Actions().Action_Project_Print));
  kotest::Deliver();
  // Comparing the whole list also proves that the dialog was opened exactly once.
  ASSERT_EQ(seen, std::vector<std::string>{"Page 1 of 3"});
  EXPECT_EQ(printtest::ReadPdfInfo(pdfFile()).pages, 3);
  const std::string text = printtest::ReadPdfText(pdfFile());
  for (const char* t : {"Hall A", "Second notes line", "Speaker type", "Vantu 8", "Venue planes",
                        "SPL1 = ", "Vantu v" /* footer */, "(new)"}) {
    EXPECT_NE(text.find(t), std::string::npos) << t << "\n" << text;
  }
  // The graph page still counts towards the three pages above, although it has no picture to show.
  EXPECT_EQ(text.find("Side-View SPL Field"), std::string::npos) << "the stand-in page gives no pictures";

  // Without notes the report has the parameter and graph pages only.
  window->Memo_Doc->clear();
  // The same callback serves the second run, so the text of the first has to go.
  seen.clear();
  ASSERT_TRUE(window->Actions().Run(*window->Actions().Action_Project_Print));
  kotest::Deliver();
  ASSERT_EQ(seen, std::vector<std::string>{"Page 1 of 2"});
  EXPECT_EQ(printtest::ReadPdfInfo(pdfFile()).pages, 2);
}

}  // namespace ko_print_form_test

namespace ko_print_form_test {

// The print command on the real page after a design: the graph page carries the page's side-view field and
// "SPL vs Venue" graph.
TEST_F(KOPrintFormTest, PrintCommandOnTheRealPagePrintsItsGraphs) {
  // The empty factory must be set before Start, which creates the window together with its page.
  Set_SimulPageFactoryForTests({});
  Start();
  window->Execute_VenueAdd();
  window->Execute_VenueAdd();
  ASSERT_TRUE(window->Actions().Run(*window->Actions().Action_Proc_Optimizer));
  ASSERT_TRUE(window->Simul().IsOptimized());
  uitest::ModalAnswerer answer([&](QDialog& d) {
    if (auto* form = dynamic_cast<TForm_Print*>(&d); form != nullptr) {
      QTest::mouseClick(form->Button_Print, Qt::LeftButton);
    }
    d.reject();
  });
  ASSERT_TRUE(window->Actions().Run(*window->Actions().Action_Project_Print));
  kotest::Deliver();
  // No notes were entered, so the parameters are page 1 and the graphs page 2, the page rendered
  // below.
  ASSERT_EQ(printtest::ReadPdfInfo(pdfFile()).pages, 2);
  const std::string text = printtest::ReadPdfText(pdfFile());
  for (const char* t : {"Side-View SPL Field", "SPL on Venue-Planes", "SPL vs Venue", "Level (dB)", "(Meter)"}) {
    EXPECT_NE(text.find(t), std::string::npos) << t << "\n" << text;
  }
  // Both halves of the graph page hold ink: the field above, the curve graph below.
  const QImage page = printtest::RenderPdfPage(pdfFile(), 40, 2);
  ASSERT_FALSE(page.isNull());
  page.save(ScreenshotFolder() + "/ko_print_real_graphs.png");
  // Counts the pixels that are not pure white in the rows from y0 up to, but not including, y1.
  auto inked = [&](int y0, int y1) {
    int n = 0;
    for (int y = y0; y < y1; ++y)
      for (int x = 0; x < page.width(); ++x) n += page.pixel(x, y) != qRgb(255, 255, 255) ? 1 : 0;
    return n;
  };
  const int h = page.height();
  // The outer eighths of the page are left out, so header and footer cannot pass for a graph. At a
  // height of 440 the bands are rows 55 to 219 and 220 to 384, and either must hold more ink than
  // four full rows of pixels.
  EXPECT_GT(inked(h / 8, h / 2), page.width() * 4);
  EXPECT_GT(inked(h / 2, h * 7 / 8), page.width() * 4);
}

}  // namespace ko_print_form_test
