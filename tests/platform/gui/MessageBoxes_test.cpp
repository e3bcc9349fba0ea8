/*
 * Checks message boxes from request to modal result. Real boxes are answered by a click queued
 * before the blocking call; a scripted responder replaces the box in another test, so no window is
 * needed there. Create_MessageBox is also used by itself to look at the icon, the buttons and the
 * rendered picture without waiting for an answer.
 */
#include "MessageBoxes.h"

#include <gtest/gtest.h>

#include <QApplication>
#include <QMessageBox>
#include <QPushButton>
#include <QTimer>

#include "GuiTestApp.h"

namespace platform {
namespace {

class MessageBoxesTest : public ::testing::Test {
 protected:
  void SetUp() override { GuiTestApp(); }
};

// Clicks the button with `which` on the next modal message box, from the event loop of its exec.
void ClickOnNextBox(QMessageBox::StandardButton which, QString* seenText = nullptr, QString* seenTitle = nullptr) {
  // The lambda runs after this function has returned, so it copies the pointers; the strings they
  // point to must live until the box has closed.
  QTimer::singleShot(0, [=] {
    auto* box = qobject_cast<QMessageBox*>(QApplication::activeModalWidget());
    ASSERT_NE(box, nullptr);
    if (seenText) *seenText = box->text();
    if (seenTitle) *seenTitle = box->windowTitle();
    box->button(which)->click();
  });
}

TEST_F(MessageBoxesTest, RealBoxReturnsTheModalResultOfTheClickedButton) {
  struct Case {
    unsigned buttons;
    QMessageBox::StandardButton click;
    int result;
  };
  const Case cases[] = {
      {mbYes | mbNo | mbCancel, QMessageBox::Yes, mrYes},
      {mbYes | mbNo | mbCancel, QMessageBox::No, mrNo},
      {mbYes | mbNo | mbCancel, QMessageBox::Cancel, mrCancel},
      {mbOK | mbCancel, QMessageBox::Ok, mrOk},
      {mbOK, QMessageBox::Ok, mrOk},
  };
  for (const Case& c : cases) {
    QString text, title;
    // Must come before Show_MessageBox, which does not return until a button is clicked.
    ClickOnNextBox(c.click, &text, &title);
    EXPECT_EQ(Show_MessageBox({MessageKind::Confirmation, "Line 1\r\nLine 2", c.buttons}), c.result);
    // The CR LF pair of the request arrives in the box as a single line feed.
    EXPECT_EQ(text.toStdString(), "Line 1\nLine 2");
    EXPECT_EQ(title.toStdString(), "Confirm");
  }
}

TEST_F(MessageBoxesTest, ScriptedResponderAnswersAndRecords) {
  // One answer for three requests: the second and third fall back on their button sets, OK alone
  // giving mrOk and OK with Cancel giving mrCancel.
  ScriptedResponder responder({mrNo});
  {
    ScopedDialogResponder scope(&responder);
    EXPECT_EQ(Show_MessageBox({MessageKind::Warning, "first", mbYes | mbNo}), mrNo);
    EXPECT_EQ(Show_MessageBox({MessageKind::Error, "second", mbOK}), mrOk);  // script used up
    EXPECT_EQ(Show_MessageBox({MessageKind::Confirmation, "third", mbOK | mbCancel}), mrCancel);
  }
  // Requests answered by the fallback are recorded too, and the record can be read after the scope
  // has ended.
  ASSERT_EQ(responder.Requests().size(), 3u);
  EXPECT_EQ(responder.Requests()[0].text, "first");
  EXPECT_EQ(responder.Requests()[1].kind, MessageKind::Error);
  EXPECT_EQ(responder.Requests()[2].buttons, unsigned{mbOK | mbCancel});
}

TEST_F(MessageBoxesTest, CaptionsAndIconsFollowTheKind) {
  EXPECT_STREQ(CaptionOf(MessageKind::Warning), "Warning");
  EXPECT_STREQ(CaptionOf(MessageKind::Error), "Error");
  EXPECT_STREQ(CaptionOf(MessageKind::Information), "Information");
  // The caption differs from the name of the kind here: "Confirm", not "Confirmation".
  EXPECT_STREQ(CaptionOf(MessageKind::Confirmation), "Confirm");
  auto box = Create_MessageBox({MessageKind::Error, "x", mbOK});
  EXPECT_EQ(box->icon(), QMessageBox::Critical);
  EXPECT_EQ(box->standardButtons(), QMessageBox::StandardButtons(QMessageBox::Ok));
}

TEST_F(MessageBoxesTest, ScreenshotOfAWarningBox) {
  auto box =
      Create_MessageBox({MessageKind::Warning, "Save project?  To file:\r\n\r\n  demo.vtl", mbYes | mbNo | mbCancel});
  box->adjustSize();
  box->show();
  // Lets Qt lay out and paint the box before it is grabbed.
  QApplication::processEvents();
  const QPixmap shot = box->grab();
  EXPECT_GT(shot.width(), 100);
  EXPECT_GT(shot.height(), 50);
  EXPECT_TRUE(shot.save(ScreenshotFolder() + "/message_box_warning.png"));
}

}  // namespace
}  // namespace platform
