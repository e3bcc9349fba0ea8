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

#include "../graph/contour_balloon/core/BalloonTestLists.h"
#include "BuildVersion.h"
#include "CurveGraphLink.h"
#include "DT_LineStrings.h"
#include "DT_Thread.h"
#include "RecordingClipboardSink.h"
#include "TextImport.h"
#include "XG_Ballon_Data.h"
#include "XG_CurveDataListGraph.h"

namespace {

using data_io_test::RecordingClipboardSink;
using data_io_test::ScratchFolder;

// The company and program texts of the designer, for the author line; restored afterwards.
class ExportTest : public ::testing::Test {
 protected:
  // The author line is built from two global texts, so they are set to known values here and the
  // old ones kept for TearDown. The view offers two value axes, one for pressure amplitudes and
  // one for levels.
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
    // Several tests switch the build version off and leave it so. Resetting it here, where it also
    // runs after a failed assertion, keeps the next test from exporting an empty version.
    platform::SetBuildVersionMissingForTests(false);
  }

  TDatExportView view_;
  std::string oldCompany_, oldTitle_;
};

// Builds a curve point by point and has it checked before use. zs must be at least as long as xs,
// since it is read by the index of xs. Units are set to frequency and pressure, so tests that need
// separate groups change xUnits afterwards.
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

// A missing file gives an empty string, which ExpectGolden relies on to notice a golden that is
// not there.
std::string ReadFileBytes(const std::string& path) {
  std::ifstream f(path, std::ios::binary);
  std::ostringstream s;
  s << f.rdbuf();
  return s.str();
}

// The search goes on behind the inserted text, so a replacement that contains the searched text is
// not replaced again. The searched text must not be empty, because that matches at each position
// and the loop would not end.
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
    // The version is replaced together with its quotes, so the same characters elsewhere in the
    // export stay as they are.
    ReplaceAll(stored, "'" + version + "'", "'@VERSION@'");
    std::ofstream(path, std::ios::binary) << stored;
    // In writing mode nothing is compared, so a run with the variable set says nothing about the
    // export.
    return;
  }
  std::string golden = ReadFileBytes(path);
  // Catches a missing golden file. The assertion leaves this helper only; the calling test goes
  // on.
  ASSERT_FALSE(golden.empty()) << path;
  ReplaceAll(golden, "@VERSION@", version);
  EXPECT_EQ(actual, golden) << name;
}

// A hex dump of bytes, 16 to a line, for the stream goldens.
std::string HexDump(const std::string& bytes) {
  std::string out;
  // Room for two hex digits and the terminating zero.
  char buf[4];
  for (std::size_t i = 0; i < bytes.size(); ++i) {
    // Without the cast to unsigned char a byte from 0x80 up could be sign-extended to eight
    // digits, of which the buffer holds only the first ones.
    std::snprintf(buf, sizeof buf, "%02x", static_cast<unsigned char>(bytes[i]));
    out += buf;
    // The line breaks after each sixteenth byte and after the last one, so the dump ends in
    // exactly one newline and an empty input gives an empty dump.
    out += (i % 16 == 15 || i + 1 == bytes.size()) ? "\n" : " ";
  }
  return out;
}

// The header lines of stream data bytes, each interpreted by the program's own line reader: keyword -> value.
std::map<std::string, std::string> StreamHeader(const std::string& bytes) {
  std::map<std::string, std::string> out;
  // The bytes are copied into the integer because the position in the string need not be aligned
  // for an int32_t.
  auto int32At = [&](std::size_t p) {
    int32_t n = 0;
    std::memcpy(&n, bytes.data() + p, 4);
    return n;
  };
  // The stream opens with two counted strings, the version text and the header. If the first has
  // 25 bytes, the second count lies at 4 + 25 = 29 and the header text starts at 33.
  const std::size_t at = 4 + static_cast<std::size_t>(int32At(0));
  const std::string header = bytes.substr(at + 4, static_cast<std::size_t>(int32At(at)));
  std::istringstream lines(header);
  for (std::string line; std::getline(lines, line);) {
    // getline splits at the line feed and leaves the carriage return, which would otherwise become
    // part of the value.
    if (!line.empty() && line.back() == '\r') line.pop_back();
    TDatLineStrings ls(0);
    ls.InterpretLine(line, IntTokenStrs);
    // Lines without a known keyword are passed over, and a keyword that occurs twice keeps its
    // last value.
    if (ls.FIntTokenType != it_None) out[std::string(IntTokenStrs[ls.FIntTokenType])] = ls.Get_IntTokenString();
  }
  return out;
}

// The pointers are borrowed. The vector of curves keeps ownership and has to outlive the exporter
// that is set up with them.
std::vector<const TCurveDataGraph*> Ptrs(const std::vector<std::unique_ptr<TCurveDataGraph>>& cds) {
  std::vector<const TCurveDataGraph*> out;
  for (const auto& c : cds) out.push_back(c.get());
  return out;
}

// Runs the import of a text to its end and returns the finished object, which owns the data sets.
// A fatal error is reported but does not stop the caller.
std::unique_ptr<TDatThread> ImportText(const std::string& text) {
  auto t = TDatThread::Create_ClipText(text, 0, 0, dsg_Not, "", "");
  t->Execute_NonThread();
  EXPECT_EQ(t->FatalErrorMsg(), "");
  return t;
}

std::unique_ptr<TDatThread> ImportStream(const std::string& bytes) {
  MemoryByteStream s;
  s.Write(bytes.data(), bytes.size());
  // Writing leaves the position at the end, so the stream is set back to its start before the
  // import reads it.
  s.Seek(0);
  auto t = TDatThread::Create_ClipStream(s, 0, 0, dsg_Not, "", "");
  t->Execute_NonThread();
  EXPECT_EQ(t->FatalErrorMsg(), "");
  return t;
}

