// The copy side of the curve clipboard and the exporter it offers copied curves through.

#include "XG_Curves_Clip_Copy.h"

#include <QClipboard>
#include <QGuiApplication>
#include <QMimeData>

#include <span>
#include <string_view>
#include <utility>

#include "ClipFormats.h"
#include "DT_Export_Main.h"
#include "QtClipboardSink.h"
#include "RtDocument.h"
#include "W_Utils.h"
#include "WI_RichView_Utils.h"
#include "XG_CurveDataGraph.h"
#include "XG_Graph_Curves.h"
#include "XG_Utils_Records.h"

namespace {

// Copies the curves of a graph to the system clipboard and lets the data go once other content
// replaces it. Setup_CopyOperation sets the source graph, then WriteToClipboard streams the listed
// curves, builds the legends from them and drops the references. RenderFormatTo works from that
// stream and those legends alone, first into a TRecordingClipSink and from there into the open
// clipboard transaction. Text and the binary data stream may go through an installed exporter,
// which needs the curves read back into a temporary graph. FIsInOperation is shared by these paths
// and keeps a nested render or a clear away from data in use.
CurveClipExporterFactory& ExporterFactory() {
  static CurveClipExporterFactory factory;
  return factory;
}

QByteArray StreamBytes(const TWStreamer& S) {
  return QByteArray(reinterpret_cast<const char*>(S.Memory()), static_cast<qsizetype>(S.Size()));
}

std::span<const uint8_t> AsBytes(const std::string& s) {
  return {reinterpret_cast<const uint8_t*>(s.data()), s.size()};
}

}  // namespace

void Install_CurveClipExporter(CurveClipExporterFactory aFactory) { ExporterFactory() = std::move(aFactory); }
bool Has_CurveClipExporter() { return static_cast<bool>(ExporterFactory()); }

int32_t ClipFormat_Curves() { return platform::RegisterClipboardFormat(platform::kClipNameCurves); }
int32_t ClipFormat_Rtf() { return platform::RegisterClipboardFormat(platform::kClipNameRtf); }
int32_t ClipFormat_TuroStream() { return platform::RegisterClipboardFormat(platform::kClipNameTuroStream); }

TClipCurvesCopy::TClipCurvesCopy() = default;
TClipCurvesCopy::~TClipCurvesCopy() = default;

TClipCurvesCopy& ClipCurvesCopy() {
  static TClipCurvesCopy copy;
  return copy;
}

void TClipCurvesCopy::Clear() {
  TClipCurvesBase::Clear();
  FRTFStream.clear();
  FTextStrings.clear();
}

void TClipCurvesCopy::Setup_CopyOperation(TWGraph_Base* aSourceGraph, bool aIsCutOperation) {
  Clear();
  auto* curves = dynamic_cast<TWGraph_Curves*>(aSourceGraph);
  if (curves == nullptr) throw EMTSystem(kCheckCopyNotCurvesGraph);
  FIsCutOperation = aIsCutOperation;
  FSourceGraph = curves;
}

// The stream and the legends stay, unlike with Clear, so RenderFormat can still deliver the curves
// copied last.
void TClipCurvesCopy::Reset_CopyOperation() {
  FIsCutOperation = false;
  FSourceGraph = nullptr;
  Free_CDs();
}

// Reads FSourceGraph unchecked: both legend builders return before they call it when there is no
// source. The first argument is true only for curves with values on both sides.
std::string TClipCurvesCopy::Get_CopyLegend(const TCurveDataGraph& aCD) const {
  return aCD.FormatGraphLegend(HasValuesL() && HasValuesR(), FSourceGraph->ShowFormulaNames(),
                               FSourceGraph->ShowOnlyLegends());
}

void TClipCurvesCopy::Build_LegendRTF() {
  FRTFStream.clear();
  if (FSourceGraph == nullptr || !FSourceGraph->HasLegends(false)) return;
  platform::RtDocument doc;
  platform::RtStyleSheet styles = doc.styles();
  platform::RtParaStyle para;
  para.name = "MTAnnot";
  para.background = clNone;
  para.alignment = platform::RtAlignment::Left;
  styles.paraStyles = {para};
  styles.textStyles[0].face = FSourceGraph->Get_FontName();
  styles.textStyles[0].size = FSourceGraph->Get_NominalFontSize();
  doc.setStyles(styles);
  for (const TCurveDataGraph* cd : FCDs)
    if (cd != nullptr) RichView_AddCurveSymbol(doc, cd->ID(), Get_CopyLegend(*cd));
  RichView_SetCurveSymbolRects(doc);
  FRTFStream = RichView_GetRTFWithCurveSymbols(FSourceGraph, doc);
}

