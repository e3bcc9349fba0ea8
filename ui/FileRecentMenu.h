#pragma once

// TWFileRecentMenu2: two lists of recently used files and one of recently used folders, kept in the settings
// file and shown as entries of a menu.  Clicking an entry hands the file or folder to the owner's event; the owner
// answers whether the file was opened and under which name, and the lists follow.  GUI thread only.
//
// Settings: sections IniFilenameGroups + "1" (file list 1), "2" (file list 2), "3" (folders); keys "C0", "C1", ...
// most recent first.  Reading takes the values of a section in file order, whatever the keys.

#include <QMenu>
#include <QObject>
#include <QPointer>

#include <string>
#include <vector>

#include "IniFile.h"
#include "W_Utils.h"

// The tag of every menu entry the component adds (QAction property "Tag").
inline constexpr int kRecentMenuItemTag = 12345;
inline constexpr char kRecentMenuTagProperty[] = "Tag";

// The folder above the folder of aFilename, with a trailing '/': "/data/Hall/x.vtl" gives "/data/",
// "/data/x.vtl" and "/x.vtl" give "/".  '\' counts as '/'.
std::string Get_RecentFolderOfFile(const std::string& aFilename);

class TWFileRecentMenu2 : public QObject, public TObject {
 public:
  explicit TWFileRecentMenu2(QObject* aOwner = nullptr);
  ~TWFileRecentMenu2() override;

  int NumFiles1() const { return FNumFiles1; }
  int NumFiles2() const { return FNumFiles2; }
  int NumFolders() const { return FNumFolders; }
  void SetNumFiles1(int aValue);
  void SetNumFiles2(int aValue);
  void SetNumFolders(int aValue);
  void SetOnFileOpen1(TOnFileOpenEvent aEvent) { FOnFileOpen1 = std::move(aEvent); }
  void SetOnFileOpen2(TOnFileOpenEvent aEvent) { FOnFileOpen2 = std::move(aEvent); }
  void SetOnFolderOpen(TOnFolderOpenEvent aEvent) { FOnFolderOpen = std::move(aEvent); }
  void Set_OnFileOpenQuery(TNotifyCheckEvent aEvent) { FOnFileOpenQuery = std::move(aEvent); }
  QMenu* FileMenu() const { return FFileMenu; }
  QMenu* PopupMenu() const { return FPopupMenu; }
  // The targets; a destroyed menu is forgotten.  The menu item is preferred over the popup menu.
  void SetFileMenu(QMenu* aMenu);
  void SetPopupMenu(QMenu* aMenu);
  bool Enabled() const { return FEnabled; }
  void SetEnabled(bool aValue);
  const std::string& IniFilenameGroups() const { return FIniFilenameGroups; }
  void SetIniFilenameGroups(const std::string& aValue) { FIniFilenameGroups = aValue; }
  void ShowOpenFiles();

  const TStringVector& Filenames1() const { return FFilenames1; }
  const TStringVector& Filenames2() const { return FFilenames2; }
  const TStringVector& Folders() const { return FFolders; }

  // With null the component opens the per-user settings file itself.
  void WriteToIniFile(platform::IniFile* aIni);
  void ReadFromIniFile(platform::IniFile* aIni);
  void FileChanged1(const std::string& aOldName, const std::string& aNewName);
  void FileChanged2(const std::string& aOldName, const std::string& aNewName);
  void RemoveNonExistingFiles();

  // Clicks on the entries (the menu's actions call them).
  void Click_File(int aList, const std::string& aFilename);
  void Click_Folder(const std::string& aFoldername);
  void Click_OpenFiles();

 private:
  QMenu* Target() const;
  void BuildMenuItems();
  void RemoveMenuItems();
  void TrimLists();
  void AddFolder(const std::string& aFilename);
  void FileChanged(int aList, const std::string& aOldName, const std::string& aNewName);
  bool QueryAllowed();
  QAction* AddItem(QMenu& aMenu, const QString& aCaption);

  TStringVector FFolders;
  TStringVector FFilenames1;
  TStringVector FFilenames2;
  QPointer<QMenu> FFileMenu;
  QPointer<QMenu> FPopupMenu;
  TOnFileOpenEvent FOnFileOpen1;
  TOnFileOpenEvent FOnFileOpen2;
  TNotifyCheckEvent FOnFileOpenQuery;
  TOnFolderOpenEvent FOnFolderOpen;
  int FNumFiles1 = 5;
  int FNumFiles2 = 5;
  int FNumFolders = 5;
  bool FEnabled = true;
  bool FShowOpenFiles = false;
  std::string FIniFilenameGroups = "Recent files";
};
