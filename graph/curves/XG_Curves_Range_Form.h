#pragma once

// TForm_CurvesRange ("Graph range"): the live range dialog of a curves graph.  Pages for the x axis (cartesian
// graphs) or the polar sector (polar graphs) and for the left and right ordinates (zL, zR): range, Bode type, axis
// type, step and rounding, isometric grid, shifting and the lock of both ordinates.  Every change goes to the graph
// at once, ends with UpdateGraph (empty set) and the graph's range notification; the dialog has no OK button,
// "Close" ends it.  Number edits apply 500 ms after a spin step or 1000 ms after typing, at once on Return or when
// left; a change still waiting applies however the dialog closes.  The dialog owns one layout dialog, a child
// window that takes input while this one is modal.  GUI thread only.

#include <QPointer>

#include <array>
#include <cstdint>

#include "W_HelpForm.h"
#include "W_Utils.h"
#include "XG_Utils.h"
#include "XG_Utils_Records.h"

class QCheckBox;
class QComboBox;
class QLabel;
class QPushButton;
class QRadioButton;
class QTabWidget;
class QTimer;
class TForm_CurvesLayout;
class TMTNEdit;
class TWGraph_Curves;

inline constexpr int32_t kCurvesRangeHelpContext = 1470;

// The controls of one axis page (x, zL or zR); members a page does not have stay null.
struct CurvesRangeAxisPage {
  QWidget* Page = nullptr;
  TMTNEdit* Edit_Min = nullptr;
  TMTNEdit* Edit_Max = nullptr;
  TMTNEdit* Edit_Step = nullptr;
  TMTNEdit* Edit_Iso = nullptr;
  TMTNEdit* Edit_LigCenter = nullptr;
  QLabel* Label_Units = nullptr;
  QLabel* Label_Step = nullptr;
  QLabel* Label_IsoHeader = nullptr;
  QLabel* Label_IsoCaption = nullptr;
  QLabel* Label_RangeInfo = nullptr;
  QLabel* Label_GridError = nullptr;
  QLabel* Label_AxisType = nullptr;
  QLabel* Label_IsoMode = nullptr;
  QComboBox* Combo_Bode = nullptr;
  QComboBox* Combo_AxisType = nullptr;
  QComboBox* Combo_Rounding = nullptr;
  QComboBox* Combo_LogStep = nullptr;
  QComboBox* Combo_IsoMode = nullptr;
  QCheckBox* Check_Shift = nullptr;
  QCheckBox* Check_Lock = nullptr;
  QCheckBox* Check_ShowRange = nullptr;
  QPushButton* Button_Full = nullptr;
  QPushButton* Button_Min = nullptr;
  QPushButton* Button_Max = nullptr;
  QPushButton* Button_Auto = nullptr;
  QPushButton* Button_Undo = nullptr;
};

class TForm_CurvesRange : public TForm_HelpBase {
 public:
  // Builds the dialog for the page of aGraphAxisType (gar_zAxis counts as gar_zLAxis); owned by aGraph.
  TForm_CurvesRange(TWGraph_Curves* aGraph, TGraphAxisTypes aGraphAxisType);
  ~TForm_CurvesRange() override;

  TWGraph_Curves* Graph() const { return FGraph; }
  TForm_CurvesLayout* Form_Layout() const { return FForm_Layout; }
  // Applies an edit change still waiting on the timer.
  void Apply_PendingChange();
  bool HasPendingChange() const;

  QTabWidget* Pages = nullptr;
  CurvesRangeAxisPage X;
  CurvesRangeAxisPage ZL;
  CurvesRangeAxisPage ZR;
  QWidget* Page_Polar = nullptr;
  QRadioButton* Radio_PolarFull = nullptr;
  QRadioButton* Radio_PolarSemiHi = nullptr;
  QRadioButton* Radio_PolarSemiLo = nullptr;
  QLabel* Label_Error = nullptr;
  QPushButton* Button_Layout = nullptr;
  QPushButton* Button_Close = nullptr;
  QTimer* Timer_Change = nullptr;

 protected:
  void showEvent(QShowEvent* aEvent) override;
  void hideEvent(QHideEvent* aEvent) override;

 private:
  void Build();
  void Build_AxisPage(CurvesRangeAxisPage& P, TGraphAxisTypes aAxis);
  void Connect_AxisPage(CurvesRangeAxisPage& P, TGraphAxisTypes aAxis);
  void Init_Pages(TGraphAxisTypes aGraphAxisType);
  CurvesRangeAxisPage& PageOf(TGraphAxisTypes aAxis);
  TGraphRangeRec RangeOf(TGraphAxisTypes aAxis) const;
  bool HasValuesOf(TGraphAxisTypes aAxis) const;
  TGraphRangeTypes RangeTypeOf(TGraphAxisTypes aAxis) const;
  TGraphRangeTypes AutoTypeOf(TGraphAxisTypes aAxis) const;
  void Set_AxisRange(TGraphAxisTypes aAxis, const TMinMaxRec& aRange);
  void Set_AxisStep(TGraphAxisTypes aAxis, const TGraphStepRec& aStep);
  void Set_AxisIsoGrid(TGraphAxisTypes aAxis, const TIsoGridRec& aIso);
  void Set_AxisType(TGraphAxisTypes aAxis, TAxisTypes aType);

  // Loading
  void Fill_OrdiAxisTypeCombo(TGraphAxisTypes aAxis);
  void Setup_StepControls(TGraphAxisTypes aAxis);
  void Load_Edits(TGraphAxisTypes aAxis);
  void Setup_IsoControls(TGraphAxisTypes aAxis);
  void Setup_LockBoxes();
  void Update_RangeTexts();
  // The graph redrawn and the notification; a locked ordinate is first copied to the other.
  void Notify(TGraphAxisTypes aAxis, TGraphRangeTypes aType);
  void Copy_OrdiToOther(TGraphAxisTypes aAxis);

  // Changes
  void Edit_Changed(TMTNEdit* aEdit, TGraphAxisTypes aAxis, bool aBySpin);
  void Apply_Edit(TMTNEdit* aEdit, TGraphAxisTypes aAxis, bool aBySpin);
  void MinMax_Apply(TGraphAxisTypes aAxis, TMTNEdit* aSender, bool aBySpin);
  void Maximize_Click(TGraphAxisTypes aAxis, int32_t aButton);
  void Undo_Click(TGraphAxisTypes aAxis);
  void Rounding_Changed(TGraphAxisTypes aAxis);
  void LogStep_Changed(TGraphAxisTypes aAxis);
  void AxisType_Changed(TGraphAxisTypes aAxis);
  void Bode_Changed(TGraphAxisTypes aAxis);
  void IsoMode_Changed(TGraphAxisTypes aAxis);
  void Shift_Changed(TGraphAxisTypes aAxis);
  void ShowRange_Changed(TGraphAxisTypes aAxis);
  void Lock_Changed(TGraphAxisTypes aAxis);
  void Polar_Changed(TGraphPolarTypes aType);
  void Refresh_IsoOrdinates();
  void Layout_Click();

  TWGraph_Curves* FGraph = nullptr;
  TForm_CurvesLayout* FForm_Layout = nullptr;
  bool FHasValuesL = false;
  bool FHasValuesR = false;
  bool FLeftAllScalar = true;
  bool FRightAllScalar = true;
  bool FIsInternal = false;
  bool FIsShown = false;
  QPointer<TMTNEdit> FChangeSender;
  bool FChangeBySpin = false;
  TGraphAxisTypes FOnChangeType = TGraphAxisTypes::gar_xAxis;
  std::array<int, 3> FIsoModeBefore{};
};
