/*
 * Two numbers travel between a layout style's FRangeLevel record and two numeric edits. Set_Param
 * hands the styles to the base class and then fills the edits; Get_Param writes the edits back.
 * Can_Close and Show_Error run the same check, once silently and once with a message. A reset
 * merely refills the edits from the ancestor, so the ancestor's numbers reach the style through
 * Get_Param. The chosen tab sits in a function-level static that the constructor's handler writes
 * and Set_Param reads.
 */
#include "XG_Style_LayoutRangeLevels_Form.h"

#include <QGridLayout>
#include <QHBoxLayout>
#include <QLabel>
#include <QPushButton>
#include <QTabWidget>
#include <QVBoxLayout>

#include <algorithm>

#include "MTNEdit.h"
#include "XG_GraphStyles.h"

namespace xg_rangelevels_page {

int32_t& RangeLevelsTab() {
  static int32_t tab = 0;
  return tab;
}

// Both edits share the lower limit 0; the caller picks unit, ceiling and spin step: 400 in steps
// of 1 for the dB range, 200 in steps of 0.1 for the decades.
void Setup_Edit(TMTNEdit* e, TUnitTypes aUnits, double aMax, double aSpinStep) {
  e->SetAA_Units(aUnits);
  e->SetAA_Decimals(3);
  e->SetAA_MinLimit(0.0);
  e->SetAA_MaxLimit(aMax);
  e->SetAA_BlankAsZero(true);
  e->SetAA_Spin(sed_lin);
  e->SetAA_SpinLinStep(aSpinStep);
}

// The value to store: the edit's number, 0 for a blank or unreadable edit.
double Read(TMTNEdit* e) {
  double v = 0.0;
  return e->GetNumber(v, true) ? v : 0.0;
}

}  // namespace xg_rangelevels_page

namespace rl = xg_rangelevels_page;

TForm_Style_LayoutRangeLevels::TForm_Style_LayoutRangeLevels(QWidget* parent) : TForm_Style_LayoutBase(parent) {
  setWindowTitle(QStringLiteral("Range Levels"));
  SetHelpContext(2115);

  PageControl = new QTabWidget(this);
  auto* tab = new QWidget(PageControl);
  PageControl->addTab(tab, QStringLiteral("Range Levels"));
  // Connected after addTab, because adding the first tab makes it current and emits
  // currentChanged, which would overwrite the remembered tab. Qt reports -1 when no tab is
  // current; that is not remembered.
  connect(PageControl, &QTabWidget::currentChanged, this, [](int t) {
    if (t >= 0) rl::RangeLevelsTab() = t;
  });

  NEd_RL_FixeddB = new TMTNEdit(tab);
  NEd_RL_FixeddB->setObjectName(QStringLiteral("NEd_RL_FixeddB"));
  auto* dBUnit = new QLabel(tab);
  NEd_RL_FixeddB->SetAA_UnitLabel(dBUnit);
  rl::Setup_Edit(NEd_RL_FixeddB, ut_Level, 400.0, 1.0);
  auto* dBLabel = new QLabel(QStringLiteral("&Fixed dB range"), tab);
  dBLabel->setBuddy(NEd_RL_FixeddB);
  NEd_RL_FixeddB->SetAA_CaptionLabel(dBLabel);
  auto* dBNote = new QLabel(
      QStringLiteral("Used for maximizing an ordinate-range when Bode-type is Level:\n  Min = Max - Fixed range"), tab);

  NEd_RL_FixedDecades = new TMTNEdit(tab);
  NEd_RL_FixedDecades->setObjectName(QStringLiteral("NEd_RL_FixedDecades"));
  rl::Setup_Edit(NEd_RL_FixedDecades, ut_SCI, 200.0, 0.1);
  auto* decLabel = new QLabel(QStringLiteral("Fixed decades"), tab);
  decLabel->setBuddy(NEd_RL_FixedDecades);
  NEd_RL_FixedDecades->SetAA_CaptionLabel(decLabel);
  auto* decNote = new QLabel(QStringLiteral("Used for maximizing an ordinate-range on logarithmic axis-types:\n"
                                            "  Min = Max/10^Fixed decades"),
                             tab);
  auto* blankNote =
      new QLabel(QStringLiteral("If left blank then the total range of all data-sets is used on maximizing."), tab);
  blankNote->setWordWrap(true);

  auto* grid = new QGridLayout(tab);
  grid->addWidget(dBLabel, 0, 0);
  grid->addWidget(NEd_RL_FixeddB, 0, 1);
  grid->addWidget(dBUnit, 0, 2);
  grid->addWidget(dBNote, 1, 0, 1, 4);
  grid->addWidget(decLabel, 2, 0);
  grid->addWidget(NEd_RL_FixedDecades, 2, 1);
  grid->addWidget(decNote, 3, 0, 1, 4);
  grid->addWidget(blankNote, 4, 0, 1, 4);
  grid->setColumnStretch(3, 1);
  grid->setRowStretch(5, 1);
  for (QWidget* e : {static_cast<QWidget*>(NEd_RL_FixeddB), static_cast<QWidget*>(NEd_RL_FixedDecades)})
    e->setFixedWidth(120);

  QHBoxLayout* resetRow = Create_AncestorResetRow(Button_Reset, Label_Reset, [this] { Button_Reset_Click(); });
  auto* layout = new QVBoxLayout(this);
  layout->addWidget(PageControl, 1);
  layout->addLayout(resetRow);
}

