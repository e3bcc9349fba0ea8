/*
 * Checks the functions through which other code reaches the test graph window without knowing its
 * class. An installed maker supplies the window, which becomes the current one, and the
 * TestGraphForm functions pass their calls to it. The current window and the maker are shared by
 * the whole program, so the fixture clears both after each test.
 */
#include "XG_TestGraphWindow.h"

#include <gtest/gtest.h>

#include <memory>
#include <string>
#include <vector>

#include "XG_GraphStyles.h"

namespace testgraph_window_test {

// A window that records what it is asked.
class RecordingWindow : public TestGraphWindow {
 public:
  void Show_Window() override { visible = true; }
  void Hide_Window() override { visible = false; }
  bool Is_WindowVisible() const override { return visible; }
  void AssignStyle(const TGraphStyle_Base& aStyle) override { styles.push_back(aStyle.FStylename); }
  void Show_GraphType(int32_t aGraphType) override {
    // Starts at 1 and ignores numbers outside 0 to 3, so a result of 0 in the first test can only
    // be the answer for no window.
    if (aGraphType >= 0 && aGraphType <= 3) graphType = aGraphType;
  }
  int32_t Get_ActiveGraphType() const override { return graphType; }

  bool visible = false;
  int32_t graphType = 1;
  std::vector<std::string> styles;
};

struct SeamFixture : ::testing::Test {
  ~SeamFixture() override {
    Set_CurrentTestGraphWindow(nullptr);
    // The maker below refers to local variables of its test, so it must not stay installed once
    // they are gone.
    Set_TestGraphWindowMaker({});
  }
};

TEST_F(SeamFixture, WithoutAWindowEverythingActsAsForAMissingOne) {
  Create_TestGraphForm(nullptr, {});  // no maker installed
  EXPECT_EQ(Current_TestGraphWindow(), nullptr);
  Show_TestGraphForm();
  Hide_TestGraphForm();
  TGraphStyle_Layout style("L1");
  TestGraphForm_AssignStyle(&style);
  TestGraphForm_ShowGraphType(2);
  // Also shows that the calls before it do nothing harmful to the result when no window exists.
  EXPECT_EQ(TestGraphForm_GetGraphType(), 0);
}

TEST_F(SeamFixture, TheMadeWindowIsCurrentAndSwitchesOnlyWhileVisible) {
  RecordingWindow window;
  TGetSelStyleProc seen;
  Set_TestGraphWindowMaker([&](QWidget*, TGetSelStyleProc proc) -> TestGraphWindow* {
    seen = std::move(proc);
    // The window lives on the test's stack; the maker hands out a plain pointer and no ownership.
    return &window;
  });
  TGraphStyle_Layout selected("Sel");
  Create_TestGraphForm(nullptr, [&](TGraphStyleTypes t) -> TGraphStyle_Base* {
    return t == TGraphStyleTypes::gst_Layout ? &selected : nullptr;
  });
  ASSERT_EQ(Current_TestGraphWindow(), &window);
  ASSERT_TRUE(seen);
  // The callback given to Create_TestGraphForm has to arrive at the maker working, so it is called
  // for a type with a style and for one without.
  EXPECT_EQ(seen(TGraphStyleTypes::gst_Layout), &selected);
  EXPECT_EQ(seen(TGraphStyleTypes::gst_Annot), nullptr);

  EXPECT_EQ(TestGraphForm_GetGraphType(), 1);
  TestGraphForm_ShowGraphType(2);  // hidden: stays polar
  EXPECT_EQ(TestGraphForm_GetGraphType(), 1);
  Show_TestGraphForm();
  TestGraphForm_ShowGraphType(2);
  EXPECT_EQ(TestGraphForm_GetGraphType(), 2);
  Hide_TestGraphForm();
  EXPECT_FALSE(window.visible);

  // A style still reaches the hidden window, unlike a graph type. The null style is dropped, so
  // one name is recorded.
  TestGraphForm_AssignStyle(&selected);
  TestGraphForm_AssignStyle(nullptr);
  EXPECT_EQ(window.styles, (std::vector<std::string>{"Sel"}));
}

TEST_F(SeamFixture, AReplacedWindowGoingAwayLeavesItsSuccessorCurrent) {
  auto first = std::make_unique<RecordingWindow>();
  RecordingWindow second;
  Set_CurrentTestGraphWindow(first.get());
  Set_CurrentTestGraphWindow(&second);
  // RecordingWindow has no destructor of its own, so the base class signs off, and it may do so
  // only if it is still the current window.
  first.reset();
  EXPECT_EQ(Current_TestGraphWindow(), &second);
  {
    RecordingWindow third;
    Set_CurrentTestGraphWindow(&third);
  }
  // The current window is cleared; the earlier one does not come back although it still exists.
  EXPECT_EQ(Current_TestGraphWindow(), nullptr);
}

}  // namespace testgraph_window_test
