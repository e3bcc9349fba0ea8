/*
 * Keeps an INI file in memory as sections of lines and writes it back with untouched lines,
 * comments and blanks in place. Reads first call Refresh, which parses again only when the file's
 * time, size or inode changed. Writes refresh too, alter the one entry or section concerned and
 * save the whole file at once, so changes made by others before the refresh are kept. Pointers to
 * sections and lines are looked up after the refresh, because parsing replaces them.
 */
#include "IniFile.h"

#include <sys/stat.h>

#include <charconv>
#include <cstdio>
#include <fstream>
#include <iterator>

#include "SaveFileAtomic.h"
#include "TextCodec.h"

namespace platform {
namespace {

// Strips spaces and control characters. The unsigned cast keeps bytes from 0x80 up, as in UTF-8
// text, from looking negative and being stripped.
std::string Trim(const std::string& s) {
  std::size_t b = 0;
  std::size_t e = s.size();
  while (b < e && static_cast<unsigned char>(s[b]) <= ' ') ++b;
  while (e > b && static_cast<unsigned char>(s[e - 1]) <= ' ') --e;
  return s.substr(b, e - b);
}

// Removes one pair of equal quotes; a lone or mismatched quote stays part of the value.
std::string Unquote(const std::string& v) {
  if (v.size() >= 2 && (v.front() == '"' || v.front() == '\'') && v.back() == v.front()) {
    return v.substr(1, v.size() - 2);
  }
  return v;
}

// Accepts an optional sign, then decimal digits or hexadecimal ones after "$" or "0x": "-$10"
// gives -16. On failure out is left unchanged.
bool ParseInt32(const std::string& text, int32_t& out) {
  std::string t = Trim(text);
  if (t.empty()) return false;
  bool negative = false;
  std::size_t pos = 0;
  if (t[0] == '-' || t[0] == '+') {
    negative = t[0] == '-';
    pos = 1;
  }
  int base = 10;
  if (t.compare(pos, 1, "$") == 0) {
    base = 16;
    pos += 1;
  } else if (t.size() > pos + 1 && t[pos] == '0' && (t[pos + 1] == 'x' || t[pos + 1] == 'X')) {
    base = 16;
    pos += 2;
  }
  if (pos >= t.size()) return false;
  int64_t value = 0;
  const char* first = t.data() + pos;
  const char* last = t.data() + t.size();
  const auto res = std::from_chars(first, last, value, base);
  // The whole text must be used up, so "12px" is refused and not read as 12.
  if (res.ec != std::errc() || res.ptr != last) return false;
  if (negative) value = -value;
  // Hexadecimal texts name bit patterns: $FFFFFFFF is -1 as in the 32-bit settings of earlier versions.
  if (base == 16 && value > INT32_MAX && value <= static_cast<int64_t>(UINT32_MAX)) {
    value = static_cast<int32_t>(static_cast<uint32_t>(value));
  }
  // The 64-bit intermediate lets -2147483648 through, whose magnitude does not fit 32 bits.
  // Decimal 4294967295 is refused here, since only hexadecimal texts are remapped above.
  if (value < INT32_MIN || value > INT32_MAX) return false;
  out = static_cast<int32_t>(value);
  return true;
}

}  // namespace

// Writes the fewest digits that read back as the same double, with a point in any locale; 64 bytes
// hold the longest such text.
std::string FormatDoubleShortest(double value) {
  char buf[64];
  const auto res = std::to_chars(buf, buf + sizeof buf, value);
  return std::string(buf, res.ptr);
}

// Takes a comma as the decimal sign, so "2,5" gives 2.5. A grouped "1,234.5" turns into "1.234.5",
// stops at the second point and fails, leaving value unchanged.
bool ParseDoubleText(const std::string& text, double& value) {
  std::string t = Trim(text);
  for (char& c : t) {
    if (c == ',') c = '.';
  }
  if (t.empty()) return false;
  const char* first = t.data();
  // from_chars does not accept a leading plus sign.
  if (*first == '+') ++first;
  const char* last = t.data() + t.size();
  double v = 0;
  const auto res = std::from_chars(first, last, v);
  if (res.ec != std::errc() || res.ptr != last) return false;
  value = v;
  return true;
}

IniFile::IniFile(std::string fileName) : fileName_(std::move(fileName)) { Refresh(); }

void IniFile::Refresh() {
  if (IsDetached()) return;
  // Every save renames a fresh file over the old one, so the inode joins time and size as the change mark.
  struct stat st {};
  const bool exists = ::stat(fileName_.c_str(), &st) == 0;
  // The value -2 marks a missing file, so a deletion counts as a change and empties the sections
  // once.
  const int64_t t = exists ? static_cast<int64_t>(st.st_mtim.tv_sec) * 1000000000 + st.st_mtim.tv_nsec : -2;
  const int64_t s = exists ? static_cast<int64_t>(st.st_size) : -2;
  const int64_t ino = exists ? static_cast<int64_t>(st.st_ino) : -2;
  if (t == loadedTimeNs_ && s == loadedSize_ && ino == loadedInode_) return;
  // The marks are from before the read: if the file is replaced in between, they no longer match
  // and the next Refresh parses again.
  loadedTimeNs_ = t;
  loadedSize_ = s;
  loadedInode_ = ino;
  std::string bytes;
  if (exists) {
    std::ifstream in(fileName_, std::ios::binary);
    bytes.assign(std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>());
  }
  Parse(bytes);
}

void IniFile::Parse(const std::string& raw) {
  sections_.clear();
  // Section 0 has no name or header and holds the lines before the first header. Lookups start at
  // index 1, so its entries are not found by name, but Save writes them back.
  sections_.push_back(Section{});
  std::string_view view(raw);
  // A UTF-8 byte order mark is dropped here, and Save does not put one back.
  if (view.size() >= 3 && view.substr(0, 3) == "\xEF\xBB\xBF") view.remove_prefix(3);
  const std::string text = DecodeText8(view);
  std::size_t start = 0;
  while (start < text.size()) {
    std::size_t end = text.find('\n', start);
    if (end == std::string::npos) end = text.size();
    std::string line = text.substr(start, end - start);
    if (!line.empty() && line.back() == '\r') line.pop_back();
    start = end + 1;
    const std::string trimmed = Trim(line);
    if (!trimmed.empty() && trimmed.front() == '[' && trimmed.back() == ']') {
      Section s;
      s.name = Trim(trimmed.substr(1, trimmed.size() - 2));
      // The header keeps the line as written for saving; the trimmed name serves lookups.
      s.header = line;
      sections_.push_back(std::move(s));
      continue;
    }
    Line l;
    l.text = line;
    const bool comment = !trimmed.empty() && (trimmed[0] == ';' || trimmed[0] == '#');
    const auto eq = line.find('=');
    // Comments, blank lines and lines without "=" or with an empty key stay as plain text with
    // isEntry false. The first "=" splits, so "a=b=c" has key "a" and value "b=c".
    if (!comment && eq != std::string::npos) {
      l.key = Trim(line.substr(0, eq));
      l.value = Trim(line.substr(eq + 1));
      l.isEntry = !l.key.empty();
    }
    sections_.back().lines.push_back(std::move(l));
  }
}

// Rebuilds the file from the stored lines. Parse removed the carriage returns, so a file with CRLF
// line ends is saved with LF.
void IniFile::Save() {
  std::string out;
  for (const Section& s : sections_) {
    if (!s.header.empty()) out += s.header + "\n";
    for (const Line& l : s.lines) out += l.text + "\n";
  }
  SaveFileAtomic(fileName_, [&out](std::FILE* f) {
    if (!out.empty() && std::fwrite(out.data(), 1, out.size(), f) != out.size()) {
      throw FileError(FileError::Kind::Write, "", "Write error");
    }
  });
  struct stat st {};
  // Takes over the marks of the file just written, so the next Refresh does not parse again what
  // memory already holds.
  if (::stat(fileName_.c_str(), &st) == 0) {
    loadedTimeNs_ = static_cast<int64_t>(st.st_mtim.tv_sec) * 1000000000 + st.st_mtim.tv_nsec;
    loadedSize_ = static_cast<int64_t>(st.st_size);
    loadedInode_ = static_cast<int64_t>(st.st_ino);
  }
}

// With repeated section names the first one wins; later ones are hidden from reads and writes.
IniFile::Section* IniFile::FindSection(const std::string& name) {
  for (std::size_t i = 1; i < sections_.size(); ++i) {
    if (EqualsIgnoreAsciiCase(sections_[i].name, name)) return &sections_[i];
  }
  return nullptr;
}

IniFile::Line* IniFile::FindEntry(Section& section, const std::string& key) {
  for (Line& l : section.lines) {
    if (l.isEntry && EqualsIgnoreAsciiCase(l.key, key)) return &l;
  }
  return nullptr;
}

std::string IniFile::ReadString(const std::string& section, const std::string& key, const std::string& defaultValue) {
  Refresh();
  Section* s = FindSection(section);
  if (s == nullptr) return defaultValue;
  const Line* l = FindEntry(*s, key);
  if (l == nullptr) return defaultValue;
  // The default stands in only for a missing section or key; a key that is present with an empty
  // value gives the empty text.
  return Unquote(l->value);
}

int32_t IniFile::ReadInteger(const std::string& section, const std::string& key, int32_t defaultValue) {
  int32_t v = 0;
  // Text that is no 32-bit integer gives the default; an out-of-range number is not clamped.
  return ParseInt32(ReadString(section, key, ""), v) ? v : defaultValue;
}

bool IniFile::ReadBool(const std::string& section, const std::string& key, bool defaultValue) {
  int32_t v = 0;
  // Any non-zero number is true; a word such as "true" is not a number and gives the default.
  return ParseInt32(ReadString(section, key, ""), v) ? v != 0 : defaultValue;
}

double IniFile::ReadFloat(const std::string& section, const std::string& key, double defaultValue) {
  double v = 0;
  return ParseDoubleText(ReadString(section, key, ""), v) ? v : defaultValue;
}

void IniFile::WriteString(const std::string& section, const std::string& key, const std::string& value) {
  if (IsDetached()) return;
  Refresh();
  Section* s = FindSection(section);
  if (s == nullptr) {
    Section fresh;
    fresh.name = section;
    fresh.header = "[" + section + "]";
    sections_.push_back(std::move(fresh));
    // Taken after the push, which may move the elements.
    s = &sections_.back();
  }
  Line* l = FindEntry(*s, key);
  if (l == nullptr) {
    // A new key goes behind the last entry of its section, before trailing blank lines and comments.
    std::size_t at = s->lines.size();
    while (at > 0 && !s->lines[at - 1].isEntry) --at;
    // Reached with 0 when the section has no entry: the key then goes behind its comments. With
    // the lines "a=1", "; note" and a blank one, at is 1 and the key lands right after "a=1".
    if (at == 0) at = s->lines.size();
    Line fresh;
    fresh.key = Trim(key);
    fresh.isEntry = true;
    l = &*s->lines.insert(s->lines.begin() + static_cast<std::ptrdiff_t>(at), std::move(fresh));
  }
  l->value = value;
  // The line is rebuilt with the key's existing spelling, so "Size = 3" written as "size" with 4
  // becomes "Size=4".
  l->text = l->key + "=" + value;
  Save();
}

void IniFile::WriteInteger(const std::string& section, const std::string& key, int32_t value) {
  WriteString(section, key, std::to_string(value));
}

void IniFile::WriteBool(const std::string& section, const std::string& key, bool value) {
  WriteString(section, key, value ? "1" : "0");
}

void IniFile::WriteFloat(const std::string& section, const std::string& key, double value) {
  WriteString(section, key, FormatDoubleShortest(value));
}

std::vector<std::string> IniFile::ReadSections() {
  Refresh();
  std::vector<std::string> names;
  for (std::size_t i = 1; i < sections_.size(); ++i) {
    bool seen = false;
    // Repeated names are reported once, in file order and in the spelling met first.
    for (const auto& n : names) seen = seen || EqualsIgnoreAsciiCase(n, sections_[i].name);
    if (!seen) names.push_back(sections_[i].name);
  }
  return names;
}

std::vector<std::string> IniFile::ReadSection(const std::string& section) {
  Refresh();
  std::vector<std::string> keys;
  Section* s = FindSection(section);
  if (s == nullptr) return keys;
  for (const Line& l : s->lines) {
    if (!l.isEntry) continue;
    bool seen = false;
    for (const auto& k : keys) seen = seen || EqualsIgnoreAsciiCase(k, l.key);
    if (!seen) keys.push_back(l.key);
  }
  return keys;
}

std::vector<std::string> IniFile::ReadSectionValues(const std::string& section) {
  std::vector<std::string> values;
  // Values come in the order of ReadSection's keys, unquoted; a repeated key contributes its first
  // value only.
  for (const auto& key : ReadSection(section)) values.push_back(ReadString(section, key, ""));
  return values;
}

bool IniFile::SectionExists(const std::string& section) {
  Refresh();
  return FindSection(section) != nullptr;
}

bool IniFile::ValueExists(const std::string& section, const std::string& key) {
  Refresh();
  Section* s = FindSection(section);
  return s != nullptr && FindEntry(*s, key) != nullptr;
}

void IniFile::EraseSection(const std::string& section) {
  if (IsDetached()) return;
  Refresh();
  bool changed = false;
  // Runs backwards so that erasing does not shift sections still to be visited, and stops at index
  // 1 to spare the nameless section. All sections of that name go, with their comments.
  for (std::size_t i = sections_.size(); i-- > 1;) {
    if (EqualsIgnoreAsciiCase(sections_[i].name, section)) {
      sections_.erase(sections_.begin() + static_cast<std::ptrdiff_t>(i));
      changed = true;
    }
  }
  if (changed) Save();
}

void IniFile::DeleteKey(const std::string& section, const std::string& key) {
  if (IsDetached()) return;
  Refresh();
  Section* s = FindSection(section);
  if (s == nullptr) return;
  for (auto it = s->lines.begin(); it != s->lines.end(); ++it) {
    if (it->isEntry && EqualsIgnoreAsciiCase(it->key, key)) {
      // Erasing invalidates the iterator, so the loop must be left here. Only the first line with
      // the key is removed.
      s->lines.erase(it);
      Save();
      return;
    }
  }
}

}  // namespace platform
