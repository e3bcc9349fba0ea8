/*
 * Runs the main window: it builds the four tab pages, keeps the project document and carries out
 * the commands. The model (FSimul) and the simulation page (FFrame_Simul) hold the project data,
 * while the window itself keeps the notes, the file names and the folders. Loading goes through
 * BeforeLoadProject, StreamReader_Document and AfterLoadProject, with the window disabled in
 * between. Commands change the model or page, report the change with Send_MainFormModified and in
 * some cases post a redraw that comes back through event(). The page and the actions are joined to
 * the model and the filer at the first showEvent.
 */
#include "KO_Main_Form.h"

#include <QApplication>
#include <QBuffer>
#include <QByteArray>
#include <QDragEnterEvent>
#include <QDropEvent>
#include <QFontDatabase>
#include <QGridLayout>
#include <QImage>
#include <QMimeData>
#include <QMoveEvent>
#include <QResizeEvent>
#include <QShowEvent>
#include <QTabBar>
#include <QVBoxLayout>

#include "EscapeLatch.h"
#include "FileDialogs.h"
#include "KO_About_Form.h"
#include "KO_BallonWriter.h"
#include "KO_DefUnits_Form.h"
#include "KO_Dll.h"
#include "KO_Main_Actions.h"
#include "KO_Pref_Form.h"
#include "KO_Print_Form.h"
#include "KO_Settings.h"
#include "KO_Simul.h"
#include "KO_SpeakerRecord.h"
#include "KO_Speaker_Form.h"
#include "KO_Utils.h"
#include "Metafile.h"
#include "Paths.h"
#include "PrivateMessages.h"
#include "SaveFileAtomic.h"
#include "TextCodec.h"
#include "W_Files.h"
#include "W_Files_Gui.h"
#include "W_IniFiles.h"
#include "W_Procs_Window.h"
#include "W_Strings.h"

namespace {

// Hour-glass for a scope, the default cursor back on every exit.
struct HourGlassScope {
  // The destructor calls Set_CursorDefault and does not restore the earlier cursor, so scopes and
  // direct cursor calls do not nest: the first one to end puts the default cursor back.
  HourGlassScope() { Set_CursorHourGlass(); }
  ~HourGlassScope() { Set_CursorDefault(); }
  HourGlassScope(const HourGlassScope&) = delete;
  HourGlassScope& operator=(const HourGlassScope&) = delete;
};

QString StatusStyle(bool aAvailable) {
  return aAvailable ? QStringLiteral("color: rgb(0,128,0); font-weight: bold;")
                    : QStringLiteral("color: rgb(128,0,0); font-weight: bold;");
}

// A click goes through Run, so a disabled command is refused there; the button itself is not
// greyed by this code. The lambda holds references, so the actions must outlive the button.
QPushButton* ActionButton(TActions_KOMain& aActions, platform::WAction& aAction, QWidget* aParent) {
  auto* b = new QPushButton(aAction.caption(), aParent);
  b->setToolTip(aAction.hint());
  QObject::connect(b, &QPushButton::clicked, aParent, [&aActions, &aAction] { aActions.Run(aAction); });
  return b;
}

// The options of the designer's save dialogs: ask before overwriting, no read-only box, the folder must exist,
// resizable.
constexpr unsigned kSaveDialogOptions =
    platform::ofOverwritePrompt | platform::ofHideReadOnly | platform::ofPathMustExist | platform::ofEnableSizing;

// The window's side of the balloon writer: the busy label, the platform's busy scope (input other than Escape
// dropped, the window stays enabled so that Escape reaches the latch) and the Escape latch.
class WindowBusyUi final : public BusyUi {
 public:
  explicit WindowBusyUi(QLabel* aLabel) : FLabel(aLabel) {}
  void Show_BusyLabel() override {
    FLabel->setVisible(true);
    // repaint draws the label at once, and the event round lets the layout make room for it. User
    // input is excluded, so no other command can start in between.
    FLabel->repaint();
    QCoreApplication::processEvents(QEventLoop::ExcludeUserInputEvents);
  }
  void Hide_BusyLabel() override { FLabel->setVisible(false); }
  void Begin_BusyScope() override {
    // Begin and end are separate calls, so the scope object is held by pointer and ends at the
    // reset, or at the latest with this object.
    FScope = std::make_unique<platform::BusyScope>();
    Set_CursorHourGlass();
  }
  void End_BusyScope() override {
    FScope.reset();
    Set_CursorDefault();
  }
  bool IsEscapePressed() override { return platform::EscapeLatch::IsEscapePressed(); }

