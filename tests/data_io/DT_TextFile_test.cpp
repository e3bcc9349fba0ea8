/*
 * Checks how text sources become data sets: where one set ends and the next begins, what happens
 * without numbers, and how encodings and damaged bytes are handled. ImportText and ImportFile do
 * the whole import in one call. Where the reader itself matters, a TDatTextFile is started from
 * clipboard text, a stream or a string, and BuildTextDataSets then makes the data sets from it.
 */
#include "DT_TextFile.h"

#include <gtest/gtest.h>

#include <memory>
#include <string>
#include <vector>

#include "TextImport.h"

namespace dt_textfile_test {

using data_io_test::BuildTextDataSets;
using data_io_test::FixturePath;
using data_io_test::ImportFile;
using data_io_test::ImportText;
using data_io_test::ScratchFolder;

std::unique_ptr<MemoryByteStream> StreamOf(const std::string& bytes) {
  auto s = std::make_unique<MemoryByteStream>();
  s->Write(bytes.data(), bytes.size());
  return s;
}

// UTF-16 bytes of ASCII and Latin-1 text.
std::string Utf16(const std::u16string& text, bool bigEndian) {
  std::string out;
  // The characters used here lie below U+0100, so the high byte is zero: U+00FC becomes FC 00 in
  // little-endian order and 00 FC in big-endian order. Those regular zeros are what text without a
  // mark can be told by.
  for (const char16_t c : text) {
    const char hi = static_cast<char>(c >> 8);
    const char lo = static_cast<char>(c & 0xFF);
    // The braces build a string of two characters; with parentheses the first argument would be
    // taken as a repeat count.
    out += bigEndian ? std::string{hi, lo} : std::string{lo, hi};
  }
  return out;
}

TEST(TextFile, DataSetsAreSplitAtSeparatorsAndByIdentifiers) {
  // A settings line behind rows of numbers closes the data set above it and belongs to the one
  // below, so the legend appears in the second set only.
  const auto two = ImportText("1 10\n2 20\n3 30\nData_Legend=second\n5 50\n6 60\n");
  ASSERT_EQ(two.size(), 2u);
  EXPECT_EQ(two[0]->Get_NumAbsc(), 3);
  EXPECT_EQ(two[1]->Get_NumAbsc(), 2);
  EXPECT_EQ(two[0]->ImportCtrl().Data.LegendStr, "");
  EXPECT_EQ(two[1]->ImportCtrl().Data.LegendStr, "second");
  EXPECT_EQ(two[1]->DataSetIndex(), 1);

  TDatTextFile commands(nullptr, false);
  // Without data, a repeated identifier is what starts the next data set: three Param_Identifier
  // lines give three sets with one link each.
  commands.Start_Clipboard("Command=Delete\nParam_Identifier=a\nParam_Identifier=b\nParam_Identifier=c\n");
  ASSERT_TRUE(commands.Ctrl().IsNoDataCommand());
  const auto sets = BuildTextDataSets(commands);
  ASSERT_EQ(sets.size(), 3u);
  for (std::size_t k = 0; k < 3; ++k) {
    ASSERT_EQ(sets[k]->Ctrl().Param.Get_NumLinkIDs(), 1);
    EXPECT_EQ(sets[k]->Ctrl().Param.Get_LinkID(0), std::string(1, static_cast<char>('a' + k)));
    EXPECT_EQ(sets[k]->Get_NumAbsc(), 0);
  }
}

TEST(TextFile, ASourceWithoutNumbersHasNoDataSet) {
  ScratchFolder dir;
  const std::string words = dir.Write("nothing.txt", "only words here\nData_Legend=x\n");
  try {
    (void)ImportFile(words);
    FAIL() << "no exception";
  } catch (const Exception& e) {
    // The message names the file without its folder.
    EXPECT_STREQ(e.what(), "Could not locate data-values in import-file.\r\n\r\nnothing.txt");
  }
  // Empty text, blank lines and a settings line alone are refused alike when the reader is made
  // with false as its second argument.
  for (const std::string& text : {std::string(), std::string("\n\n"), std::string("Data_vScale=2\n")}) {
    TDatTextFile clip(nullptr, false);
    EXPECT_THROW(clip.Start_Clipboard(text), Exception) << text;
  }
  // Settings read without data (a parameter file) form one data set.
  TDatTextFile settings(nullptr, true);
  // With true as the second argument, settings alone are enough, and the data set keeps its three
  // parameter values with no points.
  settings.Start_Clipboard("Param_Coord_x1=1,2,3\n");
  EXPECT_EQ(settings.NumDataSets(), 1);
  const auto sets = BuildTextDataSets(settings);
  EXPECT_EQ(sets[0]->Ctrl().Param.Get_NumParams(TCurveParamTypes::cpy_x1), 3);
  EXPECT_EQ(sets[0]->Get_NumAbsc(), 0);
}

TEST(TextFile, StreamsOfEachEncodingGiveTheSameLines) {
  const std::u16string text = u"Data_Legend=\"Gr\u00fc\u00dfe\"\r\n1 10\r\n2 20\r\n3 30\r\n";
  // The literal is split before the e because a hexadecimal escape takes in every hex digit that
  // follows, and the e would become part of it.
  const std::string utf8 =
      "Data_Legend=\"Gr\xC3\xBC\xC3\x9F"
      "e\"\r\n1 10\r\n2 20\r\n3 30\r\n";
  const std::string cp1252 =
      "Data_Legend=\"Gr\xFC\xDF"
      "e\"\r\n1 10\r\n2 20\r\n3 30\r\n";
  // The last source gives its length of 7 explicitly, since its tail begins with a NUL and would
  // otherwise be an empty string.
  const std::string sources[] = {
      utf8,                                          // 8-bit, no trailing zero
      cp1252,                                        // 8-bit Windows text
      std::string("\xEF\xBB\xBF") + utf8,            // UTF-8 with its mark
      std::string("\xFF\xFE") + Utf16(text, false),  // UTF-16LE with its mark
      std::string("\xFE\xFF") + Utf16(text, true),   // UTF-16BE with its mark
      Utf16(text, false),                            // UTF-16LE by its pattern
      utf8 + std::string("\0"
                         "9 90\r\n",
                         7),  // the text ends at its first NUL
  };
  for (const std::string& bytes : sources) {
    // A file's bytes taken over decode as the same bytes viewed.
    EXPECT_EQ(Decode_DataText(std::string(bytes)), Decode_DataText(std::string_view(bytes)));
    TDatTextFile file(nullptr, false);
    auto stream = StreamOf(bytes);
    file.Start_Stream(stream);
    EXPECT_EQ(stream, nullptr);
    const auto sets = BuildTextDataSets(file);
    ASSERT_EQ(sets.size(), 1u);
    // Whatever the source encoding, the legend is kept as UTF-8 and without its quotes.
    EXPECT_EQ(sets[0]->ImportCtrl().Data.LegendStr,
              "Gr\xC3\xBC\xC3\x9F"
              "e");
    EXPECT_EQ(sets[0]->Get_NumAbsc(), 3);
    // The curve comes first and the point second, the reverse of Get_Value.
    EXPECT_EQ(sets[0]->Get_StoredValue(0, 2), 30.0);
    EXPECT_EQ(sets[0]->Ctrl().JustFilename(), "(From stream)");
  }
  std::unique_ptr<MemoryByteStream> empty;
  TDatTextFile none(nullptr, false);
  EXPECT_THROW(none.Start_Stream(empty), Exception);

  std::string data = utf8;
  TDatTextFile held(nullptr, false);
  // The text is taken over, and the caller's string is left empty.
  held.Start_TextData(data);
  EXPECT_TRUE(data.empty());
  EXPECT_EQ(held.NumDataSets(), 1);
}

TEST(TextFile, DamagedTextReadsOrFailsWithItsMessage) {
  // Broken UTF-8 reads as Windows-1252, control bytes are blanks, a text line opens the next data set.
  const auto sets = ImportFile(FixturePath("damaged_bytes.txt"));
  ASSERT_EQ(sets.size(), 2u);
  EXPECT_EQ(sets[0]->Get_NumAbsc(), 2);
  EXPECT_EQ(sets[0]->Get_StoredValue(1, 1), -5.2);
  EXPECT_EQ(sets[1]->Get_NumAbsc(), 3);
  EXPECT_EQ(sets[1]->Get_StoredValue(0, 1), 10.5);
  EXPECT_EQ(sets[1]->Get_StoredValue(1, 2), 60.0);
  // A lone byte C3 is U+00C3 in Windows-1252, which takes the two bytes C3 83 in UTF-8. With Freq
  // and the blank that makes the 7 bytes compared.
  EXPECT_EQ(sets[0]->ImportCtrl().FileInfo.Info.substr(0, 7), "Freq\xC3\x83 ");
  EXPECT_EQ(sets[0]->ImportCtrl().HasPreEstimate(), 0);

  struct Case {
    const char* what;
    std::string text;
    int32_t points;  // of the first data set; -1: the import fails
  };
  const std::string megabyteOfDigits(1 << 20, '7');
  std::string megabyteOfValues;
  while (megabyteOfValues.size() < (1u << 20)) megabyteOfValues += "1.5 ";
  // The row with the 1 MB number adds no point to the first data set, while the 1 MB row of
  // ordinary values counts as one point like its neighbours.
  const Case cases[] = {
      {"a 1 MB number", "1 2\n2 3\n" + megabyteOfDigits + " 4\n", 2},
      {"a 1 MB row of values", "1 2\n" + megabyteOfValues + "\n3 4\n", 3},
      {"control bytes",
       std::string("1\x01 2\x1F\n\x0B"
                   "2 3\n3\x00 4\n",
                   17),
       3},
      {"cut sequences", "1 2 \xC3\n2 \xE2\x82 3\n\xF0\x9F\n", 2},
      {"numbers after text only", "a 1\nb 2\nc 3\n", -1},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    try {
      const auto result = ImportText(c.text);
      ASSERT_FALSE(result.empty());
      EXPECT_EQ(result[0]->Get_NumAbsc(), c.points);
    } catch (const Exception& e) {
      // An exception is accepted only where -1 is expected. Conversely, a case with -1 that
      // imports fails above, because no count of points equals -1.
      EXPECT_EQ(c.points, -1) << e.what();
      EXPECT_EQ(std::string(e.what()).substr(0, 24), "Missing ordinate values.");
    }
  }
}

}  // namespace dt_textfile_test
