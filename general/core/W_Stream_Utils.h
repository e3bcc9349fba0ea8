#pragma once

// The probe that tells whether a file belongs to a program, the two load-warning texts, and the stream record
// of a font style set.

#include <string>

#include "W_Stream.h"
#include "W_Utils.h"

inline constexpr int32_t SResNewerFileVersion = 64925;
inline constexpr int32_t SResPartialReadError = 64926;

// True when aFilename begins with the principal header and a block whose program version string equals
// PrgVersionStr (or, behind it, a second stream that does); a file without the principal header is probed for
// the older signature FileVersionStr.  An empty PrgVersionStr, an unreadable file or any error give false.
bool Check_FilePrgVersion(const std::string& aFilename,
                          const std::string& PrgVersionStr,
                          const std::string& FileVersionStr);

// Message 64925, shown after a load whose streamer reported IsNewerStream.
std::string Get_NewerFileVersionText();
// Message 64926, shown after a load that ended with a partial read.
std::string Get_PartialReadErrorText();

// A block of version 1: Int32 4, then one Boolean per member bold, italic, underline, strike-out.
void StreamWriter_FontStyleSet(TFontStyleSet Set, TWStreamer& Streamer);
// Clears Set and reads the block; a count other than 4 skips that many bytes and leaves Set empty.
void StreamReader_FontStyleSet(TWStreamer& Streamer, TFontStyleSet& Set);
