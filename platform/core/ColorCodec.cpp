/*
 * Converts colours between the packed TColor value, four stored bytes and
 * hue/saturation/luminosity on a 0..240 scale, and holds the table that gives system colours their
 * RGB values. ColorToHSL resolves its input through ColorToRGB and so depends on the installed
 * table, while the byte codec leaves the value unresolved. The rounding helpers at the end decide
 * how the fractions of both HSL directions become integers. HSL steps are coarser than RGB ones,
 * so a round trip can shift a channel.
 */
#include "ColorCodec.h"

#include <algorithm>
#include <cmath>
#include <limits>

namespace {

constexpr SystemColorTable kClassicSystemColors = {
    RgbToColor(200, 200, 200),  // 0 scroll bar
    RgbToColor(0, 0, 0),        // 1 desktop
    RgbToColor(153, 180, 209),  // 2 active caption
    RgbToColor(191, 205, 219),  // 3 inactive caption
    RgbToColor(240, 240, 240),  // 4 menu
    RgbToColor(255, 255, 255),  // 5 window
    RgbToColor(100, 100, 100),  // 6 window frame
    RgbToColor(0, 0, 0),        // 7 menu text
    RgbToColor(0, 0, 0),        // 8 window text
    RgbToColor(0, 0, 0),        // 9 caption text
    RgbToColor(180, 180, 180),  // 10 active border
    RgbToColor(244, 247, 252),  // 11 inactive border
    RgbToColor(171, 171, 171),  // 12 application work space
    RgbToColor(51, 153, 255),   // 13 highlight
    RgbToColor(255, 255, 255),  // 14 highlight text
    RgbToColor(240, 240, 240),  // 15 button face
    RgbToColor(160, 160, 160),  // 16 button shadow
    RgbToColor(109, 109, 109),  // 17 grey text
    RgbToColor(0, 0, 0),        // 18 button text
    RgbToColor(67, 78, 84),     // 19 inactive caption text
    RgbToColor(255, 255, 255),  // 20 button highlight
    RgbToColor(105, 105, 105),  // 21 3-D dark shadow
    RgbToColor(227, 227, 227),  // 22 3-D light
    RgbToColor(0, 0, 0),        // 23 info text
    RgbToColor(255, 255, 225),  // 24 info background
    RgbToColor(0, 0, 0),        // 25 (no system colour)
    RgbToColor(0, 102, 204),    // 26 hot light
    RgbToColor(185, 209, 234),  // 27 gradient of the active caption
    RgbToColor(215, 228, 242),  // 28 gradient of the inactive caption
    RgbToColor(51, 153, 255),   // 29 menu highlight
    RgbToColor(240, 240, 240),  // 30 menu bar
};

// Replaced as a whole at start-up (or by a test fixture) before any worker thread runs, read-only afterwards.
SystemColorTable systemColors = kClassicSystemColors;

int Clamp240(int v) { return std::clamp(v, 0, 240); }

int ChannelFromUnit(double v) {
  if (v > 1.0) v = 1.0;
  if (v < 0.0) v = 0.0;
  return static_cast<int>(Round_HalfEven(255.0 * v));
}

}  // namespace

// Returns a reference to the live table, so a caller that keeps it sees a later install.
const SystemColorTable& Get_SystemColorTable() { return systemColors; }

void Install_SystemColorTable(const SystemColorTable& table) { systemColors = table; }

SystemColorTable Default_SystemColorTable() { return kClassicSystemColors; }

TColor ColorToRGB(TColor c) {
  if (IsSystemColor(c)) {
    const int index = SystemColorIndex(c);
    // The mask drops the top byte of the entry; an index past the table falls through to black.
    if (index < kSystemColorCount) return Get_SystemColorTable()[static_cast<std::size_t>(index)] & 0xFFFFFF;
    return clBlack;
  }
  return static_cast<TColor>(static_cast<std::uint32_t>(c) & 0xFFFFFFu);
}

// Lowest byte first by shifting, so the result does not depend on the host's byte order:
// 0x01020304 gives 04 03 02 01.
std::array<std::uint8_t, 4> EncodeColor(TColor c) {
  const auto u = static_cast<std::uint32_t>(c);
  return {static_cast<std::uint8_t>(u), static_cast<std::uint8_t>(u >> 8), static_cast<std::uint8_t>(u >> 16),
          static_cast<std::uint8_t>(u >> 24)};
}

TColor DecodeColor(const std::array<std::uint8_t, 4>& bytes) {
  // Each byte is widened to unsigned before the shift; as a plain int, a high fourth byte would
  // run into the sign bit.
  const std::uint32_t u = static_cast<std::uint32_t>(bytes[0]) | (static_cast<std::uint32_t>(bytes[1]) << 8) |
                          (static_cast<std::uint32_t>(bytes[2]) << 16) | (static_cast<std::uint32_t>(bytes[3]) << 24);
  return static_cast<TColor>(u);
}

