/*
 * Records one page of a print job in printer pixels and plays the recording, scaled, into a sheet
 * widget inside a scroll area. Job notifications, resizing and changes of page, view mode, scale
 * or shadow size all lead to Update, which lays out the sheet, records the page and then tells the
 * followers. Layout and scale depend on each other: in custom mode the stored scale gives the
 * sheet its size, in the two fitted modes the sheet's size gives the scale. The sheet widget holds
 * only the recording and the drag state and reads colors and shadow size back from the preview.
 * The job is not owned, and its pointer is cleared when the job reports its removal.
 */
#include "PSPreview.h"

#include <QBuffer>
#include <QClipboard>
#include <QGuiApplication>
#include <QKeyEvent>
#include <QPainter>
#include <QRegion>
#include <QScrollBar>
#include <QStyle>
#include <QVBoxLayout>
#include <QWheelEvent>

#include <algorithm>
#include <cmath>
#include <cstdio>

#include "FormPlacement.h"
#include "PSCommon.h"
#include "PrintDevice.h"
#include "QtCanvas.h"
#include "RecordingCanvas.h"
#include "SaveFileAtomic.h"
#include "SystemPalette.h"
#include "W_Procs_Window.h"

namespace {

constexpr int32_t kSheetGap = 8;    // the sheet's distance from the box's edges
constexpr int32_t kScrollStep = 8;  // the scroll increment
// Makes the wheel step grow with the zoom: a usual notch of 120 scrolls 120 * 100 / 480 = 25
// pixels at 100 % and 50 pixels at 200 %.
constexpr int32_t kWheelDivisor = 480;
constexpr int32_t kMaxShadowSize = 100;
// A sheet never grows beyond this many pixels a side (1000 % of a large sheet stays drawable).
constexpr int64_t kMaxSheetExtent = 1 << 20;

// Halves go to the even neighbor in the default rounding mode (2.5 gives 2, 3.5 gives 4). The
// value must fit 32 bits, since the cast does not check it.
int32_t PreviewRound(double value) { return static_cast<int32_t>(std::nearbyint(value)); }

// Clamps while the value still has 64 bits, so the narrowing cannot overflow; negative sizes
// become 0.
int32_t PreviewExtent(int64_t value) { return static_cast<int32_t>(std::clamp<int64_t>(value, 0, kMaxSheetExtent)); }

int PreviewScrollBarExtent(const QWidget* widget) { return widget->style()->pixelMetric(QStyle::PM_ScrollBarExtent); }

// Runs an action of an event handler: a failure shows its text instead of leaving the handler.
template <class Fn>
void PreviewGuarded(Fn&& fn) {
  // Qt does not support exceptions passing through its event handling. Only std::exception and its
  // descendants are caught here.
  try {
    fn();
  } catch (const std::exception& error) {
    Show_ErrorMsg(error.what());
  }
}

}  // namespace

// ---------------------------------------------------------------------------------------------------------------

TSpecialScrollBox::TSpecialScrollBox(QWidget* Parent) : QScrollArea(Parent) {
  setObjectName(QStringLiteral("ScrollBox"));
  setFrameShape(QFrame::NoFrame);
  setFocusPolicy(Qt::NoFocus);
  // SetRanges alone sizes the content; a resizable widget would be stretched by the scroll area
  // itself.
  setWidgetResizable(false);
  // Created without a parent because setWidget below takes ownership.
  FContent = new QWidget;
  FContent->setObjectName(QStringLiteral("ScrollContent"));
  FContent->setAutoFillBackground(false);
  setWidget(FContent);
  horizontalScrollBar()->setSingleStep(kScrollStep);
  verticalScrollBar()->setSingleStep(kScrollStep);
}

