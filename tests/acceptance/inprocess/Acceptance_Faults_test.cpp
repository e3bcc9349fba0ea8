// Bad input and faults as a user meets them in the real window: damaged project files opened over an edited
// project, a save into a folder that cannot be written, a program folder without its engine or with a missing or
// damaged model archive, Escape during a long design and a GUI timer that keeps running while one runs.

#include <fcntl.h>
#include <linux/fs.h>
#include <sched.h>
#include <sys/ioctl.h>
#include <unistd.h>

#include <QElapsedTimer>
#include <QPointer>
#include <QTimer>

#include <atomic>
#include <filesystem>
#include <fstream>
#include <random>
#include <set>

#include "AcceptanceSupport.h"
#include "EscapeLatch.h"
#include "KO_Main_Actions.h"
#include "W_Files_Gui.h"
#include "XG_CurveDataListGraph.h"
#include "XG_Graph_Contour.h"
#include "XG_Graph_Curves.h"

namespace acceptance_faults {

namespace fs = std::filesystem;
using acceptance::AcceptanceTest;
using kotest::Chosen;
using kotest::Deliver;

std::string FaultsReadAll(const std::string& aFile) {
  std::ifstream in(aFile, std::ios::binary);
  return std::string(std::istreambuf_iterator<char>(in), {});
}

void FaultsWrite(const std::string& aFile, const std::string& aBytes) {
  std::ofstream(aFile, std::ios::binary | std::ios::trunc) << aBytes;
}

std::set<std::string> FaultsFolderNames(const std::string& aFolder) {
  std::set<std::string> names;
  for (const fs::directory_entry& e : fs::directory_iterator(aFolder)) names.insert(e.path().filename().string());
  return names;
}

// A folder nobody may create files in while the object lives: without write permission, and, since root ignores
// permissions, immutable as well when the file system lets us set that.  Works() is false when neither holds.
class FaultsReadOnlyFolder {
 public:
  explicit FaultsReadOnlyFolder(const std::string& aFolder) : FFolder(aFolder) {
    fs::create_directories(aFolder);
    fs::permissions(aFolder, fs::perms::owner_read | fs::perms::owner_exec);
    if (::geteuid() == 0) SetImmutable(true);
    const std::string probe = aFolder + "/probe";
    const int fd = ::open(probe.c_str(), O_CREAT | O_WRONLY, 0600);
    FWorks = fd < 0;
    if (fd >= 0) ::close(fd), ::unlink(probe.c_str());
  }
  ~FaultsReadOnlyFolder() {
    if (FImmutable) SetImmutable(false);
    fs::permissions(FFolder, fs::perms::owner_all);
  }
  bool Works() const { return FWorks; }

 private:
  void SetImmutable(bool aOn) {
    const int fd = ::open(FFolder.c_str(), O_RDONLY | O_DIRECTORY);
    if (fd < 0) return;
    int flags = 0;
    if (::ioctl(fd, FS_IOC_GETFLAGS, &flags) == 0) {
      flags = aOn ? (flags | FS_IMMUTABLE_FL) : (flags & ~FS_IMMUTABLE_FL);
      if (::ioctl(fd, FS_IOC_SETFLAGS, &flags) == 0) FImmutable = aOn;
    }
    ::close(fd);
  }
  std::string FFolder;
  bool FImmutable = false;
  bool FWorks = false;
};

// Every thread of the process on one processor while the object lives (threads started meanwhile inherit it).
class FaultsOneCore {
 public:
  FaultsOneCore() {
    CPU_ZERO(&FOld);
    sched_getaffinity(0, sizeof FOld, &FOld);
    int cpu = 0;
    while (cpu < CPU_SETSIZE && !CPU_ISSET(cpu, &FOld)) ++cpu;
    cpu_set_t one;
    CPU_ZERO(&one);
    CPU_SET(cpu, &one);
    Apply(one);
  }
  ~FaultsOneCore() { Apply(FOld); }

 private:
  static void Apply(const cpu_set_t& aSet) {
    for (const fs::directory_entry& e : fs::directory_iterator("/proc/self/task"))
      sched_setaffinity(static_cast<pid_t>(std::stoi(e.path().filename().string())), sizeof aSet, &aSet);
  }
  cpu_set_t FOld;
};

class AcceptanceFaultsTest : public AcceptanceTest {
 protected:
  AcceptanceFaultsTest() { platform::EscapeLatch::Install(); }
  ~AcceptanceFaultsTest() override { Set_OptimizerWorkerHookForTests({}); }

