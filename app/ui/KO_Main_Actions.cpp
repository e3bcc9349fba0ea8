/*
 * Creates the commands of the main window, puts them into menus and connects them to the code that
 * enables and runs them. A command first asks its filer, if it has one, and falls back to its own
 * OnEnabled and OnExecute functions when the filer does not handle it. The constructor fills the
 * action pointers, then builds the menus from them and sets the functions last; LinkActions adds
 * the filer later. Buttons elsewhere go through Run, which updates the enabled state before it
 * executes.
 */
#include "KO_Main_Actions.h"

#include <QDesktopServices>
#include <QUrl>

#include "Form_About.h"
#include "KO_Main_Form.h"
#include "KO_Settings.h"
#include "KO_Simul.h"
#include "KO_Utils.h"
#include "MainFiler.h"
#include "Paths.h"
#include "TextCodec.h"
#include "W_Files.h"
#include "W_IniFiles.h"
#include "W_Procs_Window.h"
#include "W_Strings.h"

// The name is moved into FName, so the body must read FName and not aName. The caption goes to the
// base as a copy and is still whole for the handle.
TKOAction::TKOAction(QString aName, QString aCategory, QString aCaption, QKeySequence aShortcut, QString aHint)
    : WAction(aCaption, aShortcut, aHint), FName(std::move(aName)), FCategory(std::move(aCategory)) {
  FHandle.setObjectName(FName);
  FHandle.setText(aCaption);
}

// The filer answers by setting the enabled state of the plain QAction, which is copied to this
// action. Without a filer, or when it leaves handled false, OnEnabled decides, and an unset
// OnEnabled means enabled.
void TKOAction::updateTarget(QObject*) {
  if (Filer != nullptr) {
    bool handled = false;
    Filer->Action_Update(&FHandle, handled);
    if (handled) {
      setEnabled(FHandle.isEnabled());
      return;
    }
  }
  setEnabled(!OnEnabled || OnEnabled());
}

// The filer has the first chance here too, so OnExecute runs only for what it did not handle. An
// unset OnExecute is skipped, because calling an empty std::function would throw.
void TKOAction::executeTarget(QObject*, const platform::Invocation&) {
  if (Filer != nullptr) {
    bool handled = false;
    Filer->Action_Execute(&FHandle, handled);
    if (handled) return;
  }
  if (OnExecute) OnExecute();
}

// ---------------------------------------------------------------------------------------------------------------

TKOAction* TActions_KOMain::Add(
    const char* aName, const char* aCategory, const char* aCaption, QKeySequence aKey, const char* aHint) {
  // The texts are read as Latin-1, so a caption or hint outside that character set would come out
  // wrong.
  return &FDispatcher->emplace<TKOAction>(QString::fromLatin1(aName), QString::fromLatin1(aCategory),
                                          QString::fromLatin1(aCaption), aKey, QString::fromLatin1(aHint));
}

