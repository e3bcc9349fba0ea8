/*
 * Fixes the byte layout of the stream format and the behaviour on old, newer, damaged and misused
 * streams. Small helpers build expected bytes by hand, and readers are opened on them, so writer
 * and reader are checked against the layout and not only against each other. A block is a version
 * word, an absolute end position, the content and the version word again; fields carry no tags, so
 * reads must follow the order of the writes. The later parts cover saving to files and the field
 * readers and writers, which must match the typed calls.
 */
#include "W_Stream.h"

#include <gtest/gtest.h>
#include <unistd.h>

#include <cstdio>
#include <filesystem>
#include <fstream>
#include <iterator>

#include "BuildVersion.h"
#include "W_Stream_Utils.h"

namespace {

using Bytes = std::vector<uint8_t>;

Bytes BytesOf(const TWStreamer& s) {
  // Needs a streamer that exposes its buffer; counters and read-only views return a null Memory().
  const uint8_t* p = s.Memory();
  return Bytes(p, p + s.Size());
}

std::unique_ptr<TWStreamer> ReaderOf(const Bytes& bytes) {
  auto mem = std::make_unique<MemoryByteStream>();
  // An empty vector may have a null data(), so the write is skipped.
  if (!bytes.empty()) mem->Write(bytes.data(), bytes.size());
  // Writing leaves the position at the end, and the streamer has to start reading at the first
  // byte.
  mem->Seek(0);
  return TWStreamer::Create_OnStream(std::move(mem));
}

Bytes Le32(int32_t v) {
  Bytes b(4);
  // Copies the number as the host stores it, which is little-endian only on a little-endian
  // machine.
  std::memcpy(b.data(), &v, 4);
  return b;
}

Bytes Le64(int64_t v) {
  Bytes b(8);
  std::memcpy(b.data(), &v, 8);
  return b;
}

Bytes Cat(std::initializer_list<Bytes> parts) {
  Bytes out;
  for (const auto& p : parts) out.insert(out.end(), p.begin(), p.end());
  return out;
}

// A current-form block around `content` whose EndPos is computed for the given start position.
Bytes Block(int32_t version, const Bytes& content, int64_t start = 0) {
  // The stored version is raised by 100, which marks the form that has an end position. That
  // position is absolute and points just behind the content: 12 bytes of header plus the content,
  // counted from start. A block nested directly in another one therefore needs start = 12.
  return Cat(
      {Le32(version + 100), Le64(start + 12 + static_cast<int64_t>(content.size())), content, Le32(version + 100)});
}

int32_t SystemNumber(const std::function<void()>& fn) {
  try {
    fn();
  } catch (const EMTSystem& e) {
    // The tests identify a failed check by this number. Other exception types pass through, and 0
    // means that nothing was thrown.
    return e.LineNumber();
  }
  return 0;
}

// Version 3 is stored as 103 = 0x67, the end position is 12 + 4 = 16, then come the integer 7 and
// the closing 103.
const Bytes kBlock20 = {0x67, 0, 0, 0, 0x10, 0, 0, 0, 0, 0, 0, 0, 0x07, 0, 0, 0, 0x67, 0, 0, 0};

}  // namespace

TEST(W_Stream, BlockOfOneIntegerHasTwentyBytes) {
  auto s = TWStreamer::Create_Memory();
  s->WriteBegin(3);
  s->WriteInt(7);
  s->WriteEnd();
  EXPECT_EQ(BytesOf(*s), kBlock20);
}

TEST(W_Stream, ReadBeginReportsNewerBlocksAndSkipsUnreadContent) {
  auto s = ReaderOf(kBlock20);
  // A reader that knows only version 2 still gets the real version 3 back and is told that the
  // stream is newer.
  EXPECT_EQ(s->ReadBegin(2), 3);
  EXPECT_TRUE(s->IsNewerStream());

  s = ReaderOf(kBlock20);
  EXPECT_EQ(s->ReadBegin(3), 3);
  EXPECT_FALSE(s->IsNewerStream());
  // The integer was never read: ReadEnd jumps over it and the closing word to position 20, and
  // takes the leftover content as a sign of a newer writer.
  s->ReadEnd();
  EXPECT_TRUE(s->IsNewerStream());
  EXPECT_EQ(s->Position(), 20);
}

TEST(W_Stream, FieldRuleDecidesWhetherAFieldIsRead) {
  struct Case {
    int32_t vmin, vmax, expected;
    int64_t positionAfter;
  };
  // The block has version 3. A field is read when the version is at least vmin and, unless vmax is
  // 0, at most vmax. So 4..0 and 1..2 skip it and leave the position at 12, while 1..3 reads the
  // four bytes and ends at 16.
  const Case cases[] = {{4, 0, -1, 12}, {3, 0, 7, 16}, {1, 2, -1, 12}, {1, 3, 7, 16}, {-1, 0, 7, 16}};
  for (const Case& c : cases) {
    auto s = ReaderOf(kBlock20);
    s->ReadBegin(3);
    int32_t v = -1;
    s->ReadInt(v, c.vmin, c.vmax);
    EXPECT_EQ(v, c.expected) << c.vmin << ".." << c.vmax;
    EXPECT_EQ(s->Position(), c.positionAfter) << c.vmin << ".." << c.vmax;
  }
}

TEST(W_Stream, OldFormBlockReadsWithoutEndPosition) {
  // The old form stores the plain version without the added 100 and without an end position, so
  // the content starts at byte 4.
  auto s = ReaderOf(Cat({Le32(5), Le32(42), Le32(5)}));
  EXPECT_EQ(s->ReadBegin(5), 5);
  int32_t v = 0;
  s->ReadInt(v, 5, 0);
  EXPECT_EQ(v, 42);
  s->ReadEnd();
  EXPECT_EQ(s->Position(), 12);
  EXPECT_FALSE(s->IsNewerStream());
}

TEST(W_Stream, BlockVersionsOutsideTheValidRangeAreBroken) {
  // 1101 would be version 1001, one above the highest accepted version; 1100 below is version 1000
  // and still valid. Negative words fit neither form.
  for (const int32_t word : {1101, -2, INT32_MIN}) {
    auto s = ReaderOf(Cat({Le32(word), Le64(12), Le32(word)}));
    EXPECT_THROW(s->ReadBegin(1), EBrokenStream) << word;
  }
  auto ok = ReaderOf(Cat({Le32(1100), Le64(12), Le32(1100)}));
  EXPECT_EQ(ok->ReadBegin(1000), 1000);
}

TEST(W_Stream, StringsAreLengthAndUtf8Bytes) {
  struct Case {
    std::string text;
    Bytes bytes;
  };
  // The length counts bytes and not characters, so the single accented letter has length 2; there
  // is no terminator.
  const Case cases[] = {
      {"", {0, 0, 0, 0}},
      {"ab", {2, 0, 0, 0, 0x61, 0x62}},
      {"\xC3\xA9", {2, 0, 0, 0, 0xC3, 0xA9}},
      {kPrincipalFileVersion, Cat({Le32(21), Bytes(kPrincipalFileVersion, kPrincipalFileVersion + 21)})}};
  for (const Case& c : cases) {
    auto s = TWStreamer::Create_Memory();
    s->WriteString(c.text);
    EXPECT_EQ(BytesOf(*s), c.bytes) << c.text;
  }
}

