/*
 * Shows the manager's styles as an editable tree and turns keys, mouse actions, drags and
 * clipboard data into changes of the tree and the manager together. The manager owns the styles
 * while node data only borrow pointers, so a style enters the manager before its node is made and
 * leaves it after its node is gone. Setup comes first, because it creates the root that the other
 * operations start from. Changes to the tree's shape end in Store_Layout, which carries the tree's
 * structure back to the manager, and the host learns of them through Set_Modified. The recent name
 * and kind live outside the tree object and so outlast the dialog.
 */
#include "XG_StyleManager_Treeview.h"

#include <QApplication>
#include <QDragMoveEvent>
#include <QDropEvent>
#include <QFont>
#include <QFontMetrics>
#include <QHBoxLayout>
#include <QHeaderView>
#include <QKeyEvent>
#include <QLabel>
#include <QLineEdit>
#include <QMenu>
#include <QMouseEvent>
#include <QPainter>
#include <QPushButton>
#include <QVBoxLayout>

#include <algorithm>
#include <array>
#include <map>

#include "W_Procs_Window.h"
#include "W_Strings.h"
#include "XG_Grid_Clipboard.h"
#include "XG_TestGraphWindow.h"

namespace xg_smtreeview {

inline constexpr char kRootText[] = "Project";
inline constexpr char kUniqueNameError[] = "Enter a unique style-name, please.";

// The node images by index: layout 0, folder 1, editor 2, picture 3, other 4, annotation 5.
const QIcon& NodeIcon(int32_t aIndex) {
  // Built on the first call rather than at program start, because a QPixmap needs a running GUI
  // application.
  static const std::array<QIcon, 6> icons = [] {
    const std::array<QColor, 6> colours = {QColor(40, 110, 200), QColor(220, 170, 40),  QColor(60, 150, 60),
                                           QColor(180, 60, 140), QColor(128, 128, 128), QColor(210, 90, 30)};
    const std::array<const char*, 6> letters = {"L", "", "E", "P", "?", "A"};
    std::array<QIcon, 6> result;
    for (std::size_t i = 0; i < result.size(); ++i) {
      QPixmap pix(16, 16);
      pix.fill(Qt::transparent);
      QPainter p(&pix);
      p.setRenderHint(QPainter::Antialiasing);
      p.setPen(colours[i].darker(140));
      p.setBrush(colours[i]);
      if (i == 1) {
        p.drawRect(1, 4, 14, 10);
        p.drawRect(1, 2, 6, 3);
      } else {
        p.drawRoundedRect(1, 1, 14, 14, 3, 3);
        p.setPen(Qt::white);
        QFont f = p.font();
        f.setPixelSize(10);
        f.setBold(true);
        p.setFont(f);
        p.drawText(QRect(0, 0, 16, 16), Qt::AlignCenter, QString::fromLatin1(letters[i]));
      }
      p.end();
      result[i] = QIcon(pix);
    }
    return result;
  }();
  // An index out of range is clamped instead of throwing: -1 gives the layout image, 9 the
  // annotation image.
  return icons.at(static_cast<std::size_t>(std::clamp(aIndex, 0, 5)));
}

// Counts the parents above a node: the root has level 0, a style directly below it 1, a style
// derived from that one 2.
int32_t Level(const QTreeWidgetItem* aNode) {
  int32_t level = 0;
  for (const QTreeWidgetItem* p = aNode->parent(); p != nullptr; p = p->parent()) ++level;
  return level;
}

// Walks upwards from aNode and starts with the node itself, so a node counts as part of its own
// subtree. The drop rules thereby see a drop of a node on itself as a drop into its own subtree.
bool IsInSubtree(const QTreeWidgetItem* aNode, const QTreeWidgetItem* aRoot) {
  for (const QTreeWidgetItem* p = aNode; p != nullptr; p = p->parent()) {
    if (p == aRoot) return true;
  }
  return false;
}

// Appends a node before its children, top to bottom. Execute_CopyCut takes its tree positions from
// this order and SelectRecent its first match.
void Collect(QTreeWidgetItem* aNode, std::vector<QTreeWidgetItem*>& aNodes) {
  aNodes.push_back(aNode);
  for (int i = 0; i < aNode->childCount(); ++i) Collect(aNode->child(i), aNodes);
}

}  // namespace xg_smtreeview