// The first data set of an import.
TDatDataSetBase& First(const std::unique_ptr<TDatThread>& t) {
  // The reference returned below points into the import object, so t has to stay alive as long as
  // the set is in use.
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
    // The identifier must fill the whole line. The MatLab form "Data=[" and the plain text form
    // therefore give no rows here, and the tests of those forms compare text instead.
    if (line == "Data") {
      inData = true;
    } else if (line == "Data_End") {
      inData = false;
    } else if (inData) {
      std::istringstream nums(line);
      std::vector<double> row;
      // Numbers are read until the first item that is not one, which suits the default blank
      // separator; a comma would end the row early.
      for (double v; nums >> v;) row.push_back(v);
      out.push_back(row);
    }
  }
  return out;
}

// The values -0.001, 0.5 and 2 cover a negative number and exponents below, at and above zero,
// which show in the golden text.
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
  // The second argument asks for a delayed copy. With false the exporter opens and closes the
  // clipboard itself.
  ex.CopyToClipboard(sink, false);
  ASSERT_EQ(sink.puts.size(), 1u);
  const std::string text = sink.puts[0].bytes;
  ExpectGolden("real_curve.txt", text);
  // Checked apart from the golden, which holds only a placeholder for the version.
  EXPECT_NE(text.find("Version='" + platform::BuildVersionText(true) + "'\r\n"), std::string::npos);

  auto t = ImportText(text);
  ASSERT_EQ(t->DataSets().size(), 1u);
  TDatDataSetBase& set = First(t);
  ASSERT_EQ(set.Get_NumAbsc(), 3);
  ASSERT_EQ(set.Get_NumCurves(), 1);
  const double xs[] = {1000, 2000, 4000}, vs[] = {-0.001, 0.5, 2};
  for (int32_t i = 0; i < 3; ++i) {
    EXPECT_DOUBLE_EQ(set.Get_xAxisValue(i), xs[i]);
    // The tolerance is relative, as values return from a text with six decimals in the mantissa;
    // -0.001 may be off by 1e-10.
    EXPECT_NEAR(set.Get_Value(i, 0).x, vs[i], std::abs(vs[i]) * 1e-7);
    // A real curve has no second column, so the imaginary part must come back as exactly zero.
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
  // The keyword line is still written, with empty quotes, so that only the value is missing and
  // not the line.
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
    // A fresh exporter per format, with the format chosen before Setup, so nothing carries over
    // from the case before.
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
    // Relative for values above 1 and absolute below: -2e4 may be off by 2e-3, while 1e-3 may be
    // off by 1e-7.
    EXPECT_NEAR(got.x, want.x, 1e-7 * std::max(1.0, std::abs(want.x)));
    EXPECT_NEAR(got.y, want.y, 1e-7 * std::max(1.0, std::abs(want.y)));
  }
}

TEST_F(ExportTest, PlainTextWritesPointLinesOnly) {
  auto cds = OneRealCurve();
  TExport_Main ex(&view_);
  ex.Settings().FormatType = exf_PlainText;
  // Parameters and graph view are switched on to show that plain text ignores them: the result has
  // no header, only the three rows and the closing blank line with its single space.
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
  // The point (3, 4) has the magnitude 5 and the angle 53.13 degrees. RMS multiplies amplitudes by
  // the square root of 0.5, so the columns become 2.1213 and 2.8284, or 3.5355 for the magnitude.
  // The level stays at 20 log10(5) = 13.979 although RMS is set.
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
    // A real curve asked for complex data gives one value column and the format Real; the curve
    // limits what the Bode type can produce.
    ex.Setup(Ptrs(c.complexCurve ? cplx : real));
    ex.SetupForViewer();
    const std::string text = ex.Get_AsText();
    const auto rows = PointLines(text);
    const std::string label = std::string(c.format) + " bode " + std::to_string(c.bode);
    ASSERT_EQ(rows.size(), 2u) << label;
    // One column more than listed, because each row starts with the abscissa. It must hold before
    // the columns are read by index.
    ASSERT_EQ(rows[0].size(), c.columns.size() + 1) << label << "\n" << text;
    for (std::size_t k = 0; k < c.columns.size(); ++k)
      EXPECT_NEAR(rows[0][k + 1], c.columns[k], 1e-6 * std::max(1.0, std::abs(c.columns[k]))) << label << " col " << k;
    EXPECT_NE(text.find(std::string("Data_Format=") + c.format + "\r\n"), std::string::npos) << label;
    // The angular format line belongs to amplitude with phase. For the other cases, the lone phase
    // included, it must be absent.
    if (*c.phaseFormat != 0)
      EXPECT_NE(text.find(std::string("Data_Phase_AngularFormat=") + c.phaseFormat + "\r\n"), std::string::npos)
          << label;
    else
      EXPECT_EQ(text.find("Data_Phase_AngularFormat="), std::string::npos) << label;
  }
}

TEST_F(ExportTest, KeepScalingWritesUnscaledValuesAndTheScaling) {
  auto cds = OneRealCurve();
  // A value scaling with the factor 2 lies on stored values that themselves stay 0.5 at the second
  // point.
  cds[0]->Scaling.ScaleValue = {true, 2.0, 0.0, 0.0};
  TExport_Main ex(&view_);
  ex.Setup(Ptrs(cds));
  ex.SetupForViewer();
  // By default the export writes what the curve returns with its scaling applied, and then no
  // scaling line may follow, or a reader would apply the factor twice.
  EXPECT_NEAR(PointLines(ex.Get_AsText())[1][1], cds[0]->Get_Value(1, false).x, 1e-9);
  EXPECT_EQ(ex.Get_AsText().find("Scaling_"), std::string::npos);

  ex.Settings().KeepScaling = true;
  // The exporter has been set up already, so the changed setting is passed on before the list is
  // built anew.
  ex.Update_Settings();
  ex.SetupForViewer();
  const std::string text = ex.Get_AsText();
  EXPECT_NEAR(PointLines(text)[1][1], 0.5, 1e-9) << "the stored value";
  EXPECT_NE(text.find("Scaling_v=2\r\n"), std::string::npos) << text;
  // The import reads the stored value and hands the scaling on to the curve it builds.
  auto t = ImportText(text);
  // Value and scaling stay apart in the import as well: the data set returns 0.5, and the factor 2
  // is found in its control data.
  EXPECT_NEAR(First(t).Get_Value(1, 0).x, 0.5, 1e-9);
  TCurveScaleRec scaling;
  First(t).Ctrl().Get_Curve_Scaling(scaling);
  EXPECT_TRUE(scaling.ScaleValue.HasScale);
  EXPECT_EQ(scaling.ScaleValue.Ampl, 2.0);
}

