#pragma once

// The canvas that writes a placeable Windows metafile (byte layout in WmfFormat.h): 96 units per inch, the
// picture's bounding box, a comment "<created-by>\0<description>\0\0", the map mode, the picture's window, then
// one record per drawing call and the state it needs (MetafileWriterCanvas), and META_EOF from finish().
//
// What the 16-bit format forces: coordinates beyond the int16 range are clamped, never wrapped; polylines above
// 32767 points become consecutive records sharing their end points; a longer polygon is filled as one
// poly-polygon and outlined by such polylines; Bézier curves are flattened into polylines; text is
// Windows-1252 (characters outside it become "?"), set by the player's font (no advance array).
//
// The bytes behind the 22-byte placeable header form the plain metafile that rich text embeds.

#include "MetafileWriterCanvas.h"

namespace platform {

class WmfCanvas final : public MetafileWriterCanvas {
 public:
  // Starts the file in sink; sink and measurer must outlive the canvas.
  WmfCanvas(const MetafileWriterOptions& options, TextMeasurer& measurer, MetafileSink& sink);
  ~WmfCanvas() override;

 protected:
  void writeMapMode(uint16_t mode) override;
  void writeWindow(GdiPoint org, GdiSize ext, bool orgChanged, bool extChanged) override;
  void writeCreate(int32_t slot, const GdiObject& object) override;
  void writeSelect(int32_t slot) override;
  void writeDelete(int32_t slot) override;
  void writeRop2(uint16_t rop2) override;
  void writeTextColor(TColor rgb) override;
  void writeBkColor(TColor rgb) override;
  void writeBkMode(uint16_t mode) override;
  void writeTextAlign(uint32_t flags) override;
  void writeSaveDC() override;
  void writeRestoreDC(int32_t relative) override;
  void writeMoveTo(GdiPoint p) override;
  void writeLineTo(GdiPoint p) override;
  void writePoly(PolyKind kind, std::span<const GdiPoint> points) override;
  void writeBox(BoxKind kind, const GdiRect& box) override;
  void writeRoundRect(const GdiRect& box, int32_t cornerWidth, int32_t cornerHeight) override;
  void writeArc(ArcKind kind, const GdiRect& box, GdiPoint start, GdiPoint end) override;
  void writePixel(GdiPoint p, TColor rgb) override;
  void writeText(GdiPoint p, uint32_t options, const GdiRect& rect, std::string_view text) override;
  void writeImage(
      int32_t width, int32_t height, const std::vector<uint32_t>& rgb, const GdiRect& dest, uint32_t rop) override;
  void writeClip(const GdiRect& rect) override;
  void writeEnd() override;

 private:
  // Starts a record in record_ (size to follow) with its function.
  void begin(uint16_t function);
  // Sets the record's size and hands it to the sink.
  void end();
  void simple(uint16_t function, std::initializer_list<int32_t> parameters);
  // Polylines of at most 32767 points, each starting where the one before ended.
  void writeSplitPolyline(std::span<const GdiPoint> points);
  void writePolygonRecords(std::span<const GdiPoint> points);
  void writePolyRecord(uint16_t function, std::span<const GdiPoint> points);

  MetafileSink& sink_;
  LeBytes record_;
  uint32_t maxRecordWords_ = 0;
  std::vector<GdiPoint> curve_;
};

}  // namespace platform
