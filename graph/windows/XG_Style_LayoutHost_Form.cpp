/*
 * Hosts the ten pages of the layout-style editor in one frame, with a page list beside it and a
 * live preview in the test graph. Set_Param copies the caller's style and ancestor into working
 * copies that the pages share; Collect_Pages gathers the controls into FStyle, and Get_Param
 * copies that to the caller. Page changes arrive through the callbacks set in Link_Page and lead,
 * at once or after a timer, to a posted kMsgRefreshTestGraph. Its handler validates the pages,
 * collects them and passes a copy to the test graph, or shows the page that fails.
 */
#include "XG_Style_LayoutHost_Form.h"

#include <QHBoxLayout>
#include <QLabel>
#include <QPlainTextEdit>
#include <QPushButton>
#include <QTimer>
#include <QVBoxLayout>

#include "ColorCodec.h"
#include "PrivateMessages.h"
#include "W_Procs_Draw.h"
#include "W_Procs_Window.h"
#include "XG_GraphStyles.h"
#include "XG_StylePage_Curve.h"
#include "XG_StylePage_Grid.h"
#include "XG_StylePage_Info.h"
#include "XG_Style_LayoutContour_Form.h"
#include "XG_Style_LayoutDefRange_Form.h"
#include "XG_Style_LayoutFont_Form.h"
#include "XG_Style_LayoutLegends_Form.h"
#include "XG_Style_LayoutRangeLevels_Form.h"
#include "XG_Style_LayoutSpacing_Form.h"
#include "XG_Style_LayoutUserIcon_Form.h"
#include "XG_TestGraphWindow.h"

namespace xg_layout_host {

constexpr int32_t kPageRowHeight = 22;
// Milliseconds without a further change before the preview is refreshed; spinning waits half as
// long as typing.
constexpr int32_t kEditTimerTyping = 1000;
constexpr int32_t kEditTimerSpin = 500;

struct PageEntry {
  const char* listText;
  int32_t helpContext;
};

// The list texts are the host's own; the pages' captions differ.
constexpr std::array<PageEntry, TForm_Style_LayoutHost::kPageCount> kPages{{
    {"Info", 2180},
    {"Size, Grid and Colors", 2150},
    {"Axis Legends", 2110},
    {"Range Levels", 2115},
    {"Default Ranges", 2117},
    {"Curves", 2130},
    {"Contours", 2120},
    {"Font", 2140},
    {"Spacing", 2160},
    {"User Icons", 2170},
}};

// The list index of the page shown last, for the program run.
int32_t& LastPageIndex() {
  static int32_t index = 0;
  return index;
}

}  // namespace xg_layout_host

