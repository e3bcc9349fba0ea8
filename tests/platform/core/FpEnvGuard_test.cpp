#include "FpEnvGuard.h"

#include <cfenv>

#include <gtest/gtest.h>

namespace {

// Foreign code that changes the rounding mode and divides by zero.
void DisturbFloatingPoint() {
  std::fesetround(FE_UPWARD);
  volatile double zero = 0.0;
  volatile double one = 1.0;
  volatile double result = one / zero;
  (void)result;
}

TEST(FpEnvGuard, TheCallersRoundingAndFlagsSurviveTheCall) {
  std::feclearexcept(FE_ALL_EXCEPT);
  std::fesetround(FE_TONEAREST);
  {
    const platform::FpEnvGuard guard;
    DisturbFloatingPoint();
    EXPECT_EQ(std::fegetround(), FE_UPWARD);
    EXPECT_NE(std::fetestexcept(FE_DIVBYZERO), 0);
  }
  EXPECT_EQ(std::fegetround(), FE_TONEAREST);
  EXPECT_EQ(std::fetestexcept(FE_ALL_EXCEPT), 0);

  // Flags the caller had raised before stay raised; those raised inside are dropped.
  volatile double big = 1e308;
  volatile double overflow = big * 10.0;
  (void)overflow;
  ASSERT_NE(std::fetestexcept(FE_OVERFLOW), 0);
  {
    const platform::FpEnvGuard guard;
    EXPECT_EQ(std::fetestexcept(FE_ALL_EXCEPT), 0);
    DisturbFloatingPoint();
  }
  EXPECT_NE(std::fetestexcept(FE_OVERFLOW), 0);
  EXPECT_EQ(std::fetestexcept(FE_DIVBYZERO), 0);
  std::feclearexcept(FE_ALL_EXCEPT);
}

}  // namespace
