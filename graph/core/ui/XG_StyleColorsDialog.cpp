/*
 * Runs the colour dialog, in which one hue, saturation and luminosity triple is the state that the
 * value lists, the text fields and the picker button all show. A list click, a picker result or
 * typed text is first turned into that triple; the other controls are then brought into line with
 * it. Two flags keep this from looping: FIsInternal while a Set_Param call loads values, and
 * FChanging while a handler or the list selection is at work. The owner page calls a Set_Param
 * method before showing the dialog and fetches the result with the matching Get_Param method. The
 * free functions at the top convert colours and texts and search the lists.
 */
#include "XG_StyleColorsDialog.h"

#include <QColorDialog>
#include <QGridLayout>
#include <QHBoxLayout>
#include <QLabel>
#include <QPixmap>
#include <QPushButton>
#include <QToolButton>
#include <QVBoxLayout>

#include <algorithm>
#include <cmath>

#include "ColorCodec.h"
#include "MTCustomEdit.h"
#include "MTNEdit.h"
#include "SystemPalette.h"
#include "W_Procs_Draw.h"
#include "W_Procs_Geometry.h"
#include "W_Procs_Window.h"
#include "W_Strings.h"
#include "XG_StylePages.h"
#include "XG_Style_Records_Gui.h"
#include "XG_Utils_Draw.h"

namespace xg_colors_dialog {

constexpr int32_t kValueRowHeight = 18;
constexpr int32_t kSymbolRowHeight = 24;
constexpr TColor kSymbolLineGrey = 0x808080;

// Packs red into the lowest byte, the layout of TColor: 255, 128, 0 gives 0x0080FF. The parts are
// not masked, so each must already lie in 0..255; a larger one would spill into its neighbour.
TColor ColorOfRGB(int32_t r, int32_t g, int32_t b) {
  return static_cast<TColor>(r) | (static_cast<TColor>(g) << 8) | (static_cast<TColor>(b) << 16);
}

int32_t ClampRound(double v, int32_t hi) {
  if (!std::isfinite(v)) throw EConvertError("not a number");
  return static_cast<int32_t>(std::nearbyint(std::clamp(v, 0.0, static_cast<double>(hi))));
}

// Prints red first although red is the lowest byte of a TColor: 0x0080FF becomes "#FF8000".
// ColorToRGB comes first so that the bytes taken apart are real colour parts. Parse_HexColorText
// reads this form back.
QString HexText(TColor c) {
  const TColor rgb = ColorToRGB(c);
  return QString::asprintf("#%.2X%.2X%.2X", rgb & 0xFF, (rgb >> 8) & 0xFF, (rgb >> 16) & 0xFF);
}

// The decimal counterpart of HexText: 0x0080FF becomes "255, 128, 0", the order in which the R, G,
// B field is read back.
QString RGBText(TColor c) {
  const TColor rgb = ColorToRGB(c);
  return QString::asprintf("%d, %d, %d", static_cast<int>(rgb & 0xFF), static_cast<int>((rgb >> 8) & 0xFF),
                           static_cast<int>((rgb >> 16) & 0xFF));
}

// Rebuilds the list with one item per value. The number lives in the item data; the item text is
// just a blank, since Draw_ValueItem paints the visible text. Clearing also drops the selection,
// so a caller has to select a row again afterwards.
void Fill_ValueList(DrawnList* list, std::span<const int32_t> values) {
  list->clear();
  for (const int32_t v : values) {
    auto* item = new QListWidgetItem(QStringLiteral(" "), list);
    item->setData(Qt::UserRole, v);
  }
}

}  // namespace xg_colors_dialog

// Accepts a null list and a row outside the list, so the -1 of SelectedRow can be passed straight
// in.
int32_t Get_ListItemValue(const DrawnList* aList, int32_t aRow) {
  if (aList == nullptr || aRow < 0 || aRow >= aList->count()) return -1;
  return aList->item(aRow)->data(Qt::UserRole).toInt();
}

