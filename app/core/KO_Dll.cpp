/*
 * Loads the engine library, binds its exports and serialises the calls that different threads make
 * to it. Create_KolvarDll builds and initialises the one shared binding; its engine methods check
 * and convert their arguments and then go through CallInDllFolder, except MatLabClose, which takes
 * only the lock. Run_KolvarStep turns the errors of a caller's step into an error box. Background
 * calls run work on threads of their own, and one still running when its starter goes is parked in
 * a list. Free_KolvarDll joins that list before it closes the engine.
 */
#include "KO_Dll.h"

#include <atomic>
#include <thread>
#include <vector>

#include <chrono>
#include <limits>
#include <utility>

#include "CwdGuard.h"
#include "FpEnvGuard.h"
#include "PlatformHooks.h"
#include "TextCodec.h"

namespace {

constexpr char kMsgGetProcAddress[] = "KODll error: GetProcAddress";
constexpr char kMsgMatLabInit[] = "MatLabInit";
constexpr char kMsgCreating[] = "KODll error creating: ";
constexpr int32_t kErrorBufferSize = 1024;

std::unique_ptr<TKolvar_Dll>& GlobalKolvarDll() {
  static std::unique_ptr<TKolvar_Dll> instance;
  return instance;
}

void ShowError(const std::string& text) { platform::Hook_ShowErrorMessage(text.c_str()); }

}  // namespace

std::string Format_KolvarLibError(const std::string& aText) { return "KolvarLib: " + aText; }

int32_t Get_EngineModelNumber(TKOSpeakerTypes aSpeakerType) {
  switch (aSpeakerType) {
    case spt_Vantu64:
      return 7;
    case spt_Vantu56:
      return 9;
    case spt_Vantu80:
      return 8;
    case spt_Vantu32LS:
      return 10;
    // Also serves spt_VantuFuture3, whose ordinal 10 gives 11. A model added to the enum lands
    // here too unless it gets its own case.
    default:
      return static_cast<int32_t>(aSpeakerType) + 1;
  }
}

TKolvar_Dll::TKolvar_Dll(std::string aProgramFolder) : FProgramFolder(std::move(aProgramFolder)) { BindExports(); }

void TKolvar_Dll::BindExports() {
  if (FDllHandle.IsOpen()) return;
  if (!FDllHandle.Open(FProgramFolder + kKolvarDllFileName)) {
    throw Exception(std::string("Loading ") + kKolvarDllFileName);
  }
  // Resolved in this order; the first one missing closes the library.
  const auto bind = [this](auto& field, const char* name) {
    // Once a failed lookup has closed the library, the remaining binds do nothing, so the single
    // check after the last one covers them all.
    if (!FDllHandle.IsOpen()) return;
    // The cast takes its type from the field, so the field and the export name in each line below
    // must belong together.
    field = reinterpret_cast<std::remove_reference_t<decltype(field)>>(FDllHandle.Resolve(name));
  };
  bind(FDllMatLabInit, "Kolvar_MatLabInit");
  bind(FDllMatLabClose, "Kolvar_MatLabClose");
  bind(FDllInitial_Check, "Kolvar_Initial_Check");
  bind(FDllGet_Error, "Kolvar_Get_Error");
  bind(FDllSet_Speaker, "Kolvar_Setup_Speaker");
  bind(FDllGet_Frequencies, "Kolvar_Get_Frequencies");
  bind(FDllOptimizer, "Kolvar_Optimizer");
  bind(FDllGreens, "Kolvar_Greens");
  bind(FDllWrite_Files, "Kolvar_Write_Files");
  if (!FDllHandle.IsOpen()) throw Exception(kMsgGetProcAddress);
}