// Works out which scroll bars the ranges call for without changing the box, so the layout can ask
// before it sets the ranges. maximumViewportSize is the viewport without any bars.
QSize TSpecialScrollBox::ClientSizeFor(int32_t Horizontal, int32_t Vertical) const {
  const QSize full = maximumViewportSize();
  const int bar = PreviewScrollBarExtent(this);
  bool vertical = Vertical > full.height();
  bool horizontal = Horizontal > full.width() - (vertical ? bar : 0);
  // A horizontal bar takes height and can thereby force a vertical one. With 200 x 100 pixels,
  // bars of 16 and ranges 250 x 90, the height fits at first, but 90 > 100 - 16, so both bars show
  // and 184 x 84 remains.
  if (horizontal && !vertical) vertical = Vertical > full.height() - bar;
  return QSize(std::max(full.width() - (vertical ? bar : 0), 0), std::max(full.height() - (horizontal ? bar : 0), 0));
}

void TSpecialScrollBox::SetRanges(int32_t Horizontal, int32_t Vertical) {
  FHorzRange = std::max(Horizontal, 0);
  FVertRange = std::max(Vertical, 0);
  const QSize client = ClientSizeFor(FHorzRange, FVertRange);
  // Taking at least the client size leaves room to center a small sheet, while a range beyond the
  // client makes the content overflow and so brings up the scroll bar.
  FContent->resize(std::max(FHorzRange, client.width()), std::max(FVertRange, client.height()));
}

// ---------------------------------------------------------------------------------------------------------------

TDrawPanel::TDrawPanel(TCustomPreview* Owner, QWidget* Parent) : QWidget(Parent), FOwner(Owner) {
  setObjectName(QStringLiteral("Page"));
  // Tells Qt not to erase the background, so paintEvent must cover every pixel; it does so by
  // filling the whole rectangle first.
  setAttribute(Qt::WA_OpaquePaintEvent);
}

void TDrawPanel::paintEvent(QPaintEvent*) {
  QPainter painter(this);
  const QColor background = platform::ColorToQColor(FOwner->Color());
  painter.fillRect(rect(), background);
  if (!FOwner->HasSheet()) return;
  const int32_t s = FOwner->ShadowSize();
  const int32_t w = width();
  const int32_t h = height();
  // The page box P, and inside its one-pixel border the page itself.
  const QRect page(0, 0, std::max(w - s, 0), std::max(h - s, 0));
  // Two strips, shifted by s from the top and left, form the shadow and meet without overlapping.
  // For a 100 x 140 panel and s = 8 the page is 92 x 132, the right strip covers x 92 to 100 from
  // y 8 down, and the bottom strip x 8 to 92 from y 132 down.
  if (s > 0) {
    const QColor shadow = platform::ColorToQColor(FOwner->ShadowColor());
    painter.fillRect(QRect(page.width(), s, w - page.width(), h - s), shadow);
    painter.fillRect(QRect(s, page.height(), std::max(page.width() - s, 0), h - page.height()), shadow);
  }
  const platform::GdiRect inner{1, 1, page.width() - 1, page.height() - 1};
  if (inner.isEmpty()) return;
  painter.save();
  {
    // The inner braces end the canvas before the painter's own state is restored for the drawing
    // below.
    platform::QtCanvas canvas(painter);
    FMetafile.play(canvas, inner);
  }
  painter.restore();

  // The part of the sheet the printer cannot reach shows white, framed in black.
  const platform::PrintDevice& device = platform::CurrentPrintDevice();
  const QSize physical = device.physicalSize();
  const QRect printable = device.printableRect();
  // The products below are formed in 64 bits, and the physical size is at least 1 because it is a
  // divisor.
  const int64_t iw = inner.width();
  const int64_t ih = inner.height();
  const int64_t pw = std::max(physical.width(), 1);
  const int64_t ph = std::max(physical.height(), 1);
  // The printable area scaled from printer pixels to the sheet: with a physical width of 5000, a
  // left margin of 100 and an inner width of 500, it starts at 1 + 100 * 500 / 5000 = 11.
  const QRect reach(static_cast<int>(inner.L + printable.left() * iw / pw),
                    static_cast<int>(inner.T + printable.top() * ih / ph),
                    static_cast<int>(printable.width() * iw / pw), static_cast<int>(printable.height() * ih / ph));
  // Clipping away the printable area lets one filled rectangle paint margins and frame without
  // touching the page's content. If the printer reaches the whole sheet, only the one-pixel frame
  // is left to paint.
  painter.setClipRegion(QRegion(page) - QRegion(reach));
  painter.setPen(QPen(Qt::black, 0));
  painter.setBrush(Qt::white);
  // A one-pixel outline extends one pixel past the rectangle to the right and below, hence the
  // shrinking by 1.
  painter.drawRect(page.adjusted(0, 0, -1, -1));
}