 private:
  QLabel* FLabel;
  std::unique_ptr<platform::BusyScope> FScope;
};

// The proposed name of a result-file dialog: the stored one when its target is valid, else the column's name.
std::string ProposedName(const std::string& aFolder, const std::string& aName, TKOSpeakerTypes aType) {
  if (Is_ValidTarget(aFolder, aName)) return aName;
  return std::string(Get_SpeakerTypeName(aType));
}

}  // namespace

TForm_KOMain::TForm_KOMain(QWidget* aOwner) : TForm_MainBase(aOwner) {
  setObjectName(QStringLiteral("Form_KOMain"));
  setWindowTitle(QStringLiteral("DUNMAR-Vantu"));
  // The order matters: the actions come before Create_Pages, which takes the menu bar and the save
  // commands from them, and the model exists before either of them can ask for it.
  FSimul = std::make_unique<TKOSimul>();
  FActions = new TActions_KOMain(this);
  Create_Pages();
  resize(1051, 685);
  FFrame_Simul->SetOnSpeakerPicDblClick([this] { Image_SpeakerDblClick(); });
  // Comes last, so that whoever asks for the main window, as the unit dialog does for its owner,
  // gets one that is fully built.
  platform::Set_MainWindow(this);
}

TForm_KOMain::~TForm_KOMain() {
  // The page refers to the model: it goes first, then the model (which closes the engine binding).
  FFrame_Simul.reset();
  FSimul.reset();
  setAcceptDrops(false);
}

