/*
 * Lets the user change a curves graph's axis ranges, steps, axis types and iso-grids while the
 * graph is on screen, and applies changes at once rather than on closing. The graph holds the
 * state: handlers read it through RangeOf, write it with the Set_ methods, then call Notify to
 * redraw and report, and reload the affected controls. Typed or spun numbers take a detour through
 * a single-shot timer, with the waiting edit, axis and spin flag kept in FChangeSender,
 * FOnChangeType and FChangeBySpin. FIsInternal marks phases in which the code itself fills
 * controls, so that handlers ignore them. Several handlers first apply a waiting edit, because it
 * would otherwise arrive later and overwrite their result.
 */
#include "XG_Curves_Range_Form.h"

#include <QButtonGroup>
#include <QCheckBox>
#include <QComboBox>
#include <QGridLayout>
#include <QGroupBox>
#include <QHBoxLayout>
#include <QLabel>
#include <QPushButton>
#include <QRadioButton>
#include <QTabWidget>
#include <QTimer>
#include <QVBoxLayout>

#include <algorithm>
#include <memory>

#include "MTNEdit.h"
#include "MessageBoxes.h"
#include "W_Procs_Window.h"
#include "XG_Curves_Dialogs.h"
#include "XG_Curves_Layout_Form.h"
#include "XG_GraphStyles.h"
#include "XG_Graph_Axis_Utils.h"
#include "XG_Graph_Curves.h"
#include "XG_RangeForm_Combos.h"
#include "XG_RangeForm_Edits.h"
#include "XG_RangeForm_Utils.h"

namespace {

// Axis types of an ordinate by Bode type (bits of the ordinals): lin, log, lig, rat, Po4, Ro4, lib for the
// amplitude types; lon and rne in addition for all others.
constexpr uint16_t kRangeAxisSetAmpl = (1u << dat_lin) | (1u << dat_log) | (1u << dat_lig) | (1u << dat_rat) |
                                       (1u << dat_Po4) | (1u << dat_Ro4) | (1u << dat_lib);
// The sets are 16 bits wide, so the ordinal of an axis type listed here must stay below 16; the
// bit of a higher one would be lost in the conversion to uint16_t.
constexpr uint16_t kRangeAxisSetOther = kRangeAxisSetAmpl | (1u << dat_lon) | (1u << dat_rne);

// Decides two things for an ordinate: which axis-type set its combo offers, and whether
// Bode_Changed replaces a negative logarithmic axis.
bool IsAmplBode(TBodeTypes b) { return b == btAmpl || b == btAmplPhase; }

bool IsOrdi(TGraphAxisTypes a) { return a == TGraphAxisTypes::gar_zLAxis || a == TGraphAxisTypes::gar_zRAxis; }

// Expects one of the two ordinates: whatever is not zL, the x axis included, yields zL.
TGraphAxisTypes OtherOrdi(TGraphAxisTypes a) {
  return a == TGraphAxisTypes::gar_zLAxis ? TGraphAxisTypes::gar_zRAxis : TGraphAxisTypes::gar_zLAxis;
}

// Index into FIsoModeBefore: zL gives 1, zR gives 2 and anything else 0, so that array needs at
// least three elements.
int OrdiIndex(TGraphAxisTypes a) {
  return a == TGraphAxisTypes::gar_zLAxis ? 1 : a == TGraphAxisTypes::gar_zRAxis ? 2 : 0;
}

// The edit is created without a parent; the layout it is added to hands it to the page widget,
// which then owns and deletes it.
TMTNEdit* NewNumberEdit(int decimals) {
  auto* e = new TMTNEdit();
  e->SetAA_Decimals(decimals);
  return e;
}

// The step edit's value goes to Lin on linear types and to Ratio on ratio types.
void Put_StepValue(TGraphStepRec& step, TAxisTypes type, double v) {
  // Just one of the two fields is written. The other keeps what the caller read from the graph, so
  // a later change between linear and ratio types still finds its old value in the record.
  if (IsRatioAxisType(type))
    step.Ratio = v;
  else
    step.Lin = v;
}

}  // namespace

// The order matters: Init_Pages fills the widgets that Build creates, and Layout_Click relies on
// the layout form made in between.
TForm_CurvesRange::TForm_CurvesRange(TWGraph_Curves* aGraph, TGraphAxisTypes aGraphAxisType)
    : TForm_HelpBase(aGraph, Qt::Tool), FGraph(aGraph) {
  setWindowTitle(QStringLiteral("Graph range"));
  SetHelpContext(kCurvesRangeHelpContext);
  // The general z axis opens as the left ordinate. IsOrdi knows only zL and zR, so without this
  // Init_Pages would open the x or polar page instead.
  if (aGraphAxisType == TGraphAxisTypes::gar_zAxis) aGraphAxisType = TGraphAxisTypes::gar_zLAxis;
  Build();
  FForm_Layout = new TForm_CurvesLayout(this, aGraphAxisType, FGraph, this);
  Init_Pages(aGraphAxisType);
}

TForm_CurvesRange::~TForm_CurvesRange() {
  // A timeout arriving during destruction would run Apply_Edit on a form that is going away.
  Timer_Change->stop();
  // The edits' focus-out while the widgets go must not reach this half-destroyed form.
  for (CurvesRangeAxisPage* p : {&X, &ZL, &ZR}) {
    for (TMTNEdit* e : {p->Edit_Min, p->Edit_Max, p->Edit_Step, p->Edit_Iso, p->Edit_LigCenter}) {
      // Edit_Iso exists only on the ordinate pages and Edit_LigCenter only on the x page, so each
      // page has one null entry in this list.
      if (e == nullptr) continue;
      e->SetOnExit(nullptr);
      e->SetAA_OnChangeEx(nullptr);
      e->SetAA_OnReturnPressed(nullptr);
    }
  }
}

// ---------------------------------------------------------------------------------------------------------------
// Building

