#pragma once

// XG_Utils: the vocabulary of the graph library.  The enumerations, sets and event types that every graph unit, the
// graph file, the style files, the clipboard streams and the graph settings use.  Records and their helpers are in
// XG_Utils_Records.h, pixel mapping and geometry in XG_Utils_Mapping.h.
//
// Storage rule: wherever one of these enumerations is stored (graph, style, clipboard and settings formats) it is
// stored by its ordinal, the position in its list counted from 0, in a 4-byte slot whose first byte holds the
// ordinal (the other three are written 0 and ignored on reading).  The member order of every enumeration here is
// therefore part of those formats: never reorder, insert or remove a member.  A reader range-checks every ordinal
// through EnumTraits<E>::Count (TWStreamer::ReadType does): an ordinal beyond the last member keeps the field's
// default and sets the stream's newer flag.  A set held as a number has bit n = member of ordinal n.
//
// Member prefixes repeat across the enumerations (gsd_, cst_, glt_, gal_, gmt_), so each one is its own enum class
// and members are written with their type: TGraphTypes::gt_Ballon.

#include <array>
#include <cstddef>
#include <cstdint>
#include <functional>
#include <initializer_list>
#include <string_view>
#include <vector>

#include "W_Utils.h"

// ---------------------------------------------------------------------------------------------------------------
// Graph kind and items

// The kind of a graph control: cartesian and polar graphs are curve graphs; contour graphs show a value over two axes;
// balloon graphs a directivity balloon.
enum class TGraphTypes : uint8_t { gt_Cartesian, gt_Polar, gt_Contour, gt_Ballon };
// The kind of a graph item and of the contents of the items clipboard.
enum class TGraphItemTypes : uint8_t {
  gi_Graph,
  gi_Curves,
  gi_Marker,
  gi_Annotation,
  gi_Style,
  gi_User1,
  gi_User2,
  gi_User3
};
// Where a curve came from: unspecified, made by the system, imported from a file, created by the user, supplied through
// the program interface.
enum class TCurveSourceTypes : uint8_t { gst_InDifferent, gst_System, gst_Imported, gst_Created, gst_Interfaced };
// The parameters stored with every curve: the three coordinates of the measuring point, the driving level, a free
// parameter and the date.
enum class TCurveParamTypes : uint8_t { cpy_x1, cpy_x2, cpy_x3, cpy_Drv, cpy_Param, cpy_Date };

// ---------------------------------------------------------------------------------------------------------------
// Axes, ranges and steps

// The axes of a graph: the abscissa, the ordinate of contour graphs, the left and right value axes of curve graphs, the
// value (level) axis of contour and balloon graphs, and three further kinds.
enum class TGraphAxisTypes : uint8_t {
  gar_xAxis,
  gar_yAxis,
  gar_zLAxis,
  gar_zRAxis,
  gar_zAxis,
  gar_Phase,
  gar_DontCare,
  gar_Mesh
};
// Which axis or axis pair a command acts on.
enum class TGraphAxisLocTypes : uint8_t { gal_XAxis, gal_YAxis, gal_XYAxis, gal_ZLAxis, gal_ZRAxis, gal_ZAxis };
// Where a curve's ordinate lies: olt_Right is the right value axis, every other value the left one.
enum class TOrdiLocTypes : uint8_t { olt_Left, olt_Right, olt_Both };
// How the right value axis relates to the left one: coupled to its scale, detached over the whole height, or detached
// and confined to the lower or upper half of the graph rectangle.
enum class TGraphRightOrdiTypes : uint8_t { gro_Coupled, gro_Detached, gro_Detached_Bottom, gro_Detached_Top };
// Full circle (angles -180..180 degrees), upper and lower half circle (180 degrees each).
enum class TGraphPolarTypes : uint8_t { dpt_Full, dpt_SemiHi, dpt_SemiLo };
// Grid step of logarithmic axes: none; per decade 1, 1.5, 2, 2.5 .. 5, 6, 7, 8, 9; only 1, 2, 5; only the decades;
// octave steps of 1, 1/3, 1/6, 1/12 and 1/24 octave.
enum class TGraphStepLogTypes : uint8_t {
  gsl_None,
  gsl_Dec01,
  gsl_Dec0125,
  gsl_Dec10,
  gsl_oct1,
  gsl_oct3,
  gsl_oct6,
  gsl_oct12,
  gsl_oct24
};
// Log-abscissa setting of an older form.
enum class TGraphOldLogAbscTypes : uint8_t { gla_Continuous, gla_oct_1, gla_oct_3, gla_oct_6, gla_oct_12, gla_oct_24 };
// Log-ordinate setting of an older form.
enum class TGraphOldLogOrdiTypes : uint8_t { glo_LogDecades, glo_LinBinary };
// The level of a grid line or tick: main, first and second sub-level.
enum class TGraphGridLevelTypes : uint8_t { glt_Main, glt_Sub1, glt_Sub2 };
// The active parts of a default range; gdr_Min and gdr_Max decide how a default and a data range merge.
enum class TGraphDefRangeTypes : uint8_t {
  gdr_AxisType,
  gdr_LigCenter,
  gdr_Min,
  gdr_Max,
  gdr_BodeType,
  gdr_PolarRange
};
// The automatic-range modes of a value axis; the four max_Full_* modes after max_MaxShift are computed by the range
// arithmetic.
enum class TMaximizingTypes : uint8_t {
  max_Full,
  max_Min,
  max_Max,
  max_Shift,
  max_RangeSym,
  max_RangeMin,
  max_RangeMax,
  max_MinShift,
  max_MaxShift,
  max_Full_SymRange,
  max_Full_ZeroBased,
  max_Full_FixedLevel,
  max_Full_FixedDecades
};
// Automatic step and outward rounding; manual step with rounding; exact range without rounding.
enum class TRoundingModeTypes : uint8_t { rmt_Auto, rmt_Manual, rmt_Exact };
// Range commands: set a range, or set it automatically, per axis or axis pair.
enum class TGraphRangeTypes : uint8_t {
  grt_None,
  grt_xAxisRange,
  grt_xAxisAuto,
  grt_yAxisRange,
  grt_yAxisAuto,
  grt_xyAxisRange,
  grt_xyAxisAuto,
  grt_zAxisRange,
  grt_zAxisAuto,
  grt_zLAxisRange,
  grt_zLAxisAuto,
  grt_zRAxisRange,
  grt_zRAxisAuto
};
// Isotropic scaling of the ordinate from the abscissa: off, keep the top, keep the bottom, keep the centre.
enum class TGraphIsoModeTypes : uint8_t { ism_off, ism_max, ism_min, ism_center };
enum class TGraphMoveTypes : uint8_t { gmt_Move, gmt_MoveStretch, gmt_Stretch };

