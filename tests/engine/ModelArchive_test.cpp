/*
 * Exercises reading one named JSON entry out of a zip archive, from a file and from a block of
 * memory. Successful reads are compared with the exact text that went in, while failures go
 * through small helpers that turn the exception into its message. Two messages cover the failures:
 * one for data that does not open as a zip, the other for an entry that cannot be delivered. Tests
 * that write files construct a TempFolder first and then use bare relative names. Archives come
 * from the generator, the program folder, the fuzzer seeds, the zip tool and a libzip source that
 * makes up its data.
 */
#include "ModelArchive.h"

#include <zip.h>

#include <gtest/gtest.h>

#include <algorithm>
#include <cstdlib>
#include <cstring>
#include <filesystem>
#include <stdexcept>
#include <string>

#include "EngineSettings.h"
#include "ModelGenerator.h"
#include "ModelParameters.h"
#include "ModelTestSupport.h"
#include "ModelValidation.h"
#include "OutsidePrograms.h"

namespace KolvarLib {
namespace {

using modeltest::TempFolder;

constexpr const char* kOpenFailed = "Unable to open zip file data.";
// Expected for a missing entry, and equally for one whose data are damaged or whose size is above
// the cap.
constexpr const char* kLocateFailed = "Unable to locate data in zip stream.";

// An empty result means the read succeeded, so comparing with an expected message also catches a
// missing failure. Exceptions of other types are not caught here and fail the test.
std::string ErrorOf(const std::string& archive, const std::string& entry) {
  try {
    ReadModelJson(archive, entry);
  } catch (const std::runtime_error& e) {
    return e.what();
  }
  return "";
}

std::string ErrorOfMemory(const std::string& bytes) {
  try {
    ReadModelJsonFromMemory(bytes.data(), bytes.size(), "Vantu8.json");
  } catch (const std::runtime_error& e) {
    return e.what();
  }
  return "";
}

// A libzip source that produces `size` blanks without holding them in memory.
struct BlankSource {
  zip_uint64_t size = 0;
  zip_uint64_t position = 0;
  zip_error_t error{};

