// A user's day, the report: the designed simulation printed from the menu into a PDF, read back by pdftotext and
// rendered page by page by pdftoppm.
#include "BuildVersion.h"
#include "DaySupport.h"
#include "KO_Print_Form.h"
#include "PrintTestSupport.h"

namespace acceptance_day {

// The saved file's base name and the typed notes both have to be in place before printing, because
// the page texts are searched for them afterwards.
TEST_F(DayTest, TheDesignedSimulationPrintsToAPdfWithItsHeadersModelAndVenueLabels) {
  FirstStart();
  TypeTheProject();
  OptimiseFromTheMenu();
  const std::string project = Path("hall.vtl");
  ScriptFiles({kotest::Chosen(project)});
  Trigger(A().Menu_File, QStringLiteral("Save project &as..."));
  // Notes typed on the notes page.
  window->PageControl->setCurrentWidget(window->TabSheet_Doc);
  window->Memo_Doc->setFocus();
  Type("Hall 7");
  window->PageControl->setCurrentWidget(window->TabSheet_Simul);

  std::vector<std::string> seen;
  {
    // Constructed before the menu entry is triggered so that it is there to answer the print
    // dialog. The page label is read before the click on Print, so it shows the state on opening.
    uitest::ModalAnswerer answer([&](QDialog& d) {
      if (auto* form = dynamic_cast<TForm_Print*>(&d)) {
        seen.push_back(form->Label_Page->text().toStdString());
        QTest::mouseClick(form->Button_Print, Qt::LeftButton);
      }
      // Reached for the print form too, after its click; a dialog of another type is dismissed
      // without an entry in seen.
      d.reject();
    });
    Trigger(A().Menu_File, QStringLiteral("&Print..."));
  }
  // Comparing the whole vector also checks that exactly one print form came up.
  ASSERT_EQ(seen, std::vector<std::string>{"Page 1 of 3"});
  ASSERT_EQ(printtest::ReadPdfInfo(pdfFile()).pages, 3);
  const std::vector<std::string> pages = printtest::ReadPdfPageTexts(pdfFile());
  // Stops the test here on a wrong count, since pages[0] to pages[2] are indexed below.
  ASSERT_EQ(pages.size(), 3u);
  // "hall" is the project's file name without folder and extension.
  const std::string header = "Vantu v" + platform::BuildVersionText(true) + " - hall";
  for (std::size_t k = 0; k < pages.size(); ++k) {
    EXPECT_NE(pages[k].find(header), std::string::npos) << "page " << k + 1 << ":\n" << pages[k];
    EXPECT_NE(pages[k].find("Date: "), std::string::npos) << "page " << k + 1;
  }
  // The order is fixed: notes first, then the model's data, then the graphs.
  EXPECT_NE(pages[0].find("Hall 7"), std::string::npos) << pages[0];
  for (const char* t : {"Speaker type", "Vantu 64", "4.00 Meter", "Inclination", "3.0 deg", "Venue planes",
                        "(1) Stalls", "(2) Rear", "(3) Gallery", "SPL1 = 94.00", "SPL2 = 80.00 dB"})
    EXPECT_NE(pages[1].find(t), std::string::npos) << t << "\n" << pages[1];
  for (const char* t : {"Side-View SPL Field", "SPL on Venue-Planes", "SPL vs Venue", "(Meter)"})
    EXPECT_NE(pages[2].find(t), std::string::npos) << t << "\n" << pages[2];
  // Every page rendered, for a look, and not blank.
  for (int k = 1; k <= 3; ++k) {
    // Pages are numbered from 1 here, while the pages vector counts from 0.
    const QImage page = printtest::RenderPdfPage(pdfFile(), 50, k);
    ASSERT_FALSE(page.isNull()) << k;
    EXPECT_TRUE(page.save(QString::fromStdString(ScreenshotPath("day_report_page" + std::to_string(k) + ".png"))));
    int ink = 0;
    for (int y = 0; y < page.height(); ++y)
      for (int x = 0; x < page.width(); ++x) ink += page.pixel(x, y) != qRgb(255, 255, 255) ? 1 : 0;
    // The limit grows with the page width: an image 400 pixels wide needs more than 800 pixels
    // that are not pure white, two full rows' worth.
    EXPECT_GT(ink, page.width() * 2) << "page " << k;
  }
}

}  // namespace acceptance_day
