/*
 * Builds the delete confirmation dialog and runs it modally. The constructor stacks three parts
 * without gaps: the memo panel, which stretches, then the check box row and the button row, both
 * of fixed height. Confirm_DeleteItems creates the form on the stack, hides the check box row,
 * fills the memo and turns the result of exec into a bool. Holding Ctrl skips all of that and
 * counts as a yes.
 */
#include "W_ConfirmForm.h"

#include <QCheckBox>
#include <QCursor>
#include <QDialogButtonBox>
#include <QFrame>
#include <QPlainTextEdit>
#include <QPushButton>
#include <QVBoxLayout>

#include "PrivateMessages.h"
#include "W_Procs_Window.h"

namespace {

constexpr const char* kConfirmCaption = "Please confirm...";
constexpr const char* kDeleteQuestion = "Delete these item(s)?";

// The memo with its viewport margins reachable, for the left inner margin the form keeps.
class ConfirmMemo : public QPlainTextEdit {
 public:
  using QPlainTextEdit::QPlainTextEdit;
  using QPlainTextEdit::setViewportMargins;
};

}  // namespace

TForm_Confirm::TForm_Confirm(QWidget* parent) : TForm_HelpBase(parent, Qt::Tool) {
  setWindowTitle(QString::fromLatin1(kConfirmCaption));
  SetHelpContext(1090);
  setSizeGripEnabled(true);
  QFont font(QStringLiteral("Verdana"));
  font.setPixelSize(13);
  setFont(font);
  QPalette pal = palette();
  // Window and Base get the same colour, so the read-only memo blends into the form instead of
  // looking like an input field.
  pal.setColor(QPalette::Window, pal.color(QPalette::ToolTipBase));
  pal.setColor(QPalette::Base, pal.color(QPalette::ToolTipBase));
  pal.setColor(QPalette::WindowText, pal.color(QPalette::ToolTipText));
  pal.setColor(QPalette::Text, pal.color(QPalette::ToolTipText));
  setPalette(pal);
  setAutoFillBackground(true);

  auto* layout = new QVBoxLayout(this);
  layout->setContentsMargins(0, 0, 0, 0);
  layout->setSpacing(0);

  Panel_Editor = new QFrame(this);
  Panel_Editor->setObjectName(QStringLiteral("Panel_Editor"));
  auto* editorLayout = new QVBoxLayout(Panel_Editor);
  editorLayout->setContentsMargins(8, 8, 8, 8);
  Memo = new ConfirmMemo(Panel_Editor);
  Memo->setObjectName(QStringLiteral("Memo"));
  Memo->setReadOnly(true);
  Memo->setFrameShape(QFrame::NoFrame);
  // Without wrapping each item keeps its own line, and a long one scrolls sideways.
  Memo->setLineWrapMode(QPlainTextEdit::NoWrap);
  Memo->setPalette(pal);
  editorLayout->addWidget(Memo);
  // Only this panel has a stretch factor, so it takes up every change in height. At 264 pixels it
  // gets 264 - 26 - 39 = 199, or 225 once the check box panel is hidden.
  layout->addWidget(Panel_Editor, 1);

  Panel_Checkbox = new QFrame(this);
  Panel_Checkbox->setObjectName(QStringLiteral("Panel_Checkbox"));
  Panel_Checkbox->setFixedHeight(26);
  auto* checkLayout = new QVBoxLayout(Panel_Checkbox);
  checkLayout->setContentsMargins(8, 0, 8, 0);
  Check_NotAgain = new QCheckBox(QStringLiteral("&Do not show me again"), Panel_Checkbox);
  Check_NotAgain->setObjectName(QStringLiteral("Check_NotAgain"));
  checkLayout->addWidget(Check_NotAgain);
  layout->addWidget(Panel_Checkbox);

  DialogButtons = new QDialogButtonBox(this);
  DialogButtons->setObjectName(QStringLiteral("DialogButtons"));
  DialogButtons->setFixedHeight(39);
  DialogButtons->setContentsMargins(8, 0, 8, 0);
  DialogButtons->addButton(QDialogButtonBox::Ok)->setText(QStringLiteral("OK"));
  DialogButtons->addButton(QDialogButtonBox::Cancel)->setText(QStringLiteral("Cancel"));
  QPushButton* help = DialogButtons->addButton(QDialogButtonBox::Help);
  help->setText(QStringLiteral("&Help"));
  // These two connections end exec with Accepted or Rejected; Help leaves the dialog open.
  connect(DialogButtons, &QDialogButtonBox::accepted, this, &QDialog::accept);
  connect(DialogButtons, &QDialogButtonBox::rejected, this, &QDialog::reject);
  connect(DialogButtons, &QDialogButtonBox::helpRequested, this, &TForm_HelpBase::ShowHelp);
  layout->addWidget(DialogButtons);

  resize(470, 264);
}

// The cast in here holds only because the constructor creates Memo as a ConfirmMemo; replacing
// that class means changing both places.
void TForm_Confirm::resizeEvent(QResizeEvent* event) {
  TForm_HelpBase::resizeEvent(event);
  // The memo keeps a 4-pixel inner margin on the left, whatever the size.
  static_cast<ConfirmMemo*>(Memo)->setViewportMargins(4, 0, 0, 0);
}

bool Confirm_DeleteItems(QWidget* /*Owner*/, const std::string& ItemsText) {
  if (IsCtrlDown()) return true;
  TForm_Confirm form(platform::Get_MainWindow());
  form.setWindowTitle(QString::fromLatin1(kConfirmCaption));
  // The answer of the check box is not read here, so the row is hidden and the layout gives its
  // height to the memo.
  form.Panel_Checkbox->hide();
  QString text = QString::fromLatin1(kDeleteQuestion);
  // The line break is added only when there are items, so an empty ItemsText leaves the question
  // alone without a blank line below it.
  if (!ItemsText.empty()) text += QLatin1Char('\n') + QString::fromStdString(ItemsText);
  form.Memo->setPlainText(text);
  Place_FormAt(QCursor::pos(), &form, false);
  // Closing the window or pressing Esc also rejects the dialog and so returns false.
  return form.exec() == QDialog::Accepted;
}
