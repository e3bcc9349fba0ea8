#pragma once

// Pictures of rich text: what format a picture's bytes are in, and the image that shows them.  Raster formats
// (BMP, ICO, JPEG, PNG) decode through QImageReader under an allocation limit of kRtPictureAllocationLimitMB and
// at most kRtPictureMaxSide pixels a side (checked on the header, before the pixels are allocated); WMF and EMF
// play through the bounds-checked MetafileReader.  The bytes are outside input: damage gives no image and a
// reason, never a crash.  Needs a QGuiApplication for metafiles with text.

#include <QImage>

#include <cstdint>
#include <optional>
#include <span>
#include <string>

#include "RtContent.h"

namespace platform {

inline constexpr int kRtPictureAllocationLimitMB = 256;
inline constexpr int kRtPictureMaxSide = 16384;

// The format of the bytes by their first bytes (PNG, JPEG, BMP, ICO signatures; placeable, plain and enhanced
// metafiles); Unknown for anything else.
RtPictureFormat DetectRtPictureFormat(std::span<const uint8_t> bytes);

// The image of a picture's bytes at 96 dpi; metafiles are rendered at their own size over a transparent
// background.  Nothing (error, when given, says why) for bytes that do not decode.
std::optional<QImage> DecodeRtPicture(std::span<const uint8_t> bytes, std::string* error = nullptr);

}  // namespace platform
