/*
 * Checks the combo boxes of a range dialog: how they are filled from sets or flags, how a value is
 * selected and read back, and how the items are painted. The tests fill a combo, look at the item
 * data, texts, current index and drop-down count, then compare what the select and get functions
 * report, including the fallbacks for empty combos and unlisted values. The drawing tests paint
 * single items into small images and judge the pixels, so the background must reach the top-left
 * corner, which the pixel helpers take as the fill. The last test writes a picture for viewing
 * instead of comparing pixels.
 */
#include "XG_RangeForm_Combos.h"

#include <gtest/gtest.h>

#include <QAbstractItemDelegate>
#include <QAbstractItemView>
#include <QComboBox>
#include <QImage>
#include <QPainter>
#include <QStyleOptionViewItem>

#include <algorithm>
#include <cstdlib>
#include <functional>
#include <set>
#include <string>
#include <vector>

#include "ColorCodec.h"
#include "DejaVuTestApp.h"
#include "MTCustomEdit.h"
#include "QtCanvas.h"
#include "SystemPalette.h"
#include "W_Procs_Draw.h"
#include "W_Strings.h"
#include "XG_Utils_Records.h"

namespace {

// Reads the item data as integers in list order. An item without data also reads as 0, so this
// alone cannot tell a missing value from ordinal 0.
std::vector<int> ComboValues(const QComboBox& combo) {
  std::vector<int> values;
  for (int i = 0; i < combo.count(); ++i) values.push_back(combo.itemData(i).toInt());
  return values;
}

std::vector<std::string> ComboTexts(const QComboBox& combo) {
  std::vector<std::string> texts;
  for (int i = 0; i < combo.count(); ++i) texts.push_back(combo.itemText(i).toStdString());
  return texts;
}

// Lets a test write a braced list that mixes plain numbers and enumerators. The call's parentheses
// also keep the commas from splitting the arguments of the gtest macros.
std::vector<int> Ordinals(std::initializer_list<int> values) { return values; }

// Qt needs its application object before a widget is constructed. As a base class this runs
// earlier than a QComboBox base that follows it in the list.
struct ComboTestAppFirst {
  ComboTestAppFirst() { DejaVuTestApp(); }
};

// The order of the bases matters: C++ constructs them as listed, so the application is set up
// before the QComboBox part. Swapping them would build a widget without an application.
class ProbeCombo : private ComboTestAppFirst, public QComboBox {
 public:
  ProbeCombo() { resize(320, 24); }
};

using DrawFn = void (*)(QComboBox*, int32_t, platform::Canvas&, const TRect&, bool);

// Draws one item into a fresh image.
QImage DrawnItem(QComboBox& combo, DrawFn draw, int index, bool selected) {
  QImage image(320, 22, QImage::Format_RGB32);
  // Magenta marks pixels that the draw function leaves untouched, so a background that was not
  // painted shows up in the tests that check the corner colour.
  image.fill(Qt::magenta);
  QPainter painter(&image);
  platform::QtCanvas canvas(painter);
  // The index is passed on unchecked, because one test asks for -1 and for rows beyond the end on
  // purpose.
  draw(&combo, index, canvas, TRect{0, 0, image.width(), image.height()}, selected);
  return image;
}

// The colours of the pixels that differ from the top-left pixel (the fill).
std::set<QRgb> TextColors(const QImage& image) {
  std::set<QRgb> colors;
  const QRgb fill = image.pixel(0, 0);
  for (int y = 0; y < image.height(); ++y) {
    for (int x = 0; x < image.width(); ++x) {
      // Full alpha is forced so that the set can be searched with qRgb values, which are opaque.
      if (image.pixel(x, y) != fill) colors.insert(image.pixel(x, y) | 0xFF000000u);
    }
  }
  return colors;
}

// The text of an item is drawn in `color`: some pixel has it, and every pixel that differs from the fill (the
// top-left pixel) is a blend of the fill and that colour, as antialiased text gives.
::testing::AssertionResult TextDrawnIn(const QImage& image, QRgb color) {
  // Estimates for a pixel how far it lies from the fill towards the text colour, using one
  // channel, then checks that all three channels agree with that share. With white fill and maroon
  // (128, 0, 0) the green channel is used, since it differs by 255 and red by only 127. A pixel
  // (191, 127, 127) gives a = 128/255 = 0.502, which predicts red 191.25, so it passes as a blend.
  const QRgb fill = image.pixel(0, 0);
  const int f[3] = {qRed(fill), qGreen(fill), qBlue(fill)};
  const int e[3] = {qRed(color), qGreen(color), qBlue(color)};
  int widest = 0;
  // The channel with the largest difference gives the most exact share, as a rounding error of one
  // level weighs least there. On a tie the earlier channel stays.
  for (int c = 1; c < 3; ++c) {
    if (std::abs(e[c] - f[c]) > std::abs(e[widest] - f[widest])) widest = c;
  }
  bool found = false;
  for (int y = 0; y < image.height(); ++y) {
    for (int x = 0; x < image.width(); ++x) {
      const QRgb p = image.pixel(x, y);
      if (p == fill) continue;
      if ((p & 0xFFFFFFu) == (color & 0xFFFFFFu)) found = true;
      const int q[3] = {qRed(p), qGreen(p), qBlue(p)};
      // If the text colour equals the fill there is no difference to divide by, so the share is
      // set to 1. Such text still fails at the end, because pixels equal to the fill are skipped
      // and none is found.
      const double a = e[widest] == f[widest] ? 1.0 : double(q[widest] - f[widest]) / (e[widest] - f[widest]);
      bool blend = a >= -0.01 && a <= 1.01;
      // Two levels per channel are allowed for rounding in the antialiasing.
      for (int c = 0; c < 3; ++c) blend = blend && std::abs(q[c] - (f[c] + a * (e[c] - f[c]))) <= 2.0;
      if (!blend) {
        return ::testing::AssertionFailure() << "pixel (" << x << ", " << y << ") " << std::hex << p
                                             << " is no blend of " << fill << " and " << color;
      }
    }
  }
  // Without this check an image holding nothing but background would pass, as it has no pixel that
  // breaks the blend rule.
  if (!found) return ::testing::AssertionFailure() << "no pixel in " << std::hex << color;
  return ::testing::AssertionSuccess();
}

// Resolves system colours such as clWindowText through the combo's own palette, so the expected
// value follows the palette in use. The forced alpha makes it comparable with qRgb values.
QRgb ScreenRgb(TColor color, const QComboBox& combo) {
  return platform::ColorToQColor(color, combo.palette()).rgb() | 0xFF000000u;
}

// ---------------------------------------------------------------------------------------------------------------
// Fill, select and get

TEST(UnitTypeCombo, NumberFormatsFirstThenQuantitiesSortedIgnoringCase) {
  ProbeCombo combo, other;
  int changes = 0;
  // Connected before the fill, because an empty QComboBox normally makes its first added item
  // current and emits this signal.
  QObject::connect(&combo, &QComboBox::currentIndexChanged, [&changes] { ++changes; });
  // The null entry must be skipped while the combos on both sides of it are filled. An empty set
  // stands for the full list, here 42 items, not for an empty one.
  Fill_UnitTypeCombos({&combo, nullptr, &other}, {});
  EXPECT_EQ(changes, 0);  // filled with its signals blocked
  ASSERT_EQ(combo.count(), 42);
  EXPECT_EQ(combo.itemText(0).toStdString(), "SCI  (1.6e-6, 1.6e-3, 1.6, 1.6e3, 1.6e6,..)");
  EXPECT_EQ(combo.itemText(1).toStdString(), "ENG  (1.6u, 1.6m, 1.6, 1.6k, 1.6M,..)");
  EXPECT_EQ(combo.itemText(2).toStdString(), "Acceleration\tm/s2");
  EXPECT_EQ(ComboValues(combo)[0], ut_SCI);
  EXPECT_EQ(ComboValues(combo)[1], ut_Eng);
  EXPECT_EQ(ComboValues(combo)[2], ut_Acceleration);
  // The two number formats at the top have captions of their own and stand outside the sorting, so
  // the name and symbol check begins at row 2.
  for (int i = 2; i < combo.count(); ++i) {
    const auto t = static_cast<TUnitTypes>(combo.itemData(i).toInt());
    EXPECT_EQ(combo.itemText(i).toStdString(), Get_UnitQuantityName(t) + "\t" + Get_UnitSymbol(t));
    // Row 2 has no sorted predecessor: comparing "ENG ..." with "Acceleration" would fail.
    if (i > 2) {
      EXPECT_LT(combo.itemText(i - 1).compare(combo.itemText(i), Qt::CaseInsensitive), 0) << i;
    }
  }
  std::vector<int> values = ComboValues(combo);
  std::sort(values.begin(), values.end());
  // After sorting, equal values would be neighbours, and std::unique returns the end only if there
  // are none. So no type is listed twice.
  EXPECT_EQ(std::unique(values.begin(), values.end()), values.end());
  EXPECT_EQ(ComboTexts(other), ComboTexts(combo));
  // A fill leaves nothing selected, and reading the combo in that state gives ut_SCI. Code that
  // needs a visible selection has to select after filling.
  EXPECT_EQ(combo.currentIndex(), -1);
  EXPECT_EQ(Get_ComboUnitType(&combo), ut_SCI);
  EXPECT_EQ(combo.maxVisibleItems(), QComboBox().maxVisibleItems());  // the unit combos keep their drop-down count
}

TEST(UnitTypeCombo, ASetListsOnlyItsMembersAndSelectingAnUnlistedTypeKeepsTheSelection) {
  ProbeCombo combo;
  EXPECT_EQ(Get_ComboUnitType(&combo), ut_SCI);  // empty
  // The set names the quantity first, yet the number format is listed first: the order comes from
  // the fill, not from the caller.
  Fill_UnitTypeCombos({&combo}, {ut_Time, ut_Eng});
  EXPECT_EQ(ComboTexts(combo), (std::vector<std::string>{"ENG  (1.6u, 1.6m, 1.6, 1.6k, 1.6M,..)", "Time\ts"}));
  Select_UnitTypeInCombo(ut_Time, &combo);
  EXPECT_EQ(Get_ComboUnitType(&combo), ut_Time);
  // ut_Voltage is not in the list, so the earlier choice stays. The axis, log step and single Bode
  // type combos behave differently and go to their first item.
  Select_UnitTypeInCombo(ut_Voltage, &combo);
  EXPECT_EQ(Get_ComboUnitType(&combo), ut_Time);

  TMTEdit legend;
  Set_LegendEditFromUnitCombo(&combo, &legend);
  EXPECT_EQ(legend.text().toStdString(), "Time");
  // A number format has no quantity name. The edit still holds "Time" from the step before, so the
  // empty text proves that it is overwritten and not just left alone.
  Select_UnitTypeInCombo(ut_Eng, &combo);
  Set_LegendEditFromUnitCombo(&combo, &legend);
  EXPECT_EQ(legend.text().toStdString(), "");
}

TEST(BodeTypeCombo, FillsAndSelectionsWithAndWithoutTheMagnitudeTypes) {
  ProbeCombo combo;
  EXPECT_EQ(Get_ComboBodeType(&combo), btReal);
  // The fill functions take different arguments, so each row wraps its call in a lambda that needs
  // only the combo.
  struct FillCase {
    std::function<void(QComboBox*)> fill;
    std::vector<int> values;
  };
  // The last flag removes the magnitude types: ordinals 2 and 8 drop out of the full list, and
  // btMag out of the split one. The split flag reduces the list to single types.
  const FillCase fills[] = {
      {[](QComboBox* c) { Fill_BodeTypeCombo(false, c, false); }, Ordinals({0, 1, 2, 3, 4, 5, 6, 7, 8, 9})},
      {[](QComboBox* c) { Fill_BodeTypeCombo(false, c, true); }, Ordinals({0, 1, 3, 4, 5, 6, 7, 9})},
      {[](QComboBox* c) { Fill_BodeTypeCombo(true, c, false); }, Ordinals({btReal, btAmpl, btMag, btLevel})},
      {[](QComboBox* c) { Fill_BodeTypeCombo(true, c, true); }, Ordinals({btReal, btAmpl, btLevel})},
      {[](QComboBox* c) { Fill_SingleBodeTypeCombo(c, false); }, Ordinals({0, 1, 2, 3, 4, 5})},
      {[](QComboBox* c) { Fill_SingleBodeTypeCombo(c, true); }, Ordinals({0, 1, 3, 4, 5})},
  };
  // The same combo serves all rows without being cleared, so each fill must replace the items of
  // the one before.
  for (const FillCase& f : fills) {
    f.fill(&combo);
    EXPECT_EQ(ComboValues(combo), f.values);
    // The drop-down shows the whole list but at least 8 rows: ten items give 10, four items still
    // give 8.
    EXPECT_EQ(combo.maxVisibleItems(), std::max<int>(8, static_cast<int>(f.values.size())));
    for (int i = 0; i < combo.count(); ++i)
      EXPECT_EQ(combo.itemText(i).toStdString(), Get_BodeTypeCaption(f.values[i]));
  }

  // The selections below run on the unsplit list without magnitudes, which holds ordinals 0, 1, 3,
  // 4, 5, 6, 7 and 9.
  Fill_BodeTypeCombo(false, &combo, true);
  struct SelectCase {
    bool split;
    TBodeTypes type;
    TBodeTypes selected;
  };
  // Two conversions can combine. With magnitudes hidden, btMagPhase turns into btAmplPhase, and a
  // split then keeps just the first part, btAmpl. Neighbouring rows expect different results, so a
  // selection that does nothing would be noticed.
  const SelectCase selects[] = {
      {true, btMagPhase, btAmpl},    {false, btMagPhase, btAmplPhase}, {true, btComplex, btReal},
      {true, btLevelPhase, btLevel}, {false, btMag, btAmpl},           {false, btPhase, btPhase},
  };
  for (const SelectCase& s : selects) {
    Select_BodeTypeInCombo(s.split, s.type, &combo, true);
    EXPECT_EQ(Get_ComboBodeType(&combo), s.selected) << s.split << " " << EnumMemberName(s.type);
  }
  Fill_SingleBodeTypeCombo(&combo, false);
  Select_SingleBodeTypeInCombo(btPhase, &combo, false);
  EXPECT_EQ(Get_ComboBodeType(&combo), btPhase);
  Select_SingleBodeTypeInCombo(btComplex, &combo, false);  // not listed: the first item
  EXPECT_EQ(combo.currentIndex(), 0);
}

TEST(AxisTypeCombo, FixedOrderFromTheSetAndTheFirstItemForAnUnlistedType) {
  ProbeCombo combo;
  EXPECT_EQ(Get_ComboAxisType(&combo), dat_lin);
  // A zero mask means the standard list of 11 types, without dat_liz and dat_Date. It does not
  // mean an empty combo, as the mask of the log step fill can.
  Fill_AxisTypeCombo(0, &combo);
  EXPECT_EQ(ComboValues(combo), Ordinals({dat_lin, dat_lib, dat_lig, dat_log, dat_rat, dat_oct, dat_lon, dat_rne,
                                          dat_one, dat_Po4, dat_Ro4}));
  EXPECT_EQ(combo.itemText(3).toStdString(), "Logarithmic (+)");
  EXPECT_EQ(combo.maxVisibleItems(), 11);
  // Sixteen bits are set but 13 types exist, so surplus bits are ignored.
  Fill_AxisTypeCombo(0xFFFF, &combo);
  EXPECT_EQ(ComboValues(combo), Ordinals({dat_lin, dat_liz, dat_lib, dat_lig, dat_log, dat_rat, dat_oct, dat_lon,
                                          dat_rne, dat_one, dat_Po4, dat_Ro4, dat_Date}));
  // Bit 12 alone lists one item, and the drop-down count falls back from the longer list to its
  // minimum of 8.
  Fill_AxisTypeCombo(1u << 12, &combo);
  EXPECT_EQ(ComboTexts(combo), std::vector<std::string>{"Date"});
  EXPECT_EQ(combo.maxVisibleItems(), 8);

  // A mask bit is 1 shifted by the type's ordinal.
  Fill_AxisTypeCombo((1u << dat_log) | (1u << dat_lon), &combo);
  Select_AxisTypeInCombo(dat_lon, &combo);
  EXPECT_EQ(Get_ComboAxisType(&combo), dat_lon);
  // dat_lin is not among the two listed types, so the first item, dat_log, is taken. Having
  // dat_lon selected before makes that change visible.
  Select_AxisTypeInCombo(dat_lin, &combo);
  EXPECT_EQ(Get_ComboAxisType(&combo), dat_log);
}

TEST(LogStepCombo, StepsInOrdinalOrderNeverNone) {
  ProbeCombo combo;
  EXPECT_EQ(Get_ComboLogStep(&combo), TGraphStepLogTypes::gsl_Dec01);
  // Bit 0, which stands for gsl_None, is set as well, yet the listed values begin at 1.
  Fill_LogStepCombo(0xFFFF, &combo);
  EXPECT_EQ(ComboTexts(combo), (std::vector<std::string>{"1, 2, 3, ...", "1, 2, 5, ...", "1, 10, 100, ...", "Octave",
                                                         "Octave 1/3", "Octave 1/6", "Octave 1/12", "Octave 1/24"}));
  EXPECT_EQ(ComboValues(combo), Ordinals({1, 2, 3, 4, 5, 6, 7, 8}));
  EXPECT_EQ(Get_ComboLogStep(&combo), TGraphStepLogTypes::gsl_Dec01);  // nothing selected yet
  Select_LogStepInCombo(TGraphStepLogTypes::gsl_oct12, &combo);
  EXPECT_EQ(Get_ComboLogStep(&combo), TGraphStepLogTypes::gsl_oct12);
  // gsl_None has no item, so selecting it moves from gsl_oct12 to the first item.
  Select_LogStepInCombo(TGraphStepLogTypes::gsl_None, &combo);
  EXPECT_EQ(combo.currentIndex(), 0);
  Fill_LogStepCombo(1u, &combo);  // gsl_None alone
  EXPECT_EQ(combo.count(), 0);
}

TEST(LevelTypeCombo, IntensityBesideTheSoundPressureAndTheReferenceTag) {
  ProbeCombo combo;
  EXPECT_EQ(Get_CombodBLevelType(&combo), dbl_Peak);
  Fill_dBLevelTypeCombo(&combo, false);
  EXPECT_EQ(ComboValues(combo), Ordinals({dbl_Peak, dbl_Rms, dbl_Power, dbl_Sound_Pressure, dbl_Intensity_1m,
                                          dbl_Sound_Power, dbl_Impedance10, dbl_Impedance20}));
  // The item texts are just the ordinals. The readable definition appears only when the item is
  // drawn, so these texts are no captions. Intensity, ordinal 7, sits directly after the sound
  // pressure.
  EXPECT_EQ(ComboTexts(combo), (std::vector<std::string>{"0", "1", "2", "3", "7", "4", "5", "6"}));
  // The tag property records the reference choice: absent without it, 1 with it. The draw function
  // gets no such argument and has to learn the choice from the combo.
  EXPECT_FALSE(combo.property(kComboTagProperty).isValid());
  Select_dBLevelTypeInCombo(dbl_Intensity_1m, &combo);
  // Ordinal 7 is found at index 4, so index and ordinal must not be exchanged in this family.
  EXPECT_EQ(combo.currentIndex(), 4);
  EXPECT_EQ(Get_CombodBLevelType(&combo), dbl_Intensity_1m);
  Fill_dBLevelTypeCombo(&combo, true);
  EXPECT_EQ(combo.property(kComboTagProperty).toInt(), 1);
}

// ---------------------------------------------------------------------------------------------------------------
// Drawing

TEST(ComboItemDrawing, TheLevelItemsShowTheDefinitionWithItsFormulaAtTheTabStop) {
  for (const bool withRef : {false, true}) {
    ProbeCombo combo;
    Fill_dBLevelTypeCombo(&combo, withRef);
    for (int i = 0; i < combo.count(); ++i) {
      const auto t = static_cast<TdBLevelTypes>(combo.itemData(i).toInt());
      // The selected state is used because it gives the rows of this family one text colour,
      // white, so a single expected colour fits all of them.
      const QImage drawn = DrawnItem(combo, Draw_dBLevelTypeComboItem, i, true);
      // The same text drawn by the tabbed text output in the selected item's white.
      QImage expected(drawn.size(), QImage::Format_RGB32);
      expected.fill(combo.palette().color(QPalette::Active, QPalette::Highlight));
      {
        // The inner block ends the painter before the image is compared.
        QPainter painter(&expected);
        platform::QtCanvas canvas(painter);
        platform::FontSpec font;
        font.face = combo.font().family().toStdString();
        font.size = combo.font().pointSize();
        font.color = clWhite;
        canvas.setFont(font);
        // An opaque text background could paint over the highlight fill and spoil the pixel
        // comparison.
        canvas.setBkMode(platform::BkMode::Transparent);
        TextOut_Tabbed(canvas, 5, 0, withRef ? Get_dBLevelDefinitionRef(t, "\t") : Get_dBLevelDefinition(t, "\t"), 20);
      }
      EXPECT_EQ(drawn, expected) << withRef << " " << i;
    }
  }
  EXPECT_EQ(Get_dBLevelDefinitionRef(dbl_Peak, "\t"), "Peak\t20log[V/Ref]");
}

TEST(ComboItemDrawing, ItemColoursOfTheFiveFamilies) {
  ProbeCombo combo;
  const QRgb normal = ScreenRgb(clWindowText, combo);
  const QRgb maroon = qRgb(128, 0, 0), navy = qRgb(0, 0, 128), green = qRgb(0, 128, 0);

  Fill_UnitTypeCombos({&combo}, {});
  // These 16 types are drawn in the normal text colour and the remaining ones in grey. They are
  // looked up by value, since the row of a type depends on the sorting of the names.
  const std::set<int> common = {ut_SCI,      ut_Eng,      ut_Distance,     ut_Time,       ut_Frequency,  ut_Force,
                                ut_Pressure, ut_Power,    ut_Voltage,      ut_Current,    ut_Resistance, ut_Conductance,
                                ut_Degree,   ut_Velocity, ut_Acceleration, ut_Temperature};
  for (int i = 0; i < combo.count(); ++i) {
    const QRgb expected = common.count(combo.itemData(i).toInt()) ? normal : qRgb(100, 100, 100);
    EXPECT_TRUE(TextDrawnIn(DrawnItem(combo, Draw_UnitTypeComboItem, i, false), expected))
        << combo.itemText(i).toStdString();
  }

  struct Family {
    std::function<void(QComboBox*)> fill;
    DrawFn draw;
    std::vector<QRgb> colors;  // per item in fill order
  };
  // The colours go by row, not by ordinal. In the last family the fifth entry, maroon, belongs to
  // the intensity, and in the axis family the last one belongs to dat_Date.
  const Family families[] = {
      {[](QComboBox* c) { Fill_BodeTypeCombo(false, c, false); },
       Draw_BodeTypeComboItem,
       {maroon, maroon, maroon, maroon, navy, navy, green, green, green, green}},
      {[](QComboBox* c) { Fill_AxisTypeCombo(0xFFFF, c); },
       Draw_AxisTypeComboItem,
       {navy, navy, navy, navy, maroon, maroon, maroon, green, green, green, navy, navy, qRgb(128, 128, 0)}},
      {[](QComboBox* c) { Fill_LogStepCombo(0xFFFF, c); },
       Draw_LogStepComboItem,
       {navy, navy, navy, maroon, maroon, maroon, maroon, maroon}},
      {[](QComboBox* c) { Fill_dBLevelTypeCombo(c, false); },
       Draw_dBLevelTypeComboItem,
       {qRgb(0, 0, 0), qRgb(0, 0, 0), maroon, navy, maroon, maroon, green, qRgb(161, 199, 161)}},
  };
  for (const Family& f : families) {
    f.fill(&combo);
    // ASSERT leaves the test on a mismatch, so the loops below cannot index past the colour table.
    ASSERT_EQ(combo.count(), static_cast<int>(f.colors.size()));
    for (int i = 0; i < combo.count(); ++i) {
      EXPECT_TRUE(TextDrawnIn(DrawnItem(combo, f.draw, i, false), f.colors[i])) << i;
    }
    // Selected: the highlight text colour, white for the level types.
    const QRgb selected = f.draw == Draw_dBLevelTypeComboItem ? qRgb(255, 255, 255) : ScreenRgb(clHighlightText, combo);
    EXPECT_TRUE(TextDrawnIn(DrawnItem(combo, f.draw, 0, true), selected));
    // Disabled: every item in clGrayText.
    combo.setEnabled(false);
    for (int i = 0; i < combo.count(); ++i) {
      // Row 0 is drawn as selected too, which shows that the disabled colour wins over the
      // highlight colour.
      EXPECT_TRUE(TextDrawnIn(DrawnItem(combo, f.draw, i, i == 0), ScreenRgb(clGrayText, combo))) << i;
    }
    // The next family uses the same combo and expects it enabled.
    combo.setEnabled(true);
  }
}

TEST(ComboItemDrawing, AnItemTheFamilyCannotShowDrawsOnlyItsBackground) {
  ProbeCombo combo;
  // Ten Bode items fill rows 0 to 9. Row 10 then holds the invalid value 99, row 11 no data, and
  // row 12 is the first one past the end.
  Fill_BodeTypeCombo(false, &combo, false);
  combo.addItem(QStringLiteral("foreign"), QVariant(99));  // no Bode type
  combo.addItem(QStringLiteral("no data"));
  const DrawFn draws[] = {Draw_UnitTypeComboItem, Draw_BodeTypeComboItem, Draw_AxisTypeComboItem, Draw_LogStepComboItem,
                          Draw_dBLevelTypeComboItem};
  for (DrawFn draw : draws) {
    // Row 11 needs care: missing data converts to 0, which is a valid ordinal in the Bode list, so
    // a draw function has to test whether data is present at all.
    for (const int index : {-1, 10, 11, 12, 1000}) {
      const QImage image = DrawnItem(combo, draw, index, false);
      EXPECT_TRUE(TextColors(image).empty()) << index;
      // A uniform image could also be untouched magenta. Comparing with the palette's base colour
      // proves that the background was painted.
      EXPECT_EQ(image.pixel(0, 0), combo.palette().color(QPalette::Active, QPalette::Base).rgb()) << index;
    }
  }
  Select_BodeTypeInCombo(false, btReal, &combo, false);
  combo.setCurrentIndex(10);
  EXPECT_EQ(Get_ComboBodeType(&combo), btReal);  // the default for an item without a Bode type
}

TEST(ComboItemDrawing, TheClosedComboShowsTheCurrentItemAsTheFamilyDrawsIt) {
  ProbeCombo combo;
  Fill_dBLevelTypeCombo(&combo, false);
  // The colour of dbl_Impedance20 occurs in no other row of this family, so finding it identifies
  // the item.
  Select_dBLevelTypeInCombo(dbl_Impedance20, &combo);
  const QImage face = combo.grab().toImage().convertToFormat(QImage::Format_RGB32);
  // The grabbed face also contains the frame and the arrow, so the test asks for the presence of
  // the colour and not for a pure blend.
  EXPECT_TRUE(TextColors(face).count(qRgb(161, 199, 161)));
  // The drop-down items are drawn by the same operation.
  QAbstractItemDelegate* delegate = combo.itemDelegate();
  QImage row(320, 22, QImage::Format_RGB32);
  row.fill(Qt::magenta);
  QPainter painter(&row);
  // The option carries no selected state, which is why the result is compared with an unselected
  // item. Size and fill match those of DrawnItem, as the comparison covers whole images.
  QStyleOptionViewItem option;
  option.rect = row.rect();
  delegate->paint(&painter, option, combo.model()->index(7, 0));
  painter.end();
  EXPECT_EQ(row, DrawnItem(combo, Draw_dBLevelTypeComboItem, 7, false));
}

// The five families side by side: each closed combo and its drop-down list drawn by the family's delegate, the
// second item highlighted.  Written for a human look.
TEST(ComboItemDrawing, PictureOfTheFiveFamilies) {
  // This test creates plain QComboBox objects without the helper base, so the application has to
  // be set up first.
  DejaVuTestApp();
  struct Column {
    const char* title;
    std::function<void(QComboBox*)> fill;
    int width;
  };
  const Column columns[] = {
      {"Unit types", [](QComboBox* c) { Fill_UnitTypeCombos({c}, {}); }, 260},
      {"Bode types", [](QComboBox* c) { Fill_BodeTypeCombo(false, c, false); }, 170},
      {"Axis types", [](QComboBox* c) { Fill_AxisTypeCombo(0xFFFF, c); }, 160},
      {"Log steps", [](QComboBox* c) { Fill_LogStepCombo(0xFFFF, c); }, 120},
      {"Level types (Ref)", [](QComboBox* c) { Fill_dBLevelTypeCombo(c, true); }, 350},
  };
  // The five widths sum to 1060, and with a gap of 10 after each column and 10 at the left the
  // picture is 1120 wide.
  int total = 10;
  for (const Column& c : columns) total += c.width + 10;
  // The longest list has 42 items. Rows begin at y = 50, so 42 rows of 18 pixels end at 806 and
  // leave 10 of the 816 pixels below.
  QImage picture(total, 42 * 18 + 60, QImage::Format_RGB32);
  picture.fill(QColor(240, 240, 240));
  QPainter painter(&picture);
  int x = 10;
  for (const Column& c : columns) {
    QComboBox combo;
    c.fill(&combo);
    // Fills can leave the combo without a current item, and the closed face would then be blank.
    combo.setCurrentIndex(0);
    combo.resize(c.width, 24);
    painter.setPen(Qt::black);
    painter.drawText(x, 14, QString::fromLatin1(c.title));
    painter.drawImage(x, 20, combo.grab().toImage());
    QAbstractItemDelegate* delegate = combo.itemDelegate();
    int y = 50;
    for (int i = 0; i < combo.count(); ++i) {
      // A new option for each row keeps the selected state of the second row from carrying over.
      QStyleOptionViewItem option;
      const QSize size = delegate->sizeHint(option, combo.model()->index(i, 0));
      option.rect = QRect(x, y, c.width, size.height());
      if (i == 1) option.state |= QStyle::State_Selected;
      delegate->paint(&painter, option, combo.model()->index(i, 0));
      y += size.height();
    }
    x += c.width + 10;
  }
  painter.end();
  // Saving is the single check here, so the screenshot folder must exist and be writable.
  EXPECT_TRUE(picture.save(ScreenshotFolder() + QStringLiteral("/RangeFormCombos.png")));
}

}  // namespace
