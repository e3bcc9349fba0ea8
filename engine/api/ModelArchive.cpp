#include "ModelArchive.h"

#include <zip.h>

#include <memory>
#include <stdexcept>

namespace KolvarLib {
namespace {

constexpr const char* kOpenFailed = "Unable to open zip file data.";
constexpr const char* kLocateFailed = "Unable to locate data in zip stream.";

struct ArchiveCloser {
  void operator()(zip_t* archive) const noexcept { zip_discard(archive); }
};
struct EntryCloser {
  void operator()(zip_file_t* entry) const noexcept { zip_fclose(entry); }
};
using ArchivePtr = std::unique_ptr<zip_t, ArchiveCloser>;
using EntryPtr = std::unique_ptr<zip_file_t, EntryCloser>;

}  // namespace

std::string ReadModelJson(const std::string& archivePath, const std::string& entryName) {
  int error = 0;
  const ArchivePtr archive(zip_open(archivePath.c_str(), ZIP_RDONLY, &error));
  if (!archive) throw std::runtime_error(kOpenFailed);

  const zip_int64_t index = zip_name_locate(archive.get(), entryName.c_str(), ZIP_FL_NOCASE);
  if (index < 0) throw std::runtime_error(kLocateFailed);
  zip_stat_t stat;
  zip_stat_init(&stat);
  if (zip_stat_index(archive.get(), static_cast<zip_uint64_t>(index), 0, &stat) != 0 ||
      (stat.valid & ZIP_STAT_SIZE) == 0 || stat.size > kMaxModelEntryBytes) {
    throw std::runtime_error(kLocateFailed);
  }

  const EntryPtr entry(zip_fopen_index(archive.get(), static_cast<zip_uint64_t>(index), 0));
  if (!entry) throw std::runtime_error(kLocateFailed);
  std::string text(static_cast<std::size_t>(stat.size), '\0');
  std::size_t done = 0;
  while (done < text.size()) {
    const zip_int64_t got = zip_fread(entry.get(), text.data() + done, text.size() - done);
    if (got <= 0) throw std::runtime_error(kLocateFailed);
    done += static_cast<std::size_t>(got);
  }
  // Reading on to the end of the entry makes libzip check its CRC; a damaged entry fails here.
  char extra = 0;
  if (zip_fread(entry.get(), &extra, 1) != 0) throw std::runtime_error(kLocateFailed);
  return text;
}

}  // namespace KolvarLib
