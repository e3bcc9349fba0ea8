#include "XG_Graph_Marker_Input.h"

#include <gtest/gtest.h>

#include <array>
#include <memory>
#include <vector>

#include "XG_Utils_Mapping.h"

namespace marker_input_test {

// An item hit inside a rectangle, of a selection group.
class BoxItem final : public TGraphItemBase {
 public:
  BoxItem(TRect aBox, int32_t aGroup, bool aSelected)
      : TGraphItemBase(TGraphItemTypes::gi_Marker, nullptr), box(aBox), group(aGroup) {
    Set_Selected(aSelected);
  }
  bool CheckForClick(const TPoint& P) override { return PtInRectIncl(box, P); }
  int32_t GetGroup() const override { return group; }
  void StreamWriter(TWStreamer&) const override {}
  void StreamReader(TWStreamer&) override {}
  std::unique_ptr<TGraphItemBase> Duplicate() const override { return nullptr; }
  TGraphSet SuitableFor() const override { return {}; }
  TRect box;
  int32_t group = 0;
};

// Three items side by side at x 0..9, 20..29, 40..49; a click at an item's x + 5.
struct ClickCase {
  const char* name;
  std::array<bool, 3> selected;
  std::array<int32_t, 3> groups;
  int32_t clickX;
  bool ctrl;
  bool hit;
  std::array<bool, 3> selectedAfter;  // what the items report right after the press
  std::array<int32_t, 3> doSelect;
  bool single;
};

TEST(MarkerGraphInput, ClickSelectionKeepsChangesPendingUntilTheButtonGoesUp) {
  const ClickCase cases[] = {
      // A plain click on one of two selected items keeps the other until the button goes up.
      {"PlainOnSelected", {true, true, false}, {0, 0, 0}, 5, false, true, {true, true, false}, {0, -1, 0}, false},
      // A plain click on an unselected item selects only it, at once.
      {"PlainOnUnselected", {true, true, false}, {0, 0, 0}, 45, false, true, {false, false, true}, {0, 0, 0}, false},
      // The only selected item clicked: single.
      {"PlainOnOnlySelected", {false, true, false}, {0, 0, 0}, 25, false, true, {false, true, false}, {0, 0, 0}, true},
      // Nothing hit: every selected item waits to be deselected.
      {"PlainOnNothing", {true, false, true}, {0, 0, 0}, 100, false, false, {true, false, true}, {-1, 0, -1}, false},
      // Ctrl toggles the hit item at the button's release; an unselected one already reports itself selected.
      {"CtrlOnUnselected", {true, false, false}, {0, 0, 0}, 25, true, true, {true, true, false}, {0, 1, 0}, false},
      {"CtrlOnSelected", {true, true, false}, {0, 0, 0}, 5, true, true, {true, true, false}, {-1, 0, 0}, false},
      // Ctrl on an item of another group than the selection acts as a plain click.
      {"CtrlOtherGroup", {true, false, false}, {0, 0, 3}, 45, true, true, {false, false, true}, {0, 0, 0}, false},
      // Ctrl on nothing keeps everything.
      {"CtrlOnNothing", {true, true, false}, {0, 0, 0}, 100, true, false, {true, true, false}, {0, 0, 0}, false},
  };
  for (const ClickCase& c : cases) {
    SCOPED_TRACE(c.name);
    std::vector<std::unique_ptr<BoxItem>> items;
    std::vector<TGraphItemBase*> list;
    for (int i = 0; i < 3; ++i) {
      items.push_back(std::make_unique<BoxItem>(Rect_Make(20 * i, 0, 20 * i + 9, 9), c.groups[i], c.selected[i]));
      list.push_back(items.back().get());
    }
    bool single = false;
    EXPECT_EQ(Select_GraphItemsByClick(list, Point_Make(c.clickX, 5), c.ctrl, single), c.hit);
    for (int i = 0; i < 3; ++i) {
      EXPECT_EQ(items[i]->Selected(), c.selectedAfter[i]) << "item " << i;
      EXPECT_EQ(items[i]->DoSelect, c.doSelect[i]) << "item " << i;
    }
    EXPECT_EQ(single, c.single);
  }
}

TEST(MarkerGraphInput, KeyStepsStopAtTheRectangleAndWrapPolarAngles) {
  const TRect R = Rect_Make(40, 30, 340, 230);
  EXPECT_EQ(Step_PixelX(100, 0, R), 40);
  EXPECT_EQ(Step_PixelX(100, kKeyStepToEnd, R), 340);
  EXPECT_EQ(Step_PixelX(100, 10, R), 110);
  EXPECT_EQ(Step_PixelX(335, 10, R), 340);
  EXPECT_EQ(Step_PixelX(41, -10, R), 40);
  // Up is the positive step and the smaller row.
  EXPECT_EQ(Step_PixelXY(100, 1, R), 99);
  EXPECT_EQ(Step_PixelXY(225, -10, R), 230);
  EXPECT_EQ(Step_PixelXY(35, 10, R), 30);

  const TDualZahl full{0, 180};
  EXPECT_EQ(Step_PolarAngle(37.4, 0, full), 0);
  EXPECT_EQ(Step_PolarAngle(37.4, kKeyStepToEnd, full), 180);
  EXPECT_EQ(Step_PolarAngle(37.4, 1, full), 38);
  EXPECT_EQ(Step_PolarAngle(2.5, 10, full), 12);  // halves to even
  EXPECT_EQ(Step_PolarAngle(175, 10, full), -175);
  EXPECT_EQ(Step_PolarAngle(-175, -10, full), 175);
  EXPECT_EQ(Step_PolarAngle(170, 10, full), 180);
}

TEST(MarkerGraphInput, ZoomNeedsSixPixelsAndTheMouseInTheEnvelope) {
  const TRect env = Rect_Make(0, 0, 399, 299);
  EXPECT_FALSE(Is_ZoomRectValid(Rect_Make(100, 30, 105, 230), env, Point_Make(105, 240), TGraphAxisTypes::gar_xAxis));
  EXPECT_TRUE(Is_ZoomRectValid(Rect_Make(100, 30, 106, 230), env, Point_Make(106, 240), TGraphAxisTypes::gar_xAxis));
  EXPECT_TRUE(Is_ZoomRectValid(Rect_Make(106, 30, 100, 230), env, Point_Make(100, 240), TGraphAxisTypes::gar_xAxis));
  EXPECT_FALSE(Is_ZoomRectValid(Rect_Make(100, 30, 200, 230), env, Point_Make(200, 300), TGraphAxisTypes::gar_xAxis));
  // Other axes count the height.
  EXPECT_FALSE(Is_ZoomRectValid(Rect_Make(40, 50, 340, 55), env, Point_Make(20, 55), TGraphAxisTypes::gar_yAxis));
  EXPECT_TRUE(Is_ZoomRectValid(Rect_Make(40, 50, 340, 56), env, Point_Make(20, 56), TGraphAxisTypes::gar_zLAxis));
}

TEST(MarkerGraphInput, SizingStripsAndTheGrabOffsetOfEverySide) {
  const TRect R = Rect_Make(40, 30, 340, 230);
  EXPECT_EQ(Get_SizingStripRect(R, 5, dtLeft), Rect_Make(40, 35, 45, 225));
  EXPECT_EQ(Get_SizingStripRect(R, 5, dtRight), Rect_Make(335, 35, 340, 225));
  EXPECT_EQ(Get_SizingStripRect(R, 5, dtTop), Rect_Make(45, 30, 335, 35));
  EXPECT_EQ(Get_SizingStripRect(R, 5, dtBottom), Rect_Make(45, 225, 335, 230));
  // The mouse minus the offset is the dragged edge: a 30-pixel drag outwards widens the inclusive size by 30.
  const TPoint press = Point_Make(42, 100);
  const TPoint left = Get_SizingClickOffset(dtLeft, R, press);
  EXPECT_EQ(Get_SizeFromDraggedSide(0, press.X - 30 - left.X, 0, R).W, Get_RectWidthIncl(R) + 30);
  const TPoint right = Get_SizingClickOffset(dtRight, R, Point_Make(338, 100));
  EXPECT_EQ(Get_SizeFromDraggedSide(1, 338 + 30 - right.X, 0, R).W, Get_RectWidthIncl(R) + 30);
  const TPoint top = Get_SizingClickOffset(dtTop, R, Point_Make(100, 33));
  EXPECT_EQ(Get_SizeFromDraggedSide(2, 0, 33 - 30 - top.Y, R).H, Get_RectHeightIncl(R) + 30);
  const TPoint bottom = Get_SizingClickOffset(dtBottom, R, Point_Make(100, 228));
  EXPECT_EQ(Get_SizeFromDraggedSide(3, 0, 228 + 30 - bottom.Y, R).H, Get_RectHeightIncl(R) + 30);
}

}  // namespace marker_input_test
