// The layout style and its contour settings.
//
// Layout block, version 3, after the base block: grid; legacy axis block; spacing; font; reserved block; curves;
// contours; user icons; legends (read from version 2); default ranges (2); range level (2); balloon (3).  The legacy
// axis block keeps styles readable by the first stream version: it is written from the current values and, for a
// version-1 block only, applied after the block (digits of the axis legends, log dynamics, the dB range as both
// fixed level spans, and the compatibility record).

#include <filesystem>
#include <mutex>

#include "Paths.h"
#include "W_Files.h"
#include "W_Procs_Geometry.h"
#include "W_Strings.h"
#include "XG_Filer.h"
#include "XG_GraphStyles.h"

namespace xg_stylecontours {

// The smallest colour-scale block: header (4 + 8), empty name (4), reserved byte, three empty counts, trailer.
constexpr int64_t kMinScaleBlockBytes = 4 + 8 + 4 + 1 + 12 + 4;

// The user colour-scale file is read by every new layout style (every graph, every style read from a file), so
// its parsed scales are kept for the run and parsed again only when the file changes.  One entry per path.
struct ScaleFileCache {
  // Guards every field below, the folder included; the functions that touch the cache hold it for
  // the whole access.
  std::mutex mutex;
  std::string path;
  // The same -1 that FileSizeOf gives for a missing file, so a missing file is an ordinary cache
  // state and its later appearance changes the key.
  int64_t timeNs = -1;
  int64_t size = -1;
  TContourColorList scales;
  std::string folder;  // installed folder; empty: the program folder
};

// A function-local static is built at the first call and its construction is thread-safe, so the
// cache can be used whatever the initialisation order of other source files.
ScaleFileCache& Cache() {
  static ScaleFileCache cache;
  return cache;
}

// The error_code overload reports a failure through ec instead of throwing, so a missing or
// unreadable file becomes size -1 rather than an exception in Init.
int64_t FileSizeOf(const std::string& path) {
  std::error_code ec;
  const auto size = std::filesystem::file_size(path, ec);
  return ec ? -1 : static_cast<int64_t>(size);
}

// Copies of the scales of the file at path as far as they parse.
void LoadUserScales(const std::string& path, TContourColorList& aList) {
  // The lock stays held through parsing and copying. Otherwise another thread could clear or
  // refill cache.scales while this one copies from it.
  ScaleFileCache& cache = Cache();
  const std::lock_guard<std::mutex> lock(cache.mutex);
  // Time and size are taken before parsing. If the file is rewritten meanwhile, the stored stamp
  // is the older one, and the next call sees a difference and parses again.
  const int64_t timeNs = Get_FileTimeNs(path);
  const int64_t size = FileSizeOf(path);
  // Path, time and size must all match for a hit. Two folders used in turn therefore parse again
  // at each switch, because there is only one entry.
  if (cache.path != path || cache.timeNs != timeNs || cache.size != size) {
    // Cleared before loading, so that a load that throws halfway leaves only scales of the new
    // file and none of the previous one.
    cache.scales.clear();
    try {
      Load_ContourColorsFromIni(path, cache.scales);
    } catch (const std::exception&) {
      // A damaged file gives the scales before the damage; the style stays usable.
    }
    // The key is stored after a failed parse too. A damaged file is thus parsed once and not again
    // for each new style, until its time or size changes.
    cache.path = path;
    cache.timeNs = timeNs;
    cache.size = size;
  }
  // The caller gets its own copies and may change them without touching the cache. aList is not
  // cleared here; Init empties it before the call.
  Copy_ContourColorList(aList, cache.scales);
}

// Returns a copy made under the lock. The mutex is not recursive, so this must not be called by
// code that already holds it; Init calls it while building the argument, before LoadUserScales
// takes the lock.
std::string UserScaleFolder() {
  ScaleFileCache& cache = Cache();
  const std::lock_guard<std::mutex> lock(cache.mutex);
  // Init appends the file name directly to the result, so an installed folder gets its closing
  // separator here.
  return cache.folder.empty() ? Get_ExeFolder() : platform::WithTrailingSlash(cache.folder);
}

// The target is emptied first, so it must not be the same list as the source, or the source would
// be lost before it is copied. Callers that may meet themselves test for this.
void CopyList(TContourColorList& aTarget, const TContourColorList& aSource) {
  aTarget.clear();
  Copy_ContourColorList(aTarget, aSource);
}

}  // namespace xg_stylecontours