// A graph whose processing window is active between 150 and 350 with the weight 1.
struct WindowGraph final : CurveGraphLink {
  bool IsMarkerGraph() const override { return true; }
  bool ProcWinActive() const override { return true; }
  ProcWinBound ProcWin_Get_LowerBound() const override { return {150, true}; }
  ProcWinBound ProcWin_Get_UpperBound() const override { return {350, true}; }
};

TEST_F(ExportTest, ProcWinKeepsOnlyThePointsOfTheWindow) {
  // Declared before the curves, so it is destroyed after them; the curve keeps a pointer to this
  // graph.
  WindowGraph graph;
  std::vector<std::unique_ptr<TCurveDataGraph>> cds;
  cds.push_back(std::make_unique<TCurveDataGraph>(&graph, 5, false, "windowed"));
  // The points lie at 100, 200, 300, 400 and 500. Of these only 200 and 300 fall between the
  // bounds 150 and 350.
  for (int32_t i = 0; i < 5; ++i) cds[0]->Point_Add(100.0 * (i + 1), Complex{1.0 * i, 0});
  ASSERT_TRUE(cds[0]->Check_Curve());
  for (const bool procWin : {false, true}) {
    TExport_Main ex(&view_);
    ex.Settings().ProcWin = procWin;
    ex.Setup(Ptrs(cds));
    // The exporter reports the window whether or not the setting uses it; the setting alone
    // decides if points are dropped.
    EXPECT_TRUE(ex.HasProcWin());
    ex.SetupForViewer();
    const auto rows = PointLines(ex.Get_AsText());
    std::vector<double> xs;
    for (const auto& r : rows) xs.push_back(r.at(0));
    const std::vector<double> want =
        procWin ? std::vector<double>{200, 300} : std::vector<double>{100, 200, 300, 400, 500};
    EXPECT_EQ(xs, want);
  }
}

TEST_F(ExportTest, OnePointHasNoValuesToProcess) {
  std::vector<std::unique_ptr<TCurveDataGraph>> cds;
  cds.push_back(MakeCurve({1000}, {{1, 0}}, false, "one"));
  TExport_Main ex(&view_);
  ex.Setup(Ptrs(cds));
  // Setup accepts the short curve, and the error comes when the list is built, so only that call
  // is inside the try block.
  try {
    ex.SetupForViewer();
    FAIL() << "no error";
  } catch (const Exception& e) {
    EXPECT_STREQ(e.what(), "There are no values to process");
  }
}

// ---------------------------------------------------------------------------------------------------------------
// Stream exports

// Three real curves over one abscissa with equal parameters.
std::vector<std::unique_ptr<TCurveDataGraph>> ThreeCurves() {
  // Curve k, counted from 0, has the values 1 + k, 0.1 (k + 1) and -3 - k, so a mix-up of curves
  // or points changes a number. The second curve holds 2, 0.2 and -4.
  std::vector<std::unique_ptr<TCurveDataGraph>> cds;
  for (int32_t k = 0; k < 3; ++k)
    cds.push_back(MakeCurve({100, 200, 300}, {{1.0 + k, 0}, {0.1 * (k + 1), 0}, {-3.0 - k, 0}}, false,
                            "Curve " + std::to_string(k + 1)));
  return cds;
}

TEST_F(ExportTest, StreamOfComplexCurveWithSeparateAbscissa) {
  auto cds = OneComplexCurve();
  for (const bool versionMissing : {true, false}) {
    platform::SetBuildVersionMissingForTests(versionMissing);
    TExport_Main ex(&view_);
    ex.Settings().FormatType = exf_TuroBinary;
    ex.Settings().Absc_Separat = true;
    ex.Setup(Ptrs(cds));
    RecordingClipboardSink sink;
    ex.CopyToClipboard(sink, false);
    ASSERT_EQ(sink.puts.size(), 1u);
    EXPECT_EQ(sink.puts[0].format, "TURO_Clipboard_Data_Stream");
    const std::string bytes = sink.puts[0].bytes;
    // The golden is compared only without a version. In a hex dump the placeholder cannot be
    // replaced, and a version text would also shift the bytes behind it.
    if (versionMissing) ExpectGolden("complex_curve_sepabsc.tups.hex", HexDump(bytes));
    auto header = StreamHeader(bytes);
    EXPECT_EQ(header["Author"], "Dunmar: Vantu");
    EXPECT_EQ(header["Version"], versionMissing ? "" : platform::BuildVersionText(true));
    EXPECT_EQ(header["Stream_SepAbscissa"], "true");

    auto t = ImportStream(bytes);
    ASSERT_EQ(t->DataSets().size(), 1u);
    TDatDataSetBase& set = First(t);
    ASSERT_EQ(set.Get_NumAbsc(), 4);
    for (int32_t i = 0; i < 4; ++i) {
      EXPECT_EQ(set.Get_xAxisValue(i), cds[0]->Get_xAxisValue(i));
      // The stream holds the doubles in binary, so equality is exact here, unlike in the text
      // tests.
      EXPECT_EQ(set.Get_Value(i, 0), cds[0]->Get_Value(i, false)) << "bit for bit";
    }
    EXPECT_EQ(set.Ctrl().Data.LegendStr, "Complex curve");
  }
}

