// The legend list box of a curves graph.

#include "XG_Curves_Legends.h"

#include <QApplication>
#include <QDrag>
#include <QEnterEvent>
#include <QKeyEvent>
#include <QMimeData>
#include <QMouseEvent>
#include <QPainter>
#include <QToolTip>

#include <algorithm>
#include <cstdlib>
#include <climits>
#include <memory>

#include "ClipFormats.h"
#include "CursorSet.h"
#include "PrivateMessages.h"
#include "QtCanvas.h"
#include "SystemPalette.h"
#include "W_Utils.h"
#include "XG_CurveDataGraph.h"
#include "XG_Curves_Clip_Paste.h"
#include "XG_Graph_Curves.h"
#include "XG_Style_Records.h"

// ---------------------------------------------------------------------------------------------------------------
// Model

int TWGListboxModel::rowCount(const QModelIndex& parent) const {
  // The list is flat, so a valid parent has no rows. The box holds curve ids rather than pointers,
  // and Get_Curve looks the curve up again on each use.
  return parent.isValid() ? 0 : static_cast<int>(FIDs.size());
}

QVariant TWGListboxModel::data(const QModelIndex& index, int role) const {
  if (!index.isValid() || index.row() >= rowCount()) return {};
  if (role == Qt::UserRole) return QVariant::fromValue<qint64>(FIDs[static_cast<std::size_t>(index.row())]);
  // The blank is only a placeholder for the view; the legend itself is drawn by the delegate,
  // which takes the row number and asks the box for the curve.
  if (role == Qt::DisplayRole) return QStringLiteral(" ");
  return {};
}

Qt::ItemFlags TWGListboxModel::flags(const QModelIndex& index) const {
  return index.isValid() ? Qt::ItemIsEnabled | Qt::ItemIsSelectable | Qt::ItemIsDragEnabled : Qt::NoItemFlags;
}

void TWGListboxModel::Set_IDs(std::vector<int64_t> aIDs) {
  // The reset makes the attached view drop its selection and current item, so whoever refills the
  // list must restore them if they are still wanted.
  beginResetModel();
  FIDs = std::move(aIDs);
  endResetModel();
}

// ---------------------------------------------------------------------------------------------------------------
// Delegate

TWGListboxDelegate::TWGListboxDelegate(TWGListbox* aBox) : QStyledItemDelegate(aBox), FBox(aBox) {}

void TWGListboxDelegate::paint(QPainter* painter, const QStyleOptionViewItem& option, const QModelIndex& index) const {
  // A hint shown over an item that is drawn anew would show what the item no longer does.
  FBox->Hide_ItemHint();
  TWGraph_Curves* g = FBox->Graph();
  QColor back = FBox->palette().color(QPalette::Base);
  // A transparent graph background has no colour to fill with, so the palette's base colour stays
  // in use.
  if (g != nullptr) {
    const TBkGroundColorRec c = g->Get_BkGroundColor(TGraphBkGroundTypes::gbk_LegendList);
    if (c.PaintType != TBkGroundPaintTypes::bp_Transparent) back = platform::ColorToQColor(c.C);
  }
  painter->fillRect(option.rect, back);
  // The background is filled before these two exits, so a row without a graph, or whose id no
  // longer finds a curve, still erases what was there and stays empty.
  if (g == nullptr) return;
  TCurveDataGraph* cd = FBox->Get_Curve(index.row());
  if (cd == nullptr) return;
  platform::QtCanvas canvas(*painter);
  platform::FontSpec font;
  const QFont& f = FBox->font();
  font.face = f.family().toStdString();
  // Qt returns -1 as the point size of a font that was set in pixels; the default size then stands
  // in.
  font.size = f.pointSize() > 0 ? f.pointSize() : DefaultGraphFontSize;
  font.bold = f.bold();
  canvas.setFont(font);
  canvas.setBrush({platform::QColorToColor(back), platform::BrushStyle::Solid});
  const QRect r = option.rect;
  // QRect::right() and bottom() name the last pixel inside, while the TRect passed here takes the
  // edge behind it. A row with left 0 and width 100 has right() 99 and is passed as 100.
  g->DrawLegend(*cd, canvas, TRect{r.left(), r.top(), r.right() + 1, r.bottom() + 1}, true,
                option.state.testFlag(QStyle::State_Selected), false);
}

