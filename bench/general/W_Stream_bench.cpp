// Throughput of the versioned stream: a million doubles written and read one by one in nested blocks (1000
// blocks of 1000 values inside one outer block) and as one vector, on memory and on files, against memcpy and
// fwrite/fread of the same bytes.

#include <benchmark/benchmark.h>
#include <unistd.h>

#include <cstdio>
#include <cstring>
#include <string>
#include <vector>

#include "W_Stream.h"

namespace {

// Times moving the same payload of kValues doubles over several paths, with plain memcpy and stdio
// loops as the yardstick. WriteNested and ReadNested walk one block layout in step, so a stream
// filled by the first has to stand at its start before the second runs: the read benchmarks get
// there by Reset, by a new view or by reopening the file. Work placed before the state loop stays
// out of the measured time. SetBytes then turns the iteration count into a byte rate that can be
// compared across the benchmarks.
constexpr int kBlocks = 1000;
constexpr int kPerBlock = 1000;
constexpr int kValues = kBlocks * kPerBlock;

// The process id keeps simultaneous runs apart; the name keeps the benchmarks of one run apart.
std::string TempPath(const char* name) { return "/tmp/vantu_bench_" + std::to_string(::getpid()) + "_" + name; }

// The block numbers and the nesting must match ReadNested. Steps of 0.25 are exact in binary, so
// the values run from 0.5 to 250000.25 without rounding and no two are equal.
void WriteNested(TWStreamer& s) {
  s.WriteBegin(1);
  double x = 0.5;
  for (int b = 0; b < kBlocks; ++b) {
    s.WriteBegin(2);
    for (int i = 0; i < kPerBlock; ++i) {
      s.WriteZahl(x);
      x += 0.25;
    }
    s.WriteEnd();
  }
  s.WriteEnd();
}

// Returning the sum gives callers a result that depends on every value read. For an intact stream
// it is exactly 125000375000.
double ReadNested(TWStreamer& s) {
  double sum = 0;
  s.ReadBegin(1);
  for (int b = 0; b < kBlocks; ++b) {
    s.ReadBegin(2);
    for (int i = 0; i < kPerBlock; ++i) {
      double v = 0;
      s.ReadZahl(v, 1, 0);
      sum += v;
    }
    s.ReadEnd();
  }
  s.ReadEnd();
  return sum;
}

void SetBytes(benchmark::State& state) {
  // Counts payload only, 8,000,000 bytes per iteration. The cast comes first so that the product
  // is formed in 64 bits; a 32-bit int would overflow at 269 iterations.
  state.SetBytesProcessed(static_cast<int64_t>(state.iterations()) * kValues * 8);
}

void BM_StreamWriteZahl_Memory(benchmark::State& state) {
  for (auto _ : state) {
    // A new streamer per pass puts its creation and buffer growth into the time, unlike
    // BM_StreamWriteZahl_Reused.
    auto s = TWStreamer::Create_Memory();
    WriteNested(*s);
    benchmark::DoNotOptimize(s->Memory());
  }
  SetBytes(state);
}
BENCHMARK(BM_StreamWriteZahl_Memory)->Unit(benchmark::kMillisecond);

void BM_StreamReadZahl_Memory(benchmark::State& state) {
  auto s = TWStreamer::Create_Memory();
  WriteNested(*s);
  for (auto _ : state) {
    // The previous pass, or the initial write, left the position at the end, so each pass must
    // rewind before reading.
    s->Reset();
    benchmark::DoNotOptimize(ReadNested(*s));
  }
  SetBytes(state);
}
BENCHMARK(BM_StreamReadZahl_Memory)->Unit(benchmark::kMillisecond);

void BM_StreamReadZahl_ReadOnlyView(benchmark::State& state) {
  auto s = TWStreamer::Create_Memory();
  WriteNested(*s);
  for (auto _ : state) {
    auto view = TWStreamer::Create_MemoryReadOnly(*s);
    benchmark::DoNotOptimize(ReadNested(*view));
  }
  SetBytes(state);
}
BENCHMARK(BM_StreamReadZahl_ReadOnlyView)->Unit(benchmark::kMillisecond);

void BM_StreamZahlVector_MemoryRoundTrip(benchmark::State& state) {
  const TZahlVector values(kValues, 1.25);
  // Lives outside the loop so that storage gained in the first pass can serve the later ones.
  TZahlVector back;
  for (auto _ : state) {
    auto s = TWStreamer::Create_Memory();
    s->WriteBegin(1);
    s->WriteZahlVector(values);
    s->WriteEnd();
    s->Reset();
    s->ReadBegin(1);
    s->ReadZahlVector(back);
    s->ReadEnd();
    benchmark::DoNotOptimize(back.data());
  }
  // The bytes count once although each pass both writes and reads them, so the rate covers the
  // pair.
  SetBytes(state);
}
BENCHMARK(BM_StreamZahlVector_MemoryRoundTrip)->Unit(benchmark::kMillisecond);

// One vector into a reused streamer (its block keeps its capacity), the counterpart of BM_Memcpy_Block.
void BM_StreamWriteZahlVector_Reused(benchmark::State& state) {
  const TZahlVector values(kValues, 1.25);
  auto s = TWStreamer::Create_Memory();
  for (auto _ : state) {
    // Without this, each pass would add to the data of the one before.
    s->Clear();
    s->WriteBegin(1);
    s->WriteZahlVector(values);
    s->WriteEnd();
    benchmark::DoNotOptimize(s->Memory());
    benchmark::ClobberMemory();
  }
  SetBytes(state);
}
BENCHMARK(BM_StreamWriteZahlVector_Reused)->Unit(benchmark::kMillisecond);

void BM_StreamWriteZahl_Reused(benchmark::State& state) {
  auto s = TWStreamer::Create_Memory();
  for (auto _ : state) {
    s->Clear();
    WriteNested(*s);
    benchmark::DoNotOptimize(s->Memory());
  }
  SetBytes(state);
}
BENCHMARK(BM_StreamWriteZahl_Reused)->Unit(benchmark::kMillisecond);

// Reference: the same bytes copied into a growing buffer value by value, and in one block.
void BM_Memcpy_PerValue(benchmark::State& state) {
  for (auto _ : state) {
    std::vector<uint8_t> out;
    // Room for 32 values only, so the reallocations of a growing buffer are part of the time.
    out.reserve(256);
    double x = 0.5;
    for (int i = 0; i < kValues; ++i) {
      const std::size_t at = out.size();
      out.resize(at + 8);
      // data() is fetched after resize, which may have moved the buffer; the offset taken before
      // it stays valid.
      std::memcpy(out.data() + at, &x, 8);
      x += 0.25;
    }
    benchmark::DoNotOptimize(out.data());
  }
  SetBytes(state);
}
BENCHMARK(BM_Memcpy_PerValue)->Unit(benchmark::kMillisecond);

void BM_Memcpy_Block(benchmark::State& state) {
  const std::vector<double> values(kValues, 1.25);
  std::vector<double> out(kValues);
  for (auto _ : state) {
    std::memcpy(out.data(), values.data(), kValues * 8);
    benchmark::DoNotOptimize(out.data());
    // The same bytes land in the same buffer each pass; the clobber makes the compiler treat them
    // as read, so the copy is not dropped.
    benchmark::ClobberMemory();
  }
  SetBytes(state);
}
BENCHMARK(BM_Memcpy_Block)->Unit(benchmark::kMillisecond);

void BM_StreamWriteZahl_File(benchmark::State& state) {
  const std::string path = TempPath("write.bin");
  for (auto _ : state) {
    auto s = TWStreamer::Create_SaveFile(path);
    WriteNested(*s);
    s->Commit_SaveFile();
  }
  std::remove(path.c_str());
  SetBytes(state);
}
BENCHMARK(BM_StreamWriteZahl_File)->Unit(benchmark::kMillisecond);

void BM_StreamReadZahl_File(benchmark::State& state) {
  const std::string path = TempPath("read.bin");
  {
    // The inner scope destroys the saving streamer before the timed loop opens the file.
    auto s = TWStreamer::Create_SaveFile(path);
    WriteNested(*s);
    s->Commit_SaveFile();
  }
  for (auto _ : state) {
    auto s = TWStreamer::Create_OpenFile(path);
    benchmark::DoNotOptimize(ReadNested(*s));
  }
  std::remove(path.c_str());
  SetBytes(state);
}
BENCHMARK(BM_StreamReadZahl_File)->Unit(benchmark::kMillisecond);

// Reference: fwrite/fread of one double at a time through stdio's buffer (the save is a plain file here, without
// the fsync and rename of the atomic save).
void BM_Fwrite_PerValue(benchmark::State& state) {
  const std::string path = TempPath("fwrite.bin");
  for (auto _ : state) {
    std::FILE* f = std::fopen(path.c_str(), "wb");
    double x = 0.5;
    for (int i = 0; i < kValues; ++i) {
      std::fwrite(&x, 8, 1, f);
      x += 0.25;
    }
    std::fclose(f);
  }
  std::remove(path.c_str());
  SetBytes(state);
}
BENCHMARK(BM_Fwrite_PerValue)->Unit(benchmark::kMillisecond);

void BM_Fread_PerValue(benchmark::State& state) {
  const std::string path = TempPath("fread.bin");
  {
    std::FILE* f = std::fopen(path.c_str(), "wb");
    const std::vector<double> values(kValues, 1.25);
    std::fwrite(values.data(), 8, values.size(), f);
    std::fclose(f);
  }
  for (auto _ : state) {
    std::FILE* f = std::fopen(path.c_str(), "rb");
    double sum = 0;
    double v = 0;
    for (int i = 0; i < kValues; ++i) {
      // A short read adds nothing, where an unchecked one would add the previous v again.
      if (std::fread(&v, 8, 1, f) == 1) sum += v;
    }
    std::fclose(f);
    benchmark::DoNotOptimize(sum);
  }
  std::remove(path.c_str());
  SetBytes(state);
}
BENCHMARK(BM_Fread_PerValue)->Unit(benchmark::kMillisecond);

}  // namespace
