/*
 * Checks TCustomPrintJob and jobs derived from it: unit conversion, page geometry, margin checks,
 * the page sequence of Print and PrintEx, the print dialog, and bitmap and text output. Geometry
 * follows from units, values and options together; the expected pixels are mostly those of an A4
 * sheet at 300 dpi. Drawing is checked in a recorded picture or in PageTextJob's list of drawn
 * areas, printing by reading the PDF back or by the calls RecordingPrinter logged. Where a test
 * needs another printer, a scoped object replaces the device for that block.
 */
#include "PSJob.h"

#include <gtest/gtest.h>

#include <QApplication>
#include <QDialog>
#include <QPrinterInfo>
#include <QRadioButton>
#include <QSpinBox>
#include <QTimer>

#include <array>
#include <filesystem>
#include <functional>
#include <stdexcept>

#include "CanvasTestSupport.h"
#include "PlatformHooks.h"
#include "PrintJobTestSupport.h"

// Rectangles in failure messages.
void PrintTo(const TRect& r, std::ostream* out) {
  *out << "(" << r.Left << ", " << r.Top << ", " << r.Right << ", " << r.Bottom << ")";
}

namespace {

using jobtest::PageTextJob;
using PrintJobTest = jobtest::PrintJobTest;

// Counts the updates it is told of.
class CountingListener : public UpdateListener {
 public:
  void Update() override { ++updates; }
  // Keeps the address just to show that the call came; the source is being destroyed, so the
  // pointer is not to be followed.
  void SourceRemoved(const QObject* source) override { removed = source; }
  int updates = 0;
  const QObject* removed = nullptr;
};

class CountingJob : public TCustomPrintJob {
 public:
  void Update() override {
    ++updates;
    TCustomPrintJob::Update();
  }
  int updates = 0;
};

// The margins of the report: 20 / 25 / 10 / 25 mm, header and footer 15 mm.
void SetReportLayout(TCustomPrintJob& job, TJobOptionsSet options) {
  // The units come before the numbers, so that these stand for millimetres. The options decide
  // which of the values count: a header of 15 mm does not move the page area without joHeader.
  job.SetMarginsUnits(unMillimeters);
  job.SetMargins(TMargins{20, 25, 10, 25});
  job.SetHeaderUnits(unMillimeters);
  job.SetHeader(15);
  job.SetFooterUnits(unMillimeters);
  job.SetFooter(15);
  job.SetOptions(options);
}

TEST_F(PrintJobTest, UnitsConvertThroughMillimetresAndRoundByUnit) {
  struct Case {
    double value;
    TUnits from;
    TUnits to;
    double range;
    TDirection direction;
    double expected;
  };
  // The range is the length that 100 percent stands for: 25 percent of 2000 is 500, and 118 of
  // 2360 is 5 percent. A range of 0 gives 0 instead of a division by zero. Rounding follows the
  // target unit, even when both units are equal: three decimals for inches (10 / 25.4 = 0.394),
  // two for millimetres, whole numbers for pixels.
  const Case cases[] = {
      {10, unMillimeters, unInches, 0, dirHorizontal, 0.394},
      {1, unInches, unMillimeters, 0, dirHorizontal, 25.4},
      {10, unMillimeters, unPixels, 0, dirVertical, 118},  // 118.11
      {2.5, unPixels, unPixels, 0, dirHorizontal, 2},      // whole pixels, halves to even
      {300, unPixels, unInches, 0, dirVertical, 1},
      {25, unPercents, unPixels, 2000, dirHorizontal, 500},
      {118, unPixels, unPercents, 2360, dirHorizontal, 5},
      {1, unInches, unPercents, 0, dirHorizontal, 0},  // a percentage of nothing
      {1.23456, unMillimeters, unMillimeters, 0, dirHorizontal, 1.23},
  };
  TCustomPrintJob job;
  for (const Case& c : cases) {
    EXPECT_DOUBLE_EQ(job.ConvertUnits(c.value, c.from, c.to, c.range, c.direction), c.expected)
        << c.value << " from " << c.from << " to " << c.to;
  }
}

TEST_F(PrintJobTest, PageCountLocksAndNotificationsKeepTheirBounds) {
  TCustomPrintJob job;
  EXPECT_EQ(job.PageCount(), 1);
  for (const auto& [value, expected] : {std::pair{0, 1}, {-5, 1}, {3, 3}}) {
    job.SetPageCount(value);
    EXPECT_EQ(job.PageCount(), expected) << value;
  }

  // An unlock without a lock leaves the counter at 0: the next lock locks, its unlock unlocks.
  struct Lock {
    // Pointers to member functions let one loop put all four counters through the same steps.
    void (TCustomPrintJob::*lock)();
    void (TCustomPrintJob::*unlock)();
    bool (TCustomPrintJob::*locked)() const;
  };
  const Lock locks[] = {
      {&TCustomPrintJob::LockUpdate, &TCustomPrintJob::UnlockUpdate, &TCustomPrintJob::UpdateLocked},
      {&TCustomPrintJob::LockJobsUpdate, &TCustomPrintJob::UnlockJobsUpdate, &TCustomPrintJob::UpdateJobsLocked},
      {&TCustomPrintJob::LockControlsUpdate, &TCustomPrintJob::UnlockControlsUpdate,
       &TCustomPrintJob::UpdateControlsLocked},
      {&TCustomPrintJob::LockDraw, &TCustomPrintJob::UnlockDraw, &TCustomPrintJob::DrawLocked},
  };
  for (const Lock& l : locks) {
    (job.*l.unlock)();
    (job.*l.unlock)();
    (job.*l.lock)();
    EXPECT_TRUE((job.*l.locked)());
    (job.*l.unlock)();
    EXPECT_FALSE((job.*l.locked)());
  }

  // Followers added twice are told once; locks keep them untold; a job going away tells its controls.
  CountingListener control;
  CountingJob follower;
  {
    TCustomPrintJob source;
    source.AddControlNotification(&control);
    source.AddControlNotification(&control);
    source.AddPrintJobNotification(&follower);
    source.AddPrintJobNotification(&follower);
    source.Update();
    EXPECT_EQ(control.updates, 1);
    EXPECT_EQ(follower.updates, 1);
    source.LockControlsUpdate();
    source.LockJobsUpdate();
    // This update is lost, not postponed: after unlocking and one more Update() the control stands
    // at 2, where a late delivery would have given 3.
    source.Update();
    EXPECT_EQ(control.updates, 1);
    EXPECT_EQ(follower.updates, 1);
    source.UnlockControlsUpdate();
    source.UnlockJobsUpdate();
    // One removal is enough although the follower was added twice: it stays at 1 after the next
    // update.
    source.DeletePrintJobNotification(&follower);
    source.Update();
    EXPECT_EQ(control.updates, 2);
    EXPECT_EQ(follower.updates, 1);
    source.AddPrintJobNotification(&follower);
    EXPECT_EQ(control.removed, nullptr);
  }
  EXPECT_NE(control.removed, nullptr);
}

TEST_F(PrintJobTest, GeometryOnThePdfDeviceFollowsTheOptions) {
  struct Case {
    TJobOptionsSet options;
    TRect margin;
    TRect header;
    TRect footer;
    TRect page;
  };
  // Left 20 mm is 236 pixels, top and bottom 25 mm are 295, right 10 mm is 118, header and footer
  // 15 mm are 177. So the page runs from 295 + 177 = 472 down to 3508 - 295 - 177 = 3036, and its
  // right edge is 2479 - 118 = 2361. A length whose option is missing takes no room, and a header
  // or footer rectangle without its option is empty.
  const Case cases[] = {
      {{joMargins, joHeader, joFooter},
       {236, 295, 2361, 3213},
       {236, 295, 2361, 472},
       {236, 3036, 2361, 3213},
       {236, 472, 2361, 3036}},
      {{joMargins}, {236, 295, 2361, 3213}, {}, {}, {236, 295, 2361, 3213}},
      {{joHeader, joFooter}, {0, 0, 2479, 3508}, {0, 0, 2479, 177}, {0, 3331, 2479, 3508}, {0, 177, 2479, 3331}},
  };
  for (const Case& c : cases) {
    TCustomPrintJob job;
    SetReportLayout(job, c.options);
    EXPECT_EQ(job.GetSheetRect(), (TRect{0, 0, 2479, 3508}));
    EXPECT_EQ(job.GetPrintableRect(), (TRect{0, 0, 2479, 3508}));
    EXPECT_EQ(job.GetMarginRect(), c.margin);
    EXPECT_EQ(job.GetHeaderRect(), c.header);
    EXPECT_EQ(job.GetFooterRect(), c.footer);
    EXPECT_EQ(job.GetPageRect(), c.page);
  }
}

TEST_F(PrintJobTest, WithoutAUsablePrinterTheSheetIs2000By3000At300Dpi) {
  // The job is created inside the lambda, so it meets the printer situation of the calling block.
  const auto check = [](const char* what) {
    TCustomPrintJob job;
    EXPECT_FALSE(job.PrinterOK()) << what;
    EXPECT_EQ(job.DPIX(), 300) << what;
    EXPECT_EQ(job.DPIY(), 300) << what;
    EXPECT_EQ(job.PhysicalPageWidth(), 2000) << what;
    EXPECT_EQ(job.GetSheetRect(), (TRect{0, 0, 2000, 3000})) << what;
    EXPECT_EQ(job.PageWidth(), 2000) << what;
    EXPECT_EQ(job.PageHeight(), 3000) << what;
  };
  {
    printtest::ScopedPrintDevice none(std::make_unique<platform::QtPrinterDevice>(QPrinterInfo()));
    check("an unusable device");
  }
  {
    // Here just the list of printer names is replaced; that it is empty is enough to make
    // PrinterOK() false.
    printtest::ScopedPrinterNames names({});
    check("an empty printer list");
  }
}

TEST_F(PrintJobTest, MarginsOutsideThePrintableAreaAreHandledByTheMode) {
  // The printable area inset by 50 px (12 pt) left and right and 75 px (18 pt) top and bottom.
  auto inset = std::make_unique<platform::PdfPrintDevice>(pdfFile());
  // With full page off the printable area ends at these margins: 12 / 72 * 300 = 50 and 18 / 72 *
  // 300 = 75 pixels.
  inset->printer().setFullPage(false);
  inset->printer().setPageMargins(QMarginsF(12, 18, 12, 18), QPageLayout::Point);
  ASSERT_EQ(inset->printableRect().topLeft(), QPoint(50, 75));
  printtest::ScopedPrintDevice device(std::move(inset));

  struct Case {
    TMarginsError mode;
    std::vector<int> answers;
    double left;
    bool throws;
  };
  // The left margin of 1 mm is 12 pixels, but the area starts at 50. Fixing moves it to that edge:
  // 50 / 300 * 25.4 = 4.23 mm. The other margins, 118 pixels, are inside already and stay at 10
  // mm. A "No" in the message box, the exception and meNone leave the 1 mm as it was.
  const Case cases[] = {
      {meAutoFix, {}, 4.23, false},
      {meMessageBox, {platform::mrNo}, 1, false},
      {meMessageBox, {platform::mrYes}, 4.23, false},
      {meException, {}, 1, true},
      {meNone, {}, 1, false},
  };
  for (const Case& c : cases) {
    boxes = platform::ScriptedResponder(c.answers);
    TCustomPrintJob job;
    // The check is off while the bad margin is set; choosing the mode below then runs it, inside
    // the try block.
    job.SetMarginsError(meNone);
    job.SetMarginsUnits(unMillimeters);
    job.SetMargins(TMargins{1, 10, 10, 10});  // only the left margin (12 px, the others 118 px) lies outside
    bool thrown = false;
    try {
      job.SetMarginsError(c.mode);
    } catch (const EPrintJobException& error) {
      thrown = true;
      EXPECT_STREQ(error.what(), "One or more margins are set outside the printable area of the page.");
    }
    EXPECT_EQ(thrown, c.throws) << c.mode;
    EXPECT_DOUBLE_EQ(job.Margins().Left, c.left) << c.mode;
    EXPECT_EQ(job.Margins().Top, 10) << c.mode;
    EXPECT_EQ(job.Margins().Right, 10) << c.mode;
    EXPECT_EQ(job.Margins().Bottom, 10) << c.mode;
    if (c.mode == meMessageBox) {
      ASSERT_EQ(boxes.Requests().size(), 1u);
      const platform::MessageRequest& box = boxes.Requests().front();
      EXPECT_EQ(box.text,
                "One or more margins are set outside the printable area of the page.\r\nDo you want to fix them?");
      EXPECT_EQ(box.kind, platform::MessageKind::Warning);
      EXPECT_EQ(box.buttons, platform::mbYes | platform::mbNo);
      EXPECT_EQ(box.caption, "Vantu");
    } else {
      EXPECT_TRUE(boxes.Requests().empty()) << c.mode;
    }
  }

  // The printer's painter starts at the printable corner: printed areas are shifted by minus the offset, so that
  // the text 100 px inside the margin rectangle lands there on the sheet, in absolute and relative coordinates.
  for (const bool relative : {false, true}) {
    PageTextJob job(1);
    job.SetMarginsUnits(unMillimeters);
    job.SetMargins(TMargins{10, 10, 10, 10});
    job.SetOptions({joMargins});
    job.SetRelativeCoords(relative);
    job.Print();
    ASSERT_EQ(job.drawn.size(), 1u);
    EXPECT_EQ(job.drawn[0].target, dtPrint);
    // This is (68, 43)-(2311, 3315): x loses the offset of 50, y that of 75. In relative
    // coordinates just the size remains, 2243 x 3272.
    const TRect shifted{118 - 50, 118 - 75, 2479 - 118 - 50, 3508 - 118 - 75};
    const TRect expected = relative ? TRect{0, 0, shifted.Right - shifted.Left, shifted.Bottom - shifted.Top} : shifted;
    EXPECT_EQ(job.drawn[0].rect, expected);
    // At 75 dpi the text starts at (118 + 100) / 4 on both axes (its top a little lower: the glyphs' ascent).
    const QRect ink = canvastest::InkBox(printtest::RenderPdfPage(pdfFile(), 75), qRgb(255, 255, 255));
    EXPECT_NEAR(ink.left(), 218 / 4, 2) << relative;
    EXPECT_NEAR(ink.top(), 218 / 4 + 3, 4) << relative;
  }
}

TEST_F(PrintJobTest, GeometryBeyondThe32BitRangeIsAnError) {
  struct Case {
    const char* what;
    std::function<void(TCustomPrintJob&)> set;
    std::function<TRect(TCustomPrintJob&)> get;
  };
  // The setters take the huge values; the error comes when a rectangle is computed from them. 1e12
  // mm is about 1.2e13 pixels, far above the limit of 2147483647. Margin and header also need
  // their option, or they would not enter the geometry.
  const Case cases[] = {
      {"margin",
       [](TCustomPrintJob& job) {
         job.SetMargins(TMargins{1e12, 0, 0, 0});
         job.SetOptions({joMargins});
       },
       [](TCustomPrintJob& job) { return job.GetMarginRect(); }},
      {"header",
       [](TCustomPrintJob& job) {
         job.SetHeader(1e12);
         job.SetOptions({joHeader});
       },
       [](TCustomPrintJob& job) { return job.GetPageRect(); }},
      {"page width",
       [](TCustomPrintJob& job) {
         job.SetPageMode(pmCustom);
         job.SetPageWidth(1e15);
       },
       [](TCustomPrintJob& job) { return job.GetSheetRect(); }},
  };
  for (const Case& c : cases) {
    TCustomPrintJob job;
    job.SetMarginsError(meNone);
    job.SetMarginsUnits(unMillimeters);
    job.SetHeaderUnits(unMillimeters);
    c.set(job);
    // Just the getter stands inside the macro, so an exception already thrown by the setter would
    // fail the test.
    EXPECT_THROW(c.get(job), EIntOverflow) << c.what;
  }
}

TEST_F(PrintJobTest, DrawInitialisesTheCanvasAndDrawsPageHeaderAndFooterInTurn) {
  PageTextJob job(1);
  SetReportLayout(job, {joMargins, joHeader, joFooter});
  std::vector<TDrawArea> onDraw;
  job.SetOnDraw([&](TCustomPrintJob*, platform::Canvas&, int32_t, const TRect&, TDrawArea area, TDrawTarget) {
    onDraw.push_back(area);
  });
  struct Case {
    bool relative;
    // The areas the job draws itself. OnDraw is called for all three areas in each case: {daPage}
    // gives one drawn area but three calls.
    TDrawAreas defaults;
  };
  for (const Case c :
       {Case{false, {daHeader, daPage, daFooter}}, Case{true, {daHeader, daPage, daFooter}}, Case{true, {daPage}}}) {
    job.SetRelativeCoords(c.relative);
    job.SetDefaultDrawing(c.defaults);
    job.drawn.clear();
    onDraw.clear();
    auto canvas = jobtest::SheetCanvas();
    job.Draw(*canvas, 1, dtMetaPreview);

    const platform::Metafile& picture = canvas->metafile();
    const auto fonts = jobtest::CommandsOf<platform::mfc::SetFont>(picture);
    ASSERT_GE(fonts.size(), 2u);
    EXPECT_EQ(fonts[1].font.face, "Arial");
    EXPECT_EQ(fonts[1].font.size, 10);
    EXPECT_EQ(fonts[1].font.height, 42);  // 10 pt at 300 dpi
    EXPECT_EQ(fonts[1].font.color, clBlack);
    const auto fills = jobtest::CommandsOf<platform::mfc::FillRect>(picture);
    ASSERT_FALSE(fills.empty());
    EXPECT_EQ(fills.front().rect, (platform::GdiRect{0, 0, 2479, 3508}));
    EXPECT_EQ(canvas->pen(), (platform::PenSpec{clBlack, 0, platform::PenStyle::Solid, platform::PenMode::Copy}));

    // The job's own drawing covers the default areas; OnDraw fires for every area in page, header, footer order.
    const std::vector<TDrawArea> all{daPage, daHeader, daFooter};
    EXPECT_EQ(onDraw, all);
    const TRect rects[] = {{236, 472, 2361, 3036}, {236, 295, 2361, 472}, {236, 3036, 2361, 3213}};
    // job.drawn holds just the default areas, while all and rects hold three; next walks the
    // shorter list, and the check after the loop shows that nothing extra was drawn.
    size_t next = 0;
    for (size_t i = 0; i < all.size(); ++i) {
      if (!c.defaults.Contains(all[i])) continue;
      ASSERT_LT(next, job.drawn.size());
      const PageTextJob::DrawnArea& d = job.drawn[next++];
      const TRect& r = rects[i];
      EXPECT_EQ(d.area, all[i]);
      EXPECT_EQ(d.target, dtMetaPreview);
      if (c.relative) {
        // In relative mode the area starts at (0, 0) and the origin carries its corner: the header
        // is 2125 x 177 with its origin at (236, 295).
        EXPECT_EQ(d.rect, (TRect{0, 0, r.Right - r.Left, r.Bottom - r.Top}));
        EXPECT_EQ(d.origin, (platform::GdiPoint{r.Left, r.Top}));
      } else {
        EXPECT_EQ(d.rect, r);
        EXPECT_EQ(d.origin, (platform::GdiPoint{0, 0}));
      }
    }
    EXPECT_EQ(next, job.drawn.size());
    EXPECT_EQ(canvas->saveLevel(), 0);
    EXPECT_EQ(canvas->state().viewportOrg, (platform::GdiPoint{0, 0}));
  }

  // A relative area that throws leaves the canvas's origin where it was, so the next page starts right.
  job.SetDefaultDrawing({daHeader, daPage, daFooter});
  auto canvas = jobtest::SheetCanvas();
  // The same canvas serves the failing draw and the one after it, so a leftover origin or saved
  // state would show there.
  job.failOnPage = 1;
  EXPECT_THROW(job.Draw(*canvas, 1, dtMetaPreview), std::runtime_error);
  EXPECT_EQ(canvas->saveLevel(), 0);
  EXPECT_EQ(canvas->state().viewportOrg, (platform::GdiPoint{0, 0}));
  job.failOnPage = 0;
  job.drawn.clear();
  job.Draw(*canvas, 1, dtMetaPreview);
  ASSERT_EQ(job.drawn.size(), 3u);
  EXPECT_EQ(job.drawn[0].origin, (platform::GdiPoint{236, 472}));
  EXPECT_EQ(job.drawn[1].origin, (platform::GdiPoint{236, 295}));

  // Nothing while the draw lock is held.
  job.LockDraw();
  job.drawn.clear();
  job.Draw(*canvas, 1, dtMetaPreview);
  EXPECT_TRUE(job.drawn.empty());
}

// Installs a progress pump that lets every pending event through, for the scope.
class ScopedEventPump {
 public:
  ScopedEventPump() { platform::Install_ProgressPump(&Pump); }
  ~ScopedEventPump() { platform::Install_ProgressPump(nullptr); }
  // A copy's destructor would remove the pump while the original scope still needs it.
  ScopedEventPump(const ScopedEventPump&) = delete;
  ScopedEventPump& operator=(const ScopedEventPump&) = delete;

