// The estimation of data settings: every setting of an imported data set that neither an import control file, the
// data file nor the dialog fixed is guessed from the numbers (ranges, slope, number of columns) and from what is
// specified, and marked dsp_Estimated so that a later run, a graph style and the dialog can tell it from a given
// value.  Frequency data are classified by scoring five hypotheses of what the values are.

#include <array>
#include <cmath>
#include <utility>

#include "DT_Ctrl_Import.h"
#include "DT_PreEstimate.h"
#include "W_Strings.h"

namespace dt_ctrl_import_estimate {

using Scores = TDatFreqHypothesisScores;

// What the numbers of frequency data look like.
struct FreqFeatures {
  bool Known = false;        // the format is specified and not dft_Unknown
  bool Pairs = false;        // value pairs
  bool Degrees = false;      // the second value of a pair is a phase in degrees
  bool SoundLevels = false;  // levels between 60 and 120 dB
  bool Impedances = false;   // rising magnitudes as impedances have them
};

// Both Score_FreqHypotheses and Estimate_Freq call this with the same arguments, so the score and
// the format choice rest on the same features. The slope comes from CheckSettings as 1 when the
// last ordinate of the first column lies above its second one, otherwise as -1.
FreqFeatures FindFeatures(
    const TDatCtrlImport& c, const TMinMaxRec& r1, const TMinMaxRec& r2, bool evenOrdinates, int32_t slope) {
  FreqFeatures f;
  const TDatFormatTypes format = c.Data.FormatType;
  f.Known = c.IsSpecified(it_Data_Format) && format != dft_Unknown;
  // A known format decides by its own kind, but still needs an even number of columns. Without
  // one, the first column must be wholly positive and the second must reach zero or below: 0.5..2
  // with -170..170 are pairs, 0.5..2 with 0.1..3 are not.
  f.Pairs = evenOrdinates && ((f.Known && DatFormat_IsVector(format)) || (!f.Known && r1.min > 0 && !(r2.min > 0)));
  // The larger magnitude of the two ends, so a phase running from -170 to 20 counts as 170 and
  // passes as degrees, while -3 to 3 gives 3 and does not.
  const double phaseSpan = std::max(std::fabs(r2.min), std::fabs(r2.max));
  f.Degrees = f.Pairs && phaseSpan >= 60 && phaseSpan <= 180;
  // Only the maximum is tested, with both bounds excluded, so a curve that falls well below 60 at
  // some frequencies still counts as levels when its peak is, say, 95.
  f.SoundLevels = r1.max > 60 && r1.max < 120;
  // All conditions are needed: a first column of 4..40 that ends higher than it began qualifies,
  // the same range with slope -1 does not.
  f.Impedances = r1.min >= 1 && r1.min <= 20 && r1.max <= 1000 && slope == 1;
  return f;
}

// The graph-view fields the estimation guesses, with their keywords.
constexpr TDatIntTokenTypes kAxisUnitTokens[] = {it_Graph_xAxis_Units, it_Graph_yAxis_Units, it_Graph_zAxis_Units};
// These arrays are indexed by axis, x then y then z. Reset_Estimates walks them in step with its
// pointer arrays, so the order must stay the same in both places.
constexpr TDatIntTokenTypes kAxisLegendTokens[] = {it_Graph_xAxis_Legend, it_Graph_yAxis_Legend, it_Graph_zAxis_Legend};
constexpr TDatIntTokenTypes kAxisRangeTokens[] = {it_Graph_xAxis_Range, it_Graph_yAxis_Range, it_Graph_zAxis_Range};
constexpr TDatIntTokenTypes kAxisTypeTokens[] = {it_Graph_xAxis_Type, it_Graph_yAxis_Type, it_Graph_zAxis_Type};

bool IsSoundPowerType(TdBLevelTypes t) { return t == dbl_Sound_Power || t == dbl_Intensity_1m; }

// The points a specified unit (base units of the data or units of the value axis) gives each hypothesis.
void ScoreUnit(TUnitTypes unit, Scores& s) {
  // The tests below are independent of each other, so one unit may give points to several
  // hypotheses.
  const TdBLevelTypes kind = UnitType_ToLevelType(unit);
  if (kind == dbl_Peak) s[dfh_Amplitude] += 30;
  if (unit == ut_Pressure) s[dfh_SoundPressure] += 50;
  if (unit == ut_Resistance) s[dfh_Impedance] += 70;
  // A power unit cannot tell the two power hypotheses apart for certain, so both gain, with
  // dfh_Power ahead. A given level type of dbl_Sound_Power turns this round: for single values, 20
  // + 30 + 90 = 140 against 20 + 50 = 70.
  if (kind == dbl_Power) {
    s[dfh_Power] += 50;
    s[dfh_SoundPower] += 30;
  }
}

// The comparison is strict, so of equal scores the hypothesis with the lowest enum value wins.
// Reordering the enum would therefore change the result of ties, for instance when both power
// hypotheses stand at their starting 20.
TDatFreqHypothesisTypes Winner(const Scores& s) {
  std::size_t best = 0;
  for (std::size_t h = 1; h < s.size(); ++h) {
    if (s[h] > s[best]) best = h;
  }
  return static_cast<TDatFreqHypothesisTypes>(best);
}

bool IsFrequencyText(const std::string& text) { return IsEqualText(text, "Frequency"); }
bool IsTimeText(const std::string& text) { return IsEqualText(text, "Time"); }

}  // namespace dt_ctrl_import_estimate

