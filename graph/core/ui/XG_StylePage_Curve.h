#pragma once

// The page "Curve" of the layout-style host: edits the curve record FCurves of a TGraphStyle_Layout (symbols and
// their density, the curve outline with its spike or bar variant, bars from the bottom, dimmed drawing of
// unselected curves, the line width) and the twelve curve colours with their symbols, which it keeps in a working
// copy until Get_Param.  GUI thread only.

#include "XG_HSL_Utils.h"
#include "XG_StylePages.h"
#include "XG_Style_Records.h"

class QCheckBox;
class QComboBox;
class QLabel;
class QPushButton;
class TMTNEdit;

class TForm_Style_LayoutCurve : public TForm_Style_LayoutBase {
 public:
  // The choices of Radio_Dragging.
  static constexpr int32_t kNoDragging = 0;
  static constexpr int32_t kDragColors = 1;
  static constexpr int32_t kDragSymbols = 2;
  static constexpr int32_t kDragBoth = 3;

  explicit TForm_Style_LayoutCurve(QWidget* parent = nullptr);

  // Inherited; dragging back to "No dragging", the reset controls, the controls loaded from the edited style.
  void Set_Param(TGraphStyle_Layout* aStyle, TGraphStyle_Layout* aStyleAncestor) override;
  // Writes the curve record; the bar type, spike type and "from bottom" only while their controls apply.
  void Get_Param(TGraphStyle_Layout* aStyle) override;
  bool Can_Close() override;
  void Show_Error() override;
  // The dialog's curve index and record go into the working copy.
  void EditDialog_Colors_Apply(TForm_Style_Layout_Colors* aForm) override;
  // The background of the curve list (the host passes the curve graph's background).
  void Set_CurveBkGroundColor(TColor aValue);

  void Ctrls_Change();
  void Combo_Outline_Click();
  void Button_EditClick();
  void Button_ResetToFactory_Click();
  void Button_Reset_Click();
  void Radio_Dragging_Click();
  // Swaps colours, symbols or both of the selected row and the row at pos (viewport coordinates), as
  // Radio_Dragging says; nothing onto the same row, outside the rows or with "No dragging".
  void ListBox_Curves_DragDrop(const QPoint& pos);

  const TCurveHSLArr& CurveHSLs() const { return FCurveHSLs; }

  RadioGroup* Radio_Symbols = nullptr;
  QComboBox* Combo_SymbolDensity = nullptr;
  QComboBox* Combo_Outline = nullptr;
  QComboBox* Combo_BarSpikeType = nullptr;
  QCheckBox* Check_BarFromBottom = nullptr;
  TMTNEdit* NEd_CurveLineWidth = nullptr;
  QCheckBox* Check_DrawDimmed = nullptr;
  DrawnList* Listbox_Curves = nullptr;
  QPushButton* Button_Edit = nullptr;
  RadioGroup* Radio_Dragging = nullptr;
  QPushButton* Button_ResetToFactory = nullptr;
  QPushButton* Button_Reset = nullptr;
  QLabel* Label_Reset = nullptr;

 private:
  void Load_Controls(const TGraphStyle_Layout& aStyle);
  void Fill_BarSpikeCombo(const TStyleCurveRec& aCurves);
  void Select_BarSpikeType(const TStyleCurveRec& aCurves);
  void Update_BarSpikeEnabled();
  TCurveOutlineTypes Get_ComboOutline() const;
  void Edit_CurveColor(int32_t aIndex);
  void Draw_Row(platform::Canvas& aCanvas, const TRect& aRect, int32_t aRow, bool aSelected);

  TCurveHSLArr FCurveHSLs{};
};
