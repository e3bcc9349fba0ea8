/*
 * Exercises the graph settings kept in the user's ini file and the text export of mesh triangles.
 * The fixture redirects the user settings to a fresh temporary folder, so a test sees just the
 * keys it stores itself. The readers put their results partly into program-wide records and partly
 * into reference arguments; the fixture copies two of those records before a test and puts them
 * back afterwards. The expectations therefore rest on start values set beforehand, which show
 * whether a reader kept, replaced or rejected a value.
 */
#include "XG_Graph_Settings.h"

#include <gtest/gtest.h>

#include <QTemporaryDir>

#include <sys/stat.h>

#include <clocale>
#include <cstdlib>
#include <fstream>
#include <iterator>
#include <memory>
#include <string>

#include "DejaVuTestApp.h"
#include "MessageBoxes.h"
#include "ScopedUserSettings.h"
#include "W_Files.h"
#include "W_IniFiles.h"
#include "XG_Filer_Gui.h"
#include "XG_Utils_Records.h"

namespace graph_settings_test {

// The graph settings in a temporary XDG_CONFIG_HOME; the program-wide records restored afterwards.
class GraphSettingsTest : public ::testing::Test {
 protected:
  void SetUp() override {
    DejaVuTestApp();
    ASSERT_TRUE(home_.isValid());
    settings_ = std::make_unique<ScopedUserSettings>(home_.path().toStdString());
    defaults_ = CurveDefaults;
    rotation_ = BallonInitViewRot;
  }
  void TearDown() override {
    CurveDefaults = defaults_;
    BallonInitViewRot = rotation_;
    // Swaps in an empty hook set before the temporary settings go, so that hooks installed during
    // a test do not reach the next one.
    Install_GraphFileFolderHooks({});
    settings_.reset();
  }
  // Seeds the record with 1, 2, 3 before reading, so a component the text does not supply is
  // recognisable: "10.5, -2" gives 10.5, -2 and the seeded 3.
  T3Vector RotationAfter(const std::string& text) {
    BallonInitViewRot = {1, 2, 3};
    auto ini = Create_UserIniFile();
    ini->WriteString("Graphs", "BallonInitViewRot", text);
    Read_BallonInitViewRot(*ini);
    return BallonInitViewRot;
  }

