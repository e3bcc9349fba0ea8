/*
 * Keeps two lists of recent file names and one of recent folders, and mirrors them as tagged
 * entries in a menu. Changes follow one path: the tagged entries come out, the lists change,
 * TrimLists cuts them to their limits and BuildMenuItems appends fresh entries. A click on a file
 * asks the optional query, calls the owner's event and feeds the answer back through FileChanged.
 * The menu has to be set before files are reported, since FileChanged does nothing without one.
 */
#include "FileRecentMenu.h"

#include <QAction>

#include <algorithm>
#include <filesystem>

#include "TextCodec.h"
#include "W_Files.h"
#include "W_IniFiles.h"

namespace recentmenu {

// Index of aName in aList compared ignoring case, or -1.
int IndexOfName(const TStringVector& aList, const std::string& aName) {
  for (std::size_t i = 0; i < aList.size(); ++i) {
    if (platform::EqualsIgnoreAsciiCase(aList[i], aName)) return static_cast<int>(i);
  }
  return -1;
}

// Rotates the front part by one, so the other entries keep their order: index 2 in A B C D gives C
// A B D. aIndex must be a valid index; the -1 of IndexOfName has to be ruled out first.
void MoveToTop(TStringVector& aList, int aIndex) {
  std::rotate(aList.begin(), aList.begin() + aIndex, aList.begin() + aIndex + 1);
}

// Puts aName at the top of the list; another entry with the same name (ignoring case) goes.
void PutOnTop(TStringVector& aList, const std::string& aName) {
  const int at = IndexOfName(aList, aName);
  if (at >= 0) aList.erase(aList.begin() + at);
  aList.insert(aList.begin(), aName);
}

// The error_code overload turns a failing look-up into false instead of an exception. A folder of
// that name does not count.
bool FileExistsHere(const std::string& aName) {
  std::error_code ec;
  return !aName.empty() && std::filesystem::is_regular_file(aName, ec);
}

}  // namespace recentmenu

std::string Get_RecentFolderOfFile(const std::string& aFilename) {
  std::string name = Normalize_PathDelimiters(aFilename);
  const auto cut = [&name] {
    const std::size_t p = name.rfind('/');
    name = p == std::string::npos ? std::string() : name.substr(0, p + 1);
  };
  // The first cut drops the file name, the second the innermost folder. The slash at the end has
  // to go in between, or the second cut would find it again and change nothing. A relative
  // "Hall/x.vtl" becomes "Hall/", "Hall" and then empty.
  cut();
  if (name.size() > 1) {
    name.pop_back();
    cut();
  }
  return name;
}

TWFileRecentMenu2::TWFileRecentMenu2(QObject* aOwner) : QObject(aOwner) {}

TWFileRecentMenu2::~TWFileRecentMenu2() = default;

// A negative limit counts as 0, which empties the list at the next TrimLists. Setting a limit does
// not shorten the list by itself.
void TWFileRecentMenu2::SetNumFiles1(int aValue) { FNumFiles1 = std::max(aValue, 0); }
void TWFileRecentMenu2::SetNumFiles2(int aValue) { FNumFiles2 = std::max(aValue, 0); }
void TWFileRecentMenu2::SetNumFolders(int aValue) { FNumFolders = std::max(aValue, 0); }

void TWFileRecentMenu2::SetFileMenu(QMenu* aMenu) { FFileMenu = aMenu; }

void TWFileRecentMenu2::SetPopupMenu(QMenu* aMenu) { FPopupMenu = aMenu; }

// The flag is kept even without a menu, because AddItem applies it to entries built later.
void TWFileRecentMenu2::SetEnabled(bool aValue) {
  FEnabled = aValue;
  QMenu* target = Target();
  if (target == nullptr) return;
  for (QAction* a : target->actions()) {
    if (a->property(kRecentMenuTagProperty).toInt() == kRecentMenuItemTag) a->setEnabled(aValue);
  }
}

void TWFileRecentMenu2::ShowOpenFiles() { FShowOpenFiles = true; }

QMenu* TWFileRecentMenu2::Target() const {
  if (FFileMenu != nullptr) return FFileMenu.data();
  return FPopupMenu.data();
}