TEST(W_Stream, InvalidUtf8ReadsAsWindows1252) {
  // 0xE9 opens a three-byte UTF-8 sequence that is never completed, so the whole text is taken as
  // Windows-1252, where 0xE9 is an accented e and 0x80 the euro sign. The result is UTF-8 again.
  auto s = ReaderOf(Block(1, Cat({Le32(3), Bytes{'a', 0xE9, 0x80}})));
  s->ReadBegin(1);
  EXPECT_EQ(s->ReadString(), "a\xC3\xA9\xE2\x82\xAC");
}

TEST(W_Stream, PrincipalHeaderProbeIsQuietOnForeignData) {
  const std::string text = "This is a plain text file with many words in it.";
  // Read as a length, the first four letters give about 1.9 billion. The probe has to answer false
  // here instead of raising the error that a damaged stream would.
  auto s = ReaderOf(Bytes(text.begin(), text.end()));
  EXPECT_FALSE(s->ReadPrincipalFileVersion(true));
  EXPECT_FALSE(ReaderOf({1, 2})->ReadPrincipalFileVersion(true));
  EXPECT_FALSE(ReaderOf({})->ReadPrincipalFileVersion(true));

  auto w = TWStreamer::Create_Memory();
  w->WriteString("MERTAN FILE 000 1.000");
  EXPECT_TRUE(ReaderOf(BytesOf(*w))->ReadPrincipalFileVersion(true));
  // Versions are compared without regard to case but in full: neither an empty text nor a mere
  // beginning matches. Each probe gets its own reader so that it starts at byte 0.
  EXPECT_FALSE(ReaderOf(BytesOf(*w))->ReadFileVersion("", true));
  EXPECT_TRUE(ReaderOf(BytesOf(*w))->ReadFileVersion("mertan file 000 1.000", true));
  EXPECT_FALSE(ReaderOf(BytesOf(*w))->ReadFileVersion("Mertan File", true));
}

TEST(W_Stream, MisuseRaisesItsCheckNumber) {
  auto w = TWStreamer::Create_Memory();
  // The numbers identify the failed check: 279 closes a block that was never opened for writing,
  // 316 the same for reading, and 243 reads a field outside a block.
  EXPECT_EQ(SystemNumber([&] { w->WriteEnd(); }), 279);
  EXPECT_EQ(SystemNumber([&] { ReaderOf(kBlock20)->ReadEnd(); }), 316);
  EXPECT_EQ(SystemNumber([&] {
              int32_t v = 0;
              ReaderOf(kBlock20)->ReadInt(v);
            }),
            243);
  // A counter holds no bytes, so it can be neither the source nor the target of a nested streamer.
  auto counter = TWStreamer::Create_Counter();
  EXPECT_EQ(SystemNumber([&] { w->WriteStreamer(*counter); }), 438);
  EXPECT_EQ(SystemNumber([&] { ReaderOf(kBlock20)->ReadStreamer(*counter); }), 438);

  auto r = ReaderOf(kBlock20);
  r->ReadBegin(3);
  // After this flag ReadEnd does nothing: the position stays at 12, and even a second call without
  // an open block raises no error. Cleanup code can thus run after a failed read.
  r->Set_IsErrorPartialRead();
  r->ReadEnd();
  r->ReadEnd();
  EXPECT_EQ(r->Position(), 12);
}

TEST(W_Stream, WarningsAreCappedAtTenAndDots) {
  auto s = TWStreamer::Create_Memory();
  EXPECT_FALSE(s->HasWarnings());
  s->AddWarning("");
  EXPECT_FALSE(s->HasWarnings());
  // The first ten texts are kept, and the eleventh is replaced by a single row of dots.
  for (int i = 0; i < 11; ++i) s->AddWarning("w" + std::to_string(i));
  ASSERT_EQ(s->Warnings().size(), 11u);
  EXPECT_EQ(s->Warnings()[9], "w9");
  EXPECT_EQ(s->Warnings()[10], "...");
}

TEST(W_Stream, VectorOfThreeDoublesHasCountAndElementSize) {
  auto s = TWStreamer::Create_Memory();
  s->WriteZahlVector({1.0, 2.0, 3.0});
  const Bytes b = BytesOf(*s);
  // Four bytes of count, four bytes of element size and 3 * 8 bytes of data; the third element
  // starts at 8 + 2 * 8 = 24.
  ASSERT_EQ(b.size(), 32u);
  EXPECT_EQ(Bytes(b.begin(), b.begin() + 8), Cat({Le32(3), Le32(8)}));
  double third = 0;
  std::memcpy(&third, b.data() + 24, 8);
  EXPECT_EQ(third, 3.0);
}

TEST(W_Stream, VectorElementSizeOtherThanTheTypeIsAdapted) {
  // Elements stored with 12 bytes (4 bytes more than a double): the excess is skipped.
  Bytes wide = Cat({Le32(2), Le32(12)});
  for (const double d : {1.5, -2.5}) {
    // The filler 0xEE would spoil the second element if the reader advanced by 8 instead of the
    // stored 12 bytes.
    Bytes e(12, 0xEE);
    std::memcpy(e.data(), &d, 8);
    wide.insert(wide.end(), e.begin(), e.end());
  }
  auto s = ReaderOf(Block(1, wide));
  s->ReadBegin(1);
  TZahlVector v;
  s->ReadZahlVector(v);
  EXPECT_EQ(v, (TZahlVector{1.5, -2.5}));
  s->ReadEnd();

  // Complex elements stored with 8 bytes: the imaginary part stays zero.
  Bytes narrow = Cat({Le32(1), Le32(8)});
  const double re = 4.0;
  narrow.insert(narrow.end(), reinterpret_cast<const uint8_t*>(&re), reinterpret_cast<const uint8_t*>(&re) + 8);
  auto n = ReaderOf(Block(1, narrow));
  n->ReadBegin(1);
  // Starts with two non-zero elements, so leftovers in the count or in the imaginary part would
  // show.
  TComplexVector c{{9, 9}, {9, 9}};
  n->ReadComplexVector(c);
  ASSERT_EQ(c.size(), 1u);
  EXPECT_EQ(c[0], (Complex{4.0, 0.0}));
}

TEST(W_Stream, FontStyleSetWithOtherCountIsSkipped) {
  // Two flags are stored where four are expected. The set is emptied, not half filled, and the
  // block is still read to its end.
  auto s = ReaderOf(Block(1, Cat({Le32(2), Bytes{1, 1}})));
  TFontStyleSet set{gfsBold};
  StreamReader_FontStyleSet(*s, set);
  EXPECT_TRUE(set.IsEmpty());
  EXPECT_TRUE(s->Eof());

  auto w = TWStreamer::Create_Memory();
  StreamWriter_FontStyleSet(TFontStyleSet{gfsItalic, gfsStrikeOut}, *w);
  // One byte per style in the order of the enumeration: italic is the second and strike-out the
  // fourth.
  EXPECT_EQ(BytesOf(*w), Block(1, Cat({Le32(4), Bytes{0, 1, 0, 1}})));
  auto r = ReaderOf(BytesOf(*w));
  StreamReader_FontStyleSet(*r, set);
  EXPECT_EQ(set, (TFontStyleSet{gfsItalic, gfsStrikeOut}));
}

