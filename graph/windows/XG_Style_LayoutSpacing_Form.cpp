/*
 * Lengths pass through a unit change on the way in and none on the way out. Load_FromStyle
 * converts them from the style's own FSpacing.Units to the current MarginUnit, and Get_Param
 * stores the edits' numbers as they are and records MarginUnit beside them. MarginUnit must
 * therefore be the same at Get_Param as at the last load, or the numbers would be labelled with
 * the wrong unit. The balloon grid spacing is a percentage and takes no part in the conversion.
 */
#include "XG_Style_LayoutSpacing_Form.h"

#include <QGridLayout>
#include <QGuiApplication>
#include <QHBoxLayout>
#include <QLabel>
#include <QPushButton>
#include <QScreen>
#include <QVBoxLayout>

#include <array>

#include "MTNEdit.h"
#include "W_Procs_Geometry.h"
#include "XG_GraphStyles.h"

namespace xg_spacing_page {

// The fallback of 1280 applies when there is no primary screen, so that Set_Param can still
// compute an upper limit for the lengths.
int32_t ScreenWidthPixels() {
  const QScreen* screen = QGuiApplication::primaryScreen();
  return screen != nullptr ? screen->geometry().width() : 1280;
}

double Read(TMTNEdit* e) {
  double v = 0.0;
  // The result of GetNumber decides, not v: a failed read gives 0 whatever v holds by then.
  return e->GetNumber(v, true) ? v : 0.0;
}

}  // namespace xg_spacing_page

namespace sp = xg_spacing_page;

TForm_Style_LayoutSpacing::TForm_Style_LayoutSpacing(QWidget* parent) : TForm_Style_LayoutBase(parent) {
  setWindowTitle(QStringLiteral("Spacing"));
  SetHelpContext(2160);

  auto* group = new QWidget(this);
  auto* grid = new QGridLayout(group);
  int32_t row = 0;
  // Builds one row and stores the new edit and unit label in the members passed by reference; row
  // is captured by reference, so each call moves one row down. No upper limit or spin step is set
  // here, because both depend on the margin unit and are left to Set_Param.
  const auto addLength = [&](const char* aName, const char* aCaption, TMTNEdit*& aEdit, QLabel*& aUnits) {
    aEdit = new TMTNEdit(group);
    aEdit->setObjectName(QString::fromLatin1(aName));
    aEdit->SetAA_Units(ut_SCI);
    aEdit->SetAA_Decimals(3);
    aEdit->SetAA_MinLimit(0.0);
    aEdit->SetAA_BlankAsZero(true);
    aEdit->setFixedWidth(120);
    auto* caption = new QLabel(QString::fromUtf8(aCaption), group);
    caption->setBuddy(aEdit);
    aEdit->SetAA_CaptionLabel(caption);
    aUnits = new QLabel(QStringLiteral("Units: "), group);
    grid->addWidget(caption, row, 0);
    grid->addWidget(aEdit, row, 1);
    grid->addWidget(aUnits, row, 2);
    ++row;
  };
  addLength("NEd_Spacer", "&Size of spacer", NEd_Spacer, Label_Units_Spacer);
  addLength("NEd_LeftSpace", "&Width of number- legends of left axis", NEd_LeftSpace, Label_Units_LeftSpace);
  addLength("NEd_RightSpace", "Width of number-legends of right axis (only cartesian graphs)", NEd_RightSpace,
            Label_Units_RightSpace);
  addLength("NEd_LevelLegendWidth", "&Width of contour level legend", NEd_LevelLegendWidth,
            Label_Units_LevelLegendWidth);

  NEd_BallonGridSpacing = new TMTNEdit(group);
  NEd_BallonGridSpacing->setObjectName(QStringLiteral("NEd_BallonGridSpacing"));
  NEd_BallonGridSpacing->SetAA_IsInteger(true);
  NEd_BallonGridSpacing->SetAA_Decimals(0);
  // The lower limit is 1, not 0 as for the lengths; 0 is what Get_Param stores for a blank edit.
  NEd_BallonGridSpacing->SetAA_MinLimit(1.0);
  NEd_BallonGridSpacing->SetAA_MaxLimit(1000.0);
  NEd_BallonGridSpacing->SetAA_BlankAsZero(true);
  NEd_BallonGridSpacing->setFixedWidth(120);
  auto* gridCaption = new QLabel(QStringLiteral("&Ballon grid spacing"), group);
  gridCaption->setBuddy(NEd_BallonGridSpacing);
  NEd_BallonGridSpacing->SetAA_CaptionLabel(gridCaption);
  grid->addWidget(gridCaption, row, 0);
  grid->addWidget(NEd_BallonGridSpacing, row, 1);
  grid->addWidget(new QLabel(QStringLiteral("%"), group), row, 2);
  ++row;
  auto* note = new QLabel(
      QStringLiteral("Leave blank for automatic spacing. \n\"Units\" can be altered in Preferences."), group);
  // Four lengths use rows 0 to 3 and the balloon spacing row 4, so the note lands in row 5. The
  // post-increment leaves row at 6, the empty row that takes up spare height.
  grid->addWidget(note, row++, 0, 1, 3);
  grid->setColumnStretch(3, 1);
  grid->setRowStretch(row, 1);

  QHBoxLayout* resetRow = Create_AncestorResetRow(Button_Reset, Label_Reset, [this] { Button_Reset_Click(); });
  auto* layout = new QVBoxLayout(this);
  layout->addWidget(group, 1);
  layout->addLayout(resetRow);
}

