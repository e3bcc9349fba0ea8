#pragma once

// Shared set-up of the edit tests: the application with DejaVu Sans at 96 dpi (DejaVuTestApp.h), scripted message
// boxes, and a closer that answers every modal dialog the code under test opens and records what it showed.

#include <gtest/gtest.h>

#include <QApplication>
#include <QDialog>
#include <QFont>
#include <QFontDatabase>
#include <QPlainTextEdit>
#include <QScreen>
#include <QTimer>

#include <functional>
#include <string>
#include <vector>

#include "DejaVuTestApp.h"
#include "EscapeLatch.h"
#include "FormPlacement.h"
#include "Form_EditProp.h"
#include "MessageBoxes.h"

// What one modal property dialog showed when the closer met it.
struct SeenPropertyForm {
  QString caption;
  QString memo;  // lines joined by '\n'
  QSize clientSize;
  QPoint position;  // top-left corner on the screen
  QColor memoBackground;
  int memoLeftMargin = -1;
  QPlainTextEdit::LineWrapMode wrap = QPlainTextEdit::WidgetWidth;
  int32_t helpContext = 0;
};

// Answers every modal dialog that opens while it exists: a TForm_EditProp is recorded (and handed to the optional
// inspector, e.g. to render it), then closed with Cancel; any other modal dialog is counted and rejected.  It
// polls QApplication::activeModalWidget() every millisecond of a running event loop.
class ModalCloser {
 public:
  ModalCloser() {
    timer_.setInterval(1);
    QObject::connect(&timer_, &QTimer::timeout, [this] { Poll(); });
    timer_.start();
  }

  void SetInspector(std::function<void(TForm_EditProp&)> inspector) { inspector_ = std::move(inspector); }
  const std::vector<SeenPropertyForm>& Forms() const { return forms_; }
  int OtherDialogs() const { return others_; }
  void Clear() {
    forms_.clear();
    others_ = 0;
  }

 private:
  void Poll() {
    QWidget* modal = QApplication::activeModalWidget();
    if (modal == nullptr) return;
    if (auto* form = dynamic_cast<TForm_EditProp*>(modal)) {
      SeenPropertyForm seen;
      seen.caption = form->windowTitle();
      seen.memo = form->Memo->toPlainText();
      seen.clientSize = form->size();
      seen.position = form->pos();
      seen.memoBackground = form->Memo->palette().color(QPalette::Base);
      seen.memoLeftMargin = form->Memo->viewport()->geometry().left();  // no frame: the margin
      seen.wrap = form->Memo->lineWrapMode();
      seen.helpContext = form->HelpContext();
      forms_.push_back(seen);
      if (inspector_) inspector_(*form);
      form->reject();
      return;
    }
    if (auto* dialog = qobject_cast<QDialog*>(modal)) {
      ++others_;
      dialog->reject();
    }
  }

  QTimer timer_;
  std::function<void(TForm_EditProp&)> inspector_;
  std::vector<SeenPropertyForm> forms_;
  int others_ = 0;
};

// Fixture base: the application, a scripted message-box responder, a closer for modal dialogs and a fixed
// "no modifier held" answer for the Ctrl queries of the spin buttons.
class EditsTest : public ::testing::Test {
  // Declared first: the application exists before the closer's timer starts.
  struct AppReady {
    AppReady() { DejaVuTestApp(); }
  } ready_;

 protected:
  EditsTest() : responder_(&boxes) {}
  void SetUp() override {
    platform::Set_ModifierQuery([] { return Qt::KeyboardModifiers(); });
  }
  void TearDown() override { platform::Set_ModifierQuery(nullptr); }

  // Lets queued events (posted messages, timers) run.
  static void Pump() {
    for (int i = 0; i < 5; ++i) QApplication::processEvents();
  }

  std::vector<std::string> BoxTexts() const {
    std::vector<std::string> texts;
    for (const platform::MessageRequest& r : boxes.Requests()) texts.push_back(r.text);
    return texts;
  }

  platform::ScriptedResponder boxes;
  ModalCloser closer;

 private:
  platform::ScopedDialogResponder responder_;
};
