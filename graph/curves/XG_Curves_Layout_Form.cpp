/*
 * Lets the user edit a curves graph's layout in a tabbed form; changes go straight into the
 * graph's style, with no OK or cancel step. Load_Controls copies the graph's settings into the
 * controls, and the change handlers write them back and update the graph. FIsInternal is set while
 * the code itself fills controls, so that the handlers ignore those changes. An edited aspect
 * ratio waits on a timer, which Apply_PendingChange cuts short before another dialog opens or the
 * form hides. The form runs modally, or stays alive beside a range dialog, where closing just
 * hides it.
 */
#include "XG_Curves_Layout_Form.h"

#include <QButtonGroup>
#include <QCheckBox>
#include <QComboBox>
#include <QFormLayout>
#include <QGroupBox>
#include <QHBoxLayout>
#include <QLabel>
#include <QPushButton>
#include <QRadioButton>
#include <QSpinBox>
#include <QTabWidget>
#include <QTimer>
#include <QVBoxLayout>

#include <algorithm>
#include <memory>

#include "MTNEdit.h"
#include "W_Procs_Window.h"
#include "XG_Curves_Dialogs.h"
#include "XG_GraphStyles.h"
#include "XG_Graph_Curves.h"
#include "XG_StyleManager.h"

namespace {

// The page shown last (for the program run).
int gCurvesLayoutLastPage = 0;

// These indices must follow the order of the addTab calls in Build: Grid is 0, Legends 1, then the
// four pages named here, then Misc at 6. A page inserted before them shifts the values.
constexpr int kLayoutPageX = 2;
constexpr int kLayoutPageZL = 3;
constexpr int kLayoutPageZR = 4;
constexpr int kLayoutPageCurves = 5;

// The id is what idClicked reports, and Buttons_RightOrdi also uses it to find the button of a
// stored value. The layout makes the button a child of its group box, which then owns it.
QRadioButton* AddRadio(QVBoxLayout* l, QButtonGroup* g, const char* text, int id) {
  auto* r = new QRadioButton(QString::fromUtf8(text));
  l->addWidget(r);
  g->addButton(r, id);
  return r;
}

// Hands back the box and, through l, the layout inside it. The box has no parent yet, so the
// caller must add it to a page's layout, which takes it over.
QGroupBox* NewGroup(const char* title, QVBoxLayout*& l) {
  auto* g = new QGroupBox(QString::fromUtf8(title));
  l = new QVBoxLayout(g);
  return g;
}

// Callers cast the current index to and from an enum, so the order of the items is the order of
// the enum's values; a reordered or translated list must keep the positions.
QComboBox* NewCombo(std::initializer_list<const char*> items) {
  auto* c = new QComboBox();
  for (const char* t : items) c->addItem(QString::fromUtf8(t));
  return c;
}

// The spin box clamps to this range, so a stored value above 15 is shown as 15.
QSpinBox* NewDecimals() {
  auto* s = new QSpinBox();
  s->setRange(0, 15);
  return s;
}

QLabel* NewNote(const char* text) {
  auto* l = new QLabel(QString::fromUtf8(text));
  l->setWordWrap(true);
  return l;
}

}  // namespace

// Builds the controls but does not load them; showEvent does that. An axis passed in picks its
// page, otherwise the page used last in this program run opens.
TForm_CurvesLayout::TForm_CurvesLayout(QWidget* aOwner,
                                       TGraphAxisTypes aGraphAxisType,
                                       TWGraph_Curves* aGraph,
                                       QWidget* aRangeDialog)
    : TForm_HelpBase(aOwner, Qt::Tool), FGraph(aGraph), FRangeDialog(aRangeDialog) {
  setWindowTitle(QStringLiteral("Graph Layout"));
  SetHelpContext(kCurvesLayoutHelpContext);
  Build();
  // Without a style manager there are no styles to assign, so the style name and its button are
  // hidden.
  const bool hasManager = GlobalStyleManager() != nullptr;
  Label_Style->setVisible(hasManager);
  Button_Styles->setVisible(hasManager);
  switch (aGraphAxisType) {
    case TGraphAxisTypes::gar_xAxis:
      Pages->setCurrentIndex(kLayoutPageX);
      break;
    case TGraphAxisTypes::gar_zLAxis:
      Pages->setCurrentIndex(kLayoutPageZL);
      break;
    case TGraphAxisTypes::gar_zRAxis:
      Pages->setCurrentIndex(kLayoutPageZR);
      break;
    default:
      Pages->setCurrentIndex(gCurvesLayoutLastPage);
      break;
  }
  // Connected after the tabs were built and the first page chosen, so that neither overwrites the
  // remembered page. From here on any page change is remembered.
  connect(Pages, &QTabWidget::currentChanged, this, [](int i) { gCurvesLayoutLastPage = i; });
}

TForm_CurvesLayout::~TForm_CurvesLayout() {
  // The edit outlives this part of the form while the widgets go: its focus-out must not reach the form, and the
  // pages' changes must not touch the remembered page.
  Pages->blockSignals(true);
  // A ratio still waiting is dropped here, not applied; hideEvent is the place that applies it.
  Timer_Change->stop();
  Edit_AspectRatio->SetOnExit(nullptr);
  Edit_AspectRatio->SetAA_OnChangeEx(nullptr);
  Edit_AspectRatio->SetAA_OnReturnPressed(nullptr);
}

