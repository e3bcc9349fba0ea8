#pragma once

// XG_Utils records: the value records that carry a graph's ranges, steps, scaling, curve points, contour maps,
// colours and picture settings between the graph control, its axes, its items, the curve and contour data and the
// graph and style files, with the small computations that belong to them and the keyword and caption conversions of
// the curve-parameter and graph-type vocabularies.
//
// Records are plain values: they copy by assignment, and every field has its initial value as default member
// initialiser (except where a record's initialiser needs the clock or a program setting: Init_CurveExtParamRec,
// Init_GraphCopyPicRec).  Records that hold value blocks (TCurvePointsRec, TContourMapRec, TCurveUserParamRec) own
// them and copy them deeply; stream objects a record points to are owned by whoever created them.

#include <array>
#include <cstdint>
#include <memory>
#include <string>
#include <type_traits>
#include <utility>
#include <vector>

#include "ByteStream.h"
#include "DateTime.h"
#include "W_MathFFT.h"
#include "W_Utils.h"
#include "XG_Utils.h"

// ---------------------------------------------------------------------------------------------------------------
// Geometry records

// Four integers X0, Y0, X1, Y1 read in four ways: as two points P0, P1; as a rectangle R (Left, Top, Right,
// Bottom); and as a polar circle with centre P = (X0, Y0), radius R0 = X1 in pixels and PolarType = Y1.
struct T4Point {
  int32_t X0 = 0;
  int32_t Y0 = 0;
  int32_t X1 = 0;
  int32_t Y1 = 0;

  TPoint P0() const { return {X0, Y0}; }
  TPoint P1() const { return {X1, Y1}; }
  TRect R() const { return {X0, Y0, X1, Y1}; }
  void SetR(const TRect& r) {
    X0 = r.Left;
    Y0 = r.Top;
    X1 = r.Right;
    Y1 = r.Bottom;
  }
  // The polar-circle view.  An ordinal in Y1 outside the members reads as dpt_Full.
  TPoint P() const { return {X0, Y0}; }
  int32_t R0() const { return X1; }
  TGraphPolarTypes PolarType() const {
    return IsValidOrdinal<TGraphPolarTypes>(Y1) ? static_cast<TGraphPolarTypes>(Y1) : TGraphPolarTypes::dpt_Full;
  }
  void SetPolarType(TGraphPolarTypes t) { Y1 = static_cast<int32_t>(t); }
  friend bool operator==(const T4Point&, const T4Point&) = default;
};

// A polar circle: centre, radius in pixels and the drawn part.
T4Point Make_PolarCircle(const TPoint& aCentre, int32_t aRadius, TGraphPolarTypes aPolarType);

// The seven layout rectangles of a graph control: graph area, axis-number legend, axis legend, external legend,
// annotation legend, outer envelope, level legend.
struct TGraphRectRec {
  TRect Graph;
  TRect NumLeg;
  TRect AxisLeg;
  TRect ExLeg;
  TRect AnnotLeg;
  TRect Env;
  TRect LevelLeg;
  friend bool operator==(const TGraphRectRec&, const TGraphRectRec&) = default;
};

// Every rectangle of aRec := aRect.
void Set_GraphRectRecAll(TGraphRectRec& aRec, const TRect& aRect);

// ---------------------------------------------------------------------------------------------------------------
// Legend format, step, iso grid and the range record of an axis

// The number format and legend of one axis.
struct TGraphLegendFormatRec {
  TDeciUnitsRec DeciUnits;  // D = decimals, U = unit of the axis numbers
  std::string LegendStr;    // the axis legend text
  bool DefRangeActive = false;
  friend bool operator==(const TGraphLegendFormatRec&, const TGraphLegendFormatRec&) = default;
};

// D := 3, U := aUnit, no legend, default range inactive.
void Init_GraphLegendFormatRec(TGraphLegendFormatRec& aRec, TUnitTypes aUnit);

// The grid step of an axis: Lin for the linear axis types, Ratio (a factor) for the ratio types, Log for the
// decade types (dat_log, dat_lon), Oct for the octave types (dat_oct, dat_one).
struct TGraphStepRec {
  double Lin = 0.0;
  double Ratio = 0.0;
  TGraphStepLogTypes Log = TGraphStepLogTypes::gsl_None;
  TGraphStepLogTypes Oct = TGraphStepLogTypes::gsl_None;
  TRoundingModeTypes RoundingMode = TRoundingModeTypes::rmt_Auto;
  friend bool operator==(const TGraphStepRec&, const TGraphStepRec&) = default;
};

