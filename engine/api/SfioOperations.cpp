#include "SfioOperations.h"

#include <cstdlib>
#include <limits>
#include <mutex>
#include <new>
#include <stdexcept>
#include <unordered_map>

namespace KolvarLib {

namespace {

// A block the library handed out: the way it was placed in and its number of elements.
struct BlockInfo {
  const SfioWay* owner = nullptr;
  std::size_t count = 0;
};

class BlockRegistry {
 public:
  void* Allocate(std::size_t bytes, std::size_t count, const SfioWay* owner) {
    void* block = std::malloc(bytes);
    if (block == nullptr) throw std::bad_alloc();
    try {
      std::lock_guard<std::mutex> lock(mutex_);
      blocks_[block] = {owner, count};
    } catch (...) {
      std::free(block);
      throw;
    }
    return block;
  }

  // Elements of the block when the library handed it out for owner, else 0 (not ours: leave it alone).
  std::size_t OwnedCount(const void* block, const SfioWay* owner) {
    if (block == nullptr) return 0;
    std::lock_guard<std::mutex> lock(mutex_);
    const auto it = blocks_.find(block);
    if (it == blocks_.end() || it->second.owner != owner) return 0;
    return it->second.count;
  }

  // Frees the block when it is owner's; anything else is left alone.
  void Release(void* block, const SfioWay* owner) {
    if (block == nullptr) return;
    {
      std::lock_guard<std::mutex> lock(mutex_);
      const auto it = blocks_.find(block);
      if (it == blocks_.end() || it->second.owner != owner) return;
      blocks_.erase(it);
    }
    std::free(block);
  }

  std::size_t Size() {
    std::lock_guard<std::mutex> lock(mutex_);
    return blocks_.size();
  }

 private:
  std::mutex mutex_;
  std::unordered_map<const void*, BlockInfo> blocks_;
};

BlockRegistry& Registry() {
  static BlockRegistry registry;  // lives until the library is unloaded
  return registry;
}

[[noreturn]] void ThrowInvalidSfio() { throw std::runtime_error("Invalid SFIO struct."); }

double* NewDoubles(std::size_t n, const SfioWay* owner) {
  if (n == 0) return nullptr;
  return static_cast<double*>(Registry().Allocate(n * sizeof(double), n, owner));
}

double** NewPointers(std::size_t n, const SfioWay* owner) {
  if (n == 0) return nullptr;
  auto** pointers = static_cast<double**>(Registry().Allocate(n * sizeof(double*), n, owner));
  for (std::size_t k = 0; k < n; ++k) pointers[k] = nullptr;
  return pointers;
}

// Frees the blocks of way that the library handed out for owner.  Channel arrays are reached only through a
// pointer array of owner's, and only as far as that array reaches.
void ReleaseOwned(const SfioWay& way, const SfioWay* owner) {
  for (double** channels : {way.re, way.im}) {
    const std::size_t n = Registry().OwnedCount(channels, owner);
    for (std::size_t k = 0; k < n; ++k) Registry().Release(channels[k], owner);
    Registry().Release(channels, owner);
  }
  Registry().Release(way.freq, owner);
}

// A way whose arrays are present for its counts, so that it can be read.
void CheckReadable(const SfioWay& way) {
  if (way.nfreq < 0 || way.nchan < 0) ThrowInvalidSfio();
  if (way.nfreq > 0 && way.freq == nullptr) ThrowInvalidSfio();
  if (way.nchan > 0 && way.nfreq > 0) {
    if (way.re == nullptr || way.im == nullptr) ThrowInvalidSfio();
    for (std::int32_t k = 0; k < way.nchan; ++k) {
      if (way.re[k] == nullptr || way.im[k] == nullptr) ThrowInvalidSfio();
    }
  }
}

// Builds a way for target from counts and a per-element source; on failure nothing stays allocated.
template <typename FreqAt, typename ValueAt>
SfioWay BuildWay(SfioWay* target, std::int32_t nfreq, std::int32_t nchan, FreqAt freqAt, ValueAt valueAt) {
  SfioWay built{};
  built.nfreq = nfreq;
  built.nchan = nchan;
  try {
    const auto nf = static_cast<std::size_t>(nfreq);
    const auto nc = static_cast<std::size_t>(nchan);
    built.freq = NewDoubles(nf, target);
    for (std::size_t f = 0; f < nf; ++f) built.freq[f] = freqAt(f);
    built.re = NewPointers(nc, target);
    built.im = NewPointers(nc, target);
    for (std::size_t k = 0; k < nc; ++k) {
      built.re[k] = NewDoubles(nf, target);
      built.im[k] = NewDoubles(nf, target);
      for (std::size_t f = 0; f < nf; ++f) {
        const Complex v = valueAt(k, f);
        built.re[k][f] = v.real();
        built.im[k][f] = v.imag();
      }
    }
  } catch (...) {
    ReleaseOwned(built, target);
    throw;
  }
  return built;
}

}  // namespace

void FreeSfioWay(SfioWay* way) {
  if (way == nullptr) return;
  ReleaseOwned(*way, way);
  *way = SfioWay{};
}

void ClearSfio(SFIO* record) {
  if (record == nullptr) return;
  FreeSfioWay(&record->wf);
  FreeSfioWay(&record->tw);
  record->arraytype = 0;
}

void CopySfioWay(const SfioWay* source, SfioWay* target) {
  if (target == nullptr || source == target) return;
  if (source == nullptr) {
    FreeSfioWay(target);
    return;
  }
  CheckReadable(*source);
  const SfioWay built = BuildWay(
      target, source->nfreq, source->nchan, [&](std::size_t f) { return source->freq[f]; },
      [&](std::size_t k, std::size_t f) { return Complex(source->re[k][f], source->im[k][f]); });
  FreeSfioWay(target);
  *target = built;
}

void CopySfio(const SFIO* source, SFIO* target) {
  if (source == nullptr || target == nullptr || source == target) return;
  CheckReadable(source->wf);
  CheckReadable(source->tw);
  CopySfioWay(&source->wf, &target->wf);
  CopySfioWay(&source->tw, &target->tw);
  target->arraytype = source->arraytype;
}

void FillSfioWay(SfioWay* way, const FrequencyResponseSet& set) {
  if (way == nullptr) return;
  constexpr Eigen::Index kMax = std::numeric_limits<std::int32_t>::max();
  if (set.response.cols() > kMax || set.response.rows() > kMax || set.freq.size() < set.response.cols()) {
    ThrowInvalidSfio();
  }
  const SfioWay built = BuildWay(
      way, static_cast<std::int32_t>(set.response.cols()), static_cast<std::int32_t>(set.response.rows()),
      [&](std::size_t f) { return set.freq[static_cast<Eigen::Index>(f)]; },
      [&](std::size_t k, std::size_t f) {
        return set.response(static_cast<Eigen::Index>(k), static_cast<Eigen::Index>(f));
      });
  FreeSfioWay(way);
  *way = built;
}

FrequencyResponseSet ResponseSetFromSfioWay(const SfioWay& way) {
  CheckReadable(way);
  FrequencyResponseSet set;
  set.freq.resize(way.nfreq);
  for (std::int32_t f = 0; f < way.nfreq; ++f) set.freq[f] = way.freq[f];
  set.response.resize(way.nchan, way.nfreq);
  for (std::int32_t k = 0; k < way.nchan; ++k)
    for (std::int32_t f = 0; f < way.nfreq; ++f) set.response(k, f) = Complex(way.re[k][f], way.im[k][f]);
  return set;
}

std::size_t LibrarySfioBlockCount() { return Registry().Size(); }

}  // namespace KolvarLib