std::string& StyleTree_RecentStylename() {
  static std::string name;
  return name;
}

TGraphStyleTypes& StyleTree_RecentStyleType() {
  static TGraphStyleTypes type = TGraphStyleTypes::gst_Layout;
  return type;
}

TTreeview_StyleManger::TTreeview_StyleManger(QWidget* aOwner, TStyleTreeHost* aHost, TStyleManager* aStyleManager)
    : QTreeWidget(aOwner), FHostForm(aHost), FStyleManager(aStyleManager) {
  setObjectName("Treeview_StyleManager");
  setHeaderHidden(true);
  setColumnCount(1);
  setFrameShape(QFrame::StyledPanel);
  setSelectionMode(QAbstractItemView::ExtendedSelection);
  setDragEnabled(true);
  setAcceptDrops(true);
  setDragDropMode(QAbstractItemView::DragDrop);
  setDefaultDropAction(Qt::MoveAction);
  setEditTriggers(QAbstractItemView::EditKeyPressed | QAbstractItemView::SelectedClicked);
  setUniformRowHeights(true);
  setIconSize(QSize(16, 16));
  // Qt's own context menu handling is off because mousePressEvent opens the popup menu itself.
  setContextMenuPolicy(Qt::NoContextMenu);
}

TTreeview_StyleManger::~TTreeview_StyleManger() {
  // Node data borrow the manager's styles; the items go with the tree.
  FRootNode = nullptr;
}

const QIcon& TTreeview_StyleManger::NodeIconOf(int32_t aImageIndex) { return xg_smtreeview::NodeIcon(aImageIndex); }

void TTreeview_StyleManger::Update_NodeImage(QTreeWidgetItem* aNode) {
  if (aNode == nullptr) return;
  const TSMNodeDataClass* d = SMNode_GetNodeData(aNode);
  SMNode_SetImageOnStyle(aNode, d != nullptr ? d->FGS : nullptr);
  aNode->setIcon(0, xg_smtreeview::NodeIcon(SMNode_ImageIndexOf(d != nullptr ? d->FGS : nullptr)));
  QFont f = aNode->font(0);
  // Folders, and nodes without data, are shown in bold; styles are not.
  f.setBold(d == nullptr || d->IsFolder());
  aNode->setFont(0, f);
  aNode->setSizeHint(0, QSize(-1, 25));
  Qt::ItemFlags flags = Qt::ItemIsEnabled | Qt::ItemIsSelectable | Qt::ItemIsDragEnabled | Qt::ItemIsDropEnabled;
  // The header keeps every flag except the editable one, so it can still be selected and dropped
  // on.
  if (d == nullptr || !d->FIsHeader) flags |= Qt::ItemIsEditable;
  aNode->setFlags(flags);
}

void TTreeview_StyleManger::Setup() {
  setUpdatesEnabled(false);
  // The tree's signals and painting are held back while it is half built; both are switched on
  // again before expandAll.
  blockSignals(true);
  // This deletes all items, so a node pointer kept from before a Setup is invalid afterwards,
  // FRootNode included until the next line sets it.
  clear();
  FRootNode = Create_SMNode(nullptr, xg_smtreeview::kRootText);
  addTopLevelItem(FRootNode);
  // The root carries node data without a style and with the header flag set, which is what edit
  // and Node_Edited test to refuse a rename.
  Set_SMNodeData(FRootNode, std::make_unique<TSMNodeDataClass>(nullptr, FRootNode, true));
  FStyleManager->Check_Ancestors();
  FStyleManager->StreamToTree(FRootNode);
  std::vector<QTreeWidgetItem*> nodes;
  xg_smtreeview::Collect(FRootNode, nodes);
  // Icons, fonts and flags are set in a second pass, once the nodes of the stored layout exist.
  for (QTreeWidgetItem* n : nodes) Update_NodeImage(n);
  SMNodes_UpdateNodePaths(FRootNode);
  blockSignals(false);
  setUpdatesEnabled(true);
  expandAll();
}

void TTreeview_StyleManger::Store_Layout() {
  // Before the first Setup there is no tree, and storing then would have nothing to read from.
  if (FRootNode == nullptr) return;
  // Ancestors and paths are derived from the tree before it is written, so the stored layout
  // matches the shape now on the screen.
  SMNodes_UpdateAncestors(FRootNode);
  SMNodes_UpdateNodePaths(FRootNode);
  FStyleManager->TreeToStream(FRootNode);
}

