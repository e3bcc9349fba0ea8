// The designer as a user starts it: bin/Vantu itself on an X server of its own (scripts/with_xserver.sh),
// driven through X11 with a synthetic keyboard (outside::kXdotool), its window photographed (outside::kImport).
// A fresh HOME: the main window, then the default-units question, answered by keys; Alt+F4 ends the program with
// exit status 0 and no sanitizer report.  The question shows at every start; the second start finds the
// settings file that the first wrote (the unit chosen there is still the default).

#include <gtest/gtest.h>

#include <QCoreApplication>
#include <QDir>
#include <QDirIterator>
#include <QElapsedTimer>
#include <QFileInfo>
#include <QImage>
#include <QProcess>
#include <QProcessEnvironment>
#include <QSet>
#include <QTemporaryDir>
#include <QThread>

#include <cstdio>
#include <string>

#include "OutsidePrograms.h"

namespace {

constexpr int kStartDeadlineMs = 90000;  // a sanitized build on a loaded 2-core machine; the speed is a benchmark's
constexpr int kExitDeadlineMs = 30000;

// Runs a short outside program; its standard output, trimmed.  rc is the exit code (-1 when it did not run).
QString RunOutside(const outside::Program& aProgram, const QStringList& aArguments, int* aRc = nullptr) {
  QProcess p;
  p.start(QString::fromLatin1(aProgram.name), aArguments);
  if (!p.waitForStarted(10000)) {
    ADD_FAILURE() << outside::Missing(aProgram);
    if (aRc != nullptr) *aRc = -1;
    return {};
  }
  p.waitForFinished(20000);
  if (aRc != nullptr) *aRc = p.exitStatus() == QProcess::NormalExit ? p.exitCode() : -1;
  return QString::fromLocal8Bit(p.readAllStandardOutput()).trimmed();
}

// The first visible window whose title matches aRegex, waited for until aDeadlineMs; empty when none showed.
QString WaitForWindow(const QString& aRegex, int aDeadlineMs) {
  QElapsedTimer clock;
  clock.start();
  while (clock.elapsed() < aDeadlineMs) {
    int rc = 0;
    const QString ids =
        RunOutside(outside::kXdotool,
                   {QStringLiteral("search"), QStringLiteral("--onlyvisible"), QStringLiteral("--name"), aRegex}, &rc);
    if (rc == 0 && !ids.isEmpty()) return ids.split(QLatin1Char('\n')).first();
    QThread::msleep(100);
  }
  return {};
}

// Keys to one window: focus it (there is no window manager, so focus is set directly), then type.
void SendKeys(const QString& aWindow, const QString& aKeys) {
  int rc = 0;
  RunOutside(outside::kXdotool, {QStringLiteral("windowfocus"), QStringLiteral("--sync"), aWindow}, &rc);
  ASSERT_EQ(rc, 0) << "could not focus window " << aWindow.toStdString();
  RunOutside(outside::kXdotool, {QStringLiteral("key"), QStringLiteral("--clearmodifiers"), aKeys}, &rc);
  ASSERT_EQ(rc, 0) << "could not type " << aKeys.toStdString();
}

// The number of distinct colours in a screenshot of aWindow (0 when import failed).
int ScreenshotColours(const QString& aWindow, const QString& aFile) {
  int rc = 0;
  RunOutside(outside::kImport, {QStringLiteral("-window"), aWindow, aFile}, &rc);
  if (rc != 0) return 0;
  const QImage image(aFile);
  if (image.isNull()) return 0;
  QSet<QRgb> colours;
  for (int y = 0; y < image.height(); y += 2)
    for (int x = 0; x < image.width(); x += 2) colours.insert(image.pixel(x, y));
  return static_cast<int>(colours.size());
}

// What a failed wait saw: whether the program still runs, its standard error so far, the titles of the windows
// on the display.
std::string WhatWasThere(QProcess& aVantu) {
  // Without an event loop QProcess learns of the program's end only in a wait; a program that has quit would
  // otherwise read as running, its standard error unread.
  aVantu.waitForFinished(200);
  std::string text = aVantu.state() == QProcess::NotRunning
                         ? "the program ended (exit code " + std::to_string(aVantu.exitCode()) + ")"
                         : std::string("the program still runs");
  text += "; stderr: " + aVantu.readAllStandardError().toStdString();
  int rc = 0;
  const QString ids =
      RunOutside(outside::kXdotool, {QStringLiteral("search"), QStringLiteral("--name"), QStringLiteral(".")}, &rc);
  text += "; windows:";
  for (const QString& id : ids.split(QLatin1Char('\n'), Qt::SkipEmptyParts))
    text += " [" + RunOutside(outside::kXdotool, {QStringLiteral("getwindowname"), id}).toStdString() + "]";
  return text;
}

bool HasSanitizerReport(const QString& aStderr) {
  for (const char* marker : {"AddressSanitizer", "LeakSanitizer", "ThreadSanitizer", "runtime error:"})
    if (aStderr.contains(QLatin1String(marker))) return true;
  return false;
}

QStringList SettingsFiles(const QString& aHome) {
  QStringList files;
  QDirIterator it(aHome, {QStringLiteral("Vantu.ini")}, QDir::Files, QDirIterator::Subdirectories);
  while (it.hasNext()) files << it.next();
  return files;
}

class VantuProcess : public ::testing::Test {
 protected:
  static void SetUpTestSuite() {
    static int argc = 1;
    static char name[] = "acceptance_process_tests";
    static char* argv[] = {name, nullptr};
    if (QCoreApplication::instance() == nullptr) static QCoreApplication app(argc, argv);
  }

