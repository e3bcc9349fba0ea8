/*
 * Turns comma text, version strings, numbers, vectors and length-prefixed texts into values or
 * stream bytes, and answers questions about files, drives, folders and path text. The binary
 * readers go through ReadExact, which raises EBrokenStream on a short stream, and the
 * length-driven ones compare the stored length with the bytes left before they allocate or seek.
 * Vectors and strings begin with an Int32 count, so a reader must start exactly where the matching
 * writer started. Most path helpers first turn '\' into '/' and then cut the text at slashes and
 * dots without touching the disk. The only state kept between calls is the flag that limits the
 * settings-folder message to one showing.
 */
#include "W_Files.h"

#include <algorithm>
#include <atomic>
#include <charconv>
#include <cstring>
#include <vector>

#include "FileInfo.h"
#include "Paths.h"
#include "PlatformHooks.h"
#include "TextCodec.h"

namespace {

// Delphi-style comma text: items end at a comma or a blank; double quotes group an item ("" is one quote);
// a comma directly behind another (or at the end) gives an empty item.
std::vector<std::string> SplitCommaText(const std::string& text) {
  std::vector<std::string> items;
  std::size_t p = 0;
  // The text ends at its first NUL, as a zero-terminated text would.
  const std::size_t n = std::min(text.size(), text.find('\0'));
  const auto isBlank = [&](std::size_t i) { return i < n && static_cast<unsigned char>(text[i]) <= ' '; };
  while (isBlank(p)) ++p;
  // Each pass takes one item and then at most one comma. For a,,"b ""c""" the second comma is met
  // at the start of a pass, so an empty item is stored, and the result is three items: a, an empty
  // one, and b "c".
  while (p < n) {
    std::string item;
    // Only a quote at the start of an item groups; one inside an unquoted word is kept as an
    // ordinary character. A quote that is not closed takes the rest of the text.
    if (text[p] == '"') {
      ++p;
      while (p < n) {
        if (text[p] == '"') {
          if (p + 1 < n && text[p + 1] == '"') {
            item.push_back('"');
            p += 2;
            continue;
          }
          // Steps over the closing quote. Text directly behind it starts a new item, so "a"b gives
          // the two items a and b.
          ++p;
          break;
        }
        item.push_back(text[p++]);
      }
    } else {
      while (p<n&& static_cast<unsigned char>(text[p])> ' ' && text[p] != ',') item.push_back(text[p++]);
    }
    items.push_back(item);
    while (isBlank(p)) ++p;
    if (p < n && text[p] == ',') {
      // A comma as the very last character has no further pass to produce its empty item, so the
      // item is added here: "a," gives a and an empty item.
      if (p + 1 >= n) items.emplace_back();
      ++p;
      while (isBlank(p)) ++p;
    }
  }
  return items;
}

// Takes decimal text only as a whole: "12x", an empty text, a lone "+" or a value outside 32 bits
// returns false and leaves out as it was.
bool ParseInt(std::string_view s, int32_t& out) {
  if (s.empty()) return false;
  // std::from_chars accepts a leading '-' but no '+', so the plus sign is stepped over by hand.
  std::size_t start = (s[0] == '+') ? 1 : 0;
  if (start >= s.size()) return false;
  int32_t v = 0;
  const auto res = std::from_chars(s.data() + start, s.data() + s.size(), v);
  if (res.ec != std::errc() || res.ptr != s.data() + s.size()) return false;
  out = v;
  return true;
}

// All or nothing: the bytes left are compared before the read, so a stream known to be too short
// raises EBrokenStream with its position unmoved. A count of 0 returns first, which lets callers
// pass the null data pointer of an empty vector.
void ReadExact(ByteStream& stream, void* buffer, std::size_t count) {
  if (count == 0) return;
  const int64_t left = stream.Size() - stream.Position();
  if (left < static_cast<int64_t>(count) || stream.Read(buffer, count) != count) throw EBrokenStream();
}

// A position behind the end counts as nothing left, so callers can compare lengths with the result
// without handling negative values.
int64_t BytesLeft(ByteStream& stream) {
  const int64_t left = stream.Size() - stream.Position();
  return left < 0 ? 0 : left;
}

// Elements go out as their bytes in memory, so the layout of T is part of the file format. The
// stored element size is what lets ReadVector cope with a T of another size.
template <class T>
void WriteVector(const std::vector<T>& a, ByteStream& stream) {
  const int32_t header[2] = {static_cast<int32_t>(a.size()), static_cast<int32_t>(sizeof(T))};
  stream.Write(header, sizeof header);
  if (!a.empty()) stream.Write(a.data(), a.size() * sizeof(T));
}

// Fills a only after the whole vector has been read; when an exception leaves this function, a
// still holds its former content.
template <class T>
void ReadVector(ByteStream& stream, std::vector<T>& a) {
  int32_t header[2] = {0, 0};
  ReadExact(stream, header, sizeof header);
  const int64_t count = header[0];
  const int64_t size = header[1];
  // Both header values are 32 bits wide and size is at most 64 when count is positive, so the
  // 64-bit product cannot overflow. As an element takes at least one byte, count cannot exceed the
  // bytes left, which bounds the allocation below. An empty vector passes with whatever element
  // size is stored.
  if (count < 0 || (count > 0 && (size < 1 || size > 64)) || count * size > BytesLeft(stream)) {
    throw EBrokenStream();
  }
  std::vector<T> result(static_cast<std::size_t>(count));
  if (size == static_cast<int64_t>(sizeof(T))) {
    ReadExact(stream, result.data(), result.size() * sizeof(T));
  } else {
    // Each stored element is read in full to keep the stream in step, then only the common part is
    // copied. With a 4-byte T and a stored size of 8, the first 4 bytes are kept and 4 dropped;
    // with a stored size of 2, the last 2 bytes of the item stay zero from the vector's
    // construction.
    uint8_t element[64];
    for (T& item : result) {
      ReadExact(stream, element, static_cast<std::size_t>(size));
      std::memcpy(&item, element, std::min<std::size_t>(sizeof(T), static_cast<std::size_t>(size)));
    }
  }
  a = std::move(result);
}

// Set by the first failure to create the settings folder. It is atomic so that of several threads
// failing at once just one shows the message.
std::atomic<bool> settingsFolderReported{false};

}  // namespace