 private:
  // Running the events here lets an abort posted from a page handler arrive while the job is still
  // printing.
  static void Pump() { QApplication::processEvents(); }
};

TEST_F(PrintJobTest, PrintingRunsThePagesInOrderWithProgressAndStopsOnAbort) {
  struct Case {
    const char* what;
    int32_t start;
    int32_t end;
    TPrintModes modes;
    int32_t abortAfterPage;   // Abort from the page's end handler
    int32_t postAbortOnPage;  // Abort posted as an event while the page prints
    std::vector<int32_t> pages;
  };
  const Case cases[] = {
      {"reverse", 1, 3, {pmReverse}, 0, 0, {3, 2, 1}},
      {"all", 1, 3, {}, 0, 0, {1, 2, 3}},
      {"abort from page 2", 1, 3, {}, 2, 0, {1, 2}},
      {"abort button during page 1", 1, 3, {}, 0, 1, {1}},
  };
  ScopedEventPump pump;
  for (const Case& c : cases) {
    // Removed first, so that the file read below has to come from this case.
    std::filesystem::remove(pdfFile());
    PageTextJob job(3, "Hall");
    std::vector<int32_t> started;
    std::vector<std::array<int32_t, 3>> progress;
    job.SetOnStartPrintPage([&](TCustomPrintJob* sender, int32_t page) {
      started.push_back(page);
      // The delay of 0 puts the abort into the event queue; the pump runs it during page 1, so
      // page 2 does not start. The sender is captured by value because the handler has returned by
      // then.
      if (page == c.postAbortOnPage) QTimer::singleShot(0, [sender] { sender->Abort(); });
    });
    job.SetOnEndPrintPage([&](TCustomPrintJob* sender, int32_t page) {
      if (page == c.abortAfterPage) sender->Abort();
    });
    job.SetOnPrintProgress([&](TCustomPrintJob*, int32_t cur, int32_t min, int32_t max) {
      progress.push_back({cur, min, max});
    });
    job.PrintEx(c.start, c.end, c.modes);
    EXPECT_EQ(started, c.pages) << c.what;
    // The request is reset by the end of the run, so it does not carry over to a later one.
    EXPECT_FALSE(job.MustAbort()) << c.what;
    ASSERT_EQ(progress.size(), c.pages.size()) << c.what;
    for (size_t i = 0; i < progress.size(); ++i) {
      // The first number counts the pages done and is not the page number: in reverse order page 3
      // reports (1, 1, 3). The maximum stays 3 when the run is aborted early.
      EXPECT_EQ(progress[i], (std::array<int32_t, 3>{static_cast<int32_t>(i) + 1, 1, 3})) << c.what;
    }
    const std::vector<std::string> texts = printtest::ReadPdfPageTexts(pdfFile());
    // An abort keeps the pages done so far: after the one from page 2 the document holds pages 1
    // and 2.
    ASSERT_EQ(texts.size(), c.pages.size()) << c.what;
    for (size_t i = 0; i < texts.size(); ++i) {
      EXPECT_NE(texts[i].find("Page " + std::to_string(c.pages[i]) + " of Hall"), std::string::npos) << texts[i];
    }
    EXPECT_EQ(printtest::ReadPdfInfo(pdfFile()).title, "Hall") << c.what;
  }
  // The percentages a progress bar shows for three pages.
  EXPECT_EQ(PrintProgressPercent(1, 3), 33);
  // Rounded to the nearest whole number: 66.7 gives 67. A count above the total stops at 100, and
  // a total of 0 gives 0 instead of a division by zero.
  EXPECT_EQ(PrintProgressPercent(2, 3), 67);
  EXPECT_EQ(PrintProgressPercent(3, 3), 100);
  EXPECT_EQ(PrintProgressPercent(5, 3), 100);
  EXPECT_EQ(PrintProgressPercent(0, 0), 0);
}

TEST_F(PrintJobTest, PrintGivesEveryPageAndAnEmptyRangeStillMakesOneDocument) {
  PageTextJob job(4, "Venue");
  job.Print();
  EXPECT_EQ(printtest::ReadPdfInfo(pdfFile()).pages, 4);
  const std::vector<std::string> texts = printtest::ReadPdfPageTexts(pdfFile());
  ASSERT_EQ(texts.size(), 4u);
  EXPECT_NE(texts[3].find("Page 4 of Venue"), std::string::npos) << texts[3];

  auto recording = std::make_unique<jobtest::RecordingPrinter>(folder.file("recorded.pdf"));
  // The plain pointer is taken before the printer is moved into device, which keeps it to the end
  // of the test.
  jobtest::RecordingPrinter* printer = recording.get();
  printtest::ScopedPrintDevice device(std::move(recording));
  struct Case {
    int32_t start;
    int32_t end;
    TPrintModes modes;
    std::vector<std::string> calls;
    size_t pagesDrawn;
  };
  // newPage comes between pages, not before the first: three pages make two calls. With pmMultiDoc
  // each page gets its own begin and end. The range from 3 to 1 draws nothing but still opens and
  // ends a document.
  const Case cases[] = {
      {3, 1, {}, {"begin", "end"}, 0},
      {1, 3, {}, {"begin", "newPage", "newPage", "end"}, 3},
      {1, 2, {pmMultiDoc}, {"begin", "end", "begin", "end"}, 2},
  };
  for (const Case& c : cases) {
    printer->calls.clear();
    job.drawn.clear();
    job.PrintEx(c.start, c.end, c.modes);
    EXPECT_EQ(printer->calls, c.calls) << c.start << ".." << c.end;
    EXPECT_EQ(job.drawn.size(), c.pagesDrawn) << c.start << ".." << c.end;
  }
}

TEST_F(PrintJobTest, AFailingPageDropsTheDocumentAndPassesTheErrorOn) {
  PageTextJob job(3);
  job.failOnPage = 2;
  bool ended = false;
  job.SetOnEndPrint([&](TCustomPrintJob*) { ended = true; });
  // Page 2 throws in the middle of the document. The error reaches the caller, the document is
  // aborted instead of ended, and OnEndPrint is not called.
  EXPECT_THROW(job.Print(), std::runtime_error);
  EXPECT_FALSE(pdf->isPrinting());
  EXPECT_TRUE(pdf->isAborted());
  EXPECT_TRUE(job.Aborted());
  EXPECT_FALSE(ended);
  EXPECT_TRUE(printtest::FolderEntries(folder.file("out")).empty()) << "a PDF or its temporary was left";

  // A document the user cancels (no file chosen) sends nothing and ends the run quietly.
  pdf->setOutputFile("");
  pdf->setFileNameQuery([](QWidget*) { return std::string(); });
  job.failOnPage = 0;
  job.drawn.clear();
  job.Print();
  // Unlike the failed run, the cancelled one does call OnEndPrint, so a handler cannot take the
  // call as a sign that pages were printed.
  EXPECT_TRUE(ended);
  EXPECT_TRUE(job.drawn.empty());
  EXPECT_TRUE(printtest::FolderEntries(folder.file("out")).empty());
}

TEST_F(PrintJobTest, PrintDialogPrintsThePagesTheUserChose) {
  PageTextJob job(3, "Range");
  bool confirmed = false;
  QTimer timer;
  timer.setInterval(1);
  // PrintDialog() blocks while the modal dialog is open, so the answers come from a timer that
  // ticks inside the dialog's event loop. Ticks before the dialog is up find no modal dialog and
  // return; confirmed stops the ticks after the answer.
  QObject::connect(&timer, &QTimer::timeout, [&] {
    auto* dialog = qobject_cast<QDialog*>(QApplication::activeModalWidget());
    if (dialog == nullptr || confirmed) return;
    auto* range = dialog->findChild<QRadioButton*>(QStringLiteral("printRange"));
    auto* from = dialog->findChild<QSpinBox*>(QStringLiteral("from"));
    auto* to = dialog->findChild<QSpinBox*>(QStringLiteral("to"));
    confirmed = true;
    // Without these controls the dialog is rejected, or PrintDialog() would keep waiting for an
    // answer.
    if (range == nullptr || from == nullptr || to == nullptr) {
      ADD_FAILURE() << "the print dialog has no page range";
      dialog->reject();
      return;
    }
    range->click();
    // The upper end is set first, so that setting the lower end to 2 cannot pass it.
    to->setValue(3);
    from->setValue(2);
    dialog->accept();
  });
  timer.start();
  job.PrintDialog();
  EXPECT_TRUE(confirmed);
  const std::vector<std::string> texts = printtest::ReadPdfPageTexts(pdfFile());
  ASSERT_EQ(texts.size(), 2u);
  EXPECT_NE(texts[0].find("Page 2 of Range"), std::string::npos) << texts[0];
  EXPECT_NE(texts[1].find("Page 3 of Range"), std::string::npos) << texts[1];
}

TEST_F(PrintJobTest, BitmapsAreSizedByTheStretchModeAndPlacedByTheAlignments) {
  // 100 x 50 pixels at 96 dpi are 312 x 156 printer pixels at 300 dpi.
  const QImage bitmap = canvastest::FilledImage(100, 50, Qt::red);
  struct Case {
    TRect rect;
    TStretchMode mode;
    TAlignHorizontal h;
    TAlignVertical v;
    platform::GdiRect expected;
  };
  // smFit scales by the tighter side: 1000 wide gives 500 high, but a height of 200 gives a width
  // of 400, which right alignment starts at 600. The fixed modes start from 312 x 156: sm200 is
  // 624 x 312, so right and bottom alignment start at 1000 - 624 = 376 and 1000 - 312 = 688; sm50
  // is 156 x 78, centred from (1000 - 78) / 2 = 461. smStretch fills the rectangle, which leaves
  // alignment no effect.
  const Case cases[] = {
      {{0, 0, 1000, 1000}, smFit, ahLeft, avTop, {0, 0, 1000, 500}},
      {{0, 0, 1000, 1000}, smFit, ahCenter, avCenter, {0, 250, 1000, 750}},
      {{0, 0, 1000, 200}, smFit, ahRight, avTop, {600, 0, 1000, 200}},
      {{0, 0, 1000, 1000}, sm75, ahLeft, avTop, {0, 0, 208, 104}},  // two thirds
      {{0, 0, 1000, 1000}, sm200, ahRight, avBottom, {376, 688, 1000, 1000}},
      {{100, 100, 1100, 1100}, sm1x1, ahCenter, avTop, {444, 100, 756, 256}},
      {{0, 0, 1000, 1000}, sm50, ahLeft, avCenter, {0, 461, 156, 539}},
      {{10, 20, 30, 40}, smStretch, ahRight, avBottom, {10, 20, 30, 40}},
  };
  TCustomPrintJob job;
  for (const Case& c : cases) {
    auto canvas = jobtest::SheetCanvas();
    job.StretchBitmap(*canvas, c.rect, bitmap, c.mode, c.h, c.v, dtMetaPreview);
    const auto images = jobtest::CommandsOf<platform::mfc::StretchImage>(canvas->metafile());
    ASSERT_EQ(images.size(), 1u) << c.mode;
    EXPECT_EQ(images.front().dest, c.expected) << c.mode << " " << c.h << " " << c.v;
    EXPECT_EQ(images.front().image.width, 100);
  }
  auto canvas = jobtest::SheetCanvas();
  job.StretchBitmap(*canvas, {0, 0, 100, 100}, QImage(), smFit, ahLeft, avTop, dtMetaPreview);
  EXPECT_TRUE(jobtest::CommandsOf<platform::mfc::StretchImage>(canvas->metafile()).empty());

  // Tabbed text stops every 8 average character widths.
  job.DrawTabbedText(*canvas, 10, 20, "a\tb\tc");
  // Read from the canvas's current font. The stops count from the starting x of 10, not from the
  // sheet's edge, so the second text stands at 10 + tab.
  const int32_t tab = 8 * canvas->fontMetrics().averageCharWidth;
  const auto texts = jobtest::CommandsOf<platform::mfc::ExtTextOut>(canvas->metafile());
  ASSERT_EQ(texts.size(), 3u);
  EXPECT_EQ(texts[0].p, (platform::GdiPoint{10, 20}));
  EXPECT_EQ(texts[1].p, (platform::GdiPoint{10 + tab, 20}));
  EXPECT_EQ(texts[2].p, (platform::GdiPoint{10 + 2 * tab, 20}));
}

}  // namespace
