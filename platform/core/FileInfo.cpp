/*
 * Answers questions about files through stat and related calls: drive kind, read-only state, time,
 * size and folder listings. The drive kind comes from a test override if one is set, otherwise
 * from the file-system magic, then the mount type, then the removable flag of the block device.
 * Nothing is cached, so answers reflect the disk at the moment of the call.
 */
#include "FileInfo.h"

#include <dirent.h>
#include <sys/stat.h>
#include <sys/statfs.h>
#include <sys/sysmacros.h>

#include <algorithm>
#include <atomic>
#include <fstream>
#include <sstream>

#include "TextCodec.h"

namespace platform {
namespace {

// Null means that the system is asked. Atomic, so one thread may set it while another reads it.
std::atomic<DriveKindFn> driveKindOverride{nullptr};

bool IsNetworkMagic(int64_t type) {
  // Magic numbers of linux/magic.h and of the SMB2/CIFS clients.
  switch (static_cast<uint32_t>(type)) {
    case 0x6969u:      // NFS
    case 0x517Bu:      // SMB
    case 0xFF534D42u:  // CIFS
    case 0xFE534D42u:  // SMB2
    case 0x5346414Fu:  // AFS
    case 0x01021997u:  // 9P
    case 0x00C36400u:  // Ceph
      return true;
    default:
      return false;
  }
}

// The file-system type of the mount whose device is `dev`, from /proc/self/mountinfo.
std::string MountTypeOf(dev_t dev) {
  std::ifstream in("/proc/self/mountinfo");
  std::string line;
  const std::string wanted = std::to_string(major(dev)) + ":" + std::to_string(minor(dev));
  while (std::getline(in, line)) {
    std::istringstream fields(line);
    std::string id, parent, devField;
    fields >> id >> parent >> devField;
    if (devField != wanted) continue;
    // The number of optional fields before the dash varies, so the type is found by the separator
    // and not by position: "29 1 8:2 / / rw shared:1 - ext4 /dev/sda2 rw" gives "ext4" for device
    // 8:2.
    const auto dash = line.find(" - ");
    if (dash == std::string::npos) continue;
    std::istringstream rest(line.substr(dash + 3));
    std::string type;
    rest >> type;
    return type;
  }
  return {};
}

bool IsRemovableDevice(dev_t dev) {
  const std::string base = "/sys/dev/block/" + std::to_string(major(dev)) + ":" + std::to_string(minor(dev));
  // A partition has no "removable" entry of its own; its disk is the parent folder.
  for (const char* rel : {"/removable", "/../removable"}) {
    std::ifstream in(base + rel);
    int value = 0;
    // The first file that yields a number decides. A mount without a block device has neither file
    // and so counts as not removable.
    if (in >> value) return value == 1;
  }
  return false;
}

DriveKind SystemDriveKindOf(const std::string& path) {
  struct stat st {};
  if (path.empty() || ::stat(path.c_str(), &st) != 0) return DriveKind::Unknown;
  struct statfs fs {};
  if (::statfs(path.c_str(), &fs) == 0 && IsNetworkMagic(static_cast<int64_t>(fs.f_type))) return DriveKind::Network;
  // FUSE file systems share one magic number, so sshfs can be recognised only by its mount type.
  // This also covers a failed statfs.
  const std::string type = MountTypeOf(st.st_dev);
  if (type == "fuse.sshfs" || type == "sshfs" || type == "nfs" || type == "nfs4" || type == "cifs" || type == "smb3") {
    return DriveKind::Network;
  }
  if (IsRemovableDevice(st.st_dev)) return DriveKind::Removable;
  return DriveKind::Fixed;
}

// Only a leading star is a wildcard: "*.vcb" compares the tail ".vcb", so "A.VCB" matches, while
// "a*.vcb" is compared literally. "*.*" also accepts names without a dot, as on Windows.
bool MatchesPattern(const std::string& name, const std::string& pattern) {
  if (pattern.empty() || pattern == "*" || pattern == "*.*") return true;
  if (pattern.size() > 1 && pattern[0] == '*') {
    const std::string tail = pattern.substr(1);
    return name.size() >= tail.size() && EqualsIgnoreAsciiCase(name.substr(name.size() - tail.size()), tail);
  }
  return EqualsIgnoreAsciiCase(name, pattern);
}

}  // namespace

DriveKind DriveKindOf(const std::string& path) {
  const DriveKindFn fn = driveKindOverride.load();
  if (fn != nullptr) return fn(path);
  return SystemDriveKindOf(path);
}

void SetDriveKindOverrideForTests(DriveKindFn fn) { driveKindOverride = fn; }

bool IsFileReadOnly(const std::string& path) {
  struct stat st {};
  if (path.empty() || ::stat(path.c_str(), &st) != 0) return false;
  // Looks at the mode bit alone, not at whether this process may write the file.
  return (st.st_mode & S_IWUSR) == 0;
}

bool SetFileReadOnly(const std::string& path) {
  struct stat st {};
  if (path.empty() || ::stat(path.c_str(), &st) != 0) return false;
  // The mask 07777 drops the file-type bits and keeps the special ones; mode 0644 becomes 0444.
  if (::chmod(path.c_str(), st.st_mode & 07777 & ~static_cast<mode_t>(S_IWUSR | S_IWGRP | S_IWOTH)) != 0) {
    return false;
  }
  return IsFileReadOnly(path);
}

bool ClearFileReadOnly(const std::string& path) {
  struct stat st {};
  if (path.empty() || ::stat(path.c_str(), &st) != 0) return false;
  ::chmod(path.c_str(), (st.st_mode & 07777) | S_IWUSR);
  // Here false is the successful outcome, and true means that the owner write bit is still clear.
  return IsFileReadOnly(path);
}

std::optional<int64_t> FileModificationTimeNs(const std::string& path) {
  struct stat st {};
  if (path.empty() || ::stat(path.c_str(), &st) != 0) return std::nullopt;
  return static_cast<int64_t>(st.st_mtim.tv_sec) * 1000000000 + st.st_mtim.tv_nsec;
}

std::optional<int64_t> FileSizeOf(const std::string& path) {
  struct stat st {};
  if (path.empty() || ::stat(path.c_str(), &st) != 0) return std::nullopt;
  return static_cast<int64_t>(st.st_size);
}

bool IsPlainFileName(const std::string& name) { return !name.empty() && name[0] != '.'; }

std::vector<std::string> ListPlainFiles(const std::string& folder, const std::string& pattern) {
  std::vector<std::string> names;
  DIR* dir = ::opendir(folder.empty() ? "." : folder.c_str());
  if (dir == nullptr) return names;
  // For an empty folder the base stays empty, so the names resolve against the current folder that
  // was opened above.
  std::string base = folder;
  if (!base.empty() && base.back() != '/') base.push_back('/');
  while (const dirent* entry = ::readdir(dir)) {
    const std::string name = entry->d_name;
    if (!IsPlainFileName(name) || !MatchesPattern(name, pattern)) continue;
    struct stat st {};
    // stat follows links: a link to a regular file is listed, a dangling one is skipped.
    if (::stat((base + name).c_str(), &st) != 0 || !S_ISREG(st.st_mode)) continue;
    names.push_back(name);
  }
  ::closedir(dir);
  // Names that differ only in ASCII case compare equal, and their relative order is then
  // unspecified.
  std::sort(names.begin(), names.end(),
            [](const std::string& a, const std::string& b) { return CompareIgnoreAsciiCase(a, b) < 0; });
  return names;
}

}  // namespace platform
