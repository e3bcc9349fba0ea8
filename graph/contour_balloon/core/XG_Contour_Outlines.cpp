/*
 * Keeps one traced outline per level-legend marker, derives a pair of bounding curves from the
 * first of them, and streams the colour scale of the contour bitmap. Calc brings the list in line
 * with the markers: it tags the outlines whose level is still wanted, sweeps out the rest and
 * traces the missing levels. The two stream functions share no state with the list.
 */
#include "XG_Contour_Outlines.h"

#include "W_Stream.h"
#include "XG_ContourColors.h"
#include "XG_Contour_Grid.h"
#include "XG_CurveDataListGraph.h"

namespace xg_contour_outlines {

// The fewest bytes a colour-scale block of any version takes: block head (version, end position), trailer and
// the three channel counts.
constexpr int64_t kMinColorScaleBlockBytes = 4 + 8 + 4 + 3 * 4;

}  // namespace xg_contour_outlines

// The outline joins the list only after tracing succeeded, so an error in Trace_Map leaves the
// list as it was.
void TContourOutlineList::AddAndCalc(double aMarkerLevel, bool aIsSelected, const TContourMapRec& aMap) {
  auto outline = std::make_unique<TContourMarkerOutline>(0, aMarkerLevel, aIsSelected);
  outline->Trace_Map(aMap);
  FOutlines.push_back(std::move(outline));
}

bool TContourOutlineList::Reset() {
  const bool had = !FOutlines.empty();
  FOutlines.clear();
  return had;
}

double TContourOutlineList::Level(int32_t Index) const {
  if (Index < 0 || Index >= Count()) return 0.0;
  return FOutlines[static_cast<std::size_t>(Index)]->MarkerLevel();
}

bool TContourOutlineList::SetTag(int32_t Index, bool aIsSelected) {
  if (Index < 0 || Index >= Count()) return false;
  return FOutlines[static_cast<std::size_t>(Index)]->SetTag(aIsSelected);
}

bool TContourOutlineList::DeleteNonTagged() {
  bool freed = false;
  // Runs backwards, so that erasing an entry does not shift those still to be visited. CheckTag
  // clears the tags of the survivors for the next pass.
  for (auto k = FOutlines.size(); k-- > 0;) {
    if (FOutlines[k]->CheckTag()) {
      FOutlines.erase(FOutlines.begin() + static_cast<std::ptrdiff_t>(k));
      freed = true;
    }
  }
  return freed;
}

// With aCached, existing outlines are reused by exact level without comparing them to aMap.
// Outlines at 1 and 2 with markers at 2 and 3 keep 2, drop 1 and trace 3. Marker kinds are checked
// before anything changes.
bool TContourOutlineList::Calc(std::span<const TContourOutlineMarker> aMarkers,
                               bool aCached,
                               const TContourMapRec& aMap) {
  if (!ContourMap_HasValues(aMap)) return Reset();
  for (const TContourOutlineMarker& m : aMarkers) {
    if (m.Kind != TMarkerTypes::mt_LevelLegend) throw EMTSystem(kCheckOutlineMarkerKind);
  }
  std::vector<bool> matched(aMarkers.size(), false);
  bool changed = false;
  if (aCached) {
    for (const auto& outline : FOutlines) {
      for (std::size_t m = 0; m < aMarkers.size(); ++m) {
        if (aMarkers[m].Level != outline->MarkerLevel()) continue;
        if (outline->SetTag(aMarkers[m].IsSelected)) changed = true;
        matched[m] = true;
      }
    }
    // The sweep must come after all the matching and before new outlines are added, because those
    // start untagged and would be deleted.
    if (DeleteNonTagged()) changed = true;
  } else {
    changed = Reset();
  }
  for (std::size_t m = 0; m < aMarkers.size(); ++m) {
    if (matched[m]) continue;
    AddAndCalc(aMarkers[m].Level, aMarkers[m].IsSelected, aMap);
    changed = true;
  }
  return changed;
}

void TContourOutlineList::Get_CDs(const TCurveDataListGraph& aCDs,
                                  const TContourMapZRec& aMapZParams,
                                  TAxisTypes axAxisType,
                                  double axLigShift,
                                  TCurveDataGraph& aCD1,
                                  TCurveDataGraph& aCD2) const {
  if (FOutlines.empty()) {
    aCDs.Get_yRangeBoundCDs(axAxisType, aCD1, aCD2, axLigShift);
    return;
  }
  const TContourMarkerOutline& outline = *FOutlines.front();
  const auto procType = static_cast<int32_t>(aMapZParams.ProcType);
  // The level, type and y value stamped on aCD1 by an earlier call identify its content; when all
  // three are equal, both curves are left as they are.
  if (aCD1.ExtParam.Param == outline.MarkerLevel() && aCD1.TmpI1 == procType &&
      aCD1.Tmpx1 == static_cast<long double>(aMapZParams.yValue)) {
    return;
  }
  // The range bounds go in first, because the outline changes only points where it has a value;
  // the other points keep these bounds.
  aCDs.Get_yRangeBoundCDs(axAxisType, aCD1, aCD2, axLigShift);
  outline.Get_CDs(aMapZParams, aCD1, aCD2);
  for (TCurveDataGraph* cd : {&aCD1, &aCD2}) {
    cd->ExtParam.Param = outline.MarkerLevel();
    cd->TmpI1 = procType;
    cd->Tmpx1 = aMapZParams.yValue;
  }
}

void StreamWriter_ContourBitmapColors(const TContourColor& aScale, TWStreamer& S) {
  S.WriteBegin(kContourBitmapColorsStreamVersion);
  S.WriteInt(1);
  aScale.StreamWriter(S);
  S.WriteEnd();
}

void StreamReader_ContourBitmapColors(TContourColor& aScale, TWStreamer& S) {
  using namespace xg_contour_outlines;
  S.ReadBegin(kContourBitmapColorsStreamVersion);
  int32_t n = 0;
  S.ReadInt(n);
  // A block takes at least 4 + 8 + 4 + 12 = 28 bytes, so a count of 10 needs 280 bytes left. An
  // impossible count is thus refused before the loop starts.
  if (n < 0 || static_cast<int64_t>(n) * kMinColorScaleBlockBytes > S.BytesLeft()) throw EBrokenStream();
  TContourColor first;
  for (int32_t k = 0; k < n; ++k) {
    if (k == 0) {
      first.StreamReader(S);
    } else {
      // Further scales are read and discarded, to move the stream past them to the block's end.
      TContourColor dropped;
      dropped.StreamReader(S);
    }
  }
  S.ReadEnd();
  // Assigned only after the whole block was read, so a broken stream or a count of 0 leaves aScale
  // unchanged.
  if (n > 0) aScale.Assign(&first);
}
