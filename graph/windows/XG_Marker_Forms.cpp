/*
 * Provides the marker position dialogs of curve and contour graphs and the functions that run
 * them. An opener builds its form on the stack, fills it from the graph's view record, shows it
 * modally at the graph's right edge and writes the caller's values only after OK. OK closes a form
 * only when the position edits in use accept their content. The marker type last confirmed for a
 * new contour marker is kept in a static and preselects the next dialog. Install_MarkerDialogs
 * registers the openers with the marker graph.
 */
#include "XG_Marker_Forms.h"

#include <QGridLayout>
#include <QGroupBox>
#include <QHBoxLayout>
#include <QVBoxLayout>

#include "MTNEdit.h"
#include "W_Math0.h"
#include "W_Procs_Window.h"
#include "XG_Graph_Marker.h"
#include "XG_StylePages.h"

namespace xg_marker_forms {

// The graph's right edge (Place_FormNextToControl).
constexpr int32_t kPlaceAtRightEdge = 3;

// A position edit: 3 decimals, logarithmic spin, limits set later; its unit label beside it.
TMTNEdit* Make_PosEdit(QWidget* aParent, QLabel*& aUnitLabel) {
  // Both the edit and the label belong to aParent; the caller still has to place them in a layout.
  auto* edit = new TMTNEdit(aParent);
  edit->SetAA_Decimals(3);
  edit->SetAA_Spin(sed_log);
  aUnitLabel = new QLabel(aParent);
  aUnitLabel->setMinimumWidth(40);
  edit->SetAA_UnitLabel(aUnitLabel);
  return edit;
}

void Setup_PosEdit(TMTNEdit& aEdit, TUnitTypes aUnit, const TMinMaxRec& aLimits) {
  aEdit.SetAA_Units(aUnit);
  aEdit.Set_Range(aLimits);
}

// The edit's number, 0 when it reads as none.
double NumberOf(const TMTNEdit& aEdit) {
  double v = 0.0;
  // GetNumber is not const, so the cast lets the const Value methods use it. A caller cannot tell
  // an edit without a number from one that holds 0.
  if (!const_cast<TMTNEdit&>(aEdit).GetNumber(v, true)) return 0.0;
  return v;
}

// The buttons OK, Cancel and Help in a row (OK the default button).
QHBoxLayout* Make_Buttons(TForm_HelpBase* aForm, QPushButton*& aOK, QPushButton*& aCancel, QPushButton*& aHelp) {
  // OK is left unconnected here because each form checks its edits before it accepts; Cancel and
  // Help need no check and are wired at once.
  aOK = new QPushButton(QStringLiteral("OK"), aForm);
  aCancel = new QPushButton(QStringLiteral("Cancel"), aForm);
  aHelp = new QPushButton(QStringLiteral("&Help"), aForm);
  aOK->setDefault(true);
  auto* row = new QHBoxLayout;
  row->addStretch(1);
  row->addWidget(aOK);
  row->addWidget(aCancel);
  row->addWidget(aHelp);
  QObject::connect(aCancel, &QPushButton::clicked, aForm, &QDialog::reject);
  QObject::connect(aHelp, &QPushButton::clicked, aForm, [aForm] { aForm->ShowHelp(); });
  return row;
}

// Shows the dialog at the graph's right edge, modally; True on OK.
bool Run_AtRightEdge(TWGraph_Marker& aGraph, QDialog& aForm) {
  // The size is settled first, so the placement works with the form's final width and height.
  aForm.adjustSize();
  Place_FormNextToControl(&aGraph, &aForm, kPlaceAtRightEdge);
  return aForm.exec() == QDialog::Accepted;
}

}  // namespace xg_marker_forms

namespace xmf = xg_marker_forms;

int32_t& LastContourMarkerType() {
  // Lasts for the program run: 0 is the cross, 1 the level marker.
  static int32_t type = 0;
  return type;
}

// ---------------------------------------------------------------------------------------------------------------
// Curve graphs

TForm_MarkerGraph::TForm_MarkerGraph(QWidget* aOwner) : TForm_HelpBase(aOwner, Qt::Tool) {
  setWindowTitle(QStringLiteral("Marker"));
  SetHelpContext(kMarkerFormHelpContext);
  Label_x = new QLabel(QStringLiteral("&x-axis value"), this);
  // This call also creates Label_xUnit, so it must run before the label goes into the layout.
  MTNEdit_x = xmf::Make_PosEdit(this, Label_xUnit);
  Label_x->setBuddy(MTNEdit_x);
  auto* edits = new QHBoxLayout;
  edits->addWidget(Label_x);
  edits->addWidget(MTNEdit_x);
  edits->addWidget(Label_xUnit);
  auto* layout = new QVBoxLayout(this);
  layout->addLayout(edits);
  layout->addLayout(xmf::Make_Buttons(this, Button_OK, Button_Cancel, Button_Help));
  connect(Button_OK, &QPushButton::clicked, this, [this] { Button_OKClick(); });
}

