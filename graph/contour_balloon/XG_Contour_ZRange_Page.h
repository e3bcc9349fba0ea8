#pragma once

// TFrame_ZRange: the z page of the contour range dialog as a part of its own, so that the balloon range dialog can
// use the same page without the render-level controls.  It edits the z Bode type, the z axis type, range, step,
// rounding mode and shift flag (and, with render levels, the contour render level) of a graph that holds the z-range
// model, through TZRangeTarget.  Every change applies at once: typed numbers 1000 ms after the last key, spin steps
// after 500 ms, at once on Return or when the edit is left; each applied change updates the graph, tells the host
// (OnRangeSet) and, with the lock checked, the siblings.  After a Bode-type switch the render-level combo shows the
// new Bode type's type.  The page does nothing while it is internal (from construction until its dialog is shown,
// and while it changes its own controls).  GUI thread only.

#include <QTimer>
#include <QWidget>

#include <functional>
#include <memory>

#include "XG_Graph_Axis_Utils.h"
#include "XG_Graph_Base.h"
#include "XG_Utils.h"
#include "XG_Utils_Records.h"

class QCheckBox;
class QComboBox;
class QLabel;
class QObject;
class QPushButton;
class TMTNEdit;

// The controls of one axis page of the range dialogs (null where a page has no such control).
struct TRangeAxisControls {
  QWidget* Tab = nullptr;
  TMTNEdit* NEd_Min = nullptr;
  TMTNEdit* NEd_Max = nullptr;
  TMTNEdit* NEd_LigShift = nullptr;
  TMTNEdit* NEd_Step = nullptr;
  QLabel* Label_Units = nullptr;
  QLabel* Label_AxisType = nullptr;
  QComboBox* Combo_AxisType = nullptr;
  QCheckBox* Check_Shift = nullptr;
  QLabel* Label_Range = nullptr;
  QPushButton* Button_Full = nullptr;
  QPushButton* Button_Min = nullptr;
  QPushButton* Button_Max = nullptr;
  QPushButton* Button_Auto = nullptr;  // z: the fourth button, captioned by the automatic range type
  QLabel* Label_Step = nullptr;
  QComboBox* Combo_StepLog = nullptr;
  QComboBox* Combo_RoundingMode = nullptr;
  QLabel* Label_GridErr = nullptr;
  QPushButton* Button_Undo = nullptr;
  QCheckBox* Check_LockSibling = nullptr;
};

class QGridLayout;

// A number edit of the range pages: SCI format with 6 digits, 130 pixels wide.
TMTNEdit* Create_RangeNumberEdit(QWidget* aParent, double aMin, double aMax);

// Builds on aTab the controls every axis page of the range dialogs has (min, max, undo, units, axis type, shift,
// range text, the maximizing group with step, step list and rounding mode, the sibling lock; with aWithAutoButton
// the z pages' fourth maximizing button) and places them in aTab's grid, which it returns.  Rows 0 and 4 of that
// grid are the page's own (the z page's Bode type, the x and y pages' Lig center).
QGridLayout* Create_RangeAxisControls(QWidget* aTab, TRangeAxisControls& p, bool aWithAutoButton);
// The step label, the step edit or the log-step combo (decade and octave axes) and their enabling for a range.
void Setup_RangeStepControls(const TGraphRangeRec& re, TRangeAxisControls& p);

// What the z page needs of its graph.
class TZRangeTarget {
 public:
  virtual ~TZRangeTarget() = default;
  virtual TWGraph_Base& Graph() = 0;
  virtual void SetzStep(const TGraphStepRec& aStep) = 0;
  virtual TBodeTypes GetzBodeType() = 0;
  virtual void SetzBodeType(TBodeTypes aBodeType) = 0;
  virtual TAxisTypes GetzAxisType() = 0;
  virtual void SetzAxisType(TAxisTypes aAxisType) = 0;
  virtual void AutoRange_zAxis(TMaximizingTypes aMaxType) = 0;
  virtual void ResetRange_zAxis() = 0;
  // Render levels: only graphs that have them (HasRenderLevel).
  virtual bool HasRenderLevel() const { return false; }
  virtual TContourRenderLevelRec GetzContourRenderLevel() { return {}; }
  virtual void SetzContourRenderLevel(const TContourRenderLevelRec& /*aLevel*/) {}
};

