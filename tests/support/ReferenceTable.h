#pragma once

// Reading the reference tables committed beside the tests (the values made once by a script in the same folder):
// one row per line, fields split at a separator, lines starting with '#' and empty lines skipped.

#include <charconv>
#include <fstream>
#include <stdexcept>
#include <string>
#include <vector>

namespace testsupport {

// The rows of a table under the source tree (path relative to it, e.g. "tests/general/core/data/x.csv").
inline std::vector<std::vector<std::string>> ReadReferenceTable(const std::string& relativePath, char separator) {
  std::ifstream in(std::string(VANTU_SOURCE_DIR) + "/" + relativePath, std::ios::binary);
  if (!in) throw std::runtime_error("missing reference table " + relativePath);
  std::vector<std::vector<std::string>> rows;
  std::string line;
  while (std::getline(in, line)) {
    if (!line.empty() && line.back() == '\r') line.pop_back();
    if (line.empty() || line[0] == '#') continue;
    std::vector<std::string> fields;
    size_t start = 0;
    for (size_t i = 0; i <= line.size(); ++i)
      if (i == line.size() || line[i] == separator) {
        fields.push_back(line.substr(start, i - start));
        start = i + 1;
      }
    rows.push_back(std::move(fields));
  }
  return rows;
}

// A number as Python writes it: decimal, hexadecimal ("0x1.8p+1", as float.hex), "inf", "-inf" or "nan".
inline double ReferenceNumber(const std::string& text) {
  std::string t = text;
  bool negative = false;
  if (!t.empty() && (t[0] == '-' || t[0] == '+')) {
    negative = t[0] == '-';
    t.erase(0, 1);
  }
  double v = 0.0;
  std::from_chars_result r{};
  if (t.rfind("0x", 0) == 0)
    r = std::from_chars(t.data() + 2, t.data() + t.size(), v, std::chars_format::hex);
  else
    r = std::from_chars(t.data(), t.data() + t.size(), v, std::chars_format::general);
  if (r.ec != std::errc() || r.ptr != t.data() + t.size()) throw std::runtime_error("not a number: " + text);
  return negative ? -v : v;
}

}  // namespace testsupport
