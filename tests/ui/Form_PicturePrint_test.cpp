#include "Form_PicturePrint.h"

#include <gtest/gtest.h>

#include <QPushButton>

#include "CanvasTestSupport.h"
#include "RecordingCanvas.h"
#include "UiTestSupport.h"

namespace {

using PicturePrintTest = uitest::UiTest;

// A picture of width x height screen pixels that is one black filled frame over its whole area.
platform::Metafile FramePicture(int32_t width, int32_t height) {
  platform::RecordingCanvas canvas(width, height);
  canvas.setBrushColor(clBlack);
  canvas.setPenColor(clBlack);
  canvas.rectangle(platform::GdiRect{0, 0, width, height});
  return canvas.takeMetafile();
}

TEST(PicturePrintRect, PicturesKeepTheirPhysicalSizeCentredWithAQuarterAbove) {
  struct Case {
    int32_t w, h, pageWidth, pageHeight, printerDpi;
    TRect expected;
  };
  const Case cases[] = {
      {760, 576, 2479, 3508, 300, {52, 427, 52 + 2375, 427 + 1800}},
      {800, 600, 4958, 7017, 600, {-21, 816, -21 + 5000, 816 + 3750}},
      // Wider than the page: not scaled down, the left offset turns negative.
      {1000, 100, 2479, 3508, 300, {-323, 798, -323 + 3125, 798 + 313}},
  };
  for (const Case& c : cases) {
    EXPECT_EQ(
        Get_PicturePrintRect(c.w, c.h, c.pageWidth, c.pageHeight, TPoint{96, 96}, TPoint{c.printerDpi, c.printerDpi}),
        c.expected)
        << c.w << " x " << c.h << " at " << c.printerDpi;
  }
}

TEST_F(PicturePrintTest, ThePrintedFrameLiesWherePdftoppmFindsIt) {
  struct Case {
    int32_t w, h, deviceDpi, rasterDpi;
    QRect expected;  // in raster pixels
  };
  const Case cases[] = {
      {760, 576, 300, 300, QRect(52, 427, 2375, 1800)},
      // 5000 x 3750 printer pixels at (-21, 816) on a sheet 4958 wide, seen at a quarter of the resolution: both
      // sides are cut off.
      {800, 600, 600, 150, QRect(QPoint(0, 204), QPoint(1239, 1141))},
  };
  for (const Case& c : cases) {
    pdf->setResolution(c.deviceDpi);
    uitest::ModalAnswerer answerer([](QDialog& dialog) {
      auto* form = dynamic_cast<TForm_PicturePrint*>(&dialog);
      ASSERT_NE(form, nullptr);
      form->Button_Print->click();
    });
    EXPECT_EQ(Execute_PrintPicture(nullptr, FramePicture(c.w, c.h)), platform::mrOk);
    EXPECT_TRUE(boxes.Requests().empty());
    const QImage page = printtest::RenderPdfPage(pdfFile(), c.rasterDpi);
    ASSERT_FALSE(page.isNull());
    const QRect ink = canvastest::InkBox(page);
    EXPECT_NEAR(ink.left(), c.expected.left(), 1) << c.w;
    EXPECT_NEAR(ink.top(), c.expected.top(), 1) << c.w;
    EXPECT_NEAR(ink.right(), c.expected.right(), 1) << c.w;
    EXPECT_NEAR(ink.bottom(), c.expected.bottom(), 1) << c.w;
    if (c.deviceDpi == 300) {
      page.scaledToHeight(700, Qt::SmoothTransformation)
          .save(ScreenshotFolder() + QStringLiteral("/printed_picture.png"));
    }
  }
}

TEST_F(PicturePrintTest, NoPicturePrintsNothing) {
  TForm_PicturePrint form(nullptr, "Hall");
  EXPECT_EQ(form.windowTitle(), QStringLiteral("Printing Picture"));
  EXPECT_EQ(form.size(), QSize(392, 220));
  EXPECT_TRUE(form.Picture().isEmpty());
  form.Button_Print->click();
  EXPECT_EQ(form.result(), platform::mrOk);
  const QImage page = printtest::RenderPdfPage(pdfFile(), 30);
  ASSERT_FALSE(page.isNull());
  EXPECT_TRUE(canvastest::InkBox(page).isNull());
  // Outside a document there is no page to print on.
  TPrintingPicture printing("", "Hall");
  EXPECT_THROW(printing.PrintPic(FramePicture(10, 10)), platform::PrintError);
}

}  // namespace
