/*
 * Moves curves from one graph to another through a memory stream. The copying side lists curves
 * that belong to a graph and writes them after the graph's properties and an axis description; the
 * pasting side reads them back as new curves owned by the list and then hands these to the target
 * graph. FCDs holds the entries in both cases, while FOwned holds the same curves at the same
 * positions when the list owns them. ClipCurvesToGraph therefore needs a preceding ReadCurves or
 * MakeCopy, and the stream must be rewound between writing and reading.
 */
#include "XG_Curves_Clip_Base.h"

#include <unistd.h>

#include <cstdint>
#include <cstring>

#include "W_Utils.h"
#include "XG_CurveDataGraph.h"
#include "XG_Filer.h"
#include "XG_Graph_Curves.h"

namespace {

// The smallest stream a stored curve can take: a count above the bytes left cannot be real.
constexpr int64_t kMinCurveBytes = 8;

// The number is checked before the cast, so no enumeration value outside its range gets into the
// program: with a Count of 4, 0 to 3 pass and 4 or -1 throw.
template <class E>
E ReadEnumInt(TWStreamer& S) {
  int32_t v = 0;
  S.ReadInt(v);
  if (v < 0 || v >= static_cast<int32_t>(EnumTraits<E>::Count)) throw EBrokenStream();
  return static_cast<E>(v);
}

// Counters near the end of Int32 saturate instead of wrapping.
int32_t Saturated_Add(int32_t a, int32_t b) {
  // The sum is formed in 64 bits, where two Int32 values cannot overflow: 2147483646 + 5 gives
  // 2147483647.
  const int64_t v = static_cast<int64_t>(a) + b;
  return v > INT32_MAX ? INT32_MAX : (v < INT32_MIN ? INT32_MIN : static_cast<int32_t>(v));
}

int64_t BytesLeft(const TWStreamer& S) { return S.Size() - S.Position(); }

}  // namespace

uint32_t Own_SourceApplication() { return static_cast<uint32_t>(::getpid()); }

void Get_ClipGraphProps(const TWGraph_Curves& aGraph,
                        const std::vector<TCurveDataGraph*>& aCDs,
                        TClipCurveGraphPropsRec& aProps) {
  // Both flags are reset first because aProps may hold the result of an earlier copy. Null entries
  // and curves on neither side set no flag.
  aProps.HasValuesL = false;
  aProps.HasValuesR = false;
  for (const TCurveDataGraph* cd : aCDs) {
    if (cd == nullptr) continue;
    if (cd->OrdiLocation() == TOrdiLocTypes::olt_Left) aProps.HasValuesL = true;
    if (cd->OrdiLocation() == TOrdiLocTypes::olt_Right) aProps.HasValuesR = true;
  }
  aProps.zLLegendFormat = aGraph.Get_LegendFormat(TGraphAxisTypes::gar_zLAxis, false);
  aProps.zRLegendFormat = aGraph.Get_LegendFormat(TGraphAxisTypes::gar_zRAxis, false);
  aProps.zLBodeType = aGraph.zLBodeType();
  aProps.zRBodeType = aGraph.zRBodeType();
  aProps.zLAxisType = aGraph.zLAxisType();
  aProps.zRAxisType = aGraph.zRAxisType();
}

void Apply_ClipGraphPropsToSide(TWGraph_Curves& aGraph,
                                int32_t aTargetSide,
                                int32_t aSourceSide,
                                const TClipCurveGraphPropsRec& aProps) {
  // Source and target side are independent, so a left description can be put on the right
  // ordinate. Any side number other than 0 counts as right.
  const bool fromLeft = aSourceSide == 0;
  const TGraphLegendFormatRec& format = fromLeft ? aProps.zLLegendFormat : aProps.zRLegendFormat;
  const TBodeTypes bode = fromLeft ? aProps.zLBodeType : aProps.zRBodeType;
  const TAxisTypes axis = fromLeft ? aProps.zLAxisType : aProps.zRAxisType;
  if (aTargetSide == 0) {
    aGraph.Set_LegendFormat(TGraphAxisTypes::gar_zLAxis, format);
    aGraph.SetzLBodeType(bode);
    aGraph.SetzLAxisType(axis);
  } else {
    aGraph.Set_LegendFormat(TGraphAxisTypes::gar_zRAxis, format);
    aGraph.SetzRBodeType(bode);
    aGraph.SetzRAxisType(axis);
  }
}