void TForm_CurvesRange::Build() {
  auto* main = new QVBoxLayout(this);
  Pages = new QTabWidget(this);
  Pages->setTabPosition(QTabWidget::South);
  Pages->setUsesScrollButtons(false);
  main->addWidget(Pages);
  // Created before the pages because Build_AxisPage hands it to the number edits as their message
  // panel; it gets its place below the tabs later.
  Label_Error = new QLabel();
  Label_Error->setStyleSheet(QStringLiteral("color: #c00000"));

  Build_AxisPage(X, TGraphAxisTypes::gar_xAxis);
  Pages->addTab(X.Page, QStringLiteral("x-axis"));

  Page_Polar = new QWidget();
  {
    auto* l = new QVBoxLayout(Page_Polar);
    auto* g = new QButtonGroup(this);
    Radio_PolarFull = new QRadioButton(QStringLiteral("&Full   (-180 ... 180 deg)"));
    Radio_PolarSemiHi = new QRadioButton(QStringLiteral("&1. Semi  (-90 ... +90 deg)"));
    Radio_PolarSemiLo = new QRadioButton(QStringLiteral("&2. Semi  (+90 ... -90 deg)"));
    // The button ids run 0, 1, 2 and are cast straight to TGraphPolarTypes, so the order of the
    // radio buttons in this list must match the order of that enum.
    int id = 0;
    for (QRadioButton* r : {Radio_PolarFull, Radio_PolarSemiHi, Radio_PolarSemiLo}) {
      l->addWidget(r);
      g->addButton(r, id++);
    }
    l->addStretch();
    connect(g, &QButtonGroup::idClicked, this, [this](int i) { Polar_Changed(static_cast<TGraphPolarTypes>(i)); });
  }
  Pages->addTab(Page_Polar, QStringLiteral("Polar"));

  Build_AxisPage(ZL, TGraphAxisTypes::gar_zLAxis);
  Pages->addTab(ZL.Page, QStringLiteral("zL-axis"));
  Build_AxisPage(ZR, TGraphAxisTypes::gar_zRAxis);
  Pages->addTab(ZR.Page, QStringLiteral("zR-axis"));

  main->addWidget(Label_Error);
  auto* buttons = new QHBoxLayout();
  Button_Layout = new QPushButton(QStringLiteral("&Layout..."));
  Button_Close = new QPushButton(QStringLiteral("Close"));
  auto* help = new QPushButton(QStringLiteral("Help"));
  buttons->addStretch();
  for (QPushButton* b : {Button_Layout, Button_Close, help}) {
    b->setAutoDefault(false);
    buttons->addWidget(b);
  }
  main->addLayout(buttons);
  connect(Button_Layout, &QPushButton::clicked, this, [this] { Layout_Click(); });
  connect(Button_Close, &QPushButton::clicked, this, [this] { reject(); });
  connect(help, &QPushButton::clicked, this, [this] { ShowHelp(); });

  // One timer serves the edits of all pages, hence only one change can wait at a time;
  // Edit_Changed applies a waiting change of another edit before it starts a new one.
  Timer_Change = new QTimer(this);
  Timer_Change->setSingleShot(true);
  connect(Timer_Change, &QTimer::timeout, this, [this] {
    // A single-shot timer is already inactive when its timeout is delivered, so a call of
    // Apply_PendingChange from within this Apply_Edit finds nothing waiting and the change is not
    // applied twice.
    if (FChangeSender != nullptr) Apply_Edit(FChangeSender, FOnChangeType, FChangeBySpin);
  });
  // Connected only after all three pages and the timer exist, since the callbacks use Timer_Change
  // and may reach the other ordinate's page through the lock.
  Connect_AxisPage(X, TGraphAxisTypes::gar_xAxis);
  Connect_AxisPage(ZL, TGraphAxisTypes::gar_zLAxis);
  Connect_AxisPage(ZR, TGraphAxisTypes::gar_zRAxis);
}

// Builds the x page and both ordinate pages from one layout. Bode combo, lock and show-range
// boxes, iso controls and the Auto button exist only on ordinates, the lig centre only on x; the
// pointers of the controls left out are not set here, so shared code has to test the pointer or
// the axis first. The row counter advances with the last widget of a grid row.
void TForm_CurvesRange::Build_AxisPage(CurvesRangeAxisPage& P, TGraphAxisTypes aAxis) {
  const bool ordi = IsOrdi(aAxis);
  P.Page = new QWidget();
  auto* grid = new QGridLayout(P.Page);
  int row = 0;
  if (ordi) {
    P.Combo_Bode = new QComboBox();
    grid->addWidget(new QLabel(QStringLiteral("Bode type")), row, 0);
    grid->addWidget(P.Combo_Bode, row++, 1, 1, 2);
  }
  P.Edit_Min = NewNumberEdit(6);
  P.Edit_Max = NewNumberEdit(6);
  grid->addWidget(new QLabel(QStringLiteral("Min")), row, 0);
  grid->addWidget(P.Edit_Min, row, 1);
  P.Button_Undo = new QPushButton(QStringLiteral("Undo"));
  P.Button_Undo->setToolTip(QStringLiteral("Previous range"));
  grid->addWidget(P.Button_Undo, row++, 2);
  grid->addWidget(new QLabel(QStringLiteral("Max")), row, 0);
  grid->addWidget(P.Edit_Max, row++, 1);
  P.Label_Units = new QLabel();
  grid->addWidget(new QLabel(QStringLiteral("Units:")), row, 0);
  grid->addWidget(P.Label_Units, row++, 1);
  P.Edit_Min->SetAA_UnitLabel(P.Label_Units);
  P.Check_Shift = new QCheckBox(QStringLiteral("Shift range"));
  grid->addWidget(P.Check_Shift, row++, 0, 1, 2);
  if (ordi) {
    P.Check_Lock = new QCheckBox(QStringLiteral("&Lock both z-axis"));
    grid->addWidget(P.Check_Lock, row++, 0, 1, 2);
    P.Check_ShowRange = new QCheckBox(QStringLiteral("&Show range"));
    grid->addWidget(P.Check_ShowRange, row++, 0, 1, 2);
  } else {
    P.Edit_LigCenter = NewNumberEdit(6);
    P.Edit_LigCenter->Set_Range(-1e15, 1e15);
    auto* lig = new QLabel(QStringLiteral("Lig center"));
    P.Edit_LigCenter->SetAA_CaptionLabel(lig);
    grid->addWidget(lig, row, 0);
    grid->addWidget(P.Edit_LigCenter, row++, 1);
  }
  P.Combo_AxisType = new QComboBox();
  P.Label_AxisType = new QLabel(QStringLiteral("Axis type"));
  grid->addWidget(P.Label_AxisType, row, 0);
  grid->addWidget(P.Combo_AxisType, row++, 1, 1, 2);
  if (ordi) {
    P.Label_IsoHeader = new QLabel();
    grid->addWidget(P.Label_IsoHeader, row++, 0, 1, 3);
    P.Label_IsoCaption = new QLabel(QStringLiteral("Iso-parameter"));
    P.Edit_Iso = NewNumberEdit(6);
    P.Edit_Iso->SetAA_CaptionLabel(P.Label_IsoCaption);
    P.Edit_Iso->SetAA_HeaderLabel(P.Label_IsoHeader);
    grid->addWidget(P.Label_IsoCaption, row, 0);
    grid->addWidget(P.Edit_Iso, row++, 1);
    P.Combo_IsoMode = new QComboBox();
    P.Label_IsoMode = new QLabel(QStringLiteral("Iso-grid"));
    grid->addWidget(P.Label_IsoMode, row, 0);
    grid->addWidget(P.Combo_IsoMode, row++, 1, 1, 2);
  }
  P.Label_RangeInfo = new QLabel();
  grid->addWidget(new QLabel(QStringLiteral("Range infos")), row, 0, Qt::AlignTop);
  grid->addWidget(P.Label_RangeInfo, row++, 1, 1, 2);

  auto* group = new QGroupBox(QStringLiteral("Maximizing"));
  auto* gl = new QGridLayout(group);
  P.Button_Full = new QPushButton(QStringLiteral("&Full"));
  P.Button_Min = new QPushButton(QStringLiteral("&Min"));
  P.Button_Max = new QPushButton(QStringLiteral("Ma&x"));
  auto* bl = new QHBoxLayout();
  for (QPushButton* b : {P.Button_Full, P.Button_Min, P.Button_Max}) bl->addWidget(b);
  if (ordi) {
    // Has no text yet: Setup_IsoControls sets the caption by axis and Bode type and hides the
    // button when there is none.
    P.Button_Auto = new QPushButton();
    bl->addWidget(P.Button_Auto);
  }
  gl->addLayout(bl, 0, 0, 1, 2);
  P.Label_Step = new QLabel(QStringLiteral("Step size"));
  P.Edit_Step = NewNumberEdit(6);
  // The range starts above zero, so a step of zero or a negative step lies outside it.
  P.Edit_Step->Set_Range(1e-15, 1e15);
  P.Combo_LogStep = new QComboBox();
  auto* stepBox = new QHBoxLayout();
  stepBox->addWidget(P.Edit_Step);
  stepBox->addWidget(P.Combo_LogStep);  // the log-step combo takes the step edit's place
  gl->addWidget(P.Label_Step, 1, 0);
  gl->addLayout(stepBox, 1, 1);
  P.Combo_Rounding = new QComboBox();
  // The item order is the order of TRoundingModeTypes: the index is cast to the enum in
  // Rounding_Changed and the enum back to the index when the page is loaded. A new mode has to be
  // added at the same position in both.
  for (const char* t : {"Auto", "Headroom", "On value"}) P.Combo_Rounding->addItem(QString::fromUtf8(t));
  gl->addWidget(new QLabel(QStringLiteral("Rounding mode")), 2, 0);
  gl->addWidget(P.Combo_Rounding, 2, 1);
  P.Label_GridError = new QLabel();
  gl->addWidget(P.Label_GridError, 3, 0, 1, 2);
  grid->addWidget(group, row++, 0, 1, 3);
  // At this point row is the first unused row; giving it the stretch makes it take the spare
  // height and keeps the controls together at the top.
  grid->setRowStretch(row, 1);

  for (TMTNEdit* e : {P.Edit_Min, P.Edit_Max, P.Edit_Step, P.Edit_Iso, P.Edit_LigCenter})
    if (e != nullptr) e->SetAA_ErrMsgPanel(Label_Error);
}

