/*
 * Reads a binary stream from a file, the clipboard or memory and cuts it into items that the
 * getters look up by data set number. The signature comes first and fixes the byte order, then the
 * header text sets the options, and then each data set follows as settings text, optional abscissa
 * block and data block. The three Start methods differ only in how they prepare FCtrl and FStream;
 * all end in Read_Source, which frees the stream. The items own copies of their bytes and so
 * outlive it.
 */
#include "DT_StreamFile.h"

#include <utility>

#include "DT_ExportList.h"
#include "DT_LineStrings.h"
#include "TextCodec.h"
#include "W_Files.h"

namespace dt_streamfile {

constexpr int32_t kMaxSignatureBytes = 25;

constexpr const char* kNoSignature = "Turo-Stream-Identifier not present (%s)";
constexpr const char* kAbscStartMissing =
    "Stream start identifier for separate abscissa not found. (Should be equal to %s)";
constexpr const char* kAbscEndMissing =
    "Stream end identifier for separate abscissa not found. (Should be equal to %s, if specified)";
constexpr const char* kDataStartMissing =
    "Stream start identifier for data not found. (Should be equal to %s, if specified)";
constexpr const char* kDataEndMissing =
    "Stream end identifier for data not found. (Should be equal to %s, if specified)";

// Only the first "%s" is replaced; a text without one is returned unchanged.
std::string FillIn(const char* fmt, const std::string& value) {
  std::string s(fmt);
  const std::size_t at = s.find("%s");
  if (at != std::string::npos) s.replace(at, 2, value);
  return s;
}

int64_t BytesLeft(const ByteStream& stream) {
  const int64_t left = stream.Size() - stream.Position();
  return left > 0 ? left : 0;
}

// The signature string.  Its count is little-endian in both byte orders; a negative count reads as an empty
// text (which then fails as a wrong signature), a count above 25 or beyond the bytes left is a broken stream.
std::string Read_Signature(ByteStream& stream) {
  int32_t n = 0;
  Read_BytesByEndian(stream, end_LittleEndian, 4, &n, sizeof n);
  if (n <= 0) return {};
  // The count is tested before it sizes the string, so a damaged count cannot cause a large
  // allocation.
  if (n > kMaxSignatureBytes || n > BytesLeft(stream)) throw EBrokenStream();
  std::string text(static_cast<std::size_t>(n), '\0');
  if (stream.Read(text.data(), text.size()) != text.size()) throw EBrokenStream();
  return text;
}

// A header or settings text cut into lines and prepared as the text sources prepare theirs.
DatTextLines PrepareLines(const std::string& text) {
  DatTextLines lines = Split_TextLines(text);
  Split_SingleLineCommaText(lines);
  Split_LinesAtSemicolon(lines);
  Set_LineIndexObjects(lines);
  return lines;
}

}  // namespace dt_streamfile

TDatStreamFile::TDatStreamFile(TDatImportCtrlFiles* aICFs, bool aSkipData) : FCtrl(ift_Binary, aICFs, aSkipData, -1) {}

void TDatStreamFile::Start_File(const std::string& aFileName,
                                int32_t /*aDllIndex*/,
                                TDatGraphTypes /*aPreSelGraphType*/,
                                int32_t& /*aLastFileCode*/) {
  FCtrl.Files.SourceType = dst_File;
  FCtrl.SetFilename(aFileName);
  // If applying the control file raises here, no stream has been opened yet, so nothing needs
  // releasing, unlike in Start_Clipboard.
  if (FCtrl.AllowICF_Stream()) FCtrl.Apply_ICF("");
  FStream = FileByteStream::OpenRead(FCtrl.Filename());
  FCtrl.SetFileInformation("");
  Read_Source();
}

void TDatStreamFile::Start_Clipboard(std::unique_ptr<MemoryByteStream>& aStream) {
  // Ownership moves here at once: the caller's pointer is empty afterwards, even when the reading
  // fails.
  FStream = std::move(aStream);
  FCtrl.Files.SourceType = dst_Clipboard;
  FCtrl.SetFileInformation("");
  if (FCtrl.AllowICF_Stream()) {
    try {
      FCtrl.Apply_ICF("");
    } catch (...) {
      // Read_Source, which otherwise frees the stream, has not been entered at this point, so it
      // must be released by hand.
      FStream.reset();
      throw;
    }
  }
  Read_Source();
}

// Unlike the other two starts, this one applies no control file.
void TDatStreamFile::Start_Stream(std::unique_ptr<MemoryByteStream>& aStream) {
  FStream = std::move(aStream);
  FCtrl.Files.SourceType = dst_Stream;
  FCtrl.SetFileInformation("");
  Read_Source();
}

