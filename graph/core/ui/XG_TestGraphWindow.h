#pragma once

// The test-graph window as the style editors see it: one current window (or none) that previews a style on its
// sample graphs.  The editors only call the unit operations below; the window itself implements TestGraphWindow and
// is made by the maker that its unit installs (Set_TestGraphWindowMaker).  Without a maker Create_TestGraphForm
// makes nothing and every operation acts as for a missing window.  GUI thread only.

#include <cstdint>
#include <functional>

#include "XG_Style_Records.h"

class QWidget;
class TGraphStyle_Base;

// The style selected in the caller (its style tree) when it is of the asked kind, else nullptr.
using TGetSelStyleProc = std::function<TGraphStyle_Base*(TGraphStyleTypes aStyleType)>;

// The window interface.  A window that goes away while current stops being current (the destructor sees to it).
class TestGraphWindow {
 public:
  virtual ~TestGraphWindow();

  virtual void Show_Window() = 0;
  virtual void Hide_Window() = 0;
  virtual bool Is_WindowVisible() const = 0;
  // A layout style goes to the four sample graphs, an annotation style to their annotations.
  virtual void AssignStyle(const TGraphStyle_Base& aStyle) = 0;
  // Activates the page of graph type 0 (cartesian), 1 (polar), 2 (contour) or 3 (balloon); other values do nothing.
  virtual void Show_GraphType(int32_t aGraphType) = 0;
  // The graph type of the active page, 0 .. 3.
  virtual int32_t Get_ActiveGraphType() const = 0;
};

// Makes a window owned by aOwner (Qt parent) with the style callback; nullptr when it cannot.
using TestGraphWindowMaker = std::function<TestGraphWindow*(QWidget* aOwner, TGetSelStyleProc aOnGetSelStyle)>;

// Installs the maker of the window (an empty function removes it).  Returns the previous maker.
TestGraphWindowMaker Set_TestGraphWindowMaker(TestGraphWindowMaker aMaker);

// Makes a window with the installed maker and makes it current; a previous window is replaced, not freed.
// Nothing happens without a maker.
void Create_TestGraphForm(QWidget* aOwner, TGetSelStyleProc aOnGetSelStyle);
// The current window, nullptr without one.
TestGraphWindow* Current_TestGraphWindow();
// Makes aWindow (or none) current; the previous one is not freed.
void Set_CurrentTestGraphWindow(TestGraphWindow* aWindow);

// Show or hide the current window when there is one.
void Show_TestGraphForm();
void Hide_TestGraphForm();
// Hands a style (nullptr does nothing) to the current window when there is one.
void TestGraphForm_AssignStyle(const TGraphStyle_Base* aStyle);
// Switches the current window to that graph type when it exists and is visible.
void TestGraphForm_ShowGraphType(int32_t aGraphType);
// The current window's active graph type, 0 without a window.
int32_t TestGraphForm_GetGraphType();
