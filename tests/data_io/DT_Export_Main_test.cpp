// The export of curves: controller lines and blocks, the driver's grouping, files and clipboard copies, each
// checked against committed golden bytes and read back through the program's own import.

#include "DT_Export_Main.h"

#include <gtest/gtest.h>

#include <cmath>
#include <cstdio>
#include <cstring>
#include <filesystem>
#include <fstream>
#include <map>
#include <numbers>
#include <sstream>

#include "BuildVersion.h"
#include "DT_LineStrings.h"
#include "DT_Thread.h"
#include "RecordingClipboardSink.h"
#include "TextImport.h"

namespace {

using data_io_test::RecordingClipboardSink;
using data_io_test::ScratchFolder;

// The company and program texts of the designer, for the author line; restored afterwards.
class ExportTest : public ::testing::Test {
 protected:
  void SetUp() override {
    oldCompany_ = AppCompanyName;
    oldTitle_ = AppTitle;
    AppCompanyName = "Dunmar";
    AppTitle = "Vantu";
    view_.xAxis = {ut_Frequency, "Frequency", {20, 20000}, dat_log};
    view_.zAxis[0] = {ut_Pressure, "Pressure", {0, 1}, dat_lin, btAmpl};
    view_.zAxis[1] = {ut_Level, "Level", {40, 100}, dat_lin, btLevel};
  }
  void TearDown() override {
    AppCompanyName = oldCompany_;
    AppTitle = oldTitle_;
    platform::SetBuildVersionMissingForTests(false);
  }

