/*
 * Checks how style pages and style dialogs tie into the window that embeds them. A HostProbe plays
 * that window and records the messages, clicks, graph types and edit changes that reach it; the
 * tests act on a page and then compare those records exactly. Messages are posted, not sent, so
 * DeliverPosted has to run before the message list is read. Style and ancestor handling is checked
 * on pages and dialogs that have no host.
 */
#include "XG_StylePages.h"

#include <gtest/gtest.h>

#include <QKeyEvent>
#include <QLineEdit>
#include <QVBoxLayout>

#include "MTNEdit.h"
#include "PrivateMessages.h"
#include "StylePageTestHost.h"
#include "XG_StylePage_Grid.h"

namespace style_pages_test {

using style_page_test::DeliverPosted;
using style_page_test::HostProbe;
using style_page_test::MakeLayoutStyle;
using style_page_test::Message;

// A page with an edit of its own, an embedded page with another edit and a dialog with a third.
class ProbePage : public TForm_Style_LayoutBase {
 public:
  ProbePage() {
    auto* layout = new QVBoxLayout(this);
    own = new TMTNEdit(this);
    inner = new TForm_Style_LayoutBase(this);
    innerEdit = new TMTNEdit(inner);
    // Left out of the layout but still a child of the page, so its edit is found below the page in
    // the widget tree.
    dialog = new TForm_HelpBase(this);
    dialogEdit = new TMTNEdit(dialog);
    layout->addWidget(own);
    layout->addWidget(inner);
  }
  TMTNEdit* own = nullptr;
  TForm_Style_LayoutBase* inner = nullptr;
  TMTNEdit* innerEdit = nullptr;
  TForm_HelpBase* dialog = nullptr;
  TMTNEdit* dialogEdit = nullptr;
};

TEST(StylePageBase, LinkSubFormsReachesOnlyTheEditsOfThePageItself) {
  HostProbe host;
  auto* page = new ProbePage;
  host.Embed(page);
  EXPECT_EQ(page->own->AA_ErrMsgPanel(), host.errorPanel);
  EXPECT_TRUE(page->own->AA_OnChangeEx());
  EXPECT_TRUE(page->own->AA_OnReturnPressed());
  EXPECT_TRUE(page->own->OnExit());
  // Both edits are descendants of the page too; the linking has to stop at an embedded page or
  // dialog instead of taking in all widgets below.
  for (TMTNEdit* other : {page->innerEdit, page->dialogEdit}) {
    EXPECT_EQ(other->AA_ErrMsgPanel(), nullptr);
    EXPECT_FALSE(other->AA_OnChangeEx());
    EXPECT_FALSE(other->OnExit());
  }
  EXPECT_EQ(page->Form_Host(), &host);
  EXPECT_EQ(page->Panel_Error(), host.errorPanel);
  // Proves that the link works and reports one change once, beyond the handler merely being set.
  page->own->setText(QStringLiteral("3"));
  EXPECT_EQ(host.changeEx, 1);

  // The size-and-grid page passes the call on to its grid-colours page.
  HostProbe host2;
  auto* sizing = new TForm_Style_LayoutGridSizing;
  host2.Embed(sizing);
  EXPECT_EQ(sizing->NEd_AspectRatio->AA_ErrMsgPanel(), host2.errorPanel);
  EXPECT_EQ(sizing->Form_GridColors()->Form_Host(), &host2);
  EXPECT_EQ(sizing->Form_GridColors()->Panel_Error(), host2.errorPanel);
}

TEST(StylePageBase, AncestorCountsOnlyWhenNamedAndNotTheStyleItself) {
  DejaVuTestApp();
  auto style = MakeLayoutStyle("Hall");
  auto same = MakeLayoutStyle("HALL");
  auto unnamed = MakeLayoutStyle("");
  auto other = MakeLayoutStyle("Base");
  struct Case {
    TGraphStyle_Layout* style;
    TGraphStyle_Layout* ancestor;
    bool has;
  };
  // Hall and HALL count as one style, so names are compared without regard to case. With a null
  // style even a named ancestor does not count, and Get_StyleOrAncestor(true) then returns the
  // null style.
  const Case cases[] = {{style.get(), nullptr, false},
                        {style.get(), unnamed.get(), false},
                        {style.get(), same.get(), false},
                        {nullptr, other.get(), false},
                        {style.get(), other.get(), true}};
  for (const Case& c : cases) {
    TForm_Style_LayoutBase page;
    page.Set_Param(c.style, c.ancestor);
    EXPECT_EQ(page.HasStyleAncestor(), c.has);
    EXPECT_EQ(page.Get_StyleOrAncestor(true), c.has ? c.ancestor : c.style);
    EXPECT_EQ(page.Get_StyleOrAncestor(false), c.style);
  }

  TForm_Style_Base dialog;
  dialog.Set_Param(style.get(), unnamed.get(), true);
  EXPECT_FALSE(dialog.HasAncestor());
  EXPECT_TRUE(dialog.IsNew());
  // The same dialog is set a second time, so neither answer may stick from the first call.
  dialog.Set_Param(style.get(), other.get(), false);
  EXPECT_TRUE(dialog.HasAncestor());
  EXPECT_FALSE(dialog.IsNew());
}

TEST(StylePageBase, TestGraphMessagesReachTheHost) {
  HostProbe host;
  auto* page = new ProbePage;
  host.Embed(page);
  // The page passes the message on with both numbers unchanged, here 0 and 7.
  platform::Post_PrivateMessage(page, platform::kMsgRefreshTestGraph, 0, 7);
  DeliverPosted();
  EXPECT_EQ(host.messages, (std::vector<Message>{{platform::kMsgRefreshTestGraph, 0, 7}}));

  // Ctrl+G on the page and, through the key preview, in one of its edits; a plain G is typed.
  host.messages.clear();
  QTest::keyClick(page, Qt::Key_G, Qt::ControlModifier);
  QTest::keyClick(page->own, Qt::Key_G, Qt::ControlModifier);
  // Three key strokes, two expected messages: this one may add none.
  QTest::keyClick(page->own, Qt::Key_G);
  DeliverPosted();
  EXPECT_EQ(host.messages,
            (std::vector<Message>{{platform::kMsgRefreshTestGraph, 1, 0}, {platform::kMsgRefreshTestGraph, 1, 0}}));

  // A dialog whose owner is no layout page posts nothing.
  HostProbe plain;
  Post_ShowTestGraph(&plain);
  Post_ShowTestGraph(nullptr);
  // An unwanted message would still wait in the queue, and the list would look empty without this
  // call.
  DeliverPosted();
  EXPECT_TRUE(plain.messages.empty());
}

TEST(StylePageBase, ChangesAreReportedOnlyOutsideFilling) {
  HostProbe host;
  auto* page = new TForm_Style_LayoutGridSizing;
  host.Embed(page);
  auto style = MakeLayoutStyle("Hall");
  auto ancestor = MakeLayoutStyle("Base");
  // Set_Param and Reset_Param write to the page by program; neither may reach the host as a click
  // or a graph type change.
  page->Set_Param(style.get(), ancestor.get());
  page->Form_GridColors()->Reset_Param();
  EXPECT_TRUE(host.clicks.empty());
  EXPECT_TRUE(host.graphTypes.empty());
  page->Do_SubControlsOnClick();
  page->Do_GraphTypeChanged(TGraphTypes::gt_Contour);
  // The sender the host sees is the page itself.
  EXPECT_EQ(host.clicks, std::vector<TObject*>{page});
  EXPECT_EQ(host.graphTypes, std::vector<TGraphTypes>{TGraphTypes::gt_Contour});
}

}  // namespace style_pages_test
