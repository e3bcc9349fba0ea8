/*
 * Packs hue, saturation and luminance into one integer, hue in the lowest byte, and builds, parses
 * and streams the colour lists that use it. Values given as separate numbers or as text are range
 * checked before packing, while values from a stream arrive as bytes and need no such check. Each
 * list is stored as a versioned block whose reader must take the fields in the order the writer
 * puts them, and older blocks leave some entries untouched or set them to a fixed value.
 * THSLObject holds one list entry unpacked, together with its group and index, and converts it
 * back into the record of the wanted kind.
 */
#include "XG_HSL_Utils.h"

#include <algorithm>
#include <cmath>
#include <vector>

#include "ColorCodec.h"

namespace xg_hsl {

// Pack_HSL adds the components, so a value above 255 would carry into the next byte: a hue of 256
// would read back as hue 0 with the saturation raised by 1.
void CheckComponent(int32_t v) {
  if (v < 0 || v > 255) throw ERangeError();
}

// The three colour bytes of an entry, in the order H, S, L.
void WriteHSLBytes(int32_t aHSL, TWStreamer& s) {
  const uint8_t bytes[3] = {HSL_Hue(aHSL), HSL_Sat(aHSL), HSL_Lum(aHSL)};
  s.WriteBytes(bytes, 3);
}

// Must mirror WriteHSLBytes. Three bytes cannot leave the component range, and the top byte of the
// result stays 0.
int32_t ReadHSLBytes(TWStreamer& s) {
  uint8_t bytes[3] = {0, 0, 0};
  s.ReadBytes(bytes, 3);
  return bytes[0] + (bytes[1] << 8) + (bytes[2] << 16);
}

// The stored count of a list block; a count beyond the list (or below 0) is damage.
int32_t ReadListCount(TWStreamer& s, int32_t listSize) {
  int32_t count = 0;
  s.ReadInt(count);
  if (count < 0 || count > listSize) throw EBrokenStream();
  return count;
}

// Spreads count values evenly between 0 and the top value. The count must be at least 2, because
// count - 1 is the divisor.
std::vector<int32_t> MakeSteps(int32_t count, bool descending) {
  std::vector<int32_t> steps(static_cast<std::size_t>(count));
  const int32_t last = count - 1;
  const double top = descending ? 240.0 : 220.0;
  for (int32_t i = 0; i < count; ++i) {
    const int32_t k = descending ? last - i : i;
    steps[static_cast<std::size_t>(i)] = static_cast<int32_t>(std::nearbyint(k * top / last));
  }
  return steps;
}

}  // namespace xg_hsl

// For example (10, 20, 30) gives 10 + 5120 + 1966080 = 1971210. All three checks run before
// anything is combined.
int32_t Pack_HSL(int32_t H, int32_t S, int32_t L) {
  xg_hsl::CheckComponent(H);
  xg_hsl::CheckComponent(S);
  xg_hsl::CheckComponent(L);
  return H + S * 256 + L * 65536;
}

TColor Get_HSLColor(int32_t aHSL) { return HSLtoColor(HSL_Hue(aHSL), HSL_Sat(aHSL), HSL_Lum(aHSL)); }

// Out-of-range widths are corrected silently, 0 to 1 and 250 to 100, whereas a colour component
// out of range throws.
int32_t Clamp_ContourOutlinePenWidth(int32_t aPenWidth) { return std::clamp(aPenWidth, 1, 100); }

TBkGroundHSLRec Make_BkGroundHSLRec(TBkGroundPaintTypes aPaintType, int32_t H, int32_t S, int32_t L) {
  return {aPaintType, Pack_HSL(H, S, L)};
}

TGridLineHSLRec Make_GridLineHSLRec(
    TGraphPenStyleTypes aPenStyle, TGridLinePaintTypes aPaintType, int32_t H, int32_t S, int32_t L) {
  return {aPenStyle, aPaintType, Pack_HSL(H, S, L)};
}

TGridItemHSLRec Make_GridItemHSLRec(int32_t H, int32_t S, int32_t L) { return {Pack_HSL(H, S, L)}; }

