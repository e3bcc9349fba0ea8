#pragma once

// Byte-level pieces shared by the metafile writers and the reader: where written bytes go (memory or a file),
// little-endian record building, and a bounded little-endian cursor for reading.  Qt-free.

#include <cstdint>
#include <cstdio>
#include <cstring>
#include <span>
#include <stdexcept>
#include <string>
#include <vector>

namespace platform {

// Where a metafile writer puts its bytes: appended in order, with header fields overwritten at the end, when the
// totals are known.
class MetafileSink {
 public:
  MetafileSink() = default;
  MetafileSink(const MetafileSink&) = delete;
  MetafileSink& operator=(const MetafileSink&) = delete;
  virtual ~MetafileSink() = default;

  virtual void append(const uint8_t* data, size_t size) = 0;
  // Replaces bytes already appended; offset + size must not pass size().
  virtual void overwrite(size_t offset, const uint8_t* data, size_t size) = 0;
  virtual size_t size() const = 0;
};

class MemoryMetafileSink final : public MetafileSink {
 public:
  // capacity: bytes to reserve for the file up front.
  explicit MemoryMetafileSink(size_t capacity = 0) { bytes_.reserve(capacity); }
  void append(const uint8_t* data, size_t size) override { bytes_.insert(bytes_.end(), data, data + size); }
  void overwrite(size_t offset, const uint8_t* data, size_t size) override;
  size_t size() const override { return bytes_.size(); }
  const std::vector<uint8_t>& bytes() const { return bytes_; }
  std::vector<uint8_t> take() { return std::move(bytes_); }

 private:
  std::vector<uint8_t> bytes_;
};

// Writes to an open, seekable file (the temporary of an atomic save); a failed write or seek throws FileError
// with the path.  The file must outlive the sink.
class FileMetafileSink final : public MetafileSink {
 public:
  FileMetafileSink(std::FILE* file, std::string path) : file_(file), path_(std::move(path)) {}
  void append(const uint8_t* data, size_t size) override;
  void overwrite(size_t offset, const uint8_t* data, size_t size) override;
  size_t size() const override { return size_; }

 private:
  [[noreturn]] void fail() const;

  std::FILE* const file_;
  const std::string path_;
  size_t size_ = 0;
};

// A record being built: little-endian fields appended to a byte buffer that is reused between records.
class LeBytes {
 public:
  void clear() { bytes_.clear(); }
  size_t size() const { return bytes_.size(); }
  const uint8_t* data() const { return bytes_.data(); }
  void reserve(size_t n) { bytes_.reserve(n); }
  void u8(uint8_t v) { bytes_.push_back(v); }
  void u16(uint16_t v) {
    bytes_.push_back(static_cast<uint8_t>(v));
    bytes_.push_back(static_cast<uint8_t>(v >> 8));
  }
  void i16(int16_t v) { u16(static_cast<uint16_t>(v)); }
  void u32(uint32_t v) {
    u16(static_cast<uint16_t>(v));
    u16(static_cast<uint16_t>(v >> 16));
  }
  void i32(int32_t v) { u32(static_cast<uint32_t>(v)); }
  void append(const void* data, size_t size) {
    const auto* p = static_cast<const uint8_t*>(data);
    bytes_.insert(bytes_.end(), p, p + size);
  }
  // Zero bytes up to the next multiple of `alignment`.
  void pad(size_t alignment) {
    while (bytes_.size() % alignment != 0) bytes_.push_back(0);
  }
  void setU32(size_t offset, uint32_t v) {
    for (int i = 0; i < 4; ++i) bytes_[offset + static_cast<size_t>(i)] = static_cast<uint8_t>(v >> (8 * i));
  }
  // Room for n more bytes at the end, to be filled through the returned pointer (hot loops).
  uint8_t* grow(size_t n) {
    const size_t at = bytes_.size();
    bytes_.resize(at + n);
    return bytes_.data() + at;
  }

 private:
  std::vector<uint8_t> bytes_;
};

inline void StoreLe16(uint8_t* p, uint16_t v) {
  p[0] = static_cast<uint8_t>(v);
  p[1] = static_cast<uint8_t>(v >> 8);
}

// Damaged or unreadable metafile bytes; what() says what was wrong.
class MetafileFormatError : public std::runtime_error {
 public:
  using std::runtime_error::runtime_error;
};

// Reads little-endian fields from a span; every read checks the bytes left first and throws MetafileFormatError
// past the end.
class LeCursor {
 public:
  explicit LeCursor(std::span<const uint8_t> bytes) : bytes_(bytes) {}
  size_t position() const { return pos_; }
  size_t left() const { return bytes_.size() - pos_; }
  std::span<const uint8_t> rest() const { return bytes_.subspan(pos_); }
  void need(size_t n) const {
    if (n > left()) throw MetafileFormatError("record shorter than its fields");
  }
  void skip(size_t n) {
    need(n);
    pos_ += n;
  }
  void seek(size_t offset) {
    if (offset > bytes_.size()) throw MetafileFormatError("offset beyond the record");
    pos_ = offset;
  }
  uint8_t u8() {
    need(1);
    return bytes_[pos_++];
  }
  uint16_t u16() {
    need(2);
    const uint16_t v = static_cast<uint16_t>(bytes_[pos_] | (bytes_[pos_ + 1] << 8));
    pos_ += 2;
    return v;
  }
  int16_t i16() { return static_cast<int16_t>(u16()); }
  uint32_t u32() {
    const uint32_t lo = u16();
    return lo | (static_cast<uint32_t>(u16()) << 16);
  }
  int32_t i32() { return static_cast<int32_t>(u32()); }
  std::span<const uint8_t> bytes(size_t n) {
    need(n);
    const std::span<const uint8_t> s = bytes_.subspan(pos_, n);
    pos_ += n;
    return s;
  }

 private:
  std::span<const uint8_t> bytes_;
  size_t pos_ = 0;
};

}  // namespace platform
