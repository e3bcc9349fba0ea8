#include "XG_Curves_Dialogs.h"

// The legends and range dialogs are not built yet: their entries open nothing.
bool Execute_CurveLegendsDialog(TWGraph_Curves&, TGraphLegendItemTypes, QWidget*, int32_t) { return false; }
void Execute_CurvesRangeDialog(TWGraph_Curves&, TGraphAxisTypes, QWidget*, int32_t) {}
