/*
 * Shows the colour entries of a layout style as rows of a drawn list and edits them on working
 * copies. Loading turns the style's four colour lists into objects, and each list row keeps a raw
 * pointer to its object, so objects and rows are rebuilt together. Double click or the button
 * opens a dialog for the selected row; applied values and drops change the objects and the frame
 * type, and Get_Param writes them to a style. Drawing reads the same objects, which is why a
 * change needs just a repaint of the viewport. Set_Param comes first, as it fills the list and
 * measures the text width used for drawing.
 */
#include <QCheckBox>
#include <QHBoxLayout>
#include <QImage>
#include <QPushButton>
#include <QVBoxLayout>

#include <algorithm>

#include "ColorCodec.h"
#include "QtCanvas.h"
#include "W_Procs_Draw.h"
#include "W_Procs_Geometry.h"
#include "W_Procs_Window.h"
#include "XG_GraphStyles.h"
#include "XG_StyleColorsDialog.h"
#include "XG_StylePage_Grid.h"
#include "XG_Style_Records_Gui.h"
#include "XG_Utils_Draw.h"

namespace xg_style_grid_colors {

constexpr int32_t kRowHeight = 22;

// Ties a row to a style entry. Group 0 means that no object belongs to the row; otherwise group
// and index must match the numbers that Load_ColorItems gives out, with index counting from 1.
struct RowDef {
  const char* text;  // a text starting with "|" is a heading
  int32_t group;
  int32_t index;
};

// The rows in their fixed order: the left column of the list first, then the right one.
constexpr RowDef kRows[] = {
    {"|Layout", 0, 0},
    {"Frame style around graph area", 2000, 1},
    {"Curve graph background, all", 1000, 1},
    {"Curve graph background, only area", 1000, 2},
    {"Contour graph background, only contour", 1000, 6},
    {"Legend list", 1000, 3},
    {"|Markers etc", 0, 0},
    {"Handles for marker and proc window", 1000, 4},
    {"Projection point labels in contours", 1000, 5},
    {"Marker lines in curve graphs", 2000, 2},
    {"Proc window lines - stopband", 2000, 3},
    {"Proc window lines - transition", 2000, 4},
    {"Proc window lines - passband", 2000, 5},
    {"Balloon projection arc", 2000, 6},
    {"Balloon projection dot", 2000, 7},
    {"Contour outline", 4000, 1},
    {"Contour level marker line", 4000, 2},
    {"|Grid Lines Curve-Graphs", 0, 0},
    {"Main", 3000, 1},
    {"  Sub", 3000, 2},
    {"    Sub sub", 3000, 3},
    {"Phase", 3000, 4},
    {"|Grid Lines Contour-Graphs", 0, 0},
    {"Main", 3000, 5},
    {"  Sub", 3000, 6},
    {"    Sub sub", 3000, 7},
    {"|Grid Lines Balloon-Graphs", 0, 0},
    {"Longitude grid (east-west)", 3000, 8},
    {"Latitude grid (nord-south)", 3000, 9},
    {"Longitude legend arc", 3000, 10},
    {"Latitude legend arc", 3000, 11},
};

bool IsHeading(const QString& text) { return text.startsWith(QLatin1Char('|')); }

template <class E>
E EnumAt(int32_t index) {
  // List indexes count from 1 and the enums from 0, so index 3 becomes the enumerator with value
  // 2. Callers check the range first, because nothing is checked here.
  return static_cast<E>(index - 1);
}

// Text in rect, vertically centred, cut with an ellipsis.
void Draw_CellText(platform::Canvas& canvas, const TRect& rect, const std::string& text) {
  const int32_t h = canvas.textExtent("Wg").cy;
  // A cell 18 pixels high with text 14 high starts 2 pixels down. The max keeps text that is
  // higher than the cell at the top edge instead of above it.
  const int32_t top = rect.Top + std::max((rect.Bottom - rect.Top - h) / 2, 0);
  canvas.setBkMode(platform::BkMode::Transparent);
  Draw_TextEllipsis(canvas, TRect{rect.Left, top, rect.Right, rect.Bottom}, text);
}

// The pen colour, the cell filled with the current brush, and a horizontal line at the cell's vertical centre
// from 4 pixels inside its left edge to 4 pixels inside its right edge.
void Draw_LineSample(platform::Canvas& canvas, const TRect& cell, TColor color) {
  // Just the colour changes here; style and width stay as the caller set them, which is how dashed
  // and thick samples come about.
  canvas.setPenColor(color);
  // The fill uses whatever brush is current and erases the cell, so text meant to lie over the
  // line has to be drawn after this call.
  canvas.fillRect(ToGdiRect(cell));
  const int32_t y = (cell.Top + cell.Bottom) / 2;
  Draw_LineXY(canvas, cell.Left + 4, y, cell.Right - 4, y);
}

}  // namespace xg_style_grid_colors

