// The curve colour choice: index normalisation, the colour drop-down and its table-cell editor, the "Curve
// colors" dialog and the graph's colour command.

#include <gtest/gtest.h>

#include <QApplication>
#include <QPainter>
#include <QTableWidget>
#include <QTest>
#include <QTimer>

#include <string>

#include "CurvesGraphTestSupport.h"
#include "XG_CurveColor_Forms.h"
#include "XG_HSL_Utils.h"

namespace curves_graph_test {
namespace {

// Exercises the choice of a curve colour at each level: the index and text helpers, the drop-down,
// the dialog, the table-cell editor and the graph command that runs the dialog modally. Each test
// builds its own graph, whose address the widgets get and whose style holds the colours they draw.
// PaintItem runs an item delegate on a white image and CountColour counts the matching pixels, so
// item painting can be checked without showing a window. Tests that click or grab a widget show it
// and process events first, so that its layout is done.
QImage PaintItem(const QStyledItemDelegate& d, const QModelIndex& index, const QSize& size, QWidget* w) {
  QImage img(size, QImage::Format_ARGB32_Premultiplied);
  img.fill(Qt::white);
  QPainter p(&img);
  QStyleOptionViewItem o;
  o.rect = QRect(QPoint(0, 0), size);
  o.palette.setColor(QPalette::Base, Qt::white);
  o.widget = w;
  d.paint(&p, o, index);
  return img;
}

// Only exact matches count, so a pixel blended at a symbol's edge belongs to neither colour; alpha
// is ignored because PixelAt drops it.
int CountColour(const QImage& img, TColor c) {
  int n = 0;
  for (int y = 0; y < img.height(); ++y)
    for (int x = 0; x < img.width(); ++x) n += PixelAt(img, x, y) == c ? 1 : 0;
  return n;
}

TEST(CurveColorChoice, IndicesAreNormalisedAndEditorTextsRead) {
  // Too large an index wraps by twelve (13 gives 1, 29 gives 5), but a negative one becomes 0
  // instead of wrapping: -1 gives 0, not 11.
  const struct { int32_t in, out; } indices[] = {{13, 1}, {-1, 0}, {-25, 0}, {0, 0}, {11, 11}, {12, 0}, {24 + 5, 5}};
  for (const auto& c : indices) EXPECT_EQ(Normalize_CurveColorIndex(c.in), c.out) << c.in;
  // Blanks around a number are ignored and the result is normalised too, so "13" gives 1. Text
  // that is not wholly a number gives 0: "4a" is not read as 4, and eleven nines do not fit an
  // int32_t.
  const struct {
    const char* text;
    int32_t index;
  } texts[] = {{"", 0}, {"  ", 0}, {"7", 7}, {" 3 ", 3}, {"13", 1}, {"x", 0}, {"4a", 0}, {"99999999999", 0}};
  for (const auto& c : texts) EXPECT_EQ(CurveColorIndexOfText(c.text), c.index) << c.text;

  TestCurvesGraph g;
  TLegendColorList box(nullptr, &g);
  EXPECT_EQ(box.count(), 12);
  for (int i = 0; i < 12; ++i) {
    // The index travels in the user role; the text is a single blank because the delegate paints
    // the colour.
    EXPECT_EQ(box.itemData(i, Qt::UserRole).toInt(), i);
    EXPECT_EQ(box.itemText(i), QStringLiteral(" "));
  }
  box.SetColorIndex(13);
  EXPECT_EQ(box.ColorIndex(), 1);
  // The box stands at 1 here, so the 0 below shows that empty text really moves the selection.
  TLegendColorListLink::SetEditorValue(box, "");
  EXPECT_EQ(box.ColorIndex(), 0);
  TLegendColorListLink::SetEditorValue(box, "9");
  EXPECT_EQ(TLegendColorListLink::GetEditorValue(box), "9");
  box.SetDropWidth(150);
  EXPECT_GE(box.view()->minimumWidth(), 150);

  TForm_GraphSelColor form(nullptr, &g);
  form.SetParam(13, true);
  EXPECT_EQ(form.GetColorIndex(), 1);
  EXPECT_TRUE(form.GetHaveSymbols());
  form.SetParam(-1, false);
  EXPECT_EQ(form.GetColorIndex(), 0);
  EXPECT_FALSE(form.GetHaveSymbols());
}

TEST(CurveColorChoice, AComboItemIsItsColourInTheRectShrunkByTwo) {
  TestCurvesGraph g;
  TLegendColorList box(nullptr, &g);
  const QModelIndex index = box.model()->index(3, 0);
  const QImage img = PaintItem(*static_cast<QStyledItemDelegate*>(box.itemDelegate()), index, {40, 16}, &box);
  const TColor c = g.Get_CurveColor(3).C;
  EXPECT_EQ(PixelAt(img, 1, 1), Rgb(255, 255, 255));
  EXPECT_EQ(PixelAt(img, 2, 2), c);
  EXPECT_EQ(PixelAt(img, 37, 13), c);
  EXPECT_EQ(PixelAt(img, 38, 14), Rgb(255, 255, 255));
  // Two pixels go on each side of the 40 by 16 item, leaving x 2..37 and y 2..13, which is 36 * 12
  // = 432 pixels. The four probes above sit just inside and just outside two opposite corners.
  EXPECT_EQ(CountColour(img, c), 36 * 12);
  EXPECT_EQ(box.itemDelegate()->sizeHint(QStyleOptionViewItem(), index).height(), 16);
}

TEST(CurveColorChoice, DialogListsTwelveColoursInTwoColumnsWithItsButtons) {
  TestCurvesGraph g;
  TForm_GraphSelColor form(nullptr, &g);
  EXPECT_EQ(form.windowTitle(), QStringLiteral("Curve colors"));
  EXPECT_EQ(form.HelpContext(), 1380);
  EXPECT_TRUE(form.windowFlags().testFlag(Qt::Tool));
  EXPECT_EQ(form.CheckBox_Symbols->text(), QStringLiteral("Show &symbols"));
  EXPECT_EQ(form.Button_OK->text(), QStringLiteral("OK"));
  EXPECT_EQ(form.Button_Cancel->text(), QStringLiteral("Cancel"));
  EXPECT_EQ(form.Button_Help->text(), QStringLiteral("&Help"));
  form.SetParam(2, true);
  // The item rects read below depend on the list's final size, which it gets once shown.
  form.show();
  QApplication::processEvents();
  ASSERT_EQ(form.ListBox_Color->count(), 12);
  for (int i = 0; i < 12; ++i) {
    const QRect r = form.ListBox_Color->visualItemRect(form.ListBox_Color->item(i));
    EXPECT_EQ(r.height(), 16) << i;
    // Items run down the first column and then the second, six to each: item 7 must share its top
    // with item 1 and lie to the right of it.
    const QRect first = form.ListBox_Color->visualItemRect(form.ListBox_Color->item(i % 6));
    EXPECT_EQ(r.top(), first.top()) << i;
    if (i >= 6) EXPECT_GT(r.left(), first.left()) << i;  // the second column
  }
  SavePng(form.grab().toImage(), "curve_colors_dialog");
}

TEST(CurveColorChoice, SymbolsAreBlackOnLightAndWhiteOnDarkColours) {
  TestCurvesGraph g;
  // Colour 0 yellow, colour 1 dark blue, both with a triangle.
  g.StyleLayout().FCurves.HSLs[0] = {TCurveSymbolTypes::cst_tri, Pack_HSL(40, 240, 120)};
  g.StyleLayout().FCurves.HSLs[1] = {TCurveSymbolTypes::cst_tri, Pack_HSL(160, 240, 50)};
  TForm_GraphSelColor form(nullptr, &g);
  form.SetParam(0, true);
  // The form's own delegate is used throughout, so the later SetParam call changes what the same
  // delegate draws for the same index.
  const QStyledItemDelegate& d = *static_cast<QStyledItemDelegate*>(form.ListBox_Color->itemDelegate());
  const QModelIndex yellow = form.ListBox_Color->model()->index(0, 0);
  const QModelIndex blue = form.ListBox_Color->model()->index(1, 0);
  const QImage y = PaintItem(d, yellow, {40, 16}, form.ListBox_Color);
  const QImage b = PaintItem(d, blue, {40, 16}, form.ListBox_Color);
  EXPECT_GT(CountColour(y, Rgb(0, 0, 0)), 4);
  // Inside the shrunk colour rect the dark blue item shows white symbol pixels, the yellow one none.
  const auto whiteInside = [](const QImage& img) {
    int n = 0;
    // The colour fills x 2..37 and y 2..13; staying one pixel further in keeps the white margin
    // out of the count, so any white found belongs to a symbol.
    for (int yy = 3; yy < 13; ++yy)
      for (int xx = 3; xx < 37; ++xx) n += PixelAt(img, xx, yy) == Rgb(255, 255, 255) ? 1 : 0;
    return n;
  };
  EXPECT_GT(whiteInside(b), 4);
  EXPECT_EQ(whiteInside(y), 0);
  // Without symbols the items are plain colour.
  form.SetParam(0, false);
  EXPECT_EQ(CountColour(PaintItem(d, yellow, {40, 16}, form.ListBox_Color), Rgb(0, 0, 0)), 0);
  // Ticking repaints the list.
  form.show();
  QApplication::processEvents();
  // Taken while symbols are off, so the click on the check box has to change the picture.
  const QImage before = form.ListBox_Color->grab().toImage();
  QTest::mouseClick(form.CheckBox_Symbols, Qt::LeftButton);
  QApplication::processEvents();
  EXPECT_TRUE(form.GetHaveSymbols());
  EXPECT_NE(form.ListBox_Color->grab().toImage(), before);
}

TEST(CurveColorChoice, DoubleClickOnAColourClosesWithOK) {
  TestCurvesGraph g;
  TForm_GraphSelColor form(nullptr, &g);
  form.show();
  QApplication::processEvents();
  QListWidget* list = form.ListBox_Color;
  const QRect r = list->visualItemRect(list->item(8));
  // A plain click comes first, as with a real mouse, and the double click then lands on the same
  // item.
  QTest::mouseClick(list->viewport(), Qt::LeftButton, {}, r.center());
  QTest::mouseDClick(list->viewport(), Qt::LeftButton, {}, r.center());
  QApplication::processEvents();
  EXPECT_EQ(form.result(), QDialog::Accepted);
  EXPECT_FALSE(form.isVisible());
  // The choice must still be readable after the dialog has closed, since callers ask for it then.
  EXPECT_EQ(form.GetColorIndex(), 8);
}

TEST(CurveColorChoice, TableCellEditorTakesTheCellPlusTheDropDownAndTheArrowKeys) {
  TestCurvesGraph g;
  QTableWidget table(3, 2);
  table.resize(400, 300);
  TLegendColorListLink link(&table, &g);
  // The table does not take ownership of a delegate, so link has to live as long as the table can
  // edit with it.
  table.setItemDelegateForColumn(1, &link);
  table.setItem(1, 1, new QTableWidgetItem(QStringLiteral("4")));
  table.show();
  QApplication::processEvents();
  const QModelIndex index = table.model()->index(1, 1);
  table.setCurrentIndex(index);
  table.edit(index);
  QApplication::processEvents();
  auto* editor = dynamic_cast<TLegendColorList*>(table.indexWidget(index));
  // Cell editors are children of the viewport, so the search there finds the editor if the index
  // lookup does not.
  if (editor == nullptr) editor = table.viewport()->findChild<TLegendColorList*>();
  ASSERT_NE(editor, nullptr);
  const QRect cell = table.visualRect(index);
  EXPECT_EQ(editor->geometry().topLeft(), cell.topLeft());
  EXPECT_EQ(editor->geometry().width(), cell.width());
  // The editor is 200 pixels taller than its cell, to make room for the drop-down part.
  EXPECT_EQ(editor->geometry().height(), cell.height() + 200);
  EXPECT_EQ(editor->DropWidth(), 150);
  EXPECT_EQ(editor->ColorIndex(), 4);
  QTest::keyClick(editor, Qt::Key_Down);
  QTest::keyClick(editor, Qt::Key_Down);
  QTest::keyClick(editor, Qt::Key_Up);
  // From 4 the keys go to 5, 6 and back to 5. The editor has to consume them, or the table would
  // move its current cell.
  EXPECT_EQ(editor->ColorIndex(), 5);
  EXPECT_EQ(table.currentIndex(), index);  // the table's current cell stayed
  // Called directly, this writes the choice into the cell as text without closing the editor.
  link.setModelData(editor, table.model(), index);
  EXPECT_EQ(table.item(1, 1)->text(), QStringLiteral("5"));
}

TEST(CurveColorChoice, TheGraphsColourCommandAppliesTheChoice) {
  TestCurvesGraph g;
  TCurveDataGraph& c = AddLeft(g, {0, 1}, {1, 2});
  g.UpdateGraph({TGraphAxisTypes::gar_xAxis});
  // Clears the flag after the set-up, so that Has_Modified below can only come from the colour
  // command.
  g.Clear_Modified();
  int events = 0;
  TObject* eventCurve = nullptr;
  bool eventSymbols = false;
  g.FOnCurveColorChanged = [&](TObject*, TObject* DC, TColor, bool aHasSymbols) {
    ++events;
    eventCurve = DC;
    eventSymbols = aHasSymbols;
  };
  // Execute_CurveColorsOf blocks in the dialog's own event loop, so the answer is queued
  // beforehand and runs inside that loop, where the dialog is the active modal widget.
  QTimer::singleShot(0, [] {
    auto* form = dynamic_cast<TForm_GraphSelColor*>(QApplication::activeModalWidget());
    ASSERT_NE(form, nullptr);
    // The dialog starts at the curve's current colour index.
    EXPECT_EQ(form->GetColorIndex(), 0);
    form->ListBox_Color->setCurrentRow(7);
    form->CheckBox_Symbols->setChecked(true);
    form->Button_OK->click();
  });
  EXPECT_TRUE(g.Execute_CurveColorsOf(c, {10, 10}));
  EXPECT_EQ(c.ColorIndex(), 7);
  EXPECT_TRUE(g.HaveSymbols());
  EXPECT_TRUE(g.Has_Modified());
  EXPECT_EQ(events, 1);
  EXPECT_EQ(eventCurve, &c);
  EXPECT_TRUE(eventSymbols);
  // Cancel changes nothing; suppressed dialogs and foreign curves open none.
  QTimer::singleShot(0, [] {
    if (auto* form = dynamic_cast<TForm_GraphSelColor*>(QApplication::activeModalWidget())) form->reject();
  });
  EXPECT_FALSE(g.Execute_CurveColorsOf(c, {10, 10}));
  EXPECT_EQ(c.ColorIndex(), 7);
  // This curve was never added to the graph, so the command must refuse it without opening a
  // dialog; no timer is queued here to close one.
  TCurveDataGraph foreign(nullptr);
  EXPECT_FALSE(g.Execute_CurveColorsOf(foreign, {10, 10}));
  g.SetNoDialogs(true);
  EXPECT_FALSE(g.Execute_CurveColorsOf(c, {10, 10}));
  // Still the one event of the accepted choice: neither the cancelled nor the refused calls fired
  // the handler.
  EXPECT_EQ(events, 1);
}

}  // namespace
}  // namespace curves_graph_test
