/*
 * Builds a small read-only pop-up that tells the user what an input field accepts: a heading, the
 * parameter name and, for numeric fields, format, range and entry examples. The free functions at
 * the end drive it: each creates a form on the stack, places it, fills the memo through one of the
 * Set_ methods and runs it modally. The text is appended line by line through Add_Line, so the
 * order of the calls is the order on screen and a second fill would add to the first. The result
 * only says how the form was closed; no value is edited here.
 */
#include "Form_EditProp.h"

#include <QMouseEvent>
#include <QPushButton>

#include <cmath>
#include <cstdint>
#include <functional>
#include <vector>

#include "ColorCodec.h"
#include "MessageBoxes.h"
#include "SystemPalette.h"
#include "W_Procs_Window.h"
#include "W_Strings.h"

namespace editprop_detail {

constexpr const char* kCaption = "Properties of input field";
constexpr int32_t kHelpContext = 2010;
constexpr int kClientWidth = 470;
constexpr int kClientHeight = 252;
constexpr int kMemoLeftMargin = 8;

constexpr const char* kIntegerHelp = "Enter integer numbers such as 1, 2, 100, etc.";

// The unit-type names of the format line by ordinal, as a comma list (quoted items keep their blanks).
constexpr const char* kUnitNames =
    R"(_A,_A,Distance,Area,Volume,Time,Frequency,Force,Pressure,Power,Voltage,Current,Level,Resistance,)"
    R"(Conductance,Capacitance,Inductance,"Mass mechanical",Percent,Degree,Velocity,Acceleration,)"
    R"("Compliance mechanical","Resistance mechanical","Mass acoustical","Compliance acoustical",)"
    R"("Resistance acoustical","Force factor piezo","Force factor e-dyn",Density,Viscosity,Mach,)"
    R"("Volume velocity","Power VA",Intensity,"Density electrical","Rigidity bending","Density areal",)"
    R"(Temperature,"Stiffness mechanical","Compliance specific","Resistance specific")";

// Toggles a quoted state at each quotation mark and splits at commas outside quotes; the marks
// themselves are dropped. For example, Force,"Power VA",Mach gives three items, the second being
// Power VA with its blank.
std::vector<std::string> Split_QuotedCommaList(std::string_view list) {
  std::vector<std::string> items;
  std::string item;
  bool quoted = false;
  for (const char c : list) {
    if (c == '"') {
      quoted = !quoted;
    } else if (c == ',' && !quoted) {
      items.push_back(item);
      item.clear();
    } else {
      item.push_back(c);
    }
  }
  // The last item has no comma behind it, so it is stored here. An empty list therefore gives one
  // empty item, not none.
  items.push_back(item);
  return items;
}

// A limit as a whole number (halves to even); limits beyond the 64-bit range keep their general form.
std::string RoundedLimitText(double x) {
  // The bound 9e18 lies just below the largest 64-bit integer (about 9.22e18), so the rounded
  // value fits. Infinity and NaN fail the first test and take the general form as well.
  if (std::isfinite(x) && std::fabs(x) < 9e18) return std::to_string(Round_HalfEven(x));
  return FloatToStr_General(x, 15);
}

// Also used by the float variant when Deci is negative, so both show whole limits alike: 0.5 and
// 2.5 become "Range: 0 ... 2".
std::string IntegerRangeLine(const TMinMaxRec& mm) {
  return "Range: " + RoundedLimitText(mm.min) + " ... " + RoundedLimitText(mm.max);
}

// The memo, with its viewport margins reachable for the left text margin, and a click notice that comes after
// the memo has handled the button going up (so a selection made by dragging is already there).
class EditPropMemo : public QPlainTextEdit {
 public:
  using QPlainTextEdit::QPlainTextEdit;
  using QPlainTextEdit::setViewportMargins;

  // May stay empty; the release handler tests it before the call.
  std::function<void()> onClick;

 protected:
  void mouseReleaseEvent(QMouseEvent* event) override {
    QPlainTextEdit::mouseReleaseEvent(event);
    if (event->button() == Qt::LeftButton && onClick) onClick();
  }
};

// Enter arrives as accept and gives mrOk; a click into the memo, Escape or closing the window
// gives mrCancel.
int32_t ExecModal(TForm_EditProp& form) {
  return form.exec() == QDialog::Accepted ? platform::mrOk : platform::mrCancel;
}

}  // namespace editprop_detail

// The ordinal of the unit type is the index into the name list, so kUnitNames must keep the order
// of the enumeration: index 2 gives Distance, index 3 Area. The list is split once, on the first
// call. An ordinal beyond the list gives an empty string.
std::string Get_EditPropUnitName(TUnitTypes UnitType) {
  static const std::vector<std::string> names = editprop_detail::Split_QuotedCommaList(editprop_detail::kUnitNames);
  const auto i = static_cast<std::size_t>(UnitType);
  return i < names.size() ? names[i] : std::string();
}

