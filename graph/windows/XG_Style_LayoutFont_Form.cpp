/*
 * Edits the font record of a layout style (FFont): an absolute size for the numbers and, for the
 * other four groups, a difference to it. Set_Param loads the record into the controls and
 * Get_Param writes it back; between the two calls the controls alone hold the edits. Clicks and
 * colour changes pass through Ctrls_Change or ColorEdit_Change to Do_SubControlsOnClick, and
 * loading sets FIsInternal so that these handlers stay silent. Can_Close only tests, while
 * Show_Error repeats the tests to bring the failing control into view.
 */
#include "XG_Style_LayoutFont_Form.h"

#include <QCheckBox>
#include <QGridLayout>
#include <QGroupBox>
#include <QHBoxLayout>
#include <QLabel>
#include <QPushButton>
#include <QTabWidget>
#include <QVBoxLayout>

#include <algorithm>

#include "MTNEdit.h"
#include "W_Procs_Window.h"
#include "XG_GraphStyles.h"
#include "XG_Style_Widgets.h"

namespace xg_font_page {

// The function-local static outlives the page, so a page created later opens on the same tab. The
// reference lets Get_Param write the value that Set_Param reads.
int32_t& FontTab() {
  static int32_t tab = 0;
  return tab;
}

constexpr char kFallbackFont[] = "Verdana";
constexpr char kNoFontName[] = "Please specify a font name";
constexpr char kBadSizeDiff[] = "The Size Difference should yield a positive Font-Size in %s";
// The group names of the size-difference message, by group.
constexpr std::array<const char*, TForm_Style_LayoutFont::kGroupCount> kGroupNames{"Numbers", "Header", "Legends",
                                                                                   "Marker", "Curve legend list"};
// Box titles by group index. Group 2 reads "Axis-legends" here but "Legends" in the error message,
// so the two tables are not interchangeable.
constexpr std::array<const char*, TForm_Style_LayoutFont::kGroupCount> kGroupCaptions{
    "Numbers", "Header", "Axis-legends", "Marker", "Curve legend list"};

// A blank edit does not count as 0, which would be a valid size difference.
void Setup_IntEdit(TMTNEdit* e, double aMin, double aMax) {
  e->SetAA_IsInteger(true);
  e->SetAA_Decimals(0);
  e->SetAA_MinLimit(aMin);
  e->SetAA_MaxLimit(aMax);
  e->SetAA_BlankAsZero(false);
  e->setFixedWidth(90);
}

}  // namespace xg_font_page

namespace fp = xg_font_page;

