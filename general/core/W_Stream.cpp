/*
 * Implements the streamer, which turns typed values into little-endian bytes on a stream, and the
 * two runs that do the same through raw pointers on memory streams. Writing a block stores a
 * version word and a placeholder for its end, then patches that end once the content is known;
 * reading turns the stored end into a bound that later reads may not cross. The open blocks, the
 * depth, the current version and the read bound change together, so begins and ends must pair up.
 * A run holds its own cursor, and each hand-over between run and streamer first gives the position
 * back to the stream.
 */
#include "W_Stream.h"

#include <climits>
#include <cstdint>
#include <cstring>
#include <new>

#include "BuildVersion.h"
#include "TextCodec.h"

TWMemoryReadOnlyStream::TWMemoryReadOnlyStream(const MemoryByteStream& aSource)
    : TWMemoryReadOnlyStream(aSource.Memory(), aSource.DataSize()) {}

// The size is taken once, so bytes appended to the source later stay outside the view.
TWMemoryReadOnlyStream::TWMemoryReadOnlyStream(const uint8_t* data, std::size_t size) {
  // The view never writes: the cast only lets it share the base's fields with the growable stream.
  data_ = const_cast<uint8_t*>(data);
  size_ = size;
  pos_ = 0;
}

void TWMemoryReadOnlyStream::Write(const void* /*buffer*/, std::size_t /*count*/) {
  throw EStreamError("Stream write error");
}

TWStreamer::TWStreamer(std::unique_ptr<ByteStream> stream) : FStream(std::move(stream)) {
  // These pointers do not own anything. Each is null when the stream is of another kind, and that
  // null is what the methods test to choose between direct memory access and virtual calls.
  FMemory = dynamic_cast<MemoryBackedStream*>(FStream.get());
  FGrowable = dynamic_cast<MemoryByteStream*>(FStream.get());
  FFile = dynamic_cast<FileByteStream*>(FStream.get());
  // Room for the nesting of every block this program writes: opening a block allocates nothing.
  FVersionCtrl.reserve(16);
}

TWStreamer::~TWStreamer() = default;

std::unique_ptr<TWStreamer> TWStreamer::Create_OpenFile(const std::string& aFilename) {
  std::unique_ptr<TWStreamer> s(new TWStreamer(FileByteStream::OpenRead(aFilename)));
  s->FFilename = aFilename;
  return s;
}

std::unique_ptr<TWStreamer> TWStreamer::Create_SaveFile(const std::string& aFilename) {
  std::unique_ptr<TWStreamer> s(new TWStreamer(FileByteStream::CreateSave(aFilename)));
  s->FFilename = aFilename;
  return s;
}

std::unique_ptr<TWStreamer> TWStreamer::Create_Memory() {
  return std::unique_ptr<TWStreamer>(new TWStreamer(std::make_unique<MemoryByteStream>()));
}

std::unique_ptr<TWStreamer> TWStreamer::Create_MemoryReadOnly(const TWStreamer& aSource) {
  if (aSource.FGrowable == nullptr) throw EInvalidCast();
  std::unique_ptr<TWStreamer> s(new TWStreamer(std::make_unique<TWMemoryReadOnlyStream>(*aSource.FGrowable)));
  s->FFilename = aSource.FFilename;
  s->FPrgVersionNumberStr = aSource.FPrgVersionNumberStr;
  s->FIsNewerStream = aSource.FIsNewerStream;
  s->FIsErrorPartialRead = aSource.FIsErrorPartialRead;
  s->FCheckIndex = aSource.FCheckIndex;
  s->FCurVersion = aSource.FCurVersion;
  s->FStreamPosTagOffset = aSource.FStreamPosTagOffset;
  // Stack, depth, version and bound are copied as a set: the field rules test the version while
  // the stack is not empty, and reads stop at the bound. A view taken inside an open block can
  // therefore read that block's fields after a Seek to them.
  s->FVersionCtrl = aSource.FVersionCtrl;
  s->FLimit = aSource.FLimit;
  s->FWarnings = aSource.FWarnings;
  return s;
}

