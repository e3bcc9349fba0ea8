#pragma once

// TForm_TestGraph ("Test Graph"): a non-modal window that previews layout and annotation styles on four sample
// graphs filled with synthetic data, one per tab ("Cartesian", "Polar", "Contour", "Balloon"; tabs on the left).
// The style editors reach it only through the test-graph unit operations of the graph core (XG_TestGraphWindow.h);
// Install_TestGraphForm installs the maker that makes this window there.
//
// The sample data follow each shown style: the curves span the style's default ranges (dB ranges as amplitudes,
// the polar x axis always -180..180, -1..1 where a range is unusable), the contour a 2-D sinc over 30 x 19 points,
// the balloon the far field of a 0.2 m x 0.1 m rectangular piston on the 10-degree cube, 500..2000 Hz.  The four
// graphs share one caption.  GUI thread only.

#include <QPointer>

#include <array>
#include <functional>
#include <memory>
#include <string>
#include <vector>

#include "Actions.h"
#include "W_HelpForm.h"
#include "XG_GraphStyles.h"
#include "XG_TestGraphWindow.h"

class QAction;
class QActionGroup;
class QMenu;
class QTabWidget;
class QToolBar;
class TBallonMesher;
class TCurveDataGraph;
class TCurveDataListBallon;
class TCurveDataListGraph;
class TWGraph_Ballon;
class TWGraph_Base;
class TWGraph_Contour;
class TWGraph_Curves;
class TWGraph_Marker;

// Makes the legend list beside a sample curve graph (a widget owned by aParent and linked to aGraph); the window
// puts it at the right edge, 160 pixels wide.  Without a maker the curve tabs hold their graph alone.
using TestGraphLegendMaker = std::function<QWidget*(QWidget* aParent, TWGraph_Curves& aGraph)>;
// Installs the legend maker (an empty function removes it); returns the previous one.
TestGraphLegendMaker Set_TestGraphLegendMaker(TestGraphLegendMaker aMaker);

// The sample range of a graph type's axis under a style: the polar x axis -180..180; else the style's default
// range when usable (max - 1e-30 > min), turned from dB into amplitudes for level Bode types; else -1..1.
TMinMaxRec Get_TestGraphRange(const TGraphStyle_Layout& aStyle, TGraphTypes aGraphType, TGraphAxisTypes aAxis);
// Refills a curve with its allocated number of points: x = cx + hx t, y = cz + hz sinc(2 pi t + aOffset) for t
// evenly from -1 to 1 (centres c, half widths h of the two ranges); nothing when the x range has no width.
void Fill_TestCurve(const TMinMaxRec& aXRange, const TMinMaxRec& aZRange, TCurveDataGraph& aCurve, double aOffset);

class TForm_TestGraph : public TForm_HelpBase, public TestGraphWindow {
 public:
  TForm_TestGraph(QWidget* aOwner, TGetSelStyleProc aOnGetSelStyle);
  ~TForm_TestGraph() override;

  // TestGraphWindow.
  void Show_Window() override;
  void Hide_Window() override;
  bool Is_WindowVisible() const override { return isVisible(); }
  void AssignStyle(const TGraphStyle_Base& aStyle) override { AssignStyle(&aStyle); }
  void Show_GraphType(int32_t aGraphType) override;
  int32_t Get_ActiveGraphType() const override;

  // A layout style goes to the four graphs (the polar graph takes its polar type), an annotation style to their
  // annotations; other kinds are ignored.  Without a style the callback is asked for a layout, then an annotation
  // style.  The sample data are rebuilt and the caption names the style.
  void AssignStyle(const TGraphStyle_Base* aStyle);
  // Moves the six right curves of both curve graphs to the other ordinate (and back on the next call).
  void Toggle_RightCurves();
  // The screen view (theme gtp_Crt, no headers) or the export view (gtp_Copy, headers, tab colour background).
  void Set_ViewMode(bool aScreen);
  // A new annotation on the active graph with the callback's annotation style (or none).
  void New_Annotation();
  // The graph of the active tab.
  TWGraph_Marker& ActiveGraph() const;