  // A key to the focused widget of the window, as the keyboard gives it.
  void Key(Qt::Key aKey, Qt::KeyboardModifiers aMods = Qt::NoModifier) {
    QWidget* w = QApplication::focusWidget() != nullptr ? QApplication::focusWidget() : window.get();
    QTest::keyClick(w, aKey, aMods);
    Deliver();
  }
  // Chooses a menu entry of the window by its caption, as a click on it does.
  void Menu(const QString& aCaption) {
    for (QAction* a : window->findChildren<QAction*>()) {
      if (a->text().section(QLatin1Char('\t'), 0, 0) == aCaption && a->isEnabled()) {
        a->trigger();
        Deliver();
        return;
      }
    }
    ADD_FAILURE() << "no menu entry " << aCaption.toStdString();
  }
  void StartActive(std::function<void()> aBind = [] { BindRealEngine(); }) {
    Start(std::move(aBind));
    window->activateWindow();
    ASSERT_TRUE(QTest::qWaitForWindowActive(window.get()));
  }
  // A Vantu64 at 3 m over n venue items stepping down a raked floor.
  void Vantu64With(int n) {
    TKOSimul& simul = window->Simul();
    simul.SpeakerItem_SetValues(TKOSpeakerItemRec{spt_Vantu64, T2Vector{0.0, 3.0}, 0.0});
    SimulPage().AfterLoad();
    for (int i = 0; i < n; ++i) window->Execute_VenueAdd();
    ASSERT_EQ(simul.VenueItem_Count(), n);
  }
  // A copy of the program folder (links to its files), for faults made in it.
  std::string ProgramCopy(const std::string& aName) {
    const std::string dir = Path(aName) + "/";
    fs::create_directories(dir);
    for (const fs::directory_entry& e : fs::directory_iterator(ProgramFolder()))
      fs::create_symlink(e.path(), dir + e.path().filename().string());
    return dir;
  }
};

// Opening a truncated, an empty and a random file over an edited, saved project.  A truncated project file is
// one of ours: first the save question (answered No), then the reader's message, then a new project.  An empty
// or a random file is no project file at all: the open dialog's test turns it away with its message, nothing is
// asked and the edited project stays open.  Either way the saved file is unchanged and nothing was written.
TEST_F(AcceptanceFaultsTest, DamagedProjectFilesAskFirstThenReportAndLoseNothing) {
  StartActive();
  const std::string saved = Path("hall.vtl");
  window->Execute_VenueAdd();
  window->Memo_Doc->setPlainText("notes of the hall");
  ScriptFiles({Chosen(saved)});
  ASSERT_TRUE(window->MainFiler().Execute_SaveAs());
  const std::string bytes = FaultsReadAll(saved);
  ASSERT_GT(bytes.size(), 100u);
  std::mt19937 random(79);
  std::string noise(bytes.size(), '\0');
  for (char& c : noise) c = static_cast<char>(random());
  const struct {
    const char* name;
    std::string content;
    bool ours;  // recognised as a project file of this program
    const char* reason;
  } bad[] = {{"truncated.vtl", bytes.substr(0, bytes.size() / 2), true, "broken data-stream"},
             {"empty.vtl", "", false, "created by another program"},
             {"random.vtl", noise, false, "created by another program"}};
  for (const auto& b : bad) {
    SCOPED_TRACE(b.name);
    FaultsWrite(Path(b.name), b.content);
    ScriptBoxes({});
    ASSERT_TRUE(window->MainFiler().OpenFile(saved));
    Deliver();
    EXPECT_TRUE(Texts().empty()) << Texts().front();  // a project of ours opens without a notice
    window->Execute_VenueAdd();  // the project is edited after it was saved
    ASSERT_TRUE(window->MainFiler().NeedsSaving());
    const std::set<std::string> before = FaultsFolderNames(folder.file(""));
    ScriptBoxes(b.ours ? std::vector<int>{platform::mrNo, platform::mrOk} : std::vector<int>{platform::mrOk});
    ScriptFiles({Chosen(Path(b.name))});
    Key(Qt::Key_O, Qt::ControlModifier);
    const std::vector<std::string> texts = Texts();
    ASSERT_EQ(texts.size(), b.ours ? 2u : 1u);
    if (b.ours) EXPECT_EQ(texts[0], Get_SaveProjectText(saved));
    EXPECT_NE(texts.back().find(b.name), std::string::npos) << texts.back();
    EXPECT_NE(texts.back().find(b.reason), std::string::npos) << texts.back();
    if (b.ours) {
      EXPECT_EQ(window->windowTitle(), QStringLiteral("Vantu - (new)"));
      EXPECT_EQ(window->Simul().VenueItem_Count(), 0);
      EXPECT_TRUE(window->Memo_Doc->toPlainText().isEmpty());
      EXPECT_FALSE(window->MainFiler().NeedsSaving());
    } else {
      EXPECT_EQ(window->windowTitle(), QStringLiteral("Vantu - hall"));
      EXPECT_EQ(window->Simul().VenueItem_Count(), 2);
      EXPECT_EQ(window->Memo_Doc->toPlainText(), QStringLiteral("notes of the hall"));
      EXPECT_TRUE(window->MainFiler().NeedsSaving());
    }
    EXPECT_EQ(FaultsReadAll(saved), bytes);
    EXPECT_EQ(FaultsFolderNames(folder.file("")), before);
  }
}

// A save into a folder that cannot be written: a message, the project still modified under its old name, the
// earlier file untouched, no temporary left.
TEST_F(AcceptanceFaultsTest, SaveIntoAReadOnlyFolderKeepsTheProjectModified) {
  StartActive();
  const std::string saved = Path("hall.vtl");
  window->Execute_VenueAdd();
  ScriptFiles({Chosen(saved)});
  ASSERT_TRUE(window->MainFiler().Execute_SaveAs());
  const std::string bytes = FaultsReadAll(saved);
  window->Execute_VenueAdd();
  Deliver();
  const QString title = window->windowTitle();
  const std::string locked = Path("locked");
  FaultsReadOnlyFolder ro(locked);
  if (!ro.Works()) GTEST_SKIP() << "no folder could be made read-only here";
  ScriptBoxes({platform::mrOk});
  ScriptFiles({Chosen(locked + "/hall.vtl")});
  Menu(QStringLiteral("Save project &as..."));
  ASSERT_EQ(Texts().size(), 1u);
  EXPECT_NE(Texts()[0].find("locked/hall.vtl"), std::string::npos) << Texts()[0];
  EXPECT_TRUE(window->MainFiler().NeedsSaving());
  EXPECT_EQ(window->MainFiler().ProjectFilename(), saved);
  EXPECT_EQ(window->windowTitle(), title);
  EXPECT_EQ(window->Simul().VenueItem_Count(), 2);
  EXPECT_EQ(FaultsReadAll(saved), bytes);
  EXPECT_TRUE(FaultsFolderNames(locked).empty());
}

// The program folder without its engine, without the model archive of the new project's column, or with that
// archive damaged: one message each, when the engine is bound or the model is set up, and the window goes on
// editing, saving and (with another model) designing.
TEST_F(AcceptanceFaultsTest, MissingEngineOrModelArchiveGiveOneMessageAndTheProgramStaysUsable) {
  enum class Fault { NoEngine, NoModel, DamagedModel };
  for (Fault fault : {Fault::NoEngine, Fault::NoModel, Fault::DamagedModel}) {
    SCOPED_TRACE(static_cast<int>(fault));
    const std::string dir = ProgramCopy("program" + std::to_string(static_cast<int>(fault)));
    if (fault == Fault::NoEngine) fs::remove(dir + "libKolvar_Dll.so");
    if (fault != Fault::NoEngine) fs::remove(dir + "Vantu8.bin");
    if (fault == Fault::DamagedModel) {
      std::string archive = FaultsReadAll(ProgramFolder() + "Vantu8.bin");
      for (std::size_t i = archive.size() / 3; i < archive.size(); i += 97) archive[i] = static_cast<char>(~archive[i]);
      FaultsWrite(dir + "Vantu8.bin", archive);
    }
    ScriptBoxes({});
    StartActive([dir] { Create_KolvarDll(dir); });
    const std::vector<std::string> texts = Texts();
    ASSERT_EQ(texts.size(), 1u) << (texts.empty() ? "" : texts.back());
    if (fault == Fault::NoEngine) {
      EXPECT_EQ(texts[0], "KODll error creating: Loading libKolvar_Dll.so");
      EXPECT_EQ(KolvarDll(), nullptr);
    } else {
      EXPECT_EQ(texts[0].rfind("KolvarLib: ", 0), 0u) << texts[0];
      EXPECT_NE(KolvarDll(), nullptr);
      EXPECT_FALSE(window->Simul().KolvarDllOK());
    }
    // Editing and saving need neither.
    window->Execute_VenueAdd();
    EXPECT_EQ(window->Simul().VenueItem_Count(), 1);
    TActions_KOMain& a = window->Actions();
    a.Dispatcher().updateFor(window.get());
    EXPECT_FALSE(a.Action_Proc_Optimizer->enabled());
    Key(Qt::Key_Return, Qt::ControlModifier);
    EXPECT_FALSE(window->Simul().IsOptimized());
    const std::string saved = Path("fault" + std::to_string(static_cast<int>(fault)) + ".vtl");
    ScriptFiles({Chosen(saved)});
    EXPECT_TRUE(window->MainFiler().Execute_SaveAs());
    EXPECT_TRUE(fs::exists(saved));
    // A damaged archive spoils only its own model: another one, whose archive loads, designs.  A missing one
    // fails the engine's check of the program folder, so nothing designs until the folder is mended.
    if (fault != Fault::NoEngine) {
      window->Simul().SpeakerItem_SetValues(TKOSpeakerItemRec{spt_Vantu64, T2Vector{0.0, 3.0}, 0.0});
      SimulPage().AfterLoad();
      const bool designs = fault == Fault::DamagedModel;
      EXPECT_EQ(window->Simul().KolvarDllOK(), designs) << texts[0];
      Key(Qt::Key_Return, Qt::ControlModifier);
      EXPECT_EQ(window->Simul().IsOptimized(), designs);
    }
    EXPECT_EQ(Texts().size(), 1u) << Texts().back();
    window.reset();
    Free_KolvarDll();
  }
}

// Escape 50 ms into a long design (Vantu64, 30 items, one core) started with the window's shortcut stops it: the
// model is not designed and the graphs stay empty, and a 10 ms timer on the GUI thread kept running meanwhile.
// How fast (the answer to Escape, the longest gap of the timer) is recorded, not bounded: on a shared test machine
// the one core is other processes' too; the figures are the benchmarks' and the notes'.
TEST_F(AcceptanceFaultsTest, EscapeStopsALongDesignAtOnceAndTheTimerKeepsRunning) {
  StartActive();
  Vantu64With(30);
  const FaultsOneCore oneCore;
  QElapsedTimer sinceEscape;
  std::atomic<bool> working{false};
  QPointer<QWidget> target(window.get());
  // The hook only tells when the engine call starts; Escape comes 50 ms later, as the keyboard gives it.
  Set_OptimizerWorkerHookForTests([&working, &sinceEscape, target] {
    working = true;
    QMetaObject::invokeMethod(
        target.data(),
        [&sinceEscape, target] {
          QTimer::singleShot(50, target.data(), [&sinceEscape] {
            sinceEscape.start();
            QWidget* w = QApplication::focusWidget();
            QTest::keyClick(w != nullptr ? w : QApplication::activeWindow(), Qt::Key_Escape);
          });
        },
        Qt::QueuedConnection);
  });
  QElapsedTimer gap;
  qint64 longest = 0;
  int ticks = 0;
  QTimer tick;
  tick.setInterval(10);
  QObject::connect(&tick, &QTimer::timeout, [&] {
    if (!working || sinceEscape.isValid()) return;
    ++ticks;
    if (gap.isValid())
      longest = std::max(longest, gap.restart());
    else
      gap.start();
  });
  tick.start();
  Key(Qt::Key_Return, Qt::ControlModifier);
  const qint64 answered = sinceEscape.isValid() ? sinceEscape.elapsed() : -1;
  tick.stop();
  ASSERT_TRUE(working);
  ASSERT_GE(answered, 0) << "the design ended before Escape came";
  RecordProperty("escape_answered_ms", static_cast<int>(answered));
  RecordProperty("longest_timer_gap_ms", static_cast<int>(longest));
  // The timer fired while the design ran: the GUI thread was not held by it.
  EXPECT_GE(ticks, 1) << "longest gap " << longest << " ms";
  EXPECT_FALSE(window->Simul().IsOptimized());
  EXPECT_EQ(SimulPage().Graphs().ContourGraph().CurveList().Get_NumCurves(), 0);
  TCurveDataListGraph& venue = SimulPage().Graphs().CurveGraph().zLCurveDataList();
  for (int32_t k = 0; k < venue.Get_NumCurves(); ++k) EXPECT_EQ(venue.Get_Curve(k)->NumPoints(), 0);
}

// A whole design with its field, 30 level curves and the repaint (one core): a 10 ms timer on the GUI thread
// keeps running through it, and the graphs are filled at the end (the longest gap is recorded, as above).
TEST_F(AcceptanceFaultsTest, TheGuiTimerKeepsRunningThroughADesignAndItsRedraw) {
  StartActive();
  Vantu64With(30);
  const FaultsOneCore oneCore;
  QElapsedTimer gap;
  qint64 longest = 0;
  int ticks = 0;
  bool running = false;
  QElapsedTimer whole;
  QTimer tick;
  tick.setInterval(10);
  QObject::connect(&tick, &QTimer::timeout, [&] {
    if (!running) return;
    ++ticks;
    if (gap.isValid())
      longest = std::max(longest, gap.restart());
    else
      gap.start();
  });
  tick.start();
  running = true;
  whole.start();
  Key(Qt::Key_Return, Qt::ControlModifier);
  running = false;
  tick.stop();
  RecordProperty("design_and_redraw_ms", static_cast<int>(whole.elapsed()));
  RecordProperty("longest_timer_gap_ms", static_cast<int>(longest));
  ASSERT_TRUE(window->Simul().IsOptimized());
  EXPECT_EQ(SimulPage().Graphs().ContourGraph().CurveList().Get_NumCurves(), 40);
  TCurveDataListGraph& venue = SimulPage().Graphs().CurveGraph().zLCurveDataList();
  ASSERT_EQ(venue.Get_NumCurves(), 30);
  for (int32_t k = 0; k < venue.Get_NumCurves(); ++k) EXPECT_GT(venue.Get_Curve(k)->NumPoints(), 0);
  // A design of a second and more: a GUI thread held by it would see one tick at its end.
  EXPECT_GE(ticks, 5) << "design and redraw " << whole.elapsed() << " ms, longest gap " << longest << " ms";
}

}  // namespace acceptance_faults

