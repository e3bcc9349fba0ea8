/*
 * Imports measurement data from files, the clipboard or memory and turns it into data sets, from
 * which graphs are made at the end. A run has a stream stage and then a text stage; both read
 * their sources into reader objects, build one data set per index of a reader and then free the
 * readers. FFiles is the shared work list: a stage strikes off the files it recognised, and a name
 * left after both stages is an error. Run_Import keeps a failure as text in FFatalErrorMsg, while
 * the memory imports let exceptions reach their caller. Progress and ready callbacks run directly
 * or are synchronised, depending on FInWorkerThread.
 */
#include "DT_Thread.h"

#include <chrono>
#include <exception>
#include <thread>
#include <utility>

#include "DT_DataSet_Stream.h"
#include "DT_DataSet_Text.h"
#include "DT_ExportList.h"
#include "DT_StreamFile.h"
#include "DT_TextFile.h"
#include "PlatformHooks.h"
#include "TextCodec.h"
#include "W_Files.h"

namespace dt_thread {

// The import preferences that would let the threaded constructors search folders for import control files
// (for text data, for stream data, in the global folder, in the data file's folder).  Nothing in the program
// sets them, so they stay off.
struct ImportICFPreferences {
  bool AllowICF_Text = false;
  bool AllowICF_Stream = false;
  bool UseGlobalFolder = false;
  bool UseDataFolder = false;
};
constexpr ImportICFPreferences kImportICFPreferences{};

constexpr const char* kUnknownFormat = "Some files with unknown format: %s";

// Keeps the trailing separator: "data/run1.txt" gives "data/", and a bare file name gives "".
std::string FolderOf(const std::string& fileName) {
  const std::size_t slash = fileName.find_last_of("/\\");
  return slash == std::string::npos ? std::string() : fileName.substr(0, slash + 1);
}

// The first string of a memory stream as a signature: little-endian count of 1..25 bytes; any failure gives "".
// The position is set back to 0.
std::string Peek_Signature(MemoryByteStream& stream) {
  std::string signature;
  try {
    stream.Seek(0);
    // Both signatures are exactly 25 characters long, so a larger count cannot belong to one.
    // Ordinary text fails here because its first four letters, read as a count, give a huge
    // number.
    signature = Read_StreamStringUTF8(stream, 25, true);
  } catch (const std::exception&) {
    signature.clear();
  }
  // Needed after a failed read too, since the caller goes on to examine the same stream from its
  // first byte.
  stream.Seek(0);
  return signature;
}

bool IsStreamSignature(const std::string& s) {
  return platform::EqualsIgnoreAsciiCase(s, kStreamDataSignature) ||
         platform::EqualsIgnoreAsciiCase(s, kStreamDataSignatureBigEndian);
}

// Sets a flag for the lifetime of the scope.
class ProcessingScope {
 public:
  explicit ProcessingScope(bool& flag) : flag_(flag) { flag_ = true; }
  // Runs during exception unwinding as well, so a failed import does not leave the flag set. It
  // stores false rather than the earlier value, so scopes on the same flag must not be nested.
  ~ProcessingScope() { flag_ = false; }
  // A copy would clear the flag at its own end, while the first scope is still running.
  ProcessingScope(const ProcessingScope&) = delete;
  ProcessingScope& operator=(const ProcessingScope&) = delete;

 private:
  bool& flag_;
};

}  // namespace dt_thread

TDatThread::TDatThread(int32_t aThreadIndex,
                       int64_t aPreSelGraphID,
                       TDatSelGraphTypes aPreSelGraphType,
                       bool aFreeOnTerminate)
    : TMyThread(true),
      FFreeOnTerminate(aFreeOnTerminate),
      FThreadIndex(aThreadIndex),
      FPreSelGraphID(aPreSelGraphID),
      FPreSelGraphType(aPreSelGraphType) {}

