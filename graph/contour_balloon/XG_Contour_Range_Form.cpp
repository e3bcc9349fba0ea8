/*
 * Lets the user set the range, step, axis type and related options of a contour graph's axes, one
 * tab per axis, and writes each change straight into the graph. The x and y tabs are run here,
 * while the z tab is a frame with its own timer and loading code. Typed values wait on a
 * single-shot timer, then pass through Apply_Change to the axis handler, which sets the graph,
 * updates it and notifies listeners and, if locked, sibling graphs. The graph holds the truth:
 * handlers read a fresh range record from it, and the controls are reloaded from it. FIsInternal
 * blocks the handlers while code fills the controls, and stays set from construction until the
 * dialog is shown.
 */
#include "XG_Contour_Range_Form.h"

#include <QCheckBox>
#include <QComboBox>
#include <QDateEdit>
#include <QGridLayout>
#include <QGroupBox>
#include <QHBoxLayout>
#include <QLabel>
#include <QPushButton>
#include <QTabWidget>
#include <QTimeEdit>
#include <QVBoxLayout>

#include <algorithm>
#include <cmath>
#include <initializer_list>

#include "DateTime.h"
#include "MTNEdit.h"
#include "W_Procs_Window.h"
#include "W_Strings.h"
#include "XG_Contour_Layout_Form.h"
#include "XG_Graph_Axis.h"
#include "XG_Graph_Contour.h"
#include "XG_RangeForm_Combos.h"
#include "XG_RangeForm_Edits.h"
#include "XG_RangeForm_Utils.h"

namespace xg_contour_range {

using Page = TForm_ContourRange::PageIndex;

// One lock flag per page, indexed x, y, z. The array is created on first use and lives as long as
// the program, so a newly opened dialog starts with the locks the last one left.
std::array<bool, 3>& Locks() {
  static std::array<bool, 3> locks{};
  return locks;
}

// Packs axis types into a bit mask in which the enumerator with value n sets bit n: values 0 and 3
// give 1 | 8 = 9. The mask has 16 bits, so an enumerator above 15 would be lost in the cast.
uint16_t AxisBits(std::initializer_list<TAxisTypes> aTypes) {
  uint16_t bits = 0;
  for (TAxisTypes t : aTypes) bits = static_cast<uint16_t>(bits | (1u << static_cast<unsigned>(t)));
  return bits;
}

// The x list offers dat_oct and dat_one, which the y list lacks; dat_Date is offered for y alone.
const uint16_t kXAxisSet =
    AxisBits({dat_lin, dat_lib, dat_lig, dat_log, dat_rat, dat_oct, dat_lon, dat_rne, dat_one, dat_Po4, dat_Ro4});
const uint16_t kYAxisSet =
    AxisBits({dat_lin, dat_lib, dat_lig, dat_log, dat_rat, dat_lon, dat_rne, dat_Po4, dat_Ro4, dat_Date});
// In pixels. The time edits derive their width from it: 160 * 11 / 20 = 88.
constexpr int kDateEditWidth = 160;

// Indexed by page number, as is kAxes below, so both must keep the order of the page indices.
constexpr TGraphRangeTypes kRangeTypes[3] = {TGraphRangeTypes::grt_xAxisRange, TGraphRangeTypes::grt_yAxisRange,
                                             TGraphRangeTypes::grt_zAxisRange};
constexpr TGraphAxisTypes kAxes[3] = {TGraphAxisTypes::gar_xAxis, TGraphAxisTypes::gar_yAxis,
                                      TGraphAxisTypes::gar_zAxis};

// Reduces CR LF pairs to a plain line feed, which is the line break a QLabel expects.
QString LabelText(const std::string& s) {
  QString q = QString::fromStdString(s);
  q.replace(QStringLiteral("\r\n"), QStringLiteral("\n"));
  return q;
}

// Tells a user's edit from a value set by code: the sender must be the focus widget of its own
// window. A null sender or one that is not a widget gives false.
bool IsFocusOf(const QObject* aSender) {
  const auto* w = qobject_cast<const QWidget*>(aSender);
  return w != nullptr && w->window()->focusWidget() == w;
}

// Holds the dialog's internal flag for a scope and restores it.
class InternalHold {
 public:
  // Saves the previous value instead of assuming false, so holds can nest: Load_All holds the flag
  // and calls Load_Edits, whose own hold ends by putting back true, not false. The flag must
  // outlive the hold.
  explicit InternalHold(bool& aFlag) : flag_(aFlag), old_(aFlag) { flag_ = true; }
  ~InternalHold() { flag_ = old_; }
  InternalHold(const InternalHold&) = delete;
  InternalHold& operator=(const InternalHold&) = delete;

 private:
  bool& flag_;
  bool old_;
};

}  // namespace xg_contour_range

namespace crf = xg_contour_range;

// The checked at() throws for a page outside the array.
bool TForm_ContourRange::RememberedLock(int32_t aPage) { return crf::Locks().at(static_cast<std::size_t>(aPage)); }

