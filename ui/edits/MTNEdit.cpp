/*
 * Implements the numeric edit for whole or real numbers with a unit, limits and a strip of two
 * spin buttons. SetNumber formats a value into the text, and the GetNumber overloads parse it
 * back, test it against FNProp.MM and report through HandleError of the base. Arrow buttons, keys
 * and the mouse wheel meet in SpinTheValue, which computes the next value by the integer or the
 * number rule and writes it with SetNumber. FNProp holds unit, decimals, limits and spin settings
 * for all these paths, so it must be set before a value is written. While the edit is ambiguous,
 * numbers are neither written nor checked.
 */
#include "MTNEdit.h"

#include <QApplication>
#include <QContextMenuEvent>
#include <QKeyEvent>
#include <QLabel>
#include <QMenu>
#include <QStyle>
#include <QToolButton>
#include <QWheelEvent>

#include <algorithm>
#include <charconv>
#include <cmath>
#include <memory>
#include <string_view>

#include "ColorCodec.h"
#include "Form_EditProp.h"
#include "SystemPalette.h"
#include "W_Math0.h"
#include "W_Procs_Geometry.h"
#include "W_Procs_Window.h"
#include "W_Strings.h"

namespace mtnedit_detail {

// Height of the buttons when they sit side by side (the control is created 17 x 17).
constexpr int kSideBySideButtonHeight = 17;
// Used with both signs, so the limits are symmetric: -3e9 becomes -2147483647.
constexpr int32_t kMaxIntegerText = 2147483647;

// A limit or step as a whole number of the integer edit: clamped into the 32-bit range, halves to even.
int64_t RoundToInt32(double x) {
  // NaN would pass through std::clamp unchanged, so it is caught first. Halves go to the even
  // neighbour: 2.5 gives 2, 3.5 gives 4.
  if (std::isnan(x)) return 0;
  return Round_HalfEven(std::clamp(x, -static_cast<double>(kMaxIntegerText), static_cast<double>(kMaxIntegerText)));
}

// Below the lower limit becomes the lower limit, then above the upper limit the upper limit (so crossed limits
// end at the upper one, never in undefined behaviour).
template <class T>
T ClampToLimits(T v, T lo, T hi) {
  // With v 5, lo 10 and hi 3 the value goes to 10 and then to 3.
  if (v < lo) v = lo;
  if (v > hi) v = hi;
  return v;
}

// The trimmed text as a decimal integer with an optional sign; false when it is not one or leaves the 32-bit range.
bool ParseDecimalInt(std::string_view text, int32_t& value) {
  // std::from_chars takes a minus sign but no plus sign, so one plus is removed by hand.
  if (!text.empty() && text.front() == '+') text.remove_prefix(1);
  if (text.empty() || text.front() == '+') return false;
  const auto res = std::from_chars(text.data(), text.data() + text.size(), value);
  // The end test refuses trailing characters as in "12a". A number beyond 32 bits such as
  // 3000000000 also fails here, so GetNumber reports it as if_Err and not as an overflow.
  return res.ec == std::errc() && res.ptr == text.data() + text.size();
}

// Resets the spin flag however the spin ends.
class SpinScope {
 public:
  explicit SpinScope(bool& flag) : flag_(flag) { flag_ = true; }
  ~SpinScope() { flag_ = false; }
  SpinScope(const SpinScope&) = delete;
  SpinScope& operator=(const SpinScope&) = delete;

 private:
  bool& flag_;
};

}  // namespace mtnedit_detail

// ---------------------------------------------------------------------------------------------------------------
// SpinButtons

SpinButtons::SpinButtons(QWidget* parent) : QWidget(parent) {
  down_ = new QToolButton(this);
  up_ = new QToolButton(this);
  down_->setObjectName(QStringLiteral("DownLeftButton"));
  up_->setObjectName(QStringLiteral("UpRightButton"));
  for (QToolButton* b : {down_, up_}) {
    // A held button repeats its click, so the value keeps spinning.
    b->setAutoRepeat(true);
    b->setAutoRaise(true);
    // A click on an arrow leaves the keyboard focus where it is, normally in the edit.
    b->setFocusPolicy(Qt::NoFocus);
    b->setAutoFillBackground(true);
  }
  Update_Arrows();
  Layout_Buttons();
}

void SpinButtons::SetOrientation(SpinButtonOrientation Value) {
  orientation_ = Value;
  Layout_Buttons();
}

void SpinButtons::SetDirection(SpinButtonDirection Value) {
  // Changes the arrow pictures only; place and counting direction of the buttons stay.
  direction_ = Value;
  Update_Arrows();
}

