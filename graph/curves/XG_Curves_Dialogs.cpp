#include "XG_Curves_Dialogs.h"

// The legends dialog is not built yet: its entry opens nothing.
bool Execute_CurveLegendsDialog(TWGraph_Curves&, TGraphLegendItemTypes, QWidget*, int32_t) { return false; }