  // Declared before settings_, so it is destroyed after it; the folder is deleted with this
  // object.
  QTemporaryDir home_;
  std::unique_ptr<ScopedUserSettings> settings_;
  TCurveDefaultsRec defaults_;
  T3Vector rotation_;
};

TEST_F(GraphSettingsTest, MissingKeysKeepTheDefaultsAndFoldersAreTheDocumentsFolder) {
  CurveDefaults = TCurveDefaultsRec{};
  auto ini = Create_UserIniFile();
  Read_GraphIniSettings(*ini);
  EXPECT_EQ(CurveDefaults.CurveNameStub, "G");
  EXPECT_EQ(CurveDefaults.LegendsDrawLimit, 32);
  EXPECT_EQ(CurveDefaults.CurveSelDrawType, TCurveSelDrawTypes::csd_Bold);
  std::string dir = "x";
  Read_GraphInitialDir(dir);
  EXPECT_EQ(dir, Get_DocumentsFolder());
  Read_CCFileRecentPath(dir);
  EXPECT_EQ(dir, Get_DocumentsFolder());
  // The graph-file dialogs now start in, and note, the settings' folder.
  Write_GraphInitialDir("/data/graphs/");
  Read_GraphInitialDir(dir);
  EXPECT_EQ(dir, "/data/graphs/");
  // Unlike the curve defaults, the template name does not survive a missing key: "old" becomes
  // empty.
  std::string name = "old";
  Read_TemplateFilename(*ini, name);
  EXPECT_EQ(name, "");
}

TEST_F(GraphSettingsTest, StoredValuesAreReadAndOrdinalsRangeChecked) {
  auto ini = Create_UserIniFile();
  ini->WriteString("Graphs", "CurveNameStub", "Curve");
  // No curve draw type has ordinal 7, so csd_Bold is expected, while the valid 12 and 1 below are
  // taken over.
  ini->WriteInteger("Graphs", "CurveDrawType", 7);
  ini->WriteInteger("Graphs", "LegendsDrawLimit", 12);
  ini->WriteInteger("Graphs", "CopyCurveTextModus", 1);
  Read_CurveDefaults(*ini);
  EXPECT_EQ(CurveDefaults.CurveNameStub, "Curve");
  EXPECT_EQ(CurveDefaults.CurveSelDrawType, TCurveSelDrawTypes::csd_Bold);
  EXPECT_EQ(CurveDefaults.LegendsDrawLimit, 12);
  EXPECT_EQ(CurveDefaults.CopyCurveTextModus, TCopyCurveTextModusTypes::cctm_DataExport);

  bool right = false;
  int32_t format = 1;
  std::string style = "s", folder = "f";
  Read_PictureFormSettings(right, format, style, folder);  // nothing stored: all kept
  EXPECT_EQ(format, 1);
  EXPECT_EQ(style, "s");
  Write_PictureFormSettings(true, 3, "Print", "/pics/");
  Read_PictureFormSettings(right, format, style, folder);
  EXPECT_TRUE(right);
  EXPECT_EQ(format, 3);
  EXPECT_EQ(style, "Print");
  EXPECT_EQ(folder, "/pics/");
}

TEST_F(GraphSettingsTest, BalloonViewRotation) {
  EXPECT_EQ(RotationAfter(""), (T3Vector{1, 2, 3}));
  EXPECT_EQ(RotationAfter("10,20,30"), (T3Vector{10, 20, 30}));
  EXPECT_EQ(RotationAfter("10.5, -2"), (T3Vector{10.5, -2, 3}));
  // Unparsable text or a fourth number discards the whole entry and yields -60, 0, 0, not the
  // seeded values.
  EXPECT_EQ(RotationAfter("abc"), (T3Vector{-60, 0, 0}));
  EXPECT_EQ(RotationAfter("1,2,3,4"), (T3Vector{-60, 0, 0}));
}

TEST_F(GraphSettingsTest, MeshTrianglesAreWrittenWithPointDecimalsAndFailuresKeepTheFile) {
  const char* previous = std::setlocale(LC_ALL, nullptr);
  // Copied because a later setlocale call may overwrite the string behind the returned pointer.
  const std::string saved = previous != nullptr ? previous : "C";
  // German uses a decimal comma, so locale-dependent formatting would turn 1.5 into 1,5 and break
  // the comma-separated list.
  const bool german = std::setlocale(LC_ALL, "de_DE.UTF-8") != nullptr;
  const std::string file = home_.filePath("mesh.txt").toStdString();
  const std::vector<TMeshTriangle> mesh = {{T3Vector{0, 0, 0}, T3Vector{1, 0, 0}, T3Vector{0, 1.5, 0}},
                                           {T3Vector{-2.25, 1e-7, 3}, T3Vector{4, 5, 6}, T3Vector{7, 8, 123456789}}};
  EXPECT_TRUE(SaveToFile_MeshTriangles(file, mesh));
  std::setlocale(LC_ALL, saved.c_str());
  EXPECT_TRUE(german) << "de_DE.UTF-8 is not installed";
  // Binary mode keeps the \r\n line ends as they are for the comparison.
  std::ifstream in(file, std::ios::binary);
  const std::string text{std::istreambuf_iterator<char>(in), {}};
  EXPECT_EQ(text,
            "\"0, 0, 0\", \"1, 0, 0\", \"0, 1.5, 0\"\r\n"
            "\"-2.25, 1e-07, 3\", \"4, 5, 6\", \"7, 8, 1.23457e+08\"\r\n");

  platform::ScriptedResponder boxes;
  platform::ScopedDialogResponder scope(&boxes);
  const std::string missing = home_.filePath("no/such/folder/mesh.txt").toStdString();
  EXPECT_FALSE(SaveToFile_MeshTriangles(missing, mesh));
  ASSERT_EQ(boxes.Requests().size(), 1u);
  EXPECT_EQ(boxes.Requests()[0].text, "Unable to save file \r\n" + missing);
  // A file that cannot be replaced stays byte-identical.
  ::chmod(file.c_str(), 0444);
  // Passes one triangle instead of two, so that even a partial overwrite would change the text
  // compared below.
  EXPECT_FALSE(SaveToFile_MeshTriangles(file, {mesh[0]}));
  ::chmod(file.c_str(), 0644);
  std::ifstream again(file, std::ios::binary);
  EXPECT_EQ(std::string(std::istreambuf_iterator<char>(again), {}), text);
  EXPECT_EQ(boxes.Requests().size(), 2u);
}

}  // namespace graph_settings_test
