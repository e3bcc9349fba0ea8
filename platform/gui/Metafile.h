#pragma once

// The in-memory picture of the designer (what a Windows metafile was): the list of canvas commands a
// RecordingCanvas collected, the picture's size in logical units, the enhanced flag and the two comments the
// metafile files carry.  A Metafile is a value: copies are deep and independent.  Playing it into a canvas
// stretches the picture's bounds (0, 0, width, height) into a rectangle.

#include <QByteArray>
#include <QImage>

#include <cstdint>
#include <string>
#include <variant>
#include <vector>

#include "Canvas.h"

namespace platform {

class TextMeasurer;

// Default comments of the designer's pictures: the maker's and the program's names.
inline constexpr const char* kMetafileCreatedBy = "Dunmar";
inline constexpr const char* kMetafileDescription = "Vantu";

// A raster picture owned by a recorded picture: premultiplied ARGB32 pixels, rows top down without padding.
struct RasterPicture {
  int32_t width = 0;
  int32_t height = 0;
  std::vector<uint32_t> pixels;
  static RasterPicture FromView(const ImageView& view);
  ImageView view() const;
  friend bool operator==(const RasterPicture&, const RasterPicture&) = default;
};

// The recorded commands, one per canvas call (state changes included).  Fonts are recorded with their em height
// in logical units filled in, so that a picture plays at its recorded size on any device.
namespace mfc {
struct SetPen {
  PenSpec pen;
  friend bool operator==(const SetPen&, const SetPen&) = default;
};
struct SetBrush {
  BrushSpec brush;
  friend bool operator==(const SetBrush&, const SetBrush&) = default;
};
struct SetFont {
  FontSpec font;
  friend bool operator==(const SetFont&, const SetFont&) = default;
};
struct SetTextAlign {
  uint32_t flags = 0;
  friend bool operator==(const SetTextAlign&, const SetTextAlign&) = default;
};
struct SetBkMode {
  BkMode mode = BkMode::Opaque;
  friend bool operator==(const SetBkMode&, const SetBkMode&) = default;
};
struct SetBkColor {
  TColor color = clWhite;
  friend bool operator==(const SetBkColor&, const SetBkColor&) = default;
};
struct SetCopyMode {
  CopyMode mode = CopyMode::SrcCopy;
  friend bool operator==(const SetCopyMode&, const SetCopyMode&) = default;
};
struct MoveTo {
  GdiPoint p;
  friend bool operator==(const MoveTo&, const MoveTo&) = default;
};
struct LineTo {
  GdiPoint p;
  friend bool operator==(const LineTo&, const LineTo&) = default;
};
struct SetWindowOrg {
  GdiPoint p;
  friend bool operator==(const SetWindowOrg&, const SetWindowOrg&) = default;
};
struct SetWindowExt {
  GdiSize s;
  friend bool operator==(const SetWindowExt&, const SetWindowExt&) = default;
};
struct SetViewportOrg {
  GdiPoint p;
  friend bool operator==(const SetViewportOrg&, const SetViewportOrg&) = default;
};
struct SetViewportExt {
  GdiSize s;
  friend bool operator==(const SetViewportExt&, const SetViewportExt&) = default;
};
struct EnterPictureFrame {
  GdiRect bounds;
  GdiRect dest;
  friend bool operator==(const EnterPictureFrame&, const EnterPictureFrame&) = default;
};
struct SaveDC {
  friend bool operator==(const SaveDC&, const SaveDC&) = default;
};
// Always relative: -n goes n saves back.
struct RestoreDC {
  int32_t level = -1;
  friend bool operator==(const RestoreDC&, const RestoreDC&) = default;
};
struct Polyline {
  std::vector<GdiPoint> points;
  friend bool operator==(const Polyline&, const Polyline&) = default;
};
struct Polygon {
  std::vector<GdiPoint> points;
  friend bool operator==(const Polygon&, const Polygon&) = default;
};
struct PolyBezier {
  std::vector<GdiPoint> points;
  friend bool operator==(const PolyBezier&, const PolyBezier&) = default;
};
struct Rectangle {
  GdiRect box;
  friend bool operator==(const Rectangle&, const Rectangle&) = default;
};
struct RoundRect {
  GdiRect box;
  int32_t cornerWidth = 0;
  int32_t cornerHeight = 0;
  friend bool operator==(const RoundRect&, const RoundRect&) = default;
};
struct Ellipse {
  GdiRect box;
  friend bool operator==(const Ellipse&, const Ellipse&) = default;
};
struct Arc {
  GdiRect box;
  GdiPoint start;
  GdiPoint end;
  friend bool operator==(const Arc&, const Arc&) = default;
};
struct Chord {
  GdiRect box;
  GdiPoint start;
  GdiPoint end;
  friend bool operator==(const Chord&, const Chord&) = default;
};
struct FillRect {
  GdiRect rect;
  friend bool operator==(const FillRect&, const FillRect&) = default;
};
struct FrameRect {
  GdiRect rect;
  friend bool operator==(const FrameRect&, const FrameRect&) = default;
};
struct SetPixel {
  GdiPoint p;
  TColor color = clBlack;
  friend bool operator==(const SetPixel&, const SetPixel&) = default;
};
struct ExtTextOut {
  GdiPoint p;
  uint32_t options = 0;
  GdiRect rect;
  std::string text;
  friend bool operator==(const ExtTextOut&, const ExtTextOut&) = default;
};
struct StretchImage {
  RasterPicture image;
  GdiRect dest;
  friend bool operator==(const StretchImage&, const StretchImage&) = default;
};
struct IntersectClip {
  GdiRect rect;
  friend bool operator==(const IntersectClip&, const IntersectClip&) = default;
};
}  // namespace mfc

using MetafileCommand = std::variant<mfc::SetPen,
                                     mfc::SetBrush,
                                     mfc::SetFont,
                                     mfc::SetTextAlign,
                                     mfc::SetBkMode,
                                     mfc::SetBkColor,
                                     mfc::SetCopyMode,
                                     mfc::MoveTo,
                                     mfc::LineTo,
                                     mfc::SetWindowOrg,
                                     mfc::SetWindowExt,
                                     mfc::SetViewportOrg,
                                     mfc::SetViewportExt,
                                     mfc::EnterPictureFrame,
                                     mfc::SaveDC,
                                     mfc::RestoreDC,
                                     mfc::Polyline,
                                     mfc::Polygon,
                                     mfc::PolyBezier,
                                     mfc::Rectangle,
                                     mfc::RoundRect,
                                     mfc::Ellipse,
                                     mfc::Arc,
                                     mfc::Chord,
                                     mfc::FillRect,
                                     mfc::FrameRect,
                                     mfc::SetPixel,
                                     mfc::ExtTextOut,
                                     mfc::StretchImage,
                                     mfc::IntersectClip>;

class Metafile {
 public:
  Metafile() = default;
  Metafile(int32_t width, int32_t height);

