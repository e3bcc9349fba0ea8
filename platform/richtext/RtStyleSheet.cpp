/*
 * Keeps the style tables consistent and resolves indices into them. Lookups fall back to index 0,
 * which names a real entry only once repair has made sure that neither table is empty.
 */
#include "RtStyleSheet.h"

#include <cmath>

namespace platform {

int32_t RtTextStyle::styleBits() const {
  return (bold ? kRtStyleBold : 0) | (italic ? kRtStyleItalic : 0) | (underline ? kRtStyleUnderline : 0) |
         (strikeOut ? kRtStyleStrikeOut : 0);
}

void RtTextStyle::setStyleBits(int32_t bits) {
  bold = (bits & kRtStyleBold) != 0;
  italic = (bits & kRtStyleItalic) != 0;
  underline = (bits & kRtStyleUnderline) != 0;
  strikeOut = (bits & kRtStyleStrikeOut) != 0;
}

// Sizes are compared exactly, so 10 and 10.5 are different styles.
bool RtTextStyle::looksLike(const RtTextStyle& other) const {
  return face == other.face && size == other.size && styleBits() == other.styleBits() && color == other.color &&
         background == other.background && charset == other.charset;
}

int32_t RtStyleSheet::textStyleIndex(int32_t index) const {
  return index >= 0 && static_cast<size_t>(index) < textStyles.size() ? index : 0;
}

int32_t RtStyleSheet::paraStyleIndex(int32_t index) const {
  return index >= 0 && static_cast<size_t>(index) < paraStyles.size() ? index : 0;
}

// The first match wins, and new styles go to the end, so indices already held by runs stay valid.
int32_t RtStyleSheet::findOrAddTextStyle(const RtTextStyle& style) {
  for (size_t i = 0; i < textStyles.size(); ++i) {
    if (textStyles[i].looksLike(style)) return static_cast<int32_t>(i);
  }
  textStyles.push_back(style);
  return static_cast<int32_t>(textStyles.size() - 1);
}

void RtStyleSheet::repair() {
  if (textStyles.empty()) textStyles.emplace_back();
  // Sizes from outside bytes: a size no font can take reads as the default.
  for (RtTextStyle& t : textStyles) {
    if (!std::isfinite(t.size) || t.size < 1.0 || t.size > kRtMaxFontSize) t.size = RtTextStyle{}.size;
  }
  if (paraStyles.empty()) paraStyles.emplace_back();
  // Runs after the text table is filled, since the index is checked against it: with three text
  // styles, a default of 7 becomes 0.
  for (RtParaStyle& p : paraStyles) p.defaultTextStyle = textStyleIndex(p.defaultTextStyle);
}

}  // namespace platform
