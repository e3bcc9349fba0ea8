/*
 * Keeps a list of plain graph pointers with rising handles and turns an id, a handle or a link
 * text back into a graph. A drag carries the handle as text: TGraphDragObj writes it from its
 * source and Get_GraphOfDragPayload looks it up again, so a graph that has left the list meanwhile
 * gives nullptr instead of a stale pointer. Init_XGUtils fills one shared start-up state, which
 * the clipboard format and cursor getters read, so it has to run before them.
 */
#include "XG_Graph_Server.h"

#include <QByteArray>
#include <QCursor>
#include <QMimeData>
#include <QPixmap>

#include <algorithm>
#include <map>

#include "ClipFormats.h"
#include "CursorSet.h"
#include "XG_CurveDataListBase.h"
#include "XG_Graph_Base.h"
#include "XG_StyleManager.h"

namespace xg_graph_server {

struct StartupState {
  bool Done = false;
  int CurvesFormat = 0;
  int GraphItemsFormat = 0;
  std::map<int, QCursor> Cursors;
  std::vector<int> CursorIds;
};

// Created on first use, so the getters can be called before Init_XGUtils and then see the initial
// values.
StartupState& Startup() {
  static StartupState state;
  return state;
}

// Decimal digits, so handle 12 travels as "12"; Get_GraphOfDragPayload parses the same form with
// toInt.
QByteArray HandlePayload(int32_t aHandle) { return QByteArray::number(aHandle); }

}  // namespace xg_graph_server

// ---------------------------------------------------------------------------------------------------------------
// TWGraph_Server

TWGraph_Server& Get_GraphServer() {
  static TWGraph_Server server;
  return server;
}

void TWGraph_Server::Add_Graph(TWGraph_Base* aGraph) {
  if (aGraph == nullptr) return;
  FGraphs.push_back(aGraph);
  // The counter starts at -1 and is raised first, so the first graph gets handle 0. It is not
  // lowered on removal, which keeps old handles from naming a newer graph.
  ++FGraphServerHandles;
  aGraph->SetGraphServerHandle(FGraphServerHandles);
  Register_StyleHolder(StyleHolderKind::Graph, aGraph);
}

void TWGraph_Server::Remove_Graph(TWGraph_Base* aGraph) {
  // The search compares pointers only. A graph that is not in the list is ignored, and its
  // style-holder registration is then left alone as well.
  const auto it = std::find(FGraphs.begin(), FGraphs.end(), aGraph);
  if (it == FGraphs.end()) return;
  FGraphs.erase(it);
  Unregister_StyleHolder(aGraph);
}

void TWGraph_Server::LayoutChanged(const TWGraph_Base* ExcludeGraph) {
  // A copy: a graph's layout handler may create or destroy graphs.
  const std::vector<TWGraph_Base*> graphs = FGraphs;
  for (TWGraph_Base* graph : graphs) {
    // The membership test must stay ahead of isVisible: an earlier handler may have destroyed this
    // graph, and the copied pointer would then dangle. Graphs created during the loop are not in
    // the copy and get no call.
    if (graph == ExcludeGraph || std::find(FGraphs.begin(), FGraphs.end(), graph) == FGraphs.end()) continue;
    if (graph->isVisible()) graph->LayoutChanged();
  }
}

TWGraph_Base* TWGraph_Server::Get_GraphOnID(int64_t anID) const {
  for (TWGraph_Base* graph : FGraphs) {
    if (graph->ID() == anID) return graph;
  }
  return nullptr;
}

TWGraph_Base* TWGraph_Server::Get_GraphOnHandle(int32_t aHandle) const {
  for (TWGraph_Base* graph : FGraphs) {
    if (graph->GraphServerHandle() == aHandle) return graph;
  }
  return nullptr;
}

int64_t TWGraph_Server::Get_GraphIDOnHandle(int32_t aHandle) const {
  const TWGraph_Base* graph = Get_GraphOnHandle(aHandle);
  return graph != nullptr ? graph->ID() : 0;
}

