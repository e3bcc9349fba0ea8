/*
 * Checks the question asked before items are deleted: its text, its answers, the Ctrl shortcut
 * that skips it and the layout of its form. Confirm_DeleteItems blocks while its form is up, so a
 * test must schedule the answer on a timer before the call. The timer then fires inside the modal
 * loop, copies what the form shows into a SeenForm and clicks a button. The fixture injects the
 * modifier state, so keys really held cannot change the outcome.
 */
#include "W_ConfirmForm.h"

#include <gtest/gtest.h>

#include <QApplication>
#include <QCheckBox>
#include <QDialogButtonBox>
#include <QPlainTextEdit>
#include <QPushButton>
#include <QTimer>

#include "../../platform/gui/GuiTestApp.h"
#include "EscapeLatch.h"
#include "PrivateMessages.h"

namespace {

class ConfirmFormTest : public ::testing::Test {
 protected:
  void SetUp() override {
    GuiTestApp();
    platform::Set_ModifierQuery([] { return Qt::KeyboardModifiers(); });
  }
  void TearDown() override { platform::Set_ModifierQuery(nullptr); }
};

struct SeenForm {
  bool shown = false;
  QString caption;
  QString memo;
  // Starts as true so that the later EXPECT_FALSE passes only if the form was really inspected.
  bool checkVisible = true;
};

// Answers the next modal TForm_Confirm with the given button and records what it showed.
void AnswerNextConfirm(QDialogButtonBox::StandardButton which, SeenForm* seen) {
  // Captures by value because this function has returned before the lambda runs; the SeenForm
  // behind the pointer must outlive the modal call.
  QTimer::singleShot(0, [=] {
    auto* form = dynamic_cast<TForm_Confirm*>(QApplication::activeModalWidget());
    ASSERT_NE(form, nullptr);
    seen->shown = true;
    seen->caption = form->windowTitle();
    seen->memo = form->Memo->toPlainText();
    // isVisibleTo leaves the form's own visibility out and tells whether the box or a parent below
    // the form was hidden.
    seen->checkVisible = form->Check_NotAgain->isVisibleTo(form);
    form->DialogButtons->button(which)->click();
  });
}

TEST_F(ConfirmFormTest, AsksWithTheQuestionAboveTheItems) {
  SeenForm seen;
  AnswerNextConfirm(QDialogButtonBox::Ok, &seen);
  EXPECT_TRUE(Confirm_DeleteItems(nullptr, "Curve 1\nCurve 2"));
  EXPECT_TRUE(seen.shown);
  EXPECT_EQ(seen.caption.toStdString(), "Please confirm...");
  EXPECT_EQ(seen.memo.toStdString(), "Delete these item(s)?\nCurve 1\nCurve 2");
  EXPECT_FALSE(seen.checkVisible);

  SeenForm cancelled;
  AnswerNextConfirm(QDialogButtonBox::Cancel, &cancelled);
  EXPECT_FALSE(Confirm_DeleteItems(nullptr, "Marker"));
  EXPECT_TRUE(cancelled.shown);
}

TEST_F(ConfirmFormTest, CtrlHeldConfirmsAtOnce) {
  platform::Set_ModifierQuery([] { return Qt::KeyboardModifiers(Qt::ControlModifier); });
  bool formAppeared = false;
  QTimer guard;  // would close a form if one came up, so the test cannot hang
  QObject::connect(&guard, &QTimer::timeout, [&] {
    if (auto* w = QApplication::activeModalWidget()) {
      formAppeared = true;
      w->close();
    }
  });
  // Fires every 10 ms, but only while an event loop runs, so without a form the handler is never
  // called.
  guard.start(10);
  EXPECT_TRUE(Confirm_DeleteItems(nullptr, "Curve 1"));
  guard.stop();
  EXPECT_FALSE(formAppeared);
}

TEST_F(ConfirmFormTest, LayoutAndScreenshot) {
  TForm_Confirm form;
  EXPECT_EQ(form.windowTitle().toStdString(), "Please confirm...");
  EXPECT_EQ(form.HelpContext(), 1090);
  EXPECT_EQ(form.size(), QSize(470, 264));
  EXPECT_EQ(form.font().pixelSize(), 13);
  EXPECT_TRUE(form.windowFlags().testFlag(Qt::Tool));
  EXPECT_TRUE(form.Memo->isReadOnly());
  EXPECT_EQ(form.Check_NotAgain->text().toStdString(), "&Do not show me again");
  EXPECT_EQ(form.DialogButtons->button(QDialogButtonBox::Help)->text().toStdString(), "&Help");
  EXPECT_EQ(form.DialogButtons->button(QDialogButtonBox::Cancel)->text().toStdString(), "Cancel");
  // Hides the checkbox as the delete question does, so the screenshot matches what the user sees
  // there.
  form.Panel_Checkbox->hide();
  form.Memo->setPlainText("Delete these item(s)?\nCurve \"SPL vs Venue\"\nMarker 1");
  form.show();
  // Lets pending layout and paint events run before the geometry is read.
  QApplication::processEvents();
  EXPECT_EQ(form.Memo->viewport()->geometry().left(), 4);
  const QPixmap shot = form.grab();
  EXPECT_EQ(shot.size(), QSize(470, 264));
  EXPECT_TRUE(shot.save(ScreenshotFolder() + "/confirm_delete_items.png"));
}

}  // namespace
