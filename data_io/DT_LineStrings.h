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

// The values of the plain number lines a reader (or one of its threads) reads: written once and many MB large, so
// held on large pages of their own.
using DatValueBlock = std::vector<double, TLargePageAllocator<double>>;

// A plain number line (the lines InterpretLine_PlainNumbers takes) read into its values, which are appended to
// Values; false (Values unchanged) for any other line.
bool Read_PlainNumberLine(std::string_view aLineStr, DatValueBlock& Values);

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
  // The shortcut over a view of the line.
  bool InterpretLine_PlainView(std::string_view aLineStr);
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

// The text of a source and the values of its plain number lines, shared by the line lists that hold lines of it,
// with the reader states (date format, identifier record, identifiers searched) those lines were read in.
struct TDatPlainLineStore {
  struct State {
    TDatDateTimeFormatRec Format;
    std::shared_ptr<const TDatLineStrings::IdentState> Ident;
    TDatBlockIndentSet Done;
  };
  std::string Text;
  // The values in blocks (one per reading thread), so that they are never copied to be joined.
  std::vector<DatValueBlock> Blocks;
  std::vector<State> States;
};

// A run of Count plain number lines (each with NumValues values) or of Count blank lines, kept as values: where
// they (in the store's value block Block) and the text of the run's first line stand in the store.  Line k of the
// run has its values at ValueStart + k * NumValues and the number Number + k; its text runs from the start of the line
// (TextStart for the first, for the others the byte after the line end of the line before: CR LF, CR or LF) to the next
// CR, LF or ';' or to the end of the store's text (a plain line holds none of them, and the readers cut lines only
// there).  The lines of a run share their data set, reader state and kind; Separator marks the run's first line.
struct TDatPlainLine {
  int64_t ValueStart = 0;
  int64_t TextStart = 0;
  int32_t NumValues = 0;
  int32_t Number = 0;  // FOrgLineNumber of the first line
  int32_t DataSetIndex = 0;
  int32_t State = 0;
  int32_t Object = -1;  // in a TDatLineList: the index of the line's object, -1 for a plain run
  int32_t Count = 1;    // lines in the run (1 for an object)
  int32_t Block = 0;
  bool Separator = false;
  // Blank lines (only bytes up to the blank): no values, read as the interpreter's blank line.
  bool Blank = false;
};

class TDatLineList;

// One line of a TDatLineList as the readers see it: an interpreted line object, or a plain number line or blank
// line that reads as the object the interpreter would make of it (a number line: only numbers, the first item a
// number, no NaN, no identifier; a blank line: nothing).  A reference stays valid until the list changes other
// than through it.
class TDatLineRef {
 public:
  TDatLineRef(TDatLineStrings* aObject, TDatPlainLine* aPlain, const double* aValues)
      : FObject(aObject), FPlain(aPlain), FValues(aValues) {}
  TDatLineRef(TDatLineList* aList, std::size_t aEntry, int32_t aOffset, TDatPlainLine* aPlain, const double* aValues)
      : FObject(nullptr), FPlain(aPlain), FValues(aValues), FList(aList), FEntry(aEntry), FOffset(aOffset) {}
  TDatLineStrings* Object() const { return FObject; }
  bool IsBlockIndentifier(TDatBlockIndentTypes t) const { return FObject != nullptr && FObject->IsBlockIndentifier(t); }
  bool IsNumberFirst() const {
    return FObject != nullptr ? FObject->FLineTypes.Contains(dlt_NumberFirst) : !FPlain->Blank;
  }
  bool IsJustNumValues() const { return FObject != nullptr ? FObject->IsJustNumValues() : !FPlain->Blank; }
  bool Has_NumValues() const { return FObject != nullptr ? FObject->Has_NumValues() : !FPlain->Blank; }
  bool Has_DateValues() const { return FObject != nullptr && FObject->Has_DateValues(); }
  bool IsIntToken() const { return FObject != nullptr && FObject->IsIntToken(); }
  bool Is_Param_Identifier() const { return FObject != nullptr && FObject->Is_Param_Identifier(); }
  // Blank and comment lines.
  bool IsGap() const;
  bool IsSeparator() const { return FObject != nullptr ? FObject->IsSeparator() : FOffset == 0 && FPlain->Separator; }
  void SetSeparator(bool aSeparator);
  int32_t NumberOfValues() const { return FObject != nullptr ? FObject->NumberOfValues() : FPlain->NumValues; }
  // As TDatLineStrings::Get_NumValue (EMTSystem 61 outside the values).
  double Get_NumValue(int32_t Index, bool AsNaNValue) const;
  // The values of a plain line (nullptr for an object).
  const double* PlainValues() const { return FObject == nullptr ? FValues : nullptr; }
  int32_t OrgLineNumber() const { return FObject != nullptr ? FObject->FOrgLineNumber : FPlain->Number + FOffset; }
  int32_t DataSetIndex() const { return FObject != nullptr ? FObject->FDataSetIndex : FPlain->DataSetIndex; }
  void SetDataSetIndex(int32_t aIndex);
  // The lines from this one to the end of its run, this one included (1 for an object line).  They answer alike
  // but for their numbers and values; only the run's first line may be a separator.
  int32_t RunLines() const { return FObject != nullptr || FPlain == nullptr ? 1 : FPlain->Count - FOffset; }
  // SetDataSetIndex for this line and every later line of its run at once (the lines before it in the run keep
  // theirs).
  void SetRunDataSetIndex(int32_t aIndex);

