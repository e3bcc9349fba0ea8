// The curves graph's curve legends: legend texts, drawing and measuring one legend, the legend list box link and
// the rich-text symbol queries.

#include <QPalette>
#include <QWidget>

#include <algorithm>
#include <cstdlib>

#include <QImage>

#include "ColorCodec.h"
#include "QtCanvas.h"
#include "XG_Style_Records.h"
#include "SystemPalette.h"
#include "W_Procs_Draw.h"
#include "W_Procs_Geometry.h"
#include "W_Utils.h"
#include "XG_Curves_Legends.h"
#include "XG_Graph_Curves.h"
#include "XG_Utils_Draw.h"

TWGListbox* TWGraph_Curves::LegendListbox() const { return FLegendListbox.data(); }

void TWGraph_Curves::SetLegendListbox(TWGListbox* Value) {
  // Setting the same box again does nothing, which avoids a needless rebuild of its rows.
  if (FLegendListbox == Value) return;
  FLegendListbox = Value;
  if (Value != nullptr) {
    // The box learns its graph before it is filled. A null value only drops the link.
    Value->SetGraph(this);
    UpdateLegendListbox();
  }
}

bool TWGraph_Curves::HasLegends(bool CheckOnItems) const {
  const TWGListbox* box = FLegendListbox.data();
  // With CheckOnItems, a linked box without rows counts as having no legends.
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
  // Rows are remembered by curve ID, not by index, because refilling and sorting can move them.
  // Zero stands for no top row.
  int64_t topID = 0;
  std::vector<int64_t> selected;
  if (box->Count() > 0) {
    const int32_t top = box->TopIndex();
    if (top >= 0) topID = box->Model().IDs()[static_cast<std::size_t>(top)];
    for (int32_t i = 0; i < box->Count(); ++i)
      if (box->Selected(i)) selected.push_back(box->Model().IDs()[static_cast<std::size_t>(i)]);
  }
  std::vector<TCurveDataGraph*> curves;
  // Left curves are collected before right ones; the sort below then decides the order shown.
  for (TCurveDataListGraph* list : {&zLCurveDataList(), &zRCurveDataList()})
    for (int32_t i = 0; i < list->Get_NumCurves(); ++i) curves.push_back(list->Get_Curve(i));
  box->Set_Curves(curves);
  box->SortOnCDSortingIndex(false);
  const auto& ids = box->Model().IDs();
  // Selection and scroll position are found again by ID. If rows 7, 9 and 12 had 12 selected and 9
  // is gone, 12 is selected at row 1 instead of 2. IDs that no longer exist are passed over.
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
  // The formatter is told when both ordinates hold values, as the text may then need to show the
  // side.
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
    // Every line, the last one included, ends with CR and LF; hidden curves are left out.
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
  aCanvas.setPenStyle(curves_drawing::PenStyleOf(StyleLayout().FCurves.StyleMain));
  int32_t sampleEnd = 0;
  if (!CD.HideCurve()) {
    sampleEnd = Draw_CurveLegendSample(aCanvas, Rect, Get_CurveColor(CD.ColorIndex()), false, IsSelected, WithText,
                                       HaveSymbols());
  }
  if (!WithText) {
    // Without text the sample's end is the whole width. External painting leaves LegendWidth
    // alone, since that belongs to the box on the screen.
    if (!IsExternal) CD.LegendWidth = sampleEnd;
    return;
  }
  aCanvas.setBkMode(platform::BkMode::Transparent);
  platform::FontSpec font = aCanvas.font();
  // Bold is toggled rather than set, so a selected row also stands out in a list whose font is
  // already bold. The text colour follows the brush behind it.
  if (IsSelected) {
    font.color = IsDarkColor(aCanvas.brush().color) ? clWhite : clBlack;
    font.bold = !font.bold;
  }
  aCanvas.setFont(font);
  const int32_t fontHeight = aCanvas.textExtent("Wg").cy;
  TRect r = Rect;
  // One text height separates sample and text: a sample ending at 40 with a height of 15 puts the
  // text at 55.
  r.Left = sampleEnd + std::abs(fontHeight);
  if (IsExternal) {
    TextOut_Aligned(aCanvas, text, r, platform::TA_LEFT | platform::TA_TOP);
    return;
  }
  // On screen the text is shortened to the room that is left; the lower bound of 0 covers a row
  // too narrow even for the sample.
  const std::string shown = aCanvas.elidedText(text, std::max(0, r.Right - r.Left));
  const int32_t y = r.Top + (r.Bottom - r.Top - fontHeight) / 2;
  TextOut_WithAlign(aCanvas, shown, r.Left, y, platform::TA_LEFT | platform::TA_TOP);
  // The width is measured on the full text, not on the shortened one, so LegendWidth tells how far
  // the row would reach if nothing were cut.
  TRect m{r.Left, r.Top, r.Left, r.Top};
  Calc_TextRect(aCanvas, text, m);
  CD.LegendWidth = m.Right;
}

