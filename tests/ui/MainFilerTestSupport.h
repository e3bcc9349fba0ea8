#pragma once

// A main form with a small document of its own (a text in a block of version DocVersion), the test seams of the
// filer reset, and helpers that write project files and deliver the posted messages.

#include <QCoreApplication>
#include <QMenu>
#include <QMenuBar>
#include <QVBoxLayout>

#include <string>
#include <vector>

#include "FileDialogs.h"
#include "Form_MainBase.h"
#include "PrivateMessages.h"
#include "UiTestSupport.h"
#include "W_Stream.h"

namespace filertest {

inline constexpr char kSignature[] = "Dunmar Kolvar 000 1.000";

class TestMainForm : public TForm_MainBase {
 public:
  TestMainForm() {
    setObjectName(QStringLiteral("TestMainForm"));
    auto* layout = new QVBoxLayout(this);
    MenuBar = new QMenuBar(this);
    FileMenu = MenuBar->addMenu(QStringLiteral("&File"));
    FileMenu->addAction(QStringLiteral("&New"));
    FileMenu->addAction(QStringLiteral("&Open..."));
    FileMenu->addAction(QStringLiteral("&Save"));
    FileMenu->addSeparator();
    layout->setMenuBar(MenuBar);
    layout->addStretch(1);
    resize(480, 320);
  }

  std::string Text;            // the document
  int32_t DocVersion = 1;      // version of the document's block as written
  bool ThrowInWriter = false;  // the writer fails after 2 KB
  bool MarkPartial = false;    // the reader reports a partial read
  bool DocModified = false;    // IsDocumentModified
  bool EnableNewOpen = true, EnablePrint = true, EnableExit = true;
  std::string Signature = kSignature;
  std::string OldSignature;
  std::string StartProject;
  TFileVersionRec ReadVersion{-1, -1, -1};
  std::vector<std::string> OtherFiles, SaveAsOtherFiles;
  int NewProjects = 0, Prints = 0, ClearCalls = 0;
  QMenuBar* MenuBar = nullptr;
  QMenu* FileMenu = nullptr;

  void StreamWriter_Document(TWStreamer& S) override {
    S.WriteBegin(DocVersion);
    S.WriteString(Text);
    if (ThrowInWriter) {
      S.WriteBytes(std::string(2048, 'x').data(), 2048);
      throw Exception("The disk is full");
    }
    S.WriteEnd();
  }
  void StreamReader_Document(TWStreamer& S, const TFileVersionRec& aVersion) override {
    ReadVersion = aVersion;
    S.ReadBegin(1);
    S.ReadString(Text);
    S.ReadEnd();
    if (MarkPartial) S.Set_IsErrorPartialRead();
  }
  std::string Get_PrgVersionStr() override { return Signature; }
  std::string Get_OldFileVersionStr() override { return OldSignature; }
  std::string Get_FileExtension() override { return "vtl"; }
  std::string Get_FileFilter(int32_t) override { return "Vantu projects (*.vtl)|*.vtl|Any files (*.*)|*.*"; }
  std::string Get_StartProjectFilename() override { return StartProject; }
  bool OpenOtherFile(const std::string& aFilename) override {
    OtherFiles.push_back(aFilename);
    return TForm_MainBase::OpenOtherFile(aFilename);
  }
  void SaveAsOtherFile(const std::string& aFilename) override { SaveAsOtherFiles.push_back(aFilename); }
  void ClearModified() override {
    ++ClearCalls;
    DocModified = false;
    TForm_MainBase::ClearModified();
  }
  bool IsDocumentModified() override { return DocModified; }
  void NewProject() override {
    ++NewProjects;
    Text.clear();
    TForm_MainBase::NewProject();
  }
  bool Enable_FileNewOpen() override { return EnableNewOpen; }
  bool Enable_Print() override { return EnablePrint; }
  bool Enable_Exit() override { return EnableExit; }
  void Execute_Print() override { ++Prints; }
};

// Runs the messages posted so far (and the dialogs they open).
inline void DeliverPosted() {
  QCoreApplication::sendPostedEvents();
  QCoreApplication::processEvents();
}

inline platform::FileDialogAnswer Chosen(const std::string& aFile) { return {true, aFile, 1}; }
inline platform::FileDialogAnswer Cancelled() { return {false, "", 1}; }

// Records the private messages a form receives, in order.
class MessageRecorder : public QObject {
 public:
  explicit MessageRecorder(QObject* aTarget) { aTarget->installEventFilter(this); }
  std::vector<std::pair<int, std::intptr_t>> Seen;
  bool eventFilter(QObject*, QEvent* e) override {
    if (auto* m = platform::AsPrivateMessage(e)) Seen.emplace_back(m->Msg(), m->WParam());
    return false;
  }
  bool Has(int aMsg, std::intptr_t aParam) const {
    for (const auto& [m, w] : Seen) {
      if (m == aMsg && w == aParam) return true;
    }
    return false;
  }
};

}  // namespace filertest
