// The style tree of the style manager dialog: its stream and the helpers on its nodes.

#include <QTreeWidget>
#include <QTreeWidgetItem>

#include <charconv>

#include "XG_StyleManager.h"

namespace xg_smtree {

// What a stored node was, kept on the node while the tree is relinked to the styles.
enum class StoredKind : uint8_t { None, Folder, Style };

// A tree item that owns its node data.
class SMTreeNode : public QTreeWidgetItem {
 public:
  SMTreeNode() = default;
  // Deleting the item frees its node data too, but never the style, which the data only borrows
  // from the manager.
  std::unique_ptr<TSMNodeDataClass> data;
  // Set by ReadSubtree and put back to None by Relink, so it has a meaning only between those two
  // steps.
  StoredKind stored = StoredKind::None;
};

constexpr int kImageIndexRole = Qt::UserRole + 1;
// The smallest stored child: IsStyle, an empty text, Expanded and an empty subtree block.
constexpr int64_t kMinStoredNodeBytes = 1 + 4 + 1 + 4 + 8 + 4 + 4;

// Gives nullptr for nullptr and for tree items not made by Create_SMNode, so callers must test the
// result.
SMTreeNode* AsNode(const QTreeWidgetItem* aNode) {
  return dynamic_cast<SMTreeNode*>(const_cast<QTreeWidgetItem*>(aNode));
}

std::string TextOf(const QTreeWidgetItem* aNode) { return aNode->text(0).toStdString(); }

// A leaf still writes its own block with the count 0, because ReadSubtree expects a subtree block
// after every child. A style is stored by its ID, not its name, so renaming it does not break the
// link.
void WriteSubtree(TWStreamer& S, const QTreeWidgetItem* aNode) {
  S.WriteBegin(1);
  S.WriteInt(aNode->childCount());
  for (int i = 0; i < aNode->childCount(); ++i) {
    const QTreeWidgetItem* child = aNode->child(i);
    const TSMNodeDataClass* data = SMNode_GetNodeData(child);
    const bool isStyle = data != nullptr && data->IsStyle();
    S.WriteBoolean(isStyle);
    S.WriteString(isStyle ? std::to_string(data->FGS->FID) : TextOf(child));
    S.WriteBoolean(child->isExpanded());
    WriteSubtree(S, child);
  }
  S.WriteEnd();
}

void ReadSubtree(TWStreamer& S, QTreeWidgetItem* aParent) {
  S.ReadBegin(1);
  int32_t count = 0;
  S.ReadInt(count);
  // Rejects an impossible count before any node is created: a child takes at least 26 bytes, so
  // with 260 bytes left a count of 11 is refused.
  if (count < 0 || count > S.BytesLeft() / kMinStoredNodeBytes) throw EBrokenStream();
  for (int32_t i = 0; i < count; ++i) {
    bool isStyle = false;
    bool expanded = false;
    std::string text;
    S.ReadBoolean(isStyle);
    S.ReadString(text);
    S.ReadBoolean(expanded);
    // The node joins the tree before its own subtree is read. If the stream breaks deeper down, it
    // already has an owner and its stored kind, and Relink can still use it.
    auto* node = static_cast<SMTreeNode*>(Create_SMNode(aParent, text));
    node->stored = isStyle ? StoredKind::Style : StoredKind::Folder;
    ReadSubtree(S, node);
  }
  S.ReadEnd();
}

// A style's ID in decimal; False for any other text (it then names no style).
bool ParseID(const std::string& text, int64_t& id) {
  // from_chars stops at the first character that is no digit, so "12a" would yield 12; comparing
  // ptr with the end of the text refuses it.
  const auto [ptr, ec] = std::from_chars(text.data(), text.data() + text.size(), id);
  return ec == std::errc() && ptr == text.data() + text.size() && !text.empty();
}

// Replaces the ID text by the style's name and sets FTag to 1, which tells Relink and StreamToTree
// that the style has its place.
void AttachStyle(QTreeWidgetItem* aNode, TGraphStyle_Base* aStyle) {
  aNode->setText(0, QString::fromStdString(aStyle->FStylename));
  Set_SMNodeData(aNode, std::make_unique<TSMNodeDataClass>(aStyle, aNode, false));
  SMNode_SetImageOnStyle(aNode, aStyle);
  aStyle->FTag = 1;
}

void Relink(QTreeWidgetItem* aNode, const TGraphStyleList& aStyles) {
  for (int i = 0; i < aNode->childCount(); ++i) {
    QTreeWidgetItem* child = aNode->child(i);
    SMTreeNode* node = AsNode(child);
    if (node != nullptr) {
      // Nodes that were below the base before reading lose their data here and get none back, as
      // their stored kind is None; Prune then removes them.
      node->data.reset();
      int64_t id = 0;
      if (node->stored == StoredKind::Folder) {
        Set_SMNodeData(node, std::make_unique<TSMNodeDataClass>(nullptr, node, false));
      } else if (node->stored == StoredKind::Style && ParseID(TextOf(node), id)) {
        for (const auto& s : aStyles) {
          // The FTag test lets a style be placed once only. A second node with the same ID stays
          // without data and is pruned.
          if (s->FID == id && s->FTag == 0) {
            AttachStyle(node, s.get());
            break;
          }
        }
      }
      // The text of a linked node is now a name. Without this reset a later run could take a style
      // named "12" for the ID 12.
      node->stored = StoredKind::None;
    }
    // Descends below nodes that found no style as well, since their children may still name
    // existing styles.
    Relink(child, aStyles);
  }
}

// Removes the nodes below aNode without node data (children first); the children with data of a removed node
// move to the end of aBase.
void Prune(QTreeWidgetItem* aNode, QTreeWidgetItem* aBase) {
  // Backwards, because the call may delete child i and append that child's children to the base.
  // With A, X, B below the base and C below an X without data, the result is A, B, C, and the
  // index of A is untouched.
  for (int i = aNode->childCount() - 1; i >= 0; --i) Prune(aNode->child(i), aBase);
  if (aNode == aBase || SMNode_HasNodeData(aNode)) return;
  while (aNode->childCount() > 0) aBase->addChild(aNode->takeChild(0));
  // parent() is null for a top-level item as well, so such a node has to be taken out through its
  // tree widget.
  QTreeWidgetItem* parent = aNode->parent();
  if (parent != nullptr) {
    delete parent->takeChild(parent->indexOfChild(aNode));
  } else if (aNode->treeWidget() != nullptr) {
    QTreeWidget* tree = aNode->treeWidget();
    delete tree->takeTopLevelItem(tree->indexOfTopLevelItem(aNode));
  }
}

// Gives the invisible root for a top-level item, so that SMNode_Move can treat top-level and
// nested nodes alike; nullptr for an item without parent and tree.
QTreeWidgetItem* ParentOf(QTreeWidgetItem* aNode) {
  if (aNode->parent() != nullptr) return aNode->parent();
  return aNode->treeWidget() != nullptr ? aNode->treeWidget()->invisibleRootItem() : nullptr;
}

}  // namespace xg_smtree

