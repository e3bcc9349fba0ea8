#pragma once

// XG_Filer: the binary layout of the records the graph library streams in many places (layout-style records, the
// picture style's copy settings, curve point blocks, curve paint styles, balloon scaling and rotation, the axis
// arrays per Bode type, contour render levels, small sets), and the graph file "*.grf".
//
// Every record is its own versioned TWStreamer block: Int32 (version + 100), Int64 end position, the fields,
// Int32 (version + 100).  Field kinds: enumeration = 4-byte slot with the ordinal in the first byte; Int = Int32;
// Zahl = Double; Bool = 1 byte; Color = 4 bytes; string = Int32 byte count and UTF-8.  Reserved bytes are written
// 0 and skipped.  A writer always writes the newest version; a reader reads a field only from the block version
// that introduced it (otherwise the field keeps what it held, as a rule its default), and skips the tail of a newer
// block.  A stored ordinal beyond its type's members keeps the field and sets the stream's newer flag.  Readers read
// into the caller's record in place.
//
// Bounds: every count and length read is checked against the bytes left in its block before anything is allocated
// (sizes computed in 64 bits); damage raises EBrokenStream ("File reading error due to a broken data-stream.
// \r\nPlease contact us.").  The clamps of the formats stay: previous-range counts are clamped into 0..10, icon and
// point counts of 0 or less read as empty, a font size difference of 100 or more reads as 0.
//
// Stored Bode-type order: arrays indexed by TBodeTypes are stored in the order btReal, btImag, btAmpl, btMag,
// btPhase, btLevel, btComplex, btAmplPhase, btMagPhase, btLevelPhase (not the declaration order), except
// TAxisRangeArr from version 2.

#include <array>
#include <cstdint>
#include <memory>
#include <string>

#include "W_Stream.h"
#include "W_Utils.h"
#include "XG_Graph_Axis_Utils.h"
#include "XG_HSL_Utils.h"
#include "XG_Style_Records.h"
#include "XG_Utils.h"
#include "XG_Utils_Records.h"

// The Bode types in their stored order.
inline constexpr std::array<TBodeTypes, 10> kStoredBodeTypeOrder = {
    btReal, btImag, btAmpl, btMag, btPhase, btLevel, btComplex, btAmplPhase, btMagPhase, btLevelPhase};

// Arrays with one entry per Bode type.
using TAxisRangeArr = EnumArray<TBodeTypes, TMinMaxRec>;
inline constexpr int32_t kAxisPrevRangeCount = 10;
using TAxisPrevRangeArr = std::array<TMinMaxRec, kAxisPrevRangeCount>;  // the last ranges of an axis, newest first
using TAxisPrevRangeMat = std::array<TAxisRangeArr, kAxisPrevRangeCount>;
using TAxisStepArr = EnumArray<TBodeTypes, TGraphStepRec>;
using TAxisTypeArr = EnumArray<TBodeTypes, TAxisTypes>;
using TIsoGridArr = EnumArray<TBodeTypes, TIsoGridRec>;
using TContourRenderLevelArr = EnumArray<TBodeTypes, TContourRenderLevelRec>;

// ---------------------------------------------------------------------------------------------------------------
// Set blocks: block 1 { Int32 n; n Bools, member 0 first }.  A reader empties the set; a stored count other than
// n skips that many bytes and leaves the set empty (a negative count is damage).

void StreamWriter_SetBits(uint32_t aBits, int32_t aMemberCount, TWStreamer& aStreamer);
uint32_t StreamReader_SetBits(int32_t aMemberCount, TWStreamer& aStreamer);

// Any set of the library's sets (EnumSet32 or EnumSet8 over an enumeration with EnumTraits).
template <class Set>
void StreamWriter_Set(const Set& aSet, int32_t aMemberCount, TWStreamer& aStreamer) {
  StreamWriter_SetBits(aSet.Bits(), aMemberCount, aStreamer);
}
template <class E>
void StreamReader_Set(EnumSet32<E>& aSet, TWStreamer& aStreamer) {
  aSet = EnumSet32<E>::FromBits(StreamReader_SetBits(EnumTraits<E>::Count, aStreamer));
}
template <class E>
void StreamReader_Set(EnumSet8<E>& aSet, TWStreamer& aStreamer) {
  aSet = EnumSet8<E>::FromBits(static_cast<uint8_t>(StreamReader_SetBits(EnumTraits<E>::Count, aStreamer)));
}

