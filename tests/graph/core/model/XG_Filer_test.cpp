/*
 * Checks the stream writers and readers of the graph's records and of whole graph files. A table
 * drives each record through write, read into a reset copy and second write, comparing both values
 * and bytes. Other tests patch or hand-write blocks to play older versions, unknown ordinals,
 * out-of-range values and damaged counts, and the last part loads and saves complete files through
 * TestGraph, in memory and on disk. A block starts with its version plus 100 and an 8-byte end
 * position and closes with the version word again. A memory stream has to be rewound between
 * writing and reading.
 */
#include "XG_Filer.h"

#include <gtest/gtest.h>

#include <unistd.h>

#include <climits>
#include <cmath>
#include <cstring>
#include <filesystem>
#include <fstream>
#include <functional>
#include <limits>
#include <string>
#include <vector>

#include "ColorCodec.h"
#include "TestGraphFileTarget.h"
#include "W_Files.h"
#include "W_Stream.h"

namespace filer_test {

using graphfiletest::TestGraph;

// Copies everything written, whatever the current position, so the result stays valid when the
// stream is read or released.
std::vector<uint8_t> BytesOf(const TWStreamer& s) { return {s.Memory(), s.Memory() + s.Size()}; }

std::unique_ptr<TWStreamer> StreamOf(const std::vector<uint8_t>& bytes) {
  auto s = TWStreamer::Create_Memory();
  // An empty vector is skipped, as its data() may be null.
  if (!bytes.empty()) s->WriteBytes(bytes.data(), static_cast<int32_t>(bytes.size()));
  // Back to the start; without this the reader would begin at the end of what was just written.
  s->Reset();
  return s;
}

// Rewrites the version words of the outermost block (header at 0, trailer at the end): the same content read as
// an older block whose newer fields all lie at its end.
std::vector<uint8_t> WithOuterVersion(std::vector<uint8_t> bytes, int32_t version) {
  // A version is stored plus 100, so version 1 becomes the word 101.
  const int32_t word = version + 100;
  // Both words have to change together, as they frame the same block. The length and the stored
  // end position stay as they are, and nested blocks keep their own versions. The bytes must hold
  // exactly one block, or the last four would not be its trailer.
  std::memcpy(bytes.data(), &word, 4);
  std::memcpy(bytes.data() + bytes.size() - 4, &word, 4);
  return bytes;
}

// ---------------------------------------------------------------------------------------------------------------
// Every record with every field away from its default.

struct Samples {
  TGraphLegendFormatRec legendFormat{{5, ut_Pressure}, "Pressure p", true};
  TGraphStepRec step{2.5, 1.5, TGraphStepLogTypes::gsl_Dec0125, TGraphStepLogTypes::gsl_oct12,
                     TRoundingModeTypes::rmt_Exact};
  TIsoGridRec iso{TGraphIsoModeTypes::ism_min, 1.5, 2.5, 3.5, 4.5};
  TStyleRangeRec range;
  TAxisRangeArr ranges;
  TAxisPrevRangeArr prevRanges;
  TAxisPrevRangeMat prevMat;
  TAxisStepArr steps;
  TAxisTypeArr types;
  TIsoGridArr isos;
  TContourRenderLevelArr renderLevels;
  TStyleGridStyleRec grid;
  TStyleSpacingRec spacing{mu_Inch, 1, 2, 3, 4, 5, 6, 7};
  TStyleGraphFontRec font;
  TStyleCurveRec curves;
  TStyleLegendsRec legends;
  TStyleDefRangeRec defRange;
  TStyleRangeLevelRec rangeLevel{40.0, 3.5};
  TStyleBallonRec ballon{7.5};
  TGraphCopyPicRec copyPic;
  TCurvePointsRec points;
  TCurvePaintStyleRec paintStyle{7, true, TCurveSymbolTypes::cst_bardn, true};
  TBallonScaleRec ballonScale;
  TBallonScaleRotRec ballonRot;
  LegacyAxisValues legacy;
  TGraphDefRangeSet defRangeSet{TGraphDefRangeTypes::gdr_Max, TGraphDefRangeTypes::gdr_PolarRange};
  TBallonMeshViewSet meshViewSet{TBallonMeshViewTypes::bmv_Points};
  TGraphDoExtPaintSet extPaintSet{TGraphDoExtPaintTypes::dxp_Annots, TGraphDoExtPaintTypes::dxp_ShowHeader};
  // The icons record points to these two streams of the same object, so a Samples is built in
  // place and handed on by reference.
  MemoryByteStream icon1, icon2;
  TGraphUserIconsRec icons;

