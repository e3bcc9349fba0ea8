/*
 * Builds the tabbed layout dialog of the balloon graph and applies edits at once, with no OK step
 * to confirm them. Set_Param copies the state of the graph and its style into the widgets, and the
 * widget handlers write changes back and ask the graph to refresh. FIsInternal separates the two
 * directions: while it is set, the handlers that would change the graph return early. The colour
 * scales are shown from the dialog's own copies, and a chosen scale is copied again into the
 * style. The form runs either modally through Execute_BallonLayoutForm or embedded as a tool
 * window of the range dialog, and closing and range access differ between the two.
 */
#include "XG_Ballon_Layout_Form.h"

#include <QFormLayout>
#include <QHBoxLayout>
#include <QVBoxLayout>

#include <algorithm>

#include "W_Procs_Window.h"
#include "W_Utils.h"
#include "XG_Ballon_Legends_Form.h"
#include "XG_Ballon_Range_Form.h"
#include "XG_Graph_Ballon.h"
#include "XG_StyleManager.h"
#include "XG_Utils_Gui.h"

namespace {

// The static lives as long as the program and is shared by all instances, so a newly built dialog
// opens on the tab last used. It is returned by reference because the tab handler assigns through
// it.
int32_t& BallonLayout_LastTab() {
  static int32_t tab = 0;
  return tab;
}

// The list holds unique pointers and so can't be copied as a whole; each scale is constructed anew
// from the old one, in the same order. The result stays valid when the source list is replaced.
TContourColorList BallonLayout_Copies(const TContourColorList& aList) {
  TContourColorList out;
  for (const auto& c : aList) out.push_back(std::make_unique<TContourColor>(c.get()));
  return out;
}

// The position in this array is the index of the check box in FCheck_Mesh, so its order must match
// the captions in the constructor: 0 Contour, 1 Mesh, 2 Points.
constexpr TBallonMeshViewTypes kBallonLayoutMeshTypes[3] = {
    TBallonMeshViewTypes::bmv_Contour, TBallonMeshViewTypes::bmv_Mesh, TBallonMeshViewTypes::bmv_Points};

}  // namespace

