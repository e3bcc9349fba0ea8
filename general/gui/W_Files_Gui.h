#pragma once

// The file questions and messages of W_Files (the dialogs behind a save, a reload and a failed open or save)
// and the names of files dropped on a window.

#include <cstdint>
#include <string>
#include <vector>

class QMimeData;

// Before saving over FileName: 0 when FileName is empty, LoadTimeNs is 0, the file is not newer than LoadTimeNs
// (nanoseconds since the epoch, taken when the project was loaded) or lies neither on a fixed nor on a network
// drive.  Otherwise asks OK/Cancel with message 64969 (hint 64967 for a network drive, 64968 for a fixed one):
// 1 for OK (go on with a file dialog for a new name), -1 for Cancel.
int32_t Check_FileModifiedBeforeSave(const std::string& FileName, int64_t LoadTimeNs);
// Under the same conditions asks with message 64972 (hints 64970, 64971); true for OK (reload the file).
bool Ask_ReloadModifiedFile(const std::string& FileName, int64_t LoadTimeNs);
// Message 64966 with the file name without its folder, or "(new file)" for an empty name.
std::string Get_SaveProjectText(const std::string& FileName);
// A warning with that text and Yes, No, Cancel; the modal result (mrYes, mrNo or mrCancel).
int32_t Ask_SaveProject(const std::string& FileName);
// Error boxes: "Unable to open file " + line break + FileName + line break + Reason, and
// "Unable to save file " + line break + FileName.
void Show_OpenFileError(const std::string& FileName, const std::string& Reason);
void Show_SaveFileError(const std::string& FileName);

// Appends the local files of a drop that exist, in drop order, to List; true when List is not empty afterwards.
// A null drop adds nothing.
bool Get_DroppedFiles(const QMimeData* Drop, std::vector<std::string>& List);
