#pragma once

// GraphActionTarget: what the shared graph commands (range, clipboard, selection, scaling, layout, styles,
// properties) need to know of a focused graph control or curve legend list beyond TWGraph_Base and
// TWGraph_Marker.  The commands find it by a cross-cast from the focused object, so a class offers it simply by
// deriving from it; an object that does not is treated as none of the kinds below.
//
// The marker graph implements it with the defaults (kind None: no curves, nothing to swap, no scaling); the
// curve graph answers CurvesGraph with its curve selection and curve commands, its legend list CurveLegendList
// with its graph, the contour graph ContourGraph with Execute_CurvesScaling and the balloon graph BallonGraph with
// Execute_BallonScaling.  The curve selection of a legend list is its graph's: the commands resolve the list to
// its graph (ActionGraph) and ask the graph.  GUI thread only.

#include <cstdint>

class TWGraph_Base;

enum class GraphActionTargetKind : uint8_t { None, CurvesGraph, CurveLegendList, ContourGraph, BallonGraph };

class GraphActionTarget {
 public:
  virtual ~GraphActionTarget() = default;

  virtual GraphActionTargetKind ActionTargetKind() const { return GraphActionTargetKind::None; }
  // A legend list: the graph it belongs to (nullptr when it has none).  Graphs answer nullptr.
  virtual TWGraph_Base* ActionGraph() const { return nullptr; }

  // Curve graphs: the number of selected curves, -1 when the graph lists no curve at all.
  virtual int32_t NumSelectedCurves() const { return -1; }
  // The selected curves may move to the other ordinate axis.
  virtual bool CanCurvesSwapAxis() const { return false; }

  // Curve commands of the curve graph on its selected curves.
  virtual void Execute_CurvesSwapAxis() {}
  virtual void Execute_CurvesDelete() {}
  virtual void Execute_CurvesCopy() {}
  virtual void Execute_CurvesCut() {}
  virtual void Execute_CurvesDuplicate() {}
  virtual void Execute_CurvesSelectAll() {}
  virtual void Execute_CurvesUnSelectAll() {}
  virtual void Execute_CurvesShowHide() {}
  // The colours and the property dialog of the (one) selected curve.
  virtual void Execute_CurveColors() {}
  virtual void Execute_CurveProperty() {}
  // Scaling: the curves of a curve graph, the map of a contour graph.
  virtual void Execute_CurvesScaling() {}
  // Scaling of a balloon graph.
  virtual void Execute_BallonScaling() {}
};