TForm_Style_LayoutHost::TForm_Style_LayoutHost(QWidget* aOwner) : TForm_Style_Base(aOwner) {
  using namespace xg_layout_host;
  setWindowTitle(QStringLiteral("Graph Layout Style "));
  SetHelpContext(2180);
  resize(1107, 702);

  FTimer_Edit = new QTimer(this);
  FTimer_Edit->setSingleShot(true);
  FTimer_Edit->stop();
  connect(FTimer_Edit, &QTimer::timeout, this, [this] { Timer_Edit_Timer(); });

  // Working copies: the pages edit these, so a cancelled dialog leaves the caller's style as it
  // was.
  FStyle = std::make_unique<TGraphStyle_Layout>("");
  FStyleAncestor = std::make_unique<TGraphStyle_Layout>("");

  Listbox_Forms = new DrawnList(kPageRowHeight, this);
  Listbox_Forms->setFixedWidth(170);
  Listbox_Forms->DrawRow = [this](platform::Canvas& c, const TRect& r, int32_t row, bool sel) {
    Draw_PageRow(c, r, row, sel);
  };
  // Show_Page also selects rows; FSelectingRow keeps that from coming back here as a user's
  // choice.
  connect(Listbox_Forms, &QListWidget::itemSelectionChanged, this, [this] {
    if (!FSelectingRow) Listbox_Forms_Click();
  });
  Button_ShowGraph = new QPushButton(QStringLiteral("Show &graph"), this);
  Button_ShowGraph->setAutoDefault(false);
  connect(Button_ShowGraph, &QPushButton::clicked, this, [this] { Button_ShowGraph_Click(); });

  Panel_Frame = new QWidget(this);
  auto* frameLayout = new QVBoxLayout(Panel_Frame);
  frameLayout->setContentsMargins(0, 0, 0, 0);

  Panel_Error = new QLabel(QStringLiteral("Error"), this);
  // Plain text keeps characters such as "<" in a message from being taken as markup.
  Panel_Error->setTextFormat(Qt::PlainText);
  QPalette errorPalette = Panel_Error->palette();
  errorPalette.setColor(QPalette::WindowText, QColorOf(clRed));
  Panel_Error->setPalette(errorPalette);
  // With the width ignored, a long message cannot widen the dialog.
  Panel_Error->setSizePolicy(QSizePolicy::Ignored, QSizePolicy::Preferred);
  Button_OK = new QPushButton(QStringLiteral("&OK"), this);
  Button_Cancel = new QPushButton(QStringLiteral("Cancel"), this);
  Button_Help = new QPushButton(QStringLiteral("Help"), this);
  // A push button in a QDialog is auto-default unless told otherwise, and Return in an edit would
  // then press it. Here Return refreshes the preview instead (Page_NEdReturnPressed).
  for (QPushButton* b : {Button_OK, Button_Cancel, Button_Help}) {
    b->setAutoDefault(false);
    b->setDefault(false);
  }
  connect(Button_OK, &QPushButton::clicked, this, [this] { DialogButtons_ClickOk(); });
  connect(Button_Cancel, &QPushButton::clicked, this, &QDialog::reject);
  connect(Button_Help, &QPushButton::clicked, this, [this] { DialogButtons_ClickHelp(); });

  auto* left = new QVBoxLayout;
  left->addWidget(Listbox_Forms, 1);
  left->addWidget(Button_ShowGraph);
  auto* top = new QHBoxLayout;
  top->addLayout(left);
  top->addWidget(Panel_Frame, 1);
  auto* buttons = new QHBoxLayout;
  buttons->addWidget(Panel_Error, 1);
  buttons->addWidget(Button_OK);
  buttons->addWidget(Button_Cancel);
  buttons->addWidget(Button_Help);
  auto* layout = new QVBoxLayout(this);
  layout->addLayout(top, 1);
  layout->addLayout(buttons);

  // The ten pages in list order.
  FForm_Info = new TForm_Style_LayoutInfo(Panel_Frame);
  FForm_GridSizing = new TForm_Style_LayoutGridSizing(Panel_Frame);
  FForm_DefRange = new TForm_Style_LayoutDefRange(Panel_Frame);
  FForm_Curve = new TForm_Style_LayoutCurve(Panel_Frame);
  FForm_Contour = new TForm_Style_LayoutContour(Panel_Frame);
  FForm_RangeLevels = new TForm_Style_LayoutRangeLevels(Panel_Frame);
  FForm_Spacing = new TForm_Style_LayoutSpacing(Panel_Frame);
  FForm_UserIcon = new TForm_Style_LayoutUserIcon(Panel_Frame);
  FForm_Legends = new TForm_Style_LayoutLegends(Panel_Frame);
  FForm_Font = new TForm_Style_LayoutFont(Panel_Frame);
  // The slot, not the order of creation, decides which list row opens a page. The kPage constants
  // must therefore match the order of the kPages table.
  FPages[kPageInfo] = FForm_Info;
  FPages[kPageGridSizing] = FForm_GridSizing;
  FPages[kPageLegends] = FForm_Legends;
  FPages[kPageRangeLevels] = FForm_RangeLevels;
  FPages[kPageDefRange] = FForm_DefRange;
  FPages[kPageCurve] = FForm_Curve;
  FPages[kPageContour] = FForm_Contour;
  FPages[kPageFont] = FForm_Font;
  FPages[kPageSpacing] = FForm_Spacing;
  FPages[kPageUserIcons] = FForm_UserIcon;
  for (TForm_Style_LayoutBase* page : FPages) Link_Page(page);
  Fill_PageList();
}

