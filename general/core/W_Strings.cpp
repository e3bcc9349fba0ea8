/*
 * Turns numbers, units, enum members and time spans into text and back, and supplies the string
 * helpers this needs. Constant tables indexed by enum ordinal feed both directions, so a key
 * returned by a Get function can be read by the matching StrTo function where there is one. On the
 * way out a number is rounded on its decimal digits and gets a prefix, a scaled unit or an
 * exponent. On the way in the text is split into number and unit, and the number is multiplied by
 * the unit's factor. Apart from the constant tables nothing is kept here between calls.
 */
#include "W_Strings.h"

#include <algorithm>
#include <array>
#include <charconv>
#include <cmath>
#include <cstring>

#include "TextCodec.h"

namespace {

// ---------------------------------------------------------------------------------------------------------------
// Tables

struct UnitRow {
  // Appended to formatted values and compared by StrToUnitType. Rows may share a symbol, as the
  // two power rows do with W; a text then maps to the first of them.
  const char* symbol;
  const char* quantity;
  // Comma list that Get_UnitFactor searches before it computes a factor. A new spelling needs an
  // entry here and a match in that function's switch; bare prefixes such as k can bypass the list.
  const char* accepted;
};

// One row per TUnitTypes member, in ordinal order.
constexpr std::array<UnitRow, 42> kUnits = {{
    {"", "", ""},
    {"", "", "T,G,M,k,m,u,n,p"},
    {"m", "Distance", "cm,m,dm,mm,um,nm,pm,km,in,ft"},
    {"m2", "Area", "cm2,m2,dm2,mm2,um2,nm2,pm2,km2,in2,ft2"},
    {"m3", "Volume", "L,Liter,m3,dm3,cm3,mm3,um3,nm3,pm3,in3,ft3"},
    {"s", "Time", "s,ms,us,ns,ps"},
    {"Hz", "Frequency", "Hz,kHz,MHz,GHz,mHz,THz"},
    {"N", "Force", "N,kN,mN,uN,MN,GN,nN,pN"},
    {"Pa", "Pressure", "Pa,kPa,mPa,uPa,GPa,TPa,MPa,nPa,pPa"},
    {"W", "Power", "W,kW,mW,uW,MW,nW,pW"},
    {"V", "Voltage", "V,mV,uV,nV,pV,kV,MV"},
    {"A", "Current", "A,mA,uA,nA,pA,kA"},
    {"dB", "Level", "dB,mdB,ndB,pdB,kdB"},
    {"ohm", "Resistance", "ohm,kohm,Mohm,mohm,Gohm,uohm,Tohm,nohm,pohm"},
    {"S", "Conductance", "S,kS,mS,MS,GS,TS,uS,nS,pS"},
    {"F", "Capacitance", "uF,nF,pF,mF,F,kF"},
    {"H", "Inductance", "mH,uH,nH,pH,H,kH"},
    {"kg", "Mass mechanical", "kg,g,mg,ug,ng,pg,t"},
    {"%", "Percent", "pc,%"},
    {"deg", "Degree", "deg"},
    {"m/s", "Velocity", "m/s"},
    {"m/s2", "Acceleration", "m/s2"},
    {"m/N", "Compliance mechanical", "m/N,mm/N,um/N"},
    {"Ns/m", "Resistance mechanical", "Ns/m,mks"},
    {"kg/m4", "Mass acoustical", "kg/m4"},
    {"m3/Pa", "Compliance acoustical", "m5/N,m3/Pa"},
    {"Pas/m3", "Resistance acoustical", "Ns/m5,Pas/m3"},
    {"N/V", "Force factor piezo", "N/V"},
    {"N/A", "Force factor e-dyn", "N/A,Tm"},
    {"kg/m3", "Density", "kg/m3,g/m3"},
    {"m2/s", "Viscosity", "m2/s"},
    {"mach", "Mach", "mach"},
    {"m3/s", "Volume velocity", "m3/s"},
    {"W", "Power VA", "W"},
    {"W/m2", "Intensity", "W/m2"},
    {"J/m3", "Density electrical", "J/m3"},
    {"Nm", "Rigidity bending", "Nm"},
    {"kg/m2", "Density areal", "kg/m2,g/m2,gsm"},
    {"C", "Temperature",
     "C,\xC2\xB0"
     "C,DegC"},
    {"N/m", "Stiffness mechanical", "N/m"},
    {"m/Pas", "Compliance specific", "m3/Ns,m/Pas"},
    {"Pas/m", "Resistance specific", "Ns/m3,Pas/m"},
}};

// SI prefixes for the exponents -12, -9, ..., 12; the blank of exponent 0 is trimmed away.
constexpr char kPrefixes[] = "pnum kMGT";

// The range check makes a negative or too large ordinal come back as an empty string. The dB
// definition functions use that emptiness to recognise an invalid type.
template <std::size_t N>
std::string TableEntry(const std::array<const char*, N>& table, int32_t ordinal) {
  if (ordinal < 0 || static_cast<std::size_t>(ordinal) >= N) return {};
  return table[static_cast<std::size_t>(ordinal)];
}

// The index in these arrays is the ordinal of the enum, on which TableEntry and KeywordLookup both
// rely. A text inserted in the middle would shift the meaning of all that follow, so captions and
// keys of one enum have to stay in step.
constexpr std::array<const char*, 10> kBodeCaptions = {"Real",
                                                       "Amplitude",
                                                       "Amplitude log",
                                                       "Level dB",
                                                       "Imaginary",
                                                       "Phase",
                                                       "Real + Imaginary",
                                                       "Amplitude + Phase",
                                                       "Amplitude log + Phase",
                                                       "Level dB + Phase"};
// StrToBodeType compares with these keys and not with the captions, so after a change of a key,
// texts holding the old spelling no longer match.
constexpr std::array<const char*, 10> kBodeKeys = {"Real",  "Ampl",    "Mag",        "LeveldB",   "Imag",
                                                   "Phase", "Complex", "Ampl_Phase", "Mag_Phase", "LeveldB_Phase"};
constexpr std::array<const char*, 13> kAxisCaptions = {"Linear",
                                                       "Logarithmic (+)",
                                                       "ArSinh (lin-log)",
                                                       "Logarithmic (-)",
                                                       "Log const ratio (+)",
                                                       "Log const ratio (-)",
                                                       "Log iso bands (+)",
                                                       "Log iso bands (-)",
                                                       "Distortion begin",
                                                       "Distortion end",
                                                       "Linear binary",
                                                       "Linear zero",
                                                       "Date"};
// StrToAxisType accepts these keys and the captions alike, so a text in one array must not equal a
// text at another index of either.
constexpr std::array<const char*, 13> kAxisKeys = {"lin", "log", "lig", "lon", "rat", "rne", "oct",
                                                   "one", "Po4", "Ro4", "lib", "liz", "date"};
// Two entries read Impedance; the keys and formulas tell them apart as 10log and 20log. Text is
// therefore read back through kLevelKeys.
constexpr std::array<const char*, 8> kLevelCaptions = {"Peak",        "Rms",       "Power",     "Sound pressure",
                                                       "Sound power", "Impedance", "Impedance", "Intensity at r=1m"};
constexpr std::array<const char*, 8> kLevelKeys = {"Peak",       "Rms",         "Power",       "SoundPressure",
                                                   "SoundPower", "Impedance10", "Impedance20", "Intensity1m"};
constexpr std::array<const char*, 8> kLevelFormulas = {
    "20log[V]",     "20log[V/1.4]", "10log[P]", "20log[p/(1.4*20uPa)]",
    "10log[P/1pW]", "10log[Z]",     "20log[Z]", "10log[P/(4pi*1m2*1pW/m2)]"};
// Same order as kLevelFormulas, with the reference value in the denominator.
constexpr std::array<const char*, 8> kLevelFormulasRef = {
    "20log[V/Ref]",       "20log[V/(1.4*Ref)]", "10log[P/Ref]", "20log[p/(1.4*20uPa*Ref)]",
    "10log[P/(1pW*Ref)]", "10log[Z/Ref]",       "20log[Z/Ref]", "10log[P/(4pi*1m2*1pW/m2*Ref)]"};
constexpr std::array<const char*, 3> kCoordNames = {"Cartesian", "Spherical", "Cylindrical"};
constexpr std::array<const char*, 3> kDomainNames = {"Other", "Time", "Frequency"};
constexpr std::array<const char*, 3> kMarginUnitNames = {"Millimeter", "Inch", "Pixel"};
constexpr std::array<const char*, 3> kAngularNames = {"degree", "radiant", "cycles"};

// Preferred numbers of one decade.  The 114-entry series is E96 merged with E12, E24 values and the round
// hundreds; 634 stands where IEC 60063 has it.
constexpr int kSeries96[] = {
    100, 102, 105, 107, 110, 113, 115, 118, 120, 121, 124, 127, 130, 133, 137, 140, 143, 147, 150, 154, 158, 162, 165,
    169, 174, 178, 180, 182, 187, 191, 196, 200, 205, 210, 215, 220, 221, 226, 232, 237, 243, 249, 255, 261, 267, 270,
    274, 280, 287, 294, 300, 301, 309, 316, 324, 330, 332, 340, 348, 357, 365, 374, 383, 390, 392, 400, 402, 412, 422,
    432, 442, 453, 464, 470, 475, 487, 499, 500, 511, 523, 536, 549, 560, 562, 576, 590, 600, 604, 619, 634, 649, 665,
    680, 681, 698, 700, 715, 732, 750, 768, 787, 800, 806, 820, 825, 845, 866, 887, 900, 909, 931, 953, 976, 1000};
// Like the other series, this one ascends from 100 to 1000, and 1000 is also the first value of
// the next decade. StepInTable counts on this overlap when it wraps: it enters the next decade at
// the second entry and the previous one at the last but one.
constexpr int kSeries12[] = {100, 120, 150, 180, 200, 220, 270, 330, 390, 470, 560, 680, 820, 1000};
constexpr int kRoundFine[] = {100, 110, 120, 130, 140, 150, 160, 170, 180, 190, 200, 220, 240, 260, 280, 300, 320, 340,
                              360, 380, 400, 420, 450, 500, 520, 550, 600, 650, 700, 750, 800, 850, 900, 950, 1000};
constexpr int kRoundCoarse[] = {100, 125, 150, 175, 200, 250, 300, 400, 500, 600, 700, 800, 900, 1000};
static_assert(std::size(kSeries96) == 114 && std::size(kRoundFine) == 35);

// Exact powers of ten for the exponents 0..22.
double Pow10Exact(int e) {
  // Up to 1e22 a power of ten fits a double exactly, since 5^22 is below 2^53. ScaleByPow10 uses
  // this by dividing for negative exponents: 560 with exponent -2 is 560 / 100, whereas a factor
  // of 0.01 would bring in an error of its own. Larger exponents fall back to std::pow.
  static constexpr double kPow[23] = {1e0,  1e1,  1e2,  1e3,  1e4,  1e5,  1e6,  1e7,  1e8,  1e9,  1e10, 1e11,
                                      1e12, 1e13, 1e14, 1e15, 1e16, 1e17, 1e18, 1e19, 1e20, 1e21, 1e22};
  return (e >= 0 && e <= 22) ? kPow[e] : std::pow(10.0, e);
}

// x * 10^e with one rounding.
double ScaleByPow10(double x, int e) { return e >= 0 ? x * Pow10Exact(e) : x / Pow10Exact(-e); }

// Throws with the table's name at the end of the message, which shows what kind of keyword failed.
// It does not return, so a fallback value behind the call is reached only when raising is off.
[[noreturn]] void RaiseFormatting(const char* table) {
  throw Exception(std::string(Get_LibResString(SResFormattingError)) + table);
}

// Bytes are compared unsigned, because a UTF-8 byte of 0x80 or more is negative in a signed char
// and would be cut off as white space. The result is a view into s and is valid only as long as
// the text behind it.
std::string_view TrimView(std::string_view s) {
  std::size_t b = 0;
  std::size_t e = s.size();
  while (b < e && static_cast<unsigned char>(s[b]) <= ' ') ++b;
  while (e > b && static_cast<unsigned char>(s[e - 1]) <= ' ') --e;
  return s.substr(b, e - b);
}

// ---------------------------------------------------------------------------------------------------------------
// Decimal digits

// |x| rounded to 15 significant digits: digits d[0..14] and the decimal exponent of d[0].
struct Digits15 {
  // For 1234.5 these are 1, 2, 3, 4, 5 and ten zeros, with exp 3. The sixteenth byte stays zero.
  char d[16] = {};
  int exp = 0;
};

// ax must be finite and not negative, because the fixed offsets below expect one digit, a point
// and 14 more digits at the start of buf.
Digits15 ToDigits15(double ax) {
  char buf[40];
  const auto res = std::to_chars(buf, buf + sizeof buf, ax, std::chars_format::scientific, 14);
  Digits15 r;
  // buf = "d.ddddddddddddddde[+-]XX"
  r.d[0] = buf[0];
  std::memcpy(r.d + 1, buf + 2, 14);
  const char* e = std::find(buf, res.ptr, 'e');
  int exp = 0;
  // from_chars takes a minus sign but refuses a plus, so a plus is stepped over.
  std::from_chars(e + 1 + (e[1] == '+' ? 1 : 0), res.ptr, exp);
  r.exp = exp;
  return r;
}

// Writes the fixed-notation text of x with `decimals` decimals into out; returns its length.
std::size_t FormatFixed(double x, int decimals, char* out) {
  // The value is first brought to 15 significant decimal digits and then rounded to the wanted
  // decimals on that text. So 1.005, which a double stores slightly too small, becomes
  // 1.00500000000000 and gives 1.01 with two decimals. For a number no terminator is written; the
  // caller has to use the returned length.
  char* p = out;
  // The comma expression copies the text first and then yields 3 as the length.
  if (std::isnan(x)) return static_cast<std::size_t>(std::strcpy(out, "NAN"), 3);
  if (std::isinf(x)) {
    std::strcpy(out, x < 0 ? "-INF" : "INF");
    return x < 0 ? 4 : 3;
  }
  // Together with the callers, which pass values up to about 1e15, the clamp bounds the output: 16
  // integer digits and 18 decimals fit into digits.
  decimals = std::clamp(decimals, 0, 18);
  const double ax = std::fabs(x);
  char digits[64];
  int intCount = 0;  // digits before the point
  int total = 0;     // digits written into `digits`
  if (ax != 0.0) {
    Digits15 d = ToDigits15(ax);
    // Position (from d[0]) of the first digit that is dropped.
    const int keep = d.exp + 1 + decimals;
    char work[20];
    std::memcpy(work, d.d, 15);
    int exp = d.exp;
    int count = std::min(keep, 15);
    // The first digit lies more than one place behind the last decimal, so even a 9 vanishes: 0.09
    // without decimals has exp -2 and keep -1.
    if (keep < 0) {
      count = 0;
    } else if (keep < 15) {
      // Round half away from zero on the 15-digit decimal text.
      if (work[keep] >= '5') {
        int i = keep - 1;
        while (i >= 0 && work[i] == '9') work[i--] = '0';
        if (i >= 0) {
          ++work[i];
        } else {
          // All kept digits were 9 (or none were kept): the value gains a digit.
          std::memmove(work + 1, work, static_cast<std::size_t>(std::max(keep, 0)));
          // For 9.996 with two decimals the three kept nines have become zeros; a 1 goes in front
          // and exp rises from 0 to 1, which gives 10.00. With keep 0, as for 0.5 without
          // decimals, the 1 is the only digit and the text is 1.
          work[0] = '1';
          ++exp;
          ++count;
        }
      }
    }
    // Lay the digits out as integer part and decimals.
    const int firstPos = exp;  // decimal exponent of work[0]
    // At least one integer digit is laid out, so 0.05 gets its leading zero. Positions outside the
    // kept digits are filled with 0 in the loop.
    intCount = std::max(firstPos + 1, 1);
    total = intCount + decimals;
    for (int i = 0; i < total; ++i) {
      const int power = intCount - 1 - i;  // decimal exponent of this output digit
      const int idx = firstPos - power;
      digits[i] = (idx >= 0 && idx < count) ? work[idx] : '0';
    }
  } else {
    intCount = 1;
    total = 1 + decimals;
    std::memset(digits, '0', static_cast<std::size_t>(total));
  }
  bool nonZero = false;
  for (int i = 0; i < total; ++i) nonZero = nonZero || digits[i] != '0';
  // The sign depends on the rounded digits, so -0.001 with two decimals reads 0.00 and not -0.00.
  if (x < 0 && nonZero) *p++ = '-';
  std::memcpy(p, digits, static_cast<std::size_t>(intCount));
  p += intCount;
  if (decimals > 0) {
    *p++ = '.';
    std::memcpy(p, digits + intCount, static_cast<std::size_t>(decimals));
    p += decimals;
  }
  return static_cast<std::size_t>(p - out);
}

// Remove_TrailingZeros on a buffer.
std::size_t TrimZeros(char* text, std::size_t n) {
  // Without a point the zeros belong to the integer, and 100 must not shrink to 1.
  if (std::memchr(text, '.', n) == nullptr) return n;
  while (n > 0 && text[n - 1] == '0') --n;
  if (n > 0 && text[n - 1] == '.') --n;
  return n;
}

// Decides whether FloatToUnitStr may put an SI prefix before the symbol; a is the absolute value.
// Seconds take one only below 1, so 0.002 s becomes 2 ms, while 1500 s is written with an exponent
// as 1.5e3 s.
bool IsPrefixCapable(TUnitTypes t, double a) {
  switch (t) {
    case ut_Time:
      return a < 1;
    case ut_Eng:
    case ut_Distance:
    case ut_Frequency:
    case ut_Force:
    case ut_Pressure:
    case ut_Power:
    case ut_Voltage:
    case ut_Current:
    case ut_Level:
    case ut_Resistance:
    case ut_Conductance:
    case ut_Capacitance:
    case ut_Inductance:
      return true;
    default:
      return false;
  }
}

// A value of this type within the range is multiplied by factor and shown with unit in place of
// the table symbol. The first matching row is taken, so overlapping ranges of one type would
// depend on the row order.
struct ScaledRow {
  TUnitTypes type;
  double lo, hi;  // lo included, hi excluded
  const char* unit;
  double factor;
};

// Several lower limits lie a little under the round number, so a value that arithmetic left just
// below it still gets the larger unit: 0.00099999995 m3 is shown in L and not in cm3. Values
// outside the rows take the prefix or exponent path of FloatToUnitStr.
constexpr ScaledRow kScaled[] = {
    {ut_Distance, 9.999999e-7, 1, "mm", 1000},
    {ut_Distance, 1000, 1e300, "km", 0.001},
    {ut_Area, 9.999999e-8, 9.999999e-5, "mm2", 1e6},
    {ut_Area, 9.999999e-5, 1, "cm2", 1e4},
    {ut_Volume, 9.999999e-11, 9.999999e-7, "mm3", 1e9},
    {ut_Volume, 9.999999e-7, 0.0009999999, "cm3", 1e6},
    {ut_Volume, 0.0009999999, 1, "L", 1000},
    {ut_MechMass, 9.999999e-16, 1e-12, "pg", 1e15},
    {ut_MechMass, 1e-12, 1e-9, "ng", 1e12},
    {ut_MechMass, 1e-9, 1e-6, "ug", 1e9},
    {ut_MechMass, 1e-6, 0.001, "mg", 1e6},
    {ut_MechMass, 0.001, 1, "g", 1000},
    {ut_MechMass, 1, 1000, "kg", 1},
    {ut_MassDensity, 1, 10000, "kg/m3", 1},
    {ut_MassAreaDensity, 0.001, 10000, "kg/m2", 1},
};

// Gives null for an ordinal outside the table; a negative one turns into a huge index and fails
// the same test. Callers have to check for null.
const UnitRow* RowOf(TUnitTypes t) {
  const auto i = static_cast<std::size_t>(t);
  return i < kUnits.size() ? &kUnits[i] : nullptr;
}

// Length of the longest leading number: sign, digits, '.', digits, exponent; 0 without a digit.
std::size_t ScanNumber(std::string_view s) {
  std::size_t i = 0;
  if (i < s.size() && (s[i] == '+' || s[i] == '-')) ++i;
  bool digits = false;
  while (i < s.size() && s[i] >= '0' && s[i] <= '9') {
    ++i;
    digits = true;
  }
  if (i < s.size() && s[i] == '.') {
    ++i;
    while (i < s.size() && s[i] >= '0' && s[i] <= '9') {
      ++i;
      digits = true;
    }
  }
  // A sign or a point alone is not a number, and callers see that as length 0.
  if (!digits) return 0;
  if (i < s.size() && (s[i] == 'e' || s[i] == 'E')) {
    // The exponent is taken only if a digit follows. In 5em the scan ends behind the 5, and em is
    // left for the caller to treat as a unit.
    std::size_t j = i + 1;
    if (j < s.size() && (s[j] == '+' || s[j] == '-')) ++j;
    if (j < s.size() && s[j] >= '0' && s[j] <= '9') {
      while (j < s.size() && s[j] >= '0' && s[j] <= '9') ++j;
      i = j;
    }
  }
  return i;
}

// A whole text as a number with '.'; false when it is not one.
bool ParseNumber(std::string_view s, double& value) {
  // Accepts INF and NAN in any letter case, with an optional sign; any other text must be a number
  // up to its last character. value is written only on success.
  if (s.empty()) return false;
  bool negative = false;
  if (s[0] == '+' || s[0] == '-') {
    negative = s[0] == '-';
    // from_chars does not take a leading plus, so the sign is removed here and applied at the end.
    // A second sign is refused just below, because ScanNumber would accept it and --5 would be
    // read as 5.
    s.remove_prefix(1);
  }
  if (s.empty() || s[0] == '+' || s[0] == '-') return false;
  const std::string upper = platform::AsciiUpper(s);
  if (upper == "INF") {
    value = negative ? -HUGE_VAL : HUGE_VAL;
    return true;
  }
  if (upper == "NAN") {
    value = std::nan("");
    return true;
  }
  // Also keeps out words that from_chars knows by itself, such as infinity.
  if (ScanNumber(s) != s.size()) return false;
  double v = 0;
  const auto res = std::from_chars(s.data(), s.data() + s.size(), v);
  // A number outside the range of a double, such as 1e999, ends here as false.
  if (res.ec != std::errc() || res.ptr != s.data() + s.size()) return false;
  value = negative ? -v : v;
  return true;
}

// Compares u with the symbol behind each SI prefix from p to T, then behind d and c. The prefix
// factor is raised to power because it belongs to the length inside an area or volume: mm2 with
// symbol m2 and power 2 gives 0.001 squared, 1e-6. Letter case counts, which keeps mohm and Mohm
// apart. A result of 0 means no match.
double PrefixRule(const std::string& u, const std::string& symbol, int power) {
  for (int i = 0; i < 9; ++i) {
    std::string candidate = kPrefixes[i] == ' ' ? symbol : std::string(1, kPrefixes[i]) + symbol;
    if (candidate == u) return std::pow(Pow10Exact(0) * std::pow(10.0, 3 * i - 12), power);
  }
  if ("d" + symbol == u) return std::pow(0.1, power);
  if ("c" + symbol == u) return std::pow(0.01, power);
  return 0;
}

bool AnyCase(const std::string& a, const char* b) { return platform::EqualsIgnoreAsciiCase(a, b); }

// The index of the matching key becomes the enum value. Without raise an unknown text gives the
// first member, which the caller cannot tell from a real match of that member.
template <class E, std::size_t N>
E KeywordLookup(const std::string& text, const std::array<const char*, N>& keys, bool raise, const char* table) {
  for (std::size_t i = 0; i < N; ++i) {
    if (AnyCase(text, keys[i])) return static_cast<E>(i);
  }
  if (raise) RaiseFormatting(table);
  return static_cast<E>(0);
}

}  // namespace

