/*
 * Builds and runs the style page for axis legends: one tab of general legend settings, then a tab
 * of three axis groups for each plot type. One axis number ties everything together, because it
 * picks the row in kAxes, the controls in FAxes and, through Format, the legend record in the
 * style. Set_Param fills the unit lists and loads the controls from the style; edits then only
 * send a change notice, and the style receives the values when Get_Param is called. FIsInternal
 * stays set while code fills the controls, so loading is not taken for an edit. The tab last used
 * is kept for the program run.
 */
#include "XG_Style_LayoutLegends_Form.h"

#include <QCheckBox>
#include <QComboBox>
#include <QGridLayout>
#include <QGroupBox>
#include <QHBoxLayout>
#include <QLabel>
#include <QPainter>
#include <QPushButton>
#include <QSpinBox>
#include <QStyledItemDelegate>
#include <QTabWidget>
#include <QVBoxLayout>

#include <algorithm>

#include "MTCustomEdit.h"
#include "QtCanvas.h"
#include "W_Strings.h"
#include "XG_GraphStyles.h"
#include "XG_RangeForm_Combos.h"

namespace xg_legends_page {

// Returns a reference, so PageControl_Change stores the tab through it and Set_Param reads it
// back. The static is shared by all instances of the page and starts at 0, the Layout tab.
int32_t& LegendsTab() {
  static int32_t tab = 0;
  return tab;
}

constexpr char kHeaderNote[] =
    "Note, Header is only visible if embedded in \"Export as Picture\" or in Editor. On test-graph switch to "
    "\"Picture\" mode in order to display the header.";

// The rows of a unit combo drawn as the unit lists of the range forms: dim uncommon quantities, tabbed symbols.
class UnitComboDelegate final : public QStyledItemDelegate {
 public:
  // The combo is both Qt parent and drawing source: it deletes the delegate with itself, so the
  // plain pointer combo_ cannot outlive its target.
  UnitComboDelegate(QComboBox* aCombo) : QStyledItemDelegate(aCombo), combo_(aCombo) {}
  // Qt uses this for the rows of the drop-down list, not for the closed combo box. The base paint
  // is not called, so the background has to be filled here before the row is drawn.
  void paint(QPainter* painter, const QStyleOptionViewItem& option, const QModelIndex& index) const override {
    if (painter == nullptr) return;
    const bool selected = (option.state & QStyle::State_Selected) != 0;
    // The view uses the same painter for the rows that follow; save and restore keep this row's
    // pen, font and brush changes from leaking into them.
    painter->save();
    painter->fillRect(option.rect, option.palette.brush(selected ? QPalette::Highlight : QPalette::Base));
    platform::QtCanvas canvas(*painter);
    const QRect r = option.rect;
    // QRect::right() and bottom() name the last pixel inside, so 1 is added to pass left plus
    // width. A row with left 10 and width 100 has right() 109 and is passed as 110.
    Draw_UnitTypeComboItem(combo_, index.row(), canvas, TRect{r.left(), r.top(), r.right() + 1, r.bottom() + 1},
                           selected);
    painter->restore();
  }

