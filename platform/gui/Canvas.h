#pragma once

// The drawing surface of the designer, with the semantics of the Windows canvas the program was written for:
// lines leave their end pixel, rectangles and ellipses cover L..R-1 and T..B-1, text is placed by the Windows
// text-align flags, pens have the inverting modes, and logical coordinates go through a window/viewport mapping.
// Every back-end (QtCanvas on images, widgets, PDF, printers and SVG; RecordingCanvas for in-memory pictures;
// the metafile writers) keeps these rules itself, so no caller converts.
//
// This header is Qt-free: it has its own point, rectangle, pen, brush and font types and uses the stored colour
// packing TColor.  A canvas is used from one thread at a time.

#include <cstdint>
#include <optional>
#include <span>
#include <string>
#include <string_view>
#include <vector>

#include "ColorCodec.h"

namespace platform {

class Metafile;

struct GdiPoint {
  int32_t X = 0;
  int32_t Y = 0;
  friend bool operator==(const GdiPoint&, const GdiPoint&) = default;
};

struct GdiSize {
  int32_t cx = 0;
  int32_t cy = 0;
  friend bool operator==(const GdiSize&, const GdiSize&) = default;
};

// A rectangle with exclusive right and bottom edges: it covers the pixels L..R-1 and T..B-1.
struct GdiRect {
  int32_t L = 0;
  int32_t T = 0;
  int32_t R = 0;
  int32_t B = 0;
  int32_t width() const { return R - L; }
  int32_t height() const { return B - T; }
  // No pixel inside: R <= L or B <= T.
  bool isEmpty() const { return R <= L || B <= T; }
  friend bool operator==(const GdiRect&, const GdiRect&) = default;
};

// Pen styles in the order of the Windows PS_SOLID .. PS_NULL codes.  Styles other than Solid and Null apply to
// pens of width 0 and 1 only; wider pens draw solid.
enum class PenStyle : uint8_t { Solid, Dash, Dot, DashDot, DashDotDot, Null };
// Copy paints the pen or brush colour; NotXor, Xor and Not combine with the pixels below (exact on raster
// targets, where drawing twice restores every pixel; other targets draw them as Copy).
enum class PenMode : uint8_t { Copy, NotXor, Xor, Not };
enum class BrushStyle : uint8_t { Solid, Clear };
// Opaque fills the cell behind text and the gaps of styled lines with the background colour.
enum class BkMode : uint8_t { Transparent, Opaque };
// How pictures combine with the pixels below: SrcCopy draws them (alpha blended); the others are the raster
// operations or, and, xor on raster targets and SrcCopy elsewhere.
enum class CopyMode : uint8_t { SrcCopy, SrcPaint, SrcAnd, SrcInvert };

struct PenSpec {
  TColor color = clBlack;
  int32_t width = 0;  // logical units; 0 is the cosmetic pen of one device pixel
  PenStyle style = PenStyle::Solid;
  PenMode mode = PenMode::Copy;
  friend bool operator==(const PenSpec&, const PenSpec&) = default;
};

struct BrushSpec {
  TColor color = clWhite;
  BrushStyle style = BrushStyle::Solid;
  friend bool operator==(const BrushSpec&, const BrushSpec&) = default;
};

struct FontSpec {
  std::string face = "DejaVu Sans";
  int32_t size = 8;    // points; the em height is round(size * dpiY / 72) device pixels of the canvas
  int32_t height = 0;  // em height in logical units; when above 0 it takes the place of size
  bool bold = false;
  bool italic = false;
  bool underline = false;
  bool strikeOut = false;
  TColor color = clBlack;
  int32_t escapement = 0;  // tenths of a degree counter-clockwise: 900 reads upwards, 2700 downwards
  int32_t charset = 1;     // Windows charset code (1 default, 2 symbol), kept for the metafile writers
  friend bool operator==(const FontSpec&, const FontSpec&) = default;
};

// The em height of a font in logical units of a canvas with vertical resolution dpiY: font.height when it is
// above 0, else round(font.size * dpiY / 72) (halves to even); at least 1.  8 points are 11 pixels at 96 dpi.
int32_t FontEmHeight(const FontSpec& font, int32_t dpiY);

// Text-align flags with their Windows values.  Horizontal: TA_LEFT, TA_RIGHT, TA_CENTER; vertical: TA_TOP (the
// text's top at y), TA_BOTTOM (its descent line at y), TA_BASELINE (its baseline at y).
inline constexpr uint32_t TA_LEFT = 0;
inline constexpr uint32_t TA_RIGHT = 2;
inline constexpr uint32_t TA_CENTER = 6;
inline constexpr uint32_t TA_TOP = 0;
inline constexpr uint32_t TA_BOTTOM = 8;
inline constexpr uint32_t TA_BASELINE = 24;

// Options of extTextOut, with their Windows values.
inline constexpr uint32_t ETO_OPAQUE = 2;   // fill the rectangle with the background colour first
inline constexpr uint32_t ETO_CLIPPED = 4;  // paint nothing outside the rectangle

// What a target can do.  dpiX and dpiY are its logical resolution; isRaster: pixels can be read, inverted and
// combined (images, back buffers); supportsRop2: pen modes other than Copy take effect (raster targets and the
// metafile recorders); isMetafile: drawing is recorded; isPrinter: printer and PDF pages.
struct CanvasCaps {
  int32_t dpiX = 96;
  int32_t dpiY = 96;
  bool isRaster = false;
  bool supportsRop2 = false;
  bool isMetafile = false;
  bool isPrinter = false;
};

// Metrics of the current font in logical units: height = ascent + descent.
struct FontMetrics {
  int32_t ascent = 0;
  int32_t descent = 0;
  int32_t height = 0;
  int32_t emHeight = 0;
  int32_t averageCharWidth = 0;
};

// A 32-bit raster picture the caller owns: premultiplied ARGB pixels (0xAARRGGBB in native byte order), rows top
// down, `stride` bytes from one row to the next.  The pixels must outlive the call that takes the view.
struct ImageView {
  int32_t width = 0;
  int32_t height = 0;
  int32_t stride = 0;
  const uint32_t* pixels = nullptr;
  bool isEmpty() const { return width <= 0 || height <= 0 || pixels == nullptr; }
};

// Everything a saveDC keeps: the drawing state and the mapping of logical to device coordinates.
struct CanvasState {
  PenSpec pen;
  BrushSpec brush;
  FontSpec font;
  uint32_t textAlign = TA_LEFT | TA_TOP;
  BkMode bkMode = BkMode::Opaque;
  TColor bkColor = clWhite;
  CopyMode copyMode = CopyMode::SrcCopy;
  GdiPoint penPos;
  // device = frame(viewport(window(logical))): window and viewport as the anisotropic mapping of the Windows
  // canvas, frame the mapping of the pictures being played (identity outside a picture).
  GdiPoint windowOrg;
  GdiSize windowExt{1, 1};
  GdiPoint viewportOrg;
  GdiSize viewportExt{1, 1};
  double frameScaleX = 1.0;
  double frameScaleY = 1.0;
  double frameOffsetX = 0.0;
  double frameOffsetY = 0.0;
};

// The affine logical-to-device map of a state: device = (x * scaleX + offsetX, y * scaleY + offsetY).
struct CanvasMapping {
  double scaleX = 1.0;
  double scaleY = 1.0;
  double offsetX = 0.0;
  double offsetY = 0.0;
  bool isIdentity() const { return scaleX == 1.0 && scaleY == 1.0 && offsetX == 0.0 && offsetY == 0.0; }
};
CanvasMapping MappingOf(const CanvasState& state);

// The canvas interface.  The state (pen, brush, font, alignment, background, copy mode, current position,
// mapping) lives here; back-ends implement the drawing operations and are told of every state change, saveDC and
// restoreDC.  Coordinates are logical units; rectangles exclude their right and bottom edges.
class Canvas {
 public:
  Canvas() = default;
  Canvas(const Canvas&) = delete;
  Canvas& operator=(const Canvas&) = delete;
  virtual ~Canvas() = default;

