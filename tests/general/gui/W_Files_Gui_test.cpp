/*
 * Checks the questions and error boxes around saving, reloading and opening project files, and the
 * filtering of dropped files. The fixture writes a real temporary file and keeps its modification
 * time, while an override decides what kind of drive it seems to lie on. A scripted responder
 * answers the message boxes in order and records each request, so the tests compare both the
 * return values and the exact texts. The responder is active only while its scope object lives.
 */
#include "W_Files_Gui.h"

#include <gtest/gtest.h>

#include <QFile>
#include <QMimeData>
#include <QTemporaryDir>
#include <QUrl>

#include "../../platform/gui/GuiTestApp.h"
#include "FileInfo.h"
#include "MessageBoxes.h"

namespace {

// These three ignore the path and give a fixed answer, so a test can pick the drive kind whatever
// disk holds the temporary folder.
platform::DriveKind network(const std::string&) { return platform::DriveKind::Network; }
platform::DriveKind fixed(const std::string&) { return platform::DriveKind::Fixed; }
platform::DriveKind removable(const std::string&) { return platform::DriveKind::Removable; }

class FilesGuiTest : public ::testing::Test {
 protected:
  void SetUp() override {
    GuiTestApp();
    ASSERT_TRUE(dir.isValid());
    file = dir.filePath("project.vtl").toStdString();
    QFile f(QString::fromStdString(file));
    ASSERT_TRUE(f.open(QIODevice::WriteOnly));
    f.write("x");
    f.close();
    // A failed read becomes 0, which the next assertion rejects, since 0 also means "no load time"
    // to the functions under test.
    mtime = platform::FileModificationTimeNs(file).value_or(0);
    ASSERT_GT(mtime, 0);
  }
  // The override is global and would otherwise carry over into later tests.
  void TearDown() override { platform::SetDriveKindOverrideForTests(nullptr); }

