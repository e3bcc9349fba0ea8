/*
 * Holds the defaults, stream format, copying, style merging and background lookup of one
 * annotation's parameters. StreamWriter and StreamReader are a mirrored pair that must handle the
 * fields in the same order, and Assign copies through the same format. The reader takes the fields
 * first, then repairs them: undecodable rich text is emptied, sizes are limited, and types that
 * older blocks lack are derived from flags.
 */
#include "XG_Annotation_Utils.h"

#include <algorithm>

#include "RtDocCodec.h"
#include "TextCodec.h"
#include "W_Stream_Utils.h"
#include "XG_Stream_Copy.h"
#include "XG_Style_Records.h"

TAnnotParamClass::TAnnotParamClass(const std::string& aDefaultText) { Init(aDefaultText); }

void TAnnotParamClass::Init(const std::string& aDefaultText) {
  FText = aDefaultText.empty() ? "1" : aDefaultText;
  // Rich text takes precedence over FText when a document is loaded, so bytes left from before
  // would hide the new default text.
  FTextRVFStream.clear();
  FTextHAlign = gha_Center;
  FTextVAlign = gva_Center;
  FTextSize = 100;
  FTextIndivFont = false;
  FTextFontName.clear();
  FBkColor = clWhite;
  FBkGroundType = TGraphAnnotColorTypes::gab_AsGraph;
  FFrameColorType = TGraphAnnotColorTypes::gab_AsGraph;
  FFrameStyleType = rst_Rectangle;
  FFrameColor = clBlack;
  FFrameWidth = 1;
  FRelSize = {0.2, 0.2};
}

// The order of the writes is the format. A new field goes last, before the final WriteEnd, with a
// raised kAnnotTextStreamVersion and a matching versioned read.
void TAnnotParamClass::StreamWriter(TWStreamer& S) const {
  S.WriteBegin(kAnnotTextStreamVersion);
  S.WriteString(FText);
  // The font style of the whole text is kept by the rich text; the block stays for older readers.
  StreamWriter_FontStyleSet(TFontStyleSet(), S);
  S.WriteType(FTextHAlign);
  S.WriteType(FTextVAlign);
  S.WriteDummyBytes(1);
  S.WriteInt(FTextSize);
  S.WriteBoolean(FTextIndivFont);
  S.WriteString(FTextFontName);
  S.WriteDummyBytes(4);
  // A reserved byte of value 1, which the reader skips as a dummy byte.
  S.WriteChar(1);
  S.WriteColor(FBkColor);
  // An individual background is stored as both flags False; the exact type follows again as a slot
  // near the end.
  S.WriteBoolean(FBkGroundType == TGraphAnnotColorTypes::gab_Transparent);
  S.WriteBoolean(FBkGroundType == TGraphAnnotColorTypes::gab_AsGraph);
  // True for gab_AsGraph as well as gab_Individual, so this flag alone cannot tell the two apart.
  S.WriteBoolean(FFrameColorType != TGraphAnnotColorTypes::gab_Transparent);
  S.WriteColor(FFrameColor);
  S.WriteInt(FFrameWidth);
  S.WriteZahl(FRelSize.W);
  S.WriteZahl(FRelSize.H);
  S.WriteString(kAnnotTextSignature);
  S.WriteBegin(1);
  S.WriteInt(static_cast<int32_t>(FTextRVFStream.size()));
  if (!FTextRVFStream.empty()) S.WriteBytes(FTextRVFStream.data(), static_cast<int32_t>(FTextRVFStream.size()));
  S.WriteEnd();
  S.WriteType(FBkGroundType);
  S.WriteType(FFrameColorType);
  S.WriteType(FFrameStyleType);
  S.WriteString(FStylename);
  S.WriteEnd();
}

