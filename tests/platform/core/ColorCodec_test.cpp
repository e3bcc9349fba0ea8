#include "ColorCodec.h"

#include <gtest/gtest.h>

#include <cmath>
#include <cstdlib>

namespace {

TEST(ColorCodec, StreamBytesKeepTheWindowsPacking) {
  struct Case {
    TColor color;
    std::array<std::uint8_t, 4> bytes;
  };
  const Case cases[] = {
      {RgbToColor(0x12, 0x34, 0x56), {0x12, 0x34, 0x56, 0x00}},  // red in the low byte
      {clRed, {0xFF, 0x00, 0x00, 0x00}},
      {clBlue, {0x00, 0x00, 0xFF, 0x00}},
      {clBtnFace, {0x0F, 0x00, 0x00, 0xFF}},  // system colour kept as its role
      {clInfoBk, {0x18, 0x00, 0x00, 0xFF}},
      {clNone, {0xFF, 0xFF, 0xFF, 0x1F}},
      {clDefault, {0x00, 0x00, 0x00, 0x20}},
  };
  for (const Case& c : cases) {
    EXPECT_EQ(EncodeColor(c.color), c.bytes) << std::hex << c.color;
    EXPECT_EQ(DecodeColor(c.bytes), c.color) << std::hex << c.color;
  }
  EXPECT_EQ(RgbToColor(1, 2, 3), 0x030201);
  EXPECT_EQ(ColorRed(0x030201), 1);
  EXPECT_EQ(ColorGreen(0x030201), 2);
  EXPECT_EQ(ColorBlue(0x030201), 3);
}

TEST(ColorCodec, SystemColoursResolveThroughTheInstalledTable) {
  const SystemColorTable saved = Get_SystemColorTable();
  SystemColorTable table{};
  table[15] = RgbToColor(10, 20, 30);
  table[5] = RgbToColor(250, 251, 252);
  Install_SystemColorTable(table);
  EXPECT_TRUE(IsSystemColor(clBtnFace));
  EXPECT_FALSE(IsSystemColor(clNone));
  EXPECT_FALSE(IsSystemColor(clWhite));
  EXPECT_EQ(SystemColorIndex(clBtnFace), 15);
  EXPECT_EQ(ColorToRGB(clBtnFace), RgbToColor(10, 20, 30));
  EXPECT_EQ(ColorToRGB(clWindow), RgbToColor(250, 251, 252));
  EXPECT_EQ(ColorToRGB(SystemColor(200)), clBlack);  // no such index
  EXPECT_EQ(ColorToRGB(clNone), clWhite);            // low three bytes, as Windows does
  EXPECT_EQ(ColorToRGB(clDefault), clBlack);
  EXPECT_EQ(ColorToRGB(RgbToColor(7, 8, 9)), RgbToColor(7, 8, 9));
  Install_SystemColorTable(saved);
  EXPECT_EQ(ColorToRGB(clBtnFace), Default_SystemColorTable()[15]);
}

// Standard HLS to RGB in the formulation of Python's colorsys module (an independent reference to the sextant
// form of HSLtoColor), scaled to bytes with halves rounded to even.
double ColorsysV(double m1, double m2, double hue) {
  hue = std::fmod(hue, 1.0);
  if (hue < 0) hue += 1.0;
  if (hue < 1.0 / 6.0) return m1 + (m2 - m1) * hue * 6.0;
  if (hue < 0.5) return m2;
  if (hue < 2.0 / 3.0) return m1 + (m2 - m1) * (2.0 / 3.0 - hue) * 6.0;
  return m1;
}

TColor ReferenceHls(int h240, int s240, int l240) {
  const double h = h240 / 239.0, l = l240 / 240.0, s = s240 / 240.0;
  double r = l, g = l, b = l;
  if (s != 0.0) {
    const double m2 = l <= 0.5 ? l * (1.0 + s) : l + s - l * s;
    const double m1 = 2.0 * l - m2;
    r = ColorsysV(m1, m2, h + 1.0 / 3.0);
    g = ColorsysV(m1, m2, h);
    b = ColorsysV(m1, m2, h - 1.0 / 3.0);
  }
  auto byte = [](double v) { return static_cast<int>(std::nearbyint(255.0 * std::min(v, 1.0))); };
  return RgbToColor(byte(r), byte(g), byte(b));
}

TEST(ColorCodec, HslToColorMatchesStandardHlsOnTheDialogGrid) {
  int checked = 0;
  for (int h = 0; h <= 220; h += 10) {
    for (int s = 0; s <= 240; s += 10) {
      for (int l = 0; l <= 240; l += 10) {
        ASSERT_EQ(HSLtoColor(h, s, l), ReferenceHls(h, s, l)) << "H " << h << " S " << s << " L " << l;
        ++checked;
      }
    }
  }
  EXPECT_EQ(checked, 23 * 25 * 25);
  EXPECT_EQ(HSLtoColor(0, 240, 120), clRed);
  EXPECT_EQ(HSLtoColor(160, 0, 0), clBlack);
  EXPECT_EQ(HSLtoColor(160, 0, 240), clWhite);
}

// The hue has 239 steps around the circle: half a step moves a fully saturated channel by up to
// 255 * 6 / 239 / 2 = 3.2 units, and half a step of S and L adds about half a unit, so a round trip lands
// within 4 of every channel (not within 2: (0, 12, 248) comes back with green 3 off).
TEST(ColorCodec, ColorToHslInvertsHslToColorWithinHalfAStep) {
  for (int r = 0; r < 256; r += 4) {
    for (int g = 0; g < 256; g += 4) {
      for (int b = 0; b < 256; b += 4) {
        const TColor c = RgbToColor(r, g, b);
        const HslValue v = ColorToHSL(c);
        ASSERT_TRUE(v.H >= 0 && v.H < 239 && v.S >= 0 && v.S <= 240 && v.L >= 0 && v.L <= 240);
        const TColor back = HSLtoColor(v.H, v.S, v.L);
        ASSERT_LE(std::abs(ColorRed(back) - r), 4) << r << "," << g << "," << b;
        ASSERT_LE(std::abs(ColorGreen(back) - g), 4) << r << "," << g << "," << b;
        ASSERT_LE(std::abs(ColorBlue(back) - b), 4) << r << "," << g << "," << b;
      }
    }
  }
  const HslValue grey = ColorToHSL(clGray);
  EXPECT_EQ(grey.H, 0);
  EXPECT_EQ(grey.S, 0);
  EXPECT_EQ(grey.L, 120);  // 128/255 * 240 = 120.47
}

TEST(ColorCodec, HslPacksIntoOneInteger) {
  EXPECT_EQ(HSL_Pack({160, 240, 120}), 160 + 240 * 256 + 120 * 65536);
  const HslValue v = HSL_Unpack(160 + 240 * 256 + 120 * 65536);
  EXPECT_EQ(v.H, 160);
  EXPECT_EQ(v.S, 240);
  EXPECT_EQ(v.L, 120);
}

TEST(ColorCodec, MulDivRoundsHalvesAwayAndReportsFailureAsMinusOne) {
  struct Case {
    int a, b, c, expected;
  };
  const Case cases[] = {
      {2, 9, 3, 6},           {1, 5, 2, 3},   {-1, 5, 2, -3},
      {1, -5, 2, -3},         {-1, -5, 2, 3}, {1, 1, 0, -1},
      {7, 1, 3, 2},           {8, 1, 3, 3},   {2000000000, 2, 2, 2000000000},  // 64-bit product
      {2000000000, 4, 2, -1},                                                  // result outside Int32
      {2, 10, 3, 7},          {0, 5, 7, 0},
  };
  for (const Case& c : cases) EXPECT_EQ(MulDiv(c.a, c.b, c.c), c.expected) << c.a << "*" << c.b << "/" << c.c;
}

TEST(ColorCodec, RoundingWords) {
  EXPECT_EQ(Round_HalfEven(2.5), 2);
  EXPECT_EQ(Round_HalfEven(3.5), 4);
  EXPECT_EQ(Round_HalfEven(-2.5), -2);
  EXPECT_EQ(Round_HalfEven(2.6), 3);
  EXPECT_EQ(Round_HalfAway(2.5), 3);
  EXPECT_EQ(Round_HalfAway(-2.5), -3);
  EXPECT_EQ(Round_HalfAway(2.4), 2);
}

}  // namespace
