#pragma once

// The vocabulary of the general library: enumerations whose ordinals are stored in every file, the small value
// records, vector types, event signatures, the library exceptions, constants, library-wide settings, the unique-ID
// counter, the global lock, the memory guards and small helpers on these types.
//
// Every enumeration here is stored as its ordinal in a 4-byte slot (first member = 0).  The member order of each
// enumeration is therefore part of the file formats of the whole designer: never reorder or remove a member, and
// range-check every ordinal read back (EnumTraits<E>::Count).

#include <array>
#include <cstddef>
#include <cstdint>
#include <exception>
#include <functional>
#include <initializer_list>
#include <memory>
#include <mutex>
#include <new>
#include <numbers>
#include <string>
#include <string_view>
#include <vector>

// ---------------------------------------------------------------------------------------------------------------
// Enumerations (ordinals frozen, see above)

enum TDirTypes : int32_t { dtLeft, dtRight, dtTop, dtBottom };
enum THorizVertTypes : int32_t { hv_Horiz, hv_Vert };
enum THorizAlignTypes : int32_t { gha_Left, gha_Center, gha_Right };
enum TVertAlignTypes : int32_t { gva_Top, gva_Center, gva_Bottom };
enum TSpherePartTypes : int32_t { spt_Oct1, spt_Oct2, spt_Oct3, spt_Oct4, spt_Oct5, spt_Oct6, spt_Oct7, spt_Oct8 };
enum TBallonAxisResTypes : int32_t { bar_10Deg, bar_5Deg, bar_2Deg, bar_1Deg };
enum TMinMaxTypes : int32_t { mm_Min, mm_Max };
enum TQuadCornerTypes : int32_t { qct_TopLeft, qct_TopRight, qct_BottomRight, qct_BottomLeft };
// Size handle of a selected rectangle; grh_Center (0) is the inside.
enum TRectHandleTypes : int32_t {
  grh_Center,
  grh_TopLeft,
  grh_TopCenter,
  grh_TopRight,
  grh_RightCenter,
  grh_BottomRight,
  grh_BottomCenter,
  grh_BottomLeft,
  grh_LeftCenter
};
enum TRectStyleTypes : int32_t { rst_Rectangle, rst_Rounded, rst_Ellipse, rst_Circle };
// How a unit label is written: none, bare, "(%s)", "[%s]".
enum TUnitBracketTypes : int32_t { ubt_NoUnit, ubt_NoBracket, ubt_Round, ubt_Rect };
// 4-byte or 8-byte reals in binary exports.
enum TPrecisionTypes : int32_t { pt_Single, pt_Double };
enum TEndianTypes : int32_t { end_LittleEndian, end_BigEndian };
// How a complex curve is shown: one value (btReal .. btPhase) or two values (btComplex .. btLevelPhase).
enum TBodeTypes : int32_t {
  btReal,
  btAmpl,
  btMag,
  btLevel,
  btImag,
  btPhase,
  btComplex,
  btAmplPhase,
  btMagPhase,
  btLevelPhase
};
enum TAxisTypes : int32_t {
  dat_lin,
  dat_log,
  dat_lig,
  dat_lon,
  dat_rat,
  dat_rne,
  dat_oct,
  dat_one,
  dat_Po4,
  dat_Ro4,
  dat_lib,
  dat_liz,
  dat_Date
};
enum TCoordSystemTypes : int32_t { gcs_Cartesian, gcs_Spherical, gcs_Cylindrical };
enum TOrderAxisRotTypes : int32_t { oar_zyx, oar_yxz, oar_xyz, oar_zxy, oar_yzx, oar_xzy };
enum TMarginUnitTypes : int32_t { mu_Millimeter, mu_Inch, mu_Pixel };
enum TFontStyleTypes : int32_t { gfsBold, gfsItalic, gfsUnderline, gfsStrikeOut };
// Abscissa domain of a curve.
enum TDomainTypes : int32_t { dom_Other, dom_Time, dom_Freq };
// Definition of a dB level.
enum TdBLevelTypes : int32_t {
  dbl_Peak,
  dbl_Rms,
  dbl_Power,
  dbl_Sound_Pressure,
  dbl_Sound_Power,
  dbl_Impedance10,
  dbl_Impedance20,
  dbl_Intensity_1m
};
enum TDataSourceTypes : int32_t { dst_File, dst_Clipboard, dst_Stream };
enum TAngularTypes : int32_t { at_deg, at_rad, at_cycles };
// Spin-button stepping of numeric edits.
enum TSpinTypes : int32_t { sed_lin, sed_log };
// State of a numeric input field.
enum TInputFieldTypes : int32_t {
  if_Value,
  if_Range,
  if_List,
  if_Blank,
  if_Err,
  if_OverflowMin,
  if_OverflowMax,
  if_RangeErr,
  if_Info
};
// Physical quantity (and number format) of a value.  ut_SCI is a plain number with an "e" exponent, ut_Eng a plain
// number with an SI prefix letter; the others carry a physical unit.
enum TUnitTypes : int32_t {
  ut_SCI,
  ut_Eng,
  ut_Distance,
  ut_Area,
  ut_Volume,
  ut_Time,
  ut_Frequency,
  ut_Force,
  ut_Pressure,
  ut_Power,
  ut_Voltage,
  ut_Current,
  ut_Level,
  ut_Resistance,
  ut_Conductance,
  ut_Capacitance,
  ut_Inductance,
  ut_MechMass,
  ut_Prozent,
  ut_Degree,
  ut_Velocity,
  ut_Acceleration,
  ut_MechCompliance,
  ut_MechResistance,
  ut_AcouMass,
  ut_AcouCompliance,
  ut_AcouResistance,
  ut_PiezoFactor,
  ut_ForceFactor,
  ut_MassDensity,
  ut_Viscosity,
  ut_Mach,
  ut_VolVelocity,
  ut_VAPower,
  ut_Intensity,
  ut_EDensity,
  ut_BendingRigidity,
  ut_MassAreaDensity,
  ut_Temperature,
  ut_MechStiffness,
  ut_SpecificCompliance,
  ut_SpecificResistance
};

