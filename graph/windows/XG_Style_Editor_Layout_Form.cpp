/*
 * Builds the nested tabs in code and carries values between an editor style and the controls.
 * Load_Setup settles the length unit, Load_FromStyle converts the stored values and fills the
 * controls, Update_Enabling greys the dependent boxes, and Store_ToStyle writes the controls back.
 * Radio items, list rows, tab indices, option numbers and lookup tables are tied together by
 * position alone, so reordering one means reordering its partners. Can_Close and Show_Error test
 * the same numeric edits, the first silently, the second to lead the user to the bad one. Tab
 * positions sit in one static record shared by the dialogs of the process, not in the form.
 */
#include "XG_Style_Editor_Layout_Form.h"

#include <QCheckBox>
#include <QGridLayout>
#include <QGroupBox>
#include <QHBoxLayout>
#include <QLabel>
#include <QLineEdit>
#include <QListWidget>
#include <QTabWidget>
#include <QVBoxLayout>

#include <algorithm>
#include <array>

#include "MTNEdit.h"
#include "W_Procs_Geometry.h"
#include "XG_GraphStyles.h"
#include "XG_Style_Widgets.h"

namespace xg_editor_form {

// Indices of the last used main tab and of the last sub-tab in each of the two inner tab controls.
// Zero, the first tab, is the starting value for all three.
struct RememberedTabs {
  int32_t main = 0;
  int32_t formatting = 0;
  int32_t printing = 0;
};

// The record is a function-local static handed out by reference, so it outlives every dialog and a
// later one reads what an earlier one wrote. It has no locking, which fits the GUI thread rule of
// the form.
RememberedTabs& LastTabs() {
  static RememberedTabs tabs;
  return tabs;
}

// The alignments the dialog offers, by item.
constexpr std::array<platform::RtAlignment, 3> kAlignments{platform::RtAlignment::Left, platform::RtAlignment::Center,
                                                           platform::RtAlignment::Justify};
// Line spacing in percent, indexed by the item of Radio_LnSpacing: item 1, "1.5 lines", stores
// 150. Load_FromStyle compares against 150 and 200 literally, so a change here has to be made
// there too.
constexpr std::array<int32_t, 3> kLineSpacings{100, 150, 200};

// The header items are the first three options, the footer items the last four.
constexpr int32_t kHeaderItemCount = 3;
// Footer row i stands for option kHeaderItemCount + i. Row 2, "Page number", is therefore option 3
// + 2 = 5. Both counts must equal the number of rows given to Make_CheckList, because the loops
// index the lists without a range test.
constexpr int32_t kFooterItemCount = 4;

// Edit for a margin or an indent, with two decimals. The limits are passed on as plain numbers;
// the unit is attached later, in Load_Setup.
TMTNEdit* Make_LengthEdit(double aMin, double aMax, bool aBlankAsZero, QWidget* aParent) {
  auto* edit = new TMTNEdit(aParent);
  edit->SetAA_MinLimit(aMin);
  edit->SetAA_MaxLimit(aMax);
  edit->SetAA_Decimals(2);
  edit->SetAA_BlankAsZero(aBlankAsZero);
  return edit;
}

// Edit for whole numbers, used for point sizes and paragraph spacing. These edits take no margin
// unit and are left out of Load_Setup.
TMTNEdit* Make_IntegerEdit(int32_t aMin, int32_t aMax, bool aBlankAsZero, QWidget* aParent) {
  auto* edit = new TMTNEdit(aParent);
  edit->SetAA_IsInteger(true);
  edit->SetAA_MinLimit(aMin);
  edit->SetAA_MaxLimit(aMax);
  edit->SetAA_Decimals(0);
  edit->SetAA_BlankAsZero(aBlankAsZero);
  return edit;
}

// A caption label in front of an edit, linked to it.
QLabel* Caption(const QString& aText, TMTNEdit* aEdit, QWidget* aParent) {
  // The label is tied to the edit twice: as its buddy, so that the Alt shortcut marked by & in the
  // text moves the focus to the edit, and as the caption label the edit itself knows about.
  auto* label = new QLabel(aText, aParent);
  label->setBuddy(aEdit);
  aEdit->SetAA_CaptionLabel(label);
  return label;
}

// Builds a list of tick boxes, all unticked at first. The row order is the caller's text order,
// and IsChecked and SetChecked address the rows by that position.
QListWidget* Make_CheckList(const QStringList& aItems, QWidget* aParent) {
  auto* list = new QListWidget(aParent);
  for (const QString& text : aItems) {
    // Passing the list as parent appends the item and gives the list its ownership, so no addItem
    // call is needed.
    auto* item = new QListWidgetItem(text, list);
    // This replaces the default flags. Leaving out the selectable flag means a row can be ticked
    // but never highlighted as a selection.
    item->setFlags(Qt::ItemIsEnabled | Qt::ItemIsUserCheckable);
    item->setCheckState(Qt::Unchecked);
  }
  // Limits the list to its rows plus one spare row and 8 pixels. Three rows of 18 pixels give 18 *
  // 4 + 8 = 80. The measure comes from row 0, so the list needs at least one item.
  list->setMaximumHeight(list->sizeHintForRow(0) * (list->count() + 1) + 8);
  return list;
}

// The row must exist: item() returns null for a row out of range and the result is used at once.
bool IsChecked(const QListWidget* aList, int32_t aRow) { return aList->item(aRow)->checkState() == Qt::Checked; }

// The same precondition on the row holds as for IsChecked.
void SetChecked(QListWidget* aList, int32_t aRow, bool aValue) {
  aList->item(aRow)->setCheckState(aValue ? Qt::Checked : Qt::Unchecked);
}

// A font group: name, size, the three style boxes and the two colours.
QGroupBox* Make_FontGroup(const QString& aTitle, TForm_Style_Editor::FontControls& c, QWidget* aParent) {
  // Creates the seven controls as children of the group and returns their pointers through c. The
  // caller has to copy them into the form's members, since c is only a local carrier there.
  auto* group = new QGroupBox(aTitle, aParent);
  c.Name = new FontNameCombo(group);
  // A font size is from 1 to 1000, and blank is not taken as zero here, unlike in the spacing
  // edits: zero lies below the lower limit.
  c.Size = Make_IntegerEdit(1, 1000, false, group);
  c.Bold = new QCheckBox(QStringLiteral("Bold"), group);
  c.Italic = new QCheckBox(QStringLiteral("Italic"), group);
  c.Underline = new QCheckBox(QStringLiteral("Underline"), group);
  c.Color = new ColorEditButton(group);
  // The two colour buttons differ in their default: the text falls back to the window text colour,
  // the background to clNone, meaning no colour at all.
  c.Color->SetDefault(QStringLiteral("Automatic"), clWindowText);
  c.BkColor = new ColorEditButton(group);
  c.BkColor->SetDefault(QStringLiteral("No color"), clNone);
  auto* nameLabel = new QLabel(QStringLiteral("&Font name"), group);
  nameLabel->setBuddy(c.Name);
  auto* layout = new QGridLayout(group);
  layout->addWidget(nameLabel, 0, 0);
  layout->addWidget(c.Name, 0, 1, 1, 2);
  layout->addWidget(Caption(QStringLiteral("Font si&ze"), c.Size, group), 1, 0);
  layout->addWidget(c.Size, 1, 1);
  layout->addWidget(c.Bold, 2, 0);
  layout->addWidget(c.Italic, 2, 1);
  layout->addWidget(c.Underline, 2, 2);
  layout->addWidget(new QLabel(QStringLiteral("Font color"), group), 3, 0);
  layout->addWidget(c.Color, 3, 1);
  layout->addWidget(new QLabel(QStringLiteral("Background color"), group), 4, 0);
  layout->addWidget(c.BkColor, 4, 1);
  // Column 3 holds no control. Giving it the stretch lets it swallow the spare width, so the
  // controls stay together on the left.
  layout->setColumnStretch(3, 1);
  return group;
}

}  // namespace xg_editor_form

