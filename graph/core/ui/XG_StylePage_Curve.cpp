/*
 * Builds and runs the page on which a layout style's curve settings and curve colours are edited.
 * Set_Param takes the style, and Load_Controls copies its curve record into the controls and into
 * FCurveHSLs; the style itself is not written before Get_Param. The handlers that change a setting
 * end in Do_SubControlsOnClick, which passes the change on. The colour dialog, drag and drop and
 * the factory reset work on FCurveHSLs, and the list paints straight from it, so a change there
 * needs a repaint as well as the notification.
 */
#include "XG_StylePage_Curve.h"

#include <QCheckBox>
#include <QComboBox>
#include <QGridLayout>
#include <QHBoxLayout>
#include <QLabel>
#include <QPushButton>
#include <QVBoxLayout>

#include <utility>

#include "ColorCodec.h"
#include "MTNEdit.h"
#include "W_Procs_Draw.h"
#include "XG_GraphStyles.h"
#include "XG_StyleColorsDialog.h"
#include "XG_Style_Records_Gui.h"
#include "XG_Utils_Draw.h"

namespace xg_style_curve {

constexpr int32_t kCurveRowHeight = 24;

// Gives each item its position as user data, so the order of the texts must follow the ordinals of
// the enum they stand for: "Narrow" gets 0, "Medium" 1, "Spread" 2. A text inserted in the middle
// would shift the values of those after it.
void AddItems(QComboBox* combo, std::initializer_list<const char*> texts) {
  int32_t value = 0;
  for (const char* text : texts) combo->addItem(QString::fromLatin1(text), value++);
}

// The row of the combo's item with that value, -1 when there is none.
int32_t RowOfValue(const QComboBox* combo, int32_t value) { return combo->findData(value); }

// The current item's value, -1 without one.
int32_t CurrentValue(const QComboBox* combo) {
  // Without a current item currentData() is an invalid QVariant, whose toInt() would give 0, the
  // value of the first item; the validity test keeps the two cases apart.
  const QVariant v = combo->currentData();
  return v.isValid() ? v.toInt() : -1;
}

}  // namespace xg_style_curve