// Member count and member names (as written in code) of every enumeration above, indexed by ordinal.  Readers of
// stored ordinals check them against Count; the keyword tables of the formatting unit are separate.
template <class E>
struct EnumTraits;

template <>
struct EnumTraits<TDirTypes> {
  static constexpr std::array<std::string_view, 4> Names{"dtLeft", "dtRight", "dtTop", "dtBottom"};
  static constexpr int32_t Count = 4;
};
template <>
struct EnumTraits<THorizVertTypes> {
  static constexpr std::array<std::string_view, 2> Names{"hv_Horiz", "hv_Vert"};
  static constexpr int32_t Count = 2;
};
template <>
struct EnumTraits<THorizAlignTypes> {
  static constexpr std::array<std::string_view, 3> Names{"gha_Left", "gha_Center", "gha_Right"};
  static constexpr int32_t Count = 3;
};
template <>
struct EnumTraits<TVertAlignTypes> {
  static constexpr std::array<std::string_view, 3> Names{"gva_Top", "gva_Center", "gva_Bottom"};
  static constexpr int32_t Count = 3;
};
template <>
struct EnumTraits<TSpherePartTypes> {
  static constexpr std::array<std::string_view, 8> Names{"spt_Oct1", "spt_Oct2", "spt_Oct3", "spt_Oct4",
                                                         "spt_Oct5", "spt_Oct6", "spt_Oct7", "spt_Oct8"};
  static constexpr int32_t Count = 8;
};
template <>
struct EnumTraits<TBallonAxisResTypes> {
  static constexpr std::array<std::string_view, 4> Names{"bar_10Deg", "bar_5Deg", "bar_2Deg", "bar_1Deg"};
  static constexpr int32_t Count = 4;
};
template <>
struct EnumTraits<TMinMaxTypes> {
  static constexpr std::array<std::string_view, 2> Names{"mm_Min", "mm_Max"};
  static constexpr int32_t Count = 2;
};
template <>
struct EnumTraits<TQuadCornerTypes> {
  static constexpr std::array<std::string_view, 4> Names{"qct_TopLeft", "qct_TopRight", "qct_BottomRight",
                                                         "qct_BottomLeft"};
  static constexpr int32_t Count = 4;
};
template <>
struct EnumTraits<TRectHandleTypes> {
  static constexpr std::array<std::string_view, 9> Names{"grh_Center",       "grh_TopLeft",     "grh_TopCenter",
                                                         "grh_TopRight",     "grh_RightCenter", "grh_BottomRight",
                                                         "grh_BottomCenter", "grh_BottomLeft",  "grh_LeftCenter"};
  static constexpr int32_t Count = 9;
};
template <>
struct EnumTraits<TRectStyleTypes> {
  static constexpr std::array<std::string_view, 4> Names{"rst_Rectangle", "rst_Rounded", "rst_Ellipse", "rst_Circle"};
  static constexpr int32_t Count = 4;
};
template <>
struct EnumTraits<TUnitBracketTypes> {
  static constexpr std::array<std::string_view, 4> Names{"ubt_NoUnit", "ubt_NoBracket", "ubt_Round", "ubt_Rect"};
  static constexpr int32_t Count = 4;
};
template <>
struct EnumTraits<TPrecisionTypes> {
  static constexpr std::array<std::string_view, 2> Names{"pt_Single", "pt_Double"};
  static constexpr int32_t Count = 2;
};
template <>
struct EnumTraits<TEndianTypes> {
  static constexpr std::array<std::string_view, 2> Names{"end_LittleEndian", "end_BigEndian"};
  static constexpr int32_t Count = 2;
};
template <>
struct EnumTraits<TBodeTypes> {
  static constexpr std::array<std::string_view, 10> Names{"btReal",     "btAmpl",      "btMag",     "btLevel",
                                                          "btImag",     "btPhase",     "btComplex", "btAmplPhase",
                                                          "btMagPhase", "btLevelPhase"};
  static constexpr int32_t Count = 10;
};
template <>
struct EnumTraits<TAxisTypes> {
  static constexpr std::array<std::string_view, 13> Names{"dat_lin", "dat_log", "dat_lig", "dat_lon", "dat_rat",
                                                          "dat_rne", "dat_oct", "dat_one", "dat_Po4", "dat_Ro4",
                                                          "dat_lib", "dat_liz", "dat_Date"};
  static constexpr int32_t Count = 13;
};
template <>
struct EnumTraits<TCoordSystemTypes> {
  static constexpr std::array<std::string_view, 3> Names{"gcs_Cartesian", "gcs_Spherical", "gcs_Cylindrical"};
  static constexpr int32_t Count = 3;
};
template <>
struct EnumTraits<TOrderAxisRotTypes> {
  static constexpr std::array<std::string_view, 6> Names{"oar_zyx", "oar_yxz", "oar_xyz",
                                                         "oar_zxy", "oar_yzx", "oar_xzy"};
  static constexpr int32_t Count = 6;
};
template <>
struct EnumTraits<TMarginUnitTypes> {
  static constexpr std::array<std::string_view, 3> Names{"mu_Millimeter", "mu_Inch", "mu_Pixel"};
  static constexpr int32_t Count = 3;
};
template <>
struct EnumTraits<TFontStyleTypes> {
  static constexpr std::array<std::string_view, 4> Names{"gfsBold", "gfsItalic", "gfsUnderline", "gfsStrikeOut"};
  static constexpr int32_t Count = 4;
};
template <>
struct EnumTraits<TDomainTypes> {
  static constexpr std::array<std::string_view, 3> Names{"dom_Other", "dom_Time", "dom_Freq"};
  static constexpr int32_t Count = 3;
};
template <>
struct EnumTraits<TdBLevelTypes> {
  static constexpr std::array<std::string_view, 8> Names{"dbl_Peak",           "dbl_Rms",         "dbl_Power",
                                                         "dbl_Sound_Pressure", "dbl_Sound_Power", "dbl_Impedance10",
                                                         "dbl_Impedance20",    "dbl_Intensity_1m"};
  static constexpr int32_t Count = 8;
};
template <>
struct EnumTraits<TDataSourceTypes> {
  static constexpr std::array<std::string_view, 3> Names{"dst_File", "dst_Clipboard", "dst_Stream"};
  static constexpr int32_t Count = 3;
};
template <>
struct EnumTraits<TAngularTypes> {
  static constexpr std::array<std::string_view, 3> Names{"at_deg", "at_rad", "at_cycles"};
  static constexpr int32_t Count = 3;
};
template <>
struct EnumTraits<TSpinTypes> {
  static constexpr std::array<std::string_view, 2> Names{"sed_lin", "sed_log"};
  static constexpr int32_t Count = 2;
};
template <>
struct EnumTraits<TInputFieldTypes> {
  static constexpr std::array<std::string_view, 9> Names{"if_Value",       "if_Range",    "if_List",
                                                         "if_Blank",       "if_Err",      "if_OverflowMin",
                                                         "if_OverflowMax", "if_RangeErr", "if_Info"};
  static constexpr int32_t Count = 9;
};
template <>
struct EnumTraits<TUnitTypes> {
  static constexpr std::array<std::string_view, 42> Names{"ut_SCI",
                                                          "ut_Eng",
                                                          "ut_Distance",
                                                          "ut_Area",
                                                          "ut_Volume",
                                                          "ut_Time",
                                                          "ut_Frequency",
                                                          "ut_Force",
                                                          "ut_Pressure",
                                                          "ut_Power",
                                                          "ut_Voltage",
                                                          "ut_Current",
                                                          "ut_Level",
                                                          "ut_Resistance",
                                                          "ut_Conductance",
                                                          "ut_Capacitance",
                                                          "ut_Inductance",
                                                          "ut_MechMass",
                                                          "ut_Prozent",
                                                          "ut_Degree",
                                                          "ut_Velocity",
                                                          "ut_Acceleration",
                                                          "ut_MechCompliance",
                                                          "ut_MechResistance",
                                                          "ut_AcouMass",
                                                          "ut_AcouCompliance",
                                                          "ut_AcouResistance",
                                                          "ut_PiezoFactor",
                                                          "ut_ForceFactor",
                                                          "ut_MassDensity",
                                                          "ut_Viscosity",
                                                          "ut_Mach",
                                                          "ut_VolVelocity",
                                                          "ut_VAPower",
                                                          "ut_Intensity",
                                                          "ut_EDensity",
                                                          "ut_BendingRigidity",
                                                          "ut_MassAreaDensity",
                                                          "ut_Temperature",
                                                          "ut_MechStiffness",
                                                          "ut_SpecificCompliance",
                                                          "ut_SpecificResistance"};
  static constexpr int32_t Count = 42;
};

