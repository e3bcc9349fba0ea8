// The curves graph's answers to the marker graph's hooks: marker readouts, editing curve points by dragging their
// handles, zooms, cropping to the processing window and the selected curve's value at the selected marker.

#include <cmath>
#include <exception>

#include "W_Strings.h"
#include "W_Utils.h"
#include "XG_CurveDataGraph.h"
#include "XG_Curves_Legends.h"
#include "XG_Graph_Curves.h"
#include "XG_Marker_Items.h"
#include "XG_Marker_ProcWin.h"
#include "XG_Marker_Utils.h"
#include "XG_Utils_Mapping.h"

// Shows the position of one marker or the distance between two, then hands the positions to both
// curve lists for their own texts. Without aMarker1 the readout stays empty and the lists are told
// that no marker is present, even if aMarker2 is given.
void TWGraph_Curves::Set_MarkerReadout(TGraphMarkerLine* aMarker1, TGraphMarkerLine* aMarker2) {
  Set_MarkerLegendStr("");
  // The same marker passed twice counts as one, so no distance of zero is shown.
  const bool two = aMarker1 != nullptr && aMarker2 != nullptr && aMarker1 != aMarker2;
  double x1 = 0.0;
  double x2 = 0.0;
  if (aMarker1 != nullptr) {
    const TDeciUnitsRec ux = Get_DeciUnits(TGraphAxisTypes::gar_xAxis, btReal);
    x1 = aMarker1->GetAbsc().x;
    std::string text;
    if (two) {
      x2 = aMarker2->GetAbsc().x;
      text = Format_MarkerDeltaX(ux, x2, x1);
    } else {
      text = Format_MarkerX(ux, x1);
    }
    Set_MarkerLegendStr("M:  " + text);
  }
  Draw_MarkerLegend(nullptr);
  if (!HasLegends(true)) return;
  // With two markers the second one comes first: markers at 2 and 5 give ax1 = 5 and ax2 = 2,
  // matching the delta text above, which also takes x2 before x1. A single marker at 2 gives 2 and
  // 0.
  const double ax1 = two ? x2 : x1;
  const double ax2 = two ? x1 : 0.0;
  const bool present = aMarker1 != nullptr;
  const GlobalLockGuard lock;
  // Shared lists keep no per-curve marker texts.
  if (!zLCurveDataList().HasSharedAbsc()) {
    zLCurveDataList().Setup_MarkerStrings(present, two, ax1, ax2, zLBodeType(),
                                          Get_DeciUnits(TGraphAxisTypes::gar_zLAxis, zLBodeType()).D);
  }
  if (!zRCurveDataList().HasSharedAbsc()) {
    zRCurveDataList().Setup_MarkerStrings(present, two, ax1, ax2, zRBodeType(),
                                          Get_DeciUnits(TGraphAxisTypes::gar_zRAxis, zRBodeType()).D);
  }
  RedrawLegends();
}

// Converts a pixel to curve coordinates, using the ordinate range of the side the curve is on. On
// false the outputs are 0, 0 and btReal. A null curve, a non-finite result or a standard exception
// all give false.
bool TWGraph_Curves::Get_PixelValues(
    const TPoint& P, const TCurveDataGraph* CD, double& Value, double& X, TBodeTypes& BodeType) const {
  Value = 0.0;
  X = 0.0;
  BodeType = btReal;
  if (CD == nullptr) return false;
  try {
    TGraphRangeRec xRE;
    GetxRangeEx(xRE);
    TGraphRangeRec zRE;
    if (CD->OrdiLocation() == TOrdiLocTypes::olt_Right) {
      GetzRRangeEx(zRE);
    } else {
      GetzLRangeEx(zRE);
    }
    const double x = Get_AbscValueAtPixel(xRE, P);
    const double v = Get_OrdiValueAtPixel(zRE, P);
    // Tested on local values, so an infinite or undefined result never reaches the caller's
    // variables.
    if (!std::isfinite(x) || !std::isfinite(v)) return false;
    X = x;
    Value = v;
    BodeType = zRE.BodeType;
    return true;
  } catch (const std::exception&) {
    Value = 0.0;
    X = 0.0;
    BodeType = btReal;
    return false;
  }
}