void TDrawPanel::mousePressEvent(QMouseEvent* event) {
  // Any button gives the preview the focus, because the scrolling and paging keys are handled
  // there and not in the panel.
  FOwner->setFocus(Qt::MouseFocusReason);
  if (FOwner->DragScroll() && event->button() == Qt::LeftButton) {
    FDragging = true;
    Drag = event->position().toPoint();
    setCursor(Qt::SizeAllCursor);
  }
}

void TDrawPanel::mouseMoveEvent(QMouseEvent* event) {
  if (!FDragging) return;
  const QPoint p = event->position().toPoint();
  QScrollBar* horizontal = FOwner->ScrollBox()->horizontalScrollBar();
  QScrollBar* vertical = FOwner->ScrollBox()->verticalScrollBar();
  // The panel moves with the content, so after scrolling the mouse is back over the starting point
  // and Drag needs no updating. With Drag.x at 50 and the mouse at 40, the bar advances by 10, the
  // sheet moves 10 to the left and the mouse is at 50 again.
  horizontal->setValue(horizontal->value() - p.x() + Drag.x());
  vertical->setValue(vertical->value() - p.y() + Drag.y());
}

void TDrawPanel::mouseReleaseEvent(QMouseEvent*) {
  if (!FDragging) return;
  FDragging = false;
  unsetCursor();
}

// ---------------------------------------------------------------------------------------------------------------

TCustomPreview::TCustomPreview(QWidget* Parent) : QWidget(Parent) {
  setObjectName(QStringLiteral("Preview"));
  setFocusPolicy(Qt::StrongFocus);
  auto* layout = new QVBoxLayout(this);
  layout->setContentsMargins(0, 0, 0, 0);
  FScrollBox = new TSpecialScrollBox(this);
  layout->addWidget(FScrollBox);
  // Wheel events arrive at the viewport, so the filter sits there; eventFilter handles them.
  FScrollBox->viewport()->installEventFilter(this);
  FScrollBox->setAutoFillBackground(true);
  FPage = new TDrawPanel(this, FScrollBox->Content());
  FPage->setGeometry(kSheetGap, kSheetGap, 46, 67);
  // Needs both the scroll box and the sheet, so it follows their creation.
  SetColor(FColor);
  resize(100, 150);
}

// Undoes the links in both directions, so that neither the job nor a follower goes on using a
// preview that is gone.
TCustomPreview::~TCustomPreview() {
  if (FPrintJob != nullptr) FPrintJob->DeleteControlNotification(this);
  NotifyRegistered(FControls, [this](UpdateListener& control) { control.SourceRemoved(this); });
}

bool TCustomPreview::HasSheet() const { return FPrintJob != nullptr && FPrintJob->PrinterOK(); }

// Falls back to the job itself when it names no active instance, so the result is null only
// without a job.
TCustomPrintJob* TCustomPreview::ActiveJob() const {
  if (FPrintJob == nullptr) return nullptr;
  TCustomPrintJob* job = FPrintJob->ActiveInstance(FPageIndex);
  return job != nullptr ? job : FPrintJob;
}

void TCustomPreview::SetPrintJob(TCustomPrintJob* Value) {
  if (FPrintJob != nullptr) FPrintJob->DeleteControlNotification(this);
  FPrintJob = Value;
  if (FPrintJob != nullptr) FPrintJob->AddControlNotification(this);
  // Updates by itself only if the index changes; the Update at the end covers a preview that
  // already showed page 1.
  SetPageIndex(1);
  FPage->setVisible(FPrintJob != nullptr);
  Update();
}

