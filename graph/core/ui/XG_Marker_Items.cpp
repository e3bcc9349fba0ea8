#include "XG_Marker_Items.h"

#include <cmath>
#include <numbers>

#include "ColorCodec.h"
#include "W_Procs_Geometry.h"
#include "XG_Graph_Base.h"
#include "XG_Marker_Shared.h"
#include "XG_Utils_Draw.h"
#include "XG_Utils_Mapping.h"

// ---------------------------------------------------------------------------------------------------------------
// Shared rules

void Marker_WithCanvas(TWGraph_Base* aGraph,
                       platform::Canvas* aCanvas,
                       const std::function<void(platform::Canvas&)>& aDraw) {
  const auto run = [&](platform::Canvas& c) {
    const int32_t level = c.saveDC();
    try {
      aDraw(c);
    } catch (...) {
      c.restoreDC(level);
      throw;
    }
    c.restoreDC(level);
  };
  if (aCanvas != nullptr) {
    run(*aCanvas);
    return;
  }
  if (aGraph == nullptr) return;
  if (platform::Canvas* paint = aGraph->PaintCanvas()) {
    run(*paint);
    return;
  }
  if (std::unique_ptr<platform::QtCanvas> frame = aGraph->Surface().FrameCanvas()) {
    run(*frame);
    frame.reset();
    aGraph->update();
  }
}

void Marker_DrawOnCanvas(platform::Canvas*& aSlot, platform::Canvas& aCanvas, const std::function<void()>& aDraw) {
  platform::Canvas* const previous = aSlot;
  aSlot = &aCanvas;
  try {
    aDraw();
  } catch (...) {
    aSlot = previous;
    throw;
  }
  aSlot = previous;
}

int32_t xg_marker::RoundPix(double v) {
  if (!std::isfinite(v)) return 0;
  v = std::clamp(v, -kMaxPixelCoord, kMaxPixelCoord);
  return static_cast<int32_t>(std::lrint(v));
}

namespace xg_marker_line {

constexpr double kDegToRad = 0.017453292519943295;
constexpr TColor kRed = 0x0000FF;
constexpr TColor kBlack = 0x000000;
constexpr TColor kWhite = 0xFFFFFF;
constexpr TColor kGrey = 0x808080;

// The angle of a polar marker that points from the centre at P: 0 straight up, growing counter-clockwise, folded
// into -180..180.  The geometry of SetAbsc uses the same convention, so a marker dragged round the centre follows
// the mouse.
double PolarMarkerAngleAt(const T4Point& aPol, const TPoint& P) {
  const double dx = static_cast<double>(P.X) - aPol.X0;
  const double dy = static_cast<double>(aPol.Y0) - P.Y;
  double a = std::atan2(dy, dx) * 180.0 / std::numbers::pi - 90.0;
  if (a < -180.0) a += 360.0;
  return a;
}

// Pen for the line of a marker: solid, width 1, in aColor.
void SetLinePen(platform::Canvas& c, TColor aColor) {
  c.setPenStyle(platform::PenStyle::Solid);
  c.setPenWidth(1);
  c.setPenColor(aColor);
}

// A filled triangle of a selection symbol: clear pen, solid brush in aColor.
void DrawSymbolTriangle(platform::Canvas& c, const TRect& aRect, int32_t aDirection, TColor aColor) {
  c.setPenStyle(platform::PenStyle::Null);
  c.setBrushStyle(platform::BrushStyle::Solid);
  c.setBrushColor(aColor);
  Draw_ArrowTriangle(c, aRect, aDirection);
}

}  // namespace xg_marker_line

// ---------------------------------------------------------------------------------------------------------------
// TGraphMarkerLine

TGraphMarkerLine::TGraphMarkerLine(TWGraph_Base* aGraph)
    : TGraphMarkerLine(aGraph, TMarkerTypes::mt_Line, platform::crGraphMoveLR) {}

TGraphMarkerLine::TGraphMarkerLine(TWGraph_Base* aGraph, TMarkerTypes aMarkerType, int32_t aCursorMoveId)
    : TGraphItemBase(TGraphItemTypes::gi_Marker, aGraph),
      FMarkerType(aMarkerType),
      FCanvas(nullptr),
      FCursorMoveId(aCursorMoveId) {}

