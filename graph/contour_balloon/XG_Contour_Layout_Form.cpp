/*
 * Edits the layout of a contour graph live: the handlers write the controls into the graph's style
 * or formats and then have the graph update. Each show loads the controls from the graph while
 * FIsInternal is set, which keeps the change handlers from writing half-loaded values back. A
 * typed or spun aspect ratio waits in Timer_Edit and is applied on timeout, Return, loss of focus
 * or hiding. The colour tab lists the dialog's own copies of the style's scales. The dialog runs
 * modally or, owned by the range dialog, as a tool window, and its buttons act differently in the
 * two cases.
 */
#include "XG_Contour_Layout_Form.h"

#include <QCheckBox>
#include <QComboBox>
#include <QGridLayout>
#include <QGroupBox>
#include <QHBoxLayout>
#include <QLabel>
#include <QListWidget>
#include <QPainter>
#include <QPixmap>
#include <QPushButton>
#include <QScrollBar>
#include <QSpinBox>
#include <QTabWidget>
#include <QVBoxLayout>

#include <algorithm>

#include "MTNEdit.h"
#include "W_Procs_Window.h"
#include "XG_ContourColors_Draw.h"
#include "XG_Contour_Legends_Form.h"
#include "XG_Contour_Range_Form.h"
#include "XG_GraphStyles.h"
#include "XG_Graph_Contour.h"
#include "XG_StyleManager.h"
#include "XG_StylePages.h"

namespace xg_contour_layout {

// The static outlives the dialogs, so the next one opens on the tab last used in this run of the
// program. The reference lets callers both read and set it.
int32_t& LastTab() {
  static int32_t tab = TForm_ContourLayout::kTabGrid;
  return tab;
}

// The little pictures of the grid-style combo: grid lines across, or ticks at the edges.
QIcon GridStyleIcon(bool aTicks) {
  QPixmap pm(16, 16);
  pm.fill(Qt::white);
  QPainter p(&pm);
  p.setPen(Qt::black);
  p.drawRect(1, 1, 13, 13);
  // The frame's outline runs from 1 to 14, so 5 and 10 cut it roughly into thirds. Ticks reach
  // inwards from the bottom edge (14 up to 11) and from the left edge (1 to 4).
  for (int v : {5, 10}) {
    if (aTicks) {
      p.drawLine(v, 14, v, 11);
      p.drawLine(1, v, 4, v);
    } else {
      p.drawLine(v, 1, v, 14);
      p.drawLine(1, v, 14, v);
    }
  }
  return QIcon(pm);
}

// An axis without a tab of its own gives aOther, so callers pass the tab that should stay: the
// remembered one in the constructor, the current one in RangeDialog_Show.
int32_t TabOfAxis(TGraphAxisTypes aAxis, int32_t aOther) {
  switch (aAxis) {
    case TGraphAxisTypes::gar_xAxis:
      return TForm_ContourLayout::kTabX;
    case TGraphAxisTypes::gar_yAxis:
      return TForm_ContourLayout::kTabY;
    case TGraphAxisTypes::gar_zAxis:
      return TForm_ContourLayout::kTabZ;
    default:
      return aOther;
  }
}

// Asks the widget's own window for its focus widget, so the answer does not depend on which window
// of the application is active.
bool IsFocusOf(const QWidget* aWidget) { return aWidget->window()->focusWidget() == aWidget; }

}  // namespace xg_contour_layout

namespace clf = xg_contour_layout;

int32_t TForm_ContourLayout::RememberedTab() { return clf::LastTab(); }

// The kind of owner decides the mode: a range dialog as aOwner makes this an embedded tool window,
// any other owner an ordinary dialog. The graph is held by reference and has to outlive the
// dialog.
TForm_ContourLayout::TForm_ContourLayout(QWidget* aOwner, TGraphAxisTypes aGraphAxisType, TWGraph_Contour& aContour)
    : TForm_HelpBase(aOwner), FGraph(aContour), FEmbedded(dynamic_cast<TForm_ContourRange*>(aOwner) != nullptr) {
  setWindowTitle(QStringLiteral("Contour Layout"));
  SetHelpContext(1400);
  if (FEmbedded) setWindowFlag(Qt::Tool);
  Create_Controls();
  // Without a global style manager the style label and button are hidden, not left out, so the
  // code that sets the label's text needs no test of its own.
  const bool hasManager = GlobalStyleManager() != nullptr;
  Label_Style->setVisible(hasManager);
  Button_Styles->setVisible(hasManager);
  // An axis with its own tab wins over the remembered one. The clamp keeps the remembered index
  // within 0 to kTabCount - 1.
  const int32_t tab = clf::TabOfAxis(aGraphAxisType, std::clamp(clf::LastTab(), 0, kTabCount - 1));
  PageControl->setCurrentIndex(tab);
  clf::LastTab() = tab;
  // Connected after the first setCurrentIndex, which is why the opening tab is stored by hand just
  // before. Qt reports -1 when no page is current, and that must not be remembered.
  connect(PageControl, &QTabWidget::currentChanged, this, [](int t) {
    if (t >= 0) clf::LastTab() = t;
  });
  // With a single shot, each new start replaces the running wait, so a burst of edits ends in one
  // redraw of the graph.
  Timer_Edit.setSingleShot(true);
  connect(&Timer_Edit, &QTimer::timeout, this, [this] {
    Timer_Edit.stop();
    if (!FIsInternal) AspectRatio_Apply();
  });
}

