/*
 * Edits the scaling records of a set of curves, and for a contour graph also its y-axis scaling,
 * on a tabbed dialog. Setup_Curves or Setup_Contour has to run before the dialog is shown; they
 * fill the controls while FIsInternal keeps the handlers quiet. Radio buttons, combo and check
 * boxes act at once, spin steps are written after a short delay, and typed numbers wait for Apply.
 * Curve records are changed under GlobalLockGuard, which is released before the graph is updated.
 * Where the curves disagree, a control is marked ambiguous, and aligning the curves through it has
 * to be confirmed or needs a new number.
 */
#include "XG_Curves_Scaling_Form.h"

#include <QButtonGroup>
#include <QGridLayout>
#include <QHBoxLayout>
#include <QVBoxLayout>

#include <cmath>
#include <utility>

#include "MTNEdit.h"
#include "W_Procs_Window.h"
#include "W_Strings.h"
#include "XG_CurveDataGraph.h"
#include "XG_CurveDataListGraph.h"
#include "XG_Curves_Dialogs.h"
#include "XG_Graph_Contour.h"
#include "XG_Graph_Curves.h"
#include "XG_RangeForm_Combos.h"
#include "XG_RangeForm_Utils.h"

namespace xg_scaling_form {

constexpr double kScaleLimit = 1e15;
// Lower limit of the edits that hold a pure multiplier (level reference, x stretch and y stretch),
// which excludes zero and negative values there.
constexpr double kScaleLowest = 1e-15;

// Remembered for the program run.
int32_t gScalingPage = TForm_Scaling::kPageInfo;
// Kept even when the box is not shown; Setup_Contour puts it back into the check box.
bool gSiblingsChecked = false;

constexpr char kInfoText[] =
    "Please, note\n\nDomain and Levels are properies of the curves.\n\nScaling values modify only the mapping to the "
    "screen and are reversible by leaving the entry-fields blank.\n\nCheck-boxes and buttons will take immediate "
    "effect, the result of which may be only observable at a later stage, such as at mathematical "
    "transformations.";

QLabel* Note(const char* aText, QWidget* aParent) {
  auto* l = new QLabel(QString::fromUtf8(aText), aParent);
  l->setWordWrap(true);
  return l;
}

// A value edit with its caption and unit label in row aRow of aGrid.
TMTNEdit* Add_Edit(QGridLayout* aGrid, int32_t aRow, const char* aCaption, QWidget* aParent) {
  auto* caption = new QLabel(QString::fromUtf8(aCaption), aParent);
  auto* edit = new TMTNEdit(aParent);
  auto* unit = new QLabel(aParent);
  caption->setBuddy(edit);
  edit->SetAA_CaptionLabel(caption);
  edit->SetAA_UnitLabel(unit);
  edit->SetAA_Decimals(6);
  edit->setMinimumWidth(130);
  aGrid->addWidget(caption, aRow, 0);
  aGrid->addWidget(edit, aRow, 1);
  aGrid->addWidget(unit, aRow, 2);
  return edit;
}

void Setup_Limits(TMTNEdit* aEdit, double aMin, double aMax, TUnitTypes aUnits, TSpinTypes aSpin) {
  aEdit->SetAA_MinLimit(aMin);
  aEdit->SetAA_MaxLimit(aMax);
  aEdit->SetAA_Units(aUnits);
  aEdit->SetAA_Spin(aSpin);
}

// The flag is set last, so that it describes the number just loaded whatever SetNumber does to it.
// Apply skips edits that carry it.
void Set_EditValue(TMTNEdit* aEdit, double aValue, bool aAmbiguous) {
  aEdit->SetAmbiguous(false);
  aEdit->SetNumber(aValue);
  aEdit->SetAmbiguous(aAmbiguous);
}

}  // namespace xg_scaling_form

// Without an owner the graph's own widget becomes the parent. FContour stays null for other graph
// kinds, and the y-axis code tests it for that reason.
TForm_Scaling::TForm_Scaling(TWGraph_Base& aGraph, QWidget* aOwner)
    : TForm_HelpBase(aOwner != nullptr ? aOwner : &aGraph), FGraph(aGraph) {
  FContour = dynamic_cast<TWGraph_Contour*>(&aGraph);
  setWindowTitle(QStringLiteral("Scaling Data"));
  SetHelpContext(kScalingHelpContext);
  Create_Controls();
  // Needs the combo box, so it has to follow Create_Controls.
  Fill_dBLevelTypeCombo(Combo_LevelType, true);
}

TForm_Scaling::~TForm_Scaling() {
  // The edits outlive the members; hiding the window on destruction moves the focus, which must not reach a
  // spin hook any more.
  for (TMTNEdit* e : FEdits) e->SetOnExit({});
  NEd_yShift->SetOnExit({});
  NEd_yStretch->SetOnExit({});
}

int32_t TForm_Scaling::RememberedPage() { return xg_scaling_form::gScalingPage; }

