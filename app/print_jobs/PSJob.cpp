/*
 * Turns a job's page settings into pixel rectangles, draws one page area by area onto a canvas,
 * and passes changes on to followers. Lengths stay in the unit they were set in; the Get...Rect
 * methods convert them through ConvertUnits each time they are called, so results depend on the
 * printer's current resolution and sheet size. Most setters store a value and call Update, which
 * leads to ApplyUpdates: page size first, then the margins check, then registered jobs, controls
 * and OnUpdate. Draw refreshes the page size before it asks for rectangles. Four independent lock
 * counters hold back drawing, updates and the two kinds of notification.
 */
#include "PSJob.h"

#include <algorithm>
#include <cmath>
#include <limits>

#include "MessageBoxes.h"
#include "PrintDevice.h"
#include "W_Procs_Draw.h"

namespace {

// A pixel value as a 32-bit integer; a value outside that range (or not a number) is an error, never wrapped.
int32_t JobPixels(double value) {
  constexpr double kMin = std::numeric_limits<int32_t>::min();
  constexpr double kMax = std::numeric_limits<int32_t>::max();
  // The test is written as a negated "in range" because every comparison with NaN is false, so NaN
  // ends up here too. Both limits are whole numbers, so rounding a value between them cannot leave
  // the range.
  if (!(value >= kMin && value <= kMax)) throw EIntOverflow();
  return static_cast<int32_t>(std::nearbyint(value));
}

// The overload for sums: callers widen one operand to 64 bits first, so the addition itself cannot
// overflow, and the narrowing is checked here.
int32_t JobPixels(int64_t value) {
  if (value < std::numeric_limits<int32_t>::min() || value > std::numeric_limits<int32_t>::max()) {
    throw EIntOverflow();
  }
  return static_cast<int32_t>(value);
}

// value rounded to `decimals` decimals, halves to even.
double JobRoundTo(double value, int decimals) {
  // 12.3456 with 2 decimals becomes 1234.56, then 1235, then 12.35; with 0 decimals the scale is
  // 1. Halves go to even under the default rounding mode.
  const double scale = std::pow(10.0, decimals);
  return std::nearbyint(value * scale) / scale;
}

void JobUnlock(int32_t& counter) {
  // A surplus unlock is ignored; a negative counter would swallow the next lock.
  if (counter > 0) --counter;
}

}  // namespace

int32_t PrintProgressPercent(int32_t CurPage, int32_t MaxPage) {
  if (MaxPage <= 0) return 0;
  // The product is formed in double, so a large CurPage cannot overflow. 1 of 3 pages gives 33; 1
  // of 8 gives 12.5, which rounds to the even 12. The clamp covers a CurPage below 0 or beyond
  // MaxPage.
  const double percent = std::nearbyint(static_cast<double>(CurPage) * 100.0 / MaxPage);
  return static_cast<int32_t>(std::clamp(percent, 0.0, 100.0));
}

// During construction the virtual call reaches this class's ResetToDefaultPage, so a subclass that
// overrides it must run its own version in its own constructor.
TCustomPrintJob::TCustomPrintJob(QObject* Owner) : QObject(Owner) { ResetToDefaultPage(); }

// The derived parts of the job are already destroyed here, so handlers and followers that receive
// this pointer can reach only base behaviour and should use it mainly to recognise the job.
// OnDestroy comes first, while the follower lists are still complete.
TCustomPrintJob::~TCustomPrintJob() {
  try {
    if (FOnDestroy) FOnDestroy(this);
  } catch (...) {
    // A handler's failure must not stop the job from going away.
  }
  // Each job following this one drops its back reference before Notification runs, so it no longer
  // holds this job in FNotifyingJobs even if its Notification throws.
  NotifyRegistered(FPrintJobs, [this](TCustomPrintJob& job) {
    RemoveFollower(job.FNotifyingJobs, this);
    job.Notification(this);
  });
  // The opposite direction: jobs that would have notified this one forget it. The loop erases from
  // their FPrintJobs and leaves the list being iterated untouched, so no copy is needed.
  for (TCustomPrintJob* job : FNotifyingJobs) RemoveFollower(job->FPrintJobs, this);
  NotifyRegistered(FControls, [this](UpdateListener& control) { control.SourceRemoved(this); });
}

