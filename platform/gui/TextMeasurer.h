#pragma once

// How the canvases that write files measure text without a painter of their own.  The metafile writers
// (WmfCanvas, EmfCanvas) lay text out with the same font metrics as the canvases that paint, so a picture written
// to a file measures like the recording it came from; the Qt layer supplies the measurer (QtTextMeasurer).
// Qt-free header.  A measurer is used from one thread at a time.

#include <cstdint>
#include <string>
#include <string_view>
#include <vector>

#include "Canvas.h"

namespace platform {

class TextMeasurer {
 public:
  TextMeasurer() = default;
  TextMeasurer(const TextMeasurer&) = delete;
  TextMeasurer& operator=(const TextMeasurer&) = delete;
  virtual ~TextMeasurer() = default;

  // Metrics of `font` (face, weight, italic; its size fields are ignored) at an em height of emHeight units.
  virtual FontMetrics metrics(const FontSpec& font, int32_t emHeight) = 0;
  // Width of one line of UTF-8 text.
  virtual int32_t width(const FontSpec& font, int32_t emHeight, std::string_view text) = 0;
  // The advance of every code point of the UTF-8 text, in order; they add up to width(text).
  virtual std::vector<int32_t> advances(const FontSpec& font, int32_t emHeight, std::string_view text) = 0;
  // The text shortened with a trailing ellipsis so that it is at most maxWidth wide (unchanged when it fits).
  virtual std::string elided(const FontSpec& font, int32_t emHeight, std::string_view text, int32_t maxWidth) = 0;
};

}  // namespace platform
