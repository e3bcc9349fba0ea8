#pragma once

// XG_Utils texts: the small text rules of legends, histories and curve names.  Texts are UTF-8; CR LF is the two
// characters 13 and 10.

#include <string>

// True for a text of at least two characters whose last two are CR LF.
bool EndsWith_CRLF(const std::string& aText);
// The text with CR LF appended unless it already ends with it.
std::string Assign_WithTrailingCRLF(const std::string& aText);
// The text with one trailing CR LF removed.
std::string Remove_TrailingCRLF(const std::string& aText);
// aDefault for an empty text; otherwise the first CR LF becomes "; " and, when the text ended with CR LF, the last
// two characters are dropped ("A\r\nB\r\n" gives "A; B", "A\r\n" gives "A").
std::string Get_LegendStrOneLine(const std::string& aText, const std::string& aDefault);
// An empty entry changes nothing; an entry starting with the character 0 replaces the history by the rest of the
// entry; otherwise the entry is appended after CR LF, or becomes the history when that was empty.
void Append_HistoryStr(std::string& aHistory, const std::string& aEntry);
// Every tab, blank, ',', '.', ':', ';' and '=' becomes '_' (other characters, non-ASCII ones included, stay).
std::string Sanitize_CurveName(const std::string& aName);