  Samples() {
    range = {btPhase, dat_oct, step, 0.25, {-3, 9}, defRangeSet};
    // The counter runs on across the arrays below, so entries that are swapped or read into the
    // wrong array give a mismatch.
    double k = 1;  // a different value in every entry
    for (TMinMaxRec& r : ranges) {
      r = {-k, 2 * k};
      ++k;
    }
    for (TMinMaxRec& r : prevRanges) {
      r = {0.5 * k, 3 * k};
      ++k;
    }
    for (TAxisRangeArr& row : prevMat) {
      // The rows are copies of the ranges and differ just in the btLevel maximum, which is enough
      // to notice rows in a wrong order.
      row = ranges;
      row[btLevel].max = k++;
    }
    for (TGraphStepRec& s : steps) {
      s = {0.1 * k, k, TGraphStepLogTypes::gsl_oct3, TGraphStepLogTypes::gsl_Dec10, TRoundingModeTypes::rmt_Manual};
      ++k;
    }
    // The magnitude views' rounding is never stored: they keep the reader's default.
    steps[btMag].RoundingMode = steps[btMagPhase].RoundingMode = TRoundingModeTypes::rmt_Auto;
    // Entry 0 gets ordinal 12, entry 1 gets 11 and so on, so neighbouring entries differ. Items is
    // used because i is a plain index and no Bode type.
    for (std::size_t i = 0; i < types.size(); ++i) types.Items[i] = static_cast<TAxisTypes>(12 - i);
    for (TIsoGridRec& r : isos) r = {TGraphIsoModeTypes::ism_max, k++, 2, 3, 4};
    for (TContourRenderLevelRec& r : renderLevels) r = {TContourRenderLevelTypes::crl_BelowRelValue, -k++};
    // The Init call gives a complete valid record first; the assignments after it then move chosen
    // fields away from their defaults.
    Init_StyleGridStyleRec(grid);
    grid.GridStyles[TGraphTypes::gt_Polar] = TGridStyleTypes::gs_InsideTicks;
    grid.GridStyleBallon = TGridStyleBallonTypes::gsb_Labels;
    grid.ShowCoordAxisBallon = false;
    grid.RightOrdi = TGraphRightOrdiTypes::gro_Detached_Top;
    grid.UnitBracketType = ubt_Rect;
    grid.HorizLegendCentered = true;
    grid.AspectRatio = 0.7;
    grid.GridLineHSLs[TGraphGridLineTypes::ggl_BallonLatArc].HSL = Pack_HSL(1, 2, 3);
    Init_StyleGraphFontRec(font);
    font.Name = "DejaVu Sans";
    font.Size = 11;
    font.SizeLegendDyn = false;
    int32_t diff = 1;
    for (TStyleGraphFontSubRec& f : font.Fonts) {
      // The running number goes into the size difference and the red part of the colour, so each
      // legend type has its own font. The test of font version 1 needs this to see which entry was
      // copied.
      f = {diff, TFontStyleSet{gfsItalic}, RgbToColor(diff, 2, 3), false};
      ++diff;
    }
    Init_StyleCurveRec(curves);
    curves.StyleMain = TGraphPenStyleTypes::gps_DashDot;
    curves.SymbolDensity = TGraphSymbolDensityTypes::gsd_Right;
    curves.BarType = TCurveBarTypes::cbt_Outlined;
    curves.SpikeType = TCurveSpikeTypes::cst_Arrow;
    curves.BarFromBottom = curves.DrawDimmed = curves.HaveSymbols = true;
    Init_StyleLegendsRec(legends);
    legends.Ballon.xAxis.LegendStr = "Frequency";
    legends.Ballon.zAxis.DeciUnits.D = 1;
    legends.Contour.yAxis.LegendStr = "y";
    for (TStyleRangeRec* r : {&defRange.Cartesian.xAxis, &defRange.Polar.zRAxis, &defRange.Contour.zAxis,
                              &defRange.Ballon.xAxis, &defRange.Ballon.zAxis}) {
      *r = range;
      // The five axes share one range record; the different LigShift values show when two of them
      // are exchanged.
      r->LigShift = k++;
    }
    defRange.Ballon.Iso_yAxis = iso;
    defRange.Cartesian.Iso_zRAxis = iso;
    defRange.Polar.PolarType = TGraphPolarTypes::dpt_SemiLo;
    defRange.Polar.HasPolarType = true;
    copyPic.Units = mu_Pixel;
    copyPic.GraphWidth = 640;
    copyPic.GraphHeight = 480;
    copyPic.SizingMode = TGraphSizingModeTypes::gsm_OuterFrame;
    copyPic.DoItems = extPaintSet;
    copyPic.UserIconPos = qct_BottomLeft;
    copyPic.Bmp_PixelFormat = BitmapPixelFormat::Bits24;
    copyPic.CopyFormat = TCopyPicFormatTypes::cpf_PNG;
    points.IsVector = true;
    points.IsContPhase = true;
    Realloc_CurvePointsRec(points, 3);
    // The points are (1, 0), (2, -2) and (3, -4), so real and imaginary parts cannot be exchanged
    // unnoticed.
    for (int i = 0; i < 3; ++i) points.C()[i] = {1.0 + i, -2.0 * i};
    ballonScale.Props = {dom_Freq, dbl_Sound_Pressure, 2e-5};
    ballonScale.Amplification = 2;
    ballonScale.Phase = {false, true, 0.001, 0.5, 30};
    ballonScale.ScaleValue = {false, 1.5, -6, 0.25};
    ballonRot = {{10, 0, -5}, true, oar_xzy};
    legacy = {40, 6, TGraphOldLogAbscTypes::gla_oct_3, TGraphOldLogOrdiTypes::glo_LinBinary, false, true, 1, 2, 4};
    // The icon block carries plain bytes, so these need not be complete pictures. The lengths 4
    // and 7 differ so that exchanged streams show up.
    icon1.Write("\x89PNG", 4);
    icon2.Write("BM12345", 7);
    icons = {true,   true,    qct_BottomRight, TUserIconFormatTypes::uif_Png, TUserIconFormatTypes::uif_Bmp, &icon1,
             &icon2, "a.png", "b.bmp"};
  }
};

// One row of the round-trip table. The functions take the whole Samples, so records of unrelated
// types fit into one array and one loop.
struct Block {
  const char* name;
  std::function<void(Samples&, TWStreamer&)> write;
  std::function<void(Samples&, TWStreamer&)> read;  // into the samples, which the test resets first
  std::function<bool(const Samples&, const Samples&)> same;
};

// A template function, so that Eq<TGraphStepRec> and its like can be passed by name where a record
// has operator== but no comparison function of its own.
template <class T>
bool Eq(const T& a, const T& b) {
  return a == b;
}

bool EqualLegacy(const LegacyAxisValues& a, const LegacyAxisValues& b) {
  // Compared field by field, so a field added to LegacyAxisValues has to be added here too, or a
  // loss in the round trip can pass this comparison.
  return a.dBRange == b.dBRange && a.dBPerOctave == b.dBPerOctave && a.LogAbscType == b.LogAbscType &&
         a.LogOrdiType == b.LogOrdiType && a.LogDynAbsc == b.LogDynAbsc && a.LogDynOrdi == b.LogDynOrdi &&
         a.xDigits == b.xDigits && a.yDigits == b.yDigits && a.zDigits == b.zDigits;
}
bool EqualIcons(const TGraphUserIconsRec& a, const TGraphUserIconsRec& b) {
  // The size is compared before memcmp, so the shorter stream is not read past its end. The
  // contents of the second stream are covered by the byte comparison of the round-trip test.
  return IsEqual_StyleUserIconsRec(a, b) && a.Stream1->Size() == b.Stream1->Size() &&
         std::memcmp(a.Stream1->Memory(), b.Stream1->Memory(), static_cast<std::size_t>(a.Stream1->Size())) == 0;
}

// The writer, reader and comparison of one record of the samples.
template <class T, class Writer, class Reader, class Equal>
Block BlockOf(const char* name, T Samples::*member, Writer writer, Reader reader, Equal equal) {
  // The lambdas capture the member pointer and the functions by value, since the rows of the table
  // outlive this call.
  return {name, [=](Samples& s, TWStreamer& w) { writer(s.*member, w); },
          [=](Samples& s, TWStreamer& r) { reader(s.*member, r); },
          [=](const Samples& a, const Samples& b) { return equal(a.*member, b.*member); }};
}

// A new record needs a filled member in Samples, its reset in ResetSamples and a row here. The
// last row has no data of its own, so its comparison is constant and the checks on position and
// bytes do the work.
const Block kBlocks[] = {
    BlockOf("legend format",
            &Samples::legendFormat,
            StreamWriter_GraphLegendFormatRec,
            StreamReader_GraphLegendFormatRec,
            Eq<TGraphLegendFormatRec>),
    BlockOf("step", &Samples::step, StreamWriter_GraphStepRec, StreamReader_GraphStepRec, Eq<TGraphStepRec>),
    BlockOf("iso grid", &Samples::iso, StreamWriter_IsoGridRec, StreamReader_IsoGridRec, Eq<TIsoGridRec>),
    BlockOf("style range", &Samples::range, StreamWriter_StyleRangeRec, StreamReader_StyleRangeRec, Eq<TStyleRangeRec>),
    BlockOf("axis ranges", &Samples::ranges, StreamWriter_AxisRangeArr, StreamReader_AxisRangeArr, Eq<TAxisRangeArr>),
    BlockOf("previous ranges",
            &Samples::prevRanges,
            StreamWriter_AxisPrevRangeArr,
            StreamReader_AxisPrevRangeArr,
            Eq<TAxisPrevRangeArr>),
    BlockOf("previous-range matrix",
            &Samples::prevMat,
            StreamWriter_AxisPrevRangeMat,
            StreamReader_AxisPrevRangeMat,
            Eq<TAxisPrevRangeMat>),
    BlockOf("axis steps", &Samples::steps, StreamWriter_AxisStepArr, StreamReader_AxisStepArr, Eq<TAxisStepArr>),
    BlockOf("axis types", &Samples::types, StreamWriter_AxisTypeArr, StreamReader_AxisTypeArr, Eq<TAxisTypeArr>),
    BlockOf("iso grids", &Samples::isos, StreamWriter_IsoGridArr, StreamReader_IsoGridArr, Eq<TIsoGridArr>),
    BlockOf("render levels",
            &Samples::renderLevels,
            StreamWriter_ContourRenderLevelArr,
            StreamReader_ContourRenderLevelArr,
            Eq<TContourRenderLevelArr>),
    BlockOf("grid style",
            &Samples::grid,
            StreamWriter_StyleGridStyleRec,
            StreamReader_StyleGridStyleRec,
            IsEqual_StyleGridStyleRec),
    BlockOf("legacy axis", &Samples::legacy, StreamWriter_StyleLegacyAxis, StreamReader_StyleLegacyAxis, EqualLegacy),
    BlockOf("spacing",
            &Samples::spacing,
            StreamWriter_StyleSpacingRec,
            StreamReader_StyleSpacingRec,
            IsEqual_StyleSpacingRec),
    BlockOf("font",
            &Samples::font,
            StreamWriter_StyleGraphFontRec,
            StreamReader_StyleGraphFontRec,
            IsEqual_StyleGraphFontRec),
    BlockOf("curves", &Samples::curves, StreamWriter_StyleCurveRec, StreamReader_StyleCurveRec, IsEqual_StyleCurveRec),
    BlockOf("user icons", &Samples::icons, StreamWriter_GraphUserIconsRec, StreamReader_GraphUserIconsRec, EqualIcons),
    BlockOf("legends",
            &Samples::legends,
            StreamWriter_StyleLegendsRec,
            StreamReader_StyleLegendsRec,
            IsEqual_StyleLegendsRec),
    BlockOf("default ranges",
            &Samples::defRange,
            StreamWriter_StyleDefRangeRec,
            StreamReader_StyleDefRangeRec,
            IsEqual_StyleDefRangeRec),
    BlockOf("range level",
            &Samples::rangeLevel,
            StreamWriter_StyleRangeLevelRec,
            StreamReader_StyleRangeLevelRec,
            IsEqual_StyleRangeLevelRec),
    BlockOf(
        "balloon", &Samples::ballon, StreamWriter_StyleBallonRec, StreamReader_StyleBallonRec, IsEqual_StyleBallonRec),
    BlockOf("copy picture",
            &Samples::copyPic,
            StreamWriter_GraphCopyPicRec,
            StreamReader_GraphCopyPicRec,
            Eq<TGraphCopyPicRec>),
    BlockOf("curve points",
            &Samples::points,
            StreamWriter_CurvePointsRec,
            StreamReader_CurvePointsRec,
            Eq<TCurvePointsRec>),
    BlockOf("paint style",
            &Samples::paintStyle,
            StreamWriter_CurvePaintStyleRec,
            StreamReader_CurvePaintStyleRec,
            Eq<TCurvePaintStyleRec>),
    BlockOf("balloon scale",
            &Samples::ballonScale,
            StreamWriter_BallonScaleRec,
            StreamReader_BallonScaleRec,
            Eq<TBallonScaleRec>),
    BlockOf("balloon rotation",
            &Samples::ballonRot,
            StreamWriter_BallonScaleRotRec,
            StreamReader_BallonScaleRotRec,
            Eq<TBallonScaleRotRec>),
    BlockOf("default-range set",
            &Samples::defRangeSet,
            StreamWriter_GraphDefRangeSet,
            StreamReader_GraphDefRangeSet,
            Eq<TGraphDefRangeSet>),
    BlockOf("mesh-view set",
            &Samples::meshViewSet,
            StreamWriter_BallonMeshViewSet,
            StreamReader_BallonMeshViewSet,
            Eq<TBallonMeshViewSet>),
    BlockOf("external-paint set",
            &Samples::extPaintSet,
            StreamWriter_GraphDoExtPaintSet,
            StreamReader_GraphDoExtPaintSet,
            Eq<TGraphDoExtPaintSet>),
    Block{"reserved", [](Samples&, TWStreamer& w) { StreamWriter_StyleReservedBlock(w); },
          [](Samples&, TWStreamer& r) { StreamReader_StyleReservedBlock(r); },
          [](const Samples&, const Samples&) { return true; }},
};

// Samples with every record at the value a fresh reader starts from (the icon streams are the holder's own).
void ResetSamples(Samples& s) {
  // The constructor of Samples fills every copy with the same values as the original. Without this
  // reset, a reader that skipped a field would still compare equal.
  s.legendFormat = {};
  s.step = {};
  s.iso = {};
  s.range = {};
  s.ranges = {};
  s.prevRanges = {};
  s.prevMat = {};
  s.steps = {};
  s.types = {};
  s.isos = {};
  s.renderLevels = {};
  // Records with an Init function start from that function instead of {}, because their defaults
  // are set there.
  Init_StyleGridStyleRec(s.grid);
  s.legacy = {};
  Init_StyleSpacingRec(s.spacing);
  Init_StyleGraphFontRec(s.font);
  Init_StyleCurveRec(s.curves);
  // The bytes from the constructor are removed here. The reader and EqualIcons reach the streams
  // through the record, so its pointers must still lead to these two afterwards.
  s.icon1.Clear();
  s.icon2.Clear();
  Init_StyleUserIconsRec(s.icons);
  Init_StyleLegendsRec(s.legends);
  Init_StyleDefRangeRec(s.defRange);
  Init_StyleRangeLevelRec(s.rangeLevel);
  Init_StyleBallonRec(s.ballon);
  Init_GraphCopyPicRec(s.copyPic);
  // The block of three points is released before the record is overwritten.
  Free_CurvePointsRec(s.points);
  s.points = {};
  s.paintStyle = {};
  s.ballonScale = {};
  s.ballonRot = {};
  s.defRangeSet = {};
  s.meshViewSet = {};
  s.extPaintSet = {};
}

TEST(XGFiler, EveryBlockRoundTripsByteForByte) {
  for (const Block& b : kBlocks) {
    SCOPED_TRACE(b.name);
    Samples original;
    auto first = TWStreamer::Create_Memory();
    b.write(original, *first);
    first->Reset();
    Samples copy;
    ResetSamples(copy);
    b.read(copy, *first);
    // The reader has to consume the whole block including its trailer; stopping short would put
    // whatever follows in a file out of step.
    EXPECT_EQ(first->Position(), first->Size());
    // A stream just written by the same code holds no unknown ordinal, so the mark for newer
    // streams must stay off.
    EXPECT_FALSE(first->IsNewerStream());
    EXPECT_TRUE(b.same(original, copy));
    auto second = TWStreamer::Create_Memory();
    b.write(copy, *second);
    // The two checks complete each other: the bytes reveal a stored field that the comparison
    // function overlooks, while the comparison reveals a field that the writer leaves out both
    // times.
    EXPECT_EQ(BytesOf(*first), BytesOf(*second));
  }
}

TEST(XGFiler, StepBlockIsFortyEightBytesInItsOrder) {
  const TGraphStepRec step{2.5, 1.5, TGraphStepLogTypes::gsl_Dec0125, TGraphStepLogTypes::gsl_oct12,
                           TRoundingModeTypes::rmt_Exact};
  auto s = TWStreamer::Create_Memory();
  StreamWriter_GraphStepRec(step, *s);
  // 12 bytes of header, 8 for Lin, four slots of 4 bytes for Log, Oct, the reserved word and the
  // rounding mode, 8 for Ratio and 4 for the trailer make 48.
  ASSERT_EQ(s->Size(), 48);
  const uint8_t* p = s->Memory();
  int32_t i32 = 0;
  double d = 0;
  std::memcpy(&i32, p, 4);
  // Version 2 plus 100; the trailer at offset 44 repeats it.
  EXPECT_EQ(i32, 102);
  std::memcpy(&d, p + 12, 8);
  // Offset 12 is the first byte after the version word (4) and the end position (8).
  EXPECT_EQ(d, 2.5);    // Lin
  EXPECT_EQ(p[20], 2);  // Log: gsl_Dec0125
  EXPECT_EQ(p[24], 7);  // Oct: gsl_oct12
  std::memcpy(&i32, p + 28, 4);
  EXPECT_EQ(i32, 0);    // reserved
  EXPECT_EQ(p[32], 2);  // RoundingMode: rmt_Exact
  std::memcpy(&d, p + 36, 8);
  EXPECT_EQ(d, 1.5);  // Ratio
  std::memcpy(&i32, p + 44, 4);
  EXPECT_EQ(i32, 102);
}

TEST(XGFiler, UnknownOrdinalKeepsTheDefaultAndMarksTheStreamNewer) {
  auto w = TWStreamer::Create_Memory();
  // The block is written by hand, because the record's writer takes an enum value and the test
  // needs an ordinal outside the enum.
  w->WriteBegin(1);
  w->WriteDummyBytes(1);
  w->WriteInt(9);  // no such TGraphIsoModeTypes member
  for (int i = 0; i < 4; ++i) w->WriteZahl(1.0 + i);
  w->WriteEnd();
  w->Reset();
  TIsoGridRec iso;
  // Set beforehand, so the check shows that the reader leaves the field alone when it cannot use
  // the ordinal.
  iso.Mode = TGraphIsoModeTypes::ism_center;
  StreamReader_IsoGridRec(iso, *w);
  EXPECT_EQ(iso.Mode, TGraphIsoModeTypes::ism_center);
  // The fourth of the values 1 to 4: the fields after the unknown ordinal must still be read from
  // their right places.
  EXPECT_EQ(iso.yLog_xLog, 4.0);
  EXPECT_TRUE(w->IsNewerStream());
}

// ---------------------------------------------------------------------------------------------------------------
// Older blocks

TEST(XGFiler, OlderBlocksKeepTheFieldsTheyDidNotHave) {
  // Shared by the cases through reference captures. The writers get its records, and the cases
  // that need another value change a copy.
  Samples s;
  // The writer produces a block, its version words are then set to the given version, and the
  // check reads it as the older block it claims to be.
  struct Case {
    const char* name;
    int32_t version;
    std::function<void(TWStreamer&)> write;
    std::function<void(TWStreamer&)> readAndCheck;
  };
  const Case cases[] = {
      {"step v1: no ratio", 1, [&](TWStreamer& w) { StreamWriter_GraphStepRec(s.step, w); },
       [](TWStreamer& r) {
         TGraphStepRec step;
         StreamReader_GraphStepRec(step, r);
         EXPECT_EQ(step.Lin, 2.5);
         // The ratio 1.5 is still in the bytes, just before the trailer, but a version 1 block
         // must not deliver it.
         EXPECT_EQ(step.Ratio, 0.0);
       }},
      {"range v2: no default-range set", 2, [&](TWStreamer& w) { StreamWriter_StyleRangeRec(s.range, w); },
       [](TWStreamer& r) {
         TStyleRangeRec range;
         StreamReader_StyleRangeRec(range, r);
         EXPECT_EQ(range.AxisType, dat_oct);
         // The written set has two members, so an empty one shows that the version was respected.
         EXPECT_TRUE(range.DefRangeSet.IsEmpty());
       }},
      {"curve points v1: no continuous phase", 1,
       [](TWStreamer& w) {
         // Written by hand: version 2 has a third flag between the flags and the values, so
         // changing the version words alone would shift the values by a byte.
         w.WriteBegin(1);
         w.WriteInt(3);
         w.WriteBoolean(false);  // not shared
         w.WriteBoolean(false);  // real values
         for (int i = 0; i < 3; ++i) w.WriteZahl(i);
         w.WriteEnd();
       },
       [](TWStreamer& r) {
         TCurvePointsRec points;
         // Set to true, so the check proves that the reader clears the flag for a block without
         // it.
         points.IsContPhase = true;
         StreamReader_CurvePointsRec(points, r);
         EXPECT_FALSE(points.IsContPhase);
         EXPECT_EQ(points.N, 3);
         ASSERT_NE(points.R(), nullptr);
         EXPECT_EQ(points.R()[2], 2.0);
       }},
      {"font v1: curve legends take the legend font", 1,
       [&](TWStreamer& w) { StreamWriter_StyleGraphFontRec(s.font, w); },
       [&](TWStreamer& r) {
         TStyleGraphFontRec font;
         Init_StyleGraphFontRec(font);
         StreamReader_StyleGraphFontRec(font, r);
         // Each entry was written with its own size difference, so equality here means that the
         // legend font was copied over the stored curve-legend font.
         EXPECT_EQ(font.Fonts[TGraphLegendTypes::glg_CurveLegends], s.font.Fonts[TGraphLegendTypes::glg_Legends]);
         EXPECT_EQ(font.Fonts[TGraphLegendTypes::glg_Marker], s.font.Fonts[TGraphLegendTypes::glg_Marker]);
       }},
      {"grid style v6: balloon style 0 is none", 6,
       [&](TWStreamer& w) {
         TStyleGridStyleRec grid = s.grid;
         // The writer stores ordinals, so this is the way to get a 0 into the block. In version 6
         // it means none, while version 7 reads it as grid and labels.
         grid.GridStyleBallon = TGridStyleBallonTypes::gsb_GridLabels;  // ordinal 0
         StreamWriter_StyleGridStyleRec(grid, w);
       },
       [](TWStreamer& r) {
         TStyleGridStyleRec grid;
         Init_StyleGridStyleRec(grid);
         StreamReader_StyleGridStyleRec(grid, r);
         EXPECT_EQ(grid.GridStyleBallon, TGridStyleBallonTypes::gsb_None);
         EXPECT_FALSE(grid.ShowCoordAxisBallon);
       }},
      {"grid style v6: 3 is labels", 6,
       [&](TWStreamer& w) {
         TStyleGridStyleRec grid = s.grid;
         // Stores a 3, which this enum calls none but a version 6 reader has to turn into labels.
         grid.GridStyleBallon = TGridStyleBallonTypes::gsb_None;  // ordinal 3
         StreamWriter_StyleGridStyleRec(grid, w);
       },
       [](TWStreamer& r) {
         TStyleGridStyleRec grid;
         StreamReader_StyleGridStyleRec(grid, r);
         EXPECT_EQ(grid.GridStyleBallon, TGridStyleBallonTypes::gsb_Labels);
       }},
      {"grid style v7: balloon style 0 is grid and labels", 7,
       [&](TWStreamer& w) {
         TStyleGridStyleRec grid = s.grid;
         grid.GridStyleBallon = TGridStyleBallonTypes::gsb_GridLabels;
         StreamWriter_StyleGridStyleRec(grid, w);
       },
       [](TWStreamer& r) {
         TStyleGridStyleRec grid;
         // Starts from another value than the expected one, so the result must come from the
         // stream.
         grid.GridStyleBallon = TGridStyleBallonTypes::gsb_None;
         StreamReader_StyleGridStyleRec(grid, r);
         EXPECT_EQ(grid.GridStyleBallon, TGridStyleBallonTypes::gsb_GridLabels);
       }},
      {"grid style v1: none of the later flags", 1, [&](TWStreamer& w) { StreamWriter_StyleGridStyleRec(s.grid, w); },
       [](TWStreamer& r) {
         TStyleGridStyleRec grid;
         Init_StyleGridStyleRec(grid);
         StreamReader_StyleGridStyleRec(grid, r);
         EXPECT_EQ(grid.GridStyles[TGraphTypes::gt_Polar], TGridStyleTypes::gs_InsideTicks);
         // The written record has rectangular brackets, a detached right ordinate and balloon
         // labels. The expected values are the defaults, so the later fields must be ignored
         // although their bytes are there.
         EXPECT_EQ(grid.UnitBracketType, ubt_Round);
         EXPECT_EQ(grid.RightOrdi, TGraphRightOrdiTypes::gro_Coupled);
         EXPECT_EQ(grid.GridStyleBallon, TGridStyleBallonTypes::gsb_GridLabels);
       }},
      {"legends v4: no balloon x axis", 4, [&](TWStreamer& w) { StreamWriter_StyleLegendsRec(s.legends, w); },
       [](TWStreamer& r) {
         TStyleLegendsRec legends;
         Init_StyleLegendsRec(legends);
         StreamReader_StyleLegendsRec(legends, r);
         EXPECT_EQ(legends.Ballon.zAxis.DeciUnits.D, 1);
         EXPECT_EQ(legends.Contour.yAxis.LegendStr, "y");
         // The written legend was "Frequency"; version 4 does not know the field, so the text from
         // Init must remain.
         EXPECT_TRUE(legends.Ballon.xAxis.LegendStr.empty());
       }},
      {"default ranges v6: no balloon x, y", 6, [&](TWStreamer& w) { StreamWriter_StyleDefRangeRec(s.defRange, w); },
       [&](TWStreamer& r) {
         TStyleDefRangeRec defRange;
         StreamReader_StyleDefRangeRec(defRange, r);
         EXPECT_TRUE(defRange.Polar.HasPolarType);
         // The z axis belongs to version 6 and must arrive, unlike the x axis and the iso grid
         // below, which were written with sample values but have to stay at their defaults.
         EXPECT_EQ(defRange.Ballon.zAxis, s.defRange.Ballon.zAxis);
         EXPECT_EQ(defRange.Ballon.xAxis, TStyleRangeRec{});
         EXPECT_EQ(defRange.Ballon.Iso_yAxis, TIsoGridRec{});
       }},
      {"copy picture v1: no sizing mode", 1, [&](TWStreamer& w) { StreamWriter_GraphCopyPicRec(s.copyPic, w); },
       [](TWStreamer& r) {
         TGraphCopyPicRec pic;
         StreamReader_GraphCopyPicRec(pic, r);
         EXPECT_EQ(pic.CopyFormat, TCopyPicFormatTypes::cpf_PNG);
         // gsm_OuterFrame was written, so the graph area can just be the default for a version 1
         // block.
         EXPECT_EQ(pic.SizingMode, TGraphSizingModeTypes::gsm_GraphArea);
       }},
      {"rotation v1: no order, HasRot from the angles", 1,
       [&](TWStreamer& w) { StreamWriter_BallonScaleRotRec(s.ballonRot, w); },
       [](TWStreamer& r) {
         TBallonScaleRotRec rot;
         StreamReader_BallonScaleRotRec(rot, r);
         // The written order was oar_xzy, which version 1 does not have. HasRot has to follow from
         // the stored angles 10, 0 and -5, which are not all zero.
         EXPECT_EQ(rot.RotOrder, oar_zyx);
         EXPECT_TRUE(rot.HasRot);
       }},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    auto w = TWStreamer::Create_Memory();
    c.write(*w);
    auto r = StreamOf(WithOuterVersion(BytesOf(*w), c.version));
    c.readAndCheck(*r);
    // The patched blocks carry more bytes than their version knows, so the reader must go on to
    // the block's end and not stop after its last known field.
    EXPECT_EQ(r->Position(), r->Size());
  }
}

TEST(XGFiler, LargeFontSizeDifferencesReadAsZero) {
  TStyleGraphFontRec font;
  Init_StyleGraphFontRec(font);
  // 100 is the first positive difference read as 0; 99 is the last one kept, and a small negative
  // one passes unchanged.
  font.Fonts[TGraphLegendTypes::glg_Numbers].SizeDiff = 100;
  font.Fonts[TGraphLegendTypes::glg_Header].SizeDiff = 99;
  font.Fonts[TGraphLegendTypes::glg_Marker].SizeDiff = -3;
  auto s = TWStreamer::Create_Memory();
  StreamWriter_StyleGraphFontRec(font, *s);
  s->Reset();
  TStyleGraphFontRec back;
  StreamReader_StyleGraphFontRec(back, *s);
  EXPECT_EQ(back.Fonts[TGraphLegendTypes::glg_Numbers].SizeDiff, 0);
  EXPECT_EQ(back.Fonts[TGraphLegendTypes::glg_Header].SizeDiff, 99);
  EXPECT_EQ(back.Fonts[TGraphLegendTypes::glg_Marker].SizeDiff, -3);
}

TEST(XGFiler, PreviousRangeCountsAreClamped) {
  struct Case {
    // The count in the stream, the pairs really written after it, and how many of them must reach
    // the array.
    int32_t stored;
    int32_t pairs;
    int32_t expectRead;
  };
  // Of 12 pairs just the first 10 fit into the array, and a negative count is taken as none
  // instead of as damage.
  for (const Case c : {Case{12, 12, 10}, Case{-1, 0, 0}, Case{3, 3, 3}, Case{0, 0, 0}}) {
    SCOPED_TRACE(c.stored);
    auto w = TWStreamer::Create_Memory();
    w->WriteBegin(1);
    w->WriteInt(c.stored);
    for (int i = 0; i < c.pairs; ++i) w->WriteRange({1.0 + i, 2.0 + i});
    w->WriteEnd();
    w->Reset();
    TAxisPrevRangeArr arr;
    // A filler that differs from every expected entry, so entries beyond the stored count must be
    // seen to be reset to the empty range.
    arr.fill({9, 9});
    StreamReader_AxisPrevRangeArr(arr, *w);
    for (int i = 0; i < kAxisPrevRangeCount; ++i) {
      const TMinMaxRec expected = i < c.expectRead ? TMinMaxRec{1.0 + i, 2.0 + i} : TMinMaxRec{};
      EXPECT_EQ(arr[static_cast<std::size_t>(i)], expected) << i;
    }
  }
}

// A layout turns spacings into pixel counts: values beyond any screen, or not numbers at all, are damage.
TEST(XGFiler, SpacingsBeyondAnyScreenAreBrokenStreams) {
  const double inf = std::numeric_limits<double>::infinity();
  struct Case {
    double top;
    int32_t grid;
    bool broken;
  };
  // The limit of 10000 is inclusive in both directions: 10000.5 and 10001 are refused. NaN makes
  // every ordered comparison false, so a plain test for too large or too small would let it
  // through.
  for (const Case c : {Case{40, 5, false}, Case{-10000, 10000, false}, Case{std::nan(""), 5, true}, Case{inf, 5, true},
                       Case{-inf, 5, true}, Case{10000.5, 5, true}, Case{1e300, 5, true}, Case{40, 10001, true},
                       Case{40, -10001, true}}) {
    SCOPED_TRACE(c.top);
    // Designated initializers have to follow the order in which TStyleSpacingRec declares its
    // members.
    TStyleSpacingRec spacing{.Units = mu_Millimeter,
                             .Spacer = 1,
                             .NumLegLeft = 2,
                             .NumLegRight = 3,
                             .ContourLevelLegendWidth = 4,
                             .BallonGridSpacing = c.grid,
                             .Top = c.top,
                             .Bottom = 5};
    auto w = TWStreamer::Create_Memory();
    // The writer stands outside the expected throw: it must store the values as they are, and the
    // refusal belongs to the reader.
    StreamWriter_StyleSpacingRec(spacing, *w);
    w->Reset();
    TStyleSpacingRec read{};
    if (c.broken) {
      EXPECT_THROW(StreamReader_StyleSpacingRec(read, *w), EBrokenStream);
    } else {
      StreamReader_StyleSpacingRec(read, *w);
      EXPECT_TRUE(IsEqual_StyleSpacingRec(read, spacing));
    }
  }
}

// Decimals of a number format beyond any shown are damage (a fuzzed graph file's 5,000,000 decimals made a level
// legend 53 million pixels wide).
TEST(XGFiler, LegendDecimalsBeyondAnyShownAreBrokenStreams) {
  // -99 and 99 are still accepted. INT32_MIN is in the list because its absolute value does not
  // fit into 32 bits, so a limit check by abs would go wrong for it.
  for (const int32_t d : {0, 15, 99, -99, 100, -100, 5000000, INT32_MIN}) {
    SCOPED_TRACE(d);
    const TGraphLegendFormatRec format{{d, ut_Pressure}, "p", false};
    auto w = TWStreamer::Create_Memory();
    StreamWriter_GraphLegendFormatRec(format, *w);
    w->Reset();
    TGraphLegendFormatRec read{};
    if (d < -99 || d > 99) {
      EXPECT_THROW(StreamReader_GraphLegendFormatRec(read, *w), EBrokenStream);
    } else {
      StreamReader_GraphLegendFormatRec(read, *w);
      EXPECT_EQ(read.DeciUnits.D, d);
    }
  }
}

TEST(XGFiler, SetBlocksOfAnotherSizeReadAsEmpty) {
  struct Case {
    int32_t count;
    bool broken;
  };
  // 7 and 5 stand for a set with more or fewer members than this one. Such a block is valid but
  // gives no members, while a negative count is an error.
  for (const Case c : {Case{7, false}, Case{5, false}, Case{0, false}, Case{-2, true}}) {
    SCOPED_TRACE(c.count);
    auto w = TWStreamer::Create_Memory();
    w->WriteBegin(1);
    w->WriteInt(c.count);
    // All members are written as present, so an empty result cannot come from the stored flags.
    for (int i = 0; i < c.count; ++i) w->WriteBoolean(true);
    w->WriteEnd();
    w->Reset();
    // Not empty at the start, so the reader has to clear the set itself.
    TGraphDefRangeSet set{TGraphDefRangeTypes::gdr_Min};
    if (c.broken) {
      EXPECT_THROW(StreamReader_GraphDefRangeSet(set, *w), EBrokenStream);
      continue;
    }
    StreamReader_GraphDefRangeSet(set, *w);
    EXPECT_TRUE(set.IsEmpty());
    EXPECT_EQ(w->Position(), w->Size());
  }
  // An 8-member set of the application goes through the same block.
  using ESet = EnumSet8<TSpherePartTypes>;
  const ESet parts{spt_Oct1, spt_Oct8};
  auto s = TWStreamer::Create_Memory();
  StreamWriter_Set(parts, 8, *s);
  // 12 bytes of header, 4 for the count, one byte for each of the 8 members and 4 for the trailer.
  EXPECT_EQ(s->Size(), 12 + 4 + 8 + 4);
  s->Reset();
  ESet back;
  StreamReader_Set(back, *s);
  EXPECT_EQ(back, parts);
}

TEST(XGFiler, SharedCurvePointsCarryNoValues) {
  TCurvePointsRec shared;
  shared.IsShared = true;
  shared.N = 1000;
  auto s = TWStreamer::Create_Memory();
  StreamWriter_CurvePointsRec(shared, *s);
  // Header 12, count 4, three flags of one byte and trailer 4: N is 1000, yet no value is stored.
  EXPECT_EQ(s->Size(), 12 + 4 + 3 + 4);
  s->Reset();
  TCurvePointsRec back;
  back.IsVector = false;
  // The target owns a block of five values, which the reader must drop, since a shared record has
  // no values of its own.
  Realloc_CurvePointsRec(back, 5);
  StreamReader_CurvePointsRec(back, *s);
  EXPECT_TRUE(back.IsShared);
  EXPECT_EQ(back.N, 1000);
  EXPECT_FALSE(back.HasBlock());
  EXPECT_EQ(back.R(), nullptr);
  EXPECT_EQ(back.C(), nullptr);

  // A negative count reads as no points.
  auto w = TWStreamer::Create_Memory();
  w->WriteBegin(2);
  // The target still has N 1000 from the read before, so the 0 below must be set by this one.
  w->WriteInt(-4);
  for (int i = 0; i < 3; ++i) w->WriteBoolean(false);
  w->WriteEnd();
  w->Reset();
  StreamReader_CurvePointsRec(back, *w);
  EXPECT_EQ(back.N, 0);
  EXPECT_FALSE(back.HasBlock());
}

TEST(XGFiler, LargeValueBlocksAreWrittenWholeAroundEveryPiece) {
  // Value blocks of kilobytes are copied in pieces: sizes at and around the piece boundaries, real and complex,
  // and a block shorter than N (completed with zeros), give the bytes of one plain copy.
  struct Case {
    // Block is the number of points allocated and n the count put into the record; the writer has
    // to make up the difference with zeros.
    bool vector;
    int32_t block;
    int32_t n;
  };
  // 128 reals and 64 complex values are both 1024 bytes. The larger sizes take 2400 and 3856
  // bytes, and the last case has 100 points in memory for a count of 241.
  for (const Case c : {Case{false, 127, 127}, Case{false, 128, 128}, Case{false, 129, 129}, Case{false, 300, 300},
                       Case{true, 64, 64}, Case{true, 65, 65}, Case{true, 241, 241}, Case{true, 100, 241}}) {
    SCOPED_TRACE(std::to_string(c.block) + (c.vector ? " complex" : " real"));
    TCurvePointsRec rec;
    rec.IsVector = c.vector;
    Realloc_CurvePointsRec(rec, c.block);
    std::vector<double> values(static_cast<std::size_t>(c.block) * (c.vector ? 2 : 1));
    // Every value differs, so a piece that is repeated, left out or out of place changes the
    // bytes.
    for (std::size_t i = 0; i < values.size(); ++i) values[i] = 0.5 + static_cast<double>(i) * 1.25e-3;
    std::memcpy(c.vector ? static_cast<void*>(rec.C()) : static_cast<void*>(rec.R()), values.data(),
                values.size() * sizeof(double));
    // Set after the allocation, so that in the last case the count exceeds the block.
    rec.N = c.n;
    auto s = TWStreamer::Create_Memory();
    StreamWriter_CurvePointsRec(rec, *s);
    // The same block put together by hand, with the values in a single WriteBytes call.
    auto expected = TWStreamer::Create_Memory();
    expected->WriteBegin(2);
    expected->WriteInt(c.n);
    expected->WriteBoolean(false);
    expected->WriteBoolean(c.vector);
    expected->WriteBoolean(false);
    expected->WriteBytes(values.data(), static_cast<int32_t>(values.size() * sizeof(double)));
    // For the last case these are 141 missing points of 16 bytes, 2256 in all; for the others the
    // vector is empty.
    const std::vector<uint8_t> zeros(static_cast<std::size_t>(c.n - c.block) * (c.vector ? 16 : 8), 0);
    if (!zeros.empty()) expected->WriteBytes(zeros.data(), static_cast<int32_t>(zeros.size()));
    expected->WriteEnd();
    // Must stop the test on a mismatch, as memcmp would otherwise read past the shorter stream.
    ASSERT_EQ(s->Size(), expected->Size());
    EXPECT_EQ(std::memcmp(s->Memory(), expected->Memory(), static_cast<std::size_t>(s->Size())), 0);
  }
}

TEST(XGFiler, FirstVersionRangeArraysAreReorderedOnlyWhenTheyLookStored) {
  // Entries as written in stored order: Real, Imag, Ampl, Mag, Phase, Level, Complex, AmplPhase, MagPhase,
  // LevelPhase.
  const auto entries = [](double amplMin, double phaseSpan) {
    std::array<TMinMaxRec, 10> e;
    // The filler follows the index, {1, 5}, {11, 15} and so on, so the place each entry ends in
    // can be told from its value.
    for (int i = 0; i < 10; ++i) e[static_cast<std::size_t>(i)] = {10.0 * i + 1, 10.0 * i + 5};
    // Entries 2 and 4 are what the reader goes by: a minimum of 0 and a span of 360, written as
    // {-180, 180}, mark the stored order.
    e[2] = {amplMin, 2};
    e[4] = {-phaseSpan / 2, phaseSpan / 2};
    return e;
  };
  struct Case {
    const char* name;
    int32_t version;
    double amplMin, phaseSpan;
    bool reordered;
  };
  // The first case meets all conditions; each of the others breaks just one, so every condition is
  // shown to be needed.
  const Case cases[] = {
      {"stored order", 1, 0, 360, true},
      {"entry 2 min not 0", 1, 0.5, 360, false},
      {"entry 4 spans 90", 1, 0, 90, false},
      {"version 2", 2, 0, 360, false},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    const auto e = entries(c.amplMin, c.phaseSpan);
    auto w = TWStreamer::Create_Memory();
    w->WriteBegin(c.version);
    for (const TMinMaxRec& r : e) w->WriteRange(r);
    w->WriteEnd();
    w->Reset();
    TAxisRangeArr arr;
    StreamReader_AxisRangeArr(arr, *w);
    for (std::size_t i = 0; i < 10; ++i) {
      // Reordered, entry i belongs to the Bode type that the order table names at i; otherwise the
      // index is the Bode type itself.
      const TBodeTypes b = c.reordered ? kStoredBodeTypeOrder[i] : static_cast<TBodeTypes>(i);
      EXPECT_EQ(arr[b], e[i]) << i;
    }
  }
}

TEST(XGFiler, MagnitudeViewsKeepTheirRoundingMode) {
  TAxisStepArr written;
  for (TGraphStepRec& s : written) s.RoundingMode = TRoundingModeTypes::rmt_Exact;
  auto s = TWStreamer::Create_Memory();
  StreamWriter_AxisStepArr(written, *s);
  s->Reset();
  TAxisStepArr arr;
  // Differs from the written mode, so the two magnitude entries show that the reader left them and
  // the other eight that it took the stored value.
  for (TGraphStepRec& r : arr) r.RoundingMode = TRoundingModeTypes::rmt_Manual;
  StreamReader_AxisStepArr(arr, *s);
  for (int b = 0; b < 10; ++b) {
    const bool kept = b == btMag || b == btMagPhase;
    EXPECT_EQ(arr[static_cast<TBodeTypes>(b)].RoundingMode,
              kept ? TRoundingModeTypes::rmt_Manual : TRoundingModeTypes::rmt_Exact)
        << b;
  }
}

// ---------------------------------------------------------------------------------------------------------------
// Damage

TEST(XGFiler, DamagedCountsAreBrokenStreamsWithoutLargeAllocations) {
  struct Case {
    const char* name;
    std::function<void(TWStreamer&)> write;
    std::function<void(TWStreamer&)> read;
  };
  TGraphUserIconsRec icons;
  MemoryByteStream s1, s2;
  // The caller provides the streams into which the icon bytes are read; the record just points to
  // them.
  icons.Stream1 = &s1;
  icons.Stream2 = &s2;
  TCurvePointsRec points;
  const Case cases[] = {
      {"user-icon byte count 2^31-1",
       [](TWStreamer& w) {
         w.WriteBegin(1);
         w.WriteBoolean(true);
         w.WriteBoolean(false);
         w.WriteType(qct_TopLeft);
         w.WriteString("x.png");
         w.WriteType(TUserIconFormatTypes::uif_Png);
         // Announces 2^31-1 bytes where 3 follow, so the reader has to check the count against
         // what the block holds before it reserves memory.
         w.WriteInt(INT32_MAX);
         w.WriteBytes("abc", 3);
         w.WriteEnd();
       },
       [&](TWStreamer& r) { StreamReader_GraphUserIconsRec(icons, r); }},
      {"real curve-point count 2^31-1",
       [](TWStreamer& w) {
         w.WriteBegin(2);
         // The same for real points, where the count multiplied by 8 no longer fits into 32 bits.
         w.WriteInt(INT32_MAX);
         for (int i = 0; i < 3; ++i) w.WriteBoolean(false);
         w.WriteZahl(1.0);
         w.WriteEnd();
       },
       [&](TWStreamer& r) { StreamReader_CurvePointsRec(points, r); }},
      {"complex curve-point count beyond the block",
       [](TWStreamer& w) {
         w.WriteBegin(2);
         // Two complex points need 32 bytes and the block has 24. The shortfall is small, so a
         // mere limit on large counts would not notice it.
         w.WriteInt(2);
         w.WriteBoolean(false);
         w.WriteBoolean(true);
         w.WriteBoolean(false);
         w.WriteZahl(1.0);
         w.WriteZahl(2.0);
         w.WriteZahl(3.0);  // 24 of the 32 bytes
         w.WriteEnd();
       },
       [&](TWStreamer& r) { StreamReader_CurvePointsRec(points, r); }},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    auto w = TWStreamer::Create_Memory();
    c.write(*w);
    w->Reset();
    // A plain try block instead of EXPECT_THROW, since the text of the message is checked too.
    try {
      c.read(*w);
      ADD_FAILURE() << "no error";
    } catch (const EBrokenStream& e) {
      EXPECT_STREQ(e.what(), "File reading error due to a broken data-stream.\r\nPlease contact us.");
    }
  }
  // A refused count must leave the targets empty, with no bytes taken over and no block allocated.
  EXPECT_EQ(s1.Size(), 0);
  EXPECT_FALSE(points.HasBlock());
}

TEST(XGFiler, BlockEndPastTheStreamIsBroken) {
  Samples s;
  auto w = TWStreamer::Create_Memory();
  StreamWriter_StyleCurveRec(s.curves, *w);
  std::vector<uint8_t> bytes = BytesOf(*w);
  const int64_t past = static_cast<int64_t>(bytes.size()) + 1000;
  // Offset 4 is the block's end position, 8 bytes long, right after the version word. It now
  // points 1000 bytes past the stream while the rest is intact.
  std::memcpy(bytes.data() + 4, &past, 8);
  auto r = StreamOf(bytes);
  TStyleCurveRec curves;
  EXPECT_THROW(StreamReader_StyleCurveRec(curves, *r), EBrokenStream);
  // A truncated block is as broken.
  bytes = BytesOf(*w);
  // Cuts off the 4-byte trailer and 6 bytes before it, so the end position in the header lies
  // beyond the data.
  bytes.resize(bytes.size() - 10);
  r = StreamOf(bytes);
  EXPECT_THROW(StreamReader_StyleCurveRec(curves, *r), EBrokenStream);
}

// ---------------------------------------------------------------------------------------------------------------
// The graph file

std::vector<uint8_t> GraphFileOf(TGraphTypes type, int32_t points, const std::string& info) {
  TestGraph g(type);
  // A recognisable id, so a test can tell that it came from the file and not from the new graph
  // that loads it.
  g.id = 77;
  g.Fill(points, info);
  auto s = TWStreamer::Create_Memory();
  Write_GraphFile(g, *s);
  return BytesOf(*s);
}

TEST(XGFilerGraphFile, FrameIsTheVersionStringThenOneBlock) {
  const std::vector<uint8_t> bytes = GraphFileOf(TGraphTypes::gt_Polar, 2, "p");
  // The string is stored as a 4-byte length and its characters, so 22 characters fill bytes 4 to
  // 25 and the block begins at 26.
  int32_t len = 0;
  std::memcpy(&len, bytes.data(), 4);
  ASSERT_EQ(len, 22);
  EXPECT_EQ(std::string(bytes.begin() + 4, bytes.begin() + 26), "Mertan Graph 000 1.000");
  int32_t word = 0;
  std::memcpy(&word, bytes.data() + 26, 4);
  EXPECT_EQ(word, 101);
  // 26 plus the 12 bytes of the block header: the graph type is the first thing in the block.
  EXPECT_EQ(bytes[38], 1);  // gt_Polar
  std::memcpy(&word, bytes.data() + bytes.size() - 4, 4);
  EXPECT_EQ(word, 101);

  TestGraph g(TGraphTypes::gt_Polar);
  Load_GraphFileBytes(g, bytes.data(), bytes.size());
  EXPECT_EQ(g.id, 77);
  EXPECT_EQ(g.points.N, 2);
  EXPECT_EQ(g.info, "p");
  // A successful load goes through each of these steps exactly once; the counters would show a
  // repeated or a missing one.
  EXPECT_EQ(g.trialGraphs, 1);
  EXPECT_EQ(g.clears, 1);
  EXPECT_EQ(g.afterLoads, 1);
  EXPECT_EQ(g.updates, 1);
}

TEST(XGFilerGraphFile, VersionStringIgnoresCase) {
  std::vector<uint8_t> bytes = GraphFileOf(TGraphTypes::gt_Cartesian, 1, "c");
  const std::string lower = "mertan graph 000 1.000";
  // The replacement has the same 22 characters, so the length in front of it and the block behind
  // it stay valid.
  std::copy(lower.begin(), lower.end(), bytes.begin() + 4);
  TestGraph g;
  Load_GraphFileBytes(g, bytes.data(), bytes.size());
  EXPECT_EQ(g.info, "c");
}

TEST(XGFilerGraphFile, FilesOfTheWrongKindLeaveTheGraph) {
  struct Case {
    const char* name;
    TGraphTypes window;
    std::vector<uint8_t> bytes;
    std::string error;  // empty: opens
  };
  std::vector<uint8_t> foreign = GraphFileOf(TGraphTypes::gt_Cartesian, 1, "x");
  // Byte 10 is the seventh character of the version string. The block behind it is intact, so the
  // refusal must come from the string alone.
  foreign[10] = 'X';
  std::vector<uint8_t> truncated = GraphFileOf(TGraphTypes::gt_Cartesian, 100, "long");
  // The loss is at the end and the version string is still right, so this file must be reported as
  // broken and not as foreign.
  truncated.resize(truncated.size() - 50);
  const std::string otherProgram =
      "File seems to be created by another program or by a new version of this application.";
  const std::string wrongType = "Cannot open this type of graph in this window";
  const std::string broken = "File reading error due to a broken data-stream.\r\nPlease contact us.";
  // Cartesian and polar windows open each other's files. The contour and balloon files here are
  // refused by a cartesian window, and both of those windows refuse a cartesian file.
  const Case cases[] = {
      {"polar in cartesian", TGraphTypes::gt_Cartesian, GraphFileOf(TGraphTypes::gt_Polar, 3, "new"), ""},
      {"cartesian in polar", TGraphTypes::gt_Polar, GraphFileOf(TGraphTypes::gt_Cartesian, 3, "new"), ""},
      {"contour in cartesian", TGraphTypes::gt_Cartesian, GraphFileOf(TGraphTypes::gt_Contour, 3, "new"), wrongType},
      {"balloon in cartesian", TGraphTypes::gt_Cartesian, GraphFileOf(TGraphTypes::gt_Ballon, 3, "new"), wrongType},
      {"cartesian in contour", TGraphTypes::gt_Contour, GraphFileOf(TGraphTypes::gt_Cartesian, 3, "new"), wrongType},
      {"cartesian in balloon", TGraphTypes::gt_Ballon, GraphFileOf(TGraphTypes::gt_Cartesian, 3, "new"), wrongType},
      {"balloon in balloon", TGraphTypes::gt_Ballon, GraphFileOf(TGraphTypes::gt_Ballon, 3, "new"), ""},
      {"foreign", TGraphTypes::gt_Cartesian, foreign, otherProgram},
      {"empty", TGraphTypes::gt_Cartesian, {}, otherProgram},
      {"truncated", TGraphTypes::gt_Cartesian, truncated, broken},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    TestGraph g(c.window);
    // The window holds its own data before the load, so a refused file can be seen to leave it
    // alone.
    g.Fill(5, "kept");
    std::string error;
    try {
      Load_GraphFileBytes(g, c.bytes.data(), c.bytes.size());
    } catch (const Exception& e) {
      error = e.what();
    }
    EXPECT_EQ(error, c.error);
    if (c.error.empty()) {
      EXPECT_EQ(g.info, "new");
    } else {
      EXPECT_EQ(g.info, "kept");
      EXPECT_EQ(g.points.N, 5);
      // The graph must not be cleared until the file is known to be good, or a refused one would
      // cost the user the open graph.
      EXPECT_EQ(g.clears, 0);
    }
  }
  // The table has no row for a contour file in a contour window, so this pair is asked for
  // directly.
  EXPECT_TRUE(Can_OpenGraphFileType(TGraphTypes::gt_Contour, TGraphTypes::gt_Contour));
}

// Gives each test a folder of its own. Process id and test name are both in the folder's name, so
// tests running at the same time do not meet in one folder.
class XGFilerGraphFileOnDisk : public ::testing::Test {
 protected:
  void SetUp() override {
    folder_ =
        std::filesystem::temp_directory_path() / ("xg_filer_" + std::to_string(::getpid()) + "_" +
                                                  ::testing::UnitTest::GetInstance()->current_test_info()->name());
    std::filesystem::create_directories(folder_);
  }
  // Removes the folder with everything in it, also after a failed expectation.
  void TearDown() override { std::filesystem::remove_all(folder_); }
  std::string Path(const char* name) const { return (folder_ / name).string(); }
  static std::string Contents(const std::string& path) {
    // Binary mode keeps the bytes as they are on platforms that translate line ends. A file that
    // cannot be opened gives an empty string.
    std::ifstream in(path, std::ios::binary);
    return {std::istreambuf_iterator<char>(in), {}};
  }
  std::filesystem::path folder_;
};

TEST_F(XGFilerGraphFileOnDisk, SaveReplacesTheFileOnlyWhenComplete) {
  const std::string path = Path("g.grf");
  TestGraph g;
  g.Fill(4, "first");
  Save_GraphFile(g, path);
  const std::string before = Contents(path);

  g.Fill(8, "second");
  // Makes the graph throw while it is being written, after some output has already been produced.
  g.failAfterPoints = true;
  EXPECT_THROW(Save_GraphFile(g, path), std::runtime_error);
  // The old file must be unchanged byte for byte, so the new content may not go straight into it.
  EXPECT_EQ(Contents(path), before);
  // Counts the entries of the folder: just g.grf may be there after the failed save.
  EXPECT_EQ(std::distance(std::filesystem::directory_iterator(folder_), std::filesystem::directory_iterator()),
            1);  // no temporary left

  TestGraph loaded;
  Load_GraphFile(loaded, path);
  // The surviving file is also opened, which shows that it is still a complete graph file with the
  // first content.
  EXPECT_EQ(loaded.info, "first");
  EXPECT_THROW(Load_GraphFile(loaded, Path("missing.grf")), EStreamError);
}

}  // namespace filer_test