 private:
  // Line FOffset of a run changed alone: it becomes a run of its own first (this reference then points to it).
  void Isolate();

  TDatLineStrings* FObject;
  TDatPlainLine* FPlain;
  const double* FValues;
  TDatLineList* FList = nullptr;
  std::size_t FEntry = 0;
  int32_t FOffset = 0;
};

// The lines of a text source or data set: interpreted line objects and plain number lines kept as values in a
// store shared with the source (one 8-byte double per value instead of an object, items and values per line).
// The readers walk it through Ref; every other use (operator[], iteration) first turns each plain line into the
// object the interpreter makes of it, so that such a use sees exactly the lines of a list of objects.  One thread
// at a time.
class TDatLineList {
 public:
  TDatLineList() = default;
  TDatLineList(TDatLineList&&) noexcept = default;
  TDatLineList& operator=(TDatLineList&&) noexcept = default;

  std::size_t size() const { return FMixed ? FNumLines : FObjects.size(); }
  bool empty() const { return size() == 0; }
  void clear();
  void reserve(std::size_t n);
  // An interpreted line at the end.
  void push_back(std::unique_ptr<TDatLineStrings> aLine);
  // A run of plain lines at the end; their values and text stand in aStore, which every plain line of a list
  // shares.
  void push_back_plain(const std::shared_ptr<TDatPlainLineStore>& aStore, const TDatPlainLine& aLine);

  // The line objects (plain lines turned into objects first).
  const std::unique_ptr<TDatLineStrings>& operator[](std::size_t i) const;
  TDatLineStringsList::const_iterator begin() const;
  TDatLineStringsList::const_iterator end() const;
  // Every plain line turned into its object (the list then holds objects only).
  void Materialize() const;

