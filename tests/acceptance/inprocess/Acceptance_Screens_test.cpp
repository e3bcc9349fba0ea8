// Pictures of the designer for a human look (scripts/screenshots.sh): every page of the main window after a
// design, every dialog its menus open and the dialogs of the page's two graphs, one PNG each, named after it.
// The tests run only when VANTU_SCREENSHOT_DIR names the output folder; the balloon tab of the test graph needs
// OpenGL and is pictured only on a real X server (xvfb), the rest on any platform.

#include <QAbstractButton>
#include <QGuiApplication>
#include <QMenuBar>
#include <QPointer>
#include <QTabWidget>

#include <cstdlib>
#include <filesystem>
#include <set>

#include "AcceptanceSupport.h"
#include "KO_Main_Actions.h"
#include "KO_Simul_Graphs.h"
#include "XG_GraphStyles.h"
#include "XG_Graph_Contour.h"
#include "XG_Graph_Curves.h"
#include "XG_Picture_Form.h"
#include "XG_TestGraph_Form.h"

namespace acceptance_screens {

using kotest::Deliver;

// The window's logical size in the pictures (QT_SCALE_FACTOR doubles the pixels, not the layout).
constexpr int kScreensWidth = 1280;
constexpr int kScreensHeight = 1024;

class ScreensTest : public acceptance::AcceptanceTest {
 protected:
  void SetUp() override {
    const char* out = std::getenv("VANTU_SCREENSHOT_DIR");
    if (out == nullptr || *out == '\0') GTEST_SKIP() << "VANTU_SCREENSHOT_DIR names no output folder";
    outDir_ = out;
    std::filesystem::create_directories(outDir_);
  }
  static bool HasOpenGl() { return QGuiApplication::platformName() == QLatin1String("xcb"); }

  // The real engine, three venue items, a design by Ctrl+Enter, and the window at the pictures' size.
  void StartDesigned() {
    Start();
    window->resize(kScreensWidth, kScreensHeight);
    window->activateWindow();
    ASSERT_TRUE(QTest::qWaitForWindowActive(window.get()));
    for (int i = 0; i < 3; ++i) window->Execute_VenueAdd();
    window->Memo_Doc->setPlainText(QStringLiteral("Hall A, balcony\nSecond line of notes"));
    SimulPage().Grid_Venue->setFocus();
    QTest::keyClick(SimulPage().Grid_Venue, Qt::Key_Return, Qt::ControlModifier);
    Deliver();
    ASSERT_TRUE(window->Simul().IsOptimized()) << (Texts().empty() ? "" : Texts().back());
  }
  // Lays out and paints aWidget, then saves it as <name>.png.
  void Save(QWidget& aWidget, const std::string& aName) {
    for (int i = 0; i < 3; ++i) {
      Deliver(2);
      QTest::qWait(20);
    }
    const std::string file = outDir_ + "/" + aName + ".png";
    EXPECT_TRUE(aWidget.grab().save(QString::fromStdString(file))) << file;
  }
  // Runs aOpen and pictures what it opens: each modal dialog (closed by reject once pictured; aPrepare may set it
  // up before), then each new top-level window (closed afterwards).  The first picture is aName, further ones
  // aName_<object name>.
  void Shoot(const std::string& aName,
             const std::function<void()>& aOpen,
             const std::function<void(QDialog&)>& aPrepare = {}) {
    std::set<QWidget*> before;
    for (QWidget* w : QApplication::topLevelWidgets()) {
      if (w->isVisible()) before.insert(w);
    }
    int shots = 0;
    auto next = [&](QWidget& w) {
      const std::string name = shots == 0 ? aName : aName + "_" + w.objectName().toStdString();
      ++shots;
      Save(w, name);
    };
    {
      uitest::ModalAnswerer answer([&](QDialog& d) {
        if (aPrepare) aPrepare(d);
        next(d);
        // A dialog of pages: each further page in a picture of its own, named after its tab.
        if (QTabWidget* pages = d.findChild<QTabWidget*>(); pages != nullptr) {
          const int shown = pages->currentIndex();
          for (int i = 0; i < pages->count(); ++i) {
            if (i == shown || !pages->isTabVisible(i)) continue;
            pages->setCurrentIndex(i);
            Save(d, aName + "_page_" + FileName(pages->tabText(i)));
          }
        }
        d.reject();
      });
      aOpen();
      Deliver();
    }
    for (QWidget* w : QApplication::topLevelWidgets()) {
      if (!w->isVisible() || before.count(w) != 0 || qobject_cast<QMenu*>(w) != nullptr) continue;
      QPointer<QWidget> keep(w);
      next(*w);
      if (keep) keep->close();
    }
    Deliver();
    EXPECT_GE(shots, 1) << aName << " opened nothing";
  }
  // The open menu of the menu bar's entry aTitle.
  void ShootMenu(const std::string& aName, const QString& aTitle) {
    for (QAction* a : window->Actions().Menu_Main->actions()) {
      if (a->text() != aTitle || a->menu() == nullptr) continue;
      QMenu& menu = *a->menu();
      window->Actions().Dispatcher().updateFor(window.get());
      menu.popup(window->mapToGlobal(window->Actions().Menu_Main->actionGeometry(a).bottomLeft()));
      Save(menu, aName);
      menu.hide();
      return;
    }
    ADD_FAILURE() << "no menu " << aTitle.toStdString();
  }
  static std::string FileName(QString aText) {
    aText.remove(QLatin1Char('&'));
    for (QChar& c : aText) {
      if (!c.isLetterOrNumber()) c = QLatin1Char('_');
    }
    return aText.toStdString();
  }
  TWGraph_Curves& Curves() { return SimulPage().Graphs().CurveGraph(); }
  TWGraph_Contour& Contour() { return SimulPage().Graphs().ContourGraph(); }

