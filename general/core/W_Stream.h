#pragma once

// TWStreamer: the one binary serialisation class of the designer and of the balloon driver.  Typed values are
// written little-endian onto a byte stream and grouped into nested, versioned blocks.
//
// Byte layout (frozen: files written earlier must still read):
//   Integer, colour, enumeration ordinal, LongWord   4 bytes
//   Int64, ID, Double, date-time                      8 bytes
//   Single 4, Boolean 1 (0/1; any non-zero reads true), character 1
//   string   Int32 N = UTF-8 byte count, then N bytes, no terminator ("" is 00 00 00 00)
//   vector   Int32 count, Int32 element size, the elements as their bytes in memory
//   block    Int32 (Version + 100), Int64 EndPos, content, Int32 (Version + 100) as trailer; EndPos is the
//            position of the trailer counted from the stream's origin.  The old form (read only) is Int32 Version
//            (< 100), content, Int32 trailer, without EndPos.
//   principal header: the string "Mertan File 000 1.000".
//
// Reading is bounded: a typed read that needs more bytes than are left before the innermost block's end (or the
// stream's end) raises EBrokenStream, and no count or length is trusted before it is checked against the bytes
// left.  Readers of a field pass the block version that introduced it (Vmin) and, for a field that was dropped
// later, the last version that had it (Vmax); a field the rule excludes is not read and keeps the caller's value.
//
// A streamer is used by one thread at a time.  Two read-only views (Create_MemoryReadOnly) may read one memory
// block at once while nobody writes it.

#include <bit>
#include <cstdint>
#include <cstring>
#include <memory>
#include <string>
#include <type_traits>
#include <vector>

#include "ByteStream.h"
#include "DateTime.h"
#include "W_Files.h"
#include "W_Utils.h"

static_assert(std::endian::native == std::endian::little, "the stream layout is written from little-endian memory");

inline constexpr char kPrincipalFileVersion[] = "Mertan File 000 1.000";

// Check numbers of stream misuse (EMTSystem).
inline constexpr int32_t kCheckReadOutsideBlock = 243;
inline constexpr int32_t kCheckWriteEndNoBlock = 279;
inline constexpr int32_t kCheckWriteEndDepth = 281;
inline constexpr int32_t kCheckReadEndNoBlock = 316;
inline constexpr int32_t kCheckReadEndDepth = 318;
inline constexpr int32_t kCheckStreamerNotMemory = 438;

// A stream that reads another memory stream's bytes in place, from position 0, without copying.  The source
// must stay alive and unchanged while the view is used.  Writing raises EStreamError.
class TWMemoryReadOnlyStream final : public MemoryBackedStream {
 public:
  explicit TWMemoryReadOnlyStream(const MemoryByteStream& aSource);
  TWMemoryReadOnlyStream(const uint8_t* data, std::size_t size);
  void Write(const void* buffer, std::size_t count) override;
};

namespace w_stream {

// Copies n bytes (at least 64; the two ranges apart) in steps of 64 by unaligned 16-byte vector loads and stores,
// the last step overlapping the one before it.  The compiler makes a copy whose length it can only bound (a piece
// of at most 1 KB) a string-move instruction, and the C library takes one from about 2 KB on; on bytes that come
// from memory that instruction waits for each line in turn, while the steps keep several lines in flight.
inline void CopyInSteps(uint8_t* to, const uint8_t* from, std::size_t n) {
  using Step = uint64_t __attribute__((vector_size(16)));
  const auto step = [](uint8_t* t, const uint8_t* f) {
    Step a, b, c, d;
    std::memcpy(&a, f, 16);
    std::memcpy(&b, f + 16, 16);
    std::memcpy(&c, f + 32, 16);
    std::memcpy(&d, f + 48, 16);
    std::memcpy(t, &a, 16);
    std::memcpy(t + 16, &b, 16);
    std::memcpy(t + 32, &c, 16);
    std::memcpy(t + 48, &d, 16);
  };
  std::size_t k = 0;
  for (; k + 64 <= n; k += 64) step(to + k, from + k);
  if (k < n) step(to + n - 64, from + n - 64);
}

// A copy of n bytes (the ranges apart): small ones by the library, larger ones in steps.
inline void CopyBytes(void* to, const void* from, std::size_t n) {
  if (n < 64) {
    std::memcpy(to, from, n);
  } else {
    CopyInSteps(static_cast<uint8_t*>(to), static_cast<const uint8_t*>(from), n);
  }
}

}  // namespace w_stream

class TWStreamer;

