// The exported C interface of libKolvar_Dll.so.  Each export checks the caller's pointers and sizes, calls the
// engine inside RunExport and turns the outcome into a status; no exception ever leaves an export.
#include <cmath>
#include <stdexcept>
#include <string>

#include "KolvarLibrary.h"
#include "ModelCache.h"
#include "kolvar_abi.h"

using namespace KolvarLib;

namespace {

// Exports whose engine work is not part of this build fail through the frame with this text.
[[noreturn]] void NotAvailable(const char* exportName) {
  throw std::runtime_error(std::string(exportName) + ": not available in this build of the engine.");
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
    // No design has run in this build, so the current set is empty.
    *aNumWooferChannels = 0;
    *aNumTweeterChannels = 0;
    return 1;
  });
}

int Kolvar_Optimizer(double /*aHeight*/,
                     double /*aAlpha*/,
                     int /*aNumVenueItems*/,
                     int /*aNumVenueItemFields*/,
                     const double* /*aVenueItems*/,
                     double /*aXta*/,
                     double /*aYta*/,
                     double /*aImplicit_DontCare*/,
                     double /*aMasterBeta*/,
                     double /*aFillHoles*/) {
  return RunExport([]() -> int { NotAvailable("Kolvar_Optimizer"); });
}

int Kolvar_Greens(double /*aHeight*/,
                  double /*aAlpha*/,
                  const double* /*ax*/,
                  const double* /*ay*/,
                  int /*NumObPoints*/,
                  double /*af_Index1*/,
                  double /*af_Index2*/,
                  double* /*aH*/,
                  double* /*aHeadroom*/) {
  return RunExport([]() -> int { NotAvailable("Kolvar_Greens"); });
}

int Kolvar_Get_SFIO(SFIO* /*aSfio*/) {
  return RunExport([] {
    // No design has filled the exchange record in this build.
    SetLibraryErrorText("You must run at least one optimization before you can read a valid SFIO struct");
    return -1;
  });
}

int Kolvar_Get_SFIO_pointer(SFIO** aSfio) {
  return RunExport([&] {
    if (aSfio != nullptr) {
      *aSfio = nullptr;
    }
    SetLibraryErrorText("You must run at least one optimization before you can read a pointer to a valid SFIO struct");
    return -1;
  });
}

int Kolvar_Put_SFIO_and_design_SFs(const SFIO* /*aSfio*/) {
  return RunExport([] {
    if (LibraryModelName().empty()) {
      SetLibraryErrorText("You must call Kolvar_Setup_Speaker before loading up a Steering Filter set");
      return -1;
    }
    NotAvailable("Kolvar_Put_SFIO_and_design_SFs");
  });
}

int Kolvar_SF_Response(SfResponseRequest* /*aRequest*/) {
  return RunExport([]() -> int { NotAvailable("Kolvar_SF_Response"); });
}

int Kolvar_Write_Files(const char* /*aPath*/, const char* /*aFilename*/) {
  return RunExport([]() -> int { NotAvailable("Kolvar_Write_Files"); });
}

}  // extern "C"
