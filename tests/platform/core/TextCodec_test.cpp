/*
 * Checks the conversions between UTF-8, Windows-1252 and UTF-16 and the comparisons that ignore
 * ASCII case. Most expectations are fixed byte strings; the Windows-1252 table is instead compared
 * with the output of the external iconv program. Broken input is expected to give replacement
 * text, not an error.
 */
#include "TextCodec.h"

#include <gtest/gtest.h>

#include <cstdio>
#include <string>

#include "OutsidePrograms.h"

TEST(TextCodec, ValidUtf8IsKeptAndBrokenBytesAreWindows1252) {
  struct Case {
    std::string in, out;
  };
  const Case cases[] = {
      {"plain", "plain"},
      {"\xC3\xA9", "\xC3\xA9"},  // é as UTF-8
      {"\xE9", "\xC3\xA9"},      // é as Windows-1252
      {"\x80", "\xE2\x82\xAC"},  // euro sign
      {"\xB0"
       "C",
       "\xC2\xB0"
       "C"},                                             // degree sign
      {"\xC0\xAF", "\xC3\x80\xC2\xAF"},                  // overlong form of '/'
      {"\xED\xA0\x80", "\xC3\xAD\xC2\xA0\xE2\x82\xAC"},  // surrogate
      {"a\xF0\x9F\x98\x80"
       "b",
       "a\xF0\x9F\x98\x80"
       "b"},
  };
  for (const Case& c : cases) {
    EXPECT_EQ(platform::DecodeText8(c.in), c.out) << c.in;
    // Behind and before runs of ASCII of every length around the eight bytes read at once.
    for (std::size_t k = 0; k <= 9; ++k) {
      const std::string pad(k, 'x');
      EXPECT_EQ(platform::DecodeText8(pad + c.in + pad), pad + c.out + pad) << k << " " << c.in;
      // A case whose output equals its input is one that was valid UTF-8, so the table needs no
      // separate flag.
      EXPECT_EQ(platform::IsValidUtf8(pad + c.in + pad), c.in == c.out) << k << " " << c.in;
    }
  }
  EXPECT_TRUE(platform::IsValidUtf8("\xC3\xA9"));
  EXPECT_FALSE(platform::IsValidUtf8("\xE9"));
}

TEST(TextCodec, Windows1252TableAgreesWithIconv) {
  // glibc iconv leaves the five undefined bytes out; they map to the C1 code points of the same value.
  std::string input;
  std::string expected;
  for (int b = 0x80; b <= 0xFF; ++b) {
    if (b == 0x81 || b == 0x8D || b == 0x8F || b == 0x90 || b == 0x9D) {
      EXPECT_EQ(platform::Windows1252ToCodePoint(static_cast<unsigned char>(b)), static_cast<char32_t>(b));
      continue;
    }
    input += static_cast<char>(b);
    input += '\n';
  }
  const std::string path = testing::TempDir() + "cp1252_bytes.txt";
  {
    FILE* f = std::fopen(path.c_str(), "wb");
    ASSERT_NE(f, nullptr);
    std::fwrite(input.data(), 1, input.size(), f);
    std::fclose(f);
  }
  // popen starts a shell, so it can succeed even when the program is missing; empty output is what
  // reveals that.
  FILE* p = ::popen((std::string(outside::kIconv.name) + " -f CP1252 -t UTF-8 " + path).c_str(), "r");
  ASSERT_NE(p, nullptr);
  std::string converted;
  char buf[4096];
  std::size_t n = 0;
  while ((n = std::fread(buf, 1, sizeof buf, p)) > 0) converted.append(buf, n);
  ::pclose(p);
  std::remove(path.c_str());
  ASSERT_FALSE(converted.empty()) << outside::Missing(outside::kIconv);
  EXPECT_EQ(platform::Windows1252ToUtf8(input), converted);
}

TEST(TextCodec, Utf8ToWindows1252ReplacesWhatTheCodePageLacks) {
  // The degree and euro signs have Windows-1252 bytes, B0 and 80; the Chinese character has none
  // and becomes a question mark.
  EXPECT_EQ(platform::Utf8ToWindows1252("\xC2\xB0 \xE2\x82\xAC \xE4\xB8\xAD"), "\xB0 \x80 ?");
  // The letter a, the two-byte sequence and the stray E9 byte count as one each, which gives 3.
  EXPECT_EQ(platform::CodePointCount("a\xC3\xA9\xE9"), 3u);
}

TEST(TextCodec, CaseFoldingIsAsciiOnly) {
  EXPECT_TRUE(platform::EqualsIgnoreAsciiCase("Hint Forms", "HINT forms"));
  // These are the small and capital e with acute accent, which count as different because folding
  // stops at ASCII.
  EXPECT_FALSE(platform::EqualsIgnoreAsciiCase("\xC3\xA9", "\xC3\x89"));
  EXPECT_LT(platform::CompareIgnoreAsciiCase("abc", "ABD"), 0);
  EXPECT_EQ(platform::CompareIgnoreAsciiCase("ABC", "abc"), 0);
}

TEST(TextCodec, Utf16InBothByteOrdersWithSurrogates) {
  struct Case {
    std::string bytes;
    bool bigEndian;
    std::string utf8;
  };
  // The lengths are given because the texts hold zero bytes, at which a plain C string would end.
  // In the surrogate pair, 3D D8 00 DE is D83D DE00 in little-endian order: 10000 + (3D shifted
  // left by 10) + 200 gives 1F600, all in hexadecimal.
  const Case cases[] = {
      {std::string("A\0\xE9\0", 4), false, "A\xC3\xA9"},
      {std::string("\0A\0\xE9", 4), true, "A\xC3\xA9"},
      {std::string("\x3D\xD8\x00\xDE", 4), false, "\xF0\x9F\x98\x80"},          // U+1F600 as a surrogate pair
      {std::string("\x3D\xD8\x41\x00", 4), false, "\xEF\xBF\xBD\x41"},          // high surrogate without its pair
      {std::string("\x00\xDE\x3D\xD8", 4), false, "\xEF\xBF\xBD\xEF\xBF\xBD"},  // pair in the wrong order
      {std::string("A\0B", 3), false, "A"},                                     // odd last byte
  };
  for (const Case& c : cases) EXPECT_EQ(platform::Utf16ToUtf8(c.bytes, c.bigEndian), c.utf8);
}
