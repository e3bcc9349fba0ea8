/*
 * Edits the parameters of a graph's curves in a table and their top and front directions on a
 * second page. Set_Param copies the records out of the curves into FParams, the actions work on
 * these copies, and Apply_OK writes them back and updates the graph. FParams[i] belongs to FCDs[i]
 * and to table row i, and this pairing decides which curve receives which record. Actions that
 * compute with the numbers call Check_Apply first, because typed cells and edits reach FParams
 * only there. FIsInternal marks changes made by the code itself, so they do not count as user
 * input.
 */
#include "XG_CurveParam_Editor.h"

#include <QActionGroup>
#include <QApplication>
#include <QGridLayout>
#include <QGroupBox>
#include <QHBoxLayout>
#include <QHeaderView>
#include <QImage>
#include <QKeyEvent>
#include <QMenuBar>
#include <QPixmap>
#include <QVBoxLayout>

#include <algorithm>
#include <cmath>
#include <numeric>

#include "FileRecentMenu.h"
#include "MTNEdit.h"
#include "MessageBoxes.h"
#include "Paths.h"
#include "PrivateMessages.h"
#include "QtCanvas.h"
#include "W_Files.h"
#include "W_IniFiles.h"
#include "W_Math2.h"
#include "W_Procs_Window.h"
#include "W_Strings.h"
#include "XG_CurveDataGraph.h"
#include "XG_CurveDataListGraph.h"
#include "XG_CurveParamFiles.h"
#include "XG_CurveParam_SmallForms.h"
#include "XG_Graph_Contour.h"
#include "XG_Graph_Curves.h"

namespace xg_param_editor {

// Remembered for the program run.
int32_t gParamPage = TForm_Param::kPageParams;
// Set by the destructor and read by Set_Param, so the next dialog of the same program run opens
// with the same date column and, through gParamPage, on the same page.
bool gShowDates = false;

// Section and key of the stored folder, used for both reading and writing. The section also forms
// the start of the recent menu's group name, so changing it would lose sight of stored folders and
// lists.
constexpr char kIniSection[] = "Graphs";
constexpr char kIniFolderKey[] = "CurveParamDir";

using P = TCurveParamTypes;

// A double can need 17 digits, so 15 may drop the last bits. This is why Apply_Entries reads the
// cells back only after a user edit: untouched values keep their full precision.
std::string NumberText(double v) { return FloatToStr_General(v, 15); }

// The texts follow the component order x, y, z of T3Vector, which is also the order of table
// columns 1 to 3. Spherical coordinates are the default case.
std::array<const char*, 3> Headers(TCoordSystemTypes s) {
  switch (s) {
    case gcs_Cartesian:
      return {"X", "Y", "Z"};
    case gcs_Cylindrical:
      return {"Axial position", "Radial position", "Angle"};
    default:
      return {"Distance", "Polar angle", "Axial angle"};
  }
}

std::array<const char*, 3> SourceLabels(TCoordSystemTypes s) {
  switch (s) {
    case gcs_Cartesian:
      return {"x", "y", "z"};
    case gcs_Cylindrical:
      return {"Axial position", "Radial", "Angle"};
    default:
      return {"Distance", "Polar angle", "Axial angle"};
  }
}

// Index 0 is x, 1 is y and any other value z. The first form returns a reference so that
// Apply_Entries can assign through it.
double& Component(T3Vector& v, int32_t i) { return i == 0 ? v.x : (i == 1 ? v.y : v.z); }
double Component(const T3Vector& v, int32_t i) { return i == 0 ? v.x : (i == 1 ? v.y : v.z); }

// The table with access to its editing state.
class ParamGrid : public QTableWidget {
 public:
  explicit ParamGrid(QWidget* aParent) : QTableWidget(aParent) {}
  // The view's state is a protected member in Qt, so asking for it takes a derived class.
  bool IsEditing() const { return state() == EditingState; }
  // Takes an open cell editor's text into its cell and closes the editor.
  void CommitEdit() {
    if (!IsEditing()) return;
    QWidget* editor = QApplication::focusWidget();
    // The open editor is found through the keyboard focus. If the focus is outside the table
    // nothing is committed, which keeps an edit of the source page from being taken for a cell
    // editor.
    if (editor == nullptr || !isAncestorOf(editor)) return;
    // Committing changes the item, and the itemChanged handler then sets FGridParamsEdited.
    // Without that flag, Apply_Entries would ignore the text just taken over.
    commitData(editor);
    closeEditor(editor, QAbstractItemDelegate::NoHint);
  }
};

// The static cast holds because Create_Controls makes Grid a ParamGrid. Another table class there
// would make this cast invalid.
ParamGrid* AsParamGrid(QTableWidget* aGrid) { return static_cast<ParamGrid*>(aGrid); }

// A null pointer or a curve that is not a TCurveDataGraph gives an empty name.
std::string CurveName(const TCurveDataBase* cd) {
  if (const auto* g = dynamic_cast<const TCurveDataGraph*>(cd)) return g->GetLegendStr();
  return {};
}

}  // namespace xg_param_editor

// Without an owner the graph itself becomes the parent. FContour is null for graphs that are not
// contour graphs, and the later methods branch on that. The curves are not loaded here: the caller
// has to run Set_Param before showing the dialog.
TForm_Param::TForm_Param(QWidget* aOwner, TWGraph_Base& aGraph)
    : TForm_HelpBase(aOwner != nullptr ? aOwner : &aGraph), FGraph(aGraph) {
  FContour = dynamic_cast<TWGraph_Contour*>(&aGraph);
  setWindowTitle(QStringLiteral("Curve Parameters"));
  SetHelpContext(kParamEditorHelpContext);
  Create_Controls();
  FRecentMenu = new TWFileRecentMenu2(this);
  FRecentMenu->SetNumFiles1(10);
  FRecentMenu->SetNumFiles2(0);
  FRecentMenu->SetNumFolders(5);
  FRecentMenu->SetIniFilenameGroups(std::string(xg_param_editor::kIniSection) + "_ParamFiles");
  // Needs Menu_File, which Create_Menus makes at the end of Create_Controls, so the controls must
  // be built before the recent menu.
  FRecentMenu->SetFileMenu(Menu_File);
  FRecentMenu->SetOnFileOpen1(
      [this](TObject*, const std::string& aName, std::string& aNewName) { return Open_Recent(aName, aNewName); });
  resize(800, 440);
}

// The page and the date box are kept for the program run, the folder and the recent lists go to
// the settings file. The child widgets still exist here, since Qt deletes them after this body.
TForm_Param::~TForm_Param() {
  xg_param_editor::gParamPage = PageControl->currentIndex();
  xg_param_editor::gShowDates = CheckBox_Date->isChecked();
  Write_Settings();
}

