// The texts of a graph curve: names, legends, hints, marker readouts and the property reports.  Numbers use '.'
// whatever the locale (the library's formatters); dates go through the date-time text hook.

#include <string>

#include "W_Files.h"
#include "W_MathZ.h"
#include "W_Strings.h"
#include "XG_CurveDataGraph.h"
#include "XG_Processing_Utils.h"
#include "XG_Utils_Texts.h"

namespace curve_texts {

// Value texts in the library's compact form ("5ms", "20dB"), as the parameter texts are written.
std::string Num(int32_t aDeci, TUnitTypes aUnit, double x) { return FloatToUnitStr(aDeci, aUnit, false, x); }

// The source letters of the legend prefix, by TCurveSourceTypes, and the domain letters by TDomainTypes.
constexpr const char* kSourceLetters[] = {"", "s", "i", "g", "x"};
constexpr const char* kDomainLetters[] = {"O", "T", "F"};

// N is deduced from the table, so a letter can be added to either table without touching this
// code. Both tables are indexed by enum ordinal, so their order must follow the enum. An ordinal
// outside the table yields an empty text: ordinal 5 against the five source letters adds nothing
// to the prefix.
template <class T, std::size_t N>
const char* Letter(const T (&table)[N], int64_t ordinal) {
  return ordinal >= 0 && static_cast<std::size_t>(ordinal) < N ? table[ordinal] : "";
}

}  // namespace curve_texts

// The lines of a CR LF (or LF) separated text.
void Append_TextLines(const std::string& aText, TStringVector& aLines) {
  std::size_t start = 0;
  // Traced for "a\r\nb\r\n" (size 6): the first pass adds "a" and moves start to 3, the second
  // adds "b" and moves start to 6, which ends the loop without an empty line. A blank line in the
  // middle is kept as an empty entry, and an empty text adds nothing.
  while (start < aText.size()) {
    std::size_t end = aText.find('\n', start);
    if (end == std::string::npos) end = aText.size();
    std::size_t stop = end;
    // The test against start keeps an empty line from looking at a character before its own
    // beginning, which for a text starting with '\n' would be index -1.
    if (stop > start && aText[stop - 1] == '\r') --stop;
    aLines.push_back(aText.substr(start, stop - start));
    // Without a further '\n', end equals the size, so start passes it and the loop stops.
    start = end + 1;
  }
}

// ---------------------------------------------------------------------------------------------------------------
// Names and legends

void TCurveDataGraph::SetOrgInfoStr(const std::string& Value) { Append_HistoryStr(FOrgInfoStr, Value); }

// Accumulates rather than replaces, by the same rule as SetOrgInfoStr: two calls with plain texts
// leave two entries.
void TCurveDataGraph::SetHistoryStr(const std::string& Value) { Append_HistoryStr(FHistoryStr, Value); }

void TCurveDataGraph::SetCurvename(const std::string& Value) { FCurvename = Sanitize_CurveName(Value); }

// Bypasses the sanitizing of SetCurvename, which is harmless because "C" and a decimal number
// contain none of the replaced characters.
void TCurveDataGraph::Set_DefaultNameStr(int32_t Index) { FCurvename = "C" + std::to_string(Index); }

// DataSetIndex counts from 0 here; Setup_LegendStr shows it plus 1. The legend is not rebuilt, so
// an imported curve needs Setup_LegendStr after this call to show the new origin.
void TCurveDataGraph::Set_Filename(const std::string& aFilename, int32_t DataSetIndex) {
  FFilename = aFilename;
  FDataSetIndex = DataSetIndex;
}

// The result lacks the trailing CR LF that marks a user legend. Code that must preserve or test
// that mark has to use RawLegendStr, since writing this text back would turn a user legend into an
// ordinary one.
std::string TCurveDataGraph::GetLegendStr() const {
  return Get_LegendStrOneLine(FLegendStr, FloatToUnitStr(3, ut_SCI, false, FYAxis));
}

void TCurveDataGraph::SetLegendStr(const std::string& Value) {
  // The prefix is the NUL character, not the digit '0'. Such a Value must be built with an
  // explicit length, because a plain literal ends at its first NUL and would arrive empty. A lone
  // NUL clears even a user legend.
  if (!Value.empty() && Value[0] == '\0') {
    FLegendStr = Value.substr(1);
  } else if (!EndsWith_CRLF(FLegendStr)) {
    // An empty Value also lands here and clears an ordinary legend.
    FLegendStr = Value;
  }
}

void TCurveDataGraph::SetUserLegendStr(const std::string& Value) { FLegendStr = Assign_WithTrailingCRLF(Value); }

