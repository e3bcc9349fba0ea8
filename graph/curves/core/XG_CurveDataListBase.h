#pragma once

// TCurveDataListBase: the ordered, owning list of graph curves behind one ordinate of a graph (each side of a
// curves graph, the list of a contour graph, the list inside balloon data, the balloon file's list).
//
// Two modes, told apart by the first curve:
//   independent curves   every curve owns its abscissa (curves graphs);
//   shared abscissa      every curve views the one abscissa the list owns (FSharedxAxis): the list is a field
//                        z(x, y), x along the shared abscissa and y across the curves (contour and balloon data).
// The shared abscissa belongs to the list: curves hold a non-owning view of its block, which the list refreshes
// whenever the block moves (Reset_Shared, Extend_SharedxAxis, AfterLoad_SetSharedXAxis).  It is declared before
// the curves, so the curves go first when the list is destroyed.
//
// The list carries an identity, a reference identity, a link text, origin text and date, a name, a legend and a
// processing history, and streams all of it with its curves as the curve-list block (version 6, read 0 to 6):
//   ID Int64, RefID Int64 (both kept only WithID); LegendStr, HistoryStr, NameStr; OrgInfoStr, OrgDate (since 2;
//   older: empty and today); yUnit Int32 (since 3, else 0); the shared abscissa (points block); 16 reserved bytes
//   (up to 5); 8 reserved bytes (up to 4); yScaling.Shift, yScaling.Stretch Doubles; IsPeriodic Bool; Int32 curve
//   count; per curve the curve-data and graph-curve blocks; LinkIDStr (since 4; kept only WithID).
// No stored count is trusted: the curve count is checked against the bytes left before any curve is made, and
// AfterLoad re-attaches the shared abscissa only when every curve is shared (or none is) and fits it.
//
// Locking: the operations marked "locked" hold the general library's re-entrant global lock for their whole run
// (GlobalLockGuard); value access is lock-free, callers hold the lock around their loops.  The base stream,
// AfterLoad, Clear and Create_SharedCurves do not lock: the subclasses wrap them.

#include <cstdint>
#include <functional>
#include <memory>
#include <string>
#include <vector>

#include "CurveGraphLink.h"
#include "XG_CurveDataGraph.h"

// Check numbers (EMTSystem) of the curve lists.
inline constexpr int32_t kCheckListReadNotEmpty = 224;
inline constexpr int32_t kCheckListAddNotShared = 359;
inline constexpr int32_t kCheckListAddToShared = 370;
inline constexpr int32_t kCheckListAddSharedCurve = 393;
inline constexpr int32_t kCheckListScalingEmpty = 1766;
inline constexpr int32_t kCheckListResetScalingEmpty = 1779;

inline constexpr int32_t kCurveListBlockVersion = 6;

// History entries of processing steps.
inline constexpr const char* kHistoryContPhase = "Continuous phase";
inline constexpr const char* kHistoryWindowedPart = "Windowed part";

class TCurveDataListBase : public TObject {
 public:
  // An empty list on aGraph (may be null): a new identity, OrgDate now.
  explicit TCurveDataListBase(CurveGraphLink* aGraph);
  ~TCurveDataListBase() override;
  TCurveDataListBase(const TCurveDataListBase&) = delete;
  TCurveDataListBase& operator=(const TCurveDataListBase&) = delete;

  // -------------------------------------------------------------------------------------------------------------
  // The virtual operations