void TForm_Param::Create_Controls() {
  auto* root = new QVBoxLayout(this);
  MenuBar = new QMenuBar(this);
  root->setMenuBar(MenuBar);
  PageControl = new QTabWidget(this);
  PageControl->setTabPosition(QTabWidget::South);
  root->addWidget(PageControl, 1);

  auto* params = new QWidget(PageControl);
  auto* paramsLayout = new QVBoxLayout(params);
  Grid = new xg_param_editor::ParamGrid(params);
  Grid->setColumnCount(6);
  Grid->horizontalHeader()->setStretchLastSection(true);
  Grid->verticalHeader()->hide();
  // Double-click is left out of the edit triggers because it opens the range dialog for the
  // column.
  Grid->setEditTriggers(QAbstractItemView::SelectedClicked | QAbstractItemView::EditKeyPressed |
                        QAbstractItemView::AnyKeyPressed);
  // Both objects are filtered because the events arrive at different places: key presses at the
  // table, size changes at its viewport.
  Grid->installEventFilter(this);
  Grid->viewport()->installEventFilter(this);
  // The context menu consists of the actions added to the table, which Create_Menus does at its
  // end.
  Grid->setContextMenuPolicy(Qt::ActionsContextMenu);
  paramsLayout->addWidget(Grid, 1);
  paramsLayout->addWidget(new QLabel(QStringLiteral("Click header to open Range-Dialog"), params));
  PageControl->addTab(params, QStringLiteral("Parameters"));
  connect(Grid, &QTableWidget::itemChanged, this, [this](QTableWidgetItem*) {
    // The fill methods raise FIsInternal while they create items, so the flag is set by changes of
    // the user and not by loading.
    if (!FIsInternal) FGridParamsEdited = true;
  });
  connect(Grid->horizontalHeader(), &QHeaderView::sectionClicked, this, [this](int c) {
    // Columns 1 to 5 hold numbers. The curve name in column 0 and the date in column 6 have no
    // range to edit.
    if (c >= 1 && c <= 5) {
      Grid->viewport()->update();
      Action_EditRange(c);
    }
  });
  connect(Grid, &QTableWidget::cellDoubleClicked, this, [this](int, int c) {
    if (c >= 1 && c <= 5) Action_EditRange(c);
  });
  connect(Grid, &QTableWidget::itemSelectionChanged, this, [this] { Post_LegendRefresh(); });

  auto* source = new QWidget(PageControl);
  auto* sourceLayout = new QVBoxLayout(source);
  Label_System = new QLabel(source);
  sourceLayout->addWidget(Label_System);
  auto* groups = new QHBoxLayout();
  // The first pass builds the top direction, the second the front direction. Their captions, units
  // and limits are set later by Setup_SourceEdits, since they depend on the coordinate system.
  for (int32_t g = 0; g < 2; ++g) {
    auto* box = new QGroupBox(g == 0 ? QStringLiteral("Top direction") : QStringLiteral("Front direction"), source);
    auto* grid = new QGridLayout(box);
    for (int32_t i = 0; i < 3; ++i) {
      auto* caption = new QLabel(box);
      auto* edit = new TMTNEdit(box);
      auto* unit = new QLabel(box);
      caption->setBuddy(edit);
      edit->SetAA_CaptionLabel(caption);
      edit->SetAA_UnitLabel(unit);
      grid->addWidget(caption, i, 0);
      grid->addWidget(edit, i, 1);
      grid->addWidget(unit, i, 2);
      (g == 0 ? Label_Top : Label_Front)[static_cast<std::size_t>(i)] = caption;
      (g == 0 ? NEd_Top : NEd_Front)[static_cast<std::size_t>(i)] = edit;
    }
    groups->addWidget(box);
  }
  sourceLayout->addLayout(groups);
  sourceLayout->addStretch();
  PageControl->addTab(source, QStringLiteral("Source"));

  // The strip: a caption on contour graphs, the selected curve's legend sample on curves graphs.
  Label_Legend = new QLabel(this);
  Label_Legend->setFixedHeight(24);
  Label_Legend->setAutoFillBackground(true);
  root->addWidget(Label_Legend);

  auto* bar = new QHBoxLayout();
  Label_NumCurves = new QLabel(QStringLiteral("Num curves: "), this);
  CheckBox_Rms = new QCheckBox(QStringLiteral("Driving is &rms"), this);
  CheckBox_Date = new QCheckBox(QStringLiteral("Show &date"), this);
  Button_OK = new QPushButton(QStringLiteral("OK"), this);
  Button_Cancel = new QPushButton(QStringLiteral("&Cancel"), this);
  Button_Help = new QPushButton(QStringLiteral("Help"), this);
  bar->addWidget(Label_NumCurves);
  bar->addWidget(CheckBox_Rms);
  bar->addWidget(CheckBox_Date);
  bar->addStretch();
  bar->addWidget(Button_OK);
  bar->addWidget(Button_Cancel);
  bar->addWidget(Button_Help);
  root->addLayout(bar);
  connect(Button_OK, &QPushButton::clicked, this, [this] {
    // The dialog closes only when the entries were accepted and written. Otherwise it stays open
    // with the user's input.
    if (Apply_OK()) accept();
  });
  connect(Button_Cancel, &QPushButton::clicked, this, [this] { reject(); });
  connect(Button_Help, &QPushButton::clicked, this, [this] { ShowHelp(); });
  connect(CheckBox_Rms, &QCheckBox::clicked, this, [this] {
    if (FIsInternal) return;
    // With mixed flags the box is partially checked, and Qt moves it to checked on the next click,
    // so one click makes the curves rms. After that the box has two states again and the value is
    // written to all records.
    const bool rms = CheckBox_Rms->checkState() != Qt::Unchecked;
    CheckBox_Rms->setTristate(false);
    CheckBox_Rms->setChecked(rms);
    for (TCurveExtParamRec& r : FParams) r.DrvIsRms = rms;
  });
  connect(CheckBox_Date, &QCheckBox::toggled, this, [this](bool) {
    if (FIsInternal) return;
    // The date column cannot be hidden while the date is the y axis. Checking the box again emits
    // toggled once more, and that nested call sets up the headers, so this one can return.
    if (FParamAsYAxis == TCurveParamTypes::cpy_Date && !CheckBox_Date->isChecked()) {
      CheckBox_Date->setChecked(true);
      return;
    }
    // Must come before Fill_Dates, which does nothing while the date column is missing.
    Setup_Headers();
    Fill_Dates();
  });
  Create_Menus();
}