// True when ordinal names a member of E.
template <class E>
constexpr bool IsValidOrdinal(int64_t ordinal) {
  return ordinal >= 0 && ordinal < EnumTraits<E>::Count;
}

// The member name of value ("" for an ordinal outside the members).
template <class E>
std::string_view EnumMemberName(E value) {
  const auto ordinal = static_cast<int64_t>(value);
  return IsValidOrdinal<E>(ordinal) ? EnumTraits<E>::Names[static_cast<size_t>(ordinal)] : std::string_view();
}

// ---------------------------------------------------------------------------------------------------------------
// Sets: one byte, bit n = member of ordinal n.

template <class E>
class EnumSet8 {
 public:
  constexpr EnumSet8() = default;
  constexpr EnumSet8(std::initializer_list<E> members) {
    for (E m : members) Include(m);
  }
  static constexpr EnumSet8 FromBits(uint8_t bits) {
    EnumSet8 s;
    s.bits_ = bits;
    return s;
  }
  constexpr uint8_t Bits() const { return bits_; }
  constexpr bool Contains(E m) const { return (bits_ >> static_cast<int>(m)) & 1u; }
  constexpr void Include(E m) { bits_ = static_cast<uint8_t>(bits_ | (1u << static_cast<int>(m))); }
  constexpr void Exclude(E m) { bits_ = static_cast<uint8_t>(bits_ & ~(1u << static_cast<int>(m))); }
  constexpr bool IsEmpty() const { return bits_ == 0; }
  friend constexpr bool operator==(EnumSet8 a, EnumSet8 b) = default;

 private:
  uint8_t bits_ = 0;
};

using TDirSet = EnumSet8<TDirTypes>;
using TSpherePartSet = EnumSet8<TSpherePartTypes>;
using TFontStyleSet = EnumSet8<TFontStyleTypes>;

// ---------------------------------------------------------------------------------------------------------------
// Platform value types

// A colour in the stored packing: RGB = 0x00BBGGRR, system colour = 0xFF0000nn, clNone = 0x1FFFFFFF.
using TColor = int32_t;
inline constexpr TColor kColorWindowText = static_cast<TColor>(0xFF000008u);
inline constexpr TColor kColorNone = 0x1FFFFFFF;

// A point and a rectangle of integer pixel coordinates.
struct TPoint {
  int32_t X = 0;
  int32_t Y = 0;
  friend bool operator==(const TPoint&, const TPoint&) = default;
};
struct TRect {
  int32_t Left = 0;
  int32_t Top = 0;
  int32_t Right = 0;
  int32_t Bottom = 0;
  friend bool operator==(const TRect&, const TRect&) = default;
};

// The font styles a platform font takes (strike-out included, although the library never sets it).
struct FontStyles {
  bool Bold = false;
  bool Italic = false;
  bool Underline = false;
  bool StrikeOut = false;
  friend bool operator==(const FontStyles&, const FontStyles&) = default;
};

// ---------------------------------------------------------------------------------------------------------------
// Records (fields in declaration order; the stream writes them in this order)