QSize TWGListboxDelegate::sizeHint(const QStyleOptionViewItem& option, const QModelIndex& /*index*/) const {
  return {option.rect.width(), kLegendItemHeight};
}

// ---------------------------------------------------------------------------------------------------------------
// Box

TWGListbox::TWGListbox(QWidget* aParent) : QListView(aParent), FModel(new TWGListboxModel(this)) {
  setModel(FModel);
  setItemDelegate(new TWGListboxDelegate(this));
  setFrameShape(QFrame::NoFrame);
  setSelectionMode(QAbstractItemView::ExtendedSelection);
  // This lets the view measure one row and use its height for the others. It holds only while
  // sizeHint returns the same height for each row.
  setUniformItemSizes(true);
  setHorizontalScrollBarPolicy(Qt::ScrollBarAlwaysOff);
  // Moves without a button reach the box for the item hints.
  viewport()->setMouseTracking(true);
  QFont f(QString::fromStdString(DefaultGraphFontName));
  f.setPointSize(DefaultGraphFontSize);
  setFont(f);
}

TWGListbox::~TWGListbox() = default;

TWGraph_Base* TWGListbox::ActionGraph() const { return FGraph.data(); }

void TWGListbox::SetGraph(TWGraph_Base* Value) {
  auto* g = dynamic_cast<TWGraph_Curves*>(Value);
  // Null or a graph of another class is ignored, so this call can replace the curves graph but
  // cannot detach it.
  if (Value == FGraph.data() || g == nullptr) return;
  FGraph = g;
  QFont f = font();
  f.setPointSize(DefaultGraphFontSize);
  setFont(f);
}

int32_t TWGListbox::Count() const { return static_cast<int32_t>(FModel->IDs().size()); }

// Returns null for a row out of range, for a box without a graph and for an id that no longer
// belongs to a curve. The lock covers only the lookup; a caller that goes on using the pointer
// while other threads may change curves needs its own lock.
TCurveDataGraph* TWGListbox::Get_Curve(int32_t Index) const {
  if (Index < 0 || Index >= Count() || FGraph.isNull()) return nullptr;
  GlobalLockGuard lock;
  return dynamic_cast<TCurveDataGraph*>(FGraph->Get_CurveOnID(FModel->IDs()[static_cast<std::size_t>(Index)]));
}

int32_t TWGListbox::ItemIndex() const {
  const QModelIndex i = currentIndex();
  return i.isValid() ? i.row() : -1;
}

void TWGListbox::SetItemIndex(int32_t Value) {
  if (Value < 0 || Value >= Count()) {
    // Current item and selection are kept apart: NoUpdate moves or clears the current item and
    // leaves the selected rows as they are.
    selectionModel()->setCurrentIndex({}, QItemSelectionModel::NoUpdate);
    return;
  }
  selectionModel()->setCurrentIndex(FModel->index(Value), QItemSelectionModel::NoUpdate);
}

int32_t TWGListbox::TopIndex() const {
  const QModelIndex i = indexAt(QPoint(1, 1));
  // With no row under the probe point the first row is reported, and -1 only for an empty list.
  return i.isValid() ? i.row() : (Count() > 0 ? 0 : -1);
}

void TWGListbox::SetTopIndex(int32_t Value) {
  if (Value >= 0 && Value < Count()) scrollTo(FModel->index(Value), QAbstractItemView::PositionAtTop);
}

bool TWGListbox::Selected(int32_t Index) const {
  return Index >= 0 && Index < Count() && selectionModel()->isSelected(FModel->index(Index));
}