void TForm_Param::Create_Menus() {
  Menu_File = MenuBar->addMenu(QStringLiteral("&File"));
  QAction* open = Menu_File->addAction(QStringLiteral("&Open..."), this, [this] { Action_Open(); });
  open->setShortcut(QKeySequence(Qt::CTRL | Qt::Key_O));
  QAction* save = Menu_File->addAction(QStringLiteral("&Save..."), this, [this] { Action_Save(); });
  save->setShortcut(QKeySequence(Qt::CTRL | Qt::Key_S));
  Menu_File->addAction(QStringLiteral("&Close"), this, [this] { reject(); });
  Menu_File->addSeparator();

  QMenu* edit = MenuBar->addMenu(QStringLiteral("&Edit"));
  QAction* perpetuate = edit->addAction(QStringLiteral("&Perpetuate value"), this, [this] { Action_Perpetuate(); });
  QAction* range = edit->addAction(QStringLiteral("Edit &range..."), this, [this] { Action_EditRange(); });
  QAction* swap = edit->addAction(QStringLiteral("Swap to &polar..."), this, [this] { Action_SwapPolar(); });
  swap->setToolTip(QStringLiteral("Copies axial angles to the polar coordinate"));

  QMenu* control = MenuBar->addMenu(QStringLiteral("&Control"));
  QAction* assign = control->addAction(QStringLiteral("Assign to y-axis"), this, [this] { Action_AssignYAxis(); });
  QMenu* systems = control->addMenu(QStringLiteral("Change coordinate system"));
  auto* group = new QActionGroup(this);
  // The index is cast to TCoordSystemTypes, both here and where the check marks are set, so the
  // names must stay in the order of that enum.
  const std::array<const char*, 3> names{"&Cartesian", "&Spherical", "C&ylindrical"};
  for (int32_t i = 0; i < 3; ++i) {
    QAction* a = systems->addAction(QString::fromUtf8(names[static_cast<std::size_t>(i)]), this,
                                    [this, i] { Action_CoordSystem(static_cast<TCoordSystemTypes>(i)); });
    a->setCheckable(true);
    // An action group is exclusive by default, so checking one system unchecks the others.
    group->addAction(a);
    Action_System[static_cast<std::size_t>(i)] = a;
  }
  QAction* asc = control->addAction(QStringLiteral("Sort &ascending"), this, [this] { Action_Sort(false); });
  QAction* desc = control->addAction(QStringLiteral("Sort &descending"), this, [this] { Action_Sort(true); });
  QAction* up = control->addAction(QStringLiteral("Move &up (+)"), this, [this] { Action_Move(true); });
  QAction* down = control->addAction(QStringLiteral("Move &down (-)"), this, [this] { Action_Move(false); });
  // The same actions serve the main menu and the table's context menu, where they appear in the
  // order they are added here.
  for (QAction* a : {range, perpetuate, assign}) Grid->addAction(a);
  for (QAction* a : Action_System) Grid->addAction(a);
  for (QAction* a : {asc, desc, up, down}) Grid->addAction(a);
}

// ---------------------------------------------------------------------------------------------------------------
// Opening and filling

void TForm_Param::Set_Param() {
  // Stays internal until the table, source page and boxes are filled, so none of this counts as an
  // edit. The legend refresh is posted after the flag is cleared, since Post_LegendRefresh does
  // nothing while it is set.
  FIsInternal = true;
  FCDs.clear();
  FGraph.Get_AllCurves(FCDs);
  FNumParams = static_cast<int32_t>(FCDs.size());
  FParams.clear();
  if (FNumParams == 0) {
    Grid->setRowCount(0);
    Setup_Headers();
  } else {
    for (const TCurveDataBase* cd : FCDs) FParams.push_back(cd->ExtParam);
    // The first curve decides the coordinate system and the y-axis parameter for the whole dialog.
    // Records in another system are converted to it.
    FCoordSystem = FParams.front().CoordType;
    FParamAsYAxis = FParams.front().AsYAxis;
    // Conversion has to precede sorting, because values can be compared only once they are in one
    // system.
    Convert_ToSystem();
    Sort_ByYAxis();
    CheckBox_Date->setChecked(xg_param_editor::gShowDates || FParamAsYAxis == TCurveParamTypes::cpy_Date);
    // The headers come first because they fix the number of columns. Their call to Fill_Values
    // returns early while the row count does not match yet; Fill_Names sets it, and the values are
    // filled at the end.
    Setup_Headers();
    Fill_Names();
    Fill_Dates();
    Fill_Values();
  }
  Setup_SourceEdits();
  Fill_Source();
  for (std::size_t i = 0; i < 3; ++i) Action_System[i]->setChecked(static_cast<int32_t>(i) == FCoordSystem);
  Label_NumCurves->setText(QStringLiteral("Num curves: %1").arg(FNumParams));
  Read_Settings();
  Enable_CheckBoxes();
  PageControl->setCurrentIndex(xg_param_editor::gParamPage);
  if (xg_param_editor::gParamPage == kPageParams) Grid->setFocus();
  FIsInternal = false;
  Post_LegendRefresh();
}

void TForm_Param::Enable_CheckBoxes() {
  CheckBox_Rms->setEnabled(FNumParams > 0);
  CheckBox_Date->setEnabled(FParamAsYAxis != TCurveParamTypes::cpy_Date);
}

void TForm_Param::Convert_ToSystem() {
  for (TCurveExtParamRec& r : FParams) {
    // A record already in the target system is left alone, so its numbers are not touched by a
    // needless conversion.
    if (r.CoordType != FCoordSystem) {
      r.Coord = Convert_CoordSystem(r.CoordType, FCoordSystem, r.Coord, true);
      r.CoordTop = Convert_CoordSystem(r.CoordType, FCoordSystem, r.CoordTop, true);
      r.CoordFront = Convert_CoordSystem(r.CoordType, FCoordSystem, r.CoordFront, true);
    }
    r.CoordType = FCoordSystem;
  }
  Setup_RmsBox();
}

// Shows the common rms flag, or the partial state when the records differ. Action_Save tests for
// that partial state and refuses to save. With no records the box is unchecked, and front is not
// called.
void TForm_Param::Setup_RmsBox() {
  const bool wasInternal = FIsInternal;
  FIsInternal = true;
  bool differ = false;
  for (const TCurveExtParamRec& r : FParams) differ = differ || r.DrvIsRms != FParams.front().DrvIsRms;
  CheckBox_Rms->setTristate(differ);
  if (differ) {
    CheckBox_Rms->setCheckState(Qt::PartiallyChecked);
  } else {
    CheckBox_Rms->setChecked(!FParams.empty() && FParams.front().DrvIsRms);
  }
  FIsInternal = wasInternal;
}

// Sorts an index list and then rebuilds FParams and FCDs from it, so a curve stays with its
// record. For the values 30, 10, 20 the order becomes 1, 2, 0 and the rows read 10, 20, 30. Rows
// with equal values keep their order, as the sort is stable.
void TForm_Param::Sort_ByYAxis() {
  if (FNumParams < 2) return;
  const TCurveParamTypes p = FParamAsYAxis;
  bool ascending = true;
  for (int32_t i = 1; i < FNumParams && ascending; ++i)
    ascending = FParams[static_cast<std::size_t>(i - 1)].Params(p) <= FParams[static_cast<std::size_t>(i)].Params(p);
  if (ascending) return;
  std::vector<std::size_t> order(FParams.size());
  std::iota(order.begin(), order.end(), 0);
  std::stable_sort(order.begin(), order.end(),
                   [&](std::size_t a, std::size_t b) { return FParams[a].Params(p) < FParams[b].Params(p); });
  TCurveExtParamVector params;
  std::vector<TCurveDataBase*> cds;
  for (std::size_t i : order) {
    params.push_back(FParams[i]);
    cds.push_back(FCDs[i]);
  }
  FParams = std::move(params);
  FCDs = std::move(cds);
}

// Rebuilds the header items for the current system and for the column count given by the date box.
// It ends with Fill_Values, which rewrites the number cells from FParams.
void TForm_Param::Setup_Headers() {
  const bool wasInternal = FIsInternal;
  FIsInternal = true;
  const bool dates = CheckBox_Date->isChecked();
  Grid->setColumnCount(dates ? 7 : 6);
  const auto h = xg_param_editor::Headers(FCoordSystem);
  const std::array<QString, 7> texts{QStringLiteral("Curve"), QString::fromUtf8(h[0]),   QString::fromUtf8(h[1]),
                                     QString::fromUtf8(h[2]), QStringLiteral("Driving"), QStringLiteral("Parameter"),
                                     QStringLiteral("Date")};
  const std::array<QColor, 7> colors{Qt::black,         Qt::black,         Qt::black, Qt::black,
                                     QColor(128, 0, 0), QColor(0, 0, 128), Qt::gray};
  for (int32_t c = 0; c < Grid->columnCount(); ++c) {
    auto* item = new QTableWidgetItem(texts.at(static_cast<std::size_t>(c)));
    item->setForeground(colors.at(static_cast<std::size_t>(c)));
    Grid->setHorizontalHeaderItem(c, item);
  }
  Resize_Columns();
  Fill_Values();
  FIsInternal = wasInternal;
}