  static zip_int64_t Callback(void* state, void* data, zip_uint64_t length, zip_source_cmd_t command) {
    auto* self = static_cast<BlankSource*>(state);
    switch (command) {
      case ZIP_SOURCE_OPEN:
        // Rewinding here lets libzip open the source more than once and get the full data each
        // time.
        self->position = 0;
        return 0;
      case ZIP_SOURCE_READ: {
        // Clamped to what is left: with size 1000 and a length of 8192 the first read gives 1000
        // and the next gives 0, which libzip takes as the end of the data.
        const zip_uint64_t n = std::min(length, self->size - self->position);
        std::memset(data, ' ', n);
        self->position += n;
        return static_cast<zip_int64_t>(n);
      }
      case ZIP_SOURCE_CLOSE:
      case ZIP_SOURCE_FREE:
        // Nothing to release: the state belongs to the caller of zip_source_function.
        return 0;
      case ZIP_SOURCE_STAT: {
        auto* stat = static_cast<zip_stat_t*>(data);
        zip_stat_init(stat);
        stat->size = self->size;
        // libzip uses only the stat fields flagged in valid, so the size would be ignored without
        // this bit.
        stat->valid |= ZIP_STAT_SIZE;
        return sizeof(zip_stat_t);
      }
      case ZIP_SOURCE_ERROR:
        return zip_error_to_data(&self->error, data, length);
      case ZIP_SOURCE_SUPPORTS:
        // The list must end with -1. Seeking is not offered, so libzip reads the source from front
        // to back.
        return zip_source_make_command_bitmap(ZIP_SOURCE_OPEN, ZIP_SOURCE_READ, ZIP_SOURCE_CLOSE, ZIP_SOURCE_STAT,
                                              ZIP_SOURCE_ERROR, ZIP_SOURCE_FREE, -1);
      default:
        zip_error_set(&self->error, ZIP_ER_OPNOTSUPP, 0);
        return -1;
    }
  }
};

// The ASSERT macros need a void function, and a failing one leaves only this function; the calling
// test runs on.
void WriteBlankArchive(const std::string& path, const std::string& entry, zip_uint64_t size) {
  int error = 0;
  zip_t* za = zip_open(path.c_str(), ZIP_CREATE | ZIP_TRUNCATE, &error);
  ASSERT_NE(za, nullptr);
  // Must live until zip_close returns, because libzip keeps only a pointer to it and pulls the
  // data during the close.
  BlankSource blanks;
  blanks.size = size;
  zip_error_init(&blanks.error);
  zip_source_t* source = zip_source_function(za, &BlankSource::Callback, &blanks);
  ASSERT_NE(source, nullptr);
  const zip_int64_t index = zip_file_add(za, entry.c_str(), source, 0);
  ASSERT_GE(index, 0);
  ASSERT_EQ(zip_set_file_compression(za, static_cast<zip_uint64_t>(index), ZIP_CM_DEFLATE, 1), 0);
  ASSERT_EQ(zip_close(za), 0);
}

TEST(ModelArchive, ReadsTheEntryOfEveryShippedArchive) {
  for (const std::string& name : modelgen::ShippedModelNames()) {
    SCOPED_TRACE(name);
    const std::string text = ReadModelJson((modeltest::ProgramFolder() / (name + ".bin")).string(), name + ".json");
    EXPECT_EQ(text, modelgen::ModelJson(modelgen::MakeShippedModel(name)));
    EXPECT_EQ(text.c_str()[text.size()], '\0');
  }
}

TEST(ModelArchive, FindsTheEntryByItsFullNameIgnoringCase) {
  const TempFolder folder;
  const std::string json = modelgen::ModelJson(modelgen::MakeShippedModel("Vantu8"));
  // The wanted entry is second, so a reader that simply took the first entry would fail.
  modelgen::WriteZipArchive("upper.bin", {{"other.txt", "x"}, {"VANTU8.JSON", json}});
  EXPECT_EQ(ReadModelJson("upper.bin", "Vantu8.json"), json);
  EXPECT_EQ(ReadModelJson("upper.bin", "vantu8.Json"), json);

  modelgen::WriteZipArchive("folder.bin", {{"data/Vantu8.json", json}});
  // The folder is part of the entry's name, so the bare file name does not match.
  EXPECT_EQ(ErrorOf("folder.bin", "Vantu8.json"), kLocateFailed);
  EXPECT_EQ(ErrorOf("upper.bin", "Vantu16.json"), kLocateFailed);
  // A mere prefix of an entry's name is no match either.
  EXPECT_EQ(ErrorOf("upper.bin", "Vantu8.jso"), kLocateFailed);
}

TEST(ModelArchive, ZeroLengthEntryGivesAnEmptyText) {
  const TempFolder folder;
  modelgen::WriteZipArchive("empty.bin", {{"Vantu8.json", ""}});
  const std::string text = ReadModelJson("empty.bin", "Vantu8.json");
  EXPECT_TRUE(text.empty());
  EXPECT_EQ(text.c_str()[0], '\0');
}

TEST(ModelArchive, FilesThatAreNoZipArchivesAreRejected) {
  const TempFolder folder;
  modeltest::WriteBytes("text.bin", "{\"flo\": 50}\n");
  modeltest::WriteBytes("empty.bin", "");
  std::filesystem::create_directory("dir.bin");
  const std::string good = modeltest::ReadBytes(modeltest::ProgramFolder() / "Vantu8.bin");
  // A zip's central directory stands at its end, so the first half has none and already fails to
  // open.
  modeltest::WriteBytes("cut.bin", good.substr(0, good.size() / 2));
  for (const char* name : {"text.bin", "empty.bin", "dir.bin", "missing.bin", "cut.bin", ""}) {
    SCOPED_TRACE(name);
    EXPECT_EQ(ErrorOf(name, "Vantu8.json"), kOpenFailed);
  }
}

TEST(ModelArchive, DamagedEntryDataIsNotReturned) {
  const TempFolder folder;
  std::string bytes = modeltest::ReadBytes(modeltest::ProgramFolder() / "Vantu8.bin");
  // A byte in the middle of the deflated data: the inflation or the CRC check fails.
  bytes[bytes.size() / 2] = static_cast<char>(bytes[bytes.size() / 2] ^ 0x5a);
  modeltest::WriteBytes("damaged.bin", bytes);
  // The directory at the end is intact, so the archive opens and the failure comes from the entry.
  EXPECT_EQ(ErrorOf("damaged.bin", "Vantu8.json"), kLocateFailed);
}

TEST(ModelArchive, EntryAboveTheCapIsRefusedBeforeItIsRead) {
  const TempFolder folder;
  WriteBlankArchive("big.bin", "Vantu8.json", 300ull * 1024 * 1024);
  EXPECT_EQ(ErrorOf("big.bin", "Vantu8.json"), kLocateFailed);
  // The same writer with 1000 bytes reads back, which shows that the size caused the refusal
  // above.
  WriteBlankArchive("small.bin", "Vantu8.json", 1000);
  EXPECT_EQ(ReadModelJson("small.bin", "Vantu8.json"), std::string(1000, ' '));
}

// An archive held in memory reads as the same file does: the seeds of the archive fuzzer are small valid models,
// and any cut of one is no archive.
TEST(ModelArchive, ArchivesInMemoryReadAsTheirFiles) {
  const std::filesystem::path seeds = std::filesystem::path(VANTU_SOURCE_DIR) / "tests/fuzz/seeds/fuzz_model_archive";
  int count = 0;
  for (const auto& entry : std::filesystem::directory_iterator(seeds)) {
    SCOPED_TRACE(entry.path().filename().string());
    ++count;
    const std::string bytes = modeltest::ReadBytes(entry.path());
    const std::string text = ReadModelJsonFromMemory(bytes.data(), bytes.size(), "Vantu8.json");
    EXPECT_EQ(text, ReadModelJson(entry.path().string(), "Vantu8.json"));
    const ModelParameters model(text.c_str());
    EXPECT_NO_THROW(ValidateModelParameters(model, EngineSettings()));
    try {
      (void)ReadModelJsonFromMemory(bytes.data(), bytes.size() / 2, "Vantu8.json");
      ADD_FAILURE() << "a cut archive was read";
    } catch (const std::runtime_error& e) {
      EXPECT_STREQ(e.what(), kOpenFailed);
    }
  }
  // Keeps the test from passing on a folder with no or too few seeds.
  EXPECT_GE(count, 3);
  EXPECT_EQ(ErrorOfMemory(""), kOpenFailed);
}

TEST(ModelArchive, ArchivesOfTheDebianZipToolAreRead) {
  const std::string zip = outside::kZip.name;
  // A missing tool fails the test instead of skipping it.
  ASSERT_EQ(std::system(("command -v " + zip + " >/dev/null 2>&1").c_str()), 0) << outside::Missing(outside::kZip);
  const TempFolder folder;
  const std::string json = modelgen::ModelJson(modelgen::MakeShippedModel("Vantu16"));
  modeltest::WriteBytes("Vantu16.json", json);
  // Option -9 deflates and -0 stores, so both compression methods are read.
  ASSERT_EQ(
      std::system((zip + " -q -9 deflated.bin Vantu16.json && " + zip + " -q -0 stored.bin Vantu16.json").c_str()), 0);
  EXPECT_EQ(ReadModelJson("deflated.bin", "Vantu16.json"), json);
  EXPECT_EQ(ReadModelJson("stored.bin", "Vantu16.json"), json);
}

}  // namespace
}  // namespace KolvarLib
