#pragma once

// The page "Default Ranges" of the layout-style host: the default axis settings of a layout style (its FDefRange)
// for the eleven axes of the four graph types, one tab per graph type.  Per axis: whether the axis type and the
// Bode type are imposed, the step rounding and size, the Lig centre, the range and, on the ordinates that have one,
// the iso-grid; on the polar tab also the angular range.  Settings the style imposes are shown on a cream
// background, open ones (adjusted automatically at import) on a light blue one.
//
// A range bound is imposed when its edit is not blank.  A single bound is kept on its own (the other end stays 0
// and unflagged), and a bound that is flagged shows again on reopening, also when it is 0.  The page reopens on the
// tab chosen last while the program runs.  GUI thread only.

#include <array>
#include <cstdint>

#include "XG_StylePages.h"
#include "XG_Style_Records.h"

class QCheckBox;
class QComboBox;
class QGroupBox;
class QLabel;
class QPushButton;
class QRadioButton;
class QTabWidget;
class TMTNEdit;

class TForm_Style_LayoutDefRange : public TForm_Style_LayoutBase {
 public:
  // The axes, in the order they are loaded, stored and checked.
  enum AxisIndex : int32_t {
    kCA_x,
    kCA_zL,
    kCA_zR,
    kPO_zL,
    kPO_zR,
    kCO_x,
    kCO_y,
    kCO_z,
    kBA_x,
    kBA_y,
    kBA_z,
    kAxisCount
  };
  // The tabs; their index is the graph type they stand for.
  enum TabIndex : int32_t { kTabCartesian, kTabPolar, kTabContour, kTabBalloon, kTabCount };

  // The controls of one axis group (null where the axis has no such control).
  struct AxisControls {
    QGroupBox* Group = nullptr;
    QCheckBox* Check_AxisType = nullptr;
    QComboBox* Combo_AxisType = nullptr;
    QCheckBox* Check_BodeType = nullptr;
    QComboBox* Combo_BodeType = nullptr;
    QComboBox* Combo_RoundingMode = nullptr;
    QLabel* Label_Step = nullptr;
    TMTNEdit* NEd_StepLin = nullptr;
    QComboBox* Combo_StepLog = nullptr;
    QComboBox* Combo_StepOct = nullptr;
    TMTNEdit* NEd_StepRatio = nullptr;
    TMTNEdit* NEd_Min = nullptr;
    TMTNEdit* NEd_Max = nullptr;
    TMTNEdit* NEd_LigShift = nullptr;
    QComboBox* Combo_IsoMode = nullptr;
    QLabel* Label_Iso = nullptr;
    // yLin_xLin, yLin_xLog, yLog_xLin, yLog_xLog
    std::array<TMTNEdit*, 4> NEd_Iso{};
  };

  explicit TForm_Style_LayoutDefRange(QWidget* parent = nullptr);

  void Set_Param(TGraphStyle_Layout* aStyle, TGraphStyle_Layout* aStyleAncestor) override;
  void Get_Param(TGraphStyle_Layout* aStyle) override;
  bool Can_Close() override;
  void Show_Error() override;

  void Button_Reset_Click();
  // Checks the axes in order (the iso edits right after their axis) and stops at the first failure; aFailedTab
  // becomes that axis's tab.  Quiet: no edit takes the focus.
  bool Check_AllAxes(bool aQuiet, int32_t& aFailedTab);

  const AxisControls& Axis(int32_t aIndex) const { return FAxes.at(static_cast<std::size_t>(aIndex)); }
  // The tab of an axis.
  static int32_t TabOfAxis(int32_t aIndex);

  QTabWidget* PageControl = nullptr;
  QRadioButton* RadioButton_PolarFull = nullptr;
  QRadioButton* RadioButton_PolarSemiHi = nullptr;
  QRadioButton* RadioButton_PolarSemiLo = nullptr;
  QRadioButton* RadioButton_PolarAuto = nullptr;
  QLabel* Label_Info = nullptr;
  QPushButton* Button_Reset = nullptr;
  QLabel* Label_Reset = nullptr;

 private:
  void Create_AxisGroup(int32_t aIndex, QWidget* aTab, const char* aCaption);
  void Fill_Combos();
  void Load_FromStyle(bool aFromAncestor);
  void Load_Axis(int32_t aIndex, const TStyleDefRangeRec& aRec);
  void Store_Axis(int32_t aIndex, TStyleDefRangeRec& aRec);
  void Setup_StepControls(int32_t aIndex);
  // aItemIndex -1 keeps the mode combo's item.
  void Setup_IsoEdits(int32_t aIndex, int32_t aItemIndex);
  void Setup_IsoLabel(int32_t aIndex);
  void Update_LigShiftEdits();
  void Color_CombosByChecks();
  void Color_EditsByBlank();
  bool Check_AxisEdits(int32_t aIndex, bool aQuiet);
  bool Check_IsoEdits(int32_t aIndex, bool aQuiet);

  void Combo_AxisType_Change(int32_t aIndex);
  void Combo_RoundingMode_Change(int32_t aIndex);
  void Combo_IsoMode_Change(int32_t aIndex);
  void Ctrls_Change();
  void Check_DefDefault_Click();
  void NEd_Change();
  void PageControl_Change(int32_t aTab);

  std::array<AxisControls, kAxisCount> FAxes{};
};
