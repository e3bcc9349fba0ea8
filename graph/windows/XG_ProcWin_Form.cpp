/*
 * Builds a modal dialog that edits the two bounds of a graph's processing window and hands
 * accepted changes straight to that graph. Clicks go through Checkbox_Handler, edits through
 * NEd_OnChangeEx, the shared EditTimer and Apply_Changes; both paths validate before they call
 * FGraph.Set_ProcWinFromForm with the form itself. SetParam loads the controls and GetParam writes
 * them back into a record. FIsInternal marks changes made by the code so that the handlers ignore
 * them. Enabled states carry meaning: validation and GetParam skip disabled edits, so
 * Update_EditStates has to run before either.
 */
#include "XG_ProcWin_Form.h"

#include <QApplication>
#include <QCheckBox>
#include <QGridLayout>
#include <QGroupBox>
#include <QHBoxLayout>
#include <QLabel>
#include <QPushButton>
#include <QRadioButton>
#include <QTabWidget>
#include <QVBoxLayout>

#include "MTNEdit.h"
#include "W_Procs_Window.h"
#include "XG_StylePages.h"

namespace xg_procwin_form {

inline constexpr int32_t kProcWinHelpContext = 1450;
inline constexpr int32_t kProcWinTypingDelay = 1000;
inline constexpr int32_t kProcWinSpinDelay = 500;
inline constexpr char kProcWinPhaseNote[] =
    "Only phase is windowed, amplitude gets passed. Applies only to curves with wrapped phase (non-continuous).";
inline constexpr char kProcWinReplaceText[] =
    "This feature will replace current data-sets by the Windowed version. Note, that replacement is irreversible.";
inline constexpr char kProcWinAllCurvesNote[] = "Since no particular curves are selected ALL curves will be replaced.";

TMTNEdit* Make_BoundEdit(QWidget* aParent) {
  auto* edit = new TMTNEdit(aParent);
  edit->SetAA_Decimals(6);
  edit->SetAA_MinLimit(-1e15);
  edit->SetAA_MaxLimit(1e15);
  edit->SetAA_BlankAsZero(false);
  return edit;
}

// Index 1 is the Hann button. Any other index, including one that stands for no selection, yields
// the Heaviside type.
TProcWinTypes WinTypeOf(const RadioGroup& aGroup) { return aGroup.ItemIndex() == 1 ? pwt_Cos : pwt_Heav; }

}  // namespace xg_procwin_form

// Checks run in a fixed order and the first failure wins. With x11 = 2, x21 = 5 and an enabled x10
// = 3, the overlap test passes (2 < 5) and the result names x10, because 3 > 2. Equal main values
// fail, while a sub value equal to its main value passes.
ProcWinBoundsCheck Validate_Bounds(const ProcWinBoundsEntry& e) {
  const auto fail = [](ProcWinBoundField f, const char* msg) { return ProcWinBoundsCheck{false, f, msg}; };
  // A disabled sub edit counts as correctly ordered, so whatever number is left in the entry
  // cannot fail the check.
  const bool lowerOrder = !e.x10Enabled || e.x10 <= e.x11;
  const bool upperOrder = !e.x20Enabled || e.x20 >= e.x21;
  if (e.Lower && e.Upper) {
    if (!(e.x11 < e.x21)) return fail(ProcWinBoundField::x11, kProcWinOverlap);
    if (!lowerOrder) return fail(ProcWinBoundField::x10, kProcWinLowerOrder);
    if (!upperOrder) return fail(ProcWinBoundField::x20, kProcWinUpperOrder);
  } else if (e.Lower) {
    if (!lowerOrder) return fail(ProcWinBoundField::x10, kProcWinLowerOrder);
  } else if (e.Upper) {
    if (!upperOrder) return fail(ProcWinBoundField::x20, kProcWinUpperOrder);
  }
  // The default-constructed result has Valid = true, Field None and an empty message.
  return {};
}

