/*
 * Builds the print dialog and the composite job that both the preview shows and the printer
 * receives. Set_Param creates the member jobs and Rebuild fills FMultiJob with the ticked ones;
 * Rebuild runs again after a change of a tick, of the printer or of its setup. The first showEvent
 * ties preview and toolbar to that job. During a run FPrinting blocks a second start and the
 * closing, while PrintProgress, called back from the job, turns Escape into FTerminate and an
 * abort. FIsInternal silences the handlers while the code itself fills the controls.
 */
#include "KO_Print_Form.h"

#include <QDateTime>
#include <QGroupBox>
#include <QHBoxLayout>
#include <QLocale>
#include <QSplitter>
#include <QVBoxLayout>

#include "BuildVersion.h"
#include "EscapeLatch.h"
#include "KO_Printing.h"
#include "MessageBoxes.h"
#include "PJMulti.h"
#include "PJStrings.h"
#include "PSPreview.h"
#include "PSToolbar.h"
#include "PrintDevice.h"
#include "TextCodec.h"
#include "W_Procs_Window.h"
#include "W_Strings.h"
#include "W_Utils.h"

namespace {

// The items of the report and their bits in the remembered set.
enum TPrintItem : int { piNotes = 0, piParams = 1, piGraphs = 2 };

// A function-local static outlives the dialogs, so the set written by one destructor is found by
// the next Set_Param.
int& RememberedItemsStore() {
  static int items = 0;
  return items;
}

// "Wg" has a capital and a descender, so its extent covers a full line. The result depends on the
// font selected in the canvas: set the font before calling.
int32_t TextHeight(platform::Canvas& aCanvas) { return aCanvas.textExtent("Wg").cy; }

}  // namespace

int TForm_Print::RememberedItems() { return RememberedItemsStore(); }
void TForm_Print::ResetRememberedItemsForTests() { RememberedItemsStore() = 0; }

