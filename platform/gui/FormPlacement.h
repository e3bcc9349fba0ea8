#pragma once

#include <QPoint>
#include <QRect>
#include <QSize>

#include <optional>

class QWidget;

namespace platform {

// Where a form of size `formSize` placed at `p` ends up: pulled back so that its right and bottom edges fit
// into `workArea`, then clamped into the work area's edges, then (when `mainRect` is given) clamped into the
// main window's edges.  Edges are the Windows ones: left/top inclusive, right/bottom = left + width and
// top + height.
QPoint Compute_FormPosition(QPoint p, QSize formSize, const QRect& workArea, const std::optional<QRect>& mainRect);

// The available geometry of the screen at `p`, or of the nearest screen when `p` lies on none.
QRect AvailableGeometryAt(QPoint p);

// Moves `form` (a top-level widget; its size is kept) to `p` by Compute_FormPosition with the screen at `p`;
// unless `free`, it is also kept inside the registered main window.
void Place_WidgetAt(QPoint p, QWidget* form, bool free);

// Raises a top-level widget over the others without activating, moving or sizing it.  Nothing for nullptr or
// a widget without a native window.
void BringToTop_NoActivate(QWidget* form);

// The screen's vertical logical pixels per inch, read once from the primary screen (96 when there is none).
// Tests inject a fixed value; 0 goes back to the screen's.
int Get_ScreenPpi();
void Set_ScreenPpiForTests(int ppi);

}  // namespace platform
