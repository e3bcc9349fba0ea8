// Prepares the folders of odra_test_host: <folder>/with holds the plug-in, the driver as "Dunmar-Vantu-v1.aux",
// the balloon files "omni.vcb" (the same pressure everywhere), "pattern.vcb" (a pressure (1 + f / 1000) sin(theta')
// about the column axis), "damaged.vcb" (the pattern cut in half), "designer.vcb" (written by the designer's own
// balloon-file writer over the stub engine) and "reference.txt" with the values the host compares against;
// <folder>/without holds the plug-in alone.
//
//   odra_host_fixture <folder> <plug-in .so> <driver .so>
#include <cmath>
#include <cstdio>
#include <filesystem>
#include <fstream>
#include <iomanip>
#include <string>

#include <dlfcn.h>

#include "BalloonKernelReference.h"
#include "FakeKolvarControl.h"
#include "KO_BallonWriter.h"
#include "KO_Dll.h"
#include "KO_Simul.h"
#include "ModelCurveGenerator.h"
#include "Paths.h"
#include "PluginTestSupport.h"
#include "VcbFixtureWriter.h"

namespace {

namespace fs = std::filesystem;
constexpr double kFixturePi = 3.14159265358979323846;

vcbtest::VcbFixture PatternFixture() {
  vcbtest::VcbFixture f = plugintest::SinePatternFixture();
  f.pressure = [](double frequ, double d, double a) {
    return (1.0 + frequ / 1000.0) * std::sin(a * kFixturePi / 180.0) / d;
  };
  return f;
}

// The designer's balloon file of an optimised Vantu24 over the stub engine (positive field values that depend on
// the point and the line), with the shipped model curves; false when it could not be written.
bool WriteDesignerFile(const fs::path& engineFolder, const fs::path& target) {
  fs::create_directories(engineFolder);
  const fs::path engine = engineFolder / kKolvarDllFileName;
  fs::copy_file(fs::path(platform::ExeFolder()) / "libfake_kolvar.so", engine);
  void* stub = dlopen(engine.c_str(), RTLD_NOW | RTLD_LOCAL);
  if (stub == nullptr) return false;
  auto control = reinterpret_cast<fakekolvar::FakeKolvar_Control_Fn>(dlsym(stub, "FakeKolvar_Control"));
  bool written = false;
  if (control != nullptr) {
    fakekolvar::FakeKolvarState& state = *control();
    state.numFrequencies = 215;
    for (int i = 0; i < 215; ++i) state.frequencies[i] = 50.0 * std::exp2(i / 24.0);
    state.fieldBase = 10.0;
    state.fieldX = 0.003;
    state.fieldY = 0.005;
    curvegen::WriteShippedModelCurveFiles(engineFolder.string());
    Create_KolvarDll(engineFolder.string() + "/");
    {
      TKOSimul model;
      model.SpeakerItem_SetValues(TKOSpeakerItemRec{spt_Vantu24, T2Vector{0.0, 2.0}, 5.0});
      model.NewProject();
      TKOVenueItemRec item;
      Init_VenueItemRec(item);
      item.VenueType = vet_SPL;
      item.Pos10 = T2Vector{2.0, -1.0};
      item.Pos20 = T2Vector{20.0, -1.0};
      item.SPL1 = 86.0;
      item.SPL2 = 74.0;
      model.VenueItem_Add(item);
      model.Optimizer();
      HeadlessBusyUi ui;
      written = model.IsOptimized() &&
                Write_BallonFile(model, target.parent_path().string() + "/", target.filename().string(), ui);
    }
    Free_KolvarDll();
  }
  dlclose(stub);
  return written;
}

}  // namespace

int main(int argc, char** argv) {
  if (argc != 4) {
    std::fprintf(stderr, "usage: odra_host_fixture <folder> <plug-in> <driver>\n");
    return 2;
  }
  try {
    const fs::path root = fs::absolute(argv[1]);
    fs::remove_all(root);
    fs::create_directories(root / "with");
    fs::create_directories(root / "without");
    fs::copy_file(argv[2], root / "with" / "Dunmar-Vantu-v1.so");
    fs::copy_file(argv[2], root / "without" / "Dunmar-Vantu-v1.so");
    fs::copy_file(argv[3], root / "with" / "Dunmar-Vantu-v1.aux");

    const vcbtest::VcbFixture pattern = PatternFixture();
    vcbtest::WriteVcb((root / "with" / "omni.vcb").string(), plugintest::OmniFixture());
    vcbtest::WriteVcb((root / "with" / "pattern.vcb").string(), pattern);
    std::string damaged = pattern.Bytes();
    damaged.resize(damaged.size() / 2);
    vcbtest::WriteFileBytes((root / "with" / "damaged.vcb").string(), damaged);

    if (!WriteDesignerFile(root / "engine", root / "with" / "designer.vcb")) {
      std::fprintf(stderr, "odra_host_fixture: the designer's balloon file was not written\n");
      return 1;
    }

    // The linear pressure 10 m in front of the column (driver +x), per band, from the kernels' reference.
    const vcbtest::KernelReference reference(pattern);
    const double source[3] = {0, 0, 0};
    const double angles[3] = {0, 0, 0};
    const double receiver[3] = {10, 0, 0};
    std::ofstream out(root / "with" / "reference.txt");
    out << std::setprecision(17);
    out << "files damaged.vcb designer.vcb omni.vcb pattern.vcb\n";
    out << "height " << 1.481 << "\n";
    out << "pattern_di " << 10.0 * std::log10(1.5) << "\n";
    out << "pattern_p";
    for (int k = 0; k < 21; ++k) {
      const double f = 62.5 * std::pow(2.0, (k + 2) / 3.0);
      out << " " << reference.Full(source, angles, f, receiver);
    }
    out << "\n";
    return out.good() ? 0 : 1;
  } catch (const std::exception& e) {
    std::fprintf(stderr, "odra_host_fixture: %s\n", e.what());
    return 1;
  }
}