void TAnnotParamClass::StreamReader(TWStreamer& S) {
  const int32_t version = S.ReadBegin(kAnnotTextStreamVersion);
  S.ReadString(FText);
  TFontStyleSet ignored;
  StreamReader_FontStyleSet(S, ignored);
  S.ReadType(FTextHAlign);
  S.ReadType(FTextVAlign);
  S.ReadDummyBytes(1);
  S.ReadInt(FTextSize);
  S.ReadBoolean(FTextIndivFont);
  S.ReadString(FTextFontName);
  S.ReadDummyBytes(4);
  S.ReadDummyBytes(1);
  S.ReadColor(FBkColor);
  bool transparent = false;
  bool asGraph = false;
  bool frameDrawn = false;
  S.ReadBoolean(transparent);
  S.ReadBoolean(asGraph);
  S.ReadBoolean(frameDrawn);
  S.ReadColor(FFrameColor);
  S.ReadInt(FFrameWidth);
  S.ReadZahl(FRelSize.W);
  S.ReadZahl(FRelSize.H);
  std::string signature;
  S.ReadString(signature, 2);
  // A version 1 block has no inner block to open; FTextRVFStream then keeps its previous content.
  if (version >= 2) {
    S.ReadBegin(1);
    int32_t n = 0;
    S.ReadInt(n);
    // The size is outside input: checked against the block before anything is allocated.
    if (n < 0 || n > S.BytesLeft()) throw EBrokenStream();
    std::vector<uint8_t> bytes(static_cast<size_t>(n));
    if (n > 0) S.ReadBytes(bytes.data(), n);
    // The inner block is consumed before its content is judged, so rejected rich text still leaves
    // the stream at the next field.
    S.ReadEnd();
    // Text of another program (another signature, or not our rich-text block: the Windows program stored its own
    // document format here) and damaged blocks are dropped; the plain text then shows.
    if (!platform::EqualsIgnoreAsciiCase(signature, kAnnotTextSignature) ||
        (!bytes.empty() && !platform::DecodeRtDoc(bytes))) {
      bytes.clear();
    }
    FTextRVFStream = std::move(bytes);
  }
  // The last argument is the lowest block version holding the field; for older blocks the variable
  // keeps its value and the version checks below take over.
  S.ReadType(FBkGroundType, 3);
  S.ReadType(FFrameColorType, 4);
  S.ReadType(FFrameStyleType, 4);
  S.ReadString(FStylename, 5);
  S.ReadEnd();
  // A damaged stream must not place a box unboundedly far away (NaN reads as 0).
  FRelSize.W = std::clamp(FRelSize.W, 0.0, 2.0);
  FRelSize.H = std::clamp(FRelSize.H, 0.0, 2.0);
  // The comparisons in clamp are false for NaN, so it passes through; only NaN differs from
  // itself. A stored 3.5 has already become 2.0 and -0.1 has become 0.
  if (!(FRelSize.W == FRelSize.W)) FRelSize.W = 0.0;
  if (!(FRelSize.H == FRelSize.H)) FRelSize.H = 0.0;
  // Should both flags be set, transparent wins.
  if (version < 3) {
    // Before the background type was stored, two flags told it.
    FBkGroundType = transparent ? TGraphAnnotColorTypes::gab_Transparent
                    : asGraph   ? TGraphAnnotColorTypes::gab_AsGraph
                                : TGraphAnnotColorTypes::gab_Individual;
  }
  // From version 4 the stored slot decides, and applying the flag there would turn gab_AsGraph
  // into gab_Individual.
  if (version < 4 && frameDrawn) FFrameColorType = TGraphAnnotColorTypes::gab_Individual;
}

// A field missing from either stream method is not copied.
void TAnnotParamClass::Assign(const TAnnotParamClass& Source) { Assign_ThroughStream(*this, Source); }

// For example, with FTextSize 100 in the old style and 120 in the new, an annotation at 100
// becomes 120, while one set to 80 stays at 80.
void TAnnotParamClass::Assign_Compare(const TAnnotParamClass& P1,
                                      const TAnnotParamClass& P2,
                                      bool /*ForStyleManager*/) {
  using xg_style::TakeOver;
  TakeOver(FTextFontName, P1.FTextFontName, P2.FTextFontName);
  TakeOver(FTextHAlign, P1.FTextHAlign, P2.FTextHAlign);
  TakeOver(FTextVAlign, P1.FTextVAlign, P2.FTextVAlign);
  TakeOver(FTextIndivFont, P1.FTextIndivFont, P2.FTextIndivFont);
  TakeOver(FTextSize, P1.FTextSize, P2.FTextSize);
  TakeOver(FFrameColorType, P1.FFrameColorType, P2.FFrameColorType);
  TakeOver(FFrameStyleType, P1.FFrameStyleType, P2.FFrameStyleType);
  TakeOver(FFrameColor, P1.FFrameColor, P2.FFrameColor);
  TakeOver(FFrameWidth, P1.FFrameWidth, P2.FFrameWidth);
  TakeOver(FBkColor, P1.FBkColor, P2.FBkColor);
  TakeOver(FBkGroundType, P1.FBkGroundType, P2.FBkGroundType);
}

// A transparent background also yields a real colour here, so callers that must not paint have to
// ask IsTransparent.
TColor TAnnotParamClass::Get_BkGroundColor(const GraphControlQuery* Graph) const {
  if (Graph != nullptr && FBkGroundType != TGraphAnnotColorTypes::gab_Individual) {
    return Graph->Get_BkGroundColor(TGraphBkGroundTypes::gbk_GraphRect).C;
  }
  // Also reached for gab_AsGraph and gab_Transparent when Graph is null.
  return FBkColor == clNone ? clWhite : FBkColor;
}
