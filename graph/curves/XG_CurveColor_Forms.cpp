// The curve colour drop-down, its table-cell editor and the curve colour dialog.

#include "XG_CurveColor_Forms.h"

#include <QAbstractItemView>
#include <QHBoxLayout>
#include <QKeyEvent>
#include <QPainter>
#include <QStylePainter>
#include <QVBoxLayout>

#include <charconv>

#include "QtCanvas.h"
#include "SystemPalette.h"
#include "W_Procs_Geometry.h"
#include "XG_Graph_Curves.h"
#include "XG_Utils_Draw.h"

// The negative case comes first because % keeps the sign in C++: -3 % 12 is -3, which is no item.
// So -3 gives 0, 12 gives 0 and 14 gives 2.
int32_t Normalize_CurveColorIndex(int32_t aIndex) { return aIndex < 0 ? 0 : aIndex % kCurveColorCount; }

int32_t CurveColorIndexOfText(const std::string& aText) {
  // from_chars skips no leading white space, so blanks and tabs are cut off at both ends first;
  // text of nothing else counts as empty.
  size_t b = aText.find_first_not_of(" \t");
  if (b == std::string::npos) return 0;
  size_t e = aText.find_last_not_of(" \t");
  int32_t v = 0;
  const char* first = aText.data() + b;
  const char* last = aText.data() + e + 1;
  const auto r = std::from_chars(first, last, v);
  // The whole trimmed text has to be a number that fits: "3x" stops before its end and a value too
  // large for int32_t sets an error, and both give 0. " 14 " is read as 14 and comes back as 2.
  if (r.ec != std::errc() || r.ptr != last) return 0;
  return Normalize_CurveColorIndex(v);
}

namespace {

// The rect shrunk by 2 on every side, filled with the colour (no outline).
void FillShrunk(QPainter& p, const QRect& r, TColor c) {
  p.fillRect(r.adjusted(2, 2, -2, -2), platform::ColorToQColor(c));
}

// Without a graph every item is black. The colour is looked up at each call rather than stored, so
// painting follows the graph's current layout.
TColor ColorOf(const TWGraph_Curves* g, int32_t index) { return g != nullptr ? g->Get_CurveColor(index).C : clBlack; }

void Fill_ColorItems(QComboBox& box) {
  // The blank is only a placeholder, since the colour is painted. addItem stores i under
  // Qt::UserRole, where the delegate's paint reads it.
  for (int32_t i = 0; i < kCurveColorCount; ++i) box.addItem(QStringLiteral(" "), i);
}

}  // namespace

// ---------------------------------------------------------------------------------------------------------------
// Drop-down

TLegendColorItemDelegate::TLegendColorItemDelegate(TWGraph_Curves* aGraph, QObject* aParent)
    : QStyledItemDelegate(aParent), FGraph(aGraph) {}

void TLegendColorItemDelegate::paint(QPainter* painter,
                                     const QStyleOptionViewItem& option,
                                     const QModelIndex& index) const {
  const bool selected = option.state.testFlag(QStyle::State_Selected);
  // The background goes first: the 2 pixels that FillShrunk leaves free at each side are all that
  // shows the selection.
  painter->fillRect(option.rect, option.palette.brush(selected ? QPalette::Highlight : QPalette::Base));
  FillShrunk(*painter, option.rect, ColorOf(FGraph, index.data(Qt::UserRole).toInt()));
}

QSize TLegendColorItemDelegate::sizeHint(const QStyleOptionViewItem& option, const QModelIndex& index) const {
  // The width stays the style's choice; the fixed height keeps the rows equal whatever the font.
  return {QStyledItemDelegate::sizeHint(option, index).width(), kCurveColorItemHeight};
}

TLegendColorList::TLegendColorList(QWidget* aOwner, TWGraph_Curves* aGraph) : QComboBox(aOwner), FGraph(aGraph) {
  // setItemDelegate takes no ownership, so the delegate is made a child of the box and goes with
  // it.
  setItemDelegate(new TLegendColorItemDelegate(aGraph, this));
  setMaxVisibleItems(kCurveColorCount);
  Fill_ColorItems(*this);
  setCurrentIndex(0);
}