// Three curves with equal parameters as one matrix, in rows and in columns: three curves come back.
TEST_F(ExportTest, StreamMatrixImportsAsItsCurves) {
  platform::SetBuildVersionMissingForTests(true);
  auto cds = ThreeCurves();
  for (const bool params : {false, true}) {
    for (const bool columns : {false, true}) {
      TExport_Main ex(&view_);
      ex.Settings().FormatType = exf_TuroBinary;
      ex.Settings().TryMatrix = true;
      ex.Settings().ExportParams = params;
      // The layout inside the block differs between rows and columns, so there are two goldens,
      // but the import must return the same three curves for both.
      ex.Pref().TuroStream_MatrixFormat = columns ? smf_Columns : smf_Rows;
      ex.Setup(Ptrs(cds));
      RecordingClipboardSink sink;
      ex.CopyToClipboard(sink, false);
      ASSERT_EQ(sink.puts.size(), 1u);
      const std::string bytes = sink.puts[0].bytes;
      // Parameter lines would change the header, so only the runs without them are compared with
      // the goldens; those with them are checked through the import.
      if (!params) ExpectGolden(columns ? "matrix_columns.tups.hex" : "matrix_rows.tups.hex", HexDump(bytes));
      auto t = ImportStream(bytes);
      ASSERT_EQ(t->DataSets().size(), 1u);
      TDatDataSetBase& set = First(t);
      // A matrix is one data set with three curves, not three data sets. The count must hold
      // before curves are read by index.
      ASSERT_EQ(set.Get_NumCurves(), 3) << "params " << params << " columns " << columns;
      for (int32_t k = 0; k < 3; ++k)
        for (int32_t i = 0; i < 3; ++i)
          EXPECT_EQ(set.Get_Value(i, k).x, cds[k]->Get_Value(i, false).x) << k << " " << i << " columns " << columns;
    }
  }
}

// ---------------------------------------------------------------------------------------------------------------
// Matrices and groups

TEST_F(ExportTest, TwoCurvesWithSameAbscissaFormOneMatrix) {
  auto cds = ThreeCurves();
  cds.pop_back();
  TExport_Main ex(&view_);
  ex.Settings().TryMatrix = true;
  ex.Setup(Ptrs(cds));
  ex.SetupForViewer();
  const std::string text = ex.Get_AsText();
  ExpectGolden("two_curves_matrix.txt", text);
  const auto rows = PointLines(text);
  ASSERT_EQ(rows.size(), 3u);
  EXPECT_EQ(rows[0].size(), 3u) << "abscissa and two value columns";
  auto t = ImportText(text);
  ASSERT_EQ(t->DataSets().size(), 1u);
  ASSERT_EQ(First(t).Get_NumCurves(), 2);
  // Point 2 of curve 1, both counted from 0, is -3 - 1 = -4, which is wrong if columns are
  // swapped.
  EXPECT_NEAR(First(t).Get_Value(2, 1).x, -4.0, 1e-9);
}

TEST_F(ExportTest, DifferentAbscissaUnitsFormTwoGroupsSeparatedByABlankLine) {
  auto cds = ThreeCurves();
  cds.pop_back();
  // Other abscissa units keep the second curve out of the matrix although its abscissa numbers are
  // the same.
  cds[1]->xUnits = ut_Time;
  TExport_Main ex(&view_);
  ex.Settings().TryMatrix = true;
  ex.Setup(Ptrs(cds));
  RecordingClipboardSink sink;
  ex.CopyToClipboard(sink, true);
  const std::string text = sink.puts.at(0).bytes;
  // The second group begins directly with its own settings: the file header is not repeated, and
  // one line with a single space separates the two.
  EXPECT_NE(text.find("Data_End\r\n \r\nData_Format="), std::string::npos) << text;
  auto t = ImportText(text);
  ASSERT_EQ(t->DataSets().size(), 2u);
  EXPECT_EQ(t->DataSets()[0]->Ctrl().Data.AbscUnits, ut_Frequency);
  EXPECT_EQ(t->DataSets()[1]->Ctrl().Data.AbscUnits, ut_Time);
  // The exported groups are numbered from 1, and the first controller still holds its number after
  // the copy.
  EXPECT_EQ(ex.Ctrl(0).DataSetIndex(), 1);
}

TEST_F(ExportTest, GroupParametersListOnlyWhatVaries) {
  auto cds = ThreeCurves();
  for (int32_t k = 0; k < 3; ++k) {
    cds[k]->ExtParam.CoordType = gcs_Cartesian;
    cds[k]->ExtParam.Coord = {1, 2, 3};
    // Driving takes 0.5, 1 and 1.5 while the coordinates are equal in all three curves, so the
    // first becomes a quoted list and the second a single value.
    cds[k]->ExtParam.Driving = 0.5 * (k + 1);
  }
  TExport_Main ex(&view_);
  ex.Settings().TryMatrix = true;
  ex.Settings().ExportParams = true;
  ex.Setup(Ptrs(cds));
  ex.SetupForViewer();
  const std::string text = ex.Get_AsText();
  EXPECT_NE(text.find("\r\nParam_Drv='0.5,1,1.5'\r\n"), std::string::npos) << text;
  EXPECT_NE(text.find("\r\nParam_Coord_x1=1\r\n"), std::string::npos) << text;
  auto t = ImportText(text);
  TDatDataSetBase& set = First(t);
  ASSERT_EQ(set.Get_NumCurves(), 3);
  for (int32_t k = 0; k < 3; ++k) {
    // The single value written for the coordinate must reach each curve on import, as the list
    // does item by item.
    EXPECT_DOUBLE_EQ(set.Get_Parameters(k).Driving, 0.5 * (k + 1));
    EXPECT_DOUBLE_EQ(set.Get_Parameters(k).Coord.x, 1.0);
  }
}

TEST_F(ExportTest, CylindricalParametersComeBackUnchanged) {
  auto cds = OneRealCurve();
  cds[0]->ExtParam.CoordType = gcs_Cylindrical;
  cds[0]->ExtParam.Coord = {5, 2, 30};  // stored as (axial, radial, angular)
  TExport_Main ex(&view_);
  ex.Settings().ExportParams = true;
  ex.Setup(Ptrs(cds));
  ex.SetupForViewer();
  auto t = ImportText(ex.Get_AsText());
  const TCurveExtParamRec p = First(t).Get_Parameters(0);
  // The type has to return with the numbers, since the three coordinates take their meaning from
  // it.
  EXPECT_EQ(p.CoordType, gcs_Cylindrical);
  EXPECT_NEAR(p.Coord.x, 5, 1e-12);
  EXPECT_NEAR(p.Coord.y, 2, 1e-12);
  EXPECT_NEAR(p.Coord.z, 30, 1e-12);
}

