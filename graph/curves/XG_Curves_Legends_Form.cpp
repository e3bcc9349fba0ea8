/*
 * Runs the modal dialog that edits a curves graph's caption, its three axis legends with their
 * units, and a table of its curves. SetParam copies the graph's state into the widgets, the user
 * then changes only widgets, and GetParam writes them back after OK, so a cancelled dialog simply
 * drops its edits. Table cells remember the text they were loaded with, and the first cell of a
 * row carries the curve pointer, which lets rows be moved freely before anything reaches the
 * curves. Set_LegendCurves has to be called before SetParam, because SetParam decides there
 * whether the "Curves" page is filled and shown.
 */
#include "XG_Curves_Legends_Form.h"

#include <QAbstractItemView>
#include <QCheckBox>
#include <QComboBox>
#include <QFormLayout>
#include <QGridLayout>
#include <QHBoxLayout>
#include <QHeaderView>
#include <QKeyEvent>
#include <QLabel>
#include <QPainter>
#include <QPushButton>
#include <QTabWidget>
#include <QTableWidget>
#include <QToolButton>
#include <QVBoxLayout>

#include <algorithm>
#include <cmath>
#include <memory>

#include "MTCustomEdit.h"
#include "QtCanvas.h"
#include "W_Procs_Window.h"
#include "W_Strings.h"
#include "XG_Curves_Dialogs.h"
#include "XG_GraphStyles.h"
#include "XG_Graph_Curves.h"
#include "XG_RangeForm_Combos.h"
#include "XG_Utils_Draw.h"

namespace {

// Shared by all instances of the form, so a dialog opened without a specific page returns to the
// one last used. Starts on the x-axis page.
int gCurveLegendsLastPage = 1;

// These values are tab positions and must match the order of the addTab calls in Build. The three
// axis pages have to stay adjacent, since SetParam computes the index of the legend edit as page -
// kLegendsPageX.
constexpr int kLegendsPageGraph = 0;
constexpr int kLegendsPageX = 1;
constexpr int kLegendsPageZL = 2;
constexpr int kLegendsPageZR = 3;
constexpr int kLegendsPageCurves = 4;

// The text a cell showed when the table was filled.
constexpr int kLoadedTextRole = Qt::UserRole + 1;
// The row's curve, kept with the first cell.
constexpr int kRowCurveRole = Qt::UserRole + 2;

// The position in this array is also the index into Edit_Legend, Combo_Units, Label_dBHint and
// FLoadedLegends; reordering it alone would write one axis' legend to another.
const std::array<TGraphAxisTypes, 3> kLegendAxes{TGraphAxisTypes::gar_xAxis, TGraphAxisTypes::gar_zLAxis,
                                                 TGraphAxisTypes::gar_zRAxis};

std::string Trimmed(const QString& s) { return s.trimmed().toStdString(); }

// Stores the text twice, as the visible text and under kLoadedTextRole, so that CellChanged can
// later tell an edit from the loaded state. The item belongs to the caller until setItem hands it
// to the table.
QTableWidgetItem* NewCell(const std::string& text, bool editable) {
  auto* item = new QTableWidgetItem(QString::fromStdString(text));
  item->setData(kLoadedTextRole, QString::fromStdString(text));
  Qt::ItemFlags f = Qt::ItemIsSelectable | Qt::ItemIsEnabled;
  if (editable) f |= Qt::ItemIsEditable;
  item->setFlags(f);
  return item;
}

// The table with its editing state readable.
class CurveLegendsTable : public QTableWidget {
 public:
  using QTableWidget::QTableWidget;
  // state() is protected in QAbstractItemView, hence this subclass.
  bool Editing() const { return state() == QAbstractItemView::EditingState; }
};

// Compares with the loaded text, not with an edit flag: typing the old text again counts as
// unchanged. The loaded text travels with the item, so moving a row is no change either.
bool CellChanged(const QTableWidgetItem* item) {
  return item != nullptr && item->text() != item->data(kLoadedTextRole).toString();
}

}  // namespace

