/*
 * Runs a modal dialog over the caption, axis legends and units of a balloon graph. SetParam fills
 * the controls and keeps copies of the values it read; GetParam later compares controls with
 * copies and writes the differences, so SetParam has to come first. A run that doesn't end with OK
 * skips GetParam and leaves these graph values alone. The tab index outlives the dialog in a
 * function-local static, stored by the destructor and read back by SetParam.
 */
#include "XG_Ballon_Legends_Form.h"

#include <QFormLayout>
#include <QHBoxLayout>
#include <QPushButton>
#include <QVBoxLayout>

#include <algorithm>

#include "W_Procs_Window.h"
#include "W_Strings.h"
#include "XG_Graph_Ballon.h"
#include "XG_RangeForm_Combos.h"

namespace {

int32_t& BallonLegends_LastTab() {
  static int32_t tab = 0;
  return tab;
}

std::string BallonLegends_Trimmed(const TMTEdit* aEdit) { return aEdit->text().trimmed().toStdString(); }
// The loaded text is trimmed like the edit's text, so blanks or a line end at its edges don't
// count as a change: "Level\n" and "Level" compare equal.
std::string BallonLegends_Trim(const std::string& aText) {
  return QString::fromStdString(aText).trimmed().toStdString();
}

}  // namespace

TForm_BallonLegends::TForm_BallonLegends(TWGraph_Ballon& aGraph) : TForm_HelpBase(&aGraph), FGraph(aGraph) {
  setWindowTitle(QStringLiteral("Edit Legends"));
  SetHelpContext(1420);
  setMinimumWidth(420);
  auto* layout = new QVBoxLayout(this);
  FTabs = new QTabWidget(this);
  layout->addWidget(FTabs);

  FPage_Graph = new QWidget(FTabs);
  auto* gl = new QFormLayout(FPage_Graph);
  FNEd_GraphCaption = new TMTEdit(FPage_Graph);
  gl->addRow(QStringLiteral("Caption of Graph"), FNEd_GraphCaption);

  // The box is created even without a sibling handler and then hidden, so Write_Legend gets a
  // valid pointer for each axis and tests isHidden instead.
  auto siblings = [&](QWidget* page, const char* caption) {
    auto* c = new QCheckBox(QString::fromUtf8(caption), page);
    c->setVisible(FGraph.HasNotifyLegendForSibling());
    return c;
  };

  FPage_Parameter = new QWidget(FTabs);
  auto* xl = new QFormLayout(FPage_Parameter);
  xl->addRow(new QLabel(QStringLiteral("Parameter (data-abscissa)"), FPage_Parameter));
  FEdit_xLegend = new TMTEdit(FPage_Parameter);
  xl->addRow(QStringLiteral("Legend"), FEdit_xLegend);
  FCombo_xUnits = new QComboBox(FPage_Parameter);
  auto* xFill = new QPushButton(QStringLiteral("&Auto"), FPage_Parameter);
  auto* xRow = new QHBoxLayout();
  xRow->addWidget(FCombo_xUnits, 1);
  xRow->addWidget(xFill);
  xl->addRow(QStringLiteral("Units"), xRow);
  FCheck_xSiblings = siblings(FPage_Parameter, "Assign to sibling as well");
  xl->addRow(FCheck_xSiblings);

  FPage_Angular = new QWidget(FTabs);
  auto* yl = new QFormLayout(FPage_Angular);
  FEdit_yLegend = new TMTEdit(FPage_Angular);
  yl->addRow(QStringLiteral("Legend"), FEdit_yLegend);
  FCheck_ySiblings = siblings(FPage_Angular, "Assign to sibling as well");
  yl->addRow(FCheck_ySiblings);

  FPage_Values = new QWidget(FTabs);
  auto* zl = new QFormLayout(FPage_Values);
  zl->addRow(new QLabel(QStringLiteral("Ordinate"), FPage_Values));
  FEdit_zLegend = new TMTEdit(FPage_Values);
  zl->addRow(QStringLiteral("Legend"), FEdit_zLegend);
  FCombo_zUnits = new QComboBox(FPage_Values);
  auto* zFill = new QPushButton(QStringLiteral("&Auto"), FPage_Values);
  auto* zRow = new QHBoxLayout();
  zRow->addWidget(FCombo_zUnits, 1);
  zRow->addWidget(zFill);
  zl->addRow(QStringLiteral("Units"), zRow);
  FCheck_zSiblings = siblings(FPage_Values, "Assign to siblings as well");
  zl->addRow(FCheck_zSiblings);
  FLabel_dBLevelHint = new QLabel(
      QStringLiteral("Note: Currently the fundamental unit is not visible because Bode-Type is set to dB-Level."),
      FPage_Values);
  FLabel_dBLevelHint->setWordWrap(true);
  zl->addRow(FLabel_dBLevelHint);
  // The combos need their items before SetParam can select the loaded units.
  Fill_UnitTypeCombos({FCombo_xUnits, FCombo_zUnits}, {});

  // The caption tab shifts the others: "Parameter" is index 1 with it and 0 without. SetParam
  // therefore opens an axis page by widget, which works in both cases.
  if (FGraph.HasGraphCaption()) {
    FTabs->addTab(FPage_Graph, QStringLiteral("Graph"));
  } else {
    FPage_Graph->hide();  // not a page: kept only for its edit
  }
  FTabs->addTab(FPage_Parameter, QStringLiteral("Parameter"));
  FTabs->addTab(FPage_Angular, QStringLiteral("Angular"));
  FTabs->addTab(FPage_Values, QStringLiteral("Values"));

  auto* buttons = new QHBoxLayout();
  buttons->addStretch();
  auto* ok = new QPushButton(QStringLiteral("OK"), this);
  ok->setDefault(true);
  auto* cancel = new QPushButton(QStringLiteral("Cancel"), this);
  auto* help = new QPushButton(QStringLiteral("&Help"), this);
  buttons->addWidget(ok);
  buttons->addWidget(cancel);
  buttons->addWidget(help);
  layout->addLayout(buttons);
  // The code passed to done becomes the result of exec; Execute_BallonLegendsForm writes back on 1
  // and discards the edits on anything else.
  connect(ok, &QPushButton::clicked, this, [this] { done(1); });
  connect(cancel, &QPushButton::clicked, this, [this] { done(2); });
  connect(help, &QPushButton::clicked, this, [this] { ShowHelp(); });
  connect(xFill, &QPushButton::clicked, this, [this] { Set_LegendEditFromUnitCombo(FCombo_xUnits, FEdit_xLegend); });
  connect(zFill, &QPushButton::clicked, this, [this] { Set_LegendEditFromUnitCombo(FCombo_zUnits, FEdit_zLegend); });
}