namespace ef = xg_editor_form;

// Hands two empty editor styles to the base class, then builds and connects the controls. No style
// value is shown yet; that is left to the Load methods. The widgets are held as raw pointers and
// are deleted by their Qt parents, not by the form's members.
TForm_Style_Editor::TForm_Style_Editor(QWidget* aOwner)
    : TForm_Style_Dialog(QStringLiteral("Editor"),
                         std::make_unique<TGraphStyle_Editor>(""),
                         std::make_unique<TGraphStyle_Editor>(""),
                         aOwner) {
  setWindowTitle(QStringLiteral("Editor Style"));
  SetHelpContext(2080);
  resize(600, 520);

  // "Formatting"
  auto* tabFormatting = new QWidget;
  auto* heading = new QLabel(QStringLiteral("Default paragraph- and font-format"), tabFormatting);
  QFont bold = heading->font();
  bold.setBold(true);
  heading->setFont(bold);
  PageControl_Formatting = new QTabWidget(tabFormatting);
  auto* formattingLayout = new QVBoxLayout(tabFormatting);
  formattingLayout->addWidget(heading);
  formattingLayout->addWidget(PageControl_Formatting, 1);

  auto* subParagraph = new QWidget(PageControl_Formatting);
  // The items must stay in the order of kAlignments, because the item index is used directly as
  // the index into that table.
  Radio_Align =
      new RadioGroup(QStringLiteral("Alignment"),
                     {QStringLiteral("Left"), QStringLiteral("Center"), QStringLiteral("Justified")}, 1, subParagraph);
  auto* spacingGroup = new QGroupBox(QStringLiteral("Spacing"), subParagraph);
  // Spacing is in points from 0 to 100 and is not converted with the margin unit.
  NEd_Before = ef::Make_IntegerEdit(0, 100, true, spacingGroup);
  NEd_After = ef::Make_IntegerEdit(0, 100, true, spacingGroup);
  // The three items match kLineSpacings by position.
  Radio_LnSpacing = new RadioGroup(QStringLiteral("Line spacing"),
                                   {QStringLiteral("Single"), QStringLiteral("1.5 lines"), QStringLiteral("Double")}, 1,
                                   spacingGroup);
  auto* spacingLayout = new QGridLayout(spacingGroup);
  spacingLayout->addWidget(ef::Caption(QStringLiteral("&Before"), NEd_Before, spacingGroup), 0, 0);
  spacingLayout->addWidget(NEd_Before, 0, 1);
  spacingLayout->addWidget(ef::Caption(QStringLiteral("&After"), NEd_After, spacingGroup), 1, 0);
  spacingLayout->addWidget(NEd_After, 1, 1);
  spacingLayout->addWidget(new QLabel(QStringLiteral("(in Points)"), spacingGroup), 2, 1);
  spacingLayout->addWidget(Radio_LnSpacing, 0, 2, 3, 1, Qt::AlignTop);
  spacingLayout->setColumnStretch(3, 1);
  auto* indentGroup = new QGroupBox(QStringLiteral("Indentation"), subParagraph);
  NEd_Indent_Left = ef::Make_LengthEdit(0, 1000, true, indentGroup);
  NEd_Indent_Right = ef::Make_LengthEdit(0, 1000, true, indentGroup);
  // The first line may be negative, down to -1000, which gives a hanging indent. The left and
  // right indents start at zero.
  NEd_Indent_FirstLn = ef::Make_LengthEdit(-1000, 1000, true, indentGroup);
  // Only a placeholder text; Load_Setup adds the name of the unit.
  Label_Units_Indent = new QLabel(QStringLiteral("Units: "), indentGroup);
  auto* indentLayout = new QGridLayout(indentGroup);
  indentLayout->addWidget(ef::Caption(QStringLiteral("&Left"), NEd_Indent_Left, indentGroup), 0, 0);
  indentLayout->addWidget(NEd_Indent_Left, 0, 1);
  indentLayout->addWidget(ef::Caption(QStringLiteral("&Right"), NEd_Indent_Right, indentGroup), 1, 0);
  indentLayout->addWidget(NEd_Indent_Right, 1, 1);
  indentLayout->addWidget(ef::Caption(QStringLiteral("&First line"), NEd_Indent_FirstLn, indentGroup), 2, 0);
  indentLayout->addWidget(NEd_Indent_FirstLn, 2, 1);
  indentLayout->addWidget(Label_Units_Indent, 3, 1);
  indentLayout->setColumnStretch(2, 1);
  auto* paragraphLayout = new QGridLayout(subParagraph);
  paragraphLayout->addWidget(Radio_Align, 0, 0, Qt::AlignTop);
  paragraphLayout->addWidget(indentGroup, 0, 1);
  paragraphLayout->addWidget(spacingGroup, 1, 0, 1, 2);
  paragraphLayout->setRowStretch(2, 1);
  PageControl_Formatting->addTab(subParagraph, QStringLiteral("Paragraph"));

  auto* subFont = new QWidget(PageControl_Formatting);
  // Collects the new controls so that one builder can serve three font groups. The pointers are
  // copied to the named members further down, and ParaFont gathers them again from there.
  FontControls para;
  auto* paraGroup = ef::Make_FontGroup(QStringLiteral("Font"), para, subFont);
  auto* fontLayout = new QVBoxLayout(subFont);
  fontLayout->addWidget(paraGroup);
  fontLayout->addStretch(1);
  PageControl_Formatting->addTab(subFont, QStringLiteral("Font"));
  Combo_Para_FontName = para.Name;
  NEd_Para_FontSize = para.Size;
  Check_Para_Bold = para.Bold;
  Check_Para_Italic = para.Italic;
  Check_Para_Underline = para.Underline;
  ColorEdit_Para_Font = para.Color;
  ColorEdit_Para_Bk = para.BkColor;

  // "Printing"
  auto* tabPrinting = new QWidget;
  PageControl_Printing = new QTabWidget(tabPrinting);
  auto* printingLayout = new QVBoxLayout(tabPrinting);
  printingLayout->addWidget(PageControl_Printing, 1);

  auto* subPaper = new QWidget(PageControl_Printing);
  // Item 0 is stored as orientation 1 and item 1 as orientation 2. Loading subtracts one and
  // storing adds it back.
  Radio_Orientation = new RadioGroup(QStringLiteral("Paper orientation"),
                                     {QStringLiteral("Portrait"), QStringLiteral("Landscape")}, 1, subPaper);
  auto* marginGroup = new QGroupBox(QStringLiteral("Margins"), subPaper);
  // The margins pass false for the blank-as-zero setting, whereas the indents pass true.
  NEd_Left = ef::Make_LengthEdit(0, 1000, false, marginGroup);
  NEd_Right = ef::Make_LengthEdit(0, 1000, false, marginGroup);
  NEd_Top = ef::Make_LengthEdit(0, 1000, false, marginGroup);
  NEd_Bottom = ef::Make_LengthEdit(0, 1000, false, marginGroup);
  Label_Units_Paper = new QLabel(QStringLiteral("Units: "), marginGroup);
  auto* marginLayout = new QGridLayout(marginGroup);
  marginLayout->addWidget(ef::Caption(QStringLiteral("&Left"), NEd_Left, marginGroup), 0, 0);
  marginLayout->addWidget(NEd_Left, 0, 1);
  marginLayout->addWidget(ef::Caption(QStringLiteral("&Right"), NEd_Right, marginGroup), 1, 0);
  marginLayout->addWidget(NEd_Right, 1, 1);
  marginLayout->addWidget(ef::Caption(QStringLiteral("&Top"), NEd_Top, marginGroup), 2, 0);
  marginLayout->addWidget(NEd_Top, 2, 1);
  marginLayout->addWidget(ef::Caption(QStringLiteral("&Bottom"), NEd_Bottom, marginGroup), 3, 0);
  marginLayout->addWidget(NEd_Bottom, 3, 1);
  marginLayout->addWidget(Label_Units_Paper, 4, 1);
  marginLayout->setColumnStretch(2, 1);
  auto* paperLayout = new QGridLayout(subPaper);
  paperLayout->addWidget(Radio_Orientation, 0, 0, Qt::AlignTop);
  paperLayout->addWidget(marginGroup, 0, 1);
  paperLayout->setRowStretch(1, 1);
  paperLayout->setColumnStretch(2, 1);
  PageControl_Printing->addTab(subPaper, QStringLiteral("Paper"));

  auto* subHeader = new QWidget(PageControl_Printing);
  auto* companyGroup = new QGroupBox(QStringLiteral("Company name"), subHeader);
  Edit_CompanyName = new QLineEdit(companyGroup);
  (new QVBoxLayout(companyGroup))->addWidget(Edit_CompanyName);
  FontControls header;
  auto* headerGroup = ef::Make_FontGroup(QStringLiteral("Font"), header, subHeader);
  auto* headerItemsGroup = new QGroupBox(QStringLiteral("Items to print"), subHeader);
  // Rows 0 to 2 are the header option numbers 0 to 2. Inserting a row here would shift the meaning
  // of the rows after it and of the footer options.
  Check_Header_Items = ef::Make_CheckList(
      {QStringLiteral("Document  title"), QStringLiteral("Company name"), QStringLiteral("Line")}, headerItemsGroup);
  (new QVBoxLayout(headerItemsGroup))->addWidget(Check_Header_Items);
  auto* headerLayout = new QGridLayout(subHeader);
  headerLayout->addWidget(companyGroup, 0, 0, 1, 2);
  headerLayout->addWidget(headerGroup, 1, 0);
  headerLayout->addWidget(headerItemsGroup, 1, 1, Qt::AlignTop);
  headerLayout->setRowStretch(2, 1);
  PageControl_Printing->addTab(subHeader, QStringLiteral("Header"));
  Combo_Header_FontName = header.Name;
  NEd_Header_FontSize = header.Size;
  Check_Header_Bold = header.Bold;
  Check_Header_Italic = header.Italic;
  Check_Header_Underline = header.Underline;
  ColorEdit_Header_Font = header.Color;
  ColorEdit_Header_Bk = header.BkColor;

  auto* subFooter = new QWidget(PageControl_Printing);
  FontControls footer;
  auto* footerGroup = ef::Make_FontGroup(QStringLiteral("Font"), footer, subFooter);
  auto* footerItemsGroup = new QGroupBox(QStringLiteral("Items to print"), subFooter);
  // These four rows continue the numbering of the header rows: "Date" is option 3 and "Line" is
  // option 6.
  Check_Footer_Items = ef::Make_CheckList(
      {QStringLiteral("Date"), QStringLiteral("Address"), QStringLiteral("Page number"), QStringLiteral("Line")},
      footerItemsGroup);
  (new QVBoxLayout(footerItemsGroup))->addWidget(Check_Footer_Items);
  auto* addressGroup = new QGroupBox(QStringLiteral("Address"), subFooter);
  Edit_Address1 = new QLineEdit(addressGroup);
  Edit_Address2 = new QLineEdit(addressGroup);
  auto* addressLayout = new QVBoxLayout(addressGroup);
  addressLayout->addWidget(Edit_Address1);
  addressLayout->addWidget(Edit_Address2);
  auto* footerLayout = new QGridLayout(subFooter);
  footerLayout->addWidget(footerGroup, 0, 0);
  footerLayout->addWidget(footerItemsGroup, 0, 1, Qt::AlignTop);
  footerLayout->addWidget(addressGroup, 1, 0, 1, 2);
  footerLayout->setRowStretch(2, 1);
  PageControl_Printing->addTab(subFooter, QStringLiteral("Footer"));
  Combo_Footer_FontName = footer.Name;
  NEd_Footer_FontSize = footer.Size;
  Check_Footer_Bold = footer.Bold;
  Check_Footer_Italic = footer.Italic;
  Check_Footer_Underline = footer.Underline;
  ColorEdit_Footer_Font = footer.Color;
  ColorEdit_Footer_Bk = footer.BkColor;

  auto* subGraph = new QWidget(PageControl_Printing);
  auto* includeGroup = new QGroupBox(QStringLiteral("&Include in printing"), subGraph);
  Check_DrawLegends = new QCheckBox(QStringLiteral("Legends"), includeGroup);
  Check_DrawLegends->setToolTip(QStringLiteral("Render curve legends as part of the picture"));
  Check_ShowNames = new QCheckBox(QStringLiteral("Formula names"), includeGroup);
  Check_ShowNames->setToolTip(QStringLiteral("Show curve names used for formula-calculation"));
  Check_OnlyLegends = new QCheckBox(QStringLiteral("Only text"), includeGroup);
  Check_OnlyLegends->setToolTip(QStringLiteral("Show only legend text - no curve names, no hints"));
  Check_ProcWin = new QCheckBox(QStringLiteral("Process window"), includeGroup);
  Check_ProcWin->setToolTip(QStringLiteral("Outline of process window visible on copy"));
  auto* includeLayout = new QVBoxLayout(includeGroup);
  // The signal is clicked, not toggled, so only the user's action triggers the handler.
  // Load_FromStyle can set the boxes without running it halfway through the load.
  for (QCheckBox* box : {Check_DrawLegends, Check_ShowNames, Check_OnlyLegends, Check_ProcWin}) {
    includeLayout->addWidget(box);
    connect(box, &QCheckBox::clicked, this, [this] { Check_Legends_Click(); });
  }
  auto* graphNote = new QLabel(QStringLiteral("Printing of curve-graphs-legends:\n\nLegends > Show/hide legends. "
                                              "Alternatively copy and paste the legends outside of the graph.\nOnly "
                                              "text > Only the legend text, no curve-name, no-tags.\nFormula names > "
                                              "Show/hide Formula-Names.\nProcess window > Show/hide slider\n "),
                               subGraph);
  graphNote->setWordWrap(true);
  graphNote->setTextFormat(Qt::PlainText);
  auto* graphLayout = new QHBoxLayout(subGraph);
  graphLayout->addWidget(includeGroup, 0, Qt::AlignTop);
  graphLayout->addWidget(graphNote, 1, Qt::AlignTop);
  PageControl_Printing->addTab(subGraph, QStringLiteral("Graph"));

  // The order of the Add_Tab calls must match TabIndex, because Show_Tabs uses kTabFormatting and
  // kTabPrinting directly as page indices.
  Add_Tab(tabFormatting, QStringLiteral("Formatting"));
  Add_Tab(tabPrinting, QStringLiteral("Printing"));
  Link_RememberedTab(ef::LastTabs().main);
  // Connected only after the pages were added. Adding the first page to an empty tab control
  // already emits currentChanged(0), which would overwrite the remembered sub-tab. The test drops
  // the -1 that is sent when no page is left.
  connect(PageControl_Formatting, &QTabWidget::currentChanged, this, [](int t) {
    if (t >= 0) ef::LastTabs().formatting = t;
  });
  connect(PageControl_Printing, &QTabWidget::currentChanged, this, [](int t) {
    if (t >= 0) ef::LastTabs().printing = t;
  });
}