// Binds the page's controls to the shared handlers, with the axis captured in each lambda, so a
// handler finds its page again through PageOf. Optional controls are tested for null because x and
// ordinate pages differ.
void TForm_CurvesRange::Connect_AxisPage(CurvesRangeAxisPage& P, TGraphAxisTypes aAxis) {
  for (TMTNEdit* e : {P.Edit_Min, P.Edit_Max, P.Edit_Step, P.Edit_Iso, P.Edit_LigCenter}) {
    if (e == nullptr) continue;
    e->SetAA_OnChangeEx([this, e, aAxis](TObject*, bool bySpin) { Edit_Changed(e, aAxis, bySpin); });
    e->SetAA_OnReturnPressed([this, e, aAxis](TObject*) {
      // Read before FChangeSender is cleared below. Return applies at once and drops the waiting
      // timer, so the same input is not applied a second time when the delay would have ended.
      const bool bySpin = FChangeSender == e && FChangeBySpin;
      Timer_Change->stop();
      FChangeSender = nullptr;
      Apply_Edit(e, aAxis, bySpin);
    });
    e->SetOnExit([this, e](TObject*) {
      // Leaving an edit applies its own waiting change without the rest of the delay; a change
      // that belongs to another edit is left alone.
      if (FChangeSender == e) Apply_PendingChange();
    });
  }
  // The button numbers 0 Full, 1 Min, 2 Max and -1 Auto are passed through to the
  // Get_MaximizingType functions, which turn them into a maximizing type together with the shift
  // state.
  connect(P.Button_Full, &QPushButton::clicked, this, [this, aAxis] { Maximize_Click(aAxis, 0); });
  connect(P.Button_Min, &QPushButton::clicked, this, [this, aAxis] { Maximize_Click(aAxis, 1); });
  connect(P.Button_Max, &QPushButton::clicked, this, [this, aAxis] { Maximize_Click(aAxis, 2); });
  if (P.Button_Auto != nullptr)
    connect(P.Button_Auto, &QPushButton::clicked, this, [this, aAxis] { Maximize_Click(aAxis, -1); });
  connect(P.Button_Undo, &QPushButton::clicked, this, [this, aAxis] { Undo_Click(aAxis); });
  // Qt emits activated, like clicked for the check boxes, only for a user's action. Setting an
  // index or a check mark from code therefore does not run these handlers.
  connect(P.Combo_Rounding, &QComboBox::activated, this, [this, aAxis](int) { Rounding_Changed(aAxis); });
  connect(P.Combo_LogStep, &QComboBox::activated, this, [this, aAxis](int) { LogStep_Changed(aAxis); });
  connect(P.Combo_AxisType, &QComboBox::activated, this, [this, aAxis](int) { AxisType_Changed(aAxis); });
  connect(P.Check_Shift, &QCheckBox::clicked, this, [this, aAxis] { Shift_Changed(aAxis); });
  if (P.Combo_Bode != nullptr)
    connect(P.Combo_Bode, &QComboBox::activated, this, [this, aAxis](int) { Bode_Changed(aAxis); });
  if (P.Combo_IsoMode != nullptr)
    connect(P.Combo_IsoMode, &QComboBox::activated, this, [this, aAxis](int) { IsoMode_Changed(aAxis); });
  if (P.Check_ShowRange != nullptr)
    connect(P.Check_ShowRange, &QCheckBox::clicked, this, [this, aAxis] { ShowRange_Changed(aAxis); });
  if (P.Check_Lock != nullptr) connect(P.Check_Lock, &QCheckBox::clicked, this, [this, aAxis] { Lock_Changed(aAxis); });
}

