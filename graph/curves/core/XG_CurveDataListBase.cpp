/*
 * Holds a list of curves that either have abscissae of their own or view one abscissa owned by the
 * list. That shared block must outlast its viewers, so the curves are released before it is freed
 * for good, or are pointed to the new block after a reallocation. Loading takes two steps:
 * StreamReader fills the curves, then AfterLoad checks the shared ones and ties them to the list's
 * abscissa. Properties such as domain, units and scaling are read from the first curve, while
 * their setters write to every curve. An empty list answers most simple queries with a neutral
 * value, but throws when asked for its scaling.
 */
#include "XG_CurveDataListBase.h"

#include <algorithm>
#include <cmath>
#include <new>

#include "W_Math0.h"
#include "W_Strings.h"
#include "XG_Filer.h"
#include "XG_Utils_Sort.h"
#include "XG_Utils_Texts.h"

namespace curve_list_base {

// A curve writes at least two block frames (the curve-data block and the graph-curve block), each an Int32
// version, an Int64 end position and an Int32 trailer.
constexpr int64_t kMinCurveBytes = 2 * (4 + 8 + 4);
// What a curve with short texts writes besides its value blocks (about 450 bytes), with room to spare: the
// writer reserves this much per curve.
constexpr int64_t kCurveBytesBesidesValues = 1024;

// A shared record counts as nothing, so the common abscissa enters the estimate once, through the
// list's own record. A negative N counts as empty.
int64_t BlockBytes(const TCurvePointsRec& aRec) {
  return aRec.IsShared ? 0 : static_cast<int64_t>(std::max(aRec.N, 0)) * Get_CurvePointsValueSize(aRec);
}

// A curve's value block (its first 4 KB) fetched while the curve before it is written: the blocks lie apart in
// memory, the hardware's prefetch stops at every page boundary, and a copy that waits for each line in turn takes
// about half again as long as one whose lines are on their way (a balloon curve's block is 3.8 KB).
void FetchAhead_Values(const TCurvePointsRec& aRec) {
  const void* values = aRec.IsVector ? static_cast<const void*>(aRec.C()) : static_cast<const void*>(aRec.R());
  if (values == nullptr) return;
  const auto* p = static_cast<const char*>(values);
  const int64_t bytes = std::min<int64_t>(BlockBytes(aRec), 4096);
  // One request per 64 bytes: a block of 1000 bytes gets 16, at offsets 0 to 960.
  for (int64_t k = 0; k < bytes; k += 64) __builtin_prefetch(p + k);
}

// Every " \n " (blank, backslash, n, blank; the n in any case) replaced by CR LF.
std::string Expand_InfoLineBreaks(const std::string& aText) {
  std::string out;
  out.reserve(aText.size());
  for (std::size_t i = 0; i < aText.size(); ++i) {
    // The test on i + 3 comes first and keeps the four-character look-ahead inside the text.
    if (i + 3 < aText.size() && aText[i] == ' ' && aText[i + 1] == '\\' &&
        (aText[i + 2] == 'n' || aText[i + 2] == 'N') && aText[i + 3] == ' ') {
      out += "\r\n";
      // Three here and one from the loop skip the whole marker. Its closing blank is used up and
      // cannot open a second marker, so two markers that share one blank give a single line break
      // and leave the rest as text.
      i += 3;
      continue;
    }
    out += aText[i];
  }
  return out;
}

}  // namespace curve_list_base

// A new list gets a fresh identity and the current time; StreamReader replaces the identity only
// when asked to.
TCurveDataListBase::TCurveDataListBase(CurveGraphLink* aGraph)
    : FOrgDate(Now_DateTime()), FID(Get_NextUniqueID()), FGraph(aGraph) {}

TCurveDataListBase::~TCurveDataListBase() {
  // The curves view the shared abscissa: they go first.
  Release_Curves();
  Free_CurvePointsRec(FSharedxAxis);
}

// ---------------------------------------------------------------------------------------------------------------
// Virtual operations

void TCurveDataListBase::Set_StreamParams(TUnitTypes, const TCurveScaleAxisRec&, bool) {}

// These are neutral values for a list without y-axis settings: stretch 1 and shift 0 change
// nothing. They are written all the same, so the stream layout does not depend on the derived
// class. Set_StreamParams is the counterpart on reading and ignores them here.
void TCurveDataListBase::Get_StreamParams(TUnitTypes& yUnit, TCurveScaleAxisRec& yScaling, bool& IsPeriodic) const {
  yUnit = ut_SCI;
  yScaling = TCurveScaleAxisRec{};
  yScaling.HasScale = false;
  yScaling.Stretch = 1.0;
  yScaling.Shift = 0.0;
  IsPeriodic = false;
}