// A run of the typed writes (and nested blocks) of one block's writer, straight into a growable memory stream's
// bytes: the run keeps a cursor into the stream's block (grown, as the stream grows, when a field does not fit),
// so a field costs one comparison of two pointers and a copy, and Begin and End keep their frames on the
// streamer's block stack and patch the end position in place.  On other streams the fields are gathered in a
// small buffer handed to the stream in one write (before every block frame, text or large byte run, which go
// through the streamer).  The bytes, the block stack and the errors are those of TWStreamer's typed writes, Begin
// and End those of WriteBegin and WriteEnd.  Nothing else writes the stream while the run is open; Finish hands
// the written bytes and the position to the stream (the destructor does so too), after which the run may write on.
class TWFieldWriter {
 public:
  explicit TWFieldWriter(TWStreamer& aStreamer);
  // Hands over what was written; a failing write of a buffered stream is dropped here (call Finish to see it).
  ~TWFieldWriter();
  TWFieldWriter(const TWFieldWriter&) = delete;
  TWFieldWriter& operator=(const TWFieldWriter&) = delete;

  void Int(int32_t Value) { Put(&Value, 4); }
  void Int64(int64_t Value) { Put(&Value, 8); }
  void ID(int64_t Value) { Put(&Value, 8); }
  void Zahl(double Value) { Put(&Value, 8); }
  void DateTime(TDateTime Value) { Put(&Value, 8); }
  void Boolean(bool Value) {
    const uint8_t b = Value ? 1 : 0;
    Put(&b, 1);
  }
  template <class E>
  void Type(E Value) {
    static_assert(std::is_enum_v<E>);
    Int(static_cast<int32_t>(Value));
  }
  template <class T>
  void Record(const T& Value) {
    static_assert(std::is_trivially_copyable_v<T> && sizeof(T) % 8 == 0 && sizeof(T) <= kMaxField);
    Put(&Value, sizeof(T));
  }
  void DummyBytes(int32_t NumBytes);
  // NumBytes raw bytes (nothing for a count below 1).
  void Bytes(const void* Value, int64_t NumBytes) {
    if (NumBytes <= 0) return;
    if (static_cast<uint64_t>(NumBytes) <= static_cast<std::size_t>(FEnd - FCur)) {
      w_stream::CopyBytes(FCur, Value, static_cast<std::size_t>(NumBytes));
      FCur += NumBytes;
    } else {
      Bytes_Slow(Value, NumBytes);
    }
  }
  // A text as TWStreamer::WriteString (EStreamError::StringTooLong before anything is written).
  void String(const std::string& Value) {
    if (Value.size() > static_cast<std::size_t>(kDefaultMaxStreamStringBytes)) Throw_TooLong(Value.size());
    const int32_t n = static_cast<int32_t>(Value.size());
    Put(&n, 4);
    Bytes(Value.data(), n);
  }
  // A nested block opened as TWStreamer::WriteBegin opens it.
  void Begin(int32_t Version);
  // Closes the innermost open block as TWStreamer::WriteEnd does (EMTSystem 279 without one, 281 when it is not
  // the streamer's innermost).
  void End();
  // Hands the written bytes and the position to the stream.
  void Finish();

 private:
  static constexpr std::size_t kMaxField = 64;

  void Put(const void* data, std::size_t n) {
    if (n > static_cast<std::size_t>(FEnd - FCur)) Make_Room(n);
    std::memcpy(FCur, data, n);
    FCur += n;
  }
  // Room for n more bytes at the cursor: the memory stream grown, or the buffer handed to the stream.
  void Make_Room(std::size_t n);
  void Bytes_Slow(const void* Value, int64_t NumBytes);
  [[noreturn]] static void Throw_TooLong(std::size_t n);
  // Views the memory stream's block from its position to its capacity, with room for at least n bytes.
  void View(std::size_t n);
  // The stream's position at the cursor (memory streams).
  int64_t CursorPos() const { return static_cast<int64_t>(FCur - FBase); }

  TWStreamer& FStreamer;
  MemoryByteStream* FMemory;
  // FBase the start of the memory stream's block, FStart the cursor when the bytes were last handed over (the
  // stream's position), FCur the cursor, FEnd the end of the room, all nullptr when there is no view (after
  // Finish); on other streams the three cursors are in FBuffer.
  uint8_t* FBase = nullptr;
  uint8_t* FStart = nullptr;
  uint8_t* FCur = nullptr;
  uint8_t* FEnd = nullptr;
  uint8_t FBuffer[256];
};

// The reading counterpart: a run of the typed reads (and nested blocks) of one block's reader, decoded from a view
// of the stream's bytes.  On a memory stream the view is the stream's own bytes up to the read bound (the
// innermost block's end or the stream's end), so a field costs one comparison of two pointers and a copy, and the
// field rules (Vmin, Vmax as for TWStreamer's typed reads) are tested against the version of the block being read.
// On other streams each field is read through the streamer.  Bounds, rules, errors and the bytes taken are those
// of TWStreamer's typed reads field by field, Begin and End those of ReadBegin and ReadEnd.  The run keeps the
// stream's position in its view: it hands it back in Finish and when it is destroyed, and nothing else reads the
// stream in between; after Finish the run may read on (its next field takes a new view).
class TWFieldReader {
 public:
  // Inside a block only (EMTSystem 243 otherwise).
  explicit inline TWFieldReader(TWStreamer& aStreamer);
  ~TWFieldReader() { Finish(); }
  TWFieldReader(const TWFieldReader&) = delete;
  TWFieldReader& operator=(const TWFieldReader&) = delete;