// ---------------------------------------------------------------------------------------------------------------
// Files

TEST_F(ExportTest, FilesAreNumberedPerGroupOrWrittenUnderTheGivenName) {
  auto cds = ThreeCurves();
  // Three different abscissa units make three groups even with TryMatrix set.
  cds[1]->xUnits = ut_Time;
  cds[2]->xUnits = ut_Distance;
  ScratchFolder dir;
  const std::string a = dir.Path() + "/a.txt";
  {
    TExport_Main ex(&view_);
    ex.Settings().TryMatrix = true;
    ex.Setup(Ptrs(cds));
    ex.SaveToFile(a);
    // With several groups the given name is only the pattern for a_001 to a_003 and is not created
    // itself.
    EXPECT_FALSE(std::filesystem::exists(a));
    for (const char* n : {"a_001.txt", "a_002.txt", "a_003.txt"}) {
      const std::string f = ReadFileBytes(dir.Path() + "/" + n);
      // A search from the end that may start at position 0 only is a test for a prefix; each
      // numbered file has to stand alone with its own header.
      EXPECT_EQ(f.rfind("SourceDesc=TURO_Data_Text\r\n", 0), 0u) << n << " starts with the header";
      auto t = ImportText(f);
      EXPECT_EQ(t->DataSets().size(), 1u) << n;
    }
    // The folder is remembered with its trailing slash.
    EXPECT_EQ(ex.Settings().RecentFolder, dir.Path() + "/");
  }
  {
    TExport_Main ex(&view_);
    ex.Settings().TryMatrix = true;
    // With one file for all groups the given name is used as it is, and the three data sets follow
    // one another in it.
    ex.Settings().SingleFile = true;
    ex.Setup(Ptrs(cds));
    ex.SaveToFile(dir.Path() + "/single.txt");
    EXPECT_EQ(ImportText(ReadFileBytes(dir.Path() + "/single.txt"))->DataSets().size(), 3u);
  }
  {
    // A single group needs no number, so the name stays b.txt even without SingleFile.
    std::vector<const TCurveDataGraph*> one{cds[0].get()};
    TExport_Main ex(&view_);
    ex.Setup(one);
    ex.SaveToFile(dir.Path() + "/b.txt");
    EXPECT_TRUE(std::filesystem::exists(dir.Path() + "/b.txt"));
    EXPECT_FALSE(std::filesystem::exists(dir.Path() + "/b_001.txt"));
  }
}

// The second group holds one point: the export fails, an existing file stays as it was and no temporary is left;
// in the numbered output the first file is complete and the second never created; the order is restored.
TEST_F(ExportTest, FailedExportLeavesExistingFilesIntact) {
  std::vector<std::unique_ptr<TCurveDataGraph>> cds;
  cds.push_back(MakeCurve({100, 200}, {{1, 0}, {2, 0}}, false, "ok"));
  cds.push_back(MakeCurve({100}, {{1, 0}}, false, "one point"));
  // Time units set this curve apart from the other two, which share units and abscissa.
  cds[1]->xUnits = ut_Time;
  cds.push_back(MakeCurve({100, 200}, {{3, 0}, {4, 0}}, false, "ok too"));
  ScratchFolder dir;
  const std::string a = dir.Write("a.txt", "precious");
  // Both passes aim at the same name. With SingleFile the existing a.txt would be the target,
  // without it the numbered names are, so the old content must survive both.
  for (const bool single : {true, false}) {
    TExport_Main ex(&view_);
    ex.Settings().TryMatrix = true;
    ex.Settings().SingleFile = single;
    ex.Setup(Ptrs(cds));
    EXPECT_THROW(ex.SaveToFile(a), Exception);
    // The numbers 1 to 3 must belong to the curves in their original order although the export
    // ended in an exception; otherwise a second attempt would start from a changed order.
    for (int32_t k = 0; k < 3; ++k) EXPECT_EQ(ex.Ctrl(k).DataSetIndex(), k + 1) << "data-set order restored";
  }
  EXPECT_EQ(ReadFileBytes(a), "precious");
  EXPECT_FALSE(std::filesystem::exists(dir.Path() + "/a_002.txt"));
  const std::string first = ReadFileBytes(dir.Path() + "/a_001.txt");
  EXPECT_EQ(ImportText(first)->DataSets().size(), 1u);
  // Counting the whole folder also finds temporary files whose names the test does not know.
  std::size_t files = 0;
  for (const auto& e : std::filesystem::directory_iterator(dir.Path())) {
    (void)e;
    ++files;
  }
  EXPECT_EQ(files, 2u) << "a.txt and a_001.txt, no temporary";
}

// Off by preference; when set, the saved file's import definition goes to the clipboard with the full path.
TEST_F(ExportTest, ImportDefinitionOfTheSavedFileOnlyWhenPreferred) {
  auto cds = OneComplexCurve();
  ScratchFolder dir;
  // The blank in the name shows that the definition quotes the path.
  const std::string file = dir.Path() + "/my data.txt";
  for (const bool preferred : {false, true}) {
    TExport_Main ex(&view_);
    ex.Pref().PlainText_CopyPelmorDefImport = preferred;
    ex.Setup(Ptrs(cds));
    RecordingClipboardSink sink;
    ex.SaveToFile(file, sink);
    EXPECT_TRUE(std::filesystem::exists(file));
    if (!preferred) {
      // Without the preference the sink given to SaveToFile must stay untouched, not even opened.
      EXPECT_TRUE(sink.puts.empty());
      continue;
    }
    EXPECT_EQ(sink.calls, "open;text;close;");
    ASSERT_EQ(sink.puts.size(), 1u);
    EXPECT_EQ(sink.puts[0].bytes,
              "Def_Import  'Pressure'\r\n  Legend='Complex curve'\r\n  Filename='" + file + "'\r\n  Complex");
  }
}

// ---------------------------------------------------------------------------------------------------------------
// Clipboard

