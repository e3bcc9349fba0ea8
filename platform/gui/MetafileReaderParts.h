#pragma once

// Internals of MetafileReader shared by its WMF and EMF halves: the builder that turns a player's drawing state
// into Metafile commands, the object table, and the DIB decoder.  Every failure throws MetafileFormatError.

#include <cstdint>
#include <map>
#include <optional>
#include <span>
#include <string>
#include <vector>

#include "Metafile.h"
#include "MetafileBytes.h"

namespace platform::mfread {

// An object of the player's table.
struct TableObject {
  enum class Kind : uint8_t { Empty, Pen, Brush, Font, Other };
  Kind kind = Kind::Empty;
  PenSpec pen;  // without its mode (the raster operation is separate state)
  BrushSpec brush;
  FontSpec font;  // without its colour (the text colour is separate state)
};

// The table of the size a file declares; only the slots in use take memory, so a large declared size costs
// nothing.
class ObjectTable {
 public:
  explicit ObjectTable(uint32_t size) : size_(size) {}
  uint32_t size() const { return size_; }
  // The object in a slot (an empty one when none is there); throws past the declared size.
  const TableObject& at(uint32_t index) const;
  // Puts an object into a slot (an empty one frees it); throws past the declared size.
  void set(uint32_t index, const TableObject& object);
  // WMF: the lowest free slot takes a new object; throws when the table is full.
  void addToLowestFree(const TableObject& object);

 private:
  uint32_t size_ = 0;
  std::map<uint32_t, TableObject> used_;
};

// The picture being read and the drawing state that state records change.
class MetafileBuilder {
 public:
  MetafileBuilder(int32_t width, int32_t height, bool enhanced);
  Metafile take() { return std::move(picture_); }
  void setComments(std::span<const std::string> parts);

  // Counts one record; throws past MetafileReader::kMaxRecords.
  void countRecord();
  // Counts points before they are read; throws past MetafileReader::kMaxPoints.
  void countPoints(uint64_t n);
  // Counts the pixels of a raster picture before they are decoded; throws past MetafileReader::kMaxImagePixels
  // for the whole file.
  void countImagePixels(uint64_t n);

  void add(MetafileCommand command) { picture_.append(std::move(command)); }
  void selectObject(const TableObject& object);
  void setRop2(uint32_t rop2);
  void setTextColor(uint32_t colorRef);
  void setBkColor(uint32_t colorRef);
  void setBkMode(uint32_t mode);
  void setTextAlign(uint32_t flags);
  void setWindowOrg(GdiPoint p);
  void offsetWindowOrg(GdiPoint d);
  void setWindowExt(GdiSize s);
  void setViewportOrg(GdiPoint p);
  void setViewportExt(GdiSize s);
  void setMapMode(uint32_t mode);
  void saveDC();
  // n < 0: that many saves back; n > 0: the save of that level.  Ignored when no such save exists.
  void restoreDC(int32_t n);
  // Rings of points (counts give each ring's length): closed rings filled together under the alternate rule and
  // outlined with the pen, or open polylines.
  void polyPoly(const std::vector<GdiPoint>& points, const std::vector<uint32_t>& counts, bool closed);
  void image(RasterPicture picture, const GdiRect& dest, uint32_t rop);
  const PenSpec& pen() const { return state_.pen; }

 private:
  struct State {
    PenSpec pen;
    BrushSpec brush;
    FontSpec font;
    CopyMode copyMode = CopyMode::SrcCopy;
    GdiPoint windowOrg;
    GdiSize windowExt{1, 1};
    GdiSize viewportExt{1, 1};
    bool scaled = false;  // a map mode with extents (EMF); WMF pictures always use them
  };
  void applyExtents();

  Metafile picture_;
  State state_;
  std::vector<State> saved_;
  uint32_t records_ = 0;
  uint64_t points_ = 0;
  uint64_t imagePixels_ = 0;
};

// Colours of files: COLORREF 0x00BBGGRR, the packing of TColor for RGB.
inline TColor ColorFromRef(uint32_t ref) { return static_cast<TColor>(ref & 0x00FFFFFFu); }
PenStyle PenStyleFromFile(uint32_t style);
BrushSpec BrushFromFile(uint32_t style, uint32_t colorRef);
// The em height of a font's height field (negative: em height; positive: cell height, taken as the em height).
int32_t FontEmFromFile(int32_t height);
// A picture side of that many pixels, rounded (at least 1); throws above 32767.
int32_t PictureSide(double pixels);
// The comment pair of "<created-by>\0<description>\0\0", or nothing for other data.
std::optional<std::vector<std::string>> CommentParts(const std::u32string& text);

// A DIB (BITMAPINFOHEADER, palette, pixels) as an opaque picture, its pixels counted by the builder; nothing for
// forms not read (compressed, core headers); throws when its sizes do not fit the bytes or the limits.
std::optional<RasterPicture> DecodeDib(std::span<const uint8_t> info,
                                       std::span<const uint8_t> bits,
                                       MetafileBuilder& builder);
// The same for a DIB whose pixels follow its header and palette.
std::optional<RasterPicture> DecodePackedDib(std::span<const uint8_t> dib, MetafileBuilder& builder);
// The part (x, y, w, h) of a picture, counted from its top; the whole picture when the part does not fit.
RasterPicture CropPicture(RasterPicture picture, int32_t x, int32_t y, int32_t w, int32_t h);

// The halves: bytes of a whole file in, picture out.
Metafile ReadWmfFile(std::span<const uint8_t> bytes, bool placeable);
Metafile ReadEmfFile(std::span<const uint8_t> bytes);

}  // namespace platform::mfread
