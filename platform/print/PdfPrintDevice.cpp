/*
 * Prints a document into a PDF file by running QtPrinterDevice's painter over a QPrinter set to
 * PDF output. A document's begin settles the target name, opens an AtomicSaveFile for it and
 * points the printer at the temporary path before the painter starts. The object held in save_
 * lives as long as the document: end closes the painter and then commits, while abort or a failure
 * lets go of it without a commit.
 */
#include "PdfPrintDevice.h"

#include <QApplication>
#include <QFileDialog>
#include <QFileInfo>
#include <QPageSetupDialog>

#include "SaveFileAtomic.h"

namespace platform {
namespace {

std::unique_ptr<QPrinter> MakePdfPrinter(int dpi) {
  auto printer = std::make_unique<QPrinter>(QPrinter::HighResolution);
  printer->setOutputFormat(QPrinter::PdfFormat);
  printer->setResolution(dpi);
  printer->setPageSize(QPageSize(QPageSize::A4));
  printer->setFullPage(true);
  return printer;
}

std::string PdfFileErrorText(const std::string& target, const FileError& error) {
  return "Unable to write the file " + target + "\r\n" + error.what();
}

}  // namespace

PdfPrintDevice::PdfPrintDevice(std::string outputFile, int dpi)
    : QtPrinterDevice(MakePdfPrinter(dpi)), outputFile_(std::move(outputFile)) {}

// Has to abort here: the base destructor would do it only after save_ is gone, with the painter
// still active on the temporary.
PdfPrintDevice::~PdfPrintDevice() {
  if (isPrinting()) PdfPrintDevice::abort();
}

void PdfPrintDevice::setResolution(int dpi) {
  if (!isPrinting() && dpi > 0) printer().setResolution(dpi);
}

bool PdfPrintDevice::begin() {
  // Checked before anything changes, since replacing save_ would drop the temporary of the running
  // document.
  if (isPrinting()) throw PrintError("Printing in progress");
  setAborted(false);
  std::string target = outputFile_;
  if (target.empty()) {
    target =
        fileNameQuery_ ? fileNameQuery_(QApplication::activeWindow()) : AskPdfFileName(QApplication::activeWindow());
    if (target.empty()) return false;
  }
  try {
    save_ = std::make_unique<AtomicSaveFile>(target);
  } catch (const FileError& error) {
    throw PrintError(PdfFileErrorText(target, error));
  }
  // The engine writes the temporary; the target is replaced only when the document is complete.
  printer().setOutputFileName(QString::fromStdString(save_->temporaryPath()));
  try {
    beginPainter();
  } catch (...) {
    save_.reset();
    throw;
  }
  return true;
}

void PdfPrintDevice::end() {
  try {
    // The painter must finish first, because the PDF engine completes the file when painting ends;
    // a Commit before that would publish a partial document.
    QtPrinterDevice::end();
    if (save_) save_->Commit();
  } catch (const FileError& error) {
    // Taken before the reset, as save_ cannot be asked afterwards.
    const std::string target = save_->target();
    save_.reset();
    throw PrintError(PdfFileErrorText(target, error));
  } catch (...) {
    save_.reset();
    throw;
  }
  save_.reset();
}

void PdfPrintDevice::abort() {
  if (!isPrinting()) return;
  QtPrinterDevice::abort();
  save_.reset();
}

bool PdfPrintDevice::setupDialog(QWidget* parent) {
  QPageSetupDialog dialog(&printer(), parent);
  return dialog.exec() == QDialog::Accepted;
}

std::string AskPdfFileName(QWidget* parent) {
  QFileDialog dialog(parent, QStringLiteral("Save as PDF file"));
  dialog.setOption(QFileDialog::DontUseNativeDialog);
  dialog.setAcceptMode(QFileDialog::AcceptSave);
  dialog.setNameFilter(QStringLiteral("PDF file (*.pdf)"));
  if (dialog.exec() != QDialog::Accepted || dialog.selectedFiles().isEmpty()) return {};
  QString name = dialog.selectedFiles().front();
  if (QFileInfo(name).suffix().isEmpty() && !name.endsWith(QLatin1Char('.'))) name += QStringLiteral(".pdf");
  return name.toStdString();
}

}  // namespace platform