void TGraphMarkerLine::SetAbsc(const T2Vector& Value) {
  // Only crosses and projection markers have an ordinate.
  FAbsc = {Value.x, 0.0};
  if (FGraph == nullptr) return;
  try {
    TGraphRangeRec R;
    FGraph->GetxRangeEx(R);
    switch (R.GraphType) {
      case TGraphTypes::gt_Cartesian:
      case TGraphTypes::gt_Contour: {
        const int32_t x = xg_marker::ClampInt(Get_XAtAbscValue(R, FAbsc.x), R.GR.Left, R.GR.Right);
        FM = {x, R.GR.Bottom, x, R.GR.Top};
        break;
      }
      case TGraphTypes::gt_Polar: {
        if (!std::isfinite(FAbsc.x)) {
          FM = T4Point{};
          break;
        }
        const double a = FAbsc.x * xg_marker_line::kDegToRad + std::numbers::pi / 2;
        const int32_t r0 = R.Pol.R0();
        T4Point m;
        m.X0 = R.Pol.X0;
        m.Y0 = R.Pol.Y0;
        m.X1 = m.X0 + xg_marker::RoundPix(r0 * std::cos(a));
        m.Y1 = xg_marker::ClampInt(m.Y0 - xg_marker::RoundPix(r0 * std::sin(a)), R.GR.Top, R.GR.Bottom);
        FM = m;
        break;
      }
      case TGraphTypes::gt_Ballon:
        break;
    }
  } catch (...) {
    FM = T4Point{};
  }
}

T2Vector TGraphMarkerLine::GetAbsc() const { return {FAbsc.x, 0.0}; }

TPoint TGraphMarkerLine::GetPosition() const { return FM.P0(); }

void TGraphMarkerLine::SetClickOffset(const TPoint& aMousePos) {
  if (FGraph != nullptr && FGraph->IsPolar()) {
    TGraphRangeRec R;
    FGraph->GetxRangeEx(R);
    FOff.x = xg_marker_line::PolarMarkerAngleAt(R.Pol, aMousePos) - FAbsc.x;
  } else {
    FOff.x = static_cast<double>(aMousePos.X) - FM.X1;
  }
}

void TGraphMarkerLine::ResizeMarker() { SetAbsc(FAbsc); }

bool TGraphMarkerLine::Move_KeepingValue(const std::function<bool()>& aMove) {
  const T2Vector previous = FAbsc;
  try {
    return aMove();
  } catch (...) {
    SetAbsc(previous);
    return false;
  }
}

void TGraphMarkerLine::With_DrawCanvas(const std::function<void(platform::Canvas&)>& aDraw) {
  Marker_WithCanvas(FGraph, FCanvas, aDraw);
}

std::optional<TColor> TGraphMarkerLine::Get_PixelBelow(platform::Canvas& aCanvas, int32_t X, int32_t Y) const {
  // An external raster target is read where the marker is drawn; the graph's own drawing reads its picture.
  if (FCanvas != nullptr && &aCanvas == FCanvas && aCanvas.caps().isRaster) return aCanvas.pixel(X, Y);
  if (FGraph == nullptr) return std::nullopt;
  return FGraph->Get_PicturePixel(X, Y);
}

void TGraphMarkerLine::Get_SymbolHalfSizes(int32_t& W2, int32_t& H2) const {
  const TWHRec pool = FGraph != nullptr ? FGraph->Get_PoolSize() : TWHRec{2, 4};
  W2 = MulDiv(2, pool.W, 3);
  if (W2 % 2 == 0) ++W2;
  H2 = MulDiv(1, pool.H, 3);
  if (H2 % 2 == 0) ++H2;
}

void TGraphMarkerLine::Draw(platform::PenMode aPenMode) {
  if (FGraph == nullptr) return;
  With_DrawCanvas([&](platform::Canvas& c) {
    const TColor color = FGraph->Get_GridItemColor(TGraphGridItemTypes::ggi_GraphMarker);
    c.setPenMode(aPenMode);
    if (GetSelected()) {
      int32_t w2 = 0;
      int32_t h2 = 0;
      Get_SymbolHalfSizes(w2, h2);
      const TColor brush = FSignDeletion ? xg_marker_line::kRed : color;
      if (FGraph->IsCartesian()) {
        xg_marker_line::DrawSymbolTriangle(c, {FM.X0 - w2, FM.Y1, FM.X0 + w2, FM.Y1 - 2 * h2}, 2, brush);
      } else if (FGraph->IsPolar()) {
        c.setPenStyle(platform::PenStyle::Null);
        c.setBrushStyle(platform::BrushStyle::Solid);
        c.setBrushColor(brush);
        c.ellipse({FM.X1 - w2, FM.Y1 - h2, FM.X1 + w2 + 2, FM.Y1 + h2 + 1});
      }
    }
    xg_marker_line::SetLinePen(c, color);
    c.moveTo(FM.X0, FM.Y0);
    c.lineTo(FM.X1, FM.Y1);
  });
}