// Splits the first name into a lead and a trailing number and counts on from there: lead "C" and
// value 7 with a count of 3 give C7, C8, C9. An empty name is treated as "C". Without a usable
// number the count starts at 1, so "Abc" gives Abc1, Abc2. A count of zero or less gives an empty
// list.
std::vector<std::string> Renumber_CurveNames(const std::string& aFirstName, int32_t aCount) {
  const std::string name = aFirstName.empty() ? std::string("C") : aFirstName;
  std::string lead;
  double value = 0.0;
  int64_t start = 1;
  // The finite and 1e9 limits keep the conversion to int64_t below defined, with ample room for
  // adding the row number.
  if (Split_TrailingFloat(name, lead, value) && std::isfinite(value) && std::fabs(value) < 1e9) {
    // A fractional value is rounded, so 7.4 starts at 7 and the first curve's name changes as
    // well.
    start = static_cast<int64_t>(std::nearbyint(value));
  } else {
    // Also reached when a number was split off but rejected as too large; the whole name then
    // becomes the lead, digits included.
    lead = name;
  }
  std::vector<std::string> out;
  for (int32_t r = 0; r < aCount; ++r) out.push_back(lead + std::to_string(start + r));
  return out;
}

// ---------------------------------------------------------------------------------------------------------------
// Colour column

TCurveLegendColorColumn::TCurveLegendColorColumn(QObject* aOwner, TWGraph_Curves* aGraph, const QCheckBox* aSymbols)
    : TLegendColorListLink(aOwner, aGraph), FGraph(aGraph), FSymbols(aSymbols) {}

// Draws the whole cell without calling the base class, so the colour index held as the cell's text
// stays invisible and only the sample line appears.
void TCurveLegendColorColumn::paint(QPainter* painter,
                                    const QStyleOptionViewItem& option,
                                    const QModelIndex& index) const {
  const bool selected = option.state.testFlag(QStyle::State_Selected);
  painter->fillRect(option.rect, option.palette.brush(selected ? QPalette::Highlight : QPalette::Base));
  // The colour comes from the cell's text, not from the curve, so a colour picked in the dialog
  // shows at once although the curve gets it only in GetParam.
  const int32_t color = CurveColorIndexOfText(index.data(Qt::DisplayRole).toString().toStdString());
  platform::QtCanvas canvas(*painter);
  const QRect r = option.rect;
  // QRect::right() is left + width - 1: a cell at 0 with width 60 returns 59, and the + 1 restores
  // the edge at 60. The same holds for the bottom.
  Draw_CurveLegendSample(canvas, TRect{r.left(), r.top(), r.right() + 1, r.bottom() + 1},
                         FGraph->Get_CurveColor(Normalize_CurveColorIndex(color)), false, selected, false,
                         FSymbols != nullptr && FSymbols->isChecked());
}

// ---------------------------------------------------------------------------------------------------------------
// Form

TForm_CurveLegends::TForm_CurveLegends(QWidget* aOwner, TGraphLegendItemTypes aLegendType, TWGraph_Curves* aGraph)
    : TForm_HelpBase(aOwner), FGraph(aGraph), FLegendType(aLegendType) {
  setWindowTitle(QStringLiteral("Edit Legends"));
  SetHelpContext(kCurveLegendsHelpContext);
  // Read once and kept: Fill_Table, Renumber and GetParam must agree on whether column 2 holds
  // names.
  FShowCurvenames = FGraph->ShowFormulaNames();
  Build();
  // Needs the combos made by Build, and must precede SetParam, which selects a unit in them.
  Fill_UnitTypeCombos({Combo_Units[0], Combo_Units[1], Combo_Units[2]}, {});
  Pages->setTabVisible(kLegendsPageGraph, FGraph->HasGraphCaption());
  Pages->setTabVisible(kLegendsPageCurves, false);
  // Connected only now: hiding the first tabs above changes the page without the user.
  connect(Pages, &QTabWidget::currentChanged, this, [this](int i) { Page_Changed(i); });
}

// The pages go with the widgets: their page changes must neither reach this form nor the remembered page.
TForm_CurveLegends::~TForm_CurveLegends() { Pages->blockSignals(true); }