// Loads the controls from the graph and selects the page of the requested axis. FIsInternal stays
// set from the first to the last statement, so filling the edits does not start the change timer.
void TForm_CurvesRange::Init_Pages(TGraphAxisTypes aGraphAxisType) {
  FIsInternal = true;
  Label_Error->clear();
  // Kept in members because HasValuesOf, Setup_LockBoxes and Copy_OrdiToOther base their decisions
  // on them later.
  FHasValuesL = FGraph->HasValuesLeft(false);
  FHasValuesR = FGraph->HasValuesRight(false);
  const bool polar = FGraph->GraphType() == TGraphTypes::gt_Polar;
  if (!polar) {
    // Either the polar page or the x page is hidden, never both. The tabs stay in the widget, so
    // the page pointers remain usable.
    Pages->setTabVisible(Pages->indexOf(Page_Polar), false);
    const TGraphRangeRec RE = RangeOf(TGraphAxisTypes::gar_xAxis);
    X.Check_Shift->setChecked(RE.IsShifting);
    Fill_AxisTypeCombo(0, X.Combo_AxisType);
    Select_AxisTypeInCombo(RE.AxisType, X.Combo_AxisType);
    // With a linear-only x axis there is no choice to offer, so the combo goes together with its
    // label.
    const bool linOnly = FGraph->GetxLinOnly();
    X.Combo_AxisType->setVisible(!linOnly);
    X.Label_AxisType->setVisible(!linOnly);
    X.Combo_Rounding->setCurrentIndex(static_cast<int>(RE.Step.RoundingMode));
    Setup_StepControls(TGraphAxisTypes::gar_xAxis);
    Load_Edits(TGraphAxisTypes::gar_xAxis);
  } else {
    Pages->setTabVisible(Pages->indexOf(X.Page), false);
    switch (FGraph->GetPolarType()) {
      case TGraphPolarTypes::dpt_Full:
        Radio_PolarFull->setChecked(true);
        break;
      case TGraphPolarTypes::dpt_SemiHi:
        Radio_PolarSemiHi->setChecked(true);
        break;
      case TGraphPolarTypes::dpt_SemiLo:
        Radio_PolarSemiLo->setChecked(true);
        break;
    }
  }
  FLeftAllScalar = FGraph->zLCurveDataList().AreAllScalar();
  FRightAllScalar = FGraph->zRCurveDataList().AreAllScalar();
  for (TGraphAxisTypes a : {TGraphAxisTypes::gar_zLAxis, TGraphAxisTypes::gar_zRAxis}) {
    CurvesRangeAxisPage& P = PageOf(a);
    const TGraphRangeRec RE = RangeOf(a);
    // An axis with curve values shows its range anyway; the box is offered only for an empty
    // ordinate, whose default range can be switched on.
    P.Check_ShowRange->setVisible(!HasValuesOf(a));
    P.Check_ShowRange->setChecked(FGraph->Get_DefRangeActive(a));
    P.Check_Shift->setChecked(RE.IsShifting);
    Fill_BodeTypeCombo(a == TGraphAxisTypes::gar_zLAxis ? FLeftAllScalar : FRightAllScalar, P.Combo_Bode, true);
    Select_BodeTypeInCombo(false, RE.BodeType, P.Combo_Bode, true);
    Fill_OrdiAxisTypeCombo(a);
    P.Combo_Rounding->setCurrentIndex(static_cast<int>(RE.Step.RoundingMode));
    Setup_StepControls(a);
    Setup_IsoControls(a);
    Load_Edits(a);
  }
  Setup_LockBoxes();
  Update_RangeTexts();
  if (IsOrdi(aGraphAxisType)) {
    Pages->setCurrentWidget(PageOf(aGraphAxisType).Page);
    PageOf(aGraphAxisType).Edit_Min->setFocus();
  } else if (!polar) {
    Pages->setCurrentWidget(X.Page);
    X.Edit_Min->setFocus();
  } else {
    Pages->setCurrentWidget(Page_Polar);
    Radio_PolarFull->setFocus();
  }
  FIsInternal = false;
}

// ---------------------------------------------------------------------------------------------------------------
// Axis access

CurvesRangeAxisPage& TForm_CurvesRange::PageOf(TGraphAxisTypes aAxis) {
  // Anything other than zL or zR ends at the x page, the general z axis too, so callers must pass
  // a specific ordinate.
  return aAxis == TGraphAxisTypes::gar_zLAxis ? ZL : aAxis == TGraphAxisTypes::gar_zRAxis ? ZR : X;
}

// Returns a fresh copy. Changing the copy has no effect until one of the setters passes it back,
// and after a setter the methods call this again instead of going on with the old copy.
TGraphRangeRec TForm_CurvesRange::RangeOf(TGraphAxisTypes aAxis) const {
  TGraphRangeRec RE;
  if (aAxis == TGraphAxisTypes::gar_zLAxis)
    FGraph->GetzLRangeEx(RE);
  else if (aAxis == TGraphAxisTypes::gar_zRAxis)
    FGraph->GetzRRangeEx(RE);
  else
    FGraph->GetxRangeEx(RE);
  return RE;
}

// Meant for ordinates only: for the x axis it would answer with the state of zR.
bool TForm_CurvesRange::HasValuesOf(TGraphAxisTypes aAxis) const {
  return aAxis == TGraphAxisTypes::gar_zLAxis ? FHasValuesL : FHasValuesR;
}

// The type for ranges set directly. In Notify only the two ordinate types from here trigger the
// copy to a locked partner axis.
TGraphRangeTypes TForm_CurvesRange::RangeTypeOf(TGraphAxisTypes aAxis) const {
  return aAxis == TGraphAxisTypes::gar_zLAxis   ? TGraphRangeTypes::grt_zLAxisRange
         : aAxis == TGraphAxisTypes::gar_zRAxis ? TGraphRangeTypes::grt_zRAxisRange
                                                : TGraphRangeTypes::grt_xAxisRange;
}

// The type for automatic ranges. Notify does not run Copy_OrdiToOther for these, even with the
// lock checked.
TGraphRangeTypes TForm_CurvesRange::AutoTypeOf(TGraphAxisTypes aAxis) const {
  return aAxis == TGraphAxisTypes::gar_zLAxis   ? TGraphRangeTypes::grt_zLAxisAuto
         : aAxis == TGraphAxisTypes::gar_zRAxis ? TGraphRangeTypes::grt_zRAxisAuto
                                                : TGraphRangeTypes::grt_xAxisAuto;
}

void TForm_CurvesRange::Set_AxisRange(TGraphAxisTypes aAxis, const TMinMaxRec& aRange) {
  if (aAxis == TGraphAxisTypes::gar_zLAxis)
    FGraph->SetzLRange(aRange);
  else if (aAxis == TGraphAxisTypes::gar_zRAxis)
    FGraph->SetzRRange(aRange);
  else
    FGraph->SetxRange(aRange);
}

void TForm_CurvesRange::Set_AxisStep(TGraphAxisTypes aAxis, const TGraphStepRec& aStep) {
  if (aAxis == TGraphAxisTypes::gar_zLAxis)
    FGraph->SetzLStep(aStep);
  else if (aAxis == TGraphAxisTypes::gar_zRAxis)
    FGraph->SetzRStep(aStep);
  else
    FGraph->SetxStep(aStep);
}

// The x axis has no iso-grid of its own, so a call for it does nothing.
void TForm_CurvesRange::Set_AxisIsoGrid(TGraphAxisTypes aAxis, const TIsoGridRec& aIso) {
  if (aAxis == TGraphAxisTypes::gar_zLAxis)
    FGraph->SetzLIsoGrid(aIso);
  else if (aAxis == TGraphAxisTypes::gar_zRAxis)
    FGraph->SetzRIsoGrid(aIso);
}

void TForm_CurvesRange::Set_AxisType(TGraphAxisTypes aAxis, TAxisTypes aType) {
  if (aAxis == TGraphAxisTypes::gar_zLAxis)
    FGraph->SetzLAxisType(aType);
  else if (aAxis == TGraphAxisTypes::gar_zRAxis)
    FGraph->SetzRAxisType(aType);
  else
    FGraph->SetxAxisType(aType);
}

// ---------------------------------------------------------------------------------------------------------------
// Loading

