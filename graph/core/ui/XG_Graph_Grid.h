#pragma once

// Grid and axis-legend drawing lists of a graph control: the grid lines, arcs, radials and ticks of one grid
// level (TDrawGridList of TGridLine), and the axis texts, numbers and header (TDrawAxisLegendList of
// TAxisLegend).  During a layout the axes and the graph types fill them; the grid bitmap and the external paint
// draw them; they also serve legend hit tests and the snapping of values to grid lines.
//
// Painting keeps the canvas rules (a line leaves its end pixel, which the list then sets itself); with a Bitmap32
// non-solid lines are stippled in the pattern of the pen style (both pattern colours painted) and solid ones are
// antialiased including their end point.  Texts are measured and the legend list sorted once per layout, not on
// every paint.  The lists own their entries and borrow their graph, which must outlive them.  GUI thread.

#include <cstdint>
#include <memory>
#include <string>
#include <vector>

#include "Bitmap32.h"
#include "Canvas.h"
#include "W_Utils.h"
#include "XG_Style_Records.h"
#include "XG_Utils.h"
#include "XG_Utils_Records.h"

class TWGraph_Base;

// One grid entry: a straight line or tick (Pt as two points) or a polar circle (Pt as centre, radius and polar
// type, IsArc), with the 0, 1 or 2 axis values it stands for (with two: left and right ordinate).
class TGridLine : public TObject {
 public:
  std::vector<double> FValues;
  T4Point Pt;
  bool IsArc = false;
  bool IsRight = false;     // a tick of the right ordinate
  bool ForceSolid = false;  // drawn solid whatever the pen style
  int32_t Tmp_ZoomPos = 0;  // scratch position of the marker graph's zoom

  // hv_Horiz when X0 = X1 (a vertical line marking an x position), hv_Vert when Y0 = Y1; False otherwise.
  bool HVType(THorizVertTypes& HV) const;
  int32_t NumValues() const { return static_cast<int32_t>(FValues.size()); }
  // 0 for an index not below NumValues.
  double Get_Value(int32_t Index) const;
};

class TDrawGridList : public TObject {
 public:
  explicit TDrawGridList(TWGraph_Base* aGraph) : FGraph(aGraph) {}
  TDrawGridList(const TDrawGridList&) = delete;
  TDrawGridList& operator=(const TDrawGridList&) = delete;

  // The graph types set the kind of grid line the list draws (ggl_GraphGrid0 unless set).
  void SetGridLineType(TGraphGridLineTypes Value) { FGridLineType = Value; }
  // Clears the list; tick size min(spacer div 4, min(graph width, graph height) div 40), at least 1; the colour
  // of the grid-line kind.
  void Size_Initialize();
  int32_t TickSize() const { return FTickSize; }
  const TGridLineColorRec& GridLineColor() const { return FGridLineColor; }

  // A line as a whole (gtt_Line) or as two ticks pointing into the graph at its ends (gtt_Tick); the first
  // entry carries the values given.
  void Add_Line(int32_t X0, int32_t Y0, int32_t X1, int32_t Y1, TGridTickTypes Tick, bool ForceSolid);
  void Add_Line(double V, int32_t X0, int32_t Y0, int32_t X1, int32_t Y1, TGridTickTypes Tick, bool ForceSolid);
  void Add_Line(
      double VL, double VR, int32_t X0, int32_t Y0, int32_t X1, int32_t Y1, TGridTickTypes Tick, bool ForceSolid);
  // A right-ordinate tick from (X0, Y0) to (X0 - tick size, Y0) carrying V.
  void Add_Tickes_Right(double V, int32_t X0, int32_t Y0, bool ForceSolid);
  // A grid circle (gtt_Line) or its ticks where it meets the axes (gtt_Tick).
  void Add_Arc(const TPoint& P0, int32_t R0, TGraphPolarTypes PolarType, TGridTickTypes Tick, bool ForceSolid);
  // A radial grid line (and its mirror on full circles) or its tick at the outer point; Pol is the polar circle,
  // (Xi, Yi) and (Xr, Yr) the inner and outer offsets with y upwards.
  void Add_Radial(
      const T4Point& Pol, double cosphi, double sinphi, int32_t Xi, int32_t Yi, int32_t Xr, int32_t Yr, bool IsTick);
  // Bottom edge left to right, right edge bottom to top, left edge bottom to top, top edge left to right.
  void Add_Rect(const TRect& R, bool ForceSolid);