// Takes effect at the next Init; styles already initialised keep their scales. The cached scales
// need no reset, because a new folder gives a new path and so a cache miss. An empty string brings
// back the program folder.
void Install_ColorScaleFileFolder(const std::string& aFolder) {
  xg_stylecontours::ScaleFileCache& cache = xg_stylecontours::Cache();
  const std::lock_guard<std::mutex> lock(cache.mutex);
  cache.folder = aFolder;
}

std::string ColorScaleFileFolder() { return xg_stylecontours::UserScaleFolder(); }

// ---------------------------------------------------------------------------------------------------------------
// TStyleContours

TStyleContours::TStyleContours() {
  // The built-in list has to be filled first and must not be empty, since the selected scale
  // starts as a separate copy of its first entry.
  Fill_BuiltInContourColors(FColors_BuildIn);
  FColorSelected = std::make_unique<TContourColor>(FColors_BuildIn.front().get());
}

TStyleContours::~TStyleContours() = default;

void TStyleContours::Init() {
  FContourType = TContourTypes::con_ColorsOnly;
  for (TContourOutlineHSLRec& o : FOutlineHSLs) {
    o = Make_ContourOutlineHSLRec(1, TContourOutlinePaintTypes::coup_Opaque, 0, 0, 0);
  }
  // Emptied here because LoadUserScales does not clear the list it is given.
  FColors_Extra.clear();
  FColors_Extra_Name = kUserColorScaleFileName;
  xg_stylecontours::LoadUserScales(xg_stylecontours::UserScaleFolder() + FColors_Extra_Name, FColors_Extra);
}

// StreamReader reads the same fields in the same order and widths, so both must be changed
// together. The built-in scales are not written, since the constructor fills them again.
void TStyleContours::StreamWriter(TWStreamer& S) const {
  S.WriteBegin(kStyleContoursStreamVersion);
  S.WriteType(FContourType);
  S.WriteBoolean(FShowLevelNumbers);
  // Placeholders of 1 + 8 + 4 = 13 bytes that keep the following fields at their place;
  // StreamReader skips the same sizes.
  S.WriteDummyBytes(1);
  S.WriteDummyBytes(8);
  S.WriteDummyBytes(4);
  StreamWriter_ContourOutlineHSLArr(FOutlineHSLs, S);
  S.WriteString(FColors_Extra_Name);
  S.WriteInt(static_cast<int32_t>(FColors_Extra.size()));
  for (const auto& c : FColors_Extra) c->StreamWriter(S);
  // The reader expects one scale after the user scales in every case, so a missing selection is
  // written as a default-constructed scale instead of being left out.
  TContourColor none;
  (FColorSelected != nullptr ? *FColorSelected : none).StreamWriter(S);
  S.WriteEnd();
}

