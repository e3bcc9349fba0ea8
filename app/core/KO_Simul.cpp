/*
 * Keeps one column and its venue items, saves and loads them, and prepares and runs the engine's
 * optimiser for them. Setup_Dll checks the engine and Update_DllSpeaker loads the column's model
 * and frequencies; both must succeed before Can_Optimize allows a run. Optimizer_Prepare gathers
 * the inputs, Optimizer_Call works on that job alone, and Optimizer_Result records success in
 * FIsOptimized. A new speaker type or a loaded project clears that flag. Loading takes BeforeLoad,
 * StreamReader and AfterLoad, in that order.
 */
#include "KO_Simul.h"

#include <algorithm>
#include <cmath>

#include "KO_Dll.h"
#include "PlatformHooks.h"
#include "W_Math2.h"

TKOSimul::TKOSimul() : FSpeakerItem(std::make_unique<TKOSpeakerItem>()) {
  Init_Buffers();
  FOptimizerCtrl = Get_DefaultOptimizerCtrl();
  FDoShadow = Get_ContourDoShadow();
}

TKOSimul::~TKOSimul() {
  FVenueItems.Clear();
  FSpeakerItem.reset();
  Free_KolvarDll();
}

void TKOSimul::Init_Buffers() {
  // Update_DllSpeaker passes kBaseFrequsSize to the engine as the capacity of this buffer, so its
  // length must not fall below that.
  FBaseFrequs.assign(kBaseFrequsSize, 0.0);
  FTransFun.assign(kTransFunSize, 0.0);
}

// Turns a null from ItemAs into EInvalidCast, so callers can use the reference unchecked. The item
// is modifiable even though the method is const.
TKOVenueItem& TKOSimul::Item(int32_t Index) const {
  TKOVenueItem* item = FVenueItems.ItemAs<TKOVenueItem>(Index);
  if (item == nullptr) throw EInvalidCast();
  return *item;
}

// ---------------------------------------------------------------------------------------------------------------
// Persistence

void TKOSimul::StreamWriter(TWStreamer& S) const {
  // The order of the fields is the file format and must match StreamReader step by step.
  // FIsOptimized is not stored, so a loaded project has to be optimised again.
  S.WriteBegin(kSimulBlockVersion);
  S.WriteType(FFrequType);
  S.WriteInt(1);
  S.WriteType(FSpeakerItem->SpeakerItemType());
  FSpeakerItem->StreamWriter(S);
  S.WriteInt(VenueItem_Count());
  for (int32_t i = 0; i < VenueItem_Count(); ++i) {
    const TKOVenueItem& item = Item(i);
    S.WriteType(item.VenueItemType());
    item.StreamWriter(S);
  }
  S.WriteDummyBytes(1);
  StreamWriter_OptimizerCtrlRec(FOptimizerCtrl, S);
  S.WriteBoolean(FDoShadow);
  S.WriteZahl(FHeadroom);
  S.WriteEnd();
}

void TKOSimul::StreamReader(TWStreamer& S) {
  S.ReadBegin(kSimulBlockVersion);
  S.ReadType(FFrequType);
  // Skips the 4-byte integer that StreamWriter puts here as a constant 1.
  S.ReadDummyBytes(4);
  TKOSpeakerItemTypes ignoredType = sit_Base;
  S.ReadType(ignoredType);
  FSpeakerItem->StreamReader(S);
  int32_t n = 0;
  S.ReadInt(n);
  // Each item takes at least its type and an empty block; a count beyond that is damage, not a reason to loop.
  constexpr int64_t kMinItemBytes = 4 + 16;
  // With 100 bytes left at most 5 items can follow, so a count of 6 is refused before anything is
  // created. The 64-bit product keeps a huge count from overflowing and passing the test.
  if (n < 0 || static_cast<int64_t>(n) * kMinItemBytes > S.BytesLeft()) throw EBrokenStream();
  for (int32_t i = 0; i < n; ++i) {
    TKOVenueItemTypes ignoredItemType = vit_Base;
    S.ReadType(ignoredItemType);
    auto item = std::make_unique<TKOVenueItem>();
    item->StreamReader(S);
    // Items are appended, so the list has to be empty beforehand; BeforeLoad sees to that through
    // NewProject.
    FVenueItems.Add(std::move(item));
  }
  S.ReadDummyBytes(1);
  // Version 1 blocks hold no optimiser controls; the settings NewProject put there then remain.
  if (S.CurrentBlockVersion() >= 2) StreamReader_OptimizerCtrlRec(S, FOptimizerCtrl);
  S.ReadBoolean(FDoShadow, 3);
  S.ReadZahl(FHeadroom, 4);
  S.ReadEnd();
}

