// The exported C interface of libKolvar_Dll.so.  Each export checks the caller's pointers and sizes, calls the
// engine inside RunExport and turns the outcome into a status; no exception ever leaves an export.
#include <algorithm>
#include <cmath>
#include <cstdint>
#include <stdexcept>
#include <string>
#include <utility>

#include "ComputeSoundField.h"
#include "DesignSteeringFilters.h"
#include "KolvarLibrary.h"
#include "ModelCache.h"
#include "SfioOperations.h"
#include "SteeringFilterFiles.h"
#include "kolvar_abi.h"

using namespace KolvarLib;

namespace {

const char* const kInvalidVenue = "Invalid venue item list.";

// The exports that evaluate the current set need a design first.
void RequireDesignedSet() {
  if (!LibraryHasDesignedSet()) {
    throw std::runtime_error("You must run at least one optimization before you can use the steering filter set");
  }
}

// The channel responses of the current set, kept between Kolvar_Greens calls until a design replaces the set.
ChannelResponseCache& ResponseCache() {
  static ChannelResponseCache cache;
  static std::uint64_t generation = 0;
  if (generation != LibrarySetGeneration()) {
    cache.Clear();
    generation = LibrarySetGeneration();
  }
  return cache;
}

// A caller's SFIO way fits a way of the model: its channel count, 1..maxFreq frequencies that are positive,
// finite and ascending, arrays for every channel and finite values.  Nothing of the way is changed.
bool SfioWayFits(const SfioWay& way, Eigen::Index channels, int maxFreq) {
  if (way.nchan != channels || way.nfreq < 1 || way.nfreq > maxFreq || way.freq == nullptr) return false;
  if (way.nchan > 0 && (way.re == nullptr || way.im == nullptr)) return false;
  for (int k = 0; k < way.nfreq; ++k) {
    const double f = way.freq[k];
    if (!std::isfinite(f) || !(f > 0.0) || (k > 0 && !(f > way.freq[k - 1]))) return false;
  }
  for (int c = 0; c < way.nchan; ++c) {
    if (way.re[c] == nullptr || way.im[c] == nullptr) return false;
    for (int k = 0; k < way.nfreq; ++k) {
      if (!std::isfinite(way.re[c][k]) || !std::isfinite(way.im[c][k])) return false;
    }
  }
  return true;
}

// Arrays for the first count channels of a response request.
bool ChannelArraysPresent(double* const* re, double* const* im, Eigen::Index count) {
  if (count == 0) return true;
  if (re == nullptr || im == nullptr) return false;
  for (Eigen::Index j = 0; j < count; ++j) {
    if (re[j] == nullptr || im[j] == nullptr) return false;
  }
  return true;
}

// Column j of responses (one row per frequency) into the caller's arrays re[j] and im[j].
void CopyChannelResponses(const MatrixXcd& responses, Eigen::Index count, double* const* re, double* const* im) {
  for (Eigen::Index j = 0; j < count; ++j) {
    for (Eigen::Index k = 0; k < responses.rows(); ++k) {
      re[j][k] = responses(k, j).real();
      im[j][k] = responses(k, j).imag();
    }
  }
}

}  // namespace