TForm_EditProp::TForm_EditProp(QWidget* Owner) : TForm_HelpBase(Owner, Qt::Tool) {
  using namespace editprop_detail;
  setObjectName(QStringLiteral("Form_EditProp"));
  setWindowTitle(QString::fromLatin1(kCaption));
  SetHelpContext(kHelpContext);

  // The buttons are there for Enter and Escape only; the memo covers them.
  Button_Ok = new QPushButton(QStringLiteral("Ok"), this);
  Button_Ok->setObjectName(QStringLiteral("Button_Ok"));
  Button_Ok->setDefault(true);
  Button_Ok->setFocusPolicy(Qt::NoFocus);
  connect(Button_Ok, &QPushButton::clicked, this, &QDialog::accept);
  Button_Esc = new QPushButton(QStringLiteral("Cancel"), this);
  Button_Esc->setObjectName(QStringLiteral("Button_Esc"));
  // Without this, a push button in a dialog is auto-default and could compete with Ok for the
  // Enter key.
  Button_Esc->setAutoDefault(false);
  Button_Esc->setFocusPolicy(Qt::NoFocus);
  connect(Button_Esc, &QPushButton::clicked, this, &QDialog::reject);

  auto* memo = new EditPropMemo(this);
  memo->onClick = [this] { MemoClick(); };
  Memo = memo;
  Memo->setObjectName(QStringLiteral("Memo"));
  Memo->setReadOnly(true);
  Memo->setFrameShape(QFrame::NoFrame);
  Memo->setLineWrapMode(QPlainTextEdit::NoWrap);
  QPalette pal = Memo->palette();
  const QColor back = platform::ColorToQColor(kEditPropMemoColor);
  // Base colours the text area and Window the strip that the left viewport margin leaves free, so
  // both get the same colour and the margin does not show as a band.
  pal.setColor(QPalette::Base, back);
  pal.setColor(QPalette::Window, back);
  Memo->setPalette(pal);
  Memo->setAutoFillBackground(true);
  Memo->raise();
  Memo->setFocus();

  // Must follow the creation of the memo, because resizeEvent uses Memo without a null test.
  resize(kClientWidth, kClientHeight);
}

void TForm_EditProp::resizeEvent(QResizeEvent* event) {
  TForm_HelpBase::resizeEvent(event);
  Memo->setGeometry(rect());
  // The cast holds because the constructor makes Memo an EditPropMemo, the class that makes the
  // protected setViewportMargins callable from here.
  static_cast<editprop_detail::EditPropMemo*>(Memo)->setViewportMargins(editprop_detail::kMemoLeftMargin, 0, 0, 0);
}

// A plain click closes the form, while a drag that selected text leaves it open so that the
// selection can be copied.
void TForm_EditProp::MemoClick() {
  if (!Memo->textCursor().hasSelection()) reject();
}

void TForm_EditProp::Add_Line(const std::string& Text) {
  // A "\r\n" inside a text starts a new line, as the memo's line list has always taken it.
  std::size_t start = 0;
  while (true) {
    const std::size_t end = Text.find("\r\n", start);
    // The last piece passes npos as its length and so takes the rest of the text. "a\r\nb" appends
    // two lines; an empty text appends one empty line.
    Memo->appendPlainText(QString::fromStdString(Text.substr(start, end == std::string::npos ? end : end - start)));
    if (end == std::string::npos) break;
    start = end + 2;
  }
}

// Each part that is empty is left out together with its spacing lines, so the first line shown
// depends on what the caller supplies.
void TForm_EditProp::Add_Head(const std::string& Title, const std::string& Message, const std::string& Hint) {
  if (!Title.empty()) {
    Add_Line(Title);
    Add_Line("------------------");
    Add_Line(" ");
  }
  if (!Message.empty()) {
    Add_Line(Message);
    Add_Line(" ");
    Add_Line(" ");
  }
  if (!Hint.empty()) {
    // A hint may hold a short and a long form divided by a bar; the part after the first bar is
    // shown. "Gain|Gain of stage" gives "Parameter: Gain of stage", and a hint without a bar is
    // shown whole.
    const std::size_t bar = Hint.find('|');
    Add_Line("Parameter: " + (bar == std::string::npos ? Hint : Hint.substr(bar + 1)));
    Add_Line(" ");
  }
}

// The hint comes before the title here, but after it in the two numeric variants. All are strings,
// so the compiler does not notice a swap.
void TForm_EditProp::Set_Params(const std::string& Message, const std::string& Hint, const std::string& Title) {
  Add_Head(Title, Message, Hint);
}

void TForm_EditProp::Set_NumParams_Integer(const TWNPropRec& NumProp,
                                           const std::string& Message,
                                           const std::string& Title,
                                           const std::string& Hint) {
  Add_Head(Title, Message, Hint);
  Add_Line(" ");
  Add_Line(editprop_detail::IntegerRangeLine(NumProp.MM));
  Add_Line(" ");
  Add_Line(editprop_detail::kIntegerHelp);
}

