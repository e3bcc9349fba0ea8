#include "DT_Ctrl_Import.h"

#include <sched.h>

#include <algorithm>
#include <array>
#include <atomic>
#include <climits>
#include <condition_variable>
#include <cstdint>
#include <cstring>
#include <exception>
#include <memory>
#include <mutex>
#include <string_view>
#include <thread>
#include <utility>
#include <vector>

#include "DT_ImportCtrlFiles.h"
#include "DT_ImportCtrlReader.h"
#include "DT_PreEstimate.h"
#include "FileInfo.h"
#include "Paths.h"
#include "W_Files.h"
#include "W_Utils.h"

namespace dt_ctrl_import {

constexpr const char* kHeaderFailure = "Some error occured during interpretation of general settings in data file.";
constexpr const char* kSettingsFailure = "Some error occured during interpretation of settings in data file.";

// The lines' chunks.  The line-index readings keep a value block per chunk, so they take one chunk a thread.
template <class F>
void ForChunks(std::size_t Count, const F& Work, std::size_t PiecesPerThread = 1) {
  constexpr std::size_t kLinesPerThread = 32768;
  Dat_ForChunks(Count, kLinesPerThread, Work, PiecesPerThread);
}

// A few threads kept for the process's lifetime that run the chunks of Dat_ForChunks: starting threads for every
// call costs more than the work of a call on a virtual machine (some 0.2 ms per thread), five calls per import.
// One caller at a time uses it; a caller that finds it busy runs its chunks itself.
class ChunkPool {
 public:
  static ChunkPool& Instance() {
    static ChunkPool pool;
    return pool;
  }
  ChunkPool() = default;
  ChunkPool(const ChunkPool&) = delete;
  ChunkPool& operator=(const ChunkPool&) = delete;
  ~ChunkPool() {
    {
      const std::lock_guard<std::mutex> lock(FMutex);
      FStop = true;
    }
    FWake.notify_all();
    for (std::thread& t : FThreads) t.join();
  }

  // Task(k) for every k in [0, Count), once each, on the caller's thread and on up to Workers threads of the pool
  // (the tasks must not throw); false (nothing run) when another caller uses the pool.
  bool Run(std::size_t Count, std::size_t Workers, const std::function<void(std::size_t)>& Task) {
    // A task that cuts its own work into chunks runs them itself.
    if (tInTask) return false;
    const std::unique_lock<std::mutex> run(FRunMutex, std::try_to_lock);
    if (!run.owns_lock()) return false;
    {
      const std::lock_guard<std::mutex> lock(FMutex);
      try {
        while (FThreads.size() < Workers) FThreads.emplace_back([this] { Loop(); });
      } catch (const std::exception&) {
        // Fewer threads: the caller and those there are run the tasks.
      }
      FTask = &Task;
      FCount = Count;
      FNext = 0;
      FPending = Count;
      ++FGeneration;
    }
    FWake.notify_all();
    Drain();
    std::unique_lock<std::mutex> lock(FMutex);
    FDone.wait(lock, [&] { return FPending == 0; });
    FTask = nullptr;
    return true;
  }

 private:
  // Claims and runs tasks of the current job until none is left.
  void Drain() {
    std::unique_lock<std::mutex> lock(FMutex);
    while (FTask != nullptr && FNext < FCount) {
      const std::size_t k = FNext++;
      const std::function<void(std::size_t)>* task = FTask;
      lock.unlock();
      tInTask = true;
      (*task)(k);
      tInTask = false;
      lock.lock();
      if (--FPending == 0) FDone.notify_all();
    }
  }
  void Loop() {
    uint64_t seen = 0;
    std::unique_lock<std::mutex> lock(FMutex);
    for (;;) {
      FWake.wait(lock, [&] { return FStop || FGeneration != seen; });
      if (FStop) return;
      seen = FGeneration;
      lock.unlock();
      Drain();
      lock.lock();
    }
  }

  static thread_local bool tInTask;
  std::mutex FRunMutex;
  std::mutex FMutex;
  std::condition_variable FWake;
  std::condition_variable FDone;
  std::vector<std::thread> FThreads;
  const std::function<void(std::size_t)>* FTask = nullptr;
  std::size_t FCount = 0;
  std::size_t FNext = 0;
  std::size_t FPending = 0;
  uint64_t FGeneration = 0;
  bool FStop = false;
};

thread_local bool ChunkPool::tInTask = false;

}  // namespace dt_ctrl_import

