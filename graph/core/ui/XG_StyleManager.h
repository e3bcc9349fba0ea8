#pragma once

// TStyleManager: a set of named graph styles of all kinds, their hierarchy, the serialised style tree of the style
// manager dialog and the names of the styles new controls start with; reads and writes style files ("*.turt").
//
// Style file: the string "Mertan File 000 1.000"; block 1 { the program-version record with the signature
// "Mertan TuroTemplate 000 1.000"; the manager block }.  Manager block, version 2: string file name (written,
// skipped on reading); string comment; string author; Int32 style count; per style its kind (Type) and its stream;
// Int32 tree size and the tree bytes; Int32 number of names for new controls and the names (from version 2).
// Serialised tree, below a base node, recursively: block 1 { Int32 children; per child Bool IsStyle, string text (a
// style's ID in decimal for a style node), Bool Expanded, the child's subtree block }.
// Bounds: style, name and child counts and the tree size are checked against the bytes left before anything is
// allocated; damage gives the broken-stream error and, through LoadFromStreamer, leaves the manager unchanged.
//
// The program-wide manager (GlobalStyleManager) is never assigned in this program: every user tests it for null
// and takes its null path.  Tests install one with ScopedGlobalStyleManager.  GUI thread.

#include <cstdint>
#include <memory>
#include <string>
#include <vector>

#include <Qt>

#include "W_Stream.h"
#include "XG_GraphStyles.h"
#include "XG_Style_Records.h"

class QComboBox;
class QListWidget;
class QTreeWidget;
class QTreeWidgetItem;

inline constexpr char kStyleFileSignature[] = "Mertan TuroTemplate 000 1.000";
inline constexpr int32_t kStyleManagerStreamVersion = 2;
inline constexpr char kNoStyleText[] = "--- no style ---";
inline constexpr char kDefaultStyleName[] = "Normal";
inline constexpr char kStyleFileVersionError[] =
    "File seems to be created by another program or by a new version of this application.";

using TGraphStyleList = std::vector<std::unique_ptr<TGraphStyle_Base>>;

class TStyleManager : public TObject {
 public:
  // Empty; aNumStylenamesForNewControl entries for new controls (names empty, gst_Layout, IndexOfControl -1).
  explicit TStyleManager(int32_t aNumStylenamesForNewControl = 0);
  ~TStyleManager() override;
  TStyleManager(const TStyleManager&) = delete;
  TStyleManager& operator=(const TStyleManager&) = delete;

  // No file, comment "Base", author the program title, one style "Normal" of each kind with its defaults.
  void Create_Default();
  // File name, comment and author empty, no styles, tree emptied; the names for new controls stay.
  void Clear();
  // A copy of Source through a memory stream (styles with Source's IDs and names); FFilename is not copied.
  void Assign(const TStyleManager& Source);
  void StreamWriter(TWStreamer& S) const;
  // Clears the list and reads the manager block; of the stored names for new controls as many as this manager has
  // entries are taken.
  void StreamReader(TWStreamer& S);
  // Styles without ancestor before styles with one.
  void Sort();
  int32_t Count() const { return static_cast<int32_t>(FStyles.size()); }
  int32_t Count(TGraphStyleTypes aStyleType) const;
  const TGraphStyleList& Styles() const { return FStyles; }
  TGraphStyle_Base* Style(int32_t aIndex) const { return FStyles.at(static_cast<std::size_t>(aIndex)).get(); }
  // The manager owns the style from then on.
  TGraphStyle_Base* AddStyle(std::unique_ptr<TGraphStyle_Base> aGS);
  // False for nil or a style not in the list; otherwise frees it and every style of its kind naming it as ancestor
  // (ignoring case) loses its ancestor.
  bool DeleteStyle(TGraphStyle_Base* aGS);

