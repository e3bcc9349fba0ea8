/*
 * Checks graph styles and contour settings: creation, assignment, merging, links to ancestors,
 * streaming, colour scales and user icons. Much of it goes through memory streams: Bytes turns a
 * style into a vector, ReadInto feeds such a vector to another style, and equal bytes or
 * HasSameValues prove the round trip. The merge tests use three objects, an old style, a new one
 * and a target, so that a value the user changed can be told from one that was inherited. Blocks
 * written by hand supply earlier stream versions and damaged data.
 */
#include "XG_GraphStyles.h"

#include <gtest/gtest.h>

#include <QBuffer>
#include <QImage>
#include <QTemporaryDir>

#include <cstring>
#include <filesystem>
#include <fstream>
#include <string>
#include <vector>

#include "../../../platform/gui/GuiTestApp.h"
#include "DejaVuTestApp.h"
#include "StderrCapture.h"
#include "XG_Filer.h"
#include "XG_Utils_Draw.h"

namespace graph_styles_test {

// The static_cast is not checked, so T must be the class that the factory creates for kind.
// Ownership passes through release to the returned pointer, and no ancestor is given.
template <class T>
std::unique_ptr<T> Make(TGraphStyleTypes kind, const std::string& name) {
  std::unique_ptr<TGraphStyle_Base> s = Create_GraphStyle(kind, name, nullptr);
  return std::unique_ptr<T>(static_cast<T*>(s.release()));
}

std::vector<uint8_t> Bytes(const TGraphStyle_Base& s) {
  auto st = TWStreamer::Create_Memory();
  s.StreamWriter(*st);
  return std::vector<uint8_t>(st->Memory(), st->Memory() + st->Size());
}

// A stream opened on finished bytes starts at their beginning, so it needs no Reset, unlike a
// memory stream that has just been written.
void ReadInto(TGraphStyle_Base& s, const std::vector<uint8_t>& bytes) {
  auto st = TWStreamer::Create_OnStream(std::make_unique<TWMemoryReadOnlyStream>(bytes.data(), bytes.size()));
  s.StreamReader(*st);
}

// A picture style whose stream breaks halfway.
class BreakingPicture : public TGraphStyle_Picture {
 public:
  using TGraphStyle_Picture::TGraphStyle_Picture;
  // Reads the base block before it throws, so the failure comes when part of the target has
  // already been read. Assign works through this method, which lets the tests break it midway.
  void StreamReader(TWStreamer& S) override {
    TGraphStyle_Base::StreamReader(S);
    throw EBrokenStream();
  }
};

TEST(GraphStyleFactory, KindsDefaultsAndAncestors) {
  try {
    Create_GraphStyle(TGraphStyleTypes::gst_Settings, "x", nullptr);
    // FAIL leaves the test at once, so a kind that is wrongly accepted does not run on into the
    // checks below.
    FAIL();
  } catch (const EMTSystem& e) {
    EXPECT_STREQ(e.what(), "System error at \"84\"");
  }
  auto anc = Make<TGraphStyle_Picture>(TGraphStyleTypes::gst_Picture, "Anc");
  anc->FPic.GraphWidth = 77.0;
  // The child takes over the ancestor's values, here the width of 77, but gets its own name and
  // FID. It knows the ancestor by name only: AnchestorStyle stays null and HasAncestor false,
  // because no snapshot has been linked yet.
  auto child = Create_GraphStyle(TGraphStyleTypes::gst_Picture, "Child", anc.get());
  const auto& pic = static_cast<TGraphStyle_Picture&>(*child);
  EXPECT_EQ(pic.FPic.GraphWidth, 77.0);
  EXPECT_EQ(child->FStylename, "Child");
  EXPECT_NE(child->FID, anc->FID);
  EXPECT_EQ(child->FAncestorName, "Anc");
  EXPECT_EQ(child->AnchestorStyle(), nullptr);
  EXPECT_FALSE(child->HasAncestor());
  EXPECT_EQ(child->Duplicate(), nullptr);
  EXPECT_EQ(child->GetAsText(), "");
  auto layout = Create_GraphStyle(TGraphStyleTypes::gst_Layout, "L", nullptr);
  EXPECT_TRUE(layout->SuitableFor().Contains(TGraphTypes::gt_Contour));
  EXPECT_FALSE(layout->SuitableFor().Contains(TGraphTypes::gt_Ballon));
  EXPECT_TRUE(child->SuitableFor().IsEmpty());
  auto editor = Make<TGraphStyle_Editor>(TGraphStyleTypes::gst_Editor, "E");
  EXPECT_EQ(editor->FSetupPrint.Margin_Left, 25.0);
  EXPECT_EQ(editor->FSetupPrint.PaperSize, 9);
  EXPECT_EQ(editor->FSetupPrint.FontHeader.Size, 8);
  EXPECT_EQ(editor->FSetupPrint.HeaderOptions.Bits(), 0x7F);
}

TEST(GraphStyleAssign, PreserveAdminKeepsIdentityAndSwitchesReset) {
  auto a = Make<TGraphStyle_Picture>(TGraphStyleTypes::gst_Picture, "A");
  auto b = Make<TGraphStyle_Picture>(TGraphStyleTypes::gst_Picture, "B");
  a->FPic.GraphHeight = 12.5;
  a->FAncestorName = "X";
  const int64_t bId = b->FID;
  // With true only the values come over: b keeps its FID, its name and its empty ancestor name
  // instead of taking X. The call with false further down copies the identity too, after which
  // both styles share one FID.
  b->Assign(*a, true);
  EXPECT_EQ(b->FPic.GraphHeight, 12.5);
  EXPECT_EQ(b->FID, bId);
  EXPECT_EQ(b->FStylename, "B");
  EXPECT_EQ(b->FAncestorName, "");
  b->Assign(*a, false);
  EXPECT_EQ(b->FID, a->FID);
  EXPECT_EQ(b->FStylename, "A");
  EXPECT_EQ(b->FAncestorName, "X");
  // The switch must be off again after the copy. Left on, the next write of this style would
  // produce an empty base block and lose its identity.
  EXPECT_FALSE(a->FPreserveAdminOnStreaming);

  // The read breaks inside Assign, so the switch has to be reset on the exception path as well, in
  // the source and in the target.
  BreakingPicture src("S"), dst("D");
  EXPECT_THROW(dst.Assign(src, true), EBrokenStream);
  EXPECT_FALSE(src.FPreserveAdminOnStreaming);
  EXPECT_FALSE(dst.FPreserveAdminOnStreaming);
  auto annot = Make<TGraphStyle_Annot>(TGraphStyleTypes::gst_Annot, "N");
  // Both sides must be of the same kind: an annotation style answers a picture with a cast error.
  EXPECT_THROW(annot->Assign(*a, true), EInvalidCast);
}

TEST(GraphStyleMerge, TakeOverRulesPerKind) {
  auto old = Make<TGraphStyle_Editor>(TGraphStyleTypes::gst_Editor, "Old");
  auto src = Make<TGraphStyle_Editor>(TGraphStyleTypes::gst_Editor, "New");
  auto target = Make<TGraphStyle_Editor>(TGraphStyleTypes::gst_Editor, "Mine");
  old->FSetupPrint.PrinterName = "Laser";
  src->FSetupPrint.PrinterName = "Inkjet";
  target->FSetupPrint.PrinterName = "LASER";
  target->FSetupPrint.Margin_Left = 7.0;  // the user's own
  src->FSetupPrint.Margin_Left = 30.0;
  src->FSetupPrint.Margin_Top = 30.0;
  // A value follows src only where the target still equals old. The left margin is 7 against the
  // old default of 25, so it is the user's and stays; the top margin is still the default and
  // becomes 30. Printer names are compared without regard to case, so LASER counts as the old
  // Laser and turns into Inkjet.
  target->Assign_Compare(*src, *old, true);
  EXPECT_EQ(target->FSetupPrint.PrinterName, "Inkjet");
  EXPECT_EQ(target->FSetupPrint.Margin_Left, 7.0);
  EXPECT_EQ(target->FSetupPrint.Margin_Top, 30.0);
  EXPECT_EQ(target->FStylename, "Mine");

  // Another class: the names only (nothing with KeepNames).
  auto pic = Make<TGraphStyle_Picture>(TGraphStyleTypes::gst_Picture, "Pic");
  const TGraphStyle_Editor before("unused");
  target->Assign_Compare(*pic, *pic, true);
  EXPECT_EQ(target->FStylename, "Mine");
  target->Assign_Compare(*pic, *pic, false);
  EXPECT_EQ(target->FStylename, "Pic");
  EXPECT_EQ(target->FOldStyleName, "Pic");
  EXPECT_EQ(target->FPrevStyleName, "Pic");
  EXPECT_EQ(target->FSetupPrint.Margin_Top, 30.0);

  // Pictures: only the four item members follow.
  using T = TGraphDoExtPaintTypes;
  auto po = Make<TGraphStyle_Picture>(TGraphStyleTypes::gst_Picture, "O");
  auto ps = Make<TGraphStyle_Picture>(TGraphStyleTypes::gst_Picture, "S");
  auto pt = Make<TGraphStyle_Picture>(TGraphStyleTypes::gst_Picture, "T");
  po->FPic.DoItems = {};
  pt->FPic.DoItems = {};
  // The old and target sets are both empty, so the target has no choice of its own to protect. Of
  // the six members offered here, dxp_Annots and dxp_Marker must still stay out.
  ps->FPic.DoItems = {T::dxp_ProcWin,    T::dxp_DrawLegends, T::dxp_CurveNames,
                      T::dxp_ShowHeader, T::dxp_Annots,      T::dxp_Marker};
  pt->Assign_Compare(*ps, *po, true);
  EXPECT_EQ(pt->FPic.DoItems,
            (TGraphDoExtPaintSet{T::dxp_ProcWin, T::dxp_DrawLegends, T::dxp_CurveNames, T::dxp_ShowHeader}));
}

TEST(GraphStyleMerge, LinkingToAncestors) {
  auto pic = Make<TGraphStyle_Picture>(TGraphStyleTypes::gst_Picture, "P");
  auto layout = Make<TGraphStyle_Layout>(TGraphStyleTypes::gst_Layout, "L");
  layout->FAncestorName = "P";
  layout->FSpacing.Spacer = 3.0;
  // The name P matches, but a picture cannot be the ancestor of a layout. The link is dropped by
  // emptying the name, and the layout's own spacer of 3.0 stays.
  layout->Assign_NewAncestor(*pic);
  EXPECT_FALSE(layout->HasAncestor());
  EXPECT_EQ(layout->FAncestorName, "");
  EXPECT_EQ(layout->FSpacing.Spacer, 3.0);

  // A name without snapshot links by a full copy of the values.
  auto anc = Make<TGraphStyle_Layout>(TGraphStyleTypes::gst_Layout, "Anc");
  anc->FSpacing.Spacer = 9.0;
  anc->FSpacing.Top = 4.0;
  layout->FAncestorName = "Anc";
  // Without a snapshot there is nothing to tell own values from inherited ones, so the spacer of
  // 3.0 is overwritten with 9.0. The call also leaves the snapshot that makes HasAncestor true and
  // that the next merge compares with.
  layout->Assign_NewAncestor(*anc);
  EXPECT_EQ(layout->FSpacing.Spacer, 9.0);
  EXPECT_TRUE(layout->HasAncestor());
  EXPECT_EQ(layout->FStylename, "L");

  // With a snapshot the style's own changes survive the ancestor's change.
  layout->FSpacing.Top = 1.0;
  anc->FSpacing.Top = 5.0;
  anc->FSpacing.Spacer = 2.0;
  // The snapshot still holds Top 4.0 and Spacer 9.0. The style's Top is 1.0, which differs and
  // therefore stays; its Spacer is still 9.0 and follows the ancestor to 2.0.
  layout->Assign_NewAncestor(*anc);
  EXPECT_EQ(layout->FSpacing.Top, 1.0);
  EXPECT_EQ(layout->FSpacing.Spacer, 2.0);
  EXPECT_EQ(layout->AnchestorStyle()->FStylename, "Anc");

  auto editor = Make<TGraphStyle_Editor>(TGraphStyleTypes::gst_Editor, "E");
  editor->FSetupGraph.StyleName = "anc";
  // References are found through the previous name, ignoring case: anc matches Anc and is replaced
  // by the current name. FPrevStyleName must therefore hold the name from before the renaming.
  anc->FPrevStyleName = "Anc";
  anc->FStylename = "Renamed";
  editor->UpdateReferencedStyleNames(*anc);
  EXPECT_EQ(editor->FSetupGraph.StyleName, "Renamed");
}

TEST(GraphStyleStream, BaseBlockVersionsAndRoundTripOfAllKinds) {
  for (TGraphStyleTypes kind : {TGraphStyleTypes::gst_Layout, TGraphStyleTypes::gst_Picture,
                                TGraphStyleTypes::gst_Annot, TGraphStyleTypes::gst_Editor}) {
    auto s = Create_GraphStyle(kind, "Name", nullptr);
    s->FAncestorName = "Anc";
    s->FNodePath = "Folder\\";
    s->FPrevStyleName = "Prev";
    s->FOldStyleName = "Old";
    auto r = Create_GraphStyle(kind, "", nullptr);
    const std::vector<uint8_t> bytes = Bytes(*s);
    ReadInto(*r, bytes);
    EXPECT_EQ(r->FID, s->FID);
    EXPECT_EQ(r->FStylename, "Name");
    EXPECT_EQ(r->FAncestorName, "Anc");
    EXPECT_EQ(r->FNodePath, "Folder\\");
    EXPECT_EQ(r->FPrevStyleName, "Prev");
    EXPECT_EQ(r->FOldStyleName, "Old");
    // Writing the copy again must give the same bytes, which also covers the streamed fields that
    // are not compared one by one above.
    EXPECT_EQ(Bytes(*r), bytes) << static_cast<int>(kind);
    EXPECT_TRUE(r->HasSameValues(*s));
  }
  TGraphStyle_Picture p("P");
  p.FPreserveAdminOnStreaming = true;
  auto st = TWStreamer::Create_Memory();
  // The qualified call bypasses the picture's own writer, so the stream holds the base block
  // alone. With the switch on its content is left out and 16 bytes remain.
  p.TGraphStyle_Base::StreamWriter(*st);
  EXPECT_EQ(st->Size(), 4 + 8 + 4);  // an empty block

  auto v1 = TWStreamer::Create_Memory();
  v1->WriteBegin(1);
  v1->WriteInt64(42);
  v1->WriteType(TGraphStyleTypes::gst_Picture);
  v1->WriteDummyBytes(4);
  // Only the first of the four strings has text, and it must turn up in FOldStyleName after
  // reading.
  for (const char* t : {"First", "", "", ""}) v1->WriteString(t);
  v1->WriteEnd();
  // Writing left the position at the end, so the stream has to go back to the start before it is
  // read.
  v1->Reset();
  TGraphStyle_Picture q("Q");
  q.TGraphStyle_Base::StreamReader(*v1);
  EXPECT_EQ(q.FID, 42);
  EXPECT_EQ(q.FOldStyleName, "First");
}

// A layout block of the first or second version, written by hand: grid, legacy axis block, spacing, font,
// reserved, curves, contours, icons (and from version 2 legends, default ranges and range level).
std::vector<uint8_t> OldLayoutBlock(int32_t version, const LegacyAxisValues& legacy) {
  TGraphStyle_Layout l("Old");
  l.Init_Base();
  auto s = TWStreamer::Create_Memory();
  // The base block precedes the layout block in the stream. It is written in its current form, so
  // only the part after it is old.
  l.TGraphStyle_Base::StreamWriter(*s);
  // The records carry no names here, so the order of the writes is the format itself; moving one
  // would shift everything the reader takes after it.
  s->WriteBegin(version);
  StreamWriter_StyleGridStyleRec(l.FGrid, *s);
  StreamWriter_StyleLegacyAxis(legacy, *s);
  StreamWriter_StyleSpacingRec(l.FSpacing, *s);
  StreamWriter_StyleGraphFontRec(l.FFont, *s);
  StreamWriter_StyleReservedBlock(*s);
  StreamWriter_StyleCurveRec(l.FCurves, *s);
  l.Contours().StreamWriter(*s);
  StreamWriter_GraphUserIconsRec(l.FUserIcons, *s);
  // A version 1 block ends before these records, so its reader has to fill legends and range level
  // from the legacy axis values.
  if (version >= 2) {
    StreamWriter_StyleLegendsRec(l.FLegends, *s);
    StreamWriter_StyleDefRangeRec(l.FDefRange, *s);
    StreamWriter_StyleRangeLevelRec(l.FRangeLevel, *s);
  }
  s->WriteEnd();
  return std::vector<uint8_t>(s->Memory(), s->Memory() + s->Size());
}

TEST(LayoutStyleStream, FirstVersionAppliesTheLegacyAxisBlock) {
  LegacyAxisValues legacy;
  legacy.dBRange = 60.0;
  legacy.dBPerOctave = 6.0;
  legacy.xDigits = 1;
  legacy.yDigits = 2;
  legacy.zDigits = 4;
  legacy.LogDynAbsc = false;
  TGraphStyle_Layout l("x");
  l.Init_Base();
  l.FBallon.MergeAngle = 7.0;
  // The digit counts spread over several axes: xDigits 1 goes to the x axis of cartesian, polar
  // and contour, yDigits 2 to the contour y axis, and zDigits 4 to the five z axes in the loop
  // below.
  ReadInto(l, OldLayoutBlock(1, legacy));
  EXPECT_EQ(l.FLegends.Cartesian.xAxis.DeciUnits.D, 1);
  EXPECT_EQ(l.FLegends.Polar.xAxis.DeciUnits.D, 1);
  EXPECT_EQ(l.FLegends.Contour.xAxis.DeciUnits.D, 1);
  EXPECT_EQ(l.FLegends.Contour.yAxis.DeciUnits.D, 2);
  for (auto* f : {&l.FLegends.Cartesian.zLAxis, &l.FLegends.Cartesian.zRAxis, &l.FLegends.Polar.zLAxis,
                  &l.FLegends.Polar.zRAxis, &l.FLegends.Contour.zAxis}) {
    EXPECT_EQ(f->DeciUnits.D, 4);
  }
  // The balloon takes no part in the legacy digits and stays at the default of 3.
  EXPECT_EQ(l.FLegends.Ballon.xAxis.DeciUnits.D, 3);
  EXPECT_EQ(l.FLegends.Ballon.zAxis.DeciUnits.D, 3);
  EXPECT_EQ(l.FRangeLevel.FixeddB, 60.0);
  // One decade is 20 dB, so the legacy range of 60 dB gives 60 / 20 = 3 decades.
  EXPECT_DOUBLE_EQ(l.FRangeLevel.FixedDecades, 3.0);
  EXPECT_FALSE(l.FGrid.LogDynAbsc);
  // The 6 dB per octave lands in the compatibility record, with Applicable set to mark it as
  // filled; the version 2 read below leaves that flag false.
  EXPECT_TRUE(l.FCompatibility.Applicable);
  EXPECT_EQ(l.FCompatibility.dB_Oct, 6.0);

  TGraphStyle_Layout v2("y");
  v2.Init_Base();
  v2.FBallon.MergeAngle = 7.0;
  Init_StyleBallonRec(v2.FBallon);
  // This block contains the same legacy values, but the legends written after them win: the x axis
  // keeps 3 digits and does not get 1.
  ReadInto(v2, OldLayoutBlock(2, legacy));
  EXPECT_EQ(v2.FBallon.MergeAngle, 2.0);
  EXPECT_FALSE(v2.FCompatibility.Applicable);
  EXPECT_EQ(v2.FLegends.Cartesian.xAxis.DeciUnits.D, 3);

  // The legacy block written today carries FixedDecades * 20 as its dB range.
  TGraphStyle_Layout w("w");
  w.Init_Base();
  w.FRangeLevel.FixedDecades = 4.0;
  // 4 decades give 4 * 20 = 80 dB, the reverse of the division used when a version 1 block is
  // read.
  EXPECT_EQ(Make_LegacyAxisValues(w.FGrid, w.FRangeLevel, w.FLegends).dBRange, 80.0);
  const std::vector<uint8_t> bytes = Bytes(w);
  TGraphStyle_Layout r("r");
  ReadInto(r, bytes);
  EXPECT_EQ(r.FRangeLevel.FixedDecades, 4.0);
  EXPECT_TRUE(r.HasSameValues(w));
}

TEST(LayoutStyleAccessors, PerTypeTablesAndCopies) {
  TGraphStyle_Layout l("L");
  l.Init_Base();
  TStyleRangeRec r;
  // There is no default range for the polar x axis, so the call must leave r alone; 99.0 would
  // disappear if it wrote anything.
  r.LigShift = 99.0;
  l.Get_DefaultRangeAxis(TGraphTypes::gt_Polar, TGraphAxisTypes::gar_xAxis, r);
  EXPECT_EQ(r.LigShift, 99.0);
  EXPECT_TRUE(l.Get_DefRangeSet(TGraphTypes::gt_Polar, TGraphAxisTypes::gar_xAxis).IsEmpty());
  TGraphLegendFormatRec f;
  // The record starts with junk to show that Get_LegendFormat sets these fields itself: 9 digits
  // become 3, the text is emptied and the active flag goes off.
  f.DeciUnits.D = 9;
  f.LegendStr = "junk";
  f.DefRangeActive = true;
  l.Get_LegendFormat(TGraphTypes::gt_Cartesian, TGraphAxisTypes::gar_yAxis, f);
  EXPECT_EQ(f.DeciUnits.D, 3);
  EXPECT_EQ(f.DeciUnits.U, ut_SCI);
  EXPECT_EQ(f.LegendStr, "");
  EXPECT_FALSE(f.DefRangeActive);
  l.Get_LegendFormat(TGraphTypes::gt_Polar, TGraphAxisTypes::gar_xAxis, f);
  EXPECT_EQ(f.DeciUnits.U, ut_Degree);

  l.FFont.Size = 10;
  // Numbers are drawn in the base size whatever their difference says, so 10 with a difference of
  // 5 stays 10. The header does use its difference and comes out at 12.
  l.FFont.Fonts[TGraphLegendTypes::glg_Numbers].SizeDiff = 5;
  EXPECT_EQ(l.Get_FontSize(TGraphLegendTypes::glg_Numbers), 10);
  EXPECT_EQ(l.Get_FontSize(TGraphLegendTypes::glg_Header), 12);

  // Contour to polar: the x legend, but of the default ranges only z into zL.
  l.FLegends.Contour.xAxis.LegendStr = "cx";
  l.FLegends.Contour.zAxis.LegendStr = "cz";
  l.FDefRange.Contour.xAxis.LigShift = 1.5;
  l.FDefRange.Contour.zAxis.LigShift = 2.5;
  l.FDefRange.Cartesian.xAxis.LigShift = 0.0;
  // Contour has one z axis and polar a left and a right one, so the range shift of 2.5 goes to the
  // left and the right stays 0.0. The contour x shift of 1.5 is not passed on, while the grid
  // style is.
  l.Copy_GraphType(TGraphTypes::gt_Contour, TGraphTypes::gt_Polar);
  EXPECT_EQ(l.FLegends.Polar.xAxis.LegendStr, "cx");
  EXPECT_EQ(l.FLegends.Polar.zLAxis.LegendStr, "cz");
  EXPECT_EQ(l.FDefRange.Polar.zLAxis.LigShift, 2.5);
  EXPECT_EQ(l.FDefRange.Polar.zRAxis.LigShift, 0.0);
  EXPECT_EQ(l.FDefRange.Cartesian.xAxis.LigShift, 0.0);
  EXPECT_EQ(l.FGrid.GridStyles[TGraphTypes::gt_Polar], l.FGrid.GridStyles[TGraphTypes::gt_Contour]);

  // Balloon and another type: the grid styles stay.
  TGraphStyle_Layout b("B");
  b.Init_Base();
  // Taken before the copy, so that the cartesian entry can be compared with its own earlier value.
  const auto grids = b.FGrid.GridStyles;
  b.FGrid.GridStyles[TGraphTypes::gt_Ballon] = TGridStyleTypes::gs_Inside;
  b.Copy_GraphType(TGraphTypes::gt_Ballon, TGraphTypes::gt_Cartesian);
  EXPECT_EQ(b.FGrid.GridStyles[TGraphTypes::gt_Cartesian], grids[TGraphTypes::gt_Cartesian]);
}

// ---------------------------------------------------------------------------------------------------------------
// Contour settings and the user colour-scale file

class StyleContoursTest : public ::testing::Test {
 protected:
  void SetUp() override {
    ASSERT_TRUE(dir_.isValid());
    // Init looks for the user scale file in this folder, so the result depends only on what a test
    // writes there.
    Install_ColorScaleFileFolder(dir_.path().toStdString());
  }
  // The temporary folder is deleted together with dir_, so it must not stay installed for later
  // tests.
  void TearDown() override { Install_ColorScaleFileFolder(""); }
  std::string Path() const { return dir_.path().toStdString() + "/" + kUserColorScaleFileName; }
  // The temporary stream closes at the end of the statement, so size and time stamp are settled
  // before the next Init looks at them.
  void Write(const std::string& text) { std::ofstream(Path(), std::ios::trunc) << text; }
  QTemporaryDir dir_;
};

TEST_F(StyleContoursTest, InitReadsTheFileOnceUntilItChanges) {
  Write("[AAAA]\nR=0 0, 1 1\nG=0 0, 1 1\nB=0 0, 1 1\n");
  TStyleContours c;
  c.Init();
  ASSERT_EQ(c.FColors_Extra.size(), 1u);
  EXPECT_EQ(c.FColors_Extra[0]->MapName(), "AAAA");
  EXPECT_EQ(c.FColors_Extra_Name, "CCC.ccc");
  EXPECT_EQ(c.FOutlineHSLs[TContourOutlineTypes::cou_Outline].PenWidth, 1);

  // Same size and time stamp: the parsed scales are kept (the new text is not read).
  const auto stamp = std::filesystem::last_write_time(Path());
  Write("[BBBB]\nR=0 0, 1 1\nG=0 0, 1 1\nB=0 0, 1 1\n");
  // AAAA and BBBB have the same length, so with the stamp put back neither size nor time gives the
  // change away, even over the 50 calls that follow.
  std::filesystem::last_write_time(Path(), stamp);
  for (int i = 0; i < 50; ++i) c.Init();
  EXPECT_EQ(c.FColors_Extra[0]->MapName(), "AAAA");
  // Only the stamp moves now while the size stays the same, and that alone must lead to a new
  // read.
  std::filesystem::last_write_time(Path(), stamp + std::chrono::seconds(5));
  c.Init();
  EXPECT_EQ(c.FColors_Extra[0]->MapName(), "BBBB");

  // A broken file keeps the scales before the damage; a missing one leaves none.  Both leave a usable style.
  Write("[Good]\nR=0 0, 1 1\nG=0 0\nB=0 0\n[Bad]\nR=0 0 1\n");
  c.Init();
  ASSERT_EQ(c.FColors_Extra.size(), 1u);
  EXPECT_EQ(c.FColors_Extra[0]->MapName(), "Good");
  std::filesystem::remove(Path());
  c.Init();
  EXPECT_TRUE(c.FColors_Extra.empty());
  // Even without a file the selected scale is not null: it is the rainbow, and the four built-in
  // scales remain.
  ASSERT_NE(c.FColorSelected, nullptr);
  EXPECT_EQ(c.FColorSelected->MapName(), kContourColorRainbowName);
  EXPECT_EQ(c.FColors_BuildIn.size(), 4u);
}

TEST_F(StyleContoursTest, EqualityMergeAndStream) {
  TStyleContours a, b;
  a.Init();
  b.Init();
  EXPECT_TRUE(a.HasSameValues(b));
  b.FContourType = TContourTypes::con_OutlinesOnly;
  EXPECT_FALSE(a.HasSameValues(b));

  // The selected scale follows the new style only when it still is the old style's (names case-sensitive).
  TStyleContours old, neu, mine;
  // Entry 3 is the grey scale, so neu and old now differ in their selection. The name given to
  // mine differs from the old one in case, which makes it the user's own choice and keeps it.
  neu.FColorSelected->Assign(neu.FColors_BuildIn[3].get());
  mine.FColorSelected->Set_MapName("rainbow (build-in)");
  mine.Assign_Compare(neu, old, false);
  EXPECT_EQ(mine.FColorSelected->MapName(), "rainbow (build-in)");
  // The selection here is still the old style's, so it follows to grey, while the contour type set
  // by the user stays con_None.
  TStyleContours mine2;
  mine2.FContourType = TContourTypes::con_None;
  mine2.Assign_Compare(neu, old, true);
  EXPECT_EQ(mine2.FColorSelected->MapName(), kContourColorGrayName);
  EXPECT_EQ(mine2.FContourType, TContourTypes::con_None);

  TContourColorList user;
  user.push_back(std::make_unique<TContourColor>("U", "0 0, 1 1", "0 0", "0 1"));
  a.Assign_Colors_Extra("Mine.ccc", user);
  a.FShowLevelNumbers = true;
  auto s = TWStreamer::Create_Memory();
  a.StreamWriter(*s);
  s->Reset();
  TStyleContours r;
  r.StreamReader(*s);
  EXPECT_TRUE(r.HasSameValues(a));
  ASSERT_EQ(r.FColors_Extra.size(), 1u);
  // This test writes no scale file, so the scale U can only have come from the stream.
  EXPECT_EQ(r.FColors_Extra[0]->MapName(), "U");

  // A count far beyond the block is damage, found before anything is allocated.
  auto bad = TWStreamer::Create_Memory();
  bad->WriteBegin(1);
  bad->WriteType(TContourTypes::con_ColorsOnly);
  bad->WriteBoolean(false);
  bad->WriteDummyBytes(13);
  StreamWriter_ContourOutlineHSLArr(a.FOutlineHSLs, *bad);
  bad->WriteString("x");
  // 0x7FFFFFFF is 2147483647, the largest signed 32-bit count, and the block ends right after it.
  // The fields before it follow the normal order, so the reader gets as far as the count.
  bad->WriteInt(0x7FFFFFFF);
  bad->WriteEnd();
  bad->Reset();
  EXPECT_THROW(r.StreamReader(*bad), EBrokenStream);
}

// ---------------------------------------------------------------------------------------------------------------
// User icons

QByteArray EncodedImage(const char* format) {
  // Width and height differ, so an exchange of the two would show in the size checks.
  QImage img(6, 4, QImage::Format_ARGB32);
  img.fill(Qt::red);
  QByteArray bytes;
  QBuffer buffer(&bytes);
  buffer.open(QIODevice::WriteOnly);
  img.save(&buffer, format);
  return bytes;
}

void SetIcon(MemoryByteStream& stream, const QByteArray& bytes) {
  // Without clearing, the tail of a longer earlier icon could remain behind the new bytes.
  stream.Clear();
  stream.Write(bytes.constData(), static_cast<std::size_t>(bytes.size()));
}

TEST(LayoutStyleIcons, DecodesGoodIconsAndRefusesDamagedOnes) {
  DejaVuTestApp();
  TGraphStyle_Layout l("L");
  l.Init_Base();
  SetIcon(l.IconStream1(), EncodedImage("png"));
  // The format must be set along with the bytes, because it decides how they are decoded; good
  // bytes under an unknown format give no picture.
  l.FUserIcons.IconFormat1 = TUserIconFormatTypes::uif_Png;
  SetIcon(l.IconStream2(), EncodedImage("bmp"));
  l.FUserIcons.IconFormat2 = TUserIconFormatTypes::uif_Bmp;
  UserIconPicture p1, p2;
  l.Setup_UserIcons(p1, p2);
  ASSERT_NE(p1.Image(), nullptr);
  EXPECT_EQ(p1.Image()->size(), QSize(6, 4));
  ASSERT_NE(p2.Image(), nullptr);
  EXPECT_EQ(p2.Image()->size(), QSize(6, 4));

  // A format outside the five: no picture, the format reset.
  l.FUserIcons.IconFormat2 = static_cast<TUserIconFormatTypes>(17);
  // The BMP bytes are still good, so the format alone costs the second picture, and the first one
  // is still decoded.
  l.Setup_UserIcons(p1, p2);
  EXPECT_TRUE(p1.HasGraphic());
  EXPECT_FALSE(p2.HasGraphic());
  EXPECT_EQ(l.FUserIcons.IconFormat2, TUserIconFormatTypes::uif_Unknown);

  // Damaged second icons empty both pictures.
  QByteArray hugeBmp = EncodedImage("bmp");
  const int32_t side = 100000;
  // Offsets 18 and 22 hold width and height in a BMP header. The file now claims 100000 by 100000
  // pixels, which is ten thousand million, while its data covers 6 * 4 = 24.
  std::memcpy(hugeBmp.data() + 18, &side, 4);
  std::memcpy(hugeBmp.data() + 22, &side, 4);
  // 22 bytes of placeable header, 18 of metafile header and 6 for the start of one record. The
  // first record therefore begins at 22 + 18 = 40, where its size is written below.
  QByteArray wmf(22 + 18 + 6, '\0');
  const uint32_t placeableKey = 0x9AC6CDD7;
  std::memcpy(wmf.data(), &placeableKey, 4);
  // Record sizes count 16-bit words, so 1000 means 2000 bytes where only 6 are left.
  const uint32_t recordWords = 1000;  // a first record far past the end of the bytes
  std::memcpy(wmf.data() + 40, &recordWords, 4);
  struct Damaged {
    QByteArray bytes;
    TUserIconFormatTypes format;
  };
  // libpng prints its complaint about the truncated PNG to stderr, kept out of the log here.
  StderrCapture pngErrors;
  // The PNG is cut inside its header: the signature of 8 bytes and the first chunk of 25 need 33,
  // and 30 are left.
  for (const Damaged& d :
       {Damaged{EncodedImage("png").left(30), TUserIconFormatTypes::uif_Png},
        Damaged{hugeBmp, TUserIconFormatTypes::uif_Bmp}, Damaged{wmf, TUserIconFormatTypes::uif_Wmf}}) {
    SetIcon(l.IconStream2(), d.bytes);
    l.FUserIcons.IconFormat2 = d.format;
    // The first icon is still a good PNG, yet it must go as well: damage in the second counts for
    // the pair, unlike the unknown format above.
    l.Setup_UserIcons(p1, p2);
    EXPECT_FALSE(p1.HasGraphic()) << static_cast<int>(d.format);
    EXPECT_FALSE(p2.HasGraphic());
  }
  // The captured text shows that the PNG case got as far as libpng and failed there, not at an
  // earlier check.
  EXPECT_NE(pngErrors.Text().find("libpng error: Read Error"), std::string::npos);
}

// The built-in scales of a fresh contour setting drawn as bars of 100 colours, for a look (and a check of their
// ends: rainbow from dark blue to dark red, grey from black to white).
TEST(StyleContoursPicture, BuiltInScalesAsBars) {
  DejaVuTestApp();
  TStyleContours c;
  // Each of the four scales gets 24 rows, 20 coloured and 4 left white as a gap.
  QImage img(400, 4 * 24, QImage::Format_RGB32);
  img.fill(Qt::white);
  for (std::size_t k = 0; k < c.FColors_BuildIn.size(); ++k) {
    TContourColor scale(c.FColors_BuildIn[k].get());
    scale.Set_NumColors(100);
    for (int x = 0; x < 400; ++x) {
      // Every colour is four pixels wide, so columns 0 to 399 map to colours 0 to 99.
      const TColor col = scale.Colors()[static_cast<std::size_t>(x / 4)];
      for (int y = 0; y < 20; ++y) {
        // TColor holds red in the lowest byte, then green and blue, so the bytes are picked out
        // one by one for qRgb.
        img.setPixel(x, static_cast<int>(k) * 24 + y, qRgb(col & 0xFF, (col >> 8) & 0xFF, (col >> 16) & 0xFF));
      }
    }
  }
  EXPECT_EQ(img.pixel(0, 5), qRgb(0, 0, 143));
  EXPECT_EQ(img.pixel(399, 5), qRgb(143, 0, 0));
  // Row 3 * 24 + 5 = 77 lies inside the fourth bar, the grey scale, just as row 5 lies inside the
  // first, the rainbow.
  EXPECT_EQ(img.pixel(0, 3 * 24 + 5), qRgb(0, 0, 0));
  EXPECT_EQ(img.pixel(399, 3 * 24 + 5), qRgb(255, 255, 255));
  // The picture is for viewing, but the test fails if it cannot be written to the screenshot
  // folder.
  EXPECT_TRUE(img.save(ScreenshotFolder() + QStringLiteral("/builtin_color_scales.png")));
}

}  // namespace graph_styles_test
