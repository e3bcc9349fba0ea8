#pragma once

// The simulation page as the main window sees it: the calls the window makes on it, nothing else.  The window
// creates the page with Create_SimulPage and talks to it only through this interface, so the page's own widget
// (side view, graphs, venue grid) can change without touching the window.
//
// Create_SimulPage makes the real page, TFrame_Simul (KO_Simul_Frame.h).  Tests of the main window may put a
// page of their own in its place (TSimulPage_StandIn, KO_SimulPage_StandIn.h, counts the calls it gets).

#include <QWidget>

#include <cstdint>
#include <functional>
#include <memory>
#include <string>
#include <vector>

class QMenu;
class TKOSimul;
class TWStreamer;

namespace platform {
class Metafile;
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
  // The processing commands: the optimiser on the model (shown failures leave it as it was), the graphs
  // recomputed from the model, the range dialog of the graph that had the focus last, every graph auto-ranged.
  virtual void Execute_Optimizer() = 0;
  virtual void Execute_UpdateGraphs() = 0;
  virtual void Execute_RangeDialog() = 0;
  virtual void Execute_RangeReset() = 0;
  // The report's texts: the frequency band ("Band = ..."), the column ("Speaker type = ...", "Height = ...",
  // "Inclination = ..."), the venue planes (headroom line, blank, four lines per item).
  virtual void Get_PrintStrings(std::vector<std::string>& aFrequBand,
                                std::vector<std::string>& aSpeaker,
                                std::vector<std::string>& aVenueItems) = 0;
  // The report's pictures of the side-view field and of the "SPL vs Venue" graph; nullptr where the page has no
  // such graph (the report leaves that half empty).
  virtual void GraphToPicture(std::unique_ptr<platform::Metafile>& aContourPic,
                              std::unique_ptr<platform::Metafile>& aGraphPic) = 0;
  // Double click on the column's picture.
  virtual void SetOnSpeakerPicDblClick(std::function<void()> aHandler) = 0;
};

// The simulation page, a child of aParent.  The page sends the registered main window $8002 (venue
// item index) when the user selects an item, and posts it $8003 for the preferences.
std::unique_ptr<TKOSimulPage> Create_SimulPage(QWidget* aParent);
// Tests: the page Create_SimulPage makes from now on (empty: the real page again).
using TSimulPageFactory = std::function<std::unique_ptr<TKOSimulPage>(QWidget*)>;
void Set_SimulPageFactoryForTests(TSimulPageFactory aFactory);