std::vector<std::string> Split_CommaText(const std::string& Text) { return SplitCommaText(Text); }

// Reads the words from both ends: the first is the company, the last is "main.sub", the one before
// it is the special number, and what lies between forms the project. "A B C 5 2.013" gives Company
// "A", Project " B C", Special 5, Main 2 and Sub 13. A true result does not prove that Version was
// filled, since texts of fewer than four words return it too.
bool Parse_FileVersionStr(const std::string& Value, TFileVersionClass& Version) {
  const std::vector<std::string> words = SplitCommaText(Value);
  if (words.size() < 4) return true;
  const std::string& last = words.back();
  const auto dot = last.find('.');
  int32_t special = 0;
  int32_t main = 0;
  int32_t sub = 0;
  // The test for a missing dot must come before the two substr calls that use its position. All
  // three numbers are parsed into locals first, so a false result leaves Version unchanged. The
  // split is at the first dot, so "1.2.3" fails on "2.3".
  if (!ParseInt(words[words.size() - 2], special) || dot == std::string::npos ||
      !ParseInt(std::string_view(last).substr(0, dot), main) ||
      !ParseInt(std::string_view(last).substr(dot + 1), sub)) {
    return false;
  }
  Version.Company = words[0];
  Version.Project.clear();
  for (std::size_t i = 1; i + 2 < words.size(); ++i) Version.Project += " " + words[i];
  Version.Version = TFileVersionRec{special, main, sub};
  return true;
}

void Write_FloatByPrecision(TPrecisionTypes Precision, ByteStream& Stream, double X) {
  if (Precision == pt_Single) {
    const float f = static_cast<float>(X);
    Stream.Write(&f, sizeof f);
  } else {
    Stream.Write(&X, sizeof X);
  }
}

// Buffer is written only after the read has succeeded, and only its first N bytes. A caller
// reading fewer bytes than its variable holds must clear the variable beforehand.
void Read_BytesByEndian(ByteStream& Stream, TEndianTypes Endian, int32_t N, void* Buffer, std::size_t BufferSize) {
  if (N < 0 || N > 8 || static_cast<std::size_t>(N) > BufferSize) throw EMTSystem(1119);
  uint8_t bytes[8];
  ReadExact(Stream, bytes, static_cast<std::size_t>(N));
  // The reversal gives the low byte first: the big-endian bytes 00 00 00 05 become 05 00 00 00,
  // which is 5 in the memory of a little-endian machine.
  if (Endian == end_BigEndian) std::reverse(bytes, bytes + N);
  std::memcpy(Buffer, bytes, static_cast<std::size_t>(N));
}

