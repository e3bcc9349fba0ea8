/*
 * Checks that annotation parameters survive streaming, read older blocks with corrections, take
 * over a style and turn into formatted rich text. Most stream tests go through two helpers:
 * Written turns an object into bytes and ReadInto feeds bytes into another, so whole objects can
 * be compared by their blocks. WriteOld builds blocks field by field for a chosen version,
 * including sizes and values that are out of range. Colours, fonts and sizes are asked of a fake
 * graph whose fixed answers differ from one another, so a result shows which source was used.
 */
#include "XG_Annotation_Utils.h"

#include <gtest/gtest.h>

#include <QTextBlock>

#include <fstream>
#include <iterator>
#include <memory>
#include <string>
#include <vector>

#include "../../../platform/richtext/RichTextTestSupport.h"
#include "DejaVuTestApp.h"
#include "RtDocCodec.h"
#include "RtDocument.h"
#include "Rtf.h"
#include "W_Stream_Utils.h"

namespace annot_utils_test {

using platform::RtDocument;

// A graph control of fixed answers.
class FakeGraphControl : public GraphControlQuery {
 public:
  TBkGroundColorRec Get_BkGroundColor(TGraphBkGroundTypes Item) const override {
    // Keeps the last requested item so that a test can see which background was asked for. The
    // method is const, hence the mutable field.
    asked = Item;
    return {TBkGroundPaintTypes::bp_Opaque, background};
  }
  std::string Get_FontName() const override { return fontName; }
  int32_t Get_FontSize(TGraphLegendTypes LegendType) const override {
    // 99 is the answer for the other legend types; a size computed from it would stand out at once
    // against the 8 of the numbers.
    return LegendType == TGraphLegendTypes::glg_Numbers ? numberSize : 99;
  }
  int32_t Get_NominalFontSize() const override { return nominalSize; }

