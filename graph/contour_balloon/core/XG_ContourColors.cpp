/*
 * Builds colour scales from control-point texts, ini sections or streams and computes colours from
 * them. A text is split by NormalisedTokens, paired up by ParseChannel, then ordered and tested by
 * SortAndCheckChannel; a stream passes through ReadChannel, which keeps the stored order. Both
 * routes end in Set_NumColors, whose Rebuild_Colors samples Get_ColorAt into FColors. FColors is
 * derived from the three channels and FNumColors, so code that changes a channel must rebuild it
 * afterwards.
 */
#include "XG_ContourColors.h"

#include <algorithm>
#include <charconv>
#include <cmath>
#include <cstdio>

#include "IniFile.h"
#include "Paths.h"
#include "W_Strings.h"

namespace xg_contourcolors {

constexpr char kRainbowR[] = "0 0, 0.3651 0, 0.619 1, 0.8889 1, 1 0.5625";
constexpr char kRainbowG[] = "0 0, 0.1111 0, 0.3651 1, 0.6349 1, 0.8889 0, 1 0";
constexpr char kRainbowB[] = "0 0.5625, 0.1111 1, 0.381 1, 0.6349 0, 1 0";
constexpr char kNordpolR[] = "0 0.04255,0.2 0.10107,0.4 0.15639,0.6 0.57447,0.8 0.95745,1 1";
constexpr char kNordpolG[] = "0 0.08511,0.2 0.40957,0.4 0.69787,0.6 0.96809,0.8 0.98404,1 1";
constexpr char kNordpolB[] = "0 0.61702,0.2 0.78723,0.4 0.6383,0.6 0.18085,0.8 0.17021,1 0.7766";
// Korvel differs from Nordpol only in its first blue value.
constexpr char kKorvelB[] = "0 0.11702,0.2 0.78723,0.4 0.6383,0.6 0.18085,0.8 0.17021,1 0.7766";
// Written in descending order; once SortAndCheckChannel has run, it is the same curve as kGrayB.
constexpr char kGrayRG[] = "1 1, 0 0";
constexpr char kGrayB[] = "0 0, 1 1";

constexpr char kErrPairs[] = "Contour color map: Paires of values expected in ";
constexpr char kErrFormat[] = "Contour color map: Formatting error of numerical value in ";

// The bounds test comes first, so callers may look ahead past the end of s.
bool IsDigitAt(const std::string& s, std::size_t i) { return i < s.size() && s[i] >= '0' && s[i] <= '9'; }

// Whether s[i] belongs to a number: a digit; a sign followed by a digit or by '.' and a digit; a '.' followed by a
// digit; an exponent letter between a digit and a digit or a sign and a digit.
bool IsNumberChar(const std::string& s, std::size_t i) {
  const char c = s[i];
  if (c >= '0' && c <= '9') return true;
  // A sign inside a run of digits counts too, so "1-2" stays one token, which ParseNumber then
  // rejects.
  if (c == '+' || c == '-') return IsDigitAt(s, i + 1) || (i + 1 < s.size() && s[i + 1] == '.' && IsDigitAt(s, i + 2));
  if (c == '.') return IsDigitAt(s, i + 1);
  if (c == 'e' || c == 'E') {
    if (i == 0 || !IsDigitAt(s, i - 1)) return false;
    // In "1e-5" the letter is kept; in "1.e5" neither the '.' nor the 'e' qualifies, which leaves
    // the tokens "1" and "5".
    return IsDigitAt(s, i + 1) || ((i + 1 < s.size() && (s[i + 1] == '+' || s[i + 1] == '-')) && IsDigitAt(s, i + 2));
  }
  return false;
}

std::vector<std::string> NormalisedTokens(const std::string& text) {
  std::string s = Trim_White(text);
  if (s.empty()) s = "0 0 0 0";
  std::vector<std::string> tokens;
  std::string current;
  for (std::size_t i = 0; i < s.size(); ++i) {
    if (IsNumberChar(s, i)) {
      current += s[i];
    } else if (!current.empty()) {
      tokens.push_back(current);
      current.clear();
    }
  }
  // The last number has no separator after it to flush it. A text with characters but no digits
  // gives no tokens, and ParseChannel then leaves the channel empty without an error.
  if (!current.empty()) tokens.push_back(current);
  return tokens;
}

// A decimal number with '.' (locale-independent); False for anything else, a partial number or a non-finite value.
bool ParseNumber(const std::string& token, double& value) {
  const char* first = token.data();
  const char* last = token.data() + token.size();
  // from_chars accepts a leading '-' but not a '+'.
  if (first != last && *first == '+') ++first;
  const auto [ptr, ec] = std::from_chars(first, last, value);
  // The test against last rejects tokens that parse only in part, such as "1.2.3".
  return ec == std::errc() && ptr == last && std::isfinite(value);
}

void ParseChannel(const std::string& text, const std::string& name, ColorScaleChannel& channel) {
  const std::vector<std::string> tokens = NormalisedTokens(text);
  if (tokens.size() % 2 != 0) throw Exception(kErrPairs + name);
  for (std::size_t k = 0; k + 1 < tokens.size(); k += 2) {
    ColorScalePoint p;
    // A failure here leaves the earlier points in the channel, where the constructor's uniqueness
    // checks still see them.
    if (!ParseNumber(tokens[k], p.abscissa) || !ParseNumber(tokens[k + 1], p.value)) {
      throw Exception(kErrFormat + name);
    }
    channel.push_back(p);
  }
}

// "%g" whatever the process locale.
std::string FormatG(double v) {
  // Six significant digits take at most 13 characters, as in -1.23457e-100, so the conversion
  // cannot run out of room.
  char buffer[64];
  const auto result = std::to_chars(buffer, buffer + sizeof buffer, v, std::chars_format::general, 6);
  return std::string(buffer, result.ptr);
}

void SortAndCheckChannel(ColorScaleChannel& channel, const std::string& name) {
  if (channel.size() > 1) {
    std::stable_sort(channel.begin(), channel.end(),
                     [](const ColorScalePoint& a, const ColorScalePoint& b) { return a.abscissa < b.abscissa; });
  }
  // After sorting, equal abscissas are neighbours, so comparing adjacent points finds every
  // duplicate.
  for (std::size_t i = 1; i < channel.size(); ++i) {
    if (channel[i].abscissa == channel[i - 1].abscissa) {
      throw Exception("Contour color map: Non-unique abscissa values (" + FormatG(channel[i].abscissa) + ") in " +
                      name);
    }
  }
}

// Two doubles of 8 bytes each, as WriteChannel stores them.
constexpr int32_t kStreamPointBytes = 16;

void ReadChannel(TWStreamer& S, ColorScaleChannel& channel) {
  int32_t count = 0;
  S.ReadInt(count);
  // The product is formed in 64 bits: a count of 200000000 needs 3200000000 bytes, more than an
  // int32 holds.
  if (count < 0 || static_cast<int64_t>(count) * kStreamPointBytes > S.BytesLeft()) throw EBrokenStream();
  channel.assign(static_cast<std::size_t>(count), ColorScalePoint{});
  for (ColorScalePoint& p : channel) {
    S.ReadZahl(p.abscissa);
    S.ReadZahl(p.value);
    // The points feed colour arithmetic: a non-finite one is damage, not a colour.
    if (!std::isfinite(p.abscissa) || !std::isfinite(p.value)) throw EBrokenStream();
  }
}

void WriteChannel(TWStreamer& S, const ColorScaleChannel& channel) {
  S.WriteInt(static_cast<int32_t>(channel.size()));
  for (const ColorScalePoint& p : channel) {
    S.WriteZahl(p.abscissa);
    S.WriteZahl(p.value);
  }
}

// Each argument must lie in 0..255, as Get_ChannelValue ensures, or its bits would spill into the
// neighbouring channel. For example 255, 128, 0 gives 0x0080FF.
TColor PackColor(int32_t r, int32_t g, int32_t b) {
  return static_cast<TColor>(r) | (static_cast<TColor>(g) << 8) | (static_cast<TColor>(b) << 16);
}

double ClampedPosition(double t) {
  // Infinity gives 0 as well, not the nearer end, and NaN would pass through the clamp unchanged.
  if (!std::isfinite(t)) return 0.0;
  return std::clamp(t, 0.0, 1.0);
}

}  // namespace xg_contourcolors

