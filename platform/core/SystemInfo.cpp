/*
 * Reports memory, heap, kernel and processor figures of the running system. Each function queries
 * the system anew and keeps no state, and most have a fallback for a failed query.
 */
#include "SystemInfo.h"

#include <malloc.h>
#include <sched.h>
#include <sys/sysinfo.h>
#include <sys/utsname.h>

#include <algorithm>
#include <fstream>
#include <sstream>
#include <thread>

namespace platform {

MemoryFigures QueryMemoryFigures() {
  MemoryFigures m;
  std::ifstream in("/proc/meminfo");
  std::string line;
  // -1 marks a field not found; swap starts at 0 because its absence is acceptable.
  int64_t memTotalKb = -1;
  int64_t memAvailableKb = -1;
  int64_t swapFreeKb = 0;
  while (std::getline(in, line)) {
    std::istringstream fields(line);
    std::string name;
    int64_t kb = 0;
    if (!(fields >> name >> kb)) continue;
    if (name == "MemTotal:") memTotalKb = kb;
    if (name == "MemAvailable:") memAvailableKb = kb;
    if (name == "SwapFree:") swapFreeKb = kb;
  }
  if (memTotalKb >= 0 && memAvailableKb >= 0) {
    m.totalPhysicalBytes = memTotalKb * 1024;
    // With 1000 kB available and 24 kB of free swap this gives 1024 * 1024 = 1048576 bytes.
    m.availableBytes = (memAvailableKb + swapFreeKb) * 1024;
    return m;
  }
  struct sysinfo si {};
  if (::sysinfo(&si) == 0) {
    // sysinfo counts in units of mem_unit bytes; widening first avoids overflow where unsigned
    // long is 32 bits.
    m.totalPhysicalBytes = static_cast<int64_t>(si.totalram) * si.mem_unit;
    m.availableBytes = static_cast<int64_t>(si.freeram + si.bufferram + si.freeswap) * si.mem_unit;
  }
  return m;
}

int64_t HeapInUseBytes() {
  const struct mallinfo2 mi = ::mallinfo2();
  // Large blocks that malloc maps separately are counted in hblkhd, not in uordblks.
  return static_cast<int64_t>(mi.uordblks + mi.hblkhd);
}

std::string OsVersionText() {
  struct utsname u {};
  if (::uname(&u) != 0) return "(unknown)";
  return std::string("Linux ") + u.release + " (" + u.machine + ")";
}

int UsableProcessorCount() {
  cpu_set_t set;
  CPU_ZERO(&set);
  if (sched_getaffinity(0, sizeof(set), &set) == 0) {
    const int count = CPU_COUNT(&set);
    if (count > 0) return count;
  }
  // hardware_concurrency may return 0 when unknown, so the result is held to at least 1.
  return static_cast<int>(std::max(1U, std::thread::hardware_concurrency()));
}

}  // namespace platform