  virtual CanvasCaps caps() const = 0;

  // State.  Setters assign and tell the back-end only when the value changes.
  const CanvasState& state() const { return state_; }
  const PenSpec& pen() const { return state_.pen; }
  void setPen(const PenSpec& pen);
  void setPenColor(TColor color);
  void setPenWidth(int32_t width);
  void setPenStyle(PenStyle style);
  void setPenMode(PenMode mode);
  const BrushSpec& brush() const { return state_.brush; }
  void setBrush(const BrushSpec& brush);
  void setBrushColor(TColor color);
  void setBrushStyle(BrushStyle style);
  const FontSpec& font() const { return state_.font; }
  void setFont(const FontSpec& font);
  uint32_t textAlign() const { return state_.textAlign; }
  void setTextAlign(uint32_t flags);
  BkMode bkMode() const { return state_.bkMode; }
  void setBkMode(BkMode mode);
  TColor bkColor() const { return state_.bkColor; }
  void setBkColor(TColor color);
  CopyMode copyMode() const { return state_.copyMode; }
  void setCopyMode(CopyMode mode);
  GdiPoint penPos() const { return state_.penPos; }

  // Mapping.  An extent of 0 in either direction is refused (false, nothing changes).
  void setWindowOrg(int32_t x, int32_t y);
  bool setWindowExt(int32_t cx, int32_t cy);
  void setViewportOrg(int32_t x, int32_t y);
  bool setViewportExt(int32_t cx, int32_t cy);
  // From here until the restoreDC that undoes it, `bounds` (the coordinates of a picture) maps onto `dest`
  // (current logical coordinates), and window and viewport start again as the identity inside the picture.
  // False (nothing changes) for an empty bounds or dest.  Call it after a saveDC.
  bool enterPictureFrame(const GdiRect& bounds, const GdiRect& dest);

