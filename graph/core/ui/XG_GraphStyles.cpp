/*
 * Implements the common style base and the picture, annotation and editor kinds: streaming,
 * copying, and merging an ancestor's changed values into a descendant. Assign copies through the
 * same StreamWriter and StreamReader that files use, so a field left out of that pair is lost in
 * copies too. Assign_Compare works field by field against the old values, which for an inherited
 * style are the snapshot in FAnchestorStyle. The overrides call the base first and then handle
 * their own payload. Create_GraphStyle maps a kind to its class and also builds the snapshots.
 */
#include "XG_GraphStyles.h"

#include <typeinfo>

#include "W_Strings.h"
#include "XG_Filer.h"
#include "XG_Grid_Clipboard.h"
#include "XG_Stream_Copy.h"

namespace xg_graphstyles {

// Take-over of a text compared ignoring case.
void TakeOverText(std::string& target, const std::string& source, const std::string& old) {
  // A target "arial" still counts as unchanged against an old "Arial" and takes the source text; a
  // target "Times" stays.
  if (IsEqualText(target, old)) target = source;
}

// Take-over of one member of a set by its own membership.
template <class Set, class E>
void TakeOverMember(Set& target, const Set& source, const Set& old, E member) {
  // A membership that differs from the old one is the user's own change and wins, whatever the
  // source holds. If the old set lacks the member and the target has it, the target keeps it.
  if (target.Contains(member) != old.Contains(member)) return;
  if (source.Contains(member)) {
    target.Include(member);
  } else {
    target.Exclude(member);
  }
}

// The members of a picture's items that follow a style; the others belong to the picture.
template <class Set>
void TakeOverPrintedItems(Set& target, const Set& source, const Set& old) {
  using T = TGraphDoExtPaintTypes;
  // dxp_Annots and dxp_Marker, for example, are not listed, so a merge leaves them as the target
  // has them.
  for (T m : {T::dxp_ProcWin, T::dxp_DrawLegends, T::dxp_CurveNames, T::dxp_ShowHeader}) {
    TakeOverMember(target, source, old, m);
  }
}

// Resets both streaming switches when a copy ends, also by an exception.
class PreserveAdminScope {
 public:
  // Writer and reader must see the same value: with only one switch set, the reader would expect
  // fields the writer left out, or the reverse. The switch is mutable, which lets a const Source
  // take part.
  PreserveAdminScope(const TGraphStyle_Base& a, const TGraphStyle_Base& b, bool value) : a_(a), b_(b) {
    a_.FPreserveAdminOnStreaming = value;
    b_.FPreserveAdminOnStreaming = value;
  }
  ~PreserveAdminScope() {
    // Set to False rather than back to an earlier value, so two scopes on the same style must not
    // be nested.
    a_.FPreserveAdminOnStreaming = false;
    b_.FPreserveAdminOnStreaming = false;
  }
  PreserveAdminScope(const PreserveAdminScope&) = delete;
  PreserveAdminScope& operator=(const PreserveAdminScope&) = delete;

 private:
  const TGraphStyle_Base& a_;
  const TGraphStyle_Base& b_;
};

}  // namespace xg_graphstyles

// ---------------------------------------------------------------------------------------------------------------
// Base

TGraphStyle_Base::TGraphStyle_Base(TGraphStyleTypes aStyleType, const std::string& aName)
    : TGraphItemBase(TGraphItemTypes::gi_Style, nullptr),
      FID(Get_NextUniqueID()),
      FStylename(aName),
      FStyleType(aStyleType) {}

TGraphStyle_Base::~TGraphStyle_Base() = default;

std::unique_ptr<TGraphItemBase> TGraphStyle_Base::Duplicate() const { return nullptr; }

TGraphSet TGraphStyle_Base::SuitableFor() const {
  if (FStyleType != TGraphStyleTypes::gst_Layout) return {};
  return {TGraphTypes::gt_Cartesian, TGraphTypes::gt_Polar, TGraphTypes::gt_Contour};
}

std::string TGraphStyle_Base::GetAsText() const { return std::string(); }

void TGraphStyle_Base::Update_ID() { FID = Get_NextUniqueID(); }

void TGraphStyle_Base::CopyToClipboard() {
  TGraphItemsClipboardList list(nullptr);
  list.Add(this);
  list.WriteToClipboard();
}