// Follows the same steps as DrawLegend, with the sample call in its measuring mode; a change to
// the gap or sample there has to be made here too.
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
  // Half a text height is added for line spacing. The factor applies to the coordinate, so the
  // result is a row height only if Rect.Top is 0: a text 16 high then gives 24.
  Rect.Bottom = MulDiv(m.Bottom, 3, 2);
}

bool TWGraph_Curves::Has_CurveOnID(int64_t aCurveID) const { return Get_CurveOnID(aCurveID) != nullptr; }

void TWGraph_Curves::DrawLegend(int64_t aCurveID,
                                platform::Canvas& Canvas,
                                const TRect& Rect,
                                bool WithText,
                                bool IsSelected,
                                bool IsExternal) {
  // An unknown ID, or a curve that is not a graph curve, gives null here and draws nothing.
  auto* cd = dynamic_cast<TCurveDataGraph*>(Get_CurveOnID(aCurveID));
  if (cd != nullptr) DrawLegend(*cd, Canvas, Rect, WithText, IsSelected, IsExternal);
}

// ---------------------------------------------------------------------------------------------------------------
// The legend block of copies and printouts

namespace {

// The box's font as a canvas font.
platform::FontSpec LegendBoxFont(const TWGListbox& aBox) {
  platform::FontSpec font;
  const QFont& f = aBox.font();
  font.face = f.family().toStdString();
  // Qt reports -1 for a font sized in pixels, in which case the default size is used.
  font.size = f.pointSize() > 0 ? f.pointSize() : DefaultGraphFontSize;
  font.bold = f.bold();
  font.italic = f.italic();
  font.color = platform::QColorToColor(aBox.palette().color(QPalette::Text));
  return font;
}

}  // namespace

bool TWGraph_Curves::DrawLegendsMeasure(TRect& R, int32_t& LegendHeight, int32_t& NumColumns) {
  if (!HasLegends(true)) return false;
  std::vector<TCurveDataGraph*> visible;
  FLegendListbox->GetAllVisibleCurves(visible);
  // True with LegendHeight left untouched: callers have to set it to 0 beforehand and test it.
  if (visible.empty()) return true;
  // One pixel is enough, because the canvas serves only to measure text.
  QImage scratch(1, 1, QImage::Format_ARGB32_Premultiplied);
  platform::QtCanvas canvas(scratch);
  canvas.setFont(LegendBoxFont(*FLegendListbox));
  const TRect& env = GraphRects().Env;
  const TRect& graph = GraphRects().Graph;
  const int32_t fontHeight = std::abs(canvas.textExtent("Wg").cy);
  TRect m{0, 0, env.Right - env.Left, fontHeight};
  int32_t height = 0;
  int32_t maxW = 0;
  bool first = true;
  for (TCurveDataGraph* cd : visible) {
    TRect r = m;
    DrawLegendMeasure(*cd, canvas, r);
    // Only the first entry, with its top at 0, sets the row height, because DrawLegendMeasure
    // scales the bottom coordinate and would give later rows too much.
    if (first) {
      height = r.Bottom - r.Top;
      first = false;
    }
    maxW = std::max(maxW, r.Right);
    m.Top += height;
    m.Bottom += height;
  }
  const int32_t graphWidth = graph.Right - graph.Left;
  // Two columns need twice the widest entry plus two row heights as a gap. With 180 and 24 that is
  // 408, which fits a graph 500 wide.
  const bool twoColumns = 2 * maxW + 2 * height < graphWidth;
  const bool inGraph = twoColumns || maxW < graphWidth;
  int32_t n = std::min<int32_t>(static_cast<int32_t>(visible.size()), CurveDefaults.LegendsDrawLimit + 1);
  // An odd count is rounded up so that halving it keeps the last entry: 5 becomes 6 and gives 3
  // rows.
  if (twoColumns && n % 2 == 1) ++n;
  NumColumns = twoColumns ? 2 : 1;
  const int32_t rows = std::max(1, n / NumColumns);
  LegendHeight = height;
  R.Top = 0;
  // One spare row is added at the end, which DrawLegends keeps free for its ellipsis.
  R.Bottom = height * rows + height;
  if (inGraph) {
    R.Left = graph.Left;
    R.Right = graph.Right;
  } else {
    // Entries wider than the graph get the full outer width, less a spacer on each side.
    R.Left = env.Left + Spacer();
    R.Right = env.Right - Spacer();
  }
  return true;
}