// FTabs still exists here, because Qt deletes child widgets in the base destructor, after this
// body. The index is stored after Cancel too.
TForm_BallonLegends::~TForm_BallonLegends() { BallonLegends_LastTab() = FTabs->currentIndex(); }

void TForm_BallonLegends::SetParam(TGraphLegendItemTypes aLegendType) {
  FLegendType = aLegendType;
  if (FGraph.HasGraphCaption()) {
    FLoadedCaption = FGraph.GraphCaption();
    FNEd_GraphCaption->setText(QString::fromStdString(FLoadedCaption));
  }
  const TGraphAxisTypes axes[3] = {TGraphAxisTypes::gar_xAxis, TGraphAxisTypes::gar_yAxis, TGraphAxisTypes::gar_zAxis};
  TMTEdit* edits[3] = {FEdit_xLegend, FEdit_yLegend, FEdit_zLegend};
  for (int i = 0; i < 3; ++i) {
    const TGraphLegendFormatRec fmt = FGraph.Get_LegendFormat(axes[i], true);
    FLoaded[i] = fmt.LegendStr;
    FLoadedUnit[i] = fmt.DeciUnits.U;
    edits[i]->setText(QString::fromStdString(fmt.LegendStr));
  }
  Select_UnitTypeInCombo(FLoadedUnit[0], FCombo_xUnits);
  Select_UnitTypeInCombo(FLoadedUnit[2], FCombo_zUnits);
  FLabel_dBLevelHint->setVisible(FGraph.GetzBodeType() == btLevel || FGraph.GetzBodeType() == btLevelPhase);

  TMTEdit* focus = nullptr;
  switch (aLegendType) {
    case TGraphLegendItemTypes::glt_Number:
      // The stored index may come from a dialog with the caption tab: 3 is valid among four tabs,
      // but is clamped to 2 when there are three.
      FTabs->setCurrentIndex(std::clamp(BallonLegends_LastTab(), 0, FTabs->count() - 1));
      break;
    case TGraphLegendItemTypes::glt_xAxis:
      FTabs->setCurrentWidget(FPage_Parameter);
      focus = FEdit_xLegend;
      break;
    case TGraphLegendItemTypes::glt_yAxis:
      FTabs->setCurrentWidget(FPage_Angular);
      focus = FEdit_yLegend;
      break;
    case TGraphLegendItemTypes::glt_zAxis:
      FTabs->setCurrentWidget(FPage_Values);
      focus = FEdit_zLegend;
      break;
    default:
      break;
  }
  // Reopening on a remembered axis page leaves focus null, so Qt's default focus applies there.
  if (FTabs->currentWidget() == FPage_Graph) focus = FNEd_GraphCaption;
  if (focus != nullptr) focus->setFocus();
}

