/*
 * Turns a graph's curves, balloon points or contour into export items and sends them to files, a
 * clipboard sink or a preview. A Setup method comes first: it builds the controllers, which write
 * into the shared FExportList, and hands them the settings through Update_Settings. Each output
 * method then refills that list through the controllers before saving or copying it. FCtrls and
 * FContour are alternatives, so every Setup method empties both, and the output methods look at
 * FContour first.
 */
#include "DT_Export_Main.h"

#include <algorithm>

#include "ClipboardSink.h"
#include "DT_IniFiles.h"
#include "W_Files.h"
#include "W_IniFiles.h"
#include "W_Strings.h"
#include "W_Utils.h"
#include "XG_Ballon_Data.h"
#include "XG_CurveDataListGraph.h"

TExport_Main::TExport_Main(const TDatExportView* aView) : FView(aView) {
  // IsContour and IsBallon read FView, so it has to be set before this call.
  Init_ExportSettingsRec(FExportSettings, IsContour(), IsBallon());
}

void TExport_Main::ReadIniFile() {
  try {
    std::unique_ptr<platform::IniFile> ini = Create_UserIniFile();
    ReadExportSettings(*ini, IsContour(), IsBallon(), FExportSettings);
  } catch (...) {  // a settings file that cannot be read leaves the settings as they are
  }
}

void TExport_Main::WriteIniFile() const {
  try {
    std::unique_ptr<platform::IniFile> ini = Create_UserIniFile();
    WriteExportSettings(*ini, IsContour(), IsBallon(), FExportSettings);
  } catch (...) {  // the settings are a convenience; the export itself has been done
  }
}

void TExport_Main::ReadIniFile(const std::string& aIniFileName) {
  try {
    platform::IniFile ini(aIniFileName);
    ReadExportSettings(ini, IsContour(), IsBallon(), FExportSettings);
  } catch (...) {
  }
}

void TExport_Main::WriteIniFile(const std::string& aIniFileName) const {
  try {
    platform::IniFile ini(aIniFileName);
    WriteExportSettings(ini, IsContour(), IsBallon(), FExportSettings);
  } catch (...) {
  }
}

void TExport_Main::Setup(const std::vector<const TCurveDataGraph*>& aCDs) {
  FCtrls.clear();
  // A contour left from an earlier setup would win over the new curves, because the output methods
  // test FContour before FCtrls.
  FContour.reset();
  FHasContinuous = FHasVector = FHasProcWin = false;
  int32_t index = 1;
  for (const TCurveDataGraph* cd : aCDs) {
    FCtrls.push_back(std::make_unique<TDatCtrlExportCurve>(FView, cd, &FExportList, index++));
    FHasProcWin = FHasProcWin || cd->IsProcWinActive(false);
    FHasContinuous = FHasContinuous || cd->IsContPhase();
    FHasVector = FHasVector || cd->IsVector();
  }
  Update_Settings();
}

void TExport_Main::Setup_Ballon(const TBallonData& aBallonData, const TMinMaxIntRec& aAbscIndexRange) {
  FCtrls.clear();
  FContour.reset();
  FHasContinuous = FHasVector = FHasProcWin = false;
  for (int32_t p = 0; p < aBallonData.NumPoints(); ++p) {
    auto c = std::make_unique<TDatCtrlExportBallon>(FView, &FExportList, p + 1, aAbscIndexRange);
    // The values must be loaded before the flags below are read from the controller's own curve
    // data.
    c->BallonDataToCD(aBallonData);
    FHasContinuous = FHasContinuous || c->CD().IsContPhase();
    FHasVector = FHasVector || c->CD().IsVector();
    // The pointer c is empty after the move, so this stays the last use of it.
    FCtrls.push_back(std::move(c));
  }
  // Only a range of at least two indices counts: 5..9 sets the flag, 5..5 does not.
  FHasProcWin = aAbscIndexRange.min < aAbscIndexRange.max;
  Update_Settings();
}

void TExport_Main::Setup_Contour(const TCurveDataListGraph& aCDs) {
  FCtrls.clear();
  FContour = std::make_unique<TDatCtrlExportContour>(FView, &aCDs, &FExportList, 1);
  FHasProcWin = aCDs.IsProcWinActive(false);
  FHasVector = aCDs.IsVector();
  // The count test guards Get_Curve(0) against an empty list. The first curve alone decides for
  // the whole contour.
  FHasContinuous = aCDs.Get_NumCurves() > 0 && aCDs.Get_Curve(0)->IsContPhase();
  Update_Settings();
}

// Call this again after changing Settings() or Pref() so that existing controllers are handed the
// new values. Set_Settings runs last, once both records have been passed on.
void TExport_Main::Update_Settings() {
  for (auto& c : FCtrls) {
    c->Set_ExportPref(&FPref);
    c->Set_ExportSettings(FExportSettings);
    c->Set_Settings();
  }
  if (FContour) {
    FContour->Set_ExportPref(&FPref);
    FContour->Set_ExportSettings(FExportSettings);
    FContour->Set_Settings();
  }
}

