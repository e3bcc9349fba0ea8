/*
 * Keeps the lines and binary blocks of one export as items and renders them as a stream data file
 * or as keyword text. The adders go through AddItem, which stamps each item with a type and a
 * data-set index. The stream form gathers items by these two marks, so data sets may be
 * interleaved in the list, while the text form follows list order. The file and clipboard methods
 * add no content of their own: they pick a rendering and a destination.
 */
#include "DT_ExportList.h"

#include <cstdio>
#include <vector>

#include "ClipboardSink.h"
#include "SaveFileAtomic.h"
#include "W_Files.h"

// The list being const does not protect its items: the reference returned here is writable. It
// stays valid only while the item is in the list.
TDatLineObj& TDatExportList::Item(int32_t Index) const {
  TDatLineObj* item = ItemAs<TDatLineObj>(Index);
  if (item == nullptr) throw EInvalidCast();
  return *item;
}

void TDatExportList::AddItem(std::string S,
                             std::unique_ptr<MemoryByteStream> aStream,
                             int32_t aDataSetIndex,
                             TDatItemTypes aType) {
  Add(std::make_unique<TDatLineObj>(std::move(S), std::move(aStream), aDataSetIndex, aType));
}

void TDatExportList::AddBlank(bool ForceIt) {
  // The count test comes first because an empty list has no last item to look at. An empty list
  // therefore gets its blank even with ForceIt false.
  if (!ForceIt && Count() > 0 && Item(Count() - 1).IsBlank()) return;
  // Index -1 ties the item to no data set, so the stream form skips it. In the text form it is a
  // line holding one space.
  AddItem(" ", nullptr, -1, dsi_None);
}

void TDatExportList::Add_Version_Item() { AddItem(std::string(kStreamDataSignature), nullptr, -1, dsi_Version); }

void TDatExportList::Add_Header_Item(const std::string& S) { AddItem(S, nullptr, -1, dsi_Header); }

void TDatExportList::Add_Set_Item(const std::string& S, int32_t aDataSetIndex) {
  AddItem(S, nullptr, aDataSetIndex, dsi_Settings);
}

void TDatExportList::Add_SepAbsc_Item(std::string S, int32_t aDataSetIndex, std::unique_ptr<MemoryByteStream> aStream) {
  AddItem(std::move(S), std::move(aStream), aDataSetIndex, dsi_SepAbsc);
}

void TDatExportList::Add_Data_Item(std::string S, int32_t aDataSetIndex, std::unique_ptr<MemoryByteStream> aStream) {
  AddItem(std::move(S), std::move(aStream), aDataSetIndex, dsi_Data);
}

// This is the highest number, not a count of distinct ones: items with the indices 1 and 3 give 3,
// and the stream form then writes an empty settings string for data set 2.
int32_t TDatExportList::Get_NumDataSets() const {
  int32_t n = 0;
  for (int32_t i = 0; i < Count(); ++i) n = std::max(n, Item(i).DataSetIndex);
  return n;
}

std::string TDatExportList::Get_VersionStr() const {
  for (int32_t i = 0; i < Count(); ++i) {
    if (Item(i).Typ == dsi_Version) return Item(i).LineStr;
  }
  return {};
}

std::string TDatExportList::Get_HeaderStr() const {
  std::string s;
  for (int32_t i = 0; i < Count(); ++i) {
    if (Item(i).Typ == dsi_Header) s.append(Item(i).LineStr).append("\r\n");
  }
  return s;
}

bool TDatExportList::Get_SetStr(int32_t k, std::string& S) const {
  // S is emptied before the search, so text from an earlier call never survives a false result.
  S.clear();
  for (int32_t i = 0; i < Count(); ++i) {
    const TDatLineObj& item = Item(i);
    if (item.Typ == dsi_Settings && item.DataSetIndex == k) S.append(item.LineStr).append("\r\n");
  }
  return !S.empty();
}

// The result points into the list and must not be kept beyond the item's removal.
const TDatLineObj* TDatExportList::FindFirst(TDatItemTypes aType, int32_t k) const {
  for (int32_t i = 0; i < Count(); ++i) {
    const TDatLineObj& item = Item(i);
    if (item.Typ == aType && item.DataSetIndex == k) return &item;
  }
  return nullptr;
}

bool TDatExportList::Get_SepAbscStream(int32_t k, const MemoryByteStream*& Stream) const {
  const TDatLineObj* item = FindFirst(dsi_SepAbsc, k);
  // Only the first matching item counts. When it is a text item without a stream the answer is
  // false, even if a later item of the same data set has one.
  Stream = item != nullptr ? item->Stream.get() : nullptr;
  return Stream != nullptr;
}

bool TDatExportList::Get_DataStream(int32_t k, const MemoryByteStream*& Stream) const {
  const TDatLineObj* item = FindFirst(dsi_Data, k);
  Stream = item != nullptr ? item->Stream.get() : nullptr;
  return Stream != nullptr;
}