void TForm_Style_LayoutSpacing::Set_Param(TGraphStyle_Layout* aStyle, TGraphStyle_Layout* aStyleAncestor) {
  TForm_Style_LayoutBase::Set_Param(aStyle, aStyleAncestor);
  // The unit is looked up on each call rather than in the constructor, so a reused page follows a
  // MarginUnit that has changed since.
  const QString unitName = QString::fromStdString(Get_MarginUnitName(MarginUnit));
  const double maxLength = PixelsToMarginUnit(MarginUnit, sp::ScreenWidthPixels());
  const double spin = MarginUnit == mu_Inch ? 0.1 : 1.0;
  for (QLabel* l : {Label_Units_Spacer, Label_Units_LeftSpace, Label_Units_RightSpace, Label_Units_LevelLegendWidth})
    l->setText(unitName);
  for (TMTNEdit* e : {NEd_Spacer, NEd_LeftSpace, NEd_RightSpace, NEd_LevelLegendWidth}) {
    e->SetAA_MaxLimit(maxLength);
    e->SetAA_SpinLinStep(spin);
  }
  // Loaded last, so the converted values meet the limits that belong to the same unit.
  Load_FromStyle(false);
  Update_ResetLabel();
}

void TForm_Style_LayoutSpacing::Update_ResetLabel() {
  Label_Reset->setText(QStringLiteral("&Reset to ancestor"));
  Update_ResetControls(Button_Reset, Label_Reset, "Reset \"%s\" to ancestor \"%s\"");
}

void TForm_Style_LayoutSpacing::Load_FromStyle(bool aFromAncestor) {
  const TGraphStyle_Layout* source = Get_StyleOrAncestor(aFromAncestor);
  if (source == nullptr) return;
  const InternalScope internal(FIsInternal);
  const TStyleSpacingRec& s = source->FSpacing;
  // Only the displayed number is converted; the source style keeps its own unit and values until
  // Get_Param.
  const auto show = [&s](TMTNEdit* e, double aValue) { e->SetNumber(Convert_MarginUnit(s.Units, MarginUnit, aValue)); };
  show(NEd_Spacer, s.Spacer);
  show(NEd_LeftSpace, s.NumLegLeft);
  show(NEd_RightSpace, s.NumLegRight);
  show(NEd_LevelLegendWidth, s.ContourLevelLegendWidth);
  NEd_BallonGridSpacing->SetNumber(static_cast<double>(s.BallonGridSpacing));
}

void TForm_Style_LayoutSpacing::Button_Reset_Click() {
  if (!HasStyleAncestor()) return;
  Load_FromStyle(true);
  Do_SubControlsOnClick();
}

void TForm_Style_LayoutSpacing::Get_Param(TGraphStyle_Layout* aStyle) {
  if (aStyle == nullptr) return;
  TStyleSpacingRec& s = aStyle->FSpacing;
  // Top and Bottom are not edited here but are held in Units too: they move to the new unit with it, or they
  // would change their length.
  if (s.Units != MarginUnit) {
    s.Top = Convert_MarginUnit(s.Units, MarginUnit, s.Top);
    s.Bottom = Convert_MarginUnit(s.Units, MarginUnit, s.Bottom);
  }
  // Must follow the conversion of Top and Bottom, which needs the old unit. The four lengths below
  // need no conversion, since their edits already hold numbers in MarginUnit.
  s.Units = MarginUnit;
  s.Spacer = sp::Read(NEd_Spacer);
  s.NumLegLeft = sp::Read(NEd_LeftSpace);
  s.NumLegRight = sp::Read(NEd_RightSpace);
  s.ContourLevelLegendWidth = sp::Read(NEd_LevelLegendWidth);
  int32_t grid = 0;
  s.BallonGridSpacing = NEd_BallonGridSpacing->GetNumber(grid, true) ? grid : 0;
}

bool TForm_Style_LayoutSpacing::Can_Close() {
  // Show_Error walks the edits in this same order, so the one that blocks closing here is the one
  // that reports there.
  for (TMTNEdit* e : {NEd_LeftSpace, NEd_RightSpace, NEd_Spacer, NEd_LevelLegendWidth, NEd_BallonGridSpacing})
    if (!e->CanClose(true)) return false;
  return true;
}

void TForm_Style_LayoutSpacing::Show_Error() {
  show();
  // Stops after the first failing edit, so one error is reported at a time.
  for (TMTNEdit* e : {NEd_LeftSpace, NEd_RightSpace, NEd_Spacer, NEd_LevelLegendWidth, NEd_BallonGridSpacing})
    if (!e->CanClose(false)) return;
}