// Most controls are connected through clicked, activated or idClicked, which Qt sends for user
// actions and not when code sets a value. The spin boxes use valueChanged, which setValue sends
// too, so their handler depends on FIsInternal while controls are loaded.
void TForm_CurvesLayout::Build() {
  auto* main = new QVBoxLayout(this);
  Pages = new QTabWidget(this);
  Pages->setTabPosition(QTabWidget::South);
  Pages->setUsesScrollButtons(false);
  main->addWidget(Pages);

  // Grid
  Page_Grid = new QWidget();
  {
    auto* l = new QVBoxLayout(Page_Grid);
    auto* f = new QFormLayout();
    Combo_GridStyle = new QComboBox();
    f->addRow(QStringLiteral("Grid &style"), Combo_GridStyle);
    l->addLayout(f);
    QVBoxLayout* gl = nullptr;
    Group_Sizing = NewGroup("Sizing", gl);
    auto* sizing = new QButtonGroup(this);
    Radio_SizingWindow = AddRadio(gl, sizing, "To window", 0);
    Radio_SizingAspect = AddRadio(gl, sizing, "Aspect ratio", 1);
    auto* ar = new QHBoxLayout();
    auto* arLabel = new QLabel(QStringLiteral("Aspect &ratio"));
    Edit_AspectRatio = new TMTNEdit();
    // The limits apply to height divided by width, so 0.5 stands for a graph twice as wide as
    // high.
    Edit_AspectRatio->SetAA_MinLimit(0.1);
    Edit_AspectRatio->SetAA_MaxLimit(10.0);
    Edit_AspectRatio->SetAA_Decimals(3);
    Edit_AspectRatio->SetAA_Spin(sed_log);
    Edit_AspectRatio->SetAA_SpinLogMin(0.1);
    Edit_AspectRatio->SetAA_CaptionLabel(arLabel);
    arLabel->setBuddy(Edit_AspectRatio);
    ar->addWidget(arLabel);
    ar->addWidget(Edit_AspectRatio);
    ar->addWidget(new QLabel(QStringLiteral("Aspect ratio = H/W")));
    ar->addStretch();
    gl->addLayout(ar);
    l->addWidget(Group_Sizing);
    QVBoxLayout* dl = nullptr;
    auto* dyn = NewGroup("Density of log-axis depends on size", dl);
    Check_LogDynAbsc = new QCheckBox(QStringLiteral("Abscissa"));
    Check_LogDynOrdi = new QCheckBox(QStringLiteral("Ordinates"));
    dl->addWidget(Check_LogDynAbsc);
    dl->addWidget(Check_LogDynOrdi);
    l->addWidget(dyn);
    l->addStretch();
    connect(sizing, &QButtonGroup::idClicked, this, [this](int) { General_Change(); });
    connect(Combo_GridStyle, &QComboBox::activated, this, [this](int) { General_Change(); });
    connect(Check_LogDynAbsc, &QCheckBox::clicked, this, [this] { LogDyn_Changed(); });
    connect(Check_LogDynOrdi, &QCheckBox::clicked, this, [this] { LogDyn_Changed(); });
  }
  Pages->addTab(Page_Grid, QStringLiteral("Grid"));

  // Legends
  Page_Legends = new QWidget();
  {
    auto* l = new QVBoxLayout(Page_Legends);
    auto* f = new QFormLayout();
    Combo_UnitFormat = NewCombo({"Hide units", "Just units", "Parentheses", "Square brackets"});
    f->addRow(QStringLiteral("Format of Units"), Combo_UnitFormat);
    l->addLayout(f);
    Check_ShowBodeType = new QCheckBox(QStringLiteral("Show BodeType in ordinate legends"));
    l->addWidget(Check_ShowBodeType);
    QVBoxLayout* gl = nullptr;
    auto* orient = NewGroup("Axis legend orientation", gl);
    auto* og = new QButtonGroup(this);
    Radio_LegendHoriz = AddRadio(gl, og, "Horizonal layout", 0);
    Radio_LegendVert = AddRadio(gl, og, "Vertical layout", 1);
    l->addWidget(orient);
    QVBoxLayout* hl = nullptr;
    auto* header = NewGroup("Header alignment", hl);
    auto* hg = new QButtonGroup(this);
    Radio_HeaderLeft = AddRadio(hl, hg, "Header left aligned", 0);
    Radio_HeaderCenter = AddRadio(hl, hg, "Header centered", 1);
    hl->addWidget(NewNote("Note, an extra Header is only visible if embedded in \"Export as Picture\" or in Editor."));
    l->addWidget(header);
    l->addStretch();
    connect(og, &QButtonGroup::idClicked, this, [this](int) { General_Change(); });
    connect(hg, &QButtonGroup::idClicked, this, [this](int) { General_Change(); });
    connect(Combo_UnitFormat, &QComboBox::activated, this, [this](int) { General_Change(); });
    connect(Check_ShowBodeType, &QCheckBox::clicked, this, [this] { General_Change(); });
  }
  Pages->addTab(Page_Legends, QStringLiteral("Legends"));

  // x axis
  Page_xAxis = new QWidget();
  {
    auto* l = new QVBoxLayout(Page_xAxis);
    auto* f = new QFormLayout();
    Spin_DecimalsX = NewDecimals();
    f->addRow(QStringLiteral("Decimals"), Spin_DecimalsX);
    l->addLayout(f);
    Check_LegendCentered = new QCheckBox(QStringLiteral("Number legends centered"));
    l->addWidget(Check_LegendCentered);
    QVBoxLayout* gl = nullptr;
    Group_GraphType = NewGroup("Graph type", gl);
    auto* tg = new QButtonGroup(this);
    Radio_Cartesian = AddRadio(gl, tg, "Cartesian     ", 0);
    Radio_Polar = AddRadio(gl, tg, "Polar", 1);
    l->addWidget(Group_GraphType);
    l->addStretch();
    connect(tg, &QButtonGroup::idClicked, this, [this](int) { GraphType_Changed(); });
    connect(Check_LegendCentered, &QCheckBox::clicked, this, [this] { LegendCentered_Changed(); });
    // Sent on loading as well as on user input; Decimals_Changed tells the two apart by
    // FIsInternal.
    connect(Spin_DecimalsX, &QSpinBox::valueChanged, this,
            [this](int v) { Decimals_Changed(TGraphAxisTypes::gar_xAxis, v); });
  }
  Pages->addTab(Page_xAxis, QStringLiteral("x-Axis"));

  // zL axis
  Page_zLAxis = new QWidget();
  {
    auto* f = new QFormLayout(Page_zLAxis);
    Spin_DecimalsZL = NewDecimals();
    f->addRow(QStringLiteral("Decimals"), Spin_DecimalsZL);
    connect(Spin_DecimalsZL, &QSpinBox::valueChanged, this,
            [this](int v) { Decimals_Changed(TGraphAxisTypes::gar_zLAxis, v); });
  }
  Pages->addTab(Page_zLAxis, QStringLiteral("zL-Axis"));

  // zR axis
  Page_zRAxis = new QWidget();
  {
    auto* l = new QVBoxLayout(Page_zRAxis);
    auto* f = new QFormLayout();
    Spin_DecimalsZR = NewDecimals();
    f->addRow(QStringLiteral("Decimals"), Spin_DecimalsZR);
    l->addLayout(f);
    QVBoxLayout* gl = nullptr;
    auto* ro = NewGroup("Right ordinate axis type of Cartesian plots", gl);
    // Kept as a member because Load_Controls looks up the button by the stored value. The ids 0 to
    // 3 are cast to TGraphRightOrdiTypes, so they must match its values.
    Buttons_RightOrdi = new QButtonGroup(this);
    AddRadio(gl, Buttons_RightOrdi, "Coupled to left ordinate", 0);
    AddRadio(gl, Buttons_RightOrdi, "Detached - full length", 1);
    AddRadio(gl, Buttons_RightOrdi, "Detached - lower half", 2);
    AddRadio(gl, Buttons_RightOrdi, "Detached - upper half", 3);
    l->addWidget(ro);
    l->addStretch();
    connect(Buttons_RightOrdi, &QButtonGroup::idClicked, this, [this](int i) { RightOrdi_Changed(i); });
    connect(Spin_DecimalsZR, &QSpinBox::valueChanged, this,
            [this](int v) { Decimals_Changed(TGraphAxisTypes::gar_zRAxis, v); });
  }
  Pages->addTab(Page_zRAxis, QStringLiteral("zR-Axis"));

  // Curves
  Page_Curves = new QWidget();
  {
    auto* l = new QVBoxLayout(Page_Curves);
    QVBoxLayout* gl = nullptr;
    auto* sym = NewGroup("Curve symbols", gl);
    auto* sg = new QButtonGroup(this);
    Radio_SymbolsHide = AddRadio(gl, sg, "Hide    ", 0);
    Radio_SymbolsShow = AddRadio(gl, sg, "Show ", 1);
    l->addWidget(sym);
    auto* f = new QFormLayout();
    Combo_SymbolDensity = NewCombo({"Narrow", "Medium", "Spread", "Three", "Left", "Center", "Right"});
    f->addRow(QStringLiteral("Density"), Combo_SymbolDensity);
    Combo_Outline = NewCombo({"Curve   ", "Spikes   ", "Bars    ", "Editing"});
    f->addRow(QStringLiteral("Curve outline"), Combo_Outline);
    // Left empty here: Fill_BarSpike fills it with the choices of the current outline.
    Combo_BarSpike = new QComboBox();
    f->addRow(QStringLiteral("Bar and spike types"), Combo_BarSpike);
    l->addLayout(f);
    Check_DrawDimmed = new QCheckBox(QStringLiteral("Show unselected curves dimmed"));
    l->addWidget(Check_DrawDimmed);
    Check_FromBottom = new QCheckBox(QStringLiteral("From bottom"));
    l->addWidget(Check_FromBottom);
    l->addStretch();
    connect(sg, &QButtonGroup::idClicked, this, [this](int) { General_Change(); });
    connect(Combo_SymbolDensity, &QComboBox::activated, this, [this](int) { General_Change(); });
    connect(Combo_BarSpike, &QComboBox::activated, this, [this](int) { General_Change(); });
    // Not General_Change, since a new outline also needs the bar and spike list rebuilt before
    // that list can be read.
    connect(Combo_Outline, &QComboBox::activated, this, [this](int) { Outline_Changed(); });
    connect(Check_DrawDimmed, &QCheckBox::clicked, this, [this] { General_Change(); });
    connect(Check_FromBottom, &QCheckBox::clicked, this, [this] { General_Change(); });
  }
  Pages->addTab(Page_Curves, QStringLiteral("Curves"));

  // Misc
  Page_Misc = new QWidget();
  {
    auto* l = new QVBoxLayout(Page_Misc);
    Check_UserIconShow = new QCheckBox(QStringLiteral("Show user icon"));
    Check_UserIconShow->setToolTip(QStringLiteral("Display the user icon"));
    Check_UserIconTransparent = new QCheckBox(QStringLiteral("Transparent"));
    Check_UserIconTransparent->setToolTip(QStringLiteral("Background of user icon transparent"));
    l->addWidget(Check_UserIconShow);
    l->addWidget(Check_UserIconTransparent);
    auto* f = new QFormLayout();
    Combo_UserIconPos = NewCombo({"Top left", "Top right", "Bottom right", "Bottom left"});
    f->addRow(QStringLiteral("Position"), Combo_UserIconPos);
    l->addLayout(f);
    l->addWidget(NewNote("The actual Bitmap or Metafile needs to be specified at the associated Style."));
    QVBoxLayout* gl = nullptr;
    auto* show = NewGroup("", gl);
    Check_ShowMarkers = new QCheckBox(QStringLiteral("Show markers   "));
    Check_ShowAnnots = new QCheckBox(QStringLiteral("Show annotations"));
    gl->addWidget(Check_ShowMarkers);
    gl->addWidget(Check_ShowAnnots);
    l->addWidget(show);
    l->addStretch();
    connect(Check_UserIconShow, &QCheckBox::clicked, this, [this] { General_Change(); });
    connect(Check_UserIconTransparent, &QCheckBox::clicked, this, [this] { General_Change(); });
    connect(Combo_UserIconPos, &QComboBox::activated, this, [this](int) { General_Change(); });
    connect(Check_ShowMarkers, &QCheckBox::clicked, this, [this] { Markers_Toggled(); });
    connect(Check_ShowAnnots, &QCheckBox::clicked, this, [this] { Annots_Toggled(); });
  }
  Pages->addTab(Page_Misc, QStringLiteral("Misc"));

  Label_Error = new QLabel();
  Label_Error->setStyleSheet(QStringLiteral("color: #c00000"));
  main->addWidget(Label_Error);
  Label_Style = new QLabel();
  main->addWidget(Label_Style);
  auto* buttons = new QHBoxLayout();
  Button_Range = new QPushButton(QStringLiteral("&Range..."));
  Button_Legends = new QPushButton(QStringLiteral("&Legends..."));
  Button_Styles = new QPushButton(QStringLiteral("&Styles..."));
  Button_Close = new QPushButton(QStringLiteral("Close"));
  auto* help = new QPushButton(QStringLiteral("Help"));
  // Push buttons in a dialog are auto-default unless told otherwise, and Return typed in the
  // aspect ratio would then press one of them as well.
  for (QPushButton* b : {Button_Range, Button_Legends, Button_Styles, Button_Close, help}) {
    b->setAutoDefault(false);
    buttons->addWidget(b);
  }
  main->addLayout(buttons);
  connect(Button_Range, &QPushButton::clicked, this, [this] { Range_Click(); });
  connect(Button_Legends, &QPushButton::clicked, this, [this] { Legends_Click(); });
  connect(Button_Styles, &QPushButton::clicked, this, [this] { Styles_Click(); });
  connect(Button_Close, &QPushButton::clicked, this, [this] { Close_Click(); });
  connect(help, &QPushButton::clicked, this, [this] { ShowHelp(); });

  Edit_AspectRatio->SetAA_ErrMsgPanel(Label_Error);
  // Single shot, and restarted by each further edit, so a run of quick changes leads to one graph
  // update. It must exist before the edit's callbacks below are set, as they use it.
  Timer_Change = new QTimer(this);
  Timer_Change->setSingleShot(true);
  connect(Timer_Change, &QTimer::timeout, this, [this] { AspectRatio_Apply(); });
  Edit_AspectRatio->SetAA_OnChangeEx([this](TObject*, bool bySpin) { AspectRatio_Changed(bySpin); });
  // Return does not wait for the timer; stopping it first prevents a second update with the same
  // ratio.
  Edit_AspectRatio->SetAA_OnReturnPressed([this](TObject*) {
    Timer_Change->stop();
    AspectRatio_Apply();
  });
  Edit_AspectRatio->SetOnExit([this](TObject*) { Apply_PendingChange(); });
}