bool TGraphMarkerLine::MoveMarker_Mouse(const TPoint& aMousePos, bool aIsLargeStep, bool aIsPixByPix) {
  if (FGraph == nullptr) return false;
  return Move_KeepingValue([&] {
    TGraphRangeRec R;
    FGraph->GetxRangeEx(R);
    if (R.GraphType == TGraphTypes::gt_Polar) {
      FSignDeletion = !PtInPolarCircle(aMousePos, R.Pol);
      double angle = xg_marker_line::PolarMarkerAngleAt(R.Pol, aMousePos) - FOff.x;
      if (!aIsPixByPix) angle = Round_ToUnitOrTenth(aIsLargeStep, angle);
      Limit_PolarAngle(R.Pol.PolarType(), angle);
      if (!std::isfinite(angle)) return false;
      SetAbsc({angle, 0.0});
      return true;
    }
    if (R.GraphType == TGraphTypes::gt_Ballon) return false;
    FSignDeletion = aMousePos.X < R.GR.Left - 3 || aMousePos.X > R.GR.Right + 3;
    if (!PtInRectIncl(R.GR, aMousePos)) return false;
    const int32_t column = aMousePos.X - xg_marker::RoundPix(FOff.x);
    double x = Get_AbscValueAtX(R, column);
    if (!aIsPixByPix) FGraph->RoundToGridLines(hv_Horiz, column, aIsLargeStep, x);
    // Nothing raises for a value the axis cannot show; such a value is refused and the marker stays.
    if (!Is_AbscValueMappable(R, x)) return false;
    SetAbsc({x, 0.0});
    return true;
  });
}

bool TGraphMarkerLine::MoveMarker_Key(TDirTypes aDirType, bool aIsLargeStep) {
  if (FGraph == nullptr || !FGraph->IsCartesian()) return false;
  return Move_KeepingValue([&] {
    double x = FAbsc.x;
    if (!FGraph->RoundToGridLines(aDirType, FM.X0, aIsLargeStep, x)) return false;
    SetAbsc({x, 0.0});
    return true;
  });
}

bool TGraphMarkerLine::GetSelected() const { return TGraphItemBase::GetSelected(); }

void TGraphMarkerLine::SetSelected(bool Value) { TGraphItemBase::SetSelected(Value); }

void TGraphMarkerLine::StreamWriter(TWStreamer& S) const {
  S.WriteBegin(kMarkerLineStreamVersion);
  S.WriteZahl(FAbsc.x);
  S.WriteZahl(FAbsc.y);
  S.WriteEnd();
}

void TGraphMarkerLine::StreamReader_Line(TWStreamer& S) {
  S.ReadBegin(kMarkerLineStreamVersion);
  S.ReadZahl(FAbsc.x);
  S.ReadZahl(FAbsc.y);
  S.ReadEnd();
}

void TGraphMarkerLine::StreamReader(TWStreamer& S) { StreamReader_Line(S); }

namespace xg_marker_line {

// x moved by 1 % of a valid range (maximum above minimum): to the right while it stays below the maximum, else to
// the left while it stays above the minimum, else unchanged.
double StepInRange(const TMinMaxRec& R, double x) {
  if (!(R.max > R.min) || !std::isfinite(R.max - R.min)) return x;
  const double step = (R.max - R.min) * 0.01;
  if (x + step < R.max) return x + step;
  if (x - step > R.min) return x - step;
  return x;
}

// A new marker of kind Marker beside one at aValue: the value moved by StepInRange within the range record
// aRangeOf of the graph fills (the x range for a line marker, the z range for a level-legend marker).
template <class Marker>
std::unique_ptr<TGraphItemBase> DuplicateStepped(TWGraph_Base* aGraph,
                                                 double aValue,
                                                 void (TWGraph_Base::*aRangeOf)(TGraphRangeRec&) const) {
  auto copy = std::make_unique<Marker>(aGraph);
  if (aGraph != nullptr) {
    TGraphRangeRec R;
    (aGraph->*aRangeOf)(R);
    aValue = StepInRange(R.R, aValue);
  }
  copy->ResizeMarker();
  copy->SetAbsc({aValue, 0.0});
  return copy;
}

}  // namespace xg_marker_line

std::unique_ptr<TGraphItemBase> TGraphMarkerLine::Duplicate() const {
  return xg_marker_line::DuplicateStepped<TGraphMarkerLine>(FGraph, FAbsc.x, &TWGraph_Base::GetxRangeEx);
}

