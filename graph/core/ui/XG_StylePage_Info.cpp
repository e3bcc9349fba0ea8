/*
 * Builds a page around one read-only, unwrapped text memo and returns the memo's text line by
 * line.
 */
#include "XG_StylePage_Info.h"

#include <QPlainTextEdit>
#include <QVBoxLayout>

namespace xg_style_info {

// A plain-text memo with a left margin of 8 pixels in front of its text.
class InfoMemo final : public QPlainTextEdit {
 public:
  explicit InfoMemo(QWidget* parent) : QPlainTextEdit(parent) { setViewportMargins(8, 0, 0, 0); }
};

}  // namespace xg_style_info

TForm_Style_LayoutInfo::TForm_Style_LayoutInfo(QWidget* parent) : TForm_Style_LayoutBase(parent) {
  setWindowTitle(QStringLiteral("Info"));
  SetHelpContext(2180);
  Memo_Info = new xg_style_info::InfoMemo(this);
  Memo_Info->setReadOnly(true);
  Memo_Info->setLineWrapMode(QPlainTextEdit::NoWrap);
  auto* layout = new QVBoxLayout(this);
  layout->addWidget(Memo_Info);
}

QStringList TForm_Style_LayoutInfo::Lines() const {
  const QString text = Memo_Info->toPlainText();
  // Splitting an empty string would give one empty line, so an empty memo is answered with an
  // empty list. Blank lines within a text are kept.
  return text.isEmpty() ? QStringList{} : text.split(QLatin1Char('\n'));
}
