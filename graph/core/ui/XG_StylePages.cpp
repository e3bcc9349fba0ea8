/*
 * Provides the parts shared by the style pages: a radio group with an item index, a list whose
 * rows, drag checks and drops are handled through callbacks, small drawing helpers, and the base
 * classes of the forms. A host gives a page its styles through Set_Param and its callbacks through
 * Link_SubForms. User actions then go back through those callbacks, which stay silent while
 * FIsInternal is set. Requests to refresh the test graph take another path: they are posted as
 * private messages, from a dialog to its page and from the page to the host.
 */
#include "XG_StylePages.h"

#include <QButtonGroup>
#include <QDragEnterEvent>
#include <QDragMoveEvent>
#include <QDropEvent>
#include <QGridLayout>
#include <QHBoxLayout>
#include <QKeyEvent>
#include <QLabel>
#include <QPainter>
#include <QPushButton>
#include <QRadioButton>
#include <QShowEvent>

#include "ColorCodec.h"
#include "MTNEdit.h"
#include "PrivateMessages.h"
#include "QtCanvas.h"
#include "SystemPalette.h"
#include "W_Procs_Draw.h"
#include "W_Procs_Window.h"
#include "W_Strings.h"
#include "XG_GraphStyles.h"
#include "XG_Style_Records_Gui.h"
#include "XG_Utils_Draw.h"

// ---------------------------------------------------------------------------------------------------------------
// RadioGroup

RadioGroup::RadioGroup(const QString& title, const QStringList& items, int32_t columns, QWidget* parent)
    : QGroupBox(title, parent), group_(new QButtonGroup(this)) {
  auto* layout = new QGridLayout(this);
  // At least one column, since the count is used as a divisor below.
  const int32_t cols = std::max(columns, 1);
  for (int32_t i = 0; i < items.size(); ++i) {
    auto* button = new QRadioButton(items.at(i), this);
    // The button's id is its index in the items, which lets ItemIndex return the checked id
    // directly.
    group_->addButton(button, i);
    // Fills row by row: with two columns, item 3 goes to row 1, column 1.
    layout->addWidget(button, i / cols, i % cols);
    buttons_.push_back(button);
  }
  // This signal follows clicks and not setChecked, so SetItemIndex changes the choice without
  // calling OnClick.
  connect(group_, &QButtonGroup::idClicked, this, [this](int) {
    if (OnClick) OnClick();
  });
}

// Gives -1 when no button is checked, a value that SetItemIndex accepts to restore that state.
int32_t RadioGroup::ItemIndex() const { return group_->checkedId(); }

// An index outside the items clears the choice instead of being refused.
void RadioGroup::SetItemIndex(int32_t index) {
  if (index >= 0 && index < Count()) {
    Button(index)->setChecked(true);
    return;
  }
  // An exclusive group refuses to uncheck its last checked button.
  group_->setExclusive(false);
  for (QRadioButton* button : buttons_) button->setChecked(false);
  // Without this, later clicks could leave several buttons checked at once.
  group_->setExclusive(true);
}

// ---------------------------------------------------------------------------------------------------------------
// DrawnList

namespace xg_style_pages {

// QRect's right and bottom name the last pixel inside, while TRect's lie one past it. A QRect at x
// = 10 with width 100 has right 109 and becomes 110 here.
TRect ToRect(const QRect& r) { return TRect{r.left(), r.top(), r.right() + 1, r.bottom() + 1}; }

// Draws the rows of a DrawnList through its DrawRow on a canvas over the viewport's painter.
class DrawnListDelegate final : public QStyledItemDelegate {
 public:
  // The list is also the Qt parent, so it deletes the delegate and the raw pointer to it stays
  // valid for the delegate's life.
  explicit DrawnListDelegate(DrawnList* list) : QStyledItemDelegate(list), list_(list) {}

  void paint(QPainter* painter, const QStyleOptionViewItem& option, const QModelIndex& index) const override {
    painter->save();
    {
      // The inner block ends the canvas's life before the painter is restored. Each row gets a
      // fresh canvas, so fonts, pens and brushes set for one row do not carry over to the next.
      platform::QtCanvas canvas(*painter);
      canvas.setFont(list_->CanvasFont());
      // A row never paints into its neighbours (the other column of a two-column list).
      canvas.intersectClip(ToGdiRect(ToRect(option.rect)));
      if (list_->DrawRow) {
        try {
          list_->DrawRow(canvas, ToRect(option.rect), index.row(), option.state.testFlag(QStyle::State_Selected));
        } catch (...) {
          // A row that cannot be drawn stays empty; an exception must not leave the paint event.
        }
      }
    }
    painter->restore();
  }

