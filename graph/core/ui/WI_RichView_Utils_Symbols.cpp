// The curve-symbol routines of WI_RichView_Utils.

#include <algorithm>
#include <vector>

#include "MetafileBytes.h"
#include "QtTextMeasurer.h"
#include "RtDocument.h"
#include "RtEditor.h"
#include "Rtf.h"
#include "WI_RichView_Utils.h"
#include "WmfCanvas.h"

// Inserts the pieces in reading order, with an untagged blank on both sides of the symbol so that
// the tag covers the symbol text alone. The line break belongs to the caption, so an empty caption
// adds neither.
void RichViewEdit_InsertCurveSymbol(platform::RtEditor& Editor, int64_t aCurveID, const std::string& aText) {
  Editor.insertStringTag(" ", "");
  Editor.insertStringTag(platform::kCurveSymbolText, platform::MakeCurveSymbolTag(aCurveID));
  Editor.insertStringTag(" ", "");
  if (!aText.empty()) Editor.insertStringTag(aText + "\r\n", "");
}

// Builds the same sequence as RichViewEdit_InsertCurveSymbol, but directly in a document without
// an editor, and the caption gets no line break.
void RichView_AddCurveSymbol(platform::RtDocument& aRichView, int64_t aCurveID, const std::string& aText) {
  aRichView.addText(" ", 0, "", false, 0);
  aRichView.addText(platform::kCurveSymbolText, 0, platform::MakeCurveSymbolTag(aCurveID), true, 0);
  aRichView.addText(" ", 0, "", false, 0);
  if (!aText.empty()) aRichView.addText(aText, 0, "", false, 0);
}

// Replaces the curve identity in each symbol's tag, looking up FIDPrev and writing FID. With the
// single pair 7 to 12, a symbol for 7 then names 12, while one for 9 finds no pair, loses its tag
// and becomes plain text. The item list is taken once up front, so swapped identities (7 to 8 and
// 8 to 7) do not chain.
void RichView_RelinkCurveSymbols(platform::RtDocument& aRichView, std::span<const CurveIdentityPair> aCurves) {
  const std::vector<platform::RtItemSpan> items = aRichView.items();
  aRichView.beginEditBlock();
  // From the end: a symbol that becomes text grows and would move the items behind it.
  for (auto it = items.rbegin(); it != items.rend(); ++it) {
    if (!platform::IsCurveSymbolTag(it->tag)) continue;
    const std::optional<int64_t> id = platform::CurveSymbolId(it->tag);
    // A tag whose identity cannot be read matches no pair and ends up as text too. If a previous
    // identity occurs twice, the first pair wins.
    const auto curve = std::find_if(aCurves.begin(), aCurves.end(),
                                    [&id](const CurveIdentityPair& c) { return id && c.FIDPrev == *id; });
    aRichView.setItemFormat(*it, it->textStyle,
                            curve != aCurves.end() ? platform::MakeCurveSymbolTag(curve->FID) : std::string());
  }
  aRichView.endEditBlock();
}

// Gives each symbol with a readable identity a provisional rectangle, as wide as the symbol text
// and half as high. RichView_DrawCurveSymbol later replaces it with the size really drawn.
void RichView_SetCurveSymbolRects(platform::RtDocument& aRichView) {
  const platform::GdiSize extent = aRichView.symbolTextExtent();
  for (const platform::RtItemSpan& item : aRichView.items()) {
    if (item.symbol && platform::CurveSymbolId(item.tag)) {
      aRichView.setSymbolRect(item.start, {0, 0, extent.cx, extent.cy / 2});
    }
  }
}

