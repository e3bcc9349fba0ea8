/*
 * Turns rich text content into one RTF document string. WriteRtf builds a Writer whose Run writes
 * the stylesheet and then the body into separate strings; on the way the style and item helpers
 * register fonts and colours in two shared tables and put the resulting indices into the text.
 * Only then is the output assembled with the tables in front. Entries are appended and never
 * moved, so an index already written stays valid. Item text is escaped, while text from the
 * caller's hook goes in verbatim.
 */
#include <map>
#include <utility>

#include "Rtf.h"
#include "TextCodec.h"

namespace platform {

namespace rtf_writer {

// RTF measures in twips, 1440 to the inch; at 96 pixels per inch that is 1440 / 96 = 15.
constexpr int kTwipsPerPixel = 15;
constexpr size_t kPlaceableWmfHeaderBytes = 22;
constexpr size_t kBmpFileHeaderBytes = 14;

// The colour table: index 0 is the automatic colour (clWindowText); the others RGB in order of first use.
class ColorTable {
 public:
  int Index(TColor color) {
    // Tested before the conversion, so only the symbolic value gives 0 and a literal black gets
    // its own entry. Values that resolve to the same RGB share an entry.
    if (color == clWindowText) return 0;
    const TColor rgb = ColorToRGB(color);
    const auto it = index_.find(rgb);
    if (it != index_.end()) return it->second;
    colors_.push_back(rgb);
    const int index = static_cast<int>(colors_.size());
    index_.emplace(rgb, index);
    return index;
  }
  // A background: 0 for none.
  int BackgroundIndex(TColor color) { return color == clNone ? 0 : Index(color == clWindowText ? clBlack : color); }
  std::string Text() const {
    // The bare semicolon closes the empty entry 0, which puts colors_[0] at index 1.
    std::string out = "{\\colortbl;";
    for (TColor c : colors_) {
      out += "\\red" + std::to_string(ColorRed(c)) + "\\green" + std::to_string(ColorGreen(c)) + "\\blue" +
             std::to_string(ColorBlue(c)) + ";";
    }
    return out + "}";
  }

 private:
  std::vector<TColor> colors_;
  std::map<TColor, int> index_;
};

// Text escaped for RTF: printable ASCII as it is (with \, { and } escaped), tabs as \tab, every other character
// as \uN\'3f (UTF-16 code units, signed, with "?" as the one-byte fallback; written as an escape, because some
// readers take a bare "?" behind the number for its delimiter and then skip the next character).  `inName` also escapes
// ';', which ends a name in the tables.
std::string Escaped(std::string_view utf8, bool inName) {
  std::string out;
  out.reserve(utf8.size());
  const auto unit = [&out](uint32_t u) {
    out += "\\u" + std::to_string(static_cast<int16_t>(static_cast<uint16_t>(u))) + "\\'3f";
  };
  size_t pos = 0;
  while (pos < utf8.size()) {
    const char32_t c = NextCodePoint(utf8, pos);
    if (c == '\\' || c == '{' || c == '}') {
      out += '\\';
      out += static_cast<char>(c);
    } else if (c == '\t') {
      out += "\\tab ";
    } else if (c == 0x2028) {
      out += "\\line ";
    } else if (c == ';' && inName) {
      unit(c);
    } else if (c >= 0x20 && c < 0x7F) {
      out += static_cast<char>(c);
    } else if (c < 0x20) {
      continue;  // other control characters have no place in a run
    } else if (c > 0xFFFF) {
      const uint32_t v = static_cast<uint32_t>(c) - 0x10000;
      unit(0xD800 + (v >> 10));
      unit(0xDC00 + (v & 0x3FF));
    } else {
      unit(c);
    }
  }
  return out;
}

// No delimiter follows the number, so the caller must add a space or another control word before
// plain text; otherwise a leading digit would be read as part of the number.
std::string Word(const char* word, int64_t value) { return std::string("\\") + word + std::to_string(value); }

class Writer {
 public:
  Writer(const RtContent& content, const RtfWriteOptions& options) : content_(content), options_(options) {}