  // The width comes from the viewport and not from the content, so the layout has to be redone
  // when the viewport changes its size.
  QSize sizeHint(const QStyleOptionViewItem& option, const QModelIndex& index) const override {
    (void)option;
    (void)index;
    int width = list_->viewport()->width();
    // One pixel less than half makes sure that two columns fit side by side: a viewport of 660
    // gives 329 per row, 658 together.
    if (list_->TwoColumns()) width = width / 2 - 1;
    // The lower limit keeps rows from getting a zero or negative width while the viewport is still
    // tiny.
    return {std::max(width, 10), list_->RowHeight()};
  }

 private:
  DrawnList* list_ = nullptr;
};

}  // namespace xg_style_pages

DrawnList::DrawnList(int32_t rowHeight, QWidget* parent) : QListWidget(parent), rowHeight_(rowHeight) {
  setItemDelegate(new xg_style_pages::DrawnListDelegate(this));
  setSelectionMode(QAbstractItemView::SingleSelection);
  setDragDropMode(QAbstractItemView::DragDrop);
  setDefaultDropAction(Qt::CopyAction);
  // Has to follow setDragDropMode, which turns dragging on for the DragDrop mode. Drags stay off
  // until SetAutoDrag allows them.
  setDragEnabled(false);
  setAcceptDrops(true);
  viewport()->setAcceptDrops(true);
  setDropIndicatorShown(false);
  // Holds because the delegate answers with the same size for each row.
  setUniformItemSizes(true);
  setHorizontalScrollBarPolicy(Qt::ScrollBarAlwaysOff);
}

void DrawnList::SetTwoColumns(bool value) {
  twoColumns_ = value;
  // Rows run down the left column and wrap into the next one. With room for 18 rows in the height,
  // 31 rows are shown as 18 on the left and 13 on the right.
  setFlow(QListView::TopToBottom);
  setWrapping(value);
  setResizeMode(QListView::Adjust);
  doItemsLayout();
}

void DrawnList::SetAutoDrag(bool value) { setDragEnabled(value); }

int32_t DrawnList::SelectedRow() const {
  // Asks for the selection and not for the current row, as an item can be current without being
  // selected. Without a selection the result is -1.
  const QModelIndexList rows = selectionModel()->selectedIndexes();
  return rows.isEmpty() ? -1 : rows.first().row();
}

void DrawnList::SelectRow(int32_t row) {
  if (row >= 0 && row < count()) {
    setCurrentRow(row, QItemSelectionModel::ClearAndSelect);
  } else {
    // An invalid row clears both the selection and the current item, so the keyboard does not go
    // on from the old row.
    clearSelection();
    setCurrentIndex(QModelIndex());
  }
}

// Expects viewport coordinates, the same as a drop event delivers; empty space gives -1.
int32_t DrawnList::RowAt(const QPoint& pos) const {
  const QModelIndex index = indexAt(pos);
  return index.isValid() ? index.row() : -1;
}

void DrawnList::SetListColor(TColor value) {
  listColor_ = value;
  QPalette p = palette();
  // Qt paints the area not covered by rows with the palette's base colour, while the rows read
  // listColor_ themselves. Both are set so that they match.
  p.setColor(QPalette::Base, QColorOf(value));
  setPalette(p);
  viewport()->update();
}

platform::FontSpec DrawnList::CanvasFont() const {
  platform::FontSpec spec;
  const QFont f = font();
  spec.face = f.family().toStdString();
  // A font set in pixels reports a point size of -1. Then 8 stands in as the size, and the pixel
  // size is passed on as the height below.
  spec.size = f.pointSize() > 0 ? f.pointSize() : 8;
  if (f.pointSize() <= 0 && f.pixelSize() > 0) spec.height = f.pixelSize();
  spec.bold = f.bold();
  spec.italic = f.italic();
  return spec;
}

bool DrawnList::Accepts(const QDropEvent* event) const {
  // Drags from other widgets or programs are refused before the page is asked. Without an
  // AcceptDrag callback, a drag from this list is accepted.
  if (event->source() != this) return false;
  return !AcceptDrag || AcceptDrag();
}