void TGraphStyle_Base::StreamWriter(TWStreamer& S) const {
  S.WriteBegin(kGraphStyleBaseStreamVersion);
  // The block is opened and closed even when it stays empty, so the payload block of the derived
  // class follows in the same place either way. StreamReader has to test the same switch.
  if (!FPreserveAdminOnStreaming) {
    S.WriteInt64(FID);
    S.WriteType(FStyleType);
    S.WriteDummyBytes(4);
    S.WriteString(FStylename);
    S.WriteString(FAncestorName);
    S.WriteString(FPrevStyleName);
    S.WriteString(FNodePath);
    S.WriteString(FOldStyleName);
  }
  S.WriteEnd();
}

void TGraphStyle_Base::StreamReader(TWStreamer& S) {
  const int32_t version = S.ReadBegin(kGraphStyleBaseStreamVersion);
  if (!FPreserveAdminOnStreaming) {
    S.ReadInt64(FID);
    // The kind is the class's; the stored one only keeps its place.
    TGraphStyleTypes storedType = FStyleType;
    S.ReadType(storedType);
    S.ReadDummyBytes(4);
    S.ReadString(FStylename);
    S.ReadString(FAncestorName);
    S.ReadString(FPrevStyleName);
    S.ReadString(FNodePath);
    S.ReadString(FOldStyleName, 2);
    // First-version styles had no committed name: the name read is the committed one.
    if (version < 2) FOldStyleName = FStylename;
  }
  S.ReadEnd();
}

void TGraphStyle_Base::Init_Base() {}

void TGraphStyle_Base::Assign_Compare(const TGraphStyle_Base& Source, const TGraphStyle_Base& Old, bool KeepNames) {
  (void)Old;
  if (KeepNames) return;
  FStylename = Source.FStylename;
  FNodePath = Source.FNodePath;
  FAncestorName = Source.FAncestorName;
  // Must follow the assignment of FStylename. With both names equal to the new one,
  // HasStylenameChanged answers False and no rename is left pending.
  FOldStyleName = FStylename;
  FPrevStyleName = FStylename;
}

bool TGraphStyle_Base::HasSameValues(const TGraphStyle_Base& aStyle) const { return aStyle.FStyleType == FStyleType; }

void TGraphStyle_Base::Create_OrgAncStyle(const TGraphStyle_Base* aAncStyle) {
  // The old snapshot is freed before aAncStyle is read, so aAncStyle must not point to it.
  FAnchestorStyle.reset();
  if (aAncStyle == nullptr) {
    ResetAncestor();
    return;
  }
  // The snapshot has this style's kind, so an ancestor of another class makes the Assign below
  // throw EInvalidCast. The member is set only after the copy has succeeded; until then
  // HasAncestor answers False.
  std::unique_ptr<TGraphStyle_Base> snapshot = Create_GraphStyle(FStyleType, std::string(), nullptr);
  snapshot->Assign(*aAncStyle, false);
  FAnchestorStyle = std::move(snapshot);
}

void TGraphStyle_Base::UpdateReferencedStyleNames(const TGraphStyle_Base& aGS) { (void)aGS; }

// Compares the exact dynamic type, not FStyleType; the static_casts in the Assign_Compare
// overrides rely on it.
bool TGraphStyle_Base::IsSameClass(const TGraphStyle_Base& Source) const { return typeid(Source) == typeid(*this); }

void TGraphStyle_Base::Assign(const TGraphStyle_Base& Source, bool PreserveAdmin) {
  if (&Source == this) return;
  // Classes write different payload blocks, so a mismatch is refused before a switch is set or a
  // field is read.
  if (!IsSameClass(Source)) throw EInvalidCast();
  const xg_graphstyles::PreserveAdminScope scope(*this, Source, PreserveAdmin);
  Assign_ThroughStream<TGraphStyle_Base>(*this, Source);
}

void TGraphStyle_Base::Assign_OrgAncStyle(const TGraphStyle_Base* aOrgAncStyle) {
  if (aOrgAncStyle == nullptr) {
    ResetAncestor();
    return;
  }
  // Just the snapshot is handled from here on; FAncestorName is left for the caller to set, as
  // Assign_NewAncestor does.
  if (FAnchestorStyle == nullptr) {
    Create_OrgAncStyle(aOrgAncStyle);
  } else {
    FAnchestorStyle->Assign(*aOrgAncStyle, false);
  }
}

