/*
 * Converts graph styles, axis tables, curve data and whole graph files to and from a binary stream
 * of nested, versioned blocks. Writers and readers come in pairs that must agree field by field: a
 * writer stores the newest version, and its reader uses the stored version to pass over fields
 * that older blocks lack. Larger records call the pairs of their parts in the same order. Loading
 * a graph file builds on this: it first reads the file into a separate trial graph, then into the
 * real one, and puts the old state back if the second reading fails.
 */
#include "XG_Filer.h"

#include <algorithm>
#include <climits>
#include <cmath>
#include <vector>

#include "ByteStream.h"
#include "W_Files.h"
#include "W_Stream_Utils.h"

namespace xg_filer {

// Check number: a graph offered no trial graph to read a file into.
constexpr int32_t kCheckNoTrialGraph = 1154;

// Raw bytes in pieces a single stream call can take.
void WriteRaw(TWStreamer& s, const void* data, int64_t count) {
  // The stream call takes a 32-bit length, so a count of 3,000,000,000 goes out as 2,147,483,647
  // bytes and then 852,516,353. A count of zero or less writes nothing.
  const auto* p = static_cast<const uint8_t*>(data);
  while (count > 0) {
    const int32_t n = static_cast<int32_t>(std::min<int64_t>(count, INT32_MAX));
    s.WriteBytes(p, n);
    p += n;
    count -= n;
  }
}

// Counterpart of WriteRaw with the same splitting. The buffer must already hold count bytes, so
// callers check a stored count and size the buffer first.
void ReadRaw(TWStreamer& s, void* data, int64_t count) {
  auto* p = static_cast<uint8_t*>(data);
  while (count > 0) {
    const int32_t n = static_cast<int32_t>(std::min<int64_t>(count, INT32_MAX));
    s.ReadBytes(p, n);
    p += n;
    count -= n;
  }
}

// A stored count of bytes: negative or beyond the block is damage.
void CheckByteCount(const TWStreamer& s, int64_t count) {
  if (count < 0 || count > s.BytesLeft()) throw EBrokenStream();
}

// The Bode types whose step rounding is stored: the stored order without btMag and btMagPhase.
constexpr std::array<TBodeTypes, 8> kStoredRoundingOrder = {btReal,  btImag,    btAmpl,      btPhase,
                                                            btLevel, btComplex, btAmplPhase, btLevelPhase};

// Calls fn on the entries of arr in the order the stream uses, which need not be the order of the
// enum. Writers and readers of the per-Bode-type tables share this one loop, so the two sides
// cannot drift apart. The entry is passed by reference, which lets a reading fn fill it in place.
template <class Arr, class Fn>
void ForStoredOrder(Arr& arr, Fn fn) {
  for (const TBodeTypes b : kStoredBodeTypeOrder) fn(arr[b]);
}

// The colour is stored even when ColorAuto is set, so the block has the same fields in both cases
// and a chosen colour survives a spell of automatic colouring.
void WriteSubFont(const TStyleGraphFontSubRec& f, TWStreamer& s) {
  s.WriteBegin(1);
  s.WriteInt(f.SizeDiff);
  StreamWriter_FontStyleSet(f.StyleSet, s);
  s.WriteBoolean(f.ColorAuto);
  s.WriteColor(f.Color);
  s.WriteEnd();
}

// Reads the fields in WriteSubFont's order; the size difference is corrected before the remaining
// fields are read. Just the upper side is corrected: a stored 100 becomes 0, while 99 and negative
// differences stay as they are.
void ReadSubFont(TStyleGraphFontSubRec& f, TWStreamer& s) {
  s.ReadBegin(1);
  s.ReadInt(f.SizeDiff);
  // Some early files hold nonsense differences; they mean "same size as the base font".
  if (f.SizeDiff >= 100) f.SizeDiff = 0;
  StreamReader_FontStyleSet(s, f.StyleSet);
  s.ReadBoolean(f.ColorAuto);
  s.ReadColor(f.Color);
  s.ReadEnd();
}

// Stores name, format, byte count and then the icon's bytes. A null stream is written as a count
// of 0, so the reader meets the same layout with or without an icon.
void WriteUserIcon(const std::string& name,
                   TUserIconFormatTypes format,
                   const MemoryByteStream* stream,
                   TWStreamer& s) {
  s.WriteString(name);
  s.WriteType(format);
  const int64_t size = stream != nullptr ? stream->Size() : 0;
  // The count field has 32 bits, so a larger icon is refused instead of being stored with a
  // truncated length.
  if (size > INT32_MAX) throw EIntOverflow();
  s.WriteInt(static_cast<int32_t>(size));
  if (size > 0) WriteRaw(s, stream->Memory(), size);
}

// Fills the stream the caller supplies and never creates one. A null stream is allowed: name and
// format are still delivered and the icon's bytes are passed over.
void ReadUserIcon(std::string& name, TUserIconFormatTypes& format, MemoryByteStream* stream, TWStreamer& s) {
  s.ReadString(name);
  s.ReadType(format);
  int32_t count = 0;
  s.ReadInt(count);
  // Cleared before the count is looked at, so that a file without an icon does not leave the
  // previous one in place.
  if (stream != nullptr) stream->Clear();
  if (count <= 0) return;
  // Checked before SetSize, so a damaged count ends in EBrokenStream and not in a huge allocation.
  CheckByteCount(s, count);
  if (stream == nullptr) {
    // The bytes have to be consumed even when nobody wants them, because the second icon or the
    // end of the block follows directly.
    s.ReadDummyBytes(count);
    return;
  }
  stream->SetSize(count);
  ReadRaw(s, stream->Memory(), count);
  // Rewinds, so that whoever uses the icon next starts at its first byte.
  stream->Seek(0);
}

// GridStyleBallon as numbered by version-6 styles.
enum class V6BallonGridStyle : uint8_t { None, GridLabels, Grid, Labels };
// The index is the number stored by version 6 and the value is the present enum member, so the
// order of this table is part of the file format and must not follow changes of the enum.
constexpr TGridStyleBallonTypes kFromV6[4] = {TGridStyleBallonTypes::gsb_None, TGridStyleBallonTypes::gsb_GridLabels,
                                              TGridStyleBallonTypes::gsb_Grid, TGridStyleBallonTypes::gsb_Labels};

// Searches kFromV6 backwards from value to index: gsb_Grid gives 2. A style that version 6 had no
// number for becomes GridLabels.
V6BallonGridStyle ToV6(TGridStyleBallonTypes t) {
  for (int i = 0; i < 4; ++i) {
    if (kFromV6[i] == t) return static_cast<V6BallonGridStyle>(i);
  }
  return V6BallonGridStyle::GridLabels;
}

// Reads the file version, opens the outer block and checks the graph type. On success the block is
// left open with the stream at the graph's content, so the caller reads that content and then
// calls ReadEnd. It mirrors the first three steps of Write_GraphFile.
void ReadGraphFileHeader(TWStreamer& s, TGraphTypes windowType) {
  if (!s.ReadFileVersion(kGraphFileVersion, true)) {
    throw EFileVersion(std::string(Get_FilesResString(SResOtherProgramFile)));
  }
  s.ReadBegin(1);
  // The type is read as a bare slot: an unknown graph type cannot be opened in any window.
  int32_t slot = 0;
  s.ReadInt(slot);
  // The low byte alone carries the type, so a slot of 0x0103 counts as ordinal 3.
  const int32_t ordinal = slot & 0xFF;
  // The ordinal is validated before the cast, so Can_OpenGraphFileType is asked about existing
  // graph types only.
  if (!IsValidOrdinal<TGraphTypes>(ordinal) || !Can_OpenGraphFileType(windowType, static_cast<TGraphTypes>(ordinal))) {
    throw EGraphTypeOpen();
  }
}

// Wraps bytes in memory as a streamer for reading. Both uses in Load_GraphFileBytes keep the bytes
// alive longer than the streamer, and a new use should do the same.
std::unique_ptr<TWStreamer> ViewOf(const uint8_t* data, std::size_t size) {
  return TWStreamer::Create_OnStream(std::make_unique<TWMemoryReadOnlyStream>(data, size));
}

}  // namespace xg_filer

// ---------------------------------------------------------------------------------------------------------------
// Sets

void StreamWriter_SetBits(uint32_t aBits, int32_t aMemberCount, TWStreamer& aStreamer) {
  // Writes the member count and then one boolean per member, lowest bit first: bits 101 with three
  // members become 3, true, false, true. The count must not exceed 32, the width of aBits.
  aStreamer.WriteBegin(1);
  aStreamer.WriteInt(aMemberCount);
  for (int32_t m = 0; m < aMemberCount; ++m) aStreamer.WriteBoolean(((aBits >> m) & 1u) != 0);
  aStreamer.WriteEnd();
}