void TForm_KOMain::Create_Pages() {
  auto* layout = new QVBoxLayout(this);
  layout->setContentsMargins(0, 0, 0, 0);
  layout->setMenuBar(FActions->Menu_Main);
  PageControl = new QTabWidget(this);
  PageControl->setObjectName(QStringLiteral("PageControl"));
  PageControl->setTabPosition(QTabWidget::West);
  // On the tab bar alone: a sheet on the page control would reach every widget and dialog on the pages (the
  // graphs' tab pages came out 30 pixels wide, their captions cut).
  PageControl->tabBar()->setStyleSheet(QStringLiteral("QTabBar::tab { width: 30px; height: 100px; }"));
  layout->addWidget(PageControl, 1);

  TabSheet_Simul = new QWidget();
  auto* simulLayout = new QVBoxLayout(TabSheet_Simul);
  simulLayout->setContentsMargins(0, 0, 0, 0);
  // The window keeps the page object itself, because the destructor has to release it before the
  // model.
  FFrame_Simul = Create_SimulPage(TabSheet_Simul);
  simulLayout->addWidget(FFrame_Simul->Widget());
  PageControl->addTab(TabSheet_Simul, QStringLiteral("Simulation"));

  TabSheet_Doc = new QWidget();
  auto* docLayout = new QVBoxLayout(TabSheet_Doc);
  Memo_Doc = new QPlainTextEdit(TabSheet_Doc);
  Memo_Doc->setObjectName(QStringLiteral("Memo_Doc"));
  QFont courier(QStringLiteral("Courier New"), 10);
  // The style hint lets Qt pick another typewriter font where Courier New is not installed, which
  // keeps columns in the notes aligned.
  courier.setStyleHint(QFont::TypeWriter);
  courier.setFixedPitch(true);
  Memo_Doc->setFont(courier);
  Memo_Doc->setLineWrapMode(QPlainTextEdit::NoWrap);
  Memo_Doc->setHorizontalScrollBarPolicy(Qt::ScrollBarAlwaysOn);
  Memo_Doc->setVerticalScrollBarPolicy(Qt::ScrollBarAlwaysOn);
  docLayout->addWidget(Memo_Doc);
  PageControl->addTab(TabSheet_Doc, QStringLiteral("Notes"));

  TActions_KOMain& a = *FActions;
  TabSheet_FilterFile = new QWidget();
  auto* beamPage = new QVBoxLayout(TabSheet_FilterFile);
  GroupBox_Beam = new QGroupBox(QStringLiteral("Beam steering file"), TabSheet_FilterFile);
  auto* beam = new QGridLayout(GroupBox_Beam);
  Button_Beam_Save = ActionButton(a, *a.Action_FilterFile_Save, GroupBox_Beam);
  Button_Beam_SaveAs = ActionButton(a, *a.Action_FilterFile_SaveAs, GroupBox_Beam);
  Label_Beam_Path = new QLabel(GroupBox_Beam);
  Label_Beam_Filename = new QLabel(GroupBox_Beam);
  Label_Beam_IsOptimized = new QLabel(GroupBox_Beam);
  beam->addWidget(Button_Beam_Save, 0, 0);
  beam->addWidget(Button_Beam_SaveAs, 1, 0);
  beam->addWidget(new QLabel(QStringLiteral("Path:"), GroupBox_Beam), 2, 0);
  beam->addWidget(Label_Beam_Path, 2, 1);
  beam->addWidget(new QLabel(QStringLiteral("Filename:"), GroupBox_Beam), 3, 0);
  beam->addWidget(Label_Beam_Filename, 3, 1);
  beam->addWidget(Label_Beam_IsOptimized, 4, 0, 1, 2);
  beam->setColumnStretch(1, 1);
  beamPage->addWidget(GroupBox_Beam);
  beamPage->addStretch(1);
  PageControl->addTab(TabSheet_FilterFile, QStringLiteral("Steering File"));

  TabSheet_Ballon = new QWidget();
  auto* ballonPage = new QVBoxLayout(TabSheet_Ballon);
  GroupBox_Ballon = new QGroupBox(QStringLiteral("Ballon Data"), TabSheet_Ballon);
  auto* ballon = new QGridLayout(GroupBox_Ballon);
  Button_Ballon_Save = ActionButton(a, *a.Action_BallonFile_Save, GroupBox_Ballon);
  Button_Ballon_SaveAs = ActionButton(a, *a.Action_BallonFile_SaveAs, GroupBox_Ballon);
  Label_Ballon_Info = new QLabel(
      QStringLiteral("Balloon data can be expanded from an optimization into a 3D balloon directivity for the room "
                     "simulators ODRA and CATT. The data are stored as a vcb-file with high angular resolution.\n"
                     "Each simulator needs its driver files, which come in the installation folder. Drivers and "
                     "vcb-files must lie in the same folder, or the vcb-files in a sub-folder of it."),
      GroupBox_Ballon);
  Label_Ballon_Info->setWordWrap(true);
  Label_Ballon_Info->setStyleSheet(QStringLiteral("color: gray"));
  Label_Ballon_Path = new QLabel(GroupBox_Ballon);
  Label_Ballon_Filename = new QLabel(GroupBox_Ballon);
  Label_Ballon_IsOptimized = new QLabel(GroupBox_Ballon);
  Label_BalloonSaving = new QLabel(
      QStringLiteral("Busy saving...\nNote, this operation may take one or two minutes.\nAbort with ESC-key."),
      GroupBox_Ballon);
  // Hidden until Write_BallonFile runs; the writer shows it through WindowBusyUi.
  Label_BalloonSaving->setVisible(false);
  ballon->addWidget(Button_Ballon_Save, 0, 0);
  ballon->addWidget(Button_Ballon_SaveAs, 1, 0);
  ballon->addWidget(Label_Ballon_Info, 0, 1, 2, 1);
  ballon->addWidget(new QLabel(QStringLiteral("Path:"), GroupBox_Ballon), 2, 0);
  ballon->addWidget(Label_Ballon_Path, 2, 1);
  ballon->addWidget(new QLabel(QStringLiteral("Filename:"), GroupBox_Ballon), 3, 0);
  ballon->addWidget(Label_Ballon_Filename, 3, 1);
  ballon->addWidget(Label_Ballon_IsOptimized, 4, 0, 1, 2);
  ballon->addWidget(Label_BalloonSaving, 5, 0, 1, 2);
  ballon->setColumnStretch(1, 1);
  ballonPage->addWidget(GroupBox_Ballon);
  ballonPage->addStretch(1);
  PageControl->addTab(TabSheet_Ballon, QStringLiteral("Ballon File"));
}

// Compares the widget and not the tab index, so the order of the tabs may change.
bool TForm_KOMain::IsSimulationPageActive() const { return PageControl->currentWidget() == TabSheet_Simul; }

void TForm_KOMain::Update_FileLabels() {
  // The folder is shown in any case, but a name only when folder and name together form a valid
  // target. An empty name label therefore means that a plain save will ask for the file.
  Label_Beam_Path->setText(QString::fromStdString(FFilterfile_Path));
  Label_Ballon_Path->setText(QString::fromStdString(FBallonfile_Path));
  Label_Beam_Filename->setText(
      Is_ValidTarget(FFilterfile_Path, FFilterfilename) ? QString::fromStdString(FFilterfilename) : QString());
  Label_Ballon_Filename->setText(
      Is_ValidTarget(FBallonfile_Path, FBallonfilename) ? QString::fromStdString(FBallonfilename) : QString());
  const bool optimized = FSimul->IsOptimized();
  // One sentence serves both labels: with a result the first reads "Coefficients are available and
  // can be saved."
  const char* format = optimized ? "%s are available and can be saved." : "%s not yet available. Please run Optimizer.";
  Label_Beam_IsOptimized->setStyleSheet(StatusStyle(optimized));
  Label_Beam_IsOptimized->setText(QString::fromStdString(Format_Message(format, {"Coefficients"})));
  Label_Ballon_IsOptimized->setStyleSheet(StatusStyle(optimized));
  Label_Ballon_IsOptimized->setText(QString::fromStdString(Format_Message(format, {"Balloon data"})));
}

