/*
 * Runs a tool window for the value range of a balloon graph. The controls live in an embedded
 * TFrame_ZRange, which reaches the graph through a target object; this class adds the buttons, a
 * status label handed to the frame, and a layout dialog it owns. The constructor loads the frame,
 * showing the window stops its edit timer, and closing applies pending input.
 */
#include "XG_Ballon_Range_Form.h"

#include <QComboBox>
#include <QGridLayout>
#include <QHBoxLayout>
#include <QLabel>
#include <QPushButton>
#include <QTabWidget>
#include <QVBoxLayout>

#include <memory>

#include "MTNEdit.h"
#include "W_Procs_Window.h"
#include "XG_Ballon_Layout_Form.h"
#include "XG_Contour_ZRange_Page.h"
#include "XG_Graph_Ballon.h"

namespace {

bool& BallonRange_Lock() {
  static bool lock = false;
  return lock;
}

// The log-step combo takes the step edit's cell and width, so the two lie exactly over each other.
void BallonRange_LayStepComboOverEdit(const TRangeAxisControls& p) {
  auto* grid = qobject_cast<QGridLayout*>(p.NEd_Step->parentWidget()->layout());
  // Without a grid, or with the edit outside it, the combo stays where it was.
  if (grid == nullptr) return;
  const int index = grid->indexOf(p.NEd_Step);
  if (index < 0) return;
  int row = 0;
  int column = 0;
  int rowSpan = 0;
  int columnSpan = 0;
  grid->getItemPosition(index, &row, &column, &rowSpan, &columnSpan);
  grid->removeWidget(p.Combo_StepLog);
  grid->addWidget(p.Combo_StepLog, row, column, rowSpan, columnSpan);
  p.Combo_StepLog->setFixedWidth(p.NEd_Step->minimumWidth());
}

}  // namespace

bool TForm_BallonRange::RememberedLock() { return BallonRange_Lock(); }

TForm_BallonRange::TForm_BallonRange(TWGraph_Ballon& aGraph) : TForm_HelpBase(&aGraph), FGraph(aGraph) {
  setWindowFlag(Qt::Tool);
  setWindowTitle(QStringLiteral("Balloon Range"));
  SetHelpContext(1460);
  // Created before the frame, whose constructor takes this label.
  StatusPane_Err = new QLabel(this);
  StatusPane_Err->setFrameShape(QFrame::StyledPanel);
  StatusPane_Err->setMinimumHeight(20);
  StatusPane_Err->clear();
  PageControl = new QTabWidget(this);
  FFrame_Z = new TFrame_ZRange(PageControl, std::make_unique<TZRangeTargetOf<TWGraph_Ballon, false>>(FGraph),
                               StatusPane_Err, BallonRange_Lock());
  PageControl->addTab(FFrame_Z, QStringLiteral("Values"));
  BallonRange_LayStepComboOverEdit(FFrame_Z->Controls());
  Button_Close = new QPushButton(QStringLiteral("Close"), this);
  Button_Layout = new QPushButton(QStringLiteral("&Layout..."), this);
  Button_Help = new QPushButton(QStringLiteral("&Help"), this);
  // Buttons in a QDialog are auto-default, so Enter in an edit could otherwise press one, such as
  // Close.
  for (QPushButton* b : {Button_Close, Button_Layout, Button_Help}) b->setAutoDefault(false);
  connect(Button_Close, &QPushButton::clicked, this, [this] { done(2); });
  connect(Button_Layout, &QPushButton::clicked, this, [this] { Button_Layout_Click(); });
  connect(Button_Help, &QPushButton::clicked, this, [this] { ShowHelp(); });
  auto* buttons = new QHBoxLayout;
  buttons->addWidget(Button_Layout);
  buttons->addStretch(1);
  buttons->addWidget(Button_Close);
  buttons->addWidget(Button_Help);
  auto* layout = new QVBoxLayout(this);
  layout->addWidget(PageControl, 1);
  layout->addLayout(buttons);
  layout->addWidget(StatusPane_Err);
  // Passing this as owner makes the layout dialog embedded. It must exist before showEvent, which
  // places it.
  FForm_Layout = new TForm_BallonLayout(FGraph, this);
  FFrame_Z->Load();
}

TForm_BallonRange::~TForm_BallonRange() = default;

void TForm_BallonRange::showEvent(QShowEvent* event) {
  TForm_HelpBase::showEvent(event);
  Place_FormNextToControl(this, FForm_Layout, 3);
  FFrame_Z->Timer_Edit.stop();
  FFrame_Z->Set_Internal(false);
}

// QDialog routes Escape and the window's close box through done as well, so pending input is
// applied whatever r is. It has to happen before the base call ends the modal run.
void TForm_BallonRange::done(int r) {
  FFrame_Z->Apply_Pending();
  TForm_HelpBase::done(r);
}

void TForm_BallonRange::Button_Layout_Click() {
  // Placed again on each click, as this window may have been moved since it was shown.
  Place_FormNextToControl(this, FForm_Layout, 3);
  FForm_Layout->RangeDialog_Show();
}

// aPlaceAt affects just the position; the graph stays the parent.
void Execute_BallonRangeForm(TWGraph_Ballon& aGraph, QWidget* aPlaceAt, int32_t aPlaceMode) {
  TForm_BallonRange form(aGraph);
  Place_FormNextToControl(aPlaceAt, &form, aPlaceMode);
  form.exec();
}
