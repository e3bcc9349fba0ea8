#pragma once

#include <memory>
#include <string>
#include <vector>

class QMessageBox;

namespace platform {

// Modal results; the values are the ones the designer has always compared against.
constexpr int mrNone = 0;
constexpr int mrOk = 1;
constexpr int mrCancel = 2;
constexpr int mrAbort = 3;
constexpr int mrRetry = 4;
constexpr int mrIgnore = 5;
constexpr int mrYes = 6;
constexpr int mrNo = 7;

enum class MessageKind { Warning, Error, Information, Confirmation };

// Buttons of a message box, combined as bits.
enum MessageButton : unsigned {
  mbYes = 1u << 0,
  mbNo = 1u << 1,
  mbOK = 1u << 2,
  mbCancel = 1u << 3,
};

struct MessageRequest {
  MessageKind kind = MessageKind::Information;
  std::string text;  // UTF-8; lines separated by "\r\n" or "\n"
  unsigned buttons = mbOK;
  std::string caption = {};  // the window title; empty: CaptionOf(kind)
};

// The caption of a box of that kind ("Warning", "Error", "Information", "Confirm").
const char* CaptionOf(MessageKind kind);

// Answers message boxes.  The default shows a QMessageBox centred on the screen and returns the button's modal
// result; tests install their own (scripted answers, recorded texts) with Set_DialogResponder.
class DialogResponder {
 public:
  virtual ~DialogResponder() = default;
  virtual int Answer(const MessageRequest& request) = 0;
};

// Installs `responder` (not owned; it must outlive its installation); nullptr restores the real boxes.
void Set_DialogResponder(DialogResponder* responder);

// Shows the message and returns the modal result (mrNone when the box was closed without a button).
int Show_MessageBox(const MessageRequest& request);

// The box Show_MessageBox would show, built but not shown (for rendering it to an image).
std::unique_ptr<QMessageBox> Create_MessageBox(const MessageRequest& request);

// A responder that answers from a script and records every request it saw; when the script is used up it
// answers mrCancel (mrOk for a box with only OK).  For tests and for scripted runs.
class ScriptedResponder : public DialogResponder {
 public:
  explicit ScriptedResponder(std::vector<int> answers = {});
  int Answer(const MessageRequest& request) override;
  const std::vector<MessageRequest>& Requests() const { return requests_; }

 private:
  std::vector<int> answers_;
  std::size_t next_ = 0;
  std::vector<MessageRequest> requests_;
};

// Installs a responder for the lifetime of the guard and restores the previous one afterwards.
class ScopedDialogResponder {
 public:
  explicit ScopedDialogResponder(DialogResponder* responder);
  ~ScopedDialogResponder();
  ScopedDialogResponder(const ScopedDialogResponder&) = delete;
  ScopedDialogResponder& operator=(const ScopedDialogResponder&) = delete;

 private:
  DialogResponder* previous_ = nullptr;
};

}  // namespace platform
