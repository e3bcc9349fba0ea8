#pragma once

#include <optional>
#include <string>

namespace platform {

// An open-file question asked through a desktop file picker for a program without a GUI library of its own:
// "zenity --file-selection" or, when zenity is not installed, "kdialog --getopenfilename", looked up in the
// folders of $PATH and started with posix_spawn and a fixed argument vector (no shell, so no text of the caller
// is ever interpreted).  The picker's standard input and error go to /dev/null; its output is the chosen path.
//
// aInitialFolder (with or without a trailing '/') is where the picker starts; aFilterName describes the files of
// aPattern ("*.vcb").  The chosen path, or nothing when no picker is installed, the user cancelled (a non-zero
// exit status) or nothing usable came back.  Blocks until the picker ends.
std::optional<std::string> PickFileExternal(const std::string& aInitialFolder,
                                            const std::string& aFilterName,
                                            const std::string& aPattern);

// The absolute path of an executable file named aName in a folder of $PATH; empty when there is none.
std::string FindExecutableInPath(const std::string& aName);

}  // namespace platform
