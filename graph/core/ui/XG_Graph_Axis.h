#pragma once

// XG_Graph_Axis: the axis objects of a graph control.  An axis keeps what the user and the styles decided about
// one axis: its scale type, its value range with the log gap that a logarithmic scale shows, a ring of the ten
// previous ranges (for undoing zooms), its grid step, the polar type (x axis of polar graphs) and, for the y axis
// of contour graphs, the iso-grid rule that ties its scale to the x axis.  It reads the graph's layout style,
// type, legend formats and rectangle through the graph and never owns it.
//
// Ranges.  FRange with FLogGap: a linear type shows FRange; a positive logarithmic type (log sign +1) shows
// FLogGap.max .. FRange.max, a negative one FRange.min .. FLogGap.min (Select_RangeForAxisType).  A shown range
// that is not usable for the type reads as the empty range 0 .. 0; a range not usable for the type is never
// stored.  The log gap is completed from an all-positive or all-negative FRange before it is read.
//
// Stream blocks (all TWStreamer blocks; Int32 enumeration slots):
//   base block, version 6: graph type; FPolarType; log flag (1 when FAxisType is logarithmic); decimals of the
//     axis's legend format; Bool FRangeShifting; unit of the legend format; 1 reserved byte (from version 2);
//     grid style of the graph type; legend text; Double FLigShift (from 4); FAxisType (from 5); 1 reserved byte
//     (from 6).  Blocks of version 4 and lower carried the graph type, axis type, legend format and grid style
//     as the axis's own settings: they are moved into the graph and its layout style.  From version 5 those
//     items are read only to keep their place.
//   x block, version 5: Double FStep.Lin; FStep.RoundingMode; Double FRange.min, FRange.max; the previous-range
//     block; 4 reserved bytes (exactly version 2); Double FLogGap.min, FLogGap.max and the previous log gaps
//     (from 4); the step block (from 5).
//   y block, version 5: the x block's items, then the iso-grid block (from 5).
// The previous-range readers zero-fill the ten entries and read at most ten; block ends outside the enclosing
// block are the broken-stream error of the streamer.
//
// Used on the GUI thread with its graph.

#include <cstdint>

#include "W_Stream.h"
#include "W_Utils.h"
#include "XG_Filer.h"
#include "XG_Style_Records.h"
#include "XG_Utils.h"
#include "XG_Utils_Records.h"

class TWGraph_Base;
class TGraphStyle_Layout;

inline constexpr int32_t kAxisBaseStreamVersion = 6;
inline constexpr int32_t kAxisXStreamVersion = 5;
inline constexpr int32_t kAxisYStreamVersion = 5;

// Stores Value into a range/log-gap pair by the log sign of aType.  Answers False (and changes nothing) when Value
// is not usable for aType or equals the range the pair shows; aBeforeStore runs once right before a change.
template <class BeforeStore>
bool Store_ShownRange(
    TAxisTypes aType, const TMinMaxRec& Value, TMinMaxRec& aRange, TMinMaxRec& aLogGap, BeforeStore aBeforeStore) {
  if (!MinMaxRec_IsValidForAxis(Value, aType)) return false;
  switch (Get_AxisTypeLogSign(aType)) {
    case 1:
      if (Value.min == aLogGap.max && Value.max == aRange.max) return false;
      aBeforeStore();
      aRange.max = Value.max;
      aLogGap.max = Value.min;
      return true;
    case -1:
      if (Value.min == aRange.min && Value.max == aLogGap.min) return false;
      aBeforeStore();
      aRange.min = Value.min;
      aLogGap.min = Value.max;
      return true;
    default:
      if (Value.min == aRange.min && Value.max == aRange.max) return false;
      aBeforeStore();
      aRange = Value;
      return true;
  }
}

class TWAxisBase : public TObject {
 public:
  // Stores both; every other field zeroed (dat_lin, dpt_Full, flags off, FLigShift 0).  aGraph must outlive
  // the axis.
  TWAxisBase(TWGraph_Base* aGraph, TGraphAxisTypes aGraphAxisType);
  ~TWAxisBase() override = default;
  TWAxisBase(const TWAxisBase&) = delete;
  TWAxisBase& operator=(const TWAxisBase&) = delete;