void TGraphStyle_Base::Assign_NewAncestor(const TGraphStyle_Base& NewAnchestor) {
  if (NewAnchestor.FStyleType != FStyleType) {
    ResetAncestor();
    return;
  }
  if (HasAncestor()) {
    // Example for an editor style: snapshot margin 25, new ancestor margin 30. An own margin of 25
    // becomes 30, while an own margin of 20 stays.
    Assign_Compare(NewAnchestor, *FAnchestorStyle, true);
  } else {
    // Without a snapshot, inherited values cannot be told from own ones, so the style's own
    // settings are replaced as well.
    Assign(NewAnchestor, true);
  }
  // Has to come after the merge. If the snapshot were refreshed first, an inherited margin of 25
  // would be compared with the new 30, look like a user change and stay behind.
  Assign_OrgAncStyle(&NewAnchestor);
  FAncestorName = NewAnchestor.FStylename;
}

// The base block streams the ancestor's name but not the snapshot. A newly created style that is
// then read from a stream therefore answers False until Create_OrgAncStyle or Assign_OrgAncStyle
// supplies one.
bool TGraphStyle_Base::HasAncestor() const { return !FAncestorName.empty() && FAnchestorStyle != nullptr; }

void TGraphStyle_Base::ResetAncestor() {
  // Cuts the link only; values inherited so far remain in the style.
  FAncestorName.clear();
  FAnchestorStyle.reset();
}

std::unique_ptr<TGraphStyle_Base> Create_GraphStyle(TGraphStyleTypes aStyleType,
                                                    const std::string& aName,
                                                    const TGraphStyle_Base* aAncestor) {
  std::unique_ptr<TGraphStyle_Base> style;
  switch (aStyleType) {
    case TGraphStyleTypes::gst_Layout:
      style = std::make_unique<TGraphStyle_Layout>(aName);
      break;
    case TGraphStyleTypes::gst_Picture:
      style = std::make_unique<TGraphStyle_Picture>(aName);
      break;
    case TGraphStyleTypes::gst_Annot:
      style = std::make_unique<TGraphStyle_Annot>(aName);
      break;
    case TGraphStyleTypes::gst_Editor:
      style = std::make_unique<TGraphStyle_Editor>(aName);
      break;
    default:
      throw EMTSystem(kCheckStyleTypeNoClass);
  }
  // An ancestor of another kind is not an error: it is ignored, and the style gets the defaults
  // and no ancestor name.
  if (aAncestor != nullptr && aAncestor->StyleType() == aStyleType) {
    style->Assign(*aAncestor, true);
    // Until a snapshot is made as well, HasAncestor is False and a later Assign_NewAncestor would
    // take all values instead of merging.
    style->FAncestorName = aAncestor->FStylename;
  } else {
    style->Init_Base();
  }
  return style;
}

// ---------------------------------------------------------------------------------------------------------------
// Picture

TGraphStyle_Picture::TGraphStyle_Picture(const std::string& aName)
    : TGraphStyle_Base(TGraphStyleTypes::gst_Picture, aName) {}

void TGraphStyle_Picture::StreamWriter(TWStreamer& S) const {
  TGraphStyle_Base::StreamWriter(S);
  S.WriteBegin(1);
  StreamWriter_GraphCopyPicRec(FPic, S);
  S.WriteEnd();
}

void TGraphStyle_Picture::StreamReader(TWStreamer& S) {
  TGraphStyle_Base::StreamReader(S);
  S.ReadBegin(1);
  StreamReader_GraphCopyPicRec(FPic, S);
  S.ReadEnd();
}

void TGraphStyle_Picture::Init_Base() {
  TGraphStyle_Base::Init_Base();
  Init_GraphCopyPicRec(FPic);
}