// ---------------------------------------------------------------------------------------------------------------
// Values to text

std::string FloatToStr_Fixed(int32_t Digits, double X) {
  char buf[64];
  const double ax = std::fabs(X);
  // Beyond 15 digits before the point fixed notation has no meaning at precision 15.
  if (std::isfinite(X) && ax >= 1e15) return FloatToStr_General(X, 15);
  // The length argument is evaluated before the string constructor runs, so buf is already filled
  // when it is copied.
  return std::string(buf, FormatFixed(X, Digits, buf));
}

std::string FloatToStr_FixedTrim(int32_t Digits, bool KeepZeros, double X) {
  return Remove_TrailingZeros(FloatToStr_Fixed(Digits, X), KeepZeros);
}

// Formats in scientific notation, strips the trailing zeros of the mantissa and then places the
// point itself. With precision 7, 1234.5 gives the digits 12345 and the exponent 3, so the point
// goes behind the fourth digit.
std::string FloatToStr_General(double X, int32_t Precision) {
  if (std::isnan(X)) return "NAN";
  if (std::isinf(X)) return X < 0 ? "-INF" : "INF";
  if (X == 0) return "0";
  // At least one digit is needed for the mantissa, and 17 digits are enough to restore a double.
  Precision = std::clamp(Precision, 1, 17);
  char buf[48];
  const auto res = std::to_chars(buf, buf + sizeof buf, X, std::chars_format::scientific, Precision - 1);
  const std::string_view text(buf, static_cast<std::size_t>(res.ptr - buf));
  const std::size_t ePos = text.find('e');
  std::string mantissa(text.substr(0, ePos));
  int exp = 0;
  const std::string_view expText = text.substr(ePos + 1);
  std::from_chars(expText.data() + (expText[0] == '+' ? 1 : 0), expText.data() + expText.size(), exp);
  const bool negative = mantissa[0] == '-';
  if (negative) mantissa.erase(0, 1);
  std::string digits;
  for (const char c : mantissa) {
    if (c != '.') digits.push_back(c);
  }
  while (digits.size() > 1 && digits.back() == '0') digits.pop_back();
  std::string out = negative ? "-" : "";
  // Exponents from -5 to Precision - 1 are written without E. With precision 7, 0.00001234 keeps
  // that form, 1200 gets two zeros appended to the digits 12, and 1e7 falls through to 1E7.
  if (exp >= -5 && exp <= Precision - 1) {
    if (exp < 0) {
      out += "0." + std::string(static_cast<std::size_t>(-exp - 1), '0') + digits;
    } else if (static_cast<int>(digits.size()) <= exp + 1) {
      out += digits + std::string(static_cast<std::size_t>(exp + 1) - digits.size(), '0');
    } else {
      out +=
          digits.substr(0, static_cast<std::size_t>(exp + 1)) + "." + digits.substr(static_cast<std::size_t>(exp + 1));
    }
    return out;
  }
  out += digits.substr(0, 1);
  if (digits.size() > 1) out += "." + digits.substr(1);
  return out + "E" + std::to_string(exp);
}

