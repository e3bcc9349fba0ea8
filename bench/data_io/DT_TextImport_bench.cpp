// The text import and the data-set work behind it, each against a plain reference:
//   TextImport/<lines>        keyword text of three-column number lines through the whole text path: the source
//                             (lines cut, interpreted, separators, header), the data set's settings, the rows read
//                             (Read_Columns) and CheckData; the copy of the text that the source takes over is made
//                             outside the timed part, as the reference parses its text in place
//   FromCharsReference/<lines> the same text parsed by a plain std::from_chars loop into three vectors
//   LoadTextFile/<lines>      that text from a file through Load_DataTextFile (read and decoded), as a file import
//                             loads it
//   FreadReference/<lines>    fopen and fread of the same file into a new buffer
//   DamagedText/<kind>/<size>  damaged shapes at two sizes each (below)
//   CheckData                 10^6 points x 4 columns in random order, 10 % of them duplicate abscissas: sort,
//                             merge of equal abscissas (1e-12 relative) into their means
//   StableSortReference       the same with std::stable_sort of an index and one pass of run averaging
//   GetValueFormula           Get_Value of 10^5 scalar values with the value formula "z*2+x"
//   GetValuesFormula          the same values by Get_Values, which runs the formula over blocks of points
//   FormulaInCppReference     the same expression written in C++
// Before timing, each pair is run once and must give the same numbers (else the benchmark fails).  The lines are
// those of bench/data_io/text_import_numpy.py, which times numpy.loadtxt on the same text.

#include <benchmark/benchmark.h>
#include <sys/resource.h>
#include <unistd.h>

#include <algorithm>
#include <charconv>
#include <cmath>
#include <cstdio>
#include <memory>
#include <numeric>
#include <random>
#include <string>
#include <vector>

#include "DT_DataSet_Text.h"
#include "DT_TextFile.h"
#include "W_Math0.h"

