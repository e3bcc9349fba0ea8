#pragma once

// DT_Graph_Factury: the grouping of imported data sets into graph targets.  It sees the program's graphs only
// through DatTargetGraphs (the graph registry implements it): a graph by its identifier and its kind, the
// operations of delete and reset commands, and the target objects for a graph.  A new graph comes from the
// caller's create-graph callback.

#include <cstdint>
#include <functional>
#include <memory>
#include <span>
#include <string>
#include <vector>

#include "DT_Graph_Base.h"
#include "DT_Graph_Contour.h"
#include "DT_Graph_Curves.h"
#include "DT_Utils.h"

// Makes a graph of GraphType in the graph group FolderName and gives its identifier (0: none made).
using TCreateGraphProc =
    std::function<void(TObject* Sender, TGraphTypes GraphType, const std::string& FolderName, int64_t& CreatedGraphID)>;

// The kind of a registered graph as the targets see it; a combination window is found by its identifier and
// counts as its main graph (contour or balloon form).
enum class DatTargetGraphKind : int32_t { None, Cartesian, Polar, Contour, BallonForm };

class DatTargetGraphs {
 public:
  virtual ~DatTargetGraphs() = default;
  // The kind of the graph with that identifier; None when there is none.
  virtual DatTargetGraphKind Get_GraphKind(int64_t aGraphID) const = 0;
  // Looks for the graph whose data carry the link text and fills DataID, GraphID and GraphType; false for an
  // empty text or no match.  (Data sets with numbers have their links resolved when they are checked; command
  // sets are not checked, so the grouping resolves theirs here.)
  virtual bool Resolve_Link(TGraphLinkIDClass& aLinkID) const = 0;
  // A delete or reset command on a linked contour graph: the graph is cleared.
  virtual void Clear_Graph(int64_t aGraphID) = 0;
  // A delete (aReset false) or reset command on the curve aDataID of a curves graph: the curve is deleted, or
  // emptied and checked, when it may be deleted.
  virtual void Delete_LinkedCurve(int64_t aGraphID, int64_t aDataID, bool aReset) = 0;
  virtual void Repaint_Graph(int64_t aGraphID) = 0;
  // The target objects for a graph; the curve and contour graphs give their own kinds.  The defaults touch no
  // graph.
  virtual std::unique_ptr<TDatGraph> New_CurveTarget(int64_t aGraphID, bool aIsNewLeftOrdi, bool aIsNewRightOrdi) {
    return std::make_unique<TDatGraph>(aGraphID, aIsNewLeftOrdi, aIsNewRightOrdi);
  }
  virtual std::unique_ptr<TDatContour> New_ContourTarget(int64_t aGraphID, bool aIsNewGraph) {
    return std::make_unique<TDatContour>(aGraphID, aIsNewGraph);
  }
};

// Installs the program's target graphs (nullptr: none), once at start-up or by a test, before any import runs;
// they must outlive every import.
void Install_DatTargetGraphs(DatTargetGraphs* aGraphs);
DatTargetGraphs* Get_DatTargetGraphs();

// The targets of the data sets, in the order made.  Per data set: a delete or reset command acts on the graphs of
// its link identifiers (Clear_LinkedCurves; each touched graph repainted once at the end); a set that asks for a
// contour graph joins the contour target of its first curve's linked contour graph, else the last target when
// that is a contour target and the set does not ask for a new graph, else a new graph from the callback; any
// other set joins the curve target of each linked curves graph, else the last target when that is a curve
// target of the same graph type and the set does not ask for a new graph, else a new graph from the callback.
// Then every target is filled (NumbersToGraph), set up (GraphSettings) and repainted (UpdateGraph).  Exceptions
// of the targets propagate.
std::vector<std::unique_ptr<TDatGraphBase>> Produce_Targets(std::span<TDatDataSetBase* const> aDataSets,
                                                            DatTargetGraphs& aGraphs,
                                                            const TCreateGraphProc& aCreateGraphProc,
                                                            TObject* aSender);

// The graph type of a pre-selected graph for the readers: a found graph gives dgt_Contour (contour or balloon
// form), dgt_Cartesian, dgt_Polar; without one (or without target graphs) dsg_OrdiMain and dsg_OrdiRight give
// dgt_Cartesian, dsg_BallonForm dgt_Contour and dsg_Not dgt_Auto.
TDatGraphTypes Resolve_PreSelGraphType(const DatTargetGraphs* aGraphs,
                                       int64_t aPreSelGraphID,
                                       TDatSelGraphTypes aPreSelGraphType);