// The kPage constants are used directly as tab indices (remembered page, FPages, hidden y-axis
// tab), so the order of the addTab calls has to match them.
void TForm_Scaling::Create_Controls() {
  auto* root = new QVBoxLayout(this);
  PageControl = new QTabWidget(this);
  root->addWidget(PageControl);

  auto* info = new QWidget(PageControl);
  auto* infoLayout = new QVBoxLayout(info);
  Label_Info = xg_scaling_form::Note(xg_scaling_form::kInfoText, info);
  infoLayout->addWidget(Label_Info);
  infoLayout->addStretch();
  PageControl->addTab(info, QStringLiteral("Info"));

  auto* domain = new QWidget(PageControl);
  auto* domainLayout = new QVBoxLayout(domain);
  domainLayout->addWidget(xg_scaling_form::Note(
      "Domain is important for correct processing of, for example, the Fourier transformation etc.", domain));
  RadioGroup_Domain = new QGroupBox(QStringLiteral("Domain"), domain);
  auto* radioLayout = new QVBoxLayout(RadioGroup_Domain);
  // The button ids equal the array positions, and Domain_Click casts them to the domain type. The
  // fourth button stands for curves with different domains and is no domain of its own.
  auto* group = new QButtonGroup(this);
  const std::array<const char*, 4> domainNames{"Unknown ", "Time", "Frequency       ", "Ambiguous"};
  for (int32_t i = 0; i < 4; ++i) {
    Radio_Domain[static_cast<std::size_t>(i)] =
        new QRadioButton(QString::fromUtf8(domainNames[static_cast<std::size_t>(i)]), RadioGroup_Domain);
    radioLayout->addWidget(Radio_Domain[static_cast<std::size_t>(i)]);
    group->addButton(Radio_Domain[static_cast<std::size_t>(i)], i);
  }
  // idClicked reports only clicks, so checking a button from code does not write to the curves.
  connect(group, &QButtonGroup::idClicked, this, [this](int id) { Domain_Click(id); });
  domainLayout->addWidget(RadioGroup_Domain);
  domainLayout->addStretch();
  PageControl->addTab(domain, QStringLiteral("Domain"));

  auto* levels = new QWidget(PageControl);
  auto* levelsGrid = new QGridLayout(levels);
  FEdits[kLevelRef] = xg_scaling_form::Add_Edit(levelsGrid, 0, "Level &reference value", levels);
  levelsGrid->addWidget(
      xg_scaling_form::Note("The custom reference value, Ref, multiplies the already existing reference value "
                            "according to \"Level Type\". Note, the reference value is used only for dB-Level "
                            "mapping and is ignored during processings.",
                            levels),
      1, 0, 1, 3);
  auto* typeCaption = new QLabel(QStringLiteral("Level &type"), levels);
  Combo_LevelType = new QComboBox(levels);
  Combo_LevelType->setMinimumWidth(260);
  typeCaption->setBuddy(Combo_LevelType);
  levelsGrid->addWidget(typeCaption, 2, 0);
  levelsGrid->addWidget(Combo_LevelType, 2, 1, 1, 2);
  levelsGrid->addWidget(
      xg_scaling_form::Note("The Level Type controls the mapping of data given in physical units to the "
                            "logarithmic dB-scale. Basically, peak-values are assumed for the physical data.",
                            levels),
      3, 0, 1, 3);
  levelsGrid->setRowStretch(4, 1);
  // activated is emitted for the user's choice only, not for setCurrentIndex, so loading the combo
  // does not start a change.
  connect(Combo_LevelType, &QComboBox::activated, this, [this](int) { LevelType_Change(); });
  PageControl->addTab(levels, QStringLiteral("Levels"));

  auto* ampl = new QWidget(PageControl);
  auto* amplGrid = new QGridLayout(ampl);
  FEdits[kdBLevel] = xg_scaling_form::Add_Edit(amplGrid, 0, "dB level", ampl);
  FEdits[kFactor] = xg_scaling_form::Add_Edit(amplGrid, 1, "Factor", ampl);
  Label_Total = new QLabel(ampl);
  Label_TotalHint = new QLabel(ampl);
  amplGrid->addWidget(Label_Total, 2, 0, 1, 3);
  amplGrid->addWidget(Label_TotalHint, 3, 0, 1, 3);
  FEdits[kDCOffset] = xg_scaling_form::Add_Edit(amplGrid, 4, "DC offset", ampl);
  amplGrid->addWidget(xg_scaling_form::Note("DC offset can only applied to scalar, ie non-complex, curves", ampl), 5, 0,
                      1, 3);
  amplGrid->setRowStretch(6, 1);
  PageControl->addTab(ampl, QStringLiteral("Amplitude"));

  auto* phase = new QWidget(PageControl);
  auto* phaseGrid = new QGridLayout(phase);
  phaseGrid->addWidget(new QLabel(QStringLiteral("Phase shift = exp(j.w.t - j.k.x + j.phi)"), phase), 0, 0, 1, 3);
  FEdits[kPhase_t] = xg_scaling_form::Add_Edit(phaseGrid, 1, "&t", phase);
  FEdits[kPhase_x] = xg_scaling_form::Add_Edit(phaseGrid, 2, "&x", phase);
  FEdits[kPhase_phi] = xg_scaling_form::Add_Edit(phaseGrid, 3, "&phi", phase);
  CheckBox_Conj = new QCheckBox(QStringLiteral("Conjugate complex of original data"), phase);
  phaseGrid->addWidget(CheckBox_Conj, 4, 0, 1, 3);
  phaseGrid->addWidget(xg_scaling_form::Note(
                           "\"Conjugate complex\" is only applied to the orginal data but not to t, x and phi.", phase),
                       5, 0, 1, 3);
  phaseGrid->setRowStretch(6, 1);
  connect(CheckBox_Conj, &QCheckBox::clicked, this, [this](bool) { Conjugate_Click(); });
  PageControl->addTab(phase, QStringLiteral("Phase"));

  auto* xAxis = new QWidget(PageControl);
  auto* xGrid = new QGridLayout(xAxis);
  FEdits[kxShift] = xg_scaling_form::Add_Edit(xGrid, 0, "&Shifting", xAxis);
  FEdits[kxStretch] = xg_scaling_form::Add_Edit(xGrid, 1, "S&tretch", xAxis);
  xGrid->setRowStretch(2, 1);
  PageControl->addTab(xAxis, QStringLiteral("x-axis"));

  auto* yAxis = new QWidget(PageControl);
  auto* yGrid = new QGridLayout(yAxis);
  NEd_yShift = xg_scaling_form::Add_Edit(yGrid, 0, "&Shifting", yAxis);
  NEd_yStretch = xg_scaling_form::Add_Edit(yGrid, 1, "S&tretching", yAxis);
  CheckBox_Periodic = new QCheckBox(QStringLiteral("&Periodic mod 360"), yAxis);
  yGrid->addWidget(CheckBox_Periodic, 2, 0, 1, 3);
  Label_PeriodicHint = xg_scaling_form::Note(
      "Periodic mapping makes sense only if the angular range covers approximately 360 degree ", yAxis);
  yGrid->addWidget(Label_PeriodicHint, 3, 0, 1, 3);
  yGrid->setRowStretch(4, 1);
  connect(CheckBox_Periodic, &QCheckBox::clicked, this, [this](bool) { Periodic_Click(); });
  PageControl->addTab(yAxis, QStringLiteral("y-axis"));

  CheckBox_Siblings = new QCheckBox(QStringLiteral("Assign Domain and Levels to siblings as well"), this);
  root->addWidget(CheckBox_Siblings);
  connect(CheckBox_Siblings, &QCheckBox::clicked, this, [this](bool) { Siblings_Click(); });

  auto* buttons = new QHBoxLayout();
  Button_Apply = new QPushButton(QStringLiteral("Apply"), this);
  Button_Close = new QPushButton(QStringLiteral("Close"), this);
  Button_Help = new QPushButton(QStringLiteral("Help"), this);
  Button_Range = new QPushButton(QStringLiteral("&Range..."), this);
  buttons->addWidget(Button_Range);
  buttons->addStretch();
  buttons->addWidget(Button_Apply);
  buttons->addWidget(Button_Close);
  buttons->addWidget(Button_Help);
  root->addLayout(buttons);
  Button_Apply->setDefault(true);
  connect(Button_Apply, &QPushButton::clicked, this, [this] { Apply(); });
  connect(Button_Close, &QPushButton::clicked, this, [this] { reject(); });
  connect(Button_Help, &QPushButton::clicked, this, [this] { ShowHelp(); });
  connect(Button_Range, &QPushButton::clicked, this, [this] { Button_Range_Click(); });

  // Limits, units and spins of the value edits.
  xg_scaling_form::Setup_Limits(FEdits[kLevelRef], xg_scaling_form::kScaleLowest, xg_scaling_form::kScaleLimit, ut_SCI,
                                sed_log);
  // Overrides the 6 decimals that Add_Edit gave this edit.
  FEdits[kLevelRef]->SetAA_Decimals(8);
  xg_scaling_form::Setup_Limits(FEdits[kdBLevel], -400, 400, ut_Level, sed_lin);
  FEdits[kdBLevel]->SetAA_SpinLinStep(1);
  xg_scaling_form::Setup_Limits(FEdits[kFactor], -xg_scaling_form::kScaleLimit, xg_scaling_form::kScaleLimit, ut_SCI,
                                sed_log);
  xg_scaling_form::Setup_Limits(FEdits[kDCOffset], -xg_scaling_form::kScaleLimit, xg_scaling_form::kScaleLimit, ut_SCI,
                                sed_lin);
  xg_scaling_form::Setup_Limits(FEdits[kPhase_t], -xg_scaling_form::kScaleLimit, xg_scaling_form::kScaleLimit, ut_Time,
                                sed_lin);
  xg_scaling_form::Setup_Limits(FEdits[kPhase_x], -xg_scaling_form::kScaleLimit, xg_scaling_form::kScaleLimit,
                                ut_Distance, sed_lin);
  xg_scaling_form::Setup_Limits(FEdits[kPhase_phi], -xg_scaling_form::kScaleLimit, xg_scaling_form::kScaleLimit,
                                ut_Degree, sed_lin);
  xg_scaling_form::Setup_Limits(FEdits[kxShift], -xg_scaling_form::kScaleLimit, xg_scaling_form::kScaleLimit, ut_SCI,
                                sed_lin);
  xg_scaling_form::Setup_Limits(FEdits[kxStretch], xg_scaling_form::kScaleLowest, xg_scaling_form::kScaleLimit, ut_SCI,
                                sed_log);
  xg_scaling_form::Setup_Limits(NEd_yShift, -xg_scaling_form::kScaleLimit, xg_scaling_form::kScaleLimit, ut_SCI,
                                sed_lin);
  xg_scaling_form::Setup_Limits(NEd_yStretch, xg_scaling_form::kScaleLowest, xg_scaling_form::kScaleLimit, ut_SCI,
                                sed_log);
  // Listed in the order of the Field constants: one level field, three amplitude, three phase and
  // two x-axis fields. Apply uses it to open the tab of an edit that fails its check, so a new
  // field needs its entry at the same position.
  FPages = {kPageLevels, kPageAmplitude, kPageAmplitude, kPageAmplitude, kPagePhase,
            kPagePhase,  kPagePhase,     kPagexAxis,     kPagexAxis};
  // The field number doubles as the spin target, which is how Apply_Spin later finds the value to
  // change. The two y-axis edits belong to the graph and not to the curves, so they get target
  // numbers of their own.
  for (int32_t f = 0; f < kFieldCount; ++f) {
    const auto field = static_cast<Field>(f);
    Edit(field)->SetAA_OnSpinValue([this, field](TObject*, double v) { Spin_Value(field, v); });
    Connect_SpinEdit(Edit(field), f);
  }
  for (Field f : {kdBLevel, kFactor})
    Edit(f)->SetAA_OnChangeEx([this](TObject*, bool) {
      // While loading, one of the two edits may already show the new value and the other still the
      // old one. The loading methods therefore compute the total themselves at the end.
      if (!FIsInternal) Calc_TotalAmplification();
    });
  NEd_yShift->SetAA_OnSpinValue([this](TObject*, double v) { Spin_yValue(true, v); });
  NEd_yStretch->SetAA_OnSpinValue([this](TObject*, double v) { Spin_yValue(false, v); });
  Connect_SpinEdit(NEd_yShift, kSpinyShift);
  Connect_SpinEdit(NEd_yStretch, kSpinyStretch);
  // Single shot, since a series of spin steps is to end in one write; Queue_Spin restarts it with
  // each step.
  Timer_Spin.setSingleShot(true);
  connect(&Timer_Spin, &QTimer::timeout, this, [this] { Timer_SpinFire(); });
}

