/*
 * Supplies the base layer of the library: exceptions with fixed texts, floating-point flag checks,
 * message texts, settings, unique IDs, memory accounting with large-page blocks, and small
 * conversions for ranges, rectangles, axes, levels and Bode types. Loading the library seeds the
 * ID counter and records the physical memory figures, which the limit checks later compare with
 * the live heap size. Blocks mapped directly are added to one shared atomic counter, because the
 * allocator's statistics do not include them. Axis and level helpers build on a few central
 * classifiers, above all the log sign of an axis type, so a new enumerator must be placed there
 * first.
 */
#include "W_Utils.h"

#include <malloc.h>
#include <sys/mman.h>
#include <unistd.h>

#include <algorithm>
#include <atomic>
#include <cfenv>
#include <charconv>
#include <chrono>
#include <cstring>
#include <ctime>
#include <new>

// ---------------------------------------------------------------------------------------------------------------
// Exceptions

namespace {

constexpr int kFpErrorFlags = FE_DIVBYZERO | FE_INVALID | FE_OVERFLOW;

// The arithmetic whose flags are read must be done before the read: a memory operand forces the value to exist.
void Force_Computed(double& v) { asm volatile("" : "+m"(v)); }

}  // namespace

// The number goes into the message and is also kept in lineNumber_: 42 gives System error at "42".
EMTSystem::EMTSystem(int32_t LineNumber)
    : Exception(Format_IntText(Get_LibResString(SResSystemError), {LineNumber})), lineNumber_(LineNumber) {}

EMTAbort::EMTAbort() : Exception(std::string(Get_LibResString(SResProcessAborted))) {}

EBrokenStream::EBrokenStream() : Exception("File reading error due to a broken data-stream.\r\nPlease contact us.") {}

EStreamError EStreamError::CannotOpen(const std::string& fileName, const std::string& reason) {
  return EStreamError("Cannot open file \"" + fileName + "\". " + reason);
}

EStreamError EStreamError::CannotCreate(const std::string& fileName, const std::string& reason) {
  return EStreamError("Cannot create file \"" + fileName + "\". " + reason);
}

EStreamError EStreamError::SeekNotImplemented() { return EStreamError("Seek not implemented"); }

EStreamError EStreamError::StringTooLong(std::size_t bytes) {
  return EStreamError("Text too long for a stream: " + std::to_string(bytes) + " bytes (at most 1000000)");
}

EConvertError EConvertError::NotAFloat(const std::string& text) {
  return EConvertError("'" + text + "' is not a valid floating point value");
}

EMathError EMathError::ZeroDivide() { return EMathError("Floating point division by zero"); }
EMathError EMathError::Invalid() { return EMathError("Invalid floating point operation"); }
EMathError EMathError::Overflow() { return EMathError("Floating point overflow"); }

EIntOverflow::EIntOverflow() : Exception("Integer overflow") {}
ERangeError::ERangeError() : Exception("Range check error") {}
EInvalidCast::EInvalidCast() : Exception("Invalid class typecast") {}

// Only the three flags that raise are saved, cleared and restored: the inexact and underflow flags are set by
// almost every calculation, and restoring them on every scope exit (feraiseexcept) cost more than the checked
// arithmetic itself.
FpCheck::FpCheck() noexcept {
  // fetestexcept returns the flags left by earlier code. Clearing them means that Raise_IfFlagged
  // sees just what was computed since this object was made.
  saved_ = std::fetestexcept(kFpErrorFlags);
  if (saved_ != 0) std::feclearexcept(saved_);
}

// Puts the earlier flags back without clearing those raised meanwhile, so after the scope both
// sets are visible and an enclosing FpCheck still notices an error of the inner one.
FpCheck::~FpCheck() {
  if (saved_ != 0) std::feraiseexcept(saved_);
}

// Pass the results of the checked arithmetic: their values are forced into existence before the
// flags are read. With several flags set, division by zero wins over invalid, and invalid over
// overflow; 1.0/0.0 reports the first, 0.0/0.0 the second. The flags stay set, so a second call in
// the same scope throws again.
void FpCheck::Raise_IfFlagged(double v1, double v2) const {
  Force_Computed(v1);
  Force_Computed(v2);
  const int flags = std::fetestexcept(kFpErrorFlags);
  if (flags & FE_DIVBYZERO) throw EMathError::ZeroDivide();
  if (flags & FE_INVALID) throw EMathError::Invalid();
  if (flags & FE_OVERFLOW) throw EMathError::Overflow();
}

// ---------------------------------------------------------------------------------------------------------------
// Texts

