/*
 * Fills, selects, reads and paints combo boxes for five enum families: unit types, Bode types,
 * axis types, logarithmic steps and dB level types. A fill function stores each enum ordinal as
 * item data and installs a delegate; selecting and reading then go by that data, so list order and
 * visible text are free to differ from the enum. Painting of both the drop-down rows and the
 * closed face runs from the delegate to the family's draw function, from there to the guarded
 * painter, and then through the family's look function, which turns an item into text, colour and
 * tab rule. A fill leaves no item current and emits no combo signals, so a selection call belongs
 * after it.
 */
#include "XG_RangeForm_Combos.h"

#include <QComboBox>
#include <QEvent>
#include <QFontMetrics>
#include <QPainter>
#include <QSignalBlocker>
#include <QStyleOptionComboBox>
#include <QStylePainter>
#include <QStyledItemDelegate>

#include <algorithm>
#include <array>
#include <cctype>
#include <optional>
#include <string>
#include <string_view>

#include "Canvas.h"
#include "ColorCodec.h"
#include "MTCustomEdit.h"
#include "QtCanvas.h"
#include "SystemPalette.h"
#include "W_Procs_Draw.h"
#include "W_Procs_Geometry.h"
#include "W_Strings.h"
#include "XG_Utils_Records.h"