// Without an owner the graph itself becomes the parent. The type of the owner alone decides
// FEmbedded: a range dialog makes the form embedded, while another widget or null makes the cast
// yield null and leaves it a normal dialog.
TForm_BallonLayout::TForm_BallonLayout(TWGraph_Ballon& aGraph, QWidget* aOwner)
    : TForm_HelpBase(aOwner != nullptr ? aOwner : &aGraph),
      FGraph(aGraph),
      FEmbedded(dynamic_cast<TForm_BallonRange*>(aOwner) != nullptr) {
  if (FEmbedded) setWindowFlag(Qt::Tool);
  setWindowTitle(QStringLiteral("Balloon Layout"));
  SetHelpContext(1400);
  setMinimumSize(440, 380);
  auto* layout = new QVBoxLayout(this);
  FTabs = new QTabWidget(this);
  layout->addWidget(FTabs);

  // Legends
  auto* legends = new QWidget(FTabs);
  auto* lv = new QVBoxLayout(legends);
  auto* textual = new QGroupBox(QStringLiteral("Legend textual layout"), legends);
  auto* tl = new QFormLayout(textual);
  FCombo_UnitBrackets = new QComboBox(textual);
  // The row of an entry is cast to and from TUnitBracketTypes, so the entries must keep the order
  // of that enum.
  FCombo_UnitBrackets->addItems({QStringLiteral("Hide units"), QStringLiteral("Just units"),
                                 QStringLiteral("Parentheses"), QStringLiteral("Square brackets")});
  tl->addRow(QStringLiteral("Format of Units"), FCombo_UnitBrackets);
  FCheck_ShowBodeType = new QCheckBox(QStringLiteral("Show BodeType in ordinate legend"), textual);
  tl->addRow(FCheck_ShowBodeType);
  lv->addWidget(textual);
  // Adds a group box with two radio buttons to the Legends tab and stores them in the given array.
  // Index 1 is the choice that Set_Param and Layout_Changed test for: vertical layout, or centred
  // header. The box's layout is returned so that a caller can append further widgets, as the
  // header note does.
  auto radios = [&](const char* title, const char* a, const char* b, std::array<QRadioButton*, 2>& out) {
    auto* box = new QGroupBox(QString::fromUtf8(title), legends);
    auto* bl = new QVBoxLayout(box);
    auto* group = new QButtonGroup(box);
    out[0] = new QRadioButton(QString::fromUtf8(a), box);
    out[1] = new QRadioButton(QString::fromUtf8(b), box);
    for (int i = 0; i < 2; ++i) {
      group->addButton(out[i], i);
      bl->addWidget(out[i]);
    }
    lv->addWidget(box);
    return bl;
  };
  radios("Legend orientation", "Horizonal layout", "Vertical layout", FRadio_LegendLayout);
  QVBoxLayout* header = radios("Header alignment", "Header left aligned", "Header centered", FRadio_HeaderAlign);
  // Created without a parent; adding it to the layout of the header box makes that box its owner.
  auto* note = new QLabel(
      QStringLiteral("Note, an extra Header is only visible if embedded in \"Export as Picture\" or in Editor."));
  note->setWordWrap(true);
  header->addWidget(note);
  lv->addStretch();
  FTabs->addTab(legends, QStringLiteral("Legends"));

  // Grid
  auto* grid = new QWidget(FTabs);
  auto* gv = new QVBoxLayout(grid);
  auto* axisBox = new QGroupBox(QStringLiteral("Coordinate &Axis"), grid);
  auto* al = new QVBoxLayout(axisBox);
  FCheck_ShowCoordAxis = new QCheckBox(QStringLiteral("Show coordinate axis"), axisBox);
  al->addWidget(FCheck_ShowCoordAxis);
  gv->addWidget(axisBox);
  auto* meshBox = new QGroupBox(QStringLiteral("&Mesh"), grid);
  auto* ml = new QHBoxLayout(meshBox);
  const char* meshNames[3] = {"Contour", "Mesh", "Points"};
  for (int i = 0; i < 3; ++i) {
    FCheck_Mesh[i] = new QCheckBox(QString::fromUtf8(meshNames[i]), meshBox);
    ml->addWidget(FCheck_Mesh[i]);
  }
  FButton_ExportMesh = new QPushButton(QStringLiteral("&Export mesh..."), meshBox);
  ml->addStretch();
  ml->addWidget(FButton_ExportMesh);
  gv->addWidget(meshBox);
  FGroup_GridStyle = new QGroupBox(QStringLiteral("Grid &Style"), grid);
  auto* sl = new QHBoxLayout(FGroup_GridStyle);
  FGridStyleGroup = new QButtonGroup(FGroup_GridStyle);
  // The button index serves as the group id and is cast to TGridStyleBallonTypes, so the captions
  // must follow the order of that enum.
  const char* styleNames[4] = {"Grid and Label", "Labels only", "Grid only", "None"};
  for (int i = 0; i < 4; ++i) {
    FButton_GridStyle[i] = new QToolButton(FGroup_GridStyle);
    FButton_GridStyle[i]->setText(QString::fromUtf8(styleNames[i]));
    FButton_GridStyle[i]->setCheckable(true);
    FGridStyleGroup->addButton(FButton_GridStyle[i], i);
    sl->addWidget(FButton_GridStyle[i]);
  }
  FGridStyleGroup->setExclusive(true);
  gv->addWidget(FGroup_GridStyle);
  gv->addStretch();
  FTabs->addTab(grid, QStringLiteral("Grid"));

  // Values
  auto* values = new QWidget(FTabs);
  auto* vv = new QVBoxLayout(values);
  auto* ordi = new QGroupBox(QStringLiteral("Ordinate (contour)"), values);
  auto* ol = new QFormLayout(ordi);
  FSpinner_ValuesDecimals = new QSpinBox(ordi);
  // The spin box clamps what it is given. A stored format with 20 decimals would be shown as 15,
  // yet the style keeps 20 until the user changes the value, because loading runs under
  // FIsInternal.
  FSpinner_ValuesDecimals->setRange(0, 15);
  FSpinner_ValuesDecimals->setValue(3);
  ol->addRow(QStringLiteral("Decimals"), FSpinner_ValuesDecimals);
  vv->addWidget(ordi);
  vv->addStretch();
  FTabs->addTab(values, QStringLiteral("Values"));

  // Colors
  auto* colors = new QWidget(FTabs);
  auto* cv = new QVBoxLayout(colors);
  FListbox_Colors = new QListWidget(colors);
  FColorDelegate = new ContourColorItemDelegate(FListbox_Colors);
  FListbox_Colors->setItemDelegate(FColorDelegate);
  cv->addWidget(FListbox_Colors);
  FButton_Select = new QPushButton(QStringLiteral("&Select"), colors);
  cv->addWidget(FButton_Select, 0, Qt::AlignRight);
  FTabs->addTab(colors, QStringLiteral("Colors"));

  // Contours
  auto* contours = new QWidget(FTabs);
  auto* kv = new QVBoxLayout(contours);
  auto* drawing = new QGroupBox(QStringLiteral("Drawing of contours"), contours);
  auto* dl = new QVBoxLayout(drawing);
  FContourTypeGroup = new QButtonGroup(drawing);
  // As with the grid styles, the id is the enum value: checking "Outlines only" stores
  // TContourTypes 1.
  const char* typeNames[3] = {"Colors only", "Outlines only", "Colors + outlines"};
  for (int i = 0; i < 3; ++i) {
    FRadio_ContourType[i] = new QRadioButton(QString::fromUtf8(typeNames[i]), drawing);
    FContourTypeGroup->addButton(FRadio_ContourType[i], i);
    dl->addWidget(FRadio_ContourType[i]);
  }
  FCheck_ShowLevelNumbers = new QCheckBox(QStringLiteral("Show level numbers"), drawing);
  dl->addWidget(FCheck_ShowLevelNumbers);
  kv->addWidget(drawing);
  kv->addStretch();
  FTabs->addTab(contours, QStringLiteral("Contours"));

  // Misc
  auto* misc = new QWidget(FTabs);
  auto* xv = new QVBoxLayout(misc);
  auto* icon = new QGroupBox(QStringLiteral("User icon"), misc);
  auto* il = new QFormLayout(icon);
  FCheck_ShowIcon = new QCheckBox(QStringLiteral("Show user icon"), icon);
  FCheck_ShowIcon->setToolTip(QStringLiteral("Display the user icon"));
  FCheck_UserIconTransparent = new QCheckBox(QStringLiteral("Transparent"), icon);
  FCheck_UserIconTransparent->setToolTip(QStringLiteral("Background of user icon transparent"));
  FComboBox_UserIconCorner = new QComboBox(icon);
  // The corners run clockwise from the top left, and the row is cast to and from TQuadCornerTypes.
  FComboBox_UserIconCorner->addItems({QStringLiteral("Top left"), QStringLiteral("Top right"),
                                      QStringLiteral("Bottom right"), QStringLiteral("Bottom left")});
  il->addRow(FCheck_ShowIcon);
  il->addRow(FCheck_UserIconTransparent);
  il->addRow(QStringLiteral("Position"), FComboBox_UserIconCorner);
  il->addRow(new QLabel(QStringLiteral("The Bitmap or Metafile can be specified at the Style."), icon));
  xv->addWidget(icon);
  FCheck_ShowMarkers = new QCheckBox(QStringLiteral("Show markers   "), misc);
  FCheck_ShowAnnots = new QCheckBox(QStringLiteral("Show annotations"), misc);
  xv->addWidget(FCheck_ShowMarkers);
  xv->addWidget(FCheck_ShowAnnots);
  xv->addStretch();
  FTabs->addTab(misc, QStringLiteral("Misc"));

  // Bottom
  FLabel_Style = new QLabel(this);
  FLabel_Err = new QLabel(this);
  layout->addWidget(FLabel_Style);
  layout->addWidget(FLabel_Err);
  auto* buttons = new QHBoxLayout();
  FButton_Range = new QPushButton(QStringLiteral("&Range..."), this);
  FButton_Legends = new QPushButton(QStringLiteral("&Legends..."), this);
  FButton_Styles = new QPushButton(QStringLiteral("&Styles..."), this);
  auto* close = new QPushButton(QStringLiteral("Close"), this);
  auto* help = new QPushButton(QStringLiteral("&Help"), this);
  for (QPushButton* b : {FButton_Range, FButton_Legends, FButton_Styles}) buttons->addWidget(b);
  buttons->addStretch();
  buttons->addWidget(close);
  buttons->addWidget(help);
  layout->addLayout(buttons);
  // The style line and "&Styles..." only with a project style manager.
  const bool hasStyles = GlobalStyleManager() != nullptr;
  FLabel_Style->setVisible(hasStyles);
  FButton_Styles->setVisible(hasStyles);

  // Handlers
  connect(FTabs, &QTabWidget::currentChanged, this, [](int i) { BallonLayout_LastTab() = i; });
  // The signals are connected only after the widgets have been filled. Earlier, the first addTab
  // would overwrite the remembered tab with 0, and addItems, which selects the first entry, would
  // report a change the user never made.
  connect(FCombo_UnitBrackets, &QComboBox::currentIndexChanged, this, [this] { Layout_Changed(); });
  connect(FCheck_ShowBodeType, &QCheckBox::toggled, this, [this] { Layout_Changed(); });
  for (QRadioButton* r : {FRadio_LegendLayout[0], FRadio_LegendLayout[1], FRadio_HeaderAlign[0], FRadio_HeaderAlign[1],
                          FRadio_ContourType[0], FRadio_ContourType[1], FRadio_ContourType[2]}) {
    // Switching within a radio group sends two signals, one for the button going off and one for
    // the button going on. Reacting only to the second writes the style and refreshes the graph
    // once per switch.
    connect(r, &QRadioButton::toggled, this, [this](bool on) {
      if (on) Layout_Changed();
    });
  }
  for (QCheckBox* c : {FCheck_ShowLevelNumbers, FCheck_ShowIcon, FCheck_UserIconTransparent})
    connect(c, &QCheckBox::toggled, this, [this] { Layout_Changed(); });
  connect(FComboBox_UserIconCorner, &QComboBox::currentIndexChanged, this, [this] { Layout_Changed(); });
  // Qt sends idClicked for user clicks but not for setChecked, so loading the style does not come
  // through here. The fonts of the buttons are updated by hand to follow the new choice.
  connect(FGridStyleGroup, &QButtonGroup::idClicked, this, [this](int id) {
    if (FIsInternal) return;
    FGraph.StyleLayout().FGrid.GridStyleBallon = static_cast<TGridStyleBallonTypes>(id);
    Update_GroupButtonFonts(FGroup_GridStyle);
    FGraph.LayoutChanged();
  });
  for (QCheckBox* c : FCheck_Mesh) {
    connect(c, &QCheckBox::toggled, this, [this] {
      if (FIsInternal) return;
      // The set is rebuilt from all three boxes instead of changing one member, so it always
      // equals what is shown. Contour and Points checked give {bmv_Contour, bmv_Points}; no box
      // checked gives an empty set. It is stored in the graph itself, not in the style.
      TBallonMeshViewSet set;
      for (int i = 0; i < 3; ++i)
        if (FCheck_Mesh[i]->isChecked()) set.Include(kBallonLayoutMeshTypes[i]);
      FGraph.FMeshViewSet = set;
      FGraph.LayoutChanged();
    });
  }
  connect(FCheck_ShowCoordAxis, &QCheckBox::toggled, this, [this](bool on) {
    if (FIsInternal) return;
    FLabel_Err->clear();
    // The flag is set during the write so that a change coming back to the widgets is not taken
    // for user input. It is cleared again before the graph is updated.
    FIsInternal = true;
    FGraph.StyleLayout().FGrid.ShowCoordAxisBallon = on;
    FIsInternal = false;
    FGraph.UpdateGraph(TGraphAxisSet{});
  });
  connect(FSpinner_ValuesDecimals, &QSpinBox::valueChanged, this, [this](int v) {
    if (FIsInternal) return;
    FLabel_Err->clear();
    FIsInternal = true;
    // The whole format is read, only its number of decimals replaced, and the record written back,
    // so the other format settings of the z axis survive.
    TGraphLegendFormatRec fmt = FGraph.Get_LegendFormat(TGraphAxisTypes::gar_zAxis, false);
    fmt.DeciUnits.D = v;
    FGraph.Set_LegendFormat(TGraphAxisTypes::gar_zAxis, fmt);
    FIsInternal = false;
    FGraph.UpdateGraph(TGraphAxisSet{});
  });
  // The command receives no on or off value. The guard matters because Set_Param merely displays
  // the state of the graph and must not execute the command while doing so.
  connect(FCheck_ShowMarkers, &QCheckBox::toggled, this, [this] {
    if (!FIsInternal) FGraph.Execute_Markers_ShowHide();
  });
  connect(FCheck_ShowAnnots, &QCheckBox::toggled, this, [this] {
    if (!FIsInternal) FGraph.Execute_Annots_ShowHide();
  });
  // A row need not stand for a colour scale; for one without a scale the button is disabled.
  connect(FListbox_Colors, &QListWidget::currentRowChanged, this, [this] {
    FButton_Select->setEnabled(FListbox_Colors->currentItem() != nullptr &&
                               Get_ContourColorOfItem(FListbox_Colors->currentIndex()) != nullptr);
  });
  connect(FButton_Select, &QPushButton::clicked, this, [this] { Select_Color(); });
  // A double click takes the same path as the button and obeys the same condition, so a row
  // without a scale does nothing.
  connect(FListbox_Colors, &QListWidget::itemDoubleClicked, this, [this] {
    if (FButton_Select->isEnabled()) Select_Color();
  });
  connect(FButton_ExportMesh, &QPushButton::clicked, this, [this] { FGraph.Execute_ExportMesh(); });
  connect(FButton_Range, &QPushButton::clicked, this, [this] { Execute_Range(); });
  connect(FButton_Legends, &QPushButton::clicked, this, [this] {
    TForm_BallonLegends form(FGraph);
    Place_FormNextToControl(this, &form, 0);
    form.SetParam(TGraphLegendItemTypes::glt_xAxis);
    // The value 1 is QDialog::Accepted. Only then are the legend settings taken over and the graph
    // refreshed; otherwise the form is dropped with its edits.
    if (form.exec() == 1) {
      form.GetParam();
      FGraph.LayoutChanged();
    }
  });
  connect(FButton_Styles, &QPushButton::clicked, this, [this] { Execute_Styles(); });
  connect(close, &QPushButton::clicked, this, [this] { Close_Dialog(); });
  connect(help, &QPushButton::clicked, this, [this] { ShowHelp(); });
  // Must come last, since it touches the widgets of every tab.
  Set_Param();
}

