#pragma once

// Fixtures of the app_core tests: temporary folders, a recorder of the error boxes, the program-wide state of
// KO_Utils put back after each test, and the two engines (the stub copied into a temporary program folder, and
// the built engine in the program folder).

#include <dlfcn.h>
#include <stdlib.h>

#include <cmath>
#include <filesystem>
#include <fstream>
#include <iterator>
#include <string>
#include <vector>

#include <gtest/gtest.h>

#include "FakeKolvarControl.h"
#include "KO_Dll.h"
#include "KO_Simul.h"
#include "KO_Utils.h"
#include "Paths.h"
#include "PlatformHooks.h"
#include "TestTempFolder.h"

namespace appcoretest {

namespace fs = std::filesystem;

// A fresh temporary folder of the app_core tests.
class TempFolder : public vantu_test::TestTempFolder {
 public:
  TempFolder() : TestTempFolder("app_core_test_") {}
};

// The whole content of a file ("" when it cannot be read).
inline std::string FileBytes(const fs::path& path) {
  std::ifstream in(path, std::ios::binary);
  return std::string(std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>());
}

// Every error box text shown through the platform hook.
inline std::vector<std::string>& ShownErrors() {
  static std::vector<std::string> errors;
  return errors;
}
inline void RecordError(const char* text) { ShownErrors().emplace_back(text); }

// Records the error boxes and restores the program-wide state and the engine binding around each test.
class AppCoreTest : public ::testing::Test {
 protected:
  void SetUp() override {
    Free_KolvarDll();
    platform::Install_ErrorMessageHook(&RecordError);
    ShownErrors().clear();
    Set_CurrentUnitType(kou_Meter);
    Set_DefaultUnitType(kou_Meter);
    Set_DefaultOptimizerCtrl(TKOOptimizerCtrlRec{});
    Set_ContourDoShadow(false);
    Set_ReflectorsAtZero(false);
  }
  void TearDown() override {
    Free_KolvarDll();
    Set_CurrentUnitType(kou_Meter);
    Set_ReflectorsAtZero(false);
    Set_ContourDoShadow(false);
    Set_DefaultOptimizerCtrl(TKOOptimizerCtrlRec{});
    platform::Install_ErrorMessageHook(nullptr);
  }
};

// The stub engine in a temporary program folder, bound as libKolvar_Dll.so.  The test keeps its own handle, so
// the stub's state lives as long as this object, whatever the binding loads and frees.
class StubEngine {
 public:
  explicit StubEngine(const char* variant = "libfake_kolvar.so") {
    const fs::path source = fs::path(platform::ExeFolder()) / variant;
    fs::copy_file(source, folder_.Path() / kKolvarDllFileName);
    handle_ = dlopen((folder_.Path() / kKolvarDllFileName).c_str(), RTLD_NOW | RTLD_LOCAL);
    if (handle_ != nullptr) {
      auto control = reinterpret_cast<fakekolvar::FakeKolvar_Control_Fn>(dlsym(handle_, "FakeKolvar_Control"));
      state_ = control != nullptr ? control() : nullptr;
    }
    if (state_ != nullptr) {
      // 1/24-octave lines from 50 Hz, like the engine's list.
      state_->numFrequencies = kBaseFrequsCount;
      for (int i = 0; i < kBaseFrequsCount; ++i) state_->frequencies[i] = 50.0 * std::exp2(i / 24.0);
    }
  }
  ~StubEngine() {
    Free_KolvarDll();
    if (handle_ != nullptr) dlclose(handle_);
  }
  StubEngine(const StubEngine&) = delete;
  StubEngine& operator=(const StubEngine&) = delete;

  bool Loaded() const { return state_ != nullptr; }
  fakekolvar::FakeKolvarState& State() const { return *state_; }
  std::string Folder() const { return folder_.Folder(); }
  // Binds the stub as the program's engine.
  void Bind() const { Create_KolvarDll(folder_.Folder()); }

  static constexpr int kBaseFrequsCount = 215;

 private:
  TempFolder folder_;
  void* handle_ = nullptr;
  fakekolvar::FakeKolvarState* state_ = nullptr;
};

// The built engine of the program folder.
inline std::string RealEngineFolder() { return std::string(VANTU_BIN_DIR) + "/"; }

inline TKOVenueItemRec MakeVenueItem(TKOVenueTypes type,
                                     T2Vector p1,
                                     T2Vector p2,
                                     double spl1 = 86.0,
                                     double spl2 = 74.0,
                                     const std::string& label = std::string()) {
  TKOVenueItemRec r;
  Init_VenueItemRec(r);
  r.VenueType = type;
  r.Pos10 = p1;
  r.Pos20 = p2;
  r.SPL1 = spl1;
  r.SPL2 = spl2;
  r.LabelStr = label;
  return r;
}

// A model on the stub engine, set up with an untilted Vantu8 whose base point is the origin.
class StubModelTest : public AppCoreTest {
 protected:
  void SetUp() override {
    AppCoreTest::SetUp();
    ASSERT_TRUE(stub_.Loaded());
    stub_.Bind();
    ASSERT_NE(KolvarDll(), nullptr);
    model_ = std::make_unique<TKOSimul>();
    model_->SpeakerItem_SetValues(TKOSpeakerItemRec{spt_Vantu8, T2Vector{0.0, 0.0}, 0.0});
    model_->NewProject();
  }
  void TearDown() override {
    model_.reset();
    AppCoreTest::TearDown();
  }
  int Calls(fakekolvar::FakeKolvarCall call) const { return stub_.State().calls[call]; }

  StubEngine stub_;
  std::unique_ptr<TKOSimul> model_;
};

}  // namespace appcoretest