TForm_Style_LayoutHost::~TForm_Style_LayoutHost() {
  // The pages go first: they refer to the working copies.
  for (TForm_Style_LayoutBase*& page : FPages) {
    // Left to Qt, the pages would be deleted as children in the base destructor, after the members
    // FStyle and FStyleAncestor are already gone.
    delete page;
    page = nullptr;
  }
}

// The next Set_Param then opens the Info page.
void TForm_Style_LayoutHost::Forget_LastPage() { xg_layout_host::LastPageIndex() = 0; }

const char* TForm_Style_LayoutHost::PageListText(int32_t aIndex) {
  if (aIndex < 0 || aIndex >= kPageCount) return "";
  return xg_layout_host::kPages[static_cast<std::size_t>(aIndex)].listText;
}

TForm_Style_LayoutBase* TForm_Style_LayoutHost::Page(int32_t aIndex) const {
  if (aIndex < 0 || aIndex >= kPageCount) return nullptr;
  return FPages[static_cast<std::size_t>(aIndex)];
}

// Each page is added hidden, and Show_Page later makes one of them visible. The callbacks are the
// way a page reports edits, Return, leaving an edit, clicks and a changed graph type.
void TForm_Style_LayoutHost::Link_Page(TForm_Style_LayoutBase* aPage) {
  aPage->setParent(Panel_Frame);
  Panel_Frame->layout()->addWidget(aPage);
  aPage->hide();
  aPage->Link_SubForms(
      this, Panel_Error, [this](TObject* s, bool bySpin) { Page_NEdChangeEx(s, bySpin); },
      [this](TObject* s) { Page_NEdReturnPressed(s); }, [this](TObject* s) { Page_NEdExit(s); },
      [this](TObject* s) { Page_SubControlsClick(s); },
      [this](TObject* s, TGraphTypes t) { Page_GraphTypeChanged(s, t); });
}

void TForm_Style_LayoutHost::Fill_PageList() {
  // Clearing and refilling the list must not emit selection changes, which would switch pages.
  const QSignalBlocker blocker(Listbox_Forms);
  Listbox_Forms->setUpdatesEnabled(false);
  Listbox_Forms->clear();
  for (int32_t i = 0; i < kPageCount; ++i) {
    auto* item = new QListWidgetItem(QString::fromLatin1(PageListText(i)), Listbox_Forms);
    item->setData(Qt::UserRole, i);
  }
  Listbox_Forms->setUpdatesEnabled(true);
}

void TForm_Style_LayoutHost::Draw_PageRow(platform::Canvas& aCanvas, const TRect& aRect, int32_t aRow, bool aSelected) {
  // The background is painted before the row is checked, so a row outside the table still gets a
  // clean area.
  aCanvas.setBrush({aSelected ? clHighlight : Listbox_Forms->ListColor(), platform::BrushStyle::Solid});
  aCanvas.fillRect(ToGdiRect(aRect));
  if (aRow < 0 || aRow >= kPageCount) return;
  platform::FontSpec font = Listbox_Forms->CanvasFont();
  font.color = aSelected ? clHighlightText : clWindowText;
  aCanvas.setFont(font);
  aCanvas.setBkMode(platform::BkMode::Transparent);
  // One sample text with a capital and a descender gives the same height for each row, so the
  // texts sit evenly. In a row of 22 pixels, a height of 16 puts the text 3 pixels below the top.
  const int32_t h = aCanvas.textExtent("Wg").cy;
  aCanvas.textOut(aRect.Left + 6, aRect.Top + (aRect.Bottom - aRect.Top - h) / 2, PageListText(aRow));
}

