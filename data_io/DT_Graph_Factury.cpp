/*
 * Distributes imported data sets over graph targets and carries out delete and reset commands on
 * linked graphs. Produce_Targets hands the sets one by one to a Grouping, which treats each as a
 * command, a contour set or a curve set. The order of the sets matters, because one without a
 * usable link may join the target made last. Finish then runs the targets and afterwards repaints
 * the graphs that commands touched. The installed DatTargetGraphs pointer is kept apart from this:
 * Produce_Targets works with the graphs passed to it.
 */
#include "DT_Graph_Factury.h"

#include <algorithm>
#include <atomic>

namespace dt_graph_factury {

// The pointer is borrowed. Being atomic covers the pointer itself, not calls on the object behind
// it.
std::atomic<DatTargetGraphs*> installedGraphs{nullptr};

bool IsContourKind(DatTargetGraphKind kind) {
  return kind == DatTargetGraphKind::Contour || kind == DatTargetGraphKind::BallonForm;
}

bool IsCurvesKind(DatTargetGraphKind kind) {
  return kind == DatTargetGraphKind::Cartesian || kind == DatTargetGraphKind::Polar;
}

// The grouping of one run: the targets made so far and the graphs touched by commands.
class Grouping {
 public:
  // The graphs and the callback are kept as references, so both must outlive the Grouping.
  Grouping(DatTargetGraphs& graphs, const TCreateGraphProc& create, TObject* sender)
      : graphs_(graphs), create_(create), sender_(sender) {}

  void Add(TDatDataSetBase& set) {
    // Tested first, so a command set makes no target even when it also asks for a contour graph.
    if (set.Ctrl().IsNoDataCommand()) {
      Clear_LinkedCurves(set);
    } else if (set.Ctrl().WantsGraphType(TGraphTypes::gt_Contour)) {
      AddContour(set);
    } else {
      AddCurves(set);
    }
  }

  std::vector<std::unique_ptr<TDatGraphBase>> Finish() {
    // An exception from a target ends the run before the repaints below, while the clears and
    // deletes done in Add have already taken place.
    for (const auto& target : targets_) {
      target->NumbersToGraph();
      target->GraphSettings();
      target->UpdateGraph();
    }
    for (const int64_t id : touched_) graphs_.Repaint_Graph(id);
    // The move has to be written out: a member is not moved implicitly on return, and a vector of
    // unique_ptr cannot be copied.
    return std::move(targets_);
  }

 private:
  // The links of a command set: those it built, else its link texts resolved through the target graphs.
  std::vector<TGraphLinkIDClass> CommandLinks(const TDatDataSetBase& set) const {
    std::vector<TGraphLinkIDClass> links;
    for (int32_t i = 0; i < set.Get_NumLinkIDs(); ++i) links.push_back(*set.Get_CurveLinkID(i));
    // Links the set built itself win as a whole; the link texts are tried only when there are
    // none.
    if (!links.empty()) return links;
    const TDatParamObj& param = set.Ctrl().Param;
    for (int32_t i = 0; i < param.Get_NumLinkIDs(); ++i) {
      TGraphLinkIDClass link;
      link.LinkIDStr = param.Get_LinkID(i);
      if (!link.LinkIDStr.empty() && graphs_.Resolve_Link(link)) links.push_back(link);
    }
    return links;
  }

  void Clear_LinkedCurves(const TDatDataSetBase& set) {
    const TDatCtrlBase& ctrl = set.Ctrl();
    // With both commands present delete wins, since aReset is passed as !isDelete.
    const bool isDelete = ctrl.Commands.Contains(dct_Delete);
    if (!isDelete && !ctrl.Commands.Contains(dct_Reset)) return;
    for (const TGraphLinkIDClass& found : CommandLinks(set)) {
      const TGraphLinkIDClass* link = &found;
      if (link->GraphID == 0) continue;
      const DatTargetGraphKind kind = graphs_.Get_GraphKind(link->GraphID);
      // The link's type and the graph's present kind must agree. A contour link whose graph is now
      // a curves graph falls to the next branch, which needs a DataID.
      if (link->GraphType == TGraphTypes::gt_Contour && IsContourKind(kind)) {
        graphs_.Clear_Graph(link->GraphID);
      } else if (IsCurvesKind(kind) && link->DataID != 0) {
        graphs_.Delete_LinkedCurve(link->GraphID, link->DataID, !isDelete);
      } else {
        continue;
      }
      // Two deleted curves of one graph leave a single entry, so it is repainted once.
      if (std::find(touched_.begin(), touched_.end(), link->GraphID) == touched_.end()) {
        touched_.push_back(link->GraphID);
      }
    }
  }