// Pressing Return or leaving the edit writes its waiting spin step at once. The target comparison
// keeps an edit from triggering a step that belongs to another one.
void TForm_Scaling::Connect_SpinEdit(TMTNEdit* aEdit, int32_t aTarget) {
  const auto now = [this, aTarget](TObject*) {
    if (Timer_Spin.isActive() && FSpinTarget == aTarget) Timer_SpinFire();
  };
  aEdit->SetAA_OnReturnPressed(now);
  aEdit->SetOnExit(now);
}

// ---------------------------------------------------------------------------------------------------------------
// Showing and loading

void TForm_Scaling::Setup_Curves(const std::vector<TCurveDataBase*>& aCurves) {
  // Only the pointers are copied. The curves stay with their owner and have to live as long as the
  // dialog.
  FCDs = aCurves;
  FIsInternal = true;
  Load_Curves();
  // The y-axis scaling belongs to contour graphs, so its tab is hidden here. If that was the last
  // page used, the x-axis page is opened instead, because a hidden tab cannot be shown.
  PageControl->setTabVisible(kPageyAxis, false);
  CheckBox_Siblings->hide();
  FSiblingsShown = false;
  Setup_xShiftSpin();
  PageControl->setCurrentIndex(xg_scaling_form::gScalingPage == kPageyAxis ? kPagexAxis
                                                                           : xg_scaling_form::gScalingPage);
  FIsInternal = false;
}

