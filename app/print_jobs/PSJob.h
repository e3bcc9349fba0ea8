#pragma once

// The print job component, base of every printable document of the designer.  A job knows how many pages it has,
// lays out each page as a sheet with margins, an optional header band, an optional footer band and the page
// (content) area between them, and draws any page onto a canvas: a QtCanvas on the print device's painter while
// printing, a RecordingCanvas for the on-screen preview, or a canvas the caller hands in.  Content comes from
// subclasses (DrawArea) or from the OnDraw event.  The job also runs the printing loop (page range, reverse order,
// one document per page, abort, progress) and keeps previews and composite jobs up to date through explicit
// update notifications.
//
// The printer is platform::CurrentPrintDevice().  Page geometry is in printer pixels from the top-left corner of
// the physical sheet; lengths are held in a unit of the job's choosing (TUnits) and converted when drawing.  The
// arithmetic runs in 64 bits and a pixel value beyond the 32-bit range raises EIntOverflow, never wraps.
//
// A job is a QObject: its parent is its owner (the composite job's editor lists the owner's jobs, a stored member
// list is resolved among them) and its objectName its name.  GUI thread only.

#include <QImage>
#include <QObject>

#include <algorithm>
#include <cstdint>
#include <functional>
#include <string>
#include <vector>

#include "Canvas.h"
#include "W_Utils.h"

// Printer device pixels, percent of a reference length, inches, millimetres.
enum TUnits : int32_t { unPixels, unPercents, unInches, unMillimeters };
// Which printer resolution a pixel conversion uses.
enum TDirection : int32_t { dirHorizontal, dirVertical };
// What a page is drawn for: the printer, the preview, the preview's recorded picture, a caller's canvas.
enum TDrawTarget : int32_t { dtPrint, dtPreview, dtMetaPreview, dtExternal };
enum TDrawArea : int32_t { daHeader, daPage, daFooter };
using TDrawAreas = EnumSet8<TDrawArea>;
// pmDefault: the page size follows the printer's paper; pmCustom: the program sets it.
enum TPageMode : int32_t { pmDefault, pmCustom };
// orDefault leaves the printer's orientation as it is.
enum TPageOrientation : int32_t { orDefault, orPortrait, orLandscape };
enum TJobOptions : int32_t { joMargins, joHeader, joFooter };
using TJobOptionsSet = EnumSet8<TJobOptions>;
enum TPrintMode : int32_t { pmReverse, pmMultiDoc };
using TPrintModes = EnumSet8<TPrintMode>;
// What the margins check does with margins outside the printable area.
enum TMarginsError : int32_t { meNone, meAutoFix, meMessageBox, meException };
enum TStretchMode : int32_t { sm1x1, smFit, smStretch, sm50, sm75, sm125, sm150, sm175, sm200 };
enum TAlignHorizontal : int32_t { ahLeft, ahCenter, ahRight };
enum TAlignVertical : int32_t { avTop, avCenter, avBottom };

// The four margins of a job, in the job's MarginsUnits.
struct TMargins {
  double Left = 0.0;
  double Top = 0.0;
  double Right = 0.0;
  double Bottom = 0.0;
  void Assign(const TMargins& Source) { *this = Source; }
  friend bool operator==(const TMargins&, const TMargins&) = default;
};

// Raised by the margins check in mode meException.
class EPrintJobException : public Exception {
 public:
  using Exception::Exception;
};

// The texts of the margins check.
inline constexpr char kMarginsOutsideText[] = "One or more margins are set outside the printable area of the page.";
inline constexpr char kFixMarginsQuestion[] = "Do you want to fix them?";

// The font every page starts with.
inline constexpr char kInitDrawFontName[] = "Arial";
inline constexpr int32_t kInitDrawFontSize = 10;

// The sheet without a usable printer.
inline constexpr int32_t kNoPrinterPageWidth = 2000;
inline constexpr int32_t kNoPrinterPageHeight = 3000;

// Tab stops of DrawTabbedText, in average character widths.
inline constexpr int32_t kTabStopChars = 8;

// A control that follows a source (a print job, or a preview): Update runs after every update of the source, and
// SourceRemoved tells it that the source is being destroyed, so that it clears its reference.  The source does not
// own its listeners; a listener unregisters before it goes away.
class UpdateListener {
 public:
  virtual void Update() = 0;
  virtual void SourceRemoved(const QObject* Source) = 0;

 protected:
  ~UpdateListener() = default;
};