void TForm_CurvesRange::Fill_OrdiAxisTypeCombo(TGraphAxisTypes aAxis) {
  const TGraphRangeRec RE = RangeOf(aAxis);
  QComboBox* c = PageOf(aAxis).Combo_AxisType;
  // The offered types depend on the Bode type, so this has to run again after each change of it,
  // and after any correction of the axis type, for the selection below to match.
  Fill_AxisTypeCombo(IsAmplBode(RE.BodeType) ? kRangeAxisSetAmpl : kRangeAxisSetOther, c);
  Select_AxisTypeInCombo(RE.AxisType, c);
}

void TForm_CurvesRange::Setup_StepControls(TGraphAxisTypes aAxis) {
  CurvesRangeAxisPage& P = PageOf(aAxis);
  const TGraphRangeRec RE = RangeOf(aAxis);
  Setup_StepLabelAndCombo(RE.AxisType, P.Label_Step, P.Combo_LogStep);
  // Decade and octave axes choose their step from a list, others type a number. Both controls
  // share one place in the layout, so exactly one of them is made visible.
  const bool logStep = IsDecadeAxisType(RE.AxisType) || IsOctaveAxisType(RE.AxisType);
  P.Combo_LogStep->setVisible(logStep);
  P.Edit_Step->setVisible(!logStep);
  // With automatic rounding the step is still displayed but cannot be edited.
  const bool manual = RE.Step.RoundingMode != TRoundingModeTypes::rmt_Auto;
  P.Combo_LogStep->setEnabled(manual);
  P.Edit_Step->setEnabled(manual);
  // The old value is restored instead of simply clearing the flag: Init_Pages and MinMax_Apply
  // call this with the flag already set and still need it afterwards.
  const bool internal = FIsInternal;
  FIsInternal = true;
  Set_StepEditOrCombo(RE, P.Edit_Step, P.Combo_LogStep);
  FIsInternal = internal;
}

void TForm_CurvesRange::Load_Edits(TGraphAxisTypes aAxis) {
  CurvesRangeAxisPage& P = PageOf(aAxis);
  const TGraphRangeRec RE = RangeOf(aAxis);
  const bool internal = FIsInternal;
  FIsInternal = true;
  // The step edit gets the unit prefix only on the x axis; for ordinates a null entry takes its
  // place in the list.
  Set_EditsUnits(RE.DeciUnits.U, {P.Edit_Min, P.Edit_Max, IsOrdi(aAxis) ? nullptr : P.Edit_Step});
  Set_MinMaxEdits(RE, P.Edit_Min, P.Edit_Max);
  Set_MinMaxEditsSpin(RE, P.Edit_Min, P.Edit_Max, nullptr);
  Set_StepEditOrCombo(RE, P.Edit_Step, P.Combo_LogStep);
  if (IsOrdi(aAxis)) {
    Set_IsoRatioEditSpin(RE, P.Edit_Iso);
    Set_IsoRatioEdit(RE, P.Edit_Iso);
    Set_IsoLabelCaption(2, RE.xAxisType, RE.AxisType, P.Label_IsoCaption);
  } else {
    P.Edit_LigCenter->SetNumber(RE.LigShift);
    // The lig centre matters only for the lig axis type, so edit and caption appear and vanish
    // together when the type changes.
    const bool lig = RE.AxisType == dat_lig;
    P.Edit_LigCenter->setVisible(lig);
    if (P.Edit_LigCenter->AA_CaptionLabel() != nullptr) P.Edit_LigCenter->AA_CaptionLabel()->setVisible(lig);
  }
  FIsInternal = internal;
}

void TForm_CurvesRange::Setup_IsoControls(TGraphAxisTypes aAxis) {
  CurvesRangeAxisPage& P = PageOf(aAxis);
  const TGraphRangeRec RE = RangeOf(aAxis);
  const bool polar = FGraph->GraphType() == TGraphTypes::gt_Polar;
  // A polar graph counts as having no iso-grid here, whatever mode is stored in the range.
  const bool isoOn = !polar && RE.IsoGrid.Mode != TGraphIsoModeTypes::ism_off;
  const bool internal = FIsInternal;
  FIsInternal = true;
  Fill_IsoModeCombo(RE.AxisType, P.Combo_IsoMode);
  P.Combo_IsoMode->setCurrentIndex(static_cast<int>(RE.IsoGrid.Mode));
  FIsInternal = internal;
  // Remembers the mode now in force. When IsoMode_Changed runs, the combo already shows the new
  // choice, so this is its only source for the previous one.
  FIsoModeBefore[static_cast<size_t>(OrdiIndex(aAxis))] = static_cast<int>(RE.IsoGrid.Mode);
  P.Combo_IsoMode->setVisible(!polar);
  P.Label_IsoMode->setVisible(!polar);
  // An active iso-grid makes MinMax_Apply treat the range as shifting in any case, so the box has
  // nothing to decide; Full and Auto are disabled below for the same state.
  P.Check_Shift->setEnabled(!isoOn);
  P.Edit_Iso->setVisible(isoOn);
  P.Edit_Iso->setEnabled(isoOn);
  P.Label_IsoCaption->setVisible(isoOn);
  P.Label_IsoHeader->setVisible(!polar);
  const std::string caption = Get_AutoRangeButtonCaption(RE.AxisType, RE.BodeType);
  P.Button_Auto->setText(QString::fromStdString(caption));
  P.Button_Auto->setVisible(!caption.empty());
  P.Button_Full->setEnabled(!isoOn);
  P.Button_Auto->setEnabled(!isoOn);
}

void TForm_CurvesRange::Setup_LockBoxes() {
  const TGraphRangeRec L = RangeOf(TGraphAxisTypes::gar_zLAxis);
  const TGraphRangeRec R = RangeOf(TGraphAxisTypes::gar_zRAxis);
  // Locking needs values on both ordinates and equal Bode type, axis type and iso mode. For
  // example, zL linear against zR logarithmic hides both boxes. Only the visibility changes, a
  // check mark stays set, which is why Notify also tests whether the box is hidden.
  const bool ok = FHasValuesL && FHasValuesR && L.BodeType == R.BodeType && L.AxisType == R.AxisType &&
                  L.IsoGrid.Mode == R.IsoGrid.Mode;
  for (CurvesRangeAxisPage* p : {&ZL, &ZR}) {
    p->Check_Lock->setEnabled(ok);
    p->Check_Lock->setVisible(ok);
  }
}

void TForm_CurvesRange::Update_RangeTexts() {
  const TGraphRangeRec XR = RangeOf(TGraphAxisTypes::gar_xAxis);
  X.Label_RangeInfo->setText(
      QString::fromStdString(Get_AbscRangeText(XR, true)).replace(QStringLiteral("\r\n"), QStringLiteral("\n")));
  X.Label_GridError->setText(QString::fromStdString(Get_GridErrorStr(XR.GridError)));
  // Both ordinate pages repeat the x range above their iso-parameter, so this method has to run
  // after x changes too.
  const QString isoHeader = QStringLiteral("x-") + QString::fromStdString(Get_AbscRangeText(XR, false));
  for (TGraphAxisTypes a : {TGraphAxisTypes::gar_zLAxis, TGraphAxisTypes::gar_zRAxis}) {
    CurvesRangeAxisPage& P = PageOf(a);
    P.Label_IsoHeader->setText(isoHeader);
    // An ordinate with neither values nor an active default range has nothing to describe; its
    // texts are cleared so that no old ones remain.
    if (HasValuesOf(a) || FGraph->Get_DefRangeActive(a)) {
      const TGraphRangeRec RE = RangeOf(a);
      P.Label_RangeInfo->setText(
          QString::fromStdString(Get_OrdiRangeText(RE)).replace(QStringLiteral("\r\n"), QStringLiteral("\n")));
      P.Label_GridError->setText(QString::fromStdString(Get_GridErrorStr(RE.GridError)));
    } else {
      P.Label_RangeInfo->clear();
      P.Label_GridError->clear();
    }
  }
}