std::unique_ptr<TDatThread> TDatThread::Create(const TStringVector& aFiles,
                                               int32_t aThreadIndex,
                                               int64_t aPreSelGraphID,
                                               TDatSelGraphTypes aPreSelGraphType,
                                               const std::string& aGlobal_ICF_Folder,
                                               const std::string& aDesktopICFStr) {
  std::unique_ptr<TDatThread> t(new TDatThread(aThreadIndex, aPreSelGraphID, aPreSelGraphType, true));
  t->FFiles = aFiles;
  // The file list has to be filled before this call, because Setup_ICFs returns at once when it is
  // empty.
  t->Setup_ICFs(aGlobal_ICF_Folder, aDesktopICFStr);
  return t;
}

std::unique_ptr<TDatThread> TDatThread::Create_ClipText(const std::string& aClipDataStr,
                                                        int32_t aThreadIndex,
                                                        int64_t aPreSelGraphID,
                                                        TDatSelGraphTypes aPreSelGraphType,
                                                        const std::string& aGlobal_ICF_Folder,
                                                        const std::string& aDesktopICFStr) {
  std::unique_ptr<TDatThread> t =
      Create({}, aThreadIndex, aPreSelGraphID, aPreSelGraphType, aGlobal_ICF_Folder, aDesktopICFStr);
  t->FIsClipboard = true;
  t->FClipDataStr = aClipDataStr;
  return t;
}

std::unique_ptr<TDatThread> TDatThread::Create_ClipStream(const MemoryBackedStream& aClipStream,
                                                          int32_t aThreadIndex,
                                                          int64_t aPreSelGraphID,
                                                          TDatSelGraphTypes aPreSelGraphType,
                                                          const std::string& aGlobal_ICF_Folder,
                                                          const std::string& aDesktopICFStr) {
  std::unique_ptr<TDatThread> t =
      Create({}, aThreadIndex, aPreSelGraphID, aPreSelGraphType, aGlobal_ICF_Folder, aDesktopICFStr);
  t->FIsClipboard = true;
  t->FClipStream = std::make_unique<MemoryByteStream>();
  t->FClipStream->Write(aClipStream.Data(), aClipStream.DataSize());
  // Writing leaves the position at the end; reading has to begin at the first byte.
  t->FClipStream->Seek(0);
  return t;
}

std::unique_ptr<TDatThread> TDatThread::Create_StreamData(const std::string& aDesktopICFStr) {
  // Unlike the other creators this passes false for aFreeOnTerminate, and it preselects no graph
  // type.
  std::unique_ptr<TDatThread> t(new TDatThread(0, 0, dsg_Not, false));
  if (!aDesktopICFStr.empty()) t->FICFs = TDatImportCtrlFiles::Create_DesktopICF(aDesktopICFStr);
  return t;
}

// The wait has to happen here and not in the base class: this class's members are destroyed before
// the base destructor runs, and a running worker still uses them.
TDatThread::~TDatThread() {
  Terminate();
  if (Started()) {
    // A worker may be inside a synchronised call onto this very thread; pumping lets that call run (and, with
    // the host gone, return at once) so that the worker can end.
    while (!Finished()) {
      platform::Hook_PumpProgress();
      std::this_thread::sleep_for(std::chrono::milliseconds(1));
    }
    WaitFor();
  }
}

void TDatThread::Setup_ICFs(const std::string& aGlobal_ICF_Folder, const std::string& aDesktopICFStr) {
  using dt_thread::kImportICFPreferences;
  if (FFiles.empty()) return;
  // The desktop's control string takes precedence; the folders are considered only without it.
  if (!aDesktopICFStr.empty()) {
    FICFs = TDatImportCtrlFiles::Create_DesktopICF(aDesktopICFStr);
    return;
  }
  // With the preferences all false, both folder strings below come out empty, whatever folder the
  // caller passed.
  const bool enabled = kImportICFPreferences.AllowICF_Text || kImportICFPreferences.AllowICF_Stream;
  const std::string global = enabled && kImportICFPreferences.UseGlobalFolder ? aGlobal_ICF_Folder : std::string();
  // Only the first file's folder is considered, also for a list spread over several folders.
  // Calling front() relies on the empty-list test above.
  const std::string data = enabled && kImportICFPreferences.UseDataFolder && !FIsClipboard
                               ? dt_thread::FolderOf(FFiles.front())
                               : std::string();
  FICFs = TDatImportCtrlFiles::Create_AutoICF(global, data);
}

