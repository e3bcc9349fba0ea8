/*
 * Computes integral statistics of a curve and shows them, with origin, history and data
 * properties, in two read-only property dialogs. Calc_IntegralReport fills a record whose Kind
 * tells how far the calculation got, and Show_IntegralReport turns it into text lines according to
 * that Kind. The Execute functions build a dialog on the stack, place it, fill it and then run it
 * modally; the filling is a separate call because the constructors leave the memos empty. The last
 * open page is kept in a static variable for each dialog type, written in done and read when the
 * next dialog is filled.
 */
#include "XG_Property_Forms.h"

#include <QHBoxLayout>
#include <QImage>
#include <QPainter>
#include <QPixmap>
#include <QPlainTextEdit>
#include <QTabWidget>
#include <QVBoxLayout>

#include "GraphQueries.h"
#include "QtCanvas.h"
#include "W_Procs_Window.h"
#include "W_Strings.h"
#include "XG_CurveDataGraph.h"
#include "XG_Graph_Curves.h"
#include "XG_Processing_Utils.h"

namespace xg_property_forms {

constexpr int32_t kDecimals = 3;
constexpr int32_t kMemoLeftMargin = 8;
constexpr int32_t kLegendStripHeight = 24;
// 30 pixels below the graph's top-left corner (Place_FormNextToControl).
constexpr int32_t kPlaceBelowTopLeft = 0;
// Uses the "\r\n" breaks that MemoText converts, so it must pass through there together with the
// history text.
constexpr const char* kHistoryHead = "Process history\r\n\r\n";

// The amplitude integral and the range's length on the grid.
void Integrate_AmplOnGrid(const TCurveDataBase& CD, TAxisTypes aGrid, const TMinMaxRec& R, double& A, double& L) {
  // Both results are cleared before the grid is chosen.
  A = 0.0;
  L = 0.0;
  switch (aGrid) {
    case dat_log:
      Integrate_Ampl_Log(CD, R, A, L);
      break;
    case dat_lon:
      Integrate_Ampl_LogNeg(CD, R, A, L);
      break;
    case dat_lig:
      Integrate_Ampl_ArSinh(CD, R, A, L);
      break;
    // Axis types other than the three named ones are integrated on a linear grid.
    default:
      Integrate_Ampl_Lin(CD, R, A, L);
      break;
  }
}

// The integral of the value over the range divided by its length (zero when the length is not positive).
Complex Mean_ValueOnGrid(const TCurveDataBase& CD, TAxisTypes aGrid, const TMinMaxRec& R) {
  Complex integral{};
  double span = 0.0;
  switch (aGrid) {
    case dat_log:
      Integrate_Values_Log(CD, R, integral, false, span);
      break;
    case dat_lon:
      Integrate_Values_LogNeg(CD, R, integral, false, span);
      break;
    case dat_lig:
      Integrate_Values_ArSinh(CD, R, integral, false, span);
      break;
    default:
      Integrate_Values_Lin(CD, R, integral, false, span);
      break;
  }
  // Guards the division. An integral of 6 over a span of 3 gives a mean of 2, while an empty span
  // gives zero for both components.
  if (span <= 0.0) return {};
  return {integral.x / span, integral.y / span};
}

// Positions, extremes, ratios to a non-zero mean and the deviation (component aComp of the Bode values) of one
// Bode type over the points i1..i2.
TIntegralSection Section_Of(const TCurveDataBase& CD,
                            TBodeTypes aBodeType,
                            int32_t i1,
                            int32_t i2,
                            const TMinMaxRec& R,
                            double aMean,
                            const Complex& aSigmaMean,
                            bool aImagComp) {
  TIntegralSection s;
  CD.Get_Extrema(aBodeType, i1, i2, true, s.xAt, s.MinMax);
  s.Mean = aMean;
  // With a minimum of 1, a maximum of 6 and a mean of 4 the ratios are 0.25 and 1.5. A zero mean
  // gives ratios of 0 instead of a division by zero.
  s.MinToMean = aMean != 0.0 ? s.MinMax.min / aMean : 0.0;
  s.MaxToMean = aMean != 0.0 ? s.MinMax.max / aMean : 0.0;
  Complex sigma{};
  // The deviation is taken about aSigmaMean, a complex value passed separately from the mean that
  // is printed and used for the ratios.
  Get_StdDeviation(CD, R, aBodeType, sigma, aSigmaMean);
  s.StdDev = aImagComp ? sigma.y : sigma.x;
  return s;
}

std::string Num(double v, TUnitTypes aUnit) { return FloatToUnitStr(kDecimals, aUnit, true, v); }
std::string Pair(const TMinMaxRec& r, TUnitTypes aUnit) { return Num(r.min, aUnit) + ", " + Num(r.max, aUnit); }

// The six lines of a section.
void Add_Section(TStringVector& L,
                 const TIntegralSection& s,
                 TUnitTypes xUnit,
                 TUnitTypes aUnit,
                 TUnitTypes aRatioUnit,
                 const std::string& aGridName) {
  L.push_back("   Min, Max at x = " + Pair(s.xAt, xUnit));
  L.push_back("   Min, Max      = " + Pair(s.MinMax, aUnit));
  L.push_back("   Mean value    = " + Num(s.Mean, aUnit) + "  on " + aGridName + " grid");
  // The ratio unit is separate because the level section stores differences here, which are
  // printed as levels, while the other sections store plain quotients.
  L.push_back("     Min/Mean    = " + Num(s.MinToMean, aRatioUnit));
  L.push_back("     Max/Mean    = " + Num(s.MaxToMean, aRatioUnit));
  L.push_back("     Std dev     = " + Num(s.StdDev, ut_SCI));
}

// Joins the lines first and sets the text once, which replaces the old content; an empty list
// clears the memo.
void Fill_Memo(QPlainTextEdit* aMemo, const TStringVector& aLines) {
  QStringList lines;
  for (const std::string& l : aLines) lines << QString::fromStdString(l);
  aMemo->setPlainText(lines.join(QLatin1Char('\n')));
}

// "\r\n" line breaks of a report text as the memo's.
QString MemoText(const std::string& aText) {
  QString s = QString::fromStdString(aText);
  s.replace(QStringLiteral("\r\n"), QStringLiteral("\n"));
  return s;
}

// Hands both buttons back through the reference parameters. The returned row has no parent yet, so
// the caller has to add it to the form's layout, which then takes ownership.
QHBoxLayout* Make_CloseRow(TForm_HelpBase* aForm, QPushButton*& aClose, QPushButton*& aHelp) {
  aClose = new QPushButton(QStringLiteral("Close"), aForm);
  aHelp = new QPushButton(QStringLiteral("&Help"), aForm);
  aClose->setDefault(true);
  auto* row = new QHBoxLayout;
  row->addStretch(1);
  row->addWidget(aClose);
  row->addWidget(aHelp);
  // Closing by accept ends in the dialog's done, where the property forms remember their page.
  QObject::connect(aClose, &QPushButton::clicked, aForm, &QDialog::accept);
  QObject::connect(aHelp, &QPushButton::clicked, aForm, [aForm] { aForm->ShowHelp(); });
  return row;
}

// The memo with its left margin (the viewport margins are the scroll area's own).
class PropertyMemo : public QPlainTextEdit {
 public:
  // Qt makes setViewportMargins a protected member, so a subclass is needed to set the margin.
  explicit PropertyMemo(QWidget* aParent) : QPlainTextEdit(aParent) { setViewportMargins(kMemoLeftMargin, 0, 0, 0); }
};

// The remembered page (when it exists) and its memo focused.
void Show_Page(QTabWidget* aPages, int32_t aIndex) {
  // A remembered index outside the pages falls back to the first one: index 3 on a dialog with two
  // pages becomes 0.
  if (aIndex < 0 || aIndex >= aPages->count()) aIndex = 0;
  aPages->setCurrentIndex(aIndex);
  if (QWidget* page = aPages->currentWidget()) page->setFocus();
}

}  // namespace xg_property_forms