  QTemporaryDir dir;
  std::string file;
  int64_t mtime = 0;
};

// The wording depends on the drive: a fixed one blames another instance of the application, a
// network one another user. Line ends are CR LF and are compared exactly.
constexpr const char* kSaveFixed =
    "Attention !\r\nThe file has been modified. Possibly by another instance of the application.\r\nIn order to "
    "prevent data-loss it is recommended\r\nto save the project under a different filename\r\nuntil the "
    "access-problem is resolved.\r\n\r\n  OK:     Proceed to File-Dialog for new filename.\r\n  CANCEL: Bail out";
constexpr const char* kReloadNetwork =
    "Attention !\r\nThe file has been modified. Possibly by another user on the network.\r\n\r\n  OK:     Reload "
    "project file (current data are lost).\r\n  CANCEL: Keep project (save later under different filename)";

TEST_F(FilesGuiTest, ModifiedFileIsAskedAboutOnlyWhenNewerOnAFixedOrNetworkDrive) {
  // Holds one answer for each expected question: OK and Cancel for saving, then OK and Cancel for
  // reloading.
  platform::ScriptedResponder responder({platform::mrOk, platform::mrCancel, platform::mrOk, platform::mrCancel});
  platform::ScopedDialogResponder scope(&responder);
  platform::SetDriveKindOverrideForTests(&fixed);
  // One second earlier in nanoseconds, so the file counts as modified since it was loaded.
  const int64_t before = mtime - 1'000'000'000;
  // OK gives 1, Cancel gives -1, and 0 is kept for the case where nothing was asked.
  EXPECT_EQ(Check_FileModifiedBeforeSave(file, before), 1);
  EXPECT_EQ(Check_FileModifiedBeforeSave(file, before), -1);
  ASSERT_EQ(responder.Requests().size(), 2u);
  EXPECT_EQ(responder.Requests()[0].text, kSaveFixed);
  EXPECT_EQ(responder.Requests()[0].buttons, unsigned{platform::mbOK | platform::mbCancel});

  platform::SetDriveKindOverrideForTests(&network);
  EXPECT_TRUE(Ask_ReloadModifiedFile(file, before));
  EXPECT_FALSE(Ask_ReloadModifiedFile(file, before));
  ASSERT_EQ(responder.Requests().size(), 4u);
  EXPECT_EQ(responder.Requests()[2].text, kReloadNetwork);

  // No question: not newer, no load time, no name, a missing file, a removable drive.
  EXPECT_EQ(Check_FileModifiedBeforeSave(file, mtime), 0);
  EXPECT_EQ(Check_FileModifiedBeforeSave(file, 0), 0);
  EXPECT_EQ(Check_FileModifiedBeforeSave("", before), 0);
  EXPECT_EQ(Check_FileModifiedBeforeSave(dir.filePath("gone.vtl").toStdString(), before), 0);
  EXPECT_FALSE(Ask_ReloadModifiedFile(file, mtime));
  platform::SetDriveKindOverrideForTests(&removable);
  EXPECT_EQ(Check_FileModifiedBeforeSave(file, before), 0);
  // The count is still four, which proves that the calls since the reload questions returned
  // without showing a box.
  EXPECT_EQ(responder.Requests().size(), 4u);
}

TEST_F(FilesGuiTest, SaveProjectQuestionAndErrorBoxes) {
  EXPECT_EQ(Get_SaveProjectText("/home/u/projects/hall.vtl"), "Save project?  To file:\r\n\r\n  hall.vtl");
  // Backslashes separate folders as well as slashes do, so a path written on another system is
  // also cut to its bare name.
  EXPECT_EQ(Get_SaveProjectText("C:\\old\\hall.vtl"), "Save project?  To file:\r\n\r\n  hall.vtl");
  EXPECT_EQ(Get_SaveProjectText(""), "Save project?  To file:\r\n\r\n  (new file)");

  // Only the first box needs a scripted answer; the two error boxes offer no choice but are
  // recorded all the same, which makes three requests.
  platform::ScriptedResponder responder({platform::mrNo});
  platform::ScopedDialogResponder scope(&responder);
  EXPECT_EQ(Ask_SaveProject("/p/hall.vtl"), platform::mrNo);
  Show_OpenFileError("/p/hall.vtl", "Permission denied");
  Show_SaveFileError("/p/hall.vtl");
  const auto& seen = responder.Requests();
  ASSERT_EQ(seen.size(), 3u);
  EXPECT_EQ(seen[0].kind, platform::MessageKind::Warning);
  EXPECT_EQ(seen[0].buttons, unsigned{platform::mbYes | platform::mbNo | platform::mbCancel});
  EXPECT_EQ(seen[1].text, "Unable to open file \r\n/p/hall.vtl\r\nPermission denied");
  EXPECT_EQ(seen[1].kind, platform::MessageKind::Error);
  EXPECT_EQ(seen[2].text, "Unable to save file \r\n/p/hall.vtl");
}

TEST_F(FilesGuiTest, DroppedFilesKeepExistingLocalFilesInOrder) {
  const std::string second = dir.filePath("b file.txt").toStdString();
  {
    QFile f(QString::fromStdString(second));
    ASSERT_TRUE(f.open(QIODevice::WriteOnly));
  }
  QMimeData drop;
  // Mixes two existing files with a web address, a missing file and a folder. Only the two files
  // may remain, in the order they were dropped.
  drop.setUrls({QUrl::fromLocalFile(QString::fromStdString(second)), QUrl("https://example.org/x.vtl"),
                QUrl::fromLocalFile(dir.filePath("missing.vtl")), QUrl::fromLocalFile(QString::fromStdString(file)),
                QUrl::fromLocalFile(dir.path())});
  std::vector<std::string> list;
  EXPECT_TRUE(Get_DroppedFiles(&drop, list));
  EXPECT_EQ(list, (std::vector<std::string>{second, file}));
  std::vector<std::string> empty;
  EXPECT_FALSE(Get_DroppedFiles(nullptr, empty));
  // Data without URLs gives false, just like a null pointer.
  QMimeData text;
  text.setText("not files");
  EXPECT_FALSE(Get_DroppedFiles(&text, empty));
}

}  // namespace
