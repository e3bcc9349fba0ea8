#pragma once

// TGraphProcWin: the processing window of a marker graph, a weighting function along the x axis with a lower edge,
// an upper edge or both, each a hard step or a raised-cosine band.  It holds the parameters (TGraphProcWinRec),
// draws the window above the plot area as handles and coloured lines, lets the user pull edges out of the two
// pools beside the plot area, select and drag them with mouse and keys, writes a readout text and stores itself in
// graph streams (block v3).  The weight itself and the edge-move rule are the Qt-free functions of
// XG_Marker_Utils.h.
//
// Drawing goes to the canvas set by DrawExternal for its duration, else the graph's canvas of the paint in
// progress, else the frame the graph shows (where not-xor is exact, so drawing twice erases).  A value the x axis
// cannot place is checked explicitly: its edge is parked at the plot border and IsUsed1 / IsUsed2 report it.
//
// One window belongs to each marker graph, which creates it with itself, outlives it and routes mouse and key
// events to it.  Identity object; GUI thread only.

#include <cstdint>
#include <string>

#include "Canvas.h"
#include "CursorSet.h"
#include "W_Stream.h"
#include "W_Utils.h"
#include "XG_Marker_Utils.h"
#include "XG_Utils.h"
#include "XG_Utils_Records.h"

class TWGraph_Base;

inline constexpr int32_t kProcWinStreamVersion = 3;

class TGraphProcWin : public TObject {
 public:
  // Step edges, pwst_Down, OnlyOnSelectedCurves; not active, not generally enabled, zero values.
  explicit TGraphProcWin(TWGraph_Base* aGraph);
  TGraphProcWin(const TGraphProcWin&) = delete;
  TGraphProcWin& operator=(const TGraphProcWin&) = delete;

  // ---- properties ----
  bool Selected() const { return GetSelected(); }
  // The parameters' Active while GenerallyEnabled; writing stores Value and GenerallyEnabled.
  bool Active() const { return FParam.Active && GenerallyEnabled; }
  void SetActive(bool Value) { FParam.Active = Value && GenerallyEnabled; }
  // The pixel position of the component of the last click test; (0, 0) for a pool.
  TPoint Position() const;
  bool IsUsed1() const { return FIsUsed1; }
  bool IsUsed2() const { return FIsUsed2; }
  // Always False on a contour graph.
  bool OnlyOnSelectedCurves() const;
  void SetOnlyOnSelectedCurves(bool Value) { FOnlyOnSelectedCurves = Value; }
  const TGraphProcWinRec& ParamRec() const { return FParam; }
  // Copies the record; OnlyPhase then forces both edge kinds to pwt_Cos.
  void SetParamRec(const TGraphProcWinRec& Value);
  bool OnlyPhase() const { return FParam.OnlyPhase; }
  void SetOnlyPhase(bool Value);

  // Interaction state (read by the marker graph and tests).
  TGraphProcWinCompTypes ClickType() const { return FClickType; }
  TGraphProcWinCompSet SelectedSet() const { return FSelectedSet; }
  // The pending selection change of an edge component between mouse-down and mouse-up: -1, 0 or 1 (0 for a pool).
  int32_t PendingSelect(TGraphProcWinCompTypes aComp) const;
  bool ToBeDeleted() const { return FSignDeletion; }
  const T2Vector& ClickOffset() const { return FOff; }
  // Pixel positions of v1main, v1sub, v2main, v2sub (x clamped into the plot rectangle, y its top).
  const TPoint& M1() const { return FM1; }
  const TPoint& S1() const { return FS1; }
  const TPoint& M2() const { return FM2; }
  const TPoint& S2() const { return FS2; }

  // ---- stream ----
  // Block v3: v1main, v1sub, v2main, v2sub; slots WinType1, WinType2, SideType; Active, a reserved byte, IsUsed1,
  // IsUsed2, OnlyOnSelectedCurves, OnlyPhase.
  void StreamWriter(TWStreamer& S) const;
  // Any block version: fields the stored version lacks keep their values; OnlyPhase then forces pwt_Cos.
  void StreamReader(TWStreamer& S);