void SpinButtons::SetButtonWidth(int32_t Value) {
  // Only the inside of the strip is laid out here. The owning edit must resize the strip itself,
  // which SetAA_ButtonWidth does through UpdateMargins.
  buttonWidth_ = std::max(Value, 0);
  Layout_Buttons();
}

int32_t SpinButtons::ControlWidth() const {
  // A button width of 17 gives 34 side by side and 17 when stacked.
  return orientation_ == SpinButtonOrientation::Horizontal ? 2 * buttonWidth_ : buttonWidth_;
}

void SpinButtons::SetButtonColor(const QColor& Color) {
  for (QToolButton* b : {down_, up_}) {
    QPalette pal = b->palette();
    pal.setColor(QPalette::Button, Color);
    b->setPalette(pal);
  }
}

void SpinButtons::resizeEvent(QResizeEvent* event) {
  QWidget::resizeEvent(event);
  Layout_Buttons();
}

void SpinButtons::Layout_Buttons() {
  const int w = buttonWidth_;
  const int h = height();
  if (orientation_ == SpinButtonOrientation::Horizontal) {
    down_->setGeometry(0, 0, w, h);
    up_->setGeometry(w, 0, w, h);
  } else {
    up_->setGeometry(0, 0, w, h / 2);
    // The lower button takes the odd pixel: a height of 21 gives 10 above and 11 below.
    down_->setGeometry(0, h / 2, w, h - h / 2);
  }
}

void SpinButtons::Update_Arrows() {
  const bool upDown = direction_ == SpinButtonDirection::UpDown;
  down_->setArrowType(upDown ? Qt::DownArrow : Qt::LeftArrow);
  up_->setArrowType(upDown ? Qt::UpArrow : Qt::RightArrow);
}

// ---------------------------------------------------------------------------------------------------------------
// TMTNEdit: construction and properties

TMTNEdit::TMTNEdit(QWidget* parent) : TMTCustomEdit(parent), FFlatButtonColor(clBtnFace) {
  FNProp.UnitType = ut_SCI;
  FNProp.Deci = 3;
  FNProp.SpinType = sed_lin;
  FNProp.SpinLinStep = 1.0;
  FNProp.SpinLogMin = 0.01;
  // The strip must exist before UpdateMargins and Update_ButtonColor run, since both use it
  // without a check.
  FButtons = new SpinButtons(this);
  FButtons->setCursor(Qt::ArrowCursor);
  connect(FButtons->UpRightButton(), &QToolButton::clicked, this, [this] { Run_Guarded([this] { UpClick(); }); });
  connect(FButtons->DownLeftButton(), &QToolButton::clicked, this, [this] { Run_Guarded([this] { DownClick(); }); });
  // The base constructor ran only its own version, which leaves no room for the buttons.
  TMTNEdit::UpdateMargins();
  Update_ButtonColor();
}

void TMTNEdit::SetAA_Units(TUnitTypes Value) {
  // The text already in the edit is not converted; the ChangeUnit overloads with a value or text
  // write it anew.
  FNProp.UnitType = Value;
  Update_UnitLabel();
}

// The direction of a spin comes from the sign of Increment, so the step is kept without a sign.
void TMTNEdit::SetAA_SpinLinStep(double Value) { FNProp.SpinLinStep = std::fabs(Value); }

void TMTNEdit::SetAA_EditorEnabled(bool Value) {
  FEditorEnabled = Value;
  // A drop would insert text past the filter.
  setAcceptDrops(Value);
}

void TMTNEdit::SetAA_UnitLabel(QLabel* Value) {
  FUnitLabel = Value;
  Update_UnitLabel();
}

void TMTNEdit::Update_UnitLabel() {
  if (FUnitLabel == nullptr) return;
  FUnitLabel->setText(QString::fromStdString(Get_UnitLabel(FNProp.UnitType, false, ubt_NoBracket, false)));
}

int32_t TMTNEdit::AA_ButtonWidth() const { return FButtons->ButtonWidth(); }

void TMTNEdit::SetAA_ButtonWidth(int32_t Value) {
  FButtons->SetButtonWidth(std::max(Value, 0));
  UpdateMargins();
}

SpinButtonOrientation TMTNEdit::AA_Orientation() const { return FButtons->Orientation(); }

void TMTNEdit::SetAA_Orientation(SpinButtonOrientation Value) {
  FButtons->SetOrientation(Value);
  UpdateMargins();
}

SpinButtonDirection TMTNEdit::AA_Direction() const { return FButtons->Direction(); }

