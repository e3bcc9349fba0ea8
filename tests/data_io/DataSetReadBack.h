#pragma once

#include <cstdint>

#include "DT_DataSet_Base.h"

namespace data_io_test {

// Everything a caller reads from an imported data set: the range, and per curve every value, its information,
// link text and parameters.  For the fuzz targets: the values are discarded.
inline void ReadBack_DataSet(TDatDataSetBase& set) {
  const int32_t columns = set.Get_NumColumns();
  const int32_t points = set.Get_NumAbsc();
  (void)set.Get_xRange();
  if (columns == 0 || points == 0) return;
  const int32_t curves = set.Get_NumCurves();
  for (int32_t c = 0; c < curves; ++c) {
    for (int32_t i = 0; i < points; ++i) (void)set.Get_Value(i, c);
    (void)set.Get_CurveInfo(c);
    (void)set.Get_CurveLinkIDStr(c);
    (void)set.Get_Parameters(c);
  }
}

}  // namespace data_io_test
