/*
 * Transfers an annotation's text between its stored fields and a rich-text document, and applies
 * the annotation's alignment, background, font and size to that document. RichView_SetRTF stores a
 * rich and a plain form, and RichView_GetRTF prefers the rich one. RichView_FormatText changes the
 * document alone, never the annotation, and leaves the layout to the caller unless DoFormat is
 * set.
 */
#include <algorithm>

#include "RtDocument.h"
#include "XG_Annotation_Utils.h"
#include "XG_Style_Records.h"

void TAnnotParamClass::RichView_FormatText(platform::RtDocument& aRichView,
                                           const GraphControlQuery* Graph,
                                           bool IsForEditor,
                                           bool DoFormat) const {
  static constexpr platform::RtBoxAlign kBoxAlign[] = {platform::RtBoxAlign::Top, platform::RtBoxAlign::Center,
                                                       platform::RtBoxAlign::Bottom};
  // Clamping keeps an out-of-range stored value inside the table, whose order must match the enum.
  aRichView.setBoxAlign(kBoxAlign[std::clamp<int>(FTextVAlign, gva_Top, gva_Bottom)]);

  platform::RtStyleSheet styles = aRichView.styles();
  styles.background = IsForEditor ? aRichView.controlColor() : Get_BkGroundColor(Graph);
  static constexpr platform::RtAlignment kAlign[] = {platform::RtAlignment::Left, platform::RtAlignment::Center,
                                                     platform::RtAlignment::Right};
  platform::RtParaStyle para;
  para.name = kAnnotParaStyleName;
  para.alignment = kAlign[std::clamp<int>(FTextHAlign, gha_Left, gha_Right)];
  para.background = clNone;
  para.defaultTextStyle = 0;
  styles.paraStyles = {para};
  aRichView.setStyles(styles);
  aRichView.deleteUnusedTextStyles();

  std::string face = DefaultGraphFontName;
  if (FTextIndivFont && !FTextFontName.empty()) {
    face = FTextFontName;
  } else if (Graph != nullptr) {
    face = Graph->Get_FontName();
  }
  int64_t size = 0;
  if (Graph != nullptr && IsForEditor) {
    size = Round_HalfEven(FTextSize / 100.0 * Graph->Get_NominalFontSize());
  } else if (Graph != nullptr) {
    size = Round_HalfEven(Graph->Get_FontSize(TGraphLegendTypes::glg_Numbers) * FTextSize / 100.0);
  } else {
    // FTextSize is a percentage, here of a base of 8: 150 gives 12.
    size = Round_HalfEven(FTextSize / 100.0 * 8);
  }
  // Read again because the earlier copy predates the deletion; writing that one back would restore
  // the removed text styles.
  styles = aRichView.styles();
  for (platform::RtTextStyle& t : styles.textStyles) {
    t.size = static_cast<double>(std::clamp<int64_t>(size, 2, static_cast<int64_t>(platform::kRtMaxFontSize)));
    // Symbol fonts inserted for special characters keep their face.
    if (t.charset != platform::kRtCharsetSymbol) t.face = face;
  }
  aRichView.setStyles(styles);
  if (DoFormat) aRichView.reformat();
}

void TAnnotParamClass::RichView_SetRTF(const platform::RtDocument& aRichView) {
  // Both forms are stored together, so the plain text matches the rich content when
  // RichView_GetRTF falls back to it.
  FTextRVFStream = aRichView.saveRtDoc();
  FText = aRichView.plainText();
}

void TAnnotParamClass::RichView_GetRTF(platform::RtDocument& aRichView) const {
  aRichView.clear();
  if (!FTextRVFStream.empty() && aRichView.loadRtDoc(FTextRVFStream)) return;
  aRichView.addText(FText, 0, "", false, 0);
}
