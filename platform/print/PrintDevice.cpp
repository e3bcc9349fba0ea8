/*
 * Keeps the one current print device and maps stored paper and orientation codes to Qt's page
 * types. The device lives in currentDevice: CurrentPrintDevice makes it on demand, while
 * SelectPrinter and SetCurrentPrintDevice replace it. Selection goes through PrinterNames, so an
 * injected list governs both what is offered and what can be chosen.
 */
#include "PrintDevice.h"

#include <QCoreApplication>
#include <QPrinterInfo>
#include <QString>
#include <QStringList>

#include "PdfPrintDevice.h"
#include "QtPrinterDevice.h"
#include "TextCodec.h"

namespace platform {
namespace {

// Owns the device that CurrentPrintDevice returns by reference, so do not keep that reference
// across SelectPrinter, which may destroy the device.
std::unique_ptr<PrintDevice> currentDevice;
std::optional<std::vector<std::string>> injectedPrinterNames;

// The device goes with the application object: a printer outliving Qt's print plug-ins could not close.
void InstallDeviceCleanup() {
  static bool installed = false;
  // Without an application object the flag stays false, so a later call registers the routine;
  // once set, it keeps the routine from being added twice.
  if (installed || QCoreApplication::instance() == nullptr) return;
  installed = true;
  qAddPostRoutine([] { currentDevice.reset(); });
}

std::unique_ptr<PrintDevice> MakeDefaultDevice() {
  QPrinterInfo info = QPrinterInfo::defaultPrinter();
  if (info.isNull()) {
    const QList<QPrinterInfo> queues = QPrinterInfo::availablePrinters();
    if (!queues.isEmpty()) info = queues.front();
  }
  if (info.isNull()) return std::make_unique<PdfPrintDevice>();
  return std::make_unique<QtPrinterDevice>(info);
}

}  // namespace

QPageSize PageSizeOfPaperCode(int paperCode) {
  const QPageSize::PageSizeId id = QPageSize::id(paperCode);
  return QPageSize(id == QPageSize::Custom ? QPageSize::A4 : id);
}

int PaperCodeOf(const QPageSize& pageSize) { return pageSize.windowsId(); }

QPageLayout::Orientation OrientationOfCode(int orientationCode) {
  return orientationCode == kOrientationLandscape ? QPageLayout::Landscape : QPageLayout::Portrait;
}

int OrientationCodeOf(QPageLayout::Orientation orientation) {
  return orientation == QPageLayout::Landscape ? kOrientationLandscape : kOrientationPortrait;
}

std::vector<std::string> PrinterNames() {
  if (injectedPrinterNames) return *injectedPrinterNames;
  std::vector<std::string> names;
  for (const QString& name : QPrinterInfo::availablePrinterNames()) names.push_back(name.toStdString());
  names.emplace_back(kPdfPrinterName);
  return names;
}

void SetPrinterNamesForTests(std::optional<std::vector<std::string>> names) { injectedPrinterNames = std::move(names); }

bool PrinterListIsEmpty() { return injectedPrinterNames && injectedPrinterNames->empty(); }

PrintDevice& CurrentPrintDevice() {
  if (!currentDevice) currentDevice = MakeDefaultDevice();
  InstallDeviceCleanup();
  return *currentDevice;
}

std::unique_ptr<PrintDevice> SetCurrentPrintDevice(std::unique_ptr<PrintDevice> device) {
  std::unique_ptr<PrintDevice> previous = std::move(currentDevice);
  currentDevice = std::move(device);
  InstallDeviceCleanup();
  return previous;
}

bool SelectPrinter(const std::string& name) {
  const std::vector<std::string> names = PrinterNames();
  if (names.empty()) throw PrintError("There is no default printer currently selected");
  for (const std::string& listed : names) {
    if (!EqualsIgnoreAsciiCase(listed, name)) continue;
    // Comparing with the current device may create the default one first. A match keeps the
    // existing object and with it its title, paper and other settings.
    if (EqualsIgnoreAsciiCase(CurrentPrintDevice().printerName(), listed)) return true;
    if (listed == kPdfPrinterName) {
      currentDevice = std::make_unique<PdfPrintDevice>();
      return true;
    }
    // An injected name without a real queue gives a null info here, and the current device is left
    // in place.
    const QPrinterInfo info = QPrinterInfo::printerInfo(QString::fromStdString(listed));
    if (info.isNull()) return false;
    currentDevice = std::make_unique<QtPrinterDevice>(info);
    return true;
  }
  return false;
}

}  // namespace platform
