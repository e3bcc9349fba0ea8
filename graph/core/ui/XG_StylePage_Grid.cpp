/*
 * Edits a layout style's sizing, grid styles and log-axis options on a page with three tabs, and
 * offers a small dialog for choosing a frame type. The third tab embeds a separate colours page,
 * to which the sizing page passes on loading, saving, resetting and the host's handlers. Set_Param
 * fills the controls from the style and Get_Param writes them back; in between, changes are only
 * reported. Whether the aspect ratio field is enabled follows from the sizing choice and decides
 * if its number is checked and stored, so this state must be refreshed after each load.
 */
#include "XG_StylePage_Grid.h"

#include <QButtonGroup>
#include <QCheckBox>
#include <QGridLayout>
#include <QHBoxLayout>
#include <QLabel>
#include <QPushButton>
#include <QTabWidget>
#include <QVBoxLayout>

#include "MTNEdit.h"
#include "XG_GraphStyles.h"
#include "XG_Utils_Gui.h"

namespace xg_style_grid {

// The tab the user chose last, reopened by every Set_Param while the program runs.
int32_t gLastGridSizingTab = 0;

// One button of a grid style group. The value becomes the button's id in its QButtonGroup, and
// loading and saving convert between that id and the enum.
struct ButtonDef {
  const char* caption;
  int32_t value;  // the ordinal of the grid style
};

}  // namespace xg_style_grid

// ---------------------------------------------------------------------------------------------------------------
// TForm_Style_LayoutGridFrameType

TForm_Style_LayoutGridFrameType::TForm_Style_LayoutGridFrameType(QWidget* aOwner)
    : TForm_HelpBase(aOwner, Qt::Dialog | Qt::WindowTitleHint | Qt::WindowCloseButtonHint), FOwner(aOwner) {
  setWindowTitle(QStringLiteral("Frame Type"));
  SetHelpContext(1180);
  // The captions must stay in the order of the TGraphFrameTypes ordinals, because Set_Param and
  // Get_Param cast between item index and enum.
  Radio_FrameType = new RadioGroup(QString(),
                                   {QStringLiteral("Line"), QStringLiteral("Transparent"), QStringLiteral("Lowered"),
                                    QStringLiteral("Raised"), QStringLiteral("Groove"), QStringLiteral("Bump")},
                                   2, this);
  const StyleDialogButtons buttons = Create_StyleDialogButtons(this);
  Button_Apply = buttons.Apply;
  Button_Close = buttons.Close;
  Button_ShowGraph = buttons.ShowGraph;
  connect(Button_Apply, &QPushButton::clicked, this, [this] { Button_Apply_Click(); });
  connect(Button_ShowGraph, &QPushButton::clicked, this, [this] { Button_ShowGraph_Click(); });
  auto* layout = new QVBoxLayout(this);
  layout->addWidget(Radio_FrameType);
  layout->addLayout(buttons.Layout);
}

void TForm_Style_LayoutGridFrameType::Set_Param(TGraphFrameTypes aFrameType) {
  Radio_FrameType->SetItemIndex(static_cast<int32_t>(aFrameType));
}

TGraphFrameTypes TForm_Style_LayoutGridFrameType::Get_Param() const {
  const int32_t index = Radio_FrameType->ItemIndex();
  // Without a choice the index is -1, which is no valid frame type, so the plain line is returned.
  return index >= 0 ? static_cast<TGraphFrameTypes>(index) : TGraphFrameTypes::gft_Line;
}

void TForm_Style_LayoutGridFrameType::Button_Apply_Click() {
  // The dialog hands itself to the page, which can then fetch the choice with Get_Param. If the
  // owner is null or of another class the cast gives null and Apply does nothing.
  if (auto* page = dynamic_cast<TForm_Style_LayoutGridColors*>(FOwner.data())) page->EditDialog_FrameType_Apply(this);
}

void TForm_Style_LayoutGridFrameType::Button_ShowGraph_Click() { Post_ShowTestGraph(FOwner); }

// ---------------------------------------------------------------------------------------------------------------
// TForm_Style_LayoutGridSizing

