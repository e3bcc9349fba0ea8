#include "DT_LineStrings.h"

#include <algorithm>
#include <array>
#include <charconv>
#include <cmath>
#include <limits>
#include <memory>
#include <string_view>
#include <system_error>
#include <vector>

#include "TextCodec.h"
#include "W_Strings.h"

namespace dt_linestrings {

std::string Trimmed(std::string_view s) {
  std::size_t b = 0;
  std::size_t e = s.size();
  while (b < e && static_cast<unsigned char>(s[b]) <= ' ') ++b;
  while (e > b && static_cast<unsigned char>(s[e - 1]) <= ' ') --e;
  return std::string(s.substr(b, e - b));
}

// Keywords whose one quoted value is a list ("Param_Coord_x1='0,10,20'").
// Keywords whose value is a list of items.  The text export quotes a list ("'0,15,30'", a direction "'90,0'"), so
// the one quoted item is split again; without that a two-number direction would read as one decimal-comma number.
bool IsListToken(TDatIntTokenTypes t) {
  return t == it_Log_DateTime_Range || (t >= it_Param_Coord_x1 && t <= it_Param_Date) || t == it_Param_Coord_Top ||
         t == it_Param_Coord_Front || t == it_Param_Identifier || t == it_Graph_xAxis_Range ||
         t == it_Graph_yAxis_Range || t == it_Graph_zAxis_Range;
}

bool AllowsFormula(TDatIntTokenTypes t) { return t >= it_Param_Coord_x1 && t <= it_Param_Date; }

// Comment and blank lines neither end a block nor a run of number lines.
bool IsGapLine(const TDatLineStrings& line) {
  return line.IsBlank() || line.FLineTypes.Contains(dlt_Comment) || line.FLineTypes.Contains(dlt_CommentFirst);
}

// The date comparison of log-file ranges: values within a millisecond are equal.
int CompareDates(double a, double b) {
  constexpr double kOneMillisecond = 1.0 / 86400000.0;
  if (std::fabs(a - b) < kOneMillisecond) return 0;
  return a < b ? -1 : 1;
}

TDatLineTypes FirstVariant(TDatLineTypes t) {
  switch (t) {
    case dlt_Date:
      return dlt_DateFirst;
    case dlt_Time:
      return dlt_TimeFirst;
    case dlt_DateTime:
      return dlt_DateTimeFirst;
    case dlt_Unknown:
      return dlt_UnknownFirst;
    default:
      return dlt_NumberFirst;
  }
}

std::string_view TrimmedView(std::string_view s) {
  std::size_t b = 0;
  std::size_t e = s.size();
  while (b < e && static_cast<unsigned char>(s[b]) <= ' ') ++b;
  while (e > b && static_cast<unsigned char>(s[e - 1]) <= ' ') --e;
  return s.substr(b, e - b);
}

// Byte classes of the plain-number-line shortcut: the bytes a line of numbers is made of.  Every other byte
// (letters, quotes, brackets, comment marks, control characters, '=', non-ASCII) sends the line down the general
// path.
enum PlainByte : uint8_t { kOther, kDigit, kNumberChar, kBlank, kComma, kTab };

constexpr std::array<uint8_t, 256> MakePlainByteClasses() {
  std::array<uint8_t, 256> t{};
  for (int c = '0'; c <= '9'; ++c) t[static_cast<std::size_t>(c)] = kDigit;
  for (const char c : {'.', '+', '-', 'e', 'E'}) t[static_cast<unsigned char>(c)] = kNumberChar;
  t[' '] = kBlank;
  t[','] = kComma;
  t['\t'] = kTab;
  return t;
}
constexpr std::array<uint8_t, 256> kPlainByteClasses = MakePlainByteClasses();

bool IsDigit(char c) { return c >= '0' && c <= '9'; }

// The first rule of the item classification for an item of plain-number bytes: the item is its own number part
// (it starts with a digit or '.', or a sign and one of them, and ends with a digit, so Extract_NumberPart keeps
// it whole), it follows the grammar of TryStrToDatFloat with the decimal separator aSeparator, and
// std::from_chars reads it within the double range.  Then aValue is what TryStrToDatFloat gives.  Everything else
// (a range error included) is left to the general path.
bool ReadPlainNumber(std::string_view t, char aSeparator, double& aValue) {
  if (t.empty() || !IsDigit(t.back())) return false;
  std::size_t i = 0;
  const bool negative = t[0] == '-';
  if (t[0] == '+' || t[0] == '-') i = 1;
  if (i >= t.size() || !(IsDigit(t[i]) || t[i] == '.')) return false;
  if (aSeparator == '.') {
    // Of number bytes, std::from_chars reads exactly the items of that grammar whole that start with a digit or
    // '.' and end with a digit (digits with at most one point, an exponent with digits), so its reading decides.
    double v = 0.0;
    const char* last = t.data() + t.size();
    const auto res = std::from_chars(t.data() + i, last, v);
    if (res.ptr != last || res.ec != std::errc()) return false;
    aValue = negative ? -v : v;
    return true;
  }
  const std::size_t start = i;
  int32_t digits = 0;
  std::size_t separatorAt = std::string_view::npos;
  for (; i < t.size(); ++i) {
    if (IsDigit(t[i])) {
      ++digits;
    } else if (t[i] == aSeparator && separatorAt == std::string_view::npos) {
      separatorAt = i;
    } else {
      break;
    }
  }
  if (digits == 0) return false;
  if (i < t.size() && (t[i] == 'e' || t[i] == 'E')) {
    std::size_t k = i + 1;
    if (k < t.size() && (t[k] == '+' || t[k] == '-')) ++k;
    const std::size_t expStart = k;
    while (k < t.size() && IsDigit(t[k])) ++k;
    if (k == expStart) return false;
    i = k;
  }
  if (i != t.size()) return false;
  const char* first = t.data() + start;
  const char* last = t.data() + t.size();
  // A decimal comma is read as the point it stands for, from a copy of the item.
  std::string withPoint;
  if (aSeparator != '.' && separatorAt != std::string_view::npos) {
    withPoint.assign(first, last);
    withPoint[separatorAt - start] = '.';
    first = withPoint.data();
    last = first + withPoint.size();
  }
  double v = 0.0;
  const auto res = std::from_chars(first, last, v);
  if (res.ptr != last || res.ec != std::errc()) return false;
  aValue = negative ? -v : v;
  return true;
}

// The items of a plain number line: their place in the line and their index among the items of the split.
struct PlainItem {
  std::string_view Text;
  int32_t Index = 0;
};

}  // namespace dt_linestrings