// Isotropic scaling: the mode and the scale ratio of each pair of a linear or logarithmic ordinate and abscissa.
struct TIsoGridRec {
  TGraphIsoModeTypes Mode = TGraphIsoModeTypes::ism_off;
  double yLin_xLin = 0.0;
  double yLin_xLog = 0.0;
  double yLog_xLin = 0.0;
  double yLog_xLog = 0.0;
  friend bool operator==(const TIsoGridRec&, const TIsoGridRec&) = default;
};

// Everything the mapping, grid, legend and range code needs of one axis; the graph control fills one per axis.
struct TGraphRangeRec {
  TAxisTypes AxisType = dat_lin;   // the axis described
  TAxisTypes xAxisType = dat_lin;  // the graph's abscissa type
  TAxisTypes yAxisType = dat_lin;  // the graph's ordinate type
  TBodeTypes BodeType = btReal;
  TMinMaxRec R;   // the range shown
  TMinMaxRec RR;  // the range rounded to the grid step; grid values start from it
  TMinMaxRec xR;  // the graph's abscissa range
  TMinMaxRec yR;  // the graph's ordinate range
  TGraphStepRec Step;
  double LigShift = 0.0;      // shift of the dat_lig scale
  double FixeddB = 0.0;       // span of the max_Full_FixedLevel mode
  double FixedDecades = 0.0;  // decades of the max_Full_FixedDecades mode
  bool LogDyn = false;        // decade axes thin out lines and numbers by the room per decade
  TRect GR;                   // graph area in pixels
  TRect NLR;                  // number-legend area
  TRect GRR;                  // area of a detached right ordinate
  int32_t Spacer = 0;         // pixels; also the spacing unit of the decade density rule
  int32_t YLegOffset = 0;
  T4Point Pol;  // polar circle
  TGraphTypes GraphType = TGraphTypes::gt_Cartesian;
  TGraphAxisTypes GraphAxisType = TGraphAxisTypes::gar_xAxis;
  TDeciUnitsRec DeciUnits;  // decimals and unit of the axis numbers
  bool IsEng = false;       // numbers get engineering prefixes
  bool IsShifting = false;
  TIsoGridRec IsoGrid;
  bool GridError = false;  // the grid values did not fit their vector; the legend reads "! Grid error !"
};

// ---------------------------------------------------------------------------------------------------------------
// Curve points

// Allocator of the value blocks: a resize leaves the new values as they come from the allocation, so that a
// block about to be filled from a stream or a copy is not written twice.  The value types are implicit-lifetime
// (doubles and pairs of doubles): the allocation itself creates them.  Callers that need defined values clear
// them (Realloc_CurvePointsRec does).
template <class T>
struct TCurvePointsAllocator : std::allocator<T> {
  static_assert(std::is_trivially_copyable_v<T> && std::is_trivially_destructible_v<T>);
  template <class U>
  struct rebind {
    using other = TCurvePointsAllocator<U>;
  };
  TCurvePointsAllocator() = default;
  template <class U>
  TCurvePointsAllocator(const TCurvePointsAllocator<U>&) noexcept {}
  template <class U>
  void construct(U*) noexcept {}
  template <class U, class... Args>
  void construct(U* p, Args&&... args) {
    ::new (static_cast<void*>(p)) U(std::forward<Args>(args)...);
  }
};

// The value block of one curve or one shared abscissa: N values, real (8 bytes each) or complex (16 bytes each,
// IsVector).  The record owns its block and copies it deeply.  A record with IsShared holds no block of its own:
// its values are the owning list's shared abscissa.
struct TCurvePointsRec {
  int32_t N = 0;
  bool IsShared = false;
  bool IsContPhase = false;
  bool IsVector = false;

  // The block (nullptr when there is none): real values when not IsVector, complex values when IsVector.
  double* R() { return real_.empty() ? nullptr : real_.data(); }
  const double* R() const { return real_.empty() ? nullptr : real_.data(); }
  TCurveComplex* C() { return complex_.empty() ? nullptr : complex_.data(); }
  const TCurveComplex* C() const { return complex_.empty() ? nullptr : complex_.data(); }
  bool HasBlock() const { return !real_.empty() || !complex_.empty(); }
  // Values in the block (N after Realloc_CurvePointsRec, 0 without a block).
  int32_t BlockCount() const { return static_cast<int32_t>(IsVector ? complex_.size() : real_.size()); }

  friend bool operator==(const TCurvePointsRec&, const TCurvePointsRec&) = default;
  friend void Clear_CurvePointsRec(TCurvePointsRec& aRec);
  friend void Realloc_CurvePointsRec(TCurvePointsRec& aRec, int32_t aN);
  friend void Alloc_CurvePointsRecForOverwrite(TCurvePointsRec& aRec, int32_t aN);
  friend void Free_CurvePointsRec(TCurvePointsRec& aRec);