TActions_KOMain::TActions_KOMain(TForm_KOMain* aOwner) : QObject(aOwner), FOwner(aOwner) {
  setObjectName(QStringLiteral("Actions_KOMain"));
  // The dispatcher is built for the window but then made a child of this module, so it is
  // destroyed together with it.
  FDispatcher = new platform::ActionDispatcher(aOwner);
  FDispatcher->setParent(this);
  const QKeySequence none;
  Action_Project_New = Add("Action_Project_New", "Project", "&New project", none, "New project|Resets all entries");
  Action_Project_Open =
      Add("Action_Project_Open", "Project", "&Open project...", QKeySequence(Qt::CTRL | Qt::Key_O), "Open project");
  Action_Project_Save =
      Add("Action_Project_Save", "Project", "&Save project", QKeySequence(Qt::CTRL | Qt::Key_S), "Save project");
  Action_Project_SaveAs = Add("Action_Project_SaveAs", "Project", "Save project &as...", none, "Save project as");
  Action_Project_Print = Add("Action_Project_Print", "Project", "&Print...", none, "Printing");
  Action_Project_Export = Add("Action_Project_Export", "Project", "&Export...", none, "Export as bitmap");
  Action_Project_Exit =
      Add("Action_Project_Exit", "Project", "E&xit", QKeySequence(Qt::ALT | Qt::Key_F4), "Terminates the program");
  Action_FilterFile_Save =
      Add("Action_FilterFile_Save", "Project", "Save &beam steering file",
          QKeySequence(Qt::CTRL | Qt::SHIFT | Qt::Key_S), "Save beam steering parameters to current filename");
  Action_FilterFile_SaveAs =
      Add("Action_FilterFile_SaveAs", "Project", "Save beam &steering file as...", none, "Save beam steering file");
  Action_BallonFile_Save = Add("Action_BallonFile_Save", "Project", "Save ba&llon file", none, "");
  Action_BallonFile_SaveAs = Add("Action_BallonFile_SaveAs", "Project", "Save ball&on file as...", none, "");
  Action_Edit_SpeakerType = Add("Action_Edit_SpeakerType", "Edit", "&Select speaker...", QKeySequence(Qt::Key_F8),
                                "Range of DUNMAR-speaker types");
  Action_Edit_VenueAdd = Add("Action_Edit_VenueAdd", "Edit", "&Add venue item", none, "");
  Action_Edit_VenueDel = Add("Action_Edit_VenueDel", "Edit", "&Delete venue item", none, "");
  Action_Proc_Optimizer = Add("Action_Proc_Optimizer", "Processing", "&Optimize",
                              QKeySequence(Qt::CTRL | Qt::Key_Return), "Optimize sound pressure distribution");
  Action_Proc_UpdateGraphs =
      Add("Action_Proc_UpdateGraphs", "Processing", "&Update graphs",
          QKeySequence(Qt::CTRL | Qt::SHIFT | Qt::Key_Return), "Recalculation of graphs after resizing");
  Action_Proc_RangeDialog = Add("Action_Proc_RangeDialog", "Processing", "&Range selected graph",
                                QKeySequence(Qt::CTRL | Qt::Key_R), "Call range dialog for selected graph");
  Action_Proc_RangeReset =
      Add("Action_Proc_RangeReset", "Processing", "Range re&set", none, "Auto range of all graphs");
  Action_Option_Pref = Add("Action_Option_Pref", "Options", "&Preferences", none, "Preferences");
  Action_Help = Add("Action_Help", "Help", "&Manual...", QKeySequence(Qt::Key_F1), "Open manual (pdf)");
  Action_Help_About = Add("Action_Help_About", "Help", "&About...", none, "About");

  Menu_Main = new QMenuBar(aOwner);
  Menu_Main->setObjectName(QStringLiteral("Menu_Main"));
  platform::ActionDispatcher& d = *FDispatcher;
  Menu_File = Menu_Main->addMenu(QStringLiteral("&File"));
  // The proxies are added in the order in which the entries appear in the menu.
  for (TKOAction* a : {Action_Project_New, Action_Project_Open, Action_Project_Save, Action_Project_SaveAs}) {
    d.addProxy(*Menu_File, *a);
  }
  Menu_File->addSeparator();
  d.addProxy(*Menu_File, *Action_FilterFile_Save);
  d.addProxy(*Menu_File, *Action_FilterFile_SaveAs);
  Menu_File->addSeparator();
  d.addProxy(*Menu_File, *Action_BallonFile_Save);
  d.addProxy(*Menu_File, *Action_BallonFile_SaveAs);
  Menu_File->addSeparator();
  d.addProxy(*Menu_File, *Action_Project_Export);
  d.addProxy(*Menu_File, *Action_Project_Print);
  Menu_File->addSeparator();
  d.addProxy(*Menu_File, *Action_Project_Exit);
  Menu_File->addSeparator();
  Menu_Edit = Menu_Main->addMenu(QStringLiteral("&Edit"));
  d.addProxy(*Menu_Edit, *Action_Edit_SpeakerType);
  Menu_Edit->addSeparator();
  d.addProxy(*Menu_Edit, *Action_Edit_VenueAdd);
  d.addProxy(*Menu_Edit, *Action_Edit_VenueDel);
  Menu_Processing = Menu_Main->addMenu(QStringLiteral("&Processing"));
  d.addProxy(*Menu_Processing, *Action_Proc_Optimizer);
  Menu_Processing->addSeparator();
  d.addProxy(*Menu_Processing, *Action_Proc_UpdateGraphs);
  Menu_Processing->addSeparator();
  d.addProxy(*Menu_Processing, *Action_Proc_RangeDialog);
  d.addProxy(*Menu_Processing, *Action_Proc_RangeReset);
  Menu_Options = Menu_Main->addMenu(QStringLiteral("&Options"));
  d.addProxy(*Menu_Options, *Action_Option_Pref);
  Menu_Help = Menu_Main->addMenu(QStringLiteral("&Help"));
  d.addProxy(*Menu_Help, *Action_Help);
  Menu_Help->addSeparator();
  d.addProxy(*Menu_Help, *Action_Help_About);

  PopupMenu_VenueItems = new QMenu(aOwner);
  PopupMenu_VenueItems->setObjectName(QStringLiteral("PopupMenu_VenueItems"));
  d.addProxy(*PopupMenu_VenueItems, *Action_Edit_VenueAdd);
  d.addProxy(*PopupMenu_VenueItems, *Action_Edit_VenueDel);

  // Comes after the menus because it is given the File menu and the pop-up menu, which must exist
  // by now.
  FileRecentMenu = new TWFileRecentMenu2(this);
  FileRecentMenu->SetNumFiles1(5);
  FileRecentMenu->SetNumFiles2(5);
  FileRecentMenu->SetNumFolders(5);
  FileRecentMenu->SetFileMenu(Menu_File);
  FileRecentMenu->SetPopupMenu(PopupMenu_VenueItems);

  // Must follow every Add call, since it writes through the action pointers.
  Setup_Enabling();
}

TActions_KOMain::~TActions_KOMain() = default;