// ---------------------------------------------------------------------------------------------------------------
// Project document

void TForm_KOMain::StreamWriter_Document(TWStreamer& S) {
  const HourGlassScope cursor;
  // The order of the fields is the file format and must match StreamReader_Document. The folders
  // are not part of the document; they are kept in the settings by WriteIniFile.
  S.WriteBegin(kProjectDocumentVersion);
  S.WriteString(Memo_Doc->toPlainText().toStdString());
  FSimul->StreamWriter(S);
  FFrame_Simul->StreamWriter(S);
  S.WriteString(FFilterfilename);
  S.WriteInt(static_cast<int32_t>(Get_CurrentUnitType()));
  S.WriteString(FBallonfilename);
  S.WriteInt(kProjectDocumentReserved);
  S.WriteEnd();
}

void TForm_KOMain::StreamReader_Document(TWStreamer& S, const TFileVersionRec&) {
  const HourGlassScope cursor;
  const int32_t version = S.ReadBegin(kProjectDocumentVersion);
  // Notes and file names are read into locals and reach the window only after ReadEnd, so a broken
  // stream throws before they change. The model, the page and the current unit are already altered
  // by then.
  std::string notes;
  S.ReadString(notes);
  FSimul->StreamReader(S);
  FFrame_Simul->StreamReader(S);
  std::string filterName, ballonName;
  // Later fields exist only from their version on. A version 2 document ends after the filter
  // name, so the current unit stays as it is and the balloon name stays empty.
  if (version >= 2) S.ReadString(filterName);
  if (version >= 3) {
    int32_t unit = 0;
    S.ReadInt(unit);
    // The unit type is stored as a plain number: anything but metre or feet is a damaged document.
    if (unit != kou_Meter && unit != kou_Feet) throw EBrokenStream();
    Set_CurrentUnitType(static_cast<TKOUnitTypes>(unit));
  }
  if (version >= 4) {
    S.ReadString(ballonName);
    // The value is not used, but it has to be read to keep the stream in step with what the writer
    // put there.
    int32_t reserved = 0;
    S.ReadInt(reserved);
  }
  S.ReadEnd();
  Memo_Doc->setPlainText(QString::fromStdString(notes));
  // Filling the memo is not an edit by the user, so the flag that IsDocumentModified reads is
  // cleared.
  Memo_Doc->document()->setModified(false);
  FFilterfilename = filterName;
  // An empty name stands for no file chosen yet and must stay empty; any other name is brought to
  // the extension vcb.
  FBallonfilename = ballonName.empty() ? ballonName : Force_FileExt(ballonName, "vcb");
}

void TForm_KOMain::WriteIniFile(platform::IniFile& Ini) {
  TForm_MainBase::WriteIniFile(Ini);
  // The last normal bounds are stored beside the maximized flag, so the size to return to is not
  // lost when the program ends maximized.
  Write_MainBounds(Ini, FNormalBoundRect, isMaximized());
  Write_ProgramSettings(Ini, FFilterfile_Path, FBallonfile_Path);
}

void TForm_KOMain::ReadIniFile(platform::IniFile& Ini) {
  TForm_MainBase::ReadIniFile(Ini);
  Read_ProgramSettings(Ini, FFilterfile_Path, FBallonfile_Path);
}

void TForm_KOMain::NewProject() {
  // BeforeLoadProject disables the window and sets the hour-glass. Undoing both here makes the
  // window usable again even when no AfterLoadProject followed.
  setEnabled(true);
  Set_CursorDefault();
  // Set before the model and the page are reset, so that anything they read of the current unit is
  // already the default.
  Set_CurrentUnitType(Get_DefaultUnitType());
  FSimul->NewProject();
  FFrame_Simul->NewProject(false);
  // A new project starts with empty notes ("Resets all entries").
  Memo_Doc->clear();
  Memo_Doc->document()->setModified(false);
  FFilterfilename.clear();
  FBallonfilename.clear();
  Update_FileLabels();
  TForm_MainBase::NewProject();
  Post_ClearModified();
}

void TForm_KOMain::BeforeLoadProject() {
  setEnabled(false);
  Set_CursorHourGlass();
  FSimul->BeforeLoad();
  FFrame_Simul->BeforeLoad();
  // Lets the disabled state and the hour-glass become visible before the long work, without
  // accepting input.
  QCoreApplication::processEvents(QEventLoop::ExcludeUserInputEvents);
  TForm_MainBase::BeforeLoadProject();
}

