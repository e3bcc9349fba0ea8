#pragma once

// What the two metafile writers (WmfCanvas, EmfCanvas) share: a Canvas that turns every call into records of
// the Windows drawing model without a painter, so that pen modes, text alignment, clipped and rotated text, saves
// and the window mapping are written as themselves.  The file's drawing state (selected objects, raster
// operation, colours, modes, window, current position) is tracked as a player will hold it, and each drawing
// call first writes only the state it depends on, so equal pens, brushes and fonts are created once and a file
// read back and written again gives the same bytes.  The records that are a plain list of numbers in both
// formats (state, positions, boxes, arcs, pixels, clips) go through one writeSimple; a format writes only its
// objects, polygons, text, images and the end itself.
//
// Objects live in a table of slots (the lowest free slot at creation); an object that no saved state selects
// stays cached for reuse until more than kCachedObjects are alive, then the least recently used goes.
//
// Mapping: the canvas's window, viewport and picture frames map logical units onto the picture (0, 0, width,
// height).  When that map is a whole-numbered window over the picture, the file gets that window and logical
// coordinates; otherwise (a picture played at an odd scale into this one) the writer maps coordinates itself and
// keeps the picture's own window.
//
// Never written: focus frames and pixel inversion (raster only); alpha (pictures are composed over white),
// antialiasing and stipples have no metafile form.  Text is measured through the TextMeasurer, which must outlive
// the canvas, as must the sink.  One thread at a time.

#include <cstdint>
#include <initializer_list>
#include <optional>
#include <string>
#include <vector>

#include "Canvas.h"
#include "Metafile.h"
#include "MetafileBytes.h"
#include "TextMeasurer.h"

namespace platform {

struct MetafileWriterOptions {
  int32_t width = 1;  // picture size in logical units (screen pixels at 96 dpi); at least 1
  int32_t height = 1;
  std::string createdBy = kMetafileCreatedBy;
  std::string description = kMetafileDescription;
};

// The bytes of the pixels of a 24-bit DIB (rows padded to four bytes).
uint32_t Dib24PixelBytes(int32_t width, int32_t height);
// Appends a 24-bit bottom-up DIB (BITMAPINFOHEADER, then the rows) of pixels 0x00RRGGBB given top down.
void AppendDib24(LeBytes& out, int32_t width, int32_t height, const std::vector<uint32_t>& rgb);

class MetafileWriterCanvas : public Canvas {
 public:
  ~MetafileWriterCanvas() override;

  CanvasCaps caps() const override;
  // Ends the file: the end record, then the header's totals.  Drawing afterwards is ignored.
  void finish();
  bool finished() const { return finished_; }

  void polyline(std::span<const GdiPoint> points) final;
  void polygon(std::span<const GdiPoint> points) final;
  void polyBezier(std::span<const GdiPoint> points) final;
  void rectangle(const GdiRect& box) final;
  void roundRect(const GdiRect& box, int32_t cornerWidth, int32_t cornerHeight) final;
  void ellipse(const GdiRect& box) final;
  void arc(const GdiRect& box, GdiPoint start, GdiPoint end) final;
  void chord(const GdiRect& box, GdiPoint start, GdiPoint end) final;
  void fillRect(const GdiRect& rect) final;
  void frameRect(const GdiRect& rect) final;
  void setPixel(int32_t x, int32_t y, TColor color) final;
  void extTextOut(int32_t x, int32_t y, uint32_t options, const GdiRect& rect, std::string_view text) final;
  GdiSize textExtent(std::string_view text) final;
  FontMetrics fontMetrics() final;
  std::string elidedText(std::string_view text, int32_t maxWidth) final;
  void drawFocusRect(const GdiRect& rect) final;
  void invertRect(const GdiRect& rect) final;
  using Canvas::stretchDraw;
  void stretchDraw(const ImageView& image, const GdiRect& dest) final;
  void intersectClip(const GdiRect& rect) final;
  std::optional<TColor> pixel(int32_t x, int32_t y) final;

  // Unreferenced objects kept for reuse.
  static constexpr int32_t kCachedObjects = 16;

 protected:
  enum class ObjectKind : uint8_t { Pen, Brush, Font };
  // A pen, brush or font as the file holds it (colours as RGB, sizes in file units).
  struct GdiObject {
    ObjectKind kind = ObjectKind::Pen;
    uint16_t style = 0;  // PS_* or BS_*
    int32_t width = 0;   // pen width
    TColor color = 0;    // pen and brush colour (RGB)
    int32_t height = 0;  // font em height
    int32_t escapement = 0;
    bool bold = false;
    bool italic = false;
    bool underline = false;
    bool strikeOut = false;
    uint8_t charset = 1;
    std::string face;
    friend bool operator==(const GdiObject&, const GdiObject&) = default;
  };
  enum class PolyKind : uint8_t { Polyline, Polygon, PolyBezier };
  // The records both formats hold as one list of numbers; they differ in the record's code and in the order and
  // width of its numbers.
  enum class SimpleRecord : uint8_t {
    MapMode,    // mode
    WindowOrg,  // x, y
    WindowExt,  // cx, cy
    Select,     // slot
    Delete,     // slot
    Rop2,       // raster operation
    TextColor,  // colour
    BkColor,    // colour
    BkMode,     // mode
    TextAlign,  // flags
    SaveDC,     // none
    RestoreDC,  // relative level
    MoveTo,     // x, y
    LineTo,     // x, y
    Rectangle,  // left, top, right, bottom
    Ellipse,    // left, top, right, bottom
    RoundRect,  // left, top, right, bottom, corner width, corner height
    Arc,        // left, top, right, bottom, start x, start y, end x, end y
    Chord,      // as Arc
    Pixel,      // x, y, colour
    Clip,       // left, top, right, bottom
  };
  // One number of a simple record; a colour (RGB) is wide, which the 16-bit format keeps in 32 bits.
  struct RecordValue {
    // Implicit, so that plain numbers stand in the lists as they are.
    RecordValue(int32_t v) : value(v) {}
    static RecordValue Color(TColor rgb) {
      RecordValue r(rgb);
      r.wide = true;
      return r;
    }
    int32_t value = 0;
    bool wide = false;
  };