// ---------------------------------------------------------------------------------------------------------------
// Loading and enabling

void TForm_CurvesLayout::Set_Param() {
  Label_Error->clear();
  Load_Controls();
}

// Loading on every show matters for a form that is hidden and shown again, because the graph may
// have changed in between. The graph type can be chosen here only when no range dialog was passed
// in.
void TForm_CurvesLayout::showEvent(QShowEvent* aEvent) {
  Group_GraphType->setVisible(FRangeDialog == nullptr);
  Load_Controls();
  Label_Error->clear();
  TForm_HelpBase::showEvent(aEvent);
}

// Costs nothing on an ordinary close: without a running timer Apply_PendingChange returns at once
// and the graph is not updated.
void TForm_CurvesLayout::hideEvent(QHideEvent* aEvent) {
  // Close, Escape, the title bar and the owning range dialog all end here: a typed value still waiting applies.
  Apply_PendingChange();
  TForm_HelpBase::hideEvent(aEvent);
}

// The grid style is stored per graph type, so the list and its selection follow the current type.
// The inside styles exist for cartesian graphs only; a stored index of 3 in a polar graph, where
// the list has 2 items, is shown as 0.
void TForm_CurvesLayout::Fill_GridStyles() {
  Combo_GridStyle->clear();
  Combo_GridStyle->addItem(QStringLiteral("Outside + lines"));
  Combo_GridStyle->addItem(QStringLiteral("Outside + ticks"));
  if (FGraph->GraphType() == TGraphTypes::gt_Cartesian) {
    Combo_GridStyle->addItem(QStringLiteral("Inside + lines"));
    Combo_GridStyle->addItem(QStringLiteral("Inside + ticks"));
  }
  const int idx = static_cast<int>(FGraph->StyleLayout().FGrid.GridStyles[FGraph->GraphType()]);
  Combo_GridStyle->setCurrentIndex(idx < Combo_GridStyle->count() ? idx : 0);
}

