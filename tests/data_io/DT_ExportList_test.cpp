/*
 * Checks the export list, which collects lines and binary blocks in order and gives them out as
 * text, as a stream, as files or to the clipboard. Two hand-filled lists feed the tests: one with
 * binary blocks for the stream form and one with lines only for the text form. The stream is
 * compared with a committed hex dump, the text with a constant, and files and clipboard copies
 * with these same two forms. One test lowers the process-wide file-size limit and has to restore
 * it before it checks anything.
 */
#include "DT_ExportList.h"

#include <gtest/gtest.h>
#include <sys/resource.h>
#include <unistd.h>

#include <csignal>
#include <filesystem>
#include <fstream>
#include <iterator>
#include <sstream>
#include <string>

#include "DT_Export_Utils.h"
#include "RecordingClipboardSink.h"
#include "TestTempFolder.h"
#include "W_Files.h"
#include "W_Utils.h"

namespace dt_export_list_test {

// Binary mode keeps the CR LF pairs as they are. A file that cannot be opened gives an empty
// string.
std::string ReadFileBytes(const std::string& path) {
  std::ifstream in(path, std::ios::binary);
  return std::string((std::istreambuf_iterator<char>(in)), std::istreambuf_iterator<char>());
}

// The bytes of a hex dump: pairs of hex digits separated by blanks, '#' lines are comments.
std::string ReadHexDump(const std::string& path) {
  std::ifstream in(path);
  std::string bytes;
  std::string line;
  while (std::getline(in, line)) {
    // A comment is recognised by '#' in the first column only; an indented one would reach stoi
    // and throw.
    if (line.empty() || line[0] == '#') continue;
    std::istringstream words(line);
    std::string word;
    while (words >> word) bytes.push_back(static_cast<char>(std::stoi(word, nullptr, 16)));
  }
  return bytes;
}

// The length is passed explicitly because the stream contains zero bytes, at which a plain C
// string would end.
std::string Bytes(const MemoryByteStream& s) {
  return std::string(reinterpret_cast<const char*>(s.Data()), s.DataSize());
}

// A data block as the export controllers build it: the declared start identifier, the byte count, the values.
std::unique_ptr<MemoryByteStream> DataBlock(std::initializer_list<double> values) {
  auto block = std::make_unique<MemoryByteStream>();
  Write_StreamStringUTF8("Data", *block);
  Write_StreamByteCount(pt_Double, static_cast<int64_t>(values.size()), *block);
  for (const double v : values) block->Write(&v, sizeof v);
  return block;
}

// Version item, two header lines (a blank between them, which the stream leaves out), data set 1 with two
// settings lines and a block of two points, data set 2 without settings and a block of one point.
void FillHandBuiltList(TDatExportList& list) {
  list.Add_Version_Item();
  list.Add_Header_Item("StartString_Data=Data");
  list.AddBlank(true);
  list.Add_Header_Item("Stream_NumFormat=Double");
  list.Add_Set_Item("Data_Format=Real", 1);
  list.Add_Set_Item("Data_Legend=" + Quote_ExportValueStr("curve 1", exf_TuroBinary), 1);
  // The line text is empty because the block carries the content. Ownership of the block moves
  // into the list.
  list.Add_Data_Item("", 1, DataBlock({1.0, 0.5, 2.0, -0.25}));
  list.Add_Data_Item("", 2, DataBlock({3.0, 4.0}));
}

// The text form of one curve of two points as the text export lays it out.
void FillTextList(TDatExportList& list) {
  list.Add_Header_Item("SourceDesc=TURO_Data_Text");
  list.Add_Header_Item("Author=" + Quote_ExportValueStr("Dunmar: Vantu", exf_TuroText));
  list.AddBlank(false);
  list.Add_Set_Item("Data_Legend='10\xC2\xB0 off axis'", 1);
  list.AddBlank(false);
  // Data items without a block are plain lines: the identifiers and the number rows go into the
  // text form as they are.
  list.Add_Data_Item("Data", 1, nullptr);
  list.Add_Data_Item(Format_ExportNumber2(1000.0, -0.001), 1, nullptr);
  list.Add_Data_Item(Format_ExportNumber2(2000.0, 0.5), 1, nullptr);
  list.Add_Data_Item("Data_End", 1, nullptr);
  list.AddBlank(false);
}

// A blank item is a line holding a single space, not an empty line, and each line ends in CR LF.
// Numbers have six decimals and a three-digit exponent, so -0.001 reads -1.000000E-003.
constexpr const char* kTextForm =
    "SourceDesc=TURO_Data_Text\r\n"
    "Author='Dunmar: Vantu'\r\n"
    " \r\n"
    "Data_Legend='10\xC2\xB0 off axis'\r\n"
    " \r\n"
    "Data\r\n"
    "  1.000000E+003  -1.000000E-003\r\n"
    "  2.000000E+003   5.000000E-001\r\n"
    "Data_End\r\n"
    " \r\n";

TEST(ExportList, BlankItemsAreNotRepeatedUnlessForced) {
  TDatExportList list;
  // An unforced blank is added to an empty list and refused only directly behind another blank.
  // Here the forced one makes two items, and after the header line a further unforced one is
  // accepted again, giving four.
  list.AddBlank(false);
  ASSERT_EQ(list.ItemCount(), 1);
  EXPECT_EQ(list.Item(0).LineStr, " ");
  EXPECT_EQ(list.Item(0).Typ, dsi_None);
  EXPECT_EQ(list.Item(0).DataSetIndex, -1);
  list.AddBlank(false);
  EXPECT_EQ(list.ItemCount(), 1);
  list.AddBlank(true);
  EXPECT_EQ(list.ItemCount(), 2);
  list.Add_Header_Item("Version='1.0.0 b0'");
  list.AddBlank(false);
  EXPECT_EQ(list.ItemCount(), 4);
  EXPECT_EQ(list.Get_NumDataSets(), 0);
  EXPECT_EQ(list.Get_VersionStr(), "");
}

TEST(ExportList, StreamOfAHandBuiltListEqualsTheGoldenDump) {
  TDatExportList list;
  FillHandBuiltList(list);
  EXPECT_EQ(list.Get_NumDataSets(), 2);
  EXPECT_EQ(list.Get_VersionStr(), "TURO StreamData 000 1.000");
  EXPECT_EQ(list.Get_HeaderStr(), "StartString_Data=Data\r\nStream_NumFormat=Double\r\n");
  std::string settings;
  EXPECT_TRUE(list.Get_SetStr(1, settings));
  EXPECT_EQ(settings, "Data_Format=Real\r\nData_Legend='curve 1'\r\n");
  EXPECT_FALSE(list.Get_SetStr(2, settings));
  // Starts as null so that the failed query for a separate abscissa can be seen to leave no block
  // behind.
  const MemoryByteStream* block = nullptr;
  EXPECT_FALSE(list.Get_SepAbscStream(1, block));
  EXPECT_EQ(block, nullptr);
  ASSERT_TRUE(list.Get_DataStream(2, block));
  // Length of the identifier, the identifier "Data", the byte count and two doubles: 4 + 4 + 4 +
  // 16 = 28 bytes.
  EXPECT_EQ(block->DataSize(), 4u + 4u + 4u + 16u);

  MemoryByteStream out;
  list.SaveToStream(out);
  const std::string golden = ReadHexDump(std::string(VANTU_SOURCE_DIR) + "/tests/data_io/data/export_list_stream.hex");
  // A dump that is missing reads as an empty string and stops here, before the contents are
  // compared.
  ASSERT_EQ(golden.size(), 202u);
  // The version text has 25 characters, hence the leading 0x19; with the four length bytes the
  // prefix is 29 bytes. The explicit 29 is needed because the literal contains zeros.
  EXPECT_EQ(golden.substr(0, 29), std::string("\x19\0\0\0TURO StreamData 000 1.000", 29));
  EXPECT_EQ(Bytes(out), golden);
}

TEST(ExportList, TextFormHoldsEveryItemWithoutStream) {
  TDatExportList list;
  FillTextList(list);
  EXPECT_EQ(list.Get_AsText(), kTextForm);
  TDatExportList stream;
  FillHandBuiltList(stream);
  // The two items with a block are left out of the text, whereas the forced blank between the
  // header lines stays in it, unlike in the stream.
  EXPECT_EQ(stream.Get_AsText(),
            "TURO StreamData 000 1.000\r\nStartString_Data=Data\r\n \r\nStream_NumFormat=Double\r\n"
            "Data_Format=Real\r\nData_Legend='curve 1'\r\n");
}

class ExportListFiles : public testing::Test {
 protected:
  // Counts each entry of the folder, so a leftover temporary file raises the number.
  std::size_t Entries() const {
    return static_cast<std::size_t>(
        std::distance(std::filesystem::directory_iterator(folder_), std::filesystem::directory_iterator()));
  }
  vantu_test::TestTempFolder temp_{"exportlist_"};
  // Must be declared after temp_: members are initialised in declaration order, and this one reads
  // the folder from it.
  std::string folder_ = temp_.Folder();
};

TEST_F(ExportListFiles, FilesHoldExactlyTheTextAndTheStream) {
  TDatExportList text;
  FillTextList(text);
  text.SaveToFile_Lines(folder_ + "curve.txt");
  EXPECT_EQ(ReadFileBytes(folder_ + "curve.txt"), kTextForm);  // UTF-8, no byte-order mark

  TDatExportList stream;
  FillHandBuiltList(stream);
  stream.SaveToFile_Stream(folder_ + "curve.tups");
  MemoryByteStream expected;
  stream.SaveToStream(expected);
  EXPECT_EQ(ReadFileBytes(folder_ + "curve.tups"), Bytes(expected));
  EXPECT_TRUE(IsStreamDataFile(folder_ + "curve.tups"));
  EXPECT_FALSE(IsStreamDataFile(folder_ + "curve.txt"));
  EXPECT_EQ(Entries(), 2u);
}

// A save that fails half-way (the file-size limit stands in for a full disk) leaves the earlier file as it was
// and no temporary behind.
TEST_F(ExportListFiles, AFailingSaveLeavesTheEarlierFileByteIdentical) {
  TDatExportList small;
  FillTextList(small);
  small.SaveToFile_Lines(folder_ + "curve.txt");
  small.SaveToFile_Stream(folder_ + "curve.tups");
  const std::string oldText = ReadFileBytes(folder_ + "curve.txt");
  const std::string oldStream = ReadFileBytes(folder_ + "curve.tups");

  TDatExportList big;
  // Far more than the limit of 4096 bytes: a line such as "  1.000000E+003  -1.000000E-003" takes
  // 33 bytes with its line end, so 4000 of them need about 132,000. The stream form exceeds the
  // limit through the 200,000-byte block.
  for (int i = 0; i < 4000; ++i) big.Add_Data_Item(Format_ExportNumber2(i, i * 0.5), 1, nullptr);
  big.Add_Data_Item("", 1, DataBlock(std::initializer_list<double>{1, 2, 3, 4, 5, 6, 7, 8}));
  auto huge = std::make_unique<MemoryByteStream>();
  const std::string filler(200000, 'x');
  huge->Write(filler.data(), filler.size());
  big.Add_Data_Item("", 2, std::move(huge));

  rlimit saved{};
  ASSERT_EQ(::getrlimit(RLIMIT_FSIZE, &saved), 0);
  // Going past the file-size limit raises SIGXFSZ, which ends the process by default. With the
  // signal ignored the write fails with an error instead, and the save can report it.
  const auto previousHandler = std::signal(SIGXFSZ, SIG_IGN);
  rlimit limited = saved;
  // Only the soft limit is lowered. The hard limit stays, so the process may raise the soft limit
  // back to its saved value.
  limited.rlim_cur = 4096;
  ASSERT_EQ(::setrlimit(RLIMIT_FSIZE, &limited), 0);
  // The outcomes are kept in flags and checked after the limit and the signal handler are
  // restored, so that no check runs, or leaves the test, under the lowered limit.
  bool textFailed = false;
  bool streamFailed = false;
  try {
    big.SaveToFile_Lines(folder_ + "curve.txt");
  } catch (const std::exception&) {
    textFailed = true;
  }
  try {
    big.SaveToFile_Stream(folder_ + "curve.tups");
  } catch (const std::exception&) {
    streamFailed = true;
  }
  ::setrlimit(RLIMIT_FSIZE, &saved);
  std::signal(SIGXFSZ, previousHandler);

  EXPECT_TRUE(textFailed);
  EXPECT_TRUE(streamFailed);
  EXPECT_EQ(ReadFileBytes(folder_ + "curve.txt"), oldText);
  EXPECT_EQ(ReadFileBytes(folder_ + "curve.tups"), oldStream);
  EXPECT_EQ(Entries(), 2u);
}

TEST(ExportListClipboard, CopiesPutTheStreamOrTheTextInOneCopy) {
  TDatExportList list;
  FillHandBuiltList(list);
  MemoryByteStream expected;
  list.SaveToStream(expected);

  data_io_test::RecordingClipboardSink sink;
  // The flag selects the form: true puts the stream bytes under their own format name, false puts
  // the text.
  list.CopyToClipBoard(sink, true);
  EXPECT_EQ(sink.calls, "open;bytes;close;");
  ASSERT_EQ(sink.puts.size(), 1u);
  EXPECT_EQ(sink.puts[0].format, "TURO_Clipboard_Data_Stream");
  EXPECT_EQ(sink.puts[0].bytes, Bytes(expected));
  EXPECT_TRUE(sink.puts[0].insideCopy);

  TDatExportList text;
  FillTextList(text);
  data_io_test::RecordingClipboardSink textSink;
  text.CopyToClipBoard(textSink, false);
  EXPECT_EQ(textSink.calls, "open;text;close;");
  EXPECT_EQ(textSink.puts.at(0).bytes, kTextForm);  // UTF-8 on the text path too

  // A copy that is open already is joined, not closed; the delayed form only puts.
  data_io_test::RecordingClipboardSink open;
  ASSERT_TRUE(open.Open());
  list.CopyToClipBoard(open, false);
  // The sink was opened by the caller, so it must still be open afterwards; only a copy the list
  // opened itself is closed by it.
  EXPECT_TRUE(open.open);
  data_io_test::RecordingClipboardSink delayed;
  list.CopyToClipBoard_Delayed(delayed, true);
  text.CopyToClipBoard_Delayed(delayed, false);
  EXPECT_EQ(delayed.calls, "bytes;text;");
  EXPECT_EQ(delayed.puts.at(0).bytes, Bytes(expected));
  EXPECT_EQ(delayed.puts.at(1).bytes, kTextForm);
}

}  // namespace dt_export_list_test
