/*
 * Shows four graph panes in nested splitters, lets one drag move both vertical bars, and keeps the
 * registry of such windows. The main splitter's handle converts mouse points to splitter
 * coordinates and offers them to the form's Cross_ methods first; what these decline goes to
 * QSplitterHandle. During a cross drag only the band moves, and the release sets both bars.
 * Splitter_Moved then records the percentages and repaints the cross. The registry holds plain
 * pointers, so each form enters itself on construction and removes itself on destruction, and the
 * registry queries the forms through their virtual hooks.
 */
#include "XG_CombiBase_Form.h"

#include <QEvent>
#include <QMouseEvent>
#include <QPainter>
#include <QRubberBand>
#include <QSplitter>
#include <QSplitterHandle>
#include <QVBoxLayout>

#include <algorithm>
#include <memory>

#include "PrivateMessages.h"
#include "SystemPalette.h"
#include "XG_CurveDataListBase.h"
#include "XG_Graph_Base.h"

namespace {

constexpr QRgb kCombiCrossGrey = 0x808080;
constexpr QRgb kCombiBarSilver = 0xC0C0C0;

// The registry lives from the first use to the destruction of the program's static objects; the pointer is
// cleared before the registry goes, so a window destroyed later finds none.
struct CombiServerHolder {
  TWGraphCombi_Server* server = new TWGraphCombi_Server();
  ~CombiServerHolder() {
    TWGraphCombi_Server* dying = server;
    server = nullptr;
    delete dying;
  }
};
CombiServerHolder& CombiServerSlot() {
  static CombiServerHolder holder;
  return holder;
}

// The horizontal bar of the main splitter: it draws the cross and hands mouse events over it to the form.
class CombiCrossHandle : public QSplitterHandle {
 public:
  CombiCrossHandle(Qt::Orientation o, QSplitter* parent, TForm_CombiBase& form)
      : QSplitterHandle(o, parent), form_(form) {
    // Without tracking, Qt reports moves only while a button is down, and the cursor could not
    // change on merely passing over the cross.
    setMouseTracking(true);
  }

 protected:
  void paintEvent(QPaintEvent*) override { form_.Paint_Cross(*this); }
  void mousePressEvent(QMouseEvent* e) override {
    // A left press outside the cross, or any other button, falls through to the normal handling of
    // the horizontal bar.
    if (e->button() == Qt::LeftButton && form_.Cross_MouseDown(ToSplitter(e))) return;
    QSplitterHandle::mousePressEvent(e);
  }
  void mouseMoveEvent(QMouseEvent* e) override {
    // Called even without a drag, because it also sets the hover cursor. During a cross drag the
    // base class gets no moves, so the horizontal bar stays where it is.
    const bool took = form_.Cross_MouseMove(ToSplitter(e), (e->buttons() & Qt::LeftButton) != 0);
    if (form_.IsCrossSplitting() || took) return;
    QSplitterHandle::mouseMoveEvent(e);
  }
  void mouseReleaseEvent(QMouseEvent* e) override {
    // The base class never saw the press that began a cross drag, so it is not given the release
    // either.
    if (e->button() == Qt::LeftButton && form_.Cross_MouseUp(ToSplitter(e))) return;
    QSplitterHandle::mouseReleaseEvent(e);
  }

 private:
  // The handle is a direct child of the main splitter, so its parent's coordinates are the ones
  // CrossRect uses. With the handle at (0, 196), the point (100, 3) becomes (100, 199).
  QPoint ToSplitter(QMouseEvent* e) const { return mapToParent(e->position().toPoint()); }
  TForm_CombiBase& form_;
};

class CombiMainSplitter : public QSplitter {
 public:
  CombiMainSplitter(QWidget* parent, TForm_CombiBase& form) : QSplitter(Qt::Vertical, parent), form_(form) {}

 protected:
  // QSplitter calls this when a widget is added, which happens after this object is complete, so
  // the override is reached.
  QSplitterHandle* createHandle() override { return new CombiCrossHandle(orientation(), this, form_); }