// The graph is passed to the base class as owner and also kept by reference, so it must outlive
// the dialog. aGraphAxisType picks the tab to open on; a type other than x, y or z opens the z tab
// without moving the focus.
TForm_ContourRange::TForm_ContourRange(TWGraph_Contour& aGraph, TGraphAxisTypes aGraphAxisType)
    : TForm_HelpBase(&aGraph), FGraph(aGraph) {
  setWindowFlag(Qt::Window);
  setWindowTitle(QStringLiteral("Contour range"));
  SetHelpContext(1460);
  // Created before the pages because the z frame takes it as a constructor argument, although it
  // is placed at the bottom of the layout.
  StatusPane_Err = new QLabel(this);
  StatusPane_Err->setFrameShape(QFrame::StyledPanel);
  StatusPane_Err->setMinimumHeight(20);
  PageControl = new QTabWidget(this);
  // Tabs must be added in x, y, z order: the current tab index is compared with the page constants
  // throughout.
  Create_Page(kPageX, "x-axis");
  Create_Page(kPageY, "y-axis");
  // Needs the grid that Create_Page has just put on the y tab.
  Create_yExtras();
  Frame_Z = new TFrame_ZRange(PageControl, std::make_unique<TZRangeTargetOf<TWGraph_Contour, true>>(FGraph),
                              StatusPane_Err, crf::Locks()[kPageZ]);
  // Lets the frame ask whether its tab is in front without knowing the tab widget.
  Frame_Z->IsActivePage = [this] { return PageControl->currentIndex() == kPageZ; };
  PageControl->addTab(Frame_Z, QStringLiteral("z-axis"));
  // Puts the frame's controls in the common page table, so that code working by page index, such
  // as the choice of the first focus below, also reaches the z page.
  FPages[kPageZ] = Frame_Z->Controls();
  Combo_zBodeType = Frame_Z->Combo_zBodeType;
  Combo_RenderLevelType = Frame_Z->Combo_RenderLevelType;
  NEd_RenderLevel = Frame_Z->NEd_RenderLevel;
  Button_Close = new QPushButton(QStringLiteral("Close"), this);
  Button_Layout = new QPushButton(QStringLiteral("&Layout..."), this);
  Button_Help = new QPushButton(QStringLiteral("&Help"), this);
  // In a dialog an auto-default button would be clicked by the Return key, which here has to apply
  // the number being edited.
  for (QPushButton* b : {Button_Close, Button_Layout, Button_Help}) b->setAutoDefault(false);
  // Closing goes through the overridden done(), which applies an edit still waiting on its timer.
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
  // The z page is left out because its frame was given the status pane on creation.
  for (int32_t page : {kPageX, kPageY}) {
    const AxisPage& p = FPages.at(static_cast<std::size_t>(page));
    for (TMTNEdit* e : {p.NEd_Min, p.NEd_Max, p.NEd_LigShift, p.NEd_Step}) e->SetAA_ErrMsgPanel(StatusPane_Err);
  }
  NEd_yIso->SetAA_ErrMsgPanel(StatusPane_Err);

  // Each restart replaces the earlier delay, so a burst of changes leads to one update.
  Timer_Edit.setSingleShot(true);
  connect(&Timer_Edit, &QTimer::timeout, this, [this] { Timer_Fire(); });
  FForm_Layout = new TForm_ContourLayout(this, aGraphAxisType, FGraph);

  // Not a scoped hold: the flag has to survive the constructor and is cleared in showEvent. The
  // hold inside Load_All therefore restores true.
  FIsInternal = true;
  Load_All();
  int32_t page = kPageZ;
  if (aGraphAxisType == TGraphAxisTypes::gar_xAxis) page = kPageX;
  if (aGraphAxisType == TGraphAxisTypes::gar_yAxis) page = kPageY;
  PageControl->setCurrentIndex(page);
  TMTNEdit* focus = Page(page).NEd_Min;
  if (aGraphAxisType == TGraphAxisTypes::gar_xAxis || aGraphAxisType == TGraphAxisTypes::gar_yAxis ||
      aGraphAxisType == TGraphAxisTypes::gar_zAxis) {
    // Tests isHidden() because isVisible() is false for every child until the dialog itself is
    // shown. On a date axis the numeric minimum of the y page is hidden, and no focus is set.
    if (!focus->isHidden() && focus->isEnabled()) focus->setFocus();
  }
}

// An x or y change still waiting on the timer is dropped here; done() is the place that applies
// it.
TForm_ContourRange::~TForm_ContourRange() {
  // The edits lose the focus while the widgets go: their handlers must not reach this half-destroyed dialog.
  Timer_Edit.stop();
  // The search is recursive, so it also finds the number edits inside the z frame. Empty handlers
  // replace the ones that captured this dialog.
  for (TMTNEdit* e : findChildren<TMTNEdit*>()) {
    e->SetAA_OnChangeEx({});
    e->SetAA_OnReturnPressed({});
    e->SetOnExit({});
  }
  // Date and time edits report through Qt signals instead, so their connections to this dialog are
  // cut.
  for (QDateTimeEdit* e : findChildren<QDateTimeEdit*>()) e->disconnect(this);
}

// ---------------------------------------------------------------------------------------------------------------
// Controls

void TForm_ContourRange::Create_Page(int32_t aPage, const char* aCaption) {
  // Builds the x or the y page. The handlers capture the page index, which lets one set of methods
  // serve both axes.
  AxisPage& p = FPages.at(static_cast<std::size_t>(aPage));
  p.Tab = new QWidget(PageControl);
  PageControl->addTab(p.Tab, QString::fromUtf8(aCaption));
  QWidget* t = p.Tab;
  QGridLayout* grid = Create_RangeAxisControls(t, p, false);
  p.NEd_LigShift = Create_RangeNumberEdit(t, -1e15, 1e15);
  auto* ligLabel = new QLabel(QStringLiteral("Lig center"), t);
  p.NEd_LigShift->SetAA_CaptionLabel(ligLabel);
  grid->addWidget(ligLabel, 4, 0);
  grid->addWidget(p.NEd_LigShift, 4, 1);

  Fill_AxisTypeCombo(aPage == kPageX ? crf::kXAxisSet : crf::kYAxisSet, p.Combo_AxisType);
  // Entries may be null here, since the shared builder need not create every control.
  for (TMTNEdit* e : {p.NEd_Min, p.NEd_Max, p.NEd_LigShift, p.NEd_Step})
    if (e != nullptr) Connect_Edit(aPage, e);
  // The last argument says which end to maximize: 0 both, 1 the minimum, 2 the maximum.
  connect(p.Button_Full, &QPushButton::clicked, this, [this, aPage] { Button_Maximize(aPage, 0); });
  connect(p.Button_Min, &QPushButton::clicked, this, [this, aPage] { Button_Maximize(aPage, 1); });
  connect(p.Button_Max, &QPushButton::clicked, this, [this, aPage] { Button_Maximize(aPage, 2); });
  connect(p.Button_Undo, &QPushButton::clicked, this, [this, aPage] { Button_Undo(aPage); });
  // The signals clicked and activated come from user action and not from setChecked or
  // setCurrentIndex, so loading the controls does not run these handlers.
  connect(p.Check_Shift, &QCheckBox::clicked, this, [this, aPage] { Check_Shift_Click(aPage); });
  connect(p.Combo_RoundingMode, &QComboBox::activated, this, [this, aPage](int) { Combo_RoundingMode_Change(aPage); });
  connect(p.Combo_StepLog, &QComboBox::activated, this, [this, aPage](int) { Combo_StepLog_Change(aPage); });
  connect(p.Combo_AxisType, &QComboBox::activated, this, [this, aPage](int) { Combo_AxisType_Change(aPage); });
  connect(p.Check_LockSibling, &QCheckBox::clicked, this, [this, aPage] { Check_LockSibling_Click(aPage); });
}