// For outlines other than spikes and bars the list stays empty and its current index is -1, which
// General_Change checks before it writes a type.
void TForm_CurvesLayout::Fill_BarSpike() {
  const TStyleCurveRec& c = FGraph->StyleLayout().FCurves;
  Combo_BarSpike->clear();
  if (c.Outline == TCurveOutlineTypes::go_Spikes) {
    for (const char* t : {"Line", "Bullet", "Arrow"}) Combo_BarSpike->addItem(QString::fromUtf8(t));
    Combo_BarSpike->setCurrentIndex(static_cast<int>(c.SpikeType));
  } else if (c.Outline == TCurveOutlineTypes::go_Bars) {
    for (const char* t : {"Filled", "Outlined"}) Combo_BarSpike->addItem(QString::fromUtf8(t));
    Combo_BarSpike->setCurrentIndex(static_cast<int>(c.BarType));
  }
}

// Copies the graph's settings into the controls with FIsInternal set. Without the flag, setting
// the first decimals box would already write back to the graph and redraw it while the other
// controls still show old values.
void TForm_CurvesLayout::Load_Controls() {
  FIsInternal = true;
  const TGraphStyle_Layout& st = FGraph->StyleLayout();
  const TStyleGridStyleRec& g = st.FGrid;
  Fill_GridStyles();
  (g.SizingType == TGraphSizingTypes::gsz_Window ? Radio_SizingWindow : Radio_SizingAspect)->setChecked(true);
  Edit_AspectRatio->SetNumber(g.AspectRatio);
  Check_LogDynAbsc->setChecked(FGraph->Get_LogDyn(TGraphAxisTypes::gar_xAxis));
  Check_LogDynOrdi->setChecked(FGraph->Get_LogDyn(TGraphAxisTypes::gar_zLAxis));
  Combo_UnitFormat->setCurrentIndex(static_cast<int>(g.UnitBracketType));
  Check_ShowBodeType->setChecked(g.ShowBodeType);
  (g.LegendLayout == TGraphLegendLayoutTypes::gll_Horiz ? Radio_LegendHoriz : Radio_LegendVert)->setChecked(true);
  (g.HeaderAlign == TGraphHeaderAlignTypes::ghat_LeftAligned ? Radio_HeaderLeft : Radio_HeaderCenter)->setChecked(true);
  Spin_DecimalsX->setValue(FGraph->Get_LegendFormat(TGraphAxisTypes::gar_xAxis, false).DeciUnits.D);
  Spin_DecimalsZL->setValue(FGraph->Get_LegendFormat(TGraphAxisTypes::gar_zLAxis, false).DeciUnits.D);
  Spin_DecimalsZR->setValue(FGraph->Get_LegendFormat(TGraphAxisTypes::gar_zRAxis, false).DeciUnits.D);
  Check_LegendCentered->setChecked(g.HorizLegendCentered);
  (FGraph->GraphType() == TGraphTypes::gt_Polar ? Radio_Polar : Radio_Cartesian)->setChecked(true);
  // button() returns null for a value without a button; the selection then stays as it was.
  if (QAbstractButton* b = Buttons_RightOrdi->button(static_cast<int>(g.RightOrdi))) b->setChecked(true);
  const TStyleCurveRec& c = st.FCurves;
  (c.HaveSymbols ? Radio_SymbolsShow : Radio_SymbolsHide)->setChecked(true);
  Combo_SymbolDensity->setCurrentIndex(static_cast<int>(c.SymbolDensity));
  Check_DrawDimmed->setChecked(c.DrawDimmed);
  Combo_Outline->setCurrentIndex(static_cast<int>(c.Outline));
  Fill_BarSpike();
  Check_FromBottom->setChecked(c.BarFromBottom);
  const TGraphUserIconsRec& u = st.FUserIcons;
  Check_UserIconShow->setChecked(u.Show);
  Check_UserIconTransparent->setChecked(u.Transparent);
  Combo_UserIconPos->setCurrentIndex(static_cast<int>(u.IconPos));
  Check_ShowMarkers->setChecked(!FGraph->HideMarkers());
  Check_ShowAnnots->setChecked(!FGraph->HideAnnots());
  const std::string& name = st.FStylename;
  Label_Style->setText(name.empty() ? QStringLiteral("(No style-name assigned)")
                                    : QStringLiteral("Style: %1").arg(QString::fromStdString(name)));
  FIsInternal = false;
  // Comes last because it reads the sizing radio buttons and the outline, which must already show
  // the graph's state.
  Update_Enabling();
}