TForm_Style_LayoutGridSizing::TForm_Style_LayoutGridSizing(QWidget* parent) : TForm_Style_LayoutBase(parent) {
  setWindowTitle(QStringLiteral("Size & Grid"));
  SetHelpContext(2150);
  PageControl = new QTabWidget(this);
  Tab_Size = new QWidget(PageControl);
  Tab_Grid = new QWidget(PageControl);
  Tab_Colors = new QWidget(PageControl);
  // The order of the tabs fixes the numbers kept in gLastGridSizingTab: 0 is Size, 1 Grid, 2
  // Colors.
  PageControl->addTab(Tab_Size, QStringLiteral("Size"));
  PageControl->addTab(Tab_Grid, QStringLiteral("Grid"));
  PageControl->addTab(Tab_Colors, QStringLiteral("Colors"));
  Create_SizeTab();
  Create_GridTab();
  FForm_GridColors = new TForm_Style_LayoutGridColors(Tab_Colors);
  FForm_GridColors->setFont(font());
  auto* colorsLayout = new QVBoxLayout(Tab_Colors);
  colorsLayout->setContentsMargins(0, 0, 0, 0);
  colorsLayout->addWidget(FForm_GridColors);
  FForm_GridColors->setVisible(true);
  // Connected only after the tabs were added, because adding the first one makes it current and
  // would overwrite the remembered tab with 0. Since currentChanged also fires for
  // setCurrentIndex, the FIsInternal test keeps Set_ActiveTab from being recorded as a choice.
  connect(PageControl, &QTabWidget::currentChanged, this, [this](int index) {
    if (!FIsInternal) xg_style_grid::gLastGridSizingTab = index;
  });

  Button_Reset = new QPushButton(QStringLiteral("&Reset to ancestor"), this);
  // No buddy: the label shows style names as they are, an ampersand included.
  Label_Reset = new QLabel(QStringLiteral("Reset to ancestor"), this);
  Label_Reset->setTextFormat(Qt::PlainText);
  connect(Button_Reset, &QPushButton::clicked, this, [this] { Button_Reset_Click(); });
  Button_Reset->setEnabled(false);
  Label_Reset->setEnabled(false);
  auto* reset = new QHBoxLayout;
  reset->addWidget(Button_Reset);
  reset->addWidget(Label_Reset, 1);
  auto* layout = new QVBoxLayout(this);
  layout->addWidget(PageControl, 1);
  layout->addLayout(reset);
}

void TForm_Style_LayoutGridSizing::Create_SizeTab() {
  // Item 0 and item 1 are cast to and from TGraphSizingTypes, so the captions must follow its
  // ordinals.
  Radio_Sizing = new RadioGroup(QString(), {QStringLiteral("To window"), QStringLiteral("Aspect ratio")}, 1, Tab_Size);
  Radio_Sizing->OnClick = [this] { Ctrls_Change(Radio_Sizing); };
  auto* label = new QLabel(QStringLiteral("Aspect &ratio"), Tab_Size);
  NEd_AspectRatio = new TMTNEdit(Tab_Size);
  // The ratio is height divided by width: 0.5 gives a plot half as high as it is wide. The limits
  // 0.1 and 10 lie equally far from 1 on a logarithmic scale, which suits the logarithmic spin
  // steps.
  NEd_AspectRatio->Set_Range(0.1, 10);
  NEd_AspectRatio->SetAA_Decimals(3);
  NEd_AspectRatio->SetAA_Units(ut_SCI);
  NEd_AspectRatio->SetAA_Spin(sed_log);
  NEd_AspectRatio->SetAA_SpinLogMin(0.1);
  // A blank field must not count as zero, which lies below the lower limit of 0.1.
  NEd_AspectRatio->SetAA_BlankAsZero(false);
  NEd_AspectRatio->SetAA_CaptionLabel(label);
  label->setBuddy(NEd_AspectRatio);
  Label_AspectRatio_Info = new QLabel(
      QStringLiteral("Aspect ratio of Cartesian and contour plot.\nAspect ratio =  Height/Width."), Tab_Size);
  auto* edit = new QHBoxLayout;
  edit->addWidget(label);
  edit->addWidget(NEd_AspectRatio);
  edit->addStretch(1);
  auto* layout = new QVBoxLayout(Tab_Size);
  layout->addWidget(Radio_Sizing);
  layout->addLayout(edit);
  layout->addWidget(Label_AspectRatio_Info);
  layout->addStretch(1);
}