// The simple fields are overwritten as they are read, so an exception part way leaves this object
// partly changed. Only the user scales are replaced as a whole.
void TStyleContours::StreamReader(TWStreamer& S) {
  S.ReadBegin(kStyleContoursStreamVersion);
  S.ReadType(FContourType);
  S.ReadBoolean(FShowLevelNumbers);
  S.ReadDummyBytes(1);
  S.ReadDummyBytes(8);
  S.ReadDummyBytes(4);
  StreamReader_ContourOutlineHSLArr(FOutlineHSLs, S);
  S.ReadString(FColors_Extra_Name);
  int32_t count = 0;
  S.ReadInt(count);
  // Rejects an impossible count before anything is allocated. The smallest block is 4 + 8 + 4 + 1
  // + 12 + 4 = 33 bytes, so with 100 bytes left the limit is 100 / 33 = 3 and a count of 4 throws.
  if (count < 0 || count > S.BytesLeft() / xg_stylecontours::kMinScaleBlockBytes) throw EBrokenStream();
  // Collected in a local list, so an exception in one of the scales leaves the present
  // FColors_Extra as it was.
  TContourColorList extra;
  for (int32_t i = 0; i < count; ++i) {
    auto c = std::make_unique<TContourColor>();
    c->StreamReader(S);
    extra.push_back(std::move(c));
  }
  FColors_Extra = std::move(extra);
  // The selection can be null after Assign from a source without one.
  if (FColorSelected == nullptr) FColorSelected = std::make_unique<TContourColor>();
  FColorSelected->StreamReader(S);
  S.ReadEnd();
}

void TStyleContours::Assign(const TStyleContours& Source) {
  // Without this test CopyList would clear the very lists it is about to copy.
  if (&Source == this) return;
  FContourType = Source.FContourType;
  FShowLevelNumbers = Source.FShowLevelNumbers;
  FOutlineHSLs = Source.FOutlineHSLs;
  xg_stylecontours::CopyList(FColors_BuildIn, Source.FColors_BuildIn);
  xg_stylecontours::CopyList(FColors_Extra, Source.FColors_Extra);
  FColors_Extra_Name = Source.FColors_Extra_Name;
  // Reset first, so that a source without a selection also leaves none here.
  FColorSelected.reset();
  if (Source.FColorSelected != nullptr) FColorSelected = std::make_unique<TContourColor>(Source.FColorSelected.get());
}

// aContourColors must not be this object's own FColors_Extra, because CopyList empties the target
// before reading the source.
void TStyleContours::Assign_Colors_Extra(const std::string& aName, const TContourColorList& aContourColors) {
  FColors_Extra_Name = aName;
  xg_stylecontours::CopyList(FColors_Extra, aContourColors);
}

// P1 holds the new values and P2 the old ones they are compared with. For the selected scale and
// the user scales, a value here that still matches P2 follows P1, and one that differs from P2 is
// kept.
void TStyleContours::Assign_Compare(const TStyleContours& P1, const TStyleContours& P2, bool ForStyleManager) {
  (void)ForStyleManager;
  using xg_style::TakeOver;
  TakeOver(FContourType, P1.FContourType, P2.FContourType);
  TakeOver(FShowLevelNumbers, P1.FShowLevelNumbers, P2.FShowLevelNumbers);
  for (const TContourOutlineTypes t : {TContourOutlineTypes::cou_Outline, TContourOutlineTypes::cou_LevelMarker}) {
    TakeOver(FOutlineHSLs[t], P1.FOutlineHSLs[t], P2.FOutlineHSLs[t]);
  }
  // The scales are matched by map name alone. With A here and in P2 and B in P1 the result is B;
  // with C here it stays C. If any of the three is null there is nothing to compare, and P1's
  // scale is taken when it has one.
  if (FColorSelected != nullptr && P1.FColorSelected != nullptr && P2.FColorSelected != nullptr) {
    if (FColorSelected->MapName() == P2.FColorSelected->MapName()) FColorSelected->Assign(P1.FColorSelected.get());
  } else if (P1.FColorSelected != nullptr) {
    FColorSelected = std::make_unique<TContourColor>(P1.FColorSelected.get());
  }
  // The built-in list follows P1 without comparison. The test for the same object is needed
  // because CopyList clears its target.
  if (&P1 != this) xg_stylecontours::CopyList(FColors_BuildIn, P1.FColors_BuildIn);
  // The file name decides whether the user scales still match P2, not their colours. When one of
  // the three lists is empty the names are not compared, and a non-empty list of P1 is taken over.
  if (!FColors_Extra.empty() && !P1.FColors_Extra.empty() && !P2.FColors_Extra.empty()) {
    if (FColors_Extra_Name == P2.FColors_Extra_Name) Assign_Colors_Extra(P1.FColors_Extra_Name, P1.FColors_Extra);
  } else if (!P1.FColors_Extra.empty() && &P1 != this) {
    Assign_Colors_Extra(P1.FColors_Extra_Name, P1.FColors_Extra);
  }
}

