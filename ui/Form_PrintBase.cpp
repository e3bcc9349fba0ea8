/*
 * Runs the print dialog, its cancel window and the measuring of a job's page layout. Opening the
 * dialog selects the stored printer; the print button then begins a document, calls the subclass's
 * Print and ends or aborts the document according to the outcome. Cancelling is cooperative: the
 * cancel window merely records mrAbort as its dialog result, and the job reads it before Print, in
 * NextPage and after Print. The dialog, the job object and the subclass's pages share the current
 * print device, so the printer has to be selected before a layout is measured.
 */
#include "Form_PrintBase.h"

#include <QGroupBox>
#include <QHBoxLayout>
#include <QLabel>
#include <QPainter>
#include <QPushButton>
#include <QVBoxLayout>

#include <memory>

#include "ColorCodec.h"
#include "MessageBoxes.h"
#include "PlatformHooks.h"
#include "PrintDevice.h"
#include "PrivateMessages.h"
#include "QtCanvas.h"
#include "RecordingCanvas.h"
#include "W_IniFiles.h"
#include "W_Procs_Window.h"

namespace {

constexpr const char* kPrinterOffLine = "Error - Printer could be off line";
constexpr const char* kPrintingInfo = "Printing...";
constexpr int32_t kPrintBaseHelpContext = 1281;
// Margins as fractions of the printable area's short side.
constexpr double kMarginLeftFactor = 0.09569;
constexpr double kMarginRightFactor = 0.07177;

// Without an owner the dialog attaches to the main window.
QWidget* OwnerOrMainForm(QWidget* owner) { return owner != nullptr ? owner : platform::Get_MainWindow(); }

}  // namespace

std::string Get_PaperSizeText(int32_t PaperCode) {
  switch (PaperCode) {
    case platform::kPaperLetter:
      return "Letter 8.5 x 11 in ";
    case platform::kPaperA3:
      return "A3 (297 x 420 mm)";
    case platform::kPaperA4:
      return "A4 (210 x 297 mm)";
    default:
      return {};
  }
}

std::string Get_OrientationText(int32_t OrientationCode) {
  switch (OrientationCode) {
    case platform::kOrientationPortrait:
      return "Orientation: Portrait";
    case platform::kOrientationLandscape:
      return "Orientation: Landscape";
    default:
      return {};
  }
}

// ---------------------------------------------------------------------------------------------------------------

TForm_PrintAbort::TForm_PrintAbort(QWidget* Owner) : TForm_HelpBase(Owner, Qt::Tool) {
  setObjectName(QStringLiteral("Form_PrintAbort"));
  setWindowTitle(QStringLiteral("Printing..."));
  setSizeGripEnabled(true);
  auto* layout = new QVBoxLayout(this);
  layout->setContentsMargins(8, 8, 8, 8);
  StatusPane = new QLabel(this);
  StatusPane->setObjectName(QStringLiteral("StatusPane"));
  StatusPane->setFrameShape(QFrame::StyledPanel);
  StatusPane->setFrameShadow(QFrame::Sunken);
  StatusPane->setMinimumHeight(24);
  layout->addWidget(StatusPane);
  layout->addStretch(1);
  Button_Esc = new QPushButton(QStringLiteral("&Cancel"), this);
  Button_Esc->setObjectName(QStringLiteral("Button_Esc"));
  auto* buttons = new QHBoxLayout;
  buttons->addStretch(1);
  buttons->addWidget(Button_Esc);
  buttons->addStretch(1);
  layout->addLayout(buttons);
  connect(Button_Esc, &QPushButton::clicked, this, &TForm_PrintAbort::Button_AbortClick);
  resize(261, 97);
}

void TForm_PrintAbort::SetParam(const std::string& Info) { StatusPane->setText(QString::fromStdString(Info)); }

// The dialog result outlives the hiding of the window, so a cancel is still seen after the form
// has closed.
bool TForm_PrintAbort::IsAborted() const { return result() == platform::mrAbort; }

