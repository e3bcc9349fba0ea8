/*
 * Drives a project filer through a small main form and checks what a user or a later start would
 * notice: caption, modified state, message boxes, dialog requests, file bytes and settings.
 * Answers to boxes and file dialogs are scripted before the filer is called, and the recorded
 * requests are read afterwards. Notices and start-up work travel as posted messages, so their
 * effects show only after DeliverPosted has run. The fixture gives each test its own home folder
 * and a new, unmodified project to begin with.
 */
#include "MainFiler.h"

#include <gtest/gtest.h>

#include <QAction>
#include <QCheckBox>
#include <QPainter>

#include <chrono>
#include <filesystem>

#include "BuildVersion.h"
#include "FileRecentMenu.h"
#include "MainFilerTestSupport.h"
#include "W_Stream_Utils.h"
#include "XG_StyleManager.h"

namespace {

using filertest::Cancelled;
using filertest::Chosen;
using filertest::DeliverPosted;
using filertest::TestMainForm;
namespace fs = std::filesystem;

// Reports a removable drive for whatever path it is given, so the activation test can take that
// branch without such a drive being present.
platform::DriveKind RemovableDrive(const std::string&) { return platform::DriveKind::Removable; }

// The order in which start-up read the settings: the graph settings reader and the main form.
std::vector<std::string> settingsReads;
// Shares settingsReads with the form in the closing test: this adds "graphs", the form adds
// "form", and the order in the vector is the order of the calls. The test clears the vector first.
void RecordGraphSettingsRead(platform::IniFile&) { settingsReads.push_back("graphs"); }

// Member order matters here. files_ holds the address of dialogs, so dialogs is declared earlier
// and is destroyed later. Tests script new answers by assigning to dialogs, which keeps its
// address, so files_ need not be installed again.
class MainFilerTest : public uitest::UiTest {
 protected:
  MainFilerTest() : files_(&dialogs) {
    home_ = folder.file("home/");
    fs::create_directories(home_ + "Documents");
    // The value is copied into a string at once, because the pointer from getenv may no longer be
    // valid after the setenv below.
    const char* old = std::getenv("HOME");
    if (old != nullptr) oldHome_ = old;
    ::setenv("HOME", home_.c_str(), 1);
    // The filer gets a pointer, not a snapshot, so a test can assign commandLine later and the
    // next Startup uses the new arguments.
    Set_MainFilerCommandLineForTests(&commandLine);
    // Puts the filer into the new-project state and runs the messages posted up to then, so they
    // do not mix with those a test provokes.
    form.MainFiler().NewProject();
    DeliverPosted();
  }
  // The body runs before the members are destroyed, so the pointer is withdrawn while commandLine
  // still exists.
  ~MainFilerTest() override {
    Set_MainFilerCommandLineForTests(nullptr);
    ::setenv("HOME", oldHome_.c_str(), 1);
  }
  TMainFiler& filer() { return form.MainFiler(); }
  // Writes with whatever Signature, DocVersion and ThrowInWriter the form holds at that moment, so
  // callers set these first to get a special file. It leaves form.Text changed. Tests that need
  // the file as the current project open it afterwards.
  std::string SavedProject(const std::string& name, const std::string& text) {
    const std::string file = folder.file(name);
    form.Text = text;
    filer().Save_Direct(file);
    return file;
  }

  platform::ScriptedFileDialogResponder dialogs;
  std::vector<std::string> commandLine;
  TestMainForm form;

