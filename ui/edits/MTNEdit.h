#pragma once

// The numeric edit TMTNEdit with its spin buttons, and the spin helpers the range dialogs use.

#include <QWidget>

#include <cstdint>
#include <functional>
#include <string>

#include "MTCustomEdit.h"
#include "W_Utils.h"

class QToolButton;

// Sender and the new value after a spin.
using TOnSpinValueEvent = std::function<void(TObject* Sender, double Value)>;

// How the two spin buttons sit: side by side (each AA_ButtonWidth wide) or stacked (together AA_ButtonWidth wide).
enum class SpinButtonOrientation { Horizontal, Vertical };
// Which arrows the buttons show: up and down, or left and right.
enum class SpinButtonDirection { UpDown, LeftRight };

// The pair of auto-repeating spin buttons inside a TMTNEdit (owned by it, a child widget; not streamed).
// DownLeftButton decreases, UpRightButton increases.
class SpinButtons : public QWidget {
  Q_OBJECT

 public:
  explicit SpinButtons(QWidget* parent);

  QToolButton* DownLeftButton() const { return down_; }
  QToolButton* UpRightButton() const { return up_; }

  SpinButtonOrientation Orientation() const { return orientation_; }
  SpinButtonDirection Direction() const { return direction_; }
  void SetOrientation(SpinButtonOrientation Value);
  void SetDirection(SpinButtonDirection Value);
  // Width of one button; the control is that wide when vertical and twice that when horizontal.
  int32_t ButtonWidth() const { return buttonWidth_; }
  void SetButtonWidth(int32_t Value);
  // The width of the whole control for its orientation and button width.
  int32_t ControlWidth() const;
  // Both buttons' background (the edit's colour, or the flat-button colour while the edit is focused or hot).
  void SetButtonColor(const QColor& Color);

 protected:
  void resizeEvent(QResizeEvent* event) override;

 private:
  void Layout_Buttons();
  void Update_Arrows();

  QToolButton* down_ = nullptr;
  QToolButton* up_ = nullptr;
  SpinButtonOrientation orientation_ = SpinButtonOrientation::Horizontal;
  SpinButtonDirection direction_ = SpinButtonDirection::LeftRight;
  int32_t buttonWidth_ = 17;
};

// The numeric edit.  Its number properties (TWNPropRec: unit type, limits, decimals, blank-as-zero, spin type and
// steps) decide how a text reads (GetNumber, CanClose), how a value is written (SetNumber) and how it spins (the
// buttons, the mouse wheel, Page Up/Down and Up/Down).  An integer edit (AA_IsInteger) holds whole numbers.
//
// Input errors never raise: they are reported through HandleError (error panel, or the property dialog unless
// the hide flag is set) and leave the caller's value unchanged.  A text that reads as a number that is not finite
// ("nan", "INF", "1e400", "1e308k") is a formatting error.  Calling the wrong GetNumber form for the edit's kind is
// a programming error: EMTSystem 1317 (Double form on an integer edit) or 1330 (Integer form on a number edit).
//
// Typed characters pass a filter (IsValidChar); a refused key beeps, or asks to switch off Caps Lock when it is
// an upper-case letter typed without Shift.  Copy, paste and undo arrive as shortcuts and pass; a pasted text is
// not filtered but judged when read.  Paste, cut and deleting keys work only while AA_EditorEnabled is True.
class TMTNEdit : public TMTCustomEdit {
  Q_OBJECT

 public:
  // Defaults: limits 0 and 0, 3 decimals, ut_SCI, linear spin with step 1, log minimum 0.01, buttons shown
  // (17 pixels, horizontal), editor enabled, not an integer edit, flat-button colour clBtnFace.
  explicit TMTNEdit(QWidget* parent = nullptr);

  // --- Number properties
  double AA_MinLimit() const { return FNProp.MM.min; }
  void SetAA_MinLimit(double Value) { FNProp.MM.min = Value; }
  double AA_MaxLimit() const { return FNProp.MM.max; }
  void SetAA_MaxLimit(double Value) { FNProp.MM.max = Value; }
  int32_t AA_Decimals() const { return FNProp.Deci; }
  void SetAA_Decimals(int32_t Value) { FNProp.Deci = Value; }
  TUnitTypes AA_Units() const { return FNProp.UnitType; }
  // Also writes the unit text into the unit label.
  void SetAA_Units(TUnitTypes Value);
  bool AA_BlankAsZero() const { return FNProp.BlankAsZero; }
  void SetAA_BlankAsZero(bool Value) { FNProp.BlankAsZero = Value; }
  TSpinTypes AA_Spin() const { return FNProp.SpinType; }
  void SetAA_Spin(TSpinTypes Value) { FNProp.SpinType = Value; }
  double AA_SpinLinStep() const { return FNProp.SpinLinStep; }
  // Stores the absolute value.
  void SetAA_SpinLinStep(double Value);
  double AA_SpinLogMin() const { return FNProp.SpinLogMin; }
  void SetAA_SpinLogMin(double Value) { FNProp.SpinLogMin = Value; }
  bool AA_IsInteger() const { return FIsInteger; }
  void SetAA_IsInteger(bool Value) { FIsInteger = Value; }
  // Typing allowed; when False only copy, paste (which then does nothing) and undo pass, so the value changes
  // only by spinning.
  bool AA_EditorEnabled() const { return FEditorEnabled; }
  void SetAA_EditorEnabled(bool Value);

