#pragma once

// DT_Thread: the import worker.  It takes a list of data file names, a clipboard text, a clipboard stream or data
// held in memory, recognises for each source whether it is binary stream data (TDatStreamFile) or keyword text
// (TDatTextFile), and turns every data set found into a data-set object (TDatDataSetStream or TDatDataSetText).
// The caller then reads DataSets and builds curves, parameters or graphs from them.
//
// Synchronous use (the designer's): Create_StreamData, Set_DataFilename, Execute_NonThread on the caller's
// thread, then DataSets and FatalErrorMsg.  The progress and ready callbacks are called directly; each progress
// call also runs the platform's progress pump, so a GUI thread keeps painting.  The worker never reads the Escape
// latch (reading would clear it): the only stop inside a run is Terminate, which a progress callback may call.
//
// Threaded use: one of the threaded constructors, the callbacks, Start; Execute then runs on the worker thread and
// every progress and ready call goes through the platform's synchronisation hook (onto the GUI thread).  No
// callback follows HostDestroying.  The caller must not touch DataSets before the ready call.

#include <cstdint>
#include <memory>
#include <string>
#include <vector>

#include "ByteStream.h"
#include "DT_DataSet_Base.h"
#include "DT_Graph_Factury.h"
#include "DT_ImportCtrlFiles.h"
#include "DT_Utils.h"
#include "W_Procs_Thread.h"
#include "W_Utils.h"

class TDatStreamFile;
class TDatTextFile;

// One import.  It owns its readers, the data sets it built (DataSets: the caller reads them, they die with the
// worker), the import control files and the clipboard stream.  A worker is used for one run.
class TDatThread : public TObject, public TMyThread {
 public:
  // The threaded constructors: suspended, FreeOnTerminate set, the file list copied and the import control files
  // set up (Setup_ICFs).  The owner starts the worker with Start and keeps it until the ready call.
  static std::unique_ptr<TDatThread> Create(const TStringVector& aFiles,
                                            int32_t aThreadIndex,
                                            int64_t aPreSelGraphID,
                                            TDatSelGraphTypes aPreSelGraphType,
                                            const std::string& aGlobal_ICF_Folder,
                                            const std::string& aDesktopICFStr);
  static std::unique_ptr<TDatThread> Create_ClipText(const std::string& aClipDataStr,
                                                     int32_t aThreadIndex,
                                                     int64_t aPreSelGraphID,
                                                     TDatSelGraphTypes aPreSelGraphType,
                                                     const std::string& aGlobal_ICF_Folder,
                                                     const std::string& aDesktopICFStr);
  // Copies the whole content of aClipStream (the caller keeps its stream).
  static std::unique_ptr<TDatThread> Create_ClipStream(const MemoryBackedStream& aClipStream,
                                                       int32_t aThreadIndex,
                                                       int64_t aPreSelGraphID,
                                                       TDatSelGraphTypes aPreSelGraphType,
                                                       const std::string& aGlobal_ICF_Folder,
                                                       const std::string& aDesktopICFStr);
  // For synchronous use: FreeOnTerminate clear, no pre-selected graph, import control files only from a
  // non-empty aDesktopICFStr (else ICFs stays nullptr).  Its exceptions (a desktop text the interpreter refuses)
  // propagate.
  static std::unique_ptr<TDatThread> Create_StreamData(const std::string& aDesktopICFStr);

  // Terminates the run, lets a started worker end (a running synchronisation call still completes: the wait
  // runs the progress pump) and joins it; a worker that was never started is not started at all.
  ~TDatThread() override;

  void Set_DataFilename(const std::string& aFilename, bool aSkipData);
  void Set_DataFileList(const TStringVector& aFileList, bool aSkipData);
  void Set_MsgHandler(TSetStringProc aProc) { FMsgToDesktopProc = std::move(aProc); }
  void Set_ProgressProc(TProgressProc aProc) { FProgressProc = std::move(aProc); }
  void Set_ReadyHandler(TNotifyEvent aProc) { FNotifyReadyProc = std::move(aProc); }
  // The inherited flag, FreeOnTerminate cleared and the message handler forgotten; no callback follows.
  void HostDestroying() override;

  // The import on the caller's thread.  Every failure ends the run with its message in FatalErrorMsg (data sets
  // built before stay); one final progress call and (unless terminated after success) one ready call follow.
  void Execute_NonThread();
  // Data in memory, without progress calls, termination test or import control files.  A stream that starts
  // with a stream signature is read as stream data and taken over (aStreamData becomes nullptr); a text stream
  // (IsTextStream) is read as text; anything else raises Exception "Stream is of unknown format.".  A data set
  // with warnings raises them as lines of text.  Exceptions propagate (FatalErrorMsg is not used).
  void Execute_NonThread_StreamData(std::unique_ptr<MemoryByteStream>& aStreamData);
  void Execute_NonThread_StreamData(std::string& aTextData);
  // Hands the data sets to the graph targets (Produce_Targets) over the installed target graphs
  // (Install_DatTargetGraphs); nothing without them.
  void ProduceGraphs(const TCreateGraphProc& aCreateGraphProc);
  // The pre-selected graph type for the readers (Resolve_PreSelGraphType over the installed target graphs).
  TDatGraphTypes Resolve_PreSelGraphType() const;

