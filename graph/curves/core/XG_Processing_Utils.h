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
