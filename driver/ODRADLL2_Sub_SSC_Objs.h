#pragma once

// The speaker instances of the driver (one per column a host placed in the room) with their loudspeaker and
// receiver geometry and balloon file, the calculation-mode setting and the balloon-file names relative to the
// driver's folder.

#include <cstdint>
#include <memory>
#include <string>
#include <vector>

#include "W_Utils.h"

// One column in the host's room.  Positions are in the host's length unit as passed (metres: the balloon data
// is in metres); angles in degrees about x, y, z.
struct TSpkInstance {
  int32_t FHandle = 0;
  T3Vector FLspk_x;       // loudspeaker position
  T3Vector FLspk_a;       // loudspeaker angles
  T3Vector FSeat_x;       // receiver position
  T3Vector FSeat_a;       // receiver angles: stored, never used
  std::string FFilename;  // full path of the balloon file; empty until set
};

// The instance table: instances in creation order and the current one.  Handles count 1, 2, 3 ... from the
// table's own counter and are never reused.  One thread at a time.
class TSpkInstances {
 public:
  // A new instance; the current one does not change.
  int32_t Add_NewItem();
  // Makes the instance of aHandle current; false (and none current) for a handle of no instance.
  bool Set_CurrentItem(int32_t aHandle);
  // Frees the current instance; none is current afterwards.
  void Free_CurrentItem();
  TSpkInstance* Find_Item(int32_t aHandle) const;
  bool Has_Item(int32_t aHandle) const { return Find_Item(aHandle) != nullptr; }
  // The current instance or nullptr.
  TSpkInstance* Current() const { return Find_Item(FCurrentHandle); }
  int32_t CurrentHandle() const { return FCurrentHandle; }
  // The current instance's file name; empty without one.
  std::string Get_Filename() const;
  // Sets the current instance's file name; false without a current instance.
  bool Set_FilenameFromDialog(const std::string& aFilename);

  // Setters and getters of the current instance's geometry; false without one (nothing changed).
  bool CI_SetLspkPosition(const T3Vector& aValue);
  bool CI_SetLspkAngles(const T3Vector& aValue);
  bool CI_SetSeatPosition(const T3Vector& aValue);
  bool CI_SetSeatAngles(const T3Vector& aValue);
  bool CI_GetLspkPosition(T3Vector& aValue) const;
  bool CI_GetLspkAngles(T3Vector& aValue) const;
  // Distance between loudspeaker and seat; 0 without a current instance.
  double CI_GetDistance() const;
  // The loudspeaker position and angles and the seat position of the current instance; false without one.
  bool Get_SourceReceiverPos(T3Vector& aLspkX, T3Vector& aLspkA, T3Vector& aSeatX) const;

 private:
  std::vector<std::unique_ptr<TSpkInstance>> FItems;
  int32_t FCurrentHandle = 0;  // 0: none
  int32_t FLastHandle = 0;
};

// The calculation mode of the settings file aFolder + "DllTest.ini": section "Main", key "CalcType", "Sphere" 1,
// "SphereDistance" 2 (ignoring case); anything else, a missing file or key or a read error 0.
int32_t Read_CalcType(const std::string& aFolder);

// A balloon-file name as a host passes it, resolved against the driver's folder aFolder (with its trailing '/'):
// '\' becomes '/'; an absolute name is kept; any other is joined to aFolder and normalised (so "sub/x.vcb" lies
// in the sub-folder and "../y.vcb" in the parent folder).
std::string Path_Resolve(const std::string& aFolder, const std::string& aPath);
// aName without the leading aFolder (with its trailing '/') when it starts with it; else unchanged.
std::string Path_MakeRelative(const std::string& aFolder, const std::string& aName);