// The order of the writes is the stream format. StreamReader takes the fields in the same order,
// so a field can be moved or added only in both methods together.
void TCurveDataListBase::StreamWriter(TWStreamer& S) {
  TUnitTypes yUnit = ut_SCI;
  TCurveScaleAxisRec yScaling;
  bool isPeriodic = false;
  Get_StreamParams(yUnit, yScaling, isPeriodic);
  // A memory stream grows once for the whole list instead of doubling (and copying) its way up to it.
  int64_t expected = curve_list_base::kCurveBytesBesidesValues + curve_list_base::BlockBytes(FSharedxAxis);
  for (const auto& c : FCurves) {
    expected += curve_list_base::kCurveBytesBesidesValues + curve_list_base::BlockBytes(c->Values()) +
                curve_list_base::BlockBytes(c->xAxisRec());
  }
  S.Reserve(expected);
  S.WriteBegin(kCurveListBlockVersion);
  S.WriteID(FID);
  S.WriteID(FRefID);
  S.WriteString(FLegendStr);
  S.WriteString(FHistoryStr);
  S.WriteString(FNameStr);
  S.WriteString(FOrgInfoStr);
  S.WriteDateTime(FOrgDate);
  S.WriteType(yUnit);
  StreamWriter_CurvePointsRec(FSharedxAxis, S);
  S.WriteZahl(yScaling.Shift);
  S.WriteZahl(yScaling.Stretch);
  S.WriteBoolean(isPeriodic);
  S.WriteInt(Get_NumCurves());
  for (std::size_t i = 0; i < FCurves.size(); ++i) {
    if (i + 1 < FCurves.size()) curve_list_base::FetchAhead_Values(FCurves[i + 1]->Values());
    FCurves[i]->StreamWriter(S);
  }
  S.WriteString(FLinkIDStr);
  S.WriteEnd();
}

void TCurveDataListBase::StreamReader(TWStreamer& S, bool WithID) {
  // Curves already listed may view FSharedxAxis, which is replaced further down, so the caller has
  // to Clear first, as Assign does.
  if (!FCurves.empty()) throw EMTSystem(kCheckListReadNotEmpty);
  const int32_t v = S.ReadBegin(kCurveListBlockVersion);
  int64_t id = 0;
  int64_t refID = 0;
  S.ReadID(id);
  S.ReadID(refID);
  // Both identities are always read, to keep the stream position right, but are dropped without
  // WithID. A copy thus keeps its own.
  if (WithID) {
    FID = id;
    FRefID = refID;
  }
  S.ReadString(FLegendStr);
  S.ReadString(FHistoryStr);
  S.ReadString(FNameStr);
  S.ReadString(FOrgInfoStr, 2);
  S.ReadDateTime(FOrgDate, 2);
  TUnitTypes yUnit = ut_SCI;
  S.ReadType(yUnit, 3);
  StreamReader_CurvePointsRec(FSharedxAxis, S);
  // The list owns its abscissa: one marked shared holds no values, so no curve can view it.
  if (FSharedxAxis.IsShared) Free_CurvePointsRec(FSharedxAxis);
  FSharedxAxis.IsShared = false;
  S.ReadDummyBytes(16, -1, 5);
  S.ReadDummyBytes(8, -1, 4);
  TCurveScaleAxisRec yScaling;
  S.ReadZahl(yScaling.Shift);
  S.ReadZahl(yScaling.Stretch);
  bool isPeriodic = false;
  S.ReadBoolean(isPeriodic);
  int32_t count = 0;
  S.ReadInt(count);
  // No curve is made before the count fits the bytes left.
  if (count < 0 || static_cast<int64_t>(count) * curve_list_base::kMinCurveBytes > S.BytesLeft()) {
    throw EBrokenStream();
  }
  FCurves.reserve(static_cast<std::size_t>(count));
  // The curves' dates come from the stream (older blocks without them keep the time of reading).
  const TDateTime now = Now_DateTime();
  // One draw of the curves' identities: a draw per curve would wait each time for the writes that made it.
  const int64_t firstID = count > 0 ? Get_NextUniqueIDs(count) : 0;
  for (int32_t i = 0; i < count; ++i) {
    FCurves.push_back(std::make_unique<TCurveDataGraph>(FGraph, now, firstID + i));
    FCurves.back()->StreamReader(S, WithID);
  }
  std::string linkIDStr;
  S.ReadString(linkIDStr, 4);
  // The link belongs to the identity, so a copy read without WithID does not take it over.
  if (WithID) FLinkIDStr = linkIDStr;
  S.ReadEnd();
  // Blocks of version 1 or older get an empty origin text and today's date; floor drops the time
  // of day.
  if (v <= 1) {
    FOrgInfoStr.clear();
    FOrgDate = std::floor(Now_DateTime());
  }
  // The parameters are handed over last, when the curves and texts are in place, so an override
  // can already work with the whole list.
  Set_StreamParams(yUnit, yScaling, isPeriodic);
}

// Runs in two passes, so that no curve is tied to the abscissa before all have been checked. A
// shared curve must have been allocated for exactly the abscissa's length: 400 points against an
// abscissa of 512 count as a broken stream. So does a list in which only some of the curves are
// shared.
void TCurveDataListBase::AfterLoad() {
  int32_t shared = 0;
  for (const auto& c : FCurves) {
    if (!c->xAxisShared()) continue;
    ++shared;
    if (c->NumPoints_Allocated() != FSharedxAxis.N || c->NumPoints() > c->NumPoints_Allocated()) {
      throw EBrokenStream();
    }
  }
  if (shared != 0 && shared != Get_NumCurves()) throw EBrokenStream();
  for (const auto& c : FCurves) {
    // An abscissa without points offers nothing to view, so its curves are left as they were read.
    if (c->xAxisShared() && FSharedxAxis.N > 0) c->AfterLoad_SetSharedXAxis(FSharedxAxis);
    c->AfterLoad();
  }
}

// Only the curves, the abscissa and the history go; name, legend, origin texts, identities and
// link stay. The curves must go before the block they view.
void TCurveDataListBase::Clear() {
  Release_Curves();
  Free_CurvePointsRec(FSharedxAxis);
  FHistoryStr.clear();
}