void TForm_KOMain::AfterLoadProject() {
  try {
    // Set again because the cursor scope in StreamReader_Document has put the default cursor back
    // when it ended.
    Set_CursorHourGlass();
    FSimul->AfterLoad();
    FFrame_Simul->AfterLoad();
    TForm_MainBase::AfterLoadProject();
    Update_FileLabels();
  } catch (...) {
    // Without this a failed load would leave the window disabled. The exception then goes on to
    // the caller.
    setEnabled(true);
    Set_CursorDefault();
    Post_ClearModified();
    throw;
  }
  setEnabled(true);
  Set_CursorDefault();
  Post_ClearModified();
}

std::string TForm_KOMain::Get_PrgVersionStr() { return kKOPrgVersionStr; }
std::string TForm_KOMain::Get_OldFileVersionStr() { return kKOPrgVersionStr; }
std::string TForm_KOMain::Get_FileExtension() { return "vtl"; }
std::string TForm_KOMain::Get_FileFilter(int32_t) { return "Vantu projects (*.vtl)|*.vtl"; }
std::string TForm_KOMain::Get_StartProjectFilename() { return std::string(); }
bool TForm_KOMain::Enable_Print() { return true; }

// Covers only the notes; the commands report their own changes with Send_MainFormModified.
bool TForm_KOMain::IsDocumentModified() { return Memo_Doc->document()->isModified(); }

void TForm_KOMain::ClearModified() {
  Memo_Doc->document()->setModified(false);
  TForm_MainBase::ClearModified();
}

// ---------------------------------------------------------------------------------------------------------------
// Commands

bool TForm_KOMain::Execute_SpeakerType() {
  TKOSpeakerItemRec rec = FSimul->SpeakerItem_GetValues();
  bool chosen = false;
  {
    // The block destroys the dialog before the hour-glass and the event round below, so the window
    // behind it can be repainted before the model starts working.
    TForm_Speaker form(this);
    form.Set_Param(rec.SpeakerType);
    if (form.exec() == QDialog::Accepted) {
      chosen = true;
      rec.SpeakerType = form.Get_Param();
    }
  }
  const HourGlassScope cursor;
  QCoreApplication::processEvents(QEventLoop::ExcludeUserInputEvents);
  if (chosen) {
    // The steering file name belonged to the previous choice and is forgotten. Accepting the same
    // speaker type again clears it too.
    FFilterfilename.clear();
    Send_MainFormModified(0);
    FSimul->SpeakerItem_SetValues(rec);
    FFrame_Simul->Set_SpeakerPic();
    // Posted, so the redraw runs from event() once the event loop gets control; the 1 arrives in
    // Update_Drawings as true.
    platform::Post_PrivateMessage(this, platform::kMsgRedraw, 1);
  }
  return true;
}

bool TForm_KOMain::Execute_VenueAdd() {
  FFrame_Simul->Grid_Venue_Execute_Add();
  Send_MainFormModified(0);
  return true;
}

bool TForm_KOMain::Execute_VenueDel() {
  FFrame_Simul->Grid_Venue_Execute_Del();
  Send_MainFormModified(0);
  return true;
}

bool TForm_KOMain::Execute_About() {
  Execute_AboutDialog();
  return true;
}

bool TForm_KOMain::Execute_Preferences() {
  // The dialog works on copies. When it returns false, nothing has been written back and no redraw
  // is posted.
  TKOOptimizerCtrlRec ctrl = FSimul->OptimizerCtrl();
  TKOUnitTypes unit = Get_CurrentUnitType();
  bool shadow = FSimul->DoShadow();
  bool reflectors = Get_ReflectorsAtZero();
  if (!Execute_PrefDialog(ctrl, unit, shadow, reflectors)) return true;
  FSimul->SetOptimizerCtrl(ctrl);
  Set_CurrentUnitType(unit);
  FSimul->SetDoShadow(shadow);
  Set_ReflectorsAtZero(reflectors);
  FFrame_Simul->OptimizerCtrlToLabel();
  // Follows Set_CurrentUnitType, so that the page is set up with the new unit.
  FFrame_Simul->Setup_Units();
  platform::Post_PrivateMessage(this, platform::kMsgRedraw, 1);
  Send_MainFormModified(0);
  return true;
}