// Builds the four button groups from one table and records each in FGridGroups, which loading,
// saving and Ctrls_Change then walk through, so they need no code per graph type except for the
// balloon's separate field.
void TForm_Style_LayoutGridSizing::Create_GridTab() {
  using xg_style_grid::ButtonDef;
  struct GroupDef {
    const char* title;
    int32_t groupIndex;
    TGraphTypes graphType;
    std::vector<ButtonDef> buttons;
  };
  // The values are enum ordinals and need not cover the whole enum: the polar and contour groups
  // offer just 0 and 1.
  const GroupDef groups[] = {
      {"Cartesian",
       100,
       TGraphTypes::gt_Cartesian,
       {{"Outside + Lines", 0}, {"Outside + Ticks", 1}, {"Inside + Lines", 2}, {"Inside + Ticks", 3}}},
      {"Polar", 200, TGraphTypes::gt_Polar, {{"Lines", 0}, {"Ticks", 1}}},
      {"Contour", 300, TGraphTypes::gt_Contour, {{"Lines", 0}, {"Ticks", 1}}},
      {"Balloon",
       400,
       TGraphTypes::gt_Ballon,
       {{"Grid and Label", 0}, {"Labels only", 1}, {"Grid only", 2}, {"None", 3}}},
  };
  auto* layout = new QGridLayout(Tab_Grid);
  // The loop is bounded by FGridGroups, so the table must have at least as many entries as that
  // array.
  for (std::size_t g = 0; g < FGridGroups.size(); ++g) {
    const GroupDef& def = groups[g];
    auto* box = new QGroupBox(QString::fromLatin1(def.title), Tab_Grid);
    auto* boxLayout = new QVBoxLayout(box);
    auto* buttons = new QButtonGroup(box);
    buttons->setExclusive(true);
    for (const ButtonDef& b : def.buttons) {
      auto* button = new QPushButton(QString::fromLatin1(b.caption), box);
      button->setCheckable(true);
      // The id is given explicitly because QButtonGroup would otherwise assign negative ids, which
      // ButtonsToGridStyles takes for "no button down".
      buttons->addButton(button, b.value);
      boxLayout->addWidget(button);
    }
    boxLayout->addStretch(1);
    // buttonClicked is not emitted by setChecked, so loading a style does not end up in
    // Ctrls_Change.
    connect(buttons, &QButtonGroup::buttonClicked, this, [this](QAbstractButton* b) { Ctrls_Change(b); });
    FGridGroups[g] = GridGroup{box, buttons, def.groupIndex, def.graphType};
    layout->addWidget(box, 0, static_cast<int>(g));
  }
  auto* logDyn = new QGroupBox(QStringLiteral("Density of log-axis size-dependend, for:"), Tab_Grid);
  Check_LogDyn = logDyn;
  auto* logLayout = new QVBoxLayout(logDyn);
  Check_LogDynAbsc = new QCheckBox(QStringLiteral("Abscissa"), logDyn);
  Check_LogDynOrdi = new QCheckBox(QStringLiteral("Ordinates"), logDyn);
  logLayout->addWidget(Check_LogDynAbsc);
  logLayout->addWidget(Check_LogDynOrdi);
  for (QCheckBox* c : {Check_LogDynAbsc, Check_LogDynOrdi})
    connect(c, &QCheckBox::clicked, this, [this] { Check_LogDyn_Change(); });
  auto* balloon = new QGroupBox(QStringLiteral("Balloon Plot"), Tab_Grid);
  auto* balloonLayout = new QVBoxLayout(balloon);
  Check_ShowCoordAxis = new QCheckBox(QStringLiteral("Show coordinate axis"), balloon);
  balloonLayout->addWidget(Check_ShowCoordAxis);
  connect(Check_ShowCoordAxis, &QCheckBox::clicked, this, [this] { Ctrls_Change(Check_ShowCoordAxis); });
  layout->addWidget(logDyn, 1, 0, 1, 2);
  layout->addWidget(balloon, 1, 2, 1, 2);
  layout->setRowStretch(2, 1);
}