void TCurveDataListBase::Create_SharedCurves(const TCreateSharedCurveRec& aParam) {
  // Curves already listed would view the abscissa about to be replaced: the new layout replaces them.
  Release_Curves();
  // The abscissa has to exist before the loop, because each curve is built on it.
  Alloc_SharedxAxis(aParam.NumAbscPoints);
  FCurves.reserve(static_cast<std::size_t>(std::max(aParam.NumCurves, 0)));
  for (int32_t i = 0; i < aParam.NumCurves; ++i) {
    auto c = std::make_unique<TCurveDataGraph>(FGraph, FSharedxAxis, aParam.IsVector);
    c->Set_DataProps(aParam.DataProps, aParam.AbscUnits, aParam.ValUnits);
    c->SetyAxisOrgValue(i);
    FCurves.push_back(std::move(c));
  }
}

bool TCurveDataListBase::Check_Curves() {
  GlobalLockGuard lock;
  if (FCurves.empty()) return false;
  // Abscissa and values are sorted in one call: when a point of the shared abscissa moves, the
  // value at that index must move along in every curve.
  if (HasSharedAbsc()) {
    // The stated length is limited to what the block really holds, so the sort does not run past
    // its end.
    const int32_t n = std::min(FSharedxAxis.N, FSharedxAxis.BlockCount());
    if (FCurves.front()->IsVector()) {
      TCurveComplexArrVector arrays;
      arrays.reserve(FCurves.size());
      for (const auto& c : FCurves) {
        // A curve holding fewer than n values is entered as null instead of as a pointer to a
        // block that is too short. The entry stays in place, so positions still match the curves.
        arrays.push_back(c->Values().BlockCount() >= n ? const_cast<TCurveComplex*>(c->Values().C()) : nullptr);
      }
      Sort_SharedAbscComplexCurves(FSharedxAxis, n, arrays);
    } else {
      TCurveRealArrVector arrays;
      arrays.reserve(FCurves.size());
      for (const auto& c : FCurves) {
        arrays.push_back(c->Values().BlockCount() >= n ? const_cast<double*>(c->Values().R()) : nullptr);
      }
      Sort_SharedAbscRealCurves(FSharedxAxis, n, arrays);
    }
  }
  bool result = false;
  for (int32_t i = 0; i < Get_NumCurves(); ++i) {
    // Every curve is checked, even after one has passed. One good curve is enough for the list:
    // with three curves of which only the second passes, the result is true.
    if (Get_Curve(i)->Check_Curve()) result = true;
  }
  if (result) Check_YRange();
  return result;
}

void TCurveDataListBase::Check_YRange() {}

// An index outside the list gives null, and the value accessors below rely on that instead of
// testing the range themselves. The pointer remains owned by the list.
TCurveDataGraph* TCurveDataListBase::Get_Curve(int32_t aCurveIndex) const {
  if (aCurveIndex < 0 || aCurveIndex >= Get_NumCurves()) return nullptr;
  return FCurves[static_cast<std::size_t>(aCurveIndex)].get();
}

void TCurveDataListBase::Get_DataProperties(TStringVector& aLines) const {
  GlobalLockGuard lock;
  // The texts describe the first curve, but any curve with valid data is enough to get past this
  // test.
  if (!HasValues(false)) return;
  const TCurveDataGraph& c = *Get_Curve(0);
  c.Get_DataProperties(aLines, true, false);
  aLines.push_back(" ");
  aLines.push_back("Status");
  std::string source = "  " + Get_CurveSourceTypeStr(c.CurveSourceType());
  if (c.CurveSourceType() == TCurveSourceTypes::gst_Interfaced) source += ", " + FLinkIDStr;
  aLines.push_back(source);
  if (c.IsCopy()) aLines.push_back("  Copied");
  if (c.Aborted) aLines.push_back("  Aborted");
}

// ---------------------------------------------------------------------------------------------------------------
// Lifetime, identity and texts

void TCurveDataListBase::Assign(TCurveDataListBase& aSource) {
  // Copies by writing the source to memory and reading it back. Clear has to come first because
  // StreamReader refuses a filled list, so aSource must be a different list. Reading without IDs
  // keeps this list's identity and link, and AfterLoad ties the new curves to its own abscissa.
  Clear();
  auto stream = TWStreamer::Create_Memory();
  aSource.StreamWriter(*stream);
  stream->Reset();
  StreamReader(*stream, false);
  AfterLoad();
}

void TCurveDataListBase::SetNameStr(const std::string& Value) { FNameStr = Sanitize_CurveName(Value); }

std::string TCurveDataListBase::LegendStr() const { return Get_LegendStrOneLine(FLegendStr, ""); }

// A trailing CR LF marks a legend as the user's, and such a text is not replaced by this method.
// After SetUserLegendStr("A") the stored text is "A" with CR LF, and SetLegendStr("B") changes
// nothing.
void TCurveDataListBase::SetLegendStr(const std::string& Value) {
  const bool isUser = FLegendStr.size() >= 2 && FLegendStr.compare(FLegendStr.size() - 2, 2, "\r\n") == 0;
  if (!isUser) FLegendStr = Value;
}

// Replaces any legend and adds the marker when it is absent. An empty text becomes a bare CR LF,
// which still counts as the user's choice and blocks SetLegendStr.
void TCurveDataListBase::SetUserLegendStr(const std::string& Value) {
  FLegendStr = Value;
  if (FLegendStr.size() < 2 || FLegendStr.compare(FLegendStr.size() - 2, 2, "\r\n") != 0) FLegendStr += "\r\n";
}

// Unlike the other text setters this one hands the entry on to be appended to the history, so
// repeated calls build a record of the steps.
void TCurveDataListBase::SetHistoryStr(const std::string& Value) { Append_HistoryStr(FHistoryStr, Value); }

// ---------------------------------------------------------------------------------------------------------------
// Adding and building