void Dat_ForChunks(std::size_t Count,
                   std::size_t MinPerThread,
                   const std::function<void(std::size_t, std::size_t)>& Work,
                   std::size_t PiecesPerThread) {
  std::size_t threads = 1;
  cpu_set_t set;
  CPU_ZERO(&set);
  if (sched_getaffinity(0, sizeof set, &set) == 0) threads = static_cast<std::size_t>(std::max(CPU_COUNT(&set), 1));
  threads = std::min({threads, std::size_t{8}, Count / std::max<std::size_t>(MinPerThread, 1)});
  if (threads <= 1) {
    Work(std::size_t{0}, Count);
    return;
  }
  // The chunks are the same whichever thread runs them.  More chunks than threads let the threads that run on
  // faster (or less busy) processors take more of them.
  const std::size_t tasks = threads * std::max<std::size_t>(PiecesPerThread, 1);
  std::vector<std::exception_ptr> errors(tasks);
  const std::function<void(std::size_t)> chunk = [&](std::size_t k) {
    try {
      Work(Count * k / tasks, Count * (k + 1) / tasks);
    } catch (...) {
      errors[k] = std::current_exception();
    }
  };
  if (!dt_ctrl_import::ChunkPool::Instance().Run(tasks, threads - 1, chunk)) {
    for (std::size_t k = 0; k < tasks; ++k) chunk(k);
  }
  for (const std::exception_ptr& e : errors) {
    if (e) std::rethrow_exception(e);
  }
}

bool Dat_ContainsByte(std::string_view aText, char aByte) {
  // Pieces of 256 KB, a thread from 4 MB on.
  constexpr std::size_t kPiece = std::size_t{1} << 18;
  const std::size_t pieces = (aText.size() + kPiece - 1) / kPiece;
  std::atomic<bool> found{false};
  Dat_ForChunks(pieces, 16, [&](std::size_t first, std::size_t last) {
    for (std::size_t k = first; k < last && !found; ++k) {
      const std::size_t at = k * kPiece;
      if (std::memchr(aText.data() + at, aByte, std::min(kPiece, aText.size() - at)) != nullptr) found = true;
    }
  });
  return found;
}

TDatCtrlImport::TDatCtrlImport(TDatFileTypes aFileType,
                               TDatImportCtrlFiles* aICFs,
                               bool aSkipData,
                               int32_t aDataSetIndex)
    : TDatCtrlBase(aSkipData, aDataSetIndex), FICFs(aICFs), FileInfo(aFileType) {
  if (FICFs != nullptr) {
    for (const std::string& w : FICFs->Warnings()) AddWarning(w);
  }
}

void TDatCtrlImport::Assign(const TDatCtrlBase& Source, bool Downwards) {
  TDatCtrlBase::Assign(Source, Downwards);
  const auto* s = dynamic_cast<const TDatCtrlImport*>(&Source);
  if (s == nullptr || s == this) return;
  FICFs = s->FICFs;
  FICF_Reader = s->FICF_Reader;
  FWantsDialog = s->FWantsDialog;
  FWantsParamDialog = s->FWantsParamDialog;
  FHasPreEstimate = s->FHasPreEstimate;
  FileInfo.Assign(s->FileInfo);
  FIntTokens = s->FIntTokens;
}

void TDatCtrlImport::SetFileInformation(const std::string& InfoStr) {
  if (Files.SourceType == dst_Clipboard || Files.SourceType == dst_Stream) {
    FileInfo.FileTimeStamp = Now_DateTime();
  } else if (platform::FileExists(Files.Filename)) {
    FileInfo.FileTimeStamp = Get_FileDateTime(Files.Filename);
  }
  FileInfo.Info = InfoStr;
}

void TDatCtrlImport::PreEstimate(const DatTextLines& aStringLines) {
  FHasPreEstimate = PreEstimate_ForeignText(aStringLines, Data);
}

void TDatCtrlImport::PreEstimate(const DatTextViews& aStringLines) {
  FHasPreEstimate = PreEstimate_ForeignText(aStringLines, Data);
}

