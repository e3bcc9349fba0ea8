#pragma once

// The two "Marker" tool windows in which the user types a marker's position: TForm_MarkerGraph (the x value of a
// marker line on a curve graph) and TForm_MarkerContour (a cross at (x, y) or a level-legend marker at a z value on
// a contour graph).  The four Execute_* functions are what the marker graph's new-marker and edit-marker commands
// call through MarkerGraphDialogs: each creates its dialog owned by the graph, places it at the graph's right edge,
// fills it, shows it modally and writes the value back only on OK.  Values travel as T2Vector: a marker line and a
// level marker carry their value in x (y is 0), a cross its x and y.
//
// OK closes only when the edits in use accept their text (an edit reports its error itself and keeps the dialog
// open).  The contour dialog remembers the type last chosen in its radio group for the program run.  GUI thread.

#include <QLabel>
#include <QPushButton>

#include <cstdint>

#include "W_HelpForm.h"
#include "XG_Utils.h"
#include "XG_Utils_Records.h"

class QGroupBox;
class RadioGroup;
class TMTNEdit;
class TWGraph_Marker;

inline constexpr int32_t kMarkerFormHelpContext = 1430;

// The "Marker" dialog of curve graphs.
class TForm_MarkerGraph : public TForm_HelpBase {
 public:
  explicit TForm_MarkerGraph(QWidget* aOwner);

  // The edit takes the x units and the limits: -180..180 on a polar graph of polar type dpt_SemiLo, else the x
  // range.  For a new marker (aIsNew) it shows the centre of the x range for the axis type, or stays empty when
  // the graph has no marker yet (aHasMarkers False); else it shows aValue.
  void Setup(const TGraphViewRec& aView, TGraphPolarTypes aPolarType, bool aIsNew, bool aHasMarkers, double aValue);
  // The edit's number (0 when it reads as none).
  double Value() const;
  // Closes with OK when the edit accepts its text; else the dialog stays open.
  void Button_OKClick();

  QLabel* Label_x = nullptr;
  TMTNEdit* MTNEdit_x = nullptr;
  QLabel* Label_xUnit = nullptr;
  QPushButton* Button_OK = nullptr;
  QPushButton* Button_Cancel = nullptr;
  QPushButton* Button_Help = nullptr;
};

// The "Marker" dialog of contour graphs.
class TForm_MarkerContour : public TForm_HelpBase {
 public:
  explicit TForm_MarkerContour(QWidget* aOwner);

  // Units and limits of the three edits: x and y from the view's ranges, z with the unit of the z Bode type.
  void Setup_AxisEdits(const TGraphViewRec& aView);
  // New marker: the type group and the z group only with a level legend (the type starts at the one chosen
  // last); x and y start at the range centres when no cross exists (aHasCross False), z likewise when no level
  // marker exists.
  void Setup_New(const TGraphViewRec& aView, bool aHasCross, bool aHasLevel);
  // Edit marker: no type group; a cross shows (x, y) and hides the z group, a level marker shows z and hides the
  // cross group.
  void Setup_Item(const TGraphViewRec& aView, TMarkerTypes aKind, const T2Vector& aValue);
  // The cross group is enabled for the first type, the level group for the second.
  void Radio_Type_Click();
  // mt_LevelLegend or mt_Cross: from the radio group when it shows, else from whether the z group shows.
  TMarkerTypes Get_MarkerType() const;
  // (x, y) for a cross, (z, 0) for a level marker.
  T2Vector Value() const;
  // Closes with OK when the edits of the chosen type accept their texts; stores the radio choice when it showed.
  void Button_OKClick();

  RadioGroup* Radio_Type = nullptr;
  QGroupBox* Group_Cross = nullptr;
  TMTNEdit* NEd_x = nullptr;
  TMTNEdit* NEd_y = nullptr;
  QGroupBox* Group_Level = nullptr;
  TMTNEdit* NEd_z = nullptr;
  QLabel* Label_Level = nullptr;
  QPushButton* Button_OK = nullptr;
  QPushButton* Button_Cancel = nullptr;
  QPushButton* Button_Help = nullptr;

 private:
  bool FTypeShown = false;
  bool FLevelShown = false;
};

// The type chosen last in the contour dialog's radio group (0 cross, 1 level marker).
int32_t& LastContourMarkerType();

bool Execute_MarkerGraphForm(TWGraph_Marker& aGraph, const TGraphViewRec& aView, bool aHasMarkers, T2Vector& aValue);
bool Execute_MarkerGraphForm_Range(TWGraph_Marker& aGraph, const TGraphViewRec& aView, T2Vector& aValue);
bool Execute_MarkerContourForm(TWGraph_Marker& aGraph,
                               const TGraphViewRec& aView,
                               bool aHasCross,
                               T2Vector& aValue,
                               TMarkerTypes& aMarkerType,
                               bool aHasLevel);
bool Execute_MarkerContourForm_Item(TWGraph_Marker& aGraph,
                                    TMarkerTypes aMarkerType,
                                    const TGraphViewRec& aView,
                                    T2Vector& aItem);

// Fills the four marker members of the marker graph's dialog registry (the other members stay as they are).
void Install_MarkerDialogs();