  TColor background = RgbToColor(10, 20, 30);
  std::string fontName = "DejaVu Serif";
  // The two sizes differ so that 150 % gives 12 from this one and 15 from the nominal one.
  int32_t numberSize = 8;
  int32_t nominalSize = 10;
  // Starts with a value other than the one expected later, so the check on it proves that the call
  // took place.
  mutable TGraphBkGroundTypes asked = TGraphBkGroundTypes::gbk_BkGround;
};

std::vector<uint8_t> Written(const TAnnotParamClass& p) {
  const std::unique_ptr<TWStreamer> s = TWStreamer::Create_Memory();
  p.StreamWriter(*s);
  // The bytes are copied out, because the stream and its memory end with this function.
  return std::vector<uint8_t>(s->Memory(), s->Memory() + s->Size());
}

void ReadInto(TAnnotParamClass& p, const std::vector<uint8_t>& bytes) {
  const std::unique_ptr<TWStreamer> s = TWStreamer::Create_Memory();
  s->WriteBytes(bytes.data(), static_cast<int32_t>(bytes.size()));
  // Writing leaves the position at the end; without the reset the reader would find nothing.
  s->Reset();
  p.StreamReader(*s);
}

// A block as an older program wrote it: the fields of the versions up to `version`.
struct OldBlock {
  int32_t version = 5;
  bool transparent = false;
  bool asGraph = true;
  bool frameDrawn = true;
  double relW = 0.2;
  std::string signature = kAnnotTextSignature;
  std::vector<uint8_t> rich;
  int32_t richSize = -2;  // -2: the size of rich
  TGraphAnnotColorTypes frameColorType = TGraphAnnotColorTypes::gab_AsGraph;
};

// The fields carry no names in the stream, so their order here is the format and must match the
// reader. Later versions append: the signature and rich text from 2, the background type from 3,
// the frame type and shape from 4, the style name from 5.
std::vector<uint8_t> WriteOld(const OldBlock& b) {
  const std::unique_ptr<TWStreamer> s = TWStreamer::Create_Memory();
  s->WriteBegin(b.version);
  s->WriteString("old text");
  StreamWriter_FontStyleSet(TFontStyleSet(), *s);
  s->WriteType(gha_Left);
  s->WriteType(gva_Top);
  s->WriteDummyBytes(1);
  s->WriteInt(120);
  s->WriteBoolean(true);
  s->WriteString("DejaVu Sans");
  s->WriteDummyBytes(4);
  s->WriteChar(1);
  s->WriteColor(clYellow);
  // Below version 3 these two flags stand in for the background type. Transparent wins when both
  // are set, as the first v1 case shows.
  s->WriteBoolean(b.transparent);
  s->WriteBoolean(b.asGraph);
  // Below version 4 this flag decides on the frame: set, it gives an individual colour; clear, the
  // frame type held before is kept.
  s->WriteBoolean(b.frameDrawn);
  s->WriteColor(clRed);
  s->WriteInt(3);
  s->WriteZahl(b.relW);
  s->WriteZahl(0.3);
  if (b.version >= 2) {
    s->WriteString(b.signature);
    s->WriteBegin(1);
    // A richSize other than -2 is written as it is, so a block can announce a size that does not
    // match its bytes.
    s->WriteInt(b.richSize == -2 ? static_cast<int32_t>(b.rich.size()) : b.richSize);
    if (!b.rich.empty()) s->WriteBytes(b.rich.data(), static_cast<int32_t>(b.rich.size()));
    s->WriteEnd();
  }
  if (b.version >= 3) s->WriteType(TGraphAnnotColorTypes::gab_AsGraph);
  if (b.version >= 4) {
    s->WriteType(b.frameColorType);
    s->WriteType(rst_Ellipse);
  }
  if (b.version >= 5) s->WriteString("Style A");
  s->WriteEnd();
  return std::vector<uint8_t>(s->Memory(), s->Memory() + s->Size());
}

class AnnotParamTest : public ::testing::Test {
 protected:
  void SetUp() override { DejaVuTestApp(); }
  // A rich-text block of a short document.
  static std::vector<uint8_t> RichBlock(const std::string& text) {
    platform::RtContent c;
    c.paragraphs.resize(1);
    c.paragraphs[0].items = {richtexttest::Text(text, 0)};
    return platform::EncodeRtDoc(c);
  }
};

TEST_F(AnnotParamTest, CreatedWithAnEmptyDefaultTextItHoldsOne) {
  // An empty default text is replaced by "1", so a new annotation has something to show.
  EXPECT_EQ(TAnnotParamClass("").FText, "1");
  EXPECT_EQ(TAnnotParamClass("Note").FText, "Note");
}

TEST_F(AnnotParamTest, AFreshObjectStreamsAsTheCommittedFixture) {
  std::ifstream in(std::string(VANTU_SOURCE_DIR) + "/tests/graph/core/ui/data/annot_text_fresh_v5.bin",
                   std::ios::binary);
  ASSERT_TRUE(in);
  // The extra parentheses around the first iterator are needed: without them this line would
  // declare a function instead of a vector.
  const std::vector<uint8_t> fixture((std::istreambuf_iterator<char>(in)), std::istreambuf_iterator<char>());
  EXPECT_EQ(Written(TAnnotParamClass("")), fixture);
  // Starts with another text, so equal bytes at the end show that the fixture's text replaced it.
  TAnnotParamClass back("x");
  ReadInto(back, fixture);
  EXPECT_EQ(Written(back), fixture);
}

TEST_F(AnnotParamTest, OlderAndForeignBlocksReadWithTheirCorrections) {
  const std::vector<uint8_t> kept = RichBlock("kept");
  struct Case {
    const char* what;
    OldBlock block;
    TGraphAnnotColorTypes background;
    TGraphAnnotColorTypes frame;
    double relW;
    bool richKept;  // the rich text read (or, for v1, the one held before) stays
  };
  const auto block = [](int32_t version) {
    OldBlock b;
    b.version = version;
    return b;
  };
  OldBlock v1Transparent = block(1);
  v1Transparent.transparent = true;
  OldBlock v1Individual = block(1);
  v1Individual.asGraph = false;
  OldBlock v3NoFrame = block(3);
  v3NoFrame.frameDrawn = false;
  OldBlock v4Frame = block(4);
  v4Frame.frameColorType = TGraphAnnotColorTypes::gab_Transparent;
  OldBlock wide = block(5);
  // Outside the range 0 to 2: 3.5 is read as 2.0, and the -1 below as 0.0.
  wide.relW = 3.5;
  OldBlock negative = block(5);
  negative.relW = -1.0;
  OldBlock otherSignature = block(2);
  otherSignature.signature = "Mertan TuroEditor 000 2.000";
  OldBlock lowerCase = block(2);
  // The signature is compared without regard to letter case, so this block keeps its rich text,
  // while the different signature above loses it.
  lowerCase.signature = "mertan turoeditor 000 1.000";
  OldBlock windowsDocument = block(5);
  windowsDocument.rich = {'-', '8', ' ', '1', ' ', '1', 0x0D, 0x0A};  // another program's format
  OldBlock damaged = block(5);
  // Three bytes are cut off before the size is written, so size and data agree and the stream
  // itself is intact. Just the decoding of the rich text fails, which drops that text instead of
  // raising an error.
  damaged.rich = std::vector<uint8_t>(kept.begin(), kept.end() - 3);
  // The v1 blocks are left out because that version has no rich-text part; the last two cases
  // bring bytes of their own.
  for (OldBlock* b : {&otherSignature, &lowerCase, &v3NoFrame, &v4Frame, &wide, &negative}) b->rich = kept;
  const Case cases[] = {
      {"v1 transparent", v1Transparent, TGraphAnnotColorTypes::gab_Transparent, TGraphAnnotColorTypes::gab_Individual,
       0.2, true},
      {"v1 as graph", block(1), TGraphAnnotColorTypes::gab_AsGraph, TGraphAnnotColorTypes::gab_Individual, 0.2, true},
      {"v1 individual", v1Individual, TGraphAnnotColorTypes::gab_Individual, TGraphAnnotColorTypes::gab_Individual, 0.2,
       true},
      {"v3 without frame", v3NoFrame, TGraphAnnotColorTypes::gab_AsGraph, TGraphAnnotColorTypes::gab_Transparent, 0.2,
       true},
      {"v4 keeps its frame type", v4Frame, TGraphAnnotColorTypes::gab_AsGraph, TGraphAnnotColorTypes::gab_Transparent,
       0.2, true},
      {"width 3.5", wide, TGraphAnnotColorTypes::gab_AsGraph, TGraphAnnotColorTypes::gab_AsGraph, 2.0, true},
      {"width -1", negative, TGraphAnnotColorTypes::gab_AsGraph, TGraphAnnotColorTypes::gab_AsGraph, 0.0, true},
      {"another signature", otherSignature, TGraphAnnotColorTypes::gab_AsGraph, TGraphAnnotColorTypes::gab_Individual,
       0.2, false},
      {"signature in other letter case", lowerCase, TGraphAnnotColorTypes::gab_AsGraph,
       TGraphAnnotColorTypes::gab_Individual, 0.2, true},
      {"another program's document", windowsDocument, TGraphAnnotColorTypes::gab_AsGraph,
       TGraphAnnotColorTypes::gab_AsGraph, 0.2, false},
      {"a damaged rich-text block", damaged, TGraphAnnotColorTypes::gab_AsGraph, TGraphAnnotColorTypes::gab_AsGraph,
       0.2, false},
  };
  for (const Case& c : cases) {
    TAnnotParamClass p("");
    // Both fields are filled before reading, so that the cases can tell a value left alone from
    // one that the reader set.
    p.FFrameColorType = TGraphAnnotColorTypes::gab_Transparent;  // what a block below v4 without a frame keeps
    p.FTextRVFStream = kept;                                     // what a v1 block keeps
    ReadInto(p, WriteOld(c.block));
    EXPECT_EQ(p.FText, "old text") << c.what;
    EXPECT_EQ(p.FBkGroundType, c.background) << c.what;
    EXPECT_EQ(p.FFrameColorType, c.frame) << c.what;
    EXPECT_EQ(p.FRelSize.W, c.relW) << c.what;
    EXPECT_EQ(p.FTextRVFStream == kept, c.richKept) << c.what;
    if (!c.richKept) {
      EXPECT_TRUE(p.FTextRVFStream.empty()) << c.what;
      // The annotation shows the plain text as one item in text style 0.
      RtDocument doc;
      p.RichView_GetRTF(doc);
      const platform::RtContent shown = doc.content();
      ASSERT_EQ(shown.paragraphs.size(), 1u) << c.what;
      ASSERT_EQ(shown.paragraphs[0].items.size(), 1u) << c.what;
      EXPECT_EQ(shown.paragraphs[0].items[0].text, "old text") << c.what;
      EXPECT_EQ(shown.paragraphs[0].items[0].textStyle, 0) << c.what;
    }
  }
}

TEST_F(AnnotParamTest, ARichTextSizeBeyondTheStreamIsABrokenStream) {
  // The block holds no rich-text bytes, so a huge, a negative and a modest size all fail to match
  // what follows. They must end in the same error rather than in a large allocation or a read past
  // the end.
  for (int32_t size : {0x7FFFFFFF, -1, 1000}) {
    OldBlock b;
    b.richSize = size;
    TAnnotParamClass p("");
    EXPECT_THROW(ReadInto(p, WriteOld(b)), EBrokenStream) << size;
  }
  // Truncated anywhere: the broken-stream error, never a crash.
  const std::vector<uint8_t> good = Written(TAnnotParamClass("abc"));
  // Runs through each proper prefix of a valid block, from no bytes at all to one byte short.
  for (size_t n = 0; n < good.size(); ++n) {
    TAnnotParamClass p("");
    EXPECT_THROW(ReadInto(p, std::vector<uint8_t>(good.begin(), good.begin() + static_cast<ptrdiff_t>(n))),
                 EBrokenStream)
        << n;
  }
}

TEST_F(AnnotParamTest, AssignCompareTakesOverOnlyWhatStillEqualsTheOldStyle) {
  // Both styles start out equal, so the fields set on the new one below are the differences to
  // take over.
  TAnnotParamClass oldStyle("");
  TAnnotParamClass newStyle("");
  newStyle.FTextFontName = "New";
  newStyle.FTextSize = 150;
  newStyle.FFrameWidth = 4;
  newStyle.FBkColor = clRed;
  newStyle.FBkGroundType = TGraphAnnotColorTypes::gab_Individual;
  newStyle.FText = "style text";
  newStyle.FRelSize = {0.7, 0.7};
  newStyle.FStylename = "B";
  TAnnotParamClass mine("mine");
  mine.FTextSize = 80;  // the user's own
  mine.FStylename = "A";
  mine.FTextRVFStream = RichBlock("mine");
  // A field takes the new style's value where it still equals the old style's. The font name was
  // untouched and becomes "New"; the size 80 differs from the old one and stays.
  mine.Assign_Compare(newStyle, oldStyle, true);
  EXPECT_EQ(mine.FTextFontName, "New");
  EXPECT_EQ(mine.FTextSize, 80);
  EXPECT_EQ(mine.FFrameWidth, 4);
  EXPECT_EQ(mine.FBkColor, clRed);
  EXPECT_EQ(mine.FBkGroundType, TGraphAnnotColorTypes::gab_Individual);
  EXPECT_EQ(mine.FText, "mine");
  EXPECT_EQ(mine.FTextRVFStream, RichBlock("mine"));
  // The size still equals the old style's 0.2 by 0.2 and is kept all the same: the size on the
  // plot does not belong to a style.
  EXPECT_EQ(mine.FRelSize, (T2DimRec{0.2, 0.2}));
  EXPECT_EQ(mine.FStylename, "A");
  // Assign copies everything.
  TAnnotParamClass copy("");
  copy.Assign(mine);
  // Comparing the written blocks covers the streamed fields without naming them one by one.
  EXPECT_EQ(Written(copy), Written(mine));
}

TEST_F(AnnotParamTest, BackgroundColour) {
  FakeGraphControl graph;
  TAnnotParamClass p("");
  // A new object follows the graph, which is asked for the colour of its plot rectangle. With no
  // graph to ask, white takes its place.
  EXPECT_EQ(p.Get_BkGroundColor(&graph), graph.background);
  EXPECT_EQ(graph.asked, TGraphBkGroundTypes::gbk_GraphRect);
  EXPECT_EQ(p.Get_BkGroundColor(nullptr), clWhite);
  p.FBkGroundType = TGraphAnnotColorTypes::gab_Individual;
  // An individual colour that is not set also falls back to white.
  p.FBkColor = clNone;
  EXPECT_EQ(p.Get_BkGroundColor(&graph), clWhite);
  p.FBkColor = clAqua;
  EXPECT_EQ(p.Get_BkGroundColor(&graph), clAqua);
  p.FBkGroundType = TGraphAnnotColorTypes::gab_Transparent;
  // Even a transparent annotation reports its stored colour, here without a graph.
  EXPECT_EQ(p.Get_BkGroundColor(nullptr), clAqua);
  EXPECT_TRUE(p.IsTransparent());
  p.FFrameStyleType = rst_Circle;
  EXPECT_TRUE(p.IsIsometric());
}

TEST_F(AnnotParamTest, FormatTextSetsOneParagraphStyleTheFontAndTheSize) {
  platform::RtContent c = richtexttest::SampleContent();
  c.styles.textStyles.push_back(c.styles.textStyles[0]);
  // The sample's last style is copied to index 3 from style 0; no text item uses it, so formatting
  // should remove it and leave three.
  c.styles.textStyles[3].name = "Unused";
  // A style with the symbol character set has to keep its face, because its characters would show
  // other glyphs in a text font.
  c.styles.textStyles[2].charset = platform::kRtCharsetSymbol;
  c.styles.textStyles[2].face = "Symbol";
  RtDocument doc;
  doc.setContent(c);
  FakeGraphControl graph;
  TAnnotParamClass p("");
  p.FTextHAlign = gha_Right;
  p.FTextVAlign = gva_Bottom;
  // 1 % of 8 points is 0.08, far too small to draw, so the result is held at the minimum of 2
  // points.
  p.FTextSize = 1;
  p.RichView_FormatText(doc, &graph, false, true);
  const platform::RtStyleSheet& s = doc.styles();
  ASSERT_EQ(s.paraStyles.size(), 1u);
  EXPECT_EQ(s.paraStyles[0].name, "MTAnnot");
  EXPECT_EQ(s.paraStyles[0].alignment, platform::RtAlignment::Right);
  EXPECT_EQ(s.paraStyles[0].background, clNone);
  EXPECT_EQ(s.paraStyles[0].defaultTextStyle, 0);
  EXPECT_EQ(s.textStyles.size(), 3u);                                                    // the unused one is gone
  for (const platform::RtTextStyle& t : s.textStyles) EXPECT_EQ(t.size, 2.0) << t.name;  // 1 % of 8 points
  EXPECT_EQ(s.textStyles[0].face, "DejaVu Serif");
  EXPECT_EQ(s.textStyles[2].face, "Symbol");
  EXPECT_EQ(s.background, graph.background);
  EXPECT_EQ(doc.boxAlign(), platform::RtBoxAlign::Bottom);
  // With a single paragraph style left, an index other than 0 would point past the end of the
  // list.
  for (const platform::RtParagraph& para : doc.content().paragraphs) EXPECT_EQ(para.paraStyle, 0);
  // Shows that the alignment also reached the Qt text document; the mask removes the vertical
  // flags before the comparison.
  EXPECT_EQ(doc.textDocument().lastBlock().blockFormat().alignment() & Qt::AlignHorizontal_Mask, Qt::AlignRight);

  struct Case {
    bool withGraph;
    bool forEditor;
    int32_t textSize;
    bool indivFont;
    const char* fontName;
    double size;
    const char* face;
  };
  const Case cases[] = {
      {true, true, 150, false, "", 15.0, "DejaVu Serif"},   // 150 % of the nominal 10
      {true, false, 150, false, "", 12.0, "DejaVu Serif"},  // 150 % of the number font's 8
      {false, false, 150, false, "", 12.0, "Verdana"},      // 150 % of 8
      {false, true, 125, false, "", 10.0, "Verdana"},       // round(10) for 125 % of 8
      {true, false, 100, true, "DejaVu Sans", 8.0, "DejaVu Sans"},
      {true, false, 100, true, "", 8.0, "DejaVu Serif"},  // an empty individual name takes the graph's
  };
  for (const Case& k : cases) {
    TAnnotParamClass q("");
    q.FTextSize = k.textSize;
    q.FTextIndivFont = k.indivFont;
    q.FTextFontName = k.fontName;
    RtDocument d;
    // Lime is used by none of the other sources, so finding it as the background proves that the
    // editor case takes the control's colour.
    d.setControlColor(clLime);
    q.RichView_GetRTF(d);
    // The editor works from the nominal size and the drawing from the number font; with no graph
    // both start from 8 points and from Verdana.
    q.RichView_FormatText(d, k.withGraph ? &graph : nullptr, k.forEditor, false);
    EXPECT_EQ(d.styles().textStyles[0].size, k.size) << k.textSize << " " << k.withGraph << k.forEditor;
    EXPECT_EQ(d.styles().textStyles[0].face, k.face) << k.textSize << " " << k.withGraph << k.forEditor;
    EXPECT_EQ(d.styles().background, k.forEditor ? clLime : k.withGraph ? graph.background : clWhite);
  }
}

TEST_F(AnnotParamTest, NonLatinTextSurvivesStreamPlainTextAndRtf) {
  const std::string text = richtexttest::kNonLatin;
  RtDocument doc;
  doc.addText(text, 0, "", false, 0);
  // The true argument starts a new paragraph, which the plain text shows as a line break of
  // "\r\n".
  doc.addText(text, 0, "", true, 0);
  TAnnotParamClass p("");
  p.RichView_SetRTF(doc);
  EXPECT_EQ(p.FText, text + "\r\n" + text);
  TAnnotParamClass back("");
  ReadInto(back, Written(p));
  EXPECT_EQ(back.FText, p.FText);
  RtDocument shown;
  back.RichView_GetRTF(shown);
  EXPECT_EQ(shown.plainText(), p.FText);
  const std::optional<platform::RtContent> rtf = platform::ReadRtf(shown.saveRtf());
  // The RTF reader returns an empty optional when it cannot read the text, so this has to hold
  // before the result is used.
  ASSERT_TRUE(rtf);
  EXPECT_EQ(rtf->plainText(), p.FText);
}

TEST_F(AnnotParamTest, SaveLoadSaveIsByteIdentical) {
  RtDocument doc;
  doc.setContent(richtexttest::SampleContent());
  TAnnotParamClass p("");
  p.RichView_SetRTF(doc);
  const std::vector<uint8_t> first = Written(p);
  TAnnotParamClass loaded("");
  ReadInto(loaded, first);
  RtDocument again;
  loaded.RichView_GetRTF(again);
  EXPECT_EQ(again.content(), doc.content());
  // Sends the loaded text through a document once more, so the bytes must also survive decoding
  // and encoding, not just being copied.
  loaded.RichView_SetRTF(again);
  EXPECT_EQ(Written(loaded), first);
}

}  // namespace annot_utils_test