std::string_view Get_LibResString(int32_t id) {
  // The views point to string literals and stay valid for the whole run. An unknown id gives an
  // empty view, not an error.
  switch (id) {
    case SResProcessTooMuchMemoryDetail:
      // The two %d are filled in order by Check_HeapLimit, so a reworded text must keep their
      // number and sequence.
      return "Process allocates too much memory.\r\nCurrent allocation = %d MBytes\r\nAvailable = %d MBytes";
    case SResProcessTooMuchMemory:
      return "Process allocates too much memory.";
    case SResFormattingError:
      return "Formatting error ";
    case SResEntryMissing:
      return "Entry is missing ";
    case SResAmbiguousData:
      return "This field is disregarded because of ambiguous data. Enter a value or press F4 to toggle state";
    case SResOutOfRange:
      return "Entered values are out of range ";
    case SResRangeProblem:
      return "Range problem ";
    case SResRangeIsZero:
      return "Range is zero";
    case SResLogScaleZero:
      return "On log-scale numbers should not include zero ";
    case SResNoStyleName:
      return "(No style-name assigned)";
    case SResNoValues:
      return "There are no values to process";
    case SResNumericalOverflow:
      return "Numerical overflow";
    case SResClipboardCopy:
      return "Problem with copying items to clipboard";
    case SResProcessAborted:
      return "The process has been aborted";
    case SResNotImplemented:
      return "Sorry, not yet implemented";
    case SResSystemError:
      return "System error at \"%d\"";
    case SResOutOfMemory:
      return "Out of memory";
    default:
      return {};
  }
}

// Fills each "%d" from left to right. A placeholder without a number stays as text and surplus
// numbers are ignored: "%d of %d" with {3} gives "3 of %d".
std::string Format_IntText(std::string_view pattern, std::initializer_list<int64_t> numbers) {
  std::string out;
  // 20 characters is the longest decimal int64_t, the minus sign included.
  out.reserve(pattern.size() + 20 * numbers.size());
  auto next = numbers.begin();
  for (size_t i = 0; i < pattern.size(); ++i) {
    if (pattern[i] == '%' && i + 1 < pattern.size() && pattern[i + 1] == 'd' && next != numbers.end()) {
      // 24 characters hold every int64_t, so to_chars cannot run out of room and its error code
      // needs no test.
      char buf[24];
      const auto res = std::to_chars(buf, buf + sizeof buf, *next++);
      out.append(buf, res.ptr);
      ++i;
    } else {
      out.push_back(pattern[i]);
    }
  }
  return out;
}

// ---------------------------------------------------------------------------------------------------------------
// Library-wide settings

std::string AppTitle;
std::string AppCompanyName = "Mertan";
std::string IniFileName;
std::string HtmlHelpFileName;
std::string HelpFileName;
TMarginUnitTypes MarginUnit = mu_Millimeter;
TMarginUnitTypes DefaultMarginUnit = mu_Millimeter;
int32_t DefaultNumDecades = 3;
double LigAxisScale = 0.1;
TEditorFontRec DefaultEditorFont{"Courier New", 10, TFontStyleSet(), kColorWindowText, kColorNone};

namespace {

// A function-local static exists from its first use, so static initialisers in other units can
// read or change the settings regardless of link order.
LibFormatSettings& FormatSettingsInstance() {
  static LibFormatSettings settings;
  return settings;
}

}  // namespace

const LibFormatSettings& Get_LibFormatSettings() { return FormatSettingsInstance(); }

// Changes the one shared instance, so references obtained earlier from Get_LibFormatSettings show
// the new separators too. No lock is taken here.
void Set_PointDecimalSeparator() {
  FormatSettingsInstance().DecimalSeparator = '.';
  FormatSettingsInstance().ThousandSeparator = ',';
}

// ---------------------------------------------------------------------------------------------------------------
// Unique IDs

int64_t Make_UniqueIDSeed(int year, int month, int day, int64_t msOfDay) {
  using namespace std::chrono;
  const auto date = year_month_day(std::chrono::year(year), std::chrono::month(static_cast<unsigned>(month)),
                                   std::chrono::day(static_cast<unsigned>(day)));
  // 1970-01-01 is day 719163 when 0001-01-01 is day 1 (the proleptic Gregorian ordinal).
  const int64_t dayNumber = static_cast<int64_t>(sys_days(date).time_since_epoch().count()) + 719163;
  // The day fills the upper 32 bits and the milliseconds the lower ones, so seeds sort by time.
  // One second into 1970-01-01 gives (719163 << 32) | 1000. A day has 86400000 ms, which fits the
  // lower half; the mask keeps a larger or negative value out of the day bits.
  return (dayNumber << 32) | (msOfDay & 0xFFFFFFFF);
}