// Needs FContour; callers test it first. The order of the calls is the order of the lines in the
// text form.
void TExport_Main::Contour_ToList() {
  FExportList.Clear();
  FContour->HeaderToLines();
  FContour->GraphViewToLines();
  FContour->Parameters_ToLines();
  FContour->Data_ToLines();
}

void TExport_Main::AllDataSets_ToList() {
  FExportList.Clear();
  for (std::size_t k = 0; k < FCtrls.size(); ++k) {
    TDatCtrlExportCurveBase& c = *FCtrls[k];
    // The header and graph view describe the whole export, so only the first controller writes
    // them.
    if (k == 0) {
      c.HeaderToLines();
      c.GraphViewToLines();
    }
    c.Settings_ToLines_Single();
    c.DataSet_ToLines();
    Check_HeapLimit(0);
    FExportList.AddBlank(false);
  }
}

// Clears the list and writes header and graph view again, so that the result stands alone as one
// file.
void TExport_Main::DataSet_ToList(TDatCtrlExportCurveBase& aCtrl) {
  FExportList.Clear();
  aCtrl.HeaderToLines();
  aCtrl.GraphViewToLines();
  aCtrl.Settings_ToLines_Single();
  aCtrl.DataSet_ToLines();
}

// Numbers the distinct abscissas and ordinates from 1, with 0 meaning not yet assigned. A curve
// takes the class of the first earlier curve with an identical axis, else the next free number.
// Curves with abscissas A, A, B, A and ordinates P, Q, P, P get abscissa classes 1, 1, 2, 1 and
// ordinate classes 1, 2, 1, 1.
void TExport_Main::Set_CurveClasses() {
  int32_t nextAbsc = 1, nextOrdi = 1;
  for (std::size_t k = 0; k < FCtrls.size(); ++k) {
    TDatCtrlExportCurveBase& c = *FCtrls[k];
    c.Dlg_AbscIndex = 0;
    c.Dlg_OrdiIndex = 0;
    for (std::size_t j = 0; j < k && (c.Dlg_AbscIndex == 0 || c.Dlg_OrdiIndex == 0); ++j) {
      if (c.Dlg_AbscIndex == 0 && c.Identical_Absc(*FCtrls[j])) c.Dlg_AbscIndex = FCtrls[j]->Dlg_AbscIndex;
      if (c.Dlg_OrdiIndex == 0 && c.Identical_Ordi(*FCtrls[j])) c.Dlg_OrdiIndex = FCtrls[j]->Dlg_OrdiIndex;
    }
    if (c.Dlg_AbscIndex == 0) c.Dlg_AbscIndex = nextAbsc++;
    if (c.Dlg_OrdiIndex == 0) c.Dlg_OrdiIndex = nextOrdi++;
  }
}

void TExport_Main::Save_Matrix(MatrixTarget aTarget, const std::string& aFilename) {
  // The destructor puts FCtrls back into data-set order on every way out, exceptions included.
  // Other methods take the front controller as the first data set.
  struct RestoreOrder {
    std::vector<std::unique_ptr<TDatCtrlExportCurveBase>>& ctrls;
    ~RestoreOrder() {
      std::stable_sort(ctrls.begin(), ctrls.end(),
                       [](const auto& a, const auto& b) { return a->DataSetIndex() < b->DataSetIndex(); });
    }
  } restore{FCtrls};

  Set_CurveClasses();
  // Sorting makes curves of equal classes neighbours, so the grouping below need only compare with
  // the last group. In the example at Set_CurveClasses the order becomes curve 3, then 1 and 4,
  // then 2, which gives three groups.
  std::stable_sort(FCtrls.begin(), FCtrls.end(), [](const auto& a, const auto& b) {
    if (a->Dlg_OrdiIndex != b->Dlg_OrdiIndex) return a->Dlg_OrdiIndex < b->Dlg_OrdiIndex;
    return a->Dlg_AbscIndex > b->Dlg_AbscIndex;
  });
  std::vector<std::vector<TDatCtrlExportCurveBase*>> groups;
  for (auto& c : FCtrls) {
    if (groups.empty() || groups.back().front()->Dlg_OrdiIndex != c->Dlg_OrdiIndex ||
        groups.back().front()->Dlg_AbscIndex != c->Dlg_AbscIndex)
      groups.emplace_back();
    groups.back().push_back(c.get());
  }
  for (auto& g : groups)
    std::stable_sort(g.begin(), g.end(), [](auto* a, auto* b) { return a->DataSetIndex() < b->DataSetIndex(); });

  const std::size_t numGroups =
      aTarget == MatrixTarget::Viewer ? std::min<std::size_t>(1, groups.size()) : groups.size();
  // The clipboard and the viewer take one list holding all written groups; a file export splits
  // only when SingleFile is off and the groups are not exactly one.
  const bool oneList = aTarget != MatrixTarget::File || FExportSettings.SingleFile || groups.size() == 1;

  // Each numbered file is saved (atomically) as soon as its group is written: a failing group leaves the files of
  // the groups before it complete and creates no file of its own.
  FExportList.Clear();
  for (std::size_t g = 0; g < numGroups; ++g) {
    Check_HeapLimit(0);
    TDatCtrlExportCurveBase& first = *groups[g].front();
    if (!oneList) FExportList.Clear();
    if (!oneList || g == 0) first.HeaderToLines();
    first.GraphViewToLines();
    first.Settings_ToLines_Matrix(groups[g]);
    first.Matrix_ToLines(groups[g]);
    if (oneList) {
      FExportList.AddBlank(false);
    } else {
      Save_List(Make_NumberedFileName(aFilename, static_cast<int32_t>(g + 1)));
    }
  }
  // For the clipboard and the viewer nothing is saved: the filled list is the result, and the
  // caller goes on with it.
  if (aTarget == MatrixTarget::File && oneList) Save_List(aFilename);
}

