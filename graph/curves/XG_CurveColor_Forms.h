#pragma once

// The controls with which the user picks one of a curves graph's twelve curve colours (a curve stores only the
// index): the colour drop-down TLegendColorList, its table-cell editor TLegendColorListLink (the colour column of
// the legends dialog) and the small tool window TForm_GraphSelColor ("Curve colors") the graph opens for a curve.
//
// An index from outside is brought into 0..11: a negative index becomes 0, any other is taken modulo 12.  Items
// carry their index in Qt::UserRole; the colours come from the graph's layout style when they are drawn, so a
// list always shows the graph's current colours.  GUI thread only.

#include <QCheckBox>
#include <QComboBox>
#include <QListWidget>
#include <QPushButton>
#include <QStyledItemDelegate>

#include <cstdint>
#include <string>

#include "W_HelpForm.h"

class TWGraph_Curves;

inline constexpr int32_t kCurveColorCount = 12;
inline constexpr int32_t kCurveColorItemHeight = 16;
inline constexpr int32_t kCurveColorsHelpContext = 1380;

// 0 for a negative index, else the index modulo 12.
int32_t Normalize_CurveColorIndex(int32_t aIndex);
// The decimal text of an editor value as a colour index: empty or unreadable text gives 0.
int32_t CurveColorIndexOfText(const std::string& aText);

// Paints a colour item: the rect in the background colour, then the colour in the rect shrunk by 2 pixels.
class TLegendColorItemDelegate : public QStyledItemDelegate {
 public:
  TLegendColorItemDelegate(TWGraph_Curves* aGraph, QObject* aParent);
  void paint(QPainter* painter, const QStyleOptionViewItem& option, const QModelIndex& index) const override;
  QSize sizeHint(const QStyleOptionViewItem& option, const QModelIndex& index) const override;

 private:
  TWGraph_Curves* FGraph;
};

class TLegendColorList : public QComboBox {
 public:
  // Twelve items of one blank each with their index in Qt::UserRole, drawn by TLegendColorItemDelegate.
  TLegendColorList(QWidget* aOwner, TWGraph_Curves* aGraph);
  int32_t ColorIndex() const { return currentIndex(); }
  // The normalised index becomes the current item.
  void SetColorIndex(int32_t Value) { setCurrentIndex(Normalize_CurveColorIndex(Value)); }
  // A positive width becomes the drop-down list's minimum width.
  void SetDropWidth(int32_t Value);
  int32_t DropWidth() const { return FDropWidth; }
  TWGraph_Curves* Graph() const { return FGraph; }

 protected:
  // The current colour in the edit field.
  void paintEvent(QPaintEvent* event) override;

 private:
  TWGraph_Curves* FGraph;
  int32_t FDropWidth = 0;
};

// The colour column's editor in a table: a TLegendColorList over the cell, taller by the drop-down height so that
// its list has room, with a 150 pixel wide drop-down; the arrow keys stay with the editor.  The model value is the
// colour index as decimal text.
class TLegendColorListLink : public QStyledItemDelegate {
 public:
  static constexpr int32_t kDropDownHeight = 200;
  static constexpr int32_t kDropDownWidth = 150;

  TLegendColorListLink(QObject* aOwner, TWGraph_Curves* aGraph);
  QWidget* createEditor(QWidget* parent, const QStyleOptionViewItem& option, const QModelIndex& index) const override;
  void setEditorData(QWidget* editor, const QModelIndex& index) const override;
  void setModelData(QWidget* editor, QAbstractItemModel* model, const QModelIndex& index) const override;
  void updateEditorGeometry(QWidget* editor,
                            const QStyleOptionViewItem& option,
                            const QModelIndex& index) const override;

  // The editor's value as text and back (empty text selects colour 0).
  static std::string GetEditorValue(const TLegendColorList& aEditor);
  static void SetEditorValue(TLegendColorList& aEditor, const std::string& aText);

 protected:
  bool eventFilter(QObject* object, QEvent* event) override;

 private:
  TWGraph_Curves* FGraph;
};

// "Curve colors": the twelve colours in two columns (with their symbols when "Show &symbols" is ticked); a double
// click on a colour closes the dialog with OK.
class TForm_GraphSelColor : public TForm_HelpBase {
 public:
  TForm_GraphSelColor(QWidget* aOwner, TWGraph_Curves* aGraph);
  // Selects the normalised colour index and sets the symbol check box.
  void SetParam(int32_t aColorIndex, bool aShowSymbols);
  int32_t GetColorIndex() const { return ListBox_Color->currentRow(); }
  bool GetHaveSymbols() const { return CheckBox_Symbols->isChecked(); }
  TWGraph_Curves* Graph() const { return FGraph; }

  QListWidget* ListBox_Color = nullptr;
  QCheckBox* CheckBox_Symbols = nullptr;
  QPushButton* Button_OK = nullptr;
  QPushButton* Button_Cancel = nullptr;
  QPushButton* Button_Help = nullptr;

 private:
  TWGraph_Curves* FGraph;
};

// Paints one item of the dialog's list: the rect in the background, the colour in the rect shrunk by 2 pixels and,
// with aShowSymbols, the colour's symbol of size 5 at the centre in black on light and white on dark colours.
class TGraphSelColorDelegate : public QStyledItemDelegate {
 public:
  TGraphSelColorDelegate(TForm_GraphSelColor* aForm, QObject* aParent);
  void paint(QPainter* painter, const QStyleOptionViewItem& option, const QModelIndex& index) const override;
  QSize sizeHint(const QStyleOptionViewItem& option, const QModelIndex& index) const override;

 private:
  TForm_GraphSelColor* FForm;
};
