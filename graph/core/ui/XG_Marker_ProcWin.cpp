#include "XG_Marker_ProcWin.h"

#include "XG_Graph_Base.h"

TGraphProcWin::TGraphProcWin(TWGraph_Base* aGraph) : FGraph(aGraph) { FParam.SideType = pwst_Down; }
TPoint TGraphProcWin::Position() const { return {}; }
bool TGraphProcWin::OnlyOnSelectedCurves() const { return FOnlyOnSelectedCurves; }
void TGraphProcWin::SetParamRec(const TGraphProcWinRec& Value) { FParam = Value; }
void TGraphProcWin::SetOnlyPhase(bool Value) { FParam.OnlyPhase = Value; }
int32_t TGraphProcWin::PendingSelect(TGraphProcWinCompTypes) const { return 0; }
void TGraphProcWin::StreamWriter(TWStreamer&) const {}
void TGraphProcWin::StreamReader(TWStreamer&) {}
bool TGraphProcWin::CheckForClick(const TPoint&) { return false; }
bool TGraphProcWin::MouseDownCheck(const TPoint&, bool) { return false; }
bool TGraphProcWin::EnableFromPoolClick(bool) { return false; }
int32_t TGraphProcWin::Get_CursorID() const { return 0; }
void TGraphProcWin::SetClickOffset(const TPoint&) {}
void TGraphProcWin::Move_Mouse(const TPoint&, bool, bool) {}
void TGraphProcWin::Move_Key(TDirTypes, bool) {}
void TGraphProcWin::MouseUpSelect(bool, const TPoint&) {}
bool TGraphProcWin::SelectInRect(const TRect&) { return false; }
bool TGraphProcWin::DeSelectAll() { return false; }
bool TGraphProcWin::GetSelected() const { return false; }
void TGraphProcWin::ResizeMarker() {}
void TGraphProcWin::SetAbsc1(double, double) {}
void TGraphProcWin::SetAbsc2(double, double) {}
TRect TGraphProcWin::Get_ClickRectPool1(bool) const { return {}; }
TRect TGraphProcWin::Get_ClickRectPool2(bool) const { return {}; }
bool TGraphProcWin::Get_LowerBound(double&) const { return false; }
bool TGraphProcWin::Get_UpperBound(double&) const { return false; }
std::string TGraphProcWin::Create_Legend() const { return {}; }
void TGraphProcWin::Draw(platform::PenMode) {}
void TGraphProcWin::DrawExternal(platform::Canvas&) {}