  void Int(int32_t& Value, int32_t Vmin = -1, int32_t Vmax = 0) { Field(Value, Vmin, Vmax); }
  void Int64(int64_t& Value, int32_t Vmin = -1, int32_t Vmax = 0) { Field(Value, Vmin, Vmax); }
  void ID(int64_t& Value, int32_t Vmin = -1, int32_t Vmax = 0) { Field(Value, Vmin, Vmax); }
  void Zahl(double& Value, int32_t Vmin = -1, int32_t Vmax = 0) { Field(Value, Vmin, Vmax); }
  void DateTime(TDateTime& Value, int32_t Vmin = -1, int32_t Vmax = 0) { Field(Value, Vmin, Vmax); }
  void Boolean(bool& Value, int32_t Vmin = -1, int32_t Vmax = 0) {
    if (Rule(Vmin, Vmax)) Value = *Take(1) != 0;
  }
  // An ordinal outside the members keeps Value and marks the stream newer, as TWStreamer::ReadType.
  template <class E>
  void Type(E& Value, int32_t Vmin = -1, int32_t Vmax = 0);
  // Records of doubles and other trivially copyable values, stored as their bytes (Read3Vector, ReadRange, ...).
  template <class T>
  void Record(T& Value, int32_t Vmin = -1, int32_t Vmax = 0) {
    static_assert(std::is_trivially_copyable_v<T> && sizeof(T) % 8 == 0 && sizeof(T) <= kMaxField);
    Field(Value, Vmin, Vmax);
  }
  void DummyBytes(int32_t NumBytes, int32_t Vmin = -1, int32_t Vmax = 0) {
    if (!Rule(Vmin, Vmax) || NumBytes <= 0) return;
    if (static_cast<std::size_t>(NumBytes) <= static_cast<std::size_t>(FEnd - FCur)) {
      FCur += NumBytes;
    } else {
      Skip_Slow(NumBytes);
    }
  }
  // NumBytes raw bytes (TWStreamer::ReadBytes without a field rule; any count): one copy out of the view.  Before
  // a large copy the bytes after it are fetched ahead: the hardware's own prefetch stops at page boundaries, and
  // the fields that follow a block of values (the next curve's among them) would otherwise wait for memory.
  void Bytes(void* Value, int64_t NumBytes) {
    if (NumBytes <= 0) return;
    if (static_cast<uint64_t>(NumBytes) <= static_cast<std::size_t>(FEnd - FCur)) {
      if (NumBytes >= kFetchAheadFrom) Fetch_Ahead(FCur + NumBytes);
      w_stream::CopyBytes(Value, FCur, static_cast<std::size_t>(NumBytes));
      FCur += NumBytes;
    } else {
      Bytes_Slow(Value, NumBytes);
    }
  }
  // TWStreamer::BytesLeft at the run's position.
  int64_t BytesLeft();
  // A nested block opened as TWStreamer::ReadBegin opens it, its frame read in the run; the run's fields then
  // follow the nested block's version and bound.  Returns the stored version.
  int32_t Begin(int32_t Version);
  // Closes the block the run's last open Begin opened, as TWStreamer::ReadEnd does (EMTSystem 318 without one);
  // the run reads on in the enclosing block.
  void End();
  // A string as TWStreamer::ReadString; an empty one is decoded in the run, any other by the streamer.
  void String(std::string& Value, int32_t Vmin = -1, int32_t Vmax = 0, int32_t MaxLen = 0) {
    Value.clear();
    if (!Rule(Vmin, Vmax)) return;
    int32_t n = 0;
    std::memcpy(&n, Take(4), 4);
    if (n != 0) String_Bytes(Value, n, MaxLen);
  }
  void Finish() {
    if (FStart != nullptr) FMemory->SkipChecked(static_cast<std::size_t>(FCur - FStart));
    FStart = FCur = FEnd = nullptr;
  }

 private:
  static constexpr std::size_t kMaxField = 64;
  static constexpr int64_t kFetchAheadFrom = 1024;
  static constexpr std::ptrdiff_t kFetchAheadBytes = 512;

  // Prefetches the view's bytes from p on (kFetchAheadBytes at most).
  void Fetch_Ahead(const uint8_t* p) const {
    for (std::ptrdiff_t k = 0; k < kFetchAheadBytes && k < FEnd - p; k += 64) __builtin_prefetch(p + k);
  }