// Creates the widgets and their connections but loads no values from the graph; that is left to
// SetParam.
void TForm_CurveLegends::Build() {
  auto* main = new QVBoxLayout(this);
  Pages = new QTabWidget(this);
  Pages->setTabPosition(QTabWidget::South);
  Pages->setUsesScrollButtons(false);
  main->addWidget(Pages);

  Page_Graph = new QWidget();
  {
    auto* l = new QVBoxLayout(Page_Graph);
    auto* text =
        new QLabel(QStringLiteral("Caption of Graph.\nOn the screen it forms the window header and the "
                                  "tree-list entry. On printing an additional header-line is output."));
    text->setWordWrap(true);
    l->addWidget(text);
    Edit_Caption = new TMTEdit();
    Edit_Caption->setMinimumWidth(300);
    l->addWidget(Edit_Caption);
    l->addStretch();
  }
  Pages->addTab(Page_Graph, QStringLiteral("Graph"));

  const char* notes[3] = {"Cartesian: Horizontal axis\nPolar: Angular axis", "Cartesian and Polar: Left ordinate",
                          "Cartesian and Polar: Right ordinate"};
  const char* titles[3] = {"x-Axis", "zL-Axis", "zR-Axis"};
  QWidget** pages[3] = {&Page_xAxis, &Page_zLAxis, &Page_zRAxis};
  for (size_t i = 0; i < 3; ++i) {
    auto* page = new QWidget();
    *pages[i] = page;
    auto* l = new QVBoxLayout(page);
    auto* f = new QGridLayout();
    Edit_Legend[i] = new TMTEdit();
    Edit_Legend[i]->setMinimumWidth(260);
    Combo_Units[i] = new QComboBox();
    Button_Auto[i] = new QPushButton(QStringLiteral("&Auto"));
    // Push buttons in a QDialog are autoDefault unless told otherwise; switched off here so that
    // Enter in the legend edit goes to OK instead of replacing the legend.
    Button_Auto[i]->setAutoDefault(false);
    f->addWidget(new QLabel(QStringLiteral("Legend")), 0, 0);
    f->addWidget(Edit_Legend[i], 0, 1, 1, 2);
    f->addWidget(new QLabel(QStringLiteral("Units")), 1, 0);
    f->addWidget(Combo_Units[i], 1, 1);
    f->addWidget(Button_Auto[i], 1, 2);
    l->addLayout(f);
    l->addWidget(new QLabel(QString::fromUtf8(notes[i])));
    // Only the two ordinates have a Bode type, so no hint label is made for index 0 and SetParam
    // touches just 1 and 2.
    if (i > 0) {
      Label_dBHint[i] = new QLabel(
          QStringLiteral("Note: Currently the fundamental unit is not visible because Bode-Type is set to dB-Level."));
      Label_dBHint[i]->setWordWrap(true);
      l->addWidget(Label_dBHint[i]);
    }
    l->addStretch();
    Pages->addTab(page, QString::fromUtf8(titles[i]));
    connect(Button_Auto[i], &QPushButton::clicked, this,
            [this, i] { Set_LegendEditFromUnitCombo(Combo_Units[i], Edit_Legend[i]); });
  }

  Page_Curves = new QWidget();
  {
    auto* l = new QVBoxLayout(Page_Curves);
    // Columns: 0 colour, 1 read-only status, 2 curve name, 3 legend. The numbers are used directly
    // throughout the form.
    Grid_Curves = new CurveLegendsTable(0, 4);
    Grid_Curves->verticalHeader()->hide();
    Grid_Curves->horizontalHeader()->setStretchLastSection(true);
    Grid_Curves->setColumnWidth(0, 60);
    Grid_Curves->setColumnWidth(1, 50);
    Grid_Curves->setColumnWidth(2, 90);
    Grid_Curves->setSelectionBehavior(QAbstractItemView::SelectItems);
    // AnyKeyPressed lets typing open the editor, which is why eventFilter has to catch + and -
    // before the table sees them.
    Grid_Curves->setEditTriggers(QAbstractItemView::DoubleClicked | QAbstractItemView::EditKeyPressed |
                                 QAbstractItemView::AnyKeyPressed);
    Grid_Curves->installEventFilter(this);
    Grid_Curves->setMinimumSize(420, 180);
    l->addWidget(Grid_Curves);
    auto* row = new QHBoxLayout();
    Check_Symbols = new QCheckBox(QStringLiteral("Show &symbols"));
    row->addWidget(Check_Symbols);
    row->addStretch();
    row->addWidget(new QLabel(QStringLiteral("Move (also +, - keys)")));
    Button_Up = new QToolButton();
    Button_Up->setArrowType(Qt::UpArrow);
    Button_Down = new QToolButton();
    Button_Down->setArrowType(Qt::DownArrow);
    row->addWidget(Button_Up);
    row->addWidget(Button_Down);
    Button_Renumber = new QPushButton(QStringLiteral("&Renumber..."));
    Button_Renumber->setAutoDefault(false);
    row->addWidget(Button_Renumber);
    l->addLayout(row);
    // The column reads the check box on each paint, so Check_Symbols has to exist before it is
    // created here.
    FLegendColorListLink = new TCurveLegendColorColumn(this, FGraph, Check_Symbols);
    Grid_Curves->setItemDelegateForColumn(0, FLegendColorListLink);
    // Toggling the box changes no cell data, so the table would not repaint the samples by itself.
    connect(Check_Symbols, &QCheckBox::toggled, Grid_Curves->viewport(), [this] { Grid_Curves->viewport()->update(); });
    connect(Button_Up, &QToolButton::clicked, this, [this] { Move_Up(); });
    connect(Button_Down, &QToolButton::clicked, this, [this] { Move_Down(); });
    connect(Button_Renumber, &QPushButton::clicked, this, [this] { Renumber(); });
  }
  Pages->addTab(Page_Curves, QStringLiteral("Curves"));

  auto* buttons = new QHBoxLayout();
  buttons->addStretch();
  Button_OK = new QPushButton(QStringLiteral("&OK"));
  Button_Cancel = new QPushButton(QStringLiteral("&Cancel"));
  auto* help = new QPushButton(QStringLiteral("Help"));
  for (QPushButton* b : {Button_OK, Button_Cancel, help}) buttons->addWidget(b);
  help->setAutoDefault(false);
  Button_Cancel->setAutoDefault(false);
  main->addLayout(buttons);
  connect(Button_OK, &QPushButton::clicked, this, [this] { accept(); });
  connect(Button_Cancel, &QPushButton::clicked, this, [this] { reject(); });
  connect(help, &QPushButton::clicked, this, [this] { ShowHelp(); });
}

