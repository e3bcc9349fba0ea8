#pragma once

#include "ColorCodec.h"

#include <QColor>
#include <QPalette>

namespace platform {

// The screen colour of a stored colour: system colours through the palette roles (5 Base, 8 Text, 15 Button,
// 18 ButtonText, 13/14 Highlight/HighlightedText, 17 disabled Text, 24/23 ToolTipBase/ToolTipText,
// 16/20/21/22 Dark/Light/Shadow/Midlight, 4/7 Window/WindowText, 6 WindowText, other indices black);
// clNone is transparent; everything else uses its low three bytes.
QColor ColorToQColor(TColor c, const QPalette& palette);
// Uses the application palette.
QColor ColorToQColor(TColor c);

// The stored form of a screen colour (red and blue trade places); a fully transparent colour gives clNone.
TColor QColorToColor(const QColor& c);

// The system-colour table of a palette, and its installation as the table of ColorToRGB (start-up).
SystemColorTable SystemColorTableOf(const QPalette& palette);
void Install_SystemColorsFromPalette();

}  // namespace platform