 private:
  std::string outDir_;
};

TEST_F(ScreensTest, MainWindowPagesAndMenus) {
  StartDesigned();
  QTabWidget& pages = *window->PageControl;
  for (int i = 0; i < pages.count(); ++i) {
    pages.setCurrentIndex(i);
    Save(*window, "main_page_" + FileName(pages.tabText(i)));
  }
  // The same pages at the window's first size.
  const QSize shown = window->size();
  window->resize(window->minimumSizeHint().expandedTo(QSize(1051, 685)));
  for (int i = 0; i < pages.count(); ++i) {
    pages.setCurrentIndex(i);
    Save(*window, "main_first_size_page_" + FileName(pages.tabText(i)));
  }
  window->resize(shown);
  pages.setCurrentIndex(0);
  for (const char* menu : {"&File", "&Edit", "&Processing", "&Options", "&Help"}) {
    ShootMenu("menu_" + FileName(QString::fromLatin1(menu)), QString::fromLatin1(menu));
  }
  window->Actions().PopupMenu_VenueItems->popup(window->mapToGlobal(QPoint(200, 200)));
  Save(*window->Actions().PopupMenu_VenueItems, "menu_venue_items");
  window->Actions().PopupMenu_VenueItems->hide();
}

TEST_F(ScreensTest, DialogsOfTheMenus) {
  StartDesigned();
  TActions_KOMain& a = window->Actions();
  Shoot("dialog_default_units", [&] { window->Msg_AfterStartup(); });
  Shoot("dialog_speaker", [&] { a.Run(*a.Action_Edit_SpeakerType); });
  Shoot("dialog_preferences", [&] { a.Run(*a.Action_Option_Pref); });
  Shoot("dialog_about", [&] { a.Run(*a.Action_Help_About); });
  Shoot("dialog_print", [&] { a.Run(*a.Action_Project_Print); });
  // Ctrl+R: the range dialog of the graph that had the focus, else of the side-view field.
  window->activateWindow();
  ASSERT_TRUE(QTest::qWaitForWindowActive(window.get()));
  Curves().setFocus();
  Shoot("dialog_range_curves", [&] { QTest::keyClick(&Curves(), Qt::Key_R, Qt::ControlModifier); });
  window->activateWindow();
  ASSERT_TRUE(QTest::qWaitForWindowActive(window.get()));
  Shoot("dialog_range_contour", [&] { QTest::keyClick(SimulPage().Grid_Venue, Qt::Key_R, Qt::ControlModifier); });
}

TEST_F(ScreensTest, DialogsOfTheSimulationGraphs) {
  StartDesigned();
  using enum TGraphAxisTypes;
  using enum TGraphLegendItemTypes;
  TWGraph_Curves& curves = Curves();
  Shoot("curves_layout", [&] { curves.Execute_Layout(gar_xAxis); });
  Shoot("curves_legends", [&] { curves.Execute_EditLegends(glt_xAxis); });
  Shoot("curves_property", [&] { curves.Execute_GraphProperty(40, 40); });
  Shoot("curves_parameter", [&] { curves.Execute_Parameter(); });
  curves.Execute_CurvesSelectAll();
  Shoot("curves_scaling", [&] { curves.Execute_CurvesScaling(); });
  curves.Execute_CurvesUnSelectAll();
  Shoot("curves_range", [&] { curves.Execute_Range(gar_zLAxis); });
  Shoot("curves_picture", [&] { curves.Execute_ExportAsPicture(); });
  // The picture window's print dialog.
  curves.Execute_ExportAsPicture();
  Deliver();
  TForm_Picture* picture = nullptr;
  for (QWidget* w : QApplication::topLevelWidgets()) {
    if (auto* p = dynamic_cast<TForm_Picture*>(w); p != nullptr && p->isVisible()) picture = p;
  }
  ASSERT_NE(picture, nullptr);
  Shoot("picture_print", [&] { picture->Execute_PrintPicture(); });
  picture->close();
  Deliver();
  TWGraph_Contour& contour = Contour();
  Shoot("contour_layout", [&] { contour.Execute_Layout(gar_xAxis); });
  Shoot("contour_legends", [&] { contour.Execute_EditLegends(glt_xAxis); });
  Shoot("contour_property", [&] { contour.Execute_GraphProperty(40, 40); });
  Shoot("contour_parameter", [&] { contour.Execute_Parameter(); });
  Shoot("contour_scaling", [&] { contour.Execute_CurvesScaling(); });
  Shoot("contour_picture", [&] { contour.Execute_ExportAsPicture(); });
}

// The style test graph that the layout dialogs open: its four tabs (the balloon needs OpenGL).
TEST_F(ScreensTest, StyleTestGraph) {
  StartDesigned();
  auto form = std::make_unique<TForm_TestGraph>(window.get(), TGetSelStyleProc{});
  form->resize(760, 560);
  form->show();
  ASSERT_TRUE(QTest::qWaitForWindowExposed(form.get()));
  const char* names[] = {"cartesian", "polar", "contour", "balloon"};
  for (int tab = 0; tab < 4; ++tab) {
    if ((tab == 3) != HasOpenGl()) continue;
    form->Show_GraphType(tab);
    Save(*form, std::string("test_graph_") + names[tab]);
  }
  if (HasOpenGl()) return;
  // The polar graph over levels in dB: the rings' numbers around the centre.
  auto style = std::make_unique<TGraphStyle_Layout>("Polar dB");
  style->Init_Base();
  for (TStyleRangeRec* axis : {&style->FDefRange.Polar.zLAxis, &style->FDefRange.Polar.zRAxis}) {
    axis->BodeType = btLevel;
    axis->Range = {-40.0, 0.0};
  }
  form->AssignStyle(style.get());
  form->Show_GraphType(1);
  Save(*form, "test_graph_polar_dB");
}

}  // namespace acceptance_screens
