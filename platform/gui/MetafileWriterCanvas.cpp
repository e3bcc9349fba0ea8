/*
 * Turns canvas drawing calls into metafile records, writing state only when it differs from what
 * the player already has. device_ mirrors the player's state: window, selected slots, colours,
 * modes and position. A drawing call typically realizes the mapping first, then the objects and
 * modes it needs, and writes its own record last; the mapping must come first because pen widths
 * and font heights depend on it. Objects are cached in slots_, which follows the numbering of the
 * player's table, and saves and restores copy device_ along with the records they write.
 */
#include "MetafileWriterCanvas.h"

#include <algorithm>
#include <cmath>
#include <limits>

#include "WmfFormat.h"

namespace platform {

namespace {

// A whole number within the int16 range of window values, or nothing.
std::optional<int32_t> WriterWholeWindowValue(double v) {
  if (!std::isfinite(v)) return std::nullopt;
  const double r = std::nearbyint(v);
  // The tolerance absorbs rounding of the division, so 399.9999999 passes as 400 while 266.67 is
  // refused. The range is symmetric: -32768 is refused too.
  if (std::abs(v - r) > 1e-6 || std::abs(r) > 32767.0) return std::nullopt;
  return static_cast<int32_t>(r);
}

int32_t WriterRoundToInt32(double v) {
  // Only NaN differs from itself. It becomes 0, and other values are clamped before the cast,
  // since converting a double outside the int32 range is undefined.
  if (!(v == v)) return 0;
  const double r = std::nearbyint(std::clamp(v, -2147483648.0, 2147483647.0));
  return static_cast<int32_t>(r);
}

uint16_t WriterRop2(PenMode mode) {
  switch (mode) {
    case PenMode::NotXor:
      return gdi::R2_NOTXORPEN;
    case PenMode::Xor:
      return gdi::R2_XORPEN;
    case PenMode::Not:
      return gdi::R2_NOT;
    case PenMode::Copy:
      break;
  }
  return gdi::R2_COPYPEN;
}

uint32_t WriterRasterOp(CopyMode mode) {
  switch (mode) {
    case CopyMode::SrcPaint:
      return gdi::SRCPAINT;
    case CopyMode::SrcAnd:
      return gdi::SRCAND;
    case CopyMode::SrcInvert:
      return gdi::SRCINVERT;
    case CopyMode::SrcCopy:
      break;
  }
  return gdi::SRCCOPY;
}

bool WriterStyledPen(PenStyle style) { return style != PenStyle::Solid && style != PenStyle::Null; }

// A mirrored mapping swaps edges: left 10 and right 2 become left 2 and right 10.
GdiRect WriterNormalised(const GdiRect& r) {
  return GdiRect{std::min(r.L, r.R), std::min(r.T, r.B), std::max(r.L, r.R), std::max(r.T, r.B)};
}

}  // namespace

// Rows are padded to a multiple of 4 bytes: 5 pixels take 15 bytes and are stored in 16. The
// product is 32-bit; even 32767 by 32767 pixels, 3221127168 bytes, still fits.
uint32_t Dib24PixelBytes(int32_t width, int32_t height) {
  return ((static_cast<uint32_t>(width) * 3u + 3u) & ~3u) * static_cast<uint32_t>(height);
}

// Writes header and pixels without a palette. The rgb values are 0x00RRGGBB, row by row from the
// top, and there must be width times height of them.
void AppendDib24(LeBytes& out, int32_t width, int32_t height, const std::vector<uint32_t>& rgb) {
  const uint32_t stride = (static_cast<uint32_t>(width) * 3u + 3u) & ~3u;
  out.u32(gdi::BITMAPINFOHEADER_SIZE);
  out.i32(width);
  out.i32(height);
  out.u16(1);
  out.u16(24);
  out.u32(gdi::BI_RGB);
  out.u32(Dib24PixelBytes(width, height));
  // The field counts pixels per metre: 96 / 0.0254 is about 3779.5.
  out.i32(3780);  // 96 dpi
  out.i32(3780);
  out.u32(0);
  out.u32(0);
  // A positive height in the header means that the bottom row is stored first, so the rows are
  // written from last to first.
  for (int32_t y = height - 1; y >= 0; --y) {
    uint8_t* row = out.grow(stride);
    // The loop below sets only 3 * width bytes; this clears the padding at the end of the row.
    std::fill(row, row + stride, 0);
    for (int32_t x = 0; x < width; ++x) {
      const uint32_t c = rgb[static_cast<size_t>(y) * static_cast<size_t>(width) + static_cast<size_t>(x)];
      // The low byte of the value is blue, and a DIB stores blue, green, red.
      row[3 * x] = static_cast<uint8_t>(c);
      row[3 * x + 1] = static_cast<uint8_t>(c >> 8);
      row[3 * x + 2] = static_cast<uint8_t>(c >> 16);
    }
  }
}

// The clamped size is never 0 and fits the int16 range of window values, which the divisions and
// window records below rely on. firstSlot is the number that records use for slots_[0].
MetafileWriterCanvas::MetafileWriterCanvas(const MetafileWriterOptions& options,
                                           TextMeasurer& measurer,
                                           MetafileSink& sink,
                                           int32_t firstSlot)
    : sink_(sink),
      options_(MetafileWriterOptions{std::clamp(options.width, 1, 32767), std::clamp(options.height, 1, 32767),
                                     options.createdBy, options.description}),
      measurer_(measurer),
      firstSlot_(firstSlot) {}

MetafileWriterCanvas::~MetafileWriterCanvas() = default;

CanvasCaps MetafileWriterCanvas::caps() const {
  CanvasCaps c;
  c.dpiX = 96;
  c.dpiY = 96;
  c.isRaster = false;
  c.supportsRop2 = true;  // written as raster operations, which take effect where the file is played onto pixels
  c.isMetafile = true;
  c.isPrinter = false;
  return c;
}

// Sets the window to the picture itself, one unit per pixel, and notes it in device_.
// realizeMapping compares against these values, so this has to run before the first drawing call.
void MetafileWriterCanvas::beginDrawing() {
  writeSimple(SimpleRecord::MapMode, {gdi::MM_ANISOTROPIC});
  device_.windowOrg = {0, 0};
  device_.windowExt = {options_.width, options_.height};
  writeSimple(SimpleRecord::WindowOrg, {device_.windowOrg.X, device_.windowOrg.Y});
  writeSimple(SimpleRecord::WindowExt, {device_.windowExt.cx, device_.windowExt.cy});
}

void MetafileWriterCanvas::finish() {
  // A second call writes nothing, so the file gets a single end record.
  if (finished_) return;
  writeEnd();
  finished_ = true;
}

// ---- mapping --------------------------------------------------------------------------------------------------

void MetafileWriterCanvas::realizeMapping() {
  // The result stays valid until a window or viewport value changes, a state is restored or a
  // picture frame is entered.
  if (mappingValid_) return;
  mapping_ = MappingOf(state());
  GdiPoint org{0, 0};
  GdiSize ext{options_.width, options_.height};
  transform_ = true;
  // The player computes (x - org) * width / ext, which equals x * scale + offset when ext is width
  // / scale and org is -offset / scale. For width 800, scale 2 and offset 100 that is ext 400 and
  // org -50: x = 10 gives 60 * 800 / 400 = 120, the same as 10 * 2 + 100.
  if (mapping_.scaleX != 0.0 && mapping_.scaleY != 0.0) {
    // The window that the player maps onto the picture (0, 0, width, height) so that it gives this mapping.
    const auto ex = WriterWholeWindowValue(options_.width / mapping_.scaleX);
    const auto ey = WriterWholeWindowValue(options_.height / mapping_.scaleY);
    const auto ox = WriterWholeWindowValue(-mapping_.offsetX / mapping_.scaleX);
    const auto oy = WriterWholeWindowValue(-mapping_.offsetY / mapping_.scaleY);
    // The window can express the mapping only if all four values are whole. Otherwise, as with
    // width 800 at scale 3, the window stays the picture itself and transform_ makes map() convert
    // each coordinate before it is written.
    if (ex && ey && ox && oy && *ex != 0 && *ey != 0) {
      org = {*ox, *oy};
      ext = {*ex, *ey};
      transform_ = false;
    }
  }
  const bool orgChanged = org != device_.windowOrg;
  const bool extChanged = ext != device_.windowExt;
  if (orgChanged || extChanged) {
    if (orgChanged) writeSimple(SimpleRecord::WindowOrg, {org.X, org.Y});
    if (extChanged) writeSimple(SimpleRecord::WindowExt, {ext.cx, ext.cy});
    device_.windowOrg = org;
    device_.windowExt = ext;
  }
  mappingValid_ = true;
}

// When the window carries the mapping the player does the scaling, so converting here as well
// would apply it twice.
GdiPoint MetafileWriterCanvas::map(GdiPoint p) const {
  if (!transform_) return p;
  return GdiPoint{WriterRoundToInt32(p.X * mapping_.scaleX + mapping_.offsetX),
                  WriterRoundToInt32(p.Y * mapping_.scaleY + mapping_.offsetY)};
}

// Corners are mapped one by one, so under a mirrored mapping L may exceed R or T exceed B; a
// caller that needs them ordered uses WriterNormalised.
GdiRect MetafileWriterCanvas::mapRect(const GdiRect& r) const {
  const GdiPoint a = map({r.L, r.T});
  const GdiPoint b = map({r.R, r.B});
  return GdiRect{a.X, a.Y, b.X, b.Y};
}

int32_t MetafileWriterCanvas::mapLength(int32_t length, bool vertical) const {
  if (!transform_) return length;
  // A mirrored axis has a negative scale, but a length stays positive.
  return WriterRoundToInt32(std::abs(length * (vertical ? mapping_.scaleY : mapping_.scaleX)));
}

// Returns either the caller's own points or scratch_, which the next call overwrites, so the
// result must be written before mapping more points.
std::span<const GdiPoint> MetafileWriterCanvas::mapPoints(std::span<const GdiPoint> points) {
  if (!transform_) return points;
  scratch_.resize(points.size());
  for (size_t i = 0; i < points.size(); ++i) scratch_[i] = map(points[i]);
  return scratch_;
}

// ---- objects and drawing state --------------------------------------------------------------------------------

MetafileWriterCanvas::GdiObject MetafileWriterCanvas::penObject(const PenSpec& pen) const {
  GdiObject o;
  o.kind = ObjectKind::Pen;
  // The other fields keep their defaults, so invisible pens of different widths and colours
  // compare equal and share one slot.
  if (pen.style == PenStyle::Null || pen.color == clNone) {
    o.style = gdi::PS_NULL;
    return o;
  }
  // Width 0 stays 0, while a pen that scales down to nothing keeps one unit: width 2 at scale 0.1
  // rounds to 0 and becomes 1. The choice of solid below uses this mapped width, so a dashed pen
  // of width 1 at scale 3 is written solid.
  const int32_t width = pen.width == 0 ? 0 : std::max(mapLength(pen.width, false), 1);
  // Wider pens draw solid, as on the Windows canvas.
  o.style = width > 1 ? gdi::PS_SOLID : static_cast<uint16_t>(pen.style);
  o.width = width;
  o.color = ColorToRGB(pen.color);
  return o;
}

MetafileWriterCanvas::GdiObject MetafileWriterCanvas::brushObject(const BrushSpec& brush) const {
  GdiObject o;
  o.kind = ObjectKind::Brush;
  // Brushes without a fill share one object; each other style is written as a solid brush of its
  // colour.
  if (brush.style == BrushStyle::Clear || brush.color == clNone) {
    o.style = gdi::BS_NULL;
    return o;
  }
  o.style = gdi::BS_SOLID;
  o.color = ColorToRGB(brush.color);
  return o;
}

int32_t MetafileWriterCanvas::fontEmHeight() const {
  return std::max(mapLength(FontEmHeight(font(), caps().dpiY), true), 1);
}

MetafileWriterCanvas::GdiObject MetafileWriterCanvas::fontObject() const {
  const FontSpec& f = font();
  GdiObject o;
  o.kind = ObjectKind::Font;
  o.height = fontEmHeight();
  o.escapement = f.escapement;
  o.bold = f.bold;
  o.italic = f.italic;
  o.underline = f.underline;
  o.strikeOut = f.strikeOut;
  o.charset = static_cast<uint8_t>(std::clamp(f.charset, 0, 255));
  o.face = f.face;
  return o;
}

// Saved states count as well, because a RestoreDC record selects their objects again in the
// player, and they must still exist then.
bool MetafileWriterCanvas::isReferenced(int32_t slot) const {
  const auto refers = [slot](const DeviceState& d) { return d.pen == slot || d.brush == slot || d.font == slot; };
  return refers(device_) || std::any_of(savedDevice_.begin(), savedDevice_.end(), refers);
}

// Deletes the least recently used objects that nothing refers to until fewer than kCachedObjects
// of them remain. That limit must be above 0, or the loop would find nothing to delete and still
// not return.
void MetafileWriterCanvas::evictUnused() {
  while (true) {
    int32_t unused = 0;
    int32_t oldest = -1;
    for (size_t i = 0; i < slots_.size(); ++i) {
      const int32_t slot = firstSlot_ + static_cast<int32_t>(i);
      if (!slots_[i].live || isReferenced(slot)) continue;
      ++unused;
      if (oldest < 0 || slots_[i].lastUse < slots_[static_cast<size_t>(oldest - firstSlot_)].lastUse) oldest = slot;
    }
    if (unused < kCachedObjects) return;
    writeSimple(SimpleRecord::Delete, {oldest});
    // The entry stays in slots_ and is only marked free, so the numbers of the later slots do not
    // shift.
    slots_[static_cast<size_t>(oldest - firstSlot_)].live = false;
  }
}

// Makes the object the selected one of its kind by the cheapest way: nothing if it is selected
// already, a Select if it is in a live slot, else a Create followed by a Select.
void MetafileWriterCanvas::realizeObject(const GdiObject& object) {
  int32_t& selected = object.kind == ObjectKind::Pen     ? device_.pen
                      : object.kind == ObjectKind::Brush ? device_.brush
                                                         : device_.font;
  // The selected slot is live, since evictUnused leaves referenced slots alone, so its contents
  // can be compared directly.
  if (selected >= 0 && slots_[static_cast<size_t>(selected - firstSlot_)].object == object) {
    slots_[static_cast<size_t>(selected - firstSlot_)].lastUse = ++useClock_;
    return;
  }
  int32_t slot = -1;
  for (size_t i = 0; i < slots_.size(); ++i) {
    // A freed slot keeps its old contents, so the live flag has to be checked before a match
    // counts.
    if (slots_[i].live && slots_[i].object == object) slot = firstSlot_ + static_cast<int32_t>(i);
  }
  if (slot < 0) {
    // Eviction comes before the search for a free slot, so that a slot freed here can be used
    // again at once.
    evictUnused();
    // A player puts a new object into its lowest free slot.
    size_t index = 0;
    while (index < slots_.size() && slots_[index].live) ++index;
    // With slots 0, 1 and 3 live the new object goes to index 2; the table grows only when there
    // is no gap. A different choice here would make later Select and Delete records name the wrong
    // objects.
    if (index == slots_.size()) slots_.emplace_back();
    slots_[index].live = true;
    slots_[index].object = object;
    slot = firstSlot_ + static_cast<int32_t>(index);
    // Records the largest number of slots in use so far, counted by the highest index, as gaps
    // below it still take room in a player's table.
    peakSlots_ = std::max(peakSlots_, static_cast<int32_t>(index) + 1);
    writeCreate(slot, object);
  }
  slots_[static_cast<size_t>(slot - firstSlot_)].lastUse = ++useClock_;
  writeSimple(SimpleRecord::Select, {slot});
  selected = slot;
}

void MetafileWriterCanvas::selectPen(const PenSpec& pen) { realizeObject(penObject(pen)); }

void MetafileWriterCanvas::realizeRop2(PenMode mode) {
  const uint16_t rop2 = WriterRop2(mode);
  if (device_.rop2 == rop2) return;
  writeSimple(SimpleRecord::Rop2, {rop2});
  device_.rop2 = rop2;
}

// Without a background colour the mode is written as transparent. needColor asks for the colour
// even in transparent mode, for an opaque text rectangle, which is filled with it regardless of
// the mode.
void MetafileWriterCanvas::realizeBackground(bool needColor) {
  const bool opaque = bkMode() == BkMode::Opaque && bkColor() != clNone;
  const uint16_t mode = opaque ? gdi::OPAQUE : gdi::TRANSPARENT;
  if (device_.bkMode != mode) {
    writeSimple(SimpleRecord::BkMode, {mode});
    device_.bkMode = mode;
  }
  if ((opaque || needColor) && bkColor() != clNone) {
    const TColor rgb = ColorToRGB(bkColor());
    if (device_.bkColor != rgb) {
      writeSimple(SimpleRecord::BkColor, {RecordValue::Color(rgb)});
      device_.bkColor = rgb;
    }
  }
}

void MetafileWriterCanvas::realizeLines() {
  const GdiObject p = penObject(pen());
  realizeObject(p);
  realizeRop2(pen().mode);
  // The gaps of styled cosmetic lines show the background.
  if (p.style != gdi::PS_NULL && WriterStyledPen(static_cast<PenStyle>(p.style))) realizeBackground(false);
}

void MetafileWriterCanvas::realizeShape() {
  realizeLines();
  realizeObject(brushObject(brush()));
}

void MetafileWriterCanvas::realizeText(bool needBkColor) {
  realizeObject(fontObject());
  const TColor rgb = ColorToRGB(font().color);
  if (device_.textColor != rgb) {
    writeSimple(SimpleRecord::TextColor, {RecordValue::Color(rgb)});
    device_.textColor = rgb;
  }
  // With the Windows values, TA_CENTER (6) and TA_BASELINE (24) include the bits of TA_RIGHT (2)
  // and TA_BOTTOM (8). The mask thus keeps the horizontal and vertical alignments and drops flags
  // such as TA_UPDATECP.
  const uint32_t align = textAlign() & (TA_CENTER | TA_BASELINE);
  if (device_.textAlign != align) {
    writeSimple(SimpleRecord::TextAlign, {static_cast<int32_t>(align)});
    device_.textAlign = align;
  }
  realizeBackground(needBkColor);
}

void MetafileWriterCanvas::realizePosition(GdiPoint p) {
  // Consecutive lines that join need no MoveTo, because drawLineTo leaves the end of the last line
  // in device_.position.
  if (device_.position == p) return;
  writeSimple(SimpleRecord::MoveTo, {p.X, p.Y});
  device_.position = p;
}

void MetafileWriterCanvas::onStateChanged(StatePart part) {
  switch (part) {
    case StatePart::WindowOrg:
    case StatePart::WindowExt:
    case StatePart::ViewportOrg:
    case StatePart::ViewportExt:
      mappingValid_ = false;
      break;
    default:
      break;  // written when a drawing call needs it
  }
}

void MetafileWriterCanvas::onSaveDC(int32_t) {
  if (!drawing()) return;
  writeSimple(SimpleRecord::SaveDC, {});
  // The copy is the state the player saves with this record, so a later restore can return device_
  // to it without writing each value again.
  savedDevice_.push_back(device_);
}

void MetafileWriterCanvas::onRestoreDC(int32_t count) {
  // The canvas state has changed even when no record is written below, so the mapping is
  // recomputed in either case.
  mappingValid_ = false;
  if (!drawing() || count < 1 || static_cast<size_t>(count) > savedDevice_.size()) return;
  writeSimple(SimpleRecord::RestoreDC, {-count});
  // With three saved states and a count of 2, the one at index 1 becomes current and one remains.
  // It has to be copied before the resize discards it.
  device_ = savedDevice_[savedDevice_.size() - static_cast<size_t>(count)];
  savedDevice_.resize(savedDevice_.size() - static_cast<size_t>(count));
}

void MetafileWriterCanvas::onEnterPictureFrame(const GdiRect&, const GdiRect&) { mappingValid_ = false; }

// ---- drawing --------------------------------------------------------------------------------------------------

void MetafileWriterCanvas::drawLineTo(GdiPoint from, GdiPoint to) {
  if (!drawing()) return;
  realizeMapping();
  const GdiPoint a = map(from);
  const GdiPoint b = map(to);
  // Compared after mapping, so a line whose ends round to the same point is skipped too.
  if (a == b) return;
  realizeLines();
  realizePosition(a);
  writeSimple(SimpleRecord::LineTo, {b.X, b.Y});
  device_.position = b;
}

void MetafileWriterCanvas::polyline(std::span<const GdiPoint> points) {
  if (!drawing() || points.size() < 2) return;
  realizeMapping();
  realizeLines();
  writePoly(PolyKind::Polyline, mapPoints(points));
}

void MetafileWriterCanvas::polygon(std::span<const GdiPoint> points) {
  if (!drawing() || points.size() < 2) return;
  realizeMapping();
  realizeShape();
  writePoly(PolyKind::Polygon, mapPoints(points));
}

void MetafileWriterCanvas::polyBezier(std::span<const GdiPoint> points) {
  // A Bezier chain has one start point and three more for each curve, so 4, 7 or 10 points pass
  // and 5 or 6 draw nothing.
  if (!drawing() || points.size() < 4 || (points.size() - 1) % 3 != 0) return;
  realizeMapping();
  realizeLines();
  writePoly(PolyKind::PolyBezier, mapPoints(points));
}

void MetafileWriterCanvas::rectangle(const GdiRect& box) {
  if (!drawing()) return;
  realizeMapping();
  const GdiRect r = mapRect(box);
  // Only a box without width or height after mapping is skipped; a mirrored one, with L above R,
  // is written as it is.
  if (r.L == r.R || r.T == r.B) return;
  realizeShape();
  writeSimple(SimpleRecord::Rectangle, {r.L, r.T, r.R, r.B});
}

void MetafileWriterCanvas::roundRect(const GdiRect& box, int32_t cornerWidth, int32_t cornerHeight) {
  if (!drawing()) return;
  realizeMapping();
  const GdiRect r = mapRect(box);
  if (r.L == r.R || r.T == r.B) return;
  realizeShape();
  writeSimple(SimpleRecord::RoundRect,
              {r.L, r.T, r.R, r.B, mapLength(cornerWidth, false), mapLength(cornerHeight, true)});
}

void MetafileWriterCanvas::ellipse(const GdiRect& box) {
  if (!drawing()) return;
  realizeMapping();
  const GdiRect r = mapRect(box);
  if (r.L == r.R || r.T == r.B) return;
  realizeShape();
  writeSimple(SimpleRecord::Ellipse, {r.L, r.T, r.R, r.B});
}

void MetafileWriterCanvas::arc(const GdiRect& box, GdiPoint start, GdiPoint end) {
  if (!drawing()) return;
  realizeMapping();
  const GdiRect r = mapRect(box);
  if (r.L == r.R || r.T == r.B) return;
  // An arc is only a line, so the brush is left alone; chord is a closed figure and realizes both
  // pen and brush.
  realizeLines();
  writeArcRecord(SimpleRecord::Arc, r, map(start), map(end));
}

void MetafileWriterCanvas::writeArcRecord(SimpleRecord record, const GdiRect& box, GdiPoint start, GdiPoint end) {
  writeSimple(record, {box.L, box.T, box.R, box.B, start.X, start.Y, end.X, end.Y});
}

void MetafileWriterCanvas::chord(const GdiRect& box, GdiPoint start, GdiPoint end) {
  if (!drawing()) return;
  realizeMapping();
  const GdiRect r = mapRect(box);
  if (r.L == r.R || r.T == r.B) return;
  realizeShape();
  writeArcRecord(SimpleRecord::Chord, r, map(start), map(end));
}

// Expects a rectangle that is already mapped, ordered and not empty, since the corners are written
// without mapPoints. It leaves the null pen and the copy mode in device_, and the next line or
// shape realizes its own again.
void MetafileWriterCanvas::fillMapped(GdiRect rect) {
  // The formats have no plain fill.  A polygon with the null pen fills its corners' box without the right and
  // bottom edges at any scale, as the fill does (a rectangle would lose one device pixel more), with the raster
  // operation of a copy.
  selectPen(PenSpec{clBlack, 0, PenStyle::Null, PenMode::Copy});
  realizeObject(brushObject(brush()));
  realizeRop2(PenMode::Copy);
  const GdiPoint corners[] = {{rect.L, rect.T}, {rect.R, rect.T}, {rect.R, rect.B}, {rect.L, rect.B}};
  writePoly(PolyKind::Polygon, corners);
}

void MetafileWriterCanvas::fillRect(const GdiRect& rect) {
  if (!drawing() || rect.isEmpty() || brush().style == BrushStyle::Clear || brush().color == clNone) return;
  realizeMapping();
  const GdiRect r = WriterNormalised(mapRect(rect));
  // A thin rectangle can vanish in mapping: one from 0 to 1 at scale 0.25 has both edges round to
  // 0 and is not written.
  if (!r.isEmpty()) fillMapped(r);
}

void MetafileWriterCanvas::frameRect(const GdiRect& rect) {
  if (!drawing() || rect.isEmpty() || brush().style == BrushStyle::Clear || brush().color == clNone) return;
  realizeMapping();
  // The four sides as fills, as the painting canvas draws them.
  std::vector<GdiRect> sides{GdiRect{rect.L, rect.T, rect.R, rect.T + 1}};
  // The conditions keep the sides from overlapping. A rectangle 10 wide and 5 high gets its top in
  // row 0, its bottom in row 4 and its left and right sides in rows 1 to 3; with height 1 only the
  // top is left.
  if (rect.height() > 1) sides.push_back(GdiRect{rect.L, rect.B - 1, rect.R, rect.B});
  if (rect.height() > 2) {
    sides.push_back(GdiRect{rect.L, rect.T + 1, rect.L + 1, rect.B - 1});
    if (rect.width() > 1) sides.push_back(GdiRect{rect.R - 1, rect.T + 1, rect.R, rect.B - 1});
  }
  for (const GdiRect& side : sides) {
    const GdiRect r = WriterNormalised(mapRect(side));
    if (!r.isEmpty()) fillMapped(r);
  }
}

void MetafileWriterCanvas::setPixel(int32_t x, int32_t y, TColor color) {
  if (!drawing() || color == clNone) return;
  realizeMapping();
  const GdiPoint p = map({x, y});
  // The record carries its own colour, so neither pen nor brush is realized.
  writeSimple(SimpleRecord::Pixel, {p.X, p.Y, RecordValue::Color(ColorToRGB(color))});
}

void MetafileWriterCanvas::extTextOut(
    int32_t x, int32_t y, uint32_t options, const GdiRect& rect, std::string_view text) {
  if (!drawing()) return;
  uint32_t opts = options & (ETO_OPAQUE | ETO_CLIPPED);
  // The opaque rectangle is filled only with a real background colour.
  if (bkColor() == clNone) opts &= ~ETO_OPAQUE;
  // Text without a colour is dropped, but an opaque rectangle is still written, with empty text.
  if (font().color == clNone) text = {};
  if (text.empty() && (opts & ETO_OPAQUE) == 0) return;
  realizeMapping();
  realizeText((opts & ETO_OPAQUE) != 0);
  writeText(map({x, y}), opts, opts != 0 ? mapRect(rect) : GdiRect{}, text);
}

GdiSize MetafileWriterCanvas::textExtent(std::string_view text) {
  // Uses the unmapped em height, so the extent is in the caller's units whatever the mapping is.
  const int32_t em = FontEmHeight(font(), caps().dpiY);
  const FontMetrics m = measurer_.metrics(font(), em);
  return GdiSize{measurer_.width(font(), em, text), m.ascent + m.descent};
}

FontMetrics MetafileWriterCanvas::fontMetrics() { return measurer_.metrics(font(), FontEmHeight(font(), caps().dpiY)); }

std::string MetafileWriterCanvas::elidedText(std::string_view text, int32_t maxWidth) {
  return measurer_.elided(font(), FontEmHeight(font(), caps().dpiY), text, maxWidth);
}

std::vector<int32_t> MetafileWriterCanvas::textAdvances(std::string_view text) {
  // Uses the mapped height, the one that fontObject puts into the font record, so these advances
  // are in the units of the file, unlike textExtent.
  return measurer_.advances(font(), fontEmHeight(), text);
}

// Neither this nor invertRect writes a record, so both leave the picture and device_ unchanged.
void MetafileWriterCanvas::drawFocusRect(const GdiRect&) {}

void MetafileWriterCanvas::invertRect(const GdiRect&) {}

void MetafileWriterCanvas::stretchDraw(const ImageView& image, const GdiRect& dest) {
  if (!drawing() || image.isEmpty() || dest.isEmpty()) return;
  realizeMapping();
  // Premultiplied pixels composed over white: the formats have no alpha.
  std::vector<uint32_t> rgb(static_cast<size_t>(image.width) * static_cast<size_t>(image.height));
  const auto* rows = reinterpret_cast<const uint8_t*>(image.pixels);
  for (int32_t y = 0; y < image.height; ++y) {
    // The stride counts bytes, not pixels, so the row is found through a byte pointer.
    const auto* row = reinterpret_cast<const uint32_t*>(rows + static_cast<ptrdiff_t>(y) * image.stride);
    for (int32_t x = 0; x < image.width; ++x) {
      const uint32_t p = row[x];
      // Premultiplied colours only need the uncovered share of white added: alpha 128 with red 128
      // and no green or blue gives 255, 127, 127. The min below guards against a channel larger
      // than its alpha.
      const uint32_t white = 255u - (p >> 24);
      const auto channel = [&](int shift) { return std::min(((p >> shift) & 0xFFu) + white, 255u); };
      rgb[static_cast<size_t>(y) * static_cast<size_t>(image.width) + static_cast<size_t>(x)] =
          (channel(16) << 16) | (channel(8) << 8) | channel(0);
    }
  }
  writeImage(image.width, image.height, rgb, mapRect(dest), WriterRasterOp(copyMode()));
}

void MetafileWriterCanvas::intersectClip(const GdiRect& rect) {
  if (!drawing()) return;
  realizeMapping();
  const GdiRect r = mapRect(rect);
  // device_ has no copy of the clip, so each call writes its record, and a RestoreDC brings back
  // the clip of the saved state.
  writeSimple(SimpleRecord::Clip, {r.L, r.T, r.R, r.B});
}

// Records cannot be read back as pixels, so there is no colour to return for any position.
std::optional<TColor> MetafileWriterCanvas::pixel(int32_t, int32_t) { return std::nullopt; }

}  // namespace platform