void Stream_WriteIntegerVector(const TIntegerVector& A, ByteStream& Stream) { WriteVector(A, Stream); }
void Stream_Write3VectorVector(const T3VectorVector& A, ByteStream& Stream) { WriteVector(A, Stream); }
void Stream_WriteComplexVector(const TComplexVector& A, ByteStream& Stream) { WriteVector(A, Stream); }
void Stream_WriteZahlVector(const TZahlVector& A, ByteStream& Stream) { WriteVector(A, Stream); }
void Stream_ReadIntegerVector(ByteStream& Stream, TIntegerVector& A) { ReadVector(Stream, A); }
void Stream_Read3VectorVector(ByteStream& Stream, T3VectorVector& A) { ReadVector(Stream, A); }
void Stream_ReadComplexVector(ByteStream& Stream, TComplexVector& A) { ReadVector(Stream, A); }
void Stream_ReadZahlVector(ByteStream& Stream, TZahlVector& A) { ReadVector(Stream, A); }

void Write_StreamStringUTF8(const std::string& S, ByteStream& Stream) {
  if (S.size() > static_cast<std::size_t>(kDefaultMaxStreamStringBytes)) throw EStreamError::StringTooLong(S.size());
  const int32_t n = static_cast<int32_t>(S.size());
  Stream.Write(&n, sizeof n);
  if (n > 0) Stream.Write(S.data(), S.size());
}

// A length of 0 is not valid here although it stands for an empty text, so the readers deal with 0
// before they ask.
bool IsValidStreamStringLength(int64_t N, int32_t MaxLen) {
  if (N < 1) return false;
  if (MaxLen == 0) return N <= kDefaultMaxStreamStringBytes;
  if (MaxLen > 0) return N <= MaxLen;
  return true;
}

namespace {

std::string ReadStringBody(ByteStream& stream, int32_t n, int32_t maxLen, bool noError) {
  if (n == 0) return {};
  // With a negative maxLen there is no upper limit, and the comparison with the bytes left is then
  // the only bound on the allocation below.
  if (!IsValidStreamStringLength(n, maxLen) || n > BytesLeft(stream)) {
    if (noError) return {};
    throw EBrokenStream();
  }
  std::string bytes(static_cast<std::size_t>(n), '\0');
  ReadExact(stream, bytes.data(), bytes.size());
  return platform::DecodeText8(bytes);
}

}  // namespace

std::string Read_StreamStringUTF8(ByteStream& Stream, int32_t MaxLen, bool NoError) {
  return Read_StreamStringUTF8Endian(Stream, end_LittleEndian, MaxLen, NoError);
}

// Only the length follows Endian; the text bytes are taken in stream order. With NoError, a
// damaged text and an empty one both come back as "", so the caller cannot tell them apart.
std::string Read_StreamStringUTF8Endian(ByteStream& Stream, TEndianTypes Endian, int32_t MaxLen, bool NoError) {
  int32_t n = 0;
  try {
    Read_BytesByEndian(Stream, Endian, 4, &n, sizeof n);
  } catch (const EBrokenStream&) {
    if (NoError) return {};
    throw;
  }
  return ReadStringBody(Stream, n, MaxLen, NoError);
}

void Skip_StreamStringUTF8(ByteStream& Stream, int32_t MaxLen) {
  int32_t n = 0;
  ReadExact(Stream, &n, sizeof n);
  if (n == 0) return;
  // Checked before the Seek, so that a damaged length cannot move the position behind the end of
  // the stream.
  if (!IsValidStreamStringLength(n, MaxLen) || n > BytesLeft(Stream)) throw EBrokenStream();
  Stream.Seek(Stream.Position() + n);
}

std::string Read_StreamTextUTF8(ByteStream& Stream, int64_t MaxLen) {
  const int64_t n = std::min(MaxLen, BytesLeft(Stream));
  if (n <= 0) return {};
  std::string bytes(static_cast<std::size_t>(n), '\0');
  // A read that delivers less than asked is no error here; the text is cut to the bytes that
  // arrived, so no filler NULs remain.
  bytes.resize(Stream.Read(bytes.data(), bytes.size()));
  return platform::DecodeText8(bytes);
}