std::string TCustomPrintJob::Name() const { return objectName().toStdString(); }

void TCustomPrintJob::SetName(const std::string& Value) { setObjectName(QString::fromStdString(Value)); }

TCustomPrintJob* TCustomPrintJob::ActiveInstance(int32_t) { return this; }

// Locks nest: two LockUpdate calls need two UnlockUpdate calls. Unlocking only lowers the counter
// and does not make up for updates skipped meanwhile, so the caller runs Update itself when one is
// due.
void TCustomPrintJob::LockUpdate() { ++FUpdateLocker; }
void TCustomPrintJob::UnlockUpdate() { JobUnlock(FUpdateLocker); }
void TCustomPrintJob::LockJobsUpdate() { ++FUpdateJobsLocker; }
void TCustomPrintJob::UnlockJobsUpdate() { JobUnlock(FUpdateJobsLocker); }
void TCustomPrintJob::LockControlsUpdate() { ++FUpdateControlsLocker; }
void TCustomPrintJob::UnlockControlsUpdate() { JobUnlock(FUpdateControlsLocker); }
void TCustomPrintJob::LockDraw() { ++FDrawLocker; }
void TCustomPrintJob::UnlockDraw() { JobUnlock(FDrawLocker); }

// ---------------------------------------------------------------------------------------------------------------
// Printer and units

bool TCustomPrintJob::PrinterOK() {
  try {
    // The list is tested first, so the device is not asked for when there are no printers. The
    // geometry methods call this again and again, which lets them follow a printer that comes or
    // goes between calls.
    return !platform::PrinterListIsEmpty() && platform::CurrentPrintDevice().isUsable();
  } catch (...) {
    return false;
  }
}

int32_t TCustomPrintJob::DPIX() {
  return PrinterOK() ? platform::CurrentPrintDevice().dpiX() : platform::kFallbackPrinterDpi;
}

int32_t TCustomPrintJob::DPIY() {
  return PrinterOK() ? platform::CurrentPrintDevice().dpiY() : platform::kFallbackPrinterDpi;
}

int32_t TCustomPrintJob::PhysicalPageWidth() {
  return PrinterOK() ? platform::CurrentPrintDevice().physicalSize().width() : kNoPrinterPageWidth;
}

int32_t TCustomPrintJob::PhysicalPageHeight() {
  return PrinterOK() ? platform::CurrentPrintDevice().physicalSize().height() : kNoPrinterPageHeight;
}

bool TCustomPrintJob::Aborted() { return platform::CurrentPrintDevice().isAborted(); }

// The four converters return unrounded values; rounding is left to ConvertUnits. The direction
// matters because a printer may have different resolutions across and down the sheet.
double TCustomPrintJob::InchToPix(double Value, TDirection Direction) {
  return Value * (Direction == dirHorizontal ? DPIX() : DPIY());
}

double TCustomPrintJob::PixToInch(double Value, TDirection Direction) {
  return Value / (Direction == dirHorizontal ? DPIX() : DPIY());
}

double TCustomPrintJob::MmToPix(double Value, TDirection Direction) {
  return Value * (Direction == dirHorizontal ? DPIX() : DPIY()) / 25.4;
}

double TCustomPrintJob::PixToMm(double Value, TDirection Direction) {
  return Value * 25.4 / (Direction == dirHorizontal ? DPIX() : DPIY());
}

// Both steps meet in millimetres, so each unit needs one conversion in and one out. For example,
// 10 percent of a FullRange of 5000 at 600 dpi is 500 pixels, or 21.1667 mm; asked for in
// millimetres the result is 21.17. FullRange is used only when percents are involved, Direction
// only for pixels and percents.
double TCustomPrintJob::ConvertUnits(
    double Value, TUnits FromUnits, TUnits ToUnits, double FullRange, TDirection Direction) {
  double result = Value;
  if (FromUnits != ToUnits) {
    double mm = Value;
    switch (FromUnits) {
      case unPixels:
        mm = PixToMm(Value, Direction);
        break;
      case unPercents:
        mm = PixToMm(Value * FullRange / 100.0, Direction);
        break;
      case unInches:
        mm = InchToMm(Value);
        break;
      case unMillimeters:
        break;
    }
    switch (ToUnits) {
      case unPixels:
        result = MmToPix(mm, Direction);
        break;
      case unPercents:
        // A percentage of nothing is nothing (rather than an infinite length).
        result = FullRange == 0.0 ? 0.0 : MmToPix(mm, Direction) * 100.0 / FullRange;
        break;
      case unInches:
        result = MmToInch(mm);
        break;
      case unMillimeters:
        result = mm;
        break;
    }
  }
  // Rounding happens once, on the final value, so the millimetre step in between loses no
  // precision. It also applies when both units are equal: 12.345 pixels to pixels gives 12.
  switch (ToUnits) {
    case unPixels:
      return JobRoundTo(result, 0);
    case unMillimeters:
      return JobRoundTo(result, 2);
    case unPercents:
    case unInches:
      return JobRoundTo(result, 3);
  }
  return result;
}

