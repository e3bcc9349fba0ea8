// The computation exports end to end, through the built libKolvar_Dll.so loaded by full path as the designer
// loads it: model choice, design, field, exchange record, channel responses and files.  Each test loads its own
// copy of the library, so it starts from the state right after loading.
#include <dlfcn.h>
#include <unistd.h>

#include <gtest/gtest.h>

#include <array>
#include <cmath>
#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <limits>
#include <map>
#include <string>
#include <vector>

#include "ModelGenerator.h"
#include "ModelTestSupport.h"
#include "SaveFileAtomic.h"
#include "kolvar_abi.h"
#include "EngineTestConstants.h"

namespace {

namespace fs = std::filesystem;

using enginetest::kLibraryPath;

// A loaded private copy of the library with its exports bound, working in a temporary folder that holds the
// shipped model archives.
class Engine {
 public:
  Engine() {
    for (const char* name : {"Vantu8", "Vantu16", "Vantu32", "Vantu64"}) folder_.AddShipped(name);
    const fs::path copy = folder_.Path() / "libKolvar_Dll.so";
    fs::copy_file(kLibraryPath, copy);
    handle_ = dlopen(copy.c_str(), RTLD_NOW | RTLD_LOCAL);
    if (handle_ == nullptr) return;
    init = Bind<Kolvar_MatLabInit_Fn>("Kolvar_MatLabInit");
    setupSpeaker = Bind<Kolvar_Setup_Speaker_Fn>("Kolvar_Setup_Speaker");
    initialCheck = Bind<Kolvar_Initial_Check_Fn>("Kolvar_Initial_Check");
    getError = Bind<Kolvar_Get_Error_Fn>("Kolvar_Get_Error");
    getNchannels = Bind<Kolvar_Get_Nchannels_Fn>("Kolvar_Get_Nchannels");
    getFrequencies = Bind<Kolvar_Get_Frequencies_Fn>("Kolvar_Get_Frequencies");
    optimizer = Bind<Kolvar_Optimizer_Fn>("Kolvar_Optimizer");
    greens = Bind<Kolvar_Greens_Fn>("Kolvar_Greens");
    getSfio = Bind<Kolvar_Get_SFIO_Fn>("Kolvar_Get_SFIO");
    getSfioPointer = Bind<Kolvar_Get_SFIO_pointer_Fn>("Kolvar_Get_SFIO_pointer");
    putSfio = Bind<Kolvar_Put_SFIO_and_design_SFs_Fn>("Kolvar_Put_SFIO_and_design_SFs");
    sfResponse = Bind<Kolvar_SF_Response_Fn>("Kolvar_SF_Response");
    writeFiles = Bind<Kolvar_Write_Files_Fn>("Kolvar_Write_Files");
    init();
  }
  ~Engine() {
    if (handle_ != nullptr) dlclose(handle_);
  }
  Engine(const Engine&) = delete;
  Engine& operator=(const Engine&) = delete;

  bool Loaded() const { return handle_ != nullptr; }
  const fs::path& Folder() const { return folder_.Path(); }

  std::string Error() const {
    std::array<char, 1024> buffer{};
    getError(buffer.data(), 1023);
    return buffer.data();
  }

  // Field values of the points at the 1-based frequency positions i1..i2, point after point.
  std::vector<double> Greens(const std::vector<double>& x, const std::vector<double>& y, double i1, double i2,
                             double* headroom, int* status, double height = 1.0, double alpha = 0.0) const {
    const auto rows = static_cast<std::size_t>(std::trunc(i2) - std::trunc(i1) + 1);
    std::vector<double> h(std::max<std::size_t>(rows, 1) * x.size(), -1.0);
    *status = greens(height, alpha, x.data(), y.data(), static_cast<int>(x.size()), i1, i2, h.data(), headroom);
    return h;
  }

  Kolvar_MatLabInit_Fn init = nullptr;
  Kolvar_Setup_Speaker_Fn setupSpeaker = nullptr;
  Kolvar_Initial_Check_Fn initialCheck = nullptr;
  Kolvar_Get_Error_Fn getError = nullptr;
  Kolvar_Get_Nchannels_Fn getNchannels = nullptr;
  Kolvar_Get_Frequencies_Fn getFrequencies = nullptr;
  Kolvar_Optimizer_Fn optimizer = nullptr;
  Kolvar_Greens_Fn greens = nullptr;
  Kolvar_Get_SFIO_Fn getSfio = nullptr;
  Kolvar_Get_SFIO_pointer_Fn getSfioPointer = nullptr;
  Kolvar_Put_SFIO_and_design_SFs_Fn putSfio = nullptr;
  Kolvar_SF_Response_Fn sfResponse = nullptr;
  Kolvar_Write_Files_Fn writeFiles = nullptr;

 private:
  template <class Fn>
  Fn Bind(const char* name) const {
    return reinterpret_cast<Fn>(dlsym(handle_, name));
  }