struct TMinMaxRec {
  double min = 0.0;
  double max = 0.0;
  friend bool operator==(const TMinMaxRec&, const TMinMaxRec&) = default;
};
struct TMinMaxIntRec {
  int32_t min = 0;
  int32_t max = 0;
  friend bool operator==(const TMinMaxIntRec&, const TMinMaxIntRec&) = default;
};
struct Complex {
  double x = 0.0;  // real part
  double y = 0.0;  // imaginary part
  friend bool operator==(const Complex&, const Complex&) = default;
};
// Complex value of a curve point.
struct TCurveComplex {
  double x = 0.0;
  double y = 0.0;
  friend bool operator==(const TCurveComplex&, const TCurveComplex&) = default;
};
// Cartesian (x, y), or polar (r, phi) in the same storage.
struct T2Vector {
  double x = 0.0;
  double y = 0.0;
  double& r() { return x; }
  double& phi() { return y; }
  double r() const { return x; }
  double phi() const { return y; }
  friend bool operator==(const T2Vector&, const T2Vector&) = default;
};
// Cartesian (x, y, z), spherical (r, theta, phi) or cylindrical (Axial, Radial, Angular) in the same storage.
struct T3Vector {
  double x = 0.0;
  double y = 0.0;
  double z = 0.0;
  double& r() { return x; }
  double& theta() { return y; }
  double& phi() { return z; }
  double r() const { return x; }
  double theta() const { return y; }
  double phi() const { return z; }
  double& Axial() { return x; }
  double& Radial() { return y; }
  double& Angular() { return z; }
  double Axial() const { return x; }
  double Radial() const { return y; }
  double Angular() const { return z; }
  friend bool operator==(const T3Vector&, const T3Vector&) = default;
};
// A 3 x 3 matrix, row by row; it multiplies column vectors.
struct T3Matrix {
  double a11 = 0.0, a12 = 0.0, a13 = 0.0;
  double a21 = 0.0, a22 = 0.0, a23 = 0.0;
  double a31 = 0.0, a32 = 0.0, a33 = 0.0;
  friend bool operator==(const T3Matrix&, const T3Matrix&) = default;
};
struct TQuaternion {
  double x = 0.0;
  double y = 0.0;
  double z = 0.0;
  double w = 0.0;
  friend bool operator==(const TQuaternion&, const TQuaternion&) = default;
};
struct TPlaneRec {
  T3Vector P;  // point on the plane
  T3Vector N;  // normal
  friend bool operator==(const TPlaneRec&, const TPlaneRec&) = default;
};
struct TDualZahl {
  double v1 = 0.0;
  double v2 = 0.0;
  // v1 and v2 as an array of two (index 0 or 1).
  double& operator[](int i) { return i == 0 ? v1 : v2; }
  double operator[](int i) const { return i == 0 ? v1 : v2; }
  friend bool operator==(const TDualZahl&, const TDualZahl&) = default;
};
struct TDualComplex {
  Complex z1;
  Complex z2;
  friend bool operator==(const TDualComplex&, const TDualComplex&) = default;
};
struct TTriZahl {
  double v1 = 0.0;
  double v2 = 0.0;
  double v3 = 0.0;
  friend bool operator==(const TTriZahl&, const TTriZahl&) = default;
};
struct TQuadZahl {
  double v1 = 0.0;
  double v2 = 0.0;
  double v3 = 0.0;
  double v4 = 0.0;
  friend bool operator==(const TQuadZahl&, const TQuadZahl&) = default;
};
// A triangle in space.
struct TTriRec {
  T3Vector P1;
  T3Vector P2;
  T3Vector P3;
  friend bool operator==(const TTriRec&, const TTriRec&) = default;
};
struct TQuadRec {
  T3Vector P1;
  T3Vector P2;
  T3Vector P3;
  T3Vector P4;
  friend bool operator==(const TQuadRec&, const TQuadRec&) = default;
};
struct TQuadV2Rec {
  T2Vector P1;
  T2Vector P2;
  T2Vector P3;
  T2Vector P4;
  friend bool operator==(const TQuadV2Rec&, const TQuadV2Rec&) = default;
};
struct T2DimRec {
  double W = 0.0;
  double H = 0.0;
  friend bool operator==(const T2DimRec&, const T2DimRec&) = default;
};
struct T3DimRec {
  double W = 0.0;
  double H = 0.0;
  double D = 0.0;
  friend bool operator==(const T3DimRec&, const T3DimRec&) = default;
};
struct TWHRec {
  int32_t W = 0;
  int32_t H = 0;
  friend bool operator==(const TWHRec&, const TWHRec&) = default;
};
// X, Y, W, H; also read as the points TopLeft (X, Y) and WidthHeight (W, H).
struct TRectRec {
  int32_t X = 0;
  int32_t Y = 0;
  int32_t W = 0;
  int32_t H = 0;
  TPoint TopLeft() const { return {X, Y}; }
  TPoint WidthHeight() const { return {W, H}; }
  friend bool operator==(const TRectRec&, const TRectRec&) = default;
};
// A triangle of a mesh by vertex indices, with a property word.
struct TTriIndexRec {
  int32_t Prop = 0;
  int32_t Index1 = 0;
  int32_t Index2 = 0;
  int32_t Index3 = 0;
  friend bool operator==(const TTriIndexRec&, const TTriIndexRec&) = default;
};
struct TEdgeIndexRec {
  int32_t Index1 = 0;
  int32_t Index2 = 0;
  friend bool operator==(const TEdgeIndexRec&, const TEdgeIndexRec&) = default;
};
struct TDataPropRec {
  TDomainTypes Domain = dom_Other;
  TdBLevelTypes LevelType = dbl_Peak;
  double LevelRef = 0.0;  // reference value of the level
  friend bool operator==(const TDataPropRec&, const TDataPropRec&) = default;
};
struct TDeciUnitsRec {
  int32_t D = 0;  // decimals
  TUnitTypes U = ut_SCI;
  friend bool operator==(const TDeciUnitsRec&, const TDeciUnitsRec&) = default;
};
struct TEditorFontRec {
  std::string Name;
  int32_t Size = 0;
  TFontStyleSet StyleSet;
  TColor Color = 0;
  TColor BkColor = 0;
  friend bool operator==(const TEditorFontRec&, const TEditorFontRec&) = default;
};
// The property set of a numeric edit.
struct TWNPropRec {
  TUnitTypes UnitType = ut_SCI;
  TMinMaxRec MM;  // allowed range
  int32_t Deci = 0;
  bool BlankAsZero = false;
  TSpinTypes SpinType = sed_lin;
  double SpinLogMin = 0.0;
  double SpinLinStep = 0.0;
  friend bool operator==(const TWNPropRec&, const TWNPropRec&) = default;
};

