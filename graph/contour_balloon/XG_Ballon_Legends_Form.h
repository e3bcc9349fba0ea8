#pragma once

// TForm_BallonLegends: "Edit Legends" of a balloon graph (help 1420).  Pages "Graph" (the caption, only when the
// graph has a caption handler), "Parameter" (x legend and unit), "Angular" (y legend) and "Values" (z legend and
// unit, with the dB-level note for the level Bode types).  SetParam loads the controls and opens the page of the
// legend type; GetParam writes back on OK only what the user changed, so an untouched dialog leaves the graph as
// it was (a fixed legend keeps its line end).  The sibling boxes show when the graph has a legend sibling handler.
// The last page is remembered for the program run.

#include <QCheckBox>
#include <QComboBox>
#include <QLabel>
#include <QTabWidget>

#include <cstdint>
#include <string>

#include "MTCustomEdit.h"
#include "W_HelpForm.h"
#include "XG_Utils.h"
#include "XG_Utils_Records.h"

class TWGraph_Ballon;

class TForm_BallonLegends : public TForm_HelpBase {
 public:
  explicit TForm_BallonLegends(TWGraph_Ballon& aGraph);
  ~TForm_BallonLegends() override;

  void SetParam(TGraphLegendItemTypes aLegendType);
  void GetParam();

  QTabWidget* Tabs() const { return FTabs; }
  QWidget* Page_Graph() const { return FPage_Graph; }
  QWidget* Page_Parameter() const { return FPage_Parameter; }
  QWidget* Page_Angular() const { return FPage_Angular; }
  QWidget* Page_Values() const { return FPage_Values; }
  TMTEdit* NEd_GraphCaption() const { return FNEd_GraphCaption; }
  TMTEdit* Edit_xLegend() const { return FEdit_xLegend; }
  TMTEdit* Edit_yLegend() const { return FEdit_yLegend; }
  TMTEdit* Edit_zLegend() const { return FEdit_zLegend; }
  QComboBox* Combo_xUnits() const { return FCombo_xUnits; }
  QComboBox* Combo_zUnits() const { return FCombo_zUnits; }
  QCheckBox* Check_xSiblings() const { return FCheck_xSiblings; }
  QCheckBox* Check_ySiblings() const { return FCheck_ySiblings; }
  QCheckBox* Check_zSiblings() const { return FCheck_zSiblings; }
  QLabel* Label_dBLevelHint() const { return FLabel_dBLevelHint; }

 private:
  // Writes the axis's legend format when the unit or the text differ from what SetParam loaded.
  void Write_Legend(TGraphAxisTypes aAxis,
                    const TMTEdit* aEdit,
                    const QComboBox* aUnits,
                    const std::string& aLoaded,
                    TUnitTypes aLoadedUnit,
                    const QCheckBox* aSiblings);

  TWGraph_Ballon& FGraph;
  TGraphLegendItemTypes FLegendType = TGraphLegendItemTypes::glt_Number;
  QTabWidget* FTabs = nullptr;
  QWidget* FPage_Graph = nullptr;
  QWidget* FPage_Parameter = nullptr;
  QWidget* FPage_Angular = nullptr;
  QWidget* FPage_Values = nullptr;
  TMTEdit* FNEd_GraphCaption = nullptr;
  TMTEdit* FEdit_xLegend = nullptr;
  TMTEdit* FEdit_yLegend = nullptr;
  TMTEdit* FEdit_zLegend = nullptr;
  QComboBox* FCombo_xUnits = nullptr;
  QComboBox* FCombo_zUnits = nullptr;
  QCheckBox* FCheck_xSiblings = nullptr;
  QCheckBox* FCheck_ySiblings = nullptr;
  QCheckBox* FCheck_zSiblings = nullptr;
  QLabel* FLabel_dBLevelHint = nullptr;
  std::string FLoadedCaption;
  std::string FLoaded[3];
  TUnitTypes FLoadedUnit[3] = {ut_SCI, ut_SCI, ut_SCI};
};

// SetParam, modal run placed by aPlaceMode, GetParam on OK; True when closed with OK.
bool Execute_BallonLegendsForm(TWGraph_Ballon& aGraph, TGraphLegendItemTypes aLegendType, int32_t aPlaceMode);