  modeltest::TempFolder folder_;
  void* handle_ = nullptr;
};

// A caller's SFIO record.  Kolvar_Get_SFIO fills it with arrays of the library, which frees them itself when the
// record is filled again; the interface has no call that gives them back otherwise, so the test frees the last
// ones (they come from malloc).
struct CallerRecord {
  SFIO r{};
  CallerRecord() = default;
  CallerRecord(const CallerRecord&) = delete;
  CallerRecord& operator=(const CallerRecord&) = delete;
  ~CallerRecord() {
    for (SfioWay* way : {&r.wf, &r.tw}) {
      for (int c = 0; c < way->nchan; ++c) {
        std::free(way->re[c]);
        std::free(way->im[c]);
      }
      std::free(way->re);
      std::free(way->im);
      std::free(way->freq);
    }
  }
};

// One venue item: ends (x1, y1), (x2, y2), levels and role.
struct Item {
  double x1, y1, x2, y2, spl1, spl2;
  bool primary;
};

// The venue in the field-major layout of the interface: all x1, all x2, all y1, all y2, all SPL1, all SPL2, all
// IsPrimary.
std::vector<double> Pack(const std::vector<Item>& items) {
  const std::size_t n = items.size();
  std::vector<double> v(7 * n);
  for (std::size_t i = 0; i < n; ++i) {
    v[i] = items[i].x1;
    v[n + i] = items[i].x2;
    v[2 * n + i] = items[i].y1;
    v[3 * n + i] = items[i].y2;
    v[4 * n + i] = items[i].spl1;
    v[5 * n + i] = items[i].spl2;
    v[6 * n + i] = items[i].primary ? 1.0 : 0.0;
  }
  return v;
}

// The audience: ear height 1.2 m from 2 m to 20 m, 86 dB falling to 74 dB.
const Item kAudience{2.0, 1.2, 20.0, 1.2, 86.0, 74.0, true};
// A second audience area: a raked stand behind the stalls.
const Item kStand{20.0, 1.2, 28.0, 4.0, 75.0, 72.0, true};
// The silent item: a ceiling 12 m high over the front half of the stalls.
const Item kSilentCeiling{2.0, 12.0, 10.0, 12.0, 0.0, 0.0, false};

int Optimise(const Engine& e, const std::vector<Item>& items, double implicitDontCare, double height = 1.0,
             double alpha = 0.0, double masterBeta = 1.0) {
  const std::vector<double> packed = Pack(items);
  return e.optimizer(height, alpha, static_cast<int>(items.size()), 7, packed.data(), 0.0, 0.0, implicitDontCare,
                     masterBeta, 0.0);
}

// A frequency band as the designer evaluates it: the 0-based positions of the first and last engine frequency
// inside the band's limits.
struct Band {
  int first;
  int last;
};

Band BandOf(const Engine& e, double fLow, double fHigh) {
  std::vector<double> f(256);
  int n = 0;
  EXPECT_EQ(e.getFrequencies(static_cast<int>(f.size()), &n, f.data()), 1);
  Band band{-1, -1};
  for (int k = 0; k < n; ++k) {
    if (f[k] >= fLow && f[k] <= fHigh) {
      if (band.first < 0) band.first = k;
      band.last = k;
    }
  }
  return band;
}

// Band level in dB of every point, as the designer computes it: the mean of the field values over the band's
// frequencies.
std::vector<double> BandLevels(const Engine& e, const std::vector<double>& x, const std::vector<double>& y, Band band,
                               double* headroom) {
  int status = 0;
  const std::vector<double> h = e.Greens(x, y, band.first + 1, band.last + 1, headroom, &status);
  EXPECT_EQ(status, 1) << e.Error();
  const auto n = static_cast<std::size_t>(band.last - band.first + 1);
  std::vector<double> levels(x.size());
  for (std::size_t j = 0; j < x.size(); ++j) {
    double sum = 0.0;
    for (std::size_t k = 0; k < n; ++k) sum += h[j * n + k];
    levels[j] = 10.0 * std::log10(sum / static_cast<double>(n));
  }
  return levels;
}

struct ModelCase {
  double type;       // argument of Kolvar_Setup_Speaker
  int woofers;       // channel counts the model reports
  int tweeters;
  int nf;            // frequencies of the model
  int boxes;         // box files written
};

class DesignedModel : public ::testing::TestWithParam<ModelCase> {};

// On every reference model, a single audience item and a venue of stalls, a stand and a silent ceiling both
// design.  Levels are band levels as the designer shows them: the broadband 125 Hz .. 8 kHz and the mid band
// 250 Hz .. 2 kHz.  Along the stalls the broadband level follows the targets within 5 dB after the common offset
// (measured 1.5 to 4.1 dB).  Each point of the ceiling is compared with the stalls at the same distance from the
// column, so that the difference is the column's steering and not the distance law: in the mid band it is at
// least 10 dB below (measured 13.3 dB Vantu8, 17.2 dB Vantu32, 14.7 dB Vantu64).  Over the whole broadband the
// two-way columns reach much less (measured 11.9, 5.1 and 1.6 dB): their tweeters sit 0.1125 m apart, so from
// about 2.4 kHz on the grating lobes of the beam that covers the stalls fall on the ceiling, where no choice of
// channel responses can tell the two directions apart (the optimiser's own responses, before the FIR stage, do
// no better there).
TEST_P(DesignedModel, OptimiserSteersTheFieldOntoTheAudience) {
  const ModelCase c = GetParam();
  Engine e;
  ASSERT_TRUE(e.Loaded()) << dlerror();
  ASSERT_EQ(e.setupSpeaker(c.type), 1) << e.Error();
  int woofers = -1;
  int tweeters = -1;
  ASSERT_EQ(e.getNchannels(&woofers, &tweeters), 1);
  EXPECT_EQ(woofers, 0);  // nothing designed yet
  EXPECT_EQ(tweeters, 0);
  const Band broadband = BandOf(e, 125.0, 8000.0);
  const Band midBand = BandOf(e, 250.0, 2000.0);
  ASSERT_EQ(broadband.first, 32);
  ASSERT_EQ(broadband.last, 175);

  ASSERT_EQ(Optimise(e, {kAudience}, 0.0), 1) << e.Error();
  ASSERT_EQ(e.getNchannels(&woofers, &tweeters), 1);
  EXPECT_EQ(woofers, c.woofers);
  EXPECT_EQ(tweeters, c.tweeters);

  // Points along the audience, and their targets.
  std::vector<double> x, y, target;
  for (double px = 3.0; px <= 19.0; px += 2.0) {
    x.push_back(px);
    y.push_back(1.2);
    target.push_back(86.0 + (74.0 - 86.0) * (px - 2.0) / 18.0);
  }
  double headroom = 0.0;
  auto deviation = [&](const std::vector<double>& levels) {
    double offset = 0.0;
    for (std::size_t j = 0; j < x.size(); ++j) offset += (levels[j] - target[j]) / static_cast<double>(x.size());
    double worst = 0.0;
    for (std::size_t j = 0; j < x.size(); ++j) worst = std::max(worst, std::fabs(levels[j] - target[j] - offset));
    return worst;
  };
  const double single = deviation(BandLevels(e, x, y, broadband, &headroom));
  EXPECT_TRUE(std::isfinite(headroom));
  EXPECT_LT(single, 5.0);

  ASSERT_EQ(Optimise(e, {kAudience, kStand, kSilentCeiling}, 1.0), 1) << e.Error();
  const double venue = deviation(BandLevels(e, x, y, broadband, &headroom));
  EXPECT_TRUE(std::isfinite(headroom));
  EXPECT_LT(venue, 5.0);
  // Ceiling points, then the stalls at the same distances from the column's foot (0, 1 m).
  std::vector<double> px, py;
  for (const double cx : {2.8, 4.4, 6.0, 7.6, 9.2}) {
    px.push_back(cx);
    py.push_back(12.0);
  }
  for (std::size_t j = 0; j < 5; ++j) {
    const double d = std::hypot(px[j], py[j] - 1.0);
    px.push_back(std::sqrt(d * d - 0.2 * 0.2));
    py.push_back(1.2);
  }
  auto quietest = [&](Band band) {
    const std::vector<double> levels = BandLevels(e, px, py, band, &headroom);
    double worst = std::numeric_limits<double>::infinity();
    for (std::size_t j = 0; j < 5; ++j) worst = std::min(worst, levels[5 + j] - levels[j]);
    return worst;
  };
  const double midBelow = quietest(midBand);
  const double broadBelow = quietest(broadband);
  EXPECT_GT(midBelow, 10.0);
  std::printf("[ measured ] type %g: audience deviation %.2f dB (single item), %.2f dB (venue); ceiling below the "
              "stalls at the same distance by %.1f dB (mid band), %.1f dB (broadband); headroom %.2f dB\n",
              c.type, single, venue, midBelow, broadBelow, headroom);

  // The box files and the response file.
  ASSERT_EQ(e.writeFiles((e.Folder().string() + "/").c_str(), "result"), 1) << e.Error();
  for (int k = 1; k <= c.boxes; ++k) EXPECT_TRUE(fs::exists(e.Folder() / ("result_box" + std::to_string(k) + ".bef")));
  EXPECT_FALSE(fs::exists(e.Folder() / ("result_box" + std::to_string(c.boxes + 1) + ".bef")));
  const auto sfrSize = fs::file_size(e.Folder() / "result_SFR.bin");
  const auto expected = c.tweeters == 0 ? 2 + 241 + 482 * c.woofers : 3 + 241 + 482 * (c.woofers + c.tweeters);
  EXPECT_EQ(sfrSize, 8U * static_cast<unsigned>(expected));
  EXPECT_FALSE(fs::exists(e.Folder() / "result.bef"));
}

INSTANTIATE_TEST_SUITE_P(ReferenceModels, DesignedModel,
                         ::testing::Values(ModelCase{1, 8, 0, 215, 1}, ModelCase{4, 16, 16, 215, 2},
                                           ModelCase{7, 48, 16, 215, 6}),
                         [](const auto& info) { return "Type" + std::to_string(static_cast<int>(info.param.type)); });

// A single designed Vantu16 library for the remaining cases.
class DesignedEngine : public ::testing::Test {
 protected:
  void SetUp() override {
    ASSERT_TRUE(e_.Loaded()) << dlerror();
    ASSERT_EQ(e_.setupSpeaker(2), 1) << e_.Error();
  }
  void Design() { ASSERT_EQ(Optimise(e_, {kAudience}, 0.0), 1) << e_.Error(); }

