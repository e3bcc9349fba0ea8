#pragma once

// The enhanced metafile format as EmfCanvas writes it and MetafileReader reads it.  All numbers here are on
// disk and never change.
//
// Layout (little endian): records {type u32, size in bytes u32 (a multiple of 4, at least 8), parameters}.  The
// first is EMR_HEADER: rclBounds (the picture in device pixels, inclusive), rclFrame (the picture in 0.01 mm at
// 96 dpi), signature " EMF", version 0x00010000, total bytes, number of records, number of handles (table size
// including the reserved slot 0), reserved, description length in UTF-16 units and its offset, palette entries 0,
// szlDevice 1920 x 1080 px and szlMillimeters 508 x 286 (a fixed reference device, so files are byte-stable), no
// pixel format, no OpenGL, szlMicrometers; then the description "Dunmar\0Vantu\0\0" in UTF-16LE.  The last record
// is EMR_EOF.  Objects are created into the slot their record names (1 and up); stock objects are 0x80000000 + n.

#include <cstdint>

namespace platform::emf {

inline constexpr uint32_t kSignature = 0x464D4520u;  // " EMF"
inline constexpr uint32_t kVersion = 0x00010000u;
inline constexpr uint32_t kHeaderBytes = 108;  // with both header extensions
inline constexpr uint32_t kMinHeaderBytes = 88;
inline constexpr int32_t kDevicePixelsX = 1920;
inline constexpr int32_t kDevicePixelsY = 1080;
inline constexpr int32_t kDeviceMillimetersX = 508;
inline constexpr int32_t kDeviceMillimetersY = 286;
// rclFrame is in 0.01 mm, from the picture's size at 96 dpi.
inline constexpr double kFrameUnitsPerPixel = 2540.0 / 96.0;
inline constexpr uint32_t kMinRecordBytes = 8;
inline constexpr uint32_t kStockObject = 0x80000000u;
inline constexpr uint32_t GM_COMPATIBLE = 1;

// Record types.
inline constexpr uint32_t EMR_HEADER = 1;
inline constexpr uint32_t EMR_POLYBEZIER = 2;
inline constexpr uint32_t EMR_POLYGON = 3;
inline constexpr uint32_t EMR_POLYLINE = 4;
inline constexpr uint32_t EMR_POLYPOLYLINE = 7;
inline constexpr uint32_t EMR_POLYPOLYGON = 8;
inline constexpr uint32_t EMR_SETWINDOWEXTEX = 9;
inline constexpr uint32_t EMR_SETWINDOWORGEX = 10;
inline constexpr uint32_t EMR_SETVIEWPORTEXTEX = 11;
inline constexpr uint32_t EMR_SETVIEWPORTORGEX = 12;
inline constexpr uint32_t EMR_EOF = 14;
inline constexpr uint32_t EMR_SETPIXELV = 15;
inline constexpr uint32_t EMR_SETMAPMODE = 17;
inline constexpr uint32_t EMR_SETBKMODE = 18;
inline constexpr uint32_t EMR_SETPOLYFILLMODE = 19;
inline constexpr uint32_t EMR_SETROP2 = 20;
inline constexpr uint32_t EMR_SETSTRETCHBLTMODE = 21;
inline constexpr uint32_t EMR_SETTEXTALIGN = 22;
inline constexpr uint32_t EMR_SETTEXTCOLOR = 24;
inline constexpr uint32_t EMR_SETBKCOLOR = 25;
inline constexpr uint32_t EMR_MOVETOEX = 27;
inline constexpr uint32_t EMR_INTERSECTCLIPRECT = 30;
inline constexpr uint32_t EMR_SAVEDC = 33;
inline constexpr uint32_t EMR_RESTOREDC = 34;
inline constexpr uint32_t EMR_SELECTOBJECT = 37;
inline constexpr uint32_t EMR_CREATEPEN = 38;
inline constexpr uint32_t EMR_CREATEBRUSHINDIRECT = 39;
inline constexpr uint32_t EMR_DELETEOBJECT = 40;
inline constexpr uint32_t EMR_ELLIPSE = 42;
inline constexpr uint32_t EMR_RECTANGLE = 43;
inline constexpr uint32_t EMR_ROUNDRECT = 44;
inline constexpr uint32_t EMR_ARC = 45;
inline constexpr uint32_t EMR_CHORD = 46;
inline constexpr uint32_t EMR_CREATEPALETTE = 49;
inline constexpr uint32_t EMR_LINETO = 54;
inline constexpr uint32_t EMR_GDICOMMENT = 70;
inline constexpr uint32_t EMR_STRETCHDIBITS = 81;
inline constexpr uint32_t EMR_EXTCREATEFONTINDIRECTW = 82;
inline constexpr uint32_t EMR_EXTTEXTOUTA = 83;
inline constexpr uint32_t EMR_EXTTEXTOUTW = 84;
inline constexpr uint32_t EMR_POLYBEZIER16 = 85;
inline constexpr uint32_t EMR_POLYGON16 = 86;
inline constexpr uint32_t EMR_POLYLINE16 = 87;
inline constexpr uint32_t EMR_POLYPOLYLINE16 = 90;
inline constexpr uint32_t EMR_POLYPOLYGON16 = 91;
inline constexpr uint32_t EMR_CREATEMONOBRUSH = 93;
inline constexpr uint32_t EMR_CREATEDIBPATTERNBRUSHPT = 94;
inline constexpr uint32_t EMR_EXTCREATEPEN = 95;

// Sizes of fixed records and parts.
inline constexpr uint32_t kLogFontWBytes = 92;
inline constexpr uint32_t kFaceUnits = 32;
inline constexpr uint32_t kEofBytes = 20;

}  // namespace platform::emf