 private:
  TForm_CombiBase& form_;
};

// The position of a two-pane splitter's bar (the extent of its first pane).
int32_t BarPos(const QSplitter& s) {
  const QList<int> sizes = s.sizes();
  return sizes.isEmpty() ? 0 : sizes.front();
}
// Measured along the direction in which the bar moves: a Qt::Horizontal splitter has a vertical
// bar that moves across its width.
int32_t Extent(const QSplitter& s) { return s.orientation() == Qt::Horizontal ? s.width() : s.height(); }
// Both panes together get the extent less the bar. In a splitter 408 wide with a bar of 8, the
// room is 400, and position 150 gives panes of 150 and 250. setSizes does not emit splitterMoved,
// so callers have to call Splitter_Moved themselves.
void SetBarPos(QSplitter& s, int32_t pos) {
  const int32_t room = std::max(0, Extent(s) - s.handleWidth());
  pos = std::clamp(pos, 0, room);
  s.setSizes({pos, room - pos});
}
// Adding half the room rounds to the nearest percent: bar 150 in a room of 400 gives (15000 + 200)
// / 400 = 38. A splitter without room counts as 50, which also avoids the division by zero.
int32_t PercentOf(const QSplitter& s) {
  const int32_t room = Extent(s) - s.handleWidth();
  return room > 0 ? (BarPos(s) * 100 + room / 2) / room : 50;
}

}  // namespace

TWGraphCombi_Server* Get_GraphCombiServer() { return CombiServerSlot().server; }

// ---------------------------------------------------------------------------------------------------------------
// TForm_CombiBase

TForm_CombiBase::TForm_CombiBase(QWidget* aOwner, bool aIsLoading) : TForm_HelpBase(aOwner) {
  setWindowTitle(QStringLiteral("Contour"));
  SetHelpContext(1320);
  setFont(QFont(QStringLiteral("Verdana"), font().pointSize()));
  FIsLoading = aIsLoading;
  FAutoRangeSet_Contour = TGraphAxisSet{TGraphAxisTypes::gar_zAxis};

  auto* outer = new QVBoxLayout(this);
  outer->setContentsMargins(0, 0, 0, 0);
  FPanel_Graphs = new QWidget(this);
  FPanel_Graphs->setObjectName(QStringLiteral("Panel_Graphs"));
  FPanel_Graphs->setAutoFillBackground(true);
  outer->addWidget(FPanel_Graphs);
  auto* panel = new QVBoxLayout(FPanel_Graphs);
  panel->setContentsMargins(0, 0, 0, 0);

  // The handle only stores the reference to this unfinished form. Painting it needs all three
  // splitters, so they must exist before the first paint event.
  FSplitter_Main = new CombiMainSplitter(FPanel_Graphs, *this);
  FSplitter_Main->setObjectName(QStringLiteral("Splitter_Main"));
  FSplitter_Top = new QSplitter(Qt::Horizontal);
  FSplitter_Top->setObjectName(QStringLiteral("Splitter_Top"));
  FSplitter_Bottom = new QSplitter(Qt::Horizontal);
  FSplitter_Bottom->setObjectName(QStringLiteral("Splitter_Bottom"));
  // The second addWidget creates handle(1), the bar between the halves, which the cross methods
  // use; Qt keeps handle(0) hidden. Both calls also make the main splitter the parent of the inner
  // ones.
  FSplitter_Main->addWidget(FSplitter_Top);
  FSplitter_Main->addWidget(FSplitter_Bottom);
  for (QSplitter* s : {FSplitter_Main, FSplitter_Top, FSplitter_Bottom}) {
    // All bars must have the same width, because CrossRect and Show_Band use the main splitter's
    // width for the vertical bars too.
    s->setHandleWidth(kCombiSplitterWidth);
    s->setChildrenCollapsible(false);
    s->setOpaqueResize(true);
  }
  // Panes 0 and 1 go to the upper splitter, 2 and 3 to the lower one; object names count from 1,
  // as Graph and Pane do.
  for (int32_t i = 0; i < 4; ++i) {
    auto* pane = new QWidget();
    pane->setObjectName(QStringLiteral("Pane%1").arg(i + 1));
    auto* l = new QVBoxLayout(pane);
    l->setContentsMargins(0, 0, 0, 0);
    FPanes[static_cast<size_t>(i)] = pane;
    (i < 2 ? FSplitter_Top : FSplitter_Bottom)->addWidget(pane);
  }
  panel->addWidget(FSplitter_Main);
  for (QSplitter* s : {FSplitter_Main, FSplitter_Top, FSplitter_Bottom})
    connect(s, &QSplitter::splitterMoved, this, [this, s](int, int) { Splitter_Moved(s); });

  // The band is a child of the panel, not of a splitter (a splitter takes every child widget as a pane).
  FBand = new QRubberBand(QRubberBand::Line, FPanel_Graphs);
  FBand->hide();

  // The derived constructor has not run yet, so until it does, a registry lookup gets the empty
  // answers of the base hooks. Without a registry the handle stays -1.
  if (TWGraphCombi_Server* server = Get_GraphCombiServer()) FGraphServerHandle = server->Register(this);
}

