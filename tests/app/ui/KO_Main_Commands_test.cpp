/*
 * Drives the main window's commands by key, menu, mouse and direct call, and checks their effects
 * on the model, the labels, the files and the enabling. A test first calls Start, then sets up a
 * design or targets, scripts the answers of file dialogs and triggers a command; Deliver then runs
 * the messages the command posted. KOCommandsTest works on a simulation page that counts its
 * calls, and KORealPageCommandsTest repeats the main paths on the real page with its graphs.
 * Commands go through the window's action object, and Enabled refreshes the actions before reading
 * them.
 */
#include <QBuffer>
#include <QImage>
#include <QImageReader>
#include <QKeyEvent>
#include <QMenu>
#include <QMenuBar>
#include <QTimer>

#include <filesystem>
#include <fstream>
#include <iterator>

#include "DocumentOpener.h"
#include "EscapeLatch.h"
#include "KOMainTestSupport.h"
#include "KO_BallonFormat.h"
#include "KO_Settings.h"
#include "KO_Simul_Frame.h"
#include "KO_Speaker_Form.h"
#include "PrivateMessages.h"
#include "W_Files.h"
#include "W_Files_Gui.h"
#include "W_Stream.h"
#include "XG_CurveDataListGraph.h"
#include "XG_Graph_Contour.h"
#include "XG_Graph_Curves.h"

namespace komain_commands_test {

namespace fs = std::filesystem;
using kotest::Chosen;
using kotest::Deliver;

// Reads in binary mode, so that files can be compared byte for byte. A file that cannot be opened
// gives an empty string.
std::string ReadAll(const std::string& aFile) {
  std::ifstream in(aFile, std::ios::binary);
  return std::string(std::istreambuf_iterator<char>(in), {});
}

bool Contains(const std::vector<std::string>& aTexts, const std::string& aPart) {
  for (const std::string& t : aTexts) {
    if (t.find(aPart) != std::string::npos) return true;
  }
  return false;
}

// A file-dialog answer given after something happened (the folder removed behind the dialog's back).
class ActingResponder : public platform::FileDialogResponder {
 public:
  ActingResponder(platform::FileDialogAnswer aAnswer, std::function<void()> aAct)
      : FAnswer(std::move(aAnswer)), FAct(std::move(aAct)) {}
  platform::FileDialogAnswer Answer(const platform::FileDialogRequest&) override {
    // The action runs before the answer is returned, so the caller receives a path whose
    // surroundings have already changed.
    FAct();
    return FAnswer;
  }

 private:
  platform::FileDialogAnswer FAnswer;
  std::function<void()> FAct;
};

// Base of the command tests. It adds the Escape latch, short ways to the actions and keys, and a
// ready-made designed project to the shared window set-up.
class KOCommandsTest : public kotest::KOTest {
 protected:
  KOCommandsTest() { platform::EscapeLatch::Install(); }
  // Takes out an opener set by a test, which may hold references to that test's local variables.
  ~KOCommandsTest() override { platform::Set_DocumentOpener({}); }