void TGraphStyle_Picture::Assign_Compare(const TGraphStyle_Base& Source, const TGraphStyle_Base& Old, bool KeepNames) {
  TGraphStyle_Base::Assign_Compare(Source, Old, KeepNames);
  // Both must match because both are cast below. The base call has already run, so without
  // KeepNames the names are taken even when the payload is not.
  if (!IsSameClass(Source) || !IsSameClass(Old)) return;
  const TGraphCopyPicRec& src = static_cast<const TGraphStyle_Picture&>(Source).FPic;
  const TGraphCopyPicRec& old = static_cast<const TGraphStyle_Picture&>(Old).FPic;
  FPic.Units = src.Units;
  xg_style::TakeOver(FPic.GraphWidth, src.GraphWidth, old.GraphWidth);
  xg_style::TakeOver(FPic.GraphHeight, src.GraphHeight, old.GraphHeight);
  xg_style::TakeOver(FPic.SizingMode, src.SizingMode, old.SizingMode);
  xg_style::TakeOver(FPic.Bmp_PixelFormat, src.Bmp_PixelFormat, old.Bmp_PixelFormat);
  xg_style::TakeOver(FPic.CopyFormat, src.CopyFormat, old.CopyFormat);
  xg_graphstyles::TakeOverPrintedItems(FPic.DoItems, src.DoItems, old.DoItems);
}

// ---------------------------------------------------------------------------------------------------------------
// Annotation

TGraphStyle_Annot::TGraphStyle_Annot(const std::string& aName)
    : TGraphStyle_Base(TGraphStyleTypes::gst_Annot, aName), FAnnot(std::make_unique<TAnnotParamClass>(aName)) {}

void TGraphStyle_Annot::StreamWriter(TWStreamer& S) const {
  TGraphStyle_Base::StreamWriter(S);
  S.WriteBegin(1);
  FAnnot->StreamWriter(S);
  S.WriteEnd();
}

void TGraphStyle_Annot::StreamReader(TWStreamer& S) {
  TGraphStyle_Base::StreamReader(S);
  S.ReadBegin(1);
  FAnnot->StreamReader(S);
  S.ReadEnd();
}

void TGraphStyle_Annot::Init_Base() {
  TGraphStyle_Base::Init_Base();
  FAnnot->Init(std::string());
}

void TGraphStyle_Annot::Assign_Compare(const TGraphStyle_Base& Source, const TGraphStyle_Base& Old, bool KeepNames) {
  TGraphStyle_Base::Assign_Compare(Source, Old, KeepNames);
  if (!IsSameClass(Source) || !IsSameClass(Old)) return;
  // KeepNames is passed on, so the annotation parameters follow the same naming choice as the
  // style.
  FAnnot->Assign_Compare(static_cast<const TGraphStyle_Annot&>(Source).Annot(),
                         static_cast<const TGraphStyle_Annot&>(Old).Annot(), KeepNames);
}

// ---------------------------------------------------------------------------------------------------------------
// Editor

TGraphStyle_Editor::TGraphStyle_Editor(const std::string& aName)
    : TGraphStyle_Base(TGraphStyleTypes::gst_Editor, aName), FParaParam(std::make_unique<TEditorParaParamClass>()) {}

void TGraphStyle_Editor::StreamWriter(TWStreamer& S) const {
  TGraphStyle_Base::StreamWriter(S);
  S.WriteBegin(1);
  StreamWriter_EditorGraphSetupRec(FSetupGraph, S);
  StreamWriter_EditorPrintSetupRec(FSetupPrint, S);
  FParaParam->StreamWriter(S);
  S.WriteEnd();
}

void TGraphStyle_Editor::StreamReader(TWStreamer& S) {
  TGraphStyle_Base::StreamReader(S);
  S.ReadBegin(1);
  // The three parts must be read in the order StreamWriter wrote them: graph setup, print setup,
  // paragraph parameters.
  StreamReader_EditorGraphSetupRec(FSetupGraph, S);
  StreamReader_EditorPrintSetupRec(FSetupPrint, S);
  FParaParam->StreamReader(S);
  S.ReadEnd();
}