std::string Remove_TrailingZeros(const std::string& Text, bool KeepZeros) {
  // An empty text becomes 0 even when KeepZeros is set.
  if (Text.empty()) return "0";
  if (KeepZeros) return Text;
  std::string t = Text;
  t.resize(TrimZeros(t.data(), t.size()));
  return t;
}

// Uses one of three forms: a fixed value with a unit from kScaled, a value with an SI prefix, or a
// value with an exponent in steps of three. A resistance of 47000 with two decimals and trimmed
// zeros has e 4 and r 3, which leaves 47 and selects the prefix k: 47kohm, or 47 kohm with Blank.
// Only the size of Decimals counts, not its sign.
std::string FloatToUnitStr(int32_t Decimals, TUnitTypes UnitType, bool Blank, double X, bool KeepZeros, bool NoUnit) {
  const int d = Decimals < 0 ? -Decimals : Decimals;
  const double a = std::fabs(X);
  if (NoUnit) Blank = false;
  // Tiny values read as a bare 0 without unit. This also keeps zero away from the logarithm below.
  if (a < 1e-15) return "0";
  // Written as a negation so that NaN, for which the comparison is false, ends as xxx together
  // with infinity and values above 1e15.
  if (!(a <= 1e15)) return "xxx";
  const UnitRow* row = RowOf(UnitType);
  // An unknown type is treated as a plain number; the first row has an empty symbol.
  if (row == nullptr) UnitType = ut_SCI, row = &kUnits[0];

  char buf[96];
  // Scaled units: a fixed-notation value with the row's unit text.
  const char* scaledUnit = nullptr;
  double factor = 1;
  // Plain numbers between about 0.001 and 1000 need no exponent. Without decimals a number is
  // written out in full, so 1234567 stays as it is.
  if (UnitType == ut_SCI && (d == 0 || (a >= 0.0009999999 && a < 1000.001))) {
    scaledUnit = "";
  } else {
    for (const ScaledRow& r : kScaled) {
      if (r.type == UnitType && a >= r.lo && a < r.hi) {
        scaledUnit = r.unit;
        factor = r.factor;
        break;
      }
    }
  }
  if (scaledUnit != nullptr) {
    std::size_t n = FormatFixed(X * factor, d, buf);
    // A single decimal is kept even if it is zero: 0.005 m with one decimal reads 5.0 mm.
    if (d > 1 && !KeepZeros) n = TrimZeros(buf, n);
    std::string out(buf, n);
    if (*scaledUnit != '\0') {
      if (Blank) out.push_back(' ');
      out += scaledUnit;
    }
    return out;
  }

  const bool prefixOk = IsPrefixCapable(UnitType, a);
  const int e = static_cast<int>(std::floor(std::log10(a)));
  // Truncation leaves small values in the larger unit: 0.0005 V has e -4 and r -3 and reads 0.5
  // mV, and 0.05 V has r 0 and stays in volts. Rounding down instead would give 500 uV and 50 mV.
  const int r = 3 * (e / 3);  // the quotient truncated towards zero
  const double m = ScaleByPow10(X, -r);
  std::size_t n = FormatFixed(m, d, buf);
  if (!KeepZeros) n = TrimZeros(buf, n);
  std::string out(buf, n);
  const bool usePrefix = prefixOk && r >= -12 && r <= 12;
  // r runs in steps of three, so r = 3 selects index 5, the k. Beyond -12 and 12 there is no
  // entry, and the exponent is written out instead, as in e15.
  const char prefix = usePrefix ? kPrefixes[(r + 12) / 3] : ' ';
  if (NoUnit) {
    if (usePrefix) {
      if (prefix != ' ') out.push_back(prefix);
    } else if (r != 0) {
      out += "e" + std::to_string(r);
    }
    return out;
  }
  const std::string symbol = row->symbol;
  if (usePrefix) {
    if (Blank) out.push_back(' ');
    if (prefix != ' ') out.push_back(prefix);
    out += symbol;
  } else if (r != 0) {
    out += "e" + std::to_string(r);
    if (Blank) out.push_back(' ');
    out += symbol;
  } else {
    if (Blank) out.push_back(' ');
    out += symbol;
  }
  return out;
}