// Rebuilds the bits from one boolean per member, but only when the stored count equals
// aMemberCount. Adding a member to a stored set therefore makes sets written earlier read as
// empty.
uint32_t StreamReader_SetBits(int32_t aMemberCount, TWStreamer& aStreamer) {
  uint32_t bits = 0;
  aStreamer.ReadBegin(1);
  int32_t count = 0;
  aStreamer.ReadInt(count);
  if (count == aMemberCount) {
    for (int32_t m = 0; m < count; ++m) {
      bool member = false;
      aStreamer.ReadBoolean(member);
      // A member past bit 31 is still read, to keep the stream in step, but has no bit to go to;
      // the test also avoids an undefined shift.
      if (member && m < 32) bits |= 1u << m;
    }
  } else {
    // A set of another size (a newer or older member list) cannot be mapped member by member: it reads as empty.
    xg_filer::CheckByteCount(aStreamer, count);
    // A boolean takes one byte in the stream, so the member count is also the number of bytes to
    // pass over.
    aStreamer.ReadDummyBytes(count);
  }
  aStreamer.ReadEnd();
  return bits;
}

// The set pairs from here on differ only in their enum. The writers pass the enum's own member
// count, so it follows the enum without a number to maintain here.
void StreamWriter_GraphDefRangeSet(TGraphDefRangeSet aSet, TWStreamer& aStreamer) {
  StreamWriter_Set(aSet, EnumTraits<TGraphDefRangeTypes>::Count, aStreamer);
}
void StreamReader_GraphDefRangeSet(TGraphDefRangeSet& aSet, TWStreamer& aStreamer) {
  StreamReader_Set(aSet, aStreamer);
}
void StreamWriter_BallonMeshViewSet(TBallonMeshViewSet aSet, TWStreamer& aStreamer) {
  StreamWriter_Set(aSet, EnumTraits<TBallonMeshViewTypes>::Count, aStreamer);
}
void StreamReader_BallonMeshViewSet(TBallonMeshViewSet& aSet, TWStreamer& aStreamer) {
  StreamReader_Set(aSet, aStreamer);
}
void StreamWriter_GraphDoExtPaintSet(TGraphDoExtPaintSet aSet, TWStreamer& aStreamer) {
  StreamWriter_Set(aSet, EnumTraits<TGraphDoExtPaintTypes>::Count, aStreamer);
}
void StreamReader_GraphDoExtPaintSet(TGraphDoExtPaintSet& aSet, TWStreamer& aStreamer) {
  StreamReader_Set(aSet, aStreamer);
}

// ---------------------------------------------------------------------------------------------------------------
// Axis records

void StreamWriter_GraphLegendFormatRec(const TGraphLegendFormatRec& aRec, TWStreamer& aStreamer) {
  aStreamer.WriteBegin(1);
  aStreamer.WriteType(aRec.DeciUnits.U);
  aStreamer.WriteInt(aRec.DeciUnits.D);
  aStreamer.WriteString(aRec.LegendStr);
  aStreamer.WriteBoolean(aRec.DefRangeActive);
  aStreamer.WriteEnd();
}

// The decimals are checked after the block is closed. When the check throws, the record already
// holds the damaged values, so a caller must not go on using it.
void StreamReader_GraphLegendFormatRec(TGraphLegendFormatRec& aRec, TWStreamer& aStreamer) {
  aStreamer.ReadBegin(1);
  aStreamer.ReadType(aRec.DeciUnits.U);
  aStreamer.ReadInt(aRec.DeciUnits.D);
  aStreamer.ReadString(aRec.LegendStr);
  aStreamer.ReadBoolean(aRec.DefRangeActive);
  aStreamer.ReadEnd();
  Check_StreamedLegendDecimals(aRec.DeciUnits.D);
}

// Accepts -99 to 99 inclusive and throws on anything outside. The legend formats and the legacy
// axis block share this limit.
void Check_StreamedLegendDecimals(int32_t aDecimals) {
  constexpr int32_t kMaxDecimals = 99;
  if (aDecimals < -kMaxDecimals || aDecimals > kMaxDecimals) throw EBrokenStream();
}

// The four dummy bytes sit between two live fields, so their number is part of the layout:
// changing it on one side would shift RoundingMode and Ratio.
void StreamWriter_GraphStepRec(const TGraphStepRec& aRec, TWStreamer& aStreamer) {
  aStreamer.WriteBegin(2);
  aStreamer.WriteZahl(aRec.Lin);
  aStreamer.WriteType(aRec.Log);
  aStreamer.WriteType(aRec.Oct);
  aStreamer.WriteDummyBytes(4);
  aStreamer.WriteType(aRec.RoundingMode);
  aStreamer.WriteZahl(aRec.Ratio);
  aStreamer.WriteEnd();
}

void StreamReader_GraphStepRec(TGraphStepRec& aRec, TWStreamer& aStreamer) {
  aStreamer.ReadBegin(2);
  aStreamer.ReadZahl(aRec.Lin);
  aStreamer.ReadType(aRec.Log);
  aStreamer.ReadType(aRec.Oct);
  aStreamer.ReadDummyBytes(4);
  aStreamer.ReadType(aRec.RoundingMode);
  // Ratio exists from block version 2 on; the second argument names that version.
  aStreamer.ReadZahl(aRec.Ratio, 2);
  aStreamer.ReadEnd();
}

// Holds one value for each pairing of a linear or logarithmic y axis with a linear or logarithmic
// x axis, all four stored whatever the mode. The leading dummy byte keeps the place of an unused
// field.
void StreamWriter_IsoGridRec(const TIsoGridRec& aRec, TWStreamer& aStreamer) {
  aStreamer.WriteBegin(1);
  aStreamer.WriteDummyBytes(1);
  aStreamer.WriteType(aRec.Mode);
  aStreamer.WriteZahl(aRec.yLin_xLin);
  aStreamer.WriteZahl(aRec.yLin_xLog);
  aStreamer.WriteZahl(aRec.yLog_xLin);
  aStreamer.WriteZahl(aRec.yLog_xLog);
  aStreamer.WriteEnd();
}

void StreamReader_IsoGridRec(TIsoGridRec& aRec, TWStreamer& aStreamer) {
  aStreamer.ReadBegin(1);
  aStreamer.ReadDummyBytes(1);
  aStreamer.ReadType(aRec.Mode);
  aStreamer.ReadZahl(aRec.yLin_xLin);
  aStreamer.ReadZahl(aRec.yLin_xLog);
  aStreamer.ReadZahl(aRec.yLog_xLin);
  aStreamer.ReadZahl(aRec.yLog_xLog);
  aStreamer.ReadEnd();
}

// The step and the default-range set are written as blocks of their own inside this one, so each
// keeps its own version apart from the 3 used here.
void StreamWriter_StyleRangeRec(const TStyleRangeRec& aRec, TWStreamer& aStreamer) {
  aStreamer.WriteBegin(3);
  aStreamer.WriteType(aRec.BodeType);
  aStreamer.WriteType(aRec.AxisType);
  aStreamer.WriteZahl(aRec.Range.min);
  aStreamer.WriteZahl(aRec.Range.max);
  aStreamer.WriteDummyBytes(16);
  aStreamer.WriteZahl(aRec.LigShift);
  StreamWriter_GraphStepRec(aRec.Step, aStreamer);
  aStreamer.WriteDummyBytes(1);
  StreamWriter_GraphDefRangeSet(aRec.DefRangeSet, aStreamer);
  aStreamer.WriteEnd();
}

// Accepts three layouts: version 1 ends after the step, version 2 adds one unused byte and version
// 3 adds the default-range set.
void StreamReader_StyleRangeRec(TStyleRangeRec& aRec, TWStreamer& aStreamer) {
  const int32_t version = aStreamer.ReadBegin(3);
  aStreamer.ReadType(aRec.BodeType);
  aStreamer.ReadType(aRec.AxisType);
  aStreamer.ReadZahl(aRec.Range.min);
  aStreamer.ReadZahl(aRec.Range.max);
  aStreamer.ReadDummyBytes(16);
  aStreamer.ReadZahl(aRec.LigShift);
  StreamReader_GraphStepRec(aRec.Step, aStreamer);
  aStreamer.ReadDummyBytes(1, 2);
  // The nested reader has no version argument of its own, so the test must stand here. Calling it
  // on an older block would take foreign bytes for a set.
  if (version >= 3) StreamReader_GraphDefRangeSet(aRec.DefRangeSet, aStreamer);
  aStreamer.ReadEnd();
}

// Written in the array's own order and marked version 2. That number tells the reader that no
// guess about the order is needed.
void StreamWriter_AxisRangeArr(const TAxisRangeArr& aArr, TWStreamer& aStreamer) {
  aStreamer.WriteBegin(2);
  for (const TMinMaxRec& r : aArr) aStreamer.WriteRange(r);
  aStreamer.WriteEnd();
}

