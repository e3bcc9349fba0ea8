#pragma once

#include <array>
#include <cstdint>

// The colour value stored in every file, stream, style and settings entry of the designer: a 32-bit integer in
// the Windows packing.  The low three bytes of an RGB colour are red, green, blue (red in the low byte); a value
// whose high byte is 0xFF names a system colour by its Windows index (a role resolved at paint time); clNone and
// clDefault are kept as they are.  Values stay in this packing in every model type; they become RGB only where
// something is drawn.
using TColor = std::int32_t;

// RGB colours (red in the low byte).
constexpr TColor clBlack = 0x000000;
constexpr TColor clMaroon = 0x000080;
constexpr TColor clGreen = 0x008000;
constexpr TColor clOlive = 0x008080;
constexpr TColor clNavy = 0x800000;
constexpr TColor clPurple = 0x800080;
constexpr TColor clTeal = 0x808000;
constexpr TColor clGray = 0x808080;
constexpr TColor clSilver = 0xC0C0C0;
constexpr TColor clRed = 0x0000FF;
constexpr TColor clLime = 0x00FF00;
constexpr TColor clYellow = 0x00FFFF;
constexpr TColor clBlue = 0xFF0000;
constexpr TColor clFuchsia = 0xFF00FF;
constexpr TColor clAqua = 0xFFFF00;
constexpr TColor clWhite = 0xFFFFFF;

// "No colour" (transparent) and "the control's default"; both are stored values and never resolved to RGB.
constexpr TColor clNone = 0x1FFFFFFF;
constexpr TColor clDefault = 0x20000000;

// Number of Windows system-colour indices (0 .. 30) the table below resolves.
constexpr int kSystemColorCount = 31;

// The system colour with Windows index `index` (0xFF0000nn).
constexpr TColor SystemColor(int index) {
  return static_cast<TColor>(0xFF000000u | (static_cast<std::uint32_t>(index) & 0xFFu));
}

constexpr TColor clScrollBar = SystemColor(0);
constexpr TColor clBackground = SystemColor(1);
constexpr TColor clActiveCaption = SystemColor(2);
constexpr TColor clInactiveCaption = SystemColor(3);
constexpr TColor clMenu = SystemColor(4);
constexpr TColor clWindow = SystemColor(5);
constexpr TColor clWindowFrame = SystemColor(6);
constexpr TColor clMenuText = SystemColor(7);
constexpr TColor clWindowText = SystemColor(8);
constexpr TColor clCaptionText = SystemColor(9);
constexpr TColor clActiveBorder = SystemColor(10);
constexpr TColor clInactiveBorder = SystemColor(11);
constexpr TColor clAppWorkSpace = SystemColor(12);
constexpr TColor clHighlight = SystemColor(13);
constexpr TColor clHighlightText = SystemColor(14);
constexpr TColor clBtnFace = SystemColor(15);
constexpr TColor clBtnShadow = SystemColor(16);
constexpr TColor clGrayText = SystemColor(17);
constexpr TColor clBtnText = SystemColor(18);
constexpr TColor clInactiveCaptionText = SystemColor(19);
constexpr TColor clBtnHighlight = SystemColor(20);
constexpr TColor cl3DDkShadow = SystemColor(21);
constexpr TColor cl3DLight = SystemColor(22);
constexpr TColor clInfoText = SystemColor(23);
constexpr TColor clInfoBk = SystemColor(24);
constexpr TColor clHotLight = SystemColor(26);
constexpr TColor clGradientActiveCaption = SystemColor(27);
constexpr TColor clGradientInactiveCaption = SystemColor(28);
constexpr TColor clMenuHighlight = SystemColor(29);
constexpr TColor clMenuBar = SystemColor(30);

// An RGB colour from its channels (each 0..255).
constexpr TColor RgbToColor(int red, int green, int blue) {
  return static_cast<TColor>((static_cast<std::uint32_t>(red) & 0xFFu) |
                             ((static_cast<std::uint32_t>(green) & 0xFFu) << 8) |
                             ((static_cast<std::uint32_t>(blue) & 0xFFu) << 16));
}
// Channels of the low three bytes (meaningful for RGB colours and for results of ColorToRGB).
constexpr int ColorRed(TColor c) { return static_cast<int>(static_cast<std::uint32_t>(c) & 0xFFu); }
constexpr int ColorGreen(TColor c) { return static_cast<int>((static_cast<std::uint32_t>(c) >> 8) & 0xFFu); }
constexpr int ColorBlue(TColor c) { return static_cast<int>((static_cast<std::uint32_t>(c) >> 16) & 0xFFu); }

// The value names a system colour (high byte 0xFF); its index is the low byte.
constexpr bool IsSystemColor(TColor c) { return (static_cast<std::uint32_t>(c) >> 24) == 0xFFu; }
constexpr int SystemColorIndex(TColor c) { return ColorRed(c); }

// The RGB value of a colour: a system colour is looked up in the system-colour table (an index without an
// entry gives black); every other value keeps its low three bytes (clNone and clDefault thus give white and
// black, as Windows' ColorToRGB does).  The result has a zero high byte.
TColor ColorToRGB(TColor c);

// The process-wide system-colour table that ColorToRGB uses.  It starts with the classic Windows colours; the
// GUI replaces it from the application palette at start-up (before any worker runs), tests may replace it too.
using SystemColorTable = std::array<TColor, kSystemColorCount>;
const SystemColorTable& Get_SystemColorTable();
void Install_SystemColorTable(const SystemColorTable& table);
SystemColorTable Default_SystemColorTable();

// The four little-endian bytes a colour occupies in streams, and back.  Every value, system colours, clNone and
// clDefault included, round-trips unchanged.
std::array<std::uint8_t, 4> EncodeColor(TColor c);
TColor DecodeColor(const std::array<std::uint8_t, 4>& bytes);

// Hue, saturation and luminosity on the 0..240 scale of the colour dialogs.
struct HslValue {
  int H = 0;
  int S = 0;
  int L = 0;
};

// The screen colour of an HSL value (each component 0..240; values outside are clamped).
TColor HSLtoColor(int hue, int saturation, int luminosity);
// The HSL value of a colour (system colours resolved first): standard RGB to HLS, L = round(240 l),
// S = round(240 s), H = round(239 * hue / 360) with 239 taken as 0, and H = 0 for greys.
HslValue ColorToHSL(TColor c);
// The packed form H + S * 256 + L * 65536 (top byte 0), and back.
int HSL_Pack(const HslValue& v);
HslValue HSL_Unpack(int packed);

// a * b / c with a 64-bit product, rounded to nearest with halves away from zero; c = 0 or a result outside
// the 32-bit range gives -1 (the Windows contract that layout and hit-test code relies on).
int MulDiv(int a, int b, int c);

// Rounding words: "Round" is to nearest with halves to even (2.5 -> 2, 3.5 -> 4, -2.5 -> -2), for finite values
// within the 64-bit range; Round_HalfAway only where a rule names it (2.5 -> 3, -2.5 -> -3), as a double that
// passes NaN, +-Inf and integers beyond the 64-bit range through unchanged.
std::int64_t Round_HalfEven(double x);
double Round_HalfAway(double x);