void TClipCurvesCopy::Build_LegendText() {
  FTextStrings.clear();
  if (FSourceGraph == nullptr || !FSourceGraph->HasLegends(false)) return;
  for (const TCurveDataGraph* cd : FCDs)
    if (cd != nullptr) FTextStrings.push_back(Get_CopyLegend(*cd));
}

std::string TClipCurvesCopy::LegendText() const {
  std::string s;
  for (const std::string& line : FTextStrings) s += line + "\r\n";
  return s;
}

void TClipCurvesCopy::WriteToClipboard() {
  if (FSourceGraph == nullptr) throw EMTSystem(kCheckCopyNotCurvesGraph);
  WriteCurves(*FSourceGraph);
  // Both builders walk FCDs, so they have to run before Free_CDs drops the curves.
  Build_LegendRTF();
  Build_LegendText();
  // The stream keeps the data: the references to the graph's curves go.
  Free_CDs();
  FCurvesStreamer->Reset();

  // While the clipboard is being opened, a change notice must not make DestroyClipboard clear the
  // stream just written. The flag has to be down again before the rendering: with it set,
  // RenderFormatTo returns true without putting anything, and curvesPlaced would be true for an
  // empty record.
  FIsInOperation = true;
  const bool opened = platform::Open_Clipboard();
  FIsInOperation = false;
  if (!opened) throw Exception("Cannot open the clipboard");
  // Every format is rendered first; only a complete copy replaces the clipboard's content (a transaction closed
  // with nothing put leaves it alone).
  TRecordingClipSink record;
  bool curvesPlaced = false;
  try {
    curvesPlaced = RenderFormatTo(ClipFormat_Curves(), record);
    // The results of the other formats are ignored: if the export text fails, say, the curves
    // still go out. Only a failure of the curve format stops the copy.
    RenderFormatTo(platform::kClipFormatText, record);
    RenderFormatTo(ClipFormat_Rtf(), record);
    if (Has_CurveClipExporter()) RenderFormatTo(ClipFormat_TuroStream(), record);
    if (curvesPlaced) record.Replay_ToClipboard();
  } catch (...) {
    platform::Close_Clipboard();
    throw;
  }
  platform::Close_Clipboard();
  if (!curvesPlaced) throw Exception("Cannot place the curves on the clipboard");
  Watch_Clipboard(QGuiApplication::clipboard()->mimeData());
}

// The pointer is only compared, never followed, so it may outlive the content it names. The
// connection is made once and later copies just replace the pointer; FWatcher is its context
// object, so it ends with this object.
void TClipCurvesCopy::Watch_Clipboard(const QMimeData* aData) {
  FPlacedData = aData;
  if (FWatcher) return;
  FWatcher = std::make_unique<QObject>();
  QObject::connect(QGuiApplication::clipboard(), &QClipboard::dataChanged, FWatcher.get(), [this] {
    if (FPlacedData != nullptr && QGuiApplication::clipboard()->mimeData() != FPlacedData) {
      FPlacedData = nullptr;
      DestroyClipboard();
    }
  });
}

bool TClipCurvesCopy::RenderFormat(int32_t aFormat) {
  platform::QtClipboardSink sink;
  return RenderFormatTo(aFormat, sink);
}

bool TClipCurvesCopy::RenderFormatTo(int32_t aFormat, platform::ClipboardSink& aSink) {
  if (FIsInOperation) return true;
  FIsInOperation = true;
  bool result = false;
  try {
    if (aFormat == ClipFormat_Rtf()) {
      aSink.PutBytes(platform::kClipNameRtf, AsBytes(FRTFStream));
      result = true;
    } else if (aFormat == platform::kClipFormatText) {
      if (CurveDefaults.CopyCurveTextModus == TCopyCurveTextModusTypes::cctm_DataExport && Has_CurveClipExporter()) {
        Render_ByDataExport(false, aSink);
      } else {
        aSink.PutText(LegendText());
      }
      result = true;
    } else if (aFormat == ClipFormat_Curves()) {
      const TWStreamer& S = *FCurvesStreamer;
      aSink.PutBytes(platform::kClipNameCurves, std::span<const uint8_t>(S.Memory(), static_cast<std::size_t>(S.Size())));
      result = true;
    } else if (aFormat == ClipFormat_TuroStream()) {
      if (Has_CurveClipExporter()) {
        Render_ByDataExport(true, aSink);
        result = true;
      }
    }
  } catch (...) {
    // Turned into False here so that the flag below is cleared on failure as well; left set, it
    // would make each later render a no-op that reports True.
    result = false;
  }
  FIsInOperation = false;
  return result;
}