void StreamWriter_GraphDefRangeSet(TGraphDefRangeSet aSet, TWStreamer& aStreamer);  // n = 6
void StreamReader_GraphDefRangeSet(TGraphDefRangeSet& aSet, TWStreamer& aStreamer);
void StreamWriter_BallonMeshViewSet(TBallonMeshViewSet aSet, TWStreamer& aStreamer);  // n = 3
void StreamReader_BallonMeshViewSet(TBallonMeshViewSet& aSet, TWStreamer& aStreamer);
void StreamWriter_GraphDoExtPaintSet(TGraphDoExtPaintSet aSet, TWStreamer& aStreamer);  // n = 10
void StreamReader_GraphDoExtPaintSet(TGraphDoExtPaintSet& aSet, TWStreamer& aStreamer);

// ---------------------------------------------------------------------------------------------------------------
// Axis records

// Block 1: Type U; Int D; string LegendStr; Bool DefRangeActive.
void StreamWriter_GraphLegendFormatRec(const TGraphLegendFormatRec& aRec, TWStreamer& aStreamer);
void StreamReader_GraphLegendFormatRec(TGraphLegendFormatRec& aRec, TWStreamer& aStreamer);
// Decimals of a stored axis number format: a count beyond any shown (more than 99 either way) is damage and raises
// EBrokenStream (layouts reserve room per decimal and the legends print them).
void Check_StreamedLegendDecimals(int32_t aDecimals);
// Block 2 (48 bytes): Zahl Lin; Type Log; Type Oct; reserved 4; Type RoundingMode; Zahl Ratio (from version 2).
void StreamWriter_GraphStepRec(const TGraphStepRec& aRec, TWStreamer& aStreamer);
void StreamReader_GraphStepRec(TGraphStepRec& aRec, TWStreamer& aStreamer);
// Block 1: reserved 1; Type Mode; Zahl yLin_xLin, yLin_xLog, yLog_xLin, yLog_xLog.
void StreamWriter_IsoGridRec(const TIsoGridRec& aRec, TWStreamer& aStreamer);
void StreamReader_IsoGridRec(TIsoGridRec& aRec, TWStreamer& aStreamer);
// Block 3: Type BodeType; Type AxisType; Zahl Range.min, Range.max; reserved 16; Zahl LigShift; step block;
// reserved 1 (from version 2); DefRangeSet block (from version 3).
void StreamWriter_StyleRangeRec(const TStyleRangeRec& aRec, TWStreamer& aStreamer);
void StreamReader_StyleRangeRec(TStyleRangeRec& aRec, TWStreamer& aStreamer);

// Block 2: ten (min, max) pairs in declaration order.  A version-1 block is in the stored Bode-type order when it
// looks like one (stored entry 2, the amplitude, has min 0, and stored entry 4, the phase, spans more than 90);
// then its entries are moved to their Bode types, otherwise they are taken as read.
void StreamWriter_AxisRangeArr(const TAxisRangeArr& aArr, TWStreamer& aStreamer);
void StreamReader_AxisRangeArr(TAxisRangeArr& aArr, TWStreamer& aStreamer);
// Block 1: Int count (10); count pairs.  Reading zero-fills all ten, clamps the count into 0..10 and reads that many.
void StreamWriter_AxisPrevRangeArr(const TAxisPrevRangeArr& aArr, TWStreamer& aStreamer);
void StreamReader_AxisPrevRangeArr(TAxisPrevRangeArr& aArr, TWStreamer& aStreamer);
// Block 1: Int count (10); count range-array blocks.  Reading zero-fills the matrix, clamps the count into 0..10.
void StreamWriter_AxisPrevRangeMat(const TAxisPrevRangeMat& aMat, TWStreamer& aStreamer);
void StreamReader_AxisPrevRangeMat(TAxisPrevRangeMat& aMat, TWStreamer& aStreamer);
// Two blocks, all lists in stored order: block 1 { ten Lin }; block 3 { RoundingMode of the eight types other than
// btMag and btMagPhase; from version 2: Log of all ten, Oct of all ten, reserved 40; from version 3: Ratio of all
// ten }.  The rounding mode of btMag and btMagPhase is never stored and keeps its value.
void StreamWriter_AxisStepArr(const TAxisStepArr& aArr, TWStreamer& aStreamer);
void StreamReader_AxisStepArr(TAxisStepArr& aArr, TWStreamer& aStreamer);
// Block 1: ten Types in stored order.
void StreamWriter_AxisTypeArr(const TAxisTypeArr& aArr, TWStreamer& aStreamer);
void StreamReader_AxisTypeArr(TAxisTypeArr& aArr, TWStreamer& aStreamer);
// Block 1: ten iso-grid blocks in stored order.
void StreamWriter_IsoGridArr(const TIsoGridArr& aArr, TWStreamer& aStreamer);
void StreamReader_IsoGridArr(TIsoGridArr& aArr, TWStreamer& aStreamer);
// Block 1: Type RenderLevelType; Zahl Value.  The array: block 1 { ten such blocks in stored order }.
void StreamWriter_ContourRenderLevelRec(const TContourRenderLevelRec& aRec, TWStreamer& aStreamer);
void StreamReader_ContourRenderLevelRec(TContourRenderLevelRec& aRec, TWStreamer& aStreamer);
void StreamWriter_ContourRenderLevelArr(const TContourRenderLevelArr& aArr, TWStreamer& aStreamer);
void StreamReader_ContourRenderLevelArr(TContourRenderLevelArr& aArr, TWStreamer& aStreamer);