// The order matters: the base call comes before FStyle is used, and the aspect ratio field is
// enabled or disabled after Load_Controls has set the sizing choice. The colours page gets the
// same two styles, so both work on one record.
void TForm_Style_LayoutGridSizing::Set_Param(TGraphStyle_Layout* aStyle, TGraphStyle_Layout* aStyleAncestor) {
  TForm_Style_LayoutBase::Set_Param(aStyle, aStyleAncestor);
  Update_ResetControls(Button_Reset, Label_Reset, "Reset \"%s\" to ancestor-style \"%s\"");
  if (FStyle != nullptr) Load_Controls(*FStyle);
  FForm_GridColors->Set_Param(aStyle, aStyleAncestor);
  Update_AspectRatioEnabled();
  Set_ActiveTab(xg_style_grid::gLastGridSizingTab);
}

// Reopens a tab without recording it as the user's choice. An index outside the existing tabs
// leaves the current one open.
void TForm_Style_LayoutGridSizing::Set_ActiveTab(int32_t aIndex) {
  InternalScope internal(FIsInternal);
  if (aIndex >= 0 && aIndex < PageControl->count()) PageControl->setCurrentIndex(aIndex);
}

// Used for the edited style and for its ancestor. It does not touch the enabled state of the
// aspect ratio field, so callers must run Update_AspectRatioEnabled afterwards.
void TForm_Style_LayoutGridSizing::Load_Controls(const TGraphStyle_Layout& aStyle) {
  InternalScope internal(FIsInternal);
  GridStylesToButtons(aStyle.FGrid);
  Check_LogDynAbsc->setChecked(aStyle.FGrid.LogDynAbsc);
  Check_LogDynOrdi->setChecked(aStyle.FGrid.LogDynOrdi);
  Check_ShowCoordAxis->setChecked(aStyle.FGrid.ShowCoordAxisBallon);
  NEd_AspectRatio->SetNumber(aStyle.FGrid.AspectRatio);
  Radio_Sizing->SetItemIndex(static_cast<int32_t>(aStyle.FGrid.SizingType));
}

void TForm_Style_LayoutGridSizing::GridStylesToButtons(const TStyleGridStyleRec& aGrid) {
  for (const GridGroup& g : FGridGroups) {
    // The balloon plot has its own field and enum; the other types share the array GridStyles,
    // indexed by graph type.
    const int32_t value = g.graphType == TGraphTypes::gt_Ballon ? static_cast<int32_t>(aGrid.GridStyleBallon)
                                                                : static_cast<int32_t>(aGrid.GridStyles[g.graphType]);
    // A value without a button (an inside style of the polar grid) leaves the group as it is.
    if (QAbstractButton* b = g.buttons->button(value)) b->setChecked(true);
    // Needed here because setChecked does not lead to Ctrls_Change, which refreshes the fonts
    // after a click.
    Update_GroupButtonFonts(g.box);
  }
}

// The reverse of GridStylesToButtons: with "Ticks" down in the Contour group the checked id is 1,
// which is stored as the contour entry of GridStyles.
void TForm_Style_LayoutGridSizing::ButtonsToGridStyles(TStyleGridStyleRec& aGrid) const {
  for (const GridGroup& g : FGridGroups) {
    const int32_t id = g.buttons->checkedId();
    if (id < 0) continue;  // no button down: the field stays
    if (g.graphType == TGraphTypes::gt_Ballon)
      aGrid.GridStyleBallon = static_cast<TGridStyleBallonTypes>(id);
    else
      aGrid.GridStyles[g.graphType] = static_cast<TGridStyleTypes>(id);
  }
}

void TForm_Style_LayoutGridSizing::Get_Param(TGraphStyle_Layout* aStyle) {
  if (aStyle == nullptr) return;
  TStyleGridStyleRec& grid = aStyle->FGrid;
  // While sizing follows the window the field is disabled and the stored ratio is kept, ready for
  // a switch back. An invalid number also leaves it unchanged.
  if (NEd_AspectRatio->isEnabled()) {
    double value = grid.AspectRatio;
    if (NEd_AspectRatio->GetNumber(value, false)) grid.AspectRatio = value;
  }
  ButtonsToGridStyles(grid);
  grid.LogDynAbsc = Check_LogDynAbsc->isChecked();
  grid.LogDynOrdi = Check_LogDynOrdi->isChecked();
  grid.ShowCoordAxisBallon = Check_ShowCoordAxis->isChecked();
  if (Radio_Sizing->ItemIndex() >= 0) grid.SizingType = static_cast<TGraphSizingTypes>(Radio_Sizing->ItemIndex());
  // The colours page writes its share into the same style, so one call to Get_Param saves all
  // three tabs.
  FForm_GridColors->Get_Param(aStyle);
}

