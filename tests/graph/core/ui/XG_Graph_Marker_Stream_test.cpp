// The marker-graph block of the graph stream, the graph-items clipboard and pasting into a marker graph.

#include <gtest/gtest.h>

#include <QClipboard>
#include <QFile>
#include <QGuiApplication>
#include <QMimeData>
#include <QTemporaryDir>

#include <cstdint>
#include <functional>
#include <limits>
#include <memory>
#include <stdexcept>
#include <string>
#include <typeinfo>
#include <vector>

#include "../../../platform/gui/MetafileTestSupport.h"
#include "ClipFormats.h"
#include "MarkerGraphTestSupport.h"
#include "MessageBoxes.h"
#include "OutsidePrograms.h"
#include "RtDocument.h"
#include "W_Procs_Window.h"
#include "XG_Grid_Clipboard.h"
#include "XG_StyleManager.h"

namespace marker_stream_test {

using marker_graph_test::AddAnnot;
using marker_graph_test::AddMarker;
using marker_graph_test::LayOut;
using marker_graph_test::TestMarkerGraph;

// A copy of the stream's whole memory, from its start and whatever the current position is, so the
// bytes outlive the streamer.
std::vector<uint8_t> Bytes(const TWStreamer& S) { return std::vector<uint8_t>(S.Memory(), S.Memory() + S.Size()); }

// Hands over a pointer into bytes and a length, so the vector should live as long as the reader. A
// temporary passed in the call, as with Reader(Bytes(*S)), lasts to the end of the full expression
// and thus through the reading.
std::unique_ptr<TWStreamer> Reader(const std::vector<uint8_t>& bytes) {
  return TWStreamer::Create_OnStream(std::make_unique<TWMemoryReadOnlyStream>(bytes.data(), bytes.size()));
}

// Takes the base type but writes the block of the actual graph, as StreamWriter is virtual. Where
// the base block alone is wanted, the tests call TWGraph_Base::StreamWriter by its qualified name.
std::vector<uint8_t> GraphBytes(TWGraph_Base& g) {
  const std::unique_ptr<TWStreamer> s = TWStreamer::Create_Memory();
  g.StreamWriter(*s);
  return Bytes(*s);
}

// The fixtures' pieces: a line marker's block {x, y}, the empty blocks the projection marker adds, a window.
void WriteLineMarker(TWStreamer& S, double x, double y) {
  S.WriteBegin(1);
  S.WriteZahl(x);
  S.WriteZahl(y);
  S.WriteEnd();
}
// A projection marker's block is the line marker's followed by two empty blocks of version 1. They
// can't be left out, as the reader expects a block for each level of the class.
void WriteProjectionMarker(TWStreamer& S, double x, double y) {
  WriteLineMarker(S, x, y);
  S.WriteBegin(1);
  S.WriteEnd();
  S.WriteBegin(1);
  S.WriteEnd();
}
// Writes a window built for this purpose, so g's own window stays as it is. Just v1main varies
// between calls, which lets a test tell by this value which stored window was read.
void WriteWindow(TWGraph_Base& g, TWStreamer& S, double v1main) {
  TGraphProcWin w(&g);
  TGraphProcWinRec r = w.ParamRec();
  r.SideType = pwst_Both;
  r.v1main = v1main;
  r.v2main = 900;
  r.Active = true;
  w.SetParamRec(r);
  w.StreamWriter(S);
}

// A marker-graph block of an older version after the base graph block of g, with three markers (a line marker,
// a stored mt_Win and a projection marker), one annotation from version 3, the hide flags (False, True) from 4
// and the style name "Notes" from 5.
std::vector<uint8_t> OldBlock(TestMarkerGraph& g, int32_t version) {
  const std::unique_ptr<TWStreamer> S = TWStreamer::Create_Memory();
  // The qualified call writes the base part without the current marker block, so that the older
  // block can be put in its place behind it.
  g.TWGraph_Base::StreamWriter(*S);
  S->WriteBegin(version);
  S->WriteInt(3);
  const TMarkerTypes kinds[] = {TMarkerTypes::mt_Line, TMarkerTypes::mt_Win, TMarkerTypes::mt_Projection};
  for (int i = 0; i < 3; ++i) {
    S->WriteType(kinds[i]);
    if (kinds[i] == TMarkerTypes::mt_Projection) {
      // The markers get x = 100, 200 and 300 by their index, so the projection marker stands at
      // 300 with y = 7. The test looks for exactly this pair, which shows that the stream was
      // still in step at the third marker.
      WriteProjectionMarker(*S, 100.0 * (i + 1), 7.0);
    } else {
      WriteLineMarker(*S, 100.0 * (i + 1), 0.0);
    }
    // In version 1 the windows carry 10, 20 and 30, one behind each marker; from version 2 on
    // there is a single one with 55 behind the last marker.
    if (version == 1) WriteWindow(g, *S, 10.0 * (i + 1));
  }
  if (version >= 2) WriteWindow(g, *S, 55.0);
  if (version >= 3) {
    S->WriteInt(1);
    S->WriteType(TAnnotTypes::at_TextBox);
    TGraphAnnot annot(&g, "old note");
    annot.StreamWriter(*S);
  }
  if (version >= 4) {
    // The order matters, as the flags are plain booleans without a name: first the one for
    // markers, then the one for annotations.
    S->WriteBoolean(false);
    S->WriteBoolean(true);
  }
  if (version >= 5) S->WriteString("Notes");
  S->WriteEnd();
  return Bytes(*S);
}

class MarkerStreamTest : public ::testing::Test {
 protected:
  // Runs before each test, as the graphs are widgets and the clipboard belongs to the Qt
  // application, so both need the application object to exist.
  void SetUp() override { DejaVuTestApp(); }
};

TEST_F(MarkerStreamTest, CurrentBlockWritesReadsAndWritesTheSameBytes) {
  TestMarkerGraph g;
  LayOut(g);
  g.SetProcWinEnabled(true);
  // One marker for each kind used here, each with a different x, so that a mix-up of kinds or of
  // their order would show in the comparison.
  AddMarker(g, TMarkerTypes::mt_Line, 250, true);
  AddMarker(g, TMarkerTypes::mt_Projection, 300, false, 4);
  AddMarker(g, TMarkerTypes::mt_LevelLegend, 12, false);
  AddMarker(g, TMarkerTypes::mt_Cross, 600, false, 2);
  AddAnnot(g, "note", true);
  g.SetStylename_Annot("Notes");
  g.Execute_Annots_ShowHide();
  const std::vector<uint8_t> first = GraphBytes(g);

  TestMarkerGraph h;
  h.StreamReader(*Reader(first), true);
  // Compared before AfterLoad, so it is the state as read that must give the same bytes. Any field
  // that is written but not read back, or read in another order, makes the two differ.
  EXPECT_EQ(GraphBytes(h), first);
  h.AfterLoad();
  ASSERT_EQ(h.MarkerList().size(), 4u);
  // The class has to come back along with the values, since a marker made as a plain line would
  // lose the behaviour of its kind.
  EXPECT_NE(dynamic_cast<TGraphMarkerProjection*>(h.MarkerList()[1].get()), nullptr);
  EXPECT_NE(dynamic_cast<TGraphMarkerLevelLegend*>(h.MarkerList()[2].get()), nullptr);
  EXPECT_NE(dynamic_cast<TGraphMarkerCross*>(h.MarkerList()[3].get()), nullptr);
  EXPECT_EQ(h.MarkerList()[1]->GetAbsc(), (T2Vector{300.0, 4.0}));
  // Selection is not stored; annotations get their text into the document at AfterLoad.
  EXPECT_FALSE(h.MarkerList()[0]->Selected());
  ASSERT_EQ(h.AnnotList().size(), 1u);
  EXPECT_FALSE(h.AnnotList()[0]->Selected());
  EXPECT_EQ(h.AnnotList()[0]->Document().plainText(), "note");
  EXPECT_TRUE(h.HideAnnots());
  EXPECT_FALSE(h.HideMarkers());
  EXPECT_EQ(h.Stylename_Annot(), "Notes");
}

TEST_F(MarkerStreamTest, OlderBlocksReadWhatTheyHaveAndLeaveTheRest) {
  for (int32_t version = 1; version <= 5; ++version) {
    TestMarkerGraph writer;
    const std::vector<uint8_t> bytes = OldBlock(writer, version);
    TestMarkerGraph h;
    h.SetProcWinEnabled(true);
    // The graph is given values that differ from a fresh one before it reads. What an older block
    // doesn't contain must keep them: both items hidden up to version 3 and the style name "Kept"
    // up to version 4.
    h.Execute_GraphItems_ShowHide();  // both hidden
    h.SetStylename_Annot("Kept");
    h.StreamReader(*Reader(bytes), false);
    ASSERT_EQ(h.MarkerList().size(), 3u) << version;
    const TGraphMarkerLine& second = *h.MarkerList()[1];
    // typeid demands the plain line class itself; a dynamic_cast would also accept a class derived
    // from it. The stored mt_Win marker is to come back as an ordinary line marker.
    EXPECT_EQ(typeid(second), typeid(TGraphMarkerLine)) << version;
    EXPECT_EQ(h.MarkerList()[1]->MarkerType(), TMarkerTypes::mt_Line) << version;
    EXPECT_NE(dynamic_cast<TGraphMarkerProjection*>(h.MarkerList()[2].get()), nullptr) << version;
    EXPECT_EQ(h.MarkerList()[2]->GetAbsc(), (T2Vector{300.0, 7.0})) << version;
    // Version 1 stored a window after each marker: the last one holds.
    EXPECT_EQ(h.ProcWin().ParamRec().v1main, version == 1 ? 30.0 : 55.0) << version;
    EXPECT_EQ(h.AnnotList().size(), version >= 3 ? 1u : 0u) << version;
    // From version 4 on the stored False replaces the hidden state set above, while versions 1 to
    // 3 leave it. The annotation flag is True either way, so the next check can't tell the two
    // apart.
    EXPECT_EQ(h.HideMarkers(), version < 4) << version;
    EXPECT_TRUE(h.HideAnnots()) << version;
    EXPECT_EQ(h.Stylename_Annot(), version >= 5 ? "Notes" : "Kept") << version;
  }
}

TEST_F(MarkerStreamTest, BadCountsAndTruncationGiveTheBrokenStreamErrorAndLeaveNoItems) {
  TestMarkerGraph g;
  LayOut(g);
  AddMarker(g, TMarkerTypes::mt_Line, 250, false);
  AddAnnot(g, "note", false);
  const std::vector<uint8_t> good = GraphBytes(g);
  const std::unique_ptr<TWStreamer> base = TWStreamer::Create_Memory();
  g.TWGraph_Base::StreamWriter(*base);
  // The length of the base block, which precedes the marker part. The cuts below start here, so
  // that they fall into the marker block and not into the base graph's data.
  const std::size_t baseSize = static_cast<std::size_t>(base->Size());

  for (const int32_t n : {std::numeric_limits<int32_t>::max(), -1}) {
    for (const bool annots : {false, true}) {
      const std::unique_ptr<TWStreamer> S = TWStreamer::Create_Memory();
      g.TWGraph_Base::StreamWriter(*S);
      S->WriteBegin(6);
      // With annots set, a valid marker list and window come first, so the bad number n is read as
      // the count of annotations. Without it n stands where the marker count is expected.
      if (annots) {
        S->WriteInt(1);
        S->WriteType(TMarkerTypes::mt_Line);
        WriteLineMarker(*S, 1, 0);
        WriteWindow(g, *S, 5);
      }
      S->WriteInt(n);
      S->WriteEnd();
      TestMarkerGraph h;
      // The graph already holds a marker of its own. It must survive the failed read, and the
      // valid marker read before the bad annotation count must not stay beside it, so the size is
      // 1 and not 2.
      AddMarker(h, TMarkerTypes::mt_Line, 5, false);
      EXPECT_THROW(h.StreamReader(*Reader(Bytes(*S)), false), EBrokenStream) << n;
      EXPECT_EQ(h.MarkerList().size(), 1u) << n;
      EXPECT_TRUE(h.AnnotList().empty()) << n;
    }
  }
  // Cuts the block every 5 bytes from its start to near its end, so the error comes up in the
  // middle of different fields. Each cut gets a new graph, which must stay without items.
  for (std::size_t cut = baseSize; cut < good.size(); cut += 5) {
    TestMarkerGraph h;
    const std::vector<uint8_t> part(good.begin(), good.begin() + static_cast<std::ptrdiff_t>(cut));
    EXPECT_THROW(h.StreamReader(*Reader(part), false), EBrokenStream) << cut;
    EXPECT_TRUE(h.MarkerList().empty()) << cut;
    EXPECT_TRUE(h.AnnotList().empty()) << cut;
  }
}

TEST_F(MarkerStreamTest, AssignedPropertiesCarryTheWindowAndTheStyleName) {
  TestMarkerGraph source;
  source.SetProcWinEnabled(true);
  TGraphProcWinRec r = source.ProcWin().ParamRec();
  r.SideType = pwst_Up;
  r.v1main = 123;
  source.ProcWin().SetParamRec(r);
  source.SetStylename_Annot("Notes");
  // The target has another graph type than the source, so the last check shows that the type isn't
  // among the properties taken over.
  TestMarkerGraph target(TGraphTypes::gt_Polar);
  target.AssignGraphProperties(source);
  EXPECT_EQ(target.ProcWin().ParamRec().v1main, 123.0);
  EXPECT_EQ(target.ProcWin().ParamRec().SideType, pwst_Up);
  EXPECT_EQ(target.Stylename_Annot(), "Notes");
  EXPECT_EQ(target.GraphType(), TGraphTypes::gt_Polar);
}

// ---------------------------------------------------------------------------------------------------------------
// The graph-items clipboard

// Puts raw bytes on the clipboard under the graph-items format.
void PutItems(const std::vector<uint8_t>& bytes) {
  // Collects the formats and puts them on the clipboard at Commit; without that call the bytes
  // would not get there.
  platform::ClipboardWriter w;
  w.PutBytes(RegisterClipboardFormat(platform::kClipNameGraphItems),
             QByteArray(reinterpret_cast<const char*>(bytes.data()), static_cast<qsizetype>(bytes.size())));
  w.Commit();
}

// An item stream with the given signature and items, each written by its callback after its type and kind.
struct ItemSpec {
  TGraphItemTypes type;
  // The marker or style type as a number, read according to the item type; annotations write 0.
  int32_t kind;
  std::function<void(TWStreamer&)> write;
};
std::vector<uint8_t> ItemStream(const std::vector<ItemSpec>& items,
                                const std::string& signature = kGraphItemsSignature,
                                int32_t count = -2) {
  const std::unique_ptr<TWStreamer> S = TWStreamer::Create_Memory();
  S->WriteFileVersion(signature);
  S->WriteBegin(1);
  // The default of -2 means the true number of items. It can't be -1, as the tests pass that on
  // purpose as a bad count, together with the largest int32_t.
  S->WriteInt(count == -2 ? static_cast<int32_t>(items.size()) : count);
  for (const ItemSpec& i : items) {
    // Each item has a block of its own around type, kind and data, inside the block of the whole
    // list.
    S->WriteBegin(1);
    S->WriteType(i.type);
    S->WriteInt(i.kind);
    i.write(*S);
    S->WriteEnd();
  }
  S->WriteEnd();
  return Bytes(*S);
}

ItemSpec MarkerItem(TMarkerTypes kind, double x) {
  return {TGraphItemTypes::gi_Marker, static_cast<int32_t>(kind), [=](TWStreamer& S) {
            if (kind == TMarkerTypes::mt_Projection) {
              WriteProjectionMarker(S, x, 1);
            } else if (kind == TMarkerTypes::mt_Line) {
              WriteLineMarker(S, x, 0);
            } else {
              // The kinds that are neither line nor projection, such as the level-legend marker,
              // add one empty block to the line marker's, where the projection marker adds two.
              WriteLineMarker(S, x, 0);
              S.WriteBegin(1);
              S.WriteEnd();
            }
          }};
}

ItemSpec AnnotItem(const std::string& text, const std::string& stylename) {
  return {TGraphItemTypes::gi_Annotation, 0, [=](TWStreamer& S) {
            // Made without a graph, as it serves just to write the item's bytes.
            TGraphAnnot a(nullptr, text);
            a.AnnotParam().FStylename = stylename;
            a.StreamWriter(S);
          }};
}

// A marker whose stream cannot be written.
class UnwritableMarker : public TGraphMarkerLine {
 public:
  using TGraphMarkerLine::TGraphMarkerLine;
  // Throws a standard exception instead of one of the program's own, so the test can see that the
  // copying turns it into its own message.
  void StreamWriter(TWStreamer&) const override { throw std::runtime_error("disk on fire"); }
};

TEST_F(MarkerStreamTest, CopyingAnAnnotationPutsThreeFormatsInOneContent) {
  TestMarkerGraph g;
  LayOut(g);
  AddAnnot(g, "Hello clipboard", true);
  // The argument tells copy from cut: with false the annotation has to stay in the graph, which
  // the last line checks.
  g.Execute_Annots_CopyCut(false);
  const QMimeData* data = QGuiApplication::clipboard()->mimeData();
  ASSERT_NE(data, nullptr);
  EXPECT_TRUE(data->hasFormat(platform::kMimeGraphItems));
  EXPECT_TRUE(data->hasFormat(platform::kMimeRtf));
  EXPECT_EQ(Get_ClipboardText(), "Hello clipboard\r\n");
  const QByteArray rtf = data->data(platform::kMimeRtf);
  QTemporaryDir dir;
  const QString path = dir.path() + "/items.rtf";
  QFile f(path);
  ASSERT_TRUE(f.open(QIODevice::WriteOnly));
  f.write(rtf);
  // Closed before the tool starts, so that the buffered text is on disk when the other process
  // reads the file.
  f.close();
  const metafiletest::ToolRun unrtf = metafiletest::RunTool(outside::kUnrtf.name, {"--text", path});
  // The RTF is read by an independent program instead of being compared byte by byte. If the
  // program can't be started, the test fails here with a message that names it.
  ASSERT_TRUE(unrtf.started) << outside::Missing(outside::kUnrtf);
  EXPECT_TRUE(unrtf.out.contains("Hello clipboard")) << unrtf.out.toStdString();
  EXPECT_EQ(g.AnnotList().size(), 1u);
}

TEST_F(MarkerStreamTest, MarkersCopyAsOneLineEachAndAFailedWriteKeepsACut) {
  TestMarkerGraph g;
  LayOut(g);
  TGraphMarkerLine* a = AddMarker(g, TMarkerTypes::mt_Line, 250, true);
  TGraphMarkerLine* b = AddMarker(g, TMarkerTypes::mt_Line, 750, true);
  g.Execute_Marker_CopyCut(false);
  // The lines follow the order of the markers, and the last one ends with a line break too.
  EXPECT_EQ(Get_ClipboardText(), a->GetAsText() + "\r\n" + b->GetAsText() + "\r\n");
  EXPECT_EQ(a->GetAsText().rfind("x= ", 0), 0u) << a->GetAsText();

  // The third selected marker fails while it is written, after the two good ones. The cut may
  // delete the markers and replace the clipboard only once everything is written, so all 3 markers
  // and the text "before" must still be there.
  g.Append_Marker(std::make_unique<UnwritableMarker>(&g))->SetSelected(true);
  Put_ClipboardText("before");
  try {
    g.Execute_GraphItems_CopyCut(true);
    ADD_FAILURE() << "no error";
  } catch (const Exception& e) {
    EXPECT_STREQ(e.what(), "Problem with copying items to clipboard");
  }
  EXPECT_EQ(g.MarkerList().size(), 3u);
  EXPECT_EQ(Get_ClipboardText(), "before");
}

TEST_F(MarkerStreamTest, ReadingKeepsClassesAcceptsOtherCaseAndIgnoresPlainText) {
  TestMarkerGraph g;
  LayOut(g);
  // The signature is written with other upper and lower case than the usual one and must still be
  // accepted. Both items must come back as their own classes and not as plain lines.
  PutItems(ItemStream({MarkerItem(TMarkerTypes::mt_Projection, 10), MarkerItem(TMarkerTypes::mt_LevelLegend, 20)},
                      "MERTAN graph ITEMS 000 1.000"));
  TGraphItemsClipboardList list(&g);
  ASSERT_TRUE(list.ReadFromClipboard());
  ASSERT_EQ(list.Count(), 2);
  EXPECT_NE(dynamic_cast<TGraphMarkerProjection*>(list.Items(0)), nullptr);
  EXPECT_NE(dynamic_cast<TGraphMarkerLevelLegend*>(list.Items(1)), nullptr);

  Put_ClipboardText("only text");
  TGraphItemsClipboardList other(&g);
  TGraphAnnot kept(&g, "kept");
  // The list isn't empty when the read fails. A refused clipboard must leave its content alone, so
  // the same pointer is expected afterwards and not an emptied list.
  other.Add(&kept);
  EXPECT_FALSE(other.ReadFromClipboard());
  EXPECT_EQ(other.Count(), 1);
  EXPECT_EQ(other.Items(0), &kept);
}

TEST_F(MarkerStreamTest, LayoutStyleCopiesBackWithEqualValuesAndNewIdentities) {
  std::unique_ptr<TGraphStyle_Base> style = Create_GraphStyle(TGraphStyleTypes::gst_Layout, "Mine", nullptr);
  // A changed font size, so that equal values after the reading come from the clipboard and not
  // from the defaults of a new style.
  dynamic_cast<TGraphStyle_Layout&>(*style).FFont.Size = 13;
  style->CopyToClipboard();
  TGraphItemsClipboardList list(nullptr);
  ASSERT_TRUE(list.ReadFromClipboard());
  ASSERT_EQ(list.Count(), 1);
  auto* read = dynamic_cast<TGraphStyle_Layout*>(list.Items(0));
  ASSERT_NE(read, nullptr);
  EXPECT_TRUE(read->HasSameValues(*style));
  EXPECT_EQ(read->FStylename, "Mine");
  // Reading keeps the identity as stored. A caller that wants to use the style beside the original
  // has to call Styles_Update_IDs itself, or two styles would share one FID.
  EXPECT_EQ(read->FID, style->FID);
  list.Styles_Update_IDs();
  EXPECT_NE(read->FID, style->FID);
}

TEST_F(MarkerStreamTest, ConvertToStylesPutsAnnotationStylesInPlace) {
  TestMarkerGraph g;
  LayOut(g);
  PutItems(ItemStream({MarkerItem(TMarkerTypes::mt_Line, 10), AnnotItem("note text", "Notes")}));
  // The same clipboard is read twice, once for a graph and once with none, as a marker needs a
  // graph to belong to and a style doesn't.
  for (TWGraph_Marker* graph : {static_cast<TWGraph_Marker*>(&g), static_cast<TWGraph_Marker*>(nullptr)}) {
    TGraphItemsClipboardList list(graph);
    ASSERT_TRUE(list.ReadFromClipboard());
    list.ConvertToStyles();
    // Without a graph the marker is read past: only the annotation comes, detached, and becomes a style.
    ASSERT_EQ(list.Count(), graph != nullptr ? 2 : 1);
    if (graph != nullptr) EXPECT_NE(dynamic_cast<TGraphMarkerLine*>(list.Items(0)), nullptr);
    // The style takes the annotation's place in the list: index 1 behind the marker when there is
    // a graph, index 0 without one. The last item is right in both cases.
    auto* style = dynamic_cast<TGraphStyle_Annot*>(list.Items(list.Count() - 1));
    ASSERT_NE(style, nullptr);
    EXPECT_EQ(style->FStylename, "Notes");
    EXPECT_EQ(style->Annot().FText, "note text");
  }
}

TEST_F(MarkerStreamTest, ItemTypesWithoutClassAndBadCountsAreRefused) {
  TestMarkerGraph g;
  LayOut(g);
  for (const TGraphItemTypes type : {TGraphItemTypes::gi_Graph, TGraphItemTypes::gi_Curves, TGraphItemTypes::gi_User1,
                                     TGraphItemTypes::gi_User2, TGraphItemTypes::gi_User3}) {
    // A good marker stands ahead of the item that has no class. The graph must stay empty all the
    // same, which shows that a paste takes nothing until the whole stream has been read.
    PutItems(ItemStream({MarkerItem(TMarkerTypes::mt_Line, 10), {type, 0, [](TWStreamer& S) { S.WriteInt(0); }}}));
    try {
      g.Paste_GraphItems();
      ADD_FAILURE() << "no error";
    } catch (const Exception& e) {
      EXPECT_STREQ(e.what(), kIncompatiblePasteText);
    }
    EXPECT_TRUE(g.MarkerList().empty());
  }
  // The settings kind has no style class either.
  PutItems(ItemStream({{TGraphItemTypes::gi_Style, static_cast<int32_t>(TGraphStyleTypes::gst_Settings),
                        [](TWStreamer& S) { S.WriteInt(0); }}}));
  try {
    g.Paste_GraphItems();
    ADD_FAILURE() << "no error";
  } catch (const Exception& e) {
    EXPECT_STREQ(e.what(), kIncompatiblePasteText);
  }
  // An empty list under another signature: there is no item that could be refused, so the error
  // can come from the signature alone.
  PutItems(ItemStream({}, "Mertan Graph 000 1.000"));
  EXPECT_THROW(g.Paste_GraphItems(), Exception);
  for (const int32_t n : {std::numeric_limits<int32_t>::max(), -1}) {
    // One real item behind a count that claims far too many, or fewer than none. Both must end as
    // a broken stream.
    PutItems(ItemStream({MarkerItem(TMarkerTypes::mt_Line, 10)}, kGraphItemsSignature, n));
    EXPECT_THROW(g.Paste_GraphItems(), EBrokenStream) << n;
  }
  // A truncated stream: the items read before the error are freed with the list.
  const std::vector<uint8_t> good = ItemStream({AnnotItem("a", ""), MarkerItem(TMarkerTypes::mt_Line, 10)});
  for (std::size_t cut = 40; cut < good.size(); cut += 9) {
    PutItems(std::vector<uint8_t>(good.begin(), good.begin() + static_cast<std::ptrdiff_t>(cut)));
    EXPECT_THROW(g.Paste_GraphItems(), EBrokenStream) << cut;
  }
  // Checked once at the end for all the failed pastes before it, as the same graph was used
  // throughout.
  EXPECT_TRUE(g.MarkerList().empty());
  EXPECT_TRUE(g.AnnotList().empty());
}

// ---------------------------------------------------------------------------------------------------------------
// Pasting

TEST_F(MarkerStreamTest, PastingTakesOnlyItemsThatSuitTheGraph) {
  TestMarkerGraph source;
  LayOut(source);
  AddMarker(source, TMarkerTypes::mt_Line, 250, true);
  source.Execute_Marker_CopyCut(false);

  TestMarkerGraph contour(TGraphTypes::gt_Contour);
  LayOut(contour);
  // The contour graph refuses the line marker and reports with false that nothing was taken; no
  // exception is thrown, as the clipboard itself is in order.
  EXPECT_FALSE(contour.Paste_GraphItems());
  EXPECT_TRUE(contour.MarkerList().empty());

  TestMarkerGraph cartesian;
  LayOut(cartesian);
  AddMarker(cartesian, TMarkerTypes::mt_Line, 100, true);
  // Hides the markers before the paste. Pasting has to show them again, or the user would not see
  // what was just inserted.
  cartesian.Execute_Markers_ShowHide();
  EXPECT_TRUE(cartesian.Paste_GraphItems());
  ASSERT_EQ(cartesian.MarkerList().size(), 2u);
  EXPECT_FALSE(cartesian.HideMarkers());
  EXPECT_TRUE(cartesian.MarkerList().back()->Selected());
  // The graph had a marker at 100, so the 250 at the end of the list is the pasted one, appended
  // behind it with its value unchanged.
  EXPECT_EQ(cartesian.MarkerList().back()->GetAbsc().x, 250.0);
  EXPECT_TRUE(cartesian.Has_Modified());

  // A layout style does not suit a balloon graph: nothing is asked and nothing taken.
  Create_GraphStyle(TGraphStyleTypes::gst_Layout, "Mine", nullptr)->CopyToClipboard();
  // An answer is ready in case a question comes up, so that a wrong one would be recorded and fail
  // the check below instead of opening a message box.
  platform::ScriptedResponder responder({platform::mrOk});
  const platform::ScopedDialogResponder scope(&responder);
  TestMarkerGraph balloon(TGraphTypes::gt_Ballon);
  EXPECT_FALSE(balloon.Paste_GraphItems());
  EXPECT_TRUE(responder.Requests().empty());
}

TEST_F(MarkerStreamTest, APastedLayoutStyleIsOfferedAndTrueEvenOnCancel) {
  std::unique_ptr<TGraphStyle_Base> clip = Create_GraphStyle(TGraphStyleTypes::gst_Layout, "Mine", nullptr);
  dynamic_cast<TGraphStyle_Layout&>(*clip).FFont.Size = 13;
  clip->CopyToClipboard();
  TestMarkerGraph g;
  LayOut(g);
  int layoutChanged = 0;
  g.FOnLayoutChanged = [&](TObject*) { ++layoutChanged; };
  // Remembered to show that the layout gets a new identity when it is assigned: neither this one
  // nor the one of the style on the clipboard.
  const int64_t oldID = g.StyleLayout().FID;
  {
    platform::ScriptedResponder responder({platform::mrCancel});
    const platform::ScopedDialogResponder scope(&responder);
    // True says that the clipboard held something for this graph, not that it was assigned. On
    // Cancel the layout keeps its values and no change is reported.
    EXPECT_TRUE(g.Paste_GraphItems());
    ASSERT_EQ(responder.Requests().size(), 1u);
    EXPECT_EQ(responder.Requests()[0].text, kAskAssignLayout);
    EXPECT_FALSE(g.StyleLayout().HasSameValues(*clip));
    EXPECT_EQ(layoutChanged, 0);
  }
  platform::ScriptedResponder responder({platform::mrOk});
  const platform::ScopedDialogResponder scope(&responder);
  // The clipboard still holds the style, so a second paste without copying again asks once more,
  // and this time the answer is Ok.
  EXPECT_TRUE(g.Paste_GraphItems());
  EXPECT_TRUE(g.StyleLayout().HasSameValues(*clip));
  EXPECT_NE(g.StyleLayout().FID, oldID);
  EXPECT_NE(g.StyleLayout().FID, clip->FID);
  EXPECT_EQ(layoutChanged, 1);
}

TEST_F(MarkerStreamTest, StyleQuestionsShowTheNameLiterally) {
  TStyleManager manager;
  manager.Create_Default();
  // The name contains "%1" on purpose. If it were put into a text whose placeholders are filled in
  // afterwards, the "%1" would be replaced too and the name would come out changed.
  std::unique_ptr<TGraphStyle_Base> own = Create_GraphStyle(TGraphStyleTypes::gst_Layout, "A%1B", nullptr);
  // A second style with the same name and the same values. One goes to the manager and the other
  // to the clipboard, so the first question finds a match there.
  std::unique_ptr<TGraphStyle_Base> clip = Create_GraphStyle(TGraphStyleTypes::gst_Layout, "A%1B", nullptr);
  manager.AddStyle(std::move(own));
  const ScopedGlobalStyleManager managerScope(&manager);
  TestMarkerGraph g;
  LayOut(g);
  platform::ScriptedResponder responder({platform::mrCancel, platform::mrCancel});
  const platform::ScopedDialogResponder scope(&responder);
  clip->CopyToClipboard();
  EXPECT_TRUE(g.Paste_GraphItems());
  // Now the values differ from those of the managed style of the same name, so the question must
  // speak of a layout based on the style and no longer of the style itself.
  dynamic_cast<TGraphStyle_Layout&>(*clip).FFont.Size = 17;
  clip->CopyToClipboard();
  EXPECT_TRUE(g.Paste_GraphItems());
  ASSERT_EQ(responder.Requests().size(), 2u);
  EXPECT_EQ(responder.Requests()[0].text,
            "The clipboard contains a graph-layout-style \"A%1B\".\r\nDo you want to assign the style to this graph ?");
  EXPECT_EQ(responder.Requests()[1].text,
            "The clipboard contains a graph-layout based on style \"A%1B\".\r\n"
            "Do you want to assign the layout to this graph ?");
}

}  // namespace marker_stream_test