// Sets the three indices back to zero, so the next Restore_Tabs selects the first tab everywhere.
// Open dialogs do not change their pages.
void TForm_Style_Editor::Forget_LastTabs() { ef::LastTabs() = {}; }

// The cast is unchecked. It holds because the constructor gives the base class TGraphStyle_Editor
// objects, and it would break if FStyle were ever set to another style type.
const TGraphStyle_Editor& TForm_Style_Editor::Working() const {
  return static_cast<const TGraphStyle_Editor&>(*FStyle);
}

// Gathers the members in the field order of FontControls: name, size, bold, italic, underline,
// text colour, background. The three check boxes share one type, so swapping two of them would
// still compile. The same goes for the header and footer versions.
TForm_Style_Editor::FontControls TForm_Style_Editor::ParaFont() const {
  return {Combo_Para_FontName,  NEd_Para_FontSize,   Check_Para_Bold,  Check_Para_Italic,
          Check_Para_Underline, ColorEdit_Para_Font, ColorEdit_Para_Bk};
}

TForm_Style_Editor::FontControls TForm_Style_Editor::HeaderFont() const {
  return {Combo_Header_FontName,  NEd_Header_FontSize,   Check_Header_Bold,  Check_Header_Italic,
          Check_Header_Underline, ColorEdit_Header_Font, ColorEdit_Header_Bk};
}