 private:
  platform::ScopedFileDialogResponder files_;
  std::string home_, oldHome_;
};

TEST_F(MainFilerTest, NewProjectCaptionAndModifiedProtocol) {
  EXPECT_EQ(form.windowTitle(), QStringLiteral("Vantu - (new)"));
  EXPECT_EQ(form.Get_JustFilename(), "(new)");
  EXPECT_FALSE(filer().NeedsSaving());
  // Parameter 2 marks the project modified and -1 clears the mark. Between BeforeLoadProject and
  // AfterLoadProject the clearing still works but the marking is ignored, so filling the document
  // during a load does not make it look edited.
  platform::Send_PrivateMessage(&form, platform::kMsgProjectModified, 2);
  EXPECT_TRUE(filer().Modified());
  filer().BeforeLoadProject();  // a load is running
  platform::Send_PrivateMessage(&form, platform::kMsgProjectModified, -1);
  EXPECT_FALSE(filer().Modified());
  platform::Send_PrivateMessage(&form, platform::kMsgProjectModified, 2);
  EXPECT_FALSE(filer().Modified());
  filer().AfterLoadProject();
  // The document's own flag is enough for NeedsSaving; no modified message was sent after the
  // load.
  form.DocModified = true;
  EXPECT_TRUE(filer().NeedsSaving());
}

TEST_F(MainFilerTest, SaveAndOpenRoundTripThroughFileAndMemory) {
  TWFileRecentMenu2 recent;
  recent.SetFileMenu(form.FileMenu);
  filer().SetFileRecentMenu(&recent);
  const std::string file = folder.file("data/Hall/x.vtl");
  // The folder has to exist before the save, since a missing one leads to the invalid path message
  // instead of a file.
  fs::create_directories(folder.file("data/Hall"));
  form.Text = "stage left";
  filer().SetModified();
  dialogs = platform::ScriptedFileDialogResponder({Chosen(file)});
  EXPECT_TRUE(filer().Execute_Save());  // a new project goes to Save as with an empty name
  ASSERT_EQ(dialogs.Requests().size(), 1u);
  EXPECT_EQ(dialogs.Requests()[0].fileName, "");
  // A save dialog must accept a name that does not exist yet.
  EXPECT_EQ(dialogs.Requests()[0].options & platform::ofFileMustExist, 0u);
  EXPECT_FALSE(filer().NeedsSaving());
  DeliverPosted();
  EXPECT_EQ(form.windowTitle(), QStringLiteral("Vantu - x"));
  EXPECT_EQ(form.Get_ProjectFolder(), folder.file("data/Hall/"));

  // Emptied so that the expected text can come only from the file.
  form.Text.clear();
  EXPECT_TRUE(filer().OpenFile(file));
  EXPECT_EQ(form.Text, "stage left");
  EXPECT_EQ(filer().ProjectFilename(), file);
  EXPECT_NE(filer().ProjectFile_TimeStamp(), 0);
  ASSERT_FALSE(recent.Filenames1().empty());
  EXPECT_EQ(recent.Filenames1()[0], file);
  // The recent folder is the parent of the project's folder: data/Hall/x.vtl is listed under
  // data/, not data/Hall/.
  EXPECT_EQ(recent.Folders()[0], folder.file("data/"));

  // The same stream is written and then read without repositioning it here. Saving to it clears
  // the modified state, and opening from it leaves the project without a file name, so the earlier
  // x.vtl is no longer its target.
  auto memory = TWStreamer::Create_Memory();
  filer().SetModified();
  filer().Save_Com(*memory);
  EXPECT_FALSE(filer().Modified());
  form.Text = "changed";
  filer().Open_Com(*memory);
  EXPECT_EQ(form.Text, "stage left");
  EXPECT_TRUE(filer().ProjectFilename().empty());
}

TEST_F(MainFilerTest, FailedSavesKeepTheEarlierFileNameAndModifiedState) {
  const std::string file = SavedProject("keep.vtl", "good");
  ASSERT_TRUE(filer().OpenFile(file));
  const std::string before = printtest::ReadBytes(file);
  form.Text = "better";
  filer().SetModified();
  // The writer now throws inside its block, after the text and 2048 further bytes, so the save
  // breaks off halfway rather than at the start.
  form.ThrowInWriter = true;
  // Execute_Save turns the exception into a message box and a false result. The bytes on disk, the
  // file name and the modified state must all be as before the attempt.
  EXPECT_FALSE(filer().Execute_Save());
  EXPECT_EQ(printtest::ReadBytes(file), before);
  EXPECT_EQ(filer().ProjectFilename(), file);
  EXPECT_TRUE(filer().NeedsSaving());
  ASSERT_FALSE(BoxTexts().empty());
  EXPECT_EQ(BoxTexts().back(), "Unable to save file \r\nThe disk is full");
  // Save_Direct passes the failure on and keeps the project modified; the close question still comes.
  EXPECT_THROW(filer().Save_Direct(file), Exception);
  EXPECT_EQ(printtest::ReadBytes(file), before);
  EXPECT_TRUE(filer().NeedsSaving());
  boxes = platform::ScriptedResponder({platform::mrCancel});
  EXPECT_FALSE(filer().CanCloseProject());
  EXPECT_EQ(boxes.Requests().size(), 1u);
  // No temporary is left beside the file.
  for (const auto& entry : fs::directory_iterator(folder.path())) {
    // Directories are let through because the fixture's home folder lies in the same place.
    EXPECT_TRUE(entry.is_directory() || entry.path().filename() == "keep.vtl") << entry.path();
  }
}

TEST_F(MainFilerTest, OpeningTellsWhatItDid) {
  const std::string good = SavedProject("good.vtl", "good");
  // The signature is written into each file, so changing it between saves produces files that
  // differ in their origin. It is set back before the files are opened, as it is also what they
  // are compared with.
  form.Signature = "Dunmar Kolvar 000 1.001";
  const std::string newer = SavedProject("newer.vtl", "newer sub version");
  form.Signature = "Dunmar Odra 000 1.000";
  const std::string foreign = SavedProject("foreign.vtl", "foreign");
  form.Signature = filertest::kSignature;
  const std::string broken = folder.file("broken.vtl");
  // Cutting the last 6 bytes makes the read run out of data before the block is complete.
  const std::string bytes = printtest::ReadBytes(good);
  { std::ofstream(broken, std::ios::binary) << bytes.substr(0, bytes.size() - 6); }

  // One attempt to open: the file chosen in the dialog, whether the current project is modified,
  // the answer for a box, the expected result and the expected last box text. An empty text means
  // that no box text is checked.
  struct Case {
    std::string file;
    bool modified;
    int answer;
    bool result;
    std::string text;
  };
  const std::string reason = "File seems to be created by another program or by a new version of this application.";
  const std::vector<Case> cases = {
      {foreign, false, 0, false, "Unable to open file \r\n" + foreign + "\r\n" + reason},
      {newer, false, 0, true, ""},
      {good, true, platform::mrCancel, false, ""},  // the close is refused
      {broken, false, 0, false, "Unable to open file \r\n" + broken + "\r\n" + EBrokenStream().Message()},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.file);
    // Each round starts from a new project, so a file name left by the preceding successful open
    // cannot hide a failure.
    filer().NewProject();
    if (c.modified) filer().SetModified();
    boxes = platform::ScriptedResponder({c.answer});
    dialogs = platform::ScriptedFileDialogResponder({Chosen(c.file)});
    EXPECT_EQ(filer().Execute_Open(""), c.result);
    if (!c.text.empty()) {
      ASSERT_FALSE(BoxTexts().empty());
      EXPECT_EQ(BoxTexts().back(), c.text);
    }
    if (!c.result) EXPECT_TRUE(filer().ProjectFilename().empty());
  }
  EXPECT_EQ(form.Text, "");  // the failed read left a new project
  EXPECT_EQ(filer().ProjectInitialDir(), folder.path());
  // Opened directly, a foreign file fails inside the open and leaves a new project.
  fs::create_directories(folder.file("elsewhere"));
  // The copy lies in another folder so that a change of the initial folder can be seen below.
  fs::copy_file(foreign, folder.file("elsewhere/f.vtl"));
  ASSERT_TRUE(filer().OpenFile(good));
  EXPECT_FALSE(filer().OpenFile(folder.file("elsewhere/f.vtl")));
  EXPECT_EQ(BoxTexts().back(), "Unable to open file \r\n" + folder.file("elsewhere/f.vtl") + "\r\n" + reason);
  EXPECT_EQ(form.Text, "");
  EXPECT_TRUE(filer().ProjectFilename().empty());
  // The initial folder follows the attempted file even though opening it failed.
  EXPECT_EQ(filer().ProjectInitialDir(), folder.file("elsewhere/"));
  // Only the foreign file chosen through Execute_Open was offered to OpenOtherFile. The broken
  // file was not, nor was the foreign copy passed straight to OpenFile.
  EXPECT_EQ(form.OtherFiles, std::vector<std::string>{foreign});
  // A failed recent entry gets an empty new name.
  std::string newName = "x";
  // The result is true although the open fails; the failure shows only in the emptied name.
  // Starting with "x" makes that clearing visible.
  EXPECT_TRUE(filer().OpenDirectProc(nullptr, broken, newName));
  EXPECT_EQ(newName, "");
}

