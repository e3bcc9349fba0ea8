#include "ModelCache.h"

#include <dlfcn.h>
#include <zip.h>

#include <gtest/gtest.h>

#include <algorithm>
#include <array>
#include <cmath>
#include <filesystem>
#include <fstream>
#include <functional>
#include <numbers>
#include <stdexcept>
#include <string>
#include <vector>

#include "EngineSettings.h"
#include "ModelArchive.h"
#include "ModelGenerator.h"
#include "ModelTestSupport.h"
#include "SanitizerBuild.h"
#include "kolvar_abi.h"

namespace KolvarLib {
namespace {

using modelgen::SyntheticModel;
using modeltest::TempFolder;

std::string LoadError(const std::string& name) {
  try {
    LoadSpeakerModel(name);
  } catch (const std::exception& e) {
    return e.what();
  }
  return "";
}

void Install(const SyntheticModel& model) {
  modelgen::WriteZipArchive(model.name + ".bin", {{model.name + ".json", modelgen::ModelJson(model)}});
}

void InstallText(const std::string& name, const std::string& json) {
  modelgen::WriteZipArchive(name + ".bin", {{name + ".json", json}});
}

// A failed request empties the cache, so the next request reads its archive.
void EmptyCache() { LoadError(""); }

std::string Inconsistent(const std::string& what) { return "Model data inconsistent: " + what + "."; }

TEST(ModelCache, EveryShippedArchiveLoadsValidatesAndUnpacks) {
  const TempFolder folder;
  const EngineSettings settings;
  EmptyCache();
  for (const std::string& name : modelgen::ShippedModelNames()) {
    SCOPED_TRACE(name);
    folder.AddShipped(name);
    const ModelParameters& model = LoadSpeakerModel(name);
    EXPECT_EQ(model.arraytype, modelgen::ShippedArrayType(name));
    EXPECT_TRUE(model.ispacked);
    const Eigen::Index woofers = 8 * settings.FindBoxTable(model.arraytype)->rows();
    ASSERT_TRUE(model.wf);
    EXPECT_EQ(model.wf->driverpos.size(), woofers);
    EXPECT_EQ(model.wf->phi.size(), 721);
    EXPECT_EQ(model.wf->phi[360], 0.0);
    ASSERT_EQ(model.wf->H.size(), 215u);
    EXPECT_EQ(model.wf->H[0].rows(), 721);
    EXPECT_EQ(model.wf->H[0].cols(), 2);  // the measured patterns, which the channels share
    EXPECT_TRUE(model.wf->ChannelColumnsFit());
    EXPECT_EQ(model.wf->driver_delay.rows(), 721);
    EXPECT_EQ(model.wf->rolloff_sosa.cols(), 6);
    EXPECT_EQ(model.twoway, name != "Vantu8");
    if (model.twoway) {
      ASSERT_TRUE(model.tw);
      EXPECT_EQ(model.tw->phi[720], std::numbers::pi / 2);
      EXPECT_EQ(model.tw->H[214].cols(), 2);
      EXPECT_TRUE(model.tw->ChannelColumnsFit());
      EXPECT_EQ(model.fx, 2000.0);
    }
  }
}

TEST(ModelCache, RequestsForTheHeldNameReadNothing) {
  const TempFolder folder;
  folder.AddShipped("Vantu8");
  folder.AddShipped("Vantu64");
  EmptyCache();
  const std::uint64_t start = ModelArchiveReadCount();
  const ModelParameters& first = LoadSpeakerModel("Vantu8");
  const ModelParameters& second = LoadSpeakerModel("Vantu8");
  EXPECT_EQ(&first, &second);
  EXPECT_EQ(ModelArchiveReadCount(), start + 1);

  // Alternating names reads on every change: Vantu8, Vantu64, Vantu8 are three reads.
  EXPECT_EQ(LoadSpeakerModel("Vantu64").arraytype, 7);
  EXPECT_EQ(LoadSpeakerModel("Vantu8").arraytype, 1);
  EXPECT_EQ(ModelArchiveReadCount(), start + 3);
  LoadSpeakerModel("Vantu8");
  EXPECT_EQ(ModelArchiveReadCount(), start + 3);
}

TEST(ModelCache, FailedRequestLeavesTheCacheEmpty) {
  const TempFolder folder;
  folder.AddShipped("Vantu8");
  LoadSpeakerModel("Vantu8");
  const std::uint64_t start = ModelArchiveReadCount();
  // Names compare with case; the archive of another spelling is not there.
  EXPECT_EQ(LoadError("vantu8"), "Unable to open zip file data.");
  EXPECT_EQ(LoadError(""), "Unable to open zip file data.");
  EXPECT_EQ(LoadError("Vantu8"), "");
  EXPECT_EQ(ModelArchiveReadCount(), start + 3);
  EXPECT_EQ(LoadError("Vantu8"), "");
  EXPECT_EQ(ModelArchiveReadCount(), start + 3);

  // A broken archive under the held name: the next request for that name reads again and fails again.
  modeltest::WriteBytes("Vantu16.bin", "not a zip");
  EXPECT_EQ(LoadError("Vantu16"), "Unable to open zip file data.");
  EXPECT_EQ(LoadError("Vantu16"), "Unable to open zip file data.");
  EXPECT_EQ(ModelArchiveReadCount(), start + 5);
}

TEST(ModelCache, GeneratedFixturesLoadOrFailWithTheirTexts) {
  struct Case {
    const char* fixture;
    const char* as;
    std::string error;  // empty: must load
  };
  const std::string json = "Error parsing JSON.";
  const std::vector<Case> cases = {
      {"unpacked8", "Vantu8", ""},
      {"narrow60", "Vantu16", ""},
      {"variants8", "Vantu8", ""},
      {"order5", "Vantu16", ""},
      {"order9", "Vantu24", ""},
      {"hardstep", "Vantu16", ""},
      {"itpars35", "Vantu8", ""},
      {"itpars249", "Vantu8", ""},
      {"deadamp", "Vantu16", ""},
      {"identityroll", "Vantu24", ""},
      {"caseentry", "Vantu8", ""},
      {"lowflatten", "Vantu16", ""},  // fails only when a design normalises its peaks
      {"no_tw", "Vantu16", json},
      {"twoway_int", "Vantu16", json},
      {"badjson", "Vantu8", json},
      {"empty_entry", "Vantu8", json},
      {"nboxes_frac", "Vantu8", json},
      {"reim", "Vantu8", json},
      {"deep", "Vantu8", json},
      {"in_folder", "Vantu8", "Unable to locate data in zip stream."},
      {"notzip", "Vantu8", "Unable to open zip file data."},
      {"offgrid", "Vantu8", Inconsistent("f must lie on the engine's frequency grid")},
      {"wrongtype", "Vantu16", Inconsistent("arraytype does not match the channel counts")},
      {"badchp", "Vantu8", Inconsistent("chp needs a valid pattern for every channel")},
      {"rowmismatch", "Vantu8", Inconsistent("H matrices need one row per angle and equal column counts")},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.fixture);
    const TempFolder folder;
    folder.AddFixture(c.fixture, c.as);
    EmptyCache();
    EXPECT_EQ(LoadError(c.as), c.error);
  }
}

TEST(ModelCache, FixturesCarryTheirVariants) {
  const TempFolder folder;
  folder.AddFixture("unpacked8", "Vantu8");
  folder.AddFixture("variants8", "Vantu16");  // a Vantu8 model under another name: its entry is not found
  EmptyCache();
  const ModelParameters& unpacked = LoadSpeakerModel("Vantu8");
  EXPECT_FALSE(unpacked.ispacked);
  EXPECT_EQ(unpacked.wf->chp.size(), 0);
  ASSERT_EQ(unpacked.wf->phi.size(), 721);
  // Unpacked models take radians as packed ones do.
  EXPECT_EQ(unpacked.wf->phi[0], -std::numbers::pi / 2);
  EXPECT_EQ(unpacked.wf->phi[1], (-90.0 + 0.25) * 0.017453292519943295);
  EXPECT_EQ(unpacked.wf->f.size(), 20);
  EXPECT_EQ(unpacked.wf->H.size(), 20u);
  EXPECT_EQ(unpacked.wf->H[0].cols(), 8);
  EXPECT_EQ(LoadError("Vantu16"), "Unable to locate data in zip stream.");

  std::filesystem::remove("Vantu8.bin");
  folder.AddFixture("variants8", "Vantu8");
  const ModelParameters& variants = LoadSpeakerModel("Vantu8");
  EXPECT_EQ(variants.flo, 50.0);
  EXPECT_EQ(variants.f_timbre[2], 10000.0);
  EXPECT_EQ(variants.wf->ChDacAmp.size(), 1);
  EXPECT_FALSE(variants.tw);
  EXPECT_EQ(variants.wf->rolloff_sosa.rows(), 1);
  EXPECT_EQ(variants.wf->rolloff_sosa.cols(), 6);
}

// One broken model per check of the model data, in the order of the checks.
TEST(ModelCache, InconsistentModelsFailWithTheCheckTheyBreak) {
  struct Case {
    const char* model;
    std::string error;
    std::function<void(SyntheticModel&)> breakIt;
  };
  const std::vector<Case> cases = {
      {"Vantu8", "phi must ascend with at least two angles",
       [](SyntheticModel& m) { std::swap(m.wf.phi[3], m.wf.phi[4]); }},
      {"Vantu16", "H needs one matrix per frequency", [](SyntheticModel& m) { m.tw->H.pop_back(); }},
      {"Vantu8", "H matrices need one row per angle and equal column counts",
       [](SyntheticModel& m) { m.wf.H[9].conservativeResize(Eigen::NoChange, 1); }},
      {"Vantu8", "driver_delay needs one row per angle and one column per channel",
       [](SyntheticModel& m) { m.wf.driver_delay.conservativeResize(36, Eigen::NoChange); }},
      {"Vantu16", "chp needs a valid pattern for every channel", [](SyntheticModel& m) { m.tw->chp.pop_back(); }},
      {"Vantu8", "Hdacamp needs one row per channel and one column per frequency",
       [](SyntheticModel& m) { m.wf.HdacampH.conservativeResize(Eigen::NoChange, 214); }},
      {"Vantu16", "Vclip needs one positive entry per channel", [](SyntheticModel& m) { m.tw->Vclip[2] = 0.0; }},
      {"Vantu16", "f must lie on the engine's frequency grid",
       [](SyntheticModel& m) {
         for (auto* way : {&m.wf, &*m.tw}) {
           way->f.pop_back();
           way->H.pop_back();
           way->HdacampH.conservativeResize(Eigen::NoChange, 214);
         }
       }},
      {"Vantu16", "both ways need the same frequencies", [](SyntheticModel& m) { m.tw->f[7] *= 1.0 + 1e-12; }},
      {"Vantu8", "Nboxes does not match the channel count", [](SyntheticModel& m) { m.wf.Nboxes = 2; }},
      {"Vantu24", "rolloff_sosa needs one section per box",
       [](SyntheticModel& m) { m.wf.rolloff_sosa.conservativeResize(1, Eigen::NoChange); }},
      {"Vantu40", "beta needs one value or one per box", [](SyntheticModel& m) { m.wf.beta.resize(2); }},
      {"Vantu8", "itpars must give at least one iteration", [](SyntheticModel& m) { m.wf.itpars = {0.49}; }},
      {"Vantu8", "itpars must give at most 1000 iterations", [](SyntheticModel& m) { m.wf.itpars = {1000.5}; }},
      {"Vantu8", "itpars must give at least one iteration", [](SyntheticModel& m) { m.wf.itpars.clear(); }},
      {"Vantu8", "arraytype does not match the channel counts", [](SyntheticModel& m) { m.arraytype = 2; }},
      {"Vantu16", "arraytype does not match the channel counts", [](SyntheticModel& m) { m.arraytype = 11; }},
      {"Vantu16", "f_timbre must ascend and be positive",
       [](SyntheticModel& m) {
         m.f_timbre = {0, 1000, 10000};
       }},
      {"Vantu16", "fx must lie between 0 Hz and half the sample rate", [](SyntheticModel& m) { m.fx = 48000.0; }},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.error);
    const TempFolder folder;
    SyntheticModel model = modelgen::MakeShippedModel(c.model);
    c.breakIt(model);
    Install(model);
    EmptyCache();
    EXPECT_EQ(LoadError(c.model), Inconsistent(c.error));
  }
  // An unpacked model off the grid.
  const TempFolder folder;
  SyntheticModel unpacked = modelgen::MakeUnpackedModel("Vantu8", 2);
  unpacked.wf.phi[10] += 1e-7;
  Install(unpacked);
  EmptyCache();
  EXPECT_EQ(LoadError("Vantu8"), Inconsistent("an unpacked model needs the 721-angle grid"));
  // The JSON checks come first.
  InstallText("Vantu8", "{\"flo\":50}");
  EmptyCache();
  EXPECT_EQ(LoadError("Vantu8"), "Error parsing JSON.");
}