// Does not test for a user legend, so a given text, or one built for an imported or interfaced
// curve, overwrites it.
void TCurveDataGraph::Setup_LegendStr(const std::string& aLegendStr) {
  if (!aLegendStr.empty()) {
    FLegendStr = aLegendStr;
    return;
  }
  switch (FCurveSourceType) {
    case TCurveSourceTypes::gst_Imported:
      // Widened to 64 bits before adding 1, so the largest 32-bit index cannot overflow. Index 0
      // is shown as 1.
      FLegendStr = Shorten_PathText(FFilename) + ", " + std::to_string(static_cast<int64_t>(FDataSetIndex) + 1);
      break;
    case TCurveSourceTypes::gst_Interfaced:
      // The text is a snapshot of the parameter chosen by AsYAxis; changing the parameter later
      // leaves the legend as it is until this runs again.
      FLegendStr = "Linked to: " + Get_CurveParamKey(ExtParam.AsYAxis) + "=" +
                   FloatToStr_General(ExtParam.Params(ExtParam.AsYAxis), 15);
      break;
    default:
      break;
  }
}

std::string TCurveDataGraph::FormatGraphLegend_Hint() const {
  std::string s = Get_CurveSourceTypeStr(FCurveSourceType) + ", ";
  if (FIsCopy) s += "Copied, ";
  if (FOrdiLocation == TOrdiLocTypes::olt_Left) s += "Left ordinate, ";
  if (FOrdiLocation == TOrdiLocTypes::olt_Right) s += "Right ordinate, ";
  if (HideCurve()) s += "Hidden, ";
  if (Aborted) s += "Aborted";
  // Each part but the last brings its own ", ", so the text ends with a separator unless the curve
  // is aborted; this trims it.
  return Trim_Separators(s);
}

void TCurveDataGraph::FormatGraphLegend(
    bool WithLoc, bool WithName, bool OnlyLegend, std::string& S1, std::string& S2, std::string& S3) const {
  // WithLoc and WithName have no effect in this form, and the hidden, aborted and in-process
  // states are not reported.
  if (OnlyLegend) {
    S1 = GetLegendStr();
    S2.clear();
    S3 = FMarkerStr;
    return;
  }
  // The letters are joined in a fixed order: source, domain, ordinate, copy. Source ordinal 2,
  // domain ordinal 2, left ordinate, a copy named C1 and both options set give the prefix iFLC,
  // "C1": with a closing blank.
  std::string letters = curve_texts::Letter(curve_texts::kSourceLetters, static_cast<int64_t>(FCurveSourceType));
  letters += curve_texts::Letter(curve_texts::kDomainLetters, Domain());
  if (WithLoc && FOrdiLocation == TOrdiLocTypes::olt_Left) letters += "L";
  if (WithLoc && FOrdiLocation == TOrdiLocTypes::olt_Right) letters += "R";
  if (FIsCopy) letters += "C";
  if (WithName) {
    S1 = letters.empty() ? "\"" + FCurvename + "\": " : letters + ", \"" + FCurvename + "\": ";
  } else {
    S1 = letters.empty() ? letters : letters + ": ";
  }
  S2 = GetLegendStr();
  // A hidden curve reports neither marker, extra text nor scalings, only the aborted and
  // in-process states that follow. Both branches first overwrite S3, which may still hold the
  // caller's old text.
  if (HideCurve()) {
    S3 = "hidden, ";
  } else {
    S3.clear();
    if (!FMarkerStr.empty()) S3 += FMarkerStr + ", ";
    if (!FExtStr.empty()) S3 += FExtStr + ", ";
    const double ref = Scaling.Props.LevelRef;
    // A reference of exactly 1 changes nothing, and one of zero or below is not counted as a
    // scaling.
    if (ref > 0 && ref != 1.0) S3 += "level scaled, ";
    if (Scaling.ScaleValue.HasScale) S3 += "values scaled, ";
    if (Scaling.Phase.HasPhase) S3 += "phase scaled, ";
    if (Scaling.ScaleXAxis.HasScale) S3 += "x-axis scaled, ";
  }
  if (Aborted) S3 += "aborted, ";
  if (IsProcessing()) S3 += " (in process)";
  S3 = Trim_Separators(S3);
}

std::string TCurveDataGraph::FormatGraphLegend(bool WithLoc, bool WithName, bool OnlyLegend) const {
  std::string s1, s2, s3;
  FormatGraphLegend(WithLoc, WithName, OnlyLegend, s1, s2, s3);
  return s3.empty() ? s1 + s2 : s1 + s2 + ", " + s3;
}