// With nullptr the tree stream is left empty, and StreamToTree then lists every style directly
// below its base.
void TStyleManager::TreeToStream(QTreeWidgetItem* NodeBase) {
  FStreamer_TreeNodes->Clear();
  if (NodeBase != nullptr) xg_smtree::WriteSubtree(*FStreamer_TreeNodes, NodeBase);
}

void TStyleManager::StreamToTree(QTreeWidgetItem* NodeBase) {
  using namespace xg_smtree;
  if (NodeBase == nullptr) return;
  // FTag 0 means not yet placed. A mark left from earlier use would keep a style from being linked
  // or appended, and it would be missing from the tree.
  for (const auto& s : FStyles) s->FTag = 0;
  if (FStreamer_TreeNodes->Size() > 0) {
    FStreamer_TreeNodes->Reset();
    try {
      ReadSubtree(*FStreamer_TreeNodes, NodeBase);
    } catch (const EBrokenStream&) {
      // A damaged tree keeps the nodes read so far; every style still finds its place below.
    }
    FStreamer_TreeNodes->Reset();
    Relink(NodeBase, FStyles);
  }
  // Catches the styles no stored node named, including those lost with a damaged part of the
  // stream.
  for (const auto& s : FStyles) {
    if (s->FTag == 0) AttachStyle(Create_SMNode(NodeBase, s->FStylename), s.get());
  }
  Prune(NodeBase, NodeBase);
}