// The two kinds of bad input differ here: the pen width is clamped, but a component outside 0 to
// 255 raises ERangeError.
TContourOutlineHSLRec Make_ContourOutlineHSLRec(
    int32_t aPenWidth, TContourOutlinePaintTypes aPaintType, int32_t H, int32_t S, int32_t L) {
  return {Clamp_ContourOutlinePenWidth(aPenWidth), aPaintType, Pack_HSL(H, S, L)};
}

TCurveHSLRec Make_CurveHSLRec(TCurveSymbolTypes aSymbol, int32_t H, int32_t S, int32_t L) {
  return {aSymbol, Pack_HSL(H, S, L)};
}

TColor Get_HSLColor(const TBkGroundHSLRec& aRec) { return Get_HSLColor(aRec.HSL); }
TColor Get_HSLColor(const TGridLineHSLRec& aRec) { return Get_HSLColor(aRec.HSL); }
TColor Get_HSLColor(const TGridItemHSLRec& aRec) { return Get_HSLColor(aRec.HSL); }
TColor Get_HSLColor(const TContourOutlineHSLRec& aRec) { return Get_HSLColor(aRec.HSL); }
TColor Get_HSLColor(const TCurveHSLRec& aRec) { return Get_HSLColor(aRec.HSL); }

// ---------------------------------------------------------------------------------------------------------------

void Parse_CurveHSLText(const std::string& aText, TCurveHSLArr& aArr) {
  // Each curve takes four numbers in the order symbol ordinal, H, S, L. Any character that is not
  // a digit ends a number, so "3, 120 240 100" is one entry, and a minus sign is merely a
  // separator.
  constexpr std::size_t kNeeded = 4 * kCurveHSLCount;
  std::vector<int64_t> numbers;
  int64_t value = 0;
  bool inNumber = false;
  for (const char c : aText) {
    if (c >= '0' && c <= '9') {
      // Anything beyond a byte is out of range anyway; stop the value growing before it could overflow.
      value = std::min<int64_t>(value * 10 + (c - '0'), 1 << 20);
      inNumber = true;
    } else if (inNumber) {
      numbers.push_back(value);
      value = 0;
      inNumber = false;
    }
    // Text after the last number needed is ignored.
    if (numbers.size() == kNeeded) break;
  }
  // A number that runs to the end of the text has no separator after it and is still pending here.
  if (inNumber && numbers.size() < kNeeded) numbers.push_back(value);
  // Too few numbers leave aArr as it was, without an error.
  if (numbers.size() < kNeeded) return;

  // The entries are collected in a local array, so an exception on a later entry does not leave
  // aArr half changed.
  TCurveHSLArr parsed;
  for (int32_t i = 0; i < kCurveHSLCount; ++i) {
    const int64_t* q = &numbers[static_cast<std::size_t>(4 * i)];
    if (!IsValidOrdinal<TCurveSymbolTypes>(q[0])) throw ERangeError();
    // The narrowing cast loses nothing, because the scan caps each number at 2^20. Such a capped
    // value is still far above 255 and is rejected here.
    for (int k = 1; k < 4; ++k) xg_hsl::CheckComponent(static_cast<int32_t>(q[k]));
    parsed[static_cast<std::size_t>(i)] =
        Make_CurveHSLRec(static_cast<TCurveSymbolTypes>(q[0]), static_cast<int32_t>(q[1]), static_cast<int32_t>(q[2]),
                         static_cast<int32_t>(q[3]));
  }
  aArr = parsed;
}

// The default text passes through the ordinary parser and is bound by the same rules on count and
// range.
void Init_DefaultCurveHSLArr(TCurveHSLArr& aArr) { Parse_CurveHSLText(kDefaultCurveHSLText, aArr); }

// The steps are 0, 10, 20 up to 220, as 220 is divided into 22 intervals. The vector is built on
// the first call and lives as long as the program, which keeps the returned span valid.
std::span<const int32_t> Get_HueSteps() {
  static const std::vector<int32_t> steps = xg_hsl::MakeSteps(23, false);
  return steps;
}