void TDatStreamFile::Read_Source() {
  using namespace dt_streamfile;
  // The source is freed at the end of the reading, whichever way it ends.
  struct SourceRelease {
    // A reference to the member, so the destructor empties FStream itself, also when an exception
    // leaves the method.
    std::unique_ptr<ByteStream>& stream;
    ~SourceRelease() { stream.reset(); }
  } release{FStream};
  if (FStream == nullptr) throw EBrokenStream();
  ByteStream& stream = *FStream;
  stream.Seek(0);

  const std::string signature = Read_Signature(stream);
  if (platform::EqualsIgnoreAsciiCase(signature, kStreamDataSignature)) {
    FCtrl.Files.Interp.StreamEndianType = end_LittleEndian;
  } else if (platform::EqualsIgnoreAsciiCase(signature, kStreamDataSignatureBigEndian)) {
    FCtrl.Files.Interp.StreamEndianType = end_BigEndian;
  } else {
    throw Exception(FillIn(kNoSignature, std::string(kStreamDataSignature)));
  }
  // Taken from the signature just read; the header and each settings text are decoded with it.
  const TEndianTypes order = FCtrl.Files.Interp.StreamEndianType;

  {
    TDatLineStringsList header;
    FCtrl.InterpretLines(PrepareLines(Read_StreamStringUTF8Endian(stream, order, 0, false)), header);
    // Must precede the loop, because the header decides whether blocks are present and whether the
    // abscissa is separate.
    FCtrl.Apply_Header_DataFile(header);
  }
  const bool noData = FCtrl.IsNoDataCommand();
  // One trailing byte is ignored; two or more start another data set.
  while (stream.Position() < stream.Size() - 1) {
    // All items of one data set carry this number. FNumDataSets is raised only after the last
    // block was read, so a set that breaks off is not counted.
    const int32_t n = FNumDataSets;
    FDatasetItems.push_back(
        std::make_unique<TDatLineObj>(Read_StreamStringUTF8Endian(stream, order, 0, false), nullptr, n, dsi_Settings));
    if (!noData) {
      if (FCtrl.StreamSepAbsc()) {
        std::unique_ptr<MemoryByteStream> absc = Read_Block(dbi_AbscStart);
        if (absc == nullptr) throw Exception("Abscissa stream is empty");
        FDatasetItems.push_back(std::make_unique<TDatLineObj>("", std::move(absc), n, dsi_SepAbsc));
      }
      std::unique_ptr<MemoryByteStream> data = Read_Block(dbi_DataStart);
      if (data == nullptr) throw Exception("Data stream is empty");
      FDatasetItems.push_back(std::make_unique<TDatLineObj>("", std::move(data), n, dsi_Data));
    }
    FNumDataSets = n + 1;
  }
}

// Reads an optional start identifier, a 4-byte count, that many bytes and an optional end
// identifier. A count of 16 thus takes 20 bytes without identifiers. The result is null when the
// count is 0 or negative, which Read_Source turns into an error.
std::unique_ptr<MemoryByteStream> TDatStreamFile::Read_Block(TDatBlockIndentTypes aStart) {
  using namespace dt_streamfile;
  const bool isAbsc = aStart == dbi_AbscStart;
  const TDatBlockIndentStrs& idents = FCtrl.Files.Interp.BlockIdentifiers;
  const std::string& start = idents[isAbsc ? dbi_AbscStart : dbi_DataStart];
  const std::string& end = idents[isAbsc ? dbi_AbscEnd : dbi_DataEnd];
  ByteStream& stream = *FStream;
  const TEndianTypes order = FCtrl.Get_EndianType();

  // An empty identifier means that none stands in the stream; the count then follows directly.
  if (!start.empty()) Read_Identifier(start, isAbsc ? kAbscStartMissing : kDataStartMissing);
  int32_t count = 0;
  Read_BytesByEndian(stream, order, 4, &count, sizeof count);
  std::unique_ptr<MemoryByteStream> block;
  if (count > 0) {
    // Tested before SetSize, so memory is reserved only for bytes that are really there.
    if (count > BytesLeft(stream)) throw EBrokenStream();
    block = std::make_unique<MemoryByteStream>();
    block->SetSize(count);
    if (stream.Read(block->Memory(), static_cast<std::size_t>(count)) != static_cast<std::size_t>(count)) {
      throw EBrokenStream();
    }
    // Rewound so that a reader of the block starts at its first byte.
    block->Seek(0);
  }
  // Read for an empty block too, so a wrong end identifier is reported before the empty block is.
  if (!end.empty()) Read_Identifier(end, isAbsc ? kAbscEndMissing : kDataEndMissing);
  return block;
}

void TDatStreamFile::Read_Identifier(const std::string& aIdent, const char* aMsg) {
  // The length of the expected identifier sets how much is requested, and the comparison ignores
  // ASCII case.
  const std::string text =
      Read_StreamStringUTF8Endian(*FStream, FCtrl.Get_EndianType(), static_cast<int32_t>(aIdent.size()), false);
  if (!platform::EqualsIgnoreAsciiCase(text, aIdent)) throw Exception(dt_streamfile::FillIn(aMsg, aIdent));
}

// The returned pointer stays owned by FDatasetItems; an unknown number or a kind the set does not
// have gives null.
const TDatLineObj* TDatStreamFile::Find_Item(TDatItemTypes aType, int32_t DataSetIndex) const {
  for (const auto& item : FDatasetItems) {
    if (item->Typ == aType && item->DataSetIndex == DataSetIndex) return item.get();
  }
  return nullptr;
}

// An empty result can mean either an unknown data set or one whose settings text is empty.
std::string TDatStreamFile::Get_SetStr(int32_t DataSetIndex) const {
  const TDatLineObj* item = Find_Item(dsi_Settings, DataSetIndex);
  return item != nullptr ? item->LineStr : std::string();
}

// Null when the abscissa is not stored separately. The caller must not delete the stream.
const MemoryByteStream* TDatStreamFile::Get_SepAbscStream(int32_t DataSetIndex) const {
  const TDatLineObj* item = Find_Item(dsi_SepAbsc, DataSetIndex);
  return item != nullptr ? item->Stream.get() : nullptr;
}

const MemoryByteStream* TDatStreamFile::Get_DataStream(int32_t DataSetIndex) const {
  const TDatLineObj* item = Find_Item(dsi_Data, DataSetIndex);
  return item != nullptr ? item->Stream.get() : nullptr;
}
