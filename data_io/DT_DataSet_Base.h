#pragma once

// DT_DataSet_Base: one imported data set.  A shared abscissa, any number of value columns over it, the curve
// informations and link identifiers of its curves, and the control record that says what the numbers mean.  The
// readers (text lines, stream data) fill it; CheckData cleans the points and CheckSettings estimates the settings;
// the import targets then ask it for abscissa values, converted complex values and curve parameters.  Every
// conversion (scaling, dB to linear, rms to peak, polar to complex, the value formula) happens when a value is
// asked for; the stored numbers stay as read.
//
// Layout of curves over columns: scalar data (Data.IsVector false) have one column per curve; vector data
// (complex or magnitude/phase formats) use columns 2c (real part, magnitude or level) and 2c + 1 (imaginary part
// or phase) for curve c.

#include <cstdint>
#include <memory>
#include <span>
#include <string>
#include <vector>

#include "DT_Ctrl_Base.h"
#include "W_NumParser.h"
#include "W_Utils.h"
#include "XG_Utils_Records.h"

// The registry that ties the link identifiers of imported curves to the objects of the program (the graph
// registry implements it).  Without a registry the identifiers stay unregistered.
class DataLinkIDRegistry {
 public:
  virtual ~DataLinkIDRegistry() = default;
  // Called once for each new identifier (LinkIDStr set); the registry may fill its other fields.
  virtual void Register_DataLinkID(TGraphLinkIDClass& aLinkID) = 0;
};
// Installs the registry (nullptr: none).  Done once at start-up (or by a test) before any import runs; the
// registry must outlive every import.
void Install_DataLinkIDRegistry(DataLinkIDRegistry* aRegistry);
DataLinkIDRegistry* Get_DataLinkIDRegistry();

// Check numbers of the data-set stores (EMTSystem): an abscissa index or a value index outside the allocation.
inline constexpr int32_t kCheckDataSetAbscIndex = 4101;
inline constexpr int32_t kCheckDataSetValueIndex = 4102;

// A column of a data set: a block of Alloc_ZeroedLargePageBlock (from 4 MB on a mapping of its own on large pages,
// so that a large import faults its columns in by a few faults whatever the heap held before), freed with its size.
struct TDatColumnFree {
  std::size_t Bytes = 0;
  void operator()(double* Data) const noexcept { Free_LargePageBlock(Data, Bytes); }
};
using TDatColumn = std::unique_ptr<double[], TDatColumnFree>;

// One data set.  It owns its columns, its control record (made by the subclass), its value-formula parser, its
// link identifiers and its curve informations.  An identity type; one thread at a time.
class TDatDataSetBase : public TObject {
 public:
  TDatDataSetBase() = default;
  ~TDatDataSetBase() override;
  TDatDataSetBase(const TDatDataSetBase&) = delete;
  TDatDataSetBase& operator=(const TDatDataSetBase&) = delete;

  // ---- Storage.  Columns are raw arrays of doubles (TDatColumn), each allocated once at its final size and
  // zero-filled.
  // Frees the abscissa and every column; afterwards nothing is allocated.
  virtual void FreeValues();
  // Clears the curve informations; with an abscissa allocated, aNumColumns zero-filled columns of its length.
  // The abscissa must be allocated first.  Exception "Out of memory" when a column cannot be had; afterwards the
  // heap limit is checked (Check_HeapLimit).
  virtual void Alloc_Values(int32_t aNumColumns);
  // N zero-filled abscissa values (N <= 0: nothing); FNx := N; columns allocated before are freed.  Failures as
  // Alloc_Values.
  void Alloc_xAxis(int32_t N);
  // The stores check their indices against the allocation: EMTSystem kCheckDataSetAbscIndex or
  // kCheckDataSetValueIndex, never a write past the arrays.
  void Set_xAxisValue(int32_t XIndex, double Value);
  void Set_Value(int32_t Column, int32_t XIndex, double Value);
  // The stored numbers as read (the same index checks).
  double Get_StoredAbscissa(int32_t XIndex) const;
  double Get_StoredValue(int32_t Column, int32_t XIndex) const;

  // ---- Checks, run once after reading
  // Cleans the points: every point with a NaN or infinite abscissa or value (or the no-value number kNoValue) is
  // removed, the points are sorted by ascending abscissa (ties in no particular order), and runs of abscissas
  // equal within 1e-12 relative are merged into their means (unless Files.Interp.SkipUniqueAbscCheck).  Each
  // step that changes something reports the count in the history and as a hint; without points or columns the
  // hint is "No data-values found.".
  virtual void CheckData();
  // Builds the link identifiers; then, unless the data set is command-only, exchanges data and after-import
  // scaling and lets the control estimate the settings from the ranges and the slope of the values.
  virtual void CheckSettings();