  void SetUp() override {
    ASSERT_TRUE(home_.isValid());
    ASSERT_FALSE(qgetenv("DISPLAY").isEmpty()) << "the process test needs an X server (it runs under xvfb-run)";
    const QDir dir(home_.path());
    for (const char* sub : {"config", "data", "cache", "runtime"}) ASSERT_TRUE(dir.mkpath(QLatin1String(sub)));
    QFile::setPermissions(dir.filePath(QStringLiteral("runtime")),
                          QFile::ReadOwner | QFile::WriteOwner | QFile::ExeOwner);
  }

  // Starts bin/Vantu with the temporary HOME and its own XDG folders, aArguments on its command line and aExtra
  // added to its environment.
  void Start(QProcess& aVantu, const QStringList& aArguments = {}, const QProcessEnvironment& aExtra = {}) {
    const QDir dir(home_.path());
    QProcessEnvironment env = QProcessEnvironment::systemEnvironment();
    env.insert(QStringLiteral("HOME"), home_.path());
    env.insert(QStringLiteral("XDG_CONFIG_HOME"), dir.filePath(QStringLiteral("config")));
    env.insert(QStringLiteral("XDG_DATA_HOME"), dir.filePath(QStringLiteral("data")));
    env.insert(QStringLiteral("XDG_CACHE_HOME"), dir.filePath(QStringLiteral("cache")));
    env.insert(QStringLiteral("XDG_RUNTIME_DIR"), dir.filePath(QStringLiteral("runtime")));
    env.insert(QStringLiteral("QT_QPA_PLATFORM"), QStringLiteral("xcb"));
    env.insert(QStringLiteral("LIBGL_ALWAYS_SOFTWARE"), QStringLiteral("1"));
    // Qt and fontconfig keep process-lifetime allocations; every other report stays on.
    env.insert(QStringLiteral("ASAN_OPTIONS"), QStringLiteral("detect_leaks=0"));
    env.insert(aExtra);
    aVantu.setProcessEnvironment(env);
    aVantu.setWorkingDirectory(home_.path());
    aVantu.start(QString::fromUtf8(VANTU_BIN_DIR) + QStringLiteral("/Vantu"), aArguments);
    ASSERT_TRUE(aVantu.waitForStarted(10000)) << "bin/Vantu did not start";
  }