// A libzip source that streams the JSON text of a model with a member "pad" in front holding padBytes bytes of
// zeros ("0,0,...,0"), without holding them in memory.
struct PaddedModelSource {
  std::string head;  // {"pad":[
  std::string tail;  // 0], and the rest of the model's text after its opening brace
  zip_uint64_t padBytes = 0;
  zip_uint64_t position = 0;
  zip_error_t error{};

  zip_uint64_t Size() const { return head.size() + padBytes + tail.size(); }
  char At(zip_uint64_t i) const {
    if (i < head.size()) return head[i];
    i -= head.size();
    if (i < padBytes) return i % 2 == 0 ? '0' : ',';
    return tail[i - padBytes];
  }
  static zip_int64_t Callback(void* state, void* data, zip_uint64_t length, zip_source_cmd_t command) {
    auto* self = static_cast<PaddedModelSource*>(state);
    switch (command) {
      case ZIP_SOURCE_OPEN:
        self->position = 0;
        return 0;
      case ZIP_SOURCE_READ: {
        const zip_uint64_t n = std::min(length, self->Size() - self->position);
        char* out = static_cast<char*>(data);
        for (zip_uint64_t i = 0; i < n; ++i) out[i] = self->At(self->position + i);
        self->position += n;
        return static_cast<zip_int64_t>(n);
      }
      case ZIP_SOURCE_CLOSE:
      case ZIP_SOURCE_FREE:
        return 0;
      case ZIP_SOURCE_STAT: {
        auto* stat = static_cast<zip_stat_t*>(data);
        zip_stat_init(stat);
        stat->size = self->Size();
        stat->valid |= ZIP_STAT_SIZE;
        return sizeof(zip_stat_t);
      }
      case ZIP_SOURCE_ERROR:
        return zip_error_to_data(&self->error, data, length);
      case ZIP_SOURCE_SUPPORTS:
        return zip_source_make_command_bitmap(ZIP_SOURCE_OPEN, ZIP_SOURCE_READ, ZIP_SOURCE_CLOSE, ZIP_SOURCE_STAT,
                                              ZIP_SOURCE_ERROR, ZIP_SOURCE_FREE, -1);
      default:
        zip_error_set(&self->error, ZIP_ER_OPNOTSUPP, 0);
        return -1;
    }
  }
};

