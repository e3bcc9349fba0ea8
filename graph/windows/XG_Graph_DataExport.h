#pragma once

// The data export of a graph: what the Qt-free export driver TExport_Main needs of a curves or contour graph.
// GraphToExportView fills the export's view record from the graph (its GraphView, legends, caption and info);
// TGraphDataExport holds that view and the driver over the graph's own curves (both ordinates of a curves graph,
// the curve list of a contour graph).  Render_GraphDataExport runs the copy of a graph's data onto a clipboard
// sink, as text or as the binary data stream.
//
// The designer installs this export as the program's curve exporter at start-up (Install_GraphDataExporter): a
// graph reaches it through Get_GraphDataExporter, which stays empty until then, and the curve clipboard through
// its exporter factory (the copied curves rendered as export text and as the data stream).  GUI thread.

#include <functional>
#include <memory>
#include <vector>

#include "DT_Ctrl_Export.h"
#include "DT_Export_Main.h"

class TWGraph_Base;

namespace platform {
class ClipboardSink;
}

TDatExportView GraphToExportView(TWGraph_Base& aGraph);

class TGraphDataExport {
 public:
  // The view is taken now; the graph and its curves must outlive the export.
  explicit TGraphDataExport(TWGraph_Base& aGraph);
  TGraphDataExport(const TGraphDataExport&) = delete;
  TGraphDataExport& operator=(const TGraphDataExport&) = delete;

  const TDatExportView& View() const { return FView; }
  // The view taken again from the graph (after it received other curves or axes).
  void Refresh_View() { FView = GraphToExportView(FGraph); }
  TExport_Main& Driver() { return *FDriver; }
  // The settings of the user settings file ("Export_Setting"); errors keep the defaults.
  void ReadIniFile() { FDriver->ReadIniFile(); }
  TExportFormatTypes FormatType() const { return FDriver->Settings().FormatType; }
  void SetFormatType(TExportFormatTypes aType) { FDriver->Settings().FormatType = aType; }
  // The driver set up on every curve of the graph (a contour graph: its whole list).
  void Setup();
  void CopyToClipboard(platform::ClipboardSink& aSink, bool aIsDelayed) { FDriver->CopyToClipboard(aSink, aIsDelayed); }

 private:
  TWGraph_Base& FGraph;
  TDatExportView FView;
  std::unique_ptr<TExport_Main> FDriver;
};

// The copy of aGraph's data through the export: settings read, the format the stream (aAsStream) or text (a
// stream setting becomes keyword text; MatLab and plain text stay), set up on all the graph's curves, copied to
// the sink (aIsDelayed: into a copy the caller holds open).  The driver's errors ("There are no values to
// process") propagate.
void Render_GraphDataExport(TWGraph_Base& aGraph, bool aAsStream, platform::ClipboardSink& aSink, bool aIsDelayed);

using TGraphDataExporter =
    std::function<void(TWGraph_Base& aGraph, bool aAsStream, platform::ClipboardSink& aSink, bool aIsDelayed)>;
// Installs Render_GraphDataExport as the program's exporter and this export as the curve clipboard's exporter
// (start-up); Get_ is empty before.
void Install_GraphDataExporter();
const TGraphDataExporter& Get_GraphDataExporter();
// Replaces the exporter (nullptr: none) and returns the previous one (tests).
TGraphDataExporter Set_GraphDataExporter(TGraphDataExporter aExporter);
