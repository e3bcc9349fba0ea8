/*
 * Checks the generator of synthetic speaker models at each stage: the closed formulas behind the
 * data, the model structures, their JSON text and the zip archives. Formulas are held against
 * known mathematical values, and structures against the engine's own box tables and frequency
 * grid. The JSON tests look for the exact spellings of members whose shape varies between models.
 * The archive tests demand identical bytes on repeated runs and in the shipped files, so a change
 * to the generated data needs the shipped archives rebuilt as well.
 */
#include "ModelGenerator.h"

#include <gtest/gtest.h>

#include <cmath>
#include <limits>
#include <numeric>
#include <stdexcept>
#include <string>

#include "EngineSettings.h"
#include "ModelTestSupport.h"
#include "EngineTestConstants.h"

namespace modelgen {
namespace {

using enginetest::kEps;

TEST(ModelGenerator, ClosedFormsMeetTheirReferencePoints) {
  // The first zero of J1, 3.8317059702075125, is the first zero of the piston's directivity.
  const double firstZero = 3.8317059702075125;
  // asin(1.0) is a right angle with sine 1, so the first argument reaches the Bessel function
  // unscaled.
  EXPECT_NEAR(PistonDirectivity(firstZero, std::asin(1.0)), 0.0, 1e-15);
  // The sign change on either side shows a real crossing, not just a small value.
  EXPECT_GT(PistonDirectivity(firstZero - 1e-3, std::asin(1.0)), 0.0);
  EXPECT_LT(PistonDirectivity(firstZero + 1e-3, std::asin(1.0)), 0.0);
  EXPECT_EQ(PistonDirectivity(5.0, 0.0), 1.0);
  // The expected value is the series of 2*J1(x)/x, 1 - x^2/8 + x^4/192, at x = 0.001.
  EXPECT_NEAR(PistonDirectivity(1e-3, std::asin(1.0)), 1.0 - 1e-6 / 8.0 + 1e-12 / 192.0, 8 * kEps);  // series
  // At the resonance the high-pass has magnitude Q; at its corner the low-pass has 1/sqrt(2).
  EXPECT_NEAR(std::abs(HighPass2(70.0, 70.0, 0.8)), 0.8, 8 * kEps);
  EXPECT_NEAR(std::abs(LowPass1(4000.0, 4000.0)), std::sqrt(0.5), 8 * kEps);
  // On axis the edge pattern adds its echo in phase: 1.2 times the piston.
  EXPECT_NEAR(std::abs(EdgePistonDirectivity(10.0, 0.5, std::asin(1.0))), 1.2 * PistonDirectivity(0.5, std::asin(1.0)),
              8 * kEps);
}

TEST(ModelGenerator, ShippedModelsFollowTheBoxTables) {
  const KolvarLib::EngineSettings settings;
  const KolvarLib::VectorXd grid = KolvarLib::AnalysisFrequencies(settings);
  for (const std::string& name : ShippedModelNames()) {
    SCOPED_TRACE(name);
    const SyntheticModel m = MakeShippedModel(name);
    const KolvarLib::MatrixXd& boxes = *settings.FindBoxTable(m.arraytype);
    // A box counts as having tweeters when the third column of its table row is positive.
    const int tweeterBoxes = static_cast<int>((boxes.col(2).array() > 0).count());
    EXPECT_EQ(m.wf.Nboxes, boxes.rows());
    // Eight channels per box: a table of three rows needs 24 woofer positions.
    EXPECT_EQ(m.wf.driverpos.size(), 8u * boxes.rows());
    EXPECT_EQ(m.twoway, tweeterBoxes > 0);
    EXPECT_EQ(m.tw.has_value(), m.twoway);
    std::vector<const SyntheticWay*> ways = {&m.wf};
    if (m.tw) {
      EXPECT_EQ(m.tw->Nboxes, tweeterBoxes);
      EXPECT_EQ(m.tw->driverpos.size(), 8u * tweeterBoxes);
      ways.push_back(&*m.tw);
    }
    for (const SyntheticWay* way : ways) {
      const size_t c = way->driverpos.size();
      ASSERT_EQ(way->f.size(), static_cast<size_t>(grid.size()));
      // Compared exactly, without tolerance, against the grid the engine computes from its
      // settings.
      for (size_t k = 0; k < way->f.size(); ++k) EXPECT_EQ(way->f[k], grid[static_cast<Eigen::Index>(k)]);
      // A zero sum means the drivers are centred on the origin; the tolerance takes up rounding in
      // the additions.
      EXPECT_NEAR(std::accumulate(way->driverpos.begin(), way->driverpos.end(), 0.0), 0.0, 1e-12);
      EXPECT_TRUE(std::is_sorted(way->driverpos.begin(), way->driverpos.end()));
      EXPECT_EQ(way->chp.front(), -2);
      EXPECT_EQ(way->chp.back(), 2);
      EXPECT_EQ(way->H.size(), way->f.size());
      EXPECT_EQ(way->H.front().rows(), 37);
      EXPECT_EQ(way->H.front().cols(), 2);
      EXPECT_EQ(way->driver_delay.rows(), 37);
      EXPECT_EQ(static_cast<size_t>(way->driver_delay.cols()), c);
      EXPECT_EQ(static_cast<size_t>(way->HdacampH.rows()), c);
      EXPECT_EQ(way->Vclip.size(), c);
    }
    EXPECT_GE(m.wf.rolloff_sosa.rows(), m.wf.Nboxes);
    // Either one value for the whole array or one per box; other counts are not accepted.
    EXPECT_TRUE(m.wf.beta.size() == 1 || static_cast<int>(m.wf.beta.size()) == m.wf.Nboxes);
  }
}

TEST(ModelGenerator, JsonHoldsTheRoadsTheEngineMustTake) {
  const std::string v8 = ModelJson(MakeShippedModel("Vantu8"));
  // A one-way model leaves the tweeter and crossover members out altogether.
  EXPECT_EQ(v8.find("\"tw\""), std::string::npos);
  EXPECT_EQ(v8.find("\"fx\""), std::string::npos);
  // The single section is a flat array here but a nested one in Vantu16 below, so the reader meets
  // both shapes.
  EXPECT_NE(v8.find("\"rolloff_sosa\":[1,0,0,1,355.4306350526693,63165.46816697189]"), std::string::npos);
  const std::string v16 = ModelJson(MakeShippedModel("Vantu16"));
  EXPECT_NE(v16.find("\"rolloff_sosa\":[[1,0,0,1,355.4306350526693,63165.46816697189]]"), std::string::npos);
  EXPECT_NE(v16.find("\"chp\":[-2,1,1,1,1,1,1,2]"), std::string::npos);
  EXPECT_NE(ModelJson(MakeShippedModel("Vantu40")).find("\"beta\":[1.05,1.02,1.05]"), std::string::npos);
  // From -60 to 60 degrees in steps of 5 gives 120 / 5 + 1 = 25 angles.
  EXPECT_EQ(MakeNarrowModel("Vantu16", 60.0, 5.0).wf.phi.size(), 25u);
  const SyntheticModel unpacked = MakeUnpackedModel("Vantu8", 20);
  EXPECT_FALSE(unpacked.ispacked);
  // A quarter-degree step from -90 to 90 gives 180 / 0.25 + 1 = 721 angles.
  EXPECT_EQ(unpacked.wf.phi.size(), 721u);
  EXPECT_EQ(unpacked.wf.H.size(), 20u);
  // Unpacked matrices have one column per channel instead of shared patterns, so the text needs no
  // chp.
  EXPECT_EQ(unpacked.wf.H.front().cols(), 8);
  EXPECT_EQ(ModelJson(unpacked).find("\"chp\""), std::string::npos);
}

TEST(ModelGenerator, NonFiniteValuesAreNeverWritten) {
  // JSON has no spelling for NaN or infinity, so the writer throws.
  EXPECT_THROW(NumberText(std::nan("")), std::domain_error);
  EXPECT_THROW(NumberText(HUGE_VAL), std::domain_error);
  SyntheticModel m = MakeShippedModel("Vantu8");
  // A single bad imaginary part deep inside one matrix must be enough to stop the whole text.
  m.wf.H[3](2, 1) = std::complex<double>(0.0, std::nan(""));
  EXPECT_THROW(ModelJson(m), std::domain_error);
  EXPECT_EQ(NumberText(0.1), "0.1");
  EXPECT_EQ(NumberText(-2.0), "-2");
}

TEST(ModelGenerator, ArchivesAreTheSameBytesOnEveryRun) {
  const modeltest::TempFolder folder;
  for (const char* name : {"Vantu8", "Vantu64"}) {
    SCOPED_TRACE(name);
    const std::string json = ModelJson(MakeShippedModel(name));
    WriteZipArchive("first.bin", {{std::string(name) + ".json", json}});
    // The model is built afresh for the second archive, so the generator is checked for
    // repeatability along with the zip writer.
    WriteZipArchive("second.bin", {{std::string(name) + ".json", ModelJson(MakeShippedModel(name))}});
    const std::string first = modeltest::ReadBytes("first.bin");
    EXPECT_EQ(first, modeltest::ReadBytes("second.bin"));
    EXPECT_EQ(first, modeltest::ReadBytes(modeltest::ProgramFolder() / (std::string(name) + ".bin")));
  }
  // Writing over an archive replaces it whole; no temporary file is left behind.
  WriteZipArchive("first.bin", {{"a.json", "{}"}});
  EXPECT_FALSE(std::filesystem::exists("first.bin.part"));
  // A small bound shows that nothing of the much larger earlier archive remains.
  EXPECT_LT(std::filesystem::file_size("first.bin"), 200u);
}

TEST(ModelGenerator, FailedWriteLeavesTheEarlierArchive) {
  const modeltest::TempFolder folder;
  WriteZipArchive("model.bin", {{"a.json", "{}"}});
  const std::string before = modeltest::ReadBytes("model.bin");
  // The target is a folder now in the way of the rename: writing fails and nothing is replaced.
  std::filesystem::create_directory("sub.bin");
  // A rename cannot replace a folder that has something in it, so this file makes the write fail.
  modeltest::WriteBytes("sub.bin/keep", "x");
  EXPECT_THROW(WriteZipArchive("sub.bin", {{"a.json", "{}"}}), std::runtime_error);
  EXPECT_TRUE(std::filesystem::exists("sub.bin/keep"));
  // Here the parent folder does not exist, so there is nowhere to write the archive.
  EXPECT_THROW(WriteZipArchive("missing/model.bin", {{"a.json", "{}"}}), std::runtime_error);
  EXPECT_EQ(modeltest::ReadBytes("model.bin"), before);
}

}  // namespace
}  // namespace modelgen