TForm_BallonLayout::~TForm_BallonLayout() = default;

// Loads everything the dialog shows from the graph. It runs on construction, after a style was
// assigned and each time the embedded form is shown again. FIsInternal stays set from start to
// end, because nearly every setter below emits a change signal, and Layout_Changed would then
// write half-loaded widgets back into the style.
void TForm_BallonLayout::Set_Param() {
  FIsInternal = true;
  const TGraphStyle_Layout& style = FGraph.StyleLayout();
  // The enum value is the index of the button, so it must lie within 0 to 3.
  FButton_GridStyle[static_cast<int>(style.FGrid.GridStyleBallon)]->setChecked(true);
  Update_GroupButtonFonts(FGroup_GridStyle);
  FCheck_ShowCoordAxis->setChecked(style.FGrid.ShowCoordAxisBallon);
  // Only gll_Vert selects the second button; any other value shows as horizontal. The header
  // alignment works likewise with ghat_Center.
  FRadio_LegendLayout[style.FGrid.LegendLayout == TGraphLegendLayoutTypes::gll_Vert ? 1 : 0]->setChecked(true);
  FRadio_HeaderAlign[style.FGrid.HeaderAlign == TGraphHeaderAlignTypes::ghat_Center ? 1 : 0]->setChecked(true);
  FCombo_UnitBrackets->setCurrentIndex(static_cast<int>(style.FGrid.UnitBracketType));
  FCheck_ShowBodeType->setChecked(style.FGrid.ShowBodeType);
  FSpinner_ValuesDecimals->setValue(FGraph.Get_LegendFormat(TGraphAxisTypes::gar_zAxis, false).DeciUnits.D);
  for (int i = 0; i < 3; ++i) FCheck_Mesh[i]->setChecked(FGraph.FMeshViewSet.Contains(kBallonLayoutMeshTypes[i]));
  // con_None (a style shared with contour graphs) checks no button.
  const int type = static_cast<int>(style.Contours().FContourType);
  // An exclusive group does not let its checked button be unchecked, so the previous choice would
  // remain when no button matches. Exclusivity is therefore lifted while the three states are set:
  // type 2 checks only the third button, a value outside 0 to 2 none.
  FContourTypeGroup->setExclusive(false);
  for (int i = 0; i < 3; ++i) FRadio_ContourType[i]->setChecked(i == type);
  FContourTypeGroup->setExclusive(true);
  FCheck_ShowLevelNumbers->setChecked(style.Contours().FShowLevelNumbers);
  const TStyleContours& c = style.Contours();
  // The dialog keeps deep copies, so its list does not depend on objects in the style that a later
  // change replaces. They must be in place before Fill_Colors builds the list from them.
  FContourColorSelected = c.FColorSelected ? std::make_unique<TContourColor>(c.FColorSelected.get()) : nullptr;
  FContourColors_BuildIn = BallonLayout_Copies(c.FColors_BuildIn);
  FContourColors_Extra = BallonLayout_Copies(c.FColors_Extra);
  FContourColors_Extra_Name = c.FColors_Extra_Name;
  Fill_Colors();
  // The graph stores the hidden state, the box shows the visible one, hence the negation here and
  // for the annotations.
  FCheck_ShowMarkers->setChecked(!FGraph.HideMarkers());
  FCheck_ShowAnnots->setChecked(!FGraph.HideAnnots());
  FCheck_ShowIcon->setChecked(style.FUserIcons.Show);
  FCheck_UserIconTransparent->setChecked(style.FUserIcons.Transparent);
  FComboBox_UserIconCorner->setCurrentIndex(static_cast<int>(style.FUserIcons.IconPos));
  Update_IconEnable();
  const std::string name = FGraph.Get_Stylename();
  FLabel_Style->setText(
      QStringLiteral("Style: %1")
          .arg(QString::fromStdString(name.empty() ? std::string(Get_LibResString(SResNoStyleName)) : name)));
  // The remembered index is limited to the existing tabs; with six tabs, 4 reopens Contours. The
  // tab handler is not guarded by FIsInternal, but it only stores the same index again.
  FTabs->setCurrentIndex(std::clamp(BallonLayout_LastTab(), 0, FTabs->count() - 1));
  FIsInternal = false;
}

