/*
 * Pins the observable behaviour of the general helpers with GoogleTest: enum ordinals, record
 * sizes, exact message texts, checked floating-point arithmetic, identifiers, the global lock,
 * memory limits and the small conversions built on them. Many tests run a local table of cases
 * through one helper, so a new rule usually means a new row. The tests hold no common fixture, but
 * some touch state that outlives them: the floating-point flags, the identifier counter, the
 * format settings and the committed heap. Those tests therefore measure differences, or set or
 * clear what they need first.
 */
#include "W_Utils.h"

#include <gtest/gtest.h>

#include <atomic>
#include <cfenv>
#include <chrono>
#include <cmath>
#include <cstring>
#include <limits>
#include <thread>

namespace {

// Checking Count together with a late ordinal catches a member inserted in the middle as well as
// one appended. With 42 unit types the last ordinal is 41, so an insertion before
// ut_SpecificResistance breaks both lines.
TEST(EnumOrdinals, StoredOrdinalsAndCountsAreFrozen) {
  EXPECT_EQ(EnumTraits<TUnitTypes>::Count, 42);
  EXPECT_EQ(ut_SCI, 0);
  EXPECT_EQ(ut_Eng, 1);
  EXPECT_EQ(ut_Level, 12);
  EXPECT_EQ(ut_Mach, 31);
  EXPECT_EQ(ut_SpecificResistance, 41);
  EXPECT_EQ(EnumTraits<TAxisTypes>::Count, 13);
  EXPECT_EQ(dat_Date, 12);
  EXPECT_EQ(dat_Po4, 8);
  EXPECT_EQ(EnumTraits<TBodeTypes>::Count, 10);
  EXPECT_EQ(btLevelPhase, 9);
  EXPECT_EQ(EnumTraits<TdBLevelTypes>::Count, 8);
  EXPECT_EQ(dbl_Intensity_1m, 7);
  EXPECT_EQ(EnumTraits<TRectHandleTypes>::Count, 9);
  EXPECT_EQ(grh_LeftCenter, 8);
  EXPECT_EQ(EnumTraits<TInputFieldTypes>::Count, 9);
  EXPECT_EQ(if_Info, 8);
  EXPECT_EQ(EnumTraits<TSpherePartTypes>::Count, 8);
  EXPECT_EQ(EnumTraits<TOrderAxisRotTypes>::Count, 6);
  EXPECT_EQ(oar_xzy, 5);
  // Four bytes is part of the contract: a smaller underlying type would change the size of any
  // record or stream field that holds the enum directly.
  EXPECT_EQ(sizeof(TUnitTypes), 4u);
  EXPECT_EQ(sizeof(TBodeTypes), 4u);
}

TEST(EnumOrdinals, MemberNamesFollowOrdinals) {
  EXPECT_EQ(EnumMemberName(ut_SCI), "ut_SCI");
  EXPECT_EQ(EnumMemberName(ut_MassDensity), "ut_MassDensity");
  EXPECT_EQ(EnumMemberName(ut_SpecificResistance), "ut_SpecificResistance");
  EXPECT_EQ(EnumMemberName(dat_Date), "dat_Date");
  EXPECT_EQ(EnumMemberName(dbl_Sound_Power), "dbl_Sound_Power");
  // 57 is outside the ten ordinals, and the lookup must answer with an empty name instead of
  // indexing past its names.
  EXPECT_EQ(EnumMemberName(static_cast<TBodeTypes>(57)), "");
  // Valid ordinals run from 0 to Count - 1, so 10 and -1 are the nearest values outside and 9 is
  // the last one inside.
  EXPECT_FALSE(IsValidOrdinal<TBodeTypes>(10));
  EXPECT_FALSE(IsValidOrdinal<TBodeTypes>(-1));
  EXPECT_TRUE(IsValidOrdinal<TBodeTypes>(9));
}

TEST(EnumSets, OneByteBitPerOrdinal) {
  // An ordinal is its bit number: bold sets bit 0 and strike-out bit 3, giving 0b1001 = 9.
  // Excluding bold leaves 8.
  TFontStyleSet s{gfsBold, gfsStrikeOut};
  EXPECT_EQ(sizeof(TFontStyleSet), 1u);
  EXPECT_EQ(s.Bits(), 0b1001);
  EXPECT_TRUE(s.Contains(gfsStrikeOut));
  s.Exclude(gfsBold);
  EXPECT_EQ(s.Bits(), 0b1000);
  // 0x80 is bit 7, the highest ordinal of an eight-member enum, so this set uses its byte
  // completely.
  EXPECT_EQ(TSpherePartSet::FromBits(0x80), TSpherePartSet{spt_Oct8});
  // All four styles are in the set, yet the fourth value is expected to be false, so it does not
  // mirror strike-out.
  EXPECT_EQ(FontStyleSet_ToFontStyles(TFontStyleSet{gfsBold, gfsItalic, gfsUnderline, gfsStrikeOut}),
            (FontStyles{true, true, true, false}));
}

TEST(Records, SizesMatchTheStreamLayout) {
  // The sizes are plain sums of 8-byte doubles: 2 for a complex number, 3 for a vector, 9 for a
  // matrix, 3 and 4 vectors for the triangle and the quad. A virtual function or an extra member
  // in one of these records would break the match.
  EXPECT_EQ(sizeof(Complex), 16u);
  EXPECT_EQ(sizeof(T3Vector), 24u);
  EXPECT_EQ(sizeof(T3Matrix), 72u);
  EXPECT_EQ(sizeof(TTriRec), 72u);
  EXPECT_EQ(sizeof(TQuadRec), 96u);
  EXPECT_EQ(sizeof(TPlaneRec), 48u);
  EXPECT_EQ(sizeof(TTriIndexRec), 16u);
  T3Vector v{1, 2, 3};
  // The accessors are other names for the three components in order, not a conversion from
  // Cartesian coordinates: {1, 2, 3} comes back as 1, 2, 3.
  EXPECT_EQ(v.r(), 1);
  EXPECT_EQ(v.theta(), 2);
  EXPECT_EQ(v.Angular(), 3);
  TDualZahl d{4, 5};
  // Index and named member reach the same storage, so a write through d[1] shows in v2.
  d[1] = 6;
  EXPECT_EQ(d.v2, 6);
  // The record starts with three values that differ from the defaults, so a field that the reset
  // left out would show.
  TDataPropRec p{dom_Freq, dbl_Rms, 7};
  DataPropRec_Init(p);
  EXPECT_EQ(p, (TDataPropRec{dom_Other, dbl_Peak, 1.0}));
}

TEST(Exceptions, TextsAreExact) {
  // what() returns a character pointer, so the string comparison is needed; EXPECT_EQ would
  // compare addresses.
  EXPECT_STREQ(EMTSystem(279).what(), "System error at \"279\"");
  EXPECT_EQ(EMTSystem(-5).LineNumber(), -5);
  EXPECT_STREQ(EMTAbort().what(), "The process has been aborted");
  // The class puts "Formula: " in front and leaves the $_0 placeholder as it stands.
  EXPECT_STREQ(ENumParser("Format error ($_0)").what(), "Formula: Format error ($_0)");
  EXPECT_STREQ(EBrokenStream().what(), "File reading error due to a broken data-stream.\r\nPlease contact us.");
  EXPECT_EQ(EStreamError::CannotOpen("/x/y", "No such file").Message(), "Cannot open file \"/x/y\". No such file");
  EXPECT_EQ(EStreamError::CannotCreate("a", "b").Message(), "Cannot create file \"a\". b");
  EXPECT_EQ(EStreamError::SeekNotImplemented().Message(), "Seek not implemented");
  EXPECT_EQ(EConvertError::NotAFloat("1,2x").Message(), "'1,2x' is not a valid floating point value");
  EXPECT_EQ(EMathError::ZeroDivide().Message(), "Floating point division by zero");
  EXPECT_EQ(EMathError::Invalid().Message(), "Invalid floating point operation");
  EXPECT_EQ(EMathError::Overflow().Message(), "Floating point overflow");
  EXPECT_STREQ(EIntOverflow().what(), "Integer overflow");
  EXPECT_STREQ(ERangeError().what(), "Range check error");
  EXPECT_STREQ(EInvalidCast().what(), "Invalid class typecast");
}

TEST(Exceptions, LibraryErrorsAreGeneralExceptionsButSilentAbortIsNot) {
  EXPECT_THROW(throw EMTAbort(), Exception);
  EXPECT_THROW(throw EMTSystem(1), Exception);
  EXPECT_THROW(throw EMathError::Overflow(), Exception);
  // The handler order carries the test. With std::exception caught first, the Exception handler
  // would never be tried and the flag would stay false whatever the base class is.
  bool caughtAsException = false;
  try {
    throw ESilentAbort();
  } catch (const Exception&) {
    caughtAsException = true;
  } catch (const std::exception&) {
  }
  EXPECT_FALSE(caughtAsException);
}

// The checked arithmetic raises with the text of the flag its own operation set, and hides earlier flags.
TEST(FpCheck, RaisesByTheFlagOfTheCheckedOperation) {
  // volatile makes the operations happen at run time. Folded by the compiler, they would set no
  // floating-point flags and there would be nothing to detect.
  volatile double zero = 0.0;
  volatile double one = 1.0;
  volatile double big = 1e300;
  struct Case {
    double (*op)(double, double, double);
    const char* text;
  };
  // The operations get (1, 1e300, 0) and use what they need: 1 / 0, 0 / 0, and 1e300 * 1e300,
  // whose result of 1e600 is beyond the double range of about 1.8e308.
  const Case cases[] = {
      {[](double a, double, double z) { return a / z; }, "Floating point division by zero"},
      {[](double, double, double z) { return z / z; }, "Invalid floating point operation"},
      {[](double, double b, double) { return b * b; }, "Floating point overflow"},
  };
  for (const Case& c : cases) {
    // The check must exist before the operation runs, and a new one per case keeps the flag of the
    // previous case out of this one.
    FpCheck check;
    const double r = c.op(one, big, zero);
    try {
      check.Raise_IfFlagged(r);
      // Reached only when nothing was raised.
      ADD_FAILURE() << c.text;
    } catch (const EMathError& e) {
      EXPECT_EQ(e.Message(), c.text);
    }
  }
  volatile double flagged = one / zero;  // an earlier flag outside the scope
  {
    FpCheck check;
    // The infinity computed outside is handed in as well, and still nothing is raised: the flags
    // set within the scope decide, not the values, and 1 + 1 sets none of the error flags.
    EXPECT_NO_THROW(check.Raise_IfFlagged(one + one, flagged));
  }
  // The earlier flag is hidden only while the check lives; once the scope ends it must be visible
  // again.
  EXPECT_TRUE(std::fetestexcept(FE_DIVBYZERO));
  // The flags belong to the thread, so they are cleared here to keep them from the tests that
  // follow.
  std::feclearexcept(FE_ALL_EXCEPT);
}

TEST(LibraryTexts, ByIdentifier) {
  EXPECT_EQ(Get_LibResString(65166), "System error at \"%d\"");
  EXPECT_EQ(Get_LibResString(65149), "The process has been aborted");
  EXPECT_EQ(Get_LibResString(65143), "Range is zero");
  // An identifier without a text gives an empty string, not an exception.
  EXPECT_EQ(Get_LibResString(65150), "");
  EXPECT_EQ(Format_IntText(Get_LibResString(65136), {12, -3}),
            "Process allocates too much memory.\r\nCurrent allocation = 12 MBytes\r\nAvailable = -3 MBytes");
  // Values fill the placeholders from left to right. With two values for three placeholders the
  // third stays as written.
  EXPECT_EQ(Format_IntText("%d-%d-%d", {7, 8}), "7-8-%d");
}

TEST(LibrarySettings, StartUpValues) {
  EXPECT_EQ(AppCompanyName, "Mertan");
  EXPECT_EQ(DefaultMarginUnit, mu_Millimeter);
  EXPECT_EQ(DefaultNumDecades, 3);
  EXPECT_EQ(LigAxisScale, 0.1);
  EXPECT_EQ(DefaultEditorFont.Name, "Courier New");
  EXPECT_EQ(DefaultEditorFont.Size, 10);
  EXPECT_TRUE(DefaultEditorFont.StyleSet.IsEmpty());
  EXPECT_EQ(DefaultEditorFont.BkColor, kColorNone);
  // The separators are read only after this call, which sets them for the library as a whole and
  // not just for this test.
  Set_PointDecimalSeparator();
  EXPECT_EQ(Get_LibFormatSettings().DecimalSeparator, '.');
  EXPECT_EQ(Get_LibFormatSettings().ThousandSeparator, ',');
}

TEST(Constants, ComputedValues) {
  // The exact comparison is deliberate: the double nearest to the root of 2 squares to the next
  // double above 2, so a constant one step lower would fail. The DOUBLE_EQ lines allow up to four
  // units in the last place.
  EXPECT_EQ(kSqrt2 * kSqrt2, 2.0000000000000004);
  EXPECT_DOUBLE_EQ(kSqrt05 * kSqrt05, 0.5);
  EXPECT_DOUBLE_EQ(kGoldenRatio, (1 + std::sqrt(5.0)) / 2);
  EXPECT_DOUBLE_EQ(kLn10, std::log(10.0));
  EXPECT_DOUBLE_EQ(kPiSqr, M_PI * M_PI);
  EXPECT_EQ(kNoValue, 1.23456789e308);
}

TEST(UniqueIds, SeedIsDayNumberAndMilliseconds) {
  // 2025-01-01 is day 739252 counted from 0001-01-01 = day 1.
  EXPECT_EQ(Make_UniqueIDSeed(2025, 1, 1, 0), int64_t{739252} << 32);
  // 86399999 is the last millisecond of a day (24 * 60 * 60 * 1000 - 1). It is well below 2^32, so
  // the time can never carry into the day number held in the upper half.
  EXPECT_EQ(Make_UniqueIDSeed(1, 1, 1, 86399999), (int64_t{1} << 32) | 86399999);
  // A later time of the same day, and any time of a later day, seed higher.
  EXPECT_LT(Make_UniqueIDSeed(2025, 1, 1, 86399999), Make_UniqueIDSeed(2025, 1, 2, 0));
  // The counter is shared by the process, so the values are compared only with each other. The
  // exact steps hold as long as no other thread draws in between.
  const int64_t a = Get_NextUniqueID();
  const int64_t b = Get_NextUniqueID();
  EXPECT_EQ(b, a + 1);
  // A draw of many takes them all at once; a draw of none still takes one.
  const int64_t first = Get_NextUniqueIDs(5);
  EXPECT_EQ(first, b + 1);
  // The draw of five took first to first + 4, so this one returns first + 5 and the next single
  // draw first + 6.
  EXPECT_EQ(Get_NextUniqueIDs(0), first + 5);
  EXPECT_EQ(Get_NextUniqueID(), first + 6);
  EXPECT_GT(a, Get_UniqueIDSeed());
  EXPECT_GT(Get_UniqueIDSeed(), Make_UniqueIDSeed(2025, 1, 1, 0));
}

TEST(GlobalLock, ReentrantForItsOwnerAndExclusiveForOthers) {
  std::atomic<bool> otherInside{false};
  // The thread object lives outside the guarded block because it may be joined only after both
  // guards are gone. Joined inside, it would wait for the lock while this thread waited for it.
  std::thread other;
  {
    GlobalLockGuard outer;
    GlobalLockGuard again;  // re-entry on the owning thread
    other = std::thread([&] {
      GlobalLockGuard g;
      otherInside = true;
    });
    // The pause gives the other thread time to reach the lock. A thread that starts late merely
    // leaves the flag false, so slow scheduling cannot make the check fail.
    std::this_thread::sleep_for(std::chrono::milliseconds(20));
    EXPECT_FALSE(otherInside);  // still held once after the inner guard is gone below
  }
  other.join();
  EXPECT_TRUE(otherInside);
  // A plain int on purpose: only the lock orders the increments, and lost updates would leave the
  // sum below 2 * 10000.
  int counter = 0;
  auto work = [&] {
    for (int i = 0; i < 10000; ++i) {
      GlobalLockGuard g;
      ++counter;
    }
  };
  std::thread t1(work);
  std::thread t2(work);
  t1.join();
  t2.join();
  EXPECT_EQ(counter, 20000);
}

TEST(MemoryGuards, BoundsAndZeroCounts) {
  EXPECT_GT(Get_TotalPhysMemory(), 0);
  EXPECT_NO_THROW(Check_AvailMemForItems(0));
  EXPECT_NO_THROW(Check_AvailMemForItems(-5));
  EXPECT_NO_THROW(Check_AvailMemForItems(1000));
  // About 1.15e18 items, more than a machine can hold; a byte count that wrapped around in the
  // multiplication might slip under the limit.
  EXPECT_THROW(Check_AvailMemForItems(std::numeric_limits<int64_t>::max() / 8), Exception);
  EXPECT_NO_THROW(Check_HeapLimit(1024));
  try {
    Check_HeapLimit(Get_TotalPhysMemory() + 1);
    ADD_FAILURE();
  } catch (const Exception& e) {
    // rfind with position 0 can match only at the start, which makes it a prefix test. The figures
    // after the prefix depend on the machine and are left out.
    EXPECT_EQ(e.Message().rfind("Process allocates too much memory.\r\nCurrent allocation = ", 0), 0u);
  }
  // Bytes are cut to whole megabytes, not rounded: 3145727 bytes, one short of 3 MB, give 2.
  EXPECT_EQ(BytesToMBytes(3 * 1048576 - 1), 2);
  EXPECT_EQ(BytesToMBytes(int64_t{5000} * 1048576), 5000);
}

// Zeroed blocks are zero to their last byte on both sides of the mapping threshold, also where the heap or an
// earlier mapping held other bytes; the mapped ones count in the committed heap the memory checks read.
TEST(MemoryGuards, ZeroedLargePageBlocks) {
  constexpr std::size_t kMB = std::size_t{1} << 20;
  // The sizes lie far below the 4 MB threshold, just under it, exactly on it, and above it with a
  // length that is no multiple of a page.
  for (const std::size_t bytes : {std::size_t{24}, 4 * kMB - 8, 4 * kMB, 6 * kMB + 8}) {
    for (int round = 0; round < 2; ++round) {
      // The heap's freed bytes (or the previous round's mapping) are dirty.
      void* dirty = Alloc_LargePageBlock(bytes);
      std::memset(dirty, 0x5a, bytes);
      Free_LargePageBlock(dirty, bytes);
      // Taken after the dirty block is released, so the later differences measure the zeroed block
      // alone.
      const int64_t before = Get_HeapCommittedBytes();
      auto* block = static_cast<unsigned char*>(Alloc_ZeroedLargePageBlock(bytes));
      ASSERT_NE(block, nullptr);
      // Only the mapped sizes are checked, because a smaller block may come from heap memory that
      // was already committed.
      if (bytes >= 4 * kMB) EXPECT_GE(Get_HeapCommittedBytes() - before, static_cast<int64_t>(bytes)) << bytes;
      bool zero = block[bytes - 1] == 0;
      // A step of 4093 is just under a 4096-byte page, so no page is skipped and the offset within
      // the page moves each time. The last byte is tested separately because the steps need not
      // land on it.
      for (std::size_t at = 0; at < bytes && zero; at += 4093) zero = block[at] == 0;
      EXPECT_TRUE(zero) << bytes;
      std::memset(block, 0xa5, bytes);
      EXPECT_EQ(block[bytes - 1], 0xa5);
      Free_LargePageBlock(block, bytes);
      // The release must give the mapping back; the allowance of 1 MB leaves room for other heap
      // activity but not for a kept 4 MB block.
      EXPECT_LT(Get_HeapCommittedBytes() - before, static_cast<int64_t>(kMB)) << bytes;
    }
  }
}

TEST(MemoryGuards, ClipboardBlock) {
  auto block = Alloc_ClipboardMem(16, false);
  ASSERT_TRUE(block);
  EXPECT_EQ(block->size(), 16u);
  // The second argument selects how failure is reported: true returns a null pointer, false throws
  // EMTSystem with the check number tested below.
  EXPECT_EQ(Alloc_ClipboardMem(-1, true), nullptr);
  try {
    (void)Alloc_ClipboardMem(-1, false);
    ADD_FAILURE();
  } catch (const EMTSystem& e) {
    EXPECT_EQ(e.LineNumber(), 1560);
  }
}

TEST(VectorHelpers, ShiftZahlVector) {
  struct Case {
    int n;
    TZahlVector expected;
  };
  // Positive N moves values to higher indices and negative N to lower ones, filling with zeros: N
  // = -3 turns {1, 2, 3, 4} into {4, 0, 0, 0}. A shift by the full length or more leaves the
  // vector unchanged instead of clearing it.
  const Case cases[] = {
      {-1, {2, 3, 4, 0}}, {1, {0, 1, 2, 3}},  {2, {0, 0, 1, 2}}, {-3, {4, 0, 0, 0}},
      {4, {1, 2, 3, 4}},  {-4, {1, 2, 3, 4}}, {0, {1, 2, 3, 4}}, {99, {1, 2, 3, 4}},
  };
  for (const Case& c : cases) {
    TZahlVector v{1, 2, 3, 4};
    Shift_ZahlVector(v, c.n);
    EXPECT_EQ(v, c.expected) << "N = " << c.n;
  }
  TZahlVector empty;
  Shift_ZahlVector(empty, 1);
  ZeroFill_ZahlVector(empty);
  EXPECT_TRUE(empty.empty());
  TTriIndexVector tri{{1, 2, 3, 4}};
  ZeroFill_TriIndexVector(tri);
  EXPECT_EQ(tri[0], TTriIndexRec{});
  const uint16_t p[] = {1, 2, 3};
  const uint16_t q[] = {1, 2, 4};
  EXPECT_TRUE(Equal_WordBlocks(p, q, 2));
  // The length counts words, not bytes. Three bytes would end inside the second word and report
  // equality, while three words reach the differing 3 and 4.
  EXPECT_FALSE(Equal_WordBlocks(p, q, 3));
  EXPECT_TRUE(Equal_WordBlocks(p, q, 0));
}

TEST(Ranges, ValidityForAxis) {
  struct Case {
    TMinMaxRec r;
    TAxisTypes t;
    bool valid;
  };
  // A range needs min below max on any axis. Positive log types also need both ends above zero and
  // negative ones both below, so {-1, 0} fails for dat_one. The positive side has a smallest
  // allowed value too: 1e-40 is refused, 2e-30 accepted.
  const Case cases[] = {
      {{0, 10}, dat_lin, true},     {{0, 10}, dat_log, false}, {{-10, -1}, dat_lon, true},
      {{-10, -1}, dat_log, false},  {{1, 10}, dat_lon, false}, {{1.0, 1.0}, dat_Date, false},
      {{1.0, 1.5}, dat_Date, true}, {{10, 0}, dat_lin, false}, {{1e-40, 1}, dat_oct, false},
      {{2e-30, 1}, dat_rat, true},  {{-5, 5}, dat_lig, true},  {{-1, 0}, dat_one, false},
  };
  for (const Case& c : cases) {
    EXPECT_EQ(MinMaxRec_IsValidForAxis(c.r, c.t), c.valid) << c.r.min << " " << c.r.max << " " << c.t;
  }
  for (int t = 0; t < EnumTraits<TAxisTypes>::Count; ++t) {
    EXPECT_FALSE(MinMaxRec_IsValidForAxis({5, 5}, static_cast<TAxisTypes>(t)));
  }
  TMinMaxRec r{3, 1};
  // The result tells whether the record was already in order: {3, 1} is swapped and gives false.
  // Equal ends count as ordered, though they are no valid range.
  EXPECT_FALSE(MinMaxRec_Order(r));
  EXPECT_EQ(r, (TMinMaxRec{1, 3}));
  TMinMaxIntRec ri{2, 2};
  EXPECT_TRUE(MinMaxIntRec_Order(ri));
  EXPECT_FALSE(MinMaxIntRec_IsValid(ri));
  EXPECT_TRUE(MinMaxRec_Includes({1, 3}, 3));
}

TEST(Ranges, FitLogAxisType) {
  struct Case {
    TMinMaxRec r;
    TAxisTypes in;
    bool switched;
    TAxisTypes out;
  };
  // A switch changes the sign but keeps the kind of log axis: log with lon, rat with rne, oct with
  // one. A range across zero suits neither sign and still switches, in both directions. Linear
  // types and the empty range {5, 5} are left alone.
  const Case cases[] = {
      {{-10, 5}, dat_log, true, dat_lon}, {{1, 10}, dat_lon, true, dat_log},  {{-10, -1}, dat_lon, false, dat_lon},
      {{1, 10}, dat_log, false, dat_log}, {{-3, 2}, dat_rat, true, dat_rne},  {{-3, 2}, dat_one, true, dat_oct},
      {{5, 5}, dat_log, false, dat_log},  {{-3, 2}, dat_lin, false, dat_lin},
  };
  for (const Case& c : cases) {
    TAxisTypes t = c.in;
    EXPECT_EQ(Fit_LogAxisTypeToRange(c.r, t), c.switched);
    EXPECT_EQ(t, c.out);
  }
}

TEST(AxisTypes, Classification) {
  int logs = 0;
  for (int i = 0; i < EnumTraits<TAxisTypes>::Count; ++i) {
    const auto t = static_cast<TAxisTypes>(i);
    EXPECT_NE(IsLinearAxisType(t), IsLogAxisType(t)) << i;  // every type is one or the other
    logs += IsLogAxisType(t);
    if (IsNegLogAxisType(t)) {
      EXPECT_EQ(Get_AxisTypeLogSign(AxisType_ToPosLog(t)), 1);
    }
  }
  // Six are the three sign pairs log/lon, oct/one and rat/rne; the other seven types count as
  // linear.
  EXPECT_EQ(logs, 6);
  EXPECT_EQ(AxisType_ToMainType(dat_rne), dat_lon);
  EXPECT_EQ(AxisType_ToMainType(dat_oct), dat_log);
  EXPECT_EQ(AxisType_ToMainType(dat_lig), dat_lig);
  EXPECT_EQ(AxisType_ToMainType(dat_Po4), dat_lin);
  // dat_Po4 has dat_lin as its main type but no linear scale, so the main type alone does not tell
  // whether values map linearly.
  EXPECT_FALSE(IsLinScaleAxisType(dat_Po4));
  EXPECT_TRUE(IsLinScaleAxisType(dat_Date));
}

TEST(BodeTypes, PartsAndPhase) {
  // Part 1 is the first component; both 2 and 0 select the second. A scalar type such as btLevel
  // has no parts and comes back unchanged.
  EXPECT_EQ(BodeType_SplitPart(btComplex, 2), btImag);
  EXPECT_EQ(BodeType_SplitPart(btComplex, 1), btReal);
  EXPECT_EQ(BodeType_SplitPart(btAmplPhase, 0), btPhase);
  EXPECT_EQ(BodeType_SplitPart(btLevelPhase, 1), btLevel);
  EXPECT_EQ(BodeType_SplitPart(btLevel, 1), btLevel);
  TBodeTypes t = btMag;
  EXPECT_TRUE(BodeType_AddPhase(t));
  EXPECT_EQ(t, btMagPhase);
  // The result reports a change: a type that already has a phase, or one like btReal that gets
  // none, returns false.
  EXPECT_FALSE(BodeType_AddPhase(t));
  t = btReal;
  EXPECT_FALSE(BodeType_AddPhase(t));
  EXPECT_EQ(BodeType_MagToAmpl(btMagPhase), btAmplPhase);
  EXPECT_EQ(BodeType_AmplToMag(btAmpl), btMag);
  for (int i = 0; i < EnumTraits<TBodeTypes>::Count; ++i) {
    const auto b = static_cast<TBodeTypes>(i);
    EXPECT_NE(IsScalarBodeType(b), IsComplexBodeType(b));
  }
}

TEST(LevelTypes, FlagsAndUnits) {
  // The arguments are power, impedance, sound and a fallback. Impedance wins over the other two,
  // and the fallback is returned only when no flag is set.
  EXPECT_EQ(LevelType_FromFlags(true, true, true, dbl_Rms), dbl_Impedance10);
  EXPECT_EQ(LevelType_FromFlags(true, false, true, dbl_Rms), dbl_Sound_Power);
  EXPECT_EQ(LevelType_FromFlags(false, false, true, dbl_Rms), dbl_Sound_Pressure);
  EXPECT_EQ(LevelType_FromFlags(true, false, false, dbl_Rms), dbl_Power);
  EXPECT_EQ(LevelType_FromFlags(false, false, false, dbl_Rms), dbl_Rms);
  // Every level type is either 10 log or 20 log, and the flags of a type lead back to a type of the same kind.
  for (int i = 0; i < EnumTraits<TdBLevelTypes>::Count; ++i) {
    const auto t = static_cast<TdBLevelTypes>(i);
    EXPECT_NE(Is10LogLevelType(t), Is20LogLevelType(t)) << i;
    bool sound = false, power = false, imp = false;
    // LevelType_ToFlags fills sound, power, impedance, while LevelType_FromFlags takes power,
    // impedance, sound. All are bool, so the compiler will not notice a mix-up.
    EXPECT_EQ(LevelType_ToFlags(t, sound, power, imp), IsSoundLevelType(t));
    EXPECT_EQ(IsPowerLevelType(LevelType_FromFlags(power, imp, sound, dbl_Peak)), power && !imp) << i;
  }
  EXPECT_EQ(UnitType_ToLevelType(ut_VAPower), dbl_Power);
  EXPECT_EQ(UnitType_ToLevelType(ut_SpecificCompliance), dbl_Impedance10);
  EXPECT_EQ(UnitType_ToLevelType(ut_Voltage), dbl_Peak);
  EXPECT_EQ(LevelType_ToUnitType(dbl_Sound_Power), ut_Power);
  EXPECT_EQ(LevelType_ToUnitType(dbl_Impedance20), ut_Resistance);
  EXPECT_EQ(LevelType_ToUnitType(dbl_Rms), ut_SCI);
  EXPECT_EQ(DomainType_ToUnitType(dom_Freq), ut_Frequency);
  EXPECT_EQ(DomainType_ToUnitType(dom_Other), ut_SCI);
}

TEST(RectHelpers, InclusiveRectangles) {
  const TRect r = Rect_Make(10, 20, 19, 24);
  // Right and bottom belong to the rectangle, hence the added one: 19 - 10 + 1 = 10 wide and 24 -
  // 20 + 1 = 5 high.
  EXPECT_EQ(Get_RectWidthIncl(r), 10);
  EXPECT_EQ(Get_RectHeightIncl(r), 5);
  EXPECT_EQ(Rect_ToRectRec(r), RectRec_Make(10, 20, 10, 5));
  EXPECT_EQ(RectRec_ToRect(Rect_ToRectRec(r)), r);
  EXPECT_TRUE(PtInRectIncl(r, {19, 24}));
  EXPECT_FALSE(PtInRectIncl(r, {20, 24}));
  EXPECT_TRUE(PtInRectRec(RectRec_Make(0, 0, 2, 2), {1, 1}));
  // A record of origin and size covers 0 to 1 for a width of 2, so x = 2 is already outside.
  EXPECT_FALSE(PtInRectRec(RectRec_Make(0, 0, 2, 2), {2, 1}));
  EXPECT_EQ(WHRec_ToRect({3, 4}), Rect_Make(0, 0, 2, 3));
  EXPECT_EQ(Rect_InclToExcl(r), Rect_Make(10, 20, 20, 25));
  EXPECT_EQ(Rect_ToWHRec(r), WHRec_Make(10, 5));
  EXPECT_EQ(Rect_Center(Rect_Make(-3, 0, 0, 3)), Point_Make(-1, 1));  // div truncates toward zero
  EXPECT_EQ(WHRec_Add({1, 2}, {3, 4}), WHRec_Make(4, 6));
  EXPECT_EQ(Point_DiffToWHRec({5, 5}, {2, 7}), WHRec_Make(3, -2));
  EXPECT_EQ(RectRec_Make(1, 2, 3, 4).WidthHeight(), Point_Make(3, 4));
}

TEST(SmallConversions, UnitsAndBalloonCounts) {
  EXPECT_DOUBLE_EQ(Convert_MmToInch(25.4), 1.0);
  EXPECT_DOUBLE_EQ(Convert_InchToMm(2.0), 50.8);
  EXPECT_DOUBLE_EQ(Freq_ToOmega(1.0), 2 * M_PI);
  const int expectedPhi[] = {36, 72, 180, 360};
  // Theta includes both poles, so steps of 10, 5, 2 and 1 degrees give 180 / step + 1. Phi closes
  // on itself and gets 360 / step without the extra one.
  const int expectedTheta[] = {19, 37, 91, 181};
  for (int i = 0; i < 4; ++i) {
    int32_t phi = -1, theta = -1;
    BallonAxisRes_ToCounts(static_cast<TBallonAxisResTypes>(i), phi, theta);
    EXPECT_EQ(phi, expectedPhi[i]);
    EXPECT_EQ(theta, expectedTheta[i]);
  }
  int32_t phi = -1, theta = -1;
  // An ordinal outside the enum must still write both outputs; the -1 start values would reveal
  // one left untouched.
  BallonAxisRes_ToCounts(static_cast<TBallonAxisResTypes>(7), phi, theta);
  EXPECT_EQ(phi, 0);
  EXPECT_EQ(theta, 1);
  EXPECT_EQ(IfThen_Str(false, "a", "b"), "b");
  EXPECT_EQ(IfThen_AxisType(true, dat_log, dat_lin), dat_log);
}

}  // namespace