TForm_Style_LayoutCurve::TForm_Style_LayoutCurve(QWidget* parent) : TForm_Style_LayoutBase(parent) {
  using namespace xg_style_curve;
  setWindowTitle(QStringLiteral("Curve"));
  SetHelpContext(2130);

  Radio_Symbols =
      new RadioGroup(QStringLiteral("Curve symbols"), {QStringLiteral("Hide"), QStringLiteral("Show")}, 2, this);
  Radio_Symbols->OnClick = [this] { Ctrls_Change(); };
  Combo_SymbolDensity = new QComboBox(Radio_Symbols);
  AddItems(Combo_SymbolDensity, {"Narrow", "Medium", "Spread", "Three", "Left", "Center", "Right"});
  auto* densityLabel = new QLabel(QStringLiteral("Density"), Radio_Symbols);
  densityLabel->setBuddy(Combo_SymbolDensity);
  // The cast is unchecked: it relies on RadioGroup having installed a QGridLayout, whose row 1
  // takes the density controls.
  auto* symbolsLayout = static_cast<QGridLayout*>(Radio_Symbols->layout());
  symbolsLayout->addWidget(densityLabel, 1, 0);
  symbolsLayout->addWidget(Combo_SymbolDensity, 1, 1);
  // activated fires for a choice by the user but not for setCurrentIndex, so Load_Controls can set
  // the combo without reporting a change. The check boxes use clicked, which setChecked does not
  // emit, for the same effect.
  connect(Combo_SymbolDensity, &QComboBox::activated, this, [this](int) { Ctrls_Change(); });

  auto* curveGroup = new QGroupBox(QStringLiteral("Curve"), this);
  auto* curveLayout = new QGridLayout(curveGroup);
  Combo_Outline = new QComboBox(curveGroup);
  AddItems(Combo_Outline, {"Curve   ", "Spikes   ", "Bars    ", "Editing"});
  connect(Combo_Outline, &QComboBox::activated, this, [this](int) { Combo_Outline_Click(); });
  // Stays empty here, since its items depend on the outline; Fill_BarSpikeCombo supplies them.
  Combo_BarSpikeType = new QComboBox(curveGroup);
  connect(Combo_BarSpikeType, &QComboBox::activated, this, [this](int) { Ctrls_Change(); });
  Check_BarFromBottom = new QCheckBox(QStringLiteral("From bottom"), curveGroup);
  connect(Check_BarFromBottom, &QCheckBox::clicked, this, [this] { Ctrls_Change(); });
  auto* outlineLabel = new QLabel(QStringLiteral("Outline"), curveGroup);
  outlineLabel->setBuddy(Combo_Outline);
  auto* typeLabel = new QLabel(QStringLiteral("Bar and spike types"), curveGroup);
  typeLabel->setBuddy(Combo_BarSpikeType);
  auto* widthLabel = new QLabel(QStringLiteral("&Line width in pixels"), curveGroup);
  NEd_CurveLineWidth = new TMTNEdit(curveGroup);
  NEd_CurveLineWidth->SetAA_IsInteger(true);
  NEd_CurveLineWidth->Set_Range(0, 255);
  NEd_CurveLineWidth->SetAA_Spin(sed_lin);
  NEd_CurveLineWidth->SetAA_SpinLinStep(1);
  NEd_CurveLineWidth->SetAA_BlankAsZero(true);
  NEd_CurveLineWidth->SetAA_CaptionLabel(widthLabel);
  widthLabel->setBuddy(NEd_CurveLineWidth);
  Check_DrawDimmed = new QCheckBox(QStringLiteral("Show unselected curves dimmed"), curveGroup);
  connect(Check_DrawDimmed, &QCheckBox::clicked, this, [this] { Ctrls_Change(); });
  auto* dimmedInfo = new QLabel(
      QStringLiteral("Only the selected curve is rendered normal while all others are dimmed. Useful for comparisons."),
      curveGroup);
  dimmedInfo->setWordWrap(true);
  curveLayout->addWidget(outlineLabel, 0, 0);
  curveLayout->addWidget(Combo_Outline, 0, 1);
  curveLayout->addWidget(typeLabel, 1, 0);
  curveLayout->addWidget(Combo_BarSpikeType, 1, 1);
  curveLayout->addWidget(Check_BarFromBottom, 2, 1);
  curveLayout->addWidget(widthLabel, 3, 0);
  curveLayout->addWidget(NEd_CurveLineWidth, 3, 1);
  curveLayout->addWidget(Check_DrawDimmed, 4, 0, 1, 2);
  curveLayout->addWidget(dimmedInfo, 5, 0, 1, 2);

  auto* colorsGroup = new QGroupBox(QStringLiteral("Curve Colors and Symbols"), this);
  auto* colorsLayout = new QVBoxLayout(colorsGroup);
  Listbox_Curves = new DrawnList(kCurveRowHeight, colorsGroup);
  // Row i stands for FCurveHSLs[i]. Painting, editing and dropping use the row number directly as
  // the index, so the list must be neither sorted nor given extra rows.
  for (int32_t i = 0; i < kCurveHSLCount; ++i) {
    auto* item = new QListWidgetItem(QString::number(i), Listbox_Curves);
    item->setData(Qt::UserRole, i);
  }
  // Makes room for the rows without scrolling: twelve entries need 24 * 12 + 4 = 292 pixels.
  Listbox_Curves->setMinimumHeight(kCurveRowHeight * kCurveHSLCount + 4);
  Listbox_Curves->DrawRow = [this](platform::Canvas& c, const TRect& r, int32_t row, bool sel) {
    Draw_Row(c, r, row, sel);
  };
  Listbox_Curves->OnDrop = [this](const QPoint& pos) { ListBox_Curves_DragDrop(pos); };
  // The clicked item is ignored; the handler goes by the selected row, just as it does for the
  // button.
  connect(Listbox_Curves, &QListWidget::itemDoubleClicked, this, [this](QListWidgetItem*) { Button_EditClick(); });
  Button_Edit = new QPushButton(QStringLiteral("&Edit..."), colorsGroup);
  connect(Button_Edit, &QPushButton::clicked, this, [this] { Button_EditClick(); });
  // The captions must keep the order of kNoDragging to kDragBoth (0 to 3), because the item index
  // is compared with those constants.
  Radio_Dragging = new RadioGroup(QStringLiteral("Dragging of"),
                                  {QStringLiteral("No dragging"), QStringLiteral("Colors only"),
                                   QStringLiteral("Symbols only"), QStringLiteral("Colors and symbols")},
                                  1, colorsGroup);
  Radio_Dragging->OnClick = [this] { Radio_Dragging_Click(); };
  auto* dragInfo = new QLabel(QStringLiteral("Dragging will swap colors, symbols or both"), colorsGroup);
  dragInfo->setWordWrap(true);
  Button_ResetToFactory = new QPushButton(QStringLiteral("Reset to factory"), colorsGroup);
  connect(Button_ResetToFactory, &QPushButton::clicked, this, [this] { Button_ResetToFactory_Click(); });
  auto* side = new QVBoxLayout;
  side->addWidget(Button_Edit);
  side->addWidget(Radio_Dragging);
  side->addWidget(dragInfo);
  side->addStretch(1);
  side->addWidget(Button_ResetToFactory);
  auto* listRow = new QHBoxLayout;
  listRow->addWidget(Listbox_Curves, 1);
  listRow->addLayout(side);
  colorsLayout->addLayout(listRow);

  Button_Reset = new QPushButton(QStringLiteral("&Reset to ancestor"), this);
  // No buddy: the label shows style names as they are, an ampersand included.
  Label_Reset = new QLabel(QStringLiteral("Reset to ancestor"), this);
  Label_Reset->setTextFormat(Qt::PlainText);
  // Disabled until Set_Param has a style and can tell through Update_ResetControls whether there
  // is an ancestor to reset to.
  Button_Reset->setEnabled(false);
  Label_Reset->setEnabled(false);
  connect(Button_Reset, &QPushButton::clicked, this, [this] { Button_Reset_Click(); });
  auto* reset = new QHBoxLayout;
  reset->addWidget(Button_Reset);
  reset->addWidget(Label_Reset, 1);

  auto* top = new QHBoxLayout;
  top->addWidget(Radio_Symbols, 1);
  top->addWidget(curveGroup, 2);
  auto* layout = new QVBoxLayout(this);
  layout->addLayout(top);
  layout->addWidget(colorsGroup, 1);
  layout->addLayout(reset);
  // Gives the list something to paint, and Get_Param something to write, before a style has been
  // loaded.
  Init_DefaultCurveHSLArr(FCurveHSLs);
}

