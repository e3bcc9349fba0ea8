#pragma once

#include <bit>
#include <cstdint>
#include <cstring>
#include <memory>
#include <string>
#include <string_view>
#include <vector>

#include "ByteStream.h"

namespace data_io_test {

inline constexpr std::string_view kSignatureLE = "TURO StreamData 000 1.000";
inline constexpr std::string_view kSignatureBE = "TURO StreamData 001 1.000";
inline constexpr std::string_view kBrokenStream =
    "File reading error due to a broken data-stream.\r\nPlease contact us.";

// Writes stream data byte by byte in either byte order, so tests can build what the program's writer never
// writes (big-endian files, damaged counts).  The signature's own count is always little-endian.
class StreamBytes {
 public:
  explicit StreamBytes(bool bigEndian = false) : big_(bigEndian) {}

  StreamBytes& Signature(std::string_view text) {
    PutLE(static_cast<uint32_t>(text.size()));
    bytes_.append(text);
    return *this;
  }
  // The signature of the chosen byte order.
  StreamBytes& Signature() { return Signature(big_ ? kSignatureBE : kSignatureLE); }
  StreamBytes& Int32(int32_t n) {
    Put(static_cast<uint32_t>(n), 4);
    return *this;
  }
  StreamBytes& String(std::string_view text) {
    Int32(static_cast<int32_t>(text.size()));
    bytes_.append(text);
    return *this;
  }
  StreamBytes& Doubles(const std::vector<double>& values) {
    for (const double v : values) Put(std::bit_cast<uint64_t>(v), 8);
    return *this;
  }
  StreamBytes& Singles(const std::vector<double>& values) {
    for (const double v : values) Put(std::bit_cast<uint32_t>(static_cast<float>(v)), 4);
    return *this;
  }
  // A block: [start identifier] byte count, the values [end identifier].
  StreamBytes& Block(const std::vector<double>& values,
                     bool singles = false,
                     std::string_view start = "Data",
                     std::string_view end = "Data_End") {
    if (!start.empty()) String(start);
    Int32(static_cast<int32_t>(values.size() * (singles ? 4 : 8)));
    singles ? Singles(values) : Doubles(values);
    if (!end.empty()) String(end);
    return *this;
  }
  StreamBytes& Raw(std::string_view bytes) {
    bytes_.append(bytes);
    return *this;
  }
  const std::string& Bytes() const { return bytes_; }

 private:
  void PutLE(uint32_t v) {
    for (int i = 0; i < 4; ++i) bytes_.push_back(static_cast<char>((v >> (8 * i)) & 0xFF));
  }
  void Put(uint64_t v, int width) {
    for (int i = 0; i < width; ++i) {
      const int shift = big_ ? 8 * (width - 1 - i) : 8 * i;
      bytes_.push_back(static_cast<char>((v >> shift) & 0xFF));
    }
  }

  bool big_ = false;
  std::string bytes_;
};

inline std::unique_ptr<MemoryByteStream> ToMemoryStream(const std::string& bytes) {
  auto stream = std::make_unique<MemoryByteStream>();
  stream->Write(bytes.data(), bytes.size());
  stream->Seek(0);
  return stream;
}

// The header of the test files: block identifiers of the data block, doubles.
inline constexpr const char* kDataIdentHeader = "StartString_Data=Data\r\nEndString_Data=Data_End\r\n";

}  // namespace data_io_test