namespace {

int64_t Make_SeedFromClock() {
  const auto now = std::chrono::system_clock::now();
  const std::time_t t = std::chrono::system_clock::to_time_t(now);
  std::tm local{};
  localtime_r(&t, &local);
  // The position within the current second is the part that std::tm lacks.
  const int64_t ms = std::chrono::duration_cast<std::chrono::milliseconds>(now.time_since_epoch()).count() % 1000;
  // Local time of day in milliseconds: 01:02:03.004 becomes ((1 * 60 + 2) * 60 + 3) * 1000 + 4 =
  // 3723004. The int64_t factor widens the product.
  const int64_t msOfDay = ((local.tm_hour * 60 + local.tm_min) * 60 + local.tm_sec) * int64_t{1000} + ms;
  // std::tm counts years from 1900 and months from 0, hence the two corrections.
  return Make_UniqueIDSeed(local.tm_year + 1900, local.tm_mon + 1, local.tm_mday, msOfDay);
}

// The order of the members matters: they are initialised as declared, and value starts from seed.
// The seed then stays constant while value moves on.
struct UniqueIdCounter {
  const int64_t seed = Make_SeedFromClock();
  std::atomic<int64_t> value{seed};
};

UniqueIdCounter& Counter() {
  static UniqueIdCounter counter;
  return counter;
}

// Created on first use, so that objects of other units made during static initialisation can draw IDs too.
std::recursive_mutex& GlobalLock() {
  static std::recursive_mutex lock;
  return lock;
}

}  // namespace

// fetch_add returns the old value, so the + 1 gives the ID just taken. The first ID is seed + 1,
// and the seed itself is never handed out.
int64_t Get_NextUniqueID() { return Counter().value.fetch_add(1) + 1; }
// Reserves a run of consecutive IDs in one atomic step and returns the first. With the counter at
// 100, a count of 5 returns 101, the caller owns 101 to 105, and the next single ID is 106. Counts
// below 1 reserve one ID.
int64_t Get_NextUniqueIDs(int32_t aCount) { return Counter().value.fetch_add(std::max(aCount, 1)) + 1; }
int64_t Get_UniqueIDSeed() { return Counter().seed; }

// The mutex is recursive, so a thread that holds it may enter again; it is released after as many
// Leave_GlobalLock calls on that same thread.
void Enter_GlobalLock() { GlobalLock().lock(); }
void Leave_GlobalLock() { GlobalLock().unlock(); }

// ---------------------------------------------------------------------------------------------------------------
// Memory

namespace {

// Each figure is atomic by itself, but the two are not updated as a pair: a reader during
// Store_MemoryStatus may see one new and one old value.
struct MemoryStatus {
  std::atomic<int64_t> totalPhys{0};
  std::atomic<int64_t> availVirtual{0};
};

MemoryStatus& Memory() {
  static MemoryStatus status;
  return status;
}

}  // namespace

void Store_MemoryStatus() {
  // sysconf answers -1 for a figure it cannot supply; such a figure is stored as 0.
  const long pages = sysconf(_SC_PHYS_PAGES);
  const long avail = sysconf(_SC_AVPHYS_PAGES);
  const long pageSize = sysconf(_SC_PAGESIZE);
  Memory().totalPhys = pages > 0 && pageSize > 0 ? int64_t{pages} * pageSize : 0;
  // A 64-bit process's address space is not the limit; the free physical memory is what a large allocation can use.
  Memory().availVirtual = avail > 0 && pageSize > 0 ? int64_t{avail} * pageSize : 0;
}

namespace {

// The unit's start-up: the ID counter is seeded and the memory figures are recorded when the library loads.
struct UnitInitialisation {
  UnitInitialisation() {
    Counter();
    Store_MemoryStatus();
  }
} const kUnitInitialisation;

}  // namespace

// Both getters return the figures of the last Store_MemoryStatus call and do not ask the system
// again.
int64_t Get_TotalPhysMemory() { return Memory().totalPhys; }
int64_t Get_AvailVirtualMemory() { return Memory().availVirtual; }

// Under AddressSanitizer the heap is the sanitizer's allocator, which malloc statistics do not see.
extern "C" size_t __sanitizer_get_current_allocated_bytes() __attribute__((weak));

namespace w_utils_largepages {
// 2 << 20 is 2 MiB. It must stay a power of two, since the rounding below works with bit masks.
constexpr std::size_t kLargePage = std::size_t{2} << 20;
// From 4 MiB on, a block contains at least one complete aligned 2 MiB page wherever it starts.
constexpr std::size_t kMappedFrom = 2 * kLargePage;
// Rounds up to whole large pages: 5 MiB becomes 6 MiB, while 6 MiB stays as it is. Allocation and
// release both derive the mapped length from this, so they must agree on Bytes.
std::size_t MappedBytes(std::size_t Bytes) { return (Bytes + kLargePage - 1) & ~(kLargePage - 1); }
// Whether Alloc_LargePageBlock maps a block of Bytes itself (else it comes from operator new).
constexpr bool IsMappedBlock(std::size_t Bytes) { return Bytes >= kMappedFrom && Bytes <= SIZE_MAX / 2; }
// Bytes of the blocks Alloc_LargePageBlock mapped itself: neither malloc's statistics nor the sanitizer's see them.
std::atomic<int64_t> gMappedBlockBytes{0};
}  // namespace w_utils_largepages