  // Saves the state (and the clip) and returns the new save level (1 for the first).
  int32_t saveDC();
  // A level > 0 restores the state saved by the saveDC that returned it, dropping every later save; a level < 0
  // goes that many saves back (-1: the last one).  False, with nothing changed, for a level not on the stack.
  bool restoreDC(int32_t level);
  int32_t saveLevel() const { return static_cast<int32_t>(saved_.size()); }

  // Lines: from the current position to (x, y), leaving the end pixel; the position becomes (x, y).
  void moveTo(int32_t x, int32_t y);
  void lineTo(int32_t x, int32_t y);
  // Joined lines through the points; joints are painted once and the last point is left, as by lineTo.
  virtual void polyline(std::span<const GdiPoint> points) = 0;
  // Closed polygon, filled with the brush (alternate rule), outlined with the pen.
  virtual void polygon(std::span<const GdiPoint> points) = 0;
  // Cubic Bézier curves through 1 + 3n points, outlined with the pen.
  virtual void polyBezier(std::span<const GdiPoint> points) = 0;
  // Shapes in the box (L, T, R, B): the pen outlines L..R-1 and T..B-1, the brush fills the inside.  With the
  // null pen the fill covers L..R-2 and T..B-2, as on the Windows canvas.
  virtual void rectangle(const GdiRect& box) = 0;
  virtual void roundRect(const GdiRect& box, int32_t cornerWidth, int32_t cornerHeight) = 0;
  virtual void ellipse(const GdiRect& box) = 0;
  // The part of the ellipse in box that runs counter-clockwise from the radial through `start` to the radial
  // through `end` (the same radial twice: the whole ellipse).  chord closes it with a straight line and fills it.
  virtual void arc(const GdiRect& box, GdiPoint start, GdiPoint end) = 0;
  virtual void chord(const GdiRect& box, GdiPoint start, GdiPoint end) = 0;
  // L..R-1 and T..B-1 with the brush, whatever the pen mode; nothing with the clear brush.
  virtual void fillRect(const GdiRect& rect) = 0;
  // A one-unit frame inside rect in the brush colour.
  virtual void frameRect(const GdiRect& rect) = 0;
  // One pixel in a colour, whatever the pen mode.
  virtual void setPixel(int32_t x, int32_t y, TColor color) = 0;

