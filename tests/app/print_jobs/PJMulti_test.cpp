/*
 * Checks TMultiPrintJob, which strings several print jobs into one report with consecutive page
 * numbers. ThreeMembers supplies a report of 3, 1 and 2 pages; the tests map report pages to
 * members and back, edit the list, destroy members and composites, and resolve members by stored
 * names. A member's new page count reaches the report through the member's Update(), so that call
 * comes before the total is looked at. The last test prints portrait and landscape members and
 * compares device calls and PDF page sizes.
 */
#include "PJMulti.h"

#include <gtest/gtest.h>

#include <memory>

#include "PrintJobTestSupport.h"

namespace {

using jobtest::PageTextJob;
using MultiPrintJobTest = jobtest::PrintJobTest;

// Three members of 3, 1 and 2 pages, owned by one owner, strung together.
struct ThreeMembers {
  // The owner is the first member because the others are created with its address; as their parent
  // it deletes the jobs still alive when the struct goes.
  QObject owner;
  PageTextJob* first = new PageTextJob(3, "First", &owner);
  PageTextJob* second = new PageTextJob(1, "Second", &owner);
  PageTextJob* third = new PageTextJob(2, "Third", &owner);
  TMultiPrintJob* report = new TMultiPrintJob(&owner);
  ThreeMembers() {
    first->SetName("first");
    second->SetName("second");
    third->SetName("third");
    report->SetName("report");
    report->Add(first);
    report->Add(second);
    report->Add(third);
  }
};

TEST_F(MultiPrintJobTest, MembersTakeConsecutiveReportPages) {
  ThreeMembers m;
  EXPECT_EQ(m.report->PageCount(), 6);
  struct Case {
    int32_t page;
    TCustomPrintJob* job;
    int32_t local;
  };
  // The first member has pages 1 to 3, the second page 4, the third 5 and 6. Outside 1 to 6 there
  // is no job, the local page is 0 and ActiveInstance falls back to the report itself.
  const Case cases[] = {{1, m.first, 1}, {3, m.first, 3}, {4, m.second, 1}, {5, m.third, 1},
                        {6, m.third, 2}, {7, nullptr, 0}, {0, nullptr, 0}};
  for (const Case& c : cases) {
    EXPECT_EQ(m.report->GetPageJob(c.page), c.job) << c.page;
    EXPECT_EQ(m.report->GetLocalPage(c.page), c.local) << c.page;
    EXPECT_EQ(m.report->ActiveInstance(c.page), c.job != nullptr ? c.job : m.report) << c.page;
  }
  EXPECT_EQ(m.report->GetGlobalPage(m.third, 2), 6);
  EXPECT_EQ(m.report->GetGlobalPage(m.second, 1), 4);
  PageTextJob stranger(1);
  EXPECT_EQ(m.report->GetGlobalPage(&stranger, 1), -1);
  EXPECT_EQ(m.report->IndexOf(m.third), 2);
  EXPECT_EQ(m.report->IndexOfName("second"), 1);
  EXPECT_EQ(m.report->IndexOfName("gone"), -1);
  EXPECT_EQ(m.report->GetPrintJob(3), nullptr);
  EXPECT_EQ(m.report->GetPrintJob(-1), nullptr);

  // Report page 5 is drawn by the third member as its page 1.
  auto canvas = jobtest::SheetCanvas();
  m.report->Draw(*canvas, 5, dtMetaPreview);
  ASSERT_EQ(m.third->drawn.size(), 1u);
  EXPECT_EQ(m.third->drawn[0].page, 1);
  EXPECT_EQ(m.report->Get_CurPage(), 5);
  EXPECT_TRUE(m.first->drawn.empty());

  // A member's update reaches the composite; the list operations keep the page count.
  m.first->SetPageCount(4);
  m.first->Update();
  EXPECT_EQ(m.report->PageCount(), 7);
  // The first member goes to the end, so the order is second (page 1), third (2 and 3), first (4
  // to 7). Deleting index 0 below takes the second away and leaves 2 + 4 = 6 pages.
  m.report->Move(0, 2);
  EXPECT_EQ(m.report->GetPageJob(1), m.second);
  EXPECT_EQ(m.report->GetPageJob(7), m.first);
  m.report->Delete(0);
  EXPECT_EQ(m.report->PageCount(), 6);
  m.report->Insert(0, m.second);
  m.report->Add(m.report);  // a composite never holds itself
  m.report->Add(nullptr);
  EXPECT_EQ(m.report->PrintJobCount(), 3);
  m.report->Clear();
  EXPECT_EQ(m.report->PrintJobCount(), 0);
  EXPECT_EQ(m.report->PageCount(), 1);
  m.first->Update();  // no longer registered: nothing reaches the composite
  EXPECT_EQ(m.report->PageCount(), 1);
}

TEST_F(MultiPrintJobTest, ADestroyedMemberLeavesEveryCompositeAndTheCountShrinksAtTheNextUpdate) {
  ThreeMembers m;
  TMultiPrintJob other;
  other.Add(m.second);
  other.Add(m.third);
  EXPECT_EQ(other.PageCount(), 3);
  // Destroying the job takes it out of both lists at once, but the page counts stay until each
  // composite's own Update(): the report then goes from 6 to 3 + 1 = 4.
  delete m.third;
  EXPECT_EQ(m.report->PrintJobCount(), 2);
  EXPECT_EQ(other.PrintJobCount(), 1);
  EXPECT_EQ(m.report->IndexOfName("third"), -1);
  EXPECT_EQ(m.report->PageCount(), 6);
  m.report->Update();
  other.Update();
  EXPECT_EQ(m.report->PageCount(), 4);
  EXPECT_EQ(other.PageCount(), 1);

  // A composite that goes first leaves its members nothing to tell.
  {
    TMultiPrintJob shortLived;
    shortLived.Add(m.first);
  }
  m.first->Update();
  EXPECT_EQ(m.report->PageCount(), 4);
}

TEST_F(MultiPrintJobTest, StoredMemberNamesResolveAmongTheOwnersJobs) {
  ThreeMembers m;
  TMultiPrintJob* stored = new TMultiPrintJob(&m.owner);
  // The names are looked up among the jobs of the same owner. "gone" keeps its place as a null
  // entry, so the first member is at index 2; the pages are 2 + 0 + 3 = 5, and page 3 is the first
  // member's page 1.
  stored->SetPrintJobNames({"third", "gone", "first"});
  ASSERT_EQ(stored->PrintJobCount(), 3);
  EXPECT_EQ(stored->GetPrintJob(0), m.third);
  EXPECT_EQ(stored->GetPrintJob(1), nullptr);
  EXPECT_EQ(stored->PageCount(), 5);  // the name that did not resolve takes no pages
  EXPECT_EQ(stored->GetPageJob(3), m.first);
  // A resolved member is listed under its current name, an unresolved one under the stored name.
  m.first->SetName("notes");
  EXPECT_EQ(stored->PrintJobNames(), (std::vector<std::string>{"third", "gone", "notes"}));
  m.third->SetPageCount(1);
  m.third->Update();
  EXPECT_EQ(stored->PageCount(), 4);
}

TEST_F(MultiPrintJobTest, WithoutMembersThereIsOneEmptyPage) {
  TMultiPrintJob report;
  report.Update();
  EXPECT_EQ(report.PageCount(), 1);
  auto canvas = jobtest::SheetCanvas();
  // The canvas may already hold commands of its own, so the count is compared with the one before
  // the draw and not with zero.
  const size_t before = canvas->metafile().commands().size();
  report.Draw(*canvas, 1, dtMetaPreview);
  EXPECT_EQ(canvas->metafile().commands().size(), before);
}

TEST_F(MultiPrintJobTest, AnOrientationChangeBetweenMembersIsALayoutChangeInOneDocument) {
  const auto makeReport = [](QObject& owner) {
    auto* portrait = new PageTextJob(1, "Portrait", &owner);
    portrait->SetOrientation(orPortrait);
    auto* landscape = new PageTextJob(1, "Landscape", &owner);
    landscape->SetOrientation(orLandscape);
    auto* report = new TMultiPrintJob(&owner);
    report->Add(portrait);
    report->Add(landscape);
    return report;
  };
  // A4 is 210 x 297 mm, which is 595 x 842 points of 1/72 inch, the unit of PDF page sizes.
  constexpr double kA4Short = 595.0;
  constexpr double kA4Long = 842.0;
  {
    // The device gets the landscape layout before the second sheet starts; the document runs on.
    const std::string file = folder.file("recorded.pdf");
    auto recording = std::make_unique<jobtest::RecordingPrinter>(file);
    jobtest::RecordingPrinter* printer = recording.get();
    printtest::ScopedPrintDevice device(std::move(recording));
    QObject owner;
    TMultiPrintJob* report = makeReport(owner);
    // Clears whatever creating the jobs may have logged, so the list below holds just the calls of
    // Print().
    printer->calls.clear();
    report->Print();
    EXPECT_EQ(printer->calls, (std::vector<std::string>{"orientation 1", "begin", "orientation 2", "newPage", "end"}));
    const auto sizes = printtest::ReadPdfPageSizes(file);
    ASSERT_EQ(sizes.size(), 2u);
    EXPECT_NEAR(sizes[0].first, kA4Short, 1.0);
    EXPECT_NEAR(sizes[1].first, kA4Long, 1.0);
  }
  // One document per page on the PDF device still writes every page into its one file.
  QObject owner;
  TMultiPrintJob* report = makeReport(owner);
  report->SetMultiDoc(true);
  report->Print();
  const auto sizes = printtest::ReadPdfPageSizes(pdfFile());
  ASSERT_EQ(sizes.size(), 2u);
  EXPECT_NEAR(sizes[0].second, kA4Long, 1.0);
  EXPECT_NEAR(sizes[1].first, kA4Long, 1.0) << "the last page is landscape";
  EXPECT_NEAR(sizes[1].second, kA4Short, 1.0);
  const std::vector<std::string> texts = printtest::ReadPdfPageTexts(pdfFile());
  ASSERT_EQ(texts.size(), 2u);
  EXPECT_NE(texts[1].find("Page 1 of Landscape"), std::string::npos) << texts[1];
}

}  // namespace