// Judges a sample and leaves the stream behind it, so a caller that wants the content must set the
// position back.
bool IsTextStream(ByteStream& Stream, bool AsciiOnly) {
  const std::size_t want = static_cast<std::size_t>(std::min<int64_t>(std::max<int64_t>(Stream.Size(), 0), 1024));
  uint8_t bytes[1024];
  const std::size_t n = want == 0 ? 0 : Stream.Read(bytes, want);
  if (n == 0) return false;
  if (bytes[0] == 0) throw ESilentAbort();
  std::size_t text = 0;
  for (std::size_t i = 0; i < n; ++i) {
    const uint8_t b = bytes[i];
    if (b == 9 || b == 10 || b == 13 || (b >= 32 && (!AsciiOnly || b <= 127))) ++text;
  }
  // Integer form of text / n > 0.7, and strict: of 10 bytes, 7 text bytes are not enough (70 > 70
  // fails) but 8 are. Plain English text in UTF-16 without a byte order mark has a zero in every
  // second byte and so stays at about half.
  return text * 10 > n * 7;
}

bool IsTextFile(const std::string& FileName, bool AsciiOnly) {
  if (!platform::FileExists(FileName)) return false;
  try {
    auto stream = FileByteStream::OpenRead(FileName);
    return IsTextStream(*stream, AsciiOnly);
  } catch (...) {
    // This also catches the ESilentAbort that IsTextStream raises for a zero first byte, so such a
    // file simply counts as not being text.
    return false;
  }
}

std::string Get_ExeFolder() { return platform::ExeFolder(); }

int32_t Get_DriveTypeOfFile(const std::string& FileName) {
  if (FileName.empty()) return 0;
  std::string path = Normalize_PathDelimiters(FileName);
  // A file that does not exist yet (a save target) lies on the drive of its folder.
  while (!path.empty() && !platform::FileExists(path) && !platform::FolderExists(path)) {
    // The search starts one character before the last, so a trailing '/' is not taken as the cut:
    // "/a/b/" is shortened to "/a". A name without any folder that does not exist yet ends the
    // climb with 0, unknown.
    const auto slash = path.find_last_of('/', path.size() >= 2 ? path.size() - 2 : 0);
    if (slash == std::string::npos) return 0;
    path = path.substr(0, slash == 0 ? 1 : slash);
  }
  return static_cast<int32_t>(platform::DriveKindOf(path));
}

bool IsFixedOrNetworkDrive(const std::string& FileName) {
  const int32_t kind = Get_DriveTypeOfFile(FileName);
  return kind == 3 || kind == 4;
}

bool IsExeOnFixedDrive() { return Get_DriveTypeOfFile(platform::ExePath()) == 3; }

bool IsFileReadOnly(const std::string& FileName) { return platform::IsFileReadOnly(FileName); }
bool Clear_FileReadOnly(const std::string& FileName) { return platform::ClearFileReadOnly(FileName); }
bool Set_FileReadOnly(const std::string& FileName) { return platform::SetFileReadOnly(FileName); }

int64_t Get_FileTimeNs(const std::string& FileName) { return platform::FileModificationTimeNs(FileName).value_or(0); }

TDateTime Get_FileDateTime(const std::string& FileName) {
  const auto ns = platform::FileModificationTimeNs(FileName);
  // A missing file gives 0.0, which as a TDateTime is 1899-12-30 00:00, so callers must treat that
  // value as "no time".
  return ns ? DateTimeFromUnixNs(*ns) : 0.0;
}

std::string Get_UserAppDataFolder() {
  const std::string base = platform::XdgConfigHome();
  // No '/' is inserted between base and company name, so base has to end with one.
  const std::string folder = base.empty() ? std::string() : base + AppCompanyName + "/";
  std::string reason;
  if (!folder.empty() && platform::MakeFolders(folder, &reason)) return folder;
  // The exchange sets the flag and returns its old value in one step; later failures return ""
  // without a message.
  if (!settingsFolderReported.exchange(true)) {
    std::string text(kSettingsFolderError);
    // Relies on kSettingsFolderError containing "%s"; without it, find would return npos and
    // replace would throw.
    text.replace(text.find("%s"), 2, folder.empty() ? std::string("$XDG_CONFIG_HOME") : folder);
    platform::Hook_ShowErrorMessage(text.c_str());
  }
  return {};
}

std::string Get_CommonAppDataFolder() { return platform::XdgFirstConfigDir() + AppCompanyName + "/"; }

std::string Get_DocumentsFolder() { return platform::DocumentsFolder(); }

