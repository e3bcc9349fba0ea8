/*
 * Exercises contour colour scales from their text form to finished colours. Three strings of
 * number pairs become sorted red, green and blue channels, which are interpolated into a table of
 * colours; the remaining tests cover the built-in scales, copying, the binary stream and loading
 * from an ini file. The file tests share a fixture that gives each test its own temporary
 * directory and removes it afterwards.
 */
#include "XG_ContourColors.h"

#include <gtest/gtest.h>

#include <cmath>
#include <filesystem>
#include <fstream>
#include <limits>

namespace {

// A TColor keeps red in its lowest byte, then green, then blue.
int32_t Red(TColor c) { return static_cast<int32_t>(c & 0xFF); }
int32_t Green(TColor c) { return static_cast<int32_t>((c >> 8) & 0xFF); }
int32_t Blue(TColor c) { return static_cast<int32_t>((c >> 16) & 0xFF); }

// Builds a scale named Map from the three channel strings and hands back the error text, so that
// one line can check each faulty input.
std::string ErrorOf(const std::string& r, const std::string& g, const std::string& b) {
  try {
    TContourColor c("Map", r, g, b);
  } catch (const Exception& e) {
    return e.Message();
  }
  return "";
}

class ColorFileTest : public ::testing::Test {
 protected:
  void SetUp() override {
    // The test's name is part of the path, so tests of this fixture running side by side do not
    // delete each other's files.
    dir_ = std::filesystem::temp_directory_path() /
           ("ccc_" + std::to_string(::testing::UnitTest::GetInstance()->random_seed()) + "_" +
            ::testing::UnitTest::GetInstance()->current_test_info()->name());
    std::filesystem::create_directories(dir_);
  }
  void TearDown() override { std::filesystem::remove_all(dir_); }
  std::string Write(const std::string& text) {
    const std::string path = (dir_ / "CCC.ccc").string();
    // The temporary stream is closed at the end of this statement, so the text is on disk before
    // the path is returned. Each call replaces the same file.
    std::ofstream(path) << text;
    return path;
  }
  std::filesystem::path dir_;
};

}  // namespace

TEST(ContourColor, PointsAreSortedAndAnySeparatorWorks) {
  const TContourColor a("A", "0 0, 1 1", "1 1; 0 0", "1 1 0 0");
  const ColorScaleChannel ramp{{0, 0}, {1, 1}};
  EXPECT_EQ(a.Rs(), ramp);
  EXPECT_EQ(a.Gs(), ramp);
  EXPECT_EQ(a.Bs(), ramp);
  // Ten colours is the count a new scale starts with.
  EXPECT_EQ(a.NumColors(), 10);
  EXPECT_FALSE(a.IsInternal());
  // Numbers may start with a sign or a decimal point and may have an exponent in either case.
  const TContourColor signs("S", "-.5 +1e-1, 2E2 1", "x", "0 0");
  ASSERT_EQ(signs.Rs().size(), 2u);
  EXPECT_DOUBLE_EQ(signs.Rs()[0].abscissa, -0.5);
  EXPECT_DOUBLE_EQ(signs.Rs()[0].value, 0.1);
  EXPECT_DOUBLE_EQ(signs.Rs()[1].abscissa, 200.0);
}

TEST(ContourColor, ParseErrorsNameTheScale) {
  EXPECT_EQ(ErrorOf("0 0 1", "0 0", "0 0"), "Contour color map: Paires of values expected in Map");
  // A sign in the middle of a number is a format error and does not start a new number.
  EXPECT_EQ(ErrorOf("0 0", "0 1-2", "0 0"), "Contour color map: Formatting error of numerical value in Map");
  // 1e400 is beyond the range of a double and is reported like any malformed number.
  EXPECT_EQ(ErrorOf("0 0", "0 1e400", "0 0"), "Contour color map: Formatting error of numerical value in Map");
  EXPECT_EQ(ErrorOf("0 0, 0 1", "0 0", "0 0"), "Contour color map: Non-unique abscissa values (0) in Map");
  // A channel without any numbers is reported as a repeated abscissa of 0.
  EXPECT_EQ(ErrorOf("0 0", "  ", "0 0"), "Contour color map: Non-unique abscissa values (0) in Map");
  EXPECT_EQ(ErrorOf("0 0", "0 0", "0.25 0 0.25 1"), "Contour color map: Non-unique abscissa values (0.25) in Map");
  // The uniqueness check runs after a failed parse and its error takes the place of the parse error.
  EXPECT_EQ(ErrorOf("0 0, 0 1", "0 0 1", "0 0"), "Contour color map: Non-unique abscissa values (0) in Map");
}