void DrawnList::dragEnterEvent(QDragEnterEvent* event) {
  if (Accepts(event)) {
    event->setDropAction(Qt::CopyAction);
    event->accept();
  } else {
    event->ignore();
  }
}

// Asked again on each move, so the answer can change during a drag if the page's condition does.
void DrawnList::dragMoveEvent(QDragMoveEvent* event) {
  if (Accepts(event)) {
    event->setDropAction(Qt::CopyAction);
    event->accept();
  } else {
    event->ignore();
  }
}

void DrawnList::dropEvent(QDropEvent* event) {
  // The rows stay where they are: the page decides what a drop does.
  if (!Accepts(event)) {
    event->ignore();
    return;
  }
  // Tells the drag's source that nothing was moved; after a move action the view would remove the
  // dragged row.
  event->setDropAction(Qt::IgnoreAction);
  event->accept();
  if (OnDrop) OnDrop(event->position().toPoint());
}

void DrawnList::resizeEvent(QResizeEvent* event) {
  QListWidget::resizeEvent(event);
  // The row width is derived from the viewport's width, so both columns are laid out again after a
  // resize.
  if (twoColumns_) doItemsLayout();
}

// Connects Close and Help; Apply and Show graph are left to the caller. The layout has no parent
// yet, so the caller must add it to the dialog's layout.
StyleDialogButtons Create_StyleDialogButtons(QDialog* aDialog) {
  StyleDialogButtons b;
  b.ShowGraph = new QPushButton(QStringLiteral("Show &graph"), aDialog);
  b.Apply = new QPushButton(QStringLiteral("Apply"), aDialog);
  b.Close = new QPushButton(QStringLiteral("Close"), aDialog);
  b.Help = new QPushButton(QStringLiteral("Help"), aDialog);
  b.Layout = new QHBoxLayout;
  b.Layout->addWidget(b.ShowGraph);
  b.Layout->addStretch(1);
  for (QPushButton* button : {b.ShowGraph, b.Apply, b.Close, b.Help}) {
    // Push buttons in a QDialog are auto-default, and Return in an input field would otherwise
    // press one of them.
    button->setAutoDefault(false);
    // Show graph already stands to the left of the stretch, so the loop adds just the other three
    // to the right of it.
    if (button != b.ShowGraph) b.Layout->addWidget(button);
  }
  QObject::connect(b.Close, &QPushButton::clicked, aDialog, &QDialog::reject);
  QObject::connect(b.Help, &QPushButton::clicked, aDialog, [] { Show_AppHelp(4); });
  return b;
}

void Draw_SymbolLineRow(platform::Canvas& aCanvas,
                        const TRect& aMarkCell,
                        int32_t aX0,
                        int32_t aX1,
                        int32_t aY,
                        TColor aLineColor,
                        bool aSelected,
                        TCurveSymbolTypes aSymbol,
                        TColor aSymbolColor,
                        int32_t aSymbolSize) {
  aCanvas.setPen({aLineColor, 1, platform::PenStyle::Solid, platform::PenMode::Copy});
  Draw_LineXY(aCanvas, aX0, aY, aX1, aY);
  if (aSelected) {
    // Two more lines above and below make the line of a selected row three pixels thick.
    Draw_LineXY(aCanvas, aX0, aY - 1, aX1, aY - 1);
    Draw_LineXY(aCanvas, aX0, aY + 1, aX1, aY + 1);
    Draw_StyleMark(aCanvas, aMarkCell);
  }
  aCanvas.setPen({aSymbolColor, 1, platform::PenStyle::Solid, platform::PenMode::Copy});
  aCanvas.setBrush({aSymbolColor, platform::BrushStyle::Solid});
  // Drawn last so that it covers the line, and centred on it: from 10 to 50 the symbol sits at 30.
  Draw_CurveSymbol(aCanvas, aSymbol, (aX0 + aX1) / 2, aY, aSymbolSize);
}

// Negative amounts shrink: {0, 0, 100, 22} with -2, -2 becomes {2, 2, 98, 20}. Nothing stops a
// small rectangle from turning inside out.
TRect Inflate_Rect(const TRect& R, int32_t dx, int32_t dy) {
  return TRect{R.Left - dx, R.Top - dy, R.Right + dx, R.Bottom + dy};
}

QColor QColorOfHSL(int32_t hue, int32_t sat, int32_t lum) { return QColorOf(HSLtoColor(hue, sat, lum)); }

QColor QColorOf(TColor color) { return platform::ColorToQColor(color); }

// ---------------------------------------------------------------------------------------------------------------
// TForm_Style_Base

