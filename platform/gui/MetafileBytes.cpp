/*
 * Implements the patching of bytes already written, for a memory and a file sink, and the file
 * sink's appending and error reporting.
 */
#include "MetafileBytes.h"

#include <cerrno>

#include "SaveFileAtomic.h"

namespace platform {

void MemoryMetafileSink::overwrite(size_t offset, const uint8_t* data, size_t size) {
  // Compared by subtraction, since offset + size could wrap around.
  if (offset > bytes_.size() || size > bytes_.size() - offset) throw std::logic_error("overwrite past the end");
  std::memcpy(bytes_.data() + offset, data, size);
}

void FileMetafileSink::fail() const {
  // A failed call may leave errno at 0; EIO then stands in.
  const int error = errno != 0 ? errno : EIO;
  throw FileError(FileError::Kind::Write, path_, std::strerror(error));
}

void FileMetafileSink::append(const uint8_t* data, size_t size) {
  if (size != 0 && std::fwrite(data, 1, size, file_) != size) fail();
  size_ += size;
}

void FileMetafileSink::overwrite(size_t offset, const uint8_t* data, size_t size) {
  if (offset > size_ || size > size_ - offset) throw std::logic_error("overwrite past the end");
  if (std::fseek(file_, static_cast<long>(offset), SEEK_SET) != 0) fail();
  if (size != 0 && std::fwrite(data, 1, size, file_) != size) fail();
  // Back to the end, so the next append doesn't overwrite earlier bytes.
  if (std::fseek(file_, 0, SEEK_END) != 0) fail();
}

}  // namespace platform
