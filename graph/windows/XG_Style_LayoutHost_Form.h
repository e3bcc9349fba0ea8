#pragma once

// The editor of one layout style ("Graph Layout Style "): a list of ten pages on the left, the page shown on the
// right, OK, Cancel and Help below with the error panel at their left.  The style manager dialog owns one host; it
// calls Set_Param, shows the host modally and, after OK, calls Get_Param and reads Modified.
//
// The host edits no style field itself.  It works on a private copy of the style (every page edits that copy) and
// keeps a private copy of the ancestor for the pages' reset buttons.  Changes on a page lead to a preview in the
// test-graph window: typing into a numeric edit restarts a one-shot timer (1000 ms, 500 ms after a spin); leaving
// that edit, pressing Enter or changing any other control previews at once.  A preview is the private message
// kMsgRefreshTestGraph posted to the host (wParam 1 shows the window first), so it runs after the current event
// handler and several changes within the pause give one preview.  OK closes only when every page can close;
// otherwise the first page that cannot is shown and reports why.
//
// The page shown last is remembered for the program run, so each opening shows it again.  GUI thread only.

#include <QPointer>

#include <array>
#include <cstdint>
#include <memory>

#include "XG_StylePages.h"

class QLabel;
class QPushButton;
class QTimer;
class TForm_Style_LayoutContour;
class TForm_Style_LayoutCurve;
class TForm_Style_LayoutDefRange;
class TForm_Style_LayoutGridSizing;
class TForm_Style_LayoutFont;
class TForm_Style_LayoutInfo;
class TForm_Style_LayoutLegends;
class TForm_Style_LayoutRangeLevels;
class TForm_Style_LayoutSpacing;
class TForm_Style_LayoutUserIcon;

class TForm_Style_LayoutHost : public TForm_Style_Base {
 public:
  // The list positions of the pages.
  enum PageIndex : int32_t {
    kPageInfo,
    kPageGridSizing,
    kPageLegends,
    kPageRangeLevels,
    kPageDefRange,
    kPageCurve,
    kPageContour,
    kPageFont,
    kPageSpacing,
    kPageUserIcons,
    kPageCount
  };

  explicit TForm_Style_LayoutHost(QWidget* aOwner = nullptr);
  ~TForm_Style_LayoutHost() override;

  // Loads the host: the working copies, the memo, the caption, every page; shows the remembered page.  Posts no
  // preview.  aStyle must be a layout style (EInvalidCast otherwise); nullptr loads the defaults of a layout style.
  void Set_Param(TGraphStyle_Base* aStyle, TGraphStyle_Base* aStyleAncestor, bool aIsNew) override;
  // Modified := True; every page writes its part into the working copy; aStyle becomes a full copy of it (names,
  // node path and ancestor name included).
  void Get_Param(TGraphStyle_Base* aStyle) override;
  // Every page (Info excluded) can close, in list order.
  bool Can_Close() override;
  // Shows the first page that cannot close and lets it report why.
  void Show_Error() override;
  // "Layout style [name]", with " (new)" for a new style.
  void Update_Caption() override;

  void DialogButtons_ClickOk();
  void DialogButtons_ClickHelp();
  void Button_ShowGraph_Click();
  // Shows the page of the selected list row (nothing without one).
  void Listbox_Forms_Click();
  void Timer_Edit_Timer();

  // The page at a list position, nullptr outside the list.
  TForm_Style_LayoutBase* Page(int32_t aIndex) const;
  // The page shown, nullptr before the first Set_Param.
  TForm_Style_LayoutBase* ShownPage() const { return FShownPage; }
  const TGraphStyle_Layout& WorkingStyle() const { return *FStyle; }
  const TGraphStyle_Layout& WorkingAncestor() const { return *FStyleAncestor; }
  TForm_Style_LayoutInfo* Form_Info() const { return FForm_Info; }
  TForm_Style_LayoutGridSizing* Form_GridSizing() const { return FForm_GridSizing; }
  TForm_Style_LayoutDefRange* Form_DefRange() const { return FForm_DefRange; }
  TForm_Style_LayoutCurve* Form_Curve() const { return FForm_Curve; }
  TForm_Style_LayoutContour* Form_Contour() const { return FForm_Contour; }
  TForm_Style_LayoutRangeLevels* Form_RangeLevels() const { return FForm_RangeLevels; }
  TForm_Style_LayoutSpacing* Form_Spacing() const { return FForm_Spacing; }
  TForm_Style_LayoutUserIcon* Form_UserIcon() const { return FForm_UserIcon; }
  TForm_Style_LayoutLegends* Form_Legends() const { return FForm_Legends; }
  TForm_Style_LayoutFont* Form_Font() const { return FForm_Font; }
  QTimer* Timer_Edit() const { return FTimer_Edit; }

  // The list index remembered for the program run goes back to the Info page (a fresh run, for tests).
  static void Forget_LastPage();
  // The list texts of the pages, in list order.
  static const char* PageListText(int32_t aIndex);

  DrawnList* Listbox_Forms = nullptr;
  QPushButton* Button_ShowGraph = nullptr;
  QWidget* Panel_Frame = nullptr;
  QLabel* Panel_Error = nullptr;
  QPushButton* Button_OK = nullptr;
  QPushButton* Button_Cancel = nullptr;
  QPushButton* Button_Help = nullptr;

 protected:
  bool event(QEvent* event) override;

 private:
  void Clear_Error();
  void Link_Page(TForm_Style_LayoutBase* aPage);
  void Fill_PageList();
  void Fill_InfoMemo();
  void Show_Page(TForm_Style_LayoutBase* aPage, bool aAsError);
  void Update_TestGraph();
  void Restart_EditTimer(bool aBySpin);
  // The pages write into the working copy; Modified := True; the caption follows.
  void Collect_Pages();
  void Msg_StylePreview(std::intptr_t aWParam);
  void Draw_PageRow(platform::Canvas& aCanvas, const TRect& aRect, int32_t aRow, bool aSelected);

  void Page_GraphTypeChanged(TObject* Sender, TGraphTypes aGraphType);
  void Page_SubControlsClick(TObject* Sender);
  void Page_NEdExit(TObject* Sender);
  void Page_NEdReturnPressed(TObject* Sender);
  void Page_NEdChangeEx(TObject* Sender, bool aBySpin);

  std::unique_ptr<TGraphStyle_Layout> FStyle;
  std::unique_ptr<TGraphStyle_Layout> FStyleAncestor;
  std::array<TForm_Style_LayoutBase*, kPageCount> FPages{};  // children of Panel_Frame
  TForm_Style_LayoutInfo* FForm_Info = nullptr;
  TForm_Style_LayoutGridSizing* FForm_GridSizing = nullptr;
  TForm_Style_LayoutDefRange* FForm_DefRange = nullptr;
  TForm_Style_LayoutCurve* FForm_Curve = nullptr;
  TForm_Style_LayoutContour* FForm_Contour = nullptr;
  TForm_Style_LayoutRangeLevels* FForm_RangeLevels = nullptr;
  TForm_Style_LayoutSpacing* FForm_Spacing = nullptr;
  TForm_Style_LayoutUserIcon* FForm_UserIcon = nullptr;
  TForm_Style_LayoutLegends* FForm_Legends = nullptr;
  TForm_Style_LayoutFont* FForm_Font = nullptr;
  TForm_Style_LayoutBase* FShownPage = nullptr;
  QTimer* FTimer_Edit = nullptr;  // child
  TObject* FChangeSender = nullptr;
  bool FChangeBySpin = false;
  // While Show_Page selects a list row, the list's change signal must not show a page again.
  bool FSelectingRow = false;
};
