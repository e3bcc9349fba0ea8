#pragma once

// The designer's vocabulary: the enumerations of the simulation model, the records that carry a column and a
// venue item between the model, the simulation page and the engine, their name and value tables, the display
// unit (metres or feet) with its conversions, the frequency-band helpers and the program-wide defaults.
//
// Several enumerations are stored in files by their ordinal: their member order is part of the file formats.
// Never reorder or remove a member; readers range-check every ordinal (EnumTraits<E>::Count).
//
// The program-wide state below (display unit, defaults of new projects, flags) is set on the GUI thread at
// start-up and by the preferences; it is not guarded.

#include <array>
#include <cstdint>
#include <string>
#include <string_view>
#include <vector>

#include "KO_SpeakerRecord.h"
#include "W_Utils.h"

// Role of a venue item (stored in project files).
enum TKOVenueTypes : int32_t { vet_SPL, vet_Silent, vet_DontCare, vet_NotUsed };
// Display unit of lengths (stored in the project document and the settings).
enum TKOUnitTypes : int32_t { kou_Meter, kou_Feet };
// Frequency band of the drawings (stored in project files).
enum TKOFrequTypes : int32_t {
  ft_63,
  ft_125,
  ft_250,
  ft_500,
  ft_1k,
  ft_2k,
  ft_4k,
  ft_8k,
  ft_16k,
  ft_Broadband,
  ft_LowBand,
  ft_MidBand,
  ft_Highband
};
// Kinds of balloon output: the text formats of the older room-simulator exports and the balloon file (vcb).
enum TKOBallonTypes : int32_t { kob_Odra_xhn, kob_Catt_SD1, kob_VCB, kob_CLF };
enum TKOSpeakerItemTypes : int32_t { sit_Base };
enum TKOVenueItemTypes : int32_t { vit_Base };

template <>
struct EnumTraits<TKOVenueTypes> {
  static constexpr std::array<std::string_view, 4> Names{"vet_SPL", "vet_Silent", "vet_DontCare", "vet_NotUsed"};
  static constexpr int32_t Count = 4;
};
template <>
struct EnumTraits<TKOUnitTypes> {
  static constexpr std::array<std::string_view, 2> Names{"kou_Meter", "kou_Feet"};
  static constexpr int32_t Count = 2;
};
template <>
struct EnumTraits<TKOFrequTypes> {
  static constexpr std::array<std::string_view, 13> Names{
      "ft_63", "ft_125", "ft_250",       "ft_500",     "ft_1k",      "ft_2k",      "ft_4k",
      "ft_8k", "ft_16k", "ft_Broadband", "ft_LowBand", "ft_MidBand", "ft_Highband"};
  static constexpr int32_t Count = 13;
};
template <>
struct EnumTraits<TKOBallonTypes> {
  static constexpr std::array<std::string_view, 4> Names{"kob_Odra_xhn", "kob_Catt_SD1", "kob_VCB", "kob_CLF"};
  static constexpr int32_t Count = 4;
};
template <>
struct EnumTraits<TKOSpeakerItemTypes> {
  static constexpr std::array<std::string_view, 1> Names{"sit_Base"};
  static constexpr int32_t Count = 1;
};
template <>
struct EnumTraits<TKOVenueItemTypes> {
  static constexpr std::array<std::string_view, 1> Names{"vit_Base"};
  static constexpr int32_t Count = 1;
};

// One venue item as the simulation page and the model exchange it.  Lengths in the display unit; levels in dB.
// The user enters VenueType, SPL1, SPL2, Pos10, Pos20 and LabelStr; the model derives the rest.
struct TKOVenueItemRec {
  TKOVenueTypes VenueType = vet_SPL;
  double SPL1 = 0.0;  // target level at the first end, dB
  double SPL2 = 0.0;  // target level at the second end, dB
  T2Vector Pos10;     // first end as entered
  T2Vector Pos20;     // second end as entered
  std::string LabelStr;
  T2Vector Pos11;  // first end of the part in front of the column
  T2Vector Pos21;  // second end of that part
  bool IsCut = false;
  bool IsInShadow = false;
  bool IsReflector = false;
  bool IsCeiling = false;
  friend bool operator==(const TKOVenueItemRec&, const TKOVenueItemRec&) = default;
};

// What drawing and the level-curve legend need of one venue item.
struct TKOVenueItemDrawRec {
  int32_t Index = 0;
  std::string LegendStr;
  T2Vector P0;  // midpoint
  T2Vector P1;  // kept part
  T2Vector P2;
  T2Vector P1s;  // cut-off part (P1s = P2s: none)
  T2Vector P2s;
  T2Vector Normal;  // unit normal of Pos10 -> Pos20
  double Len = 0.0;
  TColor Color = 0;
  bool IsSelected = false;
  bool IsCut = false;
  bool IsInShadow = false;
  bool IsReflector = false;
  bool IsCeiling = false;
};

