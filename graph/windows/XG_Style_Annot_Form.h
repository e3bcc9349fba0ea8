#pragma once

// The annotation style dialog ("Annotation Style"): text alignment, font and box of graph annotations, on the
// tabs "Format" and "Box".  The common behaviour (copies, caption, memo, reset, OK) is TForm_Style_Dialog's.
//
// Unlike the other style dialogs it previews: every change of a control (and "Show &graph") posts the private
// message kMsgRefreshTestGraph to the form (wParam 1 shows the test-graph window first), whose handler fills a
// temporary annotation style "TestGraph" with the dialog's values and hands it to the test-graph window.  Posting
// lets several changes of one event give one preview.  A preview collects the values into the working copy and
// so sets Modified.  The dialog has no invalid state.  GUI thread only.

#include <cstdint>

#include "XG_Style_DialogBase.h"

class QCheckBox;
class QComboBox;
class QLabel;
class QSpinBox;
class ColorEditButton;
class FontNameCombo;
class RadioGroup;
class TGraphStyle_Annot;

class TForm_Style_Annot : public TForm_Style_Dialog {
 public:
  enum TabIndex : int32_t { kTabFormat, kTabBox, kTabInfo };

  explicit TForm_Style_Annot(QWidget* aOwner = nullptr);

  // Always True.
  bool Can_Close() override { return true; }

  // Every control of the two tabs: the enabling, then a posted preview (wParam 0).
  void Checks_Click();
  // Posts a preview that shows the window first (wParam 1).
  void Button_ShowGraph_Click();
  // Selects the font-size item for Percent: an equal item; else the largest item below Percent (none when Percent
  // is below the first item); "100" when no item is at least Percent.
  void Select_FontMag(int32_t aPercent);

  const TGraphStyle_Annot& Working() const;
  static void Forget_LastTab();

  RadioGroup* Radio_VAlign = nullptr;
  RadioGroup* Radio_HAlign = nullptr;
  QComboBox* Combo_FontMag = nullptr;
  QCheckBox* Check_IndivFont = nullptr;
  FontNameCombo* Combo_Font = nullptr;
  RadioGroup* Radio_BkGroundColor = nullptr;
  ColorEditButton* ColorEdit_BkGround = nullptr;
  RadioGroup* Radio_FrameColor = nullptr;
  ColorEditButton* ColorEdit_Frame = nullptr;
  QSpinBox* Spinner_LineWidth = nullptr;
  RadioGroup* Radio_FrameStyle = nullptr;
  QPushButton* Button_ShowGraph = nullptr;
  QLabel* Label_ShowGraph = nullptr;

 protected:
  bool event(QEvent* event) override;
  void Load_FromStyle(bool aFromAncestor) override;
  void Update_Enabling() override;
  void Store_ToStyle(TGraphStyle_Base& aStyle) override;
  void Restore_Tabs() override;

 private:
  void Post_Preview(bool aShowWindow);
  void Msg_StylePreview(std::intptr_t aWParam);
  void Update_TestGraph();

  bool FPreviewPending = false;
  bool FPendingShow = false;
};