bool TDatCtrlImport::AllowICF_Text() const { return FICFs != nullptr && FICFs->IsDesktopICF(); }

void TDatCtrlImport::Apply_ICF(const std::string& aTextProbe) {
  if (FICFs == nullptr) return;
  if (Files.Filename.empty() && aTextProbe.empty()) return;
  FICF_Reader = FICFs->Search_ICF(Files.Filename, aTextProbe);
  if (FICF_Reader == nullptr && FICFs->IsDesktopICF()) {
    FICF_Reader = FICFs->Get_DesktopReader();
    if (FICF_Reader == nullptr) throw Exception("Could not find Desktop ICF in " + DataSetDescr());
    if (FICF_Reader->ICF_DesktopCheckWithLinkFilter) {
      AddWarning("Currently used ICF Link Filter would not match imported data-file(s):\r\n%s", {Files.Filename});
    }
  }
  if (FICF_Reader != nullptr) Apply_ICFReader(*FICF_Reader);
}

void TDatCtrlImport::Apply_ICFReader(const TDatImportCtrlReader& Reader) {
  constexpr bool kAll = true;
  Reader.Copy_FileInfo(FileInfo);
  Reader.Copy_Specs(FSpecsFile);
  Reader.Copy_IntTokens(FIntTokens);
  Reader.Copy_GlobalTextInterp(Files.Interp);
  Reader.Copy_Header(kAll, Commands, Files.Interp, IsInterface);
  Reader.Copy_LogFileFormat(Files.LogFileFormat);
  TakeSettings(Reader, kAll);
}

void TDatCtrlImport::TakeSettings(const TDatImportCtrlReader& Reader, bool All) {
  Reader.Copy_General(All, FWantsDialog, FWantsParamDialog);
  Reader.Copy_Data(All, Data);
  Reader.Copy_Scaling_Pre(All, Scaling_Pre);
  Reader.Copy_Scaling_Post(All, Scaling_Post);
  Reader.Copy_Parameter(All, Param);
  Reader.Copy_GraphView(All, GraphView);
  Check_DatScalingRec(Scaling_Pre);
  Check_DatScalingRec(Scaling_Post);
}

namespace dt_ctrl_import {

// The start and last line of the text interpretation over either form of line list.
template <class Lines>
void GlobalTextInterp(const TDatInterpreterRec& interp, Lines& StringLines) {
  std::size_t skipped = 0;
  if (interp.StartLine >= 1) {
    skipped = std::min(StringLines.size(), static_cast<std::size_t>(interp.StartLine - 1));
    StringLines.erase(StringLines.begin(), StringLines.begin() + static_cast<std::ptrdiff_t>(skipped));
    skipped = static_cast<std::size_t>(interp.StartLine - 1);
  }
  if (interp.LastLine < 1) return;
  std::size_t keep = StringLines.size();
  if (interp.LastLineModus == iln_BeginFile) {
    // LastLine counts in the source text, before the first lines were dropped.
    const int64_t n = int64_t{interp.LastLine} - static_cast<int64_t>(skipped);
    keep = std::min(keep, static_cast<std::size_t>(std::max<int64_t>(n, 0)));
  } else {
    const auto cut = static_cast<std::size_t>(interp.LastLine - 1);
    keep = cut < keep ? keep - cut : 0;
  }
  StringLines.resize(keep);
}

// Interprets a line that is not a plain number line with the state the line before reached (date format, prefix
// and identifiers, the block identifiers found so far) and moves that state on to the line after it.
void InterpretStatefulLine(TDatLineStrings& line,
                           const std::string& text,
                           const TDatIntTokenTypeStrs& tokens,
                           TDatDateTimeFormatRec& format,
                           std::shared_ptr<const TDatLineStrings::IdentState>& identState,
                           TDatBlockIndentSet& done) {
  try {
    line.InterpretLine_General(text, tokens);
  } catch (const Exception&) {
    // The interpreter refuses only keyword lines; such a line fails the reading of the settings it belongs to.
    throw Exception(line.IsIntToken_Header() ? kHeaderFailure : kSettingsFailure);
  }
  format = line.Get_DateTimeFormat();
  identState = line.Get_IdentState();
  done = TDatBlockIndentSet::FromBits(done.Bits() | line.FBlockIdentifiers.Bits());
  Normalize_BlockIndentSet(done);
}

}  // namespace dt_ctrl_import

