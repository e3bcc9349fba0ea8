/*
 * Checks how the preview scales, pages, scrolls and draws a job. The fixture shows a preview of
 * fixed size and gives it the job, so the tests start on page 1 in whole-page mode and can state
 * exact pixels. The tests change the mode, scale or page, or send key, wheel and mouse events, and
 * then read the state back from the preview, its scroll bar or its sheet. The last test goes down
 * to the recorded drawing commands and the saved bitmap.
 */
#include "PSPreview.h"

#include <gtest/gtest.h>

#include <QApplication>
#include <QMouseEvent>
#include <QScrollBar>
#include <QTest>
#include <QWheelEvent>

#include <memory>

#include "PrintJobTestSupport.h"

namespace {

using jobtest::PageTextJob;

// A shown preview of a three-page job at a size where the whole page is 33 %.
class PreviewTest : public jobtest::PrintJobTest {
 protected:
  // The size decides the whole-page scale, so changing it changes the 33 expected in the zoom
  // test.
  PreviewTest() {
    preview.resize(400, 388);
    preview.show();
    preview.SetPrintJob(&job);
  }
  // Declared before the preview, and so destroyed after it, because the preview is given a pointer
  // to this job.
  PageTextJob job{3, "Hall"};
  TPreview preview;
};

TEST_F(PreviewTest, ZoomStepsAndTheCustomScaleKeepTheirLimits) {
  ASSERT_EQ(preview.ViewMode(), vmWholePage);
  ASSERT_EQ(preview.ViewScale(), 33);
  EXPECT_EQ(preview.ScaleText(), "Whole page (33%)");
  struct Case {
    const char* what;
    std::function<void()> act;
    TViewMode mode;
    int32_t scale;
  };
  // Each step continues from the scale the previous one left. Zooming goes to the next fixed step:
  // 33 up to 50, then 50 down to 25. Set scales are held to 10 to 1000, so 3 becomes 10. Outside
  // the custom mode a set scale is ignored: 200 leaves the 33 of the whole page.
  const Case cases[] = {
      {"zoom in from the whole page", [&] { preview.ZoomIn(); }, vmCustom, 50},
      {"zoom out", [&] { preview.ZoomOut(); }, vmCustom, 25},
      {"custom scale", [&] { preview.SetViewScale(1000); }, vmCustom, 1000},
      {"zoom in at the top", [&] { preview.ZoomIn(); }, vmCustom, 1000},
      {"custom scale below the range", [&] { preview.SetViewScale(3); }, vmCustom, 10},
      {"zoom out at the bottom", [&] { preview.ZoomOut(); }, vmCustom, 10},
      {"back to the whole page", [&] { preview.SetViewMode(vmWholePage); }, vmWholePage, 33},
      {"a scale outside the custom mode", [&] { preview.SetViewScale(200); }, vmWholePage, 33},
  };
  for (const Case& c : cases) {
    c.act();
    EXPECT_EQ(preview.ViewMode(), c.mode) << c.what;
    EXPECT_EQ(preview.ViewScale(), c.scale) << c.what;
  }
  preview.SetViewMode(vmPageWidth);
  EXPECT_EQ(preview.ScaleText(), "Page width (" + std::to_string(preview.ViewScale()) + "%)");
  preview.SetViewMode(vmCustom);
  preview.SetViewScale(150);
  EXPECT_EQ(preview.ScaleText(), "150%");
}

TEST_F(PreviewTest, PageIndexAndShadowSizeStayInRange) {
  int changes = 0;
  preview.SetOnPageChanged([&](TCustomPreview*) { ++changes; });
  EXPECT_EQ(preview.PageText(), "Page 1 of 3");
  for (const auto& [value, expected] : {std::pair{0, 1}, {2, 2}, {3 + 5, 3}, {3, 3}}) {
    preview.SetPageIndex(value);
    EXPECT_EQ(preview.PageIndex(), expected) << value;
  }
  // Four calls give four events, although 0 keeps page 1 and the final 3 keeps page 3: the handler
  // also runs when the page stays the same.
  EXPECT_EQ(changes, 4);
  EXPECT_EQ(preview.PageText(), "Page 3 of 3");
  for (const auto& [value, expected] : {std::pair{150, 100}, {-3, 0}, {8, 8}}) {
    preview.SetShadowSize(value);
    EXPECT_EQ(preview.ShadowSize(), expected) << value;
  }

  // A job that shrinks below the shown page shows its last page at the next update.
  job.SetPageCount(2);
  job.Update();
  EXPECT_EQ(preview.PageIndex(), 2);
  EXPECT_EQ(preview.PageText(), "Page 2 of 2");

  // Without a job the page text is empty and the sheet is hidden.
  preview.SetPrintJob(nullptr);
  EXPECT_EQ(preview.PageText(), "");
  EXPECT_FALSE(preview.Page()->isVisible());
}

TEST_F(PreviewTest, TheCustomScaleSizesTheSheetByTheScreenResolution) {
  preview.SetViewMode(vmCustom);
  preview.SetViewScale(100);
  // 2479 printer pixels at 300 dpi are 793 screen pixels at 96 dpi, plus the border.
  EXPECT_EQ(preview.Page()->width(), 795);
  // 785 x 3508 / 2479 is 1110.8, rounded to 1111; the 8 of shadow and 2 of border are taken off
  // before scaling and added back after it.
  EXPECT_EQ(preview.Page()->height(), 1121);  // (795 - 8 - 2) x 3508 / 2479 + 8 + 2
  EXPECT_EQ(preview.Page()->pos(), QPoint(8, 8));
  // The range leaves 8 pixels on each side of the sheet, which is why the sheet sits at (8, 8).
  EXPECT_EQ(preview.ScrollBox()->HorzRange(), 795 + 16);
  EXPECT_EQ(preview.ScrollBox()->VertRange(), 1121 + 16);
  // An integer division: 743700 / 795 gives 935.
  EXPECT_EQ(preview.DPIX(), 2479 * 300 / 795);
}

TEST_F(PreviewTest, PageKeysScrollFirstAndTurnThePageAtTheEnds) {
  preview.SetViewMode(vmCustom);
  preview.SetViewScale(100);
  QScrollBar* vertical = preview.ScrollBox()->verticalScrollBar();
  // If the sheet fitted the view, Page Down would have nothing to scroll and the steps below would
  // prove nothing.
  ASSERT_GT(vertical->maximum(), 0);
  QTest::keyClick(&preview, Qt::Key_PageDown);
  EXPECT_EQ(preview.PageIndex(), 1);
  EXPECT_GT(vertical->value(), 0);
  QTest::keyClick(&preview, Qt::Key_End, Qt::ControlModifier);
  EXPECT_EQ(vertical->value(), vertical->maximum());
  QTest::keyClick(&preview, Qt::Key_PageDown);  // at the bottom: the next page, from its top
  EXPECT_EQ(preview.PageIndex(), 2);
  EXPECT_EQ(vertical->value(), 0);
  QTest::keyClick(&preview, Qt::Key_PageUp);  // at the top: the previous page
  EXPECT_EQ(preview.PageIndex(), 1);
  preview.SetPageIndex(3);
  for (int i = 0; i < 10; ++i) QTest::keyClick(&preview, Qt::Key_PageDown);
  EXPECT_EQ(preview.PageIndex(), 3) << "Page Down at the bottom of the last page stays";
  EXPECT_EQ(vertical->value(), vertical->maximum());
  // Also puts the view back at 0, the start for the wheel and drag values below.
  QTest::keyClick(&preview, Qt::Key_Home, Qt::ControlModifier);
  EXPECT_EQ(vertical->value(), 0);

  // One wheel notch at 100 % scrolls 25 pixels; dragging the sheet moves the view with the mouse.
  QWidget* viewport = preview.ScrollBox()->viewport();
  // An angle delta of 120 is one notch; the minus sign scrolls down.
  QWheelEvent wheel(QPointF(50, 50), viewport->mapToGlobal(QPointF(50, 50)), QPoint(), QPoint(0, -120), Qt::NoButton,
                    Qt::NoModifier, Qt::NoScrollPhase, false);
  QApplication::sendEvent(viewport, &wheel);
  EXPECT_EQ(vertical->value(), 25);
  TDrawPanel* sheet = preview.Page();
  const auto mouse = [sheet](QEvent::Type type, QPoint at, Qt::MouseButtons buttons) {
    QMouseEvent event(type, QPointF(at), sheet->mapToGlobal(QPointF(at)), Qt::LeftButton, buttons, Qt::NoModifier);
    QApplication::sendEvent(sheet, &event);
  };
  mouse(QEvent::MouseButtonPress, QPoint(200, 300), Qt::LeftButton);
  EXPECT_EQ(sheet->cursor().shape(), Qt::SizeAllCursor);
  // The mouse moves up by 40, from y 300 to 260, so the view goes down by 40: 25 + 40 = 65.
  mouse(QEvent::MouseMove, QPoint(200, 260), Qt::LeftButton);
  EXPECT_EQ(vertical->value(), 65);
  mouse(QEvent::MouseButtonRelease, QPoint(200, 260), Qt::NoButton);
  EXPECT_EQ(sheet->cursor().shape(), Qt::ArrowCursor);
}

TEST_F(PreviewTest, TheSheetShowsTheRecordedPage) {
  preview.SetPageIndex(2);
  const platform::Metafile& page = preview.Page()->FMetafile;
  // The recording keeps the printer's pixels, whatever scale the sheet is shown at.
  EXPECT_EQ(page.width(), 2479);
  EXPECT_EQ(page.height(), 3508);
  const auto texts = jobtest::CommandsOf<platform::mfc::ExtTextOut>(page);
  ASSERT_EQ(texts.size(), 1u);
  EXPECT_EQ(texts[0].text, "Page 2 of Hall");
  ASSERT_EQ(job.drawn.size(), 2u);
  EXPECT_EQ(job.drawn.back().target, dtMetaPreview);
  EXPECT_EQ(preview.GetContentBitmap().size(), QSize(2479, 3508));

  // The saved picture is the sheet as shown.
  const std::string file = folder.file("sheet.bmp");
  preview.SaveToFile(file);
  const QImage saved(QString::fromStdString(file), "BMP");
  EXPECT_EQ(saved.size(), preview.Page()->size());
  EXPECT_EQ(QColor(saved.pixel(saved.width() / 2, saved.height() / 2)), QColor(Qt::white));
  // Two pixels in from the bottom right corner lies the shadow, while the top left corner is
  // already border.
  EXPECT_EQ(QColor(saved.pixel(saved.width() - 2, saved.height() - 2)), QColor(0x40, 0x40, 0x40)) << "shadow";
  EXPECT_EQ(QColor(saved.pixel(0, 0)), QColor(Qt::black)) << "border";
}

}  // namespace