namespace xg_rf_combos {

using DrawItemFn = void (*)(QComboBox*, int32_t, platform::Canvas&, const TRect&, bool);

// The value an item holds for the family E, or nothing when the index is outside the items or the item's data is
// not an ordinal of E.
template <class E>
std::optional<E> ItemValue(const QComboBox* combo, int32_t index) {
  // An index of -1, which Qt reports when no item is current, ends here together with indices past
  // the end.
  if (combo == nullptr || index < 0 || index >= combo->count()) return std::nullopt;
  // An item without data yields an invalid QVariant, whose toInt clears ok, so it is not mistaken
  // for ordinal 0. The ordinal check then keeps the cast within the enum's values.
  bool ok = false;
  const int value = combo->itemData(index).toInt(&ok);
  if (!ok || !IsValidOrdinal<E>(value)) return std::nullopt;
  return static_cast<E>(value);
}

// The fallback covers an empty combo, no current item and item data foreign to E. The combo itself
// must not be null, because its current index is read before ItemValue can test the pointer.
template <class E>
E CurrentValue(const QComboBox* combo, E fallback) {
  return ItemValue<E>(combo, combo->currentIndex()).value_or(fallback);
}

// The first item holding value becomes the current item; when none does, item 0 when firstWhenMissing.
void SelectValue(QComboBox* combo, int32_t value, bool firstWhenMissing) {
  // The search compares item data, not text, so it works for sorted, filtered and rotated lists
  // alike. Without a match and with firstWhenMissing false, the current item stays as it was.
  // Signals are not blocked here, so a changed index is reported to connected slots.
  const int index = combo->findData(QVariant(value));
  if (index >= 0) {
    combo->setCurrentIndex(index);
  } else if (firstWhenMissing && combo->count() > 0) {
    combo->setCurrentIndex(0);
  }
}

// How one family shows an item.
enum class TabRule { None, Pixels, AverageChars };
// The link between a family's rules and the shared measuring and painting code. The left offset
// and tab rule are used for both the size hint and the drawing, so a change to either affects
// both.
struct ItemLook {
  std::string text;             // UTF-8
  TColor color = clWindowText;  // unselected item in an enabled combo
  int32_t left = 5;             // text offset from the item's left edge
  TabRule tabs = TabRule::None;
  bool whiteWhenSelected = false;
};

// The width of an item's text as the drawing lays it out (tabs included).
int32_t TextWidth(const ItemLook& look, const QFontMetrics& fm) {
  // The average width is raised to at least 1 because tab is a divisor below; a font reporting 0
  // would otherwise divide by zero.
  const int tab =
      look.tabs == TabRule::Pixels ? kUnitTypeTabStop : kdBLevelTypeTabChars * std::max(fm.averageCharWidth(), 1);
  const QString text = QString::fromStdString(look.text);
  const QStringList parts = look.tabs == TabRule::None ? QStringList{text} : text.split(QLatin1Char('\t'));
  int x = 0;
  for (int i = 0; i < parts.size(); ++i) {
    // Advances to the next stop strictly beyond x. With a tab of 100, a first part 130 wide puts
    // the second at 200, and one exactly 100 wide also puts it at 200, so neighbouring parts never
    // touch. TextOutWithTabStops uses the same formula and the two must stay in step.
    if (i > 0) x = (x / tab + 1) * tab;
    x += fm.horizontalAdvance(parts[i]);
  }
  return x;
}

// Text with a tab stop every `tab` pixels from x (the unit rows' one stop repeats, as a single tab position does).
void TextOutWithTabStops(platform::Canvas& canvas, int32_t x, int32_t y, std::string_view text, int32_t tab) {
  // px is the absolute pen position, while the stops are counted from x, so the columns line up in
  // every row whatever the item's left edge is.
  int32_t px = x;
  size_t start = 0;
  while (true) {
    const size_t tabPos = text.find('\t', start);
    const std::string_view part = text.substr(start, tabPos == std::string_view::npos ? text.npos : tabPos - start);
    // An empty part draws nothing but still moves to the next stop, so two tabs in a row skip a
    // whole column.
    if (!part.empty()) canvas.textOut(px, y, part);
    if (tabPos == std::string_view::npos) break;
    px += canvas.textExtent(part).cx;
    // With x = 10, a tab of 100 and a part 130 wide, px is 140 and becomes 10 + (130 / 100 + 1) *
    // 100 = 210.
    px = x + ((px - x) / tab + 1) * tab;
    start = tabPos + 1;
  }
}

// The canvas font that matches a widget's font.
platform::FontSpec FontSpecOf(const QFont& font) {
  platform::FontSpec spec;
  spec.face = font.family().toStdString();
  // A QFont sized in pixels reports -1 as its point size, so its pixel size is passed as the
  // height instead, at least 1.
  if (font.pointSize() > 0) {
    spec.size = font.pointSize();
  } else {
    spec.height = std::max(font.pixelSize(), 1);
  }
  spec.bold = font.bold();
  spec.italic = font.italic();
  spec.underline = font.underline();
  spec.strikeOut = font.strikeOut();
  return spec;
}

// A colour as the control's palette paints it (system colours resolved there rather than in the application's).
TColor ResolvedColor(TColor color, const QPalette& palette) {
  return platform::QColorToColor(platform::ColorToQColor(color, palette));
}

// Paints the background and, when look is given, the text on top. A null look leaves a plain
// filled row, in the highlight colour if it is selected.
void DrawLook(QComboBox* control, platform::Canvas& canvas, const TRect& rect, bool selected, const ItemLook* look) {
  const QPalette& palette = control->palette();
  const bool enabled = control->isEnabled();
  // There are only two groups: an enabled combo uses the active colours even when its window is
  // not the active one.
  const QPalette::ColorGroup group = enabled ? QPalette::Active : QPalette::Disabled;
  const platform::GdiRect box = ToGdiRect(rect);
  // The saved level brackets the brush, font, text settings and clipping below, so none of them
  // carries over to the next item painted on this canvas.
  const int32_t level = canvas.saveDC();
  const QColor fill = palette.color(group, selected ? QPalette::Highlight : QPalette::Base);
  canvas.setBrush({platform::QColorToColor(fill), platform::BrushStyle::Solid});
  canvas.fillRect(box);
  if (look != nullptr) {
    TColor color = look->color;
    // Disabled wins over selected: a selected row of a disabled combo gets grey text, and the
    // family's own colour appears only in an enabled, unselected row.
    if (!enabled) {
      color = clGrayText;
    } else if (selected) {
      color = look->whiteWhenSelected ? clWhite : clHighlightText;
    }
    // Text wider than the row is cut at the box instead of running into the drop-down arrow or a
    // neighbouring row.
    canvas.intersectClip(box);
    platform::FontSpec font = FontSpecOf(control->font());
    font.color = ResolvedColor(color, palette);
    canvas.setFont(font);
    // The transparent mode keeps the fill visible behind the glyphs; an opaque one would paint its
    // own background over the highlight.
    canvas.setBkMode(platform::BkMode::Transparent);
    canvas.setTextAlign(platform::TA_LEFT | platform::TA_TOP);
    const int32_t x = rect.Left + look->left;
    // Each tab rule has its own output routine, and TextWidth measures with the same two
    // constants. A new rule needs a branch in both places, or the drop-down width no longer fits
    // the text.
    if (look->tabs == TabRule::AverageChars) {
      TextOut_Tabbed(canvas, x, rect.Top, look->text, kdBLevelTypeTabChars);
    } else if (look->tabs == TabRule::Pixels) {
      TextOutWithTabStops(canvas, x, rect.Top, look->text, kUnitTypeTabStop);
    } else {
      canvas.textOut(x, rect.Top, look->text);
    }
  }
  canvas.restoreDC(level);
}

// The right and bottom edges are exclusive. QRect::right() is left + width - 1, so for left 10 and
// width 20 it gives 29 where 30 is needed, and every row would miss its last pixel column and
// line.
TRect RectOf(const QRect& r) { return TRect{r.left(), r.top(), r.left() + r.width(), r.top() + r.height()}; }

// The look of a combo's item for one family; nothing for an item the family cannot show.
using LookFn = std::optional<ItemLook> (*)(const QComboBox*, int32_t);

// Paints an item with the family's look; nothing but the background for an item the family cannot show, and no
// error leaves (the draw operations are item-drawing handlers).
void DrawItemGuarded(
    QComboBox* control, int32_t index, platform::Canvas& canvas, const TRect& rect, bool selected, LookFn look) {
  // The look is built before anything is drawn, so a look that throws leaves the row without even
  // its background. An exception must not pass through Qt's event handling, from which these calls
  // come.
  try {
    const std::optional<ItemLook> l = look(control, index);
    DrawLook(control, canvas, rect, selected, l ? &*l : nullptr);
  } catch (...) {
  }
}

// The delegate of a family's combo: draws the drop-down items and, as an event filter of the combo, the closed
// combo's face through the family's draw operation.  A child of its combo.
class ComboItemDrawer final : public QStyledItemDelegate {
 public:
  // Making the combo the parent ties the lifetimes together, so combo_ stays valid for as long as
  // the delegate can be called.
  ComboItemDrawer(QComboBox* combo, DrawItemFn draw, LookFn look)
      : QStyledItemDelegate(combo), combo_(combo), draw_(draw), look_(look) {
    combo->installEventFilter(this);
  }

