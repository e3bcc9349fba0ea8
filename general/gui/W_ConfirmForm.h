#pragma once

#include <string>

#include "W_HelpForm.h"

class QCheckBox;
class QDialogButtonBox;
class QFrame;
class QPlainTextEdit;

// The small form that asks before items are deleted: a read-only memo with the question and the items, an
// optional "&Do not show me again" check box and OK, Cancel and Help buttons.  Client area 470 x 264, a sizeable
// tool window in the tooltip colour, Verdana at 13 pixels, help context 1090.
class TForm_Confirm : public TForm_HelpBase {
 public:
  explicit TForm_Confirm(QWidget* parent = nullptr);

  QFrame* Panel_Editor = nullptr;
  QPlainTextEdit* Memo = nullptr;
  QFrame* Panel_Checkbox = nullptr;
  QCheckBox* Check_NotAgain = nullptr;
  QDialogButtonBox* DialogButtons = nullptr;

 protected:
  void resizeEvent(QResizeEvent* event) override;
};

// True at once when Ctrl is held.  Otherwise shows a TForm_Confirm owned by the main form at the mouse position
// (the Owner argument changes nothing) with "Delete these item(s)?" above ItemsText and returns true for OK.
bool Confirm_DeleteItems(QWidget* Owner, const std::string& ItemsText);
