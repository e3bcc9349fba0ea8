// The line-level text routines: texts into lines, lines into items, comments out of lines, keywords and block
// identifiers at the ends of lines.

#include <algorithm>
#include <cstring>
#include <memory>
#include <string>

#include "DT_Utils.h"
#include "TextCodec.h"
#include "W_Files.h"

namespace dt_utils_text {

// Blanks and control characters, the NUL included (a line never ends at one here).
inline bool IsBlankOrControl(char c) { return static_cast<unsigned char>(c) <= ' '; }

std::string TrimBlanks(std::string_view s) {
  std::size_t b = 0;
  std::size_t e = s.size();
  while (b < e && IsBlankOrControl(s[b])) ++b;
  while (e > b && IsBlankOrControl(s[e - 1])) --e;
  return std::string(s.substr(b, e - b));
}

// Reads a quoted item starting at the quote at p; a doubled quote inside is one; p ends behind the closing
// quote (at the end when it is missing).
std::string ReadQuoted(std::string_view s, std::size_t& p) {
  const char quote = s[p++];
  std::string item;
  while (p < s.size()) {
    if (s[p] == quote) {
      if (p + 1 < s.size() && s[p + 1] == quote) {
        item.push_back(quote);
        p += 2;
        continue;
      }
      ++p;
      break;
    }
    item.push_back(s[p++]);
  }
  return item;
}

// Reads the text between the opening bracket at p and the next closing one; p ends behind it (at the end when it
// is missing).
std::string ReadBracketed(std::string_view s, std::size_t& p, char closing) {
  ++p;
  const std::size_t end = s.find(closing, p);
  std::string item(s.substr(p, end == std::string_view::npos ? std::string_view::npos : end - p));
  p = end == std::string_view::npos ? s.size() : end + 1;
  return item;
}

// A quoted, bracketed or braced item at p; false when s[p] opens none.
bool ReadEnclosed(std::string_view s, std::size_t& p, std::string& item, bool& hasFormula) {
  switch (s[p]) {
    case '"':
    case '\'':
      item = ReadQuoted(s, p);
      return true;
    case '[':
      item = ReadBracketed(s, p, ']');
      return true;
    case '{':
      item = ReadBracketed(s, p, '}');
      hasFormula = true;
      return true;
    default:
      return false;
  }
}

// The end of the word that starts a text: the first character 1..32, ',' or the NUL.
bool EndsWord(char c) { return IsBlankOrControl(c) || c == ','; }

bool EndsWithIgnoreCase(std::string_view text, std::string_view tail) {
  return text.size() >= tail.size() && platform::EqualsIgnoreAsciiCase(text.substr(text.size() - tail.size()), tail);
}

}  // namespace dt_utils_text

DatTextViews Split_TextViews(std::string_view Text) {
  DatTextViews lines;
  const char* const begin = Text.data();
  const char* const end = begin + Text.size();
  lines.reserve(static_cast<std::size_t>(std::count(Text.begin(), Text.end(), '\n')) + 1);
  const auto add = [&](const char* first, const char* last) {
    lines.push_back({std::string_view(first, static_cast<std::size_t>(last - first)), static_cast<int32_t>(lines.size())});
  };
  if (Text.find('\r') == std::string_view::npos) {
    // Without a CR every line ends at the next LF, which memchr finds.
    for (const char* p = begin; p != end;) {
      const auto* lf = static_cast<const char*>(std::memchr(p, '\n', static_cast<std::size_t>(end - p)));
      if (lf == nullptr) {
        add(p, end);
        break;
      }
      add(p, lf);
      p = lf + 1;
    }
    return lines;
  }
  std::size_t start = 0;
  for (std::size_t i = 0; i < Text.size(); ++i) {
    const char c = Text[i];
    if (c != '\r' && c != '\n') continue;
    add(begin + start, begin + i);
    if (c == '\r' && i + 1 < Text.size() && Text[i + 1] == '\n') ++i;
    start = i + 1;
  }
  if (start < Text.size()) add(begin + start, end);
  return lines;
}

DatTextLines Split_TextLines(std::string_view Text) {
  const DatTextViews views = Split_TextViews(Text);
  DatTextLines lines;
  lines.reserve(views.size());
  for (const DatTextView& v : views) lines.push_back({std::string(v.Text), v.Number});
  return lines;
}