std::string FloatToUnitStr_Deci(const TDeciUnitsRec& Units, bool Blank, bool KeepZeros, double X) {
  return FloatToUnitStr(Units.D, Units.U, Blank, X, KeepZeros, false);
}

std::string FloatToSciStr(int32_t Decimals, double X) {
  // ut_SCI takes no prefix, so a number that needs scaling gets an exponent: 1500000 with two
  // decimals reads 1.5e6.
  return FloatToUnitStr(Decimals, ut_SCI, false, X, false, true);
}

std::string ComplexToUnitStr(const Complex& Z, int32_t Decimals, TUnitTypes UnitType, bool Blank) {
  if (Z.x == 0 && Z.y == 0) return "0";
  // Each part is formatted without a unit so that the symbol follows once. Brackets are added only
  // when both parts are present: real part 3 and imaginary part -4 in ohm, without decimals and
  // with Blank, read (3-j4) ohm.
  const std::string re = Z.x != 0 ? FloatToUnitStr(Decimals, ut_SCI, false, Z.x) : std::string();
  std::string im;
  if (Z.y > 0) im = "+j" + FloatToUnitStr(Decimals, ut_SCI, false, Z.y);
  // The minus is already in the text, so the magnitude is passed.
  if (Z.y < 0) im = "-j" + FloatToUnitStr(Decimals, ut_SCI, false, -Z.y);
  const std::string label = Get_UnitLabel(UnitType, false, ubt_NoBracket, false);
  if (label.empty()) return re + im;
  if (Z.x != 0 && Z.y != 0) return "(" + re + im + ")" + (Blank ? " " : "") + label;
  return re + im + (Blank ? " " : "") + label;
}

std::string MinMaxToUnitStr(
    const TMinMaxRec& Range, int32_t Decimals, TUnitTypes UnitType, bool FirstOnlyIfInvalid, bool Blank) {
  const std::string lo = FloatToUnitStr(Decimals, UnitType, Blank, Range.min);
  if (FirstOnlyIfInvalid && !MinMaxRec_IsValidForAxis(Range, dat_lin)) return lo;
  return lo + (Blank ? " ... " : "...") + FloatToUnitStr(Decimals, UnitType, Blank, Range.max);
}

std::string MinMaxToCommaStr(const TMinMaxRec& Range, bool HighPrecision) {
  const int p = HighPrecision ? 15 : 7;
  return FloatToStr_General(Range.min, p) + "," + FloatToStr_General(Range.max, p);
}