  // Serves as the family's identity: InstallDrawer compares it to see whether a combo already has
  // the right drawer.
  DrawItemFn Draw() const { return draw_; }

  // The inner block ends the canvas before the painter is restored, so whatever the canvas
  // changes, up to and including its destruction, is undone before the view paints the next row.
  void paint(QPainter* painter, const QStyleOptionViewItem& option, const QModelIndex& index) const override {
    painter->save();
    {
      platform::QtCanvas canvas(*painter);
      draw_(combo_, index.row(), canvas, RectOf(option.rect), option.state.testFlag(QStyle::State_Selected));
    }
    painter->restore();
  }

  // The width follows the look rather than the item text, since the two can differ: a dB level
  // item stores only a number as text. When the look is missing or throws, the base class's width
  // stands.
  QSize sizeHint(const QStyleOptionViewItem& option, const QModelIndex& index) const override {
    const QFontMetrics fm(combo_->font());
    int width = QStyledItemDelegate::sizeHint(option, index).width();
    try {
      if (const std::optional<ItemLook> look = look_(combo_, index.row()))
        width = look->left + TextWidth(*look, fm) + 4;
    } catch (...) {
    }
    // The row height comes from the combo's font, the same font DrawLook selects, plus three
    // pixels.
    return {width, fm.height() + 3};
  }