TEST_F(MainFilerTest, NewerBlocksAndPartialReadsPostTheirNotices) {
  // The block is saved as version 2 while the form's reader asks for version 1, which triggers the
  // newer-version notice. MarkPartial triggers the second notice during the same read.
  form.DocVersion = 2;
  const std::string file = SavedProject("notices.vtl", "n");
  form.DocVersion = 1;
  form.MarkPartial = true;
  // Installed before the open so that no message is missed. Its filter returns false, so the form
  // still handles the messages and shows their boxes.
  filertest::MessageRecorder recorder(&form);
  ASSERT_TRUE(filer().OpenFile(file));
  DeliverPosted();
  std::vector<std::intptr_t> notices;
  for (const auto& [m, w] : recorder.Seen) {
    if (m == platform::kMsgFileNotice) notices.push_back(w);
  }
  EXPECT_EQ(notices, (std::vector<std::intptr_t>{1, 2}));
  EXPECT_TRUE(recorder.Has(platform::kMsgAfterLoad, 0));
  const std::vector<std::string> texts = BoxTexts();
  // Guards the index below, which would wrap around with fewer than two texts.
  ASSERT_GE(texts.size(), 2u);
  EXPECT_EQ(texts[texts.size() - 2], Get_NewerFileVersionText());
  EXPECT_EQ(texts.back(), Get_PartialReadErrorText());
}