TForm_Style_Base::TForm_Style_Base(QWidget* parent, Qt::WindowFlags flags) : TForm_HelpBase(parent, flags) {}

void TForm_Style_Base::Set_Param(TGraphStyle_Base* aStyle, TGraphStyle_Base* aStyleAncestor, bool aIsNew) {
  (void)aStyle;
  // An ancestor without a name counts as none.
  FHasAncestor = aStyleAncestor != nullptr && !aStyleAncestor->FStylename.empty();
  FIsNew = aIsNew;
}

// ---------------------------------------------------------------------------------------------------------------
// TForm_Style_LayoutBase

TForm_Style_LayoutBase::TForm_Style_LayoutBase(QWidget* parent) : TForm_HelpBase(parent, Qt::Widget) {
  // A page is a borderless child of its host's panel, never a window of its own.
  setWindowFlags(Qt::Widget);
  setSizeGripEnabled(false);
}

// Hands button and label back through the references. The returned row has no parent until the
// caller adds it to a layout.
QHBoxLayout* TForm_Style_LayoutBase::Create_AncestorResetRow(QPushButton*& aButton,
                                                             QLabel*& aLabel,
                                                             std::function<void()> aClicked) {
  aButton = new QPushButton(QStringLiteral("Reset"), this);
  aButton->setAutoDefault(false);
  aLabel = new QLabel(QStringLiteral("&Reset to ancestor"), this);
  // Update_ResetControls puts a style name into this label; as plain text, a name with angle
  // brackets is shown as it is and not read as markup.
  aLabel->setTextFormat(Qt::PlainText);
  aLabel->setBuddy(aButton);
  // Both stay disabled until Update_ResetControls finds an ancestor to reset to.
  aButton->setEnabled(false);
  aLabel->setEnabled(false);
  connect(aButton, &QPushButton::clicked, this, std::move(aClicked));
  auto* row = new QHBoxLayout;
  row->addWidget(aLabel, 1);
  row->addWidget(aButton);
  return row;
}

void TForm_Style_LayoutBase::Set_Param(TGraphStyle_Layout* aStyle, TGraphStyle_Layout* aStyleAncestor) {
  // Just the pointers are kept, so both styles must outlive their use by the page. Derived pages
  // call this before they load their controls.
  FStyle = aStyle;
  FStyleAncestor = aStyleAncestor;
}

namespace xg_style_pages {

// The form an edit belongs to: its nearest ancestor that is a form (a page or a dialog).
const QWidget* OwningForm(const QWidget* w) {
  // Starts at the parent, so a form passed in is not its own owner. An edit on an embedded page
  // belongs to that page and not to the outer one.
  for (const QWidget* p = w->parentWidget(); p != nullptr; p = p->parentWidget())
    if (dynamic_cast<const TForm_HelpBase*>(p) != nullptr) return p;
  return nullptr;
}

}  // namespace xg_style_pages

void TForm_Style_LayoutBase::Link_SubForms(QWidget* aForm_Host,
                                           QWidget* aPanel_Error,
                                           TNotifyBooleanEvent aNEd_OnChangeEx,
                                           TNotifyEvent aNEd_ReturnPressed,
                                           TNotifyEvent aNEd_OnExit,
                                           TNotifyEvent aSubControls_OnClick,
                                           TGraphTypeEvent aGraphType_Changed) {
  FForm_Host = aForm_Host;
  FPanel_Error = aPanel_Error;
  FSubControls_OnClick = std::move(aSubControls_OnClick);
  FGraphType_Changed = std::move(aGraphType_Changed);
  const auto edits = findChildren<TMTNEdit*>();
  for (TMTNEdit* edit : edits) {
    // findChildren also goes down into embedded pages; their edits are left for their own
    // Link_SubForms.
    if (xg_style_pages::OwningForm(edit) != this) continue;
    edit->SetAA_ErrMsgPanel(aPanel_Error);
    // The callbacks are copied and not moved, because each further edit needs them too.
    edit->SetAA_OnChangeEx(aNEd_OnChangeEx);
    edit->SetAA_OnReturnPressed(aNEd_ReturnPressed);
    edit->SetOnExit(aNEd_OnExit);
  }
  Install_KeyPreview();
}

TGraphStyle_Layout* TForm_Style_LayoutBase::Get_StyleOrAncestor(bool aAncestor) const {
  // Falls back to the edited style when there is no usable ancestor, so the result can be null if
  // no style was set.
  return aAncestor && HasStyleAncestor() ? FStyleAncestor : FStyle;
}