void TForm_MarkerGraph::Setup(
    const TGraphViewRec& aView, TGraphPolarTypes aPolarType, bool aIsNew, bool aHasMarkers, double aValue) {
  // In the SemiLo polar form the limits are the fixed span -180 to 180 instead of the axis range:
  // with an axis showing 0 to 90, the edit's limits still include -120.
  const bool semiLo = aView.GraphType == TGraphTypes::gt_Polar && aPolarType == TGraphPolarTypes::dpt_SemiLo;
  xmf::Setup_PosEdit(*MTNEdit_x, aView.xUnits, semiLo ? TMinMaxRec{-180.0, 180.0} : aView.xRange);
  if (!aIsNew) {
    MTNEdit_x->SetNumber(aValue);
  } else if (aHasMarkers) {
    MTNEdit_x->SetNumber(MinMaxRec_CenterForAxis(aView.xAxisType, aView.xRange));
  } else {
    MTNEdit_x->SetNumber(std::string());
  }
}

double TForm_MarkerGraph::Value() const { return xmf::NumberOf(*MTNEdit_x); }

void TForm_MarkerGraph::Button_OKClick() {
  // When the edit refuses its content the dialog simply stays open.
  if (MTNEdit_x->CanClose(false)) accept();
}

// ---------------------------------------------------------------------------------------------------------------
// Contour graphs

TForm_MarkerContour::TForm_MarkerContour(QWidget* aOwner) : TForm_HelpBase(aOwner, Qt::Tool) {
  setWindowTitle(QStringLiteral("Marker"));
  SetHelpContext(kMarkerFormHelpContext);
  Radio_Type = new RadioGroup(
      QStringLiteral("Marker type"),
      {QStringLiteral("Cross (x-y-plane)   "), QStringLiteral("Contour level marker (z-plane)")}, 1, this);
  // The index is set before the handler is attached, because Radio_Type_Click uses the two group
  // boxes, which do not exist yet.
  Radio_Type->SetItemIndex(0);
  Radio_Type->OnClick = [this] { Radio_Type_Click(); };

  Group_Cross = new QGroupBox(QStringLiteral("x-y-plane (Cross)"), this);
  auto* crossGrid = new QGridLayout(Group_Cross);
  // The unit labels need no members: each is linked to its edit and owned by the group box.
  QLabel* xUnit = nullptr;
  QLabel* yUnit = nullptr;
  NEd_x = xmf::Make_PosEdit(Group_Cross, xUnit);
  NEd_y = xmf::Make_PosEdit(Group_Cross, yUnit);
  auto* xLabel = new QLabel(QStringLiteral("&x value"), Group_Cross);
  auto* yLabel = new QLabel(QStringLiteral("&y value"), Group_Cross);
  xLabel->setBuddy(NEd_x);
  yLabel->setBuddy(NEd_y);
  crossGrid->addWidget(xLabel, 0, 0);
  crossGrid->addWidget(NEd_x, 0, 1);
  crossGrid->addWidget(xUnit, 0, 2);
  crossGrid->addWidget(yLabel, 1, 0);
  crossGrid->addWidget(NEd_y, 1, 1);
  crossGrid->addWidget(yUnit, 1, 2);

  Group_Level = new QGroupBox(QStringLiteral("z-axis (Level legend)"), this);
  auto* levelGrid = new QGridLayout(Group_Level);
  QLabel* zUnit = nullptr;
  NEd_z = xmf::Make_PosEdit(Group_Level, zUnit);
  auto* zLabel = new QLabel(QStringLiteral("&z value"), Group_Level);
  zLabel->setBuddy(NEd_z);
  Label_Level = new QLabel(QStringLiteral("Contour level marker"), Group_Level);
  levelGrid->addWidget(zLabel, 0, 0);
  levelGrid->addWidget(NEd_z, 0, 1);
  levelGrid->addWidget(zUnit, 0, 2);
  levelGrid->addWidget(Label_Level, 1, 1, 1, 2);

  auto* layout = new QVBoxLayout(this);
  // The dialog buttons sit at the top.
  layout->addLayout(xmf::Make_Buttons(this, Button_OK, Button_Cancel, Button_Help));
  layout->addWidget(Radio_Type);
  layout->addWidget(Group_Cross);
  layout->addWidget(Group_Level);
  layout->addStretch(1);
  connect(Button_OK, &QPushButton::clicked, this, [this] { Button_OKClick(); });
}

