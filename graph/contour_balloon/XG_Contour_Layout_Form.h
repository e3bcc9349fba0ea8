#pragma once

// TForm_ContourLayout: the "Contour Layout" dialog of a contour graph.  It edits the parts of the graph's layout
// style a contour graph uses (grid style, sizing and aspect ratio, log-axis density, legend layout, unit format,
// header alignment, number decimals, colour scale, contour drawing, user icon) and the visibility of markers and
// annotations.  Every change applies to the graph at once; the dialog closes with "Close".
//
// It runs modally for the graph's layout entry, or embedded: owned by a contour range dialog, shown without modal
// state by RangeDialog_Show (it then takes input while its range dialog is modal), and hidden by "Close".  The
// aspect-ratio edit applies 500 ms after a spin step, 1000 ms after typing, at once on Return or when it is left.
// A ratio still pending when the dialog closes is applied then.  The dialog reopens on the tab used last while the
// program runs ("Grid" the first time).  GUI thread only.

#include <QTimer>

#include <memory>
#include <string>

#include "W_HelpForm.h"
#include "XG_ContourColors.h"
#include "XG_Utils.h"

class ContourColorItemDelegate;
class QCheckBox;
class QComboBox;
class QGroupBox;
class QLabel;
class QListWidget;
class QPushButton;
class QSpinBox;
class QTabWidget;
class RadioGroup;
class TMTNEdit;
class TWGraph_Contour;

class TForm_ContourLayout : public TForm_HelpBase {
 public:
  enum TabIndex : int32_t { kTabGrid, kTabLegends, kTabX, kTabY, kTabZ, kTabColors, kTabContours, kTabMisc, kTabCount };

  // Embedded when aOwner is a contour range dialog.  aGraphAxisType chooses the tab: x, y, z their tabs, any
  // other value the remembered one.
  TForm_ContourLayout(QWidget* aOwner, TGraphAxisTypes aGraphAxisType, TWGraph_Contour& aContour);
  ~TForm_ContourLayout() override;

  bool IsEmbedded() const { return FEmbedded; }
  // Reloads the controls from the style (after a style was assigned).
  void Set_Param();
  // Selects the x, y or z tab (other values keep the tab) and shows the dialog without modal state.
  void RangeDialog_Show(TGraphAxisTypes aGraphAxisType);
  static int32_t RememberedTab();

  // The scale a colour-list row carries (nullptr for a header line or no row).
  const TContourColor* RowScale(int32_t aRow) const;
  const TContourColor* SelectedScale() const { return FContourColorSelected.get(); }
  const ContourColorItemDelegate* ColorDelegate() const { return FColorDelegate; }

  // Handlers (public for the tests' sake: they are what the controls call).
  void Button_Select_Click();
  void Button_Range_Click();
  void Button_Legends_Click();
  void Button_Styles_Click();
  void Button_Close_Click();

  QTabWidget* PageControl = nullptr;
  QComboBox* Combo_GridStyle = nullptr;
  RadioGroup* Radio_Sizing = nullptr;
  TMTNEdit* NEd_AspectRatio = nullptr;
  QGroupBox* Check_LogDyn = nullptr;
  QCheckBox* Check_LogDynAbscissa = nullptr;
  QComboBox* Combo_UnitBrackets = nullptr;
  QCheckBox* Check_ShowBodeType = nullptr;
  RadioGroup* Radio_LegendLayout = nullptr;
  RadioGroup* Radio_HeaderAlign = nullptr;
  QSpinBox* Spinner_xDecimals = nullptr;
  QSpinBox* Spinner_yDecimals = nullptr;
  QSpinBox* Spinner_zDecimals = nullptr;
  QCheckBox* Check_HorizLegendCentered = nullptr;
  QListWidget* Listbox_Colors = nullptr;
  QPushButton* Button_Select = nullptr;
  RadioGroup* Radio_ContourType = nullptr;
  QCheckBox* Check_ShowLevelNumbers = nullptr;
  QCheckBox* Check_ShowIcon = nullptr;
  QCheckBox* Check_UserIconTransparent = nullptr;
  QComboBox* ComboBox_UserIconCorner = nullptr;
  QCheckBox* Check_ShowMarkers = nullptr;
  QCheckBox* Check_ShowAnnots = nullptr;
  QLabel* Label_Style = nullptr;
  QLabel* Label_Err = nullptr;
  QPushButton* Button_OK = nullptr;  // "Apply", never shown
  QPushButton* Button_Range = nullptr;
  QPushButton* Button_Legends = nullptr;
  QPushButton* Button_Styles = nullptr;
  QPushButton* Button_Close = nullptr;
  QPushButton* Button_Help = nullptr;
  QTimer Timer_Edit;

 protected:
  void showEvent(QShowEvent* event) override;
  void resizeEvent(QResizeEvent* event) override;
  // A pending aspect ratio is applied when the dialog closes or hides.
  void hideEvent(QHideEvent* event) override;

 private:
  void Create_Controls();
  void Load();
  void Enable_Controls();
  void Load_StyleLabel();
  void Fill_ColorList();
  void Layout_Change();
  void NumberFormat_Change();
  void LogDyn_Change();
  void AspectRatio_Change(bool aBySpin);
  void AspectRatio_Apply();

  TWGraph_Contour& FGraph;
  bool FEmbedded = false;
  bool FIsInternal = true;
  bool FChangeBySpin = false;
  bool FChangePending = false;
  TContourColorList FContourColors_BuildIn;
  TContourColorList FContourColors_Extra;
  std::string FContourColors_Extra_Name;
  std::unique_ptr<TContourColor> FContourColorSelected;
  ContourColorItemDelegate* FColorDelegate = nullptr;  // owned by the list
};