namespace xpf = xg_property_forms;

// ---------------------------------------------------------------------------------------------------------------
// Integral report

TIntegralReport Calc_IntegralReport(const TCurveDataGraph& aCurve, TAxisTypes aAxisType) {
  TIntegralReport r;
  r.Grid = AxisType_ToMainType(aAxisType);
  r.IsComplex = aCurve.IsVector();
  r.IsPowerLevel = aCurve.Is10LogLevel();
  // One point gives no range to integrate over, whether or not it counts as valid data.
  if (!aCurve.ValidData() || aCurve.NumPoints() == 1) {
    // A single point is reported with its position and value; other curves without valid data
    // return with the default Kind.
    if (aCurve.NumPoints() == 1) {
      r.Kind = TIntegralReportKind::irk_SinglePoint;
      r.x = aCurve.Get_xAxisValue(0);
      r.Value = aCurve.Get_Value(0, false);
    }
    return r;
  }
  int32_t i1 = 0;
  int32_t i2 = 0;
  int32_t imin = 0;
  int32_t imax = 0;
  const bool inRange = aCurve.Get_Range_ProcWin(r.Range, i1, i2, imin, imax);
  // At least two points are needed. Indices 4 and 5 pass, while 4 and 4 give a difference of 0 and
  // are reported as a zero range.
  if (!inRange || i1 < 0 || i2 - i1 < 1) {
    r.Kind = TIntegralReportKind::irk_RangeZero;
    return r;
  }
  // The corrections for the log grids come before the integrals and sections, which all work on
  // this range and these indices. The result is kept so that the report can say the range was
  // corrected.
  if (r.Grid == dat_log) r.Corrected = aCurve.CorrectLogRange(r.Range, i1, i2, imin);
  if (r.Grid == dat_lon) r.Corrected = aCurve.CorrectLonRange(r.Range, i1, i2, imax);
  xpf::Integrate_AmplOnGrid(aCurve, r.Grid, r.Range, r.AmplIntegral, r.Span);
  // Returns before the means and ratios are formed, leaving the sections at their defaults;
  // Show_IntegralReport stops at the same Kind.
  if (!(r.AmplIntegral > 0.0)) {
    r.Kind = TIntegralReportKind::irk_AllZero;
    return r;
  }
  r.Kind = TIntegralReportKind::irk_Full;
  // An amplitude integral of 12 over a span of 4 gives a mean of 3. The span is measured on the
  // chosen grid, so the same curve can have another mean on a log axis than on a linear one.
  const double m = r.Span > 0.0 ? r.AmplIntegral / r.Span : 0.0;
  // This is the level of the mean amplitude, not the mean of the levels.
  const double M = aCurve.Level_OfValue(m);
  r.Ampl = xpf::Section_Of(aCurve, btAmpl, i1, i2, r.Range, m, {m, 0.0}, false);
  // The level section shares the amplitude's positions: the levels of the smallest and largest amplitude.
  r.Level.xAt = r.Ampl.xAt;
  r.Level.MinMax = {aCurve.Level_OfValue(r.Ampl.MinMax.min), aCurve.Level_OfValue(r.Ampl.MinMax.max)};
  r.Level.Mean = M;
  // Levels are compared by subtraction, not division: a minimum of -20 against a mean of -14 gives
  // -6. The field names still speak of a ratio.
  r.Level.MinToMean = r.Level.MinMax.min - M;
  r.Level.MaxToMean = r.Level.MinMax.max - M;
  Complex sigma{};
  Get_StdDeviation(aCurve, r.Range, btLevel, sigma, {M, 0.0});
  r.Level.StdDev = sigma.x;
  r.Mean = xpf::Mean_ValueOnGrid(aCurve, r.Grid, r.Range);
  // A real curve gets a mean without an imaginary part.
  if (!r.IsComplex) r.Mean.y = 0.0;
  // Show_IntegralReport repeats this test on Mean.x before it prints the section, and does the
  // same for Mean.y. The two places must change together, or a section that was left unfilled
  // would be printed.
  if (r.Mean.x != 0.0) r.Real = xpf::Section_Of(aCurve, btReal, i1, i2, r.Range, r.Mean.x, r.Mean, false);
  if (r.IsComplex && r.Mean.y != 0.0) {
    r.Imag = xpf::Section_Of(aCurve, btImag, i1, i2, r.Range, r.Mean.y, {r.Mean.y, 0.0}, false);
  }
  return r;
}