// ---------------------------------------------------------------------------------------------------------------
// Grid, frame and background

// Grid styles: the two members ending in Ticks draw ticks, the other two grid lines.
enum class TGridStyleTypes : uint8_t { gs_Outside, gs_OutsideTicks, gs_Inside, gs_InsideTicks };
enum class TGridTickTypes : uint8_t { gtt_Line, gtt_Tick };
enum class TGridStyleBallonTypes : uint8_t { gsb_GridLabels, gsb_Labels, gsb_Grid, gsb_None };
// The kinds of grid line: three grid levels of curve graphs, the phase grid, three grid levels of contour graphs, and
// the longitude and latitude lines and arcs of balloon graphs.
enum class TGraphGridLineTypes : uint8_t {
  ggl_GraphGrid0,
  ggl_GraphGrid1,
  ggl_GraphGrid2,
  ggl_GraphGridPhase,
  ggl_ContourGrid0,
  ggl_ContourGrid1,
  ggl_ContourGrid2,
  ggl_BallonLongGrid,
  ggl_BallonLatGrid,
  ggl_BallonLongArc,
  ggl_BallonLatArc
};
// Further drawn items: frame, marker, processing-window stop, transition and pass band, balloon arc and dot.
enum class TGraphGridItemTypes : uint8_t {
  ggi_FrameRect,
  ggi_GraphMarker,
  ggi_ProcWinStop,
  ggi_ProcWinTrans,
  ggi_ProcWinPass,
  ggi_BallonArc,
  ggi_BallonDot
};
// The background areas of a graph.
enum class TGraphBkGroundTypes : uint8_t {
  gbk_BkGround,
  gbk_GraphRect,
  gbk_LegendList,
  gbk_Handles,
  gbk_Sliders,
  gbk_Contour
};
enum class TBkGroundPaintTypes : uint8_t { bp_Opaque, bp_Transparent };
enum class TGridLinePaintTypes : uint8_t { gp_Opaque, gp_Merge, gp_Transparent };
enum class TGraphPenStyleTypes : uint8_t { gps_Solid, gps_Dash, gps_Dot, gps_DashDot, gps_DashDotDot };
// The frame drawn around the graph rectangle or the polar circle.
enum class TGraphFrameTypes : uint8_t { gft_Line, gft_Transparent, gft_Lowered, gft_Raised, gft_Groove, gft_Bump };
enum class TGraphThemePortTypes : uint8_t { gtp_Crt, gtp_Copy, gtp_Editor };

// ---------------------------------------------------------------------------------------------------------------
// Contours and balloons

