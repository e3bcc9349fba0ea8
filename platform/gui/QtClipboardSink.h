#pragma once

#include "ClipboardSink.h"

namespace platform {

// The clipboard sink of the designer over the clipboard registry (ClipFormats.h): a format name maps to its
// registered id and MIME type, Open/Close are the registry's copy transaction, and text goes in as UTF-8.
// Stateless; every instance talks to the one system clipboard.  GUI thread only (needs a QGuiApplication).
class QtClipboardSink final : public ClipboardSink {
 public:
  bool Open() override;
  void Close() override;
  void PutBytes(std::string_view formatName, std::span<const uint8_t> bytes) override;
  void PutText(std::string_view utf8) override;
};

}  // namespace platform