void TForm_Param::Resize_Columns() {
  // Scales widths to the visible area. At 763 pixels the factor is 1: five columns of 90 take 450
  // and leave 313 for the name, or 153 with the 160 pixel date column.
  const double f = (Grid->viewport()->width() - 3) / 760.0;
  int32_t used = 0;
  for (int32_t c = 1; c <= 5; ++c) {
    // The width is read back after setting it, so the name column is computed from the width the
    // header accepted.
    Grid->setColumnWidth(c, static_cast<int>(std::lround(90 * f)));
    used += Grid->columnWidth(c);
  }
  if (Grid->columnCount() > 6) {
    Grid->setColumnWidth(kColDate, static_cast<int>(std::lround(160 * f)));
    used += Grid->columnWidth(kColDate);
  }
  Grid->setColumnWidth(kColName, std::max(40, Grid->viewport()->width() - used));
}

void TForm_Param::resizeEvent(QResizeEvent* aEvent) {
  TForm_HelpBase::resizeEvent(aEvent);
  Resize_Columns();
  Post_LegendRefresh();  // the legend picture fills the strip's new width
}

// Names come from FCDs, not from FParams. After a sort or a move of curves this call alone updates
// the table, while the numbers stay in their rows.
void TForm_Param::Fill_Names() {
  const bool wasInternal = FIsInternal;
  FIsInternal = true;
  Grid->setRowCount(FNumParams);
  const QColor fixed = palette().color(QPalette::Button);
  for (int32_t r = 0; r < FNumParams; ++r) {
    auto* item =
        new QTableWidgetItem(QString::fromStdString(xg_param_editor::CurveName(FCDs[static_cast<std::size_t>(r)])));
    // The flags leave out the editable one, so the name can be selected but not typed over.
    item->setFlags(Qt::ItemIsEnabled | Qt::ItemIsSelectable);
    item->setBackground(fixed);
    Grid->setItem(r, kColName, item);
  }
  FIsInternal = wasInternal;
}

void TForm_Param::Fill_Dates() {
  if (Grid->columnCount() <= kColDate) return;
  const bool wasInternal = FIsInternal;
  FIsInternal = true;
  const QColor fixed = palette().color(QPalette::Button);
  for (int32_t r = 0; r < FNumParams; ++r) {
    auto* item = new QTableWidgetItem(
        QString::fromStdString(Hook_DateTimeText(FCDs[static_cast<std::size_t>(r)]->Get_Param_Date())));
    item->setFlags(Qt::ItemIsEnabled | Qt::ItemIsSelectable);
    item->setBackground(fixed);
    Grid->setItem(r, kColDate, item);
  }
  FIsInternal = wasInternal;
}

// Writes FParams into the cells and clears the edited flag, which discards typed cells not yet
// applied. Actions that must keep them call Check_Apply beforehand. While the row count differs
// from the number of curves it does nothing.
void TForm_Param::Fill_Values() {
  if (Grid->rowCount() != FNumParams) return;
  const bool wasInternal = FIsInternal;
  FIsInternal = true;
  for (int32_t r = 0; r < FNumParams; ++r) {
    const TCurveExtParamRec& rec = FParams[static_cast<std::size_t>(r)];
    for (int32_t c = 1; c <= 5; ++c) {
      auto* item = new QTableWidgetItem(QString::fromStdString(xg_param_editor::NumberText(rec.Params(ParamOf(c)))));
      // Yellow marks the parameter that serves as the y axis. For the date the mark is on the date
      // column, whose items may not exist yet and are therefore tested for null.
      if (ParamOf(c) == FParamAsYAxis) item->setBackground(Qt::yellow);
      Grid->setItem(r, c, item);
    }
    if (Grid->columnCount() > kColDate && Grid->item(r, kColDate) != nullptr)
      Grid->item(r, kColDate)
          ->setBackground(FParamAsYAxis == TCurveParamTypes::cpy_Date ? QBrush(Qt::yellow)
                                                                      : palette().color(QPalette::Button));
  }
  FGridParamsEdited = false;
  FIsInternal = wasInternal;
}

void TForm_Param::Setup_SourceEdits() {
  Label_System->setText(QString::fromStdString("Current coordinate system: " + CoordSystemName(FCoordSystem)));
  const auto labels = xg_param_editor::SourceLabels(FCoordSystem);
  for (std::size_t i = 0; i < 3; ++i) {
    Label_Top[i]->setText(QString::fromUtf8(labels[i]));
    TMTNEdit* e = NEd_Top[i];
    // Angles are components 1 and 2 of the spherical system and component 2 of the cylindrical
    // one. The other components are distances.
    const bool degrees = (FCoordSystem == gcs_Spherical && i > 0) || (FCoordSystem == gcs_Cylindrical && i == 2);
    // The spherical distance and the cylindrical radius must be above zero, so their lower limit
    // is 1e-15. Other distances may be negative.
    const bool positive = (FCoordSystem == gcs_Spherical && i == 0) || (FCoordSystem == gcs_Cylindrical && i == 1);
    // Only the number properties change here; Fill_Source writes the values.
    e->SetAA_Decimals(3);
    if (degrees) {
      // The spherical polar angle is limited to 180 degrees either way, the other angles to 360.
      const double lim = FCoordSystem == gcs_Spherical && i == 1 ? 180 : 360;
      e->SetAA_Units(ut_Degree);
      e->Set_Range(-lim, lim);
      e->SetAA_Spin(sed_lin);
      e->SetAA_SpinLinStep(1);
    } else {
      e->SetAA_Units(ut_Distance);
      e->Set_Range(positive ? 1e-15 : -1e15, 1e15);
      e->SetAA_Spin(sed_log);
      e->SetAA_SpinLogMin(0.01);
    }
    Label_Front[i]->setText(Label_Top[i]->text());
    // The front edit takes its unit, limits and spin settings from the top edit, so they need to
    // be complete by now.
    NEd_Front[i]->AssignNumProp(*e);
  }
}

// Shows the first record's value and marks the edit ambiguous when another record differs.
// Apply_Entries skips ambiguous edits, which lets the curves keep their different directions.
void TForm_Param::Fill_Source() {
  for (std::size_t i = 0; i < 3; ++i) {
    for (int32_t g = 0; g < 2; ++g) {
      TMTNEdit* e = (g == 0 ? NEd_Top : NEd_Front)[i];
      e->SetAmbiguous(false);
      if (FParams.empty()) {
        e->SetNumber(0.0);
        continue;
      }
      auto value = [&](const TCurveExtParamRec& r) {
        return xg_param_editor::Component(g == 0 ? r.CoordTop : r.CoordFront, static_cast<int32_t>(i));
      };
      double v = value(FParams.front());
      // Outside the Cartesian system a first component of 0 is shown as 1. For the spherical
      // distance, 0 would lie below the edit's lower limit. If the edit is not ambiguous, the next
      // Apply_Entries writes this 1 to the records.
      if (i == 0 && v == 0 && FCoordSystem != gcs_Cartesian) v = 1;
      e->SetNumber(v);
      bool differ = false;
      for (const TCurveExtParamRec& r : FParams) differ = differ || value(r) != value(FParams.front());
      e->SetAmbiguous(differ);
    }
  }
}