// ---------------------------------------------------------------------------------------------------------------
// Marker readouts

void TCurveDataGraph::Get_ValueStr(TBodeTypes aBodeType, int32_t aDeci, std::string& S, double x) const {
  // Cleared before the validity test, so the caller's earlier text never survives as a readout.
  S.clear();
  if (!ValidData()) return;
  // The value arrives already converted to aBodeType, so the switch only chooses units and layout.
  // Single-value types carry their number in z.x, including btImag, which falls to the default
  // branch; only the pair and complex types use z.y.
  const Complex z = Get_Value_BodeType(aBodeType, x, false, false);
  switch (aBodeType) {
    case btLevel:
      S = curve_texts::Num(aDeci, ut_Level, z.x);
      break;
    case btPhase:
      S = curve_texts::Num(aDeci, ut_Degree, z.x);
      break;
    case btAmplPhase:
    case btMagPhase:
      S = curve_texts::Num(aDeci, ValUnits, z.x) + ", " + curve_texts::Num(aDeci, ut_Degree, z.y);
      break;
    case btLevelPhase:
      S = curve_texts::Num(aDeci, ut_Level, z.x) + ", " + curve_texts::Num(aDeci, ut_Degree, z.y);
      break;
    case btComplex:
      S = ComplexToUnitStr(z, aDeci, ValUnits, false);
      break;
    default:
      S = curve_texts::Num(aDeci, ValUnits, z.x);
      break;
  }
}

void TCurveDataGraph::Setup_MarkerStr(TBodeTypes aBodeType, int32_t aDeci, double x) {
  std::string s;
  Get_ValueStr(aBodeType, aDeci, s, x);
  // Assigned only after the value text is complete, so an exception leaves the previous marker
  // text in place; Setup_MarkerStrings therefore clears it beforehand. Without valid data the text
  // is just the "M = " prefix.
  FMarkerStr = "M = " + s;
}

// Both points are read as complex values, whatever the Bode type, so that differences and ratios
// are formed before any conversion to level, magnitude or phase.
std::string TCurveDataGraph::MarkerDiffText(TBodeTypes aBodeType, int32_t aDeci, double ax1, double ax2) const {
  const Complex z1 = Get_Value_BodeType(btComplex, ax1, false, false);
  const Complex z2 = Get_Value_BodeType(btComplex, ax2, false, false);
  const bool z1Zero = IsComplexZero(z1);
  // The ratio in the Bode type, with the level reference added back (a ratio has no reference).
  const auto ratio = [&]() {
    // A lambda so that the division happens on demand: it divides by z1, and callers must have
    // ruled out z1Zero first.
    return Convert_ValueToBodeType(IsVector(), Is10LogLevel(), aBodeType, Complex_Div(z2, z1), 0.0);
  };
  switch (aBodeType) {
    case btReal:
    case btImag:
    case btComplex: {
      const Complex d = Complex_Sub(z2, z1);
      // Shared by the difference, shown in value units, and the ratio, which has no unit. As z is
      // a full complex value here, the imaginary part is taken from z.y, unlike in Get_ValueStr.
      const auto part = [aBodeType, aDeci](const Complex& z, TUnitTypes unit) {
        if (aBodeType == btComplex) return ComplexToUnitStr(z, aDeci, unit, false);
        return curve_texts::Num(aDeci, unit, aBodeType == btReal ? z.x : z.y);
      };
      std::string s = "M: d= " + part(d, ValUnits);
      // A zero first value drops only the ratio; the difference remains meaningful and is still
      // shown.
      if (!z1Zero) s += ", r= " + part(Complex_Div(z2, z1), ut_SCI);
      return s;
    }
    case btLevel:
    case btLevelPhase: {
      if (z1Zero) return {};
      const Complex r = ratio();
      std::string s = "M: r= " + curve_texts::Num(aDeci, ut_Level, r.x);
      if (aBodeType == btLevelPhase) s += ", " + curve_texts::Num(aDeci, ut_Degree, r.y);
      return s;
    }
    // Subtracts two phase readouts instead of taking the angle of the quotient, so whole turns are
    // kept: 10 and 400 degrees give 390, not 30. Nothing is divided, so a zero first value needs
    // no special case.
    case btPhase: {
      const double p1 = Get_Value_BodeType(btPhase, ax1, false, false).x;
      const double p2 = Get_Value_BodeType(btPhase, ax2, false, false).x;
      return "M: d= " + curve_texts::Num(aDeci, ut_Degree, p2 - p1);
    }
    case btAmpl:
    case btMag:
    case btAmplPhase:
    case btMagPhase: {
      if (z1Zero) return {};
      const Complex r = ratio();
      std::string s = "M: r= " + curve_texts::Num(aDeci, ut_SCI, r.x);
      if (aBodeType == btAmplPhase || aBodeType == btMagPhase) s += ", " + curve_texts::Num(aDeci, ut_Degree, r.y);
      return s;
    }
  }
  return {};
}

