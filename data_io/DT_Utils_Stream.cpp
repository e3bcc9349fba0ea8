// Stored values, the stream data file probe and the clipboard put of stream data.

#include <sys/stat.h>

#include <cstdio>
#include <cstring>
#include <memory>

#include "ClipboardSink.h"
#include "DT_Utils.h"
#include "TextCodec.h"

namespace dt_utils_stream {

constexpr std::string_view kSignatureLE = "TURO StreamData 000 1.000";
// Must stay as long as kSignatureLE, because the length check in IsStreamDataFile measures against
// that one only.
constexpr std::string_view kSignatureBE = "TURO StreamData 001 1.000";
// The signature's count (4 bytes) and the 25 bytes of either signature.
constexpr long kSignatureFileBytes = 29;

// unique_ptr skips its deleter for a null pointer, so a failed fopen never reaches fclose.
struct FileCloser {
  void operator()(std::FILE* f) const { std::fclose(f); }
};

}  // namespace dt_utils_stream

double Read_StreamFloat(int32_t Size, TEndianTypes ByteOrder, const uint8_t*& Cursor) {
  const uint8_t* p = Cursor;
  // Advances before the size check, so a value of unsupported size is skipped and the next read
  // starts behind it. The caller must ensure that Size bytes are readable.
  Cursor += Size;
  if (Size != 4 && Size != 8) return 0.0;
  uint8_t bytes[8];
  std::memcpy(bytes, p, static_cast<std::size_t>(Size));
  // Reversing only for big-endian input presumes a little-endian host; with Size 4, bytes 0 and 3
  // swap, then 1 and 2.
  if (ByteOrder == end_BigEndian) {
    for (int i = 0, j = Size - 1; i < j; ++i, --j) std::swap(bytes[i], bytes[j]);
  }
  if (Size == 4) {
    float f = 0.0f;
    std::memcpy(&f, bytes, 4);
    return static_cast<double>(f);
  }
  double d = 0.0;
  std::memcpy(&d, bytes, 8);
  return d;
}

bool IsStreamDataFile(const std::string& FileName) {
  using namespace dt_utils_stream;
  try {
    struct stat st {};
    if (FileName.empty() || ::stat(FileName.c_str(), &st) != 0 || !S_ISREG(st.st_mode)) return false;
    if (st.st_size < kSignatureFileBytes) return false;
    std::unique_ptr<std::FILE, FileCloser> f(std::fopen(FileName.c_str(), "rb"));
    if (!f) return false;
    uint8_t count[4];
    if (std::fread(count, 1, 4, f.get()) != 4) return false;
    // The signature's count is little-endian in both byte orders of the format.
    const uint32_t n =
        uint32_t{count[0]} | uint32_t{count[1]} << 8 | uint32_t{count[2]} << 16 | uint32_t{count[3]} << 24;
    // Count bytes 19 00 00 00 (hex) give 25, the longest accepted, which keeps the read inside
    // text[32].
    if (n < 1 || n > kSignatureLE.size()) return false;
    char text[32];
    if (std::fread(text, 1, n, f.get()) != n) return false;
    const std::string_view signature(text, n);
    return platform::EqualsIgnoreAsciiCase(signature, kSignatureLE) ||
           platform::EqualsIgnoreAsciiCase(signature, kSignatureBE);
  } catch (...) {
    return false;
  }
}

void Put_DataStreamOnClipboard(platform::ClipboardSink& Sink, const MemoryByteStream& Stream, bool ClipboardIsOpen) {
  // Only a view of the stream's memory, so Stream must stay unchanged until PutBytes returns.
  const std::span<const uint8_t> bytes(Stream.Data(), Stream.DataSize());
  if (ClipboardIsOpen) {
    Sink.PutBytes(DataStreamClipboardFormat, bytes);
    return;
  }
  // Named so that it lives until after PutBytes; an unnamed temporary would end with its own
  // statement.
  const platform::ClipboardSinkScope scope(Sink);
  Sink.PutBytes(DataStreamClipboardFormat, bytes);
}
