#pragma once

// XG_HSL_Utils: the colours of graph layout styles.  Every colour of a style is an HSL value: hue H, saturation S
// and luminance L, one byte each on the 0..240 scale of the colour dialogs (luminance 120 is the pure colour,
// saturation 240 full saturation, hue 240 wraps to 0).  The records below pair such a value with the paint options
// of one kind of drawn item; the lists hold one record per background area, grid-line kind, grid item, contour
// outline and curve.  Colours become screen colours (TColor) only when something is drawn, through the platform's
// HSLtoColor.  The unit also reads and writes the five lists as stream blocks, holds the built-in curve colours
// and the value steps of the colour dialog, and THSLObject, the editable copy of one entry used by the colour pages.
//
// Packed form: H + S * 256 + L * 65536, top byte 0.  Every record keeps its colour in field HSL in this form.

#include <array>
#include <cstdint>
#include <span>
#include <string>

#include "W_Stream.h"
#include "W_Utils.h"
#include "XG_Utils.h"

// ---------------------------------------------------------------------------------------------------------------
// Packed HSL values

// The packed value of three components; a component outside 0..255 raises ERangeError.
int32_t Pack_HSL(int32_t H, int32_t S, int32_t L);
// The components of a packed value.
constexpr uint8_t HSL_Hue(int32_t aHSL) { return static_cast<uint8_t>(aHSL & 0xFF); }
constexpr uint8_t HSL_Sat(int32_t aHSL) { return static_cast<uint8_t>((aHSL >> 8) & 0xFF); }
constexpr uint8_t HSL_Lum(int32_t aHSL) { return static_cast<uint8_t>((aHSL >> 16) & 0xFF); }
// The screen colour of a packed value (HSLtoColor of its components).
TColor Get_HSLColor(int32_t aHSL);

// ---------------------------------------------------------------------------------------------------------------
// Records.  Two records of a kind are equal when all their fields are (background: paint type and colour; grid
// line and contour outline: all three fields; grid item: the colour; curve: symbol and colour).

// A background area: filled (bp_Opaque) or left as it is (bp_Transparent).
struct TBkGroundHSLRec {
  TBkGroundPaintTypes PaintType = TBkGroundPaintTypes::bp_Opaque;
  int32_t HSL = 0;
  uint8_t H() const { return HSL_Hue(HSL); }
  uint8_t S() const { return HSL_Sat(HSL); }
  uint8_t L() const { return HSL_Lum(HSL); }
  friend bool operator==(const TBkGroundHSLRec&, const TBkGroundHSLRec&) = default;
};

// A grid-line pen: its style and how it is painted over the background.
struct TGridLineHSLRec {
  TGraphPenStyleTypes PenStyle = TGraphPenStyleTypes::gps_Solid;
  TGridLinePaintTypes PaintType = TGridLinePaintTypes::gp_Opaque;
  int32_t HSL = 0;
  uint8_t H() const { return HSL_Hue(HSL); }
  uint8_t S() const { return HSL_Sat(HSL); }
  uint8_t L() const { return HSL_Lum(HSL); }
  friend bool operator==(const TGridLineHSLRec&, const TGridLineHSLRec&) = default;
};

// The single colour of a grid item (frame, marker lines, processing-window lines, balloon arc and dot).
struct TGridItemHSLRec {
  int32_t HSL = 0;
  uint8_t H() const { return HSL_Hue(HSL); }
  uint8_t S() const { return HSL_Sat(HSL); }
  uint8_t L() const { return HSL_Lum(HSL); }
  friend bool operator==(const TGridItemHSLRec&, const TGridItemHSLRec&) = default;
};

// A contour outline pen; PenWidth is 1..100 in records made by the builders (a stream keeps what it stored).
struct TContourOutlineHSLRec {
  int32_t PenWidth = 1;
  TContourOutlinePaintTypes PaintType = TContourOutlinePaintTypes::coup_Opaque;
  int32_t HSL = 0;
  uint8_t H() const { return HSL_Hue(HSL); }
  uint8_t S() const { return HSL_Sat(HSL); }
  uint8_t L() const { return HSL_Lum(HSL); }
  friend bool operator==(const TContourOutlineHSLRec&, const TContourOutlineHSLRec&) = default;
};

// A curve colour with the curve's point symbol.
struct TCurveHSLRec {
  TCurveSymbolTypes Symbol = TCurveSymbolTypes::cst_none;
  int32_t HSL = 0;
  uint8_t H() const { return HSL_Hue(HSL); }
  uint8_t S() const { return HSL_Sat(HSL); }
  uint8_t L() const { return HSL_Lum(HSL); }
  friend bool operator==(const TCurveHSLRec&, const TCurveHSLRec&) = default;
};

