/*
 * Builds Qt file dialogs from Windows-style requests and brings their answers into one form.
 * Show_FileDialog normalises the request, takes the answer from the installed responder or from a
 * dialog made by Create_FileDialog, and sends either one through the same slash and extension
 * steps. Qt's name filters and the save extension both come from SplitFilter, so a 1-based filter
 * index means the same entry in both. The shared state is one plain pointer to the current
 * responder, which the scoped guard swaps and puts back.
 */
#include "FileDialogs.h"

#include <QDir>
#include <QFileDialog>

#include <utility>

namespace platform {
namespace file_dialogs {

FileDialogResponder* currentFileResponder = nullptr;

struct FilterPair {
  std::string description;
  std::string patterns;  // ';' separated
};

// Cuts the text at each bar, then pairs the pieces. A last piece without a partner is dropped:
// "A|*.a|B" gives one pair, and an empty filter gives a single empty piece and so no pair.
std::vector<FilterPair> SplitFilter(const std::string& filter) {
  std::vector<std::string> parts;
  std::size_t start = 0;
  // The <= admits start == size after a trailing bar, so "A|" yields "A" and "" and still forms a
  // pair.
  while (start <= filter.size()) {
    const std::size_t bar = filter.find('|', start);
    const std::size_t end = bar == std::string::npos ? filter.size() : bar;
    parts.push_back(filter.substr(start, end - start));
    if (bar == std::string::npos) break;
    start = bar + 1;
  }
  std::vector<FilterPair> pairs;
  for (std::size_t i = 0; i + 1 < parts.size(); i += 2) pairs.push_back({parts[i], parts[i + 1]});
  return pairs;
}

std::vector<std::string> SplitPatterns(const std::string& patterns) {
  std::vector<std::string> out;
  std::string current;
  // The added ';' flushes the last pattern. Empty pieces are skipped, so "*.a; *.b" gives exactly
  // two patterns.
  for (const char c : patterns + ";") {
    if (c == ';' || c == ' ') {
      // Qt would match "*.*" only against names that contain a dot, while callers use it for any
      // file.
      if (!current.empty()) out.push_back(current == "*.*" ? std::string("*") : current);
      current.clear();
    } else {
      current += c;
    }
  }
  return out;
}

std::string JoinPatterns(const std::vector<std::string>& patterns) {
  std::string text;
  for (const std::string& p : patterns) text += (text.empty() ? "" : " ") + p;
  return text;
}

// The request as shown: a save dialog's own options, and the current folder when none is given.
FileDialogRequest Effective(const FileDialogRequest& request) {
  FileDialogRequest r = request;
  r.options = Effective_FileDialogOptions(request);
  if (r.initialDir.empty()) r.initialDir = QDir::currentPath().toStdString();
  return r;
}

std::string WithSlashes(std::string path) {
  for (char& c : path) {
    if (c == '\\') c = '/';
  }
  return path;
}

}  // namespace file_dialogs

unsigned Effective_FileDialogOptions(const FileDialogRequest& request) {
  unsigned options = request.options;
  if (request.kind == FileDialogKind::Save) {
    options |= ofOverwritePrompt | ofPathMustExist;
    options &= ~static_cast<unsigned>(ofFileMustExist);
  }
  return options;
}

QStringList FileDialogNameFilters(const std::string& filter) {
  QStringList list;
  for (const file_dialogs::FilterPair& pair : file_dialogs::SplitFilter(filter)) {
    const std::string patterns = file_dialogs::JoinPatterns(file_dialogs::SplitPatterns(pair.patterns));
    std::string description = pair.description;
    // "Turo styles (*.turt)" already shows its pattern: the parenthesis is rebuilt in Qt's form, not repeated.
    const std::size_t open = description.rfind('(');
    if (open != std::string::npos && !description.empty() && description.back() == ')') {
      // Subtracting 2 leaves out both parentheses: in "Any (*.*)" the size is 9 and open is 4, so
      // 3 characters remain, "*.*".
      const std::string shown = description.substr(open + 1, description.size() - open - 2);
      // Both sides go through the same split and join, so "(*.a;*.b)" matches "*.a *.b" despite
      // the separators. Other text in parentheses stays: "Text (old)|*.txt" becomes "Text (old)
      // (*.txt)".
      if (file_dialogs::JoinPatterns(file_dialogs::SplitPatterns(shown)) == patterns) {
        description.erase(open);
        while (!description.empty() && description.back() == ' ') description.pop_back();
      }
    }
    list << QString::fromStdString(description + " (" + patterns + ")");
  }
  return list;
}

std::string FileDialogFilterExtension(const std::string& filter, int filterIndex) {
  const std::vector<file_dialogs::FilterPair> pairs = file_dialogs::SplitFilter(filter);
  if (filterIndex < 1 || filterIndex > static_cast<int>(pairs.size())) return {};
  for (const std::string& p : file_dialogs::SplitPatterns(pairs[static_cast<std::size_t>(filterIndex - 1)].patterns)) {
    // Accepts only "*." followed by text without wildcards: "*" and "*.t?t" are passed over,
    // "*.tar.gz" gives "tar.gz", and the size test rejects a bare "*.".
    if (p.size() > 2 && p.compare(0, 2, "*.") == 0 && p.find_first_of("*?", 2) == std::string::npos) {
      return p.substr(2);
    }
  }
  return {};
}

std::string Complete_SaveFileName(const std::string& fileName,
                                  const std::string& filter,
                                  int filterIndex,
                                  const std::string& defaultExt) {
  const std::size_t slash = fileName.find_last_of('/');
  // Only the part after the last slash is tested, so a dot in a folder name does not count:
  // "/a.b/new" still gets an extension.
  const std::string base = slash == std::string::npos ? fileName : fileName.substr(slash + 1);
  // A name with an extension, or one ending with ".", is taken as typed.
  if (base.empty() || base.find('.') != std::string::npos) return fileName;
  std::string ext = FileDialogFilterExtension(filter, filterIndex);
  // With "*.turt" selected, "dir/new" becomes "dir/new.turt"; with "*.*" selected the filter
  // offers nothing concrete and defaultExt is used.
  if (ext.empty()) ext = defaultExt;
  return ext.empty() ? fileName : fileName + "." + ext;
}

std::unique_ptr<QFileDialog> Create_FileDialog(const FileDialogRequest& request, QWidget* owner) {
  const FileDialogRequest r = file_dialogs::Effective(request);
  auto dialog = std::make_unique<QFileDialog>(owner);
  // Set before the other properties, as Qt asks for this option.
  dialog->setOption(QFileDialog::DontUseNativeDialog);
  if (!r.title.empty()) dialog->setWindowTitle(QString::fromStdString(r.title));
  if (r.kind == FileDialogKind::Save) {
    dialog->setAcceptMode(QFileDialog::AcceptSave);
    dialog->setFileMode(QFileDialog::AnyFile);
  } else {
    dialog->setAcceptMode(QFileDialog::AcceptOpen);
    dialog->setFileMode((r.options & ofFileMustExist) != 0 ? QFileDialog::ExistingFile : QFileDialog::AnyFile);
  }
  dialog->setOption(QFileDialog::DontConfirmOverwrite, (r.options & ofOverwritePrompt) == 0);
  const QStringList filters = FileDialogNameFilters(r.filter);
  if (!filters.isEmpty()) {
    dialog->setNameFilters(filters);
    const int index = r.filterIndex >= 1 && r.filterIndex <= filters.size() ? r.filterIndex - 1 : 0;
    dialog->selectNameFilter(filters[index]);
  }
  dialog->setDirectory(QString::fromStdString(r.initialDir));
  // Comes after setDirectory, so a preset name with an absolute path moves the dialog to its own
  // folder instead of initialDir.
  if (!r.fileName.empty()) dialog->selectFile(QString::fromStdString(r.fileName));
  return dialog;
}

FileDialogAnswer Show_FileDialog(const FileDialogRequest& request, QWidget* owner) {
  const FileDialogRequest r = file_dialogs::Effective(request);
  FileDialogAnswer answer;
  if (file_dialogs::currentFileResponder != nullptr) {
    answer = file_dialogs::currentFileResponder->Answer(r);
  } else {
    // Create_FileDialog normalises r a second time, which leaves the options and the folder
    // already filled in as they are.
    const std::unique_ptr<QFileDialog> dialog = Create_FileDialog(r, owner);
    if (dialog->exec() == QDialog::Accepted && !dialog->selectedFiles().isEmpty()) {
      answer.accepted = true;
      answer.fileName = dialog->selectedFiles().constFirst().toStdString();
      // indexOf counts from 0 and gives -1 for no match, which becomes 0 here and is raised to 1
      // below. Of two identical filters the first one's index is reported.
      answer.filterIndex = static_cast<int>(dialog->nameFilters().indexOf(dialog->selectedNameFilter())) + 1;
      if (answer.filterIndex < 1) answer.filterIndex = 1;
    }
  }
  // A cancelled answer is rebuilt, so any name a responder left in it is dropped and the caller
  // gets its own filter index back.
  if (!answer.accepted) return FileDialogAnswer{false, {}, r.filterIndex};
  // Must precede Complete_SaveFileName, which looks only for '/': in "C:\a.b\new" the folder's dot
  // would otherwise pass for an extension.
  answer.fileName = file_dialogs::WithSlashes(std::move(answer.fileName));
  if (r.kind == FileDialogKind::Save) {
    // Uses the answer's filter index, not the request's, because the user may have switched
    // filters in the dialog.
    answer.fileName = Complete_SaveFileName(answer.fileName, r.filter, answer.filterIndex, r.defaultExt);
  }
  return answer;
}

void Set_FileDialogResponder(FileDialogResponder* responder) { file_dialogs::currentFileResponder = responder; }

ScriptedFileDialogResponder::ScriptedFileDialogResponder(std::vector<FileDialogAnswer> answers)
    : answers_(std::move(answers)) {}

FileDialogAnswer ScriptedFileDialogResponder::Answer(const FileDialogRequest& request) {
  // Recorded before the script is consulted, so requests made after it is used up are kept too.
  requests_.push_back(request);
  if (next_ < answers_.size()) return answers_[next_++];
  return FileDialogAnswer{false, {}, request.filterIndex};
}

ScopedFileDialogResponder::ScopedFileDialogResponder(FileDialogResponder* responder)
    : previous_(file_dialogs::currentFileResponder) {
  file_dialogs::currentFileResponder = responder;
}

// Guards must end in reverse order of creation, as nested scopes do; one that ends late would
// reinstall a responder an outer guard had already removed.
ScopedFileDialogResponder::~ScopedFileDialogResponder() { file_dialogs::currentFileResponder = previous_; }

}  // namespace platform