TForm_CombiBase::~TForm_CombiBase() {
  if (TWGraphCombi_Server* server = Get_GraphCombiServer()) server->Unregister(this);
}

TWGraph_Base* TForm_CombiBase::Graph(int32_t aIndex) const {
  if (aIndex < 1 || aIndex > 4) return nullptr;
  return FGraphs[static_cast<size_t>(aIndex - 1)].data();
}

QWidget* TForm_CombiBase::Pane(int32_t aIndex) const {
  if (aIndex < 1 || aIndex > 4) return nullptr;
  return FPanes[static_cast<size_t>(aIndex - 1)];
}

bool TForm_CombiBase::Has_Modified() const {
  return std::any_of(FGraphs.begin(), FGraphs.end(),
                     [](const QPointer<TWGraph_Base>& g) { return g != nullptr && g->Has_Modified(); });
}

void TForm_CombiBase::Clear_Modified() {
  for (const QPointer<TWGraph_Base>& g : FGraphs)
    if (g != nullptr) g->Clear_Modified();
}

void TForm_CombiBase::Get_AllCurves(std::vector<TCurveDataGraph*>& aList) {
  if (TCurveDataListBase* list = GetCurveDataListBase()) list->Get_AllCurves(aList);
}

void TForm_CombiBase::Add_VisibleGraphs(std::vector<TWGraph_Base*>& aGraphList) const {
  for (const QPointer<TWGraph_Base>& g : FGraphs)
    if (g != nullptr) aGraphList.push_back(g.data());
}

TWGraph_Base* TForm_CombiBase::GetSelGraph() const {
  for (const QPointer<TWGraph_Base>& g : FGraphs)
    if (g != nullptr && g->IsActive()) return g.data();
  return Graph(1);
}

TWGraph_Base* TForm_CombiBase::Get_GraphAtPos(const QPoint& aScreenPos) const {
  for (const QPointer<TWGraph_Base>& g : FGraphs) {
    if (g == nullptr) continue;
    const QRect r(g->mapToGlobal(QPoint(0, 0)), g->size());
    if (r.contains(aScreenPos)) return g.data();
  }
  return Graph(1);
}

bool TForm_CombiBase::HasThisGraph(const TWGraph_Base* aGraph) const {
  // An empty pane's QPointer compares equal to nullptr, so without this test a null argument would
  // be found in any window with a free pane.
  if (aGraph == nullptr) return false;
  return std::any_of(FGraphs.begin(), FGraphs.end(), [aGraph](const QPointer<TWGraph_Base>& g) { return g == aGraph; });
}

bool TForm_CombiBase::HasThisGraphOnID(int64_t aGraphID) const {
  return std::any_of(FGraphs.begin(), FGraphs.end(),
                     [aGraphID](const QPointer<TWGraph_Base>& g) { return g != nullptr && g->ID() == aGraphID; });
}

bool TForm_CombiBase::HasThisCurveDataListOnID(int64_t aID) {
  TCurveDataListBase* list = GetCurveDataListBase();
  return list != nullptr && list->ID() == aID;
}

void TForm_CombiBase::Form_Paint() {
  TWGraph_Base* main = Get_MainGraph();
  if (main == nullptr) return;
  const TBkGroundColorRec bk = main->Get_BkGroundColor(TGraphBkGroundTypes::gbk_BkGround);
  const QColor c = bk.PaintType == TBkGroundPaintTypes::bp_Transparent ? palette().color(QPalette::Window)
                                                                       : platform::ColorToQColor(bk.C);
  // This runs from paintEvent, and setting a palette asks for another repaint; without the
  // comparison each paint would cause the next.
  if (FPanel_Graphs->palette().color(QPalette::Window) == c) return;
  QPalette p = FPanel_Graphs->palette();
  p.setColor(QPalette::Window, c);
  FPanel_Graphs->setPalette(p);
}