// Scans from the top, which gives the nearest step upwards only if the values ascend, as the hue
// list needs. With rows 0, 20, 40 the value 25 finds row 2, and 50 falls back to the last row,
// also 2.
int32_t Find_ListItemAtLeast(const DrawnList* aList, int32_t aValue) {
  if (aList->count() == 0) return -1;
  for (int32_t i = 0; i < aList->count(); ++i)
    if (Get_ListItemValue(aList, i) >= aValue) return i;
  return aList->count() - 1;
}

// The mirror image for descending values, used for saturation and luminosity. With rows 240, 200,
// 160 the value 210 finds row 1 (200), and 100 falls back to row 2.
int32_t Find_ListItemAtMost(const DrawnList* aList, int32_t aValue) {
  if (aList->count() == 0) return -1;
  for (int32_t i = 0; i < aList->count(); ++i)
    if (Get_ListItemValue(aList, i) <= aValue) return i;
  return aList->count() - 1;
}

// Collects the digits in one number and then cuts it into bytes: "#FF8000" becomes 0xFF8000 and so
// 255, 128, 0. A shorter text counts from the right, so "F0" is red 0, green 0, blue 240. The
// three outputs are written only on success.
bool Parse_HexColorText(const std::string& aText, int32_t& aRed, int32_t& aGreen, int32_t& aBlue) {
  std::string t = Trim_White(aText);
  if (!t.empty() && (t[0] == '#' || t[0] == '$'))
    t.erase(0, 1);
  else if (t.size() >= 2 && t[0] == '0' && (t[1] == 'x' || t[1] == 'X'))
    t.erase(0, 2);
  // A prefix with nothing behind it fails here. The limit of six digits keeps value within 24
  // bits, so the multiplication below cannot overflow.
  if (t.empty() || t.size() > 6) return false;
  int32_t value = 0;
  for (const char c : t) {
    int32_t d = 0;
    if (c >= '0' && c <= '9')
      d = c - '0';
    else if (c >= 'a' && c <= 'f')
      d = c - 'a' + 10;
    else if (c >= 'A' && c <= 'F')
      d = c - 'A' + 10;
    else
      return false;
    value = value * 16 + d;
  }
  aRed = (value >> 16) & 0xFF;
  aGreen = (value >> 8) & 0xFF;
  aBlue = value & 0xFF;
  return true;
}

void Draw_ListItemText(platform::Canvas& aCanvas,
                       const TRect& aRect,
                       const std::string& aText,
                       TColor aSwatch,
                       bool aSelected,
                       bool aEnabled,
                       bool aBold) {
  // The font is set before anything is measured, because bold text is wider and both the
  // shortening and the centring depend on the width.
  platform::FontSpec font = aCanvas.font();
  font.color = !aEnabled ? clSilver : Get_ContrastColor(ColorToRGB(aSwatch));
  font.bold = aBold || (aEnabled && aSelected);
  aCanvas.setFont(font);
  const std::string shown = aEnabled && aSelected ? "> " + aText : aText;
  // One pixel is kept free on either side. In a very narrow cell the width would turn negative,
  // hence the lower limit of 0.
  const std::string text = aCanvas.elidedText(shown, std::max(aRect.Right - aRect.Left - 2, 0));
  const platform::GdiSize size = aCanvas.textExtent(text);
  aCanvas.setBkMode(platform::BkMode::Transparent);
  aCanvas.setTextAlign(platform::TA_LEFT | platform::TA_TOP);
  // Half of the space left over goes in front of the text: in a cell 70 wide a text of 30 starts
  // 20 pixels from the left edge.
  const int32_t x = aRect.Left + (aRect.Right - aRect.Left - size.cx) / 2;
  const int32_t y = aRect.Top + (aRect.Bottom - aRect.Top - size.cy) / 2;
  aCanvas.extTextOut(x, y, platform::ETO_CLIPPED, ToGdiRect(aRect), text);
}

