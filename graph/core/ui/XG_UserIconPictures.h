#pragma once

// The pictures of a layout style's user icons, decoded from the bytes the style holds.  Those bytes come from style
// and project files, so decoding is bounded: raster formats (BMP, ICO, JPEG, PNG) go through Qt's image readers with
// an allocation limit and a size check of the header before any pixel is decoded, metafiles through the
// bounds-checked metafile reader.  GUI thread.

#include <cstdint>
#include <optional>

#include <QImage>

#include "Metafile.h"

// The largest raster icon that is decoded: sides and pixel count.
inline constexpr int32_t kUserIconMaxSide = 16384;
inline constexpr int64_t kUserIconMaxPixels = 32ll * 1024 * 1024;

// One user icon: a raster image or a metafile picture, or nothing.
struct UserIconPicture {
  QImage Image;
  std::optional<platform::Metafile> Picture;
  bool IsEmpty() const { return Image.isNull() && !Picture.has_value(); }
  void Clear() {
    Image = QImage();
    Picture.reset();
  }
};
