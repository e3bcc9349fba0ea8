/*
 * Tests the contour page of the layout style dialog inside its host: loading colour scale files,
 * choosing a scale, setting the number of colours and resetting to the ancestor. The fixture puts
 * an "installed" scale file into a temporary folder and points the program at it. A test then
 * opens the page, acts on its controls with scripted answers for file and message boxes, and
 * checks the list rows and what Get_Param writes into the style. Previews are counted after the
 * posted events have been delivered.
 */
#include "XG_Style_LayoutContour_Form.h"

#include <gtest/gtest.h>

#include <QLabel>
#include <QPushButton>
#include <QSlider>
#include <QTabWidget>

#include <filesystem>
#include <fstream>

#include "FileDialogs.h"
#include "LayoutHostTestSupport.h"
#include "MessageBoxes.h"
#include "XG_ContourColors_Draw.h"
#include "XG_Graph_Settings.h"

namespace contour_page_test {

using layout_host_test::DeliverPosted;
using layout_host_test::HostFixture;
using style_page_test::MakeLayoutStyle;
using P = TForm_Style_LayoutHost;
using C = TForm_Style_LayoutContour;

// Two valid scales. Each channel is a row of number pairs, so every line must hold an even count
// of numbers.
constexpr char kTwoScales[] =
    "[Warm]\nR=0 0 1 1\nG=0 0 1 0.5\nB=0 0.2 1 0\n"
    "[Cold]\nR=0 0 1 0\nG=0 0 1 0.5\nB=0 0.5 1 1\n";
constexpr char kInstalledScales[] =
    "[Alpha]\nR=0 1 1 1\nG=0 0 1 0\nB=0 0 1 0\n[Beta]\nR=0 0 1 0\nG=0 1 1 1\nB=0 0 1 0\n";

// Missing folders are created first, because a stream does not create them. The stream is a
// temporary and closes at the end of the statement, so the file is complete when the function
// returns.
void Write(const std::filesystem::path& aPath, const std::string& aText) {
  std::filesystem::create_directories(aPath.parent_path());
  std::ofstream(aPath, std::ios::binary) << aText;
}

std::vector<std::string> Names(const TContourColorList& aList) {
  std::vector<std::string> names;
  for (const auto& s : aList) names.push_back(s->MapName());
  return names;
}

// The installed file is written before any page is opened, because the page reads its extra scales
// from there. The folder setting is global, so the destructor clears it again for the tests that
// follow.
struct ContourFixture : HostFixture {
  ContourFixture() {
    Write(installed / kUserColorScaleFileName, kInstalledScales);
    Install_ColorScaleFileFolder(installed.string());
    style = MakeLayoutStyle("L1");
  }
  ~ContourFixture() override { Install_ColorScaleFileFolder(""); }

  // Must run before the helpers below, since they all use page. Calling Open alone later loads
  // another style while the page pointer stays in use.
  void OpenPage(TGraphStyle_Layout* aStyle) {
    Open(aStyle);
    ShowPage(P::kPageContour);
    page = host->Form_Contour();
  }
  // The list rows: their texts, in order.
  std::vector<std::string> Rows() const {
    std::vector<std::string> rows;
    for (int32_t i = 0; i < page->Listbox_Colors->count(); ++i)
      rows.push_back(page->Listbox_Colors->item(i)->text().toStdString());
    return rows;
  }
  // Gives the first row with exactly this text, or -1 if there is none. Scales and headings share
  // the list, so either can be found.
  int32_t RowOf(const std::string& aText) const {
    const std::vector<std::string> rows = Rows();
    const auto it = std::find(rows.begin(), rows.end(), aText);
    return it == rows.end() ? -1 : static_cast<int32_t>(it - rows.begin());
  }
  // Chooses the given file as a user would, with a scripted answer in place of the real file
  // dialog. The requests are copied out because the responder ends with this call.
  void OpenFile(const std::filesystem::path& aPath) {
    platform::ScriptedFileDialogResponder files({{true, aPath.string(), 1}});
    const platform::ScopedFileDialogResponder scope(&files);
    page->PageControl->setCurrentIndex(C::kTabFiles);
    page->Button_CCM_Open->click();
    requests = files.Requests();
  }

