#pragma once

// DT_Ctrl_Export: the export controllers.  One controller stands for one exported data set (one curve, or one
// group of curves written as a matrix through its first member).  It fills the control record from the view of
// the graph, the curve and the export settings, marks every keyword it wants written (dsp_Export), and then
// appends the keyword lines and the number lines or binary blocks to a shared TDatExportList.  No widget is
// seen: the graph is described by the Qt-free TDatExportView that the GUI layer fills.

#include <cstdint>
#include <memory>
#include <string>
#include <vector>

#include "DT_Ctrl_Base.h"
#include "DT_ExportList.h"
#include "DT_Export_Utils.h"
#include "XG_CurveDataGraph.h"

class TBallonData;
class TCurveDataListGraph;

// One axis of the exported graph as the export writes it.
struct TDatExportAxisView {
  TUnitTypes Units = ut_SCI;
  std::string Legend;
  TMinMaxRec Range;
  TAxisTypes AxisType = dat_lin;
  TBodeTypes BodeType = btReal;  // z axes only: what the axis shows
};

// What an export needs of the graph: kind, caption, info, the x and y axes, the two z axes (left and right
// ordinate) and the curve parameter shown on the y axis.
struct TDatExportView {
  TGraphTypes GraphType = TGraphTypes::gt_Cartesian;
  std::string Caption;
  std::string Info;
  TDatExportAxisView xAxis;
  TDatExportAxisView yAxis;
  TDatExportAxisView zAxis[2];
  TCurveParamTypes ParamAsYAxis = TCurveParamTypes::cpy_x1;
};

// The company and program text of the export header ("%s: %s").
std::string Get_ExportAuthorStr();
// The build's "x.y.z bN", or "" when the build has no version numbers.
std::string Get_ExportVersionStr();

class TDatCtrlExportBase : public TDatCtrlBase {
 public:
  TDatCtrlExportBase(const TDatExportView* aView, TDatExportList* anExportList, int32_t aDataSetIndex);

  void Set_ExportSettings(const TExportSettingsRec& Value) { FExportSettings = Value; }
  // The export preferences in force (ExportPref unless the caller holds its own); not owned.
  void Set_ExportPref(const TExportPrefRec* Value) { FPref = Value; }
  const TExportSettingsRec& ExportSettings() const { return FExportSettings; }
  const TDatSettingsAnnotRec& Annots() const { return FAnnots; }

  virtual void Set_Settings();
  void HeaderToLines();
  void GraphViewToLines();

 protected:
  virtual void Set_BlockIdentifiers();
  virtual void Get_IndexRange(int32_t& aFirst, int32_t& aLast) const;
  virtual double Get_AbscValue(int32_t aIndex) const;
  virtual Complex Get_DataValue(int32_t aIndex, int32_t aCurveIndex) const;

  TExportFormatTypes Format() const { return FExportSettings.FormatType; }
  bool IsStream() const { return Format() == exf_TuroBinary; }
  bool IsPlain() const { return Format() == exf_PlainText; }
  // The index range, raising "There are no values to process" when it holds fewer than two points.
  void Get_CheckedIndexRange(int32_t& aFirst, int32_t& aLast) const;

  void Settings_Data(bool aIsVector,
                     bool aIsContPhase,
                     const std::string& aLegend,
                     TUnitTypes aValUnits,
                     TUnitTypes aAbscUnits,
                     const TDataPropRec& aProps);
  void Settings_KeepScaling();
  void Mark(TDatIntTokenTypes it) { Set_Spec(it, dsp_Export); }
  void Unmark(TDatIntTokenTypes it) { Set_Spec(it, dsp_nil); }
  bool Marked(TDatIntTokenTypes it) const { return FSpecsFile[static_cast<std::size_t>(it)] == dsp_Export; }

  std::string BoolStr(bool Value) const;
  std::string MatLabPrefix() const;
  void Add_HeaderKeyLine(TDatIntTokenTypes it, const std::string& aValue);
  void Add_SetKeyLine(TDatIntTokenTypes it, const std::string& aValue);