TForm_Style_LayoutGridColors::TForm_Style_LayoutGridColors(QWidget* parent) : TForm_Style_LayoutBase(parent) {
  setWindowTitle(QStringLiteral("Colors"));
  SetHelpContext(2150);
  ListBox = new DrawnList(xg_style_grid_colors::kRowHeight, this);
  ListBox->SetTwoColumns(true);
  // The list knows nothing of colours: it calls back for painting, for the question whether a drag
  // is welcome, and for the drop itself.
  ListBox->DrawRow = [this](platform::Canvas& c, const TRect& r, int32_t row, bool sel) { Draw_Row(c, r, row, sel); };
  ListBox->AcceptDrag = [this] { return ListBox_DragOver(); };
  ListBox->OnDrop = [this](const QPoint& pos) { ListBox_DragDrop(pos); };
  connect(ListBox, &QListWidget::itemDoubleClicked, this, [this](QListWidgetItem*) { Button_EditClick(); });
  Button_Edit = new QPushButton(QStringLiteral("&Edit..."), this);
  connect(Button_Edit, &QPushButton::clicked, this, [this] { Button_EditClick(); });
  CheckBox_AllowDragging = new QCheckBox(QStringLiteral("&Allow dragging of colors within list"), this);
  connect(CheckBox_AllowDragging, &QCheckBox::clicked, this, [this] { CheckBox_AllowDragging_Click(); });
  auto* bottom = new QHBoxLayout;
  bottom->addWidget(Button_Edit);
  bottom->addSpacing(12);
  bottom->addWidget(CheckBox_AllowDragging);
  bottom->addStretch(1);
  auto* layout = new QVBoxLayout(this);
  layout->addWidget(ListBox, 1);
  layout->addLayout(bottom);
}

// With a null style the earlier objects and rows stay as they are. The text width is measured here
// and not on a reset, since it depends on the fixed row texts and the font, not on the style.
void TForm_Style_LayoutGridColors::Set_Param(TGraphStyle_Layout* aStyle, TGraphStyle_Layout* aStyleAncestor) {
  TForm_Style_LayoutBase::Set_Param(aStyle, aStyleAncestor);
  InternalScope internal(FIsInternal);
  if (FStyle != nullptr) Load_ColorItems(*FStyle);
  Calc_MaxTextWidth();
}

// Changes the page's copies alone; the edited style keeps its values until Get_Param. Without a
// usable ancestor this goes back to the values the edited style holds now.
void TForm_Style_LayoutGridColors::Reset_Param() {
  InternalScope internal(FIsInternal);
  if (TGraphStyle_Layout* style = Get_StyleOrAncestor(true)) Load_ColorItems(*style);
}

