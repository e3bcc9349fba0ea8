// The balloon layout dialog over a real balloon graph (offscreen): the remembered tab, the grid style buttons,
// coordinate axis and decimals, the mesh checks, the colour list with "&Select", con_None kept, the user-icon
// controls, the mesh export and the style assignment.  Pictures: build/test/screenshots/ballon_layout_*.png.

#include "XG_Ballon_Layout_Form.h"

#include <gtest/gtest.h>

#include <QApplication>
#include <QDir>
#include <QTemporaryDir>
#include <QTimer>

#include <memory>
#include <string>
#include <vector>

#include "DejaVuTestApp.h"
#include "FileDialogs.h"
#include "W_Stream.h"
#include "XG_Ballon_Property_Form.h"
#include "XG_Graph_Ballon.h"
#include "XG_StyleManager.h"

namespace ballon_layout_test {

std::vector<uint8_t> LayoutStream(TWGraph_Ballon& g) {
  const std::unique_ptr<TWStreamer> s = TWStreamer::Create_Memory();
  g.StreamWriter(*s);
  g.StyleLayout();
  return std::vector<uint8_t>(s->Memory(), s->Memory() + s->Size());
}

TEST(BallonLayoutForm, ControlsWriteTheStyleAndTheGraphAtOnce) {
  DejaVuTestApp();
  TWGraph_Ballon g;
  g.resize(500, 400);
  TForm_BallonLayout form(g);
  EXPECT_EQ(form.windowTitle(), QStringLiteral("Balloon Layout"));
  EXPECT_EQ(form.HelpContext(), 1400);
  form.show();
  EXPECT_EQ(form.Tabs()->tabText(form.Tabs()->currentIndex()), QStringLiteral("Legends"));
  QDir().mkpath(QStringLiteral("screenshots"));
  for (int i = 0; i < form.Tabs()->count(); ++i) {
    form.Tabs()->setCurrentIndex(i);
    EXPECT_TRUE(form.grab().save(QStringLiteral("screenshots/ballon_layout_%1.png").arg(form.Tabs()->tabText(i))));
  }
  form.Tabs()->setCurrentIndex(1);  // remembered for the next dialog

  // Grid style: "Labels only", bold on the pressed button only.
  form.Button_GridStyle(1)->click();
  EXPECT_EQ(g.StyleLayout().FGrid.GridStyleBallon, TGridStyleBallonTypes::gsb_Labels);
  for (int i = 0; i < 4; ++i) EXPECT_EQ(form.Button_GridStyle(i)->font().bold(), i == 1) << i;
  // Coordinate axis and decimals.
  form.Check_ShowCoordAxis()->setChecked(!g.StyleLayout().FGrid.ShowCoordAxisBallon);
  EXPECT_EQ(g.StyleLayout().FGrid.ShowCoordAxisBallon, form.Check_ShowCoordAxis()->isChecked());
  form.Spinner_ValuesDecimals()->setValue(5);
  EXPECT_EQ(g.Get_LegendFormat(TGraphAxisTypes::gar_zAxis, false).DeciUnits.D, 5);
  // Mesh checks: only points.
  form.Check_Mesh(0)->setChecked(false);
  form.Check_Mesh(2)->setChecked(true);
  EXPECT_EQ(g.FMeshViewSet, TBallonMeshViewSet{TBallonMeshViewTypes::bmv_Points});
  EXPECT_EQ(g.GLWindow().MeshViewSet(), TBallonMeshViewSet{TBallonMeshViewTypes::bmv_Points});
  // Legend orientation, units, contour type.
  form.Radio_LegendLayout(1)->setChecked(true);
  EXPECT_EQ(g.StyleLayout().FGrid.LegendLayout, TGraphLegendLayoutTypes::gll_Vert);
  form.Combo_UnitBrackets()->setCurrentIndex(3);
  EXPECT_EQ(g.StyleLayout().FGrid.UnitBracketType, ubt_Rect);
  form.Radio_ContourType(2)->setChecked(true);
  EXPECT_EQ(g.StyleLayout().Contours().FContourType, TContourTypes::con_ColorsOutlines);
  // Without a usable user icon its controls are off.
  EXPECT_FALSE(form.Check_ShowIcon()->isEnabled());
  EXPECT_FALSE(form.ComboBox_UserIconCorner()->isEnabled());
  // Without a project style manager no style line and no "&Styles...".
  EXPECT_FALSE(form.Label_Style()->isVisibleTo(&form));
  EXPECT_FALSE(form.Button_Styles()->isVisibleTo(&form));
  {
    TStyleManager manager;
    const ScopedGlobalStyleManager installed(&manager);
    TForm_BallonLayout styled(g);
    EXPECT_TRUE(styled.Label_Style()->isVisibleTo(&styled));
    EXPECT_TRUE(styled.Button_Styles()->isVisibleTo(&styled));
    EXPECT_EQ(styled.Label_Style()->text().left(7), QStringLiteral("Style: "));
  }

  TForm_BallonLayout again(g);
  again.show();
  EXPECT_EQ(again.Tabs()->currentIndex(), 1);
  EXPECT_TRUE(again.Button_GridStyle(1)->isChecked());
  EXPECT_TRUE(again.Check_Mesh(2)->isChecked());
  EXPECT_FALSE(again.Check_Mesh(0)->isChecked());
  again.Tabs()->setCurrentIndex(0);
}

TEST(BallonLayoutForm, ContourNoneIsKeptAndTheColourListSelects) {
  DejaVuTestApp();
  TWGraph_Ballon g;
  g.StyleLayout().Contours().FContourType = TContourTypes::con_None;
  TForm_BallonLayout form(g);
  form.show();
  for (int i = 0; i < 3; ++i) EXPECT_FALSE(form.Radio_ContourType(i)->isChecked()) << i;
  form.Check_ShowLevelNumbers()->setChecked(true);
  EXPECT_EQ(g.StyleLayout().Contours().FContourType, TContourTypes::con_None);
  EXPECT_TRUE(g.StyleLayout().Contours().FShowLevelNumbers);

  // "&Select" on the selected scale (the row under "Current selection") changes nothing.
  QListWidget* list = form.Listbox_Colors();
  ASSERT_GT(list->count(), 5);
  const std::string selected = g.StyleLayout().Contours().FColorSelected->MapName();
  list->setCurrentRow(1);
  ASSERT_TRUE(form.Button_Select()->isEnabled());
  const std::vector<uint8_t> before = LayoutStream(g);
  form.Button_Select()->click();
  EXPECT_EQ(LayoutStream(g), before);
  // Another scale becomes the style's selection and reaches the 3-D window.
  int other = -1;
  for (int r = 2; r < list->count() && other < 0; ++r) {
    const TContourColor* c = Get_ContourColorOfItem(list->model()->index(r, 0));
    if (c != nullptr && c->MapName() != selected) other = r;
  }
  ASSERT_GE(other, 0);
  const std::string name = Get_ContourColorOfItem(list->model()->index(other, 0))->MapName();
  list->setCurrentRow(other);
  form.Button_Select()->click();
  EXPECT_EQ(g.StyleLayout().Contours().FColorSelected->MapName(), name);
  EXPECT_EQ(g.GLWindow().BallonContours().ContourColor().MapName(), name);
  // A header row cannot be selected.
  list->setCurrentRow(0);
  EXPECT_FALSE(form.Button_Select()->isEnabled());
}

TEST(BallonLayoutForm, ExportMeshStylesAndTheGraphEntry) {
  DejaVuTestApp();
  TWGraph_Ballon g;
  g.resize(400, 300);
  QTemporaryDir dir;
  const std::string file = dir.filePath("layout_mesh.txt").toStdString();
  {
    TForm_BallonLayout form(g);
    platform::ScriptedFileDialogResponder files({platform::FileDialogAnswer{true, file, 1}});
    platform::Set_FileDialogResponder(&files);
    form.Button_ExportMesh()->click();
    platform::Set_FileDialogResponder(nullptr);
    EXPECT_TRUE(QFile::exists(QString::fromStdString(file)));
  }
  // The style assignment answering -1 (style manager asked for) ends the modal run with Cancel.
  MarkerGraphDialogs marker = Get_MarkerGraphDialogs();
  marker.Execute_StyleAssignLayout = [](TWGraph_Base&) { return -1; };
  ScopedMarkerGraphDialogs styles(marker);
  TStyleManager manager;
  const ScopedGlobalStyleManager installed(&manager);
  ScopedBallonGraphDialogs restore{BallonGraphDialogs{}};
  Install_BallonGraphForms();
  int result = 0;
  QTimer::singleShot(0, [&] {
    auto* form = dynamic_cast<TForm_BallonLayout*>(QApplication::activeModalWidget());
    ASSERT_NE(form, nullptr);
    QObject::connect(form, &QDialog::finished, [&](int r) { result = r; });
    form->Button_Styles()->click();
  });
  g.Clear_Modified();
  g.Execute_Layout(TGraphAxisTypes::gar_zAxis);
  EXPECT_EQ(result, 2);
  EXPECT_TRUE(g.Has_Modified());
}

}  // namespace ballon_layout_test
