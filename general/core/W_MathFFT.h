#pragma once

// Window functions (rectangle, Hann, Hamming, Blackman) and the one- and two-sided processing windows with step or
// cosine edges that curves are multiplied with.  Free functions without state.

#include <cstdint>

enum TProcWinSideTypes : int32_t { pwst_Up, pwst_Down, pwst_Both };
enum TProcWinTypes : int32_t { pwt_Heav, pwt_Cos };

// Window value at the relative position x (0..1): Type 0 rectangle (1 inside 0..1, else 0), 1 Hann, 2 Hamming,
// 3 Blackman (not range-tested), any other type 1.
double Window_Value(int32_t Type, double x);
// (cos((B - x) pi/(B - A)) + 1)/2: 0 at x = A, 1 at x = B.
double ProcWin_CosTaper(double A, double B, double x);
// One-sided window rising (pwst_Up) or falling (pwst_Down) at the edge E1 (step) or between E1 and E2 (cosine);
// pwst_Both raises EMTSystem 224.
double ProcWin_EdgeValue(TProcWinSideTypes Side, TProcWinTypes Kind, double E1, double E2, double x);
// Two-sided window: 0 outside L1..H2, cosine or step edges on L1..L2 and H1..H2.
double ProcWin_BandValue(TProcWinTypes KindLow, TProcWinTypes KindHigh, double L1, double L2, double H1, double H2,
                         double x);