DatLineItems Attach_ItemIndices(const TStringVector& Items) {
  DatLineItems out;
  out.reserve(Items.size());
  for (std::size_t i = 0; i < Items.size(); ++i) {
    std::string text = dt_linestrings::Trimmed(Items[i]);
    if (!text.empty()) out.push_back({std::move(text), {dlt_Unknown, static_cast<int32_t>(i)}});
  }
  return out;
}

TDatLineStrings::TDatLineStrings(int32_t aOrgLineNumber) : FOrgLineNumber(aOrgLineNumber) {}

const TDatLineStrings::IdentState& TDatLineStrings::Ident() const {
  // A line that was handed nothing holds no record (so that lines made on several threads share no count).
  static const IdentState empty;
  return FIdentState != nullptr ? *FIdentState : empty;
}

void TDatLineStrings::Set_IdentModifiers(const std::string& aDatasetDesc,
                                         const TDatBlockIndentStrs& aBlockIdentifiers,
                                         TDatBlockIndentSet aDoneBlockIdentifiers) {
  FIdentState = std::make_shared<const IdentState>(IdentState{aDatasetDesc, aBlockIdentifiers});
  FDoneBlockIdentifiers = aDoneBlockIdentifiers;
}

void TDatLineStrings::Get_IdentModifiers(std::string& aDatasetDesc, TDatBlockIndentStrs& aBlockIdentifiers) const {
  aDatasetDesc = Ident().DatasetDesc;
  aBlockIdentifiers = Ident().BlockIdentifiers;
}

void TDatLineStrings::Set_IdentState(std::shared_ptr<const IdentState> aState,
                                     TDatBlockIndentSet aDoneBlockIdentifiers) {
  FIdentState = std::move(aState);
  FDoneBlockIdentifiers = aDoneBlockIdentifiers;
}

TDatLineStrings::IdentState& TDatLineStrings::OwnIdentState() {
  auto own = std::make_shared<IdentState>(Ident());
  IdentState& state = *own;
  FIdentState = std::move(own);
  return state;
}

void TDatLineStrings::Add_NumValue(TDatLineTypes aLineType, int32_t aItemIndex, bool aIsNaN, double aValue) {
  FNumValues.push_back({aIsNaN ? 0.0 : aValue, aLineType, aItemIndex, aIsNaN});
}

void TDatLineStrings::FindBlockIdentifiers(std::string& line) {
  static constexpr TDatBlockIndentTypes kOrder[] = {dbi_AbscStart, dbi_AbscEnd, dbi_DataStart, dbi_DataEnd};
  for (const TDatBlockIndentTypes k : kOrder) {
    const std::string& ident = Ident().BlockIdentifiers[static_cast<std::size_t>(k)];
    if (ident.empty() || FDoneBlockIdentifiers.Contains(k)) continue;
    const bool isEnd = k == dbi_AbscEnd || k == dbi_DataEnd;
    const bool found =
        isEnd ? Strip_TrailingIdentifier(ident, line) : Strip_LeadingIdentifier(ident, Ident().DatasetDesc, line);
    if (!found) continue;
    FLineTypes.Include(dlt_BlockIdent);
    FBlockIdentifiers.Include(k);
    line = dt_linestrings::Trimmed(line);
    if (isEnd) break;
  }
}

bool TDatLineStrings::TakeStateKeyword() {
  const std::string first = FStrings.empty() ? std::string() : FStrings[0].Text;
  switch (FIntTokenType) {
    case it_DatasetDesc:
      OwnIdentState().DatasetDesc = first;
      return true;
    case it_StartString_Absc:
      OwnIdentState().BlockIdentifiers[dbi_AbscStart] = first;
      return true;
    case it_EndString_Absc:
      OwnIdentState().BlockIdentifiers[dbi_AbscEnd] = first;
      return true;
    case it_StartString_Data:
      OwnIdentState().BlockIdentifiers[dbi_DataStart] = first;
      return true;
    case it_EndString_Data:
      OwnIdentState().BlockIdentifiers[dbi_DataEnd] = first;
      return true;
    case it_DateSeparator:
      FDateTimeFormat.DateSeparator = Get_DateSeparatorChar(first);
      return true;
    case it_TimeSeparator:
      FDateTimeFormat.TimeSeparator = Get_TimeSeparatorChar(first);
      return true;
    case it_DateFormat:
      FDateTimeFormat.DateFormat = StrToDatDateType(first, false);
      return true;
    default:
      return false;
  }
}

namespace dt_linestrings {

// The scratch lists of the plain-number reading keep their room for the next line, but not the room of a giant
// line.
thread_local std::vector<PlainItem> tPlainItems;
thread_local std::vector<TDatNumValue> tPlainValues;
struct PlainScratchRelease {
  ~PlainScratchRelease() {
    constexpr std::size_t kKeep = 4096;
    if (tPlainItems.capacity() > kKeep) std::vector<PlainItem>().swap(tPlainItems);
    if (tPlainValues.capacity() > kKeep) std::vector<TDatNumValue>().swap(tPlainValues);
  }
};

// A line of numbers only (digits, '.', signs, exponents, separated by blanks and ',' or by tabs) read into its
// items and values by the rules the general path applies to such a line; false for any other line or when an item
// needs more than the first rule of the number parse.  aTrimmed is the trimmed line.
bool ReadPlainLine(std::string_view aTrimmed,
                   std::vector<PlainItem>& items,
                   std::vector<TDatNumValue>& values,
                   int32_t& numItems) {
  const std::string_view s = aTrimmed;
  if (s.empty()) return false;
  // The line must start like a number (IsNumberText), so the general path would look for neither a keyword nor a
  // block identifier in it.
  if (!(IsDigit(s[0]) || s[0] == '.' ||
        ((s[0] == '+' || s[0] == '-') && s.size() > 1 && (IsDigit(s[1]) || s[1] == '.')))) {
    return false;
  }
  bool hasTab = false;
  for (const char c : s) {
    const uint8_t k = kPlainByteClasses[static_cast<unsigned char>(c)];
    if (k == kOther) return false;
    hasTab = hasTab || k == kTab;
  }
  // The items as Split_LineItems (no tab: blanks and ',' separate) or Split_TabItems (tabs only, every item
  // counted, also an empty one) cut them from such a line, trimmed and without the empty ones as
  // Attach_ItemIndices keeps them.
  items.clear();
  numItems = 0;
  std::size_t p = 0;
  if (hasTab) {
    while (p < s.size()) {
      const std::size_t start = p;
      while (p < s.size() && s[p] != '\t') ++p;
      const std::string_view item = TrimmedView(s.substr(start, p - start));
      if (!item.empty()) items.push_back({item, numItems});
      ++numItems;
      if (p < s.size()) ++p;
    }
  } else {
    while (p < s.size()) {
      const std::size_t before = p;
      const std::size_t start = p;
      while (p < s.size() && s[p] != ' ' && s[p] != ',') ++p;
      if (p > start) items.push_back({s.substr(start, p - start), numItems++});
      while (p < s.size() && s[p] == ' ') ++p;
      if (p < s.size() && s[p] == ',') {
        ++p;
        while (p < s.size() && s[p] == ' ') ++p;
      }
      if (p == before) ++p;
    }
  }
  if (items.empty()) return false;
  // Each item must read by the first rule of ClassifyItems: with '.' as the decimal separator, in a tab line with
  // ',' when the item holds one (the '.' reading of such an item fails on its comma).
  values.clear();
  for (const PlainItem& item : items) {
    if (hasTab && item.Text.find(' ') != std::string_view::npos) return false;
    const char separator = hasTab && item.Text.find(',') != std::string_view::npos ? ',' : '.';
    double v = 0.0;
    if (!ReadPlainNumber(item.Text, separator, v)) return false;
    values.push_back({v, dlt_Number, item.Index, false});
  }
  return true;
}

}  // namespace dt_linestrings

