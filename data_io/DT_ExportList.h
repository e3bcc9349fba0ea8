#pragma once

// TDatExportList: the items of one export and the two forms they are written in.
//
// Stream data file (extension "tups"; also the clipboard format "TURO_Clipboard_Data_Stream"), written by
// SaveToStream.  A stream string is an Int32 byte count and that many UTF-8 bytes without terminator; the empty
// string is the count 0 alone.  All counts and values are little-endian (the signature "TURO StreamData 001
// 1.000" marks a big-endian file, which readers accept and the writer never writes):
//
//   signature      stream string "TURO StreamData 000 1.000" (19 00 00 00 and 25 bytes)
//   header text    stream string: the header lines "Keyword=value", each followed by CR LF
//   data set k     for k = 1 .. Get_NumDataSets:
//     settings     stream string: the settings lines of data set k, each followed by CR LF (count 0 when none)
//     abscissa     the block of the data set's dsi_SepAbsc item, when it has one
//     data         the block of its dsi_Data item, when it has one
//
// A block is [start identifier as stream string] Int32 N, N bytes of IEEE doubles or singles, [end identifier as
// stream string]; the identifiers stand there exactly when the header declares them (StartString_Absc,
// EndString_Absc, StartString_Data, EndString_Data).  The export controllers build each block as a whole in a
// memory stream (Write_StreamByteCount gives N) and hand it over with its item.
//
// Keyword text file (extension "txt"; also the clipboard text): every item without a stream as one line in list
// order, each followed by CR LF.  A text data or abscissa item may hold a whole block of point lines joined by
// CR LF (the controllers add a block's lines as one item, which saves a heap object and a string per line); the
// text is the same as with one item per line.

#include <cstdint>
#include <memory>
#include <string>

#include "ByteStream.h"
#include "DT_Utils.h"
#include "W_Procs.h"

namespace platform {
class ClipboardSink;
}

// The signature of the stream data files this program writes.
inline constexpr std::string_view kStreamDataSignature = "TURO StreamData 000 1.000";
// The signature of big-endian stream data files (read, never written).
inline constexpr std::string_view kStreamDataSignatureBigEndian = "TURO StreamData 001 1.000";

// An owning list of export items (TDatLineObj); every item's stream is freed with the list.  Data sets are
// numbered from 1.  One thread at a time.
class TDatExportList : public TObjList {
 public:
  TDatExportList() = default;

  int32_t ItemCount() const { return Count(); }
  // The item at Index (0 .. ItemCount - 1; ERangeError outside; EInvalidCast for an item that is no TDatLineObj,
  // which only the adders below put in).
  TDatLineObj& Item(int32_t Index) const;

  // A blank item (dsi_None, text " "); nothing when ForceIt is false and the last item is blank already.
  void AddBlank(bool ForceIt);
  // The version item (dsi_Version) with the text "TURO StreamData 000 1.000".
  void Add_Version_Item();
  void Add_Header_Item(const std::string& S);
  void Add_Set_Item(const std::string& S, int32_t aDataSetIndex);
  // A separate-abscissa item: a binary block when aStream is set, else a text line (or lines joined by CR LF).
  void Add_SepAbsc_Item(std::string S, int32_t aDataSetIndex, std::unique_ptr<MemoryByteStream> aStream);
  // A data item: a binary block when aStream is set, else a text line (or lines joined by CR LF).
  void Add_Data_Item(std::string S, int32_t aDataSetIndex, std::unique_ptr<MemoryByteStream> aStream);

  // The largest data-set index of all items, at least 0.
  int32_t Get_NumDataSets() const;
  // The text of the first dsi_Version item, else "".
  std::string Get_VersionStr() const;
  // The texts of all dsi_Header items in list order, each followed by CR LF.
  std::string Get_HeaderStr() const;
  // The same for the dsi_Settings items of data set k; true when S is not empty.
  bool Get_SetStr(int32_t k, std::string& S) const;
  // The stream of the first dsi_SepAbsc / dsi_Data item of data set k (nullptr when there is none); true when
  // there is one.
  bool Get_SepAbscStream(int32_t k, const MemoryByteStream*& Stream) const;
  bool Get_DataStream(int32_t k, const MemoryByteStream*& Stream) const;

  // Writes the stream data file (layout above) at the stream's position.
  void SaveToStream(ByteStream& Stream) const;
  // Every item without a stream, in list order, each followed by CR LF.
  std::string Get_AsText() const;
  // Get_AsText as a UTF-8 file without byte-order mark.  The save is atomic: on any failure the earlier file
  // stays byte-identical and the error propagates (platform::FileError).
  void SaveToFile_Lines(const std::string& Filename) const;
  // The stream data file, saved atomically like SaveToFile_Lines (EStreamError on failure).
  void SaveToFile_Stream(const std::string& aFilename) const;
  // One clipboard copy: with IsStream the stream data file under "TURO_Clipboard_Data_Stream", else Get_AsText as
  // UTF-8 text.  The sink is opened before and closed after, also after a failure.
  void CopyToClipBoard(platform::ClipboardSink& Sink, bool IsStream) const;
  // The same for a caller that has the copy open already: only the put.
  void CopyToClipBoard_Delayed(platform::ClipboardSink& Sink, bool IsStream) const;

 private:
  void AddItem(std::string S, std::unique_ptr<MemoryByteStream> aStream, int32_t aDataSetIndex, TDatItemTypes aType);
  const TDatLineObj* FindFirst(TDatItemTypes aType, int32_t k) const;
  std::unique_ptr<MemoryByteStream> StreamBytes() const;
};