// An estimate made earlier in the same run does not count as specified, so a later call replaces
// it. Estimate_Polar relies on this to turn guessed x units into degrees.
template <class T>
void TDatCtrlImport::SetWhenNotSpecified(TDatIntTokenTypes it, T& Field, const T& Value) {
  if (IsSpecified(it)) return;
  Field = Value;
  Set_Estimated(it);
}

// The steps depend on each other: Estimate_Freq settles the level type that the axes read, the
// axes settle units that Estimate_Units may copy, and the parameter choice determines the y axis.
// Changing the order makes a step read defaults instead of results.
void TDatCtrlImport::Estimate(const TMinMaxRec& aAbscRange,
                              const TMinMaxRec& aDataRange1,
                              const TMinMaxRec& aDataRange2,
                              bool aEvenNumberOfOrdinates,
                              int32_t aValSlope) {
  bool frequencyData = false;
  // A given date abscissa rules out frequency data, except in a log file whose parameter type is
  // specified; that case goes on to the tests below.
  if (IsSpecified(it_Data_IsDateAbsc) && Data.IsDateAbsc && (!IsSpecified(it_Log_ParamType) || !IsLogFile())) {
    frequencyData = false;
  } else if (IsSpecified(it_Data_Domain)) {
    // Even a specified frequency domain needs a positive abscissa throughout; data starting at 0
    // skip the frequency scoring.
    frequencyData = Data.Props.Domain == dom_Freq && aAbscRange.min > 0;
  } else {
    // With no domain given, the sign of the smallest abscissa alone decides: 20..20000 is treated
    // as frequency data, 0..0.5 is not.
    frequencyData = aAbscRange.min > 0;
  }
  // Guesses of an earlier run must go first, or they would remain wherever this run finds nothing
  // to set.
  Reset_Estimates();
  if (frequencyData) Estimate_Freq(aDataRange1, aDataRange2, aEvenNumberOfOrdinates, aValSlope);
  Estimate_xAxis(aAbscRange);
  Estimate_zAxis();
  Estimate_Caption();
  // Runs after both axes because it fills data units that are still open from their units.
  // Estimate_Freq handles these units itself for frequency data.
  if (!frequencyData) Estimate_Units();
  Estimate_ParamAxis();
  // Must follow Estimate_ParamAxis, which may change both inputs of the y unit: the parameter
  // shown on the axis and the coordinate type.
  Estimate_yAxis();
}

