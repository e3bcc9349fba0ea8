#pragma once

// The model archive "<name>.bin": a zip archive holding the JSON text of a column model as the entry
// "<name>.json".

#include <cstddef>
#include <cstdint>
#include <string>

namespace KolvarLib {

// Largest JSON entry a model archive may hold.  The biggest real model (unpacked data on the full grid) is a
// few tens of MB; the cap keeps a hostile archive from making the engine allocate gigabytes.
constexpr std::uint64_t kMaxModelEntryBytes = 256ull * 1024 * 1024;

// Reads the entry entryName of the zip archive archivePath and returns its bytes (c_str() puts the zero byte
// behind them).  The entry is found by its full name within the archive with letters compared without regard to
// case; an entry inside a folder of the archive does not match a bare name.  Stored and deflated entries are read.
// The text's values are counted while it is inflated (JsonTextCounter), so an entry that holds more than the JSON
// tree's budget (JsonTree::kMaxValues) is refused as soon as the count passes it, long before its bytes are all
// held.  Throws std::runtime_error:
//   "Unable to open zip file data."        the file is missing, unreadable or not a zip archive;
//   "Unable to locate data in zip stream." no such entry, its size is unknown or above kMaxModelEntryBytes (checked
//                                          before anything is allocated), or it cannot be extracted completely
//                                          and intact;
// and ModelTooLarge ("Model data exceed the memory budget.") for an entry over the budget.
std::string ReadModelJson(const std::string& archivePath, const std::string& entryName);

// As ReadModelJson, for an archive held in memory (size bytes at data; not copied, only read during the call).
std::string ReadModelJsonFromMemory(const void* data, std::size_t size, const std::string& entryName);

}  // namespace KolvarLib