  // Built from the base fixture's temporary folder, which exists already because a base class is
  // constructed before the members of a derived one.
  std::filesystem::path installed = temp.Path() / "program";
  std::vector<platform::FileDialogRequest> requests;
  C* page = nullptr;
};

TEST_F(ContourFixture, AnOpenedFileListsItsScalesAndGoesIntoTheStyle) {
  // A known folder is remembered beforehand, so the test can see that the file dialog starts
  // there.
  Write_CCFileRecentPath("/nowhere/before");
  OpenPage(style.get());
  const std::filesystem::path file = temp.Path() / "maps" / "two.ccc";
  Write(file, kTwoScales);
  OpenFile(file);
  ASSERT_EQ(requests.size(), 1u);
  EXPECT_EQ(requests[0].initialDir, "/nowhere/before");
  EXPECT_EQ(requests[0].defaultExt, "ccc");
  EXPECT_EQ(requests[0].filter, "Contour color files (*.ccc)|*.ccc|Text files (*.txt)|*.txt|Any files (*.*)|*.*");
  EXPECT_NE(requests[0].options & platform::ofFileMustExist, 0u);

  const int32_t header = RowOf("From file: two.ccc");
  ASSERT_GE(header, 0);
  // The file's heading and its two scales must close the list: with the heading at row 5, for
  // example, there are 8 rows.
  EXPECT_EQ(Rows().size(), static_cast<std::size_t>(header + 3));
  EXPECT_EQ(Rows()[static_cast<std::size_t>(header + 1)], "Warm");
  EXPECT_EQ(Rows()[static_cast<std::size_t>(header + 2)], "Cold");
  EXPECT_EQ(page->Label_CCM_Filename->text().toStdString(), "two.ccc");
  // Marks that the extra scales now differ from the loaded style, which decides whether they are
  // written back on Get_Param.
  EXPECT_TRUE(page->CCFChanged());
  std::string recent;
  Read_CCFileRecentPath(recent);
  // What is remembered is the folder of the chosen file, not the file itself.
  EXPECT_EQ(recent, (temp.Path() / "maps").string());
  DeliverPosted();
  EXPECT_TRUE(window.previews.empty());  // loading reports no change

  host->Button_OK->click();
  ASSERT_EQ(host->result(), QDialog::Accepted);
  host->Get_Param(style.get());
  EXPECT_EQ(style->Contours().FColors_Extra_Name, "two.ccc");
  EXPECT_EQ(Names(style->Contours().FColors_Extra), (std::vector<std::string>{"Warm", "Cold"}));
}

TEST_F(ContourFixture, ResetListsTheInstalledFileAndSelectChangesTheSelectedScale) {
  TContourColorList own;
  own.push_back(std::make_unique<TContourColor>("Own", "0 0 1 1", "0 0 1 1", "0 0 1 1"));
  // The style brings a scale of its own, so the installed file is not what the page lists at
  // first.
  style->Contours().Assign_Colors_Extra("own.ccc", own);
  OpenPage(style.get());
  EXPECT_GE(RowOf("From file: own.ccc"), 0);
  page->PageControl->setCurrentIndex(C::kTabFiles);
  page->Button_CCM_Reset->click();
  EXPECT_GE(RowOf("From file: CCC.ccc"), 0);
  EXPECT_EQ(Names(page->ExtraScales()), (std::vector<std::string>{"Alpha", "Beta"}));
  // Going back to the installed file does not count as a change of the style's scales. That is why
  // "own.ccc" and its scale are still in the style after Get_Param below, although the list shows
  // Alpha and Beta.
  EXPECT_FALSE(page->CCFChanged());

  page->PageControl->setCurrentIndex(C::kTabColors);
  style_page_test::ClickRow(page->Listbox_Colors, RowOf("Beta"));
  EXPECT_TRUE(page->Button_Select->isEnabled());
  page->Button_Select->click();
  DeliverPosted();
  EXPECT_EQ(window.previews.size(), 1u);
  host->Get_Param(style.get());
  // The selected scale is stored on its own, so it can be "Beta" even though the style's extra
  // scales do not include it.
  EXPECT_EQ(style->Contours().FColorSelected->MapName(), "Beta");
  EXPECT_EQ(style->Contours().FColors_Extra_Name, "own.ccc");
  EXPECT_EQ(Names(style->Contours().FColors_Extra), (std::vector<std::string>{"Own"}));
  // Headings carry no scale: nothing to select.
  style_page_test::ClickRow(page->Listbox_Colors, RowOf("Current selection"));
  EXPECT_FALSE(page->Button_Select->isEnabled());
}

TEST_F(ContourFixture, TheTrackBarCountGoesToEveryScaleAndToTheNextStyle) {
  OpenPage(style.get());
  page->Track_NumColors->setValue(25);
  EXPECT_EQ(page->SelectedScale()->NumColors(), 25);
  for (const auto& s : page->BuildInScales()) EXPECT_EQ(s->NumColors(), 25);
  for (const auto& s : page->ExtraScales()) EXPECT_EQ(s->NumColors(), 25);
  EXPECT_EQ(page->Label_NumColors->text(), QStringLiteral("25"));
  // A newly opened style takes over the count from the track bar instead of bringing its own. The
  // check for extra scales being present keeps the last loop from passing on an empty list.
  auto next = MakeLayoutStyle("Next");
  Open(next.get());
  EXPECT_EQ(page->SelectedScale()->NumColors(), 25);
  ASSERT_FALSE(page->ExtraScales().empty());
  for (const auto& s : page->ExtraScales()) EXPECT_EQ(s->NumColors(), 25);
}

TEST_F(ContourFixture, SelectedIsDrawnOnEveryScaleNamedLikeTheSelectedOne) {
  style->Contours().FColorSelected->Set_MapName("RAINBOW (build-in)");
  OpenPage(style.get());
  std::vector<int32_t> marked;
  for (int32_t i = 0; i < page->Listbox_Colors->count(); ++i)
    if (page->RowRightText(i) == "Selected") marked.push_back(i);
  // Two different rows are expected, the current selection and the built-in scale. RowOf compares
  // exactly, so the two names are spelled differently and the mark must not depend on an exact
  // match.
  EXPECT_EQ(marked, (std::vector<int32_t>{RowOf("RAINBOW (build-in)"), RowOf(kContourColorRainbowName)}));
  // The mark is really drawn: each row looks as the entry drawn with its item text.
  page->PageControl->setCurrentIndex(C::kTabColors);
  QListWidget* list = page->Listbox_Colors;
  // Grabs one row from the screen. Both pictures are converted to the same format, because images
  // of different formats do not compare as equal.
  auto shown = [&](int32_t row) {
    const QRect r = list->visualItemRect(list->item(row));
    return list->viewport()->grab(r).toImage().convertToFormat(QImage::Format_RGB32);
  };
  // Renders the same scale directly at the row's size and with the list's font, so any difference
  // left comes from the text.
  auto drawn = [&](int32_t row, const std::string& text) {
    const QRect r = list->visualItemRect(list->item(row));
    return Render_ContourColorItem(r.size(), false, page->RowScale(row), text, list->font())
        .convertToFormat(QImage::Format_RGB32);
  };
  const int32_t rainbow = RowOf(kContourColorRainbowName);
  const int32_t gray = RowOf(kContourColorGrayName);
  EXPECT_EQ(shown(rainbow), drawn(rainbow, "Selected"));
  // Makes sure the mark changes the picture at all; without this the comparison above would also
  // pass if the text were not drawn.
  EXPECT_NE(shown(rainbow), drawn(rainbow, ""));
  EXPECT_EQ(shown(gray), drawn(gray, ""));
  EXPECT_EQ(list->visualItemRect(list->item(gray)).height(), 25);
}

TEST_F(ContourFixture, AStyleWithoutExtraScalesShowsThePreviousFileName) {
  OpenPage(style.get());
  const std::filesystem::path file = temp.Path() / "two.ccc";
  Write(file, kTwoScales);
  OpenFile(file);
  // Writes the file's scales into the first style, so the page has a file name to carry over when
  // the next style has none.
  host->Get_Param(style.get());
  auto bare = MakeLayoutStyle("Bare");
  bare->Contours().FColors_Extra.clear();
  bare->Contours().FColors_Extra_Name.clear();
  Open(bare.get());
  page->PageControl->setCurrentIndex(C::kTabFiles);
  // Just the label keeps the old name. The scales are empty and the list has no heading for the
  // file.
  EXPECT_EQ(page->Label_CCM_Filename->text().toStdString(), "two.ccc");
  EXPECT_TRUE(page->ExtraScales().empty());
  EXPECT_EQ(RowOf("From file: two.ccc"), -1);
}

TEST_F(ContourFixture, UnreadableFilesReportAndLeaveTheLists) {
  OpenPage(style.get());
  const std::vector<std::string> before = Rows();
  const std::filesystem::path damaged = temp.Path() / "bad.ccc";
  // The red line has three numbers, so its last one lacks a partner and reading must fail.
  Write(damaged, "[Odd]\nR=0 0 1\nG=0 0 1 1\nB=0 0 1 1\n");
  platform::ScriptedResponder boxes;
  {
    const platform::ScopedDialogResponder scope(&boxes);
    OpenFile(damaged);
    // The installed file is missing: Reset says so.
    std::filesystem::remove(installed / kUserColorScaleFileName);
    page->Button_CCM_Reset->click();
  }
  // One box for the damaged file and one for the missing installed file, in that order.
  ASSERT_EQ(boxes.Requests().size(), 2u);
  // Searching backwards from position 0 can match only at the start, so this tests the beginning
  // of the text and leaves the rest of the message open.
  EXPECT_EQ(boxes.Requests()[0].text.rfind("Contour color map: Paires of values expected in ", 0), 0u)
      << boxes.Requests()[0].text;
  EXPECT_EQ(boxes.Requests()[1].text, "Unable to open file " + (installed / kUserColorScaleFileName).string());
  // A failed load must leave the list, the scales, the file name and the change mark as they were
  // before.
  EXPECT_EQ(Rows(), before);
  EXPECT_EQ(Names(page->ExtraScales()), (std::vector<std::string>{"Alpha", "Beta"}));
  EXPECT_EQ(page->Label_CCM_Filename->text().toStdString(), "CCC.ccc");
  EXPECT_FALSE(page->CCFChanged());
}

TEST_F(ContourFixture, AStyleWithoutSelectedScaleAsksForOne) {
  // A copy through the stream always has a selected scale, so the page is loaded with the bare style directly.
  OpenPage(style.get());
  auto bare = MakeLayoutStyle("Bare");
  bare->Contours().FColorSelected.reset();
  page->Set_Param(bare.get(), nullptr);
  EXPECT_FALSE(page->Can_Close());
  page->PageControl->setCurrentIndex(C::kTabStyle);
  // Moves to another page and another tab, so the refused OK has to bring back both the contour
  // page and its colour tab.
  ShowPage(P::kPageInfo);
  EXPECT_EQ(RowOf("Current selection"), -1);
  platform::ScriptedResponder boxes;
  {
    const platform::ScopedDialogResponder scope(&boxes);
    host->Button_OK->click();
  }
  EXPECT_NE(host->result(), QDialog::Accepted);
  EXPECT_EQ(host->ShownPage(), host->Page(P::kPageContour));
  EXPECT_EQ(page->PageControl->currentIndex(), C::kTabColors);
  ASSERT_EQ(boxes.Requests().size(), 1u);
  EXPECT_EQ(boxes.Requests()[0].text, "Please, select a contour color");

  // Choosing a scale gives the style its selected scale.
  style_page_test::ClickRow(page->Listbox_Colors, RowOf(kContourColorGrayName));
  page->Button_Select->click();
  EXPECT_TRUE(page->Can_Close());
  EXPECT_GE(RowOf("Current selection"), 0);
  host->Button_OK->click();
  EXPECT_EQ(host->result(), QDialog::Accepted);
  // The bare style was given to the page and not to the host, so it is read back from the page
  // too.
  page->Get_Param(bare.get());
  // Stops the test here if no scale was stored, because the next line follows the pointer.
  ASSERT_NE(bare->Contours().FColorSelected, nullptr);
  EXPECT_EQ(bare->Contours().FColorSelected->MapName(), kContourColorGrayName);
}

TEST_F(ContourFixture, ResetTakesTheAncestorsContours) {
  auto ancestor = MakeLayoutStyle("Base");
  ancestor->Contours().FContourType = TContourTypes::con_OutlinesOnly;
  TContourColorList scales;
  scales.push_back(std::make_unique<TContourColor>("Anc", "0 0 1 1", "0 0 1 0", "0 1 1 0"));
  ancestor->Contours().Assign_Colors_Extra("anc.ccc", scales);
  // OpenPage takes no ancestor, so its steps are written out here.
  Open(style.get(), ancestor.get());
  ShowPage(P::kPageContour);
  page = host->Form_Contour();
  EXPECT_EQ(page->Label_Reset->text().toStdString(), "Reset \"Contour\" to ancestor \"Base\"");
  page->Button_Reset->click();
  EXPECT_EQ(page->Radio_ContourType->ItemIndex(), static_cast<int32_t>(TContourTypes::con_OutlinesOnly));
  EXPECT_EQ(page->Label_CCM_Filename->text().toStdString(), "anc.ccc");
  EXPECT_GE(RowOf("Anc"), 0);
  DeliverPosted();
  // The reset changes several controls at once but must lead to a single preview.
  ASSERT_EQ(window.previews.size(), 1u);
  EXPECT_EQ(window.Last().Contours().FContourType, TContourTypes::con_OutlinesOnly);
}

TEST_F(ContourFixture, TheTabsAsPictures) {
  OpenPage(style.get());
  // Picks a row first, so the colour list is shown with a selection in the picture.
  style_page_test::ClickRow(page->Listbox_Colors, 3);
  for (int32_t t = 0; t < C::kTabCount; ++t) {
    page->PageControl->setCurrentIndex(t);
    EXPECT_TRUE(host->grab().save(ScreenshotFolder() + QStringLiteral("/LayoutContour_%1.png").arg(t)));
  }
}

}  // namespace contour_page_test
