/*
 * Edits the contour part of a layout style on private copies. Set_Param copies the selected scale,
 * the built-in scales and the scales from a colour map file out of the style, the handlers change
 * those copies, and Get_Param writes back what is to be kept. The rows of the colour list point
 * into the copies, so the list is emptied before scales are replaced and refilled through
 * Fill_ColorList afterwards. FIsInternal silences the change handlers while the page itself sets
 * values, and the last open tab is shared between pages through a static index.
 */
#include "XG_Style_LayoutContour_Form.h"

#include <QCheckBox>
#include <QGridLayout>
#include <QHBoxLayout>
#include <QLabel>
#include <QPushButton>
#include <QScrollBar>
#include <QSlider>
#include <QTabWidget>
#include <QVBoxLayout>

#include <algorithm>
#include <filesystem>

#include "ColorCodec.h"
#include "FileDialogs.h"
#include "W_Procs_Window.h"
#include "W_Strings.h"
#include "XG_ContourColors_Draw.h"
#include "XG_GraphStyles.h"
#include "XG_Graph_Settings.h"

namespace xg_contour_page {

// Row height in pixels, applied by the delegate's sizeHint.
constexpr int32_t kColorRowHeight = 25;

// Returned by reference so that the tab handler can write it and Set_Param can read it. The value
// lasts for the whole run of the program, beyond any single page.
int32_t& ContourTab() {
  static int32_t tab = 0;
  return tab;
}

// The rows of the colour list are a little higher than the other colour lists' entries.
class PageColorDelegate final : public ContourColorItemDelegate {
 public:
  using ContourColorItemDelegate::ContourColorItemDelegate;
  // Keeps the width the base delegate works out and replaces only the height. The list uses
  // uniform item sizes, so one fixed height suits every row.
  QSize sizeHint(const QStyleOptionViewItem& option, const QModelIndex& index) const override {
    QSize s = ContourColorItemDelegate::sizeHint(option, index);
    s.setHeight(kColorRowHeight);
    return s;
  }
};

// "maps/warm.ccc" gives "warm.ccc". A path ending in a separator gives an empty name.
std::string FileNameOnly(const std::string& aPath) { return std::filesystem::path(aPath).filename().string(); }

// "maps/warm.ccc" gives "maps", and a bare file name gives an empty string.
std::string FolderOf(const std::string& aPath) { return std::filesystem::path(aPath).parent_path().string(); }

}  // namespace xg_contour_page

namespace cp = xg_contour_page;