namespace dt_utils_text {

// The byte order of UTF-16 text without byte-order mark: ASCII-range text has a zero high byte in every code unit.
enum class Utf16Pattern { None, LittleEndian, BigEndian };

Utf16Pattern FindUtf16Pattern(std::string_view bytes) {
  constexpr std::size_t kProbe = 1024;
  const std::size_t n = std::min(bytes.size(), kProbe) & ~std::size_t{1};
  if (n == 0) return Utf16Pattern::None;
  bool evenZero = true;  // every byte at an even position is zero
  bool oddZero = true;   // every byte at an odd position is zero
  for (std::size_t i = 0; i < n; i += 2) {
    evenZero = evenZero && bytes[i] == '\0';
    oddZero = oddZero && bytes[i + 1] == '\0';
  }
  if (oddZero && !evenZero) return Utf16Pattern::LittleEndian;
  if (evenZero && !oddZero) return Utf16Pattern::BigEndian;
  return Utf16Pattern::None;
}

// How a data text's bytes are encoded: a byte-order mark, the zero bytes of UTF-16 without one, or 8-bit text.
enum class TextEncoding { Utf8Bom, Utf16LeBom, Utf16BeBom, Utf16Le, Utf16Be, EightBit };

TextEncoding EncodingOf(std::string_view Bytes) {
  if (Bytes.substr(0, 3) == "\xEF\xBB\xBF") return TextEncoding::Utf8Bom;
  if (Bytes.substr(0, 2) == "\xFF\xFE") return TextEncoding::Utf16LeBom;
  if (Bytes.substr(0, 2) == "\xFE\xFF") return TextEncoding::Utf16BeBom;
  switch (FindUtf16Pattern(Bytes)) {
    case Utf16Pattern::LittleEndian:
      return TextEncoding::Utf16Le;
    case Utf16Pattern::BigEndian:
      return TextEncoding::Utf16Be;
    case Utf16Pattern::None:
      break;
  }
  return TextEncoding::EightBit;
}

}  // namespace dt_utils_text

std::string Decode_DataText(std::string_view Bytes) {
  using dt_utils_text::TextEncoding;
  switch (dt_utils_text::EncodingOf(Bytes)) {
    case TextEncoding::Utf8Bom:
      return platform::DecodeText8(Bytes.substr(3));
    case TextEncoding::Utf16LeBom:
      return platform::Utf16ToUtf8(Bytes.substr(2), false);
    case TextEncoding::Utf16BeBom:
      return platform::Utf16ToUtf8(Bytes.substr(2), true);
    case TextEncoding::Utf16Le:
      return platform::Utf16ToUtf8(Bytes, false);
    case TextEncoding::Utf16Be:
      return platform::Utf16ToUtf8(Bytes, true);
    case TextEncoding::EightBit:
      break;
  }
  return platform::DecodeText8(Bytes);
}

std::string Decode_DataText(std::string&& Bytes) {
  const std::string_view bytes = Bytes;
  if (dt_utils_text::EncodingOf(bytes) != dt_utils_text::TextEncoding::EightBit) return Decode_DataText(bytes);
  if (platform::IsValidUtf8(bytes)) return std::move(Bytes);
  return platform::DecodeText8(bytes);
}

std::string Load_DataTextFile(const std::string& FileName) {
  const std::unique_ptr<FileByteStream> file = FileByteStream::OpenRead(FileName);
  std::string bytes(static_cast<std::size_t>(std::max<int64_t>(file->Size(), 0)), '\0');
  bytes.resize(file->Read(bytes.data(), bytes.size()));
  return Decode_DataText(std::move(bytes));
}

void Split_SingleLineCommaText(DatTextLines& List) {
  if (List.size() != 1) return;
  const DatTextLine line = List[0];
  List.clear();
  for (std::string& entry : Split_CommaText(line.Text)) List.push_back({std::move(entry), line.Number});
}

namespace dt_utils_text {

// Where Split_LinesAtSemicolon cuts a line: its first ';' outside quotes and square brackets; npos when the line
// stays whole (no such ';', or ';' is its first non-blank character).
std::size_t FindStatementCut(std::string_view s) {
  if (s.find(';') == std::string_view::npos) return std::string::npos;
  const std::size_t first = s.find_first_not_of(' ');
  if (first != std::string_view::npos && s[first] == ';') return std::string::npos;
  bool inSingle = false;
  bool inDouble = false;
  bool inBracket = false;
  for (std::size_t k = 0; k < s.size(); ++k) {
    const char c = s[k];
    if (c == '\'' && !inDouble) {
      inSingle = !inSingle;
    } else if (c == '"' && !inSingle) {
      inDouble = !inDouble;
    } else if (!inSingle && !inDouble) {
      if (c == '[') {
        inBracket = true;
      } else if (c == ']') {
        inBracket = false;
      } else if (c == ';' && !inBracket) {
        return k;
      }
    }
  }
  return std::string::npos;
}

}  // namespace dt_utils_text

