// The style accessors of TWGraph_Base: colours, fonts, spacing and the polar circle, all read from the graph's own
// layout style (HSL entries turned into screen colours only here).

#include <algorithm>

#include "ColorCodec.h"
#include "PrivateMessages.h"
#include "W_Procs_Geometry.h"
#include "XG_Graph_Base.h"
#include "XG_HSL_Utils.h"

namespace xg_graph_base_style {

// The next coarser grid-line kind of a finer one, or the kind itself when it has none.
TGraphGridLineTypes CoarserLevel(TGraphGridLineTypes item) {
  // An item that maps to itself ends the chain, and Get_GridLineColor stops its recursion there:
  // ggl_GraphGrid2 leads to ggl_GraphGrid1, then to ggl_GraphGrid0, which returns itself.
  switch (item) {
    case TGraphGridLineTypes::ggl_GraphGrid1:
      return TGraphGridLineTypes::ggl_GraphGrid0;
    case TGraphGridLineTypes::ggl_GraphGrid2:
      return TGraphGridLineTypes::ggl_GraphGrid1;
    case TGraphGridLineTypes::ggl_ContourGrid1:
      return TGraphGridLineTypes::ggl_ContourGrid0;
    case TGraphGridLineTypes::ggl_ContourGrid2:
      return TGraphGridLineTypes::ggl_ContourGrid1;
    default:
      return item;
  }
}

}  // namespace xg_graph_base_style

// An opaque entry gives its own colour. Any other entry keeps its paint type but still gets a
// colour, the one that lies beneath it: that of gbk_BkGround for the three items listed below when
// that entry is opaque, otherwise the plain colour chosen by the theme port.
TBkGroundColorRec TWGraph_Base::Get_BkGroundColor(TGraphBkGroundTypes Item) const {
  const TBkGroundHSLArr& list = StyleLayout().FGrid.BkGroundHSLs;
  const TBkGroundHSLRec& entry = list[Item];
  TBkGroundColorRec rec;
  rec.PaintType = entry.PaintType;
  if (entry.PaintType == TBkGroundPaintTypes::bp_Opaque) {
    rec.C = Get_HSLColor(entry);
    return rec;
  }
  const TBkGroundHSLRec& bk = list[TGraphBkGroundTypes::gbk_BkGround];
  const bool overBackground = Item == TGraphBkGroundTypes::gbk_GraphRect || Item == TGraphBkGroundTypes::gbk_Handles ||
                              Item == TGraphBkGroundTypes::gbk_Sliders;
  if (overBackground && bk.PaintType == TBkGroundPaintTypes::bp_Opaque) {
    rec.C = Get_HSLColor(bk);
  } else {
    rec.C = FThemePortType != TGraphThemePortTypes::gtp_Crt ? FNonCrtBkColor : FColor;
  }
  return rec;
}

// Transparency is inherited down the levels by recursion: with ggl_GraphGrid0 transparent,
// ggl_GraphGrid1 comes back transparent and so does ggl_GraphGrid2, whatever their own entries
// say. Pen style and colour stay those of the item itself.
TGridLineColorRec TWGraph_Base::Get_GridLineColor(TGraphGridLineTypes Item) const {
  const TGridLineHSLRec& entry = StyleLayout().FGrid.GridLineHSLs[Item];
  TGridLineColorRec rec{entry.PenStyle, entry.PaintType, Get_HSLColor(entry)};
  const TGraphGridLineTypes coarser = xg_graph_base_style::CoarserLevel(Item);
  // A hidden level hides every finer one: the coarser level's own rule applies first.
  if (coarser != Item && Get_GridLineColor(coarser).PaintType == TGridLinePaintTypes::gp_Transparent) {
    rec.PaintType = TGridLinePaintTypes::gp_Transparent;
  }
  return rec;
}

TColor TWGraph_Base::Get_GridItemColor(TGraphGridItemTypes Item) const {
  return Get_HSLColor(StyleLayout().FGrid.GridItemHSLs[Item]);
}

TContourOutlineRec TWGraph_Base::Get_ContourOutlineColor(TContourOutlineTypes Item) const {
  const TContourOutlineHSLRec& entry = StyleLayout().Contours().FOutlineHSLs[Item];
  return {Clamp_ContourOutlinePenWidth(entry.PenWidth), entry.PaintType, Get_HSLColor(entry)};
}

TCurveColorRec TWGraph_Base::Get_CurveColor(int32_t Index) const {
  // In C++ the remainder of a negative number is not positive, hence the second step: with a count
  // of 8, index -1 gives -1 and then 7, while index 9 gives 1. Curves beyond the count therefore
  // reuse the entries in turn.
  const int32_t i = ((Index % kCurveHSLCount) + kCurveHSLCount) % kCurveHSLCount;
  const TCurveHSLRec& entry = StyleLayout().FCurves.HSLs[static_cast<std::size_t>(i)];
  return {entry.Symbol, Get_HSLColor(entry)};
}

bool TWGraph_Base::HaveSymbols() const { return StyleLayout().FCurves.HaveSymbols; }

std::string TWGraph_Base::Get_FontName() const {
  const std::string& name = StyleLayout().FFont.Name;
  return name.empty() ? std::string("Verdana") : name;
}

// Sizes and heights per legend type are what Set_FontMetrics stored last, not values of the style;
// the style's own size comes from Get_NominalFontSize.
int32_t TWGraph_Base::Get_FontSize(TGraphLegendTypes LegendType) const { return FFontSizes[LegendType]; }

int32_t TWGraph_Base::Get_FontHeight(TGraphLegendTypes LegendType) const { return FFontHeights[LegendType]; }

