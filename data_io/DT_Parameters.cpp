/*
 * Keeps one value list, one formula text and one compiled parser per parameter type, all found
 * through the same slot number, and converts them to and from keyword lines, records and text. A
 * formula passes through three steps: LineStringsToParams stores its text, Setup_ParamFormula
 * expands and compiles it for a file name, and Get_Params_ValueEx evaluates it for a curve. Until
 * the second step has run, the type reads as the plain value 0. The free routines below the class
 * find numbers in file and folder names and put them into formulas.
 */
#include "DT_Parameters.h"

#include <algorithm>
#include <cmath>
#include <string_view>

#include "TextCodec.h"
#include "W_Files.h"
#include "W_Strings.h"

namespace dt_parameters {

// Check_WhichHasList and Reduce_Params walk this table, so a type missing here would never be
// reported as varying and never be reduced.
constexpr TCurveParamTypes kAllParamTypes[] = {TCurveParamTypes::cpy_x1,    TCurveParamTypes::cpy_x2,
                                               TCurveParamTypes::cpy_x3,    TCurveParamTypes::cpy_Drv,
                                               TCurveParamTypes::cpy_Param, TCurveParamTypes::cpy_Date};

// Replaces every "<placeholder><digits>" whose number k (1-based) names one of the numbers.  The digit run is read
// whole, so a ten-digit placeholder is never taken for its one-digit prefix.
std::string ReplacePlaceholders(const std::string& text, std::string_view placeholder, const TZahlVector& numbers) {
  std::string out;
  out.reserve(text.size());
  std::size_t p = 0;
  while (p < text.size()) {
    const std::size_t hit = text.find(placeholder, p);
    if (hit == std::string::npos) {
      out.append(text, p, std::string::npos);
      break;
    }
    out.append(text, p, hit - p);
    std::size_t d = hit + placeholder.size();
    while (d < text.size() && text[d] >= '0' && text[d] <= '9') ++d;
    // At most nine digits reach std::stoul, so it cannot overflow; k = 0 marks a run that names no
    // number.
    const std::string digits = text.substr(hit + placeholder.size(), d - hit - placeholder.size());
    // More than 9 digits cannot name one of the numbers of a file name; such a run stays as it is.
    const std::size_t k = (!digits.empty() && digits.size() <= 9) ? std::stoul(digits) : 0;
    // With the numbers {12, 7}, placeholder 2 becomes "7", while 0 and 3 fall to the else branch
    // and are copied unchanged.
    if (k >= 1 && k <= numbers.size()) {
      out += ParamNumberToStr(numbers[k - 1]);
    } else {
      out.append(text, hit, d - hit);
    }
    // The search goes on behind the digits in the source text, so an inserted number is never
    // searched for placeholders.
    p = d;
  }
  return out;
}

}  // namespace dt_parameters

double TDatParamObj::Get_Params_Value(TCurveParamTypes aParamType, int32_t aIndex) const {
  const TZahlVector& list = FParams[Slot(aParamType)];
  if (list.empty()) return 0.0;
  // The clamp must come before the cast: -1 cast directly would be a huge index and pick the last
  // value instead of the first. For {5, 7}, index -1 gives 5 and index 4 gives 7.
  const std::size_t i = aIndex < 0 ? 0 : static_cast<std::size_t>(aIndex);
  return i < list.size() ? list[i] : list.back();
}

double TDatParamObj::Get_Params_ValueEx(TCurveParamTypes aParamType, int32_t aIndex) {
  TNumParser& parser = FNumParsers[Slot(aParamType)];
  if (!parser.Has_Formula()) return Get_Params_Value(aParamType, aIndex);
  parser.SetVariable("Curve", static_cast<double>(aIndex) + 1.0);
  const double v = parser.Eval_Real();
  // The result goes into the first value, so Get_Params_Value and ParamsToStr afterwards show the
  // curve evaluated last. This is why the method is not const.
  TZahlVector& list = FParams[Slot(aParamType)];
  if (list.empty()) {
    list.push_back(v);
  } else {
    list[0] = v;
  }
  return v;
}

int32_t TDatParamObj::Get_NumParams() const {
  std::size_t n = 0;
  for (const TZahlVector& list : FParams) n = std::max(n, list.size());
  return static_cast<int32_t>(n);
}

