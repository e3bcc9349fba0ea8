#pragma once

// TForm_Scaling ("Scaling Data"): the data properties (domain, level type, level reference) and the display
// scaling (amplification, DC offset, phase shift, x-axis shift and stretch; for contour graphs also the y-axis shift
// and stretch and periodic rendering) of curves.  On a curves graph it works on the curves the caller hands over
// (the selection of the graph's legend list), on a contour graph on all curves of its list.
//
// "Apply" writes the typed values and keeps the dialog open; check boxes, radio buttons and the level-type combo act
// at once; a spin step writes its value into the curves 500 ms after the last step (at once on Return, when the
// edit is left, on "Apply" and when the dialog closes); "Close" ends it.  An edit that stands for curves with
// different values is shown ambiguous and is never written; "dB level" and "Factor" are disabled and empty while the
// curves differ in level type, and then write nothing either (each curve keeps its own amplification).  Changing a
// property in which the curves differ asks first.  The dialog lives in the contour layer because it serves both
// graph kinds.  GUI thread.

#include <QCheckBox>
#include <QComboBox>
#include <QGroupBox>
#include <QLabel>
#include <QPushButton>
#include <QRadioButton>
#include <QTabWidget>
#include <QTimer>

#include <array>
#include <cstdint>
#include <vector>

#include "W_HelpForm.h"
#include "XG_Utils.h"
#include "XG_Utils_Records.h"

class TCurveDataBase;
class TMTNEdit;
class TWGraph_Base;
class TWGraph_Contour;

inline constexpr int32_t kScalingHelpContext = 1480;
inline constexpr char kScalingAlignQuestion[] =
    "Are you sure?\r\nCurrently there are curves with different properties.\r\nOn continuing all these properies "
    "will be aligned.\r\nThis function is irreversible.";
inline constexpr char kScalingPeriodicError[] =
    "Periodic rendering not possible. y-range needs to be smaller than 360 degree";

class TForm_Scaling : public TForm_HelpBase {
 public:
  enum Page : int32_t { kPageInfo, kPageDomain, kPageLevels, kPageAmplitude, kPagePhase, kPagexAxis, kPageyAxis };
  // The value edits a spin step writes into every curve at once.
  enum Field : int32_t {
    kLevelRef,
    kdBLevel,
    kFactor,
    kDCOffset,
    kPhase_t,
    kPhase_x,
    kPhase_phi,
    kxShift,
    kxStretch,
    kFieldCount
  };
  static constexpr int32_t kItemIndex_Ambiguous_DomainType = 3;

  // Stores the graph and fills the level-type combo; the curves come with Setup_Curves or Setup_Contour.
  explicit TForm_Scaling(TWGraph_Base& aGraph, QWidget* aOwner = nullptr);
  ~TForm_Scaling() override;

  // Showing on a curves graph with its selected curves: loads them, hides the y-axis page and the sibling box.
  void Setup_Curves(const std::vector<TCurveDataBase*>& aCurves);
  // Showing on a contour graph: all its curves.
  void Setup_Contour();

  // The buttons' and controls' actions (public for the tests' sake as well).
  void Apply();
  void Button_Range_Click();
  // Domain radio aIndex (0 unknown, 1 time, 2 frequency) chosen.
  void Domain_Click(int32_t aIndex);
  void LevelType_Change();
  void Conjugate_Click();
  void Periodic_Click();
  void Siblings_Click();
  // Writes the pending spin step now (the spin timer's action).
  void Timer_SpinFire();

  TMTNEdit* Edit(Field aField) const { return FEdits.at(static_cast<std::size_t>(aField)); }
  const std::vector<TCurveDataBase*>& Curves() const { return FCDs; }
  bool IsContour() const { return FContour != nullptr; }
  bool AmbiguousLevelType() const { return FAmbiguousLevelType; }
  // The page remembered for the program run (the last active page of a closed dialog).
  static int32_t RememberedPage();

