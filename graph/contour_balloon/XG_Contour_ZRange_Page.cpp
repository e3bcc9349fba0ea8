/*
 * Builds the controls shared by the axis pages of the range dialogs and runs the z page on top of
 * them. An edit signal starts Timer_Edit, and the timer, Return or leaving the edit leads to
 * Apply, which writes to the graph through FTarget and then calls Notify. Combos and buttons skip
 * the timer and write to the target directly. FIsInternal is the shared guard: it starts true, the
 * owner clears it with Set_Internal, and HoldInternal raises it while the page fills its own
 * controls. The graph holds the state, so handlers read a fresh record through Get_RE instead of
 * caching one.
 */
#include "XG_Contour_ZRange_Page.h"

#include <QCheckBox>
#include <QComboBox>
#include <QGridLayout>
#include <QGroupBox>
#include <QHBoxLayout>
#include <QLabel>
#include <QPushButton>

#include <algorithm>
#include <cmath>

#include "MTNEdit.h"
#include "W_Strings.h"
#include "XG_RangeForm_Combos.h"
#include "XG_RangeForm_Edits.h"
#include "XG_RangeForm_Utils.h"

namespace xg_zrange_page {

// One bit per axis type, at the position of its enum value. The constructor and the Bode-type
// switch fill the axis combo from this same set, so an axis type added here appears in both.
const uint16_t kZPageAxisSet = static_cast<uint16_t>((1u << dat_lin) | (1u << dat_liz) | (1u << dat_lib));

// Raises a flag for the lifetime of a scope and puts back the value it had before, not false. That
// matters because holds nest: Load holds the flag and calls Load_Edits, which holds it again and
// calls Setup_StepControls. With a plain reset, the innermost scope would reopen the handlers
// while Load is still writing controls.
class HoldInternal {
 public:
  // The initialiser list saves the old value before the body sets the flag, so old_ keeps the
  // state from before this hold.
  explicit HoldInternal(bool& aFlag) : flag_(aFlag), old_(aFlag) { flag_ = true; }
  ~HoldInternal() { flag_ = old_; }
  HoldInternal(const HoldInternal&) = delete;
  HoldInternal& operator=(const HoldInternal&) = delete;

 private:
  bool& flag_;
  bool old_;
};

// Asks the sender's own window for its focus widget, so the answer does not depend on which window
// is active. A null sender or one that is not a widget gives false, because qobject_cast then
// returns null.
bool HasFocus(const QObject* aSender) {
  const auto* w = qobject_cast<const QWidget*>(aSender);
  return w != nullptr && w->window()->focusWidget() == w;
}

QString ZLabelText(const std::string& s) {
  QString q = QString::fromStdString(s);
  q.replace(QStringLiteral("\r\n"), QStringLiteral("\n"));
  return q;
}

}  // namespace xg_zrange_page

namespace zrp = xg_zrange_page;

TMTNEdit* Create_RangeNumberEdit(QWidget* aParent, double aMin, double aMax) {
  auto* e = new TMTNEdit(aParent);
  e->ChangeUnit(6, ut_SCI, aMin, aMax, 0.0);
  e->setFixedWidth(130);
  return e;
}