TColor HSLtoColor(int hue, int saturation, int luminosity) {
  const double l = Clamp240(luminosity) / 240.0;
  const double s = Clamp240(saturation) / 240.0;
  // m2 is the strongest channel and m1 the weakest, with l midway between them; the hue then picks
  // which channel gets which and where the third one lies.
  const double m2 = l < 0.5 ? l * (1.0 + s) : l + s - l * s;
  if (m2 == 0.0) return clBlack;
  const double m1 = 2.0 * l - m2;
  const double h = Clamp240(hue) / 239.0 * 6.0;
  int sextant = static_cast<int>(h);
  // Hue 239 gives exactly 6.0, a full turn, and shares sextant 0 with hue 0; 240 lands slightly
  // beyond it.
  if (sextant >= 6) sextant = 0;
  const double f = h - std::trunc(h);
  const double up = m1 + (m2 - m1) * f;
  const double down = m2 - (m2 - m1) * f;
  double r = 0, g = 0, b = 0;
  switch (sextant) {
    case 0:
      r = m2;
      g = up;
      b = m1;
      break;
    case 1:
      r = down;
      g = m2;
      b = m1;
      break;
    case 2:
      r = m1;
      g = m2;
      b = up;
      break;
    case 3:
      r = m1;
      g = down;
      b = m2;
      break;
    case 4:
      r = up;
      g = m1;
      b = m2;
      break;
    default:
      r = m2;
      g = m1;
      b = down;
      break;
  }
  return RgbToColor(ChannelFromUnit(r), ChannelFromUnit(g), ChannelFromUnit(b));
}

// Pure green gives hue 120 degrees, 239 * 120 / 360 = 79.67, so H 80, S 240, L 120; HSLtoColor
// turns that into (0, 255, 2).
HslValue ColorToHSL(TColor c) {
  const TColor rgb = ColorToRGB(c);
  const double r = ColorRed(rgb) / 255.0;
  const double g = ColorGreen(rgb) / 255.0;
  const double b = ColorBlue(rgb) / 255.0;
  const double maxC = std::max({r, g, b});
  const double minC = std::min({r, g, b});
  const double l = (maxC + minC) / 2.0;
  HslValue v;
  v.L = static_cast<int>(Round_HalfEven(240.0 * l));
  if (maxC == minC) return v;  // grey: hue and saturation 0
  const double delta = maxC - minC;
  // Black and white have already returned as greys, so neither divisor can be zero here.
  const double s = l <= 0.5 ? delta / (maxC + minC) : delta / (2.0 - maxC - minC);
  double hueDeg = 0.0;
  if (maxC == r) {
    // Adding 6 keeps the remainder non-negative when blue exceeds green; fmod takes 6 and above
    // back to the start of the circle.
    hueDeg = 60.0 * std::fmod((g - b) / delta + 6.0, 6.0);
  } else if (maxC == g) {
    hueDeg = 60.0 * ((b - r) / delta + 2.0);
  } else {
    hueDeg = 60.0 * ((r - g) / delta + 4.0);
  }
  v.S = static_cast<int>(Round_HalfEven(240.0 * s));
  v.H = static_cast<int>(Round_HalfEven(239.0 * hueDeg / 360.0));
  // Hues just below 360 degrees round up to 239, which is the same hue as 0: (255, 0, 1) gives
  // 238.84, then 239, then 0.
  if (v.H >= 239) v.H = 0;
  return v;
}

// Clamping keeps each part inside its own byte: 80, 240, 120 pack to 80 + 61440 + 7864320 =
// 7925840.
int HSL_Pack(const HslValue& v) { return Clamp240(v.H) + Clamp240(v.S) * 256 + Clamp240(v.L) * 65536; }

// Ignores the top byte and does not clamp, so parts of 241..255 come through as they are.
HslValue HSL_Unpack(int packed) {
  const auto u = static_cast<std::uint32_t>(packed);
  return HslValue{static_cast<int>(u & 0xFFu), static_cast<int>((u >> 8) & 0xFFu), static_cast<int>((u >> 16) & 0xFFu)};
}

// The 64-bit product cannot overflow. A zero divisor or a quotient outside int gives -1, which can
// also be a genuine result.
int MulDiv(int a, int b, int c) {
  if (c == 0) return -1;
  const std::int64_t num = static_cast<std::int64_t>(a) * static_cast<std::int64_t>(b);
  const std::int64_t den = c;
  std::int64_t q = num / den;
  const std::int64_t r = num % den;
  // Round halves away from zero: compare twice the remainder with the divisor, both taken positive.
  const std::int64_t r2 = (r < 0 ? -r : r) * 2;
  const std::int64_t d = den < 0 ? -den : den;
  // The sign comes from the operands because q may be 0 here: -1 * 1 / 2 has q 0 and remainder -1,
  // and becomes -1.
  if (r2 >= d) q += ((num < 0) != (den < 0)) ? -1 : 1;
  if (q < std::numeric_limits<int>::min() || q > std::numeric_limits<int>::max()) return -1;
  return static_cast<int>(q);
}

// nearbyint follows the current rounding mode; ties go to even in the default one, so 0.5 gives 0
// and 1.5 gives 2.
std::int64_t Round_HalfEven(double x) { return static_cast<std::int64_t>(std::nearbyint(x)); }

// Ignores the rounding mode: 2.5 gives 3 and -2.5 gives -3.
double Round_HalfAway(double x) { return std::round(x); }