// Scales are compared by map name, file name and number, not by their colours: two user lists with
// the same file name and three scales each count as equal. The built-in lists play no part.
bool TStyleContours::HasSameValues(const TStyleContours& P2) const {
  if (FContourType != P2.FContourType || FShowLevelNumbers != P2.FShowLevelNumbers) return false;
  if (!(FOutlineHSLs == P2.FOutlineHSLs)) return false;
  // Exactly one null selection means different. After this line both are null or both are set, so
  // testing one of them is enough before the names are read.
  if ((FColorSelected == nullptr) != (P2.FColorSelected == nullptr)) return false;
  if (FColorSelected != nullptr && FColorSelected->MapName() != P2.FColorSelected->MapName()) return false;
  return IsEqualText(FColors_Extra_Name, P2.FColors_Extra_Name) && FColors_Extra.size() == P2.FColors_Extra.size();
}

// ---------------------------------------------------------------------------------------------------------------
// TGraphStyle_Layout

namespace xg_layoutstyle {

// The entries of one graph type in a per-type record (legend formats or default ranges): x, the main value axis
// (zL or z), zR; nullptr where the type has none (polar default ranges have no x entry).
template <class T>
struct Slots {
  T* x = nullptr;
  T* v = nullptr;
  T* zR = nullptr;
};
// The pointers lead into R itself, so writing through them changes the record. The double
// parentheses in the decltype carry the constness of R into T, which lets const methods use the
// same function and get pointers to const.
template <class Rec>
auto SlotsOf(Rec& R, TGraphTypes t) {
  using T = std::remove_reference_t<decltype((R.Cartesian.xAxis))>;
  switch (t) {
    case TGraphTypes::gt_Cartesian:
      return Slots<T>{&R.Cartesian.xAxis, &R.Cartesian.zLAxis, &R.Cartesian.zRAxis};
    case TGraphTypes::gt_Polar:
      // Decided at compile time for each record type. The legend record has a polar x entry and
      // the default ranges have none, so the branch naming it must be discarded for the latter or
      // it would not compile.
      if constexpr (requires { R.Polar.xAxis; }) {
        return Slots<T>{&R.Polar.xAxis, &R.Polar.zLAxis, &R.Polar.zRAxis};
      } else {
        return Slots<T>{nullptr, &R.Polar.zLAxis, &R.Polar.zRAxis};
      }
    case TGraphTypes::gt_Contour:
      return Slots<T>{&R.Contour.xAxis, &R.Contour.zAxis, nullptr};
    case TGraphTypes::gt_Ballon:
      return Slots<T>{&R.Ballon.xAxis, &R.Ballon.zAxis, nullptr};
  }
  return Slots<T>{};
}

bool IsCartesianOrPolar(TGraphTypes t) { return t == TGraphTypes::gt_Cartesian || t == TGraphTypes::gt_Polar; }

// The entry of a graph type's axis (y only for contour and balloon graphs); nullptr for other combinations.
template <class Rec>
auto EntryOf(Rec& R, TGraphTypes t, TGraphAxisTypes a) -> decltype(&R.Contour.yAxis) {
  // Slots has no y member, so the y axis is settled here and never reaches the switch below.
  if (a == TGraphAxisTypes::gar_yAxis) {
    if (t == TGraphTypes::gt_Contour) return &R.Contour.yAxis;
    if (t == TGraphTypes::gt_Ballon) return &R.Ballon.yAxis;
    return nullptr;
  }
  const auto s = SlotsOf(R, t);
  switch (a) {
    case TGraphAxisTypes::gar_xAxis:
      return s.x;
    case TGraphAxisTypes::gar_zLAxis:
      // zL and z share the slot v, and the graph type decides which name is valid: cartesian with
      // zL gives v, cartesian with z gives nullptr, and for contour it is the other way round.
      return IsCartesianOrPolar(t) ? s.v : nullptr;
    case TGraphAxisTypes::gar_zRAxis:
      return s.zR;
    case TGraphAxisTypes::gar_zAxis:
      return IsCartesianOrPolar(t) ? nullptr : s.v;
    default:
      return nullptr;
  }
}

// Copies the source type's entries onto the target type's: the main value axis always, zR between cartesian and
// polar, x between a contour and a cartesian graph (also polar for legends, which have a polar x entry).
template <class S>
void CopySlots(const S& target, const S& source, TGraphTypes targetType, TGraphTypes sourceType) {
  *target.v = *source.v;
  // Cartesian and polar are the types with a zR slot, so this test also keeps null pointers from
  // being dereferenced.
  if (IsCartesianOrPolar(targetType) && IsCartesianOrPolar(sourceType)) *target.zR = *source.zR;
  // From contour to polar, x is copied for legends, but for default ranges the polar slot is null
  // and the copy is skipped. Between cartesian and polar x stays as it is, and with a balloon
  // graph on either side only the main value axis is copied.
  const bool contourAndCartesian = (targetType == TGraphTypes::gt_Contour && IsCartesianOrPolar(sourceType)) ||
                                   (sourceType == TGraphTypes::gt_Contour && IsCartesianOrPolar(targetType));
  if (contourAndCartesian && target.x != nullptr && source.x != nullptr) *target.x = *source.x;
}

}  // namespace xg_layoutstyle

