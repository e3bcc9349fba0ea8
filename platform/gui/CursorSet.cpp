/*
 * Translates integer cursor ids into Qt cursors and applies them as the application's override
 * cursor. CursorOf and CursorResourceName are plain lookups without state. The override itself
 * lives in QGuiApplication's stack, which Set_OverrideCursor changes in place and
 * Set_CursorDefault empties.
 */
#include "CursorSet.h"

#include <QGuiApplication>

namespace platform {

QCursor CursorOf(int id) {
  switch (id) {
    case crDefault:
      return QCursor(Qt::ArrowCursor);
    case crArrow:
      return QCursor(Qt::ArrowCursor);
    case crCross:
      return QCursor(Qt::CrossCursor);
    case crIBeam:
      return QCursor(Qt::IBeamCursor);
    case crSizeNESW:
      // Qt's BDiag is the "/" diagonal, which joins north-east and south-west; FDiag below is the
      // "\" one.
      return QCursor(Qt::SizeBDiagCursor);
    case crSizeNS:
      return QCursor(Qt::SizeVerCursor);
    case crSizeNWSE:
      return QCursor(Qt::SizeFDiagCursor);
    case crSizeWE:
      return QCursor(Qt::SizeHorCursor);
    case crUpArrow:
      return QCursor(Qt::UpArrowCursor);
    case crHourGlass:
      return QCursor(Qt::WaitCursor);
    case crDrag:
      return QCursor(Qt::DragMoveCursor);
    case crNoDrop:
      return QCursor(Qt::ForbiddenCursor);
    case crHSplit:
      return QCursor(Qt::SplitHCursor);
    case crVSplit:
      return QCursor(Qt::SplitVCursor);
    case crMultiDrag:
      return QCursor(Qt::DragCopyCursor);
    case crNo:
      return QCursor(Qt::ForbiddenCursor);
    case crAppStart:
      return QCursor(Qt::BusyCursor);
    case crHelp:
      return QCursor(Qt::WhatsThisCursor);
    case crHandPoint:
      return QCursor(Qt::PointingHandCursor);
    case crSizeAll:
      return QCursor(Qt::SizeAllCursor);
    case crGraphMove:
      return QCursor(Qt::SizeAllCursor);
    case crGraphMoveLR:
      return QCursor(Qt::SizeHorCursor);
    case crGraphMoveUD:
      return QCursor(Qt::SizeVerCursor);
    // Both ids show the same shape, so only CursorResourceName tells them apart.
    case crGraphMoveProcWin1:
      return QCursor(Qt::SizeHorCursor);
    case crGraphMoveProcWin2:
      return QCursor(Qt::SizeHorCursor);
    case crGraphDragCurves:
      return QCursor(Qt::DragMoveCursor);
    case crGraphCreateMarker:
      return QCursor(Qt::CrossCursor);
    default:
      return QCursor(Qt::ArrowCursor);
  }
}

const char* CursorResourceName(int id) {
  switch (id) {
    case crGraphMove:
      return "Graph_Move_Cur";
    case crGraphMoveLR:
      return "Graph_MoveLR_Cur";
    case crGraphMoveUD:
      return "Graph_MoveUD_Cur";
    case crGraphMoveProcWin1:
      return "Graph_MoveProcWin1_Cur";
    case crGraphMoveProcWin2:
      return "Graph_MoveProcWin2_Cur";
    case crGraphDragCurves:
      return "Graph_DragCurves_Cur";
    case crGraphCreateMarker:
      return "GRAPH_CREATEMARKER_CUR";
    default:
      return "";
  }
}

void Set_OverrideCursor(int id) {
  // The default id means no override at all, so widgets show their own cursors again. crArrow, by
  // contrast, forces an arrow everywhere.
  if (id == crDefault) {
    Set_CursorDefault();
    return;
  }
  const QCursor cursor = CursorOf(id);
  // setOverrideCursor pushes onto Qt's stack, so it is used only when the stack is empty.
  // Hourglass followed by crGraphMove therefore leaves one entry, not two.
  if (QGuiApplication::overrideCursor() != nullptr) {
    QGuiApplication::changeOverrideCursor(cursor);
  } else {
    QGuiApplication::setOverrideCursor(cursor);
  }
}

void Set_CursorHourGlass() { Set_OverrideCursor(crHourGlass); }

// One restore pops one entry; the loop also removes entries pushed directly through Qt, and does
// nothing on an empty stack.
void Set_CursorDefault() {
  while (QGuiApplication::overrideCursor() != nullptr) QGuiApplication::restoreOverrideCursor();
}

}  // namespace platform
