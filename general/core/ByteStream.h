#pragma once

#include <cstdint>
#include <cstdio>
#include <cstring>
#include <memory>
#include <string>

namespace platform {
class AtomicSaveFile;
}

// Byte sinks and sources under the versioned stream: a growable memory block, a read-only view of another
// memory block, a buffered file and a counter of written bytes.  Positions and sizes are 64-bit byte counts.
// A stream object is used by one thread at a time.
class ByteStream {
 public:
  virtual ~ByteStream() = default;
  ByteStream() = default;
  ByteStream(const ByteStream&) = delete;
  ByteStream& operator=(const ByteStream&) = delete;

  // Reads up to count bytes at the position; returns how many were read (fewer at the end of the stream).
  virtual std::size_t Read(void* buffer, std::size_t count) = 0;
  // Writes count bytes at the position, growing the stream as needed; raises EStreamError on failure.
  virtual void Write(const void* buffer, std::size_t count) = 0;
  virtual int64_t Position() const = 0;
  // Absolute positions only; positions beyond the end are allowed (a later write fills the gap with zeros).
  virtual void Seek(int64_t position) = 0;
  virtual int64_t Size() const = 0;
  // Sets the size where the stream has one to set (growable memory); ignored elsewhere.
  virtual void SetSize(int64_t /*size*/) {}
};

// Common base of the two memory streams: the bytes, their count and the position, read inline without a
// virtual call (the versioned stream's fast path).
class MemoryBackedStream : public ByteStream {
 public:
  const uint8_t* Data() const { return data_; }
  std::size_t DataSize() const { return size_; }
  std::size_t Pos() const { return pos_; }
  std::size_t Remaining() const { return pos_ < size_ ? size_ - pos_ : 0; }

  // Copies count bytes that the caller has checked to be there.
  void ReadChecked(void* buffer, std::size_t count) {
    if (count != 0) std::memcpy(buffer, data_ + pos_, count);
    pos_ += count;
  }
  void SkipChecked(std::size_t count) { pos_ += count; }

  std::size_t Read(void* buffer, std::size_t count) override;
  int64_t Position() const override { return static_cast<int64_t>(pos_); }
  void Seek(int64_t position) override { pos_ = position < 0 ? 0 : static_cast<std::size_t>(position); }
  int64_t Size() const override { return static_cast<int64_t>(size_); }

 protected:
  uint8_t* data_ = nullptr;
  std::size_t size_ = 0;
  std::size_t pos_ = 0;
};

// A growable memory stream that owns its block (the platform's memory stream).
class MemoryByteStream final : public MemoryBackedStream {
 public:
  MemoryByteStream() = default;
  ~MemoryByteStream() override;

  uint8_t* Memory() { return data_; }
  const uint8_t* Memory() const { return data_; }

  void Write(const void* buffer, std::size_t count) override {
    if (count == 0) return;
    const std::size_t end = pos_ + count;
    if (end > capacity_) Grow(end);
    if (pos_ > size_) std::memset(data_ + size_, 0, pos_ - size_);
    std::memcpy(data_ + pos_, buffer, count);
    pos_ = end;
    if (end > size_) size_ = end;
  }
  void SetSize(int64_t size) override;
  void Clear();  // size 0, position 0
  // Makes room for at least capacity bytes in one allocation (a writer that knows roughly how much follows
  // spares the copies of repeated growth); size and contents stay.
  void Reserve(std::size_t capacity);
  // Writing in place (TWFieldWriter): Room makes room for at least count bytes at the position (zeros fill a gap
  // between the end and the position, as Write does; the size stays) and returns the end of the room; Written takes count bytes
  // the caller has put at the position into the stream and moves the position past them.  Memory() may move in
  // Room, never in Written.
  uint8_t* Room(std::size_t count) {
    const std::size_t end = pos_ + count;
    if (end > capacity_) Grow(end);
    if (pos_ > size_) std::memset(data_ + size_, 0, pos_ - size_);
    return data_ + capacity_;
  }
  void Written(std::size_t count) {
    pos_ += count;
    if (pos_ > size_) size_ = pos_;
  }

 private:
  void Grow(std::size_t needed);
  void Reallocate(std::size_t capacity);
  std::size_t capacity_ = 0;
};

// A buffered file: read-only on an existing file, or write (and read) on the temporary of an atomic save.
class FileByteStream final : public ByteStream {
 public:
  // Opens an existing file for reading; raises EStreamError "Cannot open file ..." with the system's reason.
  static std::unique_ptr<FileByteStream> OpenRead(const std::string& fileName);
  // Starts an atomic save of fileName; raises EStreamError "Cannot create file ..." (a read-only target too).
  static std::unique_ptr<FileByteStream> CreateSave(const std::string& fileName);
  ~FileByteStream() override;

  std::size_t Read(void* buffer, std::size_t count) override;
  void Write(const void* buffer, std::size_t count) override;
  int64_t Position() const override { return pos_; }
  void Seek(int64_t position) override;
  int64_t Size() const override { return size_; }

  bool IsSave() const { return save_ != nullptr; }
  // Renames the written temporary over the target; raises EStreamError on failure.  Without it, destroying the
  // stream leaves the target unchanged.
  void Commit();
  bool Committed() const { return committed_; }

 private:
  FileByteStream() = default;
  std::string fileName_;
  std::FILE* file_ = nullptr;
  std::unique_ptr<platform::AtomicSaveFile> save_;
  int64_t pos_ = 0;
  int64_t size_ = 0;
  bool committed_ = false;
};

// Counts the bytes written to it and discards them; reads give nothing; it has no position, so asking for one
// or seeking raises EStreamError "Seek not implemented".
class TStream_WriteCounter final : public ByteStream {
 public:
  int64_t NumBytes = 0;

  std::size_t Read(void* /*buffer*/, std::size_t /*count*/) override { return 0; }
  void Write(const void* /*buffer*/, std::size_t count) override { NumBytes += static_cast<int64_t>(count); }
  int64_t Position() const override;
  void Seek(int64_t position) override;
  int64_t Size() const override { return NumBytes; }
  void SetSize(int64_t size) override { NumBytes = size < 0 ? 0 : size; }
};