TForm_Style_Editor::FontControls TForm_Style_Editor::FooterFont() const {
  return {Combo_Footer_FontName,  NEd_Footer_FontSize,   Check_Footer_Bold,  Check_Footer_Italic,
          Check_Footer_Underline, ColorEdit_Footer_Font, ColorEdit_Footer_Bk};
}

// ---------------------------------------------------------------------------------------------------------------
// Loading and collecting

void TForm_Style_Editor::Load_Setup() {
  // The first margin edit determines the unit and the others copy it, so the seven length edits
  // cannot disagree. This has to happen before numbers are set, as Load_FromStyle supplies them
  // already converted to the default margin unit.
  NEd_Left->Setup_MarginUnits();
  for (TMTNEdit* edit : {NEd_Right, NEd_Top, NEd_Bottom, NEd_Indent_Left, NEd_Indent_Right, NEd_Indent_FirstLn})
    edit->Assign_MarginUnits(*NEd_Left);
  const QString units = QString::fromStdString("Units: " + Get_MarginUnitName(DefaultMarginUnit));
  Label_Units_Paper->setText(units);
  Label_Units_Indent->setText(Label_Units_Paper->text());
}

// Shows one font record in one group. The struct is const but holds plain pointers, so the
// controls themselves can be changed. Used for the paragraph, header and footer fonts alike.
void TForm_Style_Editor::Load_Font(const FontControls& c, const TEditorFontRec& aFont) {
  // A name the list lacks, or none, becomes the editor's default name.
  c.Name->SetFontName(c.Name->HasFamily(aFont.Name) ? aFont.Name : std::string(kDefaultFontName));
  c.Size->SetNumber(static_cast<double>(aFont.Size));
  c.Bold->setChecked(aFont.StyleSet.Contains(gfsBold));
  c.Italic->setChecked(aFont.StyleSet.Contains(gfsItalic));
  c.Underline->setChecked(aFont.StyleSet.Contains(gfsUnderline));
  c.Color->SetColor(aFont.Color);
  c.BkColor->SetColor(aFont.BkColor);
}