TForm_ProcWin::TForm_ProcWin(TWGraph_Marker& aGraph) : TForm_HelpBase(&aGraph, Qt::Dialog), FGraph(aGraph) {
  using namespace xg_procwin_form;
  setWindowTitle(QStringLiteral("Process Window"));
  SetHelpContext(kProcWinHelpContext);
  setModal(true);

  auto* top = new QVBoxLayout(this);
  PageControl = new QTabWidget(this);
  top->addWidget(PageControl);

  // ---- page "Window"
  Tab_Window = new QWidget(PageControl);
  PageControl->addTab(Tab_Window, QStringLiteral("Window"));
  auto* winLayout = new QGridLayout(Tab_Window);
  // Builds one side and stores its controls through the reference parameters, so the same code
  // fills the members of the lower and of the upper bound. The controls get Qt parents, which
  // delete them with the form.
  const auto makeSide = [&](const char* aCheck, const char* aMain, const char* aSub, QCheckBox*& aBox,
                            RadioGroup*& aRadio, TMTNEdit*& aMainEd, TMTNEdit*& aSubEd) {
    auto* panel = new QGroupBox(Tab_Window);
    auto* grid = new QGridLayout(panel);
    aBox = new QCheckBox(QString::fromUtf8(aCheck), panel);
    // The order of the captions matters: WinTypeOf, SetParam and Update_EditStates rely on index 0
    // being Heaviside and index 1 being Hann.
    aRadio = new RadioGroup(QString(), {QStringLiteral("Heaviside"), QStringLiteral("Hann")}, 1, panel);
    aMainEd = Make_BoundEdit(panel);
    aSubEd = Make_BoundEdit(panel);
    auto* mainLabel = new QLabel(QString::fromUtf8(aMain), panel);
    auto* subLabel = new QLabel(QString::fromUtf8(aSub), panel);
    aMainEd->SetAA_CaptionLabel(mainLabel);
    aSubEd->SetAA_CaptionLabel(subLabel);
    grid->addWidget(aBox, 0, 0, 1, 2);
    grid->addWidget(aRadio, 1, 0, 1, 2);
    grid->addWidget(mainLabel, 2, 0);
    grid->addWidget(aMainEd, 2, 1);
    grid->addWidget(subLabel, 3, 0);
    grid->addWidget(aSubEd, 3, 1);
    return panel;
  };
  winLayout->addWidget(makeSide("&Lower bound", "x&11", "x10", Check_Lower, Radio_WinType1, NEd_x11, NEd_x10), 0, 0);
  winLayout->addWidget(makeSide("&Upper bound", "x&21", "x20", Check_Upper, Radio_WinType2, NEd_x21, NEd_x20), 0, 1);
  Check_OnlyPhase = new QCheckBox(QStringLiteral("&Apply windowing only to the phase"), Tab_Window);
  auto* phaseNote = new QLabel(QString::fromUtf8(kProcWinPhaseNote), Tab_Window);
  phaseNote->setWordWrap(true);
  winLayout->addWidget(Check_OnlyPhase, 1, 0, 1, 2);
  winLayout->addWidget(phaseNote, 2, 0, 1, 2);

  // ---- page "Replace"
  Tab_Replace = new QWidget(PageControl);
  PageControl->addTab(Tab_Replace, QStringLiteral("Replace"));
  auto* repLayout = new QVBoxLayout(Tab_Replace);
  auto* repText = new QLabel(QString::fromUtf8(kProcWinReplaceText), Tab_Replace);
  repText->setWordWrap(true);
  Label_AllCurvesNote = new QLabel(QString::fromUtf8(kProcWinAllCurvesNote), Tab_Replace);
  Label_AllCurvesNote->setWordWrap(true);
  auto* applyGroup = new QGroupBox(QStringLiteral("&Apply replacement to"), Tab_Replace);
  auto* applyLayout = new QVBoxLayout(applyGroup);
  Radio_OnlySelected = new QRadioButton(QStringLiteral("Only selected curves"), applyGroup);
  Radio_AllCurves = new QRadioButton(QStringLiteral("All curves"), applyGroup);
  applyLayout->addWidget(Radio_OnlySelected);
  applyLayout->addWidget(Radio_AllCurves);
  Button_Replace = new QPushButton(QStringLiteral("&Replace and Close"), Tab_Replace);
  repLayout->addWidget(repText);
  repLayout->addWidget(Label_AllCurvesNote);
  repLayout->addWidget(applyGroup);
  repLayout->addWidget(Button_Replace, 0, Qt::AlignLeft);
  repLayout->addStretch(1);

  // ---- status pane and buttons
  Label_Status = new QLabel(this);
  Label_Status->setFrameShape(QFrame::StyledPanel);
  Label_Status->setMinimumHeight(Label_Status->fontMetrics().height() + 6);
  top->addWidget(Label_Status);
  auto* buttons = new QHBoxLayout;
  Button_OK = new QPushButton(QStringLiteral("OK"), this);
  Button_Close = new QPushButton(QStringLiteral("Close"), this);
  Button_Help = new QPushButton(QStringLiteral("&Help"), this);
  buttons->addStretch(1);
  buttons->addWidget(Button_OK);
  buttons->addWidget(Button_Close);
  buttons->addWidget(Button_Help);
  top->addLayout(buttons);
  Button_OK->setDefault(true);
  connect(Button_OK, &QPushButton::clicked, this, &QDialog::accept);
  connect(Button_Close, &QPushButton::clicked, this, &QDialog::reject);
  connect(Button_Help, &QPushButton::clicked, this, [this] { ShowHelp(); });
  connect(Button_Replace, &QPushButton::clicked, this, [this] { Button_Replace_Click(); });

  // ---- handlers
  for (TMTNEdit* edit : {NEd_x11, NEd_x10, NEd_x21, NEd_x20}) {
    // All four edits report to the one status label, which sits below the pages and therefore
    // stays visible on both of them.
    edit->SetAA_ErrMsgPanel(Label_Status);
    edit->SetAA_OnChangeEx([this](TObject* s, bool bySpin) { NEd_OnChangeEx(s, bySpin); });
    edit->SetAA_OnReturnPressed([this](TObject* s) { NEd_OnReturnPressed(s); });
    edit->SetOnExit([this](TObject* s) { NEd_OnExit(s); });
  }
  // The clicked signal comes from the user and not from setChecked, so the check boxes that
  // SetParam or Checkbox_Handler set do not start the handler again.
  for (QCheckBox* box : {Check_Lower, Check_Upper, Check_OnlyPhase})
    connect(box, &QCheckBox::clicked, this, [this, box] { Checkbox_Handler(box); });
  Radio_WinType1->OnClick = [this] { Checkbox_Handler(Radio_WinType1); };
  Radio_WinType2->OnClick = [this] { Checkbox_Handler(Radio_WinType2); };
  EditTimer.setSingleShot(true);
  // Just a starting value: Restart_EditTimer sets the typing or spin delay before it starts the
  // timer.
  EditTimer.setInterval(250);
  connect(&EditTimer, &QTimer::timeout, this, [this] { Timer_EditTimer(); });
}

