#pragma once

// The marker graph's mouse and key handling without Qt: the click selection of one item list, the target pixels
// and angles of key moves, the test of a zoom drag, and the strips and grab offset of outer sizing.  Pure
// functions over items, pixels and the layout rectangles (inclusive, as the layout computes them, unless a
// routine says otherwise).

#include <cstdint>
#include <limits>
#include <span>

#include "W_Utils.h"
#include "XG_GraphItemBase.h"
#include "XG_Utils.h"

// The step a key move passes for "to the end" (Ctrl+End); the step 0 stands for "to the start" (Ctrl+Home).
inline constexpr int32_t kKeyStepToEnd = std::numeric_limits<int32_t>::max();

// The click selection of one list (markers or annotations), on the DoSelect fields of its items:
// - With aCtrl the click keeps the other items only when every item hit at the point belongs to the group of the
//   first selected item (group 0 when none is selected); otherwise it counts as a plain click.
// - The first hit item in list order is the hit item.  A plain click selects it at once (DoSelect 0) and marks
//   every other selected item to be deselected when the button goes up (-1); a Ctrl-click marks the hit item to
//   toggle when the button goes up (-1 selected, 1 not selected).
// - A plain click on an item that was not selected deselects the marked items at once and leaves aSingleSelected
//   alone; in every other case aSingleSelected := no item is marked and exactly one reports itself selected.
// The result: an item was hit.  Null entries are skipped.
bool Select_GraphItemsByClick(std::span<TGraphItemBase* const> aList,
                              const TPoint& aMousePos,
                              bool aCtrl,
                              bool& aSingleSelected);

// The target column of a horizontal key move from x in R: step 0 gives R.Left, kKeyStepToEnd R.Right, any other
// step x + aStep clamped into R.Left .. R.Right.
int32_t Step_PixelX(int32_t x, int32_t aStep, const TRect& R);
// The target row of a vertical key move from y in R: y - aStep (up is the positive step) clamped into R.Top ..
// R.Bottom.
int32_t Step_PixelXY(int32_t y, int32_t aStep, const TRect& R);
// The angle in degrees a polar key move gives: step 0 the home angle (aHomeEnd.v1), kKeyStepToEnd the end angle
// (aHomeEnd.v2), any other step the angle rounded to whole degrees plus aStep, wrapped into -180 .. 180.
double Step_PolarAngle(double anAngle, int32_t aStep, const TDualZahl& aHomeEnd);

// A zoom drag is applied when the mouse lies in the envelope aEnv and the normalised rectangle R is more than 5
// pixels wide (x axis) or high (every other axis).
bool Is_ZoomRectValid(const TRect& R, const TRect& aEnv, const TPoint& aMousePos, TGraphAxisTypes aAxisType);

// The strip of one side of the sizing rectangle R in which a press starts outer sizing, with PW the handle size
// and I = R shrunk by PW: left (R.Left, I.Top)-(I.Left, I.Bottom), right (I.Right, I.Top)-(R.Right, I.Bottom), top
// (I.Left, R.Top)-(I.Right, I.Top), bottom (I.Left, I.Bottom)-(I.Right, R.Bottom) (inclusive).
TRect Get_SizingStripRect(const TRect& R, int32_t PW, TDirTypes aSide);
// The grab offset of a sizing press at aPress: its distance from the dragged edge, so that the mouse minus the
// offset is the edge's new position (left and top: from R's top-left corner, right and bottom: from its
// bottom-right corner).
TPoint Get_SizingClickOffset(TDirTypes aSide, const TRect& R, const TPoint& aPress);
