#pragma once

// The page "Range Levels" of the layout-style host: the fixed dB range and the fixed number of decades that an
// ordinate range keeps when it is maximised.  Blank edits store 0, which means "use the total range of the data".
// The page's tab is remembered for the program run.  GUI thread only.

#include "XG_StylePages.h"

class QLabel;
class QPushButton;
class QTabWidget;
class TMTNEdit;

class TForm_Style_LayoutRangeLevels : public TForm_Style_LayoutBase {
 public:
  explicit TForm_Style_LayoutRangeLevels(QWidget* parent = nullptr);

  void Set_Param(TGraphStyle_Layout* aStyle, TGraphStyle_Layout* aStyleAncestor) override;
  void Get_Param(TGraphStyle_Layout* aStyle) override;
  // Both edits hold a valid value (0 .. 400 dB, 0 .. 200 decades, blank as 0).
  bool Can_Close() override;
  // Shows the page and lets the first invalid edit report its error.
  void Show_Error() override;
  void Button_Reset_Click();

  QTabWidget* PageControl = nullptr;
  TMTNEdit* NEd_RL_FixeddB = nullptr;
  TMTNEdit* NEd_RL_FixedDecades = nullptr;
  QPushButton* Button_Reset = nullptr;
  QLabel* Label_Reset = nullptr;

 private:
  void Load_FromStyle(bool aFromAncestor);
  void Update_ResetLabel();
  // True when both edits are valid; otherwise, unless aQuiet, the first invalid one reports its error.
  bool Check_Edits(bool aQuiet);
};
