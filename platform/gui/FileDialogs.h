#pragma once

// File dialogs of the designer: non-native QFileDialogs built from the request the callers make in the Windows
// manner (a "Description|pattern|Description|pattern" filter, a 1-based filter index, a start folder, a preset file
// name, a default extension and option flags).  Like message boxes they are answered through a responder that tests
// replace with scripted answers; the platform's own rules apply to every answer, scripted or real:
//   - a save dialog prompts before overwriting and needs an existing folder, and never applies "file must exist"
//     whatever the caller asks (it would forbid new files);
//   - after a save dialog the chosen filter's extension (else the default extension) is added when the typed name
//     has none and does not end with "."; Qt's own default suffix is not used.
// GUI thread only.

#include <QStringList>

#include <memory>
#include <string>
#include <vector>

class QFileDialog;
class QWidget;

namespace platform {

// Dialog options, combined as bits (the Windows dialog flags the callers name).
enum FileDialogOption : unsigned {
  ofOverwritePrompt = 1u << 0,
  ofHideReadOnly = 1u << 1,
  ofPathMustExist = 1u << 2,
  ofFileMustExist = 1u << 3,
  ofEnableSizing = 1u << 4,
};

enum class FileDialogKind { Open, Save };

struct FileDialogRequest {
  FileDialogKind kind = FileDialogKind::Open;
  std::string title;       // "" = Qt's own caption
  std::string filter;      // "Turo styles (*.turt)|*.turt|Any files (*.*)|*.*"
  int filterIndex = 1;     // 1-based; out of range selects the first
  std::string initialDir;  // "" = the current folder
  std::string fileName;    // preset name (with or without folder)
  std::string defaultExt;  // without dot
  unsigned options = 0;
};

struct FileDialogAnswer {
  bool accepted = false;
  std::string fileName;  // the chosen file, with '/'
  int filterIndex = 1;   // 1-based index of the filter in use
};

// Answers file dialogs.  The default shows a QFileDialog; tests install their own with Set_FileDialogResponder.
class FileDialogResponder {
 public:
  virtual ~FileDialogResponder() = default;
  // The request has the effective options already (no file-must-exist for saves).
  virtual FileDialogAnswer Answer(const FileDialogRequest& request) = 0;
};

// Installs `responder` (not owned; it must outlive its installation); nullptr restores the real dialogs.
void Set_FileDialogResponder(FileDialogResponder* responder);

// Shows the dialog (owner may be nullptr) and returns the answer after the platform's rules.
FileDialogAnswer Show_FileDialog(const FileDialogRequest& request, QWidget* owner = nullptr);

// The dialog Show_FileDialog would show, built but not shown (for tests and for rendering it to an image).
std::unique_ptr<QFileDialog> Create_FileDialog(const FileDialogRequest& request, QWidget* owner = nullptr);

// The request's options as applied: a save dialog always prompts before overwriting and needs the folder, and
// never requires the file to exist.
unsigned Effective_FileDialogOptions(const FileDialogRequest& request);
// "Desc|pat|Desc|pat" as Qt name filters "Desc (pat)"; "*.*" becomes "*" and ';' separated patterns become
// blank separated ones.  A description that already shows its pattern keeps it once.  An empty filter gives none.
QStringList FileDialogNameFilters(const std::string& filter);
// The extension (without dot) of the first concrete pattern of filter number filterIndex (1-based), or "".
std::string FileDialogFilterExtension(const std::string& filter, int filterIndex);
// fileName with the extension added as a save dialog adds it (see the rules above).
std::string Complete_SaveFileName(const std::string& fileName,
                                  const std::string& filter,
                                  int filterIndex,
                                  const std::string& defaultExt);

// A responder that answers from a script and records every request it saw; when the script is used up it cancels.
class ScriptedFileDialogResponder : public FileDialogResponder {
 public:
  explicit ScriptedFileDialogResponder(std::vector<FileDialogAnswer> answers = {});
  FileDialogAnswer Answer(const FileDialogRequest& request) override;
  const std::vector<FileDialogRequest>& Requests() const { return requests_; }

 private:
  std::vector<FileDialogAnswer> answers_;
  std::size_t next_ = 0;
  std::vector<FileDialogRequest> requests_;
};

// Installs a responder for the lifetime of the guard and restores the previous one afterwards.
class ScopedFileDialogResponder {
 public:
  explicit ScopedFileDialogResponder(FileDialogResponder* responder);
  ~ScopedFileDialogResponder();
  ScopedFileDialogResponder(const ScopedFileDialogResponder&) = delete;
  ScopedFileDialogResponder& operator=(const ScopedFileDialogResponder&) = delete;

 private:
  FileDialogResponder* previous_ = nullptr;
};

}  // namespace platform