// Reads the ranges into a copy first, because the order of a version 1 block can only be judged
// once the amplitude and phase entries have been seen.
void StreamReader_AxisRangeArr(TAxisRangeArr& aArr, TWStreamer& aStreamer) {
  const int32_t version = aStreamer.ReadBegin(2);
  TAxisRangeArr stored = aArr;
  for (TMinMaxRec& r : stored.Items) aStreamer.ReadRange(r);
  // Version 1 was written in the stored Bode-type order by some programs and in declaration order by others.  The
  // stored order shows in its amplitude entry (starting at 0) and its phase entry (a span of degrees).
  const TMinMaxRec& ampl = stored.Items[2];
  const TMinMaxRec& phase = stored.Items[4];
  // A version 1 block with amplitude 0 .. 2 and phase -180 .. 180 has a span of 360 and is taken
  // as stored order. A span of exactly 90, or an amplitude range starting elsewhere, leaves the
  // entries in declaration order.
  if (version < 2 && ampl.min == 0.0 && std::fabs(phase.max - phase.min) > 90.0) {
    // Entry i belongs to the Bode type at place i of the stored order, so it is moved there
    // instead of to slot i.
    for (std::size_t i = 0; i < kStoredBodeTypeOrder.size(); ++i) aArr[kStoredBodeTypeOrder[i]] = stored.Items[i];
  } else {
    aArr = stored;
  }
  aStreamer.ReadEnd();
}

// The depth count is stored ahead of the ranges, so the reader need not assume that the file has
// as many depths as the present array.
void StreamWriter_AxisPrevRangeArr(const TAxisPrevRangeArr& aArr, TWStreamer& aStreamer) {
  aStreamer.WriteBegin(1);
  aStreamer.WriteInt(kAxisPrevRangeCount);
  for (const TMinMaxRec& r : aArr) aStreamer.WriteRange(r);
  aStreamer.WriteEnd();
}

// The array is emptied first, so depths that the file does not supply end as default ranges and
// not as leftovers of the previous graph.
void StreamReader_AxisPrevRangeArr(TAxisPrevRangeArr& aArr, TWStreamer& aStreamer) {
  aArr = TAxisPrevRangeArr{};
  aStreamer.ReadBegin(1);
  int32_t count = 0;
  aStreamer.ReadInt(count);
  // A negative count reads as no history, and a count above the array's size stops at the last
  // slot, so the index below stays in bounds.
  count = std::clamp(count, 0, kAxisPrevRangeCount);
  for (int32_t i = 0; i < count; ++i) aStreamer.ReadRange(aArr[static_cast<std::size_t>(i)]);
  aStreamer.ReadEnd();
}

// Each history depth goes out as a complete range table with its own block and version. A change
// to the table's layout is therefore made in StreamWriter_AxisRangeArr and reaches this matrix by
// itself.
void StreamWriter_AxisPrevRangeMat(const TAxisPrevRangeMat& aMat, TWStreamer& aStreamer) {
  aStreamer.WriteBegin(1);
  aStreamer.WriteInt(kAxisPrevRangeCount);
  for (const TAxisRangeArr& row : aMat) StreamWriter_AxisRangeArr(row, aStreamer);
  aStreamer.WriteEnd();
}

// Same clamping and prior emptying as in StreamReader_AxisPrevRangeArr. Because every row is read
// by StreamReader_AxisRangeArr, the order of version 1 entries is judged row by row.
void StreamReader_AxisPrevRangeMat(TAxisPrevRangeMat& aMat, TWStreamer& aStreamer) {
  aMat = TAxisPrevRangeMat{};
  aStreamer.ReadBegin(1);
  int32_t count = 0;
  aStreamer.ReadInt(count);
  count = std::clamp(count, 0, kAxisPrevRangeCount);
  for (int32_t i = 0; i < count; ++i) StreamReader_AxisRangeArr(aMat[static_cast<std::size_t>(i)], aStreamer);
  aStreamer.ReadEnd();
}

// The table is stored as columns, not record by record, and in two consecutive blocks: the linear
// steps alone in the first, the other fields in the second. Both blocks must be written even if
// just one part is of interest, since the reader expects the pair.
void StreamWriter_AxisStepArr(const TAxisStepArr& aArr, TWStreamer& aStreamer) {
  aStreamer.WriteBegin(1);
  xg_filer::ForStoredOrder(aArr, [&](const TGraphStepRec& r) { aStreamer.WriteZahl(r.Lin); });
  aStreamer.WriteEnd();
  aStreamer.WriteBegin(3);
  // Eight types are written here while the other columns follow the full stored order, so this
  // loop cannot be replaced by ForStoredOrder without shifting the rest of the block.
  for (const TBodeTypes b : xg_filer::kStoredRoundingOrder) aStreamer.WriteType(aArr[b].RoundingMode);
  xg_filer::ForStoredOrder(aArr, [&](const TGraphStepRec& r) { aStreamer.WriteType(r.Log); });
  xg_filer::ForStoredOrder(aArr, [&](const TGraphStepRec& r) { aStreamer.WriteType(r.Oct); });
  aStreamer.WriteDummyBytes(40);
  xg_filer::ForStoredOrder(aArr, [&](const TGraphStepRec& r) { aStreamer.WriteZahl(r.Ratio); });
  aStreamer.WriteEnd();
}

// Reads the two blocks in turn. Only the second one has had several layouts: version 1 holds the
// rounding modes, version 2 adds the logarithmic and octave steps, version 3 the ratios.
void StreamReader_AxisStepArr(TAxisStepArr& aArr, TWStreamer& aStreamer) {
  aStreamer.ReadBegin(1);
  xg_filer::ForStoredOrder(aArr, [&](TGraphStepRec& r) { aStreamer.ReadZahl(r.Lin); });
  aStreamer.ReadEnd();
  const int32_t version = aStreamer.ReadBegin(3);
  // The magnitude views share their rounding with the amplitude views; their modes were never stored.
  for (const TBodeTypes b : xg_filer::kStoredRoundingOrder) aStreamer.ReadType(aArr[b].RoundingMode);
  if (version >= 2) {
    xg_filer::ForStoredOrder(aArr, [&](TGraphStepRec& r) { aStreamer.ReadType(r.Log); });
    xg_filer::ForStoredOrder(aArr, [&](TGraphStepRec& r) { aStreamer.ReadType(r.Oct); });
    // These 40 bytes lie between the octave steps and the ratios, so they must be consumed before
    // the version 3 column can be read.
    aStreamer.ReadDummyBytes(40);
  }
  if (version >= 3) xg_filer::ForStoredOrder(aArr, [&](TGraphStepRec& r) { aStreamer.ReadZahl(r.Ratio); });
  aStreamer.ReadEnd();
}

// One value per Bode type without a count, so the length of the block depends on the stored order
// table alone.
void StreamWriter_AxisTypeArr(const TAxisTypeArr& aArr, TWStreamer& aStreamer) {
  aStreamer.WriteBegin(1);
  xg_filer::ForStoredOrder(aArr, [&](const TAxisTypes& t) { aStreamer.WriteType(t); });
  aStreamer.WriteEnd();
}

void StreamReader_AxisTypeArr(TAxisTypeArr& aArr, TWStreamer& aStreamer) {
  aStreamer.ReadBegin(1);
  xg_filer::ForStoredOrder(aArr, [&](TAxisTypes& t) { aStreamer.ReadType(t); });
  aStreamer.ReadEnd();
}

// Each entry is a nested block written by StreamWriter_IsoGridRec, which lets the record gain
// fields without a new version for the table.
void StreamWriter_IsoGridArr(const TIsoGridArr& aArr, TWStreamer& aStreamer) {
  aStreamer.WriteBegin(1);
  xg_filer::ForStoredOrder(aArr, [&](const TIsoGridRec& r) { StreamWriter_IsoGridRec(r, aStreamer); });
  aStreamer.WriteEnd();
}

void StreamReader_IsoGridArr(TIsoGridArr& aArr, TWStreamer& aStreamer) {
  aStreamer.ReadBegin(1);
  xg_filer::ForStoredOrder(aArr, [&](TIsoGridRec& r) { StreamReader_IsoGridRec(r, aStreamer); });
  aStreamer.ReadEnd();
}

// The level type and its value travel together; the value is stored for every type, so reading
// needs no case distinction.
void StreamWriter_ContourRenderLevelRec(const TContourRenderLevelRec& aRec, TWStreamer& aStreamer) {
  aStreamer.WriteBegin(1);
  aStreamer.WriteType(aRec.RenderLevelType);
  aStreamer.WriteZahl(aRec.Value);
  aStreamer.WriteEnd();
}

void StreamReader_ContourRenderLevelRec(TContourRenderLevelRec& aRec, TWStreamer& aStreamer) {
  aStreamer.ReadBegin(1);
  aStreamer.ReadType(aRec.RenderLevelType);
  aStreamer.ReadZahl(aRec.Value);
  aStreamer.ReadEnd();
}