void TGraphStyle_Editor::Init_Base() {
  TGraphStyle_Base::Init_Base();
  // Runs first because the header and footer fonts below are copied from FFont.
  FParaParam->Init();
  const TMarginUnitTypes unit = DefaultMarginUnit;
  // Assigning a fresh record also clears a layout style name left from earlier use.
  FSetupGraph = TEditorGraphSetupRec{};
  FSetupGraph.Units = unit;
  FSetupPrint = TEditorPrintSetupRec{};
  FSetupPrint.Units = unit;
  double margin = 0.0;
  if (unit == mu_Millimeter) margin = 25.0;
  if (unit == mu_Inch) margin = 1.0;
  FSetupPrint.Margin_Left = margin;
  FSetupPrint.Margin_Right = margin;
  FSetupPrint.Margin_Top = margin;
  FSetupPrint.Margin_Bottom = margin;
  // Sets one bit per option: a count of 7 gives 128 - 1 = 127, the seven lowest bits.
  FSetupPrint.HeaderOptions =
      TEditorHeaderOptionSet::FromBits((1u << EnumTraits<TEditorHeaderOptionTypes>::Count) - 1u);
  Copy_EditorFontRec(FSetupPrint.FontHeader, FParaParam->FFont);
  // Set after the copy, which would otherwise bring in the paragraph font's size.
  FSetupPrint.FontHeader.Size = 8;
  Copy_EditorFontRec(FSetupPrint.FontFooter, FParaParam->FFont);
  FSetupPrint.FontFooter.Size = 8;
  FSetupPrint.Orientation = 1;
  // For any other unit neither test applies, and PaperSize keeps the value of the fresh record.
  if (unit == mu_Millimeter) FSetupPrint.PaperSize = 9;
  if (unit == mu_Inch) FSetupPrint.PaperSize = 1;
  using T = TGraphDoExtPaintTypes;
  // Wider than the set merged in Assign_Compare: dxp_Annots and dxp_Marker get their default here
  // but do not follow an ancestor later.
  FSetupPrint.GraphPrintItems = {T::dxp_Annots,      T::dxp_Marker,     T::dxp_ProcWin,
                                 T::dxp_DrawLegends, T::dxp_CurveNames, T::dxp_ShowHeader};
}

void TGraphStyle_Editor::Assign_Compare(const TGraphStyle_Base& Source, const TGraphStyle_Base& Old, bool KeepNames) {
  using xg_graphstyles::TakeOverText;
  using xg_style::TakeOver;
  TGraphStyle_Base::Assign_Compare(Source, Old, KeepNames);
  if (!IsSameClass(Source) || !IsSameClass(Old)) return;
  const auto& src = static_cast<const TGraphStyle_Editor&>(Source);
  const auto& old = static_cast<const TGraphStyle_Editor&>(Old);
  FParaParam->Assign_Compare(src.ParaParam(), old.ParaParam(), KeepNames);
  TakeOverText(FSetupGraph.StyleName, src.FSetupGraph.StyleName, old.FSetupGraph.StyleName);
  TEditorPrintSetupRec& p = FSetupPrint;
  const TEditorPrintSetupRec& sp = src.FSetupPrint;
  const TEditorPrintSetupRec& op = old.FSetupPrint;
  TakeOver(p.Margin_Left, sp.Margin_Left, op.Margin_Left);
  TakeOver(p.Margin_Right, sp.Margin_Right, op.Margin_Right);
  TakeOver(p.Margin_Top, sp.Margin_Top, op.Margin_Top);
  TakeOver(p.Margin_Bottom, sp.Margin_Bottom, op.Margin_Bottom);
  // Compared as one value: after the user switches a single option off, no later change of the
  // ancestor's options arrives.
  TakeOver(p.HeaderOptions, sp.HeaderOptions, op.HeaderOptions);
  Compare_EditorFontRec(p.FontHeader, sp.FontHeader, op.FontHeader);
  Compare_EditorFontRec(p.FontFooter, sp.FontFooter, op.FontFooter);
  TakeOverText(p.PrinterName, sp.PrinterName, op.PrinterName);
  TakeOver(p.PaperSize, sp.PaperSize, op.PaperSize);
  TakeOver(p.Orientation, sp.Orientation, op.Orientation);
  TakeOverText(p.CompanyName, sp.CompanyName, op.CompanyName);
  TakeOverText(p.Address1, sp.Address1, op.Address1);
  TakeOverText(p.Address2, sp.Address2, op.Address2);
  xg_graphstyles::TakeOverPrintedItems(p.GraphPrintItems, sp.GraphPrintItems, op.GraphPrintItems);
}

void TGraphStyle_Editor::UpdateReferencedStyleNames(const TGraphStyle_Base& aGS) {
  if (FSetupGraph.StyleName.empty() || aGS.StyleType() != TGraphStyleTypes::gst_Layout) return;
  // Relies on aGS still holding its former name, so it must run before UpdatePrevStylename is
  // called on aGS. With a rename from "Plain" to "Report", a stored "plain" becomes "Report";
  // other names stay.
  if (IsEqualText(aGS.FPrevStyleName, FSetupGraph.StyleName)) FSetupGraph.StyleName = aGS.FStylename;
}