  // Writes the style file atomically: a failure leaves an earlier file byte-identical and FNeedsSaving as it was;
  // on success FFilename := aFilename and FNeedsSaving := False.
  void SaveToStyleFile(const std::string& aFilename);
  // Item 2 of the style file (the block with the version record and the manager block).
  void SaveToStreamer(TWStreamer& Stream) const;
  // Reads a style file: a wrong version string or signature raises EFileVersion (kStyleFileVersionError), damage
  // the stream errors; in every such case the manager is unchanged.  Whatever happens the names for new controls
  // are restored and the ancestor snapshots rebuilt.
  void LoadFromStyleFile(const std::string& aFilename);
  void LoadFromStreamer(TWStreamer& Stream);

  // The tree below NodeBase into the tree streamer, and back (style nodes found by ID; nodes without a style are
  // removed, their children with node data moved under NodeBase; styles not in the tree appended to NodeBase).
  void TreeToStream(QTreeWidgetItem* NodeBase);
  void StreamToTree(QTreeWidgetItem* NodeBase);

  // The first style of GS1's kind named like GS1's ancestor (ignoring case); nullptr when none.
  TGraphStyle_Base* SearchAncestor(const TGraphStyle_Base& GS1) const;
  // Every snapshot rebuilt from its current ancestor (or the link dropped when none is found).
  void Create_OrgAncStyles();
  // Drops the ancestor of every style without a usable one (no snapshot, itself, not found).
  void Check_Ancestors();
  // Marks (FTag 1) every style on a cycle of ancestors; True when there is one.
  bool Check_CircularReference();
  void UpdateAncestorNames(const TGraphStyle_Base& aGS);
  void UpdateOldStyleNames();
  void UpdateReferencedStyleNames(const TGraphStyle_Base& aGS);
  void UpdateStylenamesForNewControl();

  // Nil for an empty name; otherwise the first style of the kind with that name (ignoring case).
  TGraphStyle_Base* Get_Style(TGraphStyleTypes aStyleType, const std::string& aStylename) const;
  bool Has_Style(TGraphStyleTypes aStyleType, const std::string& aStylename) const;
  TGraphStyle_Base* Get_FirstStyle(TGraphStyleTypes aStyleType) const;
  std::string Get_FirstStylename(TGraphStyleTypes aStyleType) const;
  TGraphStyle_Base* Get_StyleOnOldName(TGraphStyleTypes aStyleType, const std::string& aStylename) const;
  std::string Get_StyleNameOnOldName(TGraphStyleTypes aStyleType, const std::string& aStylename) const;
  // Appends the styles without ancestor to Base and the others to Derived; either may be nullptr.
  void Get_StyleLists(std::vector<TGraphStyle_Base*>* Base, std::vector<TGraphStyle_Base*>* Derived) const;
  // The names of the kind's styles with their styles, in list order.
  void Get_Stylenames(TGraphStyleTypes aStyleType, std::vector<std::pair<std::string, TGraphStyle_Base*>>& List) const;
  bool HasStyleSameValues(const TGraphStyle_Base& aStyle) const;
  // A name not yet used within the kind: "Style-1" without example; from an example with a trailing number whose
  // lead is empty, "Style" or ends with "-", that number plus one; otherwise the example's name with "-1"; then "1"
  // appended while the name is taken.
  std::string Get_UniqueName(TGraphStyleTypes aStyleType, const TGraphStyle_Base* aGSExample) const;
  bool Check_UniqueStylename(TGraphStyleTypes aStyleType,
                             const TGraphStyle_Base* aExcludeStyle,
                             const std::string& aName) const;
  // The kind's names with their styles as item data; with InsertNoStyle "--- no style ---" first, without style.
  void StylesToCombo(TGraphStyleTypes aStyleType, bool InsertNoStyle, QComboBox& Combo) const;
  void StylesToListbox(TGraphStyleTypes aStyleType, bool InsertNoStyle, QListWidget& Listbox) const;

