/*
 * Checks that the engine's exceptions keep their exact texts when caught as std::exception, and
 * which of them a std::runtime_error handler catches. ParseException lies outside that branch, so
 * code that handles runtime errors alone lets it through.
 */
#include "EngineExceptions.h"

#include <functional>
#include <string>

#include <gtest/gtest.h>

namespace KolvarLib {
namespace {

// What the exported boundary sees: the text of what() through a reference to std::exception.
std::string CaughtText(const std::function<void()>& thrower) {
  try {
    thrower();
  } catch (const std::exception& e) {
    return e.what();
  }
  return "nothing thrown";
}

TEST(EngineExceptions, TextsReachTheBoundary) {
  EXPECT_EQ(CaughtText([] { throw ParseException(); }), "Error parsing JSON.");
  EXPECT_EQ(CaughtText([] { throw OutOfSight(); }), "At least one VI is out of sight.");
  EXPECT_EQ(CaughtText([] { throw FractionalCoefs(); }), "Fractional coefficient(s) during filter design");
  EXPECT_EQ(CaughtText([] { throw NoVIs(); }), "No venue item with a level target is large enough.");
}

TEST(EngineExceptions, RuntimeErrorsCatchAsRuntimeErrorParseExceptionDoesNot) {
  EXPECT_THROW(throw OutOfSight(), std::runtime_error);
  EXPECT_THROW(throw FractionalCoefs(), std::runtime_error);
  EXPECT_THROW(throw NoVIs(), std::runtime_error);
  bool asRuntime = false;
  // Handlers are tried in order, so the flag stays false only if ParseException does not derive
  // from std::runtime_error; the second handler then absorbs it.
  try {
    throw ParseException();
  } catch (const std::runtime_error&) {
    asRuntime = true;
  } catch (const std::exception&) {
  }
  EXPECT_FALSE(asRuntime);
  const ParseException original;
  const ParseException copy(original);
  EXPECT_STREQ(copy.what(), "Error parsing JSON.");
}

}  // namespace
}  // namespace KolvarLib