// The controls of the maximizing box have the group box as parent, the others the tab itself.
// Without the fourth button p.Button_Auto is left untouched, so it stays null in a fresh record
// and the loops over the buttons test for that.
QGridLayout* Create_RangeAxisControls(QWidget* aTab, TRangeAxisControls& p, bool aWithAutoButton) {
  p.Tab = aTab;
  p.NEd_Min = Create_RangeNumberEdit(aTab, -1e15, 1e15);
  p.NEd_Max = Create_RangeNumberEdit(aTab, -1e15, 1e15);
  p.Label_Units = new QLabel(aTab);
  p.Label_AxisType = new QLabel(QStringLiteral("Axis type"), aTab);
  p.Combo_AxisType = new QComboBox(aTab);
  p.Check_Shift = new QCheckBox(QStringLiteral("Shift range"), aTab);
  p.Label_Range = new QLabel(aTab);
  p.Button_Undo = new QPushButton(QString::fromUtf8("\u21B6"), aTab);
  p.Button_Undo->setToolTip(QStringLiteral("Previous range"));
  p.Button_Undo->setFixedWidth(30);
  p.Check_LockSibling = new QCheckBox(QStringLiteral("Assign to siblings as well"), aTab);
  auto* group = new QGroupBox(QStringLiteral("Maximizing"), aTab);
  p.Button_Full = new QPushButton(QStringLiteral("&Full"), group);
  p.Button_Min = new QPushButton(QStringLiteral("&Min"), group);
  p.Button_Max = new QPushButton(QStringLiteral("Ma&x"), group);
  if (aWithAutoButton) p.Button_Auto = new QPushButton(QStringLiteral("&Fixed"), group);
  p.Label_Step = new QLabel(QStringLiteral("Step size"), group);
  p.NEd_Step = Create_RangeNumberEdit(group, 1e-15, 1e15);
  p.NEd_Step->SetAA_BlankAsZero(true);
  p.NEd_Step->SetAA_Spin(sed_log);
  p.Combo_StepLog = new QComboBox(group);
  p.Combo_RoundingMode = new QComboBox(group);
  p.Combo_RoundingMode->addItems({QStringLiteral("Auto"), QStringLiteral("Headroom"), QStringLiteral("On value")});
  p.Label_GridErr = new QLabel(group);
  p.Label_GridErr->setStyleSheet(QStringLiteral("color: #c00000"));
  auto* gl = new QGridLayout(group);
  auto* maxButtons = new QHBoxLayout;
  for (QPushButton* b : {p.Button_Full, p.Button_Min, p.Button_Max, p.Button_Auto})
    if (b != nullptr) maxButtons->addWidget(b);
  gl->addLayout(maxButtons, 0, 0, 1, 3);
  gl->addWidget(p.Label_Step, 1, 0);
  gl->addWidget(p.NEd_Step, 1, 1);
  gl->addWidget(p.Combo_StepLog, 1, 2);
  gl->addWidget(new QLabel(QStringLiteral("Rounding mode"), group), 2, 0);
  gl->addWidget(p.Combo_RoundingMode, 2, 1, 1, 2);
  gl->addWidget(p.Label_GridErr, 3, 0, 1, 3);
  // In a dialog, Return presses an auto-default button. Return in a number edit has to apply the
  // number instead, so these buttons give up that role.
  for (QPushButton* b : {p.Button_Full, p.Button_Min, p.Button_Max, p.Button_Auto, p.Button_Undo})
    if (b != nullptr) b->setAutoDefault(false);

  auto* grid = new QGridLayout(aTab);
  grid->addWidget(new QLabel(QStringLiteral("Min"), aTab), 1, 0);
  grid->addWidget(p.NEd_Min, 1, 1);
  grid->addWidget(p.Button_Undo, 1, 2);
  grid->addWidget(new QLabel(QStringLiteral("Max"), aTab), 2, 0);
  grid->addWidget(p.NEd_Max, 2, 1);
  grid->addWidget(new QLabel(QStringLiteral("Units:"), aTab), 3, 0);
  grid->addWidget(p.Label_Units, 3, 1);
  grid->addWidget(p.Label_AxisType, 5, 0);
  grid->addWidget(p.Combo_AxisType, 5, 1);
  grid->addWidget(p.Check_Shift, 6, 0, 1, 2);
  grid->addWidget(p.Label_Range, 7, 0, 1, 3);
  // The group covers rows 0 to 8 of column 4 and the sibling lock follows in row 9. Rows added by
  // a page must stay clear of these: the z page uses row 0 for the Bode type and row 10 for the
  // render level.
  grid->addWidget(group, 0, 4, 9, 1);
  grid->addWidget(p.Check_LockSibling, 9, 0, 1, 5);
  grid->setRowStretch(8, 1);
  grid->setColumnStretch(3, 1);
  return grid;
}

