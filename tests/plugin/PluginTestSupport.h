#pragma once

// Fixtures of the plug-in tests: a temporary plug-in folder holding a copy of the built balloon driver under the
// name the plug-in loads, balloon files from the fixture writer, and an OdraPlugin that believes its own file is
// "Dunmar-Vantu-v1.so" in that folder.

#include <algorithm>
#include <cmath>
#include <cstring>
#include <filesystem>
#include <memory>
#include <string>
#include <vector>

#include "Plugin_Core.h"
#include "TestTempFolder.h"
#include "VantuTestPaths.h"
#include "VcbFixtureWriter.h"

namespace plugintest {

namespace fs = std::filesystem;

class PluginFolder {
 public:
  PluginFolder() = default;
  PluginFolder(const PluginFolder&) = delete;
  PluginFolder& operator=(const PluginFolder&) = delete;

  // The folder with a trailing '/'.
  std::string Folder() const { return temp_.Folder(); }
  std::string PluginPath() const { return Folder() + odraplugin::kPluginFileName; }
  // A copy of the built driver as "Dunmar-Vantu-v1.aux" (each folder loads a driver of its own).
  void InstallDriver() const {
    fs::copy_file(std::string(VANTU_BIN_DIR) + "/OdraDll2_Sub.so", Folder() + odraplugin::kDriverFileName,
                  fs::copy_options::overwrite_existing);
  }
  void WriteVcb(const std::string& name, const vcbtest::VcbFixture& fixture) const {
    vcbtest::WriteVcb(Folder() + name, fixture);
  }

 private:
  vantu_test::TestTempFolder temp_{"plugin_test_"};
};

// A plug-in attached to the folder's plug-in path, its driver loaded when the folder holds one.
inline std::unique_ptr<odraplugin::OdraPlugin> AttachedPlugin(const PluginFolder& folder) {
  auto plugin = std::make_unique<odraplugin::OdraPlugin>();
  plugin->Attach(folder.PluginPath());
  plugin->DLLInitLibrary();
  return plugin;
}

// An instance-parameter record declaring `words` 32-bit words, followed by text (which may run past the declared
// size); the rest of the storage is filled with 0x5a bytes, so that writes beyond the size word show.
struct Record {
  explicit Record(int32_t words, const std::string& text = "")
      : data(static_cast<std::size_t>(std::max(words, 1)) + text.size() / 4 + 8, 0x5a5a5a5a) {
    data[0] = words;
    if (!text.empty()) std::memcpy(data.data() + 1, text.c_str(), text.size() + 1);
  }
  std::string Text() const { return reinterpret_cast<const char*>(data.data() + 1); }
  bool UntouchedBehindSize() const { return data[1] == 0x5a5a5a5a; }
  std::vector<int32_t> data;
};

// Omnidirectional: the same pressure in every direction (1/d), horizontal amplitude 1.
inline vcbtest::VcbFixture OmniFixture() {
  vcbtest::VcbFixture f;
  f.pressure = [](double, double d, double) { return 1.0 / d; };
  f.amplitude = [](double, double) { return 1.0; };
  return f;
}

// A pressure sin(theta') about the column axis (1 degree steps), horizontal amplitude 1.
inline vcbtest::VcbFixture SinePatternFixture() {
  vcbtest::VcbFixture f;
  f.angles.clear();
  for (int i = 0; i <= 180; ++i) f.angles.push_back(i);
  f.pressure = [](double, double d, double a) { return std::sin(a * 3.14159265358979323846 / 180.0) / d; };
  f.amplitude = [](double, double) { return 1.0; };
  return f;
}

// ISO 9613-1 pure-tone absorption in dB per metre, coded from the standard's equations independently of the
// plug-in (reference 101325 Pa, 293.15 K, triple point 273.16 K; the exponent -1/3 as the stored -0.33333333).
inline double ReferenceAirDBPerMetre(double tempC, double pressurePa, double humidity, double f) {
  const double T = 273.15 + tempC;
  const double paOverPr = pressurePa / 101325.0;
  const double tRel = T / 293.15;
  const double psatOverPr = std::pow(10.0, -6.8346 * std::pow(273.16 / T, 1.261) + 4.6151);
  const double h = humidity * psatOverPr / paOverPr;
  const double frO = paOverPr * (24.0 + 4.04e4 * h * (0.02 + h) / (0.391 + h));
  const double frN =
      paOverPr / std::sqrt(tRel) * (9.0 + 280.0 * h * std::exp(-4.170 * (std::pow(tRel, -0.33333333) - 1.0)));
  const double classical = 1.84e-11 / paOverPr * std::sqrt(tRel);
  const double oxygen = 0.01275 * std::exp(-2239.1 / T) / (frO + f * f / frO);
  const double nitrogen = 0.1068 * std::exp(-3352.0 / T) / (frN + f * f / frN);
  return 8.686 * f * f * (classical + std::pow(tRel, -2.5) * (oxygen + nitrogen));
}

}  // namespace plugintest
