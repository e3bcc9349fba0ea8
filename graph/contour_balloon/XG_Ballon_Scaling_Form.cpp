/*
 * Edits a balloon graph's scaling record in a modal dialog. The dialog keeps no copy of the
 * record: each change reads it anew from the graph, alters its fields and hands the whole record
 * to Write_Scaling, which stores it, updates the graph and, where asked, passes Props on to the
 * siblings. Form_Show fills the controls under FIsInternal, which keeps the handlers from writing
 * back meanwhile. Typed numbers wait in their edits until Apply, while spin steps, the level type
 * and the conjugate check are written at once.
 */
#include "XG_Ballon_Scaling_Form.h"

#include <QFormLayout>
#include <QGroupBox>
#include <QHBoxLayout>
#include <QShowEvent>
#include <QVBoxLayout>

#include <algorithm>
#include <cmath>
#include <utility>

#include "W_Procs_Window.h"
#include "W_Strings.h"
#include "XG_Ballon_Range_Form.h"
#include "XG_Graph_Ballon.h"
#include "XG_RangeForm_Combos.h"
#include "XG_RangeForm_Utils.h"

namespace {

// Tab is stored when a dialog is destroyed, Sibling whenever its check is toggled; Form_Show reads
// both.
struct BallonScalingMemory {
  int32_t Tab = 0;
  bool Sibling = false;
};
// The local static is made on the first call and shared by every later dialog, so the first one
// opens on tab 0 with the sibling check off.
BallonScalingMemory& BallonScaling_Memory() {
  static BallonScalingMemory memory;
  return memory;
}

constexpr double kBallonScalingLimit = 1e15;

// All settings reach the edit in one TWNPropRec through ChangeUnit. A later change of a single
// property must therefore start from the edit's own NumProp, or range, decimals and spin type are
// lost.
TMTNEdit* BallonScaling_Edit(QWidget* aParent,
                             int32_t aDecimals,
                             TUnitTypes aUnit,
                             double aMin,
                             double aMax,
                             TSpinTypes aSpin,
                             bool aBlankAsZero = false) {
  auto* e = new TMTNEdit(aParent);
  TWNPropRec p;
  p.UnitType = aUnit;
  p.MM = {aMin, aMax};
  p.Deci = aDecimals;
  p.BlankAsZero = aBlankAsZero;
  p.SpinType = aSpin;
  p.SpinLogMin = 0.01;
  p.SpinLinStep = 1.0;
  e->ChangeUnit(p);
  return e;
}

QLabel* BallonScaling_Note(const char* aText, QWidget* aParent) {
  auto* l = new QLabel(QString::fromUtf8(aText), aParent);
  l->setWordWrap(true);
  return l;
}

}  // namespace

