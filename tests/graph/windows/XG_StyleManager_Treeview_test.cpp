/*
 * Tests the style tree on its own, with a small host in place of the dialog that records changes
 * and counts the commands sent to it. A test builds nodes with `Add`, runs a command or presses
 * keys, and then checks the outline given by `Shape`, the ancestor names and paths in the styles,
 * and the host. Copy and paste meet in the clipboard, so a paste depends on what was put there
 * before it. The recent style is global state that renaming and pasting update and `SelectRecent`
 * reads.
 */
#include "XG_StyleManager_Treeview.h"

#include <gtest/gtest.h>

#include <QApplication>
#include <QClipboard>
#include <QLineEdit>
#include <QPushButton>
#include <QTest>

#include "StyleTreeTestSupport.h"

namespace style_tree_test {

constexpr TGraphStyleTypes kLayout = TGraphStyleTypes::gst_Layout;
constexpr TGraphStyleTypes kPicture = TGraphStyleTypes::gst_Picture;
constexpr TGraphStyleTypes kEditor = TGraphStyleTypes::gst_Editor;

// Presses a button of the paste form once it is up; "" leaves it unanswered.
bool PasteAnswering(TTreeview_StyleManger& tree, const char* button, bool& pasted) {
  return WithModal([&] { pasted = tree.Execute_Paste(); },
                   [&](QWidget* modal) {
                     auto* form = dynamic_cast<TForm_StylePaste*>(modal);
                     ASSERT_NE(form, nullptr);
                     EXPECT_EQ(form->windowTitle(), "Paste styles");
                     for (QPushButton* b : form->findChildren<QPushButton*>()) {
                       if (b->text() == button) b->click();
                     }
                   });
}

TEST_F(TreeFixture, RenameInPlaceFollowsTheRules) {
  QTreeWidgetItem* normal = Add(kLayout, "Normal");
  QTreeWidgetItem* wide = Add(kLayout, "Wide", normal);
  Add(kPicture, "Print");
  struct Case {
    std::string text;
    bool changed;
    std::string name;
    std::size_t errors;
  };
  // The rows run in order on the same node, and `errors` is the running total of messages. The
  // blank name therefore still expects 1, and the node is called "Print" when the loop ends.
  const std::vector<Case> cases = {
      {"normal", false, "Wide", 1},  // the same kind in other case: refused
      {"  ", false, "Wide", 1},      // empty: restored silently
      {"Print", true, "Print", 1},   // a picture style's name is free for a layout style
  };
  for (const Case& c : cases) {
    EXPECT_EQ(tree->Node_Edited(wide, c.text), c.changed) << c.text;
    EXPECT_EQ(wide->text(0).toStdString(), c.name);
    EXPECT_EQ(StyleOf(wide)->FStylename, c.name);
    ASSERT_EQ(responder.Requests().size(), c.errors);
    EXPECT_EQ(responder.Requests().back().text, "Enter a unique style-name, please.");
  }
  // Renaming the ancestor renames the descendants' ancestor name and becomes the recent style.
  EXPECT_TRUE(tree->Node_Edited(normal, " Base "));
  EXPECT_EQ(StyleOf(wide)->FAncestorName, "Base");
  // The path of the descendant follows the rename too; its last part is "Print" from the final row
  // above.
  EXPECT_EQ(StyleOf(wide)->FNodePath, "Project\\Base\\Print\\");
  EXPECT_EQ(StyleTree_RecentStylename(), "Base");
  EXPECT_TRUE(host.modified);
}

TEST_F(TreeFixture, InPlaceEditorRefusesTheRootAndCommitsThroughTheRules) {
  tree->show();
  // The root is not a style, so asking for an editor on it has to open none.
  tree->editItem(tree->RootNode());
  EXPECT_FALSE(tree->IsEditing());
  QTreeWidgetItem* a = Add(kLayout, "A");
  Add(kLayout, "B");
  tree->setCurrentItem(a);
  tree->editItem(a);
  ASSERT_TRUE(tree->IsEditing());
  auto* line = tree->findChild<QLineEdit*>();
  ASSERT_NE(line, nullptr);
  // Differs from the sibling "B" only in case, which counts as a duplicate within one kind.
  line->setText("b");
  QTest::keyClick(line, Qt::Key_Return);
  // The item delegate handles Return through the event queue, so the outcome can be checked only
  // after the events have run.
  QCoreApplication::processEvents();
  EXPECT_EQ(a->text(0).toStdString(), "A");
  ASSERT_EQ(responder.Requests().size(), 1U);
  EXPECT_EQ(responder.Requests()[0].text, "Enter a unique style-name, please.");
}

TEST_F(TreeFixture, DropsFollowTheAttachModes) {
  QTreeWidgetItem* l1 = Add(kLayout, "L1");
  QTreeWidgetItem* l2 = Add(kLayout, "L2");
  QTreeWidgetItem* p1 = Add(kPicture, "P1");
  // On a layout style's label: its descendant.
  EXPECT_TRUE(tree->Drop_Node(l2, l1, true));
  EXPECT_EQ(StyleOf(l2)->FNodePath, "Project\\L1\\L2\\");
  EXPECT_EQ(StyleOf(l2)->FAncestorName, "L1");
  // On a picture style's label under the root: before it.
  QTreeWidgetItem* l3 = Add(kLayout, "L3", l2);
  // "L3" becomes a sibling in front of "P1" instead of its child, and leaving "L2" empties its
  // ancestor name.
  EXPECT_TRUE(tree->Drop_Node(l3, p1, true));
  EXPECT_EQ(Shape(), "Project\n L1\n  L2\n L3\n P1\n");
  EXPECT_EQ(StyleOf(l3)->FAncestorName, "");
  // On its own descendant, and on another kind below a style: nothing moves.
  QTreeWidgetItem* e1 = Add(kEditor, "E1", l2);
  const std::string before = Shape();
  EXPECT_EQ(before, "Project\n L1\n  L2\n   E1\n L3\n P1\n");
  // Moving "L1" below its own child would cut both off from the root.
  EXPECT_FALSE(tree->Drop_Node(l1, l2, true));
  // "E1" is an editor style below a layout style, so the layout style "L3" can become neither its
  // descendant nor its neighbour there.
  EXPECT_FALSE(tree->Drop_Node(l3, e1, true));
  EXPECT_FALSE(tree->Can_DropOn(l3, e1));
  EXPECT_EQ(Shape(), before);
  // The stored layout rebuilds the same tree.
  tree->Setup();
  EXPECT_EQ(Shape(), "Project\n L1\n  L2\n   E1\n L3\n P1\n");
}

TEST_F(TreeFixture, CtrlArrowsMoveIntoAndOutOfStyles) {
  QTreeWidgetItem* a = Add(kLayout, "A");
  QTreeWidgetItem* b = Add(kLayout, "B");
  tree->show();
  tree->setCurrentItem(b);
  // Ctrl+Right makes the node a child of the sibling before it, and Ctrl+Left below takes it out
  // again to the level of its parent.
  QTest::keyClick(tree.get(), Qt::Key_Right, Qt::ControlModifier);
  EXPECT_EQ(b->parent(), a);
  EXPECT_EQ(StyleOf(b)->FAncestorName, "A");
  EXPECT_EQ(tree->currentItem(), b);
  QTest::keyClick(tree.get(), Qt::Key_Left, Qt::ControlModifier);
  EXPECT_EQ(b->parent(), tree->RootNode());
  EXPECT_EQ(StyleOf(b)->FAncestorName, "");
  EXPECT_EQ(StyleOf(b)->FNodePath, "Project\\B\\");
  // Space edits, Delete deletes, Ctrl+Enter edits on a style and creates on the root.
  QTest::keyClick(tree.get(), Qt::Key_Space);
  QTest::keyClick(tree.get(), Qt::Key_Delete);
  QTest::keyClick(tree.get(), Qt::Key_Return, Qt::ControlModifier);
  tree->setCurrentItem(tree->RootNode());
  QTest::keyClick(tree.get(), Qt::Key_Return, Qt::ControlModifier);
  // Two edits: one from Space and one from Ctrl+Enter while a style was current. The Ctrl+Enter on
  // the root counts as the one new style.
  EXPECT_EQ(host.edits, 2);
  EXPECT_EQ(host.deletes, 1);
  EXPECT_EQ(host.news, 1);
}

TEST_F(TreeFixture, CopyOfTheRootTakesEveryStyleAncestorsFirst) {
  // Tree order puts the deep chain first; the copy still lists every ancestor before its descendants.
  QTreeWidgetItem* a = Add(kLayout, "A");
  QTreeWidgetItem* b = Add(kLayout, "B", a);
  Add(kLayout, "C", b);
  Add(kPicture, "P");
  tree->setCurrentItem(tree->RootNode());
  tree->Execute_CopyCut(false);
  // An entry reads kind, name and ancestor: "0:B<A" is the layout style "B" derived from "A". The
  // order goes level by level, so "P" comes before "B" although it stands last in the tree.
  EXPECT_EQ(ClipboardStyles(), (std::vector<std::string>{"0:A<", "1:P<", "0:B<A", "0:C<B"}));
  EXPECT_EQ(manager.Count(), 4);
}

TEST_F(TreeFixture, CutDeletesDeepestFirstAndKeepsNodesWithChildren) {
  QTreeWidgetItem* a = Add(kLayout, "A");
  QTreeWidgetItem* b = Add(kLayout, "B", a);
  QTreeWidgetItem* p = Add(kPicture, "P");
  // Starts from an empty selection, so that exactly "B" and "P" are cut.
  tree->clearSelection();
  b->setSelected(true);
  p->setSelected(true);
  // `NoUpdate` moves the current item without replacing the selection of two nodes.
  tree->setCurrentItem(b, 0, QItemSelectionModel::NoUpdate);
  tree->Execute_CopyCut(true);
  EXPECT_EQ(ClipboardStyles(), (std::vector<std::string>{"1:P<", "0:B<A"}));
  // "A" was not selected and stays, now without its child.
  EXPECT_EQ(Shape(), "Project\n A\n");
  EXPECT_EQ(manager.Count(), 1);
  EXPECT_TRUE(host.modified);
}

TEST_F(TreeFixture, PasteWithAClashAsksAndPlansPerStyle) {
  QTreeWidgetItem* a = Add(kLayout, "A");
  Add(kLayout, "B", a);
  tree->setCurrentItem(tree->RootNode());
  tree->Execute_CopyCut(false);

  // Starts as true, so the false expected below has to come from `Execute_Paste`.
  bool pasted = true;
  EXPECT_TRUE(PasteAnswering(*tree, "Cancel", pasted));
  EXPECT_FALSE(pasted);
  EXPECT_EQ(manager.Count(), 2);

  EXPECT_TRUE(PasteAnswering(*tree, "&New", pasted));
  EXPECT_TRUE(pasted);
  // Both copied names clash and get the suffix "-1". The ancestor name is translated along with
  // them, so "B-1" hangs below "A-1" and not below the old "A".
  EXPECT_EQ(Shape(), "Project\n A\n  B\n A-1\n  B-1\n");
  const TGraphStyle_Base* b1 = manager.Get_Style(kLayout, "B-1");
  ASSERT_NE(b1, nullptr);
  EXPECT_EQ(b1->FAncestorName, "A-1");
  EXPECT_EQ(StyleTree_RecentStylename(), "B-1");
  EXPECT_EQ(tree->SelectedStyle(), b1);

  // Over-write changes the values of the held styles and adds nothing.
  manager.Get_Style(kLayout, "A")->FAncestorName = "";
  // The clipboard still holds "A" and "B". Both exist, so the count stays at 4.
  EXPECT_TRUE(PasteAnswering(*tree, "&Over-write", pasted));
  EXPECT_TRUE(pasted);
  EXPECT_EQ(manager.Count(), 4);
}

TEST_F(TreeFixture, PasteWithoutClashAddsAndDamagedDataPastesNothing) {
  {
    TStyleManager other;
    TTreeview_StyleManger source(nullptr, &host, &other);
    source.Setup();
    source.Add_StyleNode(nullptr, Create_GraphStyle(kEditor, "Letter", nullptr));
    source.setCurrentItem(source.RootNode());
    source.Execute_CopyCut(false);
  }
  bool pasted = false;
  // No name clashes, so no form appears and the paste goes straight through.
  EXPECT_FALSE(PasteAnswering(*tree, "", pasted));
  EXPECT_TRUE(pasted);
  EXPECT_EQ(Shape(), "Project\n Letter\n");

  const std::vector<uint8_t> damaged = {1, 2, 3, 4, 5, 6, 7, 8};
  // Offered under the real clipboard format, so the paste accepts the data and fails while reading
  // it. One message is shown, and "Letter" remains the only style.
  Put_ClipboardStream(ClipboardFormat_GraphItems(), damaged);
  EXPECT_FALSE(tree->Execute_Paste());
  ASSERT_EQ(responder.Requests().size(), 1U);
  EXPECT_FALSE(responder.Requests()[0].text.empty());
  EXPECT_EQ(manager.Count(), 1);
}

TEST_F(TreeFixture, SelectRecentTakesKindAndNameIgnoringCase) {
  Add(kLayout, "P1");
  QTreeWidgetItem* picture = Add(kPicture, "P1");
  QTreeWidgetItem* layout2 = Add(kLayout, "Wide");
  // Clears the current item, so the match below can't be left over from adding nodes.
  tree->setCurrentItem(nullptr);
  tree->SelectRecent(true, kPicture, "p1");
  EXPECT_EQ(tree->currentItem(), picture);
  StyleTree_RecentStylename() = "wide";
  StyleTree_RecentStyleType() = kLayout;
  // With false the kind and name passed in are ignored and the recent style decides; otherwise
  // "P1" would be selected again.
  tree->SelectRecent(false, kPicture, "p1");
  EXPECT_EQ(tree->currentItem(), layout2);
}

TEST_F(TreeFixture, PasteFormRendersItsChoices) {
  TForm_StylePaste form;
  form.adjustSize();
  EXPECT_TRUE(form.grab().save(ScreenshotFolder() + "/StylePaste.png"));
  QTreeWidgetItem* a = Add(kLayout, "Normal");
  QTreeWidgetItem* f = Create_SMNode(tree->RootNode(), "Folder");
  // The null style makes this node a folder, which can hold styles of different kinds.
  Set_SMNodeData(f, std::make_unique<TSMNodeDataClass>(nullptr, f, false));
  TTreeview_StyleManger::Update_NodeImage(f);
  Add(kLayout, "Wide", a);
  Add(kPicture, "Print", f);
  Add(TGraphStyleTypes::gst_Annot, "Callout", f);
  Add(kEditor, "Letter");
  tree->expandAll();
  tree->Select_Node(a);
  // `Select_Node` leaves a single node selected, whatever was selected before.
  EXPECT_EQ(tree->selectedItems().size(), 1);
  tree->show();
  EXPECT_TRUE(tree->grab().save(ScreenshotFolder() + "/StyleTree.png"));
}

}  // namespace style_tree_test