// Decides from both the graph and the controls, so a caller must have brought the two in line
// first. General_Change also uses the result: it takes the ratio and the bottom setting only from
// enabled controls.
void TForm_CurvesLayout::Update_Enabling() {
  const bool cartesian = FGraph->GraphType() == TGraphTypes::gt_Cartesian;
  Group_Sizing->setEnabled(cartesian);
  Edit_AspectRatio->setEnabled(cartesian && Radio_SizingAspect->isChecked());
  const TGraphUserIconsRec& u = FGraph->StyleLayout().FUserIcons;
  const bool icon = Has_GraphUserIcon(u, 1) || Has_GraphUserIcon(u, 2);
  Check_UserIconShow->setEnabled(icon);
  Check_UserIconTransparent->setEnabled(icon);
  Combo_UserIconPos->setEnabled(icon);
  const TCurveOutlineTypes o = FGraph->StyleLayout().FCurves.Outline;
  Combo_BarSpike->setEnabled(o == TCurveOutlineTypes::go_Spikes || o == TCurveOutlineTypes::go_Bars);
  Check_FromBottom->setEnabled(Combo_BarSpike->isEnabled() && cartesian);
}

// ---------------------------------------------------------------------------------------------------------------
// Changes

void TForm_CurvesLayout::General_Change() {
  if (FIsInternal) return;
  // The ratio is read below, so a delayed apply would only update the graph a second time.
  Timer_Change->stop();
  Label_Error->clear();
  TGraphStyle_Layout& st = FGraph->StyleLayout();
  TStyleGridStyleRec& g = st.FGrid;
  g.SizingType = Radio_SizingWindow->isChecked() ? TGraphSizingTypes::gsz_Window : TGraphSizingTypes::gsz_AspectRatio;
  // Must run before the ratio is read: switching to the aspect ratio enables the edit here, so its
  // value is taken in the same change. Sizing to the window disables it, and the stored ratio is
  // kept for later.
  Update_Enabling();
  double ratio = 0.0;
  if (Edit_AspectRatio->isEnabled() && Edit_AspectRatio->GetNumber(ratio, true)) g.AspectRatio = ratio;
  // A combo box without a selection reports -1, which max turns into the first enum value instead
  // of an invalid one. The same guard is used for the other lists below.
  g.GridStyles[FGraph->GraphType()] = static_cast<TGridStyleTypes>(std::max(0, Combo_GridStyle->currentIndex()));
  g.LegendLayout =
      Radio_LegendHoriz->isChecked() ? TGraphLegendLayoutTypes::gll_Horiz : TGraphLegendLayoutTypes::gll_Vert;
  g.HeaderAlign =
      Radio_HeaderLeft->isChecked() ? TGraphHeaderAlignTypes::ghat_LeftAligned : TGraphHeaderAlignTypes::ghat_Center;
  g.UnitBracketType = static_cast<TUnitBracketTypes>(std::max(0, Combo_UnitFormat->currentIndex()));
  g.ShowBodeType = Check_ShowBodeType->isChecked();
  TStyleCurveRec& c = st.FCurves;
  c.HaveSymbols = Radio_SymbolsShow->isChecked();
  c.SymbolDensity = static_cast<TGraphSymbolDensityTypes>(std::max(0, Combo_SymbolDensity->currentIndex()));
  c.DrawDimmed = Check_DrawDimmed->isChecked();
  c.Outline = static_cast<TCurveOutlineTypes>(std::max(0, Combo_Outline->currentIndex()));
  // Outline_Changed has already refilled the list for this outline, so the index belongs to the
  // matching type. The type of the outline not in use keeps its stored value.
  if (c.Outline == TCurveOutlineTypes::go_Bars && Combo_BarSpike->currentIndex() >= 0)
    c.BarType = static_cast<TCurveBarTypes>(Combo_BarSpike->currentIndex());
  if (c.Outline == TCurveOutlineTypes::go_Spikes && Combo_BarSpike->currentIndex() >= 0)
    c.SpikeType = static_cast<TCurveSpikeTypes>(Combo_BarSpike->currentIndex());
  // While the box is disabled, for a line or a polar graph, the stored setting is left alone.
  if (Check_FromBottom->isEnabled()) c.BarFromBottom = Check_FromBottom->isChecked();
  TGraphUserIconsRec& u = st.FUserIcons;
  u.Show = Check_UserIconShow->isChecked();
  u.Transparent = Check_UserIconTransparent->isChecked();
  u.IconPos = static_cast<TQuadCornerTypes>(std::max(0, Combo_UserIconPos->currentIndex()));
  FGraph->LayoutChanged();
}

