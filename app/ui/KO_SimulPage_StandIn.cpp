/*
 * Shows the venue items of the model as a plain list and passes the page's commands on to the
 * model. Setup supplies the model and the actions; until then Refresh and the commands do nothing.
 * The notifications of the interface end in Refresh, which rebuilds the whole list from the model,
 * so the list holds no data of its own. FIsInternal is set during that rebuild, so that only other
 * changes of the current row are reported to the main window.
 */
#include "KO_SimulPage_StandIn.h"

#include <QContextMenuEvent>
#include <QHBoxLayout>
#include <QMenu>
#include <QVBoxLayout>

#include "Actions.h"
#include "KO_Simul.h"
#include "KO_Utils.h"
#include "PrivateMessages.h"
#include "W_Stream.h"
#include "W_Strings.h"

std::unique_ptr<TKOSimulPage> Create_SimulPage(QWidget* aParent) {
  return std::make_unique<TSimulPage_StandIn>(aParent);
}

namespace {

// The page's block in the project document.
constexpr int32_t kStandInPageBlockVersion = 1;

// QLabel has no double-click signal, so the event is passed to a function; an unset one is
// skipped.
class TSpeakerLabel : public QLabel {
 public:
  using QLabel::QLabel;
  std::function<void()> OnDblClick;

 protected:
  void mouseDoubleClickEvent(QMouseEvent*) override {
    if (OnDblClick) OnDblClick();
  }
};

}  // namespace

TSimulPage_StandIn::TSimulPage_StandIn(QWidget* aParent) : QWidget(aParent) {
  setObjectName(QStringLiteral("Frame_Simul"));
  auto* layout = new QVBoxLayout(this);
  auto* note =
      new QLabel(QStringLiteral("Side view and graphs of the simulation are not available in this build."), this);
  note->setStyleSheet(QStringLiteral("color: gray"));
  auto* speaker = new TSpeakerLabel(this);
  // The member is looked up at the moment of the click, so the window may set its handler long
  // after the page was built.
  speaker->OnDblClick = [this] {
    if (FOnSpeakerPicDblClick) FOnSpeakerPicDblClick();
  };
  Label_Speaker = speaker;
  Label_Speaker->setObjectName(QStringLiteral("Image_Speaker"));
  Label_Optimizer = new QLabel(this);
  List_Venue = new QListWidget(this);
  List_Venue->setObjectName(QStringLiteral("Grid_Venue"));
  Button_Optimize = new QPushButton(QStringLiteral("&Optimize"), this);
  auto* row = new QHBoxLayout();
  row->addWidget(Label_Speaker);
  row->addStretch(1);
  row->addWidget(Label_Optimizer);
  row->addWidget(Button_Optimize);
  layout->addWidget(note);
  layout->addLayout(row);
  layout->addWidget(List_Venue, 1);
  // Clearing the list reports row -1, and Refresh moves the selection without a choice by the
  // user; neither may reach the main window.
  connect(List_Venue, &QListWidget::currentRowChanged, this, [this](int aRow) {
    if (FIsInternal || aRow < 0 || FSimul == nullptr) return;
    if (QWidget* main = platform::Get_MainWindow())
      platform::Send_PrivateMessage(main, platform::kMsgSelectVenueItem, aRow);
  });
  connect(Button_Optimize, &QPushButton::clicked, this, [this] {
    if (FActions.Optimizer == nullptr) return;
    if (auto* d = window()->findChild<platform::ActionDispatcher*>()) {
      // The enabled state is brought up to date first, so a disabled optimiser action is not run
      // from this button.
      d->updateFor(this);
      if (FActions.Optimizer->enabled()) d->execute(*FActions.Optimizer, this, {});
    }
  });
}

void TSimulPage_StandIn::Grid_Venue_Setup() { List_Venue->clear(); }

void TSimulPage_StandIn::Setup(TKOSimul* aSimul, const TSimulPageActions& aActions) {
  FSimul = aSimul;
  FActions = aActions;
  Refresh();
}

void TSimulPage_StandIn::NewProject(bool DoReset) {
  if (DoReset) ++FResetCount;
  Refresh();
}

void TSimulPage_StandIn::BeforeLoad() { Refresh(); }
void TSimulPage_StandIn::AfterLoad() { Refresh(); }