// The reverse of Load_Font. The record is updated in place, and a size that cannot be read leaves
// the previous size standing.
void TForm_Style_Editor::Store_Font(const FontControls& c, TEditorFontRec& aFont) {
  const std::string name = c.Name->FontName();
  aFont.Name = name.empty() ? std::string(kDefaultFontName) : name;
  int32_t size = 0;
  // GetNumber tells by its result whether the edit held a usable number; the zero in the local
  // variable never reaches the record by itself.
  if (c.Size->GetNumber(size, true)) aFont.Size = size;
  // Strike-out has no box: the set is rebuilt from the three that exist.
  TFontStyleSet styles;
  if (c.Bold->isChecked()) styles.Include(gfsBold);
  if (c.Italic->isChecked()) styles.Include(gfsItalic);
  if (c.Underline->isChecked()) styles.Include(gfsUnderline);
  aFont.StyleSet = styles;
  aFont.Color = c.Color->Color();
  aFont.BkColor = c.BkColor->Color();
}

// Fills the controls from the working style or from its ancestor, whichever Source returns. The
// style is only read, so a reset to the ancestor changes nothing but the display until
// Store_ToStyle runs.
void TForm_Style_Editor::Load_FromStyle(bool aFromAncestor) {
  // Marks the changes below as made by the program for the length of this method. The scope object
  // ends the state on every way out.
  const InternalScope internal(FIsInternal);
  const auto& s = static_cast<const TGraphStyle_Editor&>(Source(aFromAncestor));
  const TEditorParaParamClass& p = s.ParaParam();
  const TEditorPrintSetupRec& print = s.FSetupPrint;
  // The paragraph and the print setup each carry their own unit, so the indents are converted from
  // p.FUnits and the margins further down from print.Units. Mixing the two would scale the lengths
  // wrongly.
  NEd_Indent_Left->SetNumber(Convert_MarginUnit(p.FUnits, DefaultMarginUnit, p.FIndentLeft));
  NEd_Indent_Right->SetNumber(Convert_MarginUnit(p.FUnits, DefaultMarginUnit, p.FIndentRight));
  NEd_Indent_FirstLn->SetNumber(Convert_MarginUnit(p.FUnits, DefaultMarginUnit, p.FIndentFirst));
  // An alignment the dialog does not offer shows no item (and is kept on OK).
  const auto align = std::find(ef::kAlignments.begin(), ef::kAlignments.end(), p.FHorizAlign);
  // The distance from the start of the table is the item index: Justify is found at position 2 and
  // selects the third item. The -1 for an unknown alignment is what makes Store_ToStyle skip the
  // field.
  Radio_Align->SetItemIndex(align == ef::kAlignments.end() ? -1
                                                           : static_cast<int32_t>(align - ef::kAlignments.begin()));
  Load_Font(ParaFont(), p.FFont);
  Load_Font(HeaderFont(), print.FontHeader);
  Load_Font(FooterFont(), print.FontFooter);
  NEd_Before->SetNumber(static_cast<double>(p.FSpaceBefore));
  NEd_After->SetNumber(static_cast<double>(p.FSpaceAfter));
  // Maps any percentage to the nearest item at or below it, with everything under 150 as "Single".
  // 120 gives item 0, 150 and 199 give item 1, 200 and more give item 2.
  Radio_LnSpacing->SetItemIndex(p.FLineSpacing < 150 ? 0 : p.FLineSpacing < 200 ? 1 : 2);
  // Orientation 1 gives item 0 and 2 gives item 1. The clamp catches other values: 0 would be -1
  // and becomes 0, 5 would be 4 and becomes 1.
  Radio_Orientation->SetItemIndex(std::clamp(print.Orientation - 1, 0, 1));
  NEd_Left->SetNumber(Convert_MarginUnit(print.Units, DefaultMarginUnit, print.Margin_Left));
  NEd_Right->SetNumber(Convert_MarginUnit(print.Units, DefaultMarginUnit, print.Margin_Right));
  NEd_Top->SetNumber(Convert_MarginUnit(print.Units, DefaultMarginUnit, print.Margin_Top));
  NEd_Bottom->SetNumber(Convert_MarginUnit(print.Units, DefaultMarginUnit, print.Margin_Bottom));
  // The texts go through UTF-8 in both directions, because fromStdString and toStdString use that
  // encoding.
  Edit_CompanyName->setText(QString::fromStdString(print.CompanyName));
  Edit_Address1->setText(QString::fromStdString(print.Address1));
  Edit_Address2->setText(QString::fromStdString(print.Address2));
  // The row number is cast straight to the option type, so this relies on the header options being
  // numbered from zero without gaps.
  for (int32_t i = 0; i < ef::kHeaderItemCount; ++i)
    ef::SetChecked(Check_Header_Items, i, print.HeaderOptions.Contains(static_cast<TEditorHeaderOptionTypes>(i)));
  for (int32_t i = 0; i < ef::kFooterItemCount; ++i)
    ef::SetChecked(Check_Footer_Items, i,
                   print.HeaderOptions.Contains(static_cast<TEditorHeaderOptionTypes>(ef::kHeaderItemCount + i)));
  using D = TGraphDoExtPaintTypes;
  Check_DrawLegends->setChecked(print.GraphPrintItems.Contains(D::dxp_DrawLegends));
  Check_ShowNames->setChecked(print.GraphPrintItems.Contains(D::dxp_CurveNames));
  Check_OnlyLegends->setChecked(print.GraphPrintItems.Contains(D::dxp_OnlyLegends));
  Check_ProcWin->setChecked(print.GraphPrintItems.Contains(D::dxp_ProcWin));
}