namespace dt_linestrings {

// The usual line of the reading below in one pass: each item read by std::from_chars where it stands, with no
// separate pass over its bytes.  It takes a line only where every item starts with a digit or '.' (or a sign and
// one of them), std::from_chars reads it within range up to a digit that a blank, a ',' or the line end follows,
// and the separators are a ',' or blanks, each ',' with at most blanks around it.  Such an item holds only digits,
// points, signs and exponent marks (general-format from_chars reads nothing else that starts with a digit or '.'
// and ends with a digit), so the reading below cuts the same items and reads the same values.  Any other line
// (false, Values as before) is left to that reading.
bool ReadUsualNumberLine(std::string_view s, DatValueBlock& Values) {
  const char* p = s.data();
  const char* const end = p + s.size();
  while (p < end) {
    const char* q = p;
    const bool negative = *q == '-';
    if (*q == '+' || *q == '-') ++q;
    if (q >= end || !(IsDigit(*q) || *q == '.')) return false;
    double v = 0.0;
    const auto res = std::from_chars(q, end, v);
    if (res.ec != std::errc() || !IsDigit(res.ptr[-1])) return false;
    p = res.ptr;
    if (p < end && *p != ' ' && *p != ',') return false;
    Values.push_back(negative ? -v : v);
    while (p < end && *p == ' ') ++p;
    if (p < end && *p == ',') {
      ++p;
      while (p < end && *p == ' ') ++p;
      if (p == end) return false;
    }
  }
  return true;
}

}  // namespace dt_linestrings

bool Read_PlainNumberLine(std::string_view aLineStr, DatValueBlock& Values) {
  using namespace dt_linestrings;
  const std::string_view s = TrimmedView(aLineStr);
  if (s.empty()) return false;
  if (!(IsDigit(s[0]) || s[0] == '.' ||
        ((s[0] == '+' || s[0] == '-') && s.size() > 1 && (IsDigit(s[1]) || s[1] == '.')))) {
    return false;
  }
  const std::size_t before = Values.size();
  if (ReadUsualNumberLine(s, Values)) return true;
  Values.resize(before);
  // Blanks and ',' separate the items, which ReadPlainLine would cut the same way and read with '.' as the
  // decimal separator: here each is read where it stands, straight into Values, as the bytes are classified.  A
  // tab line (items cut at tabs only, a decimal comma allowed) goes by the items of ReadPlainLine; no item read
  // before its first tab can fail where that reading succeeds (such items are a sign and digits, or end in a
  // blank that the tab item loses by trimming).
  std::size_t p = 0;
  while (p < s.size()) {
    const std::size_t start = p;
    uint8_t k = kOther;
    while (p < s.size() && ((k = kPlainByteClasses[static_cast<unsigned char>(s[p])]) == kDigit || k == kNumberChar)) {
      ++p;
    }
    if (p < s.size() && (k == kOther || k == kTab)) {
      Values.resize(before);
      if (k == kOther) return false;
      const PlainScratchRelease release;
      int32_t numItems = 0;
      if (!ReadPlainLine(s, tPlainItems, tPlainValues, numItems)) return false;
      for (const TDatNumValue& v : tPlainValues) Values.push_back(v.FValue);
      return true;
    }
    if (p > start) {
      double v = 0.0;
      if (!ReadPlainNumber(s.substr(start, p - start), '.', v)) {
        Values.resize(before);
        return false;
      }
      Values.push_back(v);
    }
    while (p < s.size() && s[p] == ' ') ++p;
    if (p < s.size() && s[p] == ',') {
      ++p;
      while (p < s.size() && s[p] == ' ') ++p;
    }
    if (p == start) ++p;
  }
  return Values.size() > before;
}

bool TDatLineStrings::InterpretPlainNumberLine(std::string_view aTrimmed) {
  using namespace dt_linestrings;
  const PlainScratchRelease release;
  int32_t numItems = 0;
  if (!ReadPlainLine(aTrimmed, tPlainItems, tPlainValues, numItems)) return false;
  FLineTypes = {};
  FLineTypes.Include(dlt_Number);
  FLineTypes.Include(dlt_NumberFirst);
  FIntTokenType = it_None;
  FBlockIdentifiers = {};
  FOrgNumItems = numItems;
  FNumValues.assign(tPlainValues.begin(), tPlainValues.end());
  FStrings.clear();
  FStrings.reserve(tPlainItems.size());
  for (const PlainItem& item : tPlainItems) FStrings.push_back({std::string(item.Text), {dlt_Number, item.Index}});
  return true;
}

void TDatLineStrings::InterpretLine(const std::string& aLineStr, const TDatIntTokenTypeStrs& aIntTokens) {
  if (InterpretPlainNumberLine(dt_linestrings::TrimmedView(aLineStr))) return;
  InterpretLine_General(aLineStr, aIntTokens);
}

bool TDatLineStrings::InterpretLine_PlainNumbers(const std::string& aLineStr) {
  return InterpretPlainNumberLine(dt_linestrings::TrimmedView(aLineStr));
}

bool TDatLineStrings::InterpretLine_PlainView(std::string_view aLineStr) {
  return InterpretPlainNumberLine(dt_linestrings::TrimmedView(aLineStr));
}

