#pragma once

// The bases of the style editors: TForm_Style_Base, the base of the style dialogs, and TForm_Style_LayoutBase, the
// base of the pages of the layout-style host.  A page is a borderless form placed, client-aligned, into the
// host's frame panel; the host links it to itself (Link_SubForms), hands it the style being edited and its
// ancestor (Set_Param), collects the values back (Get_Param) and asks it whether its entries are valid
// (Can_Close, Show_Error).  The unit also holds the small widgets the pages are built from: a radio group whose
// item index is the value it stands for, and an owner-drawn list whose rows are painted on a canvas and which
// reports drops of its own rows.  GUI thread only.

#include <QGroupBox>
#include <QListWidget>
#include <QPointer>
#include <QStyledItemDelegate>

#include <cstdint>
#include <functional>
#include <string>
#include <vector>

#include "Canvas.h"
#include "MTCustomEdit.h"
#include "W_HelpForm.h"
#include "W_Utils.h"
#include "XG_Utils.h"

class QButtonGroup;
class QHBoxLayout;
class QLabel;
class QPushButton;
class QRadioButton;
class TGraphStyle_Base;
class TGraphStyle_Layout;
class TForm_Style_Layout_Colors;

// Tells the host that a page now concerns another graph type (its test graph shows that type).
using TGraphTypeEvent = std::function<void(TObject* Sender, TGraphTypes GraphType)>;

// ---------------------------------------------------------------------------------------------------------------
// Building blocks

// A titled group of radio buttons in one exclusive button group, laid out in Columns columns (filled row by row).
// ItemIndex is the checked button's position (-1 when none is); the buttons' ids are their positions.  OnClick is
// raised when the user checks a button (not when ItemIndex is set by code).
class RadioGroup : public QGroupBox {
 public:
  RadioGroup(const QString& title, const QStringList& items, int32_t columns, QWidget* parent);

  int32_t ItemIndex() const;
  // An index outside the items leaves every button unchecked.
  void SetItemIndex(int32_t index);
  int32_t Count() const { return static_cast<int32_t>(buttons_.size()); }
  QRadioButton* Button(int32_t index) const { return buttons_.at(static_cast<std::size_t>(index)); }
  std::function<void()> OnClick;

 private:
  QButtonGroup* group_ = nullptr;  // child of this box
  std::vector<QRadioButton*> buttons_;
};

// Paints one row of a drawn list: the canvas paints on the list's viewport, rect is the row's rectangle.
using DrawListRowFn = std::function<void(platform::Canvas& canvas, const TRect& rect, int32_t row, bool selected)>;

// A list whose rows are drawn by DrawRow (through a delegate owned by the list) with a fixed row height.  A row's
// value or object is its item data (Qt::UserRole), which the code reads; the row text is never drawn by Qt.
// Dragging (SetAutoDrag) starts from a row; a drop of the list's own row is reported to OnDrop with the drop
// position in viewport coordinates, where it is accepted only when AcceptDrag allows it (when assigned).  The
// rows themselves are never moved by a drop.
class DrawnList : public QListWidget {
 public:
  DrawnList(int32_t rowHeight, QWidget* parent);

  int32_t RowHeight() const { return rowHeight_; }
  // Two columns: the rows flow top to bottom into two columns of half the viewport's width.
  void SetTwoColumns(bool value);
  bool TwoColumns() const { return twoColumns_; }
  // Automatic drag mode (a pressed row can be dragged) or manual (no dragging).
  void SetAutoDrag(bool value);
  bool AutoDrag() const { return dragEnabled(); }
  // The selected row, -1 when none is (a current row without selection does not count).
  int32_t SelectedRow() const;
  // Selects the row and makes it current; -1 clears the selection.
  void SelectRow(int32_t row);
  // The row at a viewport position, -1 when there is none.
  int32_t RowAt(const QPoint& pos) const;
  // The background of the rows ("the list colour"); clWindow until set.
  TColor ListColor() const { return listColor_; }
  void SetListColor(TColor value);
  // The canvas font of the rows: the list's font.
  platform::FontSpec CanvasFont() const;