// Puts guessed settings back to neutral defaults and then clears their marks, so that repeated
// runs start from the specified values alone.
void TDatCtrlImport::Reset_Estimates() {
  using namespace dt_ctrl_import_estimate;
  const auto resets = [this](TDatIntTokenTypes it) {
    // A setting whose mark is dsp_Error is handled like a guess: its value is dropped and may be
    // estimated anew.
    return IsEstimated(it) || FSpecsFile[static_cast<std::size_t>(it)] == dsp_Error;
  };
  if (resets(it_Data_Format)) {
    Data.FormatType = dft_Unknown;
    // IsVector has no token of its own here and so follows the format's mark.
    Data.IsVector = false;
  }
  // dbl_Peak is the neutral level type: in Estimate_zAxis it matches none of the sound, impedance
  // or power branches, so the units and the format decide there.
  if (resets(it_Data_LevelType)) Data.Props.LevelType = dbl_Peak;
  if (resets(it_Data_Domain)) Data.Props.Domain = dom_Other;
  if (resets(it_Data_IsContPhase)) Data.IsContinuous = false;
  if (resets(it_Data_PhaseFormat)) Data.PhaseFormat = at_deg;
  if (resets(it_Data_AbscUnits)) Data.AbscUnits = ut_SCI;
  if (resets(it_Data_BaseUnits)) Data.BaseUnits = ut_SCI;
  if (resets(it_Data_Legend)) Data.LegendStr.clear();
  if (resets(it_Data_IsDateAbsc)) Data.IsDateAbsc = false;

  TDatGraphViewRec& g = GraphView;
  const std::array<TUnitTypes*, 3> units{&g.xUnits, &g.yUnits, &g.zUnits};
  const std::array<std::string*, 3> legends{&g.xLegend, &g.yLegend, &g.zLegend};
  const std::array<TMinMaxRec*, 3> ranges{&g.xRange, &g.yRange, &g.zRange};
  const std::array<TAxisTypes*, 3> axisTypes{&g.xAxisType, &g.yAxisType, &g.zAxisType};
  for (std::size_t a = 0; a < 3; ++a) {
    if (resets(kAxisUnitTokens[a])) *units[a] = ut_SCI;
    if (resets(kAxisLegendTokens[a])) legends[a]->clear();
    if (resets(kAxisRangeTokens[a])) *ranges[a] = TMinMaxRec{};
    if (resets(kAxisTypeTokens[a])) *axisTypes[a] = dat_lin;
  }
  if (resets(it_Graph_BodeType)) g.BodeType = btReal;
  if (resets(it_Graph_Param_AsXAxis)) g.ParamAsXAxis = TCurveParamTypes::cpy_x1;
  if (resets(it_Graph_Param_AsYAxis)) g.ParamAsYAxis = TCurveParamTypes::cpy_x1;

  // The marks are cleared only after the fields, because the resets test above reads them;
  // clearing them earlier would keep stale values. The loop also covers tokens whose field is not
  // reset above, such as the caption, which Estimate_Caption then writes again.
  for (int32_t t = 0; t < EnumTraits<TDatIntTokenTypes>::Count; ++t) {
    const auto it = static_cast<TDatIntTokenTypes>(t);
    if (resets(it)) Set_Spec(it, dsp_nil);
  }
}

// Evidence is summed, not ruled out step by step, so several weak signs can beat one strong sign.
// With nothing specified, a single column peaking at 95 gives sound pressure 30 against 20 for
// each power hypothesis, and sound pressure wins although it had no starting points.
TDatFreqHypothesisScores TDatCtrlImport::Score_FreqHypotheses(const TMinMaxRec& aDataRange1,
                                                              const TMinMaxRec& aDataRange2,
                                                              bool aEvenNumberOfOrdinates,
                                                              int32_t aValSlope) const {
  using namespace dt_ctrl_import_estimate;
  const FreqFeatures f = FindFeatures(*this, aDataRange1, aDataRange2, aEvenNumberOfOrdinates, aValSlope);
  const TDatFormatTypes format = Data.FormatType;
  Scores s{};
  // The starting points follow from the layout: pairs suit quantities with a phase, single columns
  // suit powers. The 20 points are a preference that stronger evidence can overcome.
  if (f.Pairs) {
    s[dfh_Amplitude] = s[dfh_SoundPressure] = s[dfh_Impedance] = 20;
  } else {
    s[dfh_Power] = s[dfh_SoundPower] = 20;
  }
  if (f.Known) {
    if (format == dft_Peak_Complex || format == dft_Rms_Complex || format == dft_Peak_Phase ||
        format == dft_Rms_Phase) {
      s[dfh_Amplitude] += 10;
      s[dfh_Impedance] += 10;
    }
    if (DatFormat_IsLeveldB(format)) s[dfh_SoundPressure] += 10;
    // For dft_Peak both power hypotheses gain the same 10, so this format does not decide between
    // them.
    if (format == dft_Peak || format == dft_Peak_Complex) s[dfh_Power] += 10;
    if (format == dft_Peak) s[dfh_SoundPower] += 10;
  }
  // A given level type is strong but can be outvoted: sound pressure gets 90 here, while
  // resistance as both base unit and value axis unit brings impedance 140. The given level type is
  // kept in any case, since the winner only fills settings that are open.
  if (IsSpecified(it_Data_LevelType)) {
    const TdBLevelTypes lt = Data.Props.LevelType;
    if (lt == dbl_Peak || lt == dbl_Rms) s[dfh_Amplitude] += 50;
    if (lt == dbl_Sound_Pressure) s[dfh_SoundPressure] += 90;
    if (lt == dbl_Impedance10 || lt == dbl_Impedance20) s[dfh_Impedance] += 90;
    if (lt == dbl_Power) s[dfh_Power] += 90;
    if (IsSoundPowerType(lt)) s[dfh_SoundPower] += 90;
  }
  if (IsSpecified(it_Data_BaseUnits)) ScoreUnit(Data.BaseUnits, s);
  // A specified unit of the value axis counts as well as specified base units.
  if (IsSpecified(it_Graph_zAxis_Units)) ScoreUnit(GraphView.zUnits, s);
  if (f.SoundLevels) s[dfh_SoundPressure] += 30;
  if (f.Impedances) s[dfh_Impedance] += 30;
  // Each hint raises all hypotheses alike, so it lifts the returned scores without changing their
  // ranking.
  const bool frequencyHints[] = {IsSpecified(it_Data_Domain) && Data.Props.Domain == dom_Freq,
                                 IsSpecified(it_Data_AbscUnits) && Data.AbscUnits == ut_Frequency,
                                 IsSpecified(it_Graph_xAxis_Units) && GraphView.xUnits == ut_Frequency};
  for (const bool hint : frequencyHints) {
    if (!hint) continue;
    for (int32_t& score : s) score += 10;
  }
  return s;
}