  Engine e_;
};

// Whether a file is mapped into this process.
bool IsMapped(const fs::path& file) {
  std::ifstream maps("/proc/self/maps");
  std::string line;
  while (std::getline(maps, line)) {
    if (line.find(file.string()) != std::string::npos) return true;
  }
  return false;
}

// A library that has run its worker threads unloads completely: the threads end and no per-thread state keeps
// the file mapped (the designer may load and unload the engine more than once).
TEST(LoadedEngine, UnloadsAfterAThreadedFieldComputation) {
  fs::path library;
  {
    Engine e;
    ASSERT_TRUE(e.Loaded()) << dlerror();
    library = e.Folder() / "libKolvar_Dll.so";
    ASSERT_EQ(e.setupSpeaker(7), 1) << e.Error();
    ASSERT_EQ(Optimise(e, {kAudience}, 0.0), 1) << e.Error();
    std::vector<double> x, y;
    for (int j = 0; j < 400; ++j) {
      x.push_back(1.0 + 0.1 * j);
      y.push_back(1.2);
    }
    double headroom = 0.0;
    int status = 0;
    (void)e.Greens(x, y, 1, 215, &headroom, &status);
    ASSERT_EQ(status, 1) << e.Error();
    EXPECT_TRUE(IsMapped(library));
  }
  EXPECT_FALSE(IsMapped(library));
}

TEST_F(DesignedEngine, BeforeAnyDesignTheSetAndTheRecordAreRefused) {
  double headroom = 0.0;
  int status = 0;
  (void)e_.Greens({5.0}, {1.0}, 1, 1, &headroom, &status);
  EXPECT_EQ(status, -1);
  const std::string noSet = "You must run at least one optimization before you can use the steering filter set";
  EXPECT_EQ(e_.Error(), noSet);
  EXPECT_EQ(e_.writeFiles("/tmp/", "x"), -1);
  EXPECT_EQ(e_.Error(), noSet);

  SFIO* pointer = reinterpret_cast<SFIO*>(0x1);
  EXPECT_EQ(e_.getSfioPointer(&pointer), -1);
  EXPECT_EQ(pointer, nullptr);
  CallerRecord record;
  EXPECT_EQ(e_.getSfio(&record.r), -1);
  EXPECT_EQ(e_.Error(), "You must run at least one optimization before you can read a valid SFIO struct");
  EXPECT_EQ(record.r.arraytype, 0);
}

TEST_F(DesignedEngine, AFailedOptimisationKeepsTheEarlierSet) {
  Design();
  double before = 0.0;
  double after = 0.0;
  int status = 0;
  const std::vector<double> h1 = e_.Greens({5.0, 9.0}, {1.2, 2.0}, 1, 215, &before, &status);
  ASSERT_EQ(status, 1);
  EXPECT_EQ(Optimise(e_, {kAudience, Item{-4.0, 1.0, -2.0, 1.0, 80.0, 80.0, true}}, 0.0), -1);
  EXPECT_EQ(e_.Error(), "At least one VI is out of sight.");
  EXPECT_EQ(Optimise(e_, {Item{1.0, 1.0, 2.0, std::nan(""), 80.0, 80.0, true}}, 0.0), -1);
  EXPECT_EQ(e_.Error(), "Invalid venue item list.");
  const std::vector<double> h2 = e_.Greens({5.0, 9.0}, {1.2, 2.0}, 1, 215, &after, &status);
  ASSERT_EQ(status, 1);
  EXPECT_EQ(h1, h2);
  EXPECT_EQ(before, after);
}

TEST_F(DesignedEngine, GreensChecksItsIndexRangeAndGivesOneRowForOneFrequency) {
  Design();
  double headroom = 0.0;
  int status = 0;
  const std::vector<double> all = e_.Greens({4.0, 8.0}, {1.2, 1.2}, 1, 215, &headroom, &status);
  ASSERT_EQ(status, 1);
  const std::vector<double> one = e_.Greens({4.0, 8.0}, {1.2, 1.2}, 3.9, 3.2, &headroom, &status);
  ASSERT_EQ(status, 1);
  EXPECT_EQ(one[0], all[2]);
  EXPECT_EQ(one[1], all[215 + 2]);
  for (const auto& [i1, i2] : std::vector<std::pair<double, double>>{
           {0.0, 5.0}, {3.0, 216.0}, {5.0, 4.0}, {std::nan(""), 3.0}, {1.0, 1e300}}) {
    std::vector<double> buffer(4, -1.0);
    const double x[2] = {4.0, 8.0};
    EXPECT_EQ(e_.greens(1.0, 0.0, x, x, 2, i1, i2, buffer.data(), &headroom), -1) << i1 << " " << i2;
    EXPECT_EQ(e_.Error(), "Frequency index range out of bounds.");
    EXPECT_EQ(buffer[0], -1.0);
  }
  // A set designed for another model is not evaluated with this one.
  ASSERT_EQ(e_.setupSpeaker(1), 1);
  (void)e_.Greens({4.0}, {1.2}, 1, 2, &headroom, &status);
  EXPECT_EQ(status, -1);
  EXPECT_EQ(e_.Error(), "Steering filter set does not match presently loaded Vantu model");
}

TEST_F(DesignedEngine, FreeFieldLawAndPointsBehindTheColumn) {
  // A column tilted 5 degrees down, so that its main axis runs into the audience it covers.
  const double alpha = -5.0;
  ASSERT_EQ(Optimise(e_, {kAudience}, 0.0, 1.0, alpha), 1) << e_.Error();
  double headroom = 0.0;
  int status = 0;
  // On the main axis far away (through the woofer way's reference point, 0.45 m up the column), each frequency
  // on its own.
  const double a = alpha * 3.141592653589793 / 180.0;
  std::vector<double> x, y;
  for (const double r : {5000.0, 10000.0}) {
    x.push_back(-0.45 * std::sin(a) + r * std::cos(a));
    y.push_back(1.0 + 0.45 * std::cos(a) + r * std::sin(a));
  }
  const std::vector<double> far = e_.Greens(x, y, 1, 215, &headroom, &status, 1.0, alpha);
  ASSERT_EQ(status, 1);
  double worst = 0.0;
  std::size_t worstK = 0;
  for (std::size_t k = 0; k < 215; ++k) {
    const double error = std::fabs(10.0 * std::log10(far[k] / far[215 + k]) - 20.0 * std::log10(2.0));
    if (error > worst) {
      worst = error;
      worstK = k;
    }
  }
  EXPECT_LT(worst, 0.1) << "at frequency position " << worstK + 1;
  std::printf("[ measured ] free-field law: largest deviation from 6.02 dB per doubling %.4f dB\n", worst);
  const std::vector<double> behind = e_.Greens({-3.0, -0.5}, {1.0, 20.0}, 1, 215, &headroom, &status, 1.0, alpha);
  ASSERT_EQ(status, 1);
  for (const double value : behind) EXPECT_EQ(value, 0.0);
}

TEST_F(DesignedEngine, SfioRoundTripDesignsTheSameSetAndRefusedRecordsChangeNothing) {
  SFIO* pointer = nullptr;
  Design();
  ASSERT_EQ(e_.getSfioPointer(&pointer), 1);
  SFIO* again = nullptr;
  ASSERT_EQ(e_.getSfioPointer(&again), 1);
  EXPECT_EQ(pointer, again);
  EXPECT_EQ(pointer->arraytype, 2);

  CallerRecord holder;
  SFIO& copy = holder.r;
  ASSERT_EQ(e_.getSfio(&copy), 1);
  EXPECT_EQ(copy.wf.nchan, 8);
  EXPECT_EQ(copy.tw.nchan, 8);
  double h1 = 0.0;
  double h2 = 0.0;
  int status = 0;
  const std::vector<double> before = e_.Greens({3.0, 7.0, 15.0}, {1.2, 1.2, 4.0}, 1, 215, &h1, &status);
  ASSERT_EQ(e_.putSfio(&copy), 1) << e_.Error();
  const std::vector<double> after = e_.Greens({3.0, 7.0, 15.0}, {1.2, 1.2, 4.0}, 1, 215, &h2, &status);
  EXPECT_EQ(before, after);
  EXPECT_EQ(h1, h2);

  // Refused records: another array type, a wrong channel count, frequencies out of order, a missing array.
  const double saved = copy.wf.freq[1];
  CallerRecord held;
  auto refused = [&](const char* text) {
    EXPECT_EQ(e_.putSfio(&copy), -1);
    EXPECT_EQ(e_.Error(), text);
    ASSERT_EQ(e_.getSfio(&held.r), 1);
    EXPECT_EQ(held.r.arraytype, 2);
    EXPECT_EQ(held.r.wf.freq[1], saved);
    EXPECT_EQ(held.r.wf.nchan, 8);
    const std::vector<double> now = e_.Greens({3.0, 7.0, 15.0}, {1.2, 1.2, 4.0}, 1, 215, &h2, &status);
    EXPECT_EQ(now, before);
  };
  copy.arraytype = 3;
  refused("New SFIO does not match presently loaded Vantu model");
  copy.arraytype = 2;
  copy.wf.nchan = 7;
  refused("Invalid SFIO struct.");
  copy.wf.nchan = 8;
  copy.wf.freq[1] = copy.wf.freq[0];
  refused("Invalid SFIO struct.");
  copy.wf.freq[1] = saved;
  double* keep = copy.tw.re[3];
  copy.tw.re[3] = nullptr;
  refused("Invalid SFIO struct.");
  copy.tw.re[3] = keep;
  EXPECT_EQ(e_.putSfio(&copy), 1);
  ASSERT_EQ(e_.getSfio(&copy), 1);  // frees the copy's arrays before filling it again
}

TEST_F(DesignedEngine, PutSfioNeedsAModelAndARecordOfItsType) {
  SFIO record{};
  ASSERT_EQ(e_.initialCheck(), -1);  // empties the model name (not every archive is here)
  EXPECT_EQ(e_.putSfio(&record), -1);
  EXPECT_EQ(e_.Error(), "You must call Kolvar_Setup_Speaker before loading up a Steering Filter set");
  ASSERT_EQ(e_.setupSpeaker(2), 1);
  // With no record held, a record of the wrong type is refused and not kept either.
  record.arraytype = 1;
  EXPECT_EQ(e_.putSfio(&record), -1);
  EXPECT_EQ(e_.Error(), "New SFIO does not match presently loaded Vantu model");
  SFIO* pointer = nullptr;
  EXPECT_EQ(e_.getSfioPointer(&pointer), -1);
}

TEST_F(DesignedEngine, ChannelResponsesOfTheSet) {
  Design();
  std::vector<double> freqs = {100.0, 1000.0, 5000.0};
  std::vector<std::vector<double>> re(8, std::vector<double>(3, 0.0));
  std::vector<std::vector<double>> im = re;
  std::vector<double*> reP, imP;
  for (int j = 0; j < 8; ++j) {
    reP.push_back(re[static_cast<std::size_t>(j)].data());
    imP.push_back(im[static_cast<std::size_t>(j)].data());
  }
  SfResponseRequest request{};
  request.nfreq = 3;
  request.wf_channels = 8;
  request.tw_channels = 0;
  request.freqs = freqs.data();
  request.wf_re = reP.data();
  request.wf_im = imP.data();
  request.tw_re = reinterpret_cast<double**>(0x1);  // never read with a tweeter count of 0
  request.tw_im = reinterpret_cast<double**>(0x1);
  ASSERT_EQ(e_.sfResponse(&request), 1) << e_.Error();
  double energy = 0.0;
  for (int j = 0; j < 8; ++j) energy += re[static_cast<std::size_t>(j)][1] * re[static_cast<std::size_t>(j)][1];
  EXPECT_GT(energy, 0.0);

  request.wf_channels = 9;
  EXPECT_EQ(e_.sfResponse(&request), -1);
  EXPECT_EQ(e_.Error(), "Requested channel count exceeds the steering filter set.");
  request.wf_channels = 8;
  request.tw_channels = 9;
  request.tw_re = reP.data();
  request.tw_im = imP.data();
  EXPECT_EQ(e_.sfResponse(&request), -1);
  request.tw_channels = 8;
  EXPECT_EQ(e_.sfResponse(&request), 1);
}

// The files of a folder with their bytes, hidden ones (temporaries of saves) included.
std::map<std::string, std::string> FolderContents(const fs::path& folder) {
  std::map<std::string, std::string> files;
  for (const auto& entry : fs::directory_iterator(folder)) {
    files[entry.path().filename().string()] = entry.is_regular_file() ? modeltest::ReadBytes(entry.path()) : "<dir>";
  }
  return files;
}

// A set of filter files is written as a whole: when its third file (the response file of a two-box column)
// cannot be written, the call fails with the system's reason and every file of the earlier set keeps its bytes;
// no temporary is left.  A leftover temporary of a killed save goes with the next save of its file.
TEST(LoadedEngine, WriteFilesReplacesTheWholeSetOrNothing) {
  Engine e;
  ASSERT_TRUE(e.Loaded()) << dlerror();
  ASSERT_EQ(e.setupSpeaker(4), 1) << e.Error();  // Vantu32: two box files and the response file
  const fs::path out = e.Folder() / "out";
  fs::create_directory(out);
  const std::string path = out.string() + "/";
  ASSERT_EQ(Optimise(e, {kAudience}, 0.0), 1) << e.Error();
  ASSERT_EQ(e.writeFiles(path.c_str(), "result"), 1) << e.Error();
  const std::map<std::string, std::string> earlier = FolderContents(out);
  ASSERT_EQ(earlier.size(), 3u);
  ASSERT_EQ(Optimise(e, {kStand}, 0.0), 1) << e.Error();  // another set

  struct Case {
    const char* name;
    void (*block)(const fs::path& third);
    const char* reason;
  };
  const Case cases[] = {
      {"a directory of its name",
       [](const fs::path& third) {
         fs::remove(third);
         fs::create_directory(third);
       },
       "Is a directory"},
      {"a read-only file", [](const fs::path& third) { fs::permissions(third, fs::perms::owner_read); },
       "Permission denied"},
  };
  const fs::path third = out / "result_SFR.bin";
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    for (const auto& [name, bytes] : earlier) modeltest::WriteBytes(out / name, bytes);
    c.block(third);
    const std::map<std::string, std::string> before = FolderContents(out);
    EXPECT_EQ(e.writeFiles(path.c_str(), "result"), -1);
    EXPECT_EQ(e.Error(), "Could not write file " + third.string() + ": " + c.reason + ".");
    EXPECT_EQ(FolderContents(out), before);
    fs::permissions(third, fs::perms::owner_all, fs::perm_options::add);
    fs::remove_all(third);
  }

