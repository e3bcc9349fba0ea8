// The balloon computations and the balloon-file writer on the stub engine: the arc geometry and the 342 field
// requests, the golden file, the failures that must leave an earlier file alone, and the text balloons.
#include <cmath>
#include <filesystem>
#include <fstream>
#include <iterator>
#include <sstream>
#include <string>
#include <vector>

#include <gtest/gtest.h>

#include "AppCoreTestSupport.h"
#include "KO_BallonWriter.h"
#include "KO_ModelCurves.h"
#include "ModelCurveGenerator.h"
#include "SaveFileAtomic.h"
#include "W_Math0.h"
#include "W_Physics.h"
#include "XG_CurveDataListGraph.h"

namespace {

using appcoretest::FileBytes;
using appcoretest::MakeVenueItem;
using appcoretest::ShownErrors;
using appcoretest::TempFolder;
namespace fs = std::filesystem;

// One field request of the engine.
struct GreensCall {
  TZahlVector x;
  TZahlVector y;
  // First and last frequency line of the request, both inclusive and counted from 1.
  double index1 = 0.0;
  double index2 = 0.0;
};

// Hook with the signature the stub engine calls; the context is the vector to append to. The
// points are copied, so a test can examine each request after the call has returned.
void RecordGreens(void* context, const double* ax, const double* ay, int n, double i1, double i2) {
  auto& calls = *static_cast<std::vector<GreensCall>*>(context);
  calls.push_back(GreensCall{TZahlVector(ax, ax + n), TZahlVector(ay, ay + n), i1, i2});
}

// A window whose Escape key is pressed at the n-th question.
class EscapeAtUi final : public BusyUi {
 public:
  // Questions are counted from 1, so n = 0 never presses the key and serves as a window that just
  // counts.
  explicit EscapeAtUi(int n) : n_(n) {}
  void Show_BusyLabel() override { ++labels_; }
  void Hide_BusyLabel() override { --labels_; }
  void Begin_BusyScope() override { ++scopes_; }
  void End_BusyScope() override { --scopes_; }
  bool IsEscapePressed() override { return ++questions_ == n_; }
  int questions_ = 0;
  // Shows minus hides, and likewise scopes_ for begin and end. Zero after a run means that each
  // one opened was closed again.
  int labels_ = 0;
  int scopes_ = 0;

 private:
  int n_;
};

// Runs the model on the stub engine with each field request recorded in calls_, so that tests can
// check both what the engine was asked and what was made of its answers.
class KO_SimulBallonTest : public appcoretest::StubModelTest {
 protected:
  void SetUp() override {
    StubModelTest::SetUp();
    stub_.State().greensHook = &RecordGreens;
    stub_.State().greensHookContext = &calls_;
    // Positive field values that depend on the point and the line.
    stub_.State().fieldBase = 10.0;
    stub_.State().fieldX = 0.003;
    stub_.State().fieldY = 0.005;
  }
  // The hook is removed while calls_, which it fills, still exists.
  void TearDown() override {
    stub_.State().greensHook = nullptr;
    StubModelTest::TearDown();
  }
  // Brings the model to the optimised state that the balloon computations require. The recorded
  // calls are cleared at the end, so a test counts only the requests it causes itself.
  void Optimise(const TKOSpeakerItemRec& speaker) {
    model_->SpeakerItem_SetValues(speaker);
    model_->VenueItem_Add(MakeVenueItem(vet_SPL, {2.0, -1.0}, {20.0, -1.0}));
    model_->Optimizer();
    ASSERT_TRUE(model_->IsOptimized());
    calls_.clear();
  }
  // The model-curve file of the small columns in the stub's program folder: one curve, two points.
  void WriteOneCurveModelFile() const {
    curvegen::CurveDataSet set{{125.0, 8000.0}, {0.0}, {{1.0, 0.5}}};
    curvegen::WriteModelCurveFile(Get_ModelCurveFileName(spt_Vantu8, stub_.Folder()), {set});
  }
  // The stub's value of line q (1-based) at a point, as the stub computes it.
  double StubValue(double q, double x, double y) const {
    const fakekolvar::FakeKolvarState& s = stub_.State();
    return s.fieldBase + q + s.fieldX * x + s.fieldY * y;
  }