// The winning hypothesis supplies only what is still open: format, level type and base units.
// Domain and abscissa units become frequency whatever the winner is.
void TDatCtrlImport::Estimate_Freq(const TMinMaxRec& aDataRange1,
                                   const TMinMaxRec& aDataRange2,
                                   bool aEvenNumberOfOrdinates,
                                   int32_t aValSlope) {
  using namespace dt_ctrl_import_estimate;
  // A recognised foreign export says what its columns are.
  if (FHasPreEstimate == kForeignTextRecognised) {
    Check_DatDataRec(Data);
    return;
  }
  // Taken before any setting is written, because f.Known is needed again at the end. A format
  // specified as dft_Unknown counts as not known, and asking again after the format is filled in
  // would give another answer.
  const FreqFeatures f = FindFeatures(*this, aDataRange1, aDataRange2, aEvenNumberOfOrdinates, aValSlope);
  const TDatFreqHypothesisTypes winner =
      Winner(Score_FreqHypotheses(aDataRange1, aDataRange2, aEvenNumberOfOrdinates, aValSlope));

  if (!IsSpecified(it_Data_Domain)) Data.Props.Domain = dom_Freq;
  if (!IsSpecified(it_Data_AbscUnits)) Data.AbscUnits = ut_Frequency;
  if (!f.Known) {
    const bool power = winner == dfh_Power || winner == dfh_SoundPower;
    // Both conditions are needed: sound pressure may win through its unit alone, for example with
    // values around 0.02, and these must not be read as decibels.
    const bool soundLevels = winner == dfh_SoundPressure && f.SoundLevels;
    // Degrees suggest magnitude and phase, yet a winning power hypothesis still gets the complex
    // format. Pairs without a degree range, such as a second column of -2.5..1, are taken as
    // complex values.
    if (f.Pairs && f.Degrees) {
      Data.FormatType = soundLevels ? dft_LeveldB_Phase : power ? dft_Peak_Complex : dft_Peak_Phase;
    } else if (f.Pairs) {
      Data.FormatType = dft_Peak_Complex;
    } else {
      Data.FormatType = soundLevels ? dft_LeveldB : dft_Peak;
    }
  }
  // Indexed by the hypothesis value, so the rows must keep the order of TDatFreqHypothesisTypes.
  static constexpr std::array<std::pair<TdBLevelTypes, TUnitTypes>, 5> kKinds{{
      {dbl_Peak, ut_SCI},
      {dbl_Sound_Pressure, ut_Pressure},
      {dbl_Impedance10, ut_Resistance},  // the impedance level type is the program's choice, below
      {dbl_Power, ut_Power},
      {dbl_Sound_Power, ut_Power},
  }};
  const auto& kind = kKinds[static_cast<std::size_t>(winner)];
  if (!IsSpecified(it_Data_LevelType)) {
    Data.Props.LevelType = winner == dfh_Impedance ? Get_ImpedanceLevelType() : kind.first;
  }
  if (!IsSpecified(it_Data_BaseUnits)) Data.BaseUnits = kind.second;
  Check_DatDataRec(Data);
  // This covers a format specified as dft_Unknown too: its value has just been replaced by a
  // guess, so it is marked as one.
  if (!f.Known) Set_Estimated(it_Data_Format);
  for (const TDatIntTokenTypes it : {it_Data_LevelType, it_Data_Domain, it_Data_AbscUnits, it_Data_BaseUnits}) {
    if (!IsSpecified(it)) Set_Estimated(it);
  }
}

