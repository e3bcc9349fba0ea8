#pragma once

// A processing-window record in one line for the window tests: active, the side, then the lower edge (kind, sub,
// main) and the upper edge (kind, main, sub).

#include "XG_Utils_Records.h"

inline TGraphProcWinRec Make_ProcWinRec(
    TProcWinSideTypes side, TProcWinTypes t1, double s1, double m1, TProcWinTypes t2, double m2, double s2) {
  TGraphProcWinRec w;
  w.Active = true;
  w.SideType = side;
  w.WinType1 = t1;
  w.v1sub = s1;
  w.v1main = m1;
  w.WinType2 = t2;
  w.v2main = m2;
  w.v2sub = s2;
  return w;
}