void TWGListbox::SetSelected(int32_t Index, bool Value) {
  if (Index < 0 || Index >= Count()) return;
  selectionModel()->select(FModel->index(Index), Value ? QItemSelectionModel::Select : QItemSelectionModel::Deselect);
}

// This is the curve of the current item, which need not be selected: after UnSelectAll the current
// item is still set and its curve is still returned.
TCurveDataGraph* TWGListbox::GetSelCurve() const { return Get_Curve(ItemIndex()); }

TCurveDataGraph* TWGListbox::GetSelOrFirstCurve() {
  // Makes the first row current without selecting it, so a later GetSelCurves does not see it.
  if (ItemIndex() == -1 && Count() > 0) SetItemIndex(0);
  return GetSelCurve();
}

bool TWGListbox::Get_CurveSelected(const TCurveDataGraph* CD) const {
  if (CD == nullptr) return false;
  GlobalLockGuard lock;
  const auto& ids = FModel->IDs();
  for (std::size_t i = 0; i < ids.size(); ++i)
    if (ids[i] == CD->ID()) return Selected(static_cast<int32_t>(i));
  return false;
}

void TWGListbox::Set_CurveSelected(const TCurveDataGraph* CD, bool Value) {
  if (CD == nullptr) return;
  GlobalLockGuard lock;
  const auto& ids = FModel->IDs();
  for (std::size_t i = 0; i < ids.size(); ++i)
    if (ids[i] == CD->ID()) SetSelected(static_cast<int32_t>(i), Value);
}

int32_t TWGListbox::NumLegends(bool IgnoreHidden) const {
  // The plain count includes rows whose curve can no longer be found; the count without hidden
  // curves leaves them out.
  if (!IgnoreHidden) return Count();
  int32_t n = 0;
  for (int32_t i = 0; i < Count(); ++i) {
    const TCurveDataGraph* cd = Get_Curve(i);
    if (cd != nullptr && !cd->HideCurve()) ++n;
  }
  return n;
}

void TWGListbox::UnSelectAll() {
  Hide_ItemHint();
  selectionModel()->clearSelection();
}

void TWGListbox::Set_Curves(const std::vector<TCurveDataGraph*>& aCurves) {
  std::vector<int64_t> ids;
  ids.reserve(aCurves.size());
  // A null entry becomes id 0, so that row numbers stay in step with the positions in aCurves.
  for (const TCurveDataGraph* cd : aCurves) ids.push_back(cd != nullptr ? cd->ID() : 0);
  FModel->Set_IDs(std::move(ids));
}

// Renumbers the curves from 1 in their new order and refills the list. Rows whose curve is gone
// drop out, and the refill resets selection and current item. Get_Curve takes the global lock
// again inside the one held here, so this relies on the lock being re-entrant.
void TWGListbox::SortOnCDSortingIndex(bool Do_Lock) {
  if (Count() == 0) return;
  std::unique_ptr<GlobalLockGuard> lock;
  if (Do_Lock) lock = std::make_unique<GlobalLockGuard>();
  std::vector<TCurveDataGraph*> curves;
  for (int32_t i = 0; i < Count(); ++i)
    if (TCurveDataGraph* cd = Get_Curve(i)) curves.push_back(cd);
  // The stable sort keeps curves of equal index in their present order, which also decides the
  // order of several copies of one curve.
  std::stable_sort(curves.begin(), curves.end(),
                   [](const TCurveDataGraph* a, const TCurveDataGraph* b) { return a->SortingIndex < b->SortingIndex; });
  // Copies (negative index) go directly behind the curve whose index is their negation and take that index.
  std::vector<TCurveDataGraph*> copies;
  std::vector<TCurveDataGraph*> order;
  // Index 0 counts as an ordinary curve; only negative values mark copies. With indexes 1, 2 and
  // -1 the copy is set aside, placed behind curve 1 and given index 1; the final numbering then
  // yields 1 for the curve, 2 for its copy and 3 for the former 2.
  for (TCurveDataGraph* cd : curves) (cd->SortingIndex < 0 ? copies : order).push_back(cd);
  std::ptrdiff_t front = 0;
  for (TCurveDataGraph* copy : copies) {
    // INT32_MIN has no positive counterpart in 32 bits, so its negation would overflow; it is
    // mapped to INT32_MAX instead.
    const int32_t partner = copy->SortingIndex == INT32_MIN ? INT32_MAX : -copy->SortingIndex;
    auto it = std::find_if(order.begin(), order.end(),
                           [partner](const TCurveDataGraph* c) { return c->SortingIndex == partner; });
    if (it == order.end()) {
      // Without a partner the copy keeps its place at the front.
      order.insert(order.begin() + front++, copy);
      continue;
    }
    // Behind the partner and behind the copies placed behind it before.
    auto at = it + 1;
    while (at != order.end() && (*at)->SortingIndex == partner) ++at;
    // Taking over the partner's index lets the loop above step past this copy when the next copy
    // of the same curve arrives, so copies keep their order.
    copy->SortingIndex = partner;
    order.insert(at, copy);
  }
  int32_t k = 1;
  for (TCurveDataGraph* cd : order) cd->SortingIndex = k++;
  Set_Curves(order);
}