  // The y parameters of the stream; the base ignores what is read and writes yUnit ut_SCI, the initial y scaling
  // (Shift 0, Stretch 1) and not periodic.
  virtual void Set_StreamParams(TUnitTypes yUnit, const TCurveScaleAxisRec& yScaling, bool IsPeriodic);
  virtual void Get_StreamParams(TUnitTypes& yUnit, TCurveScaleAxisRec& yScaling, bool& IsPeriodic) const;
  virtual void StreamWriter(TWStreamer& S);
  // Reads a list block into an empty list (EMTSystem 224 otherwise).  Stream errors leave the fields and curves
  // read so far; the caller calls AfterLoad after a successful read.
  virtual void StreamReader(TWStreamer& S, bool WithID);
  // Hands every shared curve the list's abscissa, then lets each curve finish.  EBrokenStream unless every curve
  // is shared or none is, and each shared curve's N equals the shared N (with Count <= N).
  virtual void AfterLoad();
  // Frees every curve and the shared abscissa; HistoryStr := "".
  virtual void Clear();
  // The shared abscissa of aParam.NumAbscPoints zeros and aParam.NumCurves curves viewing it, curve i at y = i.
  virtual void Create_SharedCurves(const TCreateSharedCurveRec& aParam);
  // Shared lists sort the shared abscissa with every curve's values, then every curve runs Check_Curve; True when
  // a curve holds valid data, and then Check_YRange.  False for an empty list.  Locked.
  virtual bool Check_Curves();
  virtual void Check_YRange();
  // Curve aCurveIndex (nullptr outside the list); a periodic graph list wraps indices.
  virtual TCurveDataGraph* Get_Curve(int32_t aCurveIndex) const;
  // The first curve's properties and the list's status; nothing without values.
  virtual void Get_DataProperties(TStringVector& aLines) const;

  // -------------------------------------------------------------------------------------------------------------
  // Lifetime, identity and texts

  // A deep copy of aSource through a memory stream, read WithID False: this list keeps its identity.
  void Assign(TCurveDataListBase& aSource);
  CurveGraphLink* Graph() const { return FGraph; }
  int64_t ID() const { return FID; }
  int64_t RefID() const { return FRefID; }
  void SetRefID(int64_t Value) { FRefID = Value; }
  const std::string& LinkIDStr() const { return FLinkIDStr; }
  void SetLinkIDStr(const std::string& Value) { FLinkIDStr = Value; }
  const std::string& OrgInfoStr() const { return FOrgInfoStr; }
  void SetOrgInfoStr(const std::string& Value) { FOrgInfoStr = Value; }
  TDateTime OrgDate() const { return FOrgDate; }
  const std::string& NameStr() const { return FNameStr; }
  // Tab, blank, ',', '.', ':', ';' and '=' become '_'.
  void SetNameStr(const std::string& Value);
  // The one-line legend (first CR LF as "; ", a trailing CR LF dropped).
  std::string LegendStr() const;
  std::string UserLegendStr() const { return LegendStr(); }
  // Replaces the legend unless it is a user legend (ends with CR LF).
  void SetLegendStr(const std::string& Value);
  // The legend becomes Value ending with CR LF (a user legend).
  void SetUserLegendStr(const std::string& Value);
  const std::string& HistoryStr() const { return FHistoryStr; }
  // Append_HistoryStr: empty ignored, a leading character 0 replaces, else appended on a new line.
  void SetHistoryStr(const std::string& Value);

  // -------------------------------------------------------------------------------------------------------------
  // Adding and building

  // Appends aCD (taken only when accepted).  A shared list, or a shared aCD, requires aCD to view exactly this
  // list's abscissa: EMTSystem 359 otherwise, aCD then stays with the caller.
  TCurveDataGraph& Add_Curve(std::unique_ptr<TCurveDataGraph>&& aCD);
  // A new independent curve on aGraph; EMTSystem 370 for a shared list.
  TCurveDataGraph& Add_Curve(CurveGraphLink* aGraph, int32_t aNumPoints, bool aIsVector, const std::string& aLegendStr);
  // Appends a curve on the shared abscissa with the first curve's kind, data properties and units, at y = the new
  // curve count.  EMTSystem 393 for an empty or independent list.
  TCurveDataGraph& Add_SharedCurve();
  // The record that rebuilds this list's layout (all zero for an empty list).
  TCreateSharedCurveRec Get_CreateSharedCurveRec() const;

  // -------------------------------------------------------------------------------------------------------------
  // Shared-abscissa storage ("Out of memory" with N = 0 when an allocation fails)

