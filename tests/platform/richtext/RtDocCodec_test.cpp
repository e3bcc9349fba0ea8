/*
 * Checks the binary form of rich-text documents, written by EncodeRtDoc and read by DecodeRtDoc,
 * and the rules of the content it stores. HandBlock builds a block without the encoder, so a
 * mistake made alike in writing and reading would still show. A richer sample is used for the
 * round trip, and damaged copies of it must be refused with an error text. The last tests cover
 * normalising, the tags of curve symbols and plain text.
 */
#include "RtDocCodec.h"

#include <gtest/gtest.h>

#include <cstring>
#include <functional>
#include <string>
#include <vector>

#include "../gui/GuiTestApp.h"
#include "RichTextTestSupport.h"

namespace platform {
namespace {

// memcpy keeps the machine's own byte order: on a little-endian one, 1 becomes the bytes 01 00 00
// 00.
std::vector<uint8_t> Le32(int32_t v) {
  std::vector<uint8_t> out(4);
  std::memcpy(out.data(), &v, 4);
  return out;
}

void Append(std::vector<uint8_t>& out, const std::vector<uint8_t>& more) {
  out.insert(out.end(), more.begin(), more.end());
}

// A block written field by field from the layout: one text style, one paragraph style, one paragraph with one
// text item.  textStyleIndex, paraStyleIndex and alignment can be chosen; the rest are fixed values.
std::vector<uint8_t> HandBlock(int32_t itemTextStyle, int32_t paraStyle, int32_t alignment) {
  // Strings are stored as a 32-bit byte count and then the bytes without a terminator, so "abc"
  // takes 7 bytes.
  const auto str = [](const std::string& s) {
    std::vector<uint8_t> out = Le32(static_cast<int32_t>(s.size()));
    out.insert(out.end(), s.begin(), s.end());
    return out;
  };
  std::vector<uint8_t> b{'V', 'R', 'T', 'D'};
  Append(b, Le32(1));
  Append(b, Le32(clWhite));
  Append(b, Le32(1));  // text styles
  Append(b, str("Normal text"));
  Append(b, str("Verdana"));
  const double size = 12.0;
  const auto* raw = reinterpret_cast<const uint8_t*>(&size);
  // The font size goes in as the eight raw bytes of the double.
  b.insert(b.end(), raw, raw + 8);
  Append(b, Le32(kRtStyleBold | kRtStyleUnderline));
  Append(b, Le32(clBlue));
  Append(b, Le32(clNone));
  Append(b, Le32(kRtCharsetDefault));
  // This field is a single byte, where the numbers before it take four.
  b.push_back(1);
  Append(b, Le32(1));  // paragraph styles
  Append(b, str("Normal"));
  // The first value is the alignment. The others all differ, so that a swapped field shows: 3 must
  // come back as the left indent, 7 as the space after and 120 as the line spacing.
  for (int32_t v : {alignment, 3, 4, 5, 6, 7, 120}) Append(b, Le32(v));
  Append(b, Le32(clNone));
  Append(b, Le32(0));
  Append(b, Le32(1));  // paragraphs
  // A paragraph is its style index and item count. A text item then follows as kind 0, text, text
  // style index and tag.
  Append(b, Le32(paraStyle));
  Append(b, Le32(1));
  Append(b, Le32(0));
  Append(b, str("abc"));
  Append(b, Le32(itemTextStyle));
  Append(b, str("t"));
  return b;
}

TEST(RtDocCodec, BlockWrittenByTheLayoutReadsFieldByField) {
  const std::optional<RtContent> c = DecodeRtDoc(HandBlock(0, 0, 2));
  ASSERT_TRUE(c);
  EXPECT_EQ(c->styles.background, clWhite);
  ASSERT_EQ(c->styles.textStyles.size(), 1u);
  const RtTextStyle& t = c->styles.textStyles[0];
  EXPECT_EQ(t.face, "Verdana");
  EXPECT_EQ(t.size, 12.0);
  EXPECT_TRUE(t.bold && t.underline && !t.italic && !t.strikeOut);
  EXPECT_EQ(t.color, clBlue);
  EXPECT_EQ(t.background, clNone);
  const RtParaStyle& p = c->styles.paraStyles.at(0);
  EXPECT_EQ(p.alignment, RtAlignment::Center);
  EXPECT_EQ(p.leftIndent, 3);
  EXPECT_EQ(p.spaceAfter, 7);
  EXPECT_EQ(p.lineSpacing, 120);
  ASSERT_EQ(c->paragraphs.size(), 1u);
  ASSERT_EQ(c->paragraphs[0].items.size(), 1u);
  EXPECT_EQ(c->paragraphs[0].items[0].text, "abc");
  EXPECT_EQ(c->paragraphs[0].items[0].tag, "t");
  // Our writer gives the same bytes back.
  EXPECT_EQ(EncodeRtDoc(*c), HandBlock(0, 0, 2));
}

TEST(RtDocCodec, UnknownIndicesAndOrdinalsReadAsTheFirst) {
  // Style index 7, style index -3 and alignment 9 are out of range, yet the block is accepted and
  // each reads as 0. Bad counts and item kinds, in contrast, make the whole block fail.
  const std::optional<RtContent> c = DecodeRtDoc(HandBlock(7, -3, 9));
  ASSERT_TRUE(c);
  EXPECT_EQ(c->paragraphs[0].items[0].textStyle, 0);
  EXPECT_EQ(c->paragraphs[0].paraStyle, 0);
  EXPECT_EQ(c->styles.paraStyles[0].alignment, RtAlignment::Left);
}

TEST(RtDocCodec, SampleRoundTripsByteForByte) {
  // The sample encodes a PNG through Qt, so the application has to exist first.
  GuiTestApp();
  RtContent sample = richtexttest::SampleContent();
  // Decoding returns content in its normalised form, so the sample is brought to that form before
  // the two are compared.
  sample.normalize();
  const std::vector<uint8_t> bytes = EncodeRtDoc(sample);
  const std::optional<RtContent> back = DecodeRtDoc(bytes);
  ASSERT_TRUE(back);
  EXPECT_EQ(*back, sample);
  EXPECT_EQ(EncodeRtDoc(*back), bytes);
}

TEST(RtDocCodec, DamagedBlocksAreRefused) {
  GuiTestApp();
  const std::vector<uint8_t> good = EncodeRtDoc(richtexttest::SampleContent());
  // Offset of the text-style count: magic, version, background.
  constexpr size_t kTextCount = 12;
  struct Case {
    const char* what;
    std::function<void(std::vector<uint8_t>&)> damage;
  };
  // Each entry spoils one spot of a valid block. The sample has three text styles, so a count of 4
  // makes the decoder take the paragraph styles for a fourth one. The four bytes after the count
  // are the length of the first style's name, which is the string sent past the end.
  const Case cases[] = {
      {"another format (no magic)", [](std::vector<uint8_t>& b) { b[0] = 'X'; }},
      {"a newer version", [](std::vector<uint8_t>& b) { b[4] = 2; }},
      {"a negative count", [](std::vector<uint8_t>& b) { std::memcpy(&b[kTextCount], Le32(-1).data(), 4); }},
      {"a huge count", [](std::vector<uint8_t>& b) { std::memcpy(&b[kTextCount], Le32(0x7FFFFFFF).data(), 4); }},
      {"one count too many", [](std::vector<uint8_t>& b) { b[kTextCount] = 4; }},
      {"a string past the end",
       [](std::vector<uint8_t>& b) { std::memcpy(&b[kTextCount + 4], Le32(1 << 30).data(), 4); }},
      {"an item of kind 5",
       [](std::vector<uint8_t>& b) {
         // The first item follows the last paragraph style: find "Level " and step back over kind and length.
         const std::string mark = "Level ";
         // The first match is the item's text, since no style name or font face stored before it
         // contains "Level ".
         const auto at = std::search(b.begin(), b.end(), mark.begin(), mark.end());
         // Stops the lambda before it would write eight bytes ahead of a position that was not
         // found.
         ASSERT_NE(at, b.end());
         *(at - 8) = 5;
       }},
      {"the last byte missing", [](std::vector<uint8_t>& b) { b.pop_back(); }},
      {"only the magic", [](std::vector<uint8_t>& b) { b.resize(4); }},
  };
  for (const Case& c : cases) {
    // Each case damages its own copy, so the faults do not add up.
    std::vector<uint8_t> bytes = good;
    c.damage(bytes);
    std::string error;
    EXPECT_FALSE(DecodeRtDoc(bytes, &error)) << c.what;
    EXPECT_FALSE(error.empty()) << c.what;
  }
  // Every truncation fails without a crash.
  for (size_t n = 0; n < good.size(); ++n) {
    // The span shows the decoder the first n bytes. The full length is left out because that block
    // is valid.
    EXPECT_FALSE(DecodeRtDoc(std::span<const uint8_t>(good.data(), n))) << n;
  }
}

TEST(RtDocCodec, ContentNormalisesToTheStoredForm) {
  RtContent c;
  c.paragraphs.resize(1);
  // Index 4 has no paragraph style behind it, and neither has text style 9 below. Both are
  // expected to become 0.
  c.paragraphs[0].paraStyle = 4;
  c.paragraphs[0].items = {richtexttest::Text("a", 0),
                           richtexttest::Text("", 0),
                           richtexttest::Text("b", 0),
                           richtexttest::Text(kCurveSymbolText, 0, "cdid = 1"),
                           richtexttest::Text(kCurveSymbolText, 0, "cdid = 1"),
                           richtexttest::Text("c", 9)};
  c.normalize();
  // Six items become four: "a", the empty one and "b" share a style and merge, both symbols stay,
  // and "c" follows them.
  ASSERT_EQ(c.paragraphs[0].items.size(), 4u);
  EXPECT_EQ(c.paragraphs[0].paraStyle, 0);
  EXPECT_EQ(c.paragraphs[0].items[0].text, "ab");  // joined
  EXPECT_TRUE(IsCurveSymbolItem(c.paragraphs[0].items[1]));
  EXPECT_TRUE(IsCurveSymbolItem(c.paragraphs[0].items[2]));  // symbols stay apart
  EXPECT_EQ(c.paragraphs[0].items[3].textStyle, 0);
}

TEST(RtContent, CurveSymbolTags) {
  struct Case {
    const char* tag;
    bool symbol;
    const char* idText;
    std::optional<int64_t> id;
  };
  // The part before the first "=" decides whether a tag is a symbol, ignoring case and surrounding
  // blanks. The rest is the id text, so "CDID=12=3" yields "12=3". A number comes back just when
  // that whole text is one, which is why this tag and "CDID=abc" are symbols without an id.
  const Case cases[] = {
      {"cdid = 42", true, "42", 42},
      {"CDID=7", true, "7", 7},
      {" Cdid =-9223372036854775808 ", true, "-9223372036854775808", INT64_MIN},
      {"CDID42", false, "", std::nullopt},
      {"CDID=", true, "", std::nullopt},
      {"CDID=abc", true, "abc", std::nullopt},
      {"CDID=12=3", true, "12=3", std::nullopt},
      {"CDIDX=1", false, "", std::nullopt},
      {"", false, "", std::nullopt},
  };
  for (const Case& c : cases) {
    std::string idText;
    EXPECT_EQ(IsCurveSymbolTag(c.tag, &idText), c.symbol) << c.tag;
    // For tags that are not symbols the test leaves open what idText holds.
    if (c.symbol) {
      EXPECT_EQ(idText, c.idText) << c.tag;
    }
    EXPECT_EQ(CurveSymbolId(c.tag), c.id) << c.tag;
  }
  EXPECT_EQ(MakeCurveSymbolTag(-5), "CDID=-5");
}

TEST(RtContent, PlainTextJoinsParagraphsByCrLfAndKeepsEveryCharacter) {
  GuiTestApp();
  const RtContent c = richtexttest::SampleContent();
  // The symbol counts as its five underscores and the picture adds nothing. The line break stands
  // between the paragraphs, with none after the last.
  EXPECT_EQ(c.plainText(), std::string("Level _____ ") + richtexttest::kNonLatin + "\r\n see {note}\\");
}

}  // namespace
}  // namespace platform