// Gives the other ordinate the range, step and iso-grid of this one and reloads its page. It
// neither redraws nor reports; the callers do both once afterwards.
void TForm_CurvesRange::Copy_OrdiToOther(TGraphAxisTypes aAxis) {
  if (!FHasValuesR) return;
  const TGraphAxisTypes other = OtherOrdi(aAxis);
  const TGraphRangeRec src = RangeOf(aAxis);
  const TGraphRangeRec dst = RangeOf(other);
  // Limits and steps carry over only between axes of the same kind. This also stops the copy when
  // Notify runs right after a type change, before Setup_LockBoxes has hidden the lock.
  if (src.BodeType != dst.BodeType || src.AxisType != dst.AxisType) return;
  Set_AxisRange(other, src.R);
  Set_AxisStep(other, src.Step);
  Set_AxisIsoGrid(other, src.IsoGrid);
  CurvesRangeAxisPage& O = PageOf(other);
  const bool internal = FIsInternal;
  FIsInternal = true;
  // The copied step includes its rounding mode, so the other page's combo has to follow.
  O.Combo_Rounding->setCurrentIndex(PageOf(aAxis).Combo_Rounding->currentIndex());
  FIsInternal = internal;
  Setup_IsoControls(other);
  Load_Edits(other);
  Update_RangeTexts();
}

// The common end of a change: copy to the locked partner, redraw, then report. With the lock on, a
// new zR range is copied to zL, both are drawn by one UpdateGraph, and grt_zAxisAuto is reported
// before grt_zRAxisRange.
void TForm_CurvesRange::Notify(TGraphAxisTypes aAxis, TGraphRangeTypes aType) {
  // isHidden tells whether the box itself was hidden by Setup_LockBoxes. isVisible would also be
  // false merely because its tab page is not in front.
  const bool copy = (aType == TGraphRangeTypes::grt_zLAxisRange || aType == TGraphRangeTypes::grt_zRAxisRange) &&
                    IsOrdi(aAxis) && PageOf(aAxis).Check_Lock->isChecked() && !PageOf(aAxis).Check_Lock->isHidden();
  if (copy) Copy_OrdiToOther(aAxis);
  FGraph->UpdateGraph(TGraphAxisSet{});
  if (copy) FGraph->NotifyRangeSet(TGraphRangeTypes::grt_zAxisAuto);
  FGraph->NotifyRangeSet(aType);
}

// With an iso-grid an ordinate's range depends on the x axis, so its page is reloaded after x
// changes. Ordinates without one are skipped.
void TForm_CurvesRange::Refresh_IsoOrdinates() {
  for (TGraphAxisTypes a : {TGraphAxisTypes::gar_zLAxis, TGraphAxisTypes::gar_zRAxis}) {
    if (RangeOf(a).IsoGrid.Mode == TGraphIsoModeTypes::ism_off) continue;
    Load_Edits(a);
    Setup_IsoControls(a);
  }
}

// ---------------------------------------------------------------------------------------------------------------
// Edits

void TForm_CurvesRange::Edit_Changed(TMTNEdit* aEdit, TGraphAxisTypes aAxis, bool aBySpin) {
  // Accepts only user input: spinning, or typing in the edit that has the focus. Numbers written
  // by the code while loading, or before the form is shown, start nothing.
  if (FIsInternal || !FIsShown || !(aBySpin || aEdit->hasFocus())) return;
  // Another edit's change still waiting goes first.
  if (Timer_Change->isActive() && FChangeSender != aEdit) Apply_PendingChange();
  FChangeSender = aEdit;
  FOnChangeType = aAxis;
  FChangeBySpin = aBySpin;
  // Starting a running timer begins the delay anew. Typing 1, 2, 5 quickly gives three changes but
  // one Apply_Edit with 125, one second after the last key; spinning waits half a second.
  Timer_Change->start(aBySpin ? 500 : 1000);
}

bool TForm_CurvesRange::HasPendingChange() const { return Timer_Change->isActive(); }

void TForm_CurvesRange::Apply_PendingChange() {
  if (!Timer_Change->isActive()) return;
  Timer_Change->stop();
  TMTNEdit* e = FChangeSender;
  // Cleared before applying, so that an edit losing the focus meanwhile does not find itself as
  // the waiting sender.
  FChangeSender = nullptr;
  if (e != nullptr) Apply_Edit(e, FOnChangeType, FChangeBySpin);
}

// Applies one edit to the graph, reached by timeout, Return, loss of focus or Apply_PendingChange.
// Min and Max go to MinMax_Apply, since they are read as a pair; the others set a single value.
void TForm_CurvesRange::Apply_Edit(TMTNEdit* aEdit, TGraphAxisTypes aAxis, bool aBySpin) {
  Timer_Change->stop();
  if (FIsInternal) return;
  CurvesRangeAxisPage& P = PageOf(aAxis);
  Label_Error->clear();
  if (aEdit == P.Edit_Min || aEdit == P.Edit_Max) {
    MinMax_Apply(aAxis, aEdit, aBySpin);
    return;
  }
  TGraphRangeRec RE = RangeOf(aAxis);
  double v = 0.0;
  if (aEdit == P.Edit_LigCenter) {
    // An unreadable number ends here, with graph and range texts unchanged; the same holds for the
    // iso and step edits below.
    if (!aEdit->GetNumber(v, false)) return;
    FGraph->SetxLigShift(v);
    Notify(aAxis, TGraphRangeTypes::grt_xAxisRange);
  } else if (aEdit == P.Edit_Iso) {
    TIsoGridRec iso = RE.IsoGrid;
    if (!Get_IsoRatioFromEdit(RE, aEdit, false, iso)) return;
    Set_AxisIsoGrid(aAxis, iso);
    Setup_StepControls(aAxis);
    // The spin amounts of Min and Max are set from the range record, which has just changed, so
    // they are derived again from a fresh copy.
    Set_MinMaxEditsSpin(RangeOf(aAxis), P.Edit_Min, P.Edit_Max, nullptr);
    Notify(aAxis, RangeTypeOf(aAxis));
  } else if (aEdit == P.Edit_Step) {
    if (!aEdit->GetNumber(v, false)) return;
    Put_StepValue(RE.Step, RE.AxisType, v);
    Set_AxisStep(aAxis, RE.Step);
    Set_MinMaxEditsSpin(RangeOf(aAxis), P.Edit_Min, P.Edit_Max, nullptr);
    Notify(aAxis, RangeTypeOf(aAxis));
  }
  Update_RangeTexts();
}

