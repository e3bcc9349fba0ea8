/*
 * Saves and restores a user-parameter record, the reader taking the fields in exactly the order
 * the writer puts them.
 */
#include "XG_Graph_UserParam.h"

#include <algorithm>
#include <vector>

void StreamWriter_GraphUserParam(const TCurveUserParamRec& aRec, TWStreamer& aStreamer) {
  const int32_t size = std::max(aRec.Size, 0);
  aStreamer.WriteInt(size);
  aStreamer.WriteString(aRec.IDStr);
  if (size > 0) {
    // Longer Data is cut here, shorter Data padded below, so the bytes match the size already
    // written: Size 8 with 5 bytes gives 3 zeros.
    std::vector<uint8_t> bytes(aRec.Data.begin(), aRec.Data.begin() + static_cast<std::ptrdiff_t>(std::min<std::size_t>(
                                                                          aRec.Data.size(), size)));
    bytes.resize(static_cast<std::size_t>(size), 0);
    aStreamer.WriteBytes(bytes.data(), size);
  }
}

void StreamReader_GraphUserParam(TCurveUserParamRec& aRec, TWStreamer& aStreamer) {
  int32_t size = 0;
  aStreamer.ReadInt(size);
  std::string id;
  aStreamer.ReadString(id);
  if (size < 0 || (size > 0 && size > aStreamer.BytesLeft())) throw EBrokenStream();
  std::vector<uint8_t> data(static_cast<std::size_t>(size));
  if (size > 0) aStreamer.ReadBytes(data.data(), size);
  // Assigned only after the last read, so an exception from any read above leaves aRec intact.
  aRec.IDStr = std::move(id);
  aRec.Size = size;
  aRec.Data = std::move(data);
}