// Requires a contour graph: FContour is used without a null test. The curve list comes from the
// graph itself and is rebuilt on each call.
void TForm_Scaling::Setup_Contour() {
  FCDs.clear();
  FGraph.Get_AllCurves(FCDs);
  FIsInternal = true;
  Load_Contour();
  const TMinMaxRec yR = FContour->GetyRange();
  // One step is 1 % of the upper end of the y range, so a range up to 360 moves by 3.6.
  double step = 0.01 * std::fabs(yR.max);
  if (step <= 1e-100) step = 1;  // a zero step would leave the spin buttons without effect
  NEd_yShift->SetAA_Spin(sed_lin);
  NEd_yShift->SetAA_SpinLinStep(step);
  // Notify_Siblings relies on this flag and not on the widget's visibility, which Qt reports as
  // false until the dialog itself is on the screen.
  FSiblingsShown = FGraph.HasNotifyDataPropForSibling() && !FCDs.empty();
  CheckBox_Siblings->setVisible(FSiblingsShown);
  CheckBox_Siblings->setChecked(xg_scaling_form::gSiblingsChecked);
  Setup_xShiftSpin();
  PageControl->setCurrentIndex(xg_scaling_form::gScalingPage);
  FIsInternal = false;
}

// The step follows the visible x range. On a logarithmic axis the smallest spin value is 1 % of
// the end nearer to zero: 20 ... 20000 gives 0.2, and an end at zero falls back to 0.01. On a
// linear axis the step is 1 % of the upper end, so 5 gives 0.05.
void TForm_Scaling::Setup_xShiftSpin() {
  TMTNEdit* e = Edit(kxShift);
  const TMinMaxRec xR = FGraph.GetxRange();
  if (IsLogAxisType(FGraph.GetxAxisType())) {
    const double lo = std::min(std::fabs(xR.min), std::fabs(xR.max));
    e->SetAA_Spin(sed_log);
    e->SetAA_SpinLogMin(lo == 0 ? 0.01 : 0.01 * lo);
  } else {
    double step = 0.01 * std::fabs(xR.max);
    // An upper end at zero would give a zero step and spin buttons that move nothing.
    if (step <= 1e-100) step = 1;
    e->SetAA_Spin(sed_lin);
    e->SetAA_SpinLinStep(step);
  }
}

// The default branch serves kxStretch. A new field needs a case both here and in SetFieldValue,
// otherwise it would read and write the x stretch.
double TForm_Scaling::FieldValue(const TCurveDataBase& aCD, Field aField) {
  const TCurveScaleRec& s = aCD.Scaling;
  switch (aField) {
    case kLevelRef:
      return s.Props.LevelRef;
    case kdBLevel:
      return s.ScaleValue.dBLevel;
    case kFactor:
      return s.ScaleValue.Ampl;
    case kDCOffset:
      return s.ScaleValue.DCOffset;
    case kPhase_t:
      return s.Phase.t;
    case kPhase_x:
      return s.Phase.x;
    case kPhase_phi:
      return s.Phase.phi;
    case kxShift:
      return s.ScaleXAxis.Shift;
    default:
      return s.ScaleXAxis.Stretch;
  }
}

