// The balloon text blocks: the CATT block against a committed Windows-1252 golden file, the directivity factor,
// the band and level tables, the grids and the interpolation of the balloon matrix.
#include <cmath>
#include <fstream>
#include <iterator>
#include <string>

#include <gtest/gtest.h>

#include "KO_Utils.h"
#include "TextCodec.h"
#include "W_Strings.h"

namespace {

std::string JoinCrLf(const TStringVector& lines) {
  std::string s;
  for (const std::string& line : lines) s += line + "\r\n";
  return s;
}

std::string ReadFixture(const std::string& name) {
  std::ifstream in(std::string(VANTU_SOURCE_DIR) + "/tests/app/core/data/" + name, std::ios::binary);
  return std::string(std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>());
}

TEST(KO_BallonText, CattBlockOfUniformTableEqualsTheGoldenFile) {
  const TKOBallonTable ones(2, TZahlVector(3, 1.0));
  TStringVector lines;
  Write_CattBandBlock(spt_Vantu8, "x.vcb", 2, lines, ones, 3, 90.0, 1000.0);
  const std::string bytes = platform::Utf8ToWindows1252(JoinCrLf(lines));
  EXPECT_EQ(bytes, ReadFixture("catt_uniform.txt"));
  // The degree sign is the single byte 0xB0; the azimuth rows end without a comma, the beam lines with one.
  EXPECT_NE(bytes.find("\"  90\xB0\","), std::string::npos);
  EXPECT_NE(lines[0].find("\"Q\",1\r\n"), std::string::npos);
  EXPECT_EQ(lines[2], "\"  0\xC2\xB0\",  0,  0,  0");
  EXPECT_EQ(lines[5], "\" 3dB\",180,180,");
}

TEST(KO_BallonText, DirectivityFactorIsTheSineWeightedMeanPower) {
  // Two azimuths, three polar angles 0, 90, 180: the weights are sin 0, sin 90, sin 180 = 0, 1, ~1.2e-16.
  const TKOBallonTable p{{1.0, 0.5, 0.25}, {1.0, 0.25, 0.5}};
  TStringVector lines;
  Write_CattBandBlock(spt_Vantu16, "n", 2, lines, p, 3, 90.0, 1000.0);
  const double w1 = std::sin(kPi / 2.0);
  const double w2 = std::sin(kPi);
  const double q = (w1 + w2) / (w1 * (0.25 + 0.0625) / 2.0 + w2 * (0.0625 + 0.25) / 2.0);  // 6.4
  EXPECT_NE(lines[0].find("\"Q\"," + FloatToSciStr(2, q) + "\r\n"), std::string::npos) << lines[0];
  EXPECT_NE(lines[0].find("\"Q\",6.4\r\n"), std::string::npos);
  EXPECT_NE(lines[0].find("\"SpeakerName\",\"n (Vantu 16)\""), std::string::npos);
  // Attenuations of 0.5 and 0.25: 6.02 and 12.04 dB.
  EXPECT_EQ(lines[2], "\"  0\xC2\xB0\",  0,  6.02,  12.04");
}

TEST(KO_BallonText, TablesWriteAttenuationsWith400ForSilence) {
  const TKOBallonTable p{{1.0, 0.5}, {1e-21, 0.1}};
  TStringVector band;
  Write_BandTable(2, 2, p, band, 999.6);
  EXPECT_EQ(JoinCrLf(band), "<BAND>\t1000\r\n0\t6.02\r\n400\t20\r\n");
  TStringVector level;
  Write_LevelTable(2, 2, p, level, 93.6);
  EXPECT_EQ(JoinCrLf(level), " \r\n94\r\n0\t6.02\r\n400\t20\r\n");
}

TEST(KO_BallonText, BadGridsAndSilentTablesAreRefused) {
  TStringVector lines;
  const TKOBallonTable ones(2, TZahlVector(3, 1.0));
  EXPECT_THROW(Write_CattBandBlock(spt_Vantu8, "x", 0, lines, ones, 3, 90.0, 1000.0), ERangeError);
  EXPECT_THROW(Write_CattBandBlock(spt_Vantu8, "x", 2, lines, ones, 1, 90.0, 1000.0), ERangeError);
  EXPECT_THROW(Write_CattBandBlock(spt_Vantu8, "x", 3, lines, ones, 3, 90.0, 1000.0), ERangeError);
  const TKOBallonTable zeros(2, TZahlVector(3, 0.0));
  EXPECT_THROW(Write_CattBandBlock(spt_Vantu8, "x", 2, lines, zeros, 3, 90.0, 1000.0), EMathError);
  EXPECT_TRUE(lines.empty());
  EXPECT_THROW(Write_BandTable(3, 2, ones, lines, 1000.0), ERangeError);
}

TEST(KO_BallonText, GridsAndTypePredicates) {
  struct Case {
    TKOBallonTypes type;
    int32_t phi;
    int32_t theta;
    bool xhnOrClf;
    bool notSD1;
  };
  for (const Case& c : {Case{kob_Odra_xhn, 36, 19, true, true}, Case{kob_Catt_SD1, 72, 37, false, false},
                        Case{kob_VCB, 7, 8, false, true}, Case{kob_CLF, 7, 8, true, true}}) {
    int32_t phi = 7;
    int32_t theta = 8;
    Get_BallonGrid(c.type, phi, theta);
    EXPECT_EQ(phi, c.phi) << c.type;
    EXPECT_EQ(theta, c.theta) << c.type;
    EXPECT_EQ(Is_XhnOrClf(c.type), c.xhnOrClf) << c.type;
    EXPECT_EQ(Is_NotSD1(c.type), c.notSD1) << c.type;
  }
}

TEST(KO_BallonText, InterpLinFollowsItsIntervals) {
  const TZahlVector xs{0.0, 1.0, 1.0, 3.0};
  const TZahlVector ys{10.0, 20.0, 30.0, 50.0};
  struct Case {
    double x;
    double expected;
  };
  for (const Case& c : {Case{0.5, 15.0},     // inside the first interval
                        Case{1.0, 20.0},     // on a point: the first interval reaching it
                        Case{2.0, 40.0},     // after two equal x values
                        Case{-1.0, 0.0},     // below the first point: along the first interval
                        Case{4.0, 10.0}}) {  // beyond the last point: Ys[0]
    EXPECT_DOUBLE_EQ(Interp_Lin(xs, ys, c.x), c.expected) << c.x;
  }
  // Equal x values where the search stops give the left value.
  EXPECT_EQ(Interp_Lin({1.0, 1.0}, {5.0, 7.0}, 0.5), 5.0);
  EXPECT_EQ(Interp_Lin({2.0}, {9.0}, 2.0), 9.0);
  EXPECT_THROW(Interp_Lin({}, {}, 0.0), ERangeError);
}

}  // namespace