  bool HasSharedAbsc() const { return !FCurves.empty() && FCurves.front()->xAxisShared(); }
  const TCurvePointsRec& SharedxAxis() const { return FSharedxAxis; }
  // The shared abscissa's values, to fill after Create_SharedCurves (nullptr without any).
  double* SharedxAxisData() { return FSharedxAxis.R(); }
  // N := aN, reallocated and zero-filled (0 frees it); the curves' views are refreshed.
  void Alloc_SharedxAxis(int32_t aN);
  // N := the first curve's point count, reallocated keeping the values; the curves follow.
  void Realloc_SharedxAxisToFirstCurve();
  // Grows the shared abscissa by aExtendBy values; every curve follows.
  void Extend_SharedxAxis(int32_t aExtendBy);
  // Shared lists: the abscissa to the first curve's count and every curve back onto it; independent lists: every
  // curve's blocks shrunk to its points.
  void Adjust_Curves();
  // Shared lists: a new abscissa of aNumPoints zeros and every curve reset onto it with aIsVector; independent
  // lists: every curve Reset_Add.  Nothing for an empty list.
  void Reset_Add(int32_t aNumPoints, bool aIsVector);
  void Reset_Mod();
  void Points_Add_Zero();

  // -------------------------------------------------------------------------------------------------------------
  // Deleting

  // Frees every curve with TmpFlag set (last to first), then Check_YRange.
  void Delete_FlaggedCurves_Basic();

  // -------------------------------------------------------------------------------------------------------------
  // Queries (locked where noted)

  // Locked.  False outside the list; with aIgnoreHidden a hidden curve counts as invalid.
  bool ValidData(int32_t aCurveIndex, bool aIgnoreHidden) const;
  // Locked.  False for an empty list; with aAllValid every curve must be valid (in axRange), else one suffices.
  bool ValidData(bool aAllValid) const;
  bool ValidData(const TMinMaxRec& axRange, bool aAllValid) const;
  bool Has_Curve(const TCurveDataGraph* aCD) const;
  bool HasValues(bool aIgnoreHidden) const;
  int32_t NumVectorCurves() const;
  bool AreAllScalar() const;
  bool AreAllVector() const;
  bool IsThereAnOriginal() const;
  bool CompareLinkIDStr(const std::string& aLinkIDStr) const;
  TCurveDataGraph* Get_CurveOnID(int64_t aID) const;
  TCurveDataGraph* Get_CurveOnIDPrev(int64_t aIDPrev) const;
  TCurveDataGraph* Get_CurveOnLinkIDStr(const std::string& aLinkIDStr) const;
  // Among the curves with RefID aRefID (and Tags[aTagIndex] = aTagValue when aTagIndex >= 0) the aOccurance-th
  // (1-based; 0 the first), or nullptr.
  TCurveDataGraph* Get_CurveOnRefID(int64_t aRefID, int32_t aOccurance, int32_t aTagIndex, int32_t aTagValue) const;
  TCurveDataGraph* Get_CurveOnTag(int32_t aTagIndex, int32_t aTagValue) const;
  TCurveDataGraph* Get_FirstCurve() const { return FCurves.empty() ? nullptr : FCurves.front().get(); }
  TCurveDataGraph* Get_LastCurve() const { return FCurves.empty() ? nullptr : FCurves.back().get(); }
  TCurveDataGraph* Get_FirstValidCurve() const;
  void Get_AllCurves(std::vector<TCurveDataGraph*>& aList) const;
  int32_t Get_NumCurves() const { return static_cast<int32_t>(FCurves.size()); }
  int32_t Get_NumAbscPoints() const;
  int32_t Get_NumAbscPoints_Allocated() const { return HasSharedAbsc() ? FSharedxAxis.N : 0; }
  void Get_CurveParam(TCurveParamRec& aCurveParam) const;
  // The first curve's answers; 0 / False for an empty list.
  double Get_xAxisValue_Org(int32_t i) const;
  double Get_xAxisValue(int32_t i) const;
  int32_t Get_xAxisIndex(double ax) const;
  bool HasDataProcWin() const;
  bool IsProcWinActive(bool aCheckOnlyPhase) const;
  bool Is10LogLevel() const;
  // The first curve's index range of its processing window (both 0 first; False for an empty list).
  bool Get_Range_xAxisProcWin(int32_t& ai1, int32_t& ai2) const;
  // Every valid curve's x range narrowed by its processing window where one applies; independent lists widen over
  // all curves, shared lists take the first valid curve.  The zero range for an empty list or without valid data.
  TMinMaxRec Get_Range_xAxisProcWin() const;
  // The shown x range of the first valid curve (only that one in shared lists) widened by the later valid ones;
  // True when usable on aAxisType, else aRange is the zero range.
  bool Get_xRange_Show(TAxisTypes aAxisType, TMinMaxRec& aRange) const;
  TMinMaxRec xRange() const;

