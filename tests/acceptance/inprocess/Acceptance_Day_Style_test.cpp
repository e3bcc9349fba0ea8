// A user's day, the evening: a colour scale of the side view's layout style changed through the graph's layout
// dialog, saved with the project, and found again with the preferences after the program was started anew.
#include <QListWidget>
#include <QTabBar>

#include "DaySupport.h"
#include "KO_Pref_Form.h"
#include "XG_ContourColors.h"
#include "XG_Contour_Layout_Form.h"
#include "XG_StyleManager.h"

namespace acceptance_day {

namespace {

std::string DayScaleName(TWGraph_Contour& aContour) {
  const TStyleContours& c = aContour.StyleLayout().Contours();
  return c.FColorSelected != nullptr ? c.FColorSelected->MapName() : std::string();
}

// The colours of the level scale's bar as last painted.
std::vector<QRgb> DayBarColours(TWGraph_Contour& aContour) {
  const QImage& bar = aContour.LevelLegend().LevelColorsBitmap();
  std::vector<QRgb> colours;
  for (int y = 1; y + 1 < bar.height(); y += 4) colours.push_back(bar.pixel(bar.width() / 2, y));
  return colours;
}

}  // namespace

TEST_F(DayTest, ALayoutColourScaleAndThePreferencesOutliveARestart) {
  FirstStart();
  TypeTheProject();
  OptimiseFromTheMenu();
  TWGraph_Contour& contour = SimulPage().Graphs().ContourGraph();
  const std::string before = DayScaleName(contour);
  const std::vector<QRgb> barBefore = DayBarColours(contour);
  DayPaintCounter paints(contour);

  // The graph's layout entry opens "Contour Layout"; on its colours tab another scale is selected.
  std::string chosen;
  {
    uitest::ModalAnswerer answer([&](QDialog& d) {
      auto* form = dynamic_cast<TForm_ContourLayout*>(&d);
      if (form == nullptr) {
        d.reject();
        return;
      }
      // Every tab shows its whole caption (the main window's tab sizes stay on its own tab bar).
      const QTabBar& tabs = *form->PageControl->tabBar();
      for (int t = 0; t < tabs.count(); ++t)
        EXPECT_GE(tabs.tabRect(t).width(), tabs.fontMetrics().horizontalAdvance(tabs.tabText(t)))
            << tabs.tabText(t).toStdString();
      form->PageControl->setCurrentIndex(TForm_ContourLayout::kTabColors);
      for (int r = 0; r < form->Listbox_Colors->count(); ++r) {
        const TContourColor* scale = form->RowScale(r);
        if (scale == nullptr || scale->MapName() == before) continue;
        chosen = scale->MapName();
        form->Listbox_Colors->setCurrentRow(r);
        break;
      }
      QTest::mouseClick(form->Button_Select, Qt::LeftButton);
      form->grab().save(ScreenshotFolder() + "/day_contour_layout_colors.png");
      QTest::mouseClick(form->Button_Close, Qt::LeftButton);
    });
    platform::Send_PrivateMessage(&contour, platform::kMsgRangeLayoutStyle,
                                  static_cast<std::intptr_t>(TGraphAxisTypes::gar_zAxis), 1);
    kotest::Deliver();
    ASSERT_EQ(answer.Seen().size(), 1u);
  }
  ASSERT_FALSE(chosen.empty()) << "no other scale offered";
  EXPECT_EQ(DayScaleName(contour), chosen);
  QTest::qWait(20);
  EXPECT_GT(paints.count, 0) << "the graph repaints";
  const std::vector<QRgb> barAfter = DayBarColours(contour);
  EXPECT_NE(barAfter, barBefore) << "the level scale shows the new colours";
  EXPECT_TRUE(window->grab().save(QString::fromStdString(ScreenshotPath("day_new_colours.png"))));

  // Preferences as the new defaults: master beta 0.5, shadow and reflectors at zero.
  {
    uitest::ModalAnswerer answer([](QDialog& d) {
      auto* pref = dynamic_cast<TForm_Pref*>(&d);
      if (pref == nullptr) {
        d.reject();
        return;
      }
      pref->Edit_MasterBeta->setText("0.5");
      pref->CheckBox_DoShadow->setChecked(true);
      pref->CheckBox_Reflectors->setChecked(true);
      pref->CheckBox_AsDefault->setChecked(true);
      QTest::mouseClick(pref->Button_OK, Qt::LeftButton);
    });
    Trigger(A().Menu_Options, QStringLiteral("&Preferences"));
  }
  ASSERT_EQ(Get_DefaultOptimizerCtrl().MasterBeta, 0.5);

  // Saved, the program closed; a new start (its program-wide state as a new process has it), the project opened.
  const std::string project = Path("colours.vtl");
  ScriptFiles({kotest::Chosen(project)});
  Trigger(A().Menu_File, QStringLiteral("Save project &as..."));
  window->close();
  kotest::Deliver();
  window.reset();
  ResetDesignerState();
  ASSERT_EQ(Get_DefaultOptimizerCtrl().MasterBeta, TKOOptimizerCtrlRec{}.MasterBeta);
  FirstStart();
  EXPECT_EQ(Get_DefaultOptimizerCtrl().MasterBeta, 0.5) << "the preferences come back from the settings";
  EXPECT_TRUE(Get_ContourDoShadow());
  EXPECT_TRUE(Get_ReflectorsAtZero());
  EXPECT_EQ(GlobalStyleManager(), nullptr) << "the program-wide style manager stays unassigned";
  ScriptFiles({kotest::Chosen(project)});
  Trigger(A().Menu_File, QStringLiteral("&Open project..."));
  TWGraph_Contour& again = SimulPage().Graphs().ContourGraph();
  EXPECT_EQ(DayScaleName(again), chosen);
  SimulPage().Grid_Venue->setFocus();
  Press(Qt::Key_Return, Qt::ControlModifier);
  ASSERT_TRUE(window->Simul().IsOptimized());
  QTest::qWait(20);
  again.grab();
  EXPECT_EQ(DayBarColours(again), barAfter) << "the reopened graph paints the chosen scale";
  EXPECT_EQ(window->Simul().OptimizerCtrl().MasterBeta, 0.5);
}

}  // namespace acceptance_day
