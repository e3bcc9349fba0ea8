/*
 * Feeds hand-built binary blocks to a stream data set and checks either the abscissas and columns
 * it stores or the text of the error it raises. One Layout value goes both to MakeSet, which puts
 * it in the set's interpreter settings, and to Block, which writes the bytes, so the two agree on
 * width and byte order. With a separate abscissa, SeparateAbscToNumbers runs before DataToNumbers,
 * whose block then holds value columns only. Otherwise the abscissa counts as one more value per
 * point inside the data block.
 */
#include "DT_DataSet_Stream.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "StreamImport.h"

namespace dt_dataset_stream_test {

using data_io_test::StreamBytes;
using data_io_test::ToMemoryStream;

constexpr const char* kDataFormatError = "Number format problem in data block of import stream.";

// The tests fill this by position, so the member order matters. Defaults describe little-endian
// doubles stored row by row with the abscissa inside the block.
struct Layout {
  TDatStreamNumFormatTypes width = snf_Double;
  TDatStreamMatrixFormatTypes matrix = smf_Rows;
  TEndianTypes order = end_LittleEndian;
  bool sepAbsc = false;
};

// A data set configured as a stream reader's header would leave it, with its settings text applied.
std::unique_ptr<TDatDataSetStream> MakeSet(const Layout& layout, const std::string& settings = "") {
  auto set = std::make_unique<TDatDataSetStream>(nullptr, 0);
  TDatInterpreterRec& interp = set->Ctrl().Files.Interp;
  interp.StreamNumFormat = layout.width;
  interp.StreamMatrixFormat = layout.matrix;
  interp.StreamEndianType = layout.order;
  interp.StreamSepAbsc = layout.sepAbsc;
  set->Apply_Settings_DataFile(settings);
  return set;
}

// The values as the block bytes of the layout.
std::unique_ptr<MemoryByteStream> Block(const Layout& layout, const std::vector<double>& values) {
  StreamBytes s(layout.order == end_BigEndian);
  // Any width other than snf_Single is written as doubles.
  layout.width == snf_Single ? s.Singles(values) : s.Doubles(values);
  return ToMemoryStream(s.Bytes());
}

std::vector<double> Abscissas(const TDatDataSetBase& set) {
  std::vector<double> v;
  for (int32_t i = 0; i < set.Get_NumAbsc(); ++i) v.push_back(set.Get_StoredAbscissa(i));
  return v;
}

// The length follows the number of abscissas, so a set without points gives an empty vector.
std::vector<double> Column(const TDatDataSetBase& set, int32_t c) {
  std::vector<double> v;
  for (int32_t i = 0; i < set.Get_NumAbsc(); ++i) v.push_back(set.Get_StoredValue(c, i));
  return v;
}

std::string DataError(TDatDataSetStream& set, const MemoryByteStream& block) {
  try {
    set.DataToNumbers(&block);
  } catch (const std::exception& e) {
    return e.what();
  }
  // Returned as text so that a missing exception shows up as a mismatch against the expected
  // message.
  return "(no error)";
}

TEST(TDatDataSetStream, SixBigEndianSinglesReadAsRowsOrColumns) {
  const std::vector<double> six = {1, 2, 3, 4, 5, 6};
  // Without settings text one value column is expected, so each point takes two numbers and six
  // numbers make three points: (1,2), (3,4), (5,6).
  Layout layout{snf_Single, smf_Rows, end_BigEndian, false};
  auto rows = MakeSet(layout);
  rows->DataToNumbers(Block(layout, six).get());
  EXPECT_EQ(Abscissas(*rows), (std::vector<double>{1, 3, 5}));
  ASSERT_EQ(rows->Get_NumColumns(), 1);
  EXPECT_EQ(Column(*rows, 0), (std::vector<double>{2, 4, 6}));

  // Column by column, the same bytes give the three abscissas first and then the three values.
  layout.matrix = smf_Columns;
  auto columns = MakeSet(layout);
  columns->DataToNumbers(Block(layout, six).get());
  EXPECT_EQ(Abscissas(*columns), (std::vector<double>{1, 2, 3}));
  EXPECT_EQ(Column(*columns, 0), (std::vector<double>{4, 5, 6}));
}

TEST(TDatDataSetStream, BlocksThatDoNotFitTheColumnsRaise) {
  const Layout doubles;
  // 7 doubles for two columns and an abscissa inside: 7 is no multiple of 3.
  auto twoColumns = MakeSet(doubles, "Param_Param=1,2\r\nData_Format=Real\r\n");
  EXPECT_EQ(DataError(*twoColumns, *Block(doubles, {1, 2, 3, 4, 5, 6, 7})), kDataFormatError);
  EXPECT_EQ(twoColumns->Get_NumAbsc(), 0) << "nothing allocated";

  // 20 bytes of doubles would be two and a half values; 16 of them would fit one point.
  auto partial = MakeSet(doubles);
  std::unique_ptr<MemoryByteStream> bytes = Block(doubles, {1, 2});
  // The four bytes must extend the 16 already there; written over them, they would leave a size
  // that fits one point and raises no error.
  bytes->Seek(bytes->DataSize());
  bytes->Write("\0\0\0\0", 4);
  EXPECT_EQ(DataError(*partial, *bytes), kDataFormatError);

  // Complex data with three parameter values expect 6 value columns: 7 values per point with the abscissa.
  auto complex3 = MakeSet(doubles, "Param_Param=1,2,3\r\nData_Format=Complex\r\n");
  std::vector<double> twoPoints;
  for (int i = 0; i < 14; ++i) twoPoints.push_back(i);
  complex3->DataToNumbers(Block(doubles, twoPoints).get());
  EXPECT_EQ(complex3->Get_NumAbsc(), 2);
  EXPECT_EQ(complex3->Get_NumColumns(), 6);
  // The rows are 0 to 6 and 7 to 13; after the abscissa, column 5 is the last number of each.
  EXPECT_EQ(Column(*complex3, 5), (std::vector<double>{6, 13}));
  auto complex3Short = MakeSet(doubles, "Param_Param=1,2,3\r\nData_Format=Complex\r\n");
  // Six numbers would fill the value columns but leave none for the abscissa.
  EXPECT_EQ(DataError(*complex3Short, *Block(doubles, {0, 1, 2, 3, 4, 5})), kDataFormatError);
}

TEST(TDatDataSetStream, SeparateAbscissaSetsThePointCount) {
  const Layout layout{snf_Double, smf_Columns, end_LittleEndian, true};
  auto set = MakeSet(layout, "Param_Param=1,2\r\nData_Format=Real\r\n");
  set->SeparateAbscToNumbers(Block(layout, {10, 20, 30}).get());
  // Six values over two columns give three points, matching the three abscissas.
  set->DataToNumbers(Block(layout, {1, 2, 3, 4, 5, 6}).get());
  EXPECT_EQ(Abscissas(*set), (std::vector<double>{10, 20, 30}));
  EXPECT_EQ(Column(*set, 0), (std::vector<double>{1, 2, 3}));
  EXPECT_EQ(Column(*set, 1), (std::vector<double>{4, 5, 6}));

  // A data block of another point count.
  auto other = MakeSet(layout, "Param_Param=1,2\r\nData_Format=Real\r\n");
  other->SeparateAbscToNumbers(Block(layout, {10, 20, 30}).get());
  // Four values over two columns give two points against three abscissas.
  EXPECT_EQ(DataError(*other, *Block(layout, {1, 2, 3, 4})), kDataFormatError);

  // 12 bytes are no whole number of doubles.
  auto broken = MakeSet(layout);
  const std::unique_ptr<MemoryByteStream> twelve = ToMemoryStream(std::string(12, '\0'));
  try {
    broken->SeparateAbscToNumbers(twelve.get());
    FAIL() << "no exception";
  } catch (const Exception& e) {
    EXPECT_STREQ(e.what(), "Number format problem in sep abscissa block of import stream.");
  }
}

// Both calls accept a null block without raising.
TEST(TDatDataSetStream, NilBlocksLeaveTheDataSetWithoutPoints) {
  auto set = MakeSet(Layout{});
  set->SeparateAbscToNumbers(nullptr);
  set->DataToNumbers(nullptr);
  EXPECT_EQ(set->Get_NumAbsc(), 0);
  EXPECT_EQ(set->Get_NumColumns(), 0);
}

}  // namespace dt_dataset_stream_test