TEST(W_Stream, WritePrgVersionWritesTheBuildVersion) {
  const auto v = platform::BuildVersionNumbers();
  const std::string expected =
      std::to_string(v[0]) + "." + std::to_string(v[1]) + "." + std::to_string(v[2]) + " b" + std::to_string(v[3]);
  auto s = TWStreamer::Create_Memory();
  s->WritePrgVersion("Dunmar Kolvar 000 1.000");
  EXPECT_EQ(s->PrgVersionNumberStr(), expected);
  auto block = TWStreamer::Create_Memory();
  block->WriteBegin(1);
  block->WritePrgVersion("Dunmar Kolvar 000 1.000");
  block->WriteEnd();
  auto rb = ReaderOf(BytesOf(*block));
  rb->ReadBegin(1);
  TFileVersionRec version;
  EXPECT_TRUE(rb->ReadPrgVersion("dunmar kolvar 000 1.000", version));
  EXPECT_EQ(rb->PrgVersionNumberStr(), expected);
  // The numbers come from the end of the text: 000 gives 0, and 1.000 gives 1 and 0.
  EXPECT_EQ(version, (TFileVersionRec{0, 1, 0}));

  platform::SetBuildVersionMissingForTests(true);
  auto u = TWStreamer::Create_Memory();
  u->WritePrgVersion("");
  // The switch is shared state, so it goes back before the check; otherwise later tests would see
  // a missing build version.
  platform::SetBuildVersionMissingForTests(false);
  // With an empty program text nothing precedes the number string, not even a zero length.
  EXPECT_EQ(BytesOf(*u), Cat({Le32(7), Bytes{'U', 'n', 'k', 'n', 'o', 'w', 'n'}}));
}

namespace {

// Every typed write followed by its read; the values are chosen so that a swapped or short field shows.
struct AllValues {
  int32_t i = -123456;
  int64_t i64 = -9876543210123LL;
  uint32_t lw = 0xDEADBEEF;
  TColor color = 0x00336699;
  bool b = true;
  TBodeTypes bode = btMagPhase;
  char c = 'Q';
  double z = -1.0 / 3.0;
  float f = 2.75f;
  int64_t id = 0x0123456789ABCDEFLL;
  TDateTime dt = 45658.75;
  TDualZahl dual{1, 2};
  Complex cx{3, -4};
  TDualComplex dc{{1, 2}, {3, 4}};
  TMinMaxRec range{-5, 5};
  TTriZahl tri{1, 2, 3};
  TQuadZahl quad{1, 2, 3, 4};
  T2Vector v2{0.5, 1.5};
  T3Vector v3{1, -1, 2};
  T3Matrix m{1, 2, 3, 4, 5, 6, 7, 8, 9};
  T2DimRec d2{10, 20};
  T3DimRec d3{1, 2, 3};
  TPlaneRec plane{{1, 2, 3}, {0, 0, 1}};
  TTriRec triRec{{1, 0, 0}, {0, 1, 0}, {0, 0, 1}};
  TQuadRec quadRec{{1, 1, 1}, {2, 2, 2}, {3, 3, 3}, {4, 4, 4}};
  // The literal is split because a hex escape takes as many hex digits as follow, and the e would
  // be read as part of \x9F.
  std::string s =
      "Gr\xC3\xBC\xC3\x9F"
      "e";
  TIntegerVector iv{1, -2, 3};
  T3VectorVector v3v{{1, 2, 3}, {4, 5, 6}};
  TComplexVector cv{{1, -1}};
  TZahlVector zv{0.1, 0.2, 0.3, 0.4};
  TRect rect{1, 2, 30, 40};
  TRectRec rectRec{5, 6, 70, 80};
  uint8_t raw[3] = {9, 8, 7};
};

// The order here is the format itself: ReadAll has to make the matching calls in the same order,
// including the dummy string and the five dummy bytes, because a missing call shifts all fields
// after it.
void WriteAll(TWStreamer& s, const AllValues& v) {
  s.WriteBegin(2);
  s.WriteInt(v.i);
  s.WriteInt64(v.i64);
  s.WriteLongWord(v.lw);
  s.WriteColor(v.color);
  s.WriteBoolean(v.b);
  s.WriteType(v.bode);
  s.WriteChar(v.c);
  s.WriteZahl(v.z);
  s.WriteSingle(v.f);
  s.WriteID(v.id);
  s.WriteDateTime(v.dt);
  s.WriteDualZahl(v.dual);
  s.WriteComplex(v.cx);
  s.WriteDualComplex(v.dc);
  s.WriteRange(v.range);
  s.WriteTriZahl(v.tri);
  s.WriteQuadZahl(v.quad);
  s.Write2Vector(v.v2);
  s.Write3Vector(v.v3);
  s.Write3Matrix(v.m);
  s.Write2DimRec(v.d2);
  s.Write3DimRec(v.d3);
  s.WritePlaneRec(v.plane);
  s.WriteTri(v.triRec);
  s.WriteQuad(v.quadRec);
  s.WriteString(v.s);
  s.WriteDummyString();
  s.WriteDummyBytes(5);
  s.WriteBytes(v.raw, 3);
  s.WriteIntegerVector(v.iv);
  s.Write3VectorVector(v.v3v);
  s.WriteComplexVector(v.cv);
  s.WriteZahlVector(v.zv);
  s.WriteRect(v.rect);
  s.WriteRectRec(v.rectRec);
  s.WriteEnd();
}

AllValues ReadAll(TWStreamer& s) {
  AllValues r;
  // Each value is first set to something other than what was written, so a read that silently does
  // nothing is caught by ExpectSame.
  r.i = 0, r.i64 = 0, r.lw = 0, r.color = 0, r.b = false, r.bode = btReal, r.c = 0, r.z = 0, r.f = 0, r.id = 0;
  r.dt = 0, r.dual = {}, r.cx = {}, r.dc = {}, r.range = {}, r.tri = {}, r.quad = {}, r.v2 = {}, r.v3 = {};
  r.m = {}, r.d2 = {}, r.d3 = {}, r.plane = {}, r.triRec = {}, r.quadRec = {}, r.s.clear(), r.iv.clear();
  r.v3v.clear(), r.cv.clear(), r.zv.clear(), r.rect = {}, r.rectRec = {};
  r.raw[0] = r.raw[1] = r.raw[2] = 0;
  // ASSERT_EQ cannot be used in a function that returns a value.
  EXPECT_EQ(s.ReadBegin(2), 2);
  // The pair 1, 0 means since version 1 with no upper limit, so the version 2 block supplies every
  // field.
  s.ReadInt(r.i, 1, 0);
  s.ReadInt64(r.i64, 1, 0);
  s.ReadLongWord(r.lw, 1, 0);
  s.ReadColor(r.color, 1, 0);
  s.ReadBoolean(r.b, 1, 0);
  s.ReadType(r.bode, 1, 0);
  s.ReadChar(r.c, 1, 0);
  s.ReadZahl(r.z, 1, 0);
  s.ReadSingle(r.f, 1, 0);
  s.ReadID(r.id, 1, 0);
  s.ReadDateTime(r.dt, 1, 0);
  s.ReadDualZahl(r.dual, 1, 0);
  s.ReadComplex(r.cx, 1, 0);
  s.ReadDualComplex(r.dc, 1, 0);
  s.ReadRange(r.range, 1, 0);
  s.ReadTriZahl(r.tri, 1, 0);
  s.ReadQuadZahl(r.quad, 1, 0);
  s.Read2Vector(r.v2, 1, 0);
  s.Read3Vector(r.v3, 1, 0);
  s.Read3Matrix(r.m, 1, 0);
  s.Read2DimRec(r.d2, 1, 0);
  s.Read3DimRec(r.d3, 1, 0);
  s.ReadPlaneRec(r.plane, 1, 0);
  s.ReadTri(r.triRec, 1, 0);
  s.ReadQuad(r.quadRec, 1, 0);
  s.ReadString(r.s, 1, 0);
  s.ReadDummyString(1, 0);
  s.ReadDummyBytes(5, 1, 0);
  s.ReadBytes(r.raw, 3, 1, 0);
  s.ReadIntegerVector(r.iv, 1, 0);
  s.Read3VectorVector(r.v3v, 1, 0);
  s.ReadComplexVector(r.cv, 1, 0);
  s.ReadZahlVector(r.zv, 1, 0);
  s.ReadRect(r.rect);
  s.ReadRectRec(r.rectRec);
  s.ReadEnd();
  return r;
}

void ExpectSame(const AllValues& a, const AllValues& b) {
  EXPECT_EQ(a.i, b.i);
  EXPECT_EQ(a.i64, b.i64);
  EXPECT_EQ(a.lw, b.lw);
  EXPECT_EQ(a.color, b.color);
  EXPECT_EQ(a.b, b.b);
  EXPECT_EQ(a.bode, b.bode);
  EXPECT_EQ(a.c, b.c);
  EXPECT_EQ(a.z, b.z);
  EXPECT_EQ(a.f, b.f);
  EXPECT_EQ(a.id, b.id);
  EXPECT_EQ(a.dt, b.dt);
  EXPECT_EQ(a.dual, b.dual);
  EXPECT_EQ(a.cx, b.cx);
  EXPECT_EQ(a.dc, b.dc);
  EXPECT_EQ(a.range, b.range);
  EXPECT_EQ(a.tri, b.tri);
  EXPECT_EQ(a.quad, b.quad);
  EXPECT_EQ(a.v2, b.v2);
  EXPECT_EQ(a.v3, b.v3);
  EXPECT_EQ(a.m, b.m);
  EXPECT_EQ(a.d2, b.d2);
  EXPECT_EQ(a.d3, b.d3);
  EXPECT_EQ(a.plane, b.plane);
  EXPECT_EQ(a.triRec, b.triRec);
  EXPECT_EQ(a.quadRec, b.quadRec);
  EXPECT_EQ(a.s, b.s);
  EXPECT_EQ(a.iv, b.iv);
  EXPECT_EQ(a.v3v, b.v3v);
  EXPECT_EQ(a.cv, b.cv);
  EXPECT_EQ(a.zv, b.zv);
  EXPECT_EQ(a.rect, b.rect);
  EXPECT_EQ(a.rectRec, b.rectRec);
  // Built-in arrays would be compared by address, hence memcmp.
  EXPECT_EQ(0, std::memcmp(a.raw, b.raw, 3));
}

}  // namespace