TGraphSet TGraphMarkerLine::SuitableFor() const { return {TGraphTypes::gt_Cartesian, TGraphTypes::gt_Polar}; }

bool TGraphMarkerLine::CheckForClick(const TPoint& aMousePos) {
  if (FGraph == nullptr) return false;
  TGraphRangeRec R;
  FGraph->GetxRangeEx(R);
  const TRect& gr = R.GR;
  const TPoint& m = aMousePos;
  if (FM.X0 == FM.X1) {
    return std::abs(m.X - FM.X0) <= 2 && m.Y >= gr.Top - 2 && m.Y <= gr.Bottom + 2;
  }
  if (FM.Y0 == FM.Y1) {
    return std::abs(m.Y - FM.Y0) <= 2 && m.X >= gr.Left - 2 && m.X <= gr.Right + 2;
  }
  // A slanted (polar) line: its point at the mouse's row when it is steep, else at the mouse's column.
  const double dx = static_cast<double>(FM.X1) - FM.X0;
  const double dy = static_cast<double>(FM.Y1) - FM.Y0;
  const double s = dy / dx;
  const double k = static_cast<double>(FM.X1) * FM.Y0 - static_cast<double>(FM.Y1) * FM.X0;
  TPoint p;
  if (std::fabs(s) >= 1.0) {
    p = {xg_marker::RoundPix(m.Y / s - k / dy), m.Y};
  } else {
    p = {m.X, xg_marker::RoundPix(s * m.X + k / dx)};
  }
  return PtInRectExcl(gr, p) && std::abs(m.X - p.X) <= 2 && std::abs(m.Y - p.Y) <= 2;
}

std::string TGraphMarkerLine::GetAsText() const {
  const TDeciUnitsRec units =
      FGraph != nullptr ? FGraph->Get_DeciUnits(TGraphAxisTypes::gar_xAxis, btReal) : TDeciUnitsRec{};
  return Format_MarkerX(units, FAbsc.x);
}

int32_t TGraphMarkerLine::GetGroup() const { return static_cast<int32_t>(FMarkerType); }

void TGraphMarkerLine::DrawExternal(platform::Canvas& Canvas) {
  Marker_DrawOnCanvas(FCanvas, Canvas, [&] { Draw(platform::PenMode::Copy); });
}

bool TGraphMarkerLine::IsInRect(const TRect& R) const { return PtInRectExcl(R, FM.P0()) && PtInRectExcl(R, FM.P1()); }

// ---------------------------------------------------------------------------------------------------------------
// TGraphMarkerLevelLegend

TGraphMarkerLevelLegend::TGraphMarkerLevelLegend(TWGraph_Base* aGraph)
    : TGraphMarkerLine(aGraph, TMarkerTypes::mt_LevelLegend, platform::crGraphMoveLR) {}

void TGraphMarkerLevelLegend::SetAbsc(const T2Vector& Value) {
  FAbsc = {Value.x, 0.0};
  if (FGraph == nullptr) return;
  try {
    TGraphRangeRec Z;
    FGraph->GetzRangeEx(Z);
    const int32_t y = xg_marker::ClampInt(Get_YAtOrdiValue(Z, FAbsc.x), Z.GR.Top, Z.GR.Bottom);
    FM = {Z.GR.Left, y, Z.GR.Right, y};
  } catch (...) {
    FM = T4Point{};
  }
}

void TGraphMarkerLevelLegend::SetClickOffset(const TPoint& aMousePos) {
  FOff.y = static_cast<double>(aMousePos.Y) - FM.Y1;
}

void TGraphMarkerLevelLegend::ResizeMarker() { SetAbsc(FAbsc); }

void TGraphMarkerLevelLegend::Draw(platform::PenMode aPenMode) {
  if (FGraph == nullptr || !FGraph->HasLegends(false)) return;
  With_DrawCanvas([&](platform::Canvas& c) {
    c.setPenMode(aPenMode);
    if (GetSelected()) {
      int32_t w2 = 0;
      int32_t h2 = 0;
      Get_SymbolHalfSizes(w2, h2);
      const TColor brush =
          FSignDeletion ? xg_marker_line::kRed : FGraph->Get_GridItemColor(TGraphGridItemTypes::ggi_GraphMarker);
      xg_marker_line::DrawSymbolTriangle(c, {FM.X0 - 2 * w2, FM.Y0 - h2, FM.X0, FM.Y0 + h2}, 1, brush);
    }
    // In the copy mode the line contrasts with the bar below it.  Inverting modes draw black, which inverts the
    // picture: any other colour could vanish (white leaves a not-xor drawing invisible).
    TColor color = xg_marker_line::kBlack;
    if (aPenMode == platform::PenMode::Copy) {
      const std::optional<TColor> below = Get_PixelBelow(c, (FM.X0 + FM.X1) / 2, FM.Y1 + 2);
      color = Get_ContrastColor(below.value_or(xg_marker_line::kWhite));
    }
    xg_marker_line::SetLinePen(c, color);
    c.moveTo(FM.X0, FM.Y0);
    c.lineTo(FM.X1, FM.Y1);
  });
}