std::unique_ptr<TWStreamer> TWStreamer::Create_Counter() {
  return std::unique_ptr<TWStreamer>(new TWStreamer(std::make_unique<TStream_WriteCounter>()));
}

std::unique_ptr<TWStreamer> TWStreamer::Create_OnStream(std::unique_ptr<ByteStream> aStream) {
  // An empty memory stream stands in for null, because the methods use FStream without testing it.
  if (aStream == nullptr) aStream = std::make_unique<MemoryByteStream>();
  return std::unique_ptr<TWStreamer>(new TWStreamer(std::move(aStream)));
}

void TWStreamer::ThrowOutsideBlock() { throw EMTSystem(kCheckReadOutsideBlock); }

void TWStreamer::ThrowBroken() { throw EBrokenStream(); }

uint8_t* TWStreamer::Memory() const { return FGrowable != nullptr ? FGrowable->Memory() : nullptr; }

int64_t TWStreamer::Size() const { return FStream->Size(); }

void TWStreamer::SetSize(int64_t aSize) { FStream->SetSize(aSize); }

int64_t TWStreamer::Position() const { return FStream->Position(); }

void TWStreamer::Seek(int64_t aPosition) { FStream->Seek(aPosition); }

void TWStreamer::Reserve(int64_t aBytes) {
  if (FGrowable == nullptr || aBytes <= 0) return;
  const std::size_t pos = FGrowable->Pos();
  // The request is only a hint, so one that would overflow when added to the position is ignored
  // instead of raising an error.
  if (static_cast<uint64_t>(aBytes) > SIZE_MAX - pos) return;
  FGrowable->Reserve(pos + static_cast<std::size_t>(aBytes));
}

int64_t TWStreamer::BytesLeft() const {
  const int64_t left = ReadLimit() - StreamPos();
  // A Seek can leave the position beyond the bound. The result must not be negative, since
  // GetRawSlow casts it to unsigned, where -1 would look like an enormous amount of data.
  return left < 0 ? 0 : left;
}

void TWStreamer::GetRawSlow(void* data, std::size_t n) {
  if (n == 0) return;
  // The bound is tested before anything is consumed; the test on the next line catches a stream
  // that delivers fewer bytes than its size promised.
  if (static_cast<uint64_t>(BytesLeft()) < n) ThrowBroken();
  if (FStream->Read(data, n) != n) ThrowBroken();
}

void TWStreamer::SkipRaw(int64_t n) {
  if (n <= 0) return;
  if (BytesLeft() < n) ThrowBroken();
  FStream->Seek(FStream->Position() + n);
}

void TWStreamer::Reset() {
  // A counting stream is not moved; only the streamer's own state is reset for it.
  if (dynamic_cast<TStream_WriteCounter*>(FStream.get()) == nullptr) FStream->Seek(0);
  FVersionCtrl.clear();
  FIsNewerStream = false;
  FCheckIndex = 0;
  FCurVersion = 0;
  // The bound belongs to the emptied block stack. If it stayed, later reads would still stop at
  // the end of a block that is no longer open.
  FLimit = -1;
}

void TWStreamer::Clear() {
  if (FGrowable != nullptr) FGrowable->Clear();
  Reset();
}

void TWStreamer::Setup_SecondStream() {
  FIsNewerStream = false;
  // Stored end positions count from the start of their own stream. If the second stream begins at
  // 1000 and a block in it stores 40, Enter_Block adds the offset and gets 1040.
  FStreamPosTagOffset = FStream->Position();
}

bool TWStreamer::Eof() const { return FStream->Position() >= FStream->Size(); }

void TWStreamer::AddWarning(const std::string& S) {
  if (FWarnings.size() > 9) return;
  if (!S.empty()) FWarnings.push_back(S);
  // The tenth text brings the size to 10 and the dots follow at once, making 11 entries; from then
  // on the first test returns early.
  if (FWarnings.size() > 9) FWarnings.emplace_back("...");
}

void TWStreamer::Commit_SaveFile() {
  if (FFile != nullptr && FFile->IsSave()) FFile->Commit();
}

