#pragma once

// The metafile player: reads placeable and plain Windows metafiles and enhanced metafiles (the pictures of user
// icons of format uif_Wmf and of rich text) into a Metafile that plays and stretches like a recorded picture.
// The picture's size in screen pixels comes from the header: the placeable bounding box over its units per inch,
// the EMF frame (0.01 mm at 96 dpi), a plain file's first window extent.  It plays the records the writers
// produce plus common ones of other programs (text out, poly-polygons, extended pens, pattern brushes as grey,
// stock objects, DIB blits) and skips records it does not know.
//
// Bounded, for outside bytes: a record is at least 3 words (WMF) or 8 bytes (EMF) and no longer than the bytes
// left; object indices lie below the table size the header declares; point counts times point size fit in their
// record; a file has at most kMaxRecords records and kMaxPoints points, raster pictures at most 16384 pixels a
// side and kMaxImagePixels pixels together.  Any violation, and a file without its end record, gives no picture, never a
// crash or a large allocation.  Needs no QApplication; thread-safe (no shared state).

#include <cstdint>
#include <optional>
#include <span>
#include <string>

#include "Metafile.h"

namespace platform {

class MetafileReader {
 public:
  enum class Kind : uint8_t { Unknown, PlaceableWmf, PlainWmf, Emf };

  static constexpr uint32_t kMaxRecords = 1000000;
  static constexpr uint64_t kMaxPoints = 64ull * 1024 * 1024;
  static constexpr uint64_t kMaxImagePixels = 32ull * 1024 * 1024;
  static constexpr int32_t kMaxImageSide = 16384;
  // Larger files are not read.
  static constexpr uint64_t kMaxFileBytes = 512ull * 1024 * 1024;

  // What the bytes start like.
  static Kind Detect(std::span<const uint8_t> bytes);
  // The picture of the bytes; nothing for bytes that are no metafile or are damaged (error, when given, says
  // why).  The picture is enhanced for EMF and carries the file's comment pair (empty without one).
  static std::optional<Metafile> Read(std::span<const uint8_t> bytes, std::string* error = nullptr);
  static std::optional<Metafile> ReadFile(const std::string& path, std::string* error = nullptr);
};

}  // namespace platform