  // Size of the picture in logical units (screen pixels for graph pictures, printer pixels for print pages).
  int32_t width() const { return width_; }
  int32_t height() const { return height_; }
  void setSize(int32_t width, int32_t height);
  // A picture without area draws nothing.
  bool isEmpty() const { return width_ <= 0 || height_ <= 0; }

  // Enhanced (EMF) or plain Windows metafile when saved.
  bool enhanced() const { return enhanced_; }
  void setEnhanced(bool enhanced) { enhanced_ = enhanced; }
  const std::string& createdBy() const { return createdBy_; }
  const std::string& description() const { return description_; }
  void setComments(std::string createdBy, std::string description);

  const std::vector<MetafileCommand>& commands() const { return commands_; }
  void append(MetafileCommand command) { commands_.push_back(std::move(command)); }
  void clearCommands() { commands_.clear(); }

  // Plays the commands into target with the picture's bounds stretched into dest (current logical coordinates
  // of target), inside a saveDC/restoreDC pair, so target's state is as before afterwards.  Nothing for an empty
  // picture or an empty dest.  Restores the commands hold beyond their own saves are ignored.
  void play(Canvas& target, const GdiRect& dest) const;
  // Runs the commands on target as they stand, without play()'s save and stretch (the metafile writers, so that
  // a picture read back from a file writes the same file again).
  void playCommands(Canvas& target) const;

  // The picture as a placeable Windows metafile (WmfCanvas) or an enhanced metafile (EmfCanvas) of width x height
  // units at 96 per inch, with the two comments; text measured by measurer (by default the Qt font metrics,
  // which need a QGuiApplication).
  std::vector<uint8_t> toWmf(TextMeasurer* measurer = nullptr) const;
  std::vector<uint8_t> toEmf(TextMeasurer* measurer = nullptr) const;
  // The same written to path through the atomic save: any failure (FileError, or what the measurer throws)
  // leaves an earlier file byte-identical and no temporary behind, and is rethrown.
  void saveWmf(const std::string& path, TextMeasurer* measurer = nullptr) const;
  void saveEmf(const std::string& path, TextMeasurer* measurer = nullptr) const;

  // The picture rendered at dpr device pixels per unit (devicePixelRatio set), over the background colour
  // (clNone: transparent).  A null image for an empty picture.
  QImage toImage(double dpr = 1.0, TColor background = clWhite) const;
  // The picture as an SVG document of width x height user units with the description as title.
  QByteArray toSvg() const;

  friend bool operator==(const Metafile&, const Metafile&) = default;

 private:
  int32_t width_ = 0;
  int32_t height_ = 0;
  bool enhanced_ = true;
  std::string createdBy_ = kMetafileCreatedBy;
  std::string description_ = kMetafileDescription;
  std::vector<MetafileCommand> commands_;
};

}  // namespace platform