// The base call comes first because the rest depends on FStyle, which is not set here. With a null
// style the controls keep what they showed before.
void TForm_Style_LayoutCurve::Set_Param(TGraphStyle_Layout* aStyle, TGraphStyle_Layout* aStyleAncestor) {
  TForm_Style_LayoutBase::Set_Param(aStyle, aStyleAncestor);
  Radio_Dragging->SetItemIndex(kNoDragging);
  // Set along with the radio group so that list and choice agree without relying on
  // Radio_Dragging_Click being called.
  Listbox_Curves->SetAutoDrag(false);
  Update_ResetControls(Button_Reset, Label_Reset, "Reset \"%s\" to ancestor \"%s\"");
  if (FStyle != nullptr) Load_Controls(*FStyle);
}

// Shows the record of any style, the edited one or, for a reset, its ancestor. FIsInternal is
// raised meanwhile, so that Combo_Outline_Click does not take the loading for a user's choice.
void TForm_Style_LayoutCurve::Load_Controls(const TGraphStyle_Layout& aStyle) {
  using namespace xg_style_curve;
  InternalScope internal(FIsInternal);
  const TStyleCurveRec& c = aStyle.FCurves;
  Radio_Symbols->SetItemIndex(c.HaveSymbols ? 1 : 0);
  Combo_SymbolDensity->setCurrentIndex(RowOfValue(Combo_SymbolDensity, static_cast<int32_t>(c.SymbolDensity)));
  Combo_Outline->setCurrentIndex(RowOfValue(Combo_Outline, static_cast<int32_t>(c.Outline)));
  // Filling must come before selecting: the new items decide which row a value has, and clear()
  // would drop a selection made earlier.
  Fill_BarSpikeCombo(c);
  Select_BarSpikeType(c);
  Check_BarFromBottom->setChecked(c.BarFromBottom);
  Check_DrawDimmed->setChecked(c.DrawDimmed);
  NEd_CurveLineWidth->SetNumber(static_cast<double>(c.LineWidth));
  // A copy, so later colour edits do not reach the style before Get_Param.
  FCurveHSLs = c.HSLs;
  // Reads the outline back from Combo_Outline, so it has to follow the line that sets that combo.
  Update_BarSpikeEnabled();
  Listbox_Curves->viewport()->update();
}

