#pragma once

// CurveGraphLink: what a graph curve (TCurveDataGraph) knows of the graph control that shows it.  The curve keeps a
// non-owning pointer to its link; null means "no graph" (the balloon driver, the data import, tests).
//
// Two kinds of graph implement it: every marker graph (curve, contour and balloon graphs) answers the processing
// window part (IsMarkerGraph True), and the curves graph adds selection, removal and the show/hide notice
// (IsCurvesGraph True).  The defaults answer as a graph of neither kind: no processing window, no selection.
// A curve never calls selection or removal on a link that is not a curves graph; it raises its own errors instead.
//
// The graph owns (through its curve lists) every curve linked to it and outlives them; NotifyCurveDestroyed comes
// from a curve's destructor, so the graph drops its references before the memory goes.  Links are used on the GUI
// thread only.

#include <cstdint>
#include <string>

#include "XG_Utils_Records.h"

class TCurveDataGraph;

class CurveGraphLink {
 public:
  virtual ~CurveGraphLink() = default;

  // The processing window of a marker graph.

  // The graph has a processing window.
  virtual bool IsMarkerGraph() const { return false; }
  // The window is switched on.
  virtual bool ProcWinActive() const { return false; }
  // The window acts on phases only.
  virtual bool ProcWin_OnlyPhase() const { return false; }
  // The window's weight at the scaled abscissa x, 0..1 (1 when it is not active).
  virtual double ProcWin_Calc_Window(double /*x*/) const { return 1.0; }
  // The window's lower and upper edge, valid when the window defines them and is active.
  virtual ProcWinBound ProcWin_Get_LowerBound() const { return {}; }
  virtual ProcWinBound ProcWin_Get_UpperBound() const { return {}; }
  // The window's ApplyRectWin flag: the full window (zero outside) instead of the tapers only.
  virtual void ProcWin_SetApplyRectWin(bool /*value*/) {}

  // The curves graph.

  virtual bool IsCurvesGraph() const { return false; }
  virtual void Set_CurveSelected(TCurveDataGraph& /*curve*/, bool /*value*/) {}
  virtual bool Get_CurveSelected(const TCurveDataGraph& /*curve*/) const { return false; }
  // Removes the curve from its list and frees it: the curve no longer exists when this returns.
  virtual void Remove_Curve(TCurveDataGraph& /*curve*/) {}
  // A curve was shown or hidden (the graph's OnAfterShowHideCurves, when one is assigned).
  virtual void Notify_AfterShowHideCurves() {}

  // Every graph.

  // The graph's identity and its info text (several lines, " \n " standing for a line break), which the property
  // report of a curve list names; 0 and empty for a graph that has neither.
  virtual int64_t GraphID() const { return 0; }
  virtual std::string GraphInfoStr() const { return {}; }

  // Called from the curve's destructor: the graph drops every reference to it (selection, legend, markers).
  virtual void NotifyCurveDestroyed(TCurveDataGraph& /*curve*/) {}
};