// The name is derived from the current x units, so these must be settled before the call.
void TDatCtrlImport::Estimate_xLegend() {
  SetWhenNotSpecified(it_Graph_xAxis_Legend, GraphView.xLegend, Get_QuantityName(GraphView.xUnits));
}

// Leaves the units alone when neither pattern fits, and leaves the marking to the caller. For
// scalar data, 0..0.5 becomes time and 0..2000 becomes frequency by its span, while 0..360 keeps
// its units and so stays open to Estimate_Polar.
void TDatCtrlImport::Estimate_xUnitsFromRange(const TMinMaxRec& aAbscRange) {
  const double span = aAbscRange.max - aAbscRange.min;
  if ((Data.IsVector && aAbscRange.min > 0) || span >= 1000) {
    GraphView.xUnits = ut_Frequency;
  } else if (!Data.IsVector && aAbscRange.min == 0 && aAbscRange.max > 0 && span <= 1) {
    GraphView.xUnits = ut_Time;
  }
}

void TDatCtrlImport::Estimate_xAxis(const TMinMaxRec& aAbscRange) {
  using namespace dt_ctrl_import_estimate;
  TDatGraphViewRec& g = GraphView;
  // A date abscissa settles type and units at once; the legend is left as it is.
  if (Data.IsDateAbsc) {
    SetWhenNotSpecified(it_Graph_xAxis_Type, g.xAxisType, dat_Date);
    SetWhenNotSpecified(it_Graph_xAxis_Units, g.xUnits, ut_Time);
    return;
  }
  // Only a specified domain counts. One guessed by Estimate_Freq does not shortcut the choice, so
  // legend, range and level type decide below.
  const bool domainGiven = IsSpecified(it_Data_Domain);
  if (domainGiven && Data.Props.Domain == dom_Time) {
    SetWhenNotSpecified(it_Graph_xAxis_Type, g.xAxisType, dat_lin);
    SetWhenNotSpecified(it_Graph_xAxis_Units, g.xUnits, ut_Time);
    Estimate_xLegend();
    return;
  }
  // Unlike the time case, the axis type is not marked as estimated here; an unspecified one keeps
  // the linear default from the reset.
  if (domainGiven && Data.Props.Domain == dom_Freq) {
    SetWhenNotSpecified(it_Graph_xAxis_Units, g.xUnits, ut_Frequency);
    Estimate_xLegend();
    return;
  }
  const bool unitsGiven = IsSpecified(it_Graph_xAxis_Units);
  const bool legendGiven = IsSpecified(it_Graph_xAxis_Legend);
  if (!IsSpecified(it_Graph_xAxis_Type)) {
    g.xAxisType = dat_lin;
    Set_Estimated(it_Graph_xAxis_Type);
    if (unitsGiven) {
      Estimate_xLegend();
      return;
    }
    // Marked before the guess, so the units count as estimated even when the range gives no clue
    // and they stay ut_SCI.
    Set_Estimated(it_Graph_xAxis_Units);
    if (!legendGiven) {
      Estimate_xUnitsFromRange(aAbscRange);
      Estimate_xLegend();
    } else if (IsFrequencyText(g.xLegend)) {
      g.xUnits = ut_Frequency;
    } else if (IsTimeText(g.xLegend)) {
      g.xUnits = ut_Time;
    } else {
      Estimate_xUnitsFromRange(aAbscRange);
    }
    return;
  }
  // On a specified logarithmic axis time is never guessed. A given legend other than "Frequency"
  // leaves the units unmarked.
  if (g.xAxisType == dat_log) {
    if (unitsGiven) {
      Estimate_xLegend();
    } else if (legendGiven) {
      if (IsFrequencyText(g.xLegend)) {
        g.xUnits = ut_Frequency;
        Set_Estimated(it_Graph_xAxis_Units);
      }
    } else {
      Set_Estimated(it_Graph_xAxis_Units);
      Set_Estimated(it_Graph_xAxis_Legend);
      const TdBLevelTypes lt = Data.Props.LevelType;
      // Sound and impedance levels are taken as functions of frequency; for other level types the
      // units stay as they are, and the legend follows them.
      if (IsSoundLevelType(lt) || IsImpedanceLevelType(lt)) g.xUnits = ut_Frequency;
      g.xLegend = Get_QuantityName(g.xUnits);
    }
    return;
  }
  // With a specified type other than logarithmic, only time is guessed. A scalar abscissa starting
  // at 0 is enough whatever its length, so 0..50 becomes time here, whereas
  // Estimate_xUnitsFromRange accepts a span of at most 1.
  if (unitsGiven) {
    Estimate_xLegend();
  } else if (legendGiven && IsTimeText(g.xLegend)) {
    g.xUnits = ut_Time;
    Set_Estimated(it_Graph_xAxis_Units);
  } else if (!Data.IsVector && aAbscRange.min == 0 && aAbscRange.max > 0 &&
             !IsImpedanceLevelType(Data.Props.LevelType) && !IsPowerLevelType(Data.Props.LevelType)) {
    g.xUnits = ut_Time;
    Set_Estimated(it_Graph_xAxis_Units);
    Estimate_xLegend();
  }
}