// done stores the result and hides the form without destroying it, which lets the same form serve
// the next job.
void TForm_PrintAbort::Button_AbortClick() { done(platform::mrAbort); }

// setResult changes the code without closing anything. Without this reset, an abort left from an
// earlier job would cancel the next one before its first page.
void TForm_PrintAbort::Reset_Abort() { setResult(platform::mrNone); }

// Escape and the window's close button arrive here in a QDialog. Routing them to the button's
// handler gives them the same mrAbort result, the one value IsAborted looks for.
void TForm_PrintAbort::reject() { Button_AbortClick(); }

// ---------------------------------------------------------------------------------------------------------------

TForm_PrintBase::TForm_PrintBase(QWidget* Owner, const std::string& ProjectName)
    : TForm_HelpBase(OwnerOrMainForm(Owner)), FProjectName(ProjectName) {
  setObjectName(QStringLiteral("Form_PrintBase"));
  setWindowTitle(QStringLiteral("Print Control"));
  SetHelpContext(kPrintBaseHelpContext);

  auto* layout = new QVBoxLayout(this);
  layout->setContentsMargins(8, 8, 8, 8);
  GroupBox_Printer = new QGroupBox(QStringLiteral("Printer"), this);
  GroupBox_Printer->setObjectName(QStringLiteral("GroupBox_Printer"));
  auto* labels = new QVBoxLayout(GroupBox_Printer);
  labels->setContentsMargins(16, 12, 16, 12);
  labels->setSpacing(10);
  Label_Printer_Name = new QLabel(GroupBox_Printer);
  Label_Printer_Name->setObjectName(QStringLiteral("Label_Printer_Name"));
  QFont bold = Label_Printer_Name->font();
  bold.setBold(true);
  Label_Printer_Name->setFont(bold);
  Label_Printer_PageSize = new QLabel(GroupBox_Printer);
  Label_Printer_PageSize->setObjectName(QStringLiteral("Label_Printer_PageSize"));
  Label_Printer_Orientation = new QLabel(GroupBox_Printer);
  Label_Printer_Orientation->setObjectName(QStringLiteral("Label_Printer_Orientation"));
  labels->addWidget(Label_Printer_Name);
  labels->addWidget(Label_Printer_PageSize);
  labels->addWidget(Label_Printer_Orientation);
  labels->addStretch(1);
  layout->addWidget(GroupBox_Printer, 1);

  auto* buttons = new QHBoxLayout;
  Button_Setup = new QPushButton(QStringLiteral("&Setup..."), this);
  Button_Setup->setObjectName(QStringLiteral("Button_Setup"));
  Button_Print = new QPushButton(QStringLiteral("&Print"), this);
  Button_Print->setObjectName(QStringLiteral("Button_Print"));
  Button_Print->setDefault(true);
  Button_Esc = new QPushButton(QStringLiteral("Cancel"), this);
  Button_Esc->setObjectName(QStringLiteral("Button_Esc"));
  buttons->addWidget(Button_Setup);
  buttons->addStretch(1);
  buttons->addWidget(Button_Print);
  buttons->addWidget(Button_Esc);
  layout->addLayout(buttons);
  connect(Button_Setup, &QPushButton::clicked, this, &TForm_PrintBase::Button_SetupClick);
  connect(Button_Print, &QPushButton::clicked, this, &TForm_PrintBase::Button_Print_Click);
  connect(Button_Esc, &QPushButton::clicked, this, &TForm_PrintBase::reject);

  setFixedSize(392, 250);
  // Has to come last, because it writes into the labels created above.
  FormCreate();
}

