/*
 * An editable zoom box tied to a preview: it displays the preview's scale text and turns a picked
 * entry or typed number into a view mode or scale. Picks arrive through the activated signal and
 * Click, typed text through Enter in keyPressEvent; both can end in ApplyScaleText. Update
 * overwrites the edit text with what the preview reports, so typed text lasts only until it is
 * applied or the box loses focus. The link is registered with the preview and must be undone when
 * the preview changes or the box goes away.
 */
#include "PSCombo.h"

#include <QKeyEvent>
#include <QLineEdit>
#include <QStyle>
#include <QStyleOptionComboBox>

#include <algorithm>
#include <charconv>
#include <optional>
#include <string>

#include "PSCommon.h"
#include "PSPreview.h"
#include "W_Procs_Window.h"

namespace {

// The number made of the digits of text; nothing when it has none or they exceed the integer range.
std::optional<int32_t> ComboDigitsValue(const QString& text) {
  // Other characters are skipped, so "75%" gives 75 and "Whole page (100%)" gives 100.
  std::string digits;
  for (const QChar c : text) {
    if (c >= QLatin1Char('0') && c <= QLatin1Char('9')) digits.push_back(static_cast<char>(c.unicode()));
  }
  int32_t value = 0;
  const auto [end, error] = std::from_chars(digits.data(), digits.data() + digits.size(), value);
  // A number above 2147483647 sets the error code and is refused like text without digits.
  if (digits.empty() || error != std::errc() || end != digits.data() + digits.size()) return std::nullopt;
  return value;
}

bool ComboAcceptsCharacter(const QString& text) {
  for (const QChar c : text) {
    if (!(c.isDigit() || c == QLatin1Char('.') || c == QChar(8))) return false;
  }
  return true;
}

}  // namespace

TPreviewComboBox::TPreviewComboBox(QWidget* Parent) : QComboBox(Parent) {
  setObjectName(QStringLiteral("ScaleCombo"));
  setEditable(true);
  // Keeps typed text from being added to the list when Enter is pressed.
  setInsertPolicy(QComboBox::NoInsert);
  // A point smaller than the toolbar's font; at least 125 pixels wide as it always was, wider when its longest
  // text, "Whole page (100%)", needs more with the frame and the arrow of the style (other fonts and scales).
  QFont small = font();
  // A 9 point font becomes 8. The floor of 6 also covers a font sized in pixels, whose point size
  // reads as -1.
  small.setPointSizeF(std::max(small.pointSizeF() - 1.0, 6.0));
  setFont(small);
  // Measured after setFont, so that the width is computed for the smaller font.
  QStyleOptionComboBox option;
  initStyleOption(&option);
  const QSize text(fontMetrics().horizontalAdvance(QString::fromLatin1(kWholePageText) + QStringLiteral(" (100%)")) + 4,
                   fontMetrics().height());
  const QSize needed = style()->sizeFromContents(QStyle::CT_ComboBox, &option, text, this);
  setFixedSize(std::max(125, needed.width()), 21);
  // Sent for choices by the user, not when code changes the text, so Update cannot trigger it.
  // Exceptions are caught here because they must not pass through Qt's event handling.
  connect(this, &QComboBox::activated, this, [this](int index) {
    try {
      Click(index);
    } catch (const std::exception& error) {
      Show_ErrorMsg(error.what());
    }
  });
  Update();
}

TPreviewComboBox::~TPreviewComboBox() {
  if (FPreview != nullptr) FPreview->DeleteControlNotification(this);
}

void TPreviewComboBox::SetPreview(TCustomPreview* Value) {
  // The old link is undone before the new one is made, so setting the same preview again registers
  // once. Passing nullptr only unlinks.
  if (FPreview != nullptr) FPreview->DeleteControlNotification(this);
  FPreview = Value;
  if (FPreview != nullptr) FPreview->AddControlNotification(this);
  Update();
}

void TPreviewComboBox::SourceRemoved(const QObject* Source) {
  if (Source != FPreview) return;
  // Just forgets the pointer, without calling the departing preview; Update then shows the
  // not-linked text.
  FPreview = nullptr;
  Update();
}

void TPreviewComboBox::Update() {
  setEditText(QString::fromStdString(FPreview != nullptr ? FPreview->ScaleText() : kNotLinkedText));
  lineEdit()->setCursorPosition(0);  // the text from its start, also when it is wider than the box
  if (FOnUpdate) FOnUpdate(this);
}

void TPreviewComboBox::DropDown() {
  // Saved because clearing and refilling the items also changes the edit text; it is put back at
  // the end.
  const QString text = currentText();
  clear();
  // Click relies on this order: index 0 is the whole page, 1 the page width, and from 2 on come
  // the zoom steps.
  addItem(QString::fromLatin1(kWholePageText));
  addItem(QString::fromLatin1(kPageWidthText));
  for (const int32_t step : kPreviewZoomSteps) addItem(QString::number(step) + QLatin1Char('%'));
  setMaxVisibleItems(count());
  setEditText(text);
}

void TPreviewComboBox::showPopup() {
  // The items are rebuilt at each opening and must be there first, as QComboBox opens no popup for
  // an empty list.
  DropDown();
  QComboBox::showPopup();
}

void TPreviewComboBox::Click(int Index) {
  if (FPreview == nullptr || Index < 0) return;
  if (Index == 0) {
    FPreview->SetViewMode(vmWholePage);
  } else if (Index == 1) {
    FPreview->SetViewMode(vmPageWidth);
  } else {
    ApplyScaleText(itemText(Index));
  }
}

void TPreviewComboBox::ApplyScaleText(const QString& Text) {
  if (FPreview == nullptr) return;
  FPreview->SetViewMode(vmCustom);
  const std::optional<int32_t> scale = ComboDigitsValue(Text);
  // The message is followed by Update, which replaces the unusable text with the preview's own.
  if (!scale) {
    Show_ErrorMsg(kInvalidScaleText);
    Update();
    return;
  }
  FPreview->SetViewScale(*scale);
  Update();
}

void TPreviewComboBox::FocusPreview() {
  if (FPreview != nullptr) FPreview->setFocus(Qt::OtherFocusReason);
}

void TPreviewComboBox::keyPressEvent(QKeyEvent* event) {
  try {
    switch (event->key()) {
      case Qt::Key_Return:
      case Qt::Key_Enter:
        // Applied before the focus moves, because focusOutEvent calls Update and would overwrite
        // the typed text.
        ApplyScaleText(currentText());
        FocusPreview();
        event->accept();
        return;
      case Qt::Key_Escape:
        FocusPreview();
        // Discards the typed text even if the focus stayed here, as it does without a preview.
        Update();
        event->accept();
        return;
      case Qt::Key_Backspace:
        break;
      default:
        // Typing takes digits and "." only; keys without text (arrows, Home, ...) work as usual.
        if (!event->text().isEmpty() && event->text().at(0).isPrint() && !ComboAcceptsCharacter(event->text())) {
          // Accepting without calling the base class swallows the key: "%" is refused this way,
          // while control characters are not printable and go on to QComboBox.
          event->accept();
          return;
        }
        break;
    }
  } catch (const std::exception& error) {
    Show_ErrorMsg(error.what());
    return;
  }
  QComboBox::keyPressEvent(event);
}

void TPreviewComboBox::focusOutEvent(QFocusEvent* event) {
  QComboBox::focusOutEvent(event);
  Update();
}
