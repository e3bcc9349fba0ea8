#pragma once

// TForm_Print: the print dialog of the designer's report.  The report is a composite job of up to three members
// made by Set_Param: the notes (a text job, only when there are notes), the parameter page and the graph page;
// the ticked items ("Notes", "Parameters", "Graphs") decide which members the composite holds, and the ticked set
// is remembered for the next opening in the same run (the first opening, or an empty remembered set, ticks all).
// Every page gets the same header (company text, "Date: ...") and footer (program, version and file name, the
// page number within the whole report).  "&Start" prints on the current device; Escape during a run asks
// "Terminate printing?".  The texts and pictures handed to Set_Param belong to the caller and must outlive the
// dialog.  GUI thread only.

#include <QCheckBox>
#include <QComboBox>
#include <QDialog>
#include <QLabel>
#include <QProgressBar>
#include <QPushButton>
#include <QSpinBox>

#include <string>
#include <vector>

#include "Canvas.h"
#include "Metafile.h"
#include "W_Utils.h"

class TCustomPrintJob;
class TMultiPrintJob;
class TPreview;
class TPreviewToolbar;

class TForm_Print : public QDialog {
 public:
  explicit TForm_Print(QWidget* aOwner = nullptr);
  ~TForm_Print() override;

  void Set_Param(const std::string& aFilename,
                 const std::string& aCompanyStr,
                 const platform::Metafile* aGraphPic,
                 const platform::Metafile* aContourPic,
                 const std::vector<std::string>* aVenueItems,
                 const std::vector<std::string>* aSpeaker,
                 const std::vector<std::string>* aFrequBand,
                 const std::vector<std::string>& aNotes);

  TMultiPrintJob& Report() { return *FMultiJob; }
  TPreview& Preview() { return *FPreview; }
  bool IsPrinting() const { return FPrinting; }

  // The ticked set remembered for the run (Notes 1, Parameters 2, Graphs 4); 0 before the first closing.
  static int RememberedItems();
  static void ResetRememberedItemsForTests();

  QComboBox* Combo_Printers = nullptr;
  QSpinBox* SpinEdit_Copies = nullptr;
  QPushButton* Button_Setup = nullptr;
  QPushButton* Button_Print = nullptr;
  QCheckBox* Check_Notes = nullptr;
  QCheckBox* Check_Params = nullptr;
  QCheckBox* Check_Graphs = nullptr;
  TPreviewToolbar* Toolbar = nullptr;
  QLabel* Label_Page = nullptr;
  QLabel* Label_Zoom = nullptr;
  QProgressBar* ProgressBar = nullptr;

  void Button_Print_Click();
  void Button_Setup_Click();

 protected:
  void showEvent(QShowEvent* e) override;
  // Escape while printing is a stop request (asked in the progress handler), never "close".
  void reject() override;

 private:
  int TickedItems() const;
  void Rebuild();
  void Combo_Printers_Change();
  void Fill_Printers();
  void Draw_HeaderFooter(
      TCustomPrintJob* aSender, platform::Canvas& aCanvas, int32_t aPageIndex, const TRect& aRect, int aArea);
  void PrintProgress(int32_t aCurPage, int32_t aMinPage, int32_t aMaxPage);

  TPreview* FPreview = nullptr;
  TMultiPrintJob* FMultiJob = nullptr;
  std::vector<TCustomPrintJob*> FJobs;  // the members made by Set_Param (children of the dialog)
  platform::FontSpec FFontNormalProp;
  platform::FontSpec FFontNormalFixed;
  std::string FFilename;
  std::string FCompanyStr;
  bool FIsInternal = false;
  bool FPrinting = false;
  bool FTerminate = false;
  bool FShownOnce = false;
};