// Both callers hold the GlobalLockGuard while they loop over the curves. The check at the end runs
// on the whole record after each single write, so callers do not have to repeat it.
void TForm_Scaling::SetFieldValue(TCurveDataBase& aCD, Field aField, double aValue) {
  TCurveScaleRec& s = aCD.Scaling;
  switch (aField) {
    case kLevelRef:
      s.Props.LevelRef = aValue;
      break;
    case kdBLevel:
      s.ScaleValue.dBLevel = aValue;
      break;
    case kFactor:
      s.ScaleValue.Ampl = aValue;
      break;
    case kDCOffset:
      s.ScaleValue.DCOffset = aValue;
      break;
    case kPhase_t:
      s.Phase.t = aValue;
      break;
    case kPhase_x:
      s.Phase.x = aValue;
      break;
    case kPhase_phi:
      s.Phase.phi = aValue;
      break;
    case kxShift:
      s.ScaleXAxis.Shift = aValue;
      break;
    default:
      s.ScaleXAxis.Stretch = aValue;
      break;
  }
  Check_CurveScaleRec(s);
}

// Compares with the first curve exactly, without tolerance, so 1 and 1.0000001 count as different.
// With no curves the loop body never runs, front() is not reached and the result is false.
bool TForm_Scaling::Differ(Field aField) const {
  for (const TCurveDataBase* cd : FCDs)
    if (FieldValue(*cd, aField) != FieldValue(*FCDs.front(), aField)) return true;
  return false;
}

bool TForm_Scaling::DifferInDomain() const {
  for (const TCurveDataBase* cd : FCDs)
    if (cd->Scaling.Props.Domain != FCDs.front()->Scaling.Props.Domain) return true;
  return false;
}

bool TForm_Scaling::DifferInConj() const {
  for (const TCurveDataBase* cd : FCDs)
    if (cd->Scaling.Phase.Conj != FCDs.front()->Scaling.Phase.Conj) return true;
  return false;
}

// Shows the first curve's value even when the others differ; the ambiguous mark tells that it does
// not stand for all of them. The curve list must not be empty.
void TForm_Scaling::Load_Edit(Field aField) {
  xg_scaling_form::Set_EditValue(Edit(aField), FieldValue(*FCDs.front(), aField), Differ(aField));
}

// Only the first three buttons are real domains. Any other value leaves the selection as it is.
void TForm_Scaling::Select_Domain(TDomainTypes aDomain) {
  const auto i = static_cast<std::size_t>(aDomain);
  if (i < 3) Radio_Domain[i]->setChecked(true);
}

// The button is hidden and not deleted, so the index of the array stays valid. Clearing the flag
// also ends the confirmation question in Domain_Click.
void TForm_Scaling::Remove_AmbiguousDomain() {
  Radio_Domain[kItemIndex_Ambiguous_DomainType]->hide();
  FAmbiguousDomainShown = false;
}

void TForm_Scaling::Load_Curves() {
  if (FCDs.empty()) {
    // With nothing to edit, Apply is switched off; the handlers that write to the curves test for
    // an empty list themselves.
    Button_Apply->setEnabled(false);
    Remove_AmbiguousDomain();
    return;
  }
  const TCurveDataBase& first = *FCDs.front();
  Select_Domain(first.Scaling.Props.Domain);
  Select_dBLevelTypeInCombo(first.Scaling.Props.LevelType, Combo_LevelType);
  // Undoes a three-state box left by an earlier load before the common value is shown.
  CheckBox_Conj->setTristate(false);
  CheckBox_Conj->setChecked(first.Scaling.Phase.Conj);
  bool xUnitsDiffer = false;
  FAmbiguousLevelType = false;
  for (const TCurveDataBase* cd : FCDs) {
    if (cd->xUnits != first.xUnits) xUnitsDiffer = true;
    if (cd->Scaling.Props.LevelType != first.Scaling.Props.LevelType) FAmbiguousLevelType = true;
  }
  if (FCDs.size() == 1 || !DifferInDomain()) {
    Remove_AmbiguousDomain();
  } else {
    // The first curve's domain was selected above, but it does not hold for all curves, so the
    // fourth button replaces it.
    Radio_Domain[kItemIndex_Ambiguous_DomainType]->setChecked(true);
  }
  FConjAmbiguous = DifferInConj();
  if (FConjAmbiguous) {
    CheckBox_Conj->setTristate(true);
    CheckBox_Conj->setCheckState(Qt::PartiallyChecked);
  }
  Edit(kDCOffset)->SetAA_Units(first.ValUnits);
  // Curves with different x units have no unit in common, so the shift is shown as a plain number.
  Edit(kxShift)->SetAA_Units(xUnitsDiffer ? ut_SCI : first.xUnits);
  for (int32_t f = 0; f < kFieldCount; ++f) Load_Edit(static_cast<Field>(f));
  // With mixed level types the dB level and the factor are blanked and disabled. FieldEnabled then
  // keeps Apply from checking or writing them, until LevelType_Change has given all curves one
  // type.
  if (FAmbiguousLevelType) {
    Combo_LevelType->setCurrentIndex(-1);
    for (Field f : {kdBLevel, kFactor}) {
      Edit(f)->SetAmbiguous(false);
      Edit(f)->setText(QString());
      Edit(f)->setEnabled(false);
    }
  }
  Calc_TotalAmplification();
}

