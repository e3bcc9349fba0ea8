/*
 * Checks when F1 and Show_AppHelp open the help file and when they quietly do nothing. File URLs
 * meant for the desktop are diverted to a recorder, so no viewer starts and a test can count what
 * would have opened. The configured help names are globals, which the fixture clears before and
 * after each test.
 */
#include "W_HelpForm.h"

#include <gtest/gtest.h>

#include <QCoreApplication>
#include <QDesktopServices>
#include <QFile>
#include <QKeyEvent>
#include <QUrl>

#include "../../platform/gui/GuiTestApp.h"
#include "W_Utils.h"

namespace {

// Receives every file URL the program asks the desktop to open.
class UrlRecorder : public QObject {
  Q_OBJECT
 public:
  QList<QUrl> opened;
 public slots:
  void open(const QUrl& url) { opened.append(url); }
};

class HelpFormTest : public ::testing::Test {
 protected:
  void SetUp() override {
    GuiTestApp();
    // Qt calls the handler by its slot name, so UrlRecorder needs Q_OBJECT and the moc include at
    // the end.
    QDesktopServices::setUrlHandler(QStringLiteral("file"), &recorder, "open");
    HtmlHelpFileName.clear();
    HelpFileName.clear();
  }
  void TearDown() override {
    QDesktopServices::unsetUrlHandler(QStringLiteral("file"));
    HtmlHelpFileName.clear();
    HelpFileName.clear();
    if (!helpFile.isEmpty()) QFile::remove(helpFile);
  }
  void PressF1(QWidget* w) {
    QKeyEvent press(QEvent::KeyPress, Qt::Key_F1, Qt::NoModifier);
    // Delivers the key directly, so the form need not be shown or focused.
    QCoreApplication::sendEvent(w, &press);
  }

  UrlRecorder recorder;
  QString helpFile;
};

TEST_F(HelpFormTest, F1WithoutAHelpFileDoesNothing) {
  TForm_HelpBase form;
  form.SetHelpContext(1090);
  PressF1(&form);
  for (int command = 0; command <= 4; ++command) Show_AppHelp(command);
  EXPECT_TRUE(recorder.opened.isEmpty());
}

TEST_F(HelpFormTest, ConfiguredButMissingHelpFileDoesNothing) {
  HtmlHelpFileName = "no such help file.html";
  HelpFileName = "no such help either.hlp";
  TForm_HelpBase form;
  PressF1(&form);
  Show_AppHelp(1);
  EXPECT_TRUE(recorder.opened.isEmpty());
}

TEST_F(HelpFormTest, PresentHelpFileOpensOnF1) {
  // A relative help name is looked up beside the program, so the file is created there. Setting
  // helpFile first lets TearDown delete it even if the test stops early.
  helpFile = QCoreApplication::applicationDirPath() + "/vantu test help.html";
  {
    QFile f(helpFile);
    ASSERT_TRUE(f.open(QIODevice::WriteOnly));
    f.write("<html></html>");
  }
  HtmlHelpFileName = "vantu test help.html";
  TForm_HelpBase form;
  PressF1(&form);
  ASSERT_EQ(recorder.opened.size(), 1);
  EXPECT_EQ(recorder.opened[0], QUrl::fromLocalFile(helpFile));
  Show_AppHelp(0);  // closing help windows opens nothing
  EXPECT_EQ(recorder.opened.size(), 1);
}

}  // namespace

#include "W_HelpForm_test.moc"