void TDatLineStrings::InterpretLine_General(const std::string& aLineStr, const TDatIntTokenTypeStrs& aIntTokens) {
  FLineTypes = {};
  FIntTokenType = it_None;
  FStrings.clear();
  FNumValues.clear();
  FBlockIdentifiers = {};
  FOrgNumItems = 0;

  std::string line = dt_linestrings::Trimmed(aLineStr);
  if (line.empty()) {
    FLineTypes.Include(dlt_Blank);
    return;
  }
  if (line[0] == '/' || line[0] == ';' || line[0] == '|') {
    FLineTypes.Include(dlt_Comment);
    return;
  }
  // A line that starts like a number holds neither a keyword nor a block identifier.
  const bool startsLikeNumber = IsNumberText(line);
  if (!startsLikeNumber) {
    FindBlockIdentifiers(line);
    if (line.empty()) return;
  }

  Normalize_DataLine(line, false);
  TStringVector raw;
  bool hasFormula = false;
  if (ContainsTab(line)) {
    Split_TabItems(line, raw, hasFormula);
  } else {
    Split_LineItems(line, raw, hasFormula);
  }
  FOrgNumItems = static_cast<int32_t>(raw.size());
  FStrings = Attach_ItemIndices(raw);
  if (FStrings.empty()) {
    FLineTypes.Include(dlt_Blank);
    return;
  }

  if (!startsLikeNumber) {
    TStringVector texts;
    texts.reserve(FStrings.size());
    for (const DatLineItem& item : FStrings) texts.push_back(item.Text);
    FIntTokenType = Find_IntToken(texts, aIntTokens, Ident().DatasetDesc);
    if (FIntTokenType != it_None) {
      FLineTypes.Include(dlt_IntToken);
      FStrings.erase(FStrings.begin());
      if (TakeStateKeyword()) return;
      if (!hasFormula && FStrings.size() == 1 && dt_linestrings::IsListToken(FIntTokenType)) {
        TStringVector parts;
        bool partFormula = false;
        Split_LineItems(FStrings[0].Text, parts, partFormula);
        FStrings = Attach_ItemIndices(parts);
      }
      if (hasFormula && !dt_linestrings::AllowsFormula(FIntTokenType)) {
        throw Exception("Formula is not permissible with this parameter (" +
                        std::string(aIntTokens[static_cast<std::size_t>(FIntTokenType)]) + ")");
      }
    }
  }
  ClassifyItems(hasFormula);
  MergeDatesAndTimes();
}

void TDatLineStrings::ClassifyItems(bool hasFormula) {
  DatFormatSettings fs;
  DateTimeFormatToFormatSettings(FDateTimeFormat, fs);
  const bool keywordLine = IsIntToken();
  for (std::size_t i = 0; i < FStrings.size(); ++i) {
    DatLineItem& item = FStrings[i];
    const bool first = i == 0 && !keywordLine;
    const int32_t index = item.Attachment.FItemIndex;
    const auto mark = [&](TDatLineTypes t) {
      item.Attachment.FLineType = t;
      FLineTypes.Include(t);
      if (first) FLineTypes.Include(dt_linestrings::FirstVariant(t));
    };
    if (hasFormula) {
      item.Attachment.FLineType = dlt_Formula;
      FLineTypes.Include(dlt_Formula);
      continue;
    }
    const std::string part = Extract_NumberPart(item.Text);
    double v = 0.0;
    if (!part.empty() && (TryStrToDatFloat(part, '.', v) || TryStrToDatFloat(part, ',', v))) {
      Add_NumValue(dlt_Number, index, false, v);
      mark(dlt_Number);
      continue;
    }
    if (platform::EqualsIgnoreAsciiCase(item.Text, "NAN") || platform::EqualsIgnoreAsciiCase(item.Text, "INF")) {
      Add_NumValue(dlt_Number, index, true, 0.0);
      mark(dlt_Number);
      FLineTypes.Include(dlt_NAN);
      if (first) FLineTypes.Include(dlt_NANFirst);
      continue;
    }
    TDateTime dt = 0.0;
    TDatLineTypes kind = dlt_Unknown;
    if (TryStrToDatDateTime(item.Text, fs, dt)) {
      kind = dlt_DateTime;
    } else if (TryStrToDatDate(item.Text, fs, dt)) {
      kind = dlt_Date;
    } else if (TryStrToDatTime(item.Text, fs, dt)) {
      kind = dlt_Time;
    }
    if (kind != dlt_Unknown) {
      Add_NumValue(kind, index, false, dt);
      mark(kind);
    } else if (keywordLine) {
      item.Attachment.FLineType = dlt_IntToken;
    } else {
      mark(dlt_Unknown);
    }
  }
}

void TDatLineStrings::MergeDatesAndTimes() {
  if (!(FLineTypes.Contains(dlt_Date) && FLineTypes.Contains(dlt_Time))) return;
  bool merged = false;
  for (std::size_t i = FNumValues.size(); i-- > 1;) {
    TDatNumValue& earlier = FNumValues[i - 1];
    TDatNumValue& later = FNumValues[i];
    const bool dateTime = earlier.FLineType == dlt_Date && later.FLineType == dlt_Time;
    const bool timeDate = earlier.FLineType == dlt_Time && later.FLineType == dlt_Date;
    if (!dateTime && !timeDate) continue;
    later.FValue = dateTime ? Combine_DatDateAndTime(earlier.FValue, later.FValue)
                            : Combine_DatDateAndTime(later.FValue, earlier.FValue);
    later.FLineType = dlt_DateTime;
    later.FItemIndex = earlier.FItemIndex;
    FNumValues.erase(FNumValues.begin() + static_cast<std::ptrdiff_t>(i) - 1);
    merged = true;
    // The merged value stands at i - 1 now and pairs with nothing; the next pair to look at ends at i - 2.
    if (i > 1) --i;
  }
  if (!merged) return;
  FLineTypes.Exclude(dlt_Date);
  FLineTypes.Exclude(dlt_Time);
  FLineTypes.Include(dlt_DateTime);
  if (FLineTypes.Contains(dlt_DateFirst) || FLineTypes.Contains(dlt_TimeFirst)) {
    FLineTypes.Exclude(dlt_DateFirst);
    FLineTypes.Exclude(dlt_TimeFirst);
    FLineTypes.Include(dlt_DateTimeFirst);
  }
}

