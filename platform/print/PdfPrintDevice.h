#pragma once

// The PDF file writer as a printer: a QPrinter in PDF format at 300 dpi unless set otherwise, A4, full page (Qt
// sizes A4 as 595 x 842 points: 2479 x 3508 pixels at 300 dpi), the printable area the whole sheet.  It counts
// as a usable printer and is listed as "PDF file".
//
// A document is written to a temporary file in the target's folder and renamed over the target when it ends,
// so an aborted or failed job leaves an earlier file of that name byte-identical.  QPrinter::abort does nothing
// for PDF output; the device keeps its own aborted flag and drops the temporary.

#include <functional>
#include <memory>
#include <string>

#include "QtPrinterDevice.h"

namespace platform {

class AtomicSaveFile;

class PdfPrintDevice final : public QtPrinterDevice {
 public:
  // Asks the user for the file of a document when none is set; "" means cancelled.
  using FileNameQuery = std::function<std::string(QWidget* parent)>;

  explicit PdfPrintDevice(std::string outputFile = {}, int dpi = kDefaultDpi);
  ~PdfPrintDevice() override;

  static constexpr int kDefaultDpi = 300;

  // The file the next document goes to.  Empty: begin asks through the file-name query, and the answer holds
  // for that document only.
  const std::string& outputFile() const { return outputFile_; }
  void setOutputFile(const std::string& path) { outputFile_ = path; }
  void setFileNameQuery(FileNameQuery query) { fileNameQuery_ = std::move(query); }
  // Pixels per inch in both directions; not while a document runs.
  void setResolution(int dpi);

  std::string printerName() const override { return kPdfPrinterName; }
  bool isUsable() const override { return true; }
  bool begin() override;
  void end() override;
  void abort() override;
  // Paper and orientation (the page-setup dialog): a PDF file has no printer to choose.
  bool setupDialog(QWidget* parent) override;

 private:
  std::string outputFile_;
  FileNameQuery fileNameQuery_;
  std::unique_ptr<AtomicSaveFile> save_;
};

// The default file-name query: a save dialog for "*.pdf" that adds ".pdf" to a name without extension.
std::string AskPdfFileName(QWidget* parent);

}  // namespace platform
