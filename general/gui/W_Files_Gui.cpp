/*
 * Asks the user about files that changed on disk or need saving, reports failed opens and saves,
 * and collects dropped files. Both modified-file questions go through ModifiedFileCase, which
 * decides whether to ask at all and which hint fits; the message texts come from the resource
 * strings by number.
 */
#include "W_Files_Gui.h"

#include <QFileInfo>
#include <QMimeData>
#include <QUrl>

#include "MessageBoxes.h"
#include "W_Files.h"
#include "W_Procs_Window.h"

namespace {

std::string Res(int32_t id) { return std::string(Get_FilesResString(id)); }

// The hint of a modified-file question: 1 network, 2 fixed drive, 0 no question (see the callers).
int ModifiedFileCase(const std::string& FileName, int64_t LoadTimeNs) {
  if (FileName.empty() || LoadTimeNs == 0) return 0;
  // The comparison is strict: a file whose time equals LoadTimeNs counts as unchanged, and one
  // nanosecond more is enough to go on to the drive check.
  if (Get_FileTimeNs(FileName) <= LoadTimeNs) return 0;
  const int32_t drive = Get_DriveTypeOfFile(FileName);
  if (drive == 4) return 1;
  if (drive == 3) return 2;
  return 0;
}

std::string BareFileName(const std::string& FileName) {
  const std::string path = Normalize_PathDelimiters(FileName);
  // Only '/' is searched for, so the delimiters have to be normalized first. "dir/a.txt" gives
  // "a.txt", and a name without a slash comes back whole.
  const std::size_t slash = path.find_last_of('/');
  return slash == std::string::npos ? path : path.substr(slash + 1);
}

}  // namespace

int32_t Check_FileModifiedBeforeSave(const std::string& FileName, int64_t LoadTimeNs) {
  const int which = ModifiedFileCase(FileName, LoadTimeNs);
  if (which == 0) return 0;
  const std::string hint = Res(which == 1 ? SResHintOtherUser : SResHintOtherInstance);
  return Confirm_OkCancelFmt(Res(SResFileModifiedSave), {hint}) ? 1 : -1;
}

bool Ask_ReloadModifiedFile(const std::string& FileName, int64_t LoadTimeNs) {
  const int which = ModifiedFileCase(FileName, LoadTimeNs);
  if (which == 0) return false;
  const std::string hint = Res(which == 1 ? SResHintOtherUser2 : SResHintOtherInstance2);
  // Cancel and "no question needed" both give false, so the caller keeps what it has loaded in
  // either case.
  return Confirm_OkCancelFmt(Res(SResFileModifiedReload), {hint});
}

std::string Get_SaveProjectText(const std::string& FileName) {
  return Format_Message(Res(SResSaveProject), {FileName.empty() ? std::string("(new file)") : BareFileName(FileName)});
}

int32_t Ask_SaveProject(const std::string& FileName) { return Show_WarningYesNoCancel(Get_SaveProjectText(FileName)); }

void Show_OpenFileError(const std::string& FileName, const std::string& Reason) {
  Show_ErrorMsg(Res(SResUnableToOpenFile) + "\r\n" + FileName + "\r\n" + Reason);
}

void Show_SaveFileError(const std::string& FileName) { Show_ErrorMsg(Res(SResUnableToSaveFile) + "\r\n" + FileName); }

bool Get_DroppedFiles(const QMimeData* Drop, std::vector<std::string>& List) {
  if (Drop != nullptr && Drop->hasUrls()) {
    for (const QUrl& url : Drop->urls()) {
      // Links that are not local files, such as web addresses, are passed over.
      if (!url.isLocalFile()) continue;
      const QString path = url.toLocalFile();
      // isFile is false for folders and for paths that do not exist, so neither gets into List.
      if (QFileInfo(path).isFile()) List.push_back(path.toStdString());
    }
  }
  // This looks at the whole List, so a caller who wants to know whether this drop added something
  // must pass it in empty.
  return !List.empty();
}