 protected:
  bool eventFilter(QObject* watched, QEvent* event) override {
    // Returning false lets the event continue as usual. An editable combo keeps its normal
    // painting because its line edit shows the text.
    if (watched != combo_ || event->type() != QEvent::Paint || combo_->isEditable()) return false;
    QStylePainter painter(combo_);
    QStyleOptionComboBox option;
    // The option is filled by hand and carries no current text, so the style draws only the frame,
    // field and arrow, and the item text comes solely from draw_.
    option.initFrom(combo_);
    option.frame = combo_->hasFrame();
    option.subControls = QStyle::SC_All;
    painter.drawComplexControl(QStyle::CC_ComboBox, option);
    const int index = combo_->currentIndex();
    // Without a current item, as after a fill, the face stays empty.
    if (index >= 0) {
      const QRect field =
          combo_->style()->subControlRect(QStyle::CC_ComboBox, &option, QStyle::SC_ComboBoxEditField, combo_);
      platform::QtCanvas canvas(painter);
      // On the closed face, keyboard focus takes the role of selection and gives the highlighted
      // look.
      draw_(combo_, index, canvas, RectOf(field), combo_->hasFocus());
    }
    // Returning true stops the event here; otherwise the combo's own paint handler would draw over
    // this face.
    return true;
  }

 private:
  QComboBox* combo_ = nullptr;
  DrawItemFn draw_ = nullptr;
  LookFn look_ = nullptr;
};

// Called after each fill, so it must bear repetition.
void InstallDrawer(QComboBox* combo, DrawItemFn draw, LookFn look) {
  auto* current = dynamic_cast<ComboItemDrawer*>(combo->itemDelegate());
  // A combo refilled for the same family keeps its drawer, so repeated fills do not stack up event
  // filters.
  if (current != nullptr && current->Draw() == draw) return;
  combo->setItemDelegate(new ComboItemDrawer(combo, draw, look));
  if (current != nullptr) {
    combo->removeEventFilter(current);
    current->deleteLater();
  }
}

// One entry of a list before it reaches a combo; value is the enum ordinal that becomes the item
// data.
struct Item {
  std::string text;  // UTF-8
  int32_t value = 0;
};

// The combo's signals stay blocked and its updates suspended while it is filled, restored also after an error.
class FillGuard {
 public:
  // The previous update state is remembered rather than assumed, so a combo whose updates the
  // caller had already suspended stays suspended.
  explicit FillGuard(QComboBox* combo) : combo_(combo), blocker_(combo), updates_(combo->updatesEnabled()) {
    combo_->setUpdatesEnabled(false);
  }
  // The body runs before blocker_ is destroyed, so updates resume while signals are still blocked.
  ~FillGuard() { combo_->setUpdatesEnabled(updates_); }
  FillGuard(const FillGuard&) = delete;
  FillGuard& operator=(const FillGuard&) = delete;