void TForm_CombiBase::paintEvent(QPaintEvent* aEvent) {
  // Checking the colour at every paint lets the panel follow the main graph's background without
  // being notified of a change.
  Form_Paint();
  TForm_HelpBase::paintEvent(aEvent);
}

void TForm_CombiBase::showEvent(QShowEvent* aEvent) {
  TForm_HelpBase::showEvent(aEvent);
  // Posted rather than called, so that the splitters are halved after the show event is done and
  // the layout has given them their sizes. Every show posts it again and so recentres the bars.
  platform::Post_PrivateMessage(this, platform::kMsgSplittersHalf);
}

bool TForm_CombiBase::event(QEvent* aEvent) {
  if (platform::PrivateMessageEvent* m = platform::AsPrivateMessage(aEvent);
      m != nullptr && m->Msg() == platform::kMsgSplittersHalf) {
    Set_SplittersHalf();
    return true;
  }
  return TForm_HelpBase::event(aEvent);
}

// Each splitter is halved by its own extent: 808 with a bar of 8 gives position 400. Passing the
// top splitter to Splitter_Moved makes it repaint the cross as well as record the percentages.
void TForm_CombiBase::Set_SplittersHalf() {
  for (QSplitter* s : {FSplitter_Main, FSplitter_Top, FSplitter_Bottom})
    SetBarPos(*s, (Extent(*s) - s->handleWidth()) / 2);
  Splitter_Moved(FSplitter_Top);
}

void TForm_CombiBase::Splitter_Moved(QSplitter* aSplitter) {
  // While loading, bars may still move, but the recorded percentages keep their values.
  if (FIsLoading) return;
  // The cross lies between the vertical bars: it moves with them.
  if (aSplitter != FSplitter_Main) {
    if (QSplitterHandle* h = FSplitter_Main->handle(1)) h->update();
  }
  FSplitterPercentMain = PercentOf(*FSplitter_Main);
  FSplitterPercentTop = PercentOf(*FSplitter_Top);
  FSplitterPercentBottom = PercentOf(*FSplitter_Bottom);
}

// Both inner splitters start at the main splitter's left edge, so their bar positions can be used
// in its coordinates. With T = 100, B = 200, W = 8 and M = 196, c is 154, midway between the bar
// centres 104 and 204. The cross then covers x 146..161 and y 196..203; the -1 is needed because
// QRect's corner points are inclusive.
QRect TForm_CombiBase::CrossRect() const {
  const int32_t w = FSplitter_Main->handleWidth();
  const int32_t t = BarPos(*FSplitter_Top);
  const int32_t b = BarPos(*FSplitter_Bottom);
  const int32_t m = BarPos(*FSplitter_Main);
  const int32_t c = (t + b + w) / 2;
  // (c - W, M) to (c + W, M + W), right and bottom exclusive.
  return QRect(QPoint(c - w, m), QPoint(c + w - 1, m + w - 1));
}

void TForm_CombiBase::Paint_Cross(QWidget& aHandle) {
  QPainter p(&aHandle);
  p.fillRect(aHandle.rect(), QColor::fromRgb(kCombiBarSilver));
  p.setPen(Qt::NoPen);
  // CrossRect is in splitter coordinates but the painter works in the handle's, hence the shift:
  // with the handle at y = 196, the cross starts at y = 0.
  p.fillRect(CrossRect().translated(-aHandle.pos()), QColor::fromRgb(kCombiCrossGrey));
}

void TForm_CombiBase::Show_Band(const QPoint& aPos) {
  const int32_t w = FSplitter_Main->handleWidth();
  // Subtracting the click offset gives the left edge of the moved cross, and half a bar width more
  // gives the bar position. With both bars at 100 and W = 8, the cross starts at 96, and 96 + 4 is
  // 100 again, so a click without motion does not shift them.
  FMousePosX = (aPos.x() - FClickOffset.x()) + w / 2;
  // The band is a child of the panel, so its place is converted from splitter to panel
  // coordinates. It spans the full height because both vertical bars will move.
  const QPoint origin = FSplitter_Main->mapTo(FPanel_Graphs, FSplitter_Top->pos());
  FBand->setGeometry(origin.x() + FMousePosX, origin.y(), w, FSplitter_Main->height());
  FBand->show();
  FBand->raise();
}