  // A new style for a new graph (layout) or editor, owned by the caller: the style of the entry IndexOfControl
  // names, else the kind's first style (filling the empty names of the kind's entries when IndexOfControl is -1),
  // else the defaults with IndexOfControl := -1.
  std::unique_ptr<TGraphStyle_Base> Create_StyleForNewGraph();
  std::unique_ptr<TGraphStyle_Base> Create_StyleForNewEditor();

  // Pushes this edited set into the styles of live objects (only while GlobalStyleManager, the committed set,
  // exists): each holder's style is merged with Assign_Compare, Source the edited style whose FOldStyleName is the
  // holder style's name, Old the committed style of that name, KeepNames False.
  void Reassign_GraphStyles() const;
  void Reassign_PictureStyle() const;
  void Reassign_EditorStyles() const;

  std::string FFilename;
  std::string FComment;
  std::string FAuthor;
  TStylesForNewControlRec FStylesForNewControl;
  bool FNeedsSaving = false;
  TWStreamer& TreeStreamer() const { return *FStreamer_TreeNodes; }

 private:
  std::unique_ptr<TGraphStyle_Base> Create_StyleForNewControl(TGraphStyleTypes aStyleType);

  TGraphStyleList FStyles;
  std::unique_ptr<TWStreamer> FStreamer_TreeNodes;
};

// The program-wide manager: null for the whole run of this program.
TStyleManager* GlobalStyleManager();
// Installs a manager as the program-wide one for the guard's lifetime (tests); the manager is not owned.
class ScopedGlobalStyleManager {
 public:
  explicit ScopedGlobalStyleManager(TStyleManager* aManager);
  ~ScopedGlobalStyleManager();
  ScopedGlobalStyleManager(const ScopedGlobalStyleManager&) = delete;
  ScopedGlobalStyleManager& operator=(const ScopedGlobalStyleManager&) = delete;

 private:
  TStyleManager* previous_ = nullptr;
};

// Asked before the program closes: True at once without a program-wide manager or when it needs no saving;
// otherwise the modified-styles question (Yes, No, Cancel): Cancel False, No True, Yes saves (asking for a file
// name when there is none or the file is gone; a cancelled dialog gives False) and gives True, or shows the save
// error box and gives False when saving fails.
bool StyleManager_QuerySave();

// ---------------------------------------------------------------------------------------------------------------
// Live objects that hold copies of styles, reached by the reassign operations.  The graph registry registers its
// graphs, the picture window and the editor registry theirs; a holder unregisters before it is destroyed.

enum class StyleHolderKind : uint8_t { Graph, PictureWindow, Editor };

class StyleHolder {
 public:
  virtual ~StyleHolder() = default;
  virtual TGraphStyle_Layout* HeldLayoutStyle() { return nullptr; }
  virtual std::vector<TAnnotParamClass*> HeldAnnotParams() { return {}; }
  virtual TGraphStyle_Picture* HeldPictureStyle() { return nullptr; }
  virtual TGraphStyle_Editor* HeldEditorStyle() { return nullptr; }
};

void Register_StyleHolder(StyleHolderKind aKind, StyleHolder* aHolder);
void Unregister_StyleHolder(StyleHolder* aHolder);
// The registered holders of a kind, in registration order.
std::vector<StyleHolder*> Get_StyleHolders(StyleHolderKind aKind);

// ---------------------------------------------------------------------------------------------------------------
// Tree helpers of the style manager dialog (QTreeWidget)

// The data of one tree node: its style (borrowed; nullptr for a folder or header), whether it is a header.
class TSMNodeDataClass : public TObject {
 public:
  // Stores the three; Set_SMNodeData attaches the object to its node.
  TSMNodeDataClass(TGraphStyle_Base* aGS, QTreeWidgetItem* aNode, bool aIsHeader)
      : FGS(aGS), FIsHeader(aIsHeader), FNode(aNode) {}
  bool IsStyle() const { return FGS != nullptr; }
  bool IsFolder() const { return FGS == nullptr; }

