/*
 * Drives the file dialog functions from pure string rules up to a real modal dialog. The first
 * tests give filter strings, typed names and option flags to the helpers and compare results; the
 * later ones run a whole request through Show_FileDialog, answered first by a scripted responder
 * and then by a timer acting on the dialog itself. Both ways end in the same answer: accepted or
 * not, a completed file name, and a filter index counted from 1. One shared filter string supplies
 * the extension in nearly all of the save cases.
 */
#include "FileDialogs.h"

#include <gtest/gtest.h>

#include <QApplication>
#include <QDir>
#include <QFileDialog>
#include <QTemporaryDir>
#include <QTimer>

#include "GuiTestApp.h"

namespace platform {
namespace file_dialogs_test {

// Qt needs a QApplication before any widget is created, so each test makes sure of it first.
class FileDialogsTest : public ::testing::Test {
 protected:
  void SetUp() override { GuiTestApp(); }
};

// Label and pattern alternate between the bars, giving two filters: index 1 is *.turt and index 2
// is *.*.
constexpr char kStyleFilter[] = "Turo styles (*.turt)|*.turt|Any files (*.*)|*.*";

TEST_F(FileDialogsTest, FiltersBecomeQtNameFilters) {
  struct Case {
    const char* filter;
    QStringList expected;
  };
  // The pattern half decides what stands in the parentheses: "Graph files|*.grf" gains " (*.grf)",
  // the semicolons of "*.jpg;*.png" become spaces, and "*.*" becomes "*", which in Qt also matches
  // names without a dot.
  const Case cases[] = {
      {kStyleFilter, {"Turo styles (*.turt)", "Any files (*)"}},
      {"Graph files|*.grf", {"Graph files (*.grf)"}},
      {"All (*.jpg;*.png)|*.jpg;*.png|PNG bitmap (*.png)|*.png", {"All (*.jpg *.png)", "PNG bitmap (*.png)"}},
      {"Windows metafile (*.wmf)|*.wmf|Enhanced metafile (*.emf)|*.emf",
       {"Windows metafile (*.wmf)", "Enhanced metafile (*.emf)"}},
      {"", {}},
  };
  for (const Case& c : cases) EXPECT_EQ(FileDialogNameFilters(c.filter), c.expected) << c.filter;
}

TEST_F(FileDialogsTest, SavedNamesGetTheFiltersExtensionOnlyWhenTheyHaveNone) {
  struct Case {
    const char* typed;
    int filterIndex;
    const char* defaultExt;
    const char* expected;
  };
  // A trailing dot counts as an extension already given, a dot in a folder name does not, and a
  // path ending in a slash has no file name to complete. With an empty default, "/data.d/styles"
  // still gets .turt from filter 1.
  const Case cases[] = {
      {"/data/styles", 1, "turt", "/data/styles.turt"},
      {"/data/styles", 2, "turt", "/data/styles.turt"},  // "*.*" names no extension: the default one
      {"/data/styles", 2, "", "/data/styles"},
      {"/data/styles.txt", 1, "turt", "/data/styles.txt"},
      {"/data/styles.", 1, "turt", "/data/styles."},
      {"/data.d/styles", 1, "", "/data.d/styles.turt"},
      {"/data/", 1, "turt", "/data/"},
  };
  for (const Case& c : cases) {
    EXPECT_EQ(Complete_SaveFileName(c.typed, kStyleFilter, c.filterIndex, c.defaultExt), c.expected) << c.typed;
  }
  EXPECT_EQ(FileDialogFilterExtension(kStyleFilter, 1), "turt");
  // Index 3 lies past the two filters and gives an empty extension rather than an error.
  EXPECT_EQ(FileDialogFilterExtension(kStyleFilter, 3), "");
}

TEST_F(FileDialogsTest, SaveDialogsNeverRequireTheFileToExist) {
  FileDialogRequest save{
      FileDialogKind::Save, "", kStyleFilter, 1, "/tmp", "", "turt", ofHideReadOnly | ofFileMustExist | ofEnableSizing};
  // ofFileMustExist is dropped for a save even though the request sets it, while the overwrite
  // prompt and the path check are added though it does not.
  const unsigned effective = Effective_FileDialogOptions(save);
  EXPECT_EQ(effective & ofFileMustExist, 0u);
  EXPECT_NE(effective & ofOverwritePrompt, 0u);
  EXPECT_NE(effective & ofPathMustExist, 0u);
  auto dialog = Create_FileDialog(save);
  EXPECT_EQ(dialog->acceptMode(), QFileDialog::AcceptSave);
  EXPECT_EQ(dialog->fileMode(), QFileDialog::AnyFile);
  EXPECT_FALSE(dialog->testOption(QFileDialog::DontConfirmOverwrite));
  // Only Qt's own dialog is a widget that a test can find, drive and grab.
  EXPECT_TRUE(dialog->testOption(QFileDialog::DontUseNativeDialog));

  FileDialogRequest open = save;
  open.kind = FileDialogKind::Open;
  // The same options with only the kind changed keep the flag, so it is the kind that removes it.
  EXPECT_NE(Effective_FileDialogOptions(open) & ofFileMustExist, 0u);
  EXPECT_EQ(Create_FileDialog(open)->fileMode(), QFileDialog::ExistingFile);
  open.options = 0;
  EXPECT_EQ(Create_FileDialog(open)->fileMode(), QFileDialog::AnyFile);
}

TEST_F(FileDialogsTest, ScriptedAnswersGoThroughThePlatformRules) {
  // Answers are handed out in order; once both are used, a further request is declined but still
  // recorded, hence three requests below.
  ScriptedFileDialogResponder responder({{true, "/data/new", 1}, {false, "/ignored", 2}});
  ScopedFileDialogResponder scope(&responder);
  FileDialogRequest save{FileDialogKind::Save, "", kStyleFilter, 1, "", "", "turt", ofFileMustExist};
  const FileDialogAnswer first = Show_FileDialog(save);
  EXPECT_TRUE(first.accepted);
  EXPECT_EQ(first.fileName, "/data/new.turt");
  EXPECT_FALSE(Show_FileDialog(save).accepted);
  EXPECT_FALSE(Show_FileDialog(save).accepted);  // script used up
  ASSERT_EQ(responder.Requests().size(), 3u);
  // The responder sees the request after the platform rules: the flag is already cleared and the
  // empty folder replaced by the current one.
  EXPECT_EQ(responder.Requests()[0].options & ofFileMustExist, 0u);
  EXPECT_EQ(responder.Requests()[0].initialDir, QDir::currentPath().toStdString());
}

TEST_F(FileDialogsTest, RealDialogReturnsTheChosenFileAndFilter) {
  QTemporaryDir folder;
  ASSERT_TRUE(folder.isValid());
  const QString target = folder.filePath(QStringLiteral("chosen"));
  // Show_FileDialog blocks until the dialog closes, so the action is queued beforehand and runs in
  // the dialog's own event loop.
  QTimer::singleShot(0, [&] {
    auto* dialog = qobject_cast<QFileDialog*>(QApplication::activeModalWidget());
    ASSERT_NE(dialog, nullptr);
    dialog->selectNameFilter(QStringLiteral("Turo styles (*.turt)"));
    dialog->selectFile(target);
    // The cast is needed because accept() is protected in QFileDialog but public in QDialog; being
    // virtual, it still runs the QFileDialog version.
    static_cast<QDialog*>(dialog)->accept();  // QFileDialog::accept checks the name as the user's OK does
  });
  // The request starts on filter 2 and has no default extension, so index 1 and ".turt" below can
  // only come from the filter picked in the dialog.
  const FileDialogAnswer answer =
      Show_FileDialog({FileDialogKind::Save, "Save styles", kStyleFilter, 2, folder.path().toStdString(), "", "", 0});
  EXPECT_TRUE(answer.accepted);
  EXPECT_EQ(answer.filterIndex, 1);
  EXPECT_EQ(answer.fileName, target.toStdString() + ".turt");

  QTimer::singleShot(0, [] {
    if (auto* dialog = qobject_cast<QFileDialog*>(QApplication::activeModalWidget())) dialog->reject();
  });
  FileDialogRequest open;
  open.filter = kStyleFilter;
  open.initialDir = folder.path().toStdString();
  EXPECT_FALSE(Show_FileDialog(open).accepted);
}

TEST_F(FileDialogsTest, ScreenshotOfASaveDialog) {
  QTemporaryDir folder;
  auto dialog = Create_FileDialog({FileDialogKind::Save, "Save graph", "Graph files (*.grf)|*.grf", 1,
                                   folder.path().toStdString(), "graph.grf", "grf", ofOverwritePrompt});
  dialog->resize(640, 400);
  dialog->show();
  // Pending layout and paint events are handled before the picture is taken.
  QApplication::processEvents();
  const QPixmap shot = dialog->grab();
  EXPECT_EQ(dialog->nameFilters(), QStringList{"Graph files (*.grf)"});
  EXPECT_TRUE(shot.save(ScreenshotFolder() + "/file_dialog_save.png"));
}

}  // namespace file_dialogs_test
}  // namespace platform
