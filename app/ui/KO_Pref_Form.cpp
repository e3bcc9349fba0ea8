/*
 * Builds the preferences dialog in code and moves one set of values through it. Execute_PrefDialog
 * creates a fresh form, loads it with Set_Values, runs it modally and calls Get_Values only after
 * acceptance, so a cancelled dialog leaves the caller's variables as they were. The form's accept
 * stands between the two: it turns the Master Beta text into FMasterBeta, which Get_Values then
 * hands out. The page index is the one piece of state here that outlives a form.
 */
#include "KO_Pref_Form.h"

#include <QHBoxLayout>
#include <QLabel>
#include <QTabBar>
#include <QVBoxLayout>

#include "PrivateMessages.h"

namespace {
// Kept at file level because each call of Execute_PrefDialog destroys its form. The setter stores
// the index unchecked; Set_Values checks the range when it is used.
int PrefActivePage = 0;

QLabel* Note(const QString& aText, QWidget* aParent) {
  auto* l = new QLabel(aText, aParent);
  l->setWordWrap(true);
  return l;
}
}  // namespace

int Get_PrefActivePage() { return PrefActivePage; }
void Set_PrefActivePage(int aPage) { PrefActivePage = aPage; }

TForm_Pref::TForm_Pref(QWidget* aOwner) : TForm_HelpBase(aOwner) {
  setObjectName(QStringLiteral("Form_Pref"));
  setWindowTitle(QStringLiteral("Preferences"));
  setFont(QFont(QStringLiteral("Verdana"), 8));
  setFixedSize(591, 435);
  auto* layout = new QVBoxLayout(this);
  PageControl = new QTabWidget(this);
  PageControl->setTabPosition(QTabWidget::South);
  PageControl->tabBar()->setStyleSheet(QStringLiteral("QTabBar::tab { width: 100px; }"));
  layout->addWidget(PageControl, 1);

  // Optimizer
  auto* opt = new QWidget();
  auto* optLayout = new QVBoxLayout(opt);
  GroupBox_Default = new QGroupBox(QStringLiteral("Default Property"), opt);
  auto* defLayout = new QHBoxLayout(GroupBox_Default);
  // A button group is not a widget, so it needs its own owner and draws nothing; the layout places
  // the radios. The ids carry the meaning: 0 is Implicit_DontCare false, 1 is true.
  RadioGroup_Default = new QButtonGroup(this);
  auto* radios = new QVBoxLayout();
  auto* silent = new QRadioButton(QStringLiteral("Silent"), GroupBox_Default);
  auto* dontCare = new QRadioButton(QStringLiteral("Don't care"), GroupBox_Default);
  RadioGroup_Default->addButton(silent, 0);
  RadioGroup_Default->addButton(dontCare, 1);
  radios->addWidget(silent);
  radios->addWidget(dontCare);
  defLayout->addLayout(radios);
  defLayout->addWidget(Note(QStringLiteral("Optimizer-criterion for area not covered by venue-planes.\n"
                                           "Silent: Outside of venue-planes SPL is minimized.\n"
                                           "Dont case: Outside of venue-planes any SPL is allowed."),
                            GroupBox_Default),
                       1);
  // The hidden group is still loaded by Set_Values and read by Get_Values, so the caller's
  // Implicit_DontCare passes through the dialog unchanged.
  GroupBox_Default->setVisible(false);
  optLayout->addWidget(GroupBox_Default);
  GroupBox_MasterBeta = new QGroupBox(QStringLiteral("Master Beta"), opt);
  auto* betaLayout = new QVBoxLayout(GroupBox_MasterBeta);
  betaLayout->addWidget(Note(QStringLiteral("Default value is one. If it is reduced the directivity optimization is "
                                            "slightly better at the expense of LF driver utilization."),
                             GroupBox_MasterBeta));
  Edit_MasterBeta = new TMTNEdit(GroupBox_MasterBeta);
  Edit_MasterBeta->setObjectName(QStringLiteral("Edit_MasterBeta"));
  Edit_MasterBeta->SetAA_MinLimit(0.1);
  Edit_MasterBeta->SetAA_MaxLimit(1.0);
  Edit_MasterBeta->SetAA_Decimals(3);
  Edit_MasterBeta->SetAA_Spin(sed_lin);
  Edit_MasterBeta->SetAA_SpinLinStep(0.01);
  Edit_MasterBeta->SetAA_IsInteger(false);
  Edit_MasterBeta->SetAA_BlankAsZero(false);
  Edit_MasterBeta->SetCaptionText("Master Beta");
  Edit_MasterBeta->setFixedWidth(120);
  betaLayout->addWidget(Edit_MasterBeta);
  optLayout->addWidget(GroupBox_MasterBeta);
  GroupBox_FillHoles = new QGroupBox(QStringLiteral("Fill holes"), opt);
  auto* fillLayout = new QVBoxLayout(GroupBox_FillHoles);
  CheckBox_FillHoles = new QCheckBox(QStringLiteral("Fill holes"), GroupBox_FillHoles);
  fillLayout->addWidget(CheckBox_FillHoles);
  // Hidden like the default property group, and FillHoles likewise makes the round trip through
  // its check box.
  GroupBox_FillHoles->setVisible(false);
  optLayout->addWidget(GroupBox_FillHoles);
  optLayout->addStretch(1);
  // This tab must stay the first one: accept switches to index 0 to show a rejected Master Beta.
  PageControl->addTab(opt, QStringLiteral("Optimizer"));

  // Units
  auto* units = new QWidget();
  auto* unitsLayout = new QVBoxLayout(units);
  auto* unitBox = new QGroupBox(QStringLiteral("Units"), units);
  auto* unitBoxLayout = new QVBoxLayout(unitBox);
  unitBoxLayout->addWidget(Note(QStringLiteral("Select the input-mode for the specification of distances."), unitBox));
  unitBoxLayout->addWidget(Note(QStringLiteral("Note, current values are not recalculated."), unitBox));
  RadioGroup_Units = new QButtonGroup(this);
  auto* meter = new QRadioButton(QStringLiteral("Meter"), unitBox);
  auto* feet = new QRadioButton(QStringLiteral("Feet"), unitBox);
  // The enum values serve as button ids, so Set_Values and Get_Values can convert between unit and
  // radio without a table.
  RadioGroup_Units->addButton(meter, kou_Meter);
  RadioGroup_Units->addButton(feet, kou_Feet);
  unitBoxLayout->addWidget(meter);
  unitBoxLayout->addWidget(feet);
  unitsLayout->addWidget(unitBox);
  unitsLayout->addStretch(1);
  PageControl->addTab(units, QStringLiteral("Units"));

  // Misc
  auto* misc = new QWidget();
  auto* miscLayout = new QVBoxLayout(misc);
  auto* contour = new QGroupBox(QStringLiteral("Contour calculation"), misc);
  auto* contourLayout = new QVBoxLayout(contour);
  CheckBox_DoShadow = new QCheckBox(QStringLiteral("Check for shadow of venue planes"), contour);
  contourLayout->addWidget(CheckBox_DoShadow);
  auto* refl = new QGroupBox(QStringLiteral("Reflectors"), misc);
  auto* reflLayout = new QVBoxLayout(refl);
  CheckBox_Reflectors = new QCheckBox(QStringLiteral("Render SPL of reflectors at origin"), refl);
  reflLayout->addWidget(CheckBox_Reflectors);
  miscLayout->addWidget(contour);
  miscLayout->addWidget(refl);
  miscLayout->addStretch(1);
  PageControl->addTab(misc, QStringLiteral("Misc"));

  auto* bar = new QHBoxLayout();
  CheckBox_AsDefault = new QCheckBox(QStringLiteral("Default for new projects"), this);
  Button_OK = new QPushButton(QStringLiteral("OK"), this);
  Button_Cancel = new QPushButton(QStringLiteral("Cancel"), this);
  Button_Help = new QPushButton(QStringLiteral("&Help"), this);
  Button_OK->setDefault(true);
  bar->addWidget(CheckBox_AsDefault);
  bar->addStretch(1);
  bar->addWidget(Button_OK);
  bar->addWidget(Button_Cancel);
  bar->addWidget(Button_Help);
  layout->addLayout(bar);
  // Connected to the overriding accept, so OK passes the Master Beta check before the dialog can
  // close.
  connect(Button_OK, &QPushButton::clicked, this, &TForm_Pref::accept);
  connect(Button_Cancel, &QPushButton::clicked, this, &QDialog::reject);
  connect(Button_Help, &QPushButton::clicked, this, &TForm_HelpBase::ShowHelp);
}

