/*
 * Exercises the main window end to end with Google Test: start-up, page contents, enabling of
 * commands, project files, dropped files, private messages and stored settings. Most cases call
 * Start with a callback that takes the place of the engine-binding step, then act on `window` and
 * read the outcome from its widgets, its filer and its simulation model. Answers for file dialogs
 * and message boxes are queued before the command that asks for them. Deliver comes before checks
 * on effects that pass through the event queue, and a dispatcher update comes before reading
 * whether an action is enabled.
 */
#include "KO_Main_Form.h"

#include <QDir>
#include <QMenu>
#include <QMimeData>
#include <QTabBar>

#include <fstream>
#include <iterator>

#include "KOMainTestSupport.h"
#include "KO_Settings.h"
#include "ProjectFrame.h"
#include "W_Stream.h"
#include "RichViewEdit.h"
#include "XG_GraphWindowServices.h"
#include "XG_Graph_Curves.h"

namespace {

using kotest::Deliver;

// Binary mode keeps the bytes untranslated, so two results can be compared for identity. A file
// that cannot be opened comes back as an empty string, without an error.
std::string ReadAll(const std::string& aFile) {
  std::ifstream in(aFile, std::ios::binary);
  return std::string(std::istreambuf_iterator<char>(in), {});
}

// Searches by dynamic type, and Qt's top-level list includes hidden widgets. A splash that was
// merely hidden still counts, so false means that it has been destroyed.
bool IsSplashAlive() {
  for (QWidget* w : QApplication::topLevelWidgets()) {
    if (dynamic_cast<TForm_Splash*>(w) != nullptr) return true;
  }
  return false;
}

// Counts the Show events of a widget.
class ShowCounter : public QObject {
 public:
  // Counting begins here, so the counter has to be attached before the widget is first shown. Qt
  // drops the filter by itself when the counter is destroyed.
  explicit ShowCounter(QWidget* w) { w->installEventFilter(this); }
  int shows = 0;
  bool eventFilter(QObject*, QEvent* e) override {
    if (e->type() == QEvent::Show) ++shows;
    // Returning false passes the event on, so the widget behaves as if it were not observed.
    return false;
  }
};

// Adds nothing to the shared fixture; it gives these tests a suite name of their own.
class KOMainTest : public kotest::KOTest {};

TEST_F(KOMainTest, StartupShowsSplashWhileBindingThenTheNewProjectAndAsksForUnits) {
  const std::string cwd = QDir::currentPath().toStdString();
  bool splashDuringBind = false;
  std::string versionDuringBind;
  QSize splashSize;
  // The splash no longer exists when Start returns, so its text and size are copied out while the
  // binding step runs. The captured locals are checked afterwards.
  Start([&] {
    splashDuringBind = IsSplashAlive();
    for (QWidget* w : QApplication::topLevelWidgets()) {
      if (auto* s = dynamic_cast<TForm_Splash*>(w)) {
        versionDuringBind = s->Label_version->text().toStdString();
        splashSize = s->size();
      }
    }
    // During binding the current directory is the program's folder. Qt returns the path without a
    // trailing slash, while Get_ExeFolder ends in one, hence the added "/". The check against cwd
    // further down shows that the directory is put back afterwards.
    EXPECT_EQ(QDir::currentPath().toStdString() + "/", Get_ExeFolder());
    BindRealEngine();
  });
  EXPECT_TRUE(splashDuringBind);
  EXPECT_EQ(splashSize, QSize(600, 450));
  EXPECT_EQ(versionDuringBind, platform::BuildVersionText(true) + "  (Vantu)");
  EXPECT_FALSE(IsSplashAlive());
  EXPECT_EQ(QDir::currentPath().toStdString(), cwd);
  // Qt returns null here when its stack of override cursors is empty, so a busy cursor that
  // start-up set but did not restore would show up.
  EXPECT_EQ(QApplication::overrideCursor(), nullptr);
  ASSERT_NE(KolvarDll(), nullptr);
  EXPECT_TRUE(Texts().empty());

  EXPECT_EQ(window->windowTitle(), QStringLiteral("Vantu - (new)"));
  EXPECT_TRUE(window->IsSimulationPageActive());
  EXPECT_TRUE(Page().IsSetUp());
  // Comparing the whole list shows both that the unit question came and that no second dialog was
  // recorded.
  EXPECT_EQ(modalsSeen, std::vector<std::string>{"Form_DefUnits"});
  EXPECT_FALSE(window->MainFiler().NeedsSaving());
  // The default passed is false, so true can come only from a value that was really stored.
  EXPECT_TRUE(Settings()->ReadBool(kIniSectionHintForms, "DefUnits", false));
  EXPECT_TRUE(window->Simul().KolvarDllOK());
  // The result-file folders start in the documents folder (the home of the test here).
  EXPECT_EQ(window->FFilterfile_Path, Path("home/"));
  EXPECT_EQ(window->Label_Ballon_Path->text().toStdString(), Path("home/"));
  EXPECT_EQ(window->MainFiler().actNew, window->Actions().Action_Project_New->Handle());
  EXPECT_EQ(window->MainFiler().FileRecentMenu(), window->Actions().FileRecentMenu);
  // Graphs and editors reach the style manager and the style-assign dialog through the hooks start-up installs.
  EXPECT_TRUE(static_cast<bool>(Get_GraphWindowServices().Execute_StyleManager));
  EXPECT_TRUE(static_cast<bool>(Get_EditorDialogs().Execute_AssignEditorStyle));
  // The curves graph's commands find their dialogs.
  const CurvesGraphDialogs& curves = Get_CurvesGraphDialogs();
  EXPECT_TRUE(curves.Create_RangeForm && curves.Create_LayoutForm && curves.Create_ScalingForm &&
              curves.Create_LegendsForm && curves.Create_ParamForm && curves.Create_CurvePropertyForm &&
              curves.Create_GraphPropertyForm);
}

TEST_F(KOMainTest, NotesPageIsRealisedBeforeTheSimulationPageComesToFront) {
  // Built directly instead of through Start, because the counters must be attached between
  // construction and the first show.
  window = std::make_unique<TForm_KOMain>();
  ShowCounter notes(window->TabSheet_Doc);
  ShowCounter simul(window->TabSheet_Simul);
  // Has to exist before show(): the unit dialog is modal and would otherwise wait for a user. It
  // answers by clicking the button labelled "&Meter".
  uitest::ModalAnswerer answer([](QDialog& d) { kotest::ClickButton(d, "&Meter"); });
  window->show();
  Deliver();
  // Exactly one show proves that the notes page was in front once and not again. The simulation
  // page may be shown more than once, since it has to come back to the front, so its check is a
  // lower bound.
  EXPECT_EQ(notes.shows, 1);
  EXPECT_GE(simul.shows, 1);
  EXPECT_EQ(window->PageControl->currentWidget(), window->TabSheet_Simul);
}

TEST_F(KOMainTest, SplashVersionWithoutVersionNumbers) {
  // Makes the version lookup come up empty, so the text falls back to "(unknown)" while the "
  // (Vantu)" suffix stays.
  platform::SetBuildVersionMissingForTests(true);
  EXPECT_EQ(Get_SplashVersionText(), "(unknown)  (Vantu)");
  TForm_Splash splash(nullptr);
  splash.show();
  EXPECT_EQ(splash.Label_version->text(), QStringLiteral("(unknown)  (Vantu)"));
  EXPECT_FALSE(splash.Label_OSInfo->text().isEmpty());
  // save() returns false when the picture cannot be written, so a missing screenshot folder fails
  // the test.
  EXPECT_TRUE(splash.grab().save(ScreenshotFolder() + QStringLiteral("/ko_splash.png")));
}

TEST_F(KOMainTest, FailingStartupStepIsShownOnceAndLeavesNoSplash) {
  const std::string cwd = QDir::currentPath().toStdString();
  // The exception has to be caught inside start-up; if it escaped from Start, the test would end
  // here. The directory and cursor checks below repeat those of the successful start, because the
  // clean-up must happen on this path too.
  Start([] { throw Exception("The binding step failed"); });
  EXPECT_EQ(Texts(), std::vector<std::string>{"The binding step failed"});
  EXPECT_FALSE(IsSplashAlive());
  EXPECT_EQ(QDir::currentPath().toStdString(), cwd);
  EXPECT_EQ(QApplication::overrideCursor(), nullptr);
  EXPECT_EQ(window->windowTitle(), QStringLiteral("Vantu - (new)"));
}

TEST_F(KOMainTest, MissingEngineGivesOneBoxAndTheNormalWindow) {
  // The test program's folder holds no engine.
  Start([] { Create_KolvarDll(); });
  EXPECT_EQ(Texts(), std::vector<std::string>{"KODll error creating: Loading libKolvar_Dll.so"});
  EXPECT_EQ(KolvarDll(), nullptr);
  EXPECT_EQ(window->windowTitle(), QStringLiteral("Vantu - (new)"));
  // Editing the venue works without the engine. One item is added so that the later refusal to
  // optimise is not simply due to an empty venue.
  window->Execute_VenueAdd();
  EXPECT_EQ(window->Simul().VenueItem_Count(), 1);
  EXPECT_FALSE(window->Simul().Can_Optimize());
  TActions_KOMain& a = window->Actions();
  // Enabled states are recomputed by this call and not by the change itself, so it must precede
  // the two checks.
  a.Dispatcher().updateFor(window.get());
  EXPECT_FALSE(a.Action_Proc_Optimizer->enabled());
  EXPECT_TRUE(a.Action_Edit_VenueAdd->enabled());
}

TEST_F(KOMainTest, WindowPagesLabelsAndMenus) {
  // The empty callback leaves the engine unbound; layout, captions and menus do not depend on it.
  Start([] {});
  EXPECT_EQ(window->size(), QSize(1051, 685));
  EXPECT_EQ(window->PageControl->tabPosition(), QTabWidget::West);
  const std::vector<QString> tabs{"Simulation", "Notes", "Steering File", "Ballon File"};
  ASSERT_EQ(window->PageControl->count(), 4);
  for (int i = 0; i < 4; ++i) {
    EXPECT_EQ(window->PageControl->tabText(i), tabs[static_cast<size_t>(i)]);
    // The tabs stand on the west side, so the rectangle is 30 wide and 100 high.
    EXPECT_EQ(window->PageControl->tabBar()->tabRect(i).size(), QSize(30, 100)) << i;
  }
  // The pages' fixed tab size stays with the window's own tabs: a tab widget on a page (the graphs' dialogs open
  // as children of the graphs there) sizes its tabs to their captions.
  QTabWidget inner(window->TabSheet_Simul);
  inner.addTab(new QWidget, QStringLiteral("z-axis of the graph"));
  inner.show();
  QApplication::processEvents();
  // With the window's own fixed size the tab would be 30 wide and 100 high. A width above that of
  // the caption and a height under 50 show that the fixed size did not spread to this inner
  // widget.
  EXPECT_GT(inner.tabBar()->tabRect(0).width(), inner.fontMetrics().horizontalAdvance(inner.tabText(0)));
  EXPECT_LT(inner.tabBar()->tabRect(0).height(), 50);
  QPlainTextEdit* memo = window->Memo_Doc;
  EXPECT_TRUE(QFontInfo(memo->font()).fixedPitch());
  EXPECT_EQ(memo->lineWrapMode(), QPlainTextEdit::NoWrap);
  EXPECT_EQ(memo->horizontalScrollBarPolicy(), Qt::ScrollBarAlwaysOn);
  EXPECT_EQ(memo->verticalScrollBarPolicy(), Qt::ScrollBarAlwaysOn);

  EXPECT_EQ(window->Label_Beam_IsOptimized->text(),
            QStringLiteral("Coefficients not yet available. Please run Optimizer."));
  EXPECT_EQ(window->Label_Ballon_IsOptimized->text(),
            QStringLiteral("Balloon data not yet available. Please run Optimizer."));
  // These checks compare style-sheet text, so even a space added inside "rgb(128,0,0)" would fail
  // them although the colour stays the same.
  EXPECT_TRUE(window->Label_Beam_IsOptimized->styleSheet().contains("rgb(128,0,0)"));
  EXPECT_TRUE(window->Label_Beam_IsOptimized->styleSheet().contains("bold"));
  EXPECT_EQ(window->Label_BalloonSaving->text(),
            QStringLiteral("Busy saving...\nNote, this operation may take one or two minutes.\nAbort with ESC-key."));
  EXPECT_TRUE(window->Label_BalloonSaving->isHidden());
  // "Filename:" shows the name only for a valid target (an existing folder).
  window->FFilterfilename = "Hall";
  window->FFilterfile_Path = Path("missing/");
  window->FBallonfilename = "Hall.vcb";
  window->FBallonfile_Path = folder.path();
  window->Update_FileLabels();
  EXPECT_EQ(window->Label_Beam_Filename->text(), QString());
  // The path label still shows the missing folder; it is the name "Hall" that is held back. The
  // balloon target lies in an existing folder, so there the name appears.
  EXPECT_EQ(window->Label_Beam_Path->text().toStdString(), Path("missing/"));
  EXPECT_EQ(window->Label_Ballon_Filename->text(), QStringLiteral("Hall.vcb"));

  TActions_KOMain& a = window->Actions();
  struct Entry {
    QString text, status;
  };
  // Lists a menu in display order and turns separators into "-", so the expected lists below fix
  // the grouping as well as the captions. Shortcuts are part of the caption, after the tab
  // character.
  auto entries = [](QMenu* m) {
    std::vector<Entry> list;
    for (QAction* e : m->actions())
      list.push_back({e->isSeparator() ? QStringLiteral("-") : e->text(), e->statusTip()});
    return list;
  };
  std::vector<QString> top;
  for (QAction* m : a.Menu_Main->actions()) top.push_back(m->text());
  EXPECT_EQ(top, (std::vector<QString>{"&File", "&Edit", "&Processing", "&Options", "&Help"}));
  const std::vector<Entry> file = entries(a.Menu_File);
  const std::vector<QString> fileTexts{"&New project",
                                       "&Open project...\tCtrl+O",
                                       "&Save project\tCtrl+S",
                                       "Save project &as...",
                                       "-",
                                       "Save &beam steering file\tCtrl+Shift+S",
                                       "Save beam &steering file as...",
                                       "-",
                                       "Save ba&llon file",
                                       "Save ball&on file as...",
                                       "-",
                                       "&Export...",
                                       "&Print...",
                                       "-",
                                       "E&xit\tAlt+F4",
                                       "-"};
  // The menu may be longer than the list, because the recent-file menu is attached to it, so only
  // the leading entries are compared. The assertion also keeps the loop from indexing past the
  // end.
  ASSERT_GE(file.size(), fileTexts.size());
  for (size_t i = 0; i < fileTexts.size(); ++i) EXPECT_EQ(file[i].text, fileTexts[i]) << i;
  // Indexes count separators too: entry 14 is "E&xit" because four "-" entries come before it. An
  // entry inserted above moves it.
  EXPECT_EQ(file[0].status, QStringLiteral("New project|Resets all entries"));
  EXPECT_EQ(file[14].status, QStringLiteral("Terminates the program"));
  std::vector<QString> edit, proc, help;
  for (const Entry& e : entries(a.Menu_Edit)) edit.push_back(e.text);
  for (const Entry& e : entries(a.Menu_Processing)) proc.push_back(e.text);
  for (const Entry& e : entries(a.Menu_Help)) help.push_back(e.text);
  EXPECT_EQ(edit, (std::vector<QString>{"&Select speaker...\tF8", "-", "&Add venue item", "&Delete venue item"}));
  EXPECT_EQ(proc, (std::vector<QString>{"&Optimize\tCtrl+Return", "-", "&Update graphs\tCtrl+Shift+Return", "-",
                                        "&Range selected graph\tCtrl+R", "Range re&set"}));
  EXPECT_EQ(help, (std::vector<QString>{"&Manual...\tF1", "-", "&About..."}));
  EXPECT_EQ(entries(a.PopupMenu_VenueItems)[0].text, QStringLiteral("&Add venue item"));
  EXPECT_EQ(entries(a.PopupMenu_VenueItems)[1].text, QStringLiteral("&Delete venue item"));
  // The enabling test below names the same 21 actions: six that start disabled, twelve that start
  // enabled, plus project save and the two venue commands. A new action changes this number and
  // should get its place there.
  EXPECT_EQ(a.Dispatcher().actions().size(), 21u);
  EXPECT_EQ(a.Action_Edit_SpeakerType->hint(), QStringLiteral("Range of DUNMAR-speaker types"));
  EXPECT_EQ(a.FileRecentMenu->NumFiles1(), 5);
  EXPECT_EQ(a.FileRecentMenu->NumFiles2(), 5);
  EXPECT_EQ(a.FileRecentMenu->NumFolders(), 5);
  EXPECT_EQ(a.FileRecentMenu->FileMenu(), a.Menu_File);
  EXPECT_EQ(a.FileRecentMenu->PopupMenu(), a.PopupMenu_VenueItems);

  // Each page as the user sees it.
  window->Memo_Doc->setPlainText("Hall 1: balcony at 12 m\nColumn on the left stage side");
  const std::vector<QString> names{"simulation", "notes", "steering", "balloon"};
  for (int i = 0; i < 4; ++i) {
    window->PageControl->setCurrentIndex(i);
    EXPECT_TRUE(window->grab().save(ScreenshotFolder() + "/ko_main_" + names[static_cast<size_t>(i)] + ".png"));
  }
}

TEST_F(KOMainTest, ActionsFollowTheEnablingTableAndRunFromTheMenus) {
  Start([] {});
  TActions_KOMain& a = window->Actions();
  // Recomputes the states before reading one, so each call reflects the page, selection and
  // project as they are at that moment.
  auto enabled = [&](TKOAction* act) {
    a.Dispatcher().updateFor(window.get());
    return act->enabled();
  };
  // Nothing optimised: the result-file commands and the graph update are off, also through their keys.
  for (TKOAction* act : {a.Action_FilterFile_Save, a.Action_FilterFile_SaveAs, a.Action_BallonFile_Save,
                         a.Action_BallonFile_SaveAs, a.Action_Proc_UpdateGraphs, a.Action_Proc_Optimizer}) {
    EXPECT_FALSE(enabled(act)) << act->Name().toStdString();
  }
  for (TKOAction* act :
       {a.Action_Project_New, a.Action_Project_Open, a.Action_Project_SaveAs, a.Action_Project_Print,
        a.Action_Project_Export, a.Action_Project_Exit, a.Action_Edit_SpeakerType, a.Action_Proc_RangeDialog,
        a.Action_Proc_RangeReset, a.Action_Option_Pref, a.Action_Help, a.Action_Help_About}) {
    EXPECT_TRUE(enabled(act)) << act->Name().toStdString();
  }
  // The filer decides on Save: only a modified project can be saved.
  EXPECT_FALSE(enabled(a.Action_Project_Save));
  // Venue items only on the simulation page; deleting needs a selected item.
  window->PageControl->setCurrentWidget(window->TabSheet_Doc);
  EXPECT_FALSE(enabled(a.Action_Edit_VenueAdd));
  window->PageControl->setCurrentWidget(window->TabSheet_Simul);
  EXPECT_TRUE(enabled(a.Action_Edit_VenueAdd));
  // The venue is still empty, so nothing can be selected.
  EXPECT_FALSE(enabled(a.Action_Edit_VenueDel));

  // A menu entry acts on the focused control of the window.
  window->activateWindow();
  // Keyboard focus takes effect in an active window, and activation arrives asynchronously from
  // the window system. Without the wait, setFocus below might not yet give the menu command its
  // focused control.
  ASSERT_TRUE(QTest::qWaitForWindowActive(window.get()));
  Page().List_Venue->setFocus();
  // Looks up the menu's own entry by caption, so that trigger() takes the route of a user's click
  // instead of calling the action through Run.
  QAction* add = nullptr;
  for (QAction* e : a.Menu_Edit->actions()) {
    if (e->text() == QStringLiteral("&Add venue item")) add = e;
  }
  ASSERT_NE(add, nullptr);
  add->trigger();
  add->trigger();
  EXPECT_EQ(window->Simul().VenueItem_Count(), 2);
  // The test selected nothing itself, so adding an item must have selected one. Run then deletes
  // one of the two, which leaves a count of 1.
  EXPECT_TRUE(enabled(a.Action_Edit_VenueDel));
  EXPECT_TRUE(enabled(a.Action_Project_Save));
  ASSERT_TRUE(a.Run(*a.Action_Edit_VenueDel));
  EXPECT_EQ(window->Simul().VenueItem_Count(), 1);
}

TEST_F(KOMainTest, AfterADesignTheStatusLabelsTurnGreenAndTheSaveCommandsComeOn) {
  Start();
  window->Execute_VenueAdd();
  window->Execute_VenueAdd();
  ASSERT_TRUE(window->Simul().Can_Optimize());
  window->Simul().Optimizer();
  // Shows the last recorded message if the optimiser failed. The test for an empty list is needed
  // because back() on an empty vector is undefined.
  ASSERT_TRUE(window->Simul().IsOptimized()) << (Texts().empty() ? "" : Texts().back());
  // The optimiser was called on the model and not through the window's command, so the labels are
  // refreshed explicitly.
  window->Update_FileLabels();
  EXPECT_EQ(window->Label_Beam_IsOptimized->text(), QStringLiteral("Coefficients are available and can be saved."));
  EXPECT_EQ(window->Label_Ballon_IsOptimized->text(), QStringLiteral("Balloon data are available and can be saved."));
  EXPECT_TRUE(window->Label_Ballon_IsOptimized->styleSheet().contains("rgb(0,128,0)"));
  TActions_KOMain& a = window->Actions();
  a.Dispatcher().updateFor(window.get());
  EXPECT_TRUE(a.Action_FilterFile_SaveAs->enabled());
  EXPECT_TRUE(a.Action_Proc_UpdateGraphs->enabled());
  // The plain save needs a stored target in an existing folder.
  EXPECT_FALSE(a.Action_FilterFile_Save->enabled());
  // "Save as" was enabled without a target because it asks for one. Plain save stays off until
  // both the folder and the name are set here.
  window->FFilterfile_Path = folder.path();
  window->FFilterfilename = "steer";
  a.Dispatcher().updateFor(window.get());
  EXPECT_TRUE(a.Action_FilterFile_Save->enabled());
  window->PageControl->setCurrentWidget(window->TabSheet_FilterFile);
  EXPECT_TRUE(window->grab().save(ScreenshotFolder() + "/ko_main_steering_designed.png"));
}

TEST_F(KOMainTest, ProjectRoundTripThroughTheMenusKeepsEverything) {
  Start();
  TActions_KOMain& a = window->Actions();
  window->PageControl->setCurrentWidget(window->TabSheet_Doc);
  window->Memo_Doc->setFocus();
  // The text arrives as key events, as from a user, and not through a setter.
  QTest::keyClicks(window->Memo_Doc, "Notes of the hall");
  window->PageControl->setCurrentWidget(window->TabSheet_Simul);
  ASSERT_TRUE(a.Run(*a.Action_Edit_VenueAdd));
  ASSERT_TRUE(a.Run(*a.Action_Edit_VenueAdd));
  EXPECT_EQ(window->Simul().VenueItem_Count(), 2);
  EXPECT_TRUE(window->MainFiler().NeedsSaving());
  const std::string first = Path("hall.vtl"), second = Path("again.vtl");
  // Answers are consumed in order: the first save, the open, then the second save. Adding a file
  // command in between requires another entry at the matching place.
  ScriptFiles({kotest::Chosen(first), kotest::Chosen(first), kotest::Chosen(second)});
  ASSERT_TRUE(a.Run(*a.Action_Project_SaveAs));
  Deliver();
  EXPECT_FALSE(window->MainFiler().NeedsSaving());
  EXPECT_EQ(window->windowTitle(), QStringLiteral("Vantu - hall"));
  // The project was just saved, so no save question is scripted. Emptying the window first proves
  // that the notes and the two items seen after opening came from the file.
  ASSERT_TRUE(a.Run(*a.Action_Project_New));
  Deliver();
  EXPECT_EQ(window->Simul().VenueItem_Count(), 0);
  EXPECT_TRUE(window->Memo_Doc->toPlainText().isEmpty());
  ASSERT_TRUE(a.Run(*a.Action_Project_Open));
  Deliver();
  EXPECT_EQ(window->Memo_Doc->toPlainText(), QStringLiteral("Notes of the hall"));
  EXPECT_EQ(window->Simul().VenueItem_Count(), 2);
  EXPECT_TRUE(window->isEnabled());
  EXPECT_TRUE(Texts().empty());
  ASSERT_TRUE(a.Run(*a.Action_Project_SaveAs));
  Deliver();
  // Saving, loading and saving again must give identical bytes. This also catches a value that is
  // written but not restored, even if no widget shows it.
  EXPECT_EQ(ReadAll(first), ReadAll(second));
}

// A document block of an older version, written as the older programs wrote it.
class OldDocument : public TProjectFrameDocument {
 public:
  // Keeps a reference to the window, whose model and page supply part of the block, so the window
  // must outlive this object. The balloon name is always passed, though versions below 4 do not
  // write it.
  OldDocument(TForm_KOMain& aWindow, int32_t aVersion, int32_t aUnit, std::string aBallon)
      : w(aWindow), version(aVersion), unit(aUnit), ballon(std::move(aBallon)) {}
  std::string Get_PrgVersionStr() override { return kKOPrgVersionStr; }
  std::string Get_OldFileVersionStr() override { return kKOPrgVersionStr; }
  // Each version appends to the one before: 1 holds the notes, the model and the page, 2 adds the
  // steering name, 3 the unit, 4 the balloon name and one more integer. A version 3 block thus
  // ends after the unit. The stream is read in sequence, so neither the order nor the integer
  // widths may change.
  void StreamWriter_Document(TWStreamer& S) override {
    S.WriteBegin(version);
    S.WriteString("old notes");
    w.Simul().StreamWriter(S);
    w.Frame_Simul().StreamWriter(S);
    if (version >= 2) S.WriteString("steer");
    if (version >= 3) S.WriteInt(unit);
    if (version >= 4) {
      S.WriteString(ballon);
      S.WriteInt(2);
    }
    S.WriteEnd();
  }
  // Left empty because this class is used for writing; the files are read back by the window's own
  // filer.
  void StreamReader_Document(TWStreamer&, const TFileVersionRec&) override {}
  void StreamWriter_AfterDocument(TWStreamer&) override {}
  void StreamReader_AfterDocument(TWStreamer&) override {}
  TForm_KOMain& w;
  int32_t version, unit;
  std::string ballon;
};

TEST_F(KOMainTest, OlderDocumentVersionsTakeTheirDefaults) {
  Start([] {});
  // ballonStored and version go into the file; filter, ballon and unit are what the window must
  // hold after loading.
  struct Case {
    int32_t version;
    std::string ballonStored, filter, ballon;
    TKOUnitTypes unit;
  };
  // The unit in force before loading is feet; documents since version 3 store metre.
  const std::vector<Case> cases{{1, "x.dat", "", "", kou_Feet},
                                {2, "x.dat", "steer", "", kou_Feet},
                                {3, "x.dat", "steer", "", kou_Meter},
                                {4, "x.dat", "steer", "x.vcb", kou_Meter},
                                {4, "", "steer", "", kou_Meter}};
  for (const Case& c : cases) {
    // Both version 4 rows use v4.vtl, so the second replaces the first. That works because every
    // row is written and loaded within its own pass.
    const std::string file = Path("v" + std::to_string(c.version) + ".vtl");
    {
      // The inner block ends the stream's life before the same file is opened for reading.
      OldDocument doc(*window, c.version, kou_Meter, c.ballonStored);
      const std::unique_ptr<TWStreamer> s = TWStreamer::Create_SaveFile(file);
      Write_ProjectFrame(*s, doc);
      s->Commit_SaveFile();
    }
    // Starting values that differ from the expected ones: a loader that left a field alone would
    // leave feet, "before" or "before.vcb" behind.
    Set_CurrentUnitType(kou_Feet);
    window->FFilterfilename = "before";
    window->FBallonfilename = "before.vcb";
    ASSERT_TRUE(window->MainFiler().OpenFile(file)) << c.version;
    EXPECT_EQ(window->Memo_Doc->toPlainText(), QStringLiteral("old notes"));
    EXPECT_EQ(window->FFilterfilename, c.filter) << c.version;
    EXPECT_EQ(window->FBallonfilename, c.ballon) << c.version;
    EXPECT_EQ(Get_CurrentUnitType(), c.unit) << c.version;
  }
  EXPECT_TRUE(Texts().empty());
}

TEST_F(KOMainTest, DamagedDocumentsAreReportedAndStartANewProject) {
  Start([] {});
  const std::string badUnit = Path("unit7.vtl"), truncated = Path("short.vtl");
  {
    // The block is complete apart from its unit value of 7, so loading is refused because of the
    // value and not because data is lacking.
    OldDocument doc(*window, 4, 7, "x.vcb");
    const std::unique_ptr<TWStreamer> s = TWStreamer::Create_SaveFile(badUnit);
    Write_ProjectFrame(*s, doc);
    s->Commit_SaveFile();
  }
  window->Memo_Doc->setPlainText("kept?");
  window->MainFiler().Save_Direct(truncated);
  // An intact project is saved first, then rewritten without its last nine bytes, so the stream
  // ends too early. The temporary output stream closes at the end of its statement, before the
  // file is read again.
  const std::string whole = ReadAll(truncated);
  { std::ofstream(truncated, std::ios::binary | std::ios::trunc) << whole.substr(0, whole.size() - 9); }
  for (const std::string& file : {badUnit, truncated}) {
    const std::string before = ReadAll(file);
    // Messages add up over the two passes, so the check is for one more than before. The assertion
    // on the size also guards the back() call after it.
    const size_t boxesBefore = Texts().size();
    window->Memo_Doc->setPlainText("unsaved");
    EXPECT_FALSE(window->MainFiler().OpenFile(file));
    Deliver();
    ASSERT_EQ(Texts().size(), boxesBefore + 1) << file;
    EXPECT_NE(Texts().back().find("broken data-stream"), std::string::npos) << Texts().back();
    EXPECT_TRUE(window->isEnabled());
    // A failed load keeps neither the earlier text nor parts already read; the window ends up as a
    // new project. The unit must be metre again, not the refused 7, and the damaged file must keep
    // its bytes.
    EXPECT_TRUE(window->Memo_Doc->toPlainText().isEmpty());
    EXPECT_EQ(window->windowTitle(), QStringLiteral("Vantu - (new)"));
    EXPECT_EQ(Get_CurrentUnitType(), kou_Meter);
    EXPECT_EQ(ReadAll(file), before);
  }
}

TEST_F(KOMainTest, DropOpensExactlyOneProjectFile) {
  Start([] {});
  // The upper-case extension is deliberate: a project file is recognised whatever the case of its
  // extension.
  const std::string project = Path("X.VTL"), other = Path("x.txt");
  window->Memo_Doc->setPlainText("dropped notes");
  window->MainFiler().Save_Direct(project);
  { std::ofstream(other) << "text"; }
  // Empties the memo, so any drop that wrongly opened the project would show its text in the
  // checks that follow.
  window->MainFiler().NewProject();
  // Ignored silently: two files, a missing one, another extension.
  for (const std::vector<std::string>& drop :
       std::vector<std::vector<std::string>>{{project, project}, {Path("missing.vtl")}, {other}}) {
    window->DropFiles(drop);
    Deliver();
    EXPECT_TRUE(window->Memo_Doc->toPlainText().isEmpty());
  }
  EXPECT_TRUE(Texts().empty());
  // One project file opens after the save question (answered No) through a real drop event.
  window->Memo_Doc->setFocus();
  // Typing marks the project as modified, which brings up the save question. Its answer must be
  // queued before the drop.
  QTest::keyClicks(window->Memo_Doc, "typed");
  ScriptBoxes({platform::mrNo});
  QMimeData mime;
  // Two paths are dropped but one does not exist, and the drop still opens the project. Missing
  // paths therefore do not count, while the same existing file given twice above counted as two.
  mime.setUrls({QUrl::fromLocalFile(QString::fromStdString(project)), QUrl::fromLocalFile("/nonexistent/a.vtl")});
  QDragEnterEvent enter(QPoint(10, 10), Qt::CopyAction, &mime, Qt::LeftButton, Qt::NoModifier);
  // sendEvent delivers at once, so acceptance can be read from the event on the next line.
  QCoreApplication::sendEvent(window.get(), &enter);
  EXPECT_TRUE(enter.isAccepted());
  QDropEvent drop(QPointF(10, 10), Qt::CopyAction, &mime, Qt::LeftButton, Qt::NoModifier);
  QCoreApplication::sendEvent(window.get(), &drop);
  Deliver();
  // The one recorded text is the save question itself; the nonexistent path adds no message.
  EXPECT_EQ(Texts().size(), 1u);
  EXPECT_EQ(window->Memo_Doc->toPlainText(), QStringLiteral("dropped notes"));
  EXPECT_EQ(window->MainFiler().ProjectFilename(), project);
}

TEST_F(KOMainTest, PrivateMessagesReachThePageAndTheModelAndClosingWritesSettings) {
  Start();
  window->Execute_VenueAdd();
  window->Execute_VenueAdd();
  const int resets = Page().ResetCount();
  // Posted messages wait in the queue until Deliver. The two redraws, with parameters 1 and 0,
  // must cause one reset between them, which is why the count is compared with the value taken
  // before.
  platform::Post_PrivateMessage(window.get(), platform::kMsgRedraw, 1);
  platform::Post_PrivateMessage(window.get(), platform::kMsgRedraw, 0);
  Deliver();
  EXPECT_EQ(Page().ResetCount(), resets + 1);
  // Sent, not posted: it has taken effect when the call returns, so no Deliver is needed before
  // the checks.
  platform::Send_PrivateMessage(window.get(), platform::kMsgSelectVenueItem, 1);
  EXPECT_TRUE(window->Simul().VenueItem_IsSelected(1));
  EXPECT_FALSE(window->Simul().VenueItem_IsSelected(0));
  // An index the model does not hold changes nothing.
  platform::Send_PrivateMessage(window.get(), platform::kMsgSelectVenueItem, 7);
  EXPECT_TRUE(window->Simul().VenueItem_IsSelected(1));

  window->FFilterfile_Path = Path("filters/");
  window->FBallonfile_Path = Path("balloons/");
  window->move(40, 30);
  window->resize(900, 600);
  // Without this the two added items would make closing ask whether to save.
  window->MainFiler().ClearModified(false);
  window->close();
  const std::unique_ptr<platform::IniFile> ini = Settings();
  EXPECT_EQ(ini->ReadString(kIniSectionProgram, kIniKeyFilterFilePath, ""), Path("filters/"));
  EXPECT_EQ(ini->ReadString(kIniSectionProgram, kIniKeyBallonFilePath, ""), Path("balloons/"));
  // Compares the stored width and not the edges, since a window manager may place the window
  // elsewhere than asked. The frame is included, so the width can exceed the 900 of resize.
  EXPECT_EQ(ini->ReadInteger(kIniSectionProgram, kIniKeyMainRight, 0) -
                ini->ReadInteger(kIniSectionProgram, kIniKeyMainLeft, 0),
            window->frameGeometry().width());
  EXPECT_TRUE(ini->ValueExists(kIniSectionProgram, kIniKeyMainMaximized));
}

TEST_F(KOMainTest, ServiceSwitchesFromCommandLineAndSettings) {
  struct Case {
    std::vector<std::string> params;
    bool ini56, ini80, show56, show80;
  };
  // Either source is enough to turn a switch on. The third row shows that case and order do not
  // matter, the fourth that "-vantu5" does not pass as a shortened "-vantu56".
  const std::vector<Case> cases{{{"-vantu56"}, false, false, true, false},
                                {{}, false, true, false, true},
                                {{"-VANTU80", "-Vantu56"}, false, false, true, true},
                                {{"-vantu5"}, false, false, false, false}};
  for (const Case& c : cases) {
    // Clears what the previous row left behind; otherwise a switch turned on there could still be
    // on in the last row, which expects both off.
    ResetDesignerState();
    {
      // The settings object is released at the end of this block, before Start reads the stored
      // values. The command line, too, must be set before Start.
      const std::unique_ptr<platform::IniFile> ini = Settings();
      ini->WriteBool(kIniSectionProgram, kIniKeyVantu56, c.ini56);
      ini->WriteBool(kIniSectionProgram, kIniKeyVantu80, c.ini80);
    }
    commandLine = c.params;
    // A switch is no project file: the filer posts its notice and opens nothing.
    Start([] {});
    EXPECT_EQ(Get_ShowVantu56(), c.show56);
    EXPECT_EQ(Get_ShowVantu80(), c.show80);
    // Destroys this row's window before the next pass resets the state and starts another.
    window.reset();
  }
}

}  // namespace
