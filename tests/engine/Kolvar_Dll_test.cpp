// Export-level tests: the built libKolvar_Dll.so is loaded the way the designer loads it (dlopen by full path,
// symbols by name).  Each test loads its own copy of the file, so it starts from the state right after loading.
#include <dlfcn.h>
#include <unistd.h>

#include <array>
#include <cmath>
#include <filesystem>
#include <fstream>
#include <limits>
#include <set>
#include <string>
#include <vector>

#include <gtest/gtest.h>

#include "EngineTestConstants.h"
#include "SharedLibrarySymbols.h"
#include "TestTempFolder.h"
#include "kolvar_abi.h"

namespace {

namespace fs = std::filesystem;

using enginetest::kLibraryPath;

// A temporary folder, removed with everything in it.
class TempFolder : public vantu_test::TestTempFolder {
 public:
  TempFolder() : TestTempFolder("kolvar_dll_test_") {}
};

// Makes a folder current for its lifetime (the engine opens its archives by bare name).
class CurrentFolder {
 public:
  // The old folder is read in the initializer, before the body changes it, so previous_ holds the
  // place to return to. If entering the folder throws, the destructor does not run and nothing
  // needs restoring. Declare this object after the TempFolder it enters: destruction runs in
  // reverse, so the process leaves the folder before it is removed.
  explicit CurrentFolder(const fs::path& folder) : previous_(fs::current_path()) { fs::current_path(folder); }
  ~CurrentFolder() {
    // Destructors are noexcept by default, so a throwing current_path here would end the whole
    // test program. The error_code overload reports failure without throwing.
    std::error_code ignored;
    fs::current_path(previous_, ignored);
  }
  CurrentFolder(const CurrentFolder&) = delete;
  CurrentFolder& operator=(const CurrentFolder&) = delete;

 private:
  fs::path previous_;
};

// One freshly loaded instance of the library, from a private copy of the built file.
class LoadedEngine {
 public:
  // dlopen hands back the existing handle when the same file is already loaded, and its globals
  // would then carry over between users. A separate copy gives each instance its own state.
  // RTLD_NOW makes unresolved symbols fail here rather than at a later call, and RTLD_LOCAL keeps
  // this copy's names from being used to resolve symbols in libraries loaded later.
  LoadedEngine() {
    const fs::path copy = folder_.Path() / "libKolvar_Dll.so";
    fs::copy_file(kLibraryPath, copy);
    handle_ = dlopen(copy.c_str(), RTLD_NOW | RTLD_LOCAL);
  }
  // This body runs before the members are destroyed, so the library is unloaded before folder_
  // deletes the file behind it.
  ~LoadedEngine() {
    if (handle_ != nullptr) {
      dlclose(handle_);
    }
  }
  // A copied object would close the same handle a second time.
  LoadedEngine(const LoadedEngine&) = delete;
  LoadedEngine& operator=(const LoadedEngine&) = delete;

  // The constructor does not throw when dlopen fails, so each test asserts this before it binds
  // anything.
  bool Loaded() const { return handle_ != nullptr; }

  template <class Fn>
  Fn Bind(const char* name) const {
    // A null handle must not reach dlsym: glibc takes it as RTLD_DEFAULT and searches the symbols
    // of the running program instead.
    void* symbol = handle_ != nullptr ? dlsym(handle_, name) : nullptr;
    // ASSERT macros return without a value and cannot be used in a function that returns one. A
    // missing name is therefore recorded as a failure, and the caller still receives null.
    EXPECT_NE(symbol, nullptr) << name;
    return reinterpret_cast<Fn>(symbol);
  }

  // The buffer starts zeroed and the limit passed is one less than its size, so the last byte
  // stays zero and the string ends even if the text is cut. The export returns the full text
  // length, so the check below fails when 1023 characters were not enough.
  std::string ErrorText() const {
    auto getError = Bind<Kolvar_Get_Error_Fn>("Kolvar_Get_Error");
    std::array<char, 1024> buffer{};
    const int length = getError(buffer.data(), 1023);
    EXPECT_LT(length, 1024);
    return std::string(buffer.data());
  }