void TDatThread::Set_DataFilename(const std::string& aFilename, bool aSkipData) {
  // Appends to the list, whereas Set_DataFileList replaces it. The skip flag belongs to the
  // thread, not to a file, so the last call decides for the whole list.
  FFiles.push_back(aFilename);
  FSkipData = aSkipData;
}

void TDatThread::Set_DataFileList(const TStringVector& aFileList, bool aSkipData) {
  FFiles = aFileList;
  FSkipData = aSkipData;
}

void TDatThread::HostDestroying() {
  TMyThread::HostDestroying();
  FFreeOnTerminate = false;
  // The progress and ready callbacks stay assigned; the IsHostDestroying tests in DoProgress and
  // DoReady hold them back.
  FMsgToDesktopProc = nullptr;
}

void TDatThread::Free_Thread() {
  // The request must precede the start: Execute then returns at its first test and reads nothing.
  // In the reverse order the worker could already be importing.
  Terminate();
  Start();
}

// ---------------------------------------------------------------------------------------------------------------
// Callbacks

void TDatThread::DoProgress() {
  if (IsHostDestroying()) return;
  if (!FInWorkerThread) {
    // Not guarded, unlike the synchronised call below: an exception from the callback travels into
    // Run_Import and ends the import as a failure.
    if (FProgressProc) FProgressProc(this, ProcessTotal(), ProcessStep());
    // With or without a callback: the caller's window keeps painting during a long import.
    platform::Hook_PumpProgress();
    return;
  }
  if (!FProgressProc) return;
  // Both values are captured by copy, so the callback reports the state at the time of the
  // request.
  const int32_t total = ProcessTotal();
  const int32_t step = ProcessStep();
  auto call = [this, total, step] {
    // Tested again because the host may have gone or the callback may have been removed between
    // the request and its execution on the other thread.
    if (IsHostDestroying() || !FProgressProc) return;
    try {
      FProgressProc(this, total, step);
    } catch (...) {
      // A callback's failure must not cross into the other thread.
    }
  };
  platform::Hook_SynchronizeCall(call);
}

void TDatThread::DoReady() {
  if (IsHostDestroying() || !FNotifyReadyProc) return;
  if (!FInWorkerThread) {
    FNotifyReadyProc(this);
    return;
  }
  auto call = [this] {
    if (IsHostDestroying() || !FNotifyReadyProc) return;
    try {
      FNotifyReadyProc(this);
    } catch (...) {
      // As for progress calls.
    }
  };
  platform::Hook_SynchronizeCall(call);
}

// ---------------------------------------------------------------------------------------------------------------
// The run

void TDatThread::Execute() {
  // A thread terminated before it began makes no progress or ready call.
  if (Terminated()) return;
  FInWorkerThread = true;
  Run_Import();
}

void TDatThread::Execute_NonThread() {
  // Makes DoProgress and DoReady call straight through, since the run takes place on the caller's
  // own thread.
  FInWorkerThread = false;
  Run_Import();
}

void TDatThread::Run_Import() {
  FFatalErrorMsg.clear();
  FProcessing = true;
  try {
    // The old-binary stage needs the old-binary import library, which this program never loads.
    Import_StreamStage();
    Import_TextStage();
    // Whatever neither stage recognised is still listed. Only the first such name goes into the
    // message, and data sets already built stay in FDataSets.
    if (!FFiles.empty()) {
      std::string msg = dt_thread::kUnknownFormat;
      msg.replace(msg.find("%s"), 2, FFiles.front());
      throw Exception(msg);
    }
    // The flag and the total are reset before the last progress call, so the callback sees a total
    // of 0 as the end of the run.
    FProcessing = false;
    SetProcessTotal(0);
    DoProgress();
    // A terminated run that met no error ends without the ready call; the failure path below makes
    // it regardless of termination.
    if (!Terminated()) DoReady();
  } catch (const std::exception& e) {
    FProcessing = false;
    SetProcessTotal(0);
    // The final calls must not raise out of the run: a failing callback ends here.
    try {
      DoProgress();
    } catch (...) {
    }
    // An exception without text must still read as a failure.
    FFatalErrorMsg = *e.what() != '\0' ? e.what() : "Import failed";
    // The message is stored before this call so that the ready callback can already find it.
    try {
      DoReady();
    } catch (...) {
    }
  }
}

