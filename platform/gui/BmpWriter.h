#pragma once

// Our own BMP encoder (BITMAPFILEHEADER + BITMAPINFOHEADER, bottom-up rows padded to 4 bytes) for 1, 4, 8, 16 (555),
// 24 and 32 bits per pixel.  The indexed depths use fixed palettes - black and white; the 16 standard VGA colours;
// a 6 x 6 x 6 colour cube followed by 40 greys - and take the nearest palette colour per pixel, without dithering.
// 32-bit files keep the alpha channel (a transparent background stays transparent).  Qt-free callers never see
// it; GUI thread or any thread (QImage only).

#include <QImage>

#include <cstdint>
#include <vector>

namespace platform {

// The palette of an indexed depth (1, 4 or 8 bits): 2, 16 or 256 entries as 0xAARRGGBB; empty for other depths.
std::vector<uint32_t> BmpPalette(int bitCount);
// The image as BMP bytes of bitCount bits per pixel (1, 4, 8, 16, 24 or 32; other values raise
// std::invalid_argument).  A null image raises as well.
std::vector<uint8_t> EncodeBmp(const QImage& image, int bitCount);

}  // namespace platform