  // ---- mouse and keys ----
  // Hit test of handles (active window) and pools; sets ClickType on a hit, clears ToBeDeleted.
  bool CheckForClick(const TPoint& aMousePos);
  // Hit test with the selection bookkeeping of a mouse-down.
  bool MouseDownCheck(const TPoint& aMousePos, bool CtrlKey);
  // After a pool hit: creates the missing edge (Ctrl: a cosine edge); False when it exists already.
  bool EnableFromPoolClick(bool CtrlKey);
  // 1003 for the lower edge and pool 1, 1004 for the upper edge and pool 2, else 0.
  int32_t Get_CursorID() const;
  void SetClickOffset(const TPoint& aMousePos);
  // Drags the grabbed component (snapped to grid lines unless Shift; Ctrl: coarse).
  void Move_Mouse(const TPoint& aMousePos, bool aIsCtrlKey, bool aIsShiftKey);
  // Steps the grabbed component to the next grid line in the direction.
  void Move_Key(TDirTypes aDirType, bool aIsLargeStep);
  // Commits the pending selection, or removes the edge dragged out of the plot area.  HasMoved is not used.
  void MouseUpSelect(bool HasMoved, const TPoint& aMousePos);
  // Rubber-band selection of the components in R; False when not active.
  bool SelectInRect(const TRect& R);
  // Clears selection and pending changes; True when something was selected.
  bool DeSelectAll();
  // Active and some component selected or pending to be selected.
  bool GetSelected() const;

  // ---- geometry ----
  // When active, the four pixel positions from the values.
  void ResizeMarker();
  // Stores the edge's values and recomputes its pixel positions; a value the x axis cannot place parks the edge
  // at the plot border (left for the lower, right for the upper edge) with IsUsed1 / IsUsed2 False.
  void SetAbsc1(double xsub, double xmain);
  void SetAbsc2(double xsub, double xmain);
  // Pool 1 left of the plot area's top, pool 2 right of it; ForClick enlarges by W left and right, H up and down.
  TRect Get_ClickRectPool1(bool ForClick) const;
  TRect Get_ClickRectPool2(bool ForClick) const;

  // ---- weight, bounds, readout ----
  double Calc_Window(double x) const { return ::Calc_Window(FParam, Active(), ApplyRectWin, x); }
  // True when active and the edge exists; x is set in any case.
  bool Get_LowerBound(double& x) const;
  bool Get_UpperBound(double& x) const;
  // "W:  x10= ..., x11= ...,  x21= ..., x20= ..." of a selected window, "" otherwise.
  std::string Create_Legend() const;

  // ---- drawing ----
  // Handles, pass, stop and transition lines, and (except in pmCopy) the selection marks; only when active.
  void Draw(platform::PenMode PenMode);
  // Draw(pmCopy) on Canvas when active; the canvas is restored afterwards, also on failure.
  void DrawExternal(platform::Canvas& Canvas);

  // The owning graph allows a window at all.
  bool GenerallyEnabled = false;
  // Calc_Window gives the complete window (zero outside) instead of the tapers only.
  bool ApplyRectWin = false;

 private:
  platform::Canvas* FCanvas = nullptr;
  TWGraph_Base* const FGraph;
  T2Vector FOff;
  TPoint FM1;
  TPoint FS1;
  TPoint FM2;
  TPoint FS2;
  bool FIsUsed1 = false;
  bool FIsUsed2 = false;
  TGraphProcWinCompTypes FClickType = TGraphProcWinCompTypes::gpwc_Main1;
  TGraphProcWinCompSet FSelectedSet;
  int32_t FDoSelectM1 = 0;
  int32_t FDoSelectS1 = 0;
  int32_t FDoSelectM2 = 0;
  int32_t FDoSelectS2 = 0;
  bool FSignDeletion = false;
  bool FOnlyOnSelectedCurves = true;
  TGraphProcWinRec FParam;
};