// Relaxed order is enough, as the counter is a plain statistic and no other data is published
// through it.
int64_t Get_HeapCommittedBytes() {
  const int64_t mapped = w_utils_largepages::gMappedBlockBytes.load(std::memory_order_relaxed);
  // A weak symbol has a null address when no sanitizer is linked, so this tests for its presence
  // and does not call it.
  if (__sanitizer_get_current_allocated_bytes)
    return static_cast<int64_t>(__sanitizer_get_current_allocated_bytes()) + mapped;
  const struct mallinfo2 info = mallinfo2();
  // uordblks covers the blocks in use inside malloc's arenas and hblkhd those malloc mapped
  // separately; both are needed for the total.
  return static_cast<int64_t>(info.uordblks + info.hblkhd) + mapped;
}

// Physical memory minus this process's own heap; other processes do not count. The result is
// negative once the heap exceeds the recorded total.
int64_t Get_FreeMemory() { return Get_TotalPhysMemory() - Get_HeapCommittedBytes(); }

// The division drops the fraction: 1048575 bytes are 0 MBytes.
int32_t BytesToMBytes(int64_t Bytes) { return static_cast<int32_t>(Bytes / 1048576); }

// Tests whether Bytes more would lift the heap above physical memory, and throws before the caller
// allocates. With 6 GB in use and 8 GB in total, 2 GB pass and 3 GB throw. A sum that overflows
// int64_t counts as too much.
void Check_HeapLimit(int64_t Bytes) {
  const int64_t committed = Get_HeapCommittedBytes();
  const int64_t total = Get_TotalPhysMemory();
  int64_t sum = 0;
  if (__builtin_add_overflow(committed, Bytes, &sum) || sum > total) {
    throw Exception(Format_IntText(Get_LibResString(SResProcessTooMuchMemoryDetail),
                                   {BytesToMBytes(committed), BytesToMBytes(total)}));
  }
}

void Advise_LargePages(void* Data, std::size_t Bytes) {
#if defined(__linux__) && defined(MADV_HUGEPAGE)
  using w_utils_largepages::kLargePage;
  // Smaller blocks are left alone, since they may not contain a whole large page.
  if (Data == nullptr || Bytes < w_utils_largepages::kMappedFrom) return;
  const auto start = reinterpret_cast<std::uintptr_t>(Data);
  // The start is rounded up and the end down, so the advice never reaches memory outside the
  // block. For 5 MiB starting at address 1 MiB, the range is 2 MiB to 6 MiB.
  const std::uintptr_t first = (start + kLargePage - 1) & ~(kLargePage - 1);
  const std::uintptr_t last = (start + Bytes) & ~(kLargePage - 1);
  // Only advice: where the system declines it, the pages stay small.
  if (last > first) (void)madvise(reinterpret_cast<void*>(first), last - first, MADV_HUGEPAGE);
#else
  (void)Data;
  (void)Bytes;
#endif
}

// The caller owns the block and must return it through Free_LargePageBlock with the same Bytes.
// Failure raises std::bad_alloc, never a null result.
void* Alloc_LargePageBlock(std::size_t Bytes) {
  using namespace w_utils_largepages;
#if defined(__linux__) && defined(MADV_HUGEPAGE)
  // The upper bound in IsMappedBlock keeps the rounding and the extra page below from wrapping
  // around.
  if (IsMappedBlock(Bytes)) {
    // Mapped with a large page of slack, then cut to the aligned part.
    const std::size_t size = MappedBytes(Bytes);
    // mmap guarantees only small-page alignment. For 5 MiB, size is 6 MiB and 8 MiB are mapped; if
    // the start lies 1 MiB before a 2 MiB boundary, 1 MiB is cut in front and 1 MiB behind.
    void* raw = mmap(nullptr, size + kLargePage, PROT_READ | PROT_WRITE, MAP_PRIVATE | MAP_ANONYMOUS, -1, 0);
    if (raw == MAP_FAILED) throw std::bad_alloc();
    const auto start = reinterpret_cast<std::uintptr_t>(raw);
    const std::uintptr_t aligned = (start + kLargePage - 1) & ~(std::uintptr_t{kLargePage} - 1);
    // A start that is already aligned leaves nothing to cut here, and munmap rejects a length of
    // zero. The whole slack then goes with the tail.
    if (aligned > start) munmap(raw, aligned - start);
    const std::uintptr_t tail = aligned + size;
    const std::uintptr_t rawEnd = start + size + kLargePage;
    if (rawEnd > tail) munmap(reinterpret_cast<void*>(tail), rawEnd - tail);
    (void)madvise(reinterpret_cast<void*>(aligned), size, MADV_HUGEPAGE);
    // Counts the rounded size, not Bytes, because Free_LargePageBlock subtracts the rounded size.
    gMappedBlockBytes.fetch_add(static_cast<int64_t>(size), std::memory_order_relaxed);
    return reinterpret_cast<void*>(aligned);
  }
#endif
  return ::operator new(Bytes);
}

void* Alloc_ZeroedLargePageBlock(std::size_t Bytes) {
  using namespace w_utils_largepages;
  void* block = Alloc_LargePageBlock(Bytes);
#if defined(__linux__) && defined(MADV_HUGEPAGE)
  // Fresh anonymous mappings read as zero. Clearing them again would touch each page and make the
  // system supply memory for it at once.
  if (IsMappedBlock(Bytes)) return block;
#endif
  std::memset(block, 0, Bytes);
  return block;
}