namespace dt_utils_text {

// Split_LinesAtSemicolon over either form of line: the lines up to the first one that is cut stay where they are;
// from there the list is built anew, so a text of many statements per line takes time linear in its size.
template <class Lines>
void SplitAtSemicolon(Lines& List) {
  std::size_t firstCut = 0;
  while (firstCut < List.size() && FindStatementCut(List[firstCut].Text) == std::string::npos) ++firstCut;
  if (firstCut == List.size()) return;
  Lines out;
  out.reserve(List.size() + 1);
  for (std::size_t i = 0; i < firstCut; ++i) out.push_back(std::move(List[i]));
  for (std::size_t i = firstCut; i < List.size(); ++i) {
    auto line = std::move(List[i]);
    for (;;) {
      const std::size_t cut = FindStatementCut(line.Text);
      if (cut == std::string::npos) break;
      decltype(line) rest{line.Text.substr(cut + 1), line.Number};
      line.Text = line.Text.substr(0, cut);
      out.push_back(std::move(line));
      line = std::move(rest);
    }
    out.push_back(std::move(line));
  }
  List = std::move(out);
}

template <class Lines>
std::string FirstLines(const Lines& List, int32_t N) {
  std::string s;
  const std::size_t n = N < 0 ? 0 : std::min(List.size(), static_cast<std::size_t>(N));
  for (std::size_t i = 0; i < n; ++i) s.append(List[i].Text).append("\r\n");
  return s + "...";
}

}  // namespace dt_utils_text

void Split_LinesAtSemicolon(DatTextLines& List) { dt_utils_text::SplitAtSemicolon(List); }

void Split_ViewsAtSemicolon(DatTextViews& List) { dt_utils_text::SplitAtSemicolon(List); }

void Set_LineIndexObjects(DatTextLines& List) {
  for (std::size_t i = 0; i < List.size(); ++i) List[i].Number = static_cast<int32_t>(i);
}

void Set_LineIndexObjects(DatTextViews& List) {
  for (std::size_t i = 0; i < List.size(); ++i) List[i].Number = static_cast<int32_t>(i);
}

std::string Get_FirstLines(const DatTextViews& List, int32_t N) { return dt_utils_text::FirstLines(List, N); }

std::string Get_FirstLines(const DatTextLines& List, int32_t N) { return dt_utils_text::FirstLines(List, N); }

void Normalize_DataLine(std::string& Line, bool TabToBlank) {
  std::u32string s = platform::Utf8ToCodePoints(Line);
  bool inQuote = false;
  bool inBar = false;
  bool inLineComment = false;
  for (std::size_t i = 0; i < s.size(); ++i) {
    const char32_t c = s[i];
    if (c == U'\r' || c == U'\n') {
      inQuote = inBar = inLineComment = false;
      s[i] = c == U'\n' ? U';' : U' ';
      continue;
    }
    if (c == U'"' && !inBar && !inLineComment) {
      inQuote = !inQuote;
      continue;
    }
    if (inQuote) continue;
    bool blank = false;
    if (c == U'|' && !inLineComment) {
      // Both bars of a bar comment become blanks: a closing bar left in the line would be read as an item.
      inBar = !inBar;
      blank = true;
    } else if (c == U'/' && !inBar && i + 1 < s.size() && s[i + 1] == U'/') {
      inLineComment = true;
    }
    if (blank || inBar || inLineComment) {
      s[i] = U' ';
    } else if ((c >= 1 && c <= 8) || (c >= 10 && c <= 31) || (c >= 128 && c <= 255) || (c == U'\t' && TabToBlank)) {
      s[i] = U' ';
    }
  }
  Line = dt_utils_text::TrimBlanks(platform::CodePointsToUtf8(s));
}