void TForm_PrintBase::FormCreate() {
  // As a child of this dialog the abort form is deleted with it, and it still takes clicks while
  // this dialog is modal.
  FForm_Abort = new TForm_PrintAbort(this);
  std::string name;
  int32_t pageSize = kDefaultPageSize;
  int32_t orientation = kDefaultOrientation;
  // Reading the settings and selecting the printer fail separately. If the settings can't be read,
  // the printer is still set up, with the defaults.
  try {
    const std::unique_ptr<platform::IniFile> ini = Create_UserIniFile();
    name = ini->ReadString(kIniSectionPrinterSettings, kIniKeyPrinterName, "");
    pageSize = ini->ReadInteger(kIniSectionPrinterSettings, kIniKeyPageSize, kDefaultPageSize);
    orientation = ini->ReadInteger(kIniSectionPrinterSettings, kIniKeyOrientation, kDefaultOrientation);
  } catch (const std::exception&) {
    // Resets the three values together, so that a failure halfway, for instance after the name was
    // read, doesn't mix stored and default values.
    name.clear();
    pageSize = kDefaultPageSize;
    orientation = kDefaultOrientation;
  }
  try {
    (void)platform::SelectPrinter(name);
    // Fetched after SelectPrinter, so that paper and orientation go to the printer just selected.
    platform::PrintDevice& device = platform::CurrentPrintDevice();
    if (device.isUsable()) {
      device.setPaperCode(pageSize);
      device.setOrientationCode(orientation);
    }
    Show_PrinterLabels();
  } catch (const std::exception&) {
    Show_ErrorMsg(kPrinterOffLine);
  }
}

void TForm_PrintBase::Show_PrinterLabels() {
  const platform::PrintDevice& device = platform::CurrentPrintDevice();
  Label_Printer_Name->setText(QString::fromStdString(device.printerName()));
  Label_Printer_PageSize->setText(QString::fromStdString(Get_PaperSizeText(device.paperCode())));
  Label_Printer_Orientation->setText(QString::fromStdString(Get_OrientationText(device.orientationCode())));
}

void TForm_PrintBase::Button_SetupClick() {
  try {
    platform::PrintDevice& device = platform::CurrentPrintDevice();
    // Cancel in the setup dialog leaves labels and stored settings as they were.
    if (!device.setupDialog(this)) return;
    Show_PrinterLabels();
    try {
      const std::unique_ptr<platform::IniFile> ini = Create_UserIniFile();
      ini->WriteString(kIniSectionPrinterSettings, kIniKeyPrinterName, device.printerName());
      ini->WriteInteger(kIniSectionPrinterSettings, kIniKeyPageSize, device.paperCode());
      ini->WriteInteger(kIniSectionPrinterSettings, kIniKeyOrientation, device.orientationCode());
    } catch (const std::exception&) {
      // The settings are a convenience: the printer is set up for this run either way.
    }
  } catch (const std::exception& error) {
    Show_ErrorMsg(error.what());
  }
}

// Translates the ways a job can end into one modal result. The dialog closes in each of these
// cases, also after an error.
void TForm_PrintBase::Button_Print_Click() {
  platform::PrintDevice& device = platform::CurrentPrintDevice();
  // While this is set, reject ignores Escape and the close button, so the dialog can't close under
  // a running job.
  FPrinting = true;
  // The progress hook lets user input through during the job; with the buttons disabled, a second
  // job can't be started from inside the first.
  Set_ControlsEnabled(false);
  FForm_Abort->Reset_Abort();
  FForm_Abort->SetParam(kPrintingInfo);
  FForm_Abort->show();
  // Printing keeps the GUI thread busy, so the form is painted at once instead of waiting for the
  // event loop.
  FForm_Abort->repaint();
  const auto finish = [this] {
    FPrinting = false;
    Set_ControlsEnabled(true);
    FForm_Abort->hide();
  };

  int32_t result = platform::mrOk;
  std::string error;
  try {
    device.setTitle(AppTitle);
    if (!device.begin()) {
      result = platform::mrCancel;  // no file chosen for the document
    } else {
      // Tested before and after Print. The second test catches a cancel during the last page,
      // where no NextPage follows, and also tells a Print that stopped early from one that
      // finished.
      if (!IsAborted()) Print();
      if (IsAborted()) {
        device.abort();
        result = platform::mrCancel;
      } else {
        device.end();
      }
    }
  } catch (const EMTAbort&) {
    // Handlers are tried in order, so the two quiet aborts stand before the general one, which
    // would show a message.
    device.abort();
    result = platform::mrCancel;
  } catch (const ESilentAbort&) {
    device.abort();
    result = platform::mrCancel;
  } catch (const std::exception& e) {
    device.abort();
    error = e.what();
    result = platform::mrAbort;
  } catch (...) {
    // An exception of another type carries no text to show, so one is supplied here.
    device.abort();
    error = "Printing failed";
    result = platform::mrAbort;
  }
  // Comes before the message, so that the error appears with the abort form gone and the controls
  // usable again.
  finish();
  if (result == platform::mrAbort) Show_ErrorMsg(error);
  done(result);
}

