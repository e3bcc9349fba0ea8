#pragma once

// The owner-drawn colour-scale lists of the contour and balloon dialogs and the contour page of the style editor:
// one entry per header line or scale (Fill_ContourColorItems), drawn as a white row with the header text, or as
// the scale's colour bar with its name and item text over it, black caption pixels inverting the bar below them.
//
// A list or combo box is filled from the entries (Fill_ContourColorList, Fill_ContourColorCombo) and drawn by a
// ContourColorItemDelegate set on it (on the combo box's view).  The entries' scales are not owned: the lists
// they come from must outlive the widget's items.  GUI thread only.

#include <QComboBox>
#include <QFont>
#include <QImage>
#include <QListWidget>
#include <QPainter>
#include <QRect>
#include <QStyledItemDelegate>

#include <string>

#include "XG_ContourColors_Items.h"

// The item role holding the entry's scale (a const TContourColor* as quintptr; 0 for a header line).
inline constexpr int kContourColorScaleRole = Qt::UserRole + 1;
// The row height of the entries in pixels.
inline constexpr int kContourColorItemHeight = 20;

// Paints one entry into aRect of aPainter (L, T, R, B its edges, W the font's advance of "W"): a white row; a header
// line (no scale) its text at (L + W, T + 5); a scale with aSelected a filled black dot centred in the margin
// L..L + W, then the bar of its colours from L + W to R in fields of Round((R - L - W) / NumColors) pixels (none
// for a scale without colours), then the caption (the scale's name at 8, the item text of
// Get_ContourColorItemCaption in bold right-aligned 8 pixels from the right when aItemText is not empty), drawn
// black on white and combined with the bar by NOT (source XOR destination).  Never raises.
void Draw_ContourColorItem(QPainter& aPainter,
                           const QRect& aRect,
                           bool aSelected,
                           const TContourColor* aScale,
                           const std::string& aItemText,
                           const QFont& aFont);
// The same entry painted into a new aSize image (for tests and previews).
QImage Render_ContourColorItem(
    const QSize& aSize, bool aSelected, const TContourColor* aScale, const std::string& aItemText, const QFont& aFont);

// Draws the entries of a colour-scale list or combo box: the scale of kContourColorScaleRole, the item text
// "Selected" for the scale named like the selection (ignoring case, see Get_ContourColorItemText) and the item's
// display text for header lines.
class ContourColorItemDelegate : public QStyledItemDelegate {
  Q_OBJECT
 public:
  explicit ContourColorItemDelegate(QObject* parent = nullptr);

  const std::string& SelectedName() const { return selectedName_; }
  void Set_SelectedName(const std::string& aName) { selectedName_ = aName; }

  void paint(QPainter* painter, const QStyleOptionViewItem& option, const QModelIndex& index) const override;
  QSize sizeHint(const QStyleOptionViewItem& option, const QModelIndex& index) const override;

 private:
  std::string selectedName_;
};

// The scale of an item (nullptr for a header line or a foreign item).
const TContourColor* Get_ContourColorOfItem(const QModelIndex& aIndex);

// Clears the widget and adds one item per entry (text and scale role) inside one update bracket, without
// signals of the widget while it is filled.
void Fill_ContourColorList(QListWidget& aList, const ContourColorItems& aItems);
void Fill_ContourColorCombo(QComboBox& aCombo, const ContourColorItems& aItems);