TForm_Print::TForm_Print(QWidget* aOwner) : QDialog(aOwner) {
  setObjectName(QStringLiteral("Form_Print"));
  setWindowTitle(QStringLiteral("Printing"));
  setFont(QFont(QStringLiteral("Verdana")));
  resize(918, 532);
  FFontNormalProp.face = "Arial";
  FFontNormalProp.size = 10;
  FFontNormalFixed.face = "Courier New";
  FFontNormalFixed.size = 10;

  auto* layout = new QVBoxLayout(this);
  auto* top = new QHBoxLayout();
  auto* printersLabel = new QLabel(QStringLiteral("&Printers"), this);
  Combo_Printers = new QComboBox(this);
  Combo_Printers->setObjectName(QStringLiteral("Combo_Printers"));
  printersLabel->setBuddy(Combo_Printers);
  top->addWidget(printersLabel);
  top->addWidget(Combo_Printers, 1);
  layout->addLayout(top);

  auto* splitter = new QSplitter(Qt::Horizontal, this);
  auto* left = new QWidget(splitter);
  left->setFixedWidth(181);
  // The navigation panel takes the panel's full width (the toolbar's six buttons from x 12 need 180 pixels); the
  // other controls keep a margin of their own.
  auto* leftOuter = new QVBoxLayout(left);
  leftOuter->setContentsMargins(0, 0, 0, 0);
  auto* leftLayout = new QVBoxLayout();
  leftOuter->addLayout(leftLayout, 1);
  auto* copiesLabel = new QLabel(QStringLiteral("&Copies"), left);
  SpinEdit_Copies = new QSpinBox(left);
  SpinEdit_Copies->setObjectName(QStringLiteral("SpinEdit_Copies"));
  SpinEdit_Copies->setRange(1, 1000);
  SpinEdit_Copies->setValue(1);
  copiesLabel->setBuddy(SpinEdit_Copies);
  Button_Setup = new QPushButton(QStringLiteral("&Setup"), left);
  Button_Print = new QPushButton(QStringLiteral("&Start"), left);
  Button_Setup->setAutoDefault(false);
  Button_Print->setAutoDefault(false);
  auto* items = new QGroupBox(QStringLiteral("Items to print"), left);
  auto* itemsLayout = new QVBoxLayout(items);
  Check_Notes = new QCheckBox(QStringLiteral("Notes"), items);
  Check_Params = new QCheckBox(QStringLiteral("Parameters"), items);
  Check_Graphs = new QCheckBox(QStringLiteral("Graphs"), items);
  for (QCheckBox* c : {Check_Notes, Check_Params, Check_Graphs}) {
    itemsLayout->addWidget(c);
    // Set_Param ticks the boxes under FIsInternal; without the check each box it changes would
    // rebuild the report before the jobs exist.
    connect(c, &QCheckBox::toggled, this, [this] {
      if (!FIsInternal) Rebuild();
    });
  }
  leftLayout->addWidget(copiesLabel);
  leftLayout->addWidget(SpinEdit_Copies);
  leftLayout->addWidget(Button_Setup);
  leftLayout->addWidget(Button_Print);
  leftLayout->addWidget(items);
  leftLayout->addStretch(1);
  auto* nav = new QWidget(left);
  nav->setMinimumHeight(110);
  Toolbar = new TPreviewToolbar(nav);
  Toolbar->move(12, 8);
  Label_Page = new QLabel(nav);
  Label_Page->setObjectName(QStringLiteral("Label_Page"));
  Label_Page->setGeometry(12, 44, 160, 18);
  Label_Zoom = new QLabel(nav);
  Label_Zoom->setObjectName(QStringLiteral("Label_Zoom"));
  Label_Zoom->setGeometry(12, 64, 160, 18);
  ProgressBar = new QProgressBar(nav);
  ProgressBar->setGeometry(12, 86, 160, 16);
  ProgressBar->setRange(0, 100);
  ProgressBar->setValue(0);
  leftOuter->addWidget(nav);
  FPreview = new TPreview(splitter);
  splitter->addWidget(left);
  splitter->addWidget(FPreview);
  // Index 1 is the preview, because the left panel was added first: extra width goes to the
  // preview and the panel keeps its fixed width.
  splitter->setStretchFactor(1, 1);
  layout->addWidget(splitter, 1);

  FMultiJob = new TMultiPrintJob(this);
  FMultiJob->SetName("MultiPrintJob");
  FMultiJob->SetOnPrintProgress(
      [this](TCustomPrintJob*, int32_t aCur, int32_t aMin, int32_t aMax) { PrintProgress(aCur, aMin, aMax); });

  connect(Button_Print, &QPushButton::clicked, this, [this] { Button_Print_Click(); });
  connect(Button_Setup, &QPushButton::clicked, this, [this] { Button_Setup_Click(); });
  // Filling the list changes the current index several times. FIsInternal keeps those changes from
  // selecting printers on the device.
  connect(Combo_Printers, &QComboBox::currentIndexChanged, this, [this] {
    if (!FIsInternal) Combo_Printers_Change();
  });
  // Centres the dialog over its owner. At 918 x 532 its own centre is (458, 265), so an owner
  // centred at (960, 540) puts the top left corner at (502, 275).
  if (aOwner != nullptr) move(aOwner->geometry().center() - rect().center());
}

// The ticks are saved here, while the check boxes still live; the base class deletes the child
// widgets after this body.
TForm_Print::~TForm_Print() {
  RememberedItemsStore() = TickedItems();
  // The preview and the toolbar let go of the jobs before the jobs go.
  FPreview->SetPrintJob(nullptr);
  Toolbar->SetPreview(nullptr);
}

// Packs the ticks into one number with a bit for each item. Notes and Graphs ticked give 1 | 4 =
// 5.
int TForm_Print::TickedItems() const {
  int set = 0;
  if (Check_Notes->isChecked()) set |= 1 << piNotes;
  if (Check_Params->isChecked()) set |= 1 << piParams;
  if (Check_Graphs->isChecked()) set |= 1 << piGraphs;
  return set;
}

