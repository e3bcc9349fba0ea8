#pragma once

// XG_Graph_AxisZ: the value axes of the curve graph.  A curve graph shows complex curves in one Bode view
// (TBodeTypes); TWAxisZ keeps a scale type, range, log gap, range history, grid step and iso-grid rule for every
// view, so that switching the view brings back the scale the user last had for it, and it owns the curve list of
// the curves shown against it.  TWAxisZLR is the pair: itself the left value axis (gar_zLAxis), owning the right
// one (gar_zRAxis); curves live in the left or the right list and can be moved between them.
//
// Invariant: FAxisType equals FAxisTypes[FBodeType] (dat_lin on a lin-only axis); every operation that changes
// the view or the scale type keeps them in step.
//
// Stream blocks (after the base block of TWAxisBase):
//   TWAxisZ, version 8: Int32 view for older readers (btAmpl/btAmplPhase written as btMag/btMagPhase on a
//     logarithmic scale); Int32 0; step array; range array; range matrix; Bool "scale is dat_Po4" (from 2);
//     48 reserved bytes (exactly version 3); axis-type array, log-gap array, log-gap matrix (from 6); Int32
//     FBodeType (from 7); iso-grid array (from 8).  Older magnitude views open as amplitude views with the old
//     magnitude minimum as lower bound; see StreamReader.
//   TWAxisZLR: the left axis's blocks, then a version-1 block holding the right axis's complete output.
//   Curve data of the pair, version 2: the left list, 4 reserved bytes (versions 0 and 1), the right list.
//
// Used on the GUI thread with its graph.  PropertiesToRightYAxis / PropertiesToLeftYAxis hold the general
// library's global lock while they copy; the curve lists lock their own operations.

#include <cstdint>
#include <memory>

#include "XG_CurveDataListGraph.h"
#include "XG_Graph_Axis.h"

enum class AxisGridFamily : uint8_t;

inline constexpr int32_t kAxisZStreamVersion = 8;
inline constexpr int32_t kAxisZLRStreamVersion = 1;
inline constexpr int32_t kAxisZCurveDataStreamVersion = 2;

class TWAxisZ : public TWAxisBase {
 public:
  // aXAxis (not owned) is the graph's abscissa, used by the iso grid; aGraph must outlive the axis.
  TWAxisZ(TWAxisX* aXAxis, TWGraph_Base* aGraph, TGraphAxisTypes aGraphAxisType);
  ~TWAxisZ() override;

  void StreamWriter(TWStreamer& S) const override;
  void StreamReader(TWStreamer& S) override;
  // The style's default range of aGraphType for the view it names; entry 0 of the view's history; the default
  // iso grid.  FLigShift is not taken from the style.
  void Initialize(TGraphTypes aGraphType) override;
  // As Initialize with the graph's current type, without the history.
  void Assign_Style_DefRange(TGraphTypes aGraphType) override;

  TBodeTypes Get_BodeType() const { return FBodeType; }
  void Set_BodeType(TBodeTypes Value);
  TAxisTypes Get_AxisType() const { return TWAxisBase::Get_AxisType(); }
  void Set_AxisType(TAxisTypes Value);
  const TGraphStepRec& Get_Step() const { return FSteps[FBodeType]; }
  void Set_Step(const TGraphStepRec& Value) { FSteps[FBodeType] = Value; }
  const TIsoGridRec& Get_IsoGrid() const { return FIsoGrids[FBodeType]; }
  void Set_IsoGrid(const TIsoGridRec& Value) { FIsoGrids[FBodeType] = Value; }

