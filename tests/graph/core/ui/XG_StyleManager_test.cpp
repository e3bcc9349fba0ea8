/*
 * Checks the style manager from naming and ancestor rules through files and the style tree to the
 * style copies held by open windows. Styles enter a manager through Add, which gives up ownership
 * and keeps a raw pointer for the assertions. Saved data passes through a TWStreamer, and the
 * tree's shape travels in a separate stream inside the manager, where style nodes are stored by
 * ID. The last group installs a program-wide manager for a scope with ScopedGlobalStyleManager;
 * registered holders take over edits only while one is installed. That manager and the holder
 * registry outlast a single test, so both are cleared by destructors.
 */
#include "XG_StyleManager.h"

#include <gtest/gtest.h>

#include <QComboBox>
#include <QTemporaryDir>
#include <QTreeWidget>

#include <filesystem>
#include <fstream>
#include <iterator>

#include "DejaVuTestApp.h"
#include "FileDialogs.h"
#include "MessageBoxes.h"

namespace style_manager_test {

// The manager owns the new style, and the returned pointer is good only while the style stays in
// it. The ancestor is set afterwards as a bare name and is not looked up here, which lets the
// tests build cycles, self references and missing ancestors.
TGraphStyle_Base* Add(TStyleManager& m,
                      TGraphStyleTypes kind,
                      const std::string& name,
                      const std::string& ancestor = "") {
  TGraphStyle_Base* s = m.AddStyle(Create_GraphStyle(kind, name, nullptr));
  s->FAncestorName = ancestor;
  return s;
}

// Keeps the manager's own order, so comparing the result checks the order as well as the names.
std::vector<std::string> Names(const TStyleManager& m) {
  std::vector<std::string> names;
  for (const auto& s : m.Styles()) names.push_back(s->FStylename);
  return names;
}

// Binary mode keeps the bytes untranslated. A file that can't be opened gives an empty vector
// rather than an error.
std::vector<uint8_t> FileBytes(const std::string& path) {
  std::ifstream in(path, std::ios::binary);
  return std::vector<uint8_t>(std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>());
}

// A picture style whose stream breaks while it is written.
class FailingWriterStyle : public TGraphStyle_Picture {
 public:
  FailingWriterStyle() : TGraphStyle_Picture("Broken") { Init_Base(); }
  // Writes the base part before throwing, so the failure strikes when the stream already holds
  // part of this style.
  void StreamWriter(TWStreamer& S) const override {
    TGraphStyle_Base::StreamWriter(S);
    throw EStreamError("disk full");
  }
};

// googletest builds a new fixture for each test, so each one starts with an empty directory that
// QTemporaryDir removes again.
class StyleFileTest : public ::testing::Test {
 protected:
  // A fatal failure in SetUp keeps the test body from running without a directory.
  void SetUp() override { ASSERT_TRUE(dir_.isValid()); }
  std::string Path(const std::string& name) const { return dir_.path().toStdString() + "/" + name; }
  // directory_iterator gives no fixed order, so compare the result directly only when at most one
  // entry is expected.
  std::vector<std::string> Entries() const {
    std::vector<std::string> names;
    for (const auto& e : std::filesystem::directory_iterator(dir_.path().toStdString())) {
      names.push_back(e.path().filename().string());
    }
    return names;
  }
  QTemporaryDir dir_;
};

TEST(StyleManager, DefaultsDeletionAndLookups) {
  // The argument is the number of entries for new controls, such as
  // FStylesForNewControl.Stylenames; it adds no styles.
  TStyleManager m(2);
  m.Create_Default();
  EXPECT_EQ(m.FComment, "Base");
  EXPECT_EQ(m.FAuthor, AppTitle);
  // Four styles may share the name "Normal" because names have to differ only within one kind.
  EXPECT_EQ(Names(m), (std::vector<std::string>{"Normal", "Normal", "Normal", "Normal"}));
  EXPECT_EQ(m.Count(TGraphStyleTypes::gst_Editor), 1);
  EXPECT_FALSE(m.FNeedsSaving);

  TStyleManager d;
  TGraphStyle_Base* a = Add(d, TGraphStyleTypes::gst_Layout, "A");
  TGraphStyle_Base* b = Add(d, TGraphStyleTypes::gst_Layout, "B", "A");
  // Refers to A in lower case; ancestor names match regardless of case.
  TGraphStyle_Base* c = Add(d, TGraphStyleTypes::gst_Layout, "C", "a");
  // Same ancestor name but another kind, so it is no descendant of the layout style A and keeps
  // the name when A is deleted.
  TGraphStyle_Base* n = Add(d, TGraphStyleTypes::gst_Annot, "N", "A");
  Add(d, TGraphStyleTypes::gst_Layout, "");
  // The unnamed style just added is not found by its empty name: an empty name means no style.
  EXPECT_EQ(d.Get_Style(TGraphStyleTypes::gst_Layout, ""), nullptr);
  EXPECT_EQ(d.Get_Style(TGraphStyleTypes::gst_Layout, "b"), b);
  EXPECT_EQ(d.SearchAncestor(*c), a);
  EXPECT_FALSE(d.DeleteStyle(nullptr));
  // Also clears the ancestor name of the layout styles derived from A, so none points to a missing
  // style. Don't use a after this line.
  EXPECT_TRUE(d.DeleteStyle(a));
  EXPECT_EQ(b->FAncestorName, "");
  EXPECT_EQ(c->FAncestorName, "");
  EXPECT_EQ(n->FAncestorName, "A");
  EXPECT_EQ(d.Count(), 4);
}

TEST(StyleManager, UniqueNames) {
  struct Case {
    std::vector<std::string> existing;
    std::string example;  // "" for none
    std::string expected;
  };
  // The number after "Style" or after a hyphen is raised, so "Style3" gives "Style4", while
  // "Speaker2" gets a new "-1". If the candidate is taken, a further "1" is appended: "Normal"
  // tries "Normal-1" and ends at "Normal-11". Without an example the search starts at "Style-1",
  // and "style-11" blocks "Style-11" despite its case.
  const std::vector<Case> cases = {
      {{}, "Style3", "Style4"},
      {{}, "Normal", "Normal-1"},
      {{}, "Normal-1", "Normal-2"},
      {{}, "Speaker2", "Speaker2-1"},
      {{"Normal-1"}, "Normal", "Normal-11"},
      {{"Style-1", "style-11"}, "", "Style-111"},
  };
  for (const Case& c : cases) {
    TStyleManager m;
    for (const auto& name : c.existing) Add(m, TGraphStyleTypes::gst_Layout, name);
    Add(m, TGraphStyleTypes::gst_Annot, c.expected);  // another kind does not count
    // The example is a picture style outside the manager; only its name counts, as the kind is
    // passed separately.
    TGraphStyle_Picture example(c.example);
    EXPECT_EQ(m.Get_UniqueName(TGraphStyleTypes::gst_Layout, c.example.empty() ? nullptr : &example), c.expected)
        << c.example;
  }
}

TEST(StyleManager, CyclesSortAndAncestorSnapshots) {
  TStyleManager m;
  TGraphStyle_Base* x = Add(m, TGraphStyleTypes::gst_Layout, "X", "Y");
  TGraphStyle_Base* y = Add(m, TGraphStyleTypes::gst_Layout, "Y", "x");
  TGraphStyle_Base* z = Add(m, TGraphStyleTypes::gst_Layout, "Z", "Y");
  EXPECT_TRUE(m.Check_CircularReference());
  // X and Y name each other and are tagged. Z leads into the cycle without being part of it, so
  // its tag stays 0.
  EXPECT_EQ(x->FTag, 1);
  EXPECT_EQ(y->FTag, 1);
  EXPECT_EQ(z->FTag, 0);

  TStyleManager chain;
  // Added with the descendants first, so that A reaches index 0 only through Sort.
  Add(chain, TGraphStyleTypes::gst_Layout, "C", "B");
  Add(chain, TGraphStyleTypes::gst_Layout, "B", "A");
  Add(chain, TGraphStyleTypes::gst_Layout, "A");
  EXPECT_FALSE(chain.Check_CircularReference());
  // Gives each derived style a snapshot of its ancestor, which HasAncestor and AnchestorStyle
  // report. The snapshots stay with their styles through Sort.
  chain.Create_OrgAncStyles();
  chain.Sort();
  EXPECT_EQ(chain.Style(0)->FStylename, "A");
  EXPECT_TRUE(chain.Style(1)->HasAncestor());
  ASSERT_NE(chain.Style(1)->AnchestorStyle(), nullptr);

  TStyleManager lost;
  Add(lost, TGraphStyleTypes::gst_Layout, "Self", "self");
  Add(lost, TGraphStyleTypes::gst_Layout, "Orphan", "Gone");
  lost.Create_OrgAncStyles();
  // Clears names that can't serve as an ancestor: "self" is the style itself in other case, and
  // "Gone" does not exist.
  lost.Check_Ancestors();
  EXPECT_EQ(lost.Style(0)->FAncestorName, "");
  EXPECT_EQ(lost.Style(1)->FAncestorName, "");
}

TEST(StyleManager, StylesForNewControls) {
  TStyleManager m(3);
  // Entry 2 now stands for an editor; entries 0 and 1 remain layout entries, which is why only
  // those two receive a layout name below.
  m.FStylesForNewControl.StyleTypes[2] = TGraphStyleTypes::gst_Editor;
  // No style of the kind: defaults, IndexOfControl -1.
  m.FStylesForNewControl.IndexOfControl = 1;
  auto fresh = m.Create_StyleForNewGraph();
  EXPECT_EQ(fresh->FStylename, "");
  EXPECT_EQ(m.FStylesForNewControl.IndexOfControl, -1);

  TGraphStyle_Base* first = Add(m, TGraphStyleTypes::gst_Layout, "First");
  TGraphStyle_Base* second = Add(m, TGraphStyleTypes::gst_Layout, "Second");
  // -1: the first style, and the empty names of the kind's entries get its name.
  auto a = m.Create_StyleForNewGraph();
  EXPECT_EQ(a->FStylename, "First");
  // The new graph gets a copy, yet the copy keeps the ID of the style it came from.
  EXPECT_EQ(a->FID, first->FID);
  EXPECT_EQ(m.FStylesForNewControl.Stylenames, (TStringVector{"First", "First", ""}));
  // An entry naming a style.
  m.FStylesForNewControl.Stylenames[1] = "second";
  // Makes entry 1 the source; its name "second" finds "Second" despite the case.
  m.FStylesForNewControl.IndexOfControl = 1;
  EXPECT_EQ(m.Create_StyleForNewGraph()->FID, second->FID);
  // An entry naming no style falls back to the first without touching the names.
  m.FStylesForNewControl.Stylenames[1] = "none";
  EXPECT_EQ(m.Create_StyleForNewGraph()->FStylename, "First");
  EXPECT_EQ(m.FStylesForNewControl.Stylenames[1], "none");
  // The manager holds no editor style, so this is a default one, still of the right kind.
  EXPECT_EQ(m.Create_StyleForNewEditor()->StyleType(), TGraphStyleTypes::gst_Editor);
}

TEST_F(StyleFileTest, RoundTripSignaturesAndNames) {
  TStyleManager m(2);
  m.Create_Default();
  m.FComment = "Comment";
  TGraphStyle_Base* derived = Add(m, TGraphStyleTypes::gst_Layout, "Derived", "Normal");
  static_cast<TGraphStyle_Layout*>(derived)->FSpacing.Spacer = 4.5;
  m.FStylesForNewControl.Stylenames = {"Normal", "Derived"};
  // Puts four bytes into the tree stream. Loading has to carry them over as they are, hence the
  // size of 4 expected below.
  m.TreeStreamer().WriteInt(7);
  m.FNeedsSaving = true;
  const std::string path = Path("a.turt");
  // A successful save also adopts the path as the manager's file name and clears the flag.
  m.SaveToStyleFile(path);
  EXPECT_FALSE(m.FNeedsSaving);
  EXPECT_EQ(m.FFilename, path);

  TStyleManager r(1);
  // The names for new controls belong to the manager's user: loading a style file leaves "Mine"
  // alone, although the saving manager had other names set.
  r.FStylesForNewControl.Stylenames = {"Mine"};
  r.LoadFromStyleFile(path);
  EXPECT_EQ(r.FFilename, path);
  EXPECT_EQ(r.FComment, "Comment");
  EXPECT_EQ(Names(r), Names(m));
  EXPECT_EQ(r.FStylesForNewControl.Stylenames, (TStringVector{"Mine"}));
  EXPECT_EQ(r.TreeStreamer().Size(), 4);
  ASSERT_EQ(r.Count(), 5);
  for (int i = 0; i < r.Count(); ++i) {
    // IDs have to survive the round trip, since the stored tree refers to styles by ID.
    EXPECT_EQ(r.Style(i)->FID, m.Style(i)->FID);
    EXPECT_TRUE(r.Style(i)->HasSameValues(*m.Style(i)));
  }
  EXPECT_TRUE(r.Style(4)->HasAncestor());  // snapshots rebuilt after loading

  // Through the streamer the stored names reach the entries the manager has; extra ones are ignored.
  auto s = TWStreamer::Create_Memory();
  m.SaveToStreamer(*s);
  // Goes back to the start, so that reading begins with the first byte written.
  s->Reset();
  TStyleManager one(1);
  // Two names are stored but this manager has one entry, so "Derived" is dropped and "Normal"
  // kept.
  one.LoadFromStreamer(*s);
  EXPECT_EQ(one.FStylesForNewControl.Stylenames, (TStringVector{"Normal"}));

  // Signatures compare ignoring case.
  std::vector<uint8_t> bytes = FileBytes(path);
  const std::string sig = kStyleFileSignature;
  // Finds the signature inside the raw file. Changing its case in place keeps the length, so the
  // sizes and positions stored around it still fit.
  auto at = std::search(bytes.begin(), bytes.end(), sig.begin(), sig.end());
  ASSERT_NE(at, bytes.end());
  std::transform(at, at + static_cast<long>(sig.size()), at, [](uint8_t c) { return std::tolower(c); });
  // Bytes 4 to 7 of the file change case too, and the file must still load.
  std::transform(bytes.begin() + 4, bytes.begin() + 8, bytes.begin() + 4, [](uint8_t c) { return std::toupper(c); });
  std::ofstream(Path("lower.turt"), std::ios::binary)
      .write(reinterpret_cast<const char*>(bytes.data()), static_cast<std::streamsize>(bytes.size()));
  TStyleManager l;
  l.LoadFromStyleFile(Path("lower.turt"));
  EXPECT_EQ(l.Count(), 5);

  // A foreign signature: EFileVersion, the manager unchanged.
  (*at) = 'X';
  std::ofstream(Path("foreign.turt"), std::ios::binary)
      .write(reinterpret_cast<const char*>(bytes.data()), static_cast<std::streamsize>(bytes.size()));
  // Caught by hand rather than with EXPECT_THROW, so that the message can be compared too.
  try {
    l.LoadFromStyleFile(Path("foreign.turt"));
    FAIL();
  } catch (const EFileVersion& e) {
    EXPECT_STREQ(e.what(), kStyleFileVersionError);
  }
  EXPECT_EQ(l.Count(), 5);
  EXPECT_EQ(l.FFilename, Path("lower.turt"));
  EXPECT_TRUE(l.Style(4)->HasAncestor());
}

TEST_F(StyleFileTest, FailedSaveKeepsTheOldFileAndLeavesNoTemporary) {
  TStyleManager m;
  m.Create_Default();
  const std::string path = Path("keep.turt");
  m.SaveToStyleFile(path);
  const std::vector<uint8_t> before = FileBytes(path);
  // Comes after the four default styles, so data has already been written when the error is
  // thrown.
  m.AddStyle(std::make_unique<FailingWriterStyle>());
  m.FNeedsSaving = true;
  EXPECT_THROW(m.SaveToStyleFile(path), EStreamError);
  // The old content survives and no second file remains, so a save must build the new file apart
  // from the old one and replace it only once writing has succeeded. The flag stays set so that
  // the changes still count as unsaved.
  EXPECT_EQ(FileBytes(path), before);
  EXPECT_TRUE(m.FNeedsSaving);
  EXPECT_EQ(Entries(), (std::vector<std::string>{"keep.turt"}));
}

TEST(StyleManagerStream, DamagedCountsLeaveTheManagerUnchanged) {
  struct Case {
    const char* what;
    int32_t styles;
    int32_t tree;
    int32_t names;
    bool cutEnd;
  };
  // Each case spoils one thing and leaves the other counts at 0, so the exception can only come
  // from the damage named. A count of 0x7FFFFFFF far exceeds what the short stream could hold.
  for (const Case& c : {Case{"huge style count", 0x7FFFFFFF, 0, 0, false}, Case{"negative styles", -1, 0, 0, false},
                        Case{"huge tree", 0, 0x7FFFFFFF, 0, false}, Case{"negative tree", 0, -5, 0, false},
                        Case{"huge names", 0, 0, 0x7FFFFFFF, false}, Case{"end past stream", 0, 0, 0, true}}) {
    auto s = TWStreamer::Create_Memory();
    // Builds the manager's format by hand: an outer block with the signature, and in it a block
    // with three strings followed by the counts of styles, tree bytes and names. The order must
    // match what LoadFromStreamer reads.
    s->WriteBegin(1);
    s->WritePrgVersion(kStyleFileSignature);
    s->WriteBegin(2);
    for (const char* t : {"f", "c", "a"}) s->WriteString(t);
    s->WriteInt(c.styles);
    s->WriteInt(c.tree);
    s->WriteInt(c.names);
    s->WriteEnd();
    s->WriteEnd();
    std::vector<uint8_t> bytes(s->Memory(), s->Memory() + s->Size());
    // Cuts the tail off, so that the lengths recorded for the blocks reach past the end of the
    // data.
    if (c.cutEnd) bytes.resize(bytes.size() - 6);
    auto view = TWStreamer::Create_OnStream(std::make_unique<TWMemoryReadOnlyStream>(bytes.data(), bytes.size()));
    TStyleManager m;
    // Gives the manager known content, four styles and the comment "Base", so that a half-done
    // load would show.
    m.Create_Default();
    EXPECT_THROW(m.LoadFromStreamer(*view), EBrokenStream) << c.what;
    EXPECT_EQ(m.Count(), 4) << c.what;
    EXPECT_EQ(m.FComment, "Base");
  }
}

// ---------------------------------------------------------------------------------------------------------------
// The style tree (offscreen)

QTreeWidgetItem* Child(QTreeWidgetItem* node, int i) { return node->child(i); }
std::string Text(const QTreeWidgetItem* node) { return node->text(0).toStdString(); }

TEST(StyleTree, RoundTripWithFoldersAndNestedStyles) {
  DejaVuTestApp();
  TStyleManager m;
  TGraphStyle_Base* base = Add(m, TGraphStyleTypes::gst_Layout, "Base");
  TGraphStyle_Base* child = Add(m, TGraphStyleTypes::gst_Layout, "Child");
  Add(m, TGraphStyleTypes::gst_Annot, "Note");
  // Only Base gets this value, so finding it in Child later proves that it was inherited.
  static_cast<TGraphStyle_Layout*>(base)->FSpacing.Spacer = 6.0;
  QTreeWidget tree;
  QTreeWidgetItem* root = Create_SMNode(nullptr, "Styles");
  tree.addTopLevelItem(root);
  m.StreamToTree(root);  // an empty stream: every style under the base node
  ASSERT_EQ(root->childCount(), 3);
  EXPECT_EQ(Text(Child(root, 0)), "Base");
  EXPECT_EQ(Child(root, 2)->data(0, Qt::UserRole + 1).toInt(), 5);

  // Folder > Base > Child, and Note at the top.
  QTreeWidgetItem* folder = Create_SMNode(nullptr, "Folder");
  // Node data with a null style pointer is what makes this node a folder rather than a style node.
  Set_SMNodeData(folder, std::make_unique<TSMNodeDataClass>(nullptr, folder, false));
  root->insertChild(0, folder);
  // Both nodes are looked up before either is moved, while they still hang directly under the
  // root.
  QTreeWidgetItem* baseNode = SMNodes_FindStyle(root, base);
  QTreeWidgetItem* childNode = SMNodes_FindStyle(root, child);
  // removeChild detaches an item without deleting it. This has to come first, since Qt ignores
  // addChild for an item that still has a parent.
  root->removeChild(baseNode);
  root->removeChild(childNode);
  folder->addChild(baseNode);
  baseNode->addChild(childNode);
  EXPECT_TRUE(SMNode_IsFolder(folder));
  EXPECT_TRUE(SMNodes_AreStylesOfSameType(baseNode, childNode));
  SMNodes_UpdateNodePaths(root);
  // The path joins the node texts from the root down to the style itself and ends with a
  // backslash.
  EXPECT_EQ(child->FNodePath, "Styles\\Folder\\Base\\Child\\");
  // Derives ancestors from the nesting: Child sits under Base, so it takes Base as ancestor along
  // with its spacer of 6.0. A folder is no style, so Base itself gets no ancestor.
  SMNodes_UpdateAncestors(root);
  EXPECT_EQ(child->FAncestorName, "Base");
  EXPECT_EQ(static_cast<TGraphStyle_Layout*>(child)->FSpacing.Spacer, 6.0);
  EXPECT_FALSE(base->HasAncestor());

  // Stores the tree's shape in the manager's own stream, from which StreamToTree then builds the
  // second tree.
  m.TreeToStream(root);
  QTreeWidget tree2;
  QTreeWidgetItem* root2 = Create_SMNode(nullptr, "Styles");
  tree2.addTopLevelItem(root2);
  base->FStylename = "Renamed";  // style nodes are found by ID and show the current name
  m.StreamToTree(root2);
  ASSERT_EQ(root2->childCount(), 2);
  QTreeWidgetItem* folder2 = Child(root2, 0);
  EXPECT_EQ(Text(folder2), "Folder");
  EXPECT_TRUE(SMNode_IsFolder(folder2));
  ASSERT_EQ(folder2->childCount(), 1);
  EXPECT_EQ(Text(Child(folder2, 0)), "Renamed");
  // The rebuilt node points to the manager's own style object, not to a copy.
  EXPECT_EQ(SMNode_GetNodeData(Child(Child(folder2, 0), 0))->FGS, child);
  EXPECT_EQ(Text(Child(root2, 1)), "Note");
}

TEST(StyleTree, UnknownStyleNodesAreRemovedKeepingTheirChildren) {
  DejaVuTestApp();
  TStyleManager m;
  TGraphStyle_Base* kept = Add(m, TGraphStyleTypes::gst_Layout, "Kept");
  // Stored: a style node "abc" (no number) holding the style node of Kept, and a node of an unknown ID.
  TWStreamer& t = m.TreeStreamer();
  // A list of nodes is a block that starts with the number of nodes. Each node then has a style
  // flag, a text, a second flag and the block of its children; a leaf carries a block with count
  // 0. For a style node the text is its ID.
  t.WriteBegin(1);
  t.WriteInt(2);
  t.WriteBoolean(true);
  t.WriteString("abc");
  t.WriteBoolean(false);
  t.WriteBegin(1);
  t.WriteInt(1);
  t.WriteBoolean(true);
  t.WriteString(std::to_string(kept->FID));
  t.WriteBoolean(true);
  t.WriteBegin(1);
  t.WriteInt(0);
  t.WriteEnd();
  t.WriteEnd();
  t.WriteBoolean(true);
  // A number, but too large for 32 bits and not the ID of a style here.
  t.WriteString("123456789012345");
  t.WriteBoolean(false);
  t.WriteBegin(1);
  t.WriteInt(0);
  t.WriteEnd();
  t.WriteEnd();
  QTreeWidget tree;
  QTreeWidgetItem* root = Create_SMNode(nullptr, "Styles");
  tree.addTopLevelItem(root);
  // The "abc" node is dropped and its child Kept moves up to the root, while the unknown ID has no
  // children and disappears entirely.
  m.StreamToTree(root);
  ASSERT_EQ(root->childCount(), 1);
  EXPECT_EQ(Text(Child(root, 0)), "Kept");
  EXPECT_TRUE(SMNode_IsStyle(Child(root, 0)));
}

TEST(StyleTree, KeyboardMovesAndLists) {
  DejaVuTestApp();
  TStyleManager m;
  for (const char* n : {"A", "B", "C"}) Add(m, TGraphStyleTypes::gst_Layout, n);
  Add(m, TGraphStyleTypes::gst_Picture, "P");
  QTreeWidget tree;
  QTreeWidgetItem* root = Create_SMNode(nullptr, "Styles");
  tree.addTopLevelItem(root);
  m.StreamToTree(root);
  // Joins the texts of the direct children, so that one short string shows the order.
  auto order = [&](QTreeWidgetItem* n) {
    std::string s;
    for (int i = 0; i < n->childCount(); ++i) s += Text(n->child(i));
    return s;
  };
  QTreeWidgetItem* b = Child(root, 1);
  EXPECT_TRUE(SMNode_Move(b, 3));  // after the next sibling
  EXPECT_EQ(order(root), "ACBP");
  EXPECT_TRUE(SMNode_Move(b, 2));  // before the previous sibling
  EXPECT_EQ(order(root), "ABCP");
  // B becomes a child of the sibling just before it, so A must precede it; this nests only styles
  // of one kind.
  EXPECT_TRUE(SMNode_Move(b, 1));  // into A
  EXPECT_EQ(order(root), "ACP");
  EXPECT_EQ(order(Child(root, 0)), "B");
  EXPECT_FALSE(SMNode_Move(Child(root, 2), 1));  // P into C: another kind
  EXPECT_TRUE(SMNode_Move(b, 0));                // out of A, just after it
  EXPECT_EQ(order(root), "ABCP");
  EXPECT_FALSE(SMNode_Move(b, 0));  // the base node holds no style
  EXPECT_FALSE(SMNode_Move(nullptr, 2));
  // The root has no parent to be moved within, and null is refused in the same way.
  EXPECT_FALSE(SMNode_Move(root, 3));

  QComboBox combo;
  m.StylesToCombo(TGraphStyleTypes::gst_Layout, true, combo);
  // Three layout styles plus the "no style" row asked for by the second argument; the picture
  // style P is left out.
  ASSERT_EQ(combo.count(), 4);
  EXPECT_EQ(combo.itemText(0).toStdString(), "--- no style ---");
  EXPECT_FALSE(combo.itemData(0).isValid());
  // The item data is the plain address of the manager's style, so the combo must be refilled once
  // that style is gone.
  EXPECT_EQ(combo.itemData(1).value<void*>(), m.Style(0));
}

// ---------------------------------------------------------------------------------------------------------------
// The guarded program-wide manager

// A graph that holds its own copy of a layout style and of an annotation's parameters.
class HeldGraph : public StyleHolder {
 public:
  // Both styles must exist in committed, as the lookups are dereferenced without a check. The
  // object registers itself last, when its copies are complete.
  HeldGraph(const TStyleManager& committed) : layout("") {
    layout.Assign(static_cast<const TGraphStyle_Layout&>(*committed.Get_Style(TGraphStyleTypes::gst_Layout, "Lay")),
                  false);
    annot.Assign(
        static_cast<const TGraphStyle_Annot&>(*committed.Get_Style(TGraphStyleTypes::gst_Annot, "Ann")).Annot());
    annot.FStylename = "Ann";
    Register_StyleHolder(StyleHolderKind::Graph, this);
  }
  // Takes the object out of the registry, which otherwise would keep a pointer to a destroyed
  // holder.
  ~HeldGraph() override { Unregister_StyleHolder(this); }
  // Hands out the graph's own copy rather than the manager's style, so that a reassignment can
  // write into it.
  TGraphStyle_Layout* HeldLayoutStyle() override { return &layout; }
  std::vector<TAnnotParamClass*> HeldAnnotParams() override { return {&annot}; }
  TGraphStyle_Layout layout;
  TAnnotParamClass annot;
};

TEST(GlobalStyleManagerTest, NullInTheProgramAndReassignThroughHolders) {
  DejaVuTestApp();
  EXPECT_EQ(GlobalStyleManager(), nullptr);
  // Without a program-wide manager there is nothing to ask about, so the answer is to go on.
  EXPECT_TRUE(StyleManager_QuerySave());

  TStyleManager committed;
  Add(committed, TGraphStyleTypes::gst_Layout, "Lay");
  Add(committed, TGraphStyleTypes::gst_Annot, "Ann");
  // Records the current names as the old ones. It must run before the Assign below, so that edited
  // still knows "Lay" after the rename.
  committed.UpdateOldStyleNames();
  HeldGraph g1(committed), g2(committed);
  g2.layout.FSpacing.Top = 9.0;  // an own change of the second graph
  g2.annot.FFrameWidth = 4;
  g2.layout.FGrid.AspectRatio = 0.9;

  TStyleManager edited;
  edited.Assign(committed);
  auto* lay = static_cast<TGraphStyle_Layout*>(edited.Get_Style(TGraphStyleTypes::gst_Layout, "Lay"));
  lay->FStylename = "Layout 2";  // renamed in the dialog: found again by its old name
  lay->FSpacing.Top = 3.0;
  lay->FSpacing.Spacer = 2.0;
  lay->FGrid.AspectRatio = 0.7;
  static_cast<TGraphStyle_Annot*>(edited.Get_Style(TGraphStyleTypes::gst_Annot, "Ann"))->Annot().FFrameWidth = 2;

  edited.Reassign_GraphStyles();  // no program-wide manager: nothing happens
  EXPECT_EQ(g1.layout.FSpacing.Spacer, 0.0);
  {
    // The inner block limits the installation: on leaving it the program-wide manager is null
    // again, as the last check confirms.
    const ScopedGlobalStyleManager installed(&committed);
    // Compares each held value with the installed manager's. The first graph still matches, so it
    // takes 0.7; the second has its own aspect ratio of 0.9 and keeps it. This works field by
    // field: the second graph still takes the spacer of 2.0, which it had not changed.
    edited.Reassign_GraphStyles();
  }
  EXPECT_EQ(g1.layout.FStylename, "Layout 2");
  EXPECT_EQ(g1.layout.FSpacing.Top, 3.0);
  EXPECT_EQ(g1.layout.FSpacing.Spacer, 2.0);
  EXPECT_EQ(g2.layout.FSpacing.Spacer, 2.0);
  EXPECT_EQ(g1.layout.FGrid.AspectRatio, 0.7);
  EXPECT_EQ(g2.layout.FGrid.AspectRatio, 0.9);
  EXPECT_EQ(g1.annot.FFrameWidth, 2);
  EXPECT_EQ(g2.annot.FFrameWidth, 4);
  EXPECT_EQ(GlobalStyleManager(), nullptr);
}

TEST(GlobalStyleManagerTest, QuerySaveAnswers) {
  DejaVuTestApp();
  QTemporaryDir dir;
  const std::string path = dir.path().toStdString() + "/q.turt";
  TStyleManager m;
  m.Create_Default();
  const ScopedGlobalStyleManager installed(&m);
  EXPECT_TRUE(StyleManager_QuerySave());  // nothing to save
  m.FNeedsSaving = true;
  struct Case {
    const char* what;
    int answer;
    std::vector<platform::FileDialogAnswer> dialog;
    bool result;
    bool saved;
  };
  // The order matters. The flag is set once before the loop, so cancelling or answering no has to
  // leave it set for the next case to ask again. The saving case comes last, since its file would
  // make the later existence checks fail.
  for (const Case& c :
       {Case{"cancel", platform::mrCancel, {}, false, false}, Case{"no", platform::mrNo, {}, true, false},
        Case{"yes, dialog cancelled", platform::mrYes, {{false, "", 1}}, false, false},
        Case{"yes", platform::mrYes, {{true, path, 1}}, true, true}}) {
    // New responders per case, so the single request counted below belongs to this case alone.
    platform::ScriptedResponder boxes({c.answer});
    const platform::ScopedDialogResponder b(&boxes);
    platform::ScriptedFileDialogResponder files(c.dialog);
    const platform::ScopedFileDialogResponder f(&files);
    EXPECT_EQ(StyleManager_QuerySave(), c.result) << c.what;
    EXPECT_EQ(std::filesystem::exists(path), c.saved) << c.what;
    ASSERT_EQ(boxes.Requests().size(), 1u);
    EXPECT_EQ(boxes.Requests()[0].kind, platform::MessageKind::Warning);
  }
  // Only the last case can have cleared the flag and set the file name.
  EXPECT_FALSE(m.FNeedsSaving);
  EXPECT_EQ(m.FFilename, path);

  // A failing save shows the error box and keeps the program open.
  m.AddStyle(std::make_unique<FailingWriterStyle>());
  m.FNeedsSaving = true;
  // Two answers are scripted: yes to the question about saving, then OK for the error box that
  // follows.
  platform::ScriptedResponder boxes({platform::mrYes, platform::mrOk});
  const platform::ScopedDialogResponder b(&boxes);
  EXPECT_FALSE(StyleManager_QuerySave());
  ASSERT_EQ(boxes.Requests().size(), 2u);
  EXPECT_EQ(boxes.Requests()[1].kind, platform::MessageKind::Error);
  EXPECT_NE(boxes.Requests()[1].text.find("Unable to save file "), std::string::npos);
  EXPECT_TRUE(m.FNeedsSaving);
}

TEST(StyleManager, NamesFollowRenamesAndLists) {
  TStyleManager m(2);
  TGraphStyle_Base* lay = Add(m, TGraphStyleTypes::gst_Layout, "Lay");
  // The ancestor, the editor's graph and the list for new controls spell the name as "LAY", "lay"
  // and "Lay"; each has to follow the rename.
  TGraphStyle_Base* child = Add(m, TGraphStyleTypes::gst_Layout, "Child", "LAY");
  auto* editor = static_cast<TGraphStyle_Editor*>(Add(m, TGraphStyleTypes::gst_Editor, "Ed"));
  editor->FSetupGraph.StyleName = "lay";
  m.FStylesForNewControl.Stylenames = {"Lay", "Ed"};
  m.FStylesForNewControl.StyleTypes = {TGraphStyleTypes::gst_Layout, TGraphStyleTypes::gst_Editor};
  // Old and previous names are recorded while the style is still called "Lay". After the rename it
  // would be too late, as the references are found through them.
  m.UpdateOldStyleNames();
  for (const auto& s : m.Styles()) s->UpdatePrevStylename();
  lay->FStylename = "Renamed";
  EXPECT_TRUE(lay->HasStylenameChanged());
  // Each of the three calls repairs one sort of reference: ancestor names, names inside other
  // styles, and the entries for new controls.
  m.UpdateAncestorNames(*lay);
  m.UpdateReferencedStyleNames(*lay);
  m.UpdateStylenamesForNewControl();
  EXPECT_EQ(child->FAncestorName, "Renamed");
  EXPECT_EQ(editor->FSetupGraph.StyleName, "Renamed");
  EXPECT_EQ(m.FStylesForNewControl.Stylenames, (TStringVector{"Renamed", "Ed"}));
  EXPECT_EQ(m.Get_StyleNameOnOldName(TGraphStyleTypes::gst_Layout, "LAY"), "Renamed");
  // Child can't take a name that the renamed style holds, even in other case. The renamed style
  // itself is left out of the comparison, and another kind does not clash.
  EXPECT_FALSE(m.Check_UniqueStylename(TGraphStyleTypes::gst_Layout, child, "renamed"));
  EXPECT_TRUE(m.Check_UniqueStylename(TGraphStyleTypes::gst_Layout, lay, "renamed"));
  EXPECT_TRUE(m.Check_UniqueStylename(TGraphStyleTypes::gst_Annot, nullptr, "Renamed"));

  // The split into base and derived styles below follows the ancestors, so the snapshots are
  // brought up to date first.
  m.Create_OrgAncStyles();
  std::vector<TGraphStyle_Base*> base, derived;
  m.Get_StyleLists(&base, &derived);
  EXPECT_EQ(base, (std::vector<TGraphStyle_Base*>{lay, editor}));
  EXPECT_EQ(derived, (std::vector<TGraphStyle_Base*>{child}));
  m.Get_StyleLists(nullptr, &derived);
  EXPECT_EQ(derived.size(), 2u);
  // A separate object, matched with the manager's style by name regardless of case; one differing
  // field is then enough to make the answer false.
  TGraphStyle_Layout probe("renamed");
  probe.Assign(static_cast<TGraphStyle_Layout&>(*lay), true);
  EXPECT_TRUE(m.HasStyleSameValues(probe));
  probe.FSpacing.Top = 8.0;
  EXPECT_FALSE(m.HasStyleSameValues(probe));
}

TEST_F(StyleFileTest, ForeignFileVersionAndMissingFile) {
  TStyleManager m;
  m.Create_Default();
  const std::string path = Path("foreign.turt");
  {
    auto s = TWStreamer::Create_SaveFile(path);
    // Writes another program's version text in front of an otherwise ordinary style stream, so the
    // load fails on that text alone.
    s->WriteFileVersion("Other File 000 1.000");
    m.SaveToStreamer(*s);
    // Completes the file under its final name; the block then ends the streamer's life before the
    // file is read.
    s->Commit_SaveFile();
  }
  TStyleManager r;
  EXPECT_THROW(r.LoadFromStyleFile(path), EFileVersion);
  // A missing file is reported with another exception type than a foreign one, so callers can tell
  // them apart.
  EXPECT_THROW(r.LoadFromStyleFile(Path("missing.turt")), EStreamError);
  EXPECT_EQ(r.Count(), 0);
}

TEST(StyleTree, DragObjectTakesTheCurrentNode) {
  DejaVuTestApp();
  TStyleManager m;
  TGraphStyle_Base* a = Add(m, TGraphStyleTypes::gst_Layout, "A");
  QTreeWidget tree;
  QTreeWidgetItem* root = Create_SMNode(nullptr, "Styles");
  tree.addTopLevelItem(root);
  m.StreamToTree(root);
  TSMNodeDataDragObj drag;
  EXPECT_FALSE(drag.IsStyle());
  // The tree has a style node but no current item yet, so nothing is taken over.
  drag.Set_SourceNodes(tree);  // no current node
  EXPECT_EQ(drag.Get_NumNodes(), 0);
  tree.setCurrentItem(Child(root, 0));
  drag.Set_SourceNodes(tree);
  EXPECT_EQ(drag.Get_NumNodes(), 1);
  EXPECT_EQ(drag.Style(), a);
  EXPECT_TRUE(drag.IsStyle());
  EXPECT_TRUE(IsSMNodeDataDragObj(&drag));
  EXPECT_FALSE(IsSMNodeDataDragObj(&m));
  EXPECT_EQ(TSMNodeDataDragObj::GetDragCursor(false), Qt::ForbiddenCursor);
}

// A picture window and an editor holding copies of their styles.
class HeldStyles : public StyleHolder {
 public:
  HeldStyles(const TStyleManager& committed) : picture(""), editor("") {
    picture.Assign(*committed.Get_Style(TGraphStyleTypes::gst_Picture, "Pic"), false);
    editor.Assign(*committed.Get_Style(TGraphStyleTypes::gst_Editor, "Ed"), false);
    Register_StyleHolder(StyleHolderKind::PictureWindow, this);
    Register_StyleHolder(StyleHolderKind::Editor, &editorHolder);
    editorHolder.held = &editor;
  }
  // Both registrations need their own removal, before the members they refer to are destroyed.
  ~HeldStyles() override {
    Unregister_StyleHolder(this);
    Unregister_StyleHolder(&editorHolder);
  }
  TGraphStyle_Picture* HeldPictureStyle() override { return &picture; }
  struct EditorHolder : StyleHolder {
    // Null until the constructor of HeldStyles sets it, just after registering the holder.
    TGraphStyle_Editor* held = nullptr;
    TGraphStyle_Editor* HeldEditorStyle() override { return held; }
  };
  TGraphStyle_Picture picture;
  TGraphStyle_Editor editor;
  EditorHolder editorHolder;
};

TEST(GlobalStyleManagerTest, PictureWindowAndEditorsFollowEdits) {
  TStyleManager committed;
  Add(committed, TGraphStyleTypes::gst_Picture, "Pic");
  Add(committed, TGraphStyleTypes::gst_Editor, "Ed");
  committed.UpdateOldStyleNames();
  HeldStyles held(committed);
  TStyleManager edited;
  edited.Assign(committed);
  static_cast<TGraphStyle_Picture*>(edited.Get_Style(TGraphStyleTypes::gst_Picture, "Pic"))->FPic.GraphWidth = 55.0;
  static_cast<TGraphStyle_Editor*>(edited.Get_Style(TGraphStyleTypes::gst_Editor, "Ed"))->FSetupPrint.CompanyName =
      "Dunmar";
  // With no program-wide manager installed these calls change nothing, as the next check shows.
  edited.Reassign_PictureStyle();
  edited.Reassign_EditorStyles();
  EXPECT_NE(held.picture.FPic.GraphWidth, 55.0);
  // Declared after held and committed, so it is uninstalled before either is destroyed.
  const ScopedGlobalStyleManager installed(&committed);
  edited.Reassign_PictureStyle();
  edited.Reassign_EditorStyles();
  EXPECT_EQ(held.picture.FPic.GraphWidth, 55.0);
  EXPECT_EQ(held.editor.FSetupPrint.CompanyName, "Dunmar");
}

}  // namespace style_manager_test