 private:
  std::vector<double, TCurvePointsAllocator<double>> real_;
  std::vector<TCurveComplex, TCurvePointsAllocator<TCurveComplex>> complex_;
};

// Bytes of one value: 16 when IsVector, else 8.
int32_t Get_CurvePointsValueSize(const TCurvePointsRec& aRec);
// Zero-fills the block's values; nothing when there is no block.
void Clear_CurvePointsRec(TCurvePointsRec& aRec);
// N := max(aN, 0) and the block reallocated to N values of the record's kind (real or complex): the first values
// stay, new ones are 0, a block of the other kind is freed.  R() and C() may move.
void Realloc_CurvePointsRec(TCurvePointsRec& aRec, int32_t aN);
// N := max(aN, 0) and a fresh block of N values of the record's kind whose values are undefined: for a caller
// that writes all N at once (a stream reader).  The earlier block is freed.
void Alloc_CurvePointsRecForOverwrite(TCurvePointsRec& aRec, int32_t aN);
// Frees the block and sets N := 0.
void Free_CurvePointsRec(TCurvePointsRec& aRec);

// ---------------------------------------------------------------------------------------------------------------
// Small records of curves, views, processing windows, legends and curve editing

struct TCurvePaintStyleRec {
  int32_t ColorIndex = 0;
  bool ForceSolid = false;
  TCurveSymbolTypes Symbol = TCurveSymbolTypes::cst_none;
  bool Hide = false;
  friend bool operator==(const TCurvePaintStyleRec&, const TCurvePaintStyleRec&) = default;
};

// What a graph shows, handed to views and exporters.
struct TGraphViewRec {
  TGraphTypes GraphType = TGraphTypes::gt_Cartesian;
  TAxisTypes xAxisType = dat_lin;
  TMinMaxRec xRange;
  TUnitTypes xUnits = ut_SCI;
  double xLigShift = 0.0;
  TAxisTypes yAxisType = dat_lin;
  TMinMaxRec yRange;
  TUnitTypes yUnits = ut_SCI;
  TAxisTypes zAxisType = dat_lin;
  TAxisTypes zRAxisType = dat_lin;
  TMinMaxRec zRange;
  TMinMaxRec zRRange;
  double zLigShift = 0.0;
  double zRLigShift = 0.0;
  TUnitTypes zUnits = ut_SCI;
  TUnitTypes zRUnits = ut_SCI;
  TBodeTypes zBodeType = btReal;
  TBodeTypes zRBodeType = btReal;
  bool zHasValues = false;
  bool zHasValuesR = false;
  T4Point Pol;
  TRect GraphRect;
  TRect LevelLegendRect;
  bool HasLegend = false;
  TDataPropRec DataProps;
};

// A processing window on the abscissa: side 1 is the lower edge, side 2 the upper edge, each with a main and a sub
// edge value.
struct TGraphProcWinRec {
  bool Active = false;
  TProcWinSideTypes SideType = pwst_Up;
  double v1sub = 0.0;
  double v1main = 0.0;
  double v2sub = 0.0;
  double v2main = 0.0;
  TProcWinTypes WinType1 = pwt_Heav;
  TProcWinTypes WinType2 = pwt_Heav;
  bool OnlyPhase = false;
  friend bool operator==(const TGraphProcWinRec&, const TGraphProcWinRec&) = default;
};

// A bound of a processing window and whether it applies.
struct ProcWinBound {
  double Value = 0.0;
  bool Valid = false;
};
// Lower bound: v1sub for a cosine edge, else v1main; valid when Active and SideType is pwst_Up or pwst_Both.
ProcWinBound Get_ProcWinLowerBound(const TGraphProcWinRec& aRec);
// Upper bound: v2sub for a cosine edge, else v2main; valid when Active and SideType is pwst_Down or pwst_Both.
ProcWinBound Get_ProcWinUpperBound(const TGraphProcWinRec& aRec);

struct TGraphMarkerLegendRec {
  int32_t X = 0;
  int32_t Y = 0;
  int32_t W = 0;
  int32_t H = 0;
  int32_t HorizAlign = 0;
  std::string MarkerStr;   // marker readout
  std::string ProcWinStr;  // processing-window readout
  std::string ManuStr;     // curve-editing readout
};

// A curve-editing hit.  Index is also read as Index1 and Comp as Index2.
struct TCurveManuRec {
  bool IsMoveXY = false;
  TGraphManuTypes Typ = TGraphManuTypes::gmt_Off;
  int32_t Index = 0;
  int32_t Comp = 0;
  TPoint P_1;  // previous point in pixels
  TPoint P0;   // current point
  TPoint P1;   // next point
  int32_t Index1() const { return Index; }
  int32_t Index2() const { return Comp; }
};