// Builds and connects the controls only. The page holds no scales and an empty list until
// Set_Param is called.
TForm_Style_LayoutContour::TForm_Style_LayoutContour(QWidget* parent) : TForm_Style_LayoutBase(parent) {
  setWindowTitle(QStringLiteral("Contour"));
  SetHelpContext(2120);

  PageControl = new QTabWidget(this);
  auto* tabStyle = new QWidget(PageControl);
  auto* tabColors = new QWidget(PageControl);
  auto* tabFiles = new QWidget(PageControl);
  PageControl->addTab(tabStyle, QStringLiteral("Contour style"));
  PageControl->addTab(tabColors, QStringLiteral("Contour colors"));
  PageControl->addTab(tabFiles, QStringLiteral("CCM files"));
  // Connected after the three pages were added, because adding the first one emits
  // currentChanged(0) and would wipe the remembered tab. The test ignores the -1 of a control
  // without pages.
  connect(PageControl, &QTabWidget::currentChanged, this, [](int t) {
    if (t >= 0) cp::ContourTab() = t;
  });

  // "Contour style": the drawing group with the level-number box below its buttons (always hidden).
  Radio_ContourType =
      new RadioGroup(QStringLiteral("Drawing"),
                     {QStringLiteral("Colors only"), QStringLiteral("Outlines only"),
                      QStringLiteral("Colors + outlines"), QStringLiteral("None (contour markers only)")},
                     1, tabStyle);
  // The item index is cast to and from TContourTypes, so the items must stay in the order of that
  // type's values.
  Radio_ContourType->OnClick = [this] { Ctrls_Click(); };
  Check_ShowLevelNumbers = new QCheckBox(QStringLiteral("Show level numbers"), Radio_ContourType);
  Check_ShowLevelNumbers->hide();
  connect(Check_ShowLevelNumbers, &QCheckBox::clicked, this, [this] { Ctrls_Click(); });
  // The buttons fill rows 0 to Count() - 1, so row Count() is the first free one: 4 for the four
  // items above. The cast depends on RadioGroup using a grid layout.
  static_cast<QGridLayout*>(Radio_ContourType->layout())
      ->addWidget(Check_ShowLevelNumbers, Radio_ContourType->Count(), 0);
  auto* styleLayout = new QHBoxLayout(tabStyle);
  styleLayout->addWidget(Radio_ContourType, 0, Qt::AlignTop);
  styleLayout->addStretch(1);

  // "Contour colors"
  Listbox_Colors = new QListWidget(tabColors);
  Listbox_Colors->setSelectionMode(QAbstractItemView::SingleSelection);
  Listbox_Colors->setUniformItemSizes(true);
  // setItemDelegate does not take ownership, so the list is made the parent to have the delegate
  // deleted. The pointer is kept because Update_SelectedMark has to tell it the selected name.
  ColorDelegate = new cp::PageColorDelegate(Listbox_Colors);
  Listbox_Colors->setItemDelegate(ColorDelegate);
  connect(Listbox_Colors, &QListWidget::itemSelectionChanged, this, [this] { Listbox_Colors_EnableButtons(); });
  connect(Listbox_Colors, &QListWidget::itemDoubleClicked, this,
          [this](QListWidgetItem*) { Listbox_Colors_DblClick(); });
  Button_Select = new QPushButton(QStringLiteral("&Select"), tabColors);
  // Without this, a push button in a dialog can become the default button and react to the Enter
  // key.
  Button_Select->setAutoDefault(false);
  Button_Select->setEnabled(false);
  connect(Button_Select, &QPushButton::clicked, this, [this] { Button_Select_Click(); });
  Track_NumColors = new QSlider(Qt::Horizontal, tabColors);
  // Range and value are set before the signal is connected. Both can emit valueChanged, and the
  // handler writes to Label_NumColors, which is created only further down.
  Track_NumColors->setRange(2, 100);
  Track_NumColors->setTickInterval(10);
  Track_NumColors->setTickPosition(QSlider::TicksBelow);
  Track_NumColors->setValue(10);
  connect(Track_NumColors, &QSlider::valueChanged, this, [this](int) { Track_NumColors_Change(); });
  Label_NumColors = new QLabel(QStringLiteral("10"), tabColors);
  auto* countLabel = new QLabel(QStringLiteral("Number of colors"), tabColors);
  auto* colorsSide = new QVBoxLayout;
  colorsSide->addWidget(Button_Select);
  colorsSide->addSpacing(12);
  colorsSide->addWidget(countLabel);
  colorsSide->addWidget(Track_NumColors);
  colorsSide->addWidget(Label_NumColors);
  colorsSide->addStretch(1);
  auto* colorsLayout = new QHBoxLayout(tabColors);
  colorsLayout->addWidget(Listbox_Colors, 1);
  colorsLayout->addLayout(colorsSide);

  // "CCM files"
  auto* info1 = new QLabel(QStringLiteral("Name of current active Contour Color Map File:"), tabFiles);
  Label_CCM_Filename = new QLabel(tabFiles);
  Label_CCM_Filename->setTextFormat(Qt::PlainText);
  QFont bold = Label_CCM_Filename->font();
  bold.setBold(true);
  Label_CCM_Filename->setFont(bold);
  Button_CCM_Open = new QPushButton(QStringLiteral("&Open..."), tabFiles);
  Button_CCM_Reset = new QPushButton(QStringLiteral("Reset"), tabFiles);
  for (QPushButton* b : {Button_CCM_Open, Button_CCM_Reset}) b->setAutoDefault(false);
  connect(Button_CCM_Open, &QPushButton::clicked, this, [this] { Button_CCM_Open_Click(); });
  connect(Button_CCM_Reset, &QPushButton::clicked, this, [this] { Button_CCM_Reset_Click(); });
  auto* resetNote = new QLabel(QStringLiteral("Loading original installed Contour Color Map File"), tabFiles);
  auto* note = new QLabel(
      QStringLiteral("Note\nContour Color Map Files are text-files of a particular structure. After loading such a "
                     "file the map of contour colors will be re-created. The new colors are getting stored together "
                     "with this Style."),
      tabFiles);
  note->setWordWrap(true);
  auto* filesLayout = new QGridLayout(tabFiles);
  filesLayout->addWidget(info1, 0, 0, 1, 2);
  filesLayout->addWidget(Label_CCM_Filename, 1, 0, 1, 2);
  filesLayout->addWidget(Button_CCM_Open, 2, 0);
  filesLayout->addWidget(Button_CCM_Reset, 3, 0);
  filesLayout->addWidget(resetNote, 3, 1);
  filesLayout->addWidget(note, 4, 0, 1, 2);
  filesLayout->setColumnStretch(1, 1);
  filesLayout->setRowStretch(5, 1);

  QHBoxLayout* resetRow = Create_AncestorResetRow(Button_Reset, Label_Reset, [this] { Button_Reset_Click(); });
  auto* layout = new QVBoxLayout(this);
  layout->addWidget(PageControl, 1);
  layout->addLayout(resetRow);
}