// Rebuilds the colour list from the dialog's copies and puts the view back where it was. Current
// row and scroll position are remembered as row numbers before refilling and restored only if such
// a row still exists: with a top row of 4 and three rows left, no scrolling takes place.
void TForm_BallonLayout::Fill_Colors() {
  const int row = FListbox_Colors->currentRow();
  // Finds the row at the upper left corner of the visible area; it is -1 when no item lies there.
  const int top = FListbox_Colors->indexAt(QPoint(1, 1)).row();
  Fill_ContourColorList(*FListbox_Colors,
                        Fill_ContourColorItems(FContourColorSelected.get(), &FContourColors_BuildIn,
                                               FContourColors_Extra.empty() ? nullptr : &FContourColors_Extra,
                                               FContourColors_Extra_Name));
  // The delegate knows the selected scale by its name, so it has to be told again whenever the
  // selection may have changed.
  FColorDelegate->Set_SelectedName(FContourColorSelected ? FContourColorSelected->MapName() : std::string());
  if (row >= 0 && row < FListbox_Colors->count()) FListbox_Colors->setCurrentRow(row);
  if (top > 0 && top < FListbox_Colors->count())
    FListbox_Colors->scrollToItem(FListbox_Colors->item(top), QAbstractItemView::PositionAtTop);
  // Evaluated here as well, because refilling can change what a row stands for without
  // currentRowChanged reporting it.
  FButton_Select->setEnabled(FListbox_Colors->currentItem() != nullptr &&
                             Get_ContourColorOfItem(FListbox_Colors->currentIndex()) != nullptr);
}

