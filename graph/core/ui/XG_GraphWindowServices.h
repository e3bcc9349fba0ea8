#pragma once

// The windows a graph opens but does not own: the picture window (export as picture) and the style manager
// dialog.  Their units install them at start-up; until then the graph's commands that open them do nothing.
// GUI thread only.

#include <functional>
#include <string>

#include "XG_Style_Records.h"

class TWGraph_Base;

struct GraphWindowServices {
  // Shows the picture window with aGraph.
  std::function<void(TWGraph_Base& aGraph)> Show_PictureWindow;
  // Opens the style manager on a style kind with a style name selected.
  std::function<void(bool aHasDefault, TGraphStyleTypes aStyleType, const std::string& aStylename)>
      Execute_StyleManager;
};

// Replaces the installed services (members left empty stay unavailable).
void Install_GraphWindowServices(GraphWindowServices aServices);
const GraphWindowServices& Get_GraphWindowServices();
