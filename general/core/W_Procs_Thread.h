#pragma once

// The worker-thread base TMyThread with its progress counters, the progress-event helper, the program's version
// numbers and texts, and the system and memory texts.

#include <array>
#include <atomic>
#include <cstdint>
#include <string>
#include <thread>

#include "W_Utils.h"

// A worker running Execute on its own std::thread.  The owner creates it (started at once unless
// CreateSuspended, then Start), reads ProcessTotal and ProcessStep from its own thread without a lock, and
// joins it: the destructor of the concrete worker must call WaitFor (a thread still running when the base is
// destroyed is joined there, after the derived part is gone, which the derived class must not allow).
// When the owner goes away first it calls HostDestroying, after which the worker never calls back into it.
// Execute reaches the GUI only through the run-on-GUI hook of the platform layer.
class TMyThread {
 public:
  explicit TMyThread(bool CreateSuspended);
  virtual ~TMyThread();
  TMyThread(const TMyThread&) = delete;
  TMyThread& operator=(const TMyThread&) = delete;

  // Starts a suspended worker (nothing when it runs or ran already).
  void Start();
  // Joins the worker thread (nothing when it was never started).
  void WaitFor();
  bool Finished() const { return FFinished.load(); }
  // Asks Execute to stop; Execute tests Terminated at the points where it may stop.  Any thread.
  void Terminate() { FTerminated = true; }
  bool Terminated() const { return FTerminated.load(); }
  // The worker thread was started (Start or the constructor).
  bool Started() const { return FStarted; }

  int32_t ProcessTotal() const { return FProcessTotal.load(std::memory_order_relaxed); }
  int32_t ProcessStep() const { return FProcessStep.load(std::memory_order_relaxed); }
  // A total going from 0, or set to 0, resets the step.
  virtual void SetProcessTotal(int32_t Value);
  virtual void SetProcessStep(int32_t Value);
  // Sets the host-destroying flag; descendants stop calling back into their owner once it is set.
  virtual void HostDestroying();
  bool IsHostDestroying() const { return FIsHostDestroying.load(); }

 protected:
  virtual void Execute() = 0;
  // A query that answers false; kept for descendants that expect it.
  virtual bool QueryFlag(int32_t /*A*/, int32_t /*B*/) { return false; }

 private:
  void Run();
  std::thread FThread;
  std::atomic<int32_t> FProcessTotal{0};
  std::atomic<int32_t> FProcessStep{0};
  std::atomic<bool> FIsHostDestroying{false};
  std::atomic<bool> FFinished{false};
  std::atomic<bool> FTerminated{false};
  bool FStarted = false;
};

// When Event is assigned and answers true for (Step, Total), raises EMTAbort ("The process has been aborted").
void Call_ProgressEvent(int32_t Step, int32_t Total, const TProcNotifyEvent& Event);

// The build's version numbers (major, minor, revision, build) for the running program ("" or its own file
// name) and true; false and zeros for any other file (programs carry no version resource here) or when the
// build has no version.
bool Get_FileVersionNumbers(std::array<int32_t, 4>& V, const std::string& FileName);
// "%d.%d.%d" of major, minor, revision, followed by " b%d" of the build when WithBuild.
std::string VersionNumbersToStr(const std::array<int32_t, 4>& V, bool WithBuild);
// The file's modification time as "yyyy-mm-dd hh:nn:ss" (local time); "" for a missing file.
std::string Get_FileDateStr(const std::string& FileName);
// "Linux <release> (<machine>)", "(unknown)" when the system cannot be asked.
std::string Get_WindowsVersionStr();
// "<available> / <total> MBytes" of the memory at the call (available = available RAM + free swap).
std::string Get_MemoryStatusStr();