 private:
  QComboBox* combo_;
  QSignalBlocker blocker_;
  bool updates_;
};

// Replaces all items. Slots connected to the combo hear nothing of it, including the loss of the
// old selection.
void FillItems(QComboBox* combo, const std::vector<Item>& items, bool setDropDownCount) {
  FillGuard guard(combo);
  combo->clear();
  for (const Item& item : items) combo->addItem(QString::fromStdString(item.text), QVariant(item.value));
  // Qt makes the first item added to an empty combo current by itself; this undoes that, so a
  // reading function returns its fallback until something is selected.
  combo->setCurrentIndex(-1);
  // The popup shows every item without scrolling, with 8 as the minimum: 5 items give 8, 13 items
  // give 13.
  if (setDropDownCount) combo->setMaxVisibleItems(std::max(8, combo->count()));
}

// ---------------------------------------------------------------------------------------------------------------
// The looks of the five families

bool IsCommonUnitType(TUnitTypes t) {
  // Types in this list are drawn in the normal text colour and all others dimmed. It affects
  // colour only, so a type missing here can still be listed and selected.
  switch (t) {
    case ut_SCI:
    case ut_Eng:
    case ut_Distance:
    case ut_Time:
    case ut_Frequency:
    case ut_Force:
    case ut_Pressure:
    case ut_Power:
    case ut_Voltage:
    case ut_Current:
    case ut_Resistance:
    case ut_Conductance:
    case ut_Degree:
    case ut_Velocity:
    case ut_Acceleration:
    case ut_Temperature:
      return true;
    default:
      return false;
  }
}

// The item text already holds name, tab and unit symbol, and the pixel tab rule turns it into two
// columns.
std::optional<ItemLook> UnitTypeLook(const QComboBox* combo, int32_t index) {
  const std::optional<TUnitTypes> t = ItemValue<TUnitTypes>(combo, index);
  if (!t) return std::nullopt;
  ItemLook look;
  look.text = combo->itemText(index).toStdString();
  look.color = IsCommonUnitType(*t) ? clWindowText : kUnitTypeDimColor;
  look.left = 2;
  look.tabs = TabRule::Pixels;
  return look;
}

std::optional<ItemLook> BodeTypeLook(const QComboBox* combo, int32_t index) {
  const std::optional<TBodeTypes> t = ItemValue<TBodeTypes>(combo, index);
  if (!t) return std::nullopt;
  ItemLook look;
  look.text = combo->itemText(index).toStdString();
  // Tested first, so these two are navy whatever IsComplexBodeType says of them.
  if (*t == btImag || *t == btPhase) {
    look.color = clNavy;
  } else {
    look.color = IsComplexBodeType(*t) ? clGreen : clMaroon;
  }
  return look;
}

std::optional<ItemLook> AxisTypeLook(const QComboBox* combo, int32_t index) {
  const std::optional<TAxisTypes> t = ItemValue<TAxisTypes>(combo, index);
  if (!t) return std::nullopt;
  ItemLook look;
  look.text = combo->itemText(index).toStdString();
  // The date type is settled before the logarithm sign is asked for. For the others, a positive
  // sign gives maroon, a negative one green and zero navy.
  if (*t == dat_Date) {
    look.color = clOlive;
  } else {
    const int32_t sign = Get_AxisTypeLogSign(*t);
    look.color = sign > 0 ? clMaroon : sign < 0 ? clGreen : clNavy;
  }
  return look;
}

std::optional<ItemLook> LogStepLook(const QComboBox* combo, int32_t index) {
  const std::optional<TGraphStepLogTypes> t = ItemValue<TGraphStepLogTypes>(combo, index);
  if (!t) return std::nullopt;
  ItemLook look;
  look.text = combo->itemText(index).toStdString();
  // Relies on the enum's order: every step from gsl_oct1 upward is maroon, so a step inserted in
  // the enum takes its colour from its position.
  look.color = *t >= TGraphStepLogTypes::gsl_oct1 ? clMaroon : clNavy;
  return look;
}

std::optional<ItemLook> dBLevelTypeLook(const QComboBox* combo, int32_t index) {
  const std::optional<TdBLevelTypes> t = ItemValue<TdBLevelTypes>(combo, index);
  if (!t) return std::nullopt;
  ItemLook look;
  // The property is read at each paint and measurement, so changing it switches the wording
  // without a refill. A combo that never had it set yields 0 and shows the plain definitions.
  const bool relative = combo->property(kComboTagProperty).toInt() == 1;
  look.text = relative ? Get_dBLevelDefinitionRef(*t, "\t") : Get_dBLevelDefinition(*t, "\t");
  switch (*t) {
    case dbl_Power:
    case dbl_Sound_Power:
    case dbl_Intensity_1m:
      look.color = clMaroon;
      break;
    case dbl_Sound_Pressure:
      look.color = clNavy;
      break;
    case dbl_Impedance10:
      look.color = clGreen;
      break;
    case dbl_Impedance20:
      look.color = Blend_ColorToLevel(clGreen, 230, 0.3);
      break;
    default:
      look.color = clBlack;
      break;
  }
  look.tabs = TabRule::AverageChars;
  look.whiteWhenSelected = true;
  return look;
}

// Text order ignoring ASCII case (the quantity names and unit symbols are ASCII).
bool LessIgnoringCase(const std::string& a, const std::string& b) {
  // The characters are taken as unsigned because tolower is undefined for negative values. A tab
  // sorts before a space, so "Mass" followed by a tab comes before "Mass flow".
  return std::lexicographical_compare(a.begin(), a.end(), b.begin(), b.end(), [](unsigned char x, unsigned char y) {
    return std::tolower(x) < std::tolower(y);
  });
}

}  // namespace xg_rf_combos

