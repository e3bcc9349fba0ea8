/*
 * Checks the reader of the binary stream format, whose parts follow one another without an index:
 * signature, header settings, then for each data set a settings text, an optional abscissa block
 * and a data block. Texts and blocks carry a byte count in front, and the header can demand
 * identifiers around the blocks. StreamBytes composes the input, ReadBytes runs the reader over
 * it, and ReadError turns a failure into its message. Since a wrong count shifts everything behind
 * it, much of the testing is about counts and cut files.
 */
#include "DT_StreamFile.h"

#include <gtest/gtest.h>

#include <set>
#include <string>
#include <vector>

#include "StreamImport.h"
#include "TextImport.h"

namespace dt_streamfile_test {

using data_io_test::kBrokenStream;
using data_io_test::kDataIdentHeader;
using data_io_test::StreamBytes;
using data_io_test::ToMemoryStream;

// Reads the bytes as a stream in memory; the reader is returned for inspection.
std::unique_ptr<TDatStreamFile> ReadBytes(const std::string& bytes) {
  auto reader = std::make_unique<TDatStreamFile>(nullptr, false);
  std::unique_ptr<MemoryByteStream> stream = ToMemoryStream(bytes);
  reader->Start_Stream(stream);
  // Start_Stream takes the stream over and leaves the caller's pointer null. This is checked only
  // after a successful read, as a framing error leaves the function by exception.
  EXPECT_EQ(stream, nullptr);
  return reader;
}

std::string ReadError(const std::string& bytes) {
  try {
    ReadBytes(bytes);
  } catch (const std::exception& e) {
    return e.what();
  }
  // A read that succeeds gives this text, so an expected error that does not occur shows up as a
  // mismatch.
  return "(no error)";
}

// Two data sets with a separate abscissa block and identifiers on every block.
std::string TwoSetsWithAbscissa(bool bigEndian) {
  StreamBytes s(bigEndian);
  // Naming the abscissa identifiers in the header is enough to make the reader expect a separate
  // abscissa block before each data block; no other setting asks for it here.
  s.Signature().String(std::string("StartString_Absc=Abscissa\r\nEndString_Absc=Abscissa_End\r\n") + kDataIdentHeader);
  for (int k = 0; k < 2; ++k) {
    s.String("Data_Legend=set" + std::to_string(k) + "\r\n");
    s.Block({1.0, 2.0, 3.0}, false, "Abscissa", "Abscissa_End");
    // The first value differs between the sets, 10 and 11, so mixing up their blocks would be
    // noticed.
    s.Block({10.0 + k, 20.0, -30.5});
  }
  return s.Bytes();
}

std::string BlockBytes(const MemoryByteStream* block) {
  // A missing block gets a text of its own, which keeps it apart from a block of zero bytes.
  return block == nullptr ? std::string("(nil)")
                          : std::string(reinterpret_cast<const char*>(block->Data()), block->DataSize());
}

TEST(TDatStreamFile, BigEndianFileReadsToTheBlocksOfItsLittleEndianTwin) {
  const auto le = ReadBytes(TwoSetsWithAbscissa(false));
  const auto be = ReadBytes(TwoSetsWithAbscissa(true));
  ASSERT_EQ(le->NumDataSets(), 2);
  ASSERT_EQ(be->NumDataSets(), 2);
  EXPECT_EQ(le->Ctrl().Get_EndianType(), end_LittleEndian);
  EXPECT_EQ(be->Ctrl().Get_EndianType(), end_BigEndian);
  EXPECT_TRUE(be->Ctrl().StreamSepAbsc());
  for (int k = 0; k < 2; ++k) {
    EXPECT_EQ(le->Get_SetStr(k), be->Get_SetStr(k));
    EXPECT_EQ(le->Get_SetStr(k), "Data_Legend=set" + std::to_string(k) + "\r\n");
    // The blocks keep their bytes: the big-endian ones are the little-endian ones reversed value by value.
    const std::string leData = BlockBytes(le->Get_DataStream(k));
    std::string beData = BlockBytes(be->Get_DataStream(k));
    ASSERT_EQ(leData.size(), 24u);
    // Three doubles make 24 bytes, and reversing each group of 8 turns one byte order into the
    // other. The reader does not swap anything itself, so code that takes values from a block has
    // to go by Get_EndianType.
    for (std::size_t v = 0; v < beData.size(); v += 8) std::reverse(beData.begin() + v, beData.begin() + v + 8);
    EXPECT_EQ(leData, beData);
    EXPECT_EQ(BlockBytes(le->Get_SepAbscStream(k)).size(), 24u);
  }
  // An index behind the last data set is answered with null and an empty text, not with an
  // exception.
  EXPECT_EQ(le->Get_DataStream(2), nullptr);
  EXPECT_EQ(le->Get_SetStr(2), "");
}

TEST(TDatStreamFile, SignatureAndIdentifiersCompareIgnoringCase) {
  StreamBytes s;
  s.Signature("turo streamdata 000 1.000").String(kDataIdentHeader).String("");
  // The header names these identifiers as Data and Data_End; the block spells both in another case
  // and is still accepted with its 16 bytes.
  s.Block({1.0, 2.0}, false, "DATA", "data_end");
  const auto reader = ReadBytes(s.Bytes());
  EXPECT_EQ(reader->NumDataSets(), 1);
  EXPECT_EQ(BlockBytes(reader->Get_DataStream(0)).size(), 16u);
}

TEST(TDatStreamFile, OneTrailingByteIsIgnoredTwoStartAnotherDataSet) {
  StreamBytes s;
  s.Signature().String("").String("").Block({1.0, 2.0}, false, "", "");
  // After a complete data set, a single left-over byte ends the reading quietly. From two bytes
  // on, the reader takes them as the start of the next settings count and must find all of it.
  EXPECT_EQ(ReadBytes(s.Bytes() + "x")->NumDataSets(), 1);
  // Two bytes more begin a settings count that the stream cannot hold.
  EXPECT_EQ(ReadError(s.Bytes() + "xy"), kBrokenStream);
  // A whole empty settings text and a block make the second data set.
  StreamBytes two = s;
  two.String("").Block({3.0, 4.0}, false, "", "");
  EXPECT_EQ(ReadBytes(two.Bytes())->NumDataSets(), 2);
}

TEST(TDatStreamFile, NoDataCommandGivesDataSetsOfSettingsOnly) {
  StreamBytes s;
  // With this command in the header, no blocks are read: each text after the header is a data set
  // by itself, so two texts give two sets.
  s.Signature().String("Command=Delete\r\n").String("Data_Legend=a\r\n").String("Data_Legend=b\r\n");
  const auto reader = ReadBytes(s.Bytes());
  ASSERT_EQ(reader->NumDataSets(), 2);
  EXPECT_TRUE(reader->Ctrl().IsNoDataCommand());
  EXPECT_EQ(reader->Get_SetStr(1), "Data_Legend=b\r\n");
  EXPECT_EQ(reader->Get_DataStream(0), nullptr);
  EXPECT_EQ(reader->Get_DataStream(1), nullptr);
}

TEST(TDatStreamFile, FramingErrorsGiveTheirMessages) {
  // The empty text is the settings of the first data set, so whatever a case appends stands
  // exactly where the first block or its start identifier is expected.
  const auto withHeader = [](const std::string& header) {
    StreamBytes s;
    s.Signature().String(header).String("");
    return s;
  };
  struct Case {
    const char* name;
    std::string bytes;
    std::string message;
  };
  StreamBytes bigCount;  // the signature's count written big-endian
  // The signature has 25 bytes, hexadecimal 19. Read as little-endian, the bytes 00 00 00 19 mean
  // 419430400, more than the stream holds, so the message is that of a broken stream and not that
  // of a missing signature.
  bigCount.Raw(std::string("\0\0\0\x19", 4)).Raw(data_io_test::kSignatureLE).String("");
  StreamBytes negativeSignature;
  negativeSignature.Int32(-1).Raw(data_io_test::kSignatureLE).String("");
  StreamBytes longSignature;
  longSignature.Signature(std::string(data_io_test::kSignatureLE) + "X").String("");
  // A signature or identifier that is too long for the expected text counts as a broken stream: 26
  // bytes against 25, or Data1 against Data. One that is short enough is read and compared, and
  // then gets its own message; the misspelt ones, such as Date or Data_Emd, therefore keep the
  // expected length. A block count of zero or below is reported as an empty block, a count past
  // the end as a broken stream.
  const std::vector<Case> cases = {
      {"other signature", StreamBytes().Signature("TURO StreamData 002 1.000").String("").Bytes(),
       "Turo-Stream-Identifier not present (TURO StreamData 000 1.000)"},
      {"big-endian signature count", bigCount.Bytes(), kBrokenStream.data()},
      {"negative signature count", negativeSignature.Bytes(),
       "Turo-Stream-Identifier not present (TURO StreamData 000 1.000)"},
      {"signature of 26 bytes", longSignature.Bytes(), kBrokenStream.data()},
      {"empty data block", withHeader("").Int32(0).Bytes(), "Data stream is empty"},
      {"negative data block", withHeader("").Int32(-5).Bytes(), "Data stream is empty"},
      {"empty abscissa block", withHeader("Stream_SepAbscissa=1\r\n").Int32(0).Bytes(), "Abscissa stream is empty"},
      {"block count past the end", withHeader("").Int32(0x7FFFFFFF).Raw(std::string(8, '\0')).Bytes(),
       kBrokenStream.data()},
      {"settings count past the end", StreamBytes().Signature().String("").Int32(0x7FFFFFFF).Raw("abc").Bytes(),
       kBrokenStream.data()},
      {"header count above the bound", StreamBytes().Signature().Int32(1000001).Bytes(), kBrokenStream.data()},
      {"data start identifier differs", withHeader(kDataIdentHeader).String("Date").Bytes(),
       "Stream start identifier for data not found. (Should be equal to Data, if specified)"},
      {"data start identifier of count 0", withHeader(kDataIdentHeader).Int32(0).Bytes(),
       "Stream start identifier for data not found. (Should be equal to Data, if specified)"},
      {"data start identifier too long", withHeader(kDataIdentHeader).String("Data1").Bytes(), kBrokenStream.data()},
      {"data end identifier differs", withHeader(kDataIdentHeader).Block({1.0, 2.0}, false, "Data", "Data_Emd").Bytes(),
       "Stream end identifier for data not found. (Should be equal to Data_End, if specified)"},
      {"abscissa start identifier differs", withHeader("StartString_Absc=Abscissa\r\n").String("Abscisse").Bytes(),
       "Stream start identifier for separate abscissa not found. (Should be equal to Abscissa)"},
      {"abscissa end identifier differs",
       withHeader("StartString_Absc=Abscissa\r\nEndString_Absc=Absc_End\r\n")
           .Block({1.0}, false, "Abscissa", "Absc_Emd")
           .Bytes(),
       "Stream end identifier for separate abscissa not found. (Should be equal to Absc_End, if specified)"},
  };
  for (const Case& c : cases) EXPECT_EQ(ReadError(c.bytes), c.message) << c.name;
}

TEST(TDatStreamFile, HugeCountInASmallFileAllocatesNothing) {
  // 40 bytes: the signature, a header count of 0x7FFFFFFF and seven bytes; then the same count as
  // the count of a settings text.
  StreamBytes header;
  header.Signature().Int32(0x7FFFFFFF).Raw("abcdefg");
  // 4 bytes of count, 25 of signature, 4 of header count and 7 of text make 40. The assertion pins
  // this layout, so the huge count stands where the reader looks for the header's length.
  ASSERT_EQ(header.Bytes().size(), 40u);
  EXPECT_EQ(ReadError(header.Bytes()), kBrokenStream);
  StreamBytes block;
  block.Signature().String("").Int32(0x7FFFFFFF).Raw("abc");
  // Here the empty header takes 4 bytes, the huge count 4 and the text 3, again 40 with the 29 of
  // the signature.
  ASSERT_EQ(block.Bytes().size(), 40u);
  EXPECT_EQ(ReadError(block.Bytes()), kBrokenStream);
}

TEST(TDatStreamFile, FileCutAtEveryOffsetFailsCleanly) {
  const std::string good = TwoSetsWithAbscissa(true);
  // A cut may fail only with one of these messages. Any other exception text, such as that of a
  // failed allocation, makes the test fail.
  const std::set<std::string> known = {
      std::string(kBrokenStream),
      "Turo-Stream-Identifier not present (TURO StreamData 000 1.000)",
      "Data stream is empty",
      "Abscissa stream is empty",
      "Some error occured during interpretation of general settings in data file.",
      "Stream start identifier for separate abscissa not found. (Should be equal to Abscissa)",
      "Stream end identifier for separate abscissa not found. (Should be equal to Abscissa_End, if specified)",
      "Stream start identifier for data not found. (Should be equal to Data, if specified)",
      "Stream end identifier for data not found. (Should be equal to Data_End, if specified)",
  };
  int readWhole = 0;
  // The loop stops one byte short of the full length, since the complete file would give two data
  // sets and break the check below.
  for (std::size_t n = 0; n < good.size(); ++n) {
    try {
      const auto reader = ReadBytes(good.substr(0, n));
      // A shortened file may read without error, but it must never claim both data sets.
      EXPECT_LT(reader->NumDataSets(), 2) << "cut at " << n;
      ++readWhole;
    } catch (const std::exception& e) {
      EXPECT_TRUE(known.count(e.what()) == 1) << "cut at " << n << ": " << e.what();
    }
  }
  // Only the cuts right after the header and right after the first data set (each also one byte behind) read
  // as a shorter file.
  EXPECT_EQ(readWhole, 4);
}

TEST(TDatStreamFile, FileIsReadAndAMissingFileRaises) {
  data_io_test::ScratchFolder folder;
  const std::string path = folder.Write("two.tups", TwoSetsWithAbscissa(false));
  TDatStreamFile reader(nullptr, false);
  int32_t lastFileCode = 0;
  reader.Start_File(path, -1, dgt_Auto, lastFileCode);
  EXPECT_EQ(reader.NumDataSets(), 2);
  EXPECT_EQ(reader.Ctrl().Files.SourceType, dst_File);
  EXPECT_EQ(reader.Ctrl().Filename(), path);

  TDatStreamFile missing(nullptr, false);
  // A file that cannot be opened raises its own exception type and does not pass for a source with
  // zero data sets.
  EXPECT_THROW(missing.Start_File(folder.Path() + "none.tups", -1, dgt_Auto, lastFileCode), EStreamError);
}

}  // namespace dt_streamfile_test
