#pragma once

// TForm_GS_About: the designer's about box with the program's version, system and memory, the maker's contact
// links and the list of the program's modules and data files with their versions or dates.

#include <QDialog>
#include <QLabel>
#include <QPlainTextEdit>
#include <QPushButton>
#include <QTabWidget>

#include <string>

// The module list of the about box for the program folder aFolder (with its trailing '/'), one line per entry.
// A module shows its version (only the program has one), else the date and time of its file, else nothing.  Data
// files "*.bin" of the folder (not hidden) whose first six characters are "MATLAB" follow with their header.
std::string Get_AboutFileList(const std::string& aFolder);

class TForm_GS_About : public QDialog {
 public:
  explicit TForm_GS_About(QWidget* aOwner);

  // The program folder whose modules the list shows (default: the program's own).
  void SetProgramFolder(const std::string& aFolder) { FProgramFolder = aFolder; }

  QTabWidget* PageControl = nullptr;
  QLabel* Label_Title = nullptr;
  QLabel* Label_Version = nullptr;
  QLabel* Label_OSInfo = nullptr;
  QLabel* Label_Mem = nullptr;
  QPlainTextEdit* Memo_Files = nullptr;
  QPushButton* Button_Close = nullptr;
  QPushButton* Button_Help = nullptr;

 protected:
  void showEvent(QShowEvent* e) override;

 private:
  std::string FProgramFolder;
  bool FFilled = false;
};

// Shows the about box modally, owned by the main form.
void Execute_AboutDialog();