void TForm_Style_LayoutGridColors::Load_ColorItems(const TGraphStyle_Layout& aStyle) {
  // From here until the list is cleared below, the rows point to destroyed objects, so nothing in
  // between may read a row's object. Pointers obtained earlier from RowObject or Find_HSLObject
  // end here too.
  FHSLObjs.clear();
  const TStyleGridStyleRec& grid = aStyle.FGrid;
  FFrameType = grid.GraphFrameType;
  // The counter restarts for each list and is raised before use, so the first entry gets index 1.
  // The third grid item, for instance, becomes group 2000, index 3, which the row "Proc window
  // lines - stopband" looks up.
  int32_t i = 0;
  for (const TBkGroundHSLRec& r : grid.BkGroundHSLs)
    FHSLObjs.push_back(std::make_unique<THSLObject>(kGroupBkGround, ++i, r));
  i = 0;
  for (const TGridItemHSLRec& r : grid.GridItemHSLs)
    FHSLObjs.push_back(std::make_unique<THSLObject>(kGroupGridItem, ++i, r));
  i = 0;
  for (const TContourOutlineHSLRec& r : aStyle.Contours().FOutlineHSLs)
    FHSLObjs.push_back(std::make_unique<THSLObject>(kGroupContourOutline, ++i, r));
  i = 0;
  for (const TGridLineHSLRec& r : grid.GridLineHSLs)
    FHSLObjs.push_back(std::make_unique<THSLObject>(kGroupGridLine, ++i, r));

  ListBox->setUpdatesEnabled(false);
  // Clearing also drops the selection, so the Apply handlers do nothing until a row is selected
  // again.
  ListBox->clear();
  for (const xg_style_grid_colors::RowDef& row : xg_style_grid_colors::kRows) {
    auto* item = new QListWidgetItem(QString::fromUtf8(row.text), ListBox);
    THSLObject* obj = row.group != 0 ? Find_HSLObject(row.group, row.index) : nullptr;
    // The pointer travels as an integer in the item's user data and owns nothing. It is null for a
    // heading and for an entry that the style's lists do not contain.
    item->setData(Qt::UserRole, QVariant::fromValue<quintptr>(reinterpret_cast<quintptr>(obj)));
  }
  ListBox->setUpdatesEnabled(true);
}

void TForm_Style_LayoutGridColors::Calc_MaxTextWidth() {
  // A one-pixel image is enough, as the canvas serves to measure text and nothing is drawn on it.
  QImage scratch(1, 1, QImage::Format_ARGB32_Premultiplied);
  platform::QtCanvas canvas(scratch);
  canvas.setFont(ListBox->CanvasFont());
  FListbox_MaxTextWidth = 0;
  for (const xg_style_grid_colors::RowDef& row : xg_style_grid_colors::kRows)
    FListbox_MaxTextWidth = std::max(FListbox_MaxTextWidth, canvas.textExtent(row.text).cx);
  // Both columns show their rows whole: mark, name and sample cells and the insets.
  const int32_t w = canvas.textExtent("W").cx;
  // Must agree with the cells in Draw_Row: w for the mark, text + 3w for the name, 8w for the
  // sample, and 8 pixels for insets. With w = 10 and a text width of 200 a column needs 328
  // pixels.
  const int32_t column = w + FListbox_MaxTextWidth + 11 * w + 8;
  // For a column of 328 and a frame of 1 pixel this gives 662. The viewport then has 660, and the
  // delegate's 660 / 2 - 1 = 329 still holds the column.
  ListBox->setMinimumWidth(2 * column + ListBox->frameWidth() * 2 + 4);
}

THSLObject* TForm_Style_LayoutGridColors::Find_HSLObject(int32_t aListGroup, int32_t aListIndex) const {
  for (const auto& obj : FHSLObjs)
    if (obj->Match_Index(aListGroup, aListIndex)) return obj.get();
  return nullptr;
}

THSLObject* TForm_Style_LayoutGridColors::RowObject(int32_t aRow) const {
  if (aRow < 0 || aRow >= ListBox->count()) return nullptr;
  // The object belongs to FHSLObjs; the pointer holds until the next Load_ColorItems.
  return reinterpret_cast<THSLObject*>(ListBox->item(aRow)->data(Qt::UserRole).value<quintptr>());
}