// The target over a graph class with the z-range model's operations (the contour and the balloon graph).
template <class G, bool WithRenderLevel>
class TZRangeTargetOf final : public TZRangeTarget {
 public:
  explicit TZRangeTargetOf(G& aGraph) : g_(aGraph) {}
  TWGraph_Base& Graph() override { return g_; }
  void SetzStep(const TGraphStepRec& aStep) override { g_.SetzStep(aStep); }
  TBodeTypes GetzBodeType() override { return g_.GetzBodeType(); }
  void SetzBodeType(TBodeTypes aBodeType) override { g_.SetzBodeType(aBodeType); }
  TAxisTypes GetzAxisType() override { return g_.GetzAxisType(); }
  void SetzAxisType(TAxisTypes aAxisType) override { g_.SetzAxisType(aAxisType); }
  void AutoRange_zAxis(TMaximizingTypes aMaxType) override { g_.AutoRange_zAxis(aMaxType); }
  void ResetRange_zAxis() override { g_.ResetRange_zAxis(); }
  bool HasRenderLevel() const override { return WithRenderLevel; }
  TContourRenderLevelRec GetzContourRenderLevel() override {
    if constexpr (WithRenderLevel) return g_.GetzContourRenderLevel();
    return {};
  }
  void SetzContourRenderLevel(const TContourRenderLevelRec& aLevel) override {
    if constexpr (WithRenderLevel) g_.SetzContourRenderLevel(aLevel);
    (void)aLevel;
  }

 private:
  G& g_;
};

class TFrame_ZRange : public QWidget {
 public:
  // aStatusPane shows the edits' errors; aRememberedLock is the program-wide flag of the sibling lock.
  TFrame_ZRange(QWidget* aParent, std::unique_ptr<TZRangeTarget> aTarget, QLabel* aStatusPane, bool& aRememberedLock);
  ~TFrame_ZRange() override;

  // Loads every control from the graph (internally).
  void Load();
  // Reloads the edits, the step controls and the range information.
  void Load_Edits();
  void Load_RangeInfo();
  // Applies a change whose timer still runs (before the dialog closes).
  void Apply_Pending();
  // The dialog clears it when it is shown.
  void Set_Internal(bool aValue) { FIsInternal = aValue; }
  bool IsInternal() const { return FIsInternal; }
  // The sibling lock counts only while this returns True (its page is the active one); unset: always.
  std::function<bool()> IsActivePage;

  const TRangeAxisControls& Controls() const { return FCtrls; }
  TZRangeTarget& Target() const { return *FTarget; }

  QComboBox* Combo_zBodeType = nullptr;
  QComboBox* Combo_RenderLevelType = nullptr;  // null without render levels
  TMTNEdit* NEd_RenderLevel = nullptr;         // null without render levels
  QTimer Timer_Edit;

 private:
  TGraphRangeRec Get_RE() const;
  void Setup_StepControls();
  void Set_AutoButtonCaption();
  void Set_RenderLevelVisibility();
  void Connect_Edit(TMTNEdit* aEdit);
  void Edit_Change(QObject* aSender, bool aBySpin);
  void Timer_Fire();
  void Apply(QObject* aSender, bool aBySpin);
  void Notify(TGraphRangeTypes aRangeType);
  void Notify_Siblings();
  void Button_Maximize(int32_t aButton);
  void Button_Undo();
  void Combo_RoundingMode_Change();
  void Combo_StepLog_Change();
  void Combo_AxisType_Change();
  void Combo_zBodeType_Change();
  void Combo_RenderLevelType_Change();
  void Check_LockSibling_Click();

  std::unique_ptr<TZRangeTarget> FTarget;
  QLabel* FStatusPane;
  bool& FRememberedLock;
  bool FIsInternal = true;
  QObject* FChangeSender = nullptr;
  bool FChangeBySpin = false;
  TRangeAxisControls FCtrls;
};
