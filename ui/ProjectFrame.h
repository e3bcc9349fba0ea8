#pragma once

// The frame of a project file, without the document inside it.  Qt-free, so that tests and the fuzz target read
// frames without an application object.
//
//   string "Mertan File 000 1.000"           principal header
//   block v1 { string "x.y.z bN" | "Unknown"  the program version that wrote the file
//              string signature              the application's signature (only when not empty)
//              document }                    written and read by the application
//   after-document bytes                      the application's own, nothing by default
//
// Files of the older layout begin with the application's old file signature and a block up to version 2 that
// holds the program version text and the document.  A first block whose signature is another program's may be
// followed by a second complete stream, which is then read.  Every read is bounded by the streamer: damaged
// bytes end in EBrokenStream, a foreign file in EFileVersion.

#include <string>

#include "W_Files.h"
#include "W_Stream.h"

// What the frame needs of the application: its signatures and the readers and writers of its document.
class TProjectFrameDocument {
 public:
  virtual ~TProjectFrameDocument() = default;
  virtual std::string Get_PrgVersionStr() = 0;
  virtual std::string Get_OldFileVersionStr() = 0;
  virtual void StreamWriter_Document(TWStreamer& S) = 0;
  virtual void StreamReader_Document(TWStreamer& S, const TFileVersionRec& aVersion) = 0;
  virtual void StreamWriter_AfterDocument(TWStreamer& S) = 0;
  virtual void StreamReader_AfterDocument(TWStreamer& S) = 0;
};

// "File seems to be created by another program or by a new version of this application."
std::string Get_ForeignProjectFileText();

void Write_ProjectFrame(TWStreamer& S, TProjectFrameDocument& aDocument);
// Reads from the start of S (reset first).  The streamer's newer-stream and partial-read flags are left to the
// caller.
void Read_ProjectFrame(TWStreamer& S, TProjectFrameDocument& aDocument);

// True when the frame of S would be accepted by Read_ProjectFrame for these signatures (company and project words
// compared ignoring case, the version numbers free), or when a frame that begins with the principal header is
// damaged (opening it then reports the damage); false for a foreign frame or when S holds no header of ours.
bool IsProjectFrameStream(TWStreamer& S, const std::string& aPrgVersionStr, const std::string& aOldFileVersionStr);
// The same for a file; false when it cannot be opened.
bool IsProjectFrameFile(const std::string& aFilename,
                        const std::string& aPrgVersionStr,
                        const std::string& aOldFileVersionStr);