// Writes to the style passed in, which need not be the one given to Set_Param. The objects stay
// unchanged, so the call can be repeated.
void TForm_Style_LayoutGridColors::Get_Param(TGraphStyle_Layout* aStyle) {
  using xg_style_grid_colors::EnumAt;
  if (aStyle == nullptr) return;
  TStyleGridStyleRec& grid = aStyle->FGrid;
  for (const auto& obj : FHSLObjs) {
    const int32_t index = obj->ListIndex();
    switch (obj->ListGroup()) {
      case kGroupBkGround:
        // The target's lists are checked by their own size, so an object without a counterpart
        // there is skipped instead of written past the end.
        if (index >= 1 && index <= static_cast<int32_t>(grid.BkGroundHSLs.size()))
          grid.BkGroundHSLs[EnumAt<TGraphBkGroundTypes>(index)] = obj->Get_BkGroundHSL();
        break;
      case kGroupGridItem:
        if (index >= 1 && index <= static_cast<int32_t>(grid.GridItemHSLs.size()))
          grid.GridItemHSLs[EnumAt<TGraphGridItemTypes>(index)] = obj->Get_GridItemHSL();
        break;
      case kGroupContourOutline:
        if (index >= 1 && index <= static_cast<int32_t>(aStyle->Contours().FOutlineHSLs.size()))
          aStyle->Contours().FOutlineHSLs[EnumAt<TContourOutlineTypes>(index)] = obj->Get_ContourOutlineHSL();
        break;
      case kGroupGridLine:
        if (index >= 1 && index <= static_cast<int32_t>(grid.GridLineHSLs.size()))
          grid.GridLineHSLs[EnumAt<TGraphGridLineTypes>(index)] = obj->Get_GridLineHSL();
        break;
      default:
        break;
    }
  }
  grid.GraphFrameType = FFrameType;
}

void TForm_Style_LayoutGridColors::Button_EditClick() {
  const int32_t row = ListBox->SelectedRow();
  if (row < 0) return;
  QString heading;
  // Walks up to the nearest heading, because names such as "Main" and "Sub" occur under more than
  // one. For "Main" with group 3000, index 5, the row above gives "Grid Lines Contour-Graphs".
  for (int32_t r = row; r >= 0; --r) {
    const QString text = ListBox->item(r)->text();
    if (xg_style_grid_colors::IsHeading(text)) {
      heading = text.mid(1);
      break;
    }
  }
  const std::string caption =
      Format_Message("%s - %s", {heading.toStdString(), ListBox->item(row)->text().toStdString()});
  // A selected heading gets this far with itself as heading, but it has no object, so no dialog
  // opens.
  if (THSLObject* obj = RowObject(row)) Edit_ColorItem(obj, caption);
}

void TForm_Style_LayoutGridColors::Edit_ColorItem(THSLObject* aHSL, const std::string& aCaption) {
  // This entry leads to a different dialog, as the page keeps the frame type in FFrameType and not
  // in the entry's object.
  if (aHSL->Match_Index(kGroupGridItem, 1)) {
    // The frame entry chooses the frame type; its colour changes only by dragging another entry onto it.
    TForm_Style_LayoutGridFrameType dialog(this);
    dialog.Set_Param(FFrameType);
    dialog.exec();
    return;
  }
  const int32_t group = aHSL->ListGroup();
  const int32_t index = aHSL->ListIndex();
  TForm_Style_Layout_Colors dialog(this);
  // The flags follow from group and index. "Legend list" (1000, 3) passes true and then four times
  // false; "Handles for marker and proc window" (1000, 4) passes false for all five; a grid line
  // passes true for the second and third.
  dialog.Set_Param_Grid(aHSL, group == kGroupBkGround && index != 4 && index != 5, group == kGroupGridLine,
                        group == kGroupGridLine, group == kGroupContourOutline, group == kGroupContourOutline,
                        aCaption);
  // Nothing is read from the dialog after it closes. Applied values arrive through
  // EditDialog_Colors_Apply, so closing without Apply leaves the object as it was.
  dialog.exec();
}