// The child widgets are deleted by the QWidget base, after this class's own members are gone.
// Whatever in them leads back to those members has to be cut off in this body.
TForm_ContourLayout::~TForm_ContourLayout() {
  // The edit loses the focus while the widgets go: its handlers must not reach this half-destroyed dialog.
  Timer_Edit.stop();
  NEd_AspectRatio->SetAA_OnChangeEx({});
  NEd_AspectRatio->SetAA_OnReturnPressed({});
  NEd_AspectRatio->SetOnExit({});
  // The rows point at the dialog's scales.
  Listbox_Colors->clear();
}

// Runs once, from the constructor. The order in which the tabs are added fixes their indexes, so
// it has to agree with the kTab constants that TabOfAxis and Button_Range_Click rely on. The
// widgets have Qt parents, which delete them.
void TForm_ContourLayout::Create_Controls() {
  PageControl = new QTabWidget(this);
  auto addTab = [this](const char* aCaption) {
    auto* w = new QWidget(PageControl);
    PageControl->addTab(w, QString::fromUtf8(aCaption));
    return w;
  };
  auto onClick = [this] { Layout_Change(); };

  // Grid
  QWidget* tGrid = addTab("Grid");
  Combo_GridStyle = new QComboBox(tGrid);
  Combo_GridStyle->addItem(clf::GridStyleIcon(false), QStringLiteral("Lines"));
  Combo_GridStyle->addItem(clf::GridStyleIcon(true), QStringLiteral("Ticks"));
  // Connected only after the items are in: adding the first one moves the current index from -1 to
  // 0, and the signal would arrive before the other controls exist. The other combo boxes follow
  // the same order.
  connect(Combo_GridStyle, &QComboBox::currentIndexChanged, this, [this](int) { Layout_Change(); });
  auto* gridStyleLabel = new QLabel(QStringLiteral("Grid &style"), tGrid);
  gridStyleLabel->setBuddy(Combo_GridStyle);
  Radio_Sizing =
      new RadioGroup(QStringLiteral("Sizing"), {QStringLiteral("To window"), QStringLiteral("Aspect ratio")}, 1, tGrid);
  Radio_Sizing->OnClick = onClick;
  NEd_AspectRatio = new TMTNEdit(tGrid);
  NEd_AspectRatio->ChangeUnit(3, ut_SCI, 0.1, 10.0, 0.5);
  NEd_AspectRatio->SetAA_Spin(sed_log);
  NEd_AspectRatio->SetAA_SpinLogMin(0.1);
  NEd_AspectRatio->setFixedWidth(110);
  auto* ratioLabel = new QLabel(QStringLiteral("Aspect &ratio"), tGrid);
  ratioLabel->setBuddy(NEd_AspectRatio);
  auto* ratioInfo = new QLabel(QStringLiteral("Aspect ratio = H/W"), tGrid);
  NEd_AspectRatio->SetAA_OnChangeEx([this](TObject*, bool aBySpin) { AspectRatio_Change(aBySpin); });
  // Return applies at once and stops the timer first, so the same value is not applied a second
  // time when the wait runs out.
  NEd_AspectRatio->SetAA_OnReturnPressed([this](TObject*) {
    Timer_Edit.stop();
    if (!FIsInternal) AspectRatio_Apply();
  });
  // A running timer means an edit not yet applied. Leaving the field applies it at once; without a
  // running timer the graph is not redrawn for a mere change of focus.
  NEd_AspectRatio->SetOnExit([this](TObject*) {
    if (Timer_Edit.isActive()) {
      Timer_Edit.stop();
      if (!FIsInternal) AspectRatio_Apply();
    }
  });
  // This is a plain group box in spite of its name; the setting is carried by the check box inside
  // it.
  Check_LogDyn = new QGroupBox(QStringLiteral("Density of log-axis depends on size"), tGrid);
  Check_LogDynAbscissa = new QCheckBox(QStringLiteral("Abscissa"), Check_LogDyn);
  (new QVBoxLayout(Check_LogDyn))->addWidget(Check_LogDynAbscissa);
  connect(Check_LogDynAbscissa, &QCheckBox::clicked, this, [this] { LogDyn_Change(); });
  auto* gridLayout = new QGridLayout(tGrid);
  gridLayout->addWidget(gridStyleLabel, 0, 0);
  gridLayout->addWidget(Combo_GridStyle, 0, 1);
  gridLayout->addWidget(Radio_Sizing, 1, 0, 1, 2);
  gridLayout->addWidget(ratioLabel, 2, 0);
  gridLayout->addWidget(NEd_AspectRatio, 2, 1, Qt::AlignLeft);
  gridLayout->addWidget(ratioInfo, 3, 1);
  gridLayout->addWidget(Check_LogDyn, 4, 0, 1, 2);
  gridLayout->setRowStretch(5, 1);
  gridLayout->setColumnStretch(2, 1);

  // Legends
  QWidget* tLegends = addTab("Legends");
  Combo_UnitBrackets = new QComboBox(tLegends);
  // Load and Layout_Change cast between the entry's position and the enum value, so reordering or
  // inserting an entry changes what is stored in the style. The same holds for the legend layout,
  // header alignment, contour type and icon corner choices.
  Combo_UnitBrackets->addItems({QStringLiteral("Hide units"), QStringLiteral("Just units"),
                                QStringLiteral("Parentheses"), QStringLiteral("Square brackets")});
  connect(Combo_UnitBrackets, &QComboBox::currentIndexChanged, this, [this](int) { Layout_Change(); });
  Check_ShowBodeType = new QCheckBox(QStringLiteral("Show BodeType in ordinate legend"), tLegends);
  connect(Check_ShowBodeType, &QCheckBox::clicked, this, onClick);
  Radio_LegendLayout =
      new RadioGroup(QStringLiteral("Axis legend orientation"),
                     {QStringLiteral("Horizonal layout"), QStringLiteral("Vertical layout")}, 1, tLegends);
  Radio_LegendLayout->OnClick = onClick;
  Radio_HeaderAlign =
      new RadioGroup(QStringLiteral("Header alignment"),
                     {QStringLiteral("Header left aligned"), QStringLiteral("Header centered")}, 1, tLegends);
  Radio_HeaderAlign->OnClick = onClick;
  auto* headerNote = new QLabel(
      QStringLiteral("Note, an extra Header is only visible if embedded in \"Export as Picture\" or in Editor."),
      tLegends);
  headerNote->setWordWrap(true);
  auto* legendsLayout = new QGridLayout(tLegends);
  legendsLayout->addWidget(new QLabel(QStringLiteral("Format of Units"), tLegends), 0, 0);
  legendsLayout->addWidget(Combo_UnitBrackets, 0, 1);
  legendsLayout->addWidget(Check_ShowBodeType, 1, 0, 1, 2);
  legendsLayout->addWidget(Radio_LegendLayout, 2, 0, 1, 2);
  legendsLayout->addWidget(Radio_HeaderAlign, 3, 0, 1, 2);
  legendsLayout->addWidget(headerNote, 4, 0, 1, 3);
  legendsLayout->setRowStretch(5, 1);
  legendsLayout->setColumnStretch(2, 1);

  // x, y, z
  auto axisTab = [&](const char* aTab, const char* aGroup, QSpinBox*& aSpinner) {
    QWidget* t = addTab(aTab);
    auto* group = new QGroupBox(QString::fromUtf8(aGroup), t);
    // aSpinner refers to the caller's member pointer, so the spin box made here is the one Load
    // and NumberFormat_Change work with.
    aSpinner = new QSpinBox(group);
    aSpinner->setRange(0, 15);
    aSpinner->setValue(3);
    // Range and start value are set before this connection, so they do not call
    // NumberFormat_Change while later spin boxes are still missing.
    connect(aSpinner, &QSpinBox::valueChanged, this, [this](int) { NumberFormat_Change(); });
    auto* g = new QGridLayout(group);
    g->addWidget(new QLabel(QStringLiteral("Decimals"), group), 0, 0);
    g->addWidget(aSpinner, 0, 1);
    g->setColumnStretch(2, 1);
    auto* l = new QVBoxLayout(t);
    l->addWidget(group);
    l->addStretch(1);
    return group;
  };
  QGroupBox* xGroup = axisTab("x-Axis", "Horizontal abscissa", Spinner_xDecimals);
  Check_HorizLegendCentered = new QCheckBox(QStringLiteral("Number legends centered"), xGroup);
  // The downcast relies on axisTab giving its group a QGridLayout; another layout there would
  // break this line.
  static_cast<QGridLayout*>(xGroup->layout())->addWidget(Check_HorizLegendCentered, 1, 0, 1, 3);
  connect(Check_HorizLegendCentered, &QCheckBox::clicked, this, [this] { NumberFormat_Change(); });
  axisTab("y-Axis", "Vertical abscissa", Spinner_yDecimals);
  axisTab("z-Axis", "Ordinate (contour plane)", Spinner_zDecimals);

  // Colors
  QWidget* tColors = addTab("Colors");
  Listbox_Colors = new QListWidget(tColors);
  Listbox_Colors->setSelectionMode(QAbstractItemView::SingleSelection);
  Listbox_Colors->setUniformItemSizes(true);
  FColorDelegate = new ContourColorItemDelegate(Listbox_Colors);
  Listbox_Colors->setItemDelegate(FColorDelegate);
  Button_Select = new QPushButton(QStringLiteral("&Select"), tColors);
  Button_Select->setAutoDefault(false);
  // The button follows the highlighted row and is disabled for a row that has no scale. The double
  // click below tests the button's state, so both ways of selecting obey the same condition.
  connect(Listbox_Colors, &QListWidget::itemSelectionChanged, this,
          [this] { Button_Select->setEnabled(RowScale(Listbox_Colors->currentRow()) != nullptr); });
  connect(Listbox_Colors, &QListWidget::itemDoubleClicked, this, [this](QListWidgetItem*) {
    if (Button_Select->isEnabled()) Button_Select_Click();
  });
  connect(Button_Select, &QPushButton::clicked, this, [this] { Button_Select_Click(); });
  auto* colorsLayout = new QHBoxLayout(tColors);
  colorsLayout->addWidget(Listbox_Colors, 1);
  auto* colorsSide = new QVBoxLayout;
  colorsSide->addWidget(Button_Select);
  colorsSide->addStretch(1);
  colorsLayout->addLayout(colorsSide);

  // Contours
  QWidget* tContours = addTab("Contours");
  Radio_ContourType =
      new RadioGroup(QStringLiteral("Drawing of contours"),
                     {QStringLiteral("Colors only"), QStringLiteral("Outlines only"),
                      QStringLiteral("Colors + outlines"), QStringLiteral("None (contour markers only)")},
                     1, tContours);
  Radio_ContourType->OnClick = onClick;
  Check_ShowLevelNumbers = new QCheckBox(QStringLiteral("Show level numbers"), tContours);
  // Though hidden, the box is loaded from the style and written back by Layout_Change, so the
  // stored flag survives edits of the other settings.
  Check_ShowLevelNumbers->hide();
  connect(Check_ShowLevelNumbers, &QCheckBox::clicked, this, onClick);
  auto* contoursLayout = new QVBoxLayout(tContours);
  contoursLayout->addWidget(Radio_ContourType);
  contoursLayout->addWidget(Check_ShowLevelNumbers);
  contoursLayout->addStretch(1);

  // Misc
  QWidget* tMisc = addTab("Misc");
  auto* iconGroup = new QGroupBox(QStringLiteral("User icon"), tMisc);
  Check_ShowIcon = new QCheckBox(QStringLiteral("Show user icon"), iconGroup);
  Check_ShowIcon->setToolTip(QStringLiteral("Display the user icon"));
  Check_UserIconTransparent = new QCheckBox(QStringLiteral("Transparent"), iconGroup);
  Check_UserIconTransparent->setToolTip(QStringLiteral("Background of user icon transparent"));
  ComboBox_UserIconCorner = new QComboBox(iconGroup);
  ComboBox_UserIconCorner->addItems({QStringLiteral("Top left"), QStringLiteral("Top right"),
                                     QStringLiteral("Bottom right"), QStringLiteral("Bottom left")});
  connect(Check_ShowIcon, &QCheckBox::clicked, this, onClick);
  connect(Check_UserIconTransparent, &QCheckBox::clicked, this, onClick);
  connect(ComboBox_UserIconCorner, &QComboBox::currentIndexChanged, this, [this](int) { Layout_Change(); });
  auto* iconLayout = new QGridLayout(iconGroup);
  iconLayout->addWidget(Check_ShowIcon, 0, 0, 1, 2);
  iconLayout->addWidget(Check_UserIconTransparent, 1, 0, 1, 2);
  iconLayout->addWidget(new QLabel(QStringLiteral("Position"), iconGroup), 2, 0);
  iconLayout->addWidget(ComboBox_UserIconCorner, 2, 1);
  iconLayout->addWidget(new QLabel(QStringLiteral("The Bitmap or Metafile can be specified at the Style."), iconGroup),
                        3, 0, 1, 3);
  iconLayout->setColumnStretch(2, 1);
  auto* showGroup = new QGroupBox(tMisc);
  Check_ShowMarkers = new QCheckBox(QStringLiteral("Show markers   "), showGroup);
  Check_ShowAnnots = new QCheckBox(QStringLiteral("Show annotations"), showGroup);
  auto* showLayout = new QHBoxLayout(showGroup);
  showLayout->addWidget(Check_ShowMarkers);
  showLayout->addWidget(Check_ShowAnnots);
  showLayout->addStretch(1);
  connect(Check_ShowMarkers, &QCheckBox::clicked, this, [this](bool aOn) {
    // The box shows the opposite of HideMarkers, so equal values mean that box and graph disagree.
    // Example: markers are hidden (true) and the user ticks the box (true), so the command runs.
    // It takes no target state, hence the test before the call. The annotations box works the same
    // way.
    if (!FIsInternal && aOn == FGraph.HideMarkers()) FGraph.Execute_Markers_ShowHide();
  });
  connect(Check_ShowAnnots, &QCheckBox::clicked, this, [this](bool aOn) {
    if (!FIsInternal && aOn == FGraph.HideAnnots()) FGraph.Execute_Annots_ShowHide();
  });
  auto* miscLayout = new QVBoxLayout(tMisc);
  miscLayout->addWidget(iconGroup);
  miscLayout->addWidget(showGroup);
  miscLayout->addStretch(1);

  // Bottom
  Label_Style = new QLabel(this);
  Label_Err = new QLabel(this);
  Label_Err->setStyleSheet(QStringLiteral("color: #c00000"));
  // The edit was made with the grid tab, but its message label exists only from here on, so the
  // two are joined at this point.
  NEd_AspectRatio->SetAA_ErrMsgPanel(Label_Err);
  Button_OK = new QPushButton(QStringLiteral("Apply"), this);
  Button_OK->hide();
  Button_Range = new QPushButton(QStringLiteral("&Range..."), this);
  Button_Legends = new QPushButton(QStringLiteral("&Legends..."), this);
  Button_Styles = new QPushButton(QStringLiteral("&Styles..."), this);
  Button_Close = new QPushButton(QStringLiteral("Close"), this);
  Button_Help = new QPushButton(QStringLiteral("&Help"), this);
  // Push buttons in a QDialog are auto-default, so Return would also click one of them. Here
  // Return in the ratio edit is meant to apply the ratio and nothing else.
  for (QPushButton* b : {Button_OK, Button_Range, Button_Legends, Button_Styles, Button_Close, Button_Help})
    b->setAutoDefault(false);
  connect(Button_Range, &QPushButton::clicked, this, [this] { Button_Range_Click(); });
  connect(Button_Legends, &QPushButton::clicked, this, [this] { Button_Legends_Click(); });
  connect(Button_Styles, &QPushButton::clicked, this, [this] { Button_Styles_Click(); });
  connect(Button_Close, &QPushButton::clicked, this, [this] { Button_Close_Click(); });
  connect(Button_Help, &QPushButton::clicked, this, [this] { ShowHelp(); });
  auto* info = new QHBoxLayout;
  info->addWidget(Label_Style);
  info->addStretch(1);
  info->addWidget(Label_Err);
  auto* buttons = new QHBoxLayout;
  for (QPushButton* b : {Button_Range, Button_Legends, Button_Styles}) buttons->addWidget(b);
  buttons->addStretch(1);
  for (QPushButton* b : {Button_OK, Button_Close, Button_Help}) buttons->addWidget(b);
  auto* layout = new QVBoxLayout(this);
  layout->addWidget(PageControl, 1);
  layout->addLayout(info);
  layout->addLayout(buttons);
  resize(520, 380);
}