// Nested blocks again, in the stored Bode-type order shared with the axis tables.
void StreamWriter_ContourRenderLevelArr(const TContourRenderLevelArr& aArr, TWStreamer& aStreamer) {
  aStreamer.WriteBegin(1);
  xg_filer::ForStoredOrder(aArr,
                           [&](const TContourRenderLevelRec& r) { StreamWriter_ContourRenderLevelRec(r, aStreamer); });
  aStreamer.WriteEnd();
}

void StreamReader_ContourRenderLevelArr(TContourRenderLevelArr& aArr, TWStreamer& aStreamer) {
  aStreamer.ReadBegin(1);
  xg_filer::ForStoredOrder(aArr, [&](TContourRenderLevelRec& r) { StreamReader_ContourRenderLevelRec(r, aStreamer); });
  aStreamer.ReadEnd();
}

// ---------------------------------------------------------------------------------------------------------------
// Layout-style records

void StreamWriter_StyleGridStyleRec(const TStyleGridStyleRec& aRec, TWStreamer& aStreamer) {
  aStreamer.WriteBegin(7);
  // Three graph types are named one by one, which fixes their places in the file whatever the
  // enum's order. The balloon style has a field of its own near the end, because it uses a
  // different enum.
  aStreamer.WriteType(aRec.GridStyles[TGraphTypes::gt_Cartesian]);
  aStreamer.WriteType(aRec.GridStyles[TGraphTypes::gt_Polar]);
  aStreamer.WriteType(aRec.GridStyles[TGraphTypes::gt_Contour]);
  aStreamer.WriteType(aRec.SizingType);
  aStreamer.WriteZahl(aRec.AspectRatio);
  aStreamer.WriteType(aRec.GraphFrameType);
  aStreamer.WriteInt(aRec.GridLineWidth);
  aStreamer.WriteType(aRec.LegendLayout);
  aStreamer.WriteType(aRec.HeaderAlign);
  StreamWriter_BkGroundHSLArr(aRec.BkGroundHSLs, aStreamer);
  StreamWriter_GridLineHSLArr(aRec.GridLineHSLs, aStreamer);
  StreamWriter_GridItemHSLArr(aRec.GridItemHSLs, aStreamer);
  aStreamer.WriteType(aRec.UnitBracketType);
  aStreamer.WriteBoolean(aRec.ShowBodeType);
  aStreamer.WriteBoolean(aRec.LogDynAbsc);
  aStreamer.WriteBoolean(aRec.LogDynOrdi);
  aStreamer.WriteType(aRec.RightOrdi);
  aStreamer.WriteBoolean(aRec.HorizLegendCentered);
  aStreamer.WriteType(aRec.GridStyleBallon);
  aStreamer.WriteBoolean(aRec.ShowCoordAxisBallon);
  aStreamer.WriteEnd();
}

// Fields up to the three colour tables belong to every version. Those after them carry the version
// that introduced them as second argument, so a new field goes to the end with a higher number
// here and in the writer.
void StreamReader_StyleGridStyleRec(TStyleGridStyleRec& aRec, TWStreamer& aStreamer) {
  const int32_t version = aStreamer.ReadBegin(7);
  aStreamer.ReadType(aRec.GridStyles[TGraphTypes::gt_Cartesian]);
  aStreamer.ReadType(aRec.GridStyles[TGraphTypes::gt_Polar]);
  aStreamer.ReadType(aRec.GridStyles[TGraphTypes::gt_Contour]);
  aStreamer.ReadType(aRec.SizingType);
  aStreamer.ReadZahl(aRec.AspectRatio);
  aStreamer.ReadType(aRec.GraphFrameType);
  aStreamer.ReadInt(aRec.GridLineWidth);
  aStreamer.ReadType(aRec.LegendLayout);
  aStreamer.ReadType(aRec.HeaderAlign);
  StreamReader_BkGroundHSLArr(aRec.BkGroundHSLs, aStreamer);
  StreamReader_GridLineHSLArr(aRec.GridLineHSLs, aStreamer);
  StreamReader_GridItemHSLArr(aRec.GridItemHSLs, aStreamer);
  aStreamer.ReadType(aRec.UnitBracketType, 2);
  aStreamer.ReadBoolean(aRec.ShowBodeType, 2);
  aStreamer.ReadBoolean(aRec.LogDynAbsc, 3);
  aStreamer.ReadBoolean(aRec.LogDynOrdi, 3);
  aStreamer.ReadType(aRec.RightOrdi, 4);
  aStreamer.ReadBoolean(aRec.HorizLegendCentered, 5);
  // Only this version needs translating: earlier blocks have no balloon grid style, and version 7
  // stores the present numbering.
  if (version == 6) {
    // Version 6 numbered the balloon grid styles None, GridLabels, Grid, Labels.
    xg_filer::V6BallonGridStyle old = xg_filer::ToV6(aRec.GridStyleBallon);
    aStreamer.ReadType(old, 6, 0, 4);
    // A stored 2 means Grid in version 6, and kFromV6[2] gives gsb_Grid whatever number that
    // member has now.
    aRec.GridStyleBallon = xg_filer::kFromV6[static_cast<int>(old)];
  } else {
    aStreamer.ReadType(aRec.GridStyleBallon, 6);
  }
  aStreamer.ReadBoolean(aRec.ShowCoordAxisBallon, 6);
  aStreamer.ReadEnd();
}

// Derives the values of the old axis block from the present style records, so that the block can
// still be written although the style keeps no such record itself. The digits come from three
// different axes: Cartesian x, Contour y and the left Cartesian z.
LegacyAxisValues Make_LegacyAxisValues(const TStyleGridStyleRec& aGrid,
                                       const TStyleRangeLevelRec& aRangeLevel,
                                       const TStyleLegendsRec& aLegends) {
  LegacyAxisValues v;
  // A decade of amplitude is 20 dB, so 2.5 fixed decades give a range of 50 dB.
  v.dBRange = aRangeLevel.FixedDecades * 20.0;
  v.dBPerOctave = 5.0;
  v.LogAbscType = TGraphOldLogAbscTypes::gla_Continuous;
  v.LogOrdiType = TGraphOldLogOrdiTypes::glo_LogDecades;
  v.LogDynAbsc = aGrid.LogDynAbsc;
  v.LogDynOrdi = aGrid.LogDynOrdi;
  v.xDigits = aLegends.Cartesian.xAxis.DeciUnits.D;
  v.yDigits = aLegends.Contour.yAxis.DeciUnits.D;
  v.zDigits = aLegends.Cartesian.zLAxis.DeciUnits.D;
  return v;
}

// An inner block opens right after the outer one and holds three unused integers and the two dB
// values. The integers and the two constant booleans further down are placeholders whose sizes the
// reader relies on.
void StreamWriter_StyleLegacyAxis(const LegacyAxisValues& aValues, TWStreamer& aStreamer) {
  aStreamer.WriteBegin(1);
  aStreamer.WriteBegin(1);
  for (int i = 0; i < 3; ++i) aStreamer.WriteInt(0);
  aStreamer.WriteZahl(aValues.dBRange);
  aStreamer.WriteZahl(aValues.dBPerOctave);
  aStreamer.WriteEnd();
  aStreamer.WriteType(aValues.LogAbscType);
  aStreamer.WriteType(aValues.LogOrdiType);
  aStreamer.WriteBoolean(aValues.LogDynAbsc);
  aStreamer.WriteBoolean(aValues.LogDynOrdi);
  aStreamer.WriteBoolean(false);
  aStreamer.WriteBoolean(false);
  aStreamer.WriteInt(aValues.xDigits);
  aStreamer.WriteInt(aValues.yDigits);
  aStreamer.WriteInt(aValues.zDigits);
  aStreamer.WriteEnd();
}

void StreamReader_StyleLegacyAxis(LegacyAxisValues& aValues, TWStreamer& aStreamer) {
  aStreamer.ReadBegin(1);
  aStreamer.ReadBegin(1);
  // Twelve bytes are the three placeholder integers of the writer, four bytes each.
  aStreamer.ReadDummyBytes(12);
  aStreamer.ReadZahl(aValues.dBRange);
  aStreamer.ReadZahl(aValues.dBPerOctave);
  aStreamer.ReadEnd();
  aStreamer.ReadType(aValues.LogAbscType);
  aStreamer.ReadType(aValues.LogOrdiType);
  aStreamer.ReadBoolean(aValues.LogDynAbsc);
  aStreamer.ReadBoolean(aValues.LogDynOrdi);
  // The writer's two constant booleans, one byte each.
  aStreamer.ReadDummyBytes(2);
  aStreamer.ReadInt(aValues.xDigits);
  aStreamer.ReadInt(aValues.yDigits);
  aStreamer.ReadInt(aValues.zDigits);
  aStreamer.ReadEnd();
  // The digits are held to the same limits as legend decimals, so values taken over from this
  // block obey the rule of StreamReader_GraphLegendFormatRec.
  for (const int32_t d : {aValues.xDigits, aValues.yDigits, aValues.zDigits}) Check_StreamedLegendDecimals(d);
}