TEST_F(MainFilerTest, ReadOnlyFilesGoToSaveAsUntilTheAttributeIsRemoved) {
  // The name proposed for Save as counts up a trailing number, so proj7 gives proj8; a name
  // without a number gets a 1, so proj gives proj1.
  for (const auto& [name, proposed] :
       std::vector<std::pair<std::string, std::string>>{{"proj7", "proj8"}, {"proj", "proj1"}}) {
    SCOPED_TRACE(name);
    const std::string file = SavedProject(name + ".vtl", "ro");
    ASSERT_TRUE(platform::SetFileReadOnly(file));
    std::vector<std::string> seen;
    {
      // The answerer has to live through both the open and the delivery of messages, because the
      // dialog is modal and would otherwise wait for a user. Rejecting it leaves the file
      // read-only.
      uitest::ModalAnswerer answer([&](QDialog& d) {
        seen.push_back(d.windowTitle().toStdString());
        d.reject();
      });
      ASSERT_TRUE(filer().OpenFile(file));
      DeliverPosted();
    }
    EXPECT_EQ(seen, std::vector<std::string>{"Read Only File Attribute"});
    EXPECT_TRUE(filer().ProjectReadOnly());
    // Saving first shows the read-only box, answered with OK, and then Save as, which is
    // cancelled; therefore Execute_Save returns false.
    boxes = platform::ScriptedResponder({platform::mrOk});
    dialogs = platform::ScriptedFileDialogResponder({Cancelled()});
    EXPECT_FALSE(filer().Execute_Save());
    ASSERT_EQ(dialogs.Requests().size(), 1u);
    EXPECT_EQ(dialogs.Requests()[0].fileName, proposed);
    EXPECT_NE(BoxTexts().back().find("is marked \"Read Only\""), std::string::npos);
  }
  // OK with the box ticked makes the file writable, and Save saves in place.
  const std::string file = folder.file("proj.vtl");
  {
    // The project is still proj.vtl from the last round of the loop, so this dialog acts on that
    // file.
    uitest::ModalAnswerer answer([](QDialog& d) {
      d.findChild<QCheckBox*>()->setChecked(true);
      d.accept();
    });
    filer().Execute_ReadOnlyForm();
  }
  EXPECT_FALSE(platform::IsFileReadOnly(file));
  EXPECT_FALSE(filer().ProjectReadOnly());
  // A fresh responder starts with no requests, so an empty list afterwards proves that Save did
  // not go through Save as.
  dialogs = platform::ScriptedFileDialogResponder();
  form.Text = "saved in place";
  EXPECT_TRUE(filer().Execute_Save());
  EXPECT_TRUE(dialogs.Requests().empty());
  form.Text.clear();
  ASSERT_TRUE(filer().OpenFile(file));
  EXPECT_EQ(form.Text, "saved in place");
}

