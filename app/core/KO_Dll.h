#pragma once

// The designer's binding of the engine library libKolvar_Dll.so: TKolvar_Dll loads it by its full path from the
// program folder, binds nine of its exports by name and wraps every call so that the library sees the program
// folder as the current folder (it opens its model archives by bare name), runs with all floating-point
// exceptions masked and hands the caller's floating-point environment back untouched, receives UTF-8 strings and
// field-major arrays, and turns its integer status into a Boolean.
//
// One process-wide instance, KolvarDll(), lives from Create_KolvarDll at start-up until Free_KolvarDll (called
// when the simulation model is destroyed); every user tests it for null first.  The library keeps global state
// and is never re-entered: one mutex serialises every call, whichever thread makes it.

#include <cstdint>
#include <functional>
#include <memory>
#include <mutex>
#include <span>
#include <string>

#include "DynLib.h"
#include "KO_Utils.h"
#include "W_Files.h"
#include "kolvar_abi.h"

// Raised by callers when an engine call returns False; the message names the operation ("Initial_Check",
// "Set_Speaker", "Get_Frequencies", "Optimizer", "Greens", "Write_Files").  The caller then shows the library's
// text as "KolvarLib: %s".
class EKODll : public Exception {
 public:
  using Exception::Exception;
};

// "KolvarLib: %s" with the text.
std::string Format_KolvarLibError(const std::string& aText);

// The engine's model number of a column model: ordinals 0..5 give 1..6, spt_Vantu64 7, spt_Vantu56 9,
// spt_Vantu80 8, spt_Vantu32LS 10, spt_VantuFuture3 11.
int32_t Get_EngineModelNumber(TKOSpeakerTypes aSpeakerType);

class TKolvar_Dll {
 public:
  // Binds the exports of aProgramFolder + "libKolvar_Dll.so" (aProgramFolder with its trailing '/').  Raises
  // Exception "Loading libKolvar_Dll.so" when the file cannot be loaded and "KODll error: GetProcAddress" when
  // an export is missing (the library is closed again); the loader's detail goes to the log only.
  explicit TKolvar_Dll(std::string aProgramFolder);
  ~TKolvar_Dll() = default;
  TKolvar_Dll(const TKolvar_Dll&) = delete;
  TKolvar_Dll& operator=(const TKolvar_Dll&) = delete;

  const std::string& ProgramFolder() const { return FProgramFolder; }
  // Wall-clock seconds spent inside the library by the last call (for measuring the caller's own share).
  double LastCallSeconds() const { return FLastCallSeconds; }
  // Wall-clock seconds spent inside the library by all calls since the binding was made.
  double TotalCallSeconds() const { return FTotalCallSeconds; }

  // Kolvar_MatLabInit: True for status 1; status -1 or -2, or any exception, raises Exception "MatLabInit";
  // any other status gives False.
  bool MatLabInit();
  // Kolvar_MatLabClose without the folder switch; an exception is shown as "MatLabClose " + message.
  void MatLabClose();
  [[nodiscard]] bool Initial_Check();
  // The library's error text: at most 1023 bytes, decoded as UTF-8 with the Windows-1252 fallback.
  std::string Get_Error();
  [[nodiscard]] bool Set_Speaker(TKOSpeakerTypes aSpeakerType);
  // The frequency list (Hz): aFrequs is sized to aSizeOfFrequs first; aNumFrequs receives the count.
  [[nodiscard]] bool Get_Frequencies(int32_t aSizeOfFrequs, TZahlVector& aFrequs, int32_t& aNumFrequs);
  // Packs the first aNumVenueItems records field-major (values[k * n + i]) and runs the optimiser.  Lengths in
  // metres, aAlpha in degrees.  ERangeError when the vector holds fewer records, EIntOverflow for a count whose
  // packed size does not fit.
  [[nodiscard]] bool Optimizer(double aHeight,
                               double aAlpha,
                               int32_t aNumVenueItems,
                               const TKODll_VenueItemVector& aVenueItems,
                               double aXta,
                               double aYta,
                               double aImplicit_DontCare,
                               double aMasterBeta,
                               double aFillHoles);
  // The field at the points (ax[j], ay[j]) (metres) for the frequency positions af_Index1..af_Index2 (counted
  // from 0 in the list of Get_Frequencies; the library counts from 1): aH receives, point after point, one value
  // per position.  ERangeError when the positions are not ascending from 0, the two point arrays differ in
  // length, or aH is too small for points x positions: the library would write past it.
  [[nodiscard]] bool Greens(double aHeight,
                            double aAlpha,
                            std::span<const double> ax,
                            std::span<const double> ay,
                            int32_t af_Index1,
                            int32_t af_Index2,
                            std::span<double> aH,
                            double& aHeadroom);
  // Writes the steering-filter files aJustFilename + "_box<k>.bef" and + "_SFR.bin" into the folder aPath
  // (UTF-8 bytes).
  [[nodiscard]] bool Write_Files(const std::string& aPath, const std::string& aJustFilename);

