#pragma once

// TCurveDataGraph: the curve that graphs show.  A TCurveDataBase with a name, file origin, legend, history, marker
// and status texts, the ordinate side it is drawn against, its source type, copy and hidden state, paint style and
// a link to the graph that shows it (CurveGraphLink, may be null).  Through the link it applies the graph's
// processing window to every stored value it delivers, takes part in selection and deletion, and builds the texts
// of legends, hints, marker readouts and the property reports.
//
// A graph curve lives in one curve list, which owns it; destroying it calls OnFree and then the link's
// NotifyCurveDestroyed.  The link must outlive the curve.  Every reallocation or reset clears the marker text and
// the Aborted flag, so a changed curve shows no stale readout.
//
// The stream is the curve-data block followed by the graph-curve block, version 4 (read 1 to 4):
//   IsCopy Bool; OrdiLocation; CurveSourceType; paint-style block (StreamWriter_CurvePaintStyleRec); LegendStr
//   (raw, a user legend keeps its CR LF); HistoryStr; Curvename; Filename (since 3); OrgInfoStr (since 2);
//   OrgDate DateTime (since 2); DataSetIndex Int32 (since 3); RefID Int64 (taken only WithID); ExtStr (since 4).
// Fields absent from an older block keep their values.  Selection, marker text, processing count, OnFree, the
// link, CurveManu, LegendWidth and IgnoreProcWindow are not stored.

#include <cstdint>
#include <functional>
#include <memory>
#include <string>

#include "CurveGraphLink.h"
#include "XG_CurveDataBase.h"

// Check numbers (EMTSystem) of the graph link.
inline constexpr int32_t kCheckSetSelectedNoGraph = 215;
inline constexpr int32_t kCheckGetSelectedNoGraph = 221;
inline constexpr int32_t kCheckDeleteNoGraph = 225;
inline constexpr int32_t kCheckDeleteShared = 226;

inline constexpr int32_t kCurveGraphBlockVersion = 4;

// Appends the lines of a CR LF (or LF) separated text; a final line break adds no empty line.
void Append_TextLines(const std::string& aText, TStringVector& aLines);

class TCurveDataGraph : public TCurveDataBase {
 public:
  // An empty real curve: OrgDate now, the left ordinate, linked to aGraph (may be null).
  explicit TCurveDataGraph(CurveGraphLink* aGraph);
  // The same dated aDate (OrgDate and the parameters' Date): a reader that makes many curves, all overwritten
  // from the stream, takes the clock once and may draw their identities at once (anID other than 0).
  TCurveDataGraph(CurveGraphLink* aGraph, TDateTime aDate, int64_t anID = 0);
  // NumPoints points of the value kind anIsVector, then SetLegendStr(aLegendStr).
  TCurveDataGraph(CurveGraphLink* aGraph, int32_t NumPoints, bool anIsVector, const std::string& aLegendStr);
  // The first form, then Reset_Shared(SharedXAxis, anIsVector, False): a curve on a list's shared abscissa, which
  // must outlive it.
  TCurveDataGraph(CurveGraphLink* aGraph, TCurvePointsRec& SharedXAxis, bool anIsVector);
  // OnFree(this), then the link's NotifyCurveDestroyed; neither may throw out of it (errors are swallowed).
  ~TCurveDataGraph() override;

  // A new graph curve on aGraph filled through this curve's stream: a new identity, IDPrev = this identity, RefID
  // 0.  A shared copy views the same abscissa, or with aForceUnshared owns a copy of it.
  std::unique_ptr<TCurveDataGraph> MakeCopy(bool aForceUnshared, CurveGraphLink* aGraph);

  // -------------------------------------------------------------------------------------------------------------
  // Virtual overrides

