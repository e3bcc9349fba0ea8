/*
 * Exercises the curve page of a layout style editor by working its widgets and reading the results
 * back. A style goes in through Set_Param, the test changes controls as a user would, and
 * Get_Param writes the page's state into a second style. The host in which the page is embedded
 * records notifications in host.clicks, which separates user edits from plain loading. The tests
 * also cover row dragging, both resets, the colours dialog and the pixels of the drawn rows, and
 * the last one saves a picture.
 */
#include "XG_StylePage_Curve.h"

#include <gtest/gtest.h>

#include <QCheckBox>
#include <QComboBox>
#include <QPushButton>
#include <QRadioButton>

#include "CanvasTestSupport.h"
#include "MTNEdit.h"
#include "StylePageTestHost.h"
#include "XG_StyleColorsDialog.h"

namespace curve_page_test {

using style_page_test::GrabViewport;
using style_page_test::HostProbe;
using style_page_test::MakeLayoutStyle;
using style_page_test::RowCenter;
using style_page_test::WithModal;

// Keeps the list order, so comparing the result checks order and count as well as the texts. A
// combo without items gives an empty list.
QStringList ComboTexts(const QComboBox* combo) {
  QStringList texts;
  for (int i = 0; i < combo->count(); ++i) texts << combo->itemText(i);
  return texts;
}

// Chooses the combo item with that text as the user does (the activated signal follows).
void ChooseItem(QComboBox* combo, const QString& text) {
  // findText compares the whole text by default, so callers must pass the trailing blanks that
  // some items carry.
  const int index = combo->findText(text);
  // A failed ASSERT leaves this helper and not the calling test, which carries on with the old
  // choice.
  ASSERT_GE(index, 0) << text.toStdString();
  combo->setCurrentIndex(index);
  // setCurrentIndex does not emit activated, which Qt reserves for user interaction, so it is
  // emitted by hand.
  emit combo->activated(index);
}

struct CurvePageFixture : ::testing::Test {
  CurvePageFixture() {
    page = new TForm_Style_LayoutCurve;
    host.Embed(page);
    host.resize(700, 640);
    host.show();
    // Outlined and Arrow are the last items of their lists, so a page that just showed the first
    // item would fail the type checks.
    style->FCurves.BarType = TCurveBarTypes::cbt_Outlined;
    style->FCurves.SpikeType = TCurveSpikeTypes::cst_Arrow;
    style->FCurves.BarFromBottom = true;
  }
  HostProbe host;
  TForm_Style_LayoutCurve* page = nullptr;
  std::unique_ptr<TGraphStyle_Layout> style = MakeLayoutStyle("Hall");
};

TEST_F(CurvePageFixture, TheOutlineChoosesTheTypeList) {
  page->Set_Param(style.get(), nullptr);
  EXPECT_TRUE(ComboTexts(page->Combo_BarSpikeType).isEmpty());
  EXPECT_FALSE(page->Combo_BarSpikeType->isEnabled());

  ChooseItem(page->Combo_Outline, QStringLiteral("Bars    "));
  EXPECT_EQ(ComboTexts(page->Combo_BarSpikeType), (QStringList{QStringLiteral("Filled"), QStringLiteral("Outlined")}));
  EXPECT_EQ(page->Combo_BarSpikeType->currentText(), QStringLiteral("Outlined"));
  EXPECT_TRUE(page->Check_BarFromBottom->isEnabled());
  ChooseItem(page->Combo_Outline, QStringLiteral("Spikes   "));
  EXPECT_EQ(ComboTexts(page->Combo_BarSpikeType),
            (QStringList{QStringLiteral("Line"), QStringLiteral("Bullet"), QStringLiteral("Arrow")}));
  EXPECT_EQ(page->Combo_BarSpikeType->currentText(), QStringLiteral("Arrow"));
  // Two choices, two notifications: loading the style with Set_Param added none.
  EXPECT_EQ(host.clicks.size(), 2u);

  ChooseItem(page->Combo_Outline, QStringLiteral("Curve   "));
  EXPECT_TRUE(ComboTexts(page->Combo_BarSpikeType).isEmpty());
  EXPECT_FALSE(page->Combo_BarSpikeType->isEnabled());
  EXPECT_FALSE(page->Check_BarFromBottom->isEnabled());
  // A disabled box can still be changed from code. The page now says false where the target says
  // true, which shows whether Get_Param skips the box for a plain curve.
  page->Check_BarFromBottom->setChecked(false);
  auto target = MakeLayoutStyle("Target");
  target->FCurves.BarType = TCurveBarTypes::cbt_Outlined;
  target->FCurves.SpikeType = TCurveSpikeTypes::cst_Bullet;
  target->FCurves.BarFromBottom = true;
  // Starts as bars so that go_Line afterwards proves the outline was written, while the other
  // three fields must survive.
  target->FCurves.Outline = TCurveOutlineTypes::go_Bars;
  page->Get_Param(target.get());
  EXPECT_EQ(target->FCurves.Outline, TCurveOutlineTypes::go_Line);
  EXPECT_EQ(target->FCurves.BarType, TCurveBarTypes::cbt_Outlined);
  EXPECT_EQ(target->FCurves.SpikeType, TCurveSpikeTypes::cst_Bullet);
  EXPECT_TRUE(target->FCurves.BarFromBottom);

  // With bars the type and the check are written.
  ChooseItem(page->Combo_Outline, QStringLiteral("Bars    "));
  ChooseItem(page->Combo_BarSpikeType, QStringLiteral("Filled"));
  page->Get_Param(target.get());
  EXPECT_EQ(target->FCurves.Outline, TCurveOutlineTypes::go_Bars);
  EXPECT_EQ(target->FCurves.BarType, TCurveBarTypes::cbt_Filled);
  // The box was cleared while it was disabled. Choosing bars again did not tick it, so false now
  // reaches the target.
  EXPECT_FALSE(target->FCurves.BarFromBottom);
}

TEST_F(CurvePageFixture, ControlsRoundTripAndTheLineWidthIsChecked) {
  style->FCurves.HaveSymbols = true;
  style->FCurves.SymbolDensity = TGraphSymbolDensityTypes::gsd_Spread;
  style->FCurves.DrawDimmed = true;
  style->FCurves.LineWidth = 3;
  page->Set_Param(style.get(), nullptr);
  EXPECT_EQ(page->Radio_Symbols->ItemIndex(), 1);
  EXPECT_EQ(page->Combo_SymbolDensity->currentText(), QStringLiteral("Spread"));
  EXPECT_EQ(page->NEd_CurveLineWidth->text(), QStringLiteral("3"));
  // Filling the controls from a style must not look like a user edit.
  EXPECT_TRUE(host.clicks.empty());
  auto target = MakeLayoutStyle("Target");
  page->Get_Param(target.get());
  EXPECT_TRUE(target->FCurves.HaveSymbols);
  EXPECT_EQ(target->FCurves.SymbolDensity, TGraphSymbolDensityTypes::gsd_Spread);
  EXPECT_TRUE(target->FCurves.DrawDimmed);
  EXPECT_EQ(target->FCurves.LineWidth, 3);

  // 256 is the first width refused and 255 below is still accepted, which pins the upper limit.
  page->NEd_CurveLineWidth->setText(QStringLiteral("256"));
  EXPECT_FALSE(page->Can_Close());
  page->Show_Error();
  EXPECT_FALSE(host.errorPanel->text().isEmpty());
  page->Get_Param(target.get());
  // An out-of-range width is not written, so the target keeps the 3 from the first Get_Param.
  EXPECT_EQ(target->FCurves.LineWidth, 3);
  page->NEd_CurveLineWidth->setText(QStringLiteral("255"));
  EXPECT_TRUE(page->Can_Close());
}

TEST_F(CurvePageFixture, DraggingSwapsWhatTheChoiceSays) {
  // Gives the rows distinct contents: row 3 gets symbol 3 with 30, 103, 120 and row 7 gets symbol
  // 7 with 70, 107, 120. A swap of colour or symbol alone can then be told apart.
  for (int i = 0; i < kCurveHSLCount; ++i)
    style->FCurves.HSLs[static_cast<std::size_t>(i)] =
        Make_CurveHSLRec(static_cast<TCurveSymbolTypes>(i), i * 10, 100 + i, 120);
  const TCurveHSLRec row3 = style->FCurves.HSLs[3];
  const TCurveHSLRec row7 = style->FCurves.HSLs[7];
  struct Case {
    int choice;
    bool colors, symbols;
  };
  const Case cases[] = {{TForm_Style_LayoutCurve::kDragSymbols, false, true},
                        {TForm_Style_LayoutCurve::kDragColors, true, false},
                        {TForm_Style_LayoutCurve::kDragBoth, true, true}};
  DrawnList* list = page->Listbox_Curves;
  for (const Case& c : cases) {
    // Reloading undoes the previous round's swap, since the style itself is never written here,
    // and it also returns the drag choice to none.
    page->Set_Param(style.get(), nullptr);
    EXPECT_EQ(page->Radio_Dragging->ItemIndex(), TForm_Style_LayoutCurve::kNoDragging);
    EXPECT_FALSE(list->AutoDrag());
    page->Radio_Dragging->Button(c.choice)->click();
    EXPECT_TRUE(list->AutoDrag());
    // Forgets the previous round's drop, otherwise the count of 1 below would fail from the second
    // round on.
    host.clicks.clear();
    list->SelectRow(3);
    // The selected row is the source and the row under the point is the target, so row 3 must be
    // selected first.
    page->ListBox_Curves_DragDrop(RowCenter(list, 7));
    const TCurveHSLRec& a = page->CurveHSLs()[3];
    const TCurveHSLRec& b = page->CurveHSLs()[7];
    // With kDragColors, row 3 ends with 70, 107, 120 but keeps symbol 3, and row 7 gets 30, 103,
    // 120 but keeps symbol 7.
    EXPECT_EQ(a.HSL, c.colors ? row7.HSL : row3.HSL) << c.choice;
    EXPECT_EQ(b.HSL, c.colors ? row3.HSL : row7.HSL) << c.choice;
    EXPECT_EQ(a.Symbol, c.symbols ? row7.Symbol : row3.Symbol) << c.choice;
    EXPECT_EQ(b.Symbol, c.symbols ? row3.Symbol : row7.Symbol) << c.choice;
    EXPECT_EQ(host.clicks.size(), 1u);
  }
  // Onto itself, or without dragging chosen: nothing, and no notification.
  page->Set_Param(style.get(), nullptr);
  host.clicks.clear();
  list->SelectRow(3);
  // Set_Param has just switched dragging off, so this drop must be ignored although source and
  // target differ.
  page->ListBox_Curves_DragDrop(RowCenter(list, 7));
  page->Radio_Dragging->Button(TForm_Style_LayoutCurve::kDragBoth)->click();
  page->ListBox_Curves_DragDrop(RowCenter(list, 3));
  // The point lies beyond the 640 pixels of the host's height, so it stands for a drop outside the
  // rows.
  page->ListBox_Curves_DragDrop(QPoint(5, 2000));
  EXPECT_EQ(page->CurveHSLs(), style->FCurves.HSLs);
  // The record was cleared before the drag choice was clicked, so this also shows that choosing a
  // drag mode notifies nobody.
  EXPECT_TRUE(host.clicks.empty());
}

TEST_F(CurvePageFixture, FactoryAncestorAndColourDialog) {
  style->FCurves.HSLs[0] = Make_CurveHSLRec(TCurveSymbolTypes::cst_star, 1, 2, 3);
  // The name contains a place marker of QString::arg. It must come out unchanged in the label,
  // even if further arguments are filled in.
  auto ancestor = MakeLayoutStyle("A%1B");
  ancestor->FCurves.HSLs[0] = Make_CurveHSLRec(TCurveSymbolTypes::cst_plus, 9, 9, 9);
  page->Set_Param(style.get(), ancestor.get());
  EXPECT_EQ(page->Label_Reset->text(), QStringLiteral("Reset \"Curve\" to ancestor \"A%1B\""));
  page->Button_Reset->click();
  EXPECT_EQ(page->CurveHSLs()[0], ancestor->FCurves.HSLs[0]);
  page->Button_ResetToFactory->click();
  auto target = MakeLayoutStyle("Target");
  // Gives the target an entry of its own, so that equality with the factory table has to come from
  // Get_Param.
  target->FCurves.HSLs[0] = Make_CurveHSLRec(TCurveSymbolTypes::cst_star, 1, 2, 3);
  page->Get_Param(target.get());
  TCurveHSLArr factory;
  Init_DefaultCurveHSLArr(factory);
  EXPECT_EQ(target->FCurves.HSLs, factory);
  EXPECT_EQ(host.clicks.size(), 2u);

  // The colours dialog edits the selected curve; Apply brings colour and symbol back.
  page->Listbox_Curves->SelectRow(4);
  // The first callback opens the dialog and the second works on it while it is up.
  EXPECT_TRUE(WithModal([&] { page->Button_Edit->click(); },
                        [&](QWidget* modal) {
                          auto* d = dynamic_cast<TForm_Style_Layout_Colors*>(modal);
                          ASSERT_NE(d, nullptr);
                          // Titles count from 1, so row 4 is curve 5.
                          EXPECT_EQ(d->windowTitle(), QStringLiteral("Curve #5"));
                          style_page_test::ClickRow(d->ListBox_Hue, 2);
                          d->Listbox_CurveSymbols->SelectRow(static_cast<int>(TCurveSymbolTypes::cst_vert));
                          d->Button_Apply->click();
                          d->Button_Close->click();
                        }));
  // Hue rows go in steps of ten: row 2 gives 20.
  EXPECT_EQ(page->CurveHSLs()[4].H(), 20);
  EXPECT_EQ(page->CurveHSLs()[4].Symbol, TCurveSymbolTypes::cst_vert);
  // Two resets and one Apply make three; opening and closing the dialog add nothing.
  EXPECT_EQ(host.clicks.size(), 3u);
}

TEST_F(CurvePageFixture, RowsShowTheCurveColoursOnTheGivenBackground) {
  page->Set_Param(style.get(), nullptr);
  page->Set_CurveBkGroundColor(clYellow);
  DrawnList* list = page->Listbox_Curves;
  // Selecting row 1 leaves row 0 unselected, so both ways of drawing a row appear in one image.
  list->SelectRow(1);
  const QImage image = GrabViewport(list);
  const QRect r0 = list->visualItemRect(list->item(0));
  EXPECT_EQ(image.pixel(r0.left() + 1, r0.top() + 1), qRgb(255, 255, 0));
  const QColor curve0 = QColorOf(Get_HSLColor(style->FCurves.HSLs[0]));
  const int x = r0.right() - 20;
  // The middle of the row after an inset at both ends. For a row from 0 to 19 this is (0 + 2 + 19
  // - 1) / 2 = 10.
  const int y = (r0.top() + 2 + r0.bottom() - 1) / 2;
  EXPECT_EQ(image.pixel(x, y), curve0.rgb());
  // In an unselected row the line is thin: one pixel higher the background shows again.
  EXPECT_EQ(image.pixel(x, y - 1), qRgb(255, 255, 0));
  const QRect r1 = list->visualItemRect(list->item(1));
  const QColor curve1 = QColorOf(Get_HSLColor(style->FCurves.HSLs[1]));
  const int y1 = (r1.top() + 2 + r1.bottom() - 1) / 2;
  // In the selected row the pixels above and below the middle carry the curve colour too, so its
  // line is thicker.
  EXPECT_EQ(image.pixel(x, y1 - 1), curve1.rgb());
  EXPECT_EQ(image.pixel(x, y1 + 1), curve1.rgb());
}

// The page for a human look.
TEST_F(CurvePageFixture, PictureOfThePage) {
  auto ancestor = MakeLayoutStyle("Studio");
  style->FCurves.Outline = TCurveOutlineTypes::go_Bars;
  style->FCurves.HaveSymbols = true;
  page->Set_Param(style.get(), ancestor.get());
  page->Set_CurveBkGroundColor(clWhite);
  page->Listbox_Curves->SelectRow(2);
  // Nothing is compared with a stored picture; the test fails if the file can't be saved, for
  // instance when the folder does not exist.
  EXPECT_TRUE(host.grab().save(ScreenshotFolder() + QStringLiteral("/StylePage_Curve.png")));
}

}  // namespace curve_page_test