void TCustomPrintJob::ConvertMargins(TMargins& Margins, TUnits FromUnits, TUnits ToUnits) {
  const TRect sheet = GetSheetRect();
  // The difference is taken in double, where the 32-bit edges cannot overflow.
  const double width = static_cast<double>(sheet.Right) - sheet.Left;
  const double height = static_cast<double>(sheet.Bottom) - sheet.Top;
  Margins.Left = ConvertUnits(Margins.Left, FromUnits, ToUnits, width, dirHorizontal);
  Margins.Right = ConvertUnits(Margins.Right, FromUnits, ToUnits, width, dirHorizontal);
  Margins.Top = ConvertUnits(Margins.Top, FromUnits, ToUnits, height, dirVertical);
  Margins.Bottom = ConvertUnits(Margins.Bottom, FromUnits, ToUnits, height, dirVertical);
}

// ---------------------------------------------------------------------------------------------------------------
// Page geometry

void TCustomPrintJob::ResetToDefaultPage() {
  if (!PrinterOK()) {
    FPageWidth = kNoPrinterPageWidth;
    FPageHeight = kNoPrinterPageHeight;
    return;
  }
  platform::PrintDevice& device = platform::CurrentPrintDevice();
  // The orientation is set before the physical size is read below, since that size depends on it.
  // A device in the middle of a document is left alone.
  if (FOrientation != orDefault && !device.isPrinting()) {
    device.setOrientationCode(FOrientation == orLandscape ? platform::kOrientationLandscape
                                                          : platform::kOrientationPortrait);
  }
  if (FPageMode == pmDefault) {
    const double width = PhysicalPageWidth();
    const double height = PhysicalPageHeight();
    // The sheet is its own reference length, so in percents the page becomes 100. At 600 dpi a
    // width of 4960 pixels is stored as 209.97 mm, which GetSheetRect converts back to 4960. In
    // pmCustom this block is skipped and the program's size stays.
    FPageWidth = ConvertUnits(width, unPixels, FPageUnits, width, dirHorizontal);
    FPageHeight = ConvertUnits(height, unPixels, FPageUnits, height, dirVertical);
  }
}

TRect TCustomPrintJob::GetSheetRect() {
  if (!PrinterOK()) {
    FPageWidth = kNoPrinterPageWidth;
    FPageHeight = kNoPrinterPageHeight;
    return TRect{0, 0, kNoPrinterPageWidth, kNoPrinterPageHeight};
  }
  // Percentages refer to the physical sheet: a page width of 50 percent on a sheet 4960 pixels
  // wide gives 2480.
  const int32_t width = JobPixels(ConvertUnits(FPageWidth, FPageUnits, unPixels, PhysicalPageWidth(), dirHorizontal));
  const int32_t height = JobPixels(ConvertUnits(FPageHeight, FPageUnits, unPixels, PhysicalPageHeight(), dirVertical));
  return TRect{0, 0, width, height};
}

TRect TCustomPrintJob::GetPrintableRect() {
  if (!PrinterOK()) return GetSheetRect();
  const QRect printable = platform::CurrentPrintDevice().printableRect();
  // Only the size of the printable area is reported, moved to (0, 0). Its offset on the sheet has
  // to be taken from the device, as Draw and CheckMargins do.
  return TRect{0, 0, printable.width(), printable.height()};
}