// ---------------------------------------------------------------------------------------------------------------
// Headers

void TWStreamer::WritePrincipalFileVersion() { WriteString(kPrincipalFileVersion); }

bool TWStreamer::ReadPrincipalFileVersion(bool DoReset) {
  if (DoReset) Reset();
  std::string text;
  // With noError set, a stream too short for the text or an unacceptable length gives false
  // instead of an exception, so a foreign file can be turned down quietly.
  if (!GetString(text, 1000, true)) return false;
  return platform::EqualsIgnoreAsciiCase(text, kPrincipalFileVersion);
}

void TWStreamer::WriteFileVersion(const std::string& FileVersionStr) { WriteString(FileVersionStr); }

bool TWStreamer::ReadFileVersion(const std::string& FileVersionStr, bool DoReset) {
  if (DoReset) Reset();
  // An empty text would make maxLen 0, which selects the default limit instead of allowing no
  // bytes.
  if (FileVersionStr.empty()) return false;
  std::string text;
  // A stored text longer than the expected one cannot match, so its length alone rejects it before
  // its bytes are read.
  const int32_t maxLen = static_cast<int32_t>(FileVersionStr.size());
  if (!GetString(text, maxLen, true)) return false;
  return platform::EqualsIgnoreAsciiCase(text, FileVersionStr);
}

void TWStreamer::WritePrgVersion(const std::string& PrgVersionStr) {
  FPrgVersionNumberStr = platform::IsBuildVersionMissing() ? std::string("Unknown") : platform::BuildVersionText(true);
  WriteString(FPrgVersionNumberStr);
  if (!PrgVersionStr.empty()) WriteString(PrgVersionStr);
}

bool TWStreamer::ReadPrgVersion(const std::string& PrgVersionStr, int32_t Vmin, int32_t Vmax) {
  // The field rule applies to this first text only and requires an open block. When the rule
  // excludes it, the number becomes empty and the second text is still read.
  ReadString(FPrgVersionNumberStr, Vmin, Vmax);
  if (PrgVersionStr.empty()) return true;
  std::string stored;
  if (!GetString(stored, static_cast<int32_t>(PrgVersionStr.size()), true)) return false;
  return platform::EqualsIgnoreAsciiCase(stored, PrgVersionStr);
}

bool TWStreamer::ReadPrgVersion(const std::string& PrgVersionStr, TFileVersionRec& aVersion) {
  // No field rule is involved here, so this overload also works outside a block.
  GetString(FPrgVersionNumberStr, 0, false);
  if (PrgVersionStr.empty()) return true;
  std::string stored;
  if (!GetString(stored, static_cast<int32_t>(PrgVersionStr.size()), true)) return false;
  TFileVersionClass storedVersion;
  TFileVersionClass wanted;
  if (!Parse_FileVersionStr(stored, storedVersion) || !Parse_FileVersionStr(PrgVersionStr, wanted)) return false;
  // The caller gets the stored version before company and project are compared, so aVersion may be
  // set although the result is false. The version itself does not affect the result.
  aVersion = storedVersion.Version;
  return platform::EqualsIgnoreAsciiCase(storedVersion.Company, wanted.Company) &&
         platform::EqualsIgnoreAsciiCase(storedVersion.Project, wanted.Project);
}

// ---------------------------------------------------------------------------------------------------------------
// Blocks

void TWStreamer::WriteBegin(int32_t Version) {
  TWVersionCtrlObj entry;
  entry.CheckIndex = FCheckIndex + 1;
  entry.CurVersion = Version + 100;
  WriteInt(entry.CurVersion);
  // The Int64 written next is a placeholder holding its own position. For WriteRect at position 0
  // the word 101 fills bytes 0 to 3, the tag is 4, the content runs from 12 to 27, and WriteEnd
  // stores 28, where the trailer starts.
  entry.StreamPosTag = StreamPos();
  WriteInt64(entry.StreamPosTag);
  // The block is pushed after both writes, so a write that throws leaves the stack and the depth
  // as they were.
  FVersionCtrl.push_back(entry);
  FCheckIndex = entry.CheckIndex;
}