  void DataSettings_ToLines();
  void Scaling_ToLines();
  void AbscStart_ToLine();
  void AbscEnd_ToLine();
  void DataStart_ToLine();
  void DataEnd_ToLine();
  // Appends the value parts of a point: one number for real data, two (joined by the column separator) for
  // complex data.
  void Append_ValueText(std::string& aOut, int32_t aIndex, int32_t aCurveIndex) const;
  void SepAbsc_ToLines(int32_t aFirst, int32_t aLast);
  // The point lines of aColumns value columns (each a controller and a curve index); with aWithAbsc the abscissa
  // first.  Plain text never writes identifier lines.
  struct Column {
    const TDatCtrlExportBase* Ctrl;
    int32_t CurveIndex;
  };
  void Points_ToLines(const std::vector<Column>& aColumns, int32_t aFirst, int32_t aLast);
  void SepAbsc_ToStream(int32_t aFirst, int32_t aLast);
  void Values_ToStream(const std::vector<Column>& aColumns, int32_t aFirst, int32_t aLast);

  TDatExportList* FExportList;
  const TDatExportView* FView;
  TExportSettingsRec FExportSettings;
  TDatSettingsAnnotRec FAnnots;
  const TExportPrefRec* FPref = &ExportPref;
};

// The controller of one curve of a curves graph.  The curve and the view are not owned and must outlive it.
class TDatCtrlExportCurveBase : public TDatCtrlExportBase {
 public:
  TDatCtrlExportCurveBase(const TDatExportView* aView,
                          const TCurveDataGraph* aCD,
                          TDatExportList* anExportList,
                          int32_t aDataSetIndex);

  const TCurveDataGraph& CD() const { return *FCD; }
  std::string Get_CurveLegend() const { return FCD->LegendStr(); }
  std::string Get_OrdiLegend() const;
  bool IsExportComplex() const;
  bool Identical_Absc(const TDatCtrlExportCurveBase& Ctrl2) const;
  bool Identical_Ordi(const TDatCtrlExportCurveBase& Ctrl2) const;

  void Set_Settings() override;
  void Settings_ToLines_Single();
  void Settings_ToLines_Matrix(const std::vector<TDatCtrlExportCurveBase*>& aCtrls);
  void DataSet_ToLines();
  void Matrix_ToLines(const std::vector<TDatCtrlExportCurveBase*>& aCtrls);

  int32_t Dlg_AbscIndex = 0;
  int32_t Dlg_OrdiIndex = 0;

 protected:
  void Get_IndexRange(int32_t& aFirst, int32_t& aLast) const override;
  double Get_AbscValue(int32_t aIndex) const override;
  Complex Get_DataValue(int32_t aIndex, int32_t aCurveIndex) const override;
  void Params_Lines(const TDatParamObj& aParams);
  int32_t OrdiLocation() const;
  // The z axis of the view that describes the values: the curve's ordinate side.
  virtual int32_t ViewAxis() const { return OrdiLocation(); }

  const TCurveDataGraph* FCD;
};

class TDatCtrlExportCurve : public TDatCtrlExportCurveBase {
 public:
  using TDatCtrlExportCurveBase::TDatCtrlExportCurveBase;
};

// The controller of one point of a balloon: the point's values over the abscissa exported as a curve that the
// controller owns.  Data sets are numbered from 1 and data set k holds point k - 1, so that every point of the
// balloon is written (the stream data numbers its data sets from 1 as well).
class TDatCtrlExportBallon : public TDatCtrlExportCurveBase {
 public:
  // aAbscIndexRange: the points to write with ProcWin; valid only when its minimum is below its maximum.
  TDatCtrlExportBallon(const TDatExportView* aView,
                       TDatExportList* anExportList,
                       int32_t aDataSetIndex,
                       const TMinMaxIntRec& aAbscIndexRange);
  // The private curve := the values of point DataSetIndex - 1.
  void BallonDataToCD(const TBallonData& aBallonData);

 protected:
  void Get_IndexRange(int32_t& aFirst, int32_t& aLast) const override;
  int32_t ViewAxis() const override { return 0; }

 private:
  std::unique_ptr<TCurveDataGraph> FOwnCD;
  TMinMaxIntRec FAbscIndexRange;
};

// The controller of a whole contour: the curves of the list side by side in one data set over their common
// abscissa, the parameter lines listing the curves' parameter values.  The list is not owned.
class TDatCtrlExportContour : public TDatCtrlExportBase {
 public:
  TDatCtrlExportContour(const TDatExportView* aView,
                        const TCurveDataListGraph* aCDs,
                        TDatExportList* anExportList,
                        int32_t aDataSetIndex);

  void Set_Settings() override;
  void Parameters_ToLines();
  void Data_ToLines();

 protected:
  void Get_IndexRange(int32_t& aFirst, int32_t& aLast) const override;
  double Get_AbscValue(int32_t aIndex) const override;
  Complex Get_DataValue(int32_t aIndex, int32_t aCurveIndex) const override;

 private:
  const TCurveDataListGraph* FCDs;
};