int32_t TDatParamObj::Get_NumParams(TCurveParamTypes aParamType) const {
  return static_cast<int32_t>(FParams[Slot(aParamType)].size());
}

void TDatParamObj::AddValueToParams(TCurveParamTypes aParamType, double aValue) {
  FParams[Slot(aParamType)].push_back(aValue);
}

// The count is fixed before the loop, so Source may be this object: {1, 2} appended to itself ends
// as {1, 2, 1, 2}.
void TDatParamObj::Append_Params(TCurveParamTypes aParamType, const TDatParamObj& Source) {
  const int32_t n = Source.Get_NumParams(aParamType);
  for (int32_t i = 0; i < n; ++i) AddValueToParams(aParamType, Source.Get_Params_Value(aParamType, i));
}

void TDatParamObj::Append_Params(const TCurveExtParamRec& aSource) {
  if (Get_NumParams() == 0) {
    Assign_CurveExtParam(aSource);
    return;
  }
  // Read with FCoordType, not the record's own type, so that a list keeps one component order
  // throughout.
  for (int32_t k = 0; k < 6; ++k)
    FParams[static_cast<std::size_t>(k)].push_back(Get_CurveExtParamValue(k, FCoordType, aSource));
}

// Only the text of the formula is copied. The parser of this slot stays as it is until
// Setup_ParamFormula compiles the text.
void TDatParamObj::Assign_Params(TCurveParamTypes aParamType, const TDatParamObj& Source) {
  FParams[Slot(aParamType)] = Source.FParams[Slot(aParamType)];
  FFormulaStrs[Slot(aParamType)] = Source.FFormulaStrs[Slot(aParamType)];
}

void TDatParamObj::Assign_Params(int32_t NumCurves, const TZahlMatrix* ParamMat) {
  if (ParamMat == nullptr) return;
  for (std::size_t k = 0; k < FParams.size(); ++k) {
    // Cleared before the row test, so a type without a matrix row ends up empty rather than
    // keeping old values.
    FParams[k].clear();
    if (k >= ParamMat->size()) continue;
    const TZahlVector& row = (*ParamMat)[k];
    // A negative NumCurves counts as 0 here; cast directly it would become a huge size and the
    // whole row would be taken.
    const std::size_t n = std::min(row.size(), static_cast<std::size_t>(std::max(NumCurves, 0)));
    FParams[k].assign(row.begin(), row.begin() + static_cast<std::ptrdiff_t>(n));
  }
}

void TDatParamObj::Assign_CurveExtParam(const TCurveExtParamRec& aSource) {
  FCoordType = aSource.CoordType;
  FDrvIsRms = aSource.DrvIsRms;
  FCoordFront = aSource.CoordFront;
  FCoordTop = aSource.CoordTop;
  FCoordAngularFormat = at_deg;
  for (int32_t k = 0; k < 6; ++k)
    FParams[static_cast<std::size_t>(k)] = {Get_CurveExtParamValue(k, aSource.CoordType, aSource)};
}

void TDatParamObj::Assign(const TDatParamObj& Source) {
  // Without this test a self-assignment would clear each parser below before copying from it, and
  // the formulas would be lost.
  if (&Source == this) return;
  FCoordType = Source.FCoordType;
  FCoordAngularFormat = Source.FCoordAngularFormat;
  FDrvIsRms = Source.FDrvIsRms;
  FCoordFront = Source.FCoordFront;
  FCoordTop = Source.FCoordTop;
  FParams = Source.FParams;
  FFormulaStrs = Source.FFormulaStrs;
  // The compiled formulas go with their texts, so the copy evaluates what the source evaluates.
  for (std::size_t k = 0; k < FNumParsers.size(); ++k) {
    FNumParsers[k].Clear();
    FNumParsers[k].Assign(Source.FNumParsers[k]);
  }
  FLinkIDs = Source.FLinkIDs;
}

void TDatParamObj::Set_LinkIDs(const TDatLineStrings& aLine) {
  FLinkIDs.clear();
  for (const DatLineItem& item : aLine.FStrings) FLinkIDs.push_back(item.Text);
}