TContourColor::TContourColor(const TContourColor* Source) {
  if (Source != nullptr) {
    Assign(Source);
    // Assign takes over the count as it is, so a copy of a default-constructed scale arrives here
    // with 0.
    if (FNumColors == 0) Set_NumColors(kContourColorDefaultNumColors);
  }
}

TContourColor::TContourColor(const std::string& aMapName,
                             const std::string& Sr,
                             const std::string& Sg,
                             const std::string& Sb)
    : FMapName(aMapName) {
  using namespace xg_contourcolors;
  // An error of the uniqueness check takes the place of a parse error; the channels are checked red, green, blue
  // whether or not parsing got through.
  std::exception_ptr parseError;
  try {
    ParseChannel(Sr, aMapName, FRs);
    ParseChannel(Sg, aMapName, FGs);
    ParseChannel(Sb, aMapName, FBs);
  } catch (const Exception&) {
    // Holds the exception beyond the handler so that it can be rethrown after the three checks.
    parseError = std::current_exception();
  }
  // For red "0 0, 0 1, 1-2 1" parsing fails at "1-2", but the two points at 0 are already stored,
  // so the duplicate is reported instead. Channels not reached by the parser are empty and pass.
  SortAndCheckChannel(FRs, aMapName);
  SortAndCheckChannel(FGs, aMapName);
  SortAndCheckChannel(FBs, aMapName);
  if (parseError) std::rethrow_exception(parseError);
  Set_NumColors(kContourColorDefaultNumColors);
}

