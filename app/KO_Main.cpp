// Program entry of the designer: the program's names, the surface format and the platform choice before the
// application object, the GUI services, the main window, start-up (splash and engine binding) and the message
// loop.
#include <QApplication>
#include <QSurfaceFormat>

#include <cstdlib>
#include <memory>

#include "KO_Main_Form.h"
#include "KO_Splash_Form.h"
#include "MainFiler.h"
#include "W_Procs_Window.h"
#include "W_Utils.h"

int main(int argc, char** argv) {
  AppTitle = "Vantu";
  AppCompanyName = "Dunmar";
  IniFileName = "Vantu.ini";

  // The 3-D balloon draws with the fixed-function pipeline: a compatibility-profile context.
  QSurfaceFormat format;
  format.setProfile(QSurfaceFormat::CompatibilityProfile);
  format.setDepthBufferSize(24);
  QSurfaceFormat::setDefaultFormat(format);
  // Window placement works on X11: prefer it when both displays exist and the user chose nothing.
  if (std::getenv("QT_QPA_PLATFORM") == nullptr && std::getenv("WAYLAND_DISPLAY") != nullptr &&
      std::getenv("DISPLAY") != nullptr) {
    ::setenv("QT_QPA_PLATFORM", "xcb", 1);
  }

  QApplication app(argc, argv);
  QApplication::setApplicationName(QString::fromStdString(AppTitle));
  QApplication::setOrganizationName(QString::fromStdString(AppCompanyName));
  Init_GeneralGui();

  // VANTU_TEST_SAVE_PAUSE_MS: for the process test of a save killed half-way only (tests/acceptance/process):
  // project saves then wait that long between writing their temporary and renaming it.  Unset, saves never wait.
  if (const char* pause = std::getenv("VANTU_TEST_SAVE_PAUSE_MS")) Set_MainFilerSavePauseForTests(std::atoi(pause));

  auto mainForm = std::make_unique<TForm_KOMain>();
  Program_Startup();
  mainForm->show();
  const int result = QApplication::exec();
  mainForm.reset();
  return result;
}
