#pragma once

// XG_Processing_Utils: plain routines over curve values.  This part holds the conversions of a value into the
// pair shown for a Bode type (TBodeTypes), which every reader of curve values (drawing, markers, reports,
// contours, balloon data, export) goes through.  Free functions without state.
//
// The pair is returned in a Complex record: x is the first value (real part, magnitude or level), y the second
// (imaginary part or phase in degrees), 0 for the single-valued types.
//
// Level L(m) = 20 log10 |m| (-400 dB at or below 1e-20), halved for the 10 log10 level types, minus LevelRefdB.
// Phase P(z) = the angle of z in degrees in (-180, 180].

#include "W_Utils.h"

// |z|: the square root of the sum of squares where no square can overflow or underflow, else std::hypot (value
// access calls it per point; hypot alone would cost as much as the search).
double Magnitude_OfComplex(const Complex& z);
// The level of a magnitude (see above); Is10Log selects the halving.
double Level_OfMagnitude(bool Is10Log, double m, double LevelRefdB);
// The angle of z = (re, im) in degrees in (-180, 180]: ArcTan2_Safe(im, re), -180 read as 180.
double Phase_OfComplexDeg(const Complex& z);

// A complex value z = (re, im): btReal (re, 0); btAmpl, btMag (|z|, 0); btLevel (L(|z|), 0); btImag (im, 0);
// btPhase (P(z), 0); btComplex (re, im); btAmplPhase, btMagPhase (|z|, P(z)); btLevelPhase (L(|z|), P(z)).
Complex Convert_ComplexToBodeType(bool Is10Log, TBodeTypes aBodeType, const Complex& z, double LevelRefdB);
// A real value v, the first value of the pair: btAmpl, btMag, btAmplPhase, btMagPhase |v|; btLevel,
// btLevelPhase L(v); every other type v itself (btPhase and btImag included).
double Convert_RealToBodeType(bool Is10Log, TBodeTypes aBodeType, double v, double LevelRefdB);
// An amplitude/phase pair mp = (m, p in degrees, continuous): btReal (m cos p, 0); btAmpl, btMag (m, 0); btLevel
// (L(m), 0); btImag (m sin p, 0); btPhase (p, 0); btComplex (m cos p, m sin p); btAmplPhase, btMagPhase (m, p');
// btLevelPhase (L(m), p').  p' is p with aKeepContPhase, else p folded by whole turns into -180..180.
Complex Convert_AmplPhaseToBodeType(
    bool Is10Log, TBodeTypes aBodeType, const Complex& mp, double LevelRefdB, bool aKeepContPhase);
// Complex values through Convert_ComplexToBodeType, real values (z.x) through Convert_RealToBodeType with a
// second value of 0.
Complex Convert_ValueToBodeType(bool IsVector, bool Is10Log, TBodeTypes aBodeType, const Complex& z, double LevelRefdB);

// ---------------------------------------------------------------------------------------------------------------
// Integrals, deviation, cropping, continuous phase and abscissa checks of one or two curves

class TCurveDataBase;
class TCurveDataGraph;

// Trapezoidal integrals of the displayed values (Get_Value, complex) or magnitudes (Get_Ampl) on four abscissa
// scales: linear (step b - a), asinh (asinh b - asinh a), logarithmic and negative logarithmic (ln(b / a)).
// Index forms integrate over the points i1..i2 (nothing when i2 <= i1); range forms over the abscissa range xR
// with interpolated partial end segments (the log forms start at the first positive point, the negative ones end
// at the last negative point; a segment whose outer end lies on the wrong side of 0 adds nothing).  Span is the
// summed measure, so Integral / Span is the mean value.  Ranges outside the curve give 0.
void Integrate_ValuesIdx_Lin(
    const TCurveDataBase& CD, int32_t i1, int32_t i2, bool KeepAmplPhase, double& Span, Complex& Integral);
void Integrate_Values_Lin(
    const TCurveDataBase& CD, const TMinMaxRec& xR, Complex& Integral, bool KeepAmplPhase, double& Span);
void Integrate_AmplIdx_Lin(const TCurveDataBase& CD, int32_t i1, int32_t i2, double& Span, double& Integral);
void Integrate_Ampl_Lin(const TCurveDataBase& CD, const TMinMaxRec& xR, double& Integral, double& Span);
void Integrate_ValuesIdx_ArSinh(
    const TCurveDataBase& CD, int32_t i1, int32_t i2, bool KeepAmplPhase, double& Span, Complex& Integral);