// ---------------------------------------------------------------------------------------------------------------
// Loading and collecting

void TForm_Style_LayoutHost::Set_Param(TGraphStyle_Base* aStyle, TGraphStyle_Base* aStyleAncestor, bool aIsNew) {
  // The base call comes first because FIsNew and FHasAncestor, used below, belong to it. While
  // FIsInternal is set, loading the pages triggers no preview.
  TForm_Style_Base::Set_Param(aStyle, aStyleAncestor, aIsNew);
  const bool oldInternal = FIsInternal;
  FIsInternal = true;
  try {
    if (aStyle != nullptr) {
      FStyle->Assign(*aStyle, false);
    } else {
      // A new object replaces the old one, so pointers the pages took earlier become invalid; the
      // loop below hands them the new address.
      FStyle = std::make_unique<TGraphStyle_Layout>("");
      FStyle->Init_Base();
    }
    if (FHasAncestor) {
      // FHasAncestor must imply a non-null aStyleAncestor, which is dereferenced here.
      FStyleAncestor->Assign(*aStyleAncestor, false);
    } else {
      // An ancestor without a name counts as none for every page.
      FStyleAncestor->FStylename.clear();
    }
    Fill_InfoMemo();
    Update_Caption();
    Clear_Error();
    // Starts after the Info page, which has nothing to edit and is filled by Fill_InfoMemo.
    // Collecting and checking skip it in the same way.
    for (int32_t i = kPageGridSizing; i < kPageCount; ++i) Page(i)->Set_Param(FStyle.get(), FStyleAncestor.get());
    const int32_t remembered = xg_layout_host::LastPageIndex();
    TForm_Style_LayoutBase* page =
        remembered >= 0 && remembered < Listbox_Forms->count() ? Page(remembered) : FForm_Info;
    // Drops a refresh still pending from edits made before this load.
    FTimer_Edit->stop();
    Show_Page(page, false);
  } catch (...) {
    // On an exception the flag returns to its earlier value; otherwise the page could stay deaf to
    // later changes.
    FIsInternal = oldInternal;
    throw;
  }
  Modified = false;
  FIsInternal = false;
}

// Also runs for each valid preview, so Modified becomes true by previewing alone, even if no value
// differs.
void TForm_Style_LayoutHost::Collect_Pages() {
  Modified = true;
  for (int32_t i = kPageGridSizing; i < kPageCount; ++i) Page(i)->Get_Param(FStyle.get());
  Update_Caption();
}

// Does not validate; callers should have seen Can_Close succeed, as the OK button does before it
// accepts.
void TForm_Style_LayoutHost::Get_Param(TGraphStyle_Base* aStyle) {
  Collect_Pages();
  if (aStyle != nullptr) aStyle->Assign(*FStyle, false);
}

bool TForm_Style_LayoutHost::Can_Close() {
  for (int32_t i = kPageGridSizing; i < kPageCount; ++i)
    if (!Page(i)->Can_Close()) return false;
  return true;
}

void TForm_Style_LayoutHost::Show_Error() {
  TForm_Style_Base::Show_Error();
  // Only the first failing page in list order is shown. If "Range Levels" and "Font" both fail,
  // "Range Levels" comes up, and "Font" follows once the first is corrected and the check is
  // repeated.
  for (int32_t i = kPageGridSizing; i < kPageCount; ++i) {
    if (!Page(i)->Can_Close()) {
      Show_Page(Page(i), true);
      return;
    }
  }
}

void TForm_Style_LayoutHost::Update_Caption() {
  std::string caption = Format_Message("Layout style [%s]", {FStyle->FStylename});
  if (FIsNew) caption += " (new)";
  setWindowTitle(QString::fromStdString(caption));
}

