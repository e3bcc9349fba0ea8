#pragma once

// TWGListbox: the legend list box of a curves graph.  One item per curve, in the order of the curves' sorting
// index; an item stores the curve's identity and resolves it through the graph, so an item whose curve was
// destroyed stays empty until the next rebuild.  The items are painted by the graph's DrawLegend: a selected
// legend differs by its font (bold flipped, white on a dark background), never by a highlight fill.
// GUI thread; item curves are resolved under the global lock.

#include <QAbstractListModel>
#include <QLabel>
#include <QListView>
#include <QPointer>
#include <QStyledItemDelegate>

#include <cstdint>
#include <memory>
#include <vector>

#include "XG_GraphActionTarget.h"
#include "XG_Utils.h"

class TCurveDataGraph;
class TClipCurvesBase;
class TWGraph_Base;
class TWGraph_Curves;

inline constexpr int32_t kLegendItemHeight = 20;

// The items: curve identities.
class TWGListboxModel : public QAbstractListModel {
 public:
  using QAbstractListModel::QAbstractListModel;
  int rowCount(const QModelIndex& parent = {}) const override;
  QVariant data(const QModelIndex& index, int role) const override;
  Qt::ItemFlags flags(const QModelIndex& index) const override;
  void Set_IDs(std::vector<int64_t> aIDs);
  const std::vector<int64_t>& IDs() const { return FIDs; }

 private:
  std::vector<int64_t> FIDs;
};

class TClipCurvesPaste;
class TWGListbox;
class QMimeData;

// The drag of curves from a legend list box: the box's selected curves, copied for the target graph when they are
// dropped.  One drag runs at a time; Current() is the running one (a drop is accepted only while a drag of this
// process runs).
class TCurveDragObj {
 public:
  explicit TCurveDragObj(TWGListbox& aBox);
  ~TCurveDragObj();
  TCurveDragObj(const TCurveDragObj&) = delete;
  TCurveDragObj& operator=(const TCurveDragObj&) = delete;

  TClipCurvesPaste& ClipCurves() const { return *FClipCurves; }
  TWGraph_Curves* SourceGraph() const;
  // The curves copied from the source graph for aGraphTarget (owned by the clip list).
  void MakeCopy(TWGraph_Curves& aGraphTarget);
  // The payload: the curves' stream under the curve MIME type.
  QMimeData* Create_MimeData();
  // The curve-drag cursor (1005) when accepted, else the forbidden one.
  static int32_t GetDragCursor(bool Accepted);
  static TCurveDragObj* Current();
  // The mime data comes from a curve drag of this process.
  static bool Is_CurveDragObj(const QMimeData* aData);

 private:
  QPointer<TWGListbox> FBox;
  std::unique_ptr<TClipCurvesPaste> FClipCurves;
};

class TWGListbox : public QListView, public GraphActionTarget {
 public:
  explicit TWGListbox(QWidget* aParent = nullptr);
  ~TWGListbox() override;

  // GraphActionTarget: the curve commands of the actions reach the graph through the list.
  GraphActionTargetKind ActionTargetKind() const override { return GraphActionTargetKind::CurveLegendList; }
  TWGraph_Base* ActionGraph() const override;

  TWGraph_Curves* Graph() const { return FGraph.data(); }
  // Ignored for the current graph and for a graph that is not a curves graph; the font size returns to the
  // library's default.
  void SetGraph(TWGraph_Base* Value);

  int32_t Count() const;
  // The curve of an item (nullptr outside the items or after the curve died).
  TCurveDataGraph* Get_Curve(int32_t Index) const;
  int32_t ItemIndex() const;
  void SetItemIndex(int32_t Value);
  int32_t TopIndex() const;
  void SetTopIndex(int32_t Value);
  bool Selected(int32_t Index) const;
  void SetSelected(int32_t Index, bool Value);
  TCurveDataGraph* GetSelCurve() const;
  TCurveDataGraph* GetSelOrFirstCurve();
  bool Get_CurveSelected(const TCurveDataGraph* CD) const;
  void Set_CurveSelected(const TCurveDataGraph* CD, bool Value);
  // Item count, or the items whose curve exists and is not hidden.
  int32_t NumLegends(bool IgnoreHidden) const;
  void UnSelectAll();
  // The items' curves sorted by sorting index, copies (negative index) behind their partners, renumbered 1..n.
  void SortOnCDSortingIndex(bool Do_Lock);
  // Replaces the items by these curves (in this order).
  void Set_Curves(const std::vector<TCurveDataGraph*>& aCurves);