void TWStreamer::WriteEnd() {
  if (FVersionCtrl.empty()) throw EMTSystem(kCheckWriteEndNoBlock);
  if (FVersionCtrl.back().CheckIndex != FCheckIndex) throw EMTSystem(kCheckWriteEndDepth);
  const TWVersionCtrlObj entry = FVersionCtrl.back();
  --FCheckIndex;
  const int64_t end = StreamPos();
  if (FGrowable != nullptr && entry.StreamPosTag >= 0 && entry.StreamPosTag + 8 <= end) {
    // The end position goes into the bytes already written, in place.
    std::memcpy(FGrowable->Memory() + entry.StreamPosTag, &end, 8);
  } else {
    // Other streams are patched by going back to the placeholder, and must then return to the end
    // so that the trailer follows the content.
    FStream->Seek(entry.StreamPosTag);
    WriteInt64(end);
    FStream->Seek(end);
  }
  WriteInt(entry.CurVersion);
  FVersionCtrl.pop_back();
}

int32_t TWStreamer::ReadBegin(int32_t Version) {
  int32_t word = 0;
  int64_t endPos = 0;
  const std::size_t pos = FMemory != nullptr ? FMemory->Pos() : 0;
  // An old-form frame has only 4 bytes, so fewer than 12 left is not yet an error. The other
  // branch reads the word first and asks for the end position only when the word is 100 or more.
  if (FMemory != nullptr && pos <= MemoryLimit() && MemoryLimit() - pos >= 12) {
    // Room for the current form's frame: both words in one bounded read.
    const uint8_t* head = FMemory->Data() + pos;
    std::memcpy(&word, head, 4);
    if (word >= 100) std::memcpy(&endPos, head + 4, 8);
    FMemory->SkipChecked(word >= 100 ? 12 : 4);
  } else {
    GetRaw(&word, 4);
    if (word >= 100) GetRaw(&endPos, 8);
  }
  return Enter_Block(Version, word, endPos);
}

// The position must already be behind the frame, because the block's end is compared with it as
// the start of the content.
int32_t TWStreamer::Enter_Block(int32_t Version, int32_t word, int64_t endPos) {
  int32_t version = word;
  int64_t end = -1;
  if (word >= 100) {
    version = word - 100;
    if (__builtin_add_overflow(endPos, FStreamPosTagOffset, &end)) ThrowBroken();
  }
  // A newer version is flagged, not refused: with word 103 and a reader that knows version 2,
  // version 3 is entered and ReadEnd skips what the reader did not take.
  if (version > Version) FIsNewerStream = true;
  Check_BlockVersion(version);
  // The block must end inside what encloses it and not before its own content starts.
  if (word >= 100 && (end < StreamPos() || end > ReadLimit())) ThrowBroken();
  // FLimit is saved here before it is narrowed below; Leave_Block restores it from this entry. An
  // old-form block has no stored end and keeps the enclosing bound.
  FVersionCtrl.push_back({FCheckIndex + 1, word, endPos, FLimit});
  ++FCheckIndex;
  FCurVersion = version;
  if (word >= 100) FLimit = end;
  return version;
}

void TWStreamer::ReadEnd() {
  // With the partial-read flag set, the block is not even popped and the position stays where it
  // is.
  if (FIsErrorPartialRead) return;
  if (FVersionCtrl.empty()) throw EMTSystem(kCheckReadEndNoBlock);
  if (FVersionCtrl.back().CheckIndex != FCheckIndex) throw EMTSystem(kCheckReadEndDepth);
  // The block is left before the trailer is read, because the trailer lies behind the block's end
  // and only the enclosing bound admits it.
  const TWVersionCtrlObj entry = Leave_Block();
  // An old-form block stores no end, so its reader must have consumed exactly the content for the
  // trailer to be next.
  if (entry.CurVersion >= 100) {
    const int64_t end = entry.StreamPosTag + FStreamPosTagOffset;
    const int64_t pos = StreamPos();
    Check_BlockEnd(pos, end);
    if (pos != end) FStream->Seek(end);
  }
  int32_t trailer = 0;
  GetRaw(&trailer, 4);
}