void TTreeview_StyleManger::Select_Node(QTreeWidgetItem* aNode) {
  setCurrentItem(aNode, 0, QItemSelectionModel::ClearAndSelect | QItemSelectionModel::Rows);
}

// Goes by the current item, not the selection: with several nodes selected, the one that has the
// focus counts.
TGraphStyle_Base* TTreeview_StyleManger::SelectedStyle() const {
  const TSMNodeDataClass* d = SMNode_GetNodeData(currentItem());
  return d != nullptr ? d->FGS : nullptr;
}

QTreeWidgetItem* TTreeview_StyleManger::NodeOf(const TGraphStyle_Base* aStyle) const {
  return SMNodes_FindStyle(FRootNode, aStyle);
}

void TTreeview_StyleManger::SelectRecent(bool aHasDefault, TGraphStyleTypes aStyleType, const std::string& aStylename) {
  std::string name;
  if (aHasDefault && !aStylename.empty()) {
    name = aStylename;
  } else {
    name = StyleTree_RecentStylename();
  }
  if (name.empty() || FRootNode == nullptr) return;
  const TGraphStyleTypes type = aHasDefault ? aStyleType : StyleTree_RecentStyleType();
  std::vector<QTreeWidgetItem*> nodes;
  xg_smtreeview::Collect(FRootNode, nodes);
  for (QTreeWidgetItem* n : nodes) {
    const TSMNodeDataClass* d = SMNode_GetNodeData(n);
    // The kind must match as well as the name, since two styles of different kinds may share a
    // name.
    if (d != nullptr && d->IsStyle() && d->FGS->StyleType() == type && IsEqualText(d->FGS->FStylename, name)) {
      Select_Node(n);
      scrollToItem(n);
      return;
    }
  }
}

// Lists kind, name and ancestor name of the manager's styles for the naming rules. A rename passes
// its own style as aExclude so that it does not clash with itself; a paste passes nullptr to get
// them all.
std::vector<TStyleNameKey> TTreeview_StyleManger::ManagerKeys(const TGraphStyle_Base* aExclude) const {
  std::vector<TStyleNameKey> keys;
  for (const auto& s : FStyleManager->Styles()) {
    if (s.get() != aExclude) keys.push_back({s->StyleType(), s->FStylename, s->FAncestorName});
  }
  return keys;
}

bool TTreeview_StyleManger::Node_Edited(QTreeWidgetItem* aNode, const std::string& aText) {
  TSMNodeDataClass* d = SMNode_GetNodeData(aNode);
  if (d == nullptr || d->FIsHeader) return false;
  if (d->IsFolder()) {
    const std::string text = Trim_White(aText);
    // An empty text or an unchanged one leaves the folder alone, without a message and without
    // marking the dialog modified.
    if (text.empty() || text == aNode->text(0).toStdString()) return false;
    aNode->setText(0, QString::fromStdString(text));
    Store_Layout();
    if (FHostForm != nullptr) FHostForm->Set_Modified(true);
    return true;
  }
  TGraphStyle_Base* gs = d->FGS;
  std::string name;
  const TStyleRenameCheck check = Check_StyleRename(aText, gs->StyleType(), ManagerKeys(gs), name);
  if (check == TStyleRenameCheck::src_NotUnique) Show_ErrorMsg(xg_smtreeview::kUniqueNameError);
  // A refused name and an unchanged one end the same way: the node shows the style's present name
  // again and nothing is stored or marked.
  if (check != TStyleRenameCheck::src_Accept || name == gs->FStylename) {
    aNode->setText(0, QString::fromStdString(gs->FStylename));
    return false;
  }
  gs->FStylename = name;
  aNode->setText(0, QString::fromStdString(name));
  // Styles refer to each other by name, so the ones that use this style have to follow its new
  // name before the layout is stored.
  FStyleManager->UpdateAncestorNames(*gs);
  FStyleManager->UpdateReferencedStyleNames(*gs);
  gs->UpdatePrevStylename();
  Store_Layout();
  if (FHostForm != nullptr) FHostForm->Set_Modified(true);
  StyleTree_RecentStylename() = gs->FStylename;
  StyleTree_RecentStyleType() = gs->StyleType();
  return true;
}