void TKOSimul::NewProject() {
  FVenueItems.Clear();
  FIsOptimized = false;
  // Cleared here as well because Setup_Dll returns before touching it when there is no engine
  // binding.
  FKolvarDllOK = false;
  FHeadroom = 0.0;
  FOptimizerCtrl = Get_DefaultOptimizerCtrl();
  FDoShadow = Get_ContourDoShadow();
  Setup_Dll();
}

void TKOSimul::AfterLoad() {
  // Saved because both Update_DllSpeaker and Reset_Optimizing set the headroom to 0, which would
  // lose the value just loaded.
  const double headroom = FHeadroom;
  Update_DllSpeaker();
  // The same reference point as every edit, so that saving and loading never swaps the ends of an item.
  VenueItem_CorrectForConcaveness(FSpeakerItem->Get_TopRadPoint());
  Reset_Optimizing();
  FHeadroom = headroom;
}

// ---------------------------------------------------------------------------------------------------------------
// Venue items

void TKOSimul::VenueItem_Add(const TKOVenueItemRec& aValues) {
  // The record is stored as given; the item is oriented by the next
  // VenueItem_CorrectForConcaveness or VenueItem_SetValues.
  FVenueItems.Add(std::make_unique<TKOVenueItem>(aValues));
}

void TKOSimul::VenueItem_Insert(int32_t AtIndex, const TKOVenueItemRec& aValues) {
  // An index equal to the count is allowed and appends: with 3 items, 0 to 3 are accepted.
  if (AtIndex < 0 || AtIndex > VenueItem_Count()) throw ERangeError();
  FVenueItems.Insert(AtIndex, std::make_unique<TKOVenueItem>(aValues));
}

void TKOSimul::VenueItem_Delete(int32_t Index) {
  (void)Item(Index);  // ERangeError outside the list
  FVenueItems.FreeObject(Index);
}

void TKOSimul::VenueItem_SetValues(int32_t Index, const TKOVenueItemRec& aValues) {
  TKOVenueItem& item = Item(Index);
  item.SetValues(aValues);
  item.Update_Orientation(FSpeakerItem->Get_TopRadPoint());
}

TKOVenueItemRec TKOSimul::VenueItem_GetValues(int32_t Index) const { return Item(Index).Values(); }

void TKOSimul::VenueItem_SetLabelStr(int32_t Index, const std::string& aLabel) {
  TKOVenueItem& item = Item(Index);
  TKOVenueItemRec values = item.Values();
  values.LabelStr = aLabel;
  // No orientation step is needed here, since the geometry is unchanged.
  item.SetValues(values);
}

std::string TKOSimul::VenueItem_GetLabelStr(int32_t Index) const { return Item(Index).Values().LabelStr; }

void TKOSimul::VenueItem_Set_CDID(int32_t Index, int64_t aID) { Item(Index).SetCDID(aID); }

int64_t TKOSimul::VenueItem_Get_CDID(int32_t Index) const { return Item(Index).CDID(); }

void TKOSimul::VenueItem_Select(int32_t Index) {
  for (int32_t i = 0; i < VenueItem_Count(); ++i) Item(i).SetIsSelected(i == Index);
}

bool TKOSimul::VenueItem_IsSelected(int32_t Index) const { return Item(Index).IsSelected(); }

bool TKOSimul::VenueItem_Tag(int32_t Index) const { return Item(Index).Tag(); }

void TKOSimul::VenueItem_CorrectForConcaveness(const T2Vector& aSpeakerTopRadPoint) {
  for (int32_t i = 0; i < VenueItem_Count(); ++i) Item(i).Update_Orientation(aSpeakerTopRadPoint);
}

TKOVenueItemDrawRec TKOSimul::VenueItem_Get_DrawParams(int32_t Index) const {
  return Item(Index).Get_DrawParams(Index);
}

// ---------------------------------------------------------------------------------------------------------------
// Column

void TKOSimul::SpeakerItem_SetValues(const TKOSpeakerItemRec& aValues) {
  // Compared before SetValues overwrites the old type.
  const bool typeChanged = aValues.SpeakerType != FSpeakerItem->Values().SpeakerType;
  FSpeakerItem->SetValues(aValues);
  // Moving or tilting the column can put its top point on the other side of an item, so every item
  // is oriented again, whether or not the type changed.
  VenueItem_CorrectForConcaveness(FSpeakerItem->Get_TopRadPoint());
  if (typeChanged) {
    Update_DllSpeaker();
    Reset_Optimizing();
  }
}