void TDatThread::Import_StreamStage() {
  if (FIsClipboard) {
    Read_ClipStream();
  } else {
    Read_StreamFiles();
  }
  // Converting here, before the text stage starts, puts the data sets of stream files ahead of
  // those of text files in FDataSets, whatever the order in the file list.
  StreamFilesToDataSets();
}

void TDatThread::Import_TextStage() {
  if (FIsClipboard) {
    Read_ClipText();
  } else {
    Read_TextFiles();
  }
  TextFilesToDataSets();
}

void TDatThread::Remove_DoneFiles(const std::vector<bool>& aDone) {
  // Runs from the back so that an erase does not shift the entries still to be visited. With a, b,
  // c and flags true, false, true it erases index 2, then index 0, and leaves b. aDone must be as
  // long as FFiles.
  for (std::size_t i = FFiles.size(); i-- > 0;) {
    if (aDone[i]) FFiles.erase(FFiles.begin() + static_cast<std::ptrdiff_t>(i));
  }
}

// Starts one reader for each listed file that aIsKind accepts. It is all or nothing: if one file
// fails, the readers of this stage are dropped, FFiles stays as it was and the exception goes on.
template <class Reader, class IsKind, class StartFile>
void TDatThread::ReadFiles(std::vector<std::unique_ptr<Reader>>& aReaders, IsKind aIsKind, StartFile aStart) {
  SetProcessTotal(static_cast<int32_t>(FFiles.size()));
  std::vector<bool> done(FFiles.size(), false);
  try {
    for (std::size_t i = 0; i < FFiles.size(); ++i) {
      SetProcessStep(static_cast<int32_t>(i) + 1);
      DoProgress();
      // A file of another kind keeps its false flag and so remains in FFiles.
      if (!aIsKind(FFiles[i])) continue;
      aReaders.push_back(std::make_unique<Reader>(FICFs.get(), FSkipData));
      aStart(*aReaders.back(), FFiles[i]);
      done[i] = true;
    }
  } catch (...) {
    aReaders.clear();
    throw;
  }
  // Done only after the loop, because the flags are indexed by the positions in the unchanged
  // list.
  Remove_DoneFiles(done);
}

void TDatThread::Read_StreamFiles() {
  const TDatGraphTypes preSel = Resolve_PreSelGraphType();
  int32_t lastFileCode = 0;
  ReadFiles(
      FStreamFiles, [](const std::string& name) { return IsStreamDataFile(name); },
      [&](TDatStreamFile& reader, const std::string& name) {
        // No import library is registered in this program: every file gets the index -1.
        constexpr int32_t kNoImportDll = -1;
        reader.Start_File(name, kNoImportDll, preSel, lastFileCode);
      });
}

void TDatThread::Read_TextFiles() {
  ReadFiles(
      FTextFiles, [](const std::string& name) { return IsTextFile(name, false); },
      [](TDatTextFile& reader, const std::string& name) { reader.Start_File(name); });
}

void TDatThread::Read_ClipStream() {
  // A clipboard holding only text has no stream; the stage then does nothing and leaves the work
  // to Read_ClipText.
  if (FClipStream == nullptr || FClipStream->DataSize() == 0) return;
  FStreamFiles.clear();
  try {
    FStreamFiles.push_back(std::make_unique<TDatStreamFile>(FICFs.get(), FSkipData));
    // The reader takes the stream over and FClipStream becomes null, so the clipboard data can be
    // read only once.
    FStreamFiles.back()->Start_Clipboard(FClipStream);
  } catch (...) {
    FStreamFiles.clear();
    throw;
  }
}

