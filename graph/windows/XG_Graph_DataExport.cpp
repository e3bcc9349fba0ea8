/*
 * Turns a graph into input for the export driver and copies its data to a clipboard sink.
 * GraphToExportView takes a snapshot of ranges, units and legends; TGraphDataExport keeps it next
 * to a driver that was given its address. Render_GraphDataExport reads the settings, fixes the
 * format, sets up the curves and copies, in that order. A function-local slot holds the program's
 * exporter, and the curve clipboard gets an adapter over the same export class.
 */
#include "XG_Graph_DataExport.h"

#include "XG_Curves_Clip_Copy.h"
#include "XG_Graph_Contour.h"
#include "XG_Graph_Curves.h"

namespace {

TDatExportAxisView DataExport_AxisView(TWGraph_Base& aGraph,
                                       TGraphAxisTypes aAxis,
                                       TUnitTypes aUnits,
                                       const TMinMaxRec& aRange,
                                       TAxisTypes aAxisType,
                                       TBodeTypes aBodeType) {
  TDatExportAxisView v;
  v.Units = aUnits;
  v.Legend = aGraph.Get_LegendStr(aAxis);
  v.Range = aRange;
  v.AxisType = aAxisType;
  v.BodeType = aBodeType;
  return v;
}

// Created on first use and empty until an exporter is assigned.
TGraphDataExporter& DataExport_ExporterSlot() {
  static TGraphDataExporter exporter;
  return exporter;
}

// The curve clipboard's exporter: the export over the clipboard's temporary graph, whose view is taken again
// when the copied curves (with their axis description) are in it.
class DataExport_ClipExporter final : public CurveClipExporter {
 public:
  explicit DataExport_ClipExporter(TWGraph_Curves& aGraph) : FExport(aGraph) {}
  void ReadIniFile() override { FExport.ReadIniFile(); }
  TExportFormatTypes FormatType() const override { return FExport.FormatType(); }
  void SetFormatType(TExportFormatTypes aValue) override { FExport.SetFormatType(aValue); }
  void Setup(const std::vector<const TCurveDataGraph*>& aCDs) override {
    // Refreshing assigns into the same view record the driver was given, so no new driver is
    // needed. It comes first so that the curves are set up against the current axes.
    FExport.Refresh_View();
    FExport.Driver().Setup(aCDs);
  }
  void CopyToClipboard(platform::ClipboardSink& aSink) override { FExport.CopyToClipboard(aSink, false); }

 private:
  TGraphDataExport FExport;
};

}  // namespace

TDatExportView GraphToExportView(TWGraph_Base& aGraph) {
  const TGraphViewRec g = aGraph.GraphView();
  TDatExportView v;
  v.GraphType = g.GraphType;
  v.Caption = aGraph.GraphCaption();
  v.Info = aGraph.InfoStr();
  v.xAxis = DataExport_AxisView(aGraph, TGraphAxisTypes::gar_xAxis, g.xUnits, g.xRange, g.xAxisType, btReal);
  v.yAxis = DataExport_AxisView(aGraph, TGraphAxisTypes::gar_yAxis, g.yUnits, g.yRange, g.yAxisType, btReal);
  // The choice affects only the legend lookup; units and range of the left ordinate come from the
  // same z fields for every graph type.
  const TGraphAxisTypes left = aGraph.IsCurveGraph() ? TGraphAxisTypes::gar_zLAxis : TGraphAxisTypes::gar_zAxis;
  v.zAxis[0] = DataExport_AxisView(aGraph, left, g.zUnits, g.zRange, g.zAxisType, g.zBodeType);
  v.zAxis[1] =
      DataExport_AxisView(aGraph, TGraphAxisTypes::gar_zRAxis, g.zRUnits, g.zRRange, g.zRAxisType, g.zRBodeType);
  if (auto* contour = dynamic_cast<TWGraph_Contour*>(&aGraph)) v.ParamAsYAxis = contour->GetyParameter();
  return v;
}

// FDriver receives the address of FView, so FView must stay declared before it, and a copied
// object would have a driver pointing into the original.
TGraphDataExport::TGraphDataExport(TWGraph_Base& aGraph)
    : FGraph(aGraph), FView(GraphToExportView(aGraph)), FDriver(std::make_unique<TExport_Main>(&FView)) {}

void TGraphDataExport::Setup() {
  if (auto* contour = dynamic_cast<TWGraph_Contour*>(&FGraph)) {
    FDriver->Setup_Contour(contour->CurveList());
    return;
  }
  std::vector<const TCurveDataGraph*> cds;
  if (auto* curves = dynamic_cast<TWGraph_Curves*>(&FGraph)) {
    // Left ordinate curves come before right ones. A graph that is neither contour nor curve graph
    // passes an empty list to the driver.
    for (TCurveDataListGraph* list : {&curves->zLCurveDataList(), &curves->zRCurveDataList()})
      for (int32_t k = 0; k < list->Get_NumCurves(); ++k) cds.push_back(list->Get_Curve(k));
  }
  FDriver->Setup(cds);
}

void Render_GraphDataExport(TWGraph_Base& aGraph, bool aAsStream, platform::ClipboardSink& aSink, bool aIsDelayed) {
  TGraphDataExport ex(aGraph);
  ex.ReadIniFile();
  // The format is forced after ReadIniFile, which would otherwise replace it with the stored one.
  if (aAsStream) {
    ex.SetFormatType(exf_TuroBinary);
  } else if (ex.FormatType() == exf_TuroBinary) {
    ex.SetFormatType(exf_TuroText);
  }
  ex.Setup();
  ex.CopyToClipboard(aSink, aIsDelayed);
}

void Install_GraphDataExporter() {
  DataExport_ExporterSlot() = &Render_GraphDataExport;
  // The exporter made here keeps a reference to aGraph, so the graph must outlive it.
  Install_CurveClipExporter([](TWGraph_Curves& aGraph) -> std::unique_ptr<CurveClipExporter> {
    return std::make_unique<DataExport_ClipExporter>(aGraph);
  });
}
const TGraphDataExporter& Get_GraphDataExporter() { return DataExport_ExporterSlot(); }
TGraphDataExporter Set_GraphDataExporter(TGraphDataExporter aExporter) {
  TGraphDataExporter previous = std::move(DataExport_ExporterSlot());
  DataExport_ExporterSlot() = std::move(aExporter);
  return previous;
}
