#pragma once

// TForm_BallonLayout: "Balloon Layout" of a balloon graph (help 1400).  Edits the parts of the graph's layout
// style a balloon uses (legend layout, units, grid style, coordinate axis, z decimals, colour scale, contour type,
// user icon), the mesh-view set and the visibility of markers and annotations.  Every change applies to the graph
// at once; the dialog closes with "Close".  The last tab is remembered for the program run.  Runs modally from the
// graph's Execute_Layout (through Install_BallonGraphForms), or embedded: owned by a balloon range dialog, a tool
// window shown without modal state by RangeDialog_Show (it then takes input while its range dialog is modal) and
// hidden by "Close"; its "&Range..." brings the owning range dialog to the front.

#include <QButtonGroup>
#include <QCheckBox>
#include <QComboBox>
#include <QGroupBox>
#include <QLabel>
#include <QListWidget>
#include <QPushButton>
#include <QRadioButton>
#include <QSpinBox>
#include <QTabWidget>
#include <QToolButton>

#include <array>
#include <cstdint>
#include <memory>

#include "W_HelpForm.h"
#include "XG_ContourColors.h"
#include "XG_ContourColors_Draw.h"

class TWGraph_Ballon;

class TForm_BallonLayout : public TForm_HelpBase {
 public:
  // Embedded when aOwner is a balloon range dialog; without an owner the graph owns it.
  explicit TForm_BallonLayout(TWGraph_Ballon& aGraph, QWidget* aOwner = nullptr);
  ~TForm_BallonLayout() override;

  // Loads every control from the graph and its layout style.
  void Set_Param();
  bool IsEmbedded() const { return FEmbedded; }
  // Embedded: reloads and shows the dialog without modal state.
  void RangeDialog_Show();

  QTabWidget* Tabs() const { return FTabs; }
  QComboBox* Combo_UnitBrackets() const { return FCombo_UnitBrackets; }
  QCheckBox* Check_ShowBodeType() const { return FCheck_ShowBodeType; }
  QRadioButton* Radio_LegendLayout(int32_t i) const { return FRadio_LegendLayout[i]; }
  QRadioButton* Radio_HeaderAlign(int32_t i) const { return FRadio_HeaderAlign[i]; }
  QCheckBox* Check_ShowCoordAxis() const { return FCheck_ShowCoordAxis; }
  // bmv_Contour, bmv_Mesh, bmv_Points.
  QCheckBox* Check_Mesh(int32_t i) const { return FCheck_Mesh[i]; }
  QPushButton* Button_ExportMesh() const { return FButton_ExportMesh; }
  // gsb_GridLabels, gsb_Labels, gsb_Grid, gsb_None.
  QToolButton* Button_GridStyle(int32_t i) const { return FButton_GridStyle[i]; }
  QGroupBox* Group_GridStyle() const { return FGroup_GridStyle; }
  QSpinBox* Spinner_ValuesDecimals() const { return FSpinner_ValuesDecimals; }
  QListWidget* Listbox_Colors() const { return FListbox_Colors; }
  QPushButton* Button_Select() const { return FButton_Select; }
  // con_ColorsOnly, con_OutlinesOnly, con_ColorsOutlines.
  QRadioButton* Radio_ContourType(int32_t i) const { return FRadio_ContourType[i]; }
  QCheckBox* Check_ShowLevelNumbers() const { return FCheck_ShowLevelNumbers; }
  QCheckBox* Check_ShowIcon() const { return FCheck_ShowIcon; }
  QCheckBox* Check_UserIconTransparent() const { return FCheck_UserIconTransparent; }
  QComboBox* ComboBox_UserIconCorner() const { return FComboBox_UserIconCorner; }
  QCheckBox* Check_ShowMarkers() const { return FCheck_ShowMarkers; }
  QCheckBox* Check_ShowAnnots() const { return FCheck_ShowAnnots; }
  QLabel* Label_Style() const { return FLabel_Style; }
  QPushButton* Button_Legends() const { return FButton_Legends; }
  QPushButton* Button_Styles() const { return FButton_Styles; }
  QPushButton* Button_Range() const { return FButton_Range; }

 private:
  void Fill_Colors();
  void Update_IconEnable();
  void Layout_Changed();
  void Select_Color();
  void Execute_Styles();
  void Execute_Range();
  void Close_Dialog();

  TWGraph_Ballon& FGraph;
  bool FEmbedded = false;
  bool FIsInternal = false;
  std::unique_ptr<TContourColor> FContourColorSelected;
  TContourColorList FContourColors_BuildIn;
  TContourColorList FContourColors_Extra;
  std::string FContourColors_Extra_Name;
  ContourColorItemDelegate* FColorDelegate = nullptr;

  QTabWidget* FTabs = nullptr;
  QComboBox* FCombo_UnitBrackets = nullptr;
  QCheckBox* FCheck_ShowBodeType = nullptr;
  std::array<QRadioButton*, 2> FRadio_LegendLayout{};
  std::array<QRadioButton*, 2> FRadio_HeaderAlign{};
  QCheckBox* FCheck_ShowCoordAxis = nullptr;
  std::array<QCheckBox*, 3> FCheck_Mesh{};
  QPushButton* FButton_ExportMesh = nullptr;
  QGroupBox* FGroup_GridStyle = nullptr;
  std::array<QToolButton*, 4> FButton_GridStyle{};
  QButtonGroup* FGridStyleGroup = nullptr;
  QSpinBox* FSpinner_ValuesDecimals = nullptr;
  QListWidget* FListbox_Colors = nullptr;
  QPushButton* FButton_Select = nullptr;
  std::array<QRadioButton*, 3> FRadio_ContourType{};
  QButtonGroup* FContourTypeGroup = nullptr;
  QCheckBox* FCheck_ShowLevelNumbers = nullptr;
  QCheckBox* FCheck_ShowIcon = nullptr;
  QCheckBox* FCheck_UserIconTransparent = nullptr;
  QComboBox* FComboBox_UserIconCorner = nullptr;
  QCheckBox* FCheck_ShowMarkers = nullptr;
  QCheckBox* FCheck_ShowAnnots = nullptr;
  QLabel* FLabel_Style = nullptr;
  QLabel* FLabel_Err = nullptr;
  QPushButton* FButton_Range = nullptr;
  QPushButton* FButton_Legends = nullptr;
  QPushButton* FButton_Styles = nullptr;
};

// The dialog for aGraph placed by aPlaceMode (Place_FormNextToControl), run modally and freed.
void Execute_BallonLayoutForm(TWGraph_Ballon& aGraph, int32_t aPlaceMode);
