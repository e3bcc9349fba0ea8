/*
 * Implements the base text edit with its linked labels, error state and ambiguous state. A text
 * change runs through Change, which marks the edit as modified and ends the ambiguous state, so
 * code that writes a text must clear the Modified flag afterwards. HandleError stores a check
 * result and shows it in the linked panel or in the modal property dialog. F3 reaches the same
 * dialog through a posted message. Handlers of the owner run inside Run_Guarded.
 */
#include "MTCustomEdit.h"

#include <QFocusEvent>
#include <QKeyEvent>
#include <QLabel>
#include <QVariant>

#include "ColorCodec.h"
#include "Form_EditProp.h"
#include "PrivateMessages.h"
#include "SystemPalette.h"
#include "W_Procs_Window.h"
#include "W_Strings.h"

namespace mtcustomedit_detail {

std::string ShortHint(const std::string& hint) {
  // "Width|Width of the core" gives "Width". A hint that starts with the bar gives an empty text.
  const std::size_t bar = hint.find('|');
  return bar == std::string::npos ? hint : hint.substr(0, bar);
}

}  // namespace mtcustomedit_detail

std::string Get_InputFieldErrorTitle(TInputFieldTypes Kind) {
  switch (Kind) {
    case if_Blank:
      return std::string(Get_LibResString(SResEntryMissing));
    case if_Err:
      return std::string(Get_LibResString(SResFormattingError));
    case if_OverflowMin:
    case if_OverflowMax:
      return std::string(Get_LibResString(SResOutOfRange));
    case if_RangeErr:
      return std::string(Get_LibResString(SResRangeProblem));
    case if_Info:
      return "Info";
    // The empty title for if_Value is what makes HandleError wipe an earlier error text after a
    // good check.
    default:
      return {};
  }
}

TMTCustomEdit::TMTCustomEdit(QWidget* parent) : QLineEdit(parent), FColor(clWindow) {
  resize(120, sizeHint().height());
  // textChanged also fires for setText, so a text written by the program passes through Change
  // like a typed one.
  connect(this, &QLineEdit::textChanged, this, [this] { Run_Guarded([this] { Change(); }); });
  // A virtual call from this constructor could not reach a subclass, so a subclass with other
  // margins sets them again in its own constructor.
  TMTCustomEdit::UpdateMargins();
  setMinimumHeight(minimumSizeHint().height());
}

TMTCustomEdit::~TMTCustomEdit() = default;

void TMTCustomEdit::SetAA_CaptionLabel(QLabel* Value) {
  FCaptionLabel = Value;
  if (Value != nullptr) Value->setBuddy(this);
}

void TMTCustomEdit::SetAA_HeaderLabel(QLabel* Value) { FHeaderLabel = Value; }

void TMTCustomEdit::SetAA_ErrMsgPanel(QWidget* Value) { FErrMsgPanel = Value; }

std::string TMTCustomEdit::HeaderText() const {
  return FHeaderLabel != nullptr ? FHeaderLabel->text().toStdString() : std::string();
}

void TMTCustomEdit::SetHeaderText(const std::string& Value) {
  if (FHeaderLabel != nullptr) FHeaderLabel->setText(QString::fromStdString(Value));
}

std::string TMTCustomEdit::CaptionText() const {
  return FCaptionLabel != nullptr ? FCaptionLabel->text().toStdString() : std::string();
}

void TMTCustomEdit::SetCaptionText(const std::string& Value) {
  if (FCaptionLabel != nullptr) FCaptionLabel->setText(QString::fromStdString(Value));
}

void TMTCustomEdit::SetHint(const std::string& Value) {
  FHint = Value;
  setToolTip(QString::fromStdString(mtcustomedit_detail::ShortHint(Value)));
}

void TMTCustomEdit::SetAmbiguous(bool Value) {
  FAmbiguous = Value;
  // Set once and not reset here: it lets F4 bring the ambiguous state back after typing has ended
  // it.
  if (Value) FWasInitiallyAmbiguous = true;
  FColor = Value ? kAmbiguousEditColor : clWindow;
  Apply_Color();
}

void TMTCustomEdit::Apply_Color() {
  QPalette pal = palette();
  pal.setColor(QPalette::Base, platform::ColorToQColor(FColor));
  setPalette(pal);
}

bool TMTCustomEdit::IsBlank() const {
  if (Trim_White(text().toStdString()).empty()) return true;
  return FAmbiguous;
}

void TMTCustomEdit::SetTextAmbiguous(const std::string& Text) {
  // Writing would end the ambiguous state through Change, so an ambiguous edit keeps its text.
  if (FAmbiguous) return;
  setText(QString::fromStdString(Text));
  // Must follow setText, because Change has just set the flag.
  setModified(false);
}

