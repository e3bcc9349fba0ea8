#pragma once

// The rich-text block: our own document format, stored as the bytes of the annotation text stream's inner
// rich-text block (behind the signature "Mertan TuroEditor 000 1.000") and wherever else a document is kept.
// Little endian; string = Int32 byte count + UTF-8; Boolean 1 byte; Double 8 bytes; colour 4 bytes (TColor).
//
//   "VRTD"  Int32 version (1)  colour background
//   Int32 text-style count, each:      name, face, Double size (points), Int32 style bits (1 bold, 2 italic,
//                                      4 underline, 8 strike-out), colour, colour background, Int32 charset,
//                                      Boolean standard
//   Int32 paragraph-style count, each: name, Int32 alignment (0 left, 1 right, 2 centre, 3 justify), Int32 left,
//                                      right and first-line indent, space before, space after (screen pixels),
//                                      Int32 line spacing (percent), colour background, Int32 default text style
//   Int32 paragraph count, each:       Int32 paragraph style, Int32 item count, each item: Int32 kind (0 text,
//                                      1 picture), text, Int32 text style, tag; a picture continues with
//                                      Int32 format (RtPictureFormat), name, Int32 vertical alignment
//                                      (RtPictureAlign), Int32 byte count, the bytes
//
// Reading is bounded: every count and length is checked against the bytes left (each element against its
// smallest size) before anything is allocated; a negative or too large count, a truncated field or an unknown
// item kind make the whole block unreadable.  A style index that names no style reads as 0, an unknown alignment,
// picture format or picture alignment as the first value.  Bytes that do not start with "VRTD" (documents of the
// Windows program carry another format there) are not ours.  Qt-free; no shared state.

#include <cstdint>
#include <optional>
#include <span>
#include <string>
#include <vector>

#include "RtContent.h"

namespace platform {

inline constexpr char kRtDocMagic[] = "VRTD";  // the first four bytes
inline constexpr int32_t kRtDocVersion = 1;

// True when the bytes begin with "VRTD".
bool HasRtDocMagic(std::span<const uint8_t> bytes);
// The block of content as stored (content is written as it is; RtContent::normalize gives the canonical form).
std::vector<uint8_t> EncodeRtDoc(const RtContent& content);
// The content of a block, normalised; nothing for bytes without the magic, of another version, or damaged
// (error, when given, says why).
std::optional<RtContent> DecodeRtDoc(std::span<const uint8_t> bytes, std::string* error = nullptr);

}  // namespace platform
