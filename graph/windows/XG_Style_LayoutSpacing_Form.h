#pragma once

// The page "Spacing" of the layout-style host: the spacer, the widths of the number legends and of the contour
// level legend, all shown and entered in the program's current margin unit, and the balloon grid spacing in
// percent.  Get_Param stores the lengths as entered together with the current unit, so a style keeps the unit its
// lengths were typed in.  Blank edits store 0 (automatic spacing).  GUI thread only.

#include "XG_StylePages.h"

class QLabel;
class QPushButton;
class TMTNEdit;

class TForm_Style_LayoutSpacing : public TForm_Style_LayoutBase {
 public:
  explicit TForm_Style_LayoutSpacing(QWidget* parent = nullptr);

  // Also sets the four length edits to the current margin unit: unit labels, upper limit (the screen width in
  // that unit) and spin step (0.1 for inches, else 1).
  void Set_Param(TGraphStyle_Layout* aStyle, TGraphStyle_Layout* aStyleAncestor) override;
  void Get_Param(TGraphStyle_Layout* aStyle) override;
  bool Can_Close() override;
  // Shows the page; the first invalid edit (left, right, spacer, level legend, balloon grid) reports its error.
  void Show_Error() override;
  void Button_Reset_Click();

  TMTNEdit* NEd_Spacer = nullptr;
  TMTNEdit* NEd_LeftSpace = nullptr;
  TMTNEdit* NEd_RightSpace = nullptr;
  TMTNEdit* NEd_LevelLegendWidth = nullptr;
  TMTNEdit* NEd_BallonGridSpacing = nullptr;
  QLabel* Label_Units_Spacer = nullptr;
  QLabel* Label_Units_LeftSpace = nullptr;
  QLabel* Label_Units_RightSpace = nullptr;
  QLabel* Label_Units_LevelLegendWidth = nullptr;
  QPushButton* Button_Reset = nullptr;
  QLabel* Label_Reset = nullptr;

 private:
  void Load_FromStyle(bool aFromAncestor);
  void Update_ResetLabel();
};
