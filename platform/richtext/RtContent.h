#pragma once

// The content of a rich-text document as plain values: paragraphs of items (text runs and pictures) over a
// style sheet.  It is what the rich-text block and the RTF code read and write, and what RtDocument turns into a
// QTextDocument and back.  Qt-free.
//
// Curve symbols: a text item "_____" (five underscores) whose tag is "CDID=<identifier>" stands for the legend
// sample of the curve with that 64-bit identifier.  A tag counts as a curve-symbol tag when it is not empty, holds
// "=", and the part before the first "=" (trimmed) equals "CDID" without regard to case; the trimmed part after it
// is the identifier text.  Plain text shows such an item as its five underscores.

#include <cstdint>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "RtStyleSheet.h"

namespace platform {

enum class RtItemKind : int32_t { Text = 0, Picture = 1 };

// Picture formats by their stored ordinals: the first six are those of the graph library's user icons (unknown,
// BMP, ICO, JPEG, WMF, PNG); EMF is our own seventh.
enum class RtPictureFormat : int32_t { Unknown = 0, Bmp = 1, Icon = 2, Jpeg = 3, Wmf = 4, Png = 5, Emf = 6 };
inline constexpr int32_t kRtPictureFormatCount = 7;

// Vertical placement of a picture in its line; stored ordinals.
enum class RtPictureAlign : int32_t { Baseline = 0, Middle = 1, Top = 2, Bottom = 3 };
inline constexpr int32_t kRtPictureAlignCount = 4;

// A picture kept with its source bytes, which are saved unchanged.
struct RtPicture {
  RtPictureFormat format = RtPictureFormat::Unknown;
  std::string name;
  RtPictureAlign align = RtPictureAlign::Baseline;
  std::vector<uint8_t> bytes;
  // Shown size in screen pixels (96 per inch), known once the bytes were decoded or an RTF reader read the goal
  // size; not stored, not compared.  0 when unknown.
  int32_t width = 0;
  int32_t height = 0;
  friend bool operator==(const RtPicture& a, const RtPicture& b) {
    return a.format == b.format && a.name == b.name && a.align == b.align && a.bytes == b.bytes;
  }
};

struct RtItem {
  RtItemKind kind = RtItemKind::Text;
  std::string text;  // UTF-8; empty for pictures
  int32_t textStyle = 0;
  std::string tag;
  RtPicture picture;  // pictures only
  // Where the item starts in the document it was taken from (RtDocument::content), -1 otherwise; not stored, not
  // compared.
  int32_t position = -1;
  friend bool operator==(const RtItem& a, const RtItem& b) {
    return a.kind == b.kind && a.text == b.text && a.textStyle == b.textStyle && a.tag == b.tag &&
           a.picture == b.picture;
  }
};

struct RtParagraph {
  int32_t paraStyle = 0;
  std::vector<RtItem> items;
  friend bool operator==(const RtParagraph&, const RtParagraph&) = default;
};

struct RtContent {
  RtStyleSheet styles;
  std::vector<RtParagraph> paragraphs;

  // Paragraphs joined by CR LF, the text of the text items in order (curve symbols as "_____"); pictures add
  // nothing.  Every character is kept.
  std::string plainText() const;
  // The canonical form the writers store: style indices that name no style become 0, empty text items go,
  // neighbouring text items of one text style and tag are joined (curve symbols never are), and the style sheet is
  // repaired (RtStyleSheet::repair).
  void normalize();
  friend bool operator==(const RtContent&, const RtContent&) = default;
};

inline constexpr char kCurveSymbolText[] = "_____";

// True for a curve-symbol tag (see above); idText receives the trimmed identifier text.
bool IsCurveSymbolTag(std::string_view tag, std::string* idText = nullptr);
// The identifier of a curve-symbol tag when its text is a 64-bit decimal integer.
std::optional<int64_t> CurveSymbolId(std::string_view tag);
// "CDID=<id>".
std::string MakeCurveSymbolTag(int64_t id);
// A text item "_____" with a curve-symbol tag.
bool IsCurveSymbolItem(const RtItem& item);

}  // namespace platform
