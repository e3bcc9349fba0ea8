/*
 * Works out where a top-level window goes on a possibly multi-screen desktop, and which pixel
 * density the program uses. Place_WidgetAt gathers the screen area and, when wanted, the main
 * window's frame, and leaves the arithmetic to Compute_FormPosition, which touches no widget or
 * screen.
 */
#include "FormPlacement.h"

#include "PrivateMessages.h"

#include <QGuiApplication>
#include <QScreen>
#include <QWidget>

#include <algorithm>
#include <cmath>
#include <limits>

namespace platform {
namespace {

int injectedPpi = 0;

int ClampInt(int v, int lo, int hi) { return v < lo ? lo : (v > hi ? hi : v); }

}  // namespace

QPoint Compute_FormPosition(QPoint p, QSize formSize, const QRect& workArea, const std::optional<QRect>& mainRect) {
  // Summed by hand because QRect::right() and bottom() are one less than left + width and top +
  // height.
  const int right = workArea.left() + workArea.width();
  const int bottom = workArea.top() + workArea.height();
  int x = p.x();
  int y = p.y();
  // In a work area from 0 to 1920, a 300 wide form at 1800 goes to 1620. A 2000 wide one gets -80,
  // which the clamp below turns into 0, so its left edge stays visible.
  if (x + formSize.width() > right) x = right - formSize.width();
  if (y + formSize.height() > bottom) y = bottom - formSize.height();
  x = ClampInt(x, workArea.left(), right);
  y = ClampInt(y, workArea.top(), bottom);
  if (mainRect) {
    // Only the top left corner is held here, and as the last step it wins over the work area.
    x = ClampInt(x, mainRect->left(), mainRect->left() + mainRect->width());
    y = ClampInt(y, mainRect->top(), mainRect->top() + mainRect->height());
  }
  return {x, y};
}

QRect AvailableGeometryAt(QPoint p) {
  if (QScreen* screen = QGuiApplication::screenAt(p)) return screen->availableGeometry();
  QScreen* nearest = nullptr;
  long long best = std::numeric_limits<long long>::max();
  for (QScreen* screen : QGuiApplication::screens()) {
    const QRect g = screen->geometry();
    // Distance to the screen's rectangle, 0 when p lies within its span on that axis. The squares
    // are summed in 64 bits.
    const long long dx = p.x() < g.left() ? g.left() - p.x() : (p.x() > g.right() ? p.x() - g.right() : 0);
    const long long dy = p.y() < g.top() ? g.top() - p.y() : (p.y() > g.bottom() ? p.y() - g.bottom() : 0);
    const long long d = dx * dx + dy * dy;
    if (d < best) {
      best = d;
      nearest = screen;
    }
  }
  if (nearest != nullptr) return nearest->availableGeometry();
  return QRect(0, 0, 1024, 768);
}

void Place_WidgetAt(QPoint p, QWidget* form, bool free) {
  if (form == nullptr) return;
  std::optional<QRect> mainRect;
  if (!free) {
    QWidget* main = Get_MainWindow();
    if (main != nullptr && main != form) mainRect = main->frameGeometry();
  }
  form->move(Compute_FormPosition(p, form->frameGeometry().size(), AvailableGeometryAt(p), mainRect));
}

void BringToTop_NoActivate(QWidget* form) {
  if (form == nullptr || form->windowHandle() == nullptr) return;
  form->setAttribute(Qt::WA_ShowWithoutActivating, true);
  form->raise();
}

int Get_ScreenPpi() {
  if (injectedPpi > 0) return injectedPpi;
  // Evaluated on the first call without an injected value, then kept for the process, the fallback
  // 96 included.
  static const int screenPpi = [] {
    QScreen* screen = QGuiApplication::primaryScreen();
    if (screen == nullptr) return 96;
    const int ppi = static_cast<int>(std::nearbyint(screen->logicalDotsPerInchY()));
    return ppi > 0 ? ppi : 96;
  }();
  return screenPpi;
}

void Set_ScreenPpiForTests(int ppi) { injectedPpi = ppi > 0 ? ppi : 0; }

}  // namespace platform