std::vector<std::string> Show_IntegralReport(const TCurveDataGraph& aCurve, TAxisTypes aAxisType) {
  const TIntegralReport r = Calc_IntegralReport(aCurve, aAxisType);
  const TUnitTypes xU = aCurve.xUnits;
  const TUnitTypes vU = aCurve.ValUnits;
  const std::string grid = Get_AxisTypeCaption(r.Grid);
  TStringVector L{"Integrals", " "};
  switch (r.Kind) {
    case TIntegralReportKind::irk_NoData:
      L.push_back("  (no valid data present)");
      return L;
    case TIntegralReportKind::irk_SinglePoint:
      L.push_back("  Single point");
      L.push_back("   x = " + xpf::Num(r.x, xU));
      L.push_back("   Real = " + xpf::Num(r.Value.x, vU));
      L.push_back("   Imag = " + xpf::Num(r.Value.y, vU));
      return L;
    case TIntegralReportKind::irk_RangeZero:
      L.push_back("  (Range is zero)");
      return L;
    default:
      // The all-zero and the full report go on together, since both begin with the axis type and
      // the range.
      break;
  }
  L.push_back(" x-axis used for integration");
  L.push_back("  Axis type = " + grid);
  L.push_back("  Range     = " + MinMaxToUnitStr(r.Range, xpf::kDecimals, xU, false, true) + "  " +
              (r.Corrected ? "Corrected to first non-zero data-point." : ""));
  if (r.Kind == TIntegralReportKind::irk_AllZero) {
    L.push_back(" ");
    L.push_back(" (all values zero)");
    return L;
  }
  L.push_back(" ");
  L.push_back(" Amplitude");
  xpf::Add_Section(L, r.Ampl, xU, vU, ut_SCI, grid);
  L.push_back(" ");
  L.push_back(" Level");
  // The remark is added for curves whose values are power levels by Is10LogLevel.
  if (r.IsPowerLevel) L.push_back("  (power)");
  xpf::Add_Section(L, r.Level, xU, ut_Level, ut_Level, grid);
  L.push_back(" ");
  if (r.Mean.x != 0.0) {
    L.push_back(r.IsComplex ? " Real part of complex" : " Real");
    xpf::Add_Section(L, r.Real, xU, vU, ut_SCI, grid);
  } else {
    L.push_back(" Real part zero");
  }
  if (r.IsComplex) {
    L.push_back(" ");
    if (r.Mean.y != 0.0) {
      L.push_back(" Imaginary part of complex");
      xpf::Add_Section(L, r.Imag, xU, vU, ut_SCI, grid);
    } else {
      L.push_back(" Imaginary part zero");
    }
  }
  return L;
}