// Builds the tabs and connects the handlers, but takes no value from the graph; that is left to
// Form_Show. The order of the addTab calls matters, because Apply and the remembered tab refer to
// the pages by index 0, 1 and 2.
TForm_BallonScaling::TForm_BallonScaling(TWGraph_Ballon& aGraph) : TForm_HelpBase(&aGraph), FGraph(aGraph) {
  setWindowTitle(QStringLiteral("Balloon Scaling Data"));
  SetHelpContext(1481);
  setMinimumWidth(460);
  auto* layout = new QVBoxLayout(this);
  FTabs = new QTabWidget(this);
  layout->addWidget(FTabs);

  // Levels
  auto* levels = new QWidget(FTabs);
  auto* lv = new QVBoxLayout(levels);
  auto* refBox = new QGroupBox(QStringLiteral("Level &reference value"), levels);
  auto* refLayout = new QVBoxLayout(refBox);
  // The reference is a multiplier for a logarithmic scale, so its range starts just above zero,
  // unlike the ranges that run to both signs.
  FNEd_LevelRef = BallonScaling_Edit(refBox, 8, ut_SCI, 1e-15, kBallonScalingLimit, sed_log);
  refLayout->addWidget(FNEd_LevelRef);
  refLayout->addWidget(BallonScaling_Note(
      "The custom reference value, Ref, multiplies the already existing reference value according to \"Level "
      "Type\". Note, the reference value is used only for dB-Level mapping and is ignored during processings.",
      refBox));
  lv->addWidget(refBox);
  auto* typeBox = new QGroupBox(QStringLiteral("Level &type"), levels);
  auto* typeLayout = new QVBoxLayout(typeBox);
  FCombo_LevelType = new QComboBox(typeBox);
  // The combo is filled before its signal is connected below. FIsInternal is still false here, so
  // filling it afterwards could write a level type to the graph.
  Fill_dBLevelTypeCombo(FCombo_LevelType, true);
  typeLayout->addWidget(FCombo_LevelType);
  typeLayout->addWidget(BallonScaling_Note(
      "The Level Type controls the mapping of data given in physical units to the logarithmic dB-scale. "
      "Basically, peak-values are assumed for the physical data.",
      typeBox));
  lv->addWidget(typeBox);
  lv->addStretch();
  FTabs->addTab(levels, QStringLiteral("Levels"));

  // Amplitude
  auto* ampl = new QWidget(FTabs);
  auto* av = new QFormLayout(ampl);
  FNEd_dBLevel = BallonScaling_Edit(ampl, 3, ut_Level, -400.0, 400.0, sed_lin);
  FNEd_Ampl = BallonScaling_Edit(ampl, 6, ut_SCI, -kBallonScalingLimit, kBallonScalingLimit, sed_log);
  // ut_SCI holds only until the dialog is shown: Form_Show puts in the unit of the balloon's
  // values.
  FNEd_DCOffset = BallonScaling_Edit(ampl, 6, ut_SCI, -kBallonScalingLimit, kBallonScalingLimit, sed_lin);
  FLabel_AmplTot = new QLabel(ampl);
  FLabel_HintAmpl = new QLabel(ampl);
  FLabel_HintAmpl->setWordWrap(true);
  av->addRow(QStringLiteral("dB level"), FNEd_dBLevel);
  av->addRow(QStringLiteral("Factor"), FNEd_Ampl);
  av->addRow(FLabel_AmplTot);
  av->addRow(FLabel_HintAmpl);
  av->addRow(QStringLiteral("DC offset"), FNEd_DCOffset);
  av->addRow(BallonScaling_Note("DC offset can only applied to scalar, ie non-complex, curves", ampl));
  FTabs->addTab(ampl, QStringLiteral("Amplitude"));

  // Phase
  auto* phase = new QWidget(FTabs);
  auto* pv = new QFormLayout(phase);
  pv->addRow(new QLabel(QStringLiteral("Phase shift = exp(j.w.t - j.k.x + j.phi)"), phase));
  // BlankAsZero is on for the three shift terms only; zero is neutral there, as exp(0) = 1 leaves
  // the data unchanged.
  FNEd_Phase_t = BallonScaling_Edit(phase, 6, ut_Time, -kBallonScalingLimit, kBallonScalingLimit, sed_log, true);
  FNEd_Phase_x = BallonScaling_Edit(phase, 6, ut_Distance, -kBallonScalingLimit, kBallonScalingLimit, sed_log, true);
  FNEd_Phase_phi = BallonScaling_Edit(phase, 3, ut_Degree, -kBallonScalingLimit, kBallonScalingLimit, sed_lin, true);
  pv->addRow(QStringLiteral("&t"), FNEd_Phase_t);
  pv->addRow(QStringLiteral("&x"), FNEd_Phase_x);
  pv->addRow(QStringLiteral("&phi"), FNEd_Phase_phi);
  FCheck_Phase_Conj = new QCheckBox(QStringLiteral("Conjugate complex of original data"), phase);
  pv->addRow(FCheck_Phase_Conj);
  pv->addRow(
      BallonScaling_Note("\"Conjugate complex\" is only applied to the orginal data but not to t, x and phi.", phase));
  FTabs->addTab(phase, QStringLiteral("Phase"));

  // Sibling panel and buttons
  FPanel_Sibling = new QWidget(this);
  // The check has a panel of its own, whose hidden state also tells Tell_Siblings that there is
  // nobody to notify.
  auto* sl = new QHBoxLayout(FPanel_Sibling);
  sl->setContentsMargins(0, 0, 0, 0);
  FCheck_Sibling = new QCheckBox(QStringLiteral("Assign Levels to siblings as well"), FPanel_Sibling);
  sl->addWidget(FCheck_Sibling);
  layout->addWidget(FPanel_Sibling);
  auto* buttons = new QHBoxLayout();
  FButton_Range = new QPushButton(QStringLiteral("&Range..."), this);
  buttons->addWidget(FButton_Range);
  buttons->addStretch();
  FButton_Apply = new QPushButton(QStringLiteral("Apply"), this);
  FButton_Apply->setDefault(true);
  auto* close = new QPushButton(QStringLiteral("Close"), this);
  auto* help = new QPushButton(QStringLiteral("&Help"), this);
  buttons->addWidget(FButton_Apply);
  buttons->addWidget(close);
  buttons->addWidget(help);
  layout->addLayout(buttons);

  connect(FButton_Apply, &QPushButton::clicked, this, [this] { Apply(); });
  // Closing does not go through Apply, so numbers typed since the last Apply are not written.
  connect(close, &QPushButton::clicked, this, [this] { done(2); });
  connect(help, &QPushButton::clicked, this, [this] { ShowHelp(); });
  connect(FButton_Range, &QPushButton::clicked, this, [this] { Execute_RangeForm(); });
  connect(FCombo_LevelType, &QComboBox::currentIndexChanged, this, [this](int) {
    if (FIsInternal) return;
    TBallonScaleRec r = FGraph.GetScaling();
    r.Props.LevelType = Get_CombodBLevelType(FCombo_LevelType);
    Write_Scaling(r, true);
    // Must follow the write: the texts take the level type from the graph's record, not from the
    // combo.
    Update_AmplTexts();
  });
  connect(FCheck_Phase_Conj, &QCheckBox::toggled, this, [this](bool on) {
    if (FIsInternal) return;
    TBallonScaleRec r = FGraph.GetScaling();
    r.Phase.Conj = on;
    // The conjugate flag belongs to Phase, and siblings receive Props only, so they are not told.
    Write_Scaling(r, false);
  });
  connect(FCheck_Sibling, &QCheckBox::toggled, this, [this](bool on) {
    if (FIsInternal) return;
    BallonScaling_Memory().Sibling = on;
    // Ticking the check sends the current Props at once; unticking sends nothing, because
    // Tell_Siblings then returns early.
    Tell_Siblings();
  });
  for (TMTNEdit* e :
       {FNEd_LevelRef, FNEd_dBLevel, FNEd_Ampl, FNEd_DCOffset, FNEd_Phase_t, FNEd_Phase_x, FNEd_Phase_phi}) {
    // The edit pointer is captured by value, so each edit's callback keeps its own edit and Spun
    // can tell which field to change.
    e->SetAA_OnSpinValue([this, e](TObject*, double v) { Spun(e, v); });
  }
  // Only these two numbers enter the total amplification. Typing refreshes the texts from the
  // edits without touching the record.
  for (TMTNEdit* e : {FNEd_dBLevel, FNEd_Ampl}) {
    e->SetAA_OnChangeEx([this](TObject*, bool) {
      if (!FIsInternal) Update_AmplTexts();
    });
  }
}