void TLegendColorList::SetDropWidth(int32_t Value) {
  FDropWidth = Value;
  // Zero or a negative width is stored too, but leaves the list's present minimum width as it is.
  if (Value > 0) view()->setMinimumWidth(Value);
}

// The item delegate paints only the opened list, so the closed box is drawn here: frame and arrow
// by the style, then the colour over the edit field.
void TLegendColorList::paintEvent(QPaintEvent* /*event*/) {
  QStylePainter p(this);
  QStyleOptionComboBox opt;
  initStyleOption(&opt);
  opt.currentText.clear();
  p.drawComplexControl(QStyle::CC_ComboBox, opt);
  const QRect field = style()->subControlRect(QStyle::CC_ComboBox, &opt, QStyle::SC_ComboBoxEditField, this);
  // Without a current item the index is -1 and the field stays without a colour.
  if (currentIndex() >= 0) FillShrunk(p, field, ColorOf(FGraph, currentIndex()));
}

// ---------------------------------------------------------------------------------------------------------------
// Table-cell editor

TLegendColorListLink::TLegendColorListLink(QObject* aOwner, TWGraph_Curves* aGraph)
    : QStyledItemDelegate(aOwner), FGraph(aGraph) {}

QWidget* TLegendColorListLink::createEditor(QWidget* parent,
                                            const QStyleOptionViewItem& /*option*/,
                                            const QModelIndex& /*index*/) const {
  auto* box = new TLegendColorList(parent, FGraph);
  box->SetDropWidth(kDropDownWidth);
  box->resize(0, 0);
  // The filter is what brings the editor's key presses to eventFilter. createEditor is const while
  // installEventFilter wants a non-const object, hence the cast.
  box->installEventFilter(const_cast<TLegendColorListLink*>(this));
  return box;
}

void TLegendColorListLink::setEditorData(QWidget* editor, const QModelIndex& index) const {
  if (auto* box = dynamic_cast<TLegendColorList*>(editor)) {
    // The cell text passes through CurveColorIndexOfText, so an empty or unreadable cell opens
    // with colour 0.
    SetEditorValue(*box, index.data(Qt::EditRole).toString().toStdString());
  }
}

void TLegendColorListLink::setModelData(QWidget* editor, QAbstractItemModel* model, const QModelIndex& index) const {
  if (auto* box = dynamic_cast<TLegendColorList*>(editor)) {
    // The normalised index is written back, not the old text: a cell holding "14" becomes "2" once
    // the editor's data is stored, even if no other colour was picked.
    model->setData(index, QString::fromStdString(GetEditorValue(*box)), Qt::EditRole);
  }
}

void TLegendColorListLink::updateEditorGeometry(QWidget* editor,
                                                const QStyleOptionViewItem& option,
                                                const QModelIndex& /*index*/) const {
  // Only the bottom edge moves, so a cell 20 pixels high gets an editor of 220 pixels that reaches
  // over the rows below it.
  editor->setGeometry(option.rect.adjusted(0, 0, 0, kDropDownHeight));
}

std::string TLegendColorListLink::GetEditorValue(const TLegendColorList& aEditor) {
  return std::to_string(aEditor.ColorIndex());
}

void TLegendColorListLink::SetEditorValue(TLegendColorList& aEditor, const std::string& aText) {
  aEditor.SetColorIndex(CurveColorIndexOfText(aText));
}