// Stores the texts for header and footer, restores the ticks and makes the member jobs. The jobs
// land in FJobs in the order notes, parameters, graphs, which is also the order of the pages in
// the report.
void TForm_Print::Set_Param(const std::string& aFilename,
                            const std::string& aCompanyStr,
                            const platform::Metafile* aGraphPic,
                            const platform::Metafile* aContourPic,
                            const std::vector<std::string>* aVenueItems,
                            const std::vector<std::string>* aSpeaker,
                            const std::vector<std::string>* aFrequBand,
                            const std::vector<std::string>& aNotes) {
  FIsInternal = true;
  const int remembered = RememberedItemsStore();
  // A remembered set of 4 ticks Graphs alone; 0 ticks the three boxes.
  Check_Notes->setChecked(remembered == 0 || (remembered & (1 << piNotes)) != 0);
  Check_Params->setChecked(remembered == 0 || (remembered & (1 << piParams)) != 0);
  Check_Graphs->setChecked(remembered == 0 || (remembered & (1 << piGraphs)) != 0);
  FIsInternal = false;
  FFilename = aFilename;
  FCompanyStr = aCompanyStr;
  FMultiJob->SetTitle(AppTitle + " - " + aFilename);

  // Settings common to the member jobs; the lengths below are millimetres. The name takes the size
  // of FJobs before the job is added, so the first job is PrintJob_0, whichever item it prints.
  auto setUp = [this](TCustomPrintJob* aJob, TPrintItem aItem) {
    aJob->SetName("PrintJob_" + std::to_string(FJobs.size()));
    // Rebuild finds the item of a job through this property. The position in FJobs would not do:
    // without notes the parameter job moves from index 1 to index 0.
    aJob->setProperty("KOPrintItem", static_cast<int>(aItem));
    aJob->SetOptions(TJobOptionsSet{joMargins, joHeader, joFooter});
    aJob->SetMarginsUnits(unMillimeters);
    aJob->SetHeaderUnits(unMillimeters);
    aJob->SetFooterUnits(unMillimeters);
    aJob->SetMarginsError(meAutoFix);
    aJob->SetRelativeCoords(true);
    aJob->SetHeader(15.0);
    aJob->SetFooter(15.0);
    aJob->SetMargins(TMargins{20.0, 25.0, 10.0, 25.0});
    // The member job passes itself as sender, which Draw_HeaderFooter needs to turn the job's own
    // page number into the page number of the report.
    aJob->SetOnDraw([this](TCustomPrintJob* aSender, platform::Canvas& aCanvas, int32_t aPage, const TRect& aRect,
                           TDrawArea aArea, TDrawTarget) { Draw_HeaderFooter(aSender, aCanvas, aPage, aRect, aArea); });
    FJobs.push_back(aJob);
  };
  // With no notes there is no notes job, and the Notes tick then changes nothing in the report.
  if (!aNotes.empty()) {
    auto* notes = new TStringsPrintJob(this);
    setUp(notes, piNotes);
    notes->SetFont(FFontNormalFixed);
    notes->SetWordWrap(true);
    notes->SetUseControlChars(true);
    notes->SetStrings(aNotes);
  }
  auto* params = new TKOParamPrintJob(this, aVenueItems, aSpeaker, aFrequBand);
  setUp(params, piParams);
  params->SetFont(FFontNormalProp);
  auto* graphs = new TKOGraphPrintJob(this, aGraphPic, aContourPic);
  setUp(graphs, piGraphs);
  graphs->SetFont(FFontNormalProp);
  Rebuild();
}

// Empties the composite and adds the ticked jobs again. The jobs themselves stay in FJobs, so an
// item that is unticked and ticked again reuses its job. The composite stays locked while it is
// half filled; its own update and that of the preview follow once the set is complete.
void TForm_Print::Rebuild() {
  const int ticked = TickedItems();
  FMultiJob->LockUpdate();
  FMultiJob->Clear();
  for (TCustomPrintJob* job : FJobs) {
    const int item = job->property("KOPrintItem").toInt();
    // With a ticked set of 5, item 1 (Parameters) is tested as 5 & 2 = 0 and left out.
    if ((ticked & (1 << item)) == 0) continue;
    job->Update();
    FMultiJob->Add(job);
  }
  FMultiJob->UnlockUpdate();
  FMultiJob->Update();
  FPreview->Update();
}

// Lists the printers again and selects the one the device uses, without reporting the selection
// back to the device. With no printer at all the index stays -1 and the combo text is empty, which
// Combo_Printers_Change ignores.
void TForm_Print::Fill_Printers() {
  FIsInternal = true;
  Combo_Printers->clear();
  const std::string current = platform::CurrentPrintDevice().printerName();
  int index = -1;
  const std::vector<std::string> names = platform::PrinterNames();
  for (size_t i = 0; i < names.size(); ++i) {
    Combo_Printers->addItem(QString::fromStdString(names[i]));
    if (platform::EqualsIgnoreAsciiCase(names[i], current)) index = static_cast<int>(i);
  }
  // The device's printer is not in the list: the last name is shown instead.
  if (index < 0 && !names.empty()) index = static_cast<int>(names.size()) - 1;
  Combo_Printers->setCurrentIndex(index);
  FIsInternal = false;
}

