/*
 * Asks for a file by running a desktop picker as a child process and reading its standard output
 * through a pipe. PickFileExternal finds the program in $PATH, builds its arguments and checks the
 * answer; RunPicker starts it, drains the pipe and then collects the exit status.
 */
#include "ExternalFilePicker.h"

#include <fcntl.h>
#include <spawn.h>
#include <sys/wait.h>
#include <unistd.h>

#include <cerrno>
#include <cstdlib>
#include <vector>

#include "Paths.h"

extern char** environ;

namespace platform {

namespace {

// Longest answer taken from a picker (a path, far below this).
constexpr std::size_t kMaxPickerOutput = 64 * 1024;

// Runs argv[0] (an absolute path) with the argument vector, its output into *output; the exit status, or -1 when
// it could not be started or did not exit normally.
int RunPicker(const std::vector<std::string>& args, std::string* output) {
  int fds[2];
  // Both pipe ends close when the picker is executed; the dup2 below makes a copy without that
  // flag, so the picker holds just its standard output.
  if (pipe2(fds, O_CLOEXEC) != 0) return -1;
  posix_spawn_file_actions_t actions;
  posix_spawn_file_actions_init(&actions);
  posix_spawn_file_actions_addopen(&actions, STDIN_FILENO, "/dev/null", O_RDONLY, 0);
  posix_spawn_file_actions_adddup2(&actions, fds[1], STDOUT_FILENO);
  posix_spawn_file_actions_addopen(&actions, STDERR_FILENO, "/dev/null", O_WRONLY, 0);
  std::vector<char*> argv;
  for (const std::string& a : args) argv.push_back(const_cast<char*>(a.c_str()));
  argv.push_back(nullptr);
  pid_t pid = 0;
  const int spawned = posix_spawn(&pid, argv[0], &actions, nullptr, argv.data(), environ);
  posix_spawn_file_actions_destroy(&actions);
  // The parent's write end has to go before the read loop, which would otherwise never see end of
  // file.
  close(fds[1]);
  if (spawned != 0) {
    close(fds[0]);
    return -1;
  }
  char buffer[4096];
  for (;;) {
    const ssize_t n = read(fds[0], buffer, sizeof buffer);
    if (n > 0) {
      // Output past the limit is still read but dropped, so the picker cannot block on a full
      // pipe.
      if (output->size() < kMaxPickerOutput) output->append(buffer, static_cast<std::size_t>(n));
    } else if (n == 0 || errno != EINTR) {
      break;
    }
  }
  close(fds[0]);
  int status = 0;
  // A signal may interrupt the wait; repeating it collects the child and leaves no zombie.
  while (waitpid(pid, &status, 0) < 0) {
    if (errno != EINTR) return -1;
  }
  return WIFEXITED(status) ? WEXITSTATUS(status) : -1;
}

}  // namespace

std::string FindExecutableInPath(const std::string& aName) {
  const char* path = std::getenv("PATH");
  if (path == nullptr || aName.empty() || aName.find('/') != std::string::npos) return {};
  const std::string entries = path;
  std::size_t start = 0;
  // For "/usr/bin:/bin" (13 characters) the entries start at 0 and 9; the last one ends at 13, so
  // start becomes 14 and the loop stops.
  while (start <= entries.size()) {
    std::size_t end = entries.find(':', start);
    if (end == std::string::npos) end = entries.size();
    const std::string folder = entries.substr(start, end - start);
    // Only absolute folders: an empty or relative entry would name the current folder.
    if (!folder.empty() && folder.front() == '/') {
      const std::string candidate = WithTrailingSlash(folder) + aName;
      if (FileExists(candidate) && access(candidate.c_str(), X_OK) == 0) return candidate;
    }
    start = end + 1;
  }
  return {};
}

std::optional<std::string> PickFileExternal(const std::string& aInitialFolder,
                                            const std::string& aFilterName,
                                            const std::string& aPattern) {
  const std::string folder = WithTrailingSlash(aInitialFolder);
  std::vector<std::string> args;
  if (std::string zenity = FindExecutableInPath("zenity"); !zenity.empty()) {
    // The trailing slash makes the name a folder to start in. The two pickers want the filter in
    // opposite order: "Name | *.vcb" here, "*.vcb|Name" for kdialog.
    args = {zenity, "--file-selection", "--filename=" + folder, "--file-filter=" + aFilterName + " | " + aPattern};
  } else if (std::string kdialog = FindExecutableInPath("kdialog"); !kdialog.empty()) {
    args = {kdialog, "--getopenfilename", folder, aPattern + "|" + aFilterName};
  } else {
    return std::nullopt;
  }
  std::string output;
  if (RunPicker(args, &output) != 0) return std::nullopt;
  // One path followed by a line end.
  while (!output.empty() && (output.back() == '\n' || output.back() == '\r')) output.pop_back();
  // A line break left inside the text means more than one line, which cannot be told from a single
  // path, so it is refused.
  if (output.empty() || output.find('\n') != std::string::npos || output.find('\0') != std::string::npos) {
    return std::nullopt;
  }
  return output;
}

}  // namespace platform
