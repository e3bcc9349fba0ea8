// The integral report over the committed fixture curves (data/integral_reference.txt, numbers from NumPy by
// data/make_integral_fixtures.py) and its exact lines, and the two property dialogs on a real curve graph
// (screenshots/property_*.png).

#include "XG_Property_Forms.h"

#include <gtest/gtest.h>

#include <QPlainTextEdit>
#include <QTabWidget>
#include <QTest>

#include <cmath>
#include <fstream>
#include <map>
#include <sstream>

#include "../core/ui/StylePageTestHost.h"
#include "../curves/CurvesGraphTestSupport.h"
#include "VantuTestPaths.h"
#include "W_Strings.h"
#include "XG_CurveDataGraph.h"

namespace property_forms_test {

using style_page_test::WithModal;

// One curve of the reference file with the numbers expected for it. A case without any "ref" line
// keeps an empty ref map; the number test skips it and only the line test uses it.
struct FixtureCase {
  std::string name;
  bool log = false;
  bool complex = false;
  bool power = false;
  bool window = false;
  TMinMaxRec bounds;
  std::vector<double> x, re, im;
  std::map<std::string, double> ref;
};

// The file is read as lines whose first word tells what follows: "case" opens a new entry, and
// later "x", "re", "im" and "ref" lines fill the entry opened last. A line with another first word
// changes nothing.
std::vector<FixtureCase> ReadCases() {
  std::ifstream in(std::string(VANTU_SOURCE_DIR) + "/tests/graph/windows/data/integral_reference.txt");
  EXPECT_TRUE(in.good());
  std::vector<FixtureCase> cases;
  std::string line;
  while (std::getline(in, line)) {
    std::istringstream s(line);
    std::string key;
    s >> key;
    if (key == "case") {
      FixtureCase c;
      std::string grid, level, w;
      int cplx = 0;
      s >> c.name >> grid >> cplx >> level >> w;
      c.log = grid == "log";
      c.complex = cplx != 0;
      c.power = level == "power";
      // The last field is either the word "none" or already the lower window bound, so it is read
      // as text first. A line ending in "1.5 6.5" gives w = "1.5", hence bounds.min = 1.5, and the
      // upper bound 6.5 is then taken from the same stream.
      if (w != "none") {
        c.window = true;
        c.bounds.min = std::stod(w);
        s >> c.bounds.max;
      }
      // The entry is stored before its data is known; the lines that follow reach it through
      // cases.back().
      cases.push_back(c);
      continue;
    }
    // Lines ahead of the first "case" have no entry to go to, and back() on an empty vector is
    // undefined.
    if (cases.empty()) continue;
    // Taken afresh for every line, because a push_back for a later case may move the vector's
    // elements and leave an older reference dangling.
    FixtureCase& c = cases.back();
    std::vector<double>* target = key == "x" ? &c.x : key == "re" ? &c.re : key == "im" ? &c.im : nullptr;
    if (target != nullptr) {
      // Reading stops at the end of the line or at the first word that is no number. Values are
      // appended, so the points of a long curve may be spread over several lines with the same
      // key.
      for (double v = 0; s >> v;) target->push_back(v);
    } else if (key == "ref") {
      std::string k;
      // Name and value must both be read for the body to run, so an incomplete last pair is
      // dropped. Several "ref" lines add up, and a repeated name keeps its last value.
      for (double v = 0; s >> k >> v;) c.ref[k] = v;
    }
  }
  return cases;
}

// The case's curve on the left side of the graph (with its processing window when it has one).
TCurveDataGraph& AddCase(curves_graph_test::TestCurvesGraph& g, const FixtureCase& c) {
  TCurveDataGraph* cd = g.AddLeftCurve(static_cast<int32_t>(c.x.size()), c.complex, "", false);
  EXPECT_NE(cd, nullptr);
  // The level type decides the decibel factor that the number test expects, 20 for peak and 10 for
  // power. With a reference of 1.0 no further offset enters the levels.
  cd->Scaling.Props.LevelType = c.power ? dbl_Power : dbl_Peak;
  cd->Scaling.Props.LevelRef = 1.0;
  // c.im is indexed only for complex cases, since a real case may come without an "im" line. The
  // number of points comes from x, so re (and im, when complex) must hold at least as many values.
  for (size_t i = 0; i < c.x.size(); ++i) cd->Point_Add(c.x[i], Complex{c.re[i], c.complex ? c.im[i] : 0.0});
  cd->Check_Curve();
  if (c.window) {
    g.SetProcWinEnabled(true);
    TGraphProcWinRec p;
    p.Active = true;
    p.SideType = pwst_Both;
    p.v1main = p.v1sub = c.bounds.min;
    p.v2main = p.v2sub = c.bounds.max;
    g.FProcWin->SetParamRec(p);
    g.SetProcWinActive(true);
  }
  return *cd;
}

// The tolerance is relative for large values and absolute for small ones: a wanted 1000 allows
// 1e-6, while 0.001 or 0 allows 1e-9. A purely relative limit would demand an exact match at zero.
void ExpectRel(double got, double want, const std::string& what) {
  EXPECT_NEAR(got, want, 1e-9 * std::max(1.0, std::fabs(want))) << what;
}

// Base classes are constructed in the order listed, so AppFirst is complete before the gtest base
// and before the body of any test creates a widget.
struct PropertyFormsFixture : style_page_test::AppFirst, ::testing::Test {};

TEST_F(PropertyFormsFixture, ReportNumbersAgreeWithNumPy) {
  // Counts the cases that were really compared. Without the check at the end, a file that yields
  // no reference values would let the test pass with an idle loop.
  int full = 0;
  for (const FixtureCase& c : ReadCases()) {
    if (c.ref.empty()) continue;
    ++full;
    SCOPED_TRACE(c.name);
    curves_graph_test::TestCurvesGraph g;
    const TCurveDataGraph& cd = AddCase(g, c);
    // The axis type chosen here is the integration grid, so it has to match the grid for which the
    // reference numbers were computed.
    const TIntegralReport r = Calc_IntegralReport(cd, c.log ? dat_log : dat_lin);
    ASSERT_EQ(r.Kind, TIntegralReportKind::irk_Full);
    // at() throws for a missing name, so an incomplete "ref" line fails the test instead of being
    // compared as zero.
    const auto& f = c.ref;
    ExpectRel(r.Range.min, f.at("lo"), "lo");
    ExpectRel(r.Range.max, f.at("hi"), "hi");
    // Just one case has its start moved; the line test shows its range as 10 to 1000 with the
    // correction note.
    EXPECT_EQ(r.Corrected, c.name == "complex_log0");
    ExpectRel(r.Span, f.at("span"), "span");
    ExpectRel(r.AmplIntegral, f.at("A"), "A");
    ExpectRel(r.Ampl.Mean, f.at("m"), "m");
    ExpectRel(r.Level.Mean, f.at("M"), "M");
    ExpectRel(r.Ampl.xAt.min, f.at("xAmin"), "xAmin");
    ExpectRel(r.Ampl.xAt.max, f.at("xAmax"), "xAmax");
    ExpectRel(r.Ampl.MinMax.min, f.at("Amin"), "Amin");
    ExpectRel(r.Ampl.MinMax.max, f.at("Amax"), "Amax");
    ExpectRel(r.Ampl.StdDev, f.at("sdA"), "sdA");
    ExpectRel(r.Level.StdDev, f.at("sdL"), "sdL");
    // The reference file has no level minimum, so it is derived from the smallest amplitude. An
    // Amin of 0.1 is -20 dB as peak and -10 dB as power, and the distance to the mean level M is a
    // difference because both are already logarithmic.
    ExpectRel(r.Level.MinToMean, 20.0 * std::log10(f.at("Amin")) * (c.power ? 0.5 : 1.0) - f.at("M"), "Lmin-M");
    ExpectRel(r.Mean.x, f.at("Cre"), "Cre");
    ExpectRel(r.Mean.y, f.at("Cim"), "Cim");
    ExpectRel(r.Real.MinMax.min, f.at("Rmin"), "Rmin");
    ExpectRel(r.Real.MinMax.max, f.at("Rmax"), "Rmax");
    ExpectRel(r.Real.StdDev, f.at("sdR"), "sdR");
    // For the linear parts the distance to the mean is a ratio, unlike the level section, where it
    // is a difference.
    ExpectRel(r.Real.MaxToMean, f.at("Rmax") / f.at("Cre"), "Rmax/C");
    // A complex curve whose imaginary mean is exactly zero is left out here; the line test covers
    // the short text for a zero imaginary part.
    if (c.complex && f.at("Cim") != 0.0) {
      ExpectRel(r.Imag.MinMax.min, f.at("Imin"), "Imin");
      ExpectRel(r.Imag.MinMax.max, f.at("Imax"), "Imax");
      ExpectRel(r.Imag.StdDev, f.at("sdI"), "sdI");
    }
  }
  EXPECT_EQ(full, 5);
}

// The lines of the report after the first n (the text of one section or of a short report).
std::vector<std::string> LinesOf(const FixtureCase& c) {
  // The graph lives only for this call, but the lines are returned by value and outlast it. The
  // whole list is returned, so indexes in the test below count from the "Integrals" heading at 0.
  curves_graph_test::TestCurvesGraph g;
  const TCurveDataGraph& cd = AddCase(g, c);
  return Show_IntegralReport(cd, c.log ? dat_log : dat_lin);
}

TEST_F(PropertyFormsFixture, ReportLinesOfEveryKind) {
  std::map<std::string, std::vector<std::string>> lines;
  for (const FixtureCase& c : ReadCases()) lines[c.name] = LinesOf(c);
  using V = std::vector<std::string>;
  // The expected numbers go through the same formatting functions as the report, so these
  // comparisons fix the wording, the order and the values but not the number format itself.
  EXPECT_EQ(lines["zero"],
            (V{"Integrals", " ", " x-axis used for integration", "  Axis type = " + Get_AxisTypeCaption(dat_lin),
               "  Range     = " + MinMaxToUnitStr({1, 3}, 3, ut_SCI, false, true) + "  ", " ", " (all values zero)"}));
  EXPECT_EQ(lines["single"], (V{"Integrals", " ", "  Single point", "   x = " + FloatToUnitStr(3, ut_SCI, true, 2.5),
                                "   Real = " + FloatToUnitStr(3, ut_SCI, true, 1.5),
                                "   Imag = " + FloatToUnitStr(3, ut_SCI, true, -0.5)}));
  EXPECT_EQ(lines["window_empty"], (V{"Integrals", " ", "  (Range is zero)"}));
  // The real curve: amplitude, level, real section and no imaginary section.
  const V& real = lines["real_lin"];
  // Five head lines and three sections of eight lines (a blank, a heading and six values) make 5 +
  // 3 * 8 = 29. The assertion also guards the fixed indexes used below.
  ASSERT_EQ(real.size(), 29U);
  EXPECT_EQ(real[4], "  Range     = " + MinMaxToUnitStr({1, 10}, 3, ut_SCI, false, true) + "  ");
  EXPECT_EQ((V(real.begin() + 5, real.begin() + 8)), (V{" ", " Amplitude",
                                                        "   Min, Max at x = " + FloatToUnitStr(3, ut_SCI, true, 7.0) +
                                                            ", " + FloatToUnitStr(3, ut_SCI, true, 5.0)}));
  EXPECT_EQ(real[9], "   Mean value    = " + FloatToUnitStr(3, ut_SCI, true, 1.4916666666666665) + "  on " +
                         Get_AxisTypeCaption(dat_lin) + " grid");
  // Only the 19 characters up to the value are compared; the deviation itself is checked by the
  // number test.
  EXPECT_EQ(real[12].substr(0, 19), "     Std dev     = ");
  EXPECT_EQ((V(real.begin() + 13, real.begin() + 15)), (V{" ", " Level"}));
  EXPECT_EQ(real[21], " ");
  EXPECT_EQ(real[22], " Real");
  EXPECT_EQ(real.back().substr(0, 19), "     Std dev     = ");
  // Power levels say so; the complex curve on the log grid notes the moved start and has both parts.
  const V& power = lines["power_lin"];
  // The "(power)" note is an additional line, so everything after the level heading sits one index
  // later than in the peak report.
  EXPECT_EQ((V(power.begin() + 13, power.begin() + 16)), (V{" ", " Level", "  (power)"}));
  const V& log = lines["complex_log0"];
  EXPECT_EQ(log[3], "  Axis type = " + Get_AxisTypeCaption(dat_log));
  EXPECT_EQ(log[4], "  Range     = " + MinMaxToUnitStr({10, 1000}, 3, ut_SCI, false, true) +
                        "  Corrected to first non-zero data-point.");
  EXPECT_EQ(log[22], " Real part of complex");
  EXPECT_EQ(log[29], " ");
  EXPECT_EQ(log[30], " Imaginary part of complex");
  // A fourth section of eight lines for the imaginary part brings the 29 lines of a real curve to
  // 37.
  EXPECT_EQ(log.size(), 37U);
  const V& imagZero = lines["complex_imag_zero"];
  // A zero imaginary part gets two lines in place of a full section of eight.
  EXPECT_EQ((V(imagZero.end() - 2, imagZero.end())), (V{" ", " Imaginary part zero"}));
  // The window's bounds are the range.
  EXPECT_EQ(lines["window"][4], "  Range     = " + MinMaxToUnitStr({1.5, 6.5}, 3, ut_SCI, false, true) + "  ");
}

TEST_F(PropertyFormsFixture, ANoDataCurveSaysSo) {
  curves_graph_test::TestCurvesGraph g;
  // The curve is created with no points, so the report ends after its heading without naming an
  // axis or a range.
  TCurveDataGraph* cd = g.AddLeftCurve(0, false, "", false);
  ASSERT_NE(cd, nullptr);
  EXPECT_EQ(Show_IntegralReport(*cd, dat_lin),
            (std::vector<std::string>{"Integrals", " ", "  (no valid data present)"}));
}

// toPlainText joins the text blocks with a newline, so an empty line in a memo shows up as two
// newlines in a row.
std::string MemoText(const QPlainTextEdit* m) { return m->toPlainText().toStdString(); }

TEST_F(PropertyFormsFixture, DialogsShowTheReportsAndReopenOnTheLastPage) {
  curves_graph_test::TestCurvesGraph g;
  g.resize(500, 300);
  TCurveDataGraph& cd = curves_graph_test::AddLeft(g, {1, 2, 3, 4}, {1, 3, 2, 5});
  cd.SetHistoryStr("Smoothed");
  g.zLCurveDataList().SetHistoryStr("Loaded");
  // The stored page numbers outlive the forms, so both are reset here; otherwise a page left by
  // another test would decide where the dialogs open.
  LastGraphPropPage() = 0;
  LastCurvePropPage() = 0;
  // The graph dialog: both pages, read-only unwrapped memos; it closes on the history page.
  const bool seenGraph = WithModal([&] { Execute_GraphPropertyForm(g); },
                                   [&](QWidget* w) {
                                     auto* f = dynamic_cast<TForm_GraphProperty*>(w);
                                     // ASSERT_NE leaves only this lambda, not the test; its job is
                                     // to prevent the use of a null form below.
                                     ASSERT_NE(f, nullptr);
                                     EXPECT_EQ(f->windowTitle(), "Graph Properties");
                                     EXPECT_EQ(f->PageControl->tabText(0), "Origin");
                                     EXPECT_EQ(MemoText(f->Memo_History), "Process history\n\nLoaded");
                                     TStringVector origin;
                                     g.zLCurveDataList().Get_OrgProperties(origin);
                                     // An empty text document still has one block, so a list of no
                                     // properties has to be compared as 1.
                                     EXPECT_EQ(f->Memo_Origin->document()->blockCount(),
                                               std::max<int>(1, static_cast<int>(origin.size())));
                                     EXPECT_TRUE(f->Memo_Origin->isReadOnly());
                                     EXPECT_EQ(f->Memo_Origin->lineWrapMode(), QPlainTextEdit::NoWrap);
                                     f->PageControl->setCurrentIndex(1);
                                     f->Button_Close->click();
                                   });
  EXPECT_TRUE(seenGraph);
  EXPECT_EQ(LastGraphPropPage(), 1);
  // Cleared between the two dialogs so that the flag tested further down can come only from the
  // curve dialog.
  g.Clear_Modified();
  const bool seenCurve = WithModal([&] { Execute_CurvePropertyForm(g, &cd, QPoint(10, 10)); },
                                   [&](QWidget* w) {
                                     auto* f = dynamic_cast<TForm_CurveProperty*>(w);
                                     ASSERT_NE(f, nullptr);
                                     EXPECT_EQ(f->windowTitle(), "Curve properties");
                                     EXPECT_EQ(MemoText(f->Memo_History), "Process history\n\nSmoothed");
                                     const std::string data = MemoText(f->Memo_Data);
                                     // The second line is a single space, which makes 15 + 1 + 1 +
                                     // 1 = 18 characters; the history memo has a truly empty line
                                     // there.
                                     EXPECT_EQ(data.substr(0, 18), "Data properties\n \n");
                                     QStringList integrals;
                                     // The report is built with the graph's own axis type, so the
                                     // memo has to use the same grid to match.
                                     for (const std::string& l : Show_IntegralReport(cd, g.GetxAxisType()))
                                       integrals << QString::fromStdString(l);
                                     EXPECT_EQ(f->Memo_Integrals->toPlainText(), integrals.join('\n'));
                                     f->PageControl->setCurrentIndex(3);
                                     f->Button_Close->click();
                                   });
  EXPECT_TRUE(seenCurve);
  EXPECT_EQ(LastCurvePropPage(), 3);
  EXPECT_TRUE(g.Has_Modified());
  // Both reopen on the page last shown; pictures of both.
  TForm_GraphProperty gf(nullptr, &g);
  gf.Form_Show();
  // This is a new form object, so page 1 can only come from the number stored when the earlier
  // dialog closed.
  EXPECT_EQ(gf.PageControl->currentIndex(), 1);
  EXPECT_TRUE(gf.grab().save(ScreenshotFolder() + "/property_graph.png"));
  TForm_CurveProperty cf(nullptr, &g, &cd);
  cf.show();
  cf.FormShow();
  EXPECT_EQ(cf.PageControl->currentIndex(), 3);
  EXPECT_TRUE(cf.grab().save(ScreenshotFolder() + "/property_curve.png"));
}

}  // namespace property_forms_test
