/*
 * Draws the rows of colour-scale lists and fills the widgets that show them. Filling stores each
 * scale's address in an item role; the delegate reads it back at paint time, derives the row's
 * text from the selected name and passes both on. A row is first painted into an image of its own,
 * then copied to the widget's painter. The stored addresses are dereferenced on every paint, so
 * the scales must still be alive then.
 */
#include "XG_ContourColors_Draw.h"

#include <QAbstractItemView>
#include <QFontMetrics>
#include <QSignalBlocker>

#include <cmath>

#include "SystemPalette.h"

namespace xg_contourcolors_draw {

// Text with its top at y (the canvas's top alignment), left-aligned at x or right-aligned to x.
void DrawTopText(QPainter& p, int x, int y, const QString& text, bool alignRight) {
  // drawText takes the baseline, so the ascent is added to turn a top position into one.
  const QFontMetrics fm(p.font());
  const int left = alignRight ? x - fm.horizontalAdvance(text) : x;
  p.drawText(left, y + fm.ascent(), text);
}

void PaintItem(QPainter& p,
               const QRect& r,
               bool selected,
               const TContourColor* scale,
               const std::string& itemText,
               const QFont& font) {
  const int L = r.left();
  const int T = r.top();
  const int R = r.left() + r.width();
  const int B = r.top() + r.height();
  p.setFont(font);
  // Measured with the font as passed in, before bold is switched off, so header text and bars
  // share one left margin.
  const int W = QFontMetrics(font).horizontalAdvance(QLatin1Char('W'));
  p.fillRect(r, Qt::white);
  p.setPen(Qt::black);
  if (scale == nullptr) {
    QFont normal = font;
    normal.setBold(false);
    p.setFont(normal);
    DrawTopText(p, L + W, T + 5, QString::fromStdString(itemText), false);
    return;
  }
  if (selected) {
    // With L = 0 and W = 12, cx is 6 and the dot spans 3 to 10, centred on 6.5, the middle of
    // pixel 6.
    const int cx = (L + L + W) / 2;
    const int cy = (T + B) / 2;
    p.save();
    p.setRenderHint(QPainter::Antialiasing, true);
    p.setBrush(Qt::black);
    p.setPen(Qt::NoPen);
    p.drawEllipse(QRectF(cx - 3.5 + 0.5, cy - 3.5 + 0.5, 7.0, 7.0));
    p.restore();
  }
  const int barLeft = L + W;
  const int barWidth = R - barLeft;
  const TColorVector& colors = scale->Colors();
  // A scale without colours has no fields: the field width would divide by the count.
  if (!colors.empty() && barWidth > 0) {
    // The rounded width seldom divides the bar exactly: 100 pixels and 7 colours give 14, so the
    // fields start at 0, 14, ... 84 and the last ends at 99, leaving one white column. When
    // rounding goes up, the image edge cuts off the excess.
    const int dx = static_cast<int>(std::nearbyint(static_cast<double>(barWidth) / static_cast<double>(colors.size())));
    int left = barLeft;
    for (const TColor c : colors) {
      // The extra column is painted over by the next field; only the last field keeps it.
      p.fillRect(QRect(left, T, dx + 1, B - T), platform::ColorToQColor(c));
      left += dx;
    }
  }
  if (barWidth <= 0 || B - T <= 0) return;
  QImage caption(barWidth, B - T, QImage::Format_ARGB32_Premultiplied);
  caption.fill(Qt::white);
  {
    // The inner block ends this painter before the caption is itself drawn as an image.
    QPainter cp(&caption);
    QFont normal = font;
    normal.setBold(false);
    cp.setFont(normal);
    cp.setPen(Qt::black);
    DrawTopText(cp, 8, 0, QString::fromStdString(scale->MapName()), false);
    if (!itemText.empty()) {
      QFont bold = font;
      bold.setBold(true);
      cp.setFont(bold);
      DrawTopText(cp, caption.width() - 8, 0, QString::fromStdString(Get_ContourColorItemCaption(scale, itemText)),
                  true);
    }
  }
  // White caption pixels keep the bar, black ones invert it.
  p.save();
  // Per channel, white leaves the bar value as it is, while black turns 0x20 into 0xDF.
  p.setCompositionMode(QPainter::RasterOp_NotSourceXorDestination);
  p.drawImage(barLeft, T, caption);
  p.restore();
}

}  // namespace xg_contourcolors_draw

