#pragma once

// DT_Graph_Base: an import graph target, the group of data sets that go into one graph.  The grouping
// (Produce_Targets, DT_Graph_Factury.h) makes the targets and then, per target, calls NumbersToGraph,
// GraphSettings and UpdateGraph.  The base versions touch no graph; the curve and contour graphs fill them in
// their own target kinds (TDatGraph, TDatContour), which the target graphs make (DatTargetGraphs).

#include <cstdint>
#include <vector>

#include "DT_DataSet_Base.h"
#include "W_Utils.h"

// A graph target.  It refers to its data sets (owned by the import worker, which outlives the targets) and to its
// graph by identifier.  One thread at a time.
class TDatGraphBase : public TObject {
 public:
  TDatGraphBase(int64_t aGraphID, bool aIsNewGraph) : FIsNewGraph(aIsNewGraph), FGraphID(aGraphID) {}
  TDatGraphBase(const TDatGraphBase&) = delete;
  TDatGraphBase& operator=(const TDatGraphBase&) = delete;

  // ---- Virtual operations in slot order
  virtual void Settings_GraphCaption() {}
  virtual void Settings_GraphxAxis() {}
  virtual void ClearDatCurves(bool /*aRepaint*/) {}
  // Forgets the graph identifier, the current and all data sets.
  virtual void NilGraph();
  virtual void ArrangeLeftRightCurves() {}
  // The current data set becomes the first; the graph's own settings are the target kinds' work.
  virtual void GraphSettings();
  virtual void UpdateGraph() {}
  virtual void NumbersToGraph() {}
  virtual void ShowParameterForm() {}
  virtual bool IsContour() const { return false; }
  virtual bool IsBallonForm() const { return false; }

  bool IsCombiForm() const { return IsContour() || IsBallonForm(); }
  void AddDataSet(TDatDataSetBase* aDataSet) { FDataSets.push_back(aDataSet); }
  bool HasDataSet(const TDatDataSetBase* DataSet) const;

  int64_t GraphID() const { return FGraphID; }
  bool IsNewGraph() const { return FIsNewGraph; }
  // nullptr without data sets.
  TDatDataSetBase* FirstDataSet() const { return FDataSets.empty() ? nullptr : FDataSets.front(); }
  const std::vector<TDatDataSetBase*>& DataSets() const { return FDataSets; }
  TDatDataSetBase* CurDataSet() const { return FCurDataSet; }

 protected:
  TDatDataSetBase* FCurDataSet = nullptr;
  std::vector<TDatDataSetBase*> FDataSets;
  bool FIsNewGraph = false;
  int64_t FGraphID = 0;
};