void TDatCtrlImport::Apply_GlobalTextInterp(DatTextLines& StringLines) const {
  dt_ctrl_import::GlobalTextInterp(Files.Interp, StringLines);
}

void TDatCtrlImport::Apply_GlobalTextInterp(DatTextViews& StringLines) const {
  dt_ctrl_import::GlobalTextInterp(Files.Interp, StringLines);
}

void TDatCtrlImport::InterpretLines(const DatTextLines& StringLines, TDatLineStringsList& Lines) {
  // First every line gets its object and the plain number lines are read: they need no state of the lines before
  // them, so a large text is shared out among threads.  Then the other lines are interpreted in order, each with
  // the state the line before reached.  Every line is read by one thread and by the same rules, so the result does
  // not depend on the number of threads.
  const std::size_t count = StringLines.size();
  std::vector<std::unique_ptr<TDatLineStrings>> made(count);
  std::vector<uint8_t> plain(count, 0);
  const auto readPlain = [&](std::size_t first, std::size_t last) {
    for (std::size_t i = first; i < last; ++i) {
      made[i] = std::make_unique<TDatLineStrings>(StringLines[i].Number);
      plain[i] = made[i]->InterpretLine_PlainNumbers(StringLines[i].Text) ? 1 : 0;
    }
  };
  dt_ctrl_import::ForChunks(count, readPlain);

  TDatDateTimeFormatRec format = Files.Interp.DateTimeFormat;
  // The lines share the record of the prefix and identifiers until a keyword line makes a new one.
  std::shared_ptr<const TDatLineStrings::IdentState> identState = std::make_shared<const TDatLineStrings::IdentState>(
      TDatLineStrings::IdentState{Files.Interp.DatasetDesc, Files.Interp.BlockIdentifiers});
  TDatBlockIndentSet done;
  Lines.reserve(Lines.size() + count);
  for (std::size_t i = 0; i < count; ++i) {
    const DatTextLine& s = StringLines[i];
    std::unique_ptr<TDatLineStrings> line = std::move(made[i]);
    line->Set_DateTimeFormat(format);
    line->Set_IdentState(identState, done);
    if (plain[i] != 0) {
      // A number or blank line changes no state and finds no identifier.
      Lines.push_back(std::move(line));
      continue;
    }
    dt_ctrl_import::InterpretStatefulLine(*line, s.Text, FIntTokens, format, identState, done);
    Lines.push_back(std::move(line));
  }
  Set_IdentModifiers(identState->DatasetDesc, identState->BlockIdentifiers);
}

