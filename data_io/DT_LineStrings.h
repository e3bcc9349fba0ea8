#pragma once

// DT_LineStrings: one interpreted line of a keyword text file, of an import control file or of the header and
// settings texts of a stream data file, and the routines that find blocks and data-set boundaries in a list of
// such lines.  InterpretLine cleans the line of comments, cuts it into items, recognises its keyword and block
// identifiers and classifies every item as number, not-a-number, date, time, date-time, formula or text.  The
// readers work only on these objects.

#include <cstdint>
#include <memory>
#include <string>
#include <string_view>
#include <vector>

#include "DT_IntTokens.h"
#include "DT_Utils.h"
#include "W_Utils.h"

// What an item of a line was recognised as (dlt_Unknown, dlt_IntToken for the text value of a keyword line,
// dlt_Formula, dlt_Number, dlt_Date, dlt_Time, dlt_DateTime) and its index in the line before empty items were
// dropped.
struct TDatStringAttachment {
  TDatLineTypes FLineType = dlt_Unknown;
  int32_t FItemIndex = 0;
  friend bool operator==(const TDatStringAttachment&, const TDatStringAttachment&) = default;
};

// One item of a line with its attachment.
struct DatLineItem {
  std::string Text;
  TDatStringAttachment Attachment;
  friend bool operator==(const DatLineItem&, const DatLineItem&) = default;
};
using DatLineItems = std::vector<DatLineItem>;

// A value found among the items: dlt_Number (FIsNaN for "NAN" and "INF", FValue then 0), dlt_Date, dlt_Time or
// dlt_DateTime (TDateTime values).  FItemIndex is the item's index before empty items were dropped.
struct TDatNumValue {
  double FValue = 0.0;
  TDatLineTypes FLineType = dlt_Number;
  int32_t FItemIndex = 0;
  bool FIsNaN = false;
  friend bool operator==(const TDatNumValue&, const TDatNumValue&) = default;
};

// Trims every item; empty items are dropped, the others carry their index in Items (dlt_Unknown).
DatLineItems Attach_ItemIndices(const TStringVector& Items);

// Check numbers of index errors (EMTSystem).
inline constexpr int32_t kCheckNumValueIndex = 61;
inline constexpr int32_t kCheckStringValueIndex = 306;

// One interpreted line.  The readers set the date format and the identifier modifiers of each new line from the
// state the line before reached (Get_DateTimeFormat, Get_IdentModifiers), so keywords and identifiers of earlier
// lines take effect on later ones.  A value type apart from its TObject base; one thread at a time.
class TDatLineStrings : public TObject {
 public:
  explicit TDatLineStrings(int32_t aOrgLineNumber);

  // The data-set prefix that may stand before a keyword or a start identifier, and the registered block
  // identifiers, as the line before handed them on.  The record is never changed once made, so the lines that
  // change neither share the one of the line before.
  struct IdentState {
    std::string DatasetDesc;
    TDatBlockIndentStrs BlockIdentifiers;
  };

  void Set_DateTimeFormat(const TDatDateTimeFormatRec& aFormat) { FDateTimeFormat = aFormat; }
  const TDatDateTimeFormatRec& Get_DateTimeFormat() const { return FDateTimeFormat; }
  void Set_IdentModifiers(const std::string& aDatasetDesc,
                          const TDatBlockIndentStrs& aBlockIdentifiers,
                          TDatBlockIndentSet aDoneBlockIdentifiers);
  void Get_IdentModifiers(std::string& aDatasetDesc, TDatBlockIndentStrs& aBlockIdentifiers) const;
  // The same through the shared record; nullptr stands for the empty record (the one of a line that was handed
  // nothing).
  void Set_IdentState(std::shared_ptr<const IdentState> aState, TDatBlockIndentSet aDoneBlockIdentifiers);
  const std::shared_ptr<const IdentState>& Get_IdentState() const { return FIdentState; }

