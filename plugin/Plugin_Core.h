#pragma once

// The room-simulator plug-in without its export shims: the driver binding with its stubs, the text buffers, the
// instance-parameter records, the file list and its installation, the room parameters, the per-handle band
// arrays, the component responses, the directivity index and the cabinet outline.  The shared library holds one
// OdraPlugin for its lifetime and forwards every export to it; tests make their own.  One thread at a time,
// nothing locked.  The functions keep the exports' names, arguments and result codes (odra_plugin.h).

#include <array>
#include <cstdint>
#include <map>
#include <string>
#include <vector>

#include "Plugin_Air.h"
#include "Plugin_Driver.h"

namespace odraplugin {

// Per-handle floats: [0..20] on-axis level + 60 dB, [21..41] directivity index dB, [42..62] filter gain dB,
// [63..83] filter phase in radians.
inline constexpr int kHandleArraySize = 84;
inline constexpr int kOnAxisOffset = 0;
inline constexpr int kDirectivityOffset = 21;
inline constexpr int kGainOffset = 42;
inline constexpr int kPhaseOffset = 63;
// Size of the buffers that texts from the driver are copied into; the driver writes at most one byte less.
inline constexpr int kTextBufferSize = 512;
// Size of the host's path buffer of DLLGetFiles.
inline constexpr int kFilePathSize = 1024;

class OdraPlugin {
 public:
  OdraPlugin();
  OdraPlugin(const OdraPlugin&) = delete;
  OdraPlugin& operator=(const OdraPlugin&) = delete;

  // The load notification: the plug-in's absolute file name (empty when unknown) and the stubs bound.
  void Attach(const std::string& ownPath);
  // Loads "<PluginFolder>/Dunmar-Vantu-v1.aux" by that absolute path unless the driver is loaded; PluginFolder is
  // the folder of the plug-in's own file.  Without a known own folder, or when the load fails, the stubs stay
  // bound and the next call tries again.  The driver is never freed.
  void LoadDriver();
  // Binds the given entries as if they were the driver's (tests).
  void BindDriver(const DriverEntries& entries);
  bool IsDriverLoaded() const { return FLoaded; }
  const std::string& PluginFolder() const { return FPluginFolder; }  // with a trailing '/', or empty
  const std::string& OwnPath() const { return FOwnPath; }

  int32_t DLLVersion();
  int32_t DLLGetFiles(char* path);
  int32_t DLLInstallFiles(const char* path);
  int32_t DLLGetName(char** text);
  int32_t DLLGetManufacturer(char** text);
  int32_t DLLGetValidBands(int32_t* valid);
  int32_t DLLGetFlag(int32_t type, int32_t* value);
  int32_t DLLSetFlag(int32_t type, const int32_t* value);
  int32_t DLLInitLibrary();

  int32_t RP_SetValue(int32_t index, const float* value);

  int32_t IP_GetLabel(int32_t index, char* text);
  int32_t IP_SetValue(int32_t index, const int32_t* record);
  int32_t IP_GetValue(int32_t index, int32_t* record);
  int32_t IP_ShowDialog();
  int32_t IP_SetFilter(float* gain, float* phase);

  int32_t CI_GetFreeID();
  int32_t CI_MakeCurrent(int32_t handle);
  int32_t CI_Release();
  int32_t CI_SetLspkPosition3fv(const float* position);
  int32_t CI_SetLspkAngles3fv(const float* angles);
  int32_t CI_SetSeatPosition3fv(const float* position);
  float CI_GetDistance();
  int32_t CI_GetCompSPL1m(int32_t component, int32_t band, float* level);
  int32_t CI_GetCompDirectivity(int32_t component, int32_t band, float* value);
  int32_t CI_GetCompPosition3fv(int32_t component, float* position);
  int32_t CI_GetCompAngles3fv(int32_t component, float* angles);
  float CI_GetCompDistance(int32_t component);
  int32_t CI_GetCompFR(int32_t component, float* level, float* phase, float* delay);

  int32_t CS_GetVertexArray(void* vertices);
  int32_t CS_GetEdgeArray(void* edges);

  // The directivity index of band k (0..20) of the current handle in dB: the cached value, or sampled anew on
  // a sphere of 1000 m through the driver when the handle's balloon file changed.
  float Calc_DirectivityIndex(int band);

  bool AirOffFlag() const { return FAirOffFlag; }
  int32_t CurrentHandle() const { return FCurrentHandle; }
  AirAbsorption& Air() { return FAir; }
  const std::array<double, kBandCount>& Bands() const { return FBands; }
  // The band array of a handle (created zeroed on first use).
  std::array<float, kHandleArraySize>& HandleArray(int32_t handle);
  // The file list of the current pass (empty until the first DLLGetFiles of a pass).
  const std::vector<std::string>& FileList() const { return FFileList; }

 private:
  void Build_FileList();
  std::array<float, kHandleArraySize>& CurrentArray() { return HandleArray(FCurrentHandle); }
  void MarkCurrentDirty();
  // Copies a driver text into a buffer with limit kTextBufferSize - 1, the fallback when it stays empty.
  char* DriverText(void (*get)(char*, int32_t), char* buffer, const char* fallback);

  DriverEntries FDriver;
  bool FLoaded = false;
  std::string FOwnPath;
  std::string FPluginFolder;

  char FNameBuffer[kTextBufferSize] = {};
  char FManufacturerBuffer[kTextBufferSize] = {};
  char FLabelBuffer[kTextBufferSize] = {};
  char FValueBuffer[kTextBufferSize] = {};

  std::vector<std::string> FFileList;
  int FFilePosition = -1;  // -1: the list is built at the next DLLGetFiles

  bool FAirOffFlag = false;
  std::array<double, kBandCount> FBands;
  AirAbsorption FAir;

  int32_t FCurrentHandle = 0;
  std::map<int32_t, std::array<float, kHandleArraySize>> HandleBandArrays;
  std::map<int32_t, bool> HandleDirtyFlags;
  // The seat position last forwarded to the driver per handle, in driver axes: the directivity sampling moves
  // the driver's seat and puts this one back.
  std::map<int32_t, std::array<float, 3>> FForwardedSeats;
};

}  // namespace odraplugin
