#pragma once

// Opens a document file with the desktop's application for its type (the manual, a PDF).  The default opener asks
// QDesktopServices::openUrl; tests install their own with Set_DocumentOpener (for example one that fails, to see
// the caller's fallback).  GUI thread only.

#include <functional>
#include <string>

namespace platform {

// True when the desktop took the file.
using DocumentOpenerFn = std::function<bool(const std::string& file)>;

// Installs aOpener; an empty function restores the desktop's opener.
void Set_DocumentOpener(DocumentOpenerFn aOpener);

// Opens the file through the installed opener; false when the opener reports failure.
bool Open_Document(const std::string& file);

}  // namespace platform
