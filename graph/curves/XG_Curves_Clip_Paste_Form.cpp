// The paste dialog of the curve clipboard.

#include "XG_Curves_Clip_Paste_Form.h"

#include <QCursor>
#include <QHBoxLayout>
#include <QPainter>
#include <QStyledItemDelegate>
#include <QVBoxLayout>

#include "QtCanvas.h"
#include "SystemPalette.h"
#include "W_Procs_Geometry.h"
#include "W_Procs_Window.h"
#include "XG_CurveColor_Forms.h"
#include "XG_Graph_Curves.h"
#include "XG_Utils_Draw.h"

namespace {

// Shows the modal question for the side and colour of pasted curves and hands the answers back.
// Execute_PasteCurvesForm builds the form, lets SetParam fit it to the number of curves, places it
// and runs it. The colour list has two states, held in FShowsColors: colour items drawn by the
// delegate, or one line of plain text. The delegate reads that flag and the graph through the form
// while painting, so both have to match the items in the list.
constexpr int kPasteColorColumnWidth = 64;

// A colour item: cleared, the colour in the rect shrunk by 2 pixels without outline and, when the graph shows
// symbols, the colour's symbol (size 5, pen width 1) at the centre in its contrast colour.  The multiple-curves
// line is drawn as plain text.
class TPasteColorDelegate : public QStyledItemDelegate {
 public:
  TPasteColorDelegate(TForm_PasteCurves* aForm, QObject* aParent) : QStyledItemDelegate(aParent), FForm(aForm) {}
  void paint(QPainter* painter, const QStyleOptionViewItem& option, const QModelIndex& index) const override {
    const TWGraph_Curves* g = FForm->Graph();
    // The default painting also covers the time before SetParam, when the constructor has filled
    // the list but no graph is set.
    if (!FForm->ShowsColors() || g == nullptr) {
      QStyledItemDelegate::paint(painter, option, index);
      return;
    }
    const bool selected = option.state.testFlag(QStyle::State_Selected);
    painter->fillRect(option.rect, option.palette.brush(selected ? QPalette::Highlight : QPalette::Base));
    const int32_t i = index.data(Qt::UserRole).toInt();
    const TCurveColorRec c = g->Get_CurveColor(i);
    // The 2 pixels left on each side show the background filled above, which is how a selected
    // colour stands out: an item 64 pixels wide has 60 pixels of colour.
    painter->fillRect(option.rect.adjusted(2, 2, -2, -2), platform::ColorToQColor(c.C));
    if (!g->HaveSymbols()) return;
    platform::QtCanvas canvas(*painter);
    canvas.setPen({Get_ContrastColor(c.C), 1, platform::PenStyle::Solid, platform::PenMode::Copy});
    canvas.setBrushStyle(platform::BrushStyle::Clear);
    const QPoint m = option.rect.center();
    Draw_CurveSymbol(canvas, c.Symbol, m.x(), m.y(), 5);
  }
  QSize sizeHint(const QStyleOptionViewItem& option, const QModelIndex& index) const override {
    if (!FForm->ShowsColors()) return QStyledItemDelegate::sizeHint(option, index);
    return {kPasteColorColumnWidth, kCurveColorItemHeight};
  }

 private:
  TForm_PasteCurves* FForm;
};

}  // namespace

TForm_PasteCurves::TForm_PasteCurves(QWidget* aOwner) : TForm_HelpBase(aOwner, Qt::Tool) {
  setWindowTitle(QStringLiteral("Paste Curves"));
  SetHelpContext(kPasteCurvesHelpContext);
  ListBox_Color = new QListWidget(this);
  // The list does not take ownership of a delegate; the list as its parent frees it.
  ListBox_Color->setItemDelegate(new TPasteColorDelegate(this, ListBox_Color));
  ListBox_Color->setHorizontalScrollBarPolicy(Qt::ScrollBarAlwaysOff);
  ListBox_Color->setVerticalScrollBarPolicy(Qt::ScrollBarAlwaysOff);
  const int frame = 2 * ListBox_Color->frameWidth();
  // The scroll bars are off, so the size must hold all items: two columns of 64 pixels and, with
  // twelve colours, 12 / 2 = 6 rows, plus the frame and a few spare pixels.
  ListBox_Color->setFixedSize(2 * kPasteColorColumnWidth + frame + 4,
                              kCurveColorCount / 2 * kCurveColorItemHeight + frame + 6);
  Fill_Colors();
  // Until SetParam enables the list for a single curve, GetColorIndex gives -1.
  ListBox_Color->setEnabled(false);

  Radio_AssignTo = new QGroupBox(QStringLiteral("Assign curve to "), this);
  Radio_Left = new QRadioButton(QStringLiteral("Left axis"), Radio_AssignTo);
  Radio_Right = new QRadioButton(QStringLiteral("Right axis"), Radio_AssignTo);
  Radio_Group = new QButtonGroup(this);
  Radio_Group->addButton(Radio_Left, 0);
  Radio_Group->addButton(Radio_Right, 1);
  Radio_Left->setChecked(true);
  auto* radios = new QHBoxLayout(Radio_AssignTo);
  radios->addWidget(Radio_Left);
  radios->addWidget(Radio_Right);

  Button_OK = new QPushButton(QStringLiteral("OK"), this);
  Button_Cancel = new QPushButton(QStringLiteral("Cancel"), this);
  Button_Help = new QPushButton(QStringLiteral("&Help"), this);
  Button_OK->setDefault(true);
  auto* buttons = new QHBoxLayout;
  buttons->addStretch(1);
  buttons->addWidget(Button_OK);
  buttons->addWidget(Button_Cancel);
  buttons->addWidget(Button_Help);
  auto* layout = new QVBoxLayout(this);
  layout->addWidget(ListBox_Color, 0, Qt::AlignHCenter);
  layout->addWidget(Radio_AssignTo);
  layout->addLayout(buttons);

  connect(ListBox_Color, &QListWidget::itemDoubleClicked, this, [this](QListWidgetItem* item) {
    // The clicked item is made current first because GetColorIndex reads the current row after the
    // dialog closes.
    ListBox_Color->setCurrentItem(item);
    accept();
  });
  connect(Button_OK, &QPushButton::clicked, this, &QDialog::accept);
  connect(Button_Cancel, &QPushButton::clicked, this, &QDialog::reject);
  connect(Button_Help, &QPushButton::clicked, this, [this] { ShowHelp(); });
}