bool TTreeview_StyleManger::edit(const QModelIndex& index, EditTrigger trigger, QEvent* event) {
  // The root is a header and never edited.
  if (SMNode_IsHeader(itemFromIndex(index))) return false;
  return QTreeWidget::edit(index, trigger, event);
}

void TTreeview_StyleManger::commitData(QWidget* editor) {
  // The text reaches the node only through the rename rules.
  auto* line = qobject_cast<QLineEdit*>(editor);
  QTreeWidgetItem* node = currentItem();
  // The base class is not called, so without a line edit or a current node the typed text is
  // dropped.
  if (line == nullptr || node == nullptr) return;
  Node_Edited(node, line->text().toStdString());
}

void TTreeview_StyleManger::currentChanged(const QModelIndex& current, const QModelIndex& previous) {
  QTreeWidget::currentChanged(current, previous);
  // Runs for changes by mouse, keyboard and code alike, so the test graph follows the current
  // node. On a folder or the root it receives nullptr.
  TestGraphForm_AssignStyle(SelectedStyle());
}

void TTreeview_StyleManger::Execute_CopyCut(bool aWithCut) {
  if (state() == QAbstractItemView::EditingState || FRootNode == nullptr) return;
  std::vector<QTreeWidgetItem*> taken;
  // The whole tree is taken when the root is current and either selected too or nothing is
  // selected at all.
  if (currentItem() == FRootNode && (selectedItems().isEmpty() || selectedItems().contains(FRootNode))) {
    xg_smtreeview::Collect(FRootNode, taken);
  } else {
    for (QTreeWidgetItem* n : selectedItems()) taken.push_back(n);
    // With an empty selection the current node stands in for it.
    if (taken.empty() && currentItem() != nullptr) taken.push_back(currentItem());
  }
  // Tree order first, then level by level, so that ancestors precede their descendants.
  std::vector<QTreeWidgetItem*> order;
  xg_smtreeview::Collect(FRootNode, order);
  std::map<const QTreeWidgetItem*, std::size_t> position;
  for (std::size_t i = 0; i < order.size(); ++i) position[order[i]] = i;
  // Folders and the root carry no style and drop out here, so a pasted style does not bring its
  // folder along.
  std::erase_if(taken, [](const QTreeWidgetItem* n) { return !SMNode_IsStyle(n); });
  // Example: A with child A1, followed by its sibling B, has the tree order A, A1, B. Sorted by
  // level first it becomes A, B, A1, so any ancestor stands before its descendants.
  std::stable_sort(taken.begin(), taken.end(), [&](const QTreeWidgetItem* a, const QTreeWidgetItem* b) {
    const int32_t la = xg_smtreeview::Level(a);
    const int32_t lb = xg_smtreeview::Level(b);
    return la != lb ? la < lb : position[a] < position[b];
  });
  if (taken.empty()) return;
  TGraphItemsClipboardList list(nullptr);
  for (QTreeWidgetItem* n : taken) list.Add(SMNode_GetNodeData(n)->FGS);
  try {
    list.WriteToClipboard();
  } catch (const Exception& e) {
    // Nothing is deleted unless the clipboard holds the styles.
    Show_ErrorMsg(e.Message());
    return;
  }
  if (!aWithCut) return;
  bool deleted = false;
  // Going backwards removes children before their parents, as Delete_StyleNode refuses a node with
  // children: A1, B, A in the example above. The call stands left of the ||, so it runs for each
  // node even after one has succeeded.
  for (auto it = taken.rbegin(); it != taken.rend(); ++it) deleted = Delete_StyleNode(*it) || deleted;
  if (deleted) {
    Store_Layout();
    if (FHostForm != nullptr) FHostForm->Set_Modified(true);
  }
}

// Leaves Set_Modified to the caller, which lets a cut of many styles report once.
bool TTreeview_StyleManger::Delete_StyleNode(QTreeWidgetItem* aNode) {
  if (!SMNode_IsStyle(aNode) || aNode->childCount() > 0 || aNode == FRootNode) return false;
  TGraphStyle_Base* gs = SMNode_GetNodeData(aNode)->FGS;
  QTreeWidgetItem* parent = aNode->parent();
  const int index = parent->indexOfChild(aNode);
  // Chosen while the node is still in place, because its index is meaningless after removal. The
  // parent exists, since the root was turned away above.
  QTreeWidgetItem* next = index + 1 < parent->childCount() ? parent->child(index + 1) : parent;
  // The node data borrow the style: the node goes first.
  delete parent->takeChild(index);
  FStyleManager->DeleteStyle(gs);
  Store_Layout();
  next->setExpanded(true);
  Select_Node(next);
  return true;
}

