#pragma once

// DT_Export_Main: the export of one graph's data.  It builds one export controller per exported data set, lets
// them write their lines and blocks into one export line list and hands that list to a file (atomic saves), to a
// clipboard sink or to a preview text.  Curves graphs only so far: the graph is described by a TDatExportView
// and its curves are handed over by the caller.

#include <cstdint>
#include <memory>
#include <string>
#include <vector>

#include "DT_Ctrl_Export.h"
#include "DT_ExportList.h"
#include "DT_Export_Utils.h"

namespace platform {
class ClipboardSink;
}

class TExport_Main {
 public:
  // The view must outlive the driver; the settings start at the defaults of the graph's kind.
  explicit TExport_Main(const TDatExportView* aView);

  // The settings of the user settings file (section "Export_Setting"); any error is ignored and the settings stay.
  void ReadIniFile();
  void WriteIniFile() const;
  // The same on a named settings file (for callers and tests that hold their own).
  void ReadIniFile(const std::string& aIniFileName);
  void WriteIniFile(const std::string& aIniFileName) const;

  TExportSettingsRec& Settings() { return FExportSettings; }
  const TExportSettingsRec& Settings() const { return FExportSettings; }
  // The export preferences of this export: the program's defaults (ExportPref), which the designer never changes;
  // set before Setup.
  TExportPrefRec& Pref() { return FPref; }
  bool IsStream() const { return FExportSettings.FormatType == exf_TuroBinary; }
  bool IsContour() const { return Is_ContourGraph(FView->GraphType); }
  bool IsBallon() const { return Is_BallonGraph(FView->GraphType); }
  bool HasContinuous() const { return FHasContinuous; }
  bool HasProcWin() const { return FHasProcWin; }
  bool HasVector() const { return FHasVector; }

  // One controller per curve in list order, data sets numbered from 1; the curves must outlive the driver.
  void Setup(const std::vector<const TCurveDataGraph*>& aCDs);
  // One balloon controller per point of the balloon (data set k holds point k - 1); the values are copied, the
  // balloon need not outlive the driver.
  void Setup_Ballon(const TBallonData& aBallonData, const TMinMaxIntRec& aAbscIndexRange = {});
  // One contour controller (data set 1) on the contour's curve list; the list must outlive the driver.
  void Setup_Contour(const TCurveDataListGraph& aCDs);
  void Update_Settings();

  // Errors of the controllers ("There are no values to process") and of the save propagate; an existing file is
  // never left half-written.
  void SaveToFile(const std::string& aFilename);
  // SaveToFile, then for a curves export with PlainText_CopyPelmorDefImport set in the preferences the import
  // definition of the saved file as text on aSink (the full path stands where a short path name was written).
  void SaveToFile(const std::string& aFilename, platform::ClipboardSink& aSink);
  void CopyToClipboard(platform::ClipboardSink& aSink, bool aIsDelayed);
  void SetupForViewer();
  std::string Get_AsText() const { return FExportList.Get_AsText(); }
  const TDatExportList& ExportList() const { return FExportList; }
  int32_t NumCtrls() const { return static_cast<int32_t>(FCtrls.size()); }
  const TDatCtrlExportCurveBase& Ctrl(int32_t i) const { return *FCtrls[static_cast<std::size_t>(i)]; }

 private:
  enum class MatrixTarget { File, Clipboard, Viewer };
  void AllDataSets_ToList();
  void Contour_ToList();
  void DataSet_ToList(TDatCtrlExportCurveBase& aCtrl);
  void Set_CurveClasses();
  void Save_Matrix(MatrixTarget aTarget, const std::string& aFilename);
  void Save_SingleDataSets(const std::string& aFilename);
  void Save_List(const std::string& aFilename) const;

  const TDatExportView* FView;
  std::vector<std::unique_ptr<TDatCtrlExportCurveBase>> FCtrls;
  std::unique_ptr<TDatCtrlExportContour> FContour;
  TDatExportList FExportList;
  bool FHasContinuous = false;
  bool FHasVector = false;
  bool FHasProcWin = false;
  TExportSettingsRec FExportSettings;
  TExportPrefRec FPref = ExportPref;
};