// Writes "<name>.bin" holding the model text with padBytes bytes of zeros in front, deflated.
void InstallPadded(const std::string& name, const std::string& json, zip_uint64_t padBytes) {
  PaddedModelSource padded;
  padded.head = "{\"pad\":[";
  padded.tail = "0]," + json.substr(1);
  padded.padBytes = padBytes;
  zip_error_init(&padded.error);
  int error = 0;
  zip_t* za = zip_open((name + ".bin").c_str(), ZIP_CREATE | ZIP_TRUNCATE, &error);
  ASSERT_NE(za, nullptr);
  zip_source_t* source = zip_source_function(za, &PaddedModelSource::Callback, &padded);
  ASSERT_NE(source, nullptr);
  const zip_int64_t index = zip_file_add(za, (name + ".json").c_str(), source, 0);
  ASSERT_GE(index, 0);
  ASSERT_EQ(zip_set_file_compression(za, static_cast<zip_uint64_t>(index), ZIP_CM_DEFLATE, 9), 0);
  ASSERT_EQ(zip_close(za), 0);
}

// Kilobytes of a line "<key>: <n> kB" of /proc/self/status.
long StatusKilobytes(const std::string& key) {
  std::ifstream status("/proc/self/status");
  std::string line;
  while (std::getline(status, line)) {
    if (line.compare(0, key.size() + 1, key + ":") == 0) return std::stol(line.substr(key.size() + 1));
  }
  return -1;
}