// ---------------------------------------------------------------------------------------------------------------
// Layout-style records

// Block 7: GridStyles cartesian, polar, contour; SizingType; Zahl AspectRatio; GraphFrameType; Int GridLineWidth;
// LegendLayout; HeaderAlign; the background, grid-line and grid-item colour blocks; UnitBracketType and Bool
// ShowBodeType (from version 2); Bools LogDynAbsc, LogDynOrdi (3); RightOrdi (4); Bool HorizLegendCentered (5);
// GridStyleBallon and Bool ShowCoordAxisBallon (6).  The balloon entry of GridStyles is not stored.  Exactly
// version 6 numbered GridStyleBallon differently: 0 reads as gsb_None, 1 gsb_GridLabels, 2 gsb_Grid, 3 gsb_Labels.
void StreamWriter_StyleGridStyleRec(const TStyleGridStyleRec& aRec, TWStreamer& aStreamer);
void StreamReader_StyleGridStyleRec(TStyleGridStyleRec& aRec, TWStreamer& aStreamer);

// The axis values a layout style writes for readers of the first style version (and reads back from such styles).
struct LegacyAxisValues {
  double dBRange = 50.0;  // written as FixedDecades * 20
  double dBPerOctave = 5.0;
  TGraphOldLogAbscTypes LogAbscType = TGraphOldLogAbscTypes::gla_Continuous;
  TGraphOldLogOrdiTypes LogOrdiType = TGraphOldLogOrdiTypes::glo_LogDecades;
  bool LogDynAbsc = true;
  bool LogDynOrdi = true;
  int32_t xDigits = 3;  // cartesian x axis
  int32_t yDigits = 3;  // contour y axis
  int32_t zDigits = 3;  // cartesian zL axis
};
// The values written for a style: dB range FixedDecades * 20, 5 dB per octave, old log types 0, the two log
// dynamics of the grid record, the digits of the cartesian x, contour y and cartesian zL legends.
LegacyAxisValues Make_LegacyAxisValues(const TStyleGridStyleRec& aGrid,
                                       const TStyleRangeLevelRec& aRangeLevel,
                                       const TStyleLegendsRec& aLegends);
// Block 1 { block 1 { three reserved Types 0; Zahl dB range; Zahl dB per octave }; Type old abscissa log type;
// Type old ordinate log type; Bool log dynamic abscissa; Bool log dynamic ordinate; two reserved Bools False;
// Int x digits; Int y digits; Int z digits }.
void StreamWriter_StyleLegacyAxis(const LegacyAxisValues& aValues, TWStreamer& aStreamer);
void StreamReader_StyleLegacyAxis(LegacyAxisValues& aValues, TWStreamer& aStreamer);