// Members of this class are destroyed before the QWidget base deletes its child widgets. Without
// the clear, the list would live on for a moment with rows pointing at scales that are already
// gone.
TForm_Style_LayoutContour::~TForm_Style_LayoutContour() {
  // The rows point at the page's scales.
  Listbox_Colors->clear();
}

// ---------------------------------------------------------------------------------------------------------------
// Loading

void TForm_Style_LayoutContour::Set_Param(TGraphStyle_Layout* aStyle, TGraphStyle_Layout* aStyleAncestor) {
  // The base class must take the two styles first, since Load_FromStyle asks it for the source.
  // Loading empties the colour list, so Fill_ColorList has to follow it.
  TForm_Style_LayoutBase::Set_Param(aStyle, aStyleAncestor);
  Load_FromStyle(false);
  Update_ResetLabel();
  Check_ShowLevelNumbers->hide();
  Label_CCM_Filename->setText(QString::fromStdString(FContourColors_Extra_Name));
  Fill_ColorList();
  // The clamp keeps the remembered index between 0 and the last tab.
  PageControl->setCurrentIndex(std::clamp(cp::ContourTab(), 0, kTabCount - 1));
}

void TForm_Style_LayoutContour::Update_ResetLabel() {
  Label_Reset->setText(QStringLiteral("&Reset to ancestor"));
  Update_ResetControls(Button_Reset, Label_Reset, "Reset \"%s\" to ancestor \"%s\"");
}

// Copies the contour settings of the style or its ancestor into the page. Without a source the
// page stays as it is. The scales are duplicated, so nothing done on the page reaches the style
// before Get_Param.
void TForm_Style_LayoutContour::Load_FromStyle(bool aFromAncestor) {
  const TGraphStyle_Layout* source = Get_StyleOrAncestor(aFromAncestor);
  if (source == nullptr) return;
  const InternalScope internal(FIsInternal);
  const TStyleContours& c = source->Contours();
  Radio_ContourType->SetItemIndex(static_cast<int32_t>(c.FContourType));
  Check_ShowLevelNumbers->setChecked(c.FShowLevelNumbers);
  // The rows refer to the scales about to be replaced.
  Listbox_Colors->clear();
  // A style without a selected scale leaves this null, and Can_Close then refuses until the user
  // has picked one.
  FContourColorSelected.reset();
  if (c.FColorSelected != nullptr) FContourColorSelected = std::make_unique<TContourColor>(c.FColorSelected.get());
  FContourColors_BuildIn.clear();
  Copy_ContourColorList(FContourColors_BuildIn, c.FColors_BuildIn);
  FContourColors_Extra.clear();
  if (!c.FColors_Extra.empty()) {
    FContourColors_Extra_Name = c.FColors_Extra_Name;
    Copy_ContourColorList(FContourColors_Extra, c.FColors_Extra);
  }
}

// Rebuilds the rows from the current copies while keeping the scroll position and the selected row
// where possible. It has to run after every change to which scales exist.
void TForm_Style_LayoutContour::Fill_ColorList() {
  const int32_t top = Listbox_Colors->verticalScrollBar()->value();
  const int32_t current = SelectedRow();
  {
    // Blocks the list's selection signal during the rebuild, when the buttons would be updated
    // from half-built rows. That is why Listbox_Colors_EnableButtons is called by hand below.
    const QSignalBlocker blocker(Listbox_Colors);
    Fill_ContourColorList(*Listbox_Colors,
                          Fill_ContourColorItems(FContourColorSelected.get(),
                                                 FContourColors_BuildIn.empty() ? nullptr : &FContourColors_BuildIn,
                                                 FContourColors_Extra.empty() ? nullptr : &FContourColors_Extra,
                                                 FContourColors_Extra_Name));
    // The row is restored by number, not by scale. If row 12 was selected and the new list has 10
    // rows, nothing is selected.
    if (current >= 0 && current < Listbox_Colors->count())
      Listbox_Colors->setCurrentRow(current, QItemSelectionModel::ClearAndSelect);
  }
  Listbox_Colors->verticalScrollBar()->setValue(top);
  Update_SelectedMark();
  Listbox_Colors_EnableButtons();
  // Freshly copied scales do not know the slider position, so its number of colours is applied to
  // them after each fill.
  Apply_NumColors();
}

