/*
 * Checks the two printed report pages: a parameter page with frequency, speaker and venue
 * sections, and a graph page with one picture in each half. SetUpReportPage gives the jobs one
 * common layout, so expected positions can be written as fixed pixels. Two tests draw a page into
 * a recording canvas and search the recorded commands through TextsOf, FindText and HasLineTo. The
 * last test strings both jobs together in a TMultiPrintJob, prints them and reads the PDF back.
 */
#include "KO_Printing.h"

#include <gtest/gtest.h>

#include <memory>
#include <string>
#include <vector>

#include "PJMulti.h"
#include "PrintJobTestSupport.h"
#include "RecordingCanvas.h"

namespace ko_printing_test {

using jobtest::CommandsOf;
using KOPrintingTest = jobtest::PrintJobTest;

// The report's page set-up: margins 20, 25, 10, 25 mm, header and footer 15 mm, relative coordinates.  On the A4
// sheet at 300 dpi the page area is (236, 472)-(2361, 3036), drawn from (0, 0).
void SetUpReportPage(TCustomPrintJob& aJob) {
  aJob.SetOptions(TJobOptionsSet{joMargins, joHeader, joFooter});
  aJob.SetMarginsUnits(unMillimeters);
  aJob.SetHeaderUnits(unMillimeters);
  aJob.SetFooterUnits(unMillimeters);
  aJob.SetMarginsError(meAutoFix);
  aJob.SetRelativeCoords(true);
  aJob.SetHeader(15.0);
  aJob.SetFooter(15.0);
  aJob.SetMargins(TMargins{20.0, 25.0, 10.0, 25.0});
  aJob.Update();
}

// The texts a picture writes, with their positions.
std::vector<platform::mfc::ExtTextOut> TextsOf(const platform::Metafile& aPicture) {
  return CommandsOf<platform::mfc::ExtTextOut>(aPicture);
}

// Only an exact match counts, blanks included, and the first of equal texts wins. The result
// points into aTexts and is nullptr when nothing matches, so the vector has to stay in a variable
// for as long as the pointer is used.
const platform::mfc::ExtTextOut* FindText(const std::vector<platform::mfc::ExtTextOut>& aTexts,
                                          const std::string& aText) {
  for (const auto& t : aTexts) {
    if (t.text == aText) return &t;
  }
  return nullptr;
}

// Compares just the x of each line's end point, so a hit says how far right a line reaches, not at
// which height it runs.
bool HasLineTo(const platform::Metafile& aPicture, int32_t aX) {
  for (const auto& l : CommandsOf<platform::mfc::LineTo>(aPicture)) {
    if (l.p.X == aX) return true;
  }
  return false;
}

// The jobs are given pointers to these lists, so the struct is declared before the jobs and
// outlives them.
struct ReportTexts {
  std::vector<std::string> band{"Band = Mid-band (250 .. 2kHz)"};
  std::vector<std::string> speaker{"Speaker type = Vantu 8", "Height = 1.00 Meter", "Inclination = 0.0 deg"};
  std::vector<std::string> venue{"Headroom = 3.0 dB",
                                 " ",
                                 "1: SPL",
                                 "  x1 = 2.00    x2 = 12.00      y1 = 1.20    y2 = 1.20 Meter",
                                 "  SPL1 = 86.00    SPL2 = 74.00 dB",
                                 " "};
};

TEST(KOPrintEntry, SplitsAtTheFirstEqualsSignKeepingTheBlanks) {
  struct Case {
    std::string entry, name, value;
  };
  // The cut is at the first "=" and nothing is trimmed: "a=b=c" gives "a" and "b=c". Without a
  // sign the whole entry is the name and the value is empty. This is why the page test looks for
  // "Band " with its trailing blank.
  const Case cases[] = {{"Band = x", "Band ", " x"},
                        {"Height = 1.00 Meter", "Height ", " 1.00 Meter"},
                        {"a=b=c", "a", "b=c"},
                        {"no sign", "no sign", ""},
                        {"", "", ""}};
  for (const Case& c : cases) {
    std::string name, value;
    Split_PrintEntry(c.entry, name, value);
    EXPECT_EQ(name, c.name) << c.entry;
    EXPECT_EQ(value, c.value) << c.entry;
  }
}

TEST_F(KOPrintingTest, ParameterPagePlacesTheSectionsByThePageWidth) {
  ReportTexts texts;
  // The order is venue, speaker, band, the reverse of the struct's; all three are pointers to the
  // same type, so a swap would still compile.
  TKOParamPrintJob job(nullptr, &texts.venue, &texts.speaker, &texts.band);
  SetUpReportPage(job);
  const TRect page = job.GetPageRect();
  ASSERT_EQ(page, (TRect{236, 472, 2361, 3036}));
  EXPECT_EQ(job.PageCount(), 1);
  auto canvas = jobtest::SheetCanvas();
  job.Draw(*canvas, 1, dtMetaPreview);
  const platform::Metafile& picture = canvas->metafile();
  const auto written = TextsOf(picture);

  // Relative coordinates: L = 0, Rt = 2125; the frequency column at (L + Rt) div 2, its values at 3/4.
  const auto* frequency = FindText(written, "Frequency");
  ASSERT_NE(frequency, nullptr);
  // The width is 2361 - 236 = 2125, so the middle is 2125 div 2 = 1062; three quarters are
  // 1593.75, rounded to 1594 for the values.
  EXPECT_EQ(frequency->p.X, 1062);
  const auto* bandName = FindText(written, "Band ");
  const auto* bandValue = FindText(written, " Mid-band (250 .. 2kHz)");
  ASSERT_NE(bandName, nullptr);
  ASSERT_NE(bandValue, nullptr);
  EXPECT_EQ(bandName->p.X, 1062);
  EXPECT_EQ(bandValue->p.X, 1594);
  EXPECT_EQ(bandValue->p.Y, bandName->p.Y);
  EXPECT_TRUE(HasLineTo(picture, 1913));
  // The column on the left: values at (L + Rt) div 4, its line to 4/10 of the width.
  const auto* speaker = FindText(written, "Speaker");
  ASSERT_NE(speaker, nullptr);
  EXPECT_EQ(speaker->p.X, 0);
  EXPECT_EQ(speaker->p.Y, frequency->p.Y) << "both sections start at the same top";
  const auto* type = FindText(written, " Vantu 8");
  ASSERT_NE(type, nullptr);
  EXPECT_EQ(type->p.X, 531);
  EXPECT_TRUE(HasLineTo(picture, 850));
  // The venue planes below the lower section (the column's three lines), over the full width, lines as given.
  const auto* venue = FindText(written, "Venue planes");
  const auto* height = FindText(written, " 1.00 Meter");
  const auto* inclination = FindText(written, " 0.0 deg");
  ASSERT_NE(venue, nullptr);
  ASSERT_NE(height, nullptr);
  ASSERT_NE(inclination, nullptr);
  // Measured from two neighbouring rows instead of being fixed, so the checks below do not depend
  // on the font's line height.
  const int32_t lh = height->p.Y - type->p.Y;
  EXPECT_GT(lh, 0);
  EXPECT_EQ(inclination->p.Y - height->p.Y, lh);
  EXPECT_EQ(venue->p.Y, inclination->p.Y + lh + 2 * lh + lh);
  EXPECT_TRUE(HasLineTo(picture, 2125));
  // The line contains "=" signs and is still found whole at x = 0, so venue lines are not split
  // into name and value as the speaker and band entries are.
  const auto* spl = FindText(written, "  SPL1 = 86.00    SPL2 = 74.00 dB");
  ASSERT_NE(spl, nullptr);
  EXPECT_EQ(spl->p.X, 0);
}

TEST_F(KOPrintingTest, GraphPageShowsEachPictureInItsHalfAndLeavesAMissingOneEmpty) {
  // The two pictures differ in shape so that each is limited by another side: in a 2125 x 1282
  // half the 4:3 contour can be at most 1282 * 4 / 3 = 1709 wide, while the 4:1 curve could fill
  // the width at a height of 531.
  platform::RecordingCanvas contourCanvas(400, 300);
  contourCanvas.rectangle(platform::GdiRect{0, 0, 400, 300});
  const platform::Metafile contour = contourCanvas.takeMetafile();
  platform::RecordingCanvas curveCanvas(800, 200);
  curveCanvas.rectangle(platform::GdiRect{0, 0, 800, 200});
  const platform::Metafile curve = curveCanvas.takeMetafile();
  // A picture without commands has to be treated like a null pointer: no frame and no caption.
  const platform::Metafile empty;

  struct Case {
    const platform::Metafile* contour;
    const platform::Metafile* curve;
    bool top, bottom;
  };
  const Case cases[] = {{&contour, &curve, true, true},
                        {&contour, nullptr, true, false},
                        {&empty, &curve, false, true},
                        {nullptr, nullptr, false, false}};
  for (const Case& c : cases) {
    // The constructor takes the curve before the contour, unlike Case.
    TKOGraphPrintJob job(nullptr, c.curve, c.contour);
    SetUpReportPage(job);
    auto canvas = jobtest::SheetCanvas();
    job.Draw(*canvas, 1, dtMetaPreview);
    const auto written = TextsOf(canvas->metafile());
    const auto frames = CommandsOf<platform::mfc::EnterPictureFrame>(canvas->metafile());
    EXPECT_EQ(FindText(written, "Side-View SPL Field") != nullptr, c.top);
    EXPECT_EQ(FindText(written, "SPL on Venue-Planes") != nullptr, c.bottom);
    ASSERT_EQ(frames.size(), static_cast<size_t>(c.top) + static_cast<size_t>(c.bottom));
    // The page area is 2125 x 2564 from (0, 0); mid = 1282.
    for (const auto& f : frames) {
      // A frame belongs to the upper half when its bottom edge does not pass the middle. A lone
      // curve picture is also the first frame, hence the c.top test below.
      const bool upper = f.dest.B <= 1282;
      const platform::Metafile& pic = upper ? contour : curve;
      EXPECT_EQ(upper, c.top && (&f == &frames.front())) << "the contour picture comes first, in the upper half";
      EXPECT_GE(f.dest.L, 0);
      EXPECT_LE(f.dest.R, 2125);
      EXPECT_LE(f.dest.B, upper ? 1282 : 2564);
      // The aspect ratio is kept, the picture centred across the width it does not fill.
      EXPECT_NEAR(double(f.dest.width()) / f.dest.height(), double(pic.width()) / pic.height(), 0.01);
      EXPECT_NEAR(f.dest.L, 2125 - f.dest.R, 1);
    }
  }
}

TEST_F(KOPrintingTest, BothPagesPrintAsOneReportWithTheirTexts) {
  ReportTexts texts;
  platform::RecordingCanvas contourCanvas(400, 300);
  contourCanvas.rectangle(platform::GdiRect{0, 0, 400, 300});
  const platform::Metafile contour = contourCanvas.takeMetafile();
  // Declared after the texts and the picture, the owner is destroyed before them and takes the
  // jobs with it, so no job outlives the data it was given.
  QObject owner;
  auto* params = new TKOParamPrintJob(&owner, &texts.venue, &texts.speaker, &texts.band);
  auto* graphs = new TKOGraphPrintJob(&owner, nullptr, &contour);
  SetUpReportPage(*params);
  SetUpReportPage(*graphs);
  auto* report = new TMultiPrintJob(&owner);
  report->Add(params);
  report->Add(graphs);
  ASSERT_EQ(report->PageCount(), 2);
  report->Print();
  EXPECT_EQ(printtest::ReadPdfInfo(pdfFile()).pages, 2);
  const std::vector<std::string> pages = printtest::ReadPdfPageTexts(pdfFile());
  ASSERT_EQ(pages.size(), 2u);
  // Blanks at the ends are left out and the two SPL values are searched apart, so the spacing in
  // the extracted text does not matter.
  for (const char* t : {"Frequency", "Band", "Mid-band (250 .. 2kHz)", "Speaker type", "Vantu 8", "1.00 Meter",
                        "Venue planes", "SPL1 = 86.00", "SPL2 = 74.00 dB"}) {
    EXPECT_NE(pages[0].find(t), std::string::npos) << t << "\n" << pages[0];
  }
  EXPECT_NE(pages[1].find("Side-View SPL Field"), std::string::npos) << pages[1];
  EXPECT_EQ(pages[1].find("SPL on Venue-Planes"), std::string::npos) << "no curve picture, no caption";
  for (int page : {1, 2}) {
    const QImage image = printtest::RenderPdfPage(pdfFile(), 40, page);
    ASSERT_FALSE(image.isNull());
    EXPECT_TRUE(image.save(ScreenshotFolder() + QStringLiteral("/ko_report_page%1.png").arg(page)));
  }
}

}  // namespace ko_printing_test
