// Fuzzes the exchange record at the interface, on a real model (the generated Vantu16, both ways): arbitrary SFIO
// records go to Kolvar_Put_SFIO_and_design_SFs, which refuses them or designs a set from them; every set it
// designs is then evaluated by Kolvar_Greens and Kolvar_SF_Response and read back with Kolvar_Get_SFIO.  Nothing
// may crash or read out of bounds, and an export that reports success must hand back finite values only (the
// target aborts otherwise).
//
// The input's choices are made so that zero bytes (and missing ones, which FuzzedDataProvider reads as 0) choose
// what a design of the model gives: an input of zeros is a valid record, and each choice away from it spoils one
// part.
#include <fuzzer/FuzzedDataProvider.h>
#include <unistd.h>

#include <algorithm>
#include <bit>
#include <cmath>
#include <cstddef>
#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <string_view>
#include <vector>

#include "QuantiseFirWeights.h"
#include "VantuTestPaths.h"
#include "kolvar_abi.h"

namespace {

constexpr int kChannels = 8;             // per way of the Vantu16 model
constexpr int kWooferFrequencies = 134;  // the lowest analysis frequencies a woofer design keeps
constexpr int kTweeterFrequencies = 93;  // the highest ones a tweeter design keeps
constexpr int kPoints = 3;

std::vector<double>& Grid() {
  static std::vector<double> grid;
  return grid;
}

[[noreturn]] void Fail(const char* what) {
  std::fprintf(stderr, "fuzz_engine_sfio: %s\n", what);
  std::abort();
}

// A double of any bit pattern: NaN, infinities and subnormals included.
double AnyDouble(FuzzedDataProvider& in) { return std::bit_cast<double>(in.ConsumeIntegral<std::uint64_t>()); }

// One way of a caller's record, with arrays of exactly the declared sizes.
struct CallerWay {
  std::vector<double> freq;
  std::vector<std::vector<double>> re;
  std::vector<std::vector<double>> im;
  std::vector<double*> reP;
  std::vector<double*> imP;
  SfioWay way{};

  CallerWay(FuzzedDataProvider& in, int firstGridFrequency, int frequencies) {
    const int channelChoice = in.ConsumeIntegralInRange(0, 15);
    way.nchan = channelChoice == 0 ? kChannels : channelChoice - 4;
    const int countChoice = in.ConsumeIntegralInRange(0, 3);
    way.nfreq = countChoice == 0 ? frequencies : countChoice == 1 ? 1 : in.ConsumeIntegralInRange(-2, 230);
    const std::size_t nfreq = way.nfreq > 0 ? static_cast<std::size_t>(way.nfreq) : 0;
    const std::size_t nchan = way.nchan > 0 ? static_cast<std::size_t>(way.nchan) : 0;

    freq.resize(nfreq);
    const int frequencyMode = in.ConsumeIntegralInRange(0, 3);
    double f = in.ConsumeFloatingPointInRange(-10.0, 30000.0);
    const double step = in.ConsumeFloatingPointInRange(-1.0, 500.0);
    for (std::size_t k = 0; k < nfreq; ++k) {
      const std::size_t g = static_cast<std::size_t>(firstGridFrequency) + k;
      if (frequencyMode == 0) {
        freq[k] = g < Grid().size() ? Grid()[g] : Grid().back() * static_cast<double>(g);
      } else if (frequencyMode == 1) {
        freq[k] = f;
        f += step;
      } else {
        freq[k] = AnyDouble(in);
      }
    }

    const int valueMode = in.ConsumeIntegralInRange(0, 3);
    const double magnitude = in.ConsumeFloatingPointInRange(1e-3, 1e3);
    re.assign(nchan, std::vector<double>(nfreq));
    im.assign(nchan, std::vector<double>(nfreq));
    for (std::size_t c = 0; c < nchan; ++c) {
      for (std::size_t k = 0; k < nfreq; ++k) {
        if (valueMode == 0) {
          // A smooth response with a delay that differs per channel.
          const double phase = 0.01 * static_cast<double>((c + 1) * k);
          re[c][k] = magnitude * std::cos(phase);
          im[c][k] = -magnitude * std::sin(phase);
        } else if (valueMode == 1) {
          re[c][k] = in.ConsumeFloatingPointInRange(-magnitude, magnitude);
          im[c][k] = in.ConsumeFloatingPointInRange(-magnitude, magnitude);
        } else {
          re[c][k] = AnyDouble(in);
          im[c][k] = AnyDouble(in);
        }
      }
      reP.push_back(re[c].data());
      imP.push_back(im[c].data());
    }
    way.freq = freq.data();
    way.re = reP.data();
    way.im = imP.data();
    // Missing arrays, rarely.
    switch (in.ConsumeIntegralInRange(0, 15)) {
      case 1:
        way.freq = nullptr;
        break;
      case 2:
        way.re = nullptr;
        break;
      case 3:
        if (nchan > 0) imP[nchan - 1] = nullptr;
        break;
      default:
        break;
    }
  }
};

void CheckGreens(FuzzedDataProvider& in) {
  double x[kPoints];
  double y[kPoints];
  for (int j = 0; j < kPoints; ++j) {
    x[j] = in.ConsumeFloatingPointInRange(-50.0, 200.0);
    y[j] = in.ConsumeFloatingPointInRange(-50.0, 50.0);
  }
  const double height = in.ConsumeFloatingPointInRange(-10.0, 30.0);
  const double alpha = in.ConsumeFloatingPointInRange(-90.0, 90.0);
  const double i1 = 1.0 + in.ConsumeIntegralInRange(0, 214);
  const double i2 = i1 + in.ConsumeIntegralInRange(0, 214);
  std::vector<double> h(215 * kPoints, 0.0);
  double headroom = 0.0;
  if (Kolvar_Greens(height, alpha, x, y, kPoints, i1, i2, h.data(), &headroom) != 1) return;
  const auto written = static_cast<std::size_t>(std::min(i2, 215.0) - i1 + 1.0) * kPoints;
  for (std::size_t k = 0; k < written; ++k) {
    if (!std::isfinite(h[k])) Fail("Kolvar_Greens succeeded with a value that is not finite");
  }
  if (!std::isfinite(headroom)) Fail("Kolvar_Greens succeeded with a headroom that is not finite");
}

void CheckResponses(FuzzedDataProvider& in) {
  constexpr int kFrequencies = 4;
  double freqs[kFrequencies];
  for (double& f : freqs) f = in.ConsumeBool() ? AnyDouble(in) : in.ConsumeFloatingPointInRange(0.0, 48000.0);
  std::vector<double> values(4 * kChannels * kFrequencies, 0.0);
  double* arrays[4][kChannels];
  for (int a = 0; a < 4; ++a) {
    for (int c = 0; c < kChannels; ++c) arrays[a][c] = values.data() + (a * kChannels + c) * kFrequencies;
  }
  SfResponseRequest request{kFrequencies, kChannels, kChannels, freqs, arrays[0], arrays[1], arrays[2], arrays[3]};
  if (Kolvar_SF_Response(&request) != 1) return;
  for (const double v : values) {
    if (!std::isfinite(v)) Fail("Kolvar_SF_Response succeeded with a value that is not finite");
  }
}

}  // namespace

