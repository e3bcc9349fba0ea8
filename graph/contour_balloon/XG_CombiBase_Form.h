#pragma once

// TForm_CombiBase: the base window that shows several graphs of one data set together.  Four panes, two by two,
// lie in three splitters: Splitter_Main (upper and lower half) holds Splitter_Top and Splitter_Bottom (left and
// right half each); panes 1..4 are top-left, top-right, bottom-left, bottom-right.  A derived window puts its
// graphs into the panes (Pane(i)), records them in FGraphs and answers the virtual hooks with its curve list, its
// graphs and its reactions to range, unit and legend changes.  The base window holds no graphs and no data: every
// hook answers nothing, and every operation over the four graphs passes over empty panes.
//
// The part of the horizontal bar between the two vertical bars is the cross: dragging it moves both vertical bars
// together (a band follows the mouse; on release both take its position).  Showing the window posts the private
// message kMsgSplittersHalf, which puts the three splitters at 50 %.
//
// TWGraphCombi_Server: the program-wide registry of these windows (one instance for the run, Get_GraphCombiServer).
// Every window registers in its constructor and unregisters in its destructor; handles start at 0 and are never
// reused.  The registry does not own the windows.  GUI thread only.

#include <QPoint>
#include <QPointer>
#include <QRect>

#include <array>
#include <cstdint>
#include <string>
#include <vector>

#include "W_HelpForm.h"
#include "W_Utils.h"
#include "XG_Utils.h"
#include "XG_Utils_Records.h"

class QRubberBand;
class QSplitter;
class QWidget;
class TCurveDataBase;
class TCurveDataGraph;
class TCurveDataListBase;
class TGraphStyle_Layout;
class TWGraph_Base;
class TWGraph_Curves;

inline constexpr int32_t kCombiSplitterWidth = 8;

class TForm_CombiBase : public TForm_HelpBase {
 public:
  // aIsLoading suppresses the splitter bookkeeping (percent positions) of a window being filled from a file.
  explicit TForm_CombiBase(QWidget* aOwner = nullptr, bool aIsLoading = false);
  ~TForm_CombiBase() override;

  // ---------------------------------------------------------------------------------------------------------------
  // Hooks of derived windows (the base answers nothing)

  virtual TCurveDataListBase* GetCurveDataListBase() { return nullptr; }
  virtual void Reset() {}
  virtual void Clear() {}
  virtual TWGraph_Base* Get_MainGraph() { return nullptr; }
  virtual void Get_Graph_XY(TWGraph_Curves*& aGraph_X, TWGraph_Curves*& aGraph_Y) {
    aGraph_X = nullptr;
    aGraph_Y = nullptr;
  }
  virtual bool Get_SelMarker_Absc(T2Vector& /*aAbsc*/) { return false; }
  virtual bool Get_SelMarker_Value(TBodeTypes /*aBodeType*/,
                                   bool /*aKeepContPhase*/,
                                   T2Vector& /*aAbsc*/,
                                   Complex& /*aValue*/) {
    return false;
  }
  virtual void Set_LegendFormat_MainOrdi(const TGraphLegendFormatRec& /*aValue*/) {}
  virtual void Set_LegendStr(TGraphAxisTypes /*aGraphAxisType*/, const std::string& /*aValue*/) {}
  virtual void Set_Units(TGraphAxisTypes /*aGraphAxisType*/, TUnitTypes /*aValue*/) {}
  virtual TUnitTypes Get_Units(TGraphAxisTypes /*aGraphAxisType*/, TBodeTypes /*aBodeType*/) { return ut_SCI; }
  virtual void Set_AxisType(TGraphAxisTypes /*aGraphAxisType*/, TAxisTypes /*aValue*/) {}
  virtual void Set_BodeType(TBodeTypes /*aValue*/) {}
  virtual void Set_Range(TGraphAxisTypes /*aGraphAxisType*/, const TMinMaxRec& /*aValue*/) {}
  // The extrema of the window's data; the empty range (0, 0) in the base.
  virtual void Get_DataExtrema(TMinMaxRec& aRange) { aRange = TMinMaxRec{0.0, 0.0}; }
  virtual void DataReady() {}
  virtual void UpdateGraphs() {}
  virtual void LayoutChanged() {}
  virtual TGraphStyle_Layout* Get_MainGraphStyle() { return nullptr; }

  // ---------------------------------------------------------------------------------------------------------------
  // Operations over the four graphs (empty panes are passed over)

  int32_t GraphServerHandle() const { return FGraphServerHandle; }
  TCurveDataListBase* CurveDataListBase() { return GetCurveDataListBase(); }
  TGraphAxisSet AutoRangeSet_Contour() const { return FAutoRangeSet_Contour; }
  void SetAutoRangeSet_Contour(TGraphAxisSet aValue) { FAutoRangeSet_Contour = aValue; }

  // True when one of graphs 1..4 is modified (tested in order, stopping at the first).
  bool Has_Modified() const;
  void Clear_Modified();
  // The curves of the window's curve list; nothing without one.
  void Get_AllCurves(std::vector<TCurveDataGraph*>& aList);
  // Appends graphs 1..4 in order (empty panes are left out).
  void Add_VisibleGraphs(std::vector<TWGraph_Base*>& aGraphList) const;
  // The first of graphs 1..4 that is the active graph, else graph 1 (which may be nullptr).
  TWGraph_Base* GetSelGraph() const;
  TWGraph_Base* SelGraph() const { return GetSelGraph(); }
  // The first of graphs 1..4 whose screen rectangle holds aScreenPos, else graph 1 (which may be nullptr).
  TWGraph_Base* Get_GraphAtPos(const QPoint& aScreenPos) const;
  bool HasThisGraph(const TWGraph_Base* aGraph) const;
  bool HasThisGraphOnID(int64_t aGraphID) const;
  bool HasThisCurveDataListOnID(int64_t aID);
  // The graph panel takes the main graph's background colour unless that is transparent (then the form's own
  // colour); nothing without a main graph.
  void Form_Paint();