  // Virtual operations, in this order; subclasses call the inherited operation first.
  virtual void StreamWriter(TWStreamer& S) const;
  virtual void StreamReader(TWStreamer& S);
  virtual void AfterLoad() {}
  virtual void Initialize(TGraphTypes /*aGraphType*/) {}
  virtual void Assign_Style_DefRange(TGraphTypes /*aGraphType*/) {}
  // Copies the streamed properties of Source through a memory stream (a version-1 block around
  // Source.StreamWriter, read back by this axis's StreamReader).
  virtual void AssignProperties(const TWAxisBase& Source);
  // The grid and legend computation of the axis; the base only clears the grid-error flag.
  virtual void CalcAxis() { FGridError = false; }
  // The full range record of this axis as the graph computes it (x, y, left and right value axes; any other kind
  // gets the all-zero record).  True when RE.R is usable for RE.AxisType.
  bool Get_RangeRec(TGraphRangeRec& RE) const;

  // dat_lin on a lin-only axis; Set_AxisType stores dat_lin there.
  TAxisTypes Get_AxisType() const { return FAxisLinOnly ? dat_lin : FAxisType; }
  void Set_AxisType(TAxisTypes aAxisType) { FAxisType = FAxisLinOnly ? dat_lin : aAxisType; }
  TGraphPolarTypes Get_PolarType() const { return FPolarType; }
  void Set_PolarType(TGraphPolarTypes aValue) { FPolarType = aValue; }
  double Get_LigShift() const { return FLigShift; }
  void Set_LigShift(double aValue) { FLigShift = aValue; }
  bool Get_LinOnlyAxis() const { return FAxisLinOnly; }
  void Set_LinOnlyAxis(bool aValue) { FAxisLinOnly = aValue; }
  bool Get_RangeShifting() const { return FRangeShifting; }
  void Set_RangeShifting(bool aValue) { FRangeShifting = aValue; }
  bool Get_GridError() const { return FGridError; }
  void Set_GridError(bool aValue) { FGridError = aValue; }
  TGraphAxisTypes GraphAxisType() const { return FGraphAxisType; }

  TWGraph_Base* Graph() const { return FGraph; }
  TGraphStyle_Layout& Get_StyleLayout() const;
  TGraphTypes Get_GraphType() const;
  bool IsPolarGraph() const { return Get_GraphType() == TGraphTypes::gt_Polar; }
  TGridStyleTypes Get_GridStyle() const;
  // The layout style's default range (iso grid) of aGraphType for this axis kind; aRange (aIsoGrid) stays where
  // the style has none for the pair.
  void Get_StyleDefaultRange(TGraphTypes aGraphType, TStyleRangeRec& aRange) const;
  void Get_StyleDefaultIsoGrid(TGraphTypes aGraphType, TIsoGridRec& aIsoGrid) const;

 protected:
  TWGraph_Base* const FGraph;
  const TGraphAxisTypes FGraphAxisType;
  TAxisTypes FAxisType = dat_lin;
  double FLigShift = 0.0;
  TGraphPolarTypes FPolarType = TGraphPolarTypes::dpt_Full;
  bool FAxisLinOnly = false;
  bool FRangeShifting = false;
  bool FGridError = false;
};

// The range, log gap, history and step that the x and y axes share, written once for both.
class TWAxisRanged : public TWAxisBase {
 public:
  using TWAxisBase::TWAxisBase;

  const TGraphStepRec& Get_Step() const { return FStep; }
  void Set_Step(const TGraphStepRec& aStep) { FStep = aStep; }
  // Log-gap completion, then copies of FRange and FLogGap.
  void Get_RangeOrg(TMinMaxRec& aRange, TMinMaxRec& aLogGap);
  // The shown range of the stored pair for the current axis type (the empty range when it is not usable).
  TMinMaxRec Get_ShownRange();
  // Stores Value by the log sign of the axis type, pushing the previous range once; nothing for a range not
  // usable for the type or equal to the shown one.
  void Set_Range(const TMinMaxRec& Value);
  // Takes the most recent previous range back when it is usable and rotates the ring by one (ten resets cycle
  // through it).
  void Reset_Range() { Pop_PrevRange(); }
  // Entries 1..9 empty, entry 0 the current range and log gap.
  void Reset_PrevRange();
  // The range and step from RangeData (the data extent the graph computed): with usable data the type switches
  // to its other-signed log twin when the data need it, the step is computed and the rounded range set (one push;
  // MaxType applied when the old range was usable); without usable data only the type and step follow the
  // current range; nothing without either.
  void Set_AutoRange(TMaximizingTypes MaxType, const TMinMaxRec& RangeData);
  const TAxisPrevRangeArr& PrevRanges() const { return FPrevRanges; }
  const TAxisPrevRangeArr& PrevLogGaps() const { return FPrevLogGaps; }
  // Direct access to the stored pair (no push), for initialisation and tests.
  const TMinMaxRec& RangeField() const { return FRange; }
  const TMinMaxRec& LogGapField() const { return FLogGap; }
  void Set_RangeFields(const TMinMaxRec& aRange, const TMinMaxRec& aLogGap) {
    FRange = aRange;
    FLogGap = aLogGap;
  }