// "Only text" needs "Legends", and "Formula names" needs "Legends" without "Only text". With both
// ticked, the names box is grey and the text box is usable; without "Legends" both are grey.
// "Process window" depends on nothing. Greying keeps the tick, and Store_ToStyle saves it
// regardless of the enabled state.
void TForm_Style_Editor::Update_Enabling() {
  const bool legends = Check_DrawLegends->isChecked();
  Check_ShowNames->setEnabled(legends && !Check_OnlyLegends->isChecked());
  Check_OnlyLegends->setEnabled(legends);
}

void TForm_Style_Editor::Check_Legends_Click() { Update_Enabling(); }

// Writes the controls into aStyle, which must be a TGraphStyle_Editor as the cast is not checked.
// Fields without a control keep their values, and so does a numeric field whose edit cannot be
// read.
void TForm_Style_Editor::Store_ToStyle(TGraphStyle_Base& aStyle) {
  auto& s = static_cast<TGraphStyle_Editor&>(aStyle);
  TEditorParaParamClass& p = s.ParaParam();
  TEditorPrintSetupRec& print = s.FSetupPrint;
  s.FSetupGraph.Units = DefaultMarginUnit;
  // The numbers in the edits are in the default margin unit, so the units have to be written along
  // with the lengths. Changing only one of the two would alter the real size of every margin and
  // indent.
  p.FUnits = DefaultMarginUnit;
  print.Units = DefaultMarginUnit;
  // No selected item gives -1, and the range test then leaves the stored alignment alone.
  const int32_t align = Radio_Align->ItemIndex();
  if (align >= 0 && align < static_cast<int32_t>(ef::kAlignments.size()))
    p.FHorizAlign = ef::kAlignments[static_cast<std::size_t>(align)];
  Store_Font(ParaFont(), p.FFont);
  Store_Font(HeaderFont(), print.FontHeader);
  Store_Font(FooterFont(), print.FontFooter);
  // Reads into a local variable first, so a failed read cannot put a stray zero into the style.
  const auto length = [](TMTNEdit* edit, double& field) {
    double value = 0;
    if (edit->GetNumber(value, true)) field = value;
  };
  length(NEd_Indent_Left, p.FIndentLeft);
  length(NEd_Indent_Right, p.FIndentRight);
  length(NEd_Indent_FirstLn, p.FIndentFirst);
  length(NEd_Left, print.Margin_Left);
  length(NEd_Right, print.Margin_Right);
  length(NEd_Top, print.Margin_Top);
  length(NEd_Bottom, print.Margin_Bottom);
  int32_t points = 0;
  if (NEd_Before->GetNumber(points, true)) p.FSpaceBefore = points;
  if (NEd_After->GetNumber(points, true)) p.FSpaceAfter = points;
  const int32_t spacing = Radio_LnSpacing->ItemIndex();
  // The item index picks the percentage: item 2 stores 200. Only the lower bound is tested, since
  // the radio group has as many items as the table.
  if (spacing >= 0) p.FLineSpacing = ef::kLineSpacings[static_cast<std::size_t>(spacing)];
  // Adds back the one that loading took off, so "Landscape", item 1, is stored as 2.
  if (Radio_Orientation->ItemIndex() >= 0) print.Orientation = Radio_Orientation->ItemIndex() + 1;
  print.CompanyName = Edit_CompanyName->text().toStdString();
  print.Address1 = Edit_Address1->text().toStdString();
  print.Address2 = Edit_Address2->text().toStdString();
  // Each option is switched on or off separately instead of rebuilding the set, so an option that
  // has no row in the lists survives the round trip.
  const auto option = [&print](int32_t member, bool on) {
    const auto m = static_cast<TEditorHeaderOptionTypes>(member);
    if (on) {
      print.HeaderOptions.Include(m);
    } else {
      print.HeaderOptions.Exclude(m);
    }
  };
  for (int32_t i = 0; i < ef::kHeaderItemCount; ++i) option(i, ef::IsChecked(Check_Header_Items, i));
  for (int32_t i = 0; i < ef::kFooterItemCount; ++i)
    option(ef::kHeaderItemCount + i, ef::IsChecked(Check_Footer_Items, i));
  using D = TGraphDoExtPaintTypes;
  // Works like the lambda for the header options: only the four members named below are touched,
  // and others in the set stay as they were.
  const auto item = [&print](D member, const QCheckBox* box) {
    if (box->isChecked()) {
      print.GraphPrintItems.Include(member);
    } else {
      print.GraphPrintItems.Exclude(member);
    }
  };
  item(D::dxp_ProcWin, Check_ProcWin);
  item(D::dxp_DrawLegends, Check_DrawLegends);
  item(D::dxp_CurveNames, Check_ShowNames);
  item(D::dxp_OnlyLegends, Check_OnlyLegends);
  // Records the three positions as they are when the values are stored, for the next Restore_Tabs.
  ef::LastTabs() = {PageControl->currentIndex(), PageControl_Formatting->currentIndex(),
                    PageControl_Printing->currentIndex()};
}