// The lists.  Their defaults belong to the layout-style records (XG_Style_Records.h), except the curve list's
// (Init_DefaultCurveHSLArr).
using TBkGroundHSLArr = EnumArray<TGraphBkGroundTypes, TBkGroundHSLRec>;
using TGridLineHSLArr = EnumArray<TGraphGridLineTypes, TGridLineHSLRec>;
using TGridItemHSLArr = EnumArray<TGraphGridItemTypes, TGridItemHSLRec>;
using TContourOutlineHSLArr = EnumArray<TContourOutlineTypes, TContourOutlineHSLRec>;
inline constexpr int32_t kCurveHSLCount = 12;
using TCurveHSLArr = std::array<TCurveHSLRec, kCurveHSLCount>;  // indexed by curve number 0..11

// Record builders from components.  A component outside 0..255 raises ERangeError; the contour pen width is
// clamped into 1..100.
TBkGroundHSLRec Make_BkGroundHSLRec(TBkGroundPaintTypes aPaintType, int32_t H, int32_t S, int32_t L);
TGridLineHSLRec Make_GridLineHSLRec(
    TGraphPenStyleTypes aPenStyle, TGridLinePaintTypes aPaintType, int32_t H, int32_t S, int32_t L);
TGridItemHSLRec Make_GridItemHSLRec(int32_t H, int32_t S, int32_t L);
TContourOutlineHSLRec Make_ContourOutlineHSLRec(
    int32_t aPenWidth, TContourOutlinePaintTypes aPaintType, int32_t H, int32_t S, int32_t L);
TCurveHSLRec Make_CurveHSLRec(TCurveSymbolTypes aSymbol, int32_t H, int32_t S, int32_t L);
// The pen width of a contour outline record: aPenWidth clamped into 1..100.
int32_t Clamp_ContourOutlinePenWidth(int32_t aPenWidth);

// Screen colours of the records.
TColor Get_HSLColor(const TBkGroundHSLRec& aRec);
TColor Get_HSLColor(const TGridLineHSLRec& aRec);
TColor Get_HSLColor(const TGridItemHSLRec& aRec);
TColor Get_HSLColor(const TContourOutlineHSLRec& aRec);
TColor Get_HSLColor(const TCurveHSLRec& aRec);

// ---------------------------------------------------------------------------------------------------------------
// Built-in curve colours and the value steps of the colour dialog

// The built-in curve colour text: twelve quadruples (symbol ordinal, H, S, L).
inline constexpr char kDefaultCurveHSLText[] =
    "1,0,160,120,4,160,160,120,2,80,80,120,3,200,80,120,5,80,0,0,7,40,240,160,6,120,240,120,8,20,240,120,9,180,240,"
    "120,10,140,240,120,11,220,240,120,0,60,240,120";
// Reads a curve colour text into aArr: every character that is not a digit separates numbers; the first 48 numbers
// are twelve quadruples (symbol ordinal, H, S, L).  Fewer than 48 numbers leave aArr unchanged; an H, S or L above
// 255 or a symbol ordinal beyond the symbols raises ERangeError and leaves aArr unchanged.
void Parse_CurveHSLText(const std::string& aText, TCurveHSLArr& aArr);
// aArr := the built-in curve colours (circle red, square blue, ... , the twelfth without symbol).
void Init_DefaultCurveHSLArr(TCurveHSLArr& aArr);

// The values the colour dialog offers: 23 hues 0, 10, ..., 220 ascending; 25 saturations and 25 luminances
// 240, 230, ..., 0 descending.  Built once, on first use.
std::span<const int32_t> Get_HueSteps();
std::span<const int32_t> Get_SatSteps();
std::span<const int32_t> Get_LumSteps();

// ---------------------------------------------------------------------------------------------------------------
// The list blocks inside layout styles and graph files.  H, S and L are single bytes, paint types and pen styles
// 4-byte enumeration slots.  A reader overwrites only the entries its block holds: the caller fills the defaults
// first.  A stored count above the list's size (and a negative count) raises EBrokenStream.
//
//   background        block 2: Int32 5 (written 5 although six entries follow); five entries PaintType, H, S, L;
//                     the gbk_Contour entry (read from version 2).  The count is not used when reading.
//   grid lines        block 2: Int32 11; entries PenStyle, PaintType, H, S, L.  The first nine always, the 10th to
//                     count-th from version 2.
//   grid items        block 2: Int32 7; entries H, S, L.  The first five always, the 6th to count-th from version 2.
//   contour outlines  block 2: Int32 2; entries 4 reserved bytes, PaintType, H, S, L, Int32 PenWidth (version 2;
//                     a version-1 block sets both pen widths to 1).  count entries.
//   curves            block 1: Int32 12; entries Symbol, H, S, L.  count entries.