namespace dt_ctrl_import {

// What one thread read of the plain lines: from line First (or byte First) on, NumLines lines, the runs (their
// FirstLine counted in the chunk), their values, and the other lines with their index in the chunk.
struct PlainChunk {
  std::size_t First = 0;
  std::size_t NumLines = 0;
  std::vector<TDatPlainLine> Runs;
  std::vector<std::size_t> RunFirst;
  DatValueBlock Values;
  // The values are in the shared block Slot instead of Values (when not -1); their starts count in that block.
  int32_t Slot = -1;
  std::vector<std::pair<std::size_t, std::string_view>> Others;
};

// Reads line aIndex (of the chunk) into the chunk's values and runs; false when it is no plain line.  The line
// continues the chunk's last run when Continues (it follows that run's last line directly in the text and in
// number) and it is of the run's kind.
bool ReadPlainInto(PlainChunk& c,
                   DatValueBlock& values,
                   std::size_t aIndex,
                   std::string_view aLine,
                   int64_t aTextStart,
                   int32_t aNumber,
                   bool Continues) {
  const std::size_t before = values.size();
  bool blank = false;
  if (!Read_PlainNumberLine(aLine, values)) {
    // A blank line (what the interpreter trims away entirely) is kept as one too.
    blank = std::all_of(aLine.begin(), aLine.end(), [](char ch) { return static_cast<unsigned char>(ch) <= ' '; });
    if (!blank) return false;
  }
  const auto n = static_cast<int32_t>(values.size() - before);
  if (Continues && !c.Runs.empty()) {
    TDatPlainLine& open = c.Runs.back();
    if (c.RunFirst.back() + static_cast<std::size_t>(open.Count) == aIndex && open.Blank == blank &&
        open.NumValues == n && open.Count < INT32_MAX) {
      ++open.Count;
      return true;
    }
  }
  TDatPlainLine r;
  r.ValueStart = static_cast<int64_t>(before);
  r.TextStart = aTextStart;
  r.Number = aNumber;
  r.NumValues = n;
  r.Blank = blank;
  c.Runs.push_back(r);
  c.RunFirst.push_back(aIndex);
  return true;
}

// The chunks' runs in line order (each run's first line moved by the lines of the chunks before it), each chunk's
// values a block of the store (or the shared blocks Slots, in their order, for chunks that wrote there), the other
// lines with their index in the source.
void JoinChunks(std::vector<PlainChunk>& Chunks,
                TDatPlainLineStore& aStore,
                std::vector<TDatCtrlImport::PlainRun>& Runs,
                std::vector<std::pair<std::size_t, std::string_view>>& Others,
                bool Renumber,
                std::vector<DatValueBlock>* Slots = nullptr) {
  std::sort(Chunks.begin(), Chunks.end(), [](const PlainChunk& a, const PlainChunk& b) { return a.First < b.First; });
  std::size_t numRuns = 0;
  std::size_t numOthers = 0;
  for (const PlainChunk& c : Chunks) {
    numRuns += c.Runs.size();
    numOthers += c.Others.size();
  }
  Runs.reserve(numRuns);
  Others.reserve(numOthers);
  std::size_t base = 0;
  const auto firstSlot = static_cast<int32_t>(aStore.Blocks.size());
  for (PlainChunk& c : Chunks) {
    const auto block = c.Slot >= 0 ? firstSlot + c.Slot : static_cast<int32_t>(aStore.Blocks.size());
    for (std::size_t k = 0; k < c.Runs.size(); ++k) {
      TDatCtrlImport::PlainRun r{base + c.RunFirst[k], c.Runs[k]};
      r.Line.Block = block;
      if (Renumber) r.Line.Number = static_cast<int32_t>(r.FirstLine);
      Runs.push_back(r);
    }
    for (const auto& o : c.Others) Others.emplace_back(base + o.first, o.second);
    if (c.Slot < 0) aStore.Blocks.push_back(std::move(c.Values));
    base += c.NumLines;
    std::vector<TDatPlainLine>().swap(c.Runs);
    std::vector<std::pair<std::size_t, std::string_view>>().swap(c.Others);
  }
  if (Slots != nullptr) {
    for (DatValueBlock& b : *Slots) aStore.Blocks.push_back(std::move(b));
  }
}

}  // namespace dt_ctrl_import

