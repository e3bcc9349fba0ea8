/*
 * Drops a target's references, picks its current data set and finds a set by its address; the data
 * sets themselves are neither changed nor freed.
 */
#include "DT_Graph_Base.h"

#include <algorithm>

void TDatGraphBase::NilGraph() {
  FGraphID = 0;
  FCurDataSet = nullptr;
  FDataSets.clear();
}

void TDatGraphBase::GraphSettings() { FCurDataSet = FirstDataSet(); }

bool TDatGraphBase::HasDataSet(const TDatDataSetBase* DataSet) const {
  return std::find(FDataSets.begin(), FDataSets.end(), DataSet) != FDataSets.end();
}
