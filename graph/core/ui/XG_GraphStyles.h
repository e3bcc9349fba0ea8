#pragma once

// Graph styles: named, reusable bundles of presentation settings, one class per kind, all derived from
// TGraphStyle_Base (itself a graph item of type gi_Style, so styles travel on the graph-items clipboard):
//   gst_Layout   TGraphStyle_Layout   the complete look of a graph (records of XG_Style_Records.h, contour settings,
//                                     user icons)
//   gst_Picture  TGraphStyle_Picture  how a graph is copied or exported as a picture (TGraphCopyPicRec)
//   gst_Annot    TGraphStyle_Annot    text and formatting of an annotation box (TAnnotParamClass)
//   gst_Editor   TGraphStyle_Editor   page, print and paragraph settings of the rich-text editor and the name of
//                                     the layout style of its graphs
// gst_Settings has no class.
//
// Inheritance is value-based: a style may name an ancestor of its kind and keeps a snapshot of the ancestor's values
// taken when the link was made.  When the ancestor changes, its new values flow into every field of the descendant
// that still equals the snapshot (Assign_Compare, the take-over rule); the user's own changes survive.  Style names
// compare ignoring case; styles carry 64-bit identities from the library-wide counter.
//
// Copies go through a memory stream (Assign), so a copy always equals what a file would hold.
//
// Stream blocks.  Base block, version 2: Int64 FID; Type FStyleType; 4 reserved; strings FStylename,
// FAncestorName, FPrevStyleName, FNodePath, FOldStyleName (from version 2; a version-1 block sets it to the name
// read).  While FPreserveAdminOnStreaming is True the base block is written empty and its content skipped on reading
// (the stored kind is never taken: a style's kind is its class).  After the base block: layout block version 3
// (XG_GraphStyles_Layout.cpp), picture block 1 { copy-picture block }, annotation block 1 { annotation text stream },
// editor block 1 { graph setup block; print setup block; paragraph parameters }.
//
// Ownership: a style owns its ancestor snapshot and its payload objects.  GUI thread.

#include <cstdint>
#include <memory>
#include <string>

#include "WI_RichView_Utils.h"
#include "W_Stream.h"
#include "XG_Annotation_Utils.h"
#include "XG_ContourColors.h"
#include "XG_GraphItemBase.h"
#include "XG_Style_Records.h"
#include "XG_Utils_Records.h"

// Check number of the style factory called with a kind that has no class.
inline constexpr int32_t kCheckStyleTypeNoClass = 84;
inline constexpr int32_t kGraphStyleBaseStreamVersion = 2;

class TGraphStyle_Base : public TGraphItemBase {
 public:
  ~TGraphStyle_Base() override;

  // Styles are never duplicated as graph items: nullptr.
  std::unique_ptr<TGraphItemBase> Duplicate() const override;
  // A layout style suits cartesian, polar and contour graphs; every other kind no graph type.
  TGraphSet SuitableFor() const override;
  std::string GetAsText() const override;
  void StreamWriter(TWStreamer& S) const override;
  void StreamReader(TWStreamer& S) override;

  // The defaults of the kind.
  virtual void Init_Base();
  // The inheritance merge: Source holds the new values, Old the values this style was derived from.  Unless
  // KeepNames, the name, node path and ancestor name come from Source and the old and previous names become the new
  // name.  The payload is merged only when Source is of this style's class, field by field by the take-over rule.
  virtual void Assign_Compare(const TGraphStyle_Base& Source, const TGraphStyle_Base& Old, bool KeepNames);
  // The base: both are of the same kind; the layout style also compares all its values.
  virtual bool HasSameValues(const TGraphStyle_Base& aStyle) const;
  // Frees the snapshot; with an ancestor the snapshot becomes a full copy of it, without one the ancestor is reset.
  virtual void Create_OrgAncStyle(const TGraphStyle_Base* aAncStyle);
  // Follows a rename of another style (aGS with its FPrevStyleName and new FStylename); nothing in the base.
  virtual void UpdateReferencedStyleNames(const TGraphStyle_Base& aGS);

