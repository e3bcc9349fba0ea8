/*
 * Checks the file dialogs for styles and user icons, the question about modified styles and the
 * mark drawn beside a style. No real dialog opens: a scripted responder hands out its answers in
 * order and keeps every request, so a test can compare both what the dialog was asked and what the
 * caller got back. The fixture redirects the per-user folder and the drive kind, which decide the
 * proposed folder, and puts both back afterwards. The last test draws the mark on an image and
 * counts pixels.
 */
#include "XG_Style_Records_Gui.h"

#include <gtest/gtest.h>

#include <QImage>
#include <QTemporaryDir>

#include <cstdlib>
#include <fstream>
#include <string>

#include "CanvasTestSupport.h"
#include "DejaVuTestApp.h"
#include "FileDialogs.h"
#include "FileInfo.h"
#include "QtCanvas.h"
#include "W_Files.h"

namespace style_records_gui_test {

using platform::FileDialogAnswer;
using platform::FileDialogKind;
using platform::ScopedFileDialogResponder;
using platform::ScriptedFileDialogResponder;

// Per-user data in a folder of the test's own; the drive kind of the program's disk as the test says.
class StyleFileDialogsTest : public ::testing::Test {
 protected:
  void SetUp() override {
    DejaVuTestApp();
    ASSERT_TRUE(home_.isValid());
    const char* old = std::getenv("XDG_CONFIG_HOME");
    // Copied into a string because setenv may invalidate the pointer getenv returned. The flag
    // keeps an unset variable apart from an empty one, as both leave this string empty.
    oldConfig_ = old != nullptr ? old : "";
    hadConfig_ = old != nullptr;
    setenv("XDG_CONFIG_HOME", home_.path().toStdString().c_str(), 1);
    // Fixed is the starting point for each test; a test that needs a removable disk sets the
    // override again itself.
    platform::SetDriveKindOverrideForTests(&FixedDrive);
  }
  void TearDown() override {
    platform::SetDriveKindOverrideForTests(nullptr);
    if (hadConfig_) {
      setenv("XDG_CONFIG_HOME", oldConfig_.c_str(), 1);
    } else {
      unsetenv("XDG_CONFIG_HOME");
    }
  }
  static platform::DriveKind FixedDrive(const std::string&) { return platform::DriveKind::Fixed; }
  static platform::DriveKind RemovableDrive(const std::string&) { return platform::DriveKind::Removable; }

