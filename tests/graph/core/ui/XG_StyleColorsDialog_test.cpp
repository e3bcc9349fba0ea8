/*
 * Drives the colour dialog the way a user would and reads the outcome back through its accessors.
 * Values go in through Set_Param_Grid or Set_Param_Curve, change through the value lists, the
 * typed fields or the colour picker, and come out through Get_Param_Grid, Get_Param_Curve or the
 * drawn pixels. Where an owner page matters, ApplyProbePage is embedded in a HostProbe, which
 * collects posted messages and error text. Tests without a HostProbe call DejaVuTestApp before
 * they create a widget.
 */
#include "XG_StyleColorsDialog.h"

#include <gtest/gtest.h>

#include <QColorDialog>
#include <QPushButton>
#include <QToolButton>

#include "CanvasTestSupport.h"
#include "ColorCodec.h"
#include "MTCustomEdit.h"
#include "MTNEdit.h"
#include "StylePageTestHost.h"

namespace colors_dialog_test {

using style_page_test::ClickRow;
using style_page_test::DeliverPosted;
using style_page_test::DrawRowTexts;
using style_page_test::GrabViewport;
using style_page_test::HostProbe;
using style_page_test::Message;
using style_page_test::WithModal;

// A page that counts the values the dialog hands over.
class ApplyProbePage : public TForm_Style_LayoutBase {
 public:
  // Pulls the values out of the dialog during the callback, so received holds what the dialog
  // showed at the latest press while applied counts the presses.
  void EditDialog_Colors_Apply(TForm_Style_Layout_Colors* aForm) override {
    ++applied;
    aForm->Get_Param_Grid(received);
  }
  int applied = 0;
  // In these tests 1000 goes with a background record and 3000 with a grid line record.
  THSLObject received{1000, 1, TBkGroundHSLRec{}};
};

// Reads the value stored for a row, not its drawn text, because the drawing may show "> 30",
// "neutral" or no number at all.
std::vector<int32_t> ListValues(const DrawnList* list) {
  std::vector<int32_t> v;
  for (int32_t i = 0; i < list->count(); ++i) v.push_back(Get_ListItemValue(list, i));
  return v;
}

// The selected row is a step of ten, so this can differ from the exact component that Hue(), Sat()
// or Lum() returns.
int32_t SelectedValue(const DrawnList* list) { return Get_ListItemValue(list, list->SelectedRow()); }

// Empties the field first, then sends one key at a time, so the dialog also meets each partial
// text, such as "#" and "#F" on the way to "#FF0000".
void TypeInto(TMTEdit* edit, const QString& text) {
  edit->setFocus();
  edit->selectAll();
  QTest::keyClick(edit, Qt::Key_Backspace);
  QTest::keyClicks(edit, text);
}

TEST(ColorsDialog, ValueListsAndTheNearestItem) {
  DejaVuTestApp();
  TForm_Style_Layout_Colors dialog(nullptr);
  EXPECT_EQ(dialog.windowTitle(), QStringLiteral("Styles and Colors"));
  EXPECT_EQ(dialog.size(), QSize(580, 720));
  EXPECT_TRUE(dialog.windowFlags().testFlag(Qt::Tool));
  std::vector<int32_t> hues;
  std::vector<int32_t> steps;
  // Hue rises by row (row r is 10 * r, ending at 220), while saturation and luminance fall (row r
  // is 240 - 10 * r). The row numbers clicked further down rest on this: row 8 of hue is 80, row
  // 12 of luminance is 120.
  for (int32_t v = 0; v <= 220; v += 10) hues.push_back(v);
  for (int32_t v = 240; v >= 0; v -= 10) steps.push_back(v);
  EXPECT_EQ(ListValues(dialog.ListBox_Hue), hues);
  EXPECT_EQ(ListValues(dialog.ListBox_Sat), steps);
  EXPECT_EQ(ListValues(dialog.ListBox_Lum), steps);

  // Null is accepted as the object and gives 0, 0, 0.
  dialog.Set_Param_Grid(nullptr, true, true, true, true, true, "x");
  EXPECT_EQ((std::vector<int32_t>{dialog.Hue(), dialog.Sat(), dialog.Lum()}), (std::vector<int32_t>{0, 0, 0}));
  EXPECT_EQ(SelectedValue(dialog.ListBox_Hue), 0);
  EXPECT_EQ(SelectedValue(dialog.ListBox_Sat), 0);
  EXPECT_EQ(SelectedValue(dialog.ListBox_Lum), 0);

  // Values beyond the ends select the end row: hue 225 gives 220 and luminance 245 gives 240.
  // Saturation 5 lies midway between rows 10 and 0 and goes to 0.
  dialog.Set_Param_Curve(3, Make_CurveHSLRec(TCurveSymbolTypes::cst_square, 225, 5, 245));
  EXPECT_EQ(SelectedValue(dialog.ListBox_Hue), 220);
  EXPECT_EQ(SelectedValue(dialog.ListBox_Sat), 0);
  EXPECT_EQ(SelectedValue(dialog.ListBox_Lum), 240);
  EXPECT_EQ(dialog.Hue(), 225);  // the colour itself stays as handed over
  // All three values lie midway between two rows, and the lower row on screen wins: 15 goes up to
  // 20 in the rising hue list, while 235 and 125 go down to 230 and 120 in the falling lists.
  dialog.Set_Param_Curve(3, Make_CurveHSLRec(TCurveSymbolTypes::cst_square, 15, 235, 125));
  EXPECT_EQ(SelectedValue(dialog.ListBox_Hue), 20);
  EXPECT_EQ(SelectedValue(dialog.ListBox_Sat), 230);
  EXPECT_EQ(SelectedValue(dialog.ListBox_Lum), 120);
}

TEST(ColorsDialog, TypedColoursAreRead) {
  DejaVuTestApp();
  TForm_Style_Layout_Colors dialog(nullptr);
  dialog.Set_Param_Grid(nullptr, false, false, false, false, false, "x");
  dialog.show();
  struct Case {
    const char* edit;
    const char* text;
    int32_t h, s, l;
  };
  // Components run from 0 to 240, so pure red is 0, 240, 120 and green sits at a third of the hue
  // circle, 80. Too large numbers are limited: RGB 300 counts as 255 and gives white, HSL 250
  // counts as 240. Commas and blanks both separate numbers, even mixed in one text.
  const Case cases[] = {
      {"hex", "#FF0000", 0, 240, 120}, {"hex", "00FF00", 80, 240, 120},     {"rgb", "300, 300, 300", 0, 0, 240},
      {"hsl", "250, 0, 0", 240, 0, 0}, {"hsl", "80 240,120", 80, 240, 120},
  };
  for (const Case& c : cases) {
    TMTEdit* edit = std::string(c.edit) == "hex"   ? dialog.Edit_RGBHex
                    : std::string(c.edit) == "rgb" ? dialog.Edit_RGB
                                                   : dialog.Edit_HSL;
    // Watches one field other than the one being typed in: the HSL field for RGB input, the RGB
    // field otherwise.
    const QString before = edit == dialog.Edit_RGB ? dialog.Edit_HSL->text() : dialog.Edit_RGB->text();
    TypeInto(edit, QString::fromLatin1(c.text));
    EXPECT_EQ((std::vector<int32_t>{dialog.Hue(), dialog.Sat(), dialog.Lum()}), (std::vector<int32_t>{c.h, c.s, c.l}))
        << c.text;
    // Neither the edit typed in nor the others are rewritten.
    EXPECT_EQ(edit->text(), QString::fromLatin1(c.text));
    EXPECT_EQ(edit == dialog.Edit_RGB ? dialog.Edit_HSL->text() : dialog.Edit_RGB->text(), before) << c.text;
  }
  // Unlike the edits, the value lists do follow typed text; the last case left 80, 240, 120.
  EXPECT_EQ(SelectedValue(dialog.ListBox_Hue), 80);
  EXPECT_EQ(SelectedValue(dialog.ListBox_Sat), 240);
  EXPECT_EQ(SelectedValue(dialog.ListBox_Lum), 120);

  // Unreadable texts keep the colour.
  for (TMTEdit* edit : {dialog.Edit_RGB, dialog.Edit_RGBHex, dialog.Edit_HSL}) {
    // TypeInto clears the field first, so the empty text and the lone "z" must leave the colour
    // alone as well.
    TypeInto(edit, QStringLiteral("zq"));
    EXPECT_EQ((std::vector<int32_t>{dialog.Hue(), dialog.Sat(), dialog.Lum()}), (std::vector<int32_t>{80, 240, 120}));
  }
}

TEST(ColorsDialog, HexEntryDropsOnePrefix) {
  struct Case {
    const char* text;
    bool ok;
    int32_t r, g, b;
  };
  // One leading "#", "0x" or "$" is dropped, and what remains must be one to six hex digits. Short
  // input is read as a number, so "80" is 0x000080, which is blue 128. A second "#", a seventh
  // digit, a bare prefix or a letter beyond F is refused.
  const Case cases[] = {{"FF8000", true, 255, 128, 0},  {"#FF8000", true, 255, 128, 0}, {"0xff8000", true, 255, 128, 0},
                        {"$ff8000", true, 255, 128, 0}, {"80", true, 0, 0, 128},        {"##FF8000", false, 0, 0, 0},
                        {"FF80001", false, 0, 0, 0},    {"#", false, 0, 0, 0},          {"GG0000", false, 0, 0, 0}};
  for (const Case& c : cases) {
    // Starting from -1 exposes a component that a successful parse forgot to write.
    int32_t r = -1, g = -1, b = -1;
    EXPECT_EQ(Parse_HexColorText(c.text, r, g, b), c.ok) << c.text;
    if (c.ok) {
      EXPECT_EQ((std::vector<int32_t>{r, g, b}), (std::vector<int32_t>{c.r, c.g, c.b})) << c.text;
    }
  }
  DejaVuTestApp();
  TForm_Style_Layout_Colors dialog(nullptr);
  dialog.show();
  for (const char* text : {"FF8000", "#FF8000", "0xff8000"}) {
    TypeInto(dialog.Edit_RGBHex, QString::fromLatin1(text));
    // PickerColor keeps red in the lowest byte: red 255, green 128 and blue 0 give 0x0080FF, the
    // reverse of the typed order.
    EXPECT_EQ(dialog.PickerColor(), 0x0080FFu) << text;
  }
}

TEST(ColorsDialog, AListClickShowsTheColourInEveryField) {
  DejaVuTestApp();
  TForm_Style_Layout_Colors dialog(nullptr);
  // None of the three components starts at its expected end value, so each click below has to take
  // effect.
  THSLObject hsl(1000, 1, Make_BkGroundHSLRec(TBkGroundPaintTypes::bp_Opaque, 100, 100, 100));
  dialog.Set_Param_Grid(&hsl, true, false, false, false, false, "x");
  dialog.show();
  ClickRow(dialog.ListBox_Hue, 0);
  ClickRow(dialog.ListBox_Sat, 0);
  ClickRow(dialog.ListBox_Lum, 12);
  EXPECT_EQ(dialog.Edit_RGB->text(), QStringLiteral("255, 0, 0"));
  EXPECT_EQ(dialog.Edit_RGBHex->text(), QStringLiteral("#FF0000"));
  EXPECT_EQ(dialog.Edit_HSL->text(), QStringLiteral("0, 240, 120"));
  EXPECT_EQ(dialog.PickerColor(), clRed);

  // The picker: the colour chosen in the colour dialog becomes the current colour.
  ClickRow(dialog.ListBox_Hue, 8);
  EXPECT_EQ(dialog.Edit_HSL->text(), QStringLiteral("80, 240, 120"));
  // The click opens a modal dialog; the second function receives that dialog and accepts it so
  // that the first can return.
  EXPECT_TRUE(WithModal([&] { dialog.ColorEdit->click(); },
                        [](QWidget* modal) {
                          auto* picker = qobject_cast<QColorDialog*>(modal);
                          ASSERT_NE(picker, nullptr);
                          // The conversion is not exact both ways: "00FF00" reads as hue 80, but
                          // hue 80 turns back into green with a blue part of 2.
                          EXPECT_EQ(picker->currentColor(), QColor(0, 255, 2));
                          picker->setCurrentColor(QColor(255, 0, 0));
                          picker->accept();
                        }));
  EXPECT_EQ((std::vector<int32_t>{dialog.Hue(), dialog.Sat(), dialog.Lum()}), (std::vector<int32_t>{0, 240, 120}));
  EXPECT_EQ(dialog.Edit_RGBHex->text(), QStringLiteral("#FF0000"));
  EXPECT_EQ(SelectedValue(dialog.ListBox_Hue), 0);
}

TEST(ColorsDialog, TheFormShowsTheGroupsItsCallerNames) {
  DejaVuTestApp();
  TForm_Style_Layout_Colors dialog(nullptr);
  // Same order as the five flags of Set_Param_Grid, so that index i fits both arrays.
  QWidget* groups[] = {dialog.Radio_PaintType_BkGround, dialog.Radio_PaintType_GridLine, dialog.Radio_GridLineStyle,
                       dialog.Group_PenWidth, dialog.Radio_PaintType_ContoutLines};
  // The second row is the complement of the first, so each group is seen both shown and hidden.
  const bool flags[][5] = {{true, false, true, false, true}, {false, true, false, true, false}};
  for (const auto& f : flags) {
    dialog.Set_Param_Grid(nullptr, f[0], f[1], f[2], f[3], f[4], "Layout - Legend list");
    EXPECT_EQ(dialog.windowTitle(), QStringLiteral("Layout - Legend list"));
    // The dialog is never shown here, so isVisible would be false throughout; isHidden tells
    // whether the widget itself was switched off.
    for (int i = 0; i < 5; ++i) EXPECT_EQ(!groups[i]->isHidden(), f[i]) << i;
    EXPECT_TRUE(dialog.Panel_CurveSymbols->isHidden());
  }
  // The curve index counts from 0 but the title from 1, hence "Curve #1". The previous call left
  // two groups showing, which this one has to hide.
  dialog.Set_Param_Curve(0, Make_CurveHSLRec(TCurveSymbolTypes::cst_star, 40, 240, 160));
  EXPECT_EQ(dialog.windowTitle(), QStringLiteral("Curve #1"));
  for (QWidget* g : groups) EXPECT_TRUE(g->isHidden());
  EXPECT_FALSE(dialog.Panel_CurveSymbols->isHidden());
  EXPECT_FALSE(dialog.ListBox_Hue->isHidden());
  EXPECT_FALSE(dialog.Edit_HSL->isHidden());
  int32_t index = -1;
  TCurveHSLRec rec;
  // Row numbers in the symbol list equal the enum values, and the symbol read back comes from this
  // selection while the colour stays as loaded.
  dialog.Listbox_CurveSymbols->SelectRow(static_cast<int>(TCurveSymbolTypes::cst_square));
  dialog.Get_Param_Curve(index, rec);
  EXPECT_EQ(index, 0);
  EXPECT_EQ(rec, Make_CurveHSLRec(TCurveSymbolTypes::cst_square, 40, 240, 160));
}

TEST(ColorsDialog, GetParamGridWritesOnlyTheVisibleControls) {
  HostProbe host;
  auto* page = new ApplyProbePage;
  host.Embed(page);
  TForm_Style_Layout_Colors dialog(page);
  THSLObject source(3000, 2,
                    Make_GridLineHSLRec(TGraphPenStyleTypes::gps_Dash, TGridLinePaintTypes::gp_Merge, 10, 20, 30));
  source.PenWidth = 4;
  source.Symbol = TCurveSymbolTypes::cst_star;
  // Shows only the background paint type and the pen width. Hidden controls are loaded too: the
  // line style radio stands at 1 for the dash style.
  dialog.Set_Param_Grid(&source, true, false, false, true, false, "x");
  EXPECT_EQ(dialog.NEd_PenWidth->text(), QStringLiteral("4"));
  EXPECT_EQ(dialog.Radio_GridLineStyle->ItemIndex(), 1);
  dialog.Radio_PaintType_BkGround->SetItemIndex(1);
  dialog.Radio_PaintType_GridLine->SetItemIndex(2);  // hidden: not written
  dialog.Radio_GridLineStyle->SetItemIndex(4);       // hidden: not written
  dialog.Listbox_CurveSymbols->SelectRow(2);         // the symbol is never written
  dialog.NEd_PenWidth->setText(QStringLiteral("7"));
  // Starts from defaults, so a field that Get_Param_Grid leaves alone shows up as opaque, solid or
  // no symbol rather than as a value of source.
  THSLObject target(3000, 2, TGridLineHSLRec{});
  dialog.Get_Param_Grid(target);
  EXPECT_EQ((std::vector<int>{target.Hue, target.Sat, target.Lum}), (std::vector<int>{10, 20, 30}));
  EXPECT_EQ(target.PenWidth, 7);
  EXPECT_EQ(target.BkGroundPaintType, TBkGroundPaintTypes::bp_Transparent);
  EXPECT_EQ(target.GridLinePaintType, TGridLinePaintTypes::gp_Opaque);
  EXPECT_EQ(target.PenStyle, TGraphPenStyleTypes::gps_Solid);
  EXPECT_EQ(target.Symbol, TCurveSymbolTypes::cst_none);

  // An invalid pen width is reported in the host's panel and leaves the field.
  dialog.NEd_PenWidth->setText(QStringLiteral("0"));
  // Reuses target, so the 7 expected below is the width written by the previous call, not a
  // default.
  dialog.Get_Param_Grid(target);
  EXPECT_EQ(target.PenWidth, 7);
  EXPECT_FALSE(host.errorPanel->text().isEmpty());
}

TEST(ColorsDialog, ApplyHandsOverOnEveryPressAndShowGraphAsksTheHost) {
  HostProbe host;
  auto* page = new ApplyProbePage;
  host.Embed(page);
  TForm_Style_Layout_Colors dialog(page);
  THSLObject source(1000, 2, Make_BkGroundHSLRec(TBkGroundPaintTypes::bp_Opaque, 40, 50, 60));
  dialog.Set_Param_Grid(&source, true, false, false, false, false, "x");
  bool stillOpen = false;
  EXPECT_TRUE(WithModal([&] { dialog.exec(); },
                        [&](QWidget* modal) {
                          ASSERT_EQ(modal, &dialog);
                          dialog.Button_Apply->click();
                          dialog.Button_Apply->click();
                          // Has to be read inside the callback, because the Close click ends exec
                          // and hides the dialog.
                          stillOpen = dialog.isVisible();
                          dialog.Button_ShowGraph->click();
                          dialog.Button_Close->click();
                        }));
  EXPECT_TRUE(stillOpen);
  EXPECT_EQ(page->applied, 2);
  EXPECT_EQ(page->received.Hue, 40);
  // The refresh request is posted rather than sent, so it reaches the host only here. Exactly one
  // message is expected: the two Apply presses add none.
  DeliverPosted();
  EXPECT_EQ(host.messages, (std::vector<Message>{{platform::kMsgRefreshTestGraph, 1, 0}}));

  // Another owner gets nothing.
  HostProbe plainOwner;
  // This owner is a plain host and not a style page, so neither button has anyone to notify.
  TForm_Style_Layout_Colors orphan(&plainOwner);
  orphan.Button_Apply->click();
  orphan.Button_ShowGraph->click();
  DeliverPosted();
  EXPECT_TRUE(plainOwner.messages.empty());
}

TEST(ColorsDialog, ValueListsAreDrawnAsSwatches) {
  DejaVuTestApp();
  TForm_Style_Layout_Colors dialog(nullptr);
  dialog.show();
  // Saturation chosen before any hue: swatches in hue 0 and no numbers.
  ClickRow(dialog.ListBox_Sat, 2);
  const QImage sat = GrabViewport(dialog.ListBox_Sat);
  const QRect row0 = dialog.ListBox_Sat->visualItemRect(dialog.ListBox_Sat->item(0));
  const QRect row2 = dialog.ListBox_Sat->visualItemRect(dialog.ListBox_Sat->item(2));
  // Row 2 is the selected one and row 0 is not; both must be one flat colour from edge to edge,
  // with no text, frame or marker.
  for (const QRect& r : {row0, row2}) {
    const QRgb swatch = sat.pixel(r.left() + 1, r.center().y());
    for (int x = r.left(); x <= r.right(); ++x)
      for (int y = r.top(); y <= r.bottom(); ++y) ASSERT_EQ(sat.pixel(x, y), swatch) << x << "," << y;
  }
  EXPECT_EQ(sat.pixel(row0.left() + 1, row0.center().y()), qRgb(255, 0, 0));
  EXPECT_TRUE(DrawRowTexts(dialog.ListBox_Sat, 2, true).empty());

  const QImage hue = GrabViewport(dialog.ListBox_Hue);
  const QRect hue0 = dialog.ListBox_Hue->visualItemRect(dialog.ListBox_Hue->item(0));
  EXPECT_EQ(hue.pixel(hue0.left() + 1, hue0.top() + 1), qRgb(255, 0, 0));
  const auto hueTexts = DrawRowTexts(dialog.ListBox_Hue, 0, false);
  ASSERT_EQ(hueTexts.size(), 1u);
  EXPECT_EQ(hueTexts[0].text, "0");
  EXPECT_FALSE(hueTexts[0].font.bold);
  // The selected state is passed to the drawing directly, without a click. Row 3 is hue 30, and
  // selection adds "> " and bold type.
  const auto selected = DrawRowTexts(dialog.ListBox_Hue, 3, true);
  ASSERT_EQ(selected.size(), 1u);
  EXPECT_EQ(selected[0].text, "> 30");
  EXPECT_TRUE(selected[0].font.bold);
  EXPECT_EQ(selected[0].font.color, clBlack);  // on the light swatch of hue 30

  // Row 12 is luminance 120, the middle of the range, and is drawn as a bold word instead of its
  // number.
  const auto neutral = DrawRowTexts(dialog.ListBox_Lum, 12, false);
  ASSERT_EQ(neutral.size(), 1u);
  EXPECT_EQ(neutral[0].text, "neutral");
  EXPECT_TRUE(neutral[0].font.bold);
  // Row 22 is 240 - 220 = 20, a swatch dark enough to need white text.
  const auto dark = DrawRowTexts(dialog.ListBox_Lum, 22, false);
  ASSERT_EQ(dark.size(), 1u);
  EXPECT_EQ(dark[0].text, "20");
  EXPECT_EQ(dark[0].font.color, clWhite);
  // A disabled list overrides the contrast colour, even for a selected row.
  dialog.ListBox_Lum->setEnabled(false);
  EXPECT_EQ(DrawRowTexts(dialog.ListBox_Lum, 22, true).at(0).font.color, clSilver);
}

TEST(ColorsDialog, SymbolRowsHaveAGreyLineThickWhenSelected) {
  DejaVuTestApp();
  TForm_Style_Layout_Colors dialog(nullptr);
  dialog.Set_Param_Curve(0, Make_CurveHSLRec(TCurveSymbolTypes::cst_none, 0, 0, 0));
  dialog.show();
  const QImage image = GrabViewport(dialog.Listbox_CurveSymbols);
  const auto rowOf = [&](int i) {
    return dialog.Listbox_CurveSymbols->visualItemRect(dialog.Listbox_CurveSymbols->item(i));
  };
  const QRgb grey = qRgb(128, 128, 128);
  for (const int row : {0, 1}) {
    const QRect r = rowOf(row);
    // Samples near the right end, clear of the symbol drawn at the line's middle.
    const int x = r.right() - 8;
    const int y = (r.top() + r.bottom() + 1) / 2;
    EXPECT_EQ(image.pixel(x, y), grey) << row;
    // The selected row 0 has a line three pixels high, so both neighbours of the middle are grey;
    // in row 1 the line is one pixel high. Two pixels above the middle neither row may be grey.
    EXPECT_EQ(image.pixel(x, y - 1) == grey && image.pixel(x, y + 1) == grey, row == 0) << row;
    EXPECT_NE(image.pixel(x, y - 2), grey) << row;
  }
  // Row 1 carries the circle in black at the line's middle.
  const QRect r1 = rowOf(1);
  EXPECT_GT(canvastest::CountPixels(image, qRgb(0, 0, 0), r1), 20);
}

// The dialog in its two forms, written for a human look.
TEST(ColorsDialog, PicturesOfTheGridAndCurveForms) {
  DejaVuTestApp();
  TForm_Style_Layout_Colors grid(nullptr);
  THSLObject line(3000, 1,
                  Make_GridLineHSLRec(TGraphPenStyleTypes::gps_Dot, TGridLinePaintTypes::gp_Merge, 150, 180, 90));
  grid.Set_Param_Grid(&line, false, true, true, false, false, "Grid Lines Curve-Graphs - Main");
  grid.show();
  // Only the saving is asserted; the picture's content is not compared with anything.
  EXPECT_TRUE(grid.grab().save(ScreenshotFolder() + QStringLiteral("/StyleColorsDialog_Grid.png")));
  TForm_Style_Layout_Colors curve(nullptr);
  curve.Set_Param_Curve(5, Make_CurveHSLRec(TCurveSymbolTypes::cst_star, 40, 240, 160));
  curve.show();
  EXPECT_TRUE(curve.grab().save(ScreenshotFolder() + QStringLiteral("/StyleColorsDialog_Curve.png")));
}

}  // namespace colors_dialog_test