// The sides are stored as left, top, right, bottom, which differs from a grouping by kind; the
// reader depends on this sequence. No limit is applied here, so spacings must already lie within
// the 10000 that the reader accepts.
void StreamWriter_StyleSpacingRec(const TStyleSpacingRec& aRec, TWStreamer& aStreamer) {
  aStreamer.WriteBegin(2);
  aStreamer.WriteType(aRec.Units);
  aStreamer.WriteZahl(aRec.Spacer);
  aStreamer.WriteZahl(aRec.NumLegLeft);
  aStreamer.WriteZahl(aRec.Top);
  aStreamer.WriteZahl(aRec.NumLegRight);
  aStreamer.WriteZahl(aRec.Bottom);
  aStreamer.WriteZahl(aRec.ContourLevelLegendWidth);
  aStreamer.WriteInt(aRec.BallonGridSpacing);
  aStreamer.WriteEnd();
}

// Reads all fields, closes the block and then checks the result. Negative spacings are accepted
// down to -10000.
void StreamReader_StyleSpacingRec(TStyleSpacingRec& aRec, TWStreamer& aStreamer) {
  aStreamer.ReadBegin(2);
  aStreamer.ReadType(aRec.Units);
  aStreamer.ReadZahl(aRec.Spacer);
  aStreamer.ReadZahl(aRec.NumLegLeft);
  aStreamer.ReadZahl(aRec.Top);
  aStreamer.ReadZahl(aRec.NumLegRight);
  aStreamer.ReadZahl(aRec.Bottom);
  aStreamer.ReadZahl(aRec.ContourLevelLegendWidth);
  aStreamer.ReadInt(aRec.BallonGridSpacing, 2);
  aStreamer.ReadEnd();
  // Spacings (millimetres, inches or pixels) beyond any screen are damage: a layout turns them into pixel counts.
  constexpr double kMaxSpacing = 10000.0;
  for (double v :
       {aRec.Spacer, aRec.NumLegLeft, aRec.NumLegRight, aRec.ContourLevelLegendWidth, aRec.Top, aRec.Bottom}) {
    // The finite test is needed beside the comparison: a NaN compares false with any limit and
    // would pass the second test alone.
    if (!std::isfinite(v) || std::fabs(v) > kMaxSpacing) throw EBrokenStream();
  }
  // The grid spacing is an integer, so it needs the range test but no test for NaN or infinity.
  if (aRec.BallonGridSpacing < -kMaxSpacing || aRec.BallonGridSpacing > kMaxSpacing) throw EBrokenStream();
}

// The sub-fonts go out in the order of the array, while the reader names its slots: numbers,
// header, legends, marker, curve legends. The array must keep that order, and a further font would
// need a new version.
void StreamWriter_StyleGraphFontRec(const TStyleGraphFontRec& aRec, TWStreamer& aStreamer) {
  aStreamer.WriteBegin(2);
  aStreamer.WriteString(aRec.Name);
  aStreamer.WriteInt(aRec.Size);
  aStreamer.WriteBoolean(aRec.SizeGraphDyn);
  aStreamer.WriteBoolean(aRec.SizeLegendDyn);
  for (const TStyleGraphFontSubRec& f : aRec.Fonts) xg_filer::WriteSubFont(f, aStreamer);
  aStreamer.WriteEnd();
}

void StreamReader_StyleGraphFontRec(TStyleGraphFontRec& aRec, TWStreamer& aStreamer) {
  const int32_t version = aStreamer.ReadBegin(2);
  aStreamer.ReadString(aRec.Name);
  aStreamer.ReadInt(aRec.Size);
  aStreamer.ReadBoolean(aRec.SizeGraphDyn);
  aStreamer.ReadBoolean(aRec.SizeLegendDyn);
  // Named slots instead of a loop over the array, because a version 1 block holds just these four
  // fonts.
  for (const auto t : {TGraphLegendTypes::glg_Numbers, TGraphLegendTypes::glg_Header, TGraphLegendTypes::glg_Legends,
                       TGraphLegendTypes::glg_Marker}) {
    xg_filer::ReadSubFont(aRec.Fonts[t], aStreamer);
  }
  if (version >= 2) {
    xg_filer::ReadSubFont(aRec.Fonts[TGraphLegendTypes::glg_CurveLegends], aStreamer);
  } else {
    // Version 1 drew the curve legends with the legend font.
    aRec.Fonts[TGraphLegendTypes::glg_CurveLegends] = aRec.Fonts[TGraphLegendTypes::glg_Legends];
  }
  aStreamer.ReadEnd();
}

// Writes two equal groups of four unused bytes and a nested block with 32 more. It carries no
// information but must be written where the reader expects it, or the following record would be
// misread.
void StreamWriter_StyleReservedBlock(TWStreamer& aStreamer) {
  aStreamer.WriteBegin(1);
  for (int i = 0; i < 2; ++i) {
    aStreamer.WriteDummyBytes(4);
    aStreamer.WriteBegin(1);
    aStreamer.WriteDummyBytes(32);
    aStreamer.WriteEnd();
  }
  aStreamer.WriteEnd();
}

// Consumes the reserved block with the same nesting as the writer and delivers nothing.
void StreamReader_StyleReservedBlock(TWStreamer& aStreamer) {
  aStreamer.ReadBegin(1);
  for (int i = 0; i < 2; ++i) {
    aStreamer.ReadDummyBytes(4);
    aStreamer.ReadBegin(1);
    aStreamer.ReadDummyBytes(32);
    aStreamer.ReadEnd();
  }
  aStreamer.ReadEnd();
}

void StreamWriter_StyleCurveRec(const TStyleCurveRec& aRec, TWStreamer& aStreamer) {
  aStreamer.WriteBegin(3);
  aStreamer.WriteType(aRec.StyleMain);
  aStreamer.WriteType(aRec.StyleSub);
  aStreamer.WriteInt(aRec.LineWidth);
  aStreamer.WriteBoolean(aRec.HaveSymbols);
  aStreamer.WriteType(aRec.Outline);
  StreamWriter_CurveHSLArr(aRec.HSLs, aStreamer);
  aStreamer.WriteType(aRec.SymbolDensity);
  aStreamer.WriteBoolean(aRec.DrawDimmed);
  aStreamer.WriteType(aRec.BarType);
  aStreamer.WriteType(aRec.SpikeType);
  aStreamer.WriteBoolean(aRec.BarFromBottom);
  aStreamer.WriteEnd();
}

// Symbol density and dimmed drawing came with version 2, the bar and spike fields with version 3.
// Everything before them, the colour table included, is read from any version.
void StreamReader_StyleCurveRec(TStyleCurveRec& aRec, TWStreamer& aStreamer) {
  aStreamer.ReadBegin(3);
  aStreamer.ReadType(aRec.StyleMain);
  aStreamer.ReadType(aRec.StyleSub);
  aStreamer.ReadInt(aRec.LineWidth);
  aStreamer.ReadBoolean(aRec.HaveSymbols);
  aStreamer.ReadType(aRec.Outline);
  StreamReader_CurveHSLArr(aRec.HSLs, aStreamer);
  aStreamer.ReadType(aRec.SymbolDensity, 2);
  aStreamer.ReadBoolean(aRec.DrawDimmed, 2);
  aStreamer.ReadType(aRec.BarType, 3);
  aStreamer.ReadType(aRec.SpikeType, 3);
  aStreamer.ReadBoolean(aRec.BarFromBottom, 3);
  aStreamer.ReadEnd();
}

// The record points to its icon streams, and either pointer may be null; WriteUserIcon then stores
// an icon without bytes.
void StreamWriter_GraphUserIconsRec(const TGraphUserIconsRec& aRec, TWStreamer& aStreamer) {
  aStreamer.WriteBegin(1);
  aStreamer.WriteBoolean(aRec.Show);
  aStreamer.WriteBoolean(aRec.Transparent);
  aStreamer.WriteType(aRec.IconPos);
  xg_filer::WriteUserIcon(aRec.Name1, aRec.IconFormat1, aRec.Stream1, aStreamer);
  xg_filer::WriteUserIcon(aRec.Name2, aRec.IconFormat2, aRec.Stream2, aStreamer);
  aStreamer.WriteEnd();
}