void Prepare_PastedCurves(TWGraph_Curves& aGraph,
                          bool aMarkAsCopy,
                          int32_t aColorIndex,
                          const std::vector<TCurveDataGraph*>& aCDs) {
  const int32_t nameIndex = aGraph.GetNextCurveIndex();
  const int32_t sortIndex = aGraph.GetNextSortingIndex(false);
  // k also advances over null entries, so numbers follow list position: with a next index of 7,
  // the list {a, null, b} gives 7 to a and 9 to b.
  int32_t k = 0;
  for (TCurveDataGraph* cd : aCDs) {
    if (cd != nullptr) {
      if (aMarkAsCopy) cd->Set_IsCopy();
      if (aColorIndex >= 0) cd->SetColorIndex(aColorIndex);
      cd->Set_DefaultNameStr(Saturated_Add(nameIndex, k));
      cd->SortingIndex = Saturated_Add(sortIndex, k);
    }
    ++k;
  }
}

// The stream exists from construction on, which lets Streamer() dereference it without a test.
TClipCurvesBase::TClipCurvesBase()
    : FSourceApplication(Own_SourceApplication()), FCurvesStreamer(TWStreamer::Create_Memory()) {}

TClipCurvesBase::~TClipCurvesBase() { Free_CDs(); }

// The axis description, the cut flag and the source id keep their values; only curves, stream and
// marker position are reset.
void TClipCurvesBase::Clear() {
  Free_CDs();
  FCurvesStreamer = TWStreamer::Create_Memory();
  FSkipMarkerPos = 0;
}

// Only the pointer is kept, so the curve must live as long as its entry is used. FOwned gets no
// matching entry.
void TClipCurvesBase::Add_ExternalCurve(TCurveDataGraph* aCD) {
  FCDs.push_back(aCD);
  FOwnsCDs = false;
}

void TClipCurvesBase::Free_CDs() {
  // The plain pointers go first, so the list never shows a curve that is already destroyed. Curves
  // added by reference survive, since only FOwned deletes.
  FCDs.clear();
  FOwned.clear();
  FOwnsCDs = false;
}

std::unique_ptr<TCurveDataGraph> TClipCurvesBase::Take_CD(int32_t k) {
  if (!FOwnsCDs || k < 0 || k >= Get_NumCurves()) return nullptr;
  // The slot is set to null rather than erased, so the other positions stay valid for a caller
  // looping over k. Taking the same curve twice gives nullptr the second time.
  FCDs[static_cast<std::size_t>(k)] = nullptr;
  return std::move(FOwned[static_cast<std::size_t>(k)]);
}

// ReadHeader must read these fields in the same order and with the same types, so a change here
// needs its counterpart there.
void TClipCurvesBase::WriteHeader(TWStreamer& S) const {
  const TClipCurveGraphPropsRec& p = FGraphProps;
  S.WriteBegin(2);
  S.WriteInt(static_cast<int32_t>(FSourceApplication));
  S.WriteBoolean(FIsCutOperation);
  S.WriteBoolean(p.HasValuesL);
  S.WriteBoolean(p.HasValuesR);
  S.WriteInt(static_cast<int32_t>(p.zLLegendFormat.DeciUnits.U));
  S.WriteInt(static_cast<int32_t>(p.zRLegendFormat.DeciUnits.U));
  S.WriteString(p.zLLegendFormat.LegendStr);
  S.WriteString(p.zRLegendFormat.LegendStr);
  S.WriteInt(static_cast<int32_t>(p.zLBodeType));
  S.WriteInt(static_cast<int32_t>(p.zRBodeType));
  // The decimals and axis types have a nested block of their own, which ReadHeader opens only for
  // header versions above 1.
  S.WriteBegin(1);
  S.WriteInt(p.zLLegendFormat.DeciUnits.D);
  S.WriteInt(p.zRLegendFormat.DeciUnits.D);
  S.WriteInt(static_cast<int32_t>(p.zLAxisType));
  S.WriteInt(static_cast<int32_t>(p.zRAxisType));
  S.WriteEnd();
  S.WriteEnd();
}

void TClipCurvesBase::ReadHeader(TWStreamer& S) {
  // Reading goes into a copy that starts from the current values. A version 1 header thus leaves
  // decimals and axis types as they were, and an exception halfway leaves all members unchanged.
  TClipCurveGraphPropsRec p = FGraphProps;
  const int32_t version = S.ReadBegin(2);
  int32_t source = 0;
  S.ReadInt(source);
  bool cut = false;
  S.ReadBoolean(cut);
  S.ReadBoolean(p.HasValuesL);
  S.ReadBoolean(p.HasValuesR);
  p.zLLegendFormat.DeciUnits.U = ReadEnumInt<TUnitTypes>(S);
  p.zRLegendFormat.DeciUnits.U = ReadEnumInt<TUnitTypes>(S);
  S.ReadString(p.zLLegendFormat.LegendStr);
  S.ReadString(p.zRLegendFormat.LegendStr);
  p.zLBodeType = ReadEnumInt<TBodeTypes>(S);
  p.zRBodeType = ReadEnumInt<TBodeTypes>(S);
  if (version > 1) {
    S.ReadBegin(1);
    S.ReadInt(p.zLLegendFormat.DeciUnits.D);
    S.ReadInt(p.zRLegendFormat.DeciUnits.D);
    Check_StreamedLegendDecimals(p.zLLegendFormat.DeciUnits.D);
    Check_StreamedLegendDecimals(p.zRLegendFormat.DeciUnits.D);
    p.zLAxisType = ReadEnumInt<TAxisTypes>(S);
    p.zRAxisType = ReadEnumInt<TAxisTypes>(S);
    S.ReadEnd();
  }
  S.ReadEnd();
  FSourceApplication = static_cast<uint32_t>(source);
  FIsCutOperation = cut;
  FGraphProps = p;
}

