#pragma once

// The page "Size & Grid" of the layout-style host with its two forms: the grid-colours page on its "Colors" tab,
// which lists every colour entry of a layout style, and the dialog "Frame Type".  They edit the grid record FGrid
// of a TGraphStyle_Layout and the contour outline pens of its contour settings.  GUI thread only.

#include <QPointer>

#include <array>
#include <cstdint>
#include <memory>
#include <string>
#include <vector>

#include "XG_HSL_Utils.h"
#include "XG_StylePages.h"
#include "XG_Style_Records.h"

class QButtonGroup;
class QCheckBox;
class QLabel;
class QPushButton;
class QTabWidget;
class TMTNEdit;
class TForm_Style_LayoutGridFrameType;

// ---------------------------------------------------------------------------------------------------------------
// The grid-colours page ("Colors"): one THSLObject per colour entry of the style, shown in a drawn two-column list
// under headings.  Edits, applied dialog values and drops change only the page's objects until Get_Param.

class TForm_Style_LayoutGridColors : public TForm_Style_LayoutBase {
 public:
  // The list groups of the objects: which list of the style an object mirrors.
  static constexpr int32_t kGroupBkGround = 1000;
  static constexpr int32_t kGroupGridItem = 2000;
  static constexpr int32_t kGroupGridLine = 3000;
  static constexpr int32_t kGroupContourOutline = 4000;

  explicit TForm_Style_LayoutGridColors(QWidget* parent = nullptr);

  // Inherited, then the objects and the list are rebuilt from the edited style.
  void Set_Param(TGraphStyle_Layout* aStyle, TGraphStyle_Layout* aStyleAncestor) override;
  // The objects and the list rebuilt from the ancestor (the edited style without one).
  void Reset_Param();
  // Every object into its entry (index - 1) of its list, and the frame type.
  void Get_Param(TGraphStyle_Layout* aStyle) override;
  // The selected row's object takes the dialog's values.
  void EditDialog_Colors_Apply(TForm_Style_Layout_Colors* aForm) override;
  void EditDialog_FrameType_Apply(TForm_Style_LayoutGridFrameType* aForm);
  // The colour of "Curve graph background, all" when it is opaque, else clBtnFace.
  TColor Get_DialogCurveBkColor() const;

  // Edit (button and double click): opens the dialog of the selected row's entry; nothing on a heading.
  void Button_EditClick();
  void CheckBox_AllowDragging_Click();
  // A drag from the list itself while the selected row is an entry.
  bool ListBox_DragOver() const;
  // The entry at pos (viewport coordinates) takes the selected entry's hue, saturation and luminosity.
  void ListBox_DragDrop(const QPoint& pos);

  const std::vector<std::unique_ptr<THSLObject>>& HSLObjs() const { return FHSLObjs; }
  THSLObject* Find_HSLObject(int32_t aListGroup, int32_t aListIndex) const;
  // The object of a list row, nullptr for a heading or no row.
  THSLObject* RowObject(int32_t aRow) const;
  TGraphFrameTypes FrameType() const { return FFrameType; }
  int32_t Listbox_MaxTextWidth() const { return FListbox_MaxTextWidth; }

  DrawnList* ListBox = nullptr;
  QPushButton* Button_Edit = nullptr;
  QCheckBox* CheckBox_AllowDragging = nullptr;

 private:
  void Load_ColorItems(const TGraphStyle_Layout& aStyle);
  void Calc_MaxTextWidth();
  void Edit_ColorItem(THSLObject* aHSL, const std::string& aCaption);
  void Draw_Row(platform::Canvas& aCanvas, const TRect& aRect, int32_t aRow, bool aSelected);
  void Draw_Sample(platform::Canvas& aCanvas, const TRect& aCell, const THSLObject& aHSL);

  std::vector<std::unique_ptr<THSLObject>> FHSLObjs;
  TGraphFrameTypes FFrameType = TGraphFrameTypes::gft_Line;
  int32_t FListbox_MaxTextWidth = 0;
};

// ---------------------------------------------------------------------------------------------------------------
// The dialog "Frame Type": chooses the frame type of the graph area.  Its owner (Qt parent) is the grid-colours
// page, which takes the value on "Apply".