  // A block version is at least -1 (Check_BlockVersion), so the default Vmin needs no test.
  bool Rule(int32_t Vmin, int32_t Vmax) const {
    return (Vmin < 0 || FVersion >= Vmin) && (Vmax < 1 || FVersion <= Vmax);
  }
  // Value is assigned as a T (not copied into as bytes), so the compiler knows it is not the run's view.
  template <class T>
  void Field(T& Value, int32_t Vmin, int32_t Vmax) {
    static_assert(std::is_trivially_copyable_v<T>);
    if (!Rule(Vmin, Vmax)) return;
    T tmp;
    std::memcpy(static_cast<void*>(&tmp), Take(sizeof(T)), sizeof(T));
    Value = tmp;
  }
  // The next n bytes: their start, the view moved past them.
  const uint8_t* Take(std::size_t n) {
    const uint8_t* p = FCur;
    if (n > static_cast<std::size_t>(FEnd - p)) p = Make_Room(n);
    FCur = p + n;
    return p;
  }
  // Brings n (at most kMaxField) bytes into view and returns their start: a new view of the stream's bytes, or the
  // bytes read through the streamer into FBuffer; EBrokenStream when they are not there.
  const uint8_t* Make_Room(std::size_t n);
  void Skip_Slow(int32_t NumBytes);
  void Bytes_Slow(void* Value, int64_t NumBytes);
  void String_Bytes(std::string& Value, int32_t n, int32_t MaxLen);
  // Views the stream's bytes from its position to the read bound (nothing on other streams, or when none are left).
  inline void View();
  // Hands the position back to the stream and keeps the view.
  void Sync() {
    if (FStart == nullptr) return;
    FMemory->SkipChecked(static_cast<std::size_t>(FCur - FStart));
    FStart = FCur;
  }

  TWStreamer& FStreamer;
  MemoryBackedStream* FMemory;
  // The bytes in view: FCur the next field, FEnd the end of the view.  FStart is the stream's position when the
  // view of its bytes was taken (nullptr when the view is FBuffer or empty).
  const uint8_t* FStart = nullptr;
  const uint8_t* FCur = nullptr;
  const uint8_t* FEnd = nullptr;
  int32_t FVersion = 0;
  int32_t FDepth = 0;  // blocks opened by Begin and not yet closed
  uint8_t FBuffer[kMaxField];
};

// One open block.  CurVersion is the stored version word (Version + 100 in the current form, the bare version
// in the old form); StreamPosTag is, when writing, the position of the EndPos field and, when reading, the
// stored EndPos.  EnclosingLimit is the read bound that was in force before the block opened.
struct TWVersionCtrlObj {
  int32_t CheckIndex = 0;
  int32_t CurVersion = 0;
  int64_t StreamPosTag = 0;
  int64_t EnclosingLimit = -1;
};

class TWStreamer {
  friend class TWFieldReader;
  friend class TWFieldWriter;

 public:
  // Opens an existing file for reading (EStreamError "Cannot open file ..." when it cannot be opened).
  static std::unique_ptr<TWStreamer> Create_OpenFile(const std::string& aFilename);
  // Starts an atomic save of aFilename: the bytes go to a temporary beside it, and Commit_SaveFile renames the
  // temporary over the target.  A streamer freed without Commit_SaveFile leaves the earlier file byte-identical.
  // A read-only target is refused at once (EStreamError "Cannot create file ...").
  static std::unique_ptr<TWStreamer> Create_SaveFile(const std::string& aFilename);
  // An empty, growable memory stream.
  static std::unique_ptr<TWStreamer> Create_Memory();
  // A read-only view of aSource's memory, from position 0, with a copy of aSource's state (file name, version
  // text, flags, open blocks, origin, warnings).  aSource must be on a growable memory stream (EInvalidCast
  // otherwise) and must outlive the view unchanged.
  static std::unique_ptr<TWStreamer> Create_MemoryReadOnly(const TWStreamer& aSource);
  // Counts the bytes of flat writes; blocks cannot be written to it.
  static std::unique_ptr<TWStreamer> Create_Counter();
  // Over a stream the caller hands over (a memory stream filled from the clipboard, for example).
  static std::unique_ptr<TWStreamer> Create_OnStream(std::unique_ptr<ByteStream> aStream);

  ~TWStreamer();
  TWStreamer(const TWStreamer&) = delete;
  TWStreamer& operator=(const TWStreamer&) = delete;

  const std::string& Filename() const { return FFilename; }
  ByteStream& Stream() const { return *FStream; }
  bool IsNewerStream() const { return FIsNewerStream; }
  bool IsErrorPartialRead() const { return FIsErrorPartialRead; }
  const std::vector<std::string>& Warnings() const { return FWarnings; }
  const std::string& PrgVersionNumberStr() const { return FPrgVersionNumberStr; }
  // The block of a growable memory stream; nullptr for every other stream (the read-only view included).
  uint8_t* Memory() const;
  int64_t Size() const;
  void SetSize(int64_t aSize);
  int64_t Position() const;
  void Seek(int64_t aPosition);
  // A hint that about aBytes more bytes are to be written: a growable memory stream makes room for them at once;
  // nothing for other streams.
  void Reserve(int64_t aBytes);