// ---------------------------------------------------------------------------------------------------------------
// Unit types

void Fill_UnitTypeCombos(const std::vector<QComboBox*>& combos, const std::vector<TUnitTypes>& unitSet) {
  // An empty unitSet means no restriction, so every type is listed.
  const auto listed = [&unitSet](TUnitTypes t) {
    return unitSet.empty() || std::find(unitSet.begin(), unitSet.end(), t) != unitSet.end();
  };
  // The quantities are sorted on their own and the number formats put in front, so SCI and ENG come first whatever
  // the collation would make of placeholders.
  std::vector<xg_rf_combos::Item> quantities;
  // The ordinal is stored with the text before sorting, so each entry still carries its own type
  // afterwards.
  for (int32_t i = ut_Distance; i < EnumTraits<TUnitTypes>::Count; ++i) {
    const auto t = static_cast<TUnitTypes>(i);
    if (!listed(t)) continue;
    quantities.push_back({Get_UnitQuantityName(t) + "\t" + Get_UnitLabel(t, false, ubt_NoBracket, false), i});
  }
  // Entries that are equal apart from case keep their enum order, which makes the list
  // reproducible.
  std::stable_sort(quantities.begin(), quantities.end(), [](const xg_rf_combos::Item& a, const xg_rf_combos::Item& b) {
    return xg_rf_combos::LessIgnoringCase(a.text, b.text);
  });
  std::vector<xg_rf_combos::Item> items;
  if (listed(ut_SCI)) items.push_back({std::string(kNumberFormatNameSCI), ut_SCI});
  if (listed(ut_Eng)) items.push_back({std::string(kNumberFormatNameENG), ut_Eng});
  items.insert(items.end(), quantities.begin(), quantities.end());
  // All combos receive the same list, and null entries are skipped. The popup height is left alone
  // here, unlike in the other families.
  for (QComboBox* combo : combos) {
    if (combo == nullptr) continue;
    xg_rf_combos::FillItems(combo, items, false);
    xg_rf_combos::InstallDrawer(combo, Draw_UnitTypeComboItem, xg_rf_combos::UnitTypeLook);
  }
}

// A unit type that the combo does not list leaves the current item unchanged, whereas the other
// families fall back to item 0.
void Select_UnitTypeInCombo(TUnitTypes unitType, QComboBox* combo) {
  xg_rf_combos::SelectValue(combo, unitType, false);
}

TUnitTypes Get_ComboUnitType(const QComboBox* combo) { return xg_rf_combos::CurrentValue(combo, ut_SCI); }

// Besides painting, the address of this function marks a combo as belonging to the unit family
// when InstallDrawer compares drawers.
void Draw_UnitTypeComboItem(
    QComboBox* control, int32_t index, platform::Canvas& canvas, const TRect& rect, bool selected) {
  xg_rf_combos::DrawItemGuarded(control, index, canvas, rect, selected, xg_rf_combos::UnitTypeLook);
}

// Overwrites the edit's text. With no current item in the combo, the name used is that of ut_SCI,
// the fallback of Get_ComboUnitType.
void Set_LegendEditFromUnitCombo(const QComboBox* combo, TMTEdit* edit) {
  edit->setText(QString::fromStdString(Get_UnitQuantityName(Get_ComboUnitType(combo))));
}

// ---------------------------------------------------------------------------------------------------------------
// Bode types

