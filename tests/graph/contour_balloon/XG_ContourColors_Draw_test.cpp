/*
 * Checks, pixel by pixel, how one row of a contour colour list is painted and how list and combo
 * widgets are filled with such rows. The plain tests render single rows into images of one fixed
 * size and font, so that positions follow from the width of a W. The fixture tests build the items
 * anew for each test, put them into Qt widgets and either read text and scale back or compare a
 * grabbed row with the same row rendered directly. DejaVuTestApp() comes first in each of them,
 * because fonts and widgets need a running application object.
 */
#include "XG_ContourColors_Draw.h"

#include <gtest/gtest.h>

#include <QComboBox>
#include <QImage>
#include <QListWidget>
#include <QPainter>

#include <memory>

#include "CanvasTestSupport.h"
#include "DejaVuTestApp.h"

namespace contour_colors_draw_test {

// The pixel counts and the scan start at w + 150 in the tests below are tuned to this size;
// another width or height needs new bounds.
constexpr QSize kItemSize(300, 20);

QFont ItemFont() { return QFont(QStringLiteral("DejaVu Sans"), 9); }

// A scale of one colour everywhere.
std::unique_ptr<TContourColor> Uniform(const std::string& name, double r, double g, double b) {
  // Equal values at positions 0 and 1 leave nothing to interpolate. For 0.8 the string is "0
  // 0.800000, 1 0.800000".
  const auto s = [](double v) { return "0 " + std::to_string(v) + ", 1 " + std::to_string(v); };
  return std::make_unique<TContourColor>(name, s(r), s(g), s(b));
}

// The width of a W is the white margin left of the bar; the caption starts after it and the dot is
// centred in it.
int WOf(const QFont& font) { return QFontMetrics(font).horizontalAdvance(QLatin1Char('W')); }

TEST(ContourColorItem, BlackCaptionPixelsInvertTheBarAndWhiteOnesKeepIt) {
  DejaVuTestApp();
  const QFont font = ItemFont();
  // On a white bar the item shows the caption itself; on a coloured bar each caption pixel combines with it.
  const auto white = Uniform("Caption Wg", 1, 1, 1);
  const auto coloured = Uniform("Caption Wg", 0.8, 0.4, 0.2);
  const QImage caption = Render_ContourColorItem(kItemSize, false, white.get(), "", font);
  const QImage item = Render_ContourColorItem(kItemSize, false, coloured.get(), "", font);
  // The sample sits two pixels in from the bottom right corner, beyond the end of the short
  // caption, so it shows the bare bar.
  const QRgb bar = item.pixel(kItemSize.width() - 2, kItemSize.height() - 2);
  // 0.8, 0.4 and 0.2 of 255 are 204, 102 and 51.
  EXPECT_EQ(bar, qRgb(204, 102, 51));
  // NOT (caption XOR bar) per channel, pixel by pixel: black caption pixels invert the bar, white ones keep it.
  const auto combine = [](int caption, int barChannel) { return 255 - (caption ^ barChannel); };
  int ink = 0, kept = 0;
  for (int y = 0; y < kItemSize.height(); ++y) {
    // The margin is left out because it is white whatever the bar colour, so the formula does not
    // hold there.
    for (int x = WOf(font); x < kItemSize.width(); ++x) {
      const QRgb c = caption.pixel(x, y);
      // With a red bar channel of 204, a white caption pixel gives 255 - (255 ^ 204) = 204 and a
      // black one 255 - (0 ^ 204) = 51. Grey edge pixels of the glyphs are combined bit by bit
      // too, not blended, so equality is exact for them as well.
      const QRgb expected =
          qRgb(combine(qRed(c), qRed(bar)), combine(qGreen(c), qGreen(bar)), combine(qBlue(c), qBlue(bar)));
      ASSERT_EQ(item.pixel(x, y), expected) << x << ", " << y;
      if (c == qRgb(255, 255, 255)) {
        ++kept;
      } else {
        ++ink;
      }
    }
  }
  // Without these two counts the loop would also pass if no caption had been drawn at all.
  EXPECT_GT(ink, 50);
  EXPECT_GT(kept, 3000);
  EXPECT_EQ(item.pixel(kItemSize.width() - 2, 1), bar);
  // Left of the bar the row is white.
  EXPECT_EQ(item.pixel(1, 1), qRgb(255, 255, 255));
}

TEST(ContourColorItem, SelectedInternalScaleShowsItsMarkRightAlignedBesideTheDot) {
  DejaVuTestApp();
  const QFont font = ItemFont();
  TContourColorList builtIn;
  Fill_BuiltInContourColors(builtIn);
  const TContourColor& gray = *builtIn[3];
  const QImage plain = Render_ContourColorItem(kItemSize, false, &gray, "", font);
  // Only "Selected" is passed in; the suffix " (internal)" measured below is added by the renderer
  // for an internal scale.
  const QImage marked = Render_ContourColorItem(kItemSize, true, &gray, "Selected", font);
  const int w = WOf(font);
  // The dot in the margin.
  EXPECT_EQ(marked.pixel(w / 2, kItemSize.height() / 2), qRgb(0, 0, 0));
  EXPECT_EQ(plain.pixel(w / 2, kItemSize.height() / 2), qRgb(255, 255, 255));
  // The mark ends 8 pixels from the right edge and is wider than the plain "Selected" would be in bold.
  int firstDiff = kItemSize.width(), lastDiff = -1;
  for (int y = 0; y < kItemSize.height(); ++y) {
    // Starting at w + 150 keeps the dot out of the search, since it differs between the two images
    // as well and would pull firstDiff into the margin.
    for (int x = w + 150; x < kItemSize.width(); ++x) {
      if (plain.pixel(x, y) != marked.pixel(x, y)) {
        firstDiff = std::min(firstDiff, x);
        lastDiff = std::max(lastDiff, x);
      }
    }
  }
  QFont bold = font;
  bold.setBold(true);
  const int markWidth = QFontMetrics(bold).horizontalAdvance(QStringLiteral("Selected (internal)"));
  // The last inked column must lie in 289..292. The slack of 3 allows for the empty space a glyph
  // leaves at its right side.
  EXPECT_GE(lastDiff, kItemSize.width() - 8 - 3);
  EXPECT_LE(lastDiff, kItemSize.width() - 8);
  // The advance width includes the side bearings of the outer glyphs, the measured ink does not,
  // hence a tolerance.
  EXPECT_NEAR(lastDiff - firstDiff, markWidth, 4);
  canvastest::RegisterTestFonts();
  (void)marked.save(ScreenshotFolder() + QStringLiteral("/contour_color_item_selected.png"));
}

TEST(ContourColorItem, ScaleWithoutColoursDrawsTheCaptionOnly) {
  DejaVuTestApp();
  // The three values differ on purpose: if a bar were still drawn, its pixels would be 204, 102,
  // 51 and fail the grey check.
  auto scale = Uniform("No colours", 0.8, 0.4, 0.2);
  scale->Set_NumColors(0);
  const QImage item = Render_ContourColorItem(kItemSize, false, scale.get(), "Selected", ItemFont());
  // Only the black-on-white caption: every pixel is grey.
  for (int y = 0; y < kItemSize.height(); ++y) {
    for (int x = 0; x < kItemSize.width(); ++x) {
      const QRgb c = item.pixel(x, y);
      ASSERT_TRUE(qRed(c) == qGreen(c) && qGreen(c) == qBlue(c)) << x << ", " << y;
    }
  }
  // An all-white image would pass the loop above, so some ink is demanded.
  EXPECT_TRUE(canvastest::InkBox(item).isValid());
}

TEST(ContourColorItem, HeaderLineIsTextOnWhite) {
  DejaVuTestApp();
  const QFont font = ItemFont();
  // A null scale is what makes the row a header.
  const QImage header = Render_ContourColorItem(kItemSize, true, nullptr, "Current selection", font);
  const QRect ink = canvastest::InkBox(header);
  ASSERT_TRUE(ink.isValid());
  EXPECT_GE(ink.left(), WOf(font));
  EXPECT_GE(ink.top(), 5);
  // No dot for a header, even when selected.
  EXPECT_EQ(header.pixel(WOf(font) / 2, kItemSize.height() / 2), qRgb(255, 255, 255));
  EXPECT_FALSE(canvastest::InkBox(Render_ContourColorItem(kItemSize, false, nullptr, " ", font)).isValid());
}

// The scale list of the dialogs: four built-in scales, a file scale and the current selection.
class ContourColorList : public ::testing::Test {
 protected:
  void SetUp() override {
    DejaVuTestApp();
    Fill_BuiltInContourColors(builtIn);
    fromFile.push_back(
        std::make_unique<TContourColor>("Sunset", "0 0.2, 0.5 1, 1 1", "0 0, 0.5 0.3, 1 0.9", "0 0.4, 0.5 0.2, 1 0.1"));
    current = std::make_unique<TContourColor>(builtIn[0].get());
    current->Set_IsInternal(true);
    // The items are built from the current scale and both lists, so this step comes last.
    items = Fill_ContourColorItems(current.get(), &builtIn, &fromFile, "colours.ccc");
  }
  TContourColorList builtIn;
  TContourColorList fromFile;
  std::unique_ptr<TContourColor> current;
  ContourColorItems items;
};

TEST_F(ContourColorList, FilledWidgetsCarryTextAndScale) {
  QListWidget list;
  // The stale row proves that filling replaces the contents; appending would give one row too
  // many.
  list.addItem(QStringLiteral("old"));
  Fill_ContourColorList(list, items);
  ASSERT_EQ(list.count(), static_cast<int>(items.size()));
  QComboBox combo;
  Fill_ContourColorCombo(combo, items);
  ASSERT_EQ(combo.count(), static_cast<int>(items.size()));
  for (int k = 0; k < list.count(); ++k) {
    EXPECT_EQ(list.item(k)->text().toStdString(), items[static_cast<std::size_t>(k)].Text);
    EXPECT_EQ(Get_ContourColorOfItem(list.model()->index(k, 0)), items[static_cast<std::size_t>(k)].Scale);
    EXPECT_EQ(combo.itemText(k).toStdString(), items[static_cast<std::size_t>(k)].Text);
    EXPECT_EQ(Get_ContourColorOfItem(combo.model()->index(k, 0)), items[static_cast<std::size_t>(k)].Scale);
  }
}

TEST_F(ContourColorList, DelegateMarksTheSelectedScaleAndRendersTheList) {
  QListWidget list;
  // The list is the delegate's parent and deletes it; setItemDelegate() alone does not take
  // ownership.
  auto* delegate = new ContourColorItemDelegate(&list);
  delegate->Set_SelectedName("RAINBOW (build-in)");
  list.setItemDelegate(delegate);
  list.setFont(ItemFont());
  Fill_ContourColorList(list, items);
  // The 8 extra pixels leave room for the frame, so that the rows fit without scrolling.
  list.resize(320, kContourColorItemHeight * static_cast<int>(items.size()) + 8);
  list.setCurrentRow(1);
  list.show();
  ASSERT_EQ(list.visualItemRect(list.item(1)).height(), kContourColorItemHeight);
  const QImage shot = list.grab().toImage();
  EXPECT_TRUE(shot.save(ScreenshotFolder() + QStringLiteral("/contour_color_list.png")));

  // Row 1 (the current selection, selected in the list) is drawn with the dot and the "Selected" mark.
  const QRect r = list.visualItemRect(list.item(1));
  const QImage expected = Render_ContourColorItem(r.size(), true, current.get(), "Selected", list.font());
  // visualItemRect() is in viewport coordinates while grab() includes the frame, so the row's
  // origin has to be mapped before pixels are compared.
  const QPoint origin = list.viewport()->mapTo(&list, r.topLeft());
  int differing = 0;
  for (int y = 0; y < r.height(); ++y) {
    for (int x = 0; x < r.width(); ++x) differing += shot.pixel(origin.x() + x, origin.y() + y) != expected.pixel(x, y);
  }
  EXPECT_EQ(differing, 0);
}

}  // namespace contour_colors_draw_test