  // Position 0, block stack emptied, IsNewerStream false, depth 0 (partial-read flag, origin, warnings stay).
  void Reset();
  // Empties a growable memory stream, then Reset.
  void Clear();
  // IsNewerStream false; the origin becomes the current position (a second stream appended to the first).
  void Setup_SecondStream();
  // EOF: the position is at or beyond the stream's size.
  bool Eof() const;
  bool IsMemoryStream() const { return FGrowable != nullptr; }
  bool HasWarnings() const { return !FWarnings.empty(); }
  // Keeps at most ten texts followed by "..."; empty texts are ignored.
  void AddWarning(const std::string& S);
  void Set_IsErrorPartialRead(bool aValue = true) { FIsErrorPartialRead = aValue; }
  // Renames the temporary of Create_SaveFile over the target after the last write (EStreamError on failure);
  // nothing for other streams.
  void Commit_SaveFile();

  // Headers
  void WritePrincipalFileVersion();
  bool ReadPrincipalFileVersion(bool DoReset);
  void WriteFileVersion(const std::string& FileVersionStr);
  bool ReadFileVersion(const std::string& FileVersionStr, bool DoReset);
  // Writes the build's version numbers "x.y.z bN" (or "Unknown"), then PrgVersionStr when it is not empty.
  void WritePrgVersion(const std::string& PrgVersionStr);
  bool ReadPrgVersion(const std::string& PrgVersionStr, int32_t Vmin, int32_t Vmax);
  bool ReadPrgVersion(const std::string& PrgVersionStr, TFileVersionRec& aVersion);

  // Blocks
  void WriteBegin(int32_t Version);
  void WriteEnd();
  // Opens a block and returns its stored version; Version is the newest version this reader knows.
  int32_t ReadBegin(int32_t Version);
  void ReadEnd();

  // Typed values; every read takes the field rule's Vmin and Vmax (Vmax < 1: no upper bound).
  void WriteInt(int32_t Value) { PutRaw(&Value, 4); }
  void ReadInt(int32_t& Value, int32_t Vmin = -1, int32_t Vmax = 0) { GetField(Value, Vmin, Vmax); }
  void WriteInt64(int64_t Value) { PutRaw(&Value, 8); }
  void ReadInt64(int64_t& Value, int32_t Vmin = -1, int32_t Vmax = 0) { GetField(Value, Vmin, Vmax); }
  void WriteLongWord(uint32_t Value) { PutRaw(&Value, 4); }
  void ReadLongWord(uint32_t& Value, int32_t Vmin = -1, int32_t Vmax = 0) { GetField(Value, Vmin, Vmax); }
  void WriteColor(TColor Value) { PutRaw(&Value, 4); }
  void ReadColor(TColor& Value, int32_t Vmin = -1, int32_t Vmax = 0) { GetField(Value, Vmin, Vmax); }
  void WriteBoolean(bool Value) {
    const uint8_t b = Value ? 1 : 0;
    PutRaw(&b, 1);
  }
  void ReadBoolean(bool& Value, int32_t Vmin = -1, int32_t Vmax = 0) {
    if (!FieldRule(Vmin, Vmax)) return;
    uint8_t b = 0;
    GetRaw(&b, 1);
    Value = b != 0;
  }
  void WriteChar(char Value) { PutRaw(&Value, 1); }
  void ReadChar(char& Value, int32_t Vmin = -1, int32_t Vmax = 0) { GetField(Value, Vmin, Vmax); }
  void WriteZahl(double Value) { PutRaw(&Value, 8); }
  void ReadZahl(double& Value, int32_t Vmin = -1, int32_t Vmax = 0) { GetField(Value, Vmin, Vmax); }
  void WriteSingle(float Value) { PutRaw(&Value, 4); }
  void ReadSingle(float& Value, int32_t Vmin = -1, int32_t Vmax = 0) { GetField(Value, Vmin, Vmax); }
  void WriteID(int64_t Value) { PutRaw(&Value, 8); }
  void ReadID(int64_t& Value, int32_t Vmin = -1, int32_t Vmax = 0) { GetField(Value, Vmin, Vmax); }
  void WriteDateTime(TDateTime Value) { PutRaw(&Value, 8); }
  void ReadDateTime(TDateTime& Value, int32_t Vmin = -1, int32_t Vmax = 0) { GetField(Value, Vmin, Vmax); }