TRect TCustomPrintJob::MarginRectOf(const TMargins& Margins, const TRect& Sheet) {
  // ConvertMargins rewrites its argument, so it works on a copy and the caller's margins keep
  // their unit.
  TMargins pixels = Margins;
  ConvertMargins(pixels, FMarginsUnits, unPixels);
  // Right and bottom margins count inwards from their edges: on a 2000 x 3000 sheet, margins of
  // 100 pixels all round give the rectangle 100, 100, 1900, 2900. Values too large for a pixel
  // raise EIntOverflow.
  return TRect{JobPixels(static_cast<int64_t>(Sheet.Left) + JobPixels(pixels.Left)),
               JobPixels(static_cast<int64_t>(Sheet.Top) + JobPixels(pixels.Top)),
               JobPixels(static_cast<int64_t>(Sheet.Right) - JobPixels(pixels.Right)),
               JobPixels(static_cast<int64_t>(Sheet.Bottom) - JobPixels(pixels.Bottom))};
}

TRect TCustomPrintJob::GetMarginRect() {
  const TRect sheet = GetSheetRect();
  // Without joMargins the stored margins have no effect on the layout, and header, footer and page
  // start from the whole sheet.
  return FOptions.Contains(joMargins) ? MarginRectOf(FMargins, sheet) : sheet;
}

int32_t TCustomPrintJob::BandPixels(double Height, TUnits Units, int32_t Range) {
  return JobPixels(ConvertUnits(Height, Units, unPixels, Range, dirVertical));
}

TRect TCustomPrintJob::GetHeaderRect() {
  if (!FOptions.Contains(joHeader)) return TRect{};
  TRect r = GetMarginRect();
  const int64_t range = static_cast<int64_t>(r.Bottom) - r.Top;
  // The band hangs from the top of the margin rectangle. With Top 100 and Bottom 2900 the range is
  // 2800, so a header of 10 percent is 280 pixels high and ends at 380.
  r.Bottom = JobPixels(static_cast<int64_t>(r.Top) + BandPixels(FHeader, FHeaderUnits, JobPixels(range)));
  return r;
}

TRect TCustomPrintJob::GetFooterRect() {
  if (!FOptions.Contains(joFooter)) return TRect{};
  TRect r = GetMarginRect();
  const int64_t range = static_cast<int64_t>(r.Bottom) - r.Top;
  // The band grows upwards from the bottom of the margin rectangle: with the same range of 2800, a
  // footer of 10 percent starts at 2900 - 280 = 2620.
  r.Top = JobPixels(static_cast<int64_t>(r.Bottom) - BandPixels(FFooter, FFooterUnits, JobPixels(range)));
  return r;
}

TRect TCustomPrintJob::GetPageRect() {
  TRect r = GetMarginRect();
  // The range is measured before either band is taken off, as in GetHeaderRect and GetFooterRect.
  // Percentage bands therefore get the same height in all three, and the page area meets them
  // exactly: 380 to 2620 in the example above. Change the three together.
  const int32_t range = JobPixels(static_cast<int64_t>(r.Bottom) - r.Top);
  const int32_t header = FOptions.Contains(joHeader) ? BandPixels(FHeader, FHeaderUnits, range) : 0;
  const int32_t footer = FOptions.Contains(joFooter) ? BandPixels(FFooter, FFooterUnits, range) : 0;
  r.Top = JobPixels(static_cast<int64_t>(r.Top) + header);
  r.Bottom = JobPixels(static_cast<int64_t>(r.Bottom) - footer);
  return r;
}

// ---------------------------------------------------------------------------------------------------------------
// Margins check

