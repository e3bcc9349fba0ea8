#include "W_HelpForm.h"

#include <QApplication>
#include <QCoreApplication>
#include <QDesktopServices>
#include <QFileInfo>
#include <QKeyEvent>
#include <QUrl>

#include "W_Utils.h"

namespace {

// The help file of a configured name in the program's folder, or "" when the name is empty or the file missing.
QString ExistingHelpFile(const std::string& name) {
  if (name.empty()) return {};
  const QString path = QCoreApplication::applicationDirPath() + QLatin1Char('/') + QString::fromStdString(name);
  return QFileInfo(path).isFile() ? path : QString();
}

}  // namespace

void Show_AppHelp(int32_t Command) {
  QString file = ExistingHelpFile(HtmlHelpFileName);
  if (file.isEmpty() && HtmlHelpFileName.empty()) file = ExistingHelpFile(HelpFileName);
  if (file.isEmpty() || Command == 0) return;
  // Desktop viewers take no topic numbers: every command that shows help opens the file itself.
  QDesktopServices::openUrl(QUrl::fromLocalFile(file));
}

TForm_HelpBase::TForm_HelpBase(QWidget* parent, Qt::WindowFlags flags) : QDialog(parent, flags) {}

void TForm_HelpBase::ShowHelp() { Show_AppHelp(4); }

void TForm_HelpBase::keyPressEvent(QKeyEvent* event) {
  if (event->key() == Qt::Key_F1 && event->modifiers() == Qt::NoModifier) {
    ShowHelp();
    event->accept();
    return;
  }
  QDialog::keyPressEvent(event);
}