  // Draws the list (nothing for an empty list or a transparent colour; gp_Merge draws in the not-xor mode).
  void Paint(platform::Canvas& Canvas, platform::Bitmap32* Bmp) const;

  int32_t Count() const { return static_cast<int32_t>(FItems.size()); }
  const TGridLine& Item(int32_t i) const { return *FItems.at(static_cast<std::size_t>(i)); }
  TGridLine& Item(int32_t i) { return *FItems.at(static_cast<std::size_t>(i)); }
  void Clear() { FItems.clear(); }

 private:
  TGridLine& Append(int32_t X0, int32_t Y0, int32_t X1, int32_t Y1, bool ForceSolid);
  void Add_TickSegments(const std::vector<double>& aValues,
                        int32_t X0,
                        int32_t Y0,
                        int32_t X1,
                        int32_t Y1,
                        TGridTickTypes Tick,
                        bool ForceSolid);

  TWGraph_Base* const FGraph;
  TGraphGridLineTypes FGridLineType = TGraphGridLineTypes::ggl_GraphGrid0;
  int32_t FTickSize = 1;
  TGridLineColorRec FGridLineColor;
  std::vector<std::unique_ptr<TGridLine>> FItems;
};

// Text alignment codes of legends (the canvas's horizontal text-align values).
inline constexpr int32_t kLegendAlignLeft = 0;
inline constexpr int32_t kLegendAlignRight = 2;
inline constexpr int32_t kLegendAlignCenter = 6;

struct TGraphLegendDrawRec {
  TGraphLegendItemTypes ItemType = TGraphLegendItemTypes::glt_Number;
  TGraphLegendTypes LegendType = TGraphLegendTypes::glg_Numbers;
  int32_t X = 0;
  int32_t Y = 0;
  int32_t W = 0;
  int32_t H = 0;
  int32_t HorizAlign = kLegendAlignLeft;
  TGraphGridLevelTypes GridLevel = TGraphGridLevelTypes::glt_Main;
  TGraphAxisTypes GraphAxisType = TGraphAxisTypes::gar_DontCare;
  bool IsInside = false;
  bool IsVertical = false;
  std::string S;
  TStyleGraphFontSubRec FontStyle;
  int32_t FontSize = 0;
};

class TAxisLegend : public TObject {
 public:
  TGraphLegendDrawRec FParams;
  // (0, 0) until measured.
  platform::GdiSize FTextExtent;

  // Height, font style and size of the legend type from the graph; an automatic colour, or one equal to the
  // background below the legend, becomes the contrast colour of that background.
  void Setup(const TWGraph_Base& Graph);
  // Measures S with the canvas's current font once.
  void Calc_TextExtent(platform::Canvas& Canvas);
  // Y .. Y + height + 3, horizontally by the alignment, then 2 pixels more on every side.
  TRect Get_TextRect() const;
  bool IsNumGridLevel(TGraphGridLevelSet GridLevels) const;
};

// The font a legend is painted in: the graph's font face with the legend's size, colour and style.
platform::FontSpec Get_AxisLegendFont(const TWGraph_Base& Graph, const TGraphLegendDrawRec& Params);

// Ordering of the legend list: axis kind, horizontal before vertical, alignment, then by text rectangle (left for
// equal tops, else top).  Negative, 0 or positive.
int32_t Compare_AxisLegends(const TAxisLegend& A, const TAxisLegend& B);

class TDrawAxisLegendList : public TObject {
 public:
  explicit TDrawAxisLegendList(TWGraph_Base* aGraph) : FGraph(aGraph) {}
  TDrawAxisLegendList(const TDrawAxisLegendList&) = delete;
  TDrawAxisLegendList& operator=(const TDrawAxisLegendList&) = delete;

