#pragma once

#include <cstdint>
#include <string>

namespace platform {

// Memory figures of the machine at the time of the call, in bytes.  available = MemAvailable + SwapFree and
// total = MemTotal of /proc/meminfo (sysinfo() when that file cannot be read); both 0 when nothing answers.
struct MemoryFigures {
  int64_t availableBytes = 0;
  int64_t totalPhysicalBytes = 0;
};
MemoryFigures QueryMemoryFigures();

// Bytes the heap of this process holds now (mallinfo2: uordblks + hblkhd).
int64_t HeapInUseBytes();

// Processors this process may run on: the CPUs of its affinity mask (sched_getaffinity), else the online count,
// at least 1.
int UsableProcessorCount();

// "Linux <release> (<machine>)" from uname; "(unknown)" when uname fails.
std::string OsVersionText();

}  // namespace platform