bool TForm_Style_LayoutGridSizing::Can_Close() {
  // A disabled field cannot keep the page from closing, whatever text is left in it.
  return !NEd_AspectRatio->isEnabled() || NEd_AspectRatio->CanClose(true);
}

void TForm_Style_LayoutGridSizing::Show_Error() {
  TForm_Style_LayoutBase::Show_Error();
  // The exact opposite of the condition in Can_Close, so an error is shown just when this page
  // refuses to close.
  if (NEd_AspectRatio->isEnabled() && !NEd_AspectRatio->CanClose(true)) {
    // The field sits on the Size tab, which has to be in front before the field is asked to show
    // its error.
    PageControl->setCurrentWidget(Tab_Size);
    (void)NEd_AspectRatio->CanClose(false);
  }
}

void TForm_Style_LayoutGridSizing::Link_SubForms(QWidget* aForm_Host,
                                                 QWidget* aPanel_Error,
                                                 TNotifyBooleanEvent aNEd_OnChangeEx,
                                                 TNotifyEvent aNEd_ReturnPressed,
                                                 TNotifyEvent aNEd_OnExit,
                                                 TNotifyEvent aSubControls_OnClick,
                                                 TGraphTypeEvent aGraphType_Changed) {
  // The same handlers go to the base and then to the embedded page, so they must not be moved away
  // in the first call. Without the second call the colours page would not get the host's handlers.
  TForm_Style_LayoutBase::Link_SubForms(aForm_Host, aPanel_Error, aNEd_OnChangeEx, aNEd_ReturnPressed, aNEd_OnExit,
                                        aSubControls_OnClick, aGraphType_Changed);
  FForm_GridColors->Link_SubForms(aForm_Host, aPanel_Error, aNEd_OnChangeEx, aNEd_ReturnPressed, aNEd_OnExit,
                                  aSubControls_OnClick, aGraphType_Changed);
}

TColor TForm_Style_LayoutGridSizing::Get_DialogCurveBkColor() const {
  return FForm_GridColors->Get_DialogCurveBkColor();
}

// Sender decides what else is reported besides the general change. A click on "Ticks" in the Polar
// group refreshes that group's fonts, reports the polar graph type and then the change itself;
// Radio_Sizing matches no group and leads only to the last two steps.
void TForm_Style_LayoutGridSizing::Ctrls_Change(QObject* Sender) {
  for (const GridGroup& g : FGridGroups) {
    auto* button = qobject_cast<QAbstractButton*>(Sender);
    // A button outside the groups, such as Check_ShowCoordAxis, has a null group() and so matches
    // none of them.
    if (button != nullptr && button->group() == g.buttons) {
      Update_GroupButtonFonts(g.box);
      Do_GraphTypeChanged(g.graphType);
    }
  }
  // The coordinate axis setting belongs to the balloon plot, so that graph type is reported
  // although the box is in no button group.
  if (Sender == Check_ShowCoordAxis) Do_GraphTypeChanged(TGraphTypes::gt_Ballon);
  Update_AspectRatioEnabled();
  Do_SubControlsOnClick();
}

void TForm_Style_LayoutGridSizing::Check_LogDyn_Change() {
  Update_AspectRatioEnabled();
  Do_SubControlsOnClick();
}

// Takes the ancestor's values into the controls, and the style changes only with the next
// Get_Param. Load_Controls does not reach the colours page, which therefore has to be reset
// separately.
void TForm_Style_LayoutGridSizing::Button_Reset_Click() {
  if (!HasStyleAncestor()) return;
  Load_Controls(*FStyleAncestor);
  FForm_GridColors->Reset_Param();
  Update_AspectRatioEnabled();
  Do_SubControlsOnClick();
}

// More than a matter of looks: Get_Param, Can_Close and Show_Error all ask whether the field is
// enabled before they consider its number.
void TForm_Style_LayoutGridSizing::Update_AspectRatioEnabled() {
  NEd_AspectRatio->setEnabled(Radio_Sizing->ItemIndex() == static_cast<int32_t>(TGraphSizingTypes::gsz_AspectRatio));
}
