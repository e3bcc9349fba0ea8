#pragma once

// The Qt half of the XG_Utils unit: helpers that need widgets or the locale.

class QWidget;

// Every direct child of aGroupBox that is a checkable button of an exclusive group (a QButtonGroup that is
// exclusive, or an auto-exclusive button) gets a bold font when it is checked and a regular one otherwise.  Other
// children keep their fonts.  A null aGroupBox does nothing.
void Update_GroupButtonFonts(QWidget* aGroupBox);

// Installs the model's locale hooks from the default QLocale (the system's unless a test or the program set one):
// the short month names of date legends and the short date with long time of curve-parameter texts.  Called once
// at start-up on the GUI thread.
void Install_GraphLocaleHooks();