void TForm_Print::Combo_Printers_Change() {
  const QString name = Combo_Printers->currentText();
  if (name.isEmpty()) return;
  try {
    if (!platform::SelectPrinter(name.toStdString())) {
      Show_ErrorMsg("The printer \"" + name.toStdString() + "\" cannot be used.");
      // The device refused the name, so the list is filled again to show the printer in use rather
      // than the rejected one.
      Fill_Printers();
    }
  } catch (const std::exception& e) {
    Show_ErrorMsg(e.what());
  }
  // Pages are laid out for the current device, so the report is rebuilt after a change and also
  // after a failed attempt.
  Rebuild();
}

// The wiring is done on the first showing and skipped on later ones, so that hiding and showing
// the dialog does not throw away the number of copies or the chosen page.
void TForm_Print::showEvent(QShowEvent* e) {
  if (!FShownOnce) {
    FShownOnce = true;
    // Set before the job is handed over below, so that an update raised by that call already
    // reaches the two labels.
    FPreview->SetOnUpdate([this](TCustomPreview* aPreview) {
      Label_Page->setText(QString::fromStdString(aPreview->PageText()));
      Label_Zoom->setText(QStringLiteral("Zoom: %1").arg(aPreview->ViewScale()));
    });
    Toolbar->SetFlat(true);
    Toolbar->SetScaleBox(false);
    Toolbar->SetButtons(TButtons{btnFirstPage, btnPrevPage, btnNextPage, btnLastPage, btnZoomOut, btnZoomIn});
    Toolbar->SetPreview(FPreview);
    FPreview->SetPrintJob(FMultiJob);
    ProgressBar->setValue(0);
    SpinEdit_Copies->setValue(1);
    Fill_Printers();
  }
  QDialog::showEvent(e);
}

// Qt's close event of a dialog also ends here, so the window's close button is blocked during a
// run as well as Escape.
void TForm_Print::reject() {
  if (FPrinting) return;
  QDialog::reject();
}

// Draws around a line in the given area. The header puts its line on the top edge of aRect and the
// text one line height above it. The footer leaves one height free, draws the line and puts the
// text one height lower: with Top = 280 and h = 4 the line lies at 284 and the text starts at 288.
void TForm_Print::Draw_HeaderFooter(
    TCustomPrintJob* aSender, platform::Canvas& aCanvas, int32_t aPageIndex, const TRect& aRect, int aArea) {
  if (aArea == daPage) return;
  aCanvas.setFont(FFontNormalProp);
  aCanvas.setBkMode(platform::BkMode::Transparent);
  aCanvas.setPenColor(clBlack);
  aCanvas.setPenStyle(platform::PenStyle::Solid);
  // Measured after setFont, because the offsets below must fit the font that is drawn.
  const int32_t h = TextHeight(aCanvas);
  if (aArea == daHeader) {
    aCanvas.setTextAlign(platform::TA_LEFT | platform::TA_TOP);
    aCanvas.textOut(aRect.Left, aRect.Top - h, FCompanyStr);
    const QLocale locale;
    const QDateTime now = QDateTime::currentDateTime();
    const std::string date = "Date: " + (locale.toString(now.date(), QLocale::ShortFormat) + QLatin1Char(' ') +
                                         locale.toString(now.time(), QLocale::LongFormat))
                                            .toStdString();
    aCanvas.setTextAlign(platform::TA_RIGHT | platform::TA_TOP);
    aCanvas.textOut(aRect.Right, aRect.Top - h, date);
    aCanvas.moveTo(aRect.Left, aRect.Top);
    aCanvas.lineTo(aRect.Right, aRect.Top);
    aCanvas.setTextAlign(platform::TA_LEFT | platform::TA_TOP);
    return;
  }
  aCanvas.moveTo(aRect.Left, aRect.Top + h);
  aCanvas.lineTo(aRect.Right, aRect.Top + h);
  const std::string version = platform::IsBuildVersionMissing() ? std::string() : platform::BuildVersionText(true);
  aCanvas.setTextAlign(platform::TA_LEFT | platform::TA_TOP);
  aCanvas.textOut(aRect.Left, aRect.Top + 2 * h, AppTitle + " v" + version + " - " + FFilename);
  // Page 1 of the parameters after two pages of notes is page 3 of the report. When the composite
  // gives no positive number, the job's own page number is printed.
  const int32_t page = FMultiJob->GetGlobalPage(aSender, aPageIndex);
  aCanvas.setTextAlign(platform::TA_RIGHT | platform::TA_TOP);
  aCanvas.textOut(aRect.Right, aRect.Top + 2 * h, "- " + std::to_string(page > 0 ? page : aPageIndex) + " -");
  // Left and top alignment is put back, so that text drawn later on this canvas does not inherit
  // the right alignment.
  aCanvas.setTextAlign(platform::TA_LEFT | platform::TA_TOP);
}

