/*
 * Keeps the drawing state that back-ends share and tells them of changes through the protected
 * hooks. Setters store the new value before calling onStateChanged, so a hook that reads the state
 * sees it. Window, viewport and picture frame are combined on demand by MappingOf, and saveDC and
 * restoreDC copy the whole state to and from a stack. Text and line helpers are built on the
 * virtual drawing operations.
 */
#include "Canvas.h"

#include <algorithm>

#include "Metafile.h"

namespace platform {

// The clamp before rounding bounds what is converted to an integer, and the lower limit of 1 also
// covers a size of zero or less.
int32_t FontEmHeight(const FontSpec& font, int32_t dpiY) {
  if (font.height > 0) return font.height;
  const double em = static_cast<double>(font.size) * dpiY / 72.0;
  return static_cast<int32_t>(std::clamp<int64_t>(Round_HalfEven(std::clamp(em, 0.0, 1.0e6)), 1, 1000000));
}

// Folds the three stages into one scale and offset per axis. With windowOrg 10, windowExt 100,
// viewportOrg 5, viewportExt 200 and no frame, the scale is 2 and the offset 5 - 10 * 2 = -15, so
// logical 10 lands on 5. The window extents are divisors and must not be 0.
CanvasMapping MappingOf(const CanvasState& state) {
  const double kx = static_cast<double>(state.viewportExt.cx) / state.windowExt.cx;
  const double ky = static_cast<double>(state.viewportExt.cy) / state.windowExt.cy;
  CanvasMapping m;
  m.scaleX = kx * state.frameScaleX;
  m.scaleY = ky * state.frameScaleY;
  m.offsetX = (state.viewportOrg.X - state.windowOrg.X * kx) * state.frameScaleX + state.frameOffsetX;
  m.offsetY = (state.viewportOrg.Y - state.windowOrg.Y * ky) * state.frameScaleY + state.frameOffsetY;
  return m;
}

void Canvas::setPen(const PenSpec& pen) {
  if (pen == state_.pen) return;
  state_.pen = pen;
  onStateChanged(StatePart::Pen);
}

void Canvas::setPenColor(TColor color) {
  PenSpec p = state_.pen;
  p.color = color;
  setPen(p);
}

void Canvas::setPenWidth(int32_t width) {
  PenSpec p = state_.pen;
  p.width = std::max(width, 0);
  setPen(p);
}

void Canvas::setPenStyle(PenStyle style) {
  PenSpec p = state_.pen;
  p.style = style;
  setPen(p);
}

void Canvas::setPenMode(PenMode mode) {
  PenSpec p = state_.pen;
  p.mode = mode;
  setPen(p);
}

void Canvas::setBrush(const BrushSpec& brush) {
  if (brush == state_.brush) return;
  state_.brush = brush;
  onStateChanged(StatePart::Brush);
}

void Canvas::setBrushColor(TColor color) {
  BrushSpec b = state_.brush;
  b.color = color;
  setBrush(b);
}

void Canvas::setBrushStyle(BrushStyle style) {
  BrushSpec b = state_.brush;
  b.style = style;
  setBrush(b);
}

void Canvas::setFont(const FontSpec& font) {
  if (font == state_.font) return;
  state_.font = font;
  onStateChanged(StatePart::Font);
}

void Canvas::setTextAlign(uint32_t flags) {
  if (flags == state_.textAlign) return;
  state_.textAlign = flags;
  onStateChanged(StatePart::TextAlign);
}

void Canvas::setBkMode(BkMode mode) {
  if (mode == state_.bkMode) return;
  state_.bkMode = mode;
  onStateChanged(StatePart::BkMode);
}

void Canvas::setBkColor(TColor color) {
  if (color == state_.bkColor) return;
  state_.bkColor = color;
  onStateChanged(StatePart::BkColor);
}

void Canvas::setCopyMode(CopyMode mode) {
  if (mode == state_.copyMode) return;
  state_.copyMode = mode;
  onStateChanged(StatePart::CopyMode);
}

void Canvas::setWindowOrg(int32_t x, int32_t y) {
  if (state_.windowOrg == GdiPoint{x, y}) return;
  state_.windowOrg = {x, y};
  onStateChanged(StatePart::WindowOrg);
}

// Zero is refused because MappingOf divides by this extent. True means the extent is in force,
// even when nothing changed; negative values are accepted and mirror the axis.
bool Canvas::setWindowExt(int32_t cx, int32_t cy) {
  if (cx == 0 || cy == 0) return false;
  if (state_.windowExt == GdiSize{cx, cy}) return true;
  state_.windowExt = {cx, cy};
  onStateChanged(StatePart::WindowExt);
  return true;
}

void Canvas::setViewportOrg(int32_t x, int32_t y) {
  if (state_.viewportOrg == GdiPoint{x, y}) return;
  state_.viewportOrg = {x, y};
  onStateChanged(StatePart::ViewportOrg);
}

bool Canvas::setViewportExt(int32_t cx, int32_t cy) {
  if (cx == 0 || cy == 0) return false;
  if (state_.viewportExt == GdiSize{cx, cy}) return true;
  state_.viewportExt = {cx, cy};
  onStateChanged(StatePart::ViewportExt);
  return true;
}

bool Canvas::enterPictureFrame(const GdiRect& bounds, const GdiRect& dest) {
  if (bounds.isEmpty() || dest.isEmpty()) return false;
  // Must be taken before the fields below are overwritten: it already holds the outer window,
  // viewport and frame, which is what lets pictures nest.
  const CanvasMapping m = MappingOf(state_);
  const double kx = static_cast<double>(dest.width()) / bounds.width();
  const double ky = static_cast<double>(dest.height()) / bounds.height();
  // For bounds 0..100 on dest 50..250 under an identity mapping, the scale is 2 and the offset 50,
  // so picture x = 100 lands on 250.
  state_.frameScaleX = m.scaleX * kx;
  state_.frameScaleY = m.scaleY * ky;
  state_.frameOffsetX = m.scaleX * (dest.L - bounds.L * kx) + m.offsetX;
  state_.frameOffsetY = m.scaleY * (dest.T - bounds.T * ky) + m.offsetY;
  state_.windowOrg = {};
  state_.windowExt = {1, 1};
  state_.viewportOrg = {};
  state_.viewportExt = {1, 1};
  onEnterPictureFrame(bounds, dest);
  return true;
}

int32_t Canvas::saveDC() {
  saved_.push_back(state_);
  const int32_t level = saveLevel();
  onSaveDC(level);
  return level;
}

// Levels are 1-based positions on the stack. At depth 3, level -1 gives target 3 and pops one
// save, while level 1 pops all three.
bool Canvas::restoreDC(int32_t level) {
  const int32_t depth = saveLevel();
  const int32_t target = level < 0 ? depth + level + 1 : level;
  if (level == 0 || target < 1 || target > depth) return false;
  const int32_t count = depth - target + 1;
  // The hook runs while the state and stack are still the old ones; the saved entry is then copied
  // out before the resize destroys it.
  onRestoreDC(count);
  state_ = saved_[static_cast<size_t>(target - 1)];
  saved_.resize(static_cast<size_t>(target - 1));
  return true;
}

void Canvas::moveTo(int32_t x, int32_t y) {
  if (state_.penPos == GdiPoint{x, y}) return;
  state_.penPos = {x, y};
  onStateChanged(StatePart::PenPos);
}

void Canvas::lineTo(int32_t x, int32_t y) {
  drawLineTo(state_.penPos, {x, y});
  state_.penPos = {x, y};
}

void Canvas::textOut(int32_t x, int32_t y, std::string_view text) { extTextOut(x, y, 0, GdiRect{}, text); }

void Canvas::tabbedTextOut(int32_t x, int32_t y, std::string_view text, int32_t tabChars) {
  const uint32_t align = state_.textAlign;
  // The mask keeps the vertical bits and drops the horizontal ones: TA_RIGHT | TA_BOTTOM (10)
  // becomes TA_BOTTOM (8). Left alignment is needed because px is the left edge of each part; the
  // caller's flags return at the end.
  setTextAlign(align & TA_BASELINE);
  // Both factors are at least 1, so the division by tab below never meets zero.
  const int32_t tab = std::max(tabChars, 1) * std::max(fontMetrics().averageCharWidth, 1);
  int32_t px = x;
  size_t start = 0;
  while (true) {
    const size_t tabPos = text.find('\t', start);
    const std::string_view part = text.substr(start, tabPos == std::string_view::npos ? text.npos : tabPos - start);
    if (!part.empty()) textOut(px, y, part);
    px += textExtent(part).cx;
    if (tabPos == std::string_view::npos) break;
    // Moves to the next stop strictly beyond px: with x = 10 and tab = 40, px = 35 goes to 50, and
    // px = 50, already on a stop, goes to 90.
    px = x + ((px - x) / tab + 1) * tab;
    start = tabPos + 1;
  }
  setTextAlign(align);
}

void Canvas::drawTextCalcRect(std::string_view text, GdiRect& rect) {
  const GdiSize size = textExtent(text);
  rect.R = rect.L + size.cx;
  rect.B = rect.T + size.cy;
}

void Canvas::stretchDraw(const Metafile& picture, const GdiRect& dest) { picture.play(*this, dest); }

}  // namespace platform