// A null parent means the root. Like Delete_StyleNode this does not call Set_Modified; the caller
// has to.
QTreeWidgetItem* TTreeview_StyleManger::Add_StyleNode(QTreeWidgetItem* aParent,
                                                      std::unique_ptr<TGraphStyle_Base> aStyle) {
  if (aParent == nullptr) aParent = FRootNode;
  // The manager takes ownership here, and from now on gs is a borrowed pointer that the node data
  // can hold.
  TGraphStyle_Base* gs = FStyleManager->AddStyle(std::move(aStyle));
  QTreeWidgetItem* node = Create_SMNode(aParent, gs->FStylename);
  Set_SMNodeData(node, std::make_unique<TSMNodeDataClass>(gs, node, false));
  Update_NodeImage(node);
  const TSMNodeDataClass* pd = SMNode_GetNodeData(aParent);
  // Only a style of the same kind can be an ancestor.
  const bool derived = pd != nullptr && pd->IsStyle() && pd->FGS->StyleType() == gs->StyleType();
  // Below a folder, the root or a style of another kind the new style gets no ancestor.
  gs->Create_OrgAncStyle(derived ? pd->FGS : nullptr);
  Store_Layout();
  aParent->setExpanded(true);
  Select_Node(node);
  return node;
}

// Works in two stages: reading, the clash question and the plan leave tree and manager untouched,
// so a failure or Cancel up to there changes nothing. After that the planned steps are carried out
// one by one.
bool TTreeview_StyleManger::Execute_Paste() {
  TGraphItemsClipboardList list(nullptr);
  try {
    if (!list.ReadFromClipboard()) return false;
    list.ConvertToStyles();
    list.Styles_Update_IDs();
  } catch (const Exception& e) {
    Show_ErrorMsg(e.Message());
    return false;
  }
  std::vector<std::unique_ptr<TGraphStyle_Base>> pasted;
  for (int32_t i = 0; i < list.Count(); ++i) {
    if (dynamic_cast<TGraphStyle_Base*>(list.Items(i)) == nullptr) continue;
    // Take removes the entry and the next one moves into its place, so i steps back to look at the
    // same index again.
    std::unique_ptr<TGraphItemBase> item = list.Take(i--);
    // The cast was checked two lines above; release hands the object from the item pointer to the
    // style pointer without a gap in ownership.
    pasted.emplace_back(static_cast<TGraphStyle_Base*>(item.release()));
  }
  if (pasted.empty()) return false;
  std::vector<TStyleNameKey> keys;
  // The keys keep the order of the pasted styles, because step i of the plan is later applied to
  // style i.
  for (const auto& s : pasted) keys.push_back({s->StyleType(), s->FStylename, s->FAncestorName});
  const std::vector<TStyleNameKey> existing = ManagerKeys(nullptr);
  // Without a clash no question is asked and the styles are simply added.
  TStylePasteMode mode = TStylePasteMode::spm_New;
  if (StylePaste_HasClash(keys, existing)) {
    mode = Execute_StylePasteForm(this);
    if (mode == TStylePasteMode::spm_Cancel) return false;
  }
  const TStylePastePlan plan = Plan_StylePaste(keys, existing, mode);
  TGraphStyle_Base* last = nullptr;
  std::string recentName;
  TGraphStyleTypes recentType = TGraphStyleTypes::gst_Layout;
  for (std::size_t i = 0; i < plan.Steps.size(); ++i) {
    const TStylePasteStep& step = plan.Steps[i];
    std::unique_ptr<TGraphStyle_Base>& gs = pasted[i];
    // With several renamed styles the last one becomes the recent style.
    if (step.Renamed) {
      recentName = step.Name;
      recentType = gs->StyleType();
    }
    if (step.Overwrite) {
      TGraphStyle_Base* target = FStyleManager->Get_Style(gs->StyleType(), step.Name);
      // The values go into the existing style object, so its node and the pointers to it stay
      // valid. The pasted copy is freed with the list.
      target->Assign(*gs, true);
      last = target;
      continue;
    }
    // The earlier names are set as well, so none of the three still holds the name the style had
    // when it was copied.
    gs->FStylename = step.Name;
    gs->FOldStyleName = step.Name;
    gs->FPrevStyleName = step.Name;
    gs->FAncestorName = step.AncestorName;
    // Looked up anew in each step, so an ancestor added by an earlier step is found. This is why
    // the copy puts ancestors before descendants.
    TGraphStyle_Base* ancestor = FStyleManager->Get_Style(gs->StyleType(), step.AncestorName);
    QTreeWidgetItem* parent = ancestor != nullptr ? NodeOf(ancestor) : nullptr;
    // Without an ancestor node the style goes below the root, and it must not keep the name of an
    // ancestor it lacks.
    if (parent == nullptr) gs->ResetAncestor();
    QTreeWidgetItem* node = Add_StyleNode(parent, std::move(gs));
    // The style was moved away in the line above, so gs is empty and the pointer is fetched from
    // the node.
    last = SMNode_GetNodeData(node)->FGS;
  }
  if (last == nullptr) return false;
  if (FHostForm != nullptr) FHostForm->Set_Modified(true);
  // Adding a node already selects it and updates the test graph, but overwriting moves no
  // selection, so the last style is assigned explicitly.
  TestGraphForm_AssignStyle(last);
  // If no style was renamed, the recent name is cleared.
  StyleTree_RecentStylename() = recentName;
  StyleTree_RecentStyleType() = recentName.empty() ? TGraphStyleTypes::gst_Layout : recentType;
  viewport()->update();
  return true;
}

