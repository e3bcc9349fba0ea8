#pragma once

// The page "Contours" of the layout-style host: how contour graphs are drawn and which colour scale they use.
// Colour scales come from three sources: the built-in scales of the style, the scales of a contour colour map file
// (".ccc", ini text: one section per scale, keys "R", "G", "B"), which the style keeps as its extra scales, and the
// selected scale, of which the style keeps its own copy.  The page works on copies of all three until Get_Param.
//
// The track bar's number of colours goes to every scale the page lists each time the list is filled (also when a
// style is loaded); it is not stored in the style.  Once a colour map file was opened, every later Get_Param of
// the page's lifetime writes the page's extra scales into the style.  GUI thread only.

#include <memory>
#include <string>

#include "XG_ContourColors.h"
#include "XG_StylePages.h"

class ContourColorItemDelegate;
class QCheckBox;
class QLabel;
class QListWidget;
class QPushButton;
class QSlider;
class QTabWidget;

class TForm_Style_LayoutContour : public TForm_Style_LayoutBase {
 public:
  enum TabIndex : int32_t { kTabStyle, kTabColors, kTabFiles, kTabCount };

  explicit TForm_Style_LayoutContour(QWidget* parent = nullptr);
  ~TForm_Style_LayoutContour() override;

  void Set_Param(TGraphStyle_Layout* aStyle, TGraphStyle_Layout* aStyleAncestor) override;
  // The extra scales (once a file was opened), the drawing type, the level-number flag and the selected scale.
  // The built-in scales are never written back.
  void Get_Param(TGraphStyle_Layout* aStyle) override;
  // True exactly when the page has a selected scale.
  bool Can_Close() override;
  void Show_Error() override;

  void Ctrls_Click();
  void Listbox_Colors_EnableButtons();
  void Listbox_Colors_DblClick();
  // The chosen scale becomes the selected one (a copy of it when the page has none yet).
  void Button_Select_Click();
  void Track_NumColors_Change();
  void Button_CCM_Open_Click();
  // Loads the installed colour map file kUserColorScaleFileName of the colour-scale folder.
  void Button_CCM_Reset_Click();
  void Button_Reset_Click();

  // The scale a list row carries, nullptr for a header line or no row.
  const TContourColor* RowScale(int32_t aRow) const;
  // The selected list row, -1 without one.
  int32_t SelectedRow() const;
  // The right-hand text of a row: "Selected" on every scale named like the selected one (ignoring case).
  std::string RowRightText(int32_t aRow) const;
  const TContourColor* SelectedScale() const { return FContourColorSelected.get(); }
  const TContourColorList& BuildInScales() const { return FContourColors_BuildIn; }
  const TContourColorList& ExtraScales() const { return FContourColors_Extra; }
  const std::string& ExtraName() const { return FContourColors_Extra_Name; }
  bool CCFChanged() const { return FCCFChanged; }

  QTabWidget* PageControl = nullptr;
  RadioGroup* Radio_ContourType = nullptr;
  QCheckBox* Check_ShowLevelNumbers = nullptr;
  QListWidget* Listbox_Colors = nullptr;
  ContourColorItemDelegate* ColorDelegate = nullptr;  // owned by the list
  QPushButton* Button_Select = nullptr;
  QSlider* Track_NumColors = nullptr;
  QLabel* Label_NumColors = nullptr;
  QLabel* Label_CCM_Filename = nullptr;
  QPushButton* Button_CCM_Open = nullptr;
  QPushButton* Button_CCM_Reset = nullptr;
  QPushButton* Button_Reset = nullptr;
  QLabel* Label_Reset = nullptr;

 private:
  void Load_FromStyle(bool aFromAncestor);
  void Fill_ColorList();
  void Apply_NumColors();
  void Update_ResetLabel();
  // Reads every scale of the file; the page's extra scales and name change only when the whole file was read.
  void Load_CCMFile(const std::string& aFileName);
  // The delegate marks the scales named like the page's selected scale.
  void Update_SelectedMark();

  std::unique_ptr<TContourColor> FContourColorSelected;
  TContourColorList FContourColors_BuildIn;
  TContourColorList FContourColors_Extra;
  std::string FContourColors_Extra_Name;
  bool FCCFChanged = false;
};
