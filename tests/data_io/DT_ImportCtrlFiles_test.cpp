/*
 * Checks how import control files are gathered from a global folder and a data folder, and which
 * of them is chosen for a data file. The tests write small control files to a scratch folder,
 * build a set from it and search the set with a file name and a probe of the first ten lines.
 * After files are added, the set is built anew before the next search. The later tests run whole
 * imports to see that warnings and settings of the set arrive in the imported data sets.
 */
#include "DT_ImportCtrlFiles.h"

#include <gtest/gtest.h>

#include <memory>
#include <string>

#include "TextImport.h"
#include "W_Files.h"

namespace dt_importctrlfiles_test {

using data_io_test::ImportFile;
using data_io_test::ImportText;
using data_io_test::ScratchFolder;

// The probe of a data file as the text source builds it.
std::string Probe(const std::string& text) { return Get_FirstLines(Split_TextLines(text), 10); }

// Gives the bare file name, or "(none)" for a null result, so both outcomes compare as text. An
// ambiguous choice throws through this helper, which is what SearchError is for.
std::string ChosenName(const TDatImportCtrlFiles& set, const std::string& dataFile, const std::string& probe) {
  const TDatImportCtrlReader* r = set.Search_ICF(dataFile, probe);
  return r != nullptr ? Extract_FileName(r->Filename()) : std::string("(none)");
}

// Turns the exception into its message. The marker at the end makes a search that unexpectedly
// succeeds show up as a plain text difference.
std::string SearchError(const TDatImportCtrlFiles& set, const std::string& dataFile, const std::string& probe) {
  try {
    (void)set.Search_ICF(dataFile, probe);
  } catch (const Exception& e) {
    return e.what();
  }
  return "(no exception)";
}

TEST(ImportCtrlFiles, TheMostSpecificFileOfTheNearestFolderIsChosen) {
  ScratchFolder dir;
  const std::string global = dir.Path() + "global";
  const std::string folder = dir.Path() + "data";
  dir.Write("global/g_dat.turi", "Extension=dat\nData_Legend=global");
  dir.Write("global/g_txt.turi", "Extension=txt");
  // The extension is given as a whole name in capitals and still has to match "x.dat", so only the
  // part after the dot counts, whatever its case.
  dir.Write("data/f_dat.turi", "Extension=x.DAT\nData_Legend=folder");
  const std::string data = dir.Write("data/x.dat", "Freq Ohm Phase\n1 2 3\n");
  const std::string probe = Probe("Freq Ohm Phase\n1 2 3\n");

  auto set = TDatImportCtrlFiles::Create_AutoICF(global, folder);
  // Global files come first in the set, then those of the data folder: positions 0 and 1, then 2.
  ASSERT_EQ(set->Count(), 3);
  EXPECT_EQ(set->Get_Reader(0).ICFType(), dicf_ICF_Global);
  EXPECT_EQ(set->Get_Reader(2).ICFType(), dicf_ICF_Folder);
  EXPECT_FALSE(set->IsDesktopICF());
  EXPECT_TRUE(set->CheckReadersOK());
  // Both g_dat.turi and f_dat.turi fit the extension, and the one beside the data wins.
  EXPECT_EQ(ChosenName(*set, data, probe), "f_dat.turi");
  EXPECT_EQ(ChosenName(*set, folder + "/x.csv", probe), "(none)");

  // A second file of the data folder for the same extension makes the choice ambiguous ...
  dir.Write("data/f_dat2.turi", "Extension=dat");
  set = TDatImportCtrlFiles::Create_AutoICF(global, folder);
  // Only files of equal rank are named. The global g_dat.turi fits too, but is already outranked
  // by the data folder.
  EXPECT_EQ(SearchError(*set, data, probe),
            "Non-unique IC_Extension in Import Control Files:\r\n  f_dat.turi\r\n  f_dat2.turi");
  // ... unless one names the first lines of the data file; a specifier beats extension-only files of any folder.
  dir.Write("global/g_spec.turi", "Extension=dat\nSpecifier='freq   ohm phase'");
  set = TDatImportCtrlFiles::Create_AutoICF(global, folder);
  EXPECT_EQ(ChosenName(*set, data, probe), "g_spec.turi");
  // With another header the specifier file drops out, and the tie between the two extension-only
  // files is back.
  EXPECT_EQ(SearchError(*set, data, Probe("other\n1 2\n")),
            "Non-unique IC_Extension in Import Control Files:\r\n  f_dat.turi\r\n  f_dat2.turi");
  // A specifier without an extension is enough. Among files whose specifier matches, the data
  // folder again goes before the global one.
  dir.Write("data/f_spec.turi", "Specifier='Freq Ohm Phase'");
  set = TDatImportCtrlFiles::Create_AutoICF(global, folder);
  EXPECT_EQ(ChosenName(*set, data, probe), "f_spec.turi");
  // An extension in addition to the specifier does not raise the rank, so f_spec.turi and
  // f_spec2.turi tie, and the message now names the specifier.
  dir.Write("data/f_spec2.turi", "Extension=dat\nSpecifier='Freq Ohm Phase'");
  set = TDatImportCtrlFiles::Create_AutoICF(global, folder);
  EXPECT_EQ(SearchError(*set, data, probe),
            "Non-unique IC_Specifier in Import Control Files:\r\n  f_spec.turi\r\n  f_spec2.turi");
}

TEST(ImportCtrlFiles, AClipboardSourceTakesEveryFileAsCandidate) {
  ScratchFolder dir;
  dir.Write("icf/a_txt.turi", "Extension=txt");
  dir.Write("icf/b_csv.turi", "Extension=csv\nSpecifier=Header");
  auto set = TDatImportCtrlFiles::Create_AutoICF("", dir.Path() + "icf");
  // An empty file name stands for the clipboard, so extensions exclude nothing and a matching
  // specifier decides. Where it does not match, b_csv.turi is out and only the extension-only file
  // remains.
  EXPECT_EQ(ChosenName(*set, "", Probe("Header\n1 2\n")), "b_csv.turi");
  EXPECT_EQ(ChosenName(*set, "", Probe("Other\n1 2\n")), "a_txt.turi");
  EXPECT_EQ(ChosenName(*set, "", ""), "a_txt.turi");
  // A named file is held to its extension: the header fits b_csv.turi, but neither txt nor csv
  // fits dat.
  EXPECT_EQ(ChosenName(*set, dir.Path() + "x.dat", Probe("Header\n")), "(none)");
}

TEST(ImportCtrlFiles, ABrokenFileBecomesAWarningAndTheListingGoesOn) {
  ScratchFolder dir;
  dir.Write("icf/a_broken.turi", "Extension=dat\nData_Legend={1+x}");
  dir.Write("icf/b_good.TURI", "Extension=dat");
  dir.Write("icf/c_warns.turi", "Data_Legend=x");
  dir.Write("icf/.hidden.turi", "Extension=dat");
  dir.Write("icf/d_other.txt", "Extension=dat");
  auto set = TDatImportCtrlFiles::Create_AutoICF("", dir.Path() + "icf");
  // The hidden file and the .txt file are passed over, while the capital .TURI is accepted. A file
  // that breaks off with an exception leaves only its warning, prefixed with its name;
  // c_warns.turi stays in the set although it warns.
  ASSERT_EQ(set->Count(), 2);
  EXPECT_EQ(Extract_FileName(set->Get_Reader(0).Filename()), "b_good.TURI");
  EXPECT_EQ(set->Warnings(),
            (TStringVector{"a_broken.turi: Formula is not permissible with this parameter (Data_Legend)",
                           "Please specify one of the following values for Import Control Files: \"Extension=\" "
                           "and/or \"Specifier=\"."}));
  EXPECT_TRUE(set->HasWarnings());
  // The warnings of the set reach every import made with it.
  const auto sets = ImportText("1 2\n2 3\n3 4\n", set.get());
  EXPECT_EQ(sets[0]->Ctrl().Warnings().Count(), 2);
  EXPECT_TRUE(sets[0]->Ctrl().HasWarnings());

  // A folder that does not exist gives an empty set instead of an exception.
  EXPECT_EQ(TDatImportCtrlFiles::Create_AutoICF("", dir.Path() + "missing")->Count(), 0);
}

TEST(ImportCtrlFiles, TheDesktopFileAppliesToTextImports) {
  const std::string rows = "skip me\nignored: 1 2\n10 1\n20 2\n30 3\n40 4\n";
  // Semicolons and line breaks both separate settings. StartLine=3 skips the first two of the six
  // lines, which leaves four rows of numbers.
  auto desktop = TDatImportCtrlFiles::Create_DesktopICF(
      "Extension=dat; StartLine=3\nData_Format=Real; Data_Legend='from desktop'");
  ASSERT_TRUE(desktop->IsDesktopICF());
  // The desktop settings come from a text, not from a file on disk, and carry -1 as their stamp.
  EXPECT_EQ(desktop->Get_DesktopReader()->FileStamp(), -1);

  // A clipboard text: every file is a candidate, so the desktop file is found and applied whole.
  const auto clip = ImportText(rows, desktop.get());
  ASSERT_EQ(clip.size(), 1u);
  const TDatCtrlImport& c = clip[0]->ImportCtrl();
  EXPECT_EQ(c.ICF_Reader(), desktop->Get_DesktopReader());
  EXPECT_EQ(c.Data.LegendStr, "from desktop");
  EXPECT_EQ(c.Data.FormatType, dft_Peak);
  EXPECT_EQ(c.SpecsFile()[it_Data_Format], dsp_ICF);
  EXPECT_EQ(clip[0]->Get_NumAbsc(), 4);  // the first two lines were cut
  EXPECT_FALSE(c.HasWarnings());

  // A file of another extension still gets the desktop file, with the link-filter warning.
  ScratchFolder dir;
  const std::string file = dir.Write("m.txt", rows);
  // The settings ask for dat and the file is txt. The mismatch costs a warning naming the file,
  // but the legend is still applied.
  const auto other = ImportFile(file, desktop.get());
  ASSERT_EQ(other.size(), 1u);
  EXPECT_EQ(other[0]->ImportCtrl().Data.LegendStr, "from desktop");
  EXPECT_EQ(other[0]->Ctrl().Warnings().Texts(),
            TStringVector{"Currently used ICF Link Filter would not match imported data-file(s):\r\n" + file});

  // Without a desktop file no import control file applies (no preference switches them on).
  ScratchFolder icf;
  // The asterisk would fit any extension, so a null reader below cannot be explained by a failed
  // match.
  icf.Write("d/all.turi", "Extension=*; Data_Legend=auto");
  auto automatic = TDatImportCtrlFiles::Create_AutoICF("", icf.Path() + "d");
  ASSERT_EQ(automatic->Count(), 1);
  const auto plain = ImportText(rows, automatic.get());
  EXPECT_EQ(plain[0]->ImportCtrl().ICF_Reader(), nullptr);
  EXPECT_EQ(plain[0]->ImportCtrl().Data.LegendStr, "");
}

}  // namespace dt_importctrlfiles_test
