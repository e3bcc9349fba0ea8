#pragma once

// TAnnotParamClass: everything that describes one text annotation of a graph apart from its position: the text
// (as a rich-text document and as plain text), its alignment and font, its background, its frame and its size
// relative to the graph.  Owned by a graph annotation (TGraphAnnot), an annotation style and the annotation
// dialog; a value-like parameter holder whose fields those owners read and write directly.  GUI thread.
//
// The annotation text stream (StreamWriter), a TWStreamer block of version 5; a field the stored version does not
// have keeps its value when read:
//   v1  FText (string); font-style block, always four False, read and ignored; FTextHAlign, FTextVAlign (slots);
//       1 reserved byte (0); FTextSize (Int32); FTextIndivFont (Boolean); FTextFontName (string); 4 reserved bytes
//       (0); 1 reserved byte (1); FBkColor (colour); Booleans: background transparent, background as graph, frame
//       drawn; FFrameColor (colour); FFrameWidth (Int32); FRelSize.W, FRelSize.H (Doubles)
//   v2  the signature "Mertan TuroEditor 000 1.000"; the rich text: inner block of version 1 holding Int32 N and
//       N bytes of our rich-text block (platform/richtext/RtDocCodec.h)
//   v3  FBkGroundType (slot)
//   v4  FFrameColorType, FFrameStyleType (slots)
//   v5  FStylename (string)
// After reading: FRelSize is clamped into [0, 2]; from v2 the rich text is dropped when the signature differs
// (ignoring case), when its bytes are not our rich-text block (documents of the Windows program carry another
// format there) or when that block is damaged, so the annotation then shows FText; below v3 the background type
// comes from the two flags, below v4 a drawn frame makes the frame colour individual.  N is checked against the
// bytes left before anything is allocated (the broken-stream error otherwise).
//
// FText is the plain text of the document in full Unicode (UTF-8): paragraphs joined by CR LF, curve symbols as
// "_____".  The stream code is Qt-free: reading needs no QGuiApplication.

#include <cstdint>
#include <string>
#include <vector>

#include "GraphQueries.h"
#include "W_Stream.h"
#include "W_Utils.h"
#include "XG_Utils.h"

namespace platform {
class RtDocument;
}

inline constexpr char kAnnotTextSignature[] = "Mertan TuroEditor 000 1.000";
inline constexpr int32_t kAnnotTextStreamVersion = 5;
// The one paragraph style of annotation texts.
inline constexpr char kAnnotParaStyleName[] = "MTAnnot";

class TAnnotParamClass : public TObject {
 public:
  // Create: the defaults of Init.
  explicit TAnnotParamClass(const std::string& aDefaultText = std::string());

  // The defaults: FText := aDefaultText, or "1" when it is empty; the rich text emptied; centre, centre; 100 %;
  // no individual font; white individual background shown as the graph's; frame as the graph's, a rectangle,
  // black, 1 pixel; relative size (0.2, 0.2).  FStylename stays.
  void Init(const std::string& aDefaultText);

  void StreamWriter(TWStreamer& S) const;
  // Reads the block above; EBrokenStream for damaged framing (the object is then in an unspecified state).
  void StreamReader(TWStreamer& S);
  // Every stored field, through a memory stream (the reader's corrections apply to the copy).
  void Assign(const TAnnotParamClass& Source);
  // A style change from P2 (old style) to P1 (new style): each of FTextFontName, FTextHAlign, FTextVAlign,
  // FTextIndivFont, FTextSize, FFrameColorType, FFrameStyleType, FFrameColor, FFrameWidth, FBkColor,
  // FBkGroundType that still equals P2's takes P1's.  Text, rich text, FRelSize and FStylename stay;
  // ForStyleManager changes nothing.
  void Assign_Compare(const TAnnotParamClass& P1, const TAnnotParamClass& P2, bool ForStyleManager);

  bool IsTransparent() const { return FBkGroundType == TGraphAnnotColorTypes::gab_Transparent; }
  // A circle frame keeps the annotation square.
  bool IsIsometric() const { return FFrameStyleType == rst_Circle; }
  // The graph's gbk_GraphRect background for gab_AsGraph and gab_Transparent when Graph is a graph control,
  // else FBkColor with clNone shown as white.
  TColor Get_BkGroundColor(const GraphControlQuery* Graph) const;

  // Prepares a document for showing the text: its vertical alignment from FTextVAlign; its background colour (the
  // document's control colour for an editor, else Get_BkGroundColor); one paragraph style "MTAnnot" (no
  // background, default text style 0, aligned by FTextHAlign) for all paragraphs; unused text styles removed;
  // every text style at the font size, and every one that is not of the symbol character set in the font face
  // (FTextFontName when FTextIndivFont and not empty, else the graph's font name, else "Verdana").  Font size, at
  // least 2: round(FTextSize / 100 * nominal size) for an editor on a graph control, round(number font size *
  // FTextSize / 100) for a graph control, round(FTextSize / 100 * 8) without one.  With DoFormat the document is
  // laid out again.
  void RichView_FormatText(platform::RtDocument& aRichView,
                           const GraphControlQuery* Graph,
                           bool IsForEditor,
                           bool DoFormat) const;
  // Stores the whole document: the rich text as our rich-text block, FText as its plain text.
  void RichView_SetRTF(const platform::RtDocument& aRichView);
  // Loads the parameters into the document: the rich text when there is one (and it reads), else FText as text
  // in text style 0 (one item per paragraph).  The document is not restyled here.
  void RichView_GetRTF(platform::RtDocument& aRichView) const;

  // Fields, in stored order (see the stream above).
  std::string FStylename;
  std::string FText;
  std::vector<uint8_t> FTextRVFStream;  // our rich-text block; empty: plain text only
  THorizAlignTypes FTextHAlign = gha_Center;
  TVertAlignTypes FTextVAlign = gva_Center;
  int32_t FTextSize = 100;  // percent of the graph's font size
  bool FTextIndivFont = false;
  std::string FTextFontName;
  TColor FBkColor = clWhite;
  TGraphAnnotColorTypes FBkGroundType = TGraphAnnotColorTypes::gab_AsGraph;
  TGraphAnnotColorTypes FFrameColorType = TGraphAnnotColorTypes::gab_AsGraph;
  TRectStyleTypes FFrameStyleType = rst_Rectangle;
  TColor FFrameColor = clBlack;
  int32_t FFrameWidth = 1;
  T2DimRec FRelSize{0.2, 0.2};  // fractions of the graph rectangle's width and height
};