// ---------------------------------------------------------------------------------------------------------------
// Loading

void TForm_ContourLayout::showEvent(QShowEvent* event) {
  TForm_HelpBase::showEvent(event);
  // Set before the first control is touched: setting combo boxes and spin boxes from code emits
  // the same change signals as the user does.
  FIsInternal = true;
  // Load comes first, because the steps after it use its results: Fill_ColorList lists the scales
  // it copied, and Enable_Controls reads the sizing choice it set.
  Load();
  Load_StyleLabel();
  Fill_ColorList();
  Enable_Controls();
  Label_Err->clear();
  FIsInternal = false;
}

// Applies a ratio still waiting for its timer, so closing the dialog within the delay does not
// lose the edit. This covers the modal and the embedded case, as both end by hiding the window.
void TForm_ContourLayout::hideEvent(QHideEvent* event) {
  if (Timer_Edit.isActive()) {
    Timer_Edit.stop();
    if (!FIsInternal) AspectRatio_Apply();
  }
  TForm_HelpBase::hideEvent(event);
}

// Reloads the controls while the dialog stays open, as after a style has been assigned. A new show
// event does the same work by itself.
void TForm_ContourLayout::Set_Param() {
  Label_Err->clear();
  // The former value is put back instead of false, so a call made during another load leaves the
  // handlers blocked until that load ends.
  const bool old = FIsInternal;
  FIsInternal = true;
  Load();
  Load_StyleLabel();
  Fill_ColorList();
  Enable_Controls();
  FIsInternal = old;
}