TEST(W_Stream, EveryTypedValueRoundTripsAndRewritesToTheSameBytes) {
  const AllValues values;
  auto s = TWStreamer::Create_Memory();
  s->WritePrincipalFileVersion();
  WriteAll(*s, values);
  const Bytes first = BytesOf(*s);

  // The streamer still stands at the end of what it wrote; the header read goes back to the start
  // by itself.
  ASSERT_TRUE(s->ReadPrincipalFileVersion(true));
  const AllValues back = ReadAll(*s);
  ExpectSame(values, back);
  EXPECT_FALSE(s->IsNewerStream());
  EXPECT_TRUE(s->Eof());

  auto again = TWStreamer::Create_Memory();
  again->WritePrincipalFileVersion();
  // Writing the values read back must reproduce the bytes, which also catches differences that the
  // comparison by value does not see.
  WriteAll(*again, back);
  EXPECT_EQ(BytesOf(*again), first);

  // The same bytes read through a read-only view and through a file.
  auto view = TWStreamer::Create_MemoryReadOnly(*s);
  EXPECT_EQ(view->Memory(), nullptr);
  EXPECT_FALSE(view->IsMemoryStream());
  ASSERT_TRUE(view->ReadPrincipalFileVersion(true));
  ExpectSame(values, ReadAll(*view));
}

TEST(W_Stream, NestedStreamerRoundTrips) {
  auto inner = TWStreamer::Create_Memory();
  inner->WritePrincipalFileVersion();
  inner->WriteBegin(4);
  inner->WriteZahl(2.5);
  inner->WriteEnd();
  const Bytes innerBytes = BytesOf(*inner);

  auto outer = TWStreamer::Create_Memory();
  outer->WriteBegin(1);
  outer->WriteInt(11);
  // The inner stream keeps the end positions counted from its own first byte, so it must come back
  // byte for byte. The integers on both sides show that the nested read takes exactly its own
  // bytes.
  outer->WriteStreamer(*inner);
  outer->WriteInt(22);
  outer->WriteEnd();

  auto r = ReaderOf(BytesOf(*outer));
  r->ReadBegin(1);
  int32_t a = 0;
  int32_t b = 0;
  r->ReadInt(a);
  auto back = TWStreamer::Create_Memory();
  r->ReadStreamer(*back);
  r->ReadInt(b);
  r->ReadEnd();
  EXPECT_EQ(a, 11);
  EXPECT_EQ(b, 22);
  EXPECT_EQ(BytesOf(*back), innerBytes);
  ASSERT_TRUE(back->ReadPrincipalFileVersion(true));
  EXPECT_EQ(back->ReadBegin(4), 4);
  double z = 0;
  back->ReadZahl(z, 4, 0);
  back->ReadEnd();
  EXPECT_EQ(z, 2.5);
}

TEST(W_Stream, ReadOnlyViewKeepsTheSourceStateAndReadsFromTheStart) {
  auto src = TWStreamer::Create_Memory();
  src->WriteInt(5);
  src->AddWarning("kept");
  auto view = TWStreamer::Create_MemoryReadOnly(*src);
  // The source stands behind its four bytes, but the view begins at 0; it takes over the warnings
  // written so far.
  EXPECT_EQ(view->Position(), 0);
  EXPECT_EQ(view->Warnings(), src->Warnings());
  EXPECT_THROW(view->WriteInt(1), EStreamError);
  // A view can only be made from a streamer with its own memory, not from another view.
  EXPECT_THROW(TWStreamer::Create_MemoryReadOnly(*view), EInvalidCast);
}

TEST(W_Stream, SecondStreamCountsEndPositionsFromItsOwnStart) {
  auto first = TWStreamer::Create_Memory();
  first->WritePrincipalFileVersion();
  first->WriteBegin(1);
  first->WritePrgVersion("Other Program 000 1.000");
  first->WriteEnd();
  auto second = TWStreamer::Create_Memory();
  second->WritePrincipalFileVersion();
  second->WriteBegin(1);
  second->WritePrgVersion("Dunmar Kolvar 000 1.000");
  second->WriteEnd();
  // The second stream's end positions still count from its own start. Taken from the start of the
  // file they would point into the first stream, and the second program's version would not be
  // found.
  const Bytes all = Cat({BytesOf(*first), BytesOf(*second)});

  const std::string path = testing::TempDir() + "two_streams.bin";
  {
    std::ofstream out(path, std::ios::binary);
    out.write(reinterpret_cast<const char*>(all.data()), static_cast<std::streamsize>(all.size()));
  }
  EXPECT_TRUE(Check_FilePrgVersion(path, "Dunmar Kolvar 000 1.000", ""));
  EXPECT_TRUE(Check_FilePrgVersion(path, "Other Program 000 1.000", ""));
  EXPECT_FALSE(Check_FilePrgVersion(path, "Third Program 000 1.000", ""));
  // An empty program text matches nothing, even in a valid file.
  EXPECT_FALSE(Check_FilePrgVersion(path, "", ""));
  std::remove(path.c_str());
}