void TDatCtrlImport::InterpretLines(const DatTextViews& StringLines,
                                    const std::shared_ptr<TDatPlainLineStore>& aStore,
                                    TDatLineList& Lines) {
  // First the plain number lines and blank lines are read into values: they need no state of the lines before
  // them, so a large text is shared out among threads, each with values of its own that are joined in line order.
  // Consecutive plain lines of one kind (blank, or numbers with the same count of values) whose texts follow each
  // other become one run.  Then the other lines are interpreted in order, each with the state the line before
  // reached, and each run notes the state it stands in.  Every line is read by one thread and by the same rules, so
  // the result does not depend on the number of threads (only where runs are cut does).
  using dt_ctrl_import::PlainChunk;
  const std::size_t count = StringLines.size();
  const std::string_view text = aStore->Text;
  // Line b continues a run whose last line is a, with the same kind: its number is the next and its text starts
  // right behind the line end of a (a plain or blank line holds no CR, LF or ';', so its view ends at its end).
  const auto follows = [&](std::size_t a, std::size_t b) {
    const DatTextView& x = StringLines[a];
    const DatTextView& y = StringLines[b];
    if (y.Number != x.Number + 1) return false;
    const std::size_t end = static_cast<std::size_t>(x.Text.data() - text.data()) + x.Text.size();
    if (end >= text.size()) return false;
    std::size_t next = end + 1;
    if (text[end] == '\r') {
      if (next < text.size() && text[next] == '\n') ++next;
    } else if (text[end] != '\n') {
      return false;
    }
    return static_cast<std::size_t>(y.Text.data() - text.data()) == next;
  };
  std::vector<PlainChunk> chunks;
  std::mutex chunkMutex;
  const auto readPlain = [&](std::size_t first, std::size_t last) {
    PlainChunk c;
    c.First = first;
    c.NumLines = last - first;
    c.Values.reserve((last - first) * 3);
    bool afterPlain = false;
    for (std::size_t i = first; i < last; ++i) {
      const DatTextView& v = StringLines[i];
      const bool continues = afterPlain && follows(i - 1, i);
      afterPlain =
          dt_ctrl_import::ReadPlainInto(c, c.Values, i - first, v.Text, v.Text.data() - text.data(), v.Number, continues);
    }
    const std::lock_guard<std::mutex> lock(chunkMutex);
    chunks.push_back(std::move(c));
  };
  dt_ctrl_import::ForChunks(count, readPlain);
  std::vector<PlainRun> runs;
  std::vector<std::pair<std::size_t, std::string_view>> others;
  dt_ctrl_import::JoinChunks(chunks, *aStore, runs, others, false);
  std::vector<PlainChunk>().swap(chunks);
  TakeLines(
      count, runs, [&](std::size_t i) { return StringLines[i]; }, aStore, Lines);
}

void TDatCtrlImport::InterpretText(const std::shared_ptr<TDatPlainLineStore>& aStore, TDatLineList& Lines) {
  // As InterpretLines, the threads' chunks cut at line starts in the text instead of at line indices.
  using dt_ctrl_import::PlainChunk;
  const std::string_view text = aStore->Text;
  const std::size_t size = text.size();
  // Lines without CR in a chunk (the usual case) end at the next LF, found by memchr.
  const auto lineEnd = [&](std::size_t p, bool hasCR) {
    if (!hasCR) {
      const auto* lf = static_cast<const char*>(std::memchr(text.data() + p, '\n', size - p));
      return lf != nullptr ? static_cast<std::size_t>(lf - text.data()) : size;
    }
    while (p < size && text[p] != '\n' && text[p] != '\r') ++p;
    return p;
  };
  const auto nextStart = [&](std::size_t end) {
    if (end >= size) return size;
    if (text[end] == '\r' && end + 1 < size && text[end + 1] == '\n') return end + 2;
    return end + 1;
  };
  // The first line start at or after byte b.
  const auto lineStartFrom = [&](std::size_t b) {
    while (b < size && !(b == 0 || text[b - 1] == '\n' || (text[b - 1] == '\r' && text[b] != '\n'))) ++b;
    return std::min(b, size);
  };
  constexpr std::size_t kBytesPerUnit = 16;
  const std::size_t units = size / kBytesPerUnit;
  std::vector<PlainChunk> chunks;
  std::mutex chunkMutex;
  // The text is cut into more chunks than threads, so that threads on faster processors take more of them (eight a
  // thread: the last chunk a slow processor takes ends the round, and with four the others waited 1-2 ms for it); the
  // chunks that run one after another take their values into one shared block (a slot held while a chunk runs:
  // never more chunks run at once than there are slots), so that the values stay in few large blocks.
  constexpr std::size_t kPiecesPerThread = 8;
  constexpr std::size_t kSlots = 8;
  std::vector<DatValueBlock> slots(kSlots);
  std::array<std::mutex, kSlots> slotHeld;
  const auto readPlain = [&](std::size_t first, std::size_t last) {
    PlainChunk c;
    const std::size_t from = lineStartFrom(first * kBytesPerUnit);
    const std::size_t to = last >= units ? size : lineStartFrom(last * kBytesPerUnit);
    c.First = from;
    std::size_t slot = 0;
    while (!slotHeld[slot].try_lock()) slot = (slot + 1) % kSlots;
    const std::lock_guard<std::mutex> held(slotHeld[slot], std::adopt_lock);
    c.Slot = static_cast<int32_t>(slot);
    // Held apart from the other slots while it grows (their ends share cache lines).
    DatValueBlock values = std::move(slots[slot]);
    // Room for a value per four bytes of the chunks a thread takes on average (the pages not written are never
    // touched), so that the values are seldom copied as they grow in usual number texts.
    if (values.capacity() == 0) values.reserve(std::min(size, (to - from) * kPiecesPerThread) / 4 + 16);
    // A line of the chunk ends before its end (which is a line start) or at the end of the text.
    const bool hasCR = std::memchr(text.data() + from, '\r', to - from) != nullptr;
    bool afterPlain = false;
    std::size_t index = 0;
    for (std::size_t p = from; p < to; ++index) {
      const std::size_t end = lineEnd(p, hasCR);
      const std::string_view line = text.substr(p, end - p);
      afterPlain = dt_ctrl_import::ReadPlainInto(c, values, index, line, static_cast<int64_t>(p), 0, afterPlain);
      if (!afterPlain) c.Others.emplace_back(index, line);
      p = nextStart(end);
    }
    c.NumLines = index;
    slots[slot] = std::move(values);
    const std::lock_guard<std::mutex> lock(chunkMutex);
    chunks.push_back(std::move(c));
  };
  dt_ctrl_import::ForChunks(units, readPlain, kPiecesPerThread);
  std::vector<PlainRun> runs;
  std::vector<std::pair<std::size_t, std::string_view>> others;
  dt_ctrl_import::JoinChunks(chunks, *aStore, runs, others, true, &slots);
  std::size_t count = 0;
  for (const PlainChunk& c : chunks) count += c.NumLines;
  std::vector<PlainChunk>().swap(chunks);
  std::size_t nextOther = 0;
  const auto textOf = [&](std::size_t i) {
    while (nextOther < others.size() && others[nextOther].first < i) ++nextOther;
    return DatTextView{others[nextOther].second, static_cast<int32_t>(i)};
  };
  TakeLines(count, runs, textOf, aStore, Lines);
}

