/*
 * Answers the exports from three pieces of shared state: the instance table, the balloon-file
 * cache and the calculation mode. An instance carries only a file name, and its loaded data is
 * looked up in the cache under that name. A host calls MakeCurrent first, because the queries and
 * setters work on the current instance. The queries then read cached data and never load a file
 * themselves.
 */
#include "ODRADLL2_Sub_Driver.h"

#include <cmath>
#include <cstring>
#include <filesystem>

#include "ExternalFilePicker.h"
#include "Paths.h"

OdraDriver::OdraDriver(std::string aLibraryFolder) : libraryFolder_(std::move(aLibraryFolder)) {}

// The mode is read before the handle is checked, so it can change even when the call returns 0. A
// return of 1 says the instance is current, not that its file is loaded: with the file gone, later
// queries give nothing.
int32_t OdraDriver::MakeCurrent(int32_t aHandle) {
  calcMode_ = Read_CalcType(libraryFolder_);
  if (!instances_.Set_CurrentItem(aHandle)) return 0;
  cache_.Refresh_Cache();
  // A file of a live instance evicted by newer ones is loaded again, so the instance keeps answering.
  const std::string name = instances_.Get_Filename();
  if (!name.empty() && cache_.Cache_Get(name) == nullptr) cache_.Cache_Update(name);
  return 1;
}

// The cache owns the returned entry and can replace or drop it on an update, so each query fetches
// the pointer anew.
const TKOData* OdraDriver::CurrentData() const {
  const TSpkInstance* item = instances_.Current();
  if (item == nullptr || item->FFilename.empty()) return nullptr;
  return cache_.Cache_Get(item->FFilename);
}

std::optional<double> OdraDriver::GetResponse(double aFrequ) const {
  const TKOData* data = CurrentData();
  T3Vector source, angles, receiver;
  if (data == nullptr || !instances_.Get_SourceReceiverPos(source, angles, receiver)) return std::nullopt;
  const double level = Calc_Response(*data, calcMode_, source, angles, aFrequ, receiver);
  if (!std::isfinite(level)) return std::nullopt;
  return level;
}

std::optional<double> OdraDriver::GetSPL1m(double aFrequ) const {
  const TKOData* data = CurrentData();
  if (data == nullptr) return std::nullopt;
  const double level = Calc_Sensitivity(*data, aFrequ);
  if (!std::isfinite(level)) return std::nullopt;
  return level;
}

std::optional<T2DimRec> OdraDriver::GetCabinetSize() const {
  const TKOData* data = CurrentData();
  if (data == nullptr) return std::nullopt;
  return Get_CabinetSize(*data);
}

int32_t OdraDriver::SetValue(const std::string& aPath) {
  const std::string name = Path_Resolve(libraryFolder_, aPath);
  if (!platform::FileExists(name) || instances_.Current() == nullptr) return 0;
  cache_.Cache_Update(name);
  // A file that did not enter the cache (another version, damaged) is refused, and the instance keeps its file.
  if (cache_.Cache_Get(name) == nullptr) return 0;
  // Stored only after the load succeeded, and as the resolved name, since the cache finds entries
  // by exactly that string.
  instances_.Set_FilenameFromDialog(name);
  return 1;
}

std::string OdraDriver::GetValue() const { return Path_MakeRelative(libraryFolder_, instances_.Get_Filename()); }

std::string OdraDriver::GetName() const {
  const std::string name = instances_.Get_Filename();
  if (name.empty()) return "Vantu";
  return "Vantu - " + std::filesystem::path(name).filename().string();
}

int32_t OdraDriver::ShowDialog() {
  if (instances_.Current() == nullptr) return 0;
  const std::string current = instances_.Get_Filename();
  // parent_path() drops the final slash, so it is put back: "/lib/sub/a.vcb" opens the picker in
  // "/lib/sub/".
  const std::string folder =
      current.empty() ? libraryFolder_ : std::filesystem::path(current).parent_path().string() + "/";
  const std::optional<std::string> chosen =
      platform::PickFileExternal(folder, kBalloonFileFilterName, kBalloonFilePattern);
  if (!chosen) return -1;
  // The picker answers with an absolute path, taken as it is; a relative answer lies in the driver's folder.
  instances_.Set_FilenameFromDialog(chosen->front() == '/' ? *chosen : Path_Resolve(libraryFolder_, *chosen));
  // Loaded at once so that queries can answer before the next MakeCurrent.
  cache_.Cache_Update(instances_.Get_Filename());
  return 1;
}

bool Copy_TextLimited(std::string_view aText, char* aBuffer, int32_t aMax) {
  if (aBuffer == nullptr || aMax < 0) return false;
  // With aMax 4, "Vantu" is cut to "Vant", the zero goes to index 4 and the result is false.
  const std::size_t n = std::min(aText.size(), static_cast<std::size_t>(aMax));
  std::memcpy(aBuffer, aText.data(), n);
  aBuffer[n] = '\0';
  return n == aText.size();
}
