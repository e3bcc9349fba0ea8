// The stream import's block decoding against a plain reference:
//   StreamBlock/<kind>      TDatDataSetStream::DataToNumbers on one data block of 10^6 values (an abscissa
//                           column and one value column, smf_Columns), kind 0 doubles little-endian, 1 doubles
//                           big-endian, 2 singles big-endian
//   PlainDecodeReference/<kind>  the same bytes decoded by a plain loop (memcpy, byte swaps) into two vectors
//   StreamFileRead          the stream path for such a block: reader (framing, header, block copy) and data set
//                           (settings, decoding), doubles little-endian; CheckData (sorting the unordered
//                           generator abscissas) is measured by the text import's CheckData benchmark
// Before timing, both decoders must give the generator's values bit for bit (else the benchmark fails).  The
// values are those of bench/data_io/stream_import_numpy.py, which times numpy.frombuffer on the same bytes.

#include <benchmark/benchmark.h>

#include <bit>
#include <cstring>
#include <memory>
#include <string>
#include <vector>

#include "DT_DataSet_Stream.h"
#include "DT_StreamFile.h"

namespace dt_streamimport_bench {

constexpr int64_t kValues = 1000000;
constexpr int64_t kPoints = kValues / 2;

// Value i: exact binary fractions, representable as singles too.
double ValueAt(int64_t i) {
  return static_cast<double>((i * 7919) % 10007) / 16.0 - static_cast<double>(i % 1000) / 8.0;
}

struct Kind {
  bool single;
  bool big;
};
constexpr Kind kKinds[] = {{false, false}, {false, true}, {true, true}};

std::string BlockBytes(const Kind& kind) {
  std::string bytes;
  bytes.reserve(static_cast<std::size_t>(kValues) * 8);
  for (int64_t i = 0; i < kValues; ++i) {
    uint8_t b[8];
    const int width = kind.single ? 4 : 8;
    const uint64_t u =
        kind.single ? std::bit_cast<uint32_t>(static_cast<float>(ValueAt(i))) : std::bit_cast<uint64_t>(ValueAt(i));
    for (int k = 0; k < width; ++k) b[k] = static_cast<uint8_t>(u >> (8 * (kind.big ? width - 1 - k : k)));
    bytes.append(reinterpret_cast<const char*>(b), static_cast<std::size_t>(width));
  }
  return bytes;
}

std::unique_ptr<MemoryByteStream> ToStream(const std::string& bytes) {
  auto s = std::make_unique<MemoryByteStream>();
  s->Write(bytes.data(), bytes.size());
  s->Seek(0);
  return s;
}

std::unique_ptr<TDatDataSetStream> MakeSet(const Kind& kind) {
  auto set = std::make_unique<TDatDataSetStream>(nullptr, 0);
  TDatInterpreterRec& interp = set->Ctrl().Files.Interp;
  interp.StreamNumFormat = kind.single ? snf_Single : snf_Double;
  interp.StreamEndianType = kind.big ? end_BigEndian : end_LittleEndian;
  interp.StreamMatrixFormat = smf_Columns;
  set->Apply_Settings_DataFile("Data_Format=Real\r\n");
  return set;
}

// The plain reference: the abscissa column and the value column.
void PlainDecode(const std::string& bytes, const Kind& kind, std::vector<double>& x, std::vector<double>& y) {
  x.resize(kPoints);
  y.resize(kPoints);
  const auto* p = reinterpret_cast<const uint8_t*>(bytes.data());
  for (int64_t i = 0; i < kValues; ++i) {
    double v = 0.0;
    if (kind.single) {
      uint32_t u = 0;
      std::memcpy(&u, p + i * 4, 4);
      if (kind.big) u = __builtin_bswap32(u);
      v = static_cast<double>(std::bit_cast<float>(u));
    } else {
      uint64_t u = 0;
      std::memcpy(&u, p + i * 8, 8);
      if (kind.big) u = __builtin_bswap64(u);
      v = std::bit_cast<double>(u);
    }
    (i < kPoints ? x[i] : y[i - kPoints]) = v;
  }
}

bool SameAsGenerator(const TDatDataSetStream& set) {
  if (set.Get_NumAbsc() != kPoints || set.Get_NumColumns() != 1) return false;
  for (int64_t i = 0; i < kPoints; ++i) {
    if (std::bit_cast<uint64_t>(set.Get_StoredAbscissa(static_cast<int32_t>(i))) !=
            std::bit_cast<uint64_t>(ValueAt(i)) ||
        std::bit_cast<uint64_t>(set.Get_StoredValue(0, static_cast<int32_t>(i))) !=
            std::bit_cast<uint64_t>(ValueAt(i + kPoints))) {
      return false;
    }
  }
  return true;
}

void StreamBlock(benchmark::State& state) {
  const Kind& kind = kKinds[state.range(0)];
  const std::unique_ptr<MemoryByteStream> block = ToStream(BlockBytes(kind));
  const std::unique_ptr<TDatDataSetStream> set = MakeSet(kind);
  set->DataToNumbers(block.get());
  if (!SameAsGenerator(*set)) {
    state.SkipWithError("DataToNumbers gave other values");
    return;
  }
  for (auto _ : state) {
    set->DataToNumbers(block.get());
    benchmark::DoNotOptimize(set->Get_StoredValue(0, 0));
  }
  state.SetItemsProcessed(state.iterations() * kValues);
}
BENCHMARK(StreamBlock)->DenseRange(0, 2)->Unit(benchmark::kMillisecond);

void PlainDecodeReference(benchmark::State& state) {
  const Kind& kind = kKinds[state.range(0)];
  const std::string bytes = BlockBytes(kind);
  std::vector<double> x;
  std::vector<double> y;
  PlainDecode(bytes, kind, x, y);
  for (int64_t i = 0; i < kPoints; ++i) {
    if (std::bit_cast<uint64_t>(x[i]) != std::bit_cast<uint64_t>(ValueAt(i))) {
      state.SkipWithError("the reference gave other values");
      return;
    }
  }
  for (auto _ : state) {
    std::vector<double> xs;
    std::vector<double> ys;
    PlainDecode(bytes, kind, xs, ys);
    benchmark::DoNotOptimize(ys.data());
  }
  state.SetItemsProcessed(state.iterations() * kValues);
}
BENCHMARK(PlainDecodeReference)->DenseRange(0, 2)->Unit(benchmark::kMillisecond);

void StreamFileRead(benchmark::State& state) {
  const std::string header = "StartString_Data=Data\r\nStream_MatrixFormat=Columns\r\n";
  const std::string settings = "Data_Format=Real\r\n";
  const std::string block = BlockBytes(kKinds[0]);
  std::string file;
  const auto putString = [&file](const std::string& s) {
    const auto n = static_cast<int32_t>(s.size());
    file.append(reinterpret_cast<const char*>(&n), 4).append(s);
  };
  putString("TURO StreamData 000 1.000");
  putString(header);
  putString(settings);
  putString("Data");
  const auto n = static_cast<int32_t>(block.size());
  file.append(reinterpret_cast<const char*>(&n), 4).append(block);
  for (auto _ : state) {
    TDatStreamFile reader(nullptr, false);
    std::unique_ptr<MemoryByteStream> stream = ToStream(file);
    reader.Start_Stream(stream);
    TDatDataSetStream set(nullptr, 0);
    set.Ctrl().Assign(reader.Ctrl(), true);
    set.Apply_Settings_DataFile(reader.Get_SetStr(0));
    set.DataToNumbers(reader.Get_DataStream(0));
    benchmark::DoNotOptimize(set.Get_NumAbsc());
  }
  state.SetItemsProcessed(state.iterations() * kValues);
}
BENCHMARK(StreamFileRead)->Unit(benchmark::kMillisecond);

}  // namespace dt_streamimport_bench