void Fill_BodeTypeCombo(bool firstFourOnly, QComboBox* combo, bool noMag) {
  std::vector<xg_rf_combos::Item> items;
  // The list is a contiguous run of ordinals from btReal, so the enum's order decides both its
  // content and its sequence.
  const int32_t last = firstFourOnly ? btLevel : btLevelPhase;
  for (int32_t i = btReal; i <= last; ++i) {
    if (noMag && (i == btMag || i == btMagPhase)) continue;
    items.push_back({Get_BodeTypeCaption(i), i});
  }
  xg_rf_combos::FillItems(combo, items, true);
  xg_rf_combos::InstallDrawer(combo, Draw_BodeTypeComboItem, xg_rf_combos::BodeTypeLook);
}

// Selects by property instead of by range: the whole enum from btReal on is scanned and only
// scalar types are kept.
void Fill_SingleBodeTypeCombo(QComboBox* combo, bool noMag) {
  std::vector<xg_rf_combos::Item> items;
  for (int32_t i = btReal; i < EnumTraits<TBodeTypes>::Count; ++i) {
    const auto t = static_cast<TBodeTypes>(i);
    if (!IsScalarBodeType(t) || (noMag && t == btMag)) continue;
    items.push_back({Get_BodeTypeCaption(i), i});
  }
  xg_rf_combos::FillItems(combo, items, true);
  xg_rf_combos::InstallDrawer(combo, Draw_BodeTypeComboItem, xg_rf_combos::BodeTypeLook);
}

// The split comes first, so a combined type is reduced to its first part before the magnitude
// replacement looks at it.
void Select_BodeTypeInCombo(bool splitToFirst, TBodeTypes bodeType, QComboBox* combo, bool noMag) {
  if (splitToFirst) bodeType = BodeType_SplitPart(bodeType, 1);
  Select_SingleBodeTypeInCombo(bodeType, combo, noMag);
}

void Select_SingleBodeTypeInCombo(TBodeTypes bodeType, QComboBox* combo, bool noMag) {
  // A list filled with noMag has no btMag entry, so the type is mapped before the search;
  // unmapped, it would end at item 0. Pass the same noMag as for the fill.
  if (noMag) bodeType = BodeType_MagToAmpl(bodeType);
  xg_rf_combos::SelectValue(combo, bodeType, true);
}

TBodeTypes Get_ComboBodeType(const QComboBox* combo) { return xg_rf_combos::CurrentValue(combo, btReal); }

void Draw_BodeTypeComboItem(
    QComboBox* control, int32_t index, platform::Canvas& canvas, const TRect& rect, bool selected) {
  xg_rf_combos::DrawItemGuarded(control, index, canvas, rect, selected, xg_rf_combos::BodeTypeLook);
}

// ---------------------------------------------------------------------------------------------------------------
// Axis types

void Fill_AxisTypeCombo(uint16_t axisSet, QComboBox* combo) {
  static constexpr std::array<TAxisTypes, 13> kOrder = {dat_lin, dat_liz, dat_lib, dat_lig, dat_log, dat_rat, dat_oct,
                                                        dat_lon, dat_rne, dat_one, dat_Po4, dat_Ro4, dat_Date};
  // 0 stands for the eleven types of ordinals 0 .. 10.
  const uint32_t bits = axisSet == 0 ? 0x07FFu : axisSet;
  // Bit n of the set admits the type with ordinal n: a set of 5 (binary 101) admits ordinals 0 and
  // 2. The display order comes from kOrder, so a type absent from that array is not offered even
  // if its bit is set.
  std::vector<xg_rf_combos::Item> items;
  for (TAxisTypes t : kOrder) {
    if ((bits >> static_cast<unsigned>(t)) & 1u) items.push_back({Get_AxisTypeCaption(t), t});
  }
  xg_rf_combos::FillItems(combo, items, true);
  xg_rf_combos::InstallDrawer(combo, Draw_AxisTypeComboItem, xg_rf_combos::AxisTypeLook);
}