// Runs downward, 240, 230 and so on to 0, in 24 intervals of 10.
std::span<const int32_t> Get_SatSteps() {
  static const std::vector<int32_t> steps = xg_hsl::MakeSteps(25, true);
  return steps;
}

std::span<const int32_t> Get_LumSteps() { return Get_SatSteps(); }

// ---------------------------------------------------------------------------------------------------------------
// List blocks

namespace xg_hsl {

void WriteBkGroundEntry(const TBkGroundHSLRec& e, TWStreamer& s) {
  s.WriteType(e.PaintType);
  WriteHSLBytes(e.HSL, s);
}

void ReadBkGroundEntry(TBkGroundHSLRec& e, TWStreamer& s) {
  s.ReadType(e.PaintType);
  e.HSL = ReadHSLBytes(s);
}

void WriteGridLineEntry(const TGridLineHSLRec& e, TWStreamer& s) {
  s.WriteType(e.PenStyle);
  s.WriteType(e.PaintType);
  WriteHSLBytes(e.HSL, s);
}

void ReadGridLineEntry(TGridLineHSLRec& e, TWStreamer& s) {
  s.ReadType(e.PenStyle);
  s.ReadType(e.PaintType);
  e.HSL = ReadHSLBytes(s);
}

}  // namespace xg_hsl

void StreamWriter_BkGroundHSLArr(const TBkGroundHSLArr& aArr, TWStreamer& aStreamer) {
  aStreamer.WriteBegin(2);
  // The stored count has always been 5, also since the sixth entry (gbk_Contour) was added in version 2.
  aStreamer.WriteInt(5);
  // The reader takes the first five items and then gbk_Contour, so the order of the entries in the
  // array is part of the stored format.
  for (const TBkGroundHSLRec& e : aArr) xg_hsl::WriteBkGroundEntry(e, aStreamer);
  aStreamer.WriteEnd();
}

void StreamReader_BkGroundHSLArr(TBkGroundHSLArr& aArr, TWStreamer& aStreamer) {
  const int32_t version = aStreamer.ReadBegin(2);
  int32_t count = 0;
  aStreamer.ReadInt(count);  // not meaningful, see the writer
  // The fixed number 5 is used instead of the stored count, which is read merely to move past it.
  for (int32_t i = 0; i < 5; ++i) xg_hsl::ReadBkGroundEntry(aArr.Items[static_cast<std::size_t>(i)], aStreamer);
  // A version 1 block has no such entry, and aArr then keeps the contour value it came with.
  if (version >= 2) xg_hsl::ReadBkGroundEntry(aArr[TGraphBkGroundTypes::gbk_Contour], aStreamer);
  aStreamer.ReadEnd();
}

// Unlike the background list, this block stores the real number of entries, and its reader relies
// on it.
void StreamWriter_GridLineHSLArr(const TGridLineHSLArr& aArr, TWStreamer& aStreamer) {
  aStreamer.WriteBegin(2);
  aStreamer.WriteInt(static_cast<int32_t>(aArr.size()));
  for (const TGridLineHSLRec& e : aArr) xg_hsl::WriteGridLineEntry(e, aStreamer);
  aStreamer.WriteEnd();
}

void StreamReader_GridLineHSLArr(TGridLineHSLArr& aArr, TWStreamer& aStreamer) {
  const int32_t version = aStreamer.ReadBegin(2);
  const int32_t count = xg_hsl::ReadListCount(aStreamer, static_cast<int32_t>(aArr.size()));
  // Version 1 knew the nine kinds up to the balloon latitude grid; the two balloon arcs came with version 2.
  for (int32_t i = 0; i < 9; ++i) xg_hsl::ReadGridLineEntry(aArr.Items[static_cast<std::size_t>(i)], aStreamer);
  if (version >= 2) {
    // The count matters from the tenth entry on. If a block holds fewer entries than the list, the
    // remaining ones keep the values the caller put there.
    for (int32_t i = 9; i < count; ++i) xg_hsl::ReadGridLineEntry(aArr.Items[static_cast<std::size_t>(i)], aStreamer);
  }
  aStreamer.ReadEnd();
}

