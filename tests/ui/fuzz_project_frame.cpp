// libFuzzer target: project files over arbitrary bytes through the frame reader with a small document (a text in
// a block of version 1).  A read either succeeds or ends in a stream or file-version error; a frame that was read
// writes back into one that reads to the same text.  Needs no QGuiApplication.
// Seeds (tests/fuzz/seeds/fuzz_project_frame/): a project of the current layout and one behind another program's
// block.

#include <cstddef>
#include <cstdint>
#include <memory>
#include <string>

#include "ByteStream.h"
#include "ProjectFrame.h"
#include "W_Stream.h"

namespace {

class FuzzDocument : public TProjectFrameDocument {
 public:
  std::string Text;
  std::string Get_PrgVersionStr() override { return "Dunmar Kolvar 000 1.000"; }
  std::string Get_OldFileVersionStr() override { return "Dunmar Kolvar Project 1.0"; }
  void StreamWriter_Document(TWStreamer& S) override {
    S.WriteBegin(1);
    S.WriteString(Text);
    S.WriteEnd();
  }
  void StreamReader_Document(TWStreamer& S, const TFileVersionRec&) override {
    S.ReadBegin(1);
    S.ReadString(Text);
    S.ReadEnd();
  }
  void StreamWriter_AfterDocument(TWStreamer&) override {}
  void StreamReader_AfterDocument(TWStreamer&) override {}
};

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  FuzzDocument doc;
  try {
    // The probe and the read on streamers of their own, as the filer does (a second stream moves the origin).
    auto probe = TWStreamer::Create_OnStream(std::make_unique<TWMemoryReadOnlyStream>(data, size));
    IsProjectFrameStream(*probe, doc.Get_PrgVersionStr(), doc.Get_OldFileVersionStr());
    auto s = TWStreamer::Create_OnStream(std::make_unique<TWMemoryReadOnlyStream>(data, size));
    Read_ProjectFrame(*s, doc);
  } catch (const Exception&) {
    return 0;
  }
  const std::unique_ptr<TWStreamer> again = TWStreamer::Create_Memory();
  Write_ProjectFrame(*again, doc);
  FuzzDocument copy;
  Read_ProjectFrame(*again, copy);
  if (copy.Text != doc.Text) __builtin_trap();
  return 0;
}