  // Value access (no lock), forwarded to curve aCurveIndex (zeros for an index outside the list).
  Complex Get_CurveValue_Org(int32_t aAbscIndex, int32_t aCurveIndex) const;
  Complex Get_CurveValue_Org_BodeType(TBodeTypes aBodeType,
                                      int32_t aAbscIndex,
                                      int32_t aCurveIndex,
                                      bool aKeepContPhase) const;
  Complex Get_CurveValue(int32_t aAbscIndex, int32_t aCurveIndex, bool aKeepContPhase) const;
  Complex Get_CurveValue_BodeType(TBodeTypes aBodeType,
                                  int32_t aAbscIndex,
                                  int32_t aCurveIndex,
                                  bool aKeepContPhase) const;
  double Get_CurveAmpl(int32_t aAbscIndex, int32_t aCurveIndex) const;
  double Get_CurveAmpl(double ax, int32_t aCurveIndex) const;

  // -------------------------------------------------------------------------------------------------------------
  // Whole-list properties (the first curve's; the setters set every curve; locked)

  bool IsContPhase() const;
  void SetIsContPhase(bool Value);
  bool IsVector() const;
  TDomainTypes Domain() const;
  TUnitTypes xUnit() const;
  TUnitTypes ValUnit() const;
  TDataPropRec DataProps() const;
  void SetDataProps(const TDataPropRec& Value);
  // EMTSystem 1766 for an empty list.
  TCurveScaleRec CurveScaling() const;
  void SetCurveScaling(const TCurveScaleRec& Value);
  // The first curve's scaling, then every curve's scaling reset; EMTSystem 1779 for an empty list.
  TCurveScaleRec ResetCurveScaling();
  void ClearCurveFlags();
  void Reset_SourceType();
  void TransposeSphAngles();
  void Sort_Curves(const std::function<bool(const TCurveDataGraph&, const TCurveDataGraph&)>& aLess);
  // The extrema of every visible valid curve over its whole abscissa; True when a curve contributed.
  bool Get_Extrema(TBodeTypes aBodeType, bool aKeepContPhase, TMinMaxRec& azRange) const;

  // -------------------------------------------------------------------------------------------------------------
  // Reports

  // "Info of origin", the date stamp, the graph's (or the list's) ID, the origin text and the graph's info text.
  void Get_OrgProperties(TStringVector& aLines) const;
  std::string Get_OrgProperties() const;

 protected:
  // Every shared curve's view refreshed after the abscissa's block moved (curves of another length follow it).
  void Refresh_SharedViews();
  // The shared abscissa reallocated to aN values, zero-filled or keeping its values; "Out of memory" with N = 0.
  void Realloc_SharedxAxis(int32_t aN, bool aZeroFill);
  // The ranges aRangeOf(curve, range) gives (True when the curve has one): the first sets the result (in shared
  // lists it is the only one), later ones widen it; the zero range when none has one.
  template <class RangeOf>
  TMinMaxRec Widen_OverCurves(RangeOf aRangeOf) const;
  // Frees curve i of the list.
  void Erase_Curve(int32_t i);
  // Frees every curve, the last first: a list's curves and their blocks usually lie in the heap in the order they
  // were made, so each one freed from the end joins the free memory behind it at once, where freed from the start
  // each one is joined to the one before and filed again (a read list of 2664 curves is freed a fifth faster).
  void Release_Curves();

  TCurvePointsRec FSharedxAxis;
  std::vector<std::unique_ptr<TCurveDataGraph>> FCurves;
  std::string FOrgInfoStr;
  TDateTime FOrgDate = 0.0;
  std::string FNameStr;
  std::string FLegendStr;
  std::string FHistoryStr;
  int64_t FID = 0;
  CurveGraphLink* FGraph = nullptr;
  int64_t FRefID = 0;
  std::string FLinkIDStr;
};
