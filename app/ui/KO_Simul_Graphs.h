#pragma once

// The two graphs of the simulation page behind a small seam: the side-view sound-field (contour) graph with the
// sketch drawn over it, and the "SPL vs Venue" curve graph with its legend list.  The page calls only these
// methods; Create_SimulGraphs makes the real graphs (TWGraph_Contour, TWGraph_Curves and the legend list).
//
// The graphs' own changes never mark the project modified (the page does that for the user's changes), so a
// redraw after loading leaves a project unmodified.

#include <QWidget>

#include <functional>
#include <memory>
#include <string>

#include "W_Utils.h"

class TKOSimul;
class TWStreamer;
class TWGraph_Base;
class TWGraph_Contour;
class TWGraph_Curves;
class TGraphStyle_Layout;
class TWGListbox;
enum class TGraphTypes : uint8_t;

namespace platform {
class Metafile;
}

class TSimulGraphs {
 public:
  virtual ~TSimulGraphs() = default;
  // The widgets placed in the page's contour panel, curve panel and legend panel.
  virtual QWidget* ContourWidget() = 0;
  virtual QWidget* CurveWidget() = 0;
  virtual QWidget* LegendWidget() = 0;
  // Graph styles and ranges of a new page.
  virtual void InitGraphs() = 0;
  // Removes the field and the venue curves.
  virtual void Clear() = 0;
  // x range of the contour graph (display units) and the aspect (width / height) of its plot rectangle, 0 when
  // it has none yet.
  virtual void Set_ContourXRange(const TMinMaxRec& aRange) = 0;
  virtual TMinMaxRec ContourXRange() const = 0;
  virtual TMinMaxRec ContourYRange() const = 0;
  virtual double ContourAspect() const = 0;
  // One (empty) curve per venue item not in shadow, linked to the item; then, for a designed model, the field and
  // the projected levels (events are let through meanwhile; false when the graphs went then).
  virtual void Create_VenueCurves(TKOSimul& aSimul) = 0;
  virtual bool Calc_Drawings(TKOSimul& aSimul) = 0;
  virtual void Repaint() = 0;
  // Selection of the venue curve of item i (-1: none); OnSelectVenueItem reports a selection made in the legend.
  virtual void Select_VenueCurve(int32_t i) = 0;
  virtual void SetOnSelectVenueItem(std::function<void(int32_t)> aHandler) = 0;
  // The item's curve takes the item's legend text.
  virtual void Rename_VenueCurve(TKOSimul& aSimul, int32_t i) = 0;
  // After a project was read: relinks the curves to the items; true when the stored field is shown.
  virtual bool AfterLoad(TKOSimul& aSimul) = 0;
  // The graphs' part of the page block.
  virtual void StreamWriter(TWStreamer& S) = 0;
  virtual void StreamReader(TWStreamer& S) = 0;
  // Pictures of both graphs for printing and the clipboard.
  virtual void GraphToPicture(platform::Metafile& aContourPic, platform::Metafile& aGraphPic) = 0;
  // Opens the range dialog of the graph that had the focus last.
  virtual void Execute_RangeDialog() = 0;
  // The graphs themselves (tests, pictures).
  virtual TWGraph_Contour& ContourGraph() = 0;
  virtual TWGraph_Curves& CurveGraph() = 0;
  virtual TWGListbox& LegendList() = 0;
};

// Presets of the page's graph styles: grid outside, window sizing, centred horizontal legend, one decimal in the
// axis numbers, a 60 dB fixed level, pixel spacing (40 left, 20 right, 45 for the level legend), curves of width
// 3 and 8-point "Tahoma" without dynamic font sizing.
void Setup_GraphStyle(TGraphStyle_Layout& Layout, TGraphTypes GraphType);
// The side-view field graph: linear x and y of equal scale (y follows x), the level legend, z in dB from
// 110 - FixeddB to 110 in steps of 3; then initialised.
void Setup_ContourGraph(TWGraph_Contour& Graph);
// The "SPL vs Venue" graph: legends only, linear x in steps of Get_GridStep, levels in steps of 3 dB; then
// initialised.
void Setup_CurveGraph(TWGraph_Curves& Graph);
// The graph drawn for printer and metafile output into a picture 555 pixels wide, as high as the graph's own
// shape gives; the graph's screen layout is restored afterwards.
void Graph_ToMetafile(TWGraph_Base& Graph, platform::Metafile& Picture);

// The graphs of a page over aSimul (set later by Set_Simul); the widgets are children of aParent.
std::unique_ptr<TSimulGraphs> Create_SimulGraphs(QWidget* aParent, std::function<TKOSimul*()> aSimul);