  std::string Run() {
    const RtStyleSheet& styles = content_.styles;
    // Every table entry is made before the header is written, so the tables are complete.
    std::string sheet = "{\\stylesheet";
    const int paraCount = static_cast<int>(styles.paraStyles.size());
    for (int i = 0; i < paraCount; ++i) {
      const RtParaStyle& p = styles.paraStyles[static_cast<size_t>(i)];
      const int dts = styles.textStyleIndex(p.defaultTextStyle);
      // Character styles are numbered after the paragraph styles so the two ranges do not overlap:
      // with 3 paragraph styles, text style 0 is \cs3. ItemText relies on the same offset.
      sheet += "{" + Word("s", i) + ParaWords(p) + CharWords(styles.textStyle(dts)) + Word("cs", paraCount + dts) +
               " " + Escaped(p.name, true) + ";}";
    }
    for (size_t j = 0; j < styles.textStyles.size(); ++j) {
      const RtTextStyle& t = styles.textStyles[j];
      sheet += "{\\*" + Word("cs", paraCount + static_cast<int64_t>(j)) + "\\additive" +
               (t.standard ? "" : "\\shidden") + CharWords(t) + " " + Escaped(t.name, true) + ";}";
    }
    sheet += "}";
    std::string body;
    for (size_t p = 0; p < content_.paragraphs.size(); ++p) {
      const RtParagraph& para = content_.paragraphs[p];
      if (p > 0) body += "\\par\n";
      const int s = styles.paraStyleIndex(para.paraStyle);
      body += "\\pard\\plain" + Word("s", s) + ParaWords(styles.paraStyle(s)) + " ";
      for (const RtItem& item : para.items) body += ItemText(item, paraCount);
    }
    std::string out = "{\\rtf1\\ansi\\ansicpg1252\\deff0\\uc1\n{\\fonttbl";
    for (size_t f = 0; f < fonts_.size(); ++f) {
      out += "{" + Word("f", static_cast<int64_t>(f)) + "\\fnil" + Word("fcharset", fonts_[f].second) + " " +
             Escaped(fonts_[f].first, true) + ";}";
    }
    out += "}\n" + colors_.Text() + "\n" + sheet + "\n" + body + "\n}";
    return out;
  }

 private:
  int FontIndex(const RtTextStyle& t) {
    // Face and charset form the key together, so one face used with two charsets gets two font
    // entries.
    const std::pair<std::string, int32_t> key{t.face, t.charset};
    for (size_t f = 0; f < fonts_.size(); ++f) {
      if (fonts_[f] == key) return static_cast<int>(f);
    }
    fonts_.push_back(key);
    return static_cast<int>(fonts_.size() - 1);
  }

  std::string CharWords(const RtTextStyle& t) {
    // \fs counts half points, hence the doubling: 10.5 becomes 21.
    std::string out = Word("f", FontIndex(t)) + Word("fs", Round_HalfEven(t.size * 2.0));
    if (t.bold) out += "\\b";
    if (t.italic) out += "\\i";
    if (t.underline) out += "\\ul";
    if (t.strikeOut) out += "\\strike";
    out += Word("cf", colors_.Index(t.color));
    out += Word("highlight", colors_.BackgroundIndex(t.background));
    return out;
  }

  std::string ParaWords(const RtParaStyle& p) {
    static constexpr const char* kAlign[kRtAlignmentCount] = {"\\ql", "\\qr", "\\qc", "\\qj"};
    std::string out = kAlign[static_cast<int>(p.alignment)];
    // Lengths are widened to 64 bits before the multiplication so it cannot overflow int; 20
    // pixels become 300 twips. With \slmult1 the \sl value counts 240ths of a single line, so 150
    // percent becomes 360.
    out += Word("li", int64_t{p.leftIndent} * kTwipsPerPixel) + Word("ri", int64_t{p.rightIndent} * kTwipsPerPixel) +
           Word("fi", int64_t{p.firstIndent} * kTwipsPerPixel) + Word("sb", int64_t{p.spaceBefore} * kTwipsPerPixel) +
           Word("sa", int64_t{p.spaceAfter} * kTwipsPerPixel) +
           Word("sl", Round_HalfEven(p.lineSpacing * 240.0 / 100.0)) + "\\slmult1";
    if (p.background != clNone) out += Word("cbpat", colors_.BackgroundIndex(p.background));
    return out;
  }