using TTag3Arr = std::array<int32_t, 3>;

// ---------------------------------------------------------------------------------------------------------------
// Vector types: growable arrays owned by their holder, index from 0.

using TPointerVector = std::vector<void*>;
using TIntegerVector = std::vector<int32_t>;
using TBooleanVector = std::vector<uint8_t>;  // 1-byte Booleans (std::vector<bool> packs bits)
using TColorVector = std::vector<TColor>;
using TTriIndexVector = std::vector<TTriIndexRec>;
using TEdgeIndexVector = std::vector<TEdgeIndexRec>;
using TZahlVector = std::vector<double>;
using TComplexVector = std::vector<Complex>;
using T2VectorVector = std::vector<T2Vector>;
using T3VectorVector = std::vector<T3Vector>;
using TStringVector = std::vector<std::string>;
using TZahlMatrix = std::vector<TZahlVector>;
using T3VectorMatrix = std::vector<T3VectorVector>;

// Views of raw buffers (non-owning pointers to the first element).
using TIntegerArr = int32_t;
using TPointArr = TPoint;
using TZahlArr = double;
using TCurveRealArr = double;
using TCurveComplexArr = TCurveComplex;
using PIntegerArr = int32_t*;
using PPointArr = TPoint*;
using PZahlArr = double*;
using PCurveComplexArr = TCurveComplex*;
using PCurveRealArr = double*;
using TZahlMat = PZahlArr;
using PZahlMat = PZahlArr*;

// ---------------------------------------------------------------------------------------------------------------
// The root of the library's object hierarchies: lists own and free their items through it.

class TObject {
 public:
  TObject() = default;
  virtual ~TObject() = default;
  TObject(const TObject&) = default;
  TObject& operator=(const TObject&) = default;
};

// Event signatures: callbacks bound to an object (empty = not assigned).
using TNotifyEvent = std::function<void(TObject* Sender)>;
using TNotifyBooleanEvent = std::function<void(TObject* Sender, bool B)>;
using TNotifyCheckEvent = std::function<void(TObject* Sender, bool& Check)>;
using TNotifyObjectChanged = std::function<void(TObject* Sender, TObject* aObj)>;
using TGetStringProc = std::function<void(TObject* Sender, std::string& S)>;
using TSetStringProc = std::function<void(TObject* Sender, const std::string& S)>;
using TGetObjectProc = std::function<void(TObject* Sender, int32_t Typ, const std::string& S, TObject*& Obj)>;
using TProgressProc = std::function<void(TObject* Sender, int32_t Total, int32_t Step)>;
// Result true = abort.
using TProcNotifyEvent = std::function<bool(int32_t aStep, int32_t aSteps)>;
using TOnFileOpenEvent =
    std::function<bool(TObject* Sender, const std::string& aOrgFilename, std::string& aNewFilename)>;
using TOnFolderOpenEvent = std::function<void(TObject* Sender, const std::string& aFoldername)>;

// ---------------------------------------------------------------------------------------------------------------
// Exceptions.  Exception is the general exception (UTF-8 message); every library error derives from it except
// ESilentAbort, which top-level GUI handlers swallow without a message.

class Exception : public std::exception {
 public:
  explicit Exception(std::string message) : message_(std::move(message)) {}
  const char* what() const noexcept override { return message_.c_str(); }
  const std::string& Message() const { return message_; }

 private:
  std::string message_;
};

// Internal-consistency failure; LineNumber identifies the failed check.  Text "System error at \"%d\"".
class EMTSystem : public Exception {
 public:
  explicit EMTSystem(int32_t LineNumber);
  int32_t LineNumber() const { return lineNumber_; }

 private:
  int32_t lineNumber_ = 0;
};

// The user or a progress callback aborted a long process.  Text "The process has been aborted".
class EMTAbort : public Exception {
 public:
  EMTAbort();
};

// A file's version information cannot be read or compared.
class EFileVersion : public Exception {
 public:
  using Exception::Exception;
};

// A formula error; the message is "Formula: " + text.
class ENumParser : public Exception {
 public:
  explicit ENumParser(const std::string& text) : Exception("Formula: " + text) {}
};

// Damaged or truncated stream data (text 64964).
class EBrokenStream : public Exception {
 public:
  EBrokenStream();
  explicit EBrokenStream(std::string message) : Exception(std::move(message)) {}
};

// A file stream cannot be opened or created, or a stream cannot seek.
class EStreamError : public Exception {
 public:
  using Exception::Exception;
  // "Cannot open file \"%s\". %s" with the system's reason.
  static EStreamError CannotOpen(const std::string& fileName, const std::string& reason);
  // "Cannot create file \"%s\". %s" with the system's reason.
  static EStreamError CannotCreate(const std::string& fileName, const std::string& reason);
  // "Seek not implemented".
  static EStreamError SeekNotImplemented();
  // "Text too long for a stream: %d bytes (at most 1000000)": a string no stream reader would take back.
  static EStreamError StringTooLong(std::size_t bytes);
};

// A text that is not a number.
class EConvertError : public Exception {
 public:
  using Exception::Exception;
  // "'%s' is not a valid floating point value".
  static EConvertError NotAFloat(const std::string& text);
};

// A floating-point operation that must not pass silently: division by zero, invalid operation, overflow.
class EMathError : public Exception {
 public:
  using Exception::Exception;
  static EMathError ZeroDivide();  // "Floating point division by zero"
  static EMathError Invalid();     // "Invalid floating point operation"
  static EMathError Overflow();    // "Floating point overflow"
};