bool TLegendColorListLink::eventFilter(QObject* object, QEvent* event) {
  // The arrow keys change the colour in the editor instead of moving the table's current cell.
  if (event->type() == QEvent::KeyPress) {
    const int key = static_cast<QKeyEvent*>(event)->key();
    if (key == Qt::Key_Up || key == Qt::Key_Down) {
      auto* box = dynamic_cast<TLegendColorList*>(object);
      if (box != nullptr) {
        const int step = key == Qt::Key_Up ? -1 : 1;
        // The step stops at the ends instead of wrapping: Up on item 0 stays at 0, Down on item 11
        // stays at 11.
        box->setCurrentIndex(std::clamp(box->currentIndex() + step, 0, box->count() - 1));
        // The key counts as handled even when the colour did not change; otherwise it would go on
        // to the table at the ends of the list.
        return true;
      }
    }
  }
  // Other events need the base class, which handles the editor keys such as Tab, Enter and Escape
  // and the loss of focus.
  return QStyledItemDelegate::eventFilter(object, event);
}

// ---------------------------------------------------------------------------------------------------------------
// Dialog

TGraphSelColorDelegate::TGraphSelColorDelegate(TForm_GraphSelColor* aForm, QObject* aParent)
    : QStyledItemDelegate(aParent), FForm(aForm) {}

void TGraphSelColorDelegate::paint(QPainter* painter,
                                   const QStyleOptionViewItem& option,
                                   const QModelIndex& index) const {
  const bool selected = option.state.testFlag(QStyle::State_Selected);
  painter->fillRect(option.rect, option.palette.brush(selected ? QPalette::Highlight : QPalette::Base));
  const int32_t i = index.data(Qt::UserRole).toInt();
  const TWGraph_Curves* g = FForm->Graph();
  const TColor c = ColorOf(g, i);
  FillShrunk(*painter, option.rect, c);
  // The check box is read at each paint, so the symbols follow it without any state of their own.
  // Without a graph there is no symbol to look up.
  if (!FForm->GetHaveSymbols() || g == nullptr) return;
  platform::QtCanvas canvas(*painter);
  // The pen contrasts with the item's own colour, and the clear brush lets that colour show
  // through the symbol, which appears as an outline.
  canvas.setPen({Get_ContrastColor(c), 1, platform::PenStyle::Solid, platform::PenMode::Copy});
  canvas.setBrushStyle(platform::BrushStyle::Clear);
  const QPoint m = option.rect.center();
  Draw_CurveSymbol(canvas, g->Get_CurveColor(i).Symbol, m.x(), m.y(), 5);
}

QSize TGraphSelColorDelegate::sizeHint(const QStyleOptionViewItem& option, const QModelIndex& index) const {
  return {QStyledItemDelegate::sizeHint(option, index).width(), kCurveColorItemHeight};
}