void TDatCtrlImport::TakeLines(std::size_t aCount,
                               std::vector<PlainRun>& aRuns,
                               const std::function<DatTextView(std::size_t)>& TextOf,
                               const std::shared_ptr<TDatPlainLineStore>& aStore,
                               TDatLineList& Lines) {
  TDatDateTimeFormatRec format = Files.Interp.DateTimeFormat;
  // The lines share the record of the prefix and identifiers until a keyword line makes a new one.
  std::shared_ptr<const TDatLineStrings::IdentState> identState = std::make_shared<const TDatLineStrings::IdentState>(
      TDatLineStrings::IdentState{Files.Interp.DatasetDesc, Files.Interp.BlockIdentifiers});
  TDatBlockIndentSet done;
  // The state plain lines stand in, entered into the store when the first of them needs it.
  int32_t stateIndex = -1;
  TDatLineStringsList objects;
  std::vector<TDatPlainLine> entries;
  entries.reserve(aRuns.size() * 2 + 1);
  std::size_t nextRun = 0;
  for (std::size_t i = 0; i < aCount;) {
    if (nextRun < aRuns.size() && aRuns[nextRun].FirstLine == i) {
      // Number or blank lines change no state and find no identifier.
      TDatPlainLine& entry = aRuns[nextRun].Line;
      if (stateIndex < 0) {
        aStore->States.push_back({format, identState, done});
        stateIndex = static_cast<int32_t>(aStore->States.size()) - 1;
      }
      entry.State = stateIndex;
      i += static_cast<std::size_t>(entry.Count);
      entries.push_back(entry);
      ++nextRun;
      continue;
    }
    const DatTextView s = TextOf(i);
    auto line = std::make_unique<TDatLineStrings>(s.Number);
    line->Set_DateTimeFormat(format);
    line->Set_IdentState(identState, done);
    dt_ctrl_import::InterpretStatefulLine(*line, std::string(s.Text), FIntTokens, format, identState, done);
    stateIndex = -1;
    TDatPlainLine entry;
    entry.Number = s.Number;
    entry.Object = static_cast<int32_t>(objects.size());
    entries.push_back(entry);
    objects.push_back(std::move(line));
    ++i;
  }
  std::vector<PlainRun>().swap(aRuns);
  if (Lines.empty()) {
    Lines.Adopt(aStore, std::move(entries), std::move(objects));
  } else {
    for (const TDatPlainLine& entry : entries) {
      if (entry.Object >= 0) {
        Lines.push_back(std::move(objects[static_cast<std::size_t>(entry.Object)]));
      } else {
        Lines.push_back_plain(aStore, entry);
      }
    }
  }
  Set_IdentModifiers(identState->DatasetDesc, identState->BlockIdentifiers);
}

