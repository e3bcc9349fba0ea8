#pragma once

// The entries of the curves graph's legends and range dialogs as the layout dialog (and the graph's commands) open
// them: each creates its dialog owned by the graph, places it next to aPlaceControl (Place_FormNextToControl mode
// aPlaceMode), shows it modally and frees it.  Nothing while the graph suppresses dialogs.

#include <cstdint>

#include "XG_Utils.h"

class QWidget;
class TWGraph_Curves;

// The legends dialog on the page of aLegendType; on OK its texts are written back, the legend list re-sorted and
// the graph updated and marked modified.  True on OK.
bool Execute_CurveLegendsDialog(TWGraph_Curves& aGraph,
                                TGraphLegendItemTypes aLegendType,
                                QWidget* aPlaceControl,
                                int32_t aPlaceMode);
// The range dialog on the page of aGraphAxisType; the graph draws thin lines while it is open and is marked
// modified afterwards.
void Execute_CurvesRangeDialog(TWGraph_Curves& aGraph,
                               TGraphAxisTypes aGraphAxisType,
                               QWidget* aPlaceControl,
                               int32_t aPlaceMode);
