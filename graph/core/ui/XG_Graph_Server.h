#pragma once

// The graph registry, the drag object of a dragged graph and the start-up of the graph vocabulary.
//
// TWGraph_Server knows every live graph control: graphs register in their constructor (and get the next handle,
// rising from 0 and never reused while the program runs) and leave in their destructor, so it never holds a freed
// graph.  It finds graphs by identity or handle, finds the graph and data that carry a link identity, forwards
// layout-style changes to all visible graphs, and hands each graph to the style manager's reassign paths as a
// style holder.  One registry exists for the whole run (Get_GraphServer); it does not own the graphs.  GUI thread
// only, no lock.

#include <QDrag>

#include <cstdint>
#include <string>
#include <vector>

#include "XG_Utils.h"
#include "XG_Utils_Records.h"

class TWGraph_Base;

class TWGraph_Server {
 public:
  TWGraph_Server() = default;
  TWGraph_Server(const TWGraph_Server&) = delete;
  TWGraph_Server& operator=(const TWGraph_Server&) = delete;

  // Appends the graph and gives it the next handle; it becomes a style holder of the graph kind.
  void Add_Graph(TWGraph_Base* aGraph);
  // Removes the graph's first entry (and its style-holder registration).
  void Remove_Graph(TWGraph_Base* aGraph);
  int32_t Count() const { return static_cast<int32_t>(FGraphs.size()); }
  const std::vector<TWGraph_Base*>& Graphs() const { return FGraphs; }
  // LayoutChanged on every registered graph that is visible and not ExcludeGraph, in registration order.
  void LayoutChanged(const TWGraph_Base* ExcludeGraph);
  TWGraph_Base* Get_GraphOnID(int64_t anID) const;
  TWGraph_Base* Get_GraphOnHandle(int32_t aHandle) const;
  // 0 for a handle no graph has.
  int64_t Get_GraphIDOnHandle(int32_t aHandle) const;
  // The first graph (registration order) holding the link identity aLID->LinkIDStr: a contour graph whose curve
  // list carries it (DataID the list's identity), a curve graph with a curve carrying it (DataID the curve's);
  // balloon graphs are not searched.  On a hit GraphID and GraphType are set and the result is True; otherwise
  // the out fields stay.  False for nil or an empty link.
  bool Get_DataLinkIDClass(TGraphLinkIDClass* aLID) const;

 private:
  std::vector<TWGraph_Base*> FGraphs;
  int32_t FGraphServerHandles = -1;
};

// The registry of the program.
TWGraph_Server& Get_GraphServer();

// The drag object of a graph that is itself dragged (into the picture window, for example): a QDrag whose
// payload is the registry handle under the in-process MIME type of graph handles.
class TGraphDragObj : public QDrag {
 public:
  // aSource is the dragged control; the payload is its handle when it is a graph.
  explicit TGraphDragObj(QObject* aSource);

  // The cursor id: the curve-drag cursor 1005 when the target accepts, else the no-drop cursor.
  int GetDragCursor(bool Accepted, int32_t X, int32_t Y) const;
  // The dragged control when it is a graph, else nullptr.
  TWGraph_Base* GetGraph() const;
  // EMTSystem 2207 without a graph.
  TGraphTypes GetGraphType() const;
};

// obj is a graph drag object.
bool IsGraphDragObject(const QObject* obj);
// The graph a drag payload names (by registry handle), else nullptr.
TWGraph_Base* Get_GraphOfDragPayload(const QMimeData* aData);

// Start-up of the graph vocabulary, once per process (a second call does nothing): the curve defaults ("G",
// csd_Bold, 0, 32, cctm_LegendText), the balloon view rotation (-60, 0, 0), the clipboard formats "MTLib Curves"
// and "MTLib Graph Items", and the graph cursors 1000 .. 1006.
void Init_XGUtils();
// The clipboard format ids registered by Init_XGUtils (0 before it ran).
int ClipboardFormat_Curves();
int ClipboardFormat_GraphItems();
// The graph cursor of an id 1000 .. 1006 as Init_XGUtils loaded it (its picture from the program's resources,
// or, when the picture is missing, the nearest standard shape); other ids give the platform cursor.
QCursor Get_GraphCursor(int aId);
// The cursor ids Init_XGUtils filled, in loading order.
std::vector<int> Get_LoadedGraphCursorIds();
