/*
 * Sends key clicks, menu triggers and direct calls through an action dispatcher and checks which
 * action runs, on which control and with what invocation data. The fixture shows an active window
 * with two line edits and a button, and tests register actions, move the focus, send input and
 * compare the log the probes append to. Focus picks the target, so it is set before the key or the
 * menu command. A scripted responder records message box requests, which lets a test count the
 * errors shown.
 */
#include "Actions.h"

#include <gtest/gtest.h>

#include <QLineEdit>
#include <QMenu>
#include <QMenuBar>
#include <QPushButton>
#include <QTest>
#include <QVBoxLayout>
#include <QWidget>

#include <stdexcept>
#include <string>
#include <vector>

#include "GuiTestApp.h"
#include "MessageBoxes.h"

namespace {

using platform::ActionDispatcher;
using platform::Invocation;
using platform::WAction;

// A made-up action that handles line edits, with a switch for its Enabled state, recording its runs.
class ProbeAction : public WAction {
 public:
  // The log is held by reference and must be alive whenever the action runs. The hint is built
  // from the raw caption, ampersand included: "&Paste" gives "&Paste hint".
  ProbeAction(const QString& caption, const QKeySequence& key, std::vector<std::string>& log)
      : WAction(caption, key, caption + " hint"), log_(log) {}
  // A null target gives false too, since qobject_cast passes null through.
  bool handlesTarget(QObject* target) const override { return qobject_cast<QLineEdit*>(target) != nullptr; }
  // The switch reaches the Enabled state only here, so a test that flips it sees the effect after
  // the next update of the action, not at once.
  void updateTarget(QObject* /*target*/) override { setEnabled(on); }
  void executeTarget(QObject* target, const Invocation& inv) override {
    // Thrown before the log and the last invocation are written, so a failed run leaves both as
    // they were.
    if (raise) throw std::runtime_error("probe failed");
    // Builds one entry per run, for example "&Paste tag 1 popup on edit". The popup part and the
    // target part drop out when they do not apply.
    log_.push_back(caption().toStdString() + " tag " + std::to_string(inv.tag) + (inv.fromPopup ? " popup" : "") +
                   (target != nullptr ? " on " + target->objectName().toStdString() : ""));
    lastInvocation = inv;
  }
  bool on = true;
  bool raise = false;
  Invocation lastInvocation;

 private:
  std::vector<std::string>& log_;
};

// A window with two line edits and a button, shown and active, with a dispatcher.
class ActionsTest : public ::testing::Test {
 protected:
  ActionsTest() {
    auto* layout = new QVBoxLayout(&window);
    // The object names end up in the log entries, so the expected strings in the tests depend on
    // them.
    edit.setObjectName("edit");
    other.setObjectName("other");
    button.setObjectName("button");
    layout->addWidget(&edit);
    layout->addWidget(&other);
    layout->addWidget(&button);
    window.resize(200, 120);
    window.show();
    window.activateWindow();
    // Qt reports a focus widget only for an active window, so every later focus check rests on
    // this wait.
    EXPECT_TRUE(QTest::qWaitForWindowActive(&window));
  }
  // The assertion leaves only this helper when it fails: the failure is recorded, but the calling
  // test carries on.
  void Focus(QWidget& w) {
    w.setFocus();
    QApplication::processEvents();
    ASSERT_EQ(QApplication::focusWidget(), &w);
  }