void TCustomPrintJob::CheckMargins(TMargins& Margins) {
  if (FMarginsError == meNone || !PrinterOK()) return;
  platform::PrintDevice& device = platform::CurrentPrintDevice();
  const QRect printable = device.printableRect();
  const QSize physical = device.physicalSize();
  const TRect sheet = GetSheetRect();
  // The check runs on the margins passed in, which may not be stored yet, though their unit is the
  // job's current one.
  const TRect r = MarginRectOf(Margins, sheet);
  const int64_t x0 = printable.left();
  // The limit is built from left plus width because QRect::right() is one less than that. With
  // left 100 and width 4760 the limit is 4860.
  const int64_t x1 = x0 + printable.width();
  const int64_t y0 = printable.top();
  const int64_t y1 = y0 + printable.height();
  // An edge exactly on a limit counts as inside. Each edge is compared with both limits, so a left
  // margin so wide that it passes the right limit is caught as well.
  const auto outside = [](int64_t edge, int64_t low, int64_t high) { return edge < low || edge > high; };
  const bool left = outside(r.Left, x0, x1);
  const bool right = outside(r.Right, x0, x1);
  const bool top = outside(r.Top, y0, y1);
  const bool bottom = outside(r.Bottom, y0, y1);
  if (!left && !right && !top && !bottom) return;

  switch (FMarginsError) {
    case meNone:
      return;
    case meException:
      // Thrown before anything is changed, so both the caller's margins and the job's own stay as
      // they were.
      throw EPrintJobException(kMarginsOutsideText);
    case meMessageBox: {
      platform::MessageRequest request;
      request.kind = platform::MessageKind::Warning;
      request.text = std::string(kMarginsOutsideText) + "\r\n" + kFixMarginsQuestion;
      request.buttons = platform::mbYes | platform::mbNo;
      request.caption = AppTitle;
      if (platform::Show_MessageBox(request) != platform::mrYes) return;
      break;
    }
    case meAutoFix:
      break;
  }
  const double width = static_cast<double>(sheet.Right) - sheet.Left;
  const double height = static_cast<double>(sheet.Bottom) - sheet.Top;
  TMargins fixed = Margins;
  // Only the sides found outside are replaced; the others keep the exact value the user gave,
  // without a round trip through pixels.
  if (left) fixed.Left = ConvertUnits(static_cast<double>(x0), unPixels, FMarginsUnits, width, dirHorizontal);
  if (top) fixed.Top = ConvertUnits(static_cast<double>(y0), unPixels, FMarginsUnits, height, dirVertical);
  if (right) {
    fixed.Right =
        ConvertUnits(static_cast<double>(physical.width() - x1), unPixels, FMarginsUnits, width, dirHorizontal);
  }
  if (bottom) {
    fixed.Bottom =
        ConvertUnits(static_cast<double>(physical.height() - y1), unPixels, FMarginsUnits, height, dirVertical);
  }
  Margins = fixed;
  FMargins = fixed;
}

void TCustomPrintJob::Loaded() { CheckMargins(FMargins); }

void TCustomPrintJob::Notification(TCustomPrintJob*) {}

// ---------------------------------------------------------------------------------------------------------------
// Drawing

void TCustomPrintJob::InitDraw(platform::Canvas& TheCanvas, TDrawTarget Target) {
  platform::FontSpec font;
  font.face = kInitDrawFontName;
  font.size = kInitDrawFontSize;
  font.color = clBlack;
  TheCanvas.setFont(font);
  TheCanvas.setPen(platform::PenSpec{clBlack, 0, platform::PenStyle::Solid, platform::PenMode::Copy});
  TheCanvas.setBrush(platform::BrushSpec{clWhite, platform::BrushStyle::Solid});
  TheCanvas.fillRect(ToGdiRect(GetSheetRect()));
  // The event comes last, so a handler can replace the font, pen and brush set above and draw on
  // the filled sheet before any area is drawn.
  if (FOnInitDraw) FOnInitDraw(this, TheCanvas, Target);
}

void TCustomPrintJob::DrawArea(
    platform::Canvas& TheCanvas, int32_t PageIndex, TDrawTarget Target, TDrawArea Area, const TRect& TheRect) {
  if (FOnDraw) FOnDraw(this, TheCanvas, PageIndex, TheRect, Area, Target);
}

void TCustomPrintJob::DrawOneArea(
    platform::Canvas& TheCanvas, int32_t PageIndex, TDrawTarget Target, TDrawArea Area, const TRect& TheRect) {
  // Areas in DefaultDrawing go to the virtual DrawArea, where a subclass supplies content; the
  // others go straight to the event and bypass the subclass. With the base DrawArea both ways end
  // in OnDraw.
  if (FDefaultDrawing.Contains(Area)) {
    DrawArea(TheCanvas, PageIndex, Target, Area, TheRect);
  } else if (FOnDraw) {
    FOnDraw(this, TheCanvas, PageIndex, TheRect, Area, Target);
  }
}