TForm_Style_LayoutFont::TForm_Style_LayoutFont(QWidget* parent) : TForm_Style_LayoutBase(parent) {
  setWindowTitle(QStringLiteral("Font"));
  SetHelpContext(2140);

  PageControl = new QTabWidget(this);
  auto* mainTab = new QWidget(PageControl);
  auto* legendsTab = new QWidget(PageControl);
  PageControl->addTab(mainTab, QStringLiteral("Main"));
  PageControl->addTab(legendsTab, QStringLiteral("Legends"));

  // Adds the style and colour controls shared by the groups as one grid row. g.Group must exist
  // already, since it becomes their parent. The row is 2 for the numbers, below name and size, and
  // 1 for the others, below the size difference.
  const auto boxes = [this](FontGroup& g, QGridLayout* grid, int32_t row) {
    g.Check_Bold = new QCheckBox(QStringLiteral("Bold"), g.Group);
    g.Check_Italic = new QCheckBox(QStringLiteral("Italic"), g.Group);
    g.Check_ColorAuto = new QCheckBox(QStringLiteral("Automatic"), g.Group);
    g.ColorEdit = new ColorEditButton(g.Group);
    // Qt emits clicked for a user's click but not for setChecked, so loading the boxes does not
    // reach Ctrls_Change.
    for (QCheckBox* c : {g.Check_Bold, g.Check_Italic, g.Check_ColorAuto})
      connect(c, &QCheckBox::clicked, this, [this] { Ctrls_Change(); });
    grid->addWidget(g.Check_Bold, row, 0);
    grid->addWidget(g.Check_Italic, row, 1);
    grid->addWidget(g.Check_ColorAuto, row, 2);
    grid->addWidget(g.ColorEdit, row, 3);
  };

  // "Main": the numbers group with the main font, and the dynamic sizes.
  FontGroup& numbers = FGroups[0];
  numbers.Group = new QGroupBox(QStringLiteral("Numbers"), mainTab);
  auto* numbersGrid = new QGridLayout(numbers.Group);
  Combo_FontName = new FontNameCombo(numbers.Group);
  auto* nameLabel = new QLabel(QStringLiteral("&Font name"), numbers.Group);
  nameLabel->setBuddy(Combo_FontName);
  connect(Combo_FontName, &QComboBox::activated, this, [this](int) { Ctrls_Change(); });
  NEd_FontSize = new TMTNEdit(numbers.Group);
  NEd_FontSize->setObjectName(QStringLiteral("NEd_FontSize"));
  fp::Setup_IntEdit(NEd_FontSize, 1, 1000);
  auto* sizeLabel = new QLabel(QStringLiteral("Font si&ze"), numbers.Group);
  sizeLabel->setBuddy(NEd_FontSize);
  NEd_FontSize->SetAA_CaptionLabel(sizeLabel);
  numbersGrid->addWidget(nameLabel, 0, 0);
  numbersGrid->addWidget(Combo_FontName, 0, 1, 1, 3);
  numbersGrid->addWidget(sizeLabel, 1, 0);
  numbersGrid->addWidget(NEd_FontSize, 1, 1);
  numbersGrid->addWidget(new QLabel(QStringLiteral("(Points)"), numbers.Group), 1, 2);
  boxes(numbers, numbersGrid, 2);
  numbersGrid->setColumnStretch(4, 1);
  auto* dynGroup = new QGroupBox(QStringLiteral("Dynamically varying font size"), mainTab);
  Check_SizeGraphDyn = new QCheckBox(QStringLiteral("Graph"), dynGroup);
  Check_SizeLegendDyn = new QCheckBox(QStringLiteral("Curve legends"), dynGroup);
  for (QCheckBox* c : {Check_SizeGraphDyn, Check_SizeLegendDyn})
    connect(c, &QCheckBox::clicked, this, [this] { Ctrls_Change(); });
  auto* dynNote = new QLabel(
      QStringLiteral("If checked then the size of the font varies with the size of the graph, with 100% approx "
                     "screen-size."),
      dynGroup);
  dynNote->setWordWrap(true);
  auto* dynLayout = new QVBoxLayout(dynGroup);
  dynLayout->addWidget(Check_SizeGraphDyn);
  dynLayout->addWidget(Check_SizeLegendDyn);
  dynLayout->addWidget(dynNote);
  auto* mainNote = new QLabel(QStringLiteral("The main-font is assigned to number-legends. Fonts of other "
                                             "graph-items relate to the main-font in size and name."),
                              mainTab);
  mainNote->setWordWrap(true);
  auto* mainLayout = new QVBoxLayout(mainTab);
  mainLayout->addWidget(numbers.Group);
  mainLayout->addWidget(dynGroup);
  mainLayout->addWidget(mainNote);
  mainLayout->addStretch(1);

  // "Legends": header, axis legends, marker and curve legend list, top to bottom.
  auto* legendsLayout = new QVBoxLayout(legendsTab);
  // Starts at 1: group 0 has the absolute size instead, so its NEd_SizeDiff stays null and loops
  // over all groups must test for that.
  for (int32_t i = 1; i < kGroupCount; ++i) {
    FontGroup& g = FGroups[static_cast<std::size_t>(i)];
    g.Group = new QGroupBox(QString::fromLatin1(fp::kGroupCaptions[static_cast<std::size_t>(i)]), legendsTab);
    auto* grid = new QGridLayout(g.Group);
    g.NEd_SizeDiff = new TMTNEdit(g.Group);
    g.NEd_SizeDiff->setObjectName(QStringLiteral("NEd_SizeDiff_%1").arg(i));
    fp::Setup_IntEdit(g.NEd_SizeDiff, -1000, 1000);
    auto* diffLabel = new QLabel(QStringLiteral("Size difference"), g.Group);
    diffLabel->setBuddy(g.NEd_SizeDiff);
    g.NEd_SizeDiff->SetAA_CaptionLabel(diffLabel);
    grid->addWidget(diffLabel, 0, 0);
    grid->addWidget(g.NEd_SizeDiff, 0, 1);
    grid->addWidget(new QLabel(QStringLiteral("(Points)"), g.Group), 0, 2);
    boxes(g, grid, 1);
    if (i == 1) {
      auto* note = new QLabel(QStringLiteral("Note, Header is only visible if embedded in \"Export as Picture\" or "
                                             "in Editor. On test-graph switch to \"Picture\" mode in order to "
                                             "display the header."),
                              g.Group);
      note->setWordWrap(true);
      grid->addWidget(note, 2, 0, 1, 5);
    }
    grid->setColumnStretch(4, 1);
    legendsLayout->addWidget(g.Group);
  }
  legendsLayout->addStretch(1);
  // Runs after both tabs are built, because it needs the colour edits of all five groups. The
  // index is captured by value since the lambda outlives the loop.
  for (int32_t i = 0; i < kGroupCount; ++i) {
    ColorEditButton* edit = FGroups[static_cast<std::size_t>(i)].ColorEdit;
    connect(edit, &ColorEditButton::Changed, this, [this, i](TColor) { ColorEdit_Change(i); });
  }

  QHBoxLayout* resetRow = Create_AncestorResetRow(Button_Reset, Label_Reset, [this] { Button_Reset_Click(); });
  auto* layout = new QVBoxLayout(this);
  layout->addWidget(PageControl, 1);
  layout->addLayout(resetRow);
}