// The controls must exist before the lists are filled and the fields written, as both use the
// member pointers directly. The colour starts as 0, 0, 0 with no list row selected; a Set_Param
// call makes the first selection.
TForm_Style_Layout_Colors::TForm_Style_Layout_Colors(QWidget* aOwner)
    : TForm_HelpBase(aOwner, Qt::Tool | Qt::WindowTitleHint | Qt::WindowCloseButtonHint), FOwner(aOwner) {
  SetHelpContext(1180);
  setWindowTitle(QStringLiteral("Styles and Colors"));
  setSizeGripEnabled(true);
  Create_Controls();
  resize(580, 720);
  Fill_Lists();
  Update_ColorFields();
}

// Builds the three value lists on the left, the fields and option groups on the right and the
// buttons below. Both the curve and the grid options are created here; the Set_Param methods later
// show the ones that apply.
void TForm_Style_Layout_Colors::Create_Controls() {
  using namespace xg_colors_dialog;
  auto* top = new QHBoxLayout;
  // The list is passed as a reference to the member pointer, so one helper creates the widget and
  // stores it in ListBox_Hue, ListBox_Sat or ListBox_Lum.
  const auto addList = [&](const QString& caption, DrawnList*& list) {
    auto* box = new QVBoxLayout;
    auto* label = new QLabel(caption, this);
    list = new DrawnList(kValueRowHeight, this);
    list->setMinimumWidth(70);
    label->setBuddy(list);
    box->addWidget(label);
    box->addWidget(list, 1);
    top->addLayout(box, 1);
    // The two lambdas below keep this copy of the pointer, which tells the shared draw and click
    // methods which list they are serving.
    DrawnList* l = list;
    list->DrawRow = [this, l](platform::Canvas& c, const TRect& r, int32_t row, bool sel) {
      Draw_ValueItem(l, c, r, row, sel);
    };
    // This signal also fires when the program selects a row, which is why ListBox_Click has to
    // test the two flags.
    connect(list, &QListWidget::itemSelectionChanged, this, [this, l] { ListBox_Click(l); });
  };
  addList(QStringLiteral("&Hue"), ListBox_Hue);
  addList(QStringLiteral("&Saturation"), ListBox_Sat);
  addList(QStringLiteral("&Luminosity"), ListBox_Lum);

  auto* right = new QVBoxLayout;
  auto* fields = new QGridLayout;
  const auto addEdit = [&](int row, const QString& caption, QWidget* field) {
    auto* label = new QLabel(caption, this);
    label->setBuddy(field);
    fields->addWidget(label, row, 0);
    fields->addWidget(field, row, 1);
  };
  ColorEdit = new QToolButton(this);
  ColorEdit->setMinimumSize(120, 24);
  ColorEdit->setToolButtonStyle(Qt::ToolButtonTextBesideIcon);
  connect(ColorEdit, &QToolButton::clicked, this, [this] { Open_ColorPicker(); });
  addEdit(0, QStringLiteral("&RGB"), ColorEdit);
  Edit_RGB = new TMTEdit(this);
  addEdit(1, QStringLiteral("R, G, B  &values"), Edit_RGB);
  Edit_RGBHex = new TMTEdit(this);
  addEdit(2, QStringLiteral("RGB  he&x value"), Edit_RGBHex);
  Edit_HSL = new TMTEdit(this);
  addEdit(3, QStringLiteral("H, S, L v&alues"), Edit_HSL);
  // Qt sends textEdited for user input but not for setText, so the texts written by
  // Update_ColorFields do not come back here as edits.
  for (TMTEdit* edit : {Edit_RGB, Edit_RGBHex, Edit_HSL})
    connect(edit, &QLineEdit::textEdited, this, [this, edit](const QString&) { Edit_ColorsNumFields_Change(edit); });
  right->addLayout(fields);

  auto* penGroup = new QGroupBox(QStringLiteral("Pen &Width"), this);
  Group_PenWidth = penGroup;
  auto* penLayout = new QHBoxLayout(penGroup);
  NEd_PenWidth = new TMTNEdit(penGroup);
  NEd_PenWidth->SetAA_IsInteger(true);
  NEd_PenWidth->Set_Range(1, 100000);
  NEd_PenWidth->SetAA_Spin(sed_lin);
  NEd_PenWidth->SetAA_SpinLinStep(1);
  NEd_PenWidth->SetAA_BlankAsZero(true);
  penLayout->addWidget(NEd_PenWidth);
  penLayout->addStretch(1);
  // Pen-width errors go to the error panel of the host the owner page is linked to.
  if (auto* page = dynamic_cast<TForm_Style_LayoutBase*>(FOwner.data()))
    NEd_PenWidth->SetAA_ErrMsgPanel(page->Panel_Error());
  right->addWidget(penGroup);

  Radio_PaintType_BkGround = new RadioGroup(QStringLiteral("&Background Drawing"),
                                            {QStringLiteral("Opaque"), QStringLiteral("Transparent")}, 2, this);
  Radio_PaintType_GridLine =
      new RadioGroup(QStringLiteral("&Grid Line Drawing"),
                     {QStringLiteral("Opaque"), QStringLiteral("Merging"), QStringLiteral("Transparent")}, 3, this);
  Radio_GridLineStyle = new RadioGroup(QStringLiteral("&Grid Line Style"),
                                       {QStringLiteral("Solid"), QStringLiteral("Dash"), QStringLiteral("Dot"),
                                        QStringLiteral("DashDot"), QStringLiteral("DashDotDot")},
                                       3, this);
  Radio_PaintType_ContoutLines =
      new RadioGroup(QStringLiteral("&Contour Lines"), {QStringLiteral("Opaque"), QStringLiteral("Merging")}, 2, this);
  for (RadioGroup* g :
       {Radio_PaintType_BkGround, Radio_PaintType_GridLine, Radio_GridLineStyle, Radio_PaintType_ContoutLines})
    right->addWidget(g);

  Panel_CurveSymbols = new QWidget(this);
  auto* symbolLayout = new QVBoxLayout(Panel_CurveSymbols);
  symbolLayout->setContentsMargins(0, 0, 0, 0);
  Listbox_CurveSymbols = new DrawnList(kSymbolRowHeight, Panel_CurveSymbols);
  // Row number, item data and enum value are the same number. The Set_Param methods rely on this
  // when they select a symbol by using its enum value as the row.
  for (int32_t i = 0; i < static_cast<int32_t>(EnumTraits<TCurveSymbolTypes>::Count); ++i) {
    auto* item = new QListWidgetItem(QString::number(i), Listbox_CurveSymbols);
    item->setData(Qt::UserRole, i);
  }
  Listbox_CurveSymbols->DrawRow = [this](platform::Canvas& c, const TRect& r, int32_t row, bool sel) {
    Draw_SymbolItem(c, r, row, sel);
  };
  symbolLayout->addWidget(Listbox_CurveSymbols);
  right->addWidget(Panel_CurveSymbols, 1);
  right->addStretch(0);
  top->addLayout(right, 2);

  const StyleDialogButtons buttons = Create_StyleDialogButtons(this);
  Button_ShowGraph = buttons.ShowGraph;
  Button_Apply = buttons.Apply;
  Button_Close = buttons.Close;
  Button_Help = buttons.Help;
  connect(Button_ShowGraph, &QPushButton::clicked, this, [this] { Button_ShowGraph_Click(); });
  connect(Button_Apply, &QPushButton::clicked, this, [this] { Button_Apply_Click(); });

  auto* main = new QVBoxLayout(this);
  main->addLayout(top, 1);
  main->addLayout(buttons.Layout);
}

