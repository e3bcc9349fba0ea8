#pragma once

// What the tests of the style tree and the style manager share: a host probe that counts the tree's calls, a
// fixture with a private manager and a tree on it, and helpers for the clipboard and node paths.

#include <gtest/gtest.h>

#include <QApplication>
#include <QClipboard>
#include <QMimeData>

#include <memory>
#include <string>
#include <vector>

#include "../../platform/gui/GuiTestApp.h"
#include "../core/ui/StylePageTestHost.h"
#include "MessageBoxes.h"
#include "W_Procs_Window.h"
#include "XG_Graph_Server.h"
#include "XG_Grid_Clipboard.h"
#include "XG_StyleManager_Treeview.h"

namespace style_tree_test {

using style_page_test::WithModal;

class TreeHostProbe : public TStyleTreeHost {
 public:
  bool Execute_Styles_New() override {
    ++news;
    return true;
  }
  bool Execute_Styles_Edit() override {
    ++edits;
    return true;
  }
  bool Execute_Styles_Del() override {
    ++deletes;
    return true;
  }
  void Set_Modified(bool aValue) override { modified = aValue; }
  int news = 0;
  int edits = 0;
  int deletes = 0;
  bool modified = false;
};

// The names of the styles on the clipboard, in clipboard order ("type:name<ancestor").
inline std::vector<std::string> ClipboardStyles() {
  std::vector<std::string> names;
  TGraphItemsClipboardList list(nullptr);
  if (!list.ReadFromClipboard()) return names;
  list.ConvertToStyles();
  for (int32_t i = 0; i < list.Count(); ++i) {
    if (const auto* gs = dynamic_cast<const TGraphStyle_Base*>(list.Items(i))) {
      names.push_back(std::to_string(static_cast<int>(gs->StyleType())) + ":" + gs->FStylename + "<" +
                      gs->FAncestorName);
    }
  }
  return names;
}

struct TreeFixture : ::testing::Test {
  TreeFixture() : guard(&responder) {
    style_page_test::AppFirst();
    Init_XGUtils();
    QApplication::clipboard()->clear();
    tree = std::make_unique<TTreeview_StyleManger>(nullptr, &host, &manager);
    tree->resize(320, 400);
    tree->Setup();
  }
  ~TreeFixture() override { tree.reset(); }

  // A style of the kind with its defaults, placed as last child of aParent (the root for nullptr).
  QTreeWidgetItem* Add(TGraphStyleTypes aType, const std::string& aName, QTreeWidgetItem* aParent = nullptr) {
    return tree->Add_StyleNode(aParent, Create_GraphStyle(aType, aName, nullptr));
  }
  TGraphStyle_Base* StyleOf(QTreeWidgetItem* aNode) const { return SMNode_GetNodeData(aNode)->FGS; }
  // The texts below aNode in tree order, each indented by its level.
  static void Shape(const QTreeWidgetItem* aNode, std::string& aOut, int aLevel = 0) {
    aOut += std::string(static_cast<std::size_t>(aLevel), ' ') + aNode->text(0).toStdString() + "\n";
    for (int i = 0; i < aNode->childCount(); ++i) Shape(aNode->child(i), aOut, aLevel + 1);
  }
  std::string Shape() const {
    std::string out;
    Shape(tree->RootNode(), out);
    return out;
  }

  TStyleManager manager;
  TreeHostProbe host;
  platform::ScriptedResponder responder;
  platform::ScopedDialogResponder guard;
  std::unique_ptr<TTreeview_StyleManger> tree;
};

}  // namespace style_tree_test