// The job is going away, so its pointer is dropped without another call to it; a source other than
// the current job is ignored.
void TCustomPreview::SourceRemoved(const QObject* Source) {
  if (Source != FPrintJob) return;
  FPrintJob = nullptr;
  FPage->hide();
}

void TCustomPreview::Update() {
  if (!HasSheet()) {
    FPage->hide();
    return;
  }
  // Follows a job that has become shorter: page 5 of a job that now has 3 pages turns into page 3.
  // OnPageChanged does not fire for this.
  if (FPageIndex > FPrintJob->PageCount()) FPageIndex = FPrintJob->PageCount();
  TCustomPrintJob* job = ActiveJob();
  job->ResetToDefaultPage();
  const double w =
      job->ConvertUnits(job->PageWidth(), job->PageUnits(), unPixels, job->PhysicalPageWidth(), dirHorizontal);
  const double h =
      job->ConvertUnits(job->PageHeight(), job->PageUnits(), unPixels, job->PhysicalPageHeight(), dirVertical);
  // Written as a negation so that NaN is turned away too; LayoutSheet divides by both sizes.
  if (!(w >= 1.0 && h >= 1.0)) {
    FPage->hide();
    return;
  }
  LayoutSheet(*job, w, h);
  RenderPage(*job);
  FPage->update();
  FPage->show();
  // Must follow LayoutSheet, which recomputes FViewScale in the fitted modes; followers read the
  // scale for their text and buttons.
  NotifyControls();
  if (FOnUpdate) FOnUpdate(this);
}

void TCustomPreview::LayoutSheet(TCustomPrintJob& Job, double W, double H) {
  const int64_t s = FShadowSize;
  const double screen = platform::Get_ScreenPpi();
  const double dpi = Job.DPIX();
  QScrollBar* horizontal = FScrollBox->horizontalScrollBar();
  QScrollBar* vertical = FScrollBox->verticalScrollBar();
  // A sheet of client width cw has the page box cw - S - 2 wide (shadow and border), and its height follows the
  // page's aspect ratio.
  const auto heightFor = [&](int64_t cw) { return PreviewRound((cw - s - 2) * H / W) + s + 2; };
  int64_t sheetW = 0;
  int64_t sheetH = 0;
  int64_t x = kSheetGap;
  int64_t y = kSheetGap;
  switch (FViewMode) {
    case vmWholePage: {
      // Clears the ranges before measuring, since a sheet that fits entirely needs no scroll bars.
      FScrollBox->SetRanges(0, 0);
      horizontal->setValue(0);
      vertical->setValue(0);
      const QSize client = FScrollBox->ClientSizeFor(0, 0);
      // Fits the height first. With a client of 400 x 316, S = 8 and a page twice as high as wide,
      // sheetH is 316 - 8 - 16 = 292 and sheetW is (292 - 10) / 2 + 10 = 151, placed at x = 124, y
      // = 12.
      sheetH = client.height() - s - 2 * kSheetGap;
      sheetW = PreviewRound((sheetH - s - 2) * W / H) + s + 2;
      // Too wide at full height, so the width decides. In the example above with a client only 100
      // wide, sheetW becomes 84 and sheetH (84 - 10) * 2 + 10 = 158.
      if (sheetW > client.width() - 2 * kSheetGap) {
        sheetW = client.width() - 2 * kSheetGap;
        sheetH = heightFor(sheetW);
      }
      x = (client.width() - sheetW) / 2;
      y = (client.height() - sheetH) / 2;
      break;
    }
    case vmPageWidth: {
      // Sets aside the vertical bar's width whether or not the bar shows, so its appearing does
      // not change the sheet's width. A box of 400 with a bar of 16 gives 364.
      sheetW = FScrollBox->width() - PreviewScrollBarExtent(FScrollBox) - 20;
      sheetH = heightFor(sheetW);
      FScrollBox->SetRanges(0, PreviewExtent(sheetH + 2 * kSheetGap));
      break;
    }
    case vmCustom: {
      // Each update in this mode takes the view back to the top left.
      horizontal->setValue(0);
      vertical->setValue(0);
      // Converts printer pixels to screen pixels at the chosen zoom: 4960 pixels at 600 dpi on a
      // 96 ppi screen at 100 % give 793.6, rounded to 794, plus 2 = 796.
      sheetW = PreviewRound(W * FViewScale * screen / dpi / 100.0) + 2;
      sheetH = heightFor(sheetW);
      const int32_t rangeH = PreviewExtent(sheetW + 2 * kSheetGap);
      const int32_t rangeV = PreviewExtent(sheetH + 2 * kSheetGap);
      const QSize client = FScrollBox->ClientSizeFor(rangeH, rangeV);
      // Centers only in a direction where the whole range fits; otherwise the sheet keeps its
      // distance of kSheetGap so that scrolling reaches its edge.
      if (rangeH < client.width()) x = (client.width() - sheetW) / 2;
      if (rangeV < client.height()) y = (client.height() - sheetH) / 2;
      FScrollBox->SetRanges(rangeH, rangeV);
      break;
    }
  }
  FPage->setGeometry(static_cast<int>(x), static_cast<int>(y), PreviewExtent(sheetW), PreviewExtent(sheetH));
  if (FViewMode != vmCustom) {
    // Inverts the zoom formula from the sheet's actual width: 364 pixels for 4960 printer pixels
    // at 600 dpi and 96 ppi give 45.9, so 46 %. The result may lie below kMinViewScale, but never
    // below 1.
    FViewScale = std::max(PreviewRound(static_cast<double>(FPage->width()) * 100.0 * dpi / W / screen), 1);
  }
}

