#pragma once

// TSimulPage_StandIn: the simulation page until the side view and its graphs exist.  It lists the column and the
// venue items of the model, adds and deletes items, tells the main window which item is selected ($8002) and
// writes an empty page block (version 1) into the project document; reading skips whatever the page block holds.
// It counts the redraws it was asked for, so callers can see that they reached the page.

#include <QLabel>
#include <QListWidget>
#include <QPushButton>

#include <functional>

#include "KO_SimulPage.h"

class TSimulPage_StandIn : public QWidget, public TKOSimulPage {
 public:
  explicit TSimulPage_StandIn(QWidget* aParent);

  QWidget* Widget() override { return this; }
  void Grid_Venue_Setup() override;
  void Setup(TKOSimul* aSimul, const TSimulPageActions& aActions) override;
  void NewProject(bool DoReset) override;
  void BeforeLoad() override;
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

  // Redraws asked for (all, and those with DoReset) since the page was made.
  int DrawCount() const { return FDrawCount; }
  int ResetCount() const { return FResetCount; }
  bool IsSetUp() const { return FSimul != nullptr; }

  QLabel* Label_Speaker = nullptr;
  QLabel* Label_Optimizer = nullptr;
  QListWidget* List_Venue = nullptr;
  QPushButton* Button_Optimize = nullptr;

 protected:
  void contextMenuEvent(QContextMenuEvent* e) override;

 private:
  void Refresh();

  TKOSimul* FSimul = nullptr;
  TSimulPageActions FActions;
  std::function<void()> FOnSpeakerPicDblClick;
  int FDrawCount = 0;
  int FResetCount = 0;
  bool FIsInternal = false;
};