enum class TContourTypes : uint8_t { con_ColorsOnly, con_OutlinesOnly, con_ColorsOutlines, con_None };
enum class TContourOutlineTypes : uint8_t { cou_Outline, cou_LevelMarker };
enum class TContourOutlinePaintTypes : uint8_t { coup_Opaque, coup_Merge };
// Which contour levels are rendered: all, those below an absolute value, those below the maximum minus a value.
enum class TContourRenderLevelTypes : uint8_t { crl_All, crl_BelowValue, crl_BelowRelValue };
// The processing type of a TContourMapZRec.
enum class TContourMapZTypes : uint8_t { cmz_First, cmz_Mean };
enum class TBallonMeshTypes : uint8_t { bmt_PolarScanLines, bmt_RegularCube, bmt_Octaeder, bmt_Isocahedron };
enum class TBallonTestMeshTypes : uint8_t {
  btmt_PolarScanLines,
  btmt_PolarEquatorialScanLines,
  btmt_RegularCube,
  btmt_SphHarmonics,
  btmt_Random_ThetaPhi,
  btmt_Random_Cube,
  btmt_BifuOctaeder,
  btmt_Isocahedron,
  btmt_SinglePoint,
  btmt_TestSpecial
};
enum class TBallonElementTypes : uint8_t { bel_None, bel_Point, bel_Triangle };
enum class TBallonMeshViewTypes : uint8_t { bmv_Contour, bmv_Mesh, bmv_Points };

// ---------------------------------------------------------------------------------------------------------------
// Curves

enum class TCurveOutlineTypes : uint8_t { go_Line, go_Spikes, go_Bars, go_LineManu };
enum class TCurveBarTypes : uint8_t { cbt_Filled, cbt_Outlined };
enum class TCurveSpikeTypes : uint8_t { cst_Line, cst_Bullet, cst_Arrow };
// The point symbols: none, circle, triangle up, triangle down, square, diamond, diagonal cross, star, upright cross,
// vertical bar, bar above and bar below the point.
enum class TCurveSymbolTypes : uint8_t {
  cst_none,
  cst_circle,
  cst_tri,
  cst_del,
  cst_square,
  cst_caro,
  cst_cross,
  cst_star,
  cst_plus,
  cst_vert,
  cst_barup,
  cst_bardn
};
enum class TGraphSymbolDensityTypes : uint8_t {
  gsd_Narrow,
  gsd_Medium,
  gsd_Spread,
  gsd_Three,
  gsd_Left,
  gsd_Center,
  gsd_Right
};
enum class TCurveSelDrawTypes : uint8_t { csd_Bold, csd_Dimmed };
// The kind of a curve-editing hit (TCurveManuRec).
enum class TGraphManuTypes : uint8_t { gmt_Off, gmt_OnDot, gmt_OnLine };
enum class TCopyCurveTextModusTypes : uint8_t { cctm_LegendText, cctm_DataExport };

// ---------------------------------------------------------------------------------------------------------------
// Legends and layout

enum class TGraphLegendLayoutTypes : uint8_t { gll_Horiz, gll_Vert };
// The kinds of text in the legend areas: axis numbers, the axis legend of each axis, marker readouts, curve legends,
// the header.
enum class TGraphLegendItemTypes : uint8_t {
  glt_Number,
  glt_xAxis,
  glt_yAxis,
  glt_zLAxis,
  glt_zRAxis,
  glt_zAxis,
  glt_Marker,
  glt_Curve,
  glt_Header
};
enum class TGraphLegendTypes : uint8_t { glg_Numbers, glg_Header, glg_Legends, glg_Marker, glg_CurveLegends };
enum class TGraphHeaderAlignTypes : uint8_t { ghat_LeftAligned, ghat_Center };
enum class TGraphAlignTypes : uint8_t { gal_Left, gal_Center, gal_Right };
// The graph fills the window, or keeps an aspect ratio.
enum class TGraphSizingTypes : uint8_t { gsz_Window, gsz_AspectRatio };
// Which dimension is adapted to keep the aspect ratio: whichever fits, the width, the height.
enum class TGraphSizingDirTypes : uint8_t { gsd_Fixed, gsd_Horiz, gsd_Vert };
// Whether a given size is that of the graph area or of the outer frame.
enum class TGraphSizingModeTypes : uint8_t { gsm_GraphArea, gsm_OuterFrame };

// ---------------------------------------------------------------------------------------------------------------
// Markers, annotations, processing windows, selection

enum class TMarkerTypes : uint8_t { mt_Line, mt_Cross, mt_Win, mt_LevelLegend, mt_Ballon, mt_Projection };
enum class TGraphItemSelTypes : uint8_t {
  gis_Free,
  gis_FocusRect,
  gis_SelectAnnot,
  gis_MoveAnnot,
  gis_EditMarker,
  gis_NewMarker,
  gis_SelectMarker,
  gis_MoveMarker,
  gis_SelectProcWin,
  gis_MoveProcWin,
  gis_CurveManu,
  gis_Zoom,
  gis_ZoomContour,
  gis_Sizing,
  gis_Rotation,
  gis_Shifting
};
enum class TAnnotTypes : uint8_t { at_TextBox };
enum class TGraphAnnotColorTypes : uint8_t { gab_AsGraph, gab_Individual, gab_Transparent };
// The components of a processing window: main and sub edge of its lower side (1) and of its upper side (2), and the two
// pools.
enum class TGraphProcWinCompTypes : uint8_t { gpwc_Main1, gpwc_Sub1, gpwc_Main2, gpwc_Sub2, gpwc_Pool1, gpwc_Pool2 };