TEST(ContourColor, ChannelValues) {
  const ColorScaleChannel ch{{0.2, 0.5}, {0.8, 1.0}};
  // Left of the first point its value holds: 0.5 * 255 = 127.5, cut to 127.
  EXPECT_EQ(TContourColor::Get_ChannelValue(ch, 0.1), 127);
  // Halfway between the points the value is 0.75, and 0.75 * 255 = 191.25 gives 191.
  EXPECT_EQ(TContourColor::Get_ChannelValue(ch, 0.5), 191);
  EXPECT_EQ(TContourColor::Get_ChannelValue(ch, 0.9), 255);
  // A single point makes the channel constant: 0.2 * 255 = 51 at every position.
  EXPECT_EQ(TContourColor::Get_ChannelValue({{0.5, 0.2}}, 0.0), 51);
  EXPECT_EQ(TContourColor::Get_ChannelValue({{0.5, 0.2}}, 1.0), 51);
  EXPECT_EQ(TContourColor::Get_ChannelValue({}, 0.5), 0);
  // Values outside 0 to 1 are limited to the byte range, so -3 gives 0 and 7 gives 255.
  EXPECT_EQ(TContourColor::Get_ChannelValue({{0, -3.0}, {1, 7.0}}, 0.0), 0);
  EXPECT_EQ(TContourColor::Get_ChannelValue({{0, -3.0}, {1, 7.0}}, 1.0), 255);
}

TEST(ContourColor, RainbowEndsAndRanges) {
  const auto rainbow = TContourColor::Create_Rainbow();
  EXPECT_EQ(rainbow->MapName(), kContourColorRainbowName);
  ASSERT_EQ(rainbow->Colors().size(), 10u);
  const TColor first = rainbow->Colors().front();
  const TColor last = rainbow->Colors().back();
  EXPECT_EQ((std::array{Red(first), Green(first), Blue(first)}), (std::array{0, 0, 143}));
  EXPECT_EQ((std::array{Red(last), Green(last), Blue(last)}), (std::array{143, 0, 0}));
  // A range of zero width cannot scale a value, so its limit itself, 0.4, serves as the position
  // and 123 has no effect.
  EXPECT_EQ(rainbow->Get_Color({0.4, 0.4}, 123.0), rainbow->Get_ColorAt(0.4));
  // A value above the range takes the colour at the end, and NaN on the next line takes the one at
  // the start.
  EXPECT_EQ(rainbow->Get_Color({0, 10}, 15.0), rainbow->Get_ColorAt(1.0));
  EXPECT_EQ(rainbow->Get_Color({0, 10}, std::numeric_limits<double>::quiet_NaN()), rainbow->Get_ColorAt(0.0));
  int32_t r = -1, g = -1, b = -1;
  rainbow->Get_Color({0, 10}, 0.0, r, g, b);
  EXPECT_EQ((std::array{r, g, b}), (std::array{0, 0, 143}));
}

TEST(ContourColor, NumColorsRebuildRules) {
  TContourColor c("G", "0 0, 1 1", "0 0, 1 1", "0 0, 1 1");
  // The address of the colour table serves as a witness: it stays the same as long as the table is
  // not rebuilt.
  const TColor* before = c.Colors().data();
  c.Set_NumColors(10);
  EXPECT_EQ(c.Colors().data(), before);  // the same positive count rebuilds nothing
  // A negative count is taken by its size, so -3 gives three colours at positions 0, 0.5 and 1.
  // The middle one has red 127.5, cut to 127.
  c.Set_NumColors(-3);
  EXPECT_EQ(c.NumColors(), 3);
  EXPECT_EQ(Red(c.Colors()[1]), 127);
  c.Set_NumColors(1);
  ASSERT_EQ(c.Colors().size(), 1u);
  EXPECT_EQ(c.Colors()[0], 0);  // the colour at position 0
  c.Set_NumColors(0);
  EXPECT_TRUE(c.Colors().empty());
}

TEST(ContourColor, BuiltInScales) {
  TContourColorList list;
  Fill_BuiltInContourColors(list);
  ASSERT_EQ(list.size(), 4u);
  EXPECT_EQ(list[0]->MapName(), "Rainbow (build-in)");
  EXPECT_EQ(list[1]->MapName(), "Nordpol (build-in)");
  EXPECT_EQ(list[2]->MapName(), "Korvel (build-in)");
  EXPECT_EQ(list[3]->MapName(), "Gray (build-in)");
  for (const auto& c : list) EXPECT_TRUE(c->IsInternal());
  // Nordpol and Korvel share their red and green channels and differ in blue.
  EXPECT_EQ(list[1]->Rs(), list[2]->Rs());
  EXPECT_EQ(list[1]->Gs(), list[2]->Gs());
  EXPECT_DOUBLE_EQ(list[1]->Bs()[0].value, 0.61702);
  EXPECT_DOUBLE_EQ(list[2]->Bs()[0].value, 0.11702);
  EXPECT_EQ(list[3]->Rs(), (ColorScaleChannel{{0, 0}, {1, 1}}));
}