void TWGListbox::GetSelCurves(std::vector<TCurveDataGraph*>& List) const {
  // Appends to List without clearing it, in row order. A selected row whose curve cannot be found
  // adds a null pointer.
  for (int32_t i = 0; i < Count(); ++i)
    if (Selected(i)) List.push_back(Get_Curve(i));
}

void TWGListbox::GetSelCurvesToClipList(TClipCurvesBase& aClipList) const {
  std::vector<TCurveDataGraph*> sel;
  GetSelCurves(sel);
  for (TCurveDataGraph* cd : sel) aClipList.Add_ExternalCurve(cd);
}

void TWGListbox::GetSelOrFirstCurves(std::vector<TCurveDataGraph*>& List) const {
  // List may arrive filled, so its growth, not its emptiness, tells whether anything was selected:
  // with 3 entries before and 3 after, no row was, and the first row is taken.
  const std::size_t before = List.size();
  GetSelCurves(List);
  if (List.size() == before && Count() > 0) List.push_back(Get_Curve(0));
}

void TWGListbox::Get_AllCurves(std::vector<TCurveDataGraph*>& List) const {
  for (int32_t i = 0; i < Count(); ++i) List.push_back(Get_Curve(i));
}

void TWGListbox::Get_AllCurves(std::vector<TCurveDataGraph*>& List, TCurveSourceTypes aCurveSourceType) const {
  for (int32_t i = 0; i < Count(); ++i) {
    TCurveDataGraph* cd = Get_Curve(i);
    if (cd != nullptr && cd->CurveSourceType() == aCurveSourceType) List.push_back(cd);
  }
}

void TWGListbox::GetAllVisibleCurves(std::vector<TCurveDataGraph*>& List) const {
  for (int32_t i = 0; i < Count(); ++i) {
    TCurveDataGraph* cd = Get_Curve(i);
    if (cd != nullptr && !cd->HideCurve()) List.push_back(cd);
  }
}

void TWGListbox::GetAllOrSelCurves(std::vector<TCurveDataGraph*>& List) const {
  const std::size_t before = List.size();
  GetSelCurves(List);
  if (List.size() == before) Get_AllCurves(List);
}

// ---------------------------------------------------------------------------------------------------------------
// Mouse and keys

void TWGListbox::mousePressEvent(QMouseEvent* event) {
  FNoMouseUpAction = false;
  FPressed = event->button() == Qt::LeftButton;
  FPressPos = event->position().toPoint();
  const QModelIndex at = indexAt(event->position().toPoint());
  if (event->button() == Qt::RightButton && FHasPopupMenu && at.isValid() && !FGraph.isNull()) {
    // A right click on a row is finished here, without the base class, so a multiple selection
    // survives when the clicked row is part of it. An unselected row becomes the only selected
    // one. The flag keeps the release from reporting the selection once more.
    FNoMouseUpAction = true;
    if (!Selected(at.row())) {
      UnSelectAll();
      SetSelected(at.row(), true);
      SetItemIndex(at.row());
      FGraph->GraphLegendListSelChanged();
    }
    return;
  }
  QListView::mousePressEvent(event);
}