  void StreamWriter(TWStreamer& S) override;
  // The base block, then the graph block; the stored RefID only WithID.
  void StreamReader(TWStreamer& S, bool WithID) override;
  void AfterLoad() override;
  // With KeepAnnots OrgDate, OrgInfoStr, Curvename, Filename, LegendStr and HistoryStr stay across the copy.
  // Source must be a graph curve (the reader expects the graph block; anything else is a broken stream).
  void Assign(TCurveDataBase& Source, bool ForceUnshared, bool KeepAnnots) override;
  // The stored value, weighted by the graph's processing window (IsProcWinActive(False)) at the point's scaled
  // abscissa or at ax.
  Complex Get_Value_Org(int32_t aIndex) const override;
  Complex Get_Value_Org(double ax, bool aContinued) const override;
  void Adjust_Alloc_Data() override;
  void Extend_SharedxAxis(TCurvePointsRec& aSharedXAxis) override;
  void Reset_Shared(TCurvePointsRec& aSharedXAxis, bool aIsVector, bool aSharedOff) override;
  void Reset_Shared(TCurvePointsRec& aSharedXAxis) override;
  void Reset_Add(int32_t NumPoints, int32_t aIsVector) override;
  void Reset_Mod() override;

  // Points a shared curve at its list's abscissa after loading (the list calls it); EBrokenStream when aXAxis holds
  // fewer values than the curve claims.
  void AfterLoad_SetSharedXAxis(TCurvePointsRec& aXAxis) { Attach_SharedxAxis(aXAxis); }

  // -------------------------------------------------------------------------------------------------------------
  // Texts

  const std::string& OrgInfoStr() const { return FOrgInfoStr; }
  // Append_HistoryStr: an empty value is ignored, a value starting with the character 0 replaces the text by its
  // rest, any other is appended on a new line.
  void SetOrgInfoStr(const std::string& Value);
  TDateTime OrgDate() const { return FOrgDate; }
  void SetOrgDate(TDateTime Value) { FOrgDate = Value; }
  const std::string& Curvename() const { return FCurvename; }
  // Tab, space, ',', '.', ':', ';' and '=' become '_'.
  void SetCurvename(const std::string& Value);
  // Curvename := "C" and the index.
  void Set_DefaultNameStr(int32_t Index);
  const std::string& Filename() const { return FFilename; }
  int32_t DataSetIndex() const { return FDataSetIndex; }
  void Set_Filename(const std::string& aFilename, int32_t DataSetIndex);
  // The one-line legend (first CR LF as "; ", a trailing CR LF dropped); an empty legend gives the y-axis value
  // with 3 decimals.  Read of LegendStr and UserLegendStr.
  std::string GetLegendStr() const;
  std::string LegendStr() const { return GetLegendStr(); }
  std::string UserLegendStr() const { return GetLegendStr(); }
  // The legend as stored (a user legend ends with CR LF).
  const std::string& RawLegendStr() const { return FLegendStr; }
  // A Value starting with the character 0 sets the legend to the rest unconditionally; any other Value replaces
  // the legend only when it is not a user legend.
  void SetLegendStr(const std::string& Value);
  // The legend becomes Value with CR LF appended (a user legend).
  void SetUserLegendStr(const std::string& Value);
  const std::string& HistoryStr() const { return FHistoryStr; }
  void SetHistoryStr(const std::string& Value);
  const std::string& MarkerStr() const { return FMarkerStr; }
  const std::string& ExtStr() const { return FExtStr; }
  void SetExtStr(const std::string& Value) { FExtStr = Value; }
  // A non-empty aLegendStr becomes the legend directly.  An empty one builds it from the source: imported curves
  // "%s, %d" with the shortened file path and DataSetIndex + 1, interfaced ones "Linked to: %s=%g" with the keyword
  // and value of the y-axis parameter; other curves keep their legend.
  void Setup_LegendStr(const std::string& aLegendStr);
  // The hint: source type, "Copied", the ordinate, "Hidden", "Aborted", separated by ", ".
  std::string FormatGraphLegend_Hint() const;
  // S1 the prefix (source, domain, ordinate and copy letters, the name), S2 the one-line legend, S3 the status
  // (marker and extra texts, the active scalings, aborted, in process).  OnlyLegend: S1 the legend, S2 empty, S3
  // the marker text.
  void FormatGraphLegend(
      bool WithLoc, bool WithName, bool OnlyLegend, std::string& S1, std::string& S2, std::string& S3) const;
  // S1 + S2, then ", " and S3 when S3 is not empty.
  std::string FormatGraphLegend(bool WithLoc, bool WithName, bool OnlyLegend) const;