// Follower lists: an entry is added once; removing drops it.
template <class T>
void AddFollower(std::vector<T*>& List, T* Follower) {
  if (Follower != nullptr && std::find(List.begin(), List.end(), Follower) == List.end()) List.push_back(Follower);
}
template <class T>
void RemoveFollower(std::vector<T*>& List, T* Follower) {
  List.erase(std::remove(List.begin(), List.end(), Follower), List.end());
}

// Tells every follower of List that is still registered when its turn comes (a follower may unregister others
// while it is told), through Notify; an exception from one is swallowed and the next follows.
template <class T, class Fn>
void NotifyRegistered(const std::vector<T*>& List, Fn&& Notify) {
  const std::vector<T*> followers = List;
  for (T* follower : followers) {
    if (std::find(List.begin(), List.end(), follower) == List.end()) continue;
    try {
      Notify(*follower);
    } catch (...) {
      // One follower's failure does not keep the others behind.
    }
  }
}

class TCustomPrintJob;

using JobNotifyEvent = std::function<void(TCustomPrintJob* Sender)>;
using TAllowEvent = std::function<void(TCustomPrintJob* Sender, bool& Allow)>;
using TInitDrawEvent = std::function<void(TCustomPrintJob* Sender, platform::Canvas& TheCanvas, TDrawTarget Target)>;
using TDrawEvent = std::function<void(TCustomPrintJob* Sender,
                                      platform::Canvas& TheCanvas,
                                      int32_t PageIndex,
                                      const TRect& TheRect,
                                      TDrawArea Area,
                                      TDrawTarget Target)>;
using TPSProgressEvent =
    std::function<void(TCustomPrintJob* Sender, int32_t CurPage, int32_t MinPage, int32_t MaxPage)>;
using TPageNotifyEvent = std::function<void(TCustomPrintJob* Sender, int32_t PageIndex)>;

// The percentage a progress bar shows after CurPage of MaxPage pages: CurPage * 100 / MaxPage rounded, within
// 0..100 (0 for a run without pages).
int32_t PrintProgressPercent(int32_t CurPage, int32_t MaxPage);

class TCustomPrintJob : public QObject {
 public:
  // A job of Owner (may be nullptr): one page, margins 0, every unit unPixels, margins error meAutoFix, all three
  // areas drawn by default, pmDefault, orDefault, no options, absolute coordinates, one document; the page size
  // follows the printer (ResetToDefaultPage has run).
  explicit TCustomPrintJob(QObject* Owner = nullptr);
  // Fires OnDestroy (its exceptions are swallowed), tells the registered controls and jobs that the job goes.
  ~TCustomPrintJob() override;
  TCustomPrintJob(const TCustomPrintJob&) = delete;
  TCustomPrintJob& operator=(const TCustomPrintJob&) = delete;

  // The component name (the objectName).
  std::string Name() const;
  void SetName(const std::string& Value);
  QObject* Owner() const { return parent(); }

  // The job that draws page PageIndex: this one (a composite answers its member).
  virtual TCustomPrintJob* ActiveInstance(int32_t PageIndex);

  // Lock counters: a lock increments, an unlock decrements only while the counter is above 0.
  void LockUpdate();
  void UnlockUpdate();
  void LockJobsUpdate();
  void UnlockJobsUpdate();
  void LockControlsUpdate();
  void UnlockControlsUpdate();
  void LockDraw();
  void UnlockDraw();
  bool UpdateLocked() const { return FUpdateLocker > 0; }
  bool UpdateJobsLocked() const { return FUpdateJobsLocker > 0; }
  bool UpdateControlsLocked() const { return FUpdateControlsLocker > 0; }
  bool DrawLocked() const { return FDrawLocker > 0; }

  // The printer exists and the printer list is not empty; any failure counts as false.
  virtual bool PrinterOK();
  // The printer's resolution, 300 without a usable printer.
  int32_t DPIX();
  int32_t DPIY();
  // The physical sheet in printer pixels (current orientation); 2000 x 3000 without a usable printer.
  int32_t PhysicalPageWidth();
  int32_t PhysicalPageHeight();
  // The printer dropped the last document.
  bool Aborted();