// ---------------------------------------------------------------------------------------------------------------
// Painting and pictures

// What an external paint (copy, print, picture) includes.
enum class TGraphDoExtPaintTypes : uint8_t {
  dxp_Annots,
  dxp_Marker,
  dxp_ProcWin,
  dxp_DrawLegends,
  dxp_CurveNames,
  dxp_OnlyLegends,
  dxp_UserIcon,
  dxp_UserIconTransparent,
  dxp_UserItem,
  dxp_ShowHeader
};
// The output an external paint goes to.
enum class TGraphCtrlExtPaintTypes : uint8_t { cxp_CRT, cxp_Copy, cxp_Printer, cxp_Metafile, cxp_Bitmap, cxp_RTF };
// The picture format of a user icon; uif_Unknown marks an unusable icon.
enum class TUserIconFormatTypes : uint8_t { uif_Unknown, uif_Bmp, uif_Icon, uif_Jpeg, uif_Wmf, uif_Png };
// Formats of a picture copied to the clipboard.
enum class TCopyPicFormatTypes : uint8_t { cpf_WMF, cpf_PNG, cpf_JPG, cpf_BMP };
// Formats of a picture saved to a file.
enum class TSavePicFormatTypes : uint8_t { spf_WMF, spf_EMF, spf_PNG, spf_JPG, spf_BMP };

// ---------------------------------------------------------------------------------------------------------------
// Member names and member counts, indexed by ordinal (Count is what TWStreamer::ReadType checks a stored ordinal
// against).

