/*
 * Refuses a contour import whose data sets hold fewer than two curves together; a target without
 * data sets passes.
 */
#include "DT_Graph_Contour.h"

void TDatContour::NumbersToGraph() {
  if (FDataSets.empty()) return;
  if (TotalNumCurves(FDataSets) < 2) throw Exception("There are not enough ordinates for displaying a contour plot");
}
