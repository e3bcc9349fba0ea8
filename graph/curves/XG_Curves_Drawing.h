#pragma once

// Curve drawing of the curve graphs: TDrawCurveList turns the curves of a graph's curve list into integer pixel
// polylines (through the curve-to-pixel mapping of contour_balloon_core) and paints them on a platform::Canvas; it
// also answers the hit test of curve manipulation (dragging single points of an editable curve).  One TDrawCurve
// item per drawn curve component: a vector curve shown with a two-part Bode type (btComplex, btAmplPhase,
// btMagPhase, btLevelPhase) gives a main item and a second item.
//
// The owning graph (any TWGraph_Base) gives the layout style's curve section, the colour table, the spacer, the
// graph rect and the graph type; the program-wide CurveDefaults give CurveSelDrawType and CurveSelDrawLimit.  The
// graph clears the list and maps every curve again after each re-layout or data change (under the global curve
// lock); painting reads only the mapped points, counts and flags.  An item refers to its curve without owning it:
// the graph keeps the curves alive while the list holds items for them.  GUI thread only.

#include <cstdint>
#include <memory>
#include <vector>

#include "Canvas.h"
#include "XG_CurveDataGraph.h"
#include "XG_CurveDataListGraph.h"
#include "XG_Curve_Mapping.h"
#include "XG_Graph_Base.h"

// The range the second component of a two-part Bode type is drawn on: -200..200 (degrees on a fixed scale) for
// the types carrying a phase (btAmplPhase, btMagPhase, btLevelPhase), zRange otherwise.
TMinMaxRec Get_SecondComponentRange(TBodeTypes aBodeType, const TMinMaxRec& zRange);

namespace curves_drawing {
// The canvas pen style of a layout pen style.
platform::PenStyle PenStyleOf(TGraphPenStyleTypes style);
}  // namespace curves_drawing

class TDrawCurve {
 public:
  // aPol is the base point: in a cartesian graph the origin pixel clamped into the graph rect (the foot of spikes
  // and bars), in a polar graph the polar centre.  The point buffer is reserved for 2N + 4 points in a cartesian
  // graph (N the curve's points), for N in any other; it grows as the mapping needs.
  TDrawCurve(TWGraph_Base* aGraph, TCurveDataGraph* CD, const TPoint& aPol, bool IsMainCurve, bool HasDots);
  // The item as newly made with these arguments, its buffers' memory kept for the new points.
  void Reuse(TWGraph_Base* aGraph, TCurveDataGraph* CD, const TPoint& aPol, bool IsMainCurve, bool HasDots);

  // SelMode -1: an unselected curve while the selection shows dimmed; 0 normal; 1 a selected curve shown bold.
  // IsExternal: copy, printer and metafile output (the layout's line width always).  aSelectionShown: a selection
  // is shown in this paint (the list passes it), so that bars of selected curves are emphasised.
  void Paint(platform::Canvas& Canvas, int32_t SelMode, bool IsExternal, bool aSelectionShown = false);
  // The curve's Selected flag (False for a curve outside a curves graph).
  bool IsSelected() const;
  // The mapped points: exactly Count() of them.
  std::vector<TPoint>& CurveLine() { return FCurveLine; }
  const std::vector<TPoint>& CurveLine() const { return FCurveLine; }
  int32_t Count() const { return static_cast<int32_t>(FCurveLine.size()); }
  // The drag handles (pixel of every curve point when the curve has dots on a usable linear x range).
  TCurveManuPointArr& CurveManu() { return FCurveManu; }
  const TCurveManuPointArr& CurveManu() const { return FCurveManu; }
  int32_t CountManu() const { return static_cast<int32_t>(FCurveManu.size()); }
  // Sets the point count (the buffer shrinks or grows to exactly that many; 0 frees it).
  void SetCount(int32_t aCount);
  void SetCountManu(int32_t aCount);
  // The point count the mapping produced.
  void FixCurveLine(int32_t NumPoints) { SetCount(NumPoints); }
  // DrawDimmed := the layout's DrawDimmed, or CurveSelDrawLimit > 0 and more points than that.
  void Check_DrawDimmed();
  bool DrawDimmed() const { return FDrawDimmed; }
  // The curve can be manipulated and has handles.
  bool CanManipulate() const;
  // The handle or segment under P (see TDrawCurveList::IsPixPointOnCurveManu).
  bool IsPixPointOnManu(const TPoint& P, TCurveDataGraph*& CD);

  TCurveDataGraph* CD() const { return FCD; }
  TWGraph_Base* Graph() const { return FGraph; }
  const TPoint& Pol() const { return FPol; }
  bool IsMainCurve() const { return FIsMainCurve; }
  bool HasDots() const { return FHasDots; }