TForm_ProcWin::~TForm_ProcWin() = default;

void TForm_ProcWin::SetParam(const TGraphViewRec& aView, bool aHasSelCurves, const TGraphProcWin& aProcWin) {
  // The earlier flag is restored at the end instead of being cleared, so a call made while a
  // handler is already applying changes does not lift that handler's guard.
  const bool wasInternal = FIsInternal;
  FIsInternal = true;
  Label_Status->clear();
  for (TMTNEdit* edit : {NEd_x11, NEd_x10, NEd_x21, NEd_x20}) edit->SetAA_Units(aView.xUnits);
  const TGraphProcWinRec& rec = aProcWin.ParamRec();
  // A bound that is not in use is offered at the edge of the visible range. With a view from 0 to
  // 10 and just the lower bound used at 2, x11 shows 2 while x21 and x20 both show 10.
  NEd_x11->SetNumber(aProcWin.IsUsed1() ? rec.v1main : aView.xRange.min);
  NEd_x10->SetNumber(aProcWin.IsUsed1() ? rec.v1sub : aView.xRange.min);
  NEd_x21->SetNumber(aProcWin.IsUsed2() ? rec.v2main : aView.xRange.max);
  NEd_x20->SetNumber(aProcWin.IsUsed2() ? rec.v2sub : aView.xRange.max);
  Check_OnlyPhase->setChecked(rec.OnlyPhase);
  // Phase-only forces Hann on both sides whatever type is stored, matching what GetParam writes
  // back.
  Radio_WinType1->SetItemIndex(rec.OnlyPhase || rec.WinType1 == pwt_Cos ? 1 : 0);
  Radio_WinType2->SetItemIndex(rec.OnlyPhase || rec.WinType2 == pwt_Cos ? 1 : 0);
  const bool active = aProcWin.Active();
  // pwst_Up stands for a lower bound alone and pwst_Down for an upper bound alone; GetParam uses
  // the same mapping. An inactive window leaves both boxes unchecked, though its stored side type
  // is kept.
  Check_Lower->setChecked(active && (rec.SideType == pwst_Up || rec.SideType == pwst_Both));
  Check_Upper->setChecked(active && (rec.SideType == pwst_Down || rec.SideType == pwst_Both));
  const bool isContour = aView.GraphType == TGraphTypes::gt_Contour;
  Radio_OnlySelected->setVisible(!isContour);
  // GetParam later reads this enabled state to decide whether the choice counts. Visibility would
  // not serve there, since Qt reports controls on a page that is not showing as invisible.
  Radio_OnlySelected->setEnabled(aHasSelCurves && !isContour);
  Radio_OnlySelected->setChecked(Radio_OnlySelected->isEnabled() && aProcWin.OnlyOnSelectedCurves());
  Radio_AllCurves->setChecked(!Radio_OnlySelected->isChecked());
  Label_AllCurvesNote->setVisible(!isContour && !aHasSelCurves);
  // Comes after the boxes and flank types are set, because the enabled states are computed from
  // them.
  Update_EditStates();
  PageControl->setCurrentIndex(0);
  FIsInternal = wasInternal;
}

