#pragma once

#include <cstdint>
#include <string>
#include <vector>

namespace platform {

// The project's own settings file: sections and keys compare with ASCII case folding, the first occurrence wins,
// and keys keep their file order.  Values are raw text: blanks are trimmed at both ends and one pair of
// enclosing double or single quotes is dropped on read; nothing is added on write.  ';' and '#' start a comment
// only at the start of a line; comments and lines without '=' survive a rewrite.
//
// Every write rewrites the file at once through the atomic save; before every operation the object reloads the
// file when its modification time or size changed, so two objects on one file never lose each other's writes.
// Files are read as UTF-8 with the Windows-1252 fallback (BOM skipped, CR LF or LF) and written as UTF-8 with LF.
//
// An object with an empty file name is detached: reads give the defaults and writes are dropped (the settings
// of a program whose settings folder could not be created).  Write failures of an attached object raise
// FileError.  One thread at a time.
class IniFile {
 public:
  explicit IniFile(std::string fileName);

  const std::string& FileName() const { return fileName_; }
  bool IsDetached() const { return fileName_.empty(); }

  std::string ReadString(const std::string& section, const std::string& key, const std::string& defaultValue);
  // Decimal, or hexadecimal with "$" or "0x"; anything else (or a value outside Int32) gives the default.
  int32_t ReadInteger(const std::string& section, const std::string& key, int32_t defaultValue);
  // An integer other than 0 is true; a value that is no integer gives the default.
  bool ReadBool(const std::string& section, const std::string& key, bool defaultValue);
  // '.' or ',' as the decimal separator; anything else gives the default.
  double ReadFloat(const std::string& section, const std::string& key, double defaultValue);

  void WriteString(const std::string& section, const std::string& key, const std::string& value);
  void WriteInteger(const std::string& section, const std::string& key, int32_t value);
  void WriteBool(const std::string& section, const std::string& key, bool value);     // "1" / "0"
  void WriteFloat(const std::string& section, const std::string& key, double value);  // shortest, '.'

  std::vector<std::string> ReadSections();
  std::vector<std::string> ReadSection(const std::string& section);        // keys in file order
  std::vector<std::string> ReadSectionValues(const std::string& section);  // values in file order
  bool SectionExists(const std::string& section);
  bool ValueExists(const std::string& section, const std::string& key);
  void EraseSection(const std::string& section);
  void DeleteKey(const std::string& section, const std::string& key);

 private:
  struct Line {
    std::string text;  // the raw line as read (or as last written)
    std::string key;   // trimmed key; empty for comments and lines without '='
    std::string value;
    bool isEntry = false;
  };
  struct Section {
    std::string name;
    std::string header;  // the raw "[name]" line; empty for the lines before the first section
    std::vector<Line> lines;
  };

  void Refresh();
  void Parse(const std::string& bytes);
  void Save();
  Section* FindSection(const std::string& name);
  Line* FindEntry(Section& section, const std::string& key);

  std::string fileName_;
  std::vector<Section> sections_;
  int64_t loadedTimeNs_ = -1;
  int64_t loadedSize_ = -1;
  int64_t loadedInode_ = -1;
};

// Shortest round-trip text of a double with '.' ("0.1", "1e-07", "12345.5").
std::string FormatDoubleShortest(double value);
// Parses a whole text as a double with '.' or ','; false when it is no number.
bool ParseDoubleText(const std::string& text, double& value);

}  // namespace platform