  static double InchToMm(double Value) { return Value * 25.4; }
  static double MmToInch(double Value) { return Value / 25.4; }
  double InchToPix(double Value, TDirection Direction);
  double PixToInch(double Value, TDirection Direction);
  double MmToPix(double Value, TDirection Direction);
  double PixToMm(double Value, TDirection Direction);
  // Value from one unit to another, through millimetres; FullRange is the length in printer pixels that
  // percentages refer to (a percentage of a range of 0 is 0).  Rounded to 3 decimals for percents and inches, 2
  // for millimetres, a whole number for pixels (halves to even).
  double ConvertUnits(double Value, TUnits FromUnits, TUnits ToUnits, double FullRange, TDirection Direction);
  // All four margins in place: left and right horizontal, referring to the page width in pixels; top and bottom
  // vertical, referring to the page height.
  void ConvertMargins(TMargins& Margins, TUnits FromUnits, TUnits ToUnits);

  // Page geometry in printer pixels from the sheet's top-left corner.
  virtual TRect GetSheetRect();
  virtual TRect GetPrintableRect();
  virtual TRect GetMarginRect();
  virtual TRect GetHeaderRect();
  virtual TRect GetPageRect();
  virtual TRect GetFooterRect();
  // Sets the printer's orientation (when the job's is not orDefault and the printer is not printing); in
  // pmDefault the page size becomes the physical sheet in PageUnits.  Without a printer 2000 x 3000.
  virtual void ResetToDefaultPage();

  // Draws page PageIndex: InitDraw, then the page area, the header (joHeader) and the footer (joFooter), each
  // with its rectangle (shifted by minus the printer's physical offset for dtPrint, since the printer's painter
  // starts at the printable corner).  With RelativeCoords every area is drawn with its top-left corner moved to
  // (0, 0); the canvas's mapping is restored afterwards, also when an area throws.  Nothing while draw-locked.
  // The canvas's resolution should be the printer's (fonts are given in points).
  virtual void Draw(platform::Canvas& TheCanvas, int32_t PageIndex, TDrawTarget Target);
  // Draw for a caller's canvas (dtExternal).
  virtual void PaintTo(platform::Canvas& TheCanvas, int32_t PageIndex);
  // "Arial" 10 pt black, a black solid cosmetic pen, a white solid brush, the sheet filled; then OnInitDraw.
  virtual void InitDraw(platform::Canvas& TheCanvas, TDrawTarget Target);
  // The content of one area of a page; the base fires OnDraw.
  virtual void DrawArea(
      platform::Canvas& TheCanvas, int32_t PageIndex, TDrawTarget Target, TDrawArea Area, const TRect& TheRect);

  // Prints pages StartPage to EndPage (EndPage down to StartPage with pmReverse) on the current device: one
  // document, or one per page with pmMultiDoc (on the PDF device the documents of a run go into its one file as
  // one document).  Between pages the platform's progress pump lets pending events through, so that an abort
  // button reaches Abort; a set abort flag ends the run before the next page (the pages so far are completed).
  // An exception while a page is printed drops the device's document and passes on.
  void PrintEx(int32_t StartPage, int32_t EndPage, TPrintModes PrintMode);
  // PrintEx over all pages, one document per page when MultiDoc is set.
  virtual void Print();
  // The print dialog with pages 1..PageCount; when confirmed the chosen pages are printed.
  virtual void PrintDialog();
  // The printer setup dialog; when confirmed the job follows the printer.
  virtual void PrinterSetupDialog();
  // Ends a running PrintEx before its next page.
  virtual void Abort();
  bool MustAbort() const { return FMustAbort; }

  // Hooks of the printing loop; each fires its event when assigned.
  virtual bool AllowPrint();
  virtual void StartPrint();
  virtual void EndPrint();
  virtual void PrinterSetupChange();
  virtual void PrintProgress(int32_t CurPage, int32_t MinPage, int32_t MaxPage);
  virtual void StartPrintPage(int32_t PageIndex);
  virtual void EndPrintPage(int32_t PageIndex);

  // Recomputes the page geometry (subclasses also their page count) and notifies; the base calls ApplyUpdates.
  virtual void Update();
  // Nothing while update-locked or without a usable printer.  Otherwise ResetToDefaultPage, the margins check of
  // the job's margins, Update of every registered job (unless jobs-locked) and control (unless controls-locked),
  // an exception of one of them swallowed; then OnUpdate.
  virtual void ApplyUpdates();
  // A component that was read: the margins check of the job's margins.
  virtual void Loaded();

  // Registration of followers (not owned); adding twice keeps one entry.
  void AddControlNotification(UpdateListener* Control);
  void DeleteControlNotification(UpdateListener* Control);
  void AddPrintJobNotification(TCustomPrintJob* PrintJob);
  void DeletePrintJobNotification(TCustomPrintJob* PrintJob);

