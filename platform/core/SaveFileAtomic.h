#pragma once

#include <cstdio>
#include <functional>
#include <stdexcept>
#include <string>

namespace platform {

// A file could not be opened, created, written or renamed.  what() is the system's reason ("Permission denied").
class FileError : public std::runtime_error {
 public:
  enum class Kind { Open, Create, Write, ReadOnlyTarget };
  FileError(Kind kind, const std::string& path, const std::string& reason)
      : std::runtime_error(reason), kind_(kind), path_(path) {}
  Kind kind() const { return kind_; }
  const std::string& path() const { return path_; }

 private:
  Kind kind_;
  std::string path_;
};

// A save that never destroys the earlier file.  The constructor refuses a read-only target, resolves a symbolic
// link and creates a temporary file in the folder of the resolved target; the writer writes to file() (buffered
// with 64 KiB); Commit() flushes, syncs, gives the temporary the old file's mode (new files 0666 & ~umask) and
// renames it over the target.  Destroying an uncommitted object closes and removes the temporary, so the target
// stays byte-identical.  Not copyable; one thread at a time.
//
// The temporary is the hidden file ".<target name>.vantu-save-XXXXXX" beside the resolved target, locked (flock)
// for as long as the object holds it.  A save that was killed leaves its temporary behind, unlocked; the
// constructor removes such leftovers of the same target before it creates its own, and never touches one that a
// live save (of this or another process) still holds.
class AtomicSaveFile {
 public:
  explicit AtomicSaveFile(const std::string& target);  // throws FileError
  ~AtomicSaveFile();
  AtomicSaveFile(const AtomicSaveFile&) = delete;
  AtomicSaveFile& operator=(const AtomicSaveFile&) = delete;

  std::FILE* file() const { return file_; }
  const std::string& target() const { return target_; }
  const std::string& temporaryPath() const { return tempPath_; }
  bool committed() const { return committed_; }

  // Everything of Commit except the rename: flushes, syncs and sets the mode, keeping the temporary (and its lock)
  // until Commit or Discard.  Nothing may be written afterwards.  Several saves that must succeed together prepare
  // all their files before the first rename.  Throws FileError (the temporary is then removed).
  void Prepare();
  void Commit();   // Prepare() unless done, then the rename; throws FileError; afterwards file() is null
  void Discard();  // closes and removes the temporary (no-op after Commit)

 private:
  std::string target_;
  std::string resolved_;
  std::string tempPath_;
  std::FILE* file_ = nullptr;
  unsigned mode_ = 0666;
  bool prepared_ = false;
  bool committed_ = false;
};

// The name pattern of the temporaries of saves of target, without the six random characters of mkstemp:
// "<folder of target>/.<name of target>.vantu-save-" (a name too long for the file system is shortened).
std::string SaveTemporaryPrefix(const std::string& target);

// Removes the temporaries that killed saves of target left behind (never one a live save holds); a symbolic link
// is resolved first, as a save does.  Errors are ignored.
void RemoveSaveLeftovers(const std::string& target);

// Runs writer on a fresh temporary beside target and commits; any exception from the writer or the commit
// leaves the target unchanged and is rethrown.
void SaveFileAtomic(const std::string& target, const std::function<void(std::FILE*)>& writer);

}  // namespace platform