// Runs before Qt deletes the child widgets, so FTabs can still be read, whichever way the dialog
// was closed.
TForm_BallonScaling::~TForm_BallonScaling() { BallonScaling_Memory().Tab = FTabs->currentIndex(); }

void TForm_BallonScaling::showEvent(QShowEvent* event) {
  TForm_HelpBase::showEvent(event);
  Form_Show();
}

// FIsInternal must be set before the first control and cleared after the last: setChecked and the
// combo emit their signals here too, and would write the record back. An early return added in
// between would leave the handlers switched off.
void TForm_BallonScaling::Form_Show() {
  FIsInternal = true;
  const TBallonScaleRec r = FGraph.GetScaling();
  Select_dBLevelTypeInCombo(r.Props.LevelType, FCombo_LevelType);
  FCheck_Phase_Conj->setChecked(r.Phase.Conj);
  FNEd_LevelRef->SetNumber(r.Props.LevelRef);
  FNEd_dBLevel->SetNumber(r.ScaleValue.dBLevel);
  FNEd_Ampl->SetNumber(r.ScaleValue.Ampl);
  // The DC offset is in the unit of the balloon's values, which depends on the data. Only the unit
  // is exchanged in the edit's properties, and the value goes in with the same call.
  TWNPropRec dc = FNEd_DCOffset->NumProp();
  dc.UnitType = FGraph.BallonData().ValUnit();
  FNEd_DCOffset->ChangeUnit(dc, r.ScaleValue.DCOffset);
  FNEd_Phase_t->SetNumber(r.Phase.t);
  FNEd_Phase_x->SetNumber(r.Phase.x);
  FNEd_Phase_phi->SetNumber(r.Phase.phi);
  // Called directly because the edits' change callbacks do nothing while FIsInternal is set.
  Update_AmplTexts();
  FButton_Apply->setEnabled(FGraph.HasValues());
  FPanel_Sibling->setVisible(FGraph.HasNotifyDataPropForSibling());
  FCheck_Sibling->setChecked(BallonScaling_Memory().Sibling);
  // With three tabs the index is held to 0..2.
  FTabs->setCurrentIndex(std::clamp(BallonScaling_Memory().Tab, 0, FTabs->count() - 1));
  FIsInternal = false;
}

