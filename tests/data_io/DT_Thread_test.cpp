/*
 * Runs the import worker TDatThread over small stream and text data, and checks the data sets,
 * error messages and callbacks that come out. Input is built through the export list or byte by
 * byte, put into a scratch folder or handed over in memory, and read either on the calling thread
 * or on the worker's own thread. Names and handlers are set before the run starts, and results are
 * read after it has ended. The platform hooks are plain functions without a context, so they count
 * in atomics at namespace level; scope objects reset those counters, install the hooks and remove
 * them again.
 */
#include "DT_Thread.h"

#include <gtest/gtest.h>

#include <atomic>
#include <bit>
#include <chrono>
#include <cmath>
#include <string>
#include <thread>
#include <utility>
#include <vector>

#include "DT_DataSet_Stream.h"
#include "DT_DataSet_Text.h"
#include "DT_ExportList.h"
#include "DT_Export_Utils.h"
#include "PlatformHooks.h"
#include "StreamImport.h"
#include "TextImport.h"
#include "W_Files.h"

namespace dt_thread_test {

using data_io_test::kDataIdentHeader;
using data_io_test::ScratchFolder;
using data_io_test::StreamBytes;
using data_io_test::ToMemoryStream;

// ---------------------------------------------------------------------------------------------------------------
// Stream data files built with the export list, as the export controllers build them.

struct ExportCase {
  // Serves as the file name of the case and as the text of its failure messages, so it has to be
  // usable in a file name.
  const char* name;
  TPrecisionTypes precision;
  TDatStreamMatrixFormatTypes matrix;
  // True puts the abscissas into a block of their own; false stores them in the data block
  // together with the values.
  bool sepAbsc;
  // Compared with DatFormatTypeToStr after the import, so the spelling has to be the one that
  // function gives back.
  const char* format;  // Data_Format
  int32_t curves;
  int32_t components;  // 1 scalar, 2 complex
  int32_t points;
};

// Exactly representable in the stored width, distinct, ascending abscissas.
double AbscissaAt(int32_t i) { return 125.0 * std::pow(2.0, i / 3.0); }
// Depends on both column and row, so that swapped rows and columns show up: column 0 starts at
// 0.333, column 1 at 0.667 - 0.5 = 0.167, and each further point adds 0.1. Thirds and tenths have
// no finite binary form, so a loss of width changes the bits.
double ValueAt(int32_t column, int32_t i) { return (column + 1) / 3.0 + i * 0.1 - 0.5 * (column % 2); }
// Takes an expected value through the same narrowing as PutValue; without it the singles could not
// be compared bit for bit.
double Stored(TPrecisionTypes precision, double v) {
  return precision == pt_Single ? static_cast<double>(static_cast<float>(v)) : v;
}

// Writes the raw bytes of a float or a double. The width has to agree with the Stream_NumFormat
// item and with the precision given to Write_StreamByteCount, or the reader would cut the block at
// the wrong places.
void PutValue(TPrecisionTypes precision, double v, MemoryByteStream& block) {
  if (precision == pt_Single) {
    const float f = static_cast<float>(v);
    block.Write(&f, sizeof f);
  } else {
    block.Write(&v, sizeof v);
  }
}

// Frames the values in the order the reader expects: start string, byte count, numbers, end
// string. The two strings must be the ones announced by the StartString and EndString header
// items.
std::unique_ptr<MemoryByteStream> BlockOf(TPrecisionTypes precision,
                                          const std::vector<double>& values,
                                          const char* start,
                                          const char* end) {
  auto block = std::make_unique<MemoryByteStream>();
  Write_StreamStringUTF8(start, *block);
  // Takes the number of values, not of bytes; the precision passed along gives the width of one
  // value.
  Write_StreamByteCount(precision, static_cast<int64_t>(values.size()), *block);
  for (const double v : values) PutValue(precision, v, *block);
  Write_StreamStringUTF8(end, *block);
  return block;
}

// Gives each curve its own parameter value, counted from 1: three curves give Param_Param=1,2,3.
std::string ParamList(int32_t curves) {
  std::string s = "Param_Param=";
  for (int32_t c = 0; c < curves; ++c) s += (c > 0 ? "," : "") + std::to_string(c + 1);
  return s;
}

// Adds the version and header items first, then the settings of the data set, then its blocks. The
// header items describe the layout of the blocks, so a change to one side needs the same change on
// the other.
void FillExportList(const ExportCase& c, TDatExportList& list) {
  list.Add_Version_Item();
  list.Add_Header_Item("SourceDesc=TURO_Data_Stream");
  // The value holds a colon and a blank, and the legend further down a comma, so both come back
  // unchanged only if quoting and unquoting match.
  list.Add_Header_Item("Author=" + Quote_ExportValueStr("Dunmar: Vantu", exf_TuroBinary));
  if (c.sepAbsc) {
    list.Add_Header_Item("StartString_Absc=Abscissa");
    list.Add_Header_Item("EndString_Absc=Abscissa_End");
  }
  list.Add_Header_Item("StartString_Data=Data");
  list.Add_Header_Item("EndString_Data=Data_End");
  list.Add_Header_Item(std::string("Stream_NumFormat=") + (c.precision == pt_Single ? "Single" : "Double"));
  list.Add_Header_Item(std::string("Stream_MatrixFormat=") + (c.matrix == smf_Rows ? "Rows" : "Columns"));
  list.Add_Header_Item(std::string("Stream_SepAbscissa=") + (c.sepAbsc ? "1" : "0"));
  list.Add_Set_Item(std::string("Data_Format=") + c.format, 1);
  list.Add_Set_Item("Data_Legend=" + Quote_ExportValueStr("round trip, case one", exf_TuroBinary), 1);
  // A single curve goes without a parameter list, so the cases cover files with and without one.
  if (c.curves > 1) list.Add_Set_Item(ParamList(c.curves), 1);
  // A complex curve takes two columns, so two complex curves give four.
  const int32_t columns = c.curves * c.components;
  std::vector<double> absc;
  std::vector<double> data;
  for (int32_t i = 0; i < c.points; ++i) absc.push_back(AbscissaAt(i));
  // By rows, each point is stored whole: its abscissa, unless that has its own block, then one
  // value per column. Three curves of four points make 4 * (1 + 3) = 16 numbers.
  if (c.matrix == smf_Rows) {
    for (int32_t i = 0; i < c.points; ++i) {
      if (!c.sepAbsc) data.push_back(absc[i]);
      for (int32_t col = 0; col < columns; ++col) data.push_back(ValueAt(col, i));
    }
  } else {
    if (!c.sepAbsc) data = absc;
    // By columns, the same 16 numbers stand as four abscissas, then the four values of column 0,
    // then those of columns 1 and 2.
    for (int32_t col = 0; col < columns; ++col) {
      for (int32_t i = 0; i < c.points; ++i) data.push_back(ValueAt(col, i));
    }
  }
  // The abscissa block is added ahead of the data block, and both carry the same data set number,
  // 1.
  if (c.sepAbsc) list.Add_SepAbsc_Item("", 1, BlockOf(c.precision, absc, "Abscissa", "Abscissa_End"));
  list.Add_Data_Item("", 1, BlockOf(c.precision, data, "Data", "Data_End"));
}

// Runs the whole import on the calling thread, so the worker comes back finished and its data sets
// and messages can be read at once. The empty string means that there is no desktop import control
// text.
std::unique_ptr<TDatThread> ImportFiles(const std::vector<std::string>& files, bool skipData = false) {
  std::unique_ptr<TDatThread> worker = TDatThread::Create_StreamData("");
  for (const std::string& f : files) worker->Set_DataFilename(f, skipData);
  worker->Execute_NonThread();
  return worker;
}

// Compares bit patterns instead of values, so 0.0 and -0.0 count as different and a rounding in
// the last place is noticed.
void ExpectBitEqual(double expected, double actual, const std::string& where) {
  EXPECT_EQ(std::bit_cast<uint64_t>(expected), std::bit_cast<uint64_t>(actual)) << where;
}

TEST(TDatThread, ExportListsReadBackBitForBit) {
  const std::vector<ExportCase> cases = {
      {"one real curve", pt_Double, smf_Rows, false, "Real", 1, 1, 5},
      {"two complex curves", pt_Double, smf_Rows, false, "Complex", 2, 2, 4},
      {"singles", pt_Single, smf_Rows, false, "Real", 1, 1, 6},
      {"separate abscissa", pt_Double, smf_Rows, true, "Real", 2, 1, 3},
      {"three curves in rows", pt_Double, smf_Rows, false, "Real", 3, 1, 4},
      {"three curves in columns", pt_Double, smf_Columns, false, "Real", 3, 1, 4},
      {"three curves in columns of singles beside a separate abscissa", pt_Single, smf_Columns, true, "Real", 3, 1, 4},
  };
  ScratchFolder folder;
  for (const ExportCase& c : cases) {
    TDatExportList list;
    FillExportList(c, list);
    // Writes an empty file only to get the full path; the export list then saves its stream under
    // that path.
    const std::string path = folder.Write(std::string(c.name) + ".tups", "");
    list.SaveToFile_Stream(path);
    const auto worker = ImportFiles({path});
    ASSERT_EQ(worker->FatalErrorMsg(), "") << c.name;
    ASSERT_EQ(worker->DataSets().size(), 1u) << c.name;
    const TDatDataSetBase& set = *worker->DataSets().front();
    EXPECT_TRUE(set.IsBinary());
    EXPECT_EQ(set.Ctrl().Data.LegendStr, "round trip, case one") << c.name;
    EXPECT_EQ(std::string(DatFormatTypeToStr(set.Ctrl().Data.FormatType)), c.format) << c.name;
    // The static_cast checks nothing at run time; it needs a data set that was read from stream
    // data, as the IsBinary check above expects.
    const auto& annot = static_cast<const TDatDataSetStream&>(set).ImportCtrl().FileInfo.SettingsAnnot;
    EXPECT_EQ(annot[dicf_DataFile].Author, "Dunmar: Vantu") << c.name;
    ASSERT_EQ(set.Get_NumAbsc(), c.points) << c.name;
    ASSERT_EQ(set.Get_NumColumns(), c.curves * c.components) << c.name;
    for (int32_t i = 0; i < c.points; ++i) {
      ExpectBitEqual(Stored(c.precision, AbscissaAt(i)), set.Get_StoredAbscissa(i), c.name);
      for (int32_t col = 0; col < set.Get_NumColumns(); ++col) {
        ExpectBitEqual(Stored(c.precision, ValueAt(col, i)), set.Get_StoredValue(col, i), c.name);
      }
    }
  }
}

// ---------------------------------------------------------------------------------------------------------------
// The worker's run over files

// A stream file of n data sets, one real curve of two points each; settings per data set as given.
std::string StreamFileOf(int32_t n, const std::string& header = "", const std::vector<std::string>& settings = {}) {
  StreamBytes s;
  // The signature and the header string come once per file; after them each data set has a
  // settings string followed by its block.
  s.Signature().String(kDataIdentHeader + header);
  for (int32_t k = 0; k < n; ++k) {
    // Only data sets beyond the end of the list get the default settings. An empty string in the
    // list is written as it is, which the inheritance test needs.
    s.String(k < static_cast<int32_t>(settings.size()) ? settings[k] : "Data_Format=Real\r\n");
    // Abscissa and value alternate, and the values move up with the data set: k = 2 gives the
    // points (100, 3) and (200, 4).
    s.Block({100.0, 1.0 + k, 200.0, 2.0 + k});
  }
  return s.Bytes();
}

// Has three points where the stream files have two, so the number of abscissas tells which file a
// data set came from.
constexpr const char* kTextFile = "Data_Format=Real\r\n1000 1\r\n2000 2\r\n3000 3\r\n";

TEST(TDatThread, StreamFilesComeFirstWhateverTheOrderOfTheNames) {
  ScratchFolder folder;
  const std::string text = folder.Write("a.txt", kTextFile);
  const std::string stream = folder.Write("b.tups", StreamFileOf(1));
  // The text file is named first on purpose; its data set still has to come second.
  const auto worker = ImportFiles({text, stream});
  ASSERT_EQ(worker->FatalErrorMsg(), "");
  ASSERT_EQ(worker->DataSets().size(), 2u);
  EXPECT_TRUE(worker->DataSets()[0]->IsBinary());
  EXPECT_EQ(worker->DataSets()[0]->Get_NumAbsc(), 2);
  EXPECT_TRUE(worker->DataSets()[1]->IsText());
  EXPECT_EQ(worker->DataSets()[1]->Get_NumAbsc(), 3);
  EXPECT_TRUE(worker->Files().empty());
  EXPECT_EQ(worker->ICFs(), nullptr);
  EXPECT_FALSE(worker->Processing());
}

TEST(TDatThread, UnknownFileIsReportedAndTheOtherDataSetsStay) {
  ScratchFolder folder;
  const std::string stream = folder.Write("b.tups", StreamFileOf(2));
  // Binary bytes, and a stream file whose signature count is big-endian (neither stream data nor text).
  const std::string bigCount = std::string("\0\0\0\x19", 4) + StreamFileOf(1).substr(4);
  // The second text has the first four bytes of a good file, the count 25, turned round to 00 00
  // 00 19. Its length is given explicitly because a string literal that starts with a zero byte
  // would otherwise end there.
  for (const std::string& bytes : {std::string("\x01\x02\x03\x04\x05\x06\x07\x08\x09", 9), bigCount}) {
    const std::string unknown = folder.Write("c.bin", bytes);
    std::unique_ptr<TDatThread> worker;
    // An unknown format does not throw in a run over files; it is kept as the fatal error message,
    // and both data sets of the good file are still delivered.
    ASSERT_NO_THROW(worker = ImportFiles({unknown, stream}));
    EXPECT_EQ(worker->FatalErrorMsg(), "Some files with unknown format: " + unknown);
    EXPECT_TRUE(worker->HasFatalError());
    EXPECT_EQ(worker->DataSets().size(), 2u);
  }
}

TEST(TDatThread, ShortStreamFileGoesOnToTheTextTest) {
  ScratchFolder folder;
  // 28 bytes: the signature's count and 24 of its 25 bytes.
  const std::string path = folder.Write("short.tups", StreamBytes().Signature().Bytes().substr(0, 28));
  const auto worker = ImportFiles({path});
  // This message belongs to the text reader, so finding it shows that the cut file was passed on
  // as text after it failed as stream data.
  EXPECT_NE(worker->FatalErrorMsg().find("Could not locate data-values in import-file."), std::string::npos)
      << worker->FatalErrorMsg();
}

TEST(TDatThread, SkipDataGivesSettingsAndParametersWithoutNumbers) {
  ScratchFolder folder;
  const std::string path =
      folder.Write("p.tups", StreamFileOf(1, "", {"Data_Format=Real\r\nParam_Coord_x1=7.5\r\nData_Legend=p\r\n"}));
  const auto worker = ImportFiles({path}, true);
  ASSERT_EQ(worker->FatalErrorMsg(), "");
  ASSERT_EQ(worker->DataSets().size(), 1u);
  TDatDataSetBase& set = *worker->DataSets()[0];
  EXPECT_EQ(set.Get_NumAbsc(), 0);
  EXPECT_EQ(set.Ctrl().Data.LegendStr, "p");
  EXPECT_TRUE(set.Ctrl().IsSpecified(it_Param_Coord_x1));
  EXPECT_EQ(set.Get_Parameters(0).Coord.x, 7.5);
  // CheckData would have reported the missing points.
  EXPECT_FALSE(set.Ctrl().HasHints());
}

TEST(TDatThread, SettingsCarryOverUnlessTheFileForbidsInheritance) {
  ScratchFolder folder;
  // The second data set has no settings of its own, so a format specified there can only have come
  // from the first.
  const std::vector<std::string> settings = {"Data_Format=LeveldB\r\n", ""};
  const auto inherit = ImportFiles({folder.Write("i.tups", StreamFileOf(2, "", settings))});
  ASSERT_EQ(inherit->DataSets().size(), 2u);
  EXPECT_TRUE(inherit->DataSets()[1]->Ctrl().IsSpecified(it_Data_Format));
  EXPECT_EQ(inherit->DataSets()[1]->Ctrl().Data.FormatType, dft_LeveldB);

  // The same two data sets again; only the command in the file header differs, and it keeps the
  // second one from taking over the format.
  const auto alone = ImportFiles({folder.Write("n.tups", StreamFileOf(2, "Command=NoInheritance\r\n", settings))});
  ASSERT_EQ(alone->DataSets().size(), 2u);
  EXPECT_TRUE(alone->DataSets()[0]->Ctrl().IsSpecified(it_Data_Format));
  EXPECT_FALSE(alone->DataSets()[1]->Ctrl().IsSpecified(it_Data_Format));
}

TEST(TDatThread, DesktopImportControlFileAppliesToStreamFiles) {
  ScratchFolder folder;
  // The data set's own settings give the format; the legend comes from the desktop file only.
  const std::string path = folder.Write("d.tups", StreamFileOf(1));
  // A text that is not empty makes the worker set up its import control files before any file name
  // is given.
  const auto worker = TDatThread::Create_StreamData("Extension=*\nData_Legend='from desktop'\nData_Format=LeveldB");
  ASSERT_NE(worker->ICFs(), nullptr);
  worker->Set_DataFilename(path, false);
  worker->Execute_NonThread();
  ASSERT_EQ(worker->FatalErrorMsg(), "");
  ASSERT_EQ(worker->DataSets().size(), 1u);
  const auto& set = static_cast<const TDatDataSetStream&>(*worker->DataSets()[0]);
  EXPECT_EQ(set.ImportCtrl().ICF_Reader(), worker->ICFs()->Get_DesktopReader());
  EXPECT_EQ(set.Ctrl().Data.LegendStr, "from desktop");
  // Real in the data set's own settings reads as dft_Peak, so the file has won over the LeveldB of
  // the desktop text.
  EXPECT_EQ(set.Ctrl().Data.FormatType, dft_Peak);
}

// Records the callbacks of a worker.
struct Recorder {
  std::vector<std::pair<int32_t, int32_t>> progress;  // (total, step)
  int32_t ready = 0;
  // Both handlers keep a pointer to this recorder, so it has to stay alive and in place until the
  // run has ended.
  void Attach(TDatThread& worker) {
    worker.Set_ProgressProc([this](TObject*, int32_t total, int32_t step) { progress.emplace_back(total, step); });
    worker.Set_ReadyHandler([this](TObject*) { ++ready; });
  }
};

TEST(TDatThread, EveryRunEndsWithOneProgressAndOneReadyCall) {
  ScratchFolder folder;
  for (const bool fails : {false, true}) {
    // Three control bytes are neither stream data nor text, which makes the run end with a fatal
    // error.
    const std::string path = folder.Write("r.tups", fails ? std::string("\x01\x02\x03") : StreamFileOf(1));
    const auto worker = TDatThread::Create_StreamData("");
    Recorder rec;
    rec.Attach(*worker);
    worker->Set_DataFilename(path, false);
    worker->Execute_NonThread();
    EXPECT_EQ(worker->HasFatalError(), fails);
    ASSERT_FALSE(rec.progress.empty());
    // The pair (0, 0) closes the progress of a failed run as well as that of a good one.
    EXPECT_EQ(rec.progress.back(), std::make_pair(0, 0));
    EXPECT_EQ(rec.ready, 1);
  }
}

// ---------------------------------------------------------------------------------------------------------------
// Progress, the pump and Escape

std::atomic<int> pumpCalls{0};
// Stands for an Escape press that nobody has asked for yet.
std::atomic<bool> escapeLatch{false};
void CountingPump() { ++pumpCalls; }
// Reads and clears the latch in one step, so one press answers one query only.
bool LatchQuery() { return escapeLatch.exchange(false); }
void NoWait() {}

// Installs counting platform hooks for one test and removes them afterwards.
class HookScope {
 public:
  HookScope() {
    pumpCalls = 0;
    platform::Install_ProgressPump(&CountingPump);
    platform::Install_EscapeHooks(&LatchQuery, &NoWait);
  }
  // Also runs when an ASSERT leaves the test early, so neither the hooks nor an unread press can
  // reach the next test.
  ~HookScope() {
    platform::Install_ProgressPump(nullptr);
    platform::Install_EscapeHooks(nullptr, nullptr);
    escapeLatch = false;
  }
  // A copy would remove the hooks in its destructor while the first scope still needs them.
  HookScope(const HookScope&) = delete;
  HookScope& operator=(const HookScope&) = delete;
};

TEST(TDatThread, ProgressCountsFilesThenDataSetsAndPumpsEachTime) {
  ScratchFolder folder;
  const std::string a = folder.Write("a.tups", StreamFileOf(3));
  const std::string b = folder.Write("b.tups", StreamFileOf(3));
  const HookScope hooks;
  escapeLatch = true;  // pressed before the run
  const auto worker = TDatThread::Create_StreamData("");
  Recorder rec;
  rec.Attach(*worker);
  worker->Set_DataFileList({a, b}, false);
  worker->Execute_NonThread();
  ASSERT_EQ(worker->FatalErrorMsg(), "");
  // Two files are counted first, then the 3 + 3 = 6 data sets over both files, then the closing
  // pair: nine calls, and as many calls of the pump.
  const std::vector<std::pair<int32_t, int32_t>> expected = {{2, 1}, {2, 2}, {6, 1}, {6, 2}, {6, 3},
                                                             {6, 4}, {6, 5}, {6, 6}, {0, 0}};
  EXPECT_EQ(rec.progress, expected);
  EXPECT_EQ(rec.ready, 1);
  EXPECT_EQ(pumpCalls.load(), static_cast<int>(expected.size()));
  // The worker never reads the latch: the press is still there for the caller.
  EXPECT_TRUE(platform::Hook_IsEscapePressed());

  // Without a progress callback the pump runs all the same.
  pumpCalls = 0;
  const auto quiet = ImportFiles({a, b});
  EXPECT_EQ(quiet->DataSets().size(), 6u);
  EXPECT_EQ(pumpCalls.load(), static_cast<int>(expected.size()));
}

TEST(TDatThread, TerminateFromTheProgressCallbackSkipsTheRestOfThatReader) {
  ScratchFolder folder;
  const std::string a = folder.Write("a.tups", StreamFileOf(3));
  const std::string b = folder.Write("b.tups", StreamFileOf(3));
  const auto worker = TDatThread::Create_StreamData("");
  Recorder rec;
  worker->Set_ProgressProc([&](TObject*, int32_t total, int32_t step) {
    rec.progress.emplace_back(total, step);
    // The total has to be tested too, because step 2 also occurs as (2, 2) while the files are
    // counted. Data set 2 is still kept; the third of that file is skipped.
    if (total == 6 && step == 2) worker->Terminate();
  });
  worker->Set_ReadyHandler([&](TObject*) { ++rec.ready; });
  worker->Set_DataFileList({a, b}, false);
  worker->Execute_NonThread();
  EXPECT_EQ(worker->FatalErrorMsg(), "");
  // Data sets 1 and 2 of the first file, then the first of the second file; no ready call.
  EXPECT_EQ(worker->DataSets().size(), 3u);
  EXPECT_EQ(rec.ready, 0);
  // The closing progress call comes even after Terminate; only the ready call is left out.
  EXPECT_EQ(rec.progress.back(), std::make_pair(0, 0));
}

// ---------------------------------------------------------------------------------------------------------------
// Memory data

std::vector<double> StoredPoints(const TDatDataSetBase& set) {
  // Lists the data point by point, the abscissa followed by its columns. Two points with two
  // columns give six numbers, the last at index 5.
  std::vector<double> v;
  for (int32_t i = 0; i < set.Get_NumAbsc(); ++i) {
    v.push_back(set.Get_StoredAbscissa(i));
    for (int32_t c = 0; c < set.Get_NumColumns(); ++c) v.push_back(set.Get_StoredValue(c, i));
  }
  return v;
}

TEST(TDatThread, MemoryStreamOfEitherByteOrderIsReadAsStreamData) {
  // Builds the same content in either byte order, so both runs must give equal points.
  const auto twin = [](bool big) {
    StreamBytes s(big);
    s.Signature().String(std::string(kDataIdentHeader) + "Stream_NumFormat=Single\r\n");
    s.String("Data_Format=Real\r\nParam_Param=1,2\r\n").Block({100, 0.5, -1.25, 200, 3.0, 1e-3}, true);
    return s.Bytes();
  };
  std::vector<std::vector<double>> points;
  for (const bool big : {false, true}) {
    const auto worker = TDatThread::Create_StreamData("");
    std::unique_ptr<MemoryByteStream> stream = ToMemoryStream(twin(big));
    worker->Execute_NonThread_StreamData(stream);
    // The pointer is passed by reference and is empty afterwards: the worker has become the owner.
    EXPECT_EQ(stream, nullptr) << "taken over";
    ASSERT_EQ(worker->DataSets().size(), 1u);
    EXPECT_TRUE(worker->DataSets()[0]->IsBinary());
    points.push_back(StoredPoints(*worker->DataSets()[0]));
  }
  EXPECT_EQ(points[0].size(), 6u);
  EXPECT_EQ(points[0], points[1]);
  // Of the stored values only 1e-3 is not exact in single precision, so it has to come back as the
  // nearest float widened to double.
  EXPECT_EQ(points[0][5], static_cast<double>(1e-3f));
}

TEST(TDatThread, MemoryTextIsReadAsTextAndOtherBytesAreRefused) {
  const auto worker = TDatThread::Create_StreamData("");
  std::unique_ptr<MemoryByteStream> text = ToMemoryStream(kTextFile);
  worker->Execute_NonThread_StreamData(text);
  ASSERT_EQ(worker->DataSets().size(), 1u);
  EXPECT_TRUE(worker->DataSets()[0]->IsText());
  EXPECT_EQ(worker->DataSets()[0]->Get_NumAbsc(), 3);

  std::string textData = kTextFile;
  // The same worker is used again and adds to its data sets, so there are two now. The string is
  // emptied as a sign that its content was taken over.
  worker->Execute_NonThread_StreamData(textData);
  EXPECT_EQ(worker->DataSets().size(), 2u);
  EXPECT_TRUE(textData.empty());

  // The lengths are given explicitly; without one, the second text would be empty because of its
  // leading zero byte.
  for (const std::string& bytes : {std::string("\x01\x02\x03\x04\x05", 5), std::string("\0abc", 4)}) {
    std::unique_ptr<MemoryByteStream> other = ToMemoryStream(bytes);
    try {
      worker->Execute_NonThread_StreamData(other);
      ADD_FAILURE() << "no exception";
    } catch (const Exception& e) {
      EXPECT_STREQ(e.what(), "Stream is of unknown format.");
    }
  }
  EXPECT_FALSE(worker->Processing());
  // With memory data an unknown format goes to the caller as an exception, so it is not recorded
  // as a fatal error and the worker is not left in its processing state.
  EXPECT_FALSE(worker->HasFatalError());
}

TEST(TDatThread, MemoryDataSetWithWarningsRaisesThem) {
  const auto worker = TDatThread::Create_StreamData("");
  std::string textData = "Data_Format=Real\r\nData_Domain=Nowhere\r\n1000 1\r\n2000 2\r\n";
  try {
    worker->Execute_NonThread_StreamData(textData);
    FAIL() << "no exception";
  } catch (const Exception& e) {
    // The data set is already in the list when the exception arrives, so the caller can still use
    // it and look up its warnings.
    ASSERT_EQ(worker->DataSets().size(), 1u);
    const DatWarningList& warnings = worker->DataSets()[0]->Ctrl().Warnings();
    ASSERT_TRUE(warnings.HasWarnings());
    std::string lines;
    for (const auto& w : warnings.Entries()) {
      // Only warnings make up the message, each closed by CR LF; hints are left out.
      if (w.IsWarning) lines += w.Text + "\r\n";
    }
    EXPECT_EQ(e.what(), lines);
  }
  EXPECT_FALSE(worker->Processing());
}

// ---------------------------------------------------------------------------------------------------------------
// The threaded form

std::atomic<int> synchronizedCalls{0};
// Runs the call at once on the thread that asks for it, so the callbacks of a threaded run are
// executed on the worker. The counter is atomic for that reason.
void CountingSynchronize(void (*call)(void*), void* context) {
  ++synchronizedCalls;
  call(context);
}

// Installs the counting hook for one test. It is declared ahead of the worker, so it is removed
// only after the local worker variable has gone.
class SynchronizeScope {
 public:
  SynchronizeScope() {
    synchronizedCalls = 0;
    platform::Install_SynchronizeHook(&CountingSynchronize);
  }
  ~SynchronizeScope() { platform::Install_SynchronizeHook(nullptr); }
  SynchronizeScope(const SynchronizeScope&) = delete;
  SynchronizeScope& operator=(const SynchronizeScope&) = delete;
};

TEST(TDatThread, ThreadedRunDeliversThroughTheSynchronisationHook) {
  ScratchFolder folder;
  const std::string a = folder.Write("a.tups", StreamFileOf(2));
  const SynchronizeScope hook;
  auto worker = TDatThread::Create({a}, 7, 0, dsg_Not, "", "");
  EXPECT_TRUE(worker->FreeOnTerminate());
  EXPECT_EQ(worker->ThreadIndex(), 7);
  EXPECT_NE(worker->ICFs(), nullptr) << "threaded constructors with files make a set";
  // The handlers change these from the worker's thread while the test holds them by reference, so
  // they are atomic and have to outlive the run.
  std::atomic<int> progress{0};
  std::atomic<int> ready{0};
  std::atomic<bool> onWorker{true};
  const std::thread::id owner = std::this_thread::get_id();
  worker->Set_ProgressProc([&](TObject*, int32_t, int32_t) { ++progress; });
  worker->Set_ReadyHandler([&](TObject*) {
    ++ready;
    onWorker = std::this_thread::get_id() != owner;
  });
  worker->Start();
  // The data sets and counters are read only after this wait, when the worker no longer changes
  // them.
  worker->WaitFor();
  EXPECT_EQ(worker->FatalErrorMsg(), "");
  EXPECT_EQ(worker->DataSets().size(), 2u);
  EXPECT_EQ(ready.load(), 1);
  // Files, data sets, the final call; all through the hook (which here runs them on the worker).
  EXPECT_EQ(progress.load(), 1 + 2 + 1);
  // For one file with two data sets this is 4 progress calls and 1 ready call, so 5 passes through
  // the hook.
  EXPECT_EQ(synchronizedCalls.load(), progress.load() + ready.load());
  EXPECT_TRUE(onWorker.load());
}

TEST(TDatThread, NoCallbackFollowsHostDestroying) {
  ScratchFolder folder;
  const std::string a = folder.Write("a.tups", StreamFileOf(2));
  const SynchronizeScope hook;
  auto worker = TDatThread::Create({a}, 0, 0, dsg_Not, "", "");
  std::atomic<int> calls{0};
  worker->Set_ProgressProc([&](TObject*, int32_t, int32_t) { ++calls; });
  worker->Set_ReadyHandler([&](TObject*) { ++calls; });
  // Called before the start, it cuts off both callbacks and clears FreeOnTerminate, but the import
  // itself still runs to the end and delivers its two data sets.
  worker->HostDestroying();
  EXPECT_FALSE(worker->FreeOnTerminate());
  worker->Start();
  worker->WaitFor();
  EXPECT_EQ(worker->DataSets().size(), 2u);
  EXPECT_EQ(calls.load(), 0);
  EXPECT_EQ(synchronizedCalls.load(), 0);
}

TEST(TDatThread, SuspendedWorkerThatNeverStartedIsDestroyedAtOnce) {
  ScratchFolder folder;
  const std::string a = folder.Write("a.tups", StreamFileOf(1));
  std::atomic<int> calls{0};
  {
    // The worker is dropped at the end of this block without a start, so its destruction must not
    // wait for a run that never comes.
    auto worker = TDatThread::Create({a}, 0, 0, dsg_Not, "", "");
    worker->Set_ProgressProc([&](TObject*, int32_t, int32_t) { ++calls; });
    EXPECT_FALSE(worker->Started());
  }
  EXPECT_EQ(calls.load(), 0);
  // Free_Thread on a suspended worker: terminated first, so its body returns at once.
  auto freed = TDatThread::Create({a}, 0, 0, dsg_Not, "", "");
  freed->Set_ProgressProc([&](TObject*, int32_t, int32_t) { ++calls; });
  freed->Free_Thread();
  freed->WaitFor();
  EXPECT_TRUE(freed->Finished());
  EXPECT_EQ(calls.load(), 0);
  EXPECT_TRUE(freed->DataSets().empty());
}

TEST(TDatThread, ClipboardWorkersReadTheirTextOrStream) {
  auto text = TDatThread::Create_ClipText(kTextFile, 0, 0, dsg_Not, "", "");
  // The clipboard constructors belong to the threaded form, but the worker can be run on the
  // calling thread just as well.
  text->Execute_NonThread();
  ASSERT_EQ(text->DataSets().size(), 1u);
  EXPECT_TRUE(text->DataSets()[0]->IsText());
  EXPECT_EQ(text->ICFs(), nullptr) << "no file names: no import control files";

  const std::unique_ptr<MemoryByteStream> bytes = ToMemoryStream(StreamFileOf(2));
  // The stream is passed by reference, not handed over as in Execute_NonThread_StreamData, so its
  // size must be unchanged afterwards.
  auto stream = TDatThread::Create_ClipStream(*bytes, 0, 0, dsg_Not, "", "");
  stream->Execute_NonThread();
  EXPECT_EQ(stream->FatalErrorMsg(), "");
  EXPECT_EQ(stream->DataSets().size(), 2u);
  EXPECT_EQ(bytes->DataSize(), StreamFileOf(2).size()) << "the caller keeps its stream";
}

// ---------------------------------------------------------------------------------------------------------------
// A file laid out like the curve-data model files

TEST(TDatThread, ModelLikeFileImportsIntoItsCurves) {
  constexpr int32_t kCurves = 73;
  // Third-octave bands 125 Hz .. 8000 Hz.
  std::vector<double> bands;
  for (int32_t b = 0; b <= 18; ++b) bands.push_back(125.0 * std::pow(2.0, b / 3.0));
  TDatExportList list;
  list.Add_Version_Item();
  list.Add_Header_Item("StartString_Data=Data");
  list.Add_Header_Item("EndString_Data=Data_End");
  // No Stream_NumFormat or Stream_SepAbscissa item is added here, so doubles with the abscissa
  // leading each row have to be read without them.
  list.Add_Header_Item("Stream_MatrixFormat=Rows");
  list.Add_Set_Item("Data_Format=LeveldB", 1);
  list.Add_Set_Item(ParamList(kCurves), 1);
  std::vector<double> data;
  for (std::size_t i = 0; i < bands.size(); ++i) {
    data.push_back(bands[i]);
    // Each curve lies 0.25 below the one before it and rises by 0.01 per band: curve 2 at band 1
    // is 80 - 0.5 + 0.01 = 79.51.
    for (int32_t c = 0; c < kCurves; ++c) data.push_back(80.0 - 0.25 * c + 0.01 * static_cast<double>(i));
  }
  list.Add_Data_Item("", 1, BlockOf(pt_Double, data, "Data", "Data_End"));
  ScratchFolder folder;
  // The name is appended directly, so Path() has to end in a separator.
  const std::string path = folder.Path() + "model.tups";
  list.SaveToFile_Stream(path);

  const auto worker = ImportFiles({path});
  ASSERT_EQ(worker->FatalErrorMsg(), "");
  ASSERT_EQ(worker->DataSets().size(), 1u);
  TDatDataSetBase& set = *worker->DataSets()[0];
  ASSERT_EQ(set.Get_NumCurves(), kCurves);
  ASSERT_EQ(set.Get_NumAbsc(), static_cast<int32_t>(bands.size()));
  for (std::size_t i = 0; i < bands.size(); ++i) {
    EXPECT_EQ(set.Get_StoredAbscissa(static_cast<int32_t>(i)), bands[i]);
    for (int32_t c = 0; c < kCurves; ++c) {
      // A row holds the abscissa and 73 values, 74 numbers in all, so curve 2 of band 1 stands at
      // 1 * 74 + 2 + 1 = 77. The doubles are stored unchanged, which allows an exact comparison.
      EXPECT_EQ(set.Get_StoredValue(c, static_cast<int32_t>(i)), data[i * (kCurves + 1) + c + 1]);
    }
  }
  // Curves are indexed from 0 and parameters counted from 1, so the last curve, 72, has the value
  // 73.
  EXPECT_EQ(set.Get_Parameters(72).Param, 73.0);
}

}  // namespace dt_thread_test
