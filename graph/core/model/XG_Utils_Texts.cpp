/*
 * Tests, adds and strips a closing CR LF, folds a legend into one line, extends a history and
 * cleans curve names. The functions keep no state and return new strings, except that the history
 * is changed in place.
 */
#include "XG_Utils_Texts.h"

#include <string_view>

namespace xg_texts {
constexpr std::string_view kCRLF = "\r\n";
}  // namespace xg_texts

bool EndsWith_CRLF(const std::string& aText) { return aText.ends_with(xg_texts::kCRLF); }

std::string Assign_WithTrailingCRLF(const std::string& aText) {
  return EndsWith_CRLF(aText) ? aText : aText + std::string(xg_texts::kCRLF);
}

std::string Remove_TrailingCRLF(const std::string& aText) {
  return EndsWith_CRLF(aText) ? aText.substr(0, aText.size() - 2) : aText;
}

std::string Get_LegendStrOneLine(const std::string& aText, const std::string& aDefault) {
  if (aText.empty()) return aDefault;
  std::string s = aText;
  const std::size_t pos = s.find(xg_texts::kCRLF);
  // "; " is as long as CR LF, so the length stays the same and the cut below fits even when this
  // was the closing break: "A\r\n" becomes "A; ", then "A". Later inner breaks stay.
  if (pos != std::string::npos) s.replace(pos, 2, "; ");
  if (EndsWith_CRLF(aText)) s.resize(s.size() - 2);
  return s;
}

void Append_HistoryStr(std::string& aHistory, const std::string& aEntry) {
  if (aEntry.empty()) return;
  // An entry holding only the character 0 clears the history, as the rest after it is empty.
  if (aEntry[0] == '\0') {
    aHistory = aEntry.substr(1);
  } else if (aHistory.empty()) {
    aHistory = aEntry;
  } else {
    aHistory += std::string(xg_texts::kCRLF) + aEntry;
  }
}

std::string Sanitize_CurveName(const std::string& aName) {
  std::string s = aName;
  // UTF-8 continuation and lead bytes are all above 127, so replacing ASCII bytes never splits a character.
  for (char& c : s) {
    switch (c) {
      case '\t':
      case ' ':
      case ',':
      case '.':
      case ':':
      case ';':
      case '=':
        // Different names can become equal: "a b" and "a.b" both give "a_b".
        c = '_';
        break;
      default:
        break;
    }
  }
  return s;
}
