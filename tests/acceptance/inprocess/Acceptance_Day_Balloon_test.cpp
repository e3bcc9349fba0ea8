// A user's day, the room simulator: the balloon file written from the menu, read by the built balloon driver
// OdraDll2_Sub.so (loaded by its path, as a host loads it) and listed by the plug-in in the project's own test
// host.
#include <dlfcn.h>

#include <QProcess>

#include "DaySupport.h"
#include "KO_Utils.h"
#include "W_Math0.h"
#include "W_Physics.h"
#include "odra_driver.h"

namespace acceptance_day {

namespace {

// The driver's exports a level query needs, bound by name from a loaded copy of the built library.
struct DayDriver {
  void* handle = nullptr;
  decltype(&::CI_GetFreeID) GetFreeID = nullptr;
  decltype(&::CI_MakeCurrent) MakeCurrent = nullptr;
  decltype(&::IP_SetValue) SetValue = nullptr;
  decltype(&::CI_SetLspkPosition) SetLspkPosition = nullptr;
  decltype(&::CI_SetLspkAngles) SetLspkAngles = nullptr;
  decltype(&::CI_SetSeatPosition) SetSeatPosition = nullptr;
  decltype(&::CI_GetResponse) GetResponse = nullptr;
  decltype(&::CI_GetSPL1m) GetSPL1m = nullptr;
  decltype(&::DLLGetName) GetName = nullptr;

  explicit DayDriver(const std::string& aPath) {
    handle = dlopen(aPath.c_str(), RTLD_NOW | RTLD_LOCAL);
    if (handle == nullptr) return;
    Bind(GetFreeID, "CI_GetFreeID");
    Bind(MakeCurrent, "CI_MakeCurrent");
    Bind(SetValue, "IP_SetValue");
    Bind(SetLspkPosition, "CI_SetLspkPosition");
    Bind(SetLspkAngles, "CI_SetLspkAngles");
    Bind(SetSeatPosition, "CI_SetSeatPosition");
    Bind(GetResponse, "CI_GetResponse");
    Bind(GetSPL1m, "CI_GetSPL1m");
    Bind(GetName, "DLLGetName");
  }
  ~DayDriver() {
    if (handle != nullptr) dlclose(handle);
  }
  DayDriver(const DayDriver&) = delete;
  DayDriver& operator=(const DayDriver&) = delete;
  bool Bound() const { return handle != nullptr && GetName != nullptr && GetSPL1m != nullptr && GetFreeID != nullptr; }

 private:
  template <class Fn>
  void Bind(Fn& aFn, const char* aName) {
    aFn = reinterpret_cast<Fn>(dlsym(handle, aName));
  }
};

constexpr double kDayBalloonFrequ = 1000.0;
constexpr double kDayFarM = 100.0;  // the balloon's farthest distance: levels there, referred to 1 m

}  // namespace

TEST_F(DayTest, ABalloonFileFromTheMenuIsReadByTheDriverAndListedByThePlugIn) {
  FirstStart();
  TypeTheProject();
  OptimiseFromTheMenu();
  const std::string folder = Path("odra/");
  fs::create_directories(folder);
  fs::copy_file(std::string(VANTU_BIN_DIR) + "/OdraDll2_Sub.so", folder + "Dunmar-Vantu-v1.aux");
  const std::string file = folder + "designer.vcb";
  ScriptFiles({kotest::Chosen(file)});
  Trigger(A().Menu_File, QStringLiteral("Save ball&on file as..."));
  ASSERT_TRUE(fs::exists(file)) << (Texts().empty() ? "" : Texts().back());
  EXPECT_TRUE(Texts().empty()) << Texts().front();

  // The designer's own balloon computation at the points asked: the arc of 100 m about the radiation point in
  // the column's tilted frame, at 90 degrees (the front normal) and 120 degrees (30 degrees below it), over the
  // lines of the band, as the balloon table is made.
  TKOSimul& simul = window->Simul();
  TZahlVector xs, ys;
  simul.Create_VertArcPoints(kBallonNumAngles, xs, kDayFarM, ys, nullptr);
  const TZahlVector x{xs[90], xs[120]}, y{ys[90], ys[120]};
  int32_t first = -1, last = -1;
  Find_IndexRange(OctaveBand_Edges(kDayBalloonFrequ, 6), simul.BaseFrequs().data(), simul.BaseFrequsNum(), first, last);
  TZahlVector p(2);
  ASSERT_TRUE(simul.Calc_Field_SPL(x, y, first, last, p));
  const double onAxis = Pressure_ToDBSPL(p[0] * kDayFarM), down30 = Pressure_ToDBSPL(p[1] * kDayFarM);

  // The driver, as a host loads it: its level at 1 m on axis, and 30 degrees down referred to 1 m.  The driver's
  // frame has the column's front along +x and +z downward (the plug-in turns the room's upward z into it).
  {
    DayDriver driver(folder + "Dunmar-Vantu-v1.aux");
    ASSERT_TRUE(driver.Bound()) << dlerror();
    const int32_t h = driver.GetFreeID();
    ASSERT_EQ(driver.MakeCurrent(h), 1);
    ASSERT_EQ(driver.SetValue("designer.vcb"), 1);
    char name[128] = {};
    driver.GetName(name, 100);
    EXPECT_STREQ(name, "Vantu - designer.vcb");
    float level = 0.0f;
    ASSERT_EQ(driver.GetSPL1m(static_cast<float>(kDayBalloonFrequ), &level), 1);
    EXPECT_NEAR(level, onAxis, 0.05);
    ASSERT_EQ(driver.SetLspkPosition(0, 0, 0), 1);
    ASSERT_EQ(driver.SetLspkAngles(0, 0, 0), 1);
    const double a = 30.0 * kPi / 180.0;
    ASSERT_EQ(driver.SetSeatPosition(static_cast<float>(kDayFarM * std::cos(a)), 0.0f,
                                     static_cast<float>(kDayFarM * std::sin(a))),
              1);
    ASSERT_EQ(driver.GetResponse(static_cast<float>(kDayBalloonFrequ), &level), 1);
    EXPECT_NEAR(level + 20.0 * std::log10(kDayFarM), down30, 0.05);
    EXPECT_GT(down30, onAxis + 10.0) << "the design steers the beam down onto the venue";
  }

  // The plug-in in the project's test host lists the file: the host's folder made by its fixture program, with
  // the designer's file in place of the fixture's own.
  const std::string tests = QCoreApplication::applicationDirPath().toStdString() + "/";  // beside this program
  const std::string host = Path("host");
  QProcess fixture;
  fixture.start(
      QString::fromStdString(tests + "odra_host_fixture"),
      {QString::fromStdString(host), QString::fromStdString(std::string(VANTU_BIN_DIR) + "/Odra/Dunmar-Vantu-v1.so"),
       QString::fromStdString(std::string(VANTU_BIN_DIR) + "/OdraDll2_Sub.so")});
  ASSERT_TRUE(fixture.waitForFinished(60000));
  ASSERT_EQ(fixture.exitCode(), 0) << fixture.readAllStandardError().toStdString();
  fs::copy_file(file, host + "/with/designer.vcb", fs::copy_options::overwrite_existing);
  QProcess run;
  run.start(QString::fromStdString(tests + "odra_test_host"), {QString::fromStdString(host)});
  ASSERT_TRUE(run.waitForFinished(60000));
  EXPECT_EQ(run.exitCode(), 0) << run.readAllStandardError().toStdString();
}

}  // namespace acceptance_day