struct TCurveManuPointRec {
  TPoint P;
  bool Selected = false;
  int32_t DoSelect = 0;
};
using TCurveManuPointArr = std::vector<TCurveManuPointRec>;
using PCurveManuPointArr = TCurveManuPointArr*;

// ---------------------------------------------------------------------------------------------------------------
// Curve and balloon scaling (applied to a curve's values before drawing; owned by the curve data)

struct TCurveScaleAxisRec {
  bool HasScale = false;
  double Stretch = 1.0;
  double Shift = 0.0;
  friend bool operator==(const TCurveScaleAxisRec&, const TCurveScaleAxisRec&) = default;
};

struct TCurveScaleValueRec {
  bool HasScale = false;
  double Ampl = 1.0;
  double dBLevel = 0.0;  // dB
  double DCOffset = 0.0;
  friend bool operator==(const TCurveScaleValueRec&, const TCurveScaleValueRec&) = default;
};

struct TCurveScalePhaseRec {
  bool HasPhase = false;
  bool Conj = false;
  double t = 0.0;    // delay in seconds
  double x = 0.0;    // distance in metres
  double phi = 0.0;  // phase in degrees
  friend bool operator==(const TCurveScalePhaseRec&, const TCurveScalePhaseRec&) = default;
};

struct TCurveScaleRec {
  TDataPropRec Props{dom_Other, dbl_Peak, 1.0};
  double Amplification = 1.0;
  TCurveScalePhaseRec Phase;
  TCurveScaleValueRec ScaleValue;
  TCurveScaleAxisRec ScaleXAxis;
  friend bool operator==(const TCurveScaleRec&, const TCurveScaleRec&) = default;
};

struct TCurveParamRec {
  TCurveScaleRec Scaling;
  bool IsVector = false;
  TCurveSourceTypes SourceType = TCurveSourceTypes::gst_InDifferent;
  friend bool operator==(const TCurveParamRec&, const TCurveParamRec&) = default;
};

// As TCurveScaleRec without the abscissa scaling.
struct TBallonScaleRec {
  TDataPropRec Props{dom_Other, dbl_Peak, 1.0};
  double Amplification = 1.0;
  TCurveScalePhaseRec Phase;
  TCurveScaleValueRec ScaleValue;
  friend bool operator==(const TBallonScaleRec&, const TBallonScaleRec&) = default;
};

struct TBallonScaleRotRec {
  T3Vector Rot;  // rotation angles about x, y, z in degrees
  bool HasRot = false;
  TOrderAxisRotTypes RotOrder = oar_zyx;
  friend bool operator==(const TBallonScaleRotRec&, const TBallonScaleRotRec&) = default;
};

// Props initialised (LevelRef 1), Amplification 1, no phase, value or abscissa scaling.
void Init_CurveScaleRec(TCurveScaleRec& aRec);
// As Init_CurveScaleRec, keeping Props.
void Reset_CurveScaleRec(TCurveScaleRec& aRec);
void Init_BallonScaleRec(TBallonScaleRec& aRec);
void Reset_BallonScaleRec(TBallonScaleRec& aRec);

// Each check sets the record's Has flag from its values and returns it.
// HasScale := Shift <> 0, or Stretch neither 0 nor 1.
bool Check_CurveScaleAxisRec(TCurveScaleAxisRec& aRec);
// HasScale := DCOffset <> 0, or Ampl neither 0 nor 1, or dBLevel <> 0.
bool Check_CurveScaleValueRec(TCurveScaleValueRec& aRec);
// HasPhase := t, x or phi <> 0 (Conj is not looked at).
bool Check_CurveScalePhaseRec(TCurveScalePhaseRec& aRec);
// HasRot := any angle <> 0.
bool Check_BallonScaleRotRec(TBallonScaleRotRec& aRec);
// Phase, value and abscissa checks; returns the abscissa result.
bool Check_CurveScaleRec(TCurveScaleRec& aRec);
// Phase and value checks; returns the value result.
bool Check_BallonScaleRec(TBallonScaleRec& aRec);

// Ampl, times 10^(dBLevel/10) for the 10 log10 level types and 10^(dBLevel/20) for the others when dBLevel <> 0.
double Get_CurveScaleValueFactor(const TCurveScaleValueRec& aRec, const TDataPropRec& aProps);
// The value scaling of v (level type from aRec.Props): Ampl v^2 for the power-like level types (times
// 10^(dBLevel/10) when dBLevel <> 0), else Ampl v times the dB factor of Get_CurveScaleValueFactor.  DCOffset is
// not applied.
double Apply_CurveScaleValue(const TCurveScaleRec& aRec, double v);
// The phase in radians at the frequency f (Hz): 2 pi f t - k(f) x + phi pi/180 with the current wave number k.
double Get_CurveScalePhase(const TCurveScalePhaseRec& aRec, double f);