template <>
struct EnumTraits<TGraphTypes> {
  static constexpr std::array<std::string_view, 4> Names{"gt_Cartesian", "gt_Polar", "gt_Contour", "gt_Ballon"};
  static constexpr int32_t Count = 4;
};
template <>
struct EnumTraits<TGraphItemTypes> {
  static constexpr std::array<std::string_view, 8> Names{"gi_Graph", "gi_Curves", "gi_Marker", "gi_Annotation",
                                                         "gi_Style", "gi_User1",  "gi_User2",  "gi_User3"};
  static constexpr int32_t Count = 8;
};
template <>
struct EnumTraits<TCurveSourceTypes> {
  static constexpr std::array<std::string_view, 5> Names{"gst_InDifferent", "gst_System", "gst_Imported", "gst_Created",
                                                         "gst_Interfaced"};
  static constexpr int32_t Count = 5;
};
template <>
struct EnumTraits<TCurveParamTypes> {
  static constexpr std::array<std::string_view, 6> Names{"cpy_x1",  "cpy_x2",    "cpy_x3",
                                                         "cpy_Drv", "cpy_Param", "cpy_Date"};
  static constexpr int32_t Count = 6;
};
template <>
struct EnumTraits<TGraphAxisTypes> {
  static constexpr std::array<std::string_view, 8> Names{"gar_xAxis", "gar_yAxis", "gar_zLAxis",   "gar_zRAxis",
                                                         "gar_zAxis", "gar_Phase", "gar_DontCare", "gar_Mesh"};
  static constexpr int32_t Count = 8;
};
template <>
struct EnumTraits<TGraphAxisLocTypes> {
  static constexpr std::array<std::string_view, 6> Names{"gal_XAxis",  "gal_YAxis",  "gal_XYAxis",
                                                         "gal_ZLAxis", "gal_ZRAxis", "gal_ZAxis"};
  static constexpr int32_t Count = 6;
};
template <>
struct EnumTraits<TOrdiLocTypes> {
  static constexpr std::array<std::string_view, 3> Names{"olt_Left", "olt_Right", "olt_Both"};
  static constexpr int32_t Count = 3;
};
template <>
struct EnumTraits<TGraphRightOrdiTypes> {
  static constexpr std::array<std::string_view, 4> Names{"gro_Coupled", "gro_Detached", "gro_Detached_Bottom",
                                                         "gro_Detached_Top"};
  static constexpr int32_t Count = 4;
};
template <>
struct EnumTraits<TGraphPolarTypes> {
  static constexpr std::array<std::string_view, 3> Names{"dpt_Full", "dpt_SemiHi", "dpt_SemiLo"};
  static constexpr int32_t Count = 3;
};
template <>
struct EnumTraits<TGraphStepLogTypes> {
  static constexpr std::array<std::string_view, 9> Names{"gsl_None",  "gsl_Dec01", "gsl_Dec0125",
                                                         "gsl_Dec10", "gsl_oct1",  "gsl_oct3",
                                                         "gsl_oct6",  "gsl_oct12", "gsl_oct24"};
  static constexpr int32_t Count = 9;
};
template <>
struct EnumTraits<TGraphOldLogAbscTypes> {
  static constexpr std::array<std::string_view, 6> Names{"gla_Continuous", "gla_oct_1",  "gla_oct_3",
                                                         "gla_oct_6",      "gla_oct_12", "gla_oct_24"};
  static constexpr int32_t Count = 6;
};
template <>
struct EnumTraits<TGraphOldLogOrdiTypes> {
  static constexpr std::array<std::string_view, 2> Names{"glo_LogDecades", "glo_LinBinary"};
  static constexpr int32_t Count = 2;
};
template <>
struct EnumTraits<TGraphGridLevelTypes> {
  static constexpr std::array<std::string_view, 3> Names{"glt_Main", "glt_Sub1", "glt_Sub2"};
  static constexpr int32_t Count = 3;
};
template <>
struct EnumTraits<TGraphDefRangeTypes> {
  static constexpr std::array<std::string_view, 6> Names{"gdr_AxisType", "gdr_LigCenter", "gdr_Min",
                                                         "gdr_Max",      "gdr_BodeType",  "gdr_PolarRange"};
  static constexpr int32_t Count = 6;
};
template <>
struct EnumTraits<TMaximizingTypes> {
  static constexpr std::array<std::string_view, 13> Names{"max_Full",
                                                          "max_Min",
                                                          "max_Max",
                                                          "max_Shift",
                                                          "max_RangeSym",
                                                          "max_RangeMin",
                                                          "max_RangeMax",
                                                          "max_MinShift",
                                                          "max_MaxShift",
                                                          "max_Full_SymRange",
                                                          "max_Full_ZeroBased",
                                                          "max_Full_FixedLevel",
                                                          "max_Full_FixedDecades"};
  static constexpr int32_t Count = 13;
};
template <>
struct EnumTraits<TRoundingModeTypes> {
  static constexpr std::array<std::string_view, 3> Names{"rmt_Auto", "rmt_Manual", "rmt_Exact"};
  static constexpr int32_t Count = 3;
};
template <>
struct EnumTraits<TGraphRangeTypes> {
  static constexpr std::array<std::string_view, 13> Names{
      "grt_None",        "grt_xAxisRange",  "grt_xAxisAuto",  "grt_yAxisRange", "grt_yAxisAuto",
      "grt_xyAxisRange", "grt_xyAxisAuto",  "grt_zAxisRange", "grt_zAxisAuto",  "grt_zLAxisRange",
      "grt_zLAxisAuto",  "grt_zRAxisRange", "grt_zRAxisAuto"};
  static constexpr int32_t Count = 13;
};
template <>
struct EnumTraits<TGraphIsoModeTypes> {
  static constexpr std::array<std::string_view, 4> Names{"ism_off", "ism_max", "ism_min", "ism_center"};
  static constexpr int32_t Count = 4;
};
template <>
struct EnumTraits<TGraphMoveTypes> {
  static constexpr std::array<std::string_view, 3> Names{"gmt_Move", "gmt_MoveStretch", "gmt_Stretch"};
  static constexpr int32_t Count = 3;
};
template <>
struct EnumTraits<TGridStyleTypes> {
  static constexpr std::array<std::string_view, 4> Names{"gs_Outside", "gs_OutsideTicks", "gs_Inside",
                                                         "gs_InsideTicks"};
  static constexpr int32_t Count = 4;
};
template <>
struct EnumTraits<TGridTickTypes> {
  static constexpr std::array<std::string_view, 2> Names{"gtt_Line", "gtt_Tick"};
  static constexpr int32_t Count = 2;
};
template <>
struct EnumTraits<TGridStyleBallonTypes> {
  static constexpr std::array<std::string_view, 4> Names{"gsb_GridLabels", "gsb_Labels", "gsb_Grid", "gsb_None"};
  static constexpr int32_t Count = 4;
};
template <>
struct EnumTraits<TGraphGridLineTypes> {
  static constexpr std::array<std::string_view, 11> Names{
      "ggl_GraphGrid0",    "ggl_GraphGrid1",    "ggl_GraphGrid2",   "ggl_GraphGridPhase",
      "ggl_ContourGrid0",  "ggl_ContourGrid1",  "ggl_ContourGrid2", "ggl_BallonLongGrid",
      "ggl_BallonLatGrid", "ggl_BallonLongArc", "ggl_BallonLatArc"};
  static constexpr int32_t Count = 11;
};
template <>
struct EnumTraits<TGraphGridItemTypes> {
  static constexpr std::array<std::string_view, 7> Names{"ggi_FrameRect",    "ggi_GraphMarker", "ggi_ProcWinStop",
                                                         "ggi_ProcWinTrans", "ggi_ProcWinPass", "ggi_BallonArc",
                                                         "ggi_BallonDot"};
  static constexpr int32_t Count = 7;
};
template <>
struct EnumTraits<TGraphBkGroundTypes> {
  static constexpr std::array<std::string_view, 6> Names{"gbk_BkGround", "gbk_GraphRect", "gbk_LegendList",
                                                         "gbk_Handles",  "gbk_Sliders",   "gbk_Contour"};
  static constexpr int32_t Count = 6;
};
template <>
struct EnumTraits<TBkGroundPaintTypes> {
  static constexpr std::array<std::string_view, 2> Names{"bp_Opaque", "bp_Transparent"};
  static constexpr int32_t Count = 2;
};
template <>
struct EnumTraits<TGridLinePaintTypes> {
  static constexpr std::array<std::string_view, 3> Names{"gp_Opaque", "gp_Merge", "gp_Transparent"};
  static constexpr int32_t Count = 3;
};
template <>
struct EnumTraits<TGraphPenStyleTypes> {
  static constexpr std::array<std::string_view, 5> Names{"gps_Solid", "gps_Dash", "gps_Dot", "gps_DashDot",
                                                         "gps_DashDotDot"};
  static constexpr int32_t Count = 5;
};
template <>
struct EnumTraits<TGraphFrameTypes> {
  static constexpr std::array<std::string_view, 6> Names{"gft_Line",   "gft_Transparent", "gft_Lowered",
                                                         "gft_Raised", "gft_Groove",      "gft_Bump"};
  static constexpr int32_t Count = 6;
};
template <>
struct EnumTraits<TGraphThemePortTypes> {
  static constexpr std::array<std::string_view, 3> Names{"gtp_Crt", "gtp_Copy", "gtp_Editor"};
  static constexpr int32_t Count = 3;
};
template <>
struct EnumTraits<TContourTypes> {
  static constexpr std::array<std::string_view, 4> Names{"con_ColorsOnly", "con_OutlinesOnly", "con_ColorsOutlines",
                                                         "con_None"};
  static constexpr int32_t Count = 4;
};
template <>
struct EnumTraits<TContourOutlineTypes> {
  static constexpr std::array<std::string_view, 2> Names{"cou_Outline", "cou_LevelMarker"};
  static constexpr int32_t Count = 2;
};
template <>
struct EnumTraits<TContourOutlinePaintTypes> {
  static constexpr std::array<std::string_view, 2> Names{"coup_Opaque", "coup_Merge"};
  static constexpr int32_t Count = 2;
};
template <>
struct EnumTraits<TContourRenderLevelTypes> {
  static constexpr std::array<std::string_view, 3> Names{"crl_All", "crl_BelowValue", "crl_BelowRelValue"};
  static constexpr int32_t Count = 3;
};
template <>
struct EnumTraits<TContourMapZTypes> {
  static constexpr std::array<std::string_view, 2> Names{"cmz_First", "cmz_Mean"};
  static constexpr int32_t Count = 2;
};
template <>
struct EnumTraits<TBallonMeshTypes> {
  static constexpr std::array<std::string_view, 4> Names{"bmt_PolarScanLines", "bmt_RegularCube", "bmt_Octaeder",
                                                         "bmt_Isocahedron"};
  static constexpr int32_t Count = 4;
};
template <>
struct EnumTraits<TBallonTestMeshTypes> {
  static constexpr std::array<std::string_view, 10> Names{"btmt_PolarScanLines",  "btmt_PolarEquatorialScanLines",
                                                          "btmt_RegularCube",     "btmt_SphHarmonics",
                                                          "btmt_Random_ThetaPhi", "btmt_Random_Cube",
                                                          "btmt_BifuOctaeder",    "btmt_Isocahedron",
                                                          "btmt_SinglePoint",     "btmt_TestSpecial"};
  static constexpr int32_t Count = 10;
};
template <>
struct EnumTraits<TBallonElementTypes> {
  static constexpr std::array<std::string_view, 3> Names{"bel_None", "bel_Point", "bel_Triangle"};
  static constexpr int32_t Count = 3;
};
template <>
struct EnumTraits<TBallonMeshViewTypes> {
  static constexpr std::array<std::string_view, 3> Names{"bmv_Contour", "bmv_Mesh", "bmv_Points"};
  static constexpr int32_t Count = 3;
};
template <>
struct EnumTraits<TCurveOutlineTypes> {
  static constexpr std::array<std::string_view, 4> Names{"go_Line", "go_Spikes", "go_Bars", "go_LineManu"};
  static constexpr int32_t Count = 4;
};
template <>
struct EnumTraits<TCurveBarTypes> {
  static constexpr std::array<std::string_view, 2> Names{"cbt_Filled", "cbt_Outlined"};
  static constexpr int32_t Count = 2;
};
template <>
struct EnumTraits<TCurveSpikeTypes> {
  static constexpr std::array<std::string_view, 3> Names{"cst_Line", "cst_Bullet", "cst_Arrow"};
  static constexpr int32_t Count = 3;
};
template <>
struct EnumTraits<TCurveSymbolTypes> {
  static constexpr std::array<std::string_view, 12> Names{"cst_none",   "cst_circle", "cst_tri",   "cst_del",
                                                          "cst_square", "cst_caro",   "cst_cross", "cst_star",
                                                          "cst_plus",   "cst_vert",   "cst_barup", "cst_bardn"};
  static constexpr int32_t Count = 12;
};
template <>
struct EnumTraits<TGraphSymbolDensityTypes> {
  static constexpr std::array<std::string_view, 7> Names{"gsd_Narrow", "gsd_Medium", "gsd_Spread", "gsd_Three",
                                                         "gsd_Left",   "gsd_Center", "gsd_Right"};
  static constexpr int32_t Count = 7;
};
template <>
struct EnumTraits<TCurveSelDrawTypes> {
  static constexpr std::array<std::string_view, 2> Names{"csd_Bold", "csd_Dimmed"};
  static constexpr int32_t Count = 2;
};
template <>
struct EnumTraits<TGraphManuTypes> {
  static constexpr std::array<std::string_view, 3> Names{"gmt_Off", "gmt_OnDot", "gmt_OnLine"};
  static constexpr int32_t Count = 3;
};
template <>
struct EnumTraits<TCopyCurveTextModusTypes> {
  static constexpr std::array<std::string_view, 2> Names{"cctm_LegendText", "cctm_DataExport"};
  static constexpr int32_t Count = 2;
};
template <>
struct EnumTraits<TGraphLegendLayoutTypes> {
  static constexpr std::array<std::string_view, 2> Names{"gll_Horiz", "gll_Vert"};
  static constexpr int32_t Count = 2;
};
template <>
struct EnumTraits<TGraphLegendItemTypes> {
  static constexpr std::array<std::string_view, 9> Names{"glt_Number", "glt_xAxis",  "glt_yAxis",
                                                         "glt_zLAxis", "glt_zRAxis", "glt_zAxis",
                                                         "glt_Marker", "glt_Curve",  "glt_Header"};
  static constexpr int32_t Count = 9;
};
template <>
struct EnumTraits<TGraphLegendTypes> {
  static constexpr std::array<std::string_view, 5> Names{"glg_Numbers", "glg_Header", "glg_Legends", "glg_Marker",
                                                         "glg_CurveLegends"};
  static constexpr int32_t Count = 5;
};
template <>
struct EnumTraits<TGraphHeaderAlignTypes> {
  static constexpr std::array<std::string_view, 2> Names{"ghat_LeftAligned", "ghat_Center"};
  static constexpr int32_t Count = 2;
};
template <>
struct EnumTraits<TGraphAlignTypes> {
  static constexpr std::array<std::string_view, 3> Names{"gal_Left", "gal_Center", "gal_Right"};
  static constexpr int32_t Count = 3;
};
template <>
struct EnumTraits<TGraphSizingTypes> {
  static constexpr std::array<std::string_view, 2> Names{"gsz_Window", "gsz_AspectRatio"};
  static constexpr int32_t Count = 2;
};
template <>
struct EnumTraits<TGraphSizingDirTypes> {
  static constexpr std::array<std::string_view, 3> Names{"gsd_Fixed", "gsd_Horiz", "gsd_Vert"};
  static constexpr int32_t Count = 3;
};
template <>
struct EnumTraits<TGraphSizingModeTypes> {
  static constexpr std::array<std::string_view, 2> Names{"gsm_GraphArea", "gsm_OuterFrame"};
  static constexpr int32_t Count = 2;
};
template <>
struct EnumTraits<TMarkerTypes> {
  static constexpr std::array<std::string_view, 6> Names{"mt_Line",        "mt_Cross",  "mt_Win",
                                                         "mt_LevelLegend", "mt_Ballon", "mt_Projection"};
  static constexpr int32_t Count = 6;
};
template <>
struct EnumTraits<TGraphItemSelTypes> {
  static constexpr std::array<std::string_view, 16> Names{
      "gis_Free",         "gis_FocusRect",  "gis_SelectAnnot",   "gis_MoveAnnot",   "gis_EditMarker", "gis_NewMarker",
      "gis_SelectMarker", "gis_MoveMarker", "gis_SelectProcWin", "gis_MoveProcWin", "gis_CurveManu",  "gis_Zoom",
      "gis_ZoomContour",  "gis_Sizing",     "gis_Rotation",      "gis_Shifting"};
  static constexpr int32_t Count = 16;
};
template <>
struct EnumTraits<TAnnotTypes> {
  static constexpr std::array<std::string_view, 1> Names{"at_TextBox"};
  static constexpr int32_t Count = 1;
};
template <>
struct EnumTraits<TGraphAnnotColorTypes> {
  static constexpr std::array<std::string_view, 3> Names{"gab_AsGraph", "gab_Individual", "gab_Transparent"};
  static constexpr int32_t Count = 3;
};
template <>
struct EnumTraits<TGraphProcWinCompTypes> {
  static constexpr std::array<std::string_view, 6> Names{"gpwc_Main1", "gpwc_Sub1",  "gpwc_Main2",
                                                         "gpwc_Sub2",  "gpwc_Pool1", "gpwc_Pool2"};
  static constexpr int32_t Count = 6;
};
template <>
struct EnumTraits<TGraphDoExtPaintTypes> {
  static constexpr std::array<std::string_view, 10> Names{
      "dxp_Annots",     "dxp_Marker",      "dxp_ProcWin",  "dxp_DrawLegends",
      "dxp_CurveNames", "dxp_OnlyLegends", "dxp_UserIcon", "dxp_UserIconTransparent",
      "dxp_UserItem",   "dxp_ShowHeader"};
  static constexpr int32_t Count = 10;
};
template <>
struct EnumTraits<TGraphCtrlExtPaintTypes> {
  static constexpr std::array<std::string_view, 6> Names{"cxp_CRT",      "cxp_Copy",   "cxp_Printer",
                                                         "cxp_Metafile", "cxp_Bitmap", "cxp_RTF"};
  static constexpr int32_t Count = 6;
};
template <>
struct EnumTraits<TUserIconFormatTypes> {
  static constexpr std::array<std::string_view, 6> Names{"uif_Unknown", "uif_Bmp", "uif_Icon",
                                                         "uif_Jpeg",    "uif_Wmf", "uif_Png"};
  static constexpr int32_t Count = 6;
};
template <>
struct EnumTraits<TCopyPicFormatTypes> {
  static constexpr std::array<std::string_view, 4> Names{"cpf_WMF", "cpf_PNG", "cpf_JPG", "cpf_BMP"};
  static constexpr int32_t Count = 4;
};
template <>
struct EnumTraits<TSavePicFormatTypes> {
  static constexpr std::array<std::string_view, 5> Names{"spf_WMF", "spf_EMF", "spf_PNG", "spf_JPG", "spf_BMP"};
  static constexpr int32_t Count = 5;
};

