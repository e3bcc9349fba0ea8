#pragma once

// TForm_Splash: the borderless 600 x 450 form shown while the program binds the engine, with the version, the
// system and the memory; and Program_Startup, the start-up between creating the main window and its message
// loop.

#include <QLabel>
#include <QWidget>

#include <functional>

class TForm_Splash : public QWidget {
 public:
  explicit TForm_Splash(QWidget* aOwner);

  QLabel* Label_version = nullptr;
  QLabel* Label_OSInfo = nullptr;
  QLabel* Label_Mem = nullptr;

  // Fills the three value labels (the show handler); a failing step leaves what was filled.
  void Form_Show();

 protected:
  void showEvent(QShowEvent* e) override;
  void paintEvent(QPaintEvent* e) override;
};

// The splash's version text: "x.y.z bN  (Vantu)", "(unknown)  (Vantu)" without version numbers.
std::string Get_SplashVersionText();

// Creates the splash owned by the main window, shows it (not modal) and returns it.
TForm_Splash* Show_Splash();

// Start-up: the hour-glass, the splash painted, the program folder current while the engine is bound, then the
// previous folder back, the splash freed and the cursor restored, on every exit.  It also routes the error messages
// of the Qt-free libraries into error boxes.  An exception of the program's
// family is shown once in an error box and start-up goes on; any other passes on (after the same clean-up).
void Program_Startup();

// The binding step of Program_Startup (Create_KolvarDll unless a test installs another; an empty one restores it).
void Set_StartupBindStep(std::function<void()> aStep);