int32_t TWStreamer::CurrentBlockVersion() const {
  if (FVersionCtrl.empty()) ThrowOutsideBlock();
  return FCurVersion;
}

// ---------------------------------------------------------------------------------------------------------------
// Typed values

void TWStreamer::WriteBytes(const void* Value, int32_t NumBytes) {
  if (NumBytes > 0) PutRaw(Value, static_cast<std::size_t>(NumBytes));
}

void TWStreamer::ReadBytes(void* Value, int32_t NumBytes, int32_t Vmin, int32_t Vmax) {
  // The rule is tested first, so a call outside a block raises its error even for a count of zero.
  if (!FieldRule(Vmin, Vmax) || NumBytes <= 0) return;
  GetRaw(Value, static_cast<std::size_t>(NumBytes));
}

TWFieldWriter::TWFieldWriter(TWStreamer& aStreamer) : FStreamer(aStreamer), FMemory(aStreamer.FGrowable) {
  if (FMemory != nullptr) {
    View(0);
  } else {
    FStart = FCur = FBuffer;
    FEnd = FBuffer + sizeof FBuffer;
  }
}

TWFieldWriter::~TWFieldWriter() {
  // An exception leaving a destructor would terminate the program, so it is caught here.
  try {
    Finish();
  } catch (...) {
  }
}

void TWFieldWriter::View(std::size_t n) {
  // Room may grow the stream's block, so the start address and the position are read after it;
  // pointers taken earlier could refer to the old block.
  uint8_t* end = FMemory->Room(n);
  FBase = FMemory->Memory();
  FStart = FCur = FBase + FMemory->Pos();
  FEnd = end;
}

void TWFieldWriter::Finish() {
  if (FMemory != nullptr) {
    // The stream learns of the bytes only here: they were stored directly in its block, and this
    // call moves it past them.
    FMemory->Written(static_cast<std::size_t>(FCur - FStart));
    // Others may write the stream now: the next field takes a new view.
    FBase = FStart = FCur = FEnd = nullptr;
    return;
  }
  const auto n = static_cast<std::size_t>(FCur - FBuffer);
  // The buffer is emptied first: a failing write is not repeated by the destructor.
  FCur = FBuffer;
  if (n > 0) FStreamer.PutRaw(FBuffer, n);
}

void TWFieldWriter::Make_Room(std::size_t n) {
  // On other streams emptying the buffer is enough, since a field has at most 64 bytes and the
  // buffer holds 256. On a memory stream the old view is given up and one with n bytes of room is
  // taken.
  Finish();
  if (FMemory != nullptr) View(n);
}

void TWFieldWriter::Bytes_Slow(const void* Value, int64_t NumBytes) {
  if (FMemory != nullptr) {
    if (static_cast<uint64_t>(NumBytes) > SIZE_MAX - FMemory->Pos()) throw std::bad_alloc();
    Make_Room(static_cast<std::size_t>(NumBytes));
    w_stream::CopyBytes(FCur, Value, static_cast<std::size_t>(NumBytes));
    FCur += NumBytes;
    return;
  }
  // The buffered fields come earlier in the layout, so they must reach the stream before this run
  // of bytes, which bypasses the buffer.
  Finish();
  FStreamer.PutRaw(Value, static_cast<std::size_t>(NumBytes));
}

void TWFieldWriter::Throw_TooLong(std::size_t n) { throw EStreamError::StringTooLong(n); }

void TWFieldWriter::DummyBytes(int32_t NumBytes) {
  static const uint8_t zeros[8] = {};
  // Pieces of at most 8 bytes keep every Put within the field size: 20 bytes go out as 8, 8 and 4.
  for (int32_t left = NumBytes; left > 0; left -= 8) Put(zeros, static_cast<std::size_t>(left < 8 ? left : 8));
}