void TMTNEdit::SetAA_Direction(SpinButtonDirection Value) { FButtons->SetDirection(Value); }

void TMTNEdit::SetAA_Show_Buttons(bool Value) {
  FButtonShow = Value;
  UpdateMargins();
}

void TMTNEdit::SetFlatButtonColor(TColor Value) {
  FFlatButtonColor = Value;
  Update_ButtonColor();
}

QToolButton* TMTNEdit::DownLeftButton() const { return FButtons->DownLeftButton(); }

QToolButton* TMTNEdit::UpRightButton() const { return FButtons->UpRightButton(); }

void TMTNEdit::Update_ButtonColor() {
  // Without focus or mouse the buttons take the edit's own background, including the ambiguous
  // colour, and blend in with it.
  const TColor c = (hasFocus() || FHot) ? FFlatButtonColor : Color();
  FButtons->SetButtonColor(platform::ColorToQColor(c));
}

void TMTNEdit::Update_Followers() {
  TMTCustomEdit::Update_Followers();
  if (FUnitLabel == nullptr) return;
  FUnitLabel->setVisible(!isHidden());
  FUnitLabel->setEnabled(isEnabled());
}

void TMTNEdit::UpdateMargins() {
  // Keeps the text clear of the strip: two buttons of 17 side by side need a margin of 36. The
  // result depends on button width, orientation, visibility, edit size and layout direction, so a
  // change of one of these must call this method again.
  const int side = FButtonShow ? FButtons->ControlWidth() + 2 : 2;
  const bool rtl = layoutDirection() == Qt::RightToLeft;
  setTextMargins(rtl ? side : 2, 0, rtl ? 2 : side, 0);
  FButtons->setVisible(FButtonShow);
  if (!FButtonShow) return;
  const int frame = style()->pixelMetric(QStyle::PM_DefaultFrameWidth, nullptr, this);
  const int inner = std::max(height() - 2 * frame, 0);
  const bool sideBySide = FButtons->Orientation() == SpinButtonOrientation::Horizontal;
  // Side by side, a height of 24 with a frame of 2 leaves 20 inside; the strip gets 17 and starts
  // at y = 3. Stacked buttons use the full inner height.
  const int h = sideBySide ? std::min(mtnedit_detail::kSideBySideButtonHeight, inner) : inner;
  const int w = FButtons->ControlWidth();
  FButtons->setGeometry(rtl ? frame : width() - frame - w, (height() - h) / 2, w, h);
}

// ---------------------------------------------------------------------------------------------------------------
// Writing and reading

bool TMTNEdit::SetNumber(const std::string& Text) {
  Clear_ErrorStr();
  if (!Ambiguous()) {
    setText(QString::fromStdString(Text));
    // Keeps the written text itself for Undo, unlike the overload for double, which keeps the text
    // that was there before.
    FUndoStr = Text;
    setModified(false);
  }
  return Ambiguous();
}

bool TMTNEdit::SetNumber(double Value) {
  Clear_ErrorStr();
  if (Ambiguous()) return true;
  // Must be read before setText replaces the text.
  FUndoStr = text().toStdString();
  // Zero becomes an empty text and counts as in range, even when the limits exclude 0.
  if (FNProp.BlankAsZero && Value == 0) {
    setText(QString());
    setModified(false);
    return true;
  }
  // A value outside the limits is still written; the result only tells the caller. NaN fails both
  // comparisons and gives False.
  const bool inRange = Value >= FNProp.MM.min && Value <= FNProp.MM.max;
  std::string t;
  if (FIsInteger) {
    t = std::isnan(Value) ? FloatToUnitStr(0, ut_SCI, false, Value)
                          : std::to_string(mtnedit_detail::RoundToInt32(Value));
  } else {
    t = FloatToUnitStr(FNProp.Deci, FNProp.UnitType, false, Value, false, true);
  }
  setText(QString::fromStdString(t));
  setModified(false);
  return inRange;
}