struct TKOOptimizerCtrlRec {
  bool Implicit_DontCare = false;
  double MasterBeta = 1.0;
  bool FillHoles = false;
  friend bool operator==(const TKOOptimizerCtrlRec&, const TKOOptimizerCtrlRec&) = default;
};

// One venue item as the engine takes it: metres and dB; IsPrimary 1.0 or 0.0.  P(k) addresses the seven fields
// in order (x1, x2, y1, y2, SPL1, SPL2, IsPrimary) for the field-major packing of the engine binding.
struct TKODll_VenueItemRec {
  static constexpr int32_t kNumFields = 7;
  double x1 = 0.0;
  double x2 = 0.0;
  double y1 = 0.0;
  double y2 = 0.0;
  double SPL1 = 0.0;
  double SPL2 = 0.0;
  double IsPrimary = 0.0;
  double P(int32_t k) const;  // ERangeError outside 0..6
  friend bool operator==(const TKODll_VenueItemRec&, const TKODll_VenueItemRec&) = default;
};
using TKODll_VenueItemVector = std::vector<TKODll_VenueItemRec>;

// A per-band value list of the balloon text blocks.
using TKOZahlFrequArr = std::array<double, 19>;

// ---------------------------------------------------------------------------------------------------------------
// Constants

inline constexpr double kLevelCurveStep = 0.01;  // sampling step of the level curves
// The engine library in the program folder.
inline constexpr char kKolvarDllFileName[] = "libKolvar_Dll.so";
// Colours and pen widths of the side-view sketch.
inline constexpr std::array<TColor, 3> kSketchColors{0x000000, 0xC0C0C0, 0xC0C0C0};
inline constexpr std::array<int32_t, 3> kSketchWidths{1, 3, 5};

// ---------------------------------------------------------------------------------------------------------------
// Tables (index = ordinal; ERangeError outside the members)

std::string_view Get_FrequTypeName(TKOFrequTypes aBand);       // "f = 63 Hz" ... "High-band (1k .. 8kHz)"
std::string_view Get_FrequTypeShortName(TKOFrequTypes aBand);  // "63" ... "1k-8k"
// Bands offered by the band selector: ft_125 .. ft_8k and the four wide bands.
bool Is_OfferedFrequType(TKOFrequTypes aBand);
TColor Get_VenueTypeColor(TKOVenueTypes aType);             // navy, green, yellow, silver
std::string_view Get_VenueTypeLegend(TKOVenueTypes aType);  // "", "silent", "dont care", "disabled"
std::string_view Get_UnitTypeName(TKOUnitTypes aUnit);      // "Meter", "Feet"
std::string_view Get_UnitTypeAbbrev(TKOUnitTypes aUnit);    // "m", "ft"

// ---------------------------------------------------------------------------------------------------------------
// Program-wide state

TKOUnitTypes Get_CurrentUnitType();  // kou_Meter at start
void Set_CurrentUnitType(TKOUnitTypes aUnit);
TKOUnitTypes Get_DefaultUnitType();  // kou_Meter at start; setting "UnitType"
void Set_DefaultUnitType(TKOUnitTypes aUnit);
// Optimiser controls of new projects (Implicit_DontCare False, MasterBeta 1.0, FillHoles False at start).
const TKOOptimizerCtrlRec& Get_DefaultOptimizerCtrl();
void Set_DefaultOptimizerCtrl(const TKOOptimizerCtrlRec& aCtrl);
bool Get_ContourDoShadow();  // shadow flag of new projects, False at start
void Set_ContourDoShadow(bool aValue);
bool Get_ReflectorsAtZero();  // level curves of reflectors start at 0, False at start
void Set_ReflectorsAtZero(bool aValue);
// The two service models shown in the speaker choice.
bool Get_ShowVantu56();
void Set_ShowVantu56(bool aValue);
bool Get_ShowVantu80();
void Set_ShowVantu80(bool aValue);

// ---------------------------------------------------------------------------------------------------------------
// Operations

bool IsFeet();
std::string Get_UnitName();
// "SPL", "Silent", "Dont care" for 0..2 (ERangeError otherwise).
std::string Get_VenueTypeName(int32_t Index);
// 0..2 of the selector name equal to Text ignoring ASCII case; Exception "Formatting error VenueTypes" otherwise.
int32_t Find_VenueType(const std::string& Text);
bool Is_SPLType(TKOVenueTypes aVenueType);
// Default column: spt_Vantu8 at (0, 1.0), untilted.
void Init_SpeakerItemRec(TKOSpeakerItemRec& Rec);
// Default venue item: vet_SPL, 86 and 74 dB, both ends at (0, 0), everything else zero or empty.
void Init_VenueItemRec(TKOVenueItemRec& Rec);
// Adds d to both coordinates of both points.
void Offset_Segment(T2Vector& P1, T2Vector& P2, double d);
// Axis step of the side view: 5 in feet, 2 in metres.
double Get_GridStep();
// x limited to -16000..16000 and rounded (halves to even).  NaN gives 0.
int32_t Clamp_ToPrintInt(double x);
double Abs_X(const T2Vector& V);
int32_t Get_SpeakerBitmapID(TKOSpeakerTypes aType);