bool Has_CmdLineSwitch(const std::string& Name) {
  const int count = platform::CommandLineArgumentCount();
  for (int i = 1; i < count; ++i) {
    const std::string arg = platform::CommandLineArgument(i);
    // The whole argument behind the '-' must equal Name, so "-debug=1" does not match "debug".
    // Counting starts at 1 because argument 0 is the program itself.
    if (arg.size() > 1 && arg[0] == '-' && platform::EqualsIgnoreAsciiCase(arg.substr(1), Name)) return true;
  }
  return false;
}

int32_t Get_ComServerSwitch() { return 0; }

bool IsComServerStart() { return Get_ComServerSwitch() != 0; }

std::string Normalize_PathDelimiters(const std::string& Path) {
  std::string out = Path;
  std::replace(out.begin(), out.end(), '\\', '/');
  return out;
}

// Rel is appended even when it starts with '/': "/x" and "/y" give "/x/y", not "/y". The two early
// returns also guard the back() and front() calls, which need a non-empty text.
std::string Combine_Path(const std::string& Folder, const std::string& Rel) {
  const std::string folder = Normalize_PathDelimiters(Folder);
  const std::string rel = Normalize_PathDelimiters(Rel);
  if (folder.empty()) return rel;
  if (rel.empty()) return folder;
  const bool a = folder.back() == '/';
  const bool b = rel.front() == '/';
  if (a && b) return folder + rel.substr(1);
  if (!a && !b) return folder + "/" + rel;
  return folder + rel;
}

namespace {

std::string FileNamePart(const std::string& path) {
  const auto slash = path.rfind('/');
  return slash == std::string::npos ? path : path.substr(slash + 1);
}

std::string FolderPart(const std::string& path) {
  const auto slash = path.rfind('/');
  return slash == std::string::npos ? std::string() : path.substr(0, slash + 1);
}

}  // namespace

std::string Extract_FileName(const std::string& FileName) { return FileNamePart(Normalize_PathDelimiters(FileName)); }

std::string Extract_FileFolder(const std::string& FileName) { return FolderPart(Normalize_PathDelimiters(FileName)); }

// Cuts at the last dot of the name alone, so a dot in a folder name has no effect: "v1.2/readme"
// gives "readme". "a.tar.gz" gives "a.tar", and ".profile" gives "" because its only dot comes
// first.
std::string Extract_FileNameNoExt(const std::string& FileName) {
  const std::string name = FileNamePart(Normalize_PathDelimiters(FileName));
  const auto dot = name.rfind('.');
  return dot == std::string::npos ? name : name.substr(0, dot);
}

std::string Extract_FileExtNoDot(const std::string& FileName) {
  const std::string name = FileNamePart(Normalize_PathDelimiters(FileName));
  const auto dot = name.rfind('.');
  return dot == std::string::npos ? std::string() : name.substr(dot + 1);
}

std::string Extract_ParentFolderName(const std::string& FileName) {
  const std::string path = Normalize_PathDelimiters(FileName);
  const auto last = path.rfind('/');
  // A slash at index 0 has no folder name before it, and last - 1 would wrap around to npos and
  // search the whole text again.
  if (last == std::string::npos || last == 0) return {};
  const auto before = path.rfind('/', last - 1);
  // A folder name counts only with a '/' on both sides: "/a/b/c.txt" gives "b", while "b/c.txt"
  // gives "".
  if (before == std::string::npos) return {};
  return path.substr(before + 1, last - before - 1);
}

std::string Make_NumberedFileName(const std::string& FileName, int32_t N) {
  const std::string path = Normalize_PathDelimiters(FileName);
  char number[16];
  // Pads to at least three digits without cutting longer numbers: 7 becomes "007" and 1234 stays
  // "1234", so "a/b.txt" with 7 becomes "a/b_007.txt". The longest int32_t has 11 characters and
  // fits the buffer.
  std::snprintf(number, sizeof number, "%.3d", N);
  const std::string ext = Extract_FileExtNoDot(path);
  // A name without an extension gets no dangling '.'.
  return FolderPart(path) + Extract_FileNameNoExt(path) + "_" + number + (ext.empty() ? "" : "." + ext);
}