  // Alt+F4 to the main window; the program must end on its own with status 0 and no sanitizer report.  Without a
  // window manager the focus that the test gives the main window just after a modal question closed can be lost
  // to Qt, which then holds no window active and matches no shortcut (seen in a few of thirty runs on a loaded
  // machine: the main window shown, focused and idle, the program still running 30 s and three plain presses later).
  // So a second and third press first move the focus to the root window and back, which Qt sees, and the test
  // records how many presses it took.
  void CloseWithAltF4(QProcess& aVantu, const QString& aMain, int aLine = __builtin_LINE()) {
    SCOPED_TRACE("closed from line " + std::to_string(aLine));
    bool ended = false;
    int presses = 0;
    while (!ended && presses < 3) {
      if (presses > 0) {
        // Focus the root window and then the main window again, so that Qt sees the main window gain focus.
        const QString root = RunOutside(outside::kXdotool, {QStringLiteral("search"), QStringLiteral("--maxdepth"),
                                                            QStringLiteral("0"), QStringLiteral("--name"), QString()});
        RunOutside(outside::kXdotool, {QStringLiteral("windowfocus"), QStringLiteral("--sync"), root});
      }
      SendKeys(aMain, QStringLiteral("alt+F4"));
      ++presses;
      ended = aVantu.waitForFinished(kExitDeadlineMs / 3);
    }
    RecordProperty("alt_f4_presses_line_" + std::to_string(aLine), presses);
    if (presses > 1) std::fprintf(stderr, "Alt+F4 pressed %d times (line %d)\n", presses, aLine);
    const std::string there = ended ? std::string() : WhatWasThere(aVantu);
    if (!ended) aVantu.kill(), aVantu.waitForFinished(5000);
    const QString err = QString::fromLocal8Bit(aVantu.readAllStandardError());
    ASSERT_TRUE(ended) << "Alt+F4 did not end the program: " << there;
    EXPECT_EQ(aVantu.exitStatus(), QProcess::NormalExit);
    EXPECT_EQ(aVantu.exitCode(), 0) << err.toStdString();
    EXPECT_FALSE(HasSanitizerReport(err)) << err.toStdString();
  }

  // Answers the default-units question of a start with aKeys and waits until it has gone.
  void AnswerUnits(QProcess& aVantu, const QString& aKeys) {
    const QString question = WaitForWindow(QStringLiteral("^Default Units$"), kStartDeadlineMs);
    ASSERT_FALSE(question.isEmpty()) << "no default-units question: " << WhatWasThere(aVantu);
    SendKeys(question, aKeys);
    QElapsedTimer gone;
    gone.start();
    while (!WaitForWindow(QStringLiteral("^Default Units$"), 0).isEmpty() && gone.elapsed() < 10000)
      QThread::msleep(100);
  }