  QTabWidget* PageControl = nullptr;
  QLabel* Label_Info = nullptr;
  QGroupBox* RadioGroup_Domain = nullptr;
  std::array<QRadioButton*, 4> Radio_Domain{};
  QComboBox* Combo_LevelType = nullptr;
  QLabel* Label_Total = nullptr;
  QLabel* Label_TotalHint = nullptr;
  QCheckBox* CheckBox_Conj = nullptr;
  TMTNEdit* NEd_yShift = nullptr;
  TMTNEdit* NEd_yStretch = nullptr;
  QCheckBox* CheckBox_Periodic = nullptr;
  QLabel* Label_PeriodicHint = nullptr;
  QCheckBox* CheckBox_Siblings = nullptr;
  QPushButton* Button_Apply = nullptr;
  QPushButton* Button_Close = nullptr;
  QPushButton* Button_Help = nullptr;
  QPushButton* Button_Range = nullptr;
  // Single shot, restarted by every spin step.
  QTimer Timer_Spin;

 protected:
  void done(int r) override;

 private:
  void Create_Controls();
  void Load_Curves();
  void Load_Contour();
  void Setup_xShiftSpin();
  // The edit gets the first curve's value; ambiguous when any curve differs.
  void Load_Edit(Field aField);
  static double FieldValue(const TCurveDataBase& aCD, Field aField);
  static void SetFieldValue(TCurveDataBase& aCD, Field aField, double aValue);
  bool Differ(Field aField) const;
  bool DifferInDomain() const;
  bool DifferInConj() const;
  void Remove_AmbiguousDomain();
  void Select_Domain(TDomainTypes aDomain);
  void Calc_TotalAmplification();
  void Spin_Value(Field aField, double aValue);
  void Spin_yValue(bool aShift, double aValue);
  // Spin targets: a Field, or the contour's y shift or y stretch.
  static constexpr int32_t kSpinyShift = kFieldCount;
  static constexpr int32_t kSpinyStretch = kFieldCount + 1;
  void Queue_Spin(int32_t aTarget, double aValue);
  void Apply_Spin(int32_t aTarget, double aValue);
  // Return in or leaving the edit of aTarget writes its pending step at once.
  void Connect_SpinEdit(TMTNEdit* aEdit, int32_t aTarget);
  // Checks one edit quietly; on failure shows its page, focuses it and opens its property form.
  bool Check_Edit(TMTNEdit* aEdit, int32_t aPage);
  void Update_Graph();
  void Notify_Siblings();
  bool FieldEnabled(Field aField) const;

  TWGraph_Base& FGraph;
  TWGraph_Contour* FContour = nullptr;
  std::vector<TCurveDataBase*> FCDs;
  std::array<TMTNEdit*, kFieldCount> FEdits{};
  std::array<int32_t, kFieldCount> FPages{};
  bool FIsInternal = false;
  bool FAmbiguousLevelType = false;
  bool FAmbiguousDomainShown = true;
  bool FConjAmbiguous = false;
  bool FSiblingsShown = false;
  int32_t FSpinTarget = -1;  // -1: no step pending
  double FSpinValue = 0.0;
};

// The curves-graph entry: the dialog on aCurves drawn with thin lines, placed next to aPlaceAt (the legend list's
// selected entry; the graph's right edge when null), shown modally and freed; then normal lines and the graph marked
// modified.
void Execute_CurvesScalingForm(TWGraph_Base& aGraph, const std::vector<TCurveDataBase*>& aCurves, QWidget* aPlaceAt);
// The contour entry: the dialog on all curves, placed by Place_FormNextToControl with aPlaceMode, modal.
void Execute_ContourScalingForm(TWGraph_Contour& aGraph, int32_t aPlaceMode);
// Fills the scaling entry of the contour graph's dialog registry with Execute_ContourScalingForm (the other entries
// stay as installed).  Start-up calls it once.
void Install_ContourScalingDialog();
