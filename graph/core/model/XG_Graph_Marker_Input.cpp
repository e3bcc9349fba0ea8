/*
 * Turns mouse presses and key steps into selection marks, target pixels and angles. The routines
 * keep no state of their own: the click selection leaves its outcome in the items of the list, the
 * others compute a result from their arguments alone.
 */
#include "XG_Graph_Marker_Input.h"

#include <algorithm>
#include <cmath>
#include <cstdlib>

bool Select_GraphItemsByClick(std::span<TGraphItemBase* const> aList,
                              const TPoint& aMousePos,
                              bool aCtrl,
                              bool& aSingleSelected) {
  if (aCtrl) {
    // With nothing selected the group stays 0, so a Ctrl-click on an item of group 2 is then
    // handled as a plain click.
    int32_t group = 0;
    for (TGraphItemBase* item : aList) {
      if (item != nullptr && item->Selected()) {
        group = item->GetGroup();
        break;
      }
    }
    // Items of another group are never selected together: such a click selects only the hit item.
    for (TGraphItemBase* item : aList) {
      if (item != nullptr && item->CheckForClick(aMousePos) && item->GetGroup() != group) {
        aCtrl = false;
        break;
      }
    }
  }
  TGraphItemBase* hit = nullptr;
  bool hitWasSelected = false;
  for (TGraphItemBase* item : aList) {
    if (item == nullptr) continue;
    // Only the first item under the mouse becomes the hit; a selected item lying under it falls
    // through to the branch below and is marked like any other.
    if (hit == nullptr && item->CheckForClick(aMousePos)) {
      hit = item;
      if (aCtrl) {
        item->DoSelect = item->Selected() ? -1 : 1;
      } else {
        // Must be read before Set_Selected(true), which would hide whether the click changed the
        // selection.
        hitWasSelected = item->Selected();
        item->DoSelect = 0;
        item->Set_Selected(true);
      }
    } else if (!aCtrl && item->Selected()) {
      item->DoSelect = -1;
    }
  }
  if (hit == nullptr || aCtrl || hitWasSelected) {
    int32_t selected = 0;
    bool pending = false;
    for (TGraphItemBase* item : aList) {
      if (item == nullptr) continue;
      if (item->DoSelect != 0) pending = true;
      if (item->Selected()) ++selected;
    }
    aSingleSelected = !pending && selected == 1;
  } else {
    // A plain click on an unselected item selects only it, now.
    for (TGraphItemBase* item : aList) {
      if (item != nullptr && item->DoSelect == -1) {
        item->Set_Selected(false);
        item->DoSelect = 0;
      }
    }
  }
  return hit != nullptr;
}

int32_t Step_PixelX(int32_t x, int32_t aStep, const TRect& R) {
  if (aStep == 0) return R.Left;
  if (aStep == kKeyStepToEnd) return R.Right;
  // Added in 64 bits, since x plus a large step could overflow int32_t before the clamp.
  const int64_t target = static_cast<int64_t>(x) + aStep;
  // The max keeps the upper bound from dropping below the lower one, which std::clamp requires; an
  // inverted R yields R.Left.
  return static_cast<int32_t>(std::clamp<int64_t>(target, R.Left, std::max(R.Left, R.Right)));
}

int32_t Step_PixelXY(int32_t y, int32_t aStep, const TRect& R) {
  // Steps 0 and kKeyStepToEnd have no special meaning here: 0 just clamps y.
  const int64_t target = static_cast<int64_t>(y) - aStep;
  return static_cast<int32_t>(std::clamp<int64_t>(target, R.Top, std::max(R.Top, R.Bottom)));
}

double Step_PolarAngle(double anAngle, int32_t aStep, const TDualZahl& aHomeEnd) {
  if (aStep == 0) return aHomeEnd.v1;
  if (aStep == kKeyStepToEnd) return aHomeEnd.v2;
  // 175.4 with step 10 gives 185 and wraps to -175. A single turn is corrected, so the step must
  // stay below a full circle.
  double a = std::nearbyint(anAngle) + aStep;
  if (a > 180) a -= 360;
  if (a < -180) a += 360;
  return a;
}

bool Is_ZoomRectValid(const TRect& R, const TRect& aEnv, const TPoint& aMousePos, TGraphAxisTypes aAxisType) {
  if (!PtInRectIncl(aEnv, aMousePos)) return false;
  const int32_t extent =
      aAxisType == TGraphAxisTypes::gar_xAxis ? std::abs(R.Right - R.Left) : std::abs(R.Bottom - R.Top);
  return extent > 5;
}

TRect Get_SizingStripRect(const TRect& R, int32_t PW, TDirTypes aSide) {
  // The corner squares of R belong to no strip: for R 0,0 to 100,80 and PW 5 the left strip runs
  // from 0,5 to 5,75.
  const TRect I = Rect_Make(R.Left + PW, R.Top + PW, R.Right - PW, R.Bottom - PW);
  switch (aSide) {
    case dtLeft:
      return Rect_Make(R.Left, I.Top, I.Left, I.Bottom);
    case dtRight:
      return Rect_Make(I.Right, I.Top, R.Right, I.Bottom);
    case dtTop:
      return Rect_Make(I.Left, R.Top, I.Right, I.Top);
    case dtBottom:
      return Rect_Make(I.Left, I.Bottom, I.Right, R.Bottom);
  }
  return TRect{};
}

TPoint Get_SizingClickOffset(TDirTypes aSide, const TRect& R, const TPoint& aPress) {
  if (aSide == dtLeft || aSide == dtTop) return Point_Make(aPress.X - R.Left, aPress.Y - R.Top);
  // Negative inside R: a press at 97 with the right edge at 100 gives -3, and a mouse at 120 then
  // puts the edge at 123.
  return Point_Make(aPress.X - R.Right, aPress.Y - R.Bottom);
}
