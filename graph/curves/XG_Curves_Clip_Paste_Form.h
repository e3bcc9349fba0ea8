#pragma once

// "Paste Curves": the tool window that asks where pasted curves go (left or right axis) and, for a single curve,
// which of the graph's twelve colours it takes.  A double click on a colour is OK.  GUI thread only.

#include <QButtonGroup>
#include <QGroupBox>
#include <QListWidget>
#include <QPushButton>
#include <QRadioButton>

#include <cstdint>

#include "W_HelpForm.h"
#include "XG_Utils.h"

class TWGraph_Curves;

inline constexpr int32_t kPasteCurvesHelpContext = 1440;
inline constexpr char kPastingMultipleCurves[] = "   Pasting multiple curves...";

class TForm_PasteCurves : public TForm_HelpBase {
 public:
  explicit TForm_PasteCurves(QWidget* aOwner);
  // The graph, the Help button (shown only when the graph allows dialogs), the side (index 0 for olt_Left, else 1)
  // and the colour list: for one curve enabled with the graph's next colour index (mod 12) selected, for several
  // one disabled line "   Pasting multiple curves...".
  void SetParam(TWGraph_Curves* aGraph, int32_t NumCurves, TOrdiLocTypes OrdiLoc);
  // -1 when the list is disabled or nothing is selected, else the selected colour index.
  int32_t GetColorIndex() const;
  // 0 left, 1 right.
  int32_t Get_OrdiLoc() const;
  TWGraph_Curves* Graph() const { return FGraph; }
  // The colour items are drawn (False once the list shows the multiple-curves line).
  bool ShowsColors() const { return FShowsColors; }

  QListWidget* ListBox_Color = nullptr;
  QGroupBox* Radio_AssignTo = nullptr;
  QRadioButton* Radio_Left = nullptr;
  QRadioButton* Radio_Right = nullptr;
  QButtonGroup* Radio_Group = nullptr;
  QPushButton* Button_OK = nullptr;
  QPushButton* Button_Cancel = nullptr;
  QPushButton* Button_Help = nullptr;

 protected:
  void showEvent(QShowEvent* event) override;

 private:
  void Fill_Colors();
  TWGraph_Curves* FGraph = nullptr;
  bool FShowsColors = true;
};

// The dialog owned by the graph, at the mouse pointer when it lies inside the graph, else at the graph's right
// edge; OK stores the side (olt_Left or olt_Right) and the colour index (-1 keep) and gives True.
bool Execute_PasteCurvesForm(TWGraph_Curves& aGraph, int32_t aNumCurves, int32_t& aColorIndex, TOrdiLocTypes& aOrdiLoc);
