/*
 * Keeps one shared pointer to the current test graph window and the callback that makes such
 * windows, and forwards requests to that window. A maker must be set before Create_TestGraphForm
 * has an effect. Without a current window the forwarding calls do nothing and the graph type reads
 * 0.
 */
#include "XG_TestGraphWindow.h"

#include <utility>

namespace xg_testgraph {

struct State {
  TestGraphWindowMaker maker;
  TestGraphWindow* current = nullptr;
};

// The state is built on first use, so it is ready even for calls made during static
// initialisation.
State& Unit() {
  static State state;
  return state;
}

}  // namespace xg_testgraph

TestGraphWindow::~TestGraphWindow() {
  // Only the current window's own reference is cleared: a replaced window must not forget its successor.
  if (xg_testgraph::Unit().current == this) xg_testgraph::Unit().current = nullptr;
}

TestGraphWindowMaker Set_TestGraphWindowMaker(TestGraphWindowMaker aMaker) {
  // The previous maker is handed back, so a caller can restore it later.
  return std::exchange(xg_testgraph::Unit().maker, std::move(aMaker));
}

void Create_TestGraphForm(QWidget* aOwner, TGetSelStyleProc aOnGetSelStyle) {
  xg_testgraph::State& unit = xg_testgraph::Unit();
  if (!unit.maker) return;
  // A null result keeps the earlier window current; a new window replaces it without deleting it.
  if (TestGraphWindow* window = unit.maker(aOwner, std::move(aOnGetSelStyle))) unit.current = window;
}

TestGraphWindow* Current_TestGraphWindow() { return xg_testgraph::Unit().current; }

void Set_CurrentTestGraphWindow(TestGraphWindow* aWindow) { xg_testgraph::Unit().current = aWindow; }

void Show_TestGraphForm() {
  if (TestGraphWindow* w = Current_TestGraphWindow()) w->Show_Window();
}

void Hide_TestGraphForm() {
  if (TestGraphWindow* w = Current_TestGraphWindow()) w->Hide_Window();
}

void TestGraphForm_AssignStyle(const TGraphStyle_Base* aStyle) {
  TestGraphWindow* w = Current_TestGraphWindow();
  if (w != nullptr && aStyle != nullptr) w->AssignStyle(*aStyle);
}

void TestGraphForm_ShowGraphType(int32_t aGraphType) {
  TestGraphWindow* w = Current_TestGraphWindow();
  if (w != nullptr && w->Is_WindowVisible()) w->Show_GraphType(aGraphType);
}

int32_t TestGraphForm_GetGraphType() {
  const TestGraphWindow* w = Current_TestGraphWindow();
  return w != nullptr ? w->Get_ActiveGraphType() : 0;
}
