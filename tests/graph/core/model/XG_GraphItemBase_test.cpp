/*
 * Tests the graph item base class through a small concrete item, covering its default state,
 * duplication and the two-stage selection made of a pending DoSelect request and the settled state
 * seen through Selected(). The later tests set requests directly, then let Reset_GraphItemsSelect
 * settle them and check both its return value and the items afterwards. Selection helpers are run
 * on an owning TObjList as well as on plain pointer sequences.
 */
#include "XG_GraphItemBase.h"

#include <gtest/gtest.h>

#include <cstdint>
#include <memory>
#include <utility>
#include <vector>

namespace {

// A minimal item: one value streamed in a block of version 1.
class ValueItem final : public TGraphItemBase {
 public:
  explicit ValueItem(TWGraph_Base* aGraph = nullptr, double aValue = 0)
      : TGraphItemBase(TGraphItemTypes::gi_Marker, aGraph), value(aValue) {}
  // StreamReader must mirror this order exactly; Duplicate depends on the pair, so a field added
  // to only one of them breaks copying.
  void StreamWriter(TWStreamer& S) const override {
    S.WriteBegin(1);
    S.WriteZahl(value);
    S.WriteEnd();
  }
  void StreamReader(TWStreamer& S) override {
    S.ReadBegin(1);
    S.ReadZahl(value);
    S.ReadEnd();
  }
  // Copies by a round trip through a memory stream: the graph pointer goes in by constructor, the
  // value by stream. Selection is not written, so a copy of a selected item starts unselected.
  std::unique_ptr<TGraphItemBase> Duplicate() const override {
    auto copy = std::make_unique<ValueItem>(FGraph);
    auto s = TWStreamer::Create_Memory();
    StreamWriter(*s);
    s->Reset();
    copy->StreamReader(*s);
    return copy;
  }
  TGraphSet SuitableFor() const override { return {TGraphTypes::gt_Cartesian, TGraphTypes::gt_Polar}; }
  double value = 0;
};

class Unrelated final : public TObject {};

TEST(GraphItemBase, CreationAndBaseOperations) {
  // The graph class is only declared here; the item keeps the pointer without dereferencing it.
  auto* graph = reinterpret_cast<TWGraph_Base*>(uintptr_t{0x1000});
  ValueItem item(graph, 2.5);
  EXPECT_EQ(item.GraphItemType(), TGraphItemTypes::gi_Marker);
  EXPECT_EQ(item.Graph(), graph);
  EXPECT_FALSE(item.Selected());
  EXPECT_EQ(item.DoSelect, 0);
  EXPECT_EQ(item.Tag, 0);
  EXPECT_FALSE(item.CheckForClick({1, 2}));
  EXPECT_EQ(item.GetAsText(), "");
  EXPECT_EQ(item.GetGroup(), 0);
  item.AfterLoad();
  item.Set_Selected(true);
  EXPECT_TRUE(item.Selected());

  const std::unique_ptr<TGraphItemBase> copy = item.Duplicate();
  EXPECT_EQ(dynamic_cast<ValueItem&>(*copy).value, 2.5);
  EXPECT_EQ(copy->Graph(), graph);
  EXPECT_FALSE(copy->Selected());
  EXPECT_TRUE(copy->SuitableFor().Contains(TGraphTypes::gt_Polar));
  EXPECT_FALSE(copy->SuitableFor().Contains(TGraphTypes::gt_Contour));
}

TEST(GraphItemBase, PendingSelectionCountsAsSelectedUntilReset) {
  TObjList list;
  auto owned = std::make_unique<ValueItem>();
  // Taken before the move, since owned is null afterwards; valid only while list keeps the item.
  ValueItem* pending = owned.get();
  list.Add(std::move(owned));
  list.Add(std::make_unique<Unrelated>());  // not an item: skipped
  pending->DoSelect = 1;
  EXPECT_TRUE(pending->Selected());                   // FIsSelected never set
  EXPECT_FALSE(Reset_GraphItemsSelect(list, false));  // no pending deselection, All False
  EXPECT_EQ(pending->DoSelect, 0);
  EXPECT_FALSE(pending->Selected());
}

TEST(GraphItemBase, ResetDeselectsPendingOrAll) {
  ValueItem a, b, c;
  // The null sits before c, so c's checks also prove that a null entry doesn't end the loop.
  std::vector<TGraphItemBase*> items{&a, &b, nullptr, &c};
  Select_AllGraphItems(items);
  EXPECT_TRUE(a.Selected() && b.Selected() && c.Selected());
  b.DoSelect = -1;
  c.DoSelect = 1;
  // True because b had a pending -1; a, with no request, stays selected.
  EXPECT_TRUE(Reset_GraphItemsSelect(items, false));
  EXPECT_TRUE(a.Selected());
  EXPECT_FALSE(b.Selected());
  EXPECT_TRUE(c.Selected());
  EXPECT_EQ(b.DoSelect, 0);
  EXPECT_EQ(c.DoSelect, 0);
  EXPECT_TRUE(Reset_GraphItemsSelect(items, true));
  EXPECT_FALSE(a.Selected() || c.Selected());
  EXPECT_TRUE(Reset_GraphItemsSelect(items, true));  // All: true whenever an item is there

  TObjList list;
  list.Add(std::make_unique<ValueItem>());
  Select_AllGraphItems(list);
  EXPECT_TRUE(dynamic_cast<ValueItem*>(list.Items(0))->Selected());
  EXPECT_TRUE(Reset_GraphItemsSelect(list, true));
  // With no items the result is false even though All is true.
  EXPECT_FALSE(Reset_GraphItemsSelect(std::span<TGraphItemBase* const>(), true));
}

}  // namespace