// An entry here is just its three colour bytes; no paint type or pen style goes with it.
void StreamWriter_GridItemHSLArr(const TGridItemHSLArr& aArr, TWStreamer& aStreamer) {
  aStreamer.WriteBegin(2);
  aStreamer.WriteInt(static_cast<int32_t>(aArr.size()));
  for (const TGridItemHSLRec& e : aArr) xg_hsl::WriteHSLBytes(e.HSL, aStreamer);
  aStreamer.WriteEnd();
}

void StreamReader_GridItemHSLArr(TGridItemHSLArr& aArr, TWStreamer& aStreamer) {
  const int32_t version = aStreamer.ReadBegin(2);
  const int32_t count = xg_hsl::ReadListCount(aStreamer, static_cast<int32_t>(aArr.size()));
  // Version 1 knew the five items up to the processing-window pass band; the balloon items came with version 2.
  for (int32_t i = 0; i < 5; ++i) aArr.Items[static_cast<std::size_t>(i)].HSL = xg_hsl::ReadHSLBytes(aStreamer);
  if (version >= 2) {
    // ReadListCount has already limited the count to the array size, so the index stays inside;
    // entries beyond the count are not touched.
    for (int32_t i = 5; i < count; ++i) aArr.Items[static_cast<std::size_t>(i)].HSL = xg_hsl::ReadHSLBytes(aStreamer);
  }
  aStreamer.ReadEnd();
}

void StreamWriter_ContourOutlineHSLArr(const TContourOutlineHSLArr& aArr, TWStreamer& aStreamer) {
  aStreamer.WriteBegin(2);
  aStreamer.WriteInt(static_cast<int32_t>(aArr.size()));
  for (const TContourOutlineHSLRec& e : aArr) {
    // Four filler bytes come before each entry. The reader skips the same number, so the two must
    // change together.
    aStreamer.WriteDummyBytes(4);
    aStreamer.WriteType(e.PaintType);
    xg_hsl::WriteHSLBytes(e.HSL, aStreamer);
    aStreamer.WriteInt(e.PenWidth);
  }
  aStreamer.WriteEnd();
}

void StreamReader_ContourOutlineHSLArr(TContourOutlineHSLArr& aArr, TWStreamer& aStreamer) {
  const int32_t version = aStreamer.ReadBegin(2);
  const int32_t count = xg_hsl::ReadListCount(aStreamer, static_cast<int32_t>(aArr.size()));
  for (int32_t i = 0; i < count; ++i) {
    TContourOutlineHSLRec& e = aArr.Items[static_cast<std::size_t>(i)];
    aStreamer.ReadDummyBytes(4);
    aStreamer.ReadType(e.PaintType);
    e.HSL = xg_hsl::ReadHSLBytes(aStreamer);
    // The width is taken over as stored. The limit of 1 to 100 is applied later, when a THSLObject
    // is made from the record or returns one.
    aStreamer.ReadInt(e.PenWidth, 2);
  }
  // Version 1 had no pen widths: outlines were one pixel wide.
  if (version < 2) {
    // Covers the whole array, including entries beyond the stored count, so no width from before
    // the call remains.
    for (TContourOutlineHSLRec& e : aArr) e.PenWidth = 1;
  }
  aStreamer.ReadEnd();
}

void StreamWriter_CurveHSLArr(const TCurveHSLArr& aArr, TWStreamer& aStreamer) {
  aStreamer.WriteBegin(1);
  aStreamer.WriteInt(kCurveHSLCount);
  for (const TCurveHSLRec& e : aArr) {
    aStreamer.WriteType(e.Symbol);
    xg_hsl::WriteHSLBytes(e.HSL, aStreamer);
  }
  aStreamer.WriteEnd();
}

