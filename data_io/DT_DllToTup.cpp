/*
 * Finds the import library that supports a file, asks it for the size of its stream and has it
 * convert the file into the caller's buffer. The index from the search selects the library in the
 * two later calls. Error statuses from a library become exceptions carrying its own error text. A
 * separate part writes the device control settings as two length-prefixed strings into a stream of
 * limited size.
 */
#include "DT_DllToTup.h"

#include <exception>

#include "TextCodec.h"
#include "W_Files.h"

// Empty until a list is assigned; Find_ImportDllIndex then answers -1, the same as for a file that
// no library supports.
std::unique_ptr<TDatImportDllList> ImportDlls;

namespace dt_dlltotup {

// The file name as the libraries take it: UTF-16, code points above U+FFFF as surrogate pairs.
std::u16string FileNameUtf16(const std::string& fileName) {
  std::u16string out;
  for (const char32_t cp : platform::Utf8ToCodePoints(fileName)) {
    if (cp < 0x10000) {
      out.push_back(static_cast<char16_t>(cp));
    } else {
      // The 20 bits left after the subtraction are split in halves. For U+1F600, v is 0xF600,
      // which gives 0xD800 + 0x3D = 0xD83D and 0xDC00 + 0x200 = 0xDE00.
      const char32_t v = cp - 0x10000;
      out.push_back(static_cast<char16_t>(0xD800 + (v >> 10)));
      out.push_back(static_cast<char16_t>(0xDC00 + (v & 0x3FF)));
    }
  }
  return out;
}

// The size of a stream string: the Int32 count and the bytes.
int64_t StreamStringSize(std::string_view text) { return 4 + static_cast<int64_t>(text.size()); }

}  // namespace dt_dlltotup

bool TDatImportDll::SupportsFile(const std::string& FileName) const {
  if (SupportsFileEntry == nullptr) return false;
  // Starts at 0 so that a library which succeeds without setting it counts as not supporting the
  // file.
  int32_t supported = 0;
  const std::u16string name = dt_dlltotup::FileNameUtf16(FileName);
  const int32_t status = SupportsFileEntry(name.c_str(), &supported);
  if (IsImportDllError(status)) throw Exception(Get_ErrorText(status));
  return supported != 0;
}

std::string TDatImportDll::Get_ErrorText(int32_t Status) const {
  if (ErrorText == nullptr) return "Turo import dll problem in " + Name;
  const char* text = ErrorText(Status);
  // A null text is replaced by an empty one, because a std::string must not be built from a null
  // pointer.
  return "Turo import dll problem:\r\n" + std::string(text != nullptr ? text : "") + "\r\nIn " + Name;
}

// The search goes on after a hit, since a second supporting library has to raise an error instead
// of the first one winning silently. An error status from one library ends the whole search with
// its exception.
int32_t TDatImportDllList::Find_SupportingDll(const std::string& FileName) const {
  int32_t found = -1;
  for (int32_t i = 0; i < Count(); ++i) {
    const TDatImportDll& dll = *Items[static_cast<std::size_t>(i)];
    if (!dll.SupportsFile(FileName)) continue;
    if (found >= 0) {
      throw Exception(Extract_FileName(FileName) + " is supported by more than one ImportDll (" + dll.Name + ", " +
                      Items[static_cast<std::size_t>(found)]->Name + ")");
    }
    found = i;
  }
  return found;
}

int32_t TDatImportDllList::Get_StreamSize(int32_t Index, const std::string& FileName) const {
  // The -1 of an unsuccessful search can be passed in directly and gives size 0.
  if (Index < 0 || Index >= Count()) return 0;
  const TDatImportDll& dll = *Items[static_cast<std::size_t>(Index)];
  if (dll.StreamSize == nullptr) return 0;
  int32_t size = 0;
  const std::u16string name = dt_dlltotup::FileNameUtf16(FileName);
  const int32_t status = dll.StreamSize(name.c_str(), &size);
  if (IsImportDllError(status)) throw Exception(dll.Get_ErrorText(status));
  return size;
}

int32_t TDatImportDllList::Convert_ToStream(
    int32_t Index, const std::string& FileName, int32_t& OutSize, int32_t BufferSize, uint8_t* Buffer) const {
  // Cleared before the early returns, so the caller does not see an old size when no conversion
  // ran.
  OutSize = 0;
  if (Index < 0 || Index >= Count()) return 0;
  const TDatImportDll& dll = *Items[static_cast<std::size_t>(Index)];
  if (dll.ConvertToStream == nullptr) return 0;
  const std::u16string name = dt_dlltotup::FileNameUtf16(FileName);
  const int32_t result = dll.ConvertToStream(name.c_str(), Buffer, BufferSize, &OutSize);
  if (IsImportDllError(result)) throw Exception(dll.Get_ErrorText(result));
  return result;
}

void Free_ImportDlls() {
  try {
    ImportDlls.reset();
  } catch (...) {
    // Freeing happens at program end; nothing is left to report to.
  }
}

int32_t Find_ImportDllIndex(const std::string& FileName) {
  if (!ImportDlls) return -1;
  return ImportDlls->Find_SupportingDll(FileName);
}

std::string Get_DeviceControlSettingsText(int32_t PreSelGraphType, int32_t LastFileCode) {
  // The switch and the count come from the same constant: a value of 5 would give THD=1 and
  // Harmonics=4.
  const bool thd = kDeviceControlHarmonics >= 1;
  return "[General]\r\nLastFileCode=" + std::to_string(LastFileCode) +
         "\r\nPreSelGraphType=" + std::to_string(PreSelGraphType) +
         "\r\n[Clio_10]\r\nRubBuzz=" + (kDeviceControlRubBuzz ? "1" : "0") + "\r\nTHD=" + (thd ? "1" : "0") +
         "\r\nHarmonics=" + std::to_string(kDeviceControlHarmonics - 1) + "\r\n";
}

// Returns the number of bytes written: 0, the identifier alone, or identifier and text. Space is
// measured from the current position to the stream's size, so the stream must already have its
// full size.
int64_t Write_DeviceControlSettings(int32_t PreSelGraphType, int32_t LastFileCode, ByteStream& Stream) {
  int64_t left = Stream.Size() - Stream.Position();
  if (left <= kDeviceControlMinBuffer) return 0;
  // Each stream string is written only when it fits whole: a library must never find a block that runs past
  // its buffer, and no byte may land behind it.
  const int64_t identSize = dt_dlltotup::StreamStringSize(kDeviceControlIdentifier);
  if (identSize > left) return 0;
  Write_StreamStringUTF8(std::string(kDeviceControlIdentifier), Stream);
  left -= identSize;
  const std::string text = Get_DeviceControlSettingsText(PreSelGraphType, LastFileCode);
  const int64_t textSize = dt_dlltotup::StreamStringSize(text);
  // The identifier is already in the stream, so its size is still reported. With 80 bytes left, a
  // text of 90 bytes needs 94 and is left out.
  if (textSize > left) return identSize;
  Write_StreamStringUTF8(text, Stream);
  return identSize + textSize;
}