QImage Render_ContourColorItem(
    const QSize& aSize, bool aSelected, const TContourColor* aScale, const std::string& aItemText, const QFont& aFont) {
  // At least one pixel each way, because an empty size would give a null image that no painter can
  // open.
  QImage image(aSize.expandedTo(QSize(1, 1)), QImage::Format_ARGB32_Premultiplied);
  image.fill(Qt::white);
  try {
    QPainter p(&image);
    xg_contourcolors_draw::PaintItem(p, QRect(QPoint(0, 0), aSize), aSelected, aScale, aItemText, aFont);
  } catch (...) {
    // Painting a list entry never fails its list.
  }
  return image;
}

void Draw_ContourColorItem(QPainter& aPainter,
                           const QRect& aRect,
                           bool aSelected,
                           const TContourColor* aScale,
                           const std::string& aItemText,
                           const QFont& aFont) {
  if (aRect.width() <= 0 || aRect.height() <= 0) return;
  try {
    // The entry is composed on an image of its own, where the inverting raster operation is exact whatever the
    // painter's target (widgets of some platforms are not raster targets).
    const QImage item = Render_ContourColorItem(aRect.size(), aSelected, aScale, aItemText, aFont);
    aPainter.drawImage(aRect.topLeft(), item);
  } catch (...) {
  }
}

ContourColorItemDelegate::ContourColorItemDelegate(QObject* parent) : QStyledItemDelegate(parent) {}

const TContourColor* Get_ContourColorOfItem(const QModelIndex& aIndex) {
  // An item without this role yields an invalid variant, which converts to 0 and so to nullptr.
  return reinterpret_cast<const TContourColor*>(aIndex.data(kContourColorScaleRole).value<quintptr>());
}

void ContourColorItemDelegate::paint(QPainter* painter,
                                     const QStyleOptionViewItem& option,
                                     const QModelIndex& index) const {
  if (painter == nullptr) return;
  const TContourColor* scale = Get_ContourColorOfItem(index);
  // Worked out on each paint, so a new selected name shows only once the view repaints.
  const std::string text = scale != nullptr ? Get_ContourColorItemText(*scale, selectedName_)
                                            : index.data(Qt::DisplayRole).toString().toStdString();
  Draw_ContourColorItem(*painter, option.rect, (option.state & QStyle::State_Selected) != 0, scale, text, option.font);
}

QSize ContourColorItemDelegate::sizeHint(const QStyleOptionViewItem& option, const QModelIndex& index) const {
  // The width still comes from the base class; only the height is fixed.
  QSize s = QStyledItemDelegate::sizeHint(option, index);
  s.setHeight(kContourColorItemHeight);
  return s;
}

void Fill_ContourColorList(QListWidget& aList, const ContourColorItems& aItems) {
  // Clearing and refilling change the current item without the widget's listeners hearing of it,
  // so callers must update dependent state themselves.
  const QSignalBlocker blocker(aList);
  aList.setUpdatesEnabled(false);
  aList.clear();
  for (const ContourColorItem& item : aItems) {
    // Passing the list as parent appends the entry and hands over ownership; clear() deletes it.
    auto* entry = new QListWidgetItem(QString::fromStdString(item.Text), &aList);
    entry->setData(kContourColorScaleRole, QVariant::fromValue(reinterpret_cast<quintptr>(item.Scale)));
  }
  aList.setUpdatesEnabled(true);
}

void Fill_ContourColorCombo(QComboBox& aCombo, const ContourColorItems& aItems) {
  const QSignalBlocker blocker(aCombo);
  aCombo.setUpdatesEnabled(false);
  aCombo.clear();
  for (const ContourColorItem& item : aItems) {
    aCombo.addItem(QString::fromStdString(item.Text), QVariant());
    // addItem's own data argument goes to Qt::UserRole, so the scale is set separately on the item
    // just appended.
    aCombo.setItemData(aCombo.count() - 1, QVariant::fromValue(reinterpret_cast<quintptr>(item.Scale)),
                       kContourColorScaleRole);
  }
  aCombo.setUpdatesEnabled(true);
}
