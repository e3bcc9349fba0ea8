#pragma once

// WI_RichView_Utils: what the program needs around its rich-text documents (annotations, the annotation editor,
// the text editor and its print setup), on the rich-text layer of platform/richtext:
//   - the paragraph-and-font parameters of the editor style (TEditorParaParamClass), the editor style's setup
//     records (TEditorGraphSetupRec, TEditorPrintSetupRec with the header and footer options) and their blocks;
//   - curve symbols inside rich text: a "_____" item tagged "CDID=<identifier>" drawn as that curve's legend
//     sample, relinked after loading and written to RTF as a Windows metafile;
//   - editing commands (back to plain text, a picture from a file), the symbol selector's characters and the
//     page text width taken from the printer.
// The stream blocks are Qt-free; everything else runs on the GUI thread.
//
// Stream blocks (TWStreamer; slots are 4-byte enumeration ordinals, reserved bytes written 0 and skipped):
//   TEditorFontRec        v1  Name; Int32 Size; font-style block; Color; BkColor
//   TEditorGraphSetupRec  v1  Units slot; 4 + 48 reserved bytes; StyleName
//   header options        v1  Int32 7, seven Booleans (dho_ order); another count skips that many bytes and reads
//                             as the empty set
//   TEditorPrintSetupRec  v2  Units slot; Margin_Left, _Right, _Top, _Bottom Doubles; header options;
//                             FontHeader; FontFooter; PrinterName; Int32 Orientation; Int32 PaperSize; CompanyName,
//                             Address1, Address2; from v2 GraphPrintItems (set block of 10)
//   TEditorParaParamClass v1  FParaName; FHorizAlign slot; FUnits slot; FIndentLeft, FIndentRight, FIndentFirst
//                             Doubles; FSpaceBefore, FSpaceAfter, FLineSpacing Int32; FFont block;
//                             FNextParaName; FKeyShortCut

#include <array>
#include <cstdint>
#include <functional>
#include <optional>
#include <span>
#include <string>
#include <string_view>

#include "Canvas.h"
#include "GraphQueries.h"
#include "RtContent.h"
#include "RtStyleSheet.h"
#include "W_Stream.h"
#include "W_Utils.h"
#include "XG_Utils.h"

namespace platform {
class RtDocument;
class RtEditor;
struct RtSymbolPaint;
}  // namespace platform

// What the printed page header and footer show; the member order is stored (never reorder).
enum class TEditorHeaderOptionTypes : uint8_t {
  dho_DocTitle,
  dho_CompanyName,
  dho_HeaderLine,
  dho_Date,
  dho_Address,
  dho_PageNumber,
  dho_FooterLine
};
template <>
struct EnumTraits<TEditorHeaderOptionTypes> {
  static constexpr std::array<std::string_view, 7> Names{"dho_DocTitle",  "dho_CompanyName", "dho_HeaderLine",
                                                         "dho_Date",      "dho_Address",     "dho_PageNumber",
                                                         "dho_FooterLine"};
  static constexpr int32_t Count = 7;
};
using TEditorHeaderOptionSet = EnumSet8<TEditorHeaderOptionTypes>;

// Graphs placed in an editor document: the unit of their sizes and the layout style they take.
struct TEditorGraphSetupRec {
  TMarginUnitTypes Units = mu_Millimeter;
  std::string StyleName;
  friend bool operator==(const TEditorGraphSetupRec&, const TEditorGraphSetupRec&) = default;
};

// The print setup of an editor document.  The defaults are the editor style's.
struct TEditorPrintSetupRec {
  TMarginUnitTypes Units = mu_Millimeter;
  double Margin_Left = 0.0;  // in Units
  double Margin_Right = 0.0;
  double Margin_Top = 0.0;
  double Margin_Bottom = 0.0;
  TEditorHeaderOptionSet HeaderOptions;
  TEditorFontRec FontHeader;
  TEditorFontRec FontFooter;
  std::string PrinterName;
  int32_t PaperSize = 0;    // Windows paper code
  int32_t Orientation = 0;  // Windows orientation code
  std::string CompanyName;
  std::string Address1;
  std::string Address2;
  TGraphDoExtPaintSet GraphPrintItems;  // which parts of embedded graphs are printed
  friend bool operator==(const TEditorPrintSetupRec&, const TEditorPrintSetupRec&) = default;
};

