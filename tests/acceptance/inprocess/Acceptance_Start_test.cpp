#include "AcceptanceSupport.h"

namespace {

using acceptance::AcceptanceTest;

// The first start: the units question is answered, the window shows the real simulation page over the real engine.
TEST_F(AcceptanceTest, FirstStartShowsTheRealSimulationPage) {
  Start();
  ASSERT_TRUE(window->isVisible());
  EXPECT_NO_THROW(SimulPage());
  EXPECT_NE(KolvarDll(), nullptr);
}

}  // namespace