// Select_ListItems searches these lists by order, so the hue steps have to ascend and the
// saturation and luminosity steps have to descend.
void TForm_Style_Layout_Colors::Fill_Lists() {
  xg_colors_dialog::Fill_ValueList(ListBox_Hue, Get_HueSteps());
  xg_colors_dialog::Fill_ValueList(ListBox_Sat, Get_SatSteps());
  xg_colors_dialog::Fill_ValueList(ListBox_Lum, Get_LumSteps());
}

// Loads the values first and sets the visibility last, with FIsInternal raised so that the control
// changes are not taken for user input. The flag's former value is restored at the end, so a call
// made while it is already set does not clear it too early.
void TForm_Style_Layout_Colors::Set_Param_Grid(const THSLObject* aHSL,
                                               bool aHasBkGroundPaintType,
                                               bool aHasGridLinePaintType,
                                               bool aHasPenStyle,
                                               bool aHasNEd_PenWidth,
                                               bool aHasContourOutlinePaintTypes,
                                               const std::string& aItemCaption) {
  const bool old = FIsInternal;
  FIsInternal = true;
  setWindowTitle(QString::fromStdString(aItemCaption));
  Fill_Lists();
  if (aHSL != nullptr)
    Set_HSL(aHSL->Hue, aHSL->Sat, aHSL->Lum);
  else
    Set_HSL(0, 0, 0);
  // Without an entry the option controls keep what they showed before; only the colour is set to a
  // defined value.
  if (aHSL != nullptr) {
    NEd_PenWidth->SetNumber(static_cast<double>(aHSL->PenWidth));
    Radio_PaintType_BkGround->SetItemIndex(static_cast<int32_t>(aHSL->BkGroundPaintType));
    Radio_PaintType_GridLine->SetItemIndex(static_cast<int32_t>(aHSL->GridLinePaintType));
    Radio_GridLineStyle->SetItemIndex(static_cast<int32_t>(aHSL->PenStyle));
    Radio_PaintType_ContoutLines->SetItemIndex(static_cast<int32_t>(aHSL->ContourOutlinePaintType));
    Listbox_CurveSymbols->SelectRow(static_cast<int32_t>(aHSL->Symbol));
  }
  // The visibility is also the record of which options belong to this entry: Get_Param_Grid writes
  // back just those whose control is not hidden.
  Group_PenWidth->setVisible(aHasNEd_PenWidth);
  Radio_PaintType_BkGround->setVisible(aHasBkGroundPaintType);
  Radio_PaintType_GridLine->setVisible(aHasGridLinePaintType);
  Radio_GridLineStyle->setVisible(aHasPenStyle);
  Radio_PaintType_ContoutLines->setVisible(aHasContourOutlinePaintTypes);
  Panel_CurveSymbols->setVisible(false);
  FIsInternal = old;
}