// Takes the first curve as representative: no edit is marked ambiguous, so Apply writes all
// enabled values to each curve of the graph.
void TForm_Scaling::Load_Contour() {
  Remove_AmbiguousDomain();
  if (!FGraph.HasValues() || FCDs.empty()) {
    Button_Apply->setEnabled(false);
    return;
  }
  TCurveDataListGraph& list = FContour->CurveList();
  const TCurveDataBase& first = *FCDs.front();
  Select_Domain(first.Scaling.Props.Domain);
  Select_dBLevelTypeInCombo(first.Scaling.Props.LevelType, Combo_LevelType);
  CheckBox_Conj->setChecked(first.Scaling.Phase.Conj);
  Edit(kDCOffset)->SetAA_Units(list.ValUnit());
  Edit(kxShift)->SetAA_Units(list.xUnit());
  for (int32_t f = 0; f < kFieldCount; ++f)
    xg_scaling_form::Set_EditValue(Edit(static_cast<Field>(f)), FieldValue(first, static_cast<Field>(f)), false);
  const TCurveScaleAxisRec y = FContour->GetyScaling();
  NEd_yShift->SetAA_Units(list.yUnit());
  xg_scaling_form::Set_EditValue(NEd_yShift, y.Shift, false);
  xg_scaling_form::Set_EditValue(NEd_yStretch, y.Stretch, false);
  const bool periodic = FContour->GetIsPeriodic();
  CheckBox_Periodic->setChecked(periodic);
  // The stretch cannot be edited while the periodic mapping is on; Periodic_Click keeps the same
  // rule when the box changes.
  NEd_yStretch->setEnabled(!periodic);
  Label_PeriodicHint->setVisible(FContour->IsDirectivity());
  Calc_TotalAmplification();
}

// ---------------------------------------------------------------------------------------------------------------
// Actions

void TForm_Scaling::Update_Graph() {
  if (!FCDs.empty()) FGraph.UpdateGraph(TGraphAxisSet{});
}

void TForm_Scaling::Notify_Siblings() {
  // Sending the first curve's record is enough for a domain or level type just chosen, since it
  // was written to all curves alike. For curve graphs the flag is false, so nothing is sent.
  if (FSiblingsShown && CheckBox_Siblings->isChecked() && !FCDs.empty())
    FGraph.NotifyDataPropForSibling(FCDs.front()->Scaling.Props);
}

void TForm_Scaling::Domain_Click(int32_t aIndex) {
  // The upper bound excludes the "Ambiguous" button: clicking it changes nothing in the curves.
  if (FIsInternal || FCDs.empty() || aIndex < 0 || aIndex >= kItemIndex_Ambiguous_DomainType) return;
  if (FAmbiguousDomainShown && !Confirm_OkCancel(kScalingAlignQuestion)) {
    // On refusal the click has already moved the selection, so the ambiguous button is checked
    // again and the curves keep their different domains.
    FIsInternal = true;
    Radio_Domain[kItemIndex_Ambiguous_DomainType]->setChecked(true);
    FIsInternal = false;
    return;
  }
  const auto domain = static_cast<TDomainTypes>(aIndex);
  {
    // The inner block ends the lock before UpdateGraph and the sibling notification run.
    GlobalLockGuard lock;
    for (TCurveDataBase* cd : FCDs) {
      cd->Scaling.Props.Domain = domain;
      // dom_Other says nothing about the x quantity, so the units and the legend stay as they are.
      if (domain == dom_Other) continue;
      cd->xUnits = domain == dom_Time ? ut_Time : ut_Frequency;
      auto* graphCurve = dynamic_cast<TCurveDataGraph*>(cd);
      // Only an empty legend is filled with the quantity's name; an existing text is kept.
      if (graphCurve != nullptr && graphCurve->GetLegendStr().empty())
        graphCurve->SetLegendStr(Get_QuantityName(cd->xUnits));
    }
  }
  // All curves now share one domain, so further clicks no longer ask for confirmation.
  Remove_AmbiguousDomain();
  FGraph.UpdateGraph(TGraphAxisSet{});
  Notify_Siblings();
}

void TForm_Scaling::LevelType_Change() {
  if (FIsInternal || FCDs.empty() || Combo_LevelType->currentIndex() < 0) return;
  if (FAmbiguousLevelType && !Confirm_OkCancel(kScalingAlignQuestion)) {
    FIsInternal = true;
    // Index -1 brings back the empty combo that stands for mixed level types.
    Combo_LevelType->setCurrentIndex(-1);
    FIsInternal = false;
    return;
  }
  const TdBLevelTypes levelType = Get_CombodBLevelType(Combo_LevelType);
  {
    GlobalLockGuard lock;
    for (TCurveDataBase* cd : FCDs) cd->Scaling.Props.LevelType = levelType;
  }
  FGraph.UpdateGraph(TGraphAxisSet{});
  Notify_Siblings();
  if (FAmbiguousLevelType) {
    // Common from now on: the amplification edits come back with the curves' values.
    FAmbiguousLevelType = false;
    FIsInternal = true;
    // Reloaded only after the new type is in the curves. Load_Edit can still mark an edit as
    // ambiguous, because aligning the level type does not align the dB levels or factors.
    for (Field f : {kdBLevel, kFactor}) {
      Edit(f)->setEnabled(true);
      Load_Edit(f);
    }
    FIsInternal = false;
  }
  // The total depends on the level type, so it has to be computed again even though neither number
  // changed.
  Calc_TotalAmplification();
}