// The generated Vantu16 archive's text, edited: each count, index or divisor the reader takes from the text is
// checked, and a text whose tree would take more memory than any valid model is refused before it is parsed.
TEST(ModelCache, EditedArchivesWithHostileNumbersAreRefused) {
  const std::string json = ReadModelJson((modeltest::ProgramFolder() / "Vantu16.bin").string(), "Vantu16.json");
  // The first occurrence is the tweeter's (its object comes first), or the woofer's for keys only it has.
  const auto edited = [&json](const std::string& from, const std::string& to) {
    const std::size_t at = json.find(from);
    EXPECT_NE(at, std::string::npos) << from;
    std::string text = json;
    return text.replace(at, from.size(), to);
  };
  const struct {
    const char* name;
    std::string text;
    std::string error;
  } cases[] = {
      {"tweeter itpars 2e9", edited("\"itpars\":[10]", "\"itpars\":[2e9]"),
       Inconsistent("itpars must give at most 1000 iterations")},
      {"tweeter itpars NaN", edited("\"itpars\":[10]", "\"itpars\":[NaN]"), "Error parsing JSON."},
      {"chp beyond the channel count", edited("\"chp\":[-2,1,1,1,1,1,1,2]", "\"chp\":[-2,1,1,1,1,1,1,9]"),
       Inconsistent("chp needs a valid pattern for every channel")},
      {"rolloff_sosa denominator all zero",
       edited("[[1,0,0,1,355.4306350526693,63165.46816697189]]", "[[1,0,0,0,0,0]]"),
       Inconsistent("rolloff_sosa needs a finite response at every frequency")},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.name);
    const TempFolder folder;
    InstallText("Vantu16", c.text);
    EmptyCache();
    EXPECT_EQ(LoadError("Vantu16"), c.error);
  }

  // A member of 128 MiB of zeros, under 1 MB deflated: 64 million values would take some 6 GB of tree.
  const TempFolder folder;
  InstallPadded("Vantu16", json, 128ull * 1024 * 1024);
  EXPECT_LT(std::filesystem::file_size("Vantu16.bin"), 1024u * 1024u);
  EmptyCache();
  const long before = StatusKilobytes("VmRSS");
  std::ofstream("/proc/self/clear_refs") << "5";  // the peak starts again from the current size
  EXPECT_EQ(LoadError("Vantu16"), "Model data exceed the memory budget.");
  // The values are counted while the entry is inflated, so it is refused before it is all held: the peak rises by
  // less than the entry's size (49 MB measured), far below the 300 MB a load may take.
  // (ThreadSanitizer's shadow pages of the inflated bytes add to the peak, so its build checks the refusal only.)
  const long peakRise = StatusKilobytes("VmHWM") - before;
  if (!testsupport::kUnderThreadSanitizer) EXPECT_LT(peakRise, 128L * 1024) << "kB";
}

