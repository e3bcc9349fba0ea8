#pragma once

// The editor style dialog ("Editor Style"): the default paragraph and font of the rich-text editor and its print
// setup.  Tab "Formatting" with the sub-tabs "Paragraph" and "Font", tab "Printing" with "Paper", "Header",
// "Footer" and "Graph".  Lengths (margins and indents) are shown in the current margin unit and stored in it.  The
// common behaviour (copies, caption, memo, reset, OK) is TForm_Style_Dialog's; OK closes only when every number
// is valid, else the tab and sub-tab of the first invalid edit come to the front and the edit reports.
//
// Font names: a name the font list lacks, or an empty one, is shown and stored as "Verdana" (the editor's own
// default, drawn with a substitute where it is not installed).  An alignment the dialog does not offer shows no
// item and is kept.  GUI thread only.

#include <cstdint>

#include "XG_Style_DialogBase.h"

class QCheckBox;
class QLabel;
class QLineEdit;
class QListWidget;
class ColorEditButton;
class FontNameCombo;
class RadioGroup;
class TGraphStyle_Editor;
class TMTNEdit;
struct TEditorFontRec;

class TForm_Style_Editor : public TForm_Style_Dialog {
 public:
  enum TabIndex : int32_t { kTabFormatting, kTabPrinting, kTabInfo };
  enum FormattingTab : int32_t { kSubParagraph, kSubFont };
  enum PrintingTab : int32_t { kSubPaper, kSubHeader, kSubFooter, kSubGraph };
  static constexpr const char* kDefaultFontName = "Verdana";

  // The controls of one font group.
  struct FontControls {
    FontNameCombo* Name = nullptr;
    TMTNEdit* Size = nullptr;
    QCheckBox* Bold = nullptr;
    QCheckBox* Italic = nullptr;
    QCheckBox* Underline = nullptr;
    ColorEditButton* Color = nullptr;
    ColorEditButton* BkColor = nullptr;
  };

  explicit TForm_Style_Editor(QWidget* aOwner = nullptr);

  // The four margins, the three indents, before, after and the three font sizes are valid (quietly).
  bool Can_Close() override;
  // Brings the tab and sub-tab of the first invalid edit to the front and lets it report.
  void Show_Error() override;
  // The four "Graph" boxes.
  void Check_Legends_Click();

  const TGraphStyle_Editor& Working() const;
  static void Forget_LastTabs();

  FontControls ParaFont() const;
  FontControls HeaderFont() const;
  FontControls FooterFont() const;

  QTabWidget* PageControl_Formatting = nullptr;
  QTabWidget* PageControl_Printing = nullptr;

  // "Paragraph"
  RadioGroup* Radio_Align = nullptr;
  TMTNEdit* NEd_Before = nullptr;
  TMTNEdit* NEd_After = nullptr;
  RadioGroup* Radio_LnSpacing = nullptr;
  TMTNEdit* NEd_Indent_Left = nullptr;
  TMTNEdit* NEd_Indent_Right = nullptr;
  TMTNEdit* NEd_Indent_FirstLn = nullptr;
  QLabel* Label_Units_Indent = nullptr;
  // "Font"
  FontNameCombo* Combo_Para_FontName = nullptr;
  TMTNEdit* NEd_Para_FontSize = nullptr;
  QCheckBox* Check_Para_Bold = nullptr;
  QCheckBox* Check_Para_Italic = nullptr;
  QCheckBox* Check_Para_Underline = nullptr;
  ColorEditButton* ColorEdit_Para_Font = nullptr;
  ColorEditButton* ColorEdit_Para_Bk = nullptr;
  // "Paper"
  RadioGroup* Radio_Orientation = nullptr;
  TMTNEdit* NEd_Left = nullptr;
  TMTNEdit* NEd_Right = nullptr;
  TMTNEdit* NEd_Top = nullptr;
  TMTNEdit* NEd_Bottom = nullptr;
  QLabel* Label_Units_Paper = nullptr;
  // "Header"
  QLineEdit* Edit_CompanyName = nullptr;
  FontNameCombo* Combo_Header_FontName = nullptr;
  TMTNEdit* NEd_Header_FontSize = nullptr;
  QCheckBox* Check_Header_Bold = nullptr;
  QCheckBox* Check_Header_Italic = nullptr;
  QCheckBox* Check_Header_Underline = nullptr;
  ColorEditButton* ColorEdit_Header_Font = nullptr;
  ColorEditButton* ColorEdit_Header_Bk = nullptr;
  QListWidget* Check_Header_Items = nullptr;
  // "Footer"
  FontNameCombo* Combo_Footer_FontName = nullptr;
  TMTNEdit* NEd_Footer_FontSize = nullptr;
  QCheckBox* Check_Footer_Bold = nullptr;
  QCheckBox* Check_Footer_Italic = nullptr;
  QCheckBox* Check_Footer_Underline = nullptr;
  ColorEditButton* ColorEdit_Footer_Font = nullptr;
  ColorEditButton* ColorEdit_Footer_Bk = nullptr;
  QListWidget* Check_Footer_Items = nullptr;
  QLineEdit* Edit_Address1 = nullptr;
  QLineEdit* Edit_Address2 = nullptr;
  // "Graph"
  QCheckBox* Check_DrawLegends = nullptr;
  QCheckBox* Check_ShowNames = nullptr;
  QCheckBox* Check_OnlyLegends = nullptr;
  QCheckBox* Check_ProcWin = nullptr;

 protected:
  void Load_Setup() override;
  void Load_FromStyle(bool aFromAncestor) override;
  void Update_Enabling() override;
  void Store_ToStyle(TGraphStyle_Base& aStyle) override;
  void Restore_Tabs() override;

 private:
  void Show_Tabs(int32_t aTab, int32_t aSubTab);
  static void Load_Font(const FontControls& aControls, const TEditorFontRec& aFont);
  static void Store_Font(const FontControls& aControls, TEditorFontRec& aFont);
};
