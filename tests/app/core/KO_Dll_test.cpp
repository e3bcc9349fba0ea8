/*
 * Tests the binding to the engine library: how it is found, started and closed, and how texts,
 * numbers and arrays cross it. Most tests program a stub engine through State(), bind it, call it
 * through KolvarDll() and read back from State() what arrived. The stub is reachable before
 * Bind(), which matters because a status for the start has to be set before the binding asks for
 * it. KolvarDll() is null while nothing is bound, so tests check it before they use it. The last
 * test binds the built engine instead.
 */
#include "KO_Dll.h"

#include <cfenv>
#include <cmath>
#include <cstring>

#include <gtest/gtest.h>

#include "AppCoreTestSupport.h"
#include "CwdGuard.h"

namespace {

using appcoretest::AppCoreTest;
using appcoretest::ShownErrors;
using appcoretest::StubEngine;
using appcoretest::TempFolder;

class KO_DllTest : public AppCoreTest {};

// Runs through three failures: no library in the folder, a library that lacks an export, and a
// start that reports -2. The messages add up over the test, so the expected list follows the order
// of the blocks.
TEST_F(KO_DllTest, BindingFailuresShowTheFixedTextsAndLeaveNoBinding) {
  TempFolder empty;
  Create_KolvarDll(empty.Folder());
  EXPECT_EQ(KolvarDll(), nullptr);

  StubEngine withoutGreens("libfake_kolvar_nogreens.so");
  ASSERT_TRUE(withoutGreens.Loaded());
  withoutGreens.Bind();
  EXPECT_EQ(KolvarDll(), nullptr);
  // No start was attempted, so the exports must all be found before the engine is initialised.
  EXPECT_EQ(withoutGreens.State().calls[fakekolvar::kCallMatLabInit], 0);

  StubEngine failingInit;
  ASSERT_TRUE(failingInit.Loaded());
  failingInit.State().matLabInitStatus = -2;
  failingInit.Bind();
  EXPECT_EQ(KolvarDll(), nullptr);
  // An engine whose start failed is still closed, once.
  EXPECT_EQ(failingInit.State().calls[fakekolvar::kCallMatLabClose], 1);

  EXPECT_EQ(ShownErrors(), (std::vector<std::string>{"KODll error creating: Loading libKolvar_Dll.so",
                                                     "KODll error creating: KODll error: GetProcAddress",
                                                     "KODll error creating: MatLabInit"}));
}

TEST_F(KO_DllTest, ALibraryIsNeverLoadedByABareName) {
  StubEngine stub;
  ASSERT_TRUE(stub.Loaded());
  // The stub lies in the current folder; an empty program folder would make its name a bare one.
  const platform::CwdGuard inStubFolder(stub.Folder());
  Create_KolvarDll("");
  EXPECT_EQ(KolvarDll(), nullptr);
  // A folder given relative to the current one is refused too, although the stub lies there and
  // could be opened. The zero count below shows that it was not started either way.
  Create_KolvarDll("./");
  EXPECT_EQ(KolvarDll(), nullptr);
  EXPECT_EQ(stub.State().calls[fakekolvar::kCallMatLabInit], 0);
  EXPECT_EQ(ShownErrors(), (std::vector<std::string>(2, "KODll error creating: Loading libKolvar_Dll.so")));
}

TEST_F(KO_DllTest, MatLabInitStatusesOtherThanFailureBindTheLibrary) {
  StubEngine stub;
  ASSERT_TRUE(stub.Loaded());
  // Status 0 is not the stub's usual 1, yet it must bind; the failure test above uses -2.
  stub.State().matLabInitStatus = 0;
  stub.Bind();
  ASSERT_NE(KolvarDll(), nullptr);
  EXPECT_TRUE(ShownErrors().empty());
  Create_KolvarDll(stub.Folder());  // bound already: nothing happens
  // The count is still 1 after the second Create_KolvarDll, so a live binding is neither started
  // again nor replaced.
  EXPECT_EQ(stub.State().calls[fakekolvar::kCallMatLabInit], 1);
  Free_KolvarDll();
  EXPECT_EQ(KolvarDll(), nullptr);
  EXPECT_EQ(stub.State().calls[fakekolvar::kCallMatLabClose], 1);
}

TEST_F(KO_DllTest, ErrorTextIsCutToTheBuffer) {
  StubEngine stub;
  ASSERT_TRUE(stub.Loaded());
  stub.Bind();
  ASSERT_NE(KolvarDll(), nullptr);
  EXPECT_EQ(KolvarDll()->Get_Error(), "");
  // The stub fills the buffer without a terminator for a text this long, so the end after 1023
  // characters has to come from the binding.
  std::memset(stub.State().errorText, 'e', 2000);
  stub.State().errorText[2000] = '\0';
  EXPECT_EQ(KolvarDll()->Get_Error(), std::string(1023, 'e'));
  // strcpy ends the text after four characters, so the remaining e's no longer count. The single
  // byte E9 is not valid UTF-8 and must come back as the two bytes C3 A9.
  std::strcpy(stub.State().errorText, "caf\xE9");  // Windows-1252 from an old engine
  EXPECT_EQ(KolvarDll()->Get_Error(), "caf\xC3\xA9");
}

TEST_F(KO_DllTest, CallsRunInTheProgramFolderAndLeaveTheCallersStateAlone) {
  StubEngine stub;
  ASSERT_TRUE(stub.Loaded());
  stub.Bind();
  ASSERT_NE(KolvarDll(), nullptr);
  TempFolder elsewhere;
  const platform::CwdGuard startedElsewhere(elsewhere.Folder());
  const std::string before = platform::CurrentFolder();
  // From here the stub leaves upward rounding and a raised divide-by-zero flag behind in Optimizer
  // and Greens.
  stub.State().disturbFpEnv = true;
  // The flags are cleared and the rounding set before the calls, so whatever differs afterwards
  // was let through by the binding.
  std::feclearexcept(FE_ALL_EXCEPT);
  std::fesetround(FE_TONEAREST);
  TKODll_VenueItemVector none;
  EXPECT_TRUE(KolvarDll()->Optimizer(1.0, 0.0, 0, none, 0.0, 0.0, 0.0, 1.0, 0.0));
  EXPECT_EQ(std::fegetround(), FE_TONEAREST);
  EXPECT_EQ(std::fetestexcept(FE_ALL_EXCEPT), 0);
  // getcwd gives no trailing slash while Folder() has one. The check stands before the next engine
  // call because each call overwrites lastCwd.
  EXPECT_EQ(std::string(stub.State().lastCwd) + "/", stub.Folder());
  EXPECT_EQ(platform::CurrentFolder(), before);
  const TZahlVector x{1.0}, y{2.0};
  // One point at positions 0 to 2 needs three values.
  TZahlVector h(3);
  double headroom = 0.0;
  EXPECT_TRUE(KolvarDll()->Greens(1.0, 0.0, x, y, 0, 2, h, headroom));
  EXPECT_EQ(std::fegetround(), FE_TONEAREST);
  EXPECT_EQ(std::fetestexcept(FE_ALL_EXCEPT), 0);
  EXPECT_EQ(platform::CurrentFolder(), before);
  EXPECT_TRUE(KolvarDll()->Initial_Check());
  EXPECT_EQ(platform::CurrentFolder(), before);
}

TEST_F(KO_DllTest, ModelNumbersOfTheSpeakerTypes) {
  StubEngine stub;
  ASSERT_TRUE(stub.Loaded());
  stub.Bind();
  ASSERT_NE(KolvarDll(), nullptr);
  // The number sent is the type plus 1, except that types 7 and 8 change places: 7 is sent as 9
  // and 8 as 8.
  const double expected[] = {1, 2, 3, 4, 5, 6, 7, 9, 8, 10, 11};
  for (int32_t t = 0; t < 11; ++t) {
    EXPECT_TRUE(KolvarDll()->Set_Speaker(static_cast<TKOSpeakerTypes>(t)));
    EXPECT_EQ(stub.State().lastSpeakerType, expected[t]) << t;
  }
  stub.State().setSpeakerStatus = -1;
  EXPECT_FALSE(KolvarDll()->Set_Speaker(spt_Vantu8));
}

TEST_F(KO_DllTest, ArraysCrossFieldMajorAndPositionsFromOne) {
  StubEngine stub;
  ASSERT_TRUE(stub.Loaded());
  stub.Bind();
  ASSERT_NE(KolvarDll(), nullptr);
  const TKODll_VenueItemVector items{{1, 2, 3, 4, 86, 74, 1}, {11, 12, 13, 14, 80, 70, 0}};
  EXPECT_TRUE(KolvarDll()->Optimizer(1.5, 3.0, 2, items, 7.0, 8.0, 1.0, 0.5, 0.0));
  // A reference to the live block, so the checks after Greens and Write_Files see the values of
  // those later calls.
  const fakekolvar::FakeKolvarState& s = stub.State();
  EXPECT_EQ(s.optNumItems, 2);
  EXPECT_EQ(s.optNumFields, 7);
  // Field by field, with both items side by side in each: value k belongs to item k % 2 and field
  // k / 2, so k = 5 is the third field of the second item, 13.
  const double packed[] = {1, 11, 2, 12, 3, 13, 4, 14, 86, 80, 74, 70, 1, 0};
  for (int k = 0; k < 14; ++k) EXPECT_EQ(s.optValues[k], packed[k]) << k;
  EXPECT_EQ((TZahlVector{s.optHeight, s.optAlpha, s.optXta, s.optYta, s.optImplicit, s.optMasterBeta}),
            (TZahlVector{1.5, 3.0, 7.0, 8.0, 1.0, 0.5}));
  // Three items are announced but the vector holds two, so the call is refused.
  EXPECT_THROW((void)KolvarDll()->Optimizer(1.5, 3.0, 3, items, 7.0, 8.0, 1.0, 0.5, 0.0), ERangeError);

  const TZahlVector x{0.5, 1.5}, y{2.5, 3.5};
  TZahlVector h(6);
  double headroom = 0.0;
  stub.State().headroom = 4.25;
  // Positions 3 to 5 count from 0 here and reach the engine as 4 to 6. The stub's base and slopes
  // are 0, so each of the two points gets 4, 5, 6.
  EXPECT_TRUE(KolvarDll()->Greens(1.5, 3.0, x, y, 3, 5, h, headroom));
  EXPECT_EQ(s.greensIndex1, 4.0);
  EXPECT_EQ(s.greensIndex2, 6.0);
  EXPECT_EQ(s.greensNumPoints, 2);
  EXPECT_EQ(h, (TZahlVector{4, 5, 6, 4, 5, 6}));
  EXPECT_EQ(headroom, 4.25);
  // Two points at three positions need six places. The Greens count stays at 1, so the size is
  // checked before the engine is entered.
  TZahlVector small(5);
  EXPECT_THROW((void)KolvarDll()->Greens(1.5, 3.0, x, y, 3, 5, small, headroom), ERangeError);
  EXPECT_EQ(stub.State().calls[fakekolvar::kCallGreens], 1);

  // The path is UTF-8 and must arrive byte for byte, unlike the error text, which is converted.
  EXPECT_TRUE(KolvarDll()->Write_Files("/tmp/filt\xC3\xA9rs/", "x"));
  EXPECT_STREQ(s.writePath, "/tmp/filt\xC3\xA9rs/");
  EXPECT_STREQ(s.writeName, "x");
}

// The built engine, from a process whose working folder is another one.
TEST_F(KO_DllTest, RealEngineAnswersFromItsProgramFolder) {
  TempFolder elsewhere;
  const platform::CwdGuard startedElsewhere(elsewhere.Folder());
  const std::string before = platform::CurrentFolder();
  Create_KolvarDll(appcoretest::RealEngineFolder());
  ASSERT_NE(KolvarDll(), nullptr) << (ShownErrors().empty() ? "" : ShownErrors().front());
  EXPECT_TRUE(KolvarDll()->Initial_Check());
  EXPECT_EQ(platform::CurrentFolder(), before);
  EXPECT_TRUE(KolvarDll()->Set_Speaker(spt_Vantu8));
  TZahlVector freqs;
  int32_t n = 0;
  EXPECT_TRUE(KolvarDll()->Get_Frequencies(215, freqs, n));
  EXPECT_EQ(platform::CurrentFolder(), before);
  // Stops here on another count, as freqs[214] below relies on it.
  ASSERT_EQ(n, 215);
  EXPECT_NEAR(freqs[0], 50.0, 1e-9);
  EXPECT_NEAR(freqs[214], 24000.0, 1e-6);
}

}  // namespace