// Runs the report on the current device. The Escape latch is cleared before the run starts, the
// controls are locked while it lasts, and both outcomes unlock them through restore.
void TForm_Print::Button_Print_Click() {
  if (FPrinting || platform::CurrentPrintDevice().isPrinting()) return;
  Set_CursorHourGlass();
  // Only a press during the run counts.
  platform::EscapeLatch::Wait_EscapeUp();
  platform::EscapeLatch::Reset();
  FTerminate = false;
  FPrinting = true;
  ProgressBar->setValue(0);
  // A toggled box or another printer would call Rebuild and empty the composite that is being
  // printed.
  for (QWidget* w : std::initializer_list<QWidget*>{Combo_Printers, SpinEdit_Copies, Button_Print, Button_Setup,
                                                    Check_Notes, Check_Params, Check_Graphs}) {
    w->setEnabled(false);
  }
  auto restore = [this] {
    for (QWidget* w : std::initializer_list<QWidget*>{Combo_Printers, SpinEdit_Copies, Button_Print, Button_Setup,
                                                      Check_Notes, Check_Params, Check_Graphs}) {
      w->setEnabled(true);
    }
    FPrinting = false;
    Set_CursorDefault();
  };
  try {
    platform::CurrentPrintDevice().setCopies(SpinEdit_Copies->value());
    FMultiJob->Print();
  } catch (const std::exception& e) {
    // Unlocked before the message appears, so the dialog is usable again once the error is closed.
    restore();
    // A run the user stopped was dropped on purpose; the job's closing of that document is no failure.
    if (FTerminate && platform::CurrentPrintDevice().isAborted()) return;
    Show_ErrorMsg(e.what());
    return;
  }
  restore();
}

// Called by the composite job in the middle of Print, so this is where a stop request is noticed.
// Answering No lets the run go on, and a later Escape asks again.
void TForm_Print::PrintProgress(int32_t aCurPage, int32_t aMinPage, int32_t aMaxPage) {
  // The job reports the pages printed so far and the pages of the run: the bar shows their share, so it
  // reaches 100 with the last page, not before.
  (void)aMinPage;
  ProgressBar->setValue(PrintProgressPercent(aCurPage, aMaxPage));
  // Once the user has stopped the run, further progress calls must not ask a second time.
  if (FTerminate) return;
  if (!platform::EscapeLatch::IsEscapePressed()) return;
  platform::MessageRequest question;
  question.kind = platform::MessageKind::Confirmation;
  question.text = "Terminate printing?";
  question.buttons = platform::mbYes | platform::mbNo;
  if (platform::Show_MessageBox(question) == platform::mrYes) {
    // Set before the aborts: when closing the dropped document throws, Button_Print_Click looks at
    // this flag to tell a wanted stop from a failure.
    FTerminate = true;
    FMultiJob->Abort();
    // A stopped report is no report: the device drops the document, so that no half file replaces an earlier
    // one (a PDF file is written only when its document ends).
    platform::CurrentPrintDevice().abort();
    platform::EscapeLatch::Wait_EscapeUp();
  }
}

// Cancelling the setup changes nothing. After OK the printer and the paper may differ, so the list
// is filled again and the pages are laid out anew.
void TForm_Print::Button_Setup_Click() {
  if (FPrinting) return;
  if (!platform::CurrentPrintDevice().setupDialog(this)) return;
  FIsInternal = true;
  SpinEdit_Copies->setValue(1);
  FIsInternal = false;
  Fill_Printers();
  Rebuild();
}