  DrawListRowFn DrawRow;
  std::function<bool()> AcceptDrag;
  std::function<void(const QPoint& pos)> OnDrop;

 protected:
  void dragEnterEvent(QDragEnterEvent* event) override;
  void dragMoveEvent(QDragMoveEvent* event) override;
  void dropEvent(QDropEvent* event) override;
  void resizeEvent(QResizeEvent* event) override;

 private:
  bool Accepts(const QDropEvent* event) const;

  int32_t rowHeight_ = 16;
  bool twoColumns_ = false;
  TColor listColor_ = clWindow;
};

// The button row of the style dialogs: "Show &graph" on the left, "Apply" (does not close), "Close" (rejects the
// dialog) and "Help" (Show_AppHelp (4)) on the right.  The buttons are children of the dialog; the caller
// connects Apply and Show graph and adds Layout to the dialog's layout.
struct StyleDialogButtons {
  QPushButton* ShowGraph = nullptr;
  QPushButton* Apply = nullptr;
  QPushButton* Close = nullptr;
  QPushButton* Help = nullptr;
  QHBoxLayout* Layout = nullptr;
};
StyleDialogButtons Create_StyleDialogButtons(QDialog* aDialog);

// The curve line of a symbol or curve row: a line of width 1 in aLineColor at height aY from aX0 to aX1 (end
// pixel left), three pixels thick with the style mark in aMarkCell when aSelected; then aSymbol of size aSymbolSize
// with pen and brush in aSymbolColor at the line's middle.
void Draw_SymbolLineRow(platform::Canvas& aCanvas,
                        const TRect& aMarkCell,
                        int32_t aX0,
                        int32_t aX1,
                        int32_t aY,
                        TColor aLineColor,
                        bool aSelected,
                        TCurveSymbolTypes aSymbol,
                        TColor aSymbolColor,
                        int32_t aSymbolSize);

// R grown by dx on the left and right and by dy on the top and bottom (negative values shrink it).
TRect Inflate_Rect(const TRect& R, int32_t dx, int32_t dy);

// The colour of an HSL value on the 0..240 scale.
QColor QColorOfHSL(int32_t hue, int32_t sat, int32_t lum);
// The Qt colour of a stored colour (system colours resolved).
QColor QColorOf(TColor color);

// ---------------------------------------------------------------------------------------------------------------
// TForm_Style_Base: the base of the style dialogs (layout-style host, picture, annotation and editor style).

class TForm_Style_Base : public TForm_HelpBase {
 public:
  explicit TForm_Style_Base(QWidget* parent = nullptr, Qt::WindowFlags flags = Qt::WindowFlags());

  // Sets the caption; nothing here.
  virtual void Update_Caption() {}
  virtual bool Can_Close() { return true; }
  // FHasAncestor := aStyleAncestor is given and has a name; FIsNew := aIsNew.  aStyle is not kept here.
  virtual void Set_Param(TGraphStyle_Base* aStyle, TGraphStyle_Base* aStyleAncestor, bool aIsNew);
  virtual void Get_Param(TGraphStyle_Base* aStyle) { (void)aStyle; }
  // Shows the dialog.
  virtual void Show_Error() { show(); }

  bool IsNew() const { return FIsNew; }
  bool HasAncestor() const { return FHasAncestor; }
  bool Modified = false;

 protected:
  bool FIsInternal = false;
  bool FIsNew = false;
  bool FHasAncestor = false;
};

// ---------------------------------------------------------------------------------------------------------------
// TForm_Style_LayoutBase: the base of the pages of the layout-style host.
//
// The page forwards the private message kMsgRefreshTestGraph it receives to the host unchanged, so that dialogs
// owned by a page reach the host through it; Ctrl+G (with the key preview of the page: also while a child has the
// focus) posts kMsgRefreshTestGraph (1, 0) to the host.  The host, the error panel and both styles are not owned
// and must outlive the page's use of them.

class TForm_Style_LayoutBase : public TForm_HelpBase, public TObject {
 public:
  explicit TForm_Style_LayoutBase(QWidget* parent = nullptr);

