#pragma once

// The control block of the stub engine libfake_kolvar.so, which the app_core tests copy into a temporary program
// folder as libKolvar_Dll.so.  It exports the nine names the designer binds plus FakeKolvar_Control, which hands
// out this block: the test programs statuses, the error text, the frequency list and the field values, and reads
// back what the binding passed.  Plain data, so the header serves both the stub and the tests.

#include <cstdint>

namespace fakekolvar {

inline constexpr int kMaxFrequencies = 512;
inline constexpr int kMaxRecorded = 4096;
inline constexpr int kMaxText = 4096;

struct FakeKolvarState {
  // Programmed answers.
  int matLabInitStatus = 1;
  int initialCheckStatus = 1;
  int setSpeakerStatus = 1;
  int getFrequenciesStatus = 1;
  int optimizerStatus = 1;
  int greensStatus = 1;
  int writeFilesStatus = 1;
  char errorText[kMaxText] = {};
  int numFrequencies = 0;
  double frequencies[kMaxFrequencies] = {};
  // Field value of point j at 1-based frequency position q: fieldBase + q + fieldX * x_j + fieldY * y_j; with
  // fieldNaN every value is NaN.
  double fieldBase = 0.0;
  double fieldX = 0.0;
  double fieldY = 0.0;
  bool fieldNaN = false;
  double headroom = 0.0;
  // Inside Optimizer and Greens: set FE_UPWARD and raise FE_DIVBYZERO.
  bool disturbFpEnv = false;

  // Calls and arguments.
  int calls[9] = {};  // in binding order: MatLabInit .. Write_Files
  char lastCwd[kMaxText] = {};
  double lastSpeakerType = 0.0;
  double optHeight = 0.0, optAlpha = 0.0, optXta = 0.0, optYta = 0.0;
  double optImplicit = 0.0, optMasterBeta = 0.0, optFillHoles = 0.0;
  int optNumItems = 0, optNumFields = 0;
  double optValues[kMaxRecorded] = {};
  double greensHeight = 0.0, greensAlpha = 0.0, greensIndex1 = 0.0, greensIndex2 = 0.0;
  int greensNumPoints = 0;
  double greensX[kMaxRecorded] = {};
  double greensY[kMaxRecorded] = {};
  char writePath[kMaxText] = {};
  char writeName[kMaxText] = {};
  // Called at the start of every Kolvar_Greens with its points and 1-based frequency positions, so that a test
  // can record every call (the fields above keep only the last one).
  using GreensHook =
      void (*)(void* context, const double* ax, const double* ay, int numPoints, double index1, double index2);
  GreensHook greensHook = nullptr;
  void* greensHookContext = nullptr;
};

enum FakeKolvarCall {
  kCallMatLabInit,
  kCallMatLabClose,
  kCallInitialCheck,
  kCallGetError,
  kCallSetSpeaker,
  kCallGetFrequencies,
  kCallOptimizer,
  kCallGreens,
  kCallWriteFiles
};

using FakeKolvar_Control_Fn = FakeKolvarState* (*)();

}  // namespace fakekolvar