// FIsInternal is still true while this runs, so signals raised during construction change nothing
// in the graph. The page stays inert until its dialog has called Load and then
// Set_Internal(false).
TFrame_ZRange::TFrame_ZRange(QWidget* aParent,
                             std::unique_ptr<TZRangeTarget> aTarget,
                             QLabel* aStatusPane,
                             bool& aRememberedLock)
    : QWidget(aParent), FTarget(std::move(aTarget)), FStatusPane(aStatusPane), FRememberedLock(aRememberedLock) {
  TRangeAxisControls& p = FCtrls;
  QGridLayout* grid = Create_RangeAxisControls(this, p, true);
  Combo_zBodeType = new QComboBox(this);
  Fill_SingleBodeTypeCombo(Combo_zBodeType, true);
  grid->addWidget(new QLabel(QStringLiteral("Bode type"), this), 0, 0);
  grid->addWidget(Combo_zBodeType, 0, 1);
  // Without render levels both render-level pointers stay null, and the code below tests them
  // before use.
  if (FTarget->HasRenderLevel()) {
    Combo_RenderLevelType = new QComboBox(this);
    Combo_RenderLevelType->addItems(
        {QStringLiteral("Show all levels"), QStringLiteral("Below value"), QStringLiteral("Below difference to max")});
    NEd_RenderLevel = Create_RangeNumberEdit(this, -1e15, 1e15);
    auto* levelLabel = new QLabel(QStringLiteral("Render level value"), this);
    NEd_RenderLevel->SetAA_CaptionLabel(levelLabel);
    auto* level = new QGridLayout;
    level->addWidget(new QLabel(QStringLiteral("Contour render level"), this), 0, 0);
    level->addWidget(Combo_RenderLevelType, 0, 1);
    level->addWidget(levelLabel, 1, 0);
    level->addWidget(NEd_RenderLevel, 1, 1);
    level->setColumnStretch(2, 1);
    grid->addLayout(level, 10, 0, 1, 5);
    connect(Combo_RenderLevelType, &QComboBox::activated, this, [this](int) { Combo_RenderLevelType_Change(); });
  }
  Fill_AxisTypeCombo(zrp::kZPageAxisSet, p.Combo_AxisType);
  // The step edit gets the same handlers as min and max. Apply tells the edits apart by comparing
  // the sender with these pointers.
  for (TMTNEdit* e : {p.NEd_Min, p.NEd_Max, p.NEd_Step, NEd_RenderLevel}) {
    if (e == nullptr) continue;
    e->SetAA_ErrMsgPanel(FStatusPane);
    Connect_Edit(e);
  }
  // The number names the button for Get_MaximizingType_Ordi, which turns it into a maximizing type
  // for the current axis type, Bode type and shift flag: 0 full, 1 min, 2 max, -1 the fourth
  // button.
  connect(p.Button_Full, &QPushButton::clicked, this, [this] { Button_Maximize(0); });
  connect(p.Button_Min, &QPushButton::clicked, this, [this] { Button_Maximize(1); });
  connect(p.Button_Max, &QPushButton::clicked, this, [this] { Button_Maximize(2); });
  connect(p.Button_Auto, &QPushButton::clicked, this, [this] { Button_Maximize(-1); });
  connect(p.Button_Undo, &QPushButton::clicked, this, [this] { Button_Undo(); });
  // The shift flag goes straight to the graph, without Notify. It takes part in later steps: Apply
  // passes it on when a limit is edited and Button_Maximize when a range is chosen.
  connect(p.Check_Shift, &QCheckBox::clicked, this, [this] {
    if (!FIsInternal) FTarget->Graph().Set_RangeShifting(TGraphAxisTypes::gar_zAxis, FCtrls.Check_Shift->isChecked());
  });
  // The combos use activated, which Qt emits for a choice by the user but not for setCurrentIndex,
  // so loading the page does not call these handlers.
  connect(p.Combo_RoundingMode, &QComboBox::activated, this, [this](int) { Combo_RoundingMode_Change(); });
  connect(p.Combo_StepLog, &QComboBox::activated, this, [this](int) { Combo_StepLog_Change(); });
  connect(p.Combo_AxisType, &QComboBox::activated, this, [this](int) { Combo_AxisType_Change(); });
  connect(Combo_zBodeType, &QComboBox::activated, this, [this](int) { Combo_zBodeType_Change(); });
  connect(p.Check_LockSibling, &QCheckBox::clicked, this, [this] { Check_LockSibling_Click(); });
  Timer_Edit.setSingleShot(true);
  connect(&Timer_Edit, &QTimer::timeout, this, [this] { Timer_Fire(); });
}

TFrame_ZRange::~TFrame_ZRange() {
  // The edits lose the focus while the widgets go: their handlers must not reach this half-destroyed page.
  Timer_Edit.stop();
  // findChildren searches recursively, so it also reaches the step edit, which is a child of the
  // group box and not of the page.
  for (TMTNEdit* e : findChildren<TMTNEdit*>()) {
    e->SetAA_OnChangeEx({});
    e->SetAA_OnReturnPressed({});
    e->SetOnExit({});
  }
}

