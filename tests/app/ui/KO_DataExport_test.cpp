// The data export of the designer's graphs: start-up installs it as the curve exporter, and the copy of a real
// curves graph and of a contour graph imports back through the program's own import.
#include <gtest/gtest.h>

#include <QClipboard>
#include <QGuiApplication>
#include <QMimeData>

#include "../../data_io/RecordingClipboardSink.h"
#include "ByteStream.h"
#include "DT_Thread.h"
#include "ClipFormats.h"
#include "KOMainTestSupport.h"
#include "XG_Curves_Clip_Copy.h"
#include "XG_Graph_Contour.h"
#include "XG_Graph_Curves.h"
#include "XG_Graph_DataExport.h"

namespace {

using data_io_test::RecordingClipboardSink;

class KODataExportTest : public kotest::KOTest {};

// Puts a recorded clipboard entry through the program's import and hands the finished import back.
// An empty format name marks a text entry and takes the text route; a named format takes the
// stream route. Execute_NonThread runs the import in the caller, so the data sets can be read as
// soon as this returns. A fatal import error is recorded as a test failure, yet the object is
// still returned.
std::unique_ptr<TDatThread> ImportClip(const RecordingClipboardSink::Put& aPut) {
  std::unique_ptr<TDatThread> t;
  if (aPut.format.empty()) {
    t = TDatThread::Create_ClipText(aPut.bytes, 0, 0, dsg_Not, "", "");
  } else {
    MemoryByteStream s;
    s.Write(aPut.bytes.data(), aPut.bytes.size());
    // Back to the start after writing, so that the import reads the entry from its first byte.
    s.Seek(0);
    t = TDatThread::Create_ClipStream(s, 0, 0, dsg_Not, "", "");
  }
  t->Execute_NonThread();
  EXPECT_EQ(t->FatalErrorMsg(), "");
  return t;
}

TEST_F(KODataExportTest, StartupInstallsTheExporter) {
  // Setting an empty exporter returns the previous one. The slot is then known to be empty, so a
  // filled slot after Start() can only come from start-up, and the previous exporter goes back at
  // the end.
  const TGraphDataExporter before = Set_GraphDataExporter({});
  Start();
  EXPECT_TRUE(static_cast<bool>(Get_GraphDataExporter()));
  Set_GraphDataExporter(before);
}

TEST_F(KODataExportTest, CurvesOfARealGraphCopyAsTextAndStreamAndImportBack) {
  const TGraphDataExporter before = Set_GraphDataExporter({});
  Install_GraphDataExporter();
  TWGraph_Curves g;
  g.resize(600, 300);
  g.Set_LegendStrUnits(TGraphAxisTypes::gar_xAxis, "Position", ut_Distance);
  g.SetzLBodeType(btLevel);
  for (int c = 0; c < 2; ++c) {
    TCurveDataGraph* CD = g.AddLeftCurve(4, false, "Venue " + std::to_string(c + 1), false);
    ASSERT_NE(CD, nullptr);
    // The two curves share their positions and differ by 0.1 in value, so a mixed-up curve would
    // show: the last point of the second curve has x = 3 * 2.5 = 7.5 and the value 0.2 + 0.03 =
    // 0.23.
    for (int k = 0; k < 4; ++k) CD->Point_Add(k * 2.5, 0.1 * (c + 1) + 0.01 * k, 0.0);
    CD->Check_Curve();
  }
  g.UpdateGraph(TGraphAxisSet{TGraphAxisTypes::gar_xAxis, TGraphAxisTypes::gar_zLAxis});

  RecordingClipboardSink text;
  // With the last argument false the exporter opens and closes the sink itself, as the recorded
  // calls show. The stream copy further down passes true and brackets the call with its own Open
  // and Close.
  Get_GraphDataExporter()(g, false, text, false);
  ASSERT_EQ(text.puts.size(), 1u);
  EXPECT_EQ(text.puts[0].format, "");
  EXPECT_EQ(text.calls, "open;text;close;");
  // The same text as the driver gives for the graph's view and curves.
  TDatExportView view = GraphToExportView(g);
  EXPECT_EQ(view.xAxis.Legend, "Position");
  EXPECT_EQ(view.zAxis[0].BodeType, btLevel);
  TExport_Main direct(&view);
  direct.ReadIniFile();
  // The driver gets the graph's two curves in list order, since the comparison below is byte for
  // byte and another order would give another text.
  direct.Setup({g.zLCurveDataList().Get_Curve(0), g.zLCurveDataList().Get_Curve(1)});
  RecordingClipboardSink directSink;
  direct.CopyToClipboard(directSink, false);
  ASSERT_EQ(directSink.puts.size(), 1u);
  EXPECT_EQ(text.puts[0].bytes, directSink.puts[0].bytes);

  RecordingClipboardSink stream;
  ASSERT_TRUE(stream.Open());
  Get_GraphDataExporter()(g, true, stream, true);
  stream.Close();
  ASSERT_EQ(stream.puts.size(), 1u);
  EXPECT_EQ(stream.puts[0].format, "TURO_Clipboard_Data_Stream");
  EXPECT_TRUE(stream.puts[0].insideCopy);

  for (const RecordingClipboardSink::Put* put : {&text.puts[0], &stream.puts[0]}) {
    const auto t = ImportClip(*put);
    ASSERT_EQ(t->DataSets().size(), 2u) << put->format;
    for (int c = 0; c < 2; ++c) {
      TDatDataSetBase& ds = *t->DataSets()[static_cast<std::size_t>(c)];
      ASSERT_EQ(ds.Get_NumAbsc(), 4);
      for (int k = 0; k < 4; ++k) {
        EXPECT_NEAR(ds.Get_xAxisValue(k), k * 2.5, 1e-6);
        // The imported value is held in the real part of a complex number, with the curve's index
        // c as the data set index: each curve has become a data set of its own.
        EXPECT_NEAR(ds.Get_Value(k, 0).x, 0.1 * (c + 1) + 0.01 * k, 1e-7);
      }
    }
  }
  Set_GraphDataExporter(before);
}

TEST_F(KODataExportTest, CopiedCurvesReachTheDataExportAfterStartup) {
  const TGraphDataExporter before = Set_GraphDataExporter({});
  // Empties the curve exporter too, so that the check after Start() proves that start-up filled
  // it.
  Install_CurveClipExporter({});
  Start();
  ASSERT_TRUE(Has_CurveClipExporter());
  TWGraph_Curves g;
  g.resize(600, 300);
  g.Set_LegendStrUnits(TGraphAxisTypes::gar_xAxis, "Position", ut_Distance);
  std::vector<TCurveDataGraph*> cds;
  for (int c = 0; c < 2; ++c) {
    TCurveDataGraph* CD = g.AddLeftCurve(4, false, "Venue " + std::to_string(c + 1), false);
    ASSERT_NE(CD, nullptr);
    for (int k = 0; k < 4; ++k) CD->Point_Add(k * 2.5, 0.1 * (c + 1) + 0.01 * k, 0.0);
    CD->Check_Curve();
    cds.push_back(CD);
  }
  g.UpdateGraph(TGraphAxisSet{TGraphAxisTypes::gar_xAxis, TGraphAxisTypes::gar_zLAxis});
  // The copy mode is a program-wide default, so it is kept here and put back after the copy; later
  // tests would otherwise inherit the data export mode.
  const TCopyCurveTextModusTypes modus = CurveDefaults.CopyCurveTextModus;
  CurveDefaults.CopyCurveTextModus = TCopyCurveTextModusTypes::cctm_DataExport;
  TClipCurvesCopy& clip = ClipCurvesCopy();
  // The shared copy object is used in a fixed order: set up for the graph, given the curves,
  // written, then reset so that it holds on to nothing from this local graph.
  clip.Setup_CopyOperation(&g, false);
  for (TCurveDataGraph* CD : cds) clip.Add_ExternalCurve(CD);
  clip.WriteToClipboard();
  clip.Reset_CopyOperation();
  CurveDefaults.CopyCurveTextModus = modus;

  // The clipboard's text is the export text and the data stream is offered; both import back to the curves.
  RecordingClipboardSink::Put text{"", platform::Clipboard_ReadText()};
  const QMimeData* d = QGuiApplication::clipboard()->mimeData();
  ASSERT_NE(d, nullptr);
  const QByteArray bytes = d->data(QString::fromLatin1(platform::kMimeTuroStream));
  ASSERT_FALSE(bytes.isEmpty());
  // The entry is rebuilt by hand with a format name that is not empty, which sends it down the
  // stream route of ImportClip.
  RecordingClipboardSink::Put stream{"TURO_Clipboard_Data_Stream", bytes.toStdString()};
  for (const RecordingClipboardSink::Put* put : {&text, &stream}) {
    const auto t = ImportClip(*put);
    ASSERT_EQ(t->DataSets().size(), 2u) << put->format << "\n" << text.bytes;
    for (int c = 0; c < 2; ++c) {
      TDatDataSetBase& ds = *t->DataSets()[static_cast<std::size_t>(c)];
      ASSERT_EQ(ds.Get_NumAbsc(), 4);
      for (int k = 0; k < 4; ++k) EXPECT_NEAR(ds.Get_Value(k, 0).x, 0.1 * (c + 1) + 0.01 * k, 1e-7);
    }
  }
  Install_CurveClipExporter({});
  Set_GraphDataExporter(before);
}

TEST_F(KODataExportTest, AContourGraphCopiesItsWholeField) {
  TWGraph_Contour g;
  g.resize(600, 400);
  TCurveDataListGraph& list = g.CreateCurves(5, 3, TDataPropRec{dom_Other, dbl_Peak, 1.0}, false);
  for (int k = 0; k < 3; ++k) {
    TCurveDataGraph& cd = *list.Get_Curve(k);
    cd.SetyAxisOrgValue(k);
    cd.Points_Add_Zero();
    // Row k holds 1 + k + 0.1 * i at position i, so that no two of the 15 values agree. The last
    // point of the last row is 1 + 2 + 0.4 = 3.4, the value checked at the end.
    for (int i = 0; i < 5; ++i) cd.Point_Mod(i, i, Complex{1.0 + k + 0.1 * i, 0.0});
  }
  list.Check_Curves();
  g.UpdateGraph(TGraphAxisSet{TGraphAxisTypes::gar_xAxis, TGraphAxisTypes::gar_yAxis, TGraphAxisTypes::gar_zAxis});
  RecordingClipboardSink sink;
  Render_GraphDataExport(g, false, sink, false);
  ASSERT_EQ(sink.puts.size(), 1u);
  const auto t = ImportClip(sink.puts[0]);
  // Unlike the curves graph, the field arrives as a single data set, with its three rows as curves
  // over five shared positions.
  ASSERT_EQ(t->DataSets().size(), 1u);
  TDatDataSetBase& ds = *t->DataSets()[0];
  ASSERT_EQ(ds.Get_NumAbsc(), 5);
  ASSERT_EQ(ds.Get_NumCurves(), 3);
  EXPECT_NEAR(ds.Get_Value(4, 2).x, 3.4, 1e-7);
}

}  // namespace
