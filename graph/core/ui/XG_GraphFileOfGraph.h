#pragma once

// A window graph as the graph file sees it (load and save of graph files): the graph itself, or one it owns (the
// trial graph of a load, made of the graph's own class).

#include <memory>

#include "XG_Filer.h"
#include "XG_Graph_Base.h"

class TGraphFileOfGraph final : public GraphFileTarget {
 public:
  explicit TGraphFileOfGraph(TWGraph_Base& aGraph) : FGraph(aGraph) {}
  explicit TGraphFileOfGraph(std::unique_ptr<TWGraph_Base> aOwned) : FOwned(std::move(aOwned)), FGraph(*FOwned) {}
  TGraphTypes GraphType() const override { return FGraph.GraphType(); }
  void StreamWriter(TWStreamer& aStreamer) override { FGraph.StreamWriter(aStreamer); }
  void StreamReader(TWStreamer& aStreamer, bool aWithID) override { FGraph.StreamReader(aStreamer, aWithID); }
  void Clear() override { FGraph.Clear(); }
  void AfterLoad() override {
    FGraph.AfterLoad();
    FLoaded = true;
  }
  // The graph was read from a file (the load reached its end).
  bool Loaded() const { return FLoaded; }
  void UpdateGraph() override { FGraph.UpdateGraph(); }
  std::unique_ptr<GraphFileTarget> Create_TrialGraph() const override {
    return std::make_unique<TGraphFileOfGraph>(FGraph.Create_TrialGraph());
  }
  TWGraph_Base& Graph() const { return FGraph; }

 private:
  std::unique_ptr<TWGraph_Base> FOwned;
  TWGraph_Base& FGraph;
  bool FLoaded = false;
};