TEST(W_Stream, ProbeOfFilesWithoutPrincipalHeader) {
  const std::string path = testing::TempDir() + "old_kind.bin";
  auto old = TWStreamer::Create_Memory();
  old->WriteFileVersion("Dunmar Old 000 1.000");
  const Bytes b = BytesOf(*old);
  {
    std::ofstream out(path, std::ios::binary);
    out.write(reinterpret_cast<const char*>(b.data()), static_cast<std::streamsize>(b.size()));
  }
  EXPECT_FALSE(Check_FilePrgVersion(path, "Dunmar Kolvar 000 1.000", ""));
  // Without the principal header only the last argument can match, namely the file version at the
  // very start. A missing file in the next line simply gives false.
  EXPECT_TRUE(Check_FilePrgVersion(path, "Dunmar Kolvar 000 1.000", "Dunmar Old 000 1.000"));
  EXPECT_FALSE(Check_FilePrgVersion(path + ".missing", "Dunmar Kolvar 000 1.000", "Dunmar Old 000 1.000"));
  std::remove(path.c_str());
}

// ---------------------------------------------------------------------------------------------------------------
// Damaged streams

TEST(W_Stream, EveryTruncationOfAValidStreamIsBrokenOrAQuietProbe) {
  auto s = TWStreamer::Create_Memory();
  s->WritePrincipalFileVersion();
  WriteAll(*s, AllValues{});
  const Bytes full = BytesOf(*s);
  // The header is a string of 21 bytes behind its four-byte length. Cuts inside it must fail the
  // quiet probe with false, while later cuts must raise EBrokenStream from ReadAll.
  const std::size_t headerSize = 4 + 21;
  for (std::size_t n = 0; n < full.size(); ++n) {
    auto r = ReaderOf(Bytes(full.begin(), full.begin() + static_cast<std::ptrdiff_t>(n)));
    if (n < headerSize) {
      EXPECT_FALSE(r->ReadPrincipalFileVersion(true)) << n;
      continue;
    }
    ASSERT_TRUE(r->ReadPrincipalFileVersion(true));
    bool broken = false;
    try {
      ReadAll(*r);
    } catch (const EBrokenStream&) {
      broken = true;
    }
    EXPECT_TRUE(broken) << "prefix of " << n << " bytes";
    // Damage must not pass for a stream written by a newer version.
    EXPECT_FALSE(r->IsNewerStream()) << n;
  }
}

TEST(W_Stream, HugeAndNegativeCountsAreRejectedBeforeAllocating) {
  const Bytes ten(10, 0);
  struct Case {
    const char* what;
    Bytes content;
    std::function<void(TWStreamer&)> read;
  };
  // Each content sits in a valid version 1 block, so only the inner count or position is wrong. A
  // count of 2^31 - 1 doubles would ask for about 16 GiB although ten bytes follow, so the check
  // must come before the allocation. The string of 900000 bytes is below the length limit and
  // fails because the block is too short, whereas 2000000 exceeds the limit itself. Nested blocks
  // are built with start 12, behind the outer header.
  const Case cases[] = {
      {"vector count 2^31-1", Cat({Le32(INT32_MAX), Le32(8), ten}),
       [](TWStreamer& s) {
         TZahlVector v;
         s.ReadZahlVector(v);
       }},
      {"negative vector count", Cat({Le32(-1), Le32(8), ten}),
       [](TWStreamer& s) {
         TIntegerVector v;
         s.ReadIntegerVector(v);
       }},
      {"element size 0", Cat({Le32(1), Le32(0), ten}),
       [](TWStreamer& s) {
         TZahlVector v;
         s.ReadZahlVector(v);
       }},
      {"element size 1000", Cat({Le32(1), Le32(1000), ten}),
       [](TWStreamer& s) {
         T3VectorVector v;
         s.Read3VectorVector(v);
       }},
      {"string of 900000 bytes", Cat({Le32(900000), ten}), [](TWStreamer& s) { s.ReadString(); }},
      {"string of 2000000 bytes", Cat({Le32(2000000), ten}), [](TWStreamer& s) { s.ReadString(); }},
      {"negative string length", Cat({Le32(-5), ten}), [](TWStreamer& s) { s.ReadString(); }},
      {"skipped string beyond the end", Cat({Le32(900000), ten}), [](TWStreamer& s) { s.ReadDummyString(); }},
      {"bytes beyond the end", ten,
       [](TWStreamer& s) {
         uint8_t buf[11];
         s.ReadBytes(buf, 11);
       }},
      {"skip beyond the end", ten, [](TWStreamer& s) { s.ReadDummyBytes(11); }},
      {"nested streamer of 2^31-1 bytes", Block(1, Cat({Le32(INT32_MAX), ten}), 12),
       [](TWStreamer& s) {
         auto inner = TWStreamer::Create_Memory();
         s.ReadStreamer(*inner);
       }},
      {"nested block ending behind its parent", Cat({Le32(101), Le64(9999), Le32(0), Le32(101)}),
       [](TWStreamer& s) { s.ReadBegin(1); }},
      {"nested block ending before its content", Cat({Le32(101), Le64(0), Le32(0), Le32(101)}),
       [](TWStreamer& s) { s.ReadBegin(1); }},
      {"font style count beyond the end", Block(1, Cat({Le32(1000), ten}), 12),
       [](TWStreamer& s) {
         TFontStyleSet set;
         StreamReader_FontStyleSet(s, set);
       }},
      {"negative font style count", Block(1, Cat({Le32(-3), ten}), 12),
       [](TWStreamer& s) {
         TFontStyleSet set;
         StreamReader_FontStyleSet(s, set);
       }},
  };
  for (const Case& c : cases) {
    auto s = ReaderOf(Block(1, c.content));
    s->ReadBegin(1);
    // The outer block opens normally, so the error has to come from the read under test.
    EXPECT_THROW(c.read(*s), EBrokenStream) << c.what;
  }
}

TEST(W_Stream, ReadsStopAtTheEndOfTheirBlock) {
  // The block claims to end after 4 content bytes although 8 follow: an 8-byte read inside it is damage.
  const Bytes b = Cat({Le32(101), Le64(16), Le64(0), Le32(101)});
  auto s = ReaderOf(b);
  s->ReadBegin(1);
  double z = 0;
  EXPECT_THROW(s->ReadZahl(z), EBrokenStream);
}

TEST(W_Stream, OrdinalOutsideTheMembersKeepsTheDefault) {
  // 57 is no member of the enumeration: the variable keeps its value and the stream counts as
  // newer. The four bytes are still consumed, so the next read finds 3.
  auto s = ReaderOf(Block(1, Cat({Le32(57), Le32(3)})));
  s->ReadBegin(1);
  TBodeTypes bode = btPhase;
  s->ReadType(bode);
  EXPECT_EQ(bode, btPhase);
  EXPECT_TRUE(s->IsNewerStream());
  s->ReadType(bode);
  EXPECT_EQ(bode, btLevel);

  // A one-byte enumeration of another unit reads only its own byte.
  enum class Small : uint8_t { A, B, C };
  auto b = ReaderOf(Block(1, Bytes{2, 0xAA, 0xBB, 0xCC}));
  b->ReadBegin(1);
  Small small = Small::A;
  // The last argument is the number of members. A read of four bytes would mix the filler into the
  // ordinal and reject it.
  b->ReadType(small, -1, 0, 3);
  EXPECT_EQ(small, Small::C);
  EXPECT_FALSE(b->IsNewerStream());
}