// Both labels are cleared first, so an unreadable number leaves them empty instead of showing an
// outdated total.
void TForm_BallonScaling::Update_AmplTexts() {
  FLabel_AmplTot->clear();
  FLabel_HintAmpl->clear();
  double db = 0.0, factor = 0.0;
  if (!FNEd_dBLevel->GetNumber(db, true) || !FNEd_Ampl->GetNumber(factor, true)) return;
  std::string total;
  std::string hint;
  if (!Get_TotalAmplificationText(factor, db, FGraph.GetScaling().Props.LevelType, total, hint)) return;
  FLabel_AmplTot->setText(QString::fromStdString(total));
  FLabel_HintAmpl->setText(QString::fromStdString(hint));
}

void TForm_BallonScaling::Tell_Siblings() {
  // isHidden asks for the panel's own state; isVisible would also be false whenever the dialog
  // itself is not on screen.
  if (FIsInternal || FPanel_Sibling->isHidden() || !FCheck_Sibling->isChecked()) return;
  FGraph.NotifyDataPropForSibling(FGraph.GetScaling().Props);
}

// The record is stored before the siblings are told, since Tell_Siblings reads Props back from the
// graph.
void TForm_BallonScaling::Write_Scaling(const TBallonScaleRec& aRec, bool aTellSiblings) {
  FGraph.SetScaling(aRec);
  FGraph.UpdateGraph(TGraphAxisSet{});
  if (aTellSiblings) Tell_Siblings();
}

// Exactly one field changes, taken from aValue; numbers typed into other edits stay pending. The
// reference is the only spun field inside Props, so only it is passed to the siblings.
void TForm_BallonScaling::Spun(TMTNEdit* aEdit, double aValue) {
  if (FIsInternal) return;
  TBallonScaleRec r = FGraph.GetScaling();
  if (aEdit == FNEd_LevelRef) r.Props.LevelRef = aValue;
  if (aEdit == FNEd_dBLevel) r.ScaleValue.dBLevel = aValue;
  if (aEdit == FNEd_Ampl) r.ScaleValue.Ampl = aValue;
  if (aEdit == FNEd_DCOffset) r.ScaleValue.DCOffset = aValue;
  if (aEdit == FNEd_Phase_t) r.Phase.t = aValue;
  if (aEdit == FNEd_Phase_x) r.Phase.x = aValue;
  if (aEdit == FNEd_Phase_phi) r.Phase.phi = aValue;
  Write_Scaling(r, aEdit == FNEd_LevelRef);
}

bool TForm_BallonScaling::Apply() {
  // The second number is the index of the tab that holds the edit; it has to follow any change in
  // the tab order.
  const std::pair<TMTNEdit*, int32_t> order[] = {{FNEd_LevelRef, 0}, {FNEd_dBLevel, 1}, {FNEd_Ampl, 1},
                                                 {FNEd_DCOffset, 1}, {FNEd_Phase_t, 2}, {FNEd_Phase_x, 2},
                                                 {FNEd_Phase_phi, 2}};
  // Every edit is checked before anything is read, so a bad number on the last tab leaves the
  // record untouched. If FNEd_Phase_x refuses, tab 2 is opened first, because a widget on a hidden
  // page cannot take the focus.
  for (const auto& [edit, tab] : order) {
    if (edit->CanClose(true)) continue;
    FTabs->setCurrentIndex(tab);
    if (edit->isEnabled()) edit->setFocus();
    edit->selectAll();
    return false;
  }
  // Starting from the graph's record keeps the level type and conjugate flag, which were written
  // when they changed.
  TBallonScaleRec r = FGraph.GetScaling();
  FNEd_LevelRef->GetNumber(r.Props.LevelRef, true);
  FNEd_dBLevel->GetNumber(r.ScaleValue.dBLevel, true);
  FNEd_Ampl->GetNumber(r.ScaleValue.Ampl, true);
  FNEd_DCOffset->GetNumber(r.ScaleValue.DCOffset, true);
  FNEd_Phase_t->GetNumber(r.Phase.t, true);
  FNEd_Phase_x->GetNumber(r.Phase.x, true);
  FNEd_Phase_phi->GetNumber(r.Phase.phi, true);
  // The negated comparison catches NaN as well as zero and negative values; 1.0 is neutral for a
  // multiplier.
  if (!(r.Props.LevelRef > 0.0)) r.Props.LevelRef = 1.0;
  Write_Scaling(r, true);
  return true;
}

void TForm_BallonScaling::Execute_RangeForm() {
  // The range dialog, 30 pixels below this dialog's corner.
  Execute_BallonRangeForm(FGraph, this, 0);
}

void Execute_BallonScalingForm(TWGraph_Ballon& aGraph, int32_t aPlaceMode) {
  // The form lies on the stack and is also a child of the graph, so the graph must outlive this
  // call. Leaving the function destroys the form, which stores its tab.
  TForm_BallonScaling form(aGraph);
  Place_FormNextToControl(&aGraph, &form, aPlaceMode);
  form.exec();
}
