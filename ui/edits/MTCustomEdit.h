#pragma once

// The text edits every dialog of the designer is built from: TMTCustomEdit, the base with its linked labels,
// its input-error state and its "ambiguous" state, and TMTEdit, the plain text edit.  The numeric edit TMTNEdit
// (MTNEdit.h) derives from the base.  All of it lives on the GUI thread.

#include <QLabel>
#include <QLineEdit>
#include <QPointer>

#include <cstdint>
#include <functional>
#include <string>

#include "W_Utils.h"

// Background of an edit that stands for several objects with different values (red 253, green 252, blue 215).
inline constexpr TColor kAmbiguousEditColor = 0xD7FCFD;

// The title HandleError puts in front of an error text: "Entry is missing " (if_Blank), "Formatting error "
// (if_Err), "Entered values are out of range " (both overflows), "Range problem " (if_RangeErr), "Info"
// (if_Info); "" for if_Value, if_Range and if_List.
std::string Get_InputFieldErrorTitle(TInputFieldTypes Kind);

// The base edit: a QLineEdit with
// - an optional header label and caption label that name the field (the caption label's buddy is the edit) and
//   follow the edit's Visible and Enabled state;
// - an error state (the last check result and its text) shown in a linked error panel, or else in the property
//   dialog "Properties of input field" (Form_EditProp.h);
// - an "ambiguous" state: the edit stands for several objects with different values, shows kAmbiguousEditColor,
//   is not validated and reads back the caller's previous value; typing ends it, F4 toggles it once it was on.
// Keys: Enter raises AA_OnReturnPressed (and is consumed) when that is assigned; F3 posts the private message
// kMsgEditProperties to the edit, whose handler opens the property dialog; F4 toggles the ambiguous state.
// Labels and the error panel are not owned; a label or panel that is destroyed is forgotten.  Exceptions raised by
// event handlers are caught at the Qt event boundary and shown as an error box.
class TMTCustomEdit : public QLineEdit, public TObject {
  Q_OBJECT

 public:
  // Not ambiguous, 120 pixels wide, text margins of 2 pixels.
  explicit TMTCustomEdit(QWidget* parent = nullptr);
  ~TMTCustomEdit() override;

  QLabel* AA_CaptionLabel() const { return FCaptionLabel; }
  void SetAA_CaptionLabel(QLabel* Value);
  QLabel* AA_HeaderLabel() const { return FHeaderLabel; }
  void SetAA_HeaderLabel(QLabel* Value);
  // The control that shows error texts instead of the dialog: its "text" property is written (QLabel,
  // QLineEdit, buttons ...); a control without one shows nothing.
  QWidget* AA_ErrMsgPanel() const { return FErrMsgPanel; }
  void SetAA_ErrMsgPanel(QWidget* Value);
  const TNotifyEvent& AA_OnReturnPressed() const { return FOnReturnPressed; }
  void SetAA_OnReturnPressed(TNotifyEvent Value) { FOnReturnPressed = std::move(Value); }
  // Raised when the edit loses the keyboard focus.
  const TNotifyEvent& OnExit() const { return FOnExit; }
  void SetOnExit(TNotifyEvent Value) { FOnExit = std::move(Value); }

  // Free for the owner's use; not owned.
  TObject* LinkObject() const { return FLinkObject; }
  void SetLinkObject(TObject* Value) { FLinkObject = Value; }

  // The texts of the linked labels (UTF-8); "" without a label, and writing without a label does nothing.
  std::string HeaderText() const;
  void SetHeaderText(const std::string& Value);
  std::string CaptionText() const;
  void SetCaptionText(const std::string& Value);

  // The hint "short|long": the tool tip shows the short part, the property dialog the long part (the text after
  // "|", or the whole hint).
  const std::string& Hint() const { return FHint; }
  void SetHint(const std::string& Value);

  bool Ambiguous() const { return FAmbiguous; }
  // True marks WasInitiallyAmbiguous and shows kAmbiguousEditColor; False shows clWindow again.
  void SetAmbiguous(bool Value);
  bool WasInitiallyAmbiguous() const { return FWasInitiallyAmbiguous; }
  // The stored background colour: clWindow, or kAmbiguousEditColor while ambiguous.
  TColor Color() const { return FColor; }

  // The last check result and its text (the title, then " --> " and the detail when there is one).
  TInputFieldTypes Error() const { return FError; }
  const std::string& ErrorStr() const { return FErrorStr; }

  // True when the trimmed text is empty; for a non-empty text, True exactly when the edit is ambiguous.
  bool IsBlank() const;
  // Unless ambiguous: sets the text (UTF-8) and clears the Modified flag.
  void SetTextAmbiguous(const std::string& Text);

  // Records a check result and reports it.  Ambiguous: False and nothing else.  Otherwise Error() := Kind,
  // ErrorStr() := its title (plus " --> " + InfoText when InfoText is not empty, for any kind but if_Value).
  // For any kind but if_Value: with an error panel the panel shows ErrorStr() (also with HideError) and, unless
  // HideError, the edit takes the focus when it is visible and can; without a panel and unless HideError, the
  // visible edit takes the focus and the property dialog opens at its bottom edge (modal).  For if_Value the panel
  // keeps what it showed.  Result True (False when something raised on the way).
  virtual bool HandleError(TInputFieldTypes Kind, const std::string& InfoText, bool HideError);

  // Opens the modal property dialog with the edit's title (Get_CaptionHeaderText), its long hint and a text:
  // Message when not empty, else the pending error text, else (when the edit was ever ambiguous) the note that the
  // field is disregarded; at the bottom edge of the edit when X or Y is -1, else at the screen point (X, Y).
  // The pending error text is cleared afterwards.
  virtual void ShowPropertyForm(const std::string& Message, int32_t X, int32_t Y);

  // "Header - Caption" when both label texts are there, else whichever is there, else "".
  std::string Get_CaptionHeaderText() const;

  // Sets the text margins: 2 pixels on both sides here.
  virtual void UpdateMargins();

  // Shows or hides the linked labels with the edit.
  void setVisible(bool visible) override;

 protected:
  // The text ShowPropertyForm shows for Message.
  std::string Get_PropertyFormText(const std::string& Message) const;
  // The error text is cleared (the error kind stays).
  void Clear_ErrorStr() { FErrorStr.clear(); }

  // Every text change: Modified := True and Ambiguous := False.  Subclasses add their change events.
  virtual void Change();
  // Makes the linked labels follow the edit's visibility and enabled state.
  virtual void Update_Followers();
  // Runs an event handler of the owner; an exception it raises is shown as an error box instead of leaving the
  // Qt event handler.
  static void Run_Guarded(const std::function<void()>& Handler);

  bool event(QEvent* event) override;
  void keyPressEvent(QKeyEvent* event) override;
  void changeEvent(QEvent* event) override;
  void focusOutEvent(QFocusEvent* event) override;

  TInputFieldTypes FError = if_Value;
  std::string FErrorStr;

 private:
  void Apply_Color();

  bool FAmbiguous = false;
  bool FWasInitiallyAmbiguous = false;
  TColor FColor = 0;
  QPointer<QLabel> FHeaderLabel;
  QPointer<QLabel> FCaptionLabel;
  QPointer<QWidget> FErrMsgPanel;
  TNotifyEvent FOnReturnPressed;
  TNotifyEvent FOnExit;
  TObject* FLinkObject = nullptr;
  std::string FHint;
};

// The plain text edit: the base as it is.
class TMTEdit : public TMTCustomEdit {
  Q_OBJECT

 public:
  explicit TMTEdit(QWidget* parent = nullptr);
};