// Records at the printer's full size and resolution whatever the zoom, so a change of scale cannot
// alter the page's line breaks or positions.
void TCustomPreview::RenderPage(TCustomPrintJob& Job) {
  platform::RecordingOptions options;
  options.width = Job.PhysicalPageWidth();
  options.height = Job.PhysicalPageHeight();
  options.dpiX = Job.DPIX();
  options.dpiY = Job.DPIY();
  platform::RecordingCanvas canvas(options);
  // Puts white paper under the page; otherwise the preview's background color would show wherever
  // the job draws nothing.
  canvas.setBrush(platform::BrushSpec{clWhite, platform::BrushStyle::Solid});
  canvas.fillRect(platform::GdiRect{0, 0, options.width, options.height});
  // Drawing goes through the outer job, which the page index belongs to, while Job supplies size
  // and resolution.
  FPrintJob->Draw(canvas, FPageIndex, dtMetaPreview);
  // Replaced only after drawing has succeeded, so an exception leaves the earlier recording in
  // place.
  FPage->FMetafile = canvas.takeMetafile();
}

void TCustomPreview::NotifyControls() {
  NotifyRegistered(FControls, [](UpdateListener& control) { control.Update(); });
}

// Paints at once from the existing recording; unlike Update, it neither lays out nor asks the job
// to draw.
void TCustomPreview::Repaint() {
  repaint();
  FPage->repaint();
}

void TCustomPreview::ZoomIn() {
  // Relies on the steps being in ascending order. A fitted scale of 46 % leads to 50, and 100
  // leads to 150.
  const auto next = std::find_if(kPreviewZoomSteps.begin(), kPreviewZoomSteps.end(),
                                 [this](int32_t step) { return step > FViewScale; });
  if (next == kPreviewZoomSteps.end()) return;
  // Must come before SetViewScale, which ignores the call in the fitted modes. At the last step
  // the return above leaves the mode untouched.
  FViewMode = vmCustom;
  SetViewScale(*next);
}

void TCustomPreview::ZoomOut() {
  // Searches from the largest step down, so 46 % leads to 25; at 10 % or less nothing happens.
  const auto previous = std::find_if(kPreviewZoomSteps.rbegin(), kPreviewZoomSteps.rend(),
                                     [this](int32_t step) { return step < FViewScale; });
  if (previous == kPreviewZoomSteps.rend()) return;
  FViewMode = vmCustom;
  SetViewScale(*previous);
}