  // Interprets aLineStr with the keyword table in force (normally IntTokenStrs); the results of an earlier call
  // are dropped.  A formula behind a keyword other than it_Param_Coord_x1 .. it_Param_Date raises Exception
  // "Formula is not permissible with this parameter (<keyword>)".
  void InterpretLine(const std::string& aLineStr, const TDatIntTokenTypeStrs& aIntTokens);
  // The same without the shortcut for plain number lines that InterpretLine takes first: every line goes through
  // cleaning, splitting and the classification of each item.  Both give the same line.
  void InterpretLine_General(const std::string& aLineStr, const TDatIntTokenTypeStrs& aIntTokens);
  // The shortcut alone: true when aLineStr is a plain number line, which is then interpreted as InterpretLine
  // would (such a line reads no state of the lines before it, so readers may take these lines in any order or on
  // several threads); false leaves the line to InterpretLine_General.
  bool InterpretLine_PlainNumbers(const std::string& aLineStr);
  void Add_NumValue(TDatLineTypes aLineType, int32_t aItemIndex, bool aIsNaN, double aValue);

  bool IsBlank() const { return FLineTypes.Contains(dlt_Blank); }
  bool IsSeparator() const { return FLineTypes.Contains(dlt_Separator); }
  bool IsIntToken() const { return FLineTypes.Contains(dlt_IntToken); }
  bool IsBlockIndentifier(TDatBlockIndentTypes aBlockIndentType) const {
    return FLineTypes.Contains(dlt_BlockIdent) && FBlockIdentifiers.Contains(aBlockIndentType);
  }
  // A keyword line with at least one value item.
  bool IsValidIntToken() const { return IsIntToken() && !FStrings.empty(); }
  bool IsIntToken_Header() const { return IsIntToken() && HeaderIntTokens.Contains(FIntTokenType); }
  bool IsIntToken_Settings() const { return IsIntToken() && !HeaderIntTokens.Contains(FIntTokenType); }
  bool Is_Param_Identifier() const { return IsIntToken() && FIntTokenType == it_Param_Identifier; }
  bool Has_NumValues() const { return FLineTypes.Contains(dlt_Number) && !FNumValues.empty(); }
  bool Has_NaNs() const { return FLineTypes.Contains(dlt_NAN) && !FNumValues.empty(); }
  bool Has_DateValues() const;
  bool Has_Formula() const { return FLineTypes.Contains(dlt_Formula) && !FStrings.empty(); }
  // dlt_NumberFirst, or dlt_DateTime with at least one value.
  bool IsJustNumValues() const;
  int32_t NumberOfValues() const { return static_cast<int32_t>(FNumValues.size()); }
  int32_t NumberOfStrings() const { return static_cast<int32_t>(FStrings.size()); }
  // aItemIndex when >= 0, else counted from the end: aItemIndex + FOrgNumItems.
  int32_t GetItemIndex(int32_t aItemIndex) const { return aItemIndex >= 0 ? aItemIndex : aItemIndex + FOrgNumItems; }
  // A date value exists and a dlt_DateTime value has this item index.
  bool IsItemDateValue(int32_t aItemIndex) const;
  // Has_NumValues and each item index aStartIndex .. aStartIndex + aNumValues - 1 has a dlt_Number value; false
  // for aNumValues < 1.
  bool AreItemsNumValue(int32_t aStartIndex, int32_t aNumValues) const;
  // Value number Index; a NaN value is NaN when AsNaNValue, else 0.  An index outside the values raises
  // EMTSystem 61.
  double Get_NumValue(int32_t Index, bool AsNaNValue) const;
  // The value whose item index is aItemIndex (NaN as above); 0 when there is none.
  double Get_NumValue_ItemIndex(int32_t aItemIndex, bool AsNaNValue) const;
  // Item Index; an index outside the items raises EMTSystem 306.
  const std::string& Get_StringValue(int32_t Index) const;
  // The dlt_Unknown items joined by ", ".
  std::string Get_AllUnknown() const;
  // True when aQueryStr is empty or the item of source index aColNo_Query equals it ignoring ASCII case; false
  // when there is no such item.
  bool LogFileQuery(int32_t aColNo_Query, const std::string& aQueryStr) const;
  // For a range usable on a linear axis: true only when the value of item aColNo_Date lies in Min .. Max (dates
  // within a millisecond count as equal); for any other range true.
  bool LogFileParamRange(int32_t aColNo_Date, const TMinMaxRec& aParamRange) const;
  // For an it_Command line the commands named by its items (each parsed strictly), else the empty set.
  TDatCommandSet Get_CommandSet() const;

