#pragma once

// TForm_MainBase: the base of the program's main window.  It owns the project filer and defines, as virtual
// operations, what the application supplies: its document's readers and writers, its signatures, file extension
// and dialog filter, which commands are allowed, and its reactions to project events.  It handles the private
// messages of the project state ($9801 modified, $9803 after show, $9804 caption, $980D file notices, $9811 the
// read-only dialog).  TForm_ReadOnly_Form is the dialog about a project file without write permission.

#include <QCheckBox>
#include <QLabel>
#include <QPushButton>

#include <memory>
#include <string>
#include <vector>

#include "IniFile.h"
#include "MainFiler.h"
#include "ProjectFrame.h"
#include "W_HelpForm.h"
#include "W_Utils.h"

class TForm_MainBase : public TForm_HelpBase, public TProjectFrameDocument {
 public:
  explicit TForm_MainBase(QWidget* aOwner = nullptr);
  ~TForm_MainBase() override;

  TMainFiler& MainFiler() { return *FMainFiler; }
  bool IsClosing() const;
  // The MDI children of the form; this form is never an MDI frame, so the list stays empty.
  void Get_MDIChilds(std::vector<QWidget*>& aList, bool aSkipMinimized);
  std::string Get_ProjectFolder() const;
  std::string Get_ProjectFilename() const;
  // The file name without folder and extension; "(new)" for an unnamed project.
  std::string Get_JustFilename() const;
  void Save_Direct(const std::string& aFilename);
  bool OpenDirect(const std::string& aFilename);

  // The application's part (see the table in the filer's header).
  void StreamWriter_Document(TWStreamer& S) override;
  void StreamReader_Document(TWStreamer& S, const TFileVersionRec& aVersion) override;
  void StreamWriter_AfterDocument(TWStreamer& S) override;
  void StreamReader_AfterDocument(TWStreamer& S) override;
  virtual void WriteIniFile(platform::IniFile& Ini);
  virtual void ReadIniFile(platform::IniFile& Ini);
  virtual void PrepareStartup();
  virtual void AfterLoadProject();
  virtual void BeforeLoadProject();
  // A file picked for opening that is not a project of this program.  The base tells the user so and answers
  // False (nothing was opened).
  virtual bool OpenOtherFile(const std::string& aFilename);
  virtual void SaveAsOtherFile(const std::string& aFilename);
  virtual void ClearModified();
  virtual bool IsDocumentModified();
  virtual void NewProject();
  // The base raises EMTSystem 763, 773 and 778: the application must supply them.
  std::string Get_PrgVersionStr() override;
  std::string Get_OldFileVersionStr() override;
  virtual std::string Get_FileExtension();
  virtual std::string Get_FileFilter(int32_t aKind);
  virtual bool Get_DefaultWindowRect(TRect& aRect);
  virtual std::string Get_StartProjectFilename();
  virtual bool Enable_FileNewOpen();
  virtual bool Enable_Print();
  virtual bool Enable_Exit();
  virtual void Execute_Print();
  virtual void Show_NewerVersionError(const std::string& aFileVersionStr, const std::string& aFilename);

  // Message handlers.
  void Msg_AfterShow();
  void Msg_SetCaption();
  void Msg_FileWarning(std::intptr_t aParam);
  void Msg_ReadOnly();

 protected:
  bool event(QEvent* e) override;
  void showEvent(QShowEvent* e) override;
  void closeEvent(QCloseEvent* e) override;
  // Escape closes the window like its close button (asking to save first).
  void reject() override;

 private:
  std::unique_ptr<TMainFiler> FMainFiler;
  bool FStartupPosted = false;
};

// The read-only dialog: caption "Read Only File Attribute", the explanation, the file name, the box that removes
// the attribute, OK, Cancel and Help.
class TForm_ReadOnly_Form : public TForm_HelpBase {
 public:
  explicit TForm_ReadOnly_Form(QWidget* aOwner);
  void Set_Param(const std::string& aFilename);

  QLabel* Label_Info = nullptr;
  QLabel* Label_Filename = nullptr;
  QCheckBox* CheckBox_Remove = nullptr;
  QPushButton* Button_OK = nullptr;
  QPushButton* Button_Cancel = nullptr;
  QPushButton* Button_Help = nullptr;
};

// The explanation of the read-only dialog.
std::string Get_ReadOnlyFormText();