namespace xg_marker_line {

// The level-legend step of a key or mouse move: a resolution from the level legend's grid lines round the rows
// aTop..aBottom, or False when the legend has none there.
bool LevelLegendResolution(const TWGraph_Base& G, int32_t aTop, int32_t aBottom, bool aIsLargeStep, double& r) {
  TMinMaxRec values;
  TMinMaxIntRec full;
  TMinMaxIntRec pix;
  if (!G.LevelLegendGridLinesToRange(aTop, aBottom, values, full, pix)) return false;
  r = Get_SnapResolution(static_cast<double>(full.max) - full.min, static_cast<double>(pix.max) - pix.min, aIsLargeStep,
                         values.max - values.min);
  return true;
}

}  // namespace xg_marker_line

bool TGraphMarkerLevelLegend::MoveMarker_Mouse(const TPoint& aMousePos, bool aIsLargeStep, bool aIsPixByPix) {
  if (FGraph == nullptr || !FGraph->HasLegends(false)) return false;
  return Move_KeepingValue([&] {
    TGraphRangeRec Z;
    FGraph->GetzRangeEx(Z);
    FSignDeletion = aMousePos.Y > Z.GR.Bottom + 3 || aMousePos.Y < Z.GR.Top - 3;
    const int32_t row = aMousePos.Y - xg_marker::RoundPix(FOff.y);
    if (!PtInRectIncl(Z.GR, {aMousePos.X, row})) return false;
    double level = Get_OrdiValueAtY(Z, row);
    double r = 0.0;
    if (!aIsPixByPix && xg_marker_line::LevelLegendResolution(*FGraph, row, row + 1, aIsLargeStep, r)) {
      level = Snap_Value(r, level);
    }
    if (!Is_AbscValueMappable(Z, level)) return false;
    SetAbsc({level, 0.0});
    return true;
  });
}

bool TGraphMarkerLevelLegend::MoveMarker_Key(TDirTypes aDirType, bool aIsLargeStep) {
  if (FGraph == nullptr) return false;
  return Move_KeepingValue([&] {
    TGraphRangeRec Z;
    FGraph->GetzRangeEx(Z);
    if (!(Z.R.max >= Z.R.min)) return false;
    double level = std::clamp(FAbsc.x, Z.R.min, Z.R.max);
    double r = 0.0;
    if (xg_marker_line::LevelLegendResolution(*FGraph, FM.Y0, FM.Y0 + 1, aIsLargeStep, r)) {
      level = Snap_ValueStep(r, static_cast<int32_t>(aDirType), level);
    }
    if (!(level >= Z.R.min && level <= Z.R.max)) return false;
    SetAbsc({level, 0.0});
    return true;
  });
}

void TGraphMarkerLevelLegend::StreamWriter(TWStreamer& S) const {
  TGraphMarkerLine::StreamWriter(S);
  S.WriteBegin(kMarkerSubStreamVersion);
  S.WriteEnd();
}

void TGraphMarkerLevelLegend::StreamReader(TWStreamer& S) {
  StreamReader_Line(S);
  S.ReadBegin(kMarkerSubStreamVersion);
  S.ReadEnd();
}

std::unique_ptr<TGraphItemBase> TGraphMarkerLevelLegend::Duplicate() const {
  return xg_marker_line::DuplicateStepped<TGraphMarkerLevelLegend>(FGraph, FAbsc.x, &TWGraph_Base::GetzRangeEx);
}

TGraphSet TGraphMarkerLevelLegend::SuitableFor() const { return {TGraphTypes::gt_Contour}; }

bool TGraphMarkerLevelLegend::CheckForClick(const TPoint& aMousePos) {
  if (FGraph == nullptr || !FGraph->HasLegends(false)) return false;
  TGraphRangeRec Z;
  FGraph->GetzRangeEx(Z);
  return std::abs(aMousePos.Y - FM.Y0) <= 2 && aMousePos.X >= Z.GR.Left - 2 && aMousePos.X <= Z.GR.Right + 2;
}