// The functions keep the window pointer and read the window only when they are called. This
// matters because the window creates this module before its simulation page, so Frame_Simul must
// not be touched here.
void TActions_KOMain::Setup_Enabling() {
  TForm_KOMain* w = FOwner;
  auto optimized = [w] { return w->Simul().IsOptimized(); };
  // Saving without a dialog needs both an optimized result and a valid folder and name; the "save
  // as" variant below needs only the result, as its dialog supplies the target.
  Action_FilterFile_Save->OnEnabled = [w, optimized] {
    return optimized() && Is_ValidTarget(w->FFilterfile_Path, w->FFilterfilename);
  };
  Action_FilterFile_SaveAs->OnEnabled = optimized;
  Action_BallonFile_Save->OnEnabled = [w, optimized] {
    return optimized() && Is_ValidTarget(w->FBallonfile_Path, w->FBallonfilename);
  };
  Action_BallonFile_SaveAs->OnEnabled = optimized;
  Action_Edit_VenueAdd->OnEnabled = [w] { return w->IsSimulationPageActive(); };
  // The page test stands first, so the grid is asked only while the simulation page is in front.
  Action_Edit_VenueDel->OnEnabled = [w] {
    return w->IsSimulationPageActive() && w->Frame_Simul().Grid_Venue_Enable_Del();
  };
  Action_Proc_Optimizer->OnEnabled = [w] { return w->Simul().Can_Optimize(); };
  Action_Proc_UpdateGraphs->OnEnabled = optimized;

  Action_Edit_SpeakerType->OnExecute = [w] { w->Execute_SpeakerType(); };
  Action_Edit_VenueAdd->OnExecute = [w] { w->Execute_VenueAdd(); };
  Action_Edit_VenueDel->OnExecute = [w] { w->Execute_VenueDel(); };
  Action_Option_Pref->OnExecute = [w] { w->Execute_Preferences(); };
  Action_Help_About->OnExecute = [w] { w->Execute_About(); };
  Action_Help->OnExecute = [this] { Open_Manual(); };
}

// Works in two directions: the filer receives the plain QAction handles, and each of the six
// actions receives the filer, which switches on the detour in updateTarget and executeTarget. The
// filer is kept as a bare pointer and must live as long as the actions are used.
void TActions_KOMain::LinkActions(TMainFiler& Dat_Filer) {
  FMainFiler = &Dat_Filer;
  Dat_Filer.SetFileRecentMenu(FileRecentMenu);
  Dat_Filer.actNew = Action_Project_New->Handle();
  Dat_Filer.actOpen = Action_Project_Open->Handle();
  Dat_Filer.actSave = Action_Project_Save->Handle();
  Dat_Filer.actSaveAs = Action_Project_SaveAs->Handle();
  Dat_Filer.actPrint = Action_Project_Print->Handle();
  Dat_Filer.actExit = Action_Project_Exit->Handle();
  for (TKOAction* a : {Action_Project_New, Action_Project_Open, Action_Project_Save, Action_Project_SaveAs,
                       Action_Project_Print, Action_Project_Exit}) {
    a->Filer = &Dat_Filer;
  }
}

void TActions_KOMain::ReadServiceFunctions(platform::IniFile& IniFile) {
  // The command line can only switch a model on. With "-vantu56" given, the flag is already true
  // below and the settings entry is not read, so a stored false cannot hide the model again.
  for (const std::string& param : Get_MainFilerCommandLine()) {
    if (!Get_ShowVantu56() && platform::EqualsIgnoreAsciiCase(param, "-VANTU56")) Set_ShowVantu56(true);
    if (!Get_ShowVantu80() && platform::EqualsIgnoreAsciiCase(param, "-VANTU80")) Set_ShowVantu80(true);
  }
  if (!Get_ShowVantu56()) Set_ShowVantu56(IniFile.ReadBool(kIniSectionProgram, kIniKeyVantu56, false));
  if (!Get_ShowVantu80()) Set_ShowVantu80(IniFile.ReadBool(kIniSectionProgram, kIniKeyVantu80, false));
}

// Takes the same way for buttons as for menu entries, so a command that is disabled at this moment
// does not run.
bool TActions_KOMain::Run(platform::WAction& Action) {
  QObject* target = FDispatcher->target();
  // handlesTarget refuses a null target, so the window stands in when the dispatcher has none.
  if (target == nullptr) target = FOwner;
  // The enabled state may be out of date, for example after an optimization, and is worked out
  // again before it is tested.
  FDispatcher->updateFor(target);
  if (!Action.enabled()) return false;
  return FDispatcher->execute(Action, target, platform::Invocation{});
}

void TActions_KOMain::Open_Manual() {
  const std::string file = Combine_Path(Get_ExeFolder(), "Vantu Manual.pdf");
  // A missing manual gets its own message, so the hint about a PDF reader below appears only when
  // the file exists but could not be opened.
  if (!platform::FileExists(file)) {
    Show_ErrorMsgFmt("Help-file currently not available:\r\n%s", {file});
    return;
  }
  if (!QDesktopServices::openUrl(QUrl::fromLocalFile(QString::fromStdString(file)))) Show_PdfReaderHint();
}
