/*
 * Checks the translation of paper and orientation codes to Qt, the list of printers, and the
 * selection of the current print device. Selection depends on shared state, the printer names and
 * the current device, so those tests put their own values in place through scoped helpers. Devices
 * are compared by address to tell a kept one from a new one.
 */
#include "PrintDevice.h"

#include <gtest/gtest.h>

#include "../gui/GuiTestApp.h"
#include "PdfPrintDevice.h"
#include "PrintTestSupport.h"
#include "QtPrinterDevice.h"

namespace {

class PrintDeviceTest : public ::testing::Test {
 protected:
  PrintDeviceTest() { GuiTestApp(); }
};

TEST_F(PrintDeviceTest, PaperCodesRoundTripThroughQt) {
  struct Case {
    int code;
    QPageSize::PageSizeId id;
  };
  const Case cases[] = {{platform::kPaperLetter, QPageSize::Letter},
                        {platform::kPaperLegal, QPageSize::Legal},
                        {platform::kPaperA3, QPageSize::A3},
                        {platform::kPaperA4, QPageSize::A4}};
  for (const Case& c : cases) {
    const QPageSize size = platform::PageSizeOfPaperCode(c.code);
    EXPECT_EQ(size.id(), c.id) << c.code;
    // The codes are the Windows paper numbers, which QPageSize reports through windowsId.
    EXPECT_EQ(size.windowsId(), c.code) << c.code;
    EXPECT_EQ(platform::PaperCodeOf(size), c.code) << c.code;
  }
  // Zero, negative and unknown codes give A4, not an invalid page size.
  for (int unknown : {0, -3, 9999}) EXPECT_EQ(platform::PageSizeOfPaperCode(unknown).id(), QPageSize::A4) << unknown;
}

TEST_F(PrintDeviceTest, OrientationCodeTwoAloneIsLandscape) {
  EXPECT_EQ(platform::OrientationOfCode(2), QPageLayout::Landscape);
  // Other codes read as portrait and portrait is written as 1, so 0, 3 and -1 do not survive a
  // round trip.
  for (int code : {1, 0, 3, -1}) EXPECT_EQ(platform::OrientationOfCode(code), QPageLayout::Portrait) << code;
  EXPECT_EQ(platform::OrientationCodeOf(QPageLayout::Landscape), 2);
  EXPECT_EQ(platform::OrientationCodeOf(QPageLayout::Portrait), 1);
}

TEST_F(PrintDeviceTest, ThePdfFileEndsThePrinterList) {
  const std::vector<std::string> names = platform::PrinterNames();
  // Calling back() on an empty vector is undefined, so an empty list has to stop the test here.
  ASSERT_FALSE(names.empty());
  EXPECT_EQ(names.back(), "PDF file");
}

TEST_F(PrintDeviceTest, DeviceWithoutPrinterAnswersTheFallbackSheet) {
  // The braces matter: with parentheses this line would declare a function. A device without a
  // printer still answers resolution and sheet size, and it is begin that throws.
  platform::QtPrinterDevice device{QPrinterInfo()};
  EXPECT_FALSE(device.isUsable());
  EXPECT_EQ(device.dpiX(), 300);
  EXPECT_EQ(device.dpiY(), 300);
  EXPECT_EQ(device.physicalSize(), QSize(2000, 3000));
  EXPECT_EQ(device.printableRect(), QRect(0, 0, 2000, 3000));
  EXPECT_THROW(device.begin(), platform::PrintError);
  EXPECT_FALSE(device.isPrinting());
}

TEST_F(PrintDeviceTest, SelectionByNameIgnoresCaseAndAnUnknownNameKeepsTheDevice) {
  printtest::ScopedPrinterNames names({"Office Laser", "PDF file"});
  printtest::ScopedPrintDevice scope(std::make_unique<platform::QtPrinterDevice>(QPrinterInfo()));

  EXPECT_FALSE(platform::SelectPrinter("Gone Printer"));
  EXPECT_EQ(&platform::CurrentPrintDevice(), scope.device());
  // Listed, but no such queue exists on this machine: the device stays too.
  EXPECT_FALSE(platform::SelectPrinter("office laser"));
  EXPECT_EQ(&platform::CurrentPrintDevice(), scope.device());

  EXPECT_TRUE(platform::SelectPrinter("pdf FILE"));
  platform::PrintDevice* pdf = &platform::CurrentPrintDevice();
  EXPECT_NE(pdf, scope.device());
  EXPECT_EQ(pdf->printerName(), "PDF file");
  EXPECT_TRUE(pdf->isUsable());
  // The current printer selected again is kept, with its settings.
  pdf->setOrientationCode(platform::kOrientationLandscape);
  // The same address and the surviving landscape code together show that no new device was made,
  // although the name differs in case.
  EXPECT_TRUE(platform::SelectPrinter("Pdf File"));
  EXPECT_EQ(&platform::CurrentPrintDevice(), pdf);
  EXPECT_EQ(pdf->orientationCode(), platform::kOrientationLandscape);
}

TEST_F(PrintDeviceTest, AnEmptyPrinterListIsAnError) {
  printtest::ScopedPrinterNames names({});
  // An unknown name makes SelectPrinter return false, but an empty list throws, even for the name
  // of the PDF entry.
  EXPECT_THROW(platform::SelectPrinter(""), platform::PrintError);
  EXPECT_THROW(platform::SelectPrinter("PDF file"), platform::PrintError);
}

}  // namespace
