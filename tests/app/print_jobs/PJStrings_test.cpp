/*
 * Checks the text print job: how it breaks lines to the page width, spreads them over pages and
 * treats form feeds. Line heights and widths are measured with StringsExtent in the job's own
 * font, so page sizes can be given as a number of lines or characters. Page size and options are
 * set before the lines; the tests then compare FormattedStrings(), LinesPerPage() and PageCount(),
 * or what Draw and Print put out.
 */
#include "PJStrings.h"

#include <gtest/gtest.h>

#include <QPrinterInfo>

#include <string>
#include <vector>

#include "PrintJobTestSupport.h"

namespace {

using StringsPrintJobTest = jobtest::PrintJobTest;

// Extent of text in the text job's font at 300 dpi.
platform::GdiSize StringsExtent(const std::string& text) {
  auto canvas = jobtest::SheetCanvas();
  platform::FontSpec font;
  font.face = kStringsJobFontName;
  font.size = kStringsJobFontSize;
  canvas->setFont(font);
  return canvas->textExtent(text);
}

// A job on a custom page of width x height printer pixels without margins.
void SetPage(TCustomStringsPrintJob& job, double width, double height) {
  job.SetPageMode(pmCustom);
  job.SetPageWidth(width);
  job.SetPageHeight(height);
}

std::vector<std::string> NumberedLines(int count) {
  std::vector<std::string> lines;
  for (int i = 0; i < count; ++i) lines.push_back("Line " + std::to_string(i));
  return lines;
}

TEST_F(StringsPrintJobTest, LinesFillThePagesOneLineHeightApart) {
  const int32_t lineHeight = StringsExtent(" ").cy;
  ASSERT_GT(lineHeight, 0);
  TStringsPrintJob job;
  // Half a line height is spare: 50 whole lines fit, and 101 lines need 50 + 50 + 1, which makes
  // three pages.
  SetPage(job, 2000, 50 * lineHeight + lineHeight / 2);
  std::vector<std::array<int32_t, 3>> progress;
  // The handler goes in before the lines, so it sees their formatting: one call per line, ending
  // with (101, 0, 101).
  job.SetOnUpdateProgress([&](TCustomPrintJob*, int32_t cur, int32_t min, int32_t max) {
    progress.push_back({cur, min, max});
  });
  job.SetStrings(NumberedLines(101));
  EXPECT_EQ(job.LinesPerPage(), 50);
  EXPECT_EQ(job.PageCount(), 3);
  ASSERT_EQ(progress.size(), 101u);
  EXPECT_EQ(progress.back(), (std::array<int32_t, 3>{101, 0, 101}));

  auto canvas = jobtest::SheetCanvas();
  job.Draw(*canvas, 2, dtMetaPreview);
  const auto texts = jobtest::CommandsOf<platform::mfc::ExtTextOut>(canvas->metafile());
  ASSERT_EQ(texts.size(), 50u);
  // The rows are spread over the whole page height, so the spare half line is shared out: with a
  // line height of 40 the page would be 2020 high and row 49 would start at 49 * 2020 / 50 = 1979,
  // not at 1960.
  const int32_t height = job.GetPageRect().Bottom - job.GetPageRect().Top;
  for (size_t k = 0; k < texts.size(); ++k) {
    EXPECT_EQ(texts[k].text, "Line " + std::to_string(50 + k));
    EXPECT_EQ(texts[k].p, (platform::GdiPoint{0, static_cast<int32_t>(k) * height / 50})) << k;
  }

  // The same lines printed: page 3 holds the last line only.
  job.Print();
  const std::vector<std::string> pages = printtest::ReadPdfPageTexts(pdfFile());
  ASSERT_EQ(pages.size(), 3u);
  EXPECT_NE(pages[1].find("Line 50"), std::string::npos) << pages[1];
  EXPECT_NE(pages[2].find("Line 100"), std::string::npos) << pages[2];
  EXPECT_EQ(pages[2].find("Line 99"), std::string::npos) << pages[2];
  const QImage printed = printtest::RenderPdfPage(pdfFile(), 40, 2);
  EXPECT_FALSE(printed.isNull());
  EXPECT_TRUE(printed.save(ScreenshotFolder() + QStringLiteral("/text_job_page2.png")));
}

TEST_F(StringsPrintJobTest, LongLinesAreCutAfterTheirLastBreakOrTheirLastFittingCharacter) {
  const int32_t width = StringsExtent("abcdefghij").cx;  // ten characters of the fixed-pitch font
  struct Case {
    std::string line;
    bool wordWrap;
    bool controlChars;
    std::vector<std::string> expected;
  };
  // The page is ten characters wide. "one two th" is cut after its last blank, which stays on the
  // first line, and "three four" fits exactly. "a,b.c;defg" is cut after ";". A piece without a
  // break is cut after ten characters. With both switches off the long line stays whole.
  const Case cases[] = {
      {"abcdefghijklmnopqrstuvwxyz", true, false, {"abcdefghij", "klmnopqrst", "uvwxyz"}},
      {"one two three four", true, false, {"one two ", "three four"}},
      {"a,b.c;defghijklmn", true, false, {"a,b.c;", "defghijklm", "n"}},
      {"abcdefghijklmnopqrstuvwxyz", false, false, {"abcdefghijklmnopqrstuvwxyz"}},
      {"abcdefghijklmnopqrstuvwxyz", false, true, {"abcdefghij", "klmnopqrst", "uvwxyz"}},
  };
  for (const Case& c : cases) {
    TStringsPrintJob job;
    SetPage(job, width, 3000);
    job.SetWordWrap(c.wordWrap);
    job.SetUseControlChars(c.controlChars);
    job.SetStrings({c.line});
    EXPECT_EQ(job.FormattedStrings(), c.expected) << c.line;
  }
}

TEST_F(StringsPrintJobTest, PagesNarrowerThanACharacterOrWithoutHeightStillEnd) {
  struct Case {
    double width;
    double height;
    std::vector<std::string> lines;
    size_t formatted;
  };
  // A line takes at least one character and a page at least one line, so formatting moves on even
  // at size 0: width 1 turns "abc" and "de" into 3 + 2 = 5 lines.
  const Case cases[] = {
      {1, 3000, {"abc", "de"}, 5},  // every character a line of its own
      {2000, 0, {"abc", "de"}, 2},  // one line per page
      {0, 0, {"abc"}, 3},
  };
  for (const Case& c : cases) {
    TStringsPrintJob job;
    SetPage(job, c.width, c.height);
    job.SetStrings(c.lines);
    EXPECT_GE(job.LinesPerPage(), 1);
    EXPECT_EQ(job.FormattedStrings().size(), c.formatted) << c.width << " x " << c.height;
    EXPECT_EQ(job.PageCount(), static_cast<int32_t>((c.formatted + job.LinesPerPage() - 1) / job.LinesPerPage()));
  }
}

TEST_F(StringsPrintJobTest, FormFeedsStartTheNextLineOnANewPage) {
  const int32_t lineHeight = StringsExtent(" ").cy;
  struct Case {
    const char* what;
    int lines;
    int feedAt;
    bool controlChars;
    int32_t pages;
    size_t formatted;
  };
  const Case cases[] = {
      {"in the last line of a page", 50, 49, true, 1, 50},
      {"in the first line of a page", 60, 50, true, 3, 50 + 50 + 9},
      {"in the middle of a page", 60, 10, true, 2, 60 + 39},
      {"without control characters", 60, 50, false, 2, 60},
  };
  for (const Case& c : cases) {
    TStringsPrintJob job;
    SetPage(job, 2000, 50 * lineHeight);
    job.SetUseControlChars(c.controlChars);
    std::vector<std::string> lines = NumberedLines(c.lines);
    lines[static_cast<size_t>(c.feedAt)] += '\f';
    job.SetStrings(lines);
    EXPECT_EQ(job.PageCount(), c.pages) << c.what;
    ASSERT_EQ(job.FormattedStrings().size(), c.formatted) << c.what;
    const std::string& fed = job.FormattedStrings()[static_cast<size_t>(c.feedAt)];
    // The character is removed when it acts as a control and stays in the text otherwise.
    EXPECT_EQ(fed.find('\f') == std::string::npos, c.controlChars) << c.what;
    if (c.controlChars && c.feedAt % 50 != 49) {
      // The rest of the fed line's page is empty, the next line opens the next page.
      const size_t nextPage = (static_cast<size_t>(c.feedAt) / 50 + 1) * 50;
      EXPECT_EQ(job.FormattedStrings()[nextPage - 1], "") << c.what;
      EXPECT_EQ(job.FormattedStrings()[nextPage], "Line " + std::to_string(c.feedAt + 1)) << c.what;
    }
  }
}

TEST_F(StringsPrintJobTest, WithoutLinesOrWithoutAPrinterThereIsOneEmptyPage) {
  for (const bool printer : {true, false}) {
    // Held by pointer because just the second pass replaces the device; declared before the job,
    // so the device lasts until the job is gone.
    std::unique_ptr<printtest::ScopedPrintDevice> none;
    if (!printer)
      none =
          std::make_unique<printtest::ScopedPrintDevice>(std::make_unique<platform::QtPrinterDevice>(QPrinterInfo()));
    TStringsPrintJob job;
    // Without a printer even 200 lines give no formatted lines and just the one page.
    job.SetStrings(printer ? std::vector<std::string>{} : NumberedLines(200));
    EXPECT_EQ(job.PageCount(), 1) << printer;
    EXPECT_TRUE(job.FormattedStrings().empty()) << printer;
    auto canvas = jobtest::SheetCanvas();
    job.Draw(*canvas, 1, dtMetaPreview);
    EXPECT_TRUE(jobtest::CommandsOf<platform::mfc::ExtTextOut>(canvas->metafile()).empty()) << printer;
  }
}

}  // namespace