  TDatLineRef Ref(std::size_t i) {
    if (!FMixed) return {FObjects[i].get(), nullptr, nullptr};
    // The readers walk the lines in order: mostly the line stands in the entry found last.
    if (!(FStartsValid && i >= FCursorFirst && i < FCursorEnd)) FindEntry(i);
    return EntryRef(FCursor, static_cast<int32_t>(i - FCursorFirst));
  }
  TDatLineRef Ref(std::size_t i) const { return const_cast<TDatLineList*>(this)->Ref(i); }
  // The interpreted line objects in order (no plain line is a keyword line, a block identifier or a gap).
  std::vector<const TDatLineStrings*> ObjectLines() const;
  // An empty list takes aLines (runs of plain lines and lines with the index of their object in aObjects) as its
  // lines.
  void Adopt(const std::shared_ptr<TDatPlainLineStore>& aStore,
             std::vector<TDatPlainLine>&& aLines,
             TDatLineStringsList&& aObjects);
  // Moves the lines whose data-set index is DataSetIndex to the end of Dest, in order.
  void MoveDataSet(int32_t DataSetIndex, TDatLineList& Dest);
  // Removes the lines for which Remove(Ref(i)) holds, the order of the others kept; Remove is asked once per line,
  // in order.
  template <class Pred>
  void RemoveIf(const Pred& Remove);
  // Removes the lines First .. Last for which Remove(Ref(i)) holds, the order of the others kept, as RemoveIf with
  // a test that holds only in that range; Remove must answer alike for the lines of a run and is asked once per
  // line object and once per run (or the part of a run in the range), in order.
  template <class Pred>
  void RemoveIfInRange(int64_t First, int64_t Last, const Pred& Remove);

  // Where the text of the line after the one starting at aStart begins (behind its CR LF, CR or LF).
  static int64_t NextLineStart(std::string_view aText, int64_t aStart);

 private:
  friend class TDatLineRef;
  using Entry = TDatPlainLine;
  void MakeMixed(const std::shared_ptr<TDatPlainLineStore>& aStore);
  void AppendFrom(TDatLineList& Source, std::size_t i);
  // The objects of the lines of a plain run, appended to Out.
  void MakeObjects(const TDatPlainLine& aLine, TDatLineStringsList& Out) const;
  std::unique_ptr<TDatLineStrings> MakeObject(const TDatPlainLine& aLine, int64_t aTextStart, int32_t aOffset) const;
  void DropStoreWhenUnused();
  TDatLineRef EntryRef(std::size_t aEntry, int32_t aOffset) {
    Entry& e = FEntries[aEntry];
    if (e.Object >= 0) return {FObjects[static_cast<std::size_t>(e.Object)].get(), nullptr, nullptr};
    const double* values = FStore->Blocks[static_cast<std::size_t>(e.Block)].data();
    return {this, aEntry, aOffset, &e, values + e.ValueStart + int64_t{aOffset} * e.NumValues};
  }
  // The entry that holds line i becomes FCursor, its lines FCursorFirst .. FCursorEnd - 1 (FStarts rebuilt when
  // the entries changed).
  void FindEntry(std::size_t i) const;
  // Lines First .. Last - 1 of run aRun as a run of their own, appended to Out; TextAt is the text start of line
  // TextLine of the run and moves forward (the segments of one run come in order).
  void AppendSegment(std::vector<Entry>& Out,
                     const Entry& aRun,
                     int32_t First,
                     int32_t Last,
                     int64_t& TextAt,
                     int32_t& TextLine) const;
  // Line aOffset of run aEntry made a run of its own; the index of its entry.
  std::size_t IsolateLine(std::size_t aEntry, int32_t aOffset);
  // Run aEntry cut in two before its line aOffset (> 0); the index of the entry of the second part.
  std::size_t SplitRun(std::size_t aEntry, int32_t aOffset);

  // Without FMixed, FObjects is the list; with it, FEntries is (FNumLines lines in all), and FObjects holds the
  // objects it points to.
  mutable bool FMixed = false;
  mutable std::vector<Entry> FEntries;
  mutable TDatLineStringsList FObjects;
  mutable std::shared_ptr<TDatPlainLineStore> FStore;
  mutable std::size_t FNumLines = 0;
  // The index of each entry's first line, and the entry last found.
  mutable std::vector<std::size_t> FStarts;
  mutable bool FStartsValid = false;
  mutable std::size_t FCursor = 0;
  mutable std::size_t FCursorFirst = 0;
  mutable std::size_t FCursorEnd = 0;
};