// Bytes alone decides between munmap and operator delete, so it must be the value given at
// allocation; another value could pick the wrong release or the wrong length.
void Free_LargePageBlock(void* Data, std::size_t Bytes) noexcept {
  using namespace w_utils_largepages;
  if (Data == nullptr) return;
#if defined(__linux__) && defined(MADV_HUGEPAGE)
  if (IsMappedBlock(Bytes)) {
    munmap(Data, MappedBytes(Bytes));
    gMappedBlockBytes.fetch_sub(static_cast<int64_t>(MappedBytes(Bytes)), std::memory_order_relaxed);
    return;
  }
#endif
  ::operator delete(Data);
}

// Reckons 6 * 8 = 48 bytes per item, so a million items need 48000000 bytes of free memory. A
// product too large for int64_t counts as too much, and counts of zero or less pass.
void Check_AvailMemForItems(int64_t Count) {
  if (Count <= 0) return;
  int64_t bytes = 0;
  if (__builtin_mul_overflow(Count, int64_t{6 * 8}, &bytes) || bytes > Get_FreeMemory()) {
    throw Exception(std::string(Get_LibResString(SResProcessTooMuchMemory)));
  }
}

// Returns a zero-filled block owned by the caller. Zero bytes give an existing empty vector, so
// null means failure alone; it is returned if NilAllowed, else EMTSystem is thrown.
std::unique_ptr<std::vector<uint8_t>> Alloc_ClipboardMem(int64_t Bytes, bool NilAllowed) {
  std::unique_ptr<std::vector<uint8_t>> block;
  // Sizes above max_size would raise std::length_error, which the handler below does not catch, so
  // they are sorted out beforehand together with negative ones.
  if (Bytes >= 0 && static_cast<uint64_t>(Bytes) <= std::vector<uint8_t>().max_size()) {
    try {
      block = std::make_unique<std::vector<uint8_t>>(static_cast<size_t>(Bytes));
    } catch (const std::bad_alloc&) {
      block.reset();
    }
  }
  if (!block && !NilAllowed) throw EMTSystem(kCheckClipboardAlloc);
  return block;
}

// ---------------------------------------------------------------------------------------------------------------
// Small helpers

void ZeroFill_ZahlVector(TZahlVector& A) { std::fill(A.begin(), A.end(), 0.0); }

void ZeroFill_TriIndexVector(TTriIndexVector& A) { std::fill(A.begin(), A.end(), TTriIndexRec{}); }

// Moves the values by N places, to higher indices for positive N, and puts zeros in the gap; the
// length stays. {1, 2, 3, 4} becomes {0, 1, 2, 3} for N = 1 and {2, 3, 4, 0} for N = -1.
void Shift_ZahlVector(TZahlVector& A, int32_t N) {
  const int64_t len = static_cast<int64_t>(A.size());
  // Widened so that -n is defined even for the smallest int32_t.
  const int64_t n = N;
  // A shift by the full length or more leaves the values unchanged instead of clearing them. This
  // also covers an empty vector.
  if (n == 0 || n >= len || -n >= len) return;
  if (n > 0) {
    // Source and target overlap, which memmove allows and memcpy does not.
    std::memmove(A.data() + n, A.data(), static_cast<size_t>(len - n) * sizeof(double));
    std::fill(A.begin(), A.begin() + n, 0.0);
  } else {
    // n is negative here, so A.data() - n points |n| elements ahead and len + n is the count that
    // remains.
    std::memmove(A.data(), A.data() - n, static_cast<size_t>(len + n) * sizeof(double));
    std::fill(A.end() + n, A.end(), 0.0);
  }
}

// N counts 16-bit words, hence the factor 2. Below 1 the blocks are equal and the pointers are not
// read.
bool Equal_WordBlocks(const void* P, const void* Q, int32_t N) {
  if (N < 1) return true;
  return std::memcmp(P, Q, static_cast<size_t>(N) * 2) == 0;
}

TMinMaxRec MinMaxRec_Make(double Min, double Max) { return {Min, Max}; }
TMinMaxRec MinMaxRec_FromPair(const TDualZahl& P) { return {P.v1, P.v2}; }
TMinMaxIntRec MinMaxIntRec_Make(int32_t Min, int32_t Max) { return {Min, Max}; }
bool MinMaxRec_Equal(const TMinMaxRec& A, const TMinMaxRec& B) { return A.min == B.min && A.max == B.max; }
bool MinMaxRec_Includes(const TMinMaxRec& R, double X) { return R.min <= X && X <= R.max; }

