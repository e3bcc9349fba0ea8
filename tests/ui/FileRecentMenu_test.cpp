/*
 * Checks the recent-file lists through a real QMenu. Tests feed file changes or ini text into the
 * lists, then compare the stored names with the entries that appear in the menu. The fixture
 * connects menu and lists first, because changes made before a menu is set are ignored. The last
 * test goes one step further and triggers an entry, so the main filer and a scripted file dialog
 * take part.
 */
#include "FileRecentMenu.h"

#include <gtest/gtest.h>

#include <QAction>
#include <QMenu>

#include <fstream>

#include "MainFilerTestSupport.h"

namespace {

// Two levels are dropped: "/data/Hall/x.vtl" loses "x.vtl", then "Hall", which leaves "/data/". At
// the root there is nothing more to drop, so "/x.vtl" gives "/". Backslashes come back as '/', and
// a bare name gives an empty folder.
TEST(RecentFolderOfFile, IsTheFolderAboveTheFilesFolder) {
  const std::vector<std::pair<std::string, std::string>> cases = {
      {"/data/Hall/x.vtl", "/data/"},    {"/data/x.vtl", "/"}, {"/a/x.vtl", "/"}, {"/x.vtl", "/"},
      {"\\data\\Hall\\x.vtl", "/data/"}, {"x.vtl", ""},
  };
  for (const auto& [file, folder] : cases) EXPECT_EQ(Get_RecentFolderOfFile(file), folder) << file;
}

class RecentMenuTest : public uitest::UiTest {
 protected:
  RecentMenuTest() {
    menu.addAction(QStringLiteral("Own item"));
    recent.SetFileMenu(&menu);
  }
  // Captions of the menu's entries behind its own item ("-" for separators).
  std::vector<std::string> Entries() const {
    std::vector<std::string> list;
    for (QAction* a : menu.actions()) {
      // An action without the property reads as 0 here, which is how the menu's own item is left
      // out.
      if (a->property(kRecentMenuTagProperty).toInt() != kRecentMenuItemTag) continue;
      list.push_back(a->isSeparator() ? "-" : a->text().toStdString());
    }
    return list;
  }
  QMenu menu;
  // Declared after menu, so it is destroyed first and the menu outlives the object that was given
  // it.
  TWFileRecentMenu2 recent;
};

TEST_F(RecentMenuTest, EntriesFollowTheOwnItemsAndMoveWithoutDuplicates) {
  recent.FileChanged1("/data/Hall/a.vtl", "/data/Hall/a.vtl");
  recent.FileChanged1("/srv/p/Church/b.vtl", "/srv/p/Church/b.vtl");
  recent.FileChanged1("/DATA/Hall/A.vtl", "/DATA/Hall/A.vtl");  // the same file again, other case
  EXPECT_EQ(menu.actions()[0]->text(), QStringLiteral("Own item"));
  // The third change moved the first file back to the front but kept its first spelling.
  EXPECT_EQ(recent.Filenames1(), (TStringVector{"/data/Hall/a.vtl", "/srv/p/Church/b.vtl"}));
  EXPECT_EQ(Entries(), (std::vector<std::string>{"/../Hall/a.vtl", "/../Church/b.vtl", "-", "/data/", "/srv/p/"}));
  // Renaming to a name listed already leaves one entry.
  recent.FileChanged1("/srv/p/Church/b.vtl", "/data/Hall/a.vtl");
  EXPECT_EQ(recent.Filenames1(), TStringVector{"/data/Hall/a.vtl"});
  // An empty new name drops the entry.
  recent.FileChanged1("/data/Hall/a.vtl", "");
  EXPECT_TRUE(recent.Filenames1().empty());
  // The second list shows behind a separator; a maximum of 0 keeps it empty.
  recent.FileChanged2("/x/y/z.txt", "/x/y/z.txt");
  EXPECT_EQ(recent.Filenames2(), TStringVector{"/x/y/z.txt"});
  recent.SetNumFiles2(0);
  recent.FileChanged2("/x/y/w.txt", "/x/y/w.txt");
  EXPECT_TRUE(recent.Filenames2().empty());
  // The folders outlive the files that brought them in, and "/x/" is absent because a change to
  // the second list adds no folder.
  EXPECT_EQ(Entries(), (std::vector<std::string>{"-", "/data/", "/srv/p/"}));
}

TEST_F(RecentMenuTest, WithoutATargetChangesAreIgnored) {
  TWFileRecentMenu2 bare;
  bare.FileChanged1("/a/b/c.vtl", "/a/b/c.vtl");
  bare.FileChanged2("/a/b/c.vtl", "/a/b/c.vtl");
  EXPECT_TRUE(bare.Filenames1().empty());
  EXPECT_TRUE(bare.Filenames2().empty());
  EXPECT_TRUE(bare.Folders().empty());
}

TEST_F(RecentMenuTest, SettingsKeepTheListsInFileOrder) {
  {
    std::ofstream ini(Get_UserIniPath());
    // The keys are out of order on purpose: reading must follow the lines of the file, not the key
    // names. Writing then renumbers them C0, C1, C2.
    ini << "[Recent files1]\nC5=/p/one.vtl\nZ=/p/two.vtl\nC0=/p/three.vtl\n[Recent files3]\nC0=/p/\n";
  }
  recent.ReadFromIniFile(nullptr);
  EXPECT_EQ(recent.Filenames1(), (TStringVector{"/p/one.vtl", "/p/two.vtl", "/p/three.vtl"}));
  EXPECT_EQ(recent.Folders(), TStringVector{"/p/"});
  recent.WriteToIniFile(nullptr);
  auto ini = Settings();
  EXPECT_EQ(ini->ReadSection("Recent files1"), (std::vector<std::string>{"C0", "C1", "C2"}));
  for (const std::string& f : recent.Filenames1()) recent.FileChanged1(f, "");
  recent.FileChanged1("/p/one.vtl", "");
  recent.RemoveNonExistingFiles();  // the folder list is not checked
  EXPECT_EQ(recent.Folders(), TStringVector{"/p/"});
  recent.FileChanged1("/q/r/s.vtl", "");
  TWFileRecentMenu2 empty;
  // Empty lists must remove the sections stored by the write above; otherwise old entries would
  // return at the next read.
  empty.WriteToIniFile(nullptr);
  for (const char* s : {"Recent files1", "Recent files2", "Recent files3"}) EXPECT_FALSE(Settings()->SectionExists(s));
}

TEST_F(RecentMenuTest, AGoneProjectOpensTheDialogWithItsBareName) {
  platform::ScriptedFileDialogResponder dialogs({filertest::Cancelled()});
  platform::ScopedFileDialogResponder installed(&dialogs);
  filertest::TestMainForm form;
  form.MainFiler().SetFileRecentMenu(&recent);
  form.MainFiler().SetProjectInitialDir(folder.path());
  recent.FileChanged1(folder.file("gone/lost.vtl"), folder.file("gone/lost.vtl"));
  QAction* entry = nullptr;
  for (QAction* a : menu.actions()) {
    // The caption shortens the path, so the entry is found by its ending.
    if (a->text().endsWith(QStringLiteral("lost.vtl"))) entry = a;
  }
  ASSERT_NE(entry, nullptr);
  entry->trigger();
  ASSERT_EQ(dialogs.Requests().size(), 1u);
  EXPECT_EQ(dialogs.Requests()[0].fileName, "lost.vtl");
  EXPECT_EQ(dialogs.Requests()[0].initialDir, folder.path());
  EXPECT_TRUE(recent.Filenames1().empty());  // cancelled: the entry leaves the list
}

}  // namespace