void TForm_Pref::Set_Values(const TKOOptimizerCtrlRec& aCtrl, TKOUnitTypes aUnit, bool aDoShadow, bool aReflectors) {
  FIsInternal = true;
  // Anything but feet selects Meter, so button() is asked only for an id that exists; for an
  // unknown id it would return null.
  RadioGroup_Units->button(aUnit == kou_Feet ? kou_Feet : kou_Meter)->setChecked(true);
  RadioGroup_Default->button(aCtrl.Implicit_DontCare ? 1 : 0)->setChecked(true);
  Edit_MasterBeta->SetNumber(aCtrl.MasterBeta);
  // Holds the number apart from the edit's text, so Get_Values returns the loaded value until
  // accept replaces it.
  FMasterBeta = aCtrl.MasterBeta;
  CheckBox_FillHoles->setChecked(aCtrl.FillHoles);
  CheckBox_DoShadow->setChecked(aDoShadow);
  CheckBox_Reflectors->setChecked(aReflectors);
  const int page = Get_PrefActivePage();
  // With the three tabs, indexes 0 to 2 are used as they are; a stored 3 or -1 opens page 0.
  PageControl->setCurrentIndex(page >= 0 && page < PageControl->count() ? page : 0);
  FIsInternal = false;
}

void TForm_Pref::Get_Values(TKOOptimizerCtrlRec& aCtrl, TKOUnitTypes& aUnit, bool& aDoShadow, bool& aReflectors) const {
  aUnit = RadioGroup_Units->checkedId() == kou_Feet ? kou_Feet : kou_Meter;
  // checkedId is -1 when no radio is checked; the caller's setting is then kept.
  if (RadioGroup_Default->checkedId() >= 0) aCtrl.Implicit_DontCare = RadioGroup_Default->checkedId() == 1;
  // Taken from the field, not the edit, so this const method needs no parsing and cannot fail.
  aCtrl.MasterBeta = FMasterBeta;
  aCtrl.FillHoles = CheckBox_FillHoles->isChecked();
  aDoShadow = CheckBox_DoShadow->isChecked();
  aReflectors = CheckBox_Reflectors->isChecked();
}

