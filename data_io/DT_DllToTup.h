#pragma once

// DT_DllToTup: the hook through which files of foreign formats could be handed to import libraries that turn
// them into stream data.  This program builds no loader for such libraries: ImportDlls stays empty, so
// Find_ImportDllIndex answers -1 ("no library") for every file and the import skips the conversion stage.  The
// list and its libraries are kept so that the callers work unchanged.
//
// Reading a file through a library (the stream data reader, when Find_ImportDllIndex gives an index): ask the
// stream size, check the memory, make a memory stream of that size, write the device-control block into it, let
// the library convert the file into the stream (the last file code passes from one file to the next), cut the
// stream to the produced size and read it as stream data.

#include <cstdint>
#include <memory>
#include <string>
#include <string_view>
#include <vector>

#include "ByteStream.h"
#include "W_Utils.h"

// A negative status of an import library is an error.
inline bool IsImportDllError(int32_t Status) { return Status < 0; }

// One import library: its name and up to four entry points (any may be missing).  File names are handed over as
// zero-terminated UTF-16 text.
class TDatImportDll : public TObject {
 public:
  // The library's text for a status (zero-terminated 8-bit text, owned by the library).
  using ErrorTextFn = const char* (*)(int32_t Status);
  using SupportsFileFn = int32_t (*)(const char16_t* FileName, int32_t* Supported);
  using StreamSizeFn = int32_t (*)(const char16_t* FileName, int32_t* Size);
  // Converts the file into Buffer (BufferSize bytes); gives a status or the next last file code.
  using ConvertToStreamFn = int32_t (*)(const char16_t* FileName,
                                        uint8_t* Buffer,
                                        int32_t BufferSize,
                                        int32_t* ProducedSize);

  std::string Name;
  ErrorTextFn ErrorText = nullptr;
  SupportsFileFn SupportsFileEntry = nullptr;
  StreamSizeFn StreamSize = nullptr;
  ConvertToStreamFn ConvertToStream = nullptr;

  // False without the entry point; true when the library says the file is supported.  A negative status raises
  // Exception with Get_ErrorText.
  bool SupportsFile(const std::string& FileName) const;
  // "Turo import dll problem:\r\n%s\r\nIn %s" (the library's text and name); without the error-text entry point
  // "Turo import dll problem in %s".
  std::string Get_ErrorText(int32_t Status) const;
};

// The import libraries in their order.
class TDatImportDllList : public TObject {
 public:
  std::vector<std::unique_ptr<TDatImportDll>> Items;

  int32_t Count() const { return static_cast<int32_t>(Items.size()); }
  // The index of the library that supports the file, -1 when none does.  When a second one does too, Exception
  // "%s is supported by more than one ImportDll (%s, %s)" with the file name without folder and the two
  // libraries' names, the later first.
  int32_t Find_SupportingDll(const std::string& FileName) const;
  // The size the library reports; 0 for an index outside the list or without the entry point.  A negative
  // status raises the library's error.
  int32_t Get_StreamSize(int32_t Index, const std::string& FileName) const;
  // OutSize := 0; nothing without the entry point (or for an index outside the list).  Otherwise the library
  // converts the file into Buffer; a negative result raises the library's error, any other result is returned
  // (the next last file code).
  int32_t Convert_ToStream(
      int32_t Index, const std::string& FileName, int32_t& OutSize, int32_t BufferSize, uint8_t* Buffer) const;
};

// The program's import libraries: none (nullptr) in this program.
extern std::unique_ptr<TDatImportDllList> ImportDlls;
// Frees the list (errors while freeing are ignored); ImportDlls is nullptr afterwards.
void Free_ImportDlls();

// -1 without import libraries; else Find_SupportingDll.
int32_t Find_ImportDllIndex(const std::string& FileName);

// The identifier that opens a device-control block.
inline constexpr std::string_view kDeviceControlIdentifier = "TuroDeviceControlSettingsIdentifier";
// Library-wide device settings that nothing in this program sets.
inline constexpr bool kDeviceControlRubBuzz = false;
inline constexpr int32_t kDeviceControlHarmonics = 0;
// Only a buffer of more bytes than this receives a device-control block.
inline constexpr int64_t kDeviceControlMinBuffer = 34;

// The settings text of a device-control block: section "General" with LastFileCode and PreSelGraphType, section
// "Clio_10" with RubBuzz, THD (Booleans 1/0; THD is set from one harmonic on) and Harmonics (the count minus 1),
// every line followed by CR LF.
std::string Get_DeviceControlSettingsText(int32_t PreSelGraphType, int32_t LastFileCode);
// Writes the device-control block at the stream's position, within the stream's present size (the buffer a
// library converts into): nothing when that holds 34 bytes or fewer; the identifier as a stream string when it
// fits; then the settings text as a stream string when it fits behind it.  Nothing is written past the buffer.
// Returns the bytes written.
int64_t Write_DeviceControlSettings(int32_t PreSelGraphType, int32_t LastFileCode, ByteStream& Stream);
