#pragma once

// Shared set-up of the designer's window tests: the interface tests' application and settings, the command line
// and the file dialogs scripted, the program-wide designer state reset, the real engine bound from the program
// folder on request, and a main window started the way the program starts it, the units question answered by a
// click on "&Meter".

#include <gtest/gtest.h>

#include <QApplication>
#include <QPushButton>
#include <QTest>

#include <filesystem>
#include <functional>
#include <map>
#include <memory>
#include <string>
#include <vector>

#include "../../ui/UiTestSupport.h"
#include "BuildVersion.h"
#include "FileDialogs.h"
#include "KO_Dll.h"
#include "KO_Main_Actions.h"
#include "KO_Main_Form.h"
#include "KO_Pref_Form.h"
#include "KO_Simul.h"
#include "KO_SimulPage_StandIn.h"
#include "KO_Splash_Form.h"
#include "KO_Utils.h"
#include "MainFiler.h"
#include "PrivateMessages.h"

namespace kotest {

// Clicks the button with that text in a dialog.
inline void ClickButton(QDialog& aDialog, const QString& aText) {
  for (QPushButton* b : aDialog.findChildren<QPushButton*>()) {
    if (b->text() == aText && b->isVisible()) {
      QTest::mouseClick(b, Qt::LeftButton);
      return;
    }
  }
  ADD_FAILURE() << "no button " << aText.toStdString() << " in " << aDialog.objectName().toStdString();
  aDialog.reject();
}

inline platform::FileDialogAnswer Chosen(const std::string& aFile) { return {true, aFile, 1}; }

// Delivers posted messages (and runs the dialogs they open) a few rounds.
inline void Deliver(int aRounds = 4) {
  for (int i = 0; i < aRounds; ++i) {
    QCoreApplication::sendPostedEvents();
    QCoreApplication::processEvents();
  }
}

class KOTest : public uitest::UiTest {
 protected:
  KOTest() {
    // A home of the test's own: the documents folder (the default of the result-file folders) lies in it.
    const char* home = std::getenv("HOME");
    oldHome_ = home != nullptr ? home : "";
    std::filesystem::create_directories(folder.file("home"));
    ::setenv("HOME", folder.file("home").c_str(), 1);
    Set_MainFilerCommandLineForTests(&commandLine);
    ScriptFiles({});
    ResetDesignerState();
  }
  ~KOTest() override {
    window.reset();
    Free_KolvarDll();
    scope.reset();
    Set_StartupBindStep({});
    platform::Set_FileDialogResponder(nullptr);
    Set_MainFilerCommandLineForTests(nullptr);
    platform::SetBuildVersionMissingForTests(false);
    ResetDesignerState();
    ::setenv("HOME", oldHome_.c_str(), 1);
  }
  static void ResetDesignerState() {
    Set_ShowVantu56(false);
    Set_ShowVantu80(false);
    Set_DefaultUnitType(kou_Meter);
    Set_CurrentUnitType(kou_Meter);
    Set_DefaultOptimizerCtrl(TKOOptimizerCtrlRec{});
    Set_ContourDoShadow(false);
    Set_ReflectorsAtZero(false);
    Set_PrefActivePage(0);
  }
  // The program folder of the build (engine and model archives).
  static std::string ProgramFolder() { return std::string(VANTU_BIN_DIR) + "/"; }
  static void BindRealEngine() { Create_KolvarDll(ProgramFolder()); }

  // Creates the window, runs start-up with aBind as the binding step, shows the window and runs its start-up
  // messages; the units question is answered with aUnitButton.
  void Start(
      std::function<void()> aBind = [] { BindRealEngine(); }, const QString& aUnitButton = "&Meter") {
    window = std::make_unique<TForm_KOMain>();
    Set_StartupBindStep(std::move(aBind));
    Program_Startup();
    uitest::ModalAnswerer answer([&](QDialog& d) {
      if (d.objectName() == QStringLiteral("Form_DefUnits")) {
        ClickButton(d, aUnitButton);
      } else {
        d.reject();
      }
    });
    window->show();
    Deliver();
    modalsSeen = answer.Seen();
  }
  TSimulPage_StandIn& Page() { return dynamic_cast<TSimulPage_StandIn&>(window->Frame_Simul()); }
  std::string Path(const std::string& aName) const { return folder.file(aName); }

  // The answers of the next file dialogs (and of the message boxes: scripted answers, texts recorded).
  void ScriptFiles(std::vector<platform::FileDialogAnswer> aAnswers) {
    files = std::make_unique<platform::ScriptedFileDialogResponder>(std::move(aAnswers));
    platform::Set_FileDialogResponder(files.get());
  }
  void ScriptBoxes(std::vector<int> aAnswers) {
    scope.reset();
    scripted = std::make_unique<platform::ScriptedResponder>(std::move(aAnswers));
    scope = std::make_unique<platform::ScopedDialogResponder>(scripted.get());
  }
  std::vector<std::string> Texts() const {
    std::vector<std::string> texts;
    for (const platform::MessageRequest& r : (scripted ? *scripted : boxes).Requests()) texts.push_back(r.text);
    return texts;
  }

  std::vector<std::string> commandLine;
  std::unique_ptr<platform::ScriptedFileDialogResponder> files;
  std::unique_ptr<platform::ScriptedResponder> scripted;
  std::unique_ptr<platform::ScopedDialogResponder> scope;
  std::unique_ptr<TForm_KOMain> window;
  std::vector<std::string> modalsSeen;

 private:
  std::string oldHome_;
};

}  // namespace kotest