TForm_GraphSelColor::TForm_GraphSelColor(QWidget* aOwner, TWGraph_Curves* aGraph)
    : TForm_HelpBase(aOwner, Qt::Tool), FGraph(aGraph) {
  setWindowTitle(QStringLiteral("Curve colors"));
  SetHelpContext(kCurveColorsHelpContext);
  constexpr int kColumnWidth = 64;
  ListBox_Color = new QListWidget(this);
  // The delegate gets the form as well as its parent, because it asks the form for the graph and
  // the symbol setting while painting.
  ListBox_Color->setItemDelegate(new TGraphSelColorDelegate(this, ListBox_Color));
  // Two columns: the items flow top to bottom and wrap after half of them.
  ListBox_Color->setFlow(QListView::TopToBottom);
  ListBox_Color->setWrapping(true);
  ListBox_Color->setResizeMode(QListView::Adjust);
  ListBox_Color->setUniformItemSizes(true);
  ListBox_Color->setGridSize({kColumnWidth, kCurveColorItemHeight});
  ListBox_Color->setHorizontalScrollBarPolicy(Qt::ScrollBarAlwaysOff);
  ListBox_Color->setVerticalScrollBarPolicy(Qt::ScrollBarAlwaysOff);
  // The fixed size includes the frame at both edges. With a frame width of 1 it is 2 * 64 + 2 + 4
  // = 134 by 6 * 16 + 2 + 6 = 104 pixels; a seventh row would need 112, so the items wrap after
  // the sixth.
  const int frame = 2 * ListBox_Color->frameWidth();
  // A few pixels of slack below the sixth row keep the wrap after it whatever the style adds (less than a row).
  ListBox_Color->setFixedSize(2 * kColumnWidth + frame + 4, kCurveColorCount / 2 * kCurveColorItemHeight + frame + 6);
  for (int32_t i = 0; i < kCurveColorCount; ++i) {
    // Naming the list as parent appends the item and gives the list its ownership. Row and colour
    // index therefore agree, which GetColorIndex and SetParam rely on; sorting or inserting rows
    // would break that.
    auto* item = new QListWidgetItem(QStringLiteral(" "), ListBox_Color);
    item->setData(Qt::UserRole, i);
    item->setSizeHint({kColumnWidth, kCurveColorItemHeight});
  }
  ListBox_Color->setCurrentRow(0);

  // The list's delegate reads this box through GetHaveSymbols, so it has to exist before the list
  // is first painted.
  CheckBox_Symbols = new QCheckBox(QStringLiteral("Show &symbols"), this);
  Button_OK = new QPushButton(QStringLiteral("OK"), this);
  Button_Cancel = new QPushButton(QStringLiteral("Cancel"), this);
  Button_Help = new QPushButton(QStringLiteral("&Help"), this);
  Button_OK->setDefault(true);

  auto* buttons = new QHBoxLayout;
  buttons->addWidget(CheckBox_Symbols);
  buttons->addStretch(1);
  buttons->addWidget(Button_OK);
  buttons->addWidget(Button_Cancel);
  buttons->addWidget(Button_Help);
  auto* layout = new QVBoxLayout(this);
  layout->addWidget(ListBox_Color, 0, Qt::AlignHCenter);
  layout->addLayout(buttons);

  // Ticking the box changes no item data, so the list would not repaint by itself.
  connect(CheckBox_Symbols, &QCheckBox::toggled, this, [this] { ListBox_Color->viewport()->update(); });
  connect(ListBox_Color, &QListWidget::itemDoubleClicked, this, [this](QListWidgetItem* item) {
    // The clicked item is made current before the dialog closes, since GetColorIndex reads the
    // current row afterwards.
    ListBox_Color->setCurrentItem(item);
    accept();
  });
  connect(Button_OK, &QPushButton::clicked, this, &QDialog::accept);
  connect(Button_Cancel, &QPushButton::clicked, this, &QDialog::reject);
  connect(Button_Help, &QPushButton::clicked, this, [this] { ShowHelp(); });
}

void TForm_GraphSelColor::SetParam(int32_t aColorIndex, bool aShowSymbols) {
  // The index is normalised because a row outside 0..11 would leave the list without a usable
  // selection.
  ListBox_Color->setCurrentRow(Normalize_CurveColorIndex(aColorIndex));
  CheckBox_Symbols->setChecked(aShowSymbols);
}

// ---------------------------------------------------------------------------------------------------------------
// The graph's colour command

bool TWGraph_Curves::Execute_CurveColorsOf(TCurveDataGraph& CD, const QPoint& aScreenPos) {
  if (NoDialogs()) return false;
  // The curve has to belong to the left or right list of this graph; for any other the dialog does
  // not open. The false result is the same as after Cancel.
  if (!zLCurveDataList().Has_Curve(&CD) && !zRCurveDataList().Has_Curve(&CD)) return false;
  TForm_GraphSelColor form(this, this);
  form.SetParam(CD.ColorIndex(), HaveSymbols());
  form.adjustSize();
  form.move(aScreenPos);
  // exec() runs its own event loop until the dialog closes, and CD is used again after it, so the
  // curve must outlive the dialog. Until then neither the curve nor the graph's symbol setting is
  // touched.
  if (form.exec() != QDialog::Accepted) return false;
  // The row is passed on, not the index the curve came with: a curve with index 14 opens on row 2,
  // and OK alone hands over 2.
  Apply_CurveColorChoice(CD, form.GetColorIndex(), form.GetHaveSymbols());
  return true;
}
