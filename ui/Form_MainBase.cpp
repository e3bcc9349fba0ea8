/*
 * Base of an application's main window: it connects window events and private messages to a
 * TMainFiler, which handles the project file, and offers virtual hooks for what the application
 * adds. The first show posts a message that runs the filer's start-up from the event loop; later
 * messages set the modified state, the caption and the notices about files. Closing goes through
 * the filer, which can refuse it. The hooks for program version, file extension and file filter
 * throw until a derived form overrides them. The read-only dialog at the end asks about a
 * write-protected file.
 */
#include "Form_MainBase.h"

#include <QCloseEvent>
#include <QGuiApplication>
#include <QHBoxLayout>
#include <QShowEvent>
#include <QVBoxLayout>

#include "BuildVersion.h"
#include "PrivateMessages.h"
#include "W_Files_Gui.h"
#include "W_Procs_Window.h"
#include "W_Stream_Utils.h"

TForm_MainBase::TForm_MainBase(QWidget* aOwner) : TForm_HelpBase(aOwner, Qt::Window) {
  FMainFiler = std::make_unique<TMainFiler>(this);
  // Activation of the application, not of a window: closing a message box must not ask again.
  if (auto* app = qobject_cast<QGuiApplication*>(QCoreApplication::instance())) {
    connect(app, &QGuiApplication::applicationStateChanged, this, [this](Qt::ApplicationState aState) {
      if (aState == Qt::ApplicationActive) FMainFiler->AppActivate(nullptr);
    });
  }
}

// The filer was given a pointer to this form, so it goes first, while the form's other members
// still exist.
TForm_MainBase::~TForm_MainBase() { FMainFiler.reset(); }

bool TForm_MainBase::IsClosing() const { return FMainFiler->Closing(); }

void TForm_MainBase::Get_MDIChilds(std::vector<QWidget*>&, bool) {}

std::string TForm_MainBase::Get_ProjectFolder() const {
  const std::string& name = FMainFiler->ProjectFilename();
  return name.empty() ? std::string() : Extract_FileFolder(name);
}

std::string TForm_MainBase::Get_ProjectFilename() const { return FMainFiler->ProjectFilename(); }

// The name for the caption; a project that has no file yet shows as "(new)".
std::string TForm_MainBase::Get_JustFilename() const {
  const std::string& name = FMainFiler->ProjectFilename();
  return name.empty() ? std::string("(new)") : Extract_FileNameNoExt(name);
}

void TForm_MainBase::Save_Direct(const std::string& aFilename) { FMainFiler->Save_Direct(aFilename); }

bool TForm_MainBase::OpenDirect(const std::string& aFilename) { return FMainFiler->OpenDirect(aFilename); }

// ---------------------------------------------------------------------------------------------------------------
// What the application overrides

void TForm_MainBase::StreamWriter_Document(TWStreamer&) {}
// Does nothing here. An override has to read the fields in the order in which
// StreamWriter_Document writes them.
void TForm_MainBase::StreamReader_Document(TWStreamer&, const TFileVersionRec&) {}
void TForm_MainBase::StreamWriter_AfterDocument(TWStreamer&) {}
void TForm_MainBase::StreamReader_AfterDocument(TWStreamer&) {}
void TForm_MainBase::WriteIniFile(platform::IniFile&) {}
void TForm_MainBase::ReadIniFile(platform::IniFile&) {}
void TForm_MainBase::PrepareStartup() {}
void TForm_MainBase::AfterLoadProject() {}
void TForm_MainBase::BeforeLoadProject() {}

// The base knows no foreign formats: it reports the file as not belonging to the program and
// answers false. An application that can import other files overrides this.
bool TForm_MainBase::OpenOtherFile(const std::string& aFilename) {
  Show_OpenFileError(aFilename, Get_ForeignProjectFileText());
  return false;
}