// Copies the graph's settings into the controls and renews the dialog's scale copies. Callers must
// have FIsInternal set, or the first changed combo box would run Layout_Change and store controls
// that are not loaded yet.
void TForm_ContourLayout::Load() {
  const TGraphStyle_Layout& s = FGraph.StyleLayout();
  const TGridStyleTypes gridStyle = s.FGrid.GridStyles[FGraph.GetGraphType()];
  // Both tick styles show as entry 1 and everything else as lines. The inside or outside part has
  // no control here.
  Combo_GridStyle->setCurrentIndex(
      gridStyle == TGridStyleTypes::gs_OutsideTicks || gridStyle == TGridStyleTypes::gs_InsideTicks ? 1 : 0);
  NEd_AspectRatio->SetNumber(s.FGrid.AspectRatio);
  // The group has two entries, so a sizing type above 1 shows as aspect ratio: a stored 2 becomes
  // 1, and the next Layout_Change stores gsz_AspectRatio.
  Radio_Sizing->SetItemIndex(std::min(static_cast<int32_t>(s.FGrid.SizingType), 1));
  Check_LogDynAbscissa->setChecked(FGraph.Get_LogDyn(TGraphAxisTypes::gar_xAxis));
  Radio_LegendLayout->SetItemIndex(static_cast<int32_t>(s.FGrid.LegendLayout));
  Radio_HeaderAlign->SetItemIndex(static_cast<int32_t>(s.FGrid.HeaderAlign));
  Combo_UnitBrackets->setCurrentIndex(static_cast<int32_t>(s.FGrid.UnitBracketType));
  Check_ShowBodeType->setChecked(s.FGrid.ShowBodeType);
  // The spin boxes limit values to 0 to 15. A stored 20 would show as 15, and the next
  // NumberFormat_Change would write 15 back.
  Spinner_xDecimals->setValue(FGraph.Get_LegendFormat(TGraphAxisTypes::gar_xAxis, false).DeciUnits.D);
  Spinner_yDecimals->setValue(FGraph.Get_LegendFormat(TGraphAxisTypes::gar_yAxis, false).DeciUnits.D);
  Spinner_zDecimals->setValue(FGraph.Get_LegendFormat(TGraphAxisTypes::gar_zAxis, false).DeciUnits.D);
  Check_HorizLegendCentered->setChecked(s.FGrid.HorizLegendCentered);
  const TStyleContours& c = s.Contours();
  Radio_ContourType->SetItemIndex(static_cast<int32_t>(c.FContourType));
  Check_ShowLevelNumbers->setChecked(c.FShowLevelNumbers);
  // The rows refer to the scales about to be replaced.
  Listbox_Colors->clear();
  FContourColorSelected.reset();
  // A style without a selected scale leaves the dialog's pointer null, a state that
  // Fill_ColorList, Button_Select_Click and Layout_Change each test for.
  if (c.FColorSelected != nullptr) FContourColorSelected = std::make_unique<TContourColor>(c.FColorSelected.get());
  FContourColors_BuildIn.clear();
  Copy_ContourColorList(FContourColors_BuildIn, c.FColors_BuildIn);
  FContourColors_Extra.clear();
  Copy_ContourColorList(FContourColors_Extra, c.FColors_Extra);
  FContourColors_Extra_Name = c.FColors_Extra_Name;
  Check_ShowMarkers->setChecked(!FGraph.HideMarkers());
  Check_ShowAnnots->setChecked(!FGraph.HideAnnots());
  Check_ShowIcon->setChecked(s.FUserIcons.Show);
  Check_UserIconTransparent->setChecked(s.FUserIcons.Transparent);
  ComboBox_UserIconCorner->setCurrentIndex(static_cast<int32_t>(s.FUserIcons.IconPos));
}

