/*
 * Translates between stored colours and Qt colours, with RoleOf() mapping system-colour indices to
 * palette roles. ColorToQColor() looks a system colour up in a palette on each call, whereas
 * SystemColorTableOf() turns a palette into a table of stored colours, a snapshot that later
 * palette changes do not reach.
 */
#include "SystemPalette.h"

#include <QGuiApplication>

namespace platform {
namespace {

// Returns false for an index without a role and then leaves role unset, so callers must test the
// result before using it.
bool RoleOf(int index, QPalette::ColorGroup& group, QPalette::ColorRole& role) {
  group = QPalette::Active;
  switch (index) {
    case 4:
      role = QPalette::Window;
      return true;
    case 5:
      role = QPalette::Base;
      return true;
    case 6:
      role = QPalette::WindowText;
      return true;
    case 7:
      role = QPalette::WindowText;
      return true;
    case 8:
      role = QPalette::Text;
      return true;
    case 13:
      role = QPalette::Highlight;
      return true;
    case 14:
      role = QPalette::HighlightedText;
      return true;
    case 15:
      role = QPalette::Button;
      return true;
    case 16:
      role = QPalette::Dark;
      return true;
    case 17:
      group = QPalette::Disabled;
      role = QPalette::Text;
      return true;
    case 18:
      role = QPalette::ButtonText;
      return true;
    case 20:
      role = QPalette::Light;
      return true;
    case 21:
      role = QPalette::Shadow;
      return true;
    case 22:
      role = QPalette::Midlight;
      return true;
    case 23:
      role = QPalette::ToolTipText;
      return true;
    case 24:
      role = QPalette::ToolTipBase;
      return true;
    default:
      return false;
  }
}

}  // namespace

QColor ColorToQColor(TColor c, const QPalette& palette) {
  if (c == clNone) return QColor(Qt::transparent);
  if (IsSystemColor(c)) {
    QPalette::ColorGroup group;
    QPalette::ColorRole role;
    if (!RoleOf(SystemColorIndex(c), group, role)) return QColor(Qt::black);
    QColor q = palette.color(group, role);
    // A palette colour can be translucent; a system colour always comes out opaque.
    q.setAlpha(255);
    return q;
  }
  return QColor(ColorRed(c), ColorGreen(c), ColorBlue(c));
}

QColor ColorToQColor(TColor c) { return ColorToQColor(c, QGuiApplication::palette()); }

TColor QColorToColor(const QColor& c) {
  if (!c.isValid() || c.alpha() == 0) return clNone;
  // Colours held in another model, such as HSV, are converted first. Partial alpha is lost.
  const QColor rgb = c.toRgb();
  return RgbToColor(rgb.red(), rgb.green(), rgb.blue());
}

SystemColorTable SystemColorTableOf(const QPalette& palette) {
  // Indices without a role, such as 0 to 3, keep these defaults, unlike in ColorToQColor(), which
  // shows them black.
  SystemColorTable table = Default_SystemColorTable();
  for (int i = 0; i < kSystemColorCount; ++i) {
    QPalette::ColorGroup group;
    QPalette::ColorRole role;
    if (RoleOf(i, group, role))
      table[static_cast<std::size_t>(i)] = QColorToColor(palette.color(group, role)) & 0xFFFFFF;
  }
  return table;
}

void Install_SystemColorsFromPalette() { Install_SystemColorTable(SystemColorTableOf(QGuiApplication::palette())); }

}  // namespace platform
