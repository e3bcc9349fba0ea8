/*
 * Writes and reads the editor style's records as versioned stream blocks and turns paragraph and
 * font parameters into rich-text styles. Each writer and its reader pass through the same fields
 * in the same order between a begin and an end call, and the larger blocks nest the font block.
 * TEditorParaParamClass holds the values of one style, fills the platform's paragraph and text
 * styles from them and copies itself through its own block. The conditional methods first build
 * the complete style and then merge it value by value, so a value that has moved away from the old
 * one is kept.
 */
#include "WI_RichView_Utils.h"

#include "W_Procs_Geometry.h"
#include "W_Stream_Utils.h"
#include "W_Strings.h"
#include "XG_Filer.h"
#include "XG_Stream_Copy.h"
#include "XG_Style_Records.h"

// ---------------------------------------------------------------------------------------------------------------
// Record blocks

void StreamWriter_EditorFontRec(const TEditorFontRec& aRec, TWStreamer& S) {
  S.WriteBegin(1);
  S.WriteString(aRec.Name);
  S.WriteInt(aRec.Size);
  StreamWriter_FontStyleSet(aRec.StyleSet, S);
  S.WriteColor(aRec.Color);
  S.WriteColor(aRec.BkColor);
  S.WriteEnd();
}

void StreamReader_EditorFontRec(TEditorFontRec& aRec, TWStreamer& S) {
  S.ReadBegin(1);
  S.ReadString(aRec.Name);
  S.ReadInt(aRec.Size);
  StreamReader_FontStyleSet(S, aRec.StyleSet);
  S.ReadColor(aRec.Color);
  S.ReadColor(aRec.BkColor);
  S.ReadEnd();
}

void StreamWriter_EditorGraphSetupRec(const TEditorGraphSetupRec& aRec, TWStreamer& S) {
  S.WriteBegin(1);
  S.WriteType(aRec.Units);
  // The reserved bytes, 4 + 48 = 52, lie between the units and the name. The reader must skip the
  // same number, or StyleName would be read from the wrong place.
  S.WriteDummyBytes(4);
  S.WriteDummyBytes(48);
  S.WriteString(aRec.StyleName);
  S.WriteEnd();
}

void StreamReader_EditorGraphSetupRec(TEditorGraphSetupRec& aRec, TWStreamer& S) {
  S.ReadBegin(1);
  S.ReadType(aRec.Units);
  S.ReadDummyBytes(4);
  S.ReadDummyBytes(48);
  S.ReadString(aRec.StyleName);
  S.ReadEnd();
}

void StreamWriter_EditorHeaderOptions(TEditorHeaderOptionSet aSet, TWStreamer& S) {
  // The member count goes into the block along with the flags. By the stream format a set stored
  // with another count reads as empty, so an added option would drop the sets already saved.
  StreamWriter_Set(aSet, EnumTraits<TEditorHeaderOptionTypes>::Count, S);
}

void StreamReader_EditorHeaderOptions(TEditorHeaderOptionSet& aSet, TWStreamer& S) { StreamReader_Set(aSet, S); }

void StreamWriter_EditorPrintSetupRec(const TEditorPrintSetupRec& aRec, TWStreamer& S) {
  S.WriteBegin(2);
  S.WriteType(aRec.Units);
  S.WriteZahl(aRec.Margin_Left);
  S.WriteZahl(aRec.Margin_Right);
  S.WriteZahl(aRec.Margin_Top);
  S.WriteZahl(aRec.Margin_Bottom);
  StreamWriter_EditorHeaderOptions(aRec.HeaderOptions, S);
  StreamWriter_EditorFontRec(aRec.FontHeader, S);
  StreamWriter_EditorFontRec(aRec.FontFooter, S);
  S.WriteString(aRec.PrinterName);
  // The orientation comes before the paper size in this block.
  S.WriteInt(aRec.Orientation);
  S.WriteInt(aRec.PaperSize);
  S.WriteString(aRec.CompanyName);
  S.WriteString(aRec.Address1);
  S.WriteString(aRec.Address2);
  StreamWriter_GraphDoExtPaintSet(aRec.GraphPrintItems, S);
  S.WriteEnd();
}

void StreamReader_EditorPrintSetupRec(TEditorPrintSetupRec& aRec, TWStreamer& S) {
  // The version found in the stream is kept because it decides whether the last field is present.
  // The nested font blocks carry versions of their own.
  const int32_t version = S.ReadBegin(2);
  S.ReadType(aRec.Units);
  S.ReadZahl(aRec.Margin_Left);
  S.ReadZahl(aRec.Margin_Right);
  S.ReadZahl(aRec.Margin_Top);
  S.ReadZahl(aRec.Margin_Bottom);
  StreamReader_EditorHeaderOptions(aRec.HeaderOptions, S);
  StreamReader_EditorFontRec(aRec.FontHeader, S);
  StreamReader_EditorFontRec(aRec.FontFooter, S);
  S.ReadString(aRec.PrinterName);
  // Both codes are plain Int32 values, so reading them in the record's member order (paper size
  // first) would exchange them without any error.
  S.ReadInt(aRec.Orientation);
  S.ReadInt(aRec.PaperSize);
  S.ReadString(aRec.CompanyName);
  S.ReadString(aRec.Address1);
  S.ReadString(aRec.Address2);
  // Version 1 blocks have no graph print items: the record keeps what it holds.
  if (version >= 2) StreamReader_GraphDoExtPaintSet(aRec.GraphPrintItems, S);
  S.ReadEnd();
}

