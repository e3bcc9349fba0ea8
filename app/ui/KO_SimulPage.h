#pragma once

// The simulation page as the main window sees it: the calls the window makes on it, nothing else.  The window
// creates the page with Create_SimulPage and talks to it only through this interface, so the page's own widget
// (side view, graphs, venue grid) can change without touching the window.
//
// Until the side-view page exists, Create_SimulPage makes TSimulPage_StandIn (KO_SimulPage_StandIn.h): a plain
// list of the venue items with the same calls.

#include <QWidget>

#include <cstdint>
#include <functional>
#include <memory>

class QMenu;
class TKOSimul;
class TWStreamer;

namespace platform {
class WAction;
}

// The actions the page shows as its own buttons and the venue grid's pop-up menu (not owned).
struct TSimulPageActions {
  platform::WAction* Optimizer = nullptr;
  platform::WAction* UpdateGraphs = nullptr;
  platform::WAction* VenueAdd = nullptr;
  platform::WAction* VenueDel = nullptr;
  QMenu* PopupMenu_VenueItems = nullptr;
};

class TKOSimulPage {
 public:
  virtual ~TKOSimulPage() = default;

  // The page's widget, placed on the "Simulation" tab.  The window owns the page and deletes it before its own
  // widgets.
  virtual QWidget* Widget() = 0;
  // Once, when the window is first shown: the venue grid's columns, then the model and the actions.
  virtual void Grid_Venue_Setup() = 0;
  virtual void Setup(TKOSimul* aSimul, const TSimulPageActions& aActions) = 0;
  // Project life: a new project (DoReset: also the graphs' ranges), before and after a project is read.
  virtual void NewProject(bool DoReset) = 0;
  virtual void BeforeLoad() = 0;
  virtual void AfterLoad() = 0;
  // The page's own block in the project document.
  virtual void StreamWriter(TWStreamer& S) = 0;
  virtual void StreamReader(TWStreamer& S) = 0;
  // Redraws the side view and the graphs; DoReset recomputes them from the model.
  virtual void Update_Drawings(bool DoReset) = 0;
  // The unit labels and the grid after a change of the display unit.
  virtual void Setup_Units() = 0;
  // The column's picture after a change of the column model.
  virtual void Set_SpeakerPic() = 0;
  // The label of the optimiser settings after the preferences changed them.
  virtual void OptimizerCtrlToLabel() = 0;
  // The venue grid's commands.
  virtual void Grid_Venue_Execute_Add() = 0;
  virtual void Grid_Venue_Execute_Del() = 0;
  virtual bool Grid_Venue_Enable_Del() = 0;
  // Double click on the column's picture.
  virtual void SetOnSpeakerPicDblClick(std::function<void()> aHandler) = 0;
};

// The simulation page, a child of aParent.  The page sends the registered main window $8002 (venue
// item index) when the user selects an item, and posts it $8003 for the preferences.
std::unique_ptr<TKOSimulPage> Create_SimulPage(QWidget* aParent);
