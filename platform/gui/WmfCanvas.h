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
  void writeSimple(SimpleRecord record, std::initializer_list<RecordValue> values) override;
  void writeCreate(int32_t slot, const GdiObject& object) override;
  void writePoly(PolyKind kind, std::span<const GdiPoint> points) override;
  void writeText(GdiPoint p, uint32_t options, const GdiRect& rect, std::string_view text) override;
  void writeImage(
      int32_t width, int32_t height, const std::vector<uint32_t>& rgb, const GdiRect& dest, uint32_t rop) override;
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

  uint32_t maxRecordWords_ = 0;
  std::vector<GdiPoint> curve_;
};

}  // namespace platform
