#pragma once

// DT_DataSet_Stream: a data set of binary stream data (a stream data file, the clipboard stream or a stream in
// memory).  The stream reader (TDatStreamFile) keeps per data set its settings text and the raw bytes of its
// blocks; this data set reads its settings from the text and decodes the blocks into its abscissa and value
// columns.
//
// Calling order (the import worker's): create with index k, the control's Assign from the reader's control
// (Downwards), Apply_Settings_DataFile with the settings text, Setup_ParamFormula; then, unless the reader's
// control is command-only or skips data, SeparateAbscToNumbers, DataToNumbers, CheckData, CheckSettings.
//
// Block layout: values of the control's width (Get_BinNumStreamNumLen: 8 bytes for Stream_NumFormat "Double", 4
// for "Single") and byte order (Get_EndianType), one after another from the start of the block.  With C value
// columns (ExpectedNumOrdinates, twice that for vector data) and N points:
//   smf_Rows     per point: [its abscissa,] its C values in column order
//   smf_Columns  [the N abscissas,] then per column its N values
// The abscissa stands inside the data block unless the file has a separate abscissa block.

#include <cstdint>
#include <string>

#include "ByteStream.h"
#include "DT_Ctrl_Import.h"
#include "DT_DataSet_Base.h"

class TDatImportCtrlFiles;

// A stream data set.  It owns its control record (a TDatCtrlImport of type ift_Binary); aICFs (may be nullptr)
// must outlive it.  One thread at a time.
class TDatDataSetStream : public TDatDataSetBase {
 public:
  TDatDataSetStream(TDatImportCtrlFiles* aICFs, int32_t aDataSetIndex);

  TDatCtrlImport& ImportCtrl() { return static_cast<TDatCtrlImport&>(*FCtrl); }
  const TDatCtrlImport& ImportCtrl() const { return static_cast<const TDatCtrlImport&>(*FCtrl); }

  // The settings text cut into lines (a single line again as comma text, then at ';' outside quotes and
  // brackets, numbered), interpreted and applied by the control (its exceptions propagate).
  void Apply_Settings_DataFile(const std::string& SetStr);
  // The separate abscissa: nothing for nullptr; else one abscissa point per value.  A block whose size is no
  // multiple of the value width raises Exception "Number format problem in sep abscissa block of import stream.".
  void SeparateAbscToNumbers(const MemoryBackedStream* Stream);
  // The data block: nothing for nullptr.  The block must hold whole values, a whole number of points of C
  // values (C + 1 with the abscissa inside) and, with a separate abscissa, as many points as that; otherwise
  // Exception "Number format problem in data block of import stream.".  Nothing is allocated before the block
  // has passed these checks.
  void DataToNumbers(const MemoryBackedStream* Stream);
};