bool TMTNEdit::InterpretRealNumber(const std::string& Text, bool HideError, double& Value) {
  // True with Value untouched: the caller keeps its previous number when the edit stands for
  // several objects.
  if (Ambiguous()) return true;
  try {
    FError = if_Value;
    double v = Value;
    int32_t code = StrToFloat_Unit(Text, FNProp.UnitType, v);
    // "nan", "INF" and a unit factor that overflows read as numbers but are none.
    if (code == kUnitParseOk && !std::isfinite(v)) code = kUnitParseError;
    if (code == kUnitParseOk) {
      // Value is set before the range test, so an out-of-range number reaches the caller along
      // with False. With limits 0 to 10, "12" gives Value 12 and if_OverflowMax.
      Value = v;
      if (v >= FNProp.MM.min && v <= FNProp.MM.max) {
        HandleError(if_Value, "", HideError);
        return true;
      }
      HandleError(v > FNProp.MM.max ? if_OverflowMax : if_OverflowMin, "", HideError);
      return false;
    }
    if (code == kUnitParseEmpty) {
      if (FNProp.BlankAsZero) {
        Value = 0;
        HandleError(if_Value, "", HideError);
        return true;
      }
      HandleError(if_Blank, "", HideError);
      return false;
    }
    Value = 0;
    HandleError(if_Err, "", HideError);
    return false;
  } catch (...) {
    return false;
  }
}

bool TMTNEdit::GetNumber(double& Value, bool HideError) {
  // Stands outside the try block of InterpretRealNumber, so asking an integer edit for a real
  // number raises an exception instead of returning False.
  if (FIsInteger) throw EMTSystem(1317);
  // Works on a copy, so a failed read leaves the caller's Value alone.
  double v = Value;
  if (!InterpretRealNumber(text().toStdString(), HideError, v)) return false;
  Value = v;
  return true;
}

bool TMTNEdit::GetNumber(int32_t& Value, bool HideError) {
  if (!FIsInteger) throw EMTSystem(1330);
  if (Ambiguous()) return true;
  try {
    FError = if_Value;
    // The ambiguous case has already returned, so blank means an empty text here.
    if (IsBlank()) {
      if (FNProp.BlankAsZero) {
        Value = 0;
        HandleError(if_Value, "", HideError);
        return true;
      }
      HandleError(if_Blank, "", HideError);
      return false;
    }
    int32_t n = 0;
    if (!mtnedit_detail::ParseDecimalInt(Trim_White(text().toStdString()), n)) {
      HandleError(if_Err, "", HideError);
      return false;
    }
    // A 32-bit integer is exact as a double, so the comparison with the limits loses nothing.
    const double x = n;
    if (x > FNProp.MM.max || x < FNProp.MM.min) {
      HandleError(x > FNProp.MM.max ? if_OverflowMax : if_OverflowMin, "", HideError);
      return false;
    }
    Value = n;
    HandleError(if_Value, "", HideError);
    return true;
  } catch (...) {
    return false;
  }
}

bool TMTNEdit::GetNumber(uint8_t& Value, bool HideError) {
  int32_t v = Value;
  const bool ok = GetNumber(v, HideError);
  // A number of 300 that passes the limits gives Value 255 and the result False. After a failed
  // read v still holds the old Value, which is then written back unchanged.
  Value = static_cast<uint8_t>(std::clamp(v, 0, 255));
  return ok && v >= 0 && v <= 255;
}

double TMTNEdit::GetZahl() {
  double v = 0;
  // Blank, faulty and ambiguous edits give 0. Hiding the error holds back focus and dialog, but a
  // linked error panel still gets the text.
  return GetNumber(v, true) ? v : 0.0;
}

int32_t TMTNEdit::GetInteger() {
  int32_t v = 0;
  return GetNumber(v, true) ? v : 0;
}

std::string TMTNEdit::GetNumberStr() {
  // Needed because GetNumber returns True for an ambiguous edit and would leave 0 here, which
  // would be returned as a number.
  if (Ambiguous()) return {};
  if (FIsInteger) {
    int32_t v = 0;
    return GetNumber(v, true) ? std::to_string(v) : std::string();
  }
  double v = 0;
  return GetNumber(v, true) ? FloatToUnitStr(FNProp.Deci, FNProp.UnitType, true, v) : std::string();
}

int32_t TMTNEdit::GetSign() const {
  const std::string t = Trim_White(text().toStdString());
  // Looks at the first character only, so an unfinished "-" already counts as negative and a blank
  // text as positive.
  return !t.empty() && t.front() == '-' ? -1 : 1;
}

bool TMTNEdit::CanClose(bool HideError) {
  if (Ambiguous()) return true;
  if (FIsInteger) {
    // The number is discarded; the call serves for its check and its error report.
    int32_t v = 0;
    return GetNumber(v, HideError);
  }
  double v = 0;
  return GetNumber(v, HideError);
}

void TMTNEdit::Undo() {
  // Qt's own history comes first. Since setText empties that history, the text saved by SetNumber
  // is the step behind it.
  if (isUndoAvailable()) {
    undo();
    return;
  }
  if (FUndoStr.empty()) return;
  const std::string previous = FUndoStr;
  // Cleared before setText, so that it works once and a change handler that writes a number can
  // store a new undo text.
  FUndoStr.clear();
  setText(QString::fromStdString(previous));
}