void TForm_ProcWin::GetParam(TGraphProcWin& aProcWin) const {
  // Starts from the stored record, so what the dialog does not write survives. With both boxes
  // off, Active alone changes, and the old edges and types are there when the window is switched
  // on again.
  TGraphProcWinRec rec = aProcWin.ParamRec();
  const bool lower = Check_Lower->isChecked();
  const bool upper = Check_Upper->isChecked();
  rec.Active = lower || upper;
  if (rec.Active) {
    // Without a selection, or on a contour graph, the button is disabled and the stored choice
    // stays as it was.
    if (Radio_OnlySelected->isEnabled()) aProcWin.SetOnlyOnSelectedCurves(Radio_OnlySelected->isChecked());
    rec.OnlyPhase = Check_OnlyPhase->isChecked();
    const TProcWinTypes t1 = rec.OnlyPhase ? pwt_Cos : xg_procwin_form::WinTypeOf(*Radio_WinType1);
    const TProcWinTypes t2 = rec.OnlyPhase ? pwt_Cos : xg_procwin_form::WinTypeOf(*Radio_WinType2);
    // The edits were validated before; a text that does not read keeps the stored value.
    const auto read = [](TMTNEdit* aEdit, double& aValue) {
      double v = aValue;
      if (aEdit->GetNumber(v, true)) aValue = v;
    };
    if (lower) {
      rec.WinType1 = t1;
      read(NEd_x11, rec.v1main);
      // With a Heaviside flank the sub edit is disabled, and the stored sub value is kept for a
      // later switch to Hann.
      if (NEd_x10->isEnabled()) read(NEd_x10, rec.v1sub);
    }
    if (upper) {
      rec.WinType2 = t2;
      read(NEd_x21, rec.v2main);
      if (NEd_x20->isEnabled()) read(NEd_x20, rec.v2sub);
    }
    rec.SideType = lower && upper ? pwst_Both : (lower ? pwst_Up : pwst_Down);
  }
  aProcWin.SetParamRec(rec);
}

// A sub edit is usable when its bound is checked and its flank is Hann. These states also steer
// Validate_Bounds and GetParam, so call this after a change to a check box or a flank.
void TForm_ProcWin::Update_EditStates() {
  const bool lower = Check_Lower->isChecked();
  const bool upper = Check_Upper->isChecked();
  NEd_x11->setEnabled(lower);
  NEd_x10->setEnabled(lower && Radio_WinType1->ItemIndex() == 1);
  NEd_x21->setEnabled(upper);
  NEd_x20->setEnabled(upper && Radio_WinType2->ItemIndex() == 1);
  // Phase-only windows use the Hann type, so the Heaviside buttons are locked while that box is
  // checked.
  const bool heaviside = !Check_OnlyPhase->isChecked();
  Radio_WinType1->Button(0)->setEnabled(heaviside);
  Radio_WinType2->Button(0)->setEnabled(heaviside);
}

bool TForm_ProcWin::Validate_Bounds() {
  Label_Status->clear();
  ProcWinBoundsEntry e;
  e.Lower = Check_Lower->isChecked();
  e.Upper = Check_Upper->isChecked();
  e.x10Enabled = NEd_x10->isEnabled();
  e.x20Enabled = NEd_x20->isEnabled();
  const std::pair<TMTNEdit*, double*> entries[] = {
      {NEd_x11, &e.x11}, {NEd_x10, &e.x10}, {NEd_x21, &e.x21}, {NEd_x20, &e.x20}};
  // Reads in display order and stops at the first enabled edit whose text gives no number.
  // Disabled edits keep 0.0 in the entry, which the order check ignores through its flags.
  for (const auto& [edit, value] : entries) {
    if (edit->isEnabled() && !edit->GetNumber(*value, false)) return false;
  }
  // The leading :: is needed because the member function hides the free function of the same name.
  const ProcWinBoundsCheck check = ::Validate_Bounds(e);
  if (check.Valid) return true;
  // An overlap concerns both main values but is reported at x11, which is also the fallback for
  // the remaining fields.
  TMTNEdit* at = check.Field == ProcWinBoundField::x10   ? NEd_x10
                 : check.Field == ProcWinBoundField::x20 ? NEd_x20
                                                         : NEd_x11;
  at->HandleError(if_RangeErr, check.Message, false);
  return false;
}