TCurveDataGraph& TCurveDataListBase::Add_Curve(std::unique_ptr<TCurveDataGraph>&& aCD) {
  // If either side is shared, both must use this very block: a curve with its own abscissa cannot
  // join a shared list, nor a shared curve a list of separate ones. The curve is moved only after
  // the test, so the caller still holds it when this throws.
  if ((HasSharedAbsc() || aCD->xAxisShared()) && !aCD->IsSameSharedAbsc(FSharedxAxis)) {
    throw EMTSystem(kCheckListAddNotShared);
  }
  FCurves.push_back(std::move(aCD));
  return *FCurves.back();
}

TCurveDataGraph& TCurveDataListBase::Add_Curve(CurveGraphLink* aGraph,
                                               int32_t aNumPoints,
                                               bool aIsVector,
                                               const std::string& aLegendStr) {
  // This overload builds a curve with an abscissa of its own, which a shared list cannot hold;
  // Add_SharedCurve serves that case.
  if (HasSharedAbsc()) throw EMTSystem(kCheckListAddToShared);
  FCurves.push_back(std::make_unique<TCurveDataGraph>(aGraph, aNumPoints, aIsVector, aLegendStr));
  return *FCurves.back();
}

TCurveDataGraph& TCurveDataListBase::Add_SharedCurve() {
  if (!HasSharedAbsc()) throw EMTSystem(kCheckListAddSharedCurve);
  // The first curve is the pattern for the new one: same kind of values, same properties and same
  // units. A shared list always has a first curve to take them from.
  const TCurveDataGraph& first = *FCurves.front();
  auto c = std::make_unique<TCurveDataGraph>(FGraph, FSharedxAxis, first.IsVector());
  c->Set_DataProps(first.Get_DataProps(), first.xUnits, first.ValUnits);
  c->SetyAxisOrgValue(Get_NumCurves() + 1);
  FCurves.push_back(std::move(c));
  return *FCurves.back();
}

// Describes the present layout in the form that Create_SharedCurves takes, so a list of the same
// shape can be built from it. Kind, properties and units come from the first curve; an empty list
// gives a record of no curves and no points.
TCreateSharedCurveRec TCurveDataListBase::Get_CreateSharedCurveRec() const {
  TCreateSharedCurveRec r;
  if (FCurves.empty()) {
    Init_CreateSharedCurveRec(r, 0, 0, false, ut_SCI, ut_SCI);
    return r;
  }
  const TCurveDataGraph& first = *FCurves.front();
  Init_CreateSharedCurveRecProps(r, Get_NumAbscPoints(), Get_NumCurves(), first.Get_DataProps(), first.IsVector(),
                                 first.xUnits, first.ValUnits);
  return r;
}

// ---------------------------------------------------------------------------------------------------------------
// Shared-abscissa storage

void TCurveDataListBase::Refresh_SharedViews() {
  // A curve of the abscissa's length views the new block; any other follows its new length.
  for (const auto& c : FCurves) {
    if (!c->xAxisShared()) continue;
    // Matching lengths are not enough; the block must also really hold N points before a curve may
    // view it directly.
    if (c->NumPoints_Allocated() == FSharedxAxis.N && FSharedxAxis.BlockCount() >= FSharedxAxis.N &&
        FSharedxAxis.N > 0) {
      c->AfterLoad_SetSharedXAxis(FSharedxAxis);
    } else {
      c->Extend_SharedxAxis(FSharedxAxis);
    }
  }
}

// Only the list's record changes here, and the curves may still view the old block. Every caller
// therefore goes straight on to renew the views, through Refresh_SharedViews, Extend_SharedxAxis
// or Reset_Shared. Nothing may read the curves in between.
void TCurveDataListBase::Realloc_SharedxAxis(int32_t aN, bool aZeroFill) {
  FSharedxAxis.IsShared = false;
  FSharedxAxis.IsVector = false;
  try {
    // Freeing first makes the new block start afresh instead of carrying over the old abscissa
    // values.
    if (aZeroFill) Free_CurvePointsRec(FSharedxAxis);
    Realloc_CurvePointsRec(FSharedxAxis, aN);
  } catch (const std::bad_alloc&) {
    // The record is emptied before the error is passed on, so that it does not state a length
    // without a matching block.
    Free_CurvePointsRec(FSharedxAxis);
    throw Exception(std::string(Get_LibResString(SResOutOfMemory)));
  }
}

void TCurveDataListBase::Alloc_SharedxAxis(int32_t aN) {
  Realloc_SharedxAxis(aN, true);
  Refresh_SharedViews();
}

void TCurveDataListBase::Realloc_SharedxAxisToFirstCurve() {
  // The length follows the points in use in the first curve, which may be fewer than were
  // allocated. An empty list reduces the abscissa to nothing.
  Realloc_SharedxAxis(FCurves.empty() ? 0 : FCurves.front()->NumPoints(), false);
  Refresh_SharedViews();
}

void TCurveDataListBase::Extend_SharedxAxis(int32_t aExtendBy) {
  // A negative extension counts as zero: 100 points extended by 50 give 150, extended by -10 they
  // stay 100.
  Realloc_SharedxAxis(FSharedxAxis.N + std::max(aExtendBy, 0), false);
  for (const auto& c : FCurves) c->Extend_SharedxAxis(FSharedxAxis);
}

void TCurveDataListBase::Adjust_Curves() {
  if (HasSharedAbsc()) {
    // The abscissa takes its final length first; only then can the curves be set up on it again.
    Realloc_SharedxAxisToFirstCurve();
    for (const auto& c : FCurves) c->Reset_Shared(FSharedxAxis);
  } else {
    for (const auto& c : FCurves) c->Adjust_Alloc_Data();
  }
}