void TForm_Style_LayoutHost::Fill_InfoMemo() {
  QStringList lines;
  if (FIsNew) lines << QStringLiteral("--- New ---");
  lines << QString::fromStdString(Format_Message("Layout style: %s", {FStyle->FStylename}));
  lines << QString::fromStdString(
      Format_Message("Based on style:   %s", {FHasAncestor ? FStyleAncestor->FStylename : std::string("(none)")}));
  // The path is read from the edited style, not from the ancestor.
  if (FHasAncestor) lines << QString::fromStdString(Format_Message("Ancestor path:    %s", {FStyle->FNodePath}));
  FForm_Info->Memo_Info->setPlainText(lines.join(QLatin1Char('\n')));
}

// ---------------------------------------------------------------------------------------------------------------
// Pages

void TForm_Style_LayoutHost::Show_Page(TForm_Style_LayoutBase* aPage, bool aAsError) {
  if (aPage == nullptr) return;
  int32_t index = -1;
  for (int32_t i = 0; i < kPageCount; ++i)
    if (Page(i) == aPage) index = i;
  // A page that is not in FPages is ignored, before the list, the help context or the remembered
  // index change.
  if (index < 0) return;
  {
    // Selecting the row fires itemSelectionChanged; without the flag this would call Show_Page
    // again from within itself.
    FSelectingRow = true;
    Listbox_Forms->SelectRow(index);
    FSelectingRow = false;
  }
  if (aPage == FForm_Curve) {
    // Takes the colour from the grid page's controls, so the curve page also reflects a background
    // that has not been collected into FStyle yet.
    FForm_Curve->Set_CurveBkGroundColor(FForm_GridSizing->Get_DialogCurveBkColor());
    // Curves are previewed on a Cartesian graph and contours on a contour graph; the type is
    // switched only if it differs. Other pages leave the graph type alone.
    if (TestGraphForm_GetGraphType() != static_cast<int32_t>(TGraphTypes::gt_Cartesian))
      TestGraphForm_ShowGraphType(static_cast<int32_t>(TGraphTypes::gt_Cartesian));
  } else if (index == kPageContour) {
    if (TestGraphForm_GetGraphType() != static_cast<int32_t>(TGraphTypes::gt_Contour))
      TestGraphForm_ShowGraphType(static_cast<int32_t>(TGraphTypes::gt_Contour));
  }
  SetHelpContext(aPage->HelpContext());
  // The others are hidden first, so that two pages do not share the frame's layout at the same
  // time.
  for (TForm_Style_LayoutBase* other : FPages)
    if (other != aPage) other->hide();
  FShownPage = aPage;
  if (aAsError) {
    // In this case the page's own Show_Error has to make it visible.
    aPage->Show_Error();
  } else {
    aPage->show();
  }
  xg_layout_host::LastPageIndex() = index;
}

void TForm_Style_LayoutHost::Listbox_Forms_Click() {
  const int32_t row = Listbox_Forms->SelectedRow();
  if (row < 0) return;
  Show_Page(Page(row), false);
}

// ---------------------------------------------------------------------------------------------------------------
// Buttons

void TForm_Style_LayoutHost::DialogButtons_ClickOk() {
  if (Can_Close()) {
    accept();
    return;
  }
  // The dialog stays open, with its result reset, and shows the page to correct.
  setResult(0);
  Show_Error();
}

void TForm_Style_LayoutHost::DialogButtons_ClickHelp() { ShowHelp(); }

void TForm_Style_LayoutHost::Button_ShowGraph_Click() {
  // The value 1 asks Msg_StylePreview to open the test graph window as well; refreshes after edits
  // post 0.
  platform::Post_PrivateMessage(this, platform::kMsgRefreshTestGraph, 1, 0);
}

// ---------------------------------------------------------------------------------------------------------------
// Change collection and preview