TEST(W_Stream, BytesByEndianRefusesMoreThanEightBytes) {
  MemoryByteStream m;
  const uint8_t data[12] = {1, 2, 3, 4, 5, 6, 7, 8, 9, 10, 11, 12};
  m.Write(data, sizeof data);
  m.Seek(0);
  uint8_t buf[16];
  // Nine bytes are refused although the buffer has room for sixteen; the next call asks for an
  // allowed eight bytes but offers room for only four.
  EXPECT_EQ(SystemNumber([&] { Read_BytesByEndian(m, end_LittleEndian, 9, buf, sizeof buf); }), 1119);
  int32_t small = 0;
  EXPECT_EQ(SystemNumber([&] { Read_BytesByEndian(m, end_BigEndian, 8, &small, sizeof small); }), 1119);
  int32_t v = 0;
  Read_BytesByEndian(m, end_BigEndian, 4, &v, sizeof v);
  // The value comes from the first four bytes, so the two refused calls above consumed nothing.
  EXPECT_EQ(v, 0x01020304);
  EXPECT_EQ(Read_StreamStringUTF8Endian(m, end_BigEndian, 0, true), "");
}

// ---------------------------------------------------------------------------------------------------------------
// Saving

namespace {

std::string ReadFile(const std::string& path) {
  std::ifstream in(path, std::ios::binary);
  return std::string((std::istreambuf_iterator<char>(in)), std::istreambuf_iterator<char>());
}

int CountEntries(const std::string& folder) {
  int n = 0;
  for ([[maybe_unused]] const auto& e : std::filesystem::directory_iterator(folder)) ++n;
  return n;
}

}  // namespace

TEST(W_Stream, AWriterThatThrowsLeavesTheEarlierFileByteIdentical) {
  const std::string folder = testing::TempDir() + "w_stream_save/";
  std::filesystem::remove_all(folder);
  std::filesystem::create_directories(folder);
  const std::string path = folder + "project.vtl";
  {
    auto s = TWStreamer::Create_SaveFile(path);
    s->WritePrincipalFileVersion();
    s->WriteBegin(1);
    s->WriteString("first version");
    s->WriteEnd();
    // Only the commit puts the new content under the target name; a streamer destroyed without it
    // leaves the target as it was.
    s->Commit_SaveFile();
  }
  const std::string before = ReadFile(path);
  ASSERT_FALSE(before.empty());

  try {
    auto s = TWStreamer::Create_SaveFile(path);
    s->WritePrincipalFileVersion();
    s->WriteBegin(1);
    // Writes 1.6 million bytes, so data has gone past the buffer when the exception destroys the
    // streamer without a commit.
    for (int i = 0; i < 200000; ++i) s->WriteZahl(i);  // well past the file buffer
    throw std::runtime_error("writer failed halfway");
  } catch (const std::runtime_error&) {
  }
  EXPECT_EQ(ReadFile(path), before);
  // The project file must be the only entry: an abandoned save leaves no working file behind.
  EXPECT_EQ(CountEntries(folder), 1);

  // A committed save replaces the file; reading it back gives the new content.
  {
    auto s = TWStreamer::Create_SaveFile(path);
    s->WritePrincipalFileVersion();
    s->WriteBegin(1);
    s->WriteString("second version");
    s->WriteEnd();
    s->Commit_SaveFile();
  }
  auto r = TWStreamer::Create_OpenFile(path);
  ASSERT_TRUE(r->ReadPrincipalFileVersion(true));
  r->ReadBegin(1);
  EXPECT_EQ(r->ReadString(), "second version");
  r->ReadEnd();
  EXPECT_EQ(CountEntries(folder), 1);

  // A read-only target is refused before anything is written.
  ASSERT_TRUE(Set_FileReadOnly(path));
  const std::string readOnly = ReadFile(path);
  EXPECT_THROW(TWStreamer::Create_SaveFile(path), EStreamError);
  EXPECT_EQ(ReadFile(path), readOnly);
  EXPECT_EQ(CountEntries(folder), 1);
  EXPECT_FALSE(Clear_FileReadOnly(path));
  std::filesystem::remove_all(folder);
}

// A string beyond what a reader takes by default would make the whole file unreadable: the writer refuses it before
// writing a byte, and the atomic save keeps the earlier file.
TEST(W_Stream, StringLongerThanTheReadLimitIsRefusedBeforeWriting) {
  auto m = TWStreamer::Create_Memory();
  // The limit is 1000000 bytes inclusive: one byte more is refused, and the size of 0 shows that
  // not even the length was written. The longest allowed text still reads back.
  EXPECT_THROW(m->WriteString(std::string(1000001, 'a')), EStreamError);
  EXPECT_EQ(m->Size(), 0);
  const std::string longest(1000000, 'b');
  m->WriteBegin(1);
  m->WriteString(longest);
  m->WriteEnd();
  // Back to the start, since the same streamer is now used for reading.
  m->Reset();
  m->ReadBegin(1);
  EXPECT_EQ(m->ReadString(), longest);
  m->ReadEnd();
  auto raw = std::make_unique<MemoryByteStream>();
  EXPECT_THROW(Write_StreamStringUTF8(std::string(1000001, 'c'), *raw), EStreamError);
  EXPECT_EQ(raw->Size(), 0);

  const std::string folder = testing::TempDir() + "w_stream_long/";
  std::filesystem::remove_all(folder);
  std::filesystem::create_directories(folder);
  const std::string path = folder + "project.vtl";
  {
    auto s = TWStreamer::Create_SaveFile(path);
    s->WritePrincipalFileVersion();
    s->WriteBegin(1);
    s->WriteString("saved before");
    s->WriteEnd();
    s->Commit_SaveFile();
  }
  const std::string before = ReadFile(path);
  try {
    auto s = TWStreamer::Create_SaveFile(path);
    s->WritePrincipalFileVersion();
    s->WriteBegin(1);
    s->WriteString(std::string(1000001, 'x'));
    s->WriteEnd();
    s->Commit_SaveFile();
    // Reached only if neither the write nor the commit threw.
    ADD_FAILURE() << "the long string was written";
  } catch (const EStreamError& e) {
    EXPECT_STREQ(e.what(), "Text too long for a stream: 1000001 bytes (at most 1000000)");
  }
  EXPECT_EQ(ReadFile(path), before);
  EXPECT_EQ(CountEntries(folder), 1);
  std::filesystem::remove_all(folder);
}

TEST(W_Stream, OpeningAMissingFileRaisesTheStreamError) {
  try {
    TWStreamer::Create_OpenFile("/nonexistent/folder/file.vtl");
    FAIL() << "no error";
  } catch (const EStreamError& e) {
    // Finding the text at position 0 tests for a prefix, so further detail may follow in the
    // message.
    EXPECT_EQ(std::string(e.what()).rfind("Cannot open file \"/nonexistent/folder/file.vtl\".", 0), 0u) << e.what();
  }
}