// ---------------------------------------------------------------------------------------------------------------
// Sets over the enumerations above: bit n = member of ordinal n (the number form of parameters and settings).
// Sets in graph files are written as set blocks by the graph-file unit.

template <class E>
class EnumSet32 {
  static_assert(EnumTraits<E>::Count <= 32, "a set of at most 32 members");

 public:
  constexpr EnumSet32() = default;
  constexpr EnumSet32(std::initializer_list<E> members) {
    for (E m : members) Include(m);
  }
  // The set of a number; bits above the last member are dropped.
  static constexpr EnumSet32 FromBits(uint32_t bits) {
    EnumSet32 s;
    s.bits_ = bits & AllBits();
    return s;
  }
  // Every member of E.
  static constexpr EnumSet32 All() { return FromBits(AllBits()); }
  constexpr uint32_t Bits() const { return bits_; }
  constexpr bool Contains(E m) const { return (bits_ >> static_cast<unsigned>(m)) & 1u; }
  constexpr void Include(E m) { bits_ |= 1u << static_cast<unsigned>(m); }
  constexpr void Exclude(E m) { bits_ &= ~(1u << static_cast<unsigned>(m)); }
  constexpr bool IsEmpty() const { return bits_ == 0; }
  friend constexpr bool operator==(EnumSet32 a, EnumSet32 b) = default;