extern "C" int LLVMFuzzerInitialize(int* /*argc*/, char*** /*argv*/) {
  // The generated archives lie in the program folder of the build, and the engine opens them by bare name.  Once
  // loaded the model stays in the engine's cache, so the fuzzer goes back to its own folder (corpus and artifact
  // paths may be relative to it).
  char here[4096];
  if (::getcwd(here, sizeof here) == nullptr || ::chdir(vantu_test::BinDir()) != 0) {
    Fail("cannot enter the program folder");
  }
  (void)KolvarLib::SetFirMessageSink([](std::string_view) {});
  if (Kolvar_MatLabInit() != 1 || Kolvar_Setup_Speaker(2) != 1) Fail("the Vantu16 model does not load");
  if (::chdir(here) != 0) Fail("cannot return to the starting folder");
  int n = 0;
  Grid().resize(256);
  if (Kolvar_Get_Frequencies(256, &n, Grid().data()) != 1) Fail("no frequency list");
  Grid().resize(static_cast<std::size_t>(n));
  return 0;
}

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
  FuzzedDataProvider in(data, size);
  const int typeChoice = in.ConsumeIntegralInRange(0, 15);
  CallerWay woofer(in, 0, kWooferFrequencies);
  CallerWay tweeter(in, static_cast<int>(Grid().size()) - kTweeterFrequencies, kTweeterFrequencies);
  const SFIO record{woofer.way, tweeter.way, typeChoice == 0 ? 2 : typeChoice - 4};
  if (Kolvar_Put_SFIO_and_design_SFs(&record) != 1) return 0;
  // The field needs the channel responses of the new set at every model frequency, ten times the cost of the
  // design itself, so the first byte evaluates it for one input in sixteen (the all-zero input among them).
  if (size > 0 && data[0] % 16 == 0) CheckGreens(in);
  CheckResponses(in);
  // The library's record read back into one caller record, which the next read frees and fills again.
  static SFIO copy{};
  if (Kolvar_Get_SFIO(&copy) != 1) Fail("Kolvar_Get_SFIO failed after a design");
  return 0;
}