// The mark goes by map name, with an empty name when nothing is selected. Changing the delegate
// does not repaint the list, hence the explicit update.
void TForm_Style_LayoutContour::Update_SelectedMark() {
  ColorDelegate->Set_SelectedName(FContourColorSelected != nullptr ? FContourColorSelected->MapName() : "");
  Listbox_Colors->viewport()->update();
}

// Gives the slider's number to the selected scale and to both lists, so the rows stay comparable.
// The list needs only a repaint, because its rows point at these same objects.
void TForm_Style_LayoutContour::Apply_NumColors() {
  const int32_t n = Track_NumColors->value();
  if (FContourColorSelected != nullptr) FContourColorSelected->Set_NumColors(n);
  for (const auto& s : FContourColors_BuildIn) s->Set_NumColors(n);
  for (const auto& s : FContourColors_Extra) s->Set_NumColors(n);
  Listbox_Colors->viewport()->update();
  Label_NumColors->setText(QString::number(n));
}

void TForm_Style_LayoutContour::Track_NumColors_Change() {
  if (FIsInternal) return;
  Apply_NumColors();
}

// ---------------------------------------------------------------------------------------------------------------
// The list

const TContourColor* TForm_Style_LayoutContour::RowScale(int32_t aRow) const {
  // Accepts -1 as well, so the result of SelectedRow can be passed in directly. The pointer refers
  // to one of the page's own scales and is valid only until those are replaced.
  if (aRow < 0 || aRow >= Listbox_Colors->count()) return nullptr;
  return Get_ContourColorOfItem(Listbox_Colors->model()->index(aRow, 0));
}

// Looks at the selection and not at the current row, which can exist without being selected.
// Single selection mode means the first index is the only one.
int32_t TForm_Style_LayoutContour::SelectedRow() const {
  const QModelIndexList rows = Listbox_Colors->selectionModel()->selectedIndexes();
  return rows.isEmpty() ? -1 : rows.first().row();
}

std::string TForm_Style_LayoutContour::RowRightText(int32_t aRow) const {
  const TContourColor* scale = RowScale(aRow);
  if (scale == nullptr || FContourColorSelected == nullptr) return "";
  return Get_ContourColorItemText(*scale, FContourColorSelected->MapName());
}

// A selected row that carries no scale keeps the button disabled, just like no selection.
void TForm_Style_LayoutContour::Listbox_Colors_EnableButtons() {
  Button_Select->setEnabled(RowScale(SelectedRow()) != nullptr);
}

// Follows the state of the button, so a double click can do no more than the button could.
void TForm_Style_LayoutContour::Listbox_Colors_DblClick() {
  if (Button_Select->isEnabled()) Button_Select_Click();
}

void TForm_Style_LayoutContour::Button_Select_Click() {
  // The row may be the one of the selected scale itself; assigning that to itself would be
  // pointless, so the method ends there.
  const TContourColor* chosen = RowScale(SelectedRow());
  if (chosen == nullptr || chosen == FContourColorSelected.get()) return;
  // A page without a selected scale takes a copy of the chosen one: otherwise it could never be confirmed.
  if (FContourColorSelected == nullptr) {
    FContourColorSelected = std::make_unique<TContourColor>(chosen);
    // The new object has no row yet, so the list is refilled. The chosen pointer came from a row,
    // but only rows are rebuilt here, not scales.
    Fill_ColorList();
  } else {
    // Copies the contents and keeps the object, so a list row pointing at the selected scale
    // remains valid without a refill.
    FContourColorSelected->Assign(chosen);
  }
  Update_SelectedMark();
  Do_SubControlsOnClick();
}

void TForm_Style_LayoutContour::Ctrls_Click() {
  if (FIsInternal) return;
  Do_SubControlsOnClick();
}

// ---------------------------------------------------------------------------------------------------------------
// Colour map files

void TForm_Style_LayoutContour::Load_CCMFile(const std::string& aFileName) {
  // Reads into a local list first, so a file that cannot be loaded throws before the page has
  // changed. After a success the rows are empty, and the caller must run Fill_ColorList.
  TContourColorList loaded;
  if (!Load_ContourColorsFromIni(aFileName, loaded)) throw Exception("Unable to open file " + aFileName);
  Listbox_Colors->clear();
  FContourColors_Extra_Name = cp::FileNameOnly(aFileName);
  FContourColors_Extra.clear();
  Copy_ContourColorList(FContourColors_Extra, loaded);
  Label_CCM_Filename->setText(QString::fromStdString(FContourColors_Extra_Name));
}

