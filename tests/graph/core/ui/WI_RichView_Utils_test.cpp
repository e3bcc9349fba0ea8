/*
 * Checks the rich text helpers in layers: the setup records as byte streams, the paragraph
 * parameters applied to styles, curve symbols inside a document, and the editing commands. A curve
 * symbol is a text item whose tag CDID=number names a curve; the helpers take the number out of
 * the tag and ask a curve graph to draw the sample, which FakeCurveGraph does while it records the
 * calls. The RTF test sends a document through the export and compares the result with a
 * separately drawn metafile, two outside programs and the project's own reader. The editor tests
 * start from one small paragraph set up by their fixture. Printer, file dialog and main window are
 * replaced for a test by process-wide hooks, which have to be taken away again before the test's
 * local objects are gone.
 */
#include "WI_RichView_Utils.h"

#include <gtest/gtest.h>

#include <QDir>
#include <QEvent>
#include <QTextBlock>
#include <QWidget>

#include <algorithm>
#include <filesystem>
#include <map>
#include <memory>
#include <set>
#include <string>
#include <vector>

#include "../../../platform/gui/MetafileTestSupport.h"
#include "../../../platform/richtext/RichTextTestSupport.h"
#include "../../../ui/UiTestSupport.h"
#include "FileDialogs.h"
#include "MetafileReader.h"
#include "OutsidePrograms.h"
#include "PrivateMessages.h"
#include "QtCanvas.h"
#include "RecordingCanvas.h"
#include "RtDocument.h"
#include "RtEditor.h"
#include "Rtf.h"
#include "W_IniFiles.h"
#include "W_Stream_Utils.h"
#include "XG_Filer.h"
#include "XG_Utils_Draw.h"

