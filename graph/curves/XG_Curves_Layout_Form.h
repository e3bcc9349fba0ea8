#pragma once

// TForm_CurvesLayout ("Graph Layout"): the live layout dialog of a curves graph.  Every change goes to the graph's
// layout style (grid, curve and user-icon records) or to the graph at once and re-lays the graph out; the dialog has
// no OK button, "Close" ends it.  The aspect-ratio edit applies its value 500 ms after a spin step or 1000 ms after
// typing, at once on Return or when it is left; a change still waiting is applied however the dialog closes
// (Close, Escape, the title bar, or hidden by the range dialog that owns it).  The last page is remembered for the
// program run.  GUI thread only.

#include <QPointer>

#include <cstdint>

#include "W_HelpForm.h"
#include "XG_Utils.h"

class QButtonGroup;
class QCheckBox;
class QComboBox;
class QGroupBox;
class QLabel;
class QPushButton;
class QRadioButton;
class QSpinBox;
class QTabWidget;
class QTimer;
class TMTNEdit;
class TWGraph_Curves;

inline constexpr int32_t kCurvesLayoutHelpContext = 1410;

class TForm_CurvesLayout : public TForm_HelpBase {
 public:
  // Starts on the page of aGraphAxisType (x, zL, zR), else on the remembered one.  aRangeDialog: the range dialog
  // that owns this one (then "Graph type" is hidden, "&Range..." shows that dialog and "Close" hides this one).
  TForm_CurvesLayout(QWidget* aOwner,
                     TGraphAxisTypes aGraphAxisType,
                     TWGraph_Curves* aGraph,
                     QWidget* aRangeDialog = nullptr);
  ~TForm_CurvesLayout() override;

  // Clears the error line and reloads all controls from style and graph.
  void Set_Param();
  // Activates the page of the axis (x, zL or zR; other values keep the page) and shows the dialog without
  // modality.
  void RangeDialog_Show(TGraphAxisTypes aGraphAxisType);
  // Applies a change of the aspect-ratio edit still waiting on the timer.
  void Apply_PendingChange();
  bool HasPendingChange() const;

  TWGraph_Curves* Graph() const { return FGraph; }

  // Pages and controls (named as on the screen).
  QTabWidget* Pages = nullptr;
  QWidget* Page_Grid = nullptr;
  QWidget* Page_Legends = nullptr;
  QWidget* Page_xAxis = nullptr;
  QWidget* Page_zLAxis = nullptr;
  QWidget* Page_zRAxis = nullptr;
  QWidget* Page_Curves = nullptr;
  QWidget* Page_Misc = nullptr;
  QComboBox* Combo_GridStyle = nullptr;
  QGroupBox* Group_Sizing = nullptr;
  QRadioButton* Radio_SizingWindow = nullptr;
  QRadioButton* Radio_SizingAspect = nullptr;
  TMTNEdit* Edit_AspectRatio = nullptr;
  QCheckBox* Check_LogDynAbsc = nullptr;
  QCheckBox* Check_LogDynOrdi = nullptr;
  QComboBox* Combo_UnitFormat = nullptr;
  QCheckBox* Check_ShowBodeType = nullptr;
  QRadioButton* Radio_LegendHoriz = nullptr;
  QRadioButton* Radio_LegendVert = nullptr;
  QRadioButton* Radio_HeaderLeft = nullptr;
  QRadioButton* Radio_HeaderCenter = nullptr;
  QSpinBox* Spin_DecimalsX = nullptr;
  QCheckBox* Check_LegendCentered = nullptr;
  QGroupBox* Group_GraphType = nullptr;
  QRadioButton* Radio_Cartesian = nullptr;
  QRadioButton* Radio_Polar = nullptr;
  QSpinBox* Spin_DecimalsZL = nullptr;
  QSpinBox* Spin_DecimalsZR = nullptr;
  QButtonGroup* Buttons_RightOrdi = nullptr;
  QRadioButton* Radio_SymbolsHide = nullptr;
  QRadioButton* Radio_SymbolsShow = nullptr;
  QComboBox* Combo_SymbolDensity = nullptr;
  QCheckBox* Check_DrawDimmed = nullptr;
  QComboBox* Combo_Outline = nullptr;
  QComboBox* Combo_BarSpike = nullptr;
  QCheckBox* Check_FromBottom = nullptr;
  QCheckBox* Check_UserIconShow = nullptr;
  QCheckBox* Check_UserIconTransparent = nullptr;
  QComboBox* Combo_UserIconPos = nullptr;
  QCheckBox* Check_ShowMarkers = nullptr;
  QCheckBox* Check_ShowAnnots = nullptr;
  QLabel* Label_Error = nullptr;
  QLabel* Label_Style = nullptr;
  QPushButton* Button_Range = nullptr;
  QPushButton* Button_Legends = nullptr;
  QPushButton* Button_Styles = nullptr;
  QPushButton* Button_Close = nullptr;
  QTimer* Timer_Change = nullptr;

 protected:
  void showEvent(QShowEvent* aEvent) override;
  void hideEvent(QHideEvent* aEvent) override;

 private:
  void Build();
  void Load_Controls();
  void Fill_GridStyles();
  void Fill_BarSpike();
  void Update_Enabling();
  void General_Change();
  void AspectRatio_Changed(bool aBySpin);
  void AspectRatio_Apply();
  void Decimals_Changed(TGraphAxisTypes aAxis, int aValue);
  void LegendCentered_Changed();
  void GraphType_Changed();
  void Outline_Changed();
  void LogDyn_Changed();
  void RightOrdi_Changed(int aIndex);
  void Markers_Toggled();
  void Annots_Toggled();
  void Legends_Click();
  void Range_Click();
  void Styles_Click();
  void Close_Click();
  // The layout page of the current tab as a legend item (x glt_xAxis, zL glt_zLAxis, zR glt_zRAxis, "Curves"
  // glt_Curve, else glt_Number) and as an axis.
  TGraphLegendItemTypes PageLegendType() const;
  TGraphAxisTypes PageAxisType() const;

  TWGraph_Curves* FGraph = nullptr;
  QPointer<QWidget> FRangeDialog;
  bool FChangeBySpin = false;
  bool FIsInternal = false;
  bool FRightOrdiDetachedMsgDone = false;
};

// The layout dialog as the curves graph opens it: owned by the graph, placed next to it (Place_FormNextToControl
// mode aPlaceMode), shown modally and freed; the graph is marked modified.  Nothing while the graph suppresses
// dialogs.
void Execute_CurvesLayoutDialog(TWGraph_Curves& aGraph, TGraphAxisTypes aGraphAxisType, int32_t aPlaceMode);