bool TForm_CombiBase::Cross_MouseDown(const QPoint& aPos) {
  const QRect cross = CrossRect();
  if (!cross.contains(aPos)) return false;
  // Remembering where in the cross the press fell keeps the cross from jumping to the mouse on the
  // first move.
  FClickOffset = aPos - cross.topLeft();
  FIsCrossSplitting = true;
  Show_Band(aPos);
  return true;
}

bool TForm_CombiBase::Cross_MouseMove(const QPoint& aPos, bool aLeftDown) {
  QSplitterHandle* handle = FSplitter_Main->handle(1);
  if (FIsCrossSplitting && aLeftDown) {
    Show_Band(aPos);
    if (handle != nullptr) handle->setCursor(Qt::SizeAllCursor);
    return true;
  }
  // A running drag claims moves without the left button too, so the horizontal bar cannot start
  // moving before the release.
  if (FIsCrossSplitting) return true;
  const bool over = CrossRect().contains(aPos);
  // With the left button held and no cross drag, the horizontal bar is being moved, and its cursor
  // is left alone.
  if (handle != nullptr && !aLeftDown) handle->setCursor(over ? Qt::SizeAllCursor : Qt::SplitVCursor);
  return false;
}

bool TForm_CombiBase::Cross_MouseUp(const QPoint& aPos) {
  if (!FIsCrossSplitting) return false;
  // Called once more to compute FMousePosX from the release point, which may differ from the last
  // move.
  Show_Band(aPos);
  FBand->hide();
  FIsCrossSplitting = false;
  // Both bars get the same position, so bars that stood apart end up aligned: at 100 and 200, even
  // a click without motion puts both at 150. SetBarPos limits the value to each splitter's room.
  SetBarPos(*FSplitter_Top, FMousePosX);
  SetBarPos(*FSplitter_Bottom, FMousePosX);
  Splitter_Moved(FSplitter_Top);
  return true;
}

// ---------------------------------------------------------------------------------------------------------------
// TWGraphCombi_Server

int32_t TWGraphCombi_Server::Register(TForm_CombiBase* aForm) {
  FGraphCombis.push_back(aForm);
  // A handle is not an index into the list: after windows 0 and 1 are registered and 0 is removed,
  // the next one gets 2.
  return ++FGraphServerHandles;
}

void TWGraphCombi_Server::Unregister(TForm_CombiBase* aForm) {
  const auto it = std::find(FGraphCombis.begin(), FGraphCombis.end(), aForm);
  // Unregistering an unknown window changes nothing, and erase keeps the others in registration
  // order.
  if (it != FGraphCombis.end()) FGraphCombis.erase(it);
}

void TWGraphCombi_Server::LayoutChanged(const TForm_CombiBase* aExcludeGraph) {
  // A window's reaction may register or close windows: work on a copy and skip the ones gone meanwhile.
  const std::vector<TForm_CombiBase*> forms = FGraphCombis;
  for (TForm_CombiBase* f : forms) {
    // The copied pointer is only compared until it is found in the live list, so a window
    // destroyed by an earlier reaction is never dereferenced.
    if (f == aExcludeGraph || std::find(FGraphCombis.begin(), FGraphCombis.end(), f) == FGraphCombis.end()) continue;
    if (f->isVisible()) f->LayoutChanged();
  }
}

TForm_CombiBase* TWGraphCombi_Server::Get_GraphCombiOnID(int64_t anID) const {
  for (TForm_CombiBase* f : FGraphCombis) {
    // The main graph is asked for at each lookup rather than stored, as a window registers before
    // its derived part has any graph.
    TWGraph_Base* main = f->Get_MainGraph();
    if (main != nullptr && main->ID() == anID) return f;
  }
  return nullptr;
}

TForm_CombiBase* TWGraphCombi_Server::Get_GraphCombiOnHandle(int32_t aHandle) const {
  for (TForm_CombiBase* f : FGraphCombis)
    if (f->GraphServerHandle() == aHandle) return f;
  return nullptr;
}

int64_t TWGraphCombi_Server::Get_GraphCombiIDOnHandle(int32_t aHandle) const {
  // Either step may yield nullptr, for an unknown handle or for a window without a main graph;
  // both end in 0.
  TForm_CombiBase* f = Get_GraphCombiOnHandle(aHandle);
  TWGraph_Base* main = f != nullptr ? f->Get_MainGraph() : nullptr;
  return main != nullptr ? main->ID() : 0;
}