  const std::string stale = platform::SaveTemporaryPrefix((out / "result_box2.bef").string()) + "Ab12Cd";
  modeltest::WriteBytes(stale, "half of a killed save");
  ASSERT_EQ(e.writeFiles(path.c_str(), "result"), 1) << e.Error();
  const std::map<std::string, std::string> now = FolderContents(out);
  EXPECT_EQ(now.size(), 3u);
  EXPECT_FALSE(fs::exists(stale));
  EXPECT_NE(now.at("result_box1.bef"), earlier.at("result_box1.bef"));
}

// The one-way Vantu8 model at its lowest eight frequencies with the woofer default itpars, installed under the
// archive name that speaker type `type` chooses ("Vantu" + 8 type), so that several variants can sit side by side.
void InstallSmallModel(const Engine& e, int type, double itpars) {
  modelgen::SyntheticModel model = modelgen::MakeShippedModel("Vantu8");
  constexpr std::size_t kFrequencies = 8;
  model.wf.f.resize(kFrequencies);
  model.wf.H.resize(kFrequencies);
  model.wf.HdacampH.conservativeResize(Eigen::NoChange, static_cast<Eigen::Index>(kFrequencies));
  model.wf.itpars = {itpars};
  const std::string name = "Vantu" + std::to_string(8 * type);
  modelgen::WriteZipArchive((e.Folder() / (name + ".bin")).string(), {{name + ".json", modelgen::ModelJson(model)}});
}

