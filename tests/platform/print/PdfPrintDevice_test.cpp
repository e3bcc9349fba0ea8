/*
 * Runs PdfPrintDevice through print jobs and checks the state of the device and what is left on
 * disk. A job goes from begin through painting and newPage to end or abort, and the same device
 * can then start another. Finished files are read back with ReadPdfInfo, while file bytes and the
 * folder listing show what an aborted or refused job left behind.
 */
#include "PdfPrintDevice.h"

#include <gtest/gtest.h>

#include <QPainter>

#include <sys/stat.h>

#include "../gui/GuiTestApp.h"
#include "PrintTestSupport.h"

namespace {

class PdfPrintDeviceTest : public ::testing::Test {
 protected:
  PdfPrintDeviceTest() { GuiTestApp(); }
  // GoogleTest builds a new fixture for each test, so each test has its own TempFolder object.
  printtest::TempFolder folder{"pdf_device"};
};

// One page with a black box, then end.
void PrintBoxPage(platform::PrintDevice& device) {
  // The job is still open when this helper returns, and the caller goes on with newPage, end or
  // abort. A failed ASSERT leaves just this helper, not the calling test.
  ASSERT_TRUE(device.begin());
  ASSERT_NE(device.painter(), nullptr);
  device.painter()->fillRect(QRect(100, 100, 400, 300), Qt::black);
}

TEST_F(PdfPrintDeviceTest, SheetIsTheWholeA4PageInDevicePixels) {
  struct Case {
    int dpi;
    int orientation;
    QSize sheet;
  };
  // The sizes follow from A4 in whole points, 595 x 842. At 300 dpi that is 595 * 300 / 72 =
  // 2479.2 and 842 * 300 / 72 = 3508.3, rounded to 2479 x 3508. Working from 210 mm would give
  // 2480.
  const Case cases[] = {{300, platform::kOrientationPortrait, {2479, 3508}},
                        {600, platform::kOrientationPortrait, {4958, 7017}},
                        {300, platform::kOrientationLandscape, {3508, 2479}}};
  for (const Case& c : cases) {
    platform::PdfPrintDevice device(folder.file("x.pdf"), c.dpi);
    device.setOrientationCode(c.orientation);
    EXPECT_TRUE(device.isUsable());
    EXPECT_EQ(device.printerName(), "PDF file");
    EXPECT_EQ(device.dpiX(), c.dpi);
    EXPECT_EQ(device.dpiY(), c.dpi);
    EXPECT_EQ(device.paperCode(), platform::kPaperA4);
    EXPECT_EQ(device.physicalSize(), c.sheet) << c.dpi << " " << c.orientation;
    EXPECT_EQ(device.printableRect(), QRect(QPoint(0, 0), c.sheet)) << c.dpi << " " << c.orientation;
  }
  platform::PdfPrintDevice device(folder.file("x.pdf"));
  // A resolution set after construction must give the same sheet as one passed to the constructor.
  device.setResolution(600);
  EXPECT_EQ(device.physicalSize(), QSize(4958, 7017));
}

TEST_F(PdfPrintDeviceTest, DocumentsCarryPaperOrientationPagesAndTitle) {
  struct Case {
    int paper;
    int orientation;
    int pages;
    double widthPt;
    double heightPt;
  };
  // Page sizes are in points of 1/72 inch: Letter is 8.5 x 11 inches, so 612 x 792.
  const Case cases[] = {{platform::kPaperA4, platform::kOrientationPortrait, 1, 595, 842},
                        {platform::kPaperA4, platform::kOrientationLandscape, 2, 842, 595},
                        {platform::kPaperLetter, platform::kOrientationPortrait, 1, 612, 792}};
  for (const Case& c : cases) {
    const std::string file = folder.file("doc.pdf");
    platform::PdfPrintDevice device(file);
    device.setPaperCode(c.paper);
    device.setOrientationCode(c.orientation);
    device.setTitle("Vantu");
    PrintBoxPage(device);
    // PrintBoxPage has already opened page 1, so the loop adds pages from the second on and does
    // nothing for one-page cases.
    for (int page = 2; page <= c.pages; ++page) device.newPage();
    device.end();
    EXPECT_FALSE(device.isPrinting());
    EXPECT_FALSE(device.isAborted());
    const printtest::PdfInfo info = printtest::ReadPdfInfo(file);
    EXPECT_EQ(info.pages, c.pages);
    EXPECT_EQ(info.title, "Vantu");
    EXPECT_NEAR(info.widthPt, c.widthPt, 1.0) << c.paper << " " << c.orientation;
    EXPECT_NEAR(info.heightPt, c.heightPt, 1.0) << c.paper << " " << c.orientation;
  }
}

TEST_F(PdfPrintDeviceTest, AbortLeavesAnEarlierFileByteIdenticalAndNoTemporary) {
  const std::string file = folder.file("kept.pdf");
  printtest::WriteBytes(file, "%PDF-1.4 earlier document");
  platform::PdfPrintDevice device(file);
  PrintBoxPage(device);
  device.newPage();
  device.abort();
  EXPECT_TRUE(device.isAborted());
  EXPECT_FALSE(device.isPrinting());
  EXPECT_EQ(device.painter(), nullptr);
  device.abort();  // nothing runs: nothing happens
  EXPECT_EQ(printtest::ReadBytes(file), "%PDF-1.4 earlier document");
  // A listing with just the earlier file shows that no partial output stays beside it.
  EXPECT_EQ(folder.entries(), std::vector<std::string>{"kept.pdf"});
  // The next document starts afresh and replaces the file.
  PrintBoxPage(device);
  // Checked while the new job is still open: begin has to clear the aborted state, not end.
  EXPECT_FALSE(device.isAborted());
  device.end();
  EXPECT_EQ(printtest::ReadPdfInfo(file).pages, 1);
  EXPECT_EQ(folder.entries(), std::vector<std::string>{"kept.pdf"});
}

TEST_F(PdfPrintDeviceTest, AReadOnlyTargetIsRefusedBeforeAnythingIsWritten) {
  const std::string file = folder.file("locked.pdf");
  printtest::WriteBytes(file, "earlier");
  ASSERT_EQ(::chmod(file.c_str(), 0444), 0);
  platform::PdfPrintDevice device(file);
  try {
    (void)device.begin();
    // ADD_FAILURE records the failure without leaving the test, so the checks after the handler
    // still run.
    ADD_FAILURE() << "begin accepted a read-only target";
  } catch (const platform::PrintError& error) {
    // rfind with position 0 can match just at the start, which makes this a prefix test. The
    // wording after the file name is left free.
    EXPECT_EQ(std::string(error.what()).rfind("Unable to write the file " + file, 0), 0u) << error.what();
  }
  EXPECT_FALSE(device.isPrinting());
  EXPECT_EQ(printtest::ReadBytes(file), "earlier");
  EXPECT_EQ(folder.entries(), std::vector<std::string>{"locked.pdf"});
}

TEST_F(PdfPrintDeviceTest, WithoutAFileTheQueryNamesIt) {
  platform::PdfPrintDevice device;
  int asked = 0;
  std::string answer;
  // Both variables are captured by reference, so the answer assigned further down is what the
  // second begin receives.
  device.setFileNameQuery([&](QWidget*) {
    ++asked;
    return answer;
  });
  EXPECT_FALSE(device.begin());  // cancelled
  EXPECT_FALSE(device.isPrinting());
  answer = folder.file("asked.pdf");
  PrintBoxPage(device);
  device.end();
  // The cancelled begin and the successful one each ask once.
  EXPECT_EQ(asked, 2);
  EXPECT_EQ(printtest::ReadPdfInfo(answer).pages, 1);
  // The answer served that job and was not kept as the device's output file.
  EXPECT_TRUE(device.outputFile().empty());
}

}  // namespace