// Without a parent the caller owns the returned node.
QTreeWidgetItem* Create_SMNode(QTreeWidgetItem* aParent, const std::string& aText) {
  auto* node = new xg_smtree::SMTreeNode();
  node->setText(0, QString::fromStdString(aText));
  if (aParent != nullptr) aParent->addChild(node);
  return node;
}

void Set_SMNodeData(QTreeWidgetItem* aNode, std::unique_ptr<TSMNodeDataClass> aData) {
  xg_smtree::SMTreeNode* node = xg_smtree::AsNode(aNode);
  if (node == nullptr) return;
  if (aData != nullptr) aData->FNode = aNode;
  // Frees the node's former data, so pointers got earlier from SMNode_GetNodeData, such as those
  // in a drag object, are no longer valid.
  node->data = std::move(aData);
}

bool SMNode_HasNodeData(const QTreeWidgetItem* aNode) { return SMNode_GetNodeData(aNode) != nullptr; }

TSMNodeDataClass* SMNode_GetNodeData(const QTreeWidgetItem* aNode) {
  const xg_smtree::SMTreeNode* node = aNode != nullptr ? xg_smtree::AsNode(aNode) : nullptr;
  return node != nullptr ? node->data.get() : nullptr;
}

bool SMNode_IsStyle(const QTreeWidgetItem* aNode) {
  const TSMNodeDataClass* d = SMNode_GetNodeData(aNode);
  return d != nullptr && d->IsStyle();
}

// A node without data is neither folder nor style, so this is not the opposite of SMNode_IsStyle.
// A header without a style counts as a folder too.
bool SMNode_IsFolder(const QTreeWidgetItem* aNode) {
  const TSMNodeDataClass* d = SMNode_GetNodeData(aNode);
  return d != nullptr && d->IsFolder();
}

bool SMNode_IsHeader(const QTreeWidgetItem* aNode) {
  const TSMNodeDataClass* d = SMNode_GetNodeData(aNode);
  return d != nullptr && d->FIsHeader;
}

bool SMNode_IsStyleOfType(const QTreeWidgetItem* aNode, TGraphStyleTypes aStyleType) {
  const TSMNodeDataClass* d = SMNode_GetNodeData(aNode);
  return d != nullptr && d->IsStyle() && d->FGS->StyleType() == aStyleType;
}

bool SMNodes_AreStylesOfSameType(const QTreeWidgetItem* aNode1, const QTreeWidgetItem* aNode2) {
  const TSMNodeDataClass* d1 = SMNode_GetNodeData(aNode1);
  return d1 != nullptr && d1->IsStyle() && SMNode_IsStyleOfType(aNode2, d1->FGS->StyleType());
}

int32_t SMNode_ImageIndexOf(const TGraphStyle_Base* aStyle) {
  if (aStyle == nullptr) return 1;
  switch (aStyle->StyleType()) {
    case TGraphStyleTypes::gst_Layout:
      return 0;
    case TGraphStyleTypes::gst_Editor:
      return 2;
    case TGraphStyleTypes::gst_Picture:
      return 3;
    case TGraphStyleTypes::gst_Annot:
      return 5;
    default:
      return 4;
  }
}

void SMNode_SetImageOnStyle(QTreeWidgetItem* aNode, const TGraphStyle_Base* aStyle) {
  if (aNode != nullptr) aNode->setData(0, xg_smtree::kImageIndexRole, SMNode_ImageIndexOf(aStyle));
}

// Looks only below aNodes; aNodes itself is not tested.
QTreeWidgetItem* SMNodes_FindStyle(QTreeWidgetItem* aNodes, const TGraphStyle_Base* aStyle) {
  if (aNodes == nullptr || aStyle == nullptr) return nullptr;
  for (int i = 0; i < aNodes->childCount(); ++i) {
    QTreeWidgetItem* child = aNodes->child(i);
    const TSMNodeDataClass* d = SMNode_GetNodeData(child);
    if (d != nullptr && d->FGS == aStyle) return child;
    if (QTreeWidgetItem* found = SMNodes_FindStyle(child, aStyle)) return found;
  }
  return nullptr;
}

// A node "Normal" below a top-level "Layout" gives "Layout\Normal\". The invisible root adds
// nothing, as parent() never returns it.
std::string SMNode_Path(const QTreeWidgetItem* aNode) {
  std::string path;
  for (const QTreeWidgetItem* n = aNode; n != nullptr; n = n->parent()) path = xg_smtree::TextOf(n) + "\\" + path;
  return path;
}