void TWGraph_Curves::DrawLegends(platform::Canvas& aCanvas, const TRect& R, int32_t aNumColumns, int32_t aLegendHeight) {
  if (!FLegendListbox || aLegendHeight <= 0) return;
  std::vector<TCurveDataGraph*> visible;
  FLegendListbox->GetAllVisibleCurves(visible);
  // The spare last row is held back. For a block from 0 to 96 with rows of 24 the limit is 72, so
  // three rows fit in each column.
  const int32_t limit = R.Bottom - aLegendHeight;
  TRect row{R.Left, R.Top, R.Right, R.Top + aLegendHeight};
  int32_t column = 1;
  for (TCurveDataGraph* cd : visible) {
    if (row.Top + aLegendHeight > limit) {
      // With no column left, an ellipsis in the spare row stands for the remaining curves.
      if (column >= aNumColumns) {
        TextOut_Aligned(aCanvas, "...", TRect{R.Left, R.Bottom - aLegendHeight, R.Right, R.Bottom},
                        platform::TA_LEFT | platform::TA_TOP);
        return;
      }
      ++column;
      // The next column starts halfway across the current row, and the curve that did not fit is
      // drawn at its top.
      row.Left = (row.Left + row.Right) / 2;
      row.Top = R.Top;
      row.Bottom = R.Top + aLegendHeight;
    }
    DrawLegend(*cd, aCanvas, row, true, false, true);
    row.Top += aLegendHeight;
    row.Bottom += aLegendHeight;
  }
}

void TWGraph_Curves::SizeLayout() {
  TWGraph_Marker::SizeLayout();
  TWGListbox* box = FLegendListbox.data();
  if (box == nullptr) return;
  const TBkGroundColorRec back = Get_BkGroundColor(TGraphBkGroundTypes::gbk_LegendList);
  const TStyleGraphFontSubRec style = Get_FontStyle(TGraphLegendTypes::glg_CurveLegends);
  TColor color = style.Color;
  // A text colour equal to the background would be invisible, so it is replaced just like an
  // automatic one.
  if (style.ColorAuto || color == back.C) color = Get_ContrastColor(back.C);
  QPalette pal = box->palette();
  pal.setColor(QPalette::Base, platform::ColorToQColor(back.C));
  pal.setColor(QPalette::Text, platform::ColorToQColor(color));
  box->setPalette(pal);
  QFont f(QString::fromStdString(Get_FontName()));
  const int32_t size = Get_FontSize(TGraphLegendTypes::glg_CurveLegends);
  // Point sizes must be above zero in Qt, hence the fallback. LegendBoxFont reads this font back,
  // so copies and prints follow the same style.
  f.setPointSize(size > 0 ? size : DefaultGraphFontSize);
  f.setBold(style.StyleSet.Contains(gfsBold));
  f.setItalic(style.StyleSet.Contains(gfsItalic));
  f.setUnderline(style.StyleSet.Contains(gfsUnderline));
  f.setStrikeOut(style.StyleSet.Contains(gfsStrikeOut));
  box->setFont(f);
}

void TWGraph_Curves::Paint_LegendBlockText(platform::Canvas& aCanvas,
                                           const TRect& aBlock,
                                           int32_t aColumns,
                                           int32_t aLegendHeight) {
  // The box is used unchecked here, so callers have to make sure it exists. The font has to match
  // the one used for measuring, or the rows would not fit the text.
  aCanvas.setFont(LegendBoxFont(*FLegendListbox));
  const TBkGroundColorRec back = Get_BkGroundColor(TGraphBkGroundTypes::gbk_LegendList);
  aCanvas.setBrushColor(back.C);
  aCanvas.setBrushStyle(platform::BrushStyle::Solid);
  DrawLegends(aCanvas, aBlock, aColumns, aLegendHeight);
}