void TForm_Style_LayoutRangeLevels::Set_Param(TGraphStyle_Layout* aStyle, TGraphStyle_Layout* aStyleAncestor) {
  // The base takes the two styles first, since the reset controls and Load_FromStyle below work
  // from them.
  TForm_Style_LayoutBase::Set_Param(aStyle, aStyleAncestor);
  Update_ResetLabel();
  Load_FromStyle(false);
  PageControl->setCurrentIndex(std::clamp(rl::RangeLevelsTab(), 0, PageControl->count() - 1));
}

void TForm_Style_LayoutRangeLevels::Update_ResetLabel() {
  Label_Reset->setText(QStringLiteral("&Reset to ancestor"));
  Update_ResetControls(Button_Reset, Label_Reset, "Reset \"%s\" to ancestor \"%s\"");
}

void TForm_Style_LayoutRangeLevels::Load_FromStyle(bool aFromAncestor) {
  const TGraphStyle_Layout* source = Get_StyleOrAncestor(aFromAncestor);
  // Without a source the edits keep what they show.
  if (source == nullptr) return;
  const InternalScope internal(FIsInternal);
  // Blank as zero: a stored 0 shows as a blank edit.
  NEd_RL_FixeddB->SetNumber(source->FRangeLevel.FixeddB);
  NEd_RL_FixedDecades->SetNumber(source->FRangeLevel.FixedDecades);
}

void TForm_Style_LayoutRangeLevels::Button_Reset_Click() {
  // Load_FromStyle fills the edits under FIsInternal, so the change is announced explicitly, after
  // the new numbers are in place.
  if (!HasStyleAncestor()) return;
  Load_FromStyle(true);
  Do_SubControlsOnClick();
}

void TForm_Style_LayoutRangeLevels::Get_Param(TGraphStyle_Layout* aStyle) {
  // The target is the style passed in, which need not be the one given to Set_Param; only these
  // two fields are written.
  if (aStyle == nullptr) return;
  aStyle->FRangeLevel.FixeddB = rl::Read(NEd_RL_FixeddB);
  aStyle->FRangeLevel.FixedDecades = rl::Read(NEd_RL_FixedDecades);
}

bool TForm_Style_LayoutRangeLevels::Check_Edits(bool aQuiet) {
  for (TMTNEdit* e : {NEd_RL_FixeddB, NEd_RL_FixedDecades})
    if (!e->CanClose(aQuiet)) return false;
  return true;
}

bool TForm_Style_LayoutRangeLevels::Can_Close() { return Check_Edits(true); }

void TForm_Style_LayoutRangeLevels::Show_Error() {
  show();
  // Page and tab come to the front before the check, so the edit that reports its error is
  // visible.
  PageControl->setCurrentIndex(0);
  Check_Edits(false);
}