namespace dt_textimport_bench {

// Line i: "i+1 y z" with y and z exact binary fractions, so every parser must give the same doubles.
double ColumnY(int64_t i) { return static_cast<double>((i * 7919) % 10007) / 16.0; }
double ColumnZ(int64_t i) { return -static_cast<double>(i % 1000) / 8.0; }

std::string Lines(int64_t n) {
  std::string text;
  text.reserve(static_cast<std::size_t>(n) * 20);
  char buf[96];
  for (int64_t i = 0; i < n; ++i) {
    const int len = std::snprintf(buf, sizeof buf, "%lld %.17g %.17g\n", static_cast<long long>(i + 1), ColumnY(i),
                                  ColumnZ(i));
    text.append(buf, static_cast<std::size_t>(len));
  }
  return text;
}

// The import worker's steps for a text of one data set (the source takes the text over, as it takes a loaded
// file's bytes).
std::unique_ptr<TDatDataSetText> Import(std::string text) {
  TDatTextFile file(nullptr, false);
  file.Start_TextData(text);
  auto set = std::make_unique<TDatDataSetText>(nullptr, 0);
  file.MoveLines(0, set->Lines());
  set->Ctrl().Assign(file.Ctrl(), true);
  set->Apply_Settings_DataFile();
  set->TextToNumbers();
  set->CheckData();
  return set;
}

struct Parsed {
  std::vector<double> x, y, z;
};

Parsed FromChars(const std::string& text) {
  Parsed p;
  const char* c = text.data();
  const char* end = c + text.size();
  double v[3];
  while (c < end) {
    for (double& d : v) {
      while (c < end && *c == ' ') ++c;
      c = std::from_chars(c, end, d).ptr;
    }
    while (c < end && *c != '\n') ++c;
    ++c;
    p.x.push_back(v[0]);
    p.y.push_back(v[1]);
    p.z.push_back(v[2]);
  }
  return p;
}

void CheckImportMatches(int64_t n) {
  const std::string text = Lines(n);
  const auto set = Import(text);
  const Parsed ref = FromChars(text);
  bool same = set->Get_NumAbsc() == n && static_cast<int64_t>(ref.x.size()) == n;
  for (int32_t i = 0; same && i < n; ++i) {
    same = set->Get_StoredAbscissa(i) == ref.x[i] && set->Get_StoredValue(0, i) == ref.y[i] &&
           set->Get_StoredValue(1, i) == ref.z[i] && ref.x[i] == i + 1.0 && ref.y[i] == ColumnY(i) &&
           ref.z[i] == ColumnZ(i);
  }
  if (!same) {
    std::fprintf(stderr, "text import and from_chars differ for %lld lines\n", static_cast<long long>(n));
    std::abort();
  }
}

// The process's peak resident size in MB (run one benchmark per process to read it for that benchmark).
double PeakResidentMB() {
  rusage usage{};
  getrusage(RUSAGE_SELF, &usage);
  return static_cast<double>(usage.ru_maxrss) / 1024.0;
}

void TextImport(benchmark::State& state) {
  const int64_t n = state.range(0);
  CheckImportMatches(n);
  const std::string text = Lines(n);
  for (auto _ : state) {
    // The copy for the source to take over is no part of an import: a file import takes the loaded bytes.
    state.PauseTiming();
    std::string copy = text;
    state.ResumeTiming();
    benchmark::DoNotOptimize(Import(std::move(copy)));
  }
  state.SetItemsProcessed(state.iterations() * n);
  state.SetBytesProcessed(state.iterations() * static_cast<int64_t>(text.size()));
  state.counters["text_MB"] = static_cast<double>(text.size()) / 1048576.0;
  state.counters["doubles_MB"] = static_cast<double>(n) * 3 * sizeof(double) / 1048576.0;
  state.counters["peak_rss_MB"] = PeakResidentMB();
}
BENCHMARK(TextImport)->Arg(100000)->Arg(1000000)->Unit(benchmark::kMillisecond);

void FromCharsReference(benchmark::State& state) {
  const int64_t n = state.range(0);
  const std::string text = Lines(n);
  for (auto _ : state) benchmark::DoNotOptimize(FromChars(text));
  state.SetItemsProcessed(state.iterations() * n);
  state.SetBytesProcessed(state.iterations() * static_cast<int64_t>(text.size()));
}
BENCHMARK(FromCharsReference)->Arg(100000)->Arg(1000000)->Unit(benchmark::kMillisecond);

// The text of TextImport written to a temporary file and loaded as a file import loads it (Load_DataTextFile: the
// bytes read and decoded), against a plain fread of the same bytes into a new buffer.
struct TextFile {
  std::string path;
  std::size_t size = 0;
  explicit TextFile(int64_t n) {
    const std::string text = Lines(n);
    char name[] = "/tmp/vantu-bench-text-XXXXXX";
    const int fd = mkstemp(name);
    if (fd < 0) std::abort();
    path = name;
    std::FILE* f = fdopen(fd, "wb");
    std::fwrite(text.data(), 1, text.size(), f);
    std::fclose(f);
    size = text.size();
  }
  ~TextFile() { std::remove(path.c_str()); }
};

void LoadTextFile(benchmark::State& state) {
  const TextFile file(state.range(0));
  for (auto _ : state) benchmark::DoNotOptimize(Load_DataTextFile(file.path));
  state.SetBytesProcessed(state.iterations() * static_cast<int64_t>(file.size));
}
BENCHMARK(LoadTextFile)->Arg(1000000)->Unit(benchmark::kMillisecond);

void FreadReference(benchmark::State& state) {
  const TextFile file(state.range(0));
  for (auto _ : state) {
    std::FILE* f = std::fopen(file.path.c_str(), "rb");
    std::unique_ptr<char[]> into(new char[file.size]);
    benchmark::DoNotOptimize(std::fread(into.get(), 1, file.size, f));
    std::fclose(f);
  }
  state.SetBytesProcessed(state.iterations() * static_cast<int64_t>(file.size));
}
BENCHMARK(FreadReference)->Arg(1000000)->Unit(benchmark::kMillisecond);

// Damaged shapes through the whole text path, at two sizes each, so that the times show how they grow:
//   DamagedText/0/<bytes>   one line of "1.25 " repeated, without a line end
//   DamagedText/1/<lines>   empty lines only (no data: the error)
//   DamagedText/2/<digits>  a number of that many digits between two number lines
void DamagedText(benchmark::State& state) {
  const int64_t kind = state.range(0);
  const auto size = static_cast<std::size_t>(state.range(1));
  std::string text;
  if (kind == 0) {
    while (text.size() < size) text += "1.25 ";
  } else if (kind == 1) {
    text.assign(size, '\n');
  } else {
    text = "1 2\n2 " + std::string(size, '3') + "\n3 4\n";
  }
  for (auto _ : state) {
    try {
      benchmark::DoNotOptimize(Import(text));
    } catch (const Exception&) {
    }
  }
  state.SetBytesProcessed(state.iterations() * static_cast<int64_t>(text.size()));
  state.counters["peak_rss_MB"] = PeakResidentMB();
}
BENCHMARK(DamagedText)
    ->Args({0, 1000000})
    ->Args({0, 10000000})
    ->Args({1, 100000})
    ->Args({1, 1000000})
    ->Args({2, 10000})
    ->Args({2, 100000})
    ->Unit(benchmark::kMillisecond);

// ---------------------------------------------------------------------------------------------------------------
// CheckData

constexpr int32_t kPoints = 1000000;
constexpr int32_t kColumns = 4;

struct PointTable {
  std::vector<double> x;
  std::vector<std::vector<double>> columns;
};

// Every tenth abscissa repeats the one before it; the points are shuffled.
const PointTable& Points() {
  static const PointTable table = [] {
    PointTable t;
    std::mt19937_64 rng(11);
    std::uniform_real_distribution<double> value(-1.0, 1.0);
    for (int32_t k = 0; k < kPoints; ++k) t.x.push_back(10.0 + (k - k / 10) * 0.25);
    std::shuffle(t.x.begin(), t.x.end(), rng);
    t.columns.assign(kColumns, std::vector<double>(kPoints));
    for (auto& c : t.columns) {
      for (double& v : c) v = value(rng);
    }
    return t;
  }();
  return table;
}

std::unique_ptr<TDatDataSetText> Filled(const PointTable& t) {
  auto set = std::make_unique<TDatDataSetText>(nullptr, 0);
  set->Alloc_xAxis(kPoints);
  set->Alloc_Values(kColumns);
  for (int32_t i = 0; i < kPoints; ++i) set->Set_xAxisValue(i, t.x[i]);
  for (int32_t c = 0; c < kColumns; ++c) {
    for (int32_t i = 0; i < kPoints; ++i) set->Set_Value(c, i, t.columns[c][i]);
  }
  return set;
}

PointTable StableSortMerge(const PointTable& t) {
  const auto n = t.x.size();
  std::vector<int32_t> order(n);
  std::iota(order.begin(), order.end(), 0);
  std::stable_sort(order.begin(), order.end(), [&t](int32_t a, int32_t b) { return t.x[a] < t.x[b]; });
  PointTable out;
  out.columns.assign(t.columns.size(), {});
  std::size_t i = 0;
  while (i < n) {
    std::size_t j = i + 1;
    while (j < n && Equal_RelTol(t.x[order[j]], t.x[order[i]], 1e-12)) ++j;
    const double count = static_cast<double>(j - i);
    double sx = 0.0;
    for (std::size_t k = i; k < j; ++k) sx += t.x[order[k]];
    out.x.push_back(sx / count);
    for (std::size_t c = 0; c < t.columns.size(); ++c) {
      double s = 0.0;
      for (std::size_t k = i; k < j; ++k) s += t.columns[c][order[k]];
      out.columns[c].push_back(s / count);
    }
    i = j;
  }
  return out;
}

void CheckMergeMatches() {
  const PointTable& t = Points();
  auto set = Filled(t);
  set->CheckData();
  const PointTable ref = StableSortMerge(t);
  // Abscissas 0 .. 900000 (times 0.25, plus 10): 99999 of the 10^6 points are duplicates.
  bool same = set->Get_NumAbsc() == static_cast<int32_t>(ref.x.size()) && ref.x.size() == 900001;
  for (int32_t i = 0; same && i < set->Get_NumAbsc(); ++i) {
    same = set->Get_StoredAbscissa(i) == ref.x[i];
    // Within a run of equal abscissas the points may stand in another order: the means agree to rounding.
    for (int32_t c = 0; same && c < kColumns; ++c) same = std::fabs(set->Get_StoredValue(c, i) - ref.columns[c][i]) < 1e-15;
  }
  if (!same) {
    std::fprintf(stderr, "CheckData and the stable-sort reference differ: %d / %zu points\n", set->Get_NumAbsc(),
                 ref.x.size());
    std::abort();
  }
}

void CheckData(benchmark::State& state) {
  CheckMergeMatches();
  const PointTable& t = Points();
  for (auto _ : state) {
    state.PauseTiming();
    auto set = Filled(t);
    state.ResumeTiming();
    set->CheckData();
    benchmark::DoNotOptimize(set->Get_NumAbsc());
  }
  state.SetItemsProcessed(state.iterations() * kPoints);
}
BENCHMARK(CheckData)->Unit(benchmark::kMillisecond);

void StableSortReference(benchmark::State& state) {
  const PointTable& t = Points();
  for (auto _ : state) benchmark::DoNotOptimize(StableSortMerge(t));
  state.SetItemsProcessed(state.iterations() * kPoints);
}
BENCHMARK(StableSortReference)->Unit(benchmark::kMillisecond);

// ---------------------------------------------------------------------------------------------------------------
// Get_Value with a formula

constexpr int32_t kValues = 100000;

std::unique_ptr<TDatDataSetText> FormulaSet() {
  auto set = std::make_unique<TDatDataSetText>(nullptr, 0);
  set->Alloc_xAxis(kValues);
  set->Alloc_Values(1);
  for (int32_t i = 0; i < kValues; ++i) {
    set->Set_xAxisValue(i, 20.0 + i);
    set->Set_Value(0, i, 0.001 * (i % 977));
  }
  set->Ctrl().Data.FormatType = dft_Peak;
  set->Ctrl().Scaling_Pre.Formula = "z*2+x";
  return set;
}

Complex InCpp(double z, double x) { return {z * 2.0 + x, 0.0}; }

void GetValueFormula(benchmark::State& state) {
  auto set = FormulaSet();
  for (int32_t i = 0; i < kValues; ++i) {
    const Complex v = set->Get_Value(i, 0);
    const Complex r = InCpp(set->Get_StoredValue(0, i), set->Get_xAxisValue(i));
    if (v.x != r.x || v.y != r.y) {
      std::fprintf(stderr, "formula and C++ differ at %d\n", i);
      std::abort();
    }
  }
  for (auto _ : state) {
    double sum = 0.0;
    for (int32_t i = 0; i < kValues; ++i) sum += set->Get_Value(i, 0).x;
    benchmark::DoNotOptimize(sum);
  }
  state.SetItemsProcessed(state.iterations() * kValues);
}
BENCHMARK(GetValueFormula)->Unit(benchmark::kMillisecond);

// The same values through Get_Values: the formula over blocks of points.
void GetValuesFormula(benchmark::State& state) {
  auto set = FormulaSet();
  std::vector<Complex> values(kValues);
  set->Get_Values(0, 0, kValues, values.data());
  for (int32_t i = 0; i < kValues; ++i) {
    const Complex r = InCpp(set->Get_StoredValue(0, i), set->Get_xAxisValue(i));
    if (values[i].x != r.x || values[i].y != r.y) {
      std::fprintf(stderr, "block formula and C++ differ at %d\n", i);
      std::abort();
    }
  }
  for (auto _ : state) {
    set->Get_Values(0, 0, kValues, values.data());
    double sum = 0.0;
    for (int32_t i = 0; i < kValues; ++i) sum += values[i].x;
    benchmark::DoNotOptimize(sum);
  }
  state.SetItemsProcessed(state.iterations() * kValues);
}
BENCHMARK(GetValuesFormula)->Unit(benchmark::kMillisecond);

void FormulaInCppReference(benchmark::State& state) {
  auto set = FormulaSet();
  for (auto _ : state) {
    double sum = 0.0;
    for (int32_t i = 0; i < kValues; ++i) sum += InCpp(set->Get_StoredValue(0, i), set->Get_xAxisValue(i)).x;
    benchmark::DoNotOptimize(sum);
  }
  state.SetItemsProcessed(state.iterations() * kValues);
}
BENCHMARK(FormulaInCppReference)->Unit(benchmark::kMillisecond);

}  // namespace dt_textimport_bench