// A date range needs just min < max. Others must be wider than kRangeTol, and a log axis also
// needs the whole range on its own side of zero, beyond that tolerance.
bool MinMaxRec_IsValidForAxis(const TMinMaxRec& R, TAxisTypes AxisType) {
  if (AxisType == dat_Date) return R.min < R.max;
  // Written as a negated comparison so that a NaN limit is rejected.
  if (!(R.max - kRangeTol > R.min)) return false;
  switch (Get_AxisTypeLogSign(AxisType)) {
    case 0:
      return true;
    case 1:
      return R.min > kRangeTol;
    default:
      return R.max < -kRangeTol;
  }
}

bool MinMaxIntRec_IsValid(const TMinMaxIntRec& R) { return R.min < R.max; }

// The result tells whether the range is a single point, not whether it was swapped: {5, 2} becomes
// {2, 5} with false, {3, 3} gives true.
bool MinMaxRec_Order(TMinMaxRec& R) {
  if (R.min > R.max) std::swap(R.min, R.max);
  return R.min == R.max;
}

bool MinMaxIntRec_Order(TMinMaxIntRec& R) {
  if (R.min > R.max) std::swap(R.min, R.max);
  return R.min == R.max;
}

Complex Complex_Make(double x, double y) { return {x, y}; }
T2Vector Vec2_Make(double x, double y) { return {x, y}; }
T3Vector Vec3_Make(double x, double y, double z) { return {x, y, z}; }
TPoint Point_Make(int32_t X, int32_t Y) { return {X, Y}; }
TRect Rect_Make(int32_t Left, int32_t Top, int32_t Right, int32_t Bottom) { return {Left, Top, Right, Bottom}; }
TRectRec RectRec_Make(int32_t X, int32_t Y, int32_t W, int32_t H) { return {X, Y, W, H}; }
TWHRec WHRec_Make(int32_t W, int32_t H) { return {W, H}; }

bool PtInRectIncl(const TRect& R, const TPoint& P) {
  return P.X >= R.Left && P.X <= R.Right && P.Y >= R.Top && P.Y <= R.Bottom;
}

// Right and bottom edges lie outside here, which suits rectangles from Rect_InclToExcl;
// PtInRectIncl counts them as inside.
bool PtInRectExcl(const TRect& R, const TPoint& P) {
  return P.X >= R.Left && P.X < R.Right && P.Y >= R.Top && P.Y < R.Bottom;
}

bool PtInRectRec(const TRectRec& R, const TPoint& P) { return PtInRectIncl(RectRec_ToRect(R), P); }

// Both edges belong to the rectangle: 10 to 19 is 10 wide.
int32_t Get_RectWidthIncl(const TRect& R) { return R.Right - R.Left + 1; }
int32_t Get_RectHeightIncl(const TRect& R) { return R.Bottom - R.Top + 1; }

TRectRec Rect_ToRectRec(const TRect& R) { return {R.Left, R.Top, Get_RectWidthIncl(R), Get_RectHeightIncl(R)}; }
// Inverse of Rect_ToRectRec: X = 10 and W = 10 end at 19. A width of 0 gives Right = X - 1, so
// PtInRectRec finds no point inside.
TRect RectRec_ToRect(const TRectRec& R) { return {R.X, R.Y, R.X + R.W - 1, R.Y + R.H - 1}; }
TRect WHRec_ToRect(const TWHRec& R) { return {0, 0, R.W - 1, R.H - 1}; }
TRect Rect_InclToExcl(const TRect& R) { return {R.Left, R.Top, R.Right + 1, R.Bottom + 1}; }
TWHRec Rect_ToWHRec(const TRect& R) { return {Get_RectWidthIncl(R), Get_RectHeightIncl(R)}; }
// Integer division cuts towards zero: edges 0 and 5 give 2, edges -5 and 0 give -2.
TPoint Rect_Center(const TRect& R) { return {(R.Left + R.Right) / 2, (R.Top + R.Bottom) / 2}; }
TWHRec WHRec_Add(const TWHRec& A, const TWHRec& B) { return {A.W + B.W, A.H + B.H}; }
TWHRec Point_DiffToWHRec(const TPoint& A, const TPoint& B) { return {A.X - B.X, A.Y - B.Y}; }

FontStyles FontStyleSet_ToFontStyles(TFontStyleSet S) {
  return {S.Contains(gfsBold), S.Contains(gfsItalic), S.Contains(gfsUnderline), false};
}

double Freq_ToOmega(double X) { return X * kTwoPi; }
// Goes through metres: 25.4 mm are 0.0254 m, one inch.
double Convert_MmToInch(double X) { return X * 0.001 / kMeterPerInch; }
double Convert_InchToMm(double X) { return X * 1000 * kMeterPerInch; }

void BallonAxisRes_ToCounts(TBallonAxisResTypes Res, int32_t& PhiSteps, int32_t& ThetaSteps) {
  switch (Res) {
    case bar_10Deg:
      PhiSteps = 36;
      break;
    case bar_5Deg:
      PhiSteps = 72;
      break;
    case bar_2Deg:
      PhiSteps = 180;
      break;
    case bar_1Deg:
      PhiSteps = 360;
      break;
    default:
      PhiSteps = 0;
      break;
  }
  // Phi runs round the full circle without repeating its start, theta over half of it with both
  // ends: steps of 5 degrees give 72 and 37. An unknown resolution gives 0 and 1.
  ThetaSteps = PhiSteps / 2 + 1;
}