  // Copies Source through a memory stream.  PreserveAdmin True copies values only (ID, kind and all names of this
  // style stay); False copies the administrative fields too.  Both styles' streaming switches are False again
  // afterwards, also when the copy fails.  Source must be of this style's class (EInvalidCast otherwise).
  void Assign(const TGraphStyle_Base& Source, bool PreserveAdmin);
  // nullptr resets the ancestor; otherwise the snapshot (created when missing) becomes a full copy of it.
  void Assign_OrgAncStyle(const TGraphStyle_Base* aOrgAncStyle);
  // Links the style to NewAnchestor: another kind only drops the ancestor; with an ancestor (HasAncestor) the
  // new values are merged against the snapshot keeping the names; otherwise all values are taken (names kept).
  // Then the snapshot is refreshed and FAncestorName becomes NewAnchestor's name.
  void Assign_NewAncestor(const TGraphStyle_Base& NewAnchestor);
  // An ancestor name and a snapshot.
  bool HasAncestor() const;
  void ResetAncestor();
  // FPrevStyleName differs from FStylename (case-sensitive).
  bool HasStylenameChanged() const { return FPrevStyleName != FStylename; }
  void UpdatePrevStylename() { FPrevStyleName = FStylename; }
  void UpdateOldStylename() { FOldStyleName = FStylename; }

  // A new identity (a pasted or assigned copy must not share its source's).
  void Update_ID();
  // Puts the style alone on the clipboard as a graph item (TGraphItemsClipboardList).
  void CopyToClipboard();

  TGraphStyleTypes StyleType() const { return FStyleType; }
  const TGraphStyle_Base* AnchestorStyle() const { return FAnchestorStyle.get(); }

  int64_t FID = 0;
  std::string FStylename;
  std::string FNodePath;
  std::string FAncestorName;
  std::string FOldStyleName;
  std::string FPrevStyleName;
  int32_t FTag = 0;
  // While True the base block carries no administrative fields (set by Assign only).
  mutable bool FPreserveAdminOnStreaming = false;

 protected:
  // A new ID, the given name, item type gi_Style, no graph.  No defaults until Init_Base.
  TGraphStyle_Base(TGraphStyleTypes aStyleType, const std::string& aName);
  // Whether Source is of this style's class (payload merges need it).
  bool IsSameClass(const TGraphStyle_Base& Source) const;

  const TGraphStyleTypes FStyleType;
  std::unique_ptr<TGraphStyle_Base> FAnchestorStyle;
};

// The factory: a style of the kind with the given name (EMTSystem 84 for gst_Settings or any other value).  With
// an ancestor the new style takes all its values (names and ID kept) and names it as ancestor; no snapshot is made
// here.  Without one it gets the kind's defaults.
std::unique_ptr<TGraphStyle_Base> Create_GraphStyle(TGraphStyleTypes aStyleType,
                                                    const std::string& aName,
                                                    const TGraphStyle_Base* aAncestor);

class TGraphStyle_Picture : public TGraphStyle_Base {
 public:
  explicit TGraphStyle_Picture(const std::string& aName);
  void StreamWriter(TWStreamer& S) const override;
  void StreamReader(TWStreamer& S) override;
  // The copy-picture defaults (Init_GraphCopyPicRec).
  void Init_Base() override;
  // Units copied; GraphWidth, GraphHeight, SizingMode, Bmp_PixelFormat, CopyFormat taken over; of DoItems only
  // dxp_ProcWin, dxp_DrawLegends, dxp_CurveNames and dxp_ShowHeader, each by its own membership.
  void Assign_Compare(const TGraphStyle_Base& Source, const TGraphStyle_Base& Old, bool KeepNames) override;

  TGraphCopyPicRec FPic;
};

class TGraphStyle_Annot : public TGraphStyle_Base {
 public:
  // The annotation parameters start with the style's name as their text.
  explicit TGraphStyle_Annot(const std::string& aName);
  void StreamWriter(TWStreamer& S) const override;
  void StreamReader(TWStreamer& S) override;
  void Init_Base() override;
  void Assign_Compare(const TGraphStyle_Base& Source, const TGraphStyle_Base& Old, bool KeepNames) override;

  TAnnotParamClass& Annot() { return *FAnnot; }
  const TAnnotParamClass& Annot() const { return *FAnnot; }

 private:
  std::unique_ptr<TAnnotParamClass> FAnnot;
};