void TForm_Scaling::Conjugate_Click() {
  if (FIsInternal || FCDs.empty()) return;
  // A click on a partially checked box moves it on to checked. After a refusal the partial state
  // is put back and FConjAmbiguous stays set, so the next click asks again.
  if (FConjAmbiguous) {
    if (!Confirm_OkCancel(kScalingAlignQuestion)) {
      FIsInternal = true;
      CheckBox_Conj->setCheckState(Qt::PartiallyChecked);
      FIsInternal = false;
      return;
    }
    FConjAmbiguous = false;
    // The state is read before the box loses its third state, and then set again as a plain yes or
    // no.
    const bool checked = CheckBox_Conj->checkState() != Qt::Unchecked;
    FIsInternal = true;
    CheckBox_Conj->setTristate(false);
    CheckBox_Conj->setChecked(checked);
    FIsInternal = false;
  }
  const bool conj = CheckBox_Conj->isChecked();
  {
    GlobalLockGuard lock;
    for (TCurveDataBase* cd : FCDs) cd->Scaling.Phase.Conj = conj;
  }
  // No sibling notification follows, because the conjugate flag lies in the phase part of the
  // record and not in the properties that siblings receive.
  FGraph.UpdateGraph(TGraphAxisSet{});
}

void TForm_Scaling::Periodic_Click() {
  if (FIsInternal || FContour == nullptr) return;
  FContour->SetIsPeriodic(CheckBox_Periodic->isChecked());
  // The graph may refuse the periodic mapping, so its state is read back after setting it.
  // Unchecking the box from code does not emit clicked and thus does not re-enter this handler.
  if (CheckBox_Periodic->isChecked() && !FContour->GetIsPeriodic()) {
    Show_ErrorMsg(kScalingPeriodicError);
    CheckBox_Periodic->setChecked(false);
  }
  NEd_yStretch->setEnabled(!CheckBox_Periodic->isChecked());
  Update_Graph();
}

// Checking the box sends the current properties at once; unchecking it sends nothing and only
// stops later notifications.
void TForm_Scaling::Siblings_Click() {
  if (FIsInternal) return;
  xg_scaling_form::gSiblingsChecked = CheckBox_Siblings->isChecked();
  Notify_Siblings();
}

void TForm_Scaling::Spin_Value(Field aField, double aValue) {
  if (FIsInternal || FCDs.empty()) return;
  Queue_Spin(aField, aValue);
}

void TForm_Scaling::Spin_yValue(bool aShift, double aValue) {
  if (FIsInternal || FContour == nullptr) return;
  Queue_Spin(aShift ? kSpinyShift : kSpinyStretch, aValue);
}

void TForm_Scaling::Queue_Spin(int32_t aTarget, double aValue) {
  // A step of another edit first writes the one still pending.
  if (Timer_Spin.isActive() && FSpinTarget != aTarget) Timer_SpinFire();
  // Each step replaces the waiting value and restarts the 500 ms. Five steps at intervals of 100
  // ms therefore cause a single write with the last value, half a second after the fifth.
  FSpinTarget = aTarget;
  FSpinValue = aValue;
  Timer_Spin.start(500);
}

// Also called directly by Return, leaving an edit, Apply and done, hence the explicit stop. The
// target is reset to -1 before the write, so a nested call finds nothing left to apply.
void TForm_Scaling::Timer_SpinFire() {
  Timer_Spin.stop();
  const int32_t target = std::exchange(FSpinTarget, -1);
  if (target < 0 || FIsInternal) return;
  Apply_Spin(target, FSpinValue);
}

void TForm_Scaling::Apply_Spin(int32_t aTarget, double aValue) {
  if (aTarget == kSpinyShift || aTarget == kSpinyStretch) {
    if (FContour == nullptr) return;
    // Starts from the graph's current scaling, so that only the stepped one of shift and stretch
    // changes.
    TCurveScaleAxisRec y = FContour->GetyScaling();
    (aTarget == kSpinyShift ? y.Shift : y.Stretch) = aValue;
    Check_CurveScaleAxisRec(y);
    FContour->SetyScaling(y);
    Update_Graph();
    return;
  }
  if (FCDs.empty()) return;
  const auto field = static_cast<Field>(aTarget);
  {
    GlobalLockGuard lock;
    for (TCurveDataBase* cd : FCDs) SetFieldValue(*cd, field, aValue);
  }
  Update_Graph();
  // Of all the fields only the level reference belongs to the properties shared with siblings.
  if (field == kLevelRef) Notify_Siblings();
}

// Relies on the order of the Field constants: those after kDCOffset are never disabled in this
// dialog, so they count as enabled without a look at the edit.
bool TForm_Scaling::FieldEnabled(Field aField) const { return aField > kDCOffset || Edit(aField)->isEnabled(); }

// The tab is switched and the edit focused before CanClose is called with false, so the user is
// already looking at the offending entry at that point.
bool TForm_Scaling::Check_Edit(TMTNEdit* aEdit, int32_t aPage) {
  if (aEdit->CanClose(true)) return true;
  PageControl->setCurrentIndex(aPage);
  aEdit->setFocus();
  aEdit->CanClose(false);
  return false;
}