// Every value of the exchange record, way after way.
std::vector<double> RecordValues(const Engine& e) {
  CallerRecord record;
  EXPECT_EQ(e.getSfio(&record.r), 1) << e.Error();
  std::vector<double> values;
  for (const SfioWay* way : {&record.r.wf, &record.r.tw}) {
    for (int c = 0; c < way->nchan; ++c) {
      values.insert(values.end(), way->re[c], way->re[c] + way->nfreq);
      values.insert(values.end(), way->im[c], way->im[c] + way->nfreq);
    }
  }
  return values;
}

// Master beta sets the woofer passes, (int) ceil(10 beta), below 1 the way's default.  A pass count is recognised
// by its design: the record equals that of master beta 0 on a model whose default is that count.  A beta that is
// not finite or lies above 100 is refused before anything else, the model fetch included.
TEST(LoadedEngine, MasterBetaSetsThePassesOrIsRefusedBeforeAnyWork) {
  Engine e;
  ASSERT_TRUE(e.Loaded()) << dlerror();
  constexpr int kUnderTest = 0;  // default 3 passes
  const std::map<int, int> defaultOfType = {{kUnderTest, 3}, {-1, 1}, {11, 10}, {12, 1000}};
  std::map<int, std::vector<double>> recordOfPasses;
  for (const auto& [type, passes] : defaultOfType) {
    InstallSmallModel(e, type, passes);
    ASSERT_EQ(e.setupSpeaker(type), 1) << e.Error();
    ASSERT_EQ(Optimise(e, {kAudience}, 0.0, 1.0, 0.0, 0.0), 1) << e.Error();
    recordOfPasses[passes] = RecordValues(e);
  }
  for (const auto& [passes, record] : recordOfPasses) {
    if (passes != 3) EXPECT_NE(record, recordOfPasses[3]) << passes << " passes design like 3";
  }

  ASSERT_EQ(e.setupSpeaker(kUnderTest), 1) << e.Error();
  const struct {
    double beta;
    int passes;
  } kept[] = {{0.0, 3}, {-1.0, 3}, {0.05, 1}, {1.0, 10}, {100.0, 1000}};
  for (const auto& c : kept) {
    SCOPED_TRACE(c.beta);
    ASSERT_EQ(Optimise(e, {kAudience}, 0.0, 1.0, 0.0, c.beta), 1) << e.Error();
    EXPECT_EQ(RecordValues(e), recordOfPasses[c.passes]);
  }

  const std::vector<double> designed = RecordValues(e);
  ASSERT_EQ(e.setupSpeaker(5), -1);  // Vantu40 is not in the folder: any model fetch would fail
  for (const double beta : {std::nan(""), HUGE_VAL, -HUGE_VAL, 1e300, 100.01}) {
    SCOPED_TRACE(beta);
    EXPECT_EQ(Optimise(e, {kAudience}, 0.0, 1.0, 0.0, beta), -1);
    EXPECT_EQ(e.Error(), "Master beta must be finite and at most 100.");
  }
  EXPECT_EQ(RecordValues(e), designed);
}

