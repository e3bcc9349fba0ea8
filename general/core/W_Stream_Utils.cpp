/*
 * Tells from a file's headers whether it belongs to a program, supplies two load-warning texts,
 * and stores a font style set as a small stream record. The probe reads the headers in file order
 * and goes on to the next form only when the one before did not match. Writer and reader of the
 * style record share one layout, so a change to one needs the same change in the other.
 */
#include "W_Stream_Utils.h"

bool Check_FilePrgVersion(const std::string& aFilename,
                          const std::string& PrgVersionStr,
                          const std::string& FileVersionStr) {
  if (PrgVersionStr.empty()) return false;
  try {
    auto s = TWStreamer::Create_OpenFile(aFilename);
    if (s->ReadPrincipalFileVersion(true)) {
      s->ReadBegin(1);
      if (s->ReadPrgVersion(PrgVersionStr, 0, 0)) return true;
      // A second stream, written separately, may follow the first one.
      s->ReadEnd();
      s->Setup_SecondStream();
      if (!s->Eof() && s->ReadPrincipalFileVersion(false)) {
        s->ReadBegin(1);
        return s->ReadPrgVersion(PrgVersionStr, 0, 0);
      }
      return false;
    }
    // Without the principal header only the older signature is left, and an empty one switches
    // that test off.
    if (FileVersionStr.empty()) return false;
    return s->ReadFileVersion(FileVersionStr, true);
  } catch (...) {
    // An exception while opening or reading counts as no match.
    return false;
  }
}

std::string Get_NewerFileVersionText() {
  return "This file was saved by a newer version of this application and may contain infomation, which this "
         "version cannot support. \r\nPlease note, that some information may be lost if you save this file. "
         "\r\nIt is recommended to update to the latest version of this program.";
}

std::string Get_PartialReadErrorText() {
  return "An error occured during opening the file. However, the data could be read partially. Some information "
         "may be lost.";
}

void StreamWriter_FontStyleSet(TFontStyleSet Set, TWStreamer& Streamer) {
  Streamer.WriteBegin(1);
  Streamer.WriteInt(4);
  Streamer.WriteBoolean(Set.Contains(gfsBold));
  Streamer.WriteBoolean(Set.Contains(gfsItalic));
  Streamer.WriteBoolean(Set.Contains(gfsUnderline));
  Streamer.WriteBoolean(Set.Contains(gfsStrikeOut));
  Streamer.WriteEnd();
}

void StreamReader_FontStyleSet(TWStreamer& Streamer, TFontStyleSet& Set) {
  Set = TFontStyleSet();
  Streamer.ReadBegin(1);
  int32_t count = 0;
  Streamer.ReadInt(count);
  if (count == 4) {
    // The Booleans carry no tag, so this order must equal the order of the writes above.
    constexpr TFontStyleTypes kMembers[4] = {gfsBold, gfsItalic, gfsUnderline, gfsStrikeOut};
    for (const TFontStyleTypes m : kMembers) {
      bool b = false;
      Streamer.ReadBoolean(b);
      if (b) Set.Include(m);
    }
  } else {
    // ReadDummyBytes checks the count against the bytes left; a negative count is damage.
    if (count < 0) throw EBrokenStream();
    Streamer.ReadDummyBytes(count);
  }
  Streamer.ReadEnd();
}