// ---------------------------------------------------------------------------------------------------------------
// Shared curves, curve parameters

// A request to create curves that share one abscissa.
struct TCreateSharedCurveRec {
  int32_t NumAbscPoints = 0;
  int32_t NumCurves = 0;
  TDataPropRec DataProps{dom_Other, dbl_Peak, 1.0};
  bool IsVector = false;
  TUnitTypes AbscUnits = ut_SCI;
  TUnitTypes ValUnits = ut_SCI;
  friend bool operator==(const TCreateSharedCurveRec&, const TCreateSharedCurveRec&) = default;
};

// The request with initialised data properties (LevelRef 1).
void Init_CreateSharedCurveRec(TCreateSharedCurveRec& aRec,
                               int32_t aNumAbscPoints,
                               int32_t aNumCurves,
                               bool aIsVector,
                               TUnitTypes aAbscUnits,
                               TUnitTypes aValUnits);
// The same with the given data properties.
void Init_CreateSharedCurveRecProps(TCreateSharedCurveRec& aRec,
                                    int32_t aNumAbscPoints,
                                    int32_t aNumCurves,
                                    const TDataPropRec& aProps,
                                    bool aIsVector,
                                    TUnitTypes aAbscUnits,
                                    TUnitTypes aValUnits);

// The parameters stored with a curve.  Params(p) reads and writes the six values by TCurveParamTypes: the three
// components of Coord, then Driving, Param and Date.
// The defaults are the initial values with Date 0.
struct TCurveExtParamRec {
  TCoordSystemTypes CoordType = gcs_Spherical;
  T3Vector CoordFront{1, 90, 0};                        // front direction
  T3Vector CoordTop{1, 0, 0};                           // top direction
  bool DrvIsRms = false;                                // the driving value is an RMS value
  TCurveParamTypes AsYAxis = TCurveParamTypes::cpy_x3;  // the y value of parameter plots
  T3Vector Coord{1, 90, 0};                             // the measuring position
  double Driving = 0.0;
  double Param = 0.0;
  TDateTime Date = 0.0;

  double Params(TCurveParamTypes p) const;
  double& Params(TCurveParamTypes p);
  friend bool operator==(const TCurveExtParamRec&, const TCurveExtParamRec&) = default;
};
using TCurveExtParamVector = std::vector<TCurveExtParamRec>;
using TCurveParamValueArr = std::array<double, 6>;  // indexed by TCurveParamTypes

// All zero, then gcs_Spherical, CoordFront (1, 90, 0), CoordTop (1, 0, 0), AsYAxis cpy_x3, Coord (1, 90, 0) and
// Date := the current local date and time.
void Init_CurveExtParamRec(TCurveExtParamRec& aRec);
// The same with Date := aDate (a caller that makes many records takes the clock once).
void Init_CurveExtParamRec(TCurveExtParamRec& aRec, TDateTime aDate);

// ---------------------------------------------------------------------------------------------------------------
// Contour maps and levels

// A gridded value map for contour drawing: z holds RowsMem rows of Cols values; x the Cols column values, y the
// Rows row values, Xp and Yp their pixel columns and rows.  Rows and Cols are set by the caller after allocating.
struct TContourMapRec {
  int32_t Rows = 0;
  int32_t Cols = 0;
  int32_t RowsMem = 0;
  TZahlMatrix z;
  TZahlVector x;
  TZahlVector y;
  TIntegerVector Xp;
  TIntegerVector Yp;
};

void Init_ContourMapRec(TContourMapRec& aRec);
// Frees what the record holds and zeroes it; for aRows > 0 allocates aRows rows of aCols values (a negative aCols
// counts as 0), x and Xp of aCols, y and Yp of aRows entries, and sets RowsMem := aRows.  The caller checks the
// memory estimate first.
void Alloc_ContourMapRec(TContourMapRec& aRec, int32_t aRows, int32_t aCols);
// Bytes the map of aRows x aCols takes: 8 R C + 4 C + 4 (R + C).
int64_t Get_ContourMapMemSize(int32_t aCols, int32_t aRows);

struct TContourLevelsRec {
  int32_t N = 0;
  TZahlVector Ls;   // level values
  TColorVector Cs;  // level colours
  TColor BkColor = 0;
};
void Init_ContourLevelsRec(TContourLevelsRec& aRec);
void Free_ContourLevelsRec(TContourLevelsRec& aRec);