void TForm_ContourRange::Create_yExtras() {
  QWidget* t = FPages[kPageY].Tab;
  // Relies on the y tab's layout being the grid installed by Create_Page; the cast is unchecked.
  auto* grid = static_cast<QGridLayout*>(t->layout());
  DateEdit_yMin = new QDateEdit(t);
  DateEdit_yMax = new QDateEdit(t);
  TimeEdit_yMin = new QTimeEdit(t);
  TimeEdit_yMax = new QTimeEdit(t);
  for (QDateTimeEdit* e : {TimeEdit_yMin, TimeEdit_yMax}) e->setDisplayFormat(QStringLiteral("hh:mm:ss"));
  for (QDateTimeEdit* e : {DateEdit_yMin, DateEdit_yMax}) {
    e->setDisplayFormat(QStringLiteral("yyyy-MM-dd"));
    e->setFixedWidth(crf::kDateEditWidth);
  }
  // Each time edit sits below its date edit, 11/20 of its width, right-aligned.
  for (QDateTimeEdit* e : {TimeEdit_yMin, TimeEdit_yMax}) e->setFixedWidth(crf::kDateEditWidth * 11 / 20);
  auto dateBox = [&](QDateTimeEdit* aDate, QDateTimeEdit* aTime) {
    auto* box = new QVBoxLayout;
    box->setSpacing(1);
    box->addWidget(aDate);
    box->addWidget(aTime, 0, Qt::AlignRight);
    return box;
  };
  // In the cells of the numeric min and max edits, which a date axis hides.
  grid->addLayout(dateBox(DateEdit_yMin, TimeEdit_yMin), 1, 1);
  grid->addLayout(dateBox(DateEdit_yMax, TimeEdit_yMax), 2, 1);
  for (QDateTimeEdit* e : {DateEdit_yMin, DateEdit_yMax, TimeEdit_yMin, TimeEdit_yMax}) {
    // dateTimeChanged also fires when code sets the value, and Edit_Change filters that out.
    // editingFinished comes with Return or loss of focus and applies a waiting change without
    // further delay.
    connect(e, &QDateTimeEdit::dateTimeChanged, this, [this, e] { Edit_Change(kPageY, e, false); });
    connect(e, &QDateTimeEdit::editingFinished, this, [this, e] { Edit_Exit(e); });
  }
  Button_YPolar_Full = new QPushButton(QStringLiteral("&Full"), t);
  Button_YPolar_Full->setToolTip(QStringLiteral("y-axis 360 degree"));
  Button_YPolar_Part = new QPushButton(QStringLiteral("&Half"), t);
  Button_YPolar_Part->setToolTip(QStringLiteral("y-axis 180 degree"));
  connect(Button_YPolar_Full, &QPushButton::clicked, this, [this] { Button_Polar(true); });
  connect(Button_YPolar_Part, &QPushButton::clicked, this, [this] { Button_Polar(false); });
  Check_IsPeriodic = new QCheckBox(QStringLiteral("&Periodic"), t);
  connect(Check_IsPeriodic, &QCheckBox::clicked, this, [this] { Check_IsPeriodic_Click(); });
  Combo_yIsoMode = new QComboBox(t);
  connect(Combo_yIsoMode, &QComboBox::activated, this, [this](int) { Combo_yIsoMode_Change(); });
  // The lower bound of 0 keeps negative ratios out.
  NEd_yIso = Create_RangeNumberEdit(t, 0.0, 1e15);
  Label_yIso = new QLabel(t);
  Label_yxRange = new QLabel(t);
  NEd_yIso->SetAA_CaptionLabel(Label_yIso);
  NEd_yIso->SetAA_HeaderLabel(Label_yxRange);
  Connect_Edit(kPageY, NEd_yIso);
  auto* polar = new QHBoxLayout;
  polar->addWidget(Button_YPolar_Full);
  polar->addWidget(Button_YPolar_Part);
  polar->addWidget(Check_IsPeriodic);
  polar->addStretch(1);
  grid->addLayout(polar, 10, 0, 1, 5);
  auto* iso = new QGridLayout;
  iso->addWidget(new QLabel(QStringLiteral("Iso-grid"), t), 0, 0);
  iso->addWidget(Combo_yIsoMode, 0, 1);
  iso->addWidget(Label_yxRange, 1, 1);
  iso->addWidget(Label_yIso, 2, 0);
  iso->addWidget(NEd_yIso, 2, 1);
  iso->setColumnStretch(2, 1);
  grid->addLayout(iso, 11, 0, 1, 5);
}

