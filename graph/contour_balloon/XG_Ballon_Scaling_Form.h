#pragma once

// TForm_BallonScaling: "Balloon Scaling Data" of a balloon graph (help 1481).  Edits the balloon data's scaling
// record: level reference and level type ("Levels"), dB level, factor and DC offset with the total amplification
// ("Amplitude"), the phase shift t, x, phi and the conjugate flag ("Phase").  The level type, the conjugate flag and
// every spin step write the record at once and update the graph; "Apply" checks every edit, writes all values and
// keeps the dialog open; "Close" ends it.  The last tab and the sibling check are remembered for the program run.
// Made per use by the graph's Execute_BallonScaling (through Install_BallonGraphForms).

#include <QCheckBox>
#include <QComboBox>
#include <QLabel>
#include <QPushButton>
#include <QTabWidget>

#include <cstdint>
#include <functional>
#include <string>

#include "MTNEdit.h"
#include "W_HelpForm.h"
#include "W_Utils.h"
#include "XG_Utils_Records.h"

class TWGraph_Ballon;

class TForm_BallonScaling : public TForm_HelpBase {
 public:
  explicit TForm_BallonScaling(TWGraph_Ballon& aGraph);
  ~TForm_BallonScaling() override;

  // Loads the controls from the balloon data's scaling (also on show).
  void Form_Show();
  // Checks every edit (the first invalid one shown, focused and selected: nothing applied), then writes reference,
  // dB level, factor, DC offset, t, x and phi; a reference not above 0 becomes 1.0.  True when applied.
  bool Apply();

  QTabWidget* Tabs() const { return FTabs; }
  TMTNEdit* NEd_LevelRef() const { return FNEd_LevelRef; }
  QComboBox* Combo_LevelType() const { return FCombo_LevelType; }
  TMTNEdit* NEd_dBLevel() const { return FNEd_dBLevel; }
  TMTNEdit* NEd_Ampl() const { return FNEd_Ampl; }
  TMTNEdit* NEd_DCOffset() const { return FNEd_DCOffset; }
  TMTNEdit* NEd_Phase_t() const { return FNEd_Phase_t; }
  TMTNEdit* NEd_Phase_x() const { return FNEd_Phase_x; }
  TMTNEdit* NEd_Phase_phi() const { return FNEd_Phase_phi; }
  QCheckBox* Check_Phase_Conj() const { return FCheck_Phase_Conj; }
  QCheckBox* Check_NotifyDataPropForSibling() const { return FCheck_Sibling; }
  QLabel* Label_AmplTot() const { return FLabel_AmplTot; }
  QLabel* Label_HintAmpl() const { return FLabel_HintAmpl; }
  QPushButton* Button_Apply() const { return FButton_Apply; }
  QPushButton* Button_Range() const { return FButton_Range; }

 protected:
  void showEvent(QShowEvent* event) override;

 private:
  void Update_AmplTexts();
  void Write_Scaling(const TBallonScaleRec& aRec, bool aTellSiblings);
  void Tell_Siblings();
  void Spun(TMTNEdit* aEdit, double aValue);
  void Execute_RangeForm();

  TWGraph_Ballon& FGraph;
  bool FIsInternal = false;
  QTabWidget* FTabs = nullptr;
  TMTNEdit* FNEd_LevelRef = nullptr;
  QComboBox* FCombo_LevelType = nullptr;
  TMTNEdit* FNEd_dBLevel = nullptr;
  TMTNEdit* FNEd_Ampl = nullptr;
  TMTNEdit* FNEd_DCOffset = nullptr;
  TMTNEdit* FNEd_Phase_t = nullptr;
  TMTNEdit* FNEd_Phase_x = nullptr;
  TMTNEdit* FNEd_Phase_phi = nullptr;
  QCheckBox* FCheck_Phase_Conj = nullptr;
  QWidget* FPanel_Sibling = nullptr;
  QCheckBox* FCheck_Sibling = nullptr;
  QLabel* FLabel_AmplTot = nullptr;
  QLabel* FLabel_HintAmpl = nullptr;
  QPushButton* FButton_Apply = nullptr;
  QPushButton* FButton_Range = nullptr;
};

// The dialog for aGraph placed by aPlaceMode (Place_FormNextToControl), run modally and freed.
void Execute_BallonScalingForm(TWGraph_Ballon& aGraph, int32_t aPlaceMode);