template <class Fn>
auto TKolvar_Dll::CallInDllFolder(Fn&& fn) {
  // The mutex is not recursive, so fn must not call another engine method of this class. The
  // guards unwind in reverse order: the stopwatch writes its times first, then the floating-point
  // environment and the folder come back, and the lock goes last. The next caller therefore never
  // starts in a half-restored state.
  const std::lock_guard<std::mutex> lock(FCallLock);
  const platform::CwdGuard folder(FProgramFolder);
  const platform::FpEnvGuard fpEnv;
  const auto start = std::chrono::steady_clock::now();
  struct Stopwatch {
    std::chrono::steady_clock::time_point start;
    double& seconds;
    double& total;
    // Runs whether fn returned or threw, so failed calls are timed as well.
    ~Stopwatch() {
      seconds = std::chrono::duration<double>(std::chrono::steady_clock::now() - start).count();
      total += seconds;
    }
  } stopwatch{start, FLastCallSeconds, FTotalCallSeconds};
  return fn();
}

bool TKolvar_Dll::MatLabInit() {
  int status = 0;
  try {
    status = CallInDllFolder([this] { return FDllMatLabInit(); });
  } catch (...) {
    // Whatever was thrown becomes an Exception, the only kind that Create_KolvarDll catches.
    throw Exception(kMsgMatLabInit);
  }
  if (status == KOLVAR_STATUS_FAILED || status == KOLVAR_STATUS_INIT_FAILED) throw Exception(kMsgMatLabInit);
  return status == KOLVAR_STATUS_OK;
}

void TKolvar_Dll::MatLabClose() {
  try {
    // Waits for an engine call still in progress, so the engine is not closed underneath it.
    const std::lock_guard<std::mutex> lock(FCallLock);
    FDllMatLabClose();
  } catch (const std::exception& e) {
    ShowError(std::string("MatLabClose ") + e.what());
  }
}

bool TKolvar_Dll::Initial_Check() {
  return CallInDllFolder([this] { return FDllInitial_Check(); }) == KOLVAR_STATUS_OK;
}

std::string TKolvar_Dll::Get_Error() {
  std::string buffer(kErrorBufferSize, '\0');
  const int n = CallInDllFolder([&] { return FDllGet_Error(buffer.data(), kErrorBufferSize - 1); });
  // A count of zero or below means there is no text.
  if (n < 1) return std::string();
  // The library reports the full length of its text but fills at most the 1023 bytes it was given.
  const std::size_t used = std::min<std::size_t>(static_cast<std::size_t>(n), kErrorBufferSize - 1);
  return platform::DecodeText8(std::string_view(buffer.data(), used));
}

bool TKolvar_Dll::Set_Speaker(TKOSpeakerTypes aSpeakerType) {
  const double model = Get_EngineModelNumber(aSpeakerType);
  return CallInDllFolder([&] { return FDllSet_Speaker(model); }) == KOLVAR_STATUS_OK;
}

bool TKolvar_Dll::Get_Frequencies(int32_t aSizeOfFrequs, TZahlVector& aFrequs, int32_t& aNumFrequs) {
  if (aSizeOfFrequs < 0) throw ERangeError();
  // The vector only grows. One that is already longer keeps its size, so the number of valid
  // entries is aNumFrequs and not size().
  if (aFrequs.size() < static_cast<std::size_t>(aSizeOfFrequs)) aFrequs.resize(static_cast<std::size_t>(aSizeOfFrequs));
  int count = 0;
  const int status = CallInDllFolder([&] { return FDllGet_Frequencies(aSizeOfFrequs, &count, aFrequs.data()); });
  aNumFrequs = count;
  return status == KOLVAR_STATUS_OK;
}

