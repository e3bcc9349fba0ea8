/*
 * Passes a file path to a replaceable opener function, or to the desktop through QDesktopServices
 * while that function is empty.
 */
#include "DocumentOpener.h"

#include <QDesktopServices>
#include <QString>
#include <QUrl>

namespace platform {

namespace {

DocumentOpenerFn& InstalledOpener() {
  static DocumentOpenerFn opener;
  return opener;
}

}  // namespace

void Set_DocumentOpener(DocumentOpenerFn aOpener) { InstalledOpener() = std::move(aOpener); }

bool Open_Document(const std::string& file) {
  const DocumentOpenerFn& opener = InstalledOpener();
  if (opener) return opener(file);
  // fromLocalFile treats the string as a path, so a '#' in it does not start a URL fragment.
  return QDesktopServices::openUrl(QUrl::fromLocalFile(QString::fromStdString(file)));
}

}  // namespace platform
