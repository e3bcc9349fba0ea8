/*
 * Runs the commands that save and open graph files from start to finish without a user: a scripted
 * file dialog supplies the path, a scripted responder records the message boxes, and real files go
 * to a temporary folder. The fixture installs folder hooks that supply and capture the remembered
 * folder, so the effect of one command shows in the next command's dialog request. Save and Open
 * both go through Run, which leaves the dialog requests in requests_ for the test to inspect. The
 * last test does without the fixture and installs empty hooks to see the fallback folder.
 */
#include "XG_Filer_Gui.h"

#include <gtest/gtest.h>

#include <QTemporaryDir>

#include <fstream>
#include <iterator>
#include <string>
#include <vector>

#include "DejaVuTestApp.h"
#include "FileDialogs.h"
#include "MessageBoxes.h"
#include "TestGraphFileTarget.h"
#include "W_Files.h"

namespace filer_gui_test {

using graphfiletest::TestGraph;
using platform::FileDialogAnswer;

// A graph window's file commands with scripted dialogs, recorded message boxes and a temporary folder.
class GraphFileCommandsTest : public ::testing::Test {
 protected:
  void SetUp() override {
    DejaVuTestApp();
    ASSERT_TRUE(folder_.isValid());
    // The first hook supplies the starting folder, /start/ until one has been noted, and the
    // second stores what a command reports. Both lambdas hold this, so they must be replaced
    // before the fixture is destroyed.
    Install_GraphFileFolderHooks({[this] { return noted_.empty() ? std::string("/start/") : noted_; },
                                  [this](const std::string& f) { noted_ = f; }});
  }
  void TearDown() override { Install_GraphFileFolderHooks({}); }

  std::string Path(const char* name) const { return folder_.path().toStdString() + "/" + name; }
  // Binary mode makes the comparison byte for byte. A file that cannot be opened gives an empty
  // string, so a non-empty result also proves that the file exists.
  static std::string Contents(const std::string& path) {
    std::ifstream in(path, std::ios::binary);
    return {std::istreambuf_iterator<char>(in), {}};
  }
  // Runs a file command on g with a scripted dialog that chooses name; the boxes shown go to `boxes`.
  bool Run(bool (*command)(GraphFileTarget&, QWidget*),
           TestGraph& g,
           const std::string& name,
           platform::ScriptedResponder& boxes) {
    platform::ScriptedFileDialogResponder dialog({FileDialogAnswer{true, name, 1}});
    platform::ScopedFileDialogResponder scopeDialog(&dialog);
    platform::ScopedDialogResponder scopeBoxes(&boxes);
    const bool result = command(g, nullptr);
    // Kept because the dialog dies with this function; each run replaces the requests of the run
    // before.
    requests_ = dialog.Requests();
    return result;
  }
  bool Save(TestGraph& g, const std::string& name, platform::ScriptedResponder& boxes) {
    return Run(SaveGraphFile, g, name, boxes);
  }
  bool Open(TestGraph& g, const std::string& name, platform::ScriptedResponder& boxes) {
    return Run(OpenGraphFile, g, name, boxes);
  }

