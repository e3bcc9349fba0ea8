#pragma once

// The processing-window dialog ("Process Window"): edits a marker graph's processing window numerically.  Page
// "Window" holds the lower and the upper bound (check box, Heaviside/Hann flank, the main and sub edge values) and
// the phase-only switch; every valid change is applied to the graph at once (typing after 1000 ms, a spin after
// 500 ms, Enter and leaving the edit at once), so the graph keeps the last valid window while an entry is wrong.
// Page "Replace" replaces the graph's data by the windowed part for good.  The graph's processing-window command
// creates the dialog per call through MarkerGraphDialogs::Create_ProcWinForm (Install_ProcWinForm) and shows it
// modally; "OK" and "Close" both keep what was applied.  GUI thread only.

#include <QTimer>

#include <cstdint>
#include <memory>
#include <string>

#include "W_HelpForm.h"
#include "XG_Graph_Marker.h"

class QCheckBox;
class QLabel;
class QPushButton;
class QRadioButton;
class QTabWidget;
class RadioGroup;
class TMTNEdit;

// The entries of the two bounds as Validate_Bounds judges them.  A sub value (x10, x20) takes part only when its
// edit is enabled (the flank is Hann).
struct ProcWinBoundsEntry {
  bool Lower = false;
  bool Upper = false;
  double x11 = 0.0;
  double x10 = 0.0;
  bool x10Enabled = false;
  double x21 = 0.0;
  double x20 = 0.0;
  bool x20Enabled = false;
};

// Which entry a failed check belongs to.
enum class ProcWinBoundField { None, x11, x10, x21, x20 };

struct ProcWinBoundsCheck {
  bool Valid = true;
  ProcWinBoundField Field = ProcWinBoundField::None;
  std::string Message;
};

inline constexpr char kProcWinOverlap[] = "Range of lower and upper bounds overlap or wrong order";
inline constexpr char kProcWinLowerOrder[] = "Lower bound: x10 should be smaller or equal x11";
inline constexpr char kProcWinUpperOrder[] = "Upper bound: x20 should be larger or equal x21";
inline constexpr char kProcWinAskReplace[] = "Are you sure to replace curves by windowed part?";

// The order rules of the two bounds: with both, x11 < x21; x10 <= x11 and x20 >= x21 where the sub edits are
// enabled; the first failure is reported.  Neither bound: valid.
ProcWinBoundsCheck Validate_Bounds(const ProcWinBoundsEntry& aEntry);

class TForm_ProcWin : public TForm_HelpBase, public ProcWinDialog {
 public:
  // The owner is the graph whose window the dialog edits.
  explicit TForm_ProcWin(TWGraph_Marker& aGraph);
  ~TForm_ProcWin() override;

  // ---- ProcWinDialog
  QWidget* Form() override { return this; }
  // Fills the controls from the window (see the class comment of the header) and shows the first page.
  void SetParam(const TGraphViewRec& aView, bool aHasSelCurves, const TGraphProcWin& aProcWin) override;
  // Writes the controls into the window (the stored record is the starting point).
  void GetParam(TGraphProcWin& aProcWin) const override;
  int32_t ShowModal() override { return exec(); }

  // ---- handlers (public for tests)
  void NEd_OnChangeEx(TObject* Sender, bool BySpin);
  void NEd_OnReturnPressed(TObject* Sender);
  void NEd_OnExit(TObject* Sender);
  void Timer_EditTimer();
  void Checkbox_Handler(QObject* Sender);
  void Button_Replace_Click();
  // Reads the enabled edits and checks the bounds; the first failure is shown at its edit.
  bool Validate_Bounds();
  void Update_EditStates();

  QTabWidget* PageControl = nullptr;
  QWidget* Tab_Window = nullptr;
  QWidget* Tab_Replace = nullptr;
  QCheckBox* Check_Lower = nullptr;
  RadioGroup* Radio_WinType1 = nullptr;
  TMTNEdit* NEd_x11 = nullptr;
  TMTNEdit* NEd_x10 = nullptr;
  QCheckBox* Check_Upper = nullptr;
  RadioGroup* Radio_WinType2 = nullptr;
  TMTNEdit* NEd_x21 = nullptr;
  TMTNEdit* NEd_x20 = nullptr;
  QCheckBox* Check_OnlyPhase = nullptr;
  QLabel* Label_AllCurvesNote = nullptr;
  QRadioButton* Radio_OnlySelected = nullptr;
  QRadioButton* Radio_AllCurves = nullptr;
  QPushButton* Button_Replace = nullptr;
  QLabel* Label_Status = nullptr;
  QPushButton* Button_OK = nullptr;
  QPushButton* Button_Close = nullptr;
  QPushButton* Button_Help = nullptr;
  QTimer EditTimer;

 private:
  void Restart_EditTimer(int32_t aMs);
  void Apply_Changes();
  bool IsValueEdit(const TObject* aSender) const;

  TWGraph_Marker& FGraph;
  bool FIsInternal = false;
  TObject* FChangeSender = nullptr;
  bool FChangeBySpin = false;
};

// Installs Create_ProcWinForm into the marker graphs' dialogs (the other dialogs stay).
void Install_ProcWinForm();
