// Drives the stream data import over arbitrary bytes, the way the import worker does: the bytes as a stream in
// memory through the stream reader (framing, header, settings texts, blocks), then one stream data set per data
// set found (settings, block decoding, checks, estimation) with every value and parameter asked for.  The same
// bytes also go straight into the block decoder under a layout taken from the first byte, so that odd block sizes
// meet every width, order and matrix format.  Errors the library raises for bad input (Exception and its kinds)
// are expected; anything else (a crash, a sanitizer report, another exception) is a finding.

#include <cstddef>
#include <cstdint>
#include <memory>
#include <string>

#include "DT_DataSet_Stream.h"
#include "DT_StreamFile.h"
#include "DataSetReadBack.h"

namespace {

void ImportStream(const uint8_t* data, std::size_t size) {
  TDatStreamFile reader(nullptr, false);
  auto stream = std::make_unique<MemoryByteStream>();
  stream->Write(data, size);
  try {
    reader.Start_Stream(stream);
  } catch (const Exception&) {
  }
  TDatCtrlImport& source = reader.Ctrl();
  for (int32_t k = 0; k < reader.NumDataSets(); ++k) {
    TDatDataSetStream set(nullptr, k);
    set.Ctrl().Assign(source, true);
    try {
      set.Apply_Settings_DataFile(reader.Get_SetStr(k));
      set.Setup_ParamFormula();
      if (!source.IsNoDataCommand()) {
        set.SeparateAbscToNumbers(reader.Get_SepAbscStream(k));
        set.DataToNumbers(reader.Get_DataStream(k));
        set.CheckData();
        set.CheckSettings();
        data_io_test::ReadBack_DataSet(set);
      }
    } catch (const Exception&) {
    }
    if (!source.NoInheritance()) source.Assign(set.Ctrl(), false);
  }
}

void DecodeBlock(const uint8_t* data, std::size_t size) {
  if (size == 0) return;
  const uint8_t layout = data[0];
  TDatDataSetStream set(nullptr, 0);
  TDatInterpreterRec& interp = set.Ctrl().Files.Interp;
  interp.StreamNumFormat = (layout & 1) != 0 ? snf_Single : snf_Double;
  interp.StreamEndianType = (layout & 2) != 0 ? end_BigEndian : end_LittleEndian;
  interp.StreamMatrixFormat = (layout & 4) != 0 ? smf_Columns : smf_Rows;
  interp.StreamSepAbsc = (layout & 8) != 0;
  set.Ctrl().Data.IsVector = (layout & 16) != 0;
  auto block = std::make_unique<MemoryByteStream>();
  block->Write(data + 1, size - 1);
  try {
    if (interp.StreamSepAbsc) set.SeparateAbscToNumbers(block.get());
    set.DataToNumbers(block.get());
    for (int32_t i = 0; i < set.Get_NumAbsc(); ++i) {
      for (int32_t c = 0; c < set.Get_NumColumns(); ++c) (void)set.Get_StoredValue(c, i);
    }
  } catch (const Exception&) {
  }
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, std::size_t size) {
  ImportStream(data, size);
  DecodeBlock(data, size);
  return 0;
}