// Block 2: Type Units; Zahl Spacer, NumLegLeft, Top, NumLegRight, Bottom, ContourLevelLegendWidth; Int
// BallonGridSpacing (from version 2).
void StreamWriter_StyleSpacingRec(const TStyleSpacingRec& aRec, TWStreamer& aStreamer);
void StreamReader_StyleSpacingRec(TStyleSpacingRec& aRec, TWStreamer& aStreamer);
// Block 2: string Name; Int Size; Bool SizeGraphDyn; Bool SizeLegendDyn; five sub-font blocks in TGraphLegendTypes
// order, the fifth (glg_CurveLegends) from version 2 (a version-1 block gives it a copy of glg_Legends).  Sub-font
// block 1: Int SizeDiff (100 or more reads as 0); font-style set block; Bool ColorAuto; Color Color.
void StreamWriter_StyleGraphFontRec(const TStyleGraphFontRec& aRec, TWStreamer& aStreamer);
void StreamReader_StyleGraphFontRec(TStyleGraphFontRec& aRec, TWStreamer& aStreamer);
// Block 1: reserved 4; block 1 { reserved 16; reserved 16 }; reserved 4; block 1 { reserved 16; reserved 16 }.
void StreamWriter_StyleReservedBlock(TWStreamer& aStreamer);
void StreamReader_StyleReservedBlock(TWStreamer& aStreamer);
// Block 3: Type StyleMain; Type StyleSub; Int LineWidth; Bool HaveSymbols; Type Outline; the curve colour block;
// Type SymbolDensity and Bool DrawDimmed (from version 2); Type BarType, Type SpikeType, Bool BarFromBottom (3).
void StreamWriter_StyleCurveRec(const TStyleCurveRec& aRec, TWStreamer& aStreamer);
void StreamReader_StyleCurveRec(TStyleCurveRec& aRec, TWStreamer& aStreamer);
// Block 1: Bool Show; Bool Transparent; Type IconPos; for icon 1 and icon 2: string Name; Type IconFormat; Int byte
// count; the stream's bytes when the count is above 0.  Reading empties each icon stream and fills it with the
// stored bytes (position 0 afterwards); a count of 0 or less leaves it empty.  An icon without a stream is written
// with count 0, and its stored bytes are skipped when read.
void StreamWriter_GraphUserIconsRec(const TGraphUserIconsRec& aRec, TWStreamer& aStreamer);
void StreamReader_GraphUserIconsRec(TGraphUserIconsRec& aRec, TWStreamer& aStreamer);
// Block 5: nine format blocks Cartesian x, zL, zR, Polar x, zL, zR, Contour x, y, z; reserved 1 (read from
// version 2); Ballon y and z (from 3); Ballon x (from 5).
void StreamWriter_StyleLegendsRec(const TStyleLegendsRec& aRec, TWStreamer& aStreamer);
void StreamReader_StyleLegendsRec(TStyleLegendsRec& aRec, TWStreamer& aStreamer);
// Block 7: Cartesian x, zL, zR; Iso_zLAxis, Iso_zRAxis; Type Polar.PolarType; Polar zL, zR; Contour x, y, z;
// Iso_yAxis; reserved 1 (from 2); reserved 1 (from 3); Ballon z (from 4); Bool Polar.HasPolarType (from 6);
// Ballon x, y and Iso_yAxis (from 7).
void StreamWriter_StyleDefRangeRec(const TStyleDefRangeRec& aRec, TWStreamer& aStreamer);
void StreamReader_StyleDefRangeRec(TStyleDefRangeRec& aRec, TWStreamer& aStreamer);
// Block 1: Zahl FixeddB; Zahl FixedDecades.
void StreamWriter_StyleRangeLevelRec(const TStyleRangeLevelRec& aRec, TWStreamer& aStreamer);
void StreamReader_StyleRangeLevelRec(TStyleRangeLevelRec& aRec, TWStreamer& aStreamer);
// Block 1: Zahl MergeAngle.
void StreamWriter_StyleBallonRec(const TStyleBallonRec& aRec, TWStreamer& aStreamer);
void StreamReader_StyleBallonRec(TStyleBallonRec& aRec, TWStreamer& aStreamer);
// Block 2 (picture style): Type Units; Zahl GraphWidth; Zahl GraphHeight; DoItems set block; Type UserIconPos;
// Type Bmp_PixelFormat; reserved 4; Type CopyFormat; Type SizingMode (from version 2).  GraphType and Ctrl are not
// stored.
void StreamWriter_GraphCopyPicRec(const TGraphCopyPicRec& aRec, TWStreamer& aStreamer);
void StreamReader_GraphCopyPicRec(TGraphCopyPicRec& aRec, TWStreamer& aStreamer);

// ---------------------------------------------------------------------------------------------------------------
// Curve, paint-style and balloon records