void TForm_EditProp::Set_NumParams_Float(const TWNPropRec& NumProp,
                                         const std::string& Message,
                                         const std::string& Title,
                                         const std::string& Hint) {
  const std::string sci(kNumberFormatNameSCI);
  const std::string eng(kNumberFormatNameENG);
  Add_Head(Title, Message, Hint);

  // The unit type steers the format line, the range text and the closing help; Deci refines them.
  const TUnitTypes unit = NumProp.UnitType;
  if (unit == ut_SCI) {
    Add_Line(NumProp.Deci <= 0 ? std::string("Format: Integer") : "Format: " + sci);
  } else if (unit == ut_Eng) {
    Add_Line("Format: " + eng);
  } else {
    Add_Line("Format: " + Get_EditPropUnitName(unit) + ", " + Get_UnitLabel(unit, false, ubt_NoBracket, false));
  }
  Add_Line(" ");
  // A negative Deci selects whole-number limits without a unit, whatever the unit type is; zero
  // and above print the limits in the unit with that Deci.
  if (NumProp.Deci < 0) {
    Add_Line(editprop_detail::IntegerRangeLine(NumProp.MM));
  } else {
    Add_Line("Range: " + MinMaxToUnitStr(NumProp.MM, NumProp.Deci, unit, false, true));
  }
  Add_Line(" ");

  // Begins with a line break, so Add_Line puts the format names on lines below the sentence they
  // are appended to.
  const std::string floatHelp = "\r\n" + sci + "\r\n" + eng;
  if (unit == ut_SCI && NumProp.Deci == 0) {
    Add_Line(editprop_detail::kIntegerHelp);
  } else if (unit == ut_SCI || unit == ut_Eng) {
    Add_Line("Enter floating point numbers such as:" + floatHelp);
  } else if (unit == ut_Distance) {
    Add_Line(
        "Enter distance with unit or sub-unit such as:\r\n   0.6m, 60cm, 600mm, 6um, or inches 6in.\r\nDefault unit is "
        "meter: " +
        sci);
  } else if (unit == ut_Area) {
    Add_Line(
        "Enter area with unit or sub-unit such as:\r\n   0.6m2, 60cm2, 600mm2, 6um2, or square inches "
        "6in2.\r\nDefault unit is square meter: " +
        sci);
  } else if (unit == ut_Volume) {
    Add_Line(
        "Enter volume with unit or sub-unit such as:\r\n   0.6m3, 60cm3, 600mm3, 6um3, or cubic inches "
        "6in3.\r\nDefault unit is cubic meter: " +
        sci);
  } else if (unit == ut_MechMass) {
    Add_Line("Enter mass with unit or sub-unit such as:\r\n   0.6kg, 600g, 6mg, 6ug.\r\nDefault unit is kilogram: " +
             sci);
  } else {
    Add_Line("Enter floating point numbers without the unit such as:" + floatHelp);
  }
}

int32_t Show_EditPropForm(QWidget* Edit,
                          const std::string& Message,
                          const std::string& Hint,
                          const std::string& Title) {
  TForm_EditProp form(Edit);
  // Placement can come before the text, since the constructor has set the form's size and filling
  // the memo does not change it.
  Place_FormNextToControl(Edit, &form, 4);
  form.Set_Params(Message, Hint, Title);
  return editprop_detail::ExecModal(form);
}

int32_t Show_EditPropFormAt(
    QWidget* Edit, const QPoint& P, const std::string& Message, const std::string& Title, const std::string& Hint) {
  TForm_EditProp form(Edit);
  Place_FormAt(P, &form, false);
  form.Set_Params(Message, Hint, Title);
  return editprop_detail::ExecModal(form);
}

namespace editprop_detail {

// Takes title, hint, message but hands them on as message, title, hint, the order of the
// Set_NumParams methods. Both numeric entry points go through here, so the reordering is done in
// one place.
void FillNumeric(TForm_EditProp& form,
                 bool isInteger,
                 const TWNPropRec& numProp,
                 const std::string& title,
                 const std::string& hint,
                 const std::string& message) {
  if (isInteger) {
    form.Set_NumParams_Integer(numProp, message, title, hint);
  } else {
    form.Set_NumParams_Float(numProp, message, title, hint);
  }
}

}  // namespace editprop_detail

int32_t Show_NumEditPropForm(QWidget* Edit,
                             bool IsInteger,
                             const TWNPropRec& NumProp,
                             const std::string& Title,
                             const std::string& Hint,
                             const std::string& Message) {
  TForm_EditProp form(Edit);
  Place_FormNextToControl(Edit, &form, 4);
  editprop_detail::FillNumeric(form, IsInteger, NumProp, Title, Hint, Message);
  return editprop_detail::ExecModal(form);
}

// NumProp stands last here, whereas Show_NumEditPropForm takes it right after IsInteger; the texts
// keep the same order in both.
int32_t Show_NumEditPropFormAt(QWidget* Edit,
                               const QPoint& P,
                               bool IsInteger,
                               const std::string& Title,
                               const std::string& Hint,
                               const std::string& Message,
                               const TWNPropRec& NumProp) {
  TForm_EditProp form(Edit);
  Place_FormAt(P, &form, false);
  editprop_detail::FillNumeric(form, IsInteger, NumProp, Title, Hint, Message);
  return editprop_detail::ExecModal(form);
}
