/*
 * Exercises the plain data records of the graph model together with the free functions that
 * initialise, check, allocate and name them. The tests usually fill a record with non-default
 * values, call one function, and then verify both the fields it must change and those it must
 * leave alone. Other tests pin down keyword texts, units and small lookup rules, including the
 * answers for unknown input. Two pieces of state are global, the default margin unit and the date
 * text hook; the tests that change them put them back, since later tests rely on the defaults.
 */
#include "XG_Utils_Records.h"

#include <gtest/gtest.h>

#include <cmath>
#include <string>
#include <utility>
#include <vector>

#include "W_Physics.h"
#include "W_Procs_Geometry.h"
#include "W_Strings.h"

namespace {

TEST(GraphRecords, InitialValues) {
  TGraphCopyPicRec pic;
  // Two fields are set to other values first, so the checks show that the initialisation
  // overwrites old contents.
  pic.GraphWidth = 7;
  pic.CopyFormat = TCopyPicFormatTypes::cpf_BMP;
  Init_GraphCopyPicRec(pic);  // the program's margin unit is millimetres
  EXPECT_EQ(pic.Units, mu_Millimeter);
  EXPECT_EQ(pic.GraphWidth, 100);
  EXPECT_EQ(pic.GraphHeight, 100);
  EXPECT_EQ(pic.SizingMode, TGraphSizingModeTypes::gsm_GraphArea);
  EXPECT_EQ(pic.DoItems, TGraphDoExtPaintSet{TGraphDoExtPaintTypes::dxp_ShowHeader});
  EXPECT_EQ(pic.Bmp_PixelFormat, BitmapPixelFormat::Device);
  EXPECT_EQ(pic.CopyFormat, TCopyPicFormatTypes::cpf_WMF);
  EXPECT_EQ(pic.UserIconPos, qct_TopLeft);
  EXPECT_EQ(pic.GraphType, TGraphTypes::gt_Cartesian);
  EXPECT_TRUE(pic.Ctrl.IsEmpty());
  // Equality with a default record holds because the program's margin unit is millimetres here;
  // with another unit, Units and both sizes would differ.
  EXPECT_EQ(pic, TGraphCopyPicRec{});

  const TCurveDefaultsRec defaults;
  EXPECT_EQ(defaults.CurveNameStub, "G");
  EXPECT_EQ(defaults.CurveSelDrawType, TCurveSelDrawTypes::csd_Bold);
  EXPECT_EQ(defaults.CurveSelDrawLimit, 0);
  EXPECT_EQ(defaults.LegendsDrawLimit, 32);
  EXPECT_EQ(defaults.CopyCurveTextModus, TCopyCurveTextModusTypes::cctm_LegendText);
  EXPECT_EQ(BallonInitViewRot, (T3Vector{-60, 0, 0}));

  TGraphLegendFormatRec format;
  // Left-over text and an active range must both disappear; the unit type passed in is the part
  // that is taken over, with 3 decimals.
  format.LegendStr = "old";
  format.DefRangeActive = true;
  Init_GraphLegendFormatRec(format, ut_Frequency);
  EXPECT_EQ(format.DeciUnits, (TDeciUnitsRec{3, ut_Frequency}));
  EXPECT_TRUE(format.LegendStr.empty());
  EXPECT_FALSE(format.DefRangeActive);

  const TGraphRangeRec range;
  EXPECT_EQ(range.AxisType, dat_lin);
  EXPECT_EQ(range.R, (TMinMaxRec{0, 0}));
  EXPECT_EQ(range.Step, TGraphStepRec{});
  EXPECT_EQ(range.Step.RoundingMode, TRoundingModeTypes::rmt_Auto);
  EXPECT_EQ(range.IsoGrid.Mode, TGraphIsoModeTypes::ism_off);

  TCurveExtParamRec ext;
  // The initial date is the current time, so it is bracketed by readings before and after the
  // call. TDateTime counts days, and 1.0 / 86400 allows one second on each side.
  const TDateTime before = Now_DateTime();
  Init_CurveExtParamRec(ext);
  EXPECT_EQ(ext.CoordType, gcs_Spherical);
  EXPECT_EQ(ext.CoordFront, (T3Vector{1, 90, 0}));
  EXPECT_EQ(ext.CoordTop, (T3Vector{1, 0, 0}));
  EXPECT_EQ(ext.AsYAxis, TCurveParamTypes::cpy_x3);
  EXPECT_EQ(ext.Coord, (T3Vector{1, 90, 0}));
  EXPECT_EQ(ext.Driving, 0);
  EXPECT_GE(ext.Date, before - 1.0 / 86400);
  EXPECT_LE(ext.Date, Now_DateTime() + 1.0 / 86400);
}

TEST(GraphRecords, CopyPictureSizeFollowsTheProgramMarginUnit) {
  // The margin unit is global. It is restored right after the call under test and before any
  // check, so a failed expectation cannot leave inches behind for other tests.
  const TMarginUnitTypes saved = DefaultMarginUnit;
  DefaultMarginUnit = mu_Inch;
  TGraphCopyPicRec pic;
  Init_GraphCopyPicRec(pic);
  DefaultMarginUnit = saved;
  EXPECT_EQ(pic.Units, mu_Inch);
  // The size is 100 millimetres expressed in the new unit. Exact equality is fine because the
  // expectation uses the same conversion.
  EXPECT_EQ(pic.GraphWidth, Convert_MarginUnit(mu_Inch, mu_Millimeter, 100));
  EXPECT_EQ(pic.GraphHeight, pic.GraphWidth);
}

TEST(GraphRecords, RangeRecordNeedsAStepForItsAxisType) {
  TGraphRangeRec lin;
  // Validity needs three things at once: a range with different ends, a range usable on the axis
  // type, and a step in the field that belongs to that type. Each block breaks one of them at a
  // time.
  lin.R = {0, 10};
  EXPECT_FALSE(Is_GraphRangeRecValid(lin));  // Step.Lin 0
  lin.Step.Lin = 1;
  EXPECT_TRUE(Is_GraphRangeRecValid(lin));
  lin.R = {10, 10};
  EXPECT_FALSE(Is_GraphRangeRecValid(lin));

  TGraphRangeRec ratio;
  ratio.AxisType = dat_rat;
  ratio.R = {1, 100};
  ratio.Step.Lin = 1;
  EXPECT_FALSE(Is_GraphRangeRecValid(ratio));  // Step.Ratio 0
  ratio.Step.Ratio = 2;
  EXPECT_TRUE(Is_GraphRangeRecValid(ratio));

  TGraphRangeRec octave;
  octave.AxisType = dat_one;
  // Both ends are negative, which this axis type requires; the positive range further down fails
  // although the step is then set.
  octave.R = {-1000, -10};
  octave.Step.Log = TGraphStepLogTypes::gsl_Dec01;  // the decade step does not count on an octave axis
  EXPECT_FALSE(Is_GraphRangeRecValid(octave));
  octave.Step.Oct = TGraphStepLogTypes::gsl_oct3;
  EXPECT_TRUE(Is_GraphRangeRecValid(octave));
  octave.R = {10, 1000};  // not usable on a negative logarithmic axis
  EXPECT_FALSE(Is_GraphRangeRecValid(octave));
}

TEST(GraphRecords, StepOperationsActOnTheFieldOfTheAxisType) {
  TGraphStepRec s;
  // The caller passes a linear, a logarithmic and a ratio step together, and the axis type decides
  // which one is stored. Here the 2 and the 5 must be ignored, so the first two fields remain 0 in
  // the comparison below.
  Set_GraphStep(s, dat_log, 2, TGraphStepLogTypes::gsl_Dec10, 5);
  Set_GraphStep(s, dat_oct, 2, TGraphStepLogTypes::gsl_oct6, 5);
  EXPECT_EQ(s, (TGraphStepRec{0, 0, TGraphStepLogTypes::gsl_Dec10, TGraphStepLogTypes::gsl_oct6}));
  // The date axis takes the linear step 2, and the negative ratio axis takes the last argument, 5.
  Set_GraphStep(s, dat_Date, 2, TGraphStepLogTypes::gsl_None, 5);
  Set_GraphStep(s, dat_rne, 3, TGraphStepLogTypes::gsl_None, 5);
  EXPECT_EQ(s.Lin, 2);
  EXPECT_EQ(s.Ratio, 5);
  EXPECT_EQ(Get_GraphStepLog(s, dat_lon), TGraphStepLogTypes::gsl_Dec10);
  EXPECT_EQ(Get_GraphStepLog(s, dat_one), TGraphStepLogTypes::gsl_oct6);
  // A ratio axis has no logarithmic step, so the answer is gsl_None even though both logarithmic
  // fields are filled.
  EXPECT_EQ(Get_GraphStepLog(s, dat_rat), TGraphStepLogTypes::gsl_None);
  Set_GraphStepValue(s, dat_lig, 0.5);
  Set_GraphStepValue(s, dat_log, 9);  // no value step on a decade axis
  // Written through dat_lig and read through dat_Po4: both types use the same linear field.
  EXPECT_EQ(Get_GraphStepValue(s, dat_Po4), 0.5);
  EXPECT_EQ(Get_GraphStepValue(s, dat_rat), 5);
  EXPECT_EQ(Get_GraphStepValue(s, dat_oct), 0);
  // For ratio axes the number decides, and for logarithmic ones the step type. A linear axis is
  // answered with false whatever is passed.
  EXPECT_TRUE(Is_LogStepSet(dat_rne, TGraphStepLogTypes::gsl_None, 10));
  EXPECT_FALSE(Is_LogStepSet(dat_rat, TGraphStepLogTypes::gsl_Dec01, 0));
  EXPECT_TRUE(Is_LogStepSet(dat_one, TGraphStepLogTypes::gsl_oct1, 0));
  EXPECT_FALSE(Is_LogStepSet(dat_lin, TGraphStepLogTypes::gsl_Dec01, 2));
}

TEST(GraphRecords, ScalingChecksSetTheirFlags) {
  TCurveScaleValueRec value;
  // An amplitude of 0 is treated as not set, as otherwise an empty record would wipe out the
  // curve.
  value.Ampl = 0;  // alone no scaling
  EXPECT_FALSE(Check_CurveScaleValueRec(value));
  EXPECT_FALSE(value.HasScale);
  value.Ampl = 2;
  EXPECT_TRUE(Check_CurveScaleValueRec(value));
  // The flag is recomputed on each call, not just raised: neutral values (amplitude 1, everything
  // else 0) bring it back to false.
  value = {true, 1, 0, 0};
  EXPECT_FALSE(Check_CurveScaleValueRec(value));  // a stale flag is cleared
  value.DCOffset = -1;
  EXPECT_TRUE(Check_CurveScaleValueRec(value));

  TCurveScaleAxisRec axis;
  // A stretch of 0 counts as not set, like the amplitude above, whereas even a shift of 1e-9
  // counts as scaling.
  axis.Stretch = 0;
  EXPECT_FALSE(Check_CurveScaleAxisRec(axis));
  axis.Shift = 1e-9;
  EXPECT_TRUE(Check_CurveScaleAxisRec(axis));

  TCurveScalePhaseRec phase;
  // Conjugation alone does not set the flag; a distance, as set next, does.
  phase.Conj = true;
  EXPECT_FALSE(Check_CurveScalePhaseRec(phase));
  phase.x = 0.1;
  EXPECT_TRUE(Check_CurveScalePhaseRec(phase));

  TBallonScaleRotRec rot;
  EXPECT_FALSE(Check_BallonScaleRotRec(rot));
  rot.Rot.z = 5;
  EXPECT_TRUE(Check_BallonScaleRotRec(rot));

  TCurveScaleRec curve;
  curve.ScaleValue.dBLevel = 6;
  curve.Phase.t = 1e-3;
  // The false result does not mean that nothing is scaled. The call has still updated the flags of
  // the value and phase parts, so code that needs those must read HasScale and HasPhase.
  EXPECT_FALSE(Check_CurveScaleRec(curve));  // the result is the abscissa part
  EXPECT_TRUE(curve.ScaleValue.HasScale);
  EXPECT_TRUE(curve.Phase.HasPhase);
  TBallonScaleRec ballon;
  ballon.ScaleValue.dBLevel = 6;
  // For the balloon record a level change alone is enough for true, in contrast to the curve
  // record.
  EXPECT_TRUE(Check_BallonScaleRec(ballon));
}

TEST(GraphRecords, InitAndResetOfScaleRecords) {
  TCurveScaleRec r;
  r.Props = DataPropRec_Make(dom_Freq, dbl_Sound_Pressure, 2e-5);
  r.Amplification = 3;
  r.ScaleXAxis.Shift = 4;
  // Reset returns the scaling to neutral but keeps Props, which describes the data itself. Init
  // further down replaces Props as well.
  Reset_CurveScaleRec(r);
  EXPECT_EQ(r.Props, DataPropRec_Make(dom_Freq, dbl_Sound_Pressure, 2e-5));
  EXPECT_EQ(r.Amplification, 1);
  EXPECT_EQ(r.ScaleXAxis, TCurveScaleAxisRec{});
  Init_CurveScaleRec(r);
  EXPECT_EQ(r.Props, DataPropRec_Make(dom_Other, dbl_Peak, 1.0));
  TBallonScaleRec b;
  b.Props.LevelType = dbl_Power;
  b.ScaleValue.Ampl = 7;
  Reset_BallonScaleRec(b);
  EXPECT_EQ(b.Props.LevelType, dbl_Power);
  EXPECT_EQ(b.ScaleValue.Ampl, 1);
  Init_BallonScaleRec(b);
  EXPECT_EQ(b, TBallonScaleRec{});
}

TEST(GraphRecords, ValueScalingByLevelType) {
  TCurveScaleRec r;
  r.ScaleValue.Ampl = 2;
  r.ScaleValue.dBLevel = 20;
  r.ScaleValue.DCOffset = 100;   // not applied here
  r.Props.LevelType = dbl_Peak;  // 20 log10
  // The factor is the amplitude times the level as a ratio: 2 * 10^(20 / 20) = 20. The offset of
  // 100 plays no part, so a value of 3 gives 60 and not 160.
  EXPECT_DOUBLE_EQ(Get_CurveScaleValueFactor(r.ScaleValue, r.Props), 20);
  EXPECT_DOUBLE_EQ(Apply_CurveScaleValue(r, 3), 60);
  r.Props.LevelType = dbl_Impedance10;  // 10 log10, not power-like
  // With 10 log10 the same 20 dB mean a factor of 100: 2 * 100 * 3 = 600.
  EXPECT_DOUBLE_EQ(Apply_CurveScaleValue(r, 3), 600);
  r.Props.LevelType = dbl_Power;  // power-like: the square of the value
  EXPECT_DOUBLE_EQ(Apply_CurveScaleValue(r, 3), 2 * 9 * 100);
  r.ScaleValue.dBLevel = 0;
  // At 0 dB the level factor is 1, which leaves the squaring visible: 2 * 3 * 3 = 18.
  EXPECT_DOUBLE_EQ(Apply_CurveScaleValue(r, 3), 18);

  TCurveScalePhaseRec p;
  p.t = 1e-3;
  p.x = 0.5;
  p.phi = 90;
  const double f = 250;
  // The delay adds phase, the distance subtracts it, and phi is converted from degrees. At 250 Hz
  // the delay of 1 ms is a quarter period, so delay and phi contribute pi / 2 each.
  EXPECT_NEAR(Get_CurveScalePhase(p, f), 2 * kPi * f * 1e-3 - Get_WaveNumber(f) * 0.5 + kPi / 2, 1e-12);
}

TEST(GraphRecords, ProcessingWindowBounds) {
  TGraphProcWinRec w;
  w.Active = true;
  // This side type has an upper bound only. Value is still filled for the lower one, so callers
  // have to look at Valid before using it.
  w.SideType = pwst_Down;
  w.v1sub = 1;
  w.v1main = 2;
  w.v2sub = 8;
  w.v2main = 9;
  w.WinType2 = pwt_Cos;
  const ProcWinBound lo = Get_ProcWinLowerBound(w);
  const ProcWinBound hi = Get_ProcWinUpperBound(w);
  EXPECT_FALSE(lo.Valid);
  EXPECT_EQ(lo.Value, 2);  // a step edge uses the main edge
  EXPECT_TRUE(hi.Valid);
  EXPECT_EQ(hi.Value, 8);  // a cosine edge uses the sub edge
  w.SideType = pwst_Both;
  EXPECT_TRUE(Get_ProcWinLowerBound(w).Valid);
  // Switching the window off invalidates the bound whatever the side type says.
  w.Active = false;
  EXPECT_FALSE(Get_ProcWinUpperBound(w).Valid);
}

TEST(GraphRecords, CurvePointsBlock) {
  TCurvePointsRec p;
  // Clearing sets existing values to zero and keeps the block; releasing memory is left to Realloc
  // with a count of 0 or less, or to Free.
  Clear_CurvePointsRec(p);  // no block: nothing happens
  EXPECT_FALSE(p.HasBlock());
  EXPECT_EQ(p.R(), nullptr);
  Realloc_CurvePointsRec(p, 3);
  ASSERT_NE(p.R(), nullptr);
  EXPECT_EQ(p.N, 3);
  // 8 bytes for a real value; the complex form further down needs 16.
  EXPECT_EQ(Get_CurvePointsValueSize(p), 8);
  p.R()[0] = 1;
  p.R()[2] = 3;
  Realloc_CurvePointsRec(p, 4);  // the values stay, the new one is zero
  EXPECT_EQ((std::vector<double>(p.R(), p.R() + 4)), (std::vector<double>{1, 0, 3, 0}));
  // Taken before the clear, so the copy must still hold 1 at index 0 and have a block address of
  // its own.
  const TCurvePointsRec copy = p;  // a deep copy
  Clear_CurvePointsRec(p);
  EXPECT_EQ(p.R()[0], 0);
  EXPECT_EQ(copy.R()[0], 1);
  EXPECT_NE(copy.R(), p.R());

  // IsVector decides the element type, so it has to be set before the block is allocated.
  // Afterwards R() returns null and the data is reached through C().
  p.IsVector = true;
  Realloc_CurvePointsRec(p, 2);
  EXPECT_EQ(Get_CurvePointsValueSize(p), 16);
  EXPECT_EQ(p.R(), nullptr);
  ASSERT_NE(p.C(), nullptr);
  EXPECT_EQ(p.BlockCount(), 2);
  // A negative count behaves like 0: the block is released and N becomes 0 instead of -5.
  Realloc_CurvePointsRec(p, -5);
  EXPECT_EQ(p.N, 0);
  EXPECT_FALSE(p.HasBlock());
  // A new block is needed here, otherwise Free would have nothing to release and the last two
  // checks would prove nothing.
  Realloc_CurvePointsRec(p, 1);
  Free_CurvePointsRec(p);
  EXPECT_EQ(p.N, 0);
  EXPECT_FALSE(p.HasBlock());
}

TEST(GraphRecords, ContourMapAllocationAndEstimate) {
  // 96 + 16 + 28 = 140 bytes.
  EXPECT_EQ(Get_ContourMapMemSize(4, 3), 8 * 3 * 4 + 4 * 4 + 4 * (3 + 4));
  // The product 8 * 100000 * 100000 is far above the 32-bit limit of 2147483647, so the
  // calculation has to be done in 64 bits from the first multiplication on.
  EXPECT_EQ(Get_ContourMapMemSize(100000, 100000), 80000000000LL + 400000 + 800000);  // no 32-bit overflow
  TContourMapRec m;
  // The arguments are rows, then columns. z is stored as one vector per row, x and Xp have one
  // entry per column, y and Yp one per row.
  Alloc_ContourMapRec(m, 3, 4);
  EXPECT_EQ(m.RowsMem, 3);
  EXPECT_EQ(m.Rows, 0);  // set by the caller
  ASSERT_EQ(m.z.size(), 3u);
  EXPECT_EQ(m.z[2].size(), 4u);
  EXPECT_EQ(m.x.size(), 4u);
  EXPECT_EQ(m.Xp.size(), 4u);
  EXPECT_EQ(m.y.size(), 3u);
  EXPECT_EQ(m.Yp.size(), 3u);
  // Set by hand so that the next call has something to reset. A failed or empty allocation must
  // not leave a row count that promises data.
  m.Rows = 3;
  Alloc_ContourMapRec(m, 0, 4);  // 0 rows: left empty
  EXPECT_EQ(m.Rows, 0);
  EXPECT_EQ(m.RowsMem, 0);
  EXPECT_TRUE(m.z.empty());
  EXPECT_TRUE(m.x.empty());
  Alloc_ContourMapRec(m, -2, 4);
  EXPECT_TRUE(m.z.empty());

  TContourLevelsRec levels;
  levels.N = 2;
  levels.Ls = {1, 2};
  levels.Cs = {3, 4};
  levels.BkColor = 5;
  // Free empties the two vectors; N and the background colour are brought back to 0 by the Init
  // call that follows.
  Free_ContourLevelsRec(levels);
  EXPECT_TRUE(levels.Ls.empty());
  EXPECT_TRUE(levels.Cs.empty());
  Init_ContourLevelsRec(levels);
  EXPECT_EQ(levels.N, 0);
  EXPECT_EQ(levels.BkColor, 0);
}

TEST(GraphRecords, UserDataAndUserIcons) {
  TCurveUserParamRec u;
  // Returns the start of a zero-filled block for the caller to write into. A size of 0 or less
  // gives null and drops the old data, yet the identifier is still stored, as the second call
  // shows.
  uint8_t* block = Alloc_CurveUserParamRec(u, "Kolvar", 5);
  ASSERT_NE(block, nullptr);
  EXPECT_EQ(u.Size, 5);
  EXPECT_EQ(u.IDStr, "Kolvar");
  EXPECT_EQ(u.Data, std::vector<uint8_t>(5, 0));
  EXPECT_EQ(Alloc_CurveUserParamRec(u, "none", 0), nullptr);
  EXPECT_EQ(u.Size, 0);
  EXPECT_TRUE(u.Data.empty());
  EXPECT_EQ(u.IDStr, "none");
  EXPECT_EQ(Alloc_CurveUserParamRec(u, "neg", -1), nullptr);

  MemoryByteStream bytes;
  // Three bytes are enough: the usability check looks at the format and whether the stream has
  // content, not whether the image is complete.
  const uint8_t png[3] = {0x89, 'P', 'N'};
  bytes.Write(png, sizeof png);
  MemoryByteStream empty;
  TGraphUserIconsRec a;
  // The record receives the address of a stream that lives in this test, so the stream has to
  // outlive the use of the record.
  a.Stream1 = &bytes;
  a.IconFormat1 = TUserIconFormatTypes::uif_Png;
  a.Name1 = "Logo.png";
  EXPECT_TRUE(Has_UserIcon(a, 1));
  EXPECT_FALSE(Has_UserIcon(a, 2));
  EXPECT_TRUE(Has_UserIcon(a, 0));  // icon 1 or else icon 2
  a.Stream2 = &empty;               // an empty stream is unusable
  a.IconFormat2 = TUserIconFormatTypes::uif_Bmp;
  a.Name2 = "x.bmp";
  EXPECT_FALSE(Has_UserIcon(a, 2));
  TGraphUserIconsRec b = a;
  // Names are compared without regard to case, so LOGO.PNG and Logo.png match; a different format
  // is enough to make the icons differ.
  b.Name1 = "LOGO.PNG";
  EXPECT_TRUE(Is_SameUserIcon(a, b, 1));
  b.IconFormat1 = TUserIconFormatTypes::uif_Jpeg;
  EXPECT_FALSE(Is_SameUserIcon(a, b, 1));
  EXPECT_TRUE(Is_SameUserIcon(a, b, 7));  // any other selector compares icon 2
  // The stream still has content, but an icon of unknown format cannot be used.
  a.IconFormat1 = TUserIconFormatTypes::uif_Unknown;
  EXPECT_FALSE(Has_UserIcon(a, 1));
}

TEST(GraphRecords, CurveParameterVocabulary) {
  // The meaning of x1, x2 and x3 depends on the coordinate system: x2 is a distance in cylindrical
  // coordinates but an angle in spherical ones. Code must therefore pass the type along and not
  // deduce the unit from the parameter alone.
  EXPECT_EQ(Get_CurveParamUnit(TCurveParamTypes::cpy_x3, gcs_Cylindrical), ut_Degree);
  EXPECT_EQ(Get_CurveParamName(TCurveParamTypes::cpy_x3, gcs_Cylindrical, false), "Angle");
  EXPECT_EQ(Get_CurveParamUnit(TCurveParamTypes::cpy_x2, gcs_Cylindrical), ut_Distance);
  EXPECT_EQ(Get_CurveParamName(TCurveParamTypes::cpy_x2, gcs_Cylindrical, false), "Radial position");
  EXPECT_EQ(Get_CurveParamName(TCurveParamTypes::cpy_x1, gcs_Cylindrical, false), "Axial distance");
  EXPECT_EQ(Get_CurveParamName(TCurveParamTypes::cpy_x2, gcs_Spherical, false), "Polar angle");
  EXPECT_EQ(Get_CurveParamUnit(TCurveParamTypes::cpy_x2, gcs_Spherical), ut_Degree);
  EXPECT_EQ(Get_CurveParamName(TCurveParamTypes::cpy_x3, gcs_Cartesian, false), "Z");
  EXPECT_EQ(Get_CurveParamUnit(TCurveParamTypes::cpy_x3, gcs_Cartesian), ut_Distance);
  // The last argument decides whether the date gets a name at all; without it the text is empty.
  EXPECT_EQ(Get_CurveParamName(TCurveParamTypes::cpy_Date, gcs_Cartesian, false), "");
  EXPECT_EQ(Get_CurveParamName(TCurveParamTypes::cpy_Date, gcs_Cartesian, true), "Date");
  EXPECT_EQ(Get_CurveParamUnit(TCurveParamTypes::cpy_Date, gcs_Spherical), ut_Time);
  EXPECT_EQ(Get_CurveParamUnit(TCurveParamTypes::cpy_Drv, gcs_Spherical), ut_SCI);

  EXPECT_TRUE(Is_CurveParamAngle(TCurveParamTypes::cpy_x2, gcs_Spherical));
  EXPECT_FALSE(Is_CurveParamAngle(TCurveParamTypes::cpy_x2, gcs_Cylindrical));
  EXPECT_TRUE(Is_CurveParamAngle(TCurveParamTypes::cpy_x3, gcs_Cylindrical));
  EXPECT_FALSE(Is_CurveParamAngle(TCurveParamTypes::cpy_x3, gcs_Cartesian));
  TCurveExtParamRec ext;  // spherical, AsYAxis x3
  EXPECT_TRUE(Is_CurveExtParamAngle(ext));
  EXPECT_TRUE(Is_CurveParamDate(TCurveParamTypes::cpy_Date));
  EXPECT_FALSE(Is_CurveParamDate(TCurveParamTypes::cpy_Param));

  EXPECT_EQ(StrToCurveParamType("PARAM", false), TCurveParamTypes::cpy_Param);
  EXPECT_EQ(StrToCurveParamType("drv", true), TCurveParamTypes::cpy_Drv);
  // The second argument makes the conversion strict. Lenient calls turn unknown text into cpy_x1,
  // which a caller cannot tell from a real x1; strict calls throw.
  EXPECT_EQ(StrToCurveParamType("x4", false), TCurveParamTypes::cpy_x1);
  try {
    StrToCurveParamType("x4", true);
    // Reached only when nothing was thrown. FAIL returns from the test rather than throwing, so
    // the handler below does not swallow it.
    FAIL() << "no exception";
  } catch (const Exception& e) {
    EXPECT_EQ(e.Message(), "Formatting error Parameter type");
  }
  EXPECT_EQ(Get_CurveParamKey(TCurveParamTypes::cpy_Date), "Date");
  // A number without a key gives an empty text and no exception.
  EXPECT_EQ(Get_CurveParamKey(static_cast<TCurveParamTypes>(6)), "");

  // The last component moves to the front, {1, 2, 3} to {3, 1, 2}, for cylindrical coordinates
  // alone; other systems pass through unchanged.
  EXPECT_EQ(Reorder_CylindricalCoords(gcs_Cylindrical, {1, 2, 3}), (T3Vector{3, 1, 2}));
  EXPECT_EQ(Reorder_CylindricalCoords(gcs_Spherical, {1, 2, 3}), (T3Vector{1, 2, 3}));

  // Params returns a reference to the matching field, so assigning through it changes Coord or
  // Param directly. The const overload is tested through as_const and reads the untouched default
  // 90.
  ext.Params(TCurveParamTypes::cpy_x1) = 2.5;
  ext.Params(TCurveParamTypes::cpy_Param) = 7;
  EXPECT_EQ(ext.Coord.x, 2.5);
  EXPECT_EQ(ext.Param, 7);
  EXPECT_EQ(std::as_const(ext).Params(TCurveParamTypes::cpy_x2), 90);
}

TEST(GraphRecords, CurveParameterTexts) {
  TCurveExtParamRec ext;
  ext.CoordType = gcs_Cylindrical;
  ext.Coord = {1.5, 0.25, 45};
  // The expected text is built with the same number formatter, so this checks the order, units and
  // separators and does not depend on how a number is printed.
  EXPECT_EQ(Format_CurveParamVector(ext, ext.Coord), FloatToUnitStr(3, ut_Distance, false, 1.5) + ", " +
                                                         FloatToUnitStr(3, ut_Distance, false, 0.25) + ", " +
                                                         FloatToUnitStr(3, ut_Degree, false, 45));
  EXPECT_EQ(Format_CurveParam(ext, TCurveParamTypes::cpy_x3), "Angle=" + FloatToUnitStr(3, ut_Degree, false, 45));
  // The whole part counts days and the fraction is the time of day, so .5 is noon.
  ext.Date = 45658.5;  // 2025-01-01 12:00
  EXPECT_EQ(Format_CurveParam(ext, TCurveParamTypes::cpy_Date), "Date=2025-01-01 12:00:00");
  // The hook is global and replaces the text of each date until it is removed. Passing nullptr
  // below brings back the built-in format, which the last check confirms.
  Install_DateTimeTextHook([](TDateTime) { return std::string("local"); });
  EXPECT_EQ(Format_CurveParam(ext, TCurveParamTypes::cpy_Date), "Date=local");
  Install_DateTimeTextHook(nullptr);
  EXPECT_EQ(Hook_DateTimeText(45658.0), "2025-01-01 00:00:00");
}

TEST(GraphRecords, GraphTypeAndSourceTexts) {
  EXPECT_EQ(StrToGraphType("CONTOUR", false), TGraphTypes::gt_Contour);
  EXPECT_EQ(StrToGraphType("contour", true), TGraphTypes::gt_Contour);
  EXPECT_EQ(StrToGraphType("balloon", true), TGraphTypes::gt_Ballon);
  // Lenient parsing falls back to Cartesian for unknown text, the same pattern as with the
  // parameter types above.
  EXPECT_EQ(StrToGraphType("Ballon", false), TGraphTypes::gt_Cartesian);  // the identifier is not the keyword
  try {
    StrToGraphType("Ballon", true);
    FAIL() << "no exception";
  } catch (const Exception& e) {
    EXPECT_EQ(e.Message(), "Formatting error Graph type");
  }
  EXPECT_EQ(Get_GraphTypeKey(TGraphTypes::gt_Ballon), "Balloon");
  EXPECT_EQ(Get_GraphTypeKey(TGraphTypes::gt_Polar), "Polar");
  EXPECT_TRUE(Is_CurveGraph(TGraphTypes::gt_Polar));
  EXPECT_FALSE(Is_CurveGraph(TGraphTypes::gt_Contour));
  EXPECT_TRUE(Is_ContourGraph(TGraphTypes::gt_Contour));
  EXPECT_TRUE(Is_BallonGraph(TGraphTypes::gt_Ballon));
  EXPECT_TRUE(Is_PolarGraph(TGraphTypes::gt_Polar));
  EXPECT_TRUE(Is_CartesianGraph(TGraphTypes::gt_Cartesian));
  EXPECT_FALSE(Is_CartesianGraph(TGraphTypes::gt_Polar));

  // The position in the list is the enum value, so a reordered or inserted enumerator makes this
  // test fail. The first entry is the empty text for value 0.
  const std::vector<std::string> sources{"", "System", "Imported", "Created", "Interfaced"};
  for (std::size_t i = 0; i < sources.size(); ++i) {
    EXPECT_EQ(Get_CurveSourceTypeStr(static_cast<TCurveSourceTypes>(i)), sources[i]);
  }
  const std::vector<std::string> steps{"",           "1, 2, 3, ...", "1, 2, 5, ...", "1, 10, 100, ...", "Octave",
                                       "Octave 1/3", "Octave 1/6",   "Octave 1/12",  "Octave 1/24"};
  for (std::size_t i = 0; i < steps.size(); ++i) {
    EXPECT_EQ(Get_GraphStepLogStr(static_cast<TGraphStepLogTypes>(i)), steps[i]);
  }
  // The table ends at value 8; the first number beyond it must give an empty text.
  EXPECT_EQ(Get_GraphStepLogStr(static_cast<TGraphStepLogTypes>(9)), "");
}

TEST(GraphRecords, SmallOperations) {
  EXPECT_EQ(OrdiLoc_ToGraphAxis(TOrdiLocTypes::olt_Right), TGraphAxisTypes::gar_zRAxis);
  // When a curve uses both ordinates, the left axis is the one chosen.
  EXPECT_EQ(OrdiLoc_ToGraphAxis(TOrdiLocTypes::olt_Both), TGraphAxisTypes::gar_zLAxis);
  EXPECT_EQ(Get_BodeTypeUnit(btLevelPhase, ut_Voltage), ut_Level);
  EXPECT_EQ(Get_BodeTypeUnit(btPhase, ut_Voltage), ut_Degree);
  // Units that show a level or a phase replace the unit of the data; an amplitude display keeps
  // it, here the voltage.
  EXPECT_EQ(Get_BodeTypeUnit(btAmplPhase, ut_Voltage), ut_Voltage);
  EXPECT_EQ(LegendItem_ToLegendType(TGraphLegendItemTypes::glt_zRAxis), TGraphLegendTypes::glg_Legends);
  EXPECT_EQ(LegendItem_ToLegendType(TGraphLegendItemTypes::glt_Marker), TGraphLegendTypes::glg_Marker);
  EXPECT_EQ(LegendItem_ToLegendType(TGraphLegendItemTypes::glt_Header), TGraphLegendTypes::glg_Header);
  EXPECT_EQ(LegendItem_ToLegendType(TGraphLegendItemTypes::glt_Curve), TGraphLegendTypes::glg_Numbers);

  struct Case {
    double min, max;
    TGraphPolarTypes expected;
  };
  // A range within -90 to 90, ends included, fits the upper half, and one wholly beyond 90 on one
  // side fits the lower half. Anything that crosses the border needs the full circle: -90 to 91
  // already does.
  const Case cases[] = {{-100, 100, TGraphPolarTypes::dpt_Full},   {-90, 91, TGraphPolarTypes::dpt_Full},
                        {-180, -95, TGraphPolarTypes::dpt_SemiLo}, {95, 180, TGraphPolarTypes::dpt_SemiLo},
                        {-90, 90, TGraphPolarTypes::dpt_SemiHi},   {-10, 10, TGraphPolarTypes::dpt_SemiHi},
                        {-120, 45, TGraphPolarTypes::dpt_Full},    {0, 200, TGraphPolarTypes::dpt_Full}};
  for (const Case& c : cases) EXPECT_EQ(Get_PolarTypeOfRange(c.min, c.max), c.expected) << c.min << ".." << c.max;
  EXPECT_EQ(Get_PolarTypeAngleRange(TGraphPolarTypes::dpt_SemiLo), (TMinMaxRec{-90, 90}));
  EXPECT_EQ(Get_PolarTypeAngleRange(TGraphPolarTypes::dpt_Full), (TMinMaxRec{-180, 180}));

  const TRect graph{10, 20, 300, 221};
  const TRect outer{0, 0, 400, 300};
  EXPECT_EQ(Get_RightOrdiGraphRect(TGraphRightOrdiTypes::gro_Coupled, graph, outer, 13), graph);
  // The right edge becomes the outer one minus half the symbol size in whole pixels: 400 - 13 / 2
  // = 394. The left edge stays that of the graph.
  EXPECT_EQ(Get_RightOrdiGraphRect(TGraphRightOrdiTypes::gro_Detached, graph, outer, 13), (TRect{10, 20, 394, 221}));
  // The graph is split at (20 + 221) / 2 = 120, rounded down. The bottom and top variants share
  // this row as their common edge.
  EXPECT_EQ(Get_RightOrdiGraphRect(TGraphRightOrdiTypes::gro_Detached_Bottom, graph, outer, 13),
            (TRect{10, 120, 394, 221}));
  EXPECT_EQ(Get_RightOrdiGraphRect(TGraphRightOrdiTypes::gro_Detached_Top, graph, outer, 13),
            (TRect{10, 20, 394, 120}));
  EXPECT_EQ(Get_RightOrdiHalfRect(TGraphRightOrdiTypes::gro_Detached_Top, outer), (TRect{0, 0, 400, 150}));

  const T4Point circle = Make_PolarCircle({100, 80}, 50, TGraphPolarTypes::dpt_SemiLo);
  EXPECT_EQ(circle.P(), (TPoint{100, 80}));
  EXPECT_EQ(circle.R0(), 50);
  EXPECT_EQ(circle.PolarType(), TGraphPolarTypes::dpt_SemiLo);
  // Centre, radius and circle type are packed into the four numbers of one rectangle: x, y,
  // radius, type number.
  EXPECT_EQ(circle.R(), (TRect{100, 80, 50, 2}));
  T4Point bad = circle;
  // Y1 is the slot of the type number. A number that is no valid type is read as the full circle,
  // so the result is still a usable type.
  bad.Y1 = 9;
  EXPECT_EQ(bad.PolarType(), TGraphPolarTypes::dpt_Full);

  TGraphRectRec rects;
  Set_GraphRectRecAll(rects, {1, 2, 3, 4});
  EXPECT_EQ(rects.LevelLeg, (TRect{1, 2, 3, 4}));
  EXPECT_EQ(rects.Graph, (TRect{1, 2, 3, 4}));
}

}  // namespace
