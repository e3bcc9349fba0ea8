/*
 * Pins the lookup tables, the unit conversions and the small numeric helpers of the application
 * core to exact values. The table tests walk rows of expected results and name the failing row in
 * the trace. The display unit is a shared setting that the conversions, the unit name and the grid
 * step read when called, so a test switches it before converting, and one that expects metres
 * first relies on starting with that unit.
 */
#include "KO_Utils.h"

#include <cmath>

#include <gtest/gtest.h>

#include "AppCoreTestSupport.h"

namespace {

using appcoretest::AppCoreTest;

class KO_UtilsTest : public AppCoreTest {};

TEST_F(KO_UtilsTest, EnumerationOrdinalsAndMemberNamesAreTheStoredOnes) {
  EXPECT_EQ(EnumTraits<TKOSpeakerTypes>::Count, 11);
  // The order is not by size: 64 comes before 56. Because the ordinals are stored, a new type must
  // not be inserted between the old ones or sorted into place.
  EXPECT_EQ(spt_Vantu64, 6);
  EXPECT_EQ(spt_Vantu56, 7);
  EXPECT_EQ(spt_Vantu80, 8);
  EXPECT_EQ(spt_Vantu32LS, 9);
  EXPECT_EQ(spt_VantuFuture3, 10);
  EXPECT_EQ(EnumTraits<TKOSpeakerTypes>::Names[10], "spt_VantuFuture3");
  EXPECT_EQ(EnumTraits<TKOVenueTypes>::Count, 4);
  EXPECT_EQ(vet_NotUsed, 3);
  EXPECT_EQ(EnumTraits<TKOUnitTypes>::Count, 2);
  EXPECT_EQ(kou_Feet, 1);
  EXPECT_EQ(EnumTraits<TKOFrequTypes>::Count, 13);
  EXPECT_EQ(ft_16k, 8);
  EXPECT_EQ(ft_Broadband, 9);
  EXPECT_EQ(ft_Highband, 12);
  EXPECT_EQ(EnumTraits<TKOFrequTypes>::Names[12], "ft_Highband");
  EXPECT_EQ(EnumTraits<TKOSpeakerItemTypes>::Count, 1);
  EXPECT_EQ(EnumTraits<TKOVenueItemTypes>::Count, 1);
}

TEST_F(KO_UtilsTest, SpeakerTable) {
  struct Row {
    TKOSpeakerTypes type;
    const char* name;
    double heightM;
    int32_t bitmap;
  };
  // Bitmap numbers do not follow the ordinals: Vantu 56 has 9 and Vantu 80 has 8. The placeholder
  // type has -1.
  const Row rows[] = {{spt_Vantu8, "Vantu 8", 0.839, 1},      {spt_Vantu16, "Vantu 16", 0.743, 2},
                      {spt_Vantu24, "Vantu 24", 1.481, 3},    {spt_Vantu32, "Vantu 32", 1.387, 4},
                      {spt_Vantu40, "Vantu 40", 2.126, 5},    {spt_Vantu48, "Vantu 48", 2.967, 6},
                      {spt_Vantu64, "Vantu 64", 5.429, 7},    {spt_Vantu56, "Vantu 56", 4.227, 9},
                      {spt_Vantu80, "Vantu 80", 5.429, 8},    {spt_Vantu32LS, "Vantu 32 LS", 3.163, 10},
                      {spt_VantuFuture3, "Vantu ?3", 1.0, -1}};
  for (const Row& row : rows) {
    SCOPED_TRACE(row.name);
    EXPECT_EQ(Get_SpeakerTypeName(row.type), row.name);
    EXPECT_EQ(Get_SpeakerCabinetSize(row.type).W, 0.172);
    EXPECT_EQ(Get_SpeakerCabinetSize(row.type).H, row.heightM);
    EXPECT_EQ(Get_SpeakerBitmapID(row.type), row.bitmap);
  }
  // 11 equals Count, so it is the first value past the last type.
  EXPECT_THROW(Get_SpeakerTypeName(static_cast<TKOSpeakerTypes>(11)), ERangeError);
}

TEST_F(KO_UtilsTest, BandTable) {
  struct Row {
    TKOFrequTypes band;
    const char* name;
    const char* shortName;
    int32_t centre;
    bool offered;
  };
  // 63 Hz and 16 kHz exist as bands but are not offered. The combined bands have no single centre
  // and return 0.
  const Row rows[] = {{ft_63, "f = 63 Hz", "63", 63, false},
                      {ft_125, "f = 125 Hz", "125", 125, true},
                      {ft_250, "f = 250 Hz", "250", 250, true},
                      {ft_500, "f = 500 Hz", "500", 500, true},
                      {ft_1k, "f = 1 kHz", "1k", 1000, true},
                      {ft_2k, "f = 2 kHz", "2k", 2000, true},
                      {ft_4k, "f = 4 kHz", "4k", 4000, true},
                      {ft_8k, "f = 8 kHz", "8k", 8000, true},
                      {ft_16k, "f = 16 kHz", "16k", 16000, false},
                      {ft_Broadband, "Broad-band (125 .. 8kHz)", "125-8k", 0, true},
                      {ft_LowBand, "Low-band (125 .. 1kHz)", "125-1k", 0, true},
                      {ft_MidBand, "Mid-band (250 .. 2kHz)", "250-2k", 0, true},
                      {ft_Highband, "High-band (1k .. 8kHz)", "1k-8k", 0, true}};
  for (const Row& row : rows) {
    SCOPED_TRACE(row.name);
    EXPECT_EQ(Get_FrequTypeName(row.band), row.name);
    EXPECT_EQ(Get_FrequTypeShortName(row.band), row.shortName);
    EXPECT_EQ(Get_BandCentre(row.band), row.centre);
    EXPECT_EQ(Is_OfferedFrequType(row.band), row.offered);
  }
  const TMinMaxRec k1 = Get_BandLimits(ft_1k);
  // A single band reaches half an octave to each side of its centre: about 707 to 1414 for 1000.
  EXPECT_DOUBLE_EQ(k1.min, 1000.0 * std::pow(2.0, -0.5));
  EXPECT_DOUBLE_EQ(k1.max, 1000.0 * std::pow(2.0, 0.5));
  // Combined bands end at the centres of their outer bands. The broad band is 125 to 8000, not
  // widened by half an octave to about 88 and 11314.
  EXPECT_EQ(Get_BandLimits(ft_Broadband), (TMinMaxRec{125.0, 8000.0}));
  EXPECT_EQ(Get_BandLimits(ft_LowBand), (TMinMaxRec{125.0, 1000.0}));
  EXPECT_EQ(Get_BandLimits(ft_MidBand), (TMinMaxRec{250.0, 2000.0}));
  EXPECT_EQ(Get_BandLimits(ft_Highband), (TMinMaxRec{1000.0, 8000.0}));
}

TEST_F(KO_UtilsTest, VenueAndUnitTables) {
  const TColor colors[] = {0x800000, 0x008000, 0x00FFFF, 0xC0C0C0};
  const char* legends[] = {"", "silent", "dont care", "disabled"};
  for (int32_t t = 0; t < 4; ++t) {
    EXPECT_EQ(Get_VenueTypeColor(static_cast<TKOVenueTypes>(t)), colors[t]);
    EXPECT_EQ(Get_VenueTypeLegend(static_cast<TKOVenueTypes>(t)), legends[t]);
  }
  EXPECT_EQ(Get_VenueTypeName(0), "SPL");
  EXPECT_EQ(Get_VenueTypeName(1), "Silent");
  EXPECT_EQ(Get_VenueTypeName(2), "Dont care");
  // The fourth type has a colour and a legend but no name, so the name lookup ends at index 2.
  EXPECT_THROW(Get_VenueTypeName(3), ERangeError);
  EXPECT_EQ(Get_UnitTypeName(kou_Meter), "Meter");
  EXPECT_EQ(Get_UnitTypeName(kou_Feet), "Feet");
  EXPECT_EQ(Get_UnitTypeAbbrev(kou_Meter), "m");
  EXPECT_EQ(Get_UnitTypeAbbrev(kou_Feet), "ft");
  EXPECT_EQ(Get_UnitName(), "Meter");
  EXPECT_EQ(Get_GridStep(), 2.0);
  Set_CurrentUnitType(kou_Feet);
  EXPECT_TRUE(IsFeet());
  EXPECT_EQ(Get_UnitName(), "Feet");
  EXPECT_EQ(Get_GridStep(), 5.0);
}

TEST_F(KO_UtilsTest, FindVenueTypeIgnoresCaseAndRejectsOtherWords) {
  EXPECT_EQ(Find_VenueType("dOnT cArE"), 2);
  EXPECT_EQ(Find_VenueType("spl"), 0);
  EXPECT_EQ(Find_VenueType("SILENT"), 1);
  // "disabled" is a legend, not a type name, so it is refused. The exception is caught by hand
  // because its message is checked too.
  try {
    Find_VenueType("disabled");
    ADD_FAILURE() << "no error";
  } catch (const Exception& e) {
    EXPECT_EQ(e.Message(), "Formatting error VenueTypes");
  }
}

TEST_F(KO_UtilsTest, IndexRangeTakesTheNearestEntriesInside) {
  const double freqs[] = {100.0, 200.0, 300.0, 400.0};
  struct Row {
    TMinMaxRec limits;
    int32_t first;
    int32_t last;
  };
  // first is the lowest index at or above min, last the highest at or below max: 150 to 350 gives
  // 1 and 2. Limits inside a gap give first > last (210 to 290: 2 and 1). Limits above the list
  // give -1 and 3, so a caller must test for -1 as well as for the order.
  const Row rows[] = {{{150.0, 350.0}, 1, 2},  {{100.0, 400.0}, 0, 3}, {{50.0, 250.0}, 0, 1},
                      {{500.0, 900.0}, -1, 3}, {{10.0, 50.0}, 0, -1},  {{210.0, 290.0}, 2, 1}};
  for (const Row& row : rows) {
    // Neither output is 7 in the table, so a value left unwritten would show up.
    int32_t first = 7;
    int32_t last = 7;
    Find_IndexRange(row.limits, freqs, 4, first, last);
    EXPECT_EQ(first, row.first) << row.limits.min;
    EXPECT_EQ(last, row.last) << row.limits.max;
  }
  int32_t first = 0;
  int32_t last = 0;
  Find_IndexRange(TMinMaxRec{1.0, 2.0}, freqs, 0, first, last);
  EXPECT_EQ(first, -1);
  EXPECT_EQ(last, -1);
}

TEST_F(KO_UtilsTest, FeetConvertExactlyAndOnlyLengths) {
  EXPECT_EQ(Display_ToMeter(10.0), 10.0);
  Set_CurrentUnitType(kou_Feet);
  EXPECT_EQ(Display_ToMeter(10.0), 3.048);
  EXPECT_EQ(Meter_ToDisplay(Display_ToMeter(10.0)), 10.0);
  EXPECT_EQ(Vec_DisplayToMeter(T2Vector{10.0, -10.0}), (T2Vector{3.048, -3.048}));
  // Two equal records but a count of 1: only the first may change, and in it only the four
  // coordinates, not the levels or the flag.
  TKODll_VenueItemVector items(2, TKODll_VenueItemRec{10.0, 20.0, 30.0, 40.0, 86.0, 74.0, 1.0});
  DllVenueItems_DisplayToMeter(1, items);
  EXPECT_EQ(items[0], (TKODll_VenueItemRec{3.048, 20.0 * 0.3048, 30.0 * 0.3048, 40.0 * 0.3048, 86.0, 74.0, 1.0}));
  EXPECT_EQ(items[1].x1, 10.0);
  TZahlVector a{1.0, 2.0};
  Vector_DisplayToMeter(a);
  EXPECT_EQ(a, (TZahlVector{0.3048, 0.6096}));
}

TEST_F(KO_UtilsTest, DefaultRecordsAndSmallHelpers) {
  TKOSpeakerItemRec s;
  // The fields are set to other values first, to show that the initialisers overwrite them.
  s.Angle = 5.0;
  Init_SpeakerItemRec(s);
  EXPECT_EQ(s, (TKOSpeakerItemRec{spt_Vantu8, T2Vector{0.0, 1.0}, 0.0}));
  TKOVenueItemRec v;
  v.LabelStr = "x";
  v.IsCut = true;
  Init_VenueItemRec(v);
  EXPECT_EQ(v.VenueType, vet_SPL);
  EXPECT_EQ(v.SPL1, 86.0);
  EXPECT_EQ(v.SPL2, 74.0);
  EXPECT_EQ(v.LabelStr, "");
  EXPECT_FALSE(v.IsCut);
  T2Vector p1{1.0, 2.0};
  T2Vector p2{3.0, 4.0};
  Offset_Segment(p1, p2, 0.5);
  EXPECT_EQ(p1, (T2Vector{1.5, 2.5}));
  EXPECT_EQ(p2, (T2Vector{3.5, 4.5}));
  // Halves go to the even neighbour: 2.5 gives 2 and -3.5 gives -4. Larger values stop at 16000 on
  // either side.
  EXPECT_EQ(Clamp_ToPrintInt(2.5), 2);
  EXPECT_EQ(Clamp_ToPrintInt(-3.5), -4);
  EXPECT_EQ(Clamp_ToPrintInt(1e9), 16000);
  EXPECT_EQ(Clamp_ToPrintInt(-1e9), -16000);
  EXPECT_EQ(Abs_X(T2Vector{-2.0, 1.0}), 2.0);
  EXPECT_TRUE(Is_SPLType(vet_SPL));
  EXPECT_FALSE(Is_SPLType(vet_Silent));
  const TKODll_VenueItemRec r{1, 2, 3, 4, 5, 6, 7};
  // P reads the fields by position, 0 to 6 in the order of the initialiser; 7 is past the end and
  // throws.
  for (int32_t k = 0; k < 7; ++k) EXPECT_EQ(r.P(k), k + 1.0);
  EXPECT_THROW(r.P(7), ERangeError);
}

}  // namespace