void TClipCurvesBase::WriteCurves(TWGraph_Curves& aSourceGraph) {
  FCurvesStreamer = TWStreamer::Create_Memory();
  TWStreamer& S = *FCurvesStreamer;
  // Taken from the curves listed now, so the flags in the header agree with the curves that follow
  // it.
  Get_ClipGraphProps(aSourceGraph, FCDs, FGraphProps);
  S.WriteFileVersion(kClipCurvesSignature);
  FSkipMarkerPos = S.Position();
  // The 0 only reserves 8 bytes, as the end of the properties block is not yet known. If that
  // block ends at 300, the code below goes back and writes 300 here.
  S.WriteInt64(0);
  S.WriteBegin(1);
  aSourceGraph.StreamWriter_GraphProperties(S);
  S.WriteEnd();
  const int64_t outerPos = S.Position();
  S.Seek(FSkipMarkerPos);
  S.WriteInt64(outerPos);
  // Without this return to the end, the outer block would be written over the graph properties.
  S.Seek(outerPos);
  S.WriteBegin(1);
  WriteHeader(S);
  S.WriteBegin(1);
  // Null entries are neither counted nor written; the two loops must agree, because the reader
  // expects exactly count curves.
  int32_t count = 0;
  for (const TCurveDataGraph* cd : FCDs)
    if (cd != nullptr) ++count;
  S.WriteInt(count);
  for (TCurveDataGraph* cd : FCDs)
    if (cd != nullptr) cd->StreamWriter(S);
  S.WriteEnd();
  S.WriteEnd();
}

void TClipCurvesBase::Read_Signature(bool aSkip) {
  TWStreamer& S = *FCurvesStreamer;
  if (!S.ReadFileVersion(kClipCurvesSignature, true)) throw Exception("Incompatible copy/paste operation");
  const int64_t markerPos = S.Position();
  // Must come before the memcpy, which has no bounds check and would read past the end of a stream
  // cut short.
  if (BytesLeft(S) < 8) throw EBrokenStream();
  // The marker stands outside every block, where the streamer's field reads do not apply: it is taken from the
  // memory the stream lives in.
  int64_t skipTo = 0;
  std::memcpy(&skipTo, S.Memory() + markerPos, sizeof skipTo);
  // The memcpy does not move the stream, so the 8 marker bytes are stepped over by hand. With the
  // marker at 40, the properties block starts at 48, and 48 is also the smallest target accepted.
  S.Seek(markerPos + 8);
  // The marker must point past itself and inside the stream.
  if (skipTo < markerPos + 8 || skipTo >= S.Size()) throw EBrokenStream();
  if (aSkip) S.Seek(skipTo);
}

void TClipCurvesBase::ReadCurves(TWGraph_Curves& aTargetGraph) {
  Free_CDs();
  try {
    Read_Signature(true);
    TWStreamer& S = *FCurvesStreamer;
    S.ReadBegin(1);
    ReadHeader(S);
    S.ReadBegin(1);
    int32_t count = 0;
    S.ReadInt(count);
    // Checked before the reserve below, so a damaged count cannot ask for a huge allocation: with
    // 80 bytes left, at most 10 curves are believed.
    if (count < 0 || count > BytesLeft(S) / kMinCurveBytes) throw EBrokenStream();
    // Curves collect in a local vector, which frees them if a later one fails to read. The list is
    // filled only after both blocks have been closed.
    std::vector<std::unique_ptr<TCurveDataGraph>> read;
    read.reserve(static_cast<std::size_t>(count));
    for (int32_t k = 0; k < count; ++k) {
      auto cd = std::make_unique<TCurveDataGraph>(&aTargetGraph);
      cd->StreamReader(S, false);
      read.push_back(std::move(cd));
    }
    S.ReadEnd();
    S.ReadEnd();
    // The pointers are collected before the vector is moved; the move hands over the unique_ptrs
    // but leaves the curves at their addresses, so the pointers stay valid.
    for (auto& cd : read) FCDs.push_back(cd.get());
    FOwned = std::move(read);
    FOwnsCDs = !FCDs.empty();
  } catch (...) {
    Free_CDs();
    throw;
  }
}

