/*
 * Checks the number edit: how text becomes a number and a number becomes text, how spinning
 * changes it, which typed characters it takes, and how ranges, units and layout behave. Reading,
 * writing, spinning and filtering are driven by case tables, where each case gets a new edit whose
 * properties are set before its text. An error shows up as pending text, in an error panel, or as
 * a form that the fixture collects. The last test draws a whole form and saves its picture.
 */
#include "MTNEdit.h"

#include <gtest/gtest.h>

#include <QClipboard>
#include <QGridLayout>
#include <QLabel>
#include <QTest>
#include <QToolButton>
#include <QVBoxLayout>
#include <QWheelEvent>

#include <cmath>
#include <string>
#include <vector>

#include "EditsTestSupport.h"

namespace {

// The number properties of one case.
struct NumSetup {
  // A case written as {} takes these defaults: a plain number from 0 to 1000 with linear steps of
  // 1, where a blank text is an error.
  TUnitTypes unit = ut_SCI;
  double min = 0;
  double max = 1000;
  int32_t decimals = 3;
  bool blankAsZero = false;
  bool isInteger = false;
  TSpinTypes spin = sed_lin;
  double linStep = 1;
  double logMin = 0.01;
};

// The table tests set the text after this call, so that it is read with the limits, unit and
// number kind of the case.
void Apply(TMTNEdit& edit, const NumSetup& s) {
  edit.SetAA_Units(s.unit);
  edit.Set_Range(s.min, s.max);
  edit.SetAA_Decimals(s.decimals);
  edit.SetAA_BlankAsZero(s.blankAsZero);
  edit.SetAA_IsInteger(s.isInteger);
  edit.SetAA_Spin(s.spin);
  edit.SetAA_SpinLinStep(s.linStep);
  edit.SetAA_SpinLogMin(s.logMin);
}

std::string TextOf(const QLineEdit& edit) { return edit.text().toStdString(); }

// Types each character as one key press carrying it as its text (QTest knows only ASCII keys).
void TypeText(QWidget* w, const QString& text) {
  for (const QChar ch : text) {
    // Qt key codes for letters are those of the upper-case ASCII letters, so 'c' is sent as Key_C
    // while the event text keeps the real case. A character from 128 up gets no code of its own
    // here and is carried by its text alone.
    const char16_t u = ch.toUpper().unicode();
    const int key = u < 128 ? static_cast<int>(u) : static_cast<int>(Qt::Key_unknown);
    // No Shift is reported even for upper-case letters, which is how Caps Lock looks to the
    // filter.
    QKeyEvent press(QEvent::KeyPress, key, Qt::NoModifier, QString(ch));
    QApplication::sendEvent(w, &press);
    QKeyEvent release(QEvent::KeyRelease, key, Qt::NoModifier, QString(ch));
    QApplication::sendEvent(w, &release);
  }
}

class NumEditTest : public EditsTest {};

// ---------------------------------------------------------------------------------------------------------------
// Reading

struct ReadCase {
  const char* name;
  NumSetup setup;
  const char* text;
  bool ok;
  double value;  // expected value; on failure the value keeps its sentinel
  TInputFieldTypes error;
  const char* errorStr;
};

TEST_F(NumEditTest, ReadsTextsAgainstUnitAndLimits) {
  // No case reads 7.25 from its text, so an untouched value is recognised. Cast to int32_t it
  // becomes 7, and there the ok flag tells the text "+7" from a failure.
  constexpr double kSentinel = 7.25;
  NumSetup dist;
  dist.unit = ut_Distance;
  NumSetup blankZero;
  blankZero.blankAsZero = true;
  NumSetup integer;
  integer.isInteger = true;
  NumSetup integerBlankZero = integer;
  integerBlankZero.blankAsZero = true;
  // Reaches below zero, so -2.5 is accepted; -INF is still refused as text and not as a number
  // below the minimum.
  NumSetup signedRange;
  signedRange.min = -10;
  signedRange.max = 10;
  NumSetup wide;
  wide.max = 1e4;
  // Prefixes and sub-units scale the number: 0.22k is 0.22 * 1000 = 220, and 500mm is 0.5 because
  // distances are held in metres. Limits matter only once the text has become a finite number of
  // the right kind, so 1e308k, which overflows a double, and 3000000000, which exceeds 2147483647,
  // are formatting errors although both also lie above the maximum.
  const std::vector<ReadCase> cases = {
      {"blank as zero", blankZero, "  ", true, 0, if_Value, ""},
      {"blank", {}, "", false, kSentinel, if_Blank, "Entry is missing "},
      {"above the maximum", {}, "2000", false, kSentinel, if_OverflowMax, "Entered values are out of range "},
      {"below the minimum", {}, "-5", false, kSentinel, if_OverflowMin, "Entered values are out of range "},
      {"exponent", wide, "1.5e3", true, 1500, if_Value, ""},
      {"SI prefix", {}, "0.22k", true, 220, if_Value, ""},
      {"comma as point", signedRange, "-2,5", true, -2.5, if_Value, ""},
      {"sub-unit", dist, "500mm", true, 0.5, if_Value, ""},
      {"not a number", {}, "abc", false, kSentinel, if_Err, "Formatting error "},
      {"nan", {}, "nan", false, kSentinel, if_Err, "Formatting error "},
      {"infinity", signedRange, "-INF", false, kSentinel, if_Err, "Formatting error "},
      {"overflowing exponent", {}, "1e400", false, kSentinel, if_Err, "Formatting error "},
      {"overflowing prefix", {}, "1e308k", false, kSentinel, if_Err, "Formatting error "},
      {"integer", integer, " 42 ", true, 42, if_Value, ""},
      {"integer with plus sign", integer, "+7", true, 7, if_Value, ""},
      {"integer blank as zero", integerBlankZero, "", true, 0, if_Value, ""},
      {"integer blank", integer, "", false, kSentinel, if_Blank, "Entry is missing "},
      {"integer with decimals", integer, "2.5", false, kSentinel, if_Err, "Formatting error "},
      {"integer beyond 32 bits", integer, "3000000000", false, kSentinel, if_Err, "Formatting error "},
      {"integer above the maximum", integer, "1001", false, kSentinel, if_OverflowMax,
       "Entered values are out of range "},
  };
  for (const ReadCase& c : cases) {
    SCOPED_TRACE(c.name);
    TMTNEdit edit;
    Apply(edit, c.setup);
    edit.setText(QString::fromLatin1(c.text));
    double value = kSentinel;
    bool ok = false;
    if (c.setup.isInteger) {
      int32_t n = static_cast<int32_t>(kSentinel);
      ok = edit.GetNumber(n, true);
      // Brings the integer result into the form the checks below share; a failure yields the
      // sentinel again instead of the truncated 7.
      value = ok ? n : kSentinel;
      EXPECT_EQ(n, ok ? static_cast<int32_t>(c.value) : static_cast<int32_t>(kSentinel));
    } else {
      ok = edit.GetNumber(value, true);
    }
    EXPECT_EQ(ok, c.ok);
    EXPECT_DOUBLE_EQ(value, c.value);
    EXPECT_EQ(edit.Error(), c.error);
    EXPECT_EQ(edit.ErrorStr(), c.errorStr);
    EXPECT_EQ(edit.CanClose(true), c.ok);
  }
  EXPECT_TRUE(closer.Forms().empty());
}

TEST_F(NumEditTest, WrongGetNumberFormIsAProgrammingError) {
  TMTNEdit number;
  TMTNEdit integer;
  integer.SetAA_IsInteger(true);
  double d = 0;
  int32_t n = 0;
  uint8_t b = 0;
  // EXPECT_THROW alone would not give access to the exception object, and its number is needed:
  // 1317 belongs to the double form on an integer edit, 1330 to the int32_t form on a number edit.
  try {
    integer.GetNumber(d, true);
    ADD_FAILURE() << "no exception";
  } catch (const EMTSystem& e) {
    EXPECT_EQ(e.LineNumber(), 1317);
  }
  try {
    number.GetNumber(n, true);
    ADD_FAILURE() << "no exception";
  } catch (const EMTSystem& e) {
    EXPECT_EQ(e.LineNumber(), 1330);
  }
  EXPECT_THROW(number.GetNumber(b, true), EMTSystem);
}

TEST_F(NumEditTest, ByteFormClampsAndFailsAbove255) {
  TMTNEdit edit;
  edit.SetAA_IsInteger(true);
  // The range reaches past 255, so 300 is within the limits and fails only for the size of a byte.
  edit.Set_Range(0, 1000);
  uint8_t b = 9;
  edit.setText(QStringLiteral("300"));
  EXPECT_FALSE(edit.GetNumber(b, true));
  // Too large a number still writes to the variable, clamped to 255, whereas unreadable text
  // leaves it as it was (200 below); the result must be checked before the byte is used.
  EXPECT_EQ(b, 255);
  edit.setText(QStringLiteral("200"));
  EXPECT_TRUE(edit.GetNumber(b, true));
  EXPECT_EQ(b, 200);
  edit.setText(QStringLiteral("x"));
  EXPECT_FALSE(edit.GetNumber(b, true));
  EXPECT_EQ(b, 200);
}

// A visible edit without an error panel reports through the property dialog, also for a pasted text that no
// filter saw.
TEST_F(NumEditTest, CanCloseShowsTheErrorInThePropertyDialog) {
  QWidget window;
  auto* edit = new TMTNEdit(&window);
  window.show();
  // The edit is still empty and blank does not count as zero, so this reports a missing entry.
  EXPECT_FALSE(edit->CanClose(false));
  ASSERT_EQ(closer.Forms().size(), 1u);
  EXPECT_TRUE(closer.Forms()[0].memo.startsWith(QStringLiteral("Entry is missing \n")));
  EXPECT_TRUE(edit->ErrorStr().empty()) << "the dialog consumed the pending text";

  QApplication::clipboard()->setText(QStringLiteral("nan"));
  QTest::keyClick(edit, Qt::Key_V, Qt::ControlModifier);
  EXPECT_EQ(TextOf(*edit), "nan");
  EXPECT_FALSE(edit->CanClose(false));
  ASSERT_EQ(closer.Forms().size(), 2u);
  EXPECT_TRUE(closer.Forms()[1].memo.startsWith(QStringLiteral("Formatting error \n")));
}

TEST_F(NumEditTest, ErrorPanelShowsTheTextInsteadOfTheDialog) {
  QWidget window;
  auto* layout = new QVBoxLayout(&window);
  auto* other = new QLineEdit(&window);
  auto* edit = new TMTNEdit(&window);
  auto* panel = new QLabel(&window);
  layout->addWidget(other);
  layout->addWidget(edit);
  layout->addWidget(panel);
  edit->SetAA_ErrMsgPanel(panel);
  window.show();
  // The focus starts elsewhere so that a move to the edit can be seen. window.focusWidget() names
  // the child chosen within the window and does not need the window to be active.
  other->setFocus();

  edit->setText(QStringLiteral("abc"));
  EXPECT_FALSE(edit->CanClose(true));
  EXPECT_EQ(panel->text().toStdString(), "Formatting error ");
  EXPECT_EQ(window.focusWidget(), other) << "the hide flag keeps the focus where it is";

  // Equal limits fail, and with a false hide flag the edit takes the focus; the panel still
  // replaces the form.
  TMinMaxRec range{5, 5};
  EXPECT_FALSE(edit->Check_Range(range, false));
  EXPECT_EQ(panel->text().toStdString(), "Range problem  --> Range is zero");
  EXPECT_EQ(window.focusWidget(), edit);
  EXPECT_TRUE(closer.Forms().empty());

  // Success does not clear the panel, so the old range message stays until something else is
  // written there.
  edit->Set_Range(0, 10);
  edit->setText(QStringLiteral("5"));
  EXPECT_TRUE(edit->CanClose(false));
  EXPECT_EQ(panel->text().toStdString(), "Range problem  --> Range is zero") << "a valid value leaves the panel";

  // The next failing check would write through the stored panel pointer, so the edit has to notice
  // the deletion.
  delete panel;
  edit->setText(QStringLiteral("abc"));
  EXPECT_FALSE(edit->CanClose(true)) << "a destroyed panel is forgotten";
}

TEST_F(NumEditTest, HideFlagWithoutPanelOpensNothing) {
  QWidget window;
  auto* edit = new TMTNEdit(&window);
  window.show();
  edit->setText(QStringLiteral("abc"));
  EXPECT_FALSE(edit->CanClose(true));
  EXPECT_FALSE(edit->IsValid());
  EXPECT_EQ(edit->ErrorStr(), "Formatting error ");
  EXPECT_TRUE(closer.Forms().empty());
}

// ---------------------------------------------------------------------------------------------------------------
// Writing

struct WriteCase {
  const char* name;
  NumSetup setup;
  double value;
  const char* text;
  bool result;
  const char* numberStr;
};

TEST_F(NumEditTest, WritesValuesAsText) {
  NumSetup blankZero;
  blankZero.blankAsZero = true;
  NumSetup integer;
  integer.isInteger = true;
  // Wider than 32 bits, so that 3e9 passes the limits and is cut only by the conversion, to
  // 2147483647; the lower end is -2147483647, one above the smallest int32_t.
  integer.min = -1e10;
  integer.max = 1e10;
  NumSetup freq;
  freq.unit = ut_Frequency;
  freq.max = 1e5;
  NumSetup dist;
  dist.unit = ut_Distance;
  // Halves go to the even neighbour (2.5 to 2, 3.5 to 4). A value outside the limits is still
  // written: 2500 against a maximum of 1000 shows "2.5e3", and only the result and the empty
  // NumberStr tell of it. For 1500 Hz the text holds the number and prefix, "1.5k", and NumberStr
  // adds the unit.
  const std::vector<WriteCase> cases = {
      {"zero with blank as zero", blankZero, 0, "", true, "0"},
      {"integer half to even down", integer, 2.5, "2", true, "2"},
      {"integer half to even up", integer, 3.5, "4", true, "4"},
      {"integer clamped", integer, 3e9, "2147483647", true, "2147483647"},
      {"integer clamped below", integer, -3e9, "-2147483647", true, "-2147483647"},
      {"outside the limits is written", {}, 2500, "2.5e3", false, ""},
      {"SI prefix without the unit", freq, 1500, "1.5k", true, "1.5 kHz"},
      {"plain distance", dist, 2, "2", true, "2 m"},
  };
  for (const WriteCase& c : cases) {
    SCOPED_TRACE(c.name);
    TMTNEdit edit;
    Apply(edit, c.setup);
    edit.setText(QStringLiteral("1"));
    edit.setModified(true);
    EXPECT_EQ(edit.SetNumber(c.value), c.result);
    EXPECT_EQ(TextOf(edit), c.text);
    EXPECT_FALSE(edit.isModified());
    EXPECT_EQ(edit.NumberStr(), c.numberStr);
  }
}

TEST_F(NumEditTest, UndoRestoresTheTextBeforeSetNumber) {
  TMTNEdit edit;
  edit.SetNumber(5.0);
  edit.SetNumber(7.0);
  // One earlier text is kept: the first call goes from 7 back to 5, the second finds nothing and
  // changes nothing.
  edit.Undo();
  EXPECT_EQ(TextOf(edit), "5");
  edit.Undo();
  EXPECT_EQ(TextOf(edit), "5") << "the kept text is used once";

  QTest::keyClicks(&edit, "1");
  EXPECT_EQ(TextOf(edit), "51");
  QTest::keyClick(&edit, Qt::Key_Z, Qt::ControlModifier);
  EXPECT_EQ(TextOf(edit), "5") << "typing is undone by the line edit";
}

// ---------------------------------------------------------------------------------------------------------------
// Spinning

struct SpinCase {
  const char* name;
  NumSetup setup;
  const char* start;
  // The sign gives the direction; big makes the step ten times as large, as 50 to 60 shows for a
  // step of 1.
  int32_t increment;
  bool big;
  const char* expected;
  bool result;
};

TEST_F(NumEditTest, SpinRules) {
  // A blank text counts as one linear step before it moves: 0.5 + 0.5 gives 1, and 0.5 - 0.5 gives
  // 0.
  NumSetup halfStep;
  halfStep.linStep = 0.5;
  NumSetup log;
  // The logarithmic step grows with the number: 250 moves by 1, while 100 still belongs to the
  // decade below and moves by 0.1 both up and down.
  log.spin = sed_log;
  NumSetup integer;
  integer.isInteger = true;
  // An integer edit cannot move by 0.2, so it moves by 1, or by 10 for a big step.
  integer.linStep = 0.2;
  NumSetup zeroStep;
  // With no step the value is written back unchanged, and the spin still counts as done.
  zeroStep.linStep = 0;
  zeroStep.min = -10;
  // -2.5 is no multiple of the step 1; it snaps to -3 first and then moves up to -2.
  NumSetup signedRange;
  signedRange.min = -10;
  // A number outside the limits is first brought to the nearer one, so 2000 stepped down gives
  // 1000 - 1 = 999, and -5 stepped up gives 0 + 1 = 1. A text that cannot be read is left alone
  // with a false result.
  const std::vector<SpinCase> cases = {
      {"blank starts at the linear step", halfStep, "", 1, false, "1", true},
      {"blank down", halfStep, "", -1, false, "0", true},
      {"above the maximum starts there", {}, "2000", -1, false, "999", true},
      {"above the maximum up stays", {}, "2000", 1, false, "1000", true},
      {"below the minimum starts there", {}, "-5", 1, false, "1", true},
      {"big linear step", {}, "50", 1, true, "60", true},
      {"snaps to the step before moving", signedRange, "-2.5", 1, false, "-2", true},
      {"zero step keeps the sign", zeroStep, "-5", 1, false, "-5", true},
      {"log step", log, "250", 1, false, "251", true},
      {"log big step", log, "250", 1, true, "260", true},
      {"log at a power of ten", log, "100", 1, false, "100.1", true},
      {"log down", log, "100", -1, false, "99.9", true},
      {"integer ignores a small linear step", integer, "5", 1, false, "6", true},
      {"integer big step", integer, "5", 1, true, "15", true},
      {"integer blank", integer, "", 1, false, "1", true},
      {"integer above the maximum", integer, "5000", -1, false, "999", true},
      {"invalid text does not spin", {}, "abc", 1, false, "abc", false},
      {"integer invalid text does not spin", integer, "1.5", 1, false, "1.5", false},
  };
  for (const SpinCase& c : cases) {
    SCOPED_TRACE(c.name);
    TMTNEdit edit;
    Apply(edit, c.setup);
    edit.setText(QString::fromLatin1(c.start));
    EXPECT_EQ(edit.SpinTheValue(c.increment, c.big, true), c.result);
    EXPECT_EQ(TextOf(edit), c.expected);
  }
}

TEST_F(NumEditTest, SpinEventsFollowInOrder) {
  TMTNEdit edit;
  edit.Set_Range(0, 100);
  std::vector<std::string> events;
  edit.SetAA_OnSpinValue([&](TObject* sender, double v) {
    EXPECT_EQ(sender, &edit);
    events.push_back("spin " + std::to_string(static_cast<int>(v)));
  });
  edit.SetAA_OnChangeEx([&](TObject*, bool bySpin) { events.push_back(bySpin ? "change spin" : "change"); });
  edit.setText(QStringLiteral("4"));
  events.clear();
  edit.SpinTheValue(1, false, true);
  EXPECT_EQ(events, (std::vector<std::string>{"spin 5", "change spin"}));
  events.clear();
  // The last argument decides whether the two events are raised.
  edit.SpinTheValue(1, false, false);
  EXPECT_TRUE(events.empty());
  QTest::keyClicks(&edit, "1");
  EXPECT_EQ(events, (std::vector<std::string>{"change"}));
}

enum class SpinInput { UpButton, DownButton, WheelUp, WheelDown, Key };

struct SpinInputCase {
  const char* name;
  SpinInput input;
  Qt::Key key;
  Qt::KeyboardModifiers modifiers;
  const char* expected;
};

// The modifier query below captures nothing and reads the held keys from here, so this is set
// before each input is sent.
Qt::KeyboardModifiers gHeldModifiers;

TEST_F(NumEditTest, ButtonsWheelAndKeysSpinAndAreConsumed) {
  const std::vector<SpinInputCase> cases = {
      {"up button", SpinInput::UpButton, Qt::Key_unknown, Qt::NoModifier, "51"},
      {"down button", SpinInput::DownButton, Qt::Key_unknown, Qt::NoModifier, "49"},
      {"up button with Ctrl", SpinInput::UpButton, Qt::Key_unknown, Qt::ControlModifier, "60"},
      {"wheel up", SpinInput::WheelUp, Qt::Key_unknown, Qt::NoModifier, "51"},
      {"wheel down", SpinInput::WheelDown, Qt::Key_unknown, Qt::NoModifier, "49"},
      {"wheel up with Ctrl", SpinInput::WheelUp, Qt::Key_unknown, Qt::ControlModifier, "60"},
      {"Page Up", SpinInput::Key, Qt::Key_PageUp, Qt::NoModifier, "60"},
      {"Page Down", SpinInput::Key, Qt::Key_PageDown, Qt::NoModifier, "40"},
      {"Up", SpinInput::Key, Qt::Key_Up, Qt::NoModifier, "51"},
      {"Down", SpinInput::Key, Qt::Key_Down, Qt::NoModifier, "49"},
      {"Ctrl+Up", SpinInput::Key, Qt::Key_Up, Qt::ControlModifier, "60"},
      {"Ctrl+Down", SpinInput::Key, Qt::Key_Down, Qt::ControlModifier, "40"},
  };
  // Hidden buttons switch off the wheel and the keys as well, so in the second pass the text has
  // to stay at 50.
  for (const bool shown : {true, false}) {
    for (const SpinInputCase& c : cases) {
      SCOPED_TRACE(std::string(c.name) + (shown ? "" : " without buttons"));
      QWidget window;
      auto* edit = new TMTNEdit(&window);
      edit->Set_Range(0, 1000);
      edit->SetAA_Show_Buttons(shown);
      edit->setText(QStringLiteral("50"));
      window.show();
      gHeldModifiers = c.modifiers;
      platform::Set_ModifierQuery([] { return gHeldModifiers; });
      bool accepted = false;
      switch (c.input) {
        case SpinInput::UpButton:
        case SpinInput::DownButton: {
          QToolButton* b = c.input == SpinInput::UpButton ? edit->UpRightButton() : edit->DownLeftButton();
          if (!shown) {
            EXPECT_FALSE(b->isVisible());
            continue;
          }
          QTest::mouseClick(b, Qt::LeftButton);
          accepted = true;
          break;
        }
        case SpinInput::WheelUp:
        case SpinInput::WheelDown: {
          // 120 is one notch of a common mouse wheel in Qt's eighths of a degree, that is 15
          // degrees.
          const int delta = c.input == SpinInput::WheelUp ? 120 : -120;
          QWheelEvent wheel(QPointF(5, 5), edit->mapToGlobal(QPointF(5, 5)), QPoint(), QPoint(0, delta), Qt::NoButton,
                            c.modifiers, Qt::NoScrollPhase, false);
          QApplication::sendEvent(edit, &wheel);
          accepted = wheel.isAccepted();
          break;
        }
        case SpinInput::Key: {
          QKeyEvent key(QEvent::KeyPress, c.key, c.modifiers);
          QApplication::sendEvent(edit, &key);
          accepted = key.isAccepted();
          break;
        }
      }
      EXPECT_EQ(TextOf(*edit), shown ? c.expected : "50");
      // An input event left unaccepted would go on to the parent widget, so spinning has to
      // consume it.
      if (shown) {
        EXPECT_TRUE(accepted);
      }
    }
  }
}

TEST_F(NumEditTest, AmbiguousEditIsValidAndDoesNotSpin) {
  TMTNEdit edit;
  edit.setText(QStringLiteral("abc"));
  edit.SetAmbiguous(true);
  // An ambiguous edit answers true without writing to the variable, so a caller has to fill it
  // beforehand. SetNumber likewise reports success and leaves the text alone.
  double v = 3.5;
  EXPECT_TRUE(edit.GetNumber(v, false));
  EXPECT_DOUBLE_EQ(v, 3.5) << "reads back the previous value";
  EXPECT_TRUE(edit.CanClose(false));
  EXPECT_TRUE(edit.SetNumber(12.0));
  EXPECT_EQ(TextOf(edit), "abc");
  EXPECT_FALSE(edit.SpinTheValue(1, false, true));
  EXPECT_EQ(TextOf(edit), "abc");
  EXPECT_EQ(edit.NumberStr(), "");
  EXPECT_TRUE(closer.Forms().empty());
}

// ---------------------------------------------------------------------------------------------------------------
// Character filter

struct FilterCase {
  const char* name;
  TUnitTypes unit;
  bool isInteger;
  bool editorEnabled;
  const char* typed;
  const char* expected;
};

TEST_F(NumEditTest, CharacterFilter) {
  // Each character is judged alone and not as part of a number, so "12-+5" gets through in an
  // integer edit. The unit widens the set: "cm" and "in" pass for a distance, while a plain number
  // keeps only the 5 of "5cgiL". A comma is refused when typed, although a text that already holds
  // one is read with it as the decimal point.
  const std::vector<FilterCase> cases = {
      {"letters outside the filter", ut_SCI, false, true, "acx", ""},
      {"exponent", ut_SCI, false, true, "1.5e3", "1.5e3"},
      {"prefix", ut_SCI, false, true, "2.2k", "2.2k"},
      {"prefix letters", ut_SCI, false, true, "EGMTekmnpu", "EGMTekmnpu"},
      {"no sub-units for plain numbers", ut_SCI, false, true, "5cgiL", "5"},
      {"distance sub-units", ut_Distance, false, true, "5cm6in", "5cm6in"},
      {"area sub-units", ut_Area, false, true, "5cm2", "5cm2"},
      {"volume litres", ut_Volume, false, true, "2L3ci", "2L3ci"},
      {"mass grams", ut_MechMass, false, true, "600g", "600g"},
      {"blanks and commas", ut_SCI, false, true, "1 ,5", "15"},
      {"above code 255", ut_SCI, false, true, "1\xE2\x82\xAC", "1"},
      {"integer digits and signs only", ut_SCI, true, true, "12a-+.5e", "12-+5"},
      {"editor disabled", ut_SCI, false, false, "12", ""},
  };
  for (const FilterCase& c : cases) {
    SCOPED_TRACE(c.name);
    TMTNEdit edit;
    edit.SetAA_Units(c.unit);
    edit.SetAA_IsInteger(c.isInteger);
    edit.SetAA_EditorEnabled(c.editorEnabled);
    TypeText(&edit, QString::fromUtf8(c.typed));
    EXPECT_EQ(TextOf(edit), c.expected);
  }
  // Refused lower-case letters and signs only beep; the refused "L" looks like Caps Lock.
  EXPECT_EQ(BoxTexts(), (std::vector<std::string>{"Please switch off Caps-Lock"}));
}

TEST_F(NumEditTest, RefusedUpperCaseLetterAsksToSwitchOffCapsLock) {
  TMTNEdit edit;
  // This A arrives without Shift and so looks like Caps Lock; the next one is typed with Shift and
  // adds no second box. E is accepted as a prefix or exponent letter.
  QTest::keyClicks(&edit, "A");
  QTest::keyClick(&edit, Qt::Key_A, Qt::ShiftModifier);
  QTest::keyClicks(&edit, "E");
  EXPECT_EQ(TextOf(edit), "E");
  EXPECT_EQ(BoxTexts(), (std::vector<std::string>{"Please switch off Caps-Lock"}));
}

TEST_F(NumEditTest, DisabledEditorTakesNoDeletionOrPaste) {
  TMTNEdit edit;
  edit.Set_Range(0, 100);
  edit.SetNumber(12.0);
  edit.SetAA_EditorEnabled(false);
  edit.setCursorPosition(2);
  QTest::keyClick(&edit, Qt::Key_Backspace);
  edit.setCursorPosition(0);
  QTest::keyClick(&edit, Qt::Key_Delete);
  QApplication::clipboard()->setText(QStringLiteral("99"));
  QTest::keyClick(&edit, Qt::Key_V, Qt::ControlModifier);
  edit.selectAll();
  QTest::keyClick(&edit, Qt::Key_X, Qt::ControlModifier);
  EXPECT_EQ(TextOf(edit), "12");
  edit.selectAll();
  QTest::keyClick(&edit, Qt::Key_C, Qt::ControlModifier);
  EXPECT_EQ(QApplication::clipboard()->text().toStdString(), "12") << "copy still works";
  EXPECT_TRUE(edit.SpinTheValue(1, false, true));
  EXPECT_EQ(TextOf(edit), "13") << "spinning still works";
}

// ---------------------------------------------------------------------------------------------------------------
// Ranges and spin helpers

TEST_F(NumEditTest, RangeChecks) {
  struct RangeCase {
    const char* name;
    TMinMaxRec range;
    TAxisTypes axis;
    bool ok;
    TMinMaxRec after;
    TAxisTypes axisAfter;
    const char* error;
  };
  // Reversed limits are swapped and accepted. On a logarithmic axis the sign of the limits picks
  // the type: -100 .. -1 turns dat_log into dat_lon, and 1 .. 100 turns dat_lon into dat_log. A
  // range across zero fails, yet its axis still changes to dat_lon.
  const std::vector<RangeCase> cases = {
      {"zero range", {5, 5}, dat_lin, false, {5, 5}, dat_lin, "Range problem  --> Range is zero"},
      {"swapped", {10, 1}, dat_lin, true, {1, 10}, dat_lin, ""},
      {"log through zero",
       {-1, 10},
       dat_log,
       false,
       {-1, 10},
       dat_lon,
       "Range problem  --> On log-scale numbers should not include zero "},
      {"log below zero", {-100, -1}, dat_log, true, {-100, -1}, dat_lon, ""},
      {"negative log above zero", {1, 100}, dat_lon, true, {1, 100}, dat_log, ""},
      {"octaves", {20, 20000}, dat_oct, true, {20, 20000}, dat_oct, ""},
  };
  for (const RangeCase& c : cases) {
    SCOPED_TRACE(c.name);
    TMTNEdit edit;
    TMinMaxRec r = c.range;
    TAxisTypes axis = c.axis;
    EXPECT_EQ(edit.Check_Range_AxisType(r, axis, true), c.ok);
    EXPECT_EQ(r, c.after);
    EXPECT_EQ(axis, c.axisAfter);
    EXPECT_EQ(edit.ErrorStr(), c.error);
    TMinMaxRec plain = c.range;
    // The check without an axis refuses only equal limits, so -1 .. 10 passes here though it fails
    // for a logarithmic axis.
    EXPECT_EQ(edit.Check_Range(plain, true), c.range.min != c.range.max);
  }
}

TEST_F(NumEditTest, SpinHelpersOfTheRangeDialogs) {
  struct HelperCase {
    TMinMaxRec range;
    double linStep;
    double logMin;
  };
  // The logarithmic minimum is a thousandth of the limit nearer to zero: 2 .. 500 gives 0.002, and
  // -0.02 .. 0.005 gives 5e-6. If that limit is zero, it is a billionth of the other one, 250
  // giving 2.5e-7; 0 .. 0 falls back to 1e-9.
  const std::vector<HelperCase> cases = {
      {{0, 250}, 1, 2.5e-7},        {{0, 0}, 1, 1e-9},     {{2, 500}, 1, 0.002}, {{0, 500}, 1, 5e-7},
      {{-0.02, 0.005}, 1e-4, 5e-6}, {{1, 1000}, 1, 0.001},
  };
  for (const HelperCase& c : cases) {
    SCOPED_TRACE(testing::Message() << c.range.min << " .. " << c.range.max);
    EXPECT_DOUBLE_EQ(Calc_SpinLinStep(c.range), c.linStep);
    EXPECT_DOUBLE_EQ(Calc_SpinLogMin(c.range), c.logMin);
    EXPECT_DOUBLE_EQ(Calc_SpinLogMinRatio(c.range), c.logMin + 1);
  }
}

TEST_F(NumEditTest, MarginUnitsSetLimitAndStep) {
  // Setup_MarginUnits depends on this global, so the test keeps the old value and puts it back at
  // the end for the tests that follow.
  const TMarginUnitTypes saved = DefaultMarginUnit;
  TMTNEdit mm;
  DefaultMarginUnit = mu_Millimeter;
  mm.Setup_MarginUnits();
  EXPECT_DOUBLE_EQ(mm.AA_MaxLimit(), 1000);
  EXPECT_DOUBLE_EQ(mm.AA_SpinLinStep(), 1);
  TMTNEdit inch;
  DefaultMarginUnit = mu_Inch;
  inch.Setup_MarginUnits();
  EXPECT_DOUBLE_EQ(inch.AA_MaxLimit(), 25400);
  EXPECT_DOUBLE_EQ(inch.AA_SpinLinStep(), 0.1);
  mm.Assign_MarginUnits(inch);
  EXPECT_DOUBLE_EQ(mm.AA_MaxLimit(), 25400);
  EXPECT_DOUBLE_EQ(mm.AA_SpinLinStep(), 0.1);
  DefaultMarginUnit = saved;
}

TEST_F(NumEditTest, UnitLabelAndPropertiesFollowTheRecord) {
  QWidget window;
  auto* unit = new QLabel(&window);
  auto* edit = new TMTNEdit(&window);
  edit->SetAA_UnitLabel(unit);
  window.show();
  // The text carries the number with its prefix and the label carries the bare unit, so 1000 Hz is
  // shown as 1k next to Hz.
  edit->ChangeUnit(2, ut_Frequency, 20, 20000, 1000);
  EXPECT_EQ(unit->text().toStdString(), "Hz");
  EXPECT_EQ(TextOf(*edit), "1k");
  TMTNEdit other;
  other.AssignNumProp(*edit);
  EXPECT_EQ(other.NumProp(), edit->NumProp());
  // A negative step is stored as its magnitude; the direction comes from the spin call.
  edit->SetAA_SpinLinStep(-0.5);
  EXPECT_DOUBLE_EQ(edit->AA_SpinLinStep(), 0.5);
  edit->hide();
  EXPECT_FALSE(unit->isVisible());
  edit->show();
  edit->setEnabled(false);
  EXPECT_TRUE(unit->isVisible());
  EXPECT_FALSE(unit->isEnabled());
}

TEST_F(NumEditTest, SpinButtonsSitInTheRightTextMargin) {
  QWidget window;
  auto* edit = new TMTNEdit(&window);
  edit->resize(120, 24);
  window.show();
  // The button rectangles are relative to their container, so they are moved into the edit's
  // coordinates before they are compared.
  const QRect down = edit->DownLeftButton()->geometry().translated(edit->Buttons()->pos());
  const QRect up = edit->UpRightButton()->geometry().translated(edit->Buttons()->pos());
  EXPECT_EQ(down.size(), QSize(17, 17));
  EXPECT_EQ(up.size(), QSize(17, 17));
  // QRect::right() is the last column inside the rectangle, so plus one means the buttons touch
  // without a gap.
  EXPECT_EQ(up.left(), down.right() + 1);
  EXPECT_LE(up.right(), edit->width() - 1);
  // Two buttons of 17 plus 2 make a right margin of 36; stacked vertically they need one width, 17
  // + 2 = 19.
  EXPECT_EQ(edit->textMargins(), QMargins(2, 0, 2 * 17 + 2, 0));
  EXPECT_TRUE(edit->UpRightButton()->autoRepeat());

  edit->SetAA_Orientation(SpinButtonOrientation::Vertical);
  EXPECT_EQ(edit->textMargins(), QMargins(2, 0, 17 + 2, 0));
  edit->SetAA_ButtonWidth(-4);
  EXPECT_EQ(edit->AA_ButtonWidth(), 0);
  edit->SetAA_Show_Buttons(false);
  EXPECT_EQ(edit->textMargins(), QMargins(2, 0, 2, 0));
  EXPECT_FALSE(edit->Buttons()->isVisible());
}

// The picture of a small form: a plain edit, a number edit with unit label and spin buttons, an ambiguous edit and
// an error panel showing an error.
TEST_F(NumEditTest, RendersTheTestForm) {
  QWidget form;
  form.setWindowTitle(QStringLiteral("Edits"));
  auto* grid = new QGridLayout(&form);
  auto* nameLabel = new QLabel(QStringLiteral("Name"), &form);
  auto* name = new TMTEdit(&form);
  name->setText(QStringLiteral("Column A"));
  name->SetAA_CaptionLabel(nameLabel);
  auto* heightLabel = new QLabel(QStringLiteral("Height"), &form);
  auto* height = new TMTNEdit(&form);
  auto* heightUnit = new QLabel(&form);
  height->SetAA_CaptionLabel(heightLabel);
  height->SetAA_UnitLabel(heightUnit);
  height->ChangeUnit(3, ut_Distance, 0, 50, 2.5);
  auto* tiltLabel = new QLabel(QStringLiteral("Tilt"), &form);
  auto* tilt = new TMTNEdit(&form);
  auto* tiltUnit = new QLabel(&form);
  tilt->SetAA_UnitLabel(tiltUnit);
  tilt->ChangeUnit(1, ut_Degree, -90, 90, 0);
  tilt->SetAA_Show_Buttons(false);
  // Comes after ChangeUnit, because an ambiguous edit takes no new number.
  tilt->SetAmbiguous(true);
  auto* levelLabel = new QLabel(QStringLiteral("Level"), &form);
  auto* level = new TMTNEdit(&form);
  level->ChangeUnit(1, ut_SCI, -20, 20, 6);
  auto* panel = new QLabel(&form);
  panel->setFrameShape(QFrame::Panel);
  panel->setFrameShadow(QFrame::Sunken);
  level->SetAA_ErrMsgPanel(panel);
  grid->addWidget(nameLabel, 0, 0);
  grid->addWidget(name, 0, 1);
  grid->addWidget(heightLabel, 1, 0);
  grid->addWidget(height, 1, 1);
  grid->addWidget(heightUnit, 1, 2);
  grid->addWidget(tiltLabel, 2, 0);
  grid->addWidget(tilt, 2, 1);
  grid->addWidget(tiltUnit, 2, 2);
  grid->addWidget(levelLabel, 3, 0);
  grid->addWidget(level, 3, 1);
  grid->addWidget(panel, 4, 0, 1, 3);
  form.resize(320, 170);
  form.show();
  // 35 lies above the maximum of 20, so the check fails and puts its text into the panel before
  // the picture is taken.
  level->setText(QStringLiteral("35"));
  EXPECT_FALSE(level->CanClose(true));

  const QImage image = form.grab().toImage();
  ASSERT_TRUE(image.save(ScreenshotFolder() + QStringLiteral("/edits_test_form.png")));
  // Inside the ambiguous edit, away from its text.
  const QPoint inside = tilt->geometry().topLeft() + QPoint(tilt->width() - 8, tilt->height() / 2);
  // The same colour as 0xFD, 0xFC, 0xD7. The point is in widget coordinates and pixelColor counts
  // image pixels, so the two agree at a device pixel ratio of 1.
  EXPECT_EQ(image.pixelColor(inside), QColor(253, 252, 215));
  EXPECT_EQ(panel->text().toStdString(), "Entered values are out of range ");
  EXPECT_EQ(heightUnit->text().toStdString(), "m");
}

}  // namespace
