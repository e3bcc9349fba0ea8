#include "SaveFileAtomic.h"

#include <dirent.h>
#include <fcntl.h>
#include <sys/file.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>
#include <climits>
#include <cstdlib>
#include <cstring>
#include <fstream>

namespace platform {
namespace {

constexpr std::size_t kBufferSize = 64 * 1024;

unsigned CurrentUmask() {
  // umask() cannot be read without writing it; /proc keeps the value for us without a race.
  std::ifstream in("/proc/self/status");
  std::string line;
  while (std::getline(in, line)) {
    if (line.compare(0, 6, "Umask:") == 0) return static_cast<unsigned>(std::strtoul(line.c_str() + 6, nullptr, 8));
  }
  return 022;
}

std::string FolderOf(const std::string& path) {
  const auto slash = path.rfind('/');
  if (slash == std::string::npos) return "./";
  return path.substr(0, slash + 1);
}

constexpr char kTemporaryMark[] = ".vantu-save-";
constexpr std::size_t kRandomLength = 6;  // the XXXXXX of mkstemp
// Longest file name the file systems we write to accept (NAME_MAX of ext4, xfs, btrfs, tmpfs, NFS, SMB).
constexpr std::size_t kMaxNameLength = 255;

// Removes the temporaries that killed saves of one target left behind: regular files of this user named
// prefix + six characters that no live save holds.  A live save keeps its temporary locked, and a killed process
// loses its locks, so a lock taken here without waiting proves the file is garbage.  Anything unexpected (another
// owner, a lock that cannot be taken, a file system without locks) leaves the file alone: the save goes on either
// way.
void RemoveLeftoverTemporaries(const std::string& prefix) {
  const std::string folder = FolderOf(prefix);
  const std::string namePrefix = prefix.substr(folder.size());
  DIR* dir = ::opendir(folder.c_str());
  if (dir == nullptr) return;
  while (const dirent* entry = ::readdir(dir)) {
    const std::string name = entry->d_name;
    if (name.size() != namePrefix.size() + kRandomLength || name.compare(0, namePrefix.size(), namePrefix) != 0) {
      continue;
    }
    const std::string path = folder + name;
    // Read-write: on NFS an exclusive lock needs a descriptor open for writing.
    const int fd = ::open(path.c_str(), O_RDWR | O_NOFOLLOW | O_NONBLOCK | O_CLOEXEC);
    if (fd < 0) continue;
    struct stat held {};
    struct stat named {};
    if (::fstat(fd, &held) == 0 && S_ISREG(held.st_mode) && held.st_uid == ::geteuid() &&
        ::flock(fd, LOCK_EX | LOCK_NB) == 0 && ::lstat(path.c_str(), &named) == 0 && named.st_dev == held.st_dev &&
        named.st_ino == held.st_ino) {
      ::unlink(path.c_str());
    }
    ::close(fd);
  }
  ::closedir(dir);
}

}  // namespace

std::string SaveTemporaryPrefix(const std::string& target) {
  const std::string folder = FolderOf(target);
  std::string name = target.substr(target.rfind('/') == std::string::npos ? 0 : target.rfind('/') + 1);
  const std::size_t room = kMaxNameLength - 1 - (sizeof kTemporaryMark - 1) - kRandomLength;
  if (name.size() > room) name.resize(room);
  return folder + "." + name + kTemporaryMark;
}

void RemoveSaveLeftovers(const std::string& target) {
  if (target.empty()) return;
  char buf[PATH_MAX];
  const std::string resolved = ::realpath(target.c_str(), buf) != nullptr ? std::string(buf) : target;
  RemoveLeftoverTemporaries(SaveTemporaryPrefix(resolved));
}

AtomicSaveFile::AtomicSaveFile(const std::string& target) : target_(target), resolved_(target) {
  if (target.empty()) throw FileError(FileError::Kind::Create, target, std::strerror(ENOENT));
  struct stat st {};
  if (::stat(target.c_str(), &st) == 0) {
    if (S_ISDIR(st.st_mode)) throw FileError(FileError::Kind::Create, target, std::strerror(EISDIR));
    if ((st.st_mode & S_IWUSR) == 0 || ::access(target.c_str(), W_OK) != 0) {
      throw FileError(FileError::Kind::ReadOnlyTarget, target, std::strerror(EACCES));
    }
    mode_ = st.st_mode & 07777;
    char buf[PATH_MAX];
    if (::realpath(target.c_str(), buf) != nullptr) resolved_ = buf;
  } else {
    mode_ = 0666 & ~CurrentUmask();
  }
  const std::string prefix = SaveTemporaryPrefix(resolved_);
  RemoveLeftoverTemporaries(prefix);
  std::string pattern = prefix + "XXXXXX";
  const int fd = ::mkstemp(pattern.data());
  if (fd < 0) throw FileError(FileError::Kind::Create, target, std::strerror(errno));
  // Held until the temporary is renamed or removed: it marks the file as belonging to a live save.  A file system
  // without locks only loses the removal of leftovers.
  (void)::flock(fd, LOCK_EX | LOCK_NB);
  tempPath_ = pattern;
  file_ = ::fdopen(fd, "w+b");
  if (file_ == nullptr) {
    const int err = errno;
    ::close(fd);
    ::unlink(tempPath_.c_str());
    throw FileError(FileError::Kind::Create, target, std::strerror(err));
  }
  std::setvbuf(file_, nullptr, _IOFBF, kBufferSize);
}

AtomicSaveFile::~AtomicSaveFile() { Discard(); }

void AtomicSaveFile::Discard() {
  if (file_ != nullptr) {
    std::fclose(file_);
    file_ = nullptr;
  }
  if (!committed_ && !tempPath_.empty()) {
    ::unlink(tempPath_.c_str());
    tempPath_.clear();
  }
}

void AtomicSaveFile::Prepare() {
  if (committed_ || prepared_) return;
  if (file_ == nullptr) throw FileError(FileError::Kind::Write, target_, std::strerror(EBADF));
  const auto fail = [this](int err) {
    Discard();
    throw FileError(FileError::Kind::Write, target_, std::strerror(err));
  };
  errno = 0;
  if (std::fflush(file_) != 0 || std::ferror(file_) != 0) fail(errno != 0 ? errno : EIO);
  const int fd = ::fileno(file_);
  if (::fsync(fd) != 0 && errno != EINVAL) fail(errno);
  if (::fchmod(fd, static_cast<mode_t>(mode_)) != 0) fail(errno);
  prepared_ = true;
}

void AtomicSaveFile::Commit() {
  if (committed_) return;
  Prepare();
  if (::rename(tempPath_.c_str(), resolved_.c_str()) != 0) {
    const int err = errno;
    Discard();
    throw FileError(FileError::Kind::Write, target_, std::strerror(err));
  }
  committed_ = true;
  tempPath_.clear();
  // The data and the mode are on disk already (fsync above); closing only gives back the descriptor and the lock.
  std::FILE* f = file_;
  file_ = nullptr;
  std::fclose(f);
}

void SaveFileAtomic(const std::string& target, const std::function<void(std::FILE*)>& writer) {
  AtomicSaveFile save(target);
  writer(save.file());
  save.Commit();
}

}  // namespace platform