// For the outlines other than spikes and bars the combo is left empty. Its current value is then
// -1, and Get_Param changes neither the bar type nor the spike type.
void TForm_Style_LayoutCurve::Fill_BarSpikeCombo(const TStyleCurveRec& aCurves) {
  Combo_BarSpikeType->clear();
  if (aCurves.Outline == TCurveOutlineTypes::go_Spikes)
    xg_style_curve::AddItems(Combo_BarSpikeType, {"Line", "Bullet", "Arrow"});
  else if (aCurves.Outline == TCurveOutlineTypes::go_Bars)
    xg_style_curve::AddItems(Combo_BarSpikeType, {"Filled", "Outlined"});
}

// Expects the combo to have been filled for the same outline, since equal values mean different
// things: 1 is "Bullet" for spikes but "Outlined" for bars.
void TForm_Style_LayoutCurve::Select_BarSpikeType(const TStyleCurveRec& aCurves) {
  using xg_style_curve::RowOfValue;
  if (aCurves.Outline == TCurveOutlineTypes::go_Spikes)
    Combo_BarSpikeType->setCurrentIndex(RowOfValue(Combo_BarSpikeType, static_cast<int32_t>(aCurves.SpikeType)));
  else if (aCurves.Outline == TCurveOutlineTypes::go_Bars)
    Combo_BarSpikeType->setCurrentIndex(RowOfValue(Combo_BarSpikeType, static_cast<int32_t>(aCurves.BarType)));
}

TCurveOutlineTypes TForm_Style_LayoutCurve::Get_ComboOutline() const {
  const int32_t v = xg_style_curve::CurrentValue(Combo_Outline);
  // The fallback serves callers that need some outline; Get_Param checks for a current item first,
  // so it never stores the fallback.
  return v >= 0 ? static_cast<TCurveOutlineTypes>(v) : TCurveOutlineTypes::go_Line;
}

void TForm_Style_LayoutCurve::Update_BarSpikeEnabled() {
  const TCurveOutlineTypes o = Get_ComboOutline();
  const bool enabled = o == TCurveOutlineTypes::go_Spikes || o == TCurveOutlineTypes::go_Bars;
  Combo_BarSpikeType->setEnabled(enabled);
  Check_BarFromBottom->setEnabled(enabled);
}

