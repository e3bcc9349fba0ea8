#pragma once

// Installs the curves graph's dialogs into its registry (CurvesGraphDialogs): range, layout, legends, scaling,
// curve parameters and the graph and curve properties.  Called once at program start-up.
void Install_CurvesGraphForms();