// The y axis has no unit combo and passes null for aUnits. The loaded unit then stands in, so the
// unit comparison can't trigger a write.
void TForm_BallonLegends::Write_Legend(TGraphAxisTypes aAxis,
                                       const TMTEdit* aEdit,
                                       const QComboBox* aUnits,
                                       const std::string& aLoaded,
                                       TUnitTypes aLoadedUnit,
                                       const QCheckBox* aSiblings) {
  const std::string text = BallonLegends_Trimmed(aEdit);
  const TUnitTypes unit = aUnits != nullptr ? Get_ComboUnitType(aUnits) : aLoadedUnit;
  if (text != BallonLegends_Trim(aLoaded) || unit != aLoadedUnit) {
    // The record is fetched again so that its fields not edited here go back unchanged.
    TGraphLegendFormatRec fmt = FGraph.Get_LegendFormat(aAxis, false);
    fmt.DeciUnits.U = unit;
    // With only the unit changed, LegendStr keeps the graph's own text, including a line end such
    // as in "Level\n" that the trimmed edit text has lost. An emptied edit does count as a change
    // and stores an empty legend.
    if (text != BallonLegends_Trim(aLoaded)) fmt.LegendStr = text;
    FGraph.Set_LegendFormat(aAxis, fmt);
  }
  // isHidden is true just for a box hidden explicitly, so a checked box on a tab in the background
  // still counts; isVisible would be false there. The call follows the write, so the graph already
  // holds the new format, and it is made even if nothing was changed.
  if (!aSiblings->isHidden() && aSiblings->isChecked()) FGraph.NotifyLegendForSibling(aAxis);
}

void TForm_BallonLegends::GetParam() {
  if (FGraph.HasGraphCaption()) {
    const std::string caption = BallonLegends_Trimmed(FNEd_GraphCaption);
    if (caption != BallonLegends_Trim(FLoadedCaption)) FGraph.SetGraphCaption(caption);
  }
  Write_Legend(TGraphAxisTypes::gar_xAxis, FEdit_xLegend, FCombo_xUnits, FLoaded[0], FLoadedUnit[0], FCheck_xSiblings);
  Write_Legend(TGraphAxisTypes::gar_yAxis, FEdit_yLegend, nullptr, FLoaded[1], FLoadedUnit[1], FCheck_ySiblings);
  Write_Legend(TGraphAxisTypes::gar_zAxis, FEdit_zLegend, FCombo_zUnits, FLoaded[2], FLoadedUnit[2], FCheck_zSiblings);
}

// True means OK was pressed, even if no value differed and nothing was written.
bool Execute_BallonLegendsForm(TWGraph_Ballon& aGraph, TGraphLegendItemTypes aLegendType, int32_t aPlaceMode) {
  TForm_BallonLegends form(aGraph);
  Place_FormNextToControl(&aGraph, &form, aPlaceMode);
  form.SetParam(aLegendType);
  if (form.exec() != 1) return false;
  form.GetParam();
  return true;
}
