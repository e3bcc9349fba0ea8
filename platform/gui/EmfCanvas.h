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
  void begin(uint32_t type);
  void end();
  void simple(uint32_t type, std::initializer_list<int32_t> parameters);
  void rect(const GdiRect& r);

  MetafileSink& sink_;
  LeBytes record_;
  uint32_t records_ = 0;
};

}  // namespace platform