// Only stores the list. The curves are not owned and must live until GetParam has run. An empty
// list still counts as a list and shows the page without rows.
void TForm_CurveLegends::Set_LegendCurves(std::vector<TCurveDataGraph*> aCurves, int32_t aCurrentIndex) {
  FLegendCurves = std::move(aCurves);
  FCurrentIndex = aCurrentIndex;
  FHasLegendList = true;
}

// Finds the curve through the pointer in the first cell rather than by position in FLegendCurves,
// which no longer matches the rows once one was moved.
TCurveDataGraph* TForm_CurveLegends::RowCurve(int32_t aRow) const {
  const QTableWidgetItem* item = Grid_Curves->item(aRow, 0);
  return item != nullptr ? static_cast<TCurveDataGraph*>(item->data(kRowCurveRole).value<void*>()) : nullptr;
}

void TForm_CurveLegends::Fill_Table() {
  Grid_Curves->setHorizontalHeaderLabels(
      {QString(), QString(), FShowCurvenames ? QStringLiteral("Name") : QString(), QStringLiteral("Legend")});
  Grid_Curves->setRowCount(static_cast<int>(FLegendCurves.size()));
  // True only when both ordinates carry values.
  const bool withLoc = FGraph->HasValuesLeft(false) && FGraph->HasValuesRight(false);
  const QBrush fixed = palette().brush(QPalette::Button);
  for (size_t r = 0; r < FLegendCurves.size(); ++r) {
    TCurveDataGraph* cd = FLegendCurves[r];
    const int row = static_cast<int>(r);
    auto* color = NewCell(std::to_string(cd->ColorIndex()), true);
    color->setData(kRowCurveRole, QVariant::fromValue(static_cast<void*>(cd)));
    Grid_Curves->setItem(row, 0, color);
    std::string s1, s2, s3;
    cd->FormatGraphLegend(withLoc, false, false, s1, s2, s3);
    auto* status = NewCell(QString::fromStdString(s1).trimmed().toStdString(), false);
    status->setToolTip(QString::fromStdString(cd->FormatGraphLegend_Hint()));
    Grid_Curves->setItem(row, 1, status);
    // Without names the column stays, empty and read-only, so the legend keeps its index 3.
    Grid_Curves->setItem(row, 2, NewCell(FShowCurvenames ? cd->Curvename() : std::string(), FShowCurvenames));
    const bool system = cd->IsSystemCurve();
    auto* legend = NewCell(cd->LegendStr(), !system);
    if (system) legend->setBackground(fixed);
    Grid_Curves->setItem(row, 3, legend);
  }
  // An index outside the rows, such as -1, selects nothing.
  if (FCurrentIndex >= 0 && FCurrentIndex < Grid_Curves->rowCount()) Grid_Curves->setCurrentCell(FCurrentIndex, 3);
  Button_Renumber->setVisible(FShowCurvenames);
}