// An empty block keeps the document's layout complete, so the reader finds the page's block in its
// place.
void TSimulPage_StandIn::StreamWriter(TWStreamer& S) {
  S.WriteBegin(kStandInPageBlockVersion);
  S.WriteEnd();
}

void TSimulPage_StandIn::StreamReader(TWStreamer& S) {
  // The block's content (graph settings of the full page) is skipped by ReadEnd.
  S.ReadBegin(kStandInPageBlockVersion);
  S.ReadEnd();
}

void TSimulPage_StandIn::Update_Drawings(bool DoReset) {
  ++FDrawCount;
  if (DoReset) ++FResetCount;
  Refresh();
}

void TSimulPage_StandIn::Setup_Units() { Refresh(); }
void TSimulPage_StandIn::Set_SpeakerPic() { Refresh(); }
void TSimulPage_StandIn::OptimizerCtrlToLabel() { Refresh(); }

// Appends an item that starts where the last one ends. The first runs from (2, 1.2) to (12, 1.2),
// the second from (12, 1.2) to (22, 1.2).
void TSimulPage_StandIn::Grid_Venue_Execute_Add() {
  if (FSimul == nullptr) return;
  TKOVenueItemRec rec;
  Init_VenueItemRec(rec);
  // A new item continues the audience behind the last one, 10 units long at ear height.
  const int32_t n = FSimul->VenueItem_Count();
  const double x0 = n == 0 ? 2.0 : FSimul->VenueItem_GetValues(n - 1).Pos20.x;
  rec.Pos10 = T2Vector{x0, 1.2};
  rec.Pos20 = T2Vector{x0 + 10.0, 1.2};
  FSimul->VenueItem_Add(rec);
  Refresh();
  // Refresh has released FIsInternal by now, so this selection is reported to the main window.
  List_Venue->setCurrentRow(FSimul->VenueItem_Count() - 1);
}

void TSimulPage_StandIn::Grid_Venue_Execute_Del() {
  if (!Grid_Venue_Enable_Del()) return;
  FSimul->VenueItem_Delete(List_Venue->currentRow());
  Refresh();
}

// The row is checked against the model too, because the index goes straight to VenueItem_Delete.
bool TSimulPage_StandIn::Grid_Venue_Enable_Del() {
  return FSimul != nullptr && List_Venue->currentRow() >= 0 && List_Venue->currentRow() < FSimul->VenueItem_Count();
}

void TSimulPage_StandIn::contextMenuEvent(QContextMenuEvent* e) {
  if (FActions.PopupMenu_VenueItems == nullptr) return;
  if (auto* d = window()->findChild<platform::ActionDispatcher*>())
    d->execPopup(*FActions.PopupMenu_VenueItems, e->globalPos());
}

// Rebuilds the list and the labels from the model and selects the former row again. If that row
// was the last one and its item is gone, no row is selected. The flag is cleared at the end
// without regard to its earlier state, so callers must not rely on having set it.
void TSimulPage_StandIn::Refresh() {
  if (FSimul == nullptr) return;
  FIsInternal = true;
  const int keep = List_Venue->currentRow();
  List_Venue->clear();
  const std::string unit(Get_UnitTypeAbbrev(Get_CurrentUnitType()));
  for (int32_t i = 0; i < FSimul->VenueItem_Count(); ++i) {
    const TKOVenueItemRec r = FSimul->VenueItem_GetValues(i);
    // The remainder keeps the index of the type name between 0 and 2 for types from 0 upwards.
    List_Venue->addItem(QString::asprintf("%d: %s  (%g, %g) .. (%g, %g) %s  %g / %g dB", i + 1,
                                          Get_VenueTypeName(static_cast<int32_t>(r.VenueType) % 3).c_str(), r.Pos10.x,
                                          r.Pos10.y, r.Pos20.x, r.Pos20.y, unit.c_str(), r.SPL1, r.SPL2));
  }
  if (keep >= 0 && keep < List_Venue->count()) List_Venue->setCurrentRow(keep);
  Label_Speaker->setText(QStringLiteral("Column: ") +
                         QString::fromUtf8(Get_SpeakerTypeName(FSimul->SpeakerItem_GetValues().SpeakerType).data()));
  Label_Optimizer->setText(QString::asprintf("Master Beta %.3f", FSimul->OptimizerCtrl().MasterBeta));
  FIsInternal = false;
}