// The level type is asked first, since it implies quantity, unit and presentation together. Only
// when it says nothing do a given axis unit, then the base units and the format, decide.
void TDatCtrlImport::Estimate_zAxis() {
  using namespace dt_ctrl_import_estimate;
  TDatGraphViewRec& g = GraphView;
  // A specified domain other than frequency makes setBode fall back to btReal, because level and
  // amplitude views are meant here for frequency data or an open domain.
  const bool byDomain = !IsSpecified(it_Data_Domain) || Data.Props.Domain == dom_Freq;
  const auto setBode = [&](TBodeTypes b) { SetWhenNotSpecified(it_Graph_BodeType, g.BodeType, byDomain ? b : btReal); };
  const TdBLevelTypes lt = Data.Props.LevelType;
  if (lt == dbl_Sound_Pressure || IsSoundPowerType(lt)) {
    if (lt == dbl_Sound_Pressure) {
      SetWhenNotSpecified(it_Graph_zAxis_Units, g.zUnits, ut_Pressure);
      SetWhenNotSpecified(it_Graph_zAxis_Legend, g.zLegend, std::string("Sound pressure"));
    } else {
      SetWhenNotSpecified(it_Graph_zAxis_Units, g.zUnits, ut_Power);
      SetWhenNotSpecified(it_Graph_zAxis_Legend, g.zLegend, std::string("Sound power"));
    }
    // A polar graph shows levels whatever the domain, so it bypasses setBode, which could choose
    // btReal.
    if (g.GraphType == TGraphTypes::gt_Polar) {
      SetWhenNotSpecified(it_Graph_BodeType, g.BodeType, btLevel);
    } else {
      setBode(btLevel);
    }
    return;
  }
  if (IsImpedanceLevelType(lt)) {
    SetWhenNotSpecified(it_Graph_zAxis_Units, g.zUnits, ut_Resistance);
    SetWhenNotSpecified(it_Graph_zAxis_Legend, g.zLegend, std::string("Impedance"));
    setBode(Data.IsVector ? btComplex : btAmpl);
    return;
  }
  if (lt == dbl_Power) {
    SetWhenNotSpecified(it_Graph_zAxis_Units, g.zUnits, ut_Power);
    SetWhenNotSpecified(it_Graph_zAxis_Legend, g.zLegend, std::string("Power"));
    SetWhenNotSpecified(it_Graph_BodeType, g.BodeType, btReal);
    return;
  }
  // Given units settle the legend, but the Bode type is guessed only for velocity; otherwise it
  // keeps its present value.
  if (IsSpecified(it_Graph_zAxis_Units)) {
    SetWhenNotSpecified(it_Graph_zAxis_Legend, g.zLegend, Get_QuantityName(g.zUnits));
    if (g.zUnits == ut_Velocity) setBode(btAmpl);
    return;
  }
  // Only specified base units are passed on to the axis. Guessed ones are ignored and the axis
  // gets ut_SCI.
  g.zUnits = IsSpecified(it_Data_BaseUnits) ? Data.BaseUnits : ut_SCI;
  Set_Estimated(it_Graph_zAxis_Units);
  SetWhenNotSpecified(it_Graph_zAxis_Legend, g.zLegend, Get_QuantityName(g.zUnits));
  // Formats with a phase are shown by their magnitude or level alone. Other formats leave the Bode
  // type unmarked.
  switch (DatFormatToBodeType(Data.FormatType)) {
    case btAmpl:
    case btAmplPhase:
      SetWhenNotSpecified(it_Graph_BodeType, g.BodeType, btAmpl);
      break;
    case btLevel:
    case btLevelPhase:
      SetWhenNotSpecified(it_Graph_BodeType, g.BodeType, btLevel);
      break;
    default:
      break;
  }
}