void TForm_Style_Editor::Restore_Tabs() {
  // A copy, not a reference: setCurrentIndex fires the handlers from the constructor, which write
  // to the shared record while this method is still reading from it.
  const ef::RememberedTabs remembered = ef::LastTabs();
  // The remembered index is fitted to the pages of this control before use. The inner controls are
  // set first, so the main tab appears with its sub-tab already in place.
  PageControl_Formatting->setCurrentIndex(Clamp_TabIndex(PageControl_Formatting, remembered.formatting));
  PageControl_Printing->setCurrentIndex(Clamp_TabIndex(PageControl_Printing, remembered.printing));
  PageControl->setCurrentIndex(Clamp_TabIndex(PageControl, remembered.main));
}

// ---------------------------------------------------------------------------------------------------------------
// Validity

bool TForm_Style_Editor::Can_Close() {
  // Stops at the first edit that fails the quiet test. The list must hold the same edits as the
  // table in Show_Error: an edit found only here would keep the dialog open without any report.
  for (TMTNEdit* edit :
       {NEd_Left, NEd_Right, NEd_Top, NEd_Bottom, NEd_Indent_Left, NEd_Indent_Right, NEd_Indent_FirstLn, NEd_Before,
        NEd_After, NEd_Para_FontSize, NEd_Header_FontSize, NEd_Footer_FontSize})
    if (!edit->CanClose(true)) return false;
  return true;
}

