// Everything the engine knows about one column model, read from the JSON text of its archive.
#pragma once

#include <cstdint>
#include <memory>

#include "DriverData.h"
#include "EngineTypes.h"

namespace KolvarLib {

// The parameters of one column model: scalars of the whole column and the driver data of its woofer way and,
// for two-way models, its tweeter way.  Owns both driver-data objects.  Identity type (not copied): the model
// cache creates and destroys it; the design run and the sound field read it.
class ModelParameters {
 public:
  // An empty model: no driver data, all numbers 0.
  ModelParameters() = default;
  // Parses jsonText (zero-terminated UTF-8) with ParseModelParameters.
  explicit ModelParameters(const char* jsonText);
  ~ModelParameters();
  ModelParameters(const ModelParameters&) = delete;
  ModelParameters& operator=(const ModelParameters&) = delete;

  double flo = 0.0;                        // Hz; kept, not used
  double fx = 0.0;                         // Hz, crossover frequency; 0.0 for one-way models
  double bwx = 0.0;                        // octaves, crossover transition width; 0.0 for one-way models
  double f_flatten = 0.0;                  // Hz, peak normalisation limit of the design run
  std::int32_t iir_xover_order = 0;        // order of the crossover sections; 0 for one-way models
  std::int32_t rolloff_order = 0;          // kept, not used
  std::int32_t arraytype = 0;              // 1..10, the box table of the settings
  bool twoway = false;                     // the column has a tweeter way
  bool ispacked = false;                   // driver data carry patterns and a channel map
  VectorXd f_timbre = VectorXd::Zero(3);   // Hz, three points of the timbre curve
  VectorXd dB_timbre = VectorXd::Zero(3);  // dB at those points
  std::unique_ptr<TwData> tw;              // tweeter way, two-way models only
  std::unique_ptr<WfData> wf;              // woofer way
};

// Fills model from the JSON text of a model archive.  Reads the root keys flo, f_flatten, rolloff_order, twoway,
// f_timbre, dB_timbre, arraytype, ispacked, then for two-way models fx, iir_xover_order, bwx and the driver
// object "tw", then the driver object "wf" (with rolloff_sosa; a single column is turned into one row).  A packed
// way reads chp and is unpacked onto the angle grid (DriverData::Precompute); a way that is not packed must carry
// the grid already (DriverData::AdoptUnpackedGrid).  A one-way model never looks at fx, iir_xover_order, bwx or
// "tw".  Throws ParseException for invalid JSON, a missing key, a value of the wrong kind (integer keys take only
// integer text inside int32; f_timbre and dB_timbre need at least three numbers), and what the driver data's
// unpacking throws; model is then left unchanged.
void ParseModelParameters(ModelParameters& model, const char* text);

}  // namespace KolvarLib