void TWGListbox::mouseDoubleClickEvent(QMouseEvent* event) {
  QListView::mouseDoubleClickEvent(event);
  if (FGraph.isNull() || event->button() != Qt::LeftButton) return;
  // The second release of a double click must not report the selection. The flag is set after the
  // base call because Qt can pass a double click on to mousePressEvent, which clears it.
  FNoMouseUpAction = true;
  TCurveDataGraph* cd = GetSelCurve();
  if (cd == nullptr) return;
  TWGraph_Curves* g = FGraph.data();
  if (cd->HideCurve()) {
    // A hidden curve leads to the show/hide command wherever the row was hit. Otherwise the left
    // part of the row, four font heights wide, asks for the colour dialog and the rest duplicates:
    // with a height of 14, x = 55 is colour and x = 56 is duplicate.
    g->Execute_CurvesShowHide();
  } else if (event->position().x() < 4 * std::abs(QFontMetrics(font()).height())) {
    platform::Post_PrivateMessage(g, platform::kMsgCurveColorDialog);
  } else {
    g->Execute_CurvesDuplicate();
  }
}

void TWGListbox::mouseReleaseEvent(QMouseEvent* event) {
  FPressed = false;
  // The base class runs first so that the selection is final when the graph is told of it.
  QListView::mouseReleaseEvent(event);
  if (FGraph.isNull() || FNoMouseUpAction) {
    // The flag holds for one release only; the next click acts normally again.
    FNoMouseUpAction = false;
    return;
  }
  if (!indexAt(event->position().toPoint()).isValid()) {
    platform::Post_PrivateMessage(FGraph.data(), platform::kMsgUnselectCurves);
  } else {
    FGraph->GraphLegendListSelChanged();
  }
}

void TWGListbox::keyPressEvent(QKeyEvent* event) {
  const int key = event->key();
  if (key == Qt::Key_Escape || key == Qt::Key_Delete || key == Qt::Key_Return || key == Qt::Key_Enter) {
    // These keys are consumed even without a graph, so they reach neither the base class nor a
    // parent widget.
    event->accept();
    if (FGraph.isNull()) return;
    if (key == Qt::Key_Escape) {
      FGraph->Execute_CurvesUnSelectAll();
    } else if (key == Qt::Key_Delete) {
      FGraph->Execute_CurvesDelete();
    } else {
      FGraph->Execute_EditLegends(TGraphLegendItemTypes::glt_Curve);
    }
    return;
  }
  QListView::keyPressEvent(event);
}

void TWGListbox::keyReleaseEvent(QKeyEvent* event) {
  switch (event->key()) {
    case Qt::Key_PageUp:
    case Qt::Key_PageDown:
    case Qt::Key_End:
    case Qt::Key_Home:
    case Qt::Key_Left:
    case Qt::Key_Up:
    case Qt::Key_Right:
    case Qt::Key_Down:
      // The base class moves the selection on key press; the graph hears of it on release.
      // Auto-repeat also sends releases, which are skipped, so holding Down over ten rows reports
      // once.
      if (!FGraph.isNull() && !event->isAutoRepeat()) FGraph->GraphLegendListSelChanged();
      event->accept();
      return;
    default:
      QListView::keyReleaseEvent(event);
  }
}

