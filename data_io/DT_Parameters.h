#pragma once

// DT_Parameters: the curve parameters of one imported or exported data set.  A data set carries up to six
// parameters per curve (the three coordinates x1, x2, x3 of the measuring point, the driving value, a free
// parameter and a date), the coordinate system of the coordinates with the orientation of the source (top and
// front vectors), the unit of its angles and the link identifiers that tie curves to other objects.  Per
// parameter type a data set gives either one value per curve, one value for every curve, or a formula evaluated
// per curve (variable "Curve", the curve number from 1).  Import control files and data-file headers fill it
// through keyword lines; the data sets and the export controllers read it.
//
// Number texts (ParamsToStr, CoordTopToStr, CoordFrontToStr and the numbers Expand_ParamFormula puts into a
// formula) use '.' and up to 15 significant digits whatever the process locale is, so that a list written here
// reads back as the same values.
//
// Cylindrical coordinates stand in files in the order Radial, Angular, Axial; a TCurveExtParamRec stores them as
// (Axial, Radial, Angular) (Reorder_CylindricalCoords on import, Get_CurveExtParamValue on export).

#include <array>
#include <cstdint>
#include <string>

#include "DT_LineStrings.h"
#include "W_NumParser.h"
#include "W_Utils.h"
#include "XG_Utils.h"
#include "XG_Utils_Records.h"

// The parameters of one data set.  It owns its six value lists, its six formula parsers and the link list.
// Identity type (the parsers cannot be copied): Assign makes a full copy.  One thread at a time.
class TDatParamObj : public TObject {
 public:
  TDatParamObj() = default;
  TDatParamObj(const TDatParamObj&) = delete;
  TDatParamObj& operator=(const TDatParamObj&) = delete;

  // Value aIndex of a list of n values: value aIndex when aIndex < n, else the last value (one value stands for
  // every curve); 0 for an empty list.  A negative index reads the first value.
  double Get_Params_Value(TCurveParamTypes aParamType, int32_t aIndex) const;
  // With a formula in the type's parser: the variable "Curve" := aIndex + 1, the formula evaluated as a real
  // number, stored as the list's first value and returned; without formula Get_Params_Value.  Formula errors
  // raise the parser's ENumParser.
  double Get_Params_ValueEx(TCurveParamTypes aParamType, int32_t aIndex);
  // The largest value count of the six lists, and the count of one list.
  int32_t Get_NumParams() const;
  int32_t Get_NumParams(TCurveParamTypes aParamType) const;
  void AddValueToParams(TCurveParamTypes aParamType, double aValue);
  // Appends every value of Source's list aParamType.
  void Append_Params(TCurveParamTypes aParamType, const TDatParamObj& Source);
  // When no list holds a value yet: Assign_CurveExtParam.  Else one value is appended to each of the six lists,
  // taken from the record with this object's coordinate type (Get_CurveExtParamValue).
  void Append_Params(const TCurveExtParamRec& aSource);
  // List aParamType := Source's values, with Source's formula text of that type.
  void Assign_Params(TCurveParamTypes aParamType, const TDatParamObj& Source);
  // Every list is cleared; row k of the matrix (when there is one) gives list k (cpy ordinal) its first
  // NumCurves values (fewer when the row is shorter).  nullptr: nothing happens.
  void Assign_Params(int32_t NumCurves, const TZahlMatrix* ParamMat);
  // Coordinate type, DrvIsRms, front and top from the record, angular format at_deg; each list becomes exactly
  // one value, taken with Get_CurveExtParamValue in the record's coordinate type.
  void Assign_CurveExtParam(const TCurveExtParamRec& aSource);
  // Coordinate type, angular format, DrvIsRms, front, top, the six lists with their formula texts and compiled
  // formulas, and the link identifiers.
  void Assign(const TDatParamObj& Source);

  void Assign_LinkIDs(const TDatParamObj& aSource) { FLinkIDs = aSource.FLinkIDs; }
  // The link identifiers := the value items of a keyword line.
  void Set_LinkIDs(const TDatLineStrings& aLine);
  int32_t Get_NumLinkIDs() const { return static_cast<int32_t>(FLinkIDs.size()); }
  // ERangeError for an index outside 0 .. Get_NumLinkIDs - 1.
  const std::string& Get_LinkID(int32_t aIndex) const;

