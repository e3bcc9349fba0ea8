/*
 * Turns the enumerations' ordinals into names, colours and frequencies through constant tables,
 * and holds the program-wide settings that the unit conversions depend on. Table lookups go
 * through TableAt, which throws on an ordinal outside the table. The settings live in one shared
 * KOGlobalState reached through Globals(). The conversions read the current unit at each call, so
 * it has to be set before lengths are converted. Band limits come from a table or from a centre
 * frequency and are then turned into an index range over a caller's frequency list.
 */
#include "KO_Utils.h"

#include <cmath>

#include "TextCodec.h"
#include "W_Math0.h"

namespace {

// The position in the list is the TKOFrequTypes ordinal. A list that is too short still compiles
// and leaves empty names at the end, so a new band needs an entry in each of the band tables.
constexpr std::array<std::string_view, 13> kFrequTypeNames{"f = 63 Hz",
                                                           "f = 125 Hz",
                                                           "f = 250 Hz",
                                                           "f = 500 Hz",
                                                           "f = 1 kHz",
                                                           "f = 2 kHz",
                                                           "f = 4 kHz",
                                                           "f = 8 kHz",
                                                           "f = 16 kHz",
                                                           "Broad-band (125 .. 8kHz)",
                                                           "Low-band (125 .. 1kHz)",
                                                           "Mid-band (250 .. 2kHz)",
                                                           "High-band (1k .. 8kHz)"};
constexpr std::array<std::string_view, 13> kFrequTypeShortNames{"63", "125", "250",    "500",    "1k",     "2k",   "4k",
                                                                "8k", "16k", "125-8k", "125-1k", "250-2k", "1k-8k"};
// The four trailing zeros keep the wide bands addressable. Get_BandLimits branches off before it
// would compute octave edges from them.
constexpr std::array<int32_t, 13> kBandCentresHz{63, 125, 250, 500, 1000, 2000, 4000, 8000, 16000, 0, 0, 0, 0};
// Limits of ft_Broadband, ft_LowBand, ft_MidBand, ft_Highband in Hz.
constexpr std::array<TMinMaxRec, 4> kWideBandLimitsHz{TMinMaxRec{125.0, 8000.0}, TMinMaxRec{125.0, 1000.0},
                                                      TMinMaxRec{250.0, 2000.0}, TMinMaxRec{1000.0, 8000.0}};

// The high byte is blue and the low byte red: 0x800000 is navy and 0x00FFFF is yellow.
constexpr std::array<TColor, 4> kVenueTypeColors{0x800000, 0x008000, 0x00FFFF, 0xC0C0C0};
constexpr std::array<std::string_view, 4> kVenueTypeLegends{"", "silent", "dont care", "disabled"};
// One entry fewer than the legends: vet_NotUsed has no selector name, so index 3 throws in
// Get_VenueTypeName.
constexpr std::array<std::string_view, 3> kVenueTypeSelectorNames{"SPL", "Silent", "Dont care"};
constexpr std::array<std::string_view, 2> kUnitTypeNames{"Meter", "Feet"};
constexpr std::array<std::string_view, 2> kUnitTypeAbbrevs{"m", "ft"};

template <class Table>
const auto& TableAt(const Table& table, int64_t index) {
  // The 64-bit signed index lets a negative ordinal be caught before the cast to size_t.
  if (index < 0 || index >= static_cast<int64_t>(table.size())) throw ERangeError();
  return table[static_cast<std::size_t>(index)];
}

// The program-wide state of the unit (GUI thread only).
struct KOGlobalState {
  TKOUnitTypes currentUnit = kou_Meter;
  TKOUnitTypes defaultUnit = kou_Meter;
  TKOOptimizerCtrlRec defaultOptimizerCtrl;
  bool contourDoShadow = false;
  bool reflectorsAtZero = false;
  bool showVantu56 = false;
  bool showVantu80 = false;
};
// The state is built on the first call, so code running during static initialisation can already
// use it.
KOGlobalState& Globals() {
  static KOGlobalState state;
  return state;
}

}  // namespace

double TKODll_VenueItemRec::P(int32_t k) const {
  switch (k) {
    case 0:
      return x1;
    case 1:
      return x2;
    case 2:
      return y1;
    case 3:
      return y2;
    case 4:
      return SPL1;
    case 5:
      return SPL2;
    case 6:
      return IsPrimary;
    default:
      throw ERangeError();
  }
}

