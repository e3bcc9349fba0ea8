#pragma once

// Our own RTF subset, written and read over RtContent (Qt-free, no shared state).
//
// Writer: "{\rtf1\ansi\ansicpg1252\deff0\uc1", a font table (face and \fcharset per text style), a colour table
// (index 0 is the automatic colour, which stands for clWindowText), a \stylesheet with one \s entry per paragraph
// style (\s0 .. \s<P-1>, carrying the character formatting and the \cs number of its default text style) and one
// {\*\cs<P+j> ...} entry per text style (\shidden marks a style that is not standard).  Each paragraph is
// "\pard\plain\s<n>\ql|\qr|\qc|\qj\li\ri\fi\sb\sa\sl<240 x percent / 100>\slmult1" (lengths in twips, 15 per screen
// pixel; \cbpat for a background), its items follow as "{\cs\f\fs<2 x pt>\b\i\ul\strike\cf\highlight text}" with
// "\uN\'3f" for every character outside printable ASCII, and paragraphs are separated by \par.  Pictures are
// {\pict\pngblip|\jpegblip|\wmetafile8|\emfblip|\dibitmap0 \picw\pich (0.01 mm) \picwgoal\pichgoal (twips) hex};
// a WMF loses its 22-byte placeable header, a BMP its 14-byte file header.  An item hook can replace any item's
// output (the curve symbols of the graph library).
//
// Reader: the same subset and what other writers commonly add.  Unknown control words are ignored, unknown
// {\*...} destinations and the usual non-body destinations (info, headers, footers, footnotes, field
// instructions, ...) are skipped, and nesting deeper than kRtfMaxGroupDepth groups is refused.  Styles come from
// the style sheet (in order); runs and paragraphs whose formatting matches no style get new ones.  Pictures keep
// their data: a WMF gets a placeable header again (96 units per inch, the box from \picw and \pich), a DIB its
// file header.  The text of an \'hh escape is Windows-1252.  Bounded: linear in the input, no count is trusted.

#include <functional>
#include <optional>
#include <string>
#include <string_view>

#include "RtContent.h"

namespace platform {

inline constexpr int kRtfMaxGroupDepth = 100;

struct RtfWriteOptions {
  // Called for every item; a returned text is written in place of the item's own output.
  std::function<std::optional<std::string>(const RtItem& item)> itemHook;
};

// The RTF of content.  Pictures of a format RTF has no form for (ICO, unknown) are left out.
std::string WriteRtf(const RtContent& content, const RtfWriteOptions& options = {});
// The content of an RTF text, normalised; nothing (error, when given, says why) for text that does not start
// with "{\rtf" or nests too deep.
std::optional<RtContent> ReadRtf(std::string_view rtf, std::string* error = nullptr);

// Hexadecimal text of bytes, two lower-case digits per byte, no separators.
std::string ToHexText(const uint8_t* data, size_t size);

}  // namespace platform