// In a shared list one new abscissa is allocated and every curve is reset onto it. Otherwise each
// curve gets its own storage for aNumPoints. An empty list is left alone, its abscissa included.
void TCurveDataListBase::Reset_Add(int32_t aNumPoints, bool aIsVector) {
  if (FCurves.empty()) return;
  if (HasSharedAbsc()) {
    Realloc_SharedxAxis(aNumPoints, true);
    for (const auto& c : FCurves) c->Reset_Shared(FSharedxAxis, aIsVector, false);
  } else {
    for (const auto& c : FCurves) c->Reset_Add(aNumPoints, aIsVector ? 1 : 0);
  }
}

void TCurveDataListBase::Reset_Mod() {
  for (const auto& c : FCurves) c->Reset_Mod();
}

void TCurveDataListBase::Points_Add_Zero() {
  for (const auto& c : FCurves) c->Points_Add_Zero();
}

// ---------------------------------------------------------------------------------------------------------------
// Deleting

void TCurveDataListBase::Erase_Curve(int32_t i) {
  // The curve leaves the list before it is freed, so its destructor's notices never find it listed.
  std::unique_ptr<TCurveDataGraph> gone = std::move(FCurves[static_cast<std::size_t>(i)]);
  FCurves.erase(FCurves.begin() + i);
}

void TCurveDataListBase::Release_Curves() {
  // As Erase_Curve, each curve leaves the list before it is freed.
  while (!FCurves.empty()) {
    std::unique_ptr<TCurveDataGraph> gone = std::move(FCurves.back());
    FCurves.pop_back();
  }
}

void TCurveDataListBase::Delete_FlaggedCurves_Basic() {
  // Going backwards keeps the indices still to be visited valid, since an erase only moves the
  // curves behind it. Going forwards, with curves 1 and 2 flagged, erasing 1 would move 2 into its
  // place and the loop would pass it by.
  for (int32_t i = Get_NumCurves() - 1; i >= 0; --i) {
    if (FCurves[static_cast<std::size_t>(i)]->TmpFlag) Erase_Curve(i);
  }
  // The range is checked once, after the last erase, and also when nothing was flagged.
  Check_YRange();
}

// ---------------------------------------------------------------------------------------------------------------
// Queries

bool TCurveDataListBase::ValidData(int32_t aCurveIndex, bool aIgnoreHidden) const {
  GlobalLockGuard lock;
  if (aCurveIndex < 0 || aCurveIndex >= Get_NumCurves()) return false;
  const TCurveDataGraph* c = Get_Curve(aCurveIndex);
  // With aIgnoreHidden a hidden curve counts as one without data.
  if (aIgnoreHidden && c->HideCurve()) return false;
  return c->ValidData();
}

// The loop ends at the first curve that settles the question. Reaching the end means that all were
// valid or that none was, and returning aAllValid is right for both. For one valid and one invalid
// curve the answer is false with aAllValid and true without. An empty list is never valid.
bool TCurveDataListBase::ValidData(bool aAllValid) const {
  GlobalLockGuard lock;
  if (FCurves.empty()) return false;
  for (int32_t i = 0; i < Get_NumCurves(); ++i) {
    const bool valid = Get_Curve(i)->ValidData();
    if (aAllValid && !valid) return false;
    if (!aAllValid && valid) return true;
  }
  return aAllValid;
}

// Works as the overload above, with each curve judged on its data within axRange.
bool TCurveDataListBase::ValidData(const TMinMaxRec& axRange, bool aAllValid) const {
  GlobalLockGuard lock;
  if (FCurves.empty()) return false;
  for (int32_t i = 0; i < Get_NumCurves(); ++i) {
    const bool valid = Get_Curve(i)->ValidData(axRange);
    if (aAllValid && !valid) return false;
    if (!aAllValid && valid) return true;
  }
  return aAllValid;
}

// Compares addresses and does not touch the curve behind aCD, so the pointer need not refer to a
// living curve.
bool TCurveDataListBase::Has_Curve(const TCurveDataGraph* aCD) const {
  if (aCD == nullptr) return false;
  return std::any_of(FCurves.begin(), FCurves.end(), [aCD](const auto& c) { return c.get() == aCD; });
}

bool TCurveDataListBase::HasValues(bool aIgnoreHidden) const {
  GlobalLockGuard lock;
  for (int32_t i = 0; i < Get_NumCurves(); ++i) {
    if (ValidData(i, aIgnoreHidden)) return true;
  }
  return false;
}

int32_t TCurveDataListBase::NumVectorCurves() const {
  GlobalLockGuard lock;
  if (FCurves.empty()) return 0;
  // In a shared list the first curve's kind stands for all, so the count is everything or nothing.
  if (HasSharedAbsc()) return FCurves.front()->IsVector() ? Get_NumCurves() : 0;
  return static_cast<int32_t>(
      std::count_if(FCurves.begin(), FCurves.end(), [](const auto& c) { return c->IsVector(); }));
}

bool TCurveDataListBase::AreAllScalar() const {
  GlobalLockGuard lock;
  if (HasSharedAbsc()) return !FCurves.front()->IsVector();
  // Without any curves none_of is true, and so is all_of in AreAllVector: an empty list counts as
  // all scalar and all vector at once. Callers that need a real curve must test for that
  // separately.
  return std::none_of(FCurves.begin(), FCurves.end(), [](const auto& c) { return c->IsVector(); });
}

