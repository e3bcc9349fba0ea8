#pragma once

// TFrame_Simul: the "Simulation" page of the main window.  The column's picture and name, the edits of its height
// and inclination, the band selector, the optimise and update buttons, the grid of venue items, the side-view
// sound-field graph with the column and the items drawn over it and the "SPL vs Venue" curve graph with its
// legend list.  It edits the simulation model and redraws the graphs from it; the graphs sit behind the
// TSimulGraphs seam (KO_Simul_Graphs.h).

#include <QComboBox>
#include <QLabel>
#include <QPushButton>
#include <QTableWidget>
#include <QTimer>

#include <functional>
#include <memory>
#include <string>
#include <vector>

#include "KO_SimulPage.h"
#include "KO_Simul_Graphs.h"
#include "KO_Utils.h"

class TMTNEdit;

// The band selector: the four wide bands, then the octave bands 125 Hz .. 8 kHz.
void Fill_FrequCombo(QComboBox& aCombo);
void Select_FrequCombo(QComboBox& aCombo, TKOFrequTypes aBand);
// The selected band; ft_MidBand when nothing is selected.
TKOFrequTypes Get_FrequCombo(const QComboBox& aCombo);

// A grid number: '.' or ',' as the decimal separator, whatever the locale; EConvertError for anything else.
double Grid_TextToFloat(const std::string& aText);

// Tests: runs on the optimiser's worker thread before each engine call (to hold a design open); nullptr clears.
void Set_OptimizerWorkerHookForTests(std::function<void()> aHook);

class TFrame_Simul : public QWidget, public TKOSimulPage {
 public:
  explicit TFrame_Simul(QWidget* aParent);
  ~TFrame_Simul() override;

  // ---- TKOSimulPage
  QWidget* Widget() override { return this; }
  void Grid_Venue_Setup() override;
  void Setup(TKOSimul* aSimul, const TSimulPageActions& aActions) override;
  void NewProject(bool IsNew) override;
  void BeforeLoad() override { NewProject(false); }
  void AfterLoad() override;
  void StreamWriter(TWStreamer& S) override;
  void StreamReader(TWStreamer& S) override;
  void Update_Drawings(bool DoReset) override;
  void Setup_Units() override;
  void Set_SpeakerPic() override;
  void OptimizerCtrlToLabel() override;
  void Grid_Venue_Execute_Add() override;
  void Grid_Venue_Execute_Del() override;
  bool Grid_Venue_Enable_Del() override;
  void SetOnSpeakerPicDblClick(std::function<void()> aHandler) override { FOnSpeakerPicDblClick = std::move(aHandler); }

  // ---- Commands
  void Execute_Optimizer() override;
  void Execute_UpdateGraphs() override;
  void Execute_RangeDialog() override;
  void Execute_RangeReset() override;
  void Reset_Optimizing();
  void GraphToPicture(platform::Metafile& aContourPic, platform::Metafile& aGraphPic);
  // The report's pictures: both graphs recorded; a picture without area is handed on as none.
  void GraphToPicture(std::unique_ptr<platform::Metafile>& aContourPic,
                      std::unique_ptr<platform::Metafile>& aGraphPic) override;
  void Get_PrintStrings(std::vector<std::string>& FrequBandStrs,
                        std::vector<std::string>& SpeakerStrs,
                        std::vector<std::string>& VenueItemStrs) override;

  // ---- Components
  QLabel* Panel_SpeakerName = nullptr;
  QLabel* Image_Speaker = nullptr;
  QComboBox* Combo_Frequ = nullptr;
  TMTNEdit* NEd_Speaker_Height = nullptr;
  QLabel* Label_Speaker_HeightUnit = nullptr;
  TMTNEdit* NEd_Speaker_Angle = nullptr;
  QLabel* Label_Speaker_AngleUnit = nullptr;
  QLabel* Panel_EdError = nullptr;
  QPushButton* Button_Optimizer = nullptr;
  QPushButton* Button_UpdateGraphs = nullptr;
  QLabel* Label_Settings = nullptr;
  QLabel* Label_Headroom_H = nullptr;
  QLabel* Label_Headroom = nullptr;
  QLabel* Label_VenueItems_Units = nullptr;
  QPushButton* Button_VenueAdd = nullptr;
  QPushButton* Button_VenueDel = nullptr;
  QTableWidget* Grid_Venue = nullptr;
  QTimer* Timer_Edit = nullptr;
  TSimulGraphs& Graphs() { return *FGraphs; }

  // Grid columns.
  enum : int { kColNo, kColType, kColSPL1, kColSPL2, kColX1, kColX2, kColY1, kColY2, kColLabel, kColCount };
  // Column widths for a grid client width.
  static std::vector<int> Grid_Venue_ColumnWidths(int aClientWidth);
  // The item type a grid row shows (row 0 is item 0: the header is the table's own).
  TKOVenueTypes Row_VenueType(int aRow) const;
  bool Grid_Venue_CanEditCell(int aRow, int aCol) const;
  // The waiting column edit is applied now.
  void Timer_Edit_Timer();

 protected:
  void resizeEvent(QResizeEvent* e) override;
  bool eventFilter(QObject* aObject, QEvent* aEvent) override;

 private:
  friend class TVenueGridDelegate;
  void NEd_Speaker_OnChangeEx(TObject* Sender, bool B);
  void NEd_Speaker_Exit(TObject* Sender);
  void Apply_SpeakerEdit();
  void Combo_Frequ_Change();
  void Update_HeadroomLabel();
  void Set_ContourXRange();
  void Flush_PendingEdits();
  void Mark_Modified();

  void Grid_Venue_Resize();
  void Write_VenueRow(int aRow, const TKOVenueItemRec& R);
  void Read_VenueRow(int aRow, TKOVenueItemRec& R) const;
  void Number_VenueRows();
  void Prepare_NewVenueRow(int aRow, TKOVenueItemRec R);
  void Grid_Venue_AutoInsertRow(int aRow);
  bool Grid_Venue_CanDeleteRow(int aRow);
  void Grid_Venue_AutoDeleteRow(int aRow);
  void Grid_Venue_TypeChange(int aRow, const std::string& aSelection);
  void Store_VenueRow(int aRow);
  void Store_VenueLabel(int aRow, const std::string& aText);
  void Grid_Venue_CellValidate(int aRow, int aCol);
  void Grid_Venue_SpinValue(int aRow, int aCol, double aValue);
  void Grid_Venue_SelectCell(int aRow);
  void Select_VenueItem(int i);
  void Fill_Grid();

  TKOSimul* FSimul = nullptr;
  TSimulPageActions FActions;
  std::unique_ptr<TSimulGraphs> FGraphs;
  // Number of the latest optimiser run (a newer one supersedes a waiting one).
  uint64_t FOptimizerRun = 0;
  // The field and curves are being computed (events are let through meanwhile); a redraw or reset asked for then
  // waits: -1 none, 0 a redraw, 1 a reset.
  bool FInDrawings = false;
  int FPendingRedraw = -1;
  TObject* FChangeSender = nullptr;
  bool FChangeBySpin = false;
  bool FIsInternal = false;
  std::function<void()> FOnSpeakerPicDblClick;
};
