/*
 * Turns the bytes of a metafile into a recorded picture and holds the parts that the WMF and EMF
 * readers share. Read asks Detect for the format, hands the bytes to the matching reader and turns
 * its exceptions into an empty result with an error text. The readers keep created pens, brushes
 * and fonts in an ObjectTable and send their records to a MetafileBuilder. The builder tracks the
 * current drawing state beside the commands it adds, because a file changes one attribute at a
 * time while the picture's commands carry a whole pen or font. The DIB functions decode raster
 * pictures and charge their pixels to the builder's running total before allocating them.
 */
#include "MetafileReader.h"

#include <algorithm>
#include <cmath>
#include <fstream>
#include <limits>
#include <new>

#include "EmfFormat.h"
#include "MetafileReaderParts.h"
#include "TextCodec.h"
#include "WmfFormat.h"

namespace platform {

namespace mfread {

// An index inside the table whose slot is free gives the empty object, which selectObject ignores;
// only an index past the declared size is an error. The empty object is static, so the returned
// reference stays valid.
const TableObject& ObjectTable::at(uint32_t index) const {
  static const TableObject kEmpty;
  if (index >= size_) throw MetafileFormatError("object index beyond the table");
  const auto it = used_.find(index);
  return it == used_.end() ? kEmpty : it->second;
}

// Storing an Empty object frees the slot, which is how a delete record is carried out;
// addToLowestFree can then use the slot again.
void ObjectTable::set(uint32_t index, const TableObject& object) {
  if (index >= size_) throw MetafileFormatError("object index beyond the table");
  if (object.kind == TableObject::Kind::Empty) {
    used_.erase(index);
  } else {
    used_[index] = object;
  }
}

// Relies on used_ being walked in ascending slot order. With slots 0, 1 and 3 taken, index climbs
// to 2, meets slot 3 and stops, so the object goes into 2. With 0, 1 and 2 taken it ends at 3,
// which throws in a table of size 3.
void ObjectTable::addToLowestFree(const TableObject& object) {
  uint32_t index = 0;
  for (const auto& [slot, unused] : used_) {
    if (slot != index) break;
    ++index;
  }
  if (index >= size_) throw MetafileFormatError("more objects than the table holds");
  used_[index] = object;
}

// The starting commands are written from state_ where it has the value, so the recorded picture
// and the tracked state agree from the first record on.
MetafileBuilder::MetafileBuilder(int32_t width, int32_t height, bool enhanced) : picture_(width, height) {
  picture_.setEnhanced(enhanced);
  picture_.setComments("", "");
  // A defined start, so that the picture plays the same on any target: the player's defaults.
  state_.font.height = 12;
  add(mfc::SetPen{state_.pen});
  add(mfc::SetBrush{state_.brush});
  add(mfc::SetFont{state_.font});
  add(mfc::SetTextAlign{TA_LEFT | TA_TOP});
  add(mfc::SetBkMode{BkMode::Opaque});
  add(mfc::SetBkColor{clWhite});
  add(mfc::SetCopyMode{CopyMode::SrcCopy});
  add(mfc::MoveTo{GdiPoint{}});
}

// Parts that are not there become empty strings, and parts after the second are dropped.
void MetafileBuilder::setComments(std::span<const std::string> parts) {
  picture_.setComments(parts.empty() ? std::string() : parts[0], parts.size() > 1 ? parts[1] : std::string());
}

// The count goes up before the test, so record number kMaxRecords still passes and the next one
// throws.
void MetafileBuilder::countRecord() {
  if (++records_ > MetafileReader::kMaxRecords) throw MetafileFormatError("too many records");
}

// Compares with what is left of the limit instead of adding first, so a huge n cannot wrap the
// sum. The subtraction cannot wrap either, because points_ never grows past the limit.
void MetafileBuilder::countPoints(uint64_t n) {
  if (n > MetafileReader::kMaxPoints - points_) throw MetafileFormatError("too many points");
  points_ += n;
}

void MetafileBuilder::countImagePixels(uint64_t n) {
  if (n > MetafileReader::kMaxImagePixels - imagePixels_) throw MetafileFormatError("pictures too large");
  imagePixels_ += n;
}

// In GDI the drawing mode and the text colour belong to the device context, not to the pen or
// font. Both are therefore carried over from the current state: after setTextColor with red,
// selecting another font still writes red text.
void MetafileBuilder::selectObject(const TableObject& object) {
  switch (object.kind) {
    case TableObject::Kind::Pen: {
      const PenMode mode = state_.pen.mode;
      state_.pen = object.pen;
      state_.pen.mode = mode;
      add(mfc::SetPen{state_.pen});
      break;
    }
    case TableObject::Kind::Brush:
      state_.brush = object.brush;
      add(mfc::SetBrush{state_.brush});
      break;
    case TableObject::Kind::Font: {
      const TColor color = state_.font.color;
      state_.font = object.font;
      state_.font.color = color;
      add(mfc::SetFont{state_.font});
      break;
    }
    case TableObject::Kind::Empty:
    case TableObject::Kind::Other:
      break;  // palettes and regions: nothing to draw with
  }
}

// The mode is part of the pen command, so a change of mode sends the whole current pen again.
void MetafileBuilder::setRop2(uint32_t rop2) {
  switch (rop2) {
    case gdi::R2_NOTXORPEN:
      state_.pen.mode = PenMode::NotXor;
      break;
    case gdi::R2_XORPEN:
      state_.pen.mode = PenMode::Xor;
      break;
    case gdi::R2_NOT:
      state_.pen.mode = PenMode::Not;
      break;
    default:
      state_.pen.mode = PenMode::Copy;  // the other operations draw as a copy
      break;
  }
  add(mfc::SetPen{state_.pen});
}

// The text colour travels inside the font command, so the current font is sent again with the new
// colour.
void MetafileBuilder::setTextColor(uint32_t colorRef) {
  state_.font.color = ColorFromRef(colorRef);
  add(mfc::SetFont{state_.font});
}

void MetafileBuilder::setBkColor(uint32_t colorRef) { add(mfc::SetBkColor{ColorFromRef(colorRef)}); }

// Any other value adds no command and leaves the earlier mode in force.
void MetafileBuilder::setBkMode(uint32_t mode) {
  if (mode == gdi::TRANSPARENT) add(mfc::SetBkMode{BkMode::Transparent});
  if (mode == gdi::OPAQUE) add(mfc::SetBkMode{BkMode::Opaque});
}

// TA_CENTER contains the TA_RIGHT bit and TA_BASELINE the TA_BOTTOM bit, so the mask keeps all
// horizontal and vertical alignments and drops other flags such as TA_UPDATECP.
void MetafileBuilder::setTextAlign(uint32_t flags) { add(mfc::SetTextAlign{flags & (TA_CENTER | TA_BASELINE)}); }

// The origin is also kept in state_, since offsetWindowOrg needs the current value to turn a
// relative move into an absolute command.
void MetafileBuilder::setWindowOrg(GdiPoint p) {
  state_.windowOrg = p;
  add(mfc::SetWindowOrg{p});
}

void MetafileBuilder::offsetWindowOrg(GdiPoint d) {
  setWindowOrg(GdiPoint{state_.windowOrg.X + d.X, state_.windowOrg.Y + d.Y});
}

// A zero side is ignored and the last usable extent stays. An extent that arrives in the pixel
// mode is only remembered; applyExtents sends it once setMapMode turns scaling on, so files may
// set extents and mode in either order.
void MetafileBuilder::setWindowExt(GdiSize s) {
  if (s.cx == 0 || s.cy == 0) return;
  state_.windowExt = s;
  if (state_.scaled) add(mfc::SetWindowExt{s});
}

void MetafileBuilder::setViewportOrg(GdiPoint p) { add(mfc::SetViewportOrg{p}); }

void MetafileBuilder::setViewportExt(GdiSize s) {
  if (s.cx == 0 || s.cy == 0) return;
  state_.viewportExt = s;
  if (state_.scaled) add(mfc::SetViewportExt{s});
}

// In the pixel mode both extents are 1 by 1, which makes one logical unit one pixel and cancels
// any scaling sent before.
void MetafileBuilder::applyExtents() {
  add(mfc::SetWindowExt{state_.scaled ? state_.windowExt : GdiSize{1, 1}});
  add(mfc::SetViewportExt{state_.scaled ? state_.viewportExt : GdiSize{1, 1}});
}

void MetafileBuilder::setMapMode(uint32_t mode) {
  // Modes with fixed physical units are rare in pictures and play as the pixel mode.
  const bool scaled = mode == gdi::MM_ANISOTROPIC || mode == gdi::MM_ISOTROPIC;
  // Moving between the two scaled modes, or between two unscaled ones, changes nothing here and
  // adds no commands.
  if (scaled == state_.scaled) return;
  state_.scaled = scaled;
  applyExtents();
}

// The tracked state is pushed together with the command, so saved_ stays as deep as the save stack
// of the playing canvas.
void MetafileBuilder::saveDC() {
  saved_.push_back(state_);
  add(mfc::SaveDC{});
}

// A negative n counts back from the newest save and a positive n names a save level. With three
// saves, -1 gives target 3, while both -2 and 2 give target 2. Zero and levels that do not exist
// are ignored.
void MetafileBuilder::restoreDC(int32_t n) {
  const int64_t depth = static_cast<int64_t>(saved_.size());
  const int64_t target = n < 0 ? depth + n + 1 : n;
  if (n == 0 || target < 1 || target > depth) return;
  state_ = saved_[static_cast<size_t>(target - 1)];
  // The restored level and all above it are used up. The command is always written in the relative
  // form: depth 3 and target 2 give -2.
  saved_.resize(static_cast<size_t>(target - 1));
  add(mfc::RestoreDC{static_cast<int32_t>(-(depth - target + 1))});
}

// The counts must not add up to more than the number of points, since the rings are cut out by
// iterator without a check here. Callers test the sum first, as the EMF reader does.
void MetafileBuilder::polyPoly(const std::vector<GdiPoint>& points, const std::vector<uint32_t>& counts, bool closed) {
  std::vector<std::vector<GdiPoint>> rings;
  size_t at = 0;
  for (const uint32_t n : counts) {
    // A ring of fewer than two points draws nothing, but its points are still stepped over so that
    // the next ring starts at the right place.
    if (n >= 2)
      rings.emplace_back(points.begin() + static_cast<ptrdiff_t>(at), points.begin() + static_cast<ptrdiff_t>(at + n));
    at += n;
  }
  if (rings.empty()) return;
  if (!closed) {
    for (std::vector<GdiPoint>& ring : rings) add(mfc::Polyline{std::move(ring)});
    return;
  }
  if (rings.size() == 1) {
    add(mfc::Polygon{std::move(rings[0])});
    return;
  }
  // One polygon for the fill: each further ring is reached from the first point and left back to it, so every
  // bridge is passed twice and cancels under the alternate rule.  The bridges must not show, so the fill goes
  // with the null pen and the rings are outlined after it.
  const GdiPoint anchor = rings[0][0];
  // For rings A0 A1 A2 and B0 B1 B2 the fill runs A0 A1 A2 A0 B0 B1 B2 B0 A0. Ending each ring on
  // the anchor lets the next one start from there.
  std::vector<GdiPoint> fill = rings[0];
  fill.push_back(anchor);
  for (size_t k = 1; k < rings.size(); ++k) {
    fill.insert(fill.end(), rings[k].begin(), rings[k].end());
    fill.push_back(rings[k][0]);
    fill.push_back(anchor);
  }
  const PenSpec outline = state_.pen;
  // With a null pen there is no outline to draw, so the fill alone is enough and the pen need not
  // be switched.
  if (outline.style == PenStyle::Null) {
    add(mfc::Polygon{std::move(fill)});
    return;
  }
  // state_.pen is left alone during the switch; the SetPen after the fill brings the played pen
  // back in line with it.
  PenSpec none = outline;
  none.style = PenStyle::Null;
  add(mfc::SetPen{none});
  add(mfc::Polygon{std::move(fill)});
  add(mfc::SetPen{outline});
  for (std::vector<GdiPoint>& ring : rings) {
    // A polyline does not close itself, so the first point is repeated to draw the last edge.
    ring.push_back(ring[0]);
    add(mfc::Polyline{std::move(ring)});
  }
}

// Raster operations other than the three tested are drawn as a plain copy. The edges of the
// destination are put in order first, so a rectangle given from right to left is not taken for an
// empty one.
void MetafileBuilder::image(RasterPicture picture, const GdiRect& dest, uint32_t rop) {
  CopyMode mode = CopyMode::SrcCopy;
  if (rop == gdi::SRCPAINT) mode = CopyMode::SrcPaint;
  if (rop == gdi::SRCAND) mode = CopyMode::SrcAnd;
  if (rop == gdi::SRCINVERT) mode = CopyMode::SrcInvert;
  const GdiRect d{std::min(dest.L, dest.R), std::min(dest.T, dest.B), std::max(dest.L, dest.R),
                  std::max(dest.T, dest.B)};
  if (d.isEmpty() || picture.pixels.empty()) return;
  // The copy mode is written only when it changes, which works because the constructor writes
  // SrcCopy at the start and restoreDC brings state_.copyMode back with the rest.
  if (mode != state_.copyMode) {
    state_.copyMode = mode;
    add(mfc::SetCopyMode{mode});
  }
  add(mfc::StretchImage{std::move(picture), d});
}

// The mask removes the type, cap and join bits of extended pens. The cast needs the PenStyle
// values from solid to null to be numbered like the PS_ constants.
PenStyle PenStyleFromFile(uint32_t style) {
  const uint32_t s = style & gdi::PS_STYLE_MASK;
  return s <= gdi::PS_NULL ? static_cast<PenStyle>(s) : PenStyle::Solid;  // inside-frame and user styles: solid
}

BrushSpec BrushFromFile(uint32_t style, uint32_t colorRef) {
  if (style == gdi::BS_NULL) return BrushSpec{clBlack, BrushStyle::Clear};
  // Hatched brushes fill in their colour; pattern brushes (style 3 and up) as grey.
  return BrushSpec{style <= 2 ? ColorFromRef(colorRef) : clGray, BrushStyle::Solid};
}

// The sign, which in Windows tells character height from cell height, is dropped: -16 and 16 both
// give 16. The value is widened before abs because the magnitude of the smallest int32 does not
// fit in 32 bits.
int32_t FontEmFromFile(int32_t height) {
  if (height == 0) return 12;  // the player's default size
  return static_cast<int32_t>(std::clamp<int64_t>(std::abs(static_cast<int64_t>(height)), 1, 32767));
}

// Sides round to whole pixels and are at least 1, so 0.3 gives 1. The negated comparison also
// refuses NaN, which would pass a plain test for being greater.
int32_t PictureSide(double pixels) {
  const double px = std::nearbyint(std::abs(pixels));
  if (!(px <= 32767.0)) throw MetafileFormatError("picture too large");
  return std::max(static_cast<int32_t>(px), 1);
}

// Splits text at its NUL characters. "A\0B\0\0" is cut into "A", "B" and an empty part, which is
// then removed, leaving the pair. Text without a NUL or with fewer than two parts left is no
// comment pair and gives nothing.
std::optional<std::vector<std::string>> CommentParts(const std::u32string& text) {
  if (text.find(U'\0') == std::u32string::npos) return std::nullopt;
  std::vector<std::string> parts;
  size_t start = 0;
  while (start < text.size()) {
    const size_t end = std::min(text.find(U'\0', start), text.size());
    parts.push_back(CodePointsToUtf8(std::u32string_view(text).substr(start, end - start)));
    start = end + 1;
  }
  while (!parts.empty() && parts.back().empty()) parts.pop_back();
  if (parts.size() < 2) return std::nullopt;
  return parts;
}

namespace {

// Header and palette of a DIB; the pixels follow in the packed form.
struct DibLayout {
  int32_t width = 0;
  int32_t height = 0;  // positive: rows bottom up
  uint32_t bitCount = 0;
  std::vector<uint32_t> palette;
  size_t headerBytes = 0;  // header and palette
  // False means a valid but unsupported form: the picture is left out and the rest of the file
  // still plays.
  bool readable = false;
};

// Damaged sizes throw and so reject the whole file, while a form that is merely not supported
// comes back with readable unset.
DibLayout ReadDibLayout(std::span<const uint8_t> info) {
  LeCursor c(info);
  DibLayout d;
  const uint32_t headerSize = c.u32();
  if (headerSize < gdi::BITMAPINFOHEADER_SIZE) return d;  // core headers are not read
  // The header size includes its own four bytes, which have been read already.
  c.need(headerSize - 4);
  d.width = c.i32();
  d.height = c.i32();
  c.u16();  // planes
  d.bitCount = c.u16();
  const uint32_t compression = c.u32();
  c.skip(12);  // image size and resolution
  const uint32_t used = c.u32();
  if (d.width <= 0 || d.height == 0 || d.height == std::numeric_limits<int32_t>::min()) {
    throw MetafileFormatError("picture without pixels");
  }
  // A negative height means that the rows are stored top down; only its magnitude is a size.
  const int64_t rows = d.height < 0 ? -static_cast<int64_t>(d.height) : d.height;
  // Both limits are needed: a picture of 16384 by 16384 passes the side limit but has eight times
  // the allowed pixels.
  if (d.width > MetafileReader::kMaxImageSide || rows > MetafileReader::kMaxImageSide ||
      static_cast<uint64_t>(d.width) * static_cast<uint64_t>(rows) > MetafileReader::kMaxImagePixels) {
    throw MetafileFormatError("picture too large");
  }
  // Longer headers carry extra fields after the ones read, so the palette is found by the declared
  // size.
  c.seek(headerSize);
  if (d.bitCount <= 8) {
    // A used count of zero stands for the full palette of the depth, which is 16 entries for 4
    // bits.
    const uint32_t entries = used != 0 ? used : (1u << std::min<uint32_t>(d.bitCount, 8));
    if (entries > 256) throw MetafileFormatError("palette too large");
    c.need(static_cast<size_t>(entries) * 4);
    for (uint32_t i = 0; i < entries; ++i) {
      // Entries are stored blue, green, red and a spare byte, and are turned into 0x00RRGGBB.
      const uint8_t b = c.u8();
      const uint8_t g = c.u8();
      const uint8_t r = c.u8();
      c.u8();
      d.palette.push_back((static_cast<uint32_t>(r) << 16) | (static_cast<uint32_t>(g) << 8) | b);
    }
  }
  d.headerBytes = c.position();
  const bool knownDepth =
      d.bitCount == 1 || d.bitCount == 4 || d.bitCount == 8 || d.bitCount == 16 || d.bitCount == 24 || d.bitCount == 32;
  d.readable = compression == gdi::BI_RGB && knownDepth;
  return d;
}

std::optional<RasterPicture> DecodeDibPixels(const DibLayout& d,
                                             std::span<const uint8_t> bits,
                                             MetafileBuilder& builder) {
  if (!d.readable) return std::nullopt;
  const uint64_t rows = d.height < 0 ? static_cast<uint64_t>(-static_cast<int64_t>(d.height)) : d.height;
  // Rows are padded to a multiple of four bytes: 5 pixels of 24 bits are 120 bits, which round up
  // to 128, or 16 bytes.
  const uint64_t stride = ((static_cast<uint64_t>(d.width) * d.bitCount + 31) / 32) * 4;
  // This one test covers every row read below. The product cannot overflow, because ReadDibLayout
  // has limited both sides.
  if (stride * rows > bits.size()) throw MetafileFormatError("picture pixels beyond the record");
  builder.countImagePixels(static_cast<uint64_t>(d.width) * rows);
  RasterPicture p;
  p.width = d.width;
  p.height = static_cast<int32_t>(rows);
  p.pixels.resize(static_cast<size_t>(d.width) * rows);
  for (uint64_t y = 0; y < rows; ++y) {
    // The result is always top down, so for a bottom-up file output row 0 comes from the last
    // stored row.
    const uint64_t fileRow = d.height > 0 ? rows - 1 - y : y;
    const uint8_t* row = bits.data() + fileRow * stride;
    uint32_t* out = &p.pixels[static_cast<size_t>(y * static_cast<uint64_t>(d.width))];
    for (int32_t x = 0; x < d.width; ++x) {
      uint32_t rgb = 0;
      switch (d.bitCount) {
        case 1:
        case 4:
        case 8: {
          const uint32_t bitPos = static_cast<uint32_t>(x) * d.bitCount;
          // Pixels are packed from the high bits down. For x = 3 at 4 bits, bitPos is 12, so byte
          // 1 is shifted by 8 - 4 - 4 = 0 and masked with 15, which is its low half.
          const uint32_t index = (row[bitPos / 8] >> (8 - d.bitCount - bitPos % 8)) & ((1u << d.bitCount) - 1);
          // The palette may be shorter than the depth allows; an index past its end gives black.
          rgb = index < d.palette.size() ? d.palette[index] : 0;
          break;
        }
        case 16: {
          const uint32_t v = row[2 * x] | (row[2 * x + 1] << 8);
          // Stretches five bits to the range 0 to 255: 31 gives 255 and 16 gives 131. The top bit
          // of the 16-bit pixel is not used.
          const auto five = [](uint32_t c) { return (c & 31u) * 255u / 31u; };
          rgb = (five(v >> 10) << 16) | (five(v >> 5) << 8) | five(v);
          break;
        }
        default: {
          // Serves 24 and 32 bits alike: blue comes first, and the fourth byte of a 32-bit pixel
          // is ignored.
          const size_t at = static_cast<size_t>(x) * (d.bitCount / 8);
          rgb = (static_cast<uint32_t>(row[at + 2]) << 16) | (static_cast<uint32_t>(row[at + 1]) << 8) | row[at];
          break;
        }
      }
      out[x] = 0xFF000000u | rgb;
    }
  }
  return p;
}

}  // namespace

std::optional<RasterPicture> DecodeDib(std::span<const uint8_t> info,
                                       std::span<const uint8_t> bits,
                                       MetafileBuilder& builder) {
  return DecodeDibPixels(ReadDibLayout(info), bits, builder);
}

std::optional<RasterPicture> DecodePackedDib(std::span<const uint8_t> dib, MetafileBuilder& builder) {
  const DibLayout d = ReadDibLayout(dib);
  // In the packed form the pixels start right after the palette. The min keeps subspan within its
  // precondition.
  return DecodeDibPixels(d, dib.subspan(std::min(d.headerBytes, dib.size())), builder);
}

// A source rectangle that does not lie wholly inside the picture returns the picture uncut. The
// tests subtract w and h from the picture's sides instead of adding them to x and y, which could
// overflow.
RasterPicture CropPicture(RasterPicture picture, int32_t x, int32_t y, int32_t w, int32_t h) {
  if (x < 0 || y < 0 || w <= 0 || h <= 0 || x > picture.width - w || y > picture.height - h) return picture;
  if (x == 0 && y == 0 && w == picture.width && h == picture.height) return picture;
  RasterPicture part;
  part.width = w;
  part.height = h;
  part.pixels.resize(static_cast<size_t>(w) * static_cast<size_t>(h));
  for (int32_t row = 0; row < h; ++row) {
    std::copy_n(
        &picture.pixels[static_cast<size_t>(y + row) * static_cast<size_t>(picture.width) + static_cast<size_t>(x)], w,
        &part.pixels[static_cast<size_t>(row) * static_cast<size_t>(w)]);
  }
  return part;
}

}  // namespace mfread

// Each test checks the length first and starts a fresh cursor, so a format that does not match
// leaves no read position behind for the next.
MetafileReader::Kind MetafileReader::Detect(std::span<const uint8_t> bytes) {
  LeCursor c(bytes);
  if (bytes.size() >= 4 && c.u32() == wmf::kPlaceableKey) return Kind::PlaceableWmf;
  if (bytes.size() >= 44) {
    LeCursor e(bytes);
    const uint32_t type = e.u32();
    // After the 4-byte type, skipping 36 bytes leads to the signature at offset 40, which is why
    // 44 bytes are needed.
    e.skip(36);
    if (type == emf::EMR_HEADER && e.u32() == emf::kSignature) return Kind::Emf;
  }
  if (bytes.size() >= 6) {
    LeCursor w(bytes);
    const uint16_t type = w.u16();
    const uint16_t headerWords = w.u16();
    const uint16_t version = w.u16();
    if ((type == wmf::kMemoryMetafile || type == wmf::kDiskMetafile) && headerWords == wmf::kHeaderWords &&
        (version == wmf::kVersion || version == wmf::kVersion1)) {
      return Kind::PlainWmf;
    }
  }
  return Kind::Unknown;
}

// Format errors and failed allocations from the readers end here as an empty result; other
// exceptions pass through. On success the error string is not touched.
std::optional<Metafile> MetafileReader::Read(std::span<const uint8_t> bytes, std::string* error) {
  try {
    switch (Detect(bytes)) {
      case Kind::PlaceableWmf:
        return mfread::ReadWmfFile(bytes, true);
      case Kind::PlainWmf:
        return mfread::ReadWmfFile(bytes, false);
      case Kind::Emf:
        return mfread::ReadEmfFile(bytes);
      case Kind::Unknown:
        break;
    }
    if (error != nullptr) *error = "not a metafile";
  } catch (const MetafileFormatError& e) {
    if (error != nullptr) *error = e.what();
  } catch (const std::bad_alloc&) {
    if (error != nullptr) *error = "out of memory";
  }
  return std::nullopt;
}

std::optional<Metafile> MetafileReader::ReadFile(const std::string& path, std::string* error) {
  // Opened at its end so that tellg gives the size, which is checked before the buffer is
  // allocated.
  std::ifstream in(path, std::ios::binary | std::ios::ate);
  if (!in) {
    if (error != nullptr) *error = "cannot open " + path;
    return std::nullopt;
  }
  const std::streamoff size = in.tellg();
  if (size < 0 || static_cast<uint64_t>(size) > kMaxFileBytes) {
    if (error != nullptr) *error = "file too large";
    return std::nullopt;
  }
  std::vector<uint8_t> bytes(static_cast<size_t>(size));
  in.seekg(0);
  if (!in.read(reinterpret_cast<char*>(bytes.data()), size)) {
    if (error != nullptr) *error = "cannot read " + path;
    return std::nullopt;
  }
  return Read(bytes, error);
}

}  // namespace platform