// Gives a number edit the same three paths as the date edits: delayed on change, at once on
// Return, and early on exit. The exit handler needs no page because Edit_Change has already stored
// it.
void TForm_ContourRange::Connect_Edit(int32_t aPage, TMTNEdit* aEdit) {
  // A cast across to the QObject side of the edit; it gives null if the sender has none, and
  // Edit_Change then ignores the call.
  aEdit->SetAA_OnChangeEx(
      [this, aPage](TObject* aSender, bool aBySpin) { Edit_Change(aPage, dynamic_cast<QObject*>(aSender), aBySpin); });
  aEdit->SetAA_OnReturnPressed(
      [this, aPage](TObject* aSender) { Edit_Return(aPage, dynamic_cast<QObject*>(aSender)); });
  aEdit->SetOnExit([this](TObject* aSender) { Edit_Exit(dynamic_cast<QObject*>(aSender)); });
}

// ---------------------------------------------------------------------------------------------------------------
// Loading

TGraphRangeRec TForm_ContourRange::Get_RE(int32_t aPage) const {
  // A snapshot taken from the graph at the time of the call. After a setter it is out of date,
  // which is why the handlers fetch it again before updating spin settings.
  TGraphRangeRec re;
  if (aPage == kPageX) FGraph.GetxRangeEx(re);
  if (aPage == kPageY) FGraph.GetyRangeEx(re);
  if (aPage == kPageZ) FGraph.GetzRangeEx(re);
  return re;
}

// The isometric mode is kept with the y axis even though it ties y to x, so the y record is asked
// whatever page is active.
bool TForm_ContourRange::IsIsoOn() const { return Get_RE(kPageY).IsoGrid.Mode != TGraphIsoModeTypes::ism_off; }

// Brings all pages in line with the graph. Axis types and visibility come first, then the step
// controls and edits, and finally the range texts.
void TForm_ContourRange::Load_All() {
  const crf::InternalHold hold(FIsInternal);
  // x
  const TGraphRangeRec xRE = Get_RE(kPageX);
  AxisPage& x = FPages[kPageX];
  x.Check_Shift->setChecked(xRE.IsShifting);
  Select_AxisTypeInCombo(xRE.AxisType, x.Combo_AxisType);
  // Without a choice of axis type the combo and its label disappear together.
  x.Combo_AxisType->setVisible(!FGraph.GetxLinOnly());
  x.Label_AxisType->setVisible(!FGraph.GetxLinOnly());
  x.Combo_RoundingMode->setCurrentIndex(static_cast<int32_t>(xRE.Step.RoundingMode));
  // y
  const TGraphRangeRec yRE = Get_RE(kPageY);
  AxisPage& y = FPages[kPageY];
  Check_IsPeriodic->setVisible(FGraph.CurveList().CanPeriodic());
  Check_IsPeriodic->setChecked(FGraph.GetIsPeriodic());
  // A periodic y axis needs the linear type; Check_IsPeriodic_Click handles a refusal by the
  // graph.
  Check_IsPeriodic->setEnabled(yRE.AxisType == dat_lin);
  Select_AxisTypeInCombo(yRE.AxisType, y.Combo_AxisType);
  y.Combo_AxisType->setVisible(!FGraph.GetyLinOnly());
  y.Label_AxisType->setVisible(!FGraph.GetyLinOnly());
  y.Combo_RoundingMode->setCurrentIndex(static_cast<int32_t>(yRE.Step.RoundingMode));
  y.Check_Shift->setChecked(yRE.IsShifting);
  // The items depend on the axis type, so the list is filled before Set_IsoControls selects one.
  Fill_IsoModeCombo(yRE.AxisType, Combo_yIsoMode);
  // z
  Frame_Z->Load();

  Set_DateMode();
  Set_LigShiftVisibility();
  Set_IsoControls();
  Set_yFullEnabled();
  for (int32_t page : {kPageX, kPageY}) {
    Setup_StepControls(page);
    Load_Edits(page);
  }
  Load_RangeInfo();
  const bool siblings = FGraph.HasNotifyRangeSetForSibling();
  for (int32_t page : {kPageX, kPageY}) {
    QCheckBox* lock = FPages.at(static_cast<std::size_t>(page)).Check_LockSibling;
    lock->setVisible(siblings);
    // The remembered state is set even if the box is hidden for lack of siblings.
    lock->setChecked(crf::Locks().at(static_cast<std::size_t>(page)));
  }
}

// Shows the graph's current values and clears the status pane, so a message about rejected input
// does not outlive the reload. The z page is passed on to its frame.
void TForm_ContourRange::Load_Edits(int32_t aPage) {
  if (aPage == kPageZ) {
    Frame_Z->Load_Edits();
    return;
  }
  // Setting numbers and dates raises change events; without the hold, one from the focused edit
  // would start the timer and write the value back.
  const crf::InternalHold hold(FIsInternal);
  StatusPane_Err->clear();
  const TGraphRangeRec re = Get_RE(aPage);
  AxisPage& p = FPages.at(static_cast<std::size_t>(aPage));
  const bool isDate = IsDateAxisType(re.AxisType);
  Set_EditsUnits(re.DeciUnits.U, {p.NEd_Min, p.NEd_Max, p.NEd_Step, p.NEd_LigShift});
  p.Label_Units->setText(QString::fromStdString(Get_UnitLabel(re.DeciUnits.U, isDate, ubt_NoBracket, true)));
  Set_MinMaxEdits(re, p.NEd_Min, p.NEd_Max);
  p.NEd_LigShift->SetNumber(re.LigShift);
  Set_MinMaxEditsSpin(re, p.NEd_Min, p.NEd_Max, nullptr);
  Set_StepEditOrCombo(re, p.NEd_Step, p.Combo_StepLog);
  if (aPage == kPageY) {
    // A NaN or infinite limit has no calendar date, so the date and time edits then keep what they
    // showed before.
    if (isDate && std::isfinite(re.R.min) && std::isfinite(re.R.max)) {
      const DateTimeParts a = DecodeDateTime(re.R.min);
      const DateTimeParts b = DecodeDateTime(re.R.max);
      DateEdit_yMin->setDate(QDate(a.Year, a.Month, a.Day));
      DateEdit_yMax->setDate(QDate(b.Year, b.Month, b.Day));
      // Whole seconds only: a fraction of a second in the graph's range is not shown.
      TimeEdit_yMin->setTime(QTime(a.Hour, a.Minute, a.Second));
      TimeEdit_yMax->setTime(QTime(b.Hour, b.Minute, b.Second));
    }
    Set_IsoRatioEdit(re, NEd_yIso);
    Set_IsoRatioEditSpin(re, NEd_yIso);
    Set_IsoLabelCaption(1, re.xAxisType, re.AxisType, Label_yIso);
  }
}

