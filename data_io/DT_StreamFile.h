#pragma once

// DT_StreamFile: one source of binary stream data (a stream data file, the clipboard stream or a stream in
// memory).  It checks the framing, interprets the header at once with its own control record and keeps, per data
// set, the settings text and the raw bytes of the separate abscissa block and of the data block; the import
// worker then builds one TDatDataSetStream per data set from these pieces.
//
// Layout read (see DT_ExportList.h for the writer's side):
//   signature   Int32 count, always little-endian, 1..25 bytes: "TURO StreamData 000 1.000" (every later count
//               and value little-endian) or "TURO StreamData 001 1.000" (big-endian), compared ignoring case
//   header      stream string, 0..1 000 000 bytes: lines "Keyword=value"
//   data sets   while the position is below the size minus 1 (one trailing byte is ignored):
//     settings  stream string, 0..1 000 000 bytes
//     abscissa  a block, when the header declares a separate abscissa (unless it holds a no-data command)
//     data      a block (unless the header holds a no-data command)
//   block       [start identifier] Int32 byte count, that many bytes [end identifier]; an identifier is a stream
//               string present exactly when the header declares it, at most as long as the declared one and
//               equal to it ignoring case
//
// Every count is checked against its bound and the bytes left before anything is allocated: a count beyond
// them raises EBrokenStream ("File reading error due to a broken data-stream.\r\nPlease contact us.").

#include <cstdint>
#include <memory>
#include <string>
#include <vector>

#include "ByteStream.h"
#include "DT_Ctrl_Import.h"
#include "DT_Utils.h"

class TDatImportCtrlFiles;

// A stream source.  It owns its control record, its items and the source stream while it reads; aICFs (may be
// nullptr) must outlive it.  One thread at a time.
class TDatStreamFile : public TObject {
 public:
  TDatStreamFile(TDatImportCtrlFiles* aICFs, bool aSkipData);
  TDatStreamFile(const TDatStreamFile&) = delete;
  TDatStreamFile& operator=(const TDatStreamFile&) = delete;

  // A file, opened read-only (the import control file for it applied first when AllowICF_Stream).  The
  // import-library branch (aDllIndex >= 0) has no library in this program, so aDllIndex, aPreSelGraphType and
  // aLastFileCode are not used.  EStreamError when the file cannot be opened; the reading errors below.
  void Start_File(const std::string& aFileName,
                  int32_t aDllIndex,
                  TDatGraphTypes aPreSelGraphType,
                  int32_t& aLastFileCode);
  // The clipboard stream and a stream in memory: the reader takes the caller's stream over (aStream becomes
  // nullptr) and frees it when done, also after a failure.  Only the clipboard applies import control files.
  void Start_Clipboard(std::unique_ptr<MemoryByteStream>& aStream);
  void Start_Stream(std::unique_ptr<MemoryByteStream>& aStream);

  // The settings text of a data set ("" when there is none).
  std::string Get_SetStr(int32_t DataSetIndex) const;
  // The block of a data set, nullptr when there is none; owned by the reader.
  const MemoryByteStream* Get_SepAbscStream(int32_t DataSetIndex) const;
  const MemoryByteStream* Get_DataStream(int32_t DataSetIndex) const;

  TDatCtrlImport& Ctrl() { return FCtrl; }
  const TDatCtrlImport& Ctrl() const { return FCtrl; }
  int32_t NumDataSets() const { return FNumDataSets; }

 private:
  // Reads the whole source from position 0 and frees it afterwards, also after a failure.  Errors: "Turo-Stream-
  // Identifier not present (TURO StreamData 000 1.000)", the broken-stream error, the header exception of the
  // control, "Abscissa stream is empty", "Data stream is empty" and the identifier messages of Read_Block.
  void Read_Source();
  // One block (nullptr for a count of 0 or less) between the identifiers of kind aStart and aStart + 1.
  std::unique_ptr<MemoryByteStream> Read_Block(TDatBlockIndentTypes aStart);
  // An identifier string: at most as long as aIdent (else the broken-stream error) and equal to it ignoring
  // ASCII case (else Exception aMsg filled with aIdent).
  void Read_Identifier(const std::string& aIdent, const char* aMsg);
  const TDatLineObj* Find_Item(TDatItemTypes aType, int32_t DataSetIndex) const;

  std::unique_ptr<ByteStream> FStream;
  std::vector<std::unique_ptr<TDatLineObj>> FDatasetItems;
  TDatCtrlImport FCtrl;
  int32_t FNumDataSets = 0;
};