  // Declared first because members are built in order and a QWidget needs the application to
  // exist.
  QApplication& app = GuiTestApp();
  QWidget window;
  // The controls are members as well as children of the window. Being declared after it, they are
  // destroyed first and leave its child list, so the window does not delete them a second time.
  QLineEdit edit{&window};
  QLineEdit other{&window};
  QPushButton button{"OK", &window};
  ActionDispatcher dispatcher{&window};
  std::vector<std::string> log;
  platform::ScriptedResponder boxes;
  // Declared after the boxes it points to, so it is gone before they are.
  platform::ScopedDialogResponder responder{&boxes};
};

TEST_F(ActionsTest, OneKeyRunsTheFirstEnabledActionThatHandlesTheTargetAndQtSeesNoAmbiguity) {
  auto& first = dispatcher.emplace<ProbeAction>("First", QKeySequence("Ctrl+F2"), log);
  dispatcher.emplace<ProbeAction>("Second", QKeySequence("Ctrl+F2"), log);
  dispatcher.emplace<ProbeAction>("Third", QKeySequence("F7"), log);
  // Three actions but two different keys: the shared Ctrl+F2 counts once.
  ASSERT_EQ(dispatcher.registeredKeys().size(), 2u);

  // Static so that the message handler can reach it without a capture; a capturing lambda does not
  // convert to the plain function pointer Qt takes. It outlives the test, hence the clear.
  static std::vector<std::string> warnings;
  warnings.clear();
  const QtMessageHandler previous = qInstallMessageHandler(
      [](QtMsgType, const QMessageLogContext&, const QString& m) { warnings.push_back(m.toStdString()); });
  Focus(edit);
  QTest::keyClick(&edit, Qt::Key_F2, Qt::ControlModifier);
  // With the first action off, the same key falls through to the second in registration order.
  first.on = false;
  QTest::keyClick(&edit, Qt::Key_F2, Qt::ControlModifier);
  // The earlier handler is put back before the checks, so their own output is not collected.
  qInstallMessageHandler(previous);

  EXPECT_EQ(log, (std::vector<std::string>{"First tag 0 on edit", "Second tag 0 on edit"}));
  // The first letter is left out of the search so that both "Ambiguous" and "ambiguous" match.
  for (const std::string& w : warnings) EXPECT_EQ(w.find("mbiguous"), std::string::npos) << w;
}

TEST_F(ActionsTest, AKeyNoActionWantsStaysWithTheWidget) {
  auto& probe = dispatcher.emplace<ProbeAction>("Select", QKeySequence("Ctrl+A"), log);
  edit.setText("abc");
  Focus(edit);
  // Starts without a selection, so the text found selected below can only come from the key.
  edit.deselect();
  probe.on = false;  // disabled: the edit selects all itself
  QTest::keyClick(&edit, Qt::Key_A, Qt::ControlModifier);
  EXPECT_TRUE(log.empty());
  EXPECT_EQ(edit.selectedText(), "abc");

  edit.deselect();
  probe.on = true;  // enabled: the action takes the key, the edit does not see it
  QTest::keyClick(&edit, Qt::Key_A, Qt::ControlModifier);
  EXPECT_EQ(log, std::vector<std::string>{"Select tag 0 on edit"});
  EXPECT_TRUE(edit.selectedText().isEmpty());

  // A widget the action does not handle: nothing runs.
  Focus(button);
  QTest::keyClick(&button, Qt::Key_A, Qt::ControlModifier);
  // Still the one entry from the enabled run above.
  EXPECT_EQ(log.size(), 1u);
}

TEST_F(ActionsTest, AnExceptionOutOfACommandIsShownAndTheRunGoesOn) {
  auto& probe = dispatcher.emplace<ProbeAction>("Fail", QKeySequence("F7"), log);
  probe.raise = true;
  Focus(edit);
  QTest::keyClick(&edit, Qt::Key_F7);
  // The key click above raised one box and this direct call raises the second, which makes the two
  // requests. The result is false because the command threw.
  EXPECT_FALSE(dispatcher.execute(probe, &edit, Invocation{}));
  ASSERT_EQ(boxes.Requests().size(), 2u);
  EXPECT_EQ(boxes.Requests()[0].text, "probe failed");
  EXPECT_EQ(boxes.Requests()[0].kind, platform::MessageKind::Error);

  std::vector<std::string> reported;
  // A handler replaces the message box: the next failure lands in the vector, and the request
  // count stays at two.
  dispatcher.setErrorHandler([&](std::exception_ptr e) {
    try {
      std::rethrow_exception(e);
    } catch (const std::exception& x) {
      reported.push_back(x.what());
    }
  });
  QTest::keyClick(&edit, Qt::Key_F7);
  EXPECT_EQ(reported, std::vector<std::string>{"probe failed"});
  EXPECT_EQ(boxes.Requests().size(), 2u);
}

TEST_F(ActionsTest, ProxiesCarryTagTextAndNoShortcutAndPopupsKeepTheirTarget) {
  auto& probe = dispatcher.emplace<ProbeAction>("&Paste", QKeySequence("Ctrl+V"), log);
  QMenu popup;
  platform::ActionProxy* here = dispatcher.addProxy(popup, probe, 1);
  EXPECT_EQ(here->Tag(), 1);
  EXPECT_EQ(here->property("Tag").toInt(), 1);
  // The key appears as text after a tab, while the real shortcut stays empty; a shortcut on each
  // proxy would let Qt claim the key beside the dispatcher.
  EXPECT_EQ(here->text(), "&Paste\tCtrl+V");
  EXPECT_TRUE(here->shortcut().isEmpty());
  EXPECT_EQ(here->statusTip(), "&Paste hint");

  Focus(edit);
  dispatcher.popup(popup, QPoint(40, 30));
  // Whatever has the focus while the popup shows, its commands act on the control it was opened for.
  EXPECT_EQ(dispatcher.target(), &edit);
  // Moves the focus away on purpose: a target looked up afresh would now be the other edit.
  other.setFocus();
  EXPECT_EQ(dispatcher.target(), &edit);
  here->trigger();
  EXPECT_EQ(log, std::vector<std::string>{"&Paste tag 1 popup on edit"});
  EXPECT_EQ(probe.lastInvocation.popupPoint, QPoint(40, 30));
  popup.close();
  QApplication::processEvents();
  window.activateWindow();
  // Focus below asserts on the focus widget, so the window has to be active again after the popup.
  ASSERT_TRUE(QTest::qWaitForWindowActive(&window));

  // The same action from a window menu: no popup point.
  QMenuBar bar(&window);
  QMenu* edit_menu = bar.addMenu("&Edit");
  // Without a tag argument the proxy carries 0, as the log entry shows.
  platform::ActionProxy* main = dispatcher.addProxy(*edit_menu, probe);
  Focus(other);
  main->trigger();
  EXPECT_EQ(log.back(), "&Paste tag 0 on other");
  EXPECT_FALSE(probe.lastInvocation.fromPopup);
  EXPECT_EQ(probe.lastInvocation.popupPoint, QPoint(0, 0));

  // A proxy follows its action's Enabled state on update, and a disabled one does nothing.
  probe.on = false;
  dispatcher.update();
  EXPECT_FALSE(main->isEnabled());
  main->trigger();
  // The two entries are the popup run and the menu run; the trigger on the disabled proxy adds
  // none.
  EXPECT_EQ(log.size(), 2u);
  // An action no target handles is disabled.
  probe.on = true;
  Focus(button);
  dispatcher.update();
  EXPECT_FALSE(probe.enabled());
}

TEST_F(ActionsTest, BaseActionHandlesWidgetsAndFollowsTheirVisibility) {
  // An empty key sequence registers no key, which the last check of this test confirms.
  WAction& plain = dispatcher.emplace<WAction>("Plain", QKeySequence());
  EXPECT_TRUE(plain.handlesTarget(&edit));
  // The dispatcher serves as a target that is an object but not a widget.
  EXPECT_FALSE(plain.handlesTarget(&dispatcher));
  plain.updateTarget(&edit);
  EXPECT_TRUE(plain.enabled());
  edit.hide();
  plain.updateTarget(&edit);
  EXPECT_FALSE(plain.enabled());
  EXPECT_TRUE(dispatcher.registeredKeys().empty());
}

TEST_F(ActionsTest, CtrlReturnIsAlsoTheKeypadEnter) {
  dispatcher.emplace<ProbeAction>("Run", QKeySequence("Ctrl+Return"), log);
  // One action yields two keys, because Qt has separate codes for Return and the keypad's Enter.
  EXPECT_EQ(dispatcher.registeredKeys().size(), 2u);
  Focus(edit);
  // A keypad press carries the keypad modifier as well, which must not keep the key from matching.
  QTest::keyClick(&edit, Qt::Key_Enter, Qt::ControlModifier | Qt::KeypadModifier);
  QTest::keyClick(&edit, Qt::Key_Return, Qt::ControlModifier);
  EXPECT_EQ(log, (std::vector<std::string>{"Run tag 0 on edit", "Run tag 0 on edit"}));
}

}  // namespace