// The reference points into FLinkIDs, so it must not be kept across a call that replaces the
// identifiers.
const std::string& TDatParamObj::Get_LinkID(int32_t aIndex) const {
  if (aIndex < 0 || aIndex >= Get_NumLinkIDs()) throw ERangeError();
  return FLinkIDs[static_cast<std::size_t>(aIndex)];
}

// Values are appended, not replaced: a second call gives each coordinate list a second value,
// which belongs to the second curve.
void TDatParamObj::Set_Params_SphericalCoords(const T3Vector& aCoord) {
  FCoordType = gcs_Spherical;
  FCoordAngularFormat = at_deg;
  AddValueToParams(TCurveParamTypes::cpy_x1, aCoord.x);
  AddValueToParams(TCurveParamTypes::cpy_x2, aCoord.y);
  AddValueToParams(TCurveParamTypes::cpy_x3, aCoord.z);
}

void TDatParamObj::Check_WhichHasList(TCurveParamSet& aCurveParamSet) const {
  aCurveParamSet = {};
  for (const TCurveParamTypes t : dt_parameters::kAllParamTypes) {
    const TZahlVector& list = FParams[Slot(t)];
    // {3, 3, 3} does not vary, {3, 3, 4} does. A NaN differs even from another NaN, so a list with
    // one after the first value counts as varying.
    const bool varies =
        list.size() >= 2 && std::any_of(list.begin() + 1, list.end(), [&list](double v) { return v != list[0]; });
    if (FNumParsers[Slot(t)].Has_Formula() || varies) aCurveParamSet.Include(t);
  }
}

void TDatParamObj::Reduce_Params() {
  TCurveParamSet varying;
  Check_WhichHasList(varying);
  for (const TCurveParamTypes t : dt_parameters::kAllParamTypes) {
    TZahlVector& list = FParams[Slot(t)];
    // Nothing is lost for readers: {3, 3, 3} becomes {3}, and Get_Params_Value still gives 3 for
    // every index because the last value stands for all later curves.
    if (!varying.Contains(t) && list.size() > 1) list.resize(1);
  }
}

void TDatParamObj::LineStringsToParams(const TDatLineStrings& aLine, TCurveParamTypes aParamType) {
  TZahlVector& list = FParams[Slot(aParamType)];
  list.clear();
  FFormulaStrs[Slot(aParamType)].clear();
  // The old compiled formula has to go too, since Get_Params_ValueEx prefers a parser with a
  // formula to the list.
  FNumParsers[Slot(aParamType)].Clear();
  const bool hasValues = aParamType == TCurveParamTypes::cpy_Date ? aLine.Has_DateValues() : aLine.Has_NumValues();
  if (hasValues) {
    for (int32_t i = 0; i < aLine.NumberOfValues(); ++i) list.push_back(aLine.Get_NumValue(i, false));
  } else if (aLine.Has_Formula()) {
    FFormulaStrs[Slot(aParamType)] = aLine.Get_IntTokenFormula();
    list.push_back(0.0);
  }
}

void TDatParamObj::LineStringsToVector(const TDatLineStrings& aLine, T3Vector& aVector) const {
  if (!aLine.Has_NumValues()) return;
  const int32_t n = aLine.NumberOfValues();
  if (n < 1 || n > 3) return;
  const double a = aLine.Get_NumValue(0, false);
  // The 0 defaults are never stored, as the assignments below repeat the same tests on n.
  const double b = n >= 2 ? aLine.Get_NumValue(1, false) : 0.0;
  const double c = n >= 3 ? aLine.Get_NumValue(2, false) : 0.0;
  if (FCoordType == gcs_Cartesian || (FCoordType == gcs_Spherical && n == 3)) {
    aVector.x = a;
    if (n >= 2) aVector.y = b;
    if (n >= 3) aVector.z = c;
    return;
  }
  // Spherical with one or two values and every cylindrical line start at the second component; a third
  // cylindrical value is the axial one, stored first.
  aVector.y = a;
  if (n >= 2) aVector.z = b;
  if (n >= 3) aVector.x = c;
}

void TDatParamObj::LineStringsToCoordTop(const TDatLineStrings& aLine) { LineStringsToVector(aLine, FCoordTop); }

void TDatParamObj::LineStringsToCoordFront(const TDatLineStrings& aLine) { LineStringsToVector(aLine, FCoordFront); }