void TForm_Style_LayoutHost::Clear_Error() { Panel_Error->clear(); }

// Each change starts the wait anew. Keystrokes at 0 and 600 ms lead to a single refresh at about
// 1600 ms.
void TForm_Style_LayoutHost::Restart_EditTimer(bool aBySpin) {
  FTimer_Edit->stop();
  FTimer_Edit->setInterval(aBySpin ? xg_layout_host::kEditTimerSpin : xg_layout_host::kEditTimerTyping);
  FTimer_Edit->start();
}

void TForm_Style_LayoutHost::Timer_Edit_Timer() {
  FTimer_Edit->stop();
  Clear_Error();
  // The message is posted, so the preview runs from the event loop after the current handler has
  // returned.
  if (!FIsInternal) platform::Post_PrivateMessage(this, platform::kMsgRefreshTestGraph, 0, 0);
}

void TForm_Style_LayoutHost::Page_GraphTypeChanged(TObject* Sender, TGraphTypes aGraphType) {
  (void)Sender;
  TestGraphForm_ShowGraphType(static_cast<int32_t>(aGraphType));
}

// A click is a finished change, so it refreshes at once like Return, without the typing delay.
void TForm_Style_LayoutHost::Page_SubControlsClick(TObject* Sender) { Page_NEdReturnPressed(Sender); }

void TForm_Style_LayoutHost::Page_NEdExit(TObject* Sender) {
  // Leaving an edit brings a pending refresh forward, but only if that edit made the last change;
  // otherwise the timer runs on.
  if (FTimer_Edit->isActive() && Sender == FChangeSender) Timer_Edit_Timer();
}

void TForm_Style_LayoutHost::Page_NEdReturnPressed(TObject* Sender) {
  Clear_Error();
  // Stopping the timer prevents a second refresh for the change that is handled here.
  FTimer_Edit->stop();
  FChangeSender = Sender;
  FChangeBySpin = false;
  if (!FIsInternal) platform::Post_PrivateMessage(this, platform::kMsgRefreshTestGraph, 0, 0);
}

void TForm_Style_LayoutHost::Page_NEdChangeEx(TObject* Sender, bool aBySpin) {
  if (FIsInternal) return;
  Restart_EditTimer(aBySpin);
  FChangeSender = Sender;
  FChangeBySpin = aBySpin;
}

// Takes only the refresh message and marks it handled with result 1; other events go on to the
// base class.
bool TForm_Style_LayoutHost::event(QEvent* event) {
  if (platform::PrivateMessageEvent* msg = platform::AsPrivateMessage(event)) {
    if (msg->Msg() == platform::kMsgRefreshTestGraph) {
      Msg_StylePreview(msg->WParam());
      msg->SetResult(1);
      return true;
    }
  }
  return TForm_Style_Base::event(event);
}

void TForm_Style_LayoutHost::Msg_StylePreview(std::intptr_t aWParam) {
  // Cleared before the update, so that a message set by Show_Error during the update remains
  // visible.
  Clear_Error();
  if (aWParam == 1) Show_TestGraphForm();
  try {
    Update_TestGraph();
  } catch (...) {
    // A preview never disturbs the editing: the test graph keeps its previous style.
  }
}

void TForm_Style_LayoutHost::Update_TestGraph() {
  // With invalid input nothing is collected, and the test graph keeps its previous style while the
  // failing page comes to the front.
  if (!Can_Close()) {
    Show_Error();
    return;
  }
  // The preview carries the name "TestGraph"; its values are those of the working copy.
  auto preview = std::make_unique<TGraphStyle_Layout>("TestGraph");
  // Collecting must precede the copy, or the preview would show the values of the previous
  // collection.
  Collect_Pages();
  preview->Assign(*FStyle, true);
  // The preview object is destroyed when this method returns, so the test graph must not hold on
  // to the pointer.
  TestGraphForm_AssignStyle(preview.get());
}