namespace richview_utils_test {

using platform::RtDocument;
using platform::RtEditor;
using platform::RtItemSpan;

// A curve graph with legends and a few curves; it draws the real legend sample of each curve and records the
// calls.
class FakeCurveGraph : public CurveGraphQuery {
 public:
  // The arguments of one DrawLegend call without the canvas. The fields are filled by position in
  // DrawLegend, so their order matters: three booleans in a row would swap without a compile
  // error.
  struct Call {
    int64_t id;
    TRect rect;
    bool withText;
    bool selected;
    bool external;
  };
  // A caller that passes true fails the test, but still gets the normal answer, so the test runs
  // on.
  bool HasLegends(bool CheckOnItems) const override {
    EXPECT_FALSE(CheckOnItems);
    return legends;
  }
  // With the default curves the ids 42 and 43 exist; the tests use other numbers, such as 5, for a
  // curve that is missing.
  bool Has_CurveOnID(int64_t aCurveID) const override { return curves.count(aCurveID) != 0; }
  // The call is recorded before the curve is looked up, so a request for an unknown id also counts
  // in calls, though it draws nothing.
  void DrawLegend(int64_t aCurveID,
                  platform::Canvas& Canvas,
                  const TRect& Rect,
                  bool WithText,
                  bool IsSelected,
                  bool IsExternal) override {
    calls.push_back({aCurveID, Rect, WithText, IsSelected, IsExternal});
    const auto it = curves.find(aCurveID);
    if (it != curves.end()) Draw_CurveLegendSample(Canvas, Rect, it->second, false, IsSelected, false, true);
  }
  // Set to false by a test to get the path on which a symbol is drawn as plain text.
  bool legends = true;
  // The two curves differ in shape and colour, so that their metafiles in the RTF test cannot be
  // mistaken for one another.
  std::map<int64_t, TCurveColorRec> curves{{42, {TCurveSymbolTypes::cst_square, clBlue}},
                                           {43, {TCurveSymbolTypes::cst_circle, clRed}}};
  std::vector<Call> calls;
};

// Copies from the start of the memory up to its size, wherever the stream stands, so the result
// stays valid after the stream is gone.
std::vector<uint8_t> Bytes(TWStreamer& s) { return std::vector<uint8_t>(s.Memory(), s.Memory() + s.Size()); }

// Runs a writer on an empty memory stream and returns what it wrote. Comparing two such results
// compares two objects by their stored form, which also works for a class that is not compared
// with ==.
template <class Write>
std::vector<uint8_t> WrittenBy(Write write) {
  const std::unique_ptr<TWStreamer> s = TWStreamer::Create_Memory();
  write(*s);
  return Bytes(*s);
}

// Fills a new stream and rewinds it before the reader runs; without the Reset the reader would
// start behind the last byte. The stream lives only during this call, so a check of its position
// belongs inside the callback.
template <class Read>
void ReadBack(const std::vector<uint8_t>& bytes, Read read) {
  const std::unique_ptr<TWStreamer> s = TWStreamer::Create_Memory();
  s->WriteBytes(bytes.data(), static_cast<int32_t>(bytes.size()));
  s->Reset();
  read(*s);
}

// Adds nothing to the base; it gives these tests their suite name and is the base of the editor
// fixture further down.
class RichViewUtilsTest : public uitest::UiTest {};

// ---------------------------------------------------------------------------------------------------------------
// Records

TEST_F(RichViewUtilsTest, ParaParamDefaults) {
  const TEditorParaParamClass p;
  EXPECT_EQ(p.FParaName, "Normal");
  EXPECT_EQ(p.FHorizAlign, platform::RtAlignment::Left);
  EXPECT_EQ(p.FUnits, DefaultMarginUnit);
  EXPECT_EQ(p.FLineSpacing, 100);
  EXPECT_EQ(p.FFont, (TEditorFontRec{"Verdana", 10, TFontStyleSet(), static_cast<TColor>(0xFF000008), 0x1FFFFFFF}));
  EXPECT_EQ(p.FIndentLeft + p.FIndentRight + p.FIndentFirst, 0.0);
  EXPECT_TRUE(p.FNextParaName.empty() && p.FKeyShortCut.empty());
}

// The five blocks are the font, the graph setup, the header options, the print setup and the
// paragraph parameters. The sources hold values that differ from a fresh target, so a field that
// is dropped on the way shows up in the comparison.
TEST_F(RichViewUtilsTest, AllFiveBlocksRoundTrip) {
  const TEditorFontRec font{"DejaVu Sans", 12, TFontStyleSet{gfsBold, gfsStrikeOut}, clRed, clYellow};
  const TEditorGraphSetupRec graph{mu_Inch, "Layout A"};
  TEditorPrintSetupRec print;
  print.Units = mu_Pixel;
  print.Margin_Left = 1.5;
  print.Margin_Bottom = 2.5;
  print.HeaderOptions = {TEditorHeaderOptionTypes::dho_Date, TEditorHeaderOptionTypes::dho_FooterLine};
  print.FontHeader = font;
  print.PrinterName = "Office";
  print.PaperSize = 9;
  print.Orientation = 2;
  print.CompanyName = "Dunmar";
  print.Address2 = "Str. 1";
  print.GraphPrintItems = {TGraphDoExtPaintTypes::dxp_Annots, TGraphDoExtPaintTypes::dxp_ShowHeader};
  TEditorParaParamClass para;
  para.FParaName = "Heading";
  para.FHorizAlign = platform::RtAlignment::Justify;
  para.FIndentFirst = -3.5;
  para.FSpaceAfter = 7;
  para.FFont = font;
  para.FKeyShortCut = "Ctrl+1";

  TEditorFontRec font2;
  const auto fontBytes = WrittenBy([&](TWStreamer& s) { StreamWriter_EditorFontRec(font, s); });
  ReadBack(fontBytes, [&](TWStreamer& s) { StreamReader_EditorFontRec(font2, s); });
  EXPECT_EQ(font2, font);
  TEditorGraphSetupRec graph2;
  const auto graphBytes = WrittenBy([&](TWStreamer& s) { StreamWriter_EditorGraphSetupRec(graph, s); });
  // Pins the stored form to 84 bytes. The round trip alone would not notice a format change that
  // the writer and the reader make together, but data stored earlier would no longer fit.
  EXPECT_EQ(graphBytes.size(), 4u + 8u + 4u + 4u + 48u + 4u + 8u + 4u);
  ReadBack(graphBytes, [&](TWStreamer& s) { StreamReader_EditorGraphSetupRec(graph2, s); });
  EXPECT_EQ(graph2, graph);
  TEditorHeaderOptionSet options;
  ReadBack(WrittenBy([&](TWStreamer& s) { StreamWriter_EditorHeaderOptions(print.HeaderOptions, s); }),
           [&](TWStreamer& s) { StreamReader_EditorHeaderOptions(options, s); });
  EXPECT_EQ(options, print.HeaderOptions);
  TEditorPrintSetupRec print2;
  const auto printBytes = WrittenBy([&](TWStreamer& s) { StreamWriter_EditorPrintSetupRec(print, s); });
  ReadBack(printBytes, [&](TWStreamer& s) { StreamReader_EditorPrintSetupRec(print2, s); });
  EXPECT_EQ(print2, print);
  // Writing the record just read has to give the same bytes, which also covers a stored value that
  // the comparison above might not look at.
  EXPECT_EQ(WrittenBy([&](TWStreamer& s) { StreamWriter_EditorPrintSetupRec(print2, s); }), printBytes);
  // The paragraph parameters are compared through their bytes, here after reading and below after
  // Assign.
  TEditorParaParamClass para2;
  const auto paraBytes = WrittenBy([&](TWStreamer& s) { para.StreamWriter(s); });
  ReadBack(paraBytes, [&](TWStreamer& s) { para2.StreamReader(s); });
  EXPECT_EQ(WrittenBy([&](TWStreamer& s) { para2.StreamWriter(s); }), paraBytes);
  TEditorParaParamClass para3;
  para3.Assign(para);
  EXPECT_EQ(WrittenBy([&](TWStreamer& s) { para3.StreamWriter(s); }), paraBytes);
}

// Builds a header options block by hand that holds eight flags, all true, a count the reader does
// not accept. It has to drop them rather than assign flags to the wrong options, and still leave
// the stream usable.
TEST_F(RichViewUtilsTest, HeaderOptionsOfAnotherCountReadAsEmpty) {
  const auto bytes = WrittenBy([](TWStreamer& s) {
    s.WriteBegin(1);
    s.WriteInt(8);
    for (int i = 0; i < 8; ++i) s.WriteBoolean(true);
    s.WriteEnd();
    s.WriteInt(1234);  // what follows the block
  });
  // Starts with one option set, so that the empty result proves the reader cleared the set and did
  // not just leave it alone.
  TEditorHeaderOptionSet options{TEditorHeaderOptionTypes::dho_Date};
  ReadBack(bytes, [&](TWStreamer& s) {
    StreamReader_EditorHeaderOptions(options, s);
    // The 4 bytes left are the integer written after the block: the reader went to the block's end
    // although it did not use the content, so a following block would be read correctly.
    EXPECT_EQ(s.Position(), static_cast<int64_t>(bytes.size()) - 4);
  });
  EXPECT_TRUE(options.IsEmpty());
}

// Writes a version 1 block field by field, in the order the reader expects; it ends before the
// graph print items. Changing the order here would make the reader take one field for another.
TEST_F(RichViewUtilsTest, APrintSetupOfVersionOneKeepsTheGraphPrintItems) {
  TEditorPrintSetupRec stored;
  stored.PrinterName = "Old";
  stored.Orientation = 2;
  stored.PaperSize = 8;
  const auto bytes = WrittenBy([&](TWStreamer& s) {
    s.WriteBegin(1);
    s.WriteType(stored.Units);
    for (int i = 0; i < 4; ++i) s.WriteZahl(0.0);
    StreamWriter_EditorHeaderOptions(stored.HeaderOptions, s);
    StreamWriter_EditorFontRec(stored.FontHeader, s);
    StreamWriter_EditorFontRec(stored.FontFooter, s);
    s.WriteString(stored.PrinterName);
    s.WriteInt(stored.Orientation);
    s.WriteInt(stored.PaperSize);
    for (int i = 0; i < 3; ++i) s.WriteString("");
    s.WriteEnd();
  });
  TEditorPrintSetupRec read;
  // Sets a value the old block cannot supply. The reader has to leave it as the caller had it,
  // neither emptied nor replaced by a default.
  read.GraphPrintItems = {TGraphDoExtPaintTypes::dxp_Marker};
  ReadBack(bytes, [&](TWStreamer& s) { StreamReader_EditorPrintSetupRec(read, s); });
  EXPECT_EQ(read.GraphPrintItems, TGraphDoExtPaintSet{TGraphDoExtPaintTypes::dxp_Marker});
  EXPECT_EQ(read.PrinterName, "Old");
  EXPECT_EQ(read.Orientation, 2);
  EXPECT_EQ(read.PaperSize, 8);
}

TEST_F(RichViewUtilsTest, FontAndParagraphInfoAndTheirConditionalForms) {
  TEditorParaParamClass p;
  p.FUnits = mu_Millimeter;
  // 10 / 25.4 * 96 is 37.8, so the 38 expected below also shows that the conversion rounds instead
  // of cutting off to 37.
  p.FIndentLeft = 10.0;
  p.FHorizAlign = platform::RtAlignment::Center;
  p.FLineSpacing = 120;
  p.FFont = {"DejaVu Serif", 14, TFontStyleSet{gfsItalic, gfsStrikeOut}, clRed, clNone};
  platform::RtParaStyle para;
  p.Get_ParaInfo(para);
  EXPECT_EQ(para.leftIndent, 38);  // 10 mm at 96 per inch
  EXPECT_EQ(para.alignment, platform::RtAlignment::Center);
  EXPECT_EQ(para.lineSpacing, 120);
  // The parameters ask for strike-out, yet the target's own setting has to survive, so both
  // starting values are tried. Bold is set beforehand because the parameters lack it: this shows
  // that the other font flags are overwritten, not merged.
  for (bool strike : {false, true}) {
    platform::RtTextStyle font;
    font.strikeOut = strike;
    font.bold = true;
    p.Get_FontInfo(font);
    EXPECT_EQ(font.strikeOut, strike);  // not carried over
    EXPECT_FALSE(font.bold);            // cleared
    EXPECT_TRUE(font.italic);
    EXPECT_EQ(font.size, 14.0);
    EXPECT_EQ(font.face, "DejaVu Serif");
  }
  // The old style 0 and a style the user changed in size and alignment: those changes stay.
  const platform::RtTextStyle oldFont;
  // The conditional forms compare the changed style with the old one field by field. Where the two
  // are equal the parameter's value is taken, where they differ the user's change stays: size 30
  // is kept instead of becoming 14, while the face, unchanged, becomes DejaVu Serif.
  platform::RtTextStyle changed = oldFont;
  changed.size = 30;
  p.Get_FontInfo_Conditional(oldFont, changed);
  EXPECT_EQ(changed.size, 30.0);
  EXPECT_EQ(changed.face, "DejaVu Serif");
  EXPECT_TRUE(changed.italic);
  const platform::RtParaStyle oldPara;
  platform::RtParaStyle changedPara = oldPara;
  // The same rule for the paragraph: the changed alignment stays Right instead of Center, and the
  // untouched left indent becomes 38.
  changedPara.alignment = platform::RtAlignment::Right;
  p.Get_ParaInfo_Conditional(oldPara, changedPara);
  EXPECT_EQ(changedPara.alignment, platform::RtAlignment::Right);
  EXPECT_EQ(changedPara.leftIndent, 38);
  // The parameters' own take-over: the font name ignoring case, the next style name ignoring case.
  TEditorParaParamClass oldStyle;
  // Assign_Compare takes a value of the new style where this object still equals the old style.
  // The default Verdana equals VERDANA without regard to case, so the font name becomes New; the
  // space of 2 was changed and does not become 9. The style's own name is left out of this: it
  // stays Normal although it equals the old one.
  TEditorParaParamClass newStyle;
  newStyle.FFont.Name = "New";
  newStyle.FNextParaName = "Next";
  newStyle.FSpaceBefore = 9;
  newStyle.FParaName = "Renamed";
  TEditorParaParamClass mine;
  mine.FFont.Name = "VERDANA";
  mine.FSpaceBefore = 2;
  mine.Assign_Compare(newStyle, oldStyle, false);
  EXPECT_EQ(mine.FFont.Name, "New");
  EXPECT_EQ(mine.FNextParaName, "Next");
  EXPECT_EQ(mine.FSpaceBefore, 2);
  EXPECT_EQ(mine.FParaName, "Normal");
}

// ---------------------------------------------------------------------------------------------------------------
// Curve symbols

TEST_F(RichViewUtilsTest, RelinkRenamesKnownCurvesAndUntagsVanishedOnes) {
  // Each added symbol writes a blank, starts a paragraph and puts the underscores and the curve's
  // name there, as the plain text at the end shows. This is why other tests find the symbol at
  // items()[1].
  RtDocument doc;
  RichView_AddCurveSymbol(doc, 7, "seven");
  RichView_AddCurveSymbol(doc, 8, "gone");
  doc.addText(platform::kCurveSymbolText, 0, "CDID=x", true, 0);
  // Pairs of old and new id. Curve 7 becomes 99; 8 is not listed and loses its tag; the tag CDID=x
  // holds no number and goes too; the pair for 1 matches no symbol and has no effect.
  const CurveIdentityPair curves[] = {{7, 99}, {1, 2}};
  RichView_RelinkCurveSymbols(doc, curves);
  std::vector<std::string> tags;
  for (const RtItemSpan& item : doc.items()) {
    if (!item.tag.empty()) tags.push_back(item.tag);
  }
  EXPECT_EQ(tags, std::vector<std::string>{"CDID=99"});
  // Relinking touches tags only: the underscores and names stay in the text, also for the curves
  // that vanished.
  EXPECT_EQ(doc.plainText(), " \r\n_____ seven \r\n_____ gone\r\n_____");
}

TEST_F(RichViewUtilsTest, MeasureGivesTheWidthAndHalfTheHeightOfTheUnderscores) {
  RtDocument doc;
  RichView_AddCurveSymbol(doc, 42, "");
  RichView_SetCurveSymbolRects(doc);
  QImage image = canvastest::WhiteImage(10, 10);
  platform::QtCanvas canvas(image);
  // The symbol is written in text style 0, so the comparison measures the underscores in that
  // font. Another face or size would give another extent.
  const platform::RtTextStyle& t = doc.styles().textStyles[0];
  platform::FontSpec font;
  font.face = t.face;
  font.size = static_cast<int32_t>(t.size);
  canvas.setFont(font);
  const platform::GdiSize extent = canvas.textExtent("_____");
  const RtItemSpan symbol = doc.items()[1];
  ASSERT_TRUE(symbol.symbol);
  // The height is halved by integer division, so an odd text height loses its half pixel.
  EXPECT_EQ(doc.symbolRect(symbol.start), (platform::GdiRect{0, 0, extent.cx, extent.cy / 2}));
}

TEST_F(RichViewUtilsTest, DrawingPassesTheLegendBoxToTheHost) {
  RtDocument doc;
  RichView_AddCurveSymbol(doc, 42, "");
  // The position ties the paint request to the item in the document; the symbol's rectangle and,
  // later, its tag are changed through it.
  const int32_t at = doc.items()[1].start;
  FakeCurveGraph graph;
  QImage image = canvastest::WhiteImage(200, 100);
  platform::QtCanvas canvas(image);
  platform::RtSymbolPaint item;
  item.position = at;
  item.tag = "CDID=42";
  item.left = 10;
  item.top = 20;
  item.width = 40;
  item.height = 30;
  item.spaceBefore = 3;
  item.selected = true;
  EXPECT_TRUE(RichView_DrawCurveSymbol(&graph, doc, canvas, item));
  ASSERT_EQ(graph.calls.size(), 1u);
  EXPECT_EQ(graph.calls[0].id, 42);
  // Traced: the top is 20 + 3 + 2 = 25, the right edge 13 + 40 = 53 and the bottom 25 + 28 = 53.
  // The box moves sideways without getting narrower, but is 2 pixels lower than the item.
  EXPECT_EQ(graph.calls[0].rect, (TRect{13, 25, 53, 53}));  // (Left + 3, Top + 30 div 10 + 2), 40 x (30 - 2)
  EXPECT_TRUE(graph.calls[0].selected);
  EXPECT_FALSE(graph.calls[0].withText || graph.calls[0].external);
  // Drawing also updates the rectangle stored for the symbol, from the painted size and again with
  // half the height: 30 / 2 = 15.
  EXPECT_EQ(doc.symbolRect(at), (platform::GdiRect{0, 0, 40, 15}));
  // Without legends the symbol draws as text and keeps its tag.
  graph.legends = false;
  // A false result tells the caller to draw the item as text. Missing legends or a missing graph
  // say nothing about the curve itself, so the symbol must stay linked and be drawable again
  // later; the call count proves that the graph was not asked to draw.
  EXPECT_FALSE(RichView_DrawCurveSymbol(&graph, doc, canvas, item));
  EXPECT_FALSE(RichView_DrawCurveSymbol(nullptr, doc, canvas, item));
  EXPECT_EQ(graph.calls.size(), 1u);
  EXPECT_TRUE(doc.items()[1].symbol);
  // A curve the graph does not have: the tag goes.
  graph.legends = true;
  // Here the graph can answer and does not know the id, so the link is dead. The item stops being
  // a symbol for good, and the document is changed by a paint call.
  item.tag = "CDID=5";
  EXPECT_FALSE(RichView_DrawCurveSymbol(&graph, doc, canvas, item));
  EXPECT_FALSE(doc.items()[1].symbol);
  EXPECT_EQ(doc.items()[1].tag, "");
}

// The Done-when document: styles, non-Latin text, a PNG and two linked symbols, as RTF read by unrtf and pandoc.
TEST_F(RichViewUtilsTest, RtfOfSymbolsIsReadByUnrtfPandocAndOurReader) {
  platform::RtContent c = richtexttest::SampleContent();
  // Adds a symbol of curve 43 next to the one of curve 42 that the sample content brings, so that
  // two pictures with different ids have to be told apart.
  c.paragraphs[1].items.push_back(richtexttest::Text(platform::kCurveSymbolText, 0, "CDID=43"));
  c.paragraphs[1].items.push_back(richtexttest::Text(" end", 1));
  RtDocument doc;
  doc.setContent(c);
  FakeCurveGraph graph;
  const std::string rtf = RichView_GetRTFWithCurveSymbols(&graph, doc);
  // This count has to be checked before the loop below, which calls DrawLegend itself and so adds
  // to the same list.
  ASSERT_EQ(graph.calls.size(), 2u);

  // Each symbol: our WMF writer's file of the symbol's measured size minus its placeable header.
  const platform::GdiSize extent = doc.symbolTextExtent();
  for (int64_t id : {42, 43}) {
    platform::MetafileWriterOptions options;
    // The metafile is one pixel larger each way than the rectangle drawn into it.
    options.width = extent.cx + 1;
    options.height = extent.cy / 2 + 1;
    options.createdBy = "Dunmar";
    options.description = "Vantu";
    platform::QtTextMeasurer measurer;
    platform::MemoryMetafileSink sink;
    {
      // The canvas writes into the sink, so it has to be finished before the bytes are read after
      // this block.
      platform::WmfCanvas canvas(options, measurer, sink);
      canvas.setBrushStyle(platform::BrushStyle::Clear);
      graph.DrawLegend(id, canvas, TRect{0, 0, extent.cx, extent.cy / 2}, false, false, false);
      canvas.finish();
    }
    // 22 bytes is the size of the placeable header, which RTF pictures of this kind do not carry.
    const std::string hex = platform::ToHexText(sink.bytes().data() + 22, sink.bytes().size() - 22);
    // RTF gives the size of a metafile picture in hundredths of a millimetre, 2540 to the inch,
    // and the pixels count as 96 to the inch: 48 pixels would give 1270.
    const std::string expected = "{\\pict\\wmetafile8\\picw" + std::to_string(MulDiv(options.width, 2540, 96)) +
                                 "\\pich" + std::to_string(MulDiv(options.height, 2540, 96)) +
                                 "\\picscalex100\\picscaley100 " + hex + "}";
    EXPECT_NE(rtf.find(expected), std::string::npos) << id;
    // The length is passed because the text has a zero byte in its middle, 6 + 1 + 5 = 12 bytes;
    // taken as a C string it would end after the first part.
    EXPECT_NE(hex.find(platform::ToHexText(reinterpret_cast<const uint8_t*>("Dunmar\0Vantu"), 12)), std::string::npos);
  }

  printtest::TempFolder scratch("richview_rtf");
  const std::string file = scratch.file("doc.rtf");
  printtest::WriteBytes(file, rtf);
  // Texts that have to appear in this order, as UTF-8 bytes. The literal is split before the 2
  // because a hexadecimal escape takes in every hex digit that follows, so the 2 would become part
  // of the character before it.
  std::vector<std::string> inOrder = {"Level",
                                      "\xCE\xA9 \xE2\x89\xA4 \xE2\x88\x9A"
                                      "2 \xD0\x96",
                                      "see {note}\\", "end"};
  // Searches for each text behind the previous hit, which checks the order as well as the
  // presence. A missing text leaves the position alone, so the later ones are still looked for.
  // The list is captured by reference, which lets the test swap one entry between two runs.
  const auto expectInOrder = [&inOrder](const QString& out, const std::string& tool) {
    const std::string text = out.toStdString();
    size_t at = 0;
    for (const std::string& part : inOrder) {
      const size_t found = text.find(part, at);
      EXPECT_NE(found, std::string::npos) << tool << " lacks \"" << part << "\" in order:\n" << text;
      if (found != std::string::npos) at = found + part.size();
    }
  };
  // unrtf's text output has no form for Unicode characters: it prints their one-byte fallback, "?".  It writes
  // the pictures into its current folder in every mode, so it runs in scratch folders.
  printtest::TempFolder textScratch("richview_rtf_text");
  // Runs in a folder of its own, because the pictures it drops there would otherwise be counted
  // with those of the HTML run below.
  const metafiletest::ToolRun unrtf = metafiletest::RunTool(
      outside::kUnrtf.name, {"--text", QString::fromStdString(file)}, QString::fromStdString(textScratch.path()));
  ASSERT_TRUE(unrtf.started) << outside::Missing(outside::kUnrtf);
  EXPECT_EQ(unrtf.exitCode, 0) << unrtf.err.toStdString();
  const std::vector<std::string> unicode = inOrder;
  // Four characters become a question mark each, while the plain 2 stays; the list is put back for
  // pandoc, which prints the real characters.
  inOrder[1] = "? ? ?2 ?";
  expectInOrder(unrtf.out, std::string(outside::kUnrtf.name) + " --text");
  inOrder = unicode;
  const metafiletest::ToolRun pandoc =
      metafiletest::RunTool(outside::kPandoc.name, {"-f", "rtf", "-t", "plain", QString::fromStdString(file)});
  ASSERT_TRUE(pandoc.started) << outside::Missing(outside::kPandoc);
  EXPECT_EQ(pandoc.exitCode, 0) << pandoc.err.toStdString();
  expectInOrder(pandoc.out, outside::kPandoc.name);
  // unrtf --html shows the non-Latin characters and writes every picture into the current folder: the PNG and the
  // two symbols.
  {
    // Started inside the scratch folder, so the document is given by its bare name and the
    // pictures land beside it.
    const metafiletest::ToolRun html =
        metafiletest::RunTool(outside::kUnrtf.name, {"--html", "doc.rtf"}, QString::fromStdString(scratch.path()));
    EXPECT_EQ(html.exitCode, 0) << html.err.toStdString();
    const std::string page = html.out.toStdString();
    EXPECT_NE(page.find("Level"), std::string::npos);
    EXPECT_NE(page.find("&Omega; &le; &radic;2 &#1046;"), std::string::npos) << page;
  }
  std::vector<std::string> pictures;
  for (const auto& entry : std::filesystem::directory_iterator(scratch.path())) {
    if (entry.path().filename() != "doc.rtf") pictures.push_back(entry.path().extension().string());
  }
  // A directory is listed in no fixed order, so the extensions are sorted before the comparison.
  std::sort(pictures.begin(), pictures.end());
  EXPECT_EQ(pictures, (std::vector<std::string>{".png", ".wmf", ".wmf"}));

  // Our reader: the same text and styles, the symbols as the pictures they were written as.
  const std::optional<platform::RtContent> back = platform::ReadRtf(rtf);
  ASSERT_TRUE(back);
  const platform::RtContent shown = doc.content();
  EXPECT_EQ(back->styles.textStyles, shown.styles.textStyles);
  EXPECT_EQ(back->styles.paraStyles, shown.styles.paraStyles);
  ASSERT_EQ(back->paragraphs.size(), shown.paragraphs.size());
  for (size_t p = 0; p < shown.paragraphs.size(); ++p) {
    const auto& a = back->paragraphs[p].items;
    const auto& b = shown.paragraphs[p].items;
    // Stops on a different item count, since the loop indexes both lists with the same number.
    ASSERT_EQ(a.size(), b.size()) << p;
    for (size_t i = 0; i < a.size(); ++i) {
      // A symbol went out as a metafile, so it comes back as a picture and not as tagged text. Its
      // bytes only have to be readable here; their content was compared above.
      if (platform::IsCurveSymbolItem(b[i])) {
        EXPECT_EQ(a[i].picture.format, platform::RtPictureFormat::Wmf);
        EXPECT_TRUE(platform::MetafileReader::Read(a[i].picture.bytes)) << p << " " << i;
      } else {
        EXPECT_EQ(a[i].text, b[i].text) << p << " " << i;
        EXPECT_EQ(a[i].textStyle, b[i].textStyle) << p << " " << i;
        EXPECT_EQ(a[i].picture.bytes, b[i].picture.bytes) << p << " " << i;
      }
    }
  }
  // Without a curve graph the symbols are written as their text.
  EXPECT_NE(RichView_GetRTFWithCurveSymbols(nullptr, doc).find("_____"), std::string::npos);
}

// ---------------------------------------------------------------------------------------------------------------
// Editor

class RichViewEditorTest : public RichViewUtilsTest {
 protected:
  // One paragraph: "aaa" (style 1), "bbb" (style 2), a symbol of curve 42, "ccc" (style 1).
  void SetUp() override {
    // Reduces the sample to one paragraph and one paragraph style but keeps its text styles, among
    // them Heading (1) and Note (2). The symbol takes a single position whatever its text, so the
    // items lie at 0 to 3, 3 to 6, 6 to 7 and 7 to 10; the selections in the tests rely on this.
    platform::RtContent c = richtexttest::SampleContent();
    c.paragraphs.resize(1);
    c.styles.paraStyles.resize(1);
    c.paragraphs[0].items = {richtexttest::Text("aaa", 1), richtexttest::Text("bbb", 2),
                             richtexttest::Text(platform::kCurveSymbolText, 0, "CDID=42"),
                             richtexttest::Text("ccc", 1)};
    editor.rtDocument().setContent(c);
  }
  // Returns a copy, so a list fetched before an edit keeps its old positions and styles and has to
  // be fetched again.
  std::vector<RtItemSpan> Items() { return editor.rtDocument().items(); }
  RtEditor editor;
};

TEST_F(RichViewEditorTest, ResetLeavesAnItemTheSelectionEndsAtAndOneUndoRestoresIt) {
  const platform::RtContent before = editor.rtDocument().content();
  // The selection covers only part of the first item, yet the item is reset as a whole: there are
  // still four items afterwards, not five.
  editor.setSelectionBounds(1, 3);  // inside "aaa", ending where "bbb" starts
  RichViewEdit_ResetToPlainText(editor);
  std::vector<RtItemSpan> items = Items();
  ASSERT_EQ(items.size(), 4u);
  EXPECT_EQ(items[0].textStyle, 0);
  // Looked up by name, because the command removes unused styles and the numbers of the remaining
  // ones may move.
  EXPECT_EQ(editor.rtDocument().styles().textStyle(items[1].textStyle).name, "Note");  // untouched
  EXPECT_EQ(editor.selectionBounds(), (std::pair<int32_t, int32_t>{1, 3}));
  editor.undo();
  EXPECT_EQ(editor.rtDocument().content(), before);

  // Over the symbol: it loses its tag and shows its underscores; the unused text styles go.
  editor.setSelectionBounds(3, 8);
  RichViewEdit_ResetToPlainText(editor);
  items = Items();
  EXPECT_EQ(editor.rtDocument().content().plainText(), "aaabbb_____ccc");
  for (const RtItemSpan& item : items) EXPECT_TRUE(item.tag.empty());
  // The symbol took one position and now shows five underscores, so the end of the selection moves
  // by 4, from 8 to 12, and still marks the same text.
  EXPECT_EQ(editor.selectionBounds(), (std::pair<int32_t, int32_t>{3, 12}));
  EXPECT_EQ(editor.rtDocument().styles().textStyles.size(), 2u);  // 0 and "Heading"; "Note" is unused now
  editor.undo();
  EXPECT_EQ(editor.rtDocument().content(), before);
}

TEST_F(RichViewEditorTest, AnEmptySelectionOnASymbolInsertsAnUntaggedBlank) {
  const RtItemSpan symbol = Items()[2];
  // An empty selection right behind the symbol, where there is no text to reset. The command
  // inserts a blank of its own, in style 0 and without the symbol's tag.
  editor.setSelectionBounds(symbol.end, symbol.end);
  RichViewEdit_ResetToPlainText(editor);
  const std::vector<RtItemSpan> items = Items();
  ASSERT_EQ(items.size(), 5u);
  EXPECT_TRUE(items[2].symbol);
  EXPECT_EQ(items[3].end - items[3].start, 1);
  EXPECT_EQ(items[3].textStyle, 0);
  EXPECT_EQ(items[3].tag, "");
  EXPECT_EQ(editor.rtDocument().plainText(), "aaabbb_____ ccc");
  // Elsewhere only the typing style changes.
  editor.setSelectionBounds(1, 1);
  RichViewEdit_ResetToPlainText(editor);
  EXPECT_EQ(editor.rtDocument().plainText(), "aaabbb_____ ccc");
  // With the caret inside plain text the document stays as it is; the reset only applies to what
  // is typed next.
  EXPECT_EQ(editor.currentTextStyle(), 0);
}

TEST_F(RichViewEditorTest, InsertCurveSymbolGivesBlankSymbolBlankTextAndAParagraphBreak) {
  editor.rtDocument().clear();
  editor.setCurrentTextStyle(1);
  RichViewEdit_InsertCurveSymbol(editor, 5, "Curve A");
  // Unlike RichView_AddCurveSymbol, which starts a paragraph before the symbol, the editor command
  // puts the blank, the symbol and the name in one paragraph and breaks after them. This leaves
  // the empty second paragraph.
  const platform::RtContent c = editor.rtDocument().content();
  ASSERT_EQ(c.paragraphs.size(), 2u);
  ASSERT_EQ(c.paragraphs[0].items.size(), 3u);
  EXPECT_EQ(c.paragraphs[0].items[0].text, " ");
  EXPECT_EQ(c.paragraphs[0].items[1].tag, "CDID=5");
  EXPECT_TRUE(platform::IsCurveSymbolItem(c.paragraphs[0].items[1]));
  EXPECT_EQ(c.paragraphs[0].items[2].text, " Curve A");
  EXPECT_EQ(c.paragraphs[0].items[2].tag, "");
  EXPECT_TRUE(c.paragraphs[1].items.empty());
  EXPECT_EQ(c.plainText(), " _____ Curve A\r\n");
}

TEST_F(RichViewEditorTest, PageTextWidthFollowsThePrinterPage) {
  TEditorPrintSetupRec setup;
  setup.Units = mu_Pixel;
  setup.Margin_Left = 100;
  setup.Margin_Right = 100;
  std::vector<std::pair<int32_t, int32_t>> asked;
  // Stands in for the printer and notes the paper and orientation it is asked for, so the test can
  // show that both come from the setup.
  Set_PrinterPageQuery([&asked](int32_t paper, int32_t orientation) -> std::optional<PrinterPageInfo> {
    asked.emplace_back(paper, orientation);
    return PrinterPageInfo{2600, 100, 300};  // (2600 - 100) / 300 inch = 800 screen pixels
  });
  setup.PaperSize = 9;
  setup.Orientation = 1;
  RichViewEdit_SetPageTextWidth(editor, setup, 1);
  // Mode 1 fixes the width by setting minimum and maximum to the same value: 800 less the two
  // margins of 100 is 600, and 5 percent more is 630.
  EXPECT_FALSE(editor.clientTextWidth());
  EXPECT_EQ(editor.minTextWidth(), 630);  // ceil(1.05 * (800 - 200))
  EXPECT_EQ(editor.maxTextWidth(), 630);
  EXPECT_EQ(asked, (std::vector<std::pair<int32_t, int32_t>>{{9, 1}}));
  RichViewEdit_SetPageTextWidth(editor, setup, 2);  // another mode changes nothing
  EXPECT_EQ(editor.maxTextWidth(), 630);
  RichViewEdit_SetPageTextWidth(editor, setup, 0);
  EXPECT_TRUE(editor.clientTextWidth());
  EXPECT_EQ(editor.minTextWidth() + editor.maxTextWidth(), 0);
  // Mode 1 without a printer acts as mode 0.
  RichViewEdit_SetPageTextWidth(editor, setup, 1);
  // The width was fixed again just before, so the check that follows sees mode 1 undo an old width
  // when no page is available, and not merely leave an empty one.
  Set_PrinterPageQuery([](int32_t, int32_t) { return std::optional<PrinterPageInfo>(); });
  RichViewEdit_SetPageTextWidth(editor, setup, 1);
  EXPECT_TRUE(editor.clientTextWidth());
  EXPECT_EQ(editor.maxTextWidth(), 0);
  // The hook outlasts the test, so the stub is removed; otherwise later tests would get its empty
  // answer.
  Set_PrinterPageQuery(nullptr);
}

TEST_F(RichViewEditorTest, PrinterInformationComesFromTheCurrentPrinterWhichKeepsTheSettings) {
  TEditorPrintSetupRec setup;
  setup.PaperSize = platform::kPaperA4;
  setup.Orientation = platform::kOrientationLandscape;
  platform::SetPrinterNamesForTests(std::vector<std::string>{});
  EXPECT_FALSE(Get_PrinterInfoContext(setup));  // no printer installed
  platform::SetPrinterNamesForTests(std::vector<std::string>{"Office"});
  const std::optional<PrinterPageInfo> info = Get_PrinterInfoContext(setup);
  // The real names are restored before the assertion, because a failing ASSERT leaves the test at
  // once and the replaced list would stay for the tests after it.
  platform::SetPrinterNamesForTests(std::nullopt);
  ASSERT_TRUE(info);
  // The long side of A4 is 297 mm: 297 / 25.4 * 300 is 3507.9, rounded to 3508. The portrait width
  // would be 2480.
  EXPECT_EQ(info->PageWidth, 3508);  // A4 landscape at 300 dpi
  EXPECT_EQ(info->LeftOffset, 0);
  EXPECT_EQ(info->PixelsPerInch, 300);
  // The query is not free of side effects: the current printer has taken over the orientation of
  // the setup.
  EXPECT_EQ(pdf->orientationCode(), platform::kOrientationLandscape);
}

// Receives the private messages a main form gets.
class MainFormProbe : public QWidget {
 public:
  // Keeps the number of a private message and reports it as handled; other events take their usual
  // way through QWidget.
  bool event(QEvent* e) override {
    if (platform::PrivateMessageEvent* m = platform::AsPrivateMessage(e)) {
      messages.push_back(m->Msg());
      return true;
    }
    return QWidget::event(e);
  }
  std::vector<int> messages;
};

TEST_F(RichViewEditorTest, PictureInsertionRemembersFolderAndFilterAndMarksTheProjectModified) {
  const std::string png = folder.file("pics/icon.png");
  std::filesystem::create_directories(folder.file("pics"));
  const std::vector<uint8_t> bytes = richtexttest::PngBytes();
  printtest::WriteBytes(png, std::string(bytes.begin(), bytes.end()));
  Settings()->WriteString("Graphs", "RecentPath_Picture", folder.file("pics/"));
  Settings()->WriteInteger("Graphs", "LastFilterIndex_Picture", 3);
  MainFormProbe main;
  main.show();
  platform::Set_MainWindow(&main);
  // The scripted user accepts the file and switches to filter 2, while 3 is stored. This keeps
  // apart what the dialog is offered and what is saved afterwards.
  platform::ScriptedFileDialogResponder dialogs({{true, png, 2}});
  {
    platform::ScopedFileDialogResponder scope(&dialogs);
    // Position 3 lies between the first two texts, so the picture becomes items[1] and no text
    // item is split.
    editor.setSelectionBounds(3, 3);
    EXPECT_TRUE(RichViewEdit_InsertPictureFromFile("Graphs", editor));
  }
  // The form is a local object, so the hook is cleared before any assertion can leave the test and
  // destroy it.
  platform::Set_MainWindow(nullptr);
  ASSERT_EQ(dialogs.Requests().size(), 1u);
  const platform::FileDialogRequest& request = dialogs.Requests()[0];
  EXPECT_EQ(request.kind, platform::FileDialogKind::Open);
  EXPECT_EQ(request.filter,
            "All (*.jpg;*.jpeg;*.png;*.bmp;*.ico;*.emf;*.wmf)|*.jpg;*.jpeg;*.png;*.bmp;*.ico;*.emf;*.wmf|Windows "
            "bitmap (*.bmp)|*.bmp|PNG bitmap (*.png)|*.png|JPG bitmap (*.jpg)|*.jpg|Windows metafile "
            "(*.wmf)|*.wmf|Enhanced metafile (*.emf)|*.emf");
  EXPECT_EQ(request.initialDir, folder.file("pics/"));
  EXPECT_EQ(request.filterIndex, 3);
  EXPECT_TRUE(request.options & platform::ofFileMustExist);
  EXPECT_TRUE(request.defaultExt.empty());
  const std::vector<RtItemSpan> items = Items();
  ASSERT_EQ(items.size(), 5u);
  EXPECT_EQ(items[1].kind, platform::RtItemKind::Picture);
  const platform::RtContent content = editor.rtDocument().content();
  const platform::RtItem& picture = content.paragraphs[0].items[1];
  // The picture keeps the bare file name without its folder, and below exactly the bytes of the
  // file, not a converted image.
  EXPECT_EQ(picture.picture.name, "icon.png");
  EXPECT_EQ(picture.picture.format, platform::RtPictureFormat::Png);
  EXPECT_EQ(picture.picture.align, platform::RtPictureAlign::Baseline);
  EXPECT_EQ(picture.picture.bytes, bytes);
  EXPECT_EQ(Settings()->ReadString("Graphs", "RecentPath_Picture", ""), folder.file("pics/"));
  EXPECT_EQ(Settings()->ReadInteger("Graphs", "LastFilterIndex_Picture", 0), 2);
  EXPECT_EQ(main.messages, std::vector<int>{platform::kMsgProjectModified});
}

TEST_F(RichViewEditorTest, PictureInsertionDefaultsAndItsErrors) {
  const std::string broken = folder.file("broken.png");
  printtest::WriteBytes(broken, "not a picture");
  // The answers are used up in this order: a cancelled dialog, a file that is no picture, and a
  // file that does not exist.
  platform::ScriptedFileDialogResponder dialogs({{false, "", 1}, {true, broken, 1}, {true, folder.file("no.png"), 1}});
  platform::ScopedFileDialogResponder scope(&dialogs);
  EXPECT_FALSE(RichViewEdit_InsertPictureFromFile("Other", editor));  // cancelled
  // With nothing stored for this section, the dialog opens in the documents folder with filter
  // index 0.
  EXPECT_EQ(dialogs.Requests()[0].initialDir, Get_DocumentsFolder());
  EXPECT_EQ(dialogs.Requests()[0].filterIndex, 0);
  // True means that the user confirmed a file, not that a picture was inserted: both failing files
  // return it and report their error in a message box.
  EXPECT_TRUE(RichViewEdit_InsertPictureFromFile("Other", editor));
  EXPECT_TRUE(RichViewEdit_InsertPictureFromFile("Other", editor));
  const std::vector<std::string> texts = BoxTexts();
  ASSERT_EQ(texts.size(), 2u);
  // Searching backwards from position 0 can only match at the start, so this compares the
  // beginning of the text and leaves the reason that follows it open.
  EXPECT_EQ(texts[0].rfind("Unable to open file \r\n" + broken + "\r\n", 0), 0u) << texts[0];
  EXPECT_NE(texts[1].find(folder.file("no.png")), std::string::npos);
  EXPECT_EQ(Items().size(), 4u);
  // A failed insertion leaves the section without a stored folder, so a bad choice is not
  // remembered.
  EXPECT_FALSE(Settings()->ValueExists("Other", "RecentPath_Picture"));
}

TEST(RichViewUtils, SymbolSelectorCharacters) {
  const std::u16string chars = Get_SymbolSelectorChars();
  // Three runs in rising order: 32 to 47 are 16 characters, 58 to 126 are 69 and 161 to 254 are
  // 94, together 179. The digits between / and : are left out, which is why index 16 follows with
  // the colon.
  ASSERT_EQ(chars.size(), 179u);
  EXPECT_EQ(chars.front(), u' ');
  EXPECT_EQ(chars[15], u'/');
  EXPECT_EQ(chars[16], u':');
  EXPECT_EQ(chars[84], u'~');
  EXPECT_EQ(chars[85], char16_t{161});
  EXPECT_EQ(chars.back(), char16_t{254});
  EXPECT_TRUE(std::is_sorted(chars.begin(), chars.end()));
}

}  // namespace richview_utils_test