std::string TDatParamObj::ParamsToStr(TCurveParamTypes aParamType) const {
  std::string s;
  for (const double v : FParams[Slot(aParamType)]) {
    if (!s.empty()) s += ",";
    s += ParamNumberToStr(v);
  }
  return Trim_Separators(s);
}

std::string TDatParamObj::VectorToStr(const T3Vector& aVector) const {
  if (FCoordType == gcs_Cartesian)
    return ParamNumberToStr(aVector.x) + "," + ParamNumberToStr(aVector.y) + "," + ParamNumberToStr(aVector.z);
  // Two values are what LineStringsToVector puts back into y and z for these systems; x is not
  // written.
  return ParamNumberToStr(aVector.y) + "," + ParamNumberToStr(aVector.z);
}

std::string TDatParamObj::CoordTopToStr() const { return VectorToStr(FCoordTop); }

std::string TDatParamObj::CoordFrontToStr() const { return VectorToStr(FCoordFront); }

// FFormulaStrs keeps the unexpanded text, so a later call with another file name puts in that
// file's numbers. Types without a formula text keep their parser untouched.
void TDatParamObj::Setup_ParamFormula(const std::string& aFilename) {
  for (std::size_t k = 0; k < FNumParsers.size(); ++k) {
    if (FFormulaStrs[k].empty()) continue;
    TNumParser& parser = FNumParsers[k];
    parser.Clear();
    // The variable is declared before the text that uses it is interpreted.
    parser.MakeVariables("Curve");
    parser.Interpret(Expand_ParamFormula(FFormulaStrs[k], aFilename), 1);
  }
}

// ---------------------------------------------------------------------------------------------------------------
// Routines

double Get_CurveExtParamValue(int32_t Index, TCoordSystemTypes CoordType, const TCurveExtParamRec& Rec) {
  if (Index < 0 || Index > 5) return 0.0;
  if (CoordType == gcs_Cylindrical && Index < 3) {
    // A record holding x = 5, y = 2, z = 90 gives 2, 90, 5 for the indexes 0, 1, 2. Indexes from 3
    // on are the same in all coordinate systems.
    const double fileOrder[3] = {Rec.Coord.Radial(), Rec.Coord.Angular(), Rec.Coord.Axial()};
    return fileOrder[Index];
  }
  return Rec.Params(static_cast<TCurveParamTypes>(Index));
}

// Exponent letters are blanked as well, so "1e3" becomes "1 3" and later reads as two numbers.
std::string Blank_NonNumberChars(const std::string& Text) {
  std::string s = Text;
  for (char& c : s) {
    if (!(c == '+' || c == '-' || c == '.' || (c >= '0' && c <= '9'))) c = ' ';
  }
  return s;
}

// "H15_V-30" appends 15 and -30, since a hyphen before digits stays as their sign. Entries that do
// not convert are skipped and take no place in the numbering.
void Extract_Numbers(const std::string& Text, TZahlVector& List) {
  const std::string s = Blank_NonNumberChars(Text);
  std::size_t p = 0;
  while (p < s.size()) {
    const std::size_t b = s.find_first_not_of(' ', p);
    if (b == std::string::npos) break;
    std::size_t e = s.find(' ', b);
    if (e == std::string::npos) e = s.size();
    double v = 0.0;
    if (TryStrToDatFloat(std::string_view(s).substr(b, e - b), '.', v)) List.push_back(v);
    p = e;
  }
}

std::string Expand_ParamFormula(const std::string& Formula, const std::string& FileName) {
  // Lower case comes first because the placeholders are searched case-sensitively in lower case.
  // For the file "H15_V-30.txt", "FileName#2+Curve" becomes "-30+curve".
  std::string f = platform::AsciiLower(Formula);
  TZahlVector fileNumbers;
  TZahlVector folderNumbers;
  Extract_Numbers(Extract_FileNameNoExt(FileName), fileNumbers);
  Extract_Numbers(Extract_ParentFolderName(FileName), folderNumbers);
  f = dt_parameters::ReplacePlaceholders(f, "filename#", fileNumbers);
  return dt_parameters::ReplacePlaceholders(f, "foldername#", folderNumbers);
}

// Lists, vectors and placeholders all write their numbers through here, so a change of format
// affects all three.
std::string ParamNumberToStr(double Value) { return FloatToStr_General(Value, 15); }