// Both icons are read even when Show is false, since the flag governs display and not the layout.
// Streams must be attached to the record beforehand to receive the bytes; without them the icons
// are passed over.
void StreamReader_GraphUserIconsRec(TGraphUserIconsRec& aRec, TWStreamer& aStreamer) {
  aStreamer.ReadBegin(1);
  aStreamer.ReadBoolean(aRec.Show);
  aStreamer.ReadBoolean(aRec.Transparent);
  aStreamer.ReadType(aRec.IconPos);
  xg_filer::ReadUserIcon(aRec.Name1, aRec.IconFormat1, aRec.Stream1, aStreamer);
  xg_filer::ReadUserIcon(aRec.Name2, aRec.IconFormat2, aRec.Stream2, aStreamer);
  aStreamer.ReadEnd();
}

// Nine legend formats follow without names or a count, so the pointer list here and the one in the
// reader must stay identical. The balloon axes come last in the order y, z, x, because x belongs
// to a later version than the other two.
void StreamWriter_StyleLegendsRec(const TStyleLegendsRec& aRec, TWStreamer& aStreamer) {
  aStreamer.WriteBegin(5);
  for (const TGraphLegendFormatRec* f :
       {&aRec.Cartesian.xAxis, &aRec.Cartesian.zLAxis, &aRec.Cartesian.zRAxis, &aRec.Polar.xAxis, &aRec.Polar.zLAxis,
        &aRec.Polar.zRAxis, &aRec.Contour.xAxis, &aRec.Contour.yAxis, &aRec.Contour.zAxis}) {
    StreamWriter_GraphLegendFormatRec(*f, aStreamer);
  }
  aStreamer.WriteDummyBytes(1);
  StreamWriter_GraphLegendFormatRec(aRec.Ballon.yAxis, aStreamer);
  StreamWriter_GraphLegendFormatRec(aRec.Ballon.zAxis, aStreamer);
  StreamWriter_GraphLegendFormatRec(aRec.Ballon.xAxis, aStreamer);
  aStreamer.WriteEnd();
}

// Blocks before version 3 have no balloon axes, and versions 3 and 4 have y and z but not x. An
// axis that the block lacks keeps what the caller had put into the record.
void StreamReader_StyleLegendsRec(TStyleLegendsRec& aRec, TWStreamer& aStreamer) {
  const int32_t version = aStreamer.ReadBegin(5);
  for (TGraphLegendFormatRec* f :
       {&aRec.Cartesian.xAxis, &aRec.Cartesian.zLAxis, &aRec.Cartesian.zRAxis, &aRec.Polar.xAxis, &aRec.Polar.zLAxis,
        &aRec.Polar.zRAxis, &aRec.Contour.xAxis, &aRec.Contour.yAxis, &aRec.Contour.zAxis}) {
    StreamReader_GraphLegendFormatRec(*f, aStreamer);
  }
  aStreamer.ReadDummyBytes(1, 2);
  if (version >= 3) {
    StreamReader_GraphLegendFormatRec(aRec.Ballon.yAxis, aStreamer);
    StreamReader_GraphLegendFormatRec(aRec.Ballon.zAxis, aStreamer);
  }
  if (version >= 5) StreamReader_GraphLegendFormatRec(aRec.Ballon.xAxis, aStreamer);
  aStreamer.ReadEnd();
}

// The fields are not grouped by graph type to the end: HasPolarType and the balloon x and y axes
// follow later than their neighbours in the record, at the places their versions gave them. Moving
// them to their groups would break the reading of stored styles.
void StreamWriter_StyleDefRangeRec(const TStyleDefRangeRec& aRec, TWStreamer& aStreamer) {
  aStreamer.WriteBegin(7);
  StreamWriter_StyleRangeRec(aRec.Cartesian.xAxis, aStreamer);
  StreamWriter_StyleRangeRec(aRec.Cartesian.zLAxis, aStreamer);
  StreamWriter_StyleRangeRec(aRec.Cartesian.zRAxis, aStreamer);
  StreamWriter_IsoGridRec(aRec.Cartesian.Iso_zLAxis, aStreamer);
  StreamWriter_IsoGridRec(aRec.Cartesian.Iso_zRAxis, aStreamer);
  aStreamer.WriteType(aRec.Polar.PolarType);
  StreamWriter_StyleRangeRec(aRec.Polar.zLAxis, aStreamer);
  StreamWriter_StyleRangeRec(aRec.Polar.zRAxis, aStreamer);
  StreamWriter_StyleRangeRec(aRec.Contour.xAxis, aStreamer);
  StreamWriter_StyleRangeRec(aRec.Contour.yAxis, aStreamer);
  StreamWriter_StyleRangeRec(aRec.Contour.zAxis, aStreamer);
  StreamWriter_IsoGridRec(aRec.Contour.Iso_yAxis, aStreamer);
  aStreamer.WriteDummyBytes(2);
  StreamWriter_StyleRangeRec(aRec.Ballon.zAxis, aStreamer);
  aStreamer.WriteBoolean(aRec.Polar.HasPolarType);
  StreamWriter_StyleRangeRec(aRec.Ballon.xAxis, aStreamer);
  StreamWriter_StyleRangeRec(aRec.Ballon.yAxis, aStreamer);
  StreamWriter_IsoGridRec(aRec.Ballon.Iso_yAxis, aStreamer);
  aStreamer.WriteEnd();
}

// The nested axis and grid readers are guarded by explicit version tests, while plain fields carry
// their version as an argument. Both forms have to follow the sequence of the writer.
void StreamReader_StyleDefRangeRec(TStyleDefRangeRec& aRec, TWStreamer& aStreamer) {
  const int32_t version = aStreamer.ReadBegin(7);
  StreamReader_StyleRangeRec(aRec.Cartesian.xAxis, aStreamer);
  StreamReader_StyleRangeRec(aRec.Cartesian.zLAxis, aStreamer);
  StreamReader_StyleRangeRec(aRec.Cartesian.zRAxis, aStreamer);
  StreamReader_IsoGridRec(aRec.Cartesian.Iso_zLAxis, aStreamer);
  StreamReader_IsoGridRec(aRec.Cartesian.Iso_zRAxis, aStreamer);
  aStreamer.ReadType(aRec.Polar.PolarType);
  StreamReader_StyleRangeRec(aRec.Polar.zLAxis, aStreamer);
  StreamReader_StyleRangeRec(aRec.Polar.zRAxis, aStreamer);
  StreamReader_StyleRangeRec(aRec.Contour.xAxis, aStreamer);
  StreamReader_StyleRangeRec(aRec.Contour.yAxis, aStreamer);
  StreamReader_StyleRangeRec(aRec.Contour.zAxis, aStreamer);
  StreamReader_IsoGridRec(aRec.Contour.Iso_yAxis, aStreamer);
  // The writer puts out these two bytes in one call; they are read singly because the first exists
  // from version 2 and the second from version 3.
  aStreamer.ReadDummyBytes(1, 2);
  aStreamer.ReadDummyBytes(1, 3);
  if (version >= 4) StreamReader_StyleRangeRec(aRec.Ballon.zAxis, aStreamer);
  aStreamer.ReadBoolean(aRec.Polar.HasPolarType, 6);
  // The two balloon axes and the grid between them belong together: a block has all three or none
  // of them.
  if (version >= 7) {
    StreamReader_StyleRangeRec(aRec.Ballon.xAxis, aStreamer);
    StreamReader_StyleRangeRec(aRec.Ballon.yAxis, aStreamer);
    StreamReader_IsoGridRec(aRec.Ballon.Iso_yAxis, aStreamer);
  }
  aStreamer.ReadEnd();
}

// Two plain values; FixedDecades is also the source of the dB range in Make_LegacyAxisValues.
void StreamWriter_StyleRangeLevelRec(const TStyleRangeLevelRec& aRec, TWStreamer& aStreamer) {
  aStreamer.WriteBegin(1);
  aStreamer.WriteZahl(aRec.FixeddB);
  aStreamer.WriteZahl(aRec.FixedDecades);
  aStreamer.WriteEnd();
}

void StreamReader_StyleRangeLevelRec(TStyleRangeLevelRec& aRec, TWStreamer& aStreamer) {
  aStreamer.ReadBegin(1);
  aStreamer.ReadZahl(aRec.FixeddB);
  aStreamer.ReadZahl(aRec.FixedDecades);
  aStreamer.ReadEnd();
}

void StreamWriter_StyleBallonRec(const TStyleBallonRec& aRec, TWStreamer& aStreamer) {
  aStreamer.WriteBegin(1);
  aStreamer.WriteZahl(aRec.MergeAngle);
  aStreamer.WriteEnd();
}

// The angle is taken as stored, with no range check at this point.
void StreamReader_StyleBallonRec(TStyleBallonRec& aRec, TWStreamer& aStreamer) {
  aStreamer.ReadBegin(1);
  aStreamer.ReadZahl(aRec.MergeAngle);
  aStreamer.ReadEnd();
}