class TForm_Style_LayoutGridFrameType : public TForm_HelpBase {
 public:
  explicit TForm_Style_LayoutGridFrameType(QWidget* aOwner);

  void Set_Param(TGraphFrameTypes aFrameType);
  TGraphFrameTypes Get_Param() const;
  void Button_Apply_Click();
  void Button_ShowGraph_Click();

  RadioGroup* Radio_FrameType = nullptr;
  QPushButton* Button_Apply = nullptr;
  QPushButton* Button_Close = nullptr;
  QPushButton* Button_ShowGraph = nullptr;

 private:
  QPointer<QWidget> FOwner;
};

// ---------------------------------------------------------------------------------------------------------------
// The page "Size & Grid": tabs "Size" (sizing type and aspect ratio), "Grid" (grid styles per graph type, density
// of logarithmic axes, the balloon's coordinate axis) and "Colors" (the grid-colours page).  The page reopens on
// the tab chosen last while the program runs.

class TForm_Style_LayoutGridSizing : public TForm_Style_LayoutBase {
 public:
  explicit TForm_Style_LayoutGridSizing(QWidget* parent = nullptr);

  void Set_Param(TGraphStyle_Layout* aStyle, TGraphStyle_Layout* aStyleAncestor) override;
  void Get_Param(TGraphStyle_Layout* aStyle) override;
  bool Can_Close() override;
  void Show_Error() override;
  void Link_SubForms(QWidget* aForm_Host,
                     QWidget* aPanel_Error,
                     TNotifyBooleanEvent aNEd_OnChangeEx,
                     TNotifyEvent aNEd_ReturnPressed,
                     TNotifyEvent aNEd_OnExit,
                     TNotifyEvent aSubControls_OnClick,
                     TGraphTypeEvent aGraphType_Changed) override;
  TColor Get_DialogCurveBkColor() const;

  void Ctrls_Change(QObject* Sender);
  void Check_LogDyn_Change();
  void Button_Reset_Click();

  TForm_Style_LayoutGridColors* Form_GridColors() const { return FForm_GridColors; }
  // The button group of a grid-style group: 0 cartesian, 1 polar, 2 contour, 3 balloon.
  QButtonGroup* GridButtons(int32_t aGroup) const { return FGridGroups.at(static_cast<std::size_t>(aGroup)).buttons; }
  QWidget* GridGroupBox(int32_t aGroup) const { return FGridGroups.at(static_cast<std::size_t>(aGroup)).box; }

  QTabWidget* PageControl = nullptr;
  QWidget* Tab_Size = nullptr;
  QWidget* Tab_Grid = nullptr;
  QWidget* Tab_Colors = nullptr;
  RadioGroup* Radio_Sizing = nullptr;
  TMTNEdit* NEd_AspectRatio = nullptr;
  QLabel* Label_AspectRatio_Info = nullptr;
  QWidget* Check_LogDyn = nullptr;
  QCheckBox* Check_LogDynAbsc = nullptr;
  QCheckBox* Check_LogDynOrdi = nullptr;
  QCheckBox* Check_ShowCoordAxis = nullptr;
  QPushButton* Button_Reset = nullptr;
  QLabel* Label_Reset = nullptr;

 private:
  struct GridGroup {
    QWidget* box = nullptr;
    QButtonGroup* buttons = nullptr;
    int32_t groupIndex = 0;
    TGraphTypes graphType = TGraphTypes::gt_Cartesian;
  };
  void Create_SizeTab();
  void Create_GridTab();
  void Load_Controls(const TGraphStyle_Layout& aStyle);
  void GridStylesToButtons(const TStyleGridStyleRec& aGrid);
  void ButtonsToGridStyles(TStyleGridStyleRec& aGrid) const;
  void Update_AspectRatioEnabled();
  void Set_ActiveTab(int32_t aIndex);

  TForm_Style_LayoutGridColors* FForm_GridColors = nullptr;  // child of the "Colors" tab
  std::array<GridGroup, 4> FGridGroups;
};
