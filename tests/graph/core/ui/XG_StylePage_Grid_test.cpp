/*
 * Exercises the size and grid page of the layout style editor, together with the colour list form
 * that the page contains. Styles are loaded with Set_Param, edited through buttons, fields,
 * dialogs and drops, and read back with Get_Param. The host records clicks, the graph types they
 * concern and posted messages, so the tests can tell a user edit from a load. Colour entries are
 * addressed by a group number and an index, as in Find_HSLObject(1000, 3), or by their row in the
 * list. The tab chosen last is shared between page objects, so a test that depends on a tab
 * selects it itself.
 */
#include "XG_StylePage_Grid.h"

#include <gtest/gtest.h>

#include <QAbstractButton>
#include <QButtonGroup>
#include <QCheckBox>
#include <QPushButton>
#include <QRadioButton>
#include <QTabWidget>

#include "CanvasTestSupport.h"
#include "MTNEdit.h"
#include "StylePageTestHost.h"
#include "XG_StyleColorsDialog.h"

namespace grid_page_test {

using style_page_test::DeliverPosted;
using style_page_test::GrabViewport;
using style_page_test::HostProbe;
using style_page_test::MakeLayoutStyle;
using style_page_test::Message;
using style_page_test::RowCenter;
using style_page_test::WithModal;

// Returns the first row at or after from whose whole text matches, leading blanks included, or -1
// if there is none. A larger from finds a later row with the same text.
int RowOfText(const QListWidget* list, const char* text, int from = 0) {
  for (int i = from; i < list->count(); ++i)
    if (list->item(i)->text() == QString::fromLatin1(text)) return i;
  return -1;
}

struct GridPageFixture : ::testing::Test {
  GridPageFixture() {
    page = new TForm_Style_LayoutGridSizing;
    host.Embed(page);
    host.resize(900, 560);
    host.show();
    // The colour form comes from the page, so edits made through it show up in the page's own
    // Get_Param.
    colors = page->Form_GridColors();
  }
  HostProbe host;
  TForm_Style_LayoutGridSizing* page = nullptr;
  TForm_Style_LayoutGridColors* colors = nullptr;
  std::unique_ptr<TGraphStyle_Layout> style = MakeLayoutStyle("Hall");
};

TEST_F(GridPageFixture, AGridStyleWithoutButtonKeepsThePressedOne) {
  style->FGrid.GridStyles[TGraphTypes::gt_Polar] = TGridStyleTypes::gs_OutsideTicks;
  page->Set_Param(style.get(), nullptr);
  QButtonGroup* polar = page->GridButtons(1);
  EXPECT_EQ(polar->checkedId(), 1);
  // Bold type marks the pressed button, and the font has to follow when the choice changes.
  EXPECT_TRUE(polar->button(1)->font().bold());
  EXPECT_FALSE(polar->button(0)->font().bold());
  auto inside = MakeLayoutStyle("Inside");
  // The polar group has no button for this style, so loading it leaves button 1 pressed from the
  // load before.
  inside->FGrid.GridStyles[TGraphTypes::gt_Polar] = TGridStyleTypes::gs_Inside;
  page->Set_Param(inside.get(), nullptr);
  EXPECT_EQ(polar->checkedId(), 1);
  page->Get_Param(inside.get());
  // Get_Param writes what the pressed button stands for. The loaded gs_Inside is therefore
  // replaced by gs_OutsideTicks, even though the user touched nothing.
  EXPECT_EQ(inside->FGrid.GridStyles[TGraphTypes::gt_Polar], TGridStyleTypes::gs_OutsideTicks);
  EXPECT_TRUE(host.clicks.empty());
}

TEST_F(GridPageFixture, ClicksReportTheirGraphType) {
  page->Set_Param(style.get(), nullptr);
  page->PageControl->setCurrentWidget(page->Tab_Grid);
  page->GridButtons(1)->button(0)->click();
  page->GridButtons(2)->button(1)->click();
  page->Check_ShowCoordAxis->click();
  page->Check_LogDynAbsc->click();
  // Four clicks give three graph types: group 1 reports polar, group 2 contour and the coordinate
  // axis box balloon. The box for the logarithmic setting notifies the host without naming a type.
  EXPECT_EQ(host.graphTypes,
            (std::vector<TGraphTypes>{TGraphTypes::gt_Polar, TGraphTypes::gt_Contour, TGraphTypes::gt_Ballon}));
  EXPECT_EQ(host.clicks.size(), 4u);
  EXPECT_TRUE(page->GridButtons(2)->button(1)->font().bold());
  page->Get_Param(style.get());
  EXPECT_EQ(style->FGrid.GridStyles[TGraphTypes::gt_Contour], TGridStyleTypes::gs_OutsideTicks);
  // Both boxes were ticked after loading, so one click each clears them.
  EXPECT_FALSE(style->FGrid.ShowCoordAxisBallon);
  EXPECT_FALSE(style->FGrid.LogDynAbsc);
}

TEST_F(GridPageFixture, TheAspectRatioCountsOnlyWhenChosen) {
  style->FGrid.SizingType = TGraphSizingTypes::gsz_Window;
  style->FGrid.AspectRatio = 0.75;
  page->Set_Param(style.get(), nullptr);
  EXPECT_FALSE(page->NEd_AspectRatio->isEnabled());
  // 20 is out of range, but with window sizing the field is disabled and its content does not
  // count. The page may close, and Get_Param leaves the 0.75 alone.
  page->NEd_AspectRatio->setText(QStringLiteral("20"));
  EXPECT_TRUE(page->Can_Close());
  page->Get_Param(style.get());
  EXPECT_EQ(style->FGrid.AspectRatio, 0.75);
  EXPECT_EQ(style->FGrid.SizingType, TGraphSizingTypes::gsz_Window);

  page->PageControl->setCurrentWidget(page->Tab_Size);
  // Button 1 selects sizing by aspect ratio, which enables the field and makes its value count.
  page->Radio_Sizing->Button(1)->click();
  EXPECT_TRUE(page->NEd_AspectRatio->isEnabled());
  // Typed keys add to the text already there, so the field is emptied first; otherwise a leftover
  // 20 would become 2020.
  page->NEd_AspectRatio->setText(QString());
  QTest::keyClicks(page->NEd_AspectRatio, QStringLiteral("20"));
  EXPECT_FALSE(page->Can_Close());
  // Leaves the tab with the bad field on purpose: Show_Error has to bring it back to the front
  // before the user can correct the value.
  page->PageControl->setCurrentWidget(page->Tab_Grid);
  page->Show_Error();
  EXPECT_EQ(page->PageControl->currentWidget(), page->Tab_Size);
  EXPECT_TRUE(host.errorPanel->text().startsWith(QStringLiteral("Entered values are out of range")))
      << host.errorPanel->text().toStdString();
  // 2 is accepted where 20 was refused, and now both the ratio and the sizing type are written.
  page->NEd_AspectRatio->setText(QStringLiteral("2"));
  EXPECT_TRUE(page->Can_Close());
  page->Get_Param(style.get());
  EXPECT_EQ(style->FGrid.AspectRatio, 2.0);
  EXPECT_EQ(style->FGrid.SizingType, TGraphSizingTypes::gsz_AspectRatio);
}

TEST_F(GridPageFixture, TheLastChosenTabReopens) {
  page->Set_Param(style.get(), nullptr);
  // Passing through the colours tab makes the next call a real change of tab, since a tab widget
  // reports no change when the current tab is chosen again.
  page->PageControl->setCurrentWidget(page->Tab_Colors);
  page->PageControl->setCurrentWidget(page->Tab_Grid);
  TForm_Style_LayoutGridSizing second;
  second.Set_Param(style.get(), nullptr);
  // The second page was never told about a tab, so the choice must be remembered outside the page
  // object.
  EXPECT_EQ(second.PageControl->currentWidget(), second.Tab_Grid);
  page->Set_Param(style.get(), nullptr);
  EXPECT_EQ(page->PageControl->currentWidget(), page->Tab_Grid);
  // The remembered tab outlives this page, so it is put back to the size tab for pages created
  // later.
  page->PageControl->setCurrentWidget(page->Tab_Size);
}

TEST_F(GridPageFixture, ResetLabelNamesTheAncestorLiterally) {
  auto ancestor = MakeLayoutStyle("A%1B");
  page->Set_Param(style.get(), ancestor.get());
  EXPECT_EQ(page->Label_Reset->text(), QStringLiteral("Reset \"Size & Grid\" to ancestor-style \"A%1B\""));
  EXPECT_TRUE(page->Button_Reset->isEnabled());
  // Changes the ancestor after it was passed to Set_Param. Reset must pick up these values, so the
  // page reads the ancestor at the click and the ancestor has to stay alive until then.
  ancestor->FGrid.LogDynOrdi = false;
  ancestor->FGrid.BkGroundHSLs[TGraphBkGroundTypes::gbk_LegendList] =
      Make_BkGroundHSLRec(TBkGroundPaintTypes::bp_Opaque, 1, 2, 3);
  page->Button_Reset->click();
  EXPECT_FALSE(page->Check_LogDynOrdi->isChecked());
  // Index 3 in group 1000 is the legend list entry, whose last colour number was set to 3 above.
  EXPECT_EQ(colors->Find_HSLObject(1000, 3)->Lum, 3);
  EXPECT_EQ(host.clicks.size(), 1u);
  // Without an ancestor there is nothing to reset to, so button and label are both disabled.
  page->Set_Param(style.get(), nullptr);
  EXPECT_FALSE(page->Button_Reset->isEnabled());
  EXPECT_FALSE(page->Label_Reset->isEnabled());
}

TEST_F(GridPageFixture, ColourRowsFollowTheirTable) {
  page->Set_Param(style.get(), nullptr);
  // 26 colour entries and 5 headings make the 31 rows checked below.
  ASSERT_EQ(colors->HSLObjs().size(), 26u);
  const QListWidget* list = colors->ListBox;
  ASSERT_EQ(list->count(), 31);
  EXPECT_EQ(list->item(0)->text(), QStringLiteral("|Layout"));
  EXPECT_EQ(list->item(16)->text(), QStringLiteral("Contour level marker line"));
  EXPECT_EQ(list->item(28)->text(), QStringLiteral("Latitude grid (nord-south)"));
  EXPECT_EQ(list->item(30)->text(), QStringLiteral("Latitude legend arc"));
  int headings = 0;
  for (int i = 0; i < list->count(); ++i) {
    // A leading bar in the item text marks a heading. Headings have no object behind them, so
    // RowObject gives null and callers must allow for that.
    const bool heading = list->item(i)->text().startsWith(QLatin1Char('|'));
    headings += heading ? 1 : 0;
    EXPECT_EQ(colors->RowObject(i) == nullptr, heading) << i;
  }
  EXPECT_EQ(headings, 5);
  // Row order is not index order: row 2 holds index 1 of its group, while row 4 holds index 6. A
  // row therefore has to be looked up and can't be computed from an index.
  EXPECT_TRUE(colors->RowObject(2)->Match_Index(1000, 1));
  EXPECT_TRUE(colors->RowObject(4)->Match_Index(1000, 6));
  EXPECT_TRUE(colors->RowObject(25)->Match_Index(3000, 7));

  // Headings are navy with white bold text.
  page->PageControl->setCurrentWidget(page->Tab_Colors);
  const QImage image = GrabViewport(colors->ListBox);
  const QRect r = list->visualItemRect(list->item(0));
  // Samples near the right end of the row, away from the heading text at its start.
  EXPECT_EQ(image.pixel(r.right() - 2, r.top() + 1), qRgb(0, 0, 128));
  // Edge smoothing leaves few purely white pixels and the number depends on the font, so a low
  // bound is used.
  EXPECT_GT(canvastest::CountPixels(image, qRgb(255, 255, 255), r), 10);
  const auto texts = style_page_test::DrawRowTexts(colors->ListBox, 0, false);
  ASSERT_EQ(texts.size(), 1u);
  // The bar is a marker in the item text and is not drawn.
  EXPECT_EQ(texts[0].text, "Layout");
  EXPECT_TRUE(texts[0].font.bold);
  EXPECT_EQ(texts[0].font.color, clWhite);
}

TEST_F(GridPageFixture, GetParamWritesEveryEntry) {
  page->Set_Param(style.get(), nullptr);
  for (const auto& obj : colors->HSLObjs()) {
    // Gives each entry a colour that tells where it came from. Dividing by 100 makes the group fit
    // a byte: 3000 becomes 30, so index 4 of that group gets 30, 4, 77.
    obj->Hue = static_cast<uint8_t>(obj->ListGroup() / 100);
    obj->Sat = static_cast<uint8_t>(obj->ListIndex());
    obj->Lum = 77;
  }
  // Three entries also get a property besides colour, one for each kind, to check that these are
  // written along with it.
  colors->Find_HSLObject(3000, 4)->PenStyle = TGraphPenStyleTypes::gps_DashDot;
  colors->Find_HSLObject(4000, 2)->PenWidth = 9;
  colors->Find_HSLObject(1000, 2)->BkGroundPaintType = TBkGroundPaintTypes::bp_Transparent;
  auto target = MakeLayoutStyle("Target");
  page->Get_Param(target.get());
  const TStyleGridStyleRec& g = target->FGrid;
  int i = 0;
  // List indexes start at 1, hence the increment before use: the third background must hold 10, 3,
  // 77. An entry written to the wrong place in the array fails here.
  for (const auto& e : g.BkGroundHSLs) EXPECT_EQ(e.HSL, Pack_HSL(10, ++i, 77));
  i = 0;
  for (const auto& e : g.GridItemHSLs) EXPECT_EQ(e.HSL, Pack_HSL(20, ++i, 77));
  i = 0;
  for (const auto& e : g.GridLineHSLs) EXPECT_EQ(e.HSL, Pack_HSL(30, ++i, 77));
  i = 0;
  for (const auto& e : target->Contours().FOutlineHSLs) EXPECT_EQ(e.HSL, Pack_HSL(40, ++i, 77));
  // The entries changed above by group and index are now read by name: 3000 and 4 is the phase
  // grid, 4000 and 2 the level marker, 1000 and 2 the graph rectangle.
  EXPECT_EQ(g.GridLineHSLs[TGraphGridLineTypes::ggl_GraphGridPhase].PenStyle, TGraphPenStyleTypes::gps_DashDot);
  EXPECT_EQ(target->Contours().FOutlineHSLs[TContourOutlineTypes::cou_LevelMarker].PenWidth, 9);
  EXPECT_EQ(g.BkGroundHSLs[TGraphBkGroundTypes::gbk_GraphRect].PaintType, TBkGroundPaintTypes::bp_Transparent);
}

TEST_F(GridPageFixture, EachEntryOpensItsOwnChoices) {
  page->Set_Param(style.get(), nullptr);
  page->PageControl->setCurrentWidget(page->Tab_Colors);
  DrawnList* list = colors->ListBox;
  // The flags tell which groups of controls the dialog must offer for that row; caption is the
  // heading of the row's group, a dash and the row text.
  struct Case {
    const char* row;
    bool bk, gridLine, penStyle, penWidth, contour;
    const char* caption;
  };
  const Case cases[] = {
      {"Handles for marker and proc window", false, false, false, false, false,
       "Markers etc - Handles for marker and proc window"},
      {"Legend list", true, false, false, false, false, "Layout - Legend list"},
      {"Contour outline", false, false, false, true, true, "Markers etc - Contour outline"},
      {"Longitude grid (east-west)", false, true, true, false, false,
       "Grid Lines Balloon-Graphs - Longitude grid (east-west)"},
  };
  for (const Case& c : cases) {
    list->SelectRow(RowOfText(list, c.row));
    EXPECT_TRUE(WithModal([&] { colors->Button_EditClick(); },
                          [&](QWidget* modal) {
                            auto* d = dynamic_cast<TForm_Style_Layout_Colors*>(modal);
                            ASSERT_NE(d, nullptr);
                            EXPECT_EQ(d->windowTitle().toStdString(), c.caption);
                            // isHidden looks at the control's own state, whereas isVisible would
                            // also be false when a parent is not shown.
                            EXPECT_EQ(!d->Radio_PaintType_BkGround->isHidden(), c.bk);
                            EXPECT_EQ(!d->Radio_PaintType_GridLine->isHidden(), c.gridLine);
                            EXPECT_EQ(!d->Radio_GridLineStyle->isHidden(), c.penStyle);
                            EXPECT_EQ(!d->Group_PenWidth->isHidden(), c.penWidth);
                            EXPECT_EQ(!d->Radio_PaintType_ContoutLines->isHidden(), c.contour);
                            // Leaves without Apply, so none of these rounds adds to the host's
                            // click count.
                            d->reject();
                          }))
        << c.row;
  }

  // The colours dialog's Apply reaches the selected entry.
  list->SelectRow(RowOfText(list, "Legend list"));
  EXPECT_TRUE(WithModal([&] { colors->Button_EditClick(); },
                        [&](QWidget* modal) {
                          auto* d = dynamic_cast<TForm_Style_Layout_Colors*>(modal);
                          ASSERT_NE(d, nullptr);
                          d->Radio_PaintType_BkGround->SetItemIndex(0);
                          // Hue rows go in steps of ten, so row 4 gives the 40 expected below.
                          style_page_test::ClickRow(d->ListBox_Hue, 4);
                          d->Button_Apply->click();
                          d->Button_Close->click();
                        }));
  EXPECT_EQ(colors->Find_HSLObject(1000, 3)->Hue, 40);
  EXPECT_EQ(colors->Find_HSLObject(1000, 3)->BkGroundPaintType, TBkGroundPaintTypes::bp_Opaque);
  // Apply is the first notification in this test; the four dialogs closed before it left the
  // record empty.
  EXPECT_EQ(host.clicks.size(), 1u);

  // The frame entry opens "Frame Type"; its Apply sets the frame type, Show graph reaches the host.
  list->SelectRow(RowOfText(list, "Frame style around graph area"));
  EXPECT_TRUE(WithModal([&] { colors->Button_EditClick(); },
                        [&](QWidget* modal) {
                          auto* d = dynamic_cast<TForm_Style_LayoutGridFrameType*>(modal);
                          ASSERT_NE(d, nullptr);
                          EXPECT_EQ(d->windowTitle(), QStringLiteral("Frame Type"));
                          // The dialog opens with the frame type of the loaded style. Button 3
                          // then selects the raised frame.
                          EXPECT_EQ(d->Get_Param(), TGraphFrameTypes::gft_Line);
                          d->Radio_FrameType->Button(3)->click();
                          d->Button_Apply->click();
                          d->Button_ShowGraph->click();
                          d->Button_Close->click();
                        }));
  EXPECT_EQ(colors->FrameType(), TGraphFrameTypes::gft_Raised);
  // Apply in the frame dialog adds the second notification, while showing the graph adds none and
  // travels as a message instead.
  EXPECT_EQ(host.clicks.size(), 2u);
  // The request to refresh the graph is posted, so it has to be delivered before the host's
  // messages can be compared.
  DeliverPosted();
  EXPECT_EQ(host.messages, (std::vector<Message>{{platform::kMsgRefreshTestGraph, 1, 0}}));
  page->Get_Param(style.get());
  EXPECT_EQ(style->FGrid.GraphFrameType, TGraphFrameTypes::gft_Raised);

  // A heading opens nothing, also on a double click.
  EXPECT_FALSE(WithModal(
      [&] {
        QTest::mouseDClick(list->viewport(), Qt::LeftButton, Qt::NoModifier, RowCenter(list, 6));
        // Gives a dialog opened with a delay the chance to appear. If one did come up, the second
        // callback would close it.
        QCoreApplication::processEvents();
      },
      [](QWidget* modal) { modal->close(); }));
}

TEST_F(GridPageFixture, DroppingAColourCopiesOnlyTheColour) {
  page->Set_Param(style.get(), nullptr);
  page->PageControl->setCurrentWidget(page->Tab_Colors);
  DrawnList* list = colors->ListBox;
  const int mainRow = RowOfText(list, "Main");
  // The two leading blanks belong to the item text and are needed for the match.
  const int subRow = RowOfText(list, "  Sub");
  // The drop changes the entries in place, so these pointers taken beforehand show the result.
  THSLObject* main = colors->RowObject(mainRow);
  THSLObject* sub = colors->RowObject(subRow);
  main->Hue = 12;
  main->Sat = 34;
  main->Lum = 56;
  // A pen style on the source and a paint type on the target serve as markers: a drop that copied
  // the whole entry would overwrite the target's own settings.
  main->PenStyle = TGraphPenStyleTypes::gps_Dot;
  sub->GridLinePaintType = TGridLinePaintTypes::gp_Merge;
  const TGraphPenStyleTypes subStyle = sub->PenStyle;
  EXPECT_FALSE(list->AutoDrag());
  colors->CheckBox_AllowDragging->click();
  EXPECT_TRUE(list->AutoDrag());
  list->SelectRow(mainRow);
  // The answer depends on the selected row: a colour entry may be dragged, a heading selected
  // further down may not.
  EXPECT_TRUE(colors->ListBox_DragOver());
  colors->ListBox_DragDrop(RowCenter(list, subRow));
  EXPECT_EQ((std::vector<int>{sub->Hue, sub->Sat, sub->Lum}), (std::vector<int>{12, 34, 56}));
  EXPECT_EQ(sub->PenStyle, subStyle);
  EXPECT_EQ(sub->GridLinePaintType, TGridLinePaintTypes::gp_Merge);
  EXPECT_TRUE(host.clicks.empty());
  // Onto a heading, or from one, nothing happens.
  colors->ListBox_DragDrop(RowCenter(list, 0));
  // Now the heading is the source. The drop is called even though DragOver refused, because the
  // drop itself must also ignore a heading.
  list->SelectRow(0);
  EXPECT_FALSE(colors->ListBox_DragOver());
  colors->ListBox_DragDrop(RowCenter(list, subRow));
  EXPECT_EQ(sub->Hue, 12);
}

TEST_F(GridPageFixture, CurveBackgroundForTheCurvePage) {
  // On a scale that ends at 240, hue 0 with full saturation and half lightness is pure red.
  style->FGrid.BkGroundHSLs[TGraphBkGroundTypes::gbk_BkGround] =
      Make_BkGroundHSLRec(TBkGroundPaintTypes::bp_Opaque, 0, 240, 120);
  page->Set_Param(style.get(), nullptr);
  EXPECT_EQ(page->Get_DialogCurveBkColor(), clRed);
  // Changes the paint type alone. The red is still stored in the style, but a transparent
  // background answers with the button face colour.
  style->FGrid.BkGroundHSLs[TGraphBkGroundTypes::gbk_BkGround].PaintType = TBkGroundPaintTypes::bp_Transparent;
  page->Set_Param(style.get(), nullptr);
  EXPECT_EQ(page->Get_DialogCurveBkColor(), clBtnFace);
}

// The page on each of its tabs, written for a human look.
TEST_F(GridPageFixture, PicturesOfTheThreeTabs) {
  auto ancestor = MakeLayoutStyle("Studio");
  // A merged grid line and a contour three pixels wide give the pictures rows that differ in more
  // than colour.
  style->FGrid.GridLineHSLs[TGraphGridLineTypes::ggl_GraphGrid1].PaintType = TGridLinePaintTypes::gp_Merge;
  style->Contours().FOutlineHSLs[TContourOutlineTypes::cou_Outline].PenWidth = 3;
  page->Set_Param(style.get(), ancestor.get());
  colors->ListBox->SelectRow(2);
  const struct {
    QWidget* tab;
    const char* file;
  } tabs[] = {{page->Tab_Size, "/StylePage_Size.png"},
              {page->Tab_Grid, "/StylePage_Grid.png"},
              {page->Tab_Colors, "/StylePage_GridColors.png"}};
  for (const auto& t : tabs) {
    // A grab shows the current tab, so each tab must be brought forward before its picture is
    // taken.
    page->PageControl->setCurrentWidget(t.tab);
    EXPECT_TRUE(host.grab().save(ScreenshotFolder() + QString::fromLatin1(t.file)));
  }
  // Puts the remembered tab back, as pages created later would otherwise open on the colours.
  page->PageControl->setCurrentWidget(page->Tab_Size);
}

}  // namespace grid_page_test