void TForm_ContourLayout::Enable_Controls() {
  // The enabled state also steers the writing: Layout_Change and AspectRatio_Apply leave the
  // stored ratio alone while the edit is disabled.
  NEd_AspectRatio->setEnabled(Radio_Sizing->ItemIndex() == 1);
  const bool hasIcon = Has_GraphUserIcon(FGraph.StyleLayout().FUserIcons, 0);
  // The casts give the braced list a single element type; three different widget classes would not
  // compile here.
  for (QWidget* w : {static_cast<QWidget*>(Check_ShowIcon), static_cast<QWidget*>(Check_UserIconTransparent),
                     static_cast<QWidget*>(ComboBox_UserIconCorner)})
    w->setEnabled(hasIcon);
}

void TForm_ContourLayout::Load_StyleLabel() {
  const std::string name = FGraph.Get_Stylename();
  Label_Style->setText(name.empty() ? QStringLiteral("(No style-name assigned)")
                                    : QStringLiteral("Style: %1").arg(QString::fromStdString(name)));
}

void TForm_ContourLayout::Fill_ColorList() {
  const int32_t top = Listbox_Colors->verticalScrollBar()->value();
  const int32_t current = Listbox_Colors->currentRow();
  {
    // Keeps itemSelectionChanged from firing during the refill, when rows come and go. The state
    // of Button_Select is therefore set by hand at the end of the method.
    const QSignalBlocker blocker(Listbox_Colors);
    Fill_ContourColorList(*Listbox_Colors,
                          Fill_ContourColorItems(FContourColorSelected.get(),
                                                 FContourColors_BuildIn.empty() ? nullptr : &FContourColors_BuildIn,
                                                 FContourColors_Extra.empty() ? nullptr : &FContourColors_Extra,
                                                 FContourColors_Extra_Name));
    if (current >= 0 && current < Listbox_Colors->count())
      Listbox_Colors->setCurrentRow(current, QItemSelectionModel::ClearAndSelect);
  }
  Listbox_Colors->verticalScrollBar()->setValue(top);
  // The delegate learns the name of the scale in use, which may belong to another row than the
  // highlighted one.
  FColorDelegate->Set_SelectedName(FContourColorSelected != nullptr ? FContourColorSelected->MapName() : "");
  Listbox_Colors->viewport()->update();
  Button_Select->setEnabled(RowScale(Listbox_Colors->currentRow()) != nullptr);
}

