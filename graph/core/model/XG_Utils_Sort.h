#pragma once

// XG_Utils sorting: curves ordered by ascending abscissa, the value arrays following their abscissae.  Equal
// abscissae keep no defined order; NaN abscissae go to the end.  The sorts work on an index permutation
// (introsort: O(n log n) in every case and no deep recursion) and then move every array once into its new order,
// so the cost is O(n log n + n C) for C curves.  An input that is already in order is left untouched, one in
// descending order is reversed.

#include <cstdint>
#include <span>

#include "XG_Utils.h"
#include "XG_Utils_Records.h"

// Sorts aAbsc[0..n) and applies the order to aValues (real, or complex when IsVector).  Nothing for n < 2, or when
// aAbsc or aValues' block holds fewer than n values.
void Sort_CurvePointsByAbsc(int32_t n, std::span<double> aAbsc, TCurvePointsRec& aValues);
// Sorts the first n values of the shared abscissa (a real block) and applies the order to the value array of every
// curve; each array must hold at least n values (null entries are skipped).  Nothing when n < 2 or n exceeds the
// shared record's N or its block.
void Sort_SharedAbscRealCurves(TCurvePointsRec& aShared, int32_t n, const TCurveRealArrVector& aCurves);
void Sort_SharedAbscComplexCurves(TCurvePointsRec& aShared, int32_t n, const TCurveComplexArrVector& aCurves);
