#pragma once

// The print base of the interface library: the dialog TForm_PrintBase ("Print Control") that shows and sets up
// the current printer, remembers printer, paper and orientation in the settings and runs a print job; the progress
// form TForm_PrintAbort ("Printing...") with which the user cancels a job; and TPrintingBase, the page layout
// values of a job in printer pixels.  Printing runs on the GUI thread on platform::CurrentPrintDevice().

#include <array>
#include <cstdint>
#include <string>

#include "W_HelpForm.h"
#include "W_Utils.h"

class QGroupBox;
class QLabel;
class QPushButton;

// Keys of the settings section "Printer Settings" (kIniSectionPrinterSettings) and their defaults.
inline constexpr char kIniKeyPrinterName[] = "PrinterName";
inline constexpr char kIniKeyPageSize[] = "PageSize";
inline constexpr char kIniKeyOrientation[] = "Orientation";
inline constexpr int32_t kDefaultPageSize = 9;     // A4
inline constexpr int32_t kDefaultOrientation = 1;  // portrait

// The label texts of a paper code ("Letter 8.5 x 11 in ", "A3 (297 x 420 mm)", "A4 (210 x 297 mm)") and of an
// orientation code ("Orientation: Portrait", "Orientation: Landscape"); "" for the other codes.
std::string Get_PaperSizeText(int32_t PaperCode);
std::string Get_OrientationText(int32_t OrientationCode);

// The progress form of a running job: a sizeable tool window with a status pane and a Cancel button.  Cancel,
// Escape and closing the window mark the job as aborted; the job's loop reads IsAborted between pages.
class TForm_PrintAbort : public TForm_HelpBase {
 public:
  explicit TForm_PrintAbort(QWidget* Owner);

  QLabel* StatusPane = nullptr;
  QPushButton* Button_Esc = nullptr;

  // Shows Info in the status pane.
  void SetParam(const std::string& Info);
  // The form's modal result is Abort.
  bool IsAborted() const;
  // Modal result Abort, and the form closes.
  void Button_AbortClick();
  // A new job starts: modal result none.
  void Reset_Abort();

  void reject() override;
};

// The print dialog: a group box "Printer" with the printer's name, paper size and orientation, and the buttons
// "&Setup...", "&Print" and "Cancel".  Subclasses print their pages in Print.  Help context 1281; client
// 392 x 250; centred on its owner.
class TForm_PrintBase : public TForm_HelpBase {
 public:
  // The form belongs to Owner (the main form when nullptr).  Runs FormCreate.
  TForm_PrintBase(QWidget* Owner, const std::string& ProjectName);

  QGroupBox* GroupBox_Printer = nullptr;
  QLabel* Label_Printer_Name = nullptr;
  QLabel* Label_Printer_PageSize = nullptr;
  QLabel* Label_Printer_Orientation = nullptr;
  QPushButton* Button_Setup = nullptr;
  QPushButton* Button_Print = nullptr;
  QPushButton* Button_Esc = nullptr;

  // Creates the abort form, selects the stored printer (an unknown name keeps the current one), gives it the
  // stored paper and orientation and fills the labels; a printer problem shows "Error - Printer could be off
  // line" and the form still opens.
  void FormCreate();
  // The printer's setup dialog; after OK the labels follow and printer name, paper and orientation are stored.
  void Button_SetupClick();
  // Runs the job: the abort form shows, the document (titled AppTitle) begins, Print draws the pages, the
  // document ends and the modal result is OK.  Cancel in the abort form drops the job quietly (modal result
  // Cancel); an error drops it, shows the error's text and gives modal result Abort.
  void Button_Print_Click();
  // The subclass's pages, between begin and end of the document; nothing here.  Several pages are separated by
  // NextPage.  May throw: the job is then dropped and the error shown.
  virtual void Print();
  // The user cancelled the running job in the abort form.
  bool IsAborted() const;
  void Button_HelpClick();
  // Cancel, Escape and closing the window: modal result Cancel (ignored while a job runs: its Cancel is in the
  // abort form).
  void reject() override;

  TForm_PrintAbort* Form_Abort() const { return FForm_Abort; }
  const std::string& ProjectName() const { return FProjectName; }

 protected:
  // Between two pages: runs the progress hook (the abort form's Cancel gets through), then starts the next page;
  // false, and no new page, when the user has cancelled.
  bool NextPage();

 private:
  void Show_PrinterLabels();
  // The group box and the buttons; the abort form, a window of its own, stays usable.
  void Set_ControlsEnabled(bool Enabled);

  TForm_PrintAbort* FForm_Abort = nullptr;
  std::string FProjectName;
  bool FPrinting = false;
};

// The page layout of a print job on the current printer, fixed when the job object is made.  Margins in printer
// pixels from the short side of the printable area: left, top and bottom 0.09569 of it, right 0.07177 (rounded);
// tab stops at a sixth and at a half of the page width (the third 0); the width of "." and twice the em height
// of the printer canvas's font.
class TPrintingBase {
 public:
  TPrintingBase(const std::string& CompanyName, const std::string& ProjectName);
  virtual ~TPrintingBase() = default;
  TPrintingBase(const TPrintingBase&) = delete;
  TPrintingBase& operator=(const TPrintingBase&) = delete;

  const std::string& CompanyName() const { return FCompanyName; }
  const std::string& ProjectName() const { return FProjectName; }
  int32_t PageNo() const { return FPageNo; }
  int32_t PagePos() const { return FPagePos; }
  // The margins: Left, Top, Right and Bottom are the widths of the four margins.
  const TRect& Rect() const { return FRect; }
  int32_t DotWidth() const { return FDotWidth; }
  int32_t LineHeight() const { return FLineHeight; }
  const std::array<int32_t, 3>& TabStops() const { return FTabStops; }

 protected:
  std::string FCompanyName;
  std::string FProjectName;
  int32_t FPageNo = 0;
  int32_t FPagePos = 0;
  TRect FRect;
  int32_t FDotWidth = 0;
  int32_t FLineHeight = 0;
  std::array<int32_t, 3> FTabStops{};
};
