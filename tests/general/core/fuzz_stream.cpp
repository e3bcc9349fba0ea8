// Drives the versioned stream over arbitrary bytes: the first bytes of the input are a script of read
// operations, the rest is the stream they read.  Any outcome other than a clean result or the library's own
// exceptions (broken stream, misuse check numbers, stream errors) is a finding.

#include <cstddef>
#include <cstdint>
#include <cstring>
#include <memory>

#include "W_Files.h"
#include "W_Stream.h"
#include "W_Stream_Utils.h"
#include "W_Utils.h"

namespace {

// Interprets each script byte as one read on the stream. The exceptions caught here end only that
// operation, so later bytes run against whatever position and state it left behind; any other
// exception leaves the function and reaches the fuzzer.
void RunScript(TWStreamer& s, const uint8_t* script, std::size_t scriptSize, int depth) {
  for (std::size_t i = 0; i < scriptSize; ++i) {
    const uint8_t op = script[i];
    // One byte supplies both the operation and its arguments. For example 98 gives 98 % 24 = 2, an
    // integer read, and 98 >> 5 = 3, so vmin is 2.
    const int32_t vmin = (op >> 5) - 1;  // -1 .. 6
    try {
      switch (op % 24) {
        case 0:
          s.ReadBegin(op & 7);
          break;
        case 1:
          s.ReadEnd();
          break;
        case 2: {
          int32_t v = 0;
          s.ReadInt(v, vmin, 0);
          break;
        }
        case 3: {
          double v = 0;
          s.ReadZahl(v, vmin, op & 1 ? 2 : 0);
          break;
        }
        case 4:
          s.ReadString(vmin, 0, (op & 0x10) ? 0 : -1);
          break;
        case 5: {
          TZahlVector v;
          s.ReadZahlVector(v, vmin, 0);
          break;
        }
        case 6: {
          T3VectorVector v;
          s.Read3VectorVector(v, vmin, 0);
          break;
        }
        case 7: {
          TComplexVector v;
          s.ReadComplexVector(v, vmin, 0);
          break;
        }
        case 8: {
          TIntegerVector v;
          s.ReadIntegerVector(v, vmin, 0);
          break;
        }
        case 9: {
          TBodeTypes t = btReal;
          s.ReadType(t, vmin, 0);
          break;
        }
        case 10: {
          bool b = false;
          s.ReadBoolean(b, vmin, 0);
          break;
        }
        case 11:
          s.ReadDummyString(vmin, 0, 0);
          break;
        case 12:
          s.ReadDummyBytes(op >> 3, vmin, 0);
          break;
        case 13: {
          uint8_t buf[32];
          // The length op >> 3 is at most 31 and so stays within the 32 bytes of buf; a longer
          // length needs a larger buffer.
          s.ReadBytes(buf, op >> 3, vmin, 0);
          break;
        }
        case 14: {
          TRect r;
          s.ReadRect(r);
          break;
        }
        case 15: {
          TFontStyleSet set;
          StreamReader_FontStyleSet(s, set);
          break;
        }
        case 16: {
          auto inner = TWStreamer::Create_Memory();
          s.ReadStreamer(*inner);
          // The nested stream runs the rest of the same script, and afterwards the outer loop runs
          // those bytes again on its own stream. The depth limit keeps this repetition from
          // multiplying without bound.
          if (depth < 2 && inner->ReadPrincipalFileVersion(true)) {
            RunScript(*inner, script + i + 1, scriptSize - i - 1, depth + 1);
          }
          break;
        }
        case 17:
          s.ReadPrincipalFileVersion(op & 1);
          break;
        case 18: {
          TFileVersionRec v;
          s.ReadPrgVersion("Dunmar Kolvar 000 1.000", v);
          break;
        }
        case 19:
          s.ReadPrgVersion("Dunmar Kolvar 000 1.000", vmin, 0);
          break;
        case 20: {
          T3Matrix m;
          s.Read3Matrix(m, vmin, 0);
          break;
        }
        case 21:
          s.Setup_SecondStream();
          break;
        case 22:
          s.Set_IsErrorPartialRead(op & 1);
          break;
        // With cases 0 to 22 taken, only a remainder of 23 arrives here.
        default: {
          TQuadRec q;
          s.ReadQuad(q, vmin, 0);
          break;
        }
      }
    } catch (const EBrokenStream&) {
      // A broken stream does not end the script: the partial-read setting is applied and the next
      // byte is run.
      s.Set_IsErrorPartialRead();
    } catch (const EMTSystem&) {
    } catch (const EStreamError&) {
    }
  }
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, std::size_t size) {
  if (size == 0) return 0;
  // The first byte is the script length, limited to what is left. With 10 bytes of input, a first
  // byte of 3 gives 3 script and 6 stream bytes, while 200 gives 9 and an empty stream.
  const std::size_t scriptSize = std::min<std::size_t>(data[0], size - 1);
  const uint8_t* script = data + 1;
  const uint8_t* bytes = data + 1 + scriptSize;
  const std::size_t byteCount = size - 1 - scriptSize;

  auto source = TWStreamer::Create_Memory();
  if (byteCount > 0) source->WriteBytes(bytes, static_cast<int32_t>(byteCount));
  // Writing leaves the stream at its end, so it is reset before the script reads.
  source->Reset();
  RunScript(*source, script, scriptSize, 0);

  // The same bytes through a read-only view, and through the plain codec of the file unit.
  source->Reset();
  // The view is built on source, which is declared earlier and therefore outlives it.
  auto view = TWStreamer::Create_MemoryReadOnly(*source);
  RunScript(*view, script, scriptSize, 0);

  TWMemoryReadOnlyStream raw(bytes, byteCount);
  // The reads share one position and one try block, so the first exception skips the rest; later
  // reads run only on input that the earlier ones accepted.
  try {
    TZahlVector v;
    Stream_ReadZahlVector(raw, v);
    Read_StreamStringUTF8(raw, 0, (scriptSize & 1) != 0);
    Skip_StreamStringUTF8(raw, -1);
    int64_t x = 0;
    Read_BytesByEndian(raw, end_BigEndian, 8, &x, sizeof x);
    // The text check is meant to see the data from its beginning, not from where the reads
    // stopped.
    raw.Seek(0);
    IsTextStream(raw, true);
  } catch (const EBrokenStream&) {
  } catch (const ESilentAbort&) {
  }
  return 0;
}