// Fits the step controls to the axis's current step record, so it has to run again after the axis
// type, range or rounding mode changes.
void TForm_ContourRange::Setup_StepControls(int32_t aPage) {
  if (aPage == kPageZ) return;  // the z part keeps its own
  const crf::InternalHold hold(FIsInternal);
  const TGraphRangeRec re = Get_RE(aPage);
  AxisPage& p = FPages.at(static_cast<std::size_t>(aPage));
  Setup_RangeStepControls(re, p);
}

// Called after each applied change, since the graph may have settled on a range other than the one
// typed. It writes labels only and needs no hold.
void TForm_ContourRange::Load_RangeInfo() {
  const TGraphRangeRec xRE = Get_RE(kPageX);
  const TGraphRangeRec yRE = Get_RE(kPageY);
  FPages[kPageX].Label_Range->setText(crf::LabelText(Get_AbscRangeText(xRE, true)));
  // The x range is repeated on the y page, where it serves as the header of the isometric ratio.
  Label_yxRange->setText(crf::LabelText("x-" + Get_AbscRangeText(xRE, false)));
  FPages[kPageY].Label_Range->setText(crf::LabelText(Get_OrdiRangeText(yRE)));
  FPages[kPageX].Label_GridErr->setText(xRE.GridError ? QStringLiteral("! Grid error !") : QString());
  FPages[kPageY].Label_GridErr->setText(yRE.GridError ? QStringLiteral("! Grid error !") : QString());
  Frame_Z->Load_RangeInfo();
}

// The shift has a meaning for dat_lig alone, so the edits follow the axis type of their own axis.
void TForm_ContourRange::Set_LigShiftVisibility() {
  FPages[kPageX].NEd_LigShift->setVisible(FGraph.GetxAxisType() == dat_lig);
  FPages[kPageY].NEd_LigShift->setVisible(FGraph.GetyAxisType() == dat_lig && !IsDateAxisType(FGraph.GetyAxisType()));
}

// Numeric and date edits share the same grid cells, so exactly one of the two groups may be
// visible.
void TForm_ContourRange::Set_DateMode() {
  const bool isDate = IsDateAxisType(FGraph.GetyAxisType());
  AxisPage& y = FPages[kPageY];
  y.NEd_Min->setVisible(!isDate);
  y.NEd_Max->setVisible(!isDate);
  for (QDateTimeEdit* e : {DateEdit_yMin, DateEdit_yMax, TimeEdit_yMin, TimeEdit_yMax}) e->setVisible(isDate);
}

void TForm_ContourRange::Set_IsoControls() {
  const bool iso = IsIsoOn();
  const crf::InternalHold hold(FIsInternal);
  // Holds the graph's mode, not the combo's item number; Combo_yIsoMode_Change uses it to see
  // whether the grid is being switched on.
  FIsoModeIndex = static_cast<int32_t>(Get_RE(kPageY).IsoGrid.Mode);
  // The combo lists the modes in TGraphIsoModeTypes order on positive axes; the anchored items trade places on
  // the negative logarithmic types.
  const bool swapped = IsNegLogAxisType(FGraph.GetyAxisType());
  int32_t item = FIsoModeIndex;
  // 3 - item turns 1 into 2 and 2 into 1; item 0 and those above 2 stay where they are.
  if (swapped && (item == 1 || item == 2)) item = 3 - item;
  Combo_yIsoMode->setCurrentIndex(item);
  // An isometric grid already makes Apply_y keep the span, so the shift option offers no choice
  // while it is on.
  FPages[kPageY].Check_Shift->setEnabled(!iso);
  NEd_yIso->setVisible(iso);
  Label_yxRange->setVisible(iso);
  // Full and half circle make sense for directivity data on a numeric axis, and not while an
  // isometric grid governs the y range.
  const bool polar = !iso && FGraph.IsDirectivity() && !IsDateAxisType(FGraph.GetyAxisType());
  Button_YPolar_Full->setVisible(polar);
  Button_YPolar_Part->setVisible(polar);
}

void TForm_ContourRange::Set_yFullEnabled() { FPages[kPageY].Button_Full->setEnabled(!IsIsoOn()); }

// To be called after an x change: with an isometric grid the y range can move along with x, so the
// y edits are reloaded.
void TForm_ContourRange::Refresh_yIso() {
  if (IsIsoOn()) Load_Edits(kPageY);
  Set_yFullEnabled();
}

void TForm_ContourRange::showEvent(QShowEvent* event) {
  TForm_HelpBase::showEvent(event);
  Place_FormNextToControl(this, FForm_Layout, 3);
  // A timer started while the dialog was being set up must not fire once the flag is released, so
  // both timers are stopped before both flags are cleared.
  Timer_Edit.stop();
  Frame_Z->Timer_Edit.stop();
  FIsInternal = false;
  Frame_Z->Set_Internal(false);
}

// ---------------------------------------------------------------------------------------------------------------
// Deferred edit changes

void TForm_ContourRange::done(int r) {
  // Without this, closing within the delay would lose the last typed value. It must come before
  // the base class closes the dialog.
  if (Timer_Edit.isActive()) Timer_Fire();
  Frame_Z->Apply_Pending();
  TForm_HelpBase::done(r);
}