// Gives an edit three ways to apply: a change starts the timer, Return applies at once even if no
// change is pending, and leaving the edit applies a pending change. The callbacks capture this,
// which is why the destructor clears them.
void TFrame_ZRange::Connect_Edit(TMTNEdit* aEdit) {
  aEdit->SetAA_OnChangeEx(
      [this](TObject* aSender, bool aBySpin) { Edit_Change(dynamic_cast<QObject*>(aSender), aBySpin); });
  aEdit->SetAA_OnReturnPressed([this](TObject* aSender) {
    Timer_Edit.stop();
    if (!FIsInternal) Apply(dynamic_cast<QObject*>(aSender), false);
  });
  aEdit->SetOnExit([this](TObject* aSender) {
    // The sender must match because the timer and FChangeSender are shared by the edits. An edit
    // that is left without a change of its own must not trigger the pending change of another.
    if (Timer_Edit.isActive() && dynamic_cast<QObject*>(aSender) == FChangeSender) Timer_Fire();
  });
}

// ---------------------------------------------------------------------------------------------------------------
// Loading

TGraphRangeRec TFrame_ZRange::Get_RE() const {
  // Read anew from the graph on each call. Setting the axis type, Bode type, step or range can
  // alter the record, so a copy taken before such a call must not be used after it for anything
  // but the old values.
  TGraphRangeRec re;
  FTarget->Graph().GetzRangeEx(re);
  return re;
}

// The render-level combo has to be set before Set_RenderLevelVisibility, which reads the combo and
// not the graph. The numbers come last, through Load_Edits.
void TFrame_ZRange::Load() {
  const zrp::HoldInternal hold(FIsInternal);
  const TGraphRangeRec re = Get_RE();
  FCtrls.Check_Shift->setChecked(re.IsShifting);
  Select_SingleBodeTypeInCombo(FTarget->GetzBodeType(), Combo_zBodeType, true);
  Select_AxisTypeInCombo(FTarget->GetzAxisType(), FCtrls.Combo_AxisType);
  // The enum value serves directly as the combo index, so the items in Create_RangeAxisControls
  // must keep the order of TRoundingModeTypes. Combo_RoundingMode_Change relies on the same order
  // when it casts back.
  FCtrls.Combo_RoundingMode->setCurrentIndex(static_cast<int32_t>(re.Step.RoundingMode));
  if (Combo_RenderLevelType != nullptr)
    Combo_RenderLevelType->setCurrentIndex(static_cast<int32_t>(FTarget->GetzContourRenderLevel().RenderLevelType));
  Set_AutoButtonCaption();
  Set_RenderLevelVisibility();
  FCtrls.Check_LockSibling->setVisible(FTarget->Graph().HasNotifyRangeSetForSibling());
  FCtrls.Check_LockSibling->setChecked(FRememberedLock);
  Load_Edits();
}

// Rewrites the numbers from the graph, so text still being typed is lost; Apply therefore
// refreshes the step controls and labels separately instead of calling this. The step is written
// once by Setup_StepControls and again at the end, after the edits have received their units.
void TFrame_ZRange::Load_Edits() {
  const zrp::HoldInternal hold(FIsInternal);
  if (FStatusPane != nullptr) FStatusPane->clear();
  Setup_StepControls();
  const TGraphRangeRec re = Get_RE();
  TRangeAxisControls& p = FCtrls;
  Set_EditsUnits(re.DeciUnits.U, {p.NEd_Min, p.NEd_Max, NEd_RenderLevel, p.NEd_Step});
  p.Label_Units->setText(QString::fromStdString(Get_UnitLabel(re.DeciUnits.U, false, ubt_NoBracket, true)));
  Set_MinMaxEdits(re, p.NEd_Min, p.NEd_Max);
  if (NEd_RenderLevel != nullptr) Set_RenderLevelEdit(re, FTarget->GetzContourRenderLevel(), NEd_RenderLevel);
  Set_MinMaxEditsSpin(re, p.NEd_Min, p.NEd_Max, NEd_RenderLevel);
  Set_StepEditOrCombo(re, p.NEd_Step, p.Combo_StepLog);
  Load_RangeInfo();
}