// Starts or restarts the wait: half a second after a spin step, a full second after typing, which
// needs time for the next digit. Typing 0.7 and then 5 within that second applies 0.75 alone. A
// change with neither a spin step nor the focus comes from code and is ignored.
void TForm_CurvesLayout::AspectRatio_Changed(bool aBySpin) {
  if (FIsInternal || !(aBySpin || Edit_AspectRatio->hasFocus())) return;
  FChangeBySpin = aBySpin;
  Timer_Change->start(aBySpin ? 500 : 1000);
}

bool TForm_CurvesLayout::HasPendingChange() const { return Timer_Change->isActive(); }

// Does nothing unless an edit is waiting, so it can be called ahead of any action that should see
// the ratio typed last.
void TForm_CurvesLayout::Apply_PendingChange() {
  if (!Timer_Change->isActive()) return;
  Timer_Change->stop();
  AspectRatio_Apply();
}

// Reached from the timer, the Return key and Apply_PendingChange. On input the edit cannot read,
// the stored ratio stays and the graph is not updated.
void TForm_CurvesLayout::AspectRatio_Apply() {
  Timer_Change->stop();
  if (FIsInternal || !Edit_AspectRatio->isEnabled()) return;
  Label_Error->clear();
  double ratio = 0.0;
  if (!Edit_AspectRatio->GetNumber(ratio, true)) return;  // the edit wrote its error into the error line
  FGraph->StyleLayout().FGrid.AspectRatio = ratio;
  FGraph->LayoutChanged();
}

