#pragma once

#include <QCursor>

namespace platform {

// Cursor ids as the designer's code names them: the standard ids keep their Windows values, the graph
// cursors are 1000 .. 1006.
constexpr int crDefault = 0;
constexpr int crArrow = -2;
constexpr int crCross = -3;
constexpr int crIBeam = -4;
constexpr int crSizeNESW = -6;
constexpr int crSizeNS = -7;
constexpr int crSizeNWSE = -8;
constexpr int crSizeWE = -9;
constexpr int crUpArrow = -10;
constexpr int crHourGlass = -11;
constexpr int crDrag = -12;
constexpr int crNoDrop = -13;
constexpr int crHSplit = -14;
constexpr int crVSplit = -15;
constexpr int crMultiDrag = -16;
constexpr int crNo = -18;
constexpr int crAppStart = -19;
constexpr int crHelp = -20;
constexpr int crHandPoint = -21;
constexpr int crSizeAll = -22;

constexpr int crGraphMove = 1000;          // "Graph_Move_Cur"
constexpr int crGraphMoveLR = 1001;        // "Graph_MoveLR_Cur"
constexpr int crGraphMoveUD = 1002;        // "Graph_MoveUD_Cur"
constexpr int crGraphMoveProcWin1 = 1003;  // "Graph_MoveProcWin1_Cur"
constexpr int crGraphMoveProcWin2 = 1004;  // "Graph_MoveProcWin2_Cur"
constexpr int crGraphDragCurves = 1005;    // "Graph_DragCurves_Cur"
constexpr int crGraphCreateMarker = 1006;  // "GRAPH_CREATEMARKER_CUR"

// The cursor of an id; an unknown id gives the arrow.  The graph cursors use Qt's standard shapes that come
// closest (move, horizontal and vertical sizing, drag-move, cross).
QCursor CursorOf(int id);
// The resource name of a graph cursor id, empty for other ids.
const char* CursorResourceName(int id);

// The application-wide cursor.  There is at most one override cursor at a time (no nesting count): setting
// one replaces the current override, Set_CursorDefault removes every override.  GUI thread only.
void Set_OverrideCursor(int id);
void Set_CursorHourGlass();
void Set_CursorDefault();

}  // namespace platform