void TForm_MainBase::SaveAsOtherFile(const std::string&) {}
void TForm_MainBase::ClearModified() { FMainFiler->ClearModified(true); }
bool TForm_MainBase::IsDocumentModified() { return false; }
// Only asks for a new caption. As the message is posted, the title is set after the caller has
// finished and shows the project name valid at that time.
void TForm_MainBase::NewProject() { platform::Post_PrivateMessage(this, platform::kMsgCaption); }
// There is no sensible default for this text, so a form that fails to override it raises an error
// at the first use. The same holds for the file extension and the filter below, while the old file
// version may stay empty.
std::string TForm_MainBase::Get_PrgVersionStr() { throw EMTSystem(763); }
std::string TForm_MainBase::Get_OldFileVersionStr() { return std::string(); }
std::string TForm_MainBase::Get_FileExtension() { throw EMTSystem(773); }
std::string TForm_MainBase::Get_FileFilter(int32_t) { throw EMTSystem(778); }

// False tells the caller that there is no preferred window position; aRect is reset so that it
// holds no stale values.
bool TForm_MainBase::Get_DefaultWindowRect(TRect& aRect) {
  aRect = TRect();
  return false;
}

std::string TForm_MainBase::Get_StartProjectFilename() { return std::string(); }
bool TForm_MainBase::Enable_FileNewOpen() { return true; }
bool TForm_MainBase::Enable_Print() { return false; }
bool TForm_MainBase::Enable_Exit() { return true; }
void TForm_MainBase::Execute_Print() {}

void TForm_MainBase::Show_NewerVersionError(const std::string& aFileVersionStr, const std::string& aFilename) {
  // A build without a version leaves this part of the message empty.
  const std::string program = platform::IsBuildVersionMissing() ? std::string() : platform::BuildVersionText(true);
  Show_ErrorMsgFmt(
      "This file cannot be read because it has been created by a newer version of this application. \r\n\r\n"
      "Version of file: %s\r\nVersion of application: %s\r\nFilename: %s",
      {aFileVersionStr, program, aFilename});
}

// ---------------------------------------------------------------------------------------------------------------
// Messages

void TForm_MainBase::Msg_AfterShow() {
  FMainFiler->Startup();
  // Posted after Startup has returned. The base does not handle this message itself, so a derived
  // form can catch it in event() to act once start-up is done.
  platform::Post_PrivateMessage(this, platform::kMsgAfterStartup);
}

void TForm_MainBase::Msg_SetCaption() {
  setWindowTitle(QString::fromStdString(Format_Message("%s - %s", {AppTitle, Get_JustFilename()})));
}

// 1 is the notice about a newer file version, 2 the error about a file read only in part. Other
// values are ignored.
void TForm_MainBase::Msg_FileWarning(std::intptr_t aParam) {
  if (aParam == 1) {
    Show_InfoMsg(Get_NewerFileVersionText());
  } else if (aParam == 2) {
    Show_ErrorMsg(Get_PartialReadErrorText());
  }
}

void TForm_MainBase::Msg_ReadOnly() { FMainFiler->Execute_ReadOnlyForm(); }

// Private messages known here are answered with true, which ends their handling; other events and
// unknown messages go on to the base class. An override in a derived form must pass on what it
// does not handle, or start-up and caption updates stop.
bool TForm_MainBase::event(QEvent* e) {
  platform::PrivateMessageEvent* m = platform::AsPrivateMessage(e);
  if (m == nullptr) return TForm_HelpBase::event(e);
  switch (m->Msg()) {
    case platform::kMsgProjectModified:
      // Any parameter other than kModifiedClear sets the modified state, so the message cannot be
      // used as a mere query. Clearing goes through the virtual ClearModified, which lets the
      // application reset its own state too.
      if (m->WParam() == platform::kModifiedClear) {
        ClearModified();
      } else {
        FMainFiler->SetModified();
      }
      // Read after the change, so the sender gets the state that is now in force.
      m->SetResult(FMainFiler->Modified() ? 1 : 0);
      return true;
    case platform::kMsgAfterShow:
      Msg_AfterShow();
      return true;
    case platform::kMsgCaption:
      Msg_SetCaption();
      return true;
    case platform::kMsgFileNotice:
      Msg_FileWarning(m->WParam());
      return true;
    case platform::kMsgReadOnlyFile:
      Msg_ReadOnly();
      return true;
    default:
      return TForm_HelpBase::event(e);
  }
}