void TForm_CurvesRange::MinMax_Apply(TGraphAxisTypes aAxis, TMTNEdit* aSender, bool aBySpin) {
  CurvesRangeAxisPage& P = PageOf(aAxis);
  const TGraphRangeRec RE = RangeOf(aAxis);
  // With shifting or an iso-grid, moving one limit is to move the other too, so the span is kept;
  // otherwise only the edited limit changes.
  const bool keepSpan = RE.IsShifting || (IsOrdi(aAxis) && RE.IsoGrid.Mode != TGraphIsoModeTypes::ism_off);
  TMinMaxRec range = RE.R;
  if (!Get_RangeFromMinMaxEdits(RE.AxisType, keepSpan, false, aSender, P.Edit_Min, P.Edit_Max, range)) return;
  Set_AxisRange(aAxis, range);
  // The edited field usually still has the focus, so rewriting it would pass the focus test in
  // Edit_Changed and start the timer again without this flag.
  FIsInternal = true;
  const TGraphRangeRec now = RangeOf(aAxis);
  Set_MinMaxEdits(now, P.Edit_Min, P.Edit_Max);
  Setup_StepControls(aAxis);
  // During spinning the spin amounts are left as they are, so one run of clicks keeps equal steps;
  // they are adapted after typed input.
  if (!aBySpin) Set_MinMaxEditsSpin(now, P.Edit_Min, P.Edit_Max, nullptr);
  FIsInternal = false;
  Notify(aAxis, RangeTypeOf(aAxis));
  if (aAxis == TGraphAxisTypes::gar_xAxis) Refresh_IsoOrdinates();
  Update_RangeTexts();
}

// ---------------------------------------------------------------------------------------------------------------
// Buttons and combos

void TForm_CurvesRange::Maximize_Click(TGraphAxisTypes aAxis, int32_t aButton) {
  if (FIsInternal) return;
  // Applied first, so that a number typed just before the click cannot arrive after the delay and
  // replace the maximized range. The range is read only after this for the same reason.
  Apply_PendingChange();
  Label_Error->clear();
  const TGraphRangeRec RE = RangeOf(aAxis);
  if (aAxis == TGraphAxisTypes::gar_xAxis) {
    FGraph->AutoRange_xAxis(Get_MaximizingType_xAxis(RE.IsShifting, aButton));
    Load_Edits(aAxis);
    Notify(aAxis, TGraphRangeTypes::grt_xAxisAuto);
    // The new x range also affects ordinates with an iso-grid, so their pages are brought up to
    // date last.
    Refresh_IsoOrdinates();
  } else {
    const TMaximizingTypes m = Get_MaximizingType_Ordi(RE.AxisType, RE.BodeType, RE.IsShifting,
                                                       RE.IsoGrid.Mode != TGraphIsoModeTypes::ism_off, aButton);
    if (aAxis == TGraphAxisTypes::gar_zLAxis)
      FGraph->AutoRange_zLAxis(m);
    else
      FGraph->AutoRange_zRAxis(m);
    Notify(aAxis, AutoTypeOf(aAxis));
    Load_Edits(aAxis);
  }
  Update_RangeTexts();
}

void TForm_CurvesRange::Undo_Click(TGraphAxisTypes aAxis) {
  if (FIsInternal) return;
  Apply_PendingChange();
  if (aAxis == TGraphAxisTypes::gar_xAxis) {
    FGraph->ResetRange_xAxis();
    Load_Edits(aAxis);
    Notify(aAxis, TGraphRangeTypes::grt_xAxisRange);
    Refresh_IsoOrdinates();
  } else {
    if (aAxis == TGraphAxisTypes::gar_zLAxis)
      FGraph->ResetRange_zLAxis();
    else
      FGraph->ResetRange_zRAxis();
    // Reported as a set range, not an automatic one, so a locked partner axis receives the
    // restored range as well.
    Notify(aAxis, RangeTypeOf(aAxis));
    Load_Edits(aAxis);
  }
  Update_RangeTexts();
}

void TForm_CurvesRange::Rounding_Changed(TGraphAxisTypes aAxis) {
  if (FIsInternal) return;
  TGraphRangeRec RE = RangeOf(aAxis);
  // A combo without selection has index -1, which is raised to 0, the first mode.
  RE.Step.RoundingMode = static_cast<TRoundingModeTypes>(std::max(0, PageOf(aAxis).Combo_Rounding->currentIndex()));
  Set_AxisStep(aAxis, RE.Step);
  Notify(aAxis, aAxis == TGraphAxisTypes::gar_zRAxis ? TGraphRangeTypes::grt_zRAxisAuto : RangeTypeOf(aAxis));
  // Changing to or from automatic rounding switches whether the step can be edited.
  Setup_StepControls(aAxis);
  Update_RangeTexts();
}

void TForm_CurvesRange::LogStep_Changed(TGraphAxisTypes aAxis) {
  if (FIsInternal) return;
  TGraphRangeRec RE = RangeOf(aAxis);
  Set_GraphStepLog(RE.Step, RE.AxisType, Get_ComboLogStep(PageOf(aAxis).Combo_LogStep));
  Set_AxisStep(aAxis, RE.Step);
  Notify(aAxis, aAxis == TGraphAxisTypes::gar_zRAxis ? TGraphRangeTypes::grt_zRAxisAuto : RangeTypeOf(aAxis));
  Update_RangeTexts();
}

void TForm_CurvesRange::AxisType_Changed(TGraphAxisTypes aAxis) {
  if (FIsInternal) return;
  // A waiting number was typed for the old axis type, so it must be applied before the type
  // changes.
  Apply_PendingChange();
  Set_AxisType(aAxis, Get_ComboAxisType(PageOf(aAxis).Combo_AxisType));
  if (aAxis == TGraphAxisTypes::gar_xAxis) {
    Setup_StepControls(aAxis);
    Notify(aAxis, TGraphRangeTypes::grt_xAxisRange);
    Load_Edits(aAxis);
    Setup_LockBoxes();
    Refresh_IsoOrdinates();
  } else {
    Setup_IsoControls(aAxis);
    Setup_StepControls(aAxis);
    Notify(aAxis, RangeTypeOf(aAxis));
    // Comes after Notify: if zL leaves the type it shared with a locked zR, Copy_OrdiToOther
    // refuses because of the different types, and here the boxes disappear.
    Setup_LockBoxes();
    Load_Edits(aAxis);
  }
  Update_RangeTexts();
}

void TForm_CurvesRange::Bode_Changed(TGraphAxisTypes aAxis) {
  if (FIsInternal) return;
  Apply_PendingChange();
  CurvesRangeAxisPage& P = PageOf(aAxis);
  const TBodeTypes bode = Get_ComboBodeType(P.Combo_Bode);
  if (aAxis == TGraphAxisTypes::gar_zLAxis)
    FGraph->SetzLBodeType(bode);
  else
    FGraph->SetzRBodeType(bode);
  // Amplitudes are never negative: a negative logarithmic axis becomes its positive twin.
  if (IsAmplBode(bode)) {
    const TAxisTypes type = RangeOf(aAxis).AxisType;
    const TAxisTypes pos = AxisType_ToPosLog(type);
    if (pos != type) Set_AxisType(aAxis, pos);
  }
  Notify(aAxis, RangeTypeOf(aAxis));
  FIsInternal = true;
  // Runs after the possible change to the positive type, so the refilled combo selects the type
  // that is now in force.
  Fill_OrdiAxisTypeCombo(aAxis);
  FIsInternal = false;
  Setup_IsoControls(aAxis);
  Setup_StepControls(aAxis);
  Setup_LockBoxes();
  Load_Edits(aAxis);
  Update_RangeTexts();
}

