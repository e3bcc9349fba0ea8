/*
 * Builds a tabbed dialog for a graph's caption and its three axis legends, and moves the values
 * between the controls and the graph. The constructor only creates controls; SetParam fills them
 * and picks the opening tab, and GetParam writes them back, so the caller runs SetParam before
 * showing the form and GetParam after OK. The three axis pages come from one builder and share the
 * FAxes array, which the load and the store both walk. The last tab lives in a function-local
 * static, shared by all instances of the form.
 */
#include "XG_Contour_Legends_Form.h"

#include <QCheckBox>
#include <QComboBox>
#include <QGridLayout>
#include <QHBoxLayout>
#include <QLabel>
#include <QPushButton>
#include <QTabWidget>
#include <QVBoxLayout>

#include <algorithm>

#include "MTCustomEdit.h"
#include "W_Strings.h"
#include "XG_Graph_Contour.h"
#include "XG_RangeForm_Combos.h"

namespace xg_contour_legends {

int32_t& LastTab() {
  static int32_t tab = TForm_ContourLegends::kTabGraph;
  return tab;
}

QString QS(const std::string& s) { return QString::fromStdString(s); }

}  // namespace xg_contour_legends

namespace cl = xg_contour_legends;

int32_t TForm_ContourLegends::RememberedTab() { return cl::LastTab(); }

// aLegendType is only stored here; it takes effect in SetParam, when the opening tab is chosen.
TForm_ContourLegends::TForm_ContourLegends(QWidget* aOwner, TGraphLegendItemTypes aLegendType, TWGraph_Contour& aGraph)
    : TForm_HelpBase(aOwner), FGraph(aGraph), FLegendType(aLegendType) {
  setWindowTitle(QStringLiteral("Edit Legends"));
  SetHelpContext(1420);

  PageControl = new QTabWidget(this);
  auto* tabGraph = new QWidget(PageControl);
  auto* captionLabel = new QLabel(QStringLiteral("Caption of Graph"), tabGraph);
  NEd_GraphCaption = new TMTEdit(tabGraph);
  NEd_GraphCaption->setMinimumWidth(300);
  auto* graphLayout = new QVBoxLayout(tabGraph);
  graphLayout->addWidget(captionLabel);
  graphLayout->addWidget(NEd_GraphCaption);
  graphLayout->addStretch(1);
  // The tabs must be added in the order of TabIndex, because SetParam and the visibility call
  // below use those values as page indexes.
  PageControl->addTab(tabGraph, QStringLiteral("Graph"));
  PageControl->addTab(Create_AxisTab(0, "Horizontal abscissa", "Assign to sibling as well"), QStringLiteral("x-Axis"));
  PageControl->addTab(Create_AxisTab(1, "Vertical abscissa", "Assign to sibling as well"), QStringLiteral("y-Axis"));
  QWidget* tabZ = Create_AxisTab(2, "Ordinate", "Assign to siblings as well");
  Label_dBNote = new QLabel(
      QStringLiteral("Note: Currently the fundamental unit is not visible because Bode-Type is set to dB-Level."),
      tabZ);
  Label_dBNote->setWordWrap(true);
  // The page's layout ends with a stretch, so the note goes in before it: with header, grid, check
  // box and stretch the count is 4 and the note gets index 3, directly under the check box.
  static_cast<QVBoxLayout*>(tabZ->layout())->insertWidget(tabZ->layout()->count() - 1, Label_dBNote);
  PageControl->addTab(tabZ, QStringLiteral("z-Axis"));

  // Which tabs and boxes this graph offers.
  PageControl->setTabVisible(kTabGraph, FGraph.HasGraphCaption());
  for (AxisTab& t : FAxes) t.Check_Sibling->setVisible(FGraph.HasNotifyLegendForSibling());

  Button_OK = new QPushButton(QStringLiteral("OK"), this);
  Button_Cancel = new QPushButton(QStringLiteral("Cancel"), this);
  Button_Help = new QPushButton(QStringLiteral("&Help"), this);
  Button_OK->setDefault(true);
  Button_Cancel->setAutoDefault(false);
  Button_Help->setAutoDefault(false);
  // The result is 1 for OK and 2 for Cancel. Neither button writes to the graph, so the caller has
  // to test for 1 and then call GetParam.
  connect(Button_OK, &QPushButton::clicked, this, [this] { done(1); });
  connect(Button_Cancel, &QPushButton::clicked, this, [this] { done(2); });
  connect(Button_Help, &QPushButton::clicked, this, [this] { ShowHelp(); });
  auto* buttons = new QHBoxLayout;
  buttons->addStretch(1);
  buttons->addWidget(Button_OK);
  buttons->addWidget(Button_Cancel);
  buttons->addWidget(Button_Help);
  auto* layout = new QVBoxLayout(this);
  layout->addWidget(PageControl, 1);
  layout->addLayout(buttons);

  // Connected last, because adding the first tab and hiding the graph tab can change the current
  // page, and that would overwrite the remembered tab before SetParam reads it. The index is -1
  // when no page is current, which is not remembered.
  connect(PageControl, &QTabWidget::currentChanged, this, [](int t) {
    if (t >= 0) cl::LastTab() = t;
  });
}