// Records the latest change and restarts the delay: 500 ms for spin steps, 1000 ms for typing.
// Keys pressed at 0, 300 and 600 ms give a single update at 1600 ms. One change can wait at a
// time, which suffices because leaving an edit applies its own.
void TForm_ContourRange::Edit_Change(int32_t aPage, QObject* aSender, bool aBySpin) {
  if (FIsInternal || !crf::IsFocusOf(aSender)) return;
  FOnChangeType = aPage;
  FChangeSender = aSender;
  FChangeBySpin = aBySpin;
  Timer_Edit.start(aBySpin ? 500 : 1000);
}

void TForm_ContourRange::Edit_Exit(QObject* aSender) {
  // The sender is compared so that leaving one edit does not apply a change waiting for another.
  if (Timer_Edit.isActive() && aSender == FChangeSender) Timer_Fire();
}

void TForm_ContourRange::Edit_Return(int32_t aPage, QObject* aSender) {
  // Stopped first, otherwise the same value would be applied a second time when the delay ends.
  // Return works even if nothing was changed.
  Timer_Edit.stop();
  if (!FIsInternal) Apply_Change(aPage, aSender, false);
}

void TForm_ContourRange::Timer_Fire() {
  // Needed because Edit_Exit and done() also call this directly, while the timer is still running.
  Timer_Edit.stop();
  if (!FIsInternal) Apply_Change(FOnChangeType, FChangeSender, FChangeBySpin);
}

// Common end of the delayed and the immediate path for x and y; z changes run through the frame
// instead. The hold keeps control updates made by the axis handlers from being taken for new
// input.
void TForm_ContourRange::Apply_Change(int32_t aPage, QObject* aSender, bool aBySpin) {
  if (FIsInternal) return;
  {
    const crf::InternalHold hold(FIsInternal);
    StatusPane_Err->clear();
    if (aPage == kPageX) Apply_x(aSender, aBySpin);
    if (aPage == kPageY) Apply_y(aSender, aBySpin);
  }
  Load_RangeInfo();
}

// Finds the edited quantity by comparing the sender with the page's controls. If the input yields
// no valid number or range, neither the graph nor its listeners are touched.
void TForm_ContourRange::Apply_x(QObject* aSender, bool aBySpin) {
  AxisPage& p = FPages[kPageX];
  const TGraphRangeRec re = Get_RE(kPageX);
  double v = 0.0;
  if (aSender == p.NEd_Min || aSender == p.NEd_Max) {
    TMinMaxRec r = re.R;  // the old range, whose span a shifting axis keeps
    if (!Get_RangeFromMinMaxEdits(re.AxisType, re.IsShifting, false, dynamic_cast<const TObject*>(aSender), p.NEd_Min,
                                  p.NEd_Max, r))
      return;
    FGraph.SetxRange(r);
    Setup_StepControls(kPageX);
    // During spinning the spin settings are left alone, so the increment does not change between
    // two clicks.
    if (!aBySpin) Set_MinMaxEditsSpin(Get_RE(kPageX), p.NEd_Min, p.NEd_Max, nullptr);
    Notify(kPageX, TGraphRangeTypes::grt_xAxisRange);
    // The y edits are reloaded after Notify, when the graph has been updated for the new x range.
    if (IsIsoOn()) Load_Edits(kPageY);
  } else if (aSender == p.NEd_LigShift && p.NEd_LigShift->GetNumber(v, false)) {
    FGraph.SetxLigShift(v);
    Notify(kPageX, TGraphRangeTypes::grt_xAxisRange);
  } else if (aSender == p.NEd_Step && p.NEd_Step->GetNumber(v, false)) {
    // Starts from a copy so that the rounding mode and the other kind of step survive. Typing 5 on
    // a linear axis sets Lin to 5 and leaves Ratio as it was; a ratio axis does the reverse.
    TGraphStepRec step = re.Step;
    (IsRatioAxisType(re.AxisType) ? step.Ratio : step.Lin) = v;
    FGraph.SetxStep(step);
    Set_MinMaxEditsSpin(Get_RE(kPageX), p.NEd_Min, p.NEd_Max, nullptr);
    Notify(kPageX, TGraphRangeTypes::grt_xAxisRange);
  }
}

void TForm_ContourRange::Apply_y(QObject* aSender, bool aBySpin) {
  AxisPage& p = FPages[kPageY];
  const TGraphRangeRec re = Get_RE(kPageY);
  // An isometric grid holds the span just as shifting does, so moving one limit has to carry the
  // other along.
  const bool keepSpan = re.IsShifting || re.IsoGrid.Mode != TGraphIsoModeTypes::ism_off;
  double v = 0.0;
  TMinMaxRec r = re.R;
  // Shared by the numeric, date and time edits, which differ only in how they arrive at the range.
  auto takeRange = [&](const TMinMaxRec& aRange) {
    FGraph.SetyRange(aRange);
    Setup_StepControls(kPageY);
    if (!aBySpin) Set_MinMaxEditsSpin(Get_RE(kPageY), p.NEd_Min, p.NEd_Max, nullptr);
    Notify(kPageY, TGraphRangeTypes::grt_yAxisRange);
  };
  if (aSender == p.NEd_Min || aSender == p.NEd_Max) {
    if (Get_RangeFromMinMaxEdits(re.AxisType, keepSpan, false, dynamic_cast<const TObject*>(aSender), p.NEd_Min,
                                 p.NEd_Max, r))
      takeRange(r);
  } else if (aSender == DateEdit_yMin || aSender == DateEdit_yMax) {
    // r enters with the old range and is changed by the edited field. The status pane is passed
    // along because these Qt edits have no error panel of their own.
    if (Get_RangeFromDateEdits(keepSpan, aSender, DateEdit_yMin, DateEdit_yMax, StatusPane_Err, r)) takeRange(r);
  } else if (aSender == TimeEdit_yMin || aSender == TimeEdit_yMax) {
    if (Get_RangeFromTimeEdits(keepSpan, aSender, TimeEdit_yMin, TimeEdit_yMax, StatusPane_Err, r)) takeRange(r);
  } else if (aSender == p.NEd_LigShift && p.NEd_LigShift->GetNumber(v, false)) {
    FGraph.SetyLigShift(v);
    Notify(kPageY, TGraphRangeTypes::grt_yAxisRange);
  } else if (aSender == p.NEd_Step && p.NEd_Step->GetNumber(v, false)) {
    TGraphStepRec step = re.Step;
    (IsRatioAxisType(re.AxisType) ? step.Ratio : step.Lin) = v;
    FGraph.SetyStep(step);
    Set_MinMaxEditsSpin(Get_RE(kPageY), p.NEd_Min, p.NEd_Max, nullptr);
    Notify(kPageY, TGraphRangeTypes::grt_yAxisRange);
  } else if (aSender == NEd_yIso && re.IsoGrid.Mode != TGraphIsoModeTypes::ism_off) {
    // A copy of the whole record, so the mode is kept while the ratio changes.
    TIsoGridRec iso = re.IsoGrid;
    if (!Get_IsoRatioFromEdit(re, NEd_yIso, false, iso)) return;
    FGraph.yAxis().Set_IsoGrid(iso);
    // The grid was written to the axis directly and not through a setter of the graph, so the
    // graph is marked as modified here.
    FGraph.Set_Modified();
    Notify(kPageY, TGraphRangeTypes::grt_yAxisRange);
  }
}

