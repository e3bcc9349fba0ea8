/*
 * Builds synthetic loudspeaker column models from simple acoustic formulas and writes them, intact
 * or deliberately altered, as zip archives of JSON. A model name picks a row of parameters, the
 * engine's box table gives the channel layout, and MakeModel assembles one or two ways from them.
 * ModelObject and WayObject then turn the result into ordered lists of keys with finished JSON
 * text, which ObjectText joins. Because the members stay plain text until that last step,
 * MakeFixtures can replace, repeat, reorder or break single ones. Output goes to a ".part" file
 * first and is renamed into place.
 */
#include "ModelGenerator.h"

#include <zip.h>

#include <charconv>
#include <cmath>
#include <cstdio>
#include <filesystem>
#include <memory>
#include <stdexcept>
#include <system_error>

#include "EngineSettings.h"

namespace modelgen {
namespace {

constexpr double kPi = 3.141592653589793;

// Shipped-model parameters that differ between the models.
struct ShippedParams {
  const char* name;
  int arraytype;
  int iirOrder;  // 0 for one-way models
  double bwx;    // octaves
  // Chooses between one beta for the whole woofer way and one value per box, see BoxBeta.
  bool perBoxBeta;
};

// The row order is also the order of ShippedModelNames. The second value selects the engine's box
// table, which decides the channel layout and whether there is a tweeter way.
constexpr ShippedParams kShipped[] = {
    {"Vantu8", 1, 0, 0.0, false},     {"Vantu16", 2, 4, 0.5, false}, {"Vantu24", 3, 8, 0.5, false},
    {"Vantu32", 4, 4, 0.5, false},    {"Vantu40", 5, 8, 0.5, true},  {"Vantu48", 6, 8, 0.5, true},
    {"Vantu64", 7, 8, 0.5, true},     {"Vantu80", 8, 8, 0.5, true},  {"Vantu56", 9, 8, 0.5, true},
    {"Vantu32LS", 10, 8, 1.0, false},
};

// The comparison is exact, including case. The returned reference points into the static table, so
// it stays valid.
const ShippedParams& FindShipped(std::string_view name) {
  for (const ShippedParams& p : kShipped) {
    if (name == p.name) return p;
  }
  throw std::invalid_argument("Unknown column model: " + std::string(name));
}

// Per-way physics: driver radius, on-axis band-pass, acoustic-centre depth and amplifier gain.
struct WayPhysics {
  double radiusM;
  // Corner and quality factor of the second-order high-pass; fHiHz is the corner of the
  // first-order low-pass that follows it.
  double frHz;
  double q;
  double fHiHz;
  double gainPa;
  // Sets the angle-dependent part of the driver delay: the full depth counts on axis, nothing at
  // +-90 degrees.
  double depthM;
  // Level the amplifier response approaches well above its 10 Hz corner, see HdacampH in MakeWay.
  double ampV;
  double vclipV;
};
constexpr WayPhysics kWoofer{0.05, 70.0, 0.8, 4000.0, 3.5, 0.015, 28.3, 40.0};
constexpr WayPhysics kTweeter{0.0125, 1000.0, 0.7, 30000.0, 3.5, 0.003, 14.1, 20.0};
constexpr double kEdgeDistanceM = 0.05;
constexpr double kBoxHeightM = 0.9;
constexpr double kChannelPitchM = 0.1125;

std::vector<double> EngineFrequencies() {
  const KolvarLib::VectorXd f = KolvarLib::AnalysisFrequencies(KolvarLib::EngineSettings());
  return std::vector<double>(f.data(), f.data() + f.size());
}

// Returns a copy because the settings object that supplies the table ends with this call.
BoxTable EngineBoxTable(int arraytype) {
  const KolvarLib::EngineSettings settings;
  const KolvarLib::MatrixXd* table = settings.FindBoxTable(arraytype);
  if (table == nullptr) throw std::invalid_argument("No box table for array type " + std::to_string(arraytype));
  return *table;
}

double WaveNumber(double fHz) { return 2.0 * kPi * fHz / kSpeedOfSoundMps; }

std::complex<double> OnAxisResponse(const WayPhysics& way, double fHz) {
  return way.gainPa * HighPass2(fHz, way.frHz, way.q) * LowPass1(fHz, way.fHiHz);
}

// Pattern p (1 or 2) of a driver of the way at angle theta.
std::complex<double> Pattern(const WayPhysics& way, int p, double fHz, double thetaRad) {
  const double k = WaveNumber(fHz);
  if (p == 1) return PistonDirectivity(k * way.radiusM, thetaRad);
  return EdgePistonDirectivity(k, k * way.radiusM, thetaRad);
}

// Channel heights above the pivot: woofers at the centres of eight slots per box, tweeters between woofers.
std::vector<double> ChannelHeights(const BoxTable& boxes, bool woofer) {
  std::vector<double> z;
  for (Eigen::Index b = 0; b < boxes.rows(); ++b) {
    const int first = static_cast<int>(boxes(b, woofer ? 0 : 2));
    const int last = static_cast<int>(boxes(b, woofer ? 1 : 3));
    if (first <= 0) continue;
    for (int ch = first; ch <= last; ++ch) {
      const int m = ch - first;
      // Eight pitches of 0.1125 m fill one box of 0.9 m, so the woofer spacing continues evenly
      // across box joints: the eighth woofer of row 0 sits at 0.84375 m, the first of row 1 at
      // 0.95625 m.
      z.push_back(kBoxHeightM * static_cast<double>(b) + kChannelPitchM * (woofer ? m + 0.5 : m + 1.0));
    }
  }
  return z;
}

std::vector<double> DegreeSteps(double fromDeg, double toDeg, double stepDeg) {
  // Rounding to the nearest count keeps the end angle when the division lands just below a whole
  // number. From -90 to 90 in steps of 5 this gives 36 + 1 = 37 angles, both ends included.
  const int n = static_cast<int>(std::floor((toDeg - fromDeg) / stepDeg + 0.5)) + 1;
  std::vector<double> phi(n);
  for (int i = 0; i < n; ++i) phi[i] = fromDeg + stepDeg * i;
  return phi;
}

// Fills a way's data: positions, patterns or per-channel responses at the angles phi, delays, amplifier chain.
SyntheticWay MakeWay(const WayPhysics& physics,
                     const BoxTable& boxes,
                     bool woofer,
                     bool packed,
                     const std::vector<double>& phiDeg,
                     const std::vector<double>& f) {
  SyntheticWay way;
  const std::vector<double> z = ChannelHeights(boxes, woofer);
  const int c = static_cast<int>(z.size());
  // Eight channels count as one box; the integer division drops any remainder.
  way.Nboxes = c / 8;
  double sum = 0.0;
  for (double h : z) sum += h;
  // Needs at least one channel: the mean divides by c, and front() and back() below require a
  // non-empty chp.
  way.yshift = sum / c;
  // Positions are stored relative to the mean height, so they sum to zero up to rounding; adding
  // yshift gives back the height above the pivot.
  for (double h : z) way.driverpos.push_back(h - way.yshift);
  way.phi = phiDeg;
  way.f = f;
  way.ChDacAmp.assign(c, 1.0);
  way.itpars = {10.0};
  // The bottom channel sits above a cabinet edge (mirrored edge pattern), the top channel below one.
  way.chp.assign(c, 1);
  way.chp.front() = -2;
  way.chp.back() = 2;

  const Eigen::Index nphi = static_cast<Eigen::Index>(phiDeg.size());
  way.driver_delay.resize(nphi, c);
  for (Eigen::Index r = 0; r < nphi; ++r) {
    const double theta = phiDeg[r] * kPi / 180.0;
    for (int ch = 0; ch < c; ++ch) {
      // The second term staggers the channels by -2, 0 and +2 microseconds in turn, so that
      // neighbouring channels do not share the same delay.
      way.driver_delay(r, ch) = physics.depthM * std::cos(theta) / kSpeedOfSoundMps + 2e-6 * ((ch % 3) - 1);
    }
  }
  for (double fk : f) {
    const std::complex<double> s = OnAxisResponse(physics, fk);
    // Packed data holds just the two patterns, and chp tells which one a channel uses. Unpacked
    // data has a column per channel with that choice already applied.
    const Eigen::Index columns = packed ? 2 : c;
    Eigen::MatrixXcd h(nphi, columns);
    for (Eigen::Index r = 0; r < nphi; ++r) {
      const double theta = phiDeg[r] * kPi / 180.0;
      for (Eigen::Index col = 0; col < columns; ++col) {
        if (packed) {
          h(r, col) = s * Pattern(physics, static_cast<int>(col) + 1, fk, theta);
        } else {
          // The magnitude of the code picks the pattern and a negative sign mirrors the angle.
          // Code -2 at +30 degrees thus takes the edge pattern at -30 degrees.
          const int map = way.chp[col];
          h(r, col) = s * Pattern(physics, std::abs(map), fk, map < 0 ? -theta : theta);
        }
      }
    }
    way.H.push_back(std::move(h));
  }
  // The codes were needed above to build the columns; unpacked responses already contain them, so
  // they must not be passed on as well.
  if (!packed) way.chp.clear();

  way.HdacampH.resize(c, static_cast<Eigen::Index>(f.size()));
  for (int ch = 0; ch < c; ++ch) {
    // Magnitude of a first-order high-pass with its corner at 10 Hz, without phase. At 10 Hz a
    // woofer channel gets 28.3 / sqrt(2), about 20 V. The added 100 also keeps the division
    // defined at 0 Hz.
    for (size_t k = 0; k < f.size(); ++k) way.HdacampH(ch, k) = physics.ampV * f[k] / std::sqrt(f[k] * f[k] + 100.0);
  }
  way.HdacampDelay = {0.0};
  way.Vclip.assign(c, physics.vclipV);
  way.HdacampNch = c;
  return way;
}

Eigen::MatrixXd RolloffSections(int nboxes) {
  Eigen::MatrixXd sos(nboxes, 6);
  for (int b = 0; b < nboxes; ++b) {
    // The top box of a column with two or more boxes rolls off higher: it has no box above to couple with.
    const double w0 = 2.0 * kPi * ((nboxes >= 2 && b == nboxes - 1) ? 60.0 : 40.0);
    // Coefficients run from the highest power of s down: s^2 / (s^2 + sqrt(2) w0 s + w0^2), a
    // Butterworth high-pass that is 3 dB down at w0.
    sos.row(b) << 1.0, 0.0, 0.0, 1.0, std::sqrt(2.0) * w0, w0 * w0;
  }
  return sos;
}

// With perBox set, nboxes must be at least 1. Five boxes give 1.05, 1.02, 1.02, 1.02, 1.05; for a
// single box both end assignments hit the same element.
std::vector<double> BoxBeta(int nboxes, bool perBox) {
  if (!perBox) return {1.02};
  std::vector<double> beta(nboxes, 1.02);
  beta.front() = 1.05;
  beta.back() = 1.05;
  return beta;
}

SyntheticModel MakeModel(std::string_view name, bool packed, const std::vector<double>& phiDeg, int nFrequencies) {
  const ShippedParams& p = FindShipped(name);
  const BoxTable boxes = EngineBoxTable(p.arraytype);
  std::vector<double> f = EngineFrequencies();
  // Keeps the first nFrequencies grid points. Zero, a negative number or a count beyond the grid
  // leaves the full grid.
  if (nFrequencies > 0 && nFrequencies < static_cast<int>(f.size())) f.resize(nFrequencies);

  SyntheticModel model;
  model.name = p.name;
  model.arraytype = p.arraytype;
  model.ispacked = packed;
  model.f_timbre = {100.0, 1000.0, 10000.0};
  model.dB_timbre = {2.0, 0.0, -2.0};
  model.twoway = false;
  // The box table decides this, not iirOrder. The test matches the one in ChannelHeights, so a
  // tweeter way is built only if some box names a first tweeter channel.
  for (Eigen::Index b = 0; b < boxes.rows(); ++b) model.twoway = model.twoway || boxes(b, 2) > 0.0;
  if (model.twoway) {
    model.fx = 2000.0;
    model.iir_xover_order = p.iirOrder;
    model.bwx = p.bwx;
    model.tw = MakeWay(kTweeter, boxes, false, packed, phiDeg, f);
    model.tw->beta = {1.05};
  }
  model.wf = MakeWay(kWoofer, boxes, true, packed, phiDeg, f);
  model.wf.beta = BoxBeta(model.wf.Nboxes, p.perBoxBeta);
  model.wf.rolloff_sosa = RolloffSections(model.wf.Nboxes);
  // Makes WayObject write the single section as a flat list of six numbers instead of a list
  // holding one row, so both spellings occur among the models.
  model.wf.rolloffAsFlatList = model.wf.Nboxes == 1 && !model.twoway;
  return model;
}

// --- JSON text ---------------------------------------------------------------------------------------------------

std::string IntText(long long value) { return std::to_string(value); }

std::string BoolText(bool value) { return value ? "true" : "false"; }

template <typename Range>
std::string ListText(const Range& values) {
  std::string text = "[";
  bool first = true;
  for (const auto& v : values) {
    if (!first) text += ',';
    first = false;
    // Integers bypass NumberText, which takes a double. An empty range gives "[]".
    if constexpr (std::is_integral_v<std::decay_t<decltype(v)>>) {
      text += IntText(v);
    } else {
      text += NumberText(v);
    }
  }
  return text + "]";
}

// Writes row by row through (r, c), since Eigen's default storage runs down the columns and a walk
// through data() would transpose the text.
std::string MatrixText(const Eigen::MatrixXd& m) {
  std::string text = "[";
  for (Eigen::Index r = 0; r < m.rows(); ++r) {
    if (r > 0) text += ',';
    text += '[';
    for (Eigen::Index c = 0; c < m.cols(); ++c) {
      if (c > 0) text += ',';
      text += NumberText(m(r, c));
    }
    text += ']';
  }
  return text + "]";
}

std::string MatrixListText(const std::vector<Eigen::MatrixXcd>& list, bool imaginary) {
  std::string text = "[";
  bool first = true;
  for (const Eigen::MatrixXcd& m : list) {
    if (!first) text += ',';
    first = false;
    // The explicit MatrixXd conversions give both branches of the conditional one type; real() and
    // imag() return different expression types.
    text += MatrixText(imaginary ? Eigen::MatrixXd(m.imag()) : Eigen::MatrixXd(m.real()));
  }
  return text + "]";
}

// Declared ahead because WriteZipArchive needs it for an empty archive; the definition follows in
// the second unnamed namespace, which is the same one.
void WriteFileAtomically(const std::string& path, const std::string& bytes);

}  // namespace

const std::vector<std::string>& ShippedModelNames() {
  static const std::vector<std::string> names = [] {
    std::vector<std::string> n;
    for (const ShippedParams& p : kShipped) n.emplace_back(p.name);
    return n;
  }();
  return names;
}

int ShippedArrayType(std::string_view name) { return FindShipped(name).arraytype; }

SyntheticModel MakeShippedModel(std::string_view name) { return MakeModel(name, true, DegreeSteps(-90, 90, 5), 0); }

// The angles are symmetric about the axis: 60 degrees in steps of 5 gives 25 of them.
SyntheticModel MakeNarrowModel(std::string_view name, double maxAngleDeg, double stepDeg) {
  return MakeModel(name, true, DegreeSteps(-maxAngleDeg, maxAngleDeg, stepDeg), 0);
}

// The angles advance by the engine's own angle step rather than the 5 degrees of the packed
// models.
SyntheticModel MakeUnpackedModel(std::string_view name, int nFrequencies) {
  const KolvarLib::EngineSettings settings;
  return MakeModel(name, false, DegreeSteps(-90, 90, settings.angle_step), nFrequencies);
}

// Circular piston pattern 2 J1(x) / x. Its limit at x = 0 is 1, but the formula would give 0 / 0
// there, hence the separate return. Taking |sin| keeps the Bessel argument non-negative and makes
// the pattern the same above and below the axis.
double PistonDirectivity(double ka, double thetaRad) {
  const double x = ka * std::abs(std::sin(thetaRad));
  if (x == 0.0) return 1.0;
  return 2.0 * std::cyl_bessel_j(1.0, x) / x;
}

// The path difference is 0 at +90 degrees, where the factor is 1.2, 5 cm on axis and 10 cm at -90
// degrees. This dependence on the sign of the angle is what makes the mirrored code -2 differ from
// 2.
std::complex<double> EdgePistonDirectivity(double k, double ka, double thetaRad) {
  // The edge diffraction adds a weak copy delayed by the path difference between the edge and the driver.
  const std::complex<double> j(0.0, 1.0);
  return PistonDirectivity(ka, thetaRad) * (1.0 + 0.2 * std::exp(-j * k * kEdgeDistanceM * (1.0 - std::sin(thetaRad))));
}

// At f = fr the terms s^2 and wr^2 cancel and the result is j q, so the woofer's magnitude there
// is 0.8. Both frHz and q must be non-zero.
std::complex<double> HighPass2(double fHz, double frHz, double q) {
  const std::complex<double> s(0.0, 2.0 * kPi * fHz);
  const double wr = 2.0 * kPi * frHz;
  return s * s / (s * s + s * wr / q + wr * wr);
}

// At the corner fHiHz the magnitude is 1 / sqrt(2) and the phase -45 degrees.
std::complex<double> LowPass1(double fHz, double fHiHz) {
  const std::complex<double> s(0.0, 2.0 * kPi * fHz);
  return 1.0 / (1.0 + s / (2.0 * kPi * fHiHz));
}

std::string NumberText(double value) {
  // JSON has no notation for NaN or infinity, so such a value stops the generation.
  if (!std::isfinite(value)) throw std::domain_error("Non-finite value in a generated model.");
  char buffer[32];
  // Writes the shortest text that reads back as the same double, independent of the locale. That
  // takes at most 24 characters, so the buffer cannot run out.
  const auto result = std::to_chars(buffer, buffer + sizeof buffer, value);
  return std::string(buffer, result.ptr);
}

JsonObject WayObject(const SyntheticWay& way, bool woofer, bool packed) {
  JsonObject o;
  o.push_back({"Nboxes", IntText(way.Nboxes)});
  o.push_back({"yshift", NumberText(way.yshift)});
  o.push_back({"beta", ListText(way.beta)});
  o.push_back({"phi", ListText(way.phi)});
  o.push_back({"driverpos", ListText(way.driverpos)});
  o.push_back({"f", ListText(way.f)});
  o.push_back({"ChDacAmp", ListText(way.ChDacAmp)});
  o.push_back({"driver_delay", MatrixText(way.driver_delay)});
  o.push_back({"H", "{\"re\":" + MatrixListText(way.H, false) + ",\"im\":" + MatrixListText(way.H, true) + "}"});
  o.push_back({"Hdacamp", "{\"H\":" + MatrixText(way.HdacampH) + ",\"delay\":" + ListText(way.HdacampDelay) +
                              ",\"Vclip\":" + ListText(way.Vclip) + ",\"Nch\":" + IntText(way.HdacampNch) + "}"});
  if (woofer) {
    if (way.rolloffAsFlatList && way.rolloff_sosa.rows() == 1) {
      // Copying the raw storage gives the coefficients in order only because the matrix has a
      // single row; with more rows the column-wise storage would interleave them.
      o.push_back({"rolloff_sosa", ListText(std::vector<double>(way.rolloff_sosa.data(),
                                                                way.rolloff_sosa.data() + way.rolloff_sosa.size()))});
    } else {
      o.push_back({"rolloff_sosa", MatrixText(way.rolloff_sosa)});
    }
  }
  o.push_back({"itpars", ListText(way.itpars)});
  if (packed) o.push_back({"chp", ListText(way.chp)});
  return o;
}

JsonObject ModelObject(const SyntheticModel& model) {
  JsonObject o;
  o.push_back({"flo", NumberText(model.flo)});
  o.push_back({"f_flatten", NumberText(model.f_flatten)});
  o.push_back({"rolloff_order", IntText(model.rolloff_order)});
  o.push_back({"twoway", BoolText(model.twoway)});
  o.push_back({"f_timbre", ListText(model.f_timbre)});
  o.push_back({"dB_timbre", ListText(model.dB_timbre)});
  o.push_back({"arraytype", IntText(model.arraytype)});
  o.push_back({"ispacked", BoolText(model.ispacked)});
  // A one-way model gets no crossover members and no "tw", which lets a fixture append a "tw" of
  // its own without creating a duplicate.
  if (model.twoway) {
    o.push_back({"fx", NumberText(model.fx)});
    o.push_back({"iir_xover_order", IntText(model.iir_xover_order)});
    o.push_back({"bwx", NumberText(model.bwx)});
    if (model.tw) o.push_back({"tw", ObjectText(WayObject(*model.tw, false, model.ispacked))});
  }
  o.push_back({"wf", ObjectText(WayObject(model.wf, true, model.ispacked))});
  return o;
}

// Keys are not escaped and member texts are copied unchecked, duplicates included. Callers must
// pass valid JSON unless, like some fixtures, they want broken output.
std::string ObjectText(const JsonObject& object) {
  size_t size = 2;
  // Four extra characters per member cover two quotes, the colon and the comma; the initial 2
  // covers the braces.
  for (const JsonMember& m : object) size += m.key.size() + m.text.size() + 4;
  std::string text;
  text.reserve(size);
  text += '{';
  bool first = true;
  for (const JsonMember& m : object) {
    if (!first) text += ',';
    first = false;
    text += '"';
    text += m.key;
    text += "\":";
    text += m.text;
  }
  text += '}';
  return text;
}

// Replaces the first member with this key in place, keeping its position, or appends a new one. To
// create a duplicate key on purpose, use push_back instead.
void SetMember(JsonObject& object, std::string_view key, std::string text) {
  for (JsonMember& m : object) {
    if (m.key == key) {
      m.text = std::move(text);
      return;
    }
  }
  object.push_back({std::string(key), std::move(text)});
}

std::string ModelJson(const SyntheticModel& model) { return ObjectText(ModelObject(model)); }

void WriteZipArchive(const std::string& path, const std::vector<ZipEntry>& entries) {
  namespace fs = std::filesystem;
  const std::string temp = path + ".part";
  std::error_code ec;
  // A leftover from an interrupted run has to go first, because ZIP_EXCL refuses an existing file.
  // A missing file is no error here.
  fs::remove(temp, ec);
  // Always throws, so code after a call to it never runs with a null or discarded archive.
  const auto fail = [&](const std::string& what) {
    fs::remove(temp, ec);
    throw std::runtime_error("Could not write " + path + ": " + what);
  };

  int error = 0;
  zip_t* za = zip_open(temp.c_str(), ZIP_CREATE | ZIP_EXCL, &error);
  if (za == nullptr) fail("cannot create the archive");
  // Iterates by reference: libzip reads the data at zip_close, long after a per-iteration copy
  // would have been destroyed.
  for (const ZipEntry& entry : entries) {
    // The buffer stays owned by the caller's entry until zip_close has written it.
    zip_source_t* source = zip_source_buffer(za, entry.data.data(), entry.data.size(), 0);
    if (source == nullptr) {
      zip_discard(za);
      fail("cannot add " + entry.name);
    }
    const zip_int64_t index = zip_file_add(za, entry.name.c_str(), source, ZIP_FL_ENC_UTF_8);
    if (index < 0) {
      // The archive takes over the source only when zip_file_add succeeds; after a failure it must
      // be freed here.
      zip_source_free(source);
      zip_discard(za);
      fail("cannot add " + entry.name);
    }
    const auto i = static_cast<zip_uint64_t>(index);
    // DOS time 00:00:00, date 1980-01-01 (year 0, month 1, day 1): the earliest stamp, the same on every run.
    constexpr zip_uint16_t kDosTime = 0;
    // The month sits in bits 5 to 8 and the day in bits 0 to 4, so the value is 33.
    constexpr zip_uint16_t kDosDate = (1 << 5) | 1;
    // The Unix mode belongs in the upper 16 bits of the attributes: 0100644 is a regular file,
    // readable by all and writable by its owner.
    if (zip_set_file_compression(za, i, ZIP_CM_DEFLATE, 9) != 0 ||
        zip_file_set_dostime(za, i, kDosTime, kDosDate, 0) != 0 ||
        zip_file_set_external_attributes(za, i, 0, ZIP_OPSYS_UNIX, static_cast<zip_uint32_t>(0100644) << 16) != 0) {
      zip_discard(za);
      fail("cannot set the attributes of " + entry.name);
    }
  }
  if (entries.empty()) {
    // libzip writes no file for an archive without entries; an empty archive is only a 22-byte end record.
    zip_discard(za);
    static const char kEmpty[22] = {'P', 'K', 5, 6};
    // The length is passed explicitly because the record is mostly zero bytes, at the first of
    // which a plain C string would end.
    WriteFileAtomically(path, std::string(kEmpty, sizeof kEmpty));
    return;
  }
  if (zip_close(za) != 0) {
    // A failed zip_close leaves the archive open, so it still has to be released.
    zip_discard(za);
    fail("cannot finish the archive");
  }
  fs::rename(temp, path, ec);
  if (ec) fail("cannot rename the archive into place");
}

namespace {

void WriteFileAtomically(const std::string& path, const std::string& bytes) {
  const std::string temp = path + ".part";
  std::FILE* file = std::fopen(temp.c_str(), "wb");
  if (file == nullptr) throw std::runtime_error("Could not write " + path);
  const bool written = std::fwrite(bytes.data(), 1, bytes.size(), file) == bytes.size();
  // Closes the file even after a short write, and counts a failure here as well, since buffered
  // data may reach the disk only now.
  const bool closed = std::fclose(file) == 0;
  std::error_code ec;
  if (!written || !closed) {
    std::filesystem::remove(temp, ec);
    throw std::runtime_error("Could not write " + path);
  }
  std::filesystem::rename(temp, path, ec);
  if (ec) {
    std::filesystem::remove(temp, ec);
    throw std::runtime_error("Could not write " + path);
  }
}

ZipEntry ModelEntry(const SyntheticModel& model) { return {model.name + ".json", ModelJson(model)}; }

Fixture ModelFixture(std::string file, const SyntheticModel& model) {
  return {std::move(file), model.name, {ModelEntry(model)}, true, {}};
}

Fixture TextFixture(std::string file, std::string installAs, std::string json) {
  // Built before the return statement, which moves installAs away.
  std::string entry = installAs + ".json";
  return {std::move(file), std::move(installAs), {{std::move(entry), std::move(json)}}, true, {}};
}

}  // namespace

void WriteFixture(const std::string& folder, const Fixture& fixture) {
  const std::string path = folder + "/" + fixture.file + ".bin";
  if (fixture.isZip) {
    WriteZipArchive(path, fixture.entries);
  } else {
    WriteFileAtomically(path, fixture.plainText);
  }
}

// Starts each model fixture from a valid shipped model and changes one aspect, so a load result
// can be traced to that change; "variants8" combines several accepted spellings instead.
std::vector<Fixture> MakeFixtures() {
  std::vector<Fixture> fixtures;
  const SyntheticModel v8 = MakeShippedModel("Vantu8");
  const SyntheticModel v16 = MakeShippedModel("Vantu16");
  const SyntheticModel v24 = MakeShippedModel("Vantu24");

  // Models that must load.
  fixtures.push_back(ModelFixture("unpacked8", MakeUnpackedModel("Vantu8", 20)));
  fixtures.push_back(ModelFixture("narrow60", MakeNarrowModel("Vantu16", 60.0, 5.0)));
  {
    // Scalar forms, longer timbre lists, a duplicate key (the first wins), unknown keys, reversed key order and a
    // malformed tweeter object that a one-way model never reads.
    JsonObject way = WayObject(v8.wf, true, true);
    SetMember(way, "ChDacAmp", "1");
    std::string hdacamp =
        "{\"H\":" + MatrixText(v8.wf.HdacampH) + ",\"delay\":0,\"Vclip\":" + ListText(v8.wf.Vclip) + ",\"Nch\":8}";
    SetMember(way, "Hdacamp", hdacamp);
    way.push_back({"comment", "\"synthetic\""});
    JsonObject root = ModelObject(v8);
    // The way's members are reversed here, the root's own members further down.
    SetMember(root, "wf", ObjectText(JsonObject(way.rbegin(), way.rend())));
    SetMember(root, "f_timbre", "[100,1000,10000,20000]");
    SetMember(root, "dB_timbre", "[2,0,-2,-4]");
    root.push_back({"tw", "{\"Nboxes\":\"none\"}"});
    root.push_back({"unknown", "[1,{\"a\":null}]"});
    JsonObject reversed(root.rbegin(), root.rend());
    reversed.push_back({"flo", "60"});  // after the first "flo" (50), which therefore wins
    fixtures.push_back(TextFixture("variants8", "Vantu8", ObjectText(reversed)));
  }
  {
    SyntheticModel m = v16;
    m.iir_xover_order = 5;
    fixtures.push_back(ModelFixture("order5", m));
    // Reassigned from a base model before every change, so that earlier changes do not carry over.
    m = v24;
    m.iir_xover_order = 9;
    fixtures.push_back(ModelFixture("order9", m));
    m = v16;
    m.bwx = 0.0;
    fixtures.push_back(ModelFixture("hardstep", m));
    m = v8;
    m.wf.itpars = {3.5};
    fixtures.push_back(ModelFixture("itpars35", m));
    m = v8;
    m.wf.itpars = {2.49};
    fixtures.push_back(ModelFixture("itpars249", m));
    m = v16;
    // Silences the amplifier response of the fourth woofer channel at every frequency; its clip
    // voltage and driver data stay as they were.
    m.wf.HdacampH.row(3).setZero();
    fixtures.push_back(ModelFixture("deadamp", m));
    m = v24;
    // Numerator and denominator are both the constant 1, so the second box's section passes every
    // frequency unchanged.
    m.wf.rolloff_sosa.row(1) << 0.0, 0.0, 1.0, 0.0, 0.0, 1.0;
    fixtures.push_back(ModelFixture("identityroll", m));
  }
  fixtures.push_back({"caseentry", "Vantu8", {{"VANTU8.JSON", ModelJson(v8)}}, true, {}});

  // Models that must fail.
  {
    JsonObject root = ModelObject(v16);
    // Removes the tweeter data while "twoway" stays true.
    std::erase_if(root, [](const JsonMember& m) { return m.key == "tw"; });
    fixtures.push_back(TextFixture("no_tw", "Vantu16", ObjectText(root)));
    root = ModelObject(v16);
    SetMember(root, "twoway", "1");
    fixtures.push_back(TextFixture("twoway_int", "Vantu16", ObjectText(root)));
    const std::string text = ModelJson(v8);
    // Half the text can never be complete JSON, because the brace closing the root object is its
    // last character.
    fixtures.push_back(TextFixture("badjson", "Vantu8", text.substr(0, text.size() / 2)));
    fixtures.push_back(TextFixture("empty_entry", "Vantu8", ""));
    JsonObject way = WayObject(v8.wf, true, true);
    SetMember(way, "Nboxes", "1.5");
    root = ModelObject(v8);
    SetMember(root, "wf", ObjectText(way));
    fixtures.push_back(TextFixture("nboxes_frac", "Vantu8", ObjectText(root)));
    SyntheticModel m = v8;
    std::vector<Eigen::MatrixXcd> re = m.wf.H;
    way = WayObject(m.wf, true, true);
    // The real parts were copied before this, so "re" ends up one frequency longer than "im".
    m.wf.H.pop_back();
    const std::string shortIm = MatrixListText(m.wf.H, true);
    SetMember(way, "H", "{\"re\":" + MatrixListText(re, false) + ",\"im\":" + shortIm + "}");
    root = ModelObject(v8);
    SetMember(root, "wf", ObjectText(way));
    fixtures.push_back(TextFixture("reim", "Vantu8", ObjectText(root)));
  }
  fixtures.push_back({"in_folder", "Vantu8", {{"data/Vantu8.json", ModelJson(v8)}}, true, {}});
  fixtures.push_back({"notzip", "Vantu8", {}, false, "This is a text file, not a zip archive.\n"});
  {
    SyntheticModel m = v8;
    // Shifts every woofer frequency up by 1 % off the engine's grid, while the responses stay as
    // computed.
    for (double& f : m.wf.f) f *= 1.01;
    fixtures.push_back(ModelFixture("offgrid", m));
    m = v16;
    // Type 3 belongs to Vantu24, whereas the name and the channel data remain those of Vantu16.
    m.arraytype = 3;
    fixtures.push_back(ModelFixture("wrongtype", m));
    m = v8;
    // Packed responses have two pattern columns, so only magnitudes 1 and 2 refer to one; 0 and 3
    // do not.
    m.wf.chp[1] = 0;
    m.wf.chp[2] = 3;
    fixtures.push_back(ModelFixture("badchp", m));
    m = v8;
    // Drops the last of 37 angle rows at one frequency only; phi and the other matrices keep 37.
    m.wf.H[5].conservativeResize(36, Eigen::NoChange);
    fixtures.push_back(ModelFixture("rowmismatch", m));
    m = v16;
    m.f_flatten = 1000.0;
    fixtures.push_back(ModelFixture("lowflatten", m));
    JsonObject root = ModelObject(v8);
    // The brackets balance, so the text is valid JSON and only its nesting depth of 10000 is
    // unusual.
    root.push_back({"deep", std::string(10000, '[') + std::string(10000, ']')});
    fixtures.push_back(TextFixture("deep", "Vantu8", ObjectText(root)));
  }
  return fixtures;
}

}  // namespace modelgen