  TWGraph_Curves& Graph_Cartesian() const { return *FGraph_Cartesian; }
  TWGraph_Curves& Graph_Polar() const { return *FGraph_Polar; }
  TWGraph_Contour& Graph_Contour() const { return *FGraph_Contour; }
  TWGraph_Ballon& Graph_Ballon() const { return *FGraph_Ballon; }
  TCurveDataListBallon& BallonCurves() const { return *FBallon_CDs; }
  TBallonMesher& BallonMesher() const { return *FBallonMesher; }
  // The 24 sample curves: cartesian left, cartesian right, polar left, polar right.
  std::vector<TCurveDataGraph*> SampleCurves() const;
  const std::array<TCurveDataGraph*, 6>& RightCartesianCurves() const { return FCDs_CAR; }
  const std::array<TCurveDataGraph*, 6>& RightPolarCurves() const { return FCDs_POR; }
  // The legend widgets made by the legend maker (nullptr without one).
  QWidget* Legends_Cartesian() const { return FLegends_Cartesian; }
  QWidget* Legends_Polar() const { return FLegends_Polar; }

  QTabWidget* PageControl = nullptr;
  std::array<QWidget*, 4> Tabs{};
  QToolBar* ToolBar = nullptr;
  QMenu* PopupMenu = nullptr;
  QAction* Action_ShowRightCurves = nullptr;
  QAction* Action_ViewScreen = nullptr;
  QAction* Action_ViewExport = nullptr;
  QAction* Action_NewMarker = nullptr;
  QAction* Action_NewAnnotation = nullptr;
  QAction* Action_Help = nullptr;
  // The popup's "&Range..." entry, bound to the range action of the graph-window action family.
  QAction* MenuItem_Range = nullptr;
  platform::ActionDispatcher& Dispatcher() const { return *FDispatcher; }

 protected:
  void showEvent(QShowEvent* event) override;
  void contextMenuEvent(QContextMenuEvent* event) override;
  // Moves the curves to the other ordinate of the graph (the test of the restore after a failure replaces it).
  virtual void Swap_Curves(TWGraph_Curves& aGraph, const std::array<TCurveDataGraph*, 6>& aCurves);

 private:
  void Create_Actions();
  void Create_Graphs();
  void Create_TestCurves();
  void Create_ContourCurves();
  void Create_BallonCurves();
  void Set_CurveSourceTypes(TCurveSourceTypes aValue);
  void Fill_CurveGraph(TWGraph_Curves& aGraph,
                       const std::array<TCurveDataGraph*, 6>& aLeft,
                       const std::array<TCurveDataGraph*, 6>& aRight);
  void Fill_CartesianCurves();
  void Fill_PolarCurves();
  void Fill_ContourData();
  void Fill_BallonData();
  void Update_StyleCaption();
  void Run_Action(QAction* aAction);
  std::array<TWGraph_Marker*, 4> Graphs() const;

  bool FInitDone = false;
  bool FStyleShown = false;
  TGetSelStyleProc FOnGetSelStyle;
  std::array<TCurveDataGraph*, 6> FCDs_CAL{};
  std::array<TCurveDataGraph*, 6> FCDs_CAR{};
  std::array<TCurveDataGraph*, 6> FCDs_POL{};
  std::array<TCurveDataGraph*, 6> FCDs_POR{};
  std::unique_ptr<TCurveDataListBallon> FBallon_CDs;
  std::unique_ptr<TBallonMesher> FBallonMesher;
  QWidget* FLegends_Cartesian = nullptr;
  QWidget* FLegends_Polar = nullptr;
  TWGraph_Curves* FGraph_Cartesian = nullptr;
  TWGraph_Curves* FGraph_Polar = nullptr;
  TWGraph_Contour* FGraph_Contour = nullptr;
  TWGraph_Ballon* FGraph_Ballon = nullptr;
  QActionGroup* FViewGroup = nullptr;
  std::unique_ptr<platform::ActionDispatcher> FDispatcher;
};

// Installs the maker of TForm_TestGraph in the test-graph unit of the graph core and the legend maker that puts a
// TWGListbox linked to its graph beside each sample curve graph.
void Install_TestGraphForm();