void TDatCtrlImport::Estimate_Caption() {
  SetWhenNotSpecified(it_Graph_Caption, GraphView.GraphCaption, JustFilename());
}

void TDatCtrlImport::Estimate_Units() {
  if (!IsSpecified(it_Data_Domain) && IsSpecified(it_Data_IsDateAbsc)) {
    Data.Props.Domain = dom_Time;
    Set_Estimated(it_Data_Domain);
  }
  // A domain guessed just above counts here as well. With dom_Other the units stay open and are
  // taken from the x axis at the end.
  if (!IsSpecified(it_Data_AbscUnits) && (Data.Props.Domain == dom_Freq || Data.Props.Domain == dom_Time)) {
    Data.AbscUnits = Data.Props.Domain == dom_Freq ? ut_Frequency : ut_Time;
    Set_Estimated(it_Data_AbscUnits);
  }
  if (!IsSpecified(it_Data_BaseUnits)) {
    const TdBLevelTypes lt = Data.Props.LevelType;
    if (lt == dbl_Power || lt == dbl_Sound_Power) {
      Data.BaseUnits = ut_Power;
      Set_Estimated(it_Data_BaseUnits);
    } else if (lt == dbl_Sound_Pressure) {
      Data.BaseUnits = ut_Pressure;
      Set_Estimated(it_Data_BaseUnits);
    } else if (IsImpedanceLevelType(lt)) {
      Data.BaseUnits = ut_Resistance;
      Set_Estimated(it_Data_BaseUnits);
    }
  }
  // Units still open take those of the graph axes, with the axes' origins.
  if (!IsSpecifiedOrEstimated(it_Data_BaseUnits)) {
    Data.BaseUnits = GraphView.zUnits;
    // Copying the mark keeps the distinction intact: a specified axis unit makes the data unit
    // count as specified, a guessed one as estimated.
    Set_Spec(it_Data_BaseUnits, FSpecsFile[static_cast<std::size_t>(it_Graph_zAxis_Units)]);
  }
  if (!IsSpecifiedOrEstimated(it_Data_AbscUnits)) {
    Data.AbscUnits = GraphView.xUnits;
    // The x units may carry no mark, for example on a logarithmic axis with some other legend; the
    // abscissa units then remain unmarked too.
    Set_Spec(it_Data_AbscUnits, FSpecsFile[static_cast<std::size_t>(it_Graph_xAxis_Units)]);
  }
}