// ---------------------------------------------------------------------------------------------------------------
// Entries

double TForm_Param::CellValue(int32_t aRow, int32_t aColumn) const {
  // A cell without an item is read as empty text. Check_Entries counts on an exception for text
  // that is not a number, so callers other than it should run after that check.
  const QTableWidgetItem* item = Grid->item(aRow, aColumn);
  return StrToFloat_Point(item != nullptr ? item->text().toStdString() : std::string(), false);
}

// Tests the source edits first, then the table, and stops at the first bad entry with its page
// shown and the entry selected. Nothing is written to FParams here.
bool TForm_Param::Check_Entries() {
  for (int32_t g = 0; g < 2; ++g)
    for (TMTNEdit* e : g == 0 ? NEd_Top : NEd_Front) {
      if (e->CanClose(true)) continue;
      PageControl->setCurrentIndex(kPageSource);
      e->setFocus();
      e->CanClose(false);
      return false;
    }
  // The text of an open cell editor is not yet in its cell, so it is committed before the cells
  // are read.
  xg_param_editor::AsParamGrid(Grid)->CommitEdit();
  for (int32_t r = 0; r < Grid->rowCount(); ++r)
    for (int32_t c = 1; c <= 5; ++c) {
      try {
        // The result is dropped on purpose of the check: the call matters for the exception it may
        // throw.
        CellValue(r, c);
      } catch (const std::exception& e) {
        PageControl->setCurrentIndex(kPageParams);
        Grid->setCurrentCell(r, c);
        Show_ErrorMsg(e.what());
        return false;
      }
    }
  return true;
}

// Moves the entries into FParams and assumes that Check_Entries has passed, since an unreadable
// cell would throw halfway through the records.
void TForm_Param::Apply_Entries() {
  std::array<std::array<double, 3>, 2> values{};
  std::array<std::array<bool, 3>, 2> use{};
  for (int32_t g = 0; g < 2; ++g)
    for (std::size_t i = 0; i < 3; ++i) {
      TMTNEdit* e = (g == 0 ? NEd_Top : NEd_Front)[i];
      // An ambiguous edit stands for several values. If two curves have 1 and 2 there, both keep
      // their own number, while an unambiguous edit is written to every record.
      use[static_cast<std::size_t>(g)][i] = !e->Ambiguous();
      values[static_cast<std::size_t>(g)][i] = e->GetZahl();
    }
  for (int32_t r = 0; r < FNumParams; ++r) {
    TCurveExtParamRec& rec = FParams[static_cast<std::size_t>(r)];
    for (std::size_t i = 0; i < 3; ++i) {
      if (use[0][i]) xg_param_editor::Component(rec.CoordTop, static_cast<int32_t>(i)) = values[0][i];
      if (use[1][i]) xg_param_editor::Component(rec.CoordFront, static_cast<int32_t>(i)) = values[1][i];
    }
    rec.CoordType = FCoordSystem;
    rec.AsYAxis = FParamAsYAxis;
    if (FGridParamsEdited)
      for (int32_t c = 1; c <= 5; ++c) rec.Params(ParamOf(c)) = CellValue(r, c);
  }
  FGridParamsEdited = false;
}

// The usual first step of the actions. On false the records are unchanged and the caller has to
// give up, since the table still shows an entry that cannot be read.
bool TForm_Param::Check_Apply() {
  if (!Check_Entries()) return false;
  Apply_Entries();
  return true;
}

// Asks about angles whose first and last curve lie a full circle apart and so point the same way.
// On Yes the curves are spread evenly without the repeated end: five curves from 0 to 360 in steps
// of 90 become 0, 72, 144, 216 and 288.
void TForm_Param::Correct_FullCircle() {
  if (FCoordSystem == gcs_Cartesian || FNumParams < 2) return;
  bool changed = false;
  for (TCurveParamTypes p : {TCurveParamTypes::cpy_x2, TCurveParamTypes::cpy_x3}) {
    // Only angles wrap: the radial position of the cylindrical system is a distance.
    if (!Is_CurveParamAngle(p, FCoordSystem)) continue;
    const double first = FParams.front().Params(p);
    // The span is rounded to whole degrees, so 359.7 also counts as a full circle.
    const double span = std::round(FParams.back().Params(p) - first);
    if (std::fabs(span) != 360) continue;
    if (platform::Show_MessageBox({platform::MessageKind::Confirmation, kParamFullCircleQuestion,
                                   platform::mbYes | platform::mbNo}) != platform::mrYes)
      continue;
    for (int32_t i = 0; i < FNumParams; ++i)
      FParams[static_cast<std::size_t>(i)].Params(p) = first + i * 360.0 / FNumParams;
    changed = true;
  }
  if (changed) Fill_Values();
}

// Checks the entries, writes the records to the curves and sets up the graph's y axis. A return of
// false keeps the dialog open, and on that path the curves have not been touched.
bool TForm_Param::Apply_OK() {
  if (!Check_Apply()) return false;
  if (FContour != nullptr) {
    if (FNumParams < 2) return false;
    double mean = 0;
    double step = 0;
    for (int32_t i = 0; i < FNumParams; ++i) {
      const double v = FParams[static_cast<std::size_t>(i)].Params(FParamAsYAxis);
      mean += std::fabs(v);
      if (i > 0) {
        const double d = std::fabs(FParams[static_cast<std::size_t>(i - 1)].Params(FParamAsYAxis) - v);
        // Finds the smallest distance between neighbouring curves; the first pair provides the
        // starting value.
        step = i == 1 ? d : std::min(step, d);
      }
    }
    mean /= FNumParams;
    // A contour needs distinct y values. For 10, 20, 40 the smallest step is 10 against a mean of
    // about 23, which passes; 10, 10, 20 has a step of 0 and is refused. Dates are compared with
    // exactly zero instead of a relative limit.
    const bool zero = FParamAsYAxis == TCurveParamTypes::cpy_Date ? (mean == 0 || step == 0)
                                                                  : (mean < 1e-100 || step / mean < 1e-100);
    if (zero) {
      Show_ErrorMsg(kParamZeroRangeError);
      return false;
    }
  }
  Correct_FullCircle();
  {
    // The lock covers the writing of the curve records and is released at the end of this block,
    // before the graph is updated.
    GlobalLockGuard lock;
    for (int32_t i = 0; i < FNumParams; ++i) {
      TCurveDataBase* cd = FCDs[static_cast<std::size_t>(i)];
      cd->ExtParam = FParams[static_cast<std::size_t>(i)];
      // Must follow the assignment of ExtParam, because it derives the y value from the record
      // just stored.
      cd->CopyParamToYAxis();
    }
  }
  if (FContour != nullptr) {
    TCurveDataListGraph& list = FContour->CurveList();
    const TUnitTypes unit = Get_CurveParamUnit(FParamAsYAxis, FCoordSystem);
    list.SetyUnit(unit);
    FContour->Set_LegendStrUnits(TGraphAxisTypes::gar_yAxis, Get_CurveParamName(FParamAsYAxis, FCoordSystem, false),
                                 unit);
    list.Check_Curves();
    if (Is_CurveParamAngle(FParamAsYAxis, FCoordSystem)) {
      // An angle cannot be shown on a date axis, so the axis returns to linear before it is made
      // periodic.
      if (FContour->GetyAxisType() == dat_Date) FContour->SetyAxisType(dat_lin);
      FContour->SetIsPeriodic(true);
      // The flag is read back because the graph decides whether it becomes periodic. If it does,
      // the range is fixed to -180 to 180 and no axis is passed to UpdateGraph; otherwise the y
      // axis is passed.
      if (FContour->GetIsPeriodic()) {
        FContour->SetyRange({-180, 180});
        FContour->UpdateGraph(TGraphAxisSet{});
      } else {
        FContour->UpdateGraph(TGraphAxisSet{TGraphAxisTypes::gar_yAxis});
      }
    } else {
      // A parameter that is not an angle has no period. The axis type changes only when moving to
      // the date or away from it, so a logarithmic axis survives a change between other
      // parameters.
      FContour->SetIsPeriodic(false);
      if (FParamAsYAxis == TCurveParamTypes::cpy_Date) {
        FContour->SetyAxisType(dat_Date);
      } else if (FContour->GetyAxisType() == dat_Date) {
        FContour->SetyAxisType(dat_lin);
      }
      FContour->UpdateGraph(TGraphAxisSet{TGraphAxisTypes::gar_yAxis});
    }
  } else {
    FGraph.UpdateGraph(TGraphAxisSet{});
  }
  FGraph.Set_Modified();
  Show_Legend();
  return true;
}