// ---------------------------------------------------------------------------------------------------------------
// Limits, unit and ranges

void TMTNEdit::Set_Range(const TMinMaxRec& Range) { FNProp.MM = Range; }

// Whole limits go into the same double record, against which GetNumber compares. The current text
// is not checked again until it is read.
void TMTNEdit::Set_Range(const TMinMaxIntRec& Range) { FNProp.MM = MinMaxRec_Make(Range.min, Range.max); }

void TMTNEdit::Set_Range(double Min, double Max) { FNProp.MM = MinMaxRec_Make(Min, Max); }

void TMTNEdit::ChangeUnit(int32_t Decimals, TUnitTypes UnitType, double Min, double Max, double Value) {
  // Limits, decimals and unit come first, because SetNumber formats and tests the value with them.
  FNProp.MM = MinMaxRec_Make(Min, Max);
  FNProp.Deci = Decimals;
  SetAA_Units(UnitType);
  SetNumber(Value);
}

void TMTNEdit::ChangeUnit(const TWNPropRec& NumProp, double Value) {
  ChangeUnit(NumProp);
  SetNumber(Value);
}

void TMTNEdit::ChangeUnit(const std::string& Text, const TWNPropRec& NumProp) {
  ChangeUnit(NumProp);
  SetNumber(Text);
}

void TMTNEdit::ChangeUnit(const TWNPropRec& NumProp) {
  // Replaces the whole record, spin settings and BlankAsZero included; whether the edit is an
  // integer edit stays.
  FNProp = NumProp;
  Update_UnitLabel();
}

bool TMTNEdit::Check_Range(TMinMaxRec& Range, bool HideError) {
  FError = if_Value;
  Clear_ErrorStr();
  // Reversed ends are no error: 8 to 2 reaches the caller as 2 to 8.
  if (Range.max < Range.min) std::swap(Range.min, Range.max);
  if (Range.max == Range.min) {
    HandleError(if_RangeErr, std::string(Get_LibResString(SResRangeIsZero)), HideError);
    return false;
  }
  return true;
}

bool TMTNEdit::Check_Range_AxisType(TMinMaxRec& Range, TAxisTypes& AxisType, bool HideError) {
  // The axis test needs the range that Check_Range has put in order, and an empty range has
  // already been reported there.
  if (!Check_Range(Range, HideError)) return false;
  Fit_LogAxisTypeToRange(Range, AxisType);
  if (MinMaxRec_IsValidForAxis(Range, AxisType)) return true;
  HandleError(if_RangeErr, std::string(Get_LibResString(SResLogScaleZero)), HideError);
  return false;
}

void TMTNEdit::Setup_MarginUnits() {
  FNProp.MM.max = Convert_MarginUnit(DefaultMarginUnit, mu_Millimeter, 1000);
  // Lower limit, unit and decimals stay as they are; Assign_MarginUnits copies just the two fields
  // set here.
  FNProp.SpinLinStep = DefaultMarginUnit == mu_Inch ? 0.1 : 1.0;
}

void TMTNEdit::Assign_MarginUnits(const TMTNEdit& Other) {
  FNProp.MM.max = Other.FNProp.MM.max;
  FNProp.SpinLinStep = Other.FNProp.SpinLinStep;
}

// ---------------------------------------------------------------------------------------------------------------
// Spinning

bool TMTNEdit::SpinTheValue(int32_t Increment, bool BigStep, bool CallEvents) {
  if (Ambiguous()) return false;
  double value = 0;
  bool written = false;
  bool result = false;
  {
    // While the flag is set, Change holds back FOnChangeEx. The block ends before the events
    // below, so a text change made by one of those handlers is reported as an ordinary one again.
    const mtnedit_detail::SpinScope scope(FModifiedBySpin);
    written = FIsInteger ? Spin_IntegerRule(Increment, BigStep, value) : Spin_NumberRule(Increment, BigStep, value);
    if (written) result = SetNumber(value);
  }
  // Handlers run after the text is written, and only when SetNumber found the value in range.
  if (CallEvents && result) {
    if (FOnSpinValue) FOnSpinValue(this, value);
    if (FOnChangeEx) FOnChangeEx(this, true);
  }
  return result;
}

