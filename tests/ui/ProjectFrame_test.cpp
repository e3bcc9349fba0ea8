/*
 * Checks the frame around a project document at byte level and by round trip: a memory streamer
 * takes what Write_ProjectFrame puts out, the bytes are copied, and a second streamer over them
 * feeds Read_ProjectFrame. FrameDoc plays the document on both sides and supplies the signatures
 * that decide whether a stream belongs to the program. Read_ProjectFrame refuses a stream by
 * throwing, while IsProjectFrameStream answers true or false.
 */
#include "ProjectFrame.h"

#include <gtest/gtest.h>

#include <cstring>
#include <memory>
#include <string>
#include <vector>

#include "BuildVersion.h"

namespace {

// A document of one text in a block of version 1; the reader may meet a newer block.
class FrameDoc : public TProjectFrameDocument {
 public:
  std::string Signature = "Dunmar Kolvar 000 1.000";
  std::string OldSignature;
  std::string Text;
  // Starts at -1 so that a document reader that was never called can be told from one that got the
  // zero record of the older layout.
  TFileVersionRec Version{-1, -1, -1};
  std::string Get_PrgVersionStr() override { return Signature; }
  std::string Get_OldFileVersionStr() override { return OldSignature; }
  void StreamWriter_Document(TWStreamer& S) override {
    S.WriteBegin(1);
    S.WriteString(Text);
    S.WriteEnd();
  }
  void StreamReader_Document(TWStreamer& S, const TFileVersionRec& aVersion) override {
    Version = aVersion;
    S.ReadBegin(1);
    S.ReadString(Text);
    S.ReadEnd();
  }
  void StreamWriter_AfterDocument(TWStreamer& S) override {
    S.WriteBegin(1);
    S.WriteInt(77);
    S.WriteEnd();
  }
  void StreamReader_AfterDocument(TWStreamer& S) override {
    int32_t v = 0;
    S.ReadBegin(1);
    S.ReadInt(v);
    S.ReadEnd();
    After = v;
  }
  int32_t After = 0;
};

std::vector<uint8_t> Bytes(TWStreamer& S) { return std::vector<uint8_t>(S.Memory(), S.Memory() + S.Size()); }

// Just a pointer and a size are handed over, so the callers keep the bytes alive while they read:
// in a named vector, or in a temporary that lasts until the end of the full expression.
std::unique_ptr<TWStreamer> Over(const std::vector<uint8_t>& bytes) {
  return TWStreamer::Create_OnStream(std::make_unique<TWMemoryReadOnlyStream>(bytes.data(), bytes.size()));
}

// Uses memcpy because the fields need not be aligned, as at offset 25. There is no bounds check,
// so at + 4 must lie within the vector.
int32_t IntAt(const std::vector<uint8_t>& b, std::size_t at) {
  int32_t v = 0;
  std::memcpy(&v, b.data() + at, 4);
  return v;
}

// A string is a 4-byte length and then its characters: at offset 0 the length 21 covers bytes 4 to
// 24, which puts the next field at 25.
std::string StringAt(const std::vector<uint8_t>& b, std::size_t at) {
  return std::string(reinterpret_cast<const char*>(b.data()) + at + 4, IntAt(b, at));
}

TEST(ProjectFrame, BytesOfTheFrameAndReadBack) {
  FrameDoc doc;
  doc.Text = "Hall A";
  auto s = TWStreamer::Create_Memory();
  Write_ProjectFrame(*s, doc);
  const std::vector<uint8_t> b = Bytes(*s);
  EXPECT_EQ(IntAt(b, 0), 21);
  EXPECT_EQ(StringAt(b, 0), "Mertan File 000 1.000");
  // The frame's block opens with the marker 101 at 25 and an 8-byte end position at 29, so its
  // content starts at 37.
  EXPECT_EQ(IntAt(b, 25), 101);
  int64_t end = 0;
  std::memcpy(&end, b.data() + 29, 8);
  ASSERT_LE(end + 4, static_cast<int64_t>(b.size()));
  EXPECT_EQ(IntAt(b, static_cast<std::size_t>(end)), 101);
  EXPECT_EQ(StringAt(b, 37), platform::BuildVersionText(true));
  const std::size_t sigAt = 37 + 4 + platform::BuildVersionText(true).size();
  EXPECT_EQ(StringAt(b, sigAt), "Dunmar Kolvar 000 1.000");
  // After the block: what the after-document writer wrote (a block of its own).
  EXPECT_EQ(IntAt(b, static_cast<std::size_t>(end) + 4), 101);
  // The second block starts at end + 4; its 4-byte marker and 8-byte end position take 12 bytes,
  // so its integer lies at end + 16.
  EXPECT_EQ(IntAt(b, static_cast<std::size_t>(end) + 16), 77);

  FrameDoc back;
  auto r = Over(b);
  Read_ProjectFrame(*r, back);
  EXPECT_EQ(back.Text, "Hall A");
  EXPECT_EQ(back.Version, (TFileVersionRec{0, 1, 0}));
  EXPECT_EQ(back.After, 77);
  EXPECT_FALSE(r->IsNewerStream());
}

TEST(ProjectFrame, UnknownVersionWithoutBuildNumbers) {
  platform::SetBuildVersionMissingForTests(true);
  FrameDoc doc;
  auto s = TWStreamer::Create_Memory();
  Write_ProjectFrame(*s, doc);
  // Switched back before the check, so that the tests after this one see the build numbers again.
  platform::SetBuildVersionMissingForTests(false);
  EXPECT_EQ(StringAt(Bytes(*s), 37), "Unknown");
}

TEST(ProjectFrame, SignaturesMatchByCompanyAndProjectWords) {
  FrameDoc writer;
  writer.Signature = "DUNMAR kolvar 000 1.001";
  writer.Text = "newer sub version";
  auto s = TWStreamer::Create_Memory();
  Write_ProjectFrame(*s, writer);
  const std::vector<uint8_t> b = Bytes(*s);
  FrameDoc reader;
  // Letter case and the version numbers do not count for the match; 000 1.001 still arrives at the
  // document reader, as {0, 1, 1}.
  EXPECT_TRUE(IsProjectFrameStream(*Over(b), reader.Signature, ""));
  Read_ProjectFrame(*Over(b), reader);
  EXPECT_EQ(reader.Text, "newer sub version");
  EXPECT_EQ(reader.Version, (TFileVersionRec{0, 1, 1}));

  FrameDoc other;
  other.Signature = "Dunmar Odra 000 1.000";
  EXPECT_FALSE(IsProjectFrameStream(*Over(b), other.Signature, ""));
  try {
    Read_ProjectFrame(*Over(b), other);
    ADD_FAILURE() << "a foreign frame was read";
  } catch (const EFileVersion& e) {
    EXPECT_STREQ(e.what(), "File seems to be created by another program or by a new version of this application.");
  }
}

TEST(ProjectFrame, OlderLayoutReadsWithAZeroVersionRecord) {
  auto s = TWStreamer::Create_Memory();
  // In the older layout the program's own signature stands at the head, and the document's block
  // is nested in a block of version 2, behind a version text.
  s->WriteFileVersion("Dunmar Kolvar Project 1.0");
  s->WriteBegin(2);
  s->WriteString("2.1.0 b7");
  s->WriteBegin(1);
  s->WriteString("old hall");
  s->WriteEnd();
  s->WriteEnd();
  s->WriteBegin(1);
  s->WriteInt(77);
  s->WriteEnd();
  FrameDoc doc;
  EXPECT_THROW(Read_ProjectFrame(*Over(Bytes(*s)), doc), EFileVersion);  // no old signature known
  doc.OldSignature = "Dunmar Kolvar Project 1.0";
  EXPECT_TRUE(IsProjectFrameStream(*Over(Bytes(*s)), doc.Signature, doc.OldSignature));
  Read_ProjectFrame(*Over(Bytes(*s)), doc);
  EXPECT_EQ(doc.Text, "old hall");
  EXPECT_EQ(doc.Version, (TFileVersionRec{0, 0, 0}));
}

TEST(ProjectFrame, SecondStreamBehindAnotherProgramsBlock) {
  auto s = TWStreamer::Create_Memory();
  s->WritePrincipalFileVersion();
  s->WriteBegin(1);
  s->WritePrgVersion("Mertan TuroTemplate 000 1.000");
  s->WriteString("something of another program");
  s->WriteEnd();
  const std::vector<uint8_t> firstOnly = Bytes(*s);
  FrameDoc second;
  second.Text = "from the second stream";
  // Written separately: its positions count from its own start.
  auto tail = TWStreamer::Create_Memory();
  Write_ProjectFrame(*tail, second);
  std::vector<uint8_t> both = firstOnly;
  const std::vector<uint8_t> tailBytes = Bytes(*tail);
  both.insert(both.end(), tailBytes.begin(), tailBytes.end());
  FrameDoc doc;
  auto r = Over(both);
  // The reader passes over the first block, whose signature is foreign, and takes up the frame
  // that starts right behind it.
  Read_ProjectFrame(*r, doc);
  EXPECT_EQ(doc.Text, "from the second stream");
  EXPECT_EQ(doc.After, 77);
  EXPECT_FALSE(r->IsNewerStream());
  EXPECT_TRUE(IsProjectFrameStream(*Over(both), doc.Signature, ""));
  // Without a second stream the file is foreign.
  EXPECT_THROW(Read_ProjectFrame(*Over(firstOnly), doc), EFileVersion);
  EXPECT_FALSE(IsProjectFrameStream(*Over(firstOnly), doc.Signature, ""));
}

// Every truncation and a sweep of bit flips end in a stream or version error, or in a read: never a crash (the
// sanitized build watches the reads).
TEST(ProjectFrame, DamagedFramesEndInAnError) {
  FrameDoc doc;
  doc.Text = std::string(40, 'q');
  auto s = TWStreamer::Create_Memory();
  Write_ProjectFrame(*s, doc);
  const std::vector<uint8_t> good = Bytes(*s);
  for (std::size_t n = 0; n < good.size(); ++n) {
    std::vector<uint8_t> cut(good.begin(), good.begin() + static_cast<std::ptrdiff_t>(n));
    FrameDoc reader;
    EXPECT_THROW(Read_ProjectFrame(*Over(cut), reader), Exception) << n;
  }
  // No exact count is expected, since some flips leave a readable frame: bit 0 turns a 'q' (0x71)
  // of the text into a 'p' (0x70). An exception of another type is not caught here and fails the
  // test.
  int errors = 0;
  for (std::size_t at = 0; at < good.size(); ++at) {
    for (int bit : {0, 6, 7}) {
      std::vector<uint8_t> flipped = good;
      flipped[at] ^= static_cast<uint8_t>(1u << bit);
      FrameDoc reader;
      try {
        Read_ProjectFrame(*Over(flipped), reader);
      } catch (const Exception&) {
        ++errors;
      }
    }
  }
  EXPECT_GT(errors, 0);
}

}  // namespace
