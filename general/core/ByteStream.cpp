/*
 * Moves bytes to and from an owned memory block or a stdio file, and turns file failures into
 * EStreamError. A memory stream keeps size, position and capacity apart, so it can shrink or empty
 * without giving up its block. A file stream is opened either for reading or as an atomic save; a
 * save reaches its target through Commit, and destroying it earlier drops the written data.
 */
#include "ByteStream.h"

#include <sys/stat.h>

#include <cerrno>
#include <cstdlib>
#include <new>

#include "SaveFileAtomic.h"
#include "W_Utils.h"

namespace {
constexpr std::size_t kFileBufferSize = 64 * 1024;
}

std::size_t MemoryBackedStream::Read(void* buffer, std::size_t count) {
  // Remaining() is 0 when a seek has gone past the end, so the subtraction cannot wrap and such a
  // read returns 0.
  const std::size_t n = count < Remaining() ? count : Remaining();
  if (n > 0) std::memcpy(buffer, data_ + pos_, n);
  pos_ += n;
  return n;
}

MemoryByteStream::~MemoryByteStream() { std::free(data_); }

void MemoryByteStream::Grow(std::size_t needed) {
  // Doubling keeps repeated small writes cheap: an empty stream that needs 1000 bytes goes 256,
  // 512, 1024. Near SIZE_MAX the loop takes needed itself, as doubling would overflow.
  std::size_t cap = capacity_ < 256 ? 256 : capacity_;
  while (cap < needed) cap = cap > (SIZE_MAX / 2) ? needed : cap * 2;
  Reallocate(cap);
}

void MemoryByteStream::Reserve(std::size_t capacity) {
  if (capacity > capacity_) Reallocate(capacity);
}

void MemoryByteStream::Reallocate(std::size_t capacity) {
  // The result stays in p until checked; on failure data_ still owns the old block and the
  // destructor frees it.
  void* p = std::realloc(data_, capacity);
  if (p == nullptr) throw std::bad_alloc();
  data_ = static_cast<uint8_t*>(p);
  capacity_ = capacity;
}

void MemoryByteStream::SetSize(int64_t size) {
  const std::size_t n = size < 0 ? 0 : static_cast<std::size_t>(size);
  if (n > capacity_) Grow(n);
  // Bytes past the old size may be left over from earlier, longer contents, so growth clears them.
  if (n > size_) std::memset(data_ + size_, 0, n - size_);
  size_ = n;
  if (pos_ > size_) pos_ = size_;
}

void MemoryByteStream::Clear() {
  size_ = 0;
  pos_ = 0;
}

std::unique_ptr<FileByteStream> FileByteStream::OpenRead(const std::string& fileName) {
  std::unique_ptr<FileByteStream> s(new FileByteStream());
  s->fileName_ = fileName;
  s->file_ = std::fopen(fileName.c_str(), "rb");
  struct stat st {};
  if (s->file_ == nullptr) throw EStreamError::CannotOpen(fileName, std::strerror(errno));
  // fopen can succeed on a directory, so the file type is checked here; on a throw, s closes the
  // file.
  if (::fstat(::fileno(s->file_), &st) != 0 || !S_ISREG(st.st_mode)) {
    throw EStreamError::CannotOpen(fileName, std::strerror(S_ISDIR(st.st_mode) ? EISDIR : EINVAL));
  }
  std::setvbuf(s->file_, nullptr, _IOFBF, kFileBufferSize);
  s->size_ = static_cast<int64_t>(st.st_size);
  return s;
}

std::unique_ptr<FileByteStream> FileByteStream::CreateSave(const std::string& fileName) {
  std::unique_ptr<FileByteStream> s(new FileByteStream());
  s->fileName_ = fileName;
  try {
    s->save_ = std::make_unique<platform::AtomicSaveFile>(fileName);
  } catch (const platform::FileError& e) {
    throw EStreamError::CannotCreate(fileName, e.what());
  }
  // The FILE is borrowed from save_, which is why the destructor closes file_ only when there is
  // no save.
  s->file_ = s->save_->file();
  return s;
}

FileByteStream::~FileByteStream() {
  if (save_ == nullptr && file_ != nullptr) std::fclose(file_);
  // An uncommitted save removes its temporary in the AtomicSaveFile destructor.
}

std::size_t FileByteStream::Read(void* buffer, std::size_t count) {
  if (file_ == nullptr || count == 0) return 0;
  const std::size_t n = std::fread(buffer, 1, count, file_);
  pos_ += static_cast<int64_t>(n);
  return n;
}

void FileByteStream::Write(const void* buffer, std::size_t count) {
  if (save_ == nullptr || file_ == nullptr) throw EStreamError("Stream write error");
  if (count == 0) return;
  if (std::fwrite(buffer, 1, count, file_) != count) {
    throw EStreamError("Stream write error on \"" + fileName_ + "\". " + std::strerror(errno));
  }
  pos_ += static_cast<int64_t>(count);
  if (pos_ > size_) size_ = pos_;
}

void FileByteStream::Seek(int64_t position) {
  if (file_ == nullptr) return;
  if (position < 0) position = 0;
  if (position == pos_) return;
  if (::fseeko(file_, static_cast<off_t>(position), SEEK_SET) != 0) {
    throw EStreamError("Stream seek error on \"" + fileName_ + "\". " + std::strerror(errno));
  }
  pos_ = position;
}

void FileByteStream::Commit() {
  if (save_ == nullptr || committed_) return;
  try {
    save_->Commit();
  } catch (const platform::FileError& e) {
    // The handle is dropped on failure as well as success, so later reads return 0 and writes
    // throw.
    file_ = nullptr;
    throw EStreamError::CannotCreate(fileName_, e.what());
  }
  file_ = nullptr;
  committed_ = true;
}

int64_t TStream_WriteCounter::Position() const { throw EStreamError::SeekNotImplemented(); }

void TStream_WriteCounter::Seek(int64_t /*position*/) { throw EStreamError::SeekNotImplemented(); }