void TCustomPrintJob::Draw(platform::Canvas& TheCanvas, int32_t PageIndex, TDrawTarget Target) {
  if (DrawLocked()) return;
  // The canvas's scale from logical to device units and its origin: relative areas move the origin by their
  // corner in device units.
  const platform::CanvasState& state = TheCanvas.state();
  // Scale and origin are copied out before InitDraw, whose handler receives the canvas and could
  // change its mapping.
  const double sx = static_cast<double>(state.viewportExt.cx) / state.windowExt.cx;
  const double sy = static_cast<double>(state.viewportExt.cy) / state.windowExt.cy;
  const platform::GdiPoint origin = state.viewportOrg;

  ResetToDefaultPage();
  InitDraw(TheCanvas, Target);

  // The page area is drawn first, so a header or footer that overlaps it ends up on top.
  std::vector<TDrawArea> areas{daPage};
  if (FOptions.Contains(joHeader)) areas.push_back(daHeader);
  if (FOptions.Contains(joFooter)) areas.push_back(daFooter);
  // The printer's painter starts at the printable corner of the sheet.
  QPoint offset;
  // For other targets the offset stays (0, 0). With a printable corner at (100, 80), an area
  // starting at x = 300 on the sheet is handed over with Left = 200.
  if (Target == dtPrint && PrinterOK()) offset = platform::CurrentPrintDevice().printableRect().topLeft();
  for (const TDrawArea area : areas) {
    TRect r = area == daPage ? GetPageRect() : area == daHeader ? GetHeaderRect() : GetFooterRect();
    r = TRect{JobPixels(static_cast<int64_t>(r.Left) - offset.x()), JobPixels(static_cast<int64_t>(r.Top) - offset.y()),
              JobPixels(static_cast<int64_t>(r.Right) - offset.x()),
              JobPixels(static_cast<int64_t>(r.Bottom) - offset.y())};
    if (!FRelativeCoords) {
      DrawOneArea(TheCanvas, PageIndex, Target, area, r);
      continue;
    }
    // The rectangle is in logical units and the origin in device units, hence the scaling. With
    // scale 0.5, origin 10 and Left 200 the new origin is 110. Starting from the saved origin
    // keeps the shifts of successive areas from adding up.
    const int32_t x = JobPixels(static_cast<double>(origin.X) + std::nearbyint(r.Left * sx));
    const int32_t y = JobPixels(static_cast<double>(origin.Y) + std::nearbyint(r.Top * sy));
    const TRect relative{0, 0, JobPixels(static_cast<int64_t>(r.Right) - r.Left),
                         JobPixels(static_cast<int64_t>(r.Bottom) - r.Top)};
    const int32_t level = TheCanvas.saveDC();
    try {
      TheCanvas.setViewportOrg(x, y);
      DrawOneArea(TheCanvas, PageIndex, Target, area, relative);
    } catch (...) {
      // The mapping is put back on the failing path too, so the caller gets its canvas back as it
      // was before this area, and the exception still reaches it.
      TheCanvas.restoreDC(level);
      throw;
    }
    TheCanvas.restoreDC(level);
  }
}

void TCustomPrintJob::PaintTo(platform::Canvas& TheCanvas, int32_t PageIndex) {
  Draw(TheCanvas, PageIndex, dtExternal);
}

void TCustomPrintJob::DrawBitmap(platform::Canvas& TheCanvas, const TRect& TheRect, const QImage& Bitmap, TDrawTarget) {
  // Stops before the conversion, so the view below always describes real pixel data.
  if (Bitmap.isNull()) return;
  // Device-independent pixels for every target: printers take no device-dependent bitmaps.
  const QImage pixels = Bitmap.convertToFormat(QImage::Format_ARGB32_Premultiplied);
  // The view only points into the memory of pixels, so that image has to live until stretchDraw
  // returns. The conversion guarantees 32 bits per pixel, which the cast to uint32_t relies on.
  platform::ImageView view;
  view.width = pixels.width();
  view.height = pixels.height();
  view.stride = static_cast<int32_t>(pixels.bytesPerLine());
  view.pixels = reinterpret_cast<const uint32_t*>(pixels.constBits());
  TheCanvas.stretchDraw(view, ToGdiRect(TheRect));
}