 private:
  QComboBox* combo_;
};

// Says which controls an axis group gets. legendOnly leaves out decimals, units and the Auto
// button; defRangeBox adds the "Show axis always" box. Controls left out stay null in FAxes, and
// the load and store loops test for that.
struct AxisSpec {
  const char* caption;
  bool legendOnly;
  bool defRangeBox;
};
// The position is the axis number, so the rows must keep the order of the axis constants used in
// Format, three per tab. Swapping two rows would put a caption above controls that edit another
// axis.
constexpr std::array<AxisSpec, TForm_Style_LayoutLegends::kAxisCount> kAxes{{
    {"x-axis, horizontal abscissa", false, false},
    {"zL-axis, left ordinate", false, true},
    {"zR-axis, right ordinate", false, true},
    {"Angular axis", false, false},
    {"zL-axis, left ordinate", false, true},
    {"zR-axis, right ordinate", false, true},
    {"x-axis, horizontal abscissa", false, false},
    {"y-axis, vertical abscissa", false, false},
    {"z-axis, ordinate", false, false},
    {"x-axis, horizontal abscissa", false, false},
    {"Angular grid", true, false},
    {"z-axis, ordinate", false, false},
}};

// Returns a reference into L, so Load_FromStyle reads and Get_Param writes through the same
// mapping. The default branch serves the balloon z-axis and would also take an out-of-range
// number, so callers must stay below kAxisCount.
TGraphLegendFormatRec& Format(TStyleLegendsRec& L, int32_t aAxis) {
  using A = TForm_Style_LayoutLegends;
  switch (aAxis) {
    case A::kCA_x:
      return L.Cartesian.xAxis;
    case A::kCA_zL:
      return L.Cartesian.zLAxis;
    case A::kCA_zR:
      return L.Cartesian.zRAxis;
    case A::kPO_x:
      return L.Polar.xAxis;
    case A::kPO_zL:
      return L.Polar.zLAxis;
    case A::kPO_zR:
      return L.Polar.zRAxis;
    case A::kCO_x:
      return L.Contour.xAxis;
    case A::kCO_y:
      return L.Contour.yAxis;
    case A::kCO_z:
      return L.Contour.zAxis;
    case A::kBA_x:
      return L.Ballon.xAxis;
    case A::kBA_y:
      return L.Ballon.yAxis;
    default:
      return L.Ballon.zAxis;
  }
}

// Stores a list position as an enum value only if it lies within the list. With a count of 4,
// index 3 is stored, while 4 or the -1 of an empty selection leaves the field as it was. The list
// texts must therefore follow the order of the enum.
template <typename E>
void Store_Index(int32_t aIndex, int32_t aCount, E& aField) {
  if (aIndex >= 0 && aIndex < aCount) aField = static_cast<E>(aIndex);
}

}  // namespace xg_legends_page

namespace lg = xg_legends_page;