void TExport_Main::Save_List(const std::string& aFilename) const {
  if (IsStream())
    FExportList.SaveToFile_Stream(aFilename);
  else
    FExportList.SaveToFile_Lines(aFilename);
}

void TExport_Main::Save_SingleDataSets(const std::string& aFilename) {
  // A single data set keeps the plain file name even with SingleFile off; numbering starts only
  // with two or more, where data set 1 gets number 1.
  if (FExportSettings.SingleFile || FCtrls.size() <= 1) {
    AllDataSets_ToList();
    Save_List(aFilename);
    return;
  }
  for (std::size_t k = 0; k < FCtrls.size(); ++k) {
    Check_HeapLimit(0);
    DataSet_ToList(*FCtrls[k]);
    Save_List(Make_NumberedFileName(aFilename, static_cast<int32_t>(k + 1)));
  }
}

void TExport_Main::SaveToFile(const std::string& aFilename) {
  // Set before the export, so the folder is remembered in the settings even when the save fails.
  FExportSettings.RecentFolder = Extract_FileFolder(aFilename);
  if (FContour) {
    Contour_ToList();
    Save_List(aFilename);
    return;
  }
  if (FExportSettings.TryMatrix && !IsBallon())
    Save_Matrix(MatrixTarget::File, aFilename);
  else
    Save_SingleDataSets(aFilename);
}

void TExport_Main::SaveToFile(const std::string& aFilename, platform::ClipboardSink& aSink) {
  // The file is saved first; if that throws, the sink is not touched.
  SaveToFile(aFilename);
  if (FContour || IsBallon() || FCtrls.empty() || !FPref.PlainText_CopyPelmorDefImport) return;
  // Only the first curve supplies the legends and the complex mark, even when several were
  // exported.
  const TDatCtrlExportCurveBase& c = *FCtrls.front();
  auto quoted = [](const std::string& t) { return "'" + Trim_White(t) + "'"; };
  const std::string text = "Def_Import  " + quoted(c.Get_OrdiLegend()) + "\r\n  Legend=" + quoted(c.Get_CurveLegend()) +
                           "\r\n  Filename='" + aFilename + "'\r\n  " + (c.IsExportComplex() ? "Complex" : "");
  const platform::ClipboardSinkScope scope(aSink);
  aSink.PutText(text);
}

void TExport_Main::CopyToClipboard(platform::ClipboardSink& aSink, bool aIsDelayed) {
  if (FContour)
    Contour_ToList();
  else if (FExportSettings.TryMatrix && !IsBallon())
    Save_Matrix(MatrixTarget::Clipboard, "");
  else
    AllDataSets_ToList();
  if (aIsDelayed)
    FExportList.CopyToClipBoard_Delayed(aSink, IsStream());
  else
    FExportList.CopyToClipBoard(aSink, IsStream());
  // Get_AsText returns an empty text after a copy. If the copy throws, the list stays filled until
  // the next export clears it.
  FExportList.Clear();
}

// Leaves the list filled for Get_AsText. To keep the preview short, only the first matrix group or
// first data set is rendered, while a contour is rendered whole.
void TExport_Main::SetupForViewer() {
  if (FContour) {
    Contour_ToList();
  } else if (FExportSettings.TryMatrix && !IsBallon()) {
    Save_Matrix(MatrixTarget::Viewer, "");
  } else if (!FCtrls.empty()) {
    DataSet_ToList(*FCtrls.front());
  } else {
    // Without this, the preview would still show the items of an earlier export.
    FExportList.Clear();
  }
}
