/*
 * Checks the library's shared state and the wrapper that turns exceptions into status codes. The
 * error text, model name, settings and response curve are reached through free functions and
 * outlast a single call, so the tests set the texts they depend on first. A failing body leaves
 * its message in the error text, which is then copied out into a caller's buffer of limited size.
 */
#include "KolvarLibrary.h"

#include <array>
#include <new>
#include <stdexcept>
#include <string>

#include <gtest/gtest.h>

#include "EngineExceptions.h"

namespace KolvarLib {
namespace {

TEST(RunExport, TurnsEveryFailureIntoAStatusAndText) {
  SetLibraryErrorText("before");
  EXPECT_EQ(RunExport([] { return 1; }), 1);
  EXPECT_EQ(LibraryErrorText(), "before");  // a success never empties the text

  // The given failure status is returned only for exceptions derived from std::exception; anything
  // else thrown gives -1, even where -2 was asked for. A body that returns -1 itself keeps the
  // text it set.
  const struct {
    const char* name;
    int (*body)();
    int failureStatus;
    int expectedStatus;
    const char* expectedText;
  } cases[] = {
      {"runtime_error", []() -> int { throw std::runtime_error("Interp failed."); }, -1, -1, "Interp failed."},
      {"ParseException", []() -> int { throw ParseException(); }, -1, -1, "Error parsing JSON."},
      {"bad_alloc", []() -> int { throw std::bad_alloc(); }, -1, -1, "std::bad_alloc"},
      {"int", []() -> int { throw 42; }, -1, -1, "Unknown exception."},
      {"init std::exception", []() -> int { throw OutOfSight(); }, -2, -2, "At least one VI is out of sight."},
      {"init unknown", []() -> int { throw "text"; }, -2, -1, "Unknown exception."},
      {"own check",
       []() -> int {
         SetLibraryErrorText("own");
         return -1;
       },
       -1, -1, "own"},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.name);
    EXPECT_EQ(RunExport(c.body, c.failureStatus), c.expectedStatus);
    EXPECT_EQ(LibraryErrorText(), c.expectedText);
  }
}

TEST(CopyErrorText, UnknownExceptionIntoSevenBytes) {
  SetLibraryErrorText("Unknown exception.");
  // The eighth byte is a guard: with a size of 7 it must keep its 'x', so no terminator is written
  // past the limit. The result is the full length, 18, however little was copied.
  std::array<char, 8> buffer;
  buffer.fill('x');
  EXPECT_EQ(CopyErrorText(buffer.data(), 7), 18);
  EXPECT_EQ(std::string(buffer.data(), 7), "Unknown");
  EXPECT_EQ(buffer[7], 'x');
  EXPECT_EQ(CopyErrorText(buffer.data(), -3), 18);  // nothing copied
  EXPECT_EQ(buffer[0], 'U');
}

TEST(SpeakerModelName, MapsTypesToArchiveNames) {
  // The number is 8 times the type except for types 7 to 10: type 7 gives 64 and not 56, which
  // belongs to type 9. Zero, negative and very large types follow the product as well.
  const struct {
    int type;
    const char* name;
  } cases[] = {{1, "Vantu8"},   {2, "Vantu16"}, {3, "Vantu24"},  {4, "Vantu32"},           {5, "Vantu40"},
               {6, "Vantu48"},  {7, "Vantu64"}, {8, "Vantu80"},  {9, "Vantu56"},           {10, "Vantu32LS"},
               {11, "Vantu88"}, {0, "Vantu0"},  {-1, "Vantu-8"}, {1000000, "Vantu8000000"}};
  for (const auto& c : cases) {
    EXPECT_EQ(SpeakerModelName(c.type), c.name) << c.type;
  }
}

TEST(InitLibrary, ReplacesStateWithEqualObjectsAtTheSameAddress) {
  // The addresses are taken before the call, so the later comparisons show that pointers held
  // across InitLibrary still refer to the current objects.
  const EngineSettings* settings = &LibrarySettings();
  const BuiltInResponseCurve* curve = &LibraryResponseCurve();
  EXPECT_TRUE(*settings == EngineSettings());
  EXPECT_TRUE(*curve == BuiltInResponseCurve());
  EXPECT_TRUE(InitLibrary());
  EXPECT_EQ(&LibrarySettings(), settings);
  EXPECT_EQ(&LibraryResponseCurve(), curve);
  EXPECT_TRUE(LibrarySettings() == EngineSettings());
}

TEST(InitialCheck, EmptiesTheModelName) {
  SetLibraryModelName("Vantu16");
  SetLibraryErrorText("old");
  (void)InitialCheck();  // the outcome depends on the current folder; the names are emptied first either way
  EXPECT_EQ(LibraryModelName(), "");
}

}  // namespace
}  // namespace KolvarLib