void TForm_MarkerContour::Setup_AxisEdits(const TGraphViewRec& aView) {
  xmf::Setup_PosEdit(*NEd_x, aView.xUnits, aView.xRange);
  xmf::Setup_PosEdit(*NEd_y, aView.yUnits, aView.yRange);
  // The z unit follows from the Bode type as well as from the axis units, while the limits are the
  // plain z range.
  xmf::Setup_PosEdit(*NEd_z, Get_BodeTypeUnit(aView.zBodeType, aView.zUnits), aView.zRange);
}

// Prepares the dialog for a new marker. With a legend the user chooses between cross and level
// marker; without one the type choice and the level group are hidden and only a cross can be made.
void TForm_MarkerContour::Setup_New(const TGraphViewRec& aView, bool aHasCross, bool aHasLevel) {
  Setup_AxisEdits(aView);
  FTypeShown = aView.HasLegend;
  FLevelShown = aView.HasLegend;
  Radio_Type->setVisible(FTypeShown);
  Group_Level->setVisible(FLevelShown);
  // A remembered value other than 1 selects the cross.
  if (FTypeShown) Radio_Type->SetItemIndex(LastContourMarkerType() == 1 ? 1 : 0);
  if (!aHasCross) {
    NEd_x->SetNumber(MinMaxRec_CenterForAxis(aView.xAxisType, aView.xRange));
    NEd_y->SetNumber(MinMaxRec_CenterForAxis(aView.yAxisType, aView.yRange));
  }
  if (!aHasLevel) NEd_z->SetNumber(MinMaxRec_CenterForAxis(aView.zAxisType, aView.zRange));
  // Called directly so that the groups' enabled states are right in each case. Without a legend
  // the radio group still has index 0 from the constructor, which enables the cross group.
  Radio_Type_Click();
}

// Prepares the dialog for an existing marker, whose kind is fixed, so only the group of that kind
// is shown. Radio_Type_Click must not run here: with the index still at 0 it would disable the
// level group that a level marker needs.
void TForm_MarkerContour::Setup_Item(const TGraphViewRec& aView, TMarkerTypes aKind, const T2Vector& aValue) {
  Setup_AxisEdits(aView);
  FTypeShown = false;
  Radio_Type->setVisible(false);
  const bool level = aKind == TMarkerTypes::mt_LevelLegend;
  FLevelShown = level;
  Group_Level->setVisible(level);
  Group_Cross->setVisible(!level);
  if (level) {
    // A level marker carries its z value in the x component, the same place where Value returns
    // it.
    NEd_z->SetNumber(aValue.x);
  } else {
    NEd_x->SetNumber(aValue.x);
    NEd_y->SetNumber(aValue.y);
  }
}

void TForm_MarkerContour::Radio_Type_Click() {
  // Anything but index 1 counts as the cross, so one group is enabled at a time.
  const bool cross = Radio_Type->ItemIndex() != 1;
  Group_Cross->setEnabled(cross);
  Group_Level->setEnabled(!cross);
}

// Decides by the stored flags and not by widget visibility, because the openers ask after the
// dialog has closed, when isVisible is false for its controls. A new marker with a legend follows
// the radio group; a new one without a legend has both flags false and gives the cross; an
// existing level marker has only FLevelShown set and gives the level type.
TMarkerTypes TForm_MarkerContour::Get_MarkerType() const {
  if (FTypeShown) return Radio_Type->ItemIndex() == 1 ? TMarkerTypes::mt_LevelLegend : TMarkerTypes::mt_Cross;
  return FLevelShown ? TMarkerTypes::mt_LevelLegend : TMarkerTypes::mt_Cross;
}

// The result's meaning depends on Get_MarkerType: a level of 2.5 comes back as {2.5, 0.0}, a cross
// as its x and y values.
T2Vector TForm_MarkerContour::Value() const {
  if (Get_MarkerType() == TMarkerTypes::mt_LevelLegend) return {xmf::NumberOf(*NEd_z), 0.0};
  return {xmf::NumberOf(*NEd_x), xmf::NumberOf(*NEd_y)};
}