struct TContourMapZRec {
  TContourMapZTypes ProcType = TContourMapZTypes::cmz_First;
  double yValue = 0.0;
};

// ---------------------------------------------------------------------------------------------------------------
// Colours, user icons, pictures, program-wide curve defaults

struct TBkGroundColorRec {
  TBkGroundPaintTypes PaintType = TBkGroundPaintTypes::bp_Opaque;
  TColor C = 0;
  friend bool operator==(const TBkGroundColorRec&, const TBkGroundColorRec&) = default;
};
struct TGridLineColorRec {
  TGraphPenStyleTypes Style = TGraphPenStyleTypes::gps_Solid;
  TGridLinePaintTypes PaintType = TGridLinePaintTypes::gp_Opaque;
  TColor C = 0;
  friend bool operator==(const TGridLineColorRec&, const TGridLineColorRec&) = default;
};
struct TCurveColorRec {
  TCurveSymbolTypes Symbol = TCurveSymbolTypes::cst_none;
  TColor C = 0;
  friend bool operator==(const TCurveColorRec&, const TCurveColorRec&) = default;
};
struct TContourOutlineRec {
  int32_t PenWidth = 0;
  TContourOutlinePaintTypes PaintType = TContourOutlinePaintTypes::coup_Opaque;
  TColor C = 0;
  friend bool operator==(const TContourOutlineRec&, const TContourOutlineRec&) = default;
};

// Up to two user pictures in a corner of a graph.  The streams hold the picture files' bytes; they are not owned
// by the record and must outlive its use.
struct TGraphUserIconsRec {
  bool Show = false;
  bool Transparent = false;
  TQuadCornerTypes IconPos = qct_TopLeft;
  TUserIconFormatTypes IconFormat1 = TUserIconFormatTypes::uif_Unknown;
  TUserIconFormatTypes IconFormat2 = TUserIconFormatTypes::uif_Unknown;
  MemoryByteStream* Stream1 = nullptr;
  MemoryByteStream* Stream2 = nullptr;
  std::string Name1;
  std::string Name2;
};

// Icon aIcon (1 or 2) is usable: its stream holds at least one byte, its format is known and it has a name.
bool Is_UserIconUsable(const TGraphUserIconsRec& aRec, int32_t aIcon);
// aIcon 1: icon 1 usable; 2: icon 2; any other value: icon 1 or else icon 2.
bool Has_UserIcon(const TGraphUserIconsRec& aRec, int32_t aIcon);
// The graph's name for Has_UserIcon: the style pages and the graph-properties dialogs ask it before enabling
// their user-icon controls.
inline bool Has_GraphUserIcon(const TGraphUserIconsRec& aIcons, int32_t aWhich) { return Has_UserIcon(aIcons, aWhich); }
// Icon aIcon (1; every other value icon 2) of both records has the same stream size, format and name (names
// compared ignoring case).
bool Is_SameUserIcon(const TGraphUserIconsRec& A, const TGraphUserIconsRec& B, int32_t aIcon);

// The pixel format of a picture bitmap, in the stored order (0 = the device's format).
enum class BitmapPixelFormat : uint8_t { Device, Bits1, Bits4, Bits8, Bits15, Bits16, Bits24, Bits32, Custom };
template <>
struct EnumTraits<BitmapPixelFormat> {
  static constexpr std::array<std::string_view, 9> Names{"Device", "Bits1",  "Bits4",  "Bits8", "Bits15",
                                                         "Bits16", "Bits24", "Bits32", "Custom"};
  static constexpr int32_t Count = 9;
};

// Settings of a copied or saved picture.  The defaults are the initial values for millimetres.
struct TGraphCopyPicRec {
  TMarginUnitTypes Units = mu_Millimeter;
  double GraphWidth = 100.0;
  double GraphHeight = 100.0;
  TGraphSizingModeTypes SizingMode = TGraphSizingModeTypes::gsm_GraphArea;
  TGraphDoExtPaintSet DoItems{TGraphDoExtPaintTypes::dxp_ShowHeader};
  TQuadCornerTypes UserIconPos = qct_TopLeft;
  BitmapPixelFormat Bmp_PixelFormat = BitmapPixelFormat::Device;
  TCopyPicFormatTypes CopyFormat = TCopyPicFormatTypes::cpf_WMF;
  TGraphTypes GraphType = TGraphTypes::gt_Cartesian;
  TGraphCtrlExtPaintSet Ctrl;
  friend bool operator==(const TGraphCopyPicRec&, const TGraphCopyPicRec&) = default;
};

