#pragma once

#include <cstdint>
#include <span>
#include <string>
#include <string_view>
#include <vector>

#include "ClipboardSink.h"

namespace data_io_test {

// A clipboard sink that records every call, for the Qt-free tests of the copy routines (the designer's sink over
// the system clipboard has its own test in the platform GUI tests).
class RecordingClipboardSink final : public platform::ClipboardSink {
 public:
  struct Put {
    std::string format;  // "" for text
    std::string bytes;
    bool insideCopy = false;
  };

  bool Open() override {
    calls += "open;";
    if (open) return false;
    open = true;
    return true;
  }
  void Close() override {
    calls += "close;";
    open = false;
  }
  void PutBytes(std::string_view formatName, std::span<const uint8_t> bytes) override {
    calls += "bytes;";
    puts.push_back({std::string(formatName), std::string(bytes.begin(), bytes.end()), open});
  }
  void PutText(std::string_view utf8) override {
    calls += "text;";
    puts.push_back({"", std::string(utf8), open});
  }

  bool open = false;
  std::string calls;
  std::vector<Put> puts;
};

}  // namespace data_io_test
