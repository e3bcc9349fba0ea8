/*
 * Orders the data sets of a new curves graph by ordinate, swapping the ordinates first when only
 * the right one is acoustic.
 */
#include "DT_Graph_Curves.h"

#include <algorithm>

void TDatGraph::NilGraph() {
  TDatGraphBase::NilGraph();
  FCurve_IDs.clear();
}

void TDatGraph::ArrangeLeftRightCurves() {
  if (!FIsNewGraph) return;
  const auto isRight = [](const TDatDataSetBase* s) { return s->GraphRightOrdi; };
  const bool anyRight = std::any_of(FDataSets.begin(), FDataSets.end(), isRight);
  const bool anyLeft = !std::all_of(FDataSets.begin(), FDataSets.end(), isRight);
  // An empty list leaves here too, since any_of then gives false.
  if (!anyRight || !anyLeft) return;
  bool rightAcoustic = true;
  bool leftAcoustic = false;
  for (const TDatDataSetBase* s : FDataSets) {
    if (s->GraphRightOrdi) {
      rightAcoustic = rightAcoustic && s->Ctrl().IsSound();
    } else {
      leftAcoustic = leftAcoustic || s->Ctrl().IsSound();
    }
  }
  if (rightAcoustic && !leftAcoustic) {
    for (TDatDataSetBase* s : FDataSets) s->GraphRightOrdi = !s->GraphRightOrdi;
  }
  // Must follow the swap, because it sorts by the marks: right, left, right becomes left, right,
  // right.
  std::stable_partition(FDataSets.begin(), FDataSets.end(),
                        [](const TDatDataSetBase* s) { return !s->GraphRightOrdi; });
}