void TForm_PasteCurves::Fill_Colors() {
  ListBox_Color->clear();
  FShowsColors = true;
  // Two columns: the items flow top to bottom and wrap after half of them.
  ListBox_Color->setFlow(QListView::TopToBottom);
  ListBox_Color->setWrapping(true);
  ListBox_Color->setResizeMode(QListView::Adjust);
  ListBox_Color->setUniformItemSizes(true);
  ListBox_Color->setGridSize({kPasteColorColumnWidth, kCurveColorItemHeight});
  for (int32_t i = 0; i < kCurveColorCount; ++i) {
    auto* item = new QListWidgetItem(QStringLiteral(" "), ListBox_Color);
    // The delegate takes the colour from this index; GetColorIndex takes the row, so items have to
    // be added in index order.
    item->setData(Qt::UserRole, i);
    item->setSizeHint({kPasteColorColumnWidth, kCurveColorItemHeight});
  }
}

void TForm_PasteCurves::SetParam(TWGraph_Curves* aGraph, int32_t NumCurves, TOrdiLocTypes OrdiLoc) {
  FGraph = aGraph;
  Button_Help->setVisible(aGraph != nullptr && !aGraph->NoDialogs());
  (OrdiLoc == TOrdiLocTypes::olt_Left ? Radio_Left : Radio_Right)->setChecked(true);
  if (NumCurves == 1) {
    if (!FShowsColors) Fill_Colors();
    ListBox_Color->setEnabled(true);
    // The remainder brings the index into the list: with twelve colours 14 gives 2. A negative
    // index keeps its sign, -1 % 12 being -1, and the next line turns that into 0.
    const int32_t next = aGraph != nullptr ? aGraph->GetNextColorIndex() % kCurveColorCount : 0;
    ListBox_Color->setCurrentRow(next < 0 ? 0 : next);
  } else {
    ListBox_Color->clear();
    // Lowered so that the delegate draws the line below as text, and so that Fill_Colors runs when
    // SetParam is next called for one curve.
    FShowsColors = false;
    ListBox_Color->setWrapping(false);
    ListBox_Color->setFlow(QListView::TopToBottom);
    ListBox_Color->setGridSize({});
    ListBox_Color->addItem(QString::fromLatin1(kPastingMultipleCurves));
    // The line is shown whole: the list widens when the text needs it.
    const int need = ListBox_Color->fontMetrics().horizontalAdvance(QString::fromLatin1(kPastingMultipleCurves)) +
                     2 * ListBox_Color->frameWidth() + 12;
    if (ListBox_Color->width() < need) ListBox_Color->setFixedWidth(need);
    ListBox_Color->setEnabled(false);
  }
  // The colours depend on the graph, which may have changed without any item changing.
  ListBox_Color->viewport()->update();
}

int32_t TForm_PasteCurves::GetColorIndex() const {
  if (!ListBox_Color->isEnabled() || !FShowsColors) return -1;
  return ListBox_Color->currentRow();
}

int32_t TForm_PasteCurves::Get_OrdiLoc() const { return Radio_Right->isChecked() ? 1 : 0; }

void TForm_PasteCurves::showEvent(QShowEvent* event) {
  TForm_HelpBase::showEvent(event);
  raise();
  activateWindow();
}

bool Execute_PasteCurvesForm(TWGraph_Curves& aGraph, int32_t aNumCurves, int32_t& aColorIndex, TOrdiLocTypes& aOrdiLoc) {
  TForm_PasteCurves form(&aGraph);
  form.SetParam(&aGraph, aNumCurves, aOrdiLoc);
  // Sized before it is placed, since SetParam may have widened the list.
  form.adjustSize();
  const QPoint cursor = QCursor::pos();
  if (aGraph.rect().contains(aGraph.mapFromGlobal(cursor))) {
    Place_FormAt(cursor, &form, false);
  } else {
    Place_FormNextToControl(&aGraph, &form, 3);
  }
  // On Cancel both reference arguments keep the values the caller gave.
  if (form.exec() != QDialog::Accepted) return false;
  aOrdiLoc = form.Get_OrdiLoc() == 0 ? TOrdiLocTypes::olt_Left : TOrdiLocTypes::olt_Right;
  aColorIndex = form.GetColorIndex();
  return true;
}