// Enables the icon controls when the style has at least one of the two icons asked for. Disabling
// leaves their check states and the chosen corner alone, so Layout_Changed still writes back the
// values that were loaded.
void TForm_BallonLayout::Update_IconEnable() {
  const bool usable =
      Has_GraphUserIcon(FGraph.StyleLayout().FUserIcons, 1) || Has_GraphUserIcon(FGraph.StyleLayout().FUserIcons, 2);
  for (QWidget* w :
       std::initializer_list<QWidget*>{FCheck_ShowIcon, FCheck_UserIconTransparent, FComboBox_UserIconCorner})
    w->setEnabled(usable);
}

// Common handler for the legend, contour and icon controls. It writes all of them, not only the
// one that changed, so each must already hold the loaded state. Grid style, mesh, coordinate axis,
// decimals, markers and annotations have handlers of their own.
void TForm_BallonLayout::Layout_Changed() {
  if (FIsInternal) return;
  Update_IconEnable();
  FLabel_Err->clear();
  TGraphStyle_Layout& style = FGraph.StyleLayout();
  style.FGrid.LegendLayout =
      FRadio_LegendLayout[1]->isChecked() ? TGraphLegendLayoutTypes::gll_Vert : TGraphLegendLayoutTypes::gll_Horiz;
  style.FGrid.HeaderAlign = FRadio_HeaderAlign[1]->isChecked() ? TGraphHeaderAlignTypes::ghat_Center
                                                               : TGraphHeaderAlignTypes::ghat_LeftAligned;
  // A combo box without a selection reports -1, which is no enum value; the stored setting is then
  // kept. The icon corner below is treated the same way.
  if (FCombo_UnitBrackets->currentIndex() >= 0)
    style.FGrid.UnitBracketType = static_cast<TUnitBracketTypes>(FCombo_UnitBrackets->currentIndex());
  style.FGrid.ShowBodeType = FCheck_ShowBodeType->isChecked();
  // The style gets its own copy of the selected scale. Without a selection in the dialog, the
  // scale in the style stays untouched.
  if (FContourColorSelected)
    style.Contours().FColorSelected = std::make_unique<TContourColor>(FContourColorSelected.get());
  // An unchecked group (con_None in the style) keeps the stored type.
  if (const int id = FContourTypeGroup->checkedId(); id >= 0)
    style.Contours().FContourType = static_cast<TContourTypes>(id);
  style.Contours().FShowLevelNumbers = FCheck_ShowLevelNumbers->isChecked();
  style.FUserIcons.Show = FCheck_ShowIcon->isChecked();
  style.FUserIcons.Transparent = FCheck_UserIconTransparent->isChecked();
  if (FComboBox_UserIconCorner->currentIndex() >= 0)
    style.FUserIcons.IconPos = static_cast<TQuadCornerTypes>(FComboBox_UserIconCorner->currentIndex());
  FGraph.LayoutChanged();
}