TUnitTypes DomainType_ToUnitType(TDomainTypes D) {
  switch (D) {
    case dom_Time:
      return ut_Time;
    case dom_Freq:
      return ut_Frequency;
    default:
      return ut_SCI;
  }
}

TdBLevelTypes UnitType_ToLevelType(TUnitTypes U) {
  switch (U) {
    case ut_Power:
    case ut_VAPower:
    case ut_Intensity:
    case ut_EDensity:
      return dbl_Power;
    case ut_Resistance:
    case ut_Conductance:
    case ut_MechCompliance:
    case ut_MechResistance:
    case ut_AcouCompliance:
    case ut_AcouResistance:
    case ut_SpecificCompliance:
    case ut_SpecificResistance:
      return dbl_Impedance10;
    default:
      return dbl_Peak;
  }
}

// Not an exact inverse of UnitType_ToLevelType: dbl_Sound_Pressure gives ut_Pressure, which leads
// back to dbl_Peak, and dbl_Impedance20 comes back as dbl_Impedance10.
TUnitTypes LevelType_ToUnitType(TdBLevelTypes T) {
  switch (T) {
    case dbl_Power:
    case dbl_Sound_Power:
      return ut_Power;
    case dbl_Sound_Pressure:
      return ut_Pressure;
    case dbl_Impedance10:
    case dbl_Impedance20:
      return ut_Resistance;
    case dbl_Intensity_1m:
      return ut_Intensity;
    default:
      return ut_SCI;
  }
}

void DataPropRec_Init(TDataPropRec& R) {
  R = TDataPropRec{};
  R.LevelRef = 1.0;
}

TDataPropRec DataPropRec_Make(TDomainTypes Domain, TdBLevelTypes LevelType, double LevelRef) {
  return {Domain, LevelType, LevelRef};
}

bool Is10LogLevelType(TdBLevelTypes T) {
  return T == dbl_Power || T == dbl_Sound_Power || T == dbl_Impedance10 || T == dbl_Intensity_1m;
}
bool Is20LogLevelType(TdBLevelTypes T) {
  return T == dbl_Peak || T == dbl_Rms || T == dbl_Sound_Pressure || T == dbl_Impedance20;
}
bool IsSoundLevelType(TdBLevelTypes T) {
  return T == dbl_Sound_Pressure || T == dbl_Sound_Power || T == dbl_Intensity_1m;
}
bool IsImpedanceLevelType(TdBLevelTypes T) { return T == dbl_Impedance10 || T == dbl_Impedance20; }
// The impedance kinds are neither power nor amplitude here, although Is10LogLevelType and
// Is20LogLevelType place them by their factor.
bool IsPowerLevelType(TdBLevelTypes T) { return T == dbl_Power || T == dbl_Sound_Power || T == dbl_Intensity_1m; }
bool IsAmplitudeLevelType(TdBLevelTypes T) { return T == dbl_Peak || T == dbl_Rms || T == dbl_Sound_Pressure; }
bool IsRmsLevelType(TdBLevelTypes T) { return T == dbl_Rms || T == dbl_Sound_Pressure; }

// The order decides: impedance overrides the other flags, and power with sound must be tested
// before either alone.
TdBLevelTypes LevelType_FromFlags(bool IsPower, bool IsImpedance, bool IsSound, TdBLevelTypes Default) {
  if (IsImpedance) return dbl_Impedance10;
  if (IsPower && IsSound) return dbl_Sound_Power;
  if (IsSound) return dbl_Sound_Pressure;
  if (IsPower) return dbl_Power;
  return Default;
}

// Several types share one set of flags, so the way back can differ: dbl_Intensity_1m sets sound
// and power, from which LevelType_FromFlags makes dbl_Sound_Power.
bool LevelType_ToFlags(TdBLevelTypes T, bool& IsSound, bool& IsPower, bool& IsImpedance) {
  IsPower = IsPowerLevelType(T);
  IsImpedance = IsImpedanceLevelType(T);
  IsSound = IsSoundLevelType(T);
  return IsSound;
}

// 1 marks log axes for positive values, -1 their mirrored forms for negative values, 0 the rest.
// Range checks and type conversions rely on it, so a new log type also needs its pair in
// AxisType_ToPosLog and AxisType_ToNegLog.
int32_t Get_AxisTypeLogSign(TAxisTypes T) {
  switch (T) {
    case dat_log:
    case dat_rat:
    case dat_oct:
      return 1;
    case dat_lon:
    case dat_rne:
    case dat_one:
      return -1;
    default:
      return 0;
  }
}

bool IsNegLogAxisType(TAxisTypes T) { return Get_AxisTypeLogSign(T) == -1; }