// Block 2: Int N; Bool IsShared; Bool IsVector; Bool IsContPhase (from version 2; False for a version-1 block);
// then, when N > 0 and not IsShared, the N values as raw bytes, 16 each (complex) when IsVector, else 8 (real).
// Reading replaces the record's block: N values of the stored kind, or no block at all (R() and C() nullptr) when
// the points are shared or N is 0 or less (N then reads as 0).  A value block larger than the bytes left is damage.
void StreamWriter_CurvePointsRec(const TCurvePointsRec& aRec, TWStreamer& aStreamer);
// The same written by the run of the enclosing block's writer (a curve writes its points blocks so).
void RunWriter_CurvePointsRec(const TCurvePointsRec& aRec, TWFieldWriter& aRun);
void StreamReader_CurvePointsRec(TCurvePointsRec& aRec, TWStreamer& aStreamer);
// The same read by the run of the enclosing block's reader (a curve reads its points blocks so).
void RunReader_CurvePointsRec(TCurvePointsRec& aRec, TWFieldReader& aRun);
// Block 1: reserved 4; Int ColorIndex; Bool ForceSolid; Type Symbol; Bool Hide.
void StreamWriter_CurvePaintStyleRec(const TCurvePaintStyleRec& aRec, TWStreamer& aStreamer);
void RunWriter_CurvePaintStyleRec(const TCurvePaintStyleRec& aRec, TWFieldWriter& aRun);
void StreamReader_CurvePaintStyleRec(TCurvePaintStyleRec& aRec, TWStreamer& aStreamer);
void RunReader_CurvePaintStyleRec(TCurvePaintStyleRec& aRec, TWFieldReader& aRun);
// Block 1: Type Props.Domain; Zahl Props.LevelRef; Type Props.LevelType; Zahl Amplification; Zahl Phase.t, x, phi;
// Bool Phase.Conj; Zahl ScaleValue.dBLevel, Ampl, DCOffset.  Phase.HasPhase and ScaleValue.HasScale are not stored
// (they keep their values).
void StreamWriter_BallonScaleRec(const TBallonScaleRec& aRec, TWStreamer& aStreamer);
void StreamReader_BallonScaleRec(TBallonScaleRec& aRec, TWStreamer& aStreamer);
// Block 2: Zahl Rot.x, Rot.y, Rot.z; Type RotOrder (from version 2).  HasRot is recomputed after reading (True when
// any angle is not 0).
void StreamWriter_BallonScaleRotRec(const TBallonScaleRotRec& aRec, TWStreamer& aStreamer);
void StreamReader_BallonScaleRotRec(TBallonScaleRotRec& aRec, TWStreamer& aStreamer);

// ---------------------------------------------------------------------------------------------------------------
// The graph file "*.grf": the string "Mertan Graph 000 1.000" (no principal header), then block 1 { Type: the
// graph's TGraphTypes; the graph's own stream }.

inline constexpr char kGraphFileVersion[] = "Mertan Graph 000 1.000";

// A graph file names a graph type that this window cannot show.  Text "Cannot open this type of graph in this
// window".
class EGraphTypeOpen : public Exception {
 public:
  EGraphTypeOpen();
};

// What a graph offers the graph file: its type, its stream, the steps around loading, and a fresh graph of its own
// class to try a file on before the graph itself is touched.
class GraphFileTarget {
 public:
  virtual ~GraphFileTarget() = default;
  virtual TGraphTypes GraphType() const = 0;
  virtual void StreamWriter(TWStreamer& aStreamer) = 0;
  // WithID: the stored identity replaces the graph's own.
  virtual void StreamReader(TWStreamer& aStreamer, bool aWithID) = 0;
  virtual void Clear() = 0;
  virtual void AfterLoad() = 0;
  virtual void UpdateGraph() = 0;
  // An empty graph of the same class and type, owned by the caller.
  virtual std::unique_ptr<GraphFileTarget> Create_TrialGraph() const = 0;
};

// Whether a window of aWindowType opens a graph file of aFileType: cartesian and polar files open in each other's
// windows; contour and balloon files only in windows of their own kind.
bool Can_OpenGraphFileType(TGraphTypes aWindowType, TGraphTypes aFileType);

// Writes the graph file onto aStreamer.
void Write_GraphFile(GraphFileTarget& aGraph, TWStreamer& aStreamer);
// Saves the graph file atomically: the bytes go to a temporary beside aFileName that replaces it only after the
// last write succeeded; on any error the earlier file stays byte-identical and the error passes on.
void Save_GraphFile(GraphFileTarget& aGraph, const std::string& aFileName);
// Loads a graph file held in memory into aGraph.  The version string must equal kGraphFileVersion ignoring case
// (EFileVersion "File seems to be created by another program or by a new version of this application."), the stored
// type must suit the graph (EGraphTypeOpen), and the whole graph stream is first read into a trial graph; only
// then is aGraph cleared, read (WithID), and given AfterLoad and UpdateGraph.  So any error leaves aGraph as it was.
void Load_GraphFileBytes(GraphFileTarget& aGraph, const uint8_t* aData, std::size_t aSize);
// The same for a file (EStreamError when it cannot be read).
void Load_GraphFile(GraphFileTarget& aGraph, const std::string& aFileName);