  // Bitmap stretched into TheRect (nothing for an empty bitmap); for every target through the canvas's
  // device-independent image drawing.
  void DrawBitmap(platform::Canvas& TheCanvas, const TRect& TheRect, const QImage& Bitmap, TDrawTarget Target);
  // Bitmap sized by StretchMode and placed in TheRect by the alignments (smStretch fills it): smFit keeps the
  // aspect ratio; the scaling modes start from the bitmap's size at its own resolution converted to the
  // printer's and scale by 1/2, 2/3 (sm75), 5/4, 3/2, 7/4, 2 or 1.  Nothing for an empty bitmap.
  void StretchBitmap(platform::Canvas& TheCanvas,
                     const TRect& TheRect,
                     const QImage& Bitmap,
                     TStretchMode StretchMode,
                     TAlignHorizontal AlignHorizontal,
                     TAlignVertical AlignVertical,
                     TDrawTarget Target);
  // Text (UTF-8) at (X, Y) with a tab stop every 8 average character widths of the canvas font.
  void DrawTabbedText(platform::Canvas& TheCanvas, int32_t X, int32_t Y, const std::string& Text);

  // Properties.
  int32_t PageCount() const { return FPageCount; }
  // Values <= 0 become 1.
  void SetPageCount(int32_t Value);
  const std::string& Title() const { return FTitle; }
  void SetTitle(const std::string& Value) { FTitle = Value; }
  bool MultiDoc() const { return FMultiDoc; }
  void SetMultiDoc(bool Value) { FMultiDoc = Value; }
  const TMargins& Margins() const { return FMargins; }
  // The margins check on the new margins (may fix them or throw), copied in, Update.
  void SetMargins(const TMargins& Value);
  TUnits MarginsUnits() const { return FMarginsUnits; }
  void SetMarginsUnits(TUnits Value);
  TMarginsError MarginsError() const { return FMarginsError; }
  // Stored; a mode other than meNone runs the margins check.
  void SetMarginsError(TMarginsError Value);
  double Header() const { return FHeader; }
  void SetHeader(double Value);
  TUnits HeaderUnits() const { return FHeaderUnits; }
  void SetHeaderUnits(TUnits Value);
  double Footer() const { return FFooter; }
  void SetFooter(double Value);
  TUnits FooterUnits() const { return FFooterUnits; }
  void SetFooterUnits(TUnits Value);
  TPageMode PageMode() const { return FPageMode; }
  void SetPageMode(TPageMode Value);
  double PageWidth() const { return FPageWidth; }
  // Stored only in pmCustom (else the page follows the printer); then Update.
  void SetPageWidth(double Value);
  double PageHeight() const { return FPageHeight; }
  void SetPageHeight(double Value);
  TUnits PageUnits() const { return FPageUnits; }
  void SetPageUnits(TUnits Value);
  TPageOrientation Orientation() const { return FOrientation; }
  void SetOrientation(TPageOrientation Value);
  TJobOptionsSet Options() const { return FOptions; }
  void SetOptions(TJobOptionsSet Value);
  bool RelativeCoords() const { return FRelativeCoords; }
  void SetRelativeCoords(bool Value);
  TDrawAreas DefaultDrawing() const { return FDefaultDrawing; }
  void SetDefaultDrawing(TDrawAreas Value);

  // Events.
  void SetOnDestroy(JobNotifyEvent Value) { FOnDestroy = std::move(Value); }
  void SetOnInitDraw(TInitDrawEvent Value) { FOnInitDraw = std::move(Value); }
  void SetOnDraw(TDrawEvent Value) { FOnDraw = std::move(Value); }
  void SetOnPrinterSetupChange(JobNotifyEvent Value) { FOnPrinterSetupChange = std::move(Value); }
  void SetOnAllowPrint(TAllowEvent Value) { FOnAllowPrint = std::move(Value); }
  void SetOnStartPrint(JobNotifyEvent Value) { FOnStartPrint = std::move(Value); }
  void SetOnEndPrint(JobNotifyEvent Value) { FOnEndPrint = std::move(Value); }
  void SetOnPrintProgress(TPSProgressEvent Value) { FOnPrintProgress = std::move(Value); }
  void SetOnStartPrintPage(TPageNotifyEvent Value) { FOnStartPrintPage = std::move(Value); }
  void SetOnEndPrintPage(TPageNotifyEvent Value) { FOnEndPrintPage = std::move(Value); }
  void SetOnUpdate(JobNotifyEvent Value) { FOnUpdate = std::move(Value); }

