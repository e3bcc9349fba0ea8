// The contour layout dialog on a filled 40 x 40 contour graph: the tab it opens on, sizing and the deferred
// aspect ratio, the colour-scale list and its selection, contour drawing, decimals and log density, embedded use
// inside the range dialog and the style button, with a PNG of every tab (screenshots/contour_layout_*.png).

#include "XG_Contour_Layout_Form.h"

#include <QCheckBox>
#include <QComboBox>
#include <QLabel>
#include <QListWidget>
#include <QPushButton>
#include <QRadioButton>
#include <QSpinBox>
#include <QTabWidget>

#include <set>

#include "ContourDialogTestSupport.h"
#include "MTNEdit.h"
#include "XG_ContourColors_Draw.h"
#include "XG_Contour_Dialogs.h"
#include "XG_Contour_Legends_Form.h"
#include "XG_Contour_Range_Form.h"
#include "XG_GraphStyles.h"
#include "XG_StylePages.h"

namespace contour_layout_test {

using namespace contour_dialog_test;

class ContourLayoutTest : public ContourDialogFixture {
 protected:
  void SetUp() override {
    ContourDialogFixture::SetUp();
    ++LayoutDialogTestsStarted();
    scoped = std::make_unique<ScopedContourGraphDialogs>(Get_ContourGraphDialogs());
    Install_ContourDialogForms();
  }
  void TearDown() override { scoped.reset(); }
  // The graph's picture after a full re-layout and paint.
  QImage Picture() {
    g->SizeAll();
    g->Paint_All(false, false);
    return g->Surface().Picture().copy();
  }
  // The number of different colours inside the graph rectangle.
  size_t MapColors(const QImage& aPicture) {
    std::set<QRgb> colors;
    const TRect r = g->GraphRect();
    for (int y = r.Top + 2; y < r.Bottom - 2; y += 3)
      for (int x = r.Left + 2; x < r.Right - 2; x += 3) colors.insert(aPicture.pixel(x, y));
    return colors.size();
  }
  int RowNamed(const TForm_ContourLayout& f, const std::string& aName, int aFrom = 0) {
    for (int i = aFrom; i < f.Listbox_Colors->count(); ++i)
      if (f.RowScale(i) != nullptr && f.RowScale(i)->MapName() == aName) return i;
    return -1;
  }
  std::unique_ptr<ScopedContourGraphDialogs> scoped;
};

TEST_F(ContourLayoutTest, OpensOnGridFirstThenTheLastTabOrTheAxisTab) {
  // The program's first layout dialog opens on the Grid tab (checked when no test before opened one).
  const int32_t remembered = TForm_ContourLayout::RememberedTab();
  if (LayoutDialogTestsStarted() == 1) EXPECT_EQ(remembered, TForm_ContourLayout::kTabGrid);
  {
    TForm_ContourLayout f(nullptr, TGraphAxisTypes::gar_DontCare, *g);
    EXPECT_EQ(f.PageControl->currentIndex(), remembered);
    EXPECT_EQ(f.windowTitle(), QStringLiteral("Contour Layout"));
    EXPECT_EQ(f.HelpContext(), 1400);
    EXPECT_FALSE(f.IsEmbedded());
    EXPECT_TRUE(f.Button_OK->isHidden());
    f.PageControl->setCurrentIndex(TForm_ContourLayout::kTabMisc);
  }
  TForm_ContourLayout again(nullptr, TGraphAxisTypes::gar_DontCare, *g);
  EXPECT_EQ(again.PageControl->currentIndex(), TForm_ContourLayout::kTabMisc);
  TForm_ContourLayout y(nullptr, TGraphAxisTypes::gar_yAxis, *g);
  EXPECT_EQ(y.PageControl->currentIndex(), TForm_ContourLayout::kTabY);
  // Without a user icon in the style the icon controls are disabled; no style manager: no style label or button.
  y.show();
  for (QWidget* w : {static_cast<QWidget*>(y.Check_ShowIcon), static_cast<QWidget*>(y.Check_UserIconTransparent),
                     static_cast<QWidget*>(y.ComboBox_UserIconCorner)})
    EXPECT_FALSE(w->isEnabled());
  EXPECT_TRUE(y.Button_Styles->isHidden());
  EXPECT_EQ(y.Label_Style->text(), QStringLiteral("(No style-name assigned)"));
  const char* names[] = {"grid", "legends", "x", "y", "z", "colors", "contours", "misc"};
  for (int t = 0; t < TForm_ContourLayout::kTabCount; ++t) {
    y.PageControl->setCurrentIndex(t);
    QApplication::processEvents();
    DialogPng(y, std::string("contour_layout_") + names[t]);
  }
}

TEST_F(ContourLayoutTest, SizingAndTheDeferredAspectRatio) {
  TGraphStyle_Layout& s = g->StyleLayout();
  s.FGrid.SizingType = TGraphSizingTypes::gsz_AspectRatio;
  s.FGrid.AspectRatio = 0.5;
  TForm_ContourLayout f(nullptr, TGraphAxisTypes::gar_DontCare, *g);
  f.show();
  EXPECT_TRUE(f.NEd_AspectRatio->isEnabled());
  // 2.5 typed: nothing before one second, the ratio after it.
  f.NEd_AspectRatio->setFocus();
  f.NEd_AspectRatio->selectAll();
  QTest::keyClicks(f.NEd_AspectRatio, "2.5");
  QTest::qWait(700);
  EXPECT_DOUBLE_EQ(s.FGrid.AspectRatio, 0.5);
  QTest::qWait(500);
  EXPECT_DOUBLE_EQ(s.FGrid.AspectRatio, 2.5);
  // 20 is beyond the limits: the edit's error in Label_Err, nothing changed.
  f.NEd_AspectRatio->selectAll();
  QTest::keyClicks(f.NEd_AspectRatio, "20");
  QTest::keyClick(f.NEd_AspectRatio, Qt::Key_Return);
  EXPECT_DOUBLE_EQ(s.FGrid.AspectRatio, 2.5);
  EXPECT_TRUE(f.Label_Err->text().startsWith(QStringLiteral("Entered values are out of range")))
      << f.Label_Err->text().toStdString();
  // A ratio still pending when the dialog closes is applied.
  {
    TForm_ContourLayout pending(nullptr, TGraphAxisTypes::gar_DontCare, *g);
    pending.show();
    pending.NEd_AspectRatio->setFocus();
    pending.NEd_AspectRatio->selectAll();
    QTest::keyClicks(pending.NEd_AspectRatio, "1.5");
    pending.Button_Close->click();
    EXPECT_DOUBLE_EQ(s.FGrid.AspectRatio, 1.5);
    f.NEd_AspectRatio->SetNumber(2.5);
    s.FGrid.AspectRatio = 2.5;
  }
  // "To window": the edit is disabled and its value is not written.
  f.NEd_AspectRatio->setText(QStringLiteral("3"));
  f.Radio_Sizing->Button(0)->click();
  EXPECT_FALSE(f.NEd_AspectRatio->isEnabled());
  EXPECT_EQ(s.FGrid.SizingType, TGraphSizingTypes::gsz_Window);
  EXPECT_DOUBLE_EQ(s.FGrid.AspectRatio, 2.5);
  EXPECT_TRUE(f.Label_Err->text().isEmpty());
}

TEST_F(ContourLayoutTest, ColorListShowsTheScalesAndSelectsOne) {
  TStyleContours& c = g->StyleLayout().Contours();
  TContourColorList extra;
  extra.push_back(std::make_unique<TContourColor>("Fire", "0 0 1 1", "0 0 1 0.5", "0 0 1 0"));
  extra.push_back(std::make_unique<TContourColor>("Ice", "0 1 1 0", "0 1 1 1", "0 1 1 1"));
  c.Assign_Colors_Extra("scales.ccc", extra);
  const std::string selectedName = c.FColorSelected->MapName();
  const QImage before = Picture();
  const std::vector<uint8_t> bytes = GraphBytes(*g);
  TForm_ContourLayout f(nullptr, TGraphAxisTypes::gar_DontCare, *g);
  f.PageControl->setCurrentIndex(TForm_ContourLayout::kTabColors);
  f.show();
  QStringList texts;
  for (int i = 0; i < f.Listbox_Colors->count(); ++i) texts << f.Listbox_Colors->item(i)->text();
  for (const char* name : {"Rainbow (build-in)", "Nordpol (build-in)", "Korvel (build-in)", "Gray (build-in)", "Fire",
                           "Ice", "From file: scales.ccc"})
    EXPECT_TRUE(texts.contains(QString::fromUtf8(name))) << name;
  EXPECT_EQ(f.ColorDelegate()->SelectedName(), selectedName);
  DialogPng(f, "contour_layout_colors_file");
  // The selected scale's own row, and the built-in row of the same name: nothing changes.
  const int ownRow = RowNamed(f, selectedName);
  for (int row : {ownRow, RowNamed(f, selectedName, ownRow + 1)}) {
    ASSERT_GE(row, 0);
    f.Listbox_Colors->setCurrentRow(row);
    ASSERT_TRUE(f.Button_Select->isEnabled());
    f.Button_Select->click();
    EXPECT_EQ(GraphBytes(*g), bytes) << row;
  }
  // A header row holds no scale.
  f.Listbox_Colors->setCurrentRow(0);
  EXPECT_FALSE(f.Button_Select->isEnabled());
  // "Gray (build-in)" by a double click: the style's selection and the map change.
  const int gray = RowNamed(f, "Gray (build-in)");
  ASSERT_GT(gray, 0);
  f.Listbox_Colors->setCurrentRow(gray);
  f.Listbox_Colors->scrollToItem(f.Listbox_Colors->item(gray));
  const QRect rect = f.Listbox_Colors->visualItemRect(f.Listbox_Colors->item(gray));
  QTest::mouseClick(f.Listbox_Colors->viewport(), Qt::LeftButton, {}, rect.center());
  QTest::mouseDClick(f.Listbox_Colors->viewport(), Qt::LeftButton, {}, rect.center());
  ASSERT_EQ(f.Listbox_Colors->currentRow(), gray);
  EXPECT_EQ(c.FColorSelected->MapName(), "Gray (build-in)");
  EXPECT_EQ(f.ColorDelegate()->SelectedName(), "Gray (build-in)");
  EXPECT_EQ(g->Get_ContourColor().MapName(), "Gray (build-in)");
  const QImage after = Picture();
  const TRect gr = g->GraphRect();
  const QPoint p((gr.Left + gr.Right) / 2, (gr.Top + gr.Bottom) / 2);
  EXPECT_NE(before.pixel(p), after.pixel(p));
  const QColor grayPixel(after.pixel(p));
  EXPECT_EQ(grayPixel.red(), grayPixel.green());
  EXPECT_EQ(grayPixel.green(), grayPixel.blue());
}

TEST_F(ContourLayoutTest, ContourDrawingDecimalsAndLogDensity) {
  TForm_ContourLayout f(nullptr, TGraphAxisTypes::gar_DontCare, *g);
  f.show();
  ASSERT_GT(MapColors(Picture()), 8u);
  f.Radio_ContourType->Button(3)->click();
  EXPECT_EQ(g->StyleLayout().Contours().FContourType, TContourTypes::con_None);
  EXPECT_LE(MapColors(Picture()), 3u);  // the background and the grid lines only
  f.Radio_ContourType->Button(2)->click();
  EXPECT_EQ(g->StyleLayout().Contours().FContourType, TContourTypes::con_ColorsOutlines);
  f.Spinner_xDecimals->setValue(5);
  f.Spinner_zDecimals->setValue(1);
  EXPECT_EQ(g->Get_LegendFormat(TGraphAxisTypes::gar_xAxis, false).DeciUnits.D, 5);
  EXPECT_EQ(g->Get_LegendFormat(TGraphAxisTypes::gar_zAxis, false).DeciUnits.D, 1);
  const bool logDyn = g->Get_LogDyn(TGraphAxisTypes::gar_xAxis);
  EXPECT_EQ(f.Check_LogDynAbscissa->isChecked(), logDyn);
  f.Check_LogDynAbscissa->click();
  EXPECT_EQ(g->Get_LogDyn(TGraphAxisTypes::gar_xAxis), !logDyn);
  // The other layout controls write the style at once.
  f.Radio_LegendLayout->Button(1)->click();
  EXPECT_EQ(g->StyleLayout().FGrid.LegendLayout, TGraphLegendLayoutTypes::gll_Vert);
  f.Combo_UnitBrackets->setCurrentIndex(3);
  EXPECT_EQ(g->StyleLayout().FGrid.UnitBracketType, ubt_Rect);
  f.Combo_GridStyle->setCurrentIndex(0);
  EXPECT_EQ(g->StyleLayout().FGrid.GridStyles[TGraphTypes::gt_Contour], TGridStyleTypes::gs_Outside);
  f.Combo_GridStyle->setCurrentIndex(1);
  EXPECT_EQ(g->StyleLayout().FGrid.GridStyles[TGraphTypes::gt_Contour], TGridStyleTypes::gs_OutsideTicks);
  // Markers: hidden and shown again.
  f.Check_ShowMarkers->click();
  EXPECT_TRUE(g->HideMarkers());
  f.Check_ShowMarkers->click();
  EXPECT_FALSE(g->HideMarkers());
}

TEST_F(ContourLayoutTest, EmbeddedInTheRangeDialogAndTheStyleButton) {
  int styleAnswer = -1;
  int styleCalls = 0;
  MarkerGraphDialogs marker = Get_MarkerGraphDialogs();
  marker.Execute_StyleAssignLayout = [&](TWGraph_Base&) {
    ++styleCalls;
    return styleAnswer;
  };
  ScopedMarkerGraphDialogs scopedMarker(marker);
  TForm_ContourRange range(*g, TGraphAxisTypes::gar_zAxis);
  range.show();
  TForm_ContourLayout& embedded = *range.Form_Layout();
  EXPECT_TRUE(embedded.IsEmbedded());
  embedded.RangeDialog_Show(TGraphAxisTypes::gar_yAxis);
  EXPECT_TRUE(embedded.isVisible());
  EXPECT_EQ(embedded.PageControl->currentIndex(), TForm_ContourLayout::kTabY);
  // "&Range..." opens no other dialog.
  const int modalBefore = QApplication::activeModalWidget() == nullptr ? 0 : 1;
  embedded.Button_Range->click();
  EXPECT_EQ(QApplication::activeModalWidget() == nullptr ? 0 : 1, modalBefore);
  embedded.Button_Close->click();
  EXPECT_FALSE(embedded.isVisible());
  EXPECT_TRUE(range.isVisible());
  // The style manager asked for (-1): an embedded dialog closes ...
  embedded.RangeDialog_Show(TGraphAxisTypes::gar_xAxis);
  embedded.Button_Styles_Click();
  EXPECT_EQ(styleCalls, 1);
  EXPECT_FALSE(embedded.isVisible());
  // ... a modal one ends its run with Cancel.
  int result = -5;
  AnswerModal(
      [&] {
        TForm_ContourLayout modal(g.get(), TGraphAxisTypes::gar_DontCare, *g);
        result = modal.exec();
      },
      [&](QWidget* w) { static_cast<TForm_ContourLayout*>(w)->Button_Styles_Click(); });
  EXPECT_EQ(result, 2);
  EXPECT_EQ(styleCalls, 2);
  // A layout dialog of its own opens a range dialog on the tab's axis, and a legends dialog whose OK writes back.
  TForm_ContourLayout own(g.get(), TGraphAxisTypes::gar_yAxis, *g);
  own.show();
  AnswerModal([&] { own.Button_Range->click(); },
              [&](QWidget* w) {
                auto* r = dynamic_cast<TForm_ContourRange*>(w);
                ASSERT_NE(r, nullptr);
                EXPECT_EQ(r->PageControl->currentIndex(), TForm_ContourRange::kPageY);
                r->Button_Close->click();
              });
  AnswerModal([&] { own.Button_Legends->click(); },
              [&](QWidget* w) {
                auto* l = dynamic_cast<TForm_ContourLegends*>(w);
                ASSERT_NE(l, nullptr);
                EXPECT_EQ(l->PageControl->currentIndex(), TForm_ContourLegends::kTabX);
                l->Tab(0).Edit_Legend->setText(QStringLiteral("Range"));
                l->Button_OK->click();
              });
  EXPECT_EQ(g->Get_LegendFormat(TGraphAxisTypes::gar_xAxis, false).LegendStr, "Range");
  // The graph's layout entry opens the modal dialog.
  AnswerModal([&] { g->Execute_Layout(TGraphAxisTypes::gar_zAxis); },
              [&](QWidget* w) {
                auto* f = dynamic_cast<TForm_ContourLayout*>(w);
                ASSERT_NE(f, nullptr);
                EXPECT_EQ(f->PageControl->currentIndex(), TForm_ContourLayout::kTabZ);
                f->Button_Close->click();
              });
}

}  // namespace contour_layout_test