int32_t TWGraph_Base::Get_NominalFontSize() const { return StyleLayout().FFont.Size; }

void TWGraph_Base::Set_FontMetrics(TGraphLegendTypes LegendType, int32_t aSize, int32_t aHeight) {
  FFontSizes[LegendType] = aSize;
  FFontHeights[LegendType] = aHeight;
}

TStyleGraphFontSubRec TWGraph_Base::Get_FontStyle(TGraphLegendTypes LegendType) const {
  return StyleLayout().FFont.Fonts[LegendType];
}

TGridStyleTypes TWGraph_Base::Get_GridStyle() const { return StyleLayout().FGrid.GridStyles[FGraphType]; }

bool TWGraph_Base::IsGridLineVisible(TGraphGridLevelTypes GridLevel) const {
  const int32_t base =
      static_cast<int32_t>(IsContour() ? TGraphGridLineTypes::ggl_ContourGrid0 : TGraphGridLineTypes::ggl_GraphGrid0);
  // The level serves as an offset from the base kind, so the main, first and second sub level must
  // follow each other in the same order in both enumerations.
  const auto item = static_cast<TGraphGridLineTypes>(base + static_cast<int32_t>(GridLevel));
  return Get_GridLineColor(item).PaintType != TGridLinePaintTypes::gp_Transparent;
}

void TWGraph_Base::Get_ProcWinColors(TColor& HandleColor,
                                     TColor& StopColor,
                                     TColor& TransColor,
                                     TColor& PassColor) const {
  HandleColor = Get_BkGroundColor(TGraphBkGroundTypes::gbk_Handles).C;
  StopColor = Get_GridItemColor(TGraphGridItemTypes::ggi_ProcWinStop);
  TransColor = Get_GridItemColor(TGraphGridItemTypes::ggi_ProcWinTrans);
  PassColor = Get_GridItemColor(TGraphGridItemTypes::ggi_ProcWinPass);
}

std::string TWGraph_Base::Get_Stylename() const { return StyleLayout().FStylename; }

TRect TWGraph_Base::Get_Space() const { return StyleLayout().Get_Space(); }

int32_t TWGraph_Base::Get_LevelLegendWidth() const { return StyleLayout().Get_LevelLegendWidth(); }

int32_t TWGraph_Base::GetSpacer() const {
  // Only a positive spacer in the style counts. Zero or less selects the default, which at 96
  // pixels per inch is 13.33, rounded to 13.
  if (StyleLayout().FSpacing.Spacer > 0) return StyleLayout().Get_Spacer();
  // 10 points at the screen's resolution.
  return static_cast<int32_t>(Round_HalfEven(Get_ScreenPixelsPerInch() * 10.0 / 72.0));
}

// The halvings truncate while MulDiv rounds: a full spacer of 13 gives a half of 6, a quarter of 3
// and, from 26 / 3, two thirds of 9.
void TWGraph_Base::Get_Spacers(int32_t& Full, int32_t& Half, int32_t& TwoThirds, int32_t& Quarter) const {
  Full = GetSpacer();
  Half = Full / 2;
  Quarter = Half / 2;
  TwoThirds = MulDiv(2, Full, 3);
}

TWHRec TWGraph_Base::Get_PoolSize() const {
  const int32_t side = std::min(GetGraphRectWidth(), GetGraphRectHeight());
  // The smaller of the two limits wins, but never less than 2. A side of 600 and a spacer of 13
  // give min(20, 4) = 4, so the pool is 4 by 8.
  const int32_t b = std::max(std::min(side / 30, MulDiv(1, GetSpacer(), 3)), 2);
  return {b, 2 * b};
}

// A full circle sits on the graph's centre, so its radius is the distance up to the top edge. A
// half circle has its centre on the bottom or top edge and takes the full height: with edges at
// 100 and 500, SemiHi gets centre 500 and radius 400.
T4Point TWGraph_Base::Get_PolarData() const {
  const TGraphPolarTypes type = GetPolarType();
  const TRect& g = FGraphRects.Graph;
  TPoint p{FGraphCenter.X, FGraphCenter.Y};
  int32_t r0 = 0;
  switch (type) {
    case TGraphPolarTypes::dpt_Full:
      r0 = FGraphCenter.Y - g.Top;
      break;
    case TGraphPolarTypes::dpt_SemiHi:
      p.Y = g.Bottom;
      r0 = g.Bottom - g.Top;
      break;
    case TGraphPolarTypes::dpt_SemiLo:
      p.Y = g.Top;
      r0 = g.Bottom - g.Top;
      break;
  }
  return Make_PolarCircle(p, r0, type);
}

TObject* TWGraph_Base::Get_PointerToHostingRichView() {
  TObject* obj = nullptr;
  if (FOnPointerToHostingRichView) FOnPointerToHostingRichView(this, 0, std::string(), obj);
  return obj;
}

void TWGraph_Base::PostToHostingForm(int Msg, std::intptr_t WParam, std::intptr_t LParam) {
  TObject* obj = nullptr;
  // The second handler is asked only when no contour handler is set, not when the contour handler
  // yields nothing. If the result is null or not a QWidget, the message is dropped silently.
  if (FOnPointerToHostingContourForm) {
    FOnPointerToHostingContourForm(this, 0, std::string(), obj);
  } else if (FOnPointerToHostingBallonForm) {
    FOnPointerToHostingBallonForm(this, 0, std::string(), obj);
  }
  if (auto* form = dynamic_cast<QWidget*>(obj)) platform::Post_PrivateMessage(form, Msg, WParam, LParam);
}