void TDatCtrlImport::Estimate_ParamAxis() {
  using TCP = TCurveParamTypes;
  if (IsSpecified(it_Graph_Param_AsYAxis)) return;
  TDatGraphViewRec& g = GraphView;
  // In a log file the curve parameters are read from the data, so the matching tokens are marked
  // dsp_DataFile and the search for parameter lists below is skipped. The axis choice itself gets
  // no estimated mark.
  if (IsLogFile()) {
    switch (Files.Interp.LogFileType) {
      case dlf_Coord:
        for (const TDatIntTokenTypes it : {it_Param_Coord_x1, it_Param_Coord_x2, it_Param_Coord_x3}) {
          Set_Spec(it, dsp_DataFile);
        }
        g.ParamAsYAxis = TCP::cpy_Param;
        break;
      case dlf_Drv:
        Set_Spec(it_Param_Drv, dsp_DataFile);
        g.ParamAsYAxis = TCP::cpy_Drv;
        break;
      case dlf_Param:
        Set_Spec(it_Param_Param, dsp_DataFile);
        g.ParamAsYAxis = TCP::cpy_Param;
        break;
      case dlf_Date:
        Set_Spec(it_Param_Date, dsp_DataFile);
        g.ParamAsYAxis = TCP::cpy_Date;
        break;
      case dlf_None:
        break;
    }
    return;
  }
  TCurveParamSet lists;
  Param.Check_WhichHasList(lists);
  // A parameter qualifies only if it is specified and also has a list.
  const auto givenWithList = [&](TDatIntTokenTypes it, TCP cpy) { return IsSpecified(it) && lists.Contains(cpy); };
  const TCoordSystemTypes coords = Param.CoordType();
  // Spherical and cylindrical coordinates are searched from x3 down, with x1 as fallback even
  // without a list; otherwise the search goes up from x1. With lists for x2 and x3, the first case
  // picks x3 and the second x2.
  if (IsSpecified(it_Param_Coord_Type) && (coords == gcs_Spherical || coords == gcs_Cylindrical)) {
    g.ParamAsYAxis = givenWithList(it_Param_Coord_x3, TCP::cpy_x3)   ? TCP::cpy_x3
                     : givenWithList(it_Param_Coord_x2, TCP::cpy_x2) ? TCP::cpy_x2
                                                                     : TCP::cpy_x1;
  } else if (givenWithList(it_Param_Coord_x1, TCP::cpy_x1)) {
    g.ParamAsYAxis = TCP::cpy_x1;
  } else if (givenWithList(it_Param_Coord_x2, TCP::cpy_x2)) {
    g.ParamAsYAxis = TCP::cpy_x2;
  } else if (givenWithList(it_Param_Coord_x3, TCP::cpy_x3)) {
    g.ParamAsYAxis = TCP::cpy_x3;
  } else if (givenWithList(it_Param_Drv, TCP::cpy_Drv)) {
    g.ParamAsYAxis = TCP::cpy_Drv;
  } else if (IsSound()) {
    g.ParamAsYAxis = TCP::cpy_x3;
    if (!IsSpecified(it_Param_Coord_Type)) {
      // Has to happen before Estimate_yAxis, which derives the unit of x3 from the coordinate
      // type. A specified type is kept.
      Param.Set_CoordType(gcs_Spherical);
      Set_Estimated(it_Param_Coord_Type);
    }
  } else if (IsImpedance()) {
    g.ParamAsYAxis = TCP::cpy_Drv;
  } else {
    g.ParamAsYAxis = TCP::cpy_Param;
  }
  Set_Estimated(it_Graph_Param_AsYAxis);
}

// The unit depends on the coordinate type as well as on the parameter, since the same coordinate
// may be a length in one system and an angle in another.
void TDatCtrlImport::Estimate_yAxis() {
  TDatGraphViewRec& g = GraphView;
  SetWhenNotSpecified(it_Graph_yAxis_Units, g.yUnits, Get_CurveParamUnit(g.ParamAsYAxis, Param.CoordType()));
  if (g.ParamAsYAxis == TCurveParamTypes::cpy_Date) SetWhenNotSpecified(it_Graph_yAxis_Type, g.yAxisType, dat_Date);
}

// Builds on the results of Estimate: the domain must still be dom_Other, the x axis linear and its
// units open or degrees. It returns true only when it has switched the graph to polar.
bool TDatCtrlImport::Estimate_Polar(const TMinMaxRec& xRange) {
  TDatGraphViewRec& g = GraphView;
  if (IsSpecified(it_Graph_Type) || Data.Props.Domain != dom_Other || g.xAxisType != dat_lin ||
      (g.xUnits != ut_SCI && g.xUnits != ut_Degree) || !IsDegreePhaseRange(xRange)) {
    return false;
  }
  g.GraphType = TGraphTypes::gt_Polar;
  Set_Estimated(it_Graph_Type);
  // Guessed ut_SCI units are replaced by degrees first, so that the legend on the next step is
  // named after the new unit.
  SetWhenNotSpecified(it_Graph_xAxis_Units, g.xUnits, ut_Degree);
  SetWhenNotSpecified(it_Graph_xAxis_Legend, g.xLegend, Get_QuantityName(g.xUnits));
  return true;
}
