#pragma once

// A small graph for the graph-file tests and the graph-file fuzz target: it implements GraphFileTarget with a
// stream of its own (identity, a curve-point block and an info text) and counts the load steps it was given.  It
// stands in for the graph control until that exists.

#include <cstdint>
#include <memory>
#include <stdexcept>
#include <string>

#include "W_Stream.h"
#include "XG_Filer.h"
#include "XG_Utils_Records.h"

namespace graphfiletest {

class TestGraph final : public GraphFileTarget {
 public:
  explicit TestGraph(TGraphTypes type = TGraphTypes::gt_Cartesian) : type_(type) {}

  TGraphTypes GraphType() const override { return type_; }

  // Block 1 { ID; curve-point block; string info }.  With failAfterPoints the writer throws after the points, so a
  // save fails halfway.
  void StreamWriter(TWStreamer& s) override {
    s.WriteBegin(1);
    s.WriteID(id);
    StreamWriter_CurvePointsRec(points, s);
    if (failAfterPoints) throw std::runtime_error("disk full");
    s.WriteString(info);
    s.WriteEnd();
  }
  void StreamReader(TWStreamer& s, bool withID) override {
    s.ReadBegin(1);
    int64_t stored = 0;
    s.ReadID(stored);
    if (withID) id = stored;
    StreamReader_CurvePointsRec(points, s);
    s.ReadString(info);
    s.ReadEnd();
  }
  void Clear() override {
    ++clears;
    Free_CurvePointsRec(points);
    info.clear();
  }
  void AfterLoad() override { ++afterLoads; }
  void UpdateGraph() override { ++updates; }
  std::unique_ptr<GraphFileTarget> Create_TrialGraph() const override {
    ++trialGraphs;
    return std::make_unique<TestGraph>(type_);
  }

  // Some data: n real values 1, 2, ..., n and a text.
  void Fill(int32_t n, const std::string& text) {
    points.IsVector = false;
    Realloc_CurvePointsRec(points, n);
    for (int32_t i = 0; i < n; ++i) points.R()[i] = i + 1.0;
    info = text;
  }

  int64_t id = 0;
  TCurvePointsRec points;
  std::string info;
  bool failAfterPoints = false;
  int clears = 0;
  int afterLoads = 0;
  int updates = 0;
  mutable int trialGraphs = 0;

 private:
  TGraphTypes type_;
};

}  // namespace graphfiletest