TEST_F(ExportTest, ClipboardCopiesDelayedAndUndelayed) {
  auto cds = ThreeCurves();
  for (const bool stream : {true, false}) {
    for (const bool delayed : {true, false}) {
      TExport_Main ex(&view_);
      ex.Settings().FormatType = stream ? exf_TuroBinary : exf_TuroText;
      ex.Setup(Ptrs(cds));
      RecordingClipboardSink sink;
      // A delayed copy runs while the clipboard is already open. The record is cleared afterwards,
      // so that only the calls of the exporter itself are compared.
      if (delayed) ASSERT_TRUE(sink.Open());
      sink.calls.clear();
      ex.CopyToClipboard(sink, delayed);
      EXPECT_EQ(sink.calls,
                delayed ? (stream ? "bytes;" : "text;") : (stream ? "open;bytes;close;" : "open;text;close;"));
      ASSERT_EQ(sink.puts.size(), 1u);
      // Only the stream has a format name of its own; the text is put without one.
      EXPECT_EQ(sink.puts[0].format, stream ? "TURO_Clipboard_Data_Stream" : "");
      EXPECT_EQ(ex.ExportList().ItemCount(), 0) << "the list is emptied";
      if (stream) {
        // Exactly the bytes of the stream data file of the same export.
        ScratchFolder dir;
        // Without TryMatrix the three curves are three groups. One file for all makes its bytes
        // comparable with the single clipboard block.
        ex.Settings().SingleFile = true;
        ex.SaveToFile(dir.Path() + "/c.tups");
        EXPECT_EQ(sink.puts[0].bytes, ReadFileBytes(dir.Path() + "/c.tups"));
        auto t = ImportStream(sink.puts[0].bytes);
        EXPECT_EQ(t->DataSets().size(), 3u);
      } else {
        EXPECT_EQ(ImportText(sink.puts[0].bytes)->DataSets().size(), 3u);
      }
    }
  }
}

// ---------------------------------------------------------------------------------------------------------------
// Settings

TEST_F(ExportTest, SettingsFileWithoutSectionKeepsInitialValues) {
  ScratchFolder dir;
  const std::string ini = dir.Write("v.ini", "[Other]\nx=1\n");
  TDatExportView contour = view_;
  // The graph type decides the starting values: for a contour the parameters are exported by
  // default.
  contour.GraphType = TGraphTypes::gt_Contour;
  TExport_Main ex(&contour);
  // A copy, not a reference, so that a change made by reading would be seen.
  const TExportSettingsRec before = ex.Settings();
  EXPECT_TRUE(before.ExportParams) << "contour default";
  ex.ReadIniFile(ini);
  EXPECT_EQ(ex.Settings(), before);

  TExport_Main curves(&view_);
  // These settings are written to the same file that so far had only another section; a second
  // exporter must read back an equal record.
  curves.Settings().TryMatrix = true;
  curves.Settings().DataBodeType = btAmplPhase;
  curves.Settings().FormatType = exf_MatLab;
  curves.WriteIniFile(ini);
  TExport_Main back(&view_);
  back.ReadIniFile(ini);
  EXPECT_EQ(back.Settings(), curves.Settings());
  // A settings file that cannot be written or read changes nothing and raises nothing.
  back.WriteIniFile(dir.Path() + "/no/such/folder/v.ini");
  // Neither call may throw, and the settings read before must stay in place.
  back.ReadIniFile(dir.Path() + "/no/such/folder/v.ini");
  EXPECT_EQ(back.Settings(), curves.Settings());
}

TEST_F(ExportTest, ViewerShowsTheFirstDataSetWithItsHeader) {
  auto cds = ThreeCurves();
  TExport_Main ex(&view_);
  ex.Setup(Ptrs(cds));
  ex.SetupForViewer();
  const std::string text = ex.Get_AsText();
  EXPECT_EQ(text.rfind("SourceDesc=", 0), 0u);
  auto t = ImportText(text);
  // The viewer text stops after the first of three data sets, whereas a clipboard copy of the same
  // curves holds all three.
  ASSERT_EQ(t->DataSets().size(), 1u);
  EXPECT_EQ(First(t).Ctrl().Data.LegendStr, "Curve 1");
}

// ---------------------------------------------------------------------------------------------------------------
// Balloons

// The twelve corners of an icosahedron, values depending on the direction and the abscissa index.
std::unique_ptr<TBallonData> TwelvePointBalloon(TCurveDataListBallon& list) {
  // The golden ratio, about 1.618. The corners are (0, a, b) and its two cyclic shifts with a = -1
  // or 1 and b = -g or g, so four sign pairs give twelve directions.
  const double g = (1 + std::sqrt(5.0)) / 2;
  T3VectorVector dirs;
  for (const double a : {-1.0, 1.0})
    for (const double b : {-g, g}) {
      dirs.push_back({0, a, b});
      dirs.push_back({a, b, 0});
      dirs.push_back({b, 0, a});
    }
  // Corner c has three points with the value 1 + c + 0.25 i and the imaginary part -0.5 c. Corner
  // 2 at index 1 holds (3.25, -1), so each corner and index can be told apart.
  balloon_test::Fill(list, dirs, 3, true, [](int32_t c, const T3Vector&, int32_t i) {
    return Complex{1.0 + c + 0.25 * i, -0.5 * c};
  });
  auto b = std::make_unique<TBallonData>();
  b->Setup_DataPoints(list, 0.0);
  return b;
}

