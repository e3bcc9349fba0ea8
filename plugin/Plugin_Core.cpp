#include "Plugin_Core.h"

#include <algorithm>
#include <cmath>
#include <cstdio>
#include <cstring>
#include <filesystem>
#include <system_error>

#include "DynLib.h"
#include "FileInfo.h"
#include "Paths.h"
#include "SaveFileAtomic.h"

namespace odraplugin {

namespace {

constexpr double kPluginPi = 3.14159265358979323846;
// The level a band keeps when the driver gives none.
constexpr float kNoLevelDB = -100.0f;
// Radius of the directivity sphere in metres, and the level terms of the on-axis value (20 log10 r - 10 log10 1).
constexpr double kSphereRadiusM = 1000.0;
constexpr double kSphereLevelDB = 60.0;
// Depth of the cabinet outline in metres.
constexpr float kCabinetDepthM = 0.15f;

bool ValidBand(int32_t band) { return band >= 1 && band <= kBandCount; }

// A record's text: the words after the size word, (size - 1) * 4 bytes.
std::size_t RecordCapacity(int32_t sizeWords) { return static_cast<std::size_t>(sizeWords - 1) * 4; }

// The words a record needs for a text of `length` bytes: the size word, the text and its zero, rounded up.
int32_t RecordWordsFor(std::size_t length) { return static_cast<int32_t>((length + 1) / 4 + 2); }

// Copies the bytes of `source` into `target` through the target's atomic save.
void CopyFileAtomic(const std::string& source, const std::string& target) {
  std::FILE* in = std::fopen(source.c_str(), "rb");
  if (in == nullptr) return;
  try {
    platform::SaveFileAtomic(target, [in](std::FILE* out) {
      char chunk[65536];
      std::size_t n = 0;
      while ((n = std::fread(chunk, 1, sizeof chunk, in)) > 0) {
        if (std::fwrite(chunk, 1, n, out) != n) throw std::runtime_error("write failed");
      }
      if (std::ferror(in)) throw std::runtime_error("read failed");
    });
  } catch (...) {
    std::fclose(in);
    throw;
  }
  std::fclose(in);
}

bool SameFile(const std::string& a, const std::string& b) {
  std::error_code ec;
  return std::filesystem::equivalent(a, b, ec) && !ec;
}

}  // namespace

OdraPlugin::OdraPlugin() : FDriver(StubEntries()), FBands(Init_BandTable()), FAir(FBands) {}

void OdraPlugin::Attach(const std::string& ownPath) {
  FOwnPath = ownPath;
  FDriver = StubEntries();
  FLoaded = false;
}

void OdraPlugin::LoadDriver() {
  if (FLoaded) return;
  FPluginFolder.clear();
  // Only an absolute own path gives a folder: the driver is never looked for on a search path or in the current
  // folder.
  if (!FOwnPath.empty() && FOwnPath.front() == '/') {
    FPluginFolder = FOwnPath.substr(0, FOwnPath.rfind('/') + 1);
  }
  FDriver = StubEntries();
  if (FPluginFolder.empty()) return;
  platform::DynLib library;
  if (!library.Open(FPluginFolder + kDriverFileName)) return;
  Resolve_DriverEntries(library, FDriver);
  // The driver stays loaded for the life of the process: its functions are bound here.
  library.Release();
  FLoaded = true;
}

void OdraPlugin::BindDriver(const DriverEntries& entries) { FDriver = entries; }

int32_t OdraPlugin::DLLVersion() { return FDriver.DLLVersion(); }

int32_t OdraPlugin::DLLInitLibrary() {
  LoadDriver();
  return 0;
}

void OdraPlugin::Build_FileList() {
  FFileList.clear();
  if (FPluginFolder.empty()) return;
  FFileList.push_back(FPluginFolder + kDriverFileName);
  for (const std::string& name : platform::ListPlainFiles(FPluginFolder, "*.vcb")) {
    const std::string path = FPluginFolder + name;
    if (path != FOwnPath) FFileList.push_back(path);
  }
}

int32_t OdraPlugin::DLLGetFiles(char* path) {
  if (path == nullptr) return -1;
  path[0] = '\0';
  if (FFilePosition == -1) Build_FileList();
  ++FFilePosition;
  std::size_t at = static_cast<std::size_t>(FFilePosition);
  if (at >= FFileList.size()) {
    // The wrap to the first entry ends the pass; the next call builds the list anew.
    at = 0;
    FFilePosition = -1;
    if (FFileList.empty()) return 0;
  }
  const std::string& entry = FFileList[at];
  if (platform::FileExists(entry)) {
    const std::size_t n = std::min<std::size_t>(entry.size(), kFilePathSize - 1);
    std::memcpy(path, entry.data(), n);
    path[n] = '\0';
  }
  return 0;
}

int32_t OdraPlugin::DLLInstallFiles(const char* path) {
  if (path == nullptr || path[0] == '\0' || FPluginFolder.empty()) return 0;
  const std::string source = path;
  if (!platform::FileExists(source)) return 0;
  const std::string name = std::filesystem::path(source).filename().string();
  if (name.empty()) return 0;
  const std::string target = FPluginFolder + name;
  // Never the plug-in's own file, and never a file onto itself (which would truncate it).
  if (target == FOwnPath || SameFile(target, FOwnPath) || SameFile(source, target)) return 0;
  try {
    CopyFileAtomic(source, target);
  } catch (...) {
    // The target keeps its earlier content; the host learns nothing (the result is 0 in every case).
  }
  return 0;
}

char* OdraPlugin::DriverText(void (*get)(char*, int32_t), char* buffer, const char* fallback) {
  buffer[0] = '\0';
  get(buffer, kTextBufferSize - 1);
  buffer[kTextBufferSize - 1] = '\0';
  if (buffer[0] == '\0') std::snprintf(buffer, kTextBufferSize, "%s", fallback);
  return buffer;
}

int32_t OdraPlugin::DLLGetName(char** text) {
  if (text == nullptr) return -1;
  *text = DriverText(FDriver.DLLGetName, FNameBuffer, "Vantu");
  return 0;
}

int32_t OdraPlugin::DLLGetManufacturer(char** text) {
  if (text == nullptr) return -1;
  *text = DriverText(FDriver.DLLGetManufacturer, FManufacturerBuffer, "Dunmar");
  return 0;
}

int32_t OdraPlugin::DLLGetValidBands(int32_t* valid) {
  if (valid == nullptr) return -1;
  float low = 0.0f;
  float high = 0.0f;
  FDriver.DLLGetFrequencyRange(&low, &high);
  std::fill(valid, valid + kBandCount, -1);
  return 0;
}

int32_t OdraPlugin::DLLGetFlag(int32_t type, int32_t* value) {
  if (value == nullptr) return -1;
  *value = 0;
  if (type == 1) *value = FAirOffFlag ? 1 : 0;
  if (type == 2 || type == 5) *value = -1;
  return 0;
}

int32_t OdraPlugin::DLLSetFlag(int32_t type, const int32_t* value) {
  if (value == nullptr) return -1;
  if (type == 1) FAirOffFlag = *value != 0;
  return 0;
}

int32_t OdraPlugin::RP_SetValue(int32_t index, const float* value) {
  struct Range {
    double min, max;
  };
  static constexpr Range kRanges[] = {{100, 1000}, {20, 100}, {-100, 100}, {100, 2000}};
  if (index < 1 || index > 4 || value == nullptr || !std::isfinite(*value)) return -1;
  const double v = std::clamp(static_cast<double>(*value), kRanges[index - 1].min, kRanges[index - 1].max);
  switch (index) {
    case 1:
      FAir.SetSpeedOfSound(v);
      break;
    case 2:
      FAir.SetHumidity(v);
      break;
    case 3:
      FAir.SetTemperature(v);
      break;
    default:
      FAir.SetPressure(v * 100.0);  // hPa to Pa
      break;
  }
  return 0;
}

int32_t OdraPlugin::IP_GetLabel(int32_t index, char* text) {
  if (index != 1 || text == nullptr) return -1;
  DriverText(FDriver.IP_GetLabel, FLabelBuffer, "no label");
  std::memcpy(text, FLabelBuffer, std::strlen(FLabelBuffer) + 1);
  return 0;
}

std::array<float, kHandleArraySize>& OdraPlugin::HandleArray(int32_t handle) {
  HandleDirtyFlags.try_emplace(handle, false);
  return HandleBandArrays.try_emplace(handle).first->second;
}

void OdraPlugin::MarkCurrentDirty() {
  CurrentArray();
  HandleDirtyFlags[FCurrentHandle] = true;
}

int32_t OdraPlugin::IP_SetValue(int32_t index, const int32_t* record) {
  if (index != 1 || record == nullptr || record[0] < 2) return -1;
  // The text must end within the record the host declared: nothing beyond it is read.
  const char* text = reinterpret_cast<const char*>(record + 1);
  if (std::memchr(text, '\0', RecordCapacity(record[0])) == nullptr) return -1;
  if (text[0] == '\0') return 0;
  const int32_t taken = FDriver.IP_SetValue(text);
  MarkCurrentDirty();
  return taken != 0 ? 0 : -1;
}

int32_t OdraPlugin::IP_GetValue(int32_t index, int32_t* record) {
  if (index != 1 || record == nullptr) return -1;
  FValueBuffer[0] = '\0';
  const int32_t got = FDriver.IP_GetValue(FValueBuffer, kTextBufferSize - 1);
  FValueBuffer[kTextBufferSize - 1] = '\0';
  if (got == 0 || FValueBuffer[0] == '\0') std::snprintf(FValueBuffer, kTextBufferSize, " ");
  const std::size_t length = std::strlen(FValueBuffer);
  const int32_t size = record[0];
  if (size == 0) {
    record[0] = RecordWordsFor(length);
    return 0;
  }
  // A record too small for the text learns the size it needs and gets nothing written behind its size word.
  if (size < 2 || RecordCapacity(size) < length + 1) {
    record[0] = RecordWordsFor(length);
    return -1;
  }
  std::memcpy(record + 1, FValueBuffer, length + 1);
  return 0;
}

int32_t OdraPlugin::IP_ShowDialog() {
  FDriver.IP_ShowDialog();
  MarkCurrentDirty();
  return 0;
}

int32_t OdraPlugin::IP_SetFilter(float* gain, float* phase) {
  if (gain == nullptr || phase == nullptr) return -1;
  std::array<float, kHandleArraySize>& a = CurrentArray();
  for (int k = 0; k < kBandCount; ++k) {
    gain[k] = std::clamp(gain[k], -60.0f, 0.0f);
    phase[k] = std::clamp(phase[k], -180.0f, 180.0f);
    a[kGainOffset + k] = gain[k];
    a[kPhaseOffset + k] = static_cast<float>(phase[k] * kPluginPi / 180.0);
  }
  return 0;
}

int32_t OdraPlugin::CI_GetFreeID() { return FDriver.CI_GetFreeID(); }

int32_t OdraPlugin::CI_MakeCurrent(int32_t handle) {
  FCurrentHandle = handle;
  CurrentArray();
  return FDriver.CI_MakeCurrent(handle);
}

int32_t OdraPlugin::CI_Release() {
  FDriver.CI_Release();
  return 0;
}

int32_t OdraPlugin::CI_SetLspkPosition3fv(const float* p) {
  if (p == nullptr) return -1;
  return FDriver.CI_SetLspkPosition(-p[1], p[0], -p[2]) != 0 ? 0 : -1;
}

int32_t OdraPlugin::CI_SetLspkAngles3fv(const float* a) {
  if (a == nullptr) return -1;
  return FDriver.CI_SetLspkAngles(-a[2], a[1], a[0]) != 0 ? 0 : -1;
}

int32_t OdraPlugin::CI_SetSeatPosition3fv(const float* p) {
  if (p == nullptr) return -1;
  const std::array<float, 3> seat{-p[1], p[0], -p[2]};
  FForwardedSeats[FCurrentHandle] = seat;
  FDriver.CI_SetSeatPosition(seat[0], seat[1], seat[2]);
  return 0;
}

float OdraPlugin::CI_GetDistance() { return FDriver.CI_GetDistance(); }

int32_t OdraPlugin::CI_GetCompSPL1m(int32_t component, int32_t band, float* level) {
  if (component != 1 || !ValidBand(band) || level == nullptr) return -1;
  float value = kNoLevelDB;
  const int32_t ok = FDriver.CI_GetSPL1m(static_cast<float>(FBands[band - 1]), &value);
  *level = CurrentArray()[kGainOffset + band - 1] + value;
  return ok != 0 ? 0 : -1;
}

int32_t OdraPlugin::CI_GetCompDirectivity(int32_t /*component*/, int32_t band, float* value) {
  if (!ValidBand(band) || value == nullptr) return -1;
  *value = Calc_DirectivityIndex(band - 1);
  return 0;
}

int32_t OdraPlugin::CI_GetCompPosition3fv(int32_t component, float* p) {
  if (component != 1 || p == nullptr) return -1;
  if (FDriver.CI_GetLspkPosition(&p[1], &p[0], &p[2]) == 0) return -1;
  p[1] = -p[1];
  p[2] = -p[2];
  return 0;
}

int32_t OdraPlugin::CI_GetCompAngles3fv(int32_t component, float* a) {
  if (component != 1 || a == nullptr) return -1;
  if (FDriver.CI_GetLspkAngles(&a[2], &a[1], &a[0]) == 0) return -1;
  a[2] = -a[2];
  return 0;
}

float OdraPlugin::CI_GetCompDistance(int32_t component) { return component == 1 ? FDriver.CI_GetDistance() : 0.0f; }

int32_t OdraPlugin::CI_GetCompFR(int32_t component, float* level, float* phase, float* delay) {
  if (component != 1 || level == nullptr) return -1;
  const std::array<float, kHandleArraySize>& a = CurrentArray();
  // The distance does not change during the call: asked once for every band and the delay.
  const float distance = FDriver.CI_GetDistance();
  for (int k = 0; k < kBandCount; ++k) {
    level[k] = kNoLevelDB;
    // A failing driver leaves -100 dB: the result code does not change.
    FDriver.CI_GetResponse(static_cast<float>(FBands[k]), &level[k]);
    level[k] += a[kGainOffset + k];
    if (!FAirOffFlag) level[k] -= static_cast<float>(FAir.Get_Attenuation(k) * distance);
    if (phase != nullptr) phase[k] = a[kPhaseOffset + k];
  }
  if (delay != nullptr) *delay = static_cast<float>(distance / FAir.SpeedOfSound());
  return 0;
}

float OdraPlugin::Calc_DirectivityIndex(int band) {
  std::array<float, kHandleArraySize>& a = CurrentArray();
  bool& dirty = HandleDirtyFlags[FCurrentHandle];
  if (!dirty) return a[kDirectivityOffset + band];
  dirty = false;
  std::fill(a.begin(), a.begin() + kGainOffset, 0.0f);
  const bool airOff = FAirOffFlag;
  FAirOffFlag = true;  // no air attenuation while sampling
  // The driver's own axes are read and written back unchanged (the host conversion there and back is the
  // identity).
  float pos[3] = {0, 0, 0};
  float ang[3] = {0, 0, 0};
  FDriver.CI_GetLspkPosition(&pos[0], &pos[1], &pos[2]);
  FDriver.CI_GetLspkAngles(&ang[0], &ang[1], &ang[2]);
  FDriver.CI_SetLspkAngles(0.0f, 0.0f, 0.0f);
  FDriver.CI_SetLspkPosition(0.0f, 0.0f, 0.0f);

  // Rings of 5 degrees about the driver's +x axis (the column's on-axis direction), 72 azimuths each; the
  // weights are the rings' shares of the sphere's area, so they sum to 1 over the 37 x 72 samples.
  constexpr double kDeg = kPluginPi / 180.0;
  constexpr double kHalfStep = 2.5 * kDeg;
  std::array<double, kBandCount> sum{};
  float levels[kBandCount];
  for (int i = 0; i <= 36; ++i) {
    const double theta = 5.0 * i * kDeg;
    double w = (std::cos(theta - kHalfStep) - std::cos(theta + kHalfStep)) / 144.0;
    if (i == 0) w = (1.0 - std::cos(kHalfStep)) / 144.0;
    if (i == 36) w = (std::cos(177.5 * kDeg) + 1.0) / 144.0;
    for (int j = 0; j < 72; ++j) {
      const double phi = 5.0 * j * kDeg;
      FDriver.CI_SetSeatPosition(static_cast<float>(kSphereRadiusM * std::cos(theta)),
                                 static_cast<float>(kSphereRadiusM * std::sin(theta) * std::cos(phi)),
                                 static_cast<float>(-kSphereRadiusM * std::sin(theta) * std::sin(phi)));
      CI_GetCompFR(1, levels, nullptr, nullptr);
      for (int k = 0; k < kBandCount; ++k) sum[k] += w * std::pow(10.0, levels[k] / 10.0);
      if (i == 0 && j == 0) {
        for (int k = 0; k < kBandCount; ++k) a[kOnAxisOffset + k] = static_cast<float>(levels[k] + kSphereLevelDB);
      }
    }
  }
  for (int k = 0; k < kBandCount; ++k) {
    a[kDirectivityOffset + k] = static_cast<float>(a[kOnAxisOffset + k] - (10.0 * std::log10(sum[k]) + kSphereLevelDB));
  }

  FDriver.CI_SetLspkAngles(ang[0], ang[1], ang[2]);
  FDriver.CI_SetLspkPosition(pos[0], pos[1], pos[2]);
  // The seat goes back to where the host put it last (the driver's origin when it never set one).
  const auto seat = FForwardedSeats.find(FCurrentHandle);
  const std::array<float, 3> back = seat != FForwardedSeats.end() ? seat->second : std::array<float, 3>{0, 0, 0};
  FDriver.CI_SetSeatPosition(back[0], back[1], back[2]);
  FAirOffFlag = airOff;
  return a[kDirectivityOffset + band];
}

int32_t OdraPlugin::CS_GetVertexArray(void* vertices) {
  if (vertices == nullptr) return -1;
  float w = 0.0f;
  float h = 0.0f;
  // A driver that answers without a size (the stub) leaves both 0: no cabinet.
  if (FDriver.CS_GetCabinetSize(&w, &h) == 0 || (w == 0.0f && h == 0.0f)) return -1;
  const float x = w / 2.0f;
  const float points[4][3] = {{x, 0.0f, 0.0f}, {x, 0.0f, h}, {x, kCabinetDepthM, h}, {x, kCabinetDepthM, 0.0f}};
  unsigned char* out = static_cast<unsigned char*>(vertices);
  for (const auto& p : points) {
    const int32_t kind = 1;
    std::memcpy(out, &kind, 4);
    std::memcpy(out + 4, p, 12);
    out += 20;  // the record's last 4 bytes stay as the host left them
  }
  return 0;
}

int32_t OdraPlugin::CS_GetEdgeArray(void* edges) {
  if (edges == nullptr) return -1;
  // The outline of the face, then each vertex to its mirror image under the cabinet's symmetry.
  static constexpr int32_t kEdges[8][3] = {{1, 1, 2},  {1, 2, 3},  {1, 3, 4},  {1, 4, 1},
                                           {0, 1, -1}, {0, 2, -2}, {0, 3, -3}, {0, 4, -4}};
  unsigned char* out = static_cast<unsigned char*>(edges);
  for (const auto& e : kEdges) {
    std::memcpy(out, e, 12);
    out += 16;  // the record's last 4 bytes stay as the host left them
  }
  return 0;
}

}  // namespace odraplugin