// "Integer overflow".
class EIntOverflow : public Exception {
 public:
  EIntOverflow();
};

// "Range check error": an index outside a fixed table or a too short vector.
class ERangeError : public Exception {
 public:
  ERangeError();
};

// "Invalid class typecast".
class EInvalidCast : public Exception {
 public:
  EInvalidCast();
};

// An abort that needs no message (not an Exception, so general handlers do not report it).
class ESilentAbort : public std::exception {
 public:
  const char* what() const noexcept override { return "Silent abort"; }
};

// Floating-point results that must raise.  Nothing traps: a routine that has to fail on a zero divisor, a log of
// zero or an overflow opens an FpCheck before its arithmetic and calls Raise_IfFlagged on its result; the
// EMathError text follows the IEEE flag the arithmetic set.  The division-by-zero, invalid and overflow flags raised
// before the scope are restored when it closes; the inexact and underflow flags are left alone.  Not thread-safe across a thread switch inside the scope (the flags are per thread).
class FpCheck {
 public:
  FpCheck() noexcept;
  ~FpCheck();
  FpCheck(const FpCheck&) = delete;
  FpCheck& operator=(const FpCheck&) = delete;

  // Raises EMathError when a division by zero, an invalid operation or an overflow was flagged since the scope
  // opened.  The values are the results of the checked arithmetic; passing them makes sure they are computed
  // before the flags are read.
  void Raise_IfFlagged(double v1, double v2 = 0.0) const;

 private:
  int saved_ = 0;
};

// ---------------------------------------------------------------------------------------------------------------
// Constants

inline constexpr double kMinAmplitude = 1e-20;  // amplitude floor of the level conversions
inline constexpr double kMinPower = 1e-10;      // its square root: the power floor
inline constexpr double kPi = std::numbers::pi;
inline constexpr double kPiSqr = std::numbers::pi * std::numbers::pi;
inline constexpr double kPiHalf = std::numbers::pi / 2;
inline constexpr double kPi3Half = 3 * std::numbers::pi / 2;
inline constexpr double kTwoPi = 2 * std::numbers::pi;  // for angular frequency
inline constexpr double kSqr05 = 0.25;
inline constexpr double kSqr2 = 4.0;
inline constexpr double kSqr3 = 9.0;
inline constexpr double kSqrt05 = std::numbers::sqrt2 / 2;
inline constexpr double kSqrt2 = std::numbers::sqrt2;
inline constexpr double kSqrt3 = std::numbers::sqrt3;
inline constexpr double kLn2 = std::numbers::ln2;
inline constexpr double kLn10 = std::numbers::ln10;
inline constexpr double kGoldenRatio = std::numbers::phi;  // (1 + sqrt 5) / 2
inline constexpr double kMeterPerFoot = 0.3048;
inline constexpr double kMeterPerInch = 0.0254;
inline constexpr double kLargeBound = 1e300;
inline constexpr double kRangeTol = 1e-30;          // tolerance of the range and axis tests
inline constexpr double kNoValue = 1.23456789e308;  // no-value sentinel of the number parsers
inline constexpr double kLogAxisRepairExp = 3.0;    // decades kept when a log axis range is repaired
inline constexpr double kNoLevelDB = -400.0;        // level of a value too small to take a logarithm of
inline constexpr Complex kComplexOne{1.0, 0.0};

// Check number of a clipboard block that cannot be allocated.
inline constexpr int32_t kCheckClipboardAlloc = 1560;

// ---------------------------------------------------------------------------------------------------------------
// Shared message texts of the library, by resource identifier.

inline constexpr int32_t SResProcessTooMuchMemoryDetail = 65136;
inline constexpr int32_t SResProcessTooMuchMemory = 65137;
inline constexpr int32_t SResFormattingError = 65138;
inline constexpr int32_t SResEntryMissing = 65139;
inline constexpr int32_t SResAmbiguousData = 65140;
inline constexpr int32_t SResOutOfRange = 65141;
inline constexpr int32_t SResRangeProblem = 65142;
inline constexpr int32_t SResRangeIsZero = 65143;
inline constexpr int32_t SResLogScaleZero = 65144;
inline constexpr int32_t SResNoStyleName = 65145;
inline constexpr int32_t SResNoValues = 65146;
inline constexpr int32_t SResNumericalOverflow = 65147;
inline constexpr int32_t SResClipboardCopy = 65148;
inline constexpr int32_t SResProcessAborted = 65149;
inline constexpr int32_t SResNotImplemented = 65165;
inline constexpr int32_t SResSystemError = 65166;
inline constexpr int32_t SResOutOfMemory = 65167;

// The text of a library message ("" for an identifier outside the table).
std::string_view Get_LibResString(int32_t id);

// Replaces each "%d" of pattern, left to right, by the next number (locale-independent).
std::string Format_IntText(std::string_view pattern, std::initializer_list<int64_t> numbers);

// ---------------------------------------------------------------------------------------------------------------
// Library-wide settings.  The program sets them at start-up on its own thread, before any worker runs.

extern std::string AppTitle;
extern std::string AppCompanyName;  // initially "Mertan"; names the per-user folders and the export creator
extern std::string IniFileName;
extern std::string HtmlHelpFileName;
extern std::string HelpFileName;
extern TMarginUnitTypes MarginUnit;
extern TMarginUnitTypes DefaultMarginUnit;  // mu_Millimeter
extern int32_t DefaultNumDecades;           // 3
extern double LigAxisScale;                 // 0.1
extern TEditorFontRec DefaultEditorFont;    // "Courier New", 10, no style, window text on no colour

// Decimal and thousands separators of the library's own number texts.
struct LibFormatSettings {
  char DecimalSeparator = '.';
  char ThousandSeparator = ',';
};
const LibFormatSettings& Get_LibFormatSettings();
// Sets the library's format settings to '.' and ','.
void Set_PointDecimalSeparator();

// ---------------------------------------------------------------------------------------------------------------
// Unique IDs, the global lock and the memory guards