int32_t TCustomPreview::DPIX() {
  TCustomPrintJob* job = ActiveJob();
  if (job == nullptr || FPage->width() <= 0) return platform::Get_ScreenPpi();
  // With 4960 printer pixels at 600 dpi on a sheet 796 wide this gives 3738. The product is formed
  // in 64 bits and the quotient cut off.
  return static_cast<int32_t>(static_cast<int64_t>(job->PhysicalPageWidth()) * job->DPIX() / FPage->width());
}

int32_t TCustomPreview::DPIY() {
  TCustomPrintJob* job = ActiveJob();
  if (job == nullptr || FPage->height() <= 0) return platform::Get_ScreenPpi();
  return static_cast<int32_t>(static_cast<int64_t>(job->PhysicalPageHeight()) * job->DPIY() / FPage->height());
}

QImage TCustomPreview::GetBitmap() { return FPage->grab().toImage(); }

QImage TCustomPreview::GetContentBitmap() const { return FPage->FMetafile.toImage(); }

void TCustomPreview::CopyToClipboard() { QGuiApplication::clipboard()->setImage(GetBitmap()); }

void TCustomPreview::SaveToFile(const std::string& FileName) {
  QByteArray bytes;
  QBuffer buffer(&bytes);
  buffer.open(QIODevice::WriteOnly);
  // Encodes into memory first, so a failure here throws before the target file is involved.
  if (!GetBitmap().save(&buffer, "BMP")) throw EStreamError("Unable to write the picture " + FileName);
  platform::SaveFileAtomic(FileName, [&bytes, &FileName](std::FILE* file) {
    // A short write throws out of the callback, so a partly written picture is not reported as a
    // success.
    if (std::fwrite(bytes.constData(), 1, static_cast<size_t>(bytes.size()), file) !=
        static_cast<size_t>(bytes.size())) {
      throw EStreamError("Unable to write the picture " + FileName);
    }
  });
}

void TCustomPreview::AddControlNotification(UpdateListener* Control) { AddFollower(FControls, Control); }

void TCustomPreview::DeleteControlNotification(UpdateListener* Control) { RemoveFollower(FControls, Control); }

void TCustomPreview::SetColor(TColor Value) {
  FColor = Value;
  QPalette palette = FScrollBox->palette();
  palette.setColor(QPalette::Window, platform::ColorToQColor(Value));
  FScrollBox->setPalette(palette);
  FScrollBox->viewport()->setPalette(palette);
  FScrollBox->viewport()->setAutoFillBackground(true);
  // The panel asks for the color while painting, so a repaint is enough; the area around it takes
  // the color from the palettes above.
  FPage->update();
}

void TCustomPreview::SetShadowColor(TColor Value) {
  FShadowColor = Value;
  FPage->update();
}

void TCustomPreview::SetShadowSize(int32_t Value) {
  const int32_t size = std::clamp(Value, 0, kMaxShadowSize);
  if (size == FShadowSize) return;
  FShadowSize = size;
  // The shadow's size enters the sheet's geometry and needs a full update, whereas its color needs
  // only a repaint.
  Update();
}

void TCustomPreview::SetViewMode(TViewMode Value) {
  FViewMode = Value;
  // Has an effect only when the new mode is custom: it brings a scale left by a fitted mode into
  // the limits, such as 5 % up to 10 %. The Update below also serves the cases where the scale
  // stays the same.
  SetViewScale(FViewScale);
  Update();
}

void TCustomPreview::SetViewScale(int32_t Value) {
  // In the fitted modes the scale is a result of the layout, so setting it would have no meaning.
  if (FViewMode != vmCustom) return;
  const int32_t scale = std::clamp(Value, kMinViewScale, kMaxViewScale);
  if (scale == FViewScale) return;
  FViewScale = scale;
  Update();
}

void TCustomPreview::SetPageIndex(int32_t Value) {
  const int32_t count = FPrintJob != nullptr ? FPrintJob->PageCount() : 1;
  // The inner max keeps the clamp's bounds in order when the job has no pages. Callers rely on the
  // clamping and pass index - 1 or + 1 unchecked.
  const int32_t page = std::clamp(Value, 1, std::max(count, 1));
  if (page != FPageIndex) {
    FPageIndex = page;
    FScrollBox->horizontalScrollBar()->setValue(0);
    FScrollBox->verticalScrollBar()->setValue(0);
    Update();
  }
  if (FOnPageChanged) FOnPageChanged(this);
}