// Stores the index for Get_Param_Curve, which hands it back with the result. Indices start at 0
// and captions at 1, so index 0 is shown as "Curve #1". The grid options are hidden, since a curve
// has only a colour and a symbol here.
void TForm_Style_Layout_Colors::Set_Param_Curve(int32_t aCurveIndex, const TCurveHSLRec& aCurveHSL) {
  const bool old = FIsInternal;
  FIsInternal = true;
  FCurveIndex = aCurveIndex;
  setWindowTitle(QString::fromStdString(Format_Message("Curve #%d", {aCurveIndex + 1})));
  Fill_Lists();
  Set_HSL(aCurveHSL.H(), aCurveHSL.S(), aCurveHSL.L());
  Listbox_CurveSymbols->SelectRow(static_cast<int32_t>(aCurveHSL.Symbol));
  for (QWidget* w : std::initializer_list<QWidget*>{Group_PenWidth, Radio_PaintType_BkGround, Radio_PaintType_GridLine,
                                                    Radio_GridLineStyle, Radio_PaintType_ContoutLines})
    w->setVisible(false);
  Panel_CurveSymbols->setVisible(true);
  FIsInternal = old;
}

// Overwrites the colour in any case, but an option only if it was offered and has a usable value;
// otherwise the field of aHSL keeps its content. The casts lose nothing because the 0..240 scale
// fits in a byte.
void TForm_Style_Layout_Colors::Get_Param_Grid(THSLObject& aHSL) {
  aHSL.Hue = static_cast<uint8_t>(FHue);
  aHSL.Sat = static_cast<uint8_t>(FSat);
  aHSL.Lum = static_cast<uint8_t>(FLum);
  // isHidden reports what setVisible set on the control itself. isVisible would also be false
  // while the dialog as a whole is not on screen, and the values would then be dropped.
  if (!Group_PenWidth->isHidden()) {
    int32_t width = aHSL.PenWidth;
    if (NEd_PenWidth->GetNumber(width, false)) aHSL.PenWidth = width;
  }
  // An item index below 0 means that no button is chosen; casting it would give a value outside
  // the enum. The same test guards the three groups below.
  if (!Radio_PaintType_BkGround->isHidden() && Radio_PaintType_BkGround->ItemIndex() >= 0)
    aHSL.BkGroundPaintType = static_cast<TBkGroundPaintTypes>(Radio_PaintType_BkGround->ItemIndex());
  if (!Radio_PaintType_GridLine->isHidden() && Radio_PaintType_GridLine->ItemIndex() >= 0)
    aHSL.GridLinePaintType = static_cast<TGridLinePaintTypes>(Radio_PaintType_GridLine->ItemIndex());
  if (!Radio_GridLineStyle->isHidden() && Radio_GridLineStyle->ItemIndex() >= 0)
    aHSL.PenStyle = static_cast<TGraphPenStyleTypes>(Radio_GridLineStyle->ItemIndex());
  if (!Radio_PaintType_ContoutLines->isHidden() && Radio_PaintType_ContoutLines->ItemIndex() >= 0)
    aHSL.ContourOutlinePaintType = static_cast<TContourOutlinePaintTypes>(Radio_PaintType_ContoutLines->ItemIndex());
}