  // The whole record; setting it is ChangeUnit (record).
  const TWNPropRec& NumProp() const { return FNProp; }
  void SetNumProp(const TWNPropRec& Value) { ChangeUnit(Value); }
  // False: the logarithmic series stepping of RoundLogarithmical uses the round-number tables.
  bool UseIECLog() const { return FUseIECLog; }

  // --- Linked unit label (not owned; follows Visible and Enabled; shows the unit text of AA_Units)
  QLabel* AA_UnitLabel() const { return FUnitLabel; }
  void SetAA_UnitLabel(QLabel* Value);

  // --- Spin buttons
  int32_t AA_ButtonWidth() const;
  // Below 0 becomes 0.
  void SetAA_ButtonWidth(int32_t Value);
  SpinButtonOrientation AA_Orientation() const;
  void SetAA_Orientation(SpinButtonOrientation Value);
  SpinButtonDirection AA_Direction() const;
  void SetAA_Direction(SpinButtonDirection Value);
  bool AA_Show_Buttons() const { return FButtonShow; }
  void SetAA_Show_Buttons(bool Value);
  TColor FlatButtonColor() const { return FFlatButtonColor; }
  void SetFlatButtonColor(TColor Value);
  SpinButtons* Buttons() const { return FButtons; }
  QToolButton* DownLeftButton() const;
  QToolButton* UpRightButton() const;

  // --- Events
  const TOnSpinValueEvent& AA_OnSpinValue() const { return FOnSpinValue; }
  void SetAA_OnSpinValue(TOnSpinValueEvent Value) { FOnSpinValue = std::move(Value); }
  // After every text change: (sender, False) for typing and every other change, (sender, True) after a spin.
  const TNotifyBooleanEvent& AA_OnChangeEx() const { return FOnChangeEx; }
  void SetAA_OnChangeEx(TNotifyBooleanEvent Value) { FOnChangeEx = std::move(Value); }

  // --- Writing
  // Clears the error text; unless ambiguous sets the text, keeps it as the undo text and clears Modified.
  // Returns the ambiguous flag.
  bool SetNumber(const std::string& Text);
  // Clears the error text; ambiguous: True, nothing changes.  Otherwise the current text becomes the undo text
  // and the value is written, also when it is outside the limits: an empty text for exactly 0 with
  // AA_BlankAsZero (result True); for an integer edit the value clamped to +-2147483647 and rounded half to even
  // ("xxx", as the formatter writes it, for a value that is not a number); else the value with the decimals and an SI
  // prefix or scaled unit but no unit name.  Modified is cleared.  Result: min <= Value <= max.
  bool SetNumber(double Value);

  // --- Reading (HideError: report to the panel only, never open the dialog or move the focus)
  // Number edits.  Value is written only on success; ambiguous: True and Value unchanged.
  bool GetNumber(double& Value, bool HideError);
  // Integer edits: the trimmed text as a decimal integer, compared with the limits.
  bool GetNumber(int32_t& Value, bool HideError);
  // The Integer form; True only when it succeeds and 0 <= value <= 255.  When the integer was read, the byte
  // receives it clamped to 0..255 (also when the result is False).
  bool GetNumber(uint8_t& Value, bool HideError);
  // The value read with the hide flag (Double and Integer form); 0 when invalid.
  double GetZahl();
  int32_t GetInteger();
  // "" when invalid or ambiguous; else the integer in decimal, or the value with its decimals and unit name.
  std::string GetNumberStr();
  std::string NumberStr() { return GetNumberStr(); }
  // -1 when the trimmed text starts with "-", else 1.
  int32_t GetSign() const;
  // True when ambiguous; else whether the GetNumber form that fits the edit succeeds (the value is dropped).
  bool CanClose(bool HideError);
  bool IsValid() { return CanClose(true); }
  // The line edit's own undo when it has one; else the kept undo text is restored (and forgotten).
  void Undo();
  // Reads Text with StrToFloat_Unit and checks the limits; see the class comment for errors.  Value receives the
  // number read (0 for a formatting error); ambiguous: True and Value unchanged.
  bool InterpretRealNumber(const std::string& Text, bool HideError, double& Value);