std::string Get_UnitSymbol(TUnitTypes UnitType) {
  const UnitRow* row = RowOf(UnitType);
  return row != nullptr ? row->symbol : "";
}

// IsDate overrides the unit. The two plain number formats have no symbol and give an empty label
// unless ShowNumberFormat asks for SCI or ENG.
std::string Get_UnitLabel(TUnitTypes UnitType, bool IsDate, TUnitBracketTypes Bracket, bool ShowNumberFormat) {
  std::string s;
  if (IsDate) {
    s = "Date";
  } else if (UnitType == ut_SCI || UnitType == ut_Eng) {
    if (!ShowNumberFormat) return {};
    s = Get_NumberFormatName(UnitType);
  } else {
    s = Get_UnitSymbol(UnitType);
  }
  // Returning before the brackets are added keeps an empty pair from appearing.
  if (s.empty()) return {};
  switch (Bracket) {
    case ubt_NoBracket:
      return s;
    case ubt_Round:
      return "(" + s + ")";
    case ubt_Rect:
      return "[" + s + "]";
    default:
      return {};
  }
}

std::string Get_NumberFormatName(TUnitTypes UnitType) { return UnitType != ut_SCI ? "ENG" : "SCI"; }

std::string Get_QuantityName(TUnitTypes UnitType) {
  const UnitRow* row = RowOf(UnitType);
  return row != nullptr ? row->quantity : "";
}

std::string Get_UnitQuantityName(TUnitTypes UnitType) { return Get_QuantityName(UnitType); }

std::string TimeSpanToStr(TDateTime T1, TDateTime T2) {
  // Equal or reversed times give an empty text, so the subtraction below works on a positive span.
  if (!(T2 > T1)) return {};
  const DateTimeParts a = DecodeDateTime(T1);
  const DateTimeParts b = DecodeDateTime(T2);
  int diff[7] = {b.Year - a.Year,
                 b.Month - a.Month,
                 b.Day - a.Day,
                 b.Hour - a.Hour,
                 b.Minute - a.Minute,
                 b.Second - a.Second,
                 b.Millisecond - a.Millisecond};
  // Calendar subtraction: borrow from the next larger component; a day borrows the length of the month before
  // the stop's month.
  const int prevMonth = b.Month == 1 ? 12 : b.Month - 1;
  const int prevYear = b.Month == 1 ? b.Year - 1 : b.Year;
  // Entry i tells how many units of component i make one of component i - 1. Years have nothing to
  // borrow from, so entry 0 is not used.
  const int borrow[7] = {0, 12, DaysInMonth(prevYear, prevMonth), 24, 60, 60, 1000};
  // Runs from milliseconds up to months, because each borrow lowers the next larger component,
  // which may then turn negative itself. With a month of 28 days before the stop's month,
  // differences of 2 months, -15 days and -1 hour become 23 hours, then -16 + 28 = 12 days, then 1
  // month, written 1m, 12d, 23h.
  for (int i = 6; i >= 1; --i) {
    while (diff[i] < 0) {
      diff[i] += borrow[i];
      --diff[i - 1];
    }
  }
  if (diff[0] < 0) return {};
  static constexpr const char* kUnitsText[7] = {"y", "m", "d", "h", "min", "s", "ms"};
  std::string out;
  for (int i = 0; i < 7; ++i) {
    // Components that are zero are left out. The separator behind the last one is removed by
    // Trim_Separators.
    if (diff[i] > 0) out += std::to_string(diff[i]) + kUnitsText[i] + ", ";
  }
  return Trim_Separators(out);
}

std::string BoolToText(bool B, bool Words) {
  if (Words) return B ? "true" : "false";
  return B ? "1" : "0";
}

// ---------------------------------------------------------------------------------------------------------------
// Text to values

double Get_UnitFactor(const std::string& U, TUnitTypes UnitType) {
  // A plain number has factor 1 whatever U says. In the other cases 0 means that the unit is not
  // accepted, which works because no real factor is 0.
  if (U.empty() || UnitType == ut_SCI) return 1;
  const UnitRow* row = RowOf(UnitType);
  if (row == nullptr) return 0;
  TUnitTypes type = UnitType;
  bool listChecked = false;
  // A bare prefix stands for the prefixed unit of the type, so k for a resistance is 1000. For a
  // distance m is the metre itself, and only k, n, p and u are taken as prefixes; a mass takes
  // none of them.
  if (std::string_view("T,G,M,k,m,u,n,p").find(U) != std::string_view::npos) {
    const bool toEng =
        UnitType == ut_Distance ? (U[0] == 'k' || U[0] == 'n' || U[0] == 'p' || U[0] == 'u') : UnitType != ut_MechMass;
    if (toEng) {
      type = ut_Eng;
      listChecked = true;
    }
  }
  // The search finds U anywhere in the list, also inside a longer entry, so it only sorts out what
  // cannot match. The exact decision falls in the switch.
  if (!listChecked && std::string_view(row->accepted).find(U) == std::string_view::npos) return 0;
  switch (type) {
    case ut_Eng:
      return PrefixRule(U, "", 1);
    case ut_Distance:
      if (AnyCase(U, "in")) return 0.0254;
      if (AnyCase(U, "ft")) return 0.3048;
      return PrefixRule(U, "m", 1);
    case ut_Area:
      if (AnyCase(U, "in2")) return 0.0006452;
      if (AnyCase(U, "ft2")) return 0.09290304;
      return PrefixRule(U, "m2", 2);
    case ut_Volume:
      if (AnyCase(U, "in3")) return 1.639e-05;
      if (AnyCase(U, "ft3")) return 0.028316846592;
      if (AnyCase(U, "L") || AnyCase(U, "Liter")) return 0.001;
      return PrefixRule(U, "m3", 3);
    case ut_Time:
    case ut_Frequency:
    case ut_Force:
    case ut_Pressure:
    case ut_Power:
    case ut_Voltage:
    case ut_Current:
    case ut_Level:
    case ut_Resistance:
    case ut_Conductance:
    case ut_Capacitance:
    case ut_Inductance:
      // For these types the prefix stands directly before the table symbol, so uF gives 1e-6 and
      // MHz gives 1e6.
      return PrefixRule(U, kUnits[static_cast<std::size_t>(type)].symbol, 1);
    case ut_MechMass:
      // Masses are expressed in kg, so g is 0.001 and t is 1000. PrefixRule does not fit here,
      // because the base symbol already carries a prefix.
      if (U == "t") return 1000;
      if (AnyCase(U, "kg")) return 1;
      if (U == "g") return 0.001;
      if (U == "mg") return 1e-6;
      if (U == "ug") return 1e-9;
      if (U == "ng") return 1e-12;
      if (U == "pg") return 1e-15;
      return 0;
    case ut_Prozent:
      return (U == "%" || U == "pc") ? 1 : 0;
    case ut_Degree:
      return (AnyCase(U, "Deg") || U == "\xC2\xB0") ? 1 : 0;
    case ut_MechCompliance:
      if (U == "m/N") return 1;
      if (U == "mm/N") return 0.001;
      if (U == "um/N") return 1e-6;
      return 0;
    case ut_MassDensity:
      if (U == "kg/m3") return 1;
      if (U == "g/m3") return 0.001;
      return 0;
    case ut_MassAreaDensity:
      if (U == "kg/m2") return 1;
      if (U == "g/m2" || U == "gsm") return 0.001;
      return 0;
    case ut_ForceFactor:
      return (AnyCase(U, "Tm") || U == "N/A") ? 1 : 0;
    case ut_Mach:
      return AnyCase(U, "mach") ? 1 : 0;
    case ut_Temperature:
      return (AnyCase(U, "C") ||
              AnyCase(U,
                      "\xC2\xB0"
                      "C") ||
              AnyCase(U, "DegC"))
                 ? 1
                 : 0;
    case ut_VAPower:
      return U == "VA" ? 1 : 0;
    case ut_Velocity:
      return U == "m/s" ? 1 : 0;
    case ut_Acceleration:
      return U == "m/s2" ? 1 : 0;
    case ut_MechResistance:
      return (U == "Ns/m" || U == "mks") ? 1 : 0;
    case ut_AcouMass:
      return U == "kg/m4" ? 1 : 0;
    case ut_AcouCompliance:
      return (U == "m5/N" || U == "m3/Pa") ? 1 : 0;
    case ut_AcouResistance:
      return (U == "Ns/m5" || U == "Pas/m3") ? 1 : 0;
    case ut_PiezoFactor:
      return U == "N/V" ? 1 : 0;
    case ut_Viscosity:
      return U == "m2/s" ? 1 : 0;
    case ut_VolVelocity:
      return U == "m3/s" ? 1 : 0;
    case ut_Intensity:
      return U == "W/m2" ? 1 : 0;
    case ut_EDensity:
      return U == "J/m3" ? 1 : 0;
    case ut_BendingRigidity:
      return U == "Nm" ? 1 : 0;
    case ut_MechStiffness:
      return U == "N/m" ? 1 : 0;
    default:
      return 0;
  }
}

