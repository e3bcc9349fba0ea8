#pragma once

// The page preview: one page of a print job on screen as the printer prints it, a white sheet with a drop shadow
// inside a scroll box, scaled to the whole page, to the page width or to a zoom percentage.  The page is recorded
// into a Metafile in printer pixels (the printer's font metrics, the physical sheet size) and played scaled into
// the sheet, so text and geometry are laid out as on paper.  The preview follows its job through the job's control
// notifications, and its own followers (the scale box, the toolbar) through its notifications.  GUI thread only.

#include <QImage>
#include <QPoint>
#include <QScrollArea>
#include <QWidget>

#include <array>
#include <cstdint>
#include <functional>
#include <string>
#include <vector>

#include "Metafile.h"
#include "PSJob.h"

enum TViewMode : int32_t { vmWholePage, vmPageWidth, vmCustom };

// The zoom steps in percent, and the limits of the custom scale.
inline constexpr std::array<int32_t, 11> kPreviewZoomSteps{10, 25, 50, 75, 100, 150, 200, 300, 500, 700, 1000};
inline constexpr int32_t kMinViewScale = 10;
inline constexpr int32_t kMaxViewScale = 1000;

class TCustomPreview;

using PreviewNotifyEvent = std::function<void(TCustomPreview* Sender)>;

// The scroll box of the preview: a scroll area whose content is sized to the scroll ranges the preview sets.
class TSpecialScrollBox : public QScrollArea {
 public:
  explicit TSpecialScrollBox(QWidget* Parent);
  // The content the sheet sits on.
  QWidget* Content() const { return FContent; }
  // Scroll ranges (0: none in that direction): the content takes at least the viewport's size.
  void SetRanges(int32_t Horizontal, int32_t Vertical);
  int32_t HorzRange() const { return FHorzRange; }
  int32_t VertRange() const { return FVertRange; }
  // The client size the box has with these ranges (scroll bars shown where a range exceeds the client).
  QSize ClientSizeFor(int32_t Horizontal, int32_t Vertical) const;

 private:
  QWidget* FContent = nullptr;
  int32_t FHorzRange = 0;
  int32_t FVertRange = 0;
};

// The sheet: paints the recorded page into the page box, the part outside the printable area white with a black
// border, and the shadow.  Mouse presses focus the preview and, with DragScroll, drag the view.
class TDrawPanel : public QWidget {
 public:
  TDrawPanel(TCustomPreview* Owner, QWidget* Parent);

  // Where a drag-scroll started (panel coordinates).
  QPoint Drag;
  // The rendered page.
  platform::Metafile FMetafile;

 protected:
  void paintEvent(QPaintEvent* event) override;
  void mousePressEvent(QMouseEvent* event) override;
  void mouseMoveEvent(QMouseEvent* event) override;
  void mouseReleaseEvent(QMouseEvent* event) override;

 private:
  TCustomPreview* FOwner = nullptr;
  bool FDragging = false;
};

class TCustomPreview : public QWidget, public UpdateListener {
 public:
  // 100 x 150, a tab stop; the scroll box fills it, the sheet starts at (8, 8), 46 x 67.
  explicit TCustomPreview(QWidget* Parent = nullptr);
  // Unregisters from the job and tells the followers that the preview goes.
  ~TCustomPreview() override;
  TCustomPreview(const TCustomPreview&) = delete;
  TCustomPreview& operator=(const TCustomPreview&) = delete;

  // The job shown (not owned).  Setting moves the registration, shows page 1 and updates.
  TCustomPrintJob* PrintJob() const { return FPrintJob; }
  void SetPrintJob(TCustomPrintJob* Value);

  // Lays the sheet out for the view mode, renders the shown page and notifies the followers, then OnUpdate.
  // Without a job or a usable printer the sheet is hidden and nothing else happens.
  void Update() override;
  void SourceRemoved(const QObject* Source) override;
  // Repaints the preview and the sheet.
  void Repaint();
  // The next zoom step above / the last below the current scale (vmCustom); nothing at the ends.
  void ZoomIn();
  void ZoomOut();
  // Printer pixels per sheet pixel times the printer's resolution; the screen's resolution without a job.
  int32_t DPIX();
  int32_t DPIY();
  // The sheet as shown, and the recorded page at its own size.
  QImage GetBitmap();
  QImage GetContentBitmap() const;
  void CopyToClipboard();
  // GetBitmap as a BMP file; an earlier file stays as it was when writing fails (throws EStreamError).
  void SaveToFile(const std::string& FileName);

  void AddControlNotification(UpdateListener* Control);
  void DeleteControlNotification(UpdateListener* Control);

  TColor Color() const { return FColor; }
  void SetColor(TColor Value);
  TColor ShadowColor() const { return FShadowColor; }
  void SetShadowColor(TColor Value);
  int32_t ShadowSize() const { return FShadowSize; }
  // Limited to 0..100.
  void SetShadowSize(int32_t Value);
  TViewMode ViewMode() const { return FViewMode; }
  void SetViewMode(TViewMode Value);
  int32_t ViewScale() const { return FViewScale; }
  // Stored only in vmCustom, limited to 10..1000; updates when it changes.
  void SetViewScale(int32_t Value);
  int32_t PageIndex() const { return FPageIndex; }
  // Limited to 1..page count (1 without a job); a change scrolls to the top-left and updates; OnPageChanged
  // fires on every set.
  void SetPageIndex(int32_t Value);
  bool ScrollTracking() const { return FScrollTracking; }
  void SetScrollTracking(bool Value);
  bool DragScroll() const { return FDragScroll; }
  void SetDragScroll(bool Value) { FDragScroll = Value; }
  void SetOnUpdate(PreviewNotifyEvent Value) { FOnUpdate = std::move(Value); }
  void SetOnPageChanged(PreviewNotifyEvent Value) { FOnPageChanged = std::move(Value); }

  // "Whole page (n%)", "Page width (n%)" or "n%".
  std::string ScaleText() const;
  // "Page n of m"; empty without a job.
  std::string PageText() const;

  TSpecialScrollBox* ScrollBox() const { return FScrollBox; }
  TDrawPanel* Page() const { return FPage; }
  // The job that draws the shown page (a composite's member), nullptr without a job.
  TCustomPrintJob* ActiveJob() const;
  // The sheet is shown: a job and a usable printer.
  bool HasSheet() const;

 protected:
  void resizeEvent(QResizeEvent* event) override;
  void keyPressEvent(QKeyEvent* event) override;
  bool eventFilter(QObject* watched, QEvent* event) override;

 private:
  // The sheet's geometry for the view mode; W, H the page in printer pixels.
  void LayoutSheet(TCustomPrintJob& Job, double W, double H);
  void RenderPage(TCustomPrintJob& Job);
  void NotifyControls();

  TCustomPrintJob* FPrintJob = nullptr;
  std::vector<UpdateListener*> FControls;
  TSpecialScrollBox* FScrollBox = nullptr;
  TDrawPanel* FPage = nullptr;
  TColor FColor = 0x808080;
  TColor FShadowColor = 0x404040;
  int32_t FShadowSize = 8;
  TViewMode FViewMode = vmWholePage;
  int32_t FViewScale = 100;
  int32_t FPageIndex = 1;
  bool FScrollTracking = true;
  bool FDragScroll = true;
  PreviewNotifyEvent FOnUpdate;
  PreviewNotifyEvent FOnPageChanged;
};

// The preview as forms use it.
class TPreview : public TCustomPreview {
 public:
  using TCustomPreview::TCustomPreview;
};