TEST_F(ExportTest, BalloonStreamWritesEveryPoint) {
  platform::SetBuildVersionMissingForTests(true);
  TCurveDataListBallon list;
  auto b = TwelvePointBalloon(list);
  ASSERT_EQ(b->NumPoints(), 12);
  TDatExportView view = view_;
  view.GraphType = TGraphTypes::gt_Ballon;
  TExport_Main ex(&view);
  ex.Settings().FormatType = exf_TuroBinary;
  ex.Setup_Ballon(*b);
  // One controller per direction, so each balloon point becomes a data set of its own.
  ASSERT_EQ(ex.NumCtrls(), 12);
  RecordingClipboardSink sink;
  ex.CopyToClipboard(sink, false);
  const std::string bytes = sink.puts.at(0).bytes;
  ExpectGolden("balloon_12.tups.hex", HexDump(bytes));
  auto t = ImportStream(bytes);
  ASSERT_EQ(t->DataSets().size(), 12u) << "the first point is written too";
  for (int32_t p = 0; p < 12; ++p) {
    TCurveDataGraph cd(nullptr);
    // Lets the balloon write point p into a curve and takes this as the expected data, so the
    // order of the data sets must follow the point numbers.
    b->PointDataToCD(p, cd);
    TDatDataSetBase& set = *t->DataSets()[static_cast<std::size_t>(p)];
    ASSERT_EQ(set.Get_NumAbsc(), 3) << p;
    for (int32_t i = 0; i < 3; ++i) EXPECT_EQ(set.Get_Value(i, 0), cd.Get_Value(i, false)) << p << " " << i;
  }

  // As text, one file per point, numbered.
  ScratchFolder dir;
  ex.Settings().FormatType = exf_TuroText;
  // The exporter was set up for the stream, so the change to text has to be passed on before
  // saving.
  ex.Update_Settings();
  ex.SaveToFile(dir.Path() + "/ball.txt");
  // Twelve groups give names up to _012, with the number filled to three digits.
  EXPECT_TRUE(std::filesystem::exists(dir.Path() + "/ball_012.txt"));
  EXPECT_EQ(ImportText(ReadFileBytes(dir.Path() + "/ball_001.txt"))->DataSets().size(), 1u);
}

// ---------------------------------------------------------------------------------------------------------------
// Contours

// Five curves over 100 frequencies, curve k at the parameter value 10 k.
void FillContour(TCurveDataListGraph& list, bool isVector) {
  TCreateSharedCurveRec r;
  Init_CreateSharedCurveRec(r, 100, 5, isVector, ut_Frequency, ut_Pressure);
  list.Create_SharedCurves(r);
  for (int32_t k = 0; k < 5; ++k) {
    TCurveDataGraph& cd = *list.Get_Curve(k);
    // The points must exist before Point_Mod can change them by index, so zeros come first and the
    // check of the curve follows after the last change.
    cd.Points_Add_Zero();
    for (int32_t i = 0; i < 100; ++i)
      cd.Point_Mod(i, 20.0 * (i + 1), Complex{1.0 + k + 0.01 * i, isVector ? -0.1 * k : 0});
    cd.ExtParam.CoordType = gcs_Cartesian;
    // Names the parameter that varies along the contour; its values are 0, 10, 20, 30 and 40.
    cd.ExtParam.AsYAxis = TCurveParamTypes::cpy_Param;
    cd.ExtParam.Param = 10.0 * k;
    cd.Check_Curve();
  }
  list.SetLegendStr("Contour");
}

TEST_F(ExportTest, ContourOfFiveCurvesIsOneDataSet) {
  TDatExportView view = view_;
  view.GraphType = TGraphTypes::gt_Contour;
  view.yAxis = {ut_SCI, "Param", {0, 40}, dat_lin};
  for (const bool isVector : {false, true}) {
    TCurveDataListGraph list(nullptr);
    FillContour(list, isVector);
    TExport_Main ex(&view);
    EXPECT_TRUE(ex.Settings().ExportParams);
    ex.Setup_Contour(list);
    ex.SetupForViewer();
    const std::string text = ex.Get_AsText();
    if (!isVector) ExpectGolden("contour_5x100.txt", text);
    const auto rows = PointLines(text);
    ASSERT_EQ(rows.size(), 100u);
    // One abscissa column and one column per curve make 6; complex curves take two columns each, 1
    // + 5 * 2 = 11.
    EXPECT_EQ(rows[0].size(), isVector ? 11u : 6u);
    // The five values are listed once for the data set instead of once per curve, as the contour
    // is a single set.
    EXPECT_NE(text.find("\r\nParam_Param='0,10,20,30,40'\r\n"), std::string::npos) << text.substr(0, 800);
    auto t = ImportText(text);
    ASSERT_EQ(t->DataSets().size(), 1u);
    TDatDataSetBase& set = First(t);
    ASSERT_EQ(set.Get_NumCurves(), 5);
    for (int32_t k = 0; k < 5; ++k) {
      EXPECT_NEAR(set.Get_Parameters(k).Param, 10.0 * k, 1e-12);
      // At the last index the formula of FillContour gives 1 + k + 0.01 * 99, so curve 4 ends at
      // 5.99.
      EXPECT_NEAR(set.Get_Value(99, k).x, 1.0 + k + 0.99, 1e-6);
    }
  }
}

// Stream contours carry a parameter list with one value per curve, also without the parameter lines and with
// equal parameters: the import gets back five curves bit for bit.
TEST_F(ExportTest, StreamContourImportsAsItsCurves) {
  platform::SetBuildVersionMissingForTests(true);
  TDatExportView view = view_;
  view.GraphType = TGraphTypes::gt_Contour;
  TCurveDataListGraph list(nullptr);
  FillContour(list, true);
  // The order matters: the second pass overwrites the parameters in the same list, so the pass
  // with the golden has to come first.
  for (const bool sameParams : {false, true}) {
    // Equal parameter values, and dates that differ per curve (the date list is never written without the
    // parameter lines, so it cannot stand for the curve count).
    if (sameParams)
      for (int32_t k = 0; k < 5; ++k) {
        list.Get_Curve(k)->ExtParam.Param = 1.0;
        list.Get_Curve(k)->ExtParam.Date = 45000.0 + k;
      }
    TExport_Main ex(&view);
    ex.Settings().FormatType = exf_TuroBinary;
    // Even with the parameter lines switched off, the import needs one value per curve to learn
    // how many curves the block holds.
    ex.Settings().ExportParams = false;
    ex.Setup_Contour(list);
    RecordingClipboardSink sink;
    ex.CopyToClipboard(sink, false);
    const std::string bytes = sink.puts.at(0).bytes;
    // The dump belongs to the differing parameter values; the second pass is judged by its import
    // alone.
    if (!sameParams) ExpectGolden("contour_5x100_complex.tups.hex", HexDump(bytes));
    auto t = ImportStream(bytes);
    ASSERT_EQ(t->DataSets().size(), 1u);
    TDatDataSetBase& set = First(t);
    ASSERT_EQ(set.Get_NumCurves(), 5) << "same params " << sameParams;
    // Three points per curve, the first, one from the middle and the last, are enough to show a
    // shifted or transposed block.
    for (int32_t k = 0; k < 5; ++k)
      for (int32_t i : {0, 50, 99}) EXPECT_EQ(set.Get_Value(i, k), list.Get_Curve(k)->Get_Value(i, false));
  }
}

