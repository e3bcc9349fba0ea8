#pragma once

// TForm_Pref: the preferences (optimiser settings, length unit, contour and reflector options), optionally as the
// defaults of new projects.  The dialog edits only the values handed to Execute_PrefDialog and, with "Default for
// new projects", the program-wide defaults; it reopens on the page last confirmed in the program run.

#include <QButtonGroup>
#include <QCheckBox>
#include <QGroupBox>
#include <QPushButton>
#include <QRadioButton>
#include <QTabWidget>

#include "KO_Utils.h"
#include "MTNEdit.h"
#include "W_HelpForm.h"

class TForm_Pref : public TForm_HelpBase {
 public:
  explicit TForm_Pref(QWidget* aOwner);

  void Set_Values(const TKOOptimizerCtrlRec& aCtrl, TKOUnitTypes aUnit, bool aDoShadow, bool aReflectors);
  void Get_Values(TKOOptimizerCtrlRec& aCtrl, TKOUnitTypes& aUnit, bool& aDoShadow, bool& aReflectors) const;
  // OK: closes only when the Master Beta edit accepts its text; else the Optimizer page shows the edit's error.
  void accept() override;

  QTabWidget* PageControl = nullptr;
  QGroupBox* GroupBox_Default = nullptr;
  QButtonGroup* RadioGroup_Default = nullptr;
  QGroupBox* GroupBox_MasterBeta = nullptr;
  TMTNEdit* Edit_MasterBeta = nullptr;
  QGroupBox* GroupBox_FillHoles = nullptr;
  QCheckBox* CheckBox_FillHoles = nullptr;
  QButtonGroup* RadioGroup_Units = nullptr;
  QCheckBox* CheckBox_DoShadow = nullptr;
  QCheckBox* CheckBox_Reflectors = nullptr;
  QCheckBox* CheckBox_AsDefault = nullptr;
  QPushButton* Button_OK = nullptr;
  QPushButton* Button_Cancel = nullptr;
  QPushButton* Button_Help = nullptr;

 private:
  bool FIsInternal = false;
  double FMasterBeta = 1.0;
};

// The page the preferences open on (0 at the start of the program run).
int Get_PrefActivePage();
void Set_PrefActivePage(int aPage);

// Shows the preferences for the values (in/out); True when confirmed with OK.
bool Execute_PrefDialog(TKOOptimizerCtrlRec& aCtrl, TKOUnitTypes& aUnit, bool& aDoShadow, bool& aReflectors);
