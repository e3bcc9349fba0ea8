#pragma once

// TForm_DefUnits: the question for the default length unit, asked at every start.  "&Meter" and "&Feet" set the
// program-wide default unit and close the dialog; closing it otherwise leaves the default as it is.

#include <QPushButton>

#include "W_HelpForm.h"

class TForm_DefUnits : public TForm_HelpBase {
 public:
  explicit TForm_DefUnits(QWidget* aOwner);

  QPushButton* Button_Meter = nullptr;
  QPushButton* Button_Feet = nullptr;
};

// Asks for the default unit and writes [Hint Forms] DefUnits = 1 into the per-user settings; True when the
// default unit changed.
bool Execute_DefUnitsDialog();
