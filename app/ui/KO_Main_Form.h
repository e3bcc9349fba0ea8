#pragma once

// TForm_KOMain: the designer's main window.  On the main-window base and its project filer it adds the four pages
// ("Simulation", "Notes", "Steering File", "Ballon File" as tabs on the left), the action module and its menus,
// the simulation model, the status labels of the two result files, file drop, and the project document it writes
// into and reads from project files.  Start-up runs in steps: the first show links the actions and sets up the
// simulation page, then $9803 runs the filer's start-up, reads the service switches, fills the file labels and
// clears the modified flag, and $980E asks for the default units.  GUI thread only.
//
// Project document (one block of version 4): notes text; simulation model block; simulation page block; the
// steering-filter base name (since 2); the unit type Int32 (since 3, 0 metre or 1 feet); the balloon file name
// (since 4); Int32 2 (since 4, reserved).  A unit type outside 0..1 is a broken stream.

#include <QGroupBox>
#include <QLabel>
#include <QPlainTextEdit>
#include <QPushButton>
#include <QTabWidget>

#include <memory>
#include <string>

#include "Form_MainBase.h"
#include "KO_SimulPage.h"

class TActions_KOMain;
class TKOSimul;

// The project document's block version and its reserved value.
inline constexpr int32_t kProjectDocumentVersion = 4;
inline constexpr int32_t kProjectDocumentReserved = 2;
// The signature of the designer's project files.
inline constexpr char kKOPrgVersionStr[] = "Dunmar Kolvar 000 1.000";

class TForm_KOMain : public TForm_MainBase {
 public:
  explicit TForm_KOMain(QWidget* aOwner = nullptr);
  ~TForm_KOMain() override;

  TActions_KOMain& Actions() { return *FActions; }
  TKOSimul& Simul() { return *FSimul; }
  TKOSimulPage& Frame_Simul() { return *FFrame_Simul; }

  bool IsSimulationPageActive() const;
  void Update_FileLabels();

  // The filer's slots.
  void StreamWriter_Document(TWStreamer& S) override;
  void StreamReader_Document(TWStreamer& S, const TFileVersionRec& aVersion) override;
  void WriteIniFile(platform::IniFile& Ini) override;
  void ReadIniFile(platform::IniFile& Ini) override;
  void AfterLoadProject() override;
  void BeforeLoadProject() override;
  void NewProject() override;
  std::string Get_PrgVersionStr() override;
  std::string Get_OldFileVersionStr() override;
  std::string Get_FileExtension() override;
  std::string Get_FileFilter(int32_t aKind) override;
  std::string Get_StartProjectFilename() override;
  bool Enable_Print() override;
  // Typing in the notes marks the project modified.
  bool IsDocumentModified() override;
  void ClearModified() override;

  // Commands of the window (the others come with the simulation page).
  bool Enable_SpeakerType() const { return true; }
  bool Execute_SpeakerType();
  bool Execute_VenueAdd();
  bool Execute_VenueDel();
  bool Execute_About();
  bool Execute_Preferences();

  // Message handlers.
  void Msg_AfterShow();
  void Msg_AfterStartup();
  void Msg_UpdateDrawings(std::intptr_t aParam);
  void Msg_SelectVenueItem(std::intptr_t aIndex);
  void Msg_Preferences();
  // The dropped files (existing ones only): exactly one "vtl" file opens.
  void DropFiles(const std::vector<std::string>& aFiles);

  // Folders and names of the two result files.
  std::string FFilterfile_Path;
  std::string FFilterfilename;
  std::string FBallonfile_Path;
  std::string FBallonfilename;
  TRect FNormalBoundRect;

  QTabWidget* PageControl = nullptr;
  QWidget* TabSheet_Simul = nullptr;
  QWidget* TabSheet_Doc = nullptr;
  QWidget* TabSheet_FilterFile = nullptr;
  QWidget* TabSheet_Ballon = nullptr;
  QPlainTextEdit* Memo_Doc = nullptr;
  QGroupBox* GroupBox_Beam = nullptr;
  QPushButton* Button_Beam_Save = nullptr;
  QPushButton* Button_Beam_SaveAs = nullptr;
  QLabel* Label_Beam_Path = nullptr;
  QLabel* Label_Beam_Filename = nullptr;
  QLabel* Label_Beam_IsOptimized = nullptr;
  QGroupBox* GroupBox_Ballon = nullptr;
  QPushButton* Button_Ballon_Save = nullptr;
  QPushButton* Button_Ballon_SaveAs = nullptr;
  QLabel* Label_Ballon_Info = nullptr;
  QLabel* Label_Ballon_Path = nullptr;
  QLabel* Label_Ballon_Filename = nullptr;
  QLabel* Label_Ballon_IsOptimized = nullptr;
  QLabel* Label_BalloonSaving = nullptr;

 protected:
  bool event(QEvent* e) override;
  void showEvent(QShowEvent* e) override;
  void moveEvent(QMoveEvent* e) override;
  void resizeEvent(QResizeEvent* e) override;
  void dragEnterEvent(QDragEnterEvent* e) override;
  void dropEvent(QDropEvent* e) override;

 private:
  void Create_Pages();
  void ReadServiceSettings();
  void Image_SpeakerDblClick();
  void Remember_NormalBounds();

  std::unique_ptr<TKOSimul> FSimul;
  TActions_KOMain* FActions = nullptr;  // owned by the window (Qt child)
  std::unique_ptr<TKOSimulPage> FFrame_Simul;
  bool FShownOnce = false;
};