void Copy_EditorFontRec(TEditorFontRec& aTarget, const TEditorFontRec& aSource) {
  // Fields are copied one by one: a field added to the record needs a line here, in
  // Compare_EditorFontRec and in both stream functions.
  aTarget.Name = aSource.Name;
  aTarget.Size = aSource.Size;
  aTarget.StyleSet = aSource.StyleSet;
  aTarget.Color = aSource.Color;
  aTarget.BkColor = aSource.BkColor;
}

void Compare_EditorFontRec(TEditorFontRec& aTarget, const TEditorFontRec& aNew, const TEditorFontRec& aOld) {
  using xg_style::TakeOver;
  // With an old "Verdana" and a new "Arial", a target "verdana" becomes "Arial", while "Tahoma"
  // stays. Sizes follow the same rule: with old 10 and new 12, a 10 becomes 12 and a 14 stays.
  if (IsEqualText(aTarget.Name, aOld.Name)) aTarget.Name = aNew.Name;
  TakeOver(aTarget.Size, aNew.Size, aOld.Size);
  // The style set is compared as a whole: if the old set is bold, a target that is bold and italic
  // keeps both and takes nothing from the new set. Get_FontInfo_Conditional decides bit by bit
  // instead.
  TakeOver(aTarget.StyleSet, aNew.StyleSet, aOld.StyleSet);
  TakeOver(aTarget.Color, aNew.Color, aOld.Color);
  TakeOver(aTarget.BkColor, aNew.BkColor, aOld.BkColor);
}

// ---------------------------------------------------------------------------------------------------------------
// TEditorParaParamClass

void TEditorParaParamClass::Init() {
  FParaName = "Normal";
  FHorizAlign = platform::RtAlignment::Left;
  // Takes the default as it is at this moment and replaces the member initializer's millimetres,
  // since the constructor runs Init.
  FUnits = DefaultMarginUnit;
  FIndentLeft = 0.0;
  FIndentRight = 0.0;
  FIndentFirst = 0.0;
  FSpaceBefore = 0;
  FSpaceAfter = 0;
  FLineSpacing = 100;
  // The values are matched by position: name, size, style set, colour, background. Reordering the
  // members of TEditorFontRec would change what they mean here.
  FFont = TEditorFontRec{"Verdana", 10, TFontStyleSet(), clWindowText, clNone};
  FNextParaName.clear();
  FKeyShortCut.clear();
}

void TEditorParaParamClass::StreamWriter(TWStreamer& S) const {
  S.WriteBegin(1);
  S.WriteString(FParaName);
  S.WriteType(FHorizAlign);
  S.WriteType(FUnits);
  S.WriteZahl(FIndentLeft);
  S.WriteZahl(FIndentRight);
  S.WriteZahl(FIndentFirst);
  S.WriteInt(FSpaceBefore);
  S.WriteInt(FSpaceAfter);
  S.WriteInt(FLineSpacing);
  StreamWriter_EditorFontRec(FFont, S);
  S.WriteString(FNextParaName);
  S.WriteString(FKeyShortCut);
  S.WriteEnd();
}

void TEditorParaParamClass::StreamReader(TWStreamer& S) {
  S.ReadBegin(1);
  S.ReadString(FParaName);
  S.ReadType(FHorizAlign, -1, 0, platform::kRtAlignmentCount);
  S.ReadType(FUnits);
  S.ReadZahl(FIndentLeft);
  S.ReadZahl(FIndentRight);
  S.ReadZahl(FIndentFirst);
  S.ReadInt(FSpaceBefore);
  S.ReadInt(FSpaceAfter);
  S.ReadInt(FLineSpacing);
  StreamReader_EditorFontRec(FFont, S);
  S.ReadString(FNextParaName);
  S.ReadString(FKeyShortCut);
  S.ReadEnd();
}

// The copy goes through the stream block, so a field missing from StreamWriter or StreamReader
// would not be copied either.
void TEditorParaParamClass::Assign(const TEditorParaParamClass& Source) { Assign_ThroughStream(*this, Source); }