// All zero, then Units := DefaultMarginUnit, GraphWidth := GraphHeight := Convert_MarginUnit(Units, mm, 100),
// gsm_GraphArea, DoItems [dxp_ShowHeader], the device pixel format, cpf_WMF, qct_TopLeft, gt_Cartesian, no Ctrl.
void Init_GraphCopyPicRec(TGraphCopyPicRec& aRec);

// Program-wide curve defaults (one instance, CurveDefaults; the graph settings read it from the settings file).
struct TCurveDefaultsRec {
  std::string CurveNameStub = "G";
  TCurveSelDrawTypes CurveSelDrawType = TCurveSelDrawTypes::csd_Bold;
  int32_t CurveSelDrawLimit = 0;
  int32_t LegendsDrawLimit = 32;
  TCopyCurveTextModusTypes CopyCurveTextModus = TCopyCurveTextModusTypes::cctm_LegendText;
  friend bool operator==(const TCurveDefaultsRec&, const TCurveDefaultsRec&) = default;
};

// The program-wide curve defaults and the initial rotation of balloon views ((-60, 0, 0) degrees at start).  Set at
// start-up and by the graph settings on the GUI thread.
extern TCurveDefaultsRec CurveDefaults;
extern T3Vector BallonInitViewRot;

// An opaque block of user data stored with a curve, contour or balloon graph.
struct TCurveUserParamRec {
  std::string IDStr;
  int32_t Size = 0;
  std::vector<uint8_t> Data;
};
// Frees the old block, Size := 0, IDStr := aIDStr; for aSize > 0 a zero-filled block of aSize bytes is stored with
// its size and returned; otherwise no block and nullptr.
uint8_t* Alloc_CurveUserParamRec(TCurveUserParamRec& aRec, const std::string& aIDStr, int32_t aSize);

// Links a curve or data set to a graph; no behaviour of its own.
class TGraphLinkIDClass : public TObject {
 public:
  std::string LinkIDStr;
  int64_t DataID = 0;
  int64_t GraphID = 0;
  TGraphTypes GraphType = TGraphTypes::gt_Cartesian;
};

// ---------------------------------------------------------------------------------------------------------------
// Range and step operations.  Axis-type classes: linear dat_lin, dat_lig, dat_Po4, dat_Ro4, dat_lib, dat_liz,
// dat_Date; decade dat_log, dat_lon; octave dat_oct, dat_one; ratio dat_rat, dat_rne.

// Decade type: Step.Log := aLogStep; octave type: Step.Oct := aLogStep; other types: nothing.
void Set_GraphStepLog(TGraphStepRec& aStep, TAxisTypes aAxisType, TGraphStepLogTypes aLogStep);
// Step.Log for decade types, Step.Oct for octave types, else gsl_None.
TGraphStepLogTypes Get_GraphStepLog(const TGraphStepRec& aStep, TAxisTypes aAxisType);
// Linear type: Step.Lin := aLin; decade or octave type: the log step; ratio type: Step.Ratio := aRatio.
void Set_GraphStep(TGraphStepRec& aStep, TAxisTypes aAxisType, double aLin, TGraphStepLogTypes aLogStep, double aRatio);
// Linear type: Step.Lin := aValue; ratio type: Step.Ratio := aValue.
void Set_GraphStepValue(TGraphStepRec& aStep, TAxisTypes aAxisType, double aValue);
// Step.Lin for linear types, Step.Ratio for ratio types, else 0.
double Get_GraphStepValue(const TGraphStepRec& aStep, TAxisTypes aAxisType);
// (Decade or octave type and aLogStep is not gsl_None) or (ratio type and aRatio <> 0); False for linear types.
bool Is_LogStepSet(TAxisTypes aAxisType, TGraphStepLogTypes aLogStep, double aRatio);
// R is valid for AxisType and the step is set: Step.Lin > 0 (linear), Step.Log (decade), Step.Oct (octave) set,
// or Step.Ratio <> 0 (ratio).
bool Is_GraphRangeRecValid(const TGraphRangeRec& aRec);

// ---------------------------------------------------------------------------------------------------------------
// Curve-parameter vocabulary

