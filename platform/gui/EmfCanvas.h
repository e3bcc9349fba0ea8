#pragma once

// The canvas that writes an enhanced metafile (byte layout in EmfFormat.h): the header with the picture's
// bounds and frame and the comment "<created-by>\0<description>\0\0" as its UTF-16LE description, the map mode,
// window and viewport of the picture, then one record per drawing call and the state it needs
// (MetafileWriterCanvas), and EMR_EOF from finish().  Points are written in the 16-bit records when they fit,
// else in the 32-bit ones; text is UTF-16 and keeps every character, with the advance of every UTF-16 unit from
// the measurer.

#include "MetafileWriterCanvas.h"

namespace platform {

class EmfCanvas final : public MetafileWriterCanvas {
 public:
  // Starts the file in sink; sink and measurer must outlive the canvas.
  EmfCanvas(const MetafileWriterOptions& options, TextMeasurer& measurer, MetafileSink& sink);
  ~EmfCanvas() override;

 protected:
  void writeSimple(SimpleRecord record, std::initializer_list<RecordValue> values) override;
  void writeCreate(int32_t slot, const GdiObject& object) override;
  void writePoly(PolyKind kind, std::span<const GdiPoint> points) override;
  void writeText(GdiPoint p, uint32_t options, const GdiRect& rect, std::string_view text) override;
  void writeImage(
      int32_t width, int32_t height, const std::vector<uint32_t>& rgb, const GdiRect& dest, uint32_t rop) override;
  void writeEnd() override;

 private:
  void begin(uint32_t type);
  void end();
  void simple(uint32_t type, std::initializer_list<int32_t> parameters);
  void rect(const GdiRect& r);

  uint32_t records_ = 0;
};

}  // namespace platform
