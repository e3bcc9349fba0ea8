#pragma once

// Shared set-up of the interface-library tests: the application (DejaVu Sans at 96 dpi), settings in a temporary
// XDG_CONFIG_HOME under the designer's names, scripted message boxes, the PDF device as the current printer, and
// an answerer for the modal dialogs the code under test opens.

#include <gtest/gtest.h>

#include <QApplication>
#include <QDialog>
#include <QPointer>
#include <QTimer>

#include <cstdlib>
#include <filesystem>
#include <functional>
#include <memory>
#include <string>
#include <vector>

#include "DejaVuTestApp.h"
#include "FileInfo.h"
#include "MessageBoxes.h"
#include "PdfPrintDevice.h"
#include "PrintTestSupport.h"
#include "W_Files.h"
#include "W_IniFiles.h"
#include "W_Utils.h"

namespace uitest {

// Calls answer for every modal dialog that becomes active while the object exists (polled every millisecond of
// a running event loop); answer must close the dialog.  Seen lists the dialogs by object name, else class name.
class ModalAnswerer {
 public:
  explicit ModalAnswerer(std::function<void(QDialog&)> answer) : answer_(std::move(answer)) {
    timer_.setInterval(1);
    QObject::connect(&timer_, &QTimer::timeout, [this] { Poll(); });
    timer_.start();
  }
  const std::vector<std::string>& Seen() const { return seen_; }

 private:
  void Poll() {
    auto* dialog = qobject_cast<QDialog*>(QApplication::activeModalWidget());
    if (dialog == nullptr || dialog == last_) return;
    last_ = dialog;
    // The forms have no meta-object of their own: they are told apart by their object names.
    seen_.emplace_back(dialog->objectName().isEmpty() ? dialog->metaObject()->className()
                                                      : dialog->objectName().toStdString());
    answer_(*dialog);
  }

  std::function<void(QDialog&)> answer_;
  QTimer timer_;
  QPointer<QDialog> last_;  // answered already; null once it is gone
  std::vector<std::string> seen_;
};

inline platform::DriveKind FixedDrive(const std::string&) { return platform::DriveKind::Fixed; }

// Fixture base: the application, settings of their own, message boxes answered and recorded, and a PDF device at
// 300 dpi writing into a temporary folder as the current printer.
class UiTest : public ::testing::Test {
 protected:
  UiTest() : responder_(&boxes) {
    DejaVuTestApp();
    config_ = folder.file("config/");
    std::filesystem::create_directories(config_);
    std::filesystem::create_directories(folder.file("out"));
    const char* old = std::getenv("XDG_CONFIG_HOME");
    hadXdg_ = old != nullptr;
    if (hadXdg_) oldXdg_ = old;
    ::setenv("XDG_CONFIG_HOME", config_.c_str(), 1);
    platform::SetDriveKindOverrideForTests(&FixedDrive);
    oldTitle_ = AppTitle;
    oldCompany_ = AppCompanyName;
    oldIni_ = IniFileName;
    AppTitle = "Vantu";
    AppCompanyName = "Dunmar";
    IniFileName = "Vantu.ini";
    Reset_SettingsFolderReportForTests();
    auto device = std::make_unique<platform::PdfPrintDevice>(pdfFile());
    pdf = device.get();
    printer_ = std::make_unique<printtest::ScopedPrintDevice>(std::move(device));
  }
  ~UiTest() override {
    printer_.reset();
    platform::SetDriveKindOverrideForTests(nullptr);
    if (hadXdg_) {
      ::setenv("XDG_CONFIG_HOME", oldXdg_.c_str(), 1);
    } else {
      ::unsetenv("XDG_CONFIG_HOME");
    }
    AppTitle = oldTitle_;
    AppCompanyName = oldCompany_;
    IniFileName = oldIni_;
  }

  // The PDF file the device writes.
  std::string pdfFile() const { return folder.file("out/print.pdf"); }
  std::unique_ptr<platform::IniFile> Settings() const { return std::make_unique<platform::IniFile>(Get_UserIniPath()); }
  std::vector<std::string> BoxTexts() const {
    std::vector<std::string> texts;
    for (const platform::MessageRequest& r : boxes.Requests()) texts.push_back(r.text);
    return texts;
  }

  printtest::TempFolder folder{"ui_tests"};
  platform::ScriptedResponder boxes;
  platform::PdfPrintDevice* pdf = nullptr;  // the current device, owned by the registry

 private:
  platform::ScopedDialogResponder responder_;
  std::unique_ptr<printtest::ScopedPrintDevice> printer_;
  std::string config_, oldXdg_, oldTitle_, oldCompany_, oldIni_;
  bool hadXdg_ = false;
};

}  // namespace uitest