  // The graph of pane aIndex (1..4), nullptr for an empty pane or an index outside 1..4.
  TWGraph_Base* Graph(int32_t aIndex) const;
  // The pane widget aIndex (1..4) a derived window puts its graph into; nullptr outside 1..4.
  QWidget* Pane(int32_t aIndex) const;

  // ---------------------------------------------------------------------------------------------------------------
  // Splitters and the cross

  QSplitter* Splitter_Main() const { return FSplitter_Main; }
  QSplitter* Splitter_Top() const { return FSplitter_Top; }
  QSplitter* Splitter_Bottom() const { return FSplitter_Bottom; }
  QWidget* Panel_Graphs() const { return FPanel_Graphs; }
  // The percent positions recorded at the last splitter move.
  int32_t SplitterPercentMain() const { return FSplitterPercentMain; }
  int32_t SplitterPercentTop() const { return FSplitterPercentTop; }
  int32_t SplitterPercentBottom() const { return FSplitterPercentBottom; }
  // Puts the three splitters at 50 % (what kMsgSplittersHalf does).
  void Set_SplittersHalf();
  // The cross in the main splitter's coordinates: (c - W, M, c + W, M + W), c = (T + B + W) div 2, with T and B the
  // positions of the top and bottom splitter bars, M that of the main bar and W the bar width.
  QRect CrossRect() const;
  // Whether a drag of the cross runs, and the band's x (FMousePosX) during it.
  bool IsCrossSplitting() const { return FIsCrossSplitting; }
  int32_t MousePosX() const { return FMousePosX; }
  // The band shown during a cross drag (hidden otherwise).
  QRubberBand* Band() const { return FBand; }

  // The main splitter's handle calls these (points in the main splitter's coordinates); each answers whether it
  // took the event (else the handle moves the horizontal bar as usual).
  bool Cross_MouseDown(const QPoint& aPos);
  bool Cross_MouseMove(const QPoint& aPos, bool aLeftDown);
  bool Cross_MouseUp(const QPoint& aPos);
  void Paint_Cross(QWidget& aHandle);

 protected:
  bool event(QEvent* aEvent) override;
  void showEvent(QShowEvent* aEvent) override;
  void paintEvent(QPaintEvent* aEvent) override;

  // Graphs 1..4 of the panes (index 0..3); not owned, a destroyed graph reads as an empty pane.
  std::array<QPointer<TWGraph_Base>, 4> FGraphs;
  bool FInternalChange = false;
  bool FIsLoading = false;
  bool FIsComplexMapping = false;

 private:
  void Splitter_Moved(QSplitter* aSplitter);
  void Show_Band(const QPoint& aPos);

  int32_t FGraphServerHandle = -1;
  int32_t FSplitterPercentMain = 50;
  int32_t FSplitterPercentTop = 50;
  int32_t FSplitterPercentBottom = 50;
  int32_t FMousePosX = 0;
  QPoint FClickOffset;
  bool FIsCrossSplitting = false;
  TGraphAxisSet FAutoRangeSet_Contour;
  QWidget* FPanel_Graphs = nullptr;
  QSplitter* FSplitter_Main = nullptr;
  QSplitter* FSplitter_Top = nullptr;
  QSplitter* FSplitter_Bottom = nullptr;
  std::array<QWidget*, 4> FPanes{};
  QRubberBand* FBand = nullptr;
};

class TWGraphCombi_Server {
 public:
  TWGraphCombi_Server() = default;
  TWGraphCombi_Server(const TWGraphCombi_Server&) = delete;
  TWGraphCombi_Server& operator=(const TWGraphCombi_Server&) = delete;

  // Appends the window and answers its handle (the last handle given plus one; the first is 0).
  int32_t Register(TForm_CombiBase* aForm);
  // Removes the window's first occurrence.
  void Unregister(TForm_CombiBase* aForm);
  int32_t Count() const { return static_cast<int32_t>(FGraphCombis.size()); }
  const std::vector<TForm_CombiBase*>& GraphCombis() const { return FGraphCombis; }
  // LayoutChanged of every registered window that is visible and is not aExcludeGraph, in registration order.
  void LayoutChanged(const TForm_CombiBase* aExcludeGraph);
  // The first window whose main graph has the ID; nullptr when none (windows without main graph never match).
  TForm_CombiBase* Get_GraphCombiOnID(int64_t anID) const;
  TForm_CombiBase* Get_GraphCombiOnHandle(int32_t aHandle) const;
  // The main graph's ID of the window with that handle; 0 without such a window or main graph.
  int64_t Get_GraphCombiIDOnHandle(int32_t aHandle) const;
  bool Get_DataLinkIDClass(const TGraphLinkIDClass& /*aLID*/) const { return false; }

 private:
  std::vector<TForm_CombiBase*> FGraphCombis;
  int32_t FGraphServerHandles = -1;
};

// The program-wide registry; nullptr once the program's static objects are being destroyed.
TWGraphCombi_Server* Get_GraphCombiServer();