TEST_F(MainFilerTest, SaveAsOtherFormatsAndVanishedFolders) {
  const std::string file = SavedProject("p.vtl", "p");
  ASSERT_TRUE(filer().OpenFile(file));
  filer().SetModified();
  // A name with another extension is handed to the form's SaveAsOtherFile. That is an export, so
  // the project keeps its own file name and stays modified.
  dialogs = platform::ScriptedFileDialogResponder({Chosen(folder.file("export.txt"))});
  EXPECT_TRUE(filer().Execute_SaveAs());
  EXPECT_EQ(form.SaveAsOtherFiles, std::vector<std::string>{folder.file("export.txt")});
  EXPECT_EQ(filer().ProjectFilename(), file);
  EXPECT_TRUE(filer().Modified());

  fs::create_directories(folder.file("gone"));
  // Only the name is set, nothing is saved. Removing the folder then leaves the project pointing
  // to a path that no longer exists, and Save must explain this and offer Save as.
  filer().SetFilename(folder.file("gone/q.vtl"));
  fs::remove_all(folder.file("gone"));
  dialogs = platform::ScriptedFileDialogResponder({Cancelled()});
  EXPECT_FALSE(filer().Execute_Save());
  EXPECT_EQ(BoxTexts().back(), "Problems saving file because path is invalid: \r\n\"" + folder.file("gone/") +
                                   "\"\r\nmost likely because a folder-name has been modified.");
  EXPECT_EQ(dialogs.Requests().size(), 1u);
}

TEST_F(MainFilerTest, ActivationAsksToReloadAChangedFileOnFixedDrivesOnly) {
  const std::string file = SavedProject("changed.vtl", "mine");
  ASSERT_TRUE(filer().OpenFile(file));
  form.Text = "theirs";
  filer().Save_Direct(file);  // another writer
  // Moving the time on by 5 seconds makes the difference certain, however coarse the file system's
  // time stamps are.
  fs::last_write_time(file, fs::last_write_time(file) + std::chrono::seconds(5));
  form.Text = "mine";
  boxes = platform::ScriptedResponder({platform::mrCancel, platform::mrOk});
  // The first activation comes through the application's signal, which also tests the connection;
  // the later ones call the handler directly.
  emit qApp->applicationStateChanged(Qt::ApplicationActive);
  EXPECT_EQ(boxes.Requests().size(), 1u);
  EXPECT_EQ(form.Text, "mine");  // kept; the question comes again
  filer().AppActivate(nullptr);
  EXPECT_EQ(boxes.Requests().size(), 2u);
  EXPECT_EQ(form.Text, "theirs");

  // The file is newer again, so the question would be due; only the drive kind keeps it from being
  // asked.
  fs::last_write_time(file, fs::last_write_time(file) + std::chrono::seconds(5));
  platform::SetDriveKindOverrideForTests(&RemovableDrive);
  boxes = platform::ScriptedResponder({platform::mrOk});
  filer().AppActivate(nullptr);
  EXPECT_TRUE(boxes.Requests().empty());
}

TEST_F(MainFilerTest, ClosingAndTheProgramSettings) {
  form.show();
  DeliverPosted();  // start-up
  filer().SetModified();
  boxes = platform::ScriptedResponder({platform::mrCancel});
  EXPECT_FALSE(form.close());
  EXPECT_TRUE(form.isVisible());
  // A refused close must not write the settings, so the file does not exist yet.
  EXPECT_FALSE(fs::exists(Get_UserIniPath()));

  filer().SetProjectInitialDir("/data/projects/");
  filer().SetChildsMaximized(true);
  // No closes without saving the project, and the program settings are written all the same.
  boxes = platform::ScriptedResponder({platform::mrNo});
  EXPECT_TRUE(form.close());
  EXPECT_TRUE(form.IsClosing());
  auto ini = Settings();
  EXPECT_EQ(ini->ReadString("Program", "InitialDir", ""), "/data/projects/");
  EXPECT_TRUE(ini->ReadBool("Program", "ChildsMaximized", false));
  EXPECT_EQ(ini->ReadString("Program", "PrgVersion", ""), platform::BuildVersionText(false));

  // A changed program version erases the hint flags at the next start; the same version keeps them.
  ini->WriteString("Hint Forms", "Form_X", "1");
  // A second main form plays the next program start. Its override only notes its turn, so the
  // order of the two readers can be compared.
  class RecordingForm : public TestMainForm {
   public:
    void ReadIniFile(platform::IniFile&) override { settingsReads.push_back("form"); }
  } next;
  settingsReads.clear();
  Set_GraphIniSettingsReader(&RecordGraphSettingsRead);
  next.MainFiler().ReadIniFile();
  // The reader is a global setting, so it is taken out again right after the one call that needs
  // it.
  Set_GraphIniSettingsReader(nullptr);
  EXPECT_EQ(settingsReads, (std::vector<std::string>{"graphs", "form"}));
  EXPECT_TRUE(Settings()->SectionExists("Hint Forms"));
  EXPECT_TRUE(next.MainFiler().ChildsMaximized());
  EXPECT_EQ(next.MainFiler().ProjectInitialDir(), "/data/projects/");
  // With a stored version other than the running one, the same form reads the settings again and
  // the hint section must go.
  Settings()->WriteString("Program", "PrgVersion", "0.0.1");
  next.MainFiler().ReadIniFile();
  EXPECT_FALSE(Settings()->SectionExists("Hint Forms"));
}

