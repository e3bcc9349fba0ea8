#pragma once

// The copy side of the curve clipboard: TClipCurvesCopy, the one program-wide object through which curves of a
// curves graph go onto the system clipboard, and the exporter interface through which copied curves are offered as
// exported data.
//
// A copy is one clipboard transaction that holds every format at once, rendered from the copied stream before
// WriteToClipboard returns: "MTLib Curves" (the whole curve stream), text (the legend lines, or with
// cctm_DataExport the curves as export text), rich text (the legends with their curve symbols) and, when an
// exporter is installed, "TURO_Clipboard_Data_Stream".  So every format gives the copied data even after the
// source curves changed.  When another owner replaces the clipboard's content, the copy object lets its data go
// (DestroyClipboard).  GUI thread only.

#include <QByteArray>
#include <QObject>

#include <cstdint>
#include <functional>
#include <memory>
#include <span>
#include <string_view>
#include <string>
#include <vector>

#include "ClipboardSink.h"
#include "DT_Export_Utils.h"
#include "XG_Curves_Clip_Base.h"

class QMimeData;
class TWGraph_Base;

// The data export as the curve clipboard uses it: created for a (temporary) curves graph, it reads its settings,
// may have its format type changed, takes the curves and puts them on a clipboard sink.
class CurveClipExporter {
 public:
  virtual ~CurveClipExporter() = default;
  virtual void ReadIniFile() = 0;
  virtual TExportFormatTypes FormatType() const = 0;
  virtual void SetFormatType(TExportFormatTypes aValue) = 0;
  virtual void Setup(const std::vector<const TCurveDataGraph*>& aCDs) = 0;
  virtual void CopyToClipboard(platform::ClipboardSink& aSink) = 0;
};
using CurveClipExporterFactory = std::function<std::unique_ptr<CurveClipExporter>(TWGraph_Curves& aGraph)>;

// Replaces the installed exporter factory (an empty one removes it: no data-stream format, legend lines for
// cctm_DataExport).
void Install_CurveClipExporter(CurveClipExporterFactory aFactory);
// The program's data export installs itself here at start-up (Install_GraphDataExporter).
bool Has_CurveClipExporter();

// Format ids of RenderFormat beyond the platform's text id: the registered ids of the named formats.
int32_t ClipFormat_Curves();
int32_t ClipFormat_Rtf();
int32_t ClipFormat_TuroStream();

// A clipboard sink that keeps what is put (in order) and can hand it on to another sink.
class TRecordingClipSink final : public platform::ClipboardSink {
 public:
  struct Entry {
    std::string FormatName;  // empty: text
    QByteArray Bytes;
  };
  bool Open() override { return !FOpen && (FOpen = true); }
  void Close() override { FOpen = false; }
  void PutBytes(std::string_view formatName, std::span<const uint8_t> bytes) override;
  void PutText(std::string_view utf8) override;
  void ReplayTo(platform::ClipboardSink& aSink) const;
  // The entries put into the open platform clipboard transaction as they are (the bytes shared, not copied).
  void Replay_ToClipboard() const;
  const std::vector<Entry>& Entries() const { return FEntries; }
  // The bytes of the last entry of a format ("" for text); nullptr when there is none.
  const QByteArray* Find(std::string_view aFormatName) const;

 private:
  std::vector<Entry> FEntries;
  bool FOpen = false;
};

class TClipCurvesCopy : public TClipCurvesBase {
 public:
  TClipCurvesCopy();
  ~TClipCurvesCopy() override;

  // The base Clear, the rich text and the legend lines emptied.
  void Clear() override;
  // Clear, the flag and the source kept; a source that is not a curves graph raises EMTSystem 245.
  void Setup_CopyOperation(TWGraph_Base* aSourceGraph, bool aIsCutOperation);
  // Flag cleared, source forgotten, Free_CDs.
  void Reset_CopyOperation();
  // The stream, rich text and lines from the source graph and the listed curves, the references dropped, then
  // one clipboard transaction holding every format.  Raises when the clipboard cannot be opened (a transaction is
  // open) or the curve format could not be placed; the clipboard then keeps its earlier content.
  void WriteToClipboard();
  // Puts one format into the open clipboard transaction (or as a content of its own outside one).  True and
  // nothing while an operation is under way; False for an unknown format and when the rendering raised.
  bool RenderFormat(int32_t aFormat);
  // The same onto a sink.
  bool RenderFormatTo(int32_t aFormat, platform::ClipboardSink& aSink);
  // Only "MTLib Curves" as the clipboard's content; False on any failure.
  bool RenderAllFormats();
  // Clear, unless an operation is under way.
  void DestroyClipboard();

  const std::string& RTFText() const { return FRTFStream; }
  const std::vector<std::string>& TextStrings() const { return FTextStrings; }
  TWGraph_Curves* SourceGraph() const { return FSourceGraph; }
  bool IsInOperation() const { return FIsInOperation; }

  // The legend lines joined by CR LF.
  std::string LegendText() const;
  // The curves of the stream put by the exporter on aSink, as export text or as the binary data stream.  The
  // temporary graph and the exporter are freed also on failure.
  void Render_ByDataExport(bool aAsDataStream, platform::ClipboardSink& aSink);

 private:
  void Build_LegendRTF();
  void Build_LegendText();
  std::string Get_CopyLegend(const TCurveDataGraph& aCD) const;
  void Watch_Clipboard(const QMimeData* aData);

  std::string FRTFStream;
  std::vector<std::string> FTextStrings;
  TWGraph_Curves* FSourceGraph = nullptr;
  // The content this object placed; when the clipboard holds another one, the data is let go.
  const QMimeData* FPlacedData = nullptr;
  std::unique_ptr<QObject> FWatcher;
};

// The program-wide copy object (created on first use).
TClipCurvesCopy& ClipCurvesCopy();
