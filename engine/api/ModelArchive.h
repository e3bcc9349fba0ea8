#pragma once

// The model archive "<name>.bin": a zip archive holding the JSON text of a column model as the entry
// "<name>.json".

#include <cstdint>
#include <string>

namespace KolvarLib {

// Largest JSON entry a model archive may hold.  The biggest real model (unpacked data on the full grid) is a
// few tens of MB; the cap keeps a hostile archive from making the engine allocate gigabytes.
constexpr std::uint64_t kMaxModelEntryBytes = 256ull * 1024 * 1024;

// Reads the entry entryName of the zip archive archivePath and returns its bytes (c_str() puts the zero byte
// behind them).  The entry is found by its full name within the archive with letters compared without regard to
// case; an entry inside a folder of the archive does not match a bare name.  Stored and deflated entries are read.
// Throws std::runtime_error:
//   "Unable to open zip file data."        the file is missing, unreadable or not a zip archive;
//   "Unable to locate data in zip stream." no such entry, its size is unknown or above kMaxModelEntryBytes (checked
//                                          before anything is allocated), or it cannot be extracted completely
//                                          and intact.
std::string ReadModelJson(const std::string& archivePath, const std::string& entryName);

}  // namespace KolvarLib