// Makes the current row the selected scale. Rows without a scale, and the row that is the selected
// copy itself, change nothing and cause no redraw.
void TForm_BallonLayout::Select_Color() {
  const TContourColor* scale = Get_ContourColorOfItem(FListbox_Colors->currentIndex());
  if (scale == nullptr || scale == FContourColorSelected.get()) return;
  // The new copy is complete before the old selection is released, which makes this work whatever
  // object the row refers to. After that the row's pointer is not used again: the list is rebuilt,
  // and the style is filled from the new copy.
  FContourColorSelected = std::make_unique<TContourColor>(scale);
  Fill_Colors();
  FGraph.StyleLayout().Contours().FColorSelected = std::make_unique<TContourColor>(FContourColorSelected.get());
  FGraph.LayoutChanged();
}

// Opens the style dialog through a registered callback; without one, the button has no effect. A
// result of 1 reloads the widgets, -1 reloads them and also closes this dialog, and other results
// leave everything as it is.
void TForm_BallonLayout::Execute_Styles() {
  const auto& f = Get_MarkerGraphDialogs().Execute_StyleAssignLayout;
  if (!f) return;
  const int32_t r = f(FGraph);
  if (r == -1) {
    Set_Param();
    Close_Dialog();
  } else if (r == 1) {
    Set_Param();
  }
}

