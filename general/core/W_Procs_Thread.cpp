/*
 * Runs a worker's Execute on a thread with progress counters that other threads can read, and
 * builds texts on version, file date and memory. Start launches Run, which calls Execute and then
 * marks the worker finished; WaitFor joins it. An abort raised by Call_ProgressEvent unwinds
 * Execute and, if not caught there, ends in Run.
 */
#include "W_Procs_Thread.h"

#include <cstdio>

#include "BuildVersion.h"
#include "DateTime.h"
#include "Paths.h"
#include "SystemInfo.h"
#include "W_Files.h"

TMyThread::TMyThread(bool CreateSuspended) {
  if (!CreateSuspended) Start();
}

TMyThread::~TMyThread() { WaitFor(); }

void TMyThread::Start() {
  if (FStarted) return;
  // Stays set after the run, so a worker runs at most once.
  FStarted = true;
  FThread = std::thread([this] { Run(); });
}

void TMyThread::WaitFor() {
  // Not joinable before Start or after a join, so repeated calls do nothing.
  if (FThread.joinable()) FThread.join();
}

void TMyThread::Run() {
  try {
    Execute();
  } catch (...) {
    // An exception must not leave the thread (std::terminate); workers report their own failures.
  }
  // Reached after an exception too; the thread may still be ending, so Finished does not replace
  // WaitFor.
  FFinished = true;
}

void TMyThread::SetProcessTotal(int32_t Value) {
  // Changing a running total from 100 to 120 keeps the step.
  if (FProcessTotal.load() == 0 || Value == 0) FProcessStep = 0;
  FProcessTotal = Value;
}

void TMyThread::SetProcessStep(int32_t Value) { FProcessStep = Value; }

void TMyThread::HostDestroying() { FIsHostDestroying = true; }

void Call_ProgressEvent(int32_t Step, int32_t Total, const TProcNotifyEvent& Event) {
  if (Event && Event(Step, Total)) throw EMTAbort();
}

bool Get_FileVersionNumbers(std::array<int32_t, 4>& V, const std::string& FileName) {
  // Zeroed first so that each false return leaves zeros.
  V = {0, 0, 0, 0};
  if (platform::IsBuildVersionMissing()) return false;
  if (!FileName.empty()) {
    const std::string exe = platform::ExePath();
    // An exact text comparison with the full program path; a relative name does not match.
    if (exe.empty() || Normalize_PathDelimiters(FileName) != exe) return false;
  }
  const auto n = platform::BuildVersionNumbers();
  V = {n[0], n[1], n[2], n[3]};
  return true;
}

std::string VersionNumbersToStr(const std::array<int32_t, 4>& V, bool WithBuild) {
  // {2, 1, 0, 57} gives "2.1.0 b57" with the build.
  std::string s = std::to_string(V[0]) + "." + std::to_string(V[1]) + "." + std::to_string(V[2]);
  if (WithBuild) s += " b" + std::to_string(V[3]);
  return s;
}

std::string Get_FileDateStr(const std::string& FileName) {
  if (!platform::FileExists(FileName)) return {};
  const DateTimeParts p = DecodeDateTime(Get_FileDateTime(FileName));
  char buf[32];
  std::snprintf(buf, sizeof buf, "%04d-%02d-%02d %02d:%02d:%02d", p.Year, p.Month, p.Day, p.Hour, p.Minute, p.Second);
  return buf;
}

std::string Get_WindowsVersionStr() { return platform::OsVersionText(); }

std::string Get_MemoryStatusStr() {
  // One query supplies both figures, so they belong to the same moment.
  const platform::MemoryFigures m = platform::QueryMemoryFigures();
  return std::to_string(BytesToMBytes(m.availableBytes)) + " / " + std::to_string(BytesToMBytes(m.totalPhysicalBytes)) +
         " MBytes";
}