void TWFieldWriter::Begin(int32_t Version) {
  if (FMemory == nullptr) {
    // WriteBegin records the stream's position as the tag, so the buffered fields must be in the
    // stream first.
    Finish();
    FStreamer.WriteBegin(Version);
    return;
  }
  // WriteBegin's frame: the version word, the Int64 end position (its own position until End patches it).
  TWVersionCtrlObj entry;
  entry.CheckIndex = FStreamer.FCheckIndex + 1;
  entry.CurVersion = Version + 100;
  Int(entry.CurVersion);
  // The Int above has ensured a view, even after a Finish, so the cursor gives a valid stream
  // position.
  entry.StreamPosTag = CursorPos();
  Int64(entry.StreamPosTag);
  FStreamer.FVersionCtrl.push_back(entry);
  FStreamer.FCheckIndex = entry.CheckIndex;
}

void TWFieldWriter::End() {
  std::vector<TWVersionCtrlObj>& blocks = FStreamer.FVersionCtrl;
  if (FMemory != nullptr && !blocks.empty() && blocks.back().CheckIndex == FStreamer.FCheckIndex) {
    // After a Finish there is no view, and the cursor difference would be 0 instead of the real
    // position.
    if (FStart == nullptr) View(0);
    const int64_t end = CursorPos();
    const TWVersionCtrlObj& entry = blocks.back();
    if (entry.StreamPosTag >= 0 && entry.StreamPosTag + 8 <= end) {
      --FStreamer.FCheckIndex;
      // The patch uses FBase before the trailer is written, and the trailer may grow the block and
      // take a new view. The tag is an offset, so it stays valid through any growth since Begin.
      std::memcpy(FBase + entry.StreamPosTag, &end, 8);
      Int(entry.CurVersion);
      // entry refers into the stack, so it is popped only after its version word has served as the
      // trailer.
      blocks.pop_back();
      return;
    }
  }
  // Misuse (the streamer raises its error) and the frames the streamer patches by seeking.
  Finish();
  FStreamer.WriteEnd();
  // WriteEnd wrote through the stream, so position and block may have changed and a new view is
  // needed.
  if (FMemory != nullptr) View(0);
}

void TWFieldReader::Bytes_Slow(void* Value, int64_t NumBytes) {
  // GetRaw reads from the stream's own position, so the cursor is handed back first. The view is
  // dropped, and the next field takes a new one behind these bytes.
  Finish();
  FStreamer.GetRaw(Value, static_cast<std::size_t>(NumBytes));
}

int64_t TWFieldReader::BytesLeft() {
  Sync();
  return FStreamer.BytesLeft();
}

int32_t TWFieldReader::Begin(int32_t Version) {
  int32_t word = 0;
  std::memcpy(&word, Take(4), 4);
  int64_t endPos = 0;
  // The end position is taken separately, so an old-form frame needs no more than its 4 bytes.
  if (word >= 100) std::memcpy(&endPos, Take(8), 8);
  // Enter_Block checks against the stream's position, which must stand at the start of the
  // content, not where the view was taken.
  Sync();
  FVersion = FStreamer.Enter_Block(Version, word, endPos);
  ++FDepth;
  // The nested block's end bounds the view.
  if (FStart != nullptr) FEnd = FMemory->Data() + FStreamer.MemoryLimit();
  return FVersion;
}