bool TCurveDataListBase::AreAllVector() const {
  GlobalLockGuard lock;
  if (HasSharedAbsc()) return FCurves.front()->IsVector();
  return std::all_of(FCurves.begin(), FCurves.end(), [](const auto& c) { return c->IsVector(); });
}

bool TCurveDataListBase::IsThereAnOriginal() const {
  GlobalLockGuard lock;
  if (HasSharedAbsc()) return FCurves.front()->IsSystemCurve();
  return std::any_of(FCurves.begin(), FCurves.end(), [](const auto& c) { return c->IsSystemCurve(); });
}

bool TCurveDataListBase::CompareLinkIDStr(const std::string& aLinkIDStr) const {
  GlobalLockGuard lock;
  // A list without a link matches nothing, not even an empty argument.
  return !FLinkIDStr.empty() && IsEqualText(FLinkIDStr, aLinkIDStr);
}

TCurveDataGraph* TCurveDataListBase::Get_CurveOnID(int64_t aID) const {
  GlobalLockGuard lock;
  for (const auto& c : FCurves) {
    if (c->ID() == aID) return c.get();
  }
  return nullptr;
}

TCurveDataGraph* TCurveDataListBase::Get_CurveOnIDPrev(int64_t aIDPrev) const {
  GlobalLockGuard lock;
  for (const auto& c : FCurves) {
    if (c->IDPrev() == aIDPrev) return c.get();
  }
  return nullptr;
}

TCurveDataGraph* TCurveDataListBase::Get_CurveOnLinkIDStr(const std::string& aLinkIDStr) const {
  GlobalLockGuard lock;
  for (const auto& c : FCurves) {
    if (c->CompareInterfaced(aLinkIDStr)) return c.get();
  }
  return nullptr;
}

TCurveDataGraph* TCurveDataListBase::Get_CurveOnRefID(int64_t aRefID,
                                                      int32_t aOccurance,
                                                      int32_t aTagIndex,
                                                      int32_t aTagValue) const {
  GlobalLockGuard lock;
  int32_t seen = 0;
  for (const auto& c : FCurves) {
    if (c->RefID != aRefID) continue;
    // A negative tag index turns the tag test off, and one above 2 matches no curve. The index is
    // tested first, so Tags is read only at 0 to 2.
    if (aTagIndex >= 0 && (aTagIndex > 2 || c->Tags[static_cast<std::size_t>(aTagIndex)] != aTagValue)) continue;
    ++seen;
    // Only curves that passed both filters are counted, starting from 1: aOccurance 2 returns the
    // second match, while 0 or less returns the first. With fewer matches than asked for, the
    // result is null.
    if (aOccurance <= 0 || seen == aOccurance) return c.get();
  }
  return nullptr;
}

TCurveDataGraph* TCurveDataListBase::Get_CurveOnTag(int32_t aTagIndex, int32_t aTagValue) const {
  GlobalLockGuard lock;
  // Here a negative index finds nothing, whereas Get_CurveOnRefID takes it as no tag filter.
  if (aTagIndex < 0 || aTagIndex > 2) return nullptr;
  for (const auto& c : FCurves) {
    if (c->Tags[static_cast<std::size_t>(aTagIndex)] == aTagValue) return c.get();
  }
  return nullptr;
}

TCurveDataGraph* TCurveDataListBase::Get_FirstValidCurve() const {
  for (const auto& c : FCurves) {
    if (c->ValidData()) return c.get();
  }
  return nullptr;
}

// Appends to aList without clearing it. The pointers stay owned by this list and end with their
// curves.
void TCurveDataListBase::Get_AllCurves(std::vector<TCurveDataGraph*>& aList) const {
  for (const auto& c : FCurves) aList.push_back(c.get());
}

// The first curve answers for the list; where curves have their own abscissae the others may
// differ in length.
int32_t TCurveDataListBase::Get_NumAbscPoints() const {
  GlobalLockGuard lock;
  return FCurves.empty() ? 0 : FCurves.front()->NumPoints();
}

void TCurveDataListBase::Get_CurveParam(TCurveParamRec& aCurveParam) const {
  GlobalLockGuard lock;
  aCurveParam = TCurveParamRec{};
  if (!FCurves.empty()) FCurves.front()->Get_CurveParam(aCurveParam);
}

double TCurveDataListBase::Get_xAxisValue_Org(int32_t i) const {
  GlobalLockGuard lock;
  return FCurves.empty() ? 0.0 : FCurves.front()->Get_xAxisValue_Org(i);
}

double TCurveDataListBase::Get_xAxisValue(int32_t i) const {
  GlobalLockGuard lock;
  return FCurves.empty() ? 0.0 : FCurves.front()->Get_xAxisValue(i);
}

// An empty list gives 0, which looks the same as a hit on the first point.
int32_t TCurveDataListBase::Get_xAxisIndex(double ax) const {
  GlobalLockGuard lock;
  return FCurves.empty() ? 0 : FCurves.front()->Get_xAxisIndex(ax);
}

bool TCurveDataListBase::HasDataProcWin() const {
  GlobalLockGuard lock;
  return !FCurves.empty() && FCurves.front()->HasDataProcWin();
}

bool TCurveDataListBase::IsProcWinActive(bool aCheckOnlyPhase) const {
  GlobalLockGuard lock;
  return !FCurves.empty() && FCurves.front()->IsProcWinActive(aCheckOnlyPhase);
}

bool TCurveDataListBase::Is10LogLevel() const {
  GlobalLockGuard lock;
  return !FCurves.empty() && FCurves.front()->Is10LogLevel();
}