class TGraphStyle_Editor : public TGraphStyle_Base {
 public:
  explicit TGraphStyle_Editor(const std::string& aName);
  void StreamWriter(TWStreamer& S) const override;
  void StreamReader(TWStreamer& S) override;
  // Both units the program-wide default margin unit; no layout style; margins 25 mm or 1 inch (0 for pixels); all
  // seven header options; header and footer fonts the paragraph font at 8 points; portrait; A4 for millimetres,
  // Letter for inches; no printer, company or address; printed graph items annotations, markers, processing
  // window, legends, curve names and header.
  void Init_Base() override;
  // The paragraph parameters merged; then by the take-over rule the layout style name, the four margins, the header
  // options (as a whole), the header and footer fonts, printer name, paper size, orientation, company and address
  // texts (texts compared ignoring case), and the four printed graph items of the picture style.  Units stay.
  void Assign_Compare(const TGraphStyle_Base& Source, const TGraphStyle_Base& Old, bool KeepNames) override;
  // The layout style named in the graph setup follows its rename.
  void UpdateReferencedStyleNames(const TGraphStyle_Base& aGS) override;

  TEditorParaParamClass& ParaParam() { return *FParaParam; }
  const TEditorParaParamClass& ParaParam() const { return *FParaParam; }

  TEditorGraphSetupRec FSetupGraph;
  TEditorPrintSetupRec FSetupPrint;

 private:
  std::unique_ptr<TEditorParaParamClass> FParaParam;
};

// ---------------------------------------------------------------------------------------------------------------
// Contour settings of a layout style

// Where TStyleContours::Init looks for the user colour-scale file: the program folder unless a folder is installed
// here (tests do); an empty text restores the program folder.
void Install_ColorScaleFileFolder(const std::string& aFolder);
// The folder (with a trailing slash) that holds kUserColorScaleFileName: the installed one, else the program folder.
std::string ColorScaleFileFolder();
inline constexpr char kUserColorScaleFileName[] = "CCC.ccc";
inline constexpr int32_t kStyleContoursStreamVersion = 1;

// The contour display and colour scales of a layout style.  Owns its scale lists and the selected scale.
//
// Stream block, version 1: Type FContourType; Bool FShowLevelNumbers; reserved 1, 8 and 4 bytes; the outline
// colour block; string FColors_Extra_Name; Int32 number of user scales; the user scales; the selected scale.  The
// built-in scales are never stored.  The count is checked against the bytes left (at least a minimal scale block
// each) before anything is allocated.
class TStyleContours : public TObject {
 public:
  // Both lists, the built-in one filled, the first built-in scale selected.
  TStyleContours();
  ~TStyleContours() override;
  TStyleContours(const TStyleContours&) = delete;
  TStyleContours& operator=(const TStyleContours&) = delete;

  // Colours only; both outline pens 1 pixel, opaque, black; user scales from the colour-scale file
  // kUserColorScaleFileName (errors ignored, the scales read before an error kept).  The parsed file is kept
  // process-wide and parsed again only when its modification time or size changes.  FShowLevelNumbers stays.
  void Init();
  void StreamWriter(TWStreamer& S) const;
  void StreamReader(TWStreamer& S);
  void Assign(const TStyleContours& Source);
  // FColors_Extra_Name := aName, the user scales := copies of aContourColors.
  void Assign_Colors_Extra(const std::string& aName, const TContourColorList& aContourColors);
  // A style change from P2 (old) to P1 (new), take-over rule: contour type, level numbers, each outline entry; the
  // selected scale follows P1's when its map name equals P2's (case-sensitive), or whenever P1 has one when any of
  // the three lacks one; the built-in list becomes copies of P1's; the user scales and file name follow P1's when
  // the file name equals P2's (case-sensitive) and all three have scales, else whenever P1 has some.
  // ForStyleManager changes nothing.
  void Assign_Compare(const TStyleContours& P1, const TStyleContours& P2, bool ForStyleManager);
  // Type, level numbers, both outlines, the selected scales' names (case-sensitive; both absent is equal), the
  // user file names ignoring case and the number of user scales.
  bool HasSameValues(const TStyleContours& P2) const;

  TContourTypes FContourType = TContourTypes::con_ColorsOnly;
  bool FShowLevelNumbers = false;
  TContourOutlineHSLArr FOutlineHSLs;
  TContourColorList FColors_BuildIn;
  TContourColorList FColors_Extra;
  std::string FColors_Extra_Name;
  std::unique_ptr<TContourColor> FColorSelected;
};

// ---------------------------------------------------------------------------------------------------------------
// The layout style

inline constexpr int32_t kGraphStyleLayoutStreamVersion = 3;

class UserIconPicture;  // XG_Utils_Draw.h