// ---------------------------------------------------------------------------------------------------------------
// Table actions

int32_t TForm_Param::SelectedColumn() const {
  // Takes the left column of the first selected block, else the current column. Without a current
  // cell Qt gives -1, which the callers reject with their lower bound.
  const QList<QTableWidgetSelectionRange> ranges = Grid->selectedRanges();
  if (!ranges.isEmpty()) return ranges.front().leftColumn();
  return Grid->currentColumn();
}

// A column above 0 comes from a header click or double-click. Otherwise the selection decides, as
// for the menu action.
void TForm_Param::Action_EditRange(int32_t aColumn) {
  const int32_t col = aColumn > 0 ? aColumn : SelectedColumn();
  if (col < 1 || col > 5 || FNumParams == 0) return;
  if (!Check_Apply()) return;
  const TCurveParamTypes p = ParamOf(col);
  // These are the values of the first and last row, which need not be the smallest and largest.
  const TMinMaxRec range{FParams.front().Params(p), FParams.back().Params(p)};
  bool canAuto = FNumParams < 3;
  if (!canAuto) {
    double lo = 0;
    double hi = 0;
    for (int32_t i = 1; i < FNumParams; ++i) {
      const double d =
          FParams[static_cast<std::size_t>(i)].Params(p) - FParams[static_cast<std::size_t>(i - 1)].Params(p);
      lo = i == 1 ? d : std::min(lo, d);
      hi = i == 1 ? d : std::max(hi, d);
    }
    // Compares the smallest and largest step between neighbours at four significant digits. The
    // rows 10, 20, 30.001 count as evenly spaced, the rows 10, 20, 35 do not. With fewer than
    // three rows there is nothing to compare.
    canAuto = FloatToStr_General(lo, 4) == FloatToStr_General(hi, 4);
  }
  TForm_ParamRange form(this);
  form.Set_Param(range, FNumParams, p, FCoordSystem, p == FParamAsYAxis, canAuto);
  form.adjustSize();
  const QRect cell = Grid->visualItemRect(Grid->item(0, col));
  Place_FormAt(Grid->viewport()->mapToGlobal(cell.topLeft()), &form, false);
  if (form.exec() != QDialog::Accepted) return;
  TMinMaxRec r;
  bool toYAxis = false;
  const bool autoRange = form.Get_Range(r, toYAxis);
  if (toYAxis) {
    FParamAsYAxis = p;
    for (TCurveExtParamRec& rec : FParams) rec.AsYAxis = p;
  }
  if (autoRange) {
    // Spreads the range evenly over the rows: 0 to 90 over four rows gives 0, 30, 60, 90. A single
    // row takes the minimum, which also avoids dividing by zero.
    for (int32_t i = 0; i < FNumParams; ++i)
      FParams[static_cast<std::size_t>(i)].Params(p) =
          FNumParams == 1 ? r.min : r.min + i * (r.max - r.min) / (FNumParams - 1);
  }
  Fill_Values();
  Enable_CheckBoxes();
}

// Works on the first selected block, column by column, in two ways. Three or more rows are
// interpolated between the first and the last. One or two rows set a step that is continued
// through the rest of the table.
void TForm_Param::Action_Perpetuate() {
  if (!Check_Apply()) return;
  const QList<QTableWidgetSelectionRange> ranges = Grid->selectedRanges();
  if (ranges.isEmpty()) return;
  const QTableWidgetSelectionRange s = ranges.front();
  // Names and dates are not numbers of the record that can be filled in, so a block touching
  // either column is refused.
  if (s.leftColumn() == kColName || s.rightColumn() >= kColDate) return;
  const int32_t r1 = s.topRow();
  const int32_t r2 = s.bottomRow();
  for (int32_t c = s.leftColumn(); c <= s.rightColumn(); ++c) {
    const TCurveParamTypes p = ParamOf(c);
    auto v = [&](int32_t r) -> double& { return FParams[static_cast<std::size_t>(r)].Params(p); };
    if (r2 - r1 >= 2) {
      const double a = v(r1);
      const double b = v(r2);
      // With 0 in the first and 90 in the last of four selected rows, the two between become 30
      // and 60. The end rows are not written.
      for (int32_t r = r1 + 1; r < r2; ++r) v(r) = a + (b - a) * (r - r1) / (r2 - r1);
    } else {
      // With 10 and 20 in the middle two of four rows the step is 10, so the row below becomes 30
      // and the row above 0. A single selected row has step 0, which copies its value to the whole
      // column.
      const double d = v(r2) - v(r1);
      for (int32_t r = r2 + 1; r < FNumParams; ++r) v(r) = v(r - 1) + d;
      for (int32_t r = r1 - 1; r >= 0; --r) v(r) = v(r + 1) - d;
    }
  }
  Correct_FullCircle();
  Fill_Values();
  Show_Legend();
}

void TForm_Param::Action_AssignYAxis(int32_t aColumn) {
  const int32_t col = aColumn > 0 ? aColumn : SelectedColumn();
  // Unlike the range dialog this accepts column 6, since the date can be the y axis.
  if (col < 1 || col > 6 || FNumParams == 0) return;
  if (!Check_Apply()) return;
  const TCurveParamTypes p = ParamOf(col);
  if (p != FParamAsYAxis) {
    FParamAsYAxis = p;
    for (TCurveExtParamRec& rec : FParams) rec.AsYAxis = p;
    // Sorting moves curves and records together, so names, dates and values have to be filled
    // again below.
    Sort_ByYAxis();
    if (p == TCurveParamTypes::cpy_Date && !CheckBox_Date->isChecked()) {
      // Raising the flag keeps the toggled handler from running. The headers are set up directly
      // afterwards, before Fill_Dates needs the new column.
      FIsInternal = true;
      CheckBox_Date->setChecked(true);
      FIsInternal = false;
      Setup_Headers();
    }
    Fill_Names();
    Fill_Dates();
    Fill_Values();
    Show_Legend();
  }
  Enable_CheckBoxes();
}

