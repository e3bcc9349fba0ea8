/*
 * Turns the settings text and raw byte blocks of one binary data set into the abscissa and value
 * columns of the base class. The settings must be applied first, because value width, byte order,
 * column count and layout are all asked from the control record. A separate abscissa block has to
 * be decoded before the data block, which is checked against its point count. Both blocks are
 * checked for size before anything is allocated, then decoded in bulk where values of one column
 * lie together.
 */
#include "DT_DataSet_Stream.h"

#include <bit>
#include <climits>
#include <cstring>
#include <memory>

#include "DT_LineStrings.h"

namespace dt_dataset_stream {

constexpr const char* kSepAbscFormatError = "Number format problem in sep abscissa block of import stream.";
constexpr const char* kDataFormatError = "Number format problem in data block of import stream.";

// Decodes n consecutive values of the given width (4 or 8) and byte order from p into out; the caller has
// checked that the bytes are there.  The same IEEE 754 decoding as Read_StreamFloat, a block at a time.
void DecodeValues(const uint8_t* p, int64_t n, int32_t width, TEndianTypes order, double* out) {
  constexpr bool kHostLittle = std::endian::native == std::endian::little;
  // True when stream and host order differ: on a little-endian host, big-endian data gives true ==
  // true, so bytes are swapped.
  const bool swap = (order == end_BigEndian) == kHostLittle;
  if (width == 8) {
    if (!swap) {
      std::memcpy(out, p, static_cast<std::size_t>(n) * 8);
      return;
    }
    for (int64_t i = 0; i < n; ++i, p += 8) {
      uint64_t u = 0;
      std::memcpy(&u, p, 8);
      out[i] = std::bit_cast<double>(__builtin_bswap64(u));
    }
    return;
  }
  for (int64_t i = 0; i < n; ++i, p += 4) {
    uint32_t u = 0;
    std::memcpy(&u, p, 4);
    if (swap) u = __builtin_bswap32(u);
    out[i] = static_cast<double>(std::bit_cast<float>(u));
  }
}

}  // namespace dt_dataset_stream

TDatDataSetStream::TDatDataSetStream(TDatImportCtrlFiles* aICFs, int32_t aDataSetIndex) {
  // ImportCtrl() casts FCtrl statically to TDatCtrlImport, so the control must be of that type.
  FCtrl = std::make_unique<TDatCtrlImport>(ift_Binary, aICFs, false, aDataSetIndex);
}

void TDatDataSetStream::Apply_Settings_DataFile(const std::string& SetStr) {
  DatTextLines stringLines = Split_TextLines(SetStr);
  Split_SingleLineCommaText(stringLines);
  Split_LinesAtSemicolon(stringLines);
  // Numbering comes after both splits, so that the indices belong to the final lines.
  Set_LineIndexObjects(stringLines);
  TDatLineStringsList lines;
  ImportCtrl().InterpretLines(stringLines, lines);
  ImportCtrl().Apply_Settings_DataFile(lines);
}

void TDatDataSetStream::SeparateAbscToNumbers(const MemoryBackedStream* Stream) {
  if (Stream == nullptr) return;
  const int32_t width = FCtrl->Get_BinNumStreamNumLen();
  const auto size = static_cast<int64_t>(Stream->DataSize());
  // The width test stands first to keep the remainder from dividing by zero.
  if (width <= 0 || size % width != 0 || size / width > INT32_MAX) {
    throw Exception(dt_dataset_stream::kSepAbscFormatError);
  }
  const auto n = static_cast<int32_t>(size / width);
  Alloc_xAxis(n);
  if (n > 0) dt_dataset_stream::DecodeValues(Stream->Data(), n, width, FCtrl->Get_EndianType(), FXAxis.get());
}

void TDatDataSetStream::DataToNumbers(const MemoryBackedStream* Stream) {
  using namespace dt_dataset_stream;
  if (Stream == nullptr) return;
  const int32_t width = FCtrl->Get_BinNumStreamNumLen();
  const TEndianTypes order = FCtrl->Get_EndianType();
  const auto size = static_cast<int64_t>(Stream->DataSize());
  if (width <= 0) throw Exception(kDataFormatError);
  const int64_t total = size / width;
  const int64_t columns = int64_t{FCtrl->ExpectedNumOrdinates()} * (FCtrl->Data.IsVector ? 2 : 1);
  const bool sepAbsc = FCtrl->Files.Interp.StreamSepAbsc;
  const int64_t perPoint = sepAbsc ? columns : columns + 1;
  const int64_t points = total / perPoint;
  // With width 8, three scalar columns and the abscissa inside, a point has 4 values: 96 bytes
  // give 12 values and 3 points, while 104 bytes give 13 values and fail, as 3 * 4 is not 13.
  const bool whole = total * width == size && points * perPoint == total && points <= INT32_MAX && columns <= INT32_MAX;
  if (!whole || (sepAbsc && points != FNx)) throw Exception(kDataFormatError);

  const uint8_t* p = Stream->Data();
  const bool rows = FCtrl->Files.Interp.StreamMatrixFormat == smf_Rows;
  // Must precede Alloc_Values, which takes the column length from the abscissa.
  if (!sepAbsc) Alloc_xAxis(static_cast<int32_t>(points));
  Alloc_Values(static_cast<int32_t>(columns));
  if (points == 0) return;
  if (rows) {
    // A single column without interleaved abscissas is contiguous, so one block decode replaces
    // the loop.
    if (columns == 1 && sepAbsc) {
      DecodeValues(p, points, width, order, FValuesT[0].get());
      return;
    }
    for (int64_t i = 0; i < points; ++i) {
      // Each read advances p, so the reading order must match the layout within a point.
      if (!sepAbsc) FXAxis[i] = Read_StreamFloat(width, order, p);
      for (int64_t c = 0; c < columns; ++c) FValuesT[c][i] = Read_StreamFloat(width, order, p);
    }
    return;
  }
  if (!sepAbsc) {
    DecodeValues(p, points, width, order, FXAxis.get());
    p += points * width;
  }
  for (int64_t c = 0; c < columns; ++c) {
    DecodeValues(p, points, width, order, FValuesT[c].get());
    p += points * width;
  }
}
