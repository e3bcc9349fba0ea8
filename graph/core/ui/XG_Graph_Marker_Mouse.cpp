#include "XG_Graph_Marker.h"

// The interaction of the marker graph with the mouse and the keys.  Until it is built, every dispatcher finds
// nothing and a mouse action ends with the base's handling.

void TWGraph_Marker::CancelMouseAction(bool CtrlDown) {
  TWGraph_Base::CancelMouseAction(CtrlDown);
  FIsMouseDown = false;
  FSelType = TGraphItemSelTypes::gis_Free;
}

bool TWGraph_Marker::MouseDblClick_Items(const TGraphShiftState& /*Shift*/, const TPoint& /*aMousePos*/) {
  return false;
}
bool TWGraph_Marker::MouseDown_Items(const TGraphShiftState& /*Shift*/, const TPoint& /*aMousePos*/) { return false; }
bool TWGraph_Marker::MouseDownRight_Items(const TGraphShiftState& /*Shift*/, const TPoint& /*aMousePos*/) {
  return false;
}
bool TWGraph_Marker::Update_CursorAtPoint(const TGraphShiftState& /*Shift*/, const TPoint& /*aMousePos*/) {
  return false;
}
bool TWGraph_Marker::Select_ItemsInRect(const TRect& /*aRect*/) { return false; }
bool TWGraph_Marker::Apply_PendingDeselect() { return false; }
void TWGraph_Marker::Draw_FocusRect() {}