  // ---- Values
  int32_t Get_NumAbsc() const { return FNx; }
  int32_t Get_NumColumns() const { return FNy; }
  // FNy div 2 for vector data, else FNy; Exception "No data-values found." for none.
  int32_t Get_NumCurves() const;
  int32_t Get_NumLinkIDs() const { return static_cast<int32_t>(FLinkIDs.size()); }
  // The stored abscissa, stretched and shifted by Scaling_Pre.XAxis when that scales.
  double Get_xAxisValue(int32_t XIndex) const;
  // Minimum and maximum of Get_xAxisValue; (0, 0) with fewer than 2 points.
  TMinMaxRec Get_xRange() const;
  // The converted value of curve YIndex at point XIndex: value and phase scaling, dB to linear, rms to peak,
  // magnitude and phase to a complex number, then the value formula (variables "z" and "x").  A magnitude/phase
  // data set with continuous phase and no formula delivers (magnitude, phase in degrees); every other data set a
  // complex value.  Formula errors raise ENumParser.
  Complex Get_Value(int32_t XIndex, int32_t YIndex);
  // Get_Value at the points First .. First + Count - 1 of curve YIndex into Values, the same values and errors
  // (an error raised at its point, the values before it written); the value formula runs over blocks of points.
  void Get_Values(int32_t YIndex, int32_t First, int32_t Count, Complex* Values);
  // The stored value of a column with the value scaling.
  double Get_ScaledOrdinate(int32_t XIndex, int32_t Column) const;
  // The ranges of column 0 and of column 1 (when there is one) over the scaled values of points 1 .. FNx - 1 (the
  // first point is left out), as the estimation gets them; (0, 0) with fewer than 2 points.
  void Get_OrdinateRanges(TMinMaxRec& aRange1, TMinMaxRec& aRange2) const;

  // ---- Parameters, informations and link identifiers of the curves
  int32_t Get_NumParameters() const;
  // The parameters of one curve (Get_CurveExtParam of the control); the one shown on the y axis is stretched and
  // shifted by Scaling_Pre.YAxis when that scales.
  TCurveExtParamRec Get_Parameters(int32_t aCurveIndex);
  void Setup_ParamFormula() { FCtrl->Setup_ParamFormula(); }
  void Add_CurveInfo(const std::string& aValue) { FCurveInfos.push_back(aValue); }
  // "" when there are fewer informations.
  std::string Get_CurveInfo(int32_t YIndex) const;
  // nullptr without identifiers; the only one when there is one (it serves every curve); else that curve's, and
  // Exception "Number of curve-identifiers does not fit number of curves" when there are too few.
  const TGraphLinkIDClass* Get_CurveLinkID(int32_t YIndex) const;
  std::string Get_CurveLinkIDStr(int32_t YIndex) const;

  // ---- Of the control
  TDatCtrlBase& Ctrl() { return *FCtrl; }
  const TDatCtrlBase& Ctrl() const { return *FCtrl; }
  int32_t DataSetIndex() const { return FCtrl->DataSetIndex(); }
  bool WantsDialog() const { return FCtrl->WantsDialog(); }
  void SetWantsDialog(bool Value) { FCtrl->SetWantsDialog(Value); }
  bool IsBinary() const { return FCtrl->FileType() == ift_Binary; }
  bool IsText() const { return FCtrl->FileType() == ift_Text; }
  bool IsInterface() const { return FCtrl->IsInterface; }
  std::string DataSetDescr() const { return FCtrl->DataSetDescr(); }
  TGraphTypes Get_GraphType() const { return FCtrl->GraphView.GraphType; }
  const std::string& Get_GraphGroup() const { return FCtrl->GraphView.GraphGroup; }

  bool Dlg_Skip = false;        // the data set is to be left out (not used by the data library)
  bool GraphRightOrdi = false;  // its curves go to the right-hand ordinate of a curve graph
  int32_t Tag = 0;              // free for users of the data set

 protected:
  // The phase conversions and dB levels of Get_Value.
  double Scale_Value(double v) const;
  Complex Scale_ComplexValue(const Complex& z) const;
  double Scale_Phase(double f, double p) const;
  Complex Scale_ComplexPhase(double f, const Complex& z) const;
  double LevelToLinear(double L) const;

  std::unique_ptr<TNumParser> FProc_Formula_NumParser;  // created on first use
  std::vector<std::unique_ptr<TGraphLinkIDClass>> FLinkIDs;
  std::unique_ptr<TDatCtrlBase> FCtrl;              // created by the subclass
  std::vector<TDatColumn> FValuesT;  // column c, point i
  TDatColumn FXAxis;
  int32_t FNx = 0;
  int32_t FNy = 0;
  int32_t FNxMem = 0;
  int32_t FNyMem = 0;
  TStringVector FCurveInfos;

 private:
  // Get_Value up to its formula: the converted value, the abscissa x the formula receives and whether a formula
  // follows (the formula is parsed at the first call).
  Complex Get_ValueBeforeFormula(int32_t XIndex, int32_t YIndex, double& x, bool& hasFormula);

  // What one look at every point finds (on threads for many): a value that is not finite or the no-value number,
  // a pair out of order, and (when Merge) neighbours equal within the merge tolerance, the only case in which
  // Combine_NonUniqueAbsc merges points (its run search compares each abscissa with the last distinct one, which
  // is its neighbour while none are equal).
  struct PointLook {
    bool AnyBad = false;
    bool Unsorted = false;
    bool AnyEqual = false;
  };
  PointLook Look_AtPoints(bool Merge) const;
  // The passes of CheckData, each run where the look found its work.
  void Remove_NaNs();
  void Sort_Abscissa();
  void Combine_NonUniqueAbsc();
  void Setup_LinkIDs();
  void Report(const std::string& aText);
};

// The sum of Get_NumCurves over the list.
int32_t TotalNumCurves(std::span<TDatDataSetBase* const> DataSets);
// The point count of the first data set (0 for none).  Every further data set k (0-based) must have as many
// points, else Exception "Number of points in data set (%d) not consistant to other data sets.", and the same
// scaled abscissas to 6 significant digits, else Exception "Abscissa values in data set (%d) not consistant to
// other data sets.".
int32_t Check_AbscConsistency(std::span<TDatDataSetBase* const> DataSets);