void TForm_ContourLayout::resizeEvent(QResizeEvent* event) {
  TForm_HelpBase::resizeEvent(event);
  // Has the delegate draw all visible rows again at the new size, not just the newly exposed part.
  Listbox_Colors->viewport()->update();
}

// Gives nullptr for a row outside the list, which includes the -1 that currentRow returns without
// a current row. The scale belongs to the dialog's copies, so the pointer must not be kept across
// a Load.
const TContourColor* TForm_ContourLayout::RowScale(int32_t aRow) const {
  if (aRow < 0 || aRow >= Listbox_Colors->count()) return nullptr;
  return Get_ContourColorOfItem(Listbox_Colors->model()->index(aRow, 0));
}

// ---------------------------------------------------------------------------------------------------------------
// Changes

void TForm_ContourLayout::Button_Select_Click() {
  const TContourColor* chosen = RowScale(Listbox_Colors->currentRow());
  // The scale in use can itself be a row of the list. Choosing it changes nothing, and the test
  // also spares Assign a scale being copied onto itself.
  if (chosen == nullptr || chosen == FContourColorSelected.get()) return;
  // An existing scale is overwritten in place, because a list row may point at it; a new object
  // would leave that row with a dangling pointer.
  if (FContourColorSelected == nullptr) {
    FContourColorSelected = std::make_unique<TContourColor>(chosen);
  } else {
    FContourColorSelected->Assign(chosen);
  }
  FColorDelegate->Set_SelectedName(FContourColorSelected->MapName());
  Listbox_Colors->viewport()->update();
  // The choice goes to three places: the dialog's copy, the style's own scale, created here if it
  // has none, and the graph. LayoutChanged comes last, when all three agree.
  TStyleContours& c = FGraph.StyleLayout().Contours();
  if (c.FColorSelected == nullptr) {
    c.FColorSelected = std::make_unique<TContourColor>(FContourColorSelected.get());
  } else {
    c.FColorSelected->Assign(FContourColorSelected.get());
  }
  FGraph.Assign_ContourColor(FContourColorSelected.get());
  FGraph.LayoutChanged();
}