void TForm_Style_LayoutGridColors::EditDialog_Colors_Apply(TForm_Style_Layout_Colors* aForm) {
  // The target is found anew through the selection. The dialog runs modally, so the user cannot
  // select another row meanwhile and this is the object the dialog was opened for.
  THSLObject* obj = RowObject(ListBox->SelectedRow());
  if (obj == nullptr || aForm == nullptr) return;
  aForm->Get_Param_Grid(*obj);
  // The list's items hold just a pointer and do not notice that the object changed, so the repaint
  // has to be asked for.
  ListBox->viewport()->update();
  Do_SubControlsOnClick();
}

void TForm_Style_LayoutGridColors::EditDialog_FrameType_Apply(TForm_Style_LayoutGridFrameType* aForm) {
  if (ListBox->SelectedRow() < 0 || aForm == nullptr) return;
  // The value goes to the page and not to the selected object; the sample of the frame row is
  // drawn from it, hence the repaint.
  FFrameType = aForm->Get_Param();
  ListBox->viewport()->update();
  Do_SubControlsOnClick();
}

TColor TForm_Style_LayoutGridColors::Get_DialogCurveBkColor() const {
  // Before the first load there is no such object, and the button face colour is returned as for a
  // transparent background.
  const THSLObject* obj = Find_HSLObject(kGroupBkGround, 1);
  if (obj != nullptr && obj->BkGroundPaintType == TBkGroundPaintTypes::bp_Opaque) return obj->Get_Color();
  return clBtnFace;
}

void TForm_Style_LayoutGridColors::CheckBox_AllowDragging_Click() {
  // Switches the start of drags. Drops need no switch, because the list accepts drags from itself
  // alone.
  ListBox->SetAutoDrag(CheckBox_AllowDragging->isChecked());
}

bool TForm_Style_LayoutGridColors::ListBox_DragOver() const { return RowObject(ListBox->SelectedRow()) != nullptr; }

void TForm_Style_LayoutGridColors::ListBox_DragDrop(const QPoint& pos) {
  // The drag starts on the selected row and the list allows a single selection, so the selection
  // names the source. A drop on a heading or on empty space finds no target and changes nothing.
  const THSLObject* source = RowObject(ListBox->SelectedRow());
  THSLObject* target = RowObject(ListBox->RowAt(pos));
  if (source == nullptr || target == nullptr) return;
  // Only the colour moves; paint types, pen style and width stay.  The style learns it with the next Get_Param.
  target->Set_Color(*source);
  ListBox->viewport()->update();
}

void TForm_Style_LayoutGridColors::Draw_Row(platform::Canvas& aCanvas,
                                            const TRect& aRect,
                                            int32_t aRow,
                                            bool aSelected) {
  using namespace xg_style_grid_colors;
  const QString text = ListBox->item(aRow)->text();
  platform::FontSpec font = aCanvas.font();
  if (IsHeading(text)) {
    aCanvas.setBrush({clNavy, platform::BrushStyle::Solid});
    aCanvas.fillRect(ToGdiRect(aRect));
    font.bold = true;
    font.color = clWhite;
    aCanvas.setFont(font);
    // Skips the "|" that marks the heading in the table.
    Draw_CellText(aCanvas, Inflate_Rect(aRect, -2, -2), text.mid(1).toStdString());
    return;
  }
  const TColor listColor = ListBox->ListColor();
  // The text colour is derived from the list colour, so names stay readable on a dark list as well
  // as on a light one.
  font.color = Get_ContrastColor(ColorToRGB(listColor));
  aCanvas.setFont(font);
  aCanvas.setBrush({listColor, platform::BrushStyle::Solid});
  aCanvas.fillRect(ToGdiRect(aRect));
  const TRect r = Inflate_Rect(aRect, -2, -2);
  // Measured before the mark turns the font bold, so the cells of a selected row stay in line with
  // those of the other rows.
  const int32_t w = aCanvas.textExtent("W").cx;
  const TRect mark{r.Left, r.Top, r.Left + w, r.Bottom};
  if (aSelected) Draw_StyleMark(aCanvas, mark);  // also makes the font bold
  const TRect name{mark.Right, r.Top, mark.Right + FListbox_MaxTextWidth + 3 * w, r.Bottom};
  Draw_CellText(aCanvas, Inflate_Rect(name, -2, 0), text.toStdString());
  // With w = 10, a text width of 200 and a row starting at 0, the mark spans 2 to 12, the name 12
  // to 242 and the sample 244 to 320.
  const TRect sample = Inflate_Rect(TRect{name.Right, r.Top, name.Right + 8 * w, r.Bottom}, -2, 0);
  const THSLObject* obj = RowObject(aRow);
  if (obj == nullptr) return;
  // Gives Draw_Sample a known pen of width 1 and solid style, from which it changes just what an
  // entry needs.
  aCanvas.setPen({clBlack, 1, platform::PenStyle::Solid, platform::PenMode::Copy});
  Draw_Sample(aCanvas, sample, *obj);
}