// The role flag is true for every value but 0.0 and -0.0 (NaN and the smallest subnormal included); the field
// count is not read; the levels of a primary item must be finite.
TEST(LoadedEngine, VenueItemEdgeCases) {
  Engine e;
  ASSERT_TRUE(e.Loaded()) << dlerror();
  InstallSmallModel(e, 0, 10);
  ASSERT_EQ(e.setupSpeaker(0), 1) << e.Error();
  const auto optimise = [&e](double flag, int fields, double spl1) {
    std::vector<double> packed = Pack({kAudience});
    packed[4] = spl1;
    packed[6] = flag;
    return e.optimizer(1.0, 0.0, 1, fields, packed.data(), 0.0, 0.0, 0.0, 1.0, 0.0);
  };
  ASSERT_EQ(optimise(1.0, 7, kAudience.spl1), 1) << e.Error();
  const std::vector<double> primary = RecordValues(e);
  const struct {
    const char* name;
    double flag;
    int fields;
    double spl1;
    const char* error;  // nullptr: designs as the primary item
  } cases[] = {
      {"IsPrimary -0.0 is a silent item", -0.0, 7, kAudience.spl1,
       "No venue item with a level target is large enough."},
      {"IsPrimary NaN", std::nan(""), 7, kAudience.spl1, nullptr},
      {"IsPrimary smallest subnormal", std::numeric_limits<double>::denorm_min(), 7, kAudience.spl1, nullptr},
      {"three fields announced, seven read", 1.0, 3, kAudience.spl1, nullptr},
      {"SPL NaN", 1.0, 7, std::nan(""), "Invalid venue item list."},
      {"SPL +Inf", 1.0, 7, HUGE_VAL, "Invalid venue item list."},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.name);
    if (c.error == nullptr) {
      ASSERT_EQ(optimise(c.flag, c.fields, c.spl1), 1) << e.Error();
    } else {
      EXPECT_EQ(optimise(c.flag, c.fields, c.spl1), -1);
      EXPECT_EQ(e.Error(), c.error);
    }
    EXPECT_EQ(RecordValues(e), primary);  // a refused call keeps the last design
  }
}