void TForm_BallonLayout::Execute_Range() {
  // Embedded: the owning range dialog, never a second one.
  if (FEmbedded) {
    // When embedded, the parent is the range dialog given to the constructor. Showing, raising and
    // activating it brings it to the front even if it was hidden or covered.
    QWidget* range = parentWidget();
    range->show();
    range->raise();
    range->activateWindow();
    return;
  }
  Execute_BallonRangeForm(FGraph, this, 0);
}

// The embedded form was opened with show() and is just closed, so that RangeDialog_Show can bring
// it back. The modal form has to leave exec(), and does so with 2, which is neither
// QDialog::Accepted (1) nor Rejected (0).
void TForm_BallonLayout::Close_Dialog() {
  if (FEmbedded) {
    close();
  } else {
    done(2);
  }
}

// Entry point for the embedded form. The widgets are reloaded first, as the graph may have changed
// while the form was hidden. The call returns at once, without waiting for the user.
void TForm_BallonLayout::RangeDialog_Show() {
  Set_Param();
  show();
  raise();
}

// Runs the dialog modally and returns when it is closed; the form lives only for this call. The
// result of exec() is not needed, since edits reach the graph while the dialog is open.
void Execute_BallonLayoutForm(TWGraph_Ballon& aGraph, int32_t aPlaceMode) {
  TForm_BallonLayout form(aGraph);
  Place_FormNextToControl(&aGraph, &form, aPlaceMode);
  form.exec();
}