bool TKOSimul::GetMaxExtensions(T2Vector& aMinPos, double& Wmax, double& Hmax) const {
  // Starting at the origin means the minimum is never positive. An item from (-2, 1) to (10, 3)
  // gives (-2, 0), and raises Wmax to at least 10 and Hmax to at least 3.
  aMinPos = T2Vector{0.0, 0.0};
  FSpeakerItem->GetMaxExtensions(Wmax, Hmax);
  for (int32_t i = 0; i < VenueItem_Count(); ++i) {
    const TKOVenueItemRec& v = Item(i).Values();
    for (const T2Vector& P : {v.Pos10, v.Pos20}) {
      Wmax = std::max(Wmax, std::fabs(P.x));
      Hmax = std::max(Hmax, std::fabs(P.y));
      aMinPos.x = std::min(aMinPos.x, P.x);
      aMinPos.y = std::min(aMinPos.y, P.y);
    }
  }
  return VenueItem_Count() > 0;
}

double TKOSimul::GetMaxExtension() const {
  T2Vector minPos;
  // Both must start at 0, because the calls below only raise them.
  double w = 0.0;
  double h = 0.0;
  GetMaxExtensions(minPos, w, h);
  return std::max(w, h);
}

// ---------------------------------------------------------------------------------------------------------------
// Engine

double TKOSimul::Get_DllHeight() const { return Display_ToMeter(FSpeakerItem->Get_RadPoint().y); }

// Without a binding the state stays as it was. Otherwise everything derived from the engine is
// cleared first, so a failed check leaves FKolvarDllOK false and no frequencies.
void TKOSimul::Setup_Dll() {
  TKolvar_Dll* dll = KolvarDll();
  if (dll == nullptr) return;
  FBaseFrequsNum = 0;
  FKolvarDllOK = false;
  FDllChecked = false;
  FIsOptimized = false;
  FHeadroom = 0.0;
  const bool checked = Run_KolvarStep(*dll, [&] {
    if (!dll->Initial_Check()) throw EKODll("Initial_Check");
  });
  if (!checked) return;
  FDllChecked = true;
  Update_DllSpeaker();
}

void TKOSimul::Update_DllSpeaker() {
  TKolvar_Dll* dll = KolvarDll();
  if (dll == nullptr) return;
  // Zeroed before the step and set again only after its last check, so a failure at any point
  // leaves 0. That is why the result of Run_KolvarStep can be ignored here.
  FBaseFrequsNum = 0;
  FIsOptimized = false;
  FHeadroom = 0.0;
  Run_KolvarStep(*dll, [&] {
    if (!dll->Set_Speaker(FSpeakerItem->Values().SpeakerType)) throw EKODll("Set_Speaker");
    int32_t count = 0;
    if (!dll->Get_Frequencies(kBaseFrequsSize, FBaseFrequs, count)) throw EKODll("Get_Frequencies");
    // A count the buffer cannot hold would leave the list unwritten.
    if (count < 1 || count > kBaseFrequsSize) throw EKODll("Get_Frequencies");
    FBaseFrequsNum = count;
  });
  // The engine designs for the column shown only while its model is loaded: a model whose archive is missing or
  // damaged is never designed with the frequencies or filters of the one before, and a model that loads after
  // such a failure can be designed with again.
  FKolvarDllOK = FDllChecked && FBaseFrequsNum > 0;
}

void TKOSimul::Reset_Optimizing() {
  FIsOptimized = false;
  FHeadroom = 0.0;
  Update_VenueCorrections();
}

// Starts from the full item each time, so repeated calls do not cut an item further. With a
// vertical face at x = 0 looking towards positive x, an item from (-2, 0) to (6, 0) keeps the part
// from x = 0 to 6; one lying wholly behind the face is marked as in shadow and not cut.
void TKOSimul::Update_VenueCorrections() {
  T2Vector Pa, Pb, P0, N;
  FSpeakerItem->Get_FaceVectorParams(Pa, Pb, P0, N);
  const T2Vector Pba = Vec2_Sub(Pb, Pa);
  for (int32_t i = 0; i < VenueItem_Count(); ++i) {
    TKOVenueItem& item = Item(i);
    item.ResetCorrectionValues();
    item.CheckInShadow(P0, N);
    if (!item.Values().IsInShadow) item.CorrectOnSpeakerVector(Pa, Pba, P0, N);
  }
}