void TForm_MainBase::showEvent(QShowEvent* e) {
  // Start-up runs once, after the first show (a window shown again keeps its project).
  if (!FStartupPosted) {
    FStartupPosted = true;
    // Posted instead of called, so that start-up runs from the event loop and not inside the show
    // event.
    platform::Post_PrivateMessage(this, platform::kMsgAfterShow);
  }
  TForm_HelpBase::showEvent(e);
}

void TForm_MainBase::closeEvent(QCloseEvent* e) {
  // A close already under way is not asked about again. Otherwise CanCloseProject decides, and a
  // refusal ignores the event and keeps the window open.
  if (IsClosing() || FMainFiler->CanCloseProject()) {
    // Checked once more, because CanCloseProject may have started the closing itself.
    if (!IsClosing()) FMainFiler->Close();
    e->accept();
    // Calls QWidget directly on purpose: QDialog's closeEvent calls reject(), which here calls
    // close() again.
    QWidget::closeEvent(e);
  } else {
    e->ignore();
  }
}

// QDialog's own reject would hide the window at once. Going through close() makes Escape pass the
// check in closeEvent.
void TForm_MainBase::reject() { close(); }

// ---------------------------------------------------------------------------------------------------------------
// Read-only dialog

std::string Get_ReadOnlyFormText() {
  // The line breaks are carriage returns; the dialog turns them into '\n' for its label.
  return "This file was marked \"Read-Only\", because\r  - File is in use by another instance of Turo - possibly over "
         "the network.\r    The Read Only attribute has been set to prevent over-writing.\r  - The file was copied "
         "from a CD-ROM.\r  - The Read Only attribute may have been set manually\r    (see File Manager > "
         "Properties).";
}

// The dialog only collects the choice and does not touch the file. OK and Cancel end it with the
// usual QDialog results, and the state of CheckBox_Remove can be read afterwards.
TForm_ReadOnly_Form::TForm_ReadOnly_Form(QWidget* aOwner) : TForm_HelpBase(aOwner) {
  setObjectName(QStringLiteral("Form_ReadOnly_Form"));
  setWindowTitle(QStringLiteral("Read Only File Attribute"));
  auto* layout = new QVBoxLayout(this);
  Label_Info = new QLabel(QString::fromStdString(Get_ReadOnlyFormText()).replace(QLatin1Char('\r'), '\n'), this);
  Label_Filename = new QLabel(this);
  Label_Filename->setFrameShape(QFrame::StyledPanel);
  CheckBox_Remove =
      new QCheckBox(QStringLiteral("Remove Read-Only attribute of this file (see comments in help)."), this);
  auto* buttons = new QHBoxLayout();
  Button_OK = new QPushButton(QStringLiteral("OK"), this);
  Button_Cancel = new QPushButton(QStringLiteral("Cancel"), this);
  Button_Help = new QPushButton(QStringLiteral("&Help"), this);
  Button_OK->setDefault(true);
  buttons->addStretch(1);
  buttons->addWidget(Button_OK);
  buttons->addWidget(Button_Cancel);
  buttons->addWidget(Button_Help);
  layout->addWidget(Label_Info);
  layout->addWidget(Label_Filename);
  layout->addWidget(CheckBox_Remove);
  layout->addLayout(buttons);
  connect(Button_OK, &QPushButton::clicked, this, &QDialog::accept);
  connect(Button_Cancel, &QPushButton::clicked, this, &QDialog::reject);
  connect(Button_Help, &QPushButton::clicked, this, &TForm_HelpBase::ShowHelp);
}

void TForm_ReadOnly_Form::Set_Param(const std::string& aFilename) {
  Label_Filename->setText(QString::fromStdString(aFilename));
  // The window may be too narrow for a long path, so the tool tip repeats it in full.
  Label_Filename->setToolTip(QString::fromStdString(aFilename));
}