void TForm_MarkerContour::Button_OKClick() {
  // Only the edits of the chosen kind are checked, so an empty edit in the other group cannot
  // block OK. If x is refused, y is not checked.
  const bool ok = Get_MarkerType() == TMarkerTypes::mt_Cross ? NEd_x->CanClose(false) && NEd_y->CanClose(false)
                                                             : NEd_z->CanClose(false);
  if (!ok) return;
  // Remembered only on a successful OK and only when the user could choose, so editing an existing
  // marker leaves the preselection alone.
  if (FTypeShown) LastContourMarkerType() = Radio_Type->ItemIndex() == 1 ? 1 : 0;
  accept();
}

// ---------------------------------------------------------------------------------------------------------------
// The openers

bool Execute_MarkerGraphForm(TWGraph_Marker& aGraph, const TGraphViewRec& aView, bool aHasMarkers, T2Vector& aValue) {
  TForm_MarkerGraph form(&aGraph);
  // The last argument is ignored for a new marker.
  form.Setup(aView, aGraph.GetPolarType(), true, aHasMarkers, 0.0);
  if (!xmf::Run_AtRightEdge(aGraph, form)) return false;
  aValue = {form.Value(), 0.0};
  return true;
}

bool Execute_MarkerGraphForm_Range(TWGraph_Marker& aGraph, const TGraphViewRec& aView, T2Vector& aValue) {
  TForm_MarkerGraph form(&aGraph);
  // The starting value comes from aValue.x, which stays unchanged on Cancel. The aHasMarkers
  // argument has no effect when an existing marker is edited.
  form.Setup(aView, aGraph.GetPolarType(), false, true, aValue.x);
  if (!xmf::Run_AtRightEdge(aGraph, form)) return false;
  aValue = {form.Value(), 0.0};
  return true;
}

bool Execute_MarkerContourForm(TWGraph_Marker& aGraph,
                               const TGraphViewRec& aView,
                               bool aHasCross,
                               T2Vector& aValue,
                               TMarkerTypes& aMarkerType,
                               bool aHasLevel) {
  TForm_MarkerContour form(&aGraph);
  form.Setup_New(aView, aHasCross, aHasLevel);
  if (!xmf::Run_AtRightEdge(aGraph, form)) return false;
  aMarkerType = form.Get_MarkerType();
  aValue = form.Value();
  return true;
}

bool Execute_MarkerContourForm_Item(TWGraph_Marker& aGraph,
                                    TMarkerTypes aMarkerType,
                                    const TGraphViewRec& aView,
                                    T2Vector& aItem) {
  // aItem is both the starting value and the result; the marker kind goes in by value and cannot
  // be changed by the dialog.
  TForm_MarkerContour form(&aGraph);
  form.Setup_Item(aView, aMarkerType, aItem);
  if (!xmf::Run_AtRightEdge(aGraph, form)) return false;
  aItem = form.Value();
  return true;
}

void Install_MarkerDialogs() {
  // Begins with the registered set, so dialogs that are not assigned here survive the reinstall.
  MarkerGraphDialogs dialogs = Get_MarkerGraphDialogs();
  dialogs.Execute_MarkerGraphForm = [](TWGraph_Marker& aGraph, const TGraphViewRec& aView, int32_t aNumMarkers,
                                       T2Vector& aValue) {
    // The registry passes marker counts while the opener needs only whether there are any: 0
    // becomes false, 3 becomes true.
    return Execute_MarkerGraphForm(aGraph, aView, aNumMarkers > 0, aValue);
  };
  dialogs.Execute_MarkerGraphForm_Range = [](TWGraph_Marker& aGraph, const TGraphViewRec& aView, T2Vector& aValue) {
    return Execute_MarkerGraphForm_Range(aGraph, aView, aValue);
  };
  dialogs.Execute_MarkerContourForm = [](TWGraph_Marker& aGraph, const TGraphViewRec& aView, int32_t aNumCross,
                                         T2Vector& aValue, TMarkerTypes& aKind, int32_t aNumLevel) {
    return Execute_MarkerContourForm(aGraph, aView, aNumCross > 0, aValue, aKind, aNumLevel > 0);
  };
  dialogs.Execute_MarkerContourForm_Item = [](TWGraph_Marker& aGraph, TMarkerTypes aKind, const TGraphViewRec& aView,
                                              T2Vector& aValue) {
    return Execute_MarkerContourForm_Item(aGraph, aKind, aView, aValue);
  };
  Install_MarkerGraphDialogs(std::move(dialogs));
}
