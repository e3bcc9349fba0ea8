#pragma once

#include <cstdint>
#include <string>
#include <string_view>

namespace platform {

// Text held by the Qt-free code is UTF-8.  8-bit text from files written on Windows is not always UTF-8: the
// decoder keeps every valid UTF-8 sequence (RFC 3629: no overlong forms, no surrogates, nothing above U+10FFFF)
// and takes each byte of an invalid sequence as a Windows-1252 character.  The five bytes that code page leaves
// undefined (0x81, 0x8D, 0x8F, 0x90, 0x9D) become the C1 control code points of the same value.

// True when the bytes are valid UTF-8 throughout.
bool IsValidUtf8(std::string_view bytes);

// UTF-8 of 8-bit text: valid UTF-8 kept, every other byte decoded as Windows-1252.
std::string DecodeText8(std::string_view bytes);

// Every byte as Windows-1252.
std::string Windows1252ToUtf8(std::string_view bytes);

// UTF-8 of UTF-16 bytes in the given byte order (no BOM handling): surrogate pairs are joined, an unpaired
// surrogate becomes U+FFFD, an odd last byte is dropped.
std::string Utf16ToUtf8(std::string_view bytes, bool bigEndian);

// Windows-1252 bytes of UTF-8 text; code points outside the code page become `replacement`.
std::string Utf8ToWindows1252(std::string_view utf8, char replacement = '?');

// The code point that a Windows-1252 byte stands for.
char32_t Windows1252ToCodePoint(unsigned char byte);

// Code points of 8-bit text, decoded as DecodeText8 does.
std::u32string Utf8ToCodePoints(std::string_view utf8);
std::string CodePointsToUtf8(std::u32string_view codePoints);
void AppendUtf8(std::string& out, char32_t codePoint);

// Decodes one character at `pos` (advancing it) with the Windows-1252 fallback for a broken sequence.
char32_t NextCodePoint(std::string_view text, std::size_t& pos);

// Number of code points (with the same fallback).
std::size_t CodePointCount(std::string_view text);

// ASCII case folding only: keywords, section and key names and file signatures are compared this way.
inline char AsciiToLower(char c) { return (c >= 'A' && c <= 'Z') ? static_cast<char>(c - 'A' + 'a') : c; }
inline char AsciiToUpper(char c) { return (c >= 'a' && c <= 'z') ? static_cast<char>(c - 'a' + 'A') : c; }
std::string AsciiLower(std::string_view text);
std::string AsciiUpper(std::string_view text);
bool EqualsIgnoreAsciiCase(std::string_view a, std::string_view b);
// <0, 0, >0 as a byte-wise comparison of the ASCII-lowered texts.
int CompareIgnoreAsciiCase(std::string_view a, std::string_view b);

}  // namespace platform