// Loads the graph into the widgets and picks the first page. FIsInternal is set meanwhile because
// showing tabs and switching pages emit currentChanged, which would overwrite the remembered page
// before it is read.
void TForm_CurveLegends::SetParam() {
  FIsInternal = true;
  if (FGraph->HasGraphCaption()) {
    FLoadedCaption = FGraph->GraphCaption();
    Edit_Caption->setText(QString::fromStdString(FLoadedCaption));
  }
  for (size_t i = 0; i < 3; ++i) {
    const TGraphLegendFormatRec f = FGraph->Get_LegendFormat(kLegendAxes[i], true);
    Select_UnitTypeInCombo(f.DeciUnits.U, Combo_Units[i]);
    // Kept so that GetParam can recognise an untouched legend.
    FLoadedLegends[i] = f.LegendStr;
    Edit_Legend[i]->setText(QString::fromStdString(f.LegendStr));
  }
  if (FHasLegendList) {
    Fill_Table();
    Check_Symbols->setChecked(FGraph->StyleLayout().FCurves.HaveSymbols);
  }
  Pages->setTabVisible(kLegendsPageCurves, FHasLegendList);
  const auto isLevel = [](TBodeTypes b) { return b == btLevel || b == btLevelPhase; };
  Label_dBHint[1]->setVisible(isLevel(FGraph->zLBodeType()));
  Label_dBHint[2]->setVisible(isLevel(FGraph->zRBodeType()));
  // The remembered page applies when the legend type names no page, and for a curve legend when
  // there is no curve list.
  int page = gCurveLegendsLastPage;
  switch (FLegendType) {
    case TGraphLegendItemTypes::glt_xAxis:
      page = kLegendsPageX;
      break;
    case TGraphLegendItemTypes::glt_yAxis:
    case TGraphLegendItemTypes::glt_zRAxis:
      page = kLegendsPageZR;
      break;
    case TGraphLegendItemTypes::glt_zLAxis:
    case TGraphLegendItemTypes::glt_zAxis:
      page = kLegendsPageZL;
      break;
    case TGraphLegendItemTypes::glt_Curve:
      if (FHasLegendList) page = kLegendsPageCurves;
      break;
    default:
      break;
  }
  // The remembered page may be hidden for this graph: 0 when it has no caption, or 4 when no curve
  // list was given. The x-axis page is never hidden and serves instead.
  if (!Pages->isTabVisible(page)) page = kLegendsPageX;
  Pages->setCurrentIndex(page);
  FIsInternal = false;
  // Called by hand because the signal was ignored above, and none is emitted if the page was
  // already current; the default button and the focus depend on it.
  Page_Changed(page);
  if (page >= kLegendsPageX && page <= kLegendsPageZR)
    Edit_Legend[static_cast<size_t>(page - kLegendsPageX)]->setFocus();
}

void TForm_CurveLegends::Page_Changed(int aIndex) {
  if (FIsInternal) return;
  gCurveLegendsLastPage = aIndex;
  const bool curves = aIndex == kLegendsPageCurves;
  // Enter edits the table on the "Curves" page, so OK is not the default button there.
  Button_OK->setDefault(!curves);
  // Clearing the default alone is not enough: QDialog can make an autoDefault button the default
  // again, for instance when it receives the focus.
  Button_OK->setAutoDefault(!curves);
  if (curves) {
    // The +, - and Enter keys reach eventFilter only while the table has the focus.
    Grid_Curves->setFocus();
    Grid_Curves->viewport()->update();
  } else if (aIndex == kLegendsPageGraph) {
    Edit_Caption->setFocus();
  }
}