bool TForm_KOMain::Execute_Export() {
  // The client area, taken before the dialog covers it.
  const QImage image = grab().toImage().convertToFormat(QImage::Format_RGB32);
  // Compressed in memory first, so a picture that cannot be encoded is reported before the user is
  // asked for a file name.
  QByteArray jpeg;
  {
    QBuffer buffer(&jpeg);
    buffer.open(QIODevice::WriteOnly);
    if (!image.save(&buffer, "JPG", 70)) {
      Show_ErrorMsg("The picture could not be compressed.");
      return true;
    }
  }
  platform::FileDialogRequest request;
  request.kind = platform::FileDialogKind::Save;
  request.filter = "JPG bitmap (*.jpg)|*.jpg";
  request.defaultExt = "jpg";
  request.initialDir = Read_ExportFolder();
  request.options = kSaveDialogOptions;
  const platform::FileDialogAnswer answer = platform::Show_FileDialog(request, this);
  // Cancelling returns true as well, so the result does not tell whether a file was written.
  if (!answer.accepted) return true;
  try {
    platform::SaveFileAtomic(answer.fileName, [&jpeg](std::FILE* f) {
      // A short write, for example on a full disk, throws, so the code leaves through the handler
      // below and does not remember the folder.
      if (std::fwrite(jpeg.constData(), 1, static_cast<size_t>(jpeg.size()), f) != static_cast<size_t>(jpeg.size())) {
        throw Exception("Error writing the picture");
      }
    });
  } catch (const std::exception& e) {
    Show_ErrorMsg(e.what());
    return true;
  }
  Write_ExportFolder(Extract_FileFolder(answer.fileName));
  return true;
}

void TForm_KOMain::Execute_Print() {
  std::vector<std::string> notes, band, speaker, venue;
  const QStringList lines = Memo_Doc->toPlainText().split(QLatin1Char('\n'));
  // Splitting an empty text gives one empty string, so without this test a project without notes
  // would print one blank note line.
  if (!Memo_Doc->toPlainText().isEmpty()) {
    for (const QString& line : lines) notes.push_back(line.toStdString());
  }
  FFrame_Simul->Get_PrintStrings(band, speaker, venue);
  // The form gets bare pointers to these pictures and to the string lists. All of them are
  // declared before the form and therefore outlive it.
  std::unique_ptr<platform::Metafile> contour, graph;
  FFrame_Simul->GraphToPicture(contour, graph);
  TForm_Print form(this);
  form.Set_Param(Get_JustFilename(), std::string(), graph.get(), contour.get(), &venue, &speaker, &band, notes);
  form.exec();
}

bool TForm_KOMain::Execute_Proc_Optimizer() {
  FFrame_Simul->Execute_Optimizer();
  // The optimizer can change whether a result exists, which both status labels show.
  Update_FileLabels();
  Send_MainFormModified(0);
  return true;
}

bool TForm_KOMain::Execute_Proc_UpdateGraphs() {
  FFrame_Simul->Execute_UpdateGraphs();
  Send_MainFormModified(0);
  return true;
}

bool TForm_KOMain::Execute_Proc_RangeDialog() {
  FFrame_Simul->Execute_RangeDialog();
  Send_MainFormModified(0);
  return true;
}

bool TForm_KOMain::Execute_Proc_RangeReset() {
  FFrame_Simul->Execute_RangeReset();
  Send_MainFormModified(0);
  return true;
}

bool TForm_KOMain::Write_FilterFile() {
  TKolvar_Dll* dll = KolvarDll();
  if (dll == nullptr) {
    Show_ErrorMsg(Format_KolvarLibError("the engine is not loaded"));
    return false;
  }
  // A false return from the engine is turned into EKODll, so Run_KolvarStep meets this failure as
  // an exception and this method passes on its verdict.
  return Run_KolvarStep(*dll, [&] {
    if (!dll->Write_Files(FFilterfile_Path, FFilterfilename)) throw EKODll("Write_Files");
  });
}

bool TForm_KOMain::Execute_FilterFile_SaveAs() {
  if (!FSimul->IsOptimized()) return true;
  platform::FileDialogRequest request;
  request.kind = platform::FileDialogKind::Save;
  request.filter = "Vantu-Steering files (*.bef)|*.bef";
  request.defaultExt = "bef";
  request.initialDir = FFilterfile_Path;
  // The proposal is the stored name while its folder and name are valid, otherwise the name of the
  // speaker type now selected.
  request.fileName = ProposedName(FFilterfile_Path, FFilterfilename, FSimul->SpeakerItem_GetValues().SpeakerType);
  request.options = kSaveDialogOptions;
  const platform::FileDialogAnswer answer = platform::Show_FileDialog(request, this);
  if (!answer.accepted) return true;
  // Stored without its extension, so "hall.bef" is kept as "hall"; the balloon name keeps its
  // extension. Name and folder are remembered before the write and stay even if it fails.
  FFilterfilename = Extract_FileNameNoExt(Extract_FileName(answer.fileName));
  FFilterfile_Path = Extract_FileFolder(answer.fileName);
  Write_FilterFile();
  Update_FileLabels();
  Send_MainFormModified(0);
  return true;
}