bool TDatLineStrings::Has_DateValues() const {
  return (FLineTypes.Contains(dlt_Date) || FLineTypes.Contains(dlt_Time) || FLineTypes.Contains(dlt_DateTime)) &&
         !FNumValues.empty();
}

bool TDatLineStrings::IsJustNumValues() const {
  return FLineTypes.Contains(dlt_NumberFirst) || (FLineTypes.Contains(dlt_DateTime) && !FNumValues.empty());
}

bool TDatLineStrings::IsItemDateValue(int32_t aItemIndex) const {
  if (!Has_DateValues()) return false;
  for (const TDatNumValue& v : FNumValues) {
    if (v.FLineType == dlt_DateTime && v.FItemIndex == aItemIndex) return true;
  }
  return false;
}

bool TDatLineStrings::AreItemsNumValue(int32_t aStartIndex, int32_t aNumValues) const {
  if (aNumValues < 1 || !Has_NumValues()) return false;
  for (int64_t k = aStartIndex; k < int64_t{aStartIndex} + aNumValues; ++k) {
    bool found = false;
    for (const TDatNumValue& v : FNumValues) {
      if (v.FLineType == dlt_Number && v.FItemIndex == k) {
        found = true;
        break;
      }
    }
    if (!found) return false;
  }
  return true;
}

double TDatLineStrings::Get_NumValue(int32_t Index, bool AsNaNValue) const {
  if (Index < 0 || Index >= NumberOfValues()) throw EMTSystem(kCheckNumValueIndex);
  const TDatNumValue& v = FNumValues[static_cast<std::size_t>(Index)];
  if (v.FIsNaN) return AsNaNValue ? std::numeric_limits<double>::quiet_NaN() : 0.0;
  return v.FValue;
}

double TDatLineStrings::Get_NumValue_ItemIndex(int32_t aItemIndex, bool AsNaNValue) const {
  for (int32_t i = 0; i < NumberOfValues(); ++i) {
    if (FNumValues[static_cast<std::size_t>(i)].FItemIndex == aItemIndex) return Get_NumValue(i, AsNaNValue);
  }
  return 0.0;
}

const std::string& TDatLineStrings::Get_StringValue(int32_t Index) const {
  if (Index < 0 || Index >= NumberOfStrings()) throw EMTSystem(kCheckStringValueIndex);
  return FStrings[static_cast<std::size_t>(Index)].Text;
}

std::string TDatLineStrings::Get_AllUnknown() const {
  std::string s;
  for (const DatLineItem& item : FStrings) {
    if (item.Attachment.FLineType != dlt_Unknown) continue;
    if (!s.empty()) s += ", ";
    s += item.Text;
  }
  return s;
}

bool TDatLineStrings::LogFileQuery(int32_t aColNo_Query, const std::string& aQueryStr) const {
  if (aQueryStr.empty()) return true;
  for (const DatLineItem& item : FStrings) {
    if (item.Attachment.FItemIndex == aColNo_Query) return platform::EqualsIgnoreAsciiCase(item.Text, aQueryStr);
  }
  return false;
}

bool TDatLineStrings::LogFileParamRange(int32_t aColNo_Date, const TMinMaxRec& aParamRange) const {
  if (!MinMaxRec_IsValidForAxis(aParamRange, dat_lin)) return true;
  const double v = Get_NumValue_ItemIndex(aColNo_Date, false);
  return dt_linestrings::CompareDates(v, aParamRange.min) >= 0 && dt_linestrings::CompareDates(v, aParamRange.max) <= 0;
}

TDatCommandSet TDatLineStrings::Get_CommandSet() const {
  TDatCommandSet set;
  if (!IsIntToken() || FIntTokenType != it_Command) return set;
  for (const DatLineItem& item : FStrings) set.Include(StrToDatCommandType(item.Text, true));
  return set;
}

std::string TDatLineStrings::Get_IntTokenString() const { return FStrings.empty() ? std::string() : FStrings[0].Text; }

std::string TDatLineStrings::Get_IntTokenFormula() const { return Remove_CharSet(Get_IntTokenString(), "{}"); }

double TDatLineStrings::Get_IntTokenZahl() const { return FNumValues.empty() ? 0.0 : Get_NumValue(0, false); }

int32_t TDatLineStrings::Get_IntTokenInt() const {
  const double r = std::nearbyint(Get_IntTokenZahl());
  if (!(r >= std::numeric_limits<int32_t>::min() && r <= std::numeric_limits<int32_t>::max())) throw EIntOverflow();
  return static_cast<int32_t>(r);
}

TMinMaxRec TDatLineStrings::Get_IntTokenRange() const {
  if (NumberOfValues() < 2) return {};
  TMinMaxRec r{Get_NumValue(0, false), Get_NumValue(1, false)};
  MinMaxRec_Order(r);
  return r;
}

bool TDatLineStrings::Get_IntTokenBoolean() const { return TextToBool(Get_IntTokenString(), true); }

TAngularTypes TDatLineStrings::Get_IntTokenAngular() const { return StrToAngularType(Get_IntTokenString(), true); }

TUnitTypes TDatLineStrings::Get_IntTokenUnits() const { return StrToUnitType(Get_IntTokenString(), true); }

TAxisTypes TDatLineStrings::Get_IntTokenAxisType() const { return StrToAxisType(Get_IntTokenString(), true); }

TBodeTypes TDatLineStrings::Get_IntTokenBodeType(bool ForData) const {
  TBodeTypes t = StrToBodeType(Get_IntTokenString(), true);
  if (t == btMag) t = btAmpl;
  if (t == btMagPhase) t = btAmplPhase;
  if (ForData && (t == btAmpl || t == btImag)) t = btReal;
  return t;
}

// ---------------------------------------------------------------------------------------------------------------
// Line lists

TDatLineStrings* Find_LineStrings(const TDatLineStringsList& Lines, int32_t LineNumber) {
  for (const auto& line : Lines) {
    if (line && line->FOrgLineNumber == LineNumber) return line.get();
  }
  return nullptr;
}

void Normalize_BlockIndentSet(TDatBlockIndentSet& Set) {
  if (Set.Contains(dbi_AbscEnd)) {
    Set.Exclude(dbi_AbscStart);
    Set.Exclude(dbi_AbscEnd);
  }
  if (Set.Contains(dbi_DataEnd)) {
    Set.Exclude(dbi_DataStart);
    Set.Exclude(dbi_DataEnd);
  }
}