// A way that would need more memory on the angle grid than the largest valid way is refused before it is
// unpacked: one channel more than the largest box table holds, at every frequency, or a measured matrix of two
// angles and 10400 patterns, which the grid makes 120 MB.
TEST(ModelCache, UnpackingIsBoundedByTheLargestValidWay) {
  const struct {
    const char* name;
    const char* model;
    std::function<void(modelgen::SyntheticWay&)> widen;
  } cases[] = {
      {"49 channels", "Vantu64",
       [](modelgen::SyntheticWay& w) {
         w.driverpos.push_back(w.driverpos.back() + 0.1125);
         w.driver_delay.conservativeResize(Eigen::NoChange, 49);
         w.driver_delay.col(48).setZero();
         w.chp.push_back(1);
       }},
      {"10400 patterns", "Vantu8",
       [](modelgen::SyntheticWay& w) {
         w.phi = {-90.0, 90.0};
         w.driver_delay = Eigen::MatrixXd::Zero(2, w.driver_delay.cols());
         w.f = {w.f[0]};
         w.H = {Eigen::MatrixXcd::Zero(2, 10400)};
       }},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.name);
    const TempFolder folder;
    SyntheticModel model = modelgen::MakeShippedModel(c.model);
    c.widen(model.wf);
    Install(model);
    EmptyCache();
    EXPECT_EQ(LoadError(c.model), "Model data exceed the memory budget.");
  }
}