  // --- Limits, unit and ranges
  void Set_Range(const TMinMaxRec& Range);
  void Set_Range(const TMinMaxIntRec& Range);
  void Set_Range(double Min, double Max);
  // Limits, decimals and unit (and unit label), then SetNumber (Value).
  void ChangeUnit(int32_t Decimals, TUnitTypes UnitType, double Min, double Max, double Value);
  // Copies the whole record, updates the unit label and sets the value or the text.
  void ChangeUnit(const TWNPropRec& NumProp, double Value);
  void ChangeUnit(const std::string& Text, const TWNPropRec& NumProp);
  // Copies the whole record and updates the unit label.
  void ChangeUnit(const TWNPropRec& NumProp);
  void AssignNumProp(const TMTNEdit& Other) { ChangeUnit(Other.NumProp()); }
  // Clears the error state; swaps min and max when max < min; False with "Range problem  --> Range is zero"
  // when they are equal.
  bool Check_Range(TMinMaxRec& Range, bool HideError);
  // Check_Range; then a logarithmic axis type switches to its twin of the range's sign (Fit_LogAxisTypeToRange)
  // and the range must be usable on it, else False with "Range problem  --> On log-scale numbers should not
  // include zero ".
  bool Check_Range_AxisType(TMinMaxRec& Range, TAxisTypes& AxisType, bool HideError);
  // Upper limit := 1000 converted from DefaultMarginUnit to millimetres; linear step 0.1 for inches, else 1.
  void Setup_MarginUnits();
  // Copies the upper limit and the linear step of Other.
  void Assign_MarginUnits(const TMTNEdit& Other);

  // --- Spinning
  // One spin step (Increment +1 or -1; BigStep ten times as far).  Nothing while ambiguous or when the text is
  // invalid for another reason than the limits (a value beyond a limit starts from that limit).  Linear spinning
  // moves to the next multiple of SpinLinStep; logarithmic spinning by a thousandth (a hundredth for BigStep) of
  // the power of ten at or above the value; an integer edit by 1 (10).  The result is clamped to the limits and
  // written with SetNumber; with CallEvents and a True SetNumber, OnSpinValue and then OnChangeEx (True) follow.
  // Returns SetNumber's result (False when nothing spun).
  bool SpinTheValue(int32_t Increment, bool BigStep, bool CallEvents);
  // Moves Value along a preferred-number series: the coarse round-number table for BigStep, else the fine one
  // (with UseIECLog the E12 or E96 series).
  void RoundLogarithmical(bool BigStep, int32_t Increment, double& Value) const;
  // The buttons' actions: one spin up or down, big while Ctrl is held.
  virtual void UpClick();
  virtual void DownClick();
  // The character filter for typed characters (code points).
  virtual bool IsValidChar(char32_t C) const;

  // Text margins 2 pixels, on the buttons' side (right, left in right-to-left mode) the control's width + 2
  // while they are shown; places the buttons.
  void UpdateMargins() override;
  void ShowPropertyForm(const std::string& Message, int32_t X, int32_t Y) override;

 protected:
  void Change() override;
  void Update_Followers() override;
  void changeEvent(QEvent* event) override;
  void keyPressEvent(QKeyEvent* event) override;
  void wheelEvent(QWheelEvent* event) override;
  void resizeEvent(QResizeEvent* event) override;
  void focusInEvent(QFocusEvent* event) override;
  void focusOutEvent(QFocusEvent* event) override;
  void enterEvent(QEnterEvent* event) override;
  void leaveEvent(QEvent* event) override;
  void contextMenuEvent(QContextMenuEvent* event) override;

 private:
  // Refuses a key: the Caps-Lock box for an upper-case letter typed without Shift, else the beep.
  void Refuse_Key(const QKeyEvent* event);
  bool Spin_Guarded(int32_t Increment, bool BigStep);
  void Update_UnitLabel();
  void Update_ButtonColor();
  // The two spin rules: the value to write, or False when the text allows no spin.
  bool Spin_IntegerRule(int32_t Increment, bool BigStep, double& Value);
  bool Spin_NumberRule(int32_t Increment, bool BigStep, double& Value);

  TWNPropRec FNProp;
  QPointer<QLabel> FUnitLabel;
  bool FModifiedBySpin = false;
  bool FUseIECLog = false;
  std::string FUndoStr;
  bool FEditorEnabled = true;
  bool FIsInteger = false;
  SpinButtons* FButtons = nullptr;  // child widget, owned through Qt
  bool FButtonShow = true;
  TColor FFlatButtonColor = 0;
  bool FHot = false;
  TOnSpinValueEvent FOnSpinValue;
  TNotifyBooleanEvent FOnChangeEx;
};

// The linear spin step for a range: 0.001 x 10^c with c the tolerant ceiling of log10 of the larger of |min|
// and |max|; 1 when that is at most 1e-100.  (0, 250) gives 1.
double Calc_SpinLinStep(const TMinMaxRec& Range);
// The logarithmic spin minimum: 0.001 x the smaller of |min| and |max|; below 1e-100, 1e-9 x the larger; still
// below 1e-100, 1e-9.  (2, 500) gives 0.002, (0, 500) 5e-7.
double Calc_SpinLogMin(const TMinMaxRec& Range);
// Calc_SpinLogMin + 1, for edits of step ratios.
double Calc_SpinLogMinRatio(const TMinMaxRec& Range);
