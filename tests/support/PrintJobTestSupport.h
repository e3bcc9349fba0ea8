#pragma once

// Print job tests: the fixture of the interface-library tests (the PDF device, A4 at 300 dpi, full page: 2479 x
// 3508 px, as the current printer), pictures and canvases of the sheet, a printer that records the document calls
// it gets, and a job whose pages write their number.

#include <gtest/gtest.h>

#include <QPainter>
#include <QPrinter>

#include <memory>
#include <string>
#include <vector>

#include "../ui/UiTestSupport.h"
#include "Metafile.h"
#include "PSJob.h"
#include "PrintTestSupport.h"
#include "QtPrinterDevice.h"
#include "RecordingCanvas.h"

namespace jobtest {

// The commands of one kind a picture holds, in order.
template <class Command>
std::vector<Command> CommandsOf(const platform::Metafile& picture) {
  std::vector<Command> found;
  for (const platform::MetafileCommand& command : picture.commands()) {
    if (const auto* c = std::get_if<Command>(&command)) found.push_back(*c);
  }
  return found;
}

// A recording canvas of the PDF device's sheet at 300 dpi (the preview's canvas).
inline std::unique_ptr<platform::RecordingCanvas> SheetCanvas() {
  platform::RecordingOptions options;
  options.width = 2479;
  options.height = 3508;
  options.dpiX = 300;
  options.dpiY = 300;
  return std::make_unique<platform::RecordingCanvas>(options);
}

// A PDF printer (300 dpi, A4, full page, writing to a file directly) that logs the document calls: "begin",
// "newPage", "end", "abort" and "orientation <code>".
class RecordingPrinter : public platform::QtPrinterDevice {
 public:
  explicit RecordingPrinter(const std::string& file) : QtPrinterDevice(MakePrinter(file)) {}
  std::vector<std::string> calls;

  bool begin() override {
    calls.emplace_back("begin");
    return QtPrinterDevice::begin();
  }
  void newPage() override {
    calls.emplace_back("newPage");
    QtPrinterDevice::newPage();
  }
  void end() override {
    calls.emplace_back("end");
    QtPrinterDevice::end();
  }
  void abort() override {
    calls.emplace_back("abort");
    QtPrinterDevice::abort();
  }
  void setOrientationCode(int code) override {
    calls.push_back("orientation " + std::to_string(code));
    QtPrinterDevice::setOrientationCode(code);
  }
  std::string printerName() const override { return "Recording printer"; }

 private:
  static std::unique_ptr<QPrinter> MakePrinter(const std::string& file) {
    auto printer = std::make_unique<QPrinter>(QPrinter::HighResolution);
    printer->setOutputFormat(QPrinter::PdfFormat);
    printer->setResolution(300);
    printer->setPageSize(QPageSize(QPageSize::A4));
    printer->setFullPage(true);
    printer->setOutputFileName(QString::fromStdString(file));
    return printer;
  }
};

// A job of PageCount pages whose page area writes "Page <n> of <title>" 100 px inside its top-left corner and
// records every area it is asked to draw.  FailOnPage throws from that page's area.
class PageTextJob : public TCustomPrintJob {
 public:
  struct DrawnArea {
    int32_t page = 0;
    TDrawArea area = daPage;
    TRect rect;
    platform::GdiPoint origin;  // the canvas's viewport origin while the area is drawn
    TDrawTarget target = dtPrint;
  };

  explicit PageTextJob(int32_t pages, const std::string& title = "Report", QObject* owner = nullptr)
      : TCustomPrintJob(owner) {
    SetPageCount(pages);
    SetTitle(title);
  }

  void DrawArea(
      platform::Canvas& canvas, int32_t page, TDrawTarget target, TDrawArea area, const TRect& rect) override {
    drawn.push_back(DrawnArea{page, area, rect, canvas.state().viewportOrg, target});
    if (page == failOnPage) throw std::runtime_error("Page " + std::to_string(page) + " could not be drawn");
    if (area == daPage) {
      platform::FontSpec font;
      font.face = "DejaVu Sans";
      font.size = 24;
      canvas.setFont(font);
      canvas.textOut(rect.Left + 100, rect.Top + 100, "Page " + std::to_string(page) + " of " + Title());
    }
    TCustomPrintJob::DrawArea(canvas, page, target, area, rect);
  }

  std::vector<DrawnArea> drawn;
  int32_t failOnPage = 0;
};

// The fixture of the interface-library tests: the application, settings of their own, scripted and recorded
// message boxes, the program title "Vantu" and the PDF device writing out/print.pdf as the current printer.
using PrintJobTest = uitest::UiTest;

}  // namespace jobtest