bool TForm_ProcWin::IsValueEdit(const TObject* aSender) const {
  return aSender != nullptr && (aSender == NEd_x11 || aSender == NEd_x10 || aSender == NEd_x21 || aSender == NEd_x20);
}

// Stopping first makes each new change push the deadline back, so a run of quick keystrokes leads
// to one update after the last of them.
void TForm_ProcWin::Restart_EditTimer(int32_t aMs) {
  EditTimer.stop();
  EditTimer.setInterval(aMs);
  EditTimer.start();
}

void TForm_ProcWin::NEd_OnChangeEx(TObject* Sender, bool BySpin) {
  if (FIsInternal) return;
  auto* edit = dynamic_cast<TMTNEdit*>(Sender);
  // The focus may sit on a child inside the edit, so descendants count as well. Changes to an edit
  // without focus, such as numbers set by code, do not start the timer.
  QWidget* focus = focusWidget();
  if (edit == nullptr || focus == nullptr || (focus != edit && !edit->isAncestorOf(focus))) return;
  Restart_EditTimer(BySpin ? xg_procwin_form::kProcWinSpinDelay : xg_procwin_form::kProcWinTypingDelay);
  FChangeSender = Sender;
  FChangeBySpin = BySpin;
}

void TForm_ProcWin::NEd_OnReturnPressed(TObject* Sender) {
  // Cancels the pending delay, as the change is applied right here and would otherwise be applied
  // a second time.
  EditTimer.stop();
  FChangeSender = Sender;
  Apply_Changes();
}

// Applies a pending change early, but just when it came from the edit being left; with no timer
// running there is nothing to do.
void TForm_ProcWin::NEd_OnExit(TObject* Sender) {
  if (EditTimer.isActive() && Sender == FChangeSender) Timer_EditTimer();
}

void TForm_ProcWin::Timer_EditTimer() {
  EditTimer.stop();
  if (!FIsInternal) Apply_Changes();
}

void TForm_ProcWin::Apply_Changes() {
  Label_Status->clear();
  if (FIsInternal) return;
  // The flag is held while the graph works on the form, so controls updated during that call do
  // not schedule another change. The catch block clears it before rethrowing; left set, it would
  // make the handlers ignore all later input.
  FIsInternal = true;
  try {
    // FChangeSender starts as null, and IsValueEdit rejects that along with senders that are not
    // one of the four edits.
    if (IsValueEdit(FChangeSender) && Validate_Bounds()) FGraph.Set_ProcWinFromForm(*this, false);
  } catch (...) {
    FIsInternal = false;
    throw;
  }
  FIsInternal = false;
}

void TForm_ProcWin::Checkbox_Handler(QObject* Sender) {
  if (FIsInternal) return;
  FIsInternal = true;
  try {
    // Choosing a flank type also switches its bound on. Clicking Hann under an unchecked lower
    // bound checks the box, enables x10 and then requires x10 <= x11 before the graph is updated.
    if (Sender == Radio_WinType1) Check_Lower->setChecked(true);
    if (Sender == Radio_WinType2) Check_Upper->setChecked(true);
    if (Sender == Check_OnlyPhase && Check_OnlyPhase->isChecked()) {
      Radio_WinType1->SetItemIndex(1);
      Radio_WinType2->SetItemIndex(1);
    }
    Update_EditStates();
    // With both boxes off the bounds count as valid, so unchecking the last one still reaches the
    // graph, and GetParam then reports an inactive window.
    if (Validate_Bounds()) FGraph.Set_ProcWinFromForm(*this, false);
  } catch (...) {
    FIsInternal = false;
    throw;
  }
  FIsInternal = false;
}

void TForm_ProcWin::Button_Replace_Click() {
  if (!Confirm_OkCancel(kProcWinAskReplace)) return;
  // Wrong bounds leave the dialog open with the message in the status label; nothing is replaced.
  if (!Validate_Bounds()) return;
  FGraph.Set_ProcWinFromForm(*this, true);
  accept();
}

void Install_ProcWinForm() {
  // Takes the current set, changes one entry and installs the set again. Starting from an empty
  // set would drop the other dialogs' factories.
  MarkerGraphDialogs dialogs = Get_MarkerGraphDialogs();
  dialogs.Create_ProcWinForm = [](TWGraph_Marker& aGraph) -> std::unique_ptr<ProcWinDialog> {
    return std::make_unique<TForm_ProcWin>(aGraph);
  };
  Install_MarkerGraphDialogs(std::move(dialogs));
}