  // Text (UTF-8) at the reference point (x, y) by the text-align flags, in the font colour; turned by the
  // font's escapement about the reference point.  With the opaque background mode the text cell is filled
  // with the background colour first.
  void textOut(int32_t x, int32_t y, std::string_view text);
  // textOut with ETO_OPAQUE and ETO_CLIPPED options over rect (rect is ignored without options).
  virtual void extTextOut(int32_t x, int32_t y, uint32_t options, const GdiRect& rect, std::string_view text) = 0;
  // Text with tab stops every tabChars average character widths from x (tabChars < 1 counts as 1); the parts
  // are placed left-aligned, vertically by the text-align flags.
  void tabbedTextOut(int32_t x, int32_t y, std::string_view text, int32_t tabChars);
  // Width and height (ascent + descent, whatever the text) of one line of text in the current font.
  virtual GdiSize textExtent(std::string_view text) = 0;
  virtual FontMetrics fontMetrics() = 0;
  // Text shortened with a trailing ellipsis so that it is at most maxWidth wide (unchanged when it fits).
  virtual std::string elidedText(std::string_view text, int32_t maxWidth) = 0;
  // The single-line text measured into rect from its top-left corner: R = L + width, B = T + height.
  void drawTextCalcRect(std::string_view text, GdiRect& rect);

  // The dotted inverting focus frame of rect (drawing it twice removes it) and the inversion of rect's pixels.
  // Both act on raster targets only; other targets draw nothing.
  virtual void drawFocusRect(const GdiRect& rect) = 0;
  virtual void invertRect(const GdiRect& rect) = 0;

  // A raster picture stretched into dest, combined by the copy mode.
  virtual void stretchDraw(const ImageView& image, const GdiRect& dest) = 0;
  // A recorded picture stretched into dest (Metafile::play).
  void stretchDraw(const Metafile& picture, const GdiRect& dest);

  // Narrows the clip to rect (saved and restored with the state).
  virtual void intersectClip(const GdiRect& rect) = 0;

  // The colour of a pixel of a raster target; nothing outside the target or on other targets.
  virtual std::optional<TColor> pixel(int32_t x, int32_t y) = 0;

 protected:
  // Which part of the state changed.
  enum class StatePart : uint8_t {
    Pen,
    Brush,
    Font,
    TextAlign,
    BkMode,
    BkColor,
    CopyMode,
    PenPos,
    WindowOrg,
    WindowExt,
    ViewportOrg,
    ViewportExt
  };
  virtual void onStateChanged(StatePart part) = 0;
  // The line of lineTo; the base class moves the current position to `to` afterwards (no PenPos change).
  virtual void drawLineTo(GdiPoint from, GdiPoint to) = 0;
  // After the state was pushed (level = the new save level); before the state is popped `count` times.
  virtual void onSaveDC(int32_t level) = 0;
  virtual void onRestoreDC(int32_t count) = 0;
  // Called after a picture frame was entered (the mapping of the state changed).
  virtual void onEnterPictureFrame(const GdiRect& bounds, const GdiRect& dest) = 0;
  CanvasState& mutableState() { return state_; }

 private:
  CanvasState state_;
  std::vector<CanvasState> saved_;
};

}  // namespace platform