QWidget* TForm_ContourLegends::Create_AxisTab(int32_t aAxis, const char* aHeader, const char* aSiblingCaption) {
  static constexpr TGraphAxisTypes kAxes[3] = {TGraphAxisTypes::gar_xAxis, TGraphAxisTypes::gar_yAxis,
                                               TGraphAxisTypes::gar_zAxis};
  // The checked access comes before kAxes is indexed, so an aAxis outside 0 to 2, a negative one
  // included, throws here.
  AxisTab& t = FAxes.at(static_cast<std::size_t>(aAxis));
  t.Axis = kAxes[aAxis];
  auto* tab = new QWidget(PageControl);
  auto* header = new QLabel(QString::fromUtf8(aHeader), tab);
  QFont bold = header->font();
  bold.setBold(true);
  header->setFont(bold);
  t.Edit_Legend = new TMTEdit(tab);
  t.Edit_Legend->setMinimumWidth(260);
  t.Combo_Units = new QComboBox(tab);
  t.Combo_Units->setMinimumWidth(260);
  t.Button_Auto = new QPushButton(QStringLiteral("&Auto"), tab);
  t.Button_Auto->setAutoDefault(false);
  t.Check_Sibling = new QCheckBox(QString::fromUtf8(aSiblingCaption), tab);
  Fill_UnitTypeCombos({t.Combo_Units}, {});
  // The lambda holds a reference to the FAxes element, which stays valid because FAxes is a fixed
  // array inside the form.
  connect(t.Button_Auto, &QPushButton::clicked, this,
          [&t] { Set_LegendEditFromUnitCombo(t.Combo_Units, t.Edit_Legend); });
  auto* grid = new QGridLayout;
  grid->addWidget(new QLabel(QStringLiteral("Legend"), tab), 0, 0);
  grid->addWidget(t.Edit_Legend, 0, 1);
  grid->addWidget(t.Button_Auto, 0, 2);
  grid->addWidget(new QLabel(QStringLiteral("Units"), tab), 1, 0);
  grid->addWidget(t.Combo_Units, 1, 1);
  grid->setColumnStretch(1, 1);
  auto* layout = new QVBoxLayout(tab);
  layout->addWidget(header);
  layout->addLayout(grid);
  layout->addWidget(t.Check_Sibling);
  layout->addStretch(1);
  return tab;
}

void TForm_ContourLegends::SetParam() {
  if (FGraph.HasGraphCaption()) NEd_GraphCaption->setText(cl::QS(FGraph.GraphCaption()));
  for (AxisTab& t : FAxes) {
    const TGraphLegendFormatRec f = FGraph.Get_LegendFormat(t.Axis, true);
    Select_UnitTypeInCombo(f.DeciUnits.U, t.Combo_Units);
    // The text is kept exactly as the graph gave it, since GetParam compares against it to tell
    // whether the user edited the legend.
    t.LoadedText = f.LegendStr;
    t.Edit_Legend->setText(cl::QS(f.LegendStr));
  }
  const TBodeTypes bode = FGraph.GetzBodeType();
  // Decided once per load; both level types of the Bode setting show the note.
  Label_dBNote->setVisible(bode == btLevel || bode == btLevelPhase);

  int32_t tab = kTabCount;
  TMTEdit* focus = nullptr;
  switch (FLegendType) {
    case TGraphLegendItemTypes::glt_xAxis:
      tab = kTabX;
      break;
    case TGraphLegendItemTypes::glt_yAxis:
      tab = kTabY;
      break;
    case TGraphLegendItemTypes::glt_zAxis:
      tab = kTabZ;
      break;
    default:
      tab = std::clamp(cl::LastTab(), 0, kTabCount - 1);
      break;
  }
  // Tab indexes of the axes start at 1 and FAxes at 0, so the y tab, index 2, gives entry 1.
  if (tab >= kTabX) focus = FAxes.at(static_cast<std::size_t>(tab - kTabX)).Edit_Legend;
  // A remembered tab this graph hides gives the first visible one.
  if (!PageControl->isTabVisible(tab)) {
    // The constructor hides no tab but the graph tab, so the search normally passes index 0 and
    // stops at kTabX.
    tab = kTabX;
    for (int32_t i = 0; i < kTabCount; ++i)
      if (PageControl->isTabVisible(i)) {
        tab = i;
        break;
      }
  }
  PageControl->setCurrentIndex(tab);
  if (tab == kTabGraph) focus = NEd_GraphCaption;
  if (focus != nullptr) focus->setFocus();
}

void TForm_ContourLegends::GetParam() {
  // Unlike the legends, the caption is written back trimmed even when it was not edited.
  if (FGraph.HasGraphCaption()) FGraph.SetGraphCaption(Trim_White(NEd_GraphCaption->text().toStdString()));
  for (AxisTab& t : FAxes) {
    // The graph's current record is the starting point, so fields without a control here go back
    // as they were read.
    TGraphLegendFormatRec f = FGraph.Get_LegendFormat(t.Axis, false);
    f.DeciUnits.U = Get_ComboUnitType(t.Combo_Units);
    const std::string text = t.Edit_Legend->text().toStdString();
    // The comparison uses the untrimmed text: "Time" edited to "Time " counts as changed and is
    // stored as "Time". An unchanged text leaves f.LegendStr as just read, while the unit is still
    // written.
    if (text != t.LoadedText) f.LegendStr = Trim_White(text);
    FGraph.Set_LegendFormat(t.Axis, f);
    // The notice follows Set_LegendFormat, so a handler that reads this graph's legend finds the
    // new one.
    if (FGraph.HasNotifyLegendForSibling() && t.Check_Sibling->isChecked()) FGraph.NotifyLegendForSibling(t.Axis);
  }
}