  TCoordSystemTypes CoordType() const { return FCoordType; }
  const T3Vector& CoordTop() const { return FCoordTop; }
  const T3Vector& CoordFront() const { return FCoordFront; }
  TAngularTypes CoordAngularFormat() const { return FCoordAngularFormat; }
  bool DrvIsRms() const { return FDrvIsRms; }
  const std::string& FormulaStr(TCurveParamTypes aParamType) const { return FFormulaStrs[Slot(aParamType)]; }
  void Set_CoordType(TCoordSystemTypes aValue) { FCoordType = aValue; }
  void Set_CoordTop(const T3Vector& aValue) { FCoordTop = aValue; }
  void Set_CoordFront(const T3Vector& aValue) { FCoordFront = aValue; }
  void Set_CoordAngularFormat(TAngularTypes aValue) { FCoordAngularFormat = aValue; }
  void Set_DrvIsRms(bool aValue) { FDrvIsRms = aValue; }
  // gcs_Spherical, at_deg, and the vector's x, y, z appended to x1, x2, x3.
  void Set_Params_SphericalCoords(const T3Vector& aCoord);

  // The types that vary per curve: a compiled formula, or at least two values of which one after the first
  // differs from the first.
  void Check_WhichHasList(TCurveParamSet& aCurveParamSet) const;
  // Every list whose type does not vary keeps only its first value.
  void Reduce_Params();

  // A keyword line's values for one type.  The list is cleared and the formula emptied; for cpy_Date a line
  // with date values, for the other types a line with number values, appends every value (a NaN as 0);
  // otherwise a line with a formula keeps the formula text and the list gets the one value 0 that
  // Get_Params_ValueEx overwrites.
  void LineStringsToParams(const TDatLineStrings& aLine, TCurveParamTypes aParamType);
  // A line with one, two or three numbers sets components of the top (front) vector:
  //   values   Cartesian        Spherical        Cylindrical
  //   1        x                y                y
  //   2        x, y             y, z             y, z
  //   3        x, y, z          x, y, z          y, z, x
  // Other counts and lines without numbers change nothing.
  void LineStringsToCoordTop(const TDatLineStrings& aLine);
  void LineStringsToCoordFront(const TDatLineStrings& aLine);
  // The list's values joined by ",".
  std::string ParamsToStr(TCurveParamTypes aParamType) const;
  // Cartesian: the three components joined by ","; spherical and cylindrical: the second and third.
  std::string CoordTopToStr() const;
  std::string CoordFrontToStr() const;
  // For each type with a formula text: the text expanded with the numbers of aFilename (Expand_ParamFormula),
  // the type's parser cleared, given the variable "Curve" and the expanded formula.  A formula that does not
  // compile raises the parser's ENumParser.
  void Setup_ParamFormula(const std::string& aFilename);

 private:
  static std::size_t Slot(TCurveParamTypes t) { return static_cast<std::size_t>(t); }
  void LineStringsToVector(const TDatLineStrings& aLine, T3Vector& aVector) const;
  std::string VectorToStr(const T3Vector& aVector) const;

  TCoordSystemTypes FCoordType = gcs_Cartesian;
  T3Vector FCoordTop;
  T3Vector FCoordFront;
  TAngularTypes FCoordAngularFormat = at_deg;
  bool FDrvIsRms = false;
  std::array<TZahlVector, 6> FParams;       // indexed by TCurveParamTypes
  std::array<std::string, 6> FFormulaStrs;  // indexed by TCurveParamTypes; empty: no formula
  std::array<TNumParser, 6> FNumParsers;    // indexed by TCurveParamTypes
  TStringVector FLinkIDs;
};

// Parameter Index (0 to 5: x1, x2, x3, Drv, Param, Date) of a record.  For gcs_Cylindrical the coordinates come
// out in file order Radial, Angular, Axial: index 0 gives Coord.y, 1 Coord.z, 2 Coord.x (undoing
// Reorder_CylindricalCoords).  An index outside 0 .. 5 gives 0.
double Get_CurveExtParamValue(int32_t Index, TCoordSystemTypes CoordType, const TCurveExtParamRec& Rec);
// A copy with every character other than '+', '-', '.' and '0'..'9' made a blank (each byte of a multi-byte
// character too).
std::string Blank_NonNumberChars(const std::string& Text);
// The blank-separated entries of Blank_NonNumberChars(Text) that read as numbers, appended to List in order.
void Extract_Numbers(const std::string& Text, TZahlVector& List);
// The formula in lower case with every "filename#k" replaced by the k-th number of the file's name (without
// folder and extension) and every "foldername#k" by the k-th number of the name of the folder that holds the
// file (k from 1; the whole digit run after '#' is k, so "filename#10" is never read as "filename#1").  A
// placeholder whose k has no number stays as it is.
std::string Expand_ParamFormula(const std::string& Formula, const std::string& FileName);
// A number as the parameter lists and formula substitutions write it: '.', up to 15 significant digits.
std::string ParamNumberToStr(double Value);
