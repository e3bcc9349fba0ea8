/*
 * Checks how the simulation model cuts venue items at the speaker's face, chooses which of them go
 * to the engine library, and reacts to the engine's answers. A test adds items, triggers the step
 * under test, then compares the stored items or the inputs the stub engine recorded. The stub's
 * state is shared with the test: a status and error text must be set before the call they are
 * meant to fail. The last test binds the built engine instead.
 */
#include "KO_Simul.h"

#include <gtest/gtest.h>

#include "AppCoreTestSupport.h"

namespace {

using appcoretest::AppCoreTest;
using appcoretest::MakeVenueItem;
using appcoretest::ShownErrors;
using appcoretest::StubEngine;

class KO_SimulTest : public appcoretest::StubModelTest {};

TEST_F(KO_SimulTest, SetUpReadsTheFrequencyList) {
  EXPECT_TRUE(model_->KolvarDllOK());
  EXPECT_EQ(model_->BaseFrequsNum(), 215);
  EXPECT_EQ(model_->BaseFrequs()[0], 50.0);
  EXPECT_FALSE(model_->IsOptimized());
  EXPECT_FALSE(model_->Can_Optimize());  // no venue item yet
  model_->Optimizer();
  EXPECT_EQ(Calls(fakekolvar::kCallOptimizer), 0);

  // A failed initial check has to undo the earlier good set-up: the 215 frequencies go back to 0
  // and the engine's text is shown behind the library prefix.
  stub_.State().initialCheckStatus = -1;
  std::strcpy(stub_.State().errorText, "no archives");
  model_->Setup_Dll();
  EXPECT_FALSE(model_->KolvarDllOK());
  EXPECT_EQ(model_->BaseFrequsNum(), 0);
  EXPECT_EQ(ShownErrors(), (std::vector<std::string>{"KolvarLib: no archives"}));
}

TEST_F(KO_SimulTest, AnItemCrossingTheFaceLineIsCut) {
  model_->VenueItem_Add(MakeVenueItem(vet_SPL, {-1.0, -1.0}, {3.0, -1.0}));
  model_->Reset_Optimizing();
  const TKOVenueItemRec v = model_->VenueItem_GetValues(0);
  EXPECT_FALSE(v.IsInShadow);
  EXPECT_TRUE(v.IsCut);
  // The item enters at x = -1 and its kept part begins at 0.001, slightly in front of x = 0. Pos10
  // keeps the end as entered, Pos11 holds the cut one.
  EXPECT_NEAR(v.Pos11.x, 0.001, 1e-15);
  EXPECT_EQ(v.Pos11.y, -1.0);
  EXPECT_EQ(v.Pos21, (T2Vector{3.0, -1.0}));
  const TKOVenueItemDrawRec d = model_->VenueItem_Get_DrawParams(0);
  EXPECT_EQ(d.P1, v.Pos11);
  EXPECT_EQ(d.P2, v.Pos21);
  // P1s to P2s is the piece that was cut off, from the entered end to the cut point, so both
  // pieces meet at Pos11 without a gap.
  EXPECT_EQ(d.P1s, v.Pos10);
  EXPECT_EQ(d.P2s, v.Pos11);
}

TEST_F(KO_SimulTest, AnItemBehindTheFaceIsInShadowAndNeverPassed) {
  model_->VenueItem_Add(MakeVenueItem(vet_SPL, {-3.0, -1.0}, {-0.5, -1.0}));
  model_->VenueItem_Add(MakeVenueItem(vet_NotUsed, {1.0, -1.0}, {5.0, -1.0}));
  model_->Optimizer();
  const TKOVenueItemRec v = model_->VenueItem_GetValues(0);
  EXPECT_TRUE(v.IsInShadow);
  EXPECT_FALSE(v.IsCut);
  EXPECT_FALSE(model_->VenueItem_Tag(0));
  EXPECT_FALSE(model_->VenueItem_Tag(1));
  // Nothing left for the optimiser: no engine call, no message, not optimised.
  EXPECT_EQ(Calls(fakekolvar::kCallOptimizer), 0);
  EXPECT_TRUE(ShownErrors().empty());
  EXPECT_FALSE(model_->IsOptimized());
}

TEST_F(KO_SimulTest, SelectionForTheOptimiser) {
  struct Row {
    bool implicit;
    TKOVenueTypes type;
    bool passed;
  };
  // The implicit flag swaps two types: without it DontCare is passed and Silent left out, with it
  // Silent is passed and DontCare left out. SPL goes through and NotUsed stays out either way.
  const Row rows[] = {{false, vet_SPL, true},      {false, vet_Silent, false}, {false, vet_DontCare, true},
                      {false, vet_NotUsed, false}, {true, vet_SPL, true},      {true, vet_Silent, true},
                      {true, vet_DontCare, false}, {true, vet_NotUsed, false}};
  for (const Row& row : rows) {
    SCOPED_TRACE(testing::Message() << row.implicit << " " << row.type);
    model_->NewProject();
    model_->SetOptimizerCtrl(TKOOptimizerCtrlRec{row.implicit, 1.0, false});
    model_->VenueItem_Add(MakeVenueItem(row.type, {1.0, 0.0}, {5.0, -1.0}, 90.0, 80.0));
    model_->Update_VenueCorrections();
    TKODll_VenueItemVector items;
    EXPECT_EQ(model_->Get_DllVenueItems(items), row.passed);
    EXPECT_EQ(model_->VenueItem_Tag(0), row.passed);
    if (row.passed) {
      ASSERT_EQ(items.size(), 1u);
      // The record holds both x values before the y values, so (1, 0) to (5, -1) becomes 1, 5, 0,
      // -1. The last field is 1 for SPL only; a passed Silent or DontCare item gets 0.
      EXPECT_EQ(items[0], (TKODll_VenueItemRec{1.0, 5.0, 0.0, -1.0, 90.0, 80.0, row.type == vet_SPL ? 1.0 : 0.0}));
    }
  }
}

TEST_F(KO_SimulTest, OptimiserGetsMetresAndTheTiltUnconverted) {
  Set_CurrentUnitType(kou_Feet);
  model_->SpeakerItem_SetValues(TKOSpeakerItemRec{spt_Vantu8, T2Vector{0.0, 10.0}, 5.0});
  model_->VenueItem_Add(MakeVenueItem(vet_SPL, {2.0, 1.0}, {20.0, 1.0}));
  model_->VenueItem_Add(MakeVenueItem(vet_DontCare, {20.0, 3.0}, {30.0, 3.0}));
  model_->SetOptimizerCtrl(TKOOptimizerCtrlRec{false, 0.5, true});
  ASSERT_TRUE(model_->Can_Optimize());
  model_->Optimizer();
  ASSERT_TRUE(model_->IsOptimized());
  const fakekolvar::FakeKolvarState& s = stub_.State();
  EXPECT_EQ(s.optNumItems, 2);
  const double ft = 0.3048;
  // The values are packed field by field, not item by item: field f of item i sits at 2 * f + i.
  // The second item's x2 (f = 1, i = 1) is therefore at index 3, 30 ft. Levels and the SPL flag
  // are not scaled.
  const double packed[] = {2 * ft, 20 * ft, 20 * ft, 30 * ft, 1 * ft, 3 * ft, 1 * ft, 3 * ft, 86, 86, 74, 74, 1, 0};
  for (int k = 0; k < 14; ++k) EXPECT_DOUBLE_EQ(s.optValues[k], packed[k]) << k;
  EXPECT_DOUBLE_EQ(s.optHeight, 10 * ft);
  EXPECT_EQ(s.optAlpha, 5.0);
  EXPECT_EQ(s.optMasterBeta, 0.5);
  EXPECT_EQ(s.optImplicit, 0.0);
  EXPECT_EQ(s.optFillHoles, 1.0);
  // Time alignment: middle of the face plus the largest extension (30 ft) along the normal, in metres.
  const TKOSpeakerItem& column = model_->SpeakerItem();
  // 30 is the largest x an item reaches. The point is worked out in display units, so it is
  // converted to metres only for the comparison.
  const T2Vector ta = column.Get_TimeAlignPoint(30.0);
  EXPECT_DOUBLE_EQ(s.optXta, ta.x * ft);
  EXPECT_DOUBLE_EQ(s.optYta, ta.y * ft);

  // Filling holes only without implicit don't-care.
  model_->SetOptimizerCtrl(TKOOptimizerCtrlRec{true, 0.5, true});
  model_->Optimizer();
  EXPECT_EQ(s.optImplicit, 1.0);
  EXPECT_EQ(s.optFillHoles, 0.0);
}

TEST_F(KO_SimulTest, FailedOptimiserShowsTheLibraryText) {
  model_->VenueItem_Add(MakeVenueItem(vet_SPL, {2.0, 0.0}, {20.0, 0.0}));
  stub_.State().optimizerStatus = -1;
  std::strcpy(stub_.State().errorText, "At least one VI is out of sight.");
  model_->Optimizer();
  EXPECT_FALSE(model_->IsOptimized());
  EXPECT_EQ(ShownErrors(), (std::vector<std::string>{"KolvarLib: At least one VI is out of sight."}));
}

TEST_F(KO_SimulTest, TiltKeepsTheOptimisationAndATypeChangeReloads) {
  model_->VenueItem_Add(MakeVenueItem(vet_SPL, {2.0, 0.0}, {20.0, 0.0}));
  model_->Optimizer();
  ASSERT_TRUE(model_->IsOptimized());
  const int frequencyCalls = Calls(fakekolvar::kCallGetFrequencies);
  model_->SpeakerItem_SetValues(TKOSpeakerItemRec{spt_Vantu8, T2Vector{0.0, 0.5}, -10.0});
  EXPECT_TRUE(model_->IsOptimized());
  EXPECT_EQ(Calls(fakekolvar::kCallGetFrequencies), frequencyCalls);
  model_->SpeakerItem_SetValues(TKOSpeakerItemRec{spt_Vantu56, T2Vector{0.0, 0.5}, -10.0});
  EXPECT_FALSE(model_->IsOptimized());
  EXPECT_EQ(Calls(fakekolvar::kCallGetFrequencies), frequencyCalls + 1);
  // The engine has its own type numbers: spt_Vantu56 has ordinal 7 but is sent as 9, so the
  // enumeration value must not be passed on directly.
  EXPECT_EQ(stub_.State().lastSpeakerType, 9.0);
  EXPECT_TRUE(model_->KolvarDllOK());
}

TEST_F(KO_SimulTest, EditingOrientsItemsTowardsTheColumnTop) {
  model_->SpeakerItem_SetValues(TKOSpeakerItemRec{spt_Vantu8, T2Vector{0.0, 2.0}, 0.0});
  // Floor entered from far to near: the ends change places so that the normal points up to the column.
  model_->VenueItem_Add(TKOVenueItemRec{});
  model_->VenueItem_SetValues(0, MakeVenueItem(vet_SPL, {10.0, 0.0}, {2.0, 0.0}, 80.0, 70.0));
  TKOVenueItemRec v = model_->VenueItem_GetValues(0);
  EXPECT_EQ(v.Pos10, (T2Vector{2.0, 0.0}));
  EXPECT_EQ(v.Pos20, (T2Vector{10.0, 0.0}));
  EXPECT_EQ(v.SPL1, 80.0);  // the levels stay
  EXPECT_FALSE(v.IsCeiling);
  EXPECT_FALSE(v.IsReflector);
  // A wall steeper than 45 degrees facing the column is a reflector; a ceiling above it (and a plumb wall, whose
  // normal has no upward part) counts as a ceiling and a reflector.
  model_->VenueItem_SetValues(0, MakeVenueItem(vet_SPL, {8.0, 0.0}, {8.5, 5.0}));
  // The wall rises 5 over a run of 0.5, about 84 degrees. Its normal towards the column still
  // points slightly upwards, which keeps it from counting as a ceiling.
  v = model_->VenueItem_GetValues(0);
  EXPECT_TRUE(v.IsReflector);
  EXPECT_FALSE(v.IsCeiling);
  model_->VenueItem_SetValues(0, MakeVenueItem(vet_SPL, {1.0, 6.0}, {9.0, 6.0}));
  v = model_->VenueItem_GetValues(0);
  EXPECT_TRUE(v.IsCeiling);
  EXPECT_TRUE(v.IsReflector);
  model_->VenueItem_SetValues(0, MakeVenueItem(vet_SPL, {8.0, 0.0}, {8.0, 5.0}));
  v = model_->VenueItem_GetValues(0);
  EXPECT_TRUE(v.IsCeiling);
  EXPECT_TRUE(v.IsReflector);
}

TEST_F(KO_SimulTest, ExtensionsHoldTheColumnAndEveryItem) {
  T2Vector minPos{5.0, 5.0};
  double w = 0.0;
  double h = 0.0;
  // Without items the call returns false but still writes all three outputs: the starting (5, 5)
  // is replaced by (0, 0), and the size is that of the Vantu 8 cabinet.
  EXPECT_FALSE(model_->GetMaxExtensions(minPos, w, h));
  EXPECT_EQ(minPos, (T2Vector{0.0, 0.0}));
  EXPECT_DOUBLE_EQ(w, 0.172);
  EXPECT_DOUBLE_EQ(h, 0.839);
  model_->VenueItem_Add(MakeVenueItem(vet_SPL, {-2.0, -1.0}, {12.0, -1.0}));
  model_->VenueItem_Add(MakeVenueItem(vet_SPL, {15.0, 3.0}, {20.0, 4.0}));  // balcony, last
  EXPECT_TRUE(model_->GetMaxExtensions(minPos, w, h));
  EXPECT_EQ(minPos, (T2Vector{-2.0, -1.0}));
  // w and h equal the largest x and y, 20 and 4, not the spans from minPos, which would be 22 and
  // 5.
  EXPECT_EQ(w, 20.0);
  EXPECT_EQ(h, 4.0);
  EXPECT_EQ(model_->GetMaxExtension(), 20.0);
}

TEST_F(KO_SimulTest, ListOperations) {
  model_->VenueItem_Add(MakeVenueItem(vet_SPL, {1, 0}, {2, 0}, 86, 74, "a"));
  model_->VenueItem_Insert(0, MakeVenueItem(vet_Silent, {3, 0}, {4, 0}, 86, 74, "b"));
  model_->VenueItem_SetLabelStr(1, "c");
  model_->VenueItem_Set_CDID(1, 42);
  EXPECT_EQ(model_->VenueItem_GetLabelStr(0), "b");
  EXPECT_EQ(model_->VenueItem_GetLabelStr(1), "c");
  EXPECT_EQ(model_->VenueItem_Get_CDID(1), 42);
  model_->VenueItem_Select(1);
  EXPECT_FALSE(model_->VenueItem_IsSelected(0));
  EXPECT_TRUE(model_->VenueItem_IsSelected(1));
  // An index past the end clears the selection instead of throwing, unlike the reading and
  // inserting calls below.
  model_->VenueItem_Select(5);
  EXPECT_FALSE(model_->VenueItem_IsSelected(1));
  model_->VenueItem_Delete(0);
  EXPECT_EQ(model_->VenueItem_Count(), 1);
  EXPECT_THROW(model_->VenueItem_GetValues(1), ERangeError);
  EXPECT_THROW(model_->VenueItem_Insert(3, TKOVenueItemRec{}), ERangeError);
}

// The built engine has no archive for the placeholder model.
TEST_F(KO_SimulTest, UnknownModelFailsTheSetUpWithTheEnginesText) {
  // The fixture's model is released and its messages are cleared, so that the error list compared
  // at the end holds only what the local model causes.
  model_.reset();
  ShownErrors().clear();
  TKOSimul model;
  model.SpeakerItem_SetValues(TKOSpeakerItemRec{spt_VantuFuture3, T2Vector{0.0, 1.0}, 0.0});
  Create_KolvarDll(appcoretest::RealEngineFolder());
  ASSERT_NE(KolvarDll(), nullptr);
  model.NewProject();
  EXPECT_FALSE(model.KolvarDllOK());
  EXPECT_EQ(ShownErrors(), (std::vector<std::string>{"KolvarLib: Unable to open zip file data."}));
}

}  // namespace