void TWGListbox::mouseMoveEvent(QMouseEvent* event) {
  if (FShowItemHints) {
    const QPoint p = event->position().toPoint();
    Show_ItemHint(p.x(), p.y(), event->modifiers());
  }
  if (event->buttons() == Qt::NoButton) return;
  // A drag starts once the pointer is far enough from the press position, horizontal and vertical
  // distance added: with a start distance of 10, a move of 6 by 4 is enough.
  if (!FPressed || !event->buttons().testFlag(Qt::LeftButton) || FGraph.isNull() ||
      (event->position().toPoint() - FPressPos).manhattanLength() < QApplication::startDragDistance()) {
    QListView::mouseMoveEvent(event);
    return;
  }
  // Cleared before the drag starts, so further moves of the same press cannot start a second one.
  FPressed = false;
  FNoMouseUpAction = true;
  if (NumLegends(false) == 0 || selectionModel()->selectedIndexes().isEmpty()) return;
  // The object lives on the stack because exec() returns only when the drag has ended; until then
  // Current() finds it. The QDrag takes ownership of the MIME data and is deleted by Qt.
  TCurveDragObj dragObj(*this);
  auto* drag = new QDrag(this);
  drag->setMimeData(dragObj.Create_MimeData());
  drag->exec(Qt::CopyAction);
}

// ---------------------------------------------------------------------------------------------------------------
// Drag object

namespace {
TCurveDragObj* gCurrentCurveDrag = nullptr;
}  // namespace

TCurveDragObj::TCurveDragObj(TWGListbox& aBox) : FBox(&aBox), FClipCurves(std::make_unique<TClipCurvesPaste>()) {
  aBox.GetSelCurvesToClipList(*FClipCurves);
  gCurrentCurveDrag = this;
}

TCurveDragObj::~TCurveDragObj() {
  // Only the registered object clears the pointer, so the end of an older one does not unregister
  // a newer one.
  if (gCurrentCurveDrag == this) gCurrentCurveDrag = nullptr;
}

TWGraph_Curves* TCurveDragObj::SourceGraph() const { return FBox.isNull() ? nullptr : FBox->Graph(); }

void TCurveDragObj::MakeCopy(TWGraph_Curves& aGraphTarget) {
  TWGraph_Curves* source = SourceGraph();
  // The box or its graph can be destroyed while the drag is under way, so the source is looked up
  // at the drop, not remembered from the start.
  if (source == nullptr) throw Exception("The dragged curves have gone");
  // MakeCopy reads the listed references: fresh ones from the box (curves may have gone since the start).
  FClipCurves->Clear();
  FBox->GetSelCurvesToClipList(*FClipCurves);
  FClipCurves->MakeCopy(*source, aGraphTarget);
}

QMimeData* TCurveDragObj::Create_MimeData() {
  auto* data = new QMimeData;
  if (TWGraph_Curves* source = SourceGraph()) {
    // A separate list is streamed, so FClipCurves stays untouched for MakeCopy. QByteArray copies
    // the bytes, which may therefore outlive the stream. Without a source graph the result carries
    // no curve format.
    TClipCurvesPaste stream;
    FBox->GetSelCurvesToClipList(stream);
    stream.WriteCurves(*source);
    const TWStreamer& S = stream.Streamer();
    data->setData(QString::fromLatin1(platform::kMimeCurves),
                  QByteArray(reinterpret_cast<const char*>(S.Memory()), static_cast<qsizetype>(S.Size())));
  }
  return data;
}

int32_t TCurveDragObj::GetDragCursor(bool Accepted) { return Accepted ? platform::crGraphDragCurves : platform::crNo; }

TCurveDragObj* TCurveDragObj::Current() { return gCurrentCurveDrag; }

bool TCurveDragObj::Is_CurveDragObj(const QMimeData* aData) {
  // The pointer exists only within this process, so curves dragged in from another running
  // instance are not recognised here even if they offer the same format.
  return gCurrentCurveDrag != nullptr && aData != nullptr && aData->hasFormat(QString::fromLatin1(platform::kMimeCurves));
}

// ---------------------------------------------------------------------------------------------------------------
// Item hints