class TGraphStyle_Layout : public TGraphStyle_Base {
 public:
  // The contour settings and both icon streams created; defaults only from Init_Base.
  explicit TGraphStyle_Layout(const std::string& aName);
  ~TGraphStyle_Layout() override;

  void StreamWriter(TWStreamer& S) const override;
  void StreamReader(TWStreamer& S) override;
  // Grid, legends, range level, default ranges, font, spacing, curves, balloon, contours.  User icons and
  // FCompatibility stay.
  void Init_Base() override;
  void Init_Curve_Crt() { Init_Base(); }
  void Assign_Compare(const TGraphStyle_Base& Source, const TGraphStyle_Base& Old, bool KeepNames) override;
  bool HasSameValues(const TGraphStyle_Base& aStyle) const override;

  // After a graph's layout style was copied from a graph of aSourceGraphType, the target type's grid style,
  // legend formats and default ranges take the source type's (nothing for equal types).
  void Copy_GraphType(TGraphTypes aSourceGraphType, TGraphTypes aTargetGraphType);

  // Spacer in screen pixels (MarginUnitToPixels with Units); Set_Spacer stores the value unconverted.
  int32_t Get_Spacer() const;
  void Set_Spacer(double aValue) { FSpacing.Spacer = aValue; }
  // Pixel margins: Left NumLegLeft, Top Top, Right NumLegRight, Bottom Bottom.
  TRect Get_Space() const;
  int32_t Get_LevelLegendWidth() const;
  // Size for glg_Numbers, Size plus the type's SizeDiff for the others.
  int32_t Get_FontSize(TGraphLegendTypes aLegendType) const;
  // The matching default range (polar graphs have no x entry); other combinations leave aRange unchanged.
  void Get_DefaultRangeAxis(TGraphTypes aGraphType, TGraphAxisTypes aGraphAxisType, TStyleRangeRec& aRange) const;
  TGraphDefRangeSet Get_DefRangeSet(TGraphTypes aGraphType, TGraphAxisTypes aGraphAxisType) const;
  bool Has_PolarType() const { return FDefRange.Polar.HasPolarType; }
  TGraphPolarTypes Get_PolarType() const { return FDefRange.Polar.PolarType; }
  // Cartesian zL and zR, contour y and balloon y; other combinations leave aIsoGrid unchanged.
  void Get_DefaultIsoGrid(TGraphTypes aGraphType, TGraphAxisTypes aGraphAxisType, TIsoGridRec& aIsoGrid) const;
  // The matching legend format (polar x included); unmatched: D 3, ut_SCI, no legend, not active.
  void Get_LegendFormat(TGraphTypes aGraphType, TGraphAxisTypes aGraphAxisType, TGraphLegendFormatRec& P) const;
  // Unmatched combinations are ignored.
  void Set_LegendFormat(TGraphTypes aGraphType, TGraphAxisTypes aGraphAxisType, const TGraphLegendFormatRec& P);
  void IsSpecified_Legend(TGraphTypes aGraphType,
                          TGraphAxisTypes aGraphAxisType,
                          bool& aHasLegend,
                          bool& aHasUnits) const;
  // Turns the icon streams into pictures (XG_UserIconPictures.cpp): both emptied, then each non-empty icon decoded
  // by its format; an icon of a format outside the five gets uif_Unknown and no picture; any failure empties both.
  void Setup_UserIcons(UserIconPicture& Pic1, UserIconPicture& Pic2);

  TStyleContours& Contours() { return *FContours; }
  const TStyleContours& Contours() const { return *FContours; }
  MemoryByteStream& IconStream1() { return *FIconStream1; }
  MemoryByteStream& IconStream2() { return *FIconStream2; }

  TStyleGridStyleRec FGrid;
  TStyleLegendsRec FLegends;
  TStyleRangeLevelRec FRangeLevel;
  TStyleDefRangeRec FDefRange;
  TStyleSpacingRec FSpacing;
  TStyleGraphFontRec FFont;
  TStyleCurveRec FCurves;
  TStyleBallonRec FBallon;
  // Its streams are the style's own (IconStream1, IconStream2).
  TGraphUserIconsRec FUserIcons;
  TStyleOldAxisCompatibilityRec FCompatibility;

 private:
  std::unique_ptr<TStyleContours> FContours;
  std::unique_ptr<MemoryByteStream> FIconStream1;
  std::unique_ptr<MemoryByteStream> FIconStream2;
};