  // -------------------------------------------------------------------------------------------------------------
  // Marker readouts

  // The Bode value at x (without continuation) as text with aDeci decimals: level in dB, phase in degrees, the
  // magnitude-and-phase types as "magnitude, phase", complex values as re +j im, the others in the value units;
  // empty without valid data.
  void Get_ValueStr(TBodeTypes aBodeType, int32_t aDeci, std::string& S, double x) const;
  // Marker text := "M = " and the value at x.
  void Setup_MarkerStr(TBodeTypes aBodeType, int32_t aDeci, double x);
  // Marker text := the comparison of the values at ax1 and ax2: differences ("M: d= ") for the real, imaginary,
  // complex and phase types (with the ratio ", r= " unless the first value is zero), ratios ("M: r= ") for the
  // level and magnitude types (nothing when the first value is zero).
  void Setup_MarkerDiffStr(TBodeTypes aBodeType, int32_t aDeci, double ax1, double ax2);
  // Clears the marker text; with aShowMarker sets it by Setup_MarkerDiffStr (aShowDiff) or Setup_MarkerStr at
  // ax1.  Any error leaves the text empty.
  void Setup_MarkerStrings(
      bool aShowMarker, bool aShowDiff, double ax1, double ax2, TBodeTypes aBodeType, int32_t aDeci);

  // -------------------------------------------------------------------------------------------------------------
  // Reports (lines appended to aLines; numbers with the stated decimals and units)

  // The active value and phase scalings, each line after NumLeftBlanks spaces.
  void Get_ScalingLabels(TStringVector& Lines, int32_t NumLeftBlanks) const;
  // Abscissa, (parameters), values and (status) of the curve; nothing without valid data.
  void Get_DataProperties(TStringVector& aLines, bool aWithParameters, bool aWithStatus) const;
  // The origin: time stamp (the date-time text hook), external link, identity, then the lines of OrgInfoStr.
  void Get_OrgProperties(TStringVector& aLines) const;

  // -------------------------------------------------------------------------------------------------------------
  // Graph link, selection and state

  CurveGraphLink* Graph() const { return FGraph; }
  void SetGraph(CurveGraphLink* aGraph) { FGraph = aGraph; }
  const TNotifyEvent& OnFree() const { return FOnFree; }
  void SetOnFree(TNotifyEvent Value) { FOnFree = std::move(Value); }
  TOrdiLocTypes OrdiLocation() const { return FOrdiLocation; }
  void SetOrdiLocation(TOrdiLocTypes Value) { FOrdiLocation = Value; }
  TCurveSourceTypes CurveSourceType() const { return FCurveSourceType; }
  void SetCurveSourceType(TCurveSourceTypes Value) { FCurveSourceType = Value; }
  bool IsCopy() const { return FIsCopy; }
  // IsCopy := True with the history entry "Copied"; an interfaced curve becomes gst_InDifferent.
  void Set_IsCopy();
  int32_t ColorIndex() const { return CurvePaintStyle.ColorIndex; }
  void SetColorIndex(int32_t Value) { CurvePaintStyle.ColorIndex = Value; }
  bool HideCurve() const { return CurvePaintStyle.Hide; }
  // Sets Hide; on a curves graph the graph's show/hide notice follows.
  void SetHideCurve(bool Value);
  // Through the curves graph; EMTSystem 215 (set) and 221 (get) without one.
  bool GetSelected() const;
  void SetSelected(bool Value);
  bool Selected() const { return GetSelected(); }
  // Removes the curve from its curves graph, which frees it: the curve is gone when this returns.  EMTSystem 225
  // without a curves graph, 226 for a shared curve; the curve is unchanged then.
  void Delete();
  // gst_System and not a copy.
  bool IsSystemCurve() const;
  // Not in process and not a system curve.
  bool CanBeManipulated() const;
  bool CanBeDeleted() const { return CanBeManipulated(); }
  // Not a copy, interfaced, and LinkIDStr equal to aLinkIDStr ignoring case.
  bool CompareInterfaced(const std::string& aLinkIDStr) const;
  void Set_Processing() { ++FProcessing; }
  void Reset_Processing() {
    if (FProcessing > 0) --FProcessing;
  }
  bool IsProcessing() const { return FProcessing > 0; }
  // The scaling, IsVector and the source type.
  void Get_CurveParam(TCurveParamRec& P) const;
  bool IgnoreProcWindow() const { return FIgnoreProcWindow; }
  void SetIgnoreProcWindow(bool Value) { FIgnoreProcWindow = Value; }