  // Enumerations: the ordinal in 4 bytes.  A one-byte enumeration writes its byte and three zero bytes and
  // reads back only its own byte.  An ordinal outside the members keeps the caller's value and sets
  // IsNewerStream (a newer program added members).
  template <class E>
  void WriteType(E Value) {
    static_assert(std::is_enum_v<E>);
    const int32_t ordinal = static_cast<int32_t>(Value);
    PutRaw(&ordinal, 4);
  }
  template <class E>
  void ReadType(E& Value, int32_t Vmin, int32_t Vmax, int32_t MemberCount) {
    static_assert(std::is_enum_v<E>);
    int32_t ordinal = 0;
    if (!FieldRule(Vmin, Vmax)) return;
    GetRaw(&ordinal, 4);
    if constexpr (sizeof(E) == 1) ordinal &= 0xFF;
    if (ordinal >= 0 && ordinal < MemberCount) {
      Value = static_cast<E>(ordinal);
    } else {
      FIsNewerStream = true;
    }
  }
  // The enumerations of the library know their member count.
  template <class E>
  void ReadType(E& Value, int32_t Vmin = -1, int32_t Vmax = 0) {
    ReadType(Value, Vmin, Vmax, static_cast<int32_t>(EnumTraits<E>::Count));
  }

  // Records of doubles, fields in declaration order.
  void WriteDualZahl(const TDualZahl& V) { PutRecord(V); }
  void ReadDualZahl(TDualZahl& V, int32_t Vmin = -1, int32_t Vmax = 0) { GetField(V, Vmin, Vmax); }
  void WriteComplex(const Complex& V) { PutRecord(V); }
  void ReadComplex(Complex& V, int32_t Vmin = -1, int32_t Vmax = 0) { GetField(V, Vmin, Vmax); }
  void WriteDualComplex(const TDualComplex& V) { PutRecord(V); }
  void ReadDualComplex(TDualComplex& V, int32_t Vmin = -1, int32_t Vmax = 0) { GetField(V, Vmin, Vmax); }
  void WriteRange(const TMinMaxRec& V) { PutRecord(V); }
  void ReadRange(TMinMaxRec& V, int32_t Vmin = -1, int32_t Vmax = 0) { GetField(V, Vmin, Vmax); }
  void WriteTriZahl(const TTriZahl& V) { PutRecord(V); }
  void ReadTriZahl(TTriZahl& V, int32_t Vmin = -1, int32_t Vmax = 0) { GetField(V, Vmin, Vmax); }
  void WriteQuadZahl(const TQuadZahl& V) { PutRecord(V); }
  void ReadQuadZahl(TQuadZahl& V, int32_t Vmin = -1, int32_t Vmax = 0) { GetField(V, Vmin, Vmax); }
  void Write2Vector(const T2Vector& V) { PutRecord(V); }
  void Read2Vector(T2Vector& V, int32_t Vmin = -1, int32_t Vmax = 0) { GetField(V, Vmin, Vmax); }
  void Write3Vector(const T3Vector& V) { PutRecord(V); }
  void Read3Vector(T3Vector& V, int32_t Vmin = -1, int32_t Vmax = 0) { GetField(V, Vmin, Vmax); }
  void Write3Matrix(const T3Matrix& V) { PutRecord(V); }
  void Read3Matrix(T3Matrix& V, int32_t Vmin = -1, int32_t Vmax = 0) { GetField(V, Vmin, Vmax); }
  void Write2DimRec(const T2DimRec& V) { PutRecord(V); }
  void Read2DimRec(T2DimRec& V, int32_t Vmin = -1, int32_t Vmax = 0) { GetField(V, Vmin, Vmax); }
  void Write3DimRec(const T3DimRec& V) { PutRecord(V); }
  void Read3DimRec(T3DimRec& V, int32_t Vmin = -1, int32_t Vmax = 0) { GetField(V, Vmin, Vmax); }
  void WritePlaneRec(const TPlaneRec& V) { PutRecord(V); }
  void ReadPlaneRec(TPlaneRec& V, int32_t Vmin = -1, int32_t Vmax = 0) { GetField(V, Vmin, Vmax); }
  void WriteTri(const TTriRec& V) { PutRecord(V); }
  void ReadTri(TTriRec& V, int32_t Vmin = -1, int32_t Vmax = 0) { GetField(V, Vmin, Vmax); }
  void WriteQuad(const TQuadRec& V) { PutRecord(V); }
  void ReadQuad(TQuadRec& V, int32_t Vmin = -1, int32_t Vmax = 0) { GetField(V, Vmin, Vmax); }

  // Raw bytes: NumBytes must not exceed the bytes left (EBrokenStream).
  void WriteBytes(const void* Value, int32_t NumBytes);
  void ReadBytes(void* Value, int32_t NumBytes, int32_t Vmin = -1, int32_t Vmax = 0);
  void WriteDummyBytes(int32_t NumBytes);
  void ReadDummyBytes(int32_t NumBytes, int32_t Vmin = -1, int32_t Vmax = 0);

  // Strings.  MaxLen 0: at most 1,000,000 bytes; > 0: at most MaxLen; < 0: no limit (the bytes left always
  // bound it).  A length outside the limit raises EBrokenStream; under the field rule failing the text is "".
  void WriteString(const std::string& Value);
  void ReadString(std::string& Value, int32_t Vmin = -1, int32_t Vmax = 0, int32_t MaxLen = 0);
  std::string ReadString(int32_t Vmin = -1, int32_t Vmax = 0, int32_t MaxLen = 0);
  void WriteDummyString();
  void ReadDummyString(int32_t Vmin = -1, int32_t Vmax = 0, int32_t MaxLen = 0);