  TDatExportView view_;
  std::string oldCompany_, oldTitle_;
};

std::unique_ptr<TCurveDataGraph> MakeCurve(const std::vector<double>& xs,
                                           const std::vector<Complex>& zs,
                                           bool isVector,
                                           const std::string& legend) {
  auto c = std::make_unique<TCurveDataGraph>(nullptr, static_cast<int32_t>(xs.size()), isVector, legend);
  for (std::size_t i = 0; i < xs.size(); ++i) c->Point_Add(xs[i], zs[i]);
  EXPECT_TRUE(c->Check_Curve());
  c->xUnits = ut_Frequency;
  c->ValUnits = ut_Pressure;
  return c;
}

std::string ReadFileBytes(const std::string& path) {
  std::ifstream f(path, std::ios::binary);
  std::ostringstream s;
  s << f.rdbuf();
  return s.str();
}

std::string StreamBytesOf(const TDatExportList& list) {
  MemoryByteStream s;
  list.SaveToStream(s);
  return std::string(reinterpret_cast<const char*>(s.Memory()), s.DataSize());
}

void ReplaceAll(std::string& text, const std::string& from, const std::string& to) {
  for (std::size_t p = text.find(from); p != std::string::npos; p = text.find(from, p + to.size()))
    text.replace(p, from.size(), to);
}

// Compares an export with its committed golden file, where "@VERSION@" stands for the build's version text.
// With VANTU_WRITE_EXPORT_GOLDENS set the golden is written from the export instead (to review and commit).
void ExpectGolden(const std::string& name, std::string actual) {
  const std::string path = data_io_test::FixturePath("export/" + name);
  const std::string version = platform::BuildVersionText(true);
  if (std::getenv("VANTU_WRITE_EXPORT_GOLDENS") != nullptr) {
    std::string stored = actual;
    ReplaceAll(stored, "'" + version + "'", "'@VERSION@'");
    std::ofstream(path, std::ios::binary) << stored;
    return;
  }
  std::string golden = ReadFileBytes(path);
  ASSERT_FALSE(golden.empty()) << path;
  ReplaceAll(golden, "@VERSION@", version);
  EXPECT_EQ(actual, golden) << name;
}

// A hex dump of bytes, 16 to a line, for the stream goldens.
std::string HexDump(const std::string& bytes) {
  std::string out;
  char buf[4];
  for (std::size_t i = 0; i < bytes.size(); ++i) {
    std::snprintf(buf, sizeof buf, "%02x", static_cast<unsigned char>(bytes[i]));
    out += buf;
    out += (i % 16 == 15 || i + 1 == bytes.size()) ? "\n" : " ";
  }
  return out;
}

// The header lines of stream data bytes, each interpreted by the program's own line reader: keyword -> value.
std::map<std::string, std::string> StreamHeader(const std::string& bytes) {
  std::map<std::string, std::string> out;
  auto int32At = [&](std::size_t p) {
    int32_t n = 0;
    std::memcpy(&n, bytes.data() + p, 4);
    return n;
  };
  const std::size_t at = 4 + static_cast<std::size_t>(int32At(0));
  const std::string header = bytes.substr(at + 4, static_cast<std::size_t>(int32At(at)));
  std::istringstream lines(header);
  for (std::string line; std::getline(lines, line);) {
    if (!line.empty() && line.back() == '\r') line.pop_back();
    TDatLineStrings ls(0);
    ls.InterpretLine(line, IntTokenStrs);
    if (ls.FIntTokenType != it_None) out[std::string(IntTokenStrs[ls.FIntTokenType])] = ls.Get_IntTokenString();
  }
  return out;
}

std::vector<const TCurveDataGraph*> Ptrs(const std::vector<std::unique_ptr<TCurveDataGraph>>& cds) {
  std::vector<const TCurveDataGraph*> out;
  for (const auto& c : cds) out.push_back(c.get());
  return out;
}

std::unique_ptr<TDatThread> ImportText(const std::string& text) {
  auto t = TDatThread::Create_ClipText(text, 0, 0, dsg_Not, "", "");
  t->Execute_NonThread();
  EXPECT_EQ(t->FatalErrorMsg(), "");
  return t;
}

std::unique_ptr<TDatThread> ImportStream(const std::string& bytes) {
  MemoryByteStream s;
  s.Write(bytes.data(), bytes.size());
  s.Seek(0);
  auto t = TDatThread::Create_ClipStream(s, 0, 0, dsg_Not, "", "");
  t->Execute_NonThread();
  EXPECT_EQ(t->FatalErrorMsg(), "");
  return t;
}

// The first data set of an import.
TDatDataSetBase& First(const std::unique_ptr<TDatThread>& t) {
  EXPECT_FALSE(t->DataSets().empty());
  return *t->DataSets().front();
}

// The point lines of a text export (the lines between "Data" and "Data_End"), split into numbers.
std::vector<std::vector<double>> PointLines(const std::string& text) {
  std::vector<std::vector<double>> out;
  std::istringstream lines(text);
  bool inData = false;
  for (std::string line; std::getline(lines, line);) {
    if (!line.empty() && line.back() == '\r') line.pop_back();
    if (line == "Data") {
      inData = true;
    } else if (line == "Data_End") {
      inData = false;
    } else if (inData) {
      std::istringstream nums(line);
      std::vector<double> row;
      for (double v; nums >> v;) row.push_back(v);
      out.push_back(row);
    }
  }
  return out;
}

std::vector<std::unique_ptr<TCurveDataGraph>> OneRealCurve() {
  std::vector<std::unique_ptr<TCurveDataGraph>> cds;
  cds.push_back(MakeCurve({1000, 2000, 4000}, {{-0.001, 0}, {0.5, 0}, {2, 0}}, false, "Real curve"));
  return cds;
}

std::vector<std::unique_ptr<TCurveDataGraph>> OneComplexCurve() {
  std::vector<std::unique_ptr<TCurveDataGraph>> cds;
  cds.push_back(MakeCurve({100, 200, 400, 800}, {{1, 0}, {0, 1}, {-0.5, 0.25}, {1e-3, -2e4}}, true, "Complex curve"));
  return cds;
}

// ---------------------------------------------------------------------------------------------------------------
// Text exports

TEST_F(ExportTest, RealCurveWithDefaultsMatchesGoldenAndImportsBack) {
  auto cds = OneRealCurve();
  TExport_Main ex(&view_);
  ex.Setup(Ptrs(cds));
  RecordingClipboardSink sink;
  ex.CopyToClipboard(sink, false);
  ASSERT_EQ(sink.puts.size(), 1u);
  const std::string text = sink.puts[0].bytes;
  ExpectGolden("real_curve.txt", text);
  EXPECT_NE(text.find("Version='" + platform::BuildVersionText(true) + "'\r\n"), std::string::npos);

  auto t = ImportText(text);
  ASSERT_EQ(t->DataSets().size(), 1u);
  TDatDataSetBase& set = First(t);
  ASSERT_EQ(set.Get_NumAbsc(), 3);
  ASSERT_EQ(set.Get_NumCurves(), 1);
  const double xs[] = {1000, 2000, 4000}, vs[] = {-0.001, 0.5, 2};
  for (int32_t i = 0; i < 3; ++i) {
    EXPECT_DOUBLE_EQ(set.Get_xAxisValue(i), xs[i]);
    EXPECT_NEAR(set.Get_Value(i, 0).x, vs[i], std::abs(vs[i]) * 1e-7);
    EXPECT_EQ(set.Get_Value(i, 0).y, 0.0);
  }
  EXPECT_EQ(set.Ctrl().Data.LegendStr, "Real curve");
  EXPECT_EQ(set.Ctrl().Data.AbscUnits, ut_Frequency);
  EXPECT_EQ(set.Ctrl().Data.BaseUnits, ut_Pressure);
  EXPECT_EQ(set.Ctrl().Data.Props.Domain, cds[0]->Domain());
  EXPECT_EQ(set.Ctrl().Data.FormatType, dft_Peak);
}

TEST_F(ExportTest, MissingBuildVersionWritesAnEmptyVersion) {
  platform::SetBuildVersionMissingForTests(true);
  auto cds = OneRealCurve();
  TExport_Main ex(&view_);
  ex.Setup(Ptrs(cds));
  ex.SetupForViewer();
  EXPECT_NE(ex.Get_AsText().find("\r\nVersion=''\r\n"), std::string::npos) << ex.Get_AsText();
}

TEST_F(ExportTest, ComplexCurveMatLabAndPlainTextGoldens) {
  auto cds = OneComplexCurve();
  struct Case {
    TExportFormatTypes format;
    const char* golden;
  } cases[] = {
      {exf_TuroText, "complex_curve.txt"}, {exf_MatLab, "complex_curve.m"}, {exf_PlainText, "complex_curve_plain.txt"}};
  for (const Case& c : cases) {
    TExport_Main ex(&view_);
    ex.Settings().FormatType = c.format;
    ex.Setup(Ptrs(cds));
    ex.SetupForViewer();
    ExpectGolden(c.golden, ex.Get_AsText());
  }
  // The text form imports back as the complex curve.
  TExport_Main ex(&view_);
  ex.Setup(Ptrs(cds));
  ex.SetupForViewer();
  auto t = ImportText(ex.Get_AsText());
  TDatDataSetBase& set = First(t);
  ASSERT_EQ(set.Get_NumAbsc(), 4);
  for (int32_t i = 0; i < 4; ++i) {
    const Complex want = cds[0]->Get_Value(i, false);
    const Complex got = set.Get_Value(i, 0);
    EXPECT_NEAR(got.x, want.x, 1e-7 * std::max(1.0, std::abs(want.x)));
    EXPECT_NEAR(got.y, want.y, 1e-7 * std::max(1.0, std::abs(want.y)));
  }
}

TEST_F(ExportTest, PlainTextWritesPointLinesOnly) {
  auto cds = OneRealCurve();
  TExport_Main ex(&view_);
  ex.Settings().FormatType = exf_PlainText;
  ex.Settings().ExportParams = true;
  ex.Settings().ExportGraphView = true;
  ex.Setup(Ptrs(cds));
  ex.SetupForViewer();
  EXPECT_EQ(ex.Get_AsText(),
            "  1.000000E+003  -1.000000E-003\r\n  2.000000E+003   5.000000E-001\r\n  4.000000E+003   2.000000E+000\r\n"
            " \r\n");
}

// The value columns of the first point by Bode type, RMS and phase unit, on a complex point (3, 4) and on a
// real point 3.
TEST_F(ExportTest, ValueColumnsFollowBodeTypeRmsAndPhaseUnit) {
  std::vector<std::unique_ptr<TCurveDataGraph>> cplx, real;
  cplx.push_back(MakeCurve({100, 200}, {{3, 4}, {3, 4}}, true, "c"));
  real.push_back(MakeCurve({100, 200}, {{3, 0}, {3, 0}}, false, "r"));
  const double h = std::sqrt(0.5), deg = std::atan2(4.0, 3.0) * 180 / std::numbers::pi;
  struct Case {
    bool complexCurve;
    TBodeTypes bode;
    bool rms, rad;
    std::vector<double> columns;  // after the abscissa
    const char* format;
    const char* phaseFormat;  // "" when no phase line
  } cases[] = {
      {true, btComplex, false, false, {3, 4}, "Complex", ""},
      {false, btComplex, false, false, {3}, "Real", ""},
      {true, btComplex, true, false, {3 * h, 4 * h}, "Complex", ""},
      {true, btAmplPhase, true, false, {5 * h, deg}, "Ampl_Rms_Phase", "degree"},
      {true, btAmplPhase, false, true, {5, deg * std::numbers::pi / 180}, "Ampl_Phase", "radiant"},
      {true, btLevel, true, false, {20 * std::log10(5.0)}, "LeveldB", ""},
      // RMS leaves a phase alone, and so does its format: Real_Rms would be read back scaled.
      {true, btPhase, true, false, {deg}, "Real", ""},
  };
  for (const Case& c : cases) {
    TExport_Main ex(&view_);
    ex.Settings().DataBodeType = c.bode;
    ex.Settings().DataAsRms = c.rms;
    ex.Settings().PhaseAsRad = c.rad;
    ex.Setup(Ptrs(c.complexCurve ? cplx : real));
    ex.SetupForViewer();
    const std::string text = ex.Get_AsText();
    const auto rows = PointLines(text);
    const std::string label = std::string(c.format) + " bode " + std::to_string(c.bode);
    ASSERT_EQ(rows.size(), 2u) << label;
    ASSERT_EQ(rows[0].size(), c.columns.size() + 1) << label << "\n" << text;
    for (std::size_t k = 0; k < c.columns.size(); ++k)
      EXPECT_NEAR(rows[0][k + 1], c.columns[k], 1e-6 * std::max(1.0, std::abs(c.columns[k]))) << label << " col " << k;
    EXPECT_NE(text.find(std::string("Data_Format=") + c.format + "\r\n"), std::string::npos) << label;
    if (*c.phaseFormat != 0)
      EXPECT_NE(text.find(std::string("Data_Phase_AngularFormat=") + c.phaseFormat + "\r\n"), std::string::npos)
          << label;
    else
      EXPECT_EQ(text.find("Data_Phase_AngularFormat="), std::string::npos) << label;
  }
}

TEST_F(ExportTest, KeepScalingWritesUnscaledValuesAndTheScaling) {
  auto cds = OneRealCurve();
  cds[0]->Scaling.ScaleValue = {true, 2.0, 0.0, 0.0};
  TExport_Main ex(&view_);
  ex.Setup(Ptrs(cds));
  ex.SetupForViewer();
  EXPECT_NEAR(PointLines(ex.Get_AsText())[1][1], cds[0]->Get_Value(1, false).x, 1e-9);
  EXPECT_EQ(ex.Get_AsText().find("Scaling_"), std::string::npos);

  ex.Settings().KeepScaling = true;
  ex.Update_Settings();
  ex.SetupForViewer();
  const std::string text = ex.Get_AsText();
  EXPECT_NEAR(PointLines(text)[1][1], 0.5, 1e-9) << "the stored value";
  EXPECT_NE(text.find("Scaling_v=2\r\n"), std::string::npos) << text;
  // The import reads the stored value and hands the scaling on to the curve it builds.
  auto t = ImportText(text);
  EXPECT_NEAR(First(t).Get_Value(1, 0).x, 0.5, 1e-9);
  TCurveScaleRec scaling;
  First(t).Ctrl().Get_Curve_Scaling(scaling);
  EXPECT_TRUE(scaling.ScaleValue.HasScale);
  EXPECT_EQ(scaling.ScaleValue.Ampl, 2.0);
}

TEST_F(ExportTest, OnePointHasNoValuesToProcess) {
  std::vector<std::unique_ptr<TCurveDataGraph>> cds;
  cds.push_back(MakeCurve({1000}, {{1, 0}}, false, "one"));
  TExport_Main ex(&view_);
  ex.Setup(Ptrs(cds));
  try {
    ex.SetupForViewer();
    FAIL() << "no error";
  } catch (const Exception& e) {
    EXPECT_STREQ(e.what(), "There are no values to process");
  }
}

}  // namespace