  // firstSlot: the lowest object slot of the format (0 for WMF, 1 for EMF, whose slot 0 is the header).
  MetafileWriterCanvas(const MetafileWriterOptions& options,
                       TextMeasurer& measurer,
                       MetafileSink& sink,
                       int32_t firstSlot);

  const MetafileWriterOptions& options() const { return options_; }
  TextMeasurer& measurer() { return measurer_; }
  // Peak number of slots in use (the table size a player needs, without the format's reserved slots).
  int32_t peakSlots() const { return peakSlots_; }
  // Writes the map mode and the picture's window; the derived constructor calls it after its header.
  void beginDrawing();
  // Selects the pen for what comes next (creating it when needed), in file units.
  void selectPen(const PenSpec& pen);
  // The advances of the text in the current font at the em height written to the file.
  std::vector<int32_t> textAdvances(std::string_view text);

  // Records, in file units.  The numbers of a simple record come in the order its comment above gives.
  virtual void writeSimple(SimpleRecord record, std::initializer_list<RecordValue> values) = 0;
  virtual void writeCreate(int32_t slot, const GdiObject& object) = 0;
  virtual void writePoly(PolyKind kind, std::span<const GdiPoint> points) = 0;
  virtual void writeText(GdiPoint p, uint32_t options, const GdiRect& rect, std::string_view text) = 0;
  // Rows of 0x00RRGGBB, top down, composed over white.
  virtual void writeImage(
      int32_t width, int32_t height, const std::vector<uint32_t>& rgb, const GdiRect& dest, uint32_t rop) = 0;
  virtual void writeEnd() = 0;

  // Where the file goes, and the record being put together.
  MetafileSink& sink_;
  LeBytes record_;

  void onStateChanged(StatePart part) final;
  void drawLineTo(GdiPoint from, GdiPoint to) final;
  void onSaveDC(int32_t level) final;
  void onRestoreDC(int32_t count) final;
  void onEnterPictureFrame(const GdiRect& bounds, const GdiRect& dest) final;

 private:
  // The drawing state a player holds (saved and restored with SAVEDC/RESTOREDC); unset fields are not yet known.
  struct DeviceState {
    int32_t pen = -1;  // selected slots
    int32_t brush = -1;
    int32_t font = -1;
    std::optional<uint16_t> rop2;
    std::optional<TColor> textColor;
    std::optional<TColor> bkColor;
    std::optional<uint16_t> bkMode;
    std::optional<uint32_t> textAlign;
    std::optional<GdiPoint> position;
    GdiPoint windowOrg;
    GdiSize windowExt{1, 1};
  };
  struct Slot {
    bool live = false;
    GdiObject object;
    uint64_t lastUse = 0;
  };

  bool drawing() const { return !finished_; }
  // Brings the file's window up to the canvas mapping and decides how coordinates are written.
  void realizeMapping();
  GdiPoint map(GdiPoint p) const;
  GdiRect mapRect(const GdiRect& r) const;
  int32_t mapLength(int32_t length, bool vertical) const;
  std::span<const GdiPoint> mapPoints(std::span<const GdiPoint> points);
  void realizeObject(const GdiObject& object);
  void realizeRop2(PenMode mode);
  // The background mode, and its colour where it shows (opaque mode, or needColor for an opaque text box).
  void realizeBackground(bool needColor);
  void realizeLines();  // pen, raster operation, background of styled lines
  void realizeShape();  // the same and the brush
  void realizeText(bool needBkColor);
  void realizePosition(GdiPoint p);
  GdiObject penObject(const PenSpec& pen) const;
  GdiObject brushObject(const BrushSpec& brush) const;
  GdiObject fontObject() const;
  int32_t fontEmHeight() const;
  bool isReferenced(int32_t slot) const;
  void evictUnused();
  // An arc or chord record of box with its start and end points.
  void writeArcRecord(SimpleRecord record, const GdiRect& box, GdiPoint start, GdiPoint end);
  // The fill of rect (file units, normalised) with the current brush: a polygon with the null pen.
  void fillMapped(GdiRect rect);

  const MetafileWriterOptions options_;
  TextMeasurer& measurer_;
  const int32_t firstSlot_;
  bool finished_ = false;

  DeviceState device_;
  std::vector<DeviceState> savedDevice_;
  std::vector<Slot> slots_;
  int32_t peakSlots_ = 0;
  uint64_t useClock_ = 0;

  bool mappingValid_ = false;
  bool transform_ = false;  // coordinates are mapped by the writer (else written as logical units)
  CanvasMapping mapping_;
  std::vector<GdiPoint> scratch_;
};

}  // namespace platform