extern "C" {

int Kolvar_MatLabInit(void) {
  // -2 for a reported failure or a std::exception, -1 for anything else.
  return RunExport(
      [] {
        if (!InitLibrary()) {
          SetLibraryErrorText("Problem on Kolvar::Init.");
          return -2;
        }
        return 1;
      },
      -2);
}

void Kolvar_MatLabClose(void) {
  // The library's objects live until it is unloaded.
}

int Kolvar_Initial_Check(void) {
  return RunExport([] { return InitialCheck(); });
}

int Kolvar_Get_Error(char* aString, int aBufferSize) { return CopyErrorText(aString, aBufferSize); }

int Kolvar_Setup_Speaker(double aSpeakerType) {
  return RunExport([&] {
    if (!std::isfinite(aSpeakerType) || std::fabs(aSpeakerType) > 1e6) {
      SetLibraryErrorText("Invalid speaker type.");
      return -1;
    }
    // The name is set before loading and keeps the new name when the load fails.
    SetLibraryModelName(SpeakerModelName(static_cast<int>(aSpeakerType)));
    LoadSpeakerModel(LibraryModelName());
    return 1;
  });
}

int Kolvar_Get_Frequencies(int aNumFrequsMax, int* aNumFrequs, double* aFrequs) {
  return RunExport([&] {
    const EngineSettings& settings = LibrarySettings();
    const int n = CountFrequencies(settings.freq_low, settings.freq_high, settings.octave_step);
    if (aNumFrequs != nullptr) {
      *aNumFrequs = n;
    }
    if (n > aNumFrequsMax) {
      return -1;  // the error text stays as it was
    }
    if (aFrequs == nullptr) {
      SetLibraryErrorText("Invalid frequency buffer.");
      return -1;
    }
    const VectorXd frequencies = AnalysisFrequencies(settings);
    for (Eigen::Index i = 0; i < frequencies.size(); ++i) {
      aFrequs[i] = frequencies(i);
    }
    return 1;
  });
}

int Kolvar_Get_Nchannels(int* aNumWooferChannels, int* aNumTweeterChannels) {
  return RunExport([&] {
    if (aNumWooferChannels == nullptr || aNumTweeterChannels == nullptr) {
      SetLibraryErrorText("Invalid channel count pointers.");
      return -1;
    }
    // One output shift per channel; the empty set held before the first design answers 0 and 0.
    const SteeringFilterSet& set = LibraryCurrentSet();
    *aNumWooferChannels = static_cast<int>(set.wf.ChannelCount());
    *aNumTweeterChannels = static_cast<int>(set.tw.ChannelCount());
    return 1;
  });
}

int Kolvar_Optimizer(double aHeight,
                     double aAlpha,
                     int aNumVenueItems,
                     int /*aNumVenueItemFields*/,
                     const double* aVenueItems,
                     double aXta,
                     double aYta,
                     double aImplicit_DontCare,
                     double aMasterBeta,
                     double aFillHoles) {
  return RunExport([&] {
    // A master beta out of range is refused before the model is fetched or anything is computed.
    (void)MasterBetaPasses(aMasterBeta);
    const ModelParameters& model = LoadSpeakerModel(LibraryModelName());
    // Seven groups of aNumVenueItems values, whatever the field count says.
    if (!std::isfinite(aHeight) || !std::isfinite(aAlpha) || aNumVenueItems < 0 ||
        (aNumVenueItems > 0 && aVenueItems == nullptr)) {
      SetLibraryErrorText(kInvalidVenue);
      return -1;
    }
    const std::size_t n = static_cast<std::size_t>(aNumVenueItems);
    OptimiserParams request;
    for (std::size_t i = 0; i < n; ++i) {
      VenueItem item;
      item.x1 = aVenueItems[i];
      item.x2 = aVenueItems[n + i];
      item.y1 = aVenueItems[2 * n + i];
      item.y2 = aVenueItems[3 * n + i];
      item.SPL1 = aVenueItems[4 * n + i];
      item.SPL2 = aVenueItems[5 * n + i];
      item.IsPrimary = aVenueItems[6 * n + i] != 0.0;  // NaN counts as true, -0.0 as false
      // A primary item's levels become its targets; other items' levels are not read.
      const bool levelsFinite = !item.IsPrimary || (std::isfinite(item.SPL1) && std::isfinite(item.SPL2));
      if (!std::isfinite(item.x1) || !std::isfinite(item.x2) || !std::isfinite(item.y1) || !std::isfinite(item.y2) ||
          !levelsFinite) {
        SetLibraryErrorText(kInvalidVenue);
        return -1;
      }
      request.venueItems.push_back(item);
    }
    request.xta = aXta;
    request.yta = aYta;
    request.implicitDontCare = aImplicit_DontCare != 0.0;
    request.masterBeta = aMasterBeta;
    request.fillHoles = aFillHoles != 0.0;
    request.exchange = &LibrarySfio();
    request.optimise = 1;
    // The current set is replaced only after the run has returned.
    StoreDesignedSet(DesignSteeringFilters(model, aHeight, aAlpha, std::move(request)));
    return 1;
  });
}

int Kolvar_Greens(double aHeight,
                  double aAlpha,
                  const double* ax,
                  const double* ay,
                  int NumObPoints,
                  double af_Index1,
                  double af_Index2,
                  double* aH,
                  double* aHeadroom) {
  return RunExport([&] {
    const ModelParameters& model = LoadSpeakerModel(LibraryModelName());
    RequireDesignedSet();
    const double nf = model.wf != nullptr ? static_cast<double>(model.wf->f.size()) : 0.0;
    // 1-based positions, truncated toward zero; checked as doubles so that no conversion overflows.
    const double i1 = std::trunc(af_Index1);
    const double i2 = std::trunc(af_Index2);
    if (!std::isfinite(af_Index1) || !std::isfinite(af_Index2) || !(1.0 <= i1 && i1 <= i2 && i2 <= nf)) {
      SetLibraryErrorText("Frequency index range out of bounds.");
      return -1;
    }
    if (NumObPoints < 0 || (NumObPoints > 0 && (ax == nullptr || ay == nullptr))) {
      SetLibraryErrorText("Observation points must be finite.");
      return -1;
    }
    if (aHeadroom == nullptr || (NumObPoints > 0 && aH == nullptr)) {
      SetLibraryErrorText("Invalid result buffer.");
      return -1;
    }
    const VectorXd x = Eigen::Map<const VectorXd>(ax, NumObPoints);
    const VectorXd y = Eigen::Map<const VectorXd>(ay, NumObPoints);
    const SoundFieldResult result =
        ComputeSoundField(model, LibraryCurrentSet(), aHeight, aAlpha, x, y, static_cast<Eigen::Index>(i1) - 1,
                          static_cast<Eigen::Index>(i2) - 1, LibraryResponseCurve(), LibrarySettings(), &ResponseCache());
    // Column-major: the values of all frequencies of point 0, then of point 1, and so on.
    Eigen::Map<MatrixXd>(aH, result.field.rows(), result.field.cols()) = result.field;
    *aHeadroom = result.headroom;
    return 1;
  });
}

int Kolvar_Get_SFIO(SFIO* aSfio) {
  return RunExport([&] {
    const SFIO& record = LibrarySfio();
    if (record.arraytype == 0) {
      SetLibraryErrorText("You must run at least one optimization before you can read a valid SFIO struct");
      return -1;
    }
    if (aSfio == nullptr) {
      SetLibraryErrorText("Invalid SFIO struct.");
      return -1;
    }
    CopySfio(&record, aSfio);
    return 1;
  });
}

int Kolvar_Get_SFIO_pointer(SFIO** aSfio) {
  return RunExport([&] {
    SFIO& record = LibrarySfio();
    if (record.arraytype == 0) {
      if (aSfio != nullptr) {
        *aSfio = nullptr;
      }
      SetLibraryErrorText(
          "You must run at least one optimization before you can read a pointer to a valid SFIO struct");
      return -1;
    }
    if (aSfio == nullptr) {
      SetLibraryErrorText("Invalid SFIO struct.");
      return -1;
    }
    *aSfio = &record;
    return 1;
  });
}

int Kolvar_Put_SFIO_and_design_SFs(const SFIO* aSfio) {
  return RunExport([&] {
    if (LibraryModelName().empty()) {
      SetLibraryErrorText("You must call Kolvar_Setup_Speaker before loading up a Steering Filter set");
      return -1;
    }
    const ModelParameters& model = LoadSpeakerModel(LibraryModelName());
    SFIO& record = LibrarySfio();
    if (aSfio == nullptr) {
      SetLibraryErrorText("Invalid SFIO struct.");
      return -1;
    }
    // The caller's record is checked completely before anything is copied, so a refused record never reaches
    // the exchange record.
    if (aSfio->arraytype < 1 || aSfio->arraytype > 10 || aSfio->arraytype != model.arraytype ||
        (record.arraytype != 0 && aSfio->arraytype != record.arraytype)) {
      SetLibraryErrorText("New SFIO does not match presently loaded Vantu model");
      return -1;
    }
    const bool wooferFits = SfioWayFits(aSfio->wf, model.wf->driverpos.size(), 215);
    const bool tweeterFits =
        !model.twoway || (model.tw != nullptr && SfioWayFits(aSfio->tw, model.tw->driverpos.size(), 216));
    if (!wooferFits || !tweeterFits) {
      SetLibraryErrorText("Invalid SFIO struct.");
      return -1;
    }
    CopySfio(aSfio, &record);
    OptimiserParams request;
    request.masterBeta = 1.0;
    request.exchange = &record;
    request.optimise = 0;
    StoreDesignedSet(DesignSteeringFilters(model, 0.0, 0.0, std::move(request)));
    return 1;
  });
}

int Kolvar_SF_Response(SfResponseRequest* aRequest) {
  return RunExport([&] {
    RequireDesignedSet();
    const SteeringFilterSet& set = LibraryCurrentSet();
    const char* const kTooMany = "Requested channel count exceeds the steering filter set.";
    if (aRequest == nullptr || aRequest->nfreq < 0 || (aRequest->nfreq > 0 && aRequest->freqs == nullptr)) {
      SetLibraryErrorText(kTooMany);
      return -1;
    }
    const SfResponseRequest& request = *aRequest;
    const Eigen::Index wooferCount = std::max(0, request.wf_channels);
    const Eigen::Index tweeterCount = request.tw_channels < 1 ? 0 : request.tw_channels;
    // The tweeter pointers are not read unless tweeter channels are asked for.
    if (wooferCount > set.wf.ChannelCount() || tweeterCount > set.tw.ChannelCount() ||
        !ChannelArraysPresent(request.wf_re, request.wf_im, wooferCount) ||
        !ChannelArraysPresent(request.tw_re, request.tw_im, tweeterCount)) {
      SetLibraryErrorText(kTooMany);
      return -1;
    }
    const VectorXd freqs = Eigen::Map<const VectorXd>(request.freqs, request.nfreq);
    if (!freqs.allFinite()) {
      SetLibraryErrorText("Response frequencies must be finite.");
      return -1;
    }
    const double fs = LibrarySettings().sample_rate;
    // Both ways are computed before any caller array is written, and nothing non-finite is handed out.
    const MatrixXcd woofer = wooferCount > 0 ? set.wf.ChannelResponses(freqs, fs) : MatrixXcd();
    const MatrixXcd tweeter = tweeterCount > 0 ? set.tw.ChannelResponses(freqs, fs) : MatrixXcd();
    if (!woofer.allFinite() || !tweeter.allFinite()) {
      SetLibraryErrorText("Channel responses are not finite.");
      return -1;
    }
    CopyChannelResponses(woofer, wooferCount, request.wf_re, request.wf_im);
    CopyChannelResponses(tweeter, tweeterCount, request.tw_re, request.tw_im);
    return 1;
  });
}

int Kolvar_Write_Files(const char* aPath, const char* aFilename) {
  return RunExport([&] {
    RequireDesignedSet();
    if (aPath == nullptr || aFilename == nullptr) {
      SetLibraryErrorText("Invalid file name.");
      return -1;
    }
    // No separator is put between the two: the caller ends aPath with one.
    const std::string base = std::string(aPath) + aFilename;
    // The box filter files and the response file as one set: a failure at any file leaves the earlier set whole.
    WriteSteeringFilterFiles(base, LibraryCurrentSet(), LibrarySettings());
    return 1;
  });
}

}  // extern "C"