bool TKolvar_Dll::Optimizer(double aHeight,
                            double aAlpha,
                            int32_t aNumVenueItems,
                            const TKODll_VenueItemVector& aVenueItems,
                            double aXta,
                            double aYta,
                            double aImplicit_DontCare,
                            double aMasterBeta,
                            double aFillHoles) {
  if (aNumVenueItems < 0 || static_cast<std::size_t>(aNumVenueItems) > aVenueItems.size()) throw ERangeError();
  constexpr int32_t kFields = TKODll_VenueItemRec::kNumFields;
  // Tested by division, so the check itself cannot overflow.
  if (aNumVenueItems > std::numeric_limits<int32_t>::max() / kFields) throw EIntOverflow();
  const std::size_t n = static_cast<std::size_t>(aNumVenueItems);
  // Grouped by field: all x1, then all x2, ... then all IsPrimary.
  TZahlVector values(n * kFields);
  // With three records, x1 fills values[0..2], x2 fills values[3..5], and so on.
  for (int32_t k = 0; k < kFields; ++k) {
    for (std::size_t i = 0; i < n; ++i) values[static_cast<std::size_t>(k) * n + i] = aVenueItems[i].P(k);
  }
  const int status = CallInDllFolder([&] {
    return FDllOptimizer(aHeight, aAlpha, aNumVenueItems, kFields, values.data(), aXta, aYta, aImplicit_DontCare,
                         aMasterBeta, aFillHoles);
  });
  return status == KOLVAR_STATUS_OK;
}

bool TKolvar_Dll::Greens(double aHeight,
                         double aAlpha,
                         std::span<const double> ax,
                         std::span<const double> ay,
                         int32_t af_Index1,
                         int32_t af_Index2,
                         std::span<double> aH,
                         double& aHeadroom) {
  if (ax.size() != ay.size() || ax.size() > static_cast<std::size_t>(std::numeric_limits<int32_t>::max()) ||
      af_Index1 < 0 || af_Index2 < af_Index1) {
    throw ERangeError();
  }
  // Both ends count: positions 4..6 make 3 lines and go to the library as 5..7.
  const std::size_t lines = static_cast<std::size_t>(af_Index2 - af_Index1) + 1;
  // Dividing avoids an overflowing product: 10 points with 3 lines need 30 values, and a buffer of
  // 29 fails because 29 / 10 is 2. Without points no room is needed, and the division by zero is
  // skipped.
  if (!ax.empty() && aH.size() / ax.size() < lines) throw ERangeError();
  const int numPoints = static_cast<int>(ax.size());
  const double first = static_cast<double>(af_Index1) + 1.0;
  const double last = static_cast<double>(af_Index2) + 1.0;
  const int status = CallInDllFolder(
      [&] { return FDllGreens(aHeight, aAlpha, ax.data(), ay.data(), numPoints, first, last, aH.data(), &aHeadroom); });
  return status == KOLVAR_STATUS_OK;
}

bool TKolvar_Dll::Write_Files(const std::string& aPath, const std::string& aJustFilename) {
  return CallInDllFolder([&] { return FDllWrite_Files(aPath.c_str(), aJustFilename.c_str()); }) == KOLVAR_STATUS_OK;
}

bool Run_KolvarStep(TKolvar_Dll& aDll, const std::function<void()>& aStep) {
  try {
    aStep();
    return true;
  } catch (const EKODll&) {
    // EKODll derives from Exception, so its handler has to stand first. Its own message only names
    // the operation; the text shown is fetched from the library by a further engine call, which is
    // possible because the failed call has already released the lock.
    ShowError(Format_KolvarLibError(aDll.Get_Error()));
  } catch (const Exception& e) {
    ShowError(Format_KolvarLibError(e.Message()));
  }
  return false;
}

TKolvar_Dll* KolvarDll() { return GlobalKolvarDll().get(); }

void Create_KolvarDll(const std::string& aProgramFolder) {
  std::unique_ptr<TKolvar_Dll>& instance = GlobalKolvarDll();
  // A second call changes nothing, even when it names another folder.
  if (instance != nullptr) return;
  try {
    instance = std::make_unique<TKolvar_Dll>(aProgramFolder);
    // Only an exception counts here; a False result of the initialisation is not a failure of the binding.
    [[maybe_unused]] const bool initialised = instance->MatLabInit();
  } catch (const Exception& e) {
    // Set only when MatLabInit raised; if the constructor threw, the assignment never happened and
    // there is nothing to free.
    if (instance != nullptr) {
      Free_KolvarDll();
    }
    ShowError(kMsgCreating + e.Message());
  }
}