  std::string ItemText(const RtItem& item, int paraCount) {
    if (options_.itemHook) {
      // A hook that returns text replaces the item entirely, so it must supply valid RTF; an empty
      // optional falls through to the default output, while an empty string drops the item.
      if (std::optional<std::string> text = options_.itemHook(item)) return *text;
    }
    const int t = content_.styles.textStyleIndex(item.textStyle);
    if (item.kind == RtItemKind::Picture) return PictureText(item.picture);
    return "{" + Word("cs", paraCount + t) + CharWords(content_.styles.textStyle(t)) + " " + Escaped(item.text, false) +
           "}";
  }

  static std::string PictureText(const RtPicture& picture) {
    const char* blip = nullptr;
    size_t skip = 0;
    switch (picture.format) {
      case RtPictureFormat::Png:
        blip = "\\pngblip";
        break;
      case RtPictureFormat::Jpeg:
        blip = "\\jpegblip";
        break;
      case RtPictureFormat::Emf:
        blip = "\\emfblip";
        break;
      case RtPictureFormat::Wmf:
        blip = "\\wmetafile8";
        // The placeable header (key 0x9AC6CDD7) is no part of an RTF metafile.
        if (picture.bytes.size() >= kPlaceableWmfHeaderBytes && picture.bytes[0] == 0xD7 && picture.bytes[1] == 0xCD &&
            picture.bytes[2] == 0xC6 && picture.bytes[3] == 0x9A) {
          skip = kPlaceableWmfHeaderBytes;
        }
        break;
      case RtPictureFormat::Bmp:
        blip = "\\dibitmap0";
        // The early return also keeps size() - skip from wrapping round below when the data is
        // shorter than the header.
        if (picture.bytes.size() < kBmpFileHeaderBytes) return {};
        skip = kBmpFileHeaderBytes;
        break;
      default:
        return {};
    }
    std::string out = std::string("{\\pict") + blip;
    if (picture.width > 0 && picture.height > 0) {
      // \picw and \pich are computed in hundredths of a millimetre at 96 pixels per inch, the
      // goals in twips: 96 pixels give 2540 and 1440.
      out += Word("picw", MulDiv(picture.width, 2540, 96)) + Word("pich", MulDiv(picture.height, 2540, 96)) +
             Word("picwgoal", int64_t{picture.width} * kTwipsPerPixel) +
             Word("pichgoal", int64_t{picture.height} * kTwipsPerPixel);
    }
    out += "\n";
    // Hex lines of 128 digits keep the text readable in editors; readers ignore the line breaks.
    const std::string hex = ToHexText(picture.bytes.data() + skip, picture.bytes.size() - skip);
    for (size_t i = 0; i < hex.size(); i += 128) out += hex.substr(i, 128) + "\n";
    return out + "}";
  }

  const RtContent& content_;
  const RtfWriteOptions& options_;
  ColorTable colors_;
  std::vector<std::pair<std::string, int32_t>> fonts_;
};

}  // namespace rtf_writer

// Writes two lower-case digits per byte, high nibble first, so 0xD7 becomes d7; a size of 0 gives
// an empty string without touching data.
std::string ToHexText(const uint8_t* data, size_t size) {
  static constexpr char kDigits[] = "0123456789abcdef";
  std::string out(size * 2, '0');
  for (size_t i = 0; i < size; ++i) {
    out[2 * i] = kDigits[data[i] >> 4];
    out[2 * i + 1] = kDigits[data[i] & 15];
  }
  return out;
}

std::string WriteRtf(const RtContent& content, const RtfWriteOptions& options) {
  return rtf_writer::Writer(content, options).Run();
}

}  // namespace platform
