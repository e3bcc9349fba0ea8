#pragma once

// The Qt half of the XG_Utils unit: helpers that need widgets.

class QWidget;

// Every direct child of aGroupBox that is a checkable button of an exclusive group (a QButtonGroup that is
// exclusive, or an auto-exclusive button) gets a bold font when it is checked and a regular one otherwise.  Other
// children keep their fonts.  A null aGroupBox does nothing.
void Update_GroupButtonFonts(QWidget* aGroupBox);