  QTemporaryDir folder_;
  std::string noted_;
  std::vector<platform::FileDialogRequest> requests_;
};

TEST_F(GraphFileCommandsTest, SaveAndOpenRoundTripThroughTheDialogs) {
  TestGraph saved(TGraphTypes::gt_Polar);
  saved.id = 5;
  saved.Fill(6, "polar data");
  platform::ScriptedResponder boxes;
  EXPECT_TRUE(Save(saved, Path("polar"), boxes));
  EXPECT_TRUE(boxes.Requests().empty());
  ASSERT_EQ(requests_.size(), 1u);
  EXPECT_EQ(requests_[0].initialDir, "/start/");
  EXPECT_EQ(requests_[0].filter, "Graph files (*.grf)|*.grf");
  EXPECT_EQ(requests_[0].defaultExt, "grf");
  EXPECT_EQ(noted_, folder_.path().toStdString() + "/");
  const std::string file = Path("polar.grf");  // the filter's extension was added
  ASSERT_FALSE(Contents(file).empty());

  TestGraph window(TGraphTypes::gt_Cartesian);  // a polar file opens in a cartesian window
  EXPECT_TRUE(Open(window, file, boxes));
  EXPECT_TRUE(boxes.Requests().empty());
  // Run has overwritten requests_, so index 0 is now the open request, and it starts in the folder
  // the save noted.
  EXPECT_EQ(requests_[0].initialDir, noted_);
  EXPECT_EQ(window.info, "polar data");
  EXPECT_EQ(window.id, 5);
  EXPECT_EQ(window.updates, 1);
}

TEST_F(GraphFileCommandsTest, CancelledDialogsDoNothing) {
  TestGraph g;
  g.Fill(2, "x");
  platform::ScriptedFileDialogResponder dialog;  // cancels
  platform::ScopedFileDialogResponder scope(&dialog);
  EXPECT_FALSE(SaveGraphFile(g));
  EXPECT_FALSE(OpenGraphFile(g));
  EXPECT_EQ(g.clears, 0);
  EXPECT_TRUE(noted_.empty());
}

// The result tells that the dialog was confirmed, not that the file was written: the second save
// returns true although a box reports the error.
TEST_F(GraphFileCommandsTest, FailedSaveKeepsTheEarlierFileAndStillCountsAsConfirmed) {
  TestGraph g;
  g.Fill(3, "first");
  platform::ScriptedResponder boxes;
  ASSERT_TRUE(Save(g, Path("g.grf"), boxes));
  const std::string before = Contents(Path("g.grf"));
  // Other text and ten times the points, so a file that was even partly overwritten could not
  // equal the earlier contents.
  g.Fill(30, "second");
  g.failAfterPoints = true;
  EXPECT_TRUE(Save(g, Path("g.grf"), boxes));
  ASSERT_EQ(boxes.Requests().size(), 1u);
  EXPECT_EQ(boxes.Requests()[0].kind, platform::MessageKind::Error);
  EXPECT_EQ(boxes.Requests()[0].text, "Unable to save file \r\ndisk full");
  EXPECT_EQ(Contents(Path("g.grf")), before);
}

TEST_F(GraphFileCommandsTest, FilesThatCannotOpenLeaveTheGraphAndSayWhy) {
  const auto write = [this](const char* name, const std::string& bytes) {
    // The stream is a temporary that closes at the end of this statement, so the bytes are on file
    // before the path is used.
    std::ofstream(Path(name), std::ios::binary) << bytes;
    return Path(name);
  };
  TestGraph contour(TGraphTypes::gt_Contour);
  contour.Fill(2, "contour");
  TestGraph ballon(TGraphTypes::gt_Ballon);
  ballon.Fill(2, "balloon");
  platform::ScriptedResponder silent;
  ASSERT_TRUE(Save(contour, Path("contour.grf"), silent));
  ASSERT_TRUE(Save(ballon, Path("ballon.grf"), silent));
  const std::string good = Contents(Path("contour.grf"));
  struct Case {
    const char* name;
    std::string file;
    std::string reason;
  };
  // The truncated case is a contour file too, yet the expected reason is the broken stream and not
  // the graph type.
  const Case cases[] = {
      {"foreign", write("foreign.grf", "This is a text file, not a graph."),
       "File seems to be created by another program or by a new version of this application."},
      {"contour", Path("contour.grf"), "Cannot open this type of graph in this window"},
      {"balloon", Path("ballon.grf"), "Cannot open this type of graph in this window"},
      {"truncated", write("short.grf", good.substr(0, good.size() - 20)),
       "File reading error due to a broken data-stream.\r\nPlease contact us."},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    TestGraph window(TGraphTypes::gt_Cartesian);
    window.Fill(4, "kept");
    platform::ScriptedResponder boxes;
    EXPECT_TRUE(Open(window, c.file, boxes));
    ASSERT_EQ(boxes.Requests().size(), 1u);
    EXPECT_EQ(boxes.Requests()[0].text, "Unable to open file \r\n" + c.file + "\r\n" + c.reason);
    EXPECT_EQ(window.info, "kept");
    EXPECT_EQ(window.points.N, 4);
    // No clear may have happened: the window's graph is emptied only for a file that can be
    // opened.
    EXPECT_EQ(window.clears, 0);
  }
}

// The dialog has no answers, so the command returns false, but its request is still recorded and
// shows the folder.
TEST(XGFilerGui, DialogsStartInTheDocumentsFolderWithoutSettings) {
  DejaVuTestApp();
  Install_GraphFileFolderHooks({});
  platform::ScriptedFileDialogResponder dialog;
  platform::ScopedFileDialogResponder scope(&dialog);
  TestGraph g;
  EXPECT_FALSE(OpenGraphFile(g));
  ASSERT_EQ(dialog.Requests().size(), 1u);
  EXPECT_EQ(dialog.Requests()[0].initialDir, Get_DocumentsFolder());
}

}  // namespace filer_gui_test