// Shared by many controls, it stores all of their settings on every change, not just the one
// clicked. That works only while the controls mirror the style, hence the FIsInternal guard during
// loading.
void TForm_ContourLayout::Layout_Change() {
  if (FIsInternal) return;
  // Has to run before the ratio is read: switching the sizing to aspect ratio enables the edit
  // here, and its number is then taken over in the same pass.
  Enable_Controls();
  Label_Err->clear();
  // A waiting ratio edit needs no timer any more: it is read below if the edit is enabled, and
  // dropped if the sizing is to window.
  Timer_Edit.stop();
  TGraphStyle_Layout& s = FGraph.StyleLayout();
  // A reference into the style, so the assignment below changes the entry of this graph type and
  // leaves those of other types alone.
  TGridStyleTypes& gridStyle = s.FGrid.GridStyles[FGraph.GetGraphType()];
  // The combo chooses lines or ticks; the inside or outside placement stays as the style has it.
  const bool inside = gridStyle == TGridStyleTypes::gs_Inside || gridStyle == TGridStyleTypes::gs_InsideTicks;
  // Example: gs_Inside with ticks chosen becomes gs_InsideTicks, and gs_OutsideTicks with lines
  // chosen becomes gs_Outside. A style outside the inside pair counts as outside.
  const bool ticks = Combo_GridStyle->currentIndex() == 1;
  gridStyle = inside ? (ticks ? TGridStyleTypes::gs_InsideTicks : TGridStyleTypes::gs_Inside)
                     : (ticks ? TGridStyleTypes::gs_OutsideTicks : TGridStyleTypes::gs_Outside);
  s.FGrid.SizingType =
      Radio_Sizing->ItemIndex() == 1 ? TGraphSizingTypes::gsz_AspectRatio : TGraphSizingTypes::gsz_Window;
  double ratio = 0.0;
  // If the edit is disabled or its text gives no number, the style keeps the ratio it had.
  if (NEd_AspectRatio->isEnabled() && NEd_AspectRatio->GetNumber(ratio, true)) s.FGrid.AspectRatio = ratio;
  // The max turns a negative index, which a combo box reports without a current entry, into 0, so
  // no negative value is cast to an enum.
  s.FGrid.LegendLayout = static_cast<TGraphLegendLayoutTypes>(std::max(Radio_LegendLayout->ItemIndex(), 0));
  s.FGrid.HeaderAlign = static_cast<TGraphHeaderAlignTypes>(std::max(Radio_HeaderAlign->ItemIndex(), 0));
  s.FGrid.UnitBracketType = static_cast<TUnitBracketTypes>(std::max(Combo_UnitBrackets->currentIndex(), 0));
  s.FGrid.ShowBodeType = Check_ShowBodeType->isChecked();
  TStyleContours& c = s.Contours();
  // Only an existing scale of the style is refreshed; creating one is left to Button_Select_Click.
  if (FContourColorSelected != nullptr && c.FColorSelected != nullptr)
    c.FColorSelected->Assign(FContourColorSelected.get());
  c.FContourType = static_cast<TContourTypes>(std::max(Radio_ContourType->ItemIndex(), 0));
  c.FShowLevelNumbers = Check_ShowLevelNumbers->isChecked();
  s.FUserIcons.Show = Check_ShowIcon->isChecked();
  s.FUserIcons.Transparent = Check_UserIconTransparent->isChecked();
  s.FUserIcons.IconPos = static_cast<TQuadCornerTypes>(std::max(ComboBox_UserIconCorner->currentIndex(), 0));
  FGraph.LayoutChanged();
}