// Drops blanks and tabs, reads a comma as a decimal point and splits behind the longest leading
// number. For a resistance, 4,7 k becomes 4.7k, splits into 4.7 and k and sets Value to 4700.
// Value is written only when kUnitParseOk is returned, and an exception inside ends as
// kUnitParseError.
int32_t StrToFloat_Unit(const std::string& Text, TUnitTypes UnitType, double& Value) {
  try {
    std::string t;
    t.reserve(Text.size());
    for (const char c : Text) {
      if (c == '\t' || c == ' ') continue;
      t.push_back(c == ',' ? '.' : c);
    }
    if (t.empty()) return kUnitParseEmpty;
    if (t == "0" || t == "0.0") {
      Value = 0;
      return kUnitParseOk;
    }
    if ((t[0] == '-' || t[0] == '+') && (t.size() == 1 || t[1] == '-' || t[1] == '+')) return kUnitParseError;
    // Get_UnitFactor gives ut_SCI the factor 1 for any text, so without this change 5xyz would be
    // read as 5. As ut_Eng only the bare prefixes pass.
    if (UnitType == ut_SCI) UnitType = ut_Eng;
    const std::size_t numberLength = ScanNumber(t);
    double number = 0;
    if (numberLength == t.size()) {
      if (!ParseNumber(t, number)) return kUnitParseError;
      Value = number;
      return kUnitParseOk;
    }
    const std::string unit = t.substr(numberLength);
    const double factor = Get_UnitFactor(unit, UnitType);
    if (factor == 0) return kUnitParseError;
    const std::string numberText = t.substr(0, t.size() - unit.size());
    // A unit without a number, such as mm for a distance, is refused here.
    if (numberText.empty() || !ParseNumber(numberText, number)) return kUnitParseError;
    Value = factor * number;
    return kUnitParseOk;
  } catch (...) {
    return kUnitParseError;
  }
}

// Safe chooses how a bad text is reported: by the marker kNoValue or by an exception. White space
// around the number is ignored, but a comma is not taken as a decimal point as it is in
// StrToFloat_Unit.
double StrToFloat_Point(const std::string& Text, bool Safe) {
  double v = 0;
  if (ParseNumber(TrimView(Text), v)) return v;
  if (Safe) return kNoValue;
  throw EConvertError::NotAFloat(Text);
}

int32_t StrToFloat3(const std::string& Text, double (&A)[3]) {
  Set_PointDecimalSeparator();
  return StrToFloatArray(Text, 3, A, ",");
}

int32_t StrToFloatArray(const std::string& Text, int32_t N, double* A, const std::string& Separator) {
  // The result is the count of numbers stored, at most N, so A needs room for N. Text behind the
  // Nth number is not looked at. Numbers stored before a bad piece stay in A when the exception
  // leaves.
  int32_t count = 0;
  std::size_t start = 0;
  while (count < N && start <= Text.size()) {
    const std::size_t sep = Separator.empty() ? std::string::npos : Text.find(Separator, start);
    const std::string_view piece =
        TrimView(std::string_view(Text).substr(start, sep == std::string::npos ? std::string::npos : sep - start));
    if (piece.empty()) {
      // With a comma as separator, the text 1,2, ends with two numbers, because start then equals
      // the text length and the last piece is empty. In 1,,2 the empty piece has a separator
      // behind it, and the call throws.
      if (sep == std::string::npos) break;  // an empty remainder ends the list
      throw EConvertError::NotAFloat(std::string(piece));
    }
    A[count++] = StrToFloat_Point(std::string(piece), false);
    if (sep == std::string::npos) break;
    start = sep + Separator.size();
  }
  return count;
}

bool IsNumberStart(const std::string& Text) {
  if (Text.empty()) return false;
  const auto digitOrDot = [](char c) { return (c >= '0' && c <= '9') || c == '.'; };
  if (digitOrDot(Text[0])) return true;
  return (Text[0] == '+' || Text[0] == '-') && Text.size() > 1 && digitOrDot(Text[1]);
}

bool IsNumberText(const std::string& Text) {
  // Only the start is examined, so 5 mm passes as well. NAN and INF need their own test because
  // they begin with a letter.
  const std::string t(TrimView(Text));
  if (IsNumberStart(t)) return true;
  return AnyCase(t, "NAN") || AnyCase(t, "INF");
}

bool IsNumberCharAt(int32_t Pos, const std::string& Text, bool AllowComma) {
  const int32_t n = static_cast<int32_t>(Text.size());
  if (Pos < 1 || Pos > n) return false;
  // Pos counts from 1. A position outside the text reads as a zero character, which is no digit,
  // so the look-ahead below needs no bounds checks of its own.
  const auto at = [&](int32_t p) { return (p >= 1 && p <= n) ? Text[static_cast<std::size_t>(p - 1)] : '\0'; };
  const auto digit = [](char c) { return c >= '0' && c <= '9'; };
  const char c = at(Pos);
  if (digit(c)) return true;
  if (c == '+' || c == '-') return digit(at(Pos + 1)) || (at(Pos + 1) == '.' && digit(at(Pos + 2)));
  if (c == '.') return digit(at(Pos + 1));
  if (c == ',') return AllowComma && Pos > 1 && Pos < n && digit(at(Pos - 1)) && digit(at(Pos + 1));
  // An e counts only with a digit before it and a digit or signed digit behind it: it belongs to
  // the number in 2e5 and 2e-5, but not in 5em.
  if (c == 'e' || c == 'E') {
    if (Pos == 1 || Pos == n || !digit(at(Pos - 1))) return false;
    const char next = at(Pos + 1);
    return digit(next) || ((next == '+' || next == '-') && digit(at(Pos + 2)));
  }
  return false;
}

namespace {

// The 0-based range [begin, end) of the trailing number, or begin == end when there is none.
void FindTrailingNumber(const std::string& text, bool digitsOnly, std::size_t& begin, std::size_t& end) {
  // Walks back over characters that cannot belong to a number, then collects backwards until one
  // fails. Part 12 mm gives the range of 12; the text behind it is passed over.
  const int32_t n = static_cast<int32_t>(text.size());
  const auto isNumberChar = [&](int32_t pos) {
    if (digitsOnly) {
      const char c = text[static_cast<std::size_t>(pos - 1)];
      return c >= '0' && c <= '9';
    }
    return IsNumberCharAt(pos, text, false);
  };
  int32_t p = n;
  while (p >= 1 && !isNumberChar(p)) --p;
  // p names the last number character counted from 1, which is the same as the 0-based position
  // just behind it. Without a number p is 0, and the range stays empty.
  end = static_cast<std::size_t>(p);
  while (p >= 1 && isNumberChar(p)) {
    const char c = text[static_cast<std::size_t>(p - 1)];
    --p;
    // A sign can only open the number, so Ch3-4 gives -4 and leaves the 3 in the lead.
    if (c == '+' || c == '-') break;
  }
  begin = static_cast<std::size_t>(p);
}

}  // namespace

bool Split_TrailingFloat(const std::string& Text, std::string& Lead, double& Value) {
  std::size_t begin = 0;
  std::size_t end = 0;
  FindTrailingNumber(Text, false, begin, end);
  double v = 0;
  // 1.2.3 is collected as one run that ParseNumber refuses, so it counts as no number. Lead then
  // gets the whole text trimmed and Value stays as it was, whereas on success Lead keeps its
  // trailing blanks.
  if (begin == end || !ParseNumber(std::string_view(Text).substr(begin, end - begin), v)) {
    Lead = Trim_White(Text);
    return false;
  }
  Lead = Text.substr(0, begin);
  Value = v;
  return true;
}