TEST(ContourColor, CopiesAndStream) {
  const auto rainbow = TContourColor::Create_Rainbow();
  rainbow->Set_IsInternal(true);
  TContourColor copy(rainbow.get());
  EXPECT_EQ(copy.Rs(), rainbow->Rs());
  EXPECT_EQ(copy.MapName(), rainbow->MapName());
  // A copy does not inherit the internal mark, even from a scale that has it.
  EXPECT_FALSE(copy.IsInternal());
  // Assigning null leaves the scale as it was.
  copy.Assign(nullptr);
  EXPECT_EQ(copy.MapName(), rainbow->MapName());

  // The colour count is not part of the stream: 25 is set before writing, yet the scale read back
  // has 10.
  rainbow->Set_NumColors(25);
  auto s = TWStreamer::Create_Memory();
  rainbow->StreamWriter(*s);
  s->Reset();
  TContourColor read;
  read.StreamReader(*s);
  EXPECT_EQ(read.MapName(), rainbow->MapName());
  EXPECT_EQ(read.Bs(), rainbow->Bs());
  EXPECT_EQ(read.NumColors(), 10);
  EXPECT_EQ(read.Colors().size(), 10u);

  // A version-1 block has no name.
  auto v1 = TWStreamer::Create_Memory();
  // The block is built by hand: version, one filler byte, then for each channel a point count
  // followed by abscissa and value.
  v1->WriteBegin(1);
  v1->WriteDummyBytes(1);
  for (int ch = 0; ch < 3; ++ch) {
    v1->WriteInt(1);
    v1->WriteZahl(0.5);
    v1->WriteZahl(0.2);
  }
  v1->WriteEnd();
  v1->Reset();
  // The object still holds the rainbow from the first read, so this also checks that loading
  // replaces the old name and channels.
  read.StreamReader(*v1);
  EXPECT_EQ(read.MapName(), "");
  EXPECT_EQ(Red(read.Colors()[0]), 51);
}

TEST(ContourColor, DamagedStreamsAreBroken) {
  struct Case {
    int32_t count;
    double value;
  };
  // In turn: a negative count, a huge count, a count of two with only one pair written, and a
  // value that is not finite. Each must raise EBrokenStream.
  for (const Case& c : {Case{-1, 0.0}, Case{std::numeric_limits<int32_t>::max(), 0.0}, Case{2, 0.0},
                        Case{1, std::numeric_limits<double>::infinity()}}) {
    auto s = TWStreamer::Create_Memory();
    s->WriteBegin(2);
    s->WriteString("X");
    s->WriteDummyBytes(1);
    s->WriteInt(c.count);
    s->WriteZahl(0.0);
    s->WriteZahl(c.value);
    s->WriteEnd();
    s->Reset();
    TContourColor read;
    EXPECT_THROW(read.StreamReader(*s), EBrokenStream) << c.count;
  }
}

TEST_F(ColorFileTest, SectionsInFileOrderAndErrorsKeepEarlierScales) {
  const std::string path = Write("[First]\nR=0 0, 1 1\nG=0 0, 1 1\nB=0 1, 1 0\n[Second]\nR=0 1\nG=0 1\nB=0 1\n");
  TContourColorList list;
  ASSERT_TRUE(Load_ContourColorsFromIni(path, list));
  ASSERT_EQ(list.size(), 2u);
  EXPECT_EQ(list[0]->MapName(), "First");
  EXPECT_EQ(list[1]->MapName(), "Second");
  EXPECT_EQ(list[1]->NumColors(), 10);

  // This overwrites the file that path already names. The second section lacks its blue channel,
  // which the parser reports as a repeated abscissa of 0.
  Write("[Good]\nR=0 0, 1 1\nG=0 0\nB=0 0\n[NoBlue]\nR=0 0\nG=0 0\n[Later]\nR=0 0\nG=0 0\nB=0 0\n");
  TContourColorList partial;
  try {
    Load_ContourColorsFromIni(path, partial);
    FAIL() << "no error";
  } catch (const Exception& e) {
    EXPECT_EQ(e.Message(), "Contour color map: Non-unique abscissa values (0) in NoBlue");
  }
  // Loading stops at the faulty section: the scale before it stays in the list and the one after
  // it is not read.
  ASSERT_EQ(partial.size(), 1u);
  EXPECT_EQ(partial[0]->MapName(), "Good");

  Write("");
  TContourColorList empty;
  EXPECT_TRUE(Load_ContourColorsFromIni(path, empty));
  EXPECT_TRUE(empty.empty());
  EXPECT_FALSE(Load_ContourColorsFromIni("", empty));
  // A missing file is reported through the return value and not by an exception.
  EXPECT_FALSE(Load_ContourColorsFromIni((dir_ / "missing.ccc").string(), empty));
}