// Reads the whole format record and changes the decimals alone, so that the axis keeps the rest of
// its legend format.
void TForm_CurvesLayout::Decimals_Changed(TGraphAxisTypes aAxis, int aValue) {
  if (FIsInternal) return;
  TGraphLegendFormatRec f = FGraph->Get_LegendFormat(aAxis, false);
  f.DeciUnits.D = aValue;
  FGraph->Set_LegendFormat(aAxis, f);
  FGraph->UpdateGraph(TGraphAxisSet{});
}

void TForm_CurvesLayout::LegendCentered_Changed() {
  if (FIsInternal) return;
  FGraph->StyleLayout().FGrid.HorizLegendCentered = Check_LegendCentered->isChecked();
  FGraph->UpdateGraph(TGraphAxisSet{});
}

// The graph must have its new type before the grid styles are filled, because the list and the
// stored style depend on it. Refilling counts as internal, and the enabling follows since sizing
// and the bottom setting are for cartesian graphs only.
void TForm_CurvesLayout::GraphType_Changed() {
  if (FIsInternal) return;
  FGraph->SetGraphType(Radio_Polar->isChecked() ? TGraphTypes::gt_Polar : TGraphTypes::gt_Cartesian);
  FGraph->UpdateGraph(TGraphAxisSet{});
  FIsInternal = true;
  Fill_GridStyles();
  FIsInternal = false;
  Update_Enabling();
}

// Writes the outline first, as Fill_BarSpike and Update_Enabling read it from the graph's style
// and not from the combo box.
void TForm_CurvesLayout::Outline_Changed() {
  if (FIsInternal) return;
  FGraph->StyleLayout().FCurves.Outline = static_cast<TCurveOutlineTypes>(std::max(0, Combo_Outline->currentIndex()));
  FGraph->UpdateGraph(TGraphAxisSet{});
  FIsInternal = true;
  Fill_BarSpike();
  FIsInternal = false;
  Update_Enabling();
}

// Serves both check boxes and writes both values whichever was clicked; the one left alone is
// written back unchanged.
void TForm_CurvesLayout::LogDyn_Changed() {
  if (FIsInternal) return;
  FGraph->Set_LogDyn(TGraphAxisTypes::gar_xAxis, Check_LogDynAbsc->isChecked());
  FGraph->Set_LogDyn(TGraphAxisTypes::gar_zLAxis, Check_LogDynOrdi->isChecked());
  FGraph->LayoutChanged();
}

// The choice is stored in the style even if no right ordinate is shown, and takes effect once
// there is one. In that case there is nothing to redraw, and a message says so the first time in
// the life of this form.
void TForm_CurvesLayout::RightOrdi_Changed(int aIndex) {
  if (FIsInternal || aIndex < 0) return;
  FGraph->StyleLayout().FGrid.RightOrdi = static_cast<TGraphRightOrdiTypes>(aIndex);
  if (FGraph->ShowOrdiRight()) {
    FGraph->LayoutChanged();
  } else if (!FRightOrdiDetachedMsgDone) {
    FRightOrdiDetachedMsgDone = true;
    Show_InfoMsg("The effect is only visible if there are curves assigned to the right ordinate");
  }
}