bool TForm_KOMain::Execute_FilterFile_Save() {
  if (!FSimul->IsOptimized()) return true;
  // Without a valid target the plain save becomes a "save as", which asks for one.
  if (!Is_ValidTarget(FFilterfile_Path, FFilterfilename)) return Execute_FilterFile_SaveAs();
  Write_FilterFile();
  Update_FileLabels();
  return true;
}

bool TForm_KOMain::Write_BallonFile() {
  // Only a press during the run counts: an Escape still down from before is waited out and the latch forgotten.
  platform::EscapeLatch::Wait_EscapeUp();
  platform::EscapeLatch::Reset();
  WindowBusyUi ui(Label_BalloonSaving);
  // While this is set, reject() does nothing, so the Escape that stops the writing does not also
  // close the window.
  FBusy = true;
  bool ok = false;
  try {
    // The leading :: picks the free function; without it the name would find this method itself.
    ok = ::Write_BallonFile(*FSimul, FBallonfile_Path, FBallonfilename, ui);
  } catch (...) {
    // Without this reset an exception would leave reject() blocked for good and the busy label on
    // screen.
    FBusy = false;
    Label_BalloonSaving->setVisible(false);
    throw;
  }
  FBusy = false;
  Label_BalloonSaving->setVisible(false);
  return ok;
}

bool TForm_KOMain::Execute_BallonFile_SaveAs() {
  if (!FSimul->IsOptimized()) return true;
  platform::FileDialogRequest request;
  request.kind = platform::FileDialogKind::Save;
  request.filter = "Ballon VCB (Catt/Odra DLL) (*.vcb)|*.vcb";
  request.defaultExt = "vcb";
  // Worked out before an empty folder is replaced by the default one, so the stored name is
  // checked against the folder it was stored with.
  request.fileName = ProposedName(FBallonfile_Path, FBallonfilename, FSimul->SpeakerItem_GetValues().SpeakerType);
  if (FBallonfile_Path.empty()) FBallonfile_Path = Get_CattDataFolder();
  request.initialDir = FBallonfile_Path;
  request.options = kSaveDialogOptions;
  const platform::FileDialogAnswer answer = platform::Show_FileDialog(request, this);
  if (!answer.accepted) return true;
  FBallonfilename = Extract_FileName(answer.fileName);
  FBallonfile_Path = Extract_FileFolder(answer.fileName);
  // The labels are updated before the long write, so they already show the new target while it
  // runs.
  Update_FileLabels();
  Send_MainFormModified(0);
  Write_BallonFile();
  return true;
}

bool TForm_KOMain::Execute_BallonFile_Save() {
  if (!FSimul->IsOptimized()) return true;
  if (!Is_ValidTarget(FBallonfile_Path, FBallonfilename)) return Execute_BallonFile_SaveAs();
  Write_BallonFile();
  Update_FileLabels();
  Send_MainFormModified(0);
  return true;
}

void TForm_KOMain::reject() {
  // The second test covers any active busy scope, including one not started by the balloon writer.
  if (FBusy || platform::BusyScope::Active()) return;
  TForm_MainBase::reject();
}

void TForm_KOMain::Image_SpeakerDblClick() {
  // The double click does not pass through Run and its enabled test, so permission is asked here.
  if (Enable_SpeakerType()) Execute_SpeakerType();
}

// ---------------------------------------------------------------------------------------------------------------
// Messages and events

void TForm_KOMain::Msg_AfterShow() {
  TForm_MainBase::Msg_AfterShow();
  ReadServiceSettings();
  Update_FileLabels();
  Post_ClearModified();
}

void TForm_KOMain::ReadServiceSettings() {
  try {
    const std::unique_ptr<platform::IniFile> ini = Create_UserIniFile();
    FActions->ReadServiceFunctions(*ini);
  } catch (const Exception&) {
    // Without readable settings only the command-line switches count; they were read before the file.
  }
}

void TForm_KOMain::Msg_AfterStartup() {
  // True only when the default has changed; otherwise the current unit and the page need no new
  // setup.
  if (Execute_DefUnitsDialog()) {
    Set_CurrentUnitType(Get_DefaultUnitType());
    FFrame_Simul->Setup_Units();
  }
}