void TEditorParaParamClass::Assign_Compare(const TEditorParaParamClass& P1,
                                           const TEditorParaParamClass& P2,
                                           bool /*ForStyleManager*/) {
  using xg_style::TakeOver;
  TakeOver(FHorizAlign, P1.FHorizAlign, P2.FHorizAlign);
  TakeOver(FIndentLeft, P1.FIndentLeft, P2.FIndentLeft);
  TakeOver(FIndentRight, P1.FIndentRight, P2.FIndentRight);
  TakeOver(FIndentFirst, P1.FIndentFirst, P2.FIndentFirst);
  TakeOver(FSpaceBefore, P1.FSpaceBefore, P2.FSpaceBefore);
  TakeOver(FSpaceAfter, P1.FSpaceAfter, P2.FSpaceAfter);
  TakeOver(FLineSpacing, P1.FLineSpacing, P2.FLineSpacing);
  if (IsEqualText(FNextParaName, P2.FNextParaName)) FNextParaName = P1.FNextParaName;
  Compare_EditorFontRec(FFont, P1.FFont, P2.FFont);
}

void TEditorParaParamClass::Get_ParaInfo(platform::RtParaStyle& ParaInfo) const {
  ParaInfo.name = FParaName;
  ParaInfo.alignment = FHorizAlign;
  // Indents are held in FUnits and converted here, while the two spacings below are already pixels
  // and pass unchanged.
  ParaInfo.leftIndent = MarginUnitToPixels(FUnits, FIndentLeft);
  ParaInfo.rightIndent = MarginUnitToPixels(FUnits, FIndentRight);
  ParaInfo.firstIndent = MarginUnitToPixels(FUnits, FIndentFirst);
  ParaInfo.spaceBefore = FSpaceBefore;
  ParaInfo.spaceAfter = FSpaceAfter;
  ParaInfo.lineSpacing = FLineSpacing;
}

void TEditorParaParamClass::Get_ParaInfo_Conditional(const platform::RtParaStyle& OldPaI,
                                                     platform::RtParaStyle& PaI) const {
  using xg_style::TakeOver;
  // Starting from a blank style is enough, because Get_ParaInfo sets all eight values merged
  // below. The comparison uses converted indents: with an old left indent of 10 pixels and 15
  // here, a 10 becomes 15 and a 20 stays.
  platform::RtParaStyle mine;
  Get_ParaInfo(mine);
  TakeOver(PaI.name, mine.name, OldPaI.name);
  TakeOver(PaI.alignment, mine.alignment, OldPaI.alignment);
  TakeOver(PaI.leftIndent, mine.leftIndent, OldPaI.leftIndent);
  TakeOver(PaI.rightIndent, mine.rightIndent, OldPaI.rightIndent);
  TakeOver(PaI.firstIndent, mine.firstIndent, OldPaI.firstIndent);
  TakeOver(PaI.spaceBefore, mine.spaceBefore, OldPaI.spaceBefore);
  TakeOver(PaI.spaceAfter, mine.spaceAfter, OldPaI.spaceAfter);
  TakeOver(PaI.lineSpacing, mine.lineSpacing, OldPaI.lineSpacing);
}

void TEditorParaParamClass::Get_FontInfo(platform::RtTextStyle& FontInfo) const {
  FontInfo.face = FFont.Name;
  FontInfo.size = FFont.Size;
  FontInfo.bold = FFont.StyleSet.Contains(gfsBold);
  FontInfo.italic = FFont.StyleSet.Contains(gfsItalic);
  FontInfo.underline = FFont.StyleSet.Contains(gfsUnderline);
  FontInfo.color = FFont.Color;
  FontInfo.background = FFont.BkColor;
}

void TEditorParaParamClass::Get_FontInfo_Conditional(const platform::RtTextStyle& OldFI,
                                                     platform::RtTextStyle& FI) const {
  using xg_style::TakeOver;
  // Starts as a copy of FI, so whatever Get_FontInfo does not set matches the caller's style. Only
  // the seven properties below are merged back into FI.
  platform::RtTextStyle mine = FI;
  Get_FontInfo(mine);
  TakeOver(FI.face, mine.face, OldFI.face);
  TakeOver(FI.size, mine.size, OldFI.size);
  TakeOver(FI.bold, mine.bold, OldFI.bold);
  TakeOver(FI.italic, mine.italic, OldFI.italic);
  TakeOver(FI.underline, mine.underline, OldFI.underline);
  TakeOver(FI.color, mine.color, OldFI.color);
  TakeOver(FI.background, mine.background, OldFI.background);
}

std::u16string Get_SymbolSelectorChars() {
  std::u16string chars;
  // Both ends of a range are included, giving 16 + 69 + 94 = 179 characters. The gaps leave out
  // the digits (48 to 57) and the codes 127 to 160, so a position in the string is not a character
  // code: index 16 holds code 58, the colon.
  for (const auto& [from, to] : {std::pair{32, 47}, std::pair{58, 126}, std::pair{161, 254}}) {
    for (int c = from; c <= to; ++c) chars += static_cast<char16_t>(c);
  }
  return chars;
}
