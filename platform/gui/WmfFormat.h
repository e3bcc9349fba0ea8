#pragma once

// The Windows metafile format as WmfCanvas writes it and MetafileReader reads it.  All numbers here are on disk
// and never change.
//
// Layout (little endian, sizes in 16-bit words):
//   placeable header, 22 bytes: key 0x9AC6CDD7 (u32), hmf 0 (u16), bounding box left, top, right, bottom (i16),
//     units per inch (u16; 96 when written), reserved 0 (u32), checksum = XOR of the ten words before it (u16);
//   META_HEADER, 9 words: type 1, header size 9, version 0x0300, file size in words (u32, without the placeable
//     header), number of objects (the peak of live objects), largest record in words (u32), 0;
//   records: size in words (u32, at least 3), function (u16), parameters in the published order (for most
//     records the reverse of the drawing call's: y before x, bottom-right before top-left);
//   META_EOF (size 3, function 0).
// Coordinates are int16.  Objects go into a table whose slot is the lowest free one at creation; SELECTOBJECT and
// DELETEOBJECT name the slot.

#include <cstdint>

namespace platform::wmf {

inline constexpr uint32_t kPlaceableKey = 0x9AC6CDD7u;
inline constexpr uint32_t kPlaceableBytes = 22;
inline constexpr uint16_t kPlaceableUnitsPerInch = 96;
inline constexpr uint16_t kHeaderWords = 9;
inline constexpr uint16_t kVersion = 0x0300;
inline constexpr uint16_t kVersion1 = 0x0100;  // accepted when read
inline constexpr uint16_t kMemoryMetafile = 1;
inline constexpr uint16_t kDiskMetafile = 2;  // accepted when read
inline constexpr uint32_t kMinRecordWords = 3;
// Points of one POLYLINE or POLYGON record: longer ones are split.
inline constexpr uint32_t kMaxRecordPoints = 32767;

// Record functions.
inline constexpr uint16_t META_EOF = 0x0000;
inline constexpr uint16_t META_SAVEDC = 0x001E;
inline constexpr uint16_t META_SETBKMODE = 0x0102;
inline constexpr uint16_t META_SETMAPMODE = 0x0103;
inline constexpr uint16_t META_SETROP2 = 0x0104;
inline constexpr uint16_t META_SETPOLYFILLMODE = 0x0106;
inline constexpr uint16_t META_SETSTRETCHBLTMODE = 0x0107;
inline constexpr uint16_t META_RESTOREDC = 0x0127;
inline constexpr uint16_t META_SELECTOBJECT = 0x012D;
inline constexpr uint16_t META_SETTEXTALIGN = 0x012E;
inline constexpr uint16_t META_DIBCREATEPATTERNBRUSH = 0x0142;
inline constexpr uint16_t META_DELETEOBJECT = 0x01F0;
inline constexpr uint16_t META_CREATEPATTERNBRUSH = 0x01F9;
inline constexpr uint16_t META_SETBKCOLOR = 0x0201;
inline constexpr uint16_t META_SETTEXTCOLOR = 0x0209;
inline constexpr uint16_t META_SETWINDOWORG = 0x020B;
inline constexpr uint16_t META_SETWINDOWEXT = 0x020C;
inline constexpr uint16_t META_SETVIEWPORTORG = 0x020D;
inline constexpr uint16_t META_SETVIEWPORTEXT = 0x020E;
inline constexpr uint16_t META_OFFSETWINDOWORG = 0x020F;
inline constexpr uint16_t META_LINETO = 0x0213;
inline constexpr uint16_t META_MOVETO = 0x0214;
inline constexpr uint16_t META_CREATEPENINDIRECT = 0x02FA;
inline constexpr uint16_t META_CREATEFONTINDIRECT = 0x02FB;
inline constexpr uint16_t META_CREATEBRUSHINDIRECT = 0x02FC;
inline constexpr uint16_t META_CREATEPALETTE = 0x00F7;
inline constexpr uint16_t META_POLYGON = 0x0324;
inline constexpr uint16_t META_POLYLINE = 0x0325;
inline constexpr uint16_t META_INTERSECTCLIPRECT = 0x0416;
inline constexpr uint16_t META_ELLIPSE = 0x0418;
inline constexpr uint16_t META_RECTANGLE = 0x041B;
inline constexpr uint16_t META_SETPIXEL = 0x041F;
inline constexpr uint16_t META_TEXTOUT = 0x0521;
inline constexpr uint16_t META_POLYPOLYGON = 0x0538;
inline constexpr uint16_t META_ROUNDRECT = 0x061C;
inline constexpr uint16_t META_ESCAPE = 0x0626;
inline constexpr uint16_t META_CREATEREGION = 0x06FF;
inline constexpr uint16_t META_ARC = 0x0817;
inline constexpr uint16_t META_CHORD = 0x0830;
inline constexpr uint16_t META_EXTTEXTOUT = 0x0A32;
inline constexpr uint16_t META_DIBSTRETCHBLT = 0x0B41;
inline constexpr uint16_t META_STRETCHDIB = 0x0F43;

// ESCAPE function of a comment.
inline constexpr uint16_t MFCOMMENT = 15;

}  // namespace platform::wmf

namespace platform::gdi {

// Values of the Windows drawing state shared by both metafile formats (on disk).
inline constexpr uint16_t TRANSPARENT = 1;
inline constexpr uint16_t OPAQUE = 2;
inline constexpr uint16_t MM_TEXT = 1;
inline constexpr uint16_t MM_ISOTROPIC = 7;
inline constexpr uint16_t MM_ANISOTROPIC = 8;
inline constexpr uint16_t ALTERNATE = 1;
inline constexpr uint16_t COLORONCOLOR = 3;
inline constexpr uint16_t R2_NOT = 6;
inline constexpr uint16_t R2_XORPEN = 7;
inline constexpr uint16_t R2_NOTXORPEN = 10;
inline constexpr uint16_t R2_COPYPEN = 13;
// Pen styles PS_SOLID 0 .. PS_NULL 5 are the PenStyle ordinals.
inline constexpr uint16_t PS_SOLID = 0;
inline constexpr uint16_t PS_NULL = 5;
inline constexpr uint16_t PS_STYLE_MASK = 0x000F;
inline constexpr uint16_t BS_SOLID = 0;
inline constexpr uint16_t BS_NULL = 1;
inline constexpr uint16_t FW_NORMAL = 400;
inline constexpr uint16_t FW_BOLD = 700;
inline constexpr uint16_t DIB_RGB_COLORS = 0;
inline constexpr uint32_t BI_RGB = 0;
inline constexpr uint32_t BITMAPINFOHEADER_SIZE = 40;
// Raster operations of picture records, by copy mode.
inline constexpr uint32_t SRCCOPY = 0x00CC0020u;
inline constexpr uint32_t SRCPAINT = 0x00EE0086u;
inline constexpr uint32_t SRCAND = 0x008800C6u;
inline constexpr uint32_t SRCINVERT = 0x00660046u;
inline constexpr uint32_t ETO_GLYPH_INDEX = 0x0010;

}  // namespace platform::gdi