// Gathers the facts the drop rules decide on. Both nodes must have node data, which Can_DropOn and
// Drop_Node check first.
TStyleDropTarget TTreeview_StyleManger::DropTarget(const QTreeWidgetItem* aDragged,
                                                   const QTreeWidgetItem* aTarget,
                                                   bool aOnLabel) const {
  TStyleDropTarget t;
  const TSMNodeDataClass* dd = SMNode_GetNodeData(aDragged);
  const TSMNodeDataClass* td = SMNode_GetNodeData(aTarget);
  t.TargetIsFolder = td->IsFolder();
  t.TargetSameType = td->IsStyle() && dd->IsStyle() && td->FGS->StyleType() == dd->FGS->StyleType();
  t.TargetParentIsFolder = aTarget->parent() != nullptr && SMNode_IsFolder(aTarget->parent());
  t.SameParent = aTarget->parent() == aDragged->parent();
  t.OnLabel = aOnLabel;
  t.InOwnSubtree = xg_smtreeview::IsInSubtree(aTarget, aDragged);
  return t;
}

bool TTreeview_StyleManger::Can_DropOn(const QTreeWidgetItem* aDragged, const QTreeWidgetItem* aTarget) const {
  if (!SMNode_IsStyle(aDragged) || !SMNode_HasNodeData(aTarget)) return false;
  // Hovering is judged as off the label; whether the mouse is on it matters only when the node is
  // dropped.
  return Accept_StyleDrag(DropTarget(aDragged, aTarget, false));
}

bool TTreeview_StyleManger::Drop_Node(QTreeWidgetItem* aDragged, QTreeWidgetItem* aTarget, bool aOnLabel) {
  if (!SMNode_IsStyle(aDragged) || !SMNode_HasNodeData(aTarget) || aDragged == FRootNode) return false;
  const TStyleDropMode mode = Get_StyleDropMode(DropTarget(aDragged, aTarget, aOnLabel));
  if (mode == TStyleDropMode::sdm_None) return false;
  // The view forgets the expanded state of an item that is taken out, so it is saved here and
  // restored after the insertion.
  const bool expanded = aDragged->isExpanded();
  QTreeWidgetItem* oldParent = aDragged->parent();
  // The node is detached together with its children, so a whole chain of derived styles moves at
  // once.
  oldParent->takeChild(oldParent->indexOfChild(aDragged));
  if (mode == TStyleDropMode::sdm_AddChild) {
    aTarget->addChild(aDragged);
    aTarget->setExpanded(true);
  } else {
    QTreeWidgetItem* parent = aTarget->parent();
    // The target's index is read after the removal, so the node lands right before it. With
    // siblings A, B, C and A dropped on C, the rest is B, C, C has index 1, and the result is B,
    // A, C.
    parent->insertChild(parent->indexOfChild(aTarget), aDragged);
  }
  aDragged->setExpanded(expanded);
  Store_Layout();
  if (FHostForm != nullptr) FHostForm->Set_Modified(true);
  Select_Node(aDragged);
  return true;
}