 private:
  // Pen of the curve (style, width, dimmed or bold colour) and the symbol settings; Color comes in as the curve's
  // colour-table entry and leaves with the colour drawn.
  void SetupPen(platform::Canvas& Canvas, int32_t SelMode, TCurveColorRec& Color, bool IsExternal);
  void DrawPolyline(platform::Canvas& Canvas) const;
  void DrawLine(platform::Canvas& Canvas, int32_t SelMode, bool IsExternal);
  void DrawLineManu(platform::Canvas& Canvas, int32_t SelMode, bool IsExternal);
  void DrawSpikes(platform::Canvas& Canvas, int32_t SelMode, bool IsExternal);
  void DrawBars(platform::Canvas& Canvas, bool Emphasised, bool IsExternal);
  void DrawBarFilled(
      platform::Canvas& Canvas, const TPoint& P, int32_t Left, int32_t Right, int32_t Base, bool Emphasised);
  void DrawBarOutlined(
      platform::Canvas& Canvas, const TPoint& P, int32_t Left, int32_t Right, int32_t Base, bool Emphasised);
  void DrawSymbols(platform::Canvas& Canvas, const TCurveColorRec& Color);

  TPoint FPol;
  TWGraph_Base* FGraph = nullptr;
  bool FIsMainCurve = true;
  bool FHasDots = false;
  bool FDrawDimmed = false;
  bool FHaveSymbols = false;
  TGraphSymbolDensityTypes FSymbolDensity = TGraphSymbolDensityTypes::gsd_Narrow;
  TColor FBKGroundColor = clWhite;
  int32_t FSpacer = 0;
  int32_t FPenWidth = 0;  // the width SetupPen chose
  TCurveDataGraph* FCD = nullptr;
  std::vector<TPoint> FCurveLine;
  TCurveManuPointArr FCurveManu;
};

class TDrawCurveList {
 public:
  explicit TDrawCurveList(TWGraph_Base* aGraph) : FGraph(aGraph) {}

  TWGraph_Base* Graph() const { return FGraph; }
  int32_t Count() const { return static_cast<int32_t>(FItems.size()); }
  TDrawCurve& Item(int32_t i) { return *FItems[static_cast<size_t>(i)]; }
  const TDrawCurve& Item(int32_t i) const { return *FItems[static_cast<size_t>(i)]; }
  void Clear() {
    FItems.clear();
    FSpares.clear();
  }
  // Clears the list keeping its items, which the next AddDrawCurve calls take over with their buffers (a re-map
  // then allocates and touches no new memory); Drop_Spares frees the ones not taken.
  void Recycle();
  void Drop_Spares() { FSpares.clear(); }

  // A new item on the list's graph, appended.
  TDrawCurve& AddDrawCurve(const TPoint& Pol, bool IsMainCurve, TCurveDataGraph* CD, bool HasDots);

  // Appends the items of every valid, visible curve of CDs in list order.  GraphRect is the rect the values map
  // onto, GraphRectClip the rect whose top and bottom bound the drawn lines.  go_Line curves take the line
  // outline (the continuous-phase line for continuous-phase curves in btReal, btImag and btComplex), other
  // outlines the thinned points; go_LineManu curves that can be manipulated (and are not drawn as continuous
  // phase) get handles.  A vector curve in a two-part Bode type adds a second item for component 2 on
  // Get_SecondComponentRange, with handles only where the Bode type carries no phase.
  void MapGraphData_Cartesian(const TCurveDataListGraph& CDs,
                              TAxisTypes xAxisType,
                              TAxisTypes zAxisType,
                              TBodeTypes BodeType,
                              const TMinMaxRec& xRange,
                              const TMinMaxRec& zRange,
                              double xLigCenter,
                              double zLigCenter,
                              TCurveOutlineTypes CurveOutline,
                              const TRect& GraphRect,
                              const TRect& GraphRectClip);
  // The same for a polar graph (Pol: centre, radius and polar type); no handles.
  void MapGraphData_Polar(const TCurveDataListGraph& CDs,
                          TAxisTypes zAxisType,
                          TBodeTypes BodeType,
                          const T4Point& Pol,
                          const TMinMaxRec& zRange,
                          double zLigCenter,
                          TCurveOutlineTypes CurveOutline,
                          const TRect& GraphRect);

  // DrawNonBold or no selection: every item normally.  Else, with the layout's DrawDimmed or csd_Dimmed, the
  // unselected items dimmed and then the selected ones normally; with csd_Bold the unselected items normally and
  // then the selected ones bold.  Items go in list order within each pass.
  void Paint(platform::Canvas& Canvas, bool DrawNonBold, bool HasSel, bool IsExternal);
  // Moves the first selected item to the end, so that it is painted on top (called when the selection changes).
  void SortOnLastSelected();
  // Asks the items in list order and stops at the first hit: a handle within 2 pixels (CurveManu gmt_OnDot with
  // Index, Comp, P_1, P0, P1) or a segment between two handles (gmt_OnLine with Index1, Index2); CD becomes the
  // hit curve.  Dimmed items and points outside the graph rect shrunk by 2 never hit.
  bool IsPixPointOnCurveManu(const TPoint& P, TCurveDataGraph*& CD);

 private:
  TWGraph_Base* FGraph = nullptr;
  std::vector<std::unique_ptr<TDrawCurve>> FItems;
  std::vector<std::unique_ptr<TDrawCurve>> FSpares;
};