  // Log-gap completion of the view's pair, then copies.
  void Get_RangeOrg_Bode(TBodeTypes aBodeType, TMinMaxRec& aRange, TMinMaxRec& aLogGap);
  void Get_RangeOrg(TMinMaxRec& aRange, TMinMaxRec& aLogGap) { Get_RangeOrg_Bode(FBodeType, aRange, aLogGap); }
  // The shown range of the view (empty when not usable); with an iso mode and a usable x range either the range
  // derived from x or, after measuring and storing the factor, the own range.
  TMinMaxRec Get_Range_Bode(TBodeTypes aBodeType);
  // Stores Value by the log sign of the view's scale type, pushing the view's history once; nothing for a range
  // not usable for that type or equal to the shown one.
  void Set_Range_Bode(TBodeTypes aBodeType, const TMinMaxRec& Value);
  TMinMaxRec Get_Range() { return Get_Range_Bode(FBodeType); }
  void Set_Range(const TMinMaxRec& Value) { Set_Range_Bode(FBodeType, Value); }
  // Takes the current view's most recent previous range back when it is usable and rotates its ring.
  void Reset_Range() { Pop_PrevRange(FBodeType); }
  // For every view: entries 1..9 empty, entry 0 its current pair.
  void Reset_PrevRange();

  // The range and step of the shown view from the curves inside the graph's x range (zREAxis: this axis's range
  // record from the graph).  A view with a phase twin (btAmpl, btMag, btLevel) gives the twin the same range.
  // Nothing without a valid curve or extrema.
  void AutoRange_Values(TMaximizingTypes MaxType, const TGraphRangeRec& zREAxis);

  // The grid passes of this axis alone (octave and date types draw nothing): as left axis into the graph's
  // SizeAxis_VertLeft, as right axis into the curve graph's right sizing with RightOrdiType, as radius axis of a
  // polar graph into its polar sizing with YL1, YL2 and a running index from 0.
  void CalcAxis_Left();
  void CalcAxis_Right(TGraphRightOrdiTypes RightOrdiType);
  void CalcAxis_PolarOrdi(int32_t YL1, int32_t YL2);

  bool HasValues(bool IgnoreHidden) const { return FCurveDataList->HasValues(IgnoreHidden); }
  bool IsAmplPhase() const;

  TCurveDataListGraph& CurveDataList() const { return *FCurveDataList; }
  TWAxisX* XAxis() const { return FXAxis; }

  // Direct access to the per-view fields, for the pair's property copies and for tests.
  TAxisRangeArr& RangesField() { return FRanges; }
  TAxisRangeArr& LogGapsField() { return FLogGaps; }
  TAxisTypeArr& AxisTypesField() { return FAxisTypes; }
  TAxisPrevRangeMat& PrevRangesField() { return FPrevRanges; }
  TAxisPrevRangeMat& PrevLogGapsField() { return FPrevLogGaps; }
  TAxisStepArr& StepsField() { return FSteps; }
  TIsoGridArr& IsoGridsField() { return FIsoGrids; }

  // Source's per-view fields, then its view, scale type and FLigShift (the pair's property copies; no lock).
  void Copy_ViewProperties(const TWAxisZ& Source);

 protected:
  void Push_PrevRange(TBodeTypes aBodeType);
  void Pop_PrevRange(TBodeTypes aBodeType);
  // Steps 1 to 4 and 6 of Initialize.
  void Take_StyleDefRange(TGraphTypes aGraphType);

  TWAxisX* const FXAxis;
  TAxisRangeArr FRanges{};
  TAxisRangeArr FLogGaps{};
  TBodeTypes FBodeType = btReal;
  TAxisTypeArr FAxisTypes{};
  TAxisStepArr FSteps{};
  TIsoGridArr FIsoGrids{};
  TAxisPrevRangeMat FPrevRanges{};
  TAxisPrevRangeMat FPrevLogGaps{};
  std::unique_ptr<TCurveDataListGraph> FCurveDataList;
};

class TWAxisZLR : public TWAxisZ {
 public:
  // The left axis (gar_zLAxis) with its right partner (gar_zRAxis); becomes aXAxis's value axis.
  TWAxisZLR(TWAxisX* aXAxis, TWGraph_Base* aGraph);
  ~TWAxisZLR() override;

