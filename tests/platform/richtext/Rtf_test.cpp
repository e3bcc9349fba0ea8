/*
 * Checks the RTF writer and reader against each other and against hand-written RTF. Round trips go
 * from an RtContent through WriteRtf and ReadRtf and compare styles, items and picture bytes,
 * while other tests look for expected control words in the output or feed the reader input of
 * other writers. ReadRtf returns an empty optional when it refuses its input and can give the
 * reason through an error string.
 */
#include "Rtf.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "../gui/GuiTestApp.h"
#include "RecordingCanvas.h"
#include "RichTextTestSupport.h"

namespace platform {
namespace {

using richtexttest::SampleContent;

// The sample as RTF gives it back: tags and picture names are not part of RTF, so the symbol comes back as plain
// "_____".
RtContent AsRtfKeepsIt(RtContent c) {
  for (RtParagraph& p : c.paragraphs) {
    for (RtItem& item : p.items) {
      item.tag.clear();
      item.picture.name.clear();
    }
  }
  // Has to follow the clearing, so that items are normalised as the reader sees them, without
  // tags. The parameter is a copy, so the caller's sample keeps its tags and names.
  c.normalize();
  return c;
}

// Flattens content for comparison: paragraphs "a" and a picture give "a|[pic]|", and an empty
// paragraph leaves a lone "|".
std::string Texts(const RtContent& c) {
  std::string out;
  for (const RtParagraph& p : c.paragraphs) {
    for (const RtItem& item : p.items) out += item.kind == RtItemKind::Text ? item.text : "[pic]";
    out += "|";
  }
  return out;
}

TEST(Rtf, OurReaderReadsOurWriterBackToTheSameTextAndStyles) {
  GuiTestApp();
  const RtContent sample = SampleContent();
  const std::string rtf = WriteRtf(sample);
  std::string error;
  const std::optional<RtContent> back = ReadRtf(rtf, &error);
  ASSERT_TRUE(back) << error;
  const RtContent expected = AsRtfKeepsIt(sample);
  // Items refer to styles by index, so equal paragraphs prove equal formatting only if the style
  // tables match too.
  EXPECT_EQ(back->styles.textStyles, expected.styles.textStyles);
  EXPECT_EQ(back->styles.paraStyles, expected.styles.paraStyles);
  EXPECT_EQ(back->paragraphs, expected.paragraphs);
  // Written again, it is the RTF of what was read.
  EXPECT_EQ(WriteRtf(*back), WriteRtf(expected));
}

TEST(Rtf, WriterUsesTheSubsetsWords) {
  GuiTestApp();
  const std::string rtf = WriteRtf(SampleContent());
  // rfind with position 0 can match only at the start, which makes this a prefix test.
  EXPECT_EQ(rtf.rfind("{\\rtf1\\ansi\\ansicpg1252\\deff0\\uc1", 0), 0u);
  for (const char* word : {"{\\fonttbl{\\f0\\fnil\\fcharset1 DejaVu Sans;}}", "{\\colortbl;", "{\\stylesheet",
                           "{\\*\\cs2\\additive\\f0\\fs20", " Normal text;}", "\\shidden",
                           "\\pard\\plain\\s1\\qr\\li150", "\\fi-75", "\\sl360\\slmult1", "\\qc", "\\fs19", "\\b",
                           "\\highlight", "\\u937\\'3f", "\\u1046\\'3f", "\\{note\\}\\\\", "{\\pict\\pngblip\n"}) {
    EXPECT_NE(rtf.find(word), std::string::npos) << word;
  }
  EXPECT_EQ(rtf.back(), '}');
}

TEST(Rtf, ItemHookReplacesAnItemsOutput) {
  GuiTestApp();
  RtfWriteOptions options;
  options.itemHook = [](const RtItem& item) -> std::optional<std::string> {
    if (IsCurveSymbolItem(item)) return std::string("{\\b SYMBOL}");
    // An empty optional leaves the item to the writer's normal output.
    return std::nullopt;
  };
  const std::string rtf = WriteRtf(SampleContent(), options);
  EXPECT_NE(rtf.find("{\\b SYMBOL}"), std::string::npos);
  // The hook's text must stand in place of the symbol's underscores, not beside them.
  EXPECT_EQ(rtf.find("_____"), std::string::npos);
}

TEST(Rtf, ReaderTakesWhatOtherWritersWrite) {
  struct Case {
    const char* rtf;
    const char* texts;  // items of each paragraph, paragraphs ended by '|'
  };
  const Case cases[] = {
      {R"({\rtf1 plain\par second})", "plain|second|"},
      {R"({\rtf1{\*\unknown {nested \par text} more}visible})", "visible|"},
      {R"({\rtf1{\info{\title T}{\author A}}body})", "body|"},
      {R"({\rtf1\ansi caf\'e9 \u1046?\uc0\u937 x})", "caf\xC3\xA9 \xD0\x96\xCE\xA9x|"},
      {R"({\rtf1 \u-10179?\u-8704?!})", "\xF0\x9F\x98\x80!|"},
      {R"({\rtf1 a\{b\}c\\d})", "a{b}c\\d|"},
      {R"({\rtf1 a\tab b\line c})",
       "a\tb\xE2\x80\xA8"
       "c|"},
      {R"({\rtf1 {\field{\*\fldinst HYPERLINK "x"}{\fldrslt link}} end})", "link end|"},
      {R"({\rtf1{\*\shppict{\pict\pngblip 89504e47}}{\nonshppict{\pict\wmetafile8 0100}}})", "[pic]|"},
      {R"({\rtf1 one\par\pard two\par\pard})", "one|two||"},
      {"{\\rtf1 line\r\nbreaks\\\nhere}", "linebreaks|here|"},
  };
  for (const Case& c : cases) {
    std::string error;
    const std::optional<RtContent> content = ReadRtf(c.rtf, &error);
    // An unreadable case ends the test here, whereas a wrong text below lets the remaining cases
    // run.
    ASSERT_TRUE(content) << c.rtf << ": " << error;
    EXPECT_EQ(Texts(*content), c.texts) << c.rtf;
  }
}

TEST(Rtf, ReaderMapsFormattingToStyles) {
  const std::optional<RtContent> c =
      ReadRtf(R"({\rtf1{\fonttbl{\f0 Arial;}{\f1\fcharset2 Symbol;}}{\colortbl;\red255\green0\blue0;})"
              R"(\qc\fs28 plain \b bold\b0 \cf1 red {\f1 s}\par})");
  ASSERT_TRUE(c);
  // The closing \par adds no empty paragraph when nothing follows it.
  ASSERT_EQ(c->paragraphs.size(), 1u);
  const std::vector<RtItem>& items = c->paragraphs[0].items;
  // The items are "plain ", "bold", "red " and "s", split where the formatting changes.
  ASSERT_EQ(items.size(), 4u);
  const RtTextStyle& plain = c->styles.textStyle(items[0].textStyle);
  EXPECT_EQ(plain.face, "Arial");
  EXPECT_EQ(plain.size, 14.0);
  // No \cf precedes this text, so it has the default colour. The colour table opens with an empty
  // entry 0, which makes red number 1.
  EXPECT_EQ(plain.color, clWindowText);
  EXPECT_TRUE(c->styles.textStyle(items[1].textStyle).bold);
  EXPECT_EQ(c->styles.textStyle(items[2].textStyle).color, RgbToColor(255, 0, 0));
  EXPECT_EQ(c->styles.textStyle(items[3].textStyle).charset, kRtCharsetSymbol);
  EXPECT_EQ(c->styles.paraStyle(c->paragraphs[0].paraStyle).alignment, RtAlignment::Center);
}

// A picture inside an unclosed style sheet starts the body; entries that follow it add no styles the body could
// name (they once indexed past the tables).
TEST(Rtf, StyleEntriesAfterTheBodyStartedAreIgnored) {
  const std::optional<RtContent> c =
      ReadRtf(R"({\rtf1{\stylesheet{\s0\qc Centred;}{\pict\pngblip 89504e47}{\s1\qr Right;}{\*\cs2\b Strong;}})"
              R"(\pard\s1 x{\cs2 y}\par})");
  ASSERT_TRUE(c);
  ASSERT_FALSE(c->paragraphs.empty());
  for (const RtParagraph& p : c->paragraphs) {
    EXPECT_LT(p.paraStyle, static_cast<int32_t>(c->styles.paraStyles.size()));
    for (const RtItem& item : p.items) {
      EXPECT_LT(item.textStyle, static_cast<int32_t>(c->styles.textStyles.size()));
    }
  }
}

TEST(Rtf, NestingBeyondOneHundredGroupsIsRefused) {
  // The outer "{\rtf1" group counts as one level, so the loops add depth - 1 more: depth 3 gives
  // "{\rtf1 {{x}}}".
  const auto nested = [](int depth) {
    std::string s = "{\\rtf1 ";
    for (int i = 1; i < depth; ++i) s += "{";
    s += "x";
    for (int i = 1; i < depth; ++i) s += "}";
    return s + "}";
  };
  // The limit itself is still accepted; one group more is refused.
  EXPECT_TRUE(ReadRtf(nested(kRtfMaxGroupDepth)));
  std::string error;
  EXPECT_FALSE(ReadRtf(nested(kRtfMaxGroupDepth + 1), &error));
  EXPECT_EQ(error, "groups nested too deep");
  EXPECT_FALSE(ReadRtf("plain text", &error));
  EXPECT_FALSE(ReadRtf("", &error));
}

TEST(Rtf, PicturesKeepTheirBytes) {
  GuiTestApp();
  RecordingCanvas rec(40, 20);
  rec.setBrushColor(clRed);
  rec.rectangle({2, 2, 30, 15});
  Metafile picture = rec.takeMetafile();
  picture.setEnhanced(false);
  const std::vector<uint8_t> wmf = picture.toWmf();
  // A BMP: file header, info header, 2 x 1 pixels of 24 bits.
  std::vector<uint8_t> bmp{'B', 'M', 62, 0, 0, 0, 0, 0,  0, 0, 54, 0, 0,   0, 40, 0, 0,   0, 2, 0, 0,
                           0,   1,   0,  0, 0, 1, 0, 24, 0, 0, 0,  0, 0,   8, 0,  0, 0,   0, 0, 0, 0,
                           0,   0,   0,  0, 0, 0, 0, 0,  0, 0, 0,  0, 255, 0, 0,  0, 255, 0, 0, 0};
  // Low byte of the file size: 14 + 40 bytes of headers plus one row of 6 pixel bytes padded to 8
  // make 62.
  bmp[2] = static_cast<uint8_t>(bmp.size());
  RtContent c;
  c.paragraphs.resize(1);
  for (auto [format, bytes] : {std::pair{RtPictureFormat::Png, richtexttest::PngBytes()},
                               std::pair{RtPictureFormat::Wmf, wmf}, std::pair{RtPictureFormat::Bmp, bmp}}) {
    RtItem item = richtexttest::Picture(format, bytes, "");
    item.picture.width = 40;
    item.picture.height = 20;
    c.paragraphs[0].items.push_back(item);
  }
  const std::string rtf = WriteRtf(c);
  // The WMF size is in hundredths of a millimetre at 96 pixels per inch: 40 * 2540 / 96 = 1058 and
  // 20 * 2540 / 96 = 529, rounded.
  EXPECT_NE(rtf.find("\\wmetafile8\\picw1058\\pich529"), std::string::npos);
  EXPECT_NE(rtf.find("\\dibitmap0"), std::string::npos);
  const std::optional<RtContent> back = ReadRtf(rtf);
  ASSERT_TRUE(back);
  ASSERT_EQ(back->paragraphs.at(0).items.size(), 3u);
  // Pictures are compared by index, so their order must survive as well.
  for (size_t i = 0; i < 3; ++i) {
    const RtPicture& p = back->paragraphs[0].items[i].picture;
    EXPECT_EQ(p.format, c.paragraphs[0].items[i].picture.format) << i;
    EXPECT_EQ(p.bytes, c.paragraphs[0].items[i].picture.bytes) << i;
    EXPECT_EQ(p.width, 40) << i;
    EXPECT_EQ(p.height, 20) << i;
  }
}

}  // namespace
}  // namespace platform