// Decade and octave axes choose their step from the combo, the others type it in the edit, and the
// unused control is hidden. With automatic rounding both are disabled, since a step by hand counts
// only in the other modes. Ratio, decade and octave axes keep the label that
// Setup_StepLabelAndCombo gave them.
void Setup_RangeStepControls(const TGraphRangeRec& re, TRangeAxisControls& p) {
  Setup_StepLabelAndCombo(re.AxisType, p.Label_Step, p.Combo_StepLog);
  if (!IsRatioAxisType(re.AxisType) && !IsDecadeAxisType(re.AxisType) && !IsOctaveAxisType(re.AxisType))
    p.Label_Step->setText(QStringLiteral("Step size"));
  const bool useCombo = IsDecadeAxisType(re.AxisType) || IsOctaveAxisType(re.AxisType);
  p.Combo_StepLog->setVisible(useCombo);
  p.NEd_Step->setVisible(!useCombo);
  const bool manual = re.Step.RoundingMode != TRoundingModeTypes::rmt_Auto;
  p.Combo_StepLog->setEnabled(useCombo && manual);
  p.NEd_Step->setEnabled(!useCombo && manual);
  Set_StepEditOrCombo(re, p.NEd_Step, p.Combo_StepLog);
}

// Leaves the min and max edits alone, so Apply can call it while the user is still typing in one
// of them.
void TFrame_ZRange::Setup_StepControls() {
  const zrp::HoldInternal hold(FIsInternal);
  const TGraphRangeRec re = Get_RE();
  TRangeAxisControls& p = FCtrls;
  Setup_RangeStepControls(re, p);
}

void TFrame_ZRange::Load_RangeInfo() {
  const TGraphRangeRec re = Get_RE();
  FCtrls.Label_Range->setText(zrp::ZLabelText(Get_OrdiRangeText(re)));
  FCtrls.Label_GridErr->setText(re.GridError ? QStringLiteral("! Grid error !") : QString());
}

// The caption depends on both the axis type and the Bode type, so it is renewed after a change of
// either. Button_Auto exists here because the constructor asks for it.
void TFrame_ZRange::Set_AutoButtonCaption() {
  FCtrls.Button_Auto->setText(
      QString::fromStdString(Get_AutoRangeButtonCaption(FTarget->GetzAxisType(), FTarget->GetzBodeType())));
}

// Decides by the combo's current item, so the combo must show the graph's type before this is
// called.
void TFrame_ZRange::Set_RenderLevelVisibility() {
  if (NEd_RenderLevel == nullptr) return;
  NEd_RenderLevel->setVisible(Combo_RenderLevelType->currentIndex() !=
                              static_cast<int32_t>(TContourRenderLevelTypes::crl_All));
}

// ---------------------------------------------------------------------------------------------------------------
// Changes

void TFrame_ZRange::Edit_Change(QObject* aSender, bool aBySpin) {
  // A change without focus comes from code, for example a number written while loading, and must
  // not be applied as if the user had typed it.
  if (FIsInternal || !zrp::HasFocus(aSender)) return;
  FChangeSender = aSender;
  FChangeBySpin = aBySpin;
  // Starting a running timer restarts it. Typing 1, 2 and 5 with 300 ms between the keys therefore
  // applies 125 once, 1000 ms after the last key, and not 1 or 12 on the way.
  Timer_Edit.start(aBySpin ? 500 : 1000);
}

void TFrame_ZRange::Apply_Pending() {
  if (Timer_Edit.isActive()) Timer_Fire();
}

// The exit handler and Apply_Pending call this while the timer is still running. Without the stop,
// the same change would be applied a second time when it runs out.
void TFrame_ZRange::Timer_Fire() {
  Timer_Edit.stop();
  if (!FIsInternal) Apply(FChangeSender, FChangeBySpin);
}