bool TCurveDataListBase::Get_Range_xAxisProcWin(int32_t& ai1, int32_t& ai2) const {
  GlobalLockGuard lock;
  // Both ends are set before the early return, so a caller with an empty list reads 0 and 0.
  ai1 = 0;
  ai2 = 0;
  if (FCurves.empty()) return false;
  return FCurves.front()->Get_Range_ProcWin(ai1, ai2);
}

template <class RangeOf>
TMinMaxRec TCurveDataListBase::Widen_OverCurves(RangeOf aRangeOf) const {
  TMinMaxRec result{};
  bool first = true;
  for (int32_t i = 0; i < Get_NumCurves(); ++i) {
    TMinMaxRec r{};
    // The callback returns false to leave a curve out, and r is then ignored.
    if (!aRangeOf(*Get_Curve(i), r)) continue;
    if (first) {
      // The first accepted range replaces the zeros, and later ones only widen it: 20 to 1000 and
      // 100 to 5000 give 20 to 5000.
      result = r;
      first = false;
      // All curves of a shared list have the same abscissa, so one accepted curve settles the
      // range.
      if (HasSharedAbsc()) break;
    } else {
      MinMaxRec_ExtendByRec(r, result);
    }
  }
  return result;
}

TMinMaxRec TCurveDataListBase::Get_Range_xAxisProcWin() const {
  GlobalLockGuard lock;
  return Widen_OverCurves([](const TCurveDataGraph& c, TMinMaxRec& r) { return c.Get_Range_ProcWin(r); });
}

bool TCurveDataListBase::Get_xRange_Show(TAxisTypes aAxisType, TMinMaxRec& aRange) const {
  GlobalLockGuard lock;
  aRange = Widen_OverCurves([aAxisType](const TCurveDataGraph& c, TMinMaxRec& r) {
    if (!c.ValidData()) return false;
    c.Get_xRange_Show(aAxisType, r);
    return true;
  });
  // The joined range is tested against the axis type once, at the end. If it does not fit, the
  // caller gets the zero range along with false, not a range it might draw by mistake.
  if (!MinMaxRec_IsValidForAxis(aRange, aAxisType)) {
    aRange = TMinMaxRec{};
    return false;
  }
  return true;
}

TMinMaxRec TCurveDataListBase::xRange() const {
  TMinMaxRec r{};
  // The success flag is dropped; a failure shows only as the zero range.
  Get_xRange_Show(dat_lin, r);
  return r;
}

// ---------------------------------------------------------------------------------------------------------------
// Value access

Complex TCurveDataListBase::Get_CurveValue_Org(int32_t aAbscIndex, int32_t aCurveIndex) const {
  // As in the accessors that follow, the point index comes before the curve index. An unknown
  // curve gives zero instead of an error, while the point index goes on to the curve untested.
  const TCurveDataGraph* c = Get_Curve(aCurveIndex);
  return c != nullptr ? c->Get_Value_Org(aAbscIndex) : Complex{};
}

Complex TCurveDataListBase::Get_CurveValue_Org_BodeType(TBodeTypes aBodeType,
                                                        int32_t aAbscIndex,
                                                        int32_t aCurveIndex,
                                                        bool aKeepContPhase) const {
  const TCurveDataGraph* c = Get_Curve(aCurveIndex);
  return c != nullptr ? c->Get_Value_Org_BodeType(aBodeType, aAbscIndex, aKeepContPhase) : Complex{};
}

Complex TCurveDataListBase::Get_CurveValue(int32_t aAbscIndex, int32_t aCurveIndex, bool aKeepContPhase) const {
  const TCurveDataGraph* c = Get_Curve(aCurveIndex);
  return c != nullptr ? c->Get_Value(aAbscIndex, aKeepContPhase) : Complex{};
}

Complex TCurveDataListBase::Get_CurveValue_BodeType(TBodeTypes aBodeType,
                                                    int32_t aAbscIndex,
                                                    int32_t aCurveIndex,
                                                    bool aKeepContPhase) const {
  const TCurveDataGraph* c = Get_Curve(aCurveIndex);
  return c != nullptr ? c->Get_Value_BodeType(aBodeType, aAbscIndex, aKeepContPhase) : Complex{};
}

double TCurveDataListBase::Get_CurveAmpl(int32_t aAbscIndex, int32_t aCurveIndex) const {
  const TCurveDataGraph* c = Get_Curve(aCurveIndex);
  return c != nullptr ? c->Get_Ampl(aAbscIndex) : 0.0;
}

// The type of the first argument selects the overload: 3 asks for the point with index 3, 3.0 for
// the amplitude at abscissa 3.
double TCurveDataListBase::Get_CurveAmpl(double ax, int32_t aCurveIndex) const {
  const TCurveDataGraph* c = Get_Curve(aCurveIndex);
  return c != nullptr ? c->Get_Ampl(ax, false) : 0.0;
}

// ---------------------------------------------------------------------------------------------------------------
// Whole-list properties

bool TCurveDataListBase::IsContPhase() const {
  GlobalLockGuard lock;
  return !FCurves.empty() && FCurves.front()->IsContPhase();
}

void TCurveDataListBase::SetIsContPhase(bool Value) {
  GlobalLockGuard lock;
  for (const auto& c : FCurves) c->SetIsContPhase(Value);
}

bool TCurveDataListBase::IsVector() const {
  GlobalLockGuard lock;
  return !FCurves.empty() && FCurves.front()->IsVector();
}

TDomainTypes TCurveDataListBase::Domain() const {
  GlobalLockGuard lock;
  return FCurves.empty() ? dom_Other : FCurves.front()->Domain();
}