  std::vector<GreensCall> calls_;
};

TEST_F(KO_SimulBallonTest, ArcAngle90LiesOnTheTiltedNormal) {
  model_->SpeakerItem_SetValues(TKOSpeakerItemRec{spt_Vantu8, T2Vector{0.0, 2.0}, 10.0});
  TZahlVector x, y, angles;
  // 181 points over half a circle lie one degree apart, so the index is the angle in degrees.
  // Index 90 points along the column's normal, which the tilt of 10 degrees turns upward here.
  model_->Create_VertArcPoints(181, x, 5.0, y, &angles);
  const T2Vector r = model_->SpeakerItem().Get_RadPoint();
  const double a = 10.0 * kPi / 180.0;
  EXPECT_NEAR(x[90], r.x + 5.0 * std::cos(a), 1e-12);
  EXPECT_NEAR(y[90], r.y + 5.0 * std::sin(a), 1e-12);
  // 0 along the tilted axis upward, 180 downward.
  EXPECT_NEAR(x[0], r.x - 5.0 * std::sin(a), 1e-12);
  EXPECT_NEAR(y[0], r.y + 5.0 * std::cos(a), 1e-12);
  EXPECT_NEAR(y[180], r.y - 5.0 * std::cos(a), 1e-12);
  // These angles are in radians, unlike the Angles of the balloon table, which are in degrees.
  EXPECT_DOUBLE_EQ(angles[90], kPi / 2.0);
  // A single point leaves no step between the ends of the arc, so the request is refused.
  EXPECT_THROW(model_->Create_VertArcPoints(1, x, 5.0, y, nullptr), ERangeError);
}

TEST_F(KO_SimulBallonTest, TableAsksTheEngine342TimesFrequencyOutermost) {
  for (const TKOUnitTypes unit : {kou_Meter, kou_Feet}) {
    Set_CurrentUnitType(unit);
    // Display units per metre. The column stands at the same physical place in both passes, 0.5 m
    // being about 1.64 ft, so the distances sent to the engine must agree as well.
    const double u = unit == kou_Feet ? 1.0 / 0.3048 : 1.0;
    Optimise(TKOSpeakerItemRec{spt_Vantu8, T2Vector{0.5 * u, 2.0 * u}, 10.0});
    const TKOBallonVertTable table = model_->Calc_BallonVert();
    ASSERT_EQ(calls_.size(), 342u);
    // The engine works in metres, so the centre of the arcs is converted before the radii are
    // measured.
    const T2Vector rM = Vec_DisplayToMeter(model_->SpeakerItem().Get_RadPoint());
    for (int32_t f = 0; f < 19; ++f) {
      const double centre = Get_ThirdOctaveFreq(21 + f);
      EXPECT_EQ(table.Frequs[f], centre);
      int32_t first = -1;
      int32_t last = -1;
      // The lines averaged for a band reach a twelfth of an octave to either side of its centre.
      // For a centre of 1000 Hz that is about 944 to 1059 Hz.
      Find_IndexRange({centre * std::exp2(-1.0 / 12.0), centre * std::exp2(1.0 / 12.0)}, model_->BaseFrequs().data(),
                      model_->BaseFrequsNum(), first, last);
      for (int32_t d = 0; d < 18; ++d) {
        // Frequency is the outer loop and distance the inner one: the second frequency at the
        // first distance is call 18.
        const GreensCall& call = calls_[static_cast<std::size_t>(f * 18 + d)];
        // Positions in the frequency list count from 0, the engine's lines from 1.
        EXPECT_EQ(call.index1, first + 1.0);
        EXPECT_EQ(call.index2, last + 1.0);
        ASSERT_EQ(call.x.size(), 181u);
        // The 18 distances are spaced evenly on a logarithmic scale from 0.1 m at d = 0 to 100 m
        // at d = 17. Neighbouring distances differ by the factor 1000^(1/17), about 1.5.
        const double dM = 0.1 * std::pow(1000.0, d / 17.0);
        EXPECT_NEAR(table.Distances[d], dM, 1e-12 * dM) << unit;
        for (std::size_t a = 0; a < 181; ++a) {
          EXPECT_NEAR(std::hypot(call.x[a] - rM.x, call.y[a] - rM.y), dM, 1e-12 * dM) << unit << " " << a;
        }
      }
    }
    for (int32_t a = 0; a < 181; ++a) EXPECT_EQ(table.Angles[a], a);
    // Optimise adds an item each time, so this one is removed to give the second unit the same
    // venue.
    model_->VenueItem_Delete(0);
  }
}

// The committed dump: two hex digits per byte, "??" for the bytes of identities and time stamps.
struct GoldenDump {
  // Hex text without blanks, two characters per byte.
  std::string head;  // bytes 0 .. 1907
  std::string tail;  // bytes 497124 .. end
};

// The lines "head:" and "tail:" choose the part that the following lines are added to. Other lines
// ending in a colon and empty lines are skipped, as is everything before the first of the two
// headings.
GoldenDump ReadGoldenDump() {
  std::ifstream in(std::string(VANTU_SOURCE_DIR) + "/tests/app/core/data/ballon_stub.hex");
  GoldenDump dump;
  std::string line;
  std::string* part = nullptr;
  while (std::getline(in, line)) {
    if (line == "head:") part = &dump.head;
    if (line == "tail:") part = &dump.tail;
    if (part == nullptr || line.empty() || line.back() == ':') continue;
    for (const char c : line) {
      if (c != ' ') part->push_back(c);
    }
  }
  return dump;
}

std::string HexOf(const std::string& bytes) {
  static const char* digits = "0123456789abcdef";
  std::string s;
  for (const char c : bytes) {
    s.push_back(digits[(static_cast<unsigned char>(c) >> 4) & 15]);
    s.push_back(digits[static_cast<unsigned char>(c) & 15]);
  }
  return s;
}

// Byte i of hex must equal dump byte i unless that one is "??".
void ExpectMatchesDump(const std::string& hex, const std::string& dump, int64_t offset) {
  // Equal lengths are required first, since the loop indexes both strings with the same i. The
  // offset is the file position of the first byte and is used only in the messages.
  ASSERT_EQ(hex.size(), dump.size()) << "at " << offset;
  int mismatches = 0;
  for (std::size_t i = 0; i < dump.size(); i += 2) {
    if (dump[i] == '?') continue;
    // Only the first five differences are reported one by one, so a shifted block does not flood
    // the output. The total is still counted and checked below.
    if (hex.compare(i, 2, dump, i, 2) != 0 && ++mismatches <= 5) {
      ADD_FAILURE() << "byte " << offset + static_cast<int64_t>(i / 2) << ": " << hex.substr(i, 2)
                    << " != " << dump.substr(i, 2);
    }
  }
  EXPECT_EQ(mismatches, 0);
}

TEST_F(KO_SimulBallonTest, FileEqualsTheGoldenDumpAndTheStubsPressures) {
  Optimise(TKOSpeakerItemRec{spt_Vantu8, T2Vector{0.25, 1.5}, 5.0});
  WriteOneCurveModelFile();
  TempFolder out;
  HeadlessBusyUi ui;
  ASSERT_TRUE(Write_BallonFile(*model_, out.Folder(), "golden.vcb", ui)) << ShownErrors().front();
  const std::string bytes = FileBytes(out.Path() / "golden.vcb");
  ASSERT_GT(bytes.size(), 497144u);
  // Writes the new file out when the variable names a path. This happens before the comparison, so
  // the bytes are available even if that fails.
  if (const char* dumpTo = std::getenv("VANTU_DUMP_BALLON")) {
    std::ofstream(dumpTo, std::ios::binary) << bytes;
  }
  const GoldenDump golden = ReadGoldenDump();
  // The dump leaves out the pressures: 19 x 18 x 181 = 61,902 doubles take 495,216 bytes, from
  // 1908 up to 497124. They are compared with computed values further down.
  ExpectMatchesDump(HexOf(bytes.substr(0, 1908)), golden.head, 0);
  ExpectMatchesDump(HexOf(bytes.substr(497124)), golden.tail, 497124);
  int64_t outerEnd = 0;
  // An eight-byte position is stored at byte 68 and must point four bytes before the end of the
  // file. It is copied out because byte 68 is not a multiple of eight and a cast pointer could be
  // misaligned.
  std::memcpy(&outerEnd, bytes.data() + 68, 8);
  EXPECT_EQ(outerEnd, static_cast<int64_t>(bytes.size()) - 4);

  // Every pressure is the root of twice the mean of the stub's values over the call's lines, bit for bit.
  ASSERT_EQ(calls_.size(), 342u);
  for (int32_t f = 0; f < 19; ++f) {
    for (int32_t d = 0; d < 18; ++d) {
      const GreensCall& call = calls_[static_cast<std::size_t>(f * 18 + d)];
      const int32_t lines = static_cast<int32_t>(call.index2 - call.index1) + 1;
      for (int32_t a = 0; a < 181; ++a) {
        double sum = 0.0;
        for (int32_t k = 0; k < lines; ++k) sum += StubValue(call.index1 + k, call.x[a], call.y[a]);
        // Two lines with values 11 and 12 would give sqrt(2 x 23 / 2), about 4.796. The sum is
        // built in line order, because another order could round differently and the comparison is
        // exact.
        const double expected = std::sqrt(2.0 * sum / lines);
        double stored = 0.0;
        // The angle varies fastest, then the distance, then the frequency. For f = 1, d = 0, a = 0
        // the index is 18 x 181 = 3258, which lies at byte 1908 + 26,064 = 27,972.
        std::memcpy(&stored, bytes.data() + 1908 + 8 * ((f * 18 + d) * 181 + a), 8);
        ASSERT_EQ(stored, expected) << f << " " << d << " " << a;
      }
    }
  }

  // The one reader gives back the column, the table and the model's curves bit for bit.
  auto S = TWStreamer::Create_OpenFile((out.Path() / "golden.vcb").string());
  TKOSpeakerItemRec speaker;
  TKOBallonVertTable vert;
  TCurveDataListGraph curves(nullptr);
  Read_BallonFile(*S, speaker, vert, curves);
  EXPECT_EQ(speaker, (TKOSpeakerItemRec{spt_Vantu8, T2Vector{0.25, 1.5}, 5.0}));
  EXPECT_EQ(vert.Pressures.size(), 61902u);
  TCurveDataListGraph model(nullptr);
  // The reference is read afresh from the model file, so the curves embedded in the balloon file
  // are compared with their source.
  Read_ModelCurveFile(Get_ModelCurveFileName(spt_Vantu8, stub_.Folder()), model);
  ASSERT_EQ(curves.Get_NumCurves(), 1);
  for (const double f : {125.0, 1000.0, 8000.0}) EXPECT_EQ(curves.Get_Ampl(f, 0.0), model.Get_Ampl(f, 0.0));
}

TEST_F(KO_SimulBallonTest, FeetWritesMetres) {
  Set_CurrentUnitType(kou_Feet);
  // Position in feet. The file must hold 0.3048 m and 1.524 m, with distances from 0.1 to 100 m as
  // in a metric project.
  Optimise(TKOSpeakerItemRec{spt_Vantu8, T2Vector{1.0, 5.0}, 0.0});
  WriteOneCurveModelFile();
  TempFolder out;
  HeadlessBusyUi ui;
  ASSERT_TRUE(Write_BallonFile(*model_, out.Folder(), "feet.vcb", ui));
  auto S = TWStreamer::Create_OpenFile((out.Path() / "feet.vcb").string());
  TKOSpeakerItemRec speaker;
  TKOBallonVertTable vert;
  TCurveDataListGraph curves(nullptr);
  Read_BallonFile(*S, speaker, vert, curves);
  EXPECT_EQ(speaker.Pos.x, 1.0 * 0.3048);
  EXPECT_EQ(speaker.Pos.y, 5.0 * 0.3048);
  for (int32_t d = 0; d < 18; ++d) {
    const double dM = 0.1 * std::pow(1000.0, d / 17.0);
    EXPECT_NEAR(vert.Distances[d], dM, 1e-12 * dM);
  }
}

// Each failing run finds an earlier file under the target name. A failure must report exactly one
// message and leave that file byte for byte as it was.
class KO_BallonWriterFailureTest : public KO_SimulBallonTest {
 protected:
  void SetUp() override {
    KO_SimulBallonTest::SetUp();
    std::ofstream(out_.Path() / "b.vcb", std::ios::binary) << "an earlier balloon file";
  }
  // The earlier file is untouched and no temporary is left beside it.
  void ExpectEarlierFileKept() const {
    EXPECT_EQ(FileBytes(out_.Path() / "b.vcb"), "an earlier balloon file");
    int entries = 0;
    for ([[maybe_unused]] const auto& e : fs::directory_iterator(out_.Path())) ++entries;
    // One entry is the earlier file itself; a temporary left behind would make it two.
    EXPECT_EQ(entries, 1);
  }
  TempFolder out_;
};

TEST_F(KO_BallonWriterFailureTest, UnoptimisedModelFailsBeforeTheEngineIsAsked) {
  model_->SpeakerItem_SetValues(TKOSpeakerItemRec{spt_Vantu8, T2Vector{0.0, 1.0}, 0.0});
  WriteOneCurveModelFile();
  // No optimiser run comes before this, so the writer has to give up before it shows the busy
  // label or asks for a field.
  EscapeAtUi ui(0);
  EXPECT_FALSE(Write_BallonFile(*model_, out_.Folder(), "b.vcb", ui));
  EXPECT_EQ(ShownErrors(), (std::vector<std::string>{"Error in ballon calculations"}));
  EXPECT_EQ(Calls(fakekolvar::kCallGreens), 0);
  EXPECT_EQ(ui.labels_, 0);
  EXPECT_EQ(ui.scopes_, 0);
  ExpectEarlierFileKept();
}

TEST_F(KO_BallonWriterFailureTest, EscapeAtTheThirdCheckStopsAfter54Calls) {
  Optimise(TKOSpeakerItemRec{spt_Vantu8, T2Vector{0.0, 1.0}, 0.0});
  WriteOneCurveModelFile();
  EscapeAtUi ui(3);
  EXPECT_FALSE(Write_BallonFile(*model_, out_.Folder(), "b.vcb", ui));
  // 54 is 3 x 18: the key is asked about once per frequency, after its 18 distances, so the third
  // answer comes when three frequencies are done.
  EXPECT_EQ(calls_.size(), 54u);
  EXPECT_EQ(ui.questions_, 3);
  EXPECT_EQ(ShownErrors(), (std::vector<std::string>{"The process has been aborted"}));
  ExpectEarlierFileKept();
}

TEST_F(KO_BallonWriterFailureTest, MissingModelFileNamesTheFileAndTheWorkersMessage) {
  // This type uses the small model file, which is not written here. The call count of zero below
  // shows that the curves are read before any field is computed.
  Optimise(TKOSpeakerItemRec{spt_Vantu16, T2Vector{0.0, 1.0}, 0.0});
  EscapeAtUi ui(0);
  EXPECT_FALSE(Write_BallonFile(*model_, out_.Folder(), "b.vcb", ui));
  const std::string name = stub_.Folder() + "Vn08947589.bln";
  ASSERT_EQ(ShownErrors().size(), 1u);
  const std::string prefix = "Error during import of file \"" + name + "\"\r\n";
  EXPECT_EQ(ShownErrors()[0].substr(0, prefix.size()), prefix);
  // The underlying reason has to follow the line break, so the prefix alone is not enough.
  EXPECT_GT(ShownErrors()[0].size(), prefix.size());
  EXPECT_EQ(calls_.size(), 0u);
  ExpectEarlierFileKept();
}

// Curves of amplitude 1 at 0 (and 360) degrees over the whole band range.
void FillUnitCurves(TCurveDataListGraph& curves, int count = 2) {
  for (int c = 0; c < count; ++c) {
    TCurveDataGraph& cd = curves.Add_Curve(nullptr, 2, false, "");
    cd.Point_Add(100.0, 1.0, 0.0);
    cd.Point_Add(10000.0, 1.0, 0.0);
    // The first curve lies at 0 degrees and the second at 360, so a pair covers the full circle.
    cd.SetyAxisOrgValue(360.0 * c);
  }
  ASSERT_TRUE(curves.Check_Curves());
}

TEST_F(KO_SimulBallonTest, MatrixOfUnitCurvesAndAConstantArcIsAllOnes) {
  // Without the x and y terms the stub gives the same field at every point, so the arc has one
  // level throughout and each matrix entry must be 0 dB.
  stub_.State().fieldX = 0.0;
  stub_.State().fieldY = 0.0;
  Optimise(TKOSpeakerItemRec{spt_Vantu8, T2Vector{0.0, 1.0}, 0.0});
  // One curve: its value holds at every azimuth exactly (the blend between two curves of 1 may be 1 - 1 ulp).
  TCurveDataListGraph curves(nullptr);
  FillUnitCurves(curves, 1);
  for (const double f : {125.0, 1000.0, 8000.0}) {
    for (const double a : {0.0, 45.0, 90.0, 180.0, 270.0, 359.0}) {
      EXPECT_EQ(curves.Get_Ampl(f, a), 1.0) << f << " " << a;
    }
  }
  struct Case {
    TKOBallonTypes type;
    std::size_t blocks;
    std::size_t linesPerBlock;
  };
  // The sums give the lines of one block: 80 for kob_Catt_SD1, 37 for kob_Odra_xhn and 73 for
  // kob_CLF. With 7, 19 and 19 blocks that makes 560, 703 and 1387 lines.
  for (const Case& c :
       {Case{kob_Catt_SD1, 7, 1 + 1 + 72 + 1 + 3 + 2}, Case{kob_Odra_xhn, 19, 1 + 36}, Case{kob_CLF, 19, 1 + 72}}) {
    TStringVector lines;
    TKOZahlFrequArr sens{};
    model_->Create_BallonMatrix(c.type, curves, "m.vcb", sens, lines);
    ASSERT_EQ(lines.size(), c.blocks * c.linesPerBlock) << c.type;
    std::size_t entries = 0;
    for (std::size_t b = 0; b < c.blocks; ++b) {
      // Skips the lines that precede the values in a block: two for kob_Catt_SD1, one for the
      // others.
      const std::size_t first = b * c.linesPerBlock + (c.type == kob_Catt_SD1 ? 2 : 1);
      const std::size_t rows = c.type == kob_Catt_SD1 ? 72 : c.linesPerBlock - 1;
      for (std::size_t r = first; r < first + rows; ++r) {
        std::string row = lines[r];
        if (c.type == kob_Catt_SD1) row = row.substr(row.find(",  ") + 3);  // after the azimuth
        std::istringstream values(row);
        std::string v;
        while (std::getline(values, v, c.type == kob_Catt_SD1 ? ',' : '\t')) {
          const std::size_t s = v.find_first_not_of(' ');
          // Leading blanks are padding and are cut off. An entry of blanks alone becomes empty
          // here and so fails against "0".
          EXPECT_EQ(v.substr(s == std::string::npos ? v.size() : s), "0") << c.type << " line " << r;
          ++entries;
        }
      }
    }
    // Counting the entries guards the loop above, which would also pass on rows with too few
    // values. The totals are 18,648 for kob_Catt_SD1, 12,996 for kob_Odra_xhn and 50,616 for
    // kob_CLF.
    EXPECT_EQ(entries, c.blocks * (c.type == kob_Odra_xhn ? 36 * 19 : 72 * 37)) << c.type;
    if (c.type == kob_Catt_SD1) EXPECT_NE(lines[0].find("\"Q\",1\r\n"), std::string::npos);
  }
  TKOZahlFrequArr sens{};
  TStringVector lines;
  // The binary balloon type has no text matrix and is refused.
  EXPECT_THROW(model_->Create_BallonMatrix(kob_VCB, curves, "m.vcb", sens, lines), ERangeError);
}

TEST_F(KO_SimulBallonTest, MatrixSensitivityTakesTheArcRadiusInMetres) {
  stub_.State().fieldX = 0.0;
  stub_.State().fieldY = 0.0;
  TCurveDataListGraph curves(nullptr);
  FillUnitCurves(curves);
  TKOZahlFrequArr metres{};
  TKOZahlFrequArr feet{};
  TStringVector lines;
  Optimise(TKOSpeakerItemRec{spt_Vantu8, T2Vector{0.0, 1.0}, 0.0});
  model_->Create_BallonMatrix(kob_Odra_xhn, curves, "m.vcb", metres, lines);
  // Only the unit changes between the two calls; the venue and the curves stay the same. The
  // stub's field does not depend on the point, so the difference comes from the arc's radius
  // alone, about 0.05 dB.
  Set_CurrentUnitType(kou_Feet);
  model_->Create_BallonMatrix(kob_Odra_xhn, curves, "m.vcb", feet, lines);
  // The arc of 330 ft lies at 100.584 m: the 1-m level follows the distance, not the number 330.
  for (std::size_t k = 0; k < 19; ++k) EXPECT_NEAR(feet[k] - metres[k], 20.0 * std::log10(1.00584), 1e-9) << k;
}

}  // namespace