TEST(W_Stream, CounterCountsFlatWritesOnly) {
  auto c = TWStreamer::Create_Counter();
  c->WriteInt(1);
  c->WriteZahl(2);
  c->WriteBoolean(true);
  // Four bytes for the integer, eight for the double and one for the boolean.
  EXPECT_EQ(c->Size(), 13);
  EXPECT_THROW(c->WriteBegin(1), EStreamError);
  EXPECT_EQ(c->Memory(), nullptr);
}

TEST(W_Stream, TruncatedFileIsABrokenStream) {
  const std::string path = testing::TempDir() + "truncated.vtl";
  {
    auto s = TWStreamer::Create_SaveFile(path);
    s->WritePrincipalFileVersion();
    WriteAll(*s, AllValues{});
    s->Commit_SaveFile();
  }
  const std::string full = ReadFile(path);
  {
    std::ofstream out(path, std::ios::binary | std::ios::trunc);
    // Removes the four-byte closing word and three more bytes, so the last field is cut as well.
    out.write(full.data(), static_cast<std::streamsize>(full.size() - 7));
  }
  auto r = TWStreamer::Create_OpenFile(path);
  ASSERT_TRUE(r->ReadPrincipalFileVersion(true));
  EXPECT_THROW(ReadAll(*r), EBrokenStream);
  // With the flag set, closing the half-read block raises nothing, and the truncation is still not
  // reported as a newer stream.
  r->Set_IsErrorPartialRead();
  r->ReadEnd();
  EXPECT_FALSE(r->IsNewerStream());
  std::remove(path.c_str());
}

// ---------------------------------------------------------------------------------------------------------------
// Field runs

namespace {

// Split for the same reason as in AllValues: the e would otherwise extend the hex escape.
const std::string kRunText =
    "Gr\xC3\xBC\xC3\x9F"
    "e";

// A block of version 3 with a field of each kind a run reads, a nested block the run reads itself and one the
// streamer reads between two parts of the run.
Bytes RunBlock() {
  auto s = TWStreamer::Create_Memory();
  s->WriteBegin(3);
  s->WriteInt(-7);
  s->WriteID(0x0123456789ABCDEFLL);
  const uint8_t two = 2;  // any non-zero byte is true
  s->WriteBytes(&two, 1);
  s->WriteType(btLevel);
  s->WriteZahl(-1.0 / 3.0);
  s->WriteDateTime(45658.75);
  s->Write3Vector({1, -1, 2});
  s->WriteRange({-5, 5});
  s->WriteDummyBytes(3);
  s->WriteString("");
  s->WriteString(kRunText);
  s->WriteBegin(1);
  s->WriteZahl(2.5);
  s->WriteEnd();
  s->WriteBegin(2);
  s->WriteInt(9);
  s->WriteEnd();
  s->WriteInt64(-9876543210123LL);
  const uint8_t raw[5] = {5, 4, 3, 2, 1};
  s->WriteBytes(raw, 5);
  s->WriteEnd();
  return BytesOf(*s);
}

// Reads RunBlock's fields with a run and checks them; the rule-excluded fields keep their values.
void ReadRunBlock(TWStreamer& s) {
  ASSERT_EQ(s.ReadBegin(3), 3);
  {
    // The run works inside the block that the streamer opened; without an open block its
    // constructor raises an error.
    TWFieldReader run(s);
    int32_t i = 0;
    int64_t id = 0;
    bool b = false;
    TBodeTypes bode = btReal;
    double z = 0;
    TDateTime dt = 0;
    T3Vector v3{};
    TMinMaxRec range{};
    run.Int(i);
    run.ID(id);
    run.Boolean(b);
    run.Type(bode);
    run.Zahl(z);
    run.DateTime(dt);
    run.Record(v3);
    run.Record(range);
    // Keeps 11 through both calls: in a version 3 block a minimum of 4 and a maximum of 2 each
    // exclude the field, and no bytes are consumed.
    int32_t absent = 11;
    run.Int(absent, 4);      // introduced after version 3
    run.Int(absent, -1, 2);  // dropped after version 2
    run.DummyBytes(3);
    std::string empty = "x";
    std::string text;
    run.String(empty);
    run.String(text);
    EXPECT_EQ(run.Begin(1), 1);
    double inner = 0;
    run.Zahl(inner);
    run.End();
    // Hands the position back before the streamer reads the next block itself; without it the
    // streamer would go on from a stale place. Afterwards the run continues behind that block.
    run.Finish();
    ASSERT_EQ(s.ReadBegin(2), 2);
    int32_t nine = 0;
    s.ReadInt(nine);
    s.ReadEnd();
    int64_t i64 = 0;
    uint8_t raw[5] = {};
    run.Int64(i64);
    run.Bytes(raw, 5);
    // The run sees the end of the block and not of the stream, whose closing word is still to
    // come.
    EXPECT_EQ(run.BytesLeft(), 0);

    EXPECT_EQ(i, -7);
    EXPECT_EQ(id, 0x0123456789ABCDEFLL);
    EXPECT_TRUE(b);
    EXPECT_EQ(bode, btLevel);
    EXPECT_EQ(z, -1.0 / 3.0);
    EXPECT_EQ(dt, 45658.75);
    EXPECT_EQ(v3, (T3Vector{1, -1, 2}));
    EXPECT_EQ(range, (TMinMaxRec{-5, 5}));
    EXPECT_EQ(absent, 11);
    EXPECT_EQ(empty, "");
    EXPECT_EQ(text, kRunText);
    EXPECT_EQ(inner, 2.5);
    EXPECT_EQ(nine, 9);
    EXPECT_EQ(i64, -9876543210123LL);
    const uint8_t expected[5] = {5, 4, 3, 2, 1};
    EXPECT_EQ(0, std::memcmp(raw, expected, 5));
  }
  // The run has gone out of scope without a second Finish, so its position must have returned to
  // the streamer by now. Otherwise ReadEnd would find unread content and mark the stream as newer.
  s.ReadEnd();
  EXPECT_FALSE(s.IsNewerStream());
  EXPECT_TRUE(s.Eof());
}

// The stream kinds a run reads: a growable memory stream, a read-only view of bytes (which must outlive it) and a
// file.
std::vector<std::unique_ptr<TWStreamer>> StreamsOf(const Bytes& bytes, const std::string& path) {
  std::vector<std::unique_ptr<TWStreamer>> streams;
  streams.push_back(ReaderOf(bytes));
  // This view does not copy the bytes, so the caller's vector has to live as long as the returned
  // streamers.
  streams.push_back(TWStreamer::Create_OnStream(std::make_unique<TWMemoryReadOnlyStream>(bytes.data(), bytes.size())));
  {
    std::ofstream out(path, std::ios::binary | std::ios::trunc);
    out.write(reinterpret_cast<const char*>(bytes.data()), static_cast<std::streamsize>(bytes.size()));
  }
  streams.push_back(TWStreamer::Create_OpenFile(path));
  return streams;
}

}  // namespace

TEST(W_Stream, FieldRunReadsWhatTheTypedReadsRead) {
  const std::string path = testing::TempDir() + "field_run.vtl";
  const Bytes bytes = RunBlock();
  // The loop runs the same checks on all three stream kinds, since a run may reach the bytes of
  // each in a different way.
  for (auto& s : StreamsOf(bytes, path)) ReadRunBlock(*s);
  std::remove(path.c_str());
}