TEST_F(MainFilerTest, TheBaseFormDemandsItsSignatureAndFilter) {
  // The base form supplies neither signature nor filter. Saving without the one and opening
  // without the other must raise a system error, each with its own number; ADD_FAILURE catches the
  // case where nothing is thrown.
  TForm_MainBase bare;
  try {
    bare.Save_Direct(folder.file("bare.vtl"));
    ADD_FAILURE();
  } catch (const EMTSystem& e) {
    EXPECT_STREQ(e.what(), "System error at \"763\"");
  }
  try {
    bare.MainFiler().Execute_Open("");
    ADD_FAILURE();
  } catch (const EMTSystem& e) {
    EXPECT_STREQ(e.what(), "System error at \"778\"");
  }
  // The failed save must not leave even an empty file.
  EXPECT_FALSE(fs::exists(folder.file("bare.vtl")));
  bare.Show_NewerVersionError("9.0.0 b1", "/p/x.vtl");
  EXPECT_EQ(BoxTexts().back(),
            "This file cannot be read because it has been created by a newer version of this application. \r\n\r\n"
            "Version of file: 9.0.0 b1\r\nVersion of application: " +
                platform::BuildVersionText(true) + "\r\nFilename: /p/x.vtl");
}

TEST_F(MainFilerTest, ActionsEnableAndRunTheirCommands) {
  QAction about, exitA, newA, open, save, saveAs, print, other;
  filer().actAbout = &about;
  filer().actExit = &exitA;
  filer().actNew = &newA;
  filer().actOpen = &open;
  filer().actSave = &save;
  filer().actSaveAs = &saveAs;
  filer().actPrint = &print;
  form.EnableNewOpen = false;
  form.EnablePrint = true;
  form.EnableExit = false;
  struct Row {
    QAction* action;
    bool enabled;
  };
  // New and Open both follow EnableNewOpen. Save is disabled because the project has no changes,
  // while Save as and About are enabled regardless.
  for (const Row& r : std::vector<Row>{{&about, true},
                                       {&exitA, false},
                                       {&newA, false},
                                       {&open, false},
                                       {&save, false},
                                       {&saveAs, true},
                                       {&print, true}}) {
    bool handled = false;
    // Set to the opposite first, so the check passes only if Action_Update really changed the
    // state.
    r.action->setEnabled(!r.enabled);
    filer().Action_Update(r.action, handled);
    EXPECT_TRUE(handled);
    EXPECT_EQ(r.action->isEnabled(), r.enabled);
  }
  bool handled = false;
  // An action the filer does not know stays unhandled.
  filer().Action_Update(&other, handled);
  EXPECT_FALSE(handled);

  form.EnableNewOpen = true;
  filer().SetModified();
  handled = false;
  filer().Action_Update(&save, handled);
  EXPECT_TRUE(save.isEnabled());
  // Execute: New asks to save (No), Open and Save as cancel their dialogs, Print runs, About shows its box.
  boxes = platform::ScriptedResponder({platform::mrNo});
  // Counted from here because the fixture has already created a project.
  const int before = form.NewProjects;
  filer().Action_Execute(&newA, handled);
  EXPECT_EQ(form.NewProjects, before + 1);
  // The two answers are used up in order, the first by Open and the second by Save as.
  dialogs = platform::ScriptedFileDialogResponder({Cancelled(), Cancelled()});
  filer().Action_Execute(&open, handled);
  filer().Action_Execute(&saveAs, handled);
  EXPECT_EQ(dialogs.Requests().size(), 2u);
  filer().Action_Execute(&print, handled);
  EXPECT_EQ(form.Prints, 1);
  {
    uitest::ModalAnswerer answer([](QDialog& d) { d.reject(); });
    filer().Action_Execute(&about, handled);
    EXPECT_EQ(answer.Seen(), std::vector<std::string>{"Form_About"});
  }
  // While closing every action is disabled and nothing runs.
  filer().Close();
  // The unknown action is included on purpose: before closing it was left alone, now it is
  // disabled and reported as handled too. The unchanged print and dialog counts below show that
  // the handled actions did nothing.
  for (QAction* a : {&about, &exitA, &newA, &open, &save, &saveAs, &print, &other}) {
    a->setEnabled(true);
    handled = false;
    filer().Action_Update(a, handled);
    EXPECT_TRUE(handled);
    EXPECT_FALSE(a->isEnabled());
    handled = false;
    filer().Action_Execute(a, handled);
    EXPECT_TRUE(handled);
  }
  EXPECT_EQ(form.Prints, 1);
  EXPECT_EQ(dialogs.Requests().size(), 2u);
}

