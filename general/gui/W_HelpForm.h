#pragma once

#include <QDialog>

#include <cstdint>

// The help dispatcher.  With an HTML help file name configured (HtmlHelpFileName) and that file present in the
// program's folder, commands 1 to 4 (contents, index, topic 1000, the active form's topic) open it in the
// desktop's viewer; command 0 (close all help windows) has nothing to close.  Else the same for the old-style
// help file name (HelpFileName).  With neither configured, or the file missing, nothing happens: the designer
// configures none, so F1 and Help buttons do nothing in it.
void Show_AppHelp(int32_t Command);

// Base of the designer's dialog forms: F1 (and the form's Help button, through ShowHelp) calls
// Show_AppHelp(4) for the form's help context.  The form has no layout of its own.
class TForm_HelpBase : public QDialog {
 public:
  explicit TForm_HelpBase(QWidget* parent = nullptr, Qt::WindowFlags flags = Qt::WindowFlags());

  int32_t HelpContext() const { return FHelpContext; }
  void SetHelpContext(int32_t Value) { FHelpContext = Value; }
  // The Help button's action.
  void ShowHelp();

 protected:
  void keyPressEvent(QKeyEvent* event) override;

 private:
  int32_t FHelpContext = 0;
};