TGraphStyle_Layout::TGraphStyle_Layout(const std::string& aName)
    : TGraphStyle_Base(TGraphStyleTypes::gst_Layout, aName),
      FContours(std::make_unique<TStyleContours>()),
      FIconStream1(std::make_unique<MemoryByteStream>()),
      FIconStream2(std::make_unique<MemoryByteStream>()) {
  // FUserIcons holds plain pointers while the two unique_ptr members own the streams, so replacing
  // a stream means setting its pointer again.
  FUserIcons.Stream1 = FIconStream1.get();
  FUserIcons.Stream2 = FIconStream2.get();
}

TGraphStyle_Layout::~TGraphStyle_Layout() = default;

void TGraphStyle_Layout::Init_Base() {
  TGraphStyle_Base::Init_Base();
  Init_StyleGridStyleRec(FGrid);
  Init_StyleLegendsRec(FLegends);
  Init_StyleRangeLevelRec(FRangeLevel);
  Init_StyleDefRangeRec(FDefRange);
  Init_StyleGraphFontRec(FFont);
  Init_StyleSpacingRec(FSpacing);
  Init_StyleCurveRec(FCurves);
  Init_StyleBallonRec(FBallon);
  FContours->Init();
}

// The record order is the file format and must match StreamReader. A further record belongs after
// the balloon record, with a higher version and its own version test in the reader.
void TGraphStyle_Layout::StreamWriter(TWStreamer& S) const {
  TGraphStyle_Base::StreamWriter(S);
  S.WriteBegin(kGraphStyleLayoutStreamVersion);
  StreamWriter_StyleGridStyleRec(FGrid, S);
  StreamWriter_StyleLegacyAxis(Make_LegacyAxisValues(FGrid, FRangeLevel, FLegends), S);
  StreamWriter_StyleSpacingRec(FSpacing, S);
  StreamWriter_StyleGraphFontRec(FFont, S);
  StreamWriter_StyleReservedBlock(S);
  StreamWriter_StyleCurveRec(FCurves, S);
  FContours->StreamWriter(S);
  StreamWriter_GraphUserIconsRec(FUserIcons, S);
  StreamWriter_StyleLegendsRec(FLegends, S);
  StreamWriter_StyleDefRangeRec(FDefRange, S);
  StreamWriter_StyleRangeLevelRec(FRangeLevel, S);
  StreamWriter_StyleBallonRec(FBallon, S);
  S.WriteEnd();
}