// The base call comes first, as Load_FromStyle fetches its source through the base's
// Get_StyleOrAncestor.
void TForm_Style_LayoutFont::Set_Param(TGraphStyle_Layout* aStyle, TGraphStyle_Layout* aStyleAncestor) {
  TForm_Style_LayoutBase::Set_Param(aStyle, aStyleAncestor);
  Load_FromStyle(false);
  Update_ResetLabel();
  PageControl->setCurrentIndex(std::clamp(fp::FontTab(), 0, kTabCount - 1));
}

void TForm_Style_LayoutFont::Update_ResetLabel() {
  Label_Reset->setText(QStringLiteral("&Reset to ancestor"));
  Update_ResetControls(Button_Reset, Label_Reset, "Reset \"%s\" to ancestor \"%s\"");
}

// Without a source the controls keep what they show.
void TForm_Style_LayoutFont::Load_FromStyle(bool aFromAncestor) {
  const TGraphStyle_Layout* source = Get_StyleOrAncestor(aFromAncestor);
  if (source == nullptr) return;
  // Without this guard a Changed signal from SetColor below would reach ColorEdit_Change and clear
  // the "Automatic" box loaded just before it.
  const InternalScope internal(FIsInternal);
  const TStyleGraphFontRec& f = source->FFont;
  Combo_FontName->SetFontName(f.Name);
  // The replacement is made in the control only; the style receives the fallback name when
  // Get_Param next runs.
  if (!Combo_FontName->HasFamily(Combo_FontName->FontName())) Combo_FontName->SetFontName(fp::kFallbackFont);
  Check_SizeGraphDyn->setChecked(f.SizeGraphDyn);
  Check_SizeLegendDyn->setChecked(f.SizeLegendDyn);
  NEd_FontSize->SetNumber(static_cast<double>(f.Size));
  for (int32_t i = 0; i < kGroupCount; ++i) {
    const FontGroup& g = FGroups[static_cast<std::size_t>(i)];
    // The group index is cast straight to TGraphLegendTypes, so FGroups must keep the order of
    // that enum.
    const TStyleGraphFontSubRec& s = f.Fonts[static_cast<TGraphLegendTypes>(i)];
    if (g.NEd_SizeDiff != nullptr) g.NEd_SizeDiff->SetNumber(static_cast<double>(s.SizeDiff));
    g.Check_Bold->setChecked(s.StyleSet.Contains(gfsBold));
    g.Check_Italic->setChecked(s.StyleSet.Contains(gfsItalic));
    g.Check_ColorAuto->setChecked(s.ColorAuto);
    g.ColorEdit->SetColor(s.Color);
  }
}