  void StreamWriter(TWStreamer& S) const override;
  void StreamReader(TWStreamer& S) override;
  void AfterLoad() override;
  void Initialize(TGraphTypes aGraphType) override;

  TWAxisZ& Right() const { return *ZAxisR; }
  TCurveDataListGraph& Get_CurveDataList_Left() const { return CurveDataList(); }
  TCurveDataListGraph& Get_CurveDataList_Right() const { return ZAxisR->CurveDataList(); }
  // The list holding the curve of index aCurveIndex counted over both lists, left first; nullptr when neither
  // names a valid curve there.
  TCurveDataListGraph* Get_CurveDataList(int32_t aCurveIndex) const;
  // The right list when the curve's ordinate location is not olt_Left, else the left one.
  TCurveDataListGraph& Get_CurveDataList(const TCurveDataGraph& CD) const;

  bool HasValuesL(bool IgnoreHidden) const { return HasValues(IgnoreHidden); }
  bool HasValuesR(bool IgnoreHidden) const { return ZAxisR->HasValues(IgnoreHidden); }
  bool IsThereAnOriginal() const;
  // Without AllValid: either side has a valid curve.  With AllValid: some side is non-empty and every curve of
  // every non-empty side is valid.
  bool ValidData(bool AllValid) const;
  void Clear_Data();

  void StreamWriter_CurveData(TWStreamer& S) const;
  void StreamReader_CurveData(TWStreamer& S, bool WithID);

  // Moves a removable curve to the other list and sets its ordinate location; nothing for a curve that may not
  // be removed or is in neither list.
  void SwapAxis(TCurveDataGraph& CD);
  // Copies every per-view field, the view, the scale type and FLigShift to the other side, under the global lock.
  void PropertiesToRightYAxis();
  void PropertiesToLeftYAxis();
  // The x axis's Set_AutoRange with the union of both sides' shown x extents (sides with a valid curve only).
  void AutoRange_xAxis(TMaximizingTypes MaxType);

  // The range records of both value axes; True when both ranges are usable.
  bool Get_RangeRecs(TGraphRangeRec& REL, TGraphRangeRec& RER) const;
  // The grids of a cartesian curve graph (HasLeft / HasRight: that side has values to show).  Clears the grid
  // error of both axes; both sides on a coupled right axis: one two-axis pass of the left axis type's family whose
  // lines carry the left value and the right value at the same pixel (none for octave and date types); otherwise
  // each side with values its own pass (the right one with RightOrdiType).
  void CalcAxis_Cartesian(bool HasLeft, bool HasRight, TGraphRightOrdiTypes RightOrdiType);
  // The grid circles of a polar curve graph: both sides one two-axis polar pass, else the side with values its
  // radius pass; YL1 and YL2 go to the curve graph's polar sizing unchanged.  The grid errors are not cleared.
  void CalcAxis_Polar(bool HasLeft, bool HasRight, int32_t YL1, int32_t YL2);

 private:
  // The two-axis passes, by the family of the left axis type: the left axis's grid with the coupled right values,
  // into the curve graph's two-axis sizing (cartesian) or its two-axis polar sizing with a running index.
  void SizeAxis_Lin_Both();
  void SizeAxis_Lig_Both();
  void SizeAxis_Ratio_Both();
  void SizeAxis_Log_Both();
  void SizeAxis_Lin_BothPolar(int32_t YL1, int32_t YL2);
  void SizeAxis_Lig_BothPolar(int32_t YL1, int32_t YL2);
  void SizeAxis_Ratio_BothPolar(int32_t YL1, int32_t YL2);
  void SizeAxis_Log_BothPolar(int32_t YL1, int32_t YL2);
  void SizeAxis_Coupled(AxisGridFamily aFamily, bool aPolar, int32_t YL1, int32_t YL2);

  std::unique_ptr<TWAxisZ> ZAxisR;
};
