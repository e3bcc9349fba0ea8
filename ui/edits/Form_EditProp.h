#pragma once

// The property dialog of input fields, "Properties of input field": a read-only text listing the field's title,
// a message (usually the input error), the long hint and, for numeric fields, the number format, the allowed
// range and how to type a value.  The edits open it on F3, on an input error without an error panel, or on
// request (TMTCustomEdit::ShowPropertyForm).

#include <QPlainTextEdit>
#include <QPoint>

#include <cstdint>
#include <string>

#include "W_HelpForm.h"
#include "W_Utils.h"

class QPushButton;

// Background of the dialog's text (red 248, green 245, blue 192).
inline constexpr TColor kEditPropMemoColor = 0xC0F5F8;

// The modal dialog.  Client area 470 x 252, a sizeable tool window, help context 2010.  The text `Memo` fills the
// client area (no frame, read-only, no wrap, an 8-pixel left margin); the buttons `Button_Ok` ("Ok", default) and
// `Button_Esc` ("Cancel") lie under it and only answer Enter and Escape.  A click into the text that selects
// nothing closes the dialog with Cancel; a selection keeps it open for copying.
class TForm_EditProp : public TForm_HelpBase {
  Q_OBJECT

 public:
  explicit TForm_EditProp(QWidget* Owner = nullptr);

  QPlainTextEdit* Memo = nullptr;
  QPushButton* Button_Ok = nullptr;
  QPushButton* Button_Esc = nullptr;

  // The fillers append lines to the memo (texts in UTF-8; "\r\n" inside a text starts a new line).  Each starts
  // with the common head, every block only for a non-empty text: the title, "------------------" and " "; the
  // message, " " and " "; "Parameter: " + the long part of the hint (after "|", or the whole hint), and " ".
  void Set_Params(const std::string& Message, const std::string& Hint, const std::string& Title);
  // The head, then the format line, the range line and how to enter a value of the number properties.
  void Set_NumParams_Float(const TWNPropRec& NumProp,
                           const std::string& Message,
                           const std::string& Title,
                           const std::string& Hint);
  // The head, then " ", "Range: min ... max" (whole numbers), " ", "Enter integer numbers such as 1, 2, 100, etc.".
  void Set_NumParams_Integer(const TWNPropRec& NumProp,
                             const std::string& Message,
                             const std::string& Title,
                             const std::string& Hint);

 protected:
  // Form_Resize: the memo fills the client area and keeps its left margin.
  void resizeEvent(QResizeEvent* event) override;

 private:
  // A click into the memo (after the mouse button went up): Cancel when it selected nothing.
  void MemoClick();
  void Add_Line(const std::string& Text);
  void Add_Head(const std::string& Title, const std::string& Message, const std::string& Hint);
};

// The four openers: the dialog is owned by Edit, filled, placed at Edit's bottom edge (Place_FormNextToControl
// mode 4) or at the screen point P (Place_FormAt), shown modally and freed.  They return the modal result
// (platform::mrOk or platform::mrCancel).  Hints are whole ("short|long"); the dialog shows the long part.
int32_t Show_EditPropForm(QWidget* Edit, const std::string& Message, const std::string& Hint, const std::string& Title);
int32_t Show_EditPropFormAt(
    QWidget* Edit, const QPoint& P, const std::string& Message, const std::string& Title, const std::string& Hint);
// Numeric fields: filled with Set_NumParams_Integer when IsInteger, else Set_NumParams_Float.
int32_t Show_NumEditPropForm(QWidget* Edit,
                             bool IsInteger,
                             const TWNPropRec& NumProp,
                             const std::string& Title,
                             const std::string& Hint,
                             const std::string& Message);
int32_t Show_NumEditPropFormAt(QWidget* Edit,
                               const QPoint& P,
                               bool IsInteger,
                               const std::string& Title,
                               const std::string& Hint,
                               const std::string& Message,
                               const TWNPropRec& NumProp);

// The name of a unit type in the format line ("Distance", "Mass mechanical", ...); "" for an ordinal outside
// the list.
std::string Get_EditPropUnitName(TUnitTypes UnitType);
