/*
 * Pins the numbers behind the graph enumerations: the ordinal and name of each listed member, the
 * way a stored ordinal is read back, and the way a set of members maps to a bit number. The order
 * table fixes the ordinals, the stream test writes such ordinals and reads them again, and the set
 * test uses them as bit positions. ExpectMembers does the comparing for the table, one call per
 * enumeration, with no state kept between calls. Moving a member therefore changes stored numbers
 * and set bits alike.
 */
#include "XG_Utils.h"

#include <gtest/gtest.h>

#include <string_view>
#include <utility>
#include <vector>

#include "W_Stream.h"
#include "XG_Utils_Records.h"

namespace {

// Fixes the member order of one enumeration: member i has ordinal i and name i, and nothing follows the last one.
template <class E>
void ExpectMembers(std::vector<std::pair<E, std::string_view>> members) {
  // ASSERT leaves only this function, not the calling test, so the remaining enumerations are
  // still checked after a wrong count. It also keeps the loop from reporting a shifted list member
  // by member. The message reads members.front(), so a list must hold at least one entry.
  ASSERT_EQ(EnumTraits<E>::Count, static_cast<int32_t>(members.size())) << members.front().second;
  for (std::size_t i = 0; i < members.size(); ++i) {
    // The position in the list is the expected ordinal. If gt_Polar and gt_Contour changed places
    // in the enumeration, i = 1 would find ordinal 2 and i = 2 would find ordinal 1, and both
    // failures would print the member's name.
    EXPECT_EQ(static_cast<std::size_t>(members[i].first), i) << members[i].second;
    // The name is checked apart from the ordinal, because a name table can drift from the
    // enumeration: a member may keep its number and still be reported under its neighbour's name.
    EXPECT_EQ(EnumMemberName(members[i].first), members[i].second);
  }
}

// The ordinals are stored in every graph, style, clipboard and settings format: this table is the format.
TEST(GraphVocabulary, EveryEnumerationKeepsItsMemberOrder) {
  // Each entry gives the member once as a value and once as text, and the compiler checks only the
  // value. Renaming a member thus needs both halves changed. A new member belongs at the end, here
  // with ordinal 4, since every earlier position is already taken by a stored number.
  ExpectMembers<TGraphTypes>({{TGraphTypes::gt_Cartesian, "gt_Cartesian"},
                              {TGraphTypes::gt_Polar, "gt_Polar"},
                              {TGraphTypes::gt_Contour, "gt_Contour"},
                              {TGraphTypes::gt_Ballon, "gt_Ballon"}});
  // The three user entries follow the five others, so gi_User1 is 5 and gi_User3 is 7. The digit
  // in the name is not the ordinal; the ordinal is the digit plus 4.
  ExpectMembers<TGraphItemTypes>({{TGraphItemTypes::gi_Graph, "gi_Graph"},
                                  {TGraphItemTypes::gi_Curves, "gi_Curves"},
                                  {TGraphItemTypes::gi_Marker, "gi_Marker"},
                                  {TGraphItemTypes::gi_Annotation, "gi_Annotation"},
                                  {TGraphItemTypes::gi_Style, "gi_Style"},
                                  {TGraphItemTypes::gi_User1, "gi_User1"},
                                  {TGraphItemTypes::gi_User2, "gi_User2"},
                                  {TGraphItemTypes::gi_User3, "gi_User3"}});
  // Ordinal 0 is gst_InDifferent, so a zero stored for this type reads as that member and not as
  // gst_System, which is 1.
  ExpectMembers<TCurveSourceTypes>({{TCurveSourceTypes::gst_InDifferent, "gst_InDifferent"},
                                    {TCurveSourceTypes::gst_System, "gst_System"},
                                    {TCurveSourceTypes::gst_Imported, "gst_Imported"},
                                    {TCurveSourceTypes::gst_Created, "gst_Created"},
                                    {TCurveSourceTypes::gst_Interfaced, "gst_Interfaced"}});
  // The digits start at one and the ordinals at zero: cpy_x1 is 0 and cpy_x3 is 2. Code that
  // converts between the two has to subtract one.
  ExpectMembers<TCurveParamTypes>({{TCurveParamTypes::cpy_x1, "cpy_x1"},
                                   {TCurveParamTypes::cpy_x2, "cpy_x2"},
                                   {TCurveParamTypes::cpy_x3, "cpy_x3"},
                                   {TCurveParamTypes::cpy_Drv, "cpy_Drv"},
                                   {TCurveParamTypes::cpy_Param, "cpy_Param"},
                                   {TCurveParamTypes::cpy_Date, "cpy_Date"}});
  // gar_zAxis comes after the left and right variants, at 4, with gar_zLAxis at 2 and gar_zRAxis
  // at 3. The last two members, gar_DontCare at 6 and gar_Mesh at 7, count as members like the
  // others.
  ExpectMembers<TGraphAxisTypes>({{TGraphAxisTypes::gar_xAxis, "gar_xAxis"},
                                  {TGraphAxisTypes::gar_yAxis, "gar_yAxis"},
                                  {TGraphAxisTypes::gar_zLAxis, "gar_zLAxis"},
                                  {TGraphAxisTypes::gar_zRAxis, "gar_zRAxis"},
                                  {TGraphAxisTypes::gar_zAxis, "gar_zAxis"},
                                  {TGraphAxisTypes::gar_Phase, "gar_Phase"},
                                  {TGraphAxisTypes::gar_DontCare, "gar_DontCare"},
                                  {TGraphAxisTypes::gar_Mesh, "gar_Mesh"}});
  // These ordinals do not line up with TGraphAxisTypes. gal_XYAxis takes position 2, which pushes
  // the z entries up by one: gal_ZLAxis is 3 where gar_zLAxis is 2, and gal_ZAxis is 5 where
  // gar_zAxis is 4. A cast from one type to the other would pick the wrong axis from ordinal 2 on.
  ExpectMembers<TGraphAxisLocTypes>({{TGraphAxisLocTypes::gal_XAxis, "gal_XAxis"},
                                     {TGraphAxisLocTypes::gal_YAxis, "gal_YAxis"},
                                     {TGraphAxisLocTypes::gal_XYAxis, "gal_XYAxis"},
                                     {TGraphAxisLocTypes::gal_ZLAxis, "gal_ZLAxis"},
                                     {TGraphAxisLocTypes::gal_ZRAxis, "gal_ZRAxis"},
                                     {TGraphAxisLocTypes::gal_ZAxis, "gal_ZAxis"}});
  // olt_Both is a member of its own with ordinal 2, not a combination of the other two. As
  // olt_Left is 0, combining the numbers with a bitwise or could not express it: 0 | 1 gives 1,
  // which is olt_Right.
  ExpectMembers<TOrdiLocTypes>({{TOrdiLocTypes::olt_Left, "olt_Left"},
                                {TOrdiLocTypes::olt_Right, "olt_Right"},
                                {TOrdiLocTypes::olt_Both, "olt_Both"}});
  // The plain gro_Detached at 1 stands before its two variants, gro_Detached_Bottom at 2 and
  // gro_Detached_Top at 3. A test for any detached form has to cover 1 to 3.
  ExpectMembers<TGraphRightOrdiTypes>({{TGraphRightOrdiTypes::gro_Coupled, "gro_Coupled"},
                                       {TGraphRightOrdiTypes::gro_Detached, "gro_Detached"},
                                       {TGraphRightOrdiTypes::gro_Detached_Bottom, "gro_Detached_Bottom"},
                                       {TGraphRightOrdiTypes::gro_Detached_Top, "gro_Detached_Top"}});
  // The Hi half precedes the Lo half, 1 before 2, so the order cannot be derived from an ascending
  // reading of the names.
  ExpectMembers<TGraphPolarTypes>({{TGraphPolarTypes::dpt_Full, "dpt_Full"},
                                   {TGraphPolarTypes::dpt_SemiHi, "dpt_SemiHi"},
                                   {TGraphPolarTypes::dpt_SemiLo, "dpt_SemiLo"}});
  // Three decade entries lie between gsl_None and the octave entries, so gsl_oct1 is 4 and
  // gsl_oct24 is 8. The digits in the names say nothing about the ordinal: gsl_Dec10 is 3 and
  // gsl_oct3 is 5.
  ExpectMembers<TGraphStepLogTypes>({{TGraphStepLogTypes::gsl_None, "gsl_None"},
                                     {TGraphStepLogTypes::gsl_Dec01, "gsl_Dec01"},
                                     {TGraphStepLogTypes::gsl_Dec0125, "gsl_Dec0125"},
                                     {TGraphStepLogTypes::gsl_Dec10, "gsl_Dec10"},
                                     {TGraphStepLogTypes::gsl_oct1, "gsl_oct1"},
                                     {TGraphStepLogTypes::gsl_oct3, "gsl_oct3"},
                                     {TGraphStepLogTypes::gsl_oct6, "gsl_oct6"},
                                     {TGraphStepLogTypes::gsl_oct12, "gsl_oct12"},
                                     {TGraphStepLogTypes::gsl_oct24, "gsl_oct24"}});
  // The same five octave steps appear here three positions lower than in TGraphStepLogTypes:
  // gla_oct_1 is 1 against 4 for gsl_oct1, and gla_oct_24 is 5 against 8 for gsl_oct24. Ordinal 0
  // has no such partner by offset, because 0 + 3 would be gsl_Dec10. A conversion has to treat
  // gla_Continuous on its own.
  ExpectMembers<TGraphOldLogAbscTypes>({{TGraphOldLogAbscTypes::gla_Continuous, "gla_Continuous"},
                                        {TGraphOldLogAbscTypes::gla_oct_1, "gla_oct_1"},
                                        {TGraphOldLogAbscTypes::gla_oct_3, "gla_oct_3"},
                                        {TGraphOldLogAbscTypes::gla_oct_6, "gla_oct_6"},
                                        {TGraphOldLogAbscTypes::gla_oct_12, "gla_oct_12"},
                                        {TGraphOldLogAbscTypes::gla_oct_24, "gla_oct_24"}});
  // Only two members exist, so 2 is already beyond the end for this type, although the same number
  // is valid in many of the longer enumerations.
  ExpectMembers<TGraphOldLogOrdiTypes>({{TGraphOldLogOrdiTypes::glo_LogDecades, "glo_LogDecades"},
                                        {TGraphOldLogOrdiTypes::glo_LinBinary, "glo_LinBinary"}});
  // The prefix glt_ is shared with TGraphLegendItemTypes, where ordinal 0 is glt_Number rather
  // than glt_Main. The type, not the prefix, decides what a number means.
  ExpectMembers<TGraphGridLevelTypes>({{TGraphGridLevelTypes::glt_Main, "glt_Main"},
                                       {TGraphGridLevelTypes::glt_Sub1, "glt_Sub1"},
                                       {TGraphGridLevelTypes::glt_Sub2, "glt_Sub2"}});
  // TGraphDefRangeSet is tested further down, and set numbers use the ordinal as bit position.
  // With gdr_Min at 2 and gdr_Max at 3, the two together would be the bits 4 and 8, that is 12.
  ExpectMembers<TGraphDefRangeTypes>({{TGraphDefRangeTypes::gdr_AxisType, "gdr_AxisType"},
                                      {TGraphDefRangeTypes::gdr_LigCenter, "gdr_LigCenter"},
                                      {TGraphDefRangeTypes::gdr_Min, "gdr_Min"},
                                      {TGraphDefRangeTypes::gdr_Max, "gdr_Max"},
                                      {TGraphDefRangeTypes::gdr_BodeType, "gdr_BodeType"},
                                      {TGraphDefRangeTypes::gdr_PolarRange, "gdr_PolarRange"}});
  // Thirteen members give the ordinals 0 to 12. The four max_Full_ variants sit at the end, from 9
  // to 12, far from max_Full at 0, so a range check on the ordinal that is meant to catch every
  // full form must include 0 separately.
  ExpectMembers<TMaximizingTypes>({{TMaximizingTypes::max_Full, "max_Full"},
                                   {TMaximizingTypes::max_Min, "max_Min"},
                                   {TMaximizingTypes::max_Max, "max_Max"},
                                   {TMaximizingTypes::max_Shift, "max_Shift"},
                                   {TMaximizingTypes::max_RangeSym, "max_RangeSym"},
                                   {TMaximizingTypes::max_RangeMin, "max_RangeMin"},
                                   {TMaximizingTypes::max_RangeMax, "max_RangeMax"},
                                   {TMaximizingTypes::max_MinShift, "max_MinShift"},
                                   {TMaximizingTypes::max_MaxShift, "max_MaxShift"},
                                   {TMaximizingTypes::max_Full_SymRange, "max_Full_SymRange"},
                                   {TMaximizingTypes::max_Full_ZeroBased, "max_Full_ZeroBased"},
                                   {TMaximizingTypes::max_Full_FixedLevel, "max_Full_FixedLevel"},
                                   {TMaximizingTypes::max_Full_FixedDecades, "max_Full_FixedDecades"}});
  // rmt_Auto holds ordinal 0, so a variable of this type that is set to zero means rmt_Auto.
  ExpectMembers<TRoundingModeTypes>({{TRoundingModeTypes::rmt_Auto, "rmt_Auto"},
                                     {TRoundingModeTypes::rmt_Manual, "rmt_Manual"},
                                     {TRoundingModeTypes::rmt_Exact, "rmt_Exact"}});
  // After grt_None the entries come in pairs: each Range member has an odd ordinal and its Auto
  // partner the even one above it, for example grt_yAxisRange at 3 and grt_yAxisAuto at 4.
  // Inserting a single member would break this pairing for everything behind it. The z pair, at 7
  // and 8, stands before the zL and zR pairs, unlike in TGraphAxisTypes, where gar_zAxis follows
  // them.
  ExpectMembers<TGraphRangeTypes>({{TGraphRangeTypes::grt_None, "grt_None"},
                                   {TGraphRangeTypes::grt_xAxisRange, "grt_xAxisRange"},
                                   {TGraphRangeTypes::grt_xAxisAuto, "grt_xAxisAuto"},
                                   {TGraphRangeTypes::grt_yAxisRange, "grt_yAxisRange"},
                                   {TGraphRangeTypes::grt_yAxisAuto, "grt_yAxisAuto"},
                                   {TGraphRangeTypes::grt_xyAxisRange, "grt_xyAxisRange"},
                                   {TGraphRangeTypes::grt_xyAxisAuto, "grt_xyAxisAuto"},
                                   {TGraphRangeTypes::grt_zAxisRange, "grt_zAxisRange"},
                                   {TGraphRangeTypes::grt_zAxisAuto, "grt_zAxisAuto"},
                                   {TGraphRangeTypes::grt_zLAxisRange, "grt_zLAxisRange"},
                                   {TGraphRangeTypes::grt_zLAxisAuto, "grt_zLAxisAuto"},
                                   {TGraphRangeTypes::grt_zRAxisRange, "grt_zRAxisRange"},
                                   {TGraphRangeTypes::grt_zRAxisAuto, "grt_zRAxisAuto"}});
  // Here max precedes min, with ism_max at 1 and ism_min at 2. TMaximizingTypes has it the other
  // way round, max_Min at 1 and max_Max at 2, so the numbers of the two types must not be
  // exchanged.
  ExpectMembers<TGraphIsoModeTypes>({{TGraphIsoModeTypes::ism_off, "ism_off"},
                                     {TGraphIsoModeTypes::ism_max, "ism_max"},
                                     {TGraphIsoModeTypes::ism_min, "ism_min"},
                                     {TGraphIsoModeTypes::ism_center, "ism_center"}});
  // The combined form gmt_MoveStretch lies between the two single ones, at 1, so gmt_Stretch is 2.
  // The ordinals are plain numbers and not flags: or-ing gmt_Move and gmt_Stretch gives 2 again,
  // not the combined member.
  ExpectMembers<TGraphMoveTypes>({{TGraphMoveTypes::gmt_Move, "gmt_Move"},
                                  {TGraphMoveTypes::gmt_MoveStretch, "gmt_MoveStretch"},
                                  {TGraphMoveTypes::gmt_Stretch, "gmt_Stretch"}});
  // Each tick variant directly follows its plain form: gs_Outside 0 and gs_OutsideTicks 1,
  // gs_Inside 2 and gs_InsideTicks 3. The low bit thus tells the tick variants apart, as long as
  // the order stays.
  ExpectMembers<TGridStyleTypes>({{TGridStyleTypes::gs_Outside, "gs_Outside"},
                                  {TGridStyleTypes::gs_OutsideTicks, "gs_OutsideTicks"},
                                  {TGridStyleTypes::gs_Inside, "gs_Inside"},
                                  {TGridStyleTypes::gs_InsideTicks, "gs_InsideTicks"}});
  ExpectMembers<TGridTickTypes>({{TGridTickTypes::gtt_Line, "gtt_Line"}, {TGridTickTypes::gtt_Tick, "gtt_Tick"}});
  // The empty choice gsb_None comes last, at 3, and the zero value gsb_GridLabels stands for both
  // parts. A zeroed variable of this type is therefore not the "none" case.
  ExpectMembers<TGridStyleBallonTypes>({{TGridStyleBallonTypes::gsb_GridLabels, "gsb_GridLabels"},
                                        {TGridStyleBallonTypes::gsb_Labels, "gsb_Labels"},
                                        {TGridStyleBallonTypes::gsb_Grid, "gsb_Grid"},
                                        {TGridStyleBallonTypes::gsb_None, "gsb_None"}});
  // The eleven members form three groups by prefix: graph lines at 0 to 3, contour lines at 4 to 6
  // and ballon lines at 7 to 10. The digit equals the ordinal only in the first group:
  // ggl_GraphGrid2 is 2, but ggl_ContourGrid2 is 6. Another line for the graph group cannot be
  // placed beside its relatives without moving the later seven.
  ExpectMembers<TGraphGridLineTypes>({{TGraphGridLineTypes::ggl_GraphGrid0, "ggl_GraphGrid0"},
                                      {TGraphGridLineTypes::ggl_GraphGrid1, "ggl_GraphGrid1"},
                                      {TGraphGridLineTypes::ggl_GraphGrid2, "ggl_GraphGrid2"},
                                      {TGraphGridLineTypes::ggl_GraphGridPhase, "ggl_GraphGridPhase"},
                                      {TGraphGridLineTypes::ggl_ContourGrid0, "ggl_ContourGrid0"},
                                      {TGraphGridLineTypes::ggl_ContourGrid1, "ggl_ContourGrid1"},
                                      {TGraphGridLineTypes::ggl_ContourGrid2, "ggl_ContourGrid2"},
                                      {TGraphGridLineTypes::ggl_BallonLongGrid, "ggl_BallonLongGrid"},
                                      {TGraphGridLineTypes::ggl_BallonLatGrid, "ggl_BallonLatGrid"},
                                      {TGraphGridLineTypes::ggl_BallonLongArc, "ggl_BallonLongArc"},
                                      {TGraphGridLineTypes::ggl_BallonLatArc, "ggl_BallonLatArc"}});
  // The ballon entries close the list at 5 and 6, behind the three ggi_ProcWin entries at 2 to 4.
  ExpectMembers<TGraphGridItemTypes>({{TGraphGridItemTypes::ggi_FrameRect, "ggi_FrameRect"},
                                      {TGraphGridItemTypes::ggi_GraphMarker, "ggi_GraphMarker"},
                                      {TGraphGridItemTypes::ggi_ProcWinStop, "ggi_ProcWinStop"},
                                      {TGraphGridItemTypes::ggi_ProcWinTrans, "ggi_ProcWinTrans"},
                                      {TGraphGridItemTypes::ggi_ProcWinPass, "ggi_ProcWinPass"},
                                      {TGraphGridItemTypes::ggi_BallonArc, "ggi_BallonArc"},
                                      {TGraphGridItemTypes::ggi_BallonDot, "ggi_BallonDot"}});
  // gbk_Contour is the last of six, at 5, and gbk_BkGround is 0. A table indexed by this type
  // needs exactly six entries in this order.
  ExpectMembers<TGraphBkGroundTypes>({{TGraphBkGroundTypes::gbk_BkGround, "gbk_BkGround"},
                                      {TGraphBkGroundTypes::gbk_GraphRect, "gbk_GraphRect"},
                                      {TGraphBkGroundTypes::gbk_LegendList, "gbk_LegendList"},
                                      {TGraphBkGroundTypes::gbk_Handles, "gbk_Handles"},
                                      {TGraphBkGroundTypes::gbk_Sliders, "gbk_Sliders"},
                                      {TGraphBkGroundTypes::gbk_Contour, "gbk_Contour"}});
  // bp_Transparent is 1 here, while gp_Transparent in TGridLinePaintTypes is 2, because gp_Merge
  // lies between. Casting one paint type to the other would turn transparent into merge.
  ExpectMembers<TBkGroundPaintTypes>(
      {{TBkGroundPaintTypes::bp_Opaque, "bp_Opaque"}, {TBkGroundPaintTypes::bp_Transparent, "bp_Transparent"}});
  ExpectMembers<TGridLinePaintTypes>({{TGridLinePaintTypes::gp_Opaque, "gp_Opaque"},
                                      {TGridLinePaintTypes::gp_Merge, "gp_Merge"},
                                      {TGridLinePaintTypes::gp_Transparent, "gp_Transparent"}});
  // The five styles run from solid at 0 to the two-dot form at 4, and 5 is the first number that
  // no member has.
  ExpectMembers<TGraphPenStyleTypes>({{TGraphPenStyleTypes::gps_Solid, "gps_Solid"},
                                      {TGraphPenStyleTypes::gps_Dash, "gps_Dash"},
                                      {TGraphPenStyleTypes::gps_Dot, "gps_Dot"},
                                      {TGraphPenStyleTypes::gps_DashDot, "gps_DashDot"},
                                      {TGraphPenStyleTypes::gps_DashDotDot, "gps_DashDotDot"}});
  // gft_Transparent takes ordinal 1, between the line and the four relief styles at 2 to 5, so a
  // test for a relief style can be written as ordinal 2 or above while this order holds.
  ExpectMembers<TGraphFrameTypes>({{TGraphFrameTypes::gft_Line, "gft_Line"},
                                   {TGraphFrameTypes::gft_Transparent, "gft_Transparent"},
                                   {TGraphFrameTypes::gft_Lowered, "gft_Lowered"},
                                   {TGraphFrameTypes::gft_Raised, "gft_Raised"},
                                   {TGraphFrameTypes::gft_Groove, "gft_Groove"},
                                   {TGraphFrameTypes::gft_Bump, "gft_Bump"}});
  // The first two entries match TGraphCtrlExtPaintTypes in number, 0 and 1, but ordinal 2 is
  // gtp_Editor here and cxp_Printer there.
  ExpectMembers<TGraphThemePortTypes>({{TGraphThemePortTypes::gtp_Crt, "gtp_Crt"},
                                       {TGraphThemePortTypes::gtp_Copy, "gtp_Copy"},
                                       {TGraphThemePortTypes::gtp_Editor, "gtp_Editor"}});
  // As with gsb_None, the none case is last, at 3. Ordinal 0 is con_ColorsOnly, so a test against
  // zero does not tell whether anything is drawn.
  ExpectMembers<TContourTypes>({{TContourTypes::con_ColorsOnly, "con_ColorsOnly"},
                                {TContourTypes::con_OutlinesOnly, "con_OutlinesOnly"},
                                {TContourTypes::con_ColorsOutlines, "con_ColorsOutlines"},
                                {TContourTypes::con_None, "con_None"}});
  ExpectMembers<TContourOutlineTypes>(
      {{TContourOutlineTypes::cou_Outline, "cou_Outline"}, {TContourOutlineTypes::cou_LevelMarker, "cou_LevelMarker"}});
  // Merge has ordinal 1 in this type and in TGridLinePaintTypes, yet this one ends there, and a
  // stored 2 has no member to go to.
  ExpectMembers<TContourOutlinePaintTypes>(
      {{TContourOutlinePaintTypes::coup_Opaque, "coup_Opaque"}, {TContourOutlinePaintTypes::coup_Merge, "coup_Merge"}});
  // The two limited forms differ only in absolute or relative value and stand side by side, at 1
  // and 2.
  ExpectMembers<TContourRenderLevelTypes>({{TContourRenderLevelTypes::crl_All, "crl_All"},
                                           {TContourRenderLevelTypes::crl_BelowValue, "crl_BelowValue"},
                                           {TContourRenderLevelTypes::crl_BelowRelValue, "crl_BelowRelValue"}});
  ExpectMembers<TContourMapZTypes>(
      {{TContourMapZTypes::cmz_First, "cmz_First"}, {TContourMapZTypes::cmz_Mean, "cmz_Mean"}});
  // These four numbers differ from those of TBallonTestMeshTypes for the same shapes, apart from
  // the scan lines at 0: the regular cube is 1 here and 2 there, the octaeder 2 and 6, the
  // isocahedron 3 and 7. The spelling of the names is checked as text too, so it has to be kept
  // exactly.
  ExpectMembers<TBallonMeshTypes>({{TBallonMeshTypes::bmt_PolarScanLines, "bmt_PolarScanLines"},
                                   {TBallonMeshTypes::bmt_RegularCube, "bmt_RegularCube"},
                                   {TBallonMeshTypes::bmt_Octaeder, "bmt_Octaeder"},
                                   {TBallonMeshTypes::bmt_Isocahedron, "bmt_Isocahedron"}});
  // Ten members use the ordinals 0 to 9. btmt_PolarEquatorialScanLines at 1 is what shifts
  // btmt_RegularCube to 2, away from bmt_RegularCube in the shorter list.
  ExpectMembers<TBallonTestMeshTypes>(
      {{TBallonTestMeshTypes::btmt_PolarScanLines, "btmt_PolarScanLines"},
       {TBallonTestMeshTypes::btmt_PolarEquatorialScanLines, "btmt_PolarEquatorialScanLines"},
       {TBallonTestMeshTypes::btmt_RegularCube, "btmt_RegularCube"},
       {TBallonTestMeshTypes::btmt_SphHarmonics, "btmt_SphHarmonics"},
       {TBallonTestMeshTypes::btmt_Random_ThetaPhi, "btmt_Random_ThetaPhi"},
       {TBallonTestMeshTypes::btmt_Random_Cube, "btmt_Random_Cube"},
       {TBallonTestMeshTypes::btmt_BifuOctaeder, "btmt_BifuOctaeder"},
       {TBallonTestMeshTypes::btmt_Isocahedron, "btmt_Isocahedron"},
       {TBallonTestMeshTypes::btmt_SinglePoint, "btmt_SinglePoint"},
       {TBallonTestMeshTypes::btmt_TestSpecial, "btmt_TestSpecial"}});
  // Here the none case is first, at 0, in contrast to TContourTypes and TGridStyleBallonTypes.
  ExpectMembers<TBallonElementTypes>({{TBallonElementTypes::bel_None, "bel_None"},
                                      {TBallonElementTypes::bel_Point, "bel_Point"},
                                      {TBallonElementTypes::bel_Triangle, "bel_Triangle"}});
  ExpectMembers<TBallonMeshViewTypes>({{TBallonMeshViewTypes::bmv_Contour, "bmv_Contour"},
                                       {TBallonMeshViewTypes::bmv_Mesh, "bmv_Mesh"},
                                       {TBallonMeshViewTypes::bmv_Points, "bmv_Points"}});
  // go_LineManu stands at 3, apart from go_Line at 0, so the two line forms do not make a
  // contiguous range.
  ExpectMembers<TCurveOutlineTypes>({{TCurveOutlineTypes::go_Line, "go_Line"},
                                     {TCurveOutlineTypes::go_Spikes, "go_Spikes"},
                                     {TCurveOutlineTypes::go_Bars, "go_Bars"},
                                     {TCurveOutlineTypes::go_LineManu, "go_LineManu"}});
  ExpectMembers<TCurveBarTypes>(
      {{TCurveBarTypes::cbt_Filled, "cbt_Filled"}, {TCurveBarTypes::cbt_Outlined, "cbt_Outlined"}});
  // The prefix cst_ belongs to this type and to TCurveSymbolTypes. Ordinal 0 is cst_Line here and
  // cst_none there, so a number read into the wrong type would still look valid.
  ExpectMembers<TCurveSpikeTypes>({{TCurveSpikeTypes::cst_Line, "cst_Line"},
                                   {TCurveSpikeTypes::cst_Bullet, "cst_Bullet"},
                                   {TCurveSpikeTypes::cst_Arrow, "cst_Arrow"}});
  // With cst_none at 0, the eleven symbols have the ordinals 1 to 11. Stepping through the symbols
  // alone has to start at 1, and the count of 12 includes the empty choice.
  ExpectMembers<TCurveSymbolTypes>({{TCurveSymbolTypes::cst_none, "cst_none"},
                                    {TCurveSymbolTypes::cst_circle, "cst_circle"},
                                    {TCurveSymbolTypes::cst_tri, "cst_tri"},
                                    {TCurveSymbolTypes::cst_del, "cst_del"},
                                    {TCurveSymbolTypes::cst_square, "cst_square"},
                                    {TCurveSymbolTypes::cst_caro, "cst_caro"},
                                    {TCurveSymbolTypes::cst_cross, "cst_cross"},
                                    {TCurveSymbolTypes::cst_star, "cst_star"},
                                    {TCurveSymbolTypes::cst_plus, "cst_plus"},
                                    {TCurveSymbolTypes::cst_vert, "cst_vert"},
                                    {TCurveSymbolTypes::cst_barup, "cst_barup"},
                                    {TCurveSymbolTypes::cst_bardn, "cst_bardn"}});
  // Left, center and right follow the four other entries, at 4, 5 and 6. In TGraphAlignTypes the
  // same words are 0, 1 and 2. gsd_Three is 3, which is chance rather than a rule: gsd_Narrow is
  // 0.
  ExpectMembers<TGraphSymbolDensityTypes>({{TGraphSymbolDensityTypes::gsd_Narrow, "gsd_Narrow"},
                                           {TGraphSymbolDensityTypes::gsd_Medium, "gsd_Medium"},
                                           {TGraphSymbolDensityTypes::gsd_Spread, "gsd_Spread"},
                                           {TGraphSymbolDensityTypes::gsd_Three, "gsd_Three"},
                                           {TGraphSymbolDensityTypes::gsd_Left, "gsd_Left"},
                                           {TGraphSymbolDensityTypes::gsd_Center, "gsd_Center"},
                                           {TGraphSymbolDensityTypes::gsd_Right, "gsd_Right"}});
  ExpectMembers<TCurveSelDrawTypes>(
      {{TCurveSelDrawTypes::csd_Bold, "csd_Bold"}, {TCurveSelDrawTypes::csd_Dimmed, "csd_Dimmed"}});
  // The prefix gmt_ is used by TGraphMoveTypes as well. Ordinal 0 is the off state here and
  // gmt_Move there.
  ExpectMembers<TGraphManuTypes>({{TGraphManuTypes::gmt_Off, "gmt_Off"},
                                  {TGraphManuTypes::gmt_OnDot, "gmt_OnDot"},
                                  {TGraphManuTypes::gmt_OnLine, "gmt_OnLine"}});
  ExpectMembers<TCopyCurveTextModusTypes>({{TCopyCurveTextModusTypes::cctm_LegendText, "cctm_LegendText"},
                                           {TCopyCurveTextModusTypes::cctm_DataExport, "cctm_DataExport"}});
  // Horizontal is 0 and vertical 1, one lower than in TGraphSizingDirTypes, where gsd_Fixed
  // occupies 0.
  ExpectMembers<TGraphLegendLayoutTypes>(
      {{TGraphLegendLayoutTypes::gll_Horiz, "gll_Horiz"}, {TGraphLegendLayoutTypes::gll_Vert, "gll_Vert"}});
  // The axis entries at 1 to 5 keep the order of TGraphAxisTypes but lie one higher, since
  // glt_Number comes first: glt_zLAxis is 3 and gar_zLAxis is 2. The offset ends with glt_zAxis at
  // 5, as ordinal 6 is glt_Marker here and gar_DontCare is 6 there.
  ExpectMembers<TGraphLegendItemTypes>({{TGraphLegendItemTypes::glt_Number, "glt_Number"},
                                        {TGraphLegendItemTypes::glt_xAxis, "glt_xAxis"},
                                        {TGraphLegendItemTypes::glt_yAxis, "glt_yAxis"},
                                        {TGraphLegendItemTypes::glt_zLAxis, "glt_zLAxis"},
                                        {TGraphLegendItemTypes::glt_zRAxis, "glt_zRAxis"},
                                        {TGraphLegendItemTypes::glt_zAxis, "glt_zAxis"},
                                        {TGraphLegendItemTypes::glt_Marker, "glt_Marker"},
                                        {TGraphLegendItemTypes::glt_Curve, "glt_Curve"},
                                        {TGraphLegendItemTypes::glt_Header, "glt_Header"}});
  // Header and marker appear in both legend enumerations with different numbers: glg_Header is 1
  // against 8 for glt_Header, and glg_Marker is 3 against 6 for glt_Marker.
  ExpectMembers<TGraphLegendTypes>({{TGraphLegendTypes::glg_Numbers, "glg_Numbers"},
                                    {TGraphLegendTypes::glg_Header, "glg_Header"},
                                    {TGraphLegendTypes::glg_Legends, "glg_Legends"},
                                    {TGraphLegendTypes::glg_Marker, "glg_Marker"},
                                    {TGraphLegendTypes::glg_CurveLegends, "glg_CurveLegends"}});
  ExpectMembers<TGraphHeaderAlignTypes>({{TGraphHeaderAlignTypes::ghat_LeftAligned, "ghat_LeftAligned"},
                                         {TGraphHeaderAlignTypes::ghat_Center, "ghat_Center"}});
  // Left and center agree in number with TGraphHeaderAlignTypes, but gal_Right at 2 has no
  // counterpart in that type.
  ExpectMembers<TGraphAlignTypes>({{TGraphAlignTypes::gal_Left, "gal_Left"},
                                   {TGraphAlignTypes::gal_Center, "gal_Center"},
                                   {TGraphAlignTypes::gal_Right, "gal_Right"}});
  ExpectMembers<TGraphSizingTypes>(
      {{TGraphSizingTypes::gsz_Window, "gsz_Window"}, {TGraphSizingTypes::gsz_AspectRatio, "gsz_AspectRatio"}});
  // The prefix gsd_ is shared with TGraphSymbolDensityTypes, so gsd_Fixed and gsd_Narrow are both
  // 0 in their own types.
  ExpectMembers<TGraphSizingDirTypes>({{TGraphSizingDirTypes::gsd_Fixed, "gsd_Fixed"},
                                       {TGraphSizingDirTypes::gsd_Horiz, "gsd_Horiz"},
                                       {TGraphSizingDirTypes::gsd_Vert, "gsd_Vert"}});
  ExpectMembers<TGraphSizingModeTypes>({{TGraphSizingModeTypes::gsm_GraphArea, "gsm_GraphArea"},
                                        {TGraphSizingModeTypes::gsm_OuterFrame, "gsm_OuterFrame"}});
  // Six members, 0 to 5. mt_Ballon and mt_Projection stand behind mt_LevelLegend, so their numbers
  // depend on all four entries before them.
  ExpectMembers<TMarkerTypes>({{TMarkerTypes::mt_Line, "mt_Line"},
                               {TMarkerTypes::mt_Cross, "mt_Cross"},
                               {TMarkerTypes::mt_Win, "mt_Win"},
                               {TMarkerTypes::mt_LevelLegend, "mt_LevelLegend"},
                               {TMarkerTypes::mt_Ballon, "mt_Ballon"},
                               {TMarkerTypes::mt_Projection, "mt_Projection"}});
  // The longest list here has sixteen members, so gis_Shifting is 15. Selecting comes directly
  // before moving for annotations, 2 and 3, and for process windows, 8 and 9; for markers it is 6
  // and 7, after the edit and new entries.
  ExpectMembers<TGraphItemSelTypes>({{TGraphItemSelTypes::gis_Free, "gis_Free"},
                                     {TGraphItemSelTypes::gis_FocusRect, "gis_FocusRect"},
                                     {TGraphItemSelTypes::gis_SelectAnnot, "gis_SelectAnnot"},
                                     {TGraphItemSelTypes::gis_MoveAnnot, "gis_MoveAnnot"},
                                     {TGraphItemSelTypes::gis_EditMarker, "gis_EditMarker"},
                                     {TGraphItemSelTypes::gis_NewMarker, "gis_NewMarker"},
                                     {TGraphItemSelTypes::gis_SelectMarker, "gis_SelectMarker"},
                                     {TGraphItemSelTypes::gis_MoveMarker, "gis_MoveMarker"},
                                     {TGraphItemSelTypes::gis_SelectProcWin, "gis_SelectProcWin"},
                                     {TGraphItemSelTypes::gis_MoveProcWin, "gis_MoveProcWin"},
                                     {TGraphItemSelTypes::gis_CurveManu, "gis_CurveManu"},
                                     {TGraphItemSelTypes::gis_Zoom, "gis_Zoom"},
                                     {TGraphItemSelTypes::gis_ZoomContour, "gis_ZoomContour"},
                                     {TGraphItemSelTypes::gis_Sizing, "gis_Sizing"},
                                     {TGraphItemSelTypes::gis_Rotation, "gis_Rotation"},
                                     {TGraphItemSelTypes::gis_Shifting, "gis_Shifting"}});
  // A single member still pins something: a second one makes Count 2 and fails the size check
  // until it is listed here.
  ExpectMembers<TAnnotTypes>({{TAnnotTypes::at_TextBox, "at_TextBox"}});
  ExpectMembers<TGraphAnnotColorTypes>({{TGraphAnnotColorTypes::gab_AsGraph, "gab_AsGraph"},
                                        {TGraphAnnotColorTypes::gab_Individual, "gab_Individual"},
                                        {TGraphAnnotColorTypes::gab_Transparent, "gab_Transparent"}});
  // The entries go by number first and by kind second: gpwc_Main1 and gpwc_Sub1 at 0 and 1, then
  // gpwc_Main2 and gpwc_Sub2 at 2 and 3. The two pool entries break this pattern and follow at 4
  // and 5.
  ExpectMembers<TGraphProcWinCompTypes>({{TGraphProcWinCompTypes::gpwc_Main1, "gpwc_Main1"},
                                         {TGraphProcWinCompTypes::gpwc_Sub1, "gpwc_Sub1"},
                                         {TGraphProcWinCompTypes::gpwc_Main2, "gpwc_Main2"},
                                         {TGraphProcWinCompTypes::gpwc_Sub2, "gpwc_Sub2"},
                                         {TGraphProcWinCompTypes::gpwc_Pool1, "gpwc_Pool1"},
                                         {TGraphProcWinCompTypes::gpwc_Pool2, "gpwc_Pool2"}});
  // The last test in this group of three builds sets from this type, so its numbers are bit
  // positions as well. dxp_Annots is bit 0, dxp_Marker bit 1, dxp_UserItem bit 8 and
  // dxp_ShowHeader bit 9.
  ExpectMembers<TGraphDoExtPaintTypes>({{TGraphDoExtPaintTypes::dxp_Annots, "dxp_Annots"},
                                        {TGraphDoExtPaintTypes::dxp_Marker, "dxp_Marker"},
                                        {TGraphDoExtPaintTypes::dxp_ProcWin, "dxp_ProcWin"},
                                        {TGraphDoExtPaintTypes::dxp_DrawLegends, "dxp_DrawLegends"},
                                        {TGraphDoExtPaintTypes::dxp_CurveNames, "dxp_CurveNames"},
                                        {TGraphDoExtPaintTypes::dxp_OnlyLegends, "dxp_OnlyLegends"},
                                        {TGraphDoExtPaintTypes::dxp_UserIcon, "dxp_UserIcon"},
                                        {TGraphDoExtPaintTypes::dxp_UserIconTransparent, "dxp_UserIconTransparent"},
                                        {TGraphDoExtPaintTypes::dxp_UserItem, "dxp_UserItem"},
                                        {TGraphDoExtPaintTypes::dxp_ShowHeader, "dxp_ShowHeader"}});
  ExpectMembers<TGraphCtrlExtPaintTypes>({{TGraphCtrlExtPaintTypes::cxp_CRT, "cxp_CRT"},
                                          {TGraphCtrlExtPaintTypes::cxp_Copy, "cxp_Copy"},
                                          {TGraphCtrlExtPaintTypes::cxp_Printer, "cxp_Printer"},
                                          {TGraphCtrlExtPaintTypes::cxp_Metafile, "cxp_Metafile"},
                                          {TGraphCtrlExtPaintTypes::cxp_Bitmap, "cxp_Bitmap"},
                                          {TGraphCtrlExtPaintTypes::cxp_RTF, "cxp_RTF"}});
  // uif_Unknown takes 0, so the known formats start at 1 and end with uif_Png at 5.
  ExpectMembers<TUserIconFormatTypes>({{TUserIconFormatTypes::uif_Unknown, "uif_Unknown"},
                                       {TUserIconFormatTypes::uif_Bmp, "uif_Bmp"},
                                       {TUserIconFormatTypes::uif_Icon, "uif_Icon"},
                                       {TUserIconFormatTypes::uif_Jpeg, "uif_Jpeg"},
                                       {TUserIconFormatTypes::uif_Wmf, "uif_Wmf"},
                                       {TUserIconFormatTypes::uif_Png, "uif_Png"}});
  // The order is not that of TSavePicFormatTypes, which has spf_EMF at 1. PNG, JPG and BMP are 1,
  // 2 and 3 here but 2, 3 and 4 there; only WMF has the same number in both.
  ExpectMembers<TCopyPicFormatTypes>({{TCopyPicFormatTypes::cpf_WMF, "cpf_WMF"},
                                      {TCopyPicFormatTypes::cpf_PNG, "cpf_PNG"},
                                      {TCopyPicFormatTypes::cpf_JPG, "cpf_JPG"},
                                      {TCopyPicFormatTypes::cpf_BMP, "cpf_BMP"}});
  ExpectMembers<TSavePicFormatTypes>({{TSavePicFormatTypes::spf_WMF, "spf_WMF"},
                                      {TSavePicFormatTypes::spf_EMF, "spf_EMF"},
                                      {TSavePicFormatTypes::spf_PNG, "spf_PNG"},
                                      {TSavePicFormatTypes::spf_JPG, "spf_JPG"},
                                      {TSavePicFormatTypes::spf_BMP, "spf_BMP"}});
  // The number in the name is not the ordinal: Bits1 is 1, but Bits4 is 2, Bits24 is 6 and Bits32
  // is 7. Unlike the types above, these members have no prefix, and the expected names are just as
  // bare.
  ExpectMembers<BitmapPixelFormat>({{BitmapPixelFormat::Device, "Device"},
                                    {BitmapPixelFormat::Bits1, "Bits1"},
                                    {BitmapPixelFormat::Bits4, "Bits4"},
                                    {BitmapPixelFormat::Bits8, "Bits8"},
                                    {BitmapPixelFormat::Bits15, "Bits15"},
                                    {BitmapPixelFormat::Bits16, "Bits16"},
                                    {BitmapPixelFormat::Bits24, "Bits24"},
                                    {BitmapPixelFormat::Bits32, "Bits32"},
                                    {BitmapPixelFormat::Custom, "Custom"}});
}

TEST(GraphVocabulary, StoredOrdinalsReadBackAndNewerOnesKeepTheDefault) {
  auto s = TWStreamer::Create_Memory();
  // The reading side must mirror this block: the same argument 1 for ReadBegin and one ReadType
  // for each of the three values, in the order of writing.
  s->WriteBegin(1);
  s->WriteType(TGraphTypes::gt_Ballon);
  s->WriteInt(4);           // one beyond gt_Ballon: written by a newer program
  s->WriteInt(0x7F7F7F02);  // ordinal 2 in the first byte; the other three bytes are not looked at
  s->WriteEnd();
  // The reset separates writing from reading; the reads below expect to start again at the first
  // value.
  s->Reset();
  // The starting values are chosen so that a read that does nothing cannot pass by accident: first
  // and third differ from their expected results. newer starts at gt_Polar, not at ordinal 0, so a
  // reader that fell back to zero would be noticed.
  TGraphTypes first = TGraphTypes::gt_Cartesian;
  TGraphTypes newer = TGraphTypes::gt_Polar;
  TGraphTypes third = TGraphTypes::gt_Cartesian;
  s->ReadBegin(1);
  s->ReadType(first);
  // The flag is tested between the reads: a known ordinal, 3 for gt_Ballon, must not raise it.
  // Checking only at the end could not show which value did.
  EXPECT_FALSE(s->IsNewerStream());
  s->ReadType(newer);
  // This read comes after the rejected value and shows that an unknown ordinal is still consumed;
  // otherwise third would meet the 4 again and stay gt_Cartesian. Taken as a whole integer,
  // 0x7F7F7F02 would be far beyond the last member, so only the byte 2 can give gt_Contour.
  s->ReadType(third);
  s->ReadEnd();
  EXPECT_EQ(first, TGraphTypes::gt_Ballon);
  EXPECT_EQ(newer, TGraphTypes::gt_Polar);
  // The flag stays set although a valid value was read afterwards and the block was closed, so a
  // caller can ask once at the end.
  EXPECT_TRUE(s->IsNewerStream());
  EXPECT_EQ(third, TGraphTypes::gt_Contour);
}

TEST(GraphVocabulary, SetNumberFormHasOneBitPerOrdinal) {
  TGraphDoExtPaintSet s{TGraphDoExtPaintTypes::dxp_Annots, TGraphDoExtPaintTypes::dxp_ShowHeader};
  // Bits 0 and 9 are 1 + 512 = 513.
  EXPECT_EQ(s.Bits(), (1u << 0) | (1u << 9));
  EXPECT_TRUE(s.Contains(TGraphDoExtPaintTypes::dxp_ShowHeader));
  EXPECT_FALSE(s.Contains(TGraphDoExtPaintTypes::dxp_UserItem));
  s.Exclude(TGraphDoExtPaintTypes::dxp_Annots);
  s.Include(TGraphDoExtPaintTypes::dxp_Marker);
  // Removing bit 0 and adding bit 1 gives 2 + 512 = 514; bit 9 shows that neither call touches
  // other members.
  EXPECT_EQ(s.Bits(), (1u << 1) | (1u << 9));
  // Bits beyond the last member are dropped, so a set read from a number never holds a non-member.
  EXPECT_EQ(TGraphSet::FromBits(0xFFu).Bits(), 0x0Fu);
  // Four members fill the bits 0 to 3, so this set has the number 15, the same that the masked
  // 0xFF leaves above.
  EXPECT_EQ(TGraphSet::All(), (TGraphSet{TGraphTypes::gt_Cartesian, TGraphTypes::gt_Polar, TGraphTypes::gt_Contour,
                                         TGraphTypes::gt_Ballon}));
  // A set built without arguments starts with no member, even though ordinal 0 is a valid one.
  EXPECT_TRUE(TGraphDefRangeSet().IsEmpty());
}

}  // namespace