TEST(W_Stream, FieldRunStopsAtTheEndOfItsBlock) {
  // The block claims to end after k content bytes while the whole content follows: every field, nested block and
  // byte run that reaches beyond k is damage, on each kind of stream.
  const Bytes full = RunBlock();
  // Drops the 12 header bytes and the closing word. The content goes back to the same offset
  // below, so the end positions of its nested blocks stay right and only the outer one is wrong.
  const Bytes content(full.begin() + 12, full.end() - 4);
  const std::string path = testing::TempDir() + "field_run_cut.vtl";
  // k stops one short of the full length, which would be a valid block.
  for (std::size_t k = 0; k < content.size(); ++k) {
    const Bytes cut = Cat({Le32(103), Le64(12 + static_cast<int64_t>(k)), content, Le32(103)});
    for (auto& s : StreamsOf(cut, path)) {
      EXPECT_THROW(ReadRunBlock(*s), EBrokenStream) << "block of " << k << " content bytes";
    }
  }
  std::remove(path.c_str());
}

TEST(W_Stream, FieldRunOrdinalsAndMisuse) {
  auto s = ReaderOf(Block(1, Cat({Le32(57), Le32(3)})));
  s->ReadBegin(1);
  {
    TWFieldReader run(*s);
    TBodeTypes bode = btPhase;
    run.Type(bode);
    EXPECT_EQ(bode, btPhase);
    EXPECT_TRUE(s->IsNewerStream());
    run.Type(bode);
    EXPECT_EQ(bode, btLevel);
    // This run opened no block of its own, and a reading run may not close the one opened by the
    // streamer.
    EXPECT_EQ(SystemNumber([&] { run.End(); }), kCheckReadEndDepth);
  }
  auto outside = ReaderOf(Bytes(8, 0));
  EXPECT_EQ(SystemNumber([&] { TWFieldReader run(*outside); }), kCheckReadOutsideBlock);
}

// ---------------------------------------------------------------------------------------------------------------
// Field writers

namespace {

// The same fields through the typed writes (run == nullptr) or a field writer: every kind, a text, a byte run
// larger than the writer's buffer and the memory stream's first room, nested blocks, streamer writes between two
// parts of the run, and the outer block, opened by the streamer, closed by the run.
void WriteFields(TWStreamer& s, bool byRun) {
  Bytes raw(3000);
  // The pattern repeats only after 256 bytes, so a lost or shifted piece shows up in the
  // comparison.
  for (std::size_t i = 0; i < raw.size(); ++i) raw[i] = static_cast<uint8_t>(i * 7);
  s.WriteBegin(3);
  if (!byRun) {
    s.WriteInt(-7);
    s.WriteID(0x0123456789ABCDEFLL);
    s.WriteBoolean(true);
    s.WriteType(btLevel);
    s.WriteZahl(-1.0 / 3.0);
    s.WriteDateTime(45658.75);
    s.Write3Vector({1, -1, 2});
    s.WriteDummyBytes(11);
    s.WriteString("");
    s.WriteString(kRunText);
    s.WriteBegin(1);
    s.WriteBytes(raw.data(), static_cast<int32_t>(raw.size()));
    s.WriteBegin(2);
    s.WriteInt64(-9876543210123LL);
    s.WriteEnd();
    s.WriteEnd();
    s.WriteZahl(2.5);
    s.WriteEnd();
    return;
  }
  TWFieldWriter run(s);
  run.Int(-7);
  run.ID(0x0123456789ABCDEFLL);
  run.Boolean(true);
  run.Type(btLevel);
  run.Zahl(-1.0 / 3.0);
  run.DateTime(45658.75);
  run.Record(T3Vector{1, -1, 2});
  run.DummyBytes(11);
  run.String("");
  run.String(kRunText);
  run.Begin(1);
  run.Bytes(raw.data(), static_cast<int64_t>(raw.size()));
  // Passes the collected bytes on before the streamer writes directly; otherwise the nested block
  // would land ahead of them.
  run.Finish();
  s.WriteBegin(2);
  s.WriteInt64(-9876543210123LL);
  s.WriteEnd();
  // Closes block 1, which the run opened; the second End closes block 3, opened by the streamer. A
  // writing run may do this, unlike a reading one.
  run.End();
  run.Zahl(2.5);
  run.End();
  run.Finish();
}

Bytes FileBytes(const std::string& path, bool byRun) {
  {
    // The streamer is destroyed before the file is read back and removed.
    auto s = TWStreamer::Create_SaveFile(path);
    WriteFields(*s, byRun);
    s->Commit_SaveFile();
  }
  const std::string text = ReadFile(path);
  std::remove(path.c_str());
  return Bytes(text.begin(), text.end());
}

}  // namespace

TEST(W_Stream, FieldWriterWritesTheTypedWritesBytes) {
  auto typed = TWStreamer::Create_Memory();
  WriteFields(*typed, false);
  const Bytes expected = BytesOf(*typed);
  ASSERT_TRUE(typed->Memory() != nullptr);

  auto fresh = TWStreamer::Create_Memory();
  WriteFields(*fresh, true);
  EXPECT_EQ(BytesOf(*fresh), expected);
  // After the last Finish the streamer stands behind everything the run wrote, ready for further
  // writes.
  EXPECT_EQ(fresh->Position(), fresh->Size());

  // Written after a gap beyond the end: the gap reads as zeros, as it does for the typed writes.
  auto gapTyped = TWStreamer::Create_Memory();
  auto gapRun = TWStreamer::Create_Memory();
  for (TWStreamer* s : {gapTyped.get(), gapRun.get()}) {
    s->WriteInt(5);
    // Four bytes are written and the position moves to 9, which leaves a gap of five bytes before
    // the block.
    s->Seek(9);
  }
  WriteFields(*gapTyped, false);
  WriteFields(*gapRun, true);
  EXPECT_EQ(BytesOf(*gapRun), BytesOf(*gapTyped));

  const std::string path = testing::TempDir() + "field_writer.vtl";
  EXPECT_EQ(FileBytes(path, true), expected);
}

TEST(W_Stream, FieldWriterRaisesTheStreamersErrors) {
  auto s = TWStreamer::Create_Memory();
  {
    TWFieldWriter run(*s);
    run.Int(1);
    // The integer was written outside any block, so there is nothing to close; the run stays
    // usable after the error.
    EXPECT_EQ(SystemNumber([&] { run.End(); }), kCheckWriteEndNoBlock);
    run.Begin(1);
    // One byte over the limit. The comparison below expects an empty block, so the refused text
    // may not leave even its length behind.
    EXPECT_THROW(run.String(std::string(kDefaultMaxStreamStringBytes + 1, 'x')), EStreamError);
    run.End();
  }
  // What was written before and after the errors is what the typed writes leave.
  auto typed = TWStreamer::Create_Memory();
  typed->WriteInt(1);
  typed->WriteBegin(1);
  typed->WriteEnd();
  // The run was not finished explicitly; leaving its scope has to pass the remaining bytes to the
  // streamer.
  EXPECT_EQ(BytesOf(*s), BytesOf(*typed));

  // A read-only view refuses the bytes when the run hands them over.
  auto view = TWStreamer::Create_MemoryReadOnly(*s);
  TWFieldWriter run(*view);
  // Raises nothing yet, because the run only collects the bytes; the refusal comes with Finish.
  run.Int(2);
  EXPECT_THROW(run.Finish(), EStreamError);
}