std::string Force_FileExt(const std::string& FileName, const std::string& Ext) {
  // The name goes back exactly as given here, with any '\' still in place; other results have '/'
  // as their delimiter.
  if (FileName.empty() || FileName.back() == '.') return FileName;
  const std::string path = Normalize_PathDelimiters(FileName);
  const std::string name = FileNamePart(path);
  const auto dot = name.rfind('.');
  const std::string stem = FolderPart(path) + (dot == std::string::npos ? name : name.substr(0, dot));
  // Drops one leading dot, so "dat" and ".dat" both turn "a/b.txt" into "a/b.dat".
  const std::string ext = (!Ext.empty() && Ext[0] == '.') ? Ext.substr(1) : Ext;
  return stem + "." + ext;
}

std::string Shorten_PathText(const std::string& Path) {
  const std::string path = Normalize_PathDelimiters(Path);
  std::size_t prefixEnd = path.find('/');
  if (prefixEnd == std::string::npos) return Path;
  // For a name starting with "//" the prefix keeps both slashes: "//srv/share/dir/f" becomes
  // "//../dir/f".
  if (path.compare(0, 2, "//") == 0) prefixEnd = 1;
  const std::string prefix = path.substr(0, prefixEnd + 1);
  const std::string rest = path.substr(prefixEnd + 1);
  // Two slashes in rest are needed for the searches below: they guarantee that lastSlash is at
  // least 1 and that another slash lies before it.
  if (std::count(rest.begin(), rest.end(), '/') < 2) return Path;
  const auto lastSlash = rest.rfind('/');
  const auto folderSlash = rest.rfind('/', lastSlash - 1);
  return prefix + ".." + rest.substr(folderSlash);
}

bool Has_FileExt(const std::string& FileName, const std::string& Ext) {
  return platform::EqualsIgnoreAsciiCase(Extract_FileExtNoDot(FileName), Ext);
}

bool IsPlainFileSearchRec(const std::string& Path) {
  return platform::IsPlainFileName(FileNamePart(Normalize_PathDelimiters(Path))) && platform::FileExists(Path);
}

// The views point to string literals and stay valid for the whole run. Some texts hold a "%s" that
// the caller has to fill in, and the filters are pairs of description and pattern separated by
// '|'.
std::string_view Get_FilesResString(int32_t id) {
  switch (id) {
    case SResContourColorFiles:
      return "Contour color files (*.ccc)|*.ccc";
    case SResTuroStyles:
      return "Turo styles (*.turt)|*.turt";
    case SResUnableToSaveFile:
      return "Unable to save file ";
    case SResUnableToOpenFile:
      return "Unable to open file ";
    case SResBrokenStream:
      return "File reading error due to a broken data-stream.\r\nPlease contact us.";
    case SResOtherProgramFile:
      return "File seems to be created by another program or by a new version of this application.";
    case SResSaveProject:
      return "Save project?  To file:\r\n\r\n  %s";
    case SResHintOtherUser:
    case SResHintOtherUser2:
      return "Possibly by another user on the network.";
    case SResHintOtherInstance:
    case SResHintOtherInstance2:
      return "Possibly by another instance of the application.";
    case SResFileModifiedSave:
      return "Attention !\r\nThe file has been modified. %s\r\nIn order to prevent data-loss it is recommended\r\n"
             "to save the project under a different filename\r\nuntil the access-problem is resolved.\r\n\r\n"
             "  OK:     Proceed to File-Dialog for new filename.\r\n  CANCEL: Bail out";
    case SResFileModifiedReload:
      return "Attention !\r\nThe file has been modified. %s\r\n\r\n  OK:     Reload project file (current data are "
             "lost).\r\n  CANCEL: Keep project (save later under different filename)";
    case SResTextFilesFilter:
      return "Text files (*.txt)|*.txt|Any files (*.*)|*.*";
    case SResMetafileFilter:
      return "Windows metafile (*.wmf)|*.wmf|Enhanced metafile (*.emf)|*.emf";
    case SResBmpFilter:
      return "Windows bitmap (*.bmp)|*.bmp";
    case SResJpgFilter:
      return "JPG bitmap (*.jpg)|*.jpg";
    case SResPngFilter:
      return "PNG bitmap (*.png)|*.png";
    case SResAllPicturesFilter:
      return "All (*.jpg;*.jpeg;*.png;*.bmp;*.ico;*.emf;*.wmf)|*.jpg;*.jpeg;*.png;*.bmp;*.ico;*.emf;*.wmf";
    case SResGraphFilesFilter:
      return "Graph files (*.grf)|*.grf";
    default:
      return {};
  }
}

void Reset_SettingsFolderReportForTests() { settingsFolderReported = false; }