  // Vectors; under the field rule failing the vector is emptied.
  void WriteIntegerVector(const TIntegerVector& aArray) { PutVector(aArray); }
  void Write3VectorVector(const T3VectorVector& aArray) { PutVector(aArray); }
  void WriteComplexVector(const TComplexVector& aArray) { PutVector(aArray); }
  void WriteZahlVector(const TZahlVector& aArray) { PutVector(aArray); }
  void ReadIntegerVector(TIntegerVector& aArray, int32_t Vmin = -1, int32_t Vmax = 0) { GetVector(aArray, Vmin, Vmax); }
  void Read3VectorVector(T3VectorVector& aArray, int32_t Vmin = -1, int32_t Vmax = 0) { GetVector(aArray, Vmin, Vmax); }
  void ReadComplexVector(TComplexVector& aArray, int32_t Vmin = -1, int32_t Vmax = 0) { GetVector(aArray, Vmin, Vmax); }
  void ReadZahlVector(TZahlVector& aArray, int32_t Vmin = -1, int32_t Vmax = 0) { GetVector(aArray, Vmin, Vmax); }

  // Blocks of version 1 holding four Integers: Left, Top, Right, Bottom and X, Y, W, H.
  void WriteRect(const TRect& R);
  void ReadRect(TRect& R);
  void WriteRectRec(const TRectRec& R);
  void ReadRectRec(TRectRec& R);

  // A block of version 1 holding Int32 size and S's whole memory (S is Reset first).  S must be on a growable
  // memory stream (EMTSystem 438).  ReadStreamer fills S's memory and leaves S's position alone.
  void WriteStreamer(TWStreamer& S);
  void ReadStreamer(TWStreamer& S);

  // The version of the innermost open block (EMTSystem 243 without one).
  int32_t CurrentBlockVersion() const;
  // Bytes a read may still take: up to the innermost block's end, else up to the stream's end (never negative).
  // Readers check a stored count or length against it before they allocate anything.
  int64_t BytesLeft() const;

 private:
  explicit TWStreamer(std::unique_ptr<ByteStream> stream);

  bool FieldRule(int32_t Vmin, int32_t Vmax) const {
    if (FVersionCtrl.empty()) ThrowOutsideBlock();
    return FCurVersion >= Vmin && (Vmax < 1 || FCurVersion <= Vmax);
  }
  [[noreturn]] static void ThrowOutsideBlock();
  [[noreturn]] static void ThrowBroken();

  // The position, read without a virtual call on memory streams.
  int64_t StreamPos() const { return FMemory != nullptr ? static_cast<int64_t>(FMemory->Pos()) : FStream->Position(); }
  // Bound of the reads: the innermost current-form block's end, else the stream's size.
  int64_t ReadLimit() const { return FLimit >= 0 ? FLimit : FStream->Size(); }

  void PutRaw(const void* data, std::size_t n) {
    if (FGrowable != nullptr) {
      FGrowable->Write(data, n);
    } else {
      FStream->Write(data, n);
    }
  }
  // The read bound of a memory stream as an offset into its bytes (ReadLimit clipped to the bytes there are).
  std::size_t MemoryLimit() const {
    std::size_t limit = FMemory->DataSize();
    if (FLimit >= 0 && static_cast<uint64_t>(FLimit) < limit) limit = static_cast<std::size_t>(FLimit);
    return limit;
  }
  void GetRaw(void* data, std::size_t n) {
    if (FMemory != nullptr) {
      const std::size_t pos = FMemory->Pos();
      const std::size_t limit = MemoryLimit();
      if (pos > limit || n > limit - pos) ThrowBroken();
      FMemory->ReadChecked(data, n);
      return;
    }
    GetRawSlow(data, n);
  }
  void GetRawSlow(void* data, std::size_t n);
  void SkipRaw(int64_t n);
  // ReadBegin after the frame's words (the position at the block's content): the checks, the block pushed, the
  // read bound narrowed to the block's end; the stored version.
  int32_t Enter_Block(int32_t Version, int32_t word, int64_t endPos);
  // A block's reader ended at Pos, the block at End: unread content is data of a newer program, reading past the
  // end means the stream is damaged (EBrokenStream).
  void Check_BlockEnd(int64_t Pos, int64_t End) {
    if (Pos < End) FIsNewerStream = true;
    if (Pos > End) ThrowBroken();
  }
  // ReadEnd after its checks: the innermost block popped, the read bound and version of the enclosing one back.
  TWVersionCtrlObj Leave_Block() {
    const TWVersionCtrlObj entry = FVersionCtrl.back();
    FVersionCtrl.pop_back();
    --FCheckIndex;
    FLimit = entry.EnclosingLimit;
    FCurVersion = FVersionCtrl.empty() ? 0
                                       : (FVersionCtrl.back().CurVersion >= 100 ? FVersionCtrl.back().CurVersion - 100
                                                                                : FVersionCtrl.back().CurVersion);
    return entry;
  }

