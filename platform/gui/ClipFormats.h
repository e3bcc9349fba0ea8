#pragma once

#include <QByteArray>
#include <QString>

#include <cstdint>
#include <memory>
#include <string>

class QMimeData;

namespace platform {

// Logical clipboard format names of the designer and the MIME types they travel under.
inline constexpr const char* kClipNameCurves = "MTLib Curves";
inline constexpr const char* kClipNameGraphItems = "MTLib Graph Items";
inline constexpr const char* kClipNameTuroStream = "TURO_Clipboard_Data_Stream";
inline constexpr const char* kClipNameRtf = "Rich Text Format";

inline constexpr const char* kMimeCurves = "application/x-mtlib-curves";
inline constexpr const char* kMimeGraphItems = "application/x-mtlib-graph-items";
inline constexpr const char* kMimeTuroStream = "application/x-turo-clipboard-data-stream";
inline constexpr const char* kMimeRtf = "text/rtf";
inline constexpr const char* kMimeRtfAlt = "application/rtf";  // also written; read from either
inline constexpr const char* kMimeTextUtf8 = "text/plain;charset=utf-8";
inline constexpr const char* kMimePng = "image/png";
inline constexpr const char* kMimeJpeg = "image/jpeg";
inline constexpr const char* kMimeBmp = "image/bmp";
inline constexpr const char* kMimeSvg = "image/svg+xml";
inline constexpr const char* kMimeWmf = "image/wmf";
inline constexpr const char* kMimeGraphHandle = "application/x-vantu-graph-handle";  // in-process drags only

// Format ids as the clipboard routines take them.  The plain-text format has the fixed id 1; named formats get
// ids from 0xC000 on, one per name for the life of the process (registering a name twice gives the same id).
constexpr int kClipFormatText = 1;

// The id of a named format.  The designer's names map to their MIME types above; any other name gets
// "application/x-vantu-" followed by the name in lower case with every other character than a-z and 0-9
// turned into '-'.  An empty name gives 0 (no format).
int RegisterClipboardFormat(const std::string& name);
// The MIME type of a format id; empty for an id that was never registered.
QString MimeTypeOfFormat(int format);

// Payloads larger than this are refused by readers (a clipboard is outside input).
constexpr qint64 kMaxClipboardPayload = qint64{256} * 1024 * 1024;

// Collects every format of one copy into one QMimeData and hands it to the system clipboard at once in Commit
// (every format is rendered at copy time; nothing is delayed).  Bytes go in exactly as given: no slack, no
// terminator.
class ClipboardWriter {
 public:
  ClipboardWriter();
  ~ClipboardWriter();
  ClipboardWriter(const ClipboardWriter&) = delete;
  ClipboardWriter& operator=(const ClipboardWriter&) = delete;

  void PutBytes(int format, const QByteArray& bytes);
  void PutMimeBytes(const QString& mime, const QByteArray& bytes);
  // UTF-8 text without terminator; an empty text adds nothing.
  void PutText(const std::string& utf8);
  bool IsEmpty() const;
  // Replaces the clipboard's content with everything collected (nothing happens when nothing was collected).
  void Commit();

 private:
  std::unique_ptr<QMimeData> data_;
};

// The clipboard transaction of the designer's copy routines: between Open_Clipboard and Close_Clipboard every
// Clipboard_Put* goes into one writer, committed by Close_Clipboard.  Outside a transaction each put commits
// by itself.  Transactions do not nest: a second open is refused (false).
bool Open_Clipboard();
void Close_Clipboard();
bool IsClipboardOpen();

void Clipboard_PutBytes(int format, const QByteArray& bytes);
void Clipboard_PutText(const std::string& utf8);

enum class ClipReadStatus { Ok, Absent, TooLarge };

// The exact bytes of a format on the clipboard.  Rich text is read from either of its MIME types; the text
// format from the UTF-8 text.  A payload above kMaxClipboardPayload is not copied (TooLarge).
ClipReadStatus Clipboard_ReadBytes(int format, QByteArray& out);
bool Clipboard_HasFormat(int format);
// The clipboard text as UTF-8 (empty when there is none).
std::string Clipboard_ReadText();

}  // namespace platform
