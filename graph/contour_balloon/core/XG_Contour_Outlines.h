#pragma once

// The level-marker outlines of a contour bitmap and the bitmap's colour block.
//
// TContourOutlineList holds one TContourMarkerOutline per level-legend marker, matched to the graph's markers by
// their level after every redraw (Calc): outlines of unchanged markers are kept, outlines whose marker went away
// are freed and new markers are traced over the map.  The markers come in as plain records (kind, level,
// selection), so the list needs no graph.  Get_CDs turns the first outline into the two curves of the contour
// graph (upper and lower edge around a y value), recomputed only when level, mode or y value changed.
//
// Colour block (version 2): Int32 n (written 1), then n colour-scale blocks; the first is the bitmap's scale, the
// others are read and dropped.  A count the block cannot hold is the broken-stream error, before anything is
// allocated; a failed read leaves the scale as it was.
//
// Qt-free; GUI thread only.

#include <cstdint>
#include <memory>
#include <span>
#include <vector>

#include "W_Utils.h"
#include "XG_Contour_MarkerOutline.h"
#include "XG_Utils.h"
#include "XG_Utils_Records.h"

class TCurveDataListGraph;
class TCurveDataGraph;
class TContourColor;
class TWStreamer;

// Check number (EMTSystem) of a marker that is not a level-legend marker.
inline constexpr int32_t kCheckOutlineMarkerKind = 137;
inline constexpr int32_t kContourBitmapColorsStreamVersion = 2;

// A marker as the outline list sees it.
struct TContourOutlineMarker {
  TMarkerTypes Kind = TMarkerTypes::mt_LevelLegend;
  double Level = 0.0;
  bool IsSelected = false;
};

class TContourOutlineList {
 public:
  TContourOutlineList() = default;
  TContourOutlineList(const TContourOutlineList&) = delete;
  TContourOutlineList& operator=(const TContourOutlineList&) = delete;

  int32_t Count() const { return static_cast<int32_t>(FOutlines.size()); }
  // Outline Index (0 <= Index < Count).
  const TContourMarkerOutline& Outline(int32_t Index) const { return *FOutlines.at(static_cast<std::size_t>(Index)); }

  // A new outline of the map's (Rows - 1)(Cols - 1) cells for the level, traced over the map and appended.  The
  // errors of the trace (the heap check) reach the caller with the list unchanged.
  void AddAndCalc(double aMarkerLevel, bool aIsSelected, const TContourMapRec& aMap);
  // Frees every outline; True when there were any.
  bool Reset();
  // The level of outline Index; 0 when Index is not an outline.
  double Level(int32_t Index) const;
  // SetTag of outline Index (False when Index is not an outline): True when its selection changed.
  bool SetTag(int32_t Index, bool aIsSelected);
  // From the last outline to the first, frees every outline not tagged since the last pass; True when one was
  // freed.
  bool DeleteNonTagged();
  // Matches the markers to the outlines: without values in aMap all outlines go; a marker of another kind raises
  // EMTSystem 137 before anything changes; with aCached outlines whose level a marker has exactly are kept (their
  // selection updated), the others freed, else all are freed; every marker without an outline gets a new one.
  // True when the outlines changed (also a changed selection).
  bool Calc(std::span<const TContourOutlineMarker> aMarkers, bool aCached, const TContourMapRec& aMap);

  // The outline curves: without outlines both curves become the bounds of the list's displayed y range (aCD1 the
  // upper, aCD2 the lower; Get_yRangeBoundCDs with axAxisType and axLigShift).  Otherwise, unless aCD1 already
  // holds the first outline's level in ExtParam.Param, aMapZParams.ProcType in TmpI1 and its yValue in Tmpx1,
  // both are reset to the bounds, filled from the first outline (TContourMarkerOutline::Get_CDs) and stamped with
  // those three values.
  void Get_CDs(const TCurveDataListGraph& aCDs,
               const TContourMapZRec& aMapZParams,
               TAxisTypes axAxisType,
               double axLigShift,
               TCurveDataGraph& aCD1,
               TCurveDataGraph& aCD2) const;

 private:
  std::vector<std::unique_ptr<TContourMarkerOutline>> FOutlines;
};

// The colour block of a contour bitmap.
void StreamWriter_ContourBitmapColors(const TContourColor& aScale, TWStreamer& S);
// Reads a block of version 2 or older into aScale (see above).
void StreamReader_ContourBitmapColors(TContourColor& aScale, TWStreamer& S);