std::string_view Get_FrequTypeName(TKOFrequTypes aBand) { return TableAt(kFrequTypeNames, aBand); }
std::string_view Get_FrequTypeShortName(TKOFrequTypes aBand) { return TableAt(kFrequTypeShortNames, aBand); }
bool Is_OfferedFrequType(TKOFrequTypes aBand) {
  return aBand != ft_63 && aBand != ft_16k && aBand >= ft_63 && aBand <= ft_Highband;
}
TColor Get_VenueTypeColor(TKOVenueTypes aType) { return TableAt(kVenueTypeColors, aType); }
std::string_view Get_VenueTypeLegend(TKOVenueTypes aType) { return TableAt(kVenueTypeLegends, aType); }
std::string_view Get_UnitTypeName(TKOUnitTypes aUnit) { return TableAt(kUnitTypeNames, aUnit); }
std::string_view Get_UnitTypeAbbrev(TKOUnitTypes aUnit) { return TableAt(kUnitTypeAbbrevs, aUnit); }

TKOUnitTypes Get_CurrentUnitType() { return Globals().currentUnit; }
// Only the stored unit changes; no length is rescaled. From the next call on, the conversions and
// Get_GridStep follow the new unit.
void Set_CurrentUnitType(TKOUnitTypes aUnit) { Globals().currentUnit = aUnit; }
TKOUnitTypes Get_DefaultUnitType() { return Globals().defaultUnit; }
void Set_DefaultUnitType(TKOUnitTypes aUnit) { Globals().defaultUnit = aUnit; }
// The reference points into the shared state, so a later Set_DefaultOptimizerCtrl shows through
// it. Copy the record to keep the old values.
const TKOOptimizerCtrlRec& Get_DefaultOptimizerCtrl() { return Globals().defaultOptimizerCtrl; }
void Set_DefaultOptimizerCtrl(const TKOOptimizerCtrlRec& aCtrl) { Globals().defaultOptimizerCtrl = aCtrl; }
bool Get_ContourDoShadow() { return Globals().contourDoShadow; }
void Set_ContourDoShadow(bool aValue) { Globals().contourDoShadow = aValue; }
bool Get_ReflectorsAtZero() { return Globals().reflectorsAtZero; }
void Set_ReflectorsAtZero(bool aValue) { Globals().reflectorsAtZero = aValue; }
bool Get_ShowVantu56() { return Globals().showVantu56; }
void Set_ShowVantu56(bool aValue) { Globals().showVantu56 = aValue; }
bool Get_ShowVantu80() { return Globals().showVantu80; }
void Set_ShowVantu80(bool aValue) { Globals().showVantu80 = aValue; }

bool IsFeet() { return Globals().currentUnit == kou_Feet; }

std::string Get_UnitName() { return std::string(Get_UnitTypeName(Globals().currentUnit)); }

std::string Get_VenueTypeName(int32_t Index) { return std::string(TableAt(kVenueTypeSelectorNames, Index)); }

int32_t Find_VenueType(const std::string& Text) {
  for (std::size_t i = 0; i < kVenueTypeSelectorNames.size(); ++i) {
    // The position found is also the TKOVenueTypes ordinal, which holds as long as the selector
    // names follow the enumeration's order.
    if (platform::EqualsIgnoreAsciiCase(Text, kVenueTypeSelectorNames[i])) return static_cast<int32_t>(i);
  }
  throw Exception(std::string(Get_LibResString(SResFormattingError)) + "VenueTypes");
}

bool Is_SPLType(TKOVenueTypes aVenueType) { return aVenueType == vet_SPL; }

void Init_SpeakerItemRec(TKOSpeakerItemRec& Rec) {
  // The whole record is reset first, so nothing from an earlier use survives; the defaults must be
  // assigned after this.
  Rec = TKOSpeakerItemRec{};
  Rec.SpeakerType = spt_Vantu8;
  Rec.Pos = T2Vector{0.0, 1.0};
  Rec.Angle = 0.0;
}

void Init_VenueItemRec(TKOVenueItemRec& Rec) {
  Rec = TKOVenueItemRec{};
  Rec.VenueType = vet_SPL;
  Rec.SPL1 = 86.0;
  Rec.SPL2 = 74.0;
}

// Both ends move by the same amount, so the segment keeps its length and direction.
void Offset_Segment(T2Vector& P1, T2Vector& P2, double d) {
  P1.x += d;
  P1.y += d;
  P2.x += d;
  P2.y += d;
}