// Returns the exact triple, not the steps selected in the lists. Without a selected symbol row the
// symbol in aCurveHSL stays as the caller passed it.
void TForm_Style_Layout_Colors::Get_Param_Curve(int32_t& aCurveIndex, TCurveHSLRec& aCurveHSL) const {
  aCurveIndex = FCurveIndex;
  aCurveHSL.HSL = Pack_HSL(FHue, FSat, FLum);
  const int32_t row = Listbox_CurveSymbols->SelectedRow();
  if (row >= 0) aCurveHSL.Symbol = static_cast<TCurveSymbolTypes>(Get_ListItemValue(Listbox_CurveSymbols, row));
}

// Passes the dialog itself, and the page is expected to fetch the values through a Get_Param
// method. Nothing happens if the owner is gone, which empties the QPointer, or is not a style
// page.
void TForm_Style_Layout_Colors::Button_Apply_Click() {
  if (auto* page = dynamic_cast<TForm_Style_LayoutBase*>(FOwner.data())) page->EditDialog_Colors_Apply(this);
}

void TForm_Style_Layout_Colors::Button_ShowGraph_Click() { Post_ShowTestGraph(FOwner); }

void TForm_Style_Layout_Colors::Button_Help_Click() { Show_AppHelp(4); }

// Keeps the exact values even where no list step equals them; the lists merely mark a step close
// by.
void TForm_Style_Layout_Colors::Set_HSL(int32_t aHue, int32_t aSat, int32_t aLum) {
  FHue = aHue;
  FSat = aSat;
  FLum = aLum;
  Select_ListItems();
  Update_ColorFields();
}

// Without FChanging each SelectRow would reach ListBox_Click, which would replace the exact value
// by the step: hue 25 in a list with 20 and 40 would turn into 40. The old flag value is restored
// because some callers have already raised it and still need it.
void TForm_Style_Layout_Colors::Select_ListItems() {
  const bool old = FChanging;
  FChanging = true;
  ListBox_Hue->SelectRow(Find_ListItemAtLeast(ListBox_Hue, FHue));
  ListBox_Sat->SelectRow(Find_ListItemAtMost(ListBox_Sat, FSat));
  ListBox_Lum->SelectRow(Find_ListItemAtMost(ListBox_Lum, FLum));
  FChanging = old;
  Repaint_Lists();
}

// Item views paint on their viewport, so that is the widget to refresh. update only schedules the
// painting, and the rows are then drawn with the selection of that moment.
void TForm_Style_Layout_Colors::Repaint_Lists() {
  for (DrawnList* l : {ListBox_Hue, ListBox_Sat, ListBox_Lum}) l->viewport()->update();
}

