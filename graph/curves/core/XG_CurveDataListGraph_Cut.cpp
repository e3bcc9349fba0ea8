// Cropping a graph list to the processing window.  The cut keeps the display: bounds become stored abscissae and
// the values are the stored ones as the window delivers them (Get_Value_Org), with every scaling record kept.

#include <vector>

#include "W_Math0.h"
#include "XG_CurveDataListGraph.h"
#include "XG_Processing_Utils.h"

// Crops curve by curve: each one that passes the selection filter is measured against its own
// processing window and rebuilt by Crop_CurveToRange. A curve whose window yields no range or no
// point (i2 < i1) stays as it was and gets no history mark.
void CutCurves_ToProcWin(bool aOnlySelected, bool aAddHistory, TCurveDataListGraph& aList) {
  GlobalLockGuard lock;
  for (int32_t i = 0; i < aList.Get_NumCurves(); ++i) {
    TCurveDataGraph& c = *aList.TCurveDataListBase::Get_Curve(i);
    if (aOnlySelected && !c.GetSelected()) continue;
    TMinMaxRec range{};
    int32_t i1 = 0;
    int32_t i2 = 0;
    int32_t imin = 0;
    int32_t imax = 0;
    if (!c.Get_Range_ProcWin(range, i1, i2, imin, imax) || i2 < i1) continue;
    // The last two arguments are imax, then imin, the reverse of their order in Get_Range_ProcWin.
    // Both are int32_t, so a swap would compile unnoticed.
    Crop_CurveToRange(range, i1, i2, c, imax, imin);
    if (aAddHistory) c.SetHistoryStr(kHistoryWindowedPart);
  }
}

void CutCurveList_ToProcWin(bool aAddHistory, TCurveDataListGraph& aList) {
  GlobalLockGuard lock;
  if (!aList.HasSharedAbsc()) {
    // CutCurves_ToProcWin takes the global lock again while it is held here, so the lock has to
    // allow nested entry.
    CutCurves_ToProcWin(false, aAddHistory, aList);
    return;
  }
  const TCurveDataGraph& first = *aList.Get_FirstCurve();
  TMinMaxRec range{};
  int32_t i1 = 0;
  int32_t i2 = 0;
  int32_t imin = 0;
  int32_t imax = 0;
  if (!first.Get_Range_ProcWin(range, i1, i2, imin, imax) || i1 > i2) return;
  TMinMaxRec stored{};
  TMinMaxRec scaled{};
  Get_StoredBounds(first, range, stored, scaled);
  // A window end that falls between two points gets a point of its own. Unscaled abscissae 1, 2,
  // 3, 4 cut to 1.5..3 give i1 = 1 and i2 = 2: 1.5 goes in front, nothing is added at the back,
  // and xs becomes 1.5, 2, 3.
  const bool front = i1 > imin && !Equal_RelTol(first.Get_xAxisValue_Org(i1), stored.min, 1e-12);
  const bool back = i2 < imax && !Equal_RelTol(first.Get_xAxisValue_Org(i2), stored.max, 1e-12);
  std::vector<double> xs;
  for (int32_t i = i1; i <= i2; ++i) xs.push_back(first.Get_xAxisValue_Org(i));
  if (front) xs.insert(xs.begin(), stored.min);
  if (back) xs.push_back(stored.max);
  const int32_t count = aList.Get_NumCurves();
  // The values of all curves are read before Reset_Add, since the same curves are source and
  // target of the rebuild.
  std::vector<std::vector<Complex>> values(static_cast<std::size_t>(count));
  for (int32_t k = 0; k < count; ++k) {
    const TCurveDataGraph& c = *aList.TCurveDataListBase::Get_Curve(k);
    std::vector<Complex>& zs = values[static_cast<std::size_t>(k)];
    zs.reserve(xs.size());
    if (front) zs.push_back(c.Get_Value_Org(scaled.min, true));
    for (int32_t i = i1; i <= i2; ++i) zs.push_back(c.Get_Value_Org(i));
    if (back) zs.push_back(c.Get_Value_Org(scaled.max, true));
  }
  try {
    aList.Reset_Add(static_cast<int32_t>(xs.size()), aList.IsVector());
    for (int32_t k = 0; k < count; ++k) {
      TCurveDataGraph& c = *aList.TCurveDataListBase::Get_Curve(k);
      const std::vector<Complex>& zs = values[static_cast<std::size_t>(k)];
      for (std::size_t j = 0; j < xs.size(); ++j) c.Point_Add(xs[j], zs[j]);
    }
    if (aAddHistory) aList.SetHistoryStr(kHistoryWindowedPart);
  } catch (...) {
    aList.Check_Curves();
    throw;
  }
  aList.Check_Curves();
}