void TGraphStyle_Layout::StreamReader(TWStreamer& S) {
  TGraphStyle_Base::StreamReader(S);
  // The version found in the stream decides how much follows. Records missing from an older block
  // keep the values they had before the call; a version-2 block, for example, leaves FBallon
  // untouched.
  const int32_t version = S.ReadBegin(kGraphStyleLayoutStreamVersion);
  StreamReader_StyleGridStyleRec(FGrid, S);
  LegacyAxisValues legacy;
  // Read for every version to move the stream past it, but the values are used for version 1 only.
  StreamReader_StyleLegacyAxis(legacy, S);
  StreamReader_StyleSpacingRec(FSpacing, S);
  StreamReader_StyleGraphFontRec(FFont, S);
  StreamReader_StyleReservedBlock(S);
  StreamReader_StyleCurveRec(FCurves, S);
  FContours->StreamReader(S);
  StreamReader_GraphUserIconsRec(FUserIcons, S);
  if (version >= 2) {
    StreamReader_StyleLegendsRec(FLegends, S);
    StreamReader_StyleDefRangeRec(FDefRange, S);
    StreamReader_StyleRangeLevelRec(FRangeLevel, S);
  }
  if (version >= 3) StreamReader_StyleBallonRec(FBallon, S);
  S.ReadEnd();
  // Later versions must not reach the code below. It holds one number of digits for all z axes and
  // would overwrite separate settings for zL and zR that were just read.
  if (version >= 2) return;
  // A first-version style kept its axis settings in the legacy block only.
  FGrid.LogDynAbsc = legacy.LogDynAbsc;
  FGrid.LogDynOrdi = legacy.LogDynOrdi;
  // One digits value serves several legends, and only D is replaced, so the rest of each format
  // stays. The balloon legends are not touched here or below.
  for (TGraphLegendFormatRec* f : {&FLegends.Cartesian.xAxis, &FLegends.Polar.xAxis, &FLegends.Contour.xAxis}) {
    f->DeciUnits.D = legacy.xDigits;
  }
  for (TGraphLegendFormatRec* f : {&FLegends.Cartesian.zLAxis, &FLegends.Cartesian.zRAxis, &FLegends.Polar.zLAxis,
                                   &FLegends.Polar.zRAxis, &FLegends.Contour.zAxis}) {
    f->DeciUnits.D = legacy.zDigits;
  }
  FLegends.Contour.yAxis.DeciUnits.D = legacy.yDigits;
  FRangeLevel.FixeddB = legacy.dBRange;
  // Twenty dB make one decade, so a range of 60 dB becomes 60 * 0.05 = 3 decades.
  FRangeLevel.FixedDecades = legacy.dBRange * 0.05;
  FCompatibility.Applicable = true;
  FCompatibility.dB_Oct = legacy.dBPerOctave;
  FCompatibility.LogAbscType = legacy.LogAbscType;
  FCompatibility.LogOrdiType = legacy.LogOrdiType;
}

void TGraphStyle_Layout::Assign_Compare(const TGraphStyle_Base& Source, const TGraphStyle_Base& Old, bool KeepNames) {
  TGraphStyle_Base::Assign_Compare(Source, Old, KeepNames);
  // The base part is merged for any pair of styles. The casts below are valid only when both are
  // layout styles, so this test has to come first.
  if (!IsSameClass(Source) || !IsSameClass(Old)) return;
  const auto& src = static_cast<const TGraphStyle_Layout&>(Source);
  const auto& old = static_cast<const TGraphStyle_Layout&>(Old);
  Merge_StyleGridStyleRec(FGrid, src.FGrid, old.FGrid, KeepNames);
  Merge_StyleLegendsRec(FLegends, src.FLegends, old.FLegends);
  // This merge and those of the default ranges and the balloon record get no old value, so unlike
  // their neighbours they cannot tell whether a setting here still equals the old one.
  Merge_StyleRangeLevelRec(FRangeLevel, src.FRangeLevel);
  Merge_StyleDefRangeRec(FDefRange, src.FDefRange);
  Merge_StyleSpacingRec(FSpacing, src.FSpacing, old.FSpacing, KeepNames);
  Merge_StyleGraphFontRec(FFont, src.FFont, old.FFont, KeepNames);
  Merge_StyleCurveRec(FCurves, src.FCurves, old.FCurves, KeepNames);
  Merge_StyleBallonRec(FBallon, src.FBallon, KeepNames);
  FContours->Assign_Compare(src.Contours(), old.Contours(), KeepNames);
  Merge_StyleUserIconsRec(FUserIcons, src.FUserIcons, old.FUserIcons);
}