bool RichView_DrawCurveSymbol(CurveGraphQuery* Graph,
                              platform::RtDocument& aRichView,
                              platform::Canvas& Canvas,
                              const platform::RtSymbolPaint& Item) {
  // These tests come before the curve lookup so that a missing graph, or one without legends,
  // leaves the tag intact; only a curve that is really absent clears it.
  if (Graph == nullptr || !Graph->HasLegends(false) || !platform::IsCurveSymbolTag(Item.tag)) return false;
  const std::optional<int64_t> id = platform::CurveSymbolId(Item.tag);
  if (!id || !Graph->Has_CurveOnID(*id)) {
    // The curve is gone: the placeholder shows as text from now on.
    aRichView.setItemTag(Item.position, "");
    return false;
  }
  const int32_t left = Item.left + Item.spaceBefore;
  // The offset depends on the item height: an item at top 100 with height 30 gets a legend
  // rectangle from 105 to 133.
  const int32_t top = Item.top + Item.height / 10 + 2;
  Graph->DrawLegend(*id, Canvas, TRect{left, top, left + Item.width, top + Item.height - 2}, false, Item.selected,
                    false);
  // Remembers the drawn width and half the height, which RichView_SaveCurveSymbolToRTF uses as the
  // picture size.
  aRichView.setSymbolRect(Item.position, {0, 0, Item.width, Item.height / 2});
  return true;
}

// Renders the legend sample of one symbol into an in-memory metafile and returns it as an RTF
// picture group. No value means there is no picture for the item. The document is const here, so a
// symbol whose curve is gone keeps its tag, unlike when it is drawn.
std::optional<std::string> RichView_SaveCurveSymbolToRTF(CurveGraphQuery* Graph,
                                                         const platform::RtDocument& aRichView,
                                                         const platform::RtItem& Item) {
  if (Graph == nullptr || !Graph->HasLegends(false) || !platform::IsCurveSymbolItem(Item)) return std::nullopt;
  const std::optional<int64_t> id = platform::CurveSymbolId(Item.tag);
  if (!id || !Graph->Has_CurveOnID(*id)) return std::nullopt;
  // A symbol that was never measured or drawn takes its measured size.
  platform::GdiRect rect;
  if (const std::optional<platform::GdiRect> known = aRichView.symbolRect(Item.position)) {
    rect = *known;
  } else {
    const platform::GdiSize extent = aRichView.symbolTextExtent();
    rect = {0, 0, extent.cx, extent.cy / 2};
  }
  platform::MetafileWriterOptions options;
  // The corners are inclusive, hence the added one: a rectangle from 0 to 60 is 61 pixels wide.
  // The lower limit of 1 rules out an empty metafile.
  options.width = std::max(1, rect.R - rect.L + 1);
  options.height = std::max(1, rect.B - rect.T + 1);
  options.createdBy = AppCompanyName;
  options.description = AppTitle;
  platform::QtTextMeasurer measurer;
  platform::MemoryMetafileSink sink;
  {
    // The canvas writes into the sink and has to be finished before the bytes are read below; the
    // block also ends its life before then.
    platform::WmfCanvas canvas(options, measurer, sink);
    canvas.setBrushStyle(platform::BrushStyle::Clear);
    Graph->DrawLegend(*id, canvas, TRect{rect.L, rect.T, rect.R, rect.B}, false, false, false);
    canvas.finish();
  }
  // Each byte becomes two hex digits, so the 44 characters cut off below are those 22 bytes.
  const std::vector<uint8_t>& wmf = sink.bytes();
  // The hex text of a Windows metafile in RTF starts behind its 22-byte placeable header.
  const std::string hex = platform::ToHexText(wmf.data(), wmf.size()).substr(44);
  // RTF takes the extent of this metafile type in hundredths of a millimetre. At 96 pixels per
  // inch, 48 pixels become 48 * 2540 / 96 = 1270.
  std::string out = "{\\pict\\wmetafile8\\picw" + std::to_string(MulDiv(options.width, 2540, 96)) + "\\pich" +
                    std::to_string(MulDiv(options.height, 2540, 96));
  out += "\\picscalex100\\picscaley100 " + hex + "}";
  return out;
}

std::string RichView_GetRTFWithCurveSymbols(CurveGraphQuery* Graph, const platform::RtDocument& aRichView) {
  platform::RtfWriteOptions options;
  // The hook captures the document by reference, which holds because the options do not outlive
  // this call.
  options.itemHook = [Graph, &aRichView](const platform::RtItem& item) {
    return RichView_SaveCurveSymbolToRTF(Graph, aRichView, item);
  };
  return aRichView.saveRtf(options);
}
