#include "ModelArchive.h"

#include <zip.h>

#include <algorithm>
#include <memory>
#include <stdexcept>
#include <vector>

#include "EngineExceptions.h"
#include "JsonAccess.h"

namespace KolvarLib {
namespace {

constexpr const char* kOpenFailed = "Unable to open zip file data.";
constexpr const char* kLocateFailed = "Unable to locate data in zip stream.";
// Bytes inflated at a time between two checks of the value budget.
constexpr std::size_t kReadChunk = 64 * 1024;

struct ArchiveCloser {
  void operator()(zip_t* archive) const noexcept { zip_discard(archive); }
};
struct EntryCloser {
  void operator()(zip_file_t* entry) const noexcept { zip_fclose(entry); }
};
using ArchivePtr = std::unique_ptr<zip_t, ArchiveCloser>;
using EntryPtr = std::unique_ptr<zip_file_t, EntryCloser>;

std::string ReadEntry(zip_t* archive, const std::string& entryName) {
  const zip_int64_t index = zip_name_locate(archive, entryName.c_str(), ZIP_FL_NOCASE);
  if (index < 0) throw std::runtime_error(kLocateFailed);
  zip_stat_t stat;
  zip_stat_init(&stat);
  if (zip_stat_index(archive, static_cast<zip_uint64_t>(index), 0, &stat) != 0 || (stat.valid & ZIP_STAT_SIZE) == 0 ||
      stat.size > kMaxModelEntryBytes) {
    throw std::runtime_error(kLocateFailed);
  }

  const EntryPtr entry(zip_fopen_index(archive, static_cast<zip_uint64_t>(index), 0));
  if (!entry) throw std::runtime_error(kLocateFailed);
  const auto size = static_cast<std::size_t>(stat.size);
  // Reserved, not filled: only the pages the text really reaches are taken, so an entry refused half-way by the
  // budget has cost no more than the part read.
  std::string text;
  text.reserve(size);
  JsonTextCounter counter;
  std::vector<char> chunk(kReadChunk);
  while (text.size() < size) {
    const zip_int64_t got = zip_fread(entry.get(), chunk.data(), std::min(chunk.size(), size - text.size()));
    if (got <= 0) throw std::runtime_error(kLocateFailed);
    const auto n = static_cast<std::size_t>(got);
    counter.Feed(chunk.data(), n);
    if (counter.Values() > JsonTree::kMaxValues) throw ModelTooLarge();
    text.append(chunk.data(), n);
  }
  // Reading on to the end of the entry makes libzip check its CRC; a damaged entry fails here.
  char extra = 0;
  if (zip_fread(entry.get(), &extra, 1) != 0) throw std::runtime_error(kLocateFailed);
  return text;
}

}  // namespace

std::string ReadModelJson(const std::string& archivePath, const std::string& entryName) {
  int error = 0;
  const ArchivePtr archive(zip_open(archivePath.c_str(), ZIP_RDONLY, &error));
  if (!archive) throw std::runtime_error(kOpenFailed);
  return ReadEntry(archive.get(), entryName);
}

std::string ReadModelJsonFromMemory(const void* data, std::size_t size, const std::string& entryName) {
  // libzip opens an empty buffer as an archive without entries; as a file it is no archive at all.
  if (data == nullptr || size == 0) throw std::runtime_error(kOpenFailed);
  zip_error_t error;
  zip_error_init(&error);
  zip_source_t* source = zip_source_buffer_create(data, size, 0, &error);
  if (source == nullptr) {
    zip_error_fini(&error);
    throw std::runtime_error(kOpenFailed);
  }
  zip_t* opened = zip_open_from_source(source, ZIP_RDONLY, &error);
  zip_error_fini(&error);
  if (opened == nullptr) {
    zip_source_free(source);  // still ours when the open failed
    throw std::runtime_error(kOpenFailed);
  }
  const ArchivePtr archive(opened);  // owns the source from here on
  return ReadEntry(archive.get(), entryName);
}

}  // namespace KolvarLib
