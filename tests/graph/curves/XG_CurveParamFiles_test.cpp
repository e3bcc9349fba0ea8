// Curve-parameter files: the keyword text form (written and read through the data import), the ".turp" ini form
// (read only), and the save and open dialogs.

#include <gtest/gtest.h>

#include <sys/stat.h>

#include <clocale>
#include <filesystem>
#include <fstream>
#include <sstream>
#include <string>
#include <vector>

#include "FileDialogs.h"
#include "MessageBoxes.h"
#include "SaveFileAtomic.h"
#include "TestTempFolder.h"
#include "VantuTestPaths.h"
#include "W_Utils.h"
#include "XG_CurveParamFiles.h"

namespace {

using P = TCurveParamTypes;

// Writes curve parameters into a temporary folder, reads them back and compares bytes, records and
// error texts. Keyword files are mostly made by Write_CurveParamFile and checked against a golden
// file or by a round trip; ini files come from literal text, as they can only be read. Both forms
// are read either whole or one parameter at a time, into records filled beforehand with other
// values so that an untouched field shows. The dialog tests install scripted answers for file and
// message boxes, which are used up in order.
std::string ReadAll(const std::string& FileName) {
  std::ifstream in(FileName, std::ios::binary);
  std::ostringstream s;
  s << in.rdbuf();
  return s.str();
}

// Binary mode writes the bytes as given, so the carriage returns in the literals reach the reader
// unchanged on every platform.
void WriteText(const std::string& FileName, const std::string& Text) {
  std::ofstream out(FileName, std::ios::binary);
  out << Text;
}

// CoordType stays at the record's default, which reads back from a written file as gcs_Spherical.
TCurveExtParamRec Spherical(double r, double theta, double phi) {
  TCurveExtParamRec rec;
  rec.Coord = {r, theta, phi};
  rec.Driving = 1.0;
  return rec;
}

TCurveExtParamVector ThreeSpherical() { return {Spherical(1, 0, 0), Spherical(1, 15, 0), Spherical(1, 30, 0)}; }

// ReadAll gives an empty string for a file it cannot open, so a test must check that the golden
// text is not empty before comparing with it.
std::string GoldenThreeSpherical() {
  return ReadAll(std::string(vantu_test::SourceDir()) + "/tests/graph/curves/data/curve_params_spherical3.txt");
}

// Records compared without their date (a file never holds the date; reading gives the file's time stamp).
void ExpectSameParams(const TCurveExtParamRec& a, const TCurveExtParamRec& b) {
  // Numbers are compared exactly, so a value such as 2.83 has to survive the trip through text
  // without any rounding.
  EXPECT_EQ(a.CoordType, b.CoordType);
  EXPECT_EQ(a.Coord, b.Coord);
  EXPECT_EQ(a.CoordTop, b.CoordTop);
  EXPECT_EQ(a.CoordFront, b.CoordFront);
  EXPECT_EQ(a.Driving, b.Driving);
  EXPECT_EQ(a.Param, b.Param);
  EXPECT_EQ(a.DrvIsRms, b.DrvIsRms);
}

// An empty result means that nothing was thrown, which lets a table of cases hold "" for success.
// Only exceptions derived from std::exception are caught.
std::string ErrorOf(const std::function<void()>& f) {
  try {
    f();
  } catch (const std::exception& e) {
    return e.what();
  }
  return "";
}

class CurveParamFiles : public ::testing::Test {
 protected:
  vantu_test::TestTempFolder dir_{"curve_params_"};
  // The name is appended without a separator, so Folder() has to end in one.
  std::string Path(const std::string& name) const { return dir_.Folder() + name; }
};

TEST_F(CurveParamFiles, ThreeSphericalCurvesWriteTheGoldenFileAlsoUnderACommaLocale) {
  const std::string golden = GoldenThreeSpherical();
  ASSERT_FALSE(golden.empty());
  Write_CurveParamFile(Path("a.txt"), 3, ThreeSpherical());
  EXPECT_EQ(ReadAll(Path("a.txt")), golden);

  // The returned pointer refers to storage that a later setlocale call may overwrite, hence the
  // copy into a string.
  const std::string saved = std::setlocale(LC_ALL, nullptr);
  if (std::setlocale(LC_ALL, "de_DE.UTF-8") == nullptr) GTEST_SKIP() << "locale de_DE.UTF-8 is not installed";
  TCurveExtParamVector fractional = ThreeSpherical();
  // The golden values hold no fraction that would show the decimal sign, so one is added here.
  fractional[0].Driving = 1.5;
  Write_CurveParamFile(Path("b.txt"), 3, ThreeSpherical());
  Write_CurveParamFile(Path("c.txt"), 3, fractional);
  // The locale is global to the process, so it is restored before the checks and later tests are
  // not affected.
  std::setlocale(LC_ALL, saved.c_str());
  EXPECT_EQ(ReadAll(Path("b.txt")), golden);
  // The comma separates list items: with a decimal comma the list would be '1,5,1,1', which reads
  // as four values instead of three.
  EXPECT_NE(ReadAll(Path("c.txt")).find("Param_Drv='1.5,1,1'\r\n"), std::string::npos);
}

TEST_F(CurveParamFiles, NoCurvesWriteNothing) {
  Write_CurveParamFile(Path("none.txt"), 0, {});
  EXPECT_FALSE(std::filesystem::exists(Path("none.txt")));
}

TEST_F(CurveParamFiles, CylindricalCurveIsWrittenInFileOrderAndReadsBackEqual) {
  TCurveExtParamRec rec;
  rec.CoordType = gcs_Cylindrical;
  rec.Coord = {2, 0.5, 45};    // Axial, Radial, Angular
  rec.CoordTop = {1, 10, 20};  // the axial components of the directions are not in the file: they are kept
  rec.CoordFront = {1, 30, 40};
  rec.Driving = 2.83;
  rec.Param = -7.25;
  rec.DrvIsRms = true;
  Write_CurveParamFile(Path("cyl.txt"), 1, {rec});
  const std::string text = ReadAll(Path("cyl.txt"));
  // The record holds axial, radial, angular (2, 0.5, 45), while the file has radial, angular,
  // axial as x1, x2, x3. A reader must undo this turn, or the components end up in the wrong
  // places.
  EXPECT_NE(text.find("Param_Coord_x1=0.5\r\nParam_Coord_x2=45\r\nParam_Coord_x3=2\r\n"), std::string::npos) << text;
  EXPECT_NE(text.find("Param_DrvIsRms=true\r\n"), std::string::npos);

  TCurveExtParamVector back(1);
  // Starts as another system than the file's, so the check below proves that reading sets it.
  TCoordSystemTypes type = gcs_Cartesian;
  Read_CurveParamFile(Path("cyl.txt"), 1, type, back);
  EXPECT_EQ(type, gcs_Cylindrical);
  ExpectSameParams(back[0], rec);
}

TEST_F(CurveParamFiles, ReadingAllRestoresEveryCurveAlsoFromSingleValueLists) {
  // Three different curves: one record per list value.
  const TCurveExtParamVector three = ThreeSpherical();
  Write_CurveParamFile(Path("three.txt"), 3, three);
  // The fives appear in none of the written coordinates, so a component that was not read would
  // show up in the comparison.
  TCurveExtParamVector back(3, Spherical(5, 5, 5));
  TCoordSystemTypes type = gcs_Cartesian;
  Read_CurveParamFile(Path("three.txt"), 3, type, back);
  EXPECT_EQ(type, gcs_Spherical);
  for (int k = 0; k < 3; ++k) ExpectSameParams(back[k], three[k]);

  // Three equal curves are written as single values; reading all gives that record to every curve.
  const TCurveExtParamVector equal(3, Spherical(2, 45, 10));
  Write_CurveParamFile(Path("equal.txt"), 3, equal);
  // One value stands for all three curves here, without quotes or commas; the reader has to spread
  // it over every record.
  EXPECT_NE(ReadAll(Path("equal.txt")).find("Param_Coord_x2=45\r\n"), std::string::npos);
  TCurveExtParamVector changed(3, Spherical(9, 9, 9));
  Read_CurveParamFile(Path("equal.txt"), 3, type, changed);
  for (int k = 0; k < 3; ++k) ExpectSameParams(changed[k], equal[k]);
}

TEST_F(CurveParamFiles, KeywordReadingErrorsAndPartialLists) {
  const std::string four = "SourceDesc=TURO_Data_Text\r\nVersion=2.1.0\r\n \r\nParam_Coord_x2='0,10,20,30'\r\n";
  WriteText(Path("four.txt"), four);
  TCurveExtParamVector params(3, Spherical(7, 7, 7));
  TCoordSystemTypes type = gcs_Cartesian;
  // Four values meet three curves. The message names the file's count first and the number of
  // curves second.
  EXPECT_EQ(ErrorOf([&] { Read_CurveParamFile(Path("four.txt"), 3, type, params); }),
            "Please check parameter-file, because number of parameters (4) in the file \r\ndoes not fit to number of "
            "curves (3).");
  // The three records were filled before the fourth value failed (callers read into a copy).
  EXPECT_EQ(params[2].Coord.y, 20.0);

  // Fewer values than curves: the further curves keep theirs.
  WriteText(Path("two.txt"), "SourceDesc=TURO_Data_Text\r\nVersion=2.1.0\r\n \r\nParam_Coord_x2='5,6'\r\n");
  TCurveExtParamVector keep(3, Spherical(7, 7, 7));
  Read_CurveParamFile(Path("two.txt"), 3, type, keep);
  EXPECT_EQ(keep[0].Coord.y, 5.0);
  EXPECT_EQ(keep[1].Coord.y, 6.0);
  ExpectSameParams(keep[2], Spherical(7, 7, 7));

  // A file without parameters, and a file that cannot be read.
  WriteText(Path("empty.txt"), "SourceDesc=TURO_Data_Text\r\nVersion=2.1.0\r\n \r\n");
  EXPECT_EQ(ErrorOf([&] { Read_CurveParamFile(Path("empty.txt"), 3, type, keep); }),
            "No parameters found in file \"" + Path("empty.txt") + "\"");
  // The wording for an unreadable file is left open; it only matters that both readers report an
  // error.
  const std::string missing = ErrorOf([&] { Read_CurveParamFile(Path("missing.txt"), 3, type, keep); });
  EXPECT_FALSE(missing.empty());
  EXPECT_FALSE(ErrorOf([&] { Read_CurveParamFileSingle(Path("missing.txt"), 3, P::cpy_x1, keep); }).empty());
}

TEST_F(CurveParamFiles, ReadingOneColumnChangesOnlyThatParameter) {
  TCurveExtParamVector written = ThreeSpherical();
  for (int k = 0; k < 3; ++k) written[k].Driving = 10.0 + k;
  // Set on the first record alone, yet expected in all three after reading: the flag is shared by
  // the curves, and it comes along with the driving column.
  written[0].DrvIsRms = true;
  Write_CurveParamFile(Path("p.txt"), 3, written);

  TCurveExtParamVector params(3, Spherical(7, 7, 7));
  Read_CurveParamFileSingle(Path("p.txt"), 3, P::cpy_Drv, params);
  for (int k = 0; k < 3; ++k) {
    EXPECT_EQ(params[k].Driving, 10.0 + k);
    EXPECT_TRUE(params[k].DrvIsRms);
    // The file has other coordinates (1, 0..30, 0), so the sevens prove that reading the driving
    // column leaves them alone.
    EXPECT_EQ(params[k].Coord, (T3Vector{7, 7, 7}));
  }
  Read_CurveParamFileSingle(Path("p.txt"), 3, P::cpy_x2, params);
  // Only the middle component changes, from 7 to 30; the file's x1 of 1 and x3 of 0 are not taken.
  EXPECT_EQ(params[2].Coord, (T3Vector{7, 30, 7}));

  // Three values in the file against two curves fail when a single column is read as well.
  TCurveExtParamVector two(2);
  EXPECT_EQ(ErrorOf([&] { Read_CurveParamFileSingle(Path("p.txt"), 2, P::cpy_x2, two); }), CurveParamCountMsg(3, 2));
}

// One row of the ini test: the file text, how it is read and the expected outcome. all chooses
// between the reader of the whole file and the reader of one column, and column is used only by
// the latter.
struct IniCase {
  const char* name;
  const char* text;
  int numCurves;
  P column;  // cpy_Date with all = true reads every parameter
  bool all;
  const char* error;  // "" for success; "count" for the count message
};

// The key names are arbitrary and out of order on purpose, because values go to curves by their
// position in the section: k1=0.5 belongs to the first curve and k0=1.5 to the second. DrvIsRms=2
// must read as true.
const char* const kIni4 =
    "[Control]\nNumParam=4\nCoordSystem=SPHERICAL\nDrvIsRms=2\n"
    "[Coordinates]\na=1,2,3\nzz=4,5,6\nb=7,8,9\nc=10,11,12\n"
    "[Driving]\nq=1\nw=2\ne=3\nr=4\n"
    "[Parameter]\nk1=0.5\nk0=1.5\nk3=2.5\nk2=3.5\n";

TEST_F(CurveParamFiles, IniFormReadsInFileOrderWithItsChecks) {
  // The count can fail in two ways: NumParam differs from the number of curves, or NumParam fits
  // but a section holds too few keys. The last row asks for the date column, which is no error but
  // changes nothing.
  const std::vector<IniCase> cases = {
      {"all", kIni4, 4, P::cpy_Date, true, ""},
      {"NumParam5", "[Control]\nNumParam=5\n[Coordinates]\na=9,9,9\n", 4, P::cpy_Date, true, "count"},
      {"NumParam5Single", "[Control]\nNumParam=5\n", 4, P::cpy_x1, false, "count"},
      {"threeKeys", "[Control]\nNumParam=4\n[Coordinates]\na=1,2,3\nb=1,2,3\nc=1,2,3\n", 4, P::cpy_Date, true, "count"},
      {"badNumber", "[Control]\nNumParam=4\n[Coordinates]\na=1,x,3\nb=1,2,3\nc=1,2,3\nd=1,2,3\n", 4, P::cpy_Date, true,
       "'x' is not a valid floating point value"},
      {"dateColumn", kIni4, 4, P::cpy_Date, false, ""},
  };
  for (const IniCase& c : cases) {
    SCOPED_TRACE(c.name);
    WriteText(Path("f.turp"), c.text);
    TCurveExtParamVector params(4, Spherical(7, 7, 7));
    const TCurveExtParamVector before = params;
    TCoordSystemTypes type = gcs_Cylindrical;
    const std::string error = ErrorOf([&] {
      if (c.all)
        Read_CurveParamIniFile(Path("f.turp"), c.numCurves, type, params);
      else
        Read_CurveParamIniFileSingle(Path("f.turp"), c.numCurves, c.column, params);
    });
    if (std::string(c.error) == "count") {
      // Searching backwards from position 0 tests for a prefix; the numbers that follow differ
      // from case to case and are not compared.
      EXPECT_EQ(error.rfind("Please check parameter-file, because number of parameters (", 0), 0u) << error;
    } else {
      EXPECT_EQ(error, c.error);
    }
    if (!error.empty() || !c.all) {
      // Unlike the keyword reader, which has already filled records when it meets a surplus value,
      // the ini reader must leave all records as they were when it fails.
      EXPECT_EQ(params, before);  // nothing changed
      continue;
    }
    EXPECT_EQ(type, gcs_Spherical);
    EXPECT_EQ(params[1].Coord, (T3Vector{4, 5, 6}));  // key "zz" stands second in the file
    EXPECT_EQ(params[3].Driving, 4.0);
    EXPECT_EQ(params[1].Param, 1.5);
    for (const auto& p : params) EXPECT_TRUE(p.DrvIsRms);
  }
}

TEST_F(CurveParamFiles, IniFormSystemNamesShortCoordinatesAndExtension) {
  WriteText(Path("g.TURP"),
            "[Control]\nNumParam=2\nCoordSystem=polar\n[Coordinates]\na=1,2\nb= 3 , 4 ,5\n"
            "[Driving]\na=1\nb=1\n[Parameter]\na=0\nb=0\n");
  EXPECT_TRUE(Is_CurveParamIniFile(Path("g.TURP")));
  EXPECT_FALSE(Is_CurveParamIniFile(Path("g.txt")));
  // Only the end of the file name counts, so ".turp" in a folder name does not make an ini file.
  EXPECT_FALSE(Is_CurveParamIniFile("folder.turp/file"));
  TCurveExtParamVector params(2, Spherical(7, 7, 7));
  // Starts as spherical, so the Cartesian result must come from reading the name "polar".
  TCoordSystemTypes type = gcs_Spherical;
  Read_CurveParamIniFile(Path("g.TURP"), 2, type, params);
  EXPECT_EQ(type, gcs_Cartesian);
  EXPECT_EQ(params[0].Coord, (T3Vector{1, 2, 7}));  // "1,2" keeps the third component
  EXPECT_EQ(params[1].Coord, (T3Vector{3, 4, 5}));

  Read_CurveParamIniFileSingle(Path("g.TURP"), 2, P::cpy_x3, params);
  // The first curve's line has no third value, so its 7 stays here too, and the missing value is
  // not an error.
  EXPECT_EQ(params[0].Coord, (T3Vector{1, 2, 7}));
}

TEST_F(CurveParamFiles, SaveDialogWritesAndAFailedSaveIsToldAndKeepsTheEarlierFile) {
  // The answers serve the three saves in order: accept, cancel, accept.
  platform::ScriptedFileDialogResponder files(
      {{true, Path("sub/params.txt"), 1}, {false, "", 1}, {true, Path("sub/params.txt"), 1}});
  platform::ScopedFileDialogResponder fileGuard(&files);
  platform::ScriptedResponder boxes;
  platform::ScopedDialogResponder boxGuard(&boxes);
  std::filesystem::create_directory(Path("sub"));

  std::string folder = dir_.Folder();
  std::string name;
  ASSERT_TRUE(SaveAs_CurveParamFile(3, ThreeSpherical(), folder, name));
  EXPECT_EQ(name, Path("sub/params.txt"));
  // Both arguments are also results: the folder follows the chosen file and, like the name,
  // becomes the starting point of the next dialog, as the cancelled call below shows.
  EXPECT_EQ(folder, Path("sub/"));
  EXPECT_EQ(ReadAll(name), GoldenThreeSpherical());
  ASSERT_EQ(files.Requests().size(), 1u);
  // This reference is used only before the next dialog, since a further request could move the
  // elements of the list.
  const platform::FileDialogRequest& r = files.Requests()[0];
  EXPECT_EQ(r.kind, platform::FileDialogKind::Save);
  EXPECT_EQ(r.filter, "Text files (*.txt)|*.txt|Any files (*.*)|*.*");
  EXPECT_EQ(r.defaultExt, "txt");
  EXPECT_EQ(r.initialDir, dir_.Folder());
  EXPECT_TRUE(r.options & platform::ofOverwritePrompt);

  // Cancel: nothing happens.
  EXPECT_FALSE(SaveAs_CurveParamFile(3, {Spherical(3, 3, 3), Spherical(3, 3, 3), Spherical(3, 3, 3)}, folder, name));
  EXPECT_EQ(files.Requests()[1].initialDir, Path("sub/"));
  EXPECT_EQ(files.Requests()[1].fileName, name);

  // A read-only folder and file (root ignores the folder's mode, not the file's): the message, false, the earlier
  // file byte-identical and no temporary left.
  const std::string before = ReadAll(name);
  ASSERT_EQ(chmod(name.c_str(), 0444), 0);
  ASSERT_EQ(chmod(Path("sub").c_str(), 0555), 0);
  const bool ok = SaveAs_CurveParamFile(1, {Spherical(3, 3, 3)}, folder, name);
  // The modes are put back before any check, so that the temporary folder can be removed even if
  // an assertion ends the test.
  chmod(Path("sub").c_str(), 0755);
  chmod(name.c_str(), 0644);
  EXPECT_FALSE(ok);
  ASSERT_EQ(boxes.Requests().size(), 1u);
  EXPECT_EQ(boxes.Requests()[0].text, "Unable to save file \r\n" + name);
  EXPECT_EQ(ReadAll(name), before);
  int entries = 0;
  for ([[maybe_unused]] const auto& e : std::filesystem::directory_iterator(Path("sub"))) ++entries;
  // The only entry is the earlier file, so the failed save left no temporary file beside it.
  EXPECT_EQ(entries, 1);
}

TEST_F(CurveParamFiles, OpenDialogTakesExistingFilesFromTheFolder) {
  // No file x/y.turp is ever made: the function takes the dialog's answer as it is and leaves the
  // check for existence to the dialog, through the option tested below.
  platform::ScriptedFileDialogResponder files({{true, Path("x/y.turp"), 1}, {false, "", 1}});
  platform::ScopedFileDialogResponder guard(&files);
  std::string folder = dir_.Folder();
  std::string name = "old.txt";
  ASSERT_TRUE(Choose_CurveParamFile(folder, name));
  EXPECT_EQ(name, Path("x/y.turp"));
  EXPECT_EQ(folder, Path("x/"));
  const platform::FileDialogRequest& r = files.Requests()[0];
  EXPECT_EQ(r.kind, platform::FileDialogKind::Open);
  EXPECT_EQ(r.initialDir, dir_.Folder());
  EXPECT_TRUE(r.options & platform::ofFileMustExist);
  EXPECT_FALSE(Choose_CurveParamFile(folder, name));
  // Cancelling leaves the name from the first choice in place.
  EXPECT_EQ(name, Path("x/y.turp"));
}

}  // namespace
