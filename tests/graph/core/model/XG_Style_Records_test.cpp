/*
 * Checks the records that make up a graph style: their defaults, their comparison and the way a
 * changed style is merged into a target. StyleRecords bundles the layout records so that AllEqual
 * can compare them in one go. Many merges are three-way: the source is the new style, old is the
 * style before the change, and a target value that still equals old follows the source while one
 * that differs stays. Other records are simply replaced, and KeepNames switches some fields
 * between the two behaviours. User icons and the styles for new controls have tests of their own.
 */
#include "XG_Style_Records.h"

#include <gtest/gtest.h>

#include <functional>
#include <string>

#include "ByteStream.h"

namespace style_records_test {

// One default-initialised record of every kind of a layout style.
struct StyleRecords {
  TStyleGridStyleRec grid;
  TStyleLegendsRec legends;
  TStyleDefRangeRec defRange;
  TStyleRangeLevelRec rangeLevel;
  TStyleSpacingRec spacing;
  TStyleGraphFontRec font;
  TStyleCurveRec curves;
  TStyleBallonRec ballon;
  // Each record gets its defaults from its own Init function, so two fresh bundles must compare
  // equal. A further record kind has to be added both here and in AllEqual, or its changes would
  // go unnoticed.
  StyleRecords() {
    Init_StyleGridStyleRec(grid);
    Init_StyleLegendsRec(legends);
    Init_StyleDefRangeRec(defRange);
    Init_StyleRangeLevelRec(rangeLevel);
    Init_StyleSpacingRec(spacing);
    Init_StyleGraphFontRec(font);
    Init_StyleCurveRec(curves);
    Init_StyleBallonRec(ballon);
  }
};

// One differing record makes the whole bundle unequal. User icons are not covered, as they work on
// byte streams and are compared in their own test.
bool AllEqual(const StyleRecords& a, const StyleRecords& b) {
  return IsEqual_StyleGridStyleRec(a.grid, b.grid) && IsEqual_StyleLegendsRec(a.legends, b.legends) &&
         IsEqual_StyleDefRangeRec(a.defRange, b.defRange) && IsEqual_StyleRangeLevelRec(a.rangeLevel, b.rangeLevel) &&
         IsEqual_StyleSpacingRec(a.spacing, b.spacing) && IsEqual_StyleGraphFontRec(a.font, b.font) &&
         IsEqual_StyleCurveRec(a.curves, b.curves) && IsEqual_StyleBallonRec(a.ballon, b.ballon);
}

TEST(XGStyleRecords, DefaultsOfTheRecords) {
  // Other tests build on these defaults: a FixeddB of 50.0 is what an untouched source brings into
  // a merge, a MergeAngle of 2.0 is what a target keeps, and "Verdana" is the name left when the
  // source has no font name.
  const StyleRecords r;
  EXPECT_EQ(r.grid.GridStyles[TGraphTypes::gt_Contour], TGridStyleTypes::gs_OutsideTicks);
  EXPECT_EQ(r.grid.GridStyleBallon, TGridStyleBallonTypes::gsb_GridLabels);
  EXPECT_EQ(r.grid.SizingType, TGraphSizingTypes::gsz_AspectRatio);
  EXPECT_EQ(r.grid.AspectRatio, 0.5);
  EXPECT_EQ(r.grid.BkGroundHSLs[TGraphBkGroundTypes::gbk_Sliders],
            Make_BkGroundHSLRec(TBkGroundPaintTypes::bp_Opaque, 40, 240, 120));
  EXPECT_EQ(r.grid.BkGroundHSLs[TGraphBkGroundTypes::gbk_GraphRect].PaintType, TBkGroundPaintTypes::bp_Transparent);
  EXPECT_EQ(r.grid.GridLineHSLs[TGraphGridLineTypes::ggl_GraphGridPhase],
            Make_GridLineHSLRec(TGraphPenStyleTypes::gps_Dot, TGridLinePaintTypes::gp_Opaque, 0, 0, 140));
  EXPECT_EQ(r.grid.GridLineHSLs[TGraphGridLineTypes::ggl_ContourGrid0],
            Make_GridLineHSLRec(TGraphPenStyleTypes::gps_Solid, TGridLinePaintTypes::gp_Merge, 80, 0, 80));
  EXPECT_EQ(r.grid.GridItemHSLs[TGraphGridItemTypes::ggi_GraphMarker], Make_GridItemHSLRec(160, 240, 120));
  EXPECT_EQ(r.grid.GridItemHSLs[TGraphGridItemTypes::ggi_BallonDot], Make_GridItemHSLRec(0, 0, 40));
  EXPECT_EQ(r.legends.Polar.xAxis.DeciUnits.U, ut_Degree);
  EXPECT_EQ(r.legends.Ballon.xAxis.DeciUnits.U, ut_Frequency);
  EXPECT_EQ(r.legends.Contour.zAxis.DeciUnits.U, ut_SCI);
  EXPECT_EQ(r.legends.Cartesian.zRAxis.DeciUnits.D, 3);
  EXPECT_EQ(r.rangeLevel.FixeddB, 50.0);
  EXPECT_EQ(r.rangeLevel.FixedDecades, 2.5);
  EXPECT_EQ(r.font.Name, "Verdana");
  EXPECT_EQ(r.font.Size, 8);
  EXPECT_EQ(r.font.Fonts[TGraphLegendTypes::glg_Header].SizeDiff, 2);
  EXPECT_TRUE(r.font.Fonts[TGraphLegendTypes::glg_Marker].ColorAuto);
  EXPECT_EQ(r.curves.StyleSub, TGraphPenStyleTypes::gps_Dash);
  EXPECT_EQ(r.curves.HSLs[1], Make_CurveHSLRec(TCurveSymbolTypes::cst_square, 160, 160, 120));
  EXPECT_EQ(r.ballon.MergeAngle, 2.0);
  EXPECT_EQ(r.defRange.Polar.PolarType, TGraphPolarTypes::dpt_Full);
}

TEST(XGStyleRecords, AnyChangedValueMakesTheStylesUnequal) {
  // This has to hold first: if two default bundles were unequal, every check for inequality below
  // would pass without showing anything.
  EXPECT_TRUE(AllEqual(StyleRecords(), StyleRecords()));
  struct Change {
    const char* name;
    std::function<void(StyleRecords&)> apply;
  };
  // Each entry must set a value that differs from the default, such as 9 against a font size of 8
  // or 60 against a FixeddB of 50. An entry that repeats the default would fail as equal.
  const Change changes[] = {
      {"background colour", [](StyleRecords& r) { r.grid.BkGroundHSLs[TGraphBkGroundTypes::gbk_Contour].HSL += 1; }},
      {"background paint type",
       [](StyleRecords& r) {
         r.grid.BkGroundHSLs[TGraphBkGroundTypes::gbk_Handles].PaintType = TBkGroundPaintTypes::bp_Transparent;
       }},
      {"grid-line colour", [](StyleRecords& r) { r.grid.GridLineHSLs[TGraphGridLineTypes::ggl_BallonLatArc].HSL = 5; }},
      {"grid-line style",
       [](StyleRecords& r) {
         r.grid.GridLineHSLs[TGraphGridLineTypes::ggl_GraphGrid0].PenStyle = TGraphPenStyleTypes::gps_Dash;
       }},
      {"grid-item colour", [](StyleRecords& r) { r.grid.GridItemHSLs[TGraphGridItemTypes::ggi_FrameRect].HSL = 1; }},
      {"curve colour", [](StyleRecords& r) { r.curves.HSLs[11].HSL = Pack_HSL(61, 240, 120); }},
      {"curve symbol", [](StyleRecords& r) { r.curves.HSLs[0].Symbol = TCurveSymbolTypes::cst_plus; }},
      {"aspect ratio", [](StyleRecords& r) { r.grid.AspectRatio = 0.75; }},
      {"contour grid style",
       [](StyleRecords& r) { r.grid.GridStyles[TGraphTypes::gt_Contour] = TGridStyleTypes::gs_Inside; }},
      {"legend digits", [](StyleRecords& r) { r.legends.Ballon.zAxis.DeciUnits.D = 4; }},
      {"default range", [](StyleRecords& r) { r.defRange.Ballon.yAxis.Step.Ratio = 2; }},
      {"default-range set",
       [](StyleRecords& r) { r.defRange.Cartesian.xAxis.DefRangeSet.Include(TGraphDefRangeTypes::gdr_Min); }},
      {"iso grid", [](StyleRecords& r) { r.defRange.Contour.Iso_yAxis.Mode = TGraphIsoModeTypes::ism_center; }},
      {"polar type", [](StyleRecords& r) { r.defRange.Polar.PolarType = TGraphPolarTypes::dpt_SemiHi; }},
      {"fixed dB", [](StyleRecords& r) { r.rangeLevel.FixeddB = 60; }},
      {"spacing", [](StyleRecords& r) { r.spacing.BallonGridSpacing = 3; }},
      {"font size", [](StyleRecords& r) { r.font.Size = 9; }},
      {"sub-font style",
       [](StyleRecords& r) { r.font.Fonts[TGraphLegendTypes::glg_Numbers].StyleSet.Include(gfsBold); }},
      {"merge angle", [](StyleRecords& r) { r.ballon.MergeAngle = 3; }},
  };
  for (const Change& c : changes) {
    // A fresh bundle for each change keeps the changes apart, so a failure points to the one field
    // named in the message.
    StyleRecords changed;
    c.apply(changed);
    EXPECT_FALSE(AllEqual(StyleRecords(), changed)) << c.name;
  }
}

TEST(XGStyleRecords, ValuesOutsideTheComparisonDoNotCount) {
  StyleRecords a, b;
  b.font.Name = "VERDANA";                                                      // names ignore case
  b.grid.GridStyles[TGraphTypes::gt_Ballon] = TGridStyleTypes::gs_InsideTicks;  // the unused balloon entry
  b.defRange.Polar.HasPolarType = true;
  // Equality is confirmed before the legend texts are set, so the inequality that follows can only
  // come from their case.
  EXPECT_TRUE(AllEqual(a, b));
  b.legends.Polar.zRAxis.LegendStr = "Level";
  a.legends.Polar.zRAxis.LegendStr = "LEVEL";  // legends do not
  EXPECT_FALSE(AllEqual(a, b));
}

TEST(XGStyleRecords, MergeTakesOverOrCopiesAsKeepNamesSays) {
  // Stands for the style before the change. It stays at the defaults, so a target value counts as
  // the target's own once it differs from its default.
  const StyleRecords old;
  StyleRecords source;
  source.grid.GridLineHSLs[TGraphGridLineTypes::ggl_GraphGrid1].HSL = Pack_HSL(10, 20, 30);
  source.grid.LegendLayout = TGraphLegendLayoutTypes::gll_Vert;
  source.curves.LineWidth = 3;
  source.ballon.MergeAngle = 5;
  source.rangeLevel.FixedDecades = 4;
  source.spacing.Spacer = 2;

  for (const bool keepNames : {false, true}) {
    SCOPED_TRACE(keepNames);
    // Rebuilt for each pass, because the merges write into it and the second pass would otherwise
    // start from the merged values of the first.
    StyleRecords target;
    target.grid.GridLineHSLs[TGraphGridLineTypes::ggl_GraphGrid1].HSL = Pack_HSL(99, 99, 99);  // the target's own
    target.grid.LegendLayout = TGraphLegendLayoutTypes::gll_Vert;
    target.curves.LineWidth = 2;
    target.rangeLevel.FixeddB = 70;
    target.spacing.Top = 1;
    Merge_StyleGridStyleRec(target.grid, source.grid, old.grid, keepNames);
    Merge_StyleCurveRec(target.curves, source.curves, old.curves, keepNames);
    // This merge gets no old record. With KeepNames the target's MergeAngle stays at 2.0 although
    // it never left the default; without it the source's 5 is copied.
    Merge_StyleBallonRec(target.ballon, source.ballon, keepNames);
    // Neither old nor keepNames is passed, so the target's own FixeddB of 70 gives way to the
    // source's 50 in both passes.
    Merge_StyleRangeLevelRec(target.rangeLevel, source.rangeLevel);
    Merge_StyleSpacingRec(target.spacing, source.spacing, old.spacing, keepNames);

    EXPECT_EQ(target.grid.GridLineHSLs[TGraphGridLineTypes::ggl_GraphGrid1].HSL,
              keepNames ? Pack_HSL(99, 99, 99) : Pack_HSL(10, 20, 30));
    EXPECT_EQ(target.curves.LineWidth, keepNames ? 2 : 3);
    EXPECT_EQ(target.ballon.MergeAngle, keepNames ? 2.0 : 5.0);
    // The target's own Top of 1 survives only with KeepNames; otherwise the source's untouched 0
    // is copied over it.
    EXPECT_EQ(target.spacing.Top, keepNames ? 1.0 : 0.0);
    EXPECT_EQ(target.spacing.Spacer, 2.0);  // unchanged in the target: taken over
    // The range level is always replaced, the legend layout always taken over (it was the target's own already).
    EXPECT_EQ(target.rangeLevel.FixeddB, 50.0);
    EXPECT_EQ(target.rangeLevel.FixedDecades, 4.0);
    EXPECT_EQ(target.grid.LegendLayout, TGraphLegendLayoutTypes::gll_Vert);
  }
}

TEST(XGStyleRecords, MergeOfTheAlwaysRules) {
  StyleRecords old, source, target;
  // Take over in every mode: a grid choice the target kept follows the style, one it changed stays.
  source.grid.ShowBodeType = false;
  source.grid.HeaderAlign = TGraphHeaderAlignTypes::ghat_Center;
  target.grid.HeaderAlign = TGraphHeaderAlignTypes::ghat_LeftAligned;
  // Old is moved away from the target's LeftAligned on purpose: whether the target made its own
  // choice is measured against old, not against the source.
  old.grid.HeaderAlign = TGraphHeaderAlignTypes::ghat_Center;
  // keepNames is false here, and yet HeaderAlign keeps the target's value, unlike the grid-line
  // colours, which are copied in this mode.
  Merge_StyleGridStyleRec(target.grid, source.grid, old.grid, false);
  EXPECT_FALSE(target.grid.ShowBodeType);
  EXPECT_EQ(target.grid.HeaderAlign, TGraphHeaderAlignTypes::ghat_LeftAligned);

  // Legends: per field, the legend text compared case-sensitively.
  source.legends.Contour.yAxis.LegendStr = "Height";
  source.legends.Contour.yAxis.DeciUnits.D = 1;
  target.legends.Contour.yAxis.DeciUnits.D = 2;
  // The decision falls field by field within one axis: the text was untouched and becomes
  // "Height", while the digits, changed to 2, do not take the source's 1.
  Merge_StyleLegendsRec(target.legends, source.legends, old.legends);
  EXPECT_EQ(target.legends.Contour.yAxis.LegendStr, "Height");
  EXPECT_EQ(target.legends.Contour.yAxis.DeciUnits.D, 2);

  // Default ranges are copied, HasPolarType stays.
  source.defRange.Polar.PolarType = TGraphPolarTypes::dpt_SemiLo;
  source.defRange.Polar.HasPolarType = true;
  source.defRange.Ballon.zAxis.Range = {1, 2};
  target.defRange.Ballon.zAxis.Range = {5, 6};
  // The target's own range 5..6 is lost, since there is no old record to compare it with.
  // HasPolarType is left out here just as it is in the comparison, so the target can equal the
  // source afterwards although the flag differs.
  Merge_StyleDefRangeRec(target.defRange, source.defRange);
  EXPECT_EQ(target.defRange.Polar.PolarType, TGraphPolarTypes::dpt_SemiLo);
  EXPECT_FALSE(target.defRange.Polar.HasPolarType);
  // The parentheses keep the comma inside the braces from splitting the macro's argument.
  EXPECT_EQ(target.defRange.Ballon.zAxis.Range, (TMinMaxRec{1, 2}));

  // Curve drawing choices are taken over also without KeepNames.
  source.curves.HaveSymbols = true;
  target.curves.Outline = TCurveOutlineTypes::go_Bars;
  source.curves.Outline = TCurveOutlineTypes::go_Spikes;
  // Within this one record the rules differ when keepNames is false: LineWidth is copied outright,
  // while HaveSymbols and Outline still go by whether the target left the old value.
  Merge_StyleCurveRec(target.curves, source.curves, old.curves, false);
  EXPECT_TRUE(target.curves.HaveSymbols);
  EXPECT_EQ(target.curves.Outline, TCurveOutlineTypes::go_Bars);
}

TEST(XGStyleRecords, FontMergeComparesNamesExactlyAndFallsBackToTheDefault) {
  TStyleGraphFontRec old, source, target;
  Init_StyleGraphFontRec(old);
  source = old;
  source.Name = "Arial";
  target = old;
  target.Name = "verdana";  // equal ignoring case, but not the old value for the take-over
  // The take-over compares exactly, although IsEqual_StyleGraphFontRec ignores case: "verdana" is
  // not "Verdana", so it counts as the target's own choice and "Arial" is not taken over.
  Merge_StyleGraphFontRec(target, source, old, true);
  EXPECT_EQ(target.Name, "verdana");
  target.Name = "Verdana";
  Merge_StyleGraphFontRec(target, source, old, true);
  EXPECT_EQ(target.Name, "Arial");

  source.Name.clear();
  // An empty source name must not reach the target, even when names are copied: the target goes
  // from "Arial" back to "Verdana".
  Merge_StyleGraphFontRec(target, source, old, false);
  EXPECT_EQ(target.Name, "Verdana");
}

TEST(XGStyleRecords, UserIconMergeCopiesUsableIconsAndEmptiesTheOthers) {
  // The icon records only point to these streams, so the streams have to outlive them. The merge
  // writes into the target's own streams, which is why the results can be read from targetBytes1
  // and targetBytes2.
  MemoryByteStream sourceBytes, targetBytes1, targetBytes2;
  sourceBytes.Write("PNGDATA", 7);
  targetBytes1.Write("OLDICON", 7);
  targetBytes2.Write("SECOND", 6);
  TGraphUserIconsRec source, old, target;
  Init_StyleUserIconsRec(old);
  source.Stream2 = &sourceBytes;
  source.IconFormat2 = TUserIconFormatTypes::uif_Png;
  source.Name2 = "logo.png";
  source.Show = true;
  target.Stream1 = &targetBytes1;
  target.IconFormat1 = TUserIconFormatTypes::uif_Bmp;
  target.Name1 = "mine.bmp";
  target.Stream2 = &targetBytes2;
  // Icon 1 has to be usable beforehand, or finding it empty after the merge would show nothing.
  ASSERT_TRUE(Is_UserIconUsable(target, 1));

  // Icons know no choice of the target's own: "mine.bmp" is removed because the source has no icon
  // 1, and the "SECOND" bytes are replaced, not extended, by the source's "PNGDATA".
  Merge_StyleUserIconsRec(target, source, old);
  EXPECT_TRUE(target.Show);
  EXPECT_EQ(targetBytes1.Size(), 0);  // Source has no usable icon 1
  EXPECT_TRUE(target.Name1.empty());
  // Stops the test before the next line reads seven bytes from a stream that might be empty.
  ASSERT_TRUE(Is_UserIconUsable(target, 2));
  EXPECT_EQ(std::string(reinterpret_cast<const char*>(targetBytes2.Memory()), 7), "PNGDATA");
  EXPECT_EQ(target.Name2, "logo.png");
  // The two records point to different stream objects, so equality cannot rest on the pointers.
  EXPECT_TRUE(IsEqual_StyleUserIconsRec(target, source));
  target.Name2 = "LOGO.PNG";
  EXPECT_TRUE(IsEqual_StyleUserIconsRec(target, source));
  target.Transparent = true;
  EXPECT_FALSE(IsEqual_StyleUserIconsRec(target, source));
}

TEST(XGStyleRecords, StylesForNewControls) {
  TStylesForNewControlRec a;
  // Sizes both lists to the number of controls and leaves IndexOfControl at -1, outside the valid
  // indices 0 to 2.
  Setup_StylesForNewControlRec(a, 3);
  EXPECT_EQ(a.NumControls, 3);
  EXPECT_EQ(a.IndexOfControl, -1);
  // The size must be right before elements 1 and 2 are written below, since operator[] does not
  // check the index.
  ASSERT_EQ(a.Stylenames.size(), 3u);
  a.Stylenames[1] = "Standard";
  a.StyleTypes[2] = TGraphStyleTypes::gst_Editor;
  a.IndexOfControl = 1;
  TStylesForNewControlRec b;
  Copy_StylesForNewControlRec(b, a);
  EXPECT_EQ(b.NumControls, 3);
  EXPECT_EQ(b.Stylenames, a.Stylenames);
  EXPECT_EQ(b.StyleTypes, a.StyleTypes);
  EXPECT_EQ(b.IndexOfControl, 1);
  // Clearing has to empty both lists and also reset IndexOfControl, as the copied index 1 would
  // otherwise point into an empty list.
  Clear_StylesForNewControlRec(b);
  EXPECT_EQ(b.NumControls, 0);
  EXPECT_TRUE(b.Stylenames.empty() && b.StyleTypes.empty());
  EXPECT_EQ(b.IndexOfControl, -1);
}

}  // namespace style_records_test
