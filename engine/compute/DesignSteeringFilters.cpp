/*
 * Produces the integer steering filters of a one-way or two-way column from complex channel
 * responses. In optimise mode the optimiser core computes those responses and they are written to
 * the caller's exchange record; otherwise the record must already hold them. From there both modes
 * share one path: read the record, divide each way by its peak, attach the crossover sections and
 * run the FIR stage per way. The peaks divided out here travel on in the set as its peak scale and
 * the tweeter's output gain. Bad input ends in a std::runtime_error.
 */
#include "DesignSteeringFilters.h"

#include <cmath>
#include <stdexcept>

#include "CrossoverDesign.h"
#include "KolvarLibrary.h"
#include "RunOptimiserCore.h"
#include "SosResponse.h"

namespace KolvarLib {

namespace {

[[noreturn]] void ThrowAllZero() { throw std::runtime_error("Steering responses are all zero."); }

// A usable scale: finite and positive.
void CheckPeak(double peak) {
  // The comparison is negated so that a NaN peak fails it too; infinity passes it and needs the
  // second test.
  if (!(peak > 0.0) || !std::isfinite(peak)) ThrowAllZero();
}

// Largest |R(c, k) C(k)| over all channels and frequencies.
double FilteredPeak(const FrequencyResponseSet& r, const VectorXcd& cascade) {
  double peak = 0.0;
  for (Eigen::Index k = 0; k < r.response.cols(); ++k) {
    for (Eigen::Index c = 0; c < r.response.rows(); ++c) {
      const double value = std::abs(r.response(c, k) * cascade[k]);
      // A NaN has to be let in explicitly, since every comparison with it is false and it would
      // otherwise be skipped. Once peak is NaN no number replaces it, so CheckPeak sees it and
      // rejects the way.
      if (value > peak || std::isnan(value)) peak = value;
    }
  }
  return peak;
}

// Rows b0 b1 b2 a0 a1 a2 of the fixed sections.
MatrixXd Rows(std::initializer_list<std::initializer_list<double>> rows) {
  // The matrix starts uninitialised and the inner loop doesn't check widths, so each row must list
  // exactly six values.
  MatrixXd m(static_cast<Eigen::Index>(rows.size()), 6);
  Eigen::Index r = 0;
  for (const auto& row : rows) {
    Eigen::Index c = 0;
    for (const double value : row) m(r, c++) = value;
    ++r;
  }
  return m;
}

}  // namespace

int MasterBetaPasses(double masterBeta) {
  // Negative infinity is refused here as well, while finite negative values pass and end as 0
  // below.
  if (!std::isfinite(masterBeta) || masterBeta > kMaxMasterBeta) {
    throw std::runtime_error("Master beta must be finite and at most 100.");
  }
  // Compared as a double, so that no negative value (however large) is converted to int.
  const double passes = std::ceil(10.0 * masterBeta);
  // For example 0.25 gives ceil(2.5) = 3 passes, 1.0 gives 10 and 100 gives 1000; 0 and negative
  // values give 0.
  return passes >= 1.0 ? static_cast<int>(passes) : 0;
}

void NormaliseComplexPeak(FrequencyResponseSet& responses, double fFlatten) {
  MatrixXcd& R = responses.response;
  // The shorter of the two counts keeps both the column and the frequency index in range.
  const Eigen::Index n = std::min<Eigen::Index>(R.cols(), responses.freq.size());
  bool anyLow = false;
  double peak = 0.0;
  for (Eigen::Index k = 0; k < n; ++k) {
    // Written negated so that a NaN frequency counts as above the limit, as it also does in the
    // second loop.
    if (!(responses.freq[k] <= fFlatten)) continue;
    anyLow = true;
    for (Eigen::Index c = 0; c < R.rows(); ++c) {
      const double value = std::abs(R(c, k));
      if (value > peak || std::isnan(value)) peak = value;
    }
  }
  // Both checks come before the division, which is what leaves the responses untouched on a throw.
  if (!anyLow) throw std::runtime_error("No frequency at or below f_flatten.");
  CheckPeak(peak);
  R /= peak;
  // Above the limit no magnitude may exceed 1; the phase stays.  The columns keep their order, so they stay with
  // their frequencies whatever order those have.
  for (Eigen::Index k = 0; k < n; ++k) {
    if (responses.freq[k] <= fFlatten) continue;
    for (Eigen::Index c = 0; c < R.rows(); ++c) {
      const double magnitude = std::abs(R(c, k));
      // With a low-frequency peak of 2, a response of magnitude 3 above the limit becomes 1.5 and
      // is then cut to 1, while one of magnitude 1 becomes 0.5 and stays.
      if (magnitude > 1.0) R(c, k) /= magnitude;
    }
  }
}

ScaledResponses BuildOneWayScaling(const FrequencyResponseSet& responses) {
  // A cascade of ones makes the filtered peak the plain peak of the responses.
  const double peak = FilteredPeak(responses, VectorXcd::Ones(responses.response.cols()));
  CheckPeak(peak);
  ScaledResponses result;
  result.responses.freq = responses.freq;
  result.responses.response = responses.response / peak;
  result.scale = peak;
  return result;
}

// The peaks are taken behind the crossover but divide the unfiltered responses, so a scaled
// response may exceed 1 where its crossover attenuates. The gain restores the balance between the
// ways: with peaks of 0.5 (tweeter) and 2 (woofer) it is 0.25, and 1/0.5 * 0.25 equals the
// woofer's factor 1/2.
TwoWayScaledResponses BuildTwoWayScaling(const FrequencyResponseSet& tweeterResponses,
                                         const FrequencyResponseSet& wooferResponses,
                                         const MatrixXd& wooferSections,
                                         const MatrixXd& tweeterSections,
                                         double fs) {
  const double peakT = FilteredPeak(tweeterResponses, CascadeResponse(tweeterSections, tweeterResponses.freq, fs));
  const double peakW = FilteredPeak(wooferResponses, CascadeResponse(wooferSections, wooferResponses.freq, fs));
  CheckPeak(peakT);
  CheckPeak(peakW);
  TwoWayScaledResponses result;
  result.tweeterResponses.freq = tweeterResponses.freq;
  result.tweeterResponses.response = tweeterResponses.response / peakT;
  result.wooferPeak = peakW;
  result.wooferResponses.freq = wooferResponses.freq;
  result.wooferResponses.response = wooferResponses.response / peakW;
  result.tweeterGain = peakT / peakW;
  return result;
}

MatrixXd FixedCrossoverSections(int arraytype, bool tweeter) {
  static const int kVariant[10] = {0, 1, 2, 1, 2, 2, 2, 2, 2, 2};
  // Must precede the table lookup, which is indexed by arraytype - 1; type 4, for instance, reads
  // entry 3 and gets variant 1.
  if (arraytype < 1 || arraytype > 10) throw std::runtime_error("Invalid SFIO struct.");
  switch (kVariant[arraytype - 1]) {
    case 0:
      return Rows({{1, 0, 0, 1, 0, 0}});
    case 1:
      if (tweeter) {
        // The same second-order section appears twice because a Linkwitz-Riley filter is a
        // Butterworth filter applied twice. Woofer and tweeter share the denominator.
        return Rows({{0.91159, -1.8232, 0.91159, 1, -1.8153, 0.83101}, {0.91159, -1.8232, 0.91159, 1, -1.8153, 0.83101}});
      }
      return Rows({{0.0039161, 0.0078323, 0.0039161, 1, -1.8153, 0.83101},
                   {0.0039161, 0.0078323, 0.0039161, 1, -1.8153, 0.83101}});
    default:
      if (tweeter) {
        return Rows({{0.84268, -1.6854, 0.8427, 1, -1.7695, 0.78477},
                     {1, -2, 0.99998, 1, -1.8886, 0.90485},
                     {0.84268, -1.6854, 0.8427, 1, -1.7695, 0.78477},
                     {1, -2, 0.99998, 1, -1.8886, 0.90485}});
      }
      // The gain is spread unevenly over a pair of sections: at 0 Hz the first has about 0.0041
      // and the second about 246, together about 1. Rows therefore can't be changed or dropped
      // singly.
      return Rows({{1.5552e-5, 3.1113e-5, 1.5561e-5, 1, -1.7695, 0.78477},
                   {1, 1.9994, 0.99941, 1, -1.8886, 0.90485},
                   {1.5552e-5, 3.1113e-5, 1.5561e-5, 1, -1.7695, 0.78477},
                   {1, 1.9994, 0.99941, 1, -1.8886, 0.90485}});
  }
}

SteeringFilterSet DesignSteeringFilters(const ModelParameters& model,
                                        double height,
                                        double alpha,
                                        OptimiserParams request) {
  SFIO* record = request.exchange;
  if (record == nullptr || model.wf == nullptr) throw std::runtime_error("Invalid SFIO struct.");
  // Evaluated in both modes, so a bad master beta is refused even when the record supplies the
  // responses and the count goes unused.
  const int iterations = MasterBetaPasses(request.masterBeta);
  SteeringFilterSet set;
  const double fs = LibrarySettings().sample_rate;
  const bool optimise = request.optimise == 1;
  // Optimise mode skips this check because the record's old array type is overwritten with the
  // model's.
  if (!optimise && (record->arraytype < 1 || record->arraytype > 10)) throw std::runtime_error("Invalid SFIO struct.");

  if (model.twoway) {
    if (model.tw == nullptr) throw std::runtime_error("Invalid SFIO struct.");
    if (optimise) {
      // Each way works on the frequencies its crossover band leaves it, read in place from the model: the band
      // weights and the trim of DriverData::DesignFilters, without copying the driver data.
      const FrequencyBand wooferBand = WeightedBand(
          CrossoverBandWeight(CrossoverWay::Woofer, model.wf->f, model.fx, fs, model.bwx, model.iir_xover_order));
      const FrequencyBand tweeterBand = WeightedBand(
          CrossoverBandWeight(CrossoverWay::Tweeter, model.tw->f, model.fx, fs, model.bwx, model.iir_xover_order));
      const FrequencyResponseSet wooferResult =
          RunOptimiserCore(*model.wf, wooferBand, height, alpha, request.venueItems, model.f_timbre, model.dB_timbre,
                           request.implicitDontCare, iterations);
      // The tweeter passes 0 iterations, the way's default, so the master beta affects the woofer
      // alone.
      FrequencyResponseSet tweeterResult =
          RunOptimiserCore(*model.tw, tweeterBand, height, alpha, request.venueItems, model.f_timbre, model.dB_timbre,
                           request.implicitDontCare, 0);
      // Only the tweeter is normalised in a two-way design; the woofer result goes into the record
      // as the core returned it.
      NormaliseComplexPeak(tweeterResult, model.f_flatten);
      // Only now, with both ways designed, the record changes.
      FreeSfioWay(&record->wf);
      FreeSfioWay(&record->tw);
      record->arraytype = model.arraytype;
      FillSfioWay(&record->wf, wooferResult);
      FillSfioWay(&record->tw, tweeterResult);
    }
    const FrequencyResponseSet wooferResponses = ResponseSetFromSfioWay(record->wf);
    const FrequencyResponseSet tweeterResponses = ResponseSetFromSfioWay(record->tw);
    const MatrixXd wooferSections = FixedCrossoverSections(record->arraytype, false);
    const MatrixXd tweeterSections = FixedCrossoverSections(record->arraytype, true);
    const TwoWayScaledResponses scaled =
        BuildTwoWayScaling(tweeterResponses, wooferResponses, wooferSections, tweeterSections, fs);
    set.twoway = true;
    set.peakscale = scaled.wooferPeak;
    set.arraytype = record->arraytype;
    set.fswf = fs;
    set.fstw = fs;
    set.sos_xover_wf = wooferSections;
    set.sos_xover_tw = tweeterSections;
    // The woofer gets the additional 0 Hz design point, the tweeter doesn't. The FIR stage leaves
    // outputgain unset, so it has to be assigned after each call.
    set.wf = DesignFirStage(scaled.WooferHalf(), true, false);
    set.wf.outputgain = 1.0;
    set.tw = DesignFirStage(scaled.TweeterHalf(), false, true);
    set.tw.outputgain = scaled.tweeterGain;
    // Every tweeter tap moves six samples later.
    set.tw.delaypick.array() += 6;
    return set;
  }

  if (optimise) {
    // The one way works on all its frequencies, each with band weight 1.
    const FrequencyBand band = WeightedBand(VectorXd::Ones(model.wf->f.size()));
    FrequencyResponseSet result = RunOptimiserCore(*model.wf, band, height, alpha, request.venueItems, model.f_timbre,
                                                   model.dB_timbre, request.implicitDontCare, iterations);
    NormaliseComplexPeak(result, model.f_flatten);
    ClearSfio(record);
    // Set after the clear, so that clearing the record can't undo it.
    record->arraytype = model.arraytype;
    FillSfioWay(&record->wf, result);
  }
  const FrequencyResponseSet wooferResponses = ResponseSetFromSfioWay(record->wf);
  const ScaledResponses scaled = BuildOneWayScaling(wooferResponses);
  set.twoway = false;
  set.arraytype = record->arraytype;
  set.peakscale = scaled.scale;
  set.fswf = fs;
  set.fstw = 0.0;
  // The sections are attached to the set but play no part in the one-way peak, which is that of
  // the unfiltered responses.
  set.sos_xover_wf = FixedCrossoverSections(record->arraytype, false);
  set.wf = DesignFirStage(scaled, true, false);
  set.wf.outputgain = 1.0;
  return set;
}

}  // namespace KolvarLib