bool Split_TrailingInt(const std::string& Text, std::string& Lead, int32_t& Value) {
  std::size_t begin = 0;
  std::size_t end = 0;
  // Digits only, so a minus sign stays in the lead: Ch3-4 gives Ch3- and 4.
  FindTrailingNumber(Text, true, begin, end);
  int32_t v = 0;
  const char* first = Text.data() + begin;
  const char* last = Text.data() + end;
  const auto res = std::from_chars(first, last, v);
  // A digit run too large for int32_t makes from_chars report a range error, and the text is
  // treated as having no number.
  if (begin == end || res.ec != std::errc() || res.ptr != last) {
    Lead = Trim_White(Text);
    return false;
  }
  Lead = Text.substr(0, begin);
  Value = v;
  return true;
}

TUnitTypes StrToUnitType(const std::string& Text, bool RaiseOnError) {
  // Both format names lead to ut_SCI. An empty text equals the empty symbol of the first row in
  // the loop below and gives that row's type without raising.
  if (AnyCase(Text, "SCI") || AnyCase(Text, "ENG")) return ut_SCI;
  // Symbols differ by case only ("S" siemens, "s" seconds): the exact spelling wins first.
  for (std::size_t i = 0; i < kUnits.size(); ++i) {
    if (Text == kUnits[i].symbol) return static_cast<TUnitTypes>(i);
  }
  for (std::size_t i = 0; i < kUnits.size(); ++i) {
    if (AnyCase(Text, kUnits[i].symbol)) return static_cast<TUnitTypes>(i);
  }
  if (RaiseOnError) RaiseFormatting("units");
  return ut_SCI;
}

TBodeTypes StrToBodeType(const std::string& Text, bool RaiseOnError) {
  return KeywordLookup<TBodeTypes>(Text, kBodeKeys, RaiseOnError, "Bode types");
}

TdBLevelTypes StrTodBLevelType(const std::string& Text, bool RaiseOnError) {
  return KeywordLookup<TdBLevelTypes>(Text, kLevelKeys, RaiseOnError, "dB-Level types");
}

TAxisTypes StrToAxisType(const std::string& Text, bool RaiseOnError) {
  for (std::size_t i = 0; i < kAxisKeys.size(); ++i) {
    if (AnyCase(Text, kAxisKeys[i]) || AnyCase(Text, kAxisCaptions[i])) return static_cast<TAxisTypes>(i);
  }
  if (RaiseOnError) RaiseFormatting("Axis types");
  return dat_lin;
}

TCoordSystemTypes StrToCoordSystemType(const std::string& Text, bool RaiseOnError) {
  return KeywordLookup<TCoordSystemTypes>(Text, kCoordNames, RaiseOnError, "Coordinate type");
}

TDomainTypes StrToDomainType(const std::string& Text, bool RaiseOnError) {
  return KeywordLookup<TDomainTypes>(Text, kDomainNames, RaiseOnError, "Domain type");
}

TAngularTypes StrToAngularType(const std::string& Text, bool RaiseOnError) {
  // "cycles" reads back as well: exports write it.
  return KeywordLookup<TAngularTypes>(Text, kAngularNames, RaiseOnError, "deg rad");
}

bool TextToBool(const std::string& Text, bool RaiseOnError) {
  // For the digit forms only the first character counts, so 1 and 10 are both true.
  if (AnyCase(Text, "true") || (!Text.empty() && Text[0] == '1')) return true;
  if (AnyCase(Text, "false") || (!Text.empty() && Text[0] == '0')) return false;
  if (RaiseOnError) RaiseFormatting("false true");
  return false;
}

// These getters take a plain integer, so an ordinal out of range can be passed and comes back as
// an empty text.
std::string Get_BodeTypeCaption(int32_t T) { return TableEntry(kBodeCaptions, T); }
std::string Get_BodeTypeKey(int32_t T) { return TableEntry(kBodeKeys, T); }
std::string Get_AxisTypeKey(int32_t T) { return TableEntry(kAxisKeys, T); }
std::string Get_AxisTypeCaption(int32_t T) { return TableEntry(kAxisCaptions, T); }
std::string Get_dBLevelTypeKey(int32_t T) { return TableEntry(kLevelKeys, T); }
std::string Get_dBLevelTypeCaption(int32_t T) { return TableEntry(kLevelCaptions, T); }
std::string Get_CoordSystemTypeName(int32_t T) { return TableEntry(kCoordNames, T); }
std::string Get_DomainTypeName(int32_t T) { return TableEntry(kDomainNames, T); }
std::string Get_MarginUnitName(int32_t T) { return TableEntry(kMarginUnitNames, T); }
std::string Get_AngularTypeName(int32_t T) { return TableEntry(kAngularNames, T); }
std::string Get_AngularTypeKey(int32_t T) { return TableEntry(kAngularNames, T); }

std::string Get_dBLevelDefinition(TdBLevelTypes T, const std::string& Middle) {
  const std::string formula = TableEntry(kLevelFormulas, T);
  // Without this test an invalid type would return Middle alone, since its caption is empty too.
  return formula.empty() ? std::string() : Get_dBLevelTypeCaption(T) + Middle + formula;
}

std::string Get_dBLevelDefinitionRef(TdBLevelTypes T, const std::string& Middle) {
  const std::string formula = TableEntry(kLevelFormulasRef, T);
  return formula.empty() ? std::string() : Get_dBLevelTypeCaption(T) + Middle + formula;
}

namespace {

// Moves X by N places in a table that covers one decade. With kSeries12, 4.7 scales to 470, the
// 10th entry; one step up takes the 11th, 560, and gives 5.6. A value between two entries goes to
// its neighbour, so 5 steps up to 5.6 and down to 4.7.
void StepInTable(const int* table, int length, int32_t N, double& X) {
  // Zero has no decade, and the scaling loop below would not end for it.
  if (X == 0 || !std::isfinite(X)) return;
  const double s = X < 0 ? -1.0 : 1.0;
  // A negative X reverses the direction in the table, so a positive N still raises the value: with
  // kSeries12, -4.7 goes to -3.9 for N = 1.
  const int k = static_cast<int>(std::nearbyint(N * s));
  if (k == 0) return;
  double a = std::fabs(X);
  int hExp = 0;  // H = 10^hExp
  // Brings small values to at least 1 so that the logarithm is not negative and truncation rounds
  // down. 0.047 is multiplied twice, and hExp 2 is taken off again at the end.
  while (a < 1) {
    a *= 10;
    ++hExp;
  }
  const double l = std::log10(a);
  int t = static_cast<int>(std::trunc(l));
  // Gives the leading three digits as a whole number from 100 to 1000. Rounding removes the small
  // errors of the logarithm, so a value on the series equals its table entry.
  const int m = static_cast<int>(std::nearbyint(std::pow(10.0, l - t + 2)));
  int w = 0;
  if (k >= 1) {
    int n = 0;
    for (int i = 0; i < length; ++i) {
      // n ends as the place, counted from 1, of the last entry not above m.
      if (table[i] <= m) n = i + 1;
    }
    w = n + k;
    if (w > length) {
      // Place 1 of the next decade equals the last entry of this one, so going past the end lands
      // on place 2: with kSeries12, 8.2 and N = 2 pass 10 and reach 12. A larger overshoot lands
      // on the same entry.
      w = 2;
      ++t;
    }
  } else {
    int i = length;
    for (int j = length - 1; j >= 0; --j) {
      // Walking down from the top leaves i at the lowest entry not below m, the counterpart of n
      // for upward steps.
      if (table[j] >= m) i = j + 1;
    }
    w = i + k;
    if (w < 1) {
      // The mirror case: with kSeries12, 10 is place 1 of its decade, and one step down takes the
      // last but one entry of the decade below, 820, which gives 8.2.
      w = length - 1;
      --t;
    }
  }
  w = std::clamp(w, 1, length);
  // Table entries are a hundred times the leading value, hence the 2. For 0.047 and one step up
  // this is 560 * 10^(0 - 2 - 2) = 0.056.
  X = s * ScaleByPow10(table[w - 1], t - 2 - hExp);
}

}  // namespace

void Step_ESeriesValue(int32_t Series, int32_t N, double& X) {
  // Any Series other than 96 uses the short table.
  if (Series == 96) {
    StepInTable(kSeries96, static_cast<int>(std::size(kSeries96)), N, X);
  } else {
    StepInTable(kSeries12, static_cast<int>(std::size(kSeries12)), N, X);
  }
}

