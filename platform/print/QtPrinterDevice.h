#pragma once

// A print queue of the system through QPrinter (CUPS on Linux).  The metrics come from the printer's page
// layout at its resolution: the sheet is fullRectPixels, the printable area paintRectPixels, and the painter's
// origin is the printable corner.

#include <QPainter>
#include <QPrinter>
#include <QPrinterInfo>

#include <memory>
#include <string>

#include "PrintDevice.h"

namespace platform {

class QtPrinterDevice : public PrintDevice {
 public:
  // The queue of info; a null info gives an unusable device.
  explicit QtPrinterDevice(const QPrinterInfo& info);
  ~QtPrinterDevice() override;

  std::string printerName() const override;
  bool isUsable() const override;
  int dpiX() const override;
  int dpiY() const override;
  QSize physicalSize() const override;
  QRect printableRect() const override;
  int paperCode() const override;
  void setPaperCode(int paperCode) override;
  int orientationCode() const override;
  void setOrientationCode(int orientationCode) override;
  std::string title() const override { return title_; }
  void setTitle(const std::string& title) override { title_ = title; }
  int copies() const override;
  void setCopies(int copies) override;
  bool begin() override;
  void newPage() override;
  void end() override;
  void abort() override;
  bool isAborted() const override { return aborted_; }
  bool isPrinting() const override { return painter_.isActive(); }
  QPainter* painter() override { return painter_.isActive() ? &painter_ : nullptr; }
  bool setupDialog(QWidget* parent) override;
  bool printDialog(QWidget* parent, int pageCount) override;
  PageRange printRange() const override;

  QPrinter& printer() { return *printer_; }

 protected:
  // A device over a printer that is already set up (the PDF device).
  explicit QtPrinterDevice(std::unique_ptr<QPrinter> printer);
  // Opens the painter on the printer after the title and copies went in; throws PrintError when it fails.
  void beginPainter();
  void setAborted(bool aborted) { aborted_ = aborted; }

 private:
  std::unique_ptr<QPrinter> printer_;
  QPainter painter_;
  bool usable_ = false;
  bool aborted_ = false;
  std::string title_;
  int dialogPageCount_ = 1;
};

}  // namespace platform
