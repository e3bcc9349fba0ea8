#pragma once

// The page "Axis Legends" of the layout-style host: the legend layout settings of the grid ("Layout" tab) and, per
// graph type and axis, the number format (decimals and unit) and legend text.  Choosing the tab of a graph type
// asks the host to show that graph in the test-graph window.  Fields the page does not show are kept.  The tab is
// remembered for the program run.  GUI thread only.

#include <array>
#include <cstdint>

#include "XG_StylePages.h"

class QCheckBox;
class QComboBox;
class QGroupBox;
class QLabel;
class QPushButton;
class QSpinBox;
class QTabWidget;
class TMTEdit;

class TForm_Style_LayoutLegends : public TForm_Style_LayoutBase {
 public:
  enum TabIndex : int32_t { kTabLayout, kTabCartesian, kTabPolar, kTabContour, kTabBallon, kTabCount };
  // The axis groups, tab by tab.
  enum AxisIndex : int32_t {
    kCA_x,
    kCA_zL,
    kCA_zR,
    kPO_x,
    kPO_zL,
    kPO_zR,
    kCO_x,
    kCO_y,
    kCO_z,
    kBA_x,
    kBA_y,  // legend only: the angular grid is always in degrees
    kBA_z,
    kAxisCount
  };
  struct AxisGroup {
    QGroupBox* Group = nullptr;
    QSpinBox* Spin_Decimals = nullptr;  // nullptr for kBA_y
    QComboBox* Combo_Units = nullptr;   // nullptr for kBA_y
    TMTEdit* Edit_Legend = nullptr;
    QPushButton* Button_Auto = nullptr;         // nullptr for kBA_y
    QCheckBox* Check_DefRangeActive = nullptr;  // cartesian zL and zR, polar zL and zR only
  };

  explicit TForm_Style_LayoutLegends(QWidget* parent = nullptr);

  // Also refills the eleven unit combos (SCI, ENG, then every unit).
  void Set_Param(TGraphStyle_Layout* aStyle, TGraphStyle_Layout* aStyleAncestor) override;
  void Get_Param(TGraphStyle_Layout* aStyle) override;
  bool Can_Close() override { return true; }
  void Show_Error() override { show(); }

  void Button_Reset_Click();
  // The group's legend := the name of its selected unit ("" for the SCI and ENG formats).
  void Button_FillLegend_Click(int32_t aAxis);
  void PageControl_Change(int32_t aTab);
  void Ctrls_Change();

  const AxisGroup& Axis(int32_t aAxis) const { return FAxes[static_cast<std::size_t>(aAxis)]; }
  static int32_t TabOfAxis(int32_t aAxis) { return kTabCartesian + aAxis / 3; }

  QTabWidget* PageControl = nullptr;
  RadioGroup* Radio_LegendLayout = nullptr;
  RadioGroup* Radio_HeaderAlign = nullptr;
  QComboBox* Combo_UnitBrackets = nullptr;
  QCheckBox* Check_ShowBodeType = nullptr;
  QCheckBox* Check_HorizLegendCentered = nullptr;
  RadioGroup* Radio_CA_RightOrdi = nullptr;
  QPushButton* Button_Reset = nullptr;
  QLabel* Label_Reset = nullptr;

 private:
  void Load_FromStyle(bool aFromAncestor);
  void Update_ResetLabel();

  std::array<AxisGroup, kAxisCount> FAxes;
};