void TCustomPrintJob::StretchBitmap(platform::Canvas& TheCanvas,
                                    const TRect& TheRect,
                                    const QImage& Bitmap,
                                    TStretchMode StretchMode,
                                    TAlignHorizontal AlignHorizontal,
                                    TAlignVertical AlignVertical,
                                    TDrawTarget Target) {
  // Width and height are divisors below, so an empty bitmap must leave here.
  if (Bitmap.isNull() || Bitmap.width() <= 0 || Bitmap.height() <= 0) return;
  if (StretchMode == smStretch) {
    DrawBitmap(TheCanvas, TheRect, Bitmap, Target);
    return;
  }
  const int64_t rectWidth = static_cast<int64_t>(TheRect.Right) - TheRect.Left;
  const int64_t rectHeight = static_cast<int64_t>(TheRect.Bottom) - TheRect.Top;
  int64_t w = 0;
  int64_t h = 0;
  if (StretchMode == smFit) {
    // Tries the full width first and falls back to the full height. A 400 x 200 bitmap in a 1000 x
    // 300 rectangle would be 1000 x 500, which is too high, so it becomes 600 x 300. Small bitmaps
    // are enlarged too.
    w = rectWidth;
    h = w * Bitmap.height() / Bitmap.width();
    if (h > rectHeight) {
      h = rectHeight;
      w = h * Bitmap.width() / Bitmap.height();
    }
  } else {
    // The bitmap's size at its own resolution, in printer pixels, then scaled.
    const int64_t bitmapDpiX = std::max(Bitmap.logicalDpiX(), 1);
    const int64_t bitmapDpiY = std::max(Bitmap.logicalDpiY(), 1);
    // A bitmap 192 pixels wide at 96 dpi is two inches, so it takes 1200 pixels on a 600 dpi
    // printer.
    w = Bitmap.width() * static_cast<int64_t>(DPIX()) / bitmapDpiX;
    h = Bitmap.height() * static_cast<int64_t>(DPIY()) / bitmapDpiY;
    int64_t num = 1;
    int64_t den = 1;
    switch (StretchMode) {
      case sm50:
        den = 2;
        break;
      case sm75:  // two thirds, as the component has always scaled it
        num = 2;
        den = 3;
        break;
      case sm125:
        num = 5;
        den = 4;
        break;
      case sm150:
        num = 3;
        den = 2;
        break;
      case sm175:
        num = 7;
        den = 4;
        break;
      case sm200:
        num = 2;
        break;
      default:
        break;
    }
    // Multiplying before dividing matters in integer arithmetic: 1000 * 2 / 3 is 666, while 2 / 3
    // alone would be 0. sm1x1 takes the default case and keeps 1 / 1.
    w = w * num / den;
    h = h * num / den;
  }
  int64_t x = TheRect.Left;
  // In a rectangle 1000 wide, a width of 600 is shifted by 200. A picture larger than the
  // rectangle gives a negative shift and sticks out evenly on both sides, since nothing here clips
  // it.
  if (AlignHorizontal == ahCenter) x += (rectWidth - w) / 2;
  if (AlignHorizontal == ahRight) x = TheRect.Right - w;
  int64_t y = TheRect.Top;
  if (AlignVertical == avCenter) y += (rectHeight - h) / 2;
  if (AlignVertical == avBottom) y = TheRect.Bottom - h;
  const TRect target{JobPixels(x), JobPixels(y), JobPixels(x + w), JobPixels(y + h)};
  DrawBitmap(TheCanvas, target, Bitmap, Target);
}

void TCustomPrintJob::DrawTabbedText(platform::Canvas& TheCanvas, int32_t X, int32_t Y, const std::string& Text) {
  TheCanvas.tabbedTextOut(X, Y, Text, kTabStopChars);
}

// ---------------------------------------------------------------------------------------------------------------
// Updates and notifications

void TCustomPrintJob::Update() { ApplyUpdates(); }

void TCustomPrintJob::ApplyUpdates() {
  if (UpdateLocked() || !PrinterOK()) return;
  // The page size is refreshed before the margins check, which measures against the sheet.
  ResetToDefaultPage();
  CheckMargins(FMargins);
  // Jobs are told before controls, so a control that shows several jobs finds them already
  // updated. Failures of followers are swallowed, but an exception from OnUpdate below reaches the
  // caller.
  if (!UpdateJobsLocked()) NotifyRegistered(FPrintJobs, [](TCustomPrintJob& job) { job.Update(); });
  if (!UpdateControlsLocked()) NotifyRegistered(FControls, [](UpdateListener& control) { control.Update(); });
  if (FOnUpdate) FOnUpdate(this);
}

