// A user's day, the files: the project saved as .vtl and opened again after the program was closed, and the
// steering filters saved from the menu, against the files the engine's exports write for the same design.
#include <dlfcn.h>

#include "CwdGuard.h"
#include "DaySupport.h"
#include "FpEnvGuard.h"
#include "KO_Dll.h"
#include "W_Stream.h"
#include "kolvar_abi.h"

namespace acceptance_day {

namespace {

// What the user sees of a project: the model's records and texts, the page block (graph styles, ranges and
// stored curves) and the graphs' ranges.
struct DayProjectState {
  TKOSpeakerItemRec speaker;
  TKOFrequTypes band = ft_MidBand;
  std::vector<std::string> items;  // each venue record's stream block and label
  std::string pageBlock;
  std::vector<double> ranges;
  std::vector<QString> gridTexts;
  QString height, tilt, speakerName;
};

DayProjectState DayCapture(TForm_KOMain& aWindow, TFrame_Simul& aPage) {
  DayProjectState s;
  const TKOSimul& simul = aWindow.Simul();
  s.speaker = simul.SpeakerItem_GetValues();
  s.band = simul.FrequType();
  for (int32_t i = 0; i < simul.VenueItem_Count(); ++i) {
    auto m = TWStreamer::Create_Memory();
    StreamWriter_VenueItemRec(simul.VenueItem_GetValues(i), *m);
    s.items.push_back(std::string(reinterpret_cast<const char*>(m->Memory()), m->Size()) + "|" +
                      simul.VenueItem_GetLabelStr(i));
  }
  auto m = TWStreamer::Create_Memory();
  aPage.StreamWriter(*m);
  s.pageBlock.assign(reinterpret_cast<const char*>(m->Memory()), m->Size());
  TWGraph_Contour& contour = aPage.Graphs().ContourGraph();
  TWGraph_Curves& curves = aPage.Graphs().CurveGraph();
  for (const TMinMaxRec& r : {contour.GetxRange(), aPage.Graphs().ContourYRange(), contour.GetzRange(),
                              curves.GetxRange(), curves.zLRange()}) {
    s.ranges.push_back(r.min);
    s.ranges.push_back(r.max);
  }
  for (int r = 0; r < aPage.Grid_Venue->rowCount(); ++r)
    for (int c = 0; c < aPage.Grid_Venue->columnCount(); ++c)
      s.gridTexts.push_back(aPage.Grid_Venue->item(r, c) != nullptr ? aPage.Grid_Venue->item(r, c)->text() : "");
  s.height = aPage.NEd_Speaker_Height->text();
  s.tilt = aPage.NEd_Speaker_Angle->text();
  s.speakerName = aPage.Panel_SpeakerName->text();
  return s;
}

// The design of the job run through the engine library's own exports (bound here by name), its steering files
// written into aFolder as aName.
bool DayEngineExportsWrite(const TKOSimul::OptimizerJob& aJob,
                           TKOSpeakerTypes aSpeaker,
                           const std::string& aFolder,
                           const std::string& aName) {
  const std::string library = std::string(VANTU_BIN_DIR) + "/" + kKolvarDllFileName;
  void* h = dlopen(library.c_str(), RTLD_NOW | RTLD_LOCAL);
  if (h == nullptr) return false;
  auto setup = reinterpret_cast<Kolvar_Setup_Speaker_Fn>(dlsym(h, "Kolvar_Setup_Speaker"));
  auto optimise = reinterpret_cast<Kolvar_Optimizer_Fn>(dlsym(h, "Kolvar_Optimizer"));
  auto write = reinterpret_cast<Kolvar_Write_Files_Fn>(dlsym(h, "Kolvar_Write_Files"));
  bool ok = setup != nullptr && optimise != nullptr && write != nullptr;
  if (ok) {
    const std::size_t n = aJob.Items.size();
    std::vector<double> values(n * 7);
    for (std::size_t i = 0; i < n; ++i) {
      const TKODll_VenueItemRec& r = aJob.Items[i];
      const double fields[7] = {r.x1, r.x2, r.y1, r.y2, r.SPL1, r.SPL2, r.IsPrimary};
      for (std::size_t k = 0; k < 7; ++k) values[k * n + i] = fields[k];
    }
    const platform::CwdGuard cwd(std::string(VANTU_BIN_DIR) + "/");  // the library opens its archives by name
    const platform::FpEnvGuard fp;
    ok = setup(Get_EngineModelNumber(aSpeaker)) == KOLVAR_STATUS_OK &&
         optimise(aJob.Height, aJob.Alpha, static_cast<int>(n), 7, values.data(), aJob.Xta, aJob.Yta,
                  aJob.ImplicitDontCare, aJob.MasterBeta, aJob.FillHoles) == KOLVAR_STATUS_OK &&
         write(aFolder.c_str(), aName.c_str()) == KOLVAR_STATUS_OK;
  }
  dlclose(h);
  return ok;
}

}  // namespace

TEST_F(DayTest, SavedClosedAndReopenedProjectIsTheSameAndDesignsTheSameSteeringFiles) {
  FirstStart();
  TypeTheProject();
  OptimiseFromTheMenu();
  // The steering files from File > Save beam steering file as...
  const std::string first = Path("steer1/"), again = Path("steer2/"), engine = Path("engine/");
  for (const std::string& f : {first, again, engine}) fs::create_directories(f);
  ScriptFiles({kotest::Chosen(first + "day.bef")});
  Trigger(A().Menu_File, QStringLiteral("Save beam &steering file as..."));
  const std::map<std::string, std::string> designed = DayFolderFiles(first);
  ASSERT_GE(designed.size(), 2u);
  EXPECT_EQ(designed.count("day_SFR.bin"), 1u);
  EXPECT_EQ(designed.count("day_box1.bef"), 1u);

  // The same design through the engine library's exports: the same files, byte for byte.
  TKOSimul::OptimizerJob job;
  ASSERT_TRUE(window->Simul().Optimizer_Prepare(job));
  ASSERT_TRUE(DayEngineExportsWrite(job, spt_Vantu64, engine, "day"));
  EXPECT_TRUE(DayFolderFiles(engine) == designed) << "the engine's exports wrote other steering files";

  // File > Save project as..., then the program closed.
  const std::string project = Path("day.vtl");
  ScriptFiles({kotest::Chosen(project)});
  Trigger(A().Menu_File, QStringLiteral("Save project &as..."));
  ASSERT_TRUE(fs::exists(project));
  EXPECT_FALSE(window->MainFiler().Modified());
  EXPECT_TRUE(window->windowTitle().contains(QStringLiteral("day"))) << window->windowTitle().toStdString();
  const DayProjectState saved = DayCapture(*window, SimulPage());
  const std::string savedBytes = DayReadAll(project);
  window->close();
  kotest::Deliver();
  EXPECT_TRUE(Texts().empty()) << "no question for a saved project: " << Texts().front();

  // A new start, File > Open project...: everything as it was.
  FirstStart();
  ScriptFiles({kotest::Chosen(project)});
  Trigger(A().Menu_File, QStringLiteral("&Open project..."));
  ASSERT_EQ(window->MainFiler().ProjectFilename(), project);
  const DayProjectState reopened = DayCapture(*window, SimulPage());
  EXPECT_EQ(reopened.speaker.SpeakerType, saved.speaker.SpeakerType);
  EXPECT_EQ(reopened.speaker.Pos, saved.speaker.Pos);
  EXPECT_EQ(reopened.speaker.Angle, saved.speaker.Angle);
  EXPECT_EQ(reopened.band, saved.band);
  EXPECT_EQ(reopened.items, saved.items);
  EXPECT_TRUE(reopened.pageBlock == saved.pageBlock) << "graph styles, ranges or stored curves differ";
  EXPECT_EQ(reopened.ranges, saved.ranges);
  EXPECT_EQ(reopened.gridTexts, saved.gridTexts);
  EXPECT_EQ(reopened.height, saved.height);
  EXPECT_EQ(reopened.tilt, saved.tilt);
  EXPECT_EQ(reopened.speakerName, saved.speakerName);
  EXPECT_EQ(DayReadAll(project), savedBytes) << "opening wrote to the file";

  // Designed again (Ctrl+Enter): the same steering files, byte for byte.
  SimulPage().Grid_Venue->setFocus();
  Press(Qt::Key_Return, Qt::ControlModifier);
  ASSERT_TRUE(window->Simul().IsOptimized());
  ScriptFiles({kotest::Chosen(again + "day.bef")});
  Trigger(A().Menu_File, QStringLiteral("Save beam &steering file as..."));
  EXPECT_TRUE(DayFolderFiles(again) == designed) << "the reopened project designed other steering files";
  EXPECT_TRUE(window->grab().save(QString::fromStdString(ScreenshotPath("day_reopened.png"))));
}

}  // namespace acceptance_day