void TDatThread::Read_ClipText() {
  if (FClipDataStr.empty()) return;
  FTextFiles.clear();
  const std::string text = std::move(FClipDataStr);
  // A moved-from string has unspecified content; clearing it makes sure that a second run finds no
  // text.
  FClipDataStr.clear();
  try {
    FTextFiles.push_back(std::make_unique<TDatTextFile>(FICFs.get(), FSkipData));
    FTextFiles.back()->Start_Clipboard(text);
  } catch (...) {
    FTextFiles.clear();
    throw;
  }
}

TDatDataSetBase& TDatThread::Build_StreamDataSet(TDatStreamFile& aReader, int32_t k, TDatImportCtrlFiles* aICFs) {
  FDataSets.push_back(std::make_unique<TDatDataSetStream>(aICFs, k));
  // FDataSets owns the set through a pointer, so this reference stays valid when the vector grows.
  // The set is listed before it is filled, and a failure further down leaves it there partly
  // built.
  auto& set = static_cast<TDatDataSetStream&>(*FDataSets.back());
  TDatCtrlImport& source = aReader.Ctrl();
  // The set starts from the reader's control record, and its own settings text is applied on top
  // of that.
  set.Ctrl().Assign(source, true);
  set.Apply_Settings_DataFile(aReader.Get_SetStr(k));
  set.Setup_ParamFormula();
  // With a no-data command or skip-data, only the settings and the formula setup are carried out.
  if (!source.IsNoDataCommand() && !FSkipData) {
    set.SeparateAbscToNumbers(aReader.Get_SepAbscStream(k));
    set.DataToNumbers(aReader.Get_DataStream(k));
    set.CheckData();
    set.CheckSettings();
  }
  // Writes the set's settings back to the reader, so that the next set starts from them unless
  // inheritance is off. Sets of one reader must therefore be built in ascending order of k.
  if (!source.NoInheritance()) source.Assign(set.Ctrl(), false);
  return set;
}

TDatDataSetBase& TDatThread::Build_TextDataSet(TDatTextFile& aReader, int32_t k, TDatImportCtrlFiles* aICFs) {
  FDataSets.push_back(std::make_unique<TDatDataSetText>(aICFs, k));
  auto& set = static_cast<TDatDataSetText&>(*FDataSets.back());
  TDatCtrlImport& source = aReader.Ctrl();
  set.Ctrl().Assign(source, true);
  // Must come before the settings are applied: a text data set reads them, and later its numbers,
  // from the lines moved into it.
  aReader.MoveLines(k, set.Lines());
  set.Apply_Settings_DataFile();
  set.Setup_ParamFormula();
  if (!source.IsNoDataCommand() && !FSkipData) {
    set.TextToNumbers();
    set.CheckData();
    set.CheckSettings();
  }
  if (!source.NoInheritance()) source.Assign(set.Ctrl(), false);
  return set;
}

template <class Reader, class Build>
void TDatThread::ReadersToDataSets(std::vector<std::unique_ptr<Reader>>& aReaders, Build aBuild) {
  int32_t total = 0;
  // Counted over the readers together, so progress runs through in one sequence: readers with 3
  // and 2 data sets give a total of 5 and steps 1 to 5.
  for (const auto& reader : aReaders) total += reader->NumDataSets();
  SetProcessTotal(total);
  int32_t step = 1;
  for (const auto& reader : aReaders) {
    for (int32_t k = 0; k < reader->NumDataSets(); ++k) {
      SetProcessStep(step);
      DoProgress();
      // Only ever set here: one interface data set marks the whole import.
      if (aBuild(*reader, k).IsInterface()) FIsInterface = true;
      ++step;
      if (Terminated()) break;
    }
  }
  // Frees the source texts and blocks, which are no longer needed once the data sets hold their
  // values.
  aReaders.clear();
}

void TDatThread::StreamFilesToDataSets() {
  ReadersToDataSets(FStreamFiles, [this](TDatStreamFile& r, int32_t k) -> TDatDataSetBase& {
    return Build_StreamDataSet(r, k, FICFs.get());
  });
}

void TDatThread::TextFilesToDataSets() {
  ReadersToDataSets(FTextFiles, [this](TDatTextFile& r, int32_t k) -> TDatDataSetBase& {
    return Build_TextDataSet(r, k, FICFs.get());
  });
}

