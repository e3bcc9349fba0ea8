// The curves graph's curve legends: legend texts, drawing and measuring one legend, the legend list box link and
// the rich-text symbol queries.

#include <QPalette>
#include <QWidget>

#include <algorithm>
#include <cstdlib>

#include "ColorCodec.h"
#include "SystemPalette.h"
#include "W_Procs_Draw.h"
#include "W_Procs_Geometry.h"
#include "W_Utils.h"
#include "XG_Curves_Legends.h"
#include "XG_Graph_Curves.h"
#include "XG_Utils_Draw.h"

TWGListbox* TWGraph_Curves::LegendListbox() const { return FLegendListbox.data(); }

void TWGraph_Curves::SetLegendListbox(TWGListbox* Value) {
  if (FLegendListbox == Value) return;
  FLegendListbox = Value;
  if (Value != nullptr) {
    Value->SetGraph(this);
    UpdateLegendListbox();
  }
}

bool TWGraph_Curves::HasLegends(bool CheckOnItems) const {
  const TWGListbox* box = FLegendListbox.data();
  return box != nullptr && (!CheckOnItems || box->Count() > 0);
}

int32_t TWGraph_Curves::NumLegends(bool IgnoreHidden) const {
  return FLegendListbox ? FLegendListbox->NumLegends(IgnoreHidden) : 0;
}

void TWGraph_Curves::RedrawLegends() {
  if (FLegendListbox) FLegendListbox->viewport()->update();
}

void TWGraph_Curves::UpdateLegendListbox() {
  TWGListbox* box = FLegendListbox.data();
  if (box == nullptr) return;
  GlobalLockGuard lock;
  int64_t topID = 0;
  std::vector<int64_t> selected;
  if (box->Count() > 0) {
    const int32_t top = box->TopIndex();
    if (top >= 0) topID = box->Model().IDs()[static_cast<std::size_t>(top)];
    for (int32_t i = 0; i < box->Count(); ++i)
      if (box->Selected(i)) selected.push_back(box->Model().IDs()[static_cast<std::size_t>(i)]);
  }
  std::vector<TCurveDataGraph*> curves;
  for (TCurveDataListGraph* list : {&zLCurveDataList(), &zRCurveDataList()})
    for (int32_t i = 0; i < list->Get_NumCurves(); ++i) curves.push_back(list->Get_Curve(i));
  box->Set_Curves(curves);
  box->SortOnCDSortingIndex(false);
  const auto& ids = box->Model().IDs();
  for (std::size_t i = 0; i < ids.size(); ++i) {
    if (std::find(selected.begin(), selected.end(), ids[i]) != selected.end()) box->SetSelected(static_cast<int32_t>(i), true);
    if (topID != 0 && ids[i] == topID) box->SetTopIndex(static_cast<int32_t>(i));
  }
  const TBkGroundColorRec c = Get_BkGroundColor(TGraphBkGroundTypes::gbk_LegendList);
  QPalette pal = box->palette();
  pal.setColor(QPalette::Base, platform::ColorToQColor(c.C));
  box->setPalette(pal);
  box->viewport()->update();
}

std::string TWGraph_Curves::Get_CurveLegendText(const TCurveDataGraph& CD) const {
  const bool bothSides = HasValuesLeft(false) && HasValuesRight(false);
  GlobalLockGuard lock;
  return CD.FormatGraphLegend(bothSides, ShowFormulaNames(), ShowOnlyLegends());
}

std::string TWGraph_Curves::LegendsToText() const {
  std::string s;
  const TWGListbox* box = FLegendListbox.data();
  if (box == nullptr) return s;
  for (int32_t i = 0; i < box->Count(); ++i) {
    const TCurveDataGraph* cd = box->Get_Curve(i);
    if (cd != nullptr && !cd->HideCurve()) s += Get_CurveLegendText(*cd) + "\r\n";
  }
  return s;
}

void TWGraph_Curves::DrawLegend(TCurveDataGraph& CD,
                                platform::Canvas& aCanvas,
                                const TRect& Rect,
                                bool WithText,
                                bool IsSelected,
                                bool IsExternal) {
  const std::string text = Get_CurveLegendText(CD);
  int32_t sampleEnd = 0;
  if (!CD.HideCurve()) {
    sampleEnd = Draw_CurveLegendSample(aCanvas, Rect, Get_CurveColor(CD.ColorIndex()), false, IsSelected, WithText,
                                       HaveSymbols());
  }
  if (!WithText) {
    if (!IsExternal) CD.LegendWidth = sampleEnd;
    return;
  }
  aCanvas.setBkMode(platform::BkMode::Transparent);
  platform::FontSpec font = aCanvas.font();
  if (IsSelected) {
    font.color = IsDarkColor(aCanvas.brush().color) ? clWhite : clBlack;
    font.bold = !font.bold;
  }
  aCanvas.setFont(font);
  const int32_t fontHeight = aCanvas.textExtent("Wg").cy;
  TRect r = Rect;
  r.Left = sampleEnd + std::abs(fontHeight);
  if (IsExternal) {
    TextOut_Aligned(aCanvas, text, r, platform::TA_LEFT | platform::TA_TOP);
    return;
  }
  const std::string shown = aCanvas.elidedText(text, std::max(0, r.Right - r.Left));
  const int32_t y = r.Top + (r.Bottom - r.Top - fontHeight) / 2;
  TextOut_WithAlign(aCanvas, shown, r.Left, y, platform::TA_LEFT | platform::TA_TOP);
  TRect m{r.Left, r.Top, r.Left, r.Top};
  Calc_TextRect(aCanvas, text, m);
  CD.LegendWidth = m.Right;
}

void TWGraph_Curves::DrawLegendMeasure(TCurveDataGraph& CD, platform::Canvas& aCanvas, TRect& Rect) {
  const std::string text = Get_CurveLegendText(CD);
  int32_t sampleEnd = 0;
  if (!CD.HideCurve()) {
    sampleEnd = Draw_CurveLegendSample(aCanvas, Rect, Get_CurveColor(CD.ColorIndex()), true, false, true, HaveSymbols());
  }
  TRect m{sampleEnd + std::abs(aCanvas.textExtent("Wg").cy), Rect.Top, 0, 0};
  m.Right = m.Left;
  m.Bottom = m.Top;
  Calc_TextRect(aCanvas, text, m);
  Rect.Right = m.Right;
  Rect.Bottom = MulDiv(m.Bottom, 3, 2);
}

bool TWGraph_Curves::Has_CurveOnID(int64_t aCurveID) const { return Get_CurveOnID(aCurveID) != nullptr; }

void TWGraph_Curves::DrawLegend(int64_t aCurveID,
                                platform::Canvas& Canvas,
                                const TRect& Rect,
                                bool WithText,
                                bool IsSelected,
                                bool IsExternal) {
  auto* cd = dynamic_cast<TCurveDataGraph*>(Get_CurveOnID(aCurveID));
  if (cd != nullptr) DrawLegend(*cd, Canvas, Rect, WithText, IsSelected, IsExternal);
}