namespace dt_linestrings {

// The block and separator searches over either list: Count lines, At(i) the TDatLineRef of line i.
template <class RefAt>
void BlockRange(TDatBlockIndentSet Set, std::size_t Count, const RefAt& At, int32_t& First, int32_t& Last) {
  First = -1;
  Last = -1;
  if (!Set.Contains(dbi_AbscStart) && !Set.Contains(dbi_DataStart)) return;
  const bool abscissa = Set.Contains(dbi_AbscStart);
  const TDatBlockIndentTypes start = abscissa ? dbi_AbscStart : dbi_DataStart;
  const TDatBlockIndentTypes end = abscissa ? dbi_AbscEnd : dbi_DataEnd;
  const bool bounded = Set.Contains(end);
  for (std::size_t i = 0; i < Count; ++i) {
    const TDatLineRef line = At(i);
    const int32_t index = static_cast<int32_t>(i);
    if (First < 0) {
      if (line.IsBlockIndentifier(start)) {
        First = index;
        if (line.IsBlockIndentifier(end)) {
          Last = index;
          return;
        }
      }
      continue;
    }
    if (bounded) {
      if (line.IsBlockIndentifier(end)) {
        Last = index;
        return;
      }
      continue;
    }
    if (line.IsGap()) continue;
    if (!line.IsJustNumValues()) {
      Last = index - 1;
      return;
    }
  }
  if (First >= 0 && !bounded) Last = static_cast<int32_t>(Count) - 1;
}

template <class RefAt>
void MarkSeparators(std::size_t Count, const RefAt& At) {
  bool inAbscissa = false;
  bool abscissaIdents = false;
  bool afterDataEnd = false;
  bool inData = false;
  bool inRun = false;
  // Lines by their index (-1: none).
  int64_t previous = -1;
  double previousDiff = 0.0;
  int64_t gap = -1;
  int64_t lastSeparator = -1;
  const auto markSeparator = [&](std::size_t index) {
    At(index).SetSeparator(true);
    lastSeparator = static_cast<int64_t>(index);
  };

  // The later lines of a plain run change only what they would change line by line: a run of number lines
  // (with a first value each) goes on the run, its last line becomes the previous line with its abscissa step;
  // blank lines and any line inside an abscissa block change nothing.
  const auto skipRest = [&](std::size_t index) {
    const TDatLineRef line = At(index);
    const auto rest = static_cast<std::size_t>(line.RunLines() - 1);
    if (rest == 0 || inAbscissa || line.IsGap()) return rest;
    if (line.NumberOfValues() < 1) return std::size_t{0};
    const std::size_t last = index + rest;
    if (!inData && !abscissaIdents) {
      const std::size_t before = rest >= 2 ? last - 1 : static_cast<std::size_t>(previous);
      previousDiff = At(before).Get_NumValue(0, false) - At(last).Get_NumValue(0, false);
    }
    inRun = true;
    previous = static_cast<int64_t>(last);
    return rest;
  };

  for (std::size_t index = 0; index < Count; index += 1 + skipRest(index)) {
    TDatLineRef line = At(index);
    if (line.IsBlockIndentifier(dbi_AbscStart)) {
      abscissaIdents = true;
      if (!line.IsBlockIndentifier(dbi_AbscEnd)) inAbscissa = true;
      continue;
    }
    if (inAbscissa) {
      if (!line.IsBlockIndentifier(dbi_AbscEnd) && !line.IsBlockIndentifier(dbi_DataStart)) continue;
      inAbscissa = false;
    }
    if (afterDataEnd) {
      // The line behind a data end line opens the next data set.
      markSeparator(index);
      afterDataEnd = false;
      gap = -1;
      previous = -1;
      inRun = false;
    }
    if (line.IsBlockIndentifier(dbi_DataEnd)) {
      // The end line still belongs to its data set.
      afterDataEnd = true;
      inData = false;
      continue;
    }
    if (line.IsBlockIndentifier(dbi_DataStart)) inData = true;

    if (line.IsNumberFirst()) {
      inRun = true;
      double diff = previousDiff;
      if (!inData && !abscissaIdents) {
        inRun = previous >= 0;
        if (previous >= 0) {
          diff = At(static_cast<std::size_t>(previous)).Get_NumValue(0, false) - line.Get_NumValue(0, false);
        }
      }
      bool countsAsPrevious = true;
      if (gap >= 0) {
        // A gap between two runs whose abscissa steps differ in sign starts a new data set.
        if (inRun && !(diff * previousDiff >= 0)) {
          markSeparator(static_cast<std::size_t>(gap));
          inRun = false;
          countsAsPrevious = false;
        }
        gap = -1;
      }
      if (countsAsPrevious) previous = static_cast<int64_t>(index);
      previousDiff = diff;
    } else if (inRun) {
      if (line.IsGap()) {
        if (gap < 0) gap = static_cast<int64_t>(index);
      } else {
        markSeparator(index);
        inRun = false;
        inData = line.IsBlockIndentifier(dbi_DataStart);
        gap = -1;
        previous = -1;
      }
    }
  }
  // A separator behind the last run would open an empty data set.
  if (!inRun && lastSeparator >= 0) At(static_cast<std::size_t>(lastSeparator)).SetSeparator(false);
}

TDatLineRef ObjectRef(const TDatLineStringsList& Lines, std::size_t i) { return {Lines[i].get(), nullptr, nullptr}; }

}  // namespace dt_linestrings

void Find_BlockRange(TDatBlockIndentSet Set, const TDatLineStringsList& Lines, int32_t& First, int32_t& Last) {
  dt_linestrings::BlockRange(
      Set, Lines.size(), [&](std::size_t i) { return dt_linestrings::ObjectRef(Lines, i); }, First, Last);
}

void Mark_DataSeparators(TDatLineStringsList& Lines) {
  dt_linestrings::MarkSeparators(Lines.size(), [&](std::size_t i) { return dt_linestrings::ObjectRef(Lines, i); });
}

void Find_BlockRange(TDatBlockIndentSet Set, const TDatLineList& Lines, int32_t& First, int32_t& Last) {
  dt_linestrings::BlockRange(
      Set, Lines.size(), [&](std::size_t i) { return Lines.Ref(i); }, First, Last);
}

void Mark_DataSeparators(TDatLineList& Lines) {
  dt_linestrings::MarkSeparators(Lines.size(), [&](std::size_t i) { return Lines.Ref(i); });
}

// ---------------------------------------------------------------------------------------------------------------
// Line references and the mixed line list

bool TDatLineRef::IsGap() const { return FObject != nullptr ? dt_linestrings::IsGapLine(*FObject) : FPlain->Blank; }