void Integrate_Values_ArSinh(
    const TCurveDataBase& CD, const TMinMaxRec& xR, Complex& Integral, bool KeepAmplPhase, double& Span);
void Integrate_AmplIdx_ArSinh(const TCurveDataBase& CD, int32_t i1, int32_t i2, double& Span, double& Integral);
void Integrate_Ampl_ArSinh(const TCurveDataBase& CD, const TMinMaxRec& xR, double& Integral, double& Span);
void Integrate_ValuesIdx_Log(
    const TCurveDataBase& CD, int32_t i1, int32_t i2, bool KeepAmplPhase, double& Span, Complex& Integral);
void Integrate_Values_Log(
    const TCurveDataBase& CD, const TMinMaxRec& xR, Complex& Integral, bool KeepAmplPhase, double& Span);
void Integrate_AmplIdx_Log(const TCurveDataBase& CD, int32_t i1, int32_t i2, double& Span, double& Integral);
void Integrate_Ampl_Log(const TCurveDataBase& CD, const TMinMaxRec& xR, double& Integral, double& Span);
void Integrate_ValuesIdx_LogNeg(
    const TCurveDataBase& CD, int32_t i1, int32_t i2, bool KeepAmplPhase, double& Span, Complex& Integral);
void Integrate_Values_LogNeg(
    const TCurveDataBase& CD, const TMinMaxRec& xR, Complex& Integral, bool KeepAmplPhase, double& Span);
void Integrate_AmplIdx_LogNeg(const TCurveDataBase& CD, int32_t i1, int32_t i2, double& Span, double& Integral);
void Integrate_Ampl_LogNeg(const TCurveDataBase& CD, const TMinMaxRec& xR, double& Integral, double& Span);

// The sample standard deviation (n - 1) per component of the Bode values in xR about Mean: (-1, 0) when no point
// lies in xR, (0, 0) for one point.
void Get_StdDeviation(
    const TCurveDataBase& CD, const TMinMaxRec& xR, TBodeTypes aBodeType, Complex& Sigma, const Complex& Mean);

// Rebuilds the curve from the points i1..i2 with interpolated end points at Range's ends where Range reaches
// beyond them (imin < i1, i2 < imax) and does not meet them within relative 1e-12.  The inputs are those of
// Get_Range_ProcWin.  The rebuild keeps the display: it works on the stored abscissa and the stored values as
// delivered (Get_Value_Org: a graph curve's processing window applied, amplitude/phase pairs kept), and the
// scaling record stays.  i1 or i2 < 0 empties the curve.  Check_Curve runs at the end, also after an error.
void Crop_CurveToRange(const TMinMaxRec& Range, int32_t i1, int32_t i2, TCurveDataBase& CD, int32_t imax, int32_t imin);

// The ends of the scaled Range as stored abscissae in stored order (Stored.min <= Stored.max), and the scaled
// abscissa of each in Scaled (a negative stretch turns the range round).
void Get_StoredBounds(const TCurveDataBase& CD, const TMinMaxRec& Range, TMinMaxRec& Stored, TMinMaxRec& Scaled);

// The last index up to the scaled abscissa xLimit (xLimit > 0), else NumPoints - 1.  EMTSystem 984 on an empty
// curve with xLimit > 0.
int32_t Get_LastIndexUpTo(const TCurveDataBase& CD, double xLimit);
// Phase[0..n) := the continuous phase in degrees of the points up to xLimit (n = Get_LastIndexUpTo + 1), shifted
// by whole turns so that Phase[0] lies within one turn of 0.  Amplitude/phase curves take their stored continuous
// phase; every other curve is smoothed (Smooth5_DoubleVector on re and im) and unwrapped.  Phase grows to the
// curve's point count when shorter.
void Calc_ContPhase(const TCurveDataBase& CD, TZahlVector& Phase, double xLimit);
// The unwrapped angles in degrees of the points (Re, Im)[0..N).  False for N < 1 (Phase untouched) and for an
// all-zero curve (Phase zeros).  A wrap is counted when the angle crosses the negative real axis; points below
// the significance threshold get the turn they lie in and do not break the count.
bool Unwrap_PhaseDeg(int32_t N, const TZahlVector& Re, const TZahlVector& Im, TZahlVector& Phase);

// Exception "Abscissa non-unique in \"%s\". Please, refer to help." with the curve's one-line legend unless
// UniqueAbscPoints.
void Check_UniqueAbscPoints(const TCurveDataGraph& CD);
// Same point count, xMin and every scaled abscissa equal within relative 1e-12.
bool Is_SameAbscissa(const TCurveDataBase& CD1, const TCurveDataBase& CD2);