  QTemporaryDir home_;
  std::string oldConfig_;
  bool hadConfig_ = false;
};

TEST_F(StyleFileDialogsTest, SaveDialogProposesTheDefaultStyleFile) {
  struct Case {
    const char* name;
    platform::DriveKindFn drive;
    std::string folder;
  };
  // The expected folders are worked out here, while the fixture's settings hold and before the
  // loop changes the drive kind.
  const Case cases[] = {
      {"fixed disk: per-user data folder", &FixedDrive, Get_UserAppDataFolder()},
      {"removable disk: program folder", &RemovableDrive, Get_ExeFolder()},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    platform::SetDriveKindOverrideForTests(c.drive);
    // The answer has no extension, and the result below must be /data/mine.turt. The responder is
    // declared before its scope, so it is still alive when the scope ends.
    ScriptedFileDialogResponder responder({FileDialogAnswer{true, "/data/mine", 1}});
    ScopedFileDialogResponder scope(&responder);
    std::string name;
    EXPECT_TRUE(SaveDialog_StyleFile(nullptr, name));
    EXPECT_EQ(name, "/data/mine.turt");
    // Stops the test here if no request came, since the next line takes the first one.
    ASSERT_EQ(responder.Requests().size(), 1u);
    const platform::FileDialogRequest& r = responder.Requests()[0];
    EXPECT_EQ(r.kind, FileDialogKind::Save);
    EXPECT_EQ(r.initialDir, c.folder);
    EXPECT_EQ(r.fileName, c.folder + "TuroStyles.turt");
    EXPECT_EQ(r.filter, "Turo styles (*.turt)|*.turt");
    EXPECT_EQ(r.defaultExt, "turt");
    EXPECT_EQ(r.options & platform::ofFileMustExist, 0u);  // a new name is accepted
  }
  // Two empty folder names would also compare equal in the first case, so the folder must have a
  // value.
  EXPECT_FALSE(Get_UserAppDataFolder().empty());
}

TEST_F(StyleFileDialogsTest, DialogsStartInTheFolderOfTheGivenName) {
  ScriptedFileDialogResponder responder({FileDialogAnswer{true, "/styles/other.turt", 1}});
  ScopedFileDialogResponder scope(&responder);
  std::string name = "/styles/old/current.turt";
  EXPECT_TRUE(SaveDialog_StyleFile(nullptr, name));
  // The start folder is cut from the given name and keeps its trailing slash. The answer already
  // ends in .turt, and no second extension may be added.
  EXPECT_EQ(responder.Requests()[0].initialDir, "/styles/old/");
  EXPECT_EQ(responder.Requests()[0].fileName, "/styles/old/current.turt");
  EXPECT_EQ(name, "/styles/other.turt");

  // Cancelled (the script is used up): the name stays.
  EXPECT_FALSE(OpenDialog_StyleFile(nullptr, name));
  EXPECT_EQ(name, "/styles/other.turt");
  // A request is recorded even when no answer is left. Its folder comes from the name the save
  // dialog has just stored, /styles/other.turt.
  EXPECT_EQ(responder.Requests()[1].kind, FileDialogKind::Open);
  EXPECT_EQ(responder.Requests()[1].initialDir, "/styles/");
  name.clear();
  EXPECT_FALSE(OpenDialog_StyleFile(nullptr, name));
  // With no name to take a folder from, the dialog falls back to the per-user folder, as the disk
  // is fixed here.
  EXPECT_EQ(responder.Requests()[2].initialDir, Get_UserAppDataFolder());
}

TEST_F(StyleFileDialogsTest, UserIconDialogWantsAnExistingFile) {
  const std::string folder = home_.path().toStdString() + "/";
  // The stream is a temporary, so the file is written and closed at the end of this statement. Its
  // content is no real picture; only its existence matters to the dialog.
  std::ofstream(folder + "logo.png") << "png";
  ScriptedFileDialogResponder responder({FileDialogAnswer{true, folder + "missing.png", 2},
                                         FileDialogAnswer{true, "", 2},
                                         FileDialogAnswer{true, folder + "logo.png", 3}});
  ScopedFileDialogResponder scope(&responder);
  std::string name = "keep", iconFolder = "/pictures/";
  int32_t index = 2;
  const std::string filter = "All (*.png;*.bmp)|*.png;*.bmp|PNG bitmap (*.png)|*.png|Windows bitmap (*.bmp)|*.bmp";
  // Both answers are accepted ones, yet a missing file and an empty name each make the call fail
  // and leave the caller's values as they were.
  EXPECT_FALSE(OpenDialog_UserIcon(nullptr, filter, name, index, iconFolder));
  EXPECT_FALSE(OpenDialog_UserIcon(nullptr, filter, name, index, iconFolder));
  EXPECT_EQ(name, "keep");
  EXPECT_EQ(index, 2);
  EXPECT_TRUE(OpenDialog_UserIcon(nullptr, filter, name, index, iconFolder));
  EXPECT_EQ(name, folder + "logo.png");
  EXPECT_EQ(index, 3);
  // The folder is input and output: the first request starts in /pictures/, and the successful
  // choice replaces it with the folder of the chosen file.
  EXPECT_EQ(iconFolder, folder);
  EXPECT_EQ(responder.Requests()[0].initialDir, "/pictures/");
  EXPECT_EQ(responder.Requests()[0].filterIndex, 2);
  EXPECT_EQ(responder.Requests()[0].filter, filter);
}

TEST(XGStyleRecordsGui, ModifiedStylesQuestionShowsTheBareFileName) {
  const std::string head =
      "Some Styles were modified in the Style-Manager earlier on.\r\nStyles will be saved together with the current "
      "project.\r\nHowever, if you want these Styles available for New Projects,\r\nyou would need to store these "
      "into a Style-File.\r\nSave Styles of this project into the current Style-File?\r\n\r\n  \"";
  struct Case {
    std::string fileName, shown;
  };
  // An empty name gets a text of its own, both slash kinds end the folder part, and percent signs
  // in a file name must come through unchanged instead of being taken as placeholders.
  const Case cases[] = {
      {"", "(new file)"},
      {"/home/u/TuroStyles.turt", "TuroStyles.turt"},
      {"C:\\Styles\\Old.turt", "Old.turt"},
      {"/s/A%1B %s.turt", "A%1B %s.turt"},
  };
  for (const Case& c : cases) {
    std::string text;
    Format_ModifiedStylesQuestion(c.fileName, text);
    EXPECT_EQ(text, head + c.shown + "\"") << c.fileName;
  }
}

TEST(XGStyleRecordsGui, StyleMarkIsABlackDotAndMakesTheFontBold) {
  DejaVuTestApp();
  QImage image = canvastest::WhiteImage(24, 20);
  {
    platform::QtCanvas canvas(image);
    // A clear red brush and a wide dashed blue pen differ from what the black dot needs, so the
    // checks after the call show whether they were put back. The bold font is the one change meant
    // to stay.
    canvas.setBrush({RgbToColor(200, 0, 0), platform::BrushStyle::Clear});
    canvas.setPen({RgbToColor(0, 0, 255), 3, platform::PenStyle::Dash, platform::PenMode::Copy});
    Draw_StyleMark(canvas, TRect{2, 0, 22, 20});
    EXPECT_EQ(canvas.brush().color, RgbToColor(200, 0, 0));
    EXPECT_EQ(canvas.brush().style, platform::BrushStyle::Clear);
    EXPECT_EQ(canvas.pen().width, 3);
    EXPECT_TRUE(canvas.font().bold);
  }
  // Size 6 draws a circle 9 pixels across (the curve-symbol size rule) around the centre (12, 10).
  const QRect ink = canvastest::InkBox(image);
  EXPECT_EQ(ink, QRect(8, 6, 9, 9));
  EXPECT_EQ(image.pixel(12, 10), 0xFF000000u);
  EXPECT_EQ(canvastest::CountPixels(image, 0xFF000000u), canvastest::CountPixels(image, 0xFF000000u, ink));
  // Black and white together make up all 24 * 20 = 480 pixels, so there are no blended edges and
  // no trace of the red or blue.
  EXPECT_EQ(canvastest::CountPixels(image, 0xFFFFFFFFu) + canvastest::CountPixels(image, 0xFF000000u),
            image.width() * image.height());

  // A row of the style pages, drawn large enough to look at.
  QImage row = canvastest::WhiteImage(160, 24);
  {
    platform::QtCanvas canvas(row);
    Draw_StyleMark(canvas, TRect{0, 0, 24, 24});
    canvas.setPen({RgbToColor(128, 128, 128), 1, platform::PenStyle::Solid, platform::PenMode::Copy});
    // Three rows around y = 12, the middle of the 24-pixel row, make a line three pixels thick.
    for (int y = 11; y <= 13; ++y) {
      canvas.moveTo(28, y);
      canvas.lineTo(156, y);
    }
  }
  EXPECT_TRUE(row.scaled(row.size() * 4).save(ScreenshotFolder() + "/style_mark.png"));  // enlarged for the eye
}

}  // namespace style_records_gui_test