TUnitTypes TCurveDataListBase::xUnit() const {
  GlobalLockGuard lock;
  return FCurves.empty() ? ut_SCI : FCurves.front()->xUnits;
}

TUnitTypes TCurveDataListBase::ValUnit() const {
  GlobalLockGuard lock;
  return FCurves.empty() ? ut_SCI : FCurves.front()->ValUnits;
}

TDataPropRec TCurveDataListBase::DataProps() const {
  GlobalLockGuard lock;
  // Passing this test implies at least one curve, so reading the first one below is valid.
  if (!HasValues(false)) return TDataPropRec{};
  return FCurves.front()->Get_DataProps();
}

void TCurveDataListBase::SetDataProps(const TDataPropRec& Value) {
  GlobalLockGuard lock;
  for (const auto& c : FCurves) c->Set_DataProps(Value);
}

TCurveScaleRec TCurveDataListBase::CurveScaling() const {
  GlobalLockGuard lock;
  if (FCurves.empty()) throw EMTSystem(kCheckListScalingEmpty);
  return FCurves.front()->Scaling;
}

void TCurveDataListBase::SetCurveScaling(const TCurveScaleRec& Value) {
  GlobalLockGuard lock;
  for (const auto& c : FCurves) c->Scaling = Value;
}

// Resets every curve but returns the scaling of the first. SetCurveScaling writes one record to
// all curves, so a caller that needs the individual scalings back has to save them beforehand.
TCurveScaleRec TCurveDataListBase::ResetCurveScaling() {
  GlobalLockGuard lock;
  if (FCurves.empty()) throw EMTSystem(kCheckListResetScalingEmpty);
  const TCurveScaleRec result = FCurves.front()->Scaling;
  for (const auto& c : FCurves) c->ResetScaling();
  return result;
}

void TCurveDataListBase::ClearCurveFlags() {
  GlobalLockGuard lock;
  for (const auto& c : FCurves) {
    c->Aborted = false;
    c->Reset_Processing();
  }
}

void TCurveDataListBase::Reset_SourceType() {
  GlobalLockGuard lock;
  for (const auto& c : FCurves) {
    const TCurveSourceTypes t = c->CurveSourceType();
    // Curves of other source types keep their type and link; the list's own link is cleared in any
    // case.
    if (t == TCurveSourceTypes::gst_System || t == TCurveSourceTypes::gst_Interfaced) {
      c->SetCurveSourceType(TCurveSourceTypes::gst_InDifferent);
      c->LinkIDStr.clear();
    }
  }
  FLinkIDStr.clear();
}

void TCurveDataListBase::TransposeSphAngles() {
  GlobalLockGuard lock;
  for (const auto& c : FCurves) c->TransposeSphAngles();
}

void TCurveDataListBase::Sort_Curves(const std::function<bool(const TCurveDataGraph&, const TCurveDataGraph&)>& aLess) {
  GlobalLockGuard lock;
  if (FCurves.size() < 2) return;
  // Curves that compare equal keep their order. Only the owning pointers move, so curve addresses
  // stay valid while curve indices do not. aLess must be a strict ordering, false for equal
  // curves.
  std::stable_sort(FCurves.begin(), FCurves.end(), [&aLess](const auto& a, const auto& b) { return aLess(*a, *b); });
}

bool TCurveDataListBase::Get_Extrema(TBodeTypes aBodeType, bool aKeepContPhase, TMinMaxRec& azRange) const {
  GlobalLockGuard lock;
  azRange = TMinMaxRec{};
  bool found = false;
  for (int32_t i = 0; i < Get_NumCurves(); ++i) {
    const TCurveDataGraph* c = Get_Curve(i);
    // Hidden curves and those without valid data do not take part; if no others exist, the result
    // is false with a zero range.
    if (c->HideCurve() || !c->ValidData()) continue;
    TMinMaxRec xMM{};
    TMinMaxRec zMM{};
    c->Get_Extrema(aBodeType, aKeepContPhase, xMM, zMM);
    if (!found) {
      // The first range replaces the zeros: 5 to 8 and 6 to 10 give 5 to 10, not 0 to 10. The
      // abscissa range in xMM is not used.
      azRange = zMM;
      found = true;
    } else {
      MinMaxRec_ExtendByRec(zMM, azRange);
    }
  }
  return found;
}

// ---------------------------------------------------------------------------------------------------------------
// Reports

void TCurveDataListBase::Get_OrgProperties(TStringVector& aLines) const {
  aLines.push_back("Info of origin");
  aLines.push_back(" ");
  aLines.push_back(" ");
  aLines.push_back("Data stamp = " + Hook_DateTimeText(FOrgDate));
  // A list attached to a graph reports the graph's ID, a free one its own.
  aLines.push_back("ID = " + std::to_string(FGraph != nullptr ? FGraph->GraphID() : FID));
  if (!FOrgInfoStr.empty()) {
    aLines.push_back(" ");
    aLines.push_back(" ");
    Append_TextLines(FOrgInfoStr, aLines);
  }
  const std::string info = FGraph != nullptr ? FGraph->GraphInfoStr() : std::string();
  if (!info.empty()) {
    aLines.push_back(" ");
    aLines.push_back(" ");
    // The written-out break markers are turned into real line breaks first, so the text can be
    // split at them.
    Append_TextLines(curve_list_base::Expand_InfoLineBreaks(info), aLines);
  }
}

std::string TCurveDataListBase::Get_OrgProperties() const {
  TStringVector lines;
  Get_OrgProperties(lines);
  std::string text;
  // Every line is closed with CR LF, the last one included.
  for (const std::string& line : lines) text += line + "\r\n";
  return text;
}