 protected:
  void Push_PrevRange();
  void Pop_PrevRange();
  // Widens the stored pair by the margins of the axis type, without a push; nothing when it shows no usable range.
  void WidenStoredRange();
  // Steps of Initialize and Assign_Style_DefRange: the style's default range for aGraphType into the stored
  // fields (FAxisType, FRange/FLogGap by its sign, FStep, FLigShift).
  void Take_StyleDefRange(TGraphTypes aGraphType);
  // The x and y blocks up to the step block (items 1 to 9).
  void StreamWriter_RangeItems(TWStreamer& S) const;
  void StreamReader_RangeItems(TWStreamer& S, int32_t aVersion);

  TAxisPrevRangeArr FPrevRanges{};
  TAxisPrevRangeArr FPrevLogGaps{};
  TMinMaxRec FRange;
  TMinMaxRec FLogGap;
  TGraphStepRec FStep;
};

// The abscissa of every graph.
class TWAxisX : public TWAxisRanged {
 public:
  explicit TWAxisX(TWGraph_Base* aGraph);

  void StreamWriter(TWStreamer& S) const override;
  void StreamReader(TWStreamer& S) override;
  // Default range of the style for aGraphType, the style's polar type, entry 0 of the history.
  void Initialize(TGraphTypes aGraphType) override;
  // As Initialize without the history; the polar type only when the style carries one.
  void Assign_Style_DefRange(TGraphTypes aGraphType) override;
  // Clears the grid error, then on cartesian and contour graphs hands the grid values of the axis type to the
  // graph's SizeAxis_Horiz (octave types: the band centres, SizeAxis_Octave); on polar graphs the angle grid
  // (SizeAxis_PolarAngle); nothing on balloon graphs.
  void CalcAxis() override;

  // The angle range of the polar type on a polar graph (-180 .. 180, -90 .. 90), else the shown range.
  TMinMaxRec Get_Range();
  // Nothing on a polar graph; else the stored pair widened by the margins of the axis type, without a push.
  void IncreaseRange();

  // The value axis paired with this x axis (set by that axis's constructor; not owned).
  TWAxisBase* YAxis() const { return FYAxis; }
  void Set_YAxis(TWAxisBase* aAxis) { FYAxis = aAxis; }

 private:
  // The band centres of an octave-type axis over RE (x axis record): main lines with numbers for the bands within
  // the whole-octave bands 16 Hz .. 16 kHz, sub-1 lines for the others; when no band got a main line, a left-aligned
  // number for every band on the bottom of the number-legend rectangle.  Nothing for an unusable RE.R.
  void SizeAxis_Octave(const TGraphRangeRec& RE);
  // The radials every 15 degrees of the polar circle with their angle numbers, and the axis cross for the tick
  // grid styles.
  void SizeAxis_PolarAngle();

  TWAxisBase* FYAxis = nullptr;
};

// The ordinate of contour graphs, with the iso-grid rule.
class TWAxisY : public TWAxisRanged {
 public:
  // Makes itself aXAxis's value axis; aXAxis must outlive it.
  TWAxisY(TWAxisX* aXAxis, TWGraph_Base* aGraph);

  void StreamWriter(TWStreamer& S) const override;
  void StreamReader(TWStreamer& S) override;
  void Initialize(TGraphTypes aGraphType) override;
  void Assign_Style_DefRange(TGraphTypes aGraphType) override;
  // Clears the grid error and hands the grid values of the axis type to the graph's SizeAxis_VertLeft; octave
  // types draw nothing.
  void CalcAxis() override;

  // The shown range; with an iso mode and a usable x range either the range derived from x (factor set) or the
  // own range after measuring and storing the factor.
  TMinMaxRec Get_Range();
  // With an iso mode the x axis is widened instead.
  void IncreaseRange();

  const TIsoGridRec& Get_IsoGrid() const { return FIsoGrid; }
  void Set_IsoGrid(const TIsoGridRec& aIsoGrid) { FIsoGrid = aIsoGrid; }
  TWAxisX* XAxis() const { return FXAxis; }

 private:
  TWAxisX* const FXAxis;
  TIsoGridRec FIsoGrid;
};