// Export-level cases: the built library, loaded by full path.
class Engine {
 public:
  Engine() {
    copy_ = std::filesystem::temp_directory_path() / ("kolvar_model_" + std::to_string(getpid()) + ".so");
    std::filesystem::copy_file(modeltest::ProgramFolder() / "libKolvar_Dll.so", copy_,
                               std::filesystem::copy_options::overwrite_existing);
    handle_ = dlopen(copy_.c_str(), RTLD_NOW | RTLD_LOCAL);
  }
  ~Engine() {
    if (handle_ != nullptr) dlclose(handle_);
    std::error_code ec;
    std::filesystem::remove(copy_, ec);
  }
  Engine(const Engine&) = delete;
  Engine& operator=(const Engine&) = delete;

  template <class Fn>
  Fn Bind(const char* name) const {
    return reinterpret_cast<Fn>(handle_ != nullptr ? dlsym(handle_, name) : nullptr);
  }
  std::string ErrorText() const {
    std::array<char, 1024> buffer{};
    Bind<Kolvar_Get_Error_Fn>("Kolvar_Get_Error")(buffer.data(), 1023);
    return buffer.data();
  }
  bool Loaded() const { return handle_ != nullptr; }

 private:
  std::filesystem::path copy_;
  void* handle_ = nullptr;
};

TEST(ModelCache, ExportsChooseCheckAndCacheTheModels) {
  const Engine engine;
  ASSERT_TRUE(engine.Loaded());
  ASSERT_EQ(engine.Bind<Kolvar_MatLabInit_Fn>("Kolvar_MatLabInit")(), 1);
  const auto check = engine.Bind<Kolvar_Initial_Check_Fn>("Kolvar_Initial_Check");
  const auto setup = engine.Bind<Kolvar_Setup_Speaker_Fn>("Kolvar_Setup_Speaker");
  ASSERT_NE(check, nullptr);
  ASSERT_NE(setup, nullptr);
  const TempFolder folder;
  for (const std::string& name : modelgen::ShippedModelNames()) {
    if (name != "Vantu80") folder.AddShipped(name);
  }
  EXPECT_EQ(check(), 1);
  folder.AddShipped("Vantu80");
  EXPECT_EQ(check(), 1);
  EXPECT_EQ(engine.ErrorText(), "");

  EXPECT_EQ(setup(6.9), 1);  // Vantu48
  // Served from the cache: the archive is not read again.
  std::filesystem::rename("Vantu48.bin", "Vantu48.away");
  EXPECT_EQ(setup(6.0), 1);
  EXPECT_EQ(setup(1.0), 1);
  EXPECT_EQ(setup(6.2), -1);
  EXPECT_EQ(engine.ErrorText(), "Unable to open zip file data.");
  std::filesystem::rename("Vantu48.away", "Vantu48.bin");
  EXPECT_EQ(setup(-0.5), -1);  // Vantu0
  EXPECT_EQ(engine.ErrorText(), "Unable to open zip file data.");
  EXPECT_EQ(setup(10.0), 1);  // Vantu32LS
  EXPECT_EQ(setup(std::nan("")), -1);
  EXPECT_EQ(engine.ErrorText(), "Invalid speaker type.");
  EXPECT_EQ(setup(1e300), -1);
  EXPECT_EQ(engine.ErrorText(), "Invalid speaker type.");

  std::filesystem::remove("Vantu24.bin");
  std::filesystem::remove("Vantu64.bin");
  EXPECT_EQ(check(), -1);
  EXPECT_EQ(engine.ErrorText(), "Could not open file Vantu24.bin.");
}

}  // namespace
}  // namespace KolvarLib