// Creates all controls once and fills in no style values; that is left to Set_Param. Signals that
// matter at start-up are connected only after the initial values are set.
TForm_Style_LayoutLegends::TForm_Style_LayoutLegends(QWidget* parent) : TForm_Style_LayoutBase(parent) {
  setWindowTitle(QStringLiteral("Axis Legends"));
  SetHelpContext(2110);

  PageControl = new QTabWidget(this);
  std::array<QWidget*, kTabCount> tabs{};
  const std::array<const char*, kTabCount> tabNames{"Layout", "Cartesian", "Polar", "Contour", "Balloon"};
  for (int32_t t = 0; t < kTabCount; ++t) {
    tabs[t] = new QWidget(PageControl);
    PageControl->addTab(tabs[t], QString::fromLatin1(tabNames[t]));
  }

  // "Layout"
  QWidget* layoutTab = tabs[kTabLayout];
  Radio_LegendLayout =
      new RadioGroup(QStringLiteral("Axis legend orientation"),
                     {QStringLiteral("Horizonal layout"), QStringLiteral("Vertical layout")}, 1, layoutTab);
  Radio_HeaderAlign =
      new RadioGroup(QStringLiteral("Header alignment"),
                     {QStringLiteral("Header left aligned"), QStringLiteral("Header centered")}, 1, layoutTab);
  Combo_UnitBrackets = new QComboBox(layoutTab);
  Combo_UnitBrackets->addItems({QStringLiteral("Hide units"), QStringLiteral("Just units"),
                                QStringLiteral("Parentheses"), QStringLiteral("Square brackets")});
  auto* bracketLabel = new QLabel(QStringLiteral("Format of Units"), layoutTab);
  bracketLabel->setBuddy(Combo_UnitBrackets);
  Check_ShowBodeType = new QCheckBox(QStringLiteral("Show BodeType in ordinate legends"), layoutTab);
  Check_HorizLegendCentered = new QCheckBox(QStringLiteral("x-axis number legends centered"), layoutTab);
  auto* headerNote = new QLabel(QString::fromLatin1(lg::kHeaderNote), layoutTab);
  headerNote->setWordWrap(true);
  for (RadioGroup* r : {Radio_LegendLayout, Radio_HeaderAlign}) r->OnClick = [this] { Ctrls_Change(); };
  // activated, like clicked on the check boxes, comes from a user action and not from
  // setCurrentIndex or setChecked. The spin boxes and legend edits below use signals that also
  // fire on changes made by code, which is why Ctrls_Change needs its guard.
  connect(Combo_UnitBrackets, &QComboBox::activated, this, [this](int) { Ctrls_Change(); });
  for (QCheckBox* c : {Check_ShowBodeType, Check_HorizLegendCentered})
    connect(c, &QCheckBox::clicked, this, [this] { Ctrls_Change(); });
  auto* layoutGrid = new QGridLayout(layoutTab);
  layoutGrid->addWidget(Radio_LegendLayout, 0, 0);
  layoutGrid->addWidget(Radio_HeaderAlign, 0, 1);
  layoutGrid->addWidget(bracketLabel, 1, 0);
  layoutGrid->addWidget(Combo_UnitBrackets, 2, 0);
  layoutGrid->addWidget(Check_ShowBodeType, 3, 0, 1, 2);
  layoutGrid->addWidget(Check_HorizLegendCentered, 4, 0, 1, 2);
  layoutGrid->addWidget(headerNote, 5, 0, 1, 3);
  layoutGrid->setColumnStretch(2, 1);
  layoutGrid->setRowStretch(6, 1);

  // The axis groups, three per tab.
  std::array<QVBoxLayout*, kTabCount> tabLayouts{};
  // The Layout tab already has its grid, so its entry in tabLayouts stays null. An axis must never
  // be assigned to that tab, since its group is added through this array.
  for (int32_t t = kTabCartesian; t < kTabCount; ++t) tabLayouts[t] = new QVBoxLayout(tabs[t]);
  for (int32_t a = 0; a < kAxisCount; ++a) {
    const lg::AxisSpec& spec = lg::kAxes[static_cast<std::size_t>(a)];
    QWidget* tab = tabs[TabOfAxis(a)];
    AxisGroup& g = FAxes[static_cast<std::size_t>(a)];
    g.Group = new QGroupBox(QString::fromLatin1(spec.caption), tab);
    auto* grid = new QGridLayout(g.Group);
    g.Edit_Legend = new TMTEdit(g.Group);
    auto* legendLabel = new QLabel(QStringLiteral("Legend"), g.Group);
    legendLabel->setBuddy(g.Edit_Legend);
    connect(g.Edit_Legend, &QLineEdit::textChanged, this, [this](const QString&) { Ctrls_Change(); });
    if (!spec.legendOnly) {
      g.Spin_Decimals = new QSpinBox(g.Group);
      // Range and start value are set before valueChanged is connected, so neither reports an
      // edit. The range also limits loading: a style with 20 decimals would show 15, and Get_Param
      // would then write 15.
      g.Spin_Decimals->setRange(0, 15);
      g.Spin_Decimals->setValue(3);
      connect(g.Spin_Decimals, &QSpinBox::valueChanged, this, [this](int) { Ctrls_Change(); });
      g.Combo_Units = new QComboBox(g.Group);
      g.Combo_Units->setItemDelegate(new lg::UnitComboDelegate(g.Combo_Units));
      g.Combo_Units->setMinimumWidth(260);
      connect(g.Combo_Units, &QComboBox::activated, this, [this](int) { Ctrls_Change(); });
      g.Button_Auto = new QPushButton(QStringLiteral("&Auto"), g.Group);
      // In a dialog, Enter can trigger a push button that is auto-default; switching this off
      // keeps Enter in a legend edit from replacing the typed text.
      g.Button_Auto->setAutoDefault(false);
      // The axis number is captured by value because the loop variable is gone by the time the
      // button is clicked.
      connect(g.Button_Auto, &QPushButton::clicked, this, [this, a] { Button_FillLegend_Click(a); });
      grid->addWidget(new QLabel(QStringLiteral("Decimals"), g.Group), 0, 0);
      grid->addWidget(g.Spin_Decimals, 1, 0);
      grid->addWidget(new QLabel(QStringLiteral("Units"), g.Group), 0, 1);
      grid->addWidget(g.Combo_Units, 1, 1);
    }
    grid->addWidget(legendLabel, 0, 2);
    grid->addWidget(g.Edit_Legend, 1, 2);
    if (g.Button_Auto != nullptr) grid->addWidget(g.Button_Auto, 1, 3);
    if (spec.defRangeBox) {
      g.Check_DefRangeActive = new QCheckBox(QStringLiteral("Show axis always"), g.Group);
      connect(g.Check_DefRangeActive, &QCheckBox::clicked, this, [this] { Ctrls_Change(); });
      grid->addWidget(g.Check_DefRangeActive, 2, 2);
    }
    grid->setColumnStretch(2, 1);
    tabLayouts[TabOfAxis(a)]->addWidget(g.Group);
    // This choice sits below the right ordinate's group but belongs to the grid record
    // (RightOrdi), not to the legend record of that axis. It is therefore loaded and stored
    // outside the axis loops.
    if (a == kCA_zR) {
      Radio_CA_RightOrdi =
          new RadioGroup(QStringLiteral("Right ordinate axis type"),
                         {QStringLiteral("Coupled to left ordinate"), QStringLiteral("Detached - full length"),
                          QStringLiteral("Detached - lower half"), QStringLiteral("Detached - upper half")},
                         2, tab);
      Radio_CA_RightOrdi->OnClick = [this] { Ctrls_Change(); };
      tabLayouts[kTabCartesian]->addWidget(Radio_CA_RightOrdi);
    }
    if (a == kBA_x || a == kBA_y) {
      auto* note = new QLabel(
          a == kBA_x ? QStringLiteral("For a balloon-plot the x-axis forms the parameter, for example at which "
                                      "frequency the balloon is rendered.\nx-axis is also the horizontal axis of the "
                                      "associated contour-plot.")
                     : QStringLiteral("The angular-grid of a balloon-plot is always in degree and cannot be "
                                      "changed.\nIt also forms the vertical axis of the associated contour-plot."),
          g.Group);
      note->setWordWrap(true);
      grid->addWidget(note, 3, 0, 1, 4);
    }
  }
  for (int32_t t = kTabCartesian; t < kTabCount; ++t) tabLayouts[t]->addStretch(1);
  // Connected after the tabs are added: QTabWidget emits currentChanged when its first tab becomes
  // current, and an earlier connection would overwrite the remembered tab with 0 each time the
  // page is built.
  connect(PageControl, &QTabWidget::currentChanged, this, [this](int t) { PageControl_Change(t); });

  QHBoxLayout* resetRow = Create_AncestorResetRow(Button_Reset, Label_Reset, [this] { Button_Reset_Click(); });
  auto* layout = new QVBoxLayout(this);
  layout->addWidget(PageControl, 1);
  layout->addLayout(resetRow);
}