void TCurveDataGraph::Setup_MarkerDiffStr(TBodeTypes aBodeType, int32_t aDeci, double ax1, double ax2) {
  FMarkerStr = MarkerDiffText(aBodeType, aDeci, ax1, ax2);
}

void TCurveDataGraph::Setup_MarkerStrings(
    bool aShowMarker, bool aShowDiff, double ax1, double ax2, TBodeTypes aBodeType, int32_t aDeci) {
  // Cleared before the early return, so switching the marker off also removes its text from the
  // legend.
  FMarkerStr.clear();
  if (!aShowMarker) return;
  try {
    if (aShowDiff) {
      Setup_MarkerDiffStr(aBodeType, aDeci, ax1, ax2);
    } else {
      Setup_MarkerStr(aBodeType, aDeci, ax1);
    }
  } catch (...) {
    // A readout that cannot be computed shows nothing rather than a stale or partial text.
    FMarkerStr.clear();
  }
}

// ---------------------------------------------------------------------------------------------------------------
// Reports

void TCurveDataGraph::Get_ScalingLabels(TStringVector& Lines, int32_t NumLeftBlanks) const {
  // A negative count is treated as 0; cast directly to an unsigned size it would request an
  // enormous string.
  const std::string lead(NumLeftBlanks > 0 ? static_cast<std::size_t>(NumLeftBlanks) : 0, ' ');
  const TCurveScaleValueRec& v = Scaling.ScaleValue;
  if (v.HasScale) {
    Lines.push_back(lead + "dBLevel = " + curve_texts::Num(6, ut_Level, v.dBLevel));
    Lines.push_back(lead + "Amplification = " + curve_texts::Num(6, ut_SCI, v.Ampl));
    // The offset is listed for scalar curves only.
    if (!IsVector()) Lines.push_back(lead + "DC-offset = " + curve_texts::Num(6, ValUnits, v.DCOffset));
  }
  const TCurveScalePhaseRec& p = Scaling.Phase;
  if (p.HasPhase) {
    Lines.push_back(lead + "Phase shift t = " + curve_texts::Num(6, ut_Time, p.t));
    Lines.push_back(lead + "Phase shift x = " + curve_texts::Num(6, ut_Distance, p.x));
    Lines.push_back(lead + "Phase angle = " + curve_texts::Num(6, ut_Degree, p.phi));
    if (p.Conj) Lines.push_back(lead + "Conjugate complex");
  }
}