// The next value of the process-wide 64-bit ID counter.  The counter is seeded at start-up with
// (day number, 0001-01-01 = day 1) << 32 | milliseconds since local midnight, so each run starts above any run
// started earlier on the same clock; the first ID of a run is the seed + 1.
int64_t Get_NextUniqueID();
// The first of aCount (at least 1) consecutive IDs drawn in one step, for a reader that makes many objects at once:
// each draw is an atomic step that waits for the writes before it, such as those of a just-made object.
int64_t Get_NextUniqueIDs(int32_t aCount);
// The seed of this run (for tests).
int64_t Get_UniqueIDSeed();
// The seed for a local date and time (day number of the date << 32 | milliseconds since midnight).
int64_t Make_UniqueIDSeed(int year, int month, int day, int64_t msOfDay);

// The process-wide re-entrant lock that guards shared curve-list data.  Enter and leave on the same thread, once
// each; prefer GlobalLockGuard.
void Enter_GlobalLock();
void Leave_GlobalLock();
class GlobalLockGuard {
 public:
  GlobalLockGuard() { Enter_GlobalLock(); }
  ~GlobalLockGuard() { Leave_GlobalLock(); }
  GlobalLockGuard(const GlobalLockGuard&) = delete;
  GlobalLockGuard& operator=(const GlobalLockGuard&) = delete;
};

// Records the total physical memory and the available virtual memory (done once at start-up).
void Store_MemoryStatus();
int64_t Get_TotalPhysMemory();
int64_t Get_AvailVirtualMemory();
// Bytes the heap has handed out now.
int64_t Get_HeapCommittedBytes();
// Total physical memory recorded at start-up minus the heap's committed bytes now (may be negative).
int64_t Get_FreeMemory();
// Raises Exception (text 65136) when the heap's committed bytes plus Bytes exceed the recorded physical memory.
void Check_HeapLimit(int64_t Bytes);
// Asks the system to back the whole 2 MB pages inside Bytes bytes from Data with large pages when they are first
// written (a block of many MB is then faulted in by a few hundred faults instead of one per 4 KB page).  Blocks
// under 4 MB and systems without the advice are left as they are; the contents are never changed.
void Advise_LargePages(void* Data, std::size_t Bytes);
// A block of Bytes bytes: under 4 MB from operator new, else a mapping of its own aligned to 2 MB and advised onto
// large pages (its pages never serve other allocations, and it is unmapped when freed).  std::bad_alloc when it
// cannot be had.  Free_LargePageBlock takes the same Bytes.
void* Alloc_LargePageBlock(std::size_t Bytes);
void Free_LargePageBlock(void* Data, std::size_t Bytes) noexcept;
// A block as Alloc_LargePageBlock whose bytes are all zero.  A mapping of its own is zero already (its pages are
// zeroed by the system where they are first touched, so a writer that touches them on several threads shares that
// work out); only a block from operator new is filled.  Freed by Free_LargePageBlock with the same Bytes.
void* Alloc_ZeroedLargePageBlock(std::size_t Bytes);
// The allocator of containers that grow to many MB and are written once (Alloc_LargePageBlock).
template <class T>
struct TLargePageAllocator {
  using value_type = T;
  TLargePageAllocator() = default;
  template <class U>
  TLargePageAllocator(const TLargePageAllocator<U>&) noexcept {}
  T* allocate(std::size_t n) {
    if (n > static_cast<std::size_t>(-1) / sizeof(T)) throw std::bad_alloc();
    return static_cast<T*>(Alloc_LargePageBlock(n * sizeof(T)));
  }
  void deallocate(T* p, std::size_t n) noexcept { Free_LargePageBlock(p, n * sizeof(T)); }
  template <class U>
  bool operator==(const TLargePageAllocator<U>&) const noexcept {
    return true;
  }
};
// Raises Exception (text 65137) when Count items of 48 bytes exceed Get_FreeMemory; Count <= 0 passes.
void Check_AvailMemForItems(int64_t Count);
// Bytes / 1,048,576, truncated.
int32_t BytesToMBytes(int64_t Bytes);

// A block of Bytes zeroed bytes for a clipboard transfer.  When it cannot be had (negative size, no memory):
// nullptr when NilAllowed, else EMTSystem 1560.
std::unique_ptr<std::vector<uint8_t>> Alloc_ClipboardMem(int64_t Bytes, bool NilAllowed);

// ---------------------------------------------------------------------------------------------------------------
// Small helpers

inline std::string IfThen_Str(bool Flag, const std::string& A, const std::string& B) { return Flag ? A : B; }
inline int32_t IfThen_Int(bool Flag, int32_t A, int32_t B) { return Flag ? A : B; }
inline double IfThen_Double(bool Flag, double A, double B) { return Flag ? A : B; }
inline int64_t IfThen_Int64(bool Flag, int64_t A, int64_t B) { return Flag ? A : B; }
inline char32_t IfThen_Char(bool Flag, char32_t A, char32_t B) { return Flag ? A : B; }
inline TBodeTypes IfThen_BodeType(bool Flag, TBodeTypes A, TBodeTypes B) { return Flag ? A : B; }
inline TUnitTypes IfThen_UnitType(bool Flag, TUnitTypes A, TUnitTypes B) { return Flag ? A : B; }
inline TAxisTypes IfThen_AxisType(bool Flag, TAxisTypes A, TAxisTypes B) { return Flag ? A : B; }
inline TAngularTypes IfThen_AngularType(bool Flag, TAngularTypes A, TAngularTypes B) { return Flag ? A : B; }
inline TDomainTypes IfThen_DomainType(bool Flag, TDomainTypes A, TDomainTypes B) { return Flag ? A : B; }

void ZeroFill_ZahlVector(TZahlVector& A);
void ZeroFill_TriIndexVector(TTriIndexVector& A);
// Moves the elements N places up (N > 0) or -N places down (N < 0), filling freed places with 0; the length stays.
// N = 0 or |N| >= length changes nothing.
void Shift_ZahlVector(TZahlVector& A, int32_t N);
// True when N consecutive 16-bit words at P and Q are equal; N < 1 gives true.
bool Equal_WordBlocks(const void* P, const void* Q, int32_t N);

