#pragma once

#include <cstdint>
#include <optional>
#include <string>
#include <vector>

namespace platform {

// Drive kinds keep the Windows numbers that callers compare with: 0 the path does not resolve, 2 removable,
// 3 fixed, 4 network.
enum class DriveKind : int { Unknown = 0, Removable = 2, Fixed = 3, Network = 4 };

// The kind of the file system that holds `path`: network for NFS, SMB/CIFS, AFS, 9P, Ceph and sshfs mounts,
// removable when the backing block device reports itself removable, fixed otherwise.
DriveKind DriveKindOf(const std::string& path);

// Test seam: while set, DriveKindOf answers through `fn`.
using DriveKindFn = DriveKind (*)(const std::string& path);
void SetDriveKindOverrideForTests(DriveKindFn fn);

// Read-only: the owner write bit is clear.  Set clears every write bit; Clear sets the owner write bit.
// Both act on the file a link resolves to and return the read-only state afterwards (false for a missing file).
bool IsFileReadOnly(const std::string& path);
bool SetFileReadOnly(const std::string& path);
bool ClearFileReadOnly(const std::string& path);

// Modification time (st_mtim) in nanoseconds since the epoch, and size in bytes; empty for a missing file.
std::optional<int64_t> FileModificationTimeNs(const std::string& path);
std::optional<int64_t> FileSizeOf(const std::string& path);

// Regular files of `folder` whose names do not start with '.', matching `pattern` ("*", "*.vcb" ...; the
// extension compared ignoring ASCII case), sorted by name ignoring ASCII case.  Names without the folder.
std::vector<std::string> ListPlainFiles(const std::string& folder, const std::string& pattern);

// True for a name that a plain listing keeps: not empty, not starting with '.'.
bool IsPlainFileName(const std::string& name);

}  // namespace platform
