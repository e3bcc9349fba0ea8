#pragma once

// Synthetic column models built from closed-form physics, their JSON text and their zip archives.
//
// No measured column data exist, so every model archive the program ships and every test fixture is generated
// here: drivers are rigid pistons (with a second pattern for a piston below a cabinet edge), the on-axis response
// is an analog band-pass, delays follow the acoustic centre depth, the amplifier chain has a DC block, and each box
// has a Butterworth roll-off.  Everything is deterministic: no random numbers, no clock, a fixed key order and
// doubles in their shortest round-trip form, so the same model gives the same bytes on every run.

#include <complex>
#include <cstdint>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include <Eigen/Dense>

namespace modelgen {

// Speed of sound used for wave numbers and delays, the engine's value.
constexpr double kSpeedOfSoundMps = 343.0;

// One way (woofer or tweeter) of a synthetic model: the members of the driver object, named as its JSON keys.
struct SyntheticWay {
  int Nboxes = 0;
  double yshift = 0.0;              // m, mean height of the way's channels above the pivot
  std::vector<double> beta;         // one value, or one per box
  std::vector<double> phi;          // degrees, ascending
  std::vector<double> driverpos;    // m, relative to yshift, one per channel
  std::vector<double> f;            // Hz
  std::vector<double> ChDacAmp;     // one per channel
  Eigen::MatrixXd driver_delay;     // s, rows = phi, columns = channels
  std::vector<Eigen::MatrixXcd> H;  // one per f: rows = phi, columns = patterns (packed) or channels
  Eigen::MatrixXd HdacampH;         // V per unit drive, rows = channels, columns = f
  std::vector<double> HdacampDelay;
  std::vector<double> Vclip;  // V peak, one per channel
  int HdacampNch = 0;
  Eigen::MatrixXd rolloff_sosa;    // woofer only: one analog section (b0 b1 b2 a0 a1 a2) per box
  bool rolloffAsFlatList = false;  // write a single section as a flat list of six numbers
  std::vector<double> itpars;
  std::vector<int> chp;  // packed models only: 1-based pattern per channel, negative = mirrored
};

// A whole synthetic model: the root members of the model's JSON object.
struct SyntheticModel {
  std::string name;  // archive base name, for instance "Vantu16"
  double flo = 50.0;
  double f_flatten = 12000.0;
  int rolloff_order = 2;
  bool twoway = false;
  std::vector<double> f_timbre;
  std::vector<double> dB_timbre;
  int arraytype = 1;
  bool ispacked = true;
  double fx = 0.0;  // two-way only
  int iir_xover_order = 0;
  double bwx = 0.0;
  std::optional<SyntheticWay> tw;
  SyntheticWay wf;
};

// Rows of a box table: first woofer, last woofer, first tweeter, last tweeter (1-based, 0 = none).
using BoxTable = Eigen::MatrixXd;

// The names of the models the program ships, in the order of the engine's speaker types.
const std::vector<std::string>& ShippedModelNames();

// Array type of a shipped model name; throws std::invalid_argument for an unknown name.
int ShippedArrayType(std::string_view name);

// The shipped model of that name, built against the engine's box table of its array type.  Throws
// std::invalid_argument for an unknown name.
SyntheticModel MakeShippedModel(std::string_view name);

// A shipped model re-sampled: measured angles from -maxAngleDeg to +maxAngleDeg in stepDeg steps (packed), or
// the per-channel model on the engine's 721-angle grid at the lowest nFrequencies frequencies (unpacked).
SyntheticModel MakeNarrowModel(std::string_view name, double maxAngleDeg, double stepDeg);
SyntheticModel MakeUnpackedModel(std::string_view name, int nFrequencies);

// Closed forms the models are built from (exposed for the generator's self-tests).
double PistonDirectivity(double ka, double thetaRad);  // 2 J1(x)/x, x = ka |sin theta|, 1 at x = 0
std::complex<double> EdgePistonDirectivity(double k, double ka, double thetaRad);
std::complex<double> HighPass2(double fHz, double frHz, double q);
std::complex<double> LowPass1(double fHz, double fHiHz);

// JSON text of a model: root and driver objects in a fixed key order.  Throws std::domain_error if any value is
// not finite.
std::string ModelJson(const SyntheticModel& model);

// One member of a JSON object as key and serialised value, so that fixtures can reorder, duplicate or replace
// members before the object is written.
struct JsonMember {
  std::string key;
  std::string text;
};
using JsonObject = std::vector<JsonMember>;

JsonObject ModelObject(const SyntheticModel& model);
JsonObject WayObject(const SyntheticWay& way, bool woofer, bool packed);
std::string ObjectText(const JsonObject& object);
// Replaces the first member of that key (appends one when there is none).
void SetMember(JsonObject& object, std::string_view key, std::string text);

// Serialised numbers: the shortest round-trip form of a finite double; std::domain_error otherwise.
std::string NumberText(double value);

// One entry of a zip archive, added from memory.
struct ZipEntry {
  std::string name;
  std::string data;
};

// Writes a zip archive (deflate level 9, fixed 1980-01-01 00:00 time stamps, Unix mode 0644, UTF-8 names) with the
// entries in the given order.  The archive is built in a temporary file beside the target and renamed over it, so
// an earlier archive stays intact when writing fails.  Throws std::runtime_error with the path on failure.
void WriteZipArchive(const std::string& path, const std::vector<ZipEntry>& entries);

// The test fixtures: file base name (without ".bin"), the archive name under which a test installs it, and the
// archive's entries.
struct Fixture {
  std::string file;
  std::string installAs;
  std::vector<ZipEntry> entries;
  bool isZip = true;  // false: the file is plainText, not an archive
  std::string plainText;
};
// Writes a fixture as "<folder>/<file>.bin".
void WriteFixture(const std::string& folder, const Fixture& fixture);
std::vector<Fixture> MakeFixtures();

}  // namespace modelgen