// The paint items are a nested set block, so the number of items can change without a new version
// of this record.
void StreamWriter_GraphCopyPicRec(const TGraphCopyPicRec& aRec, TWStreamer& aStreamer) {
  aStreamer.WriteBegin(2);
  aStreamer.WriteType(aRec.Units);
  aStreamer.WriteZahl(aRec.GraphWidth);
  aStreamer.WriteZahl(aRec.GraphHeight);
  StreamWriter_GraphDoExtPaintSet(aRec.DoItems, aStreamer);
  aStreamer.WriteType(aRec.UserIconPos);
  aStreamer.WriteType(aRec.Bmp_PixelFormat);
  aStreamer.WriteDummyBytes(4);
  aStreamer.WriteType(aRec.CopyFormat);
  aStreamer.WriteType(aRec.SizingMode);
  aStreamer.WriteEnd();
}

// SizingMode is missing from version 1 blocks; the four dummy bytes before CopyFormat are present
// in both versions.
void StreamReader_GraphCopyPicRec(TGraphCopyPicRec& aRec, TWStreamer& aStreamer) {
  aStreamer.ReadBegin(2);
  aStreamer.ReadType(aRec.Units);
  aStreamer.ReadZahl(aRec.GraphWidth);
  aStreamer.ReadZahl(aRec.GraphHeight);
  StreamReader_GraphDoExtPaintSet(aRec.DoItems, aStreamer);
  aStreamer.ReadType(aRec.UserIconPos);
  aStreamer.ReadType(aRec.Bmp_PixelFormat);
  aStreamer.ReadDummyBytes(4);
  aStreamer.ReadType(aRec.CopyFormat);
  aStreamer.ReadType(aRec.SizingMode, 2);
  aStreamer.ReadEnd();
}

// ---------------------------------------------------------------------------------------------------------------
// Curve, paint-style and balloon records

void RunWriter_CurvePointsRec(const TCurvePointsRec& aRec, TWFieldWriter& aRun) {
  // Stores the count and three flags, then the raw values unless the points are shared. For shared
  // points the count alone is kept, because their values are stored elsewhere.
  aRun.Begin(2);
  aRun.Int(aRec.N);
  aRun.Boolean(aRec.IsShared);
  aRun.Boolean(aRec.IsVector);
  aRun.Boolean(aRec.IsContPhase);
  if (aRec.N > 0 && !aRec.IsShared) {
    // The size of one value depends on the record's flags, as does the choice between the C and R
    // pointers below; both must describe the same block.
    const int64_t valueSize = Get_CurvePointsValueSize(aRec);
    // A block shorter than N (a record whose N was set without reallocating) is completed with zeros, so the
    // stream always holds the N values it announces.
    const int64_t have = std::min<int64_t>(aRec.BlockCount(), aRec.N);
    const void* values = aRec.IsVector ? static_cast<const void*>(aRec.C()) : static_cast<const void*>(aRec.R());
    if (have > 0) aRun.Bytes(values, have * valueSize);
    // With N of 100, a block of 60 and values of 8 bytes, 480 bytes are copied and 320 zero bytes
    // follow. Without any block the whole stretch is zeros.
    if (have < aRec.N) {
      const std::vector<uint8_t> zeros(static_cast<std::size_t>((aRec.N - have) * valueSize), 0);
      aRun.Bytes(zeros.data(), static_cast<int64_t>(zeros.size()));
    }
  }
  aRun.End();
}

// Writes the block as a run of its own on the streamer. Use RunWriter_CurvePointsRec directly when
// a larger record already has a run open.
void StreamWriter_CurvePointsRec(const TCurvePointsRec& aRec, TWStreamer& aStreamer) {
  TWFieldWriter run(aStreamer);
  RunWriter_CurvePointsRec(aRec, run);
  run.Finish();
}

namespace xg_filer {

// A value block copied out of the run in pieces of 1 KB, the odd piece first, so that every piece fetches the bytes
// after it ahead (the last one the fields that follow the block).  One copy of a whole block of a few KB is done by
// the library's string-move instruction, which on a block just read from memory waits for every line in turn;
// copies of 1 KB run as vector loads and stores that the fetched-ahead lines keep busy.  The bytes are the same.
void ReadValuePieces(TWFieldReader& aRun, void* aValues, int64_t aBytes) {
  constexpr int64_t kPiece = 1024;
  auto* to = static_cast<uint8_t*>(aValues);
  // The remainder goes first: 2500 bytes are read as 452, 1024 and 1024, which leaves full pieces
  // for the rest.
  int64_t piece = aBytes % kPiece;
  // An even multiple such as 2048 would otherwise begin with a read of zero bytes.
  if (piece == 0) piece = kPiece;
  for (int64_t done = 0; done < aBytes; done += piece, piece = kPiece) aRun.Bytes(to + done, piece);
}

// The content of the points block (version 2).
void ReadCurvePoints(TCurvePointsRec& aRec, TWFieldReader& aRun) {
  int32_t n = 0;
  aRun.Int(n);
  aRun.Boolean(aRec.IsShared);
  aRun.Boolean(aRec.IsVector);
  // Version 1 blocks have no such flag, so it is reset first and does not carry over from the
  // record's earlier use.
  aRec.IsContPhase = false;
  aRun.Boolean(aRec.IsContPhase, 2);
  // The old block is released before the new count is examined, so a record that is reused ends
  // without old values even when the file holds none.
  Free_CurvePointsRec(aRec);
  if (n > 0 && !aRec.IsShared) {
    // Computed in 64 bits and after IsVector has been read, since the flag decides the value size.
    // A count of 1,000,000,000 with 16-byte values would overflow a 32-bit product.
    const int64_t bytes = static_cast<int64_t>(n) * Get_CurvePointsValueSize(aRec);
    // Tested before the allocation, so a damaged count cannot request memory for values that the
    // stream does not have.
    if (bytes > aRun.BytesLeft()) throw EBrokenStream();
    // The block is read into at once, so it is not cleared first; a read that fails leaves it cleared.
    Alloc_CurvePointsRecForOverwrite(aRec, n);
    void* values = aRec.IsVector ? static_cast<void*>(aRec.C()) : static_cast<void*>(aRec.R());
    try {
      ReadValuePieces(aRun, values, bytes);
    } catch (...) {
      // The allocation is not initialised, so a failure halfway would leave undefined values in a
      // record that claims n points. The error is then passed on.
      Clear_CurvePointsRec(aRec);
      throw;
    }
  } else {
    // Shared points keep their count (the values are the list's abscissa); a count below 1 is no points.
    aRec.N = n > 0 ? n : 0;
  }
}

// The content of the paint-style block (version 1).
void ReadCurvePaintStyle(TCurvePaintStyleRec& aRec, TWFieldReader& aRun) {
  // Matches the four dummy bytes that RunWriter_CurvePaintStyleRec puts in front of the colour
  // index.
  aRun.DummyBytes(4);
  aRun.Int(aRec.ColorIndex);
  aRun.Boolean(aRec.ForceSolid);
  aRun.Type(aRec.Symbol);
  aRun.Boolean(aRec.Hide);
}

// A record's block read by the streamer's run (the block may be the outermost one, inside which no run starts
// before the streamer has read its frame) or by the run of the enclosing block.
template <class Rec>
void ReadRecordBlock(TWStreamer& aStreamer, int32_t aVersion, Rec& aRec, void (*aContent)(Rec&, TWFieldReader&)) {
  aStreamer.ReadBegin(aVersion);
  {
    // The inner scope ends the run before ReadEnd is called, so the streamer closes the block
    // after the run has finished with it.
    TWFieldReader run(aStreamer);
    aContent(aRec, run);
  }
  aStreamer.ReadEnd();
}

// The same frame for a caller that already has a run open. Both overloads take the same content
// function, so a record reads identically alone and inside a larger block.
template <class Rec>
void ReadRecordBlock(TWFieldReader& aRun, int32_t aVersion, Rec& aRec, void (*aContent)(Rec&, TWFieldReader&)) {
  aRun.Begin(aVersion);
  aContent(aRec, aRun);
  aRun.End();
}

}  // namespace xg_filer

// For points nested in a larger record; the version 2 given here must match the one in
// RunWriter_CurvePointsRec.
void RunReader_CurvePointsRec(TCurvePointsRec& aRec, TWFieldReader& aRun) {
  xg_filer::ReadRecordBlock(aRun, 2, aRec, xg_filer::ReadCurvePoints);
}

void StreamReader_CurvePointsRec(TCurvePointsRec& aRec, TWStreamer& aStreamer) {
  xg_filer::ReadRecordBlock(aStreamer, 2, aRec, xg_filer::ReadCurvePoints);
}