bool TForm_Style_LayoutBase::HasStyleAncestor() const {
  // A style that carries the same name as its ancestor does not count as having one, as there
  // would be nothing different to reset to by name.
  return FStyle != nullptr && FStyleAncestor != nullptr && !FStyleAncestor->FStylename.empty() &&
         !IsEqualText(FStyleAncestor->FStylename, FStyle->FStylename);
}

void TForm_Style_LayoutBase::Do_SubControlsOnClick() {
  if (FSubControls_OnClick && !FIsInternal) FSubControls_OnClick(this);
}

void TForm_Style_LayoutBase::Do_GraphTypeChanged(TGraphTypes GraphType) {
  if (FGraphType_Changed && !FIsInternal) FGraphType_Changed(this, GraphType);
}

void TForm_Style_LayoutBase::Update_ResetControls(QWidget* aButton, QLabel* aLabel, const std::string& aFmt) {
  const bool has = HasStyleAncestor();
  // FStyleAncestor may be null without this check. When there is no ancestor the label keeps its
  // last text and is merely disabled.
  if (has)
    aLabel->setText(
        QString::fromStdString(Format_Message(aFmt, {windowTitle().toStdString(), FStyleAncestor->FStylename})));
  aButton->setEnabled(has);
  aLabel->setEnabled(has);
}

bool TForm_Style_LayoutBase::event(QEvent* event) {
  if (platform::PrivateMessageEvent* msg = platform::AsPrivateMessage(event)) {
    if (msg->Msg() == platform::kMsgRefreshTestGraph) {
      // Passed on with both parameters unchanged. Without a host the message still counts as
      // handled and ends here.
      if (FForm_Host != nullptr)
        platform::Post_PrivateMessage(FForm_Host, platform::kMsgRefreshTestGraph, msg->WParam(), msg->LParam());
      return true;
    }
  }
  return TForm_HelpBase::event(event);
}

bool TForm_Style_LayoutBase::Handle_KeyPreview(const QKeyEvent* event) {
  // Tests for Ctrl alone, so Ctrl+Shift+G works as well. The key is consumed even when there is no
  // host to tell.
  if (event->key() != Qt::Key_G || (event->modifiers() & Qt::ControlModifier) == 0) return false;
  if (FForm_Host != nullptr) platform::Post_PrivateMessage(FForm_Host, platform::kMsgRefreshTestGraph, 1, 0);
  return true;
}

bool TForm_Style_LayoutBase::eventFilter(QObject* watched, QEvent* event) {
  if (event->type() == QEvent::KeyPress && watched != this) {
    // Only the keys of widgets of this page's own form; an embedded page previews its own.
    auto* w = qobject_cast<QWidget*>(watched);
    // Returning true keeps the key from reaching the focused widget, so an edit does not see
    // Ctrl+G.
    if (w != nullptr && xg_style_pages::OwningForm(w) == this && Handle_KeyPreview(static_cast<QKeyEvent*>(event)))
      return true;
  }
  return TForm_HelpBase::eventFilter(watched, event);
}

void TForm_Style_LayoutBase::keyPressEvent(QKeyEvent* event) {
  if (Handle_KeyPreview(event)) {
    event->accept();
    return;
  }
  // Escape belongs to the host (a page is no dialog that could be rejected).
  if (event->key() == Qt::Key_Escape) {
    event->ignore();
    return;
  }
  TForm_HelpBase::keyPressEvent(event);
}

void TForm_Style_LayoutBase::showEvent(QShowEvent* event) {
  // Repeated on each showing to reach widgets created after Link_SubForms. Qt does not call a
  // filter twice when the same one is installed again.
  Install_KeyPreview();
  TForm_HelpBase::showEvent(event);
}

void TForm_Style_LayoutBase::Install_KeyPreview() {
  const auto widgets = findChildren<QWidget*>();
  for (QWidget* w : widgets)
    if (xg_style_pages::OwningForm(w) == this) w->installEventFilter(this);
}

void Post_ShowTestGraph(QWidget* aOwner) {
  // With any other owner, or none, nothing is posted. For a page, its event method forwards the
  // message to the host.
  if (dynamic_cast<TForm_Style_LayoutBase*>(aOwner) != nullptr)
    platform::Post_PrivateMessage(aOwner, platform::kMsgRefreshTestGraph, 1, 0);
}