void Split_LineItems(std::string_view Line, TStringVector& Items, bool& HasFormula) {
  using dt_utils_text::IsBlankOrControl;
  Items.clear();
  const std::string_view s = Line;
  std::size_t p = 0;
  while (p < s.size() && IsBlankOrControl(s[p])) ++p;
  while (p < s.size()) {
    const std::size_t before = p;
    std::string item;
    if (!dt_utils_text::ReadEnclosed(s, p, item, HasFormula)) {
      while (p < s.size() && !IsBlankOrControl(s[p]) && s[p] != ',' && s[p] != '=') item.push_back(s[p++]);
    }
    if (!item.empty()) Items.push_back(std::move(item));
    while (p < s.size() && s[p] != '\t' && IsBlankOrControl(s[p])) ++p;
    if (p < s.size() && (s[p] == '\t' || s[p] == ',' || s[p] == '=')) {
      ++p;
      while (p < s.size() && IsBlankOrControl(s[p])) ++p;
    }
    if (p == before) ++p;  // a character no rule takes (never happens for cleaned lines)
  }
}

void Split_TabItems(std::string_view Line, TStringVector& Items, bool& HasFormula) {
  Items.clear();
  const std::string_view s = Line;
  std::size_t p = 0;
  while (p < s.size() && s[p] == ' ') ++p;
  while (p < s.size()) {
    std::string item;
    if (!dt_utils_text::ReadEnclosed(s, p, item, HasFormula)) {
      while (p < s.size() && static_cast<unsigned char>(s[p]) >= ' ') item.push_back(s[p++]);
    }
    Items.push_back(std::move(item));
    while (p < s.size() && s[p] != '\t' && dt_utils_text::IsBlankOrControl(s[p])) ++p;
    if (p < s.size() && s[p] == '\t') ++p;
  }
}

std::string Extract_NumberPart(std::string_view Item) {
  std::size_t b = 0;
  while (b < Item.size() && Item[b] == ' ') ++b;
  const std::string_view s = Item.substr(b);
  const auto digitOrPoint = [](char c) { return (c >= '0' && c <= '9') || c == '.'; };
  if (s.empty()) return {};
  if (!digitOrPoint(s[0]) && !((s[0] == '+' || s[0] == '-') && s.size() > 1 && digitOrPoint(s[1]))) return {};
  const std::size_t last = s.find_last_of("0123456789");
  if (last == std::string_view::npos) return {};
  return std::string(s.substr(0, last + 1));
}

bool Strip_LeadingIdentifier(std::string_view Ident, std::string_view Prefix, std::string& Line) {
  if (Ident.empty()) return false;
  std::size_t end = 0;
  while (end < Line.size() && !dt_utils_text::EndsWord(Line[end])) ++end;
  const std::string_view word = std::string_view(Line).substr(0, end);
  const bool match =
      Prefix.empty() ? platform::EqualsIgnoreAsciiCase(word, Ident) : dt_utils_text::EndsWithIgnoreCase(word, Ident);
  if (!match) return false;
  Line.erase(0, end);
  return true;
}

bool Strip_TrailingIdentifier(std::string_view Ident, std::string& Line) {
  if (Ident.empty()) return false;
  std::size_t begin = Line.size();
  while (begin > 0 && !dt_utils_text::EndsWord(Line[begin - 1])) --begin;
  if (!platform::EqualsIgnoreAsciiCase(std::string_view(Line).substr(begin), Ident)) return false;
  Line.erase(begin);
  return true;
}

TDatIntTokenTypes Find_IntToken(const TStringVector& Items,
                                const TDatIntTokenTypeStrs& Tokens,
                                std::string_view Prefix) {
  if (!IsIntTokenCandidate(Items)) return it_None;
  const std::string& first = Items[0];
  for (std::size_t t = 0; t < Tokens.size(); ++t) {
    if (!Tokens[t].empty() && platform::EqualsIgnoreAsciiCase(first, Tokens[t])) {
      return static_cast<TDatIntTokenTypes>(t);
    }
  }
  if (Prefix.empty() || first.size() < Prefix.size() ||
      !platform::EqualsIgnoreAsciiCase(std::string_view(first).substr(0, Prefix.size()), Prefix)) {
    return it_None;
  }
  // Only the settings keywords carry the data-set prefix; matching the header keywords by their ends would take
  // "LastLine" for "Line".
  for (int t = kFirstSettingsIntToken; t <= it_Param_Identifier; ++t) {
    const std::string_view key = Tokens[static_cast<std::size_t>(t)];
    if (!key.empty() && dt_utils_text::EndsWithIgnoreCase(first, key)) return static_cast<TDatIntTokenTypes>(t);
  }
  return it_None;
}

std::string Unquote_Str(std::string_view Text) {
  if (Text.empty() || (Text[0] != '\'' && Text[0] != '"')) return std::string(Text);
  std::size_t p = 0;
  return dt_utils_text::ReadQuoted(Text, p);
}