void TDatLineRef::Isolate() {
  if (FList == nullptr || FPlain->Count == 1) return;
  FEntry = FList->IsolateLine(FEntry, FOffset);
  FOffset = 0;
  FPlain = &FList->FEntries[FEntry];
}

void TDatLineRef::SetSeparator(bool aSeparator) {
  if (FObject != nullptr) {
    if (aSeparator) {
      FObject->FLineTypes.Include(dlt_Separator);
    } else {
      FObject->FLineTypes.Exclude(dlt_Separator);
    }
    return;
  }
  // Only the first line of a run carries the mark: a later line that gets it starts a run of its own.
  if (IsSeparator() == aSeparator) return;
  if (FOffset != 0) Isolate();
  FPlain->Separator = aSeparator;
}

double TDatLineRef::Get_NumValue(int32_t Index, bool AsNaNValue) const {
  if (FObject != nullptr) return FObject->Get_NumValue(Index, AsNaNValue);
  if (Index < 0 || Index >= FPlain->NumValues) throw EMTSystem(kCheckNumValueIndex);
  return FValues[Index];
}

void TDatLineRef::SetDataSetIndex(int32_t aIndex) {
  if (FObject != nullptr) {
    FObject->FDataSetIndex = aIndex;
    return;
  }
  if (FPlain->DataSetIndex == aIndex) return;
  Isolate();
  FPlain->DataSetIndex = aIndex;
}

void TDatLineRef::SetRunDataSetIndex(int32_t aIndex) {
  if (FObject != nullptr) {
    FObject->FDataSetIndex = aIndex;
    return;
  }
  if (FPlain->DataSetIndex == aIndex) return;
  if (FList != nullptr && FOffset > 0) {
    FEntry = FList->SplitRun(FEntry, FOffset);
    FOffset = 0;
    FPlain = &FList->FEntries[FEntry];
  }
  FPlain->DataSetIndex = aIndex;
}

int64_t TDatLineList::NextLineStart(std::string_view aText, int64_t aStart) {
  std::size_t end = static_cast<std::size_t>(aStart);
  while (end < aText.size() && aText[end] != '\r' && aText[end] != '\n' && aText[end] != ';') ++end;
  if (end == aText.size()) return static_cast<int64_t>(end);
  if (aText[end] == '\r' && end + 1 < aText.size() && aText[end + 1] == '\n') return static_cast<int64_t>(end) + 2;
  return static_cast<int64_t>(end) + 1;
}

void TDatLineList::clear() {
  FMixed = false;
  FEntries.clear();
  FObjects.clear();
  FStore.reset();
  FNumLines = 0;
  FStarts.clear();
  FStartsValid = false;
  FCursor = 0;
}

void TDatLineList::reserve(std::size_t n) {
  if (!FMixed) FObjects.reserve(n);
}

void TDatLineList::MakeMixed(const std::shared_ptr<TDatPlainLineStore>& aStore) {
  if (!FMixed) {
    FEntries.clear();
    FEntries.reserve(FObjects.size());
    for (std::size_t i = 0; i < FObjects.size(); ++i) {
      Entry e;
      e.Object = static_cast<int32_t>(i);
      FEntries.push_back(e);
    }
    FNumLines = FObjects.size();
    FStartsValid = false;
    FMixed = true;
  }
  if (FStore == nullptr) FStore = aStore;
}

void TDatLineList::push_back(std::unique_ptr<TDatLineStrings> aLine) {
  if (FMixed) {
    Entry e;
    e.Object = static_cast<int32_t>(FObjects.size());
    FEntries.push_back(e);
    ++FNumLines;
    FStartsValid = false;
  }
  FObjects.push_back(std::move(aLine));
}

void TDatLineList::push_back_plain(const std::shared_ptr<TDatPlainLineStore>& aStore, const TDatPlainLine& aLine) {
  if (aLine.Count < 1) return;
  if (FStore != nullptr && FStore != aStore) {
    // Lines of another text: this list keeps one store, so the lines come as their objects.
    TDatLineList other;
    other.push_back_plain(aStore, aLine);
    TDatLineStringsList objects;
    other.MakeObjects(other.FEntries.back(), objects);
    for (auto& line : objects) push_back(std::move(line));
    return;
  }
  MakeMixed(aStore);
  FEntries.push_back(aLine);
  FEntries.back().Object = -1;
  FNumLines += static_cast<std::size_t>(aLine.Count);
  FStartsValid = false;
}

void TDatLineList::Adopt(const std::shared_ptr<TDatPlainLineStore>& aStore,
                         std::vector<TDatPlainLine>&& aLines,
                         TDatLineStringsList&& aObjects) {
  clear();
  FEntries = std::move(aLines);
  FObjects = std::move(aObjects);
  FStore = aStore;
  FMixed = true;
  FNumLines = 0;
  for (const Entry& e : FEntries) FNumLines += e.Object >= 0 ? 1 : static_cast<std::size_t>(e.Count);
}

std::unique_ptr<TDatLineStrings> TDatLineList::MakeObject(const TDatPlainLine& aLine,
                                                          int64_t aTextStart,
                                                          int32_t aOffset) const {
  auto line = std::make_unique<TDatLineStrings>(aLine.Number + aOffset);
  const TDatPlainLineStore::State& state = FStore->States[static_cast<std::size_t>(aLine.State)];
  line->Set_DateTimeFormat(state.Format);
  line->Set_IdentState(state.Ident, state.Done);
  if (aLine.Blank) {
    line->InterpretLine_General(std::string(), IntTokenStrs);
  } else {
    std::string_view text = std::string_view(FStore->Text).substr(static_cast<std::size_t>(aTextStart));
    text = text.substr(0, text.find_first_of("\r\n;"));
    (void)line->InterpretLine_PlainView(text);
  }
  if (aLine.Separator && aOffset == 0) line->FLineTypes.Include(dlt_Separator);
  line->FDataSetIndex = aLine.DataSetIndex;
  return line;
}

void TDatLineList::MakeObjects(const TDatPlainLine& aLine, TDatLineStringsList& Out) const {
  int64_t at = aLine.TextStart;
  for (int32_t k = 0; k < aLine.Count; ++k) {
    if (k > 0) at = NextLineStart(FStore->Text, at);
    Out.push_back(MakeObject(aLine, at, k));
  }
}

void TDatLineList::Materialize() const {
  if (!FMixed) return;
  TDatLineStringsList objects;
  objects.reserve(FNumLines);
  for (const Entry& e : FEntries) {
    if (e.Object >= 0) {
      objects.push_back(std::move(FObjects[static_cast<std::size_t>(e.Object)]));
    } else {
      MakeObjects(e, objects);
    }
  }
  FObjects = std::move(objects);
  std::vector<Entry>().swap(FEntries);
  std::vector<std::size_t>().swap(FStarts);
  FStartsValid = false;
  FMixed = false;
  FNumLines = 0;
  FStore.reset();
}

