/*
 * Keeps the speaker instances a host creates and selects, and reads the settings and file names
 * that go with them. The current instance is remembered by its handle, not by a pointer, and each
 * access searches the table for it. Add_NewItem hands out a handle, Set_CurrentItem selects it,
 * and the geometry and file-name calls then work on that instance or report that there is none.
 * The path functions translate between the names a host passes and the full names used as cache
 * keys.
 */
#include "ODRADLL2_Sub_SSC_Objs.h"

#include <algorithm>
#include <filesystem>

#include "IniFile.h"
#include "Paths.h"
#include "TextCodec.h"
#include "W_Math2.h"

int32_t TSpkInstances::Add_NewItem() {
  auto item = std::make_unique<TSpkInstance>();
  // Incremented before use, so the first handle is 1 and 0 stays free to mean no instance.
  item->FHandle = ++FLastHandle;
  FItems.push_back(std::move(item));
  return FLastHandle;
}

bool TSpkInstances::Set_CurrentItem(int32_t aHandle) {
  // A failed selection also deselects the previous instance, so later calls cannot change the
  // wrong column.
  FCurrentHandle = aHandle > 0 && Has_Item(aHandle) ? aHandle : 0;
  return FCurrentHandle != 0;
}

void TSpkInstances::Free_CurrentItem() {
  if (FCurrentHandle == 0) return;
  std::erase_if(FItems, [&](const auto& item) { return item->FHandle == FCurrentHandle; });
  FCurrentHandle = 0;
}

// The items are held by unique_ptr, so a returned pointer survives growth of the vector and ends
// only when its instance is freed.
TSpkInstance* TSpkInstances::Find_Item(int32_t aHandle) const {
  if (aHandle <= 0) return nullptr;
  for (const auto& item : FItems) {
    if (item->FHandle == aHandle) return item.get();
  }
  return nullptr;
}

std::string TSpkInstances::Get_Filename() const {
  const TSpkInstance* item = Current();
  return item != nullptr ? item->FFilename : std::string();
}

bool TSpkInstances::Set_FilenameFromDialog(const std::string& aFilename) {
  TSpkInstance* item = Current();
  if (item == nullptr) return false;
  item->FFilename = aFilename;
  return true;
}

namespace {
// The member pointer selects which vector is written, so the four setters share one check for a
// current instance. The table can be const because Current() hands out a mutable item.
bool SetOfCurrent(const TSpkInstances& table, T3Vector TSpkInstance::*field, const T3Vector& value) {
  TSpkInstance* item = table.Current();
  if (item == nullptr) return false;
  item->*field = value;
  return true;
}
bool GetOfCurrent(const TSpkInstances& table, T3Vector TSpkInstance::*field, T3Vector& value) {
  const TSpkInstance* item = table.Current();
  if (item == nullptr) return false;
  value = item->*field;
  return true;
}
}  // namespace

bool TSpkInstances::CI_SetLspkPosition(const T3Vector& aValue) {
  return SetOfCurrent(*this, &TSpkInstance::FLspk_x, aValue);
}
bool TSpkInstances::CI_SetLspkAngles(const T3Vector& aValue) {
  return SetOfCurrent(*this, &TSpkInstance::FLspk_a, aValue);
}
bool TSpkInstances::CI_SetSeatPosition(const T3Vector& aValue) {
  return SetOfCurrent(*this, &TSpkInstance::FSeat_x, aValue);
}
bool TSpkInstances::CI_SetSeatAngles(const T3Vector& aValue) {
  return SetOfCurrent(*this, &TSpkInstance::FSeat_a, aValue);
}
bool TSpkInstances::CI_GetLspkPosition(T3Vector& aValue) const {
  return GetOfCurrent(*this, &TSpkInstance::FLspk_x, aValue);
}
bool TSpkInstances::CI_GetLspkAngles(T3Vector& aValue) const {
  return GetOfCurrent(*this, &TSpkInstance::FLspk_a, aValue);
}

double TSpkInstances::CI_GetDistance() const {
  const TSpkInstance* item = Current();
  return item != nullptr ? Vec3_Dist(item->FLspk_x, item->FSeat_x) : 0.0;
}

// The outputs are written only on success; the seat angles are left out because the response does
// not use them.
bool TSpkInstances::Get_SourceReceiverPos(T3Vector& aLspkX, T3Vector& aLspkA, T3Vector& aSeatX) const {
  const TSpkInstance* item = Current();
  if (item == nullptr) return false;
  aLspkX = item->FLspk_x;
  aLspkA = item->FLspk_a;
  aSeatX = item->FSeat_x;
  return true;
}

int32_t Read_CalcType(const std::string& aFolder) {
  const std::string name = aFolder + "DllTest.ini";
  if (!platform::FileExists(name)) return 0;
  try {
    platform::IniFile ini(name);
    // The empty default matches neither name below, so a missing key ends in mode 0.
    const std::string value = ini.ReadString("Main", "CalcType", "");
    if (platform::EqualsIgnoreAsciiCase(value, "Sphere")) return 1;
    if (platform::EqualsIgnoreAsciiCase(value, "SphereDistance")) return 2;
  } catch (const std::exception&) {
    // An unreadable settings file leaves the full balloon.
  }
  return 0;
}

// Backslashes are replaced first, so "\x.vcb" already counts as absolute in the next test. Only
// joined names are normalised: with the folder "/lib/", "sub\..\y.vcb" becomes "/lib/y.vcb", so
// different spellings share one cache key.
std::string Path_Resolve(const std::string& aFolder, const std::string& aPath) {
  std::string path = aPath;
  std::replace(path.begin(), path.end(), '\\', '/');
  if (!path.empty() && path.front() == '/') return path;
  return std::filesystem::path(aFolder + path).lexically_normal().string();
}

std::string Path_MakeRelative(const std::string& aFolder, const std::string& aName) {
  const std::string folder = platform::WithTrailingSlash(aFolder);
  // The trailing slash keeps the folder "/lib" from matching "/library/x.vcb". A folder that is
  // only "/" strips nothing, so the name stays absolute.
  if (folder.size() > 1 && aName.compare(0, folder.size(), folder) == 0) return aName.substr(folder.size());
  return aName;
}
