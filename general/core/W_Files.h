#pragma once

// File-level services: the file-version record and its parser, the low-level stream codec shared with the
// versioned stream (strings, vectors, reals by precision, bytes by byte order, the broken-stream check),
// text-file detection, paths on '/', read-only attributes, drive kinds, the program's folders, command-line
// switches and the standard file messages.  The questions and dialogs of this unit live in the GUI half.

#include <cstdint>
#include <string>
#include <string_view>
#include <vector>

#include "ByteStream.h"
#include "DateTime.h"
#include "W_Utils.h"

struct TFileVersionRec {
  int32_t Special = 0;
  int32_t Main = 0;
  int32_t Sub = 0;
  friend bool operator==(const TFileVersionRec&, const TFileVersionRec&) = default;
};

// The parsed form of a version string such as "Mertan File 000 1.000": Company "Mertan", Project " File"
// (each middle word behind one blank), Special 0, Main 1, Sub 0.
class TFileVersionClass : public TObject {
 public:
  std::string Company;
  std::string Project;
  TFileVersionRec Version;
};

// ---------------------------------------------------------------------------------------------------------------
// File version and stream codec

// Comma text: items end at a comma or at a character 1..32 (outside double quotes); double quotes group an item
// ("" inside is one quote); a comma directly behind another (or at the end) gives an empty item; the text ends at
// its first NUL.
std::vector<std::string> Split_CommaText(const std::string& Text);

// Splits Value into words as a comma text (blanks and commas separate, double quotes group).  With at least four
// words fills Version and returns true; fewer than four words leave Version unchanged and return true; a number
// that does not parse returns false.
bool Parse_FileVersionStr(const std::string& Value, TFileVersionClass& Version);

// Raises EBrokenStream when V > 1000 or V < -1.
inline void Check_BlockVersion(int32_t V) {
  if (V > 1000 || V < -1) throw EBrokenStream();
}

// pt_Single: X as a 4-byte single; pt_Double: as an 8-byte double.
void Write_FloatByPrecision(TPrecisionTypes Precision, ByteStream& Stream, double X);

// Reads N bytes into Buffer (of BufferSize bytes): as they stand for end_LittleEndian, reversed for
// end_BigEndian.  N above 8 or above BufferSize raises EMTSystem 1119; fewer than N bytes left raises
// EBrokenStream.
void Read_BytesByEndian(ByteStream& Stream, TEndianTypes Endian, int32_t N, void* Buffer, std::size_t BufferSize);

// The vector layout: Int32 count, Int32 element size, the elements as their bytes in memory.
void Stream_WriteIntegerVector(const TIntegerVector& A, ByteStream& Stream);
void Stream_Write3VectorVector(const T3VectorVector& A, ByteStream& Stream);
void Stream_WriteComplexVector(const TComplexVector& A, ByteStream& Stream);
void Stream_WriteZahlVector(const TZahlVector& A, ByteStream& Stream);
// Reads count and element size and the elements with the stored size (a larger stored size skips the excess,
// a smaller one leaves the rest of each element zero).  A negative count, an element size outside 1..64 or more
// bytes than the stream has left raise EBrokenStream before anything is allocated.
void Stream_ReadIntegerVector(ByteStream& Stream, TIntegerVector& A);
void Stream_Read3VectorVector(ByteStream& Stream, T3VectorVector& A);
void Stream_ReadComplexVector(ByteStream& Stream, TComplexVector& A);
void Stream_ReadZahlVector(ByteStream& Stream, TZahlVector& A);

// The longest string a reader takes by default (MaxLen 0), in bytes.
inline constexpr int32_t kDefaultMaxStreamStringBytes = 1000000;
// Int32 UTF-8 byte count, then the bytes (only the Int32 0 for an empty text).  A text longer than
// kDefaultMaxStreamStringBytes raises EStreamError::StringTooLong before anything is written: no reader would take it.
void Write_StreamStringUTF8(const std::string& S, ByteStream& Stream);
// N >= 1, and N <= 1,000,000 when MaxLen = 0, N <= MaxLen when MaxLen > 0, no upper bound when MaxLen < 0.
bool IsValidStreamStringLength(int64_t N, int32_t MaxLen);
// Reads the Int32 length N; N = 0 gives "".  A valid N with N bytes left reads them (invalid UTF-8 decodes as
// Windows-1252).  Any other N gives "" with the text bytes unread, and raises EBrokenStream unless NoError.
// A stream too short for the length itself raises EBrokenStream unless NoError.
std::string Read_StreamStringUTF8(ByteStream& Stream, int32_t MaxLen, bool NoError);
std::string Read_StreamStringUTF8Endian(ByteStream& Stream, TEndianTypes Endian, int32_t MaxLen, bool NoError);
// Reads N and skips N bytes when valid; any other non-zero N raises EBrokenStream.
void Skip_StreamStringUTF8(ByteStream& Stream, int32_t MaxLen);
// min(MaxLen, bytes left) bytes from the position as UTF-8 text; "" when that is 0 or less.
std::string Read_StreamTextUTF8(ByteStream& Stream, int64_t MaxLen);

// ---------------------------------------------------------------------------------------------------------------
// Files, paths and folders