bool TGraphStyle_Layout::HasSameValues(const TGraphStyle_Base& aStyle) const {
  // The class test must precede the cast; a style of another class is simply unequal.
  if (!TGraphStyle_Base::HasSameValues(aStyle) || !IsSameClass(aStyle)) return false;
  const auto& o = static_cast<const TGraphStyle_Layout&>(aStyle);
  return IsEqual_StyleGridStyleRec(FGrid, o.FGrid) && IsEqual_StyleLegendsRec(FLegends, o.FLegends) &&
         IsEqual_StyleRangeLevelRec(FRangeLevel, o.FRangeLevel) && IsEqual_StyleDefRangeRec(FDefRange, o.FDefRange) &&
         IsEqual_StyleSpacingRec(FSpacing, o.FSpacing) && IsEqual_StyleGraphFontRec(FFont, o.FFont) &&
         IsEqual_StyleCurveRec(FCurves, o.FCurves) && IsEqual_StyleBallonRec(FBallon, o.FBallon) &&
         IsEqual_StyleUserIconsRec(FUserIcons, o.FUserIcons) && FContours->HasSameValues(o.Contours());
}

// Works inside this one style. From cartesian to contour it copies the grid style, the main value
// axis and x of legends and default ranges, while the contour y entries keep their values.
void TGraphStyle_Layout::Copy_GraphType(TGraphTypes aSourceGraphType, TGraphTypes aTargetGraphType) {
  using namespace xg_layoutstyle;
  if (aSourceGraphType == aTargetGraphType) return;
  // Grid styles are not copied when either side is a balloon graph; its legends and ranges are
  // still handled below.
  if (aSourceGraphType != TGraphTypes::gt_Ballon && aTargetGraphType != TGraphTypes::gt_Ballon) {
    FGrid.GridStyles[aTargetGraphType] = FGrid.GridStyles[aSourceGraphType];
  }
  CopySlots(SlotsOf(FLegends, aTargetGraphType), SlotsOf(FLegends, aSourceGraphType), aTargetGraphType,
            aSourceGraphType);
  CopySlots(SlotsOf(FDefRange, aTargetGraphType), SlotsOf(FDefRange, aSourceGraphType), aTargetGraphType,
            aSourceGraphType);
}

int32_t TGraphStyle_Layout::Get_Spacer() const { return MarginUnitToPixels(FSpacing.Units, FSpacing.Spacer); }

// Margins are stored in FSpacing.Units and converted at each call, so the result follows a change
// of the units or values without any cached pixels.
TRect TGraphStyle_Layout::Get_Space() const {
  TRect r;
  r.Left = MarginUnitToPixels(FSpacing.Units, FSpacing.NumLegLeft);
  r.Top = MarginUnitToPixels(FSpacing.Units, FSpacing.Top);
  r.Right = MarginUnitToPixels(FSpacing.Units, FSpacing.NumLegRight);
  r.Bottom = MarginUnitToPixels(FSpacing.Units, FSpacing.Bottom);
  return r;
}

int32_t TGraphStyle_Layout::Get_LevelLegendWidth() const {
  return MarginUnitToPixels(FSpacing.Units, FSpacing.ContourLevelLegendWidth);
}