// Centre frequency in Hz (0 for the wide bands).
int32_t Get_BandCentre(TKOFrequTypes aBand);
// A wide band's limits from the table; an octave band's edges centre * 2^(-1/2) .. centre * 2^(1/2).
TMinMaxRec Get_BandLimits(TKOFrequTypes aBand);
// First := the first i of Freqs[0..n) with Limits.min <= Freqs[i], Last := the last i with Freqs[i] <= Limits.max;
// each -1 when there is none.
void Find_IndexRange(const TMinMaxRec& Limits, const double* Freqs, int32_t n, int32_t& First, int32_t& Last);
void Get_BandIndexRange(TKOFrequTypes aBand, const double* Freqs, int32_t n, int32_t& First, int32_t& Last);

// Display unit <-> metres (0.3048 m per foot when IsFeet, unchanged otherwise).
double Display_ToMeter(double x);
double Meter_ToDisplay(double x);
T2Vector Vec_DisplayToMeter(const T2Vector& V);
void VenueRec_DisplayToMeter(TKOVenueItemRec& Rec);
void Vector_DisplayToMeter(TZahlVector& A);
// x1, x2, y1, y2 of the first n records (levels and IsPrimary unchanged).
void DllVenueItems_DisplayToMeter(int32_t n, TKODll_VenueItemVector& V);

// ---------------------------------------------------------------------------------------------------------------
// Balloon text blocks of the older room-simulator exports (KO_Utils_Ballon.cpp)
//
// Every writer takes a table P of relative pressure magnitudes (1 = on-axis level), P[i][j] with i over the outer
// angle, and appends text lines; a value is written as the attenuation -20 log10 |P| (400 for |P| <= 1e-20) with
// two decimals.  A CATT block is one entry holding its header lines joined by CR LF; the caller joins the entries
// with CR LF and writes them in Windows-1252 (the degree sign is U+00B0 in the UTF-8 entries).

using TKOBallonTable = std::vector<std::vector<double>>;

// The grid of a balloon type: kob_Odra_xhn 36 x 19 (10-degree steps), kob_Catt_SD1 72 x 37 (5-degree steps);
// the other types leave NumPhi and NumTheta unchanged.
void Get_BallonGrid(TKOBallonTypes aBallonType, int32_t& NumPhi, int32_t& NumTheta);
bool Is_XhnOrClf(TKOBallonTypes aBallonType);  // kob_Odra_xhn, kob_CLF
bool Is_NotSD1(TKOBallonTypes aBallonType);    // kob_Odra_xhn, kob_VCB, kob_CLF
// One CATT directivity block (header, polar header, one line per azimuth, the 3/6/9 dB lines, "End").  P must hold
// NumAzimuth rows of NumPolar values.  ERangeError for NumAzimuth < 1, NumPolar < 2 or a smaller table;
// EMathError (division by zero) when every P is 0, so that no non-finite Q is written.  Sensitivity in dB,
// Frequency in Hz.
void Write_CattBandBlock(TKOSpeakerTypes SpeakerType,
                         const std::string& Name,
                         int32_t NumAzimuth,
                         TStringVector& Lines,
                         const TKOBallonTable& P,
                         int32_t NumPolar,
                         double Sensitivity,
                         double Frequency);
// "<BAND>\t<round(Band)>", then per row the attenuations each followed by a tab, trimmed.  ERangeError for a table
// smaller than NumRows x NumCols.
void Write_BandTable(int32_t NumRows, int32_t NumCols, const TKOBallonTable& P, TStringVector& Lines, double Band);
// " ", Value without decimals, then the rows as Write_BandTable.
void Write_LevelTable(int32_t NumRows, int32_t NumCols, const TKOBallonTable& P, TStringVector& Lines, double Value);
// Linear interpolation in the ascending table (Xs, Ys): on the line through points i - 1 and i for the first
// i >= 1 with Xs[i] >= x (so below Xs[0] along the first interval; Ys[i - 1] when the two x are equal); Ys[0]
// beyond the last point and for a table of one point.  ERangeError for an empty table or Ys shorter than Xs.
double Interp_Lin(const TZahlVector& Xs, const TZahlVector& Ys, double x);