// Writes the widgets back to the graph and its curves; called only after OK.
void TForm_CurveLegends::GetParam() {
  if (FGraph->HasGraphCaption() && Edit_Caption->text().toStdString() != FLoadedCaption)
    FGraph->SetGraphCaption(Trimmed(Edit_Caption->text()));
  for (size_t i = 0; i < 3; ++i) {
    // Starts from the graph's current format and replaces only unit and legend, so its other
    // fields survive.
    TGraphLegendFormatRec f = FGraph->Get_LegendFormat(kLegendAxes[i], false);
    f.DeciUnits.U = Get_ComboUnitType(Combo_Units[i]);
    // A legend left as loaded keeps its stored form (a fixed legend its closing CR LF).
    if (Edit_Legend[i]->text().toStdString() != FLoadedLegends[i]) f.LegendStr = Trimmed(Edit_Legend[i]->text());
    FGraph->Set_LegendFormat(kLegendAxes[i], f);
  }
  if (!FHasLegendList) return;
  if (IsEditing()) Grid_Curves->setCurrentItem(nullptr);  // closes the editor, committing its text
  for (int row = 0; row < Grid_Curves->rowCount(); ++row) {
    TCurveDataGraph* cd = RowCurve(row);
    if (cd == nullptr) continue;
    cd->SetColorIndex(
        Normalize_CurveColorIndex(CurveColorIndexOfText(Grid_Curves->item(row, 0)->text().toStdString())));
    // The row order becomes the curve order, counted from 1: the curve in the third row gets 3.
    cd->SortingIndex = row + 1;
    if (FShowCurvenames && CellChanged(Grid_Curves->item(row, 2)))
      cd->SetCurvename(Trimmed(Grid_Curves->item(row, 2)->text()));
    if (!cd->IsSystemCurve() && CellChanged(Grid_Curves->item(row, 3)))
      cd->SetUserLegendStr(Trimmed(Grid_Curves->item(row, 3)->text()));
  }
  FGraph->StyleLayout().FCurves.HaveSymbols = Check_Symbols->isChecked();
}

// ---------------------------------------------------------------------------------------------------------------
// Table

bool TForm_CurveLegends::IsEditing() const { return static_cast<const CurveLegendsTable*>(Grid_Curves)->Editing(); }

// Handles keys before the table does. While a cell is being edited they pass through, so + and -
// can be typed into names and legends.
bool TForm_CurveLegends::eventFilter(QObject* aObject, QEvent* aEvent) {
  if (aObject == Grid_Curves && aEvent->type() == QEvent::KeyPress && !IsEditing()) {
    auto* k = static_cast<QKeyEvent*>(aEvent);
    if (k->key() == Qt::Key_Plus) {
      Move_Up();
      return true;
    }
    if (k->key() == Qt::Key_Minus) {
      Move_Down();
      return true;
    }
    if ((k->key() == Qt::Key_Return || k->key() == Qt::Key_Enter) && Grid_Curves->currentIndex().isValid()) {
      // Enter is consumed even if the cell is read-only and no editor opens.
      Grid_Curves->edit(Grid_Curves->currentIndex());
      return true;
    }
  }
  return TForm_HelpBase::eventFilter(aObject, aEvent);
}