// Rewrites all three edits from the triple. For that reason it is not called while the user types,
// where it would replace the unfinished text and move the cursor.
void TForm_Style_Layout_Colors::Update_ColorFields() {
  const TColor color = HSLtoColor(FHue, FSat, FLum);
  Edit_RGB->setText(xg_colors_dialog::RGBText(color));
  Edit_RGBHex->setText(xg_colors_dialog::HexText(color));
  Edit_HSL->setText(QString::asprintf("%d, %d, %d", FHue, FSat, FLum));
  Set_PickerColor(color);
}

// Remembers the colour as the starting point for the next Open_ColorPicker and shows it on the
// button as swatch and text.
void TForm_Style_Layout_Colors::Set_PickerColor(TColor aColor) {
  FPickerColor = aColor;
  QPixmap swatch(40, 16);
  swatch.fill(QColorOf(aColor));
  ColorEdit->setIcon(QIcon(swatch));
  ColorEdit->setIconSize(swatch.size());
  ColorEdit->setText(xg_colors_dialog::HexText(aColor));
}

void TForm_Style_Layout_Colors::ListBox_Click(DrawnList* aList) {
  if (FIsInternal || FChanging) return;
  const int32_t row = aList->SelectedRow();
  // Clearing a list or its selection can leave no row; the colour then stays as it is.
  if (row < 0) return;
  FChanging = true;
  const int32_t value = Get_ListItemValue(aList, row);
  if (aList == ListBox_Hue)
    FHue = value;
  else if (aList == ListBox_Sat)
    FSat = value;
  else
    FLum = value;
  // The saturation swatches depend on the hue, the luminosity swatches on hue and saturation.
  Repaint_Lists();
  Update_ColorFields();
  FChanging = false;
}

// The colour shown afterwards is computed back from the triple and can differ slightly from
// aColor: the scale allows 241 * 241 * 241 = 13,997,521 triples, fewer than the 16,777,216 RGB
// colours, so some must share a triple.
void TForm_Style_Layout_Colors::ColorEdit_CloseUp(TColor aColor) {
  if (FIsInternal || FChanging) return;
  FChanging = true;
  const HslValue hsl = ColorToHSL(aColor);
  FHue = hsl.H;
  FSat = hsl.S;
  FLum = hsl.L;
  Select_ListItems();
  Update_ColorFields();
  FChanging = false;
}

// Starts from the colour shown on the button and also puts it in the first custom colour slot.
// Cancelling changes nothing.
void TForm_Style_Layout_Colors::Open_ColorPicker() {
  QColorDialog dialog(QColorOf(FPickerColor), this);
  dialog.setOption(QColorDialog::DontUseNativeDialog);
  QColorDialog::setCustomColor(0, QColorOf(FPickerColor));
  if (dialog.exec() == QDialog::Accepted) ColorEdit_CloseUp(platform::QColorToColor(dialog.currentColor()));
}

// Handles typing in any of the three edits. The text becomes a colour, the triple is derived from
// it, and lists and picker button follow. In the R, G, B field "300, 127.6, -5" gives 255, 128, 0.
// Texts that cannot be read throw inside the try block, before the triple is touched.
void TForm_Style_Layout_Colors::Edit_ColorsNumFields_Change(TMTEdit* aEdit) {
  using namespace xg_colors_dialog;
  if (FIsInternal || FChanging) return;
  const std::string text = Trim_White(aEdit->text().toStdString());
  // An emptied field is a normal state while typing and must not change the colour.
  if (text.empty()) return;
  FChanging = true;
  try {
    const std::string list = Normalize_CommaList(text);
    TColor color = 0;
    if (aEdit == Edit_RGBHex) {
      int32_t r = 0;
      int32_t g = 0;
      int32_t b = 0;
      if (!Parse_HexColorText(list, r, g, b)) throw EConvertError("not a hexadecimal colour");
      color = ColorOfRGB(r, g, b);
    } else {
      double a[3] = {0, 0, 0};
      (void)StrToFloat3(list, a);
      if (aEdit == Edit_RGB) {
        color = ColorOfRGB(ClampRound(a[0], 255), ClampRound(a[1], 255), ClampRound(a[2], 255));
      } else {
        // All three numbers are converted before one is stored, so a bad third number cannot leave
        // a half-changed triple.
        const int32_t h = ClampRound(a[0], 240);
        const int32_t s = ClampRound(a[1], 240);
        const int32_t l = ClampRound(a[2], 240);
        FHue = h;
        FSat = s;
        FLum = l;
        color = HSLtoColor(h, s, l);
      }
    }
    // Typed H, S, L values are kept as they are. Going through RGB would lose information: with
    // luminosity 0 each hue is black, and the typed hue could not be recovered.
    if (aEdit != Edit_HSL) {
      const HslValue hsl = ColorToHSL(color);
      FHue = hsl.H;
      FSat = hsl.S;
      FLum = hsl.L;
    }
    // The edit typed in and the two others keep their texts.
    Select_ListItems();
    Set_PickerColor(color);
  } catch (const std::exception&) {
    // An unreadable text keeps the previous colour.
  }
  // Reached after a caught error as well; otherwise the flag would stay set and block later input.
  FChanging = false;
}

