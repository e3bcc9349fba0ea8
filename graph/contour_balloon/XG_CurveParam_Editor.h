#pragma once

// TForm_Param ("Curve Parameters"): the extended parameter records (TCurveExtParamRec) of all curves of a curves or
// contour graph as a table that the user edits, fills, sorts and converts, saves to and reads from curve-parameter
// files, and that OK writes back into the curves (for a contour graph together with the parameter its y axis
// shows).  The editor works on copies: Cancel and "&Close" leave the curves untouched, and it reorders only its own
// curve list and records, never the graph's curves.
//
// Rows are sorted (stable) by the y-axis parameter on opening unless its values already ascend.  Pending cell edits
// are checked and taken into the records before every action that refills the table from them.  A recent file
// opens only under its stored full name; one that is gone leaves the list.  The folder of parameter files and the
// recent list live in the settings file ("Graphs"/"CurveParamDir", group "Graphs_ParamFiles").  GUI thread only.

#include <QCheckBox>
#include <QLabel>
#include <QMenu>
#include <QPushButton>
#include <QTabWidget>
#include <QTableWidget>

#include <array>
#include <cstdint>
#include <string>
#include <vector>

#include "W_HelpForm.h"
#include "XG_Utils.h"
#include "XG_Utils_Records.h"

class QAction;
class QMenuBar;
class TCurveDataBase;
class TMTNEdit;
class TWFileRecentMenu2;
class TWGraph_Base;
class TWGraph_Contour;

inline constexpr int32_t kParamEditorHelpContext = 1620;
inline constexpr char kParamZeroRangeError[] =
    "The parameter assigned to the y-axis has zero range.\r\nPlease specify.";
inline constexpr char kParamFullCircleQuestion[] =
    "Angular range covers 360 degrees, which makes start and end-points identical. \r\nDo you want the program to "
    "correct the range?";
inline constexpr char kParamNoAxialRange[] = "Swap to polar: There is no valid axial range to be swapped";
inline constexpr char kParamPolarHasRange[] =
    "Swap to polar: Polar has already a range.\r\nDo you want to over-write with axial angles?";
inline constexpr char kParamSortQuestion[] =
    "Sorting will sort only the data-sets but not the list of parameters, \r\nwhich eventually will yield a new "
    "assignment. \r\nContinue?";
inline constexpr char kParamRmsAmbiguous[] = "\"Driving is rms\" is ambiguous, please specify for saving";

class TForm_Param : public TForm_HelpBase {
 public:
  enum Page : int32_t { kPageParams, kPageSource };
  static constexpr int32_t kColName = 0;
  static constexpr int32_t kColDate = 6;

  TForm_Param(QWidget* aOwner, TWGraph_Base& aGraph);
  ~TForm_Param() override;

  // Loads the curves and their records from the graph.
  void Set_Param();

  // Actions (the menus, buttons and the table call them).
  bool Apply_OK();
  void Action_Open();
  void Action_Save();
  // Reads a parameter file into the records (asks All or Single first); false when nothing was read.
  bool Read_File(const std::string& aFileName);
  // A recent-file entry: read under its full name when it exists, else the entry leaves the list.
  bool Open_Recent(const std::string& aFileName, std::string& aNewName);
  void Action_Perpetuate();
  // The range dialog of a column (1..5); -1 takes the selected cell's column.
  void Action_EditRange(int32_t aColumn = -1);
  void Action_SwapPolar();
  // Makes a column (1..6) the y-axis parameter; -1 takes the selected cell's column.
  void Action_AssignYAxis(int32_t aColumn = -1);
  void Action_CoordSystem(TCoordSystemTypes aSystem);
  void Action_Sort(bool aDescending);
  void Action_Move(bool aUp);

  // State for callers and tests.
  const std::vector<TCurveDataBase*>& Curves() const { return FCDs; }
  const TCurveExtParamVector& Params() const { return FParams; }
  TCoordSystemTypes CoordSystem() const { return FCoordSystem; }
  TCurveParamTypes ParamAsYAxis() const { return FParamAsYAxis; }
  const std::string& RecentFolder() const { return FRecentFolder; }
  TWFileRecentMenu2* RecentMenu() const { return FRecentMenu; }
  // The column of a parameter and back.
  static int32_t ColumnOf(TCurveParamTypes aParam) { return static_cast<int32_t>(aParam) + 1; }
  static TCurveParamTypes ParamOf(int32_t aColumn) { return static_cast<TCurveParamTypes>(aColumn - 1); }

  QMenuBar* MenuBar = nullptr;
  QMenu* Menu_File = nullptr;
  QTabWidget* PageControl = nullptr;
  QTableWidget* Grid = nullptr;
  QLabel* Label_NumCurves = nullptr;
  QLabel* Label_System = nullptr;
  QLabel* Label_Legend = nullptr;
  QCheckBox* CheckBox_Rms = nullptr;
  QCheckBox* CheckBox_Date = nullptr;
  std::array<TMTNEdit*, 3> NEd_Top{};
  std::array<TMTNEdit*, 3> NEd_Front{};
  std::array<QLabel*, 3> Label_Top{};
  std::array<QLabel*, 3> Label_Front{};
  QPushButton* Button_OK = nullptr;
  QPushButton* Button_Cancel = nullptr;
  QPushButton* Button_Help = nullptr;
  std::array<QAction*, 3> Action_System{};

 protected:
  bool event(QEvent* aEvent) override;
  bool eventFilter(QObject* aObject, QEvent* aEvent) override;
  void resizeEvent(QResizeEvent* aEvent) override;

 private:
  void Create_Controls();
  void Create_Menus();
  void Setup_Headers();
  void Resize_Columns();
  void Fill_Names();
  void Fill_Dates();
  void Fill_Values();
  void Fill_Source();
  void Setup_SourceEdits();
  void Setup_RmsBox();
  void Enable_CheckBoxes();
  void Convert_ToSystem();
  void Sort_ByYAxis();
  // Source edits and cells valid; on failure the page and the offending control are shown.
  bool Check_Entries();
  void Apply_Entries();
  bool Check_Apply();
  void Correct_FullCircle();
  void Post_LegendRefresh();
  void Show_Legend();
  double CellValue(int32_t aRow, int32_t aColumn) const;
  int32_t SelectedColumn() const;
  void Read_Settings();
  void Write_Settings();

  TWGraph_Base& FGraph;
  TWGraph_Contour* FContour = nullptr;
  std::vector<TCurveDataBase*> FCDs;
  TCurveExtParamVector FParams;
  int32_t FNumParams = 0;
  TCoordSystemTypes FCoordSystem = gcs_Spherical;
  TCurveParamTypes FParamAsYAxis = TCurveParamTypes::cpy_x3;
  bool FIsInternal = false;
  bool FGridParamsEdited = false;
  std::string FRecentFolder;
  std::string FFilename;
  TWFileRecentMenu2* FRecentMenu = nullptr;
  // The settings are written back only after they were read, so an editor that never loaded keeps them.
  bool FSettingsRead = false;
};

// Both graph kinds' entry: the editor placed by Place_FormNextToControl with aPlaceMode, loaded, shown modally and
// freed.
void Execute_CurveParamForm(TWGraph_Base& aGraph, int32_t aPlaceMode);
// Fills the parameter entry of the contour graph's dialog registry (the other entries stay as installed).
void Install_ContourParamDialog();