void TDatExportList::SaveToStream(ByteStream& Stream) const {
  Write_StreamStringUTF8(Get_VersionStr(), Stream);
  Write_StreamStringUTF8(Get_HeaderStr(), Stream);
  // One pass over the items gathers every data set's settings text and its first abscissa and data blocks (the
  // same as Get_SetStr, Get_SepAbscStream and Get_DataStream per data set, without a scan per data set).
  struct DataSetParts {
    std::string settings;
    const MemoryByteStream* sepAbsc = nullptr;
    const MemoryByteStream* data = nullptr;
    bool sepAbscSeen = false;
    bool dataSeen = false;
  };
  const int32_t n = Get_NumDataSets();
  // One slot more than there are data sets lets data set k sit at parts[k]; slot 0 stays unused.
  std::vector<DataSetParts> parts(static_cast<std::size_t>(n) + 1);
  for (int32_t i = 0; i < Count(); ++i) {
    const TDatLineObj& item = Item(i);
    // Version, header and blank items carry -1, which would index outside the vector.
    if (item.DataSetIndex < 1 || item.DataSetIndex > n) continue;
    DataSetParts& p = parts[static_cast<std::size_t>(item.DataSetIndex)];
    if (item.Typ == dsi_Settings) {
      p.settings.append(item.LineStr).append("\r\n");
    } else if (item.Typ == dsi_SepAbsc && !p.sepAbscSeen) {
      // The flag is separate from the pointer because a first item without a stream must still
      // shut out later ones, as FindFirst does.
      p.sepAbscSeen = true;
      p.sepAbsc = item.Stream.get();
    } else if (item.Typ == dsi_Data && !p.dataSeen) {
      p.dataSeen = true;
      p.data = item.Stream.get();
    }
  }
  for (int32_t k = 1; k <= n; ++k) {
    const DataSetParts& p = parts[static_cast<std::size_t>(k)];
    Write_StreamStringUTF8(p.settings, Stream);
    if (p.sepAbsc != nullptr) Stream.Write(p.sepAbsc->Data(), p.sepAbsc->DataSize());
    if (p.data != nullptr) Stream.Write(p.data->Data(), p.data->DataSize());
  }
}

std::string TDatExportList::Get_AsText() const {
  // The first pass adds up the exact length so that the string is allocated once: "A" and "BC"
  // need 3 + 4 = 7 bytes with their CR LF. Both loops must use the same test for stream items.
  std::size_t size = 0;
  for (int32_t i = 0; i < Count(); ++i) {
    const TDatLineObj& item = Item(i);
    if (!item.IsStreamItem()) size += item.LineStr.size() + 2;
  }
  std::string s;
  s.reserve(size);
  for (int32_t i = 0; i < Count(); ++i) {
    const TDatLineObj& item = Item(i);
    if (!item.IsStreamItem()) s.append(item.LineStr).append("\r\n");
  }
  return s;
}

void TDatExportList::SaveToFile_Lines(const std::string& Filename) const {
  const std::string text = Get_AsText();
  platform::SaveFileAtomic(Filename, [&](std::FILE* f) {
    // A short write has to throw, since the exception is what tells SaveFileAtomic to give up the
    // new file.
    if (!text.empty() && std::fwrite(text.data(), 1, text.size(), f) != text.size()) {
      throw platform::FileError(platform::FileError::Kind::Write, Filename, "Write error");
    }
  });
}

void TDatExportList::SaveToFile_Stream(const std::string& aFilename) const {
  const std::unique_ptr<FileByteStream> file = FileByteStream::CreateSave(aFilename);
  SaveToStream(*file);
  // Reached only when the whole stream was written; an exception before it leaves the save
  // uncommitted.
  file->Commit();
}

std::unique_ptr<MemoryByteStream> TDatExportList::StreamBytes() const {
  auto bytes = std::make_unique<MemoryByteStream>();
  SaveToStream(*bytes);
  return bytes;
}

void TDatExportList::CopyToClipBoard(platform::ClipboardSink& Sink, bool IsStream) const {
  // Rendered before the copy opens, so a failing export leaves the clipboard as it was.
  if (IsStream) {
    const std::unique_ptr<MemoryByteStream> bytes = StreamBytes();
    const platform::ClipboardSinkScope scope(Sink);
    Put_DataStreamOnClipboard(Sink, *bytes, true);
  } else {
    const std::string text = Get_AsText();
    const platform::ClipboardSinkScope scope(Sink);
    Sink.PutText(text);
  }
}

void TDatExportList::CopyToClipBoard_Delayed(platform::ClipboardSink& Sink, bool IsStream) const {
  if (IsStream) {
    // The caller has already opened the copy, so no scope is made here, and the rendering happens
    // while the copy is open.
    Put_DataStreamOnClipboard(Sink, *StreamBytes(), true);
  } else {
    Sink.PutText(Get_AsText());
  }
}