 protected:
  // The margins check of Margins (the job's own or new ones): skipped in meNone and without a usable printer.
  // When a side of the margin rectangle lies outside the printable area: meMessageBox asks whether to fix them
  // (No changes nothing), meException raises EPrintJobException, meAutoFix (and Yes) moves each side that is out
  // to the printer's limit; the fixed margins are copied into the job's margins.
  void CheckMargins(TMargins& Margins);
  // A member of a composite is being destroyed (called by its destructor); the base does nothing.
  virtual void Notification(TCustomPrintJob* AComponent);

 private:
  // The margin rectangle of margins in MarginsUnits on sheet.
  TRect MarginRectOf(const TMargins& Margins, const TRect& Sheet);
  // The height of a band in printer pixels within a margin rectangle of Range pixels.
  int32_t BandPixels(double Height, TUnits Units, int32_t Range);
  // One area of a page (DefaultDrawing decides between DrawArea and OnDraw).
  void DrawOneArea(
      platform::Canvas& TheCanvas, int32_t PageIndex, TDrawTarget Target, TDrawArea Area, const TRect& TheRect);
  // Setters: store and Update when the value changes; store, ResetToDefaultPage and Update; a page size stored
  // in pmCustom only.
  template <class T>
  void StoreAndUpdate(T& Field, const T& Value) {
    if (Field == Value) return;
    Field = Value;
    Update();
  }
  template <class T>
  void StoreAndReset(T& Field, const T& Value) {
    Field = Value;
    ResetToDefaultPage();
    Update();
  }
  void StorePageSize(double& Field, double Value);
  // Gives the device the orientation of page PageIndex before its sheet starts.
  void ApplyPageOrientation(int32_t PageIndex);
  // Draws a page on the running document's painter.
  void PrintPage(int32_t PageIndex);

  bool FMustAbort = false;
  int32_t FUpdateLocker = 0;
  int32_t FUpdateJobsLocker = 0;
  int32_t FUpdateControlsLocker = 0;
  int32_t FDrawLocker = 0;
  std::vector<UpdateListener*> FControls;
  std::vector<TCustomPrintJob*> FPrintJobs;
  // The jobs whose notify lists hold this one, so that a job going away leaves none of them dangling.
  std::vector<TCustomPrintJob*> FNotifyingJobs;
  JobNotifyEvent FOnDestroy;
  TInitDrawEvent FOnInitDraw;
  TDrawEvent FOnDraw;
  JobNotifyEvent FOnPrinterSetupChange;
  TAllowEvent FOnAllowPrint;
  JobNotifyEvent FOnStartPrint;
  JobNotifyEvent FOnEndPrint;
  TPSProgressEvent FOnPrintProgress;
  TPageNotifyEvent FOnStartPrintPage;
  TPageNotifyEvent FOnEndPrintPage;
  JobNotifyEvent FOnUpdate;
  bool FMultiDoc = false;
  int32_t FPageCount = 1;
  std::string FTitle;
  TMargins FMargins;
  TUnits FMarginsUnits = unPixels;
  TMarginsError FMarginsError = meAutoFix;
  double FHeader = 0.0;
  TUnits FHeaderUnits = unPixels;
  double FFooter = 0.0;
  TUnits FFooterUnits = unPixels;
  TPageMode FPageMode = pmDefault;
  double FPageWidth = 0.0;
  double FPageHeight = 0.0;
  TUnits FPageUnits = unPixels;
  TPageOrientation FOrientation = orDefault;
  TJobOptionsSet FOptions;
  bool FRelativeCoords = false;
  TDrawAreas FDefaultDrawing{daHeader, daPage, daFooter};
};

// Holds one of a job's lock counters for a scope.
template <void (TCustomPrintJob::*Lock)(), void (TCustomPrintJob::*Unlock)()>
class JobLockGuard {
 public:
  explicit JobLockGuard(TCustomPrintJob& Job) : job_(Job) { (job_.*Lock)(); }
  ~JobLockGuard() { (job_.*Unlock)(); }
  JobLockGuard(const JobLockGuard&) = delete;
  JobLockGuard& operator=(const JobLockGuard&) = delete;

 private:
  TCustomPrintJob& job_;
};
using UpdateLockGuard = JobLockGuard<&TCustomPrintJob::LockUpdate, &TCustomPrintJob::UnlockUpdate>;
using JobsLockGuard = JobLockGuard<&TCustomPrintJob::LockJobsUpdate, &TCustomPrintJob::UnlockJobsUpdate>;
