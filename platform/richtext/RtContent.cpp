/*
 * Recognizes curve-symbol tags and brings rich-text content into one canonical form.
 * IsCurveSymbolTag does the parsing on which CurveSymbolId, IsCurveSymbolItem and, through
 * Joinable, normalize rely.
 */
#include "RtContent.h"

#include <charconv>

#include "TextCodec.h"

namespace platform {

namespace rtcontent {

// Trim as the tag rules mean it: blanks and control characters at both ends.
std::string_view Trimmed(std::string_view s) {
  // The unsigned comparison in the loops keeps UTF-8 bytes from 0x80 up; as signed char they would
  // be negative and be trimmed as control characters.
  size_t b = 0;
  size_t e = s.size();
  while (b < e && static_cast<unsigned char>(s[b]) <= ' ') ++b;
  while (e > b && static_cast<unsigned char>(s[e - 1]) <= ' ') --e;
  return s.substr(b, e - b);
}

bool Joinable(const RtItem& a, const RtItem& b) {
  return a.kind == RtItemKind::Text && b.kind == RtItemKind::Text && a.textStyle == b.textStyle && a.tag == b.tag &&
         !IsCurveSymbolItem(a) && !IsCurveSymbolItem(b);
}

}  // namespace rtcontent

bool IsCurveSymbolTag(std::string_view tag, std::string* idText) {
  const size_t eq = tag.find('=');
  if (tag.empty() || eq == std::string_view::npos) return false;
  if (!EqualsIgnoreAsciiCase(rtcontent::Trimmed(tag.substr(0, eq)), "CDID")) return false;
  if (idText != nullptr) *idText = std::string(rtcontent::Trimmed(tag.substr(eq + 1)));
  return true;
}

std::optional<int64_t> CurveSymbolId(std::string_view tag) {
  std::string text;
  if (!IsCurveSymbolTag(tag, &text)) return std::nullopt;
  std::string_view digits = text;
  // from_chars accepts a minus but no plus sign, so a single plus is removed first.
  if (!digits.empty() && digits.front() == '+') digits.remove_prefix(1);
  int64_t id = 0;
  const auto [end, ec] = std::from_chars(digits.data(), digits.data() + digits.size(), id);
  // The whole text has to be the number: "12a" stops early and a value beyond 64 bits sets ec, and
  // both give nullopt.
  if (digits.empty() || ec != std::errc() || end != digits.data() + digits.size()) return std::nullopt;
  return id;
}

std::string MakeCurveSymbolTag(int64_t id) { return "CDID=" + std::to_string(id); }

bool IsCurveSymbolItem(const RtItem& item) {
  return item.kind == RtItemKind::Text && item.text == kCurveSymbolText && IsCurveSymbolTag(item.tag);
}

std::string RtContent::plainText() const {
  std::string out;
  for (size_t p = 0; p < paragraphs.size(); ++p) {
    if (p > 0) out += "\r\n";
    for (const RtItem& item : paragraphs[p].items) {
      if (item.kind == RtItemKind::Text) out += item.text;
    }
  }
  return out;
}

void RtContent::normalize() {
  // Repaired first, since the index lookups below work on the sheet.
  styles.repair();
  for (RtParagraph& para : paragraphs) {
    para.paraStyle = styles.paraStyleIndex(para.paraStyle);
    std::vector<RtItem> items;
    items.reserve(para.items.size());
    for (RtItem& item : para.items) {
      // Mapped before the comparison, so that neighbours whose different indices both fall back to
      // 0 can still join.
      item.textStyle = styles.textStyleIndex(item.textStyle);
      // Skipping empty items here lets "ab", "", "cd" of one style and tag become "abcd".
      if (item.kind == RtItemKind::Text && item.text.empty()) continue;
      if (!items.empty() && rtcontent::Joinable(items.back(), item)) {
        items.back().text += item.text;
      } else {
        items.push_back(std::move(item));
      }
    }
    para.items = std::move(items);
  }
}

}  // namespace platform