// The format has a single version, so a shorter list shows only in its count; the curves after it
// keep their previous symbol and colour.
void StreamReader_CurveHSLArr(TCurveHSLArr& aArr, TWStreamer& aStreamer) {
  aStreamer.ReadBegin(1);
  const int32_t count = xg_hsl::ReadListCount(aStreamer, kCurveHSLCount);
  for (int32_t i = 0; i < count; ++i) {
    TCurveHSLRec& e = aArr[static_cast<std::size_t>(i)];
    aStreamer.ReadType(e.Symbol);
    e.HSL = xg_hsl::ReadHSLBytes(aStreamer);
  }
  aStreamer.ReadEnd();
}

// ---------------------------------------------------------------------------------------------------------------
// THSLObject

THSLObject::THSLObject(int32_t aListGroup, int32_t aListIndex, int32_t aHSL)
    : Hue(HSL_Hue(aHSL)), Sat(HSL_Sat(aHSL)), Lum(HSL_Lum(aHSL)), FListGroup(aListGroup), FListIndex(aListIndex) {}

// The shared constructor unpacks the colour and stores the list position. A delegating constructor
// cannot initialise further members in its initialiser list, so the paint type is assigned in the
// body.
THSLObject::THSLObject(int32_t aListGroup, int32_t aListIndex, const TBkGroundHSLRec& aHSL)
    : THSLObject(aListGroup, aListIndex, aHSL.HSL) {
  BkGroundPaintType = aHSL.PaintType;
}

THSLObject::THSLObject(int32_t aListGroup, int32_t aListIndex, const TGridLineHSLRec& aHSL)
    : THSLObject(aListGroup, aListIndex, aHSL.HSL) {
  PenStyle = aHSL.PenStyle;
  GridLinePaintType = aHSL.PaintType;
}

THSLObject::THSLObject(int32_t aListGroup, int32_t aListIndex, const TGridItemHSLRec& aHSL)
    : THSLObject(aListGroup, aListIndex, aHSL.HSL) {}

// The outline record carries no pen style, so a solid line is set. The width is clamped because it
// may come unchecked from a stream.
THSLObject::THSLObject(int32_t aListGroup, int32_t aListIndex, const TContourOutlineHSLRec& aHSL)
    : THSLObject(aListGroup, aListIndex, aHSL.HSL) {
  PenWidth = Clamp_ContourOutlinePenWidth(aHSL.PenWidth);
  PenStyle = TGraphPenStyleTypes::gps_Solid;
  ContourOutlinePaintType = aHSL.PaintType;
}

// Does not check the components as Pack_HSL does. It relies on Hue, Sat and Lum lying in 0 to 255,
// since a larger value would spill into the next byte.
int32_t THSLObject::PackedColor() const { return Hue + (Sat << 8) + (Lum << 16); }

// Copies the colour alone; paint types, pen settings and the list position stay those of this
// object.
void THSLObject::Set_Color(const THSLObject& aHSL) {
  Hue = aHSL.Hue;
  Sat = aHSL.Sat;
  Lum = aHSL.Lum;
}

TColor THSLObject::Get_Color() const { return HSLtoColor(Hue, Sat, Lum); }

// This and the next three methods pick the fields of one record kind. The constructor for a kind
// sets just that kind's attributes, so the result reflects a list entry if the object was made
// from the same kind.
TBkGroundHSLRec THSLObject::Get_BkGroundHSL() const { return {BkGroundPaintType, PackedColor()}; }

TGridLineHSLRec THSLObject::Get_GridLineHSL() const { return {PenStyle, GridLinePaintType, PackedColor()}; }

TGridItemHSLRec THSLObject::Get_GridItemHSL() const { return {PackedColor()}; }

TContourOutlineHSLRec THSLObject::Get_ContourOutlineHSL() const {
  // Clamps again, so a width changed since construction also leaves within 1 to 100.
  return {Clamp_ContourOutlinePenWidth(PenWidth), ContourOutlinePaintType, PackedColor()};
}

// Identity is the position in the lists; two objects with equal colours but different positions do
// not match.
bool THSLObject::Match_Index(int32_t aListGroup, int32_t aListIndex) const {
  return aListGroup == FListGroup && aListIndex == FListIndex;
}
