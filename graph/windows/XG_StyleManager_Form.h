#pragma once

// TForm_StyleManager ("Style manager"): the named styles of the project in a tree, on a private copy of the
// program's style manager.  New, edit, rename, delete, copy, cut and paste styles, folders and ancestor chains, style
// files (".turt") and "Apply to project", which alone touches the project.  TForm_NewStyle asks for the kind of a new
// style, TForm_Modified what to do with changes when the dialog closes.
//
// A style file that fails to load leaves the working styles, the file name and the modified state as they were, so
// an "Apply" afterwards changes nothing.  GUI thread only.

#include <QPointer>

#include <array>
#include <functional>
#include <memory>
#include <string>

#include "Actions.h"
#include "W_HelpForm.h"
#include "XG_StyleManager.h"
#include "XG_StyleManager_Treeview.h"
#include "XG_StylePages.h"

class QCheckBox;
class QLabel;
class QMenu;
class QPushButton;
class QRadioButton;
class QStatusBar;
class TWFileRecentMenu2;

// "New style": the kind of a new style ("Layout", "Picture", "Annotation", "Editor").
class TForm_NewStyle : public TForm_HelpBase {
 public:
  explicit TForm_NewStyle(QWidget* aOwner = nullptr);
  TGraphStyleTypes Get_Param() const;
  std::array<QRadioButton*, 4> Radio_Types{};
};
// Shows the form next to aOwner; True on OK with the chosen kind.
bool Execute_NewStyleForm(QWidget* aOwner, TGraphStyleTypes& aStyleType);

// "Modified": "Project styles have been modified. " with "Apply to project?" and "Save to <file>".
class TForm_Modified : public TForm_HelpBase {
 public:
  explicit TForm_Modified(QWidget* aOwner = nullptr);
  void Set_Param(const std::string& aTemplateFilename);
  void Get_Param(bool& aApplyToProject, bool& aSaveToTemplate) const;
  QLabel* Label_Question = nullptr;
  QCheckBox* CheckBox_Apply = nullptr;
  QCheckBox* CheckBox_Save = nullptr;
  QPushButton* Button_Yes = nullptr;
  QPushButton* Button_No = nullptr;
  QPushButton* Button_Cancel = nullptr;
};

// The editor form of a style kind (layout host, picture, annotation or editor style dialog).
std::unique_ptr<TForm_Style_Base> Create_StyleEditorForm(TGraphStyleTypes aStyleType, QWidget* aOwner);

class TForm_StyleManager : public TForm_HelpBase, public TStyleTreeHost {
 public:
  explicit TForm_StyleManager(QWidget* aOwner = nullptr);
  ~TForm_StyleManager() override;

  void Set_Param(bool aHasDefault, TGraphStyleTypes aStyleType, const std::string& aStylename);
  void Set_Modified(bool aValue) override;
  bool IsModified() const { return FModified; }

  bool Execute_Styles_New() override;
  bool Execute_Styles_Edit() override;
  bool Execute_Styles_Del() override;
  QMenu* StyleTree_PopupMenu() override { return FPopupMenu; }

  // The file's styles into the working copy; False (with the error shown, nothing changed) when it fails.
  bool Load_StyleFile(const std::string& aFilename);
  bool Open_StyleFile();
  // The recent-files handler: an existing file is loaded (aNewFilename cleared when that fails), a missing one
  // falls back to the open dialog; False when the user cancelled.
  bool RecentFile_Open(const std::string& aFilename, std::string& aNewFilename);
  TWFileRecentMenu2& RecentMenu() { return *FRecentMenu; }
  // Saves the working copy (asking for a name when aAskName or none is set); False on cancel or failure.
  bool Save_StyleFile(bool aAskName);
  // The save command: asks before over-writing the named file.
  bool Save_Command();
  bool Apply_ToProject();
  // True when the dialog may close (not modified, or the question answered and every chosen action done).
  bool Ask_SaveModified();

  const std::string& Filename() const { return FFilename; }
  TStyleManager& WorkingManager() { return *FStyleManager; }
  TTreeview_StyleManger& Treeview() { return *FTreeview; }
  platform::ActionDispatcher& Dispatcher() { return *FDispatcher; }
  QWidget* StatusBar = nullptr;  // the file name and "MOD"
  QPushButton* Button_Apply = nullptr;
  QPushButton* Button_Exit = nullptr;
  QPushButton* Button_Help = nullptr;

  // The editor form of a kind (made on first use).
  TForm_Style_Base& EditorForm(TGraphStyleTypes aStyleType);

 protected:
  void done(int r) override;

 private:
  void Create_Actions();
  void Set_Filename(const std::string& aFilename);
  void Show_ModifiedState();
  void Load_ProjectStyles();
  void Read_Settings();
  void Write_Settings();
  bool Delete_SelectedStyle();
  TGraphStyle_Base* TestGraph_GetStyle(TGraphStyleTypes aStyleType) const;

  std::string FFilename;
  std::unique_ptr<TStyleManager> FStyleManager;
  std::array<std::unique_ptr<TForm_Style_Base>, 4> FEditorForms;
  TTreeview_StyleManger* FTreeview = nullptr;
  std::unique_ptr<platform::ActionDispatcher> FDispatcher;
  QMenu* FPopupMenu = nullptr;
  TWFileRecentMenu2* FRecentMenu = nullptr;  // 10 style files, settings group "Styles"
  void Remember_File(const std::string& aFilename);
  QLabel* FStatusFile = nullptr;
  QLabel* FStatusModified = nullptr;
  bool FModified = false;
  bool FClosing = false;
};

// Opens the dialog modally on the program's style manager (nothing without one); False in every normal case (the
// dialog ends through its own commands).
bool Execute_StyleManager(bool aHasDefault, TGraphStyleTypes aStyleType, const std::string& aStylename);
// Installs Execute_StyleManager into the graph window services (the other services stay).
void Install_StyleManagerService();