void TWFieldReader::End() {
  // The run may close only blocks it opened itself; the block it was created in belongs to the
  // caller.
  if (FDepth == 0) throw EMTSystem(kCheckReadEndDepth);
  TWStreamer& s = FStreamer;
  if (FStart != nullptr && !s.FIsErrorPartialRead && !s.FVersionCtrl.empty() &&
      s.FVersionCtrl.back().CheckIndex == s.FCheckIndex && s.FVersionCtrl.back().CurVersion >= 100) {
    // ReadEnd of a current-form block inside the view: the checks and the block stack as there, the position
    // moved to the block's end and the trailer taken in the run.
    const TWVersionCtrlObj entry = s.Leave_Block();
    --FDepth;
    FVersion = s.FCurVersion;
    const int64_t end = entry.StreamPosTag + s.FStreamPosTagOffset;
    const uint8_t* data = FMemory->Data();
    s.Check_BlockEnd(FCur - data, end);
    // Unread content is skipped by moving the cursor alone. FStart stays, so the next Sync or
    // Finish counts the skipped bytes as well.
    FCur = data + end;
    // Leave_Block has restored the enclosing bound, which lets the trailer be taken from the view.
    FEnd = data + s.MemoryLimit();
    (void)Take(4);
    return;
  }
  // Old-form blocks, the partial-read flag, streams without a view and mismatched depths go
  // through the streamer, which needs the current position and raises the errors.
  Finish();
  FStreamer.ReadEnd();
  --FDepth;
  FVersion = FStreamer.FCurVersion;
  View();
}

const uint8_t* TWFieldReader::Make_Room(std::size_t n) {
  Finish();
  if (FMemory != nullptr) {
    const std::size_t pos = FMemory->Pos();
    const std::size_t limit = FStreamer.MemoryLimit();
    // The position is compared first: the subtraction is unsigned and would wrap if the position
    // were beyond the limit.
    if (pos <= limit && n <= limit - pos) {
      FStart = FCur = FMemory->Data() + pos;
      FEnd = FMemory->Data() + limit;
      return FCur;
    }
  }
  // Too few bytes are left on a memory stream (the streamer raises EBrokenStream), or another kind of stream.
  FStreamer.GetRaw(FBuffer, n);
  // Exactly n bytes are read ahead and Take consumes all of them at once, so the buffer is empty
  // again and a later Finish loses nothing.
  FCur = FBuffer;
  FEnd = FBuffer + n;
  return FCur;
}

void TWFieldReader::Skip_Slow(int32_t NumBytes) {
  Finish();
  FStreamer.SkipRaw(NumBytes);
}

void TWFieldReader::String_Bytes(std::string& Value, int32_t n, int32_t MaxLen) {
  // The length has already been taken in the run, so the stream is placed at the text's first byte
  // before the streamer checks and decodes it.
  Finish();
  FStreamer.GetStringBytes(Value, n, MaxLen, false);
}

void TWStreamer::WriteDummyBytes(int32_t NumBytes) {
  static const uint8_t zeros[256] = {};
  int32_t left = NumBytes;
  while (left > 0) {
    // A shared block of 256 zeros serves any count: 600 bytes are written as 256, 256 and 88.
    const int32_t n = left < 256 ? left : 256;
    PutRaw(zeros, static_cast<std::size_t>(n));
    left -= n;
  }
}

void TWStreamer::ReadDummyBytes(int32_t NumBytes, int32_t Vmin, int32_t Vmax) {
  if (!FieldRule(Vmin, Vmax) || NumBytes <= 0) return;
  SkipRaw(NumBytes);
}

void TWStreamer::WriteString(const std::string& Value) {
  // A reader takes at most this many bytes unless it asks for more, and none does: a longer text would make the
  // whole file unreadable, so it is refused before its length is written.
  if (Value.size() > static_cast<std::size_t>(kDefaultMaxStreamStringBytes))
    throw EStreamError::StringTooLong(Value.size());
  const int32_t n = static_cast<int32_t>(Value.size());
  PutRaw(&n, 4);
  if (n > 0) PutRaw(Value.data(), Value.size());
}

bool TWStreamer::GetString(std::string& out, int32_t maxLen, bool noError) {
  out.clear();
  int32_t n = 0;
  if (noError) {
    if (BytesLeft() < 4) return false;
  }
  GetRaw(&n, 4);
  // An empty text is complete after its length, so it succeeds without reaching the length rules.
  if (n == 0) return true;
  return GetStringBytes(out, n, maxLen, noError);
}