// Relies on the shadow flags, so Update_VenueCorrections has to run first, as Optimizer_Prepare
// does.
bool TKOSimul::Get_DllVenueItems(TKODll_VenueItemVector& aItems) {
  aItems.clear();
  const bool implicit = FOptimizerCtrl.Implicit_DontCare;
  for (int32_t i = 0; i < VenueItem_Count(); ++i) {
    TKOVenueItem& item = Item(i);
    const TKOVenueItemRec& v = item.Values();
    // With implicit don't-care every unlisted place is don't-care, so silent items are passed; without it every
    // unlisted place counts as silent, so don't-care items are passed.
    const bool tagged = !v.IsInShadow && (v.VenueType == vet_SPL || (implicit && v.VenueType == vet_Silent) ||
                                          (!implicit && v.VenueType == vet_DontCare));
    // Written for rejected items too, so a tag from an earlier selection does not survive.
    item.SetTag(tagged);
    if (tagged) aItems.push_back(item.Get_DllVenueItemParams());
  }
  return !aItems.empty();
}

void TKOSimul::Optimizer() {
  OptimizerJob job;
  if (!Optimizer_Prepare(job)) return;
  Optimizer_Result(Optimizer_Call(job));
}

bool TKOSimul::Optimizer_Prepare(OptimizerJob& aJob) {
  TKolvar_Dll* dll = KolvarDll();
  if (dll == nullptr || !Can_Optimize()) return false;
  bool haveItems = false;
  const bool ran = Run_KolvarStep(*dll, [&] {
    aJob.ImplicitDontCare = FOptimizerCtrl.Implicit_DontCare ? 1.0 : 0.0;
    // Filling holes applies only without implicit don't-care.
    aJob.FillHoles = FOptimizerCtrl.FillHoles && !FOptimizerCtrl.Implicit_DontCare ? 1.0 : 0.0;
    aJob.MasterBeta = FOptimizerCtrl.MasterBeta;
    aJob.Height = Get_DllHeight();
    aJob.Alpha = FSpeakerItem->Values().Angle;
    // A distance in display units, like the geometry it comes from. The time-alignment point is
    // built with it and converted to metres only afterwards, so L itself must not be converted.
    const double L = VenueItem_Count() > 0 ? GetMaxExtension() : 2.0;
    const T2Vector ta = Vec_DisplayToMeter(FSpeakerItem->Get_TimeAlignPoint(L));
    aJob.Xta = ta.x;
    aJob.Yta = ta.y;
    Update_VenueCorrections();
    haveItems = Get_DllVenueItems(aJob.Items);
    // The records arrive in display units and are converted in place, exactly once; Optimizer_Call
    // passes them on unchanged.
    if (haveItems) DllVenueItems_DisplayToMeter(static_cast<int32_t>(aJob.Items.size()), aJob.Items);
  });
  // Both are needed: the step may fail, or it may succeed with every item in shadow or of a type
  // that is not passed.
  return ran && haveItems;
}

// Static and without access to the model, so it can run on a worker while the model is being
// edited. An Exception becomes an outcome with its text instead of leaving the worker.
TKOSimul::OptimizerOutcome TKOSimul::Optimizer_Call(const OptimizerJob& aJob) {
  OptimizerOutcome out;
  TKolvar_Dll* dll = KolvarDll();
  if (dll == nullptr) {
    out.Error = "Optimizer";
    return out;
  }
  try {
    out.OK = dll->Optimizer(aJob.Height, aJob.Alpha, static_cast<int32_t>(aJob.Items.size()), aJob.Items, aJob.Xta,
                            aJob.Yta, aJob.ImplicitDontCare, aJob.MasterBeta, aJob.FillHoles);
    if (!out.OK) out.Error = dll->Get_Error();
  } catch (const Exception& e) {
    out.OK = false;
    out.Error = e.Message();
  }
  return out;
}

void TKOSimul::Optimizer_Result(const OptimizerOutcome& aOutcome) {
  if (aOutcome.OK) {
    FIsOptimized = true;
    return;
  }
  // FIsOptimized is left alone on failure, so an earlier successful run still counts.
  platform::Hook_ShowErrorMessage(Format_KolvarLibError(aOutcome.Error).c_str());
}
