/*
 * Composes the marker legend's text and box and places the marker pools around the graph. The two
 * pool routines share one geometry record and the same enlargement for clicks, so the drawn and
 * the clickable rectangle cannot drift apart.
 */
#include "XG_Graph_Marker_Utils.h"

#include <algorithm>

namespace xg_graph_marker_utils {

TRect Enlarged(const TRect& R, int32_t d) { return Rect_Make(R.Left - d, R.Top - d, R.Right + d, R.Bottom + d); }

}  // namespace xg_graph_marker_utils

std::string Get_MarkerLegendText(const TGraphMarkerLegendRec& aLegend) {
  std::string text;
  for (const std::string* part : {&aLegend.MarkerStr, &aLegend.ProcWinStr, &aLegend.ManuStr}) {
    if (part->empty()) continue;
    // Written only once text exists, so an empty part leaves no doubled or leading separator.
    if (!text.empty()) text += kMarkerLegendSeparator;
    text += *part;
  }
  return text;
}

TRect Calc_MarkerLegendBox(const TGraphMarkerLegendRec& aLegend, const TRect& aEnv) {
  TRect R;
  R.Top = aLegend.Y;
  R.Bottom = aLegend.Y + aLegend.H + 3;
  // With alignment 2, X is the right edge and the box grows leftwards; otherwise X is the left
  // edge.
  if (aLegend.HorizAlign == 2) {
    R.Right = aLegend.X;
    R.Left = std::max(aLegend.X - aLegend.W, 3);
  } else {
    R.Left = std::max(aLegend.X, 3);
    R.Right = aLegend.X + aLegend.W;
  }
  // The box never leaves the envelope, kept 10 pixels off its sides and 1 pixel off its top and bottom.
  const TRect E = Rect_Make(aEnv.Left + 10, aEnv.Top + 1, aEnv.Right - 10, aEnv.Bottom - 1);
  // Each edge is clamped on its own, so the box shrinks instead of moving: edges 380 and 430 in an
  // envelope 0 to 400 become 380 and 390. The max keeps the bounds ordered when the envelope is
  // narrower than the margins.
  const auto clampX = [&E](int32_t v) { return std::clamp(v, E.Left, std::max(E.Left, E.Right)); };
  const auto clampY = [&E](int32_t v) { return std::clamp(v, E.Top, std::max(E.Top, E.Bottom)); };
  return Rect_Make(clampX(R.Left), clampY(R.Top), clampX(R.Right), clampY(R.Bottom));
}

TRect Calc_MarkerPoolRect(const MarkerPoolGeometry& aGeo, bool ForClick) {
  const TRect& G = aGeo.Graph;
  const int32_t W = aGeo.PoolSize.W;
  const int32_t H = aGeo.PoolSize.H;
  TRect R;
  if (!aGeo.IsPolar) {
    R = Rect_Make(G.Left - W - 2, G.Bottom - H, G.Left - 2, G.Bottom);
  } else if (aGeo.PolarType > TGraphPolarTypes::dpt_SemiHi) {
    R = Rect_Make(aGeo.CenterX - W, G.Bottom + 1, aGeo.CenterX + W, G.Bottom + H / 2 + 1);
  } else {
    R = Rect_Make(aGeo.CenterX - W, G.Top - H / 2 - 1, aGeo.CenterX + W, G.Top - 1);
  }
  return ForClick ? xg_graph_marker_utils::Enlarged(R, 2) : R;
}

TRect Calc_MarkerPoolRect2(const MarkerPoolGeometry& aGeo, bool ForClick) {
  // Returned before the enlargement, so a polar graph gets the same default rectangle for clicks
  // too.
  if (aGeo.IsPolar) return TRect{};
  const TRect& G = aGeo.Graph;
  const TRect R = Rect_Make(G.Right + 2, G.Bottom - aGeo.PoolSize.H, G.Right + aGeo.PoolSize.W + 2, G.Bottom);
  return ForClick ? xg_graph_marker_utils::Enlarged(R, 2) : R;
}