void TForm_PrintBase::Print() {}

// The pointer is null until FormCreate has run; no abort form means not aborted.
bool TForm_PrintBase::IsAborted() const { return FForm_Abort != nullptr && FForm_Abort->IsAborted(); }

void TForm_PrintBase::Button_HelpClick() { ShowHelp(); }

void TForm_PrintBase::reject() {
  if (!FPrinting) done(platform::mrCancel);
}

bool TForm_PrintBase::NextPage() {
  // The pump goes first, since a waiting click on Cancel becomes visible to IsAborted through it.
  // After false, the subclass should leave Print; the caller then aborts the document.
  platform::Hook_PumpProgress();
  if (IsAborted()) return false;
  platform::CurrentPrintDevice().newPage();
  return true;
}

void TForm_PrintBase::Set_ControlsEnabled(bool Enabled) {
  GroupBox_Printer->setEnabled(Enabled);
  Button_Setup->setEnabled(Enabled);
  Button_Print->setEnabled(Enabled);
  Button_Esc->setEnabled(Enabled);
}

// ---------------------------------------------------------------------------------------------------------------

TPrintingBase::TPrintingBase(const std::string& CompanyName, const std::string& ProjectName)
    : FCompanyName(CompanyName), FProjectName(ProjectName) {
  // The layout is read once from the current device. Later changes of paper or orientation don't
  // reach an existing job object.
  platform::PrintDevice& device = platform::CurrentPrintDevice();
  const QRect page = device.printableRect();
  const bool landscape = device.orientationCode() == platform::kOrientationLandscape;
  // In landscape the height is the short side, so turning the page keeps the margins.
  const double side = landscape ? page.height() : page.width();
  // For a printable area 4800 wide and 6600 high, 4800 * 0.09569 = 459.3 gives 459 for left, top
  // and bottom, and 4800 * 0.07177 = 344.5 (344.496) gives 344 for right.
  const auto margin = static_cast<int32_t>(Round_HalfEven(side * kMarginLeftFactor));
  FRect = TRect{margin, margin, static_cast<int32_t>(Round_HalfEven(side * kMarginRightFactor)), margin};
  // Tab stops follow the actual width, not the short side: 800 and 2400 for a width of 4800, but
  // 1100 and 3300 when the same page lies in landscape.
  FTabStops = {page.width() / 6, page.width() / 2, 0};

  // Text is measured on the printer's canvas while a document runs, else at the printer's resolution.
  QPainter* painter = device.painter();
  std::unique_ptr<platform::Canvas> canvas;
  if (painter != nullptr) {
    // The painter belongs to the running document. Saving its state keeps the measuring from
    // changing how the pages are drawn.
    painter->save();
    auto printerCanvas = std::make_unique<platform::QtCanvas>(*painter);
    printerCanvas->setDpi(device.dpiX(), device.dpiY());
    canvas = std::move(printerCanvas);
  } else {
    platform::RecordingOptions options;
    options.width = page.width();
    options.height = page.height();
    options.dpiX = device.dpiX();
    options.dpiY = device.dpiY();
    canvas = std::make_unique<platform::RecordingCanvas>(options);
  }
  FDotWidth = canvas->textExtent(".").cx;
  FLineHeight = 2 * platform::FontEmHeight(canvas->font(), device.dpiY());
  // The canvas may wrap the painter, so it has to go before the painter's state is restored.
  canvas.reset();
  if (painter != nullptr) painter->restore();
}