void TForm_Pref::accept() {
  double beta = FMasterBeta;
  if (!Edit_MasterBeta->CanClose(true)) {
    // The page switch comes first because a widget on a hidden tab is not visible, and the focus
    // test below would then skip it.
    PageControl->setCurrentIndex(0);
    if (Edit_MasterBeta->isVisible() && Edit_MasterBeta->isEnabled()) Edit_MasterBeta->setFocus();
    // Reading without the hide flag shows the edit's property form with the error.
    Edit_MasterBeta->GetNumber(beta, false);
    // Returning without the base accept keeps the dialog open; FMasterBeta and the remembered page
    // stay unchanged.
    return;
  }
  // The number is read into a local first, so a failed read leaves FMasterBeta alone and the
  // dialog open.
  if (!Edit_MasterBeta->GetNumber(beta, true)) return;
  FMasterBeta = beta;
  // Stored only on the successful path, so Cancel does not change the page for the next opening.
  Set_PrefActivePage(PageControl->currentIndex());
  TForm_HelpBase::accept();
}

bool Execute_PrefDialog(TKOOptimizerCtrlRec& aCtrl, TKOUnitTypes& aUnit, bool& aDoShadow, bool& aReflectors) {
  TForm_Pref form(platform::Get_MainWindow());
  form.Set_Values(aCtrl, aUnit, aDoShadow, aReflectors);
  if (form.exec() != QDialog::Accepted) return false;
  // Get_Values writes into the caller's own record, so fields the dialog does not handle keep
  // their values.
  form.Get_Values(aCtrl, aUnit, aDoShadow, aReflectors);
  // Set_Values does not touch this box, so it starts unchecked in each new form and defaults
  // change only on an explicit tick. The defaults receive the values just read back, the same ones
  // the caller gets.
  if (form.CheckBox_AsDefault->isChecked()) {
    Set_DefaultUnitType(aUnit);
    Set_DefaultOptimizerCtrl(aCtrl);
    Set_ContourDoShadow(aDoShadow);
    Set_ReflectorsAtZero(aReflectors);
  }
  return true;
}