// The order matters. The base call comes first because the reset label and the loading work on the
// style and ancestor it takes over; the unit lists must be filled before Load_FromStyle can select
// an entry in them.
void TForm_Style_LayoutLegends::Set_Param(TGraphStyle_Layout* aStyle, TGraphStyle_Layout* aStyleAncestor) {
  TForm_Style_LayoutBase::Set_Param(aStyle, aStyleAncestor);
  Update_ResetLabel();
  {
    const InternalScope internal(FIsInternal);
    std::vector<QComboBox*> combos;
    // The angular grid of the balloon plot has no unit combo, so its null pointer must not get
    // into the list.
    for (const AxisGroup& g : FAxes)
      if (g.Combo_Units != nullptr) combos.push_back(g.Combo_Units);
    Fill_UnitTypeCombos(combos, {});
  }
  Load_FromStyle(false);
  const InternalScope internal(FIsInternal);
  // The clamp keeps the index on an existing tab. If this switches the tab, PageControl_Change
  // runs as it does for a click; if the tab is already current, Qt sends no signal.
  PageControl->setCurrentIndex(std::clamp(lg::LegendsTab(), 0, kTabCount - 1));
}

void TForm_Style_LayoutLegends::Update_ResetLabel() {
  Label_Reset->setText(QStringLiteral("&Reset to ancestor"));
  Update_ResetControls(Button_Reset, Label_Reset, "Reset \"%s\" to ancestor-style \"%s\"");
}

// Copies values from the style, or from its ancestor, into the controls only; neither style is
// changed. Without a source the controls keep what they show.
void TForm_Style_LayoutLegends::Load_FromStyle(bool aFromAncestor) {
  TGraphStyle_Layout* source = Get_StyleOrAncestor(aFromAncestor);
  if (source == nullptr) return;
  // Setting spin values and legend texts below fires their change signals. With the flag set,
  // Ctrls_Change ignores them, so loading up to a dozen axes does not send a burst of notices.
  const InternalScope internal(FIsInternal);
  const TStyleGridStyleRec& grid = source->FGrid;
  Radio_LegendLayout->SetItemIndex(static_cast<int32_t>(grid.LegendLayout));
  Radio_HeaderAlign->SetItemIndex(static_cast<int32_t>(grid.HeaderAlign));
  Combo_UnitBrackets->setCurrentIndex(static_cast<int>(grid.UnitBracketType));
  Check_ShowBodeType->setChecked(grid.ShowBodeType);
  Check_HorizLegendCentered->setChecked(grid.HorizLegendCentered);
  Radio_CA_RightOrdi->SetItemIndex(static_cast<int32_t>(grid.RightOrdi));
  for (int32_t a = 0; a < kAxisCount; ++a) {
    const AxisGroup& g = FAxes[static_cast<std::size_t>(a)];
    const TGraphLegendFormatRec& f = lg::Format(source->FLegends, a);
    if (g.Spin_Decimals != nullptr) g.Spin_Decimals->setValue(f.DeciUnits.D);
    if (g.Combo_Units != nullptr) Select_UnitTypeInCombo(f.DeciUnits.U, g.Combo_Units);
    g.Edit_Legend->setText(QString::fromStdString(f.LegendStr));
    if (g.Check_DefRangeActive != nullptr) g.Check_DefRangeActive->setChecked(f.DefRangeActive);
  }
}

