#pragma once

// The balloon-file writer of the designer: the column model's horizontal curves, the vertical-plane table of the
// optimised field and the column record, written as one balloon file (KO_BallonFormat.h).  The main window runs
// it from its balloon-file commands with its own BusyUi; the writer itself needs no GUI.

#include <string>

class TKOSimul;

// What the writer needs of the window while it works.  The main window implements it with its busy label, the
// platform's busy scope (input dropped except Escape, wait cursor) and the Escape latch.
class BusyUi {
 public:
  virtual ~BusyUi() = default;
  // Shows the label "saving balloon file" and lets pending events through so that it paints.
  virtual void Show_BusyLabel() = 0;
  virtual void Hide_BusyLabel() = 0;
  virtual void Begin_BusyScope() = 0;
  virtual void End_BusyScope() = 0;
  // True when Escape was pressed since the last question (asked after each frequency of the computation).
  virtual bool IsEscapePressed() = 0;
};

// A BusyUi without a window: no label, no scope, Escape through the platform hook (never pressed unless the GUI
// or a test installed the hook).
class HeadlessBusyUi final : public BusyUi {
 public:
  void Show_BusyLabel() override {}
  void Hide_BusyLabel() override {}
  void Begin_BusyScope() override {}
  void End_BusyScope() override {}
  bool IsEscapePressed() override;
};

// Writes the balloon file aFolder + aFilename of the model's column: the model curves of its speaker type (from
// the bound engine's program folder, else the program's own), Pos in metres, the vertical-plane table computed
// now.  The file is saved atomically: it replaces the target only when everything was written, so a failure or
// Escape leaves an earlier file byte-identical and no temporary behind.  Any error (model file, file creation,
// "Error in ballon calculations", "The process has been aborted") is shown as an error box and gives False.  The
// model must be optimised.
bool Write_BallonFile(TKOSimul& aModel, const std::string& aFolder, const std::string& aFilename, BusyUi& aUi);
