/*
 * Drives the grouping of parsed data sets into graph targets and checks what it asks of the graphs
 * around it. A recorder answers graph and link lookups from two maps and logs the calls that would
 * change a graph, while a scope object installs it globally for one test. A worker turns setting
 * texts into data sets, which then pass to the grouping together with a callback that assigns
 * identifiers to new graphs. The recorder must be installed before the worker runs, because links
 * are looked up through the installed registry. The last two tests need no recorder installed:
 * they cover the choice of a graph type and the ordinate sides within one target.
 */
#include "DT_Graph_Factury.h"

#include <gtest/gtest.h>

#include <map>
#include <string>
#include <tuple>
#include <vector>

#include "DT_Thread.h"

namespace dt_graph_factury_test {

// What a link text resolves to. The map's entries are copied field by field into the link being
// resolved.
struct Link {
  int64_t graphID = 0;
  int64_t dataID = 0;
  TGraphTypes type = TGraphTypes::gt_Cartesian;
};

// Graphs by identifier and link texts, recording what the grouping asks of them.  It also resolves the links of
// checked data sets, as the graph registry does.
class RecordingGraphs : public DatTargetGraphs, public DataLinkIDRegistry {
 public:
  std::map<int64_t, DatTargetGraphKind> graphs;
  std::map<std::string, Link> links;
  std::vector<int64_t> cleared;
  std::vector<std::tuple<int64_t, int64_t, bool>> curveCommands;  // graph, data, reset
  std::vector<int64_t> repainted;
  std::vector<std::string> targetsMade;