// The tag is how RemoveMenuItems and SetEnabled tell these entries from the menu's own, so an
// entry added without it would stay behind at the next rebuild.
QAction* TWFileRecentMenu2::AddItem(QMenu& aMenu, const QString& aCaption) {
  QAction* a = aMenu.addAction(aCaption);
  a->setProperty(kRecentMenuTagProperty, kRecentMenuItemTag);
  a->setEnabled(FEnabled);
  return a;
}

// Appends behind whatever the menu holds, so callers run RemoveMenuItems first to avoid double
// entries. An empty second list or folder list gets no separator.
void TWFileRecentMenu2::BuildMenuItems() {
  QMenu* target = Target();
  if (target == nullptr) return;
  const auto addSeparator = [target] {
    QAction* s = target->addSeparator();
    s->setProperty(kRecentMenuTagProperty, kRecentMenuItemTag);
  };
  for (const std::string& name : FFilenames1) {
    QAction* a = AddItem(*target, QString::fromStdString(Shorten_PathText(name)));
    // The name is captured by value, as the list may be changed or reallocated before the click.
    // The caption is shortened, but the click passes the full name.
    connect(a, &QAction::triggered, this, [this, name] { Click_File(1, name); });
  }
  if (!FFilenames2.empty()) {
    addSeparator();
    for (const std::string& name : FFilenames2) {
      QAction* a = AddItem(*target, QString::fromStdString(Shorten_PathText(name)));
      connect(a, &QAction::triggered, this, [this, name] { Click_File(2, name); });
    }
  }
  if (!FFolders.empty()) {
    addSeparator();
    for (const std::string& folder : FFolders) {
      QAction* a = AddItem(*target, QString::fromStdString(folder));
      connect(a, &QAction::triggered, this, [this, folder] { Click_Folder(folder); });
    }
  }
  if (FShowOpenFiles) {
    addSeparator();
    QAction* a = AddItem(*target, QStringLiteral("Open files..."));
    connect(a, &QAction::triggered, this, [this] { Click_OpenFiles(); });
  }
}

void TWFileRecentMenu2::RemoveMenuItems() {
  QMenu* target = Target();
  if (target == nullptr) return;
  // A copy of the action list, so deleting entries does not disturb the loop. An action without
  // the tag property reads as 0 and is kept.
  const QList<QAction*> actions = target->actions();
  for (auto it = actions.rbegin(); it != actions.rend(); ++it) {
    if ((*it)->property(kRecentMenuTagProperty).toInt() == kRecentMenuItemTag) {
      target->removeAction(*it);
      delete *it;
    }
  }
}

// Cuts at the end, where the oldest entries stand: with a limit of 5, a sixth entry drops out. The
// size checks keep resize from padding a short list with empty names.
void TWFileRecentMenu2::TrimLists() {
  if (static_cast<int>(FFilenames1.size()) > FNumFiles1) FFilenames1.resize(FNumFiles1);
  if (static_cast<int>(FFilenames2.size()) > FNumFiles2) FFilenames2.resize(FNumFiles2);
  if (static_cast<int>(FFolders.size()) > FNumFolders) FFolders.resize(FNumFolders);
}

// A folder already listed moves up with its stored spelling. A name with fewer than two folder
// levels, such as "x.vtl", yields no folder and adds nothing.
void TWFileRecentMenu2::AddFolder(const std::string& aFilename) {
  if (Target() == nullptr || aFilename.empty()) return;
  const std::string folder = Get_RecentFolderOfFile(aFilename);
  if (folder.empty()) return;
  const int at = recentmenu::IndexOfName(FFolders, folder);
  if (at >= 0) {
    recentmenu::MoveToTop(FFolders, at);
  } else {
    FFolders.insert(FFolders.begin(), folder);
  }
}

void TWFileRecentMenu2::ReadFromIniFile(platform::IniFile* aIni) {
  std::unique_ptr<platform::IniFile> own;
  try {
    if (aIni == nullptr) {
      own = Create_UserIniFile();
      aIni = own.get();
    }
    RemoveMenuItems();
    // The lists are replaced one by one: if the second section fails, list 1 is new while list 2
    // and the folders stay as they were.
    FFilenames1 = aIni->ReadSectionValues(FIniFilenameGroups + "1");
    FFilenames2 = aIni->ReadSectionValues(FIniFilenameGroups + "2");
    FFolders = aIni->ReadSectionValues(FIniFilenameGroups + "3");
  } catch (const std::exception&) {
    // The lists keep what was read.
  }
  TrimLists();
  BuildMenuItems();
}

