/*
 * Builds a small fixed-size dialog that asks for metres or feet and runs it as a modal question.
 * Each button writes its unit to the program-wide default before accepting, so the outcome is
 * found by comparing that default before and after, not from the dialog's result code.
 */
#include "KO_DefUnits_Form.h"

#include <QFrame>
#include <QHBoxLayout>
#include <QLabel>
#include <QVBoxLayout>

#include "KO_Utils.h"
#include "PrivateMessages.h"
#include "W_IniFiles.h"

TForm_DefUnits::TForm_DefUnits(QWidget* aOwner) : TForm_HelpBase(aOwner) {
  setObjectName(QStringLiteral("Form_DefUnits"));
  setWindowTitle(QStringLiteral("Default Units"));
  setFixedSize(399, 243);
  auto* layout = new QVBoxLayout(this);
  auto* first = new QLabel(
      QStringLiteral("Please select the units you prefer to use for the specification of a distance."), this);
  first->setWordWrap(true);
  auto* bevel = new QFrame(this);
  bevel->setFrameShape(QFrame::HLine);
  bevel->setFrameShadow(QFrame::Sunken);
  auto* second =
      new QLabel(QStringLiteral("Note, this setting can be modified at any time in menu Options > Preferences."), this);
  second->setWordWrap(true);
  Button_Meter = new QPushButton(QStringLiteral("&Meter"), this);
  Button_Feet = new QPushButton(QStringLiteral("&Feet"), this);
  auto* buttons = new QHBoxLayout();
  buttons->addStretch(1);
  buttons->addWidget(Button_Meter);
  buttons->addWidget(Button_Feet);
  buttons->addStretch(1);
  layout->addWidget(first);
  layout->addStretch(1);
  layout->addWidget(bevel);
  layout->addStretch(1);
  layout->addWidget(second);
  layout->addStretch(1);
  layout->addLayout(buttons);
  connect(Button_Meter, &QPushButton::clicked, this, [this] {
    Set_DefaultUnitType(kou_Meter);
    accept();
  });
  connect(Button_Feet, &QPushButton::clicked, this, [this] {
    Set_DefaultUnitType(kou_Feet);
    accept();
  });
}

bool Execute_DefUnitsDialog() {
  // Picking the unit that is already the default gives false, just as closing the dialog does.
  const TKOUnitTypes before = Get_DefaultUnitType();
  {
    // The inner block ends the form's life before the settings are written.
    TForm_DefUnits form(platform::Get_MainWindow());
    form.exec();
  }
  try {
    // Written however the dialog was closed, so the entry does not tell which unit was chosen.
    Create_UserIniFile()->WriteBool(kIniSectionHintForms, "DefUnits", true);
  } catch (...) {
    // A settings file that cannot be written only loses the note.
  }
  return Get_DefaultUnitType() != before;
}