bool TWGraph_Server::Get_DataLinkIDClass(TGraphLinkIDClass* aLID) const {
  if (aLID == nullptr || aLID->LinkIDStr.empty()) return false;
  for (TWGraph_Base* graph : FGraphs) {
    int64_t dataID = 0;
    // Kept apart from dataID, so that a match whose identity happens to be 0 still counts. The
    // caller's record is written only after a hit.
    bool hit = false;
    if (graph->IsContour()) {
      const TCurveDataListBase* list = graph->GetCurveDataList();
      if (list != nullptr && list->CompareLinkIDStr(aLID->LinkIDStr)) {
        dataID = list->ID();
        hit = true;
      }
    } else if (graph->IsCurveGraph()) {
      if (const TCurveDataBase* curve = graph->Get_CurveOnLinkIDStr(aLID->LinkIDStr)) {
        dataID = curve->ID();
        hit = true;
      }
    }
    if (hit) {
      aLID->DataID = dataID;
      aLID->GraphID = graph->ID();
      aLID->GraphType = graph->GraphType();
      return true;
    }
  }
  return false;
}

// ---------------------------------------------------------------------------------------------------------------
// TGraphDragObj

TGraphDragObj::TGraphDragObj(QObject* aSource) : QDrag(aSource) {
  auto data = std::make_unique<QMimeData>();
  if (const auto* graph = dynamic_cast<const TWGraph_Base*>(aSource)) {
    data->setData(QString::fromLatin1(platform::kMimeGraphHandle),
                  xg_graph_server::HandlePayload(graph->GraphServerHandle()));
  }
  // QDrag takes ownership of the mime data, hence the release. For a source that is not a graph
  // the data stays empty, and Get_GraphOfDragPayload then finds no format and returns nullptr.
  setMimeData(data.release());
}

int TGraphDragObj::GetDragCursor(bool Accepted, int32_t /*X*/, int32_t /*Y*/) const {
  return Accepted ? platform::crGraphDragCurves : platform::crNoDrop;
}

// The source is the object passed to the constructor; the cast gives nullptr when it is no graph,
// which GetGraphType turns into an exception.
TWGraph_Base* TGraphDragObj::GetGraph() const { return dynamic_cast<TWGraph_Base*>(source()); }

TGraphTypes TGraphDragObj::GetGraphType() const {
  const TWGraph_Base* graph = GetGraph();
  if (graph == nullptr) throw EMTSystem(kCheckDragObjNoGraph);
  return graph->GraphType();
}

bool IsGraphDragObject(const QObject* obj) {
  return obj != nullptr && dynamic_cast<const TGraphDragObj*>(obj) != nullptr;
}

TWGraph_Base* Get_GraphOfDragPayload(const QMimeData* aData) {
  const QString mime = QString::fromLatin1(platform::kMimeGraphHandle);
  if (aData == nullptr || !aData->hasFormat(mime)) return nullptr;
  // toInt returns 0 on failure, and 0 is a valid handle, so only ok can tell a broken payload from
  // the first graph.
  bool ok = false;
  const int32_t handle = aData->data(mime).toInt(&ok);
  return ok ? Get_GraphServer().Get_GraphOnHandle(handle) : nullptr;
}

// ---------------------------------------------------------------------------------------------------------------
// Start-up

void Init_XGUtils() {
  // Needs a running Qt GUI application, because QPixmap and QCursor cannot be used before one
  // exists.
  xg_graph_server::StartupState& state = xg_graph_server::Startup();
  if (state.Done) return;
  state.Done = true;
  CurveDefaults = TCurveDefaultsRec{};
  BallonInitViewRot = T3Vector{-60.0, 0.0, 0.0};
  state.CurvesFormat = platform::RegisterClipboardFormat(platform::kClipNameCurves);
  state.GraphItemsFormat = platform::RegisterClipboardFormat(platform::kClipNameGraphItems);
  for (int id = platform::crGraphMove; id <= platform::crGraphCreateMarker; ++id) {
    // Our own 32 x 32 pictures with the hot spot in the middle; a missing picture falls back to the standard
    // shape that comes closest.
    const QPixmap picture(
        QStringLiteral(":/cursors/%1.png").arg(QString::fromLatin1(platform::CursorResourceName(id))));
    state.Cursors[id] = picture.isNull() ? platform::CursorOf(id) : QCursor(picture, 16, 16);
    state.CursorIds.push_back(id);
  }
}

int ClipboardFormat_Curves() { return xg_graph_server::Startup().CurvesFormat; }
int ClipboardFormat_GraphItems() { return xg_graph_server::Startup().GraphItemsFormat; }

// Ids that were not loaded, which before Init_XGUtils means all of them, go to the platform
// cursor.
QCursor Get_GraphCursor(int aId) {
  const auto& cursors = xg_graph_server::Startup().Cursors;
  const auto it = cursors.find(aId);
  return it != cursors.end() ? it->second : platform::CursorOf(aId);
}

std::vector<int> Get_LoadedGraphCursorIds() { return xg_graph_server::Startup().CursorIds; }