bool TClipCurvesCopy::RenderAllFormats() {
  try {
    if (FCurvesStreamer->Size() == 0) return false;
    platform::ClipboardWriter writer;
    writer.PutBytes(ClipFormat_Curves(), StreamBytes(*FCurvesStreamer));
    writer.Commit();
    Watch_Clipboard(QGuiApplication::clipboard()->mimeData());
    return true;
  } catch (...) {
    return false;
  }
}

void TClipCurvesCopy::DestroyClipboard() {
  if (!FIsInOperation) Clear();
}

void TClipCurvesCopy::Render_ByDataExport(bool aAsDataStream, platform::ClipboardSink& aSink) {
  // Rewound for each export: with cctm_DataExport the text and the data stream are both read from
  // this one stream in a single copy.
  FCurvesStreamer->Reset();
  TWGraph_Curves graph(nullptr);
  try {
    std::unique_ptr<CurveClipExporter> exporter = ExporterFactory() ? ExporterFactory()(graph) : nullptr;
    if (!exporter) throw Exception("No data export available");
    exporter->ReadIniFile();
    if (aAsDataStream) {
      // Set after ReadIniFile so that it overrides the stored setting. For text only a stored
      // binary type is replaced, by exf_TuroText; other types stay as they were read.
      exporter->SetFormatType(exf_TuroBinary);
    } else if (exporter->FormatType() == exf_TuroBinary) {
      exporter->SetFormatType(exf_TuroText);
    }
    ReadCurves(graph);
    // With no values on either side nothing reaches the sink, yet no exception is raised, so
    // RenderFormatTo still reports True.
    if (HasValuesL() || HasValuesR()) {
      Prepare_PastedCurves(graph, true, -1, FCDs);
      ClipCurvesToGraph(graph, TOrdiLocTypes::olt_Left);
      std::vector<TCurveDataBase*> all;
      graph.Get_AllCurves(all);
      std::vector<const TCurveDataGraph*> cds;
      for (TCurveDataBase* cd : all)
        if (auto* g = dynamic_cast<const TCurveDataGraph*>(cd)) cds.push_back(g);
      exporter->Setup(cds);
      exporter->CopyToClipboard(aSink);
    }
    // The exporter goes before the graph whose curves it refers to.
    exporter.reset();
  } catch (...) {
    // ReadCurves may have filled the curve list again, so it is released on both ways out, while
    // the temporary graph still exists.
    Free_CDs();
    throw;
  }
  Free_CDs();
}

void TRecordingClipSink::PutBytes(std::string_view formatName, std::span<const uint8_t> bytes) {
  // Empty data makes no entry: the rich text of a graph without legends is empty, so that format
  // is not offered at all.
  if (bytes.empty()) return;
  FEntries.push_back({std::string(formatName),
                      QByteArray(reinterpret_cast<const char*>(bytes.data()), static_cast<qsizetype>(bytes.size()))});
}

void TRecordingClipSink::PutText(std::string_view utf8) {
  if (utf8.empty()) return;
  FEntries.push_back({std::string(), QByteArray(utf8.data(), static_cast<qsizetype>(utf8.size()))});
}

void TRecordingClipSink::ReplayTo(platform::ClipboardSink& aSink) const {
  for (const Entry& e : FEntries) {
    const std::string_view bytes(e.Bytes.constData(), static_cast<std::size_t>(e.Bytes.size()));
    if (e.FormatName.empty()) {
      aSink.PutText(bytes);
    } else {
      aSink.PutBytes(e.FormatName,
                     std::span<const uint8_t>(reinterpret_cast<const uint8_t*>(bytes.data()), bytes.size()));
    }
  }
}

void TRecordingClipSink::Replay_ToClipboard() const {
  for (const Entry& e : FEntries) {
    const int format =
        e.FormatName.empty() ? platform::kClipFormatText : platform::RegisterClipboardFormat(e.FormatName);
    if (format != 0) platform::Clipboard_PutBytes(format, e.Bytes);
  }
}

// Searches from the back, so of two entries with one name the later wins. The pointer leads into
// FEntries, and a further put may move the entries and leave it dangling.
const QByteArray* TRecordingClipSink::Find(std::string_view aFormatName) const {
  for (auto it = FEntries.rbegin(); it != FEntries.rend(); ++it)
    if (it->FormatName == aFormatName) return &it->Bytes;
  return nullptr;
}