// The layout has just one version, so a new field would need a higher number here, in both
// readers, and a version argument in ReadCurvePaintStyle.
void RunWriter_CurvePaintStyleRec(const TCurvePaintStyleRec& aRec, TWFieldWriter& aRun) {
  aRun.Begin(1);
  aRun.DummyBytes(4);
  aRun.Int(aRec.ColorIndex);
  aRun.Boolean(aRec.ForceSolid);
  aRun.Type(aRec.Symbol);
  aRun.Boolean(aRec.Hide);
  aRun.End();
}

// Stand-alone form, built like StreamWriter_CurvePointsRec: it opens a run, writes the block and
// finishes the run.
void StreamWriter_CurvePaintStyleRec(const TCurvePaintStyleRec& aRec, TWStreamer& aStreamer) {
  TWFieldWriter run(aStreamer);
  RunWriter_CurvePaintStyleRec(aRec, run);
  run.Finish();
}

void RunReader_CurvePaintStyleRec(TCurvePaintStyleRec& aRec, TWFieldReader& aRun) {
  xg_filer::ReadRecordBlock(aRun, 1, aRec, xg_filer::ReadCurvePaintStyle);
}

void StreamReader_CurvePaintStyleRec(TCurvePaintStyleRec& aRec, TWStreamer& aStreamer) {
  xg_filer::ReadRecordBlock(aStreamer, 1, aRec, xg_filer::ReadCurvePaintStyle);
}

// Stores the parts of the scaling one after another in a single block without nested records, so
// the sequence of the fields is the only thing that tells amplification, phase and scale values
// apart.
void StreamWriter_BallonScaleRec(const TBallonScaleRec& aRec, TWStreamer& aStreamer) {
  aStreamer.WriteBegin(1);
  aStreamer.WriteType(aRec.Props.Domain);
  aStreamer.WriteZahl(aRec.Props.LevelRef);
  aStreamer.WriteType(aRec.Props.LevelType);
  aStreamer.WriteZahl(aRec.Amplification);
  aStreamer.WriteZahl(aRec.Phase.t);
  aStreamer.WriteZahl(aRec.Phase.x);
  aStreamer.WriteZahl(aRec.Phase.phi);
  aStreamer.WriteBoolean(aRec.Phase.Conj);
  aStreamer.WriteZahl(aRec.ScaleValue.dBLevel);
  aStreamer.WriteZahl(aRec.ScaleValue.Ampl);
  aStreamer.WriteZahl(aRec.ScaleValue.DCOffset);
  aStreamer.WriteEnd();
}

// Fills the record in the writer's sequence; the values are taken as stored.
void StreamReader_BallonScaleRec(TBallonScaleRec& aRec, TWStreamer& aStreamer) {
  aStreamer.ReadBegin(1);
  aStreamer.ReadType(aRec.Props.Domain);
  aStreamer.ReadZahl(aRec.Props.LevelRef);
  aStreamer.ReadType(aRec.Props.LevelType);
  aStreamer.ReadZahl(aRec.Amplification);
  aStreamer.ReadZahl(aRec.Phase.t);
  aStreamer.ReadZahl(aRec.Phase.x);
  aStreamer.ReadZahl(aRec.Phase.phi);
  aStreamer.ReadBoolean(aRec.Phase.Conj);
  aStreamer.ReadZahl(aRec.ScaleValue.dBLevel);
  aStreamer.ReadZahl(aRec.ScaleValue.Ampl);
  aStreamer.ReadZahl(aRec.ScaleValue.DCOffset);
  aStreamer.ReadEnd();
}

// The three rotation values come before the order in which they apply; the order is the field that
// version 2 added.
void StreamWriter_BallonScaleRotRec(const TBallonScaleRotRec& aRec, TWStreamer& aStreamer) {
  aStreamer.WriteBegin(2);
  aStreamer.WriteZahl(aRec.Rot.x);
  aStreamer.WriteZahl(aRec.Rot.y);
  aStreamer.WriteZahl(aRec.Rot.z);
  aStreamer.WriteType(aRec.RotOrder);
  aStreamer.WriteEnd();
}

void StreamReader_BallonScaleRotRec(TBallonScaleRotRec& aRec, TWStreamer& aStreamer) {
  aStreamer.ReadBegin(2);
  aStreamer.ReadZahl(aRec.Rot.x);
  aStreamer.ReadZahl(aRec.Rot.y);
  aStreamer.ReadZahl(aRec.Rot.z);
  aStreamer.ReadType(aRec.RotOrder, 2);
  aStreamer.ReadEnd();
  // The check runs on the complete record, after the rotation order is known, so it covers records
  // of both versions.
  Check_BallonScaleRotRec(aRec);
}

// ---------------------------------------------------------------------------------------------------------------
// The graph file

EGraphTypeOpen::EGraphTypeOpen() : Exception("Cannot open this type of graph in this window") {}

// A window opens files of its own type, and curve graphs also open each other's files. The rule is
// symmetric, so the order of the arguments makes no difference.
bool Can_OpenGraphFileType(TGraphTypes aWindowType, TGraphTypes aFileType) {
  return aWindowType == aFileType || (Is_CurveGraph(aWindowType) && Is_CurveGraph(aFileType));
}

// Version, block start and graph type form the header that ReadGraphFileHeader takes apart; a
// change here needs the same change there. The graph writes its own content inside the open block.
void Write_GraphFile(GraphFileTarget& aGraph, TWStreamer& aStreamer) {
  aStreamer.WriteFileVersion(kGraphFileVersion);
  aStreamer.WriteBegin(1);
  aStreamer.WriteType(aGraph.GraphType());
  aGraph.StreamWriter(aStreamer);
  aStreamer.WriteEnd();
}

void Save_GraphFile(GraphFileTarget& aGraph, const std::string& aFileName) {
  auto streamer = TWStreamer::Create_SaveFile(aFileName);
  Write_GraphFile(aGraph, *streamer);
  // Reached only when the whole graph was written without an exception, so a failed save is not
  // committed.
  streamer->Commit_SaveFile();
}

// Loads in two passes, first into a trial graph and then into aGraph. An exception means that the
// file was not taken over, and the caller gets it in either pass.
void Load_GraphFileBytes(GraphFileTarget& aGraph, const uint8_t* aData, std::size_t aSize) {
  const TGraphTypes windowType = aGraph.GraphType();
  {
    // The whole file is read once into a graph nobody sees, so that a damaged or foreign file leaves the
    // window's graph untouched.
    const std::unique_ptr<GraphFileTarget> trial = aGraph.Create_TrialGraph();
    if (trial == nullptr) throw EMTSystem(xg_filer::kCheckNoTrialGraph);
    auto streamer = xg_filer::ViewOf(aData, aSize);
    xg_filer::ReadGraphFileHeader(*streamer, windowType);
    trial->StreamReader(*streamer, false);
    // Part of the trial: a file whose outer block does not close properly must fail here, before
    // the real graph is touched.
    streamer->ReadEnd();
  }
  // The window's graph reads with identities where the trial did not and then resolves its links (AfterLoad), so
  // either can still fail; it then gets its own state back from a copy of its stream taken first.
  const std::unique_ptr<TWStreamer> kept = TWStreamer::Create_Memory();
  // Taken before Clear, because afterwards there would be nothing left to go back to. It holds the
  // graph's content alone, without a file header.
  aGraph.StreamWriter(*kept);
  auto streamer = xg_filer::ViewOf(aData, aSize);
  // Stands outside the try block on purpose: aGraph is still unchanged here, so an exception needs
  // no restoring.
  xg_filer::ReadGraphFileHeader(*streamer, windowType);
  try {
    // From this line on the old content exists only in kept, and each failure up to AfterLoad has
    // to go through the handler below.
    aGraph.Clear();
    aGraph.StreamReader(*streamer, true);
    streamer->ReadEnd();
    aGraph.AfterLoad();
  } catch (...) {
    // No header is read from this view, since kept was filled by the graph's StreamWriter and not
    // by Write_GraphFile. AfterLoad is needed here too, to resolve the links of the restored
    // content.
    auto restore = xg_filer::ViewOf(kept->Memory(), kept->Size());
    aGraph.Clear();
    aGraph.StreamReader(*restore, true);
    aGraph.AfterLoad();
    // Passes on the original error after the restore, so UpdateGraph below is skipped and runs for
    // a successful load only.
    throw;
  }
  aGraph.UpdateGraph();
}

// Reads the file into memory in one go, because Load_GraphFileBytes goes over the same bytes
// twice.
void Load_GraphFile(GraphFileTarget& aGraph, const std::string& aFileName) {
  const std::unique_ptr<FileByteStream> file = FileByteStream::OpenRead(aFileName);
  std::vector<uint8_t> bytes(static_cast<std::size_t>(file->Size()));
  // Fewer bytes than the reported size count as damage. The empty case is passed over here and
  // left to the header check.
  if (!bytes.empty() && file->Read(bytes.data(), bytes.size()) != bytes.size()) throw EBrokenStream();
  Load_GraphFileBytes(aGraph, bytes.data(), bytes.size());
}