// ---------------------------------------------------------------------------------------------------------------
// Memory data

void TDatThread::Check_MemoryWarnings(const TDatDataSetBase& aDataSet) const {
  const DatWarningList& warnings = aDataSet.Ctrl().Warnings();
  if (!warnings.HasWarnings()) return;
  std::string text;
  for (const DatWarningList::Entry& e : warnings.Entries()) {
    if (e.IsWarning) text.append(e.Text).append("\r\n");
  }
  throw Exception(text);
}

void TDatThread::Execute_NonThread_StreamData(std::unique_ptr<MemoryByteStream>& aStreamData) {
  if (aStreamData == nullptr) throw Exception("Stream is of unknown format.");
  // The signature decides first; only a stream without one is tested for text.
  if (dt_thread::IsStreamSignature(dt_thread::Peek_Signature(*aStreamData))) {
    Import_MemoryStream(aStreamData);
    return;
  }
  bool isText = false;
  try {
    isText = IsTextStream(*aStreamData, false);
  } catch (const ESilentAbort&) {
    // A stream that starts with a zero byte is no text; it gets the same clear message as any unknown data.
    isText = false;
  }
  // The text test may have moved the position. When the exception below is raised, the caller
  // still owns its stream.
  aStreamData->Seek(0);
  if (!isText) throw Exception("Stream is of unknown format.");
  auto reader = std::make_unique<TDatTextFile>(nullptr, FSkipData);
  // Stays in force until this function returns or throws, so it covers both reading the text and
  // building the data sets.
  const dt_thread::ProcessingScope processing(FProcessing);
  reader->Start_Stream(aStreamData);
  Import_MemoryText(std::move(reader));
}

// The string is taken as text without a format test, and it is empty for the caller afterwards.
void TDatThread::Execute_NonThread_StreamData(std::string& aTextData) {
  auto reader = std::make_unique<TDatTextFile>(nullptr, FSkipData);
  const dt_thread::ProcessingScope processing(FProcessing);
  reader->Start_TextData(aTextData);
  Import_MemoryText(std::move(reader));
}

void TDatThread::Import_MemoryStream(std::unique_ptr<MemoryByteStream>& aStream) {
  TDatStreamFile reader(nullptr, FSkipData);
  const dt_thread::ProcessingScope processing(FProcessing);
  reader.Start_Stream(aStream);
  // Each set is checked right after it is built, so the first one with warnings stops the import
  // before later sets are begun.
  for (int32_t k = 0; k < reader.NumDataSets(); ++k) Check_MemoryWarnings(Build_StreamDataSet(reader, k, nullptr));
}

void TDatThread::Import_MemoryText(std::unique_ptr<TDatTextFile> aReader) {
  for (int32_t k = 0; k < aReader->NumDataSets(); ++k) Check_MemoryWarnings(Build_TextDataSet(*aReader, k, nullptr));
}

// ---------------------------------------------------------------------------------------------------------------
// Results

bool TDatThread::WantsDialog() const {
  for (const auto& set : FDataSets) {
    if (set->WantsDialog()) return true;
  }
  return false;
}

bool TDatThread::HasWarnings() const {
  for (const auto& set : FDataSets) {
    if (set->Ctrl().HasWarnings()) return true;
  }
  return false;
}

void TDatThread::ProduceGraphs(const TCreateGraphProc& aCreateGraphProc) {
  DatTargetGraphs* graphs = Get_DatTargetGraphs();
  if (graphs == nullptr) return;
  // Plain pointers for the duration of the call; FDataSets keeps ownership.
  std::vector<TDatDataSetBase*> sets;
  sets.reserve(FDataSets.size());
  for (const auto& set : FDataSets) sets.push_back(set.get());
  Produce_Targets(sets, *graphs, aCreateGraphProc, this);
}

TDatGraphTypes TDatThread::Resolve_PreSelGraphType() const {
  // The leading :: is required: without it the name would find this member function, which takes
  // no arguments.
  return ::Resolve_PreSelGraphType(Get_DatTargetGraphs(), FPreSelGraphID, FPreSelGraphType);
}