void TForm_Style_LayoutContour::Button_CCM_Open_Click() {
  platform::FileDialogRequest request;
  request.kind = platform::FileDialogKind::Open;
  request.filter = "Contour color files (*.ccc)|*.ccc|Text files (*.txt)|*.txt|Any files (*.*)|*.*";
  request.defaultExt = "ccc";
  Read_CCFileRecentPath(request.initialDir);
  request.options = platform::ofOverwritePrompt | platform::ofHideReadOnly | platform::ofPathMustExist |
                    platform::ofFileMustExist | platform::ofEnableSizing;
  const platform::FileDialogAnswer answer = platform::Show_FileDialog(request, this);
  if (!answer.accepted) return;
  // The folder is remembered before the file is read, so a file that turns out to be unusable
  // still moves the starting folder of the next dialog.
  Write_CCFileRecentPath(cp::FolderOf(answer.fileName));
  // Saves the flag instead of assuming false, so a surrounding internal state is preserved. The
  // catch block lets control reach the line that restores it.
  const bool oldInternal = FIsInternal;
  FIsInternal = true;
  try {
    Load_CCMFile(answer.fileName);
    Fill_ColorList();
    // Set only once the load has succeeded. Get_Param uses it to decide whether the extra scales
    // are written to the style.
    FCCFChanged = true;
  } catch (const std::exception& e) {
    // The load may have emptied the list before it failed, so the rows are rebuilt before the
    // message appears.
    Fill_ColorList();
    Show_ErrorMsg(e.what());
  }
  FIsInternal = oldInternal;
}

// Loads a fixed file from the colour scale folder, with no dialog and no change to the remembered
// folder. A failure is reported after the list has been refilled.
void TForm_Style_LayoutContour::Button_CCM_Reset_Click() {
  const bool oldInternal = FIsInternal;
  FIsInternal = true;
  try {
    Load_CCMFile(ColorScaleFileFolder() + kUserColorScaleFileName);
    Fill_ColorList();
  } catch (const std::exception& e) {
    Fill_ColorList();
    Show_ErrorMsg(e.what());
  }
  FIsInternal = oldInternal;
}

// Does nothing without an ancestor. The ancestor's values go into the page's copies, and the label
// and list must follow because Load_FromStyle updates neither of them.
void TForm_Style_LayoutContour::Button_Reset_Click() {
  if (!HasStyleAncestor()) return;
  Load_FromStyle(true);
  Label_CCM_Filename->setText(QString::fromStdString(FContourColors_Extra_Name));
  Fill_ColorList();
  Do_SubControlsOnClick();
}

// ---------------------------------------------------------------------------------------------------------------
// Storing and checks

void TForm_Style_LayoutContour::Get_Param(TGraphStyle_Layout* aStyle) {
  // Writes the page into aStyle; a null style is ignored.
  if (aStyle == nullptr) return;
  TStyleContours& c = aStyle->Contours();
  if (FCCFChanged) c.Assign_Colors_Extra(FContourColors_Extra_Name, FContourColors_Extra);
  const int32_t type = Radio_ContourType->ItemIndex();
  // No selected item gives -1 and leaves the stored type unchanged. The upper bound guards the
  // cast against an index beyond con_None.
  if (type >= 0 && type <= static_cast<int32_t>(TContourTypes::con_None))
    c.FContourType = static_cast<TContourTypes>(type);
  c.FShowLevelNumbers = Check_ShowLevelNumbers->isChecked();
  if (FContourColorSelected != nullptr) {
    // The style keeps its own scale object: it is created on first use and overwritten in place
    // afterwards. The page's copy stays independent, so later edits do not reach the style.
    if (c.FColorSelected == nullptr) {
      c.FColorSelected = std::make_unique<TContourColor>(FContourColorSelected.get());
    } else {
      c.FColorSelected->Assign(FContourColorSelected.get());
    }
  }
}

// The selected scale is the one thing this page insists on; the other controls cannot hold an
// invalid value.
bool TForm_Style_LayoutContour::Can_Close() { return FContourColorSelected != nullptr; }

void TForm_Style_LayoutContour::Show_Error() {
  show();
  if (FContourColorSelected != nullptr) return;
  // The tab with the colour list comes forward before the message, so the user sees where the
  // choice has to be made.
  PageControl->setCurrentIndex(kTabColors);
  Show_ErrorMsg("Please, select a contour color");
}
