#pragma once

// Numbers to texts and back: the value-with-unit formatter and parser, keyword tables of the library's
// enumerations, safe text-to-number conversion, preferred-number stepping, a time-span text and small string
// utilities.  Every text uses '.' as the decimal separator whatever the process locale is (std::to_chars and
// std::from_chars only); enumerations are written as English keywords and read back ignoring ASCII case.

#include <cstdint>
#include <initializer_list>
#include <string>
#include <string_view>
#include <vector>

#include "DateTime.h"
#include "W_Utils.h"

// ---------------------------------------------------------------------------------------------------------------
// Values to text

// The value-with-unit formatter: a scaled unit (5mm, 2km, 3cm2, 2L, 5mg), an SI prefix (4.7 kohm, 1.5 ms) or an
// "e" exponent in steps of three.  |X| below 1e-15 gives "0"; above 1e15 (or not a number) "xxx".  Never raises.
std::string FloatToUnitStr(
    int32_t Decimals, TUnitTypes UnitType, bool Blank, double X, bool KeepZeros = false, bool NoUnit = false);
std::string FloatToUnitStr_Deci(const TDeciUnitsRec& Units, bool Blank, bool KeepZeros, double X);
std::string FloatToSciStr(int32_t Decimals, double X);
std::string ComplexToUnitStr(const Complex& Z, int32_t Decimals, TUnitTypes UnitType, bool Blank);
std::string MinMaxToUnitStr(
    const TMinMaxRec& Range, int32_t Decimals, TUnitTypes UnitType, bool FirstOnlyIfInvalid, bool Blank);
// Min and max joined by ',' in general format with 15 (HighPrecision) or 7 significant digits.
std::string MinMaxToCommaStr(const TMinMaxRec& Range, bool HighPrecision);
// Fixed notation: rounded to 15 significant digits, then to Digits decimals (an exact decimal tie rounds half
// away from zero: 0.125 at 2 decimals is "0.13").
std::string FloatToStr_Fixed(int32_t Digits, double X);
std::string FloatToStr_FixedTrim(int32_t Digits, bool KeepZeros, double X);
// General format with Precision significant digits: fixed notation for decimal exponents -5 .. Precision - 1,
// else "d.dddE-n" / "d.dddEn" with the shortest exponent ("1E-7", "1.5E20").
std::string FloatToStr_General(double X, int32_t Precision);
// "" becomes "0"; unless KeepZeros, a text with a '.' loses its trailing '0' digits and then a bare '.'.
std::string Remove_TrailingZeros(const std::string& Text, bool KeepZeros);
std::string Get_UnitLabel(TUnitTypes UnitType, bool IsDate, TUnitBracketTypes Bracket, bool ShowNumberFormat);
// The base unit written behind a value ("" for ut_SCI and ut_Eng, and for an ordinal outside the table).
std::string Get_UnitSymbol(TUnitTypes UnitType);
std::string Get_NumberFormatName(TUnitTypes UnitType);
std::string Get_QuantityName(TUnitTypes UnitType);
std::string Get_UnitQuantityName(TUnitTypes UnitType);
// The elapsed time from T1 to T2 as "1d, 23h, 30min, 250ms" (calendar subtraction with borrows, only the
// positive components); "" for a negative or zero span.
std::string TimeSpanToStr(TDateTime T1, TDateTime T2);
std::string BoolToText(bool B, bool Words);

// Number-format names of ut_SCI and ut_Eng in unit choosers (texts 65151 and 65120).
inline constexpr std::string_view kNumberFormatNameSCI = "SCI  (1.6e-6, 1.6e-3, 1.6, 1.6e3, 1.6e6,..)";
inline constexpr std::string_view kNumberFormatNameENG = "ENG  (1.6u, 1.6m, 1.6, 1.6k, 1.6M,..)";

// ---------------------------------------------------------------------------------------------------------------
// Text to values

// Results of StrToFloat_Unit.
inline constexpr int32_t kUnitParseOk = 0;
inline constexpr int32_t kUnitParseEmpty = 3;
inline constexpr int32_t kUnitParseError = 4;

