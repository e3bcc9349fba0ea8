/*
 * Runs a print document by opening a QPainter on an owned QPrinter; whether that painter is active
 * is the only record of a running document. beginPainter makes it active, end and abort close it,
 * and newPage, end and painter depend on it. Metrics are computed from the printer's page layout
 * on each call, so a paper, orientation or resolution change shows up at once, and an unusable
 * device answers the fallback values instead.
 */
#include "QtPrinterDevice.h"

#include <QPrintDialog>

#include <algorithm>

namespace platform {

// A null info still gets a QPrinter, because paperCode, copies and other accessors use printer_
// without testing usable_.
QtPrinterDevice::QtPrinterDevice(const QPrinterInfo& info)
    : printer_(info.isNull() ? std::make_unique<QPrinter>(QPrinter::HighResolution)
                             : std::make_unique<QPrinter>(info, QPrinter::HighResolution)),
      usable_(!info.isNull()) {}

QtPrinterDevice::QtPrinterDevice(std::unique_ptr<QPrinter> printer) : printer_(std::move(printer)), usable_(true) {}

QtPrinterDevice::~QtPrinterDevice() {
  if (isPrinting()) QtPrinterDevice::abort();
}

std::string QtPrinterDevice::printerName() const { return printer_->printerName().toStdString(); }

bool QtPrinterDevice::isUsable() const { return usable_ && printer_->isValid(); }

int QtPrinterDevice::dpiX() const { return isUsable() ? printer_->resolution() : kFallbackPrinterDpi; }

int QtPrinterDevice::dpiY() const { return dpiX(); }

QSize QtPrinterDevice::physicalSize() const {
  if (!isUsable()) return kFallbackSheetSize;
  return printer_->pageLayout().fullRectPixels(printer_->resolution()).size();
}

QRect QtPrinterDevice::printableRect() const {
  if (!isUsable()) return QRect(QPoint(0, 0), kFallbackSheetSize);
  return printer_->pageLayout().paintRectPixels(printer_->resolution());
}

int QtPrinterDevice::paperCode() const { return PaperCodeOf(printer_->pageLayout().pageSize()); }

void QtPrinterDevice::setPaperCode(int paperCode) { printer_->setPageSize(PageSizeOfPaperCode(paperCode)); }

int QtPrinterDevice::orientationCode() const { return OrientationCodeOf(printer_->pageLayout().orientation()); }

void QtPrinterDevice::setOrientationCode(int orientationCode) {
  printer_->setPageOrientation(OrientationOfCode(orientationCode));
}

int QtPrinterDevice::copies() const { return printer_->copyCount(); }

void QtPrinterDevice::setCopies(int copies) {
  // Values below 1 become 1, so 0 and -3 both give one copy; a call during a document changes
  // nothing.
  if (!isPrinting()) printer_->setCopyCount(std::max(1, copies));
}

bool QtPrinterDevice::begin() {
  if (!isUsable()) throw PrintError("Printer selected is not valid");
  beginPainter();
  return true;
}

void QtPrinterDevice::beginPainter() {
  if (isPrinting()) throw PrintError("Printing in progress");
  // Reset only after the check above, so a refused second start leaves the flag alone. The
  // document name must be set before the painter starts the job.
  aborted_ = false;
  printer_->setDocName(QString::fromStdString(title_));
  if (!painter_.begin(printer_.get())) throw PrintError("Unable to start printing on " + printerName());
}

void QtPrinterDevice::newPage() {
  if (!isPrinting()) throw PrintError("Printer is not currently printing");
  // A failure leaves the painter active, so the caller still has to call abort or end.
  if (!printer_->newPage()) throw PrintError("Unable to start a new page");
}

void QtPrinterDevice::end() {
  if (!isPrinting()) throw PrintError("Printer is not currently printing");
  if (!painter_.end()) throw PrintError("Unable to complete the document");
}

void QtPrinterDevice::abort() {
  if (!isPrinting()) return;
  aborted_ = true;
  // Qt's print engines may ignore abort (CUPS does); no further page is drawn either way.
  printer_->abort();
  painter_.end();
}

bool QtPrinterDevice::setupDialog(QWidget* parent) {
  QPrintDialog dialog(printer_.get(), parent);
  dialog.setOptions(QAbstractPrintDialog::PrintShowPageSize);
  return dialog.exec() == QDialog::Accepted;
}

bool QtPrinterDevice::printDialog(QWidget* parent, int pageCount) {
  QPrintDialog dialog(printer_.get(), parent);
  dialog.setOptions(QAbstractPrintDialog::PrintPageRange | QAbstractPrintDialog::PrintCollateCopies |
                    QAbstractPrintDialog::PrintShowPageSize);
  dialogPageCount_ = std::max(1, pageCount);
  dialog.setMinMax(1, dialogPageCount_);
  return dialog.exec() == QDialog::Accepted;
}

PageRange QtPrinterDevice::printRange() const {
  if (printer_->printRange() == QPrinter::PageRange && printer_->fromPage() > 0) {
    const int first = std::clamp(printer_->fromPage(), 1, dialogPageCount_);
    // The start bounds the end, so the range never runs backwards: with 10 pages, 3 to 12 gives 3
    // to 10, and 5 to 2 gives 5 to 5.
    return PageRange{first, std::clamp(printer_->toPage(), first, dialogPageCount_)};
  }
  return PageRange{1, dialogPageCount_};
}

}  // namespace platform