// Choice 1 converts the coordinates, so the directions stay the same in the new system. Choice 2
// keeps the numbers and only changes what they are taken to mean. Any other answer leaves the
// system as it was.
void TForm_Param::Action_CoordSystem(TCoordSystemTypes aSystem) {
  if (aSystem != FCoordSystem) {
    const int32_t choice = Execute_ParamCoord(this, FCoordSystem, aSystem);
    // The entries must be applied while FCoordSystem is still the old system, because the typed
    // numbers belong to it and are the input of the conversion.
    if (choice == 1 && Check_Apply()) {
      for (TCurveExtParamRec& r : FParams) {
        r.Coord = Convert_CoordSystem(FCoordSystem, aSystem, r.Coord, true);
        r.CoordTop = Convert_CoordSystem(FCoordSystem, aSystem, r.CoordTop, true);
        r.CoordFront = Convert_CoordSystem(FCoordSystem, aSystem, r.CoordFront, true);
        r.CoordType = aSystem;
      }
      FCoordSystem = aSystem;
      Setup_SourceEdits();
      Fill_Values();
      Fill_Source();
    } else if (choice == 2) {
      // The records' CoordType is not changed here; Apply_Entries writes the new system into them
      // at the next check.
      FCoordSystem = aSystem;
      Setup_SourceEdits();
      Fill_Source();
    }
  }
  Setup_Headers();
  Show_Legend();
  // Runs after a cancelled change too. The menu item checked itself on the click, so the mark has
  // to go back to the system in force.
  for (std::size_t i = 0; i < 3; ++i) Action_System[i]->setChecked(static_cast<int32_t>(i) == FCoordSystem);
}

void TForm_Param::Action_SwapPolar() {
  if (FCoordSystem == gcs_Cartesian || FNumParams < 2) return;
  if (!Check_Apply()) return;
  const TMinMaxRec polar{FParams.front().Coord.y, FParams.back().Coord.y};
  const TMinMaxRec axial{FParams.front().Coord.z, FParams.back().Coord.z};
  // The axial values of the first and last row must span a valid linear range, since they are
  // about to become the y axis.
  if (!MinMaxRec_IsValidForAxis(axial, dat_lin)) {
    Show_ErrorMsg(kParamNoAxialRange);
    return;
  }
  // Existing polar values would be overwritten, so the user is asked if they already form a range.
  if (MinMaxRec_IsValidForAxis(polar, dat_lin) && !Confirm_OkCancel(kParamPolarHasRange)) return;
  TForm_Param_SwapPolar form(this);
  form.adjustSize();
  Place_FormNextToControl(this, &form, 0);
  if (form.exec() != QDialog::Accepted) return;
  const double angle = form.Get_Param();
  for (TCurveExtParamRec& r : FParams) {
    // The order matters: Coord.z must be copied before it is replaced by the one angle chosen in
    // the dialog.
    r.Coord.y = r.Coord.z;
    r.Coord.z = angle;
    r.AsYAxis = TCurveParamTypes::cpy_x2;
  }
  FParamAsYAxis = TCurveParamTypes::cpy_x2;
  Fill_Values();
  Enable_CheckBoxes();
}

// Sorts the curves by their legend and leaves the records in their rows, so curves are matched to
// the parameters by name order. This changes the pairing of FCDs and FParams, unlike Sort_ByYAxis,
// and Apply_OK makes it permanent.
void TForm_Param::Action_Sort(bool aDescending) {
  if (!Confirm_OkCancel(kParamSortQuestion)) return;
  xg_param_editor::AsParamGrid(Grid)->CommitEdit();
  if (FNumParams < 2) return;
  int32_t r1 = 0;
  int32_t r2 = FNumParams - 1;
  const QList<QTableWidgetSelectionRange> ranges = Grid->selectedRanges();
  // A selection of at least two rows limits the sorting to these rows; otherwise the whole table
  // is sorted.
  if (!ranges.isEmpty() && ranges.front().rowCount() >= 2) {
    r1 = ranges.front().topRow();
    r2 = ranges.front().bottomRow();
  }
  std::stable_sort(FCDs.begin() + r1, FCDs.begin() + r2 + 1, [&](TCurveDataBase* a, TCurveDataBase* b) {
    return Compare_CurveLegends(xg_param_editor::CurveName(a), xg_param_editor::CurveName(b), aDescending) < 0;
  });
  Fill_Names();
  Show_Legend();
}

// Moves the selected curves by one row past their neighbour, while the parameters stay in their
// rows. A block already at the edge is not moved.
void TForm_Param::Action_Move(bool aUp) {
  const QList<QTableWidgetSelectionRange> ranges = Grid->selectedRanges();
  if (ranges.isEmpty() || FNumParams < 2) return;
  const QTableWidgetSelectionRange s = ranges.front();
  const int32_t r1 = s.topRow();
  const int32_t r2 = s.bottomRow();
  if (aUp ? r1 < 1 : r2 >= FNumParams - 1) return;
  if (aUp) {
    // Rotates the block together with the row above it: with B and C selected in A, B, C, D the
    // result is B, C, A, D. Moving down includes the row below instead and gives A, D, B, C.
    std::rotate(FCDs.begin() + r1 - 1, FCDs.begin() + r1, FCDs.begin() + r2 + 1);
  } else {
    std::rotate(FCDs.begin() + r1, FCDs.begin() + r2 + 1, FCDs.begin() + r2 + 2);
  }
  Fill_Names();
  const int32_t d = aUp ? -1 : 1;
  // The selection follows the moved curves, so repeated presses of + or - carry the same block
  // further.
  Grid->clearSelection();
  Grid->setRangeSelected(QTableWidgetSelectionRange(r1 + d, s.leftColumn(), r2 + d, s.rightColumn()), true);
  Grid->scrollToItem(Grid->item(aUp ? r1 + d : r2 + d, s.leftColumn()));
  Show_Legend();
}

// ---------------------------------------------------------------------------------------------------------------
// Files

void TForm_Param::Action_Open() {
  std::string name;
  if (!Choose_CurveParamFile(FRecentFolder, name, this)) return;
  // The name joins the recent list before the file is read, so it is listed even if the user then
  // cancels or the reading fails.
  FRecentMenu->FileChanged1(name, name);
  Read_File(name);
}