std::unique_ptr<TContourColor> TContourColor::Create_Rainbow() {
  using namespace xg_contourcolors;
  return std::make_unique<TContourColor>(kContourColorRainbowName, kRainbowR, kRainbowG, kRainbowB);
}

void TContourColor::Assign(const TContourColor* Source) {
  if (Source == nullptr || Source == this) return;
  FRs = Source->FRs;
  FGs = Source->FGs;
  FBs = Source->FBs;
  FMapName = Source->FMapName;
  FNumColors = Source->FNumColors;
  // Called directly because FNumColors already holds the new count and Set_NumColors would return
  // early.
  Rebuild_Colors();
}

void TContourColor::StreamWriter(TWStreamer& S) const {
  using namespace xg_contourcolors;
  S.WriteBegin(kContourColorStreamVersion);
  S.WriteString(FMapName);
  S.WriteDummyBytes(1);
  WriteChannel(S, FRs);
  WriteChannel(S, FGs);
  WriteChannel(S, FBs);
  S.WriteEnd();
}

void TContourColor::StreamReader(TWStreamer& S) {
  using namespace xg_contourcolors;
  S.ReadBegin(kContourColorStreamVersion);
  std::string name;
  S.ReadString(name, 2);
  S.ReadDummyBytes(1);
  // Reading into locals leaves the scale unchanged when the stream proves broken; the members are
  // replaced only after ReadEnd.
  ColorScaleChannel r, g, b;
  ReadChannel(S, r);
  ReadChannel(S, g);
  ReadChannel(S, b);
  S.ReadEnd();
  FMapName = name;
  FRs = std::move(r);
  FGs = std::move(g);
  FBs = std::move(b);
  // The count is not stored: a read scale always has the default number of colours, rebuilt.
  Set_NumColors(-kContourColorDefaultNumColors);
}

int32_t TContourColor::Get_ChannelValue(const ColorScaleChannel& aChannel, double t) {
  if (aChannel.empty()) return 0;
  std::size_t i = 0;
  while (i < aChannel.size() && aChannel[i].abscissa < t) ++i;
  double v = 0.0;
  if (i == 0) {
    v = aChannel.front().value;
  } else if (i == aChannel.size()) {
    v = aChannel.back().value;
  } else {
    // The search stopped at the first abscissa not below t, so p0.abscissa < t <= p1.abscissa and
    // the divisor is positive, even for an unsorted streamed channel. Rainbow red at 0.5 lies
    // between (0.3651, 0) and (0.619, 1): 0.1349 / 0.2539 = 0.531, which scales to 135.
    const ColorScalePoint& p0 = aChannel[i - 1];
    const ColorScalePoint& p1 = aChannel[i];
    v = p0.value + (t - p0.abscissa) / (p1.abscissa - p0.abscissa) * (p1.value - p0.value);
  }
  const double scaled = std::floor(255.0 * v);
  // The negated comparison also sends NaN to 0. Both limits are applied before the cast, because
  // converting an out-of-range double to int32_t is undefined.
  if (!(scaled > 0.0)) return 0;
  if (scaled > 255.0) return 255;
  return static_cast<int32_t>(scaled);
}