template <class Pred>
void TDatLineList::RemoveIf(const Pred& Remove) {
  if (!FMixed) {
    TDatLineStringsList rest;
    rest.reserve(FObjects.size());
    for (std::size_t i = 0; i < FObjects.size(); ++i) {
      if (!Remove(Ref(i))) rest.push_back(std::move(FObjects[i]));
    }
    FObjects = std::move(rest);
    FStore.reset();
    return;
  }
  // The kept lines in new entries (a run keeps the segments of its kept lines), the kept objects in a list of
  // their own.
  TDatLineStringsList objects;
  std::vector<Entry> kept;
  std::size_t lines = 0;
  for (std::size_t i = 0; i < FEntries.size(); ++i) {
    const Entry e = FEntries[i];
    if (e.Object >= 0) {
      if (Remove(EntryRef(i, 0))) continue;
      objects.push_back(std::move(FObjects[static_cast<std::size_t>(e.Object)]));
      Entry c = e;
      c.Object = static_cast<int32_t>(objects.size()) - 1;
      kept.push_back(c);
      ++lines;
      continue;
    }
    int64_t textAt = e.TextStart;
    int32_t textLine = 0;
    int32_t first = -1;
    for (int32_t k = 0; k < e.Count; ++k) {
      if (!Remove(EntryRef(i, k))) {
        if (first < 0) first = k;
        continue;
      }
      if (first >= 0) {
        AppendSegment(kept, e, first, k, textAt, textLine);
        lines += static_cast<std::size_t>(k - first);
        first = -1;
      }
    }
    if (first >= 0) {
      AppendSegment(kept, e, first, e.Count, textAt, textLine);
      lines += static_cast<std::size_t>(e.Count - first);
    }
  }
  FEntries = std::move(kept);
  FObjects = std::move(objects);
  FNumLines = lines;
  FStartsValid = false;
  DropStoreWhenUnused();
}

template <class Pred>
void TDatLineList::RemoveIfInRange(int64_t First, int64_t Last, const Pred& Remove) {
  if (!FMixed) {
    int64_t i = -1;
    RemoveIf([&](const TDatLineRef& line) {
      ++i;
      return i >= First && i <= Last && Remove(line);
    });
    return;
  }
  TDatLineStringsList objects;
  std::vector<Entry> kept;
  kept.reserve(FEntries.size() + 2);
  std::size_t lines = 0;
  int64_t at = 0;
  for (std::size_t i = 0; i < FEntries.size(); ++i) {
    const Entry e = FEntries[i];
    const int64_t n = e.Object >= 0 ? 1 : e.Count;
    const int64_t from = std::max(First, at) - at;
    const int64_t to = std::min(Last + 1, at + n) - at;
    at += n;
    if (e.Object >= 0) {
      if (from < to && Remove(EntryRef(i, 0))) continue;
      objects.push_back(std::move(FObjects[static_cast<std::size_t>(e.Object)]));
      Entry c = e;
      c.Object = static_cast<int32_t>(objects.size()) - 1;
      kept.push_back(c);
      ++lines;
      continue;
    }
    if (from >= to || !Remove(EntryRef(i, static_cast<int32_t>(from)))) {
      kept.push_back(e);
      lines += static_cast<std::size_t>(n);
      continue;
    }
    // The lines of the run before and behind the range stay.
    int64_t textAt = e.TextStart;
    int32_t textLine = 0;
    if (from > 0) AppendSegment(kept, e, 0, static_cast<int32_t>(from), textAt, textLine);
    if (to < n) AppendSegment(kept, e, static_cast<int32_t>(to), static_cast<int32_t>(n), textAt, textLine);
    lines += static_cast<std::size_t>(n - (to - from));
  }
  FEntries = std::move(kept);
  FObjects = std::move(objects);
  FNumLines = lines;
  FStartsValid = false;
  DropStoreWhenUnused();
}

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
// The same over a list of objects and plain number lines.
void Find_BlockRange(TDatBlockIndentSet Set, const TDatLineList& Lines, int32_t& First, int32_t& Last);
void Mark_DataSeparators(TDatLineList& Lines);