void TClipCurvesBase::ReadGraphProperties(TWGraph_Curves& aTargetGraph) {
  Read_Signature(false);
  TWStreamer& S = *FCurvesStreamer;
  S.ReadBegin(1);
  aTargetGraph.StreamReader_GraphProperties(S);
  S.ReadEnd();
}

void TClipCurvesBase::MakeCopy(TWGraph_Curves& aSourceGraph, TWGraph_Curves& aTargetGraph) {
  try {
    WriteCurves(aSourceGraph);
    // Writing leaves the position at the end, so the stream is rewound first. The source curves
    // can be dropped from the list now because their contents are in the stream.
    FCurvesStreamer->Reset();
    Free_CDs();
    ReadCurves(aTargetGraph);
  } catch (...) {
    Clear();
    throw;
  }
}

void TClipCurvesBase::ClipCurvesToGraph(TWGraph_Curves& aTargetGraph, TOrdiLocTypes OrdiLoc) {
  if (!aTargetGraph.HasValuesLeft(false) && !aTargetGraph.HasValuesRight(false)) ReadGraphProperties(aTargetGraph);
  // Asked after the graph properties are in and before any curve is inserted, so the pasted curves
  // themselves do not influence which ordinate counts as empty.
  const bool emptyL = !aTargetGraph.HasValuesLeft(false);
  const bool emptyR = !aTargetGraph.HasValuesRight(false);
  const TClipCurveGraphPropsRec props = FGraphProps;
  switch (OrdiLoc) {
    case TOrdiLocTypes::olt_Left:
      // When the copied curves came from both sides, both calls run and the right description is
      // applied last; olt_Right mirrors this order.
      if (emptyL && props.HasValuesL) Apply_ClipGraphPropsToSide(aTargetGraph, 0, 0, props);
      if (emptyL && props.HasValuesR) Apply_ClipGraphPropsToSide(aTargetGraph, 0, 1, props);
      break;
    case TOrdiLocTypes::olt_Right:
      if (emptyR && props.HasValuesR) Apply_ClipGraphPropsToSide(aTargetGraph, 1, 1, props);
      if (emptyR && props.HasValuesL) Apply_ClipGraphPropsToSide(aTargetGraph, 1, 0, props);
      break;
    default:
      if (emptyL) Apply_ClipGraphPropsToSide(aTargetGraph, 0, 0, props);
      if (emptyR) Apply_ClipGraphPropsToSide(aTargetGraph, 1, 1, props);
      break;
  }
  for (int32_t k = 0; k < Get_NumCurves(); ++k) {
    TCurveDataGraph* cd = FCDs[static_cast<std::size_t>(k)];
    // Curves held by reference are passed over, since they belong to another graph and cannot be
    // given away.
    if (cd == nullptr || !FOwnsCDs) continue;
    TOrdiLocTypes side = OrdiLoc;
    if (OrdiLoc != TOrdiLocTypes::olt_Left && OrdiLoc != TOrdiLocTypes::olt_Right) {
      side = cd->OrdiLocation();
      if (side != TOrdiLocTypes::olt_Left && side != TOrdiLocTypes::olt_Right) continue;
    }
    // The location is set before the insertion so that it matches the list the curve goes into.
    cd->SetOrdiLocation(side);
    TCurveDataListGraph& list =
        side == TOrdiLocTypes::olt_Left ? aTargetGraph.zLCurveDataList() : aTargetGraph.zRCurveDataList();
    std::unique_ptr<TCurveDataGraph> owned = Take_CD(k);
    // A curve the list refuses stays with the caller's pointer; it goes with this list.
    try {
      list.Add_Curve(std::move(owned));
    } catch (...) {
      // If the exception left the curve in the local pointer, it goes back into both vectors at
      // its old position. Curves inserted earlier remain in the target graph.
      if (owned) {
        FCDs[static_cast<std::size_t>(k)] = owned.get();
        FOwned[static_cast<std::size_t>(k)] = std::move(owned);
      }
      throw;
    }
  }
  // The handed-on entries leave the list.
  std::vector<TCurveDataGraph*> kept;
  std::vector<std::unique_ptr<TCurveDataGraph>> keptOwned;
  // Both vectors are compacted together so their positions still match: {null, b, null, d} becomes
  // {b, d}. The size test covers curves held by reference, which have no entry in FOwned.
  for (std::size_t k = 0; k < FCDs.size(); ++k) {
    if (FCDs[k] == nullptr) continue;
    kept.push_back(FCDs[k]);
    if (k < FOwned.size()) keptOwned.push_back(std::move(FOwned[k]));
  }
  FCDs = std::move(kept);
  FOwned = std::move(keptOwned);
  if (FCDs.empty()) FOwnsCDs = false;
}