// "x1", "x2", "x3", "Drv", "Param", "Date" ("" for an ordinal outside the members).
std::string Get_CurveParamKey(TCurveParamTypes aParam);
// The keyword compared ignoring case, first match in table order; no match gives cpy_x1, or with aRaiseOnError the
// Exception "Formatting error Parameter type".
TCurveParamTypes StrToCurveParamType(const std::string& aText, bool aRaiseOnError);
// The unit of a parameter in a coordinate system.
TUnitTypes Get_CurveParamUnit(TCurveParamTypes aParam, TCoordSystemTypes aCoordType);
// The caption of a parameter in a coordinate system; "Date" only with aWithDateCaption, otherwise "".
std::string Get_CurveParamName(TCurveParamTypes aParam, TCoordSystemTypes aCoordType, bool aWithDateCaption);
// cpy_x2 or cpy_x3 in spherical coordinates, or cpy_x3 in cylindrical coordinates.
bool Is_CurveParamAngle(TCurveParamTypes aParam, TCoordSystemTypes aCoordType);
// Is_CurveParamAngle of the record's AsYAxis and CoordType.
bool Is_CurveExtParamAngle(const TCurveExtParamRec& aRec);
bool Is_CurveParamDate(TCurveParamTypes aParam);
// For gcs_Cylindrical (in.z, in.x, in.y): components 1, 2, 3 become axial distance, radial position and angle;
// other coordinate types copy the vector.
T3Vector Reorder_CylindricalCoords(TCoordSystemTypes aCoordType, const T3Vector& aIn);
// "%s, %s, %s" of a direction or position vector of the record: component n by FloatToUnitStr with 3 digits and the
// unit of parameter x(n) in the record's coordinate system.
std::string Format_CurveParamVector(const TCurveExtParamRec& aRec, const T3Vector& aVector);
// "%s=%s": the caption (with the date caption) and the value formatted as above; for cpy_Date the date and time
// through the date-time text hook.
std::string Format_CurveParam(const TCurveExtParamRec& aRec, TCurveParamTypes aParam);

// The local date-time text of parameters.  The GUI installs the locale's short date and long time; until then
// "YYYY-MM-DD hh:mm:ss".  Install once at start-up (or in a test fixture).
using DateTimeTextFn = std::string (*)(TDateTime aValue);
void Install_DateTimeTextHook(DateTimeTextFn aHook);
std::string Hook_DateTimeText(TDateTime aValue);

// ---------------------------------------------------------------------------------------------------------------
// Graph-type and source-type texts

// "Cartesian", "Polar", "Contour", "Balloon" ("" outside the members).
std::string Get_GraphTypeKey(TGraphTypes aType);
// The keyword ignoring case; no match gives gt_Cartesian, or with aRaiseOnError the Exception
// "Formatting error Graph type".
TGraphTypes StrToGraphType(const std::string& aText, bool aRaiseOnError);
bool Is_ContourGraph(TGraphTypes aType);
bool Is_CurveGraph(TGraphTypes aType);  // gt_Cartesian or gt_Polar
bool Is_BallonGraph(TGraphTypes aType);
bool Is_PolarGraph(TGraphTypes aType);
bool Is_CartesianGraph(TGraphTypes aType);
// "" for gst_InDifferent, then "System", "Imported", "Created", "Interfaced".
std::string Get_CurveSourceTypeStr(TCurveSourceTypes aType);
// From gsl_Dec01: "1, 2, 3, ...", "1, 2, 5, ...", "1, 10, 100, ...", "Octave", "Octave 1/3" .. "Octave 1/24";
// "" for gsl_None.
std::string Get_GraphStepLogStr(TGraphStepLogTypes aType);

// ---------------------------------------------------------------------------------------------------------------
// Other small operations

// olt_Right gives gar_zRAxis, every other value gar_zLAxis.
TGraphAxisTypes OrdiLoc_ToGraphAxis(TOrdiLocTypes aLoc);
// btLevel and btLevelPhase give ut_Level, btPhase ut_Degree; other Bode types keep aUnit.
TUnitTypes Get_BodeTypeUnit(TBodeTypes aBodeType, TUnitTypes aUnit);
// The five axis legends give glg_Legends, glt_Marker glg_Marker, glt_Header glg_Header, the rest glg_Numbers.
TGraphLegendTypes LegendItem_ToLegendType(TGraphLegendItemTypes aItem);
// The polar type of an angle range in degrees.
TGraphPolarTypes Get_PolarTypeOfRange(double aMin, double aMax);
// -90..90 for the half circles, -180..180 for dpt_Full.
TMinMaxRec Get_PolarTypeAngleRange(TGraphPolarTypes aType);
// The rectangle of the right ordinate: aGraphRect with its top (gro_Detached_Bottom) or bottom (gro_Detached_Top)
// moved to the vertical middle; for every type but gro_Coupled the right edge becomes aOuterRect.Right - aWidth div 2.
TRect Get_RightOrdiGraphRect(TGraphRightOrdiTypes aType,
                             const TRect& aGraphRect,
                             const TRect& aOuterRect,
                             int32_t aWidth);
// Only the move to the vertical middle, on any rectangle.
TRect Get_RightOrdiHalfRect(TGraphRightOrdiTypes aType, const TRect& aRect);