TDatImportCtrlReader TDatCtrlImport::MakeDataFileReader() const {
  return TDatImportCtrlReader(dicf_DataFile, FIntTokens, Files.Interp, FDataSetIndex, Files.Filename, dsp_DataFile);
}

void TDatCtrlImport::TakeWarnings(const TDatImportCtrlReader& Reader) {
  for (const std::string& w : Reader.Warnings()) AddWarning(w);
}

void TDatCtrlImport::Apply_Header_DataFile(const TDatLineStringsList& Lines) {
  std::vector<const TDatLineStrings*> pointers;
  pointers.reserve(Lines.size());
  for (const auto& line : Lines) pointers.push_back(line.get());
  Apply_Header_DataFile(pointers);
}

void TDatCtrlImport::Apply_Settings_DataFile(const TDatLineStringsList& Lines) {
  std::vector<const TDatLineStrings*> pointers;
  pointers.reserve(Lines.size());
  for (const auto& line : Lines) pointers.push_back(line.get());
  Apply_Settings_DataFile(pointers);
}

void TDatCtrlImport::Apply_Header_DataFile(const std::vector<const TDatLineStrings*>& Lines) {
  constexpr bool kAll = false;
  try {
    TDatImportCtrlReader reader = MakeDataFileReader();
    reader.Read_Header(Lines);
    reader.CheckTextInterp();
    reader.CheckLogFileFormat();
    reader.Copy_Specs(FSpecsFile);
    reader.Copy_Header(kAll, Commands, Files.Interp, IsInterface);
    reader.Copy_FileInfo(FileInfo);
    TakeWarnings(reader);
  } catch (const std::exception&) {
    throw Exception(dt_ctrl_import::kHeaderFailure);
  }
}

void TDatCtrlImport::Apply_Settings_DataFile(const std::vector<const TDatLineStrings*>& Lines) {
  constexpr bool kAll = false;
  try {
    TDatImportCtrlReader reader = MakeDataFileReader();
    reader.Read_Settings(Lines);
    reader.CheckDataSettings();
    reader.CheckScalings();
    reader.CheckGraphView();
    reader.Copy_Specs(FSpecsFile);
    TakeSettings(reader, kAll);
    Copy_DataToPostScaling();
    Copy_PostScalingToData();
    TakeWarnings(reader);
    Check_WantsDialog();
  } catch (const std::exception&) {
    throw Exception(dt_ctrl_import::kSettingsFailure);
  }
}

void TDatCtrlImport::Check_WantsDialog() {
  if (!IsSpecified(it_WantsDialog) && !HasDataFormat()) FWantsDialog = true;
}

void TDatCtrlImport::Apply_Settings_Dialog(const TDataPropRec& DataProps,
                                           TDatFormatTypes DatFormatType,
                                           TDatGraphTypes DatGraphType) {
  Data.Props = DataProps;
  Set_Dialog(it_Data_LevelType, true);
  Set_Dialog(it_Data_Domain, true);
  if (DatFormatType != dft_Unknown) {
    Data.FormatType = DatFormatType;
    Set_Dialog(it_Data_Format, true);
  } else {
    Set_Dialog(it_Data_Format, false);
  }
  switch (DatGraphType) {
    case dgt_Auto:
      Set_Dialog(it_Graph_Type, false);
      break;
    case dgt_Cartesian:
      GraphView.GraphType = TGraphTypes::gt_Cartesian;
      Set_Dialog(it_Graph_Type, true);
      break;
    case dgt_Polar:
      GraphView.GraphType = TGraphTypes::gt_Polar;
      Set_Dialog(it_Graph_Type, true);
      break;
    case dgt_Contour:
      GraphView.GraphType = TGraphTypes::gt_Contour;
      Set_Dialog(it_Graph_Type, true);
      break;
  }
  Check_DatDataRec(Data);
  Copy_DataToPostScaling();
}