// Expects the pen and brush prepared by Draw_Row. The group decides which paint type of the object
// counts, since the groups use different ones.
void TForm_Style_LayoutGridColors::Draw_Sample(platform::Canvas& aCanvas, const TRect& aCell, const THSLObject& aHSL) {
  using namespace xg_style_grid_colors;
  const TColor color = aHSL.Get_Color();
  switch (aHSL.ListGroup()) {
    case kGroupBkGround:
      if (aHSL.BkGroundPaintType == TBkGroundPaintTypes::bp_Opaque) {
        aCanvas.setBrush({color, platform::BrushStyle::Solid});
        aCanvas.fillRect(ToGdiRect(Inflate_Rect(aCell, -2, -2)));
      } else {
        Draw_CellText(aCanvas, aCell, "Transparent");
      }
      break;
    case kGroupGridItem:
      if (aHSL.ListIndex() == 1) {
        aCanvas.fillRect(ToGdiRect(aCell));
        // Drawn in black and not in the entry's colour: this sample shows the shape of the frame
        // type.
        Draw_FrameRect(aCanvas, Inflate_Rect(aCell, -10, 0), FFrameType, clBlack);
      } else if (aHSL.ListIndex() == 7) {
        const TPoint c = Rect_Center(aCell);
        // The null pen leaves out the outline, so the brush alone paints the dot. Around a centre
        // of (100, 11) its box runs from 96 to 104 and from 7 to 15.
        aCanvas.setPen({color, 1, platform::PenStyle::Null, platform::PenMode::Copy});
        aCanvas.setBrush({color, platform::BrushStyle::Solid});
        aCanvas.ellipse(platform::GdiRect{c.X - 4, c.Y - 4, c.X + 4, c.Y + 4});
      } else {
        Draw_LineSample(aCanvas, aCell, color);
      }
      break;
    case kGroupGridLine:
      if (aHSL.GridLinePaintType != TGridLinePaintTypes::gp_Transparent) {
        // The cast goes by number, so the pen styles kept in the object must have the same values
        // as those of platform::PenStyle.
        aCanvas.setPenStyle(static_cast<platform::PenStyle>(aHSL.PenStyle));
        Draw_LineSample(aCanvas, aCell, color);
        aCanvas.setPenStyle(platform::PenStyle::Solid);
      }
      // Written after the line sample, whose fill would wipe the word out; line and word are then
      // both visible.
      if (aHSL.GridLinePaintType == TGridLinePaintTypes::gp_Merge) Draw_CellText(aCanvas, aCell, "Merge");
      if (aHSL.GridLinePaintType == TGridLinePaintTypes::gp_Transparent) Draw_CellText(aCanvas, aCell, "Transparent");
      break;
    case kGroupContourOutline:
      aCanvas.setPenWidth(aHSL.PenWidth);
      Draw_LineSample(aCanvas, aCell, color);
      // Back to the width set by Draw_Row, so that a thick outline does not affect what is drawn
      // next on this canvas.
      aCanvas.setPenWidth(1);
      if (aHSL.ContourOutlinePaintType == TContourOutlinePaintTypes::coup_Merge) Draw_CellText(aCanvas, aCell, "Merge");
      break;
    default:
      break;
  }
}
