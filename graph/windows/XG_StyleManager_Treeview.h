#pragma once

// TTreeview_StyleManger: the style tree of the style manager dialog.  Below the root "Project" it shows the styles
// of the dialog's private manager in folders and ancestor chains (a style below a style node derives from it).  The
// tree keeps the manager's tree layout, renames styles in place, copies, cuts and pastes styles through the
// clipboard ("MTLib Graph Items"), moves styles by drag and drop and by Ctrl+arrow keys, and remembers the style
// last worked on for the program run.  After every change of its shape the ancestors and node paths are derived
// again from the tree and the layout is stored (Store_Layout).
//
// TForm_StylePaste ("Paste styles") asks what to do with pasted styles whose names are taken.
//
// The tree calls its dialog through TStyleTreeHost.  GUI thread only.

#include <QTreeWidget>

#include <memory>
#include <string>
#include <vector>

#include "W_HelpForm.h"
#include "XG_StyleManager.h"
#include "XG_StyleManager_Rules.h"

class QMenu;
class QPushButton;

// What the tree calls in the dialog that owns it.
class TStyleTreeHost {
 public:
  virtual ~TStyleTreeHost() = default;
  virtual bool Execute_Styles_New() = 0;
  virtual bool Execute_Styles_Edit() = 0;
  virtual bool Execute_Styles_Del() = 0;
  virtual void Set_Modified(bool aValue) = 0;
  // The popup menu of the tree (nullptr: none).
  virtual QMenu* StyleTree_PopupMenu() { return nullptr; }
};

// The style last worked on; kept for the program run.
std::string& StyleTree_RecentStylename();
TGraphStyleTypes& StyleTree_RecentStyleType();

class TTreeview_StyleManger : public QTreeWidget {
 public:
  // aHost and aStyleManager must outlive the tree.
  TTreeview_StyleManger(QWidget* aOwner, TStyleTreeHost* aHost, TStyleManager* aStyleManager);
  ~TTreeview_StyleManger() override;

  // Rebuilds the tree from the manager: the root, the ancestors checked, the stored layout, the node paths; all
  // nodes expanded.
  void Setup();
  // Selects the first node (index order) with a style of the searched kind and name (ignoring case): Stylename and
  // StyleType when HasDefault and the name is not empty, else the recent style; nothing when no name is searched.
  void SelectRecent(bool aHasDefault, TGraphStyleTypes aStyleType, const std::string& aStylename);

  // Copies the selected styles (every style when the root is selected), ancestors before descendants, to the
  // clipboard; with aWithCut deletes them afterwards, deepest first (a node that still has children stays).  A
  // failing copy shows its error and deletes nothing.  Nothing during in-place editing.
  void Execute_CopyCut(bool aWithCut);
  // Pastes the styles on the clipboard (see Plan_StylePaste); a clash asks with TForm_StylePaste.  Damaged data
  // shows the reader's message and pastes nothing.  True when anything was pasted.
  bool Execute_Paste();

  // The in-place rename of aNode to aText: refused names restore the old one (with "Enter a unique style-name,
  // please." for a name taken within the kind); folders take any text.  True when the text changed.
  bool Node_Edited(QTreeWidgetItem* aNode, const std::string& aText);
  // Deletes a style node without children: the manager frees its style (descendants of its kind lose their
  // ancestor), the next sibling (else the parent) is selected.  False for other nodes.
  bool Delete_StyleNode(QTreeWidgetItem* aNode);
  // Adds aStyle (handed to the manager) as last child of aParent and selects it; ancestors, paths and layout
  // follow.  Returns the new node.
  QTreeWidgetItem* Add_StyleNode(QTreeWidgetItem* aParent, std::unique_ptr<TGraphStyle_Base> aStyle);
  // Drops aDragged on aTarget (aOnLabel: the mouse is on the target's label); True when the node moved.
  bool Drop_Node(QTreeWidgetItem* aDragged, QTreeWidgetItem* aTarget, bool aOnLabel);
  // Whether a drag of aDragged may hover over aTarget.
  bool Can_DropOn(const QTreeWidgetItem* aDragged, const QTreeWidgetItem* aTarget) const;
  // A double click's command: new when Ctrl is held or the selected node is no style, else edit.
  bool NewOrEdit(bool aCtrl);

  // aNode becomes the current and only selected node.
  void Select_Node(QTreeWidgetItem* aNode);
  // Ancestors and node paths derived from the tree, the layout stored in the manager.
  void Store_Layout();

  // An in-place edit is open.
  bool IsEditing() const { return state() == QAbstractItemView::EditingState; }
  QTreeWidgetItem* RootNode() const { return FRootNode; }
  // The selected (current) node's style; nullptr for a folder, the root or no selection.
  TGraphStyle_Base* SelectedStyle() const;
  TStyleManager* StyleManager() const { return FStyleManager; }
  // The node of a style, nullptr when none.
  QTreeWidgetItem* NodeOf(const TGraphStyle_Base* aStyle) const;
  // The node image of an image index (layout 0, folder 1, editor 2, picture 3, annotation 5).
  static const QIcon& NodeIconOf(int32_t aImageIndex);
  // Sets a node's icon from its node data.
  static void Update_NodeImage(QTreeWidgetItem* aNode);

 protected:
  bool edit(const QModelIndex& index, EditTrigger trigger, QEvent* event) override;
  void commitData(QWidget* editor) override;
  void currentChanged(const QModelIndex& current, const QModelIndex& previous) override;
  void keyPressEvent(QKeyEvent* event) override;
  void mouseDoubleClickEvent(QMouseEvent* event) override;
  void mousePressEvent(QMouseEvent* event) override;
  void startDrag(Qt::DropActions supportedActions) override;
  void dragEnterEvent(QDragEnterEvent* event) override;
  void dragMoveEvent(QDragMoveEvent* event) override;
  void dropEvent(QDropEvent* event) override;

 private:
  TStyleDropTarget DropTarget(const QTreeWidgetItem* aDragged, const QTreeWidgetItem* aTarget, bool aOnLabel) const;
  bool IsOnLabel(const QTreeWidgetItem* aNode, const QPoint& aPos) const;
  std::vector<TStyleNameKey> ManagerKeys(const TGraphStyle_Base* aExclude) const;

  TStyleTreeHost* FHostForm = nullptr;
  TStyleManager* FStyleManager = nullptr;
  QTreeWidgetItem* FRootNode = nullptr;
  std::unique_ptr<TSMNodeDataDragObj> FNodeDataDragObj;
  QTreeWidgetItem* FDraggedNode = nullptr;
};

// "Paste styles": "&Over-write", "&New" or "Cancel" for pasted styles whose names are taken.
class TForm_StylePaste : public TForm_HelpBase {
 public:
  explicit TForm_StylePaste(QWidget* aOwner = nullptr);
  TStylePasteMode FStylePasteMode = TStylePasteMode::spm_Cancel;
  QPushButton* Button_OverWrite = nullptr;
  QPushButton* Button_New = nullptr;
  QPushButton* Button_Cancel = nullptr;
};

// Shows the form centred on aOwner and returns the chosen mode (Cancel when closed otherwise).
TStylePasteMode Execute_StylePasteForm(QWidget* aOwner);