// No export hands back a value that is not finite as a success: points or a column beyond any scale, frequencies
// that are not numbers, and sets designed from records of 1e300 or 1e-300 (whose field or headroom overflows) fail
// with a text.
TEST_F(DesignedEngine, NonFiniteResultsAreFailures) {
  Design();
  double headroom = 0.0;
  int status = 0;
  const std::string field = "Sound field is not finite at the observation points.";
  const struct {
    const char* name;
    double x, y, height, alpha;
    const char* error;
  } points[] = {
      {"x 1e300", 1e300, 1.2, 1.0, 0.0, field.c_str()},
      {"column height 1e300", 5.0, 1.2, 1e300, 0.0, field.c_str()},
      // Distances beyond the range of doubles: the point's direction is a ratio of two infinities.
      {"point and column 2e308 apart", 5.0, 1e308, -1e308, 10.0, field.c_str()},
      {"an ordinary point", 5.0, 1.2, 1.0, 0.0, nullptr},
  };
  for (const auto& c : points) {
    SCOPED_TRACE(c.name);
    const std::vector<double> h = e_.Greens({c.x}, {c.y}, 1, 215, &headroom, &status, c.height, c.alpha);
    if (c.error == nullptr) {
      EXPECT_EQ(status, 1) << e_.Error();
    } else {
      EXPECT_EQ(status, -1);
      EXPECT_EQ(e_.Error(), c.error);
    }
  }

  std::vector<double> re(8, 0.0);
  std::vector<double> im(8, 0.0);
  std::vector<double*> reP(8, re.data());
  std::vector<double*> imP(8, im.data());
  for (double frequency : {std::nan(""), HUGE_VAL}) {
    SCOPED_TRACE(frequency);
    SfResponseRequest request{};
    request.nfreq = 1;
    request.wf_channels = 8;
    request.freqs = &frequency;
    request.wf_re = reP.data();
    request.wf_im = imP.data();
    EXPECT_EQ(e_.sfResponse(&request), -1);
    EXPECT_EQ(e_.Error(), "Response frequencies must be finite.");
    EXPECT_EQ(re, std::vector<double>(8, 0.0));
  }

  for (const auto& [value, error] :
       std::vector<std::pair<double, std::string>>{{1e300, field}, {1e-300, "Headroom is not finite."}}) {
    SCOPED_TRACE(value);
    CallerRecord record;
    ASSERT_EQ(e_.getSfio(&record.r), 1);
    for (SfioWay* way : {&record.r.wf, &record.r.tw}) {
      for (int c = 0; c < way->nchan; ++c) {
        std::fill(way->re[c], way->re[c] + way->nfreq, value);
        std::fill(way->im[c], way->im[c] + way->nfreq, 0.0);
      }
    }
    ASSERT_EQ(e_.putSfio(&record.r), 1) << e_.Error();
    (void)e_.Greens({5.0}, {1.2}, 1, 215, &headroom, &status);
    EXPECT_EQ(status, -1);
    EXPECT_EQ(e_.Error(), error);
  }
}

