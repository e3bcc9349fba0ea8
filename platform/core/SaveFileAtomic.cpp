#include "SaveFileAtomic.h"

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

}  // namespace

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
  std::string pattern = FolderOf(resolved_) + ".vantu-save-XXXXXX";
  const int fd = ::mkstemp(pattern.data());
  if (fd < 0) throw FileError(FileError::Kind::Create, target, std::strerror(errno));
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

void AtomicSaveFile::Commit() {
  if (committed_) return;
  if (file_ == nullptr) throw FileError(FileError::Kind::Write, target_, std::strerror(EBADF));
  const auto fail = [this](int err) {
    Discard();
    throw FileError(FileError::Kind::Write, target_, std::strerror(err));
  };
  if (std::fflush(file_) != 0 || std::ferror(file_) != 0) fail(errno != 0 ? errno : EIO);
  const int fd = ::fileno(file_);
  if (::fsync(fd) != 0 && errno != EINVAL) fail(errno);
  if (::fchmod(fd, static_cast<mode_t>(mode_)) != 0) fail(errno);
  FILE* f = file_;
  file_ = nullptr;
  if (std::fclose(f) != 0) fail(errno);
  if (::rename(tempPath_.c_str(), resolved_.c_str()) != 0) fail(errno);
  committed_ = true;
  tempPath_.clear();
}

void SaveFileAtomic(const std::string& target, const std::function<void(std::FILE*)>& writer) {
  AtomicSaveFile save(target);
  writer(save.file());
  save.Commit();
}

}  // namespace platform