TAxisTypes AxisType_ToPosLog(TAxisTypes T) {
  switch (T) {
    case dat_lon:
      return dat_log;
    case dat_rne:
      return dat_rat;
    case dat_one:
      return dat_oct;
    default:
      return T;
  }
}

namespace {

TAxisTypes AxisType_ToNegLog(TAxisTypes T) {
  switch (T) {
    case dat_log:
      return dat_lon;
    case dat_rat:
      return dat_rne;
    case dat_oct:
      return dat_one;
    default:
      return T;
  }
}

}  // namespace

// Switches a log type to its mirrored form when the range calls for it: 1 to 100 turns dat_lon
// into dat_log, -100 to -1 turns dat_rat into dat_rne. True means that AxisType was changed, not
// that the range now suits it.
bool Fit_LogAxisTypeToRange(const TMinMaxRec& Range, TAxisTypes& AxisType) {
  // Checking as dat_lin demands enough width but ignores the sign, which is what the steps below
  // look at.
  if (!MinMaxRec_IsValidForAxis(Range, dat_lin)) return false;
  const int32_t sign = Get_AxisTypeLogSign(AxisType);
  if (sign < 0 && Range.max > kRangeTol) {
    AxisType = AxisType_ToPosLog(AxisType);
    return true;
  }
  if (sign > 0 && Range.min < -kRangeTol) {
    AxisType = AxisType_ToNegLog(AxisType);
    return true;
  }
  return false;
}

// Ratio and octave types fold into the decade type of the same sign; dat_lig is kept, and the
// remaining types, dates included, become dat_lin.
TAxisTypes AxisType_ToMainType(TAxisTypes T) {
  const int32_t sign = Get_AxisTypeLogSign(T);
  if (sign < 0) return dat_lon;
  if (sign > 0) return dat_log;
  if (T == dat_lig) return dat_lig;
  return dat_lin;
}

bool IsLinearAxisType(TAxisTypes T) {
  return T == dat_lin || T == dat_lig || T == dat_Po4 || T == dat_Ro4 || T == dat_lib || T == dat_liz || T == dat_Date;
}
bool IsLogAxisType(TAxisTypes T) { return Get_AxisTypeLogSign(T) != 0; }
// Differs from IsLinearAxisType by leaving out dat_Po4 and dat_Ro4.
bool IsLinScaleAxisType(TAxisTypes T) {
  return T == dat_lin || T == dat_lig || T == dat_lib || T == dat_liz || T == dat_Date;
}
bool IsDecadeAxisType(TAxisTypes T) { return T == dat_log || T == dat_lon; }
bool IsOctaveAxisType(TAxisTypes T) { return T == dat_oct || T == dat_one; }
bool IsRatioAxisType(TAxisTypes T) { return T == dat_rat || T == dat_rne; }
bool IsDateAxisType(TAxisTypes T) { return T == dat_Date; }

// This and the next test compare enumerator positions, so the order of TBodeTypes matters: a value
// inserted between the bounds joins the group.
bool IsScalarBodeType(TBodeTypes T) { return T >= btReal && T <= btPhase; }
bool IsComplexBodeType(TBodeTypes T) { return T >= btComplex && T <= btLevelPhase; }
bool HasPhaseBodeType(TBodeTypes T) { return T == btPhase || T == btAmplPhase || T == btMagPhase || T == btLevelPhase; }
bool IsAmplBodeType(TBodeTypes T) { return T == btAmpl || T == btAmplPhase; }
bool IsLevelBodeType(TBodeTypes T) { return T == btLevel || T == btLevelPhase; }
bool IsMagBodeType(TBodeTypes T) { return T == btMag || T == btMagPhase; }

TBodeTypes BodeType_MagToAmpl(TBodeTypes T) {
  if (T == btMag) return btAmpl;
  if (T == btMagPhase) return btAmplPhase;
  return T;
}

TBodeTypes BodeType_AmplToMag(TBodeTypes T) {
  if (T == btAmpl) return btMag;
  if (T == btAmplPhase) return btMagPhase;
  return T;
}

// Part 1 selects the first component and any other number the second: btMagPhase gives btMag or
// btPhase. Types without two parts come back unchanged.
TBodeTypes BodeType_SplitPart(TBodeTypes T, int32_t Part) {
  switch (T) {
    case btComplex:
      return Part == 1 ? btReal : btImag;
    case btAmplPhase:
      return Part == 1 ? btAmpl : btPhase;
    case btMagPhase:
      return Part == 1 ? btMag : btPhase;
    case btLevelPhase:
      return Part == 1 ? btLevel : btPhase;
    default:
      return T;
  }
}

// Changes T and returns true for the three types that have a partner with phase; otherwise T is
// untouched, also when it already includes phase.
bool BodeType_AddPhase(TBodeTypes& T) {
  switch (T) {
    case btAmpl:
      T = btAmplPhase;
      return true;
    case btMag:
      T = btMagPhase;
      return true;
    case btLevel:
      T = btLevelPhase;
      return true;
    default:
      return false;
  }
}