  QTemporaryDir home_;
};

// The default unit type in the settings file ("UnitType=" of [Program]); empty when the file or key is missing.
QString SettingsUnitType(const QString& aHome) {
  const QStringList files = SettingsFiles(aHome);
  if (files.size() != 1) return {};
  QFile file(files.first());
  if (!file.open(QIODevice::ReadOnly)) return {};
  for (const QByteArray& line : file.readAll().split('\n'))
    if (line.trimmed().startsWith("UnitType=")) return QString::fromLatin1(line.trimmed().mid(9));
  return {};
}

TEST_F(VantuProcess, FirstStartAsksForUnitsAndASecondStartFindsTheSettings) {
  {
    QProcess vantu;
    QElapsedTimer clock;
    clock.start();
    Start(vantu);
    const QString main = WaitForWindow(QStringLiteral("^Vantu - "), kStartDeadlineMs);
    ASSERT_FALSE(main.isEmpty()) << "no main window: " << WhatWasThere(vantu);
    RecordProperty("main_window_shown_ms", static_cast<int>(clock.elapsed()));
    const QString question = WaitForWindow(QStringLiteral("^Default Units$"), kStartDeadlineMs);
    ASSERT_FALSE(question.isEmpty()) << "a fresh HOME must ask for the default units: " << WhatWasThere(vantu);
    SendKeys(question, QStringLiteral("alt+f"));  // "&Feet"
    QElapsedTimer gone;
    gone.start();
    while (!WaitForWindow(QStringLiteral("^Default Units$"), 0).isEmpty() && gone.elapsed() < 10000)
      QThread::msleep(100);
    ASSERT_TRUE(WaitForWindow(QStringLiteral("^Default Units$"), 0).isEmpty()) << "Alt+F did not answer the question";

    const QString shot = QDir(home_.path()).filePath(QStringLiteral("main.png"));
    EXPECT_GE(ScreenshotColours(main, shot), 8) << "the main window's screenshot is blank: " << shot.toStdString();
    CloseWithAltF4(vantu, main);
  }
  ASSERT_EQ(SettingsFiles(home_.path()).size(), 1) << "the first start wrote no settings file";
  ASSERT_EQ(SettingsUnitType(home_.path()), QStringLiteral("1")) << "feet (kou_Feet) not stored";

  // The second start asks again; Escape leaves the question unanswered, so the default stays what the settings
  // file says: feet, which a start without the file would not know.
  QProcess again;
  Start(again);
  const QString main = WaitForWindow(QStringLiteral("^Vantu - "), kStartDeadlineMs);
  ASSERT_FALSE(main.isEmpty()) << "no main window at the second start: " << WhatWasThere(again);
  const QString question = WaitForWindow(QStringLiteral("^Default Units$"), kStartDeadlineMs);
  ASSERT_FALSE(question.isEmpty()) << "the default-units question shows at every start: " << WhatWasThere(again);
  SendKeys(question, QStringLiteral("Escape"));
  QElapsedTimer gone;
  gone.start();
  while (!WaitForWindow(QStringLiteral("^Default Units$"), 0).isEmpty() && gone.elapsed() < 10000) QThread::msleep(100);
  CloseWithAltF4(again, main);
  EXPECT_EQ(SettingsUnitType(home_.path()), QStringLiteral("1")) << "the second start did not read the settings";
}

// The temporaries that saves of aFile leave beside it (".<name>.vantu-save-XXXXXX").
QStringList SaveTemporariesOf(const QString& aFile) {
  const QFileInfo info(aFile);
  return QDir(info.absolutePath())
      .entryList({QLatin1Char('.') + info.fileName() + QStringLiteral(".vantu-save-??????")},
                 QDir::Files | QDir::Hidden);
}

// A height typed into the column's height edit (Alt+H, the digits, Tab): the project is modified, so Ctrl+S saves.
void TypeHeight(const QString& aMain, const QString& aDigit) {
  QThread::msleep(1000);  // the main window active again after the question
  for (const QString& k : {QStringLiteral("alt+h"), QStringLiteral("ctrl+a"), aDigit, QStringLiteral("Tab")}) {
    SendKeys(aMain, k);
    QThread::msleep(300);  // each key handled before the next (the edit takes focus, then the text)
  }
  QThread::msleep(500);
}

QByteArray FileBytes(const QString& aFile) {
  QFile f(aFile);
  return f.open(QIODevice::ReadOnly) ? f.readAll() : QByteArray();
}

// A project saved with Ctrl+S is killed (SIGKILL) while its temporary is written, before the rename: the earlier
// file stays byte-identical; the next start, which opens the project again, removes the temporary the killed save
// left.  The save is held open by the program's test seam VANTU_TEST_SAVE_PAUSE_MS.
TEST_F(VantuProcess, ASaveKilledHalfWayLeavesTheEarlierFileAndTheNextStartClearsItsTemporary) {
  const QString project = QDir(home_.path()).filePath(QStringLiteral("project.vtl"));
  {
    // The earlier file: a new project saved by the program itself, its name typed into the save dialog.
    QProcess vantu;
    Start(vantu);
    const QString main = WaitForWindow(QStringLiteral("^Vantu - "), kStartDeadlineMs);
    ASSERT_FALSE(main.isEmpty()) << "no main window: " << WhatWasThere(vantu);
    AnswerUnits(vantu, QStringLiteral("alt+m"));
    TypeHeight(main, QStringLiteral("2"));
    SendKeys(main, QStringLiteral("ctrl+s"));
    const QString dialog = WaitForWindow(QStringLiteral("^Save"), kStartDeadlineMs);
    ASSERT_FALSE(dialog.isEmpty()) << "no save dialog: " << WhatWasThere(vantu);
    SendKeys(dialog, QStringLiteral("ctrl+a"));
    int rc = 0;
    RunOutside(outside::kXdotool, {QStringLiteral("type"), QStringLiteral("--delay"), QStringLiteral("5"), project}, &rc);
    ASSERT_EQ(rc, 0);
    SendKeys(dialog, QStringLiteral("Return"));
    const QString named = WaitForWindow(QStringLiteral("^Vantu - project$"), kStartDeadlineMs);
    ASSERT_FALSE(named.isEmpty()) << "the project was not saved under its name: " << WhatWasThere(vantu);
    CloseWithAltF4(vantu, main);
  }
  const QByteArray earlier = FileBytes(project);
  ASSERT_FALSE(earlier.isEmpty()) << "no project file " << project.toStdString();
  ASSERT_TRUE(SaveTemporariesOf(project).isEmpty());

  {
    QProcess vantu;
    QProcessEnvironment pause;
    pause.insert(QStringLiteral("VANTU_TEST_SAVE_PAUSE_MS"), QStringLiteral("120000"));
    Start(vantu, {project}, pause);
    const QString main = WaitForWindow(QStringLiteral("^Vantu - project$"), kStartDeadlineMs);
    ASSERT_FALSE(main.isEmpty()) << "the project did not open: " << WhatWasThere(vantu);
    AnswerUnits(vantu, QStringLiteral("alt+m"));
    TypeHeight(main, QStringLiteral("3"));
    SendKeys(main, QStringLiteral("ctrl+s"));
    QElapsedTimer writing;
    writing.start();
    while (SaveTemporariesOf(project).isEmpty() && writing.elapsed() < kStartDeadlineMs) QThread::msleep(50);
    ASSERT_EQ(SaveTemporariesOf(project).size(), 1) << "no save under way: " << WhatWasThere(vantu);
    vantu.kill();  // SIGKILL
    ASSERT_TRUE(vantu.waitForFinished(kExitDeadlineMs));
    EXPECT_EQ(vantu.exitStatus(), QProcess::CrashExit);
  }
  EXPECT_EQ(FileBytes(project), earlier) << "the killed save changed the earlier file";
  ASSERT_EQ(SaveTemporariesOf(project).size(), 1) << "the killed save left no temporary (nothing was tested)";

  QProcess again;
  Start(again, {project});
  const QString main = WaitForWindow(QStringLiteral("^Vantu - project$"), kStartDeadlineMs);
  ASSERT_FALSE(main.isEmpty()) << "the project did not open after the killed save: " << WhatWasThere(again);
  AnswerUnits(again, QStringLiteral("Escape"));
  EXPECT_TRUE(SaveTemporariesOf(project).isEmpty()) << SaveTemporariesOf(project).join(QLatin1Char(' ')).toStdString();
  EXPECT_EQ(FileBytes(project), earlier);
  CloseWithAltF4(again, main);
}

}  // namespace