namespace acceptance_faults {

// A redraw message that arrives while the field and curves are computed (they let events through) waits for
// them and then runs: here a reset, so the design ends empty, and nothing was rebuilt under the loops.
TEST_F(AcceptanceFaultsTest, ARedrawAskedForDuringTheRedrawWaitsAndThenRuns) {
  StartActive();
  Vantu64With(30);
  const FaultsOneCore oneCore;
  bool posted = false;
  QTimer tick;
  tick.setInterval(5);
  QObject::connect(&tick, &QTimer::timeout, [&] {
    if (posted || !window->Simul().IsOptimized()) return;  // designed: the drawings are being computed
    platform::Post_PrivateMessage(window.get(), platform::kMsgRedraw, 1);
    posted = true;
  });
  tick.start();
  Key(Qt::Key_Return, Qt::ControlModifier);
  tick.stop();
  ASSERT_TRUE(posted);
  EXPECT_FALSE(window->Simul().IsOptimized());
  EXPECT_EQ(SimulPage().Graphs().ContourGraph().CurveList().Get_NumCurves(), 0);
  TCurveDataListGraph& venue = SimulPage().Graphs().CurveGraph().zLCurveDataList();
  EXPECT_EQ(venue.Get_NumCurves(), 30);
  for (int32_t k = 0; k < venue.Get_NumCurves(); ++k) EXPECT_EQ(venue.Get_Curve(k)->NumPoints(), 0);
}

}  // namespace acceptance_faults