  // Terminate, then Start, so that a suspended worker runs to its (immediate) end.
  void Free_Thread();

  const std::vector<std::unique_ptr<TDatDataSetBase>>& DataSets() const { return FDataSets; }
  TDatImportCtrlFiles* ICFs() const { return FICFs.get(); }
  bool IsInterface() const { return FIsInterface; }
  bool Processing() const { return FProcessing; }
  int32_t ThreadIndex() const { return FThreadIndex; }
  int32_t MultiGraphs() const { return FMultiGraphs; }
  void SetMultiGraphs(int32_t Value) { FMultiGraphs = Value; }
  int64_t PreSelGraphID() const { return FPreSelGraphID; }
  TDatSelGraphTypes PreSelGraphType() const { return FPreSelGraphType; }
  bool FreeOnTerminate() const { return FFreeOnTerminate; }
  const std::string& FatalErrorMsg() const { return FFatalErrorMsg; }
  bool HasFatalError() const { return !FFatalErrorMsg.empty(); }
  // True as soon as one data set wants the settings dialog, in list order.
  bool WantsDialog() const;
  // True as soon as the control record of one data set holds warnings.
  bool HasWarnings() const;
  // The file names not yet read.
  const TStringVector& Files() const { return FFiles; }

 protected:
  // The threaded run: nothing when termination was requested before it started.
  void Execute() override;

 private:
  TDatThread(int32_t aThreadIndex, int64_t aPreSelGraphID, TDatSelGraphTypes aPreSelGraphType, bool aFreeOnTerminate);
  void Setup_ICFs(const std::string& aGlobal_ICF_Folder, const std::string& aDesktopICFStr);
  void Run_Import();
  void Import_StreamStage();
  void Import_TextStage();
  void Read_StreamFiles();
  void Read_TextFiles();
  // Per file name: the progress step; a file of the reader's kind gets a new reader, started on it, and its name
  // is marked; the marked names are removed at the end.  When a reader raises, all readers of the list are freed.
  template <class Reader, class IsKind, class StartFile>
  void ReadFiles(std::vector<std::unique_ptr<Reader>>& aReaders, IsKind aIsKind, StartFile aStart);
  void Read_ClipStream();
  void Read_ClipText();
  void StreamFilesToDataSets();
  void TextFilesToDataSets();
  // Per reader and data set: the progress step, the data set built, the interface flag; after a Terminate the
  // rest of that reader's data sets is skipped.  The readers are freed at the end.
  template <class Reader, class Build>
  void ReadersToDataSets(std::vector<std::unique_ptr<Reader>>& aReaders, Build aBuild);
  // One data set of a reader, appended to FDataSets; the reader takes its settings back unless inheritance is
  // forbidden.  aICFs nullptr: without import control files (memory data).
  TDatDataSetBase& Build_StreamDataSet(TDatStreamFile& aReader, int32_t k, TDatImportCtrlFiles* aICFs);
  TDatDataSetBase& Build_TextDataSet(TDatTextFile& aReader, int32_t k, TDatImportCtrlFiles* aICFs);
  void Import_MemoryStream(std::unique_ptr<MemoryByteStream>& aStream);
  void Import_MemoryText(std::unique_ptr<TDatTextFile> aReader);
  void Check_MemoryWarnings(const TDatDataSetBase& aDataSet) const;
  void Remove_DoneFiles(const std::vector<bool>& aDone);
  void DoProgress();
  void DoReady();

  TStringVector FFiles;
  std::string FClipDataStr;
  std::unique_ptr<MemoryByteStream> FClipStream;
  std::vector<std::unique_ptr<TDatTextFile>> FTextFiles;
  std::vector<std::unique_ptr<TDatStreamFile>> FStreamFiles;
  std::vector<std::unique_ptr<TDatDataSetBase>> FDataSets;
  std::unique_ptr<TDatImportCtrlFiles> FICFs;
  bool FIsClipboard = false;
  bool FIsInterface = false;
  bool FSkipData = false;
  bool FProcessing = false;
  bool FFreeOnTerminate = false;
  bool FInWorkerThread = false;  // Execute runs: callbacks go through the synchronisation hook
  int32_t FThreadIndex = 0;
  TSetStringProc FMsgToDesktopProc;
  TProgressProc FProgressProc;
  TNotifyEvent FNotifyReadyProc;
  int32_t FMultiGraphs = 0;
  int64_t FPreSelGraphID = 0;
  TDatSelGraphTypes FPreSelGraphType = dsg_Not;
  std::string FFatalErrorMsg;
};