  // Frees the legends; the next paint measures and sorts again.
  void Clear();
  // A text legend of the item type's legend type.
  TAxisLegend& AddLegend(int32_t X,
                         int32_t Y,
                         int32_t W,
                         int32_t HorizAlign,
                         bool IsInside,
                         const std::string& LegendStr,
                         TGraphLegendItemTypes ItemType,
                         bool IsVertical);
  // An axis number of a grid level.
  TAxisLegend& AddNumLegend(int32_t X,
                            int32_t Y,
                            int32_t HorizAlign,
                            TGraphAxisTypes GraphAxisType,
                            TGraphGridLevelTypes GridLevel,
                            const std::string& LegendStr,
                            bool IsInside);
  // Draws one legend (nothing for an empty text).
  void PaintLegend(const TAxisLegend& AxisLegend, platform::Canvas& Canvas) const;
  // Draws the list, leaving out numbers that would overlap coarser or already painted ones.
  void Paint(platform::Canvas& Canvas);
  // The item type of the first legend box (numbers and empty texts skipped) holding Pt; False when none does
  // (aItemType is then glt_Number).
  bool MouseDownCheck(const TPoint& Pt, TGraphLegendItemTypes& aItemType) const;

  int32_t Count() const { return static_cast<int32_t>(FItems.size()); }
  const TAxisLegend& Item(int32_t i) const { return *FItems.at(static_cast<std::size_t>(i)); }
  bool HasDrawMeasures() const { return FHasDrawMeasures; }

 private:
  TWGraph_Base* const FGraph;
  bool FHasDrawMeasures = false;
  std::vector<std::unique_ptr<TAxisLegend>> FItems;
};

// ---------------------------------------------------------------------------------------------------------------
// Snapping values to grid lines

// The vertical entries (one value) of the three lists nearest at or left of A and at or right of B: their pixel
// positions and values, each range ordered; False without candidates.
bool Snap_GridLinesHoriz(int32_t A,
                         int32_t B,
                         const TDrawGridList& L1,
                         const TDrawGridList& L2,
                         const TDrawGridList& L3,
                         TMinMaxIntRec& PixRange,
                         TMinMaxRec& ValRange);
// The horizontal entries with more than Index values: the first from the bottom at or above A gives the maxima
// (value Index), the first from the top at or below B the minima.
bool Snap_GridLinesVert(int32_t Index,
                        int32_t A,
                        int32_t B,
                        const TDrawGridList& L1,
                        const TDrawGridList& L2,
                        const TDrawGridList& L3,
                        TMinMaxIntRec& PixRange,
                        TMinMaxRec& ValRange);
// As Snap_GridLinesVert over the right-ordinate ticks with value 0.
bool Snap_GridLinesRight(int32_t A,
                         int32_t B,
                         const TDrawGridList& L1,
                         const TDrawGridList& L2,
                         const TDrawGridList& L3,
                         TMinMaxIntRec& PixRange,
                         TMinMaxRec& ValRange);
// Rounds Value to the grid round MousePos in aDirection (hv_Horiz along GR's width, hv_Vert along its height).
void RoundToGridLines_Value(const TRect& GR,
                            int32_t MousePos,
                            double& Value,
                            bool IsLargeStep,
                            const TDrawGridList& L1,
                            const TDrawGridList& L2,
                            const TDrawGridList& L3,
                            THorizVertTypes aDirection);
// The directional rounding on one side of MousePos (dtLeft, dtRight horizontally, dtTop, dtBottom vertically);
// the new value replaces Value only when it lies inside R (R.Left .. R.Right as values for horizontal, R.Top ..
// R.Bottom for vertical directions).  True when Value changed.
bool RoundToGridLines_Dir(const TRect& GR,
                          const TMinMaxRec& R,
                          int32_t MousePos,
                          double& Value,
                          bool IsLargeStep,
                          const TDrawGridList& L1,
                          const TDrawGridList& L2,
                          const TDrawGridList& L3,
                          TDirTypes DirType);