void TForm_ContourLayout::NumberFormat_Change() {
  if (FIsInternal) return;
  Label_Err->clear();
  Timer_Edit.stop();
  const std::pair<TGraphAxisTypes, QSpinBox*> spinners[] = {{TGraphAxisTypes::gar_xAxis, Spinner_xDecimals},
                                                            {TGraphAxisTypes::gar_yAxis, Spinner_yDecimals},
                                                            {TGraphAxisTypes::gar_zAxis, Spinner_zDecimals}};
  for (const auto& [axis, spinner] : spinners) {
    // The format record is fetched whole, given the new number of decimals and set again, so its
    // other fields stay as they were. All three axes are written whichever spin box changed.
    TGraphLegendFormatRec f = FGraph.Get_LegendFormat(axis, false);
    f.DeciUnits.D = spinner->value();
    FGraph.Set_LegendFormat(axis, f);
  }
  FGraph.StyleLayout().FGrid.HorizLegendCentered = Check_HorizLegendCentered->isChecked();
  FGraph.UpdateGraph(TGraphAxisSet{});
}

// This setting goes through the graph's own setter and is not among those Layout_Change writes, so
// the check box needs a handler of its own.
void TForm_ContourLayout::LogDyn_Change() {
  if (FIsInternal) return;
  FGraph.Set_LogDyn(TGraphAxisTypes::gar_xAxis, Check_LogDynAbscissa->isChecked());
  FGraph.LayoutChanged();
}

void TForm_ContourLayout::AspectRatio_Change(bool aBySpin) {
  // The focus test lets only changes made in the edit itself start the timer, not a number set
  // from code while the focus is elsewhere.
  if (FIsInternal || !clf::IsFocusOf(NEd_AspectRatio)) return;
  FChangeBySpin = aBySpin;
  // A spin step waits 500 ms and typing 1000 ms, counted from the last change. Three keystrokes at
  // 0, 300 and 600 ms lead to one apply at 1600 ms.
  Timer_Edit.start(aBySpin ? 500 : 1000);
}

void TForm_ContourLayout::AspectRatio_Apply() {
  double ratio = 0.0;
  // On a failed read the method leaves before Label_Err is cleared, so a message shown there
  // stays, and the style keeps its old ratio.
  if (!NEd_AspectRatio->isEnabled() || !NEd_AspectRatio->GetNumber(ratio, false)) return;
  Label_Err->clear();
  FGraph.StyleLayout().FGrid.AspectRatio = ratio;
  FGraph.LayoutChanged();
}

// ---------------------------------------------------------------------------------------------------------------
// Buttons

void TForm_ContourLayout::Button_Range_Click() {
  // When embedded, the parent is the range dialog itself, so it is brought to the front instead of
  // a second one being opened.
  if (FEmbedded) {
    QWidget* range = parentWidget();
    range->raise();
    range->activateWindow();
    return;
  }
  // An axis tab opens the range dialog for the same axis; the other tabs name no axis and pass
  // gar_DontCare.
  TGraphAxisTypes axis = TGraphAxisTypes::gar_DontCare;
  switch (PageControl->currentIndex()) {
    case kTabX:
      axis = TGraphAxisTypes::gar_xAxis;
      break;
    case kTabY:
      axis = TGraphAxisTypes::gar_yAxis;
      break;
    case kTabZ:
      axis = TGraphAxisTypes::gar_zAxis;
      break;
    default:
      break;
  }
  TForm_ContourRange form(FGraph, axis);
  Place_FormNextToControl(this, &form, 0);
  form.exec();
}

void TForm_ContourLayout::Button_Legends_Click() {
  TForm_ContourLegends form(this, TGraphLegendItemTypes::glt_xAxis, FGraph);
  Place_FormNextToControl(this, &form, 0);
  form.SetParam();
  // Any result but 1 leaves before GetParam, and the graph is not told of a change.
  if (form.exec() != 1) return;
  form.GetParam();
  FGraph.LayoutChanged();
}

void TForm_ContourLayout::Button_Styles_Click() {
  // The style dialog comes from a registry entry that may be empty, in which case the click does
  // nothing.
  const auto& assign = Get_MarkerGraphDialogs().Execute_StyleAssignLayout;
  if (!assign) return;
  const int32_t result = assign(FGraph);
  // Result -1 closes this dialog as well, with a reload first when embedded. Result 1 reloads and
  // keeps it open, and other results change nothing.
  if (result == -1) {
    if (FEmbedded) {
      Set_Param();
      close();
    } else {
      done(2);
    }
  } else if (result == 1) {
    Set_Param();
  }
}

// The embedded window is shown without exec, so closing is enough. The modal one ends its exec
// with 2, which differs from both Accepted (1) and Rejected (0).
void TForm_ContourLayout::Button_Close_Click() {
  if (FEmbedded) {
    close();
  } else {
    done(2);
  }
}

// Brings up the layout window on the tab of the given axis, or on its current tab if the axis has
// none. A hidden window reloads through its show event; one already visible is only raised and
// keeps its controls as they are.
void TForm_ContourLayout::RangeDialog_Show(TGraphAxisTypes aGraphAxisType) {
  PageControl->setCurrentIndex(clf::TabOfAxis(aGraphAxisType, PageControl->currentIndex()));
  show();
  raise();
}