// ---------------------------------------------------------------------------------------------------------------
// Dialogs

int32_t& LastGraphPropPage() {
  // One variable serves all graph property dialogs and lasts until the program ends. Returning a
  // reference lets Form_Close assign to the call.
  static int32_t page = 0;
  return page;
}

// Kept apart from the graph dialog's page, because the curve dialog has four pages and the same
// index means something else there.
int32_t& LastCurvePropPage() {
  static int32_t page = 0;
  return page;
}

QPlainTextEdit* Make_PropertyMemo(QWidget* aParent) {
  auto* memo = new xpf::PropertyMemo(aParent);
  memo->setReadOnly(true);
  // Without wrapping, each report line stays on one row and long lines scroll sideways.
  memo->setLineWrapMode(QPlainTextEdit::NoWrap);
  memo->setVerticalScrollBarPolicy(Qt::ScrollBarAlwaysOn);
  return memo;
}

TForm_GraphProperty::TForm_GraphProperty(QWidget* aOwner, TWGraph_Curves* aGraph)
    : TForm_HelpBase(aOwner), FGraph(aGraph) {
  setWindowTitle(QStringLiteral("Graph Properties"));
  SetHelpContext(kGraphPropertyHelpContext);
  PageControl = new QTabWidget(this);
  Memo_Origin = Make_PropertyMemo(PageControl);
  Memo_History = Make_PropertyMemo(PageControl);
  PageControl->addTab(Memo_Origin, QStringLiteral("Origin"));
  PageControl->addTab(Memo_History, QStringLiteral("History"));
  auto* layout = new QVBoxLayout(this);
  layout->addWidget(PageControl, 1);
  layout->addLayout(xpf::Make_CloseRow(this, Button_Close, Button_Help));
  resize(480, 360);
}

// Fills the memos and selects the remembered page, so it has to run before exec. Without a graph
// the memos stay empty, but a page is still selected.
void TForm_GraphProperty::Form_Show() {
  if (FGraph != nullptr) {
    const TCurveDataListGraph& list = FGraph->zLCurveDataList();
    TStringVector origin;
    list.Get_OrgProperties(origin);
    xpf::Fill_Memo(Memo_Origin, origin);
    Memo_History->setPlainText(xpf::MemoText(xpf::kHistoryHead + list.HistoryStr()));
  }
  xpf::Show_Page(PageControl, LastGraphPropPage());
}

void TForm_GraphProperty::Form_Close() { LastGraphPropPage() = PageControl->currentIndex(); }

// Qt routes accept, reject and the window's close button through done, so the page is remembered
// however the dialog is closed.
void TForm_GraphProperty::done(int r) {
  Form_Close();
  TForm_HelpBase::done(r);
}