// FNodePath is a stored copy that does not follow the tree, so this has to run again after nodes
// are moved or renamed. The path of aNode's own style is not updated.
void SMNodes_UpdateNodePaths(QTreeWidgetItem* aNode) {
  if (aNode == nullptr) return;
  for (int i = 0; i < aNode->childCount(); ++i) {
    QTreeWidgetItem* child = aNode->child(i);
    if (TSMNodeDataClass* d = SMNode_GetNodeData(child); d != nullptr && d->IsStyle()) {
      d->FGS->FNodePath = SMNode_Path(child);
    }
    SMNodes_UpdateNodePaths(child);
  }
}

// Only the direct parent counts: a style in a folder loses its ancestor even when that folder lies
// below another style. The ancestor of aNode's own style stays as it is.
void SMNodes_UpdateAncestors(QTreeWidgetItem* aNode) {
  if (aNode == nullptr) return;
  const TSMNodeDataClass* parent = SMNode_GetNodeData(aNode);
  for (int i = 0; i < aNode->childCount(); ++i) {
    QTreeWidgetItem* child = aNode->child(i);
    if (TSMNodeDataClass* d = SMNode_GetNodeData(child); d != nullptr && d->IsStyle()) {
      if (parent != nullptr && parent->IsStyle()) {
        d->FGS->Assign_NewAncestor(*parent->FGS);
      } else {
        d->FGS->ResetAncestor();
      }
    }
    SMNodes_UpdateAncestors(child);
  }
}

// Moves the node with its whole subtree but leaves ancestors and node paths alone;
// SMNodes_UpdateAncestors and SMNodes_UpdateNodePaths bring them in line with the new place.
bool SMNode_Move(QTreeWidgetItem* aNode, int32_t aDirection) {
  using xg_smtree::ParentOf;
  if (aNode == nullptr || !SMNode_IsStyle(aNode)) return false;
  QTreeWidgetItem* parent = ParentOf(aNode);
  if (parent == nullptr) return false;
  const int index = parent->indexOfChild(aNode);
  // Qt keeps the expanded state in the view and drops it when the item is taken out, so it is
  // saved here and set again once the node is back in the tree.
  const bool expanded = aNode->isExpanded();
  QTreeWidgetItem* target = nullptr;
  int targetIndex = 0;
  switch (aDirection) {
    case 0: {
      // Out of a style parent, to the place just after it.
      if (!SMNode_IsStyle(parent)) return false;
      target = ParentOf(parent);
      if (target == nullptr) return false;
      targetIndex = target->indexOfChild(parent) + 1;
      break;
    }
    case 1: {
      // Into the previous sibling as its last child, when it holds a style of the same kind.
      if (index == 0 || !SMNodes_AreStylesOfSameType(aNode, parent->child(index - 1))) return false;
      target = parent->child(index - 1);
      targetIndex = target->childCount();
      break;
    }
    case 2:
      if (index == 0) return false;
      target = parent;
      targetIndex = index - 1;
      break;
    case 3:
      if (index + 1 >= parent->childCount()) return false;
      target = parent;
      // The index counts after the node has been taken out: moving B down in A, B, C leaves A, C,
      // and inserting at 2 gives A, C, B.
      targetIndex = index + 1;
      break;
    default:
      return false;
  }
  // Must come before the insertion, because insertChild ignores an item that still has a parent.
  // All refusals happen above, so a node taken out here is put back.
  parent->takeChild(index);
  target->insertChild(std::min(targetIndex, target->childCount()), aNode);
  aNode->setExpanded(expanded);
  return true;
}

void TSMNodeDataDragObj::Set_SourceNodes(const QTreeWidget& TV) {
  // Appends without clearing, so after a second call NodeData and Style still answer for the first
  // node.
  if (TSMNodeDataClass* d = SMNode_GetNodeData(TV.currentItem())) FSourceNodeDatas.push_back(d);
}

Qt::CursorShape TSMNodeDataDragObj::GetDragCursor(bool Accepted) {
  return Accepted ? Qt::DragMoveCursor : Qt::ForbiddenCursor;
}

bool IsSMNodeDataDragObj(const TObject* Source) { return dynamic_cast<const TSMNodeDataDragObj*>(Source) != nullptr; }