TMinMaxRec MinMaxRec_Make(double Min, double Max);
TMinMaxRec MinMaxRec_FromPair(const TDualZahl& P);
TMinMaxIntRec MinMaxIntRec_Make(int32_t Min, int32_t Max);
bool MinMaxRec_Equal(const TMinMaxRec& A, const TMinMaxRec& B);
bool MinMaxRec_Includes(const TMinMaxRec& R, double X);
// Range validity for an axis: dat_Date needs Min before Max; otherwise Max - 1e-30 > Min, and for log axes
// Min > 1e-30 (positive) or Max < -1e-30 (negative).
bool MinMaxRec_IsValidForAxis(const TMinMaxRec& R, TAxisTypes AxisType);
bool MinMaxIntRec_IsValid(const TMinMaxIntRec& R);
// Swap the ends when Min > Max; true when Min = Max.
bool MinMaxRec_Order(TMinMaxRec& R);
bool MinMaxIntRec_Order(TMinMaxIntRec& R);

Complex Complex_Make(double x, double y);
T2Vector Vec2_Make(double x, double y);
T3Vector Vec3_Make(double x, double y, double z);
TPoint Point_Make(int32_t X, int32_t Y);
TRect Rect_Make(int32_t Left, int32_t Top, int32_t Right, int32_t Bottom);
TRectRec RectRec_Make(int32_t X, int32_t Y, int32_t W, int32_t H);
TWHRec WHRec_Make(int32_t W, int32_t H);

// Point inside the rectangle, all four edges included.
bool PtInRectIncl(const TRect& R, const TPoint& P);
// Point inside the rectangle with its right and bottom edges excluded (the pixels a filled rectangle covers).
bool PtInRectExcl(const TRect& R, const TPoint& P);
bool PtInRectRec(const TRectRec& R, const TPoint& P);
int32_t Get_RectWidthIncl(const TRect& R);
int32_t Get_RectHeightIncl(const TRect& R);
TRectRec Rect_ToRectRec(const TRect& R);
TRect RectRec_ToRect(const TRectRec& R);
TRect WHRec_ToRect(const TWHRec& R);
TRect Rect_InclToExcl(const TRect& R);
TWHRec Rect_ToWHRec(const TRect& R);
TPoint Rect_Center(const TRect& R);
TWHRec WHRec_Add(const TWHRec& A, const TWHRec& B);
TWHRec Point_DiffToWHRec(const TPoint& A, const TPoint& B);

// Bold, italic and underline; strike-out is not carried over.
FontStyles FontStyleSet_ToFontStyles(TFontStyleSet S);

double Freq_ToOmega(double X);
double Convert_MmToInch(double X);
double Convert_InchToMm(double X);

// PhiSteps 36, 72, 180, 360 for 10, 5, 2, 1 degrees (0 otherwise); ThetaSteps = PhiSteps div 2 + 1.
void BallonAxisRes_ToCounts(TBallonAxisResTypes Res, int32_t& PhiSteps, int32_t& ThetaSteps);

TUnitTypes DomainType_ToUnitType(TDomainTypes D);
TdBLevelTypes UnitType_ToLevelType(TUnitTypes U);
TUnitTypes LevelType_ToUnitType(TdBLevelTypes T);
void DataPropRec_Init(TDataPropRec& R);
TDataPropRec DataPropRec_Make(TDomainTypes Domain, TdBLevelTypes LevelType, double LevelRef);

bool Is10LogLevelType(TdBLevelTypes T);
bool Is20LogLevelType(TdBLevelTypes T);
bool IsSoundLevelType(TdBLevelTypes T);
bool IsImpedanceLevelType(TdBLevelTypes T);
bool IsPowerLevelType(TdBLevelTypes T);
bool IsAmplitudeLevelType(TdBLevelTypes T);
bool IsRmsLevelType(TdBLevelTypes T);
// dB level type from the flags of older settings, first match wins: impedance, power + sound, sound, power, Default.
TdBLevelTypes LevelType_FromFlags(bool IsPower, bool IsImpedance, bool IsSound, TdBLevelTypes Default);
// Sets the three flags of T and returns IsSound.
bool LevelType_ToFlags(TdBLevelTypes T, bool& IsSound, bool& IsPower, bool& IsImpedance);

// +1 for dat_log, dat_rat, dat_oct; -1 for dat_lon, dat_rne, dat_one; 0 for the others.
int32_t Get_AxisTypeLogSign(TAxisTypes T);
bool IsNegLogAxisType(TAxisTypes T);
TAxisTypes AxisType_ToPosLog(TAxisTypes T);
// Switches a log type to its twin of the other sign when the range needs it; true when switched.
bool Fit_LogAxisTypeToRange(const TMinMaxRec& Range, TAxisTypes& AxisType);
TAxisTypes AxisType_ToMainType(TAxisTypes T);
bool IsLinearAxisType(TAxisTypes T);
bool IsLogAxisType(TAxisTypes T);
bool IsLinScaleAxisType(TAxisTypes T);
bool IsDecadeAxisType(TAxisTypes T);
bool IsOctaveAxisType(TAxisTypes T);
bool IsRatioAxisType(TAxisTypes T);
bool IsDateAxisType(TAxisTypes T);

bool IsScalarBodeType(TBodeTypes T);
bool IsComplexBodeType(TBodeTypes T);
bool HasPhaseBodeType(TBodeTypes T);
bool IsAmplBodeType(TBodeTypes T);
bool IsLevelBodeType(TBodeTypes T);
bool IsMagBodeType(TBodeTypes T);
TBodeTypes BodeType_MagToAmpl(TBodeTypes T);
TBodeTypes BodeType_AmplToMag(TBodeTypes T);
// The single-valued type of part Part (1 = first) of a two-valued type; single-valued types come back unchanged.
TBodeTypes BodeType_SplitPart(TBodeTypes T, int32_t Part);
// btAmpl, btMag, btLevel gain their phase twin; true when T changed.
bool BodeType_AddPhase(TBodeTypes& T);
