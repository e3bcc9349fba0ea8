#pragma once

// TForm_ContourLegends: the modal "Edit Legends" dialog of a contour graph.  It edits the graph caption (when the
// graph has caption handlers) and, for the x, y and z axes, the legend text and the number unit of the axis legend
// formats, and can hand each axis legend on to sibling graphs.
//
// GetParam writes back only legend texts the user changed: an edit left as it was loaded keeps the stored legend
// (a fixed legend keeps its trailing CR LF); a changed text is stored trimmed, so a legend of blanks becomes
// empty.  The sibling boxes show only when the graph has a legend handler for siblings, the one they call.
// The dialog reopens on the tab used last while the program runs; a remembered tab the graph hides (the "Graph"
// tab without caption handlers) gives the first visible tab.  GUI thread only.

#include <array>
#include <string>

#include "W_HelpForm.h"
#include "XG_Utils.h"

class QCheckBox;
class QComboBox;
class QLabel;
class QPushButton;
class QTabWidget;
class TMTEdit;
class TWGraph_Contour;

class TForm_ContourLegends : public TForm_HelpBase {
 public:
  enum TabIndex : int32_t { kTabGraph, kTabX, kTabY, kTabZ, kTabCount };

  // The controls of one axis tab (x, y, z in that order).
  struct AxisTab {
    TGraphAxisTypes Axis = TGraphAxisTypes::gar_xAxis;
    TMTEdit* Edit_Legend = nullptr;
    QComboBox* Combo_Units = nullptr;
    QPushButton* Button_Auto = nullptr;
    QCheckBox* Check_Sibling = nullptr;
    std::string LoadedText;  // the text SetParam put into the edit
  };

  TForm_ContourLegends(QWidget* aOwner, TGraphLegendItemTypes aLegendType, TWGraph_Contour& aGraph);

  // Loads the controls from the graph and opens the tab of the legend type.
  void SetParam();
  // Writes the caption, the three legend formats and the sibling notices back (after OK).
  void GetParam();

  const AxisTab& Tab(int32_t aAxis) const { return FAxes.at(static_cast<std::size_t>(aAxis)); }
  // The tab remembered for the next dialog.
  static int32_t RememberedTab();

  QTabWidget* PageControl = nullptr;
  TMTEdit* NEd_GraphCaption = nullptr;
  QLabel* Label_dBNote = nullptr;
  QPushButton* Button_OK = nullptr;
  QPushButton* Button_Cancel = nullptr;
  QPushButton* Button_Help = nullptr;

 private:
  QWidget* Create_AxisTab(int32_t aAxis, const char* aHeader, const char* aSiblingCaption);

  TWGraph_Contour& FGraph;
  TGraphLegendItemTypes FLegendType;
  std::array<AxisTab, 3> FAxes{};
};
