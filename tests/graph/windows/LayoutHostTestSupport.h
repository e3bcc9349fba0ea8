#pragma once

// What the tests of the layout-style host share: a test-graph window that records every preview, and a fixture
// that opens the real host on real layout styles with that window current.

#include <gtest/gtest.h>

#include <QCoreApplication>
#include <QTest>

#include <memory>
#include <string>
#include <vector>

#include "../core/ui/StylePageTestHost.h"
#include "ScopedUserSettings.h"
#include "TestTempFolder.h"
#include "W_Stream.h"
#include "XG_GraphStyles.h"
#include "XG_Style_LayoutHost_Form.h"
#include "XG_TestGraphWindow.h"

namespace layout_host_test {

using style_page_test::DeliverPosted;
using style_page_test::MakeLayoutStyle;

// A test-graph window that keeps a copy of every style it is handed.
class RecordingTestGraph : public TestGraphWindow {
 public:
  void Show_Window() override {
    visible = true;
    ++shows;
  }
  void Hide_Window() override { visible = false; }
  bool Is_WindowVisible() const override { return visible; }
  void AssignStyle(const TGraphStyle_Base& aStyle) override {
    auto copy = std::make_unique<TGraphStyle_Layout>("");
    copy->Assign(aStyle, false);
    // The order of events matters to some tests: whether the window was visible when the preview came.
    shownAtPreview.push_back(visible);
    previews.push_back(std::move(copy));
  }
  void Show_GraphType(int32_t aGraphType) override {
    if (aGraphType >= 0 && aGraphType <= 3) graphType = aGraphType;
  }
  int32_t Get_ActiveGraphType() const override { return graphType; }

  const TGraphStyle_Layout& Last() const { return *previews.back(); }

  bool visible = false;
  int32_t shows = 0;
  int32_t graphType = 0;
  std::vector<std::unique_ptr<TGraphStyle_Layout>> previews;
  std::vector<bool> shownAtPreview;
};

// The bytes of a style as a file would hold them.
inline std::vector<uint8_t> StyleBytes(const TGraphStyle_Base& aStyle) {
  auto st = TWStreamer::Create_Memory();
  aStyle.StreamWriter(*st);
  return std::vector<uint8_t>(st->Memory(), st->Memory() + st->Size());
}

struct HostFixture : ::testing::Test {
  HostFixture() {
    style_page_test::AppFirst();
    TForm_Style_LayoutHost::Forget_LastPage();
    Set_CurrentTestGraphWindow(&window);
    host = std::make_unique<TForm_Style_LayoutHost>();
    host->show();
  }
  ~HostFixture() override {
    host.reset();
    Set_CurrentTestGraphWindow(nullptr);
  }

  // Opens the host on the style (and ancestor) and shows the page at that list position.
  void Open(TGraphStyle_Layout* aStyle, TGraphStyle_Layout* aAncestor = nullptr, bool aIsNew = false) {
    host->Set_Param(aStyle, aAncestor, aIsNew);
    DeliverPosted();
  }
  void ShowPage(int32_t aIndex) {
    style_page_test::ClickRow(host->Listbox_Forms, aIndex);
    DeliverPosted();
  }

  vantu_test::TestTempFolder temp{"layout_host_"};
  ScopedUserSettings settings{temp.Folder()};
  RecordingTestGraph window;
  std::unique_ptr<TForm_Style_LayoutHost> host;
  std::unique_ptr<TGraphStyle_Layout> style = MakeLayoutStyle("L1");
};

}  // namespace layout_host_test