void TWFileRecentMenu2::WriteToIniFile(platform::IniFile* aIni) {
  std::unique_ptr<platform::IniFile> own;
  if (aIni == nullptr) {
    own = Create_UserIniFile();
    aIni = own.get();
  }
  const TStringVector* lists[3] = {&FFilenames1, &FFilenames2, &FFolders};
  for (int group = 0; group < 3; ++group) {
    const std::string section = FIniFilenameGroups + std::to_string(group + 1);
    // Erasing first matters when a list has shrunk: writing 3 names over 5 would leave C3 and C4
    // to be read back.
    aIni->EraseSection(section);
    const TStringVector& list = *lists[group];
    for (std::size_t i = 0; i < list.size(); ++i) aIni->WriteString(section, "C" + std::to_string(i), list[i]);
  }
}

// Equal names mean the file was used again: it moves up or is added. A different new name replaces
// the old one, and an empty new name removes the entry. With {a, b}, old "a" and new "b", "a" is
// erased and "b" stands once at the top.
void TWFileRecentMenu2::FileChanged(int aList, const std::string& aOldName, const std::string& aNewName) {
  if (Target() == nullptr || aOldName.empty()) return;
  RemoveMenuItems();
  TStringVector& list = aList == 1 ? FFilenames1 : FFilenames2;
  const int at = recentmenu::IndexOfName(list, aOldName);
  bool addFolder = false;
  if (platform::EqualsIgnoreAsciiCase(aOldName, aNewName)) {
    if (at >= 0) {
      recentmenu::MoveToTop(list, at);
    } else {
      list.insert(list.begin(), aOldName);
    }
    addFolder = true;
  } else if (!aNewName.empty()) {
    if (at >= 0) list.erase(list.begin() + at);
    // The new name may be listed already: it then moves up instead of standing twice.
    recentmenu::PutOnTop(list, aNewName);
    addFolder = true;
  } else if (at >= 0) {
    list.erase(list.begin() + at);
  }
  // Files of list 2 leave the folders alone.
  if (aList == 1 && addFolder) AddFolder(aNewName);
  TrimLists();
  BuildMenuItems();
}

void TWFileRecentMenu2::FileChanged1(const std::string& aOldName, const std::string& aNewName) {
  FileChanged(1, aOldName, aNewName);
}

void TWFileRecentMenu2::FileChanged2(const std::string& aOldName, const std::string& aNewName) {
  FileChanged(2, aOldName, aNewName);
}

void TWFileRecentMenu2::RemoveNonExistingFiles() {
  RemoveMenuItems();
  for (TStringVector* list : {&FFilenames1, &FFilenames2}) {
    std::erase_if(*list, [](const std::string& n) { return !recentmenu::FileExistsHere(n); });
  }
  TrimLists();
  BuildMenuItems();
}

// Without a query handler opening is allowed. With one the answer starts as false, so the handler
// has to grant it.
bool TWFileRecentMenu2::QueryAllowed() {
  if (!FOnFileOpenQuery) return true;
  bool allowed = false;
  FOnFileOpenQuery(this, allowed);
  return allowed;
}

void TWFileRecentMenu2::Click_File(int aList, const std::string& aFilename) {
  if (!QueryAllowed()) return;
  const TStringVector& list = aList == 1 ? FFilenames1 : FFilenames2;
  if (recentmenu::IndexOfName(list, aFilename) < 0) return;
  const TOnFileOpenEvent& handler = aList == 1 ? FOnFileOpen1 : FOnFileOpen2;
  if (!handler) return;
  const std::string name = aFilename;  // the entry may go while the handler runs
  std::string newName = name;
  const bool opened = handler(this, name, newName);
  // A file that was not opened stays listed unless the handler cleared newName, which drops the
  // entry.
  if (opened || newName.empty()) FileChanged(aList, name, newName);
}

void TWFileRecentMenu2::Click_Folder(const std::string& aFoldername) {
  if (!aFoldername.empty() && FOnFolderOpen) FOnFolderOpen(this, aFoldername);
}

// Uses the event of list 1 with an empty file name. The answer is not evaluated, so the lists do
// not change here.
void TWFileRecentMenu2::Click_OpenFiles() {
  if (!FOnFileOpen1 || !QueryAllowed()) return;
  std::string newName;
  FOnFileOpen1(this, std::string(), newName);
}
