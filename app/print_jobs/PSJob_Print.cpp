// The printing loop of TCustomPrintJob and its dialogs.
#include <QPainter>

#include <cstdint>

#include "PSJob.h"
#include "PdfPrintDevice.h"
#include "PlatformHooks.h"
#include "PrintDevice.h"
#include "QtCanvas.h"

namespace {

int JobOrientationCode(TPageOrientation orientation) {
  return orientation == orLandscape ? platform::kOrientationLandscape : platform::kOrientationPortrait;
}

// The PDF device writes one file per document: several documents of one run would each replace the last.
bool WritesOneFilePerDocument(const platform::PrintDevice& device) {
  return dynamic_cast<const platform::PdfPrintDevice*>(&device) != nullptr;
}

}  // namespace

bool TCustomPrintJob::AllowPrint() {
  bool allow = true;
  if (FOnAllowPrint) FOnAllowPrint(this, allow);
  return allow;
}

void TCustomPrintJob::StartPrint() {
  if (FOnStartPrint) FOnStartPrint(this);
}

void TCustomPrintJob::EndPrint() {
  if (FOnEndPrint) FOnEndPrint(this);
}

void TCustomPrintJob::PrinterSetupChange() {
  if (FOnPrinterSetupChange) FOnPrinterSetupChange(this);
}

void TCustomPrintJob::PrintProgress(int32_t CurPage, int32_t MinPage, int32_t MaxPage) {
  if (FOnPrintProgress) FOnPrintProgress(this, CurPage, MinPage, MaxPage);
}

void TCustomPrintJob::StartPrintPage(int32_t PageIndex) {
  if (FOnStartPrintPage) FOnStartPrintPage(this, PageIndex);
}

void TCustomPrintJob::EndPrintPage(int32_t PageIndex) {
  if (FOnEndPrintPage) FOnEndPrintPage(this, PageIndex);
}

void TCustomPrintJob::Abort() { FMustAbort = true; }

void TCustomPrintJob::ApplyPageOrientation(int32_t PageIndex) {
  // The page's own job decides (a composite's member); orDefault falls back to this job's orientation.  The
  // device takes the change as the layout of the next sheet, so a run stays one document.
  TCustomPrintJob* instance = ActiveInstance(PageIndex);
  TPageOrientation orientation = instance != nullptr ? instance->Orientation() : orDefault;
  if (orientation == orDefault) orientation = FOrientation;
  if (orientation == orDefault) return;
  platform::PrintDevice& device = platform::CurrentPrintDevice();
  const int code = JobOrientationCode(orientation);
  if (device.orientationCode() != code) device.setOrientationCode(code);
}

void TCustomPrintJob::PrintPage(int32_t PageIndex) {
  platform::PrintDevice& device = platform::CurrentPrintDevice();
  QPainter* painter = device.painter();
  if (painter == nullptr) throw platform::PrintError("Printer is not currently printing");
  painter->save();
  try {
    platform::QtCanvas canvas(*painter);
    canvas.setDpi(DPIX(), DPIY());
    Draw(canvas, PageIndex, dtPrint);
  } catch (...) {
    painter->restore();
    throw;
  }
  painter->restore();
}

void TCustomPrintJob::PrintEx(int32_t StartPage, int32_t EndPage, TPrintModes PrintMode) {
  if (!AllowPrint()) return;
  FMustAbort = false;
  platform::PrintDevice& device = platform::CurrentPrintDevice();
  const bool reverse = PrintMode.Contains(pmReverse);
  const bool multiDoc = PrintMode.Contains(pmMultiDoc) && !WritesOneFilePerDocument(device);
  const int64_t pages = EndPage >= StartPage ? static_cast<int64_t>(EndPage) - StartPage + 1 : 0;
  const auto pageAt = [&](int64_t k) {
    return static_cast<int32_t>(reverse ? static_cast<int64_t>(EndPage) - k : static_cast<int64_t>(StartPage) + k);
  };
  if (FOrientation != orDefault) device.setOrientationCode(JobOrientationCode(FOrientation));
  device.setTitle(FTitle);
  StartPrint();
  try {
    if (pages > 0) ApplyPageOrientation(pageAt(0));
    if (!multiDoc && !device.begin()) {
      EndPrint();  // the user cancelled the document (no file chosen): nothing was sent
      return;
    }
    int32_t printed = 0;
    for (int64_t k = 0; k < pages; ++k) {
      const int32_t page = pageAt(k);
      if (FMustAbort) {
        FMustAbort = false;
        break;
      }
      // The next sheet starts only when its page is printed, so that an abort leaves no empty sheet.
      if (multiDoc) {
        ApplyPageOrientation(page);
        if (!device.begin()) break;
      } else if (k > 0) {
        ApplyPageOrientation(page);
        device.newPage();
      }
      StartPrintPage(page);
      PrintPage(page);
      EndPrintPage(page);
      ++printed;
      if (multiDoc) device.end();
      PrintProgress(printed, 1, static_cast<int32_t>(pages));
      // Lets pending events through (at a bounded rate), so that an abort button reaches Abort.
      platform::Hook_PumpProgress();
    }
    if (!multiDoc) device.end();
  } catch (...) {
    // No half document: the device drops what it has, and the caller sees the failure.
    device.abort();
    throw;
  }
  EndPrint();
}

void TCustomPrintJob::Print() { PrintEx(1, FPageCount, FMultiDoc ? TPrintModes{pmMultiDoc} : TPrintModes{}); }

void TCustomPrintJob::PrintDialog() {
  platform::PrintDevice& device = platform::CurrentPrintDevice();
  if (!device.printDialog(nullptr, FPageCount)) return;
  Update();
  FMustAbort = false;
  device.setTitle(FTitle);
  Update();
  PrinterSetupChange();
  const platform::PageRange range = device.printRange();
  PrintEx(range.first, range.last, FMultiDoc ? TPrintModes{pmMultiDoc} : TPrintModes{});
}

void TCustomPrintJob::PrinterSetupDialog() {
  if (!platform::CurrentPrintDevice().setupDialog(nullptr)) return;
  Update();
  PrinterSetupChange();
  Update();
}