  template <class T>
  void GetField(T& value, int32_t Vmin, int32_t Vmax) {
    static_assert(std::is_trivially_copyable_v<T>);
    if (!FieldRule(Vmin, Vmax)) return;
    T tmp;
    GetRaw(&tmp, sizeof(T));
    value = tmp;
  }
  template <class T>
  void PutRecord(const T& value) {
    static_assert(std::is_trivially_copyable_v<T> && sizeof(T) % 8 == 0);
    PutRaw(&value, sizeof(T));
  }
  template <class T>
  void PutVector(const std::vector<T>& a) {
    const int32_t header[2] = {static_cast<int32_t>(a.size()), static_cast<int32_t>(sizeof(T))};
    PutRaw(header, sizeof header);
    if (!a.empty()) PutRaw(a.data(), a.size() * sizeof(T));
  }
  template <class T>
  void GetVector(std::vector<T>& a, int32_t Vmin, int32_t Vmax) {
    if (!FieldRule(Vmin, Vmax)) {
      a.clear();
      return;
    }
    int32_t header[2] = {0, 0};
    GetRaw(header, sizeof header);
    const int64_t count = header[0];
    const int64_t size = header[1];
    // Every count is checked against the bytes left before anything is allocated.
    if (count < 0 || (count > 0 && (size < 1 || size > 64)) || count * size > BytesLeft()) ThrowBroken();
    std::vector<T> result(static_cast<std::size_t>(count));
    if (size == static_cast<int64_t>(sizeof(T))) {
      if (count > 0) GetRaw(result.data(), result.size() * sizeof(T));
    } else {
      // Another element size: the stored bytes fill the element from its start; excess bytes are skipped and a
      // shorter element leaves the rest zero.
      uint8_t element[64];
      const std::size_t copy = static_cast<std::size_t>(size) < sizeof(T) ? static_cast<std::size_t>(size) : sizeof(T);
      for (T& item : result) {
        GetRaw(element, static_cast<std::size_t>(size));
        std::memcpy(static_cast<void*>(&item), element, copy);
      }
    }
    a = std::move(result);
  }
  // Reads a string with the length rules; false (and "") for an unacceptable length when noError.
  bool GetString(std::string& out, int32_t maxLen, bool noError);
  // The bytes of a string whose length n (not 0) has been read.
  bool GetStringBytes(std::string& out, int32_t n, int32_t maxLen, bool noError);

  std::unique_ptr<ByteStream> FStream;
  MemoryBackedStream* FMemory = nullptr;  // FStream when it is a memory stream (growable or view)
  MemoryByteStream* FGrowable = nullptr;  // FStream when it is a growable memory stream
  FileByteStream* FFile = nullptr;        // FStream when it is a file
  std::string FFilename;
  std::string FPrgVersionNumberStr;
  std::vector<TWVersionCtrlObj> FVersionCtrl;  // innermost block last
  bool FIsNewerStream = false;
  bool FIsErrorPartialRead = false;
  int32_t FCheckIndex = 0;
  int32_t FCurVersion = 0;  // version of the innermost block
  int64_t FStreamPosTagOffset = 0;
  int64_t FLimit = -1;  // end of the innermost current-form block being read; -1: the stream's size
  std::vector<std::string> FWarnings;
};

inline TWFieldReader::TWFieldReader(TWStreamer& aStreamer) : FStreamer(aStreamer), FMemory(aStreamer.FMemory) {
  if (FStreamer.FVersionCtrl.empty()) TWStreamer::ThrowOutsideBlock();
  FVersion = FStreamer.FCurVersion;
  View();
}

inline void TWFieldReader::View() {
  if (FMemory == nullptr) return;
  const std::size_t pos = FMemory->Pos();
  const std::size_t limit = FStreamer.MemoryLimit();
  if (pos >= limit) return;
  FStart = FCur = FMemory->Data() + pos;
  FEnd = FMemory->Data() + limit;
}

template <class E>
void TWFieldReader::Type(E& Value, int32_t Vmin, int32_t Vmax) {
  static_assert(std::is_enum_v<E>);
  if (!Rule(Vmin, Vmax)) return;
  int32_t ordinal = 0;
  std::memcpy(&ordinal, Take(4), 4);
  if constexpr (sizeof(E) == 1) ordinal &= 0xFF;
  if (ordinal >= 0 && ordinal < static_cast<int32_t>(EnumTraits<E>::Count)) {
    Value = static_cast<E>(ordinal);
  } else {
    FStreamer.FIsNewerStream = true;
  }
}
