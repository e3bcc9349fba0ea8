// Drives the record-block readers of graph and style streams and the graph-file frame over arbitrary bytes: the
// first byte picks the reader, the rest is the stream it reads.  Any outcome other than a clean read or the
// library's own stream errors (broken stream, wrong file version, wrong graph type) is a finding; so is a read that
// is clean but leaves a record whose block does not match its count.

#include <cstddef>
#include <cstdint>
#include <functional>
#include <memory>

#include "../../../support/TestGraphFileTarget.h"
#include "ByteStream.h"
#include "W_Stream.h"
#include "XG_Filer.h"
#include "XG_HSL_Utils.h"
#include "XG_Style_Records.h"

namespace {

struct Records {
  TGraphLegendFormatRec legendFormat;
  TGraphStepRec step;
  TIsoGridRec iso;
  TStyleRangeRec range;
  TAxisRangeArr ranges;
  TAxisPrevRangeArr prevRanges;
  TAxisPrevRangeMat prevMat;
  TAxisStepArr steps;
  TAxisTypeArr types;
  TIsoGridArr isos;
  TContourRenderLevelArr renderLevels;
  TStyleGridStyleRec grid;
  LegacyAxisValues legacy;
  TStyleSpacingRec spacing;
  TStyleGraphFontRec font;
  TStyleCurveRec curves;
  MemoryByteStream icon1, icon2;
  TGraphUserIconsRec icons;
  TStyleLegendsRec legends;
  TStyleDefRangeRec defRange;
  TStyleRangeLevelRec rangeLevel;
  TStyleBallonRec ballon;
  TGraphCopyPicRec copyPic;
  TCurvePointsRec points;
  TCurvePaintStyleRec paintStyle;
  TBallonScaleRec ballonScale;
  TBallonScaleRotRec ballonRot;
  TGraphDefRangeSet defRangeSet;
  TBallonMeshViewSet meshViewSet;
  TGraphDoExtPaintSet extPaintSet;
  TBkGroundHSLArr bk;
  TGridLineHSLArr gl;
  TGridItemHSLArr gi;
  TContourOutlineHSLArr co;
  TCurveHSLArr cu;
  Records() {
    icons.Stream1 = &icon1;
    icons.Stream2 = nullptr;  // the reader skips the bytes of an icon without a stream
  }
};

using Reader = std::function<void(Records&, TWStreamer&)>;

const Reader kReaders[] = {
    [](Records& r, TWStreamer& s) { StreamReader_GraphLegendFormatRec(r.legendFormat, s); },
    [](Records& r, TWStreamer& s) { StreamReader_GraphStepRec(r.step, s); },
    [](Records& r, TWStreamer& s) { StreamReader_IsoGridRec(r.iso, s); },
    [](Records& r, TWStreamer& s) { StreamReader_StyleRangeRec(r.range, s); },
    [](Records& r, TWStreamer& s) { StreamReader_AxisRangeArr(r.ranges, s); },
    [](Records& r, TWStreamer& s) { StreamReader_AxisPrevRangeArr(r.prevRanges, s); },
    [](Records& r, TWStreamer& s) { StreamReader_AxisPrevRangeMat(r.prevMat, s); },
    [](Records& r, TWStreamer& s) { StreamReader_AxisStepArr(r.steps, s); },
    [](Records& r, TWStreamer& s) { StreamReader_AxisTypeArr(r.types, s); },
    [](Records& r, TWStreamer& s) { StreamReader_IsoGridArr(r.isos, s); },
    [](Records& r, TWStreamer& s) { StreamReader_ContourRenderLevelArr(r.renderLevels, s); },
    [](Records& r, TWStreamer& s) { StreamReader_StyleGridStyleRec(r.grid, s); },
    [](Records& r, TWStreamer& s) { StreamReader_StyleLegacyAxis(r.legacy, s); },
    [](Records& r, TWStreamer& s) { StreamReader_StyleSpacingRec(r.spacing, s); },
    [](Records& r, TWStreamer& s) { StreamReader_StyleGraphFontRec(r.font, s); },
    [](Records&, TWStreamer& s) { StreamReader_StyleReservedBlock(s); },
    [](Records& r, TWStreamer& s) { StreamReader_StyleCurveRec(r.curves, s); },
    [](Records& r, TWStreamer& s) { StreamReader_GraphUserIconsRec(r.icons, s); },
    [](Records& r, TWStreamer& s) { StreamReader_StyleLegendsRec(r.legends, s); },
    [](Records& r, TWStreamer& s) { StreamReader_StyleDefRangeRec(r.defRange, s); },
    [](Records& r, TWStreamer& s) { StreamReader_StyleRangeLevelRec(r.rangeLevel, s); },
    [](Records& r, TWStreamer& s) { StreamReader_StyleBallonRec(r.ballon, s); },
    [](Records& r, TWStreamer& s) { StreamReader_GraphCopyPicRec(r.copyPic, s); },
    [](Records& r, TWStreamer& s) { StreamReader_CurvePointsRec(r.points, s); },
    [](Records& r, TWStreamer& s) { StreamReader_CurvePaintStyleRec(r.paintStyle, s); },
    [](Records& r, TWStreamer& s) { StreamReader_BallonScaleRec(r.ballonScale, s); },
    [](Records& r, TWStreamer& s) { StreamReader_BallonScaleRotRec(r.ballonRot, s); },
    [](Records& r, TWStreamer& s) { StreamReader_GraphDefRangeSet(r.defRangeSet, s); },
    [](Records& r, TWStreamer& s) { StreamReader_BallonMeshViewSet(r.meshViewSet, s); },
    [](Records& r, TWStreamer& s) { StreamReader_GraphDoExtPaintSet(r.extPaintSet, s); },
    [](Records& r, TWStreamer& s) { StreamReader_BkGroundHSLArr(r.bk, s); },
    [](Records& r, TWStreamer& s) { StreamReader_GridLineHSLArr(r.gl, s); },
    [](Records& r, TWStreamer& s) { StreamReader_GridItemHSLArr(r.gi, s); },
    [](Records& r, TWStreamer& s) { StreamReader_ContourOutlineHSLArr(r.co, s); },
    [](Records& r, TWStreamer& s) { StreamReader_CurveHSLArr(r.cu, s); },
};
constexpr std::size_t kReaderCount = sizeof(kReaders) / sizeof(kReaders[0]);

void CheckPoints(const TCurvePointsRec& p) {
  // A clean read leaves a block of exactly N values, or none for shared or empty points.
  const bool expectBlock = p.N > 0 && !p.IsShared;
  if (p.N < 0 || p.HasBlock() != expectBlock || (expectBlock && p.BlockCount() != p.N)) __builtin_trap();
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, std::size_t size) {
  if (size == 0) return 0;
  const uint8_t selector = data[0];
  const uint8_t* bytes = data + 1;
  const std::size_t count = size - 1;

  if (selector >= 0xF0) {
    // The graph-file frame, into each kind of window.
    graphfiletest::TestGraph graph(static_cast<TGraphTypes>(selector & 3));
    graph.Fill(3, "before");
    try {
      Load_GraphFileBytes(graph, bytes, count);
      CheckPoints(graph.points);
    } catch (const EBrokenStream&) {
    } catch (const EFileVersion&) {
    } catch (const EGraphTypeOpen&) {
    }
    return 0;
  }

  Records records;
  auto streamer = TWStreamer::Create_OnStream(std::make_unique<TWMemoryReadOnlyStream>(bytes, count));
  // Several records in a row, as a style stream holds them.
  for (std::size_t k = selector % kReaderCount; !streamer->Eof(); k = (k + 1) % kReaderCount) {
    try {
      kReaders[k](records, *streamer);
      CheckPoints(records.points);
    } catch (const EBrokenStream&) {
      break;
    }
  }
  return 0;
}
