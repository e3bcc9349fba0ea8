/*
 * Checks the hooks to import libraries in a program that has none loaded, and the rules of the
 * library list with hand-made entries. The free functions are asked first and must give their
 * fixed answers for the missing library. The device control block is then written into buffers of
 * chosen sizes, and finally a list is filled with fake entry functions to test search, ambiguity
 * and error texts.
 */
#include "DT_DllToTup.h"

#include <gtest/gtest.h>

#include <string>

#include "DT_DllOldBin.h"

namespace dt_dlltotup_test {

// Builds the expected form of a stream string: a four-byte length, low byte first, then the text
// without a terminator. The 35 characters of the identifier below give 23 00 00 00 in hex and 39
// bytes in total.
std::string StreamString(const std::string& text) {
  const auto n = static_cast<uint32_t>(text.size());
  std::string out;
  for (int shift = 0; shift < 32; shift += 8) out.push_back(static_cast<char>((n >> shift) & 0xFF));
  return out + text;
}

TEST(ImportHooks, WithoutLibrariesEveryQueryAnswersNoLibrary) {
  EXPECT_EQ(ImportDlls, nullptr);
  EXPECT_EQ(Find_ImportDllIndex("/data/meas.dat"), -1);
  EXPECT_EQ(Find_ImportDllIndex(""), -1);
  EXPECT_FALSE(OldBinDll_IsLoaded());
  EXPECT_EQ(OldBinDll_FileCheck("/data/old.bin"), 1);
  TDatOldBinSettings settings;
  EXPECT_THROW(OldBinDll_GetSettings("/data/old.bin", 0, settings), EMTSystem);
  // The position in the table is the code that is passed in; codes 8 and 9 must give the unknown
  // format. In the Bode table below, code 8 gives btReal just as code 0 does.
  const TDatFormatTypes formats[] = {dft_Peak,         dft_Peak,       dft_LeveldB,       dft_Peak,    dft_Peak,
                                     dft_Peak_Complex, dft_Peak_Phase, dft_LeveldB_Phase, dft_Unknown, dft_Unknown};
  for (int32_t code = 0; code < 10; ++code) EXPECT_EQ(OldBinFormatToDatFormat(code), formats[code]) << code;
  const TBodeTypes bodes[] = {btReal, btAmpl, btLevel, btImag, btPhase, btComplex, btAmplPhase, btLevelPhase, btReal};
  for (int32_t code = 0; code < 9; ++code) EXPECT_EQ(OldBinBodeToBodeType(code), bodes[code]) << code;
}

TEST(ImportHooks, DeviceControlBlockIsWrittenOnlyAsFarAsItFits) {
  const std::string ident = StreamString("TuroDeviceControlSettingsIdentifier");
  // The arguments 2 and 7 of the call below return as PreSelGraphType=2 and LastFileCode=7.
  const std::string settings = StreamString(
      "[General]\r\nLastFileCode=7\r\nPreSelGraphType=2\r\n[Clio_10]\r\nRubBuzz=0\r\nTHD=0\r\nHarmonics=-1\r\n");
  ASSERT_EQ(ident.size(), 39u);
  struct Case {
    std::size_t bufferSize;
    std::string written;
  };
  // A string is written whole or left out. With 38 bytes the 39-byte identifier does not fit and
  // nothing is written; one byte short of both strings, the identifier stands alone.
  const Case cases[] = {
      {34, ""},
      {38, ""},
      {39, ident},
      {ident.size() + settings.size() - 1, ident},
      {ident.size() + settings.size(), ident + settings},
      {400, ident + settings},
  };
  for (const Case& c : cases) {
    MemoryByteStream buffer;
    buffer.SetSize(static_cast<int64_t>(c.bufferSize));
    // The fill pattern makes stray writes visible: behind the reported length each byte must still
    // be 0xAA.
    std::memset(buffer.Memory(), 0xAA, c.bufferSize);
    const int64_t n = Write_DeviceControlSettings(2, 7, buffer);
    const std::string bytes(reinterpret_cast<const char*>(buffer.Memory()), c.bufferSize);
    EXPECT_EQ(n, static_cast<int64_t>(c.written.size())) << c.bufferSize;
    EXPECT_EQ(buffer.Size(), static_cast<int64_t>(c.bufferSize)) << "nothing behind the buffer";
    EXPECT_EQ(bytes.substr(0, c.written.size()), c.written) << c.bufferSize;
    EXPECT_EQ(bytes.substr(c.written.size()), std::string(c.bufferSize - c.written.size(), '\xAA')) << c.bufferSize;
  }
}

namespace fake_libraries {
// Status 0 means success, and the answer itself goes through the pointer. The failing twin below
// returns -3 and leaves the pointer's target untouched.
int32_t Supports(const char16_t*, int32_t* supported) {
  *supported = 1;
  return 0;
}
int32_t Fails(const char16_t*, int32_t*) { return -3; }
const char* Text(int32_t status) { return status == -3 ? "no such file" : "?"; }
}  // namespace fake_libraries

TEST(ImportHooks, LibraryListFindsTheOneSupportingLibrary) {
  // The list is only ever filled by a loader, which this program does not have; its rules still hold.
  TDatImportDllList list;
  const auto add = [&list](const char* name, TDatImportDll::SupportsFileFn supports) {
    auto dll = std::make_unique<TDatImportDll>();
    dll->Name = name;
    dll->SupportsFileEntry = supports;
    dll->ErrorText = fake_libraries::Text;
    list.Items.push_back(std::move(dll));
  };
  // An entry without a support function is passed over, so the search returns index 1 and not 0.
  add("NoEntry", nullptr);
  add("First", fake_libraries::Supports);
  EXPECT_EQ(list.Find_SupportingDll("/d/meas.dat"), 1);
  EXPECT_EQ(list.Get_StreamSize(1, "/d/meas.dat"), 0);
  add("Second", fake_libraries::Supports);
  try {
    (void)list.Find_SupportingDll("/d/meas.dat");
    ADD_FAILURE() << "two libraries support the file";
  } catch (const Exception& e) {
    // The names appear with the later entry first, and the file is named without its folder.
    EXPECT_EQ(e.Message(), "meas.dat is supported by more than one ImportDll (Second, First)");
  }
  // An error in one library makes the whole search throw, even though First still supports the
  // file.
  list.Items[2]->SupportsFileEntry = fake_libraries::Fails;
  EXPECT_THROW((void)list.Find_SupportingDll("/d/meas.dat"), Exception);
  EXPECT_EQ(list.Items[2]->Get_ErrorText(-3), "Turo import dll problem:\r\nno such file\r\nIn Second");
  list.Items[2]->ErrorText = nullptr;
  EXPECT_EQ(list.Items[2]->Get_ErrorText(-3), "Turo import dll problem in Second");
}

}  // namespace dt_dlltotup_test