// The number legends use the base size itself and the other types store only a difference: with
// size 10 and SizeDiff -2 the result is 8. Changing the base size therefore moves them all.
int32_t TGraphStyle_Layout::Get_FontSize(TGraphLegendTypes aLegendType) const {
  if (aLegendType == TGraphLegendTypes::glg_Numbers) return FFont.Size;
  return FFont.Size + FFont.Fonts[aLegendType].SizeDiff;
}

// aRange is left unchanged when the combination has no entry, such as polar with x, so the caller
// must give it a meaningful value first.
void TGraphStyle_Layout::Get_DefaultRangeAxis(TGraphTypes aGraphType,
                                              TGraphAxisTypes aGraphAxisType,
                                              TStyleRangeRec& aRange) const {
  if (const TStyleRangeRec* r = xg_layoutstyle::EntryOf(FDefRange, aGraphType, aGraphAxisType)) aRange = *r;
}

// A combination without an entry yields an empty set, not an error.
TGraphDefRangeSet TGraphStyle_Layout::Get_DefRangeSet(TGraphTypes aGraphType, TGraphAxisTypes aGraphAxisType) const {
  const TStyleRangeRec* r = xg_layoutstyle::EntryOf(FDefRange, aGraphType, aGraphAxisType);
  return r != nullptr ? r->DefRangeSet : TGraphDefRangeSet{};
}

// At most one of the four conditions can hold. For every other combination aIsoGrid keeps the
// caller's value.
void TGraphStyle_Layout::Get_DefaultIsoGrid(TGraphTypes aGraphType,
                                            TGraphAxisTypes aGraphAxisType,
                                            TIsoGridRec& aIsoGrid) const {
  using A = TGraphAxisTypes;
  using G = TGraphTypes;
  if (aGraphType == G::gt_Cartesian && aGraphAxisType == A::gar_zLAxis) aIsoGrid = FDefRange.Cartesian.Iso_zLAxis;
  if (aGraphType == G::gt_Cartesian && aGraphAxisType == A::gar_zRAxis) aIsoGrid = FDefRange.Cartesian.Iso_zRAxis;
  if (aGraphType == G::gt_Contour && aGraphAxisType == A::gar_yAxis) aIsoGrid = FDefRange.Contour.Iso_yAxis;
  if (aGraphType == G::gt_Ballon && aGraphAxisType == A::gar_yAxis) aIsoGrid = FDefRange.Ballon.Iso_yAxis;
}

// P is initialised before the lookup, so the caller gets a defined format even where the axis has
// no entry.
void TGraphStyle_Layout::Get_LegendFormat(TGraphTypes aGraphType,
                                          TGraphAxisTypes aGraphAxisType,
                                          TGraphLegendFormatRec& P) const {
  Init_GraphLegendFormatRec(P, ut_SCI);
  if (const TGraphLegendFormatRec* f = xg_layoutstyle::EntryOf(FLegends, aGraphType, aGraphAxisType)) P = *f;
}

// A combination without an entry is ignored silently; Get_LegendFormat then still returns its
// initial format.
void TGraphStyle_Layout::Set_LegendFormat(TGraphTypes aGraphType,
                                          TGraphAxisTypes aGraphAxisType,
                                          const TGraphLegendFormatRec& P) {
  if (TGraphLegendFormatRec* f = xg_layoutstyle::EntryOf(FLegends, aGraphType, aGraphAxisType)) *f = P;
}

// Goes through Get_LegendFormat, so axes without an entry are judged by the initial format. The
// unit ut_SCI counts as having no units.
void TGraphStyle_Layout::IsSpecified_Legend(TGraphTypes aGraphType,
                                            TGraphAxisTypes aGraphAxisType,
                                            bool& aHasLegend,
                                            bool& aHasUnits) const {
  TGraphLegendFormatRec f;
  Get_LegendFormat(aGraphType, aGraphAxisType, f);
  aHasLegend = !f.LegendStr.empty();
  aHasUnits = f.DeciUnits.U != ut_SCI;
}