// The value-with-unit parser ("4,7 k" in ohms is 4700, "5 mm" 0.005 m); 0 ok, 3 empty input, 4 error.  Value is
// left unchanged on failure.
int32_t StrToFloat_Unit(const std::string& Text, TUnitTypes UnitType, double& Value);
// The factor of a unit text for a type (0 when the text is not accepted).
double Get_UnitFactor(const std::string& U, TUnitTypes UnitType);
// A number with '.'; Safe: never raises, gives kNoValue for a text that is no number; else EConvertError.
double StrToFloat_Point(const std::string& Text, bool Safe);
int32_t StrToFloat3(const std::string& Text, double (&A)[3]);
// Splits at Separator, trims each piece, converts up to N pieces (not safe) into A; returns the count.  An empty
// remainder ends the list; an empty piece between two separators raises EConvertError.
int32_t StrToFloatArray(const std::string& Text, int32_t N, double* A, const std::string& Separator);
bool IsNumberText(const std::string& Text);
bool IsNumberStart(const std::string& Text);
// Whether the character at the 1-based position Pos belongs to a number.
bool IsNumberCharAt(int32_t Pos, const std::string& Text, bool AllowComma);
bool Split_TrailingFloat(const std::string& Text, std::string& Lead, double& Value);
bool Split_TrailingInt(const std::string& Text, std::string& Lead, int32_t& Value);

TUnitTypes StrToUnitType(const std::string& Text, bool RaiseOnError);
TBodeTypes StrToBodeType(const std::string& Text, bool RaiseOnError);
TdBLevelTypes StrTodBLevelType(const std::string& Text, bool RaiseOnError);
TAxisTypes StrToAxisType(const std::string& Text, bool RaiseOnError);
TCoordSystemTypes StrToCoordSystemType(const std::string& Text, bool RaiseOnError);
TDomainTypes StrToDomainType(const std::string& Text, bool RaiseOnError);
TAngularTypes StrToAngularType(const std::string& Text, bool RaiseOnError);
bool TextToBool(const std::string& Text, bool RaiseOnError);

// Table entries by ordinal; "" for an ordinal outside the table.
std::string Get_BodeTypeCaption(int32_t T);
std::string Get_BodeTypeKey(int32_t T);
std::string Get_AxisTypeKey(int32_t T);
std::string Get_AxisTypeCaption(int32_t T);
std::string Get_dBLevelTypeKey(int32_t T);
std::string Get_dBLevelTypeCaption(int32_t T);
std::string Get_CoordSystemTypeName(int32_t T);
std::string Get_DomainTypeName(int32_t T);
std::string Get_MarginUnitName(int32_t T);
std::string Get_AngularTypeName(int32_t T);
std::string Get_AngularTypeKey(int32_t T);
std::string Get_dBLevelDefinition(TdBLevelTypes T, const std::string& Middle);
std::string Get_dBLevelDefinitionRef(TdBLevelTypes T, const std::string& Middle);

// Preferred-number stepping: N = +1 raises the value (towards zero for negative X), -1 lowers it.  Series 96
// uses the 114-entry table, anything else the 14-entry one; Fine selects the 35-entry round series.
void Step_ESeriesValue(int32_t Series, int32_t N, double& X);
void Step_RoundSeriesValue(bool Fine, int32_t N, double& X);

// ---------------------------------------------------------------------------------------------------------------
// String utilities (characters count as code points where a rule counts characters)

bool IsWhiteChar(char32_t C);
bool IsWhitePChar(const char* P);
inline bool IsEmptyStr(std::string_view S) { return S.empty(); }
inline bool IsEmptyAnsiStr(std::string_view S) { return S.empty(); }
inline bool IsNotEmptyStr(std::string_view S) { return !S.empty(); }
inline bool IsNotEmptyPChar(const char* P) { return P != nullptr && *P != '\0'; }
inline bool IsEmptyPChar(const char* P) { return !IsNotEmptyPChar(P); }
bool IsEqualText(std::string_view A, std::string_view B);
bool ContainsTab(std::string_view S);
void Skip_Blanks(const char*& P);
void Trim_PCharInPlace(char*& P);
std::string Read_BracketedText(const char*& P);
std::string Read_BracedText(const char*& P);
// Text without the characters of Set (an empty Set means TAB and blank); code points above 255 always stay.
std::string Remove_CharSet(const std::string& Text, const std::string& Set);
bool Next_Token(char* Text, char*& Rest, const char* Separator);
int32_t Pos_Last(const std::string& Sub, const std::string& S);
bool Split_AtSeparator(
    const std::string& Text, std::string& Left, std::string& Right, bool FromEnd, const std::string& Separator);
std::string Repeat_Str(const std::string& S, int32_t Count);
std::string Collapse_WhiteSpace(const std::string& Text, char C);
std::string Shorten_WithDots(const std::string& Text, int32_t MaxLen);
// Replaces each "%s" or "%d" of Fmt, left to right, by the next of Args and appends the line to List.
void Add_FormatLine(const std::string& Fmt, std::initializer_list<std::string> Args, TStringVector& List);
std::string Normalize_CommaList(const std::string& Text);
std::string Trim_Separators(const std::string& Text);
// Blanks and control characters (codes 1 to 32) removed from both ends.
std::string Trim_White(const std::string& Text);