TEST_F(MainFilerTest, StartupOpensTheCommandLineProject) {
  const std::string file = SavedProject("start.vtl", "from the command line");
  const std::string text = folder.file("notes.txt");
  { std::ofstream(text) << "plain text"; }
  // SavedProject left this text in the form, so it is cleared to show that Startup read the file.
  form.Text.clear();
  commandLine = {file};
  filer().Startup();
  EXPECT_EQ(form.Text, "from the command line");
  EXPECT_EQ(filer().ProjectFilename(), file);

  // A file that is not a project is announced to the form by a posted message, and the project
  // opened before loses its file name.
  commandLine = {text};
  filertest::MessageRecorder recorder(&form);
  filer().Startup();
  DeliverPosted();
  EXPECT_TRUE(recorder.Has(platform::kMsgCommandLineFile, 0));
  EXPECT_TRUE(filer().ProjectFilename().empty());
}

TEST_F(MainFilerTest, AStyleManagerThatNeedsSavingIsAskedBeforeClosing) {
  TStyleManager manager(2);
  manager.Create_Default();
  manager.FNeedsSaving = true;
  // Declared after the manager, so it is destroyed first and never outlives the object it points
  // to.
  ScopedGlobalStyleManager installed(&manager);
  // The project itself is unmodified, so both questions come from the style manager: Cancel
  // refuses the close, No allows it.
  boxes = platform::ScriptedResponder({platform::mrCancel, platform::mrNo});
  EXPECT_FALSE(filer().CanCloseProject());
  EXPECT_TRUE(filer().CanCloseProject());
  EXPECT_EQ(boxes.Requests().size(), 2u);
}

TEST_F(MainFilerTest, PicturesOfTheMainWindowWithItsRecentMenuAndOfTheReadOnlyDialog) {
  TWFileRecentMenu2 recent;
  recent.SetFileMenu(form.FileMenu);
  filer().SetFileRecentMenu(&recent);
  form.show();
  DeliverPosted();  // start-up reads the (empty) lists from the settings
  // Added after start-up has read its lists, so that read cannot replace the entries.
  recent.FileChanged1("/data/Hall/Concert.vtl", "/data/Hall/Concert.vtl");
  recent.FileChanged1("/srv/projects/Church/nave.vtl", "/srv/projects/Church/nave.vtl");
  form.FileMenu->popup(form.mapToGlobal(QPoint(0, form.MenuBar->height())));
  DeliverPosted();
  QImage picture = form.grab().toImage();
  {
    // The open menu is a window of its own and is missing from the form's picture, so it is drawn
    // in below the menu bar. The scope ends the painter before the image is saved.
    QPainter p(&picture);
    p.drawPixmap(QPoint(0, form.MenuBar->height()), form.FileMenu->grab());
  }
  EXPECT_TRUE(picture.save(ScreenshotFolder() + QStringLiteral("/main_window_recent_menu.png")));
  // The form's own four entries include the separator after Save. The folders are /data/ and
  // /srv/projects/, the parents of the project folders, which makes 9 in all.
  EXPECT_EQ(form.FileMenu->actions().size(), 4 + 2 + 1 + 2);  // own items, two files, separator, two folders
  form.FileMenu->hide();

  TForm_ReadOnly_Form dialog(&form);
  dialog.Set_Param(folder.file("proj7.vtl"));
  dialog.show();
  EXPECT_EQ(dialog.Label_Filename->toolTip().toStdString(), folder.file("proj7.vtl"));
  EXPECT_TRUE(dialog.grab().save(ScreenshotFolder() + QStringLiteral("/read_only_dialog.png")));
}

}  // namespace
