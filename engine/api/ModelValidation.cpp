/*
 * Checks a loaded column model against the engine settings, one property at a time, and throws at
 * the first that fails. The order matters: the driver data must exist before it is read, and sizes
 * are settled before later checks index or compare by them. Both ways run through the same loops,
 * by pointers borrowed from the model.
 */
#include "ModelValidation.h"

#include <cmath>
#include <vector>

#include "DriverData.h"
#include "SolveSteeringWeights.h"
#include "SosResponse.h"

namespace KolvarLib {
namespace {

// Relative distance a model frequency may have from the engine's grid frequency.
constexpr double kGridTolerance = 1e-9;

// Compares entry by entry from index 0, so f has to be the start of the grid, not just a subset of
// it. The tolerance scales with the grid value: at 1000 Hz it is 1e-6 Hz. The negated comparison
// makes a NaN fail.
bool OnGrid(const VectorXd& f, const VectorXd& grid, bool allFrequencies) {
  if (f.size() < 1 || f.size() > grid.size() || (allFrequencies && f.size() != grid.size())) return false;
  for (Eigen::Index i = 0; i < f.size(); ++i) {
    if (!(std::abs(f[i] - grid[i]) <= kGridTolerance * grid[i])) return false;
  }
  return true;
}

}  // namespace

void ValidateModelParameters(const ModelParameters& model, const EngineSettings& settings) {
  if (!model.wf || (model.twoway && !model.tw)) ThrowModelDataInconsistent("the model needs its driver data");
  std::vector<const DriverData*> ways = {model.wf.get()};
  if (model.twoway) ways.push_back(model.tw.get());

  for (const DriverData* way : ways) {
    if (way->Hdacamp.H.rows() != way->driverpos.size() || way->Hdacamp.H.cols() != way->f.size()) {
      ThrowModelDataInconsistent("Hdacamp needs one row per channel and one column per frequency");
    }
  }
  for (const DriverData* way : ways) {
    const VectorXd& vclip = way->Hdacamp.Vclip;
    // The negation also rejects NaN.
    if (vclip.size() != way->driverpos.size() || !(vclip.array() > 0.0).all()) {
      ThrowModelDataInconsistent("Vclip needs one positive entry per channel");
    }
  }
  const VectorXd grid = AnalysisFrequencies(settings);
  for (const DriverData* way : ways) {
    if (!OnGrid(way->f, grid, model.twoway)) ThrowModelDataInconsistent("f must lie on the engine's frequency grid");
  }
  // The grid check allows each way a small deviation; this one demands exact equality. Both sizes
  // equal the grid's by now, which Eigen's comparison needs.
  if (model.twoway && model.tw->f != model.wf->f) ThrowModelDataInconsistent("both ways need the same frequencies");
  for (const DriverData* way : ways) {
    if (static_cast<Eigen::Index>(way->Nboxes) * 8 != way->driverpos.size()) {
      ThrowModelDataInconsistent("Nboxes does not match the channel count");
    }
  }
  // Has to precede the loop below, which takes row(b) for every box.
  if (model.wf->rolloff_sosa.rows() < model.wf->Nboxes || model.wf->rolloff_sosa.cols() < 3) {
    ThrowModelDataInconsistent("rolloff_sosa needs one section per box");
  }
  for (Eigen::Index b = 0; b < model.wf->Nboxes; ++b) {
    // The sound field multiplies each box's channels by its section's response; a denominator that vanishes at a
    // model frequency (all zero, for instance) or coefficients that overflow would make the field non-finite.
    if (!H_sos_s(model.wf->rolloff_sosa.row(b), model.wf->f, 0).allFinite()) {
      ThrowModelDataInconsistent("rolloff_sosa needs a finite response at every frequency");
    }
  }
  for (const DriverData* way : ways) {
    if (way->beta.size() != 1 && way->beta.size() < way->Nboxes) {
      ThrowModelDataInconsistent("beta needs one value or one per box");
    }
  }
  for (const DriverData* way : ways) {
    // The default iteration count is itpars[0] rounded half up: at least one pass, at most the solve's limit.
    const double iterations = way->itpars.size() > 0 ? std::floor(way->itpars[0] + 0.5) : 0.0;
    // Empty itpars gives 0 and a NaN fails the negated test, so both stop here; 0.5 rounds to 1
    // and passes.
    if (!(iterations >= 1.0)) ThrowModelDataInconsistent("itpars must give at least one iteration");
    if (iterations > kMaxSolvePasses) ThrowModelDataInconsistent("itpars must give at most 1000 iterations");
  }
  const MatrixXd* boxes = settings.FindBoxTable(model.arraytype);
  bool typeFits = boxes != nullptr;
  if (typeFits) {
    // A positive third column marks a box with tweeters. With 10 boxes, 4 of them so marked, a
    // two-way model needs 80 woofer and 32 tweeter channels.
    const Eigen::Index tweeterBoxes = (boxes->col(2).array() > 0.0).count();
    typeFits = model.wf->driverpos.size() == 8 * boxes->rows() &&
               (model.twoway ? model.tw->driverpos.size() == 8 * tweeterBoxes : tweeterBoxes == 0);
  }
  if (!typeFits) ThrowModelDataInconsistent("arraytype does not match the channel counts");
  const VectorXd& t = model.f_timbre;
  // The size test comes first so that t[2] exists; entries past the third are not checked.
  if (!(t.size() >= 3 && t[0] > 0.0 && t[0] < t[1] && t[1] < t[2])) {
    ThrowModelDataInconsistent("f_timbre must ascend and be positive");
  }
  if (model.twoway && !(model.fx > 0.0 && model.fx < settings.sample_rate / 2.0)) {
    ThrowModelDataInconsistent("fx must lie between 0 Hz and half the sample rate");
  }
}

}  // namespace KolvarLib