  // List getters (items without a curve add nullptr unless said otherwise).
  void GetSelCurves(std::vector<TCurveDataGraph*>& List) const;
  void GetSelCurvesToClipList(TClipCurvesBase& aClipList) const;
  void GetSelOrFirstCurves(std::vector<TCurveDataGraph*>& List) const;
  void Get_AllCurves(std::vector<TCurveDataGraph*>& List) const;
  // Only curves of that source type (items without a curve skipped).
  void Get_AllCurves(std::vector<TCurveDataGraph*>& List, TCurveSourceTypes aCurveSourceType) const;
  void GetAllVisibleCurves(std::vector<TCurveDataGraph*>& List) const;
  void GetAllOrSelCurves(std::vector<TCurveDataGraph*>& List) const;

  TWGListboxModel& Model() const { return *FModel; }
  // Item hints: the full legend of an item that does not fit, shown while the box has the focus (Ctrl+Shift adds
  // the curve's data properties); placed 20 pixels left of the item's right edge.
  bool ShowItemHints() const { return FShowItemHints; }
  void SetShowItemHints(bool Value) { FShowItemHints = Value; }
  void Show_ItemHint(int32_t X, int32_t Y, Qt::KeyboardModifiers aModifiers);
  void Hide_ItemHint();
  // The hint window (nullptr until first shown) and the item it shows (-1 none).
  QLabel* HintWnd() const { return FHintWnd; }
  int32_t HintItem() const { return FHintItem; }
  // A popup menu is assigned (a right click on an item then selects it first).
  void SetHasPopupMenu(bool Value) { FHasPopupMenu = Value; }

 protected:
  // Double click: a hidden curve is shown, the sample area posts the colour dialog, elsewhere the curve is
  // duplicated.  A right click on an unselected item selects only it.
  void mousePressEvent(QMouseEvent* event) override;
  void mouseDoubleClickEvent(QMouseEvent* event) override;
  // Below the items the selection is cleared (posted); on an item the graph hears of the selection.
  void mouseReleaseEvent(QMouseEvent* event) override;
  // Enter opens the legends, Escape unselects, Delete deletes (after the list's own handling).
  void keyPressEvent(QKeyEvent* event) override;
  // The navigation keys tell the graph of the new selection when they go up.
  void keyReleaseEvent(QKeyEvent* event) override;
  // A move with the left button beyond the drag distance starts a curve drag of the selected curves; a move
  // without buttons only shows the item hint (no hover redraw, which would hide it again).
  void mouseMoveEvent(QMouseEvent* event) override;
  // Hover events change nothing drawn: the box has no hover highlight.
  bool viewportEvent(QEvent* event) override;
  void enterEvent(QEnterEvent* event) override;

 private:
  QPoint FPressPos;
  bool FPressed = false;
  void leaveEvent(QEvent* event) override;
  void focusOutEvent(QFocusEvent* event) override;
  void hideEvent(QHideEvent* event) override;
  bool FNoMouseUpAction = false;
  bool FShowItemHints = true;
  QLabel* FHintWnd = nullptr;
  int32_t FHintItem = -1;
  bool FHasPopupMenu = false;
  TWGListboxModel* FModel;
  QPointer<TWGraph_Curves> FGraph;
};

// Paints an item through the graph's DrawLegend on the box's background (gbk_LegendList colour unless that is
// transparent).
class TWGListboxDelegate : public QStyledItemDelegate {
 public:
  explicit TWGListboxDelegate(TWGListbox* aBox);
  void paint(QPainter* painter, const QStyleOptionViewItem& option, const QModelIndex& index) const override;
  QSize sizeHint(const QStyleOptionViewItem& option, const QModelIndex& index) const override;

 private:
  TWGListbox* FBox;
};
