/*
 * Checks the list of entries from which a contour colour scale is picked, and the texts shown
 * beside them. Fill_ContourColorItems joins the current scale, the built-in scales and those of a
 * file into rows of text and scale pointer, where a null pointer marks a header or separator. The
 * rows point into the source lists, so those must outlive them.
 */
#include "XG_ContourColors_Items.h"

#include <gtest/gtest.h>

#include <memory>

namespace contour_color_items_test {

TEST(ContourColorItems, HeadersCarryNoScaleAndScalesTheirNames) {
  TContourColorList builtIn;
  Fill_BuiltInContourColors(builtIn);
  TContourColorList fromFile;
  fromFile.push_back(std::make_unique<TContourColor>("Sunset", "0 1, 1 1", "0 0, 1 1", "0 0, 1 0"));
  // The copy has the same name as builtIn[1] but its own address, so the comparison below can tell
  // the two rows apart.
  const TContourColor current(builtIn[1].get());
  const ContourColorItems items = Fill_ContourColorItems(&current, &builtIn, &fromFile, "my.ccc");
  const ContourColorItems expected = {{"Current selection", nullptr},
                                      {"Nordpol (build-in)", &current},
                                      {" ", nullptr},
                                      {"Rainbow (build-in)", builtIn[0].get()},
                                      {"Nordpol (build-in)", builtIn[1].get()},
                                      {"Korvel (build-in)", builtIn[2].get()},
                                      {"Gray (build-in)", builtIn[3].get()},
                                      {"From file: my.ccc", nullptr},
                                      {"Sunset", fromFile[0].get()}};
  // Scales compare by address, so an entry with the right name but the wrong object fails.
  EXPECT_EQ(items, expected);
  // Each source may be missing.
  EXPECT_TRUE(Fill_ContourColorItems(nullptr, nullptr, nullptr, "x").empty());
  EXPECT_EQ(Fill_ContourColorItems(nullptr, nullptr, &fromFile, "").front().Text, "From file: ");
}

TEST(ContourColorItems, SelectedScaleIsFoundIgnoringCaseAndInternalOnesSaySo) {
  TContourColorList builtIn;
  Fill_BuiltInContourColors(builtIn);
  const TContourColor fileScale("Sunset", "0 1", "0 0", "0 0");
  EXPECT_EQ(Get_ContourColorItemText(*builtIn[0], "rainbow (BUILD-IN)"), "Selected");
  EXPECT_EQ(Get_ContourColorItemText(*builtIn[1], "rainbow (BUILD-IN)"), "");
  EXPECT_EQ(Get_ContourColorItemCaption(builtIn[0].get(), "Selected"), "Selected (internal)");
  EXPECT_EQ(Get_ContourColorItemCaption(&fileScale, "Selected"), "Selected");
  // A header has no scale, so its text passes through unchanged.
  EXPECT_EQ(Get_ContourColorItemCaption(nullptr, "From file: a"), "From file: a");
}

}  // namespace contour_color_items_test