// Merges the controls into the record instead of rebuilding it: a control without a selection, or
// one that does not apply, leaves its field as it was.
void TForm_Style_LayoutCurve::Get_Param(TGraphStyle_Layout* aStyle) {
  using xg_style_curve::CurrentValue;
  if (aStyle == nullptr) return;
  TStyleCurveRec& c = aStyle->FCurves;
  if (Radio_Symbols->ItemIndex() >= 0) c.HaveSymbols = Radio_Symbols->ItemIndex() == 1;
  if (CurrentValue(Combo_SymbolDensity) >= 0)
    c.SymbolDensity = static_cast<TGraphSymbolDensityTypes>(CurrentValue(Combo_SymbolDensity));
  if (CurrentValue(Combo_Outline) >= 0) c.Outline = Get_ComboOutline();
  // One combo serves two fields, so the outline decides where the value goes. With "Bars" and
  // value 1 only BarType is set, and SpikeType keeps its value for a later switch back.
  const int32_t type = CurrentValue(Combo_BarSpikeType);
  if (type >= 0 && Get_ComboOutline() == TCurveOutlineTypes::go_Bars) c.BarType = static_cast<TCurveBarTypes>(type);
  if (type >= 0 && Get_ComboOutline() == TCurveOutlineTypes::go_Spikes)
    c.SpikeType = static_cast<TCurveSpikeTypes>(type);
  // With the outline "Curve" or "Editing" the box is disabled and its tick says nothing about the
  // style, so the stored flag stays.
  if (Check_BarFromBottom->isEnabled()) c.BarFromBottom = Check_BarFromBottom->isChecked();
  c.DrawDimmed = Check_DrawDimmed->isChecked();
  // Starts from the stored width, which is replaced only if the field yields a valid number.
  int32_t width = c.LineWidth;
  if (NEd_CurveLineWidth->GetNumber(width, false)) c.LineWidth = width;
  c.HSLs = FCurveHSLs;
}

bool TForm_Style_LayoutCurve::Can_Close() { return NEd_CurveLineWidth->CanClose(true); }

void TForm_Style_LayoutCurve::Show_Error() {
  TForm_Style_LayoutBase::Show_Error();
  // The call with true is the same test Can_Close makes; only when it fails is the field asked
  // again with false, and that result is not needed.
  if (!NEd_CurveLineWidth->CanClose(true)) (void)NEd_CurveLineWidth->CanClose(false);
}

void TForm_Style_LayoutCurve::EditDialog_Colors_Apply(TForm_Style_Layout_Colors* aForm) {
  if (aForm == nullptr) return;
  int32_t index = 0;
  TCurveHSLRec rec;
  aForm->Get_Param_Curve(index, rec);
  // The index comes from the dialog and must be checked before it is used on the array; a record
  // with an index out of range is dropped.
  if (index < 0 || index >= kCurveHSLCount) return;
  FCurveHSLs[static_cast<std::size_t>(index)] = rec;
  Listbox_Curves->viewport()->update();
  Do_SubControlsOnClick();
}

void TForm_Style_LayoutCurve::Set_CurveBkGroundColor(TColor aValue) { Listbox_Curves->SetListColor(aValue); }

void TForm_Style_LayoutCurve::Ctrls_Change() { Do_SubControlsOnClick(); }

void TForm_Style_LayoutCurve::Combo_Outline_Click() {
  if (FIsInternal) return;
  {
    // The scope ends with the inner block, so the notification after it no longer runs as an
    // internal change.
    InternalScope internal(FIsInternal);
    // The type combo follows the new outline with the edited style's bar and spike types.
    TStyleCurveRec curves;
    // Defaults for the case without a style. Otherwise a local copy of the style's record is used,
    // with only the outline replaced by the combo's, as the style may still hold the old one. If
    // it holds SpikeType 2, choosing "Spikes" selects "Arrow".
    Init_StyleCurveRec(curves);
    if (FStyle != nullptr) curves = FStyle->FCurves;
    curves.Outline = Get_ComboOutline();
    Fill_BarSpikeCombo(curves);
    Select_BarSpikeType(curves);
    Update_BarSpikeEnabled();
  }
  Do_SubControlsOnClick();
}

