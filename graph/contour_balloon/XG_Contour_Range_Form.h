#pragma once

// TForm_ContourRange: the modal "Contour range" dialog of a contour graph.  It edits the ranges, axis types, steps,
// rounding modes and shift flags of the x axis, the y axis and the z (colour) axis, the y axis' iso grid and
// periodic display, the z Bode type and the contour render level.  Every change applies to the graph at once; the
// dialog closes with "Close".  It owns an embedded layout dialog, shown by "&Layout..." at its right edge.  The z
// page is the z-range part TFrame_ZRange (with render levels).
//
// Typed numbers apply 1000 ms after the last key, spin steps after 500 ms, at once on Return or when the edit is
// left.  A change counts only when it comes from the edit that has the focus (loading never applies anything).
// Every applied change updates the graph, tells the host (OnRangeSet) and, with the page's sibling lock checked,
// the siblings; a change still pending when the dialog closes is applied then.  The three sibling locks are remembered
// while the program runs.  After a z Bode-type switch the render-level combo shows the new Bode type's type, so combo
// and value edit show one record.  GUI thread only.

#include <QTimer>

#include <array>
#include <cstdint>

#include "W_HelpForm.h"
#include "XG_Contour_ZRange_Page.h"
#include "XG_Utils.h"
#include "XG_Utils_Records.h"

class QCheckBox;
class QComboBox;
class QDateTimeEdit;
class QLabel;
class QObject;
class QPushButton;
class QTabWidget;
class TForm_ContourLayout;
class TMTNEdit;
class TWGraph_Contour;

class TForm_ContourRange : public TForm_HelpBase {
 public:
  enum PageIndex : int32_t { kPageX, kPageY, kPageZ, kPageCount };

  // The controls of one page (null where the page has no such control).
  using AxisPage = TRangeAxisControls;

  // aGraph is the owner.  Opens the page of aGraphAxisType (x, y, z, with the focus in its "Min"), else the z page.
  TForm_ContourRange(TWGraph_Contour& aGraph, TGraphAxisTypes aGraphAxisType);
  ~TForm_ContourRange() override;

  // A pending edit change is applied before the dialog closes.
  void done(int r) override;

  const AxisPage& Page(int32_t aPage) const { return FPages.at(static_cast<std::size_t>(aPage)); }
  TForm_ContourLayout* Form_Layout() const { return FForm_Layout; }
  // The remembered state of a page's sibling lock.
  static bool RememberedLock(int32_t aPage);

  QTabWidget* PageControl = nullptr;
  QLabel* StatusPane_Err = nullptr;
  QPushButton* Button_Close = nullptr;
  QPushButton* Button_Layout = nullptr;
  QPushButton* Button_Help = nullptr;
  QTimer Timer_Edit;
  // y page
  QDateTimeEdit* DateEdit_yMin = nullptr;
  QDateTimeEdit* DateEdit_yMax = nullptr;
  QDateTimeEdit* TimeEdit_yMin = nullptr;
  QDateTimeEdit* TimeEdit_yMax = nullptr;
  QPushButton* Button_YPolar_Full = nullptr;
  QPushButton* Button_YPolar_Part = nullptr;
  QCheckBox* Check_IsPeriodic = nullptr;
  QComboBox* Combo_yIsoMode = nullptr;
  TMTNEdit* NEd_yIso = nullptr;
  QLabel* Label_yIso = nullptr;
  QLabel* Label_yxRange = nullptr;
  // z page: the z-range part (its controls also by the names below)
  TFrame_ZRange* Frame_Z = nullptr;
  QComboBox* Combo_zBodeType = nullptr;
  QComboBox* Combo_RenderLevelType = nullptr;
  TMTNEdit* NEd_RenderLevel = nullptr;

 protected:
  void showEvent(QShowEvent* event) override;

 private:
  void Create_Page(int32_t aPage, const char* aCaption);
  void Create_yExtras();
  void Connect_Edit(int32_t aPage, TMTNEdit* aEdit);
  void Load_All();
  TGraphRangeRec Get_RE(int32_t aPage) const;
  void Load_Edits(int32_t aPage);
  void Setup_StepControls(int32_t aPage);
  void Load_RangeInfo();
  void Set_LigShiftVisibility();
  void Set_DateMode();
  void Set_IsoControls();
  void Set_yFullEnabled();
  void Refresh_yIso();
  bool IsIsoOn() const;

  void Edit_Change(int32_t aPage, QObject* aSender, bool aBySpin);
  void Edit_Exit(QObject* aSender);
  void Edit_Return(int32_t aPage, QObject* aSender);
  void Timer_Fire();
  void Apply_Change(int32_t aPage, QObject* aSender, bool aBySpin);
  void Apply_x(QObject* aSender, bool aBySpin);
  void Apply_y(QObject* aSender, bool aBySpin);
  // UpdateGraph, OnRangeSet (unless grt_None) and, with the page's lock checked, the siblings.
  void Notify(int32_t aPage, TGraphRangeTypes aRangeType);
  void Notify_Siblings(int32_t aPage);

  void Button_Maximize(int32_t aPage, int32_t aButton);
  void Button_Undo(int32_t aPage);
  void Check_Shift_Click(int32_t aPage);
  void Combo_RoundingMode_Change(int32_t aPage);
  void Combo_StepLog_Change(int32_t aPage);
  void Combo_AxisType_Change(int32_t aPage);
  void Combo_yIsoMode_Change();
  void Check_IsPeriodic_Click();
  void Button_Polar(bool aFull);
  void Check_LockSibling_Click(int32_t aPage);
  void Button_Layout_Click();

  TWGraph_Contour& FGraph;
  TForm_ContourLayout* FForm_Layout = nullptr;  // child window, owned through Qt
  bool FIsInternal = true;
  int32_t FOnChangeType = kPageX;  // the page of the pending edit change (x, y or z axis)
  QObject* FChangeSender = nullptr;
  bool FChangeBySpin = false;
  int32_t FIsoModeIndex = 0;  // the iso-grid combo's item before the user's choice
  std::array<AxisPage, kPageCount> FPages{};
};