TForm_CurveProperty::TForm_CurveProperty(QWidget* aOwner, TWGraph_Curves* aGraph, TCurveDataGraph* aCurve)
    : TForm_HelpBase(aOwner), FGraph(aGraph), FCurve(aCurve) {
  setWindowTitle(QStringLiteral("Curve properties"));
  SetHelpContext(kCurvePropertyHelpContext);
  Image_Legend = new QLabel(this);
  Image_Legend->setFixedHeight(xpf::kLegendStripHeight);
  Image_Legend->setFrameShape(QFrame::StyledPanel);
  PageControl = new QTabWidget(this);
  Memo_Origin = Make_PropertyMemo(PageControl);
  Memo_History = Make_PropertyMemo(PageControl);
  Memo_Data = Make_PropertyMemo(PageControl);
  Memo_Integrals = Make_PropertyMemo(PageControl);
  PageControl->addTab(Memo_Origin, QStringLiteral("Origin"));
  PageControl->addTab(Memo_History, QStringLiteral("History"));
  PageControl->addTab(Memo_Data, QStringLiteral("Data"));
  PageControl->addTab(Memo_Integrals, QStringLiteral("Integrals"));
  auto* layout = new QVBoxLayout(this);
  layout->addWidget(Image_Legend);
  layout->addWidget(PageControl, 1);
  layout->addLayout(xpf::Make_CloseRow(this, Button_Close, Button_Help));
  resize(480, 420);
}

void TForm_CurveProperty::Draw_Legend() {
  // The label may have no usable area before it is laid out. At least 1 x 1 pixel is requested,
  // because an empty image could not be painted on.
  const QSize size = Image_Legend->contentsRect().size().expandedTo({1, 1});
  QImage image(size, QImage::Format_RGB32);
  image.fill(Qt::white);
  // The legend sample comes from the graph when it draws curve legends.
  if (auto* query = dynamic_cast<CurveGraphQuery*>(FGraph); query != nullptr && FCurve != nullptr) {
    // The canvas lives in this inner block, so it is gone before the image is turned into a pixmap
    // below; the painter in the other branch ends the same way.
    platform::QtCanvas canvas(image);
    query->DrawLegend(FCurve->ID(), canvas, TRect{0, 0, size.width(), size.height()}, true, false, true);
  } else if (FCurve != nullptr) {
    // A graph that draws no curve legends: the legend text stands for it.
    QPainter painter(&image);
    painter.setPen(Qt::black);
    painter.drawText(image.rect().adjusted(4, 0, 0, 0), Qt::AlignVCenter | Qt::AlignLeft,
                     QString::fromStdString(FCurve->GetLegendStr()));
  }
  Image_Legend->setPixmap(QPixmap::fromImage(image));
}

// Everything read from the curve is fetched here once, before the modal loop starts. A null curve
// leaves the legend strip and the memos empty.
void TForm_CurveProperty::FormShow() {
  if (FCurve != nullptr) {
    Draw_Legend();
    TStringVector origin;
    FCurve->Get_OrgProperties(origin);
    xpf::Fill_Memo(Memo_Origin, origin);
    Memo_History->setPlainText(xpf::MemoText(xpf::kHistoryHead + FCurve->HistoryStr()));
    TStringVector data{"Data properties", " "};
    FCurve->Get_DataProperties(data, true, true);
    xpf::Fill_Memo(Memo_Data, data);
    // The integrals use the x-axis type the graph has at this moment, or a linear axis when there
    // is no graph.
    const TAxisTypes axisType = FGraph != nullptr ? FGraph->GetxAxisType() : dat_lin;
    xpf::Fill_Memo(Memo_Integrals, Show_IntegralReport(*FCurve, axisType));
  }
  xpf::Show_Page(PageControl, LastCurvePropPage());
}

void TForm_CurveProperty::FormClose() { LastCurvePropPage() = PageControl->currentIndex(); }

void TForm_CurveProperty::done(int r) {
  FormClose();
  TForm_HelpBase::done(r);
}

void Execute_GraphPropertyForm(TWGraph_Curves& aGraph) {
  // The graph is passed twice, as the owner of the window and as the source of the data.
  TForm_GraphProperty form(&aGraph, &aGraph);
  Place_FormNextToControl(&aGraph, &form, xpf::kPlaceBelowTopLeft);
  form.Form_Show();
  form.exec();
}

void Execute_CurvePropertyForm(TWGraph_Curves& aGraph, TCurveDataGraph* aCurve, const QPoint& aScreenPos) {
  // Without a curve no dialog opens, and the graph is not marked as modified either.
  if (aCurve == nullptr) return;
  TForm_CurveProperty form(&aGraph, &aGraph, aCurve);
  Place_FormAt(aScreenPos, &form, false);
  form.FormShow();
  form.exec();
  // Runs after the dialog closes, whichever way that happened, since the result of exec is not
  // looked at.
  aGraph.Set_Modified();
}