  // -------------------------------------------------------------------------------------------------------------
  // The graph's processing window

  // False when the curve ignores the window or its graph has none; else the window's state, and with
  // aCheckOnlyPhase a window acting on phases only does not count (it limits no range).
  bool IsProcWinActive(bool aCheckOnlyPhase) const;
  // z weighted by the window at x: unchanged for a weight of 1 or more; amplitude/phase pairs get their magnitude
  // scaled (not with a phase-only window); other values are scaled, or with a phase-only window turned to w times
  // their angle.
  Complex Apply_ProcWin(const Complex& z, double x) const;
  // The window's ApplyRectWin := True / False when the window applies to the curve.
  void RectWin_Apply();
  void RectWin_Reset();
  // Get_Range_Window with the graph's window bounds when IsProcWinActive(True).
  bool Get_Range_ProcWin(TMinMaxRec& axRange, int32_t& ai1, int32_t& ai2, int32_t& aimin, int32_t& aimax) const;
  // The index part alone; ai1 < ai2.
  bool Get_Range_ProcWin(int32_t& ai1, int32_t& ai2) const;
  bool Get_Range_ProcWin(TMinMaxRec& axRange, int32_t& ai1, int32_t& ai2) const;
  // ValidData; when valid and the window applies, its bounds narrow axRange where they lie inside it.
  bool Correct_Range_ProcWin(TMinMaxRec& axRange) const;
  // The ordered abscissa range narrowed by Correct_Range_ProcWin (the result tells ValidData).
  bool Get_Range_ProcWin(TMinMaxRec& axRange) const;
  TMinMaxRec Get_Range_ProcWin() const;
  // x inside the abscissa range and, when the window applies, inside its bounds.
  bool IsInProcWinRange(double x) const;
  // At least two points inside the window.
  bool HasDataProcWin() const;
  // The smallest usable distance from zero for a logarithmic grid over the window's range.
  double DistanceToZeroForLogGrids() const;
  // Both curves have points inside their windows, the same index range, range ends and scaled abscissae equal
  // within relative 1e-12.
  bool HasSameAbscissa(const TCurveDataGraph& CD1) const;

  // -------------------------------------------------------------------------------------------------------------
  // Public fields

  TCurveManuRec CurveManu;  // state of an interactive point manipulation (the curves graph's)
  TCurvePaintStyleRec CurvePaintStyle;
  int64_t RefID = 0;        // reference identity set by the owner; lists find curves by tag and RefID
  int32_t LegendWidth = 0;  // width of the drawn legend, set by the legend drawing

 private:
  void ClearResetState() {
    FMarkerStr.clear();
    Aborted = false;
  }
  // The comparison text of Setup_MarkerDiffStr.
  std::string MarkerDiffText(TBodeTypes aBodeType, int32_t aDeci, double ax1, double ax2) const;

  std::string FOrgInfoStr;
  TDateTime FOrgDate = 0.0;
  std::string FCurvename;
  std::string FFilename;
  int32_t FDataSetIndex = 0;
  std::string FLegendStr;
  std::string FHistoryStr;
  std::string FMarkerStr;
  std::string FExtStr;
  TOrdiLocTypes FOrdiLocation = TOrdiLocTypes::olt_Left;
  TCurveSourceTypes FCurveSourceType = TCurveSourceTypes::gst_InDifferent;
  bool FIsCopy = false;
  int32_t FProcessing = 0;
  TNotifyEvent FOnFree;
  CurveGraphLink* FGraph = nullptr;
  bool FIgnoreProcWindow = false;
};
