// A user's day, the data and pictures: the level graph's curves exported as text into a file and onto the
// clipboard and read back by the data library's own import, and the side-view picture copied and saved from the
// picture window as PNG and EMF, the EMF read by emf2svg-conv.
#include <QClipboard>
#include <QGuiApplication>
#include <QMimeData>

#include "ByteStream.h"
#include "ClipFormats.h"
#include "DT_Export_Utils.h"
#include "DT_Thread.h"
#include "DaySupport.h"
#include "OutsidePrograms.h"
#include "PrintTestSupport.h"
#include "XG_Graph_DataExport.h"
#include "XG_Picture_Form.h"

namespace acceptance_day {

namespace {

// The data sets of an import run on the caller's thread, its fatal error checked.
void DayCheckImport(TDatThread& aImport, const std::vector<const TCurveDataGraph*>& aCurves, const std::string& aWhat) {
  aImport.Execute_NonThread();
  ASSERT_EQ(aImport.FatalErrorMsg(), "") << aWhat;
  ASSERT_EQ(aImport.DataSets().size(), aCurves.size()) << aWhat;
  for (std::size_t c = 0; c < aCurves.size(); ++c) {
    const TCurveDataGraph& cd = *aCurves[c];
    TDatDataSetBase& ds = *aImport.DataSets()[c];
    ASSERT_EQ(ds.Get_NumAbsc(), cd.NumPoints()) << aWhat << " curve " << c;
    for (int32_t k = 0; k < cd.NumPoints(); ++k) {
      // The value as the export wrote it, to its digits.
      const double x = std::stod(Format_ExportNumber(cd.Get_xAxisValue(k)));
      const double v = std::stod(Format_ExportNumber(cd.Get_Value_Org(k).x));
      EXPECT_EQ(ds.Get_xAxisValue(k), x) << aWhat << " curve " << c << " point " << k;
      EXPECT_EQ(ds.Get_Value(k, 0).x, v) << aWhat << " curve " << c << " point " << k;
    }
  }
}

}  // namespace

TEST_F(DayTest, LevelCurvesExportedToATextFileAndTheClipboardImportBack) {
  FirstStart();
  TypeTheProject();
  OptimiseFromTheMenu();
  TWGraph_Curves& curves = SimulPage().Graphs().CurveGraph();
  const TCurveDataListGraph& list = curves.zLCurveDataList();
  ASSERT_EQ(list.Get_NumCurves(), 3);

  // Into a text file through the graph's data export.
  const std::string file = Path("levels.txt");
  {
    TGraphDataExport exportOfGraph(curves);
    exportOfGraph.ReadIniFile();
    // Keyword text, all curves in one file.
    exportOfGraph.SetFormatType(exf_TuroText);
    exportOfGraph.Driver().Settings().SingleFile = true;
    exportOfGraph.Setup();
    exportOfGraph.Driver().SaveToFile(file);
  }
  ASSERT_TRUE(fs::exists(file));
  const std::string text = DayReadAll(file);
  EXPECT_NE(text.find("Stalls"), std::string::npos) << "the legends go along";
  std::vector<const TCurveDataGraph*> all;
  for (int32_t c = 0; c < list.Get_NumCurves(); ++c) all.push_back(list.Get_Curve(c));
  auto fromFile = TDatThread::Create_ClipText(text, 0, 0, dsg_Not, "", "");
  DayCheckImport(*fromFile, all, "text file");

  // Onto the clipboard: each item's curve, selected with its row in the grid (the page selects one curve at a
  // time), copied by the graph's copy command (the main window has no graph clipboard keys), the curve copy set to
  // the data export in the preferences.  Both the text and the stream import back.
  const TCopyCurveTextModusTypes modus = CurveDefaults.CopyCurveTextModus;
  CurveDefaults.CopyCurveTextModus = TCopyCurveTextModusTypes::cctm_DataExport;
  for (int32_t r = 0; r < 3; ++r) {
    SimulPage().Grid_Venue->setCurrentCell(r, TFrame_Simul::kColLabel);
    kotest::Deliver();
    ASSERT_EQ(curves.NumSelectedCurves(), 1) << r;
    ASSERT_TRUE(list.Get_Curve(r)->Selected()) << r;
    QGuiApplication::clipboard()->clear();
    curves.setFocus();
    curves.Execute_CurvesCopy();
    kotest::Deliver();
    const std::string clipText = platform::Clipboard_ReadText();
    ASSERT_FALSE(clipText.empty()) << "nothing copied";
    EXPECT_NE(clipText.find(kDayItems[r].label), std::string::npos) << clipText;
    auto fromClip = TDatThread::Create_ClipText(clipText, 0, 0, dsg_Not, "", "");
    DayCheckImport(*fromClip, {list.Get_Curve(r)}, "clipboard text");
    const QMimeData* mime = QGuiApplication::clipboard()->mimeData();
    ASSERT_NE(mime, nullptr);
    const QByteArray streamBytes = mime->data(QString::fromLatin1(platform::kMimeTuroStream));
    ASSERT_FALSE(streamBytes.isEmpty());
    MemoryByteStream s;
    s.Write(streamBytes.constData(), static_cast<std::size_t>(streamBytes.size()));
    s.Seek(0);
    auto fromStream = TDatThread::Create_ClipStream(s, 0, 0, dsg_Not, "", "");
    fromStream->Execute_NonThread();
    ASSERT_EQ(fromStream->FatalErrorMsg(), "");
    ASSERT_EQ(fromStream->DataSets().size(), 1u);
    TDatDataSetBase& ds = *fromStream->DataSets()[0];
    ASSERT_EQ(ds.Get_NumAbsc(), list.Get_Curve(r)->NumPoints());
    for (int32_t k = 0; k < ds.Get_NumAbsc(); ++k)
      EXPECT_DOUBLE_EQ(ds.Get_Value(k, 0).x, list.Get_Curve(r)->Get_Value_Org(k).x) << r << " " << k;
  }
  CurveDefaults.CopyCurveTextModus = modus;
}

TEST_F(DayTest, SideViewPictureCopiedAndSavedAsPngAndEmfFromThePictureWindow) {
  FirstStart();
  TypeTheProject();
  OptimiseFromTheMenu();
  TWGraph_Contour& contour = SimulPage().Graphs().ContourGraph();
  contour.Execute_ExportAsPicture();
  TForm_Picture* pic = PictureWindow();
  ASSERT_NE(pic, nullptr);
  ASSERT_TRUE(pic->isVisible());
  EXPECT_EQ(pic->ActiveGraph()->GraphType(), contour.GraphType());
  kotest::Deliver();
  EXPECT_TRUE(pic->grab().save(QString::fromStdString(ScreenshotPath("day_picture_window.png"))));

  // Copied as PNG.
  pic->List_CopyFormat->setCurrentRow(1);
  QGuiApplication::clipboard()->clear();
  QTest::mouseClick(pic->Button_CopyPic, Qt::LeftButton);
  kotest::Deliver();
  const QMimeData* copiedData = QGuiApplication::clipboard()->mimeData();
  ASSERT_NE(copiedData, nullptr);
  const QImage copied = QImage::fromData(copiedData->data(QString::fromLatin1(platform::kMimePng)), "PNG");
  ASSERT_FALSE(copied.isNull()) << "no picture on the clipboard";
  EXPECT_GT(copied.width(), 100);

  // Saved as PNG (filter 3) and EMF (filter 2).
  const std::string png = Path("side.png"), emf = Path("side.emf"), svg = Path("side.svg");
  ScriptFiles({{true, png, 3}, {true, emf, 2}});
  QTest::mouseClick(pic->Button_SavePic, Qt::LeftButton);
  QTest::mouseClick(pic->Button_SavePic, Qt::LeftButton);
  kotest::Deliver();
  EXPECT_TRUE(Texts().empty()) << Texts().front();
  const QImage saved(QString::fromStdString(png));
  ASSERT_FALSE(saved.isNull());
  EXPECT_EQ(saved.size(), copied.size());
  // The saved picture holds the field in many colours.
  std::set<QRgb> colours;
  for (int y = 0; y < saved.height(); y += 2)
    for (int x = 0; x < saved.width(); x += 2) colours.insert(saved.pixel(x, y));
  EXPECT_GT(colours.size(), 10u);
  ASSERT_TRUE(fs::exists(emf));
  printtest::RunTool(outside::kEmf2svgConv.name, {QStringLiteral("-i"), QString::fromStdString(emf),
                                                  QStringLiteral("-o"), QString::fromStdString(svg)});
  const std::string svgText = DayReadAll(svg);
  EXPECT_NE(svgText.find("<svg"), std::string::npos);
  EXPECT_NE(svgText.find("Level"), std::string::npos) << "the level legend's caption";
  EXPECT_GT(svgText.size(), 10000u);
  delete pic;
}

}  // namespace acceptance_day
