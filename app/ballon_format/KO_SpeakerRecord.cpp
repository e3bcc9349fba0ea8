/*
 * Maps column models to names, cabinet sizes and old codes, and carries the column record through
 * its stream block. The tables are read through one checked index that follows the enum's
 * ordinals. A block holds the model twice, first as an old code and last as an ordinal, with
 * position and tilt between them, so writer and reader must keep the same field order. The reader
 * sets the model from the old code first, then lets the stored ordinal replace it where the block
 * has one.
 */
#include "KO_SpeakerRecord.h"

namespace {

constexpr std::array<std::string_view, 11> kSpeakerTypeNames{"Vantu 8",  "Vantu 16",    "Vantu 24", "Vantu 32",
                                                             "Vantu 40", "Vantu 48",    "Vantu 64", "Vantu 56",
                                                             "Vantu 80", "Vantu 32 LS", "Vantu ?3"};
constexpr double kCabinetDepthM = 0.172;
// Indexed by ordinal, not by size: entry 6 (5.429) belongs to spt_Vantu64 and entry 7 (4.227) to
// spt_Vantu56.
constexpr std::array<double, 11> kCabinetHeightsM{0.839, 0.743, 1.481, 1.387, 2.126, 2.967,
                                                  5.429, 4.227, 5.429, 3.163, 1.0};

// A negative ordinal turns into a huge unsigned index, so the one comparison rejects both ends.
std::size_t SpeakerIndex(TKOSpeakerTypes aType) {
  const auto index = static_cast<std::size_t>(aType);
  if (index >= kSpeakerTypeNames.size()) throw ERangeError();
  return index;
}

}  // namespace

std::string_view Get_SpeakerTypeName(TKOSpeakerTypes aType) { return kSpeakerTypeNames[SpeakerIndex(aType)]; }

T2DimRec Get_SpeakerCabinetSize(TKOSpeakerTypes aType) {
  return T2DimRec{kCabinetDepthM, kCabinetHeightsM[SpeakerIndex(aType)]};
}

// Several models share a code: spt_Vantu56 goes out as 8, which reads back as spt_Vantu80. Only
// the ordinal written beside it keeps the model exact.
int32_t SpeakerType_ToOldCode(TKOSpeakerTypes aType) {
  switch (aType) {
    case spt_Vantu56:
    case spt_Vantu80:
      return 8;
    case spt_Vantu32LS:
    case spt_VantuFuture3:
      return 0;
    default:
      return static_cast<int32_t>(aType);
  }
}

TKOSpeakerTypes SpeakerType_FromOldCode(int32_t aCode) {
  if (aCode >= 0 && aCode <= 5) return static_cast<TKOSpeakerTypes>(aCode);
  if (aCode == 6 || aCode == 7) return spt_Vantu64;
  if (aCode == 8) return spt_Vantu80;
  return spt_Vantu8;
}

void StreamWriter_SpeakerItemRec(const TKOSpeakerItemRec& aRec, TWStreamer& S) {
  S.WriteBegin(kSpeakerRecordBlockVersion);
  S.WriteInt(SpeakerType_ToOldCode(aRec.SpeakerType));
  S.WriteZahl(aRec.Pos.x);
  S.WriteZahl(aRec.Pos.y);
  S.WriteZahl(aRec.Angle);
  S.WriteType(aRec.SpeakerType);
  S.WriteEnd();
}

void StreamReader_SpeakerItemRec(TWStreamer& S, TKOSpeakerItemRec& aRec, bool aRejectUnknownType) {
  S.ReadBegin(kSpeakerRecordBlockVersion);
  int32_t oldCode = 0;
  S.ReadInt(oldCode);
  aRec.SpeakerType = SpeakerType_FromOldCode(oldCode);
  S.ReadZahl(aRec.Pos.x);
  S.ReadZahl(aRec.Pos.y);
  S.ReadZahl(aRec.Angle);
  if (aRejectUnknownType && S.CurrentBlockVersion() >= 3) {
    // Read as a plain integer so that the range is checked before the cast: 10 is
    // spt_VantuFuture3, 11 raises EBrokenStream.
    int32_t ordinal = -1;
    S.ReadInt(ordinal);
    if (ordinal < 0 || ordinal >= EnumTraits<TKOSpeakerTypes>::Count) throw EBrokenStream();
    aRec.SpeakerType = static_cast<TKOSpeakerTypes>(ordinal);
  } else {
    S.ReadType(aRec.SpeakerType, 3);
  }
  S.ReadEnd();
}
