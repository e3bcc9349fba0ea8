/*
 * Turns a QImage into the bytes of an uncompressed BMP file in memory. EncodeBmp checks its
 * arguments, brings the image to one 32-bit layout, writes headers and colour table, then packs
 * and appends one row at a time. BmpPalette supplies both the table in the file and the list
 * NearestIndex searches, so stored indices match their entries.
 */
#include "BmpWriter.h"

#include <array>
#include <stdexcept>

namespace platform {

namespace {

// Lowest byte first, as BMP fields need, whatever the byte order of the host: 54 in 4 bytes
// becomes 36 00 00 00 (hex).
void PutLE(std::vector<uint8_t>& out, uint32_t v, int bytes) {
  for (int i = 0; i < bytes; ++i) out.push_back(static_cast<uint8_t>(v >> (8 * i)));
}

// Compares squared RGB distances and ignores alpha. The strict comparison keeps the lower index on
// a tie; the start value lies above the largest possible distance, 3 * 255 * 255 = 195075.
int NearestIndex(const std::vector<uint32_t>& palette, QRgb c) {
  int best = 0;
  int bestDist = 1 << 30;
  for (size_t i = 0; i < palette.size(); ++i) {
    const int dr = qRed(c) - qRed(palette[i]);
    const int dg = qGreen(c) - qGreen(palette[i]);
    const int db = qBlue(c) - qBlue(palette[i]);
    const int d = dr * dr + dg * dg + db * db;
    if (d < bestDist) {
      bestDist = d;
      best = static_cast<int>(i);
      if (d == 0) break;
    }
  }
  return best;
}

}  // namespace

std::vector<uint32_t> BmpPalette(int bitCount) {
  std::vector<uint32_t> p;
  if (bitCount == 1) {
    p = {0xFF000000u, 0xFFFFFFFFu};
  } else if (bitCount == 4) {
    static constexpr std::array<uint32_t, 16> kVga = {0x000000, 0x800000, 0x008000, 0x808000, 0x000080, 0x800080,
                                                      0x008080, 0xC0C0C0, 0x808080, 0xFF0000, 0x00FF00, 0xFFFF00,
                                                      0x0000FF, 0xFF00FF, 0x00FFFF, 0xFFFFFF};
    for (uint32_t c : kVga) p.push_back(0xFF000000u | c);
  } else if (bitCount == 8) {
    // Blue runs fastest, so a cube colour sits at index 36 * r + 6 * g + b.
    for (int r = 0; r < 6; ++r)
      for (int g = 0; g < 6; ++g)
        for (int b = 0; b < 6; ++b) p.push_back(qRgb(r * 51, g * 51, b * 51));
    // 40 greys between the cube's grey steps.
    for (int i = 1; i <= 40; ++i) {
      // Truncated, from 6 (i = 1) to 248 (i = 40). No cube grey is repeated: i = 8 and 9 give 49
      // and 55, either side of 51.
      const int v = (255 * i) / 41;
      p.push_back(qRgb(v, v, v));
    }
  }
  return p;
}

std::vector<uint8_t> EncodeBmp(const QImage& image, int bitCount) {
  if (bitCount != 1 && bitCount != 4 && bitCount != 8 && bitCount != 16 && bitCount != 24 && bitCount != 32)
    throw std::invalid_argument("BMP: unsupported bit count");
  if (image.isNull()) throw std::invalid_argument("BMP: empty image");
  const QImage src = image.convertToFormat(QImage::Format_ARGB32);
  const int w = src.width();
  const int h = src.height();
  const std::vector<uint32_t> palette = BmpPalette(bitCount);
  // Rounds the row up to whole 32-bit words: 3 pixels at 24 bits are 72 bits, so 12 bytes, the
  // last 3 of them padding.
  const uint32_t rowBytes = ((static_cast<uint32_t>(w) * bitCount + 31) / 32) * 4;
  const uint32_t headerBytes = 14 + 40 + 4 * static_cast<uint32_t>(palette.size());
  // Summed in 64 bits because the header field holds only 32; a wrapped sum would pass the check
  // below.
  const uint64_t fileSize = headerBytes + static_cast<uint64_t>(rowBytes) * static_cast<uint64_t>(h);
  if (fileSize > 0xFFFFFFFFull) throw std::invalid_argument("BMP: image too large");
  std::vector<uint8_t> out;
  out.reserve(static_cast<size_t>(fileSize));
  out.push_back('B');
  out.push_back('M');
  PutLE(out, static_cast<uint32_t>(fileSize), 4);
  PutLE(out, 0, 4);
  PutLE(out, headerBytes, 4);
  PutLE(out, 40, 4);
  PutLE(out, static_cast<uint32_t>(w), 4);
  PutLE(out, static_cast<uint32_t>(h), 4);  // positive: bottom-up rows
  PutLE(out, 1, 2);
  PutLE(out, static_cast<uint32_t>(bitCount), 2);
  PutLE(out, 0, 4);  // BI_RGB
  PutLE(out, rowBytes * static_cast<uint32_t>(h), 4);
  PutLE(out, 3780, 4);  // 96 dpi in pixels per metre
  PutLE(out, 3780, 4);
  PutLE(out, static_cast<uint32_t>(palette.size()), 4);
  PutLE(out, 0, 4);
  for (uint32_t c : palette) {
    out.push_back(static_cast<uint8_t>(qBlue(c)));
    out.push_back(static_cast<uint8_t>(qGreen(c)));
    out.push_back(static_cast<uint8_t>(qRed(c)));
    out.push_back(0);
  }
  std::vector<uint8_t> row(rowBytes);
  for (int y = h - 1; y >= 0; --y) {
    // The 1-bit and 4-bit cases OR into the row, so the previous row's bits must go first; this
    // also keeps the padding zero.
    std::fill(row.begin(), row.end(), 0);
    const auto* line = reinterpret_cast<const QRgb*>(src.constScanLine(y));
    for (int x = 0; x < w; ++x) {
      const QRgb c = line[x];
      switch (bitCount) {
        case 1:
          // The leftmost pixel takes the highest bit: x = 10 sets 0x20 in byte 1.
          if (NearestIndex(palette, c) != 0) row[x / 8] |= static_cast<uint8_t>(0x80 >> (x % 8));
          break;
        case 4:
          row[x / 2] |= static_cast<uint8_t>(NearestIndex(palette, c) << (x % 2 == 0 ? 4 : 0));
          break;
        case 8:
          row[x] = static_cast<uint8_t>(NearestIndex(palette, c));
          break;
        case 16: {
          // Keeps the top 5 bits of each channel, so white becomes 0x7FFF; the low byte is stored
          // first.
          const uint16_t v = static_cast<uint16_t>(((qRed(c) >> 3) << 10) | ((qGreen(c) >> 3) << 5) | (qBlue(c) >> 3));
          row[2 * x] = static_cast<uint8_t>(v & 0xFF);
          row[2 * x + 1] = static_cast<uint8_t>(v >> 8);
          break;
        }
        case 24:
          row[3 * x] = static_cast<uint8_t>(qBlue(c));
          row[3 * x + 1] = static_cast<uint8_t>(qGreen(c));
          row[3 * x + 2] = static_cast<uint8_t>(qRed(c));
          break;
        default:
          row[4 * x] = static_cast<uint8_t>(qBlue(c));
          row[4 * x + 1] = static_cast<uint8_t>(qGreen(c));
          row[4 * x + 2] = static_cast<uint8_t>(qRed(c));
          row[4 * x + 3] = static_cast<uint8_t>(qAlpha(c));
          break;
      }
    }
    out.insert(out.end(), row.begin(), row.end());
  }
  return out;
}

}  // namespace platform
