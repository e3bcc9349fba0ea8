/*
 * Passes copied data on to the clipboard registry, dropping empty input before it gets there.
 */
#include "QtClipboardSink.h"

#include <QByteArray>

#include <string>

#include "ClipFormats.h"

namespace platform {

bool QtClipboardSink::Open() { return Open_Clipboard(); }

void QtClipboardSink::Close() { Close_Clipboard(); }

void QtClipboardSink::PutBytes(std::string_view formatName, std::span<const uint8_t> bytes) {
  if (bytes.empty()) return;
  const int format = RegisterClipboardFormat(std::string(formatName));
  // An id of 0 gives no format to store under, so the bytes are skipped and the caller is not
  // told.
  if (format == 0) return;
  Clipboard_PutBytes(format,
                     QByteArray(reinterpret_cast<const char*>(bytes.data()), static_cast<qsizetype>(bytes.size())));
}

void QtClipboardSink::PutText(std::string_view utf8) {
  if (utf8.empty()) return;
  Clipboard_PutText(std::string(utf8));
}

}  // namespace platform