struct TKolvar_BackgroundCall::State {
  // Set as the worker's last step, so once it is true a join no longer waits for engine work.
  std::atomic<bool> done{false};
  std::thread thread;
};

namespace {

// Workers whose starters gave up while they ran; joined before the engine goes, finished ones on the next start.
std::mutex& AbandonedCallsLock() {
  static std::mutex m;
  return m;
}
struct AbandonedCallList {
  std::vector<std::shared_ptr<TKolvar_BackgroundCall::State>> calls;
  // A process that ends without freeing the engine lets its workers go (a joinable thread would end it).
  ~AbandonedCallList() {
    for (auto& c : calls)
      if (c->thread.joinable()) c->thread.detach();
  }
};
std::vector<std::shared_ptr<TKolvar_BackgroundCall::State>>& AbandonedCalls() {
  static AbandonedCallList list;
  return list.calls;
}

void Join_AbandonedCalls(bool aOnlyFinished) {
  // The chosen calls are moved out under the lock and joined after it is released. A join can last
  // as long as an engine call, and a destructor that wants to park its own call needs the same
  // lock meanwhile.
  std::vector<std::shared_ptr<TKolvar_BackgroundCall::State>> joining;
  {
    const std::lock_guard<std::mutex> lock(AbandonedCallsLock());
    auto& calls = AbandonedCalls();
    for (auto it = calls.begin(); it != calls.end();) {
      if (!aOnlyFinished || (*it)->done.load()) {
        joining.push_back(std::move(*it));
        it = calls.erase(it);
      } else {
        ++it;
      }
    }
  }
  for (auto& c : joining)
    if (c->thread.joinable()) c->thread.join();
}

}  // namespace

TKolvar_BackgroundCall::TKolvar_BackgroundCall(std::function<void()> aWork) : FState(std::make_shared<State>()) {
  // Only finished calls are collected here, so a new start never waits for a running one.
  Join_AbandonedCalls(true);
  // The worker holds its state too, so that one let go at the end of the process never writes into freed memory.
  FState->thread = std::thread([state = FState, work = std::move(aWork)] {
    try {
      work();
    } catch (...) {
      // The work reports its own outcome; nothing may leave the thread.
    }
    // Reached after a return and after an exception alike: Finished() tells that the work has
    // ended, not that it succeeded.
    state->done.store(true);
  });
}

TKolvar_BackgroundCall::~TKolvar_BackgroundCall() {
  if (!FState->thread.joinable()) return;
  if (FState->done.load()) {
    FState->thread.join();
    return;
  }
  // Destroying a joinable std::thread would end the process, so the state moves to the list
  // together with its thread. If the worker finishes between the test above and this point,
  // nothing is lost: it is joined from the list later.
  const std::lock_guard<std::mutex> lock(AbandonedCallsLock());
  AbandonedCalls().push_back(std::move(FState));
}

bool TKolvar_BackgroundCall::Finished() const { return FState->done.load(); }

void Free_KolvarDll() {
  // Joined while the binding still exists, because a parked worker may use it until its work ends.
  Join_AbandonedCalls(false);
  try {
    std::unique_ptr<TKolvar_Dll>& instance = GlobalKolvarDll();
    // Taking the binding out first makes KolvarDll() return null before the close begins, so
    // callers that test it start nothing new. The object itself lives until the end of this block,
    // after MatLabClose has run.
    std::unique_ptr<TKolvar_Dll> closing = std::move(instance);
    if (closing != nullptr) closing->MatLabClose();
  } catch (...) {
    // Nothing may stop the shutdown.
  }
}
