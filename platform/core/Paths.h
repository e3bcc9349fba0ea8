#pragma once

#include <string>

namespace platform {

// Folders and paths on '/'.  Every folder result ends with '/'; the root is "/".

// Absolute path of the running program file (realpath of /proc/self/exe); empty when it cannot be found.
std::string ExePath();
// Folder of the program file with a trailing '/'; empty when it cannot be found.
std::string ExeFolder();
// Folder of the shared object (or program) that holds `address`, resolved through dladdr and realpath.
std::string ModuleFolderOf(const void* address);
// Absolute file name of the shared object (or program) that holds `address` (dladdr and realpath); empty when
// it cannot be found.
std::string ModulePathOf(const void* address);

// $XDG_CONFIG_HOME when it is set and absolute, else $HOME/.config; with a trailing '/'.
std::string XdgConfigHome();
// The first absolute entry of $XDG_CONFIG_DIRS, else /etc/xdg; with a trailing '/'.
std::string XdgFirstConfigDir();
// XDG_DOCUMENTS_DIR of user-dirs.dirs, else $HOME/Documents when it exists, else $HOME; with a trailing '/'.
// Empty when HOME is unknown.
std::string DocumentsFolder();
// $HOME (or the password entry) without a trailing '/'; empty when unknown.
std::string HomeFolder();

// The text with exactly one trailing '/' (an empty text stays empty).
std::string WithTrailingSlash(std::string path);

bool FileExists(const std::string& path);    // a regular file (after following links)
bool FolderExists(const std::string& path);  // a directory (after following links)

// Creates the folder and its missing parents (mode 0777 & ~umask).  True when the folder exists afterwards;
// otherwise false with the system's reason in *reason.
bool MakeFolders(const std::string& path, std::string* reason = nullptr);

// The command line of the process (argv[0] included), read from /proc/self/cmdline.
std::string CommandLineArgument(int index);
int CommandLineArgumentCount();

}  // namespace platform