void TForm_Style_LayoutFont::Get_Param(TGraphStyle_Layout* aStyle) {
  if (aStyle == nullptr) return;
  TStyleGraphFontRec& f = aStyle->FFont;
  f.SizeGraphDyn = Check_SizeGraphDyn->isChecked();
  f.SizeLegendDyn = Check_SizeLegendDyn->isChecked();
  f.Name = Combo_FontName->FontName();
  int32_t size = 0;
  // An edit without a readable number leaves the stored size as it was; the same holds for the
  // differences below.
  if (NEd_FontSize->GetNumber(size, true)) f.Size = size;
  for (int32_t i = 0; i < kGroupCount; ++i) {
    const FontGroup& g = FGroups[static_cast<std::size_t>(i)];
    TStyleGraphFontSubRec& s = f.Fonts[static_cast<TGraphLegendTypes>(i)];
    // The set is rebuilt from empty, so only bold and italic can survive a round trip through the
    // page.
    s.StyleSet = TFontStyleSet{};
    if (g.Check_Bold->isChecked()) s.StyleSet.Include(gfsBold);
    if (g.Check_Italic->isChecked()) s.StyleSet.Include(gfsItalic);
    s.ColorAuto = g.Check_ColorAuto->isChecked();
    s.Color = g.ColorEdit->Color();
    int32_t diff = 0;
    // The null test skips the numbers group, whose stored SizeDiff stays untouched.
    if (g.NEd_SizeDiff != nullptr && g.NEd_SizeDiff->GetNumber(diff, true)) s.SizeDiff = diff;
  }
  fp::FontTab() = PageControl->currentIndex();
}

// Loads the ancestor's values into the controls only; the style changes at the next Get_Param. The
// notification is sent explicitly because the handlers are silent during loading.
void TForm_Style_LayoutFont::Button_Reset_Click() {
  if (!HasStyleAncestor()) return;
  Load_FromStyle(true);
  Do_SubControlsOnClick();
}

void TForm_Style_LayoutFont::Ctrls_Change() {
  if (FIsInternal) return;
  Do_SubControlsOnClick();
}

void TForm_Style_LayoutFont::ColorEdit_Change(int32_t aGroup) {
  if (FIsInternal || aGroup < 0 || aGroup >= kGroupCount) return;
  {
    // The scope ends before the notification below, which therefore runs with FIsInternal back at
    // false.
    const InternalScope internal(FIsInternal);
    FGroups[static_cast<std::size_t>(aGroup)].Check_ColorAuto->setChecked(false);
  }
  Do_SubControlsOnClick();
}

// Valid for groups 1 to 4 only, as it uses NEd_SizeDiff without a null test. An unreadable number
// in either edit counts as a failure.
bool TForm_Style_LayoutFont::Check_SizeDiff(int32_t aGroup) {
  const FontGroup& g = FGroups[static_cast<std::size_t>(aGroup)];
  int32_t size = 0, diff = 0;
  if (!NEd_FontSize->GetNumber(size, true) || !g.NEd_SizeDiff->GetNumber(diff, true)) return false;
  // The sum is formed in 64 bits so that it cannot overflow. With size 10, a difference of -8
  // gives 2 and passes, while -9 gives 1 and fails.
  return static_cast<int64_t>(size) + diff > 1;
}

// Each difference is first checked against its own limits and then together with the main size,
// since a value valid by itself can still give too small a font.
bool TForm_Style_LayoutFont::Can_Close() {
  if (!NEd_FontSize->CanClose(true)) return false;
  for (int32_t i = 1; i < kGroupCount; ++i)
    if (!FGroups[static_cast<std::size_t>(i)].NEd_SizeDiff->CanClose(true) || !Check_SizeDiff(i)) return false;
  return !Combo_FontName->FontName().empty();
}

// Makes the page visible itself, because the host calls only this method, not show(), when it
// brings up a page with an error.
void TForm_Style_LayoutFont::Show_Error() {
  show();
  PageControl->setCurrentIndex(kTabMain);
  if (Combo_FontName->FontName().empty()) {
    Show_ErrorMsg(fp::kNoFontName);
    return;
  }
  // The tab is switched before each group of edits is checked, so that an edit failing with
  // CanClose(false) is on the visible tab.
  if (!NEd_FontSize->CanClose(false)) return;
  PageControl->setCurrentIndex(kTabLegends);
  for (int32_t i = 1; i < kGroupCount; ++i)
    if (!FGroups[static_cast<std::size_t>(i)].NEd_SizeDiff->CanClose(false)) return;
  // Reached only when every edit is valid by itself. With main size 8 and an axis-legend
  // difference of -7 the sum is 1, and the message names "Legends".
  for (int32_t i = 1; i < kGroupCount; ++i) {
    if (!Check_SizeDiff(i)) {
      Show_ErrorMsgFmt(fp::kBadSizeDiff, {fp::kGroupNames[static_cast<std::size_t>(i)]});
      return;
    }
  }
}