void TForm_Scaling::Apply() {
  // A waiting step is written first; if the timer fired after Apply, it could replace a newer
  // typed number with the stepped one.
  if (Timer_Spin.isActive()) Timer_SpinFire();
  if (FCDs.empty()) return;
  // All edits in use are checked before the first typed value is written, so a rejected entry
  // leaves neither the curves nor the y axis half updated.
  for (int32_t f = 0; f < kFieldCount; ++f) {
    const auto field = static_cast<Field>(f);
    if (FieldEnabled(field) && !Check_Edit(Edit(field), FPages.at(static_cast<std::size_t>(f)))) return;
  }
  if (FContour != nullptr) {
    if (!Check_Edit(NEd_yShift, kPageyAxis)) return;
    if (NEd_yStretch->isEnabled() && !Check_Edit(NEd_yStretch, kPageyAxis)) return;
    // Beginning with the current scaling preserves the stretch when its edit is disabled by the
    // periodic mapping.
    TCurveScaleAxisRec y = FContour->GetyScaling();
    NEd_yShift->GetNumber(y.Shift, true);
    if (NEd_yStretch->isEnabled()) NEd_yStretch->GetNumber(y.Stretch, true);
    Check_CurveScaleAxisRec(y);
    FContour->SetyScaling(y);
  }
  // Only edits that stand for one value and that are in use are written.
  std::array<bool, kFieldCount> use{};
  std::array<double, kFieldCount> values{};
  for (int32_t f = 0; f < kFieldCount; ++f) {
    const auto field = static_cast<Field>(f);
    TMTNEdit* e = Edit(field);
    // An ambiguous edit lets each curve keep its own value: with dB levels 0 and -6 and a new
    // factor of 2, both curves get the factor and keep their levels.
    use.at(static_cast<std::size_t>(f)) = FieldEnabled(field) && !e->Ambiguous();
    if (use.at(static_cast<std::size_t>(f))) e->GetNumber(values.at(static_cast<std::size_t>(f)), true);
  }
  // A reference of zero or less becomes 1, the neutral multiplier. If the edit is not in use, its
  // entry still holds the initial 0, and the 1 set here is not written either.
  if (values[kLevelRef] <= 0) values[kLevelRef] = 1;
  {
    GlobalLockGuard lock;
    for (TCurveDataBase* cd : FCDs)
      for (int32_t f = 0; f < kFieldCount; ++f)
        if (use.at(static_cast<std::size_t>(f)))
          SetFieldValue(*cd, static_cast<Field>(f), values.at(static_cast<std::size_t>(f)));
  }
  FGraph.UpdateGraph(TGraphAxisSet{});
  Notify_Siblings();
}

// The labels are cleared first, so that each early return leaves them blank and not with an
// outdated total. Taking the first curve's level type suffices, because mixed types disable both
// edits and end the method before that.
void TForm_Scaling::Calc_TotalAmplification() {
  if (FCDs.empty()) return;
  Label_Total->clear();
  Label_TotalHint->clear();
  TMTNEdit* dB = Edit(kdBLevel);
  TMTNEdit* factor = Edit(kFactor);
  if (dB->Ambiguous() || factor->Ambiguous() || !dB->isEnabled() || !factor->isEnabled()) return;
  double dBValue = 0;
  double factorValue = 0;
  if (!dB->GetNumber(dBValue, true) || !factor->GetNumber(factorValue, true)) return;
  std::string total;
  std::string hint;
  if (!Get_TotalAmplificationText(factorValue, dBValue, FCDs.front()->Scaling.Props.LevelType, total, hint)) return;
  Label_Total->setText(QString::fromStdString(total));
  Label_TotalHint->setText(QString::fromStdString(hint));
}

void TForm_Scaling::Button_Range_Click() {
  const int32_t page = PageControl->currentIndex();
  // Pages other than the two axis pages deal with the values, so they lead to the z axis.
  const TGraphAxisTypes axis = page == kPagexAxis   ? TGraphAxisTypes::gar_xAxis
                               : page == kPageyAxis ? TGraphAxisTypes::gar_yAxis
                                                    : TGraphAxisTypes::gar_zAxis;
  if (FContour != nullptr) {
    // The registry entry may be empty when no range dialog is installed; the button then does
    // nothing.
    if (const auto& f = Get_ContourGraphDialogs().Execute_Range) f(*FContour, axis, 0);
  } else if (auto* curves = dynamic_cast<TWGraph_Curves*>(&FGraph)) {
    Execute_CurvesRangeDialog(*curves, axis, this, 0);
  } else {
    FGraph.Execute_Range(axis);
  }
}

// QDialog leads accept, reject and closing the window through done, so a waiting spin step is
// still written and the page is remembered whichever way the dialog ends.
void TForm_Scaling::done(int r) {
  if (Timer_Spin.isActive()) Timer_SpinFire();
  xg_scaling_form::gScalingPage = PageControl->currentIndex();
  TForm_HelpBase::done(r);
}

// ---------------------------------------------------------------------------------------------------------------
// Entries

void Execute_CurvesScalingForm(TWGraph_Base& aGraph, const std::vector<TCurveDataBase*>& aCurves, QWidget* aPlaceAt) {
  // Stays on while the dialog is open. The inner block destroys the form before normal drawing
  // returns, and the graph is marked as modified whether or not a value was changed.
  aGraph.SetDrawNonBold(true);
  {
    TForm_Scaling form(aGraph);
    form.Setup_Curves(aCurves);
    form.adjustSize();
    if (aPlaceAt != nullptr) {
      Place_FormNextToControl(aPlaceAt, &form, 3);
    } else {
      Place_FormNextToControl(&aGraph, &form, 3);
    }
    form.exec();
  }
  aGraph.SetDrawNonBold(false);
  aGraph.Set_Modified();
}

void Execute_ContourScalingForm(TWGraph_Contour& aGraph, int32_t aPlaceMode) {
  TForm_Scaling form(aGraph);
  form.Setup_Contour();
  form.adjustSize();
  Place_FormNextToControl(&aGraph, &form, aPlaceMode);
  form.exec();
}

// Copies the whole registry, replaces one entry and installs the copy, so that dialogs registered
// earlier by others stay in place.
void Install_ContourScalingDialog() {
  ContourGraphDialogs dialogs = Get_ContourGraphDialogs();
  dialogs.Execute_Scaling = [](TWGraph_Contour& aGraph, int32_t aPlaceMode) {
    Execute_ContourScalingForm(aGraph, aPlaceMode);
  };
  Install_ContourGraphDialogs(std::move(dialogs));
}