void TForm_KOMain::Msg_UpdateDrawings(std::intptr_t aParam) { FFrame_Simul->Update_Drawings(aParam == 1); }

void TForm_KOMain::Msg_SelectVenueItem(std::intptr_t aIndex) {
  // The index comes with a message and the list may have become shorter since it was sent, so one
  // out of range is ignored.
  if (aIndex >= 0 && aIndex < FSimul->VenueItem_Count()) FSimul->VenueItem_Select(static_cast<int32_t>(aIndex));
}

void TForm_KOMain::Msg_Preferences() { Execute_Preferences(); }

bool TForm_KOMain::event(QEvent* e) {
  platform::PrivateMessageEvent* m = platform::AsPrivateMessage(e);
  // Ordinary Qt events, and private messages without a case below, go to the base class; the
  // handled ones return true and end here.
  if (m == nullptr) return TForm_MainBase::event(e);
  switch (m->Msg()) {
    case platform::kMsgAfterShow:
      Msg_AfterShow();
      return true;
    case platform::kMsgAfterStartup:
      Msg_AfterStartup();
      return true;
    case platform::kMsgRedraw:
      Msg_UpdateDrawings(m->WParam());
      return true;
    case platform::kMsgSelectVenueItem:
      Msg_SelectVenueItem(m->WParam());
      return true;
    case platform::kMsgPreferences:
      Msg_Preferences();
      return true;
    default:
      return TForm_MainBase::event(e);
  }
}

void TForm_KOMain::showEvent(QShowEvent* e) {
  // The linking must happen once only: a window can be shown again after being hidden, and that
  // path goes straight to the base class.
  if (!FShownOnce) {
    FShownOnce = true;
    setAcceptDrops(true);
    TActions_KOMain& a = *FActions;
    // The filer and the page are connected before the base class handles the event, so the actions
    // and the model are in place for what it starts.
    a.LinkActions(MainFiler());
    FFrame_Simul->Grid_Venue_Setup();
    FFrame_Simul->Setup(FSimul.get(),
                        TSimulPageActions{a.Action_Proc_Optimizer, a.Action_Proc_UpdateGraphs, a.Action_Edit_VenueAdd,
                                          a.Action_Edit_VenueDel, a.PopupMenu_VenueItems});
    TForm_MainBase::showEvent(e);
    // Both pages are realised once, the simulation page last so that it is in front.
    PageControl->setCurrentWidget(TabSheet_Doc);
    PageControl->setCurrentWidget(TabSheet_Simul);
    Remember_NormalBounds();
    return;
  }
  TForm_MainBase::showEvent(e);
}

void TForm_KOMain::Remember_NormalBounds() {
  // Minimized, maximized and full-screen geometry is skipped, so the rectangle keeps the last
  // normal bounds for WriteIniFile.
  if (windowState() & (Qt::WindowMinimized | Qt::WindowMaximized | Qt::WindowFullScreen)) return;
  const QRect r = frameGeometry();
  // Right and Bottom lie one past the last pixel, while QRect::right() is the last pixel itself:
  // left 100 and width 800 give 900, not 899.
  FNormalBoundRect = TRect{r.left(), r.top(), r.left() + r.width(), r.top() + r.height()};
}

void TForm_KOMain::moveEvent(QMoveEvent* e) {
  Remember_NormalBounds();
  TForm_MainBase::moveEvent(e);
}

void TForm_KOMain::resizeEvent(QResizeEvent* e) {
  Remember_NormalBounds();
  TForm_MainBase::resizeEvent(e);
}

void TForm_KOMain::dragEnterEvent(QDragEnterEvent* e) {
  // Without this acceptance Qt would send no drop event. Number, existence and type of the files
  // are tested only in DropFiles.
  if (e->mimeData() != nullptr && e->mimeData()->hasUrls()) e->acceptProposedAction();
}

void TForm_KOMain::dropEvent(QDropEvent* e) {
  std::vector<std::string> files;
  Get_DroppedFiles(e->mimeData(), files);
  e->acceptProposedAction();
  DropFiles(files);
}

void TForm_KOMain::DropFiles(const std::vector<std::string>& aFiles) {
  // Several files at once are ignored as a whole; none of them is picked.
  if (aFiles.size() != 1) return;
  const std::string& file = aFiles.front();
  // The extension is compared without regard to case, so "HALL.VTL" is accepted. Anything else is
  // dropped without a message.
  if (!platform::FileExists(file) || !platform::EqualsIgnoreAsciiCase(Extract_FileExtNoDot(file), "vtl")) return;
  std::string opened;
  // Opening is left to the filer; the name it hands back is not needed here.
  MainFiler().OpenDirectProc(nullptr, file, opened);
}