// The sender selects the branch: limits, render level or step. The hold keeps controls written
// here from coming back as new changes. A number that cannot be read reaches neither the graph nor
// the host, and a null sender matches no branch.
void TFrame_ZRange::Apply(QObject* aSender, bool aBySpin) {
  if (FIsInternal) return;
  {
    const zrp::HoldInternal hold(FIsInternal);
    if (FStatusPane != nullptr) FStatusPane->clear();
    TRangeAxisControls& p = FCtrls;
    const TGraphRangeRec re = Get_RE();
    TWGraph_Base& g = FTarget->Graph();
    double v = 0.0;
    if (aSender == p.NEd_Min || aSender == p.NEd_Max) {
      TMinMaxRec r = re.R;  // the old range, whose span a shifting axis keeps
      // On unusable limits this leaves the whole method, so the graph, the range text and the
      // siblings keep their state.
      if (!Get_RangeFromMinMaxEdits(re.AxisType, re.IsShifting, false, dynamic_cast<const TObject*>(aSender), p.NEd_Min,
                                    p.NEd_Max, r))
        return;
      g.SetzRange(r);
      // An absolute render level moves with the maximum.
      if (NEd_RenderLevel != nullptr) {
        // The shift is the maximum now held by the graph minus the old one in re: going from 90 to
        // 100 passes 10. The level is stored only if Shift_RenderLevel reports true.
        TContourRenderLevelRec level = FTarget->GetzContourRenderLevel();
        if (Shift_RenderLevel(level, NEd_RenderLevel, g.GetzRange().max - re.R.max))
          FTarget->SetzContourRenderLevel(level);
      }
      Setup_StepControls();
      // While the user is spinning, the spin settings stay as they are. After typed input they are
      // fitted to the new range.
      if (!aBySpin) Set_MinMaxEditsSpin(Get_RE(), p.NEd_Min, p.NEd_Max, NEd_RenderLevel);
      Notify(TGraphRangeTypes::grt_zAxisRange);
    } else if (aSender != nullptr && aSender == NEd_RenderLevel && NEd_RenderLevel->GetNumber(v, false)) {
      // The null test on the sender is needed because NEd_RenderLevel is itself null on a page
      // without render levels, and two null pointers would compare equal.
      TContourRenderLevelRec level = FTarget->GetzContourRenderLevel();
      // A relative level is stored as a distance, so its sign is dropped: -20 typed for that type
      // becomes 20. An absolute level keeps its sign.
      level.Value = level.RenderLevelType == TContourRenderLevelTypes::crl_BelowRelValue ? std::fabs(v) : v;
      FTarget->SetzContourRenderLevel(level);
      Notify(TGraphRangeTypes::grt_zAxisRange);
    } else if (aSender == p.NEd_Step && p.NEd_Step->GetNumber(v, false)) {
      // Starts from a copy of the current step, so the rounding mode and the other fields survive.
      // A ratio axis takes the number as Ratio, other axes as Lin.
      TGraphStepRec step = re.Step;
      (IsRatioAxisType(re.AxisType) ? step.Ratio : step.Lin) = v;
      FTarget->SetzStep(step);
      Set_MinMaxEditsSpin(Get_RE(), p.NEd_Min, p.NEd_Max, NEd_RenderLevel);
      Notify(TGraphRangeTypes::grt_zAxisRange);
    }
  }
  Load_RangeInfo();
}

// The graph is updated before the host and the siblings hear of the change, so they see the new
// state. With grt_None the host is left out, but the siblings are still told.
void TFrame_ZRange::Notify(TGraphRangeTypes aRangeType) {
  TWGraph_Base& g = FTarget->Graph();
  g.UpdateGraph(TGraphAxisSet{});
  if (aRangeType != TGraphRangeTypes::grt_None) g.NotifyRangeSet(aRangeType);
  Notify_Siblings();
}

void TFrame_ZRange::Notify_Siblings() {
  if (FCtrls.Check_LockSibling->isChecked())
    FTarget->Graph().NotifyRangeSetForSibling(TGraphRangeTypes::grt_zAxisRange);
}

void TFrame_ZRange::Button_Maximize(int32_t aButton) {
  if (FIsInternal) return;
  const TGraphRangeRec re = Get_RE();
  FTarget->AutoRange_zAxis(
      Get_MaximizingType_Ordi(FTarget->GetzAxisType(), FTarget->GetzBodeType(), re.IsShifting, false, aButton));
  // Edits are loaded after the update, so they show the range as the graph holds it then.
  Notify(TGraphRangeTypes::grt_zAxisAuto);
  Load_Edits();
}

void TFrame_ZRange::Button_Undo() {
  if (FIsInternal) return;
  FTarget->ResetRange_zAxis();
  Load_Edits();
  Notify(TGraphRangeTypes::grt_zAxisRange);
  // The range text and the grid-error mark are read a second time because the update in Notify
  // came after Load_Edits.
  Load_RangeInfo();
}

