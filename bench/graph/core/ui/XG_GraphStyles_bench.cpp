// Layout-style copies (the stream copy every graph, paste and reassign makes) and loading a style file of 50
// layout styles, with the parsed user colour-scale file kept and with it parsed for every style.  References: a
// memcpy of the icon bytes a copy carries, and the parse of the colour-scale file alone.

#include <benchmark/benchmark.h>

#include <filesystem>
#include <fstream>
#include <vector>

#include "XG_ContourColors.h"
#include "XG_GraphStyles.h"
#include "XG_StyleManager.h"

namespace {

// A colour-scale file of eight scales of eleven points per channel, in a folder of its own.
class ScaleFolder {
 public:
  ScaleFolder() : dir_(std::filesystem::temp_directory_path() / ("vantu_style_bench_" + std::to_string(::getpid()))) {
    std::filesystem::create_directories(dir_);
    std::ofstream out(dir_ / kUserColorScaleFileName);
    for (int s = 0; s < 8; ++s) {
      out << "[Scale " << s << "]\n";
      for (const char* key : {"R", "G", "B"}) {
        out << key << "=";
        for (int p = 0; p <= 10; ++p) out << (p == 0 ? "" : ", ") << p / 10.0 << " " << ((p * (s + 3)) % 11) / 10.0;
        out << "\n";
      }
    }
    Install_ColorScaleFileFolder(dir_.string());
  }
  ~ScaleFolder() {
    Install_ColorScaleFileFolder("");
    std::filesystem::remove_all(dir_);
  }
  std::string File() const { return (dir_ / kUserColorScaleFileName).string(); }

 private:
  std::filesystem::path dir_;
};

void SetIcon(MemoryByteStream& stream, std::size_t bytes) {
  std::vector<uint8_t> data(bytes);
  for (std::size_t i = 0; i < bytes; ++i) data[i] = static_cast<uint8_t>(i * 31);
  stream.Clear();
  stream.Write(data.data(), data.size());
}

void BM_LayoutAssign(benchmark::State& state) {
  const ScaleFolder folder;
  const auto iconBytes = static_cast<std::size_t>(state.range(0)) * 1024;
  TGraphStyle_Layout source("Source");
  source.Init_Base();
  if (iconBytes > 0) {
    SetIcon(source.IconStream1(), iconBytes);
    SetIcon(source.IconStream2(), iconBytes);
    source.FUserIcons.IconFormat1 = source.FUserIcons.IconFormat2 = TUserIconFormatTypes::uif_Png;
    source.FUserIcons.Name1 = source.FUserIcons.Name2 = "icon.png";
  }
  TGraphStyle_Layout target("Target");
  target.Init_Base();
  for (auto _ : state) {
    target.Assign(source, false);
    benchmark::DoNotOptimize(target.FID);
  }
  state.SetBytesProcessed(static_cast<int64_t>(state.iterations()) * static_cast<int64_t>(2 * iconBytes));
}
BENCHMARK(BM_LayoutAssign)->Arg(0)->Arg(50)->Arg(100)->Arg(200)->Unit(benchmark::kMicrosecond);

// Reference: copying the two icons' bytes and nothing else.
void BM_IconBytesMemcpy(benchmark::State& state) {
  const auto iconBytes = static_cast<std::size_t>(state.range(0)) * 1024;
  std::vector<uint8_t> a(iconBytes, 1), b(iconBytes, 2), ca(iconBytes), cb(iconBytes);
  for (auto _ : state) {
    std::memcpy(ca.data(), a.data(), iconBytes);
    std::memcpy(cb.data(), b.data(), iconBytes);
    benchmark::ClobberMemory();
  }
}
BENCHMARK(BM_IconBytesMemcpy)->Arg(200)->Unit(benchmark::kMicrosecond);

std::unique_ptr<TWStreamer> FiftyLayoutStyles() {
  TStyleManager m;
  for (int i = 0; i < 50; ++i) {
    TGraphStyle_Base* s = m.AddStyle(Create_GraphStyle(TGraphStyleTypes::gst_Layout, "S" + std::to_string(i), nullptr));
    (void)s;
  }
  auto s = TWStreamer::Create_Memory();
  m.SaveToStreamer(*s);
  return s;
}

void BM_Load50LayoutStyles(benchmark::State& state) {
  const ScaleFolder folder;
  const bool parseEach = state.range(0) != 0;
  const std::unique_ptr<TWStreamer> file = FiftyLayoutStyles();
  TStyleManager m;
  for (auto _ : state) {
    file->Reset();
    m.LoadFromStreamer(*file);
    if (parseEach) {
      // What every style's initialisation would cost without the kept scales.
      for (int i = 0; i < 50; ++i) {
        TContourColorList scales;
        Load_ContourColorsFromIni(folder.File(), scales);
        benchmark::DoNotOptimize(scales.data());
      }
    }
  }
  state.SetLabel(parseEach ? "colour file parsed per style" : "colour file kept");
}
BENCHMARK(BM_Load50LayoutStyles)->Arg(0)->Arg(1)->Unit(benchmark::kMillisecond);

}  // namespace
