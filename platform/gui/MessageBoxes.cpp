/*
 * Turns a toolkit-neutral message request into an answer given as a modal result. Show_MessageBox
 * first asks the installed responder, and only without one builds and runs a real QMessageBox. The
 * responder pointer is shared by the whole file: Set_DialogResponder replaces it outright, while
 * ScopedDialogResponder swaps it and puts the earlier one back.
 */
#include "MessageBoxes.h"

#include <QGuiApplication>
#include <QMessageBox>
#include <QPushButton>
#include <QScreen>

namespace platform {
namespace {

// Not owned. Null means that real boxes are shown.
DialogResponder* currentResponder = nullptr;

QMessageBox::Icon IconOf(MessageKind kind) {
  switch (kind) {
    case MessageKind::Warning:
      return QMessageBox::Warning;
    case MessageKind::Error:
      return QMessageBox::Critical;
    case MessageKind::Information:
      return QMessageBox::Information;
    case MessageKind::Confirmation:
      return QMessageBox::Question;
  }
  return QMessageBox::NoIcon;
}

QString BoxText(const std::string& utf8) {
  QString text = QString::fromStdString(utf8);
  text.replace(QLatin1String("\r\n"), QLatin1String("\n"));
  return text;
}

struct ButtonMap {
  MessageButton bit;
  QMessageBox::StandardButton standard;
  int result;
};
// Read in both directions: request bits to Qt buttons when building, the clicked Qt button to the
// modal result afterwards.
constexpr ButtonMap kButtons[] = {
    {mbYes, QMessageBox::Yes, mrYes},
    {mbNo, QMessageBox::No, mrNo},
    {mbOK, QMessageBox::Ok, mrOk},
    {mbCancel, QMessageBox::Cancel, mrCancel},
};

}  // namespace

const char* CaptionOf(MessageKind kind) {
  switch (kind) {
    case MessageKind::Warning:
      return "Warning";
    case MessageKind::Error:
      return "Error";
    case MessageKind::Information:
      return "Information";
    case MessageKind::Confirmation:
      return "Confirm";
  }
  return "";
}

void Set_DialogResponder(DialogResponder* responder) { currentResponder = responder; }

std::unique_ptr<QMessageBox> Create_MessageBox(const MessageRequest& request) {
  auto box = std::make_unique<QMessageBox>();
  box->setIcon(IconOf(request.kind));
  box->setWindowTitle(request.caption.empty() ? QString::fromLatin1(CaptionOf(request.kind))
                                              : QString::fromStdString(request.caption));
  box->setText(BoxText(request.text));
  // Text such as "<b>" is shown literally instead of being taken for rich text.
  box->setTextFormat(Qt::PlainText);
  QMessageBox::StandardButtons standard;
  for (const ButtonMap& b : kButtons) {
    if ((request.buttons & b.bit) != 0) standard |= b.standard;
  }
  // A request with none of the four known bits still gets a button to close the box with.
  if (standard == QMessageBox::NoButton) standard = QMessageBox::Ok;
  box->setStandardButtons(standard);
  if ((request.buttons & mbCancel) != 0) box->setEscapeButton(QMessageBox::Cancel);
  return box;
}

int Show_MessageBox(const MessageRequest& request) {
  if (currentResponder != nullptr) return currentResponder->Answer(request);
  std::unique_ptr<QMessageBox> box = Create_MessageBox(request);
  // The size has to be settled before the move, since centring uses it: a 400 x 200 box goes 200
  // left of and 100 above the centre.
  box->adjustSize();
  if (QScreen* screen = QGuiApplication::primaryScreen()) {
    const QRect area = screen->availableGeometry();
    box->move(area.center() - QPoint(box->width() / 2, box->height() / 2));
  }
  box->exec();
  const QAbstractButton* clicked = box->clickedButton();
  if (clicked == nullptr) return mrNone;
  const QMessageBox::StandardButton which = box->standardButton(const_cast<QAbstractButton*>(clicked));
  for (const ButtonMap& b : kButtons) {
    if (b.standard == which) return b.result;
  }
  return mrNone;
}

ScriptedResponder::ScriptedResponder(std::vector<int> answers) : answers_(std::move(answers)) {}

int ScriptedResponder::Answer(const MessageRequest& request) {
  // Recorded before answering, so requests past the end of the script are kept too.
  requests_.push_back(request);
  if (next_ < answers_.size()) return answers_[next_++];
  // An exact comparison: OK together with Cancel yields mrCancel.
  return request.buttons == mbOK ? mrOk : mrCancel;
}

// The old responder is saved before the body replaces it. Nested guards must end in reverse order,
// or a stale pointer is put back.
ScopedDialogResponder::ScopedDialogResponder(DialogResponder* responder) : previous_(currentResponder) {
  currentResponder = responder;
}

ScopedDialogResponder::~ScopedDialogResponder() { currentResponder = previous_; }

}  // namespace platform