bool TMTNEdit::Spin_IntegerRule(int32_t Increment, bool BigStep, double& Value) {
  using mtnedit_detail::RoundToInt32;
  int64_t start = 0;
  if (IsBlank()) {
    // A blank edit starts at the step and then moves: with step 1 the first spin up gives 2.
    start = RoundToInt32(FNProp.SpinLinStep);
  } else {
    int32_t v = 0;
    if (GetNumber(v, true)) {
      // An overflow starts at the limit it broke: "150" with an upper limit of 100 spins down to
      // 99, and up it ends at 100.
      start = v;
    } else if (FError == if_OverflowMin) {
      start = RoundToInt32(FNProp.MM.min);
    } else if (FError == if_OverflowMax) {
      start = RoundToInt32(FNProp.MM.max);
    } else {
      // A text that is no number is not touched.
      return false;
    }
  }
  // The step is one whole number (ten for a big step), whatever the linear step holds: a step below 0.5 would
  // round to 0 and the edit would never move.
  const int64_t next = start + static_cast<int64_t>(Increment) * (BigStep ? 10 : 1);
  Value = static_cast<double>(
      mtnedit_detail::ClampToLimits(next, RoundToInt32(FNProp.MM.min), RoundToInt32(FNProp.MM.max)));
  return true;
}

bool TMTNEdit::Spin_NumberRule(int32_t Increment, bool BigStep, double& Value) {
  const bool logarithmic = FNProp.SpinType == sed_log;
  double v = 0;
  if (IsBlank()) {
    v = logarithmic ? FNProp.SpinLogMin : FNProp.SpinLinStep;
  } else {
    double x = 0;
    if (GetNumber(x, true)) {
      v = x;
    } else if (FError == if_OverflowMin) {
      v = FNProp.MM.min;
    } else if (FError == if_OverflowMax) {
      v = FNProp.MM.max;
    } else {
      return false;
    }
  }
  // The logarithm of zero has no finite value, so a start at practically zero is replaced.
  if (logarithmic && std::fabs(v) < 1e-100) v = FNProp.SpinLogMin;
  // The clamp can bring v back to 0; a logarithmic step then stays 0 and the value does not move.
  v = mtnedit_detail::ClampToLimits(v, FNProp.MM.min, FNProp.MM.max);
  const double sign = v > 0 ? 1.0 : (v < 0 ? -1.0 : 0.0);
  const double magnitude = std::fabs(v);
  double step = 0;
  if (!logarithmic) {
    step = FNProp.SpinLinStep * (BigStep ? 10 : 1);
  } else if (magnitude > 0) {
    // A thousandth (a hundredth) of the power of ten at or above the value.
    step = Pow10(Ceil_Tol(std::log10(magnitude))) * (BigStep ? 0.01 : 0.001);
  }
  // A zero step leaves the value as it is (with its sign).
  if (step != 0 && std::isfinite(step)) {
    // The value is first rounded to a multiple of the step, then moved. With linear step 1, 2.4
    // goes up to 3, and -2.6 becomes -3 and goes up to -2. Logarithmic, 47 lies below 100, so the
    // step is 0.1 and the result 47.1; a big step of 1 gives 48.
    const double r = std::round(magnitude / step);  // halves away from zero
    v = sign * step * r + Increment * step;
  }
  // The step may have passed a limit, so the result is clamped a second time.
  Value = mtnedit_detail::ClampToLimits(v, FNProp.MM.min, FNProp.MM.max);
  return true;
}

void TMTNEdit::RoundLogarithmical(bool BigStep, int32_t Increment, double& Value) const {
  if (FUseIECLog) {
    // A big step walks the coarse E12 series, a small one the finer E96 series. The other helper
    // takes the flag the other way round.
    Step_ESeriesValue(BigStep ? 12 : 96, Increment, Value);
  } else {
    Step_RoundSeriesValue(!BigStep, Increment, Value);
  }
}

// The clicked signal carries no modifiers, so the Ctrl key is asked for directly.
void TMTNEdit::UpClick() { SpinTheValue(1, IsCtrlDown(), true); }

void TMTNEdit::DownClick() { SpinTheValue(-1, IsCtrlDown(), true); }

bool TMTNEdit::Spin_Guarded(int32_t Increment, bool BigStep) {
  bool result = false;
  // An exception leaves result at False. Keys and wheel come through here, while the button clicks
  // are guarded where they are connected.
  Run_Guarded([&] { result = SpinTheValue(Increment, BigStep, true); });
  return result;
}

// ---------------------------------------------------------------------------------------------------------------
// Character filter and input