  TActions_KOMain& A() { return window->Actions(); }
  bool Enabled(TKOAction* aAction) {
    // An action's enabled state is a stored result, so it is brought up to date for this window
    // before it is read.
    A().Dispatcher().updateFor(window.get());
    return aAction->enabled();
  }
  // A key press on the venue list of the simulation page (or aTarget), as the user types it.
  void Key(Qt::Key aKey, Qt::KeyboardModifiers aMods, QWidget* aTarget = nullptr) {
    // The default target exists on TSimulPage_StandIn alone: Page() casts to that type and throws
    // on the real page, so the real-page tests name their target.
    QWidget* w = aTarget != nullptr ? aTarget : Page().List_Venue;
    // The key must start from the focused widget, because the commands are found through the focus
    // and the active window. Deliver afterwards runs what the command posted.
    w->setFocus();
    QTest::keyClick(w, aKey, aMods);
    Deliver();
  }
  // The real engine, two venue items and the window's own optimiser command.
  void StartDesigned() {
    Start();
    window->activateWindow();
    // Shortcuts work in the active window, so the key press below must wait for the activation.
    ASSERT_TRUE(QTest::qWaitForWindowActive(window.get()));
    window->Execute_VenueAdd();
    window->Execute_VenueAdd();
    // Adding items marks the project modified. Clearing it here means that a later modified state
    // comes from the design or from what follows it.
    window->ClearModified();
    ASSERT_TRUE(window->Simul().Can_Optimize());
    Key(Qt::Key_Return, Qt::ControlModifier);
    // On failure the last message box text is shown as the reason; the check for an empty list
    // keeps back() from being called without an element.
    ASSERT_TRUE(window->Simul().IsOptimized()) << (Texts().empty() ? "" : Texts().back());
  }
  // Counts since the last ScriptFiles call, which installs a new responder and so starts again
  // from zero.
  std::size_t DialogCount() const { return files->Requests().size(); }
};

TEST_F(KOCommandsTest, CtrlEnterDesignsAndTheProcessingKeysReachThePage) {
  Start();
  window->activateWindow();
  ASSERT_TRUE(QTest::qWaitForWindowActive(window.get()));
  // Not optimised: the result-file keys do nothing, not even a dialog.
  window->Execute_VenueAdd();
  Key(Qt::Key_S, Qt::ControlModifier | Qt::ShiftModifier);
  EXPECT_EQ(DialogCount(), 0u);
  // The commands are also called directly, past the enabling of their actions, to show that they
  // check for a design themselves.
  window->Execute_BallonFile_SaveAs();
  window->Execute_FilterFile_SaveAs();
  EXPECT_EQ(DialogCount(), 0u);

  window->Execute_VenueAdd();
  window->ClearModified();
  // The starting point for the later check: Save is off now, so its being on after the design
  // shows that the design marked the project.
  ASSERT_FALSE(Enabled(A().Action_Project_Save));
  const int resets = Page().ResetCount();
  // The keypad's Enter designs as well as the main Enter.
  Key(Qt::Key_Enter, Qt::ControlModifier | Qt::KeypadModifier);
  ASSERT_TRUE(window->Simul().IsOptimized()) << (Texts().empty() ? "" : Texts().back());
  EXPECT_GT(Page().ResetCount(), resets);
  EXPECT_EQ(window->Label_Beam_IsOptimized->text(), QStringLiteral("Coefficients are available and can be saved."));
  EXPECT_TRUE(window->Label_Ballon_IsOptimized->styleSheet().contains("rgb(0,128,0)"));
  EXPECT_TRUE(Enabled(A().Action_Project_Save)) << "the design marks the project modified";
  EXPECT_TRUE(Enabled(A().Action_Proc_UpdateGraphs));

  // Ctrl+Shift+Enter recomputes the drawings without a new design; Ctrl+R and "Range re&set" reach the page.
  window->ClearModified();
  // Taken after the design, which resets the page as well, so that exactly one more reset can be
  // asked of the recomputation.
  const int before = Page().ResetCount();
  Key(Qt::Key_Return, Qt::ControlModifier | Qt::ShiftModifier);
  EXPECT_EQ(Page().ResetCount(), before + 1);
  EXPECT_TRUE(window->Simul().IsOptimized());
  Key(Qt::Key_R, Qt::ControlModifier);
  EXPECT_EQ(Page().RangeDialogCount(), 1);
  ASSERT_TRUE(A().Run(*A().Action_Proc_RangeReset));
  EXPECT_EQ(Page().RangeResetCount(), 1);
  EXPECT_TRUE(Enabled(A().Action_Project_Save));

  // The keys also work with the focus in the notes.
  window->PageControl->setCurrentWidget(window->TabSheet_Doc);
  // The focus now sits in a text editor on another tab, yet the key still has to reach the
  // simulation page.
  Key(Qt::Key_R, Qt::ControlModifier, window->Memo_Doc);
  EXPECT_EQ(Page().RangeDialogCount(), 2);
  window->PageControl->setCurrentWidget(window->TabSheet_Simul);
  EXPECT_TRUE(window->grab().save(ScreenshotFolder() + "/ko_main_after_design.png"));
}

// The chosen name is a stem and not a file: the engine builds its own file names from it. The test
// then follows the stored target through a plain save and through the loss of its folder.
TEST_F(KOCommandsTest, SteeringFilesAreWrittenByTheEngineUnderTheChosenName) {
  StartDesigned();
  const std::string a = Path("A/");
  fs::create_directories(a);
  ScriptFiles({Chosen(a + "x.bef")});
  ASSERT_TRUE(A().Run(*A().Action_FilterFile_SaveAs));
  ASSERT_EQ(DialogCount(), 1u);
  const platform::FileDialogRequest& r = files->Requests()[0];
  EXPECT_EQ(r.fileName, "Vantu 8");
  EXPECT_EQ(r.filter, "Vantu-Steering files (*.bef)|*.bef");
  EXPECT_EQ(r.defaultExt, "bef");
  // The chosen path is split into the folder, with its closing slash, and the name without its
  // extension: "A/x.bef" is kept as "A/" and "x".
  EXPECT_EQ(window->FFilterfile_Path, a);
  EXPECT_EQ(window->FFilterfilename, "x");
  EXPECT_TRUE(fs::exists(a + "x_box1.bef"));
  EXPECT_TRUE(fs::exists(a + "x_SFR.bin"));
  EXPECT_FALSE(fs::exists(a + "x.bef"));
  EXPECT_EQ(window->Label_Beam_Filename->text(), QStringLiteral("x"));
  EXPECT_TRUE(Texts().empty()) << Texts().front();

  // With a valid target the plain save writes again without a dialog, and the dialog proposes the stored name.
  fs::remove(a + "x_SFR.bin");
  Key(Qt::Key_S, Qt::ControlModifier | Qt::ShiftModifier);
  // Still the one dialog from before. The file was deleted just above, so finding it again proves
  // that the save wrote it and did not merely skip the dialog.
  EXPECT_EQ(DialogCount(), 1u);
  EXPECT_TRUE(fs::exists(a + "x_SFR.bin"));

  // The stored folder removed: the plain save asks as Save as (cancelled here: nothing changes).
  fs::remove_all(a);
  // The enabling looks at the disk, not just at the stored names: without the folder the target no
  // longer counts as valid.
  EXPECT_FALSE(Enabled(A().Action_FilterFile_Save));
  window->Execute_FilterFile_Save();
  ASSERT_EQ(DialogCount(), 2u);
  EXPECT_EQ(files->Requests()[1].fileName, "Vantu 8");
  // The single scripted answer is used up, so the second dialog is cancelled and the stored name
  // must survive it.
  EXPECT_EQ(window->FFilterfilename, "x");
}

TEST_F(KOCommandsTest, EngineFailureWhileWritingSteeringFilesKeepsTheNames) {
  StartDesigned();
  const std::string b = Path("B/");
  fs::create_directories(b);
  // Removes the folder after it was chosen and before the engine writes, which makes the engine
  // itself fail rather than the dialog or a check ahead of it.
  ActingResponder removeFolder(Chosen(b + "y.bef"), [&] { fs::remove_all(b); });
  platform::Set_FileDialogResponder(&removeFolder);
  ASSERT_TRUE(A().Run(*A().Action_FilterFile_SaveAs));
  ASSERT_FALSE(Texts().empty());
  // rfind with start position 0 can match at the front alone, so this tests for the prefix. The
  // next line makes sure that the engine's own text follows it.
  EXPECT_EQ(Texts().back().rfind("KolvarLib: ", 0), 0u) << Texts().back();
  EXPECT_GT(Texts().back().size(), std::string("KolvarLib: ").size());
  // The names are stored although the writing failed. The file name label stays empty all the
  // same, since it depends on the folder being there.
  EXPECT_EQ(window->FFilterfile_Path, b);
  EXPECT_EQ(window->FFilterfilename, "y");
  EXPECT_EQ(window->Label_Beam_Path->text(), QString::fromStdString(b));
  EXPECT_EQ(window->Label_Beam_Filename->text(), QString()) << "the target is no longer valid";
  EXPECT_FALSE(fs::exists(b));
}

TEST_F(KOCommandsTest, BalloonFileIsWrittenWithTheBusyLabelAndReadsBack) {
  StartDesigned();
  const std::string file = Path("ball.vcb");
  ScriptFiles({Chosen(file)});
  // A timer looks at the window whenever the save lets events through, and takes its picture once.
  bool labelShown = false;
  // A widget counts as visible only when its parents are, so the tab with the busy label must be
  // in front for the timer to see it.
  window->PageControl->setCurrentWidget(window->TabSheet_Ballon);
  QTimer watch;
  // An interval of zero fires whenever events are processed, so the timer gets its turn during the
  // save itself, while the command has not yet returned.
  watch.setInterval(0);
  QObject::connect(&watch, &QTimer::timeout, [&] {
    // The flag limits this to one picture; later ticks during the same save return at once.
    if (labelShown || !window->Label_BalloonSaving->isVisible()) return;
    labelShown = true;
    window->grab().save(ScreenshotFolder() + "/ko_main_balloon_saving.png");
  });
  watch.start();
  ASSERT_TRUE(A().Run(*A().Action_BallonFile_SaveAs));
  ASSERT_EQ(DialogCount(), 1u);
  EXPECT_EQ(files->Requests()[0].filter, "Ballon VCB (Catt/Odra DLL) (*.vcb)|*.vcb");
  EXPECT_EQ(files->Requests()[0].fileName, "Vantu 8");
  EXPECT_EQ(files->Requests()[0].defaultExt, "vcb");
  EXPECT_TRUE(Texts().empty()) << Texts().front();
  EXPECT_TRUE(labelShown);
  EXPECT_FALSE(window->Label_BalloonSaving->isVisible());
  // The balloon target keeps its extension, unlike the steering name, which is stored without one.
  EXPECT_EQ(window->FBallonfilename, "ball.vcb");
  EXPECT_EQ(window->FBallonfile_Path, Path(""));
  auto S = TWStreamer::Create_OpenFile(file);
  TKOSpeakerItemRec speaker;
  TKOBallonVertTable vert;
  TCurveDataListGraph curves(nullptr);
  // Reads the file with the program's own reader, so the check covers the content and not just the
  // presence of the file.
  Read_BallonFile(*S, speaker, vert, curves);
  EXPECT_EQ(speaker.SpeakerType, spt_Vantu8);
  EXPECT_GT(curves.Get_NumCurves(), 0);
  EXPECT_TRUE(Enabled(A().Action_BallonFile_Save));
}

TEST_F(KOCommandsTest, EscapeStopsOnlyARunningBalloonSave) {
  StartDesigned();
  // Stores a valid target directly, so that the plain save below needs no dialog.
  window->FBallonfile_Path = Path("");
  window->FBallonfilename = "ball.vcb";
  const std::string file = Path("ball.vcb");
  {
    std::ofstream earlier(file, std::ios::binary);
    earlier << "earlier file";
  }
  // Escape pressed and released before the command (in another window: in this one it would close it): the save
  // runs to its end.
  QWidget other;
  other.show();
  // This Escape is over before the save begins. The save must not take it for a stop request,
  // which the replaced file content shows.
  QTest::keyClick(&other, Qt::Key_Escape);
  Deliver();
  ASSERT_TRUE(window->isVisible());
  window->Execute_BallonFile_Save();
  EXPECT_TRUE(Texts().empty()) << Texts().front();
  const std::string written = ReadAll(file);
  EXPECT_NE(written, "earlier file");

  // Escape during the save: a stop request, the window stays, the file from before stays byte-identical.
  QCoreApplication::postEvent(window.get(), new QKeyEvent(QEvent::KeyPress, Qt::Key_Escape, Qt::NoModifier));
  // Both key events are posted, not sent: they wait in the queue until the save processes events,
  // and so arrive while it is running. Sent directly, Escape would reach the window before the
  // save and close it.
  QCoreApplication::postEvent(window.get(), new QKeyEvent(QEvent::KeyRelease, Qt::Key_Escape, Qt::NoModifier));
  window->Execute_BallonFile_Save();
  EXPECT_EQ(Texts(), std::vector<std::string>{"The process has been aborted"}) << "and no save question";
  // The comparison is with the complete file of the first save, so neither a partly written nor a
  // missing file would pass.
  EXPECT_EQ(ReadAll(file), written);
  EXPECT_TRUE(window->isVisible());
  EXPECT_FALSE(window->IsBusy());
  EXPECT_FALSE(window->Label_BalloonSaving->isVisible());
  // The busy state must be gone from the whole program too, not just from this window, or later
  // commands would still see a running process.
  EXPECT_FALSE(platform::BusyScope::Active());
}

TEST_F(KOCommandsTest, ExportSavesAJpegOfTheClientAreaAndRemembersTheFolder) {
  Start();
  const std::string file = Path("pics/main.jpg");
  fs::create_directories(Path("pics"));
  // Two answers for two exports: the first into a folder that was just created, the second into
  // one that does not exist.
  ScriptFiles({Chosen(file), Chosen(Path("gone/main.jpg"))});
  ASSERT_TRUE(A().Run(*A().Action_Project_Export));
  ASSERT_EQ(DialogCount(), 1u);
  EXPECT_EQ(files->Requests()[0].filter, "JPG bitmap (*.jpg)|*.jpg");
  EXPECT_EQ(files->Requests()[0].defaultExt, "jpg");
  // Nothing has been exported yet, so the dialog starts in the documents folder, which lies inside
  // the test's own home.
  EXPECT_EQ(files->Requests()[0].initialDir, Get_DocumentsFolder());
  QImageReader reader(QString::fromStdString(file));
  EXPECT_EQ(reader.format(), QByteArray("jpeg"));
  const QImage image = reader.read();
  EXPECT_EQ(image.size(), window->size());
  EXPECT_EQ(Read_ExportFolder(), Path("pics/"));

  // Into a folder that is not there: the error, no file, the folder not remembered.
  ASSERT_TRUE(A().Run(*A().Action_Project_Export));
  ASSERT_EQ(DialogCount(), 2u);
  // The second dialog starts in the folder of the first export, which shows that the remembered
  // folder is used and not just stored.
  EXPECT_EQ(files->Requests()[1].initialDir, Path("pics/"));
  EXPECT_FALSE(Texts().empty());
  EXPECT_FALSE(fs::exists(Path("gone")));
  EXPECT_EQ(Read_ExportFolder(), Path("pics/"));
}

TEST_F(KOCommandsTest, ManualOpensThroughTheOpenerOrExplainsWhy) {
  // An empty binding step leaves the engine out, as the manual does not need it.
  Start([] {});
  window->activateWindow();
  ASSERT_TRUE(QTest::qWaitForWindowActive(window.get()));
  const std::string manual = Combine_Path(Get_ExeFolder(), "Vantu Manual.pdf");
  // The manual's path lies beside the program, outside the test folder. Stopping here if a file
  // exists keeps the test from overwriting it and from deleting it at the end.
  ASSERT_FALSE(fs::exists(manual));
  std::vector<std::string> opened;
  bool openerWorks = true;
  // The opener takes its result from a variable captured by reference, so the loop below can
  // switch between success and failure without installing another opener.
  platform::Set_DocumentOpener([&](const std::string& f) {
    opened.push_back(f);
    return openerWorks;
  });
  // Missing: the error with the full path, the opener not asked.
  Key(Qt::Key_F1, Qt::NoModifier);
  ASSERT_FALSE(Texts().empty());
  EXPECT_EQ(Texts().back(), "Help-file currently not available:\r\n" + manual);
  EXPECT_TRUE(opened.empty());

  // Deletes the file in a destructor, which also runs when a failed ASSERT leaves the test early.
  struct RemoveOnExit {
    std::string f;
    ~RemoveOnExit() { fs::remove(f); }
  } cleanup{manual};
  { std::ofstream(manual) << "%PDF-1.4\n"; }
  for (const bool works : {false, true}) {
    openerWorks = works;
    opened.clear();
    // A new answerer for each round, so its list of seen dialogs starts empty and the hint of the
    // failing round cannot count for the working one.
    uitest::ModalAnswerer answer([](QDialog& d) { d.reject(); });
    ASSERT_TRUE(A().Run(*A().Action_Help));
    Deliver();
    EXPECT_EQ(opened, std::vector<std::string>{manual});
    const bool hint = std::find(answer.Seen().begin(), answer.Seen().end(), "Form_Acrobat") != answer.Seen().end();
    // The hint dialog is expected exactly when the opener reports failure. The opener itself is
    // asked once in both rounds.
    EXPECT_EQ(hint, !works) << "opener works: " << works;
  }
}

TEST_F(KOCommandsTest, PreferencesAndAboutOpenFromTheirMenusAndPreferencesFromThePage) {
  Start([] {});
  window->activateWindow();
  ASSERT_TRUE(QTest::qWaitForWindowActive(window.get()));
  // Finds a menu entry by its full text, with the ampersand of its access key. It returns null
  // when there is none, which the ASSERTs below catch before the entry is triggered.
  auto entry = [](QMenu* aMenu, const QString& aText) -> QAction* {
    for (QAction* e : aMenu->actions()) {
      if (e->text() == aText) return e;
    }
    return nullptr;
  };
  QAction* pref = entry(A().Menu_Options, QStringLiteral("&Preferences"));
  QAction* about = entry(A().Menu_Help, QStringLiteral("&About..."));
  ASSERT_NE(pref, nullptr);
  ASSERT_NE(about, nullptr);
  std::vector<std::string> opened;
  uitest::ModalAnswerer answer([&](QDialog& d) {
    opened.push_back(d.objectName().toStdString());
    // The answerer tells the dialogs apart by type: the preferences get a value and OK, others are
    // closed unchanged. It serves the preferences twice, since the page's message opens them
    // again.
    if (auto* form = dynamic_cast<TForm_Pref*>(&d)) {
      form->Edit_MasterBeta->setText("0.5");
      QTest::mouseClick(form->Button_OK, Qt::LeftButton);
      return;
    }
    d.reject();
  });
  pref->trigger();
  Deliver();
  EXPECT_DOUBLE_EQ(window->Simul().OptimizerCtrl().MasterBeta, 0.5);
  EXPECT_TRUE(Enabled(A().Action_Project_Save)) << "the preferences mark the project modified";
  // The preferences dialog took the activation, so the window is made active again before the next
  // command.
  window->activateWindow();
  ASSERT_TRUE(QTest::qWaitForWindowActive(window.get()));
  about->trigger();
  Deliver();
  ASSERT_EQ(opened.size(), 2u);
  // The page asks for the preferences with $8003 (a double click on its optimiser label).
  platform::Post_PrivateMessage(window.get(), platform::kMsgPreferences, 0);
  Deliver();
  ASSERT_EQ(opened.size(), 3u);
  EXPECT_EQ(opened[1], "Form_GS_About");
  // The first and third dialogs must have the same name: the message from the page opens the same
  // form as the menu entry.
  EXPECT_EQ(opened[0], opened[2]);
}

// The window on the real simulation page: its keys and commands reach the page's own graphs.
class KORealPageCommandsTest : public KOCommandsTest {
 protected:
  // An empty factory makes the window build its real page. It is set in the constructor because
  // Start() creates the window, and with it the page.
  KORealPageCommandsTest() { Set_SimulPageFactoryForTests({}); }
  TFrame_Simul& Real() { return dynamic_cast<TFrame_Simul&>(window->Frame_Simul()); }
};

// Takes the range-dialog requests the graphs get (instead of opening the modal dialogs).
struct RangeRequests : QObject {
  std::vector<std::pair<QObject*, std::intptr_t>> got;
  bool eventFilter(QObject* o, QEvent* e) override {
    // Returning true swallows the request before the graph can open its modal dialog, which would
    // hold up the test. Other events return false and reach the graph as usual.
    if (auto* m = platform::AsPrivateMessage(e); m != nullptr && m->Msg() == platform::kMsgRangeLayoutStyle) {
      got.emplace_back(o, m->WParam());
      return true;
    }
    return false;
  }
};

TEST_F(KORealPageCommandsTest, CtrlEnterFillsThePageGraphsAndCtrlRReachesTheFocusedGraph) {
  Start();
  window->activateWindow();
  ASSERT_TRUE(QTest::qWaitForWindowActive(window.get()));
  window->Execute_VenueAdd();
  window->ClearModified();
  Key(Qt::Key_Return, Qt::ControlModifier, Real().Grid_Venue);
  ASSERT_TRUE(window->Simul().IsOptimized()) << (Texts().empty() ? "" : Texts().back());
  TWGraph_Contour& contour = Real().Graphs().ContourGraph();
  TWGraph_Curves& curves = Real().Graphs().CurveGraph();
  // The side-view field: 40 rows of 40 points; "SPL vs Venue": the item's curve.
  ASSERT_EQ(contour.CurveList().Get_NumCurves(), 40);
  EXPECT_EQ(contour.CurveList().Get_Curve(0)->NumPoints(), 40);
  ASSERT_EQ(curves.zLCurveDataList().Get_NumCurves(), 1);
  // The model stores the identifier of the curve that belongs to a venue item, so item 0 must
  // point at the one curve in the graph.
  EXPECT_EQ(window->Simul().VenueItem_Get_CDID(0), curves.zLCurveDataList().Get_Curve(0)->ID());
  EXPECT_TRUE(window->Label_Beam_IsOptimized->styleSheet().contains("rgb(0,128,0)"));
  EXPECT_TRUE(window->Label_Ballon_IsOptimized->styleSheet().contains("rgb(0,128,0)"));
  EXPECT_TRUE(Enabled(A().Action_Project_Save)) << "the design marks the project modified";

  // Ctrl+R: the range dialog of the curve graph (page 2) when it had the focus, else of the field (page 4).
  RangeRequests rec;
  // The filters see the posted requests before the graphs do. The recorder is a local object, and
  // Qt drops a filter by itself when the filter object is destroyed.
  contour.installEventFilter(&rec);
  curves.installEventFilter(&rec);
  Key(Qt::Key_R, Qt::ControlModifier, &curves);
  Key(Qt::Key_R, Qt::ControlModifier, &contour);
  Key(Qt::Key_R, Qt::ControlModifier, Real().Grid_Venue);
  using P = std::pair<QObject*, std::intptr_t>;
  // Three key presses give three requests in order. The one from the grid goes to the field, even
  // though the curve graph had the focus earlier.
  EXPECT_EQ(rec.got, (std::vector<P>{P{&curves, 2}, P{&contour, 4}, P{&contour, 4}}));

  // Ctrl+Shift+Enter recomputes the graphs from the model without a new design; "Range re&set" keeps them.
  contour.CurveList().Clear();
  Key(Qt::Key_Return, Qt::ControlModifier | Qt::ShiftModifier, Real().Grid_Venue);
  // The list was emptied before the key press, so 40 rows can only come from the recomputation.
  EXPECT_EQ(contour.CurveList().Get_NumCurves(), 40);
  EXPECT_EQ(curves.zLCurveDataList().Get_NumCurves(), 1);
  // "Range re&set" brings both graphs back to the ranges of the design.
  const TMinMaxRec contourX = contour.GetxRange(), curvesX = curves.GetxRange();
  contour.SetxRange(TMinMaxRec{3.0, 4.0});
  curves.SetxRange(TMinMaxRec{3.0, 4.0});
  // Confirms that the ranges really changed; otherwise the comparison after the reset would hold
  // without the command doing anything.
  ASSERT_EQ(contour.GetxRange().min, 3.0);
  ASSERT_EQ(curves.GetxRange().min, 3.0);
  ASSERT_TRUE(A().Run(*A().Action_Proc_RangeReset));
  EXPECT_EQ(contour.GetxRange().min, contourX.min);
  EXPECT_EQ(contour.GetxRange().max, contourX.max);
  EXPECT_EQ(curves.GetxRange().min, curvesX.min);
  EXPECT_EQ(curves.GetxRange().max, curvesX.max);
  EXPECT_EQ(curves.zLCurveDataList().Get_NumCurves(), 1);

  // The keys work with the focus in an open grid editor and in the height edit.
  window->Simul().Reset_Optimizing();
  // The design is dropped so that the optimised state checked below must come from the key pressed
  // inside the cell editor.
  ASSERT_FALSE(window->Simul().IsOptimized());
  rec.got.clear();
  QTableWidget* grid = Real().Grid_Venue;
  grid->setCurrentCell(0, TFrame_Simul::kColX2);
  grid->editItem(grid->currentItem());
  Deliver();
  QWidget* editor = QApplication::focusWidget();
  ASSERT_NE(editor, nullptr);
  // While a cell is being edited, the focus is in the editor widget and not in the grid. If it
  // were still the grid, the test would not cover keys typed into an editor.
  ASSERT_NE(editor, grid) << "no cell editor open";
  Key(Qt::Key_Return, Qt::ControlModifier, editor);
  EXPECT_TRUE(window->Simul().IsOptimized());
  Key(Qt::Key_R, Qt::ControlModifier, Real().NEd_Speaker_Height);
  // The list was cleared before these steps, so the single entry belongs to the key pressed in the
  // height edit.
  EXPECT_EQ(rec.got.size(), 1u);
  // Ctrl+O and Ctrl+S from an open cell editor: their file dialogs (cancelled).
  ScriptFiles({});
  grid->editItem(grid->currentItem());
  Deliver();
  Key(Qt::Key_O, Qt::ControlModifier, QApplication::focusWidget());
  // The new script has no answers, so the dialogs are cancelled, and its count starts at zero: one
  // request after Ctrl+O, two after Ctrl+S.
  EXPECT_EQ(DialogCount(), 1u);
  grid->editItem(grid->currentItem());
  Deliver();
  Key(Qt::Key_S, Qt::ControlModifier, QApplication::focusWidget());
  EXPECT_EQ(DialogCount(), 2u);
  EXPECT_TRUE(window->grab().save(ScreenshotFolder() + "/ko_main_real_page_after_design.png"));

  // The picture export takes the client area with the real graphs on it.
  const std::string file = Path("real.jpg");
  ScriptFiles({Chosen(file)});
  ASSERT_TRUE(A().Run(*A().Action_Project_Export));
  const QImage image(QString::fromStdString(file));
  EXPECT_EQ(image.size(), window->size());
  EXPECT_TRUE(image.save(ScreenshotFolder() + "/ko_main_real_page_export.png"));
  // Quality 70: the first luminance quantiser of the standard table scaled to 70 is 10 (16 * 60 / 100).
  const std::string bytes = ReadAll(file);
  // Finds the first quantisation table in the JPEG data. Behind the two marker bytes come two
  // length bytes, then a byte with the table number in its low half, and then the table's first
  // value.
  const std::size_t dqt = bytes.find("\xFF\xDB");
  ASSERT_NE(dqt, std::string::npos);
  ASSERT_GT(bytes.size(), dqt + 6);
  EXPECT_EQ(static_cast<unsigned char>(bytes[dqt + 4]) & 0x0F, 0) << "the luminance table first";
  // 16 * 60 / 100 is 9.6, which rounds to 10. The cast is needed because char may be signed.
  EXPECT_EQ(static_cast<unsigned char>(bytes[dqt + 5]), 10);
}

TEST_F(KORealPageCommandsTest, ShiftedKeysHelpAndExitReachTheirCommandsFromTheEditors) {
  Start();
  window->activateWindow();
  ASSERT_TRUE(QTest::qWaitForWindowActive(window.get()));
  window->Execute_VenueAdd();
  QTableWidget* grid = Real().Grid_Venue;
  Key(Qt::Key_Return, Qt::ControlModifier, grid);
  ASSERT_TRUE(window->Simul().IsOptimized()) << (Texts().empty() ? "" : Texts().back());
  // A valid steering target, so that Ctrl+Shift+S writes without a dialog.
  const std::string a = Path("A/");
  fs::create_directories(a);
  // The single answer serves the Save as below, which leaves the dialog count at 1; the first row
  // of the table relies on that number.
  ScriptFiles({Chosen(a + "x.bef")});
  ASSERT_TRUE(A().Run(*A().Action_FilterFile_SaveAs));
  ASSERT_TRUE(fs::exists(a + "x_SFR.bin"));
  const std::string manual = Combine_Path(Get_ExeFolder(), "Vantu Manual.pdf");
  ASSERT_FALSE(fs::exists(manual));
  TWGraph_Contour& contour = Real().Graphs().ContourGraph();
  grid->setCurrentCell(0, TFrame_Simul::kColX2);

  // Each key arranges what its command changes and says whether the command ran.
  struct Case {
    const char* name;
    Qt::Key key;
    Qt::KeyboardModifiers mods;
    // Has to leave the state in which ran() is false. The loop asserts this before pressing the
    // key, so a true result afterwards is due to the key.
    std::function<void()> arrange;
    std::function<bool()> ran;
  };
  // Starting counts shared by the rows: arrange stores the current value and ran compares with it,
  // both through references.
  std::size_t texts = 0, dialogs = 0, modals = 0;
  RangeRequests ranges;
  contour.installEventFilter(&ranges);
  Real().Graphs().CurveGraph().installEventFilter(&ranges);
  uitest::ModalAnswerer answer([](QDialog& d) { d.reject(); });
  // The rows run in this order on one window. Ctrl+Shift+S must come before the rows that open
  // file dialogs, as it expects the total of dialogs to be still 1; the later rows compare with a
  // count taken in their own arrange.
  const std::vector<Case> cases = {
      {"Ctrl+Shift+S", Qt::Key_S, Qt::ControlModifier | Qt::ShiftModifier, [&] { fs::remove(a + "x_SFR.bin"); },
       [&] { return fs::exists(a + "x_SFR.bin") && DialogCount() == 1u; }},
      {"Ctrl+Shift+Enter", Qt::Key_Return, Qt::ControlModifier | Qt::ShiftModifier,
       [&] { contour.CurveList().Clear(); }, [&] { return contour.CurveList().Get_NumCurves() == 40; }},
      {"F1", Qt::Key_F1, Qt::NoModifier, [&] { texts = Texts().size(); },
       [&] {
         return Texts().size() == texts + 1 && Texts().back() == "Help-file currently not available:\r\n" + manual;
       }},
      // Exit asks to save the modified project; the default answer, Cancel, keeps the window open.
      {"Alt+F4", Qt::Key_F4, Qt::AltModifier,
       [&] {
         // Without a modified project the exit would not ask, and the window would close in the
         // middle of the table.
         window->MainFiler().SetModified();
         texts = Texts().size();
       },
       [&] { return Texts().size() == texts + 1 && Texts().back() == Get_SaveProjectText("") && window->isVisible(); }},
      // Open and Save of an unsaved project: their file dialogs (cancelled).
      {"Ctrl+O", Qt::Key_O, Qt::ControlModifier,
       [&] {
         // The Alt+F4 row leaves the project modified. Clearing it lets Open go straight to its
         // file dialog, without a question about saving first.
         window->ClearModified();
         dialogs = DialogCount();
       },
       [&] { return DialogCount() == dialogs + 1; }},
      {"Ctrl+S", Qt::Key_S, Qt::ControlModifier,
       [&] {
         window->MainFiler().SetModified();
         dialogs = DialogCount();
       },
       [&] { return DialogCount() == dialogs + 1; }},
      {"Ctrl+Enter", Qt::Key_Return, Qt::ControlModifier, [&] { window->Simul().Reset_Optimizing(); },
       [&] { return window->Simul().IsOptimized(); }},
      {"keypad Ctrl+Enter", Qt::Key_Enter, Qt::ControlModifier | Qt::KeypadModifier,
       [&] { window->Simul().Reset_Optimizing(); }, [&] { return window->Simul().IsOptimized(); }},
      {"Ctrl+R", Qt::Key_R, Qt::ControlModifier, [&] { ranges.got.clear(); }, [&] { return ranges.got.size() == 1u; }},
      // The speaker choice (cancelled by the answerer).
      // (The offscreen platform gives the window its activation back only on request after a dialog.)
      {"F8", Qt::Key_F8, Qt::NoModifier,
       [&] {
         window->activateWindow();
         // A failed ASSERT in here leaves this lambda and not the test; the loop goes on to its
         // own checks.
         ASSERT_TRUE(QTest::qWaitForWindowActive(window.get()));
         modals = answer.Seen().size();
       },
       [&] { return answer.Seen().size() == modals + 1 && answer.Seen().back() == "Form_Speaker"; }},
  };
  for (const Case& c : cases) {
    // Each key is tried twice, first in an open cell editor and then in the height edit, and
    // arrange is run again in between because the first press has already used up its effect.
    for (const bool inCell : {true, false}) {
      QWidget* target = Real().NEd_Speaker_Height;
      if (inCell) {
        grid->editItem(grid->currentItem());
        Deliver();
        // The open editor holds the focus, so this is the way to reach the widget the user would
        // be typing in.
        target = QApplication::focusWidget();
        ASSERT_NE(target, nullptr);
        ASSERT_NE(target, grid) << "no cell editor open";
      }
      c.arrange();
      ASSERT_FALSE(c.ran()) << c.name;
      Key(c.key, c.mods, target);
      EXPECT_TRUE(c.ran()) << c.name << (inCell ? " in a cell editor" : " in the height edit");
    }
  }
}

// The enabling of the commands over the states a user passes through, on the real page and engine.
TEST_F(KORealPageCommandsTest, EnablingFollowsOneTableOverTheStates) {
  Start();
  window->activateWindow();
  ASSERT_TRUE(QTest::qWaitForWindowActive(window.get()));
  TActions_KOMain& a = A();
  // The order here fixes the meaning of the bool lists in the states below; a change in one needs
  // the same change in the other.
  const std::vector<TKOAction*> columns{
      a.Action_FilterFile_Save, a.Action_FilterFile_SaveAs, a.Action_BallonFile_Save, a.Action_BallonFile_SaveAs,
      a.Action_Edit_VenueAdd,   a.Action_Edit_VenueDel,     a.Action_Proc_Optimizer,  a.Action_Proc_UpdateGraphs};
  const std::string target = Path("T/");
  QTableWidget* grid = Real().Grid_Venue;
  struct State {
    // A state is reached from the one before it, not from a new window: enter makes just the next
    // change. The rows therefore cannot be reordered or run alone.
    const char* name;
    std::function<void()> enter;
    std::vector<bool> enabled;  // in the order of the columns
  };
  // The two plain saves need a design and a valid target, the two Save as commands a design alone.
  // Delete stays off with a single item and comes on with the second, while the optimiser is
  // available from the first item on.
  const std::vector<State> states = {
      {"new project", [] {}, {false, false, false, false, true, false, false, false}},
      {"one item, row selected",
       [&] {
         window->Execute_VenueAdd();
         grid->setCurrentCell(0, TFrame_Simul::kColX2);
       },
       {false, false, false, false, true, false, true, false}},
      {"two items, row selected",
       [&] {
         window->Execute_VenueAdd();
         grid->setCurrentCell(1, TFrame_Simul::kColX2);
       },
       {false, false, false, false, true, true, true, false}},
      {"after a design",
       [&] { ASSERT_TRUE(a.Run(*a.Action_Proc_Optimizer)); },
       {false, true, false, true, true, true, true, true}},
      {"valid targets stored",
       [&] {
         // The folder is created before the names are stored, because a target counts as valid
         // only if its folder exists.
         fs::create_directories(target);
         window->FFilterfile_Path = target;
         window->FFilterfilename = "x";
         window->FBallonfile_Path = target;
         window->FBallonfilename = "x.vcb";
       },
       {true, true, true, true, true, true, true, true}},
      {"\"Notes\" in front",
       [&] { window->PageControl->setCurrentWidget(window->TabSheet_Doc); },
       {true, true, true, true, false, false, true, true}},
      {"the targets' folder deleted",
       [&] {
         // Returns to the simulation tab and selects a row again, so that the venue commands come
         // back on and the lost folder is the one remaining difference from the state with valid
         // targets.
         window->PageControl->setCurrentWidget(window->TabSheet_Simul);
         grid->setCurrentCell(1, TFrame_Simul::kColX2);
         fs::remove_all(target);
       },
       {false, true, false, true, true, true, true, true}},
  };
  for (const State& state : states) {
    state.enter();
    for (std::size_t c = 0; c < columns.size(); ++c) {
      EXPECT_EQ(Enabled(columns[c]), state.enabled[c]) << state.name << ": " << columns[c]->Name().toStdString();
    }
    // Compares the action with the model's own answer as well, so the table and the rule in the
    // model cannot drift apart unnoticed.
    EXPECT_EQ(Enabled(a.Action_Proc_Optimizer), window->Simul().Can_Optimize()) << state.name;
  }
}

// Menu entries clicked with the mouse, as a user opens a menu and picks an entry.
TEST_F(KORealPageCommandsTest, MenuEntriesRunWhenClicked) {
  Start();
  window->activateWindow();
  ASSERT_TRUE(QTest::qWaitForWindowActive(window.get()));
  auto click = [&](const QString& aMenu, const QString& aEntry) {
    // (The offscreen platform gives the window its activation back only on request after a dialog.)
    window->activateWindow();
    ASSERT_TRUE(QTest::qWaitForWindowActive(window.get()));
    QMenuBar* bar = A().Menu_Main;
    for (QAction* m : bar->actions()) {
      if (m->text() != aMenu) continue;
      // Clicks the place where the entry is drawn instead of triggering the action, so the menu
      // bar, the opened menu and the mouse handling are all part of the test.
      QTest::mouseClick(bar, Qt::LeftButton, {}, bar->actionGeometry(m).center());
      Deliver();
      QMenu* menu = m->menu();
      EXPECT_TRUE(menu->isVisible()) << aMenu.toStdString();
      for (QAction* e : menu->actions()) {
        // An entry's text may carry its shortcut behind a tab. Just the part in front of it is
        // compared, so "&Optimize" matches with or without a shortcut shown.
        if (e->text().section(QLatin1Char('\t'), 0, 0) != aEntry) continue;
        QTest::mouseClick(menu, Qt::LeftButton, {}, menu->actionGeometry(e).center());
        Deliver();
        return;
      }
      ADD_FAILURE() << "no entry " << aEntry.toStdString();
      // Closes the menu after a failed search; left open, it would catch the clicks meant for the
      // next entry.
      menu->hide();
      return;
    }
    ADD_FAILURE() << "no menu " << aMenu.toStdString();
  };
  uitest::ModalAnswerer answer([](QDialog& d) { d.reject(); });
  click(QStringLiteral("&Edit"), QStringLiteral("&Add venue item"));
  click(QStringLiteral("&Edit"), QStringLiteral("&Add venue item"));
  EXPECT_EQ(window->Simul().VenueItem_Count(), 2);
  click(QStringLiteral("&Processing"), QStringLiteral("&Optimize"));
  EXPECT_TRUE(window->Simul().IsOptimized());
  click(QStringLiteral("&Help"), QStringLiteral("&About..."));
  click(QStringLiteral("&Options"), QStringLiteral("&Preferences"));
  click(QStringLiteral("&Edit"), QStringLiteral("&Select speaker..."));
  // The whole list is compared, so the order counts, and an unexpected dialog from the venue or
  // optimiser entries would fail here too.
  EXPECT_EQ(answer.Seen(), (std::vector<std::string>{"Form_GS_About", "Form_Pref", "Form_Speaker"}));
}

TEST_F(KORealPageCommandsTest, SpeakerAndPreferencesChangeThePageByKeyAndDoubleClick) {
  Start();
  window->activateWindow();
  ASSERT_TRUE(QTest::qWaitForWindowActive(window.get()));
  window->Execute_VenueAdd();
  TFrame_Simul& page = Real();
  ASSERT_EQ(page.Panel_SpeakerName->text(), QStringLiteral("Vantu 8"));
  // The cache key identifies the content of a pixmap, so a different key later shows that another
  // picture was set without comparing pixels.
  const qint64 pic8 = page.Image_Speaker->pixmap().cacheKey();
  std::vector<std::string> opened;
  TKOSpeakerTypes pick = spt_Vantu24;
  uitest::ModalAnswerer answer([&](QDialog& d) {
    opened.push_back(d.objectName().toStdString());
    if (auto* speaker = dynamic_cast<TForm_Speaker*>(&d)) {
      // The answerer reads the choice through a reference, so changing it before the next dialog
      // is enough to pick another speaker.
      QTest::mouseClick(speaker->Buttons[pick], Qt::LeftButton);
    } else if (auto* pref = dynamic_cast<TForm_Pref*>(&d)) {
      pref->Edit_MasterBeta->setText("0.5");
      // The unit value doubles as the button's number in the group, so the button is looked up by
      // it and not by its caption.
      pref->RadioGroup_Units->button(kou_Feet)->setChecked(true);
      QTest::mouseClick(pref->Button_OK, Qt::LeftButton);
    } else {
      d.reject();
    }
  });

  // F8 with the focus in the venue grid: "Vantu 24", its picture, the steering name cleared, modified.
  window->FFilterfilename = "steer";
  window->ClearModified();
  Key(Qt::Key_F8, Qt::NoModifier, page.Grid_Venue);
  ASSERT_EQ(opened.size(), 1u);
  EXPECT_EQ(window->Simul().SpeakerItem_GetValues().SpeakerType, spt_Vantu24);
  EXPECT_EQ(page.Panel_SpeakerName->text(), QStringLiteral("Vantu 24"));
  const qint64 pic24 = page.Image_Speaker->pixmap().cacheKey();
  EXPECT_NE(pic24, pic8);
  // The name was set just before the key press, so finding it empty shows that choosing another
  // speaker drops the steering target of the old one.
  EXPECT_TRUE(window->FFilterfilename.empty());
  EXPECT_TRUE(Enabled(A().Action_Project_Save));
  // A double click on the column picture opens the same choice.
  pick = spt_Vantu16;
  // Compared with the picture of the previous choice below, not with the first one, so the double
  // click must have changed it again.
  QTest::mouseDClick(page.Image_Speaker, Qt::LeftButton);
  Deliver();
  ASSERT_EQ(opened.size(), 2u);
  EXPECT_EQ(page.Panel_SpeakerName->text(), QStringLiteral("Vantu 16"));
  EXPECT_NE(page.Image_Speaker->pixmap().cacheKey(), pic24);

  // A double click on "Master beta: 1": the preferences; 0.5 and "Feet" reach the label and the units.
  ASSERT_EQ(page.Label_Settings->text(), QStringLiteral("Master beta: 1"));
  // Changing the speaker left the project modified. It is cleared here so that the last check on
  // Save belongs to the preferences.
  window->ClearModified();
  QTest::mouseDClick(page.Label_Settings, Qt::LeftButton);
  Deliver();
  ASSERT_EQ(opened.size(), 3u);
  EXPECT_EQ(opened[2], "Form_Pref");
  EXPECT_EQ(page.Label_Settings->text(), QStringLiteral("Master beta: 0.5"));
  // The unit chosen in the dialog has to get through to the axis legend of the real graph, not
  // just into the model.
  EXPECT_EQ(page.Graphs().CurveGraph().Get_LegendStr(TGraphAxisTypes::gar_xAxis), "(Feet)");
  EXPECT_TRUE(Enabled(A().Action_Project_Save));
  EXPECT_TRUE(page.grab().save(ScreenshotFolder() + "/ko_main_real_page_vantu16_feet.png"));
}

}  // namespace komain_commands_test
