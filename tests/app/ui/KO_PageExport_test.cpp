// The ways the simulation page's graphs leave the designer, on the real page after a design: the main window has
// no graph clipboard keys and takes no action on a graph's data-export request; the side view goes to the picture
// window as the graph's own copy (field and axes, no sketch), with its level scale once "Legends" is checked.
#include <QCheckBox>
#include <QClipboard>
#include <QGuiApplication>
#include <QImage>
#include <QMimeData>

#include "ClipFormats.h"
#include "KOMainTestSupport.h"
#include "KO_Simul_Frame.h"
#include "XG_CurveDataListGraph.h"
#include "XG_Graph_Contour.h"
#include "XG_Graph_Curves.h"
#include "XG_Picture_Form.h"

namespace ko_page_export_test {

using kotest::Deliver;

class KOPageExportTest : public kotest::KOTest {
 protected:
  KOPageExportTest() { Set_SimulPageFactoryForTests({}); }
  TFrame_Simul& Real() { return dynamic_cast<TFrame_Simul&>(window->Frame_Simul()); }
  void KeyOn(QWidget* aTarget, Qt::Key aKey, Qt::KeyboardModifiers aMods) {
    aTarget->setFocus();
    QTest::keyClick(aTarget, aKey, aMods);
    Deliver();
  }
  // The real engine, one venue item, designed by Ctrl+Enter.
  void StartDesigned() {
    Start();
    window->activateWindow();
    ASSERT_TRUE(QTest::qWaitForWindowActive(window.get()));
    window->Execute_VenueAdd();
    KeyOn(Real().Grid_Venue, Qt::Key_Return, Qt::ControlModifier);
    ASSERT_TRUE(window->Simul().IsOptimized()) << (Texts().empty() ? "" : Texts().back());
  }
  static QImage CopiedPng(TForm_Picture& aPic) {
    aPic.Style().FPic.CopyFormat = TCopyPicFormatTypes::cpf_PNG;
    aPic.Execute_CopyPicture();
    const QMimeData* mime = QGuiApplication::clipboard()->mimeData();
    return mime != nullptr ? QImage::fromData(mime->data(QString::fromLatin1(platform::kMimePng)), "PNG") : QImage();
  }
};

TEST_F(KOPageExportTest, GraphExportRequestAndClipboardKeysChangeNothingOnThePage) {
  StartDesigned();
  TWGraph_Curves& curves = Real().Graphs().CurveGraph();
  TWGraph_Contour& contour = Real().Graphs().ContourGraph();
  ASSERT_EQ(curves.zLCurveDataList().Get_NumCurves(), 1);
  const std::size_t filesAsked = files->Requests().size();
  QGuiApplication::clipboard()->setText(QStringLiteral("kept"));

  // Both graphs' data-export requests reach the main window, which opens nothing and leaves the design.
  curves.Execute_Export();
  contour.Execute_Export();
  Deliver();
  EXPECT_EQ(files->Requests().size(), filesAsked);
  EXPECT_TRUE(Texts().empty()) << Texts().front();
  EXPECT_EQ(QApplication::activeModalWidget(), nullptr);
  EXPECT_TRUE(window->Simul().IsOptimized());

  // Ctrl+A and Ctrl+C on the level graph and on the side view: no command of the window has these keys.
  const int32_t selected = curves.NumSelectedCurves();
  for (QWidget* g : {static_cast<QWidget*>(&curves), static_cast<QWidget*>(&contour)}) {
    KeyOn(g, Qt::Key_A, Qt::ControlModifier);
    KeyOn(g, Qt::Key_C, Qt::ControlModifier);
  }
  EXPECT_EQ(QGuiApplication::clipboard()->text(), QStringLiteral("kept"));
  EXPECT_EQ(curves.NumSelectedCurves(), selected);
  EXPECT_EQ(curves.zLCurveDataList().Get_NumCurves(), 1);
  EXPECT_EQ(contour.CurveList().Get_NumCurves(), 40);
  EXPECT_TRUE(Texts().empty()) << Texts().front();
}

TEST_F(KOPageExportTest, SideViewPictureIsTheGraphsCopyWithTheLevelScaleWhenLegendsAreChecked) {
  StartDesigned();
  TWGraph_Contour& contour = Real().Graphs().ContourGraph();
  EXPECT_TRUE(contour.GetShowContourLevelLegend()) << "the page shows the level scale";
  contour.Execute_ExportAsPicture();
  Deliver();
  TForm_Picture* pic = PictureWindow();
  ASSERT_NE(pic, nullptr);
  ASSERT_TRUE(pic->isVisible());
  TWGraph_Contour* copy = pic->Graph_Contour();
  ASSERT_EQ(pic->ActiveGraph(), copy);
  // The window's own graph holds the field read from the page's graph, not the page's sketch painter.
  EXPECT_EQ(copy->CurveList().Get_NumCurves(), contour.CurveList().Get_NumCurves());
  EXPECT_EQ(copy->GetxRange().max, contour.GetxRange().max);
  EXPECT_TRUE(static_cast<bool>(contour.FOnDrawSketchG32));
  EXPECT_FALSE(static_cast<bool>(copy->FOnDrawSketchG32));

  // A new picture style draws the header only: no level scale until "Legends" is checked.
  EXPECT_FALSE(pic->Check_DrawLegends->isChecked());
  EXPECT_FALSE(copy->GetShowContourLevelLegend());
  const QImage without = CopiedPng(*pic);
  ASSERT_FALSE(without.isNull());
  EXPECT_TRUE(pic->grab().save(ScreenshotFolder() + "/ko_page_side_view_picture.png"));
  QTest::mouseClick(pic->Check_DrawLegends, Qt::LeftButton, {}, QPoint(6, pic->Check_DrawLegends->height() / 2));
  Deliver();
  EXPECT_TRUE(pic->Check_DrawLegends->isChecked());
  EXPECT_TRUE(copy->GetShowContourLevelLegend());
  const QImage with = CopiedPng(*pic);
  ASSERT_FALSE(with.isNull());
  EXPECT_NE(with, without) << "the level scale is drawn into the copied picture";
  EXPECT_TRUE(pic->grab().save(ScreenshotFolder() + "/ko_page_side_view_picture_legends.png"));
  EXPECT_TRUE(with.save(ScreenshotFolder() + "/ko_page_side_view_picture_copied.png"));
  EXPECT_TRUE(Texts().empty()) << Texts().front();
}

}  // namespace ko_page_export_test
