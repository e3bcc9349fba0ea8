/*
 * Checks how TColor values and QColor convert into each other. System colours are looked up in the
 * QPalette handed in, while plain RGB values and clNone convert without one.
 */
#include "SystemPalette.h"

#include <gtest/gtest.h>

#include "GuiTestApp.h"

namespace platform {
namespace {

class SystemPaletteTest : public ::testing::Test {
 protected:
  void SetUp() override { GuiTestApp(); }
};

TEST_F(SystemPaletteTest, SystemColoursResolveThroughPaletteRoles) {
  QPalette palette;
  palette.setColor(QPalette::Active, QPalette::Button, QColor(1, 2, 3));
  palette.setColor(QPalette::Active, QPalette::Base, QColor(4, 5, 6));
  palette.setColor(QPalette::Active, QPalette::ToolTipBase, QColor(7, 8, 9));
  // Grey text is expected from the Disabled group and the others from Active, so a lookup that
  // ignored the group would miss this colour.
  palette.setColor(QPalette::Disabled, QPalette::Text, QColor(10, 11, 12));
  EXPECT_EQ(ColorToQColor(clBtnFace, palette), QColor(1, 2, 3));
  EXPECT_EQ(ColorToQColor(clWindow, palette), QColor(4, 5, 6));
  EXPECT_EQ(ColorToQColor(clInfoBk, palette), QColor(7, 8, 9));
  EXPECT_EQ(ColorToQColor(clGrayText, palette), QColor(10, 11, 12));
  EXPECT_EQ(ColorToQColor(clScrollBar, palette), QColor(Qt::black));  // index without a role
  const SystemColorTable table = SystemColorTableOf(palette);
  // Entries are indexed by the Windows system colour number: 15 is the button face, 24 the tooltip
  // background.
  EXPECT_EQ(table[15], RgbToColor(1, 2, 3));
  EXPECT_EQ(table[24], RgbToColor(7, 8, 9));
}

TEST_F(SystemPaletteTest, RgbSwapsRedAndBlueAndNoneIsTransparent) {
  EXPECT_EQ(ColorToQColor(RgbToColor(10, 20, 30)), QColor(10, 20, 30));
  // Red sits in the lowest byte: 10, 20, 30 are 0x0A, 0x14, 0x1E, which gives 0x1E140A.
  EXPECT_EQ(QColorToColor(QColor(10, 20, 30)), 0x1E140A);
  EXPECT_EQ(ColorToQColor(clNone).alpha(), 0);
  EXPECT_EQ(QColorToColor(QColor(Qt::transparent)), clNone);
  EXPECT_EQ(QColorToColor(ColorToQColor(clNone)), clNone);
  for (TColor c : {clRed, clBlue, clLime, clWhite, clBlack, RgbToColor(1, 128, 255)}) {
    EXPECT_EQ(QColorToColor(ColorToQColor(c)), c);
  }
}

}  // namespace
}  // namespace platform
