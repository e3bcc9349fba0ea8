// The stub engine of the app_core tests (see FakeKolvarControl.h).  Built twice: complete, and with
// FAKE_KOLVAR_WITHOUT_GREENS, which leaves out one of the nine bound exports.
#include <unistd.h>

#include <cfenv>
#include <cmath>
#include <cstring>
#include <limits>

#include "FakeKolvarControl.h"

namespace {

// The block is a function-local static, so the exports and FakeKolvar_Control share one object for
// as long as the library stays loaded. Nothing here resets it: counters add up from call to call,
// and a programmed status holds until the test changes it.
fakekolvar::FakeKolvarState& State() {
  static fakekolvar::FakeKolvarState state;
  return state;
}

// Counting comes before the answer is looked up, so a call programmed to fail is counted too.
// lastCwd keeps the folder of the latest call only, and becomes empty if getcwd fails, so that no
// older folder is mistaken for this call's.
void Enter(int call) {
  fakekolvar::FakeKolvarState& s = State();
  ++s.calls[call];
  if (getcwd(s.lastCwd, sizeof s.lastCwd) == nullptr) s.lastCwd[0] = '\0';
}

// Leaves rounding upward and the divide-by-zero flag raised on return, so the caller has to put
// both back. The volatile operands keep the division at run time; folded by the compiler, it would
// raise no flag.
void DisturbFpEnv() {
  if (!State().disturbFpEnv) return;
  std::fesetround(FE_UPWARD);
  volatile double zero = 0.0;
  volatile double one = 1.0;
  volatile double inf = one / zero;
  (void)inf;
}

// A null source is stored as an empty text. strncpy writes no terminator when the source fills the
// count, hence the explicit one in the last place.
void CopyText(char* target, const char* source) {
  std::strncpy(target, source != nullptr ? source : "", fakekolvar::kMaxText - 1);
  target[fakekolvar::kMaxText - 1] = '\0';
}

}  // namespace

#define FAKE_EXPORT extern "C" __attribute__((visibility("default")))

FAKE_EXPORT fakekolvar::FakeKolvarState* FakeKolvar_Control() { return &State(); }

FAKE_EXPORT int Kolvar_MatLabInit() {
  Enter(fakekolvar::kCallMatLabInit);
  return State().matLabInitStatus;
}

FAKE_EXPORT void Kolvar_MatLabClose() { Enter(fakekolvar::kCallMatLabClose); }

FAKE_EXPORT int Kolvar_Initial_Check() {
  Enter(fakekolvar::kCallInitialCheck);
  return State().initialCheckStatus;
}

// Returns the full length of the text even if the buffer is shorter. A text of aBufferSize
// characters or more fills the buffer without a terminator: 2000 characters into 1024 bytes give
// 1024 characters and the answer 2000.
FAKE_EXPORT int Kolvar_Get_Error(char* aString, int aBufferSize) {
  Enter(fakekolvar::kCallGetError);
  const int length = static_cast<int>(std::strlen(State().errorText));
  if (aBufferSize > 0) std::strncpy(aString, State().errorText, static_cast<std::size_t>(aBufferSize));
  return length;
}

FAKE_EXPORT int Kolvar_Setup_Speaker(double aSpeakerType) {
  Enter(fakekolvar::kCallSetSpeaker);
  State().lastSpeakerType = aSpeakerType;
  return State().setSpeakerStatus;
}

FAKE_EXPORT int Kolvar_Get_Frequencies(int aNumFrequsMax, int* aNumFrequs, double* aFrequs) {
  Enter(fakekolvar::kCallGetFrequencies);
  fakekolvar::FakeKolvarState& s = State();
  *aNumFrequs = s.numFrequencies;
  // The count is reported in either case, but a list longer than the caller's room is not copied
  // at all, so aFrequs then keeps its old contents.
  if (s.numFrequencies <= aNumFrequsMax) {
    for (int i = 0; i < s.numFrequencies; ++i) aFrequs[i] = s.frequencies[i];
  }
  return s.getFrequenciesStatus;
}

FAKE_EXPORT int Kolvar_Optimizer(double aHeight,
                                 double aAlpha,
                                 int aNumVenueItems,
                                 int aNumVenueItemFields,
                                 const double* aVenueItems,
                                 double aXta,
                                 double aYta,
                                 double aImplicit_DontCare,
                                 double aMasterBeta,
                                 double aFillHoles) {
  Enter(fakekolvar::kCallOptimizer);
  fakekolvar::FakeKolvarState& s = State();
  s.optHeight = aHeight;
  s.optAlpha = aAlpha;
  s.optNumItems = aNumVenueItems;
  s.optNumFields = aNumVenueItemFields;
  const int count = aNumVenueItems * 7;
  // Two items give 14 values; beyond kMaxRecorded values the rest is dropped.
  for (int i = 0; i < count && i < fakekolvar::kMaxRecorded; ++i) s.optValues[i] = aVenueItems[i];
  s.optXta = aXta;
  s.optYta = aYta;
  s.optImplicit = aImplicit_DontCare;
  s.optMasterBeta = aMasterBeta;
  s.optFillHoles = aFillHoles;
  DisturbFpEnv();
  return s.optimizerStatus;
}

#ifndef FAKE_KOLVAR_WITHOUT_GREENS
FAKE_EXPORT int Kolvar_Greens(double aHeight,
                              double aAlpha,
                              const double* ax,
                              const double* ay,
                              int NumObPoints,
                              double af_Index1,
                              double af_Index2,
                              double* aH,
                              double* aHeadroom) {
  Enter(fakekolvar::kCallGreens);
  fakekolvar::FakeKolvarState& s = State();
  // The hook sees the caller's own arrays, before anything is recorded and whatever greensStatus
  // says.
  if (s.greensHook != nullptr) s.greensHook(s.greensHookContext, ax, ay, NumObPoints, af_Index1, af_Index2);
  s.greensHeight = aHeight;
  s.greensAlpha = aAlpha;
  s.greensNumPoints = NumObPoints;
  s.greensIndex1 = af_Index1;
  s.greensIndex2 = af_Index2;
  for (int j = 0; j < NumObPoints && j < fakekolvar::kMaxRecorded; ++j) {
    s.greensX[j] = ax[j];
    s.greensY[j] = ay[j];
  }
  // The positions count from 1 and include both ends: 4 and 6 give first = 4 and m = 3.
  const int first = static_cast<int>(af_Index1);
  const int m = static_cast<int>(af_Index2) - first + 1;
  // With another status aH and aHeadroom stay untouched.
  if (s.greensStatus == 1) {
    for (int j = 0; j < NumObPoints; ++j) {
      for (int k = 0; k < m; ++k) {
        // The m values of one point lie side by side, so aH needs NumObPoints * m places. With
        // base and slopes 0, two points and positions 4 to 6 give 4, 5, 6, 4, 5, 6.
        aH[j * m + k] = s.fieldNaN ? std::numeric_limits<double>::quiet_NaN()
                                   : s.fieldBase + (first + k) + s.fieldX * ax[j] + s.fieldY * ay[j];
      }
    }
    *aHeadroom = s.headroom;
  }
  DisturbFpEnv();
  return s.greensStatus;
}
#endif

FAKE_EXPORT int Kolvar_Write_Files(const char* aPath, const char* aFilename) {
  Enter(fakekolvar::kCallWriteFiles);
  CopyText(State().writePath, aPath);
  CopyText(State().writeName, aFilename);
  return State().writeFilesStatus;
}

#undef FAKE_EXPORT