void Step_RoundSeriesValue(bool Fine, int32_t N, double& X) {
  if (Fine) {
    StepInTable(kRoundFine, static_cast<int>(std::size(kRoundFine)), N, X);
  } else {
    StepInTable(kRoundCoarse, static_cast<int>(std::size(kRoundCoarse)), N, X);
  }
}

// ---------------------------------------------------------------------------------------------------------------
// String utilities

bool IsWhiteChar(char32_t C) { return C >= 1 && C <= 32; }

// IsWhiteChar leaves out 0, so the loops that advance with this test stop at the terminator.
bool IsWhitePChar(const char* P) { return P != nullptr && IsWhiteChar(static_cast<unsigned char>(*P)); }

bool IsEqualText(std::string_view A, std::string_view B) { return platform::EqualsIgnoreAsciiCase(A, B); }

bool ContainsTab(std::string_view S) { return S.find('\t') != std::string_view::npos; }

void Skip_Blanks(const char*& P) {
  if (P == nullptr) return;
  while (IsWhitePChar(P)) ++P;
}

void Trim_PCharInPlace(char*& P) {
  if (P == nullptr) return;
  while (IsWhitePChar(P)) ++P;
  // Zeros are written over the trailing white space, so the buffer must be writable. As P has
  // moved past the leading blanks, a caller that frees the buffer needs its original pointer.
  std::size_t n = std::strlen(P);
  while (n > 0 && IsWhiteChar(static_cast<unsigned char>(P[n - 1]))) P[--n] = '\0';
}

namespace {

std::string ReadEnclosed(const char*& P, char open, char close) {
  // If P does not stand on the opening character, nothing is read and P stays where it is.
  if (P == nullptr || *P != open) return {};
  const char* q = P + 1;
  int depth = 1;
  const char* start = q;
  while (*q != '\0') {
    // Counting the depth lets enclosed pairs pass as text: [a[b]c]d gives a[b]c and leaves P on
    // the d.
    if (*q == open) ++depth;
    if (*q == close && --depth == 0) {
      std::string text(start, static_cast<std::size_t>(q - start));
      P = q + 1;
      return text;
    }
    ++q;
  }
  // Without a closing character the rest of the text is returned and P ends on the terminator.
  std::string text(start, static_cast<std::size_t>(q - start));
  P = q;
  return text;
}

}  // namespace

std::string Read_BracketedText(const char*& P) { return ReadEnclosed(P, '[', ']'); }

std::string Read_BracedText(const char*& P) { return ReadEnclosed(P, '{', '}'); }

std::string Remove_CharSet(const std::string& Text, const std::string& Set) {
  bool remove[256] = {};
  if (Set.empty()) {
    // An empty Set stands for tab and blank.
    remove[9] = remove[32] = true;
  } else {
    for (const char32_t c : platform::Utf8ToCodePoints(Set)) {
      if (c < 256) remove[c] = true;
    }
  }
  std::string out;
  out.reserve(Text.size());
  std::size_t pos = 0;
  while (pos < Text.size()) {
    const std::size_t start = pos;
    // Stepping by code points keeps multi-byte characters whole, so none of their bytes can be
    // mistaken for a character of the set. Code points of 256 and above stay in the text, even if
    // Set lists them.
    const char32_t c = platform::NextCodePoint(Text, pos);
    if (c < 256 && remove[c]) continue;
    out.append(Text, start, pos - start);
  }
  return out;
}

bool Next_Token(char* Text, char*& Rest, const char* Separator) {
  // The false on an empty text ends a loop that passes Rest as the next Text. Thus a; gives one
  // token, while a;;b gives three, the middle one empty.
  if (Text == nullptr || Separator == nullptr || *Text == '\0') return false;
  char* found = *Separator != '\0' ? std::strstr(Text, Separator) : nullptr;
  if (found == nullptr) {
    Rest = Text + std::strlen(Text);
  } else {
    *found = '\0';
    // The separator has been overwritten with a zero to end the token in place, so Text must be
    // writable. Rest points into the same buffer.
    Rest = found + std::strlen(Separator);
  }
  return true;
}

int32_t Pos_Last(const std::string& Sub, const std::string& S) {
  // The result is a byte position counted from 1, which leaves 0 free for not found. An empty Sub
  // counts as not found.
  if (Sub.empty() || Sub.size() > S.size()) return 0;
  const std::size_t p = S.rfind(Sub);
  return p == std::string::npos ? 0 : static_cast<int32_t>(p) + 1;
}

bool Split_AtSeparator(
    const std::string& Text, std::string& Left, std::string& Right, bool FromEnd, const std::string& Separator) {
  // Both outputs are cleared before Text is read, so neither may be the same object as Text.
  Left.clear();
  Right.clear();
  if (Text.empty()) return false;
  const std::size_t p =
      Separator.empty() ? std::string::npos : (FromEnd ? Text.rfind(Separator) : Text.find(Separator));
  if (p == std::string::npos) {
    // Without a separator the whole text goes to Left, and the false result tells this from a
    // split with an empty right side.
    Left = Trim_White(Text);
    return false;
  }
  Left = Trim_White(Text.substr(0, p));
  Right = Trim_White(Text.substr(p + Separator.size()));
  return true;
}

std::string Repeat_Str(const std::string& S, int32_t Count) {
  std::string out;
  if (Count <= 0) return out;
  out.reserve(S.size() * static_cast<std::size_t>(Count));
  for (int32_t i = 0; i < Count; ++i) out += S;
  return out;
}

std::string Collapse_WhiteSpace(const std::string& Text, char C) {
  std::string out;
  bool inRun = false;
  for (const char ch : Text) {
    if (IsWhiteChar(static_cast<unsigned char>(ch))) {
      if (!inRun) out.push_back(C);
      inRun = true;
    } else {
      out.push_back(ch);
      inRun = false;
    }
  }
  // Removes the C left by white space at either end if C is itself white space. Another C stays
  // there: a blank before and behind a turns into _a_ for C = _.
  return Trim_White(out);
}

std::string Shorten_WithDots(const std::string& Text, int32_t MaxLen) {
  if (MaxLen <= 0) return Text;
  const std::u32string cps = platform::Utf8ToCodePoints(Text);
  // Three places are reserved for the dots. Limits of 1 to 3 leave only the dots of a text that is
  // not empty. Lengths are code points, so no character is cut in its middle.
  const std::size_t keep = MaxLen > 3 ? static_cast<std::size_t>(MaxLen - 3) : 0;
  if (cps.size() <= keep) return Text;
  return platform::CodePointsToUtf8(std::u32string_view(cps).substr(0, keep)) + "...";
}

void Add_FormatLine(const std::string& Fmt, std::initializer_list<std::string> Args, TStringVector& List) {
  std::string out;
  auto arg = Args.begin();
  for (std::size_t i = 0; i < Fmt.size(); ++i) {
    // %s and %d both take the next argument as it is. Once the arguments are used up, further
    // placeholders stay in the text literally, and surplus arguments are dropped.
    if (Fmt[i] == '%' && i + 1 < Fmt.size() && (Fmt[i + 1] == 's' || Fmt[i + 1] == 'd') && arg != Args.end()) {
      out += *arg++;
      ++i;
    } else if (Fmt[i] == '%' && i + 1 < Fmt.size() && Fmt[i + 1] == '%') {
      out.push_back('%');
      ++i;
    } else {
      out.push_back(Fmt[i]);
    }
  }
  List.push_back(out);
}

std::string Normalize_CommaList(const std::string& Text) {
  std::string t = Trim_White(Text);
  // Commas become blanks first, so a mixed run of both counts as one separator: 1, 2  3 gives
  // 1,2,3. Tabs inside the text are left as they are.
  std::replace(t.begin(), t.end(), ',', ' ');
  std::string out;
  bool blank = false;
  for (const char c : t) {
    if (c == ' ') {
      if (!blank) out.push_back(',');
      blank = true;
    } else {
      out.push_back(c);
      blank = false;
    }
  }
  return out;
}

std::string Trim_Separators(const std::string& Text) {
  // The unsigned cast keeps UTF-8 bytes of 0x80 and above from counting as white space.
  const auto isSep = [](char c) { return static_cast<unsigned char>(c) <= 32 || c == ',' || c == ';' || c == '|'; };
  std::size_t b = 0;
  std::size_t e = Text.size();
  while (b < e && isSep(Text[b])) ++b;
  while (e > b && isSep(Text[e - 1])) --e;
  return Text.substr(b, e - b);
}

std::string Trim_White(const std::string& Text) { return std::string(TrimView(Text)); }