void Select_AxisTypeInCombo(TAxisTypes axisType, QComboBox* combo) { xg_rf_combos::SelectValue(combo, axisType, true); }

TAxisTypes Get_ComboAxisType(const QComboBox* combo) { return xg_rf_combos::CurrentValue(combo, dat_lin); }

void Draw_AxisTypeComboItem(
    QComboBox* control, int32_t index, platform::Canvas& canvas, const TRect& rect, bool selected) {
  xg_rf_combos::DrawItemGuarded(control, index, canvas, rect, selected, xg_rf_combos::AxisTypeLook);
}

// ---------------------------------------------------------------------------------------------------------------
// Logarithmic steps

void Fill_LogStepCombo(uint16_t stepSet, QComboBox* combo) {
  // Bit n admits the step with ordinal n, and bits below gsl_Dec01 are ignored. Here a set of 0
  // gives an empty list, unlike for the axis types, where it selects a default set.
  std::vector<xg_rf_combos::Item> items;
  for (int32_t i = static_cast<int32_t>(TGraphStepLogTypes::gsl_Dec01); i < EnumTraits<TGraphStepLogTypes>::Count;
       ++i) {
    if ((stepSet >> i) & 1u) items.push_back({Get_GraphStepLogStr(static_cast<TGraphStepLogTypes>(i)), i});
  }
  xg_rf_combos::FillItems(combo, items, true);
  xg_rf_combos::InstallDrawer(combo, Draw_LogStepComboItem, xg_rf_combos::LogStepLook);
}

void Select_LogStepInCombo(TGraphStepLogTypes logStep, QComboBox* combo) {
  xg_rf_combos::SelectValue(combo, static_cast<int32_t>(logStep), true);
}

TGraphStepLogTypes Get_ComboLogStep(const QComboBox* combo) {
  return xg_rf_combos::CurrentValue(combo, TGraphStepLogTypes::gsl_Dec01);
}

void Draw_LogStepComboItem(
    QComboBox* control, int32_t index, platform::Canvas& canvas, const TRect& rect, bool selected) {
  xg_rf_combos::DrawItemGuarded(control, index, canvas, rect, selected, xg_rf_combos::LogStepLook);
}

// ---------------------------------------------------------------------------------------------------------------
// dB level types

void Fill_dBLevelTypeCombo(QComboBox* combo, bool withRef) {
  // The texts are mere ordinals, since dBLevelTypeLook builds the visible wording. The rotation
  // moves one entry to position 4 and shifts those between back by one: an entry at 7 would give 0
  // 1 2 3 7 4 5 6 8. Values move with their entries, so lookups are unaffected.
  std::vector<xg_rf_combos::Item> items;
  for (int32_t i = 0; i < EnumTraits<TdBLevelTypes>::Count; ++i) items.push_back({std::to_string(i), i});
  // The intensity at 1 m belongs beside the sound pressure.
  std::rotate(items.begin() + 4, items.begin() + dbl_Intensity_1m, items.begin() + dbl_Intensity_1m + 1);
  xg_rf_combos::FillItems(combo, items, true);
  // The tag makes dBLevelTypeLook use the definitions with reference.
  if (withRef) combo->setProperty(kComboTagProperty, 1);
  xg_rf_combos::InstallDrawer(combo, Draw_dBLevelTypeComboItem, xg_rf_combos::dBLevelTypeLook);
}

void Select_dBLevelTypeInCombo(TdBLevelTypes levelType, QComboBox* combo) {
  xg_rf_combos::SelectValue(combo, levelType, true);
}

// Returns dbl_Peak when no item is current, as directly after a fill.
TdBLevelTypes Get_CombodBLevelType(const QComboBox* combo) { return xg_rf_combos::CurrentValue(combo, dbl_Peak); }

void Draw_dBLevelTypeComboItem(
    QComboBox* control, int32_t index, platform::Canvas& canvas, const TRect& rect, bool selected) {
  xg_rf_combos::DrawItemGuarded(control, index, canvas, rect, selected, xg_rf_combos::dBLevelTypeLook);
}
