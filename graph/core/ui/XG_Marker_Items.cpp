#include "XG_Marker_Items.h"

#include "XG_Graph_Base.h"

TGraphMarkerLine::TGraphMarkerLine(TWGraph_Base* aGraph)
    : TGraphMarkerLine(aGraph, TMarkerTypes::mt_Line, platform::crGraphMoveLR) {}

TGraphMarkerLine::TGraphMarkerLine(TWGraph_Base* aGraph, TMarkerTypes aMarkerType, int32_t aCursorMoveId)
    : TGraphItemBase(TGraphItemTypes::gi_Marker, aGraph), FMarkerType(aMarkerType), FCursorMoveId(aCursorMoveId) {}

void TGraphMarkerLine::SetAbsc(const T2Vector& Value) { FAbsc = Value; }
T2Vector TGraphMarkerLine::GetAbsc() const { return {FAbsc.x, 0.0}; }
TPoint TGraphMarkerLine::GetPosition() const { return FM.P0(); }
void TGraphMarkerLine::SetClickOffset(const TPoint&) {}
void TGraphMarkerLine::ResizeMarker() { SetAbsc(FAbsc); }
void TGraphMarkerLine::Draw(platform::PenMode) {}
bool TGraphMarkerLine::MoveMarker_Mouse(const TPoint&, bool, bool) { return false; }
bool TGraphMarkerLine::MoveMarker_Key(TDirTypes, bool) { return false; }
bool TGraphMarkerLine::GetSelected() const { return TGraphItemBase::GetSelected(); }
void TGraphMarkerLine::SetSelected(bool Value) { TGraphItemBase::SetSelected(Value); }
void TGraphMarkerLine::StreamWriter(TWStreamer&) const {}
void TGraphMarkerLine::StreamReader(TWStreamer&) {}
std::unique_ptr<TGraphItemBase> TGraphMarkerLine::Duplicate() const { return nullptr; }
TGraphSet TGraphMarkerLine::SuitableFor() const { return {}; }
bool TGraphMarkerLine::CheckForClick(const TPoint&) { return false; }
std::string TGraphMarkerLine::GetAsText() const { return {}; }
int32_t TGraphMarkerLine::GetGroup() const { return static_cast<int32_t>(FMarkerType); }
void TGraphMarkerLine::DrawExternal(platform::Canvas&) {}
bool TGraphMarkerLine::IsInRect(const TRect&) const { return false; }
void TGraphMarkerLine::With_DrawCanvas(const std::function<void(platform::Canvas&)>&) {}
std::optional<TColor> TGraphMarkerLine::Get_PixelBelow(platform::Canvas&, int32_t, int32_t) const { return {}; }
void TGraphMarkerLine::Get_SymbolHalfSizes(int32_t& W2, int32_t& H2) const { W2 = H2 = 0; }
void TGraphMarkerLine::StreamReader_Line(TWStreamer&) {}

TGraphMarkerLevelLegend::TGraphMarkerLevelLegend(TWGraph_Base* aGraph)
    : TGraphMarkerLine(aGraph, TMarkerTypes::mt_LevelLegend, platform::crGraphMoveLR) {}
void TGraphMarkerLevelLegend::SetAbsc(const T2Vector& Value) { FAbsc = Value; }
void TGraphMarkerLevelLegend::SetClickOffset(const TPoint&) {}
void TGraphMarkerLevelLegend::ResizeMarker() { SetAbsc(FAbsc); }
void TGraphMarkerLevelLegend::Draw(platform::PenMode) {}
bool TGraphMarkerLevelLegend::MoveMarker_Mouse(const TPoint&, bool, bool) { return false; }
bool TGraphMarkerLevelLegend::MoveMarker_Key(TDirTypes, bool) { return false; }
void TGraphMarkerLevelLegend::StreamWriter(TWStreamer&) const {}
void TGraphMarkerLevelLegend::StreamReader(TWStreamer&) {}
std::unique_ptr<TGraphItemBase> TGraphMarkerLevelLegend::Duplicate() const { return nullptr; }
TGraphSet TGraphMarkerLevelLegend::SuitableFor() const { return {}; }
bool TGraphMarkerLevelLegend::CheckForClick(const TPoint&) { return false; }

TGraphMarkerCross::TGraphMarkerCross(TWGraph_Base* aGraph)
    : TGraphMarkerCross(aGraph, TMarkerTypes::mt_Cross, platform::crGraphMoveLR) {}
TGraphMarkerCross::TGraphMarkerCross(TWGraph_Base* aGraph, TMarkerTypes aMarkerType, int32_t aCursorMoveId)
    : TGraphMarkerLine(aGraph, aMarkerType, aCursorMoveId) {}
void TGraphMarkerCross::SetAbsc(const T2Vector& Value) { FAbsc = Value; }
T2Vector TGraphMarkerCross::GetAbsc() const { return FAbsc; }
TPoint TGraphMarkerCross::GetPosition() const { return FCenter; }
void TGraphMarkerCross::SetClickOffset(const TPoint&) {}
void TGraphMarkerCross::ResizeMarker() { SetAbsc(FAbsc); }
void TGraphMarkerCross::Draw(platform::PenMode) {}
bool TGraphMarkerCross::MoveMarker_Mouse(const TPoint&, bool, bool) { return false; }
bool TGraphMarkerCross::MoveMarker_Key(TDirTypes, bool) { return false; }
void TGraphMarkerCross::StreamWriter(TWStreamer&) const {}
void TGraphMarkerCross::StreamReader(TWStreamer&) {}
std::unique_ptr<TGraphItemBase> TGraphMarkerCross::Duplicate() const { return nullptr; }
TGraphSet TGraphMarkerCross::SuitableFor() const { return {}; }
bool TGraphMarkerCross::CheckForClick(const TPoint&) { return false; }
int32_t TGraphMarkerCross::Get_ArmLength(const TGraphRangeRec&, const TGraphRangeRec&) { return 0; }
bool TGraphMarkerCross::Move_ToPoint(const TPoint&, bool, bool, bool, bool) { return false; }

TGraphMarkerProjection::TGraphMarkerProjection(TWGraph_Base* aGraph)
    : TGraphMarkerCross(aGraph, TMarkerTypes::mt_Projection, platform::crGraphMove) {}
void TGraphMarkerProjection::Draw(platform::PenMode) {}
bool TGraphMarkerProjection::MoveMarker_Mouse(const TPoint&, bool, bool) { return false; }
void TGraphMarkerProjection::StreamWriter(TWStreamer&) const {}
void TGraphMarkerProjection::StreamReader(TWStreamer&) {}
std::unique_ptr<TGraphItemBase> TGraphMarkerProjection::Duplicate() const { return nullptr; }
TGraphSet TGraphMarkerProjection::SuitableFor() const { return {}; }
bool TGraphMarkerProjection::CheckForClick(const TPoint&) { return false; }

std::unique_ptr<TGraphMarkerLine> Create_Marker(TMarkerTypes aMarkerType, TWGraph_Base* aGraph) {
  switch (aMarkerType) {
    case TMarkerTypes::mt_Cross:
      return std::make_unique<TGraphMarkerCross>(aGraph);
    case TMarkerTypes::mt_LevelLegend:
      return std::make_unique<TGraphMarkerLevelLegend>(aGraph);
    case TMarkerTypes::mt_Projection:
      return std::make_unique<TGraphMarkerProjection>(aGraph);
    default:
      return std::make_unique<TGraphMarkerLine>(aGraph);
  }
}