  DatTargetGraphKind Get_GraphKind(int64_t aGraphID) const override {
    // An identifier that is not in the map gives None, which is how a test describes a graph that
    // does not exist.
    const auto it = graphs.find(aGraphID);
    return it == graphs.end() ? DatTargetGraphKind::None : it->second;
  }
  // Success only means that the text is known, not that the graph exists: "gone" resolves to graph
  // 700 although no such graph is listed. An unknown text leaves aLinkID untouched.
  bool Resolve_Link(TGraphLinkIDClass& aLinkID) const override {
    const auto it = links.find(aLinkID.LinkIDStr);
    if (it == links.end()) return false;
    aLinkID.GraphID = it->second.graphID;
    aLinkID.DataID = it->second.dataID;
    aLinkID.GraphType = it->second.type;
    return true;
  }
  // The result is dropped, so registering an unknown link is silent and leaves its fields as they
  // were.
  void Register_DataLinkID(TGraphLinkIDClass& aLinkID) override { Resolve_Link(aLinkID); }
  void Clear_Graph(int64_t aGraphID) override { cleared.push_back(aGraphID); }
  void Delete_LinkedCurve(int64_t aGraphID, int64_t aDataID, bool aReset) override {
    curveCommands.emplace_back(aGraphID, aDataID, aReset);
  }
  void Repaint_Graph(int64_t aGraphID) override { repainted.push_back(aGraphID); }
  std::unique_ptr<TDatGraph> New_CurveTarget(int64_t aGraphID, bool aIsNewLeftOrdi, bool aIsNewRightOrdi) override {
    // Logged before the base class builds the target, and marked " new" only if both ordinates are
    // new. The qualified call below still yields a real target, so the grouping is tested with
    // working objects.
    targetsMade.push_back("curves " + std::to_string(aGraphID) + (aIsNewLeftOrdi && aIsNewRightOrdi ? " new" : ""));
    return DatTargetGraphs::New_CurveTarget(aGraphID, aIsNewLeftOrdi, aIsNewRightOrdi);
  }
  std::unique_ptr<TDatContour> New_ContourTarget(int64_t aGraphID, bool aIsNewGraph) override {
    targetsMade.push_back("contour " + std::to_string(aGraphID) + (aIsNewGraph ? " new" : ""));
    return DatTargetGraphs::New_ContourTarget(aGraphID, aIsNewGraph);
  }
};

// Installs the recorder as target graphs and link registry for one test.
class GraphsScope {
 public:
  // Only the address is handed over, so the recorder has to outlive this object. The tests declare
  // it first, which makes it the later one to be destroyed.
  explicit GraphsScope(RecordingGraphs& graphs) {
    Install_DatTargetGraphs(&graphs);
    Install_DataLinkIDRegistry(&graphs);
  }
  // Both globals are cleared, otherwise the next test could reach a recorder that no longer
  // exists.
  ~GraphsScope() {
    Install_DatTargetGraphs(nullptr);
    Install_DataLinkIDRegistry(nullptr);
  }
  // A copy would clear the globals at its own end while the first scope is still in use.
  GraphsScope(const GraphsScope&) = delete;
  GraphsScope& operator=(const GraphsScope&) = delete;
};

// Each row holds one abscissa value and two ordinates, one for each of the parameter values 1 and
// 2. Two curves are enough for a contour graph, so the same text serves both graph kinds.
constexpr const char* kTwoCurves = "Param_Param=1,2\r\nData_Format=Real\r\n1 1 2\r\n2 3 4\r\n";

TEST(Produce_Targets, DataSetsJoinTheirTargetsAndCommandsActOnLinkedGraphsOnly) {
  RecordingGraphs graphs;
  graphs.graphs = {{500, DatTargetGraphKind::Cartesian}, {600, DatTargetGraphKind::Contour}};
  graphs.links = {{"curveLink", {500, 9, TGraphTypes::gt_Cartesian}},
                  {"contourLink", {600, 0, TGraphTypes::gt_Contour}},
                  {"gone", {700, 3, TGraphTypes::gt_Cartesian}}};
  const GraphsScope scope(graphs);
  const auto worker = TDatThread::Create_StreamData("");
  const std::vector<std::string> texts = {
      std::string("Graph_Type=Contour\r\n") + kTwoCurves,          // 0: a new contour graph
      std::string("Graph_Type=Contour\r\n") + kTwoCurves,          // 1: joins it
      kTwoCurves,                                                  // 2: a new curves graph
      kTwoCurves,                                                  // 3: joins it
      std::string("Graph_New=1\r\n") + kTwoCurves,                 // 4: asks for a new one
      std::string("Param_Identifier=curveLink\r\n") + kTwoCurves,  // 5: linked to graph 500
      "Command=Delete\r\nParam_Identifier=curveLink\r\n",          // 6: deletes curve 9 of 500
      "Command=Reset\r\nParam_Identifier=contourLink\r\n",         // 7: clears contour graph 600
      "Command=Delete\r\nParam_Identifier=gone\r\n",               // 8: its graph does not exist
      std::string("Graph_Type=Contour\r\nParam_Identifier=contourLink\r\n") + kTwoCurves,  // 9: graph 600
  };
  // Taken by value, so that each call gets a modifiable string of its own while texts stays const.
  for (std::string text : texts) worker->Execute_NonThread_StreamData(text);
  // Command texts yield a data set too. The indexes of the sets below therefore equal those of
  // texts.
  ASSERT_EQ(worker->DataSets().size(), texts.size());

  std::vector<std::string> created;
  int64_t nextID = 1;
  // Identifiers are given out as 1, 2, 3 in the order of the requests. They reappear in the
  // recorded target names and stay clear of the linked graphs 500 and 600.
  const TCreateGraphProc create = [&](TObject* sender, TGraphTypes type, const std::string&, int64_t& id) {
    EXPECT_EQ(sender, worker.get());
    created.push_back(type == TGraphTypes::gt_Contour ? "contour" : "curves");
    id = nextID++;
  };
  // Plain pointers only: the worker keeps the sets and must live as long as the targets that refer
  // to them.
  std::vector<TDatDataSetBase*> sets;
  for (const auto& s : worker->DataSets()) sets.push_back(s.get());
  const auto targets = Produce_Targets(sets, graphs, create, worker.get());

  // Sets 0, 2 and 4 each cause a new graph. Sets 1 and 3 join an open target of their kind, and
  // the linked sets 5 and 9 already have a graph.
  EXPECT_EQ(created, (std::vector<std::string>{"contour", "curves", "curves"}));
  // Targets follow the first set that needs them: 0, 2, 4, 5, 9. The linked ones carry the
  // identifier of their link and no " new".
  EXPECT_EQ(graphs.targetsMade,
            (std::vector<std::string>{"contour 1 new", "curves 2 new", "curves 3 new", "curves 500", "contour 600"}));
  ASSERT_EQ(targets.size(), 5u);
  EXPECT_EQ(targets[0]->DataSets(), (std::vector<TDatDataSetBase*>{sets[0], sets[1]}));
  EXPECT_EQ(targets[1]->DataSets(), (std::vector<TDatDataSetBase*>{sets[2], sets[3]}));
  EXPECT_EQ(targets[2]->DataSets(), (std::vector<TDatDataSetBase*>{sets[4]}));
  EXPECT_EQ(targets[3]->DataSets(), (std::vector<TDatDataSetBase*>{sets[5]}));
  EXPECT_FALSE(targets[3]->IsNewGraph());
  EXPECT_EQ(targets[4]->DataSets(), (std::vector<TDatDataSetBase*>{sets[9]}));
  EXPECT_TRUE(targets[4]->IsContour());
  EXPECT_EQ(targets[0]->CurDataSet(), sets[0]) << "GraphSettings ran";

  // Set 6 resolves to curve 9 of graph 500, and Delete passes false for the reset flag. Set 8
  // resolves to graph 700, whose kind is None, so it leaves no trace in any of the three lists.
  EXPECT_EQ(graphs.curveCommands, (std::vector<std::tuple<int64_t, int64_t, bool>>{{500, 9, false}}));
  EXPECT_EQ(graphs.cleared, (std::vector<int64_t>{600}));
  // Graphs 500 and 600 are repainted once each, in the order of the commands that changed them.
  EXPECT_EQ(graphs.repainted, (std::vector<int64_t>{500, 600}));
}

TEST(Produce_Targets, ContourOfOneCurveIsRefused) {
  RecordingGraphs graphs;
  const GraphsScope scope(graphs);
  const auto worker = TDatThread::Create_StreamData("");
  // Two numbers per row leave a single ordinate beside the abscissa, one too few for a contour
  // plot.
  std::string text = "Graph_Type=Contour\r\nData_Format=Real\r\n1 1\r\n2 3\r\n";
  worker->Execute_NonThread_StreamData(text);
  int64_t id = 40;
  try {
    worker->ProduceGraphs([&](TObject*, TGraphTypes, const std::string&, int64_t& made) { made = id; });
    FAIL() << "no exception";
  } catch (const Exception& e) {
    EXPECT_STREQ(e.what(), "There are not enough ordinates for displaying a contour plot");
  }
  // The refusal comes after the target was made: the callback had already assigned 40 and the
  // recorder had logged the request.
  EXPECT_EQ(graphs.targetsMade, (std::vector<std::string>{"contour 40 new"}));
}

TEST(Resolve_PreSelGraphType, FoundGraphsGiveTheirKindOthersTheSelection) {
  RecordingGraphs graphs;
  graphs.graphs = {{1, DatTargetGraphKind::Cartesian},
                   {2, DatTargetGraphKind::Polar},
                   {3, DatTargetGraphKind::Contour},
                   {4, DatTargetGraphKind::BallonForm}};
  struct Case {
    int64_t id;
    TDatSelGraphTypes sel;
    TDatGraphTypes expected;
  };
  // A graph that is found overrides the selection: graph 1 stays Cartesian although the balloon
  // form is selected, and a balloon graph counts as Contour. For the missing graph 9 the selection
  // decides, and with dsg_Not nothing does, which gives dgt_Auto.
  const Case cases[] = {{1, dsg_BallonForm, dgt_Cartesian}, {2, dsg_Not, dgt_Polar},
                        {3, dsg_Not, dgt_Contour},          {4, dsg_OrdiMain, dgt_Contour},
                        {9, dsg_OrdiMain, dgt_Cartesian},   {9, dsg_OrdiRight, dgt_Cartesian},
                        {9, dsg_BallonForm, dgt_Contour},   {0, dsg_Not, dgt_Auto}};
  for (const Case& c : cases) {
    EXPECT_EQ(Resolve_PreSelGraphType(&graphs, c.id, c.sel), c.expected) << c.id << " " << c.sel;
  }
  // Without any graphs to ask, identifier 1 is treated as not found and the selection decides.
  EXPECT_EQ(Resolve_PreSelGraphType(nullptr, 1, dsg_OrdiRight), dgt_Cartesian);
}

TEST(TDatGraph, AcousticRightOrdinateSetsMoveToTheLeftOfANewGraph) {
  const auto worker = TDatThread::Create_StreamData("");
  for (const char* level : {"Data_LevelType=Peak", "Data_LevelType=SoundPressure", "Data_LevelType=Peak"}) {
    std::string text = std::string(level) + "\r\nData_Format=Real\r\n1 1\r\n2 3\r\n";
    worker->Execute_NonThread_StreamData(text);
  }
  ASSERT_EQ(worker->DataSets().size(), 3u);
  TDatDataSetBase* a = worker->DataSets()[0].get();
  TDatDataSetBase* b = worker->DataSets()[1].get();
  TDatDataSetBase* c = worker->DataSets()[2].get();
  ASSERT_TRUE(b->Ctrl().IsSound());
  // Puts the only set asserted to be sound on the right, the side it has to leave.
  b->GraphRightOrdi = true;
  TDatGraph target(1, true, true);
  // The sound set is added first, so the order check below shows that arranging swaps the sides
  // and leaves the sequence b, a, c alone.
  for (TDatDataSetBase* s : {b, a, c}) target.AddDataSet(s);
  target.ArrangeLeftRightCurves();
  EXPECT_FALSE(b->GraphRightOrdi);
  EXPECT_TRUE(a->GraphRightOrdi);
  EXPECT_TRUE(c->GraphRightOrdi);
  EXPECT_EQ(target.DataSets(), (std::vector<TDatDataSetBase*>{b, a, c}));
  // Afterwards the target has neither a graph nor a first data set: the identifier is 0 and the
  // pointer is null.
  target.NilGraph();
  EXPECT_EQ(target.GraphID(), 0);
  EXPECT_EQ(target.FirstDataSet(), nullptr);
}

}  // namespace dt_graph_factury_test
