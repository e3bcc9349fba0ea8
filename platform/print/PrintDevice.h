#pragma once

// The printers of the designer: one interface over the system's print queues and the PDF file writer, the
// stored paper and orientation codes, and the one current device the program prints on.
//
// Sizes and positions are device pixels.  A device is used on the GUI thread only.

#include <QPageLayout>
#include <QPageSize>
#include <QRect>
#include <QSize>

#include <memory>
#include <optional>
#include <stdexcept>
#include <string>
#include <vector>

class QPainter;
class QWidget;

namespace platform {

// Paper and orientation codes as the settings store them: the Windows paper and orientation numbers.
inline constexpr int kPaperLetter = 1;
inline constexpr int kPaperLegal = 5;
inline constexpr int kPaperA3 = 8;
inline constexpr int kPaperA4 = 9;
inline constexpr int kOrientationPortrait = 1;
inline constexpr int kOrientationLandscape = 2;

// The page size of a paper code (QPageSize::id(windowsId)); a code Qt does not know gives A4.
QPageSize PageSizeOfPaperCode(int paperCode);
// The paper code of a page size (QPageSize::windowsId); 0 for a size without one.
int PaperCodeOf(const QPageSize& pageSize);
// Code 2 is landscape, every other code portrait.
QPageLayout::Orientation OrientationOfCode(int orientationCode);
int OrientationCodeOf(QPageLayout::Orientation orientation);

// What a device without a usable printer answers: 300 dpi and a sheet of 2000 x 3000 pixels, all printable.
inline constexpr int kFallbackPrinterDpi = 300;
inline constexpr QSize kFallbackSheetSize{2000, 3000};

// The name of the PDF device in the printer list.
inline constexpr char kPdfPrinterName[] = "PDF file";

// A printing failure: no printer, a document that cannot start, a page that cannot be added, a file that cannot
// be written.  what() is the text for the user.
class PrintError : public std::runtime_error {
 public:
  using std::runtime_error::runtime_error;
};

// The pages a print dialog chose, first and last (1-based, first <= last).
struct PageRange {
  int first = 1;
  int last = 1;
  friend bool operator==(const PageRange&, const PageRange&) = default;
};

// One printer.  A document runs begin, then the pages (drawn with painter(), newPage between them), then end; or
// abort at any point, which throws nothing and sends nothing further.  Settings (paper, orientation, title,
// copies) apply to the next document; orientation and paper also to the next page of a running one.
class PrintDevice {
 public:
  PrintDevice() = default;
  PrintDevice(const PrintDevice&) = delete;
  PrintDevice& operator=(const PrintDevice&) = delete;
  virtual ~PrintDevice() = default;

  // The name in the printer list.
  virtual std::string printerName() const = 0;
  // A printer exists behind the device.  An unusable device answers the fallback resolution and sheet and
  // refuses to begin a document.
  virtual bool isUsable() const = 0;

  virtual int dpiX() const = 0;
  virtual int dpiY() const = 0;
  // The sheet in its current orientation.
  virtual QSize physicalSize() const = 0;
  // The printable area within the sheet.  The painter's origin is its top-left corner.
  virtual QRect printableRect() const = 0;

  virtual int paperCode() const = 0;
  virtual void setPaperCode(int paperCode) = 0;
  virtual int orientationCode() const = 0;
  virtual void setOrientationCode(int orientationCode) = 0;
  virtual std::string title() const = 0;
  virtual void setTitle(const std::string& title) = 0;
  virtual int copies() const = 0;
  virtual void setCopies(int copies) = 0;

  // Starts a document: true with an active painter; false when the user cancelled (nothing started).  Throws
  // PrintError when the document cannot start.
  virtual bool begin() = 0;
  // Ends the page and starts the next one; throws PrintError when it cannot.
  virtual void newPage() = 0;
  // Completes the document; throws PrintError when it cannot (the document is then dropped as by abort).
  virtual void end() = 0;
  // Drops the running document; nothing while none runs.  isAborted stays true until the next begin.
  virtual void abort() = 0;
  virtual bool isAborted() const = 0;
  // A document runs (between begin and end or abort).
  virtual bool isPrinting() const = 0;
  // The painter of the running document, else nullptr.
  virtual QPainter* painter() = 0;

  // The setup dialog (printer settings, paper, orientation) and the print dialog with pages 1..pageCount; true
  // when the user confirmed.  Modal to parent.
  virtual bool setupDialog(QWidget* parent) = 0;
  virtual bool printDialog(QWidget* parent, int pageCount) = 0;
  // The pages the last confirmed print dialog chose: its page range, or 1..pageCount when it chose all pages.
  virtual PageRange printRange() const = 0;
};

// The printers the program offers: the names of the system's print queues followed by kPdfPrinterName.
std::vector<std::string> PrinterNames();
// Replaces that list (tests; an empty list stands for a machine without printers); nullopt restores it.
void SetPrinterNamesForTests(std::optional<std::vector<std::string>> names);
// PrinterNames() is empty: only an injected empty list is (the system's list always ends with the PDF device), so
// this asks the system nothing and is cheap enough for every geometry query.
bool PrinterListIsEmpty();

// The device the program prints on.  Made at first use: the system's default queue, else its first queue, else
// the PDF device.
PrintDevice& CurrentPrintDevice();
// Makes device the current one (tests inject a PdfPrintDevice) and returns the previous one; nullptr goes back
// to the default made at the next use.  Not while a document runs on the current device.
std::unique_ptr<PrintDevice> SetCurrentPrintDevice(std::unique_ptr<PrintDevice> device);

// Makes the first printer of PrinterNames() whose name equals name, ignoring case, the current device and
// returns true (the current device stays when it is that printer already).  False, the current device kept, for
// a name not in the list or a queue that cannot be opened.  Throws PrintError when the list is empty.
bool SelectPrinter(const std::string& name);

}  // namespace platform
