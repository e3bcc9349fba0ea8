#pragma once

// DT_Graph_Curves: the import target of a curves graph (left and right ordinate).

#include <cstdint>
#include <vector>

#include "DT_Graph_Base.h"

class TDatGraph : public TDatGraphBase {
 public:
  // A new graph when both ordinates are new.
  TDatGraph(int64_t aGraphID, bool aIsNewLeftOrdi, bool aIsNewRightOrdi)
      : TDatGraphBase(aGraphID, aIsNewLeftOrdi && aIsNewRightOrdi),
        FIsNewLeftOrdi(aIsNewLeftOrdi),
        FIsNewRightOrdi(aIsNewRightOrdi) {}

  // Also forgets the identifiers of the curves it created.
  void NilGraph() override;
  // New graphs with data sets on both ordinates: when every right-ordinate set holds acoustic levels (sound
  // pressure, sound power, intensity at 1 m) and no left one does, the ordinate marks of all sets are swapped;
  // then the right-ordinate sets move behind the others, keeping their order.
  void ArrangeLeftRightCurves() override;

  bool IsNewLeftOrdi() const { return FIsNewLeftOrdi; }
  bool IsNewRightOrdi() const { return FIsNewRightOrdi; }
  // The identifiers of the curves this target created (filled by the curve graph's target).
  std::vector<int64_t>& Curve_IDs() { return FCurve_IDs; }

 protected:
  std::vector<int64_t> FCurve_IDs;
  bool FIsNewLeftOrdi = false;
  bool FIsNewRightOrdi = false;
};