void TFrame_ZRange::Combo_RoundingMode_Change() {
  if (FIsInternal) return;
  TGraphStepRec step = Get_RE().Step;
  // A combo without a selection has index -1, which the max turns into the first item.
  step.RoundingMode = static_cast<TRoundingModeTypes>(std::max(FCtrls.Combo_RoundingMode->currentIndex(), 0));
  FTarget->SetzStep(step);
  Notify(TGraphRangeTypes::grt_zAxisRange);
  // Switching between Auto and the other modes enables or disables the step control.
  Setup_StepControls();
  Load_RangeInfo();
}

void TFrame_ZRange::Combo_StepLog_Change() {
  if (FIsInternal) return;
  const TGraphRangeRec re = Get_RE();
  TGraphStepRec step = re.Step;
  Set_GraphStepLog(step, re.AxisType, Get_ComboLogStep(FCtrls.Combo_StepLog));
  FTarget->SetzStep(step);
  Notify(TGraphRangeTypes::grt_zAxisRange);
  Load_RangeInfo();
}

// The axis type must be set first, since the step controls and the button caption are derived from
// it. Load_Edits follows the update because limits, units and spin steps can differ on the new
// axis.
void TFrame_ZRange::Combo_AxisType_Change() {
  if (FIsInternal) return;
  FTarget->SetzAxisType(Get_ComboAxisType(FCtrls.Combo_AxisType));
  Setup_StepControls();
  Set_AutoButtonCaption();
  Notify(TGraphRangeTypes::grt_zAxisRange);
  Load_Edits();
}

void TFrame_ZRange::Combo_zBodeType_Change() {
  if (FIsInternal) return;
  {
    const zrp::HoldInternal hold(FIsInternal);
    const TBodeTypes bode = Get_ComboBodeType(Combo_zBodeType);
    FTarget->SetzBodeType(bode);
    // An amplitude Bode type does not go with a negative logarithmic axis, so such an axis is
    // switched to its positive counterpart before the combo is selected from it.
    if (IsAmplBodeType(bode) && IsNegLogAxisType(FTarget->GetzAxisType()))
      FTarget->SetzAxisType(AxisType_ToPosLog(FTarget->GetzAxisType()));
    Fill_AxisTypeCombo(zrp::kZPageAxisSet, FCtrls.Combo_AxisType);
    Select_AxisTypeInCombo(FTarget->GetzAxisType(), FCtrls.Combo_AxisType);
    Setup_StepControls();
    Set_AutoButtonCaption();
    // The combo shows the new Bode type's render level, the record the value edit shows.
    if (Combo_RenderLevelType != nullptr)
      Combo_RenderLevelType->setCurrentIndex(static_cast<int32_t>(FTarget->GetzContourRenderLevel().RenderLevelType));
    Set_RenderLevelVisibility();
  }
  // Called after the hold has ended, so the flag is back to its old value when the host and the
  // siblings react.
  Notify(TGraphRangeTypes::grt_zAxisRange);
  Load_Edits();
}

// Changes the type and keeps the level's value. Unlike the other handlers it does not go through
// Notify: the graph and the host are told, the siblings are not, even with the lock checked.
void TFrame_ZRange::Combo_RenderLevelType_Change() {
  if (FIsInternal) return;
  TContourRenderLevelRec level = FTarget->GetzContourRenderLevel();
  level.RenderLevelType = static_cast<TContourRenderLevelTypes>(std::max(Combo_RenderLevelType->currentIndex(), 0));
  FTarget->SetzContourRenderLevel(level);
  FTarget->Graph().UpdateGraph(TGraphAxisSet{});
  FTarget->Graph().NotifyRangeSet(TGraphRangeTypes::grt_zAxisRange);
  Set_RenderLevelVisibility();
}

// FRememberedLock refers to a flag outside the page, so the choice outlives the dialog. Checking
// the lock passes the current range to the siblings at once, while unchecking it only records the
// choice.
void TFrame_ZRange::Check_LockSibling_Click() {
  if (FIsInternal || (IsActivePage && !IsActivePage())) return;
  FRememberedLock = FCtrls.Check_LockSibling->isChecked();
  if (FRememberedLock) FTarget->Graph().NotifyRangeSetForSibling(TGraphRangeTypes::grt_zAxisRange);
}
