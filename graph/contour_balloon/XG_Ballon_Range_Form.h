#pragma once

// TForm_BallonRange: "Balloon Range" of a balloon graph (help 1460), a tool window with one page "Values".  It edits
// the z Bode type, the z axis type, range, step, rounding mode and shift flag through the contour range dialog's z
// part TFrame_ZRange (without render levels).  Every change applies at once; a change still pending when the dialog
// closes is applied then.  It owns an embedded layout dialog, shown by "&Layout..." at its right edge.  Created per
// use by the graph's Execute_Range (through Install_BallonGraphForms), run modally and freed.  GUI thread only.

#include <cstdint>

#include "W_HelpForm.h"

class QLabel;
class QPushButton;
class QTabWidget;
class TForm_BallonLayout;
class TFrame_ZRange;
class TWGraph_Ballon;

class TForm_BallonRange : public TForm_HelpBase {
 public:
  explicit TForm_BallonRange(TWGraph_Ballon& aGraph);
  ~TForm_BallonRange() override;

  // A pending edit change is applied before the dialog closes.
  void done(int r) override;

  TFrame_ZRange* Frame_Z() const { return FFrame_Z; }
  TForm_BallonLayout* Form_Layout() const { return FForm_Layout; }
  // The program-wide state of "Assign to siblings as well".
  static bool RememberedLock();

  QTabWidget* PageControl = nullptr;
  QLabel* StatusPane_Err = nullptr;
  QPushButton* Button_Close = nullptr;
  QPushButton* Button_Layout = nullptr;
  QPushButton* Button_Help = nullptr;

 protected:
  void showEvent(QShowEvent* event) override;

 private:
  void Button_Layout_Click();

  TWGraph_Ballon& FGraph;
  TFrame_ZRange* FFrame_Z = nullptr;
  TForm_BallonLayout* FForm_Layout = nullptr;  // child window, owned through Qt
};

// The dialog for aGraph placed by aPlaceMode next to aPlaceAt (Place_FormNextToControl), run modally and freed.
void Execute_BallonRangeForm(TWGraph_Ballon& aGraph, QWidget* aPlaceAt, int32_t aPlaceMode);