bool TMTNEdit::IsValidChar(char32_t C) const {
  // Ctrl+C, Ctrl+V and Ctrl+Z always pass; Backspace only while typing is allowed.
  if (C == 3 || C == 22 || C == 26) return true;
  if (!FEditorEnabled) return false;
  if (C == 8) return true;
  // Must precede the cast to char below: U+0147 would be cut down to "G" and accepted.
  if (C > 255) return false;
  if (C == U'+' || C == U'-' || (C >= U'0' && C <= U'9')) return true;
  // An integer edit takes signs and digits only. The filter looks at single characters; their
  // order is judged when the text is read.
  if (FIsInteger) return false;
  if (C == U'.') return true;
  const char c = static_cast<char>(C);
  if (std::string_view("EGMTekmnpu").find(c) != std::string_view::npos) return true;
  switch (FNProp.UnitType) {
    case ut_Distance:
    case ut_Area:
      return c == 'c' || c == 'i';
    case ut_Volume:
      return c == 'L' || c == 'c' || c == 'i';
    case ut_MechMass:
      return c == 'g';
    default:
      return false;
  }
}

void TMTNEdit::Refuse_Key(const QKeyEvent* event) {
  // Qt cannot ask for the Caps Lock state: an upper-case letter typed without Shift stands for it.
  const QString t = event->text();
  if (t.size() == 1 && t[0].isLetter() && t[0].isUpper() && !(event->modifiers() & Qt::ShiftModifier)) {
    Show_ErrorMsg("Please switch off Caps-Lock");
  } else {
    // Capitals that are valid, such as "M", do not get here; "K" typed with Caps Lock does and
    // brings the message above.
    QApplication::beep();
  }
}

void TMTNEdit::keyPressEvent(QKeyEvent* event) {
  const Qt::KeyboardModifiers mods = event->modifiers();
  const bool ctrl = mods.testFlag(Qt::ControlModifier);
  // The spin keys are handled before the test of FEditorEnabled, so an edit closed to typing can
  // still be spun.
  if (FButtonShow) {
    int32_t increment = 0;
    bool big = false;
    switch (event->key()) {
      case Qt::Key_PageUp:
        increment = 1;
        big = true;
        break;
      case Qt::Key_PageDown:
        increment = -1;
        big = true;
        break;
      case Qt::Key_Up:
        increment = 1;
        big = ctrl;
        break;
      case Qt::Key_Down:
        increment = -1;
        big = ctrl;
        break;
      default:
        break;
    }
    if (increment != 0) {
      Spin_Guarded(increment, big);
      event->accept();
      return;
    }
  }
  if (event->matches(QKeySequence::Undo)) {
    // Replaces QLineEdit's own undo, which knows nothing of the text saved by SetNumber.
    Undo();
    event->accept();
    return;
  }
  if (!FEditorEnabled) {
    if (event->matches(QKeySequence::Paste) || event->matches(QKeySequence::Cut)) {
      event->accept();
      return;
    }
    const bool erasing =
        event->key() == Qt::Key_Backspace || event->key() == Qt::Key_Delete ||
        event->matches(QKeySequence::DeleteEndOfLine) || event->matches(QKeySequence::DeleteStartOfWord) ||
        event->matches(QKeySequence::DeleteEndOfWord) || event->matches(QKeySequence::DeleteCompleteLine);
    if (erasing) {
      Refuse_Key(event);
      event->accept();
      return;
    }
  }
  // Typed text (Ctrl without Alt makes a shortcut, not text); AltGr text is filtered like any other.
  const QString text = event->text();
  // AltGr arrives as Ctrl plus Alt on Windows and does produce text, so it must not count as a
  // shortcut.
  const bool shortcut = ctrl && !mods.testFlag(Qt::AltModifier);
  if (!text.isEmpty() && !shortcut) {
    const QList<uint> codes = text.toUcs4();
    // Enter, Escape, Tab and Backspace carry control characters as text; they skip the filter and
    // go on to the base class.
    const bool printable = std::any_of(codes.begin(), codes.end(), [](uint c) { return c >= 32 && c != 127; });
    if (printable) {
      for (const uint c : codes) {
        if (!IsValidChar(static_cast<char32_t>(c))) {
          Refuse_Key(event);
          event->accept();
          return;
        }
      }
    }
  }
  // The base class handles Enter, F3 and F4 and passes the rest to QLineEdit.
  TMTCustomEdit::keyPressEvent(event);
}

