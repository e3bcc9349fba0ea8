#pragma once

#include <cstdint>
#include <span>
#include <string_view>

namespace platform {

// Where a Qt-free layer puts what it copies: bytes under a named clipboard format ("TURO_Clipboard_Data_Stream")
// and UTF-8 text.  The GUI layer implements it over the clipboard registry (QtClipboardSink); tests record.
//
// Open and Close bracket one copy: everything put in between lands on the clipboard as one content.  Open
// answers false when a copy is open already; the puts then join that copy and the caller must not Close it.
// Puts outside Open/Close land at once, each as a content of its own.  Every put is rendered when it is made
// (nothing is delayed).  One thread at a time (the GUI thread in the designer).
class ClipboardSink {
 public:
  virtual ~ClipboardSink() = default;

  [[nodiscard]] virtual bool Open() = 0;
  virtual void Close() = 0;
  // The bytes exactly as given (no slack, no terminator); no bytes put nothing.
  virtual void PutBytes(std::string_view formatName, std::span<const uint8_t> bytes) = 0;
  // UTF-8 text without terminator; an empty text puts nothing.
  virtual void PutText(std::string_view utf8) = 0;
};

// Opens a copy on a sink and closes it again when the scope ends (also by an exception), unless the copy was
// open already.
class ClipboardSinkScope {
 public:
  explicit ClipboardSinkScope(ClipboardSink& sink) : sink_(sink), opened_(sink.Open()) {}
  ~ClipboardSinkScope() {
    if (opened_) sink_.Close();
  }
  ClipboardSinkScope(const ClipboardSinkScope&) = delete;
  ClipboardSinkScope& operator=(const ClipboardSinkScope&) = delete;

 private:
  ClipboardSink& sink_;
  const bool opened_;
};

}  // namespace platform