// Owned arrays of an SFIO way of one model: nchan channels of nfreq ascending frequencies, all values 1.
struct OwnedWay {
  std::vector<double> freq;
  std::vector<std::vector<double>> re;
  std::vector<double*> reP;
  std::vector<double*> imP;

  OwnedWay(int nchan, int nfreq) : freq(static_cast<std::size_t>(nfreq)), re(static_cast<std::size_t>(nchan)) {
    for (int k = 0; k < nfreq; ++k) freq[static_cast<std::size_t>(k)] = 50.0 + 100.0 * k;
    for (auto& channel : re) channel.assign(static_cast<std::size_t>(nfreq), 1.0);
    for (auto& channel : re) reP.push_back(channel.data());
    imP = reP;
  }
  SfioWay Way() {
    return SfioWay{static_cast<int>(freq.size()), static_cast<int>(re.size()), freq.data(), reP.data(), imP.data()};
  }
};

// The frequency counts that fit the FIR design tables (at most 215 woofer and 216 tweeter frequencies) are checked
// before the record is copied: a longer record is refused and the held record stays as it was.
TEST_F(DesignedEngine, SfioFrequencyCountsBeyondTheDesignTablesAreRefusedBeforeTheCopy) {
  Design();
  const std::vector<double> held = RecordValues(e_);
  const struct {
    int wooferFrequencies;
    int tweeterFrequencies;
    int status;
  } cases[] = {{216, 93, -1}, {134, 217, -1}, {215, 216, 1}};
  for (const auto& c : cases) {
    SCOPED_TRACE(std::to_string(c.wooferFrequencies) + " / " + std::to_string(c.tweeterFrequencies));
    OwnedWay woofer(8, c.wooferFrequencies);
    OwnedWay tweeter(8, c.tweeterFrequencies);
    const SFIO record{woofer.Way(), tweeter.Way(), 2};
    EXPECT_EQ(e_.putSfio(&record), c.status) << e_.Error();
    if (c.status == -1) {
      EXPECT_EQ(e_.Error(), "Invalid SFIO struct.");
      EXPECT_EQ(RecordValues(e_), held);
    }
  }
}

}  // namespace