void StreamWriter_BkGroundHSLArr(const TBkGroundHSLArr& aArr, TWStreamer& aStreamer);
void StreamReader_BkGroundHSLArr(TBkGroundHSLArr& aArr, TWStreamer& aStreamer);
void StreamWriter_GridLineHSLArr(const TGridLineHSLArr& aArr, TWStreamer& aStreamer);
void StreamReader_GridLineHSLArr(TGridLineHSLArr& aArr, TWStreamer& aStreamer);
void StreamWriter_GridItemHSLArr(const TGridItemHSLArr& aArr, TWStreamer& aStreamer);
void StreamReader_GridItemHSLArr(TGridItemHSLArr& aArr, TWStreamer& aStreamer);
void StreamWriter_ContourOutlineHSLArr(const TContourOutlineHSLArr& aArr, TWStreamer& aStreamer);
void StreamReader_ContourOutlineHSLArr(TContourOutlineHSLArr& aArr, TWStreamer& aStreamer);
void StreamWriter_CurveHSLArr(const TCurveHSLArr& aArr, TWStreamer& aStreamer);
void StreamReader_CurveHSLArr(TCurveHSLArr& aArr, TWStreamer& aStreamer);

// ---------------------------------------------------------------------------------------------------------------
// THSLObject: one colour entry while the colour pages edit it.  It mirrors entry ListIndex of list ListGroup (the
// pages number the groups 1000 background, 2000 grid item, 3000 grid line, 4000 contour outline, and count entries
// from 1) and holds the union of the paint options of all record kinds; the fields a record kind has no use for
// keep their defaults.  A plain value; the pages own the objects they create.

class THSLObject : public TObject {
 public:
  // Each form stores group and index, sets PenWidth 1 and takes H, S, L from the record:
  //   background: BkGroundPaintType := PaintType;  grid line: PenStyle and GridLinePaintType;  grid item: the
  //   colour only;  contour outline: PenWidth := its pen width clamped into 1..100, PenStyle := gps_Solid,
  //   ContourOutlinePaintType := PaintType.
  THSLObject(int32_t aListGroup, int32_t aListIndex, const TBkGroundHSLRec& aHSL);
  THSLObject(int32_t aListGroup, int32_t aListIndex, const TGridLineHSLRec& aHSL);
  THSLObject(int32_t aListGroup, int32_t aListIndex, const TGridItemHSLRec& aHSL);
  THSLObject(int32_t aListGroup, int32_t aListIndex, const TContourOutlineHSLRec& aHSL);

  int32_t ListGroup() const { return FListGroup; }
  int32_t ListIndex() const { return FListIndex; }

  // Takes hue, saturation and luminance of another entry; the rest stays.
  void Set_Color(const THSLObject& aHSL);
  // The screen colour of Hue, Sat, Lum.
  TColor Get_Color() const;
  // The records built back from the object (pen width clamped into 1..100 for the contour outline).
  TBkGroundHSLRec Get_BkGroundHSL() const;
  TGridLineHSLRec Get_GridLineHSL() const;
  TGridItemHSLRec Get_GridItemHSL() const;
  TContourOutlineHSLRec Get_ContourOutlineHSL() const;
  // Both equal the object's group and index.
  bool Match_Index(int32_t aListGroup, int32_t aListIndex) const;

  int32_t PenWidth = 1;
  TGraphPenStyleTypes PenStyle = TGraphPenStyleTypes::gps_Solid;
  TGridLinePaintTypes GridLinePaintType = TGridLinePaintTypes::gp_Opaque;
  TBkGroundPaintTypes BkGroundPaintType = TBkGroundPaintTypes::bp_Opaque;
  TContourOutlinePaintTypes ContourOutlinePaintType = TContourOutlinePaintTypes::coup_Opaque;
  TCurveSymbolTypes Symbol = TCurveSymbolTypes::cst_none;
  uint8_t Hue = 0;
  uint8_t Sat = 0;
  uint8_t Lum = 0;
  int32_t Tag = 0;  // free for the caller

 private:
  THSLObject(int32_t aListGroup, int32_t aListIndex, int32_t aHSL);
  int32_t PackedColor() const;

  int32_t FListGroup = 0;
  int32_t FListIndex = 0;
};