// Reads min(size, 1024) bytes from the position; a zero first byte raises ESilentAbort; true when more than 70
// percent are text bytes (TAB, LF, CR and 32..127 when AsciiOnly, 32..255 otherwise); an empty stream gives false.
bool IsTextStream(ByteStream& Stream, bool AsciiOnly);
// IsTextStream on the file; false for a missing file and on any error.
bool IsTextFile(const std::string& FileName, bool AsciiOnly);

// Folder of the program file with a trailing '/'.
std::string Get_ExeFolder();
// Drive kind of the file (or, for a file not yet there, of its folder): 0 unknown, 2 removable, 3 fixed,
// 4 network.
int32_t Get_DriveTypeOfFile(const std::string& FileName);
bool IsFixedOrNetworkDrive(const std::string& FileName);
bool IsExeOnFixedDrive();

bool IsFileReadOnly(const std::string& FileName);
bool Clear_FileReadOnly(const std::string& FileName);
bool Set_FileReadOnly(const std::string& FileName);

// Modification time of a file as nanoseconds since the epoch (0 for a missing file) and as a local TDateTime.
int64_t Get_FileTimeNs(const std::string& FileName);
TDateTime Get_FileDateTime(const std::string& FileName);

// $XDG_CONFIG_HOME/<company>/ (default ~/.config/<company>/), created when missing.  When it cannot be created
// the user is told once ("Unable to create the settings folder:\r\n%s") and the result is "": the caller runs on
// defaults.
std::string Get_UserAppDataFolder();
// The first entry of $XDG_CONFIG_DIRS (default /etc/xdg) + <company>/; never created.
std::string Get_CommonAppDataFolder();
// XDG_DOCUMENTS_DIR, else ~/Documents when it exists, else ~; with '/'; "" on failure.
std::string Get_DocumentsFolder();

// The command line holds Name as a switch introduced by '-' (compared ignoring ASCII case).
bool Has_CmdLineSwitch(const std::string& Name);
// There are no COM servers on this platform: always 0.
int32_t Get_ComServerSwitch();
bool IsComServerStart();

// Copy with every '\' turned into '/'.
std::string Normalize_PathDelimiters(const std::string& Path);
// Exactly one '/' at the joint; an empty Folder gives Rel; an empty Rel gives Folder unchanged.
std::string Combine_Path(const std::string& Folder, const std::string& Rel);
// The name behind the last '/' (the whole text without one) and the folder up to and with the last '/' ("" without
// one); '\\' counts as '/'.
std::string Extract_FileName(const std::string& FileName);
std::string Extract_FileFolder(const std::string& FileName);
std::string Extract_FileNameNoExt(const std::string& FileName);
std::string Extract_FileExtNoDot(const std::string& FileName);
std::string Extract_ParentFolderName(const std::string& FileName);
// folder/name_NNN.ext ("%s%s_%.3d.%s").
std::string Make_NumberedFileName(const std::string& FileName, int32_t N);
// The name with its extension replaced by Ext (with or without its dot); an empty name or a name ending with
// '.' comes back unchanged.
std::string Force_FileExt(const std::string& FileName, const std::string& Ext);
// For display: the text up to the first '/' (the second for a name starting with "//"), "..", then the last
// folder and the file name ("/../c/file.txt"); fewer than two folders come back unchanged.
std::string Shorten_PathText(const std::string& Path);
bool Has_FileExt(const std::string& FileName, const std::string& Ext);
// A directory entry that a plain listing keeps: a regular file whose name does not start with '.'.
bool IsPlainFileSearchRec(const std::string& Path);

// ---------------------------------------------------------------------------------------------------------------
// Messages of this unit, by resource identifier.
inline constexpr int32_t SResContourColorFiles = 64960;
inline constexpr int32_t SResTuroStyles = 64961;
inline constexpr int32_t SResUnableToSaveFile = 64962;
inline constexpr int32_t SResUnableToOpenFile = 64963;
inline constexpr int32_t SResBrokenStream = 64964;
inline constexpr int32_t SResOtherProgramFile = 64965;
inline constexpr int32_t SResSaveProject = 64966;
inline constexpr int32_t SResHintOtherUser = 64967;
inline constexpr int32_t SResHintOtherInstance = 64968;
inline constexpr int32_t SResFileModifiedSave = 64969;
inline constexpr int32_t SResHintOtherUser2 = 64970;
inline constexpr int32_t SResHintOtherInstance2 = 64971;
inline constexpr int32_t SResFileModifiedReload = 64972;
inline constexpr int32_t SResTextFilesFilter = 64985;
inline constexpr int32_t SResMetafileFilter = 64986;
inline constexpr int32_t SResBmpFilter = 64987;
inline constexpr int32_t SResJpgFilter = 64988;
inline constexpr int32_t SResPngFilter = 64989;
inline constexpr int32_t SResAllPicturesFilter = 64990;
inline constexpr int32_t SResGraphFilesFilter = 64991;

// The text of a message of this unit ("" for an identifier outside the table).
std::string_view Get_FilesResString(int32_t id);

// "Unable to create the settings folder:\r\n%s".
inline constexpr std::string_view kSettingsFolderError = "Unable to create the settings folder:\r\n%s";

// Test seam: lets the next settings-folder failure be reported again.
void Reset_SettingsFolderReportForTests();