 private:
  void BindExports();
  // Runs one engine call under the lock, with the program folder current and the floating-point environment
  // held (the program's own folder and environment come back on every exit).
  template <class Fn>
  auto CallInDllFolder(Fn&& fn);

  platform::DynLib FDllHandle;
  Kolvar_MatLabInit_Fn FDllMatLabInit = nullptr;
  Kolvar_MatLabClose_Fn FDllMatLabClose = nullptr;
  Kolvar_Initial_Check_Fn FDllInitial_Check = nullptr;
  Kolvar_Get_Error_Fn FDllGet_Error = nullptr;
  Kolvar_Setup_Speaker_Fn FDllSet_Speaker = nullptr;
  Kolvar_Get_Frequencies_Fn FDllGet_Frequencies = nullptr;
  Kolvar_Optimizer_Fn FDllOptimizer = nullptr;
  Kolvar_Greens_Fn FDllGreens = nullptr;
  Kolvar_Write_Files_Fn FDllWrite_Files = nullptr;
  const std::string FProgramFolder;
  std::mutex FCallLock;
  double FLastCallSeconds = 0.0;
  double FTotalCallSeconds = 0.0;
};

// Runs one engine step of a caller: an EKODll the step raises is shown as "KolvarLib: " + the library's error text,
// any other exception of the library family as "KolvarLib: " + its message; other exceptions pass.  True when the
// step ran to its end.
bool Run_KolvarStep(TKolvar_Dll& aDll, const std::function<void()>& aStep);

// The bound engine, nullptr when it is not bound.
TKolvar_Dll* KolvarDll();
// Binds the engine in aProgramFolder (default: the program's own folder) and initialises it, unless it is bound
// already.  A failure frees the binding and shows "KODll error creating: " + the reason; KolvarDll() stays null.
void Create_KolvarDll(const std::string& aProgramFolder = Get_ExeFolder());
// Waits for the engine work still running on worker threads (TKolvar_BackgroundCall), then closes the engine
// (MatLabClose) and frees the binding; swallows every exception.
void Free_KolvarDll();

// One piece of engine work on a worker thread of its own (the binding's lock serialises it with every other
// engine call).  The work must own everything it touches: it may outlive its starter.  Finished() may be asked
// from the starting thread at any time.  The destructor joins a finished worker; one still running is handed to
// the binding, which waits for it before the engine is freed (so a caller can give up at once, and a later call
// simply waits for the lock).
class TKolvar_BackgroundCall {
 public:
  explicit TKolvar_BackgroundCall(std::function<void()> aWork);
  ~TKolvar_BackgroundCall();
  TKolvar_BackgroundCall(const TKolvar_BackgroundCall&) = delete;
  TKolvar_BackgroundCall& operator=(const TKolvar_BackgroundCall&) = delete;
  bool Finished() const;

  struct State;

 private:
  std::shared_ptr<State> FState;
};