bool TWStreamer::GetStringBytes(std::string& out, int32_t n, int32_t maxLen, bool noError) {
  // The length is compared with the bytes left before the string is allocated, so a damaged length
  // cannot cause a huge allocation, even when maxLen sets no limit.
  if (!IsValidStreamStringLength(n, maxLen) || n > BytesLeft()) {
    if (noError) return false;
    ThrowBroken();
  }
  std::string bytes(static_cast<std::size_t>(n), '\0');
  GetRaw(bytes.data(), bytes.size());
  out = platform::DecodeText8(bytes);
  return true;
}

void TWStreamer::ReadString(std::string& Value, int32_t Vmin, int32_t Vmax, int32_t MaxLen) {
  if (!FieldRule(Vmin, Vmax)) {
    Value.clear();
    return;
  }
  GetString(Value, MaxLen, false);
}

std::string TWStreamer::ReadString(int32_t Vmin, int32_t Vmax, int32_t MaxLen) {
  std::string s;
  ReadString(s, Vmin, Vmax, MaxLen);
  return s;
}

// Four zero bytes are the length of an empty text, so ReadString reads this back as "".
void TWStreamer::WriteDummyString() { WriteInt(0); }

void TWStreamer::ReadDummyString(int32_t Vmin, int32_t Vmax, int32_t MaxLen) {
  if (!FieldRule(Vmin, Vmax)) return;
  int32_t n = 0;
  GetRaw(&n, 4);
  if (n == 0) return;
  // The length obeys the same limits as in ReadString, but the bytes are passed over without being
  // decoded.
  if (!IsValidStreamStringLength(n, MaxLen) || n > BytesLeft()) ThrowBroken();
  SkipRaw(n);
}

void TWStreamer::WriteRect(const TRect& R) {
  WriteBegin(1);
  WriteInt(R.Left);
  WriteInt(R.Top);
  WriteInt(R.Right);
  WriteInt(R.Bottom);
  WriteEnd();
}

void TWStreamer::ReadRect(TRect& R) {
  ReadBegin(1);
  // Vmin 1 makes a stored version 0 block leave the caller's values alone, and Vmax 0 sets no
  // upper bound.
  ReadInt(R.Left, 1, 0);
  ReadInt(R.Top, 1, 0);
  ReadInt(R.Right, 1, 0);
  ReadInt(R.Bottom, 1, 0);
  ReadEnd();
}

void TWStreamer::WriteRectRec(const TRectRec& R) {
  WriteBegin(1);
  WriteInt(R.X);
  WriteInt(R.Y);
  WriteInt(R.W);
  WriteInt(R.H);
  WriteEnd();
}

void TWStreamer::ReadRectRec(TRectRec& R) {
  ReadBegin(1);
  ReadInt(R.X, 1, 0);
  ReadInt(R.Y, 1, 0);
  ReadInt(R.W, 1, 0);
  ReadInt(R.H, 1, 0);
  ReadEnd();
}

void TWStreamer::WriteStreamer(TWStreamer& S) {
  if (!S.IsMemoryStream()) throw EMTSystem(kCheckStreamerNotMemory);
  // Reset also discards S's open blocks and moves it to position 0; its bytes and size stay.
  S.Reset();
  const int64_t size = S.Size();
  // The size is stored in 4 bytes, so a larger one is refused before the block is opened and
  // anything is written.
  if (size > INT32_MAX) throw ERangeError();
  WriteBegin(1);
  WriteInt(static_cast<int32_t>(size));
  if (size > 0) PutRaw(S.Memory(), static_cast<std::size_t>(size));
  WriteEnd();
}

void TWStreamer::ReadStreamer(TWStreamer& S) {
  if (!S.IsMemoryStream()) throw EMTSystem(kCheckStreamerNotMemory);
  ReadBegin(1);
  int32_t size = 0;
  ReadInt(size, 1, 0);
  // Inside the block BytesLeft ends at the block's end, so the size is proved to fit before S is
  // resized.
  if (size < 0 || size > BytesLeft()) ThrowBroken();
  // S is resized before Memory is asked for, since resizing may change the block's address. In a
  // version 0 block size stays 0 and S is emptied.
  S.SetSize(size);
  if (size > 0) GetRaw(S.Memory(), static_cast<std::size_t>(size));
  ReadEnd();
}
