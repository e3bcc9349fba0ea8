// The graph's notifications to its host, the log-dynamics and default-range switches.

#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "DejaVuTestApp.h"
#include "XG_Graph_Base.h"

namespace {

TEST(GraphNotify, EachNotificationFiresOnlyItsOwnEventWhenAssigned) {
  DejaVuTestApp();
  TWGraph_Base g;
  // Unassigned events: nothing happens and the queries say so.
  g.NotifyRangeSet(TGraphRangeTypes::grt_xAxisRange);
  g.NotifyRangeSetForSibling(TGraphRangeTypes::grt_xAxisRange);
  g.NotifyLegendForSibling(TGraphAxisTypes::gar_zLAxis);
  g.NotifyDataPropForSibling(TDataPropRec{});
  // A query is true only while its handler is assigned. The same three are asked again after the
  // assignments below.
  EXPECT_FALSE(g.HasNotifyRangeSetForSibling());
  EXPECT_FALSE(g.HasNotifyLegendForSibling());
  EXPECT_FALSE(g.HasNotifyDataPropForSibling());

  std::vector<std::string> fired;
  TObject* sender = nullptr;
  // Only this handler stores the sender, so the check at the end concerns the range notification
  // alone.
  g.FOnRangeSet = [&](TObject* s, TGraphRangeTypes t) {
    sender = s;
    fired.push_back("range " + std::to_string(static_cast<int>(t)));
  };
  g.FOnRangeSetForSibling = [&](TObject*, TGraphRangeTypes t) {
    fired.push_back("range sibling " + std::to_string(static_cast<int>(t)));
  };
  g.FOnLegendForSibling = [&](TObject*, TGraphAxisTypes a) {
    fired.push_back("legend sibling " + std::to_string(static_cast<int>(a)));
  };
  g.FOnDataPropForSibling = [&](TObject*, const TDataPropRec&) { fired.push_back("data sibling"); };
  EXPECT_TRUE(g.HasNotifyRangeSetForSibling());
  EXPECT_TRUE(g.HasNotifyLegendForSibling());
  EXPECT_TRUE(g.HasNotifyDataPropForSibling());

  const struct {
    std::function<void()> call;
    std::string event;
  } cases[] = {
      {[&] { g.NotifyRangeSet(TGraphRangeTypes::grt_xAxisAuto); }, "range 2"},
      {[&] { g.NotifyRangeSetForSibling(TGraphRangeTypes::grt_xAxisRange); }, "range sibling 1"},
      {[&] { g.NotifyLegendForSibling(TGraphAxisTypes::gar_zRAxis); }, "legend sibling 3"},
      {[&] { g.NotifyDataPropForSibling(TDataPropRec{}); }, "data sibling"},
  };
  for (const auto& c : cases) {
    fired.clear();
    c.call();
    // Comparing the whole vector catches a second event as well as a wrong one. The expected text
    // contains the enumerator's integer value, so reordering those enums changes the strings.
    EXPECT_EQ(fired, std::vector<std::string>{c.event});
  }
  g.NotifyRangeSet(TGraphRangeTypes::grt_None);
  // The cast selects the TObject part of the graph, which is the address that handlers receive.
  EXPECT_EQ(sender, static_cast<TObject*>(&g));
}

TEST(GraphNotify, LogDynamicsAndDefaultRangesPerAxis) {
  DejaVuTestApp();
  TWGraph_Base g;
  // Starts from an unmodified state, so the last check can show that neither switch marks the
  // graph as changed.
  g.Clear_Modified();
  const struct {
    TGraphAxisTypes axis;
    bool abscissa;
  } cases[] = {{TGraphAxisTypes::gar_xAxis, true},
               {TGraphAxisTypes::gar_yAxis, true},
               {TGraphAxisTypes::gar_zLAxis, false},
               {TGraphAxisTypes::gar_zRAxis, false}};
  for (const auto& c : cases) {
    for (bool v : {true, false}) {
      g.Set_LogDyn(c.axis, v);
      EXPECT_EQ(g.Get_LogDyn(c.axis), v);
      // There is one flag for each pair of axes: x and y share the abscissa flag, both z axes the
      // ordinate flag. Setting the switch for one axis therefore changes its partner too.
      EXPECT_EQ(c.abscissa ? g.StyleLayout().FGrid.LogDynAbsc : g.StyleLayout().FGrid.LogDynOrdi, v);
    }
  }
  g.Set_DefRangeActive(TGraphAxisTypes::gar_zRAxis, true);
  EXPECT_TRUE(g.Get_DefRangeActive(TGraphAxisTypes::gar_zRAxis));
  // Unlike the log switch, the default range is kept per axis, so the left z axis is unaffected.
  // Activating the right one also makes the right ordinate appear, and deactivating it hides it
  // again.
  EXPECT_FALSE(g.Get_DefRangeActive(TGraphAxisTypes::gar_zLAxis));
  EXPECT_TRUE(g.ShowOrdiRight());
  g.Set_DefRangeActive(TGraphAxisTypes::gar_zRAxis, false);
  EXPECT_FALSE(g.ShowOrdiRight());
  EXPECT_FALSE(g.Has_Modified());
}

}  // namespace