// The graph is updated before anyone is told, so listeners reading it back find the new state.
// Siblings come last; grt_None skips the general notification but not the siblings.
void TForm_ContourRange::Notify(int32_t aPage, TGraphRangeTypes aRangeType) {
  FGraph.UpdateGraph(TGraphAxisSet{});
  if (aRangeType != TGraphRangeTypes::grt_None) FGraph.NotifyRangeSet(aRangeType);
  Notify_Siblings(aPage);
}

// Passes the range on only while the page's lock box is checked. aPage also selects the range
// type, so it must be a valid page index.
void TForm_ContourRange::Notify_Siblings(int32_t aPage) {
  if (FPages.at(static_cast<std::size_t>(aPage)).Check_LockSibling->isChecked())
    FGraph.NotifyRangeSetForSibling(crf::kRangeTypes[aPage]);
}

// ---------------------------------------------------------------------------------------------------------------
// Buttons and combos

void TForm_ContourRange::Button_Maximize(int32_t aPage, int32_t aButton) {
  // Turns the button number and the axis state into an automatic range, which the graph computes.
  // The shift and isometric flags go into that choice because they restrict how the span may
  // change.
  if (FIsInternal) return;
  const TGraphRangeRec re = Get_RE(aPage);
  if (aPage == kPageX) {
    FGraph.AutoRange_xAxis(Get_MaximizingType_xAxis(re.IsShifting, aButton));
    Load_Edits(kPageX);
    Notify(kPageX, TGraphRangeTypes::grt_xAxisRange);
    // An x range found automatically can move y as well when the isometric grid is on.
    Refresh_yIso();
  } else {
    FGraph.AutoRange_yAxis(Get_MaximizingType_Ordi(re.AxisType, re.BodeType, re.IsShifting,
                                                   re.IsoGrid.Mode != TGraphIsoModeTypes::ism_off, aButton));
    Notify(kPageY, TGraphRangeTypes::grt_yAxisRange);
    // Loaded after Notify, so the edits show the range as it stands once the graph has been
    // updated.
    Load_Edits(kPageY);
  }
  Load_RangeInfo();
}

// Returns the axis to the range the graph resets to; the dialog keeps no earlier values itself.
void TForm_ContourRange::Button_Undo(int32_t aPage) {
  if (FIsInternal) return;
  if (aPage == kPageX) FGraph.ResetRange_xAxis();
  if (aPage == kPageY) FGraph.ResetRange_yAxis();
  Load_Edits(aPage);
  Notify(aPage, crf::kRangeTypes[aPage]);
  if (aPage == kPageX) Refresh_yIso();
  Load_RangeInfo();
}

void TForm_ContourRange::Check_Shift_Click(int32_t aPage) {
  if (FIsInternal) return;
  // Changes how later edits behave and not the range itself, so no update or notification follows.
  FGraph.Set_RangeShifting(crf::kAxes[aPage], FPages.at(static_cast<std::size_t>(aPage)).Check_Shift->isChecked());
}

void TForm_ContourRange::Combo_RoundingMode_Change(int32_t aPage) {
  if (FIsInternal) return;
  TGraphStepRec step = Get_RE(aPage).Step;
  // The item index is the enumerator value, matching the cast in Load_All. With nothing selected
  // the index is -1, which is raised to 0.
  step.RoundingMode = static_cast<TRoundingModeTypes>(
      std::max(FPages.at(static_cast<std::size_t>(aPage)).Combo_RoundingMode->currentIndex(), 0));
  if (aPage == kPageX) FGraph.SetxStep(step);
  if (aPage == kPageY) FGraph.SetyStep(step);
  Notify(aPage, crf::kRangeTypes[aPage]);
  // Run after the step has been stored, because it reads the rounding mode back from the graph.
  Setup_StepControls(aPage);
  Load_RangeInfo();
}

void TForm_ContourRange::Combo_StepLog_Change(int32_t aPage) {
  if (FIsInternal) return;
  const TGraphRangeRec re = Get_RE(aPage);
  TGraphStepRec step = re.Step;
  // The axis type is passed because it decides how the chosen logarithmic step is stored in the
  // copy.
  Set_GraphStepLog(step, re.AxisType, Get_ComboLogStep(FPages.at(static_cast<std::size_t>(aPage)).Combo_StepLog));
  if (aPage == kPageX) FGraph.SetxStep(step);
  if (aPage == kPageY) FGraph.SetyStep(step);
  Notify(aPage, crf::kRangeTypes[aPage]);
  Load_RangeInfo();
}