bool TTreeview_StyleManger::IsOnLabel(const QTreeWidgetItem* aNode, const QPoint& aPos) const {
  const QRect r = visualItemRect(aNode);
  // The label is the icon, 8 pixels of spacing and the text in the node's own font: a 16 pixel
  // icon and a 60 pixel text give 84. Space to the right of it in the row does not count.
  const int width = iconSize().width() + 8 + QFontMetrics(aNode->font(0)).horizontalAdvance(aNode->text(0));
  return r.contains(aPos) && aPos.x() < r.left() + width;
}

void TTreeview_StyleManger::startDrag(Qt::DropActions supportedActions) {
  FNodeDataDragObj = std::make_unique<TSMNodeDataDragObj>();
  FNodeDataDragObj->Set_SourceNodes(*this);
  FDraggedNode = currentItem();
  // The base call returns when the drag is over. The drag object and the dragged node are
  // therefore set just for its duration, and the drag events use them to recognise a drag of this
  // tree.
  QTreeWidget::startDrag(supportedActions);
  FNodeDataDragObj.reset();
  FDraggedNode = nullptr;
}

void TTreeview_StyleManger::dragEnterEvent(QDragEnterEvent* event) {
  if (event->source() == this && FNodeDataDragObj != nullptr && FNodeDataDragObj->IsStyle()) {
    event->acceptProposedAction();
  } else {
    event->ignore();
  }
}

void TTreeview_StyleManger::dragMoveEvent(QDragMoveEvent* event) {
  if (event->source() != this || FNodeDataDragObj == nullptr || !FNodeDataDragObj->IsStyle()) {
    event->ignore();
    return;
  }
  QTreeWidgetItem* target = itemAt(event->position().toPoint());
  // A closed node opens as soon as the drag passes over it, so that its children can be reached as
  // targets.
  if (target != nullptr && target->childCount() > 0 && !target->isExpanded()) target->setExpanded(true);
  if (target != nullptr && Can_DropOn(FDraggedNode, target)) {
    event->acceptProposedAction();
  } else {
    event->ignore();
  }
}

void TTreeview_StyleManger::dropEvent(QDropEvent* event) {
  // The tree moves the node itself; the view's own move never runs.
  event->setDropAction(Qt::IgnoreAction);
  event->accept();
  if (event->source() != this || FNodeDataDragObj == nullptr || FDraggedNode == nullptr) return;
  const QPoint pos = event->position().toPoint();
  QTreeWidgetItem* target = itemAt(pos);
  // A drop on empty space has no target and moves nothing.
  if (target != nullptr) Drop_Node(FDraggedNode, target, IsOnLabel(target, pos));
}

bool TTreeview_StyleManger::NewOrEdit(bool aCtrl) {
  if (FHostForm == nullptr) return false;
  if (aCtrl || !SMNode_IsStyle(currentItem())) return FHostForm->Execute_Styles_New();
  return FHostForm->Execute_Styles_Edit();
}

void TTreeview_StyleManger::keyPressEvent(QKeyEvent* event) {
  if (state() == QAbstractItemView::EditingState) {
    QTreeWidget::keyPressEvent(event);
    return;
  }
  QTreeWidgetItem* node = currentItem();
  // The keypad flag is masked out; otherwise Enter on the numeric keypad would not compare equal
  // to plain Ctrl.
  const Qt::KeyboardModifiers mods = event->modifiers() & (Qt::ControlModifier | Qt::ShiftModifier | Qt::AltModifier);
  if (mods == Qt::ControlModifier && (event->key() == Qt::Key_Return || event->key() == Qt::Key_Enter)) {
    // Ctrl+Enter: edit on a style node, else new.
    NewOrEdit(false);
    return;
  }
  if (mods == Qt::ControlModifier && SMNode_IsStyle(node)) {
    // Stays -1 for keys other than the arrows, which then run on to the base class.
    int32_t direction = -1;
    switch (event->key()) {
      case Qt::Key_Left:
        direction = 0;
        break;
      case Qt::Key_Right:
        direction = 1;
        break;
      case Qt::Key_Up:
        direction = 2;
        break;
      case Qt::Key_Down:
        direction = 3;
        break;
      default:
        break;
    }
    if (direction >= 0) {
      if (SMNode_Move(node, direction)) {
        Store_Layout();
        if (FHostForm != nullptr) FHostForm->Set_Modified(true);
      }
      // The node is selected again even if it could not move, and the key ends here so that the
      // tree's own Ctrl+arrow navigation does not run as well.
      Select_Node(node);
      return;
    }
  }
  // On folders and the root, Space and Delete keep their normal tree behaviour.
  if (mods == Qt::NoModifier && SMNode_IsStyle(node) && FHostForm != nullptr) {
    if (event->key() == Qt::Key_Space) {
      FHostForm->Execute_Styles_Edit();
      return;
    }
    if (event->key() == Qt::Key_Delete) {
      FHostForm->Execute_Styles_Del();
      return;
    }
  }
  QTreeWidget::keyPressEvent(event);
}

