#pragma once

// The style tables of a rich-text document: indexed text styles (font, colours, character set) and indexed
// paragraph styles (alignment, indents, spacing, background, default text style), and the document's background.
// Every run of a document names its text style by index and every paragraph its paragraph style, so a change of
// the table restyles the whole document at once (RtDocument::applyStyles).
//
// Qt-free: the stream and RTF code that reads these tables runs without a QGuiApplication.  Colours are stored
// TColor values (system colours and clNone included); lengths are screen pixels at 96 per inch.

#include <cstdint>
#include <string>
#include <vector>

#include "ColorCodec.h"

namespace platform {

// Paragraph alignment; the ordinals 0..3 are stored in the rich-text block and must not change.
enum class RtAlignment : int32_t { Left = 0, Right = 1, Center = 2, Justify = 3 };
inline constexpr int32_t kRtAlignmentCount = 4;

// Windows character-set codes a text style keeps (symbol fonts keep their face when a document is restyled).
inline constexpr int32_t kRtCharsetAnsi = 0;
inline constexpr int32_t kRtCharsetDefault = 1;
inline constexpr int32_t kRtCharsetSymbol = 2;

// Style bits of a text style as the rich-text block stores them.
inline constexpr int32_t kRtStyleBold = 1;
inline constexpr int32_t kRtStyleItalic = 2;
inline constexpr int32_t kRtStyleUnderline = 4;
inline constexpr int32_t kRtStyleStrikeOut = 8;

// The largest font size in points a style takes.
inline constexpr double kRtMaxFontSize = 1638.0;

struct RtTextStyle {
  std::string name = "Normal text";
  std::string face = "Verdana";
  double size = 10.0;  // points
  bool bold = false;
  bool italic = false;
  bool underline = false;
  bool strikeOut = false;
  TColor color = clWindowText;
  TColor background = clNone;  // behind the text; clNone: none
  int32_t charset = kRtCharsetDefault;
  bool standard = true;  // one of the document's standard styles (kept by style conversions)

  int32_t styleBits() const;
  void setStyleBits(int32_t bits);
  // Equal in everything that shows (face, size, style bits, colours, character set); name and standard ignored.
  bool looksLike(const RtTextStyle& other) const;
  friend bool operator==(const RtTextStyle&, const RtTextStyle&) = default;
};

struct RtParaStyle {
  std::string name = "Normal";
  RtAlignment alignment = RtAlignment::Left;
  int32_t leftIndent = 0;  // screen pixels
  int32_t rightIndent = 0;
  int32_t firstIndent = 0;  // of the first line, relative to leftIndent
  int32_t spaceBefore = 0;
  int32_t spaceAfter = 0;
  int32_t lineSpacing = 100;  // percent of the single line height
  TColor background = clNone;
  int32_t defaultTextStyle = 0;
  friend bool operator==(const RtParaStyle&, const RtParaStyle&) = default;
};

// The tables always hold at least one text style and one paragraph style (index 0), which every index that is
// not in a table falls back to.
struct RtStyleSheet {
  std::vector<RtTextStyle> textStyles{RtTextStyle{}};
  std::vector<RtParaStyle> paraStyles{RtParaStyle{}};
  TColor background = clWindow;

  // index when it names a style of the table, else 0.
  int32_t textStyleIndex(int32_t index) const;
  int32_t paraStyleIndex(int32_t index) const;
  const RtTextStyle& textStyle(int32_t index) const { return textStyles[static_cast<size_t>(textStyleIndex(index))]; }
  const RtParaStyle& paraStyle(int32_t index) const { return paraStyles[static_cast<size_t>(paraStyleIndex(index))]; }
  // The first text style that looks like `style`, else `style` appended; returns its index.
  int32_t findOrAddTextStyle(const RtTextStyle& style);
  // Adds the default style to an empty table, gives every text style whose size is not finite or lies outside
  // 1..kRtMaxFontSize the default size, and points every default text style of a paragraph style at an existing
  // text style.
  void repair();
  friend bool operator==(const RtStyleSheet&, const RtStyleSheet&) = default;
};

}  // namespace platform
