/*
 * Checks the text helpers for legends, history and curve names, where a line end is the pair CR LF
 * and a missing legend falls back to a given name.
 */
#include "XG_Utils_Texts.h"

#include <gtest/gtest.h>

#include <string>

namespace {

TEST(LegendTexts, TrailingLineEnds) {
  EXPECT_TRUE(EndsWith_CRLF("A\r\n"));
  EXPECT_FALSE(EndsWith_CRLF("\n"));
  // Both characters in the wrong order do not count as a line end.
  EXPECT_FALSE(EndsWith_CRLF("A\n\r"));
  EXPECT_EQ(Assign_WithTrailingCRLF("A"), "A\r\n");
  EXPECT_EQ(Assign_WithTrailingCRLF("A\r\n"), "A\r\n");
  EXPECT_EQ(Assign_WithTrailingCRLF(""), "\r\n");
  EXPECT_EQ(Remove_TrailingCRLF("A\r\n\r\n"), "A\r\n");  // one only
  EXPECT_EQ(Remove_TrailingCRLF("A"), "A");
}

TEST(LegendTexts, OneLineLegend) {
  EXPECT_EQ(Get_LegendStrOneLine("A\r\nB\r\n", "G1"), "A; B");
  // The trailing line end is dropped rather than turned into a separator, so no "; " is left
  // behind.
  EXPECT_EQ(Get_LegendStrOneLine("A\r\n", "G1"), "A");
  EXPECT_EQ(Get_LegendStrOneLine("A\r\nB", "G1"), "A; B");
  EXPECT_EQ(Get_LegendStrOneLine("A\r\nB\r\nC", "G1"), "A; B\r\nC");  // only the first line end
  EXPECT_EQ(Get_LegendStrOneLine("", "G1"), "G1");
  EXPECT_EQ(Get_LegendStrOneLine("Plain", "G1"), "Plain");
}

TEST(LegendTexts, HistoryEntries) {
  std::string h;
  Append_HistoryStr(h, "");
  EXPECT_EQ(h, "");
  Append_HistoryStr(h, "imported");
  EXPECT_EQ(h, "imported");
  Append_HistoryStr(h, "smoothed");
  EXPECT_EQ(h, "imported\r\nsmoothed");
  Append_HistoryStr(h, std::string(1, '\0'));  // the character 0 alone clears the history
  EXPECT_EQ(h, "");
  // The explicit length 6 is needed: built from the plain literal, the string would end at the
  // leading character 0 and be empty.
  Append_HistoryStr(h, std::string("\0fresh", 6));
  EXPECT_EQ(h, "fresh");
}

TEST(LegendTexts, CurveNamesLoseSeparators) {
  EXPECT_EQ(Sanitize_CurveName("a b\tc,d.e:f;g=h"), "a_b_c_d_e_f_g_h");
  EXPECT_EQ(Sanitize_CurveName("Pegel \xC3\xA4 \xE2\x84\xA6"), "Pegel_\xC3\xA4_\xE2\x84\xA6");  // UTF-8 stays
}

}  // namespace