void TCustomPreview::SetScrollTracking(bool Value) {
  FScrollTracking = Value;
  FScrollBox->horizontalScrollBar()->setTracking(Value);
  FScrollBox->verticalScrollBar()->setTracking(Value);
}

std::string TCustomPreview::ScaleText() const {
  switch (FViewMode) {
    case vmWholePage:
      return Format_Message(kWholePageScaleFormat, {FViewScale});
    case vmPageWidth:
      return Format_Message(kPageWidthScaleFormat, {FViewScale});
    case vmCustom:
      break;
  }
  return std::to_string(FViewScale) + "%";
}

std::string TCustomPreview::PageText() const {
  if (FPrintJob == nullptr) return {};
  return Format_Message(kPageTextFormat, {FPageIndex, FPrintJob->PageCount()});
}

void TCustomPreview::resizeEvent(QResizeEvent* event) {
  QWidget::resizeEvent(event);
  // The client size enters the layout. Update also makes the job draw, which may throw, hence the
  // guard.
  PreviewGuarded([this] { Update(); });
}

void TCustomPreview::keyPressEvent(QKeyEvent* event) {
  QScrollBar* horizontal = FScrollBox->horizontalScrollBar();
  QScrollBar* vertical = FScrollBox->verticalScrollBar();
  const QSize client = FScrollBox->viewport()->size();
  const bool ctrl = (event->modifiers() & Qt::ControlModifier) != 0;
  // Paging leaves a strip of 8 pixels in view: a viewport 400 high moves by 392.
  const int stepY = client.height() - kScrollStep;
  const int stepX = client.width() - kScrollStep;
  PreviewGuarded([&] {
    switch (event->key()) {
      case Qt::Key_PageUp:
        if (ctrl) {
          vertical->setValue(0);
        } else if (vertical->value() > vertical->minimum()) {
          vertical->setValue(vertical->value() - stepY);
        } else {
          // Turns the page only once the view is at the top. The previous page then also opens at
          // its top, because SetPageIndex resets the scroll bars.
          SetPageIndex(FPageIndex - 1);
        }
        break;
      case Qt::Key_PageDown:
        if (ctrl) {
          vertical->setValue(vertical->maximum());
        } else if (vertical->value() < vertical->maximum()) {
          vertical->setValue(vertical->value() + stepY);
        } else {
          SetPageIndex(FPageIndex + 1);
        }
        break;
      case Qt::Key_Up:
        vertical->setValue(vertical->value() - kScrollStep);
        break;
      case Qt::Key_Down:
        vertical->setValue(vertical->value() + kScrollStep);
        break;
      case Qt::Key_Home:
        horizontal->setValue(0);
        if (ctrl) vertical->setValue(0);
        break;
      case Qt::Key_End:
        horizontal->setValue(horizontal->maximum());
        if (ctrl) vertical->setValue(vertical->maximum());
        break;
      case Qt::Key_Left:
        horizontal->setValue(horizontal->value() - (ctrl ? stepX : kScrollStep));
        break;
      case Qt::Key_Right:
        horizontal->setValue(horizontal->value() + (ctrl ? stepX : kScrollStep));
        break;
      default:
        // Lets an unhandled key go on to the parent widget; the return leaves only the lambda and
        // skips the accept below.
        event->ignore();
        return;
    }
    event->accept();
  });
}

bool TCustomPreview::eventFilter(QObject* watched, QEvent* event) {
  if (watched == FScrollBox->viewport() && event->type() == QEvent::Wheel) {
    const auto* wheel = static_cast<QWheelEvent*>(event);
    QScrollBar* vertical = FScrollBox->verticalScrollBar();
    vertical->setValue(vertical->value() - wheel->angleDelta().y() * FViewScale / kWheelDivisor);
    // Marks the event as handled, so the scroll area does not scroll a second time by its own
    // rule.
    return true;
  }
  return QWidget::eventFilter(watched, event);
}