void TWGListbox::Show_ItemHint(int32_t X, int32_t Y, Qt::KeyboardModifiers aModifiers) {
  if (!FShowItemHints || !hasFocus()) return;
  const QModelIndex at = indexAt(QPoint(X, Y));
  if (!at.isValid()) return;
  // A hint already open for this row is left alone, so pressing Ctrl+Shift over it does not add
  // the properties until it has been hidden once.
  if (FHintWnd != nullptr && FHintWnd->isVisible() && FHintItem == at.row()) return;
  const TCurveDataGraph* cd = Get_Curve(at.row());
  if (cd == nullptr) return;
  const bool withProps = aModifiers.testFlag(Qt::ControlModifier) && aModifiers.testFlag(Qt::ShiftModifier);
  // A plain hint appears only when the legend does not fit: a LegendWidth of 150 needs a viewport
  // of 152, so 151 shows the hint. Ctrl+Shift shows it at any width.
  if (!withProps && viewport()->width() >= cd->LegendWidth + 2) {
    Hide_ItemHint();
    return;
  }
  if (FHintWnd == nullptr) {
    FHintWnd = new QLabel(this, Qt::ToolTip);
    FHintWnd->setAutoFillBackground(true);
    FHintWnd->setPalette(QToolTip::palette());
    FHintWnd->setMargin(2);
  }
  std::string text = cd->LegendStr();
  if (withProps) {
    try {
      TStringVector lines;
      // The text is extended only after this call has returned, so an exception leaves the bare
      // legend in it.
      cd->Get_DataProperties(lines, true, true);
      text += "\n";
      for (const std::string& line : lines) text += "\n" + line;
    } catch (...) {
      // Without data properties the hint shows the legend only.
    }
  }
  FHintItem = at.row();
  FHintWnd->setFont(font());
  FHintWnd->setText(QString::fromStdString(text));
  FHintWnd->adjustSize();
  const QRect item = visualRect(at);
  const QPoint right = viewport()->mapToGlobal(QPoint(item.right() + 1, item.top()));
  // The hint overlaps the row's right end by 20 pixels and is centred on its height, less 2. For a
  // row 20 high and a hint 30 high the offset is -5 - 2, so it starts 7 pixels above the row.
  const QPoint pos(right.x() - 20, right.y() + (item.height() - FHintWnd->height()) / 2 - 2);
  if (!FHintWnd->isVisible() || FHintWnd->pos() != pos) {
    FHintWnd->move(pos);
    FHintWnd->show();
  }
}

void TWGListbox::Hide_ItemHint() {
  // The label is kept for the next hint and only hidden; as a child of the box it is deleted with
  // it.
  if (FHintWnd != nullptr) FHintWnd->hide();
  FHintItem = -1;
}

bool TWGListbox::viewportEvent(QEvent* event) {
  switch (event->type()) {
    case QEvent::HoverEnter:
    case QEvent::HoverMove:
    case QEvent::HoverLeave:
      // The view's own hover handling would repaint the row under the pointer, and painting a row
      // hides the hint. Hover events therefore bypass it.
      return QAbstractScrollArea::viewportEvent(event);
    default:
      return QListView::viewportEvent(event);
  }
}

void TWGListbox::enterEvent(QEnterEvent* event) {
  if (FShowItemHints) {
    // The enter position is relative to the box, while Show_ItemHint expects viewport coordinates,
    // hence the way through the global position.
    const QPoint p = viewport()->mapFromGlobal(event->globalPosition().toPoint());
    Show_ItemHint(p.x(), p.y(), event->modifiers());
  }
  QListView::enterEvent(event);
}

void TWGListbox::leaveEvent(QEvent* event) {
  Hide_ItemHint();
  QListView::leaveEvent(event);
}

void TWGListbox::focusOutEvent(QFocusEvent* event) {
  Hide_ItemHint();
  QListView::focusOutEvent(event);
}

void TWGListbox::hideEvent(QHideEvent* event) {
  // The hint is a top-level window of its own, so it has to be hidden explicitly when the box
  // disappears.
  Hide_ItemHint();
  QListView::hideEvent(event);
}
