#pragma once

// TForm_Style_Layout_Colors, the dialog "Styles and Colors": edits one colour item of a layout style, either a
// grid-colour entry with the paint options that belong to it (Set_Param_Grid) or one of the twelve curve colours
// with its curve symbol (Set_Param_Curve).  The colour is hue, saturation and luminosity on the 0..240 scale,
// chosen in three drawn value lists, through the colour picker or by typing red, green, blue (decimal or
// hexadecimal) or hue, saturation, luminosity.
//
// The page that opens the dialog is its owner (Qt parent): it creates it, calls one Set_Param form, shows it
// modally and frees it.  "Apply" hands the values to the owner page (EditDialog_Colors_Apply) on every press and
// leaves the dialog open; "Close" ends it without a further transfer; "Show &graph" asks the host, through the
// owner page, to show the test graph.  GUI thread only.

#include <QPointer>

#include <cstdint>
#include <string>

#include "Canvas.h"
#include "W_HelpForm.h"
#include "XG_HSL_Utils.h"

class QLabel;
class QPushButton;
class QToolButton;
class QWidget;
class DrawnList;
class RadioGroup;
class TMTEdit;
class TMTNEdit;

class TForm_Style_Layout_Colors : public TForm_HelpBase {
 public:
  // aOwner: the page that opens the dialog.  A sizeable tool window of 580 x 720 pixels.
  explicit TForm_Style_Layout_Colors(QWidget* aOwner);

  // Prepares the dialog for a grid-colour entry: caption aItemCaption, the colour of aHSL (0, 0, 0 without one)
  // and its pen width, paint types, pen style and symbol; only the option groups named by the flags are shown,
  // the symbol panel is hidden.
  void Set_Param_Grid(const THSLObject* aHSL,
                      bool aHasBkGroundPaintType,
                      bool aHasGridLinePaintType,
                      bool aHasPenStyle,
                      bool aHasNEd_PenWidth,
                      bool aHasContourOutlinePaintTypes,
                      const std::string& aItemCaption);
  // Prepares the dialog for curve aCurveIndex (0..11): caption "Curve #n" (n = index + 1), its colour and symbol;
  // only the colour lists, the colour fields and the symbol list are shown.
  void Set_Param_Curve(int32_t aCurveIndex, const TCurveHSLRec& aCurveHSL);
  // The current colour into aHSL, then the values of the visible option controls; the symbol is never written.
  // An invalid pen width is reported (error panel of the owner's host, else the edit's dialog) and leaves PenWidth.
  void Get_Param_Grid(THSLObject& aHSL);
  // The curve index, the current colour and the chosen symbol.
  void Get_Param_Curve(int32_t& aCurveIndex, TCurveHSLRec& aCurveHSL) const;

  void Button_Apply_Click();
  void Button_ShowGraph_Click();
  void Button_Help_Click();
  // The colour picker closed on aColor.
  void ColorEdit_CloseUp(TColor aColor);

  // The current colour.
  int32_t Hue() const { return FHue; }
  int32_t Sat() const { return FSat; }
  int32_t Lum() const { return FLum; }
  int32_t CurveIndex() const { return FCurveIndex; }
  // The colour the picker shows.
  TColor PickerColor() const { return FPickerColor; }

  DrawnList* ListBox_Hue = nullptr;
  DrawnList* ListBox_Sat = nullptr;
  DrawnList* ListBox_Lum = nullptr;
  QToolButton* ColorEdit = nullptr;
  TMTEdit* Edit_RGB = nullptr;
  TMTEdit* Edit_RGBHex = nullptr;
  TMTEdit* Edit_HSL = nullptr;
  QWidget* Group_PenWidth = nullptr;
  TMTNEdit* NEd_PenWidth = nullptr;
  RadioGroup* Radio_PaintType_BkGround = nullptr;
  RadioGroup* Radio_PaintType_GridLine = nullptr;
  RadioGroup* Radio_GridLineStyle = nullptr;
  RadioGroup* Radio_PaintType_ContoutLines = nullptr;
  QWidget* Panel_CurveSymbols = nullptr;
  DrawnList* Listbox_CurveSymbols = nullptr;
  QPushButton* Button_Apply = nullptr;
  QPushButton* Button_Close = nullptr;
  QPushButton* Button_Help = nullptr;
  QPushButton* Button_ShowGraph = nullptr;

 private:
  void Create_Controls();
  void Fill_Lists();
  void Set_HSL(int32_t aHue, int32_t aSat, int32_t aLum);
  void Select_ListItems();
  void Update_ColorFields();
  void Set_PickerColor(TColor aColor);
  void Repaint_Lists();
  void ListBox_Click(DrawnList* aList);
  void Edit_ColorsNumFields_Change(TMTEdit* aEdit);
  void Open_ColorPicker();
  void Draw_ValueItem(DrawnList* aList, platform::Canvas& aCanvas, const TRect& aRect, int32_t aRow, bool aSelected);
  void Draw_SymbolItem(platform::Canvas& aCanvas, const TRect& aRect, int32_t aRow, bool aSelected);

  bool FIsInternal = false;
  bool FChanging = false;
  int32_t FHue = 0;
  int32_t FSat = 0;
  int32_t FLum = 0;
  int32_t FCurveIndex = 0;
  TColor FPickerColor = 0;
  QPointer<QWidget> FOwner;
};

// The value of a list row (its item data); -1 without a row.
int32_t Get_ListItemValue(const DrawnList* aList, int32_t aRow);
// The first row of an ascending list whose value is at least aValue, the last row when none is, -1 for an empty
// list.
int32_t Find_ListItemAtLeast(const DrawnList* aList, int32_t aValue);
// The first row of a descending list whose value is at most aValue, the last row when none is, -1 for an empty
// list.
int32_t Find_ListItemAtMost(const DrawnList* aList, int32_t aValue);
// Reads a hexadecimal colour text: one leading "#", "$" or "0x" is dropped, then up to six hexadecimal digits are
// red, green and blue (the first two digits red, the last two blue).  False for any other text.
bool Parse_HexColorText(const std::string& aText, int32_t& aRed, int32_t& aGreen, int32_t& aBlue);
// One value-list item's text: centred, one line, shortened with an ellipsis; silver when disabled, else the
// contrast colour of aSwatch, and bold with "> " in front when selected.
void Draw_ListItemText(platform::Canvas& aCanvas,
                       const TRect& aRect,
                       const std::string& aText,
                       TColor aSwatch,
                       bool aSelected,
                       bool aEnabled,
                       bool aBold);