void TForm_Style_LayoutCurve::Button_EditClick() {
  const int32_t row = Listbox_Curves->SelectedRow();
  if (row >= 0) Edit_CurveColor(row);
}

// Runs the dialog modally on one entry. The result of exec() is not used; edits come back through
// EditDialog_Colors_Apply, which finds the entry by the index passed in here.
void TForm_Style_LayoutCurve::Edit_CurveColor(int32_t aIndex) {
  if (aIndex < 0 || aIndex >= kCurveHSLCount) return;
  TForm_Style_Layout_Colors dialog(this);
  dialog.Set_Param_Curve(aIndex, FCurveHSLs[static_cast<std::size_t>(aIndex)]);
  dialog.exec();
}

// Resets just the colours and symbols in the working copy; outline, density, width and the other
// controls stay.
void TForm_Style_LayoutCurve::Button_ResetToFactory_Click() {
  Init_DefaultCurveHSLArr(FCurveHSLs);
  Listbox_Curves->viewport()->update();
  Do_SubControlsOnClick();
}

// Loads the ancestor's values into the controls only. The edited style takes them over at the next
// Get_Param.
void TForm_Style_LayoutCurve::Button_Reset_Click() {
  if (!HasStyleAncestor()) return;
  Load_Controls(*FStyleAncestor);
  Do_SubControlsOnClick();
}

void TForm_Style_LayoutCurve::Radio_Dragging_Click() {
  Listbox_Curves->SetAutoDrag(Radio_Dragging->ItemIndex() != kNoDragging);
}

// The dragged row is taken to be the selected one; the drop position gives only the target. The
// test mode <= kNoDragging also covers a radio group without a choice (-1).
void TForm_Style_LayoutCurve::ListBox_Curves_DragDrop(const QPoint& pos) {
  const int32_t source = Listbox_Curves->SelectedRow();
  const int32_t target = Listbox_Curves->RowAt(pos);
  const int32_t mode = Radio_Dragging->ItemIndex();
  if (source < 0 || target < 0 || source == target || mode <= kNoDragging) return;
  TCurveHSLRec& a = FCurveHSLs[static_cast<std::size_t>(source)];
  TCurveHSLRec& b = FCurveHSLs[static_cast<std::size_t>(target)];
  // Mode 3 passes both tests and so exchanges colour and symbol; mode 1 moves the colours while
  // each symbol stays in its row.
  if (mode == kDragColors || mode == kDragBoth) std::swap(a.HSL, b.HSL);
  if (mode == kDragSymbols || mode == kDragBoth) std::swap(a.Symbol, b.Symbol);
  Listbox_Curves->viewport()->update();
  Do_SubControlsOnClick();
}

void TForm_Style_LayoutCurve::Draw_Row(platform::Canvas& aCanvas, const TRect& aRect, int32_t aRow, bool aSelected) {
  // The background is painted before the row is checked, so a row without an entry comes out
  // blank. Selected rows get the same background; aSelected only affects Draw_SymbolLineRow.
  aCanvas.setBrush({Listbox_Curves->ListColor(), platform::BrushStyle::Solid});
  aCanvas.fillRect(ToGdiRect(aRect));
  if (aRow < 0 || aRow >= kCurveHSLCount) return;
  const TCurveHSLRec& entry = FCurveHSLs[static_cast<std::size_t>(aRow)];
  const TRect r = Inflate_Rect(aRect, -2, -2);
  const int32_t w = aCanvas.textExtent("W").cx;
  const TColor color = Get_HSLColor(entry);
  const int32_t y = (r.Top + r.Bottom) / 2;
  const int32_t x0 = r.Left + w + 2;
  const int32_t x1 = r.Right - w;
  Draw_SymbolLineRow(aCanvas, TRect{r.Left, r.Top, r.Left + w, r.Bottom}, x0, x1, y, color, aSelected, entry.Symbol,
                     color, 6);
}