// Writes just the fields this page shows and leaves the rest of aStyle alone; for the angular grid
// that means decimals and unit stay untouched. A null style is ignored.
void TForm_Style_LayoutLegends::Get_Param(TGraphStyle_Layout* aStyle) {
  if (aStyle == nullptr) return;
  TStyleGridStyleRec& grid = aStyle->FGrid;
  lg::Store_Index(Radio_LegendLayout->ItemIndex(), 2, grid.LegendLayout);
  lg::Store_Index(Radio_HeaderAlign->ItemIndex(), 2, grid.HeaderAlign);
  lg::Store_Index(Combo_UnitBrackets->currentIndex(), 4, grid.UnitBracketType);
  grid.ShowBodeType = Check_ShowBodeType->isChecked();
  grid.HorizLegendCentered = Check_HorizLegendCentered->isChecked();
  lg::Store_Index(Radio_CA_RightOrdi->ItemIndex(), 4, grid.RightOrdi);
  for (int32_t a = 0; a < kAxisCount; ++a) {
    const AxisGroup& g = FAxes[static_cast<std::size_t>(a)];
    TGraphLegendFormatRec& f = lg::Format(aStyle->FLegends, a);
    if (g.Spin_Decimals != nullptr) f.DeciUnits.D = g.Spin_Decimals->value();
    if (g.Combo_Units != nullptr) f.DeciUnits.U = Get_ComboUnitType(g.Combo_Units);
    // Blanks at both ends are dropped in the stored text only, so " Level " is saved as "Level"
    // while the edit keeps what was typed. QString converts to and from std::string as UTF-8, so
    // non-ASCII legends survive the round trip.
    f.LegendStr = g.Edit_Legend->text().trimmed().toStdString();
    if (g.Check_DefRangeActive != nullptr) f.DefRangeActive = g.Check_DefRangeActive->isChecked();
  }
}

// Resets all tabs, not just the visible one. The load is silent because of FIsInternal, so the
// single notice afterwards is what tells the owner of the change.
void TForm_Style_LayoutLegends::Button_Reset_Click() {
  if (!HasStyleAncestor()) return;
  Load_FromStyle(true);
  Do_SubControlsOnClick();
}

// Replaces the legend text with one made from the selected unit. Axes without a unit combo are
// skipped. QLineEdit emits textChanged only if the text differs, so a second click with the same
// unit reports nothing.
void TForm_Style_LayoutLegends::Button_FillLegend_Click(int32_t aAxis) {
  if (aAxis < 0 || aAxis >= kAxisCount) return;
  const AxisGroup& g = FAxes[static_cast<std::size_t>(aAxis)];
  if (g.Combo_Units == nullptr) return;
  // The edit's change reports the change.
  Set_LegendEditFromUnitCombo(g.Combo_Units, g.Edit_Legend);
}

// Qt passes -1 when no tab is current; that must not be remembered.
void TForm_Style_LayoutLegends::PageControl_Change(int32_t aTab) {
  if (aTab < 0) return;
  lg::LegendsTab() = aTab;
  // Turns the tab into a graph type by its distance from the Cartesian tab: Cartesian gives 0,
  // Polar 1, Contour 2, Balloon 3. The tabs must therefore keep the order of TGraphTypes. The
  // Layout tab belongs to no plot type and sends nothing.
  if (aTab >= kTabCartesian) Do_GraphTypeChanged(static_cast<TGraphTypes>(aTab - kTabCartesian));
}

// Common end point of the edit signals. It passes on that something changed, not which control or
// value, so the receiver has to call Get_Param to obtain the new settings.
void TForm_Style_LayoutLegends::Ctrls_Change() {
  if (FIsInternal) return;
  Do_SubControlsOnClick();
}