void StreamWriter_EditorFontRec(const TEditorFontRec& aRec, TWStreamer& S);
void StreamReader_EditorFontRec(TEditorFontRec& aRec, TWStreamer& S);
void StreamWriter_EditorGraphSetupRec(const TEditorGraphSetupRec& aRec, TWStreamer& S);
void StreamReader_EditorGraphSetupRec(TEditorGraphSetupRec& aRec, TWStreamer& S);
void StreamWriter_EditorHeaderOptions(TEditorHeaderOptionSet aSet, TWStreamer& S);
void StreamReader_EditorHeaderOptions(TEditorHeaderOptionSet& aSet, TWStreamer& S);
void StreamWriter_EditorPrintSetupRec(const TEditorPrintSetupRec& aRec, TWStreamer& S);
void StreamReader_EditorPrintSetupRec(TEditorPrintSetupRec& aRec, TWStreamer& S);

// All five fields.
void Copy_EditorFontRec(TEditorFontRec& aTarget, const TEditorFontRec& aSource);
// The take-over of a style change: each of Name (equal also ignoring case), Size, StyleSet, Color, BkColor that
// still equals aOld's takes aNew's.
void Compare_EditorFontRec(TEditorFontRec& aTarget, const TEditorFontRec& aNew, const TEditorFontRec& aOld);

// The paragraph and font parameters of the text editor style.
class TEditorParaParamClass : public TObject {
 public:
  TEditorParaParamClass() { Init(); }
  // "Normal", left, the program-wide default margin unit, no indents or spacing, 100 %, "Verdana" 10 in the
  // window-text colour on no background, no next style, no shortcut.
  void Init();
  void StreamWriter(TWStreamer& S) const;
  void StreamReader(TWStreamer& S);
  void Assign(const TEditorParaParamClass& Source);
  // Each of FHorizAlign, the three indents, FSpaceBefore, FSpaceAfter, FLineSpacing and FNextParaName (ignoring
  // case) that equals P2's takes P1's, then the font by Compare_EditorFontRec.  FParaName, FUnits and FKeyShortCut
  // stay; ForStyleManager changes nothing.
  void Assign_Compare(const TEditorParaParamClass& P1, const TEditorParaParamClass& P2, bool ForStyleManager);
  // A paragraph style: name, alignment, the indents in screen pixels, space before and after, line spacing.
  void Get_ParaInfo(platform::RtParaStyle& ParaInfo) const;
  // The same values, each taken only where PaI still equals OldPaI (the user's own changes survive).
  void Get_ParaInfo_Conditional(const platform::RtParaStyle& OldPaI, platform::RtParaStyle& PaI) const;
  // A text style: face, size, bold, italic and underline (set or cleared; strike-out is not carried over),
  // colour and background.
  void Get_FontInfo(platform::RtTextStyle& FontInfo) const;
  // The same, each property (each style bit on its own) only where FI still equals OldFI.
  void Get_FontInfo_Conditional(const platform::RtTextStyle& OldFI, platform::RtTextStyle& FI) const;

  std::string FParaName;
  platform::RtAlignment FHorizAlign = platform::RtAlignment::Left;
  TMarginUnitTypes FUnits = mu_Millimeter;  // of the three indents
  double FIndentLeft = 0.0;
  double FIndentRight = 0.0;
  double FIndentFirst = 0.0;
  int32_t FSpaceBefore = 0;    // pixels
  int32_t FSpaceAfter = 0;     // pixels
  int32_t FLineSpacing = 100;  // percent
  TEditorFontRec FFont;
  std::string FNextParaName;
  std::string FKeyShortCut;
};

// ---------------------------------------------------------------------------------------------------------------
// Page text width

// What the page text width needs of a printer: the physical page width and left offset in printer pixels and the
// printer's pixels per inch.
struct PrinterPageInfo {
  int32_t PageWidth = 0;
  int32_t LeftOffset = 0;
  int32_t PixelsPerInch = 0;
};
// The printer information for a paper size and an orientation (Windows codes), or none.
using PrinterPageQuery = std::function<std::optional<PrinterPageInfo>(int32_t PaperSize, int32_t Orientation)>;
// Replaces the query (tests); an empty query restores the printer's.
void Set_PrinterPageQuery(PrinterPageQuery aQuery);
// None when no printer is installed; otherwise the current printer takes the setup's paper size and orientation
// (it keeps them afterwards) and answers its page; any failure gives none.
std::optional<PrinterPageInfo> Get_PrinterInfoContext(const TEditorPrintSetupRec& aSetup);
// Mode 0: the editor's text wraps at its window (client text width, minimum and maximum text width 0).  Mode 1:
// a fixed page, minimum and maximum text width ceil(1.05 * (W - left margin - right margin)) with W the printer
// page width in screen pixels (screen pixels per inch * (page width - left offset) div printer pixels per inch);
// without printer information as mode 0.  Other modes change nothing.
void RichViewEdit_SetPageTextWidth(platform::RtEditor& Editor, const TEditorPrintSetupRec& aSetup, int32_t Mode);

