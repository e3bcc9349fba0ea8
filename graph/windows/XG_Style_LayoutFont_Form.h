#pragma once

// The page "Font" of the layout-style host: the main font (name and size, used for the axis numbers) and, relative
// to its size, the fonts of the header, the axis legends, the markers and the curve legend list; bold, italic and
// colour (or automatic colour) of each.  Underline and strike-out are not offered and are dropped on Get_Param.
// A font name the font list does not hold loads as "Verdana".  Choosing a colour turns its group's automatic
// colour off.  The tab is remembered for the program run (on Get_Param).  GUI thread only.

#include <array>
#include <cstdint>

#include "XG_StylePages.h"

class ColorEditButton;
class FontNameCombo;
class QCheckBox;
class QGroupBox;
class QLabel;
class QPushButton;
class QTabWidget;
class TMTNEdit;

class TForm_Style_LayoutFont : public TForm_Style_LayoutBase {
 public:
  enum TabIndex : int32_t { kTabMain, kTabLegends, kTabCount };
  // The five groups in the order of TGraphLegendTypes: numbers, header, axis legends, marker, curve legend list.
  struct FontGroup {
    QGroupBox* Group = nullptr;
    TMTNEdit* NEd_SizeDiff = nullptr;  // nullptr for the numbers
    QCheckBox* Check_Bold = nullptr;
    QCheckBox* Check_Italic = nullptr;
    QCheckBox* Check_ColorAuto = nullptr;
    ColorEditButton* ColorEdit = nullptr;
  };
  static constexpr int32_t kGroupCount = 5;

  explicit TForm_Style_LayoutFont(QWidget* parent = nullptr);

  void Set_Param(TGraphStyle_Layout* aStyle, TGraphStyle_Layout* aStyleAncestor) override;
  void Get_Param(TGraphStyle_Layout* aStyle) override;
  // The size edits valid, every resulting font size at least 2 points, a font name given.
  bool Can_Close() override;
  void Show_Error() override;

  void Button_Reset_Click();
  void Ctrls_Change();
  void ColorEdit_Change(int32_t aGroup);

  const FontGroup& Group(TGraphLegendTypes aType) const { return FGroups[static_cast<std::size_t>(aType)]; }

  QTabWidget* PageControl = nullptr;
  FontNameCombo* Combo_FontName = nullptr;
  TMTNEdit* NEd_FontSize = nullptr;
  QCheckBox* Check_SizeGraphDyn = nullptr;
  QCheckBox* Check_SizeLegendDyn = nullptr;
  QPushButton* Button_Reset = nullptr;
  QLabel* Label_Reset = nullptr;

 private:
  void Load_FromStyle(bool aFromAncestor);
  void Update_ResetLabel();
  // The main size plus the group's difference gives at least 2 points.
  bool Check_SizeDiff(int32_t aGroup);

  std::array<FontGroup, kGroupCount> FGroups;
};