void TForm_CurvesRange::IsoMode_Changed(TGraphAxisTypes aAxis) {
  if (FIsInternal) return;
  Apply_PendingChange();
  CurvesRangeAxisPage& P = PageOf(aAxis);
  // The mode before this choice, from the last Setup_IsoControls; the combo itself has lost it.
  const int before = FIsoModeBefore[static_cast<size_t>(OrdiIndex(aAxis))];
  const int choice = std::max(0, P.Combo_IsoMode->currentIndex());
  TGraphStyle_Layout& st = FGraph->StyleLayout();
  // The question comes only when an iso-grid is switched on with aspect-ratio sizing: from index 0
  // to 2 it is asked, from 1 to 2 not. Cancel puts the combo back and changes nothing, No keeps
  // the sizing, Yes writes through the reference into the graph's own style.
  if (before == 0 && choice != 0 && st.FGrid.SizingType == TGraphSizingTypes::gsz_AspectRatio) {
    const int32_t answer = Ask_YesNoCancel(
        "An isometric grid works best together with \"Sizing=To Window\" as can be set in the Layout-Dialog. \r\n"
        "Do you want to switch to Window-Sizing?");
    if (answer == platform::mrCancel) {
      FIsInternal = true;
      P.Combo_IsoMode->setCurrentIndex(before);
      FIsInternal = false;
      return;
    }
    if (answer == platform::mrYes) st.FGrid.SizingType = TGraphSizingTypes::gsz_Window;
  }
  // Only the mode is replaced, so the other iso-grid values stored for the axis survive switching
  // the grid off and on.
  TIsoGridRec iso = RangeOf(aAxis).IsoGrid;
  iso.Mode = static_cast<TGraphIsoModeTypes>(choice);
  Set_AxisIsoGrid(aAxis, iso);
  Notify(aAxis, RangeTypeOf(aAxis));
  Setup_IsoControls(aAxis);
  Load_Edits(aAxis);
  Setup_LockBoxes();
  Update_RangeTexts();
}

void TForm_CurvesRange::Shift_Changed(TGraphAxisTypes aAxis) {
  if (FIsInternal) return;
  // Changes no limits and needs no redraw: the flag takes effect at the next edit of Min or Max
  // and the next maximizing.
  FGraph->Set_RangeShifting(aAxis, PageOf(aAxis).Check_Shift->isChecked());
}

void TForm_CurvesRange::ShowRange_Changed(TGraphAxisTypes aAxis) {
  if (FIsInternal) return;
  FGraph->Set_DefRangeActive(aAxis, PageOf(aAxis).Check_ShowRange->isChecked());
  Notify(aAxis, AutoTypeOf(aAxis));
  Update_RangeTexts();
}

void TForm_CurvesRange::Lock_Changed(TGraphAxisTypes aAxis) {
  if (FIsInternal) return;
  // A waiting number must reach the graph first, otherwise the partner axis would get the range
  // from before it.
  Apply_PendingChange();
  CurvesRangeAxisPage& P = PageOf(aAxis);
  CurvesRangeAxisPage& O = PageOf(OtherOrdi(aAxis));
  FIsInternal = true;
  // Both boxes always show one common state, since Notify looks at the box on the page of the
  // changed axis.
  O.Check_Lock->setChecked(P.Check_Lock->isChecked());
  FIsInternal = false;
  // Unlocking leaves both ranges as they are; they merely stop following each other.
  if (!P.Check_Lock->isChecked()) return;
  Copy_OrdiToOther(aAxis);
  // Redraws and reports directly, because Notify could copy the range a second time.
  FGraph->UpdateGraph(TGraphAxisSet{});
  FGraph->NotifyRangeSet(TGraphRangeTypes::grt_zAxisRange);
}

void TForm_CurvesRange::Polar_Changed(TGraphPolarTypes aType) {
  if (FIsInternal) return;
  FGraph->SetPolarType(aType);
  // The polar type is reported as a change of the x range; for the x axis Notify never looks at a
  // lock box.
  Notify(TGraphAxisTypes::gar_xAxis, TGraphRangeTypes::grt_xAxisRange);
}

void TForm_CurvesRange::Layout_Click() {
  Apply_PendingChange();
  const QWidget* page = Pages->currentWidget();
  // The x page and the polar page both lead to the x axis in the layout dialog.
  const TGraphAxisTypes axis = page == ZL.Page   ? TGraphAxisTypes::gar_zLAxis
                               : page == ZR.Page ? TGraphAxisTypes::gar_zRAxis
                                                 : TGraphAxisTypes::gar_xAxis;
  FForm_Layout->RangeDialog_Show(axis);
}

// ---------------------------------------------------------------------------------------------------------------
// Showing and closing

void TForm_CurvesRange::showEvent(QShowEvent* aEvent) {
  TForm_HelpBase::showEvent(aEvent);
  Place_FormNextToControl(this, FForm_Layout, 4);
  // Whatever the placing and showing started is dropped, and only from the next line on does
  // Edit_Changed accept input.
  Timer_Change->stop();
  FIsShown = true;
}

void TForm_CurvesRange::hideEvent(QHideEvent* aEvent) {
  // Close, Escape and the title bar all end here: an edit change still waiting applies.
  Apply_PendingChange();
  // Set after the waiting change is applied; from here on, changes reported by the edits are
  // ignored and cannot start the timer on a hidden form.
  FIsShown = false;
  TForm_HelpBase::hideEvent(aEvent);
}

void Execute_CurvesRangeDialog(TWGraph_Curves& aGraph,
                               TGraphAxisTypes aGraphAxisType,
                               QWidget* aPlaceControl,
                               int32_t aPlaceMode) {
  // Leaves before anything is touched, so a graph that allows no dialogs is not marked as modified
  // either.
  if (aGraph.NoDialogs()) return;
  // Thin lines while the dialog is open, normal ones again however it ends.
  struct NonBold {
    TWGraph_Curves& g;
    ~NonBold() { g.SetDrawNonBold(false); }
  } nonBold{aGraph};
  auto form = std::make_unique<TForm_CurvesRange>(&aGraph, aGraphAxisType);
  Place_FormNextToControl(aPlaceControl != nullptr ? aPlaceControl : &aGraph, form.get(), aPlaceMode);
  aGraph.SetDrawNonBold(true);
  form->exec();
  // Destroys the form while the graph is still drawn thin; the normal lines return when nonBold
  // goes out of scope at the very end.
  form.reset();
  // Runs however the dialog was closed: its changes went to the graph immediately and closing does
  // not take them back.
  aGraph.Set_Modified();
}
