#pragma once

// Installs the contour graph's legends, layout, range and data-properties dialogs into its dialog registry
// (ContourGraphDialogs), keeping the other entries as they are.  Called once at program start-up.
void Install_ContourDialogForms();