// Applies a new axis type and rebuilds what depends on it. The y branch does more, since its type
// also decides between date and numeric edits, the isometric items and the periodic option.
void TForm_ContourRange::Combo_AxisType_Change(int32_t aPage) {
  if (FIsInternal) return;
  const TAxisTypes type = Get_ComboAxisType(FPages.at(static_cast<std::size_t>(aPage)).Combo_AxisType);
  if (aPage == kPageX) {
    FGraph.SetxAxisType(type);
    Set_LigShiftVisibility();
    Setup_StepControls(kPageX);
    Notify(kPageX, TGraphRangeTypes::grt_xAxisRange);
    Load_Edits(kPageX);
    Refresh_yIso();
  } else {
    FGraph.SetyAxisType(type);
    Set_DateMode();
    Set_LigShiftVisibility();
    Setup_StepControls(kPageY);
    {
      const crf::InternalHold hold(FIsInternal);
      // Refilling loses the selection; Set_IsoControls below sets it again from the graph.
      Fill_IsoModeCombo(type, Combo_yIsoMode);
    }
    Set_IsoControls();
    Set_yFullEnabled();
    if (!Check_IsPeriodic->isHidden()) {
      // Read back from the graph, because a new axis type may have changed the periodic state.
      Check_IsPeriodic->setChecked(FGraph.GetIsPeriodic());
      Check_IsPeriodic->setEnabled(type == dat_lin);
    }
    FGraph.UpdateGraph(TGraphAxisSet{});
    Load_Edits(kPageY);
    Notify_Siblings(kPageY);
  }
  Load_RangeInfo();
}

void TForm_ContourRange::Combo_yIsoMode_Change() {
  if (FIsInternal) return;
  int32_t mode = Combo_yIsoMode->currentIndex();
  // Undoes the exchange made in Set_IsoControls: on a negative logarithmic axis, item 1 stands for
  // mode 2 and item 2 for mode 1.
  if (IsNegLogAxisType(FGraph.GetyAxisType()) && (mode == 1 || mode == 2)) mode = 3 - mode;
  // An index of -1 means no selection.
  if (mode < 0) return;
  // Asked only when the grid goes from off to on under aspect-ratio sizing; moving between two
  // isometric modes raises no question.
  if (FIsoModeIndex == 0 && mode != 0 && FGraph.StyleLayout().FGrid.SizingType == TGraphSizingTypes::gsz_AspectRatio) {
    const int32_t answer = Ask_YesNoCancel(
        "An isometric grid works best together with \"Sizing=To Window\" as can be set in the Layout-Dialog. "
        "\r\nDo you want to switch to Window-Sizing?");
    // Answer 6 switches the sizing and goes on, 7 goes on without switching, and anything else
    // abandons the change.
    if (answer == 6) {
      FGraph.Set_SizingType_Window();
    } else if (answer != 7) {
      // The combo already shows the new item, while the graph has not been touched yet.
      Set_IsoControls();  // back to the mode the graph has
      return;
    }
  }
  TIsoGridRec iso = Get_RE(kPageY).IsoGrid;
  iso.Mode = static_cast<TGraphIsoModeTypes>(mode);
  FGraph.yAxis().Set_IsoGrid(iso);
  FGraph.Set_Modified();
  FGraph.UpdateGraph(TGraphAxisSet{});
  FGraph.NotifyRangeSet(TGraphRangeTypes::grt_yAxisRange);
  // Also updates FIsoModeIndex, so the next selection is compared with the mode just set.
  Set_IsoControls();
  Set_yFullEnabled();
  Load_Edits(kPageY);
  Load_RangeInfo();
}

void TForm_ContourRange::Check_IsPeriodic_Click() {
  if (FIsInternal) return;
  FGraph.SetIsPeriodic(Check_IsPeriodic->isChecked());
  // The graph may refuse the request, so the state is read back. Unchecking the box from code
  // emits no clicked signal and does not lead back here.
  if (Check_IsPeriodic->isChecked() && !FGraph.GetIsPeriodic()) {
    Show_ErrorMsg("Periodic only possible for linear axis-type");
    Check_IsPeriodic->setChecked(false);
    return;
  }
  Load_Edits(kPageY);
  Notify(kPageY, TGraphRangeTypes::grt_yAxisRange);
  Load_RangeInfo();
}

// The graph derives the y range from the polar type, so the edits are reloaded from it instead of
// being computed here.
void TForm_ContourRange::Button_Polar(bool aFull) {
  if (FIsInternal) return;
  FGraph.SetPolarType(aFull ? TGraphPolarTypes::dpt_Full : TGraphPolarTypes::dpt_SemiHi);
  Load_Edits(kPageY);
  Notify(kPageY, TGraphRangeTypes::grt_yAxisRange);
  Load_RangeInfo();
}

void TForm_ContourRange::Check_LockSibling_Click(int32_t aPage) {
  if (FIsInternal || PageControl->currentIndex() != aPage) return;
  const bool checked = FPages.at(static_cast<std::size_t>(aPage)).Check_LockSibling->isChecked();
  // Stored for dialogs opened later, while Notify_Siblings reads the check box itself.
  crf::Locks().at(static_cast<std::size_t>(aPage)) = checked;
  // Locking passes the current range to the siblings at once instead of waiting for the next
  // change; unlocking leaves them as they are.
  if (checked) FGraph.NotifyRangeSetForSibling(crf::kRangeTypes[aPage]);
}

void TForm_ContourRange::Button_Layout_Click() {
  TGraphAxisTypes axis = TGraphAxisTypes::gar_xAxis;
  if (PageControl->currentIndex() == kPageY) axis = TGraphAxisTypes::gar_yAxis;
  if (PageControl->currentIndex() == kPageZ) axis = TGraphAxisTypes::gar_zAxis;
  // Positioned again on each click, since this dialog may have been moved since it was shown.
  Place_FormNextToControl(this, FForm_Layout, 3);
  FForm_Layout->RangeDialog_Show(axis);
}