// aSubTab counts within the inner control that belongs to aTab. Any tab other than kTabPrinting is
// treated as "Formatting", so kTabInfo has no sub-tab to show here.
void TForm_Style_Editor::Show_Tabs(int32_t aTab, int32_t aSubTab) {
  PageControl->setCurrentIndex(aTab);
  (aTab == kTabPrinting ? PageControl_Printing : PageControl_Formatting)->setCurrentIndex(aSubTab);
}

void TForm_Style_Editor::Show_Error() {
  TForm_Style_Dialog::Show_Error();
  struct Check {
    TMTNEdit* edit;
    int32_t tab;
    int32_t subTab;
  };
  // The table links each edit to its place, and its order decides which error is reported first.
  // With a bad top margin and a bad "Before" spacing, the "Paper" page comes up and only the
  // margin reports.
  const Check checks[] = {
      {NEd_Left, kTabPrinting, kSubPaper},
      {NEd_Right, kTabPrinting, kSubPaper},
      {NEd_Top, kTabPrinting, kSubPaper},
      {NEd_Bottom, kTabPrinting, kSubPaper},
      {NEd_Header_FontSize, kTabPrinting, kSubHeader},
      {NEd_Footer_FontSize, kTabPrinting, kSubFooter},
      {NEd_Indent_Left, kTabFormatting, kSubParagraph},
      {NEd_Indent_Right, kTabFormatting, kSubParagraph},
      {NEd_Indent_FirstLn, kTabFormatting, kSubParagraph},
      {NEd_Before, kTabFormatting, kSubParagraph},
      {NEd_After, kTabFormatting, kSubParagraph},
      {NEd_Para_FontSize, kTabFormatting, kSubFont},
  };
  for (const Check& c : checks) {
    // The argument true asks quietly. The later call with false on the same edit makes it report,
    // and the return then leaves further errors for the next attempt.
    if (c.edit->CanClose(true)) continue;
    // The tab comes to the front first, so the edit can take the focus while it reports.
    Show_Tabs(c.tab, c.subTab);
    c.edit->CanClose(false);
    return;
  }
}