void TCustomPrintJob::AddControlNotification(UpdateListener* Control) { AddFollower(FControls, Control); }

void TCustomPrintJob::DeleteControlNotification(UpdateListener* Control) { RemoveFollower(FControls, Control); }

void TCustomPrintJob::AddPrintJobNotification(TCustomPrintJob* PrintJob) {
  if (PrintJob == nullptr || PrintJob == this) return;
  // The two lists mirror each other: this job knows whom to tell, and the other knows who points
  // at it. Either destructor can then remove the link, so they must change together. A job cannot
  // follow itself.
  AddFollower(FPrintJobs, PrintJob);
  AddFollower(PrintJob->FNotifyingJobs, this);
}

void TCustomPrintJob::DeletePrintJobNotification(TCustomPrintJob* PrintJob) {
  if (PrintJob == nullptr) return;
  RemoveFollower(FPrintJobs, PrintJob);
  RemoveFollower(PrintJob->FNotifyingJobs, this);
}

// ---------------------------------------------------------------------------------------------------------------
// Properties

void TCustomPrintJob::SetPageCount(int32_t Value) { FPageCount = std::max(Value, 1); }

void TCustomPrintJob::SetMargins(const TMargins& Value) {
  // The check may alter the margins, so it gets a copy. If it throws, FMargins is untouched and no
  // update runs. Unlike the setters built on StoreAndUpdate, this one updates even when the value
  // is unchanged.
  TMargins margins = Value;
  CheckMargins(margins);
  FMargins = margins;
  Update();
}

// Only the unit changes, not the numbers: margins of 10 pixels become 10 millimetres. Call
// ConvertMargins first to keep the same lengths. The header and footer units behave alike.
void TCustomPrintJob::SetMarginsUnits(TUnits Value) { StoreAndUpdate(FMarginsUnits, Value); }

void TCustomPrintJob::SetMarginsError(TMarginsError Value) {
  // Stored first because CheckMargins reads the mode from the field; if meException then throws,
  // the new mode stays in force.
  FMarginsError = Value;
  if (Value != meNone) CheckMargins(FMargins);
}

void TCustomPrintJob::SetHeader(double Value) { StoreAndUpdate(FHeader, Value); }

void TCustomPrintJob::SetHeaderUnits(TUnits Value) { StoreAndUpdate(FHeaderUnits, Value); }

void TCustomPrintJob::SetFooter(double Value) { StoreAndUpdate(FFooter, Value); }

void TCustomPrintJob::SetFooterUnits(TUnits Value) { StoreAndUpdate(FFooterUnits, Value); }

// Switching to pmCustom keeps the size last taken from the printer as a starting point, while
// going back to pmDefault reads it anew.
void TCustomPrintJob::SetPageMode(TPageMode Value) { StoreAndReset(FPageMode, Value); }

void TCustomPrintJob::SetPageWidth(double Value) { StorePageSize(FPageWidth, Value); }

void TCustomPrintJob::SetPageHeight(double Value) { StorePageSize(FPageHeight, Value); }

void TCustomPrintJob::StorePageSize(double& Field, double Value) {
  // Setting the same number again does nothing, not even an Update.
  if (Value == Field) return;
  if (FPageMode == pmCustom) {
    Field = Value;
  } else {
    // Outside pmCustom the given value is dropped and the size is taken from the printer again.
    ResetToDefaultPage();
  }
  Update();
}

// In pmDefault the size is recomputed in the new unit; in pmCustom the stored numbers stay and are
// read in the new unit from now on.
void TCustomPrintJob::SetPageUnits(TUnits Value) { StoreAndReset(FPageUnits, Value); }

// ResetToDefaultPage passes the orientation on to the device. Choosing orDefault later does not
// turn the device back; it just stops setting it.
void TCustomPrintJob::SetOrientation(TPageOrientation Value) { StoreAndReset(FOrientation, Value); }

void TCustomPrintJob::SetOptions(TJobOptionsSet Value) { StoreAndUpdate(FOptions, Value); }

void TCustomPrintJob::SetRelativeCoords(bool Value) { StoreAndUpdate(FRelativeCoords, Value); }

void TCustomPrintJob::SetDefaultDrawing(TDrawAreas Value) { StoreAndUpdate(FDefaultDrawing, Value); }