bool TMTCustomEdit::HandleError(TInputFieldTypes Kind, const std::string& InfoText, bool HideError) {
  if (FAmbiguous) return false;
  try {
    FError = Kind;
    // Replaces the pending text even when the error is hidden; F3 can still show it later.
    FErrorStr = Get_InputFieldErrorTitle(Kind);
    if (Kind == if_Value) return true;
    if (!InfoText.empty()) FErrorStr += " --> " + InfoText;
    const bool canFocus = isVisible() && isEnabled() && focusPolicy() != Qt::NoFocus;
    if (FErrMsgPanel != nullptr) {
      if (FErrMsgPanel->metaObject()->indexOfProperty("text") >= 0) {
        FErrMsgPanel->setProperty("text", QString::fromStdString(FErrorStr));
      }
      if (!HideError && canFocus) setFocus(Qt::OtherFocusReason);
    } else if (!HideError && isVisible()) {
      if (canFocus) setFocus(Qt::OtherFocusReason);
      // Returns after the dialog has closed. By then the error text is cleared, while FError still
      // holds the kind.
      ShowPropertyForm("", -1, -1);
    }
    return true;
  } catch (...) {
    return false;
  }
}

std::string TMTCustomEdit::Get_PropertyFormText(const std::string& Message) const {
  if (!Message.empty()) return Message;
  if (!FErrorStr.empty()) return FErrorStr;
  if (FWasInitiallyAmbiguous) return std::string(Get_LibResString(SResAmbiguousData));
  return {};
}

void TMTCustomEdit::ShowPropertyForm(const std::string& Message, int32_t X, int32_t Y) {
  const std::string text = Get_PropertyFormText(Message);
  const std::string title = Get_CaptionHeaderText();
  if (X == -1 || Y == -1) {
    // The two openers take hint and title in opposite order. All are strings, so a mix-up would
    // compile.
    Show_EditPropForm(this, text, FHint, title);
  } else {
    Show_EditPropFormAt(this, QPoint(X, Y), text, title, FHint);
  }
  FErrorStr.clear();
}

std::string TMTCustomEdit::Get_CaptionHeaderText() const {
  const std::string header = HeaderText();
  const std::string caption = CaptionText();
  if (!header.empty() && !caption.empty()) return header + " - " + caption;
  return header.empty() ? caption : header;
}

void TMTCustomEdit::UpdateMargins() { setTextMargins(2, 0, 2, 0); }

void TMTCustomEdit::setVisible(bool visible) {
  QLineEdit::setVisible(visible);
  Update_Followers();
}

void TMTCustomEdit::Update_Followers() {
  // isHidden instead of isVisible: an edit in a dialog that is not on screen yet is not hidden
  // itself, and its labels must not be hidden either.
  const bool shown = !isHidden();
  for (QLabel* label : {FHeaderLabel.data(), FCaptionLabel.data()}) {
    // A label that was never linked or has been destroyed reads as null here.
    if (label == nullptr) continue;
    label->setVisible(shown);
    label->setEnabled(isEnabled());
  }
}

void TMTCustomEdit::Change() {
  setModified(true);
  if (FAmbiguous) SetAmbiguous(false);
}

void TMTCustomEdit::Run_Guarded(const std::function<void()>& Handler) {
  try {
    Handler();
  } catch (const std::exception& e) {
    Show_ErrorMsg(e.what());
  } catch (...) {
    // Nothing to tell about a foreign object; it must not unwind through Qt.
  }
}

bool TMTCustomEdit::event(QEvent* event) {
  if (platform::PrivateMessageEvent* msg = platform::AsPrivateMessage(event)) {
    if (msg->Msg() == platform::kMsgEditProperties) {
      Run_Guarded([this] { ShowPropertyForm("", -1, -1); });
      return true;
    }
  }
  return QLineEdit::event(event);
}

void TMTCustomEdit::keyPressEvent(QKeyEvent* event) {
  // Keys of the numeric pad carry KeypadModifier, which must not count as a held modifier.
  const bool plain = (event->modifiers() & ~Qt::KeypadModifier) == Qt::NoModifier;
  switch (event->key()) {
    case Qt::Key_Return:
    case Qt::Key_Enter:
      // Without a handler Enter goes on to the dialog (its default button).
      if (FOnReturnPressed) {
        Run_Guarded([this] { FOnReturnPressed(this); });
        event->accept();
        return;
      }
      break;
    case Qt::Key_F3:
      if (plain) {
        // The dialog opens from the message handler, never inside key handling.
        platform::Post_PrivateMessage(this, platform::kMsgEditProperties);
        event->accept();
        return;
      }
      break;
    case Qt::Key_F4:
      if (plain && FWasInitiallyAmbiguous) {
        // Toggles the state and colour only; the text stays as it is.
        SetAmbiguous(!FAmbiguous);
        event->accept();
        return;
      }
      break;
    default:
      break;
  }
  QLineEdit::keyPressEvent(event);
}

void TMTCustomEdit::changeEvent(QEvent* event) {
  QLineEdit::changeEvent(event);
  // Qt also sends this event when a parent is enabled or disabled, so the labels follow that too.
  if (event->type() == QEvent::EnabledChange) Update_Followers();
  // The edit keeps at least the height its font needs.
  if (event->type() == QEvent::FontChange) setMinimumHeight(minimumSizeHint().height());
}

void TMTCustomEdit::focusOutEvent(QFocusEvent* event) {
  QLineEdit::focusOutEvent(event);
  // The focus reason is not checked, so switching to another window raises the event as well.
  if (FOnExit) Run_Guarded([this] { FOnExit(this); });
}

TMTEdit::TMTEdit(QWidget* parent) : TMTCustomEdit(parent) {}
