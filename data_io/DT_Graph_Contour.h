#pragma once

// DT_Graph_Contour: the import target of a contour graph (the curve list of a contour or combination window).

#include <cstdint>

#include "DT_Graph_Base.h"

class TDatContour : public TDatGraphBase {
 public:
  TDatContour(int64_t aGraphID, bool aIsNewGraph) : TDatGraphBase(aGraphID, aIsNewGraph) {}

  bool IsContour() const override { return true; }
  // The data sets together must hold at least two curves, else Exception "There are not enough ordinates for
  // displaying a contour plot"; filling the graph is the contour graph's target's work.
  void NumbersToGraph() override;
};