  virtual bool Can_Close() { return true; }
  // Keeps both references (either may be null); descendants call it first and then fill their controls.
  virtual void Set_Param(TGraphStyle_Layout* aStyle, TGraphStyle_Layout* aStyleAncestor);
  // Descendants write their fields into aStyle.
  virtual void Get_Param(TGraphStyle_Layout* aStyle) { (void)aStyle; }
  // Shows the page; descendants then let the offending edit report its error.
  virtual void Show_Error() { show(); }
  // Keeps the host, the error panel and the two page events, and gives every TMTNEdit of this page (not those of
  // an embedded page or of a dialog) the error panel and the three edit events.
  virtual void Link_SubForms(QWidget* aForm_Host,
                             QWidget* aPanel_Error,
                             TNotifyBooleanEvent aNEd_OnChangeEx,
                             TNotifyEvent aNEd_ReturnPressed,
                             TNotifyEvent aNEd_OnExit,
                             TNotifyEvent aSubControls_OnClick,
                             TGraphTypeEvent aGraphType_Changed);
  // The values of the colours dialog: nothing here.
  virtual void EditDialog_Colors_Apply(TForm_Style_Layout_Colors* aForm) { (void)aForm; }

  // The ancestor when aAncestor and HasStyleAncestor, else the edited style.
  TGraphStyle_Layout* Get_StyleOrAncestor(bool aAncestor) const;
  // Both styles set, the ancestor named, and its name not the edited style's (ignoring case).
  bool HasStyleAncestor() const;
  // The host's change handler (Sender = this page), unless FIsInternal.
  void Do_SubControlsOnClick();
  // The host's graph-type handler (Sender = this page), unless FIsInternal.
  void Do_GraphTypeChanged(TGraphTypes GraphType);

  QWidget* Form_Host() const { return FForm_Host; }
  QWidget* Panel_Error() const { return FPanel_Error; }
  TGraphStyle_Layout* Style() const { return FStyle; }
  TGraphStyle_Layout* StyleAncestor() const { return FStyleAncestor; }
  bool IsInternal() const { return FIsInternal; }

 protected:
  bool event(QEvent* event) override;
  bool eventFilter(QObject* watched, QEvent* event) override;
  void keyPressEvent(QKeyEvent* event) override;
  void showEvent(QShowEvent* event) override;
  // The key preview: the page sees the keys of every widget inside it first.
  void Install_KeyPreview();
  // The "&Reset to ancestor" row of a page: the label (its buddy the "Reset" button) and the button, both disabled
  // until the page knows an ancestor; a click runs aClicked.  The caller places the row in its layout.
  QHBoxLayout* Create_AncestorResetRow(QPushButton*& aButton, QLabel*& aLabel, std::function<void()> aClicked);
  // Sets FIsInternal for its lifetime and restores the previous value.
  class InternalScope {
   public:
    explicit InternalScope(bool& flag) : flag_(flag), old_(flag) { flag_ = true; }
    ~InternalScope() { flag_ = old_; }
    InternalScope(const InternalScope&) = delete;
    InternalScope& operator=(const InternalScope&) = delete;

   private:
    bool& flag_;
    const bool old_;
  };
  // The reset label's caption (Fmt with the page caption and the ancestor's name, one format call) when
  // HasStyleAncestor; button and label enabled exactly then.
  void Update_ResetControls(QWidget* aButton, QLabel* aLabel, const std::string& aFmt);

  QPointer<QWidget> FForm_Host;
  TNotifyEvent FSubControls_OnClick;
  TGraphTypeEvent FGraphType_Changed;
  QPointer<QWidget> FPanel_Error;
  bool FIsInternal = false;
  TGraphStyle_Layout* FStyle = nullptr;
  TGraphStyle_Layout* FStyleAncestor = nullptr;

 private:
  bool Handle_KeyPreview(const QKeyEvent* event);
};

// Posts kMsgRefreshTestGraph (1, 0) to aOwner when it is a layout page (the page passes it on to its host); any
// other owner gets nothing.
void Post_ShowTestGraph(QWidget* aOwner);
