#pragma once

// The graph file commands of a graph window: save the graph as "*.grf" and open such a file into the window.
// GUI thread only.

#include <functional>
#include <string>

#include "XG_Filer.h"

class QWidget;

// Where the graph-file dialogs start and where they note the folder last chosen.  The graph settings install
// theirs at start-up; until then (and for members left empty) the dialogs start in the documents folder and note
// nothing.
struct GraphFileFolderHooks {
  std::function<std::string()> Read;
  std::function<void(const std::string& aFolder)> Write;
};
void Install_GraphFileFolderHooks(GraphFileFolderHooks aHooks);

// Asks for a file name (save dialog "Graph files (*.grf)|*.grf", default extension "grf", starting in the noted
// folder); on OK notes the chosen folder and saves the graph atomically (Save_GraphFile).  A failure shows
// "Unable to save file " with the reason and leaves an earlier file as it was.  True when the dialog was
// confirmed, also when saving failed.
bool SaveGraphFile(GraphFileTarget& Graph, QWidget* aOwner = nullptr);
// The matching open dialog; on OK notes the folder and loads the file into the graph (Load_GraphFile: a foreign,
// damaged or unsuitable file leaves the graph as it was and shows "Unable to open file ", the name and the reason).
// True when the dialog was confirmed.
bool OpenGraphFile(GraphFileTarget& Graph, QWidget* aOwner = nullptr);