// The graph does the toggling, and the box is then set from the graph's state, so it stays right
// even if the command did not change it.
void TForm_CurvesLayout::Markers_Toggled() {
  if (FIsInternal) return;
  FGraph->Execute_Markers_ShowHide();
  FIsInternal = true;
  Check_ShowMarkers->setChecked(!FGraph->HideMarkers());
  FIsInternal = false;
}

// Works as Markers_Toggled does: the graph's flag decides what the box shows, inverted because the
// graph stores hiding and the box shows showing.
void TForm_CurvesLayout::Annots_Toggled() {
  if (FIsInternal) return;
  FGraph->Execute_Annots_ShowHide();
  FIsInternal = true;
  Check_ShowAnnots->setChecked(!FGraph->HideAnnots());
  FIsInternal = false;
}

// ---------------------------------------------------------------------------------------------------------------
// Buttons

TGraphLegendItemTypes TForm_CurvesLayout::PageLegendType() const {
  switch (Pages->currentIndex()) {
    case kLayoutPageX:
      return TGraphLegendItemTypes::glt_xAxis;
    case kLayoutPageZL:
      return TGraphLegendItemTypes::glt_zLAxis;
    case kLayoutPageZR:
      return TGraphLegendItemTypes::glt_zRAxis;
    case kLayoutPageCurves:
      return TGraphLegendItemTypes::glt_Curve;
    default:
      return TGraphLegendItemTypes::glt_Number;
  }
}

// The same idea for the range dialog, but the Curves tab has no axis and falls to gar_DontCare
// with the other pages.
TGraphAxisTypes TForm_CurvesLayout::PageAxisType() const {
  switch (Pages->currentIndex()) {
    case kLayoutPageX:
      return TGraphAxisTypes::gar_xAxis;
    case kLayoutPageZL:
      return TGraphAxisTypes::gar_zLAxis;
    case kLayoutPageZR:
      return TGraphAxisTypes::gar_zRAxis;
    default:
      return TGraphAxisTypes::gar_DontCare;
  }
}

void TForm_CurvesLayout::Legends_Click() {
  // A waiting ratio goes in first, so that the timer does not change the layout while the other
  // dialog is open.
  Apply_PendingChange();
  if (Execute_CurveLegendsDialog(*FGraph, PageLegendType(), this, 0)) FGraph->LayoutChanged();
}

void TForm_CurvesLayout::Range_Click() {
  Apply_PendingChange();
  // With a range dialog passed in, that window is brought to the front instead of opening a second
  // one. Otherwise a modal dialog opens on the axis of the current page.
  if (FRangeDialog != nullptr) {
    FRangeDialog->show();
    FRangeDialog->raise();
    FRangeDialog->activateWindow();
    return;
  }
  Execute_CurvesRangeDialog(*FGraph, PageAxisType(), this, 4);
}

void TForm_CurvesLayout::Styles_Click() {
  Apply_PendingChange();
  const MarkerGraphDialogs& d = Get_MarkerGraphDialogs();
  // The call is a hook that may be unset; the button then does nothing.
  if (!d.Execute_StyleAssignLayout) return;
  const int32_t result = d.Execute_StyleAssignLayout(*FGraph);
  // 0 means there is nothing to reload. Any other result reloads the controls from the changed
  // layout, and -1 closes the form as well.
  if (result == 0) return;
  Set_Param();
  if (result == -1) Close_Click();
}

// Beside a range dialog the form is hidden so that it can be shown again; otherwise reject ends
// the modal loop. Both hide the form, so hideEvent still applies a waiting ratio.
void TForm_CurvesLayout::Close_Click() {
  if (FRangeDialog != nullptr)
    hide();
  else
    reject();
}

// Shows the form on the page of the given axis; for other values the current page stays. A hidden
// form reloads its controls through showEvent, while one already visible is just raised.
void TForm_CurvesLayout::RangeDialog_Show(TGraphAxisTypes aGraphAxisType) {
  switch (aGraphAxisType) {
    case TGraphAxisTypes::gar_xAxis:
      Pages->setCurrentIndex(kLayoutPageX);
      break;
    case TGraphAxisTypes::gar_zLAxis:
      Pages->setCurrentIndex(kLayoutPageZL);
      break;
    case TGraphAxisTypes::gar_zRAxis:
      Pages->setCurrentIndex(kLayoutPageZR);
      break;
    default:
      break;
  }
  show();
  raise();
}

// The result of exec is not needed, because changes were written to the graph while the form was
// open. The form is freed before the graph is marked modified, although the graph is also its
// parent: the unique_ptr deletes it first, which removes it from the parent's children.
void Execute_CurvesLayoutDialog(TWGraph_Curves& aGraph, TGraphAxisTypes aGraphAxisType, int32_t aPlaceMode) {
  if (aGraph.NoDialogs()) return;
  auto form = std::make_unique<TForm_CurvesLayout>(&aGraph, aGraphAxisType, &aGraph);
  Place_FormNextToControl(&aGraph, form.get(), aPlaceMode);
  form->exec();
  form.reset();
  aGraph.Set_Modified();
}