double Get_GridStep() { return IsFeet() ? 5.0 : 2.0; }

int32_t Clamp_ToPrintInt(double x) {
  // NaN fails both comparisons below and would reach the integer cast, whose result is then
  // undefined. Limiting before the cast likewise keeps large values and infinities convertible:
  // 20000 gives 16000, and 2.5 gives 2.
  if (std::isnan(x)) return 0;
  if (x < -16000.0) x = -16000.0;
  if (x > 16000.0) x = 16000.0;
  return static_cast<int32_t>(std::nearbyint(x));
}

double Abs_X(const T2Vector& V) { return std::fabs(V.x); }

int32_t Get_SpeakerBitmapID(TKOSpeakerTypes aType) {
  switch (aType) {
    case spt_Vantu56:
      return 9;
    case spt_Vantu80:
      return 8;
    case spt_Vantu32LS:
      return 10;
    case spt_VantuFuture3:
      return -1;
    default:
      // Types without a case of their own take their ordinal plus one.
      return static_cast<int32_t>(aType) + 1;
  }
}

int32_t Get_BandCentre(TKOFrequTypes aBand) { return TableAt(kBandCentresHz, aBand); }

TMinMaxRec Get_BandLimits(TKOFrequTypes aBand) {
  // Relies on the wide bands being the last members, in table order: ft_MidBand is 11, minus 9
  // gives entry 2, 250 to 2000 Hz. For ft_1k the octave edges are about 707 and 1414 Hz.
  if (aBand >= ft_Broadband) return TableAt(kWideBandLimitsHz, aBand - ft_Broadband);
  return OctaveBand_Edges(Get_BandCentre(aBand), 1);
}

// Freqs is expected in ascending order. The two scans are independent, so First can exceed Last
// when no frequency lies within the limits: for 100 and 200 Hz with limits 120 to 150, First is 1
// and Last is 0. A caller must test for that as well as for -1. With n = 0 both stay -1.
void Find_IndexRange(const TMinMaxRec& Limits, const double* Freqs, int32_t n, int32_t& First, int32_t& Last) {
  First = -1;
  Last = -1;
  for (int32_t i = 0; i < n; ++i) {
    if (Limits.min <= Freqs[i]) {
      First = i;
      break;
    }
  }
  for (int32_t i = n - 1; i >= 0; --i) {
    if (Freqs[i] <= Limits.max) {
      Last = i;
      break;
    }
  }
}

void Get_BandIndexRange(TKOFrequTypes aBand, const double* Freqs, int32_t n, int32_t& First, int32_t& Last) {
  Find_IndexRange(Get_BandLimits(aBand), Freqs, n, First, Last);
}

double Display_ToMeter(double x) { return IsFeet() ? x * kMeterPerFoot : x; }
double Meter_ToDisplay(double x) { return IsFeet() ? x / kMeterPerFoot : x; }

T2Vector Vec_DisplayToMeter(const T2Vector& V) { return T2Vector{Display_ToMeter(V.x), Display_ToMeter(V.y)}; }

// Converts in place, and the record carries no mark of its unit, so a second call would scale the
// points again. The levels are in dB and stay as they are.
void VenueRec_DisplayToMeter(TKOVenueItemRec& Rec) {
  if (!IsFeet()) return;
  Rec.Pos10 = Vec_DisplayToMeter(Rec.Pos10);
  Rec.Pos20 = Vec_DisplayToMeter(Rec.Pos20);
  Rec.Pos11 = Vec_DisplayToMeter(Rec.Pos11);
  Rec.Pos21 = Vec_DisplayToMeter(Rec.Pos21);
}

void Vector_DisplayToMeter(TZahlVector& A) {
  if (!IsFeet()) return;
  for (double& x : A) x *= kMeterPerFoot;
}

void DllVenueItems_DisplayToMeter(int32_t n, TKODll_VenueItemVector& V) {
  if (!IsFeet()) return;
  // Checked before the first write, so V is unchanged when this throws.
  if (n < 0 || static_cast<std::size_t>(n) > V.size()) throw ERangeError();
  for (int32_t i = 0; i < n; ++i) {
    TKODll_VenueItemRec& r = V[static_cast<std::size_t>(i)];
    r.x1 *= kMeterPerFoot;
    r.x2 *= kMeterPerFoot;
    r.y1 *= kMeterPerFoot;
    r.y2 *= kMeterPerFoot;
  }
}