void TTreeview_StyleManger::mouseDoubleClickEvent(QMouseEvent* event) {
  QTreeWidgetItem* node = itemAt(event->position().toPoint());
  // A double click beside the label or with another button is left to the base class.
  if (event->button() == Qt::LeftButton && node != nullptr && IsOnLabel(node, event->position().toPoint())) {
    if (state() == QAbstractItemView::EditingState) closePersistentEditor(currentItem());
    Select_Node(node);
    NewOrEdit((event->modifiers() & Qt::ControlModifier) != 0);
    return;
  }
  QTreeWidget::mouseDoubleClickEvent(event);
}

void TTreeview_StyleManger::mousePressEvent(QMouseEvent* event) {
  if (event->button() == Qt::RightButton) {
    QTreeWidgetItem* node = itemAt(event->position().toPoint());
    // The node under the mouse is selected before the menu opens, so the menu's commands act on
    // it. A click on empty space keeps the selection.
    if (node != nullptr) Select_Node(node);
    QMenu* menu = FHostForm != nullptr ? FHostForm->StyleTree_PopupMenu() : nullptr;
    if (menu != nullptr) menu->popup(viewport()->mapToGlobal(event->position().toPoint()));
    return;
  }
  QTreeWidget::mousePressEvent(event);
}

// ---------------------------------------------------------------------------------------------------------------

TForm_StylePaste::TForm_StylePaste(QWidget* aOwner) : TForm_HelpBase(aOwner) {
  setObjectName("Form_StylePaste");
  setWindowTitle("Paste styles");
  SetHelpContext(2200);
  auto* layout = new QVBoxLayout(this);
  auto* question = new QLabel("If stylenames are identical then", this);
  QFont bold = question->font();
  bold.setBold(true);
  question->setFont(bold);
  layout->addWidget(question);
  // Adds a button with its explanation beside it. The click handler copies the mode, because it
  // runs long after this local function is gone.
  auto addRow = [&](const char* caption, const char* text, TStylePasteMode mode) {
    auto* row = new QHBoxLayout();
    auto* button = new QPushButton(caption, this);
    button->setMinimumWidth(100);
    row->addWidget(button);
    row->addWidget(new QLabel(text, this), 1);
    layout->addLayout(row);
    connect(button, &QPushButton::clicked, this, [this, mode] {
      // Set before done, as Execute_StylePasteForm returns this field and ignores the dialog's
      // result code. Closing the window by other means leaves its initial value, Cancel.
      FStylePasteMode = mode;
      done(mode == TStylePasteMode::spm_Cancel ? QDialog::Rejected : QDialog::Accepted);
    });
    return button;
  };
  Button_OverWrite =
      addRow("&Over-write", "Assign values of in-coming styles to existing styles", TStylePasteMode::spm_OverWrite);
  Button_New = addRow("&New", "Add in-coming styles and create new stylename", TStylePasteMode::spm_New);
  Button_Cancel = addRow("Cancel", "", TStylePasteMode::spm_Cancel);
}

TStylePasteMode Execute_StylePasteForm(QWidget* aOwner) {
  TForm_StylePaste form(aOwner != nullptr ? aOwner->window() : nullptr);
  // The final size has to be known before the form can be centred.
  form.adjustSize();
  if (aOwner != nullptr) {
    const QRect r = aOwner->window()->frameGeometry();
    // Example: with the owner's centre at 500, 400 and a form of 300 by 100, the top left corner
    // goes to 350, 350.
    form.move(r.center() - QPoint(form.width() / 2, form.height() / 2));
  }
  form.exec();
  return form.FStylePasteMode;
}
