/*
 * Checks the property dialog of the input fields: how its memo text is put together, where it
 * opens and how it closes. Some tests fill a TForm_EditProp directly and read its memo. Others go
 * through the Show functions, which block in a modal loop until the fixture's closer records the
 * dialog and rejects it; what the dialog showed is then read from the closer's record.
 */
#include "Form_EditProp.h"

#include <gtest/gtest.h>

#include <QLabel>
#include <QMouseEvent>
#include <QPushButton>
#include <QTest>

#include <string>
#include <vector>

#include "EditsTestSupport.h"
#include "MTNEdit.h"

namespace {

class EditPropTest : public EditsTest {};

// The limits are in the base unit: a maximum of 20000 with ut_Frequency is shown as 20 kHz. Fields
// not set here keep their defaults.
TWNPropRec NumProp(TUnitTypes unit, int32_t decimals, double min, double max) {
  TWNPropRec r;
  r.UnitType = unit;
  r.Deci = decimals;
  r.MM = {min, max};
  return r;
}

// Both texts serve twice: as the format line of a field of that kind and as input help of the
// floating-point fields.
const std::string kSci = "SCI  (1.6e-6, 1.6e-3, 1.6, 1.6e3, 1.6e6,..)";
const std::string kEng = "ENG  (1.6u, 1.6m, 1.6, 1.6k, 1.6M,..)";

TEST_F(EditPropTest, DialogLooksAsDesigned) {
  TMTEdit edit;
  // This call returns because the closer cancels the dialog, hence mrCancel.
  EXPECT_EQ(Show_EditPropForm(&edit, "", "", ""), platform::mrCancel);
  ASSERT_EQ(closer.Forms().size(), 1u);
  const SeenPropertyForm& seen = closer.Forms()[0];
  EXPECT_EQ(seen.caption.toStdString(), "Properties of input field");
  EXPECT_EQ(seen.clientSize, QSize(470, 252));
  EXPECT_EQ(seen.memoBackground, QColor(248, 245, 192));
  EXPECT_EQ(seen.wrap, QPlainTextEdit::NoWrap);
  EXPECT_EQ(seen.memoLeftMargin, 8);
  EXPECT_EQ(seen.helpContext, 2010);
  EXPECT_TRUE(seen.memo.isEmpty()) << "a plain edit without labels, message and hint";
}

// The lines each filler appends, after the common head.
TEST_F(EditPropTest, FillersListFormatRangeAndInputHelp) {
  struct Case {
    const char* name;
    bool isInteger;
    TWNPropRec prop;
    std::vector<std::string> lines;
  };
  // The texts for the head are empty, so these lines are the whole memo. With ut_SCI the decimals
  // choose the wording: 2 gives the SCI format, 0 gives Integer with the integer help, and -1
  // gives Integer with the floating-point help. Frequency keeps its unit format even with 0
  // decimals. The integer filler writes no format line, and its limits round half to even, so 0.5
  // and 2.5 become 0 and 2.
  const std::vector<Case> cases = {
      {"integer field",
       true,
       NumProp(ut_SCI, 0, 1, 100),
       {" ", "Range: 1 ... 100", " ", "Enter integer numbers such as 1, 2, 100, etc."}},
      {"integer limits round half to even",
       true,
       NumProp(ut_SCI, 0, 0.5, 2.5),
       {" ", "Range: 0 ... 2", " ", "Enter integer numbers such as 1, 2, 100, etc."}},
      {"distance",
       false,
       NumProp(ut_Distance, 3, 2, 50),
       {"Format: Distance, m", " ", "Range: 2 m ... 50 m", " ", "Enter distance with unit or sub-unit such as:",
        "   0.6m, 60cm, 600mm, 6um, or inches 6in.", "Default unit is meter: " + kSci}},
      {"area",
       false,
       NumProp(ut_Area, 2, 1, 10),
       {"Format: Area, m2", " ", "Range: 1 m2 ... 10 m2", " ", "Enter area with unit or sub-unit such as:",
        "   0.6m2, 60cm2, 600mm2, 6um2, or square inches 6in2.", "Default unit is square meter: " + kSci}},
      {"volume",
       false,
       NumProp(ut_Volume, 2, 1, 10),
       {"Format: Volume, m3", " ", "Range: 1 m3 ... 10 m3", " ", "Enter volume with unit or sub-unit such as:",
        "   0.6m3, 60cm3, 600mm3, 6um3, or cubic inches 6in3.", "Default unit is cubic meter: " + kSci}},
      {"mass",
       false,
       NumProp(ut_MechMass, 2, 1, 10),
       {"Format: Mass mechanical, kg", " ", "Range: 1 kg ... 10 kg", " ",
        "Enter mass with unit or sub-unit such as:", "   0.6kg, 600g, 6mg, 6ug.", "Default unit is kilogram: " + kSci}},
      {"engineering",
       false,
       NumProp(ut_Eng, 1, -5, 5),
       {"Format: " + kEng, " ", "Range: -5  ... 5 ", " ", "Enter floating point numbers such as:", kSci, kEng}},
      {"scientific",
       false,
       NumProp(ut_SCI, 2, 1, 2),
       {"Format: " + kSci, " ", "Range: 1 ... 2", " ", "Enter floating point numbers such as:", kSci, kEng}},
      {"scientific without decimals",
       false,
       NumProp(ut_SCI, 0, 1, 2),
       {"Format: Integer", " ", "Range: 1 ... 2", " ", "Enter integer numbers such as 1, 2, 100, etc."}},
      {"negative decimals",
       false,
       NumProp(ut_SCI, -1, 0.4, 99.6),
       {"Format: Integer", " ", "Range: 0 ... 100", " ", "Enter floating point numbers such as:", kSci, kEng}},
      {"other unit",
       false,
       NumProp(ut_Frequency, 0, 20, 20000),
       {"Format: Frequency, Hz", " ", "Range: 20 Hz ... 20 kHz", " ",
        "Enter floating point numbers without the unit such as:", kSci, kEng}},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    // A new form for each row, so that no text of the row before can remain in the memo.
    TForm_EditProp form;
    if (c.isInteger) {
      form.Set_NumParams_Integer(c.prop, "", "", "");
    } else {
      form.Set_NumParams_Float(c.prop, "", "", "");
    }
    std::vector<std::string> lines;
    for (const QString& line : form.Memo->toPlainText().split(QLatin1Char('\n'))) lines.push_back(line.toStdString());
    EXPECT_EQ(lines, c.lines);
  }
}

TEST_F(EditPropTest, HeadBlocksAppearOnlyForTheirTexts) {
  TForm_EditProp form;
  form.Set_Params("Formatting error ", "Short|Long part", "");
  // Of a hint with a bar the part behind it is shown, otherwise the whole hint. The message is
  // followed by two lines of one blank, the title by a dash line and one such line, the parameter
  // by one; an empty text adds no lines.
  EXPECT_EQ(form.Memo->toPlainText().toStdString(), "Formatting error \n \n \nParameter: Long part\n ");
  TForm_EditProp titled;
  titled.Set_Params("", "Whole hint", "Title");
  EXPECT_EQ(titled.Memo->toPlainText().toStdString(), "Title\n------------------\n \nParameter: Whole hint\n ");
}

TEST_F(EditPropTest, UnitNamesFollowTheUnitOrdinals) {
  EXPECT_EQ(Get_EditPropUnitName(ut_Distance), "Distance");
  EXPECT_EQ(Get_EditPropUnitName(ut_Prozent), "Percent");
  EXPECT_EQ(Get_EditPropUnitName(ut_ForceFactor), "Force factor e-dyn");
  EXPECT_EQ(Get_EditPropUnitName(ut_SpecificResistance), "Resistance specific");
  // Count lies past the last unit, and such an ordinal must give an empty name.
  EXPECT_EQ(Get_EditPropUnitName(static_cast<TUnitTypes>(EnumTraits<TUnitTypes>::Count)), "");
}

TEST_F(EditPropTest, ClickWithoutSelectionClosesWithCancel) {
  TForm_EditProp form;
  form.Set_Params("A message long enough to select a part of it", "", "");
  form.show();
  QWidget* viewport = form.Memo->viewport();
  const QPoint from(20, 8);
  const QPoint to(140, 8);
  QTest::mousePress(viewport, Qt::LeftButton, Qt::NoModifier, from);
  // Built by hand so that it carries the left button as held during the move; without that the
  // memo would see no drag and select nothing.
  QMouseEvent move(QEvent::MouseMove, QPointF(to), viewport->mapToGlobal(QPointF(to)), Qt::NoButton, Qt::LeftButton,
                   Qt::NoModifier);
  QApplication::sendEvent(viewport, &move);
  QTest::mouseRelease(viewport, Qt::LeftButton, Qt::NoModifier, to);
  EXPECT_TRUE(form.Memo->textCursor().hasSelection());
  EXPECT_TRUE(form.isVisible()) << "a selection keeps the dialog open for copying";

  // The click drops the selection made before, and a click that leaves nothing selected closes the
  // dialog.
  QTest::mouseClick(viewport, Qt::LeftButton, Qt::NoModifier, from);
  EXPECT_FALSE(form.isVisible());
  EXPECT_EQ(form.result(), QDialog::Rejected);
}

TEST_F(EditPropTest, EnterAcceptsAndEscapeCancels) {
  for (const auto& [key, result] :
       {std::pair{Qt::Key_Return, QDialog::Accepted}, {Qt::Key_Escape, QDialog::Rejected}}) {
    TForm_EditProp form;
    form.Set_Params("Text", "", "");
    form.show();
    // The keys are sent to the memo, so they must work on the dialog even while the text field has
    // the focus.
    QTest::keyClick(form.Memo, key);
    EXPECT_FALSE(form.isVisible());
    EXPECT_EQ(form.result(), result);
    EXPECT_FALSE(form.Button_Ok->focusPolicy() & Qt::TabFocus);
    EXPECT_FALSE(form.Button_Esc->focusPolicy() & Qt::TabFocus);
  }
}

TEST_F(EditPropTest, OpenersPlaceTheDialog) {
  QWidget window;
  window.move(50, 40);
  auto* edit = new TMTNEdit(&window);
  edit->move(10, 20);
  window.show();
  // Each call blocks until the closer rejects the dialog, so the records stand in the order of the
  // calls. The flag chooses the filler: true gives the integer text, false the text with a format
  // line.
  Show_NumEditPropForm(edit, true, NumProp(ut_SCI, 0, 1, 100), "Title", "", "");
  Show_NumEditPropFormAt(edit, QPoint(200, 150), false, "", "", "", NumProp(ut_Eng, 2, 0, 1));
  Show_EditPropFormAt(edit, QPoint(120, 90), "Message", "", "");
  ASSERT_EQ(closer.Forms().size(), 3u);
  // Without a given point the dialog opens at the field's lower left corner; its top lies on the
  // field's last pixel row, hence height - 1.
  EXPECT_EQ(closer.Forms()[0].position, edit->mapToGlobal(QPoint(0, edit->height() - 1)));
  EXPECT_TRUE(closer.Forms()[0].memo.endsWith(QStringLiteral("Enter integer numbers such as 1, 2, 100, etc.")));
  EXPECT_EQ(closer.Forms()[1].position, QPoint(200, 150));
  EXPECT_TRUE(closer.Forms()[1].memo.startsWith(QString::fromStdString("Format: " + kEng)));
  EXPECT_EQ(closer.Forms()[2].position, QPoint(120, 90));
  EXPECT_EQ(closer.Forms()[2].memo.toStdString(), "Message\n \n ");
}

// The picture of the dialog of a distance field, as F3 opens it.
TEST_F(EditPropTest, RendersTheDistanceFieldDialog) {
  QWidget window;
  auto* caption = new QLabel(QStringLiteral("Mounting height"), &window);
  auto* edit = new TMTNEdit(&window);
  edit->move(0, 30);
  edit->SetAA_CaptionLabel(caption);
  edit->SetHint("Height|Height of the column's lowest edge above the floor");
  edit->ChangeUnit(3, ut_Distance, 0.5, 20, 2.5);
  window.show();
  QImage picture;
  // The closer calls the inspector before it rejects the form, so the grab still catches the open
  // dialog.
  closer.SetInspector([&](TForm_EditProp& form) { picture = form.grab().toImage(); });
  QTest::keyClick(edit, Qt::Key_F3);
  Pump();
  ASSERT_EQ(closer.Forms().size(), 1u);
  ASSERT_FALSE(picture.isNull());
  ASSERT_TRUE(picture.save(ScreenshotFolder() + QStringLiteral("/edit_properties_distance.png")));
  EXPECT_EQ(picture.size(), QSize(470, 252));
  EXPECT_EQ(picture.pixelColor(465, 245), QColor(248, 245, 192));
  EXPECT_EQ(picture.pixelColor(2, 245), QColor(248, 245, 192)) << "the left margin has the memo's colour";
  EXPECT_TRUE(
      closer.Forms()[0].memo.startsWith(QStringLiteral("Mounting height\n------------------\n \n"
                                                       "Parameter: Height of the column's lowest edge")));
  // The limits 0.5 and 20 are given in meters; the lower one is shown with a sub-unit, as 500 mm.
  EXPECT_TRUE(closer.Forms()[0].memo.contains(QStringLiteral("\nRange: 500 mm ... 20 m\n")));
}

}  // namespace
