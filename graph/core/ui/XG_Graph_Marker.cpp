#include "XG_Graph_Marker.h"

#include <utility>

namespace {
MarkerGraphDialogs& TheMarkerGraphDialogs() {
  static MarkerGraphDialogs dialogs;
  return dialogs;
}
}  // namespace

void Install_MarkerGraphDialogs(MarkerGraphDialogs aDialogs) { TheMarkerGraphDialogs() = std::move(aDialogs); }
const MarkerGraphDialogs& Get_MarkerGraphDialogs() { return TheMarkerGraphDialogs(); }
ScopedMarkerGraphDialogs::ScopedMarkerGraphDialogs(MarkerGraphDialogs aDialogs) : previous_(Get_MarkerGraphDialogs()) {
  Install_MarkerGraphDialogs(std::move(aDialogs));
}
ScopedMarkerGraphDialogs::~ScopedMarkerGraphDialogs() { Install_MarkerGraphDialogs(std::move(previous_)); }

TWGraph_Marker::TWGraph_Marker(QWidget* aParent)
    : TWGraph_Base(aParent), FProcWin(std::make_unique<TGraphProcWin>(this)) {}
TWGraph_Marker::~TWGraph_Marker() = default;

void TWGraph_Marker::Size_Items() {}
void TWGraph_Marker::Paint_SizingHandles() {}
void TWGraph_Marker::Draw_Handles(platform::Canvas&) {}
void TWGraph_Marker::Paint_Markers(bool) {}
void TWGraph_Marker::Paint_Annots(bool) {}
bool TWGraph_Marker::Paste_GraphItems() { return false; }
bool TWGraph_Marker::GetProcWinEnabled() const { return FProcWin->GenerallyEnabled && !IsPolar(); }
void TWGraph_Marker::SetProcWinEnabled(bool Value) { FProcWin->GenerallyEnabled = Value && !IsPolar(); }
bool TWGraph_Marker::GetProcWinActive() const { return GetProcWinEnabled() && FProcWin->Active(); }
void TWGraph_Marker::SetProcWinActive(bool Value) { FProcWin->SetActive(Value && GetProcWinEnabled()); }
void TWGraph_Marker::StreamWriter(TWStreamer& S) { TWGraph_Base::StreamWriter(S); }
void TWGraph_Marker::StreamReader(TWStreamer& S, bool WithID) { TWGraph_Base::StreamReader(S, WithID); }
void TWGraph_Marker::AfterLoad() { TWGraph_Base::AfterLoad(); }
void TWGraph_Marker::Clear() { TWGraph_Base::Clear(); }
void TWGraph_Marker::AssignGraphProperties(TWGraph_Base& Source) { TWGraph_Base::AssignGraphProperties(Source); }
bool TWGraph_Marker::Get_AnnotParams(std::vector<TAnnotParamClass*>&) { return false; }
void TWGraph_Marker::ExternalPaint(platform::Canvas& aCanvas,
                                   platform::Bitmap32* aBmp,
                                   TGraphDoExtPaintSet DoItems,
                                   TGraphCtrlExtPaintSet Ctrl) {
  TWGraph_Base::ExternalPaint(aCanvas, aBmp, DoItems, Ctrl);
}
void TWGraph_Marker::LayoutChanged() { TWGraph_Base::LayoutChanged(); }
void TWGraph_Marker::SetMarkerLegendPosition(int32_t, int32_t, int32_t, int32_t) {}
void TWGraph_Marker::Draw_Markers() {}
int32_t TWGraph_Marker::NumSelectedMarkers() const { return -1; }
int32_t TWGraph_Marker::NumSelectedAnnots() const { return -1; }
bool TWGraph_Marker::HasSelectedItems() const { return false; }
bool TWGraph_Marker::HasGraphItems() const { return false; }
bool TWGraph_Marker::HasVisibleGraphItems() const { return false; }
bool TWGraph_Marker::IsSingleMarkerSelected() const { return false; }
TGraphMarkerLine* TWGraph_Marker::Get_SelMarker() const { return nullptr; }
bool TWGraph_Marker::Get_SelMarker_Absc(T2Vector&) const { return false; }
TMinMaxRec TWGraph_Marker::Get_MarkerRange_xAxis() const { return GetxRange(); }
TMinMaxRec TWGraph_Marker::Get_ProcWinRange_xAxis() const { return GetxRange(); }
void TWGraph_Marker::GetLevelLegendMarkers(std::vector<TGraphMarkerLevelLegend*>&) const {}
TGraphMarkerLevelLegend* TWGraph_Marker::GetLevelLegendMarkerSelected() const { return nullptr; }
bool TWGraph_Marker::GetLevelLegendMarkerValue(double& aValue) const {
  aValue = 0;
  return false;
}
TGraphMarkerProjection* TWGraph_Marker::Get_ProjectionMarker() const { return nullptr; }
T2Vector TWGraph_Marker::Get_ProjectionMarker_Value() const { return {}; }
int32_t TWGraph_Marker::Count_MarkersOfType(TMarkerTypes) const { return 0; }
void TWGraph_Marker::SetLevelLegendMarkerValue(double) {}
void TWGraph_Marker::Set_ProjectionMarker_Value(const T2Vector&) {}
void TWGraph_Marker::RectWin_Apply() { FProcWin->ApplyRectWin = true; }
void TWGraph_Marker::RectWin_Reset() { FProcWin->ApplyRectWin = false; }
void TWGraph_Marker::Update_ProcWinLegend() {}
void TWGraph_Marker::Update_MarkerLegend() {}
void TWGraph_Marker::Draw_MarkerLegend(platform::Canvas*) {}
void TWGraph_Marker::Execute_ProcWin() {}
void TWGraph_Marker::Set_ProcWinFromForm(const ProcWinValueSource&, bool) {}
void TWGraph_Marker::Execute_Marker_New() {}
void TWGraph_Marker::Execute_Marker_New_Auto() {}
void TWGraph_Marker::Execute_Marker_New_Projection() {}
void TWGraph_Marker::Execute_Marker_Edit(TGraphMarkerLine*) {}
void TWGraph_Marker::Execute_Markers_Duplicate() {}
void TWGraph_Marker::Execute_Markers_SelAll() {}
void TWGraph_Marker::Execute_Markers_UnSelAll(bool) {}
void TWGraph_Marker::Execute_Markers_Delete() {}
void TWGraph_Marker::Execute_Marker_CopyCut(bool) {}
void TWGraph_Marker::Execute_Markers_ShowHide() {}
void TWGraph_Marker::Execute_Annot_New(TGraphStyle_Annot*) {}
void TWGraph_Marker::Execute_Annots_Edit(TGraphItemBase*) {}
void TWGraph_Marker::Execute_Annots_AssignStyle(const TGraphStyle_Annot&, bool) {}
void TWGraph_Marker::Execute_Annots_SelAll() {}
void TWGraph_Marker::Execute_Annots_UnSelAll(bool) {}
void TWGraph_Marker::Execute_Annots_Delete() {}
void TWGraph_Marker::Execute_Annots_Duplicate() {}
void TWGraph_Marker::Execute_Annots_CopyCut(bool) {}
void TWGraph_Marker::Execute_Annots_ShowHide() {}
void TWGraph_Marker::Execute_GraphItems_SelAll() {}
void TWGraph_Marker::Execute_GraphItems_UnSelAll(bool) {}
void TWGraph_Marker::Execute_GraphItems_Delete() {}
void TWGraph_Marker::Execute_GraphItems_Duplicate() {}
void TWGraph_Marker::Execute_GraphItems_CopyCut(bool) {}
void TWGraph_Marker::Execute_GraphItems_ShowHide() {}
void TWGraph_Marker::Execute_Styles() {}
TGraphMarkerLine* TWGraph_Marker::Add_Marker(TMarkerTypes aMarkerType, const T2Vector&, const TPoint&, int32_t) {
  FMarkers.insert(FMarkers.begin(), Create_Marker(aMarkerType, this));
  return FMarkers.front().get();
}
TGraphMarkerLine* TWGraph_Marker::Append_Marker(std::unique_ptr<TGraphMarkerLine> aMarker) {
  FMarkers.push_back(std::move(aMarker));
  return FMarkers.back().get();
}
TGraphAnnot* TWGraph_Marker::Append_Annot(std::unique_ptr<TGraphAnnot> aAnnot) {
  FAnnots.push_back(std::move(aAnnot));
  return FAnnots.back().get();
}
TRect TWGraph_Marker::Get_MarkerPoolRect(bool) const { return {}; }
TRect TWGraph_Marker::Get_MarkerPoolRect2(bool) const { return {}; }
void TWGraph_Marker::Draw_ProcWin() {}
void TWGraph_Marker::Draw_Annots() {}
void TWGraph_Marker::Draw_AnnotsExternal(platform::Canvas&) {}
void TWGraph_Marker::Sort_Annots() {}
std::vector<TGraphMarkerLine*> TWGraph_Marker::Markers() const { return {}; }
std::vector<TGraphAnnot*> TWGraph_Marker::Annots() const { return {}; }
void TWGraph_Marker::Do_GraphItemSel(TObject*, TGraphItemSelTypes) {}
int32_t TWGraph_Marker::Delete_SelectedMarkers() { return 0; }
int32_t TWGraph_Marker::Delete_SelectedAnnots() { return 0; }
bool TWGraph_Marker::Duplicate_SelectedMarkers() { return false; }
bool TWGraph_Marker::Duplicate_SelectedAnnots() { return false; }
void TWGraph_Marker::Write_ItemsToClipboard(const std::vector<TGraphItemBase*>&) const {}
bool TWGraph_Marker::Ask_AssignLayout(const TGraphStyle_Layout&) const { return false; }
void TWGraph_Marker::With_ControlCanvas(const std::function<void(platform::Canvas&)>&) {}

bool Get_SelectedMarkerPair(const TMarkerList&, TGraphMarkerLine*& aLast, TGraphMarkerLine*& aFirst, int32_t& aCount) {
  aLast = aFirst = nullptr;
  aCount = 0;
  return false;
}
void Order_PairByAbscissa(TGraphMarkerLine*&, TGraphMarkerLine*&) {}
void Order_PairByDirection(TDirTypes, TGraphMarkerLine*&, TGraphMarkerLine*&) {}