  void AddContour(TDatDataSetBase& set) {
    // Only the first link counts for a contour set, unlike AddCurves, which follows them all.
    const TGraphLinkIDClass* link = set.Get_NumLinkIDs() > 0 ? set.Get_CurveLinkID(0) : nullptr;
    if (link != nullptr && link->GraphID != 0 && IsContourKind(graphs_.Get_GraphKind(link->GraphID))) {
      TDatGraphBase* target = FindTarget(link->GraphID, true);
      if (target == nullptr) target = Append(graphs_.New_ContourTarget(link->GraphID, false));
      target->AddDataSet(&set);
      return;
    }
    // Three contour sets without links and without a wish for a new graph thus share one target:
    // the first makes it if need be, the others join.
    if (!targets_.empty() && targets_.back()->IsContour() && !set.Ctrl().WantsGraphNew()) {
      targets_.back()->AddDataSet(&set);
      return;
    }
    Append(graphs_.New_ContourTarget(NewGraph(set), true))->AddDataSet(&set);
  }

  void AddCurves(TDatDataSetBase& set) {
    bool linked = false;
    for (int32_t i = 0; i < set.Get_NumLinkIDs(); ++i) {
      const TGraphLinkIDClass* link = set.Get_CurveLinkID(i);
      if (link == nullptr || link->GraphID == 0 || !IsCurvesKind(graphs_.Get_GraphKind(link->GraphID))) continue;
      linked = true;
      TDatGraphBase* target = FindTarget(link->GraphID, false);
      if (target == nullptr) target = Append(graphs_.New_CurveTarget(link->GraphID, false, false));
      // Two links of a set may lead to the same graph; without this test the set would be in its
      // target twice.
      if (!target->HasDataSet(&set)) target->AddDataSet(&set);
    }
    if (linked) return;
    if (!targets_.empty() && !targets_.back()->IsCombiForm() && !set.Ctrl().WantsGraphNew()) {
      // The first data set stands for the whole target when the graph types are compared.
      const TDatDataSetBase* first = targets_.back()->FirstDataSet();
      if (first != nullptr && first->Get_GraphType() == set.Get_GraphType()) {
        targets_.back()->AddDataSet(&set);
        return;
      }
    }
    // Both ordinates are passed as new, which makes IsNewGraph true and so lets
    // ArrangeLeftRightCurves work on the target.
    Append(graphs_.New_CurveTarget(NewGraph(set), true, true))->AddDataSet(&set);
  }

  // Without a callback, or when it makes no graph, the identifier is 0; the caller still makes a
  // target with it.
  int64_t NewGraph(const TDatDataSetBase& set) {
    int64_t id = 0;
    if (create_) create_(sender_, set.Get_GraphType(), set.Get_GraphGroup(), id);
    return id;
  }

  // Callers rule out identifier 0 beforehand, so targets whose graph could not be made are not
  // mixed up here.
  TDatGraphBase* FindTarget(int64_t graphID, bool contour) const {
    for (const auto& target : targets_) {
      if (target->GraphID() == graphID && target->IsContour() == contour) return target.get();
    }
    return nullptr;
  }

  // A template because curve and contour targets arrive as different unique_ptr types. The
  // returned pointer survives growth of the vector, which moves the unique_ptrs and not the
  // targets.
  template <class T>
  TDatGraphBase* Append(std::unique_ptr<T> target) {
    targets_.push_back(std::move(target));
    return targets_.back().get();
  }

  DatTargetGraphs& graphs_;
  const TCreateGraphProc& create_;
  TObject* sender_;
  std::vector<std::unique_ptr<TDatGraphBase>> targets_;
  std::vector<int64_t> touched_;
};

}  // namespace dt_graph_factury

void Install_DatTargetGraphs(DatTargetGraphs* aGraphs) { dt_graph_factury::installedGraphs = aGraphs; }

DatTargetGraphs* Get_DatTargetGraphs() { return dt_graph_factury::installedGraphs.load(); }

std::vector<std::unique_ptr<TDatGraphBase>> Produce_Targets(std::span<TDatDataSetBase* const> aDataSets,
                                                            DatTargetGraphs& aGraphs,
                                                            const TCreateGraphProc& aCreateGraphProc,
                                                            TObject* aSender) {
  dt_graph_factury::Grouping grouping(aGraphs, aCreateGraphProc, aSender);
  for (TDatDataSetBase* set : aDataSets) grouping.Add(*set);
  return grouping.Finish();
}

TDatGraphTypes Resolve_PreSelGraphType(const DatTargetGraphs* aGraphs,
                                       int64_t aPreSelGraphID,
                                       TDatSelGraphTypes aPreSelGraphType) {
  // A graph that is found decides alone; the pre-selected type below counts only when the kind is
  // None.
  const DatTargetGraphKind kind =
      aGraphs != nullptr && aPreSelGraphID != 0 ? aGraphs->Get_GraphKind(aPreSelGraphID) : DatTargetGraphKind::None;
  switch (kind) {
    case DatTargetGraphKind::Contour:
    case DatTargetGraphKind::BallonForm:
      return dgt_Contour;
    case DatTargetGraphKind::Cartesian:
      return dgt_Cartesian;
    case DatTargetGraphKind::Polar:
      return dgt_Polar;
    case DatTargetGraphKind::None:
      break;
  }
  switch (aPreSelGraphType) {
    case dsg_OrdiMain:
    case dsg_OrdiRight:
      return dgt_Cartesian;
    case dsg_BallonForm:
      return dgt_Contour;
    default:
      return dgt_Auto;
  }
}