  // Keyword values: the first value item of a keyword line.
  std::string Get_IntTokenString() const;   // "" when there is none
  std::string Get_IntTokenFormula() const;  // the same without '{' and '}'
  double Get_IntTokenZahl() const;          // the first value, 0 when none
  // The first value rounded to the nearest integer, halves to even; EIntOverflow beyond Int32.
  int32_t Get_IntTokenInt() const;
  // Min and Max from the first two values, in order; (0, 0) with fewer than two.
  TMinMaxRec Get_IntTokenRange() const;
  // The first item parsed strictly (TextToBool, StrToAngularType, StrToUnitType, StrToAxisType).
  bool Get_IntTokenBoolean() const;
  TAngularTypes Get_IntTokenAngular() const;
  TUnitTypes Get_IntTokenUnits() const;
  TAxisTypes Get_IntTokenAxisType() const;
  // The first item parsed strictly as a Bode type; btMag becomes btAmpl and btMagPhase btAmplPhase; ForData
  // also turns btAmpl and btImag into btReal.
  TBodeTypes Get_IntTokenBodeType(bool ForData) const;

  DatLineItems FStrings;                 // the items after cleaning
  std::vector<TDatNumValue> FNumValues;  // the values among the items, in item order
  int32_t FOrgNumItems = 0;              // number of items right after splitting
  int32_t FOrgLineNumber = 0;            // the line's number in its source
  int32_t FDataSetIndex = 0;             // set by the readers
  TDatIntTokenTypes FIntTokenType = it_None;
  TDatLineSet FLineTypes;
  TDatBlockIndentSet FBlockIdentifiers;      // found on this line
  TDatBlockIndentSet FDoneBlockIdentifiers;  // not searched on this line
  TDatDateTimeFormatRec FDateTimeFormat;
  int32_t FTag = 0;  // free for the readers

 private:
  std::shared_ptr<const IdentState> FIdentState;
  const IdentState& Ident() const;
  // Changes the record of this line alone (a copy of the shared one).
  IdentState& OwnIdentState();
  // A line of numbers only (digits, '.', signs, exponents, separated by blanks and ',' or by tabs) read
  // straight into its items and values by the rules the general path applies to such a line; false for any other
  // line or when an item needs more than the first rule of the number parse (the line is then left to the
  // general path, which starts afresh).
  bool InterpretPlainNumberLine(std::string_view aTrimmed);
  void FindBlockIdentifiers(std::string& line);
  bool TakeStateKeyword();
  void ClassifyItems(bool hasFormula);
  void MergeDatesAndTimes();
};

// The reader's line list.
using TDatLineStringsList = std::vector<std::unique_ptr<TDatLineStrings>>;

// The first line whose FOrgLineNumber is LineNumber, else nullptr.
TDatLineStrings* Find_LineStrings(const TDatLineStringsList& Lines, int32_t LineNumber);
// With dbi_AbscEnd in Set both abscissa identifiers leave it; with dbi_DataEnd both data identifiers.
void Normalize_BlockIndentSet(TDatBlockIndentSet& Set);
// The lines of the abscissa block (when Set holds dbi_AbscStart) or of the data block (when it holds
// dbi_DataStart): First is the line with the start identifier, Last the line with the end identifier when Set
// holds it, else the line before the first line that is not a pure number line (the last line when none
// follows).  A line holding both identifiers is the whole block.  Blank and comment lines are passed over.
// First and Last are -1 when nothing is found (Last also when a bounded block has no end).
void Find_BlockRange(TDatBlockIndentSet Set, const TDatLineStringsList& Lines, int32_t& First, int32_t& Last);
// Marks the lines that open a new data set with dlt_Separator: the line after a data end line, a text line that
// breaks a run of number lines, and a blank (or comment) line between two runs whose abscissa steps differ in
// sign.  A separator behind the last run is dropped again.
void Mark_DataSeparators(TDatLineStringsList& Lines);