  TGraphStyle_Base* FGS = nullptr;
  bool FIsHeader = false;
  QTreeWidgetItem* FNode = nullptr;
};

// A node of the style tree: a tree item that owns its node data, appended to aParent (nullptr: no parent).
QTreeWidgetItem* Create_SMNode(QTreeWidgetItem* aParent, const std::string& aText);
// The node (made by Create_SMNode) owns aData from then on; nullptr removes its data.  Other tree items take none.
void Set_SMNodeData(QTreeWidgetItem* aNode, std::unique_ptr<TSMNodeDataClass> aData);

bool SMNode_HasNodeData(const QTreeWidgetItem* aNode);
TSMNodeDataClass* SMNode_GetNodeData(const QTreeWidgetItem* aNode);
bool SMNode_IsStyle(const QTreeWidgetItem* aNode);
bool SMNode_IsFolder(const QTreeWidgetItem* aNode);
bool SMNode_IsHeader(const QTreeWidgetItem* aNode);
bool SMNode_IsStyleOfType(const QTreeWidgetItem* aNode, TGraphStyleTypes aStyleType);
bool SMNodes_AreStylesOfSameType(const QTreeWidgetItem* aNode1, const QTreeWidgetItem* aNode2);
// Image index: layout 0, no style 1, editor 2, picture 3, annotation 5, any other kind 4.
int32_t SMNode_ImageIndexOf(const TGraphStyle_Base* aStyle);
void SMNode_SetImageOnStyle(QTreeWidgetItem* aNode, const TGraphStyle_Base* aStyle);
// The first node below aNodes (depth first, in index order) whose data holds aStyle; nullptr for nil or none.
QTreeWidgetItem* SMNodes_FindStyle(QTreeWidgetItem* aNodes, const TGraphStyle_Base* aStyle);
// The node texts from the topmost ancestor down, each followed by "\" (a stored text, not a file path).
std::string SMNode_Path(const QTreeWidgetItem* aNode);
void SMNodes_UpdateNodePaths(QTreeWidgetItem* aNode);
// A style node below a style node derives from it; other styles lose their ancestor.
void SMNodes_UpdateAncestors(QTreeWidgetItem* aNode);
// The drag object of the style tree: the node data of the dragged nodes (borrowed from their nodes, which outlive
// the drag).
class TSMNodeDataDragObj : public TObject {
 public:
  // Adds the node data of the tree's current node when it has some.
  void Set_SourceNodes(const QTreeWidget& TV);
  // The drag cursor when the drop is accepted, the no-drop cursor otherwise.
  static Qt::CursorShape GetDragCursor(bool Accepted);
  // The first entry, its style (nullptr without entries or for a folder).
  TSMNodeDataClass* NodeData() const { return FSourceNodeDatas.empty() ? nullptr : FSourceNodeDatas.front(); }
  TGraphStyle_Base* Style() const { return NodeData() != nullptr ? NodeData()->FGS : nullptr; }
  const std::vector<TSMNodeDataClass*>& SourceNodeDatas() const { return FSourceNodeDatas; }
  int32_t Get_NumNodes() const { return static_cast<int32_t>(FSourceNodeDatas.size()); }
  // Of the first entry; False without entries.
  bool IsStyle() const { return NodeData() != nullptr && NodeData()->IsStyle(); }
  bool IsFolder() const { return NodeData() != nullptr && NodeData()->IsFolder(); }

 private:
  std::vector<TSMNodeDataClass*> FSourceNodeDatas;
};
bool IsSMNodeDataDragObj(const TObject* Source);

// Keyboard moves (0 out of a style parent, 1 into the previous sibling of the same kind, 2 up, 3 down); True when
// the node moved.  Folders and nil never move.
bool SMNode_Move(QTreeWidgetItem* aNode, int32_t aDirection);