 private:
  static constexpr uint32_t AllBits() {
    return EnumTraits<E>::Count == 32 ? 0xFFFFFFFFu : (1u << EnumTraits<E>::Count) - 1u;
  }
  uint32_t bits_ = 0;
};

using TGraphSet = EnumSet32<TGraphTypes>;
using TGraphProcWinCompSet = EnumSet32<TGraphProcWinCompTypes>;
using TCurveParamSet = EnumSet32<TCurveParamTypes>;
using TGraphAxisSet = EnumSet32<TGraphAxisTypes>;
using TGraphDoExtPaintSet = EnumSet32<TGraphDoExtPaintTypes>;
using TGraphCtrlExtPaintSet = EnumSet32<TGraphCtrlExtPaintTypes>;
using TGraphGridLevelSet = EnumSet32<TGraphGridLevelTypes>;
using TBallonMeshViewSet = EnumSet32<TBallonMeshViewTypes>;
using TGraphDefRangeSet = EnumSet32<TGraphDefRangeTypes>;

// A fixed array with one entry per member of E, indexed by the members (the Pascal "array[E] of T").  Entries are
// value-initialised; arrays compare entry by entry.
template <class E, class T>
struct EnumArray {
  std::array<T, static_cast<std::size_t>(EnumTraits<E>::Count)> Items{};

  static constexpr std::size_t size() { return static_cast<std::size_t>(EnumTraits<E>::Count); }
  T& operator[](E member) { return Items[static_cast<std::size_t>(member)]; }
  const T& operator[](E member) const { return Items[static_cast<std::size_t>(member)]; }
  auto begin() { return Items.begin(); }
  auto end() { return Items.end(); }
  auto begin() const { return Items.begin(); }
  auto end() const { return Items.end(); }
  friend bool operator==(const EnumArray&, const EnumArray&) = default;
};

// ---------------------------------------------------------------------------------------------------------------
// Event types and dynamic arrays

// Reports a changed curve colour; DC is the object the curve is drawn for (may be null).
using TCurveColorChangedEvent = std::function<void(TObject* Sender, TObject* DC, TColor aColor, bool aHasSymbols)>;

// One pointer to the real (complex) value array of each curve; the arrays belong to the curves.
using TCurveRealArrVector = std::vector<PCurveRealArr>;
using TCurveComplexArrVector = std::vector<PCurveComplexArr>;