void TCurveDataGraph::Get_DataProperties(TStringVector& aLines, bool aWithParameters, bool aWithStatus) const {
  if (!ValidData()) return;
  const auto num = [this](double x) { return curve_texts::Num(6, xUnits, x); };
  aLines.push_back("x-axis");
  aLines.push_back("  Total number of points = " + std::to_string(FCount));
  aLines.push_back("  Domain type = " + Get_DomainTypeName(Domain()));

  // Holds the smallest and largest step between points, from which the axis line below is built.
  const TMinMaxRec steps = Calc_DeltaXMinMax(false);
  std::string axis = "  Axis type =";
  if (IsXAxisLinear()) {
    axis += " linear, dx = " + num(steps.min);
    // Steps of a linear axis can differ by rounding, so a single dx is shown unless they differ by
    // more than 1e-12 relative.
    if (!Equal_RelTol(steps.min, steps.max, 1e-12)) axis += " ... " + num(steps.max);
  } else {
    axis += " warped, dx = " + num(steps.min) + " ... " + num(steps.max);
    if (IsXAxisLogarithmic()) axis += ", log, pts/oct (tot) = " + curve_texts::Num(3, ut_SCI, PointsPerOctave());
  }
  aLines.push_back(axis);
  aLines.push_back("  Total range = " + num(xMin()) + " ... " + num(xMax()));

  if (IsProcWinActive(true)) {
    TMinMaxRec window;
    int32_t i1 = 0, i2 = 0, imin = 0, imax = 0;
    if (Get_Range_ProcWin(window, i1, i2, imin, imax)) {
      // i2 below i1 means that the window lies between two neighbouring points and contains none,
      // so its bounds are shown instead of a count. Otherwise both indices are inclusive: 10 and
      // 19 make N = 10, and equal indices make 1.
      if (i2 < i1) {
        aLines.push_back("  Process window = in-between two points, " + num(window.min) + " ... " + num(window.max));
      } else {
        aLines.push_back("  Process window = N = " + std::to_string(i2 - i1 + 1));
      }
    }
  }

  aLines.push_back("  Units = " + Get_UnitLabel(xUnits, false, ubt_NoBracket, false));
  if (Scaling.ScaleXAxis.HasScale) {
    aLines.push_back("  Scaling");
    aLines.push_back("    Shift = " + num(Scaling.ScaleXAxis.Shift));
    aLines.push_back("    Scaling = " + curve_texts::Num(6, ut_SCI, Scaling.ScaleXAxis.Stretch));
  }

  if (aWithParameters) {
    aLines.push_back(" ");
    aLines.push_back("Parameters");
    // The printed numbers 1 to 5 follow this order, while the y-axis line below prints the enum
    // ordinal plus 1. The two agree only while this list keeps the order of the enum, so extend
    // both together.
    const TCurveParamTypes params[] = {TCurveParamTypes::cpy_x1, TCurveParamTypes::cpy_x2, TCurveParamTypes::cpy_x3,
                                       TCurveParamTypes::cpy_Drv, TCurveParamTypes::cpy_Param};
    int32_t k = 1;
    for (const TCurveParamTypes p : params) {
      aLines.push_back("  " + std::to_string(k++) + ")  " + Format_CurveParam(ExtParam, p));
    }
    aLines.push_back("  Used for y-axis = " + std::to_string(static_cast<int32_t>(ExtParam.AsYAxis) + 1));
    aLines.push_back("  Top direction = " + Format_CurveParamVector(ExtParam, ExtParam.CoordTop));
    aLines.push_back("  Front direction = " + Format_CurveParamVector(ExtParam, ExtParam.CoordFront));
    aLines.push_back("  Driving is rms = " + BoolToText(ExtParam.DrvIsRms, true));
    aLines.push_back("  Coordinate system = " + Get_CoordSystemTypeName(ExtParam.CoordType));
  }

  aLines.push_back(" ");
  aLines.push_back("Values");
  aLines.push_back(std::string("  Format = ") +
                   (IsVector() ? (IsContPhase() ? "Complex with continuous phase" : "Complex") : "Scalar"));
  aLines.push_back("  Units = " + Get_UnitLabel(ValUnits, false, ubt_NoBracket, false));
  aLines.push_back("  Level Type = " + Get_dBLevelDefinitionRef(Scaling.Props.LevelType, ", "));
  aLines.push_back("  Level Ref = " + curve_texts::Num(6, ut_SCI, Scaling.Props.LevelRef));
  // The same two flags decide what Get_ScalingLabels writes, so the heading never stands without
  // lines below it. The 4 blanks indent them under the heading.
  if (Scaling.ScaleValue.HasScale || Scaling.Phase.HasPhase) {
    aLines.push_back("  Scaling");
    Get_ScalingLabels(aLines, 4);
  }

  if (aWithStatus) {
    aLines.push_back(" ");
    aLines.push_back("Status");
    if (FOrdiLocation == TOrdiLocTypes::olt_Left) aLines.push_back("  Left axis");
    if (FOrdiLocation == TOrdiLocTypes::olt_Right) aLines.push_back("  Right axis");
    std::string source = "  " + Get_CurveSourceTypeStr(FCurveSourceType);
    // The link identity appears here for interfaced curves only; Get_OrgProperties lists it for
    // every curve.
    if (FCurveSourceType == TCurveSourceTypes::gst_Interfaced) source += ", " + LinkIDStr;
    aLines.push_back(source);
    if (IsCircularCompleted) aLines.push_back("  Circular completed");
    if (HideCurve()) aLines.push_back("  Hidden");
    if (FIsCopy) aLines.push_back("  Copied");
    if (Aborted) aLines.push_back("  Aborted");
  }
}

// Unlike Get_DataProperties it does not ask for valid data, so an empty curve reports its origin
// too. The labels are padded to align their equal signs.
void TCurveDataGraph::Get_OrgProperties(TStringVector& aLines) const {
  aLines.push_back("Info of Origin");
  aLines.push_back(" ");
  aLines.push_back("Time stamp           = " + Hook_DateTimeText(FOrgDate));
  aLines.push_back("External link handle = " + LinkIDStr);
  aLines.push_back("Internal TURO handle = " + std::to_string(FID));
  aLines.push_back(" ");
  aLines.push_back(" ");
  // The origin text may hold several entries joined by line breaks, so it is split to keep one
  // report line per entry; an empty text adds none.
  Append_TextLines(FOrgInfoStr, aLines);
}
