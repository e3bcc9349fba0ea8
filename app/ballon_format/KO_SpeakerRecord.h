#pragma once

// The column record of the designer and its stream block, shared by the project file, the balloon file and the
// balloon driver.  This unit needs only the general library, so the driver builds it into its own library.
//
// Speaker record block, version 3 (all little-endian):
//   Int32  old speaker code (the numbering of blocks before version 3, see SpeakerType_ToOldCode)
//   Double Pos.x, Double Pos.y (base point of the column's front face: metres in the balloon file, display units
//          in the project file)
//   Double Angle (tilt in degrees)
//   Int32  SpeakerType ordinal (since version 3)

#include <array>
#include <cstdint>
#include <string_view>

#include "W_Stream.h"
#include "W_Utils.h"

// Column models.  The ordinal is stored in project and balloon files: never reorder or remove a member.
enum TKOSpeakerTypes : int32_t {
  spt_Vantu8,
  spt_Vantu16,
  spt_Vantu24,
  spt_Vantu32,
  spt_Vantu40,
  spt_Vantu48,
  spt_Vantu64,
  spt_Vantu56,
  spt_Vantu80,
  spt_Vantu32LS,
  spt_VantuFuture3
};
template <>
struct EnumTraits<TKOSpeakerTypes> {
  static constexpr std::array<std::string_view, 11> Names{
      "spt_Vantu8",  "spt_Vantu16", "spt_Vantu24", "spt_Vantu32",   "spt_Vantu40",     "spt_Vantu48",
      "spt_Vantu64", "spt_Vantu56", "spt_Vantu80", "spt_Vantu32LS", "spt_VantuFuture3"};
  static constexpr int32_t Count = 11;
};

// One column: model, base point of the front face (Pos.y is the mounting height) and tilt in degrees.  Lengths
// are in the current display unit inside the designer.
struct TKOSpeakerItemRec {
  TKOSpeakerTypes SpeakerType = spt_Vantu8;
  T2Vector Pos;
  double Angle = 0.0;  // degrees, positive turns the front normal upward
  friend bool operator==(const TKOSpeakerItemRec&, const TKOSpeakerItemRec&) = default;
};

inline constexpr int32_t kSpeakerRecordBlockVersion = 3;

// Display name ("Vantu 8" ... "Vantu 32 LS", "Vantu ?3").
std::string_view Get_SpeakerTypeName(TKOSpeakerTypes aType);
// Cabinet outline in metres: W the depth behind the front face (0.172 for every model), H the height.
T2DimRec Get_SpeakerCabinetSize(TKOSpeakerTypes aType);

// The code of blocks before version 3: ordinals 0..6 unchanged, spt_Vantu56 and spt_Vantu80 give 8,
// spt_Vantu32LS and spt_VantuFuture3 give 0.
int32_t SpeakerType_ToOldCode(TKOSpeakerTypes aType);
// 0..5 unchanged, 6 and 7 give spt_Vantu64, 8 gives spt_Vantu80, anything else spt_Vantu8.
TKOSpeakerTypes SpeakerType_FromOldCode(int32_t aCode);

// Writes the block (version 3).
void StreamWriter_SpeakerItemRec(const TKOSpeakerItemRec& aRec, TWStreamer& S);
// Reads a block of any version: before version 3 the type comes from the old code; from version 3 on from the
// stored ordinal (an unknown ordinal keeps the old code's type and marks the stream as newer).  A newer block's
// unread tail is skipped; damage raises EBrokenStream with aRec partly filled.  With aRejectUnknownType (the
// balloon file, whose readers index tables by the type) an unknown stored ordinal raises EBrokenStream instead.
void StreamReader_SpeakerItemRec(TWStreamer& S, TKOSpeakerItemRec& aRec, bool aRejectUnknownType = false);
