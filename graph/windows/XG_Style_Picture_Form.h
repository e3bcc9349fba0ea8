#pragma once

// The picture style dialog ("Picture Style"): size and content of the pictures copied or exported from graphs.
// Tab "Settings": width and height in the current margin unit, the sizing mode, what the picture includes, the
// pixel format and the format of a clipboard copy.  The common behaviour (copies, caption, memo, reset, OK) is
// TForm_Style_Dialog's.  GUI thread only.

#include "XG_Style_DialogBase.h"

class QCheckBox;
class QComboBox;
class QLabel;
class RadioGroup;
class TGraphStyle_Picture;
class TMTNEdit;

class TForm_Style_Picture : public TForm_Style_Dialog {
 public:
  enum TabIndex : int32_t { kTabSettings, kTabInfo };

  explicit TForm_Style_Picture(QWidget* aOwner = nullptr);

  // Width and height valid (quietly).
  bool Can_Close() override;
  // Shows the form with "Settings" in front; the width edit, else the height edit, reports its error.
  void Show_Error() override;
  // The "Include in export" boxes.
  void Check_Include_Click();

  const TGraphStyle_Picture& Working() const;
  // The remembered tab goes back to the first (a fresh run, for tests).
  static void Forget_LastTab();

  TMTNEdit* NEd_GraphWidth = nullptr;
  TMTNEdit* NEd_GraphHeight = nullptr;
  QLabel* Label_Units = nullptr;
  RadioGroup* Radio_SizingMode = nullptr;
  QCheckBox* Check_ProcWin = nullptr;
  QCheckBox* Check_DrawLegends = nullptr;
  QCheckBox* Check_ShowNames = nullptr;
  QCheckBox* Check_OnlyLegends = nullptr;
  QCheckBox* Check_ShowHeader = nullptr;
  QComboBox* Combo_PixelFormat = nullptr;
  QComboBox* Combo_CopyFormat = nullptr;

 protected:
  void Load_Setup() override;
  void Load_FromStyle(bool aFromAncestor) override;
  void Update_Enabling() override;
  void Store_ToStyle(TGraphStyle_Base& aStyle) override;
  void Restore_Tabs() override;
};