// Asks how to read the file: 0 cancels, 1 reads complete records, any other answer reads one
// column into the current y-axis parameter. Returns true only when FParams has been replaced.
bool TForm_Param::Read_File(const std::string& aFileName) {
  if (FNumParams == 0) return false;
  const int32_t how = Execute_OpenParameter(this);
  if (how == 0) return false;
  // The readers work on copies. If one throws halfway, the dialog keeps its former records and
  // system.
  TCurveExtParamVector params = FParams;
  TCoordSystemTypes system = FCoordSystem;
  try {
    const bool ini = Is_CurveParamIniFile(aFileName);
    if (how == 1) {
      if (ini) {
        Read_CurveParamIniFile(aFileName, FNumParams, system, params);
      } else {
        Read_CurveParamFile(aFileName, FNumParams, system, params);
      }
    } else if (ini) {
      Read_CurveParamIniFileSingle(aFileName, FNumParams, FParamAsYAxis, params);
    } else {
      Read_CurveParamFileSingle(aFileName, FNumParams, FParamAsYAxis, params);
    }
  } catch (const std::exception& e) {
    Show_ErrorMsg(e.what());
    return false;
  }
  // Only complete records can bring another system, as the single-column readers are not given it.
  // The edits need their new limits before Fill_Source writes the values.
  if (system != FCoordSystem) {
    FCoordSystem = system;
    Setup_SourceEdits();
    Setup_Headers();
    for (std::size_t i = 0; i < 3; ++i) Action_System[i]->setChecked(static_cast<int32_t>(i) == FCoordSystem);
  }
  // The dialog's y-axis choice stays in force, whatever the file contained.
  for (TCurveExtParamRec& r : params) r.AsYAxis = FParamAsYAxis;
  FParams = std::move(params);
  Setup_RmsBox();
  Fill_Values();
  Fill_Source();
  Show_Legend();
  return true;
}

// The result tells the recent menu whether the file exists, not whether it was read: a cancelled
// or failed Read_File still returns true. A missing file clears the new name and returns false.
bool TForm_Param::Open_Recent(const std::string& aFileName, std::string& aNewName) {
  if (!platform::FileExists(aFileName)) {
    aNewName.clear();
    return false;
  }
  aNewName = aFileName;
  Read_File(aFileName);
  return true;
}

void TForm_Param::Action_Save() {
  if (!Check_Apply()) return;
  Correct_FullCircle();
  // A partial box means that the curves have different rms flags. The user has to decide on one by
  // clicking the box before saving.
  if (CheckBox_Rms->checkState() == Qt::PartiallyChecked) {
    Show_ErrorMsg(kParamRmsAmbiguous);
    return;
  }
  // Only a successful save adds the file to the recent list.
  if (SaveAs_CurveParamFile(FNumParams, FParams, FRecentFolder, FFilename, this))
    FRecentMenu->FileChanged1(FFilename, FFilename);
}

void TForm_Param::Read_Settings() {
  // Set before anything can throw, so the settings are written on closing even when reading them
  // failed. The documents folder is the default passed to ReadString, so it stays when no folder
  // is stored.
  FSettingsRead = true;
  FRecentFolder = Get_DocumentsFolder();
  try {
    std::unique_ptr<platform::IniFile> ini = Create_UserIniFile();
    FRecentFolder = ini->ReadString(xg_param_editor::kIniSection, xg_param_editor::kIniFolderKey, FRecentFolder);
    FRecentMenu->ReadFromIniFile(ini.get());
  } catch (const std::exception&) {
    // Unreadable settings leave the defaults.
  }
}

void TForm_Param::Write_Settings() {
  // If Set_Param was not run, the folder and the lists were not loaded, and writing them would
  // overwrite the stored ones.
  if (!FSettingsRead) return;
  try {
    std::unique_ptr<platform::IniFile> ini = Create_UserIniFile();
    ini->WriteString(xg_param_editor::kIniSection, xg_param_editor::kIniFolderKey, FRecentFolder);
    FRecentMenu->WriteToIniFile(ini.get());
  } catch (const std::exception&) {
    // Settings that cannot be written are not worth an error.
  }
}

// ---------------------------------------------------------------------------------------------------------------
// Legend strip and keys

void TForm_Param::Post_LegendRefresh() {
  // Posted instead of called, because the key filter runs before the table has moved its current
  // row. By the time the message arrives, the row is the new one.
  if (!FIsInternal) platform::Post_PrivateMessage(this, platform::kMsgLegendStripRefresh);
}

void TForm_Param::Show_Legend() {
  if (FNumParams == 0) return;
  // Without a current cell the row is -1, which the clamp turns into the first row.
  const int32_t row = std::clamp(Grid->currentRow(), 0, FNumParams - 1);
  if (FContour != nullptr) {
    const QTableWidgetItem* name = Grid->item(row, kColName);
    Label_Legend->setText(QStringLiteral("Selected curve: ") + (name != nullptr ? name->text() : QString()));
    return;
  }
  // The curves graph draws the row's curve legend (sample and text) on the strip's colour.
  const QSize size = Label_Legend->contentsRect().size().expandedTo({1, 1});
  // The size is at least 1 by 1, since an empty image cannot be painted on.
  QImage image(size, QImage::Format_RGB32);
  image.fill(Label_Legend->palette().color(Label_Legend->backgroundRole()));
  auto* curves = dynamic_cast<TWGraph_Curves*>(&FGraph);
  auto* cd = static_cast<std::size_t>(row) < FCDs.size()
                 ? dynamic_cast<TCurveDataGraph*>(FCDs[static_cast<std::size_t>(row)])
                 : nullptr;
  if (curves != nullptr && cd != nullptr && curves->HasLegends(false)) {
    platform::QtCanvas canvas(image);
    curves->DrawLegend(*cd, canvas, TRect{0, 0, size.width(), size.height()}, true, false, false);
  }
  // The picture is set even if no legend was drawn, so a blank strip replaces the legend of the
  // previous curve.
  Label_Legend->setPixmap(QPixmap::fromImage(image));
}

// Receives the message posted by Post_LegendRefresh; other events go to the base class.
bool TForm_Param::event(QEvent* aEvent) {
  if (platform::PrivateMessageEvent* m = platform::AsPrivateMessage(aEvent)) {
    if (m->Msg() == platform::kMsgLegendStripRefresh) {
      Show_Legend();
      return true;
    }
  }
  return TForm_HelpBase::event(aEvent);
}

bool TForm_Param::eventFilter(QObject* aObject, QEvent* aEvent) {
  if (aObject == Grid->viewport() && aEvent->type() == QEvent::Resize) Resize_Columns();
  if (aObject == Grid && aEvent->type() == QEvent::KeyPress) {
    auto* key = static_cast<QKeyEvent*>(aEvent);
    // Outside an open editor + and - move the selected curves. Returning true consumes the key,
    // otherwise the table would open an editor with it because any key starts editing. Inside an
    // editor they remain ordinary signs.
    if (!xg_param_editor::AsParamGrid(Grid)->IsEditing() && (key->text() == "+" || key->text() == "-")) {
      Action_Move(key->text() == "+");
      return true;
    }
    Post_LegendRefresh();
  }
  return TForm_HelpBase::eventFilter(aObject, aEvent);
}

// ---------------------------------------------------------------------------------------------------------------
// Entries

void Execute_CurveParamForm(TWGraph_Base& aGraph, int32_t aPlaceMode) {
  // The dialog lives for this call only. Set_Param has to run before exec, as it loads the curves
  // and the settings.
  TForm_Param form(&aGraph, aGraph);
  Place_FormNextToControl(&aGraph, &form, aPlaceMode);
  form.Set_Param();
  form.exec();
}

// Takes the installed set of dialogs, replaces one entry and installs the set again, so dialogs
// registered elsewhere stay in place.
void Install_ContourParamDialog() {
  ContourGraphDialogs dialogs = Get_ContourGraphDialogs();
  dialogs.Execute_Parameter = [](TWGraph_Contour& aGraph, int32_t aPlaceMode) {
    Execute_CurveParamForm(aGraph, aPlaceMode);
  };
  Install_ContourGraphDialogs(std::move(dialogs));
}