 private:
  TempFolder folder_;
  void* handle_ = nullptr;
};

const char* const kExportNames[] = {"Kolvar_MatLabInit",    "Kolvar_MatLabClose",      "Kolvar_Initial_Check",
                                    "Kolvar_Get_Error",     "Kolvar_Setup_Speaker",    "Kolvar_Get_Frequencies",
                                    "Kolvar_Get_Nchannels", "Kolvar_Optimizer",        "Kolvar_Greens",
                                    "Kolvar_Get_SFIO",      "Kolvar_Get_SFIO_pointer", "Kolvar_Put_SFIO_and_design_SFs",
                                    "Kolvar_SF_Response",   "Kolvar_Write_Files"};

const char* const kProbedArchives[] = {"Vantu8.bin",  "Vantu16.bin", "Vantu24.bin", "Vantu32.bin",  "Vantu40.bin",
                                       "Vantu48.bin", "Vantu56.bin", "Vantu64.bin", "Vantu32LS.bin"};

// One byte is enough because the check passes with files like these, so it does not depend on
// valid contents. The temporary stream closes at the end of the statement, and the file is
// complete on return.
void Touch(const fs::path& file) { std::ofstream(file) << "x"; }

TEST(Kolvar_Dll, ExportsExactlyTheFourteenNames) {
  ASSERT_TRUE(fs::exists(kLibraryPath)) << kLibraryPath;
  bool ok = false;
  const std::set<std::string> defined = vantutest::DefinedDynamicSymbols(kLibraryPath.string(), &ok);
  ASSERT_TRUE(ok);
  // Comparing sets ignores order but works both ways: a missing export fails the test, and so does
  // an extra one.
  const std::set<std::string> expected(std::begin(kExportNames), std::end(kExportNames));
  EXPECT_EQ(defined, expected);
}

TEST(Kolvar_Dll, ErrorTextIsEmptyRightAfterLoading) {
  LoadedEngine engine;
  ASSERT_TRUE(engine.Loaded()) << dlerror();
  for (const char* name : kExportNames) {
    EXPECT_NE(engine.Bind<void*>(name), nullptr) << name;
  }
  auto getError = engine.Bind<Kolvar_Get_Error_Fn>("Kolvar_Get_Error");
  // Nine bytes with a limit of 8: the empty text must be padded with zeros up to the limit, and
  // the ninth byte shows that nothing is written beyond it.
  std::array<char, 9> buffer;
  buffer.fill('x');
  EXPECT_EQ(getError(buffer.data(), 8), 0);
  for (int i = 0; i < 8; ++i) {
    EXPECT_EQ(buffer[static_cast<std::size_t>(i)], '\0') << i;
  }
  EXPECT_EQ(buffer[8], 'x');
}

TEST(Kolvar_Dll, GetErrorCopiesLikeStrncpyAndReturnsTheFullLength) {
  LoadedEngine engine;
  ASSERT_TRUE(engine.Loaded());
  TempFolder empty;
  CurrentFolder inEmpty(empty.Path());
  // In an empty folder the check fails on its first archive, which leaves a known text of 31
  // characters to read back.
  ASSERT_EQ(engine.Bind<Kolvar_Initial_Check_Fn>("Kolvar_Initial_Check")(), -1);
  const std::string text = "Could not open file Vantu8.bin.";
  auto getError = engine.Bind<Kolvar_Get_Error_Fn>("Kolvar_Get_Error");
  std::array<char, 8> shortBuffer;
  shortBuffer.fill('x');
  // With a limit of 7 the buffer gets "Could n", yet the return value is 31, so a caller can
  // detect a cut text by comparing the two.
  EXPECT_EQ(getError(shortBuffer.data(), 7), static_cast<int>(text.size()));
  EXPECT_EQ(std::string(shortBuffer.data(), 7), "Could n");
  EXPECT_EQ(shortBuffer[7], 'x');  // no terminator written
  std::array<char, 40> longBuffer;
  longBuffer.fill('x');
  EXPECT_EQ(getError(longBuffer.data(), 40), static_cast<int>(text.size()));
  EXPECT_EQ(std::string(longBuffer.data()), text);
  // The text fills positions 0 to 30, and positions 31 to 39 must be zero padding rather than the
  // old 'x'.
  for (std::size_t i = text.size(); i < longBuffer.size(); ++i) {
    EXPECT_EQ(longBuffer[i], '\0') << i;
  }
  // A null buffer with limit 0 asks for the length alone.
  EXPECT_EQ(getError(nullptr, 0), static_cast<int>(text.size()));
  EXPECT_EQ(engine.ErrorText(), text);  // reading does not change it
}

TEST(Kolvar_Dll, MatLabInitSucceedsTwiceAndCloseDoesNothing) {
  LoadedEngine engine;
  ASSERT_TRUE(engine.Loaded());
  auto init = engine.Bind<Kolvar_MatLabInit_Fn>("Kolvar_MatLabInit");
  EXPECT_EQ(init(), 1);
  EXPECT_EQ(init(), 1);
  engine.Bind<Kolvar_MatLabClose_Fn>("Kolvar_MatLabClose")();
  // The list is still available after the close call and no error text appears, which is how the
  // test sees that closing discarded nothing.
  int count = 0;
  std::vector<double> frequencies(215);
  EXPECT_EQ(engine.Bind<Kolvar_Get_Frequencies_Fn>("Kolvar_Get_Frequencies")(215, &count, frequencies.data()), 1);
  EXPECT_EQ(engine.ErrorText(), "");
}

TEST(Kolvar_Dll, GetFrequenciesFillsOnlyWhenTheListFits) {
  LoadedEngine engine;
  ASSERT_TRUE(engine.Loaded());
  ASSERT_EQ(engine.Bind<Kolvar_MatLabInit_Fn>("Kolvar_MatLabInit")(), 1);
  auto getFrequencies = engine.Bind<Kolvar_Get_Frequencies_Fn>("Kolvar_Get_Frequencies");

  std::vector<double> frequencies(215, -1.0);
  int count = 0;
  EXPECT_EQ(getFrequencies(215, &count, frequencies.data()), 1);
  EXPECT_EQ(count, 215);
  EXPECT_EQ(frequencies.front(), 50.0);
  EXPECT_EQ(frequencies.back(), 24000.0);
  // The value equals 50 * 480^(1/214), the second of 215 points spaced by a constant ratio from 50
  // to 24000. Dividing first makes the tolerance relative.
  EXPECT_NEAR(frequencies[1] / 51.46348222817373, 1.0, 1e-15);

  // Leave a failure text behind; the refused call must keep it.
  {
    TempFolder empty;
    CurrentFolder inEmpty(empty.Path());
    ASSERT_EQ(engine.Bind<Kolvar_Initial_Check_Fn>("Kolvar_Initial_Check")(), -1);
  }
  const std::string before = engine.ErrorText();
  std::vector<double> untouched(215, -1.0);
  count = 0;
  // Room for 214 is one short. The call is refused and the list stays at -1, but count still
  // receives 215, so the caller learns the size it needs.
  EXPECT_EQ(getFrequencies(214, &count, untouched.data()), -1);
  EXPECT_EQ(count, 215);
  EXPECT_EQ(untouched, std::vector<double>(215, -1.0));
  EXPECT_EQ(engine.ErrorText(), before);

  // Here the size is sufficient and only the buffer is null. Unlike the refusal above, this one
  // replaces the error text.
  EXPECT_EQ(getFrequencies(215, &count, nullptr), -1);
  EXPECT_EQ(engine.ErrorText(), "Invalid frequency buffer.");
}

TEST(Kolvar_Dll, InitialCheckProbesNineArchivesInOrder) {
  LoadedEngine engine;
  ASSERT_TRUE(engine.Loaded());
  auto check = engine.Bind<Kolvar_Initial_Check_Fn>("Kolvar_Initial_Check");
  TempFolder models;
  CurrentFolder inModels(models.Path());

  EXPECT_EQ(check(), -1);
  EXPECT_EQ(engine.ErrorText(), "Could not open file Vantu8.bin.");

  // With both Vantu24.bin and Vantu64.bin absent, the text names the earlier one, so probing
  // reports the first gap in the order.
  for (const char* name : kProbedArchives) {
    if (std::string(name) != "Vantu24.bin" && std::string(name) != "Vantu64.bin") {
      Touch(models.Path() / name);
    }
  }
  EXPECT_EQ(check(), -1);
  EXPECT_EQ(engine.ErrorText(), "Could not open file Vantu24.bin.");

  Touch(models.Path() / "Vantu24.bin");
  Touch(models.Path() / "Vantu64.bin");
  EXPECT_EQ(check(), 1);  // Vantu80.bin is not probed
  EXPECT_EQ(engine.ErrorText(), "");
  Touch(models.Path() / "Vantu80.bin");
  EXPECT_EQ(check(), 1);
  EXPECT_EQ(engine.ErrorText(), "");
}

TEST(Kolvar_Dll, SetupSpeakerRejectsInvalidTypes) {
  LoadedEngine engine;
  ASSERT_TRUE(engine.Loaded());
  auto setup = engine.Bind<Kolvar_Setup_Speaker_Fn>("Kolvar_Setup_Speaker");
  // NaN and infinity are joined by two finite values, one negative and one large, and all four get
  // the same refusal.
  for (double type : {std::numeric_limits<double>::quiet_NaN(), std::numeric_limits<double>::infinity(), -2e6, 1e7}) {
    SCOPED_TRACE(type);
    EXPECT_EQ(setup(type), -1);
    EXPECT_EQ(engine.ErrorText(), "Invalid speaker type.");
  }
}

TEST(Kolvar_Dll, DesignAndResultExportsFailCleanlyBeforeADesign) {
  LoadedEngine engine;
  ASSERT_TRUE(engine.Loaded());
  ASSERT_EQ(engine.Bind<Kolvar_MatLabInit_Fn>("Kolvar_MatLabInit")(), 1);

  // Starting at -1 proves that the zeros checked below were written by the call.
  int woofers = -1, tweeters = -1;
  EXPECT_EQ(engine.Bind<Kolvar_Get_Nchannels_Fn>("Kolvar_Get_Nchannels")(&woofers, &tweeters), 1);
  EXPECT_EQ(woofers, 0);
  EXPECT_EQ(tweeters, 0);

  // Any non-null address serves here, as it is never dereferenced. It shows that the failing call
  // resets the caller's pointer to null.
  SFIO* pointer = reinterpret_cast<SFIO*>(&woofers);
  EXPECT_EQ(engine.Bind<Kolvar_Get_SFIO_pointer_Fn>("Kolvar_Get_SFIO_pointer")(&pointer), -1);
  EXPECT_EQ(pointer, nullptr);
  EXPECT_EQ(engine.ErrorText(),
            "You must run at least one optimization before you can read a pointer to a valid SFIO struct");

  // The record starts zeroed, so the checks after the refused call would notice data written to
  // these two fields.
  SFIO record{};
  EXPECT_EQ(engine.Bind<Kolvar_Get_SFIO_Fn>("Kolvar_Get_SFIO")(&record), -1);
  EXPECT_EQ(engine.ErrorText(), "You must run at least one optimization before you can read a valid SFIO struct");
  EXPECT_EQ(record.arraytype, 0);
  EXPECT_EQ(record.wf.freq, nullptr);

  EXPECT_EQ(engine.Bind<Kolvar_Put_SFIO_and_design_SFs_Fn>("Kolvar_Put_SFIO_and_design_SFs")(&record), -1);
  EXPECT_EQ(engine.ErrorText(), "You must call Kolvar_Setup_Speaker before loading up a Steering Filter set");
}

TEST(Kolvar_Dll, InitialCheckForgetsTheChosenModel) {
  LoadedEngine engine;
  ASSERT_TRUE(engine.Loaded());
  ASSERT_EQ(engine.Bind<Kolvar_MatLabInit_Fn>("Kolvar_MatLabInit")(), 1);
  TempFolder empty;
  CurrentFolder inEmpty(empty.Path());
  // The chosen model is observed only through the text this export leaves: noModel means no name
  // is held, and any other failure means one is.
  auto put = engine.Bind<Kolvar_Put_SFIO_and_design_SFs_Fn>("Kolvar_Put_SFIO_and_design_SFs");
  const std::string noModel = "You must call Kolvar_Setup_Speaker before loading up a Steering Filter set";
  SFIO record{};
  record.arraytype = 1;

  // The name is chosen before the model is loaded, and kept when loading fails.
  EXPECT_EQ(engine.Bind<Kolvar_Setup_Speaker_Fn>("Kolvar_Setup_Speaker")(1.0), -1);
  EXPECT_EQ(put(&record), -1);
  EXPECT_NE(engine.ErrorText(), noModel);

  // The check fails in this empty folder too, yet it still drops the name. The same record that
  // got past the model test a moment ago is now refused with noModel.
  EXPECT_EQ(engine.Bind<Kolvar_Initial_Check_Fn>("Kolvar_Initial_Check")(), -1);
  EXPECT_EQ(put(&record), -1);
  EXPECT_EQ(engine.ErrorText(), noModel);
}

}  // namespace