// Paints a row in the colour that choosing it would give, based on the rows selected in the other
// lists rather than on the exact triple. Hue rows use full saturation and middle luminosity,
// saturation rows the selected hue, and luminosity rows the selected hue and saturation.
void TForm_Style_Layout_Colors::Draw_ValueItem(
    DrawnList* aList, platform::Canvas& aCanvas, const TRect& aRect, int32_t aRow, bool aSelected) {
  const int32_t value = Get_ListItemValue(aList, aRow);
  const int32_t hueRow = ListBox_Hue->SelectedRow();
  const int32_t satRow = ListBox_Sat->SelectedRow();
  const bool hueSelected = hueRow >= 0;
  const int32_t hue = hueSelected ? Get_ListItemValue(ListBox_Hue, hueRow) : 0;
  TColor swatch = 0;
  std::string text = std::to_string(value);
  bool bold = false;
  if (aList == ListBox_Hue) {
    swatch = HSLtoColor(value, 240, 120);
  } else if (aList == ListBox_Sat) {
    swatch = HSLtoColor(hue, value, 120);
    // Without a hue the swatch has no meaningful base, so the number is left out.
    if (!hueSelected) text.clear();
  } else {
    // Unless both other lists have a selection, hue and saturation are taken as 0, which makes the
    // rows a plain grey scale.
    const bool both = hueSelected && satRow >= 0;
    swatch = HSLtoColor(both ? hue : 0, both ? Get_ListItemValue(ListBox_Sat, satRow) : 0, value);
    // 120 is the middle of the 0..240 scale, where a colour is neither darkened towards black nor
    // lightened towards white.
    if (value == 120) {
      text = "neutral";
      bold = true;
    }
  }
  aCanvas.setBrush({swatch, platform::BrushStyle::Solid});
  aCanvas.fillRect(ToGdiRect(aRect));
  if (!text.empty()) Draw_ListItemText(aCanvas, aRect, text, swatch, aSelected, aList->isEnabled(), bold);
}

// Reserves a strip as wide as a "W" at the left and draws the line with its symbol in the rest, 4
// pixels clear of strip and right edge. In a row from 0 to 100 with a "W" of 10 the line runs from
// 14 to 96, at half the row height.
void TForm_Style_Layout_Colors::Draw_SymbolItem(platform::Canvas& aCanvas,
                                                const TRect& aRect,
                                                int32_t aRow,
                                                bool aSelected) {
  aCanvas.setBrush({Listbox_CurveSymbols->ListColor(), platform::BrushStyle::Solid});
  aCanvas.fillRect(ToGdiRect(aRect));
  const int32_t w = aCanvas.textExtent("W").cx;
  const int32_t y = (aRect.Top + aRect.Bottom) / 2;
  const int32_t x0 = aRect.Left + w + 4;
  const int32_t x1 = aRect.Right - 4;
  Draw_SymbolLineRow(aCanvas, TRect{aRect.Left, aRect.Top, aRect.Left + w, aRect.Bottom}, x0, x1, y,
                     xg_colors_dialog::kSymbolLineGrey, aSelected,
                     static_cast<TCurveSymbolTypes>(Get_ListItemValue(Listbox_CurveSymbols, aRow)), clBlack, 8);
}
