/*
 * Checks that cursor ids give the right Qt shapes and that at most one override cursor is in
 * force. Qt keeps override cursors on a stack for the whole application, while the functions
 * tested here replace the current entry.
 */
#include "CursorSet.h"

#include <gtest/gtest.h>

#include <QGuiApplication>

#include "GuiTestApp.h"

namespace platform {
namespace {

class CursorSetTest : public ::testing::Test {
 protected:
  void SetUp() override { GuiTestApp(); }
  // The override outlives a test, so it is removed here before the next one starts.
  void TearDown() override { Set_CursorDefault(); }
};

TEST_F(CursorSetTest, WaitCursorNeverStacks) {
  Set_CursorHourGlass();
  Set_CursorHourGlass();
  ASSERT_NE(QGuiApplication::overrideCursor(), nullptr);
  EXPECT_EQ(QGuiApplication::overrideCursor()->shape(), Qt::WaitCursor);
  // One reset undoes two hourglass calls. Had they stacked, a wait cursor would still be there.
  Set_CursorDefault();
  EXPECT_EQ(QGuiApplication::overrideCursor(), nullptr);
}

TEST_F(CursorSetTest, OverrideIsReplacedNotPushed) {
  Set_OverrideCursor(crHourGlass);
  Set_OverrideCursor(crSizeWE);
  ASSERT_NE(QGuiApplication::overrideCursor(), nullptr);
  EXPECT_EQ(QGuiApplication::overrideCursor()->shape(), Qt::SizeHorCursor);
  // Qt's own call pops exactly one entry, so an empty stack afterwards proves the second cursor
  // replaced the first.
  QGuiApplication::restoreOverrideCursor();
  EXPECT_EQ(QGuiApplication::overrideCursor(), nullptr);  // only one was ever set
}

TEST_F(CursorSetTest, IdsGiveTheirShapes) {
  struct Case {
    int id;
    Qt::CursorShape shape;
  };
  const Case cases[] = {
      {crDefault, Qt::ArrowCursor},
      {crSizeNS, Qt::SizeVerCursor},
      {crSizeWE, Qt::SizeHorCursor},
      {crHourGlass, Qt::WaitCursor},
      {crHSplit, Qt::SplitHCursor},
      {crVSplit, Qt::SplitVCursor},
      {crNo, Qt::ForbiddenCursor},
      {crHandPoint, Qt::PointingHandCursor},
      {crGraphMove, Qt::SizeAllCursor},
      {crGraphMoveLR, Qt::SizeHorCursor},
      {crGraphMoveUD, Qt::SizeVerCursor},
      {crGraphDragCurves, Qt::DragMoveCursor},
      {crGraphCreateMarker, Qt::CrossCursor},
      {12345, Qt::ArrowCursor},
  };
  // The last case, 12345, is an id without an entry and falls back to the arrow.
  for (const Case& c : cases) EXPECT_EQ(CursorOf(c.id).shape(), c.shape) << c.id;
  EXPECT_STREQ(CursorResourceName(crGraphCreateMarker), "GRAPH_CREATEMARKER_CUR");
  // A cursor without a resource gives an empty string, not null; this comparison would fail on
  // null.
  EXPECT_STREQ(CursorResourceName(crHourGlass), "");
}

}  // namespace
}  // namespace platform
