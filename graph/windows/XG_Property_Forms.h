#pragma once

// The two read-only report dialogs of curve graphs: "Graph Properties" (TForm_GraphProperty: where the graph's
// data came from and how they were processed) and "Curve properties" (TForm_CurveProperty: the same for one curve,
// its data properties and the integral report).  Each is a page control of read-only memos (no wrapping, 8 pixel
// left margin) with "Close" and help; it reopens on the page shown when it last closed and changes nothing.
//
// The integral report is plain code over the curve routines (Calc_IntegralReport gives the numbers,
// Show_IntegralReport the lines), usable without a widget.  GUI thread for the dialogs.

#include <QLabel>
#include <QPushButton>

#include <cstdint>
#include <string>
#include <vector>

#include "W_HelpForm.h"
#include "W_Utils.h"

class QPlainTextEdit;
class QTabWidget;
class TCurveDataGraph;
class TWGraph_Curves;

inline constexpr int32_t kGraphPropertyHelpContext = 2040;
inline constexpr int32_t kCurvePropertyHelpContext = 2030;

// ---------------------------------------------------------------------------------------------------------------
// Integral report

// The six numbers of one section: positions of the smallest and largest value, both values, the mean, the two
// ratios (for levels the differences) to the mean and the standard deviation about the mean.
struct TIntegralSection {
  TMinMaxRec xAt;
  TMinMaxRec MinMax;
  double Mean = 0.0;
  double MinToMean = 0.0;
  double MaxToMean = 0.0;
  double StdDev = 0.0;
};

// How far the report gets.
enum class TIntegralReportKind : uint8_t {
  irk_NoData,  // no valid data and not one point
  irk_SinglePoint,
  irk_RangeZero,  // the integration range holds fewer than two points
  irk_AllZero,    // the amplitude integrates to 0 or less
  irk_Full
};

struct TIntegralReport {
  TIntegralReportKind Kind = TIntegralReportKind::irk_NoData;
  TAxisTypes Grid = dat_lin;
  // The one point of a single-point curve.
  double x = 0.0;
  Complex Value;
  // The integration range (after the processing window and the log correction) and whether the start moved.
  TMinMaxRec Range;
  bool Corrected = false;
  // Amplitude integral and the range's length on the grid.
  double AmplIntegral = 0.0;
  double Span = 0.0;
  TIntegralSection Ampl;
  TIntegralSection Level;
  bool IsPowerLevel = false;
  // The complex mean (real part only for real curves) with the real and imaginary sections.
  bool IsComplex = false;
  Complex Mean;
  TIntegralSection Real;
  TIntegralSection Imag;
};

// The numbers of the report of aCurve on the grid of aAxisType (reduced to its main type).
TIntegralReport Calc_IntegralReport(const TCurveDataGraph& aCurve, TAxisTypes aAxisType);
// The report's lines.
std::vector<std::string> Show_IntegralReport(const TCurveDataGraph& aCurve, TAxisTypes aAxisType);

// ---------------------------------------------------------------------------------------------------------------
// Dialogs

// The memo set-up of both dialogs: read-only, no wrapping, vertical scroll bar, 8 pixel left margin.
QPlainTextEdit* Make_PropertyMemo(QWidget* aParent);

class TForm_GraphProperty : public TForm_HelpBase {
 public:
  TForm_GraphProperty(QWidget* aOwner, TWGraph_Curves* aGraph);
  // Fills the pages from the graph's left curve list and shows the page last shown.
  void Form_Show();
  // Stores the active page.
  void Form_Close();

  QTabWidget* PageControl = nullptr;
  QPlainTextEdit* Memo_Origin = nullptr;
  QPlainTextEdit* Memo_History = nullptr;
  QPushButton* Button_Close = nullptr;
  QPushButton* Button_Help = nullptr;

 protected:
  void done(int r) override;

 private:
  TWGraph_Curves* FGraph;
};

class TForm_CurveProperty : public TForm_HelpBase {
 public:
  TForm_CurveProperty(QWidget* aOwner, TWGraph_Curves* aGraph, TCurveDataGraph* aCurve);
  // Draws the curve's legend into the strip, fills the four pages and shows the page last shown.
  void FormShow();
  void FormClose();

  QLabel* Image_Legend = nullptr;
  QTabWidget* PageControl = nullptr;
  QPlainTextEdit* Memo_Origin = nullptr;
  QPlainTextEdit* Memo_History = nullptr;
  QPlainTextEdit* Memo_Data = nullptr;
  QPlainTextEdit* Memo_Integrals = nullptr;
  QPushButton* Button_Close = nullptr;
  QPushButton* Button_Help = nullptr;

 protected:
  void done(int r) override;

 private:
  void Draw_Legend();

  TWGraph_Curves* FGraph;
  TCurveDataGraph* FCurve;
};

// The pages shown when the dialogs last closed.
int32_t& LastGraphPropPage();
int32_t& LastCurvePropPage();

// The graph-property command: the dialog owned by the graph, 30 pixels below its top-left corner, modal.
void Execute_GraphPropertyForm(TWGraph_Curves& aGraph);
// The curve-property command for aCurve (nothing for nullptr), at the screen point aScreenPos, modal; the graph
// is marked modified afterwards.
void Execute_CurvePropertyForm(TWGraph_Curves& aGraph, TCurveDataGraph* aCurve, const QPoint& aScreenPos);