void TMTNEdit::wheelEvent(QWheelEvent* event) {
  if (!FButtonShow) {
    TMTCustomEdit::wheelEvent(event);
    return;
  }
  const QPoint delta = event->angleDelta();
  // Qt can deliver a turn as a horizontal one, for example with Alt held, so x stands in when y is
  // 0.
  const int d = delta.y() != 0 ? delta.y() : delta.x();
  // Only the sign counts: an event with a delta of 240 moves one step, like one with 120.
  if (d != 0) Spin_Guarded(d > 0 ? 1 : -1, event->modifiers().testFlag(Qt::ControlModifier));
  event->accept();
}

void TMTNEdit::contextMenuEvent(QContextMenuEvent* event) {
  if (FEditorEnabled) {
    TMTCustomEdit::contextMenuEvent(event);
    return;
  }
  // createStandardContextMenu hands the menu over to the caller, so it is freed here.
  std::unique_ptr<QMenu> menu(createStandardContextMenu());
  for (QAction* action : menu->actions()) {
    const QString name = action->objectName();
    if (name == QLatin1String("edit-cut") || name == QLatin1String("edit-paste") ||
        name == QLatin1String("edit-delete")) {
      action->setEnabled(false);
    }
  }
  menu->exec(event->globalPos());
}

void TMTNEdit::resizeEvent(QResizeEvent* event) {
  TMTCustomEdit::resizeEvent(event);
  // The strip is in no layout and has to be moved by hand with the edge of the edit.
  UpdateMargins();
}

void TMTNEdit::focusInEvent(QFocusEvent* event) {
  TMTCustomEdit::focusInEvent(event);
  Update_ButtonColor();
}

void TMTNEdit::focusOutEvent(QFocusEvent* event) {
  TMTCustomEdit::focusOutEvent(event);
  Update_ButtonColor();
}

void TMTNEdit::enterEvent(QEnterEvent* event) {
  TMTCustomEdit::enterEvent(event);
  FHot = true;
  Update_ButtonColor();
}

void TMTNEdit::leaveEvent(QEvent* event) {
  TMTCustomEdit::leaveEvent(event);
  FHot = false;
  Update_ButtonColor();
}

void TMTNEdit::changeEvent(QEvent* event) {
  TMTCustomEdit::changeEvent(event);
  // SetAmbiguous changes the palette, so this event is what brings the new background to the
  // buttons.
  if (event->type() == QEvent::PaletteChange) Update_ButtonColor();
  if (event->type() == QEvent::LayoutDirectionChange) UpdateMargins();
}

void TMTNEdit::Change() {
  TMTCustomEdit::Change();
  // A number written by SetNumber also arrives here and raises the event with False; a spin raises
  // it itself with True.
  if (!FModifiedBySpin && FOnChangeEx) FOnChangeEx(this, false);
}

void TMTNEdit::ShowPropertyForm(const std::string& Message, int32_t X, int32_t Y) {
  const std::string text = Get_PropertyFormText(Message);
  const std::string title = Get_CaptionHeaderText();
  if (X == -1 || Y == -1) {
    // HandleError and the F3 message of the base get here through the virtual call. The two
    // openers order their arguments differently, and the strings among them could be swapped
    // unnoticed.
    Show_NumEditPropForm(this, FIsInteger, FNProp, title, Hint(), text);
  } else {
    Show_NumEditPropFormAt(this, QPoint(X, Y), FIsInteger, title, Hint(), text, FNProp);
  }
  Clear_ErrorStr();
}

// ---------------------------------------------------------------------------------------------------------------
// Spin helpers of the range dialogs

double Calc_SpinLinStep(const TMinMaxRec& Range) {
  const double larger = std::max(std::fabs(Range.min), std::fabs(Range.max));
  // Written as a negation so that NaN gives 1 as well, like a range of zeros.
  if (!(larger > 1e-100) || !std::isfinite(larger)) return 1;
  // A range of -20 to 50 has 50 as its larger end, the next power of ten is 100, and the step is
  // 0.1.
  return 0.001 * Pow10(Ceil_Tol(std::log10(larger)));
}

double Calc_SpinLogMin(const TMinMaxRec& Range) {
  const double a = std::fabs(Range.min);
  const double b = std::fabs(Range.max);
  // 10 to 1000 gives 0.01. With an end at zero the larger end decides: 0 to 50 gives 5e-8. If both
  // are zero, 1e-9 remains.
  double result = 0.001 * std::min(a, b);
  if (!(result >= 1e-100)) result = 1e-9 * std::max(a, b);
  if (!(result >= 1e-100)) result = 1e-9;
  return result;
}

// The added 1 keeps the ratio from falling below 1: 10 to 1000 gives 1.01.
double Calc_SpinLogMinRatio(const TMinMaxRec& Range) { return Calc_SpinLogMin(Range) + 1; }