// The point lines, built here number by number from the values and compared with the export: every text format
// with and without a separate abscissa, each column separator and both number forms, on a real and a complex
// curve, a two-curve matrix and a contour.
TEST_F(ExportTest, PointLinesAreTheNumberTextsJoinedBySeparators) {
  std::vector<std::unique_ptr<TCurveDataGraph>> cds;
  // The values include a sum that is not exactly 0.3, tiny and huge numbers and a negative zero.
  // The expected text comes from the same number formatter, so the test covers column order,
  // separators and line layout, not the digits.
  cds.push_back(MakeCurve({20, 31.5, 1e4, 2e4}, {{0.1 + 0.2, 0}, {-1e-9, 0}, {12345678.0, 0}, {0, 0}}, false, "R"));
  cds.push_back(MakeCurve({20, 31.5, 1e4, 2e4}, {{1, -0.5}, {0.00002, 3e20}, {-2.5, 1.0 / 3}, {-0.0, 7}}, true, "C"));
  cds.push_back(MakeCurve({20, 31.5, 1e4, 2e4}, {{2, 0.25}, {1e-300, -4}, {99999995.0, 0}, {1, 1}}, true, "D"));
  TCurveDataListGraph contour(nullptr);
  FillContour(contour, true);
  TDatExportView contourView = view_;
  contourView.GraphType = TGraphTypes::gt_Contour;
  struct Source {
    std::vector<const TCurveDataGraph*> curves;  // the value columns in order, the abscissa of the first
    bool matrix;
  };
  std::vector<const TCurveDataGraph*> contourCurves;
  for (int32_t k = 0; k < contour.Get_NumCurves(); ++k) contourCurves.push_back(contour.Get_Curve(k));
  // The contour must remain the last entry, because the loop recognises it by its position.
  const Source sources[] = {
      {{cds[0].get()}, false}, {{cds[1].get()}, false}, {{cds[1].get(), cds[2].get()}, true}, {contourCurves, false}};
  // The loops run 3 formats, 2 abscissa forms, 3 separators, 2 number forms and 4 sources, 144
  // exports in total.
  for (const TExportFormatTypes format : {exf_TuroText, exf_MatLab, exf_PlainText})
    for (const bool separate : {false, true})
      for (const TExportColSepTypes colSep : {ecs_Blank, ecs_Tab, ecs_Comma})
        for (const TExportNumFormatTypes numFormat : {enf_Expo, enf_General})
          for (std::size_t s = 0; s < std::size(sources); ++s) {
            const Source& src = sources[s];
            const bool isContour = s + 1 == std::size(sources);
            TExport_Main ex(isContour ? &contourView : &view_);
            ex.Settings().FormatType = format;
            ex.Settings().Absc_Separat = separate;
            ex.Settings().TryMatrix = src.matrix;
            ex.Pref().NumFormat = {colSep, numFormat, numFormat == enf_General ? 12 : 15, 7};
            if (isContour)
              ex.Setup_Contour(contour);
            else
              ex.Setup(src.curves);
            ex.SetupForViewer();
            const std::string text = ex.Get_AsText();
            const ExportNumberFormat& f = ex.Pref().NumFormat;
            const std::string sep(Get_ExportColSep(colSep));
            // Plain text has no blocks, so it ignores the separate abscissa and keeps the abscissa
            // as the first column.
            const bool separateBlock = separate && format != exf_PlainText;
            std::string abscLines, dataLines;
            for (int32_t i = 0; i < src.curves[0]->NumPoints(); ++i) {
              // The abscissa is taken from the first curve only, so the curves of one source must
              // share theirs.
              const std::string x = Format_ExportNumber(src.curves[0]->Get_xAxisValue(i), f);
              abscLines += x + "\r\n";
              std::string line = separateBlock ? "" : x;
              for (const TCurveDataGraph* cd : src.curves) {
                const Complex z = cd->Get_Value(i, false);
                // With a separate abscissa the line is still empty at the first value, which then
                // gets no leading separator.
                line += (line.empty() ? "" : sep) + Format_ExportNumber(z.x, f);
                if (cd->IsVector()) line += sep + Format_ExportNumber(z.y, f);
              }
              dataLines += line + "\r\n";
            }
            const std::string where = std::to_string(format) + " separate " + std::to_string(separate) + " colSep " +
                                      std::to_string(colSep) + " form " + std::to_string(numFormat) + " source " +
                                      std::to_string(s);
            if (format == exf_PlainText) {
              EXPECT_EQ(text, dataLines + " \r\n") << where;
              continue;
            }
            const bool matLab = format == exf_MatLab;
            // The line end in front makes the identifier match at the start of a line only, and
            // the closing identifier right behind the last row rules out extra rows.
            const std::string data =
                (matLab ? "\r\nData=[\r\n" : "\r\nData\r\n") + dataLines + (matLab ? "];" : "Data_End");
            EXPECT_NE(text.find(data + "\r\n"), std::string::npos) << where << "\n" << text;
            const std::string absc =
                (matLab ? "\r\nAbscissa=[\r\n" : "\r\nAbscissa\r\n") + abscLines + (matLab ? "];" : "Abscissa_End");
            // Works in both directions: the abscissa block must be present when it was asked for
            // and absent when it was not.
            EXPECT_EQ(text.find(absc + "\r\n") != std::string::npos, separate) << where << "\n" << text;
          }
}

}  // namespace
