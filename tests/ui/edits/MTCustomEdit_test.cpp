/*
 * Checks what the plain edit and the number edit have in common: the ambiguous state, the property
 * form, the attached labels, the Enter key and the error titles. The tests send key events or call
 * setters, then read the edit back or look at the forms and message boxes the fixture has
 * collected. Forms stay in that collection until it is cleared, so expected counts add up within a
 * test.
 */
#include "MTCustomEdit.h"

#include <gtest/gtest.h>

#include <QDialog>
#include <QLabel>
#include <QPushButton>
#include <QTest>
#include <QVBoxLayout>

#include <string>
#include <vector>

#include "ColorCodec.h"
#include "EditsTestSupport.h"
#include "MTNEdit.h"

namespace {

class CustomEditTest : public EditsTest {};

TEST_F(CustomEditTest, AmbiguousStateColourAndTyping) {
  TMTEdit edit;
  EXPECT_EQ(edit.width(), 120);
  EXPECT_FALSE(edit.Ambiguous());
  EXPECT_EQ(edit.Color(), clWindow);
  edit.setText(QStringLiteral("1.5"));
  edit.SetAmbiguous(true);
  EXPECT_TRUE(edit.WasInitiallyAmbiguous());
  // The edit's own colour value holds red in its lowest byte: 0xD7FCFD means red FD, green FC,
  // blue D7, which the next check reads from the Qt palette in red, green, blue order.
  EXPECT_EQ(edit.Color(), 0xD7FCFD);
  EXPECT_EQ(edit.palette().color(QPalette::Base), QColor(0xFD, 0xFC, 0xD7));
  EXPECT_TRUE(edit.IsBlank()) << "an ambiguous text means nothing";
  // While the state is ambiguous the new text is dropped; once typing has ended the state, the
  // same call further down does replace the text and clears the modified flag.
  edit.SetTextAmbiguous("2");
  EXPECT_EQ(edit.text().toStdString(), "1.5");

  QTest::keyClicks(&edit, "7");
  EXPECT_FALSE(edit.Ambiguous());
  EXPECT_TRUE(edit.isModified());
  EXPECT_EQ(edit.Color(), clWindow);
  EXPECT_FALSE(edit.IsBlank());
  edit.SetTextAmbiguous("  ");
  EXPECT_TRUE(edit.IsBlank());
  EXPECT_FALSE(edit.isModified());
}

TEST_F(CustomEditTest, F4TogglesOnlyAfterTheEditWasAmbiguous) {
  TMTNEdit edit;
  QTest::keyClick(&edit, Qt::Key_F4);
  EXPECT_FALSE(edit.Ambiguous());
  edit.SetAmbiguous(true);
  QTest::keyClicks(&edit, "3");
  EXPECT_FALSE(edit.Ambiguous());
  // Typing ended the state but not the memory of it, and that memory lets F4 switch it on and off
  // again; the first F4 above had nothing to return to.
  QTest::keyClick(&edit, Qt::Key_F4);
  EXPECT_TRUE(edit.Ambiguous());
  QTest::keyClick(&edit, Qt::Key_F4);
  EXPECT_FALSE(edit.Ambiguous());
}

TEST_F(CustomEditTest, F3PostsTheMessageAndItsHandlerOpensTheDialog) {
  for (const bool numeric : {false, true}) {
    SCOPED_TRACE(numeric ? "number edit" : "plain edit");
    // Both passes share one fixture, so the form of the first pass must go before the second
    // expects exactly one.
    closer.Clear();
    std::unique_ptr<TMTCustomEdit> edit;
    if (numeric) {
      edit = std::make_unique<TMTNEdit>();
    } else {
      edit = std::make_unique<TMTEdit>();
    }
    edit->SetAmbiguous(true);
    QTest::keyClick(edit.get(), Qt::Key_F3);
    EXPECT_TRUE(closer.Forms().empty()) << "never opened inside key handling";
    // The key only posts a message; the form appears once the posted events are run here.
    Pump();
    ASSERT_EQ(closer.Forms().size(), 1u);
    EXPECT_TRUE(closer.Forms()[0].memo.startsWith(QStringLiteral(
        "This field is disregarded because of ambiguous data. Enter a value or press F4 to toggle state\n")));
  }
}

TEST_F(CustomEditTest, PropertyFormShowsMessageOrPendingError) {
  QWidget window;
  auto* header = new QLabel(QStringLiteral("Column"), &window);
  auto* caption = new QLabel(QStringLiteral("Height"), &window);
  auto* edit = new TMTEdit(&window);
  edit->SetAA_HeaderLabel(header);
  edit->SetAA_CaptionLabel(caption);
  // The hint splits at the bar: the part before it becomes the tool tip, the part after it the
  // "Parameter:" line of the form.
  edit->SetHint("Height|Mounting height of the column");
  window.show();
  EXPECT_EQ(edit->toolTip().toStdString(), "Height");
  // With no error panel and a false hide flag this opens the first form at once, which uses up the
  // pending text; the explicit message then makes the second.
  EXPECT_TRUE(edit->HandleError(if_Info, "Look here", false));
  edit->ShowPropertyForm("Explicit message", 100, 120);
  ASSERT_EQ(closer.Forms().size(), 2u);
  EXPECT_EQ(closer.Forms()[0].memo.toStdString(),
            "Column - Height\n------------------\n \nInfo --> Look here\n \n \n"
            "Parameter: Mounting height of the column\n ");
  EXPECT_TRUE(closer.Forms()[1].memo.contains(QStringLiteral("\nExplicit message\n")));
  EXPECT_EQ(closer.Forms()[1].position, QPoint(100, 120));
  EXPECT_TRUE(edit->ErrorStr().empty());
  EXPECT_EQ(caption->buddy(), edit);
}

TEST_F(CustomEditTest, CaptionHeaderText) {
  struct Case {
    const char* header;  // nullptr: no label
    const char* caption;
    const char* expected;
  };
  // An empty header counts like a missing one, so no stray " - " is put before the caption.
  const std::vector<Case> cases = {
      {"Header", "Caption", "Header - Caption"},
      {"Header", nullptr, "Header"},
      {nullptr, "Caption", "Caption"},
      {"", "Caption", "Caption"},
      {nullptr, nullptr, ""},
  };
  for (const Case& c : cases) {
    TMTEdit edit;
    QLabel header;
    QLabel caption;
    if (c.header != nullptr) {
      edit.SetAA_HeaderLabel(&header);
      edit.SetHeaderText(c.header);
    }
    if (c.caption != nullptr) {
      edit.SetAA_CaptionLabel(&caption);
      edit.SetCaptionText(c.caption);
    }
    EXPECT_EQ(edit.Get_CaptionHeaderText(), c.expected);
  }
  TMTEdit bare;
  bare.SetHeaderText("ignored");
  EXPECT_EQ(bare.HeaderText(), "");
}

TEST_F(CustomEditTest, LabelsFollowVisibleAndEnabledAndAreForgottenWhenFreed) {
  QWidget window;
  auto* caption = new QLabel(QStringLiteral("Caption"), &window);
  auto* header = new QLabel(QStringLiteral("Header"), &window);
  auto* edit = new TMTEdit(&window);
  edit->SetAA_CaptionLabel(caption);
  edit->SetAA_HeaderLabel(header);
  window.show();
  edit->setEnabled(false);
  EXPECT_FALSE(caption->isEnabled());
  EXPECT_FALSE(header->isEnabled());
  edit->hide();
  EXPECT_FALSE(caption->isVisible());
  edit->setEnabled(true);
  edit->show();
  EXPECT_TRUE(header->isVisible());
  EXPECT_TRUE(header->isEnabled());
  // The label dies before the edit that refers to it; the edit has to drop its pointer, and the
  // joined text shrinks to the header.
  delete caption;
  EXPECT_EQ(edit->AA_CaptionLabel(), nullptr);
  EXPECT_EQ(edit->Get_CaptionHeaderText(), "Header");
}

// Enter is consumed when the edit has a handler for it; otherwise it reaches the dialog's default button.
TEST_F(CustomEditTest, EnterRaisesOnReturnPressedAndIsConsumed) {
  for (const bool handled : {true, false}) {
    SCOPED_TRACE(handled ? "with handler" : "without handler");
    QDialog dialog;
    auto* layout = new QVBoxLayout(&dialog);
    auto* edit = new TMTNEdit(&dialog);
    auto* ok = new QPushButton(QStringLiteral("OK"), &dialog);
    layout->addWidget(edit);
    layout->addWidget(ok);
    ok->setDefault(true);
    QObject::connect(ok, &QPushButton::clicked, &dialog, &QDialog::accept);
    int calls = 0;
    if (handled) {
      edit->SetAA_OnReturnPressed([&](TObject* sender) {
        EXPECT_EQ(sender, static_cast<TObject*>(edit));
        ++calls;
      });
    }
    dialog.show();
    edit->setFocus();
    QTest::keyClick(edit, Qt::Key_Return);
    EXPECT_EQ(calls, handled ? 1 : 0);
    // A QDialog starts with the result 0, which equals Rejected, so this value shows that the
    // default button was not clicked.
    EXPECT_EQ(dialog.result(), handled ? QDialog::Rejected : QDialog::Accepted);
  }
}

TEST_F(CustomEditTest, ExceptionOfAHandlerBecomesAnErrorBox) {
  TMTEdit edit;
  // Qt does not support exceptions that leave an event handler, so the edit has to catch this one
  // and show its text.
  edit.SetAA_OnReturnPressed([](TObject*) { throw Exception("Handler failed"); });
  QTest::keyClick(&edit, Qt::Key_Return);
  EXPECT_EQ(BoxTexts(), (std::vector<std::string>{"Handler failed"}));
}

TEST_F(CustomEditTest, ErrorTitles) {
  // The trailing blanks belong to the text: followed by " --> ", a range problem reads "Range
  // problem  --> Range is zero", with two blanks.
  const std::vector<std::pair<TInputFieldTypes, std::string>> cases = {
      {if_Value, ""},
      {if_Range, ""},
      {if_List, ""},
      {if_Blank, "Entry is missing "},
      {if_Err, "Formatting error "},
      {if_OverflowMin, "Entered values are out of range "},
      {if_OverflowMax, "Entered values are out of range "},
      {if_RangeErr, "Range problem "},
      {if_Info, "Info"},
  };
  for (const auto& [kind, title] : cases) EXPECT_EQ(Get_InputFieldErrorTitle(kind), title);
  TMTEdit edit;
  edit.SetAmbiguous(true);
  EXPECT_FALSE(edit.HandleError(if_Err, "", true)) << "an ambiguous edit reports nothing";
  EXPECT_EQ(edit.ErrorStr(), "");
}

}  // namespace