// Moves the selection by one row as a single block from its topmost to its bottommost row; with
// rows 2 and 4 selected, row 3 moves along. Nothing happens without a selection or when the block
// already touches the edge.
void TForm_CurveLegends::Move_Rows(bool aUp) {
  const QList<QTableWidgetSelectionRange> ranges = Grid_Curves->selectedRanges();
  if (ranges.isEmpty()) return;
  int top = ranges.front().topRow();
  int bottom = ranges.front().bottomRow();
  for (const QTableWidgetSelectionRange& r : ranges) {
    top = std::min(top, r.topRow());
    bottom = std::max(bottom, r.bottomRow());
  }
  if (aUp ? top <= 0 : bottom >= Grid_Curves->rowCount() - 1) return;
  // Commits an open editor before its item is taken out of the table. The block was determined
  // earlier because this resets the current cell.
  if (IsEditing()) Grid_Curves->setCurrentItem(nullptr);
  const int cols = Grid_Curves->columnCount();
  // No cell is current after the editor was closed above; the legend column is used then.
  const int current = Grid_Curves->currentColumn() < 0 ? 3 : Grid_Curves->currentColumn();
  // Whole rows: take the block and the row to pass, put them back in the new order.
  const int first = aUp ? top - 1 : top;
  // Rows 2 to 4 moving up take rows 1 to 4, and the rotation turns 1,2,3,4 into 2,3,4,1. Moving
  // down takes rows 2 to 5 and yields 5,2,3,4.
  const int last = aUp ? bottom : bottom + 1;
  std::vector<std::vector<QTableWidgetItem*>> rows;
  for (int r = first; r <= last; ++r) {
    std::vector<QTableWidgetItem*> items;
    // takeItem passes ownership to this function until setItem returns it, so there must be no
    // early exit in between. Moving the items themselves keeps curve pointer, loaded text, flags
    // and tooltip with the row.
    for (int c = 0; c < cols; ++c) items.push_back(Grid_Curves->takeItem(r, c));
    rows.push_back(std::move(items));
  }
  if (aUp)
    std::rotate(rows.begin(), rows.begin() + 1, rows.end());
  else
    std::rotate(rows.begin(), rows.end() - 1, rows.end());
  for (int r = first; r <= last; ++r)
    for (int c = 0; c < cols; ++c)
      Grid_Curves->setItem(r, c, rows[static_cast<size_t>(r - first)][static_cast<size_t>(c)]);
  const int shift = aUp ? -1 : 1;
  Grid_Curves->clearSelection();
  Grid_Curves->setCurrentCell(top + shift, current);
  // Set after setCurrentCell, which would otherwise reduce the selection to one cell; with the
  // block selected again, the next key press moves it further.
  Grid_Curves->setRangeSelected(QTableWidgetSelectionRange(top + shift, 0, bottom + shift, cols - 1), true);
}

void TForm_CurveLegends::Move_Up() { Move_Rows(true); }
void TForm_CurveLegends::Move_Down() { Move_Rows(false); }

// Names the rows in their present order, continuing from the name in the first row. Only cell
// texts change here; the curves are renamed by GetParam.
void TForm_CurveLegends::Renumber() {
  if (!FShowCurvenames || Grid_Curves->rowCount() == 0) return;
  // Committed first so that a name still being typed in the first row counts as the start.
  if (IsEditing()) Grid_Curves->setCurrentItem(nullptr);
  if (!Confirm_OkCancel("Are you sure to renumber curves?")) return;
  const std::vector<std::string> names =
      Renumber_CurveNames(Trimmed(Grid_Curves->item(0, 2)->text()), Grid_Curves->rowCount());
  for (int r = 0; r < Grid_Curves->rowCount(); ++r)
    Grid_Curves->item(r, 2)->setText(QString::fromStdString(names[static_cast<size_t>(r)]));
}

// ---------------------------------------------------------------------------------------------------------------
// Entry

bool Execute_CurveLegendsDialog(TWGraph_Curves& aGraph,
                                TGraphLegendItemTypes aLegendType,
                                QWidget* aPlaceControl,
                                int32_t aPlaceMode) {
  // Returns true only if the user pressed OK and the values were applied; a graph that suppresses
  // dialogs gives false like a cancelled one.
  if (aGraph.NoDialogs()) return false;
  auto form = std::make_unique<TForm_CurveLegends>(&aGraph, aLegendType, &aGraph);
  form->SetParam();
  Place_FormNextToControl(aPlaceControl != nullptr ? aPlaceControl : &aGraph, form.get(), aPlaceMode);
  if (form->exec() != QDialog::Accepted) return false;
  form->GetParam();
  // Comes after GetParam, so the handler already finds the new sorting indices, names and colours
  // in the curves.
  if (form->HasLegendList() && aGraph.FOnCurveLegendChanged) aGraph.FOnCurveLegendChanged(&aGraph);
  aGraph.UpdateGraph(TGraphAxisSet{});
  aGraph.Set_Modified();
  return true;
}