TColor TContourColor::Get_ColorAt(double t) const {
  const double p = xg_contourcolors::ClampedPosition(t);
  return xg_contourcolors::PackColor(Get_ChannelValue(FRs, p), Get_ChannelValue(FGs, p), Get_ChannelValue(FBs, p));
}

TColor TContourColor::Get_Color(const TMinMaxRec& Range, double x) const {
  // With a range of 10 to 30, x = 15 gives 5 / 20 = 0.25.
  const double span = std::fabs(Range.max - Range.min);
  // A range without span gives its own minimum as the position, whatever x is.
  const double t = span > 1e-100 ? (x - Range.min) / span : Range.min;
  return Get_ColorAt(t);
}

void TContourColor::Get_Color(const TMinMaxRec& Range, double x, int32_t& r, int32_t& g, int32_t& b) const {
  const TColor c = Get_Color(Range, x);
  r = static_cast<int32_t>(c & 0xFF);
  g = static_cast<int32_t>((c >> 8) & 0xFF);
  b = static_cast<int32_t>((c >> 16) & 0xFF);
}

void TContourColor::Set_NumColors(int32_t n) {
  // A negative n skips this shortcut and forces a rebuild. StreamReader relies on that: a scale
  // already at 10 colours would otherwise keep those of its old points.
  if (n > 0 && n == FNumColors) return;
  // INT32_MIN has no positive counterpart in int32_t, so std::abs could not represent the result.
  FNumColors = n == INT32_MIN ? INT32_MAX : std::abs(n);
  Rebuild_Colors();
}

void TContourColor::Rebuild_Colors() {
  FColors.assign(static_cast<std::size_t>(std::max(FNumColors, 0)), 0);
  // One colour is the colour at position 0 (the position formula would divide 0 by 0).
  const double last = FNumColors > 1 ? static_cast<double>(FNumColors - 1) : 1.0;
  // Both ends are included: with 10 colours, entry 3 lies at 3 / 9 = 0.333 and entry 9 at 1.
  for (std::size_t i = 0; i < FColors.size(); ++i) FColors[i] = Get_ColorAt(static_cast<double>(i) / last);
}

void Fill_BuiltInContourColors(TContourColorList& aList) {
  using namespace xg_contourcolors;
  aList.push_back(TContourColor::Create_Rainbow());
  aList.push_back(std::make_unique<TContourColor>(kContourColorNordpolName, kNordpolR, kNordpolG, kNordpolB));
  aList.push_back(std::make_unique<TContourColor>(kContourColorKorvelName, kNordpolR, kNordpolG, kKorvelB));
  aList.push_back(std::make_unique<TContourColor>(kContourColorGrayName, kGrayRG, kGrayRG, kGrayB));
  // The list may already hold other scales, so only the last four are marked; the 4 must match the
  // number of appends above.
  for (std::size_t i = aList.size() - 4; i < aList.size(); ++i) aList[i]->Set_IsInternal(true);
}

bool Load_ContourColorsFromIni(const std::string& aFilename, TContourColorList& aList) {
  if (aFilename.empty() || !platform::FileExists(aFilename)) return false;
  platform::IniFile ini(aFilename);
  for (const std::string& section : ini.ReadSections()) {
    // The scale is fully constructed before push_back runs, so a section that throws adds no
    // entry.
    aList.push_back(std::make_unique<TContourColor>(
        section, ini.ReadString(section, "R", ""), ini.ReadString(section, "G", ""), ini.ReadString(section, "B", "")));
  }
  return true;
}

void Copy_ContourColorList(TContourColorList& aTarget, const TContourColorList& aSource) {
  for (const auto& c : aSource) {
    auto copy = std::make_unique<TContourColor>();
    // Assign leaves the internal flag alone, hence the separate call below. It also keeps a count
    // of 0, unlike the copying constructor. The two lists must be different objects, since
    // appending to the vector being iterated would invalidate the loop.
    copy->Assign(c.get());
    copy->Set_IsInternal(c->IsInternal());
    aTarget.push_back(std::move(copy));
  }
}