const std::unique_ptr<TDatLineStrings>& TDatLineList::operator[](std::size_t i) const {
  Materialize();
  return FObjects[i];
}

TDatLineStringsList::const_iterator TDatLineList::begin() const {
  Materialize();
  return FObjects.cbegin();
}

TDatLineStringsList::const_iterator TDatLineList::end() const {
  Materialize();
  return FObjects.cend();
}

void TDatLineList::FindEntry(std::size_t i) const {
  if (!FStartsValid) {
    FStarts.resize(FEntries.size());
    std::size_t at = 0;
    for (std::size_t k = 0; k < FEntries.size(); ++k) {
      FStarts[k] = at;
      at += FEntries[k].Object >= 0 ? 1 : static_cast<std::size_t>(FEntries[k].Count);
    }
    FStartsValid = true;
    FCursor = 0;
  }
  const auto linesOf = [&](std::size_t k) {
    return FEntries[k].Object >= 0 ? std::size_t{1} : static_cast<std::size_t>(FEntries[k].Count);
  };
  // After the entry found last comes mostly the next one; else a search.
  if (FCursor + 1 < FEntries.size() && i >= FStarts[FCursor + 1] && i < FStarts[FCursor + 1] + linesOf(FCursor + 1)) {
    ++FCursor;
  } else {
    FCursor = static_cast<std::size_t>(std::upper_bound(FStarts.begin(), FStarts.end(), i) - FStarts.begin()) - 1;
  }
  FCursorFirst = FStarts[FCursor];
  FCursorEnd = FCursorFirst + linesOf(FCursor);
}

void TDatLineList::AppendSegment(
    std::vector<Entry>& Out, const Entry& aRun, int32_t First, int32_t Last, int64_t& TextAt, int32_t& TextLine) const {
  while (TextLine < First) {
    TextAt = NextLineStart(FStore->Text, TextAt);
    ++TextLine;
  }
  Entry c = aRun;
  c.ValueStart += int64_t{First} * aRun.NumValues;
  c.Number += First;
  c.TextStart = TextAt;
  c.Count = Last - First;
  if (First > 0) c.Separator = false;
  Out.push_back(c);
}

std::size_t TDatLineList::IsolateLine(std::size_t aEntry, int32_t aOffset) {
  const Entry run = FEntries[aEntry];
  std::vector<Entry> parts;
  int64_t textAt = run.TextStart;
  int32_t textLine = 0;
  if (aOffset > 0) AppendSegment(parts, run, 0, aOffset, textAt, textLine);
  AppendSegment(parts, run, aOffset, aOffset + 1, textAt, textLine);
  if (aOffset + 1 < run.Count) AppendSegment(parts, run, aOffset + 1, run.Count, textAt, textLine);
  FEntries.erase(FEntries.begin() + static_cast<std::ptrdiff_t>(aEntry));
  FEntries.insert(FEntries.begin() + static_cast<std::ptrdiff_t>(aEntry), parts.begin(), parts.end());
  FStartsValid = false;
  return aEntry + (aOffset > 0 ? 1 : 0);
}

std::size_t TDatLineList::SplitRun(std::size_t aEntry, int32_t aOffset) {
  const Entry run = FEntries[aEntry];
  std::vector<Entry> parts;
  int64_t textAt = run.TextStart;
  int32_t textLine = 0;
  AppendSegment(parts, run, 0, aOffset, textAt, textLine);
  AppendSegment(parts, run, aOffset, run.Count, textAt, textLine);
  FEntries[aEntry] = parts[0];
  FEntries.insert(FEntries.begin() + static_cast<std::ptrdiff_t>(aEntry) + 1, parts[1]);
  FStartsValid = false;
  return aEntry + 1;
}

std::vector<const TDatLineStrings*> TDatLineList::ObjectLines() const {
  std::vector<const TDatLineStrings*> out;
  if (!FMixed) {
    out.reserve(FObjects.size());
    for (const auto& line : FObjects) out.push_back(line.get());
    return out;
  }
  for (const Entry& e : FEntries) {
    if (e.Object >= 0) out.push_back(FObjects[static_cast<std::size_t>(e.Object)].get());
  }
  return out;
}

void TDatLineList::AppendFrom(TDatLineList& Source, std::size_t i) {
  if (!Source.FMixed) {
    push_back(std::move(Source.FObjects[i]));
    return;
  }
  const Entry& e = Source.FEntries[i];
  if (e.Object >= 0) {
    push_back(std::move(Source.FObjects[static_cast<std::size_t>(e.Object)]));
  } else if (FStore == nullptr || FStore == Source.FStore) {
    push_back_plain(Source.FStore, e);
  } else {
    TDatLineStringsList objects;
    Source.MakeObjects(e, objects);
    for (auto& line : objects) push_back(std::move(line));
  }
}

void TDatLineList::DropStoreWhenUnused() {
  if (!FMixed) {
    FStore.reset();
    return;
  }
  for (const Entry& e : FEntries) {
    if (e.Object < 0 && !e.Blank) return;
  }
  // No plain number line is left: the list becomes a list of objects and lets the store go.
  Materialize();
}

void TDatLineList::MoveDataSet(int32_t DataSetIndex, TDatLineList& Dest) {
  // Every line of a run belongs to the run's data set.
  const std::size_t count = FMixed ? FEntries.size() : FObjects.size();
  const auto indexOf = [&](std::size_t k) {
    if (!FMixed) return FObjects[k]->FDataSetIndex;
    const Entry& e = FEntries[k];
    return e.Object >= 0 ? FObjects[static_cast<std::size_t>(e.Object)]->FDataSetIndex : e.DataSetIndex;
  };
  bool all = true;
  for (std::size_t k = 0; k < count && all; ++k) all = indexOf(k) == DataSetIndex;
  if (all && Dest.empty()) {
    // Every line goes (the text holds one data set): the list moves whole.
    Dest = std::move(*this);
    clear();
    return;
  }
  TDatLineList rest;
  rest.reserve(size());
  for (std::size_t k = 0; k < count; ++k) {
    if (indexOf(k) == DataSetIndex) {
      Dest.AppendFrom(*this, k);
    } else {
      rest.AppendFrom(*this, k);
    }
  }
  *this = std::move(rest);
  DropStoreWhenUnused();
}