// ---------------------------------------------------------------------------------------------------------------
// Editing

// Back to plain text.  The items the selection covers by at least one character (an item the selection only
// touches at its start or end is not covered) get text style 0 and lose their tags, as one undo step, the unused
// text styles go and the selection is kept.  Without such items the typing style becomes 0 and, when the item at
// the caret is a curve symbol, an untagged blank is inserted (so that typing does not extend the symbol).
void RichViewEdit_ResetToPlainText(platform::RtEditor& Editor);

// The open-picture dialog: the filter below, folder and filter index from "RecentPath_Picture" and
// "LastFilterIndex_Picture" of aSection in the user's settings (documents folder and 0 by default).  On OK the
// picture is inserted at the caret, named by the bare file name, on the baseline; folder and index are written
// back and the project is marked modified ($9801).  A file that cannot be read or decoded shows the file-open
// error with its name.  True when the dialog was confirmed.
bool RichViewEdit_InsertPictureFromFile(const std::string& aSection, platform::RtEditor& Editor);
inline constexpr char kPictureFileFilter[] =
    "All (*.jpg;*.jpeg;*.png;*.bmp;*.ico;*.emf;*.wmf)|*.jpg;*.jpeg;*.png;*.bmp;*.ico;*.emf;*.wmf|"
    "Windows bitmap (*.bmp)|*.bmp|PNG bitmap (*.png)|*.png|JPG bitmap (*.jpg)|*.jpg|"
    "Windows metafile (*.wmf)|*.wmf|Enhanced metafile (*.emf)|*.emf";
// The words of the dialogs' settings keys ("%s_%s" with "RecentPath" and "LastFilterIndex"); only "Picture" is
// used.
inline constexpr const char* kRichViewFileKinds[] = {"Text", "Picture"};

// The characters of the symbol selector: UTF-16 codes 32 to 47, 58 to 126 and 161 to 254, ascending.
std::u16string Get_SymbolSelectorChars();

// ---------------------------------------------------------------------------------------------------------------
// Curve symbols

// Inserts at the caret, as three tagged insertions in the current text style: a blank, the symbol of the curve,
// a blank; then, when aText is not empty, aText and a paragraph break.
void RichViewEdit_InsertCurveSymbol(platform::RtEditor& Editor, int64_t aCurveID, const std::string& aText);
// Appends to a read-only document: a blank to the last paragraph in text style 0, the symbol starting a new
// paragraph (text style 0, paragraph style 0), a blank, then aText when not empty.
void RichView_AddCurveSymbol(platform::RtDocument& aRichView, int64_t aCurveID, const std::string& aText);
// After loading: every item with a curve-symbol tag whose identifier is a previous identity of aCurves names
// that curve's current identity; the others lose their tags (a symbol becomes the text "_____").
void RichView_RelinkCurveSymbols(platform::RtDocument& aRichView, std::span<const CurveIdentityPair> aCurves);
// Every curve symbol with a numeric identifier gets the rectangle (0, 0, w, h div 2), (w, h) the extent of
// "_____" in text style 0.
void RichView_SetCurveSymbolRects(platform::RtDocument& aRichView);
// The symbol painter of a document shown on a curve graph (RtDocument::setSymbolPainter): nothing unless Graph
// is a curve graph that shows legends; a symbol whose identifier names no curve of the graph loses its tag and
// shows as text; otherwise the curve's legend sample is drawn into (Left + SpaceBefore, Top + Height div 10 + 2)
// with Width and Height - 2, the symbol's rectangle becomes (0, 0, Width, Height div 2) and true is returned.
bool RichView_DrawCurveSymbol(CurveGraphQuery* Graph,
                              platform::RtDocument& aRichView,
                              platform::Canvas& Canvas,
                              const platform::RtSymbolPaint& Item);
// The RTF of a curve symbol of a curve graph with legends: a Windows metafile of the symbol rectangle's inclusive
// size (comments AppCompanyName and AppTitle; clear brush; the legend sample in the rectangle) written as
// "{\pict\wmetafile8\picw%d\pich%d\picscalex100\picscaley100 " (0.01 mm), the metafile's hex text without the
// 22-byte placeable header, "}".  Nothing for other items (they are written as themselves).
std::optional<std::string> RichView_SaveCurveSymbolToRTF(CurveGraphQuery* Graph,
                                                         const platform::RtDocument& aRichView,
                                                         const platform::RtItem& Item);
// The document as RTF with its curve symbols written by RichView_SaveCurveSymbolToRTF.
std::string RichView_GetRTFWithCurveSymbols(CurveGraphQuery* Graph, const platform::RtDocument& aRichView);
