#include "ModelParameters.h"

#include "EngineExceptions.h"
#include "JsonAccess.h"

namespace KolvarLib {
namespace {

// The first three numbers of a timbre vector; fewer than three is a parse error, never a read past the vector.
VectorXd FirstThree(JsonValue value) {
  const VectorXd all = GetJsonVector(value);
  if (all.size() < 3) {
    throw ParseException();
  }
  return all.head(3);
}

// Reads the keys of a driver object in their fixed order; the woofer object also holds rolloff_sosa.
void ReadDriverObject(JsonValue object, bool ispacked, DriverData& way, MatrixXd* rolloffSosa) {
  way.Nboxes = GetJsonInt(GetJsonMember(object, "Nboxes"));
  way.yshift = GetJsonDouble(GetJsonMember(object, "yshift"));
  way.beta = GetJsonVector(GetJsonMember(object, "beta"));
  way.phi = GetJsonVector(GetJsonMember(object, "phi"));
  way.driverpos = GetJsonVector(GetJsonMember(object, "driverpos"));
  way.f = GetJsonVector(GetJsonMember(object, "f"));
  way.ChDacAmp = GetJsonVector(GetJsonMember(object, "ChDacAmp"));
  way.driver_delay = GetJsonMatrix(GetJsonMember(object, "driver_delay"));
  way.H = GetJsonComplexMatrixList(GetJsonMember(object, "H"));
  const JsonValue dacAmp = GetJsonMember(object, "Hdacamp");
  way.Hdacamp.H = GetJsonMatrix(GetJsonMember(dacAmp, "H"));
  way.Hdacamp.delay = GetJsonVector(GetJsonMember(dacAmp, "delay"));
  way.Hdacamp.Vclip = GetJsonVector(GetJsonMember(dacAmp, "Vclip"));
  way.Hdacamp.Nch = GetJsonInt(GetJsonMember(dacAmp, "Nch"));
  if (rolloffSosa != nullptr) {
    *rolloffSosa = GetJsonMatrix(GetJsonMember(object, "rolloff_sosa"));
  }
  way.itpars = GetJsonVector(GetJsonMember(object, "itpars"));
  if (ispacked) {
    way.chp = GetJsonIntVector(GetJsonMember(object, "chp"));
    way.Precompute();
  } else {
    // Not packed: chp is not looked at; the data must already lie on the angle grid (phi becomes radians).
    way.AdoptUnpackedGrid();
  }
}

}  // namespace

ModelParameters::ModelParameters(const char* jsonText) { ParseModelParameters(*this, jsonText); }

ModelParameters::~ModelParameters() = default;

void ParseModelParameters(ModelParameters& model, const char* text) {
  const JsonTree tree(text);  // freed on every path
  const JsonValue root = tree.Root();

  // Everything is read into a fresh record first, so a failure leaves model as it was.
  ModelParameters parsed;
  parsed.flo = GetJsonDouble(GetJsonMember(root, "flo"));
  parsed.f_flatten = GetJsonDouble(GetJsonMember(root, "f_flatten"));
  parsed.rolloff_order = GetJsonInt(GetJsonMember(root, "rolloff_order"));
  parsed.twoway = GetJsonBool(GetJsonMember(root, "twoway"));
  parsed.f_timbre = FirstThree(GetJsonMember(root, "f_timbre"));
  parsed.dB_timbre = FirstThree(GetJsonMember(root, "dB_timbre"));
  parsed.arraytype = GetJsonInt(GetJsonMember(root, "arraytype"));
  parsed.ispacked = GetJsonBool(GetJsonMember(root, "ispacked"));

  if (parsed.twoway) {
    parsed.fx = GetJsonDouble(GetJsonMember(root, "fx"));
    parsed.iir_xover_order = GetJsonInt(GetJsonMember(root, "iir_xover_order"));
    parsed.bwx = GetJsonDouble(GetJsonMember(root, "bwx"));
    parsed.tw = std::make_unique<TwData>();
    ReadDriverObject(GetJsonMember(root, "tw"), parsed.ispacked, *parsed.tw, nullptr);
  }

  parsed.wf = std::make_unique<WfData>();
  ReadDriverObject(GetJsonMember(root, "wf"), parsed.ispacked, *parsed.wf, &parsed.wf->rolloff_sosa);
  if (parsed.wf->rolloff_sosa.cols() == 1) {
    // A single section written as a flat list of its six coefficients becomes one row.
    parsed.wf->rolloff_sosa.transposeInPlace();
  }

  model.flo = parsed.flo;
  model.fx = parsed.fx;
  model.bwx = parsed.bwx;
  model.f_flatten = parsed.f_flatten;
  model.iir_xover_order = parsed.iir_xover_order;
  model.rolloff_order = parsed.rolloff_order;
  model.arraytype = parsed.arraytype;
  model.twoway = parsed.twoway;
  model.ispacked = parsed.ispacked;
  model.f_timbre = std::move(parsed.f_timbre);
  model.dB_timbre = std::move(parsed.dB_timbre);
  model.tw = std::move(parsed.tw);
  model.wf = std::move(parsed.wf);
}

}  // namespace KolvarLib