bool TWGraph_Curves::Apply_ManuPoint(const TPoint& aMousePos, TCurveDataGraph* aCurve) {
  double value = 0.0;
  double x = 0.0;
  TBodeTypes bode = btReal;
  // This also covers a null aCurve, for which Get_PixelValues returns false, so the pointer can be
  // used below.
  if (!Get_PixelValues(aMousePos, aCurve, value, x, bode)) return false;
  {
    const GlobalLockGuard lock;
    // CurveManu must already name the component and point being dragged; this call only gives that
    // point its new place.
    aCurve->Point_Mod_BodeType(bode, aCurve->CurveManu.Comp, aCurve->CurveManu.Index, x, value);
    aCurve->Check_Curve();
  }
  // The drawing data is set up again from the changed curve before painting, otherwise the paint
  // would show the old point.
  Setup_DataDrawing();
  Paint_All(false, false);
  update();
  Set_Modified();
  return true;
}

void TWGraph_Curves::Show_ManuReadout(const TPoint& aMousePos, TCurveDataGraph* aCurve) {
  double value = 0.0;
  double x = 0.0;
  TBodeTypes bode = btReal;
  if (Get_PixelValues(aMousePos, aCurve, value, x, bode)) {
    const TDeciUnitsRec ux = Get_DeciUnits(TGraphAxisTypes::gar_xAxis, btReal);
    const TGraphAxisTypes side =
        aCurve->OrdiLocation() == TOrdiLocTypes::olt_Right ? TGraphAxisTypes::gar_zRAxis : TGraphAxisTypes::gar_zLAxis;
    TDeciUnitsRec uz = Get_DeciUnits(side, bode);
    // The unit comes from the curve's own value units, while the number of decimals stays that of
    // the axis.
    uz.U = Get_BodeTypeUnit(bode, aCurve->ValUnits);
    Set_MarkerLegendManuStr("P:  x= " + FloatToUnitStr_Deci(ux, true, true, x) +
                            ",  z= " + FloatToUnitStr_Deci(uz, true, true, value));
  } else {
    Set_MarkerLegendManuStr("");
  }
  Draw_MarkerLegend(nullptr);
}

void TWGraph_Curves::Apply_ZoomRange(const TMinMaxRec& aRange, bool /*aOnlyThisGraph*/, TGraphAxisTypes aAxisType) {
  // Written as a negated comparison so that NaN limits are refused as well. The margin matters
  // only near zero: 0 to 1e-31 is refused, but for limits such as 1 and 5 it vanishes in rounding
  // and the test is simply max > min.
  if (!(aRange.max - 1e-30 > aRange.min)) return;
  switch (aAxisType) {
    case TGraphAxisTypes::gar_xAxis:
      SetxRange(aRange);
      UpdateGraph(TGraphAxisSet{});
      NotifyRangeSet(TGraphRangeTypes::grt_xAxisRange);
      break;
    case TGraphAxisTypes::gar_zLAxis:
      // A zoom on an ordinate axis without values leaves its range alone and sends no notice.
      if (HasValuesLeft(false)) {
        SetzLRange(aRange);
        UpdateGraph(TGraphAxisSet{});
        NotifyRangeSet(TGraphRangeTypes::grt_zLAxisRange);
      }
      break;
    case TGraphAxisTypes::gar_zRAxis:
      if (HasValuesRight(false)) {
        SetzRRange(aRange);
        UpdateGraph(TGraphAxisSet{});
        NotifyRangeSet(TGraphRangeTypes::grt_zRAxisRange);
      }
      break;
    default:
      break;
  }
  Set_Modified();
}

void TWGraph_Curves::Cut_CurvesToProcWin() {
  // If the window asks for selected curves only but none is selected, all curves are cropped. The
  // false keeps a lone unselected curve from counting as selected.
  const bool onlySelected = FProcWin->OnlyOnSelectedCurves() && HasSelectedCurves(false);
  FDrawCurveList->Clear();
  const GlobalLockGuard lock;
  CutCurves_ToProcWin(onlySelected, true, zLCurveDataList());
  CutCurves_ToProcWin(onlySelected, true, zRCurveDataList());
}

// Gives the selected curve's value at the selected marker. aValue is zero whenever the result is
// false, and without a selected curve aAbsc isn't touched, since the marker is asked only after
// the curve is found.
bool TWGraph_Curves::Get_SelMarker_Value(TBodeTypes aBodeType, bool aKeepContPhase, T2Vector& aAbsc, Complex& aValue) {
  aValue = Complex{};
  TCurveDataGraph* cd = GetSelectedCurve();
  if (cd == nullptr || !Get_SelMarker_Absc(aAbsc)) return false;
  const GlobalLockGuard lock;
  aValue = cd->Get_Value_BodeType(aBodeType, aAbsc.x, aKeepContPhase, false);
  return true;
}
