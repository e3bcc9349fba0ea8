// The curve-parameter editor on curves and contour graphs, settings and files in temporary folders: opening and
// sorting, headers, the range dialog, the full-circle question, perpetuating, OK on contours, coordinate changes,
// swap to polar, reading all or single columns, sorting and moving curves, entry errors, Cancel, settings and the
// recent list; both pages and the four small dialogs rendered to build/test/screenshots/param_*.png.

#include "XG_CurveParam_Editor.h"

#include <gtest/gtest.h>

#include <QApplication>
#include <QDir>
#include <QFile>
#include <QPlainTextEdit>
#include <QTemporaryDir>
#include <QTest>
#include <QTimer>

#include <cmath>
#include <functional>
#include <string>
#include <vector>

#include "DejaVuTestApp.h"
#include "FileDialogs.h"
#include "FileRecentMenu.h"
#include "IniFile.h"
#include "MTNEdit.h"
#include "MessageBoxes.h"
#include "QtCanvas.h"
#include "ScopedUserSettings.h"
#include "W_IniFiles.h"
#include "W_Stream.h"
#include "XG_CurveDataGraph.h"
#include "XG_CurveParamFiles.h"
#include "XG_CurveParam_SmallForms.h"
#include "XG_Curves_Legends.h"
#include "XG_Graph_Contour.h"
#include "XG_Graph_Curves.h"

namespace param_editor_test {

using E = TForm_Param;
using PT = TCurveParamTypes;

// Gives a path relative to the current folder. The folder is created on each call because saving
// an image does not create missing directories, and the save checks would then fail.
std::string ParamShot(const std::string& name) {
  QDir().mkpath(QStringLiteral("screenshots"));
  return "screenshots/" + name + ".png";
}

// Runs one step for each new modal window that appears (besides the editor itself); a step returns after it
// acted.  Windows beyond the script are rejected.
class ModalScript {
 public:
  using Step = std::function<void(QWidget*)>;
  // The timer keeps firing inside the nested event loop of a modal dialog. That lets a step act on
  // the dialog while the editor call that opened it is still blocked, so the script must be built
  // before that call and live until it returns.
  ModalScript(QWidget* aKeep, std::vector<Step> aSteps) : keep_(aKeep), steps_(std::move(aSteps)) {
    timer_.setInterval(5);
    QObject::connect(&timer_, &QTimer::timeout, [this] {
      QWidget* modal = QApplication::activeModalWidget();
      // A step may leave its window open, so without the check against last_ the next step would
      // be spent on the same window 5 ms later.
      if (modal == nullptr || modal == keep_ || modal == last_) return;
      last_ = modal;
      // The text is taken before the step runs, because the step may close the window. Windows
      // without a plain text edit add nothing, so texts can be shorter than the number of steps
      // done.
      if (auto* memo = modal->findChild<QPlainTextEdit*>()) texts.push_back(memo->toPlainText().toStdString());
      if (next_ < steps_.size()) {
        steps_[next_++](modal);
      } else if (auto* d = qobject_cast<QDialog*>(modal)) {
        // Rejecting an unplanned dialog lets the blocked call return, so the test ends with a
        // failed check instead of hanging.
        d->reject();
      }
    });
    timer_.start();
  }
  // Counts the steps that were started. A failed ASSERT inside a step leaves only that step, which
  // still counts, so tests also check the values their steps recorded.
  std::size_t Done() const { return next_; }
  std::vector<std::string> texts;

 private:
  QWidget* keep_;
  QWidget* last_ = nullptr;
  std::vector<Step> steps_;
  std::size_t next_ = 0;
  QTimer timer_;
};

// Used as a base class of the fixtures: bases are constructed before members, so the application
// object exists by the time the graph member, a widget, is built.
struct AppFirst {
  AppFirst() { DejaVuTestApp(); }
};

// Returns the graph as the bytes its own StreamWriter produces, so two calls can be compared to
// show that nothing stored in the graph changed. Pointers do not convert to uint8_t, so the braces
// select the range constructor and the bytes are copied out of the stream.
std::vector<uint8_t> GraphStream(TWGraph_Base& g) {
  auto s = TWStreamer::Create_Memory();
  g.StreamWriter(*s);
  return {s->Memory(), s->Memory() + s->Size()};
}

class ParamEditor : public ::testing::Test, private AppFirst {
 protected:
  void SetUp() override {
    // A fatal failure here makes gtest skip the test body, so no test runs without its own folder
    // for settings and files.
    ASSERT_TRUE(home.isValid());
    settings = std::make_unique<ScopedUserSettings>(home.path().toStdString());
    // This responder records the messages a test did not plan for. Tests that need a certain reply
    // put their own responder over it for a limited scope.
    platform::Set_DialogResponder(&answers);
    g.resize(640, 400);
  }
  // The responder is a member of the fixture, so the global pointer to it has to be cleared before
  // the fixture is destroyed.
  void TearDown() override { platform::Set_DialogResponder(nullptr); }
  // Curves named by aNames with the records made by aMake(i).
  void AddCurves(int n, const std::function<void(int, TCurveExtParamRec&)>& aMake, const std::string& prefix = "C") {
    for (int i = 0; i < n; ++i) {
      TCurveDataGraph* c = g.AddLeftCurve(3, false, prefix + std::to_string(i + 1), false);
      for (int k = 0; k < 3; ++k) c->Point_Add(1.0 + k, 1.0, 0.0);
      // The defaults come first and aMake then changes only the fields a test cares about; in the
      // other order the initialisation would wipe out the test's values.
      Init_CurveExtParamRec(c->ExtParam, 0.0);
      aMake(i, c->ExtParam);
      // The index in this vector stays tied to the creation order, whatever row the curve later
      // takes in the editor. The graph keeps the curves; these are plain pointers to them.
      curves.push_back(c);
    }
  }
  // Loads the graph's current records into a new editor without running it modally, so tests call
  // its actions directly. Curves must be set up before this call.
  std::unique_ptr<E> Open() {
    auto f = std::make_unique<E>(nullptr, g);
    f->Set_Param();
    return f;
  }
  // Reads the number back from the displayed text. std::stod throws on text that does not begin
  // with a number, so this is meant for the value columns and not for the names in column 0.
  static double Cell(E& f, int r, int c) { return std::stod(f.Grid->item(r, c)->text().toStdString()); }
  static std::vector<double> Column(E& f, int c) {
    std::vector<double> v;
    for (int r = 0; r < f.Grid->rowCount(); ++r) v.push_back(Cell(f, r, c));
    return v;
  }
  // The ASSERT leaves only this helper, not the calling test, but it keeps the loop from reading
  // past the shorter vector. The index printed on failure is the row.
  static void ExpectNear(const std::vector<double>& a, const std::vector<double>& b) {
    ASSERT_EQ(a.size(), b.size());
    for (std::size_t i = 0; i < a.size(); ++i) EXPECT_NEAR(a[i], b[i], 1e-9) << i;
  }
  QTemporaryDir home;
  std::unique_ptr<ScopedUserSettings> settings;
  platform::ScriptedResponder answers;
  TWGraph_Curves g;
  std::vector<TCurveDataGraph*> curves;
};

TEST_F(ParamEditor, WithoutCurvesTheTableHasOnlyItsHeaderAndOpenReadsNothing) {
  auto f = Open();
  EXPECT_EQ(f->Grid->rowCount(), 0);
  EXPECT_EQ(f->Label_NumCurves->text().toStdString(), "Num curves: 0");
  EXPECT_FALSE(f->CheckBox_Rms->isEnabled());
  const std::string file = home.path().toStdString() + "/p.txt";
  // WriteOnly creates the file, so the chosen path exists and the silence checked below does not
  // come from a missing file.
  QFile(QString::fromStdString(file)).open(QIODevice::WriteOnly);
  platform::ScriptedFileDialogResponder files({{true, file, 1}});
  platform::ScopedFileDialogResponder scope(&files);
  f->Action_Open();
  // The file dialog is still asked once; the action stops only after a file was chosen.
  EXPECT_EQ(files.Requests().size(), 1u);
  EXPECT_TRUE(answers.Requests().empty());  // no question, no error: nothing was read
}

TEST_F(ParamEditor, TheLegendStripDrawsTheSelectedCurvesLegendWhenTheGraphShowsLegends) {
  AddCurves(3, [](int, TCurveExtParamRec&) {});
  // Delivers the refresh that selecting a row merely posts, then converts the picture to a fixed
  // format so that images from different sources can be compared pixel by pixel.
  const auto strip = [](E& f) {
    QCoreApplication::sendPostedEvents(&f);  // the posted $9809 refresh
    return f.Label_Legend->pixmap().toImage().convertToFormat(QImage::Format_RGB32);
  };
  {
    auto f = Open();  // no legend list: the strip stays plain
    const QImage plain = strip(*f);
    ASSERT_FALSE(plain.isNull());
    // An image filled with the colour of one corner pixel equals the strip only if every pixel of
    // the strip has that colour.
    QImage flat(plain.size(), QImage::Format_RGB32);
    flat.fill(plain.pixel(0, 0));
    EXPECT_EQ(plain, flat);
  }
  TWGListbox box;
  g.SetLegendListbox(&box);
  auto f = Open();
  f->resize(560, 360);
  f->show();
  // All three records are equal, so sorting gives no reason to move a row and row 1 is expected to
  // hold curves[1], which is drawn for comparison below.
  f->Grid->setCurrentCell(1, 0);
  const QImage shown = strip(*f);
  ASSERT_FALSE(shown.isNull());
  EXPECT_EQ(shown.width(), f->Label_Legend->contentsRect().width());
  EXPECT_TRUE(f->grab().toImage().save(QString::fromStdString(ParamShot("param_editor_curves"))));
  // The same picture as the graph's own legend of the second curve drawn on the strip's colour.
  QImage expected(shown.size(), QImage::Format_RGB32);
  expected.fill(shown.pixel(0, 0));
  {
    // The inner block ends the canvas, and with it the painting on the image, before the image is
    // compared.
    platform::QtCanvas canvas(expected);
    g.DrawLegend(*curves[1], canvas, TRect{0, 0, shown.width(), shown.height()}, true, false, false);
  }
  EXPECT_EQ(shown, expected);
  EXPECT_NE(shown, strip(*Open()));  // the first curve's legend differs (its text, its colour)
  // The list box is a local of this test while the graph belongs to the fixture and outlives it,
  // so the graph must let go of the box here.
  g.SetLegendListbox(nullptr);
}

TEST_F(ParamEditor, HeadersFollowTheSystemAndRowsSortByTheYAxisParameter) {
  struct Case {
    TCoordSystemTypes system;
    std::array<const char*, 3> headers;
  };
  for (const Case& c :
       {Case{gcs_Cartesian, {"X", "Y", "Z"}}, Case{gcs_Spherical, {"Distance", "Polar angle", "Axial angle"}},
        Case{gcs_Cylindrical, {"Axial position", "Radial position", "Angle"}}}) {
    // The pointers must go together with the graph's curves, since AddCurves appends and old
    // entries would refer to curves the graph has removed.
    curves.clear();
    g.Clear_zLAxis();
    // Sorted ascending, 3, 1, 5 becomes 1, 3, 5. The value 1 belongs to the second curve, so "C2"
    // is expected in the first row.
    const std::vector<double> ys{3, 1, 5};
    AddCurves(3, [&](int i, TCurveExtParamRec& r) {
      r.CoordType = c.system;
      r.AsYAxis = PT::cpy_Param;
      r.Param = ys[static_cast<std::size_t>(i)];
    });
    auto f = Open();
    for (int k = 0; k < 3; ++k)
      EXPECT_EQ(f->Grid->horizontalHeaderItem(k + 1)->text().toStdString(), c.headers[static_cast<std::size_t>(k)]);
    EXPECT_EQ(f->Grid->horizontalHeaderItem(4)->text().toStdString(), "Driving");
    EXPECT_EQ(f->Grid->horizontalHeaderItem(5)->text().toStdString(), "Parameter");
    ExpectNear(Column(*f, 5), {1, 3, 5});
    EXPECT_EQ(f->Grid->item(0, 0)->text().toStdString(), "C2");  // the curves moved with their records
    // Yellow marks the column that supplies the y-axis parameter, here column 5; the neighbouring
    // column 4 must not carry it.
    EXPECT_EQ(f->Grid->item(0, 5)->background().color(), QColor(Qt::yellow));
    EXPECT_NE(f->Grid->item(0, 4)->background().color(), QColor(Qt::yellow));
  }
  // Assigning another column re-sorts the rows by it.
  {
    curves.clear();
    g.Clear_zLAxis();
    // Driving runs 30, 20, 10 while the parameter runs 0, 1, 2, so the two columns demand opposite
    // row orders. Assigning column 4 must turn the rows around: driving 10, 20, 30 with parameters
    // 2, 1, 0 and "C3" on top.
    AddCurves(3, [](int i, TCurveExtParamRec& r) {
      r.AsYAxis = PT::cpy_Param;
      r.Param = i;
      r.Driving = 30 - 10 * i;
    });
    auto f = Open();
    f->Action_AssignYAxis(4);
    ExpectNear(Column(*f, 4), {10, 20, 30});
    ExpectNear(Column(*f, 5), {2, 1, 0});
    EXPECT_EQ(f->Grid->item(0, 0)->text().toStdString(), "C3");
    EXPECT_EQ(f->Grid->item(0, 4)->background().color(), QColor(Qt::yellow));
  }
  // Values that already ascend (here -90, 90) keep their order.
  curves.clear();
  g.Clear_zLAxis();
  AddCurves(2, [](int i, TCurveExtParamRec& r) { r.Coord.z = i == 0 ? -90 : 90; });
  auto f = Open();
  ExpectNear(Column(*f, 3), {-90, 90});
}

TEST_F(ParamEditor, RangeDialogRefillsTheColumnAndRefusesMoreThan360Degrees) {
  // Eight angles from 0 to 315 in steps of 45, which is the range the first quick button is
  // expected to offer.
  AddCurves(8, [](int i, TCurveExtParamRec& r) { r.Coord.z = 45.0 * i; });
  auto f = Open();
  std::array<TMinMaxRec, 3> quick{};
  bool autoOffered = false;
  {
    // The step runs while Action_EditRange is blocked in the dialog. It only stores what it saw in
    // captured variables, which are checked after the dialog is gone.
    ModalScript script(f.get(), {[&](QWidget* w) {
                         auto* d = dynamic_cast<TForm_ParamRange*>(w);
                         ASSERT_NE(d, nullptr);
                         autoOffered = d->CheckBox_Enable->isChecked();
                         quick = d->QuickRanges();
                         d->Button_Quick[1]->click();
                         d->Button_OK->click();
                       }});
    f->Action_EditRange(3);
    EXPECT_EQ(script.Done(), 1u);
  }
  EXPECT_TRUE(autoOffered);
  EXPECT_EQ(quick[0].min, 0);
  EXPECT_EQ(quick[0].max, 315);
  // The second quick range runs from -180 to 135. Spread over eight rows this gives a step of 315
  // / 7 = 45.
  ExpectNear(Column(*f, 3), {-180, -135, -90, -45, 0, 45, 90, 135});

  bool stayedOpen = false;
  {
    ModalScript script(f.get(), {[&](QWidget* w) {
                                   auto* d = dynamic_cast<TForm_ParamRange*>(w);
                                   ASSERT_NE(d, nullptr);
                                   // The two limits span 400 degrees, more than a full circle, so
                                   // OK must refuse them.
                                   d->NEd_Min->setText("-200");
                                   d->NEd_Max->setText("200");
                                   // Clicked outside this step, so that the script sees the property form.
                                   QTimer::singleShot(0, d, [d, &stayedOpen] {
                                     // The click blocks in the property form until the script's
                                     // second step rejects that form. Visibility is therefore read
                                     // after the refusal, and the reject that follows lets
                                     // Action_EditRange return.
                                     d->Button_OK->click();
                                     stayedOpen = d->isVisible();
                                     d->reject();
                                   });
                                 },
                                 [](QWidget* w) { static_cast<QDialog*>(w)->reject(); }});
    f->Action_EditRange(3);
    ASSERT_FALSE(script.texts.empty());
    EXPECT_NE(script.texts[0].find(kParamAngularRangeError), std::string::npos) << script.texts[0];
  }
  EXPECT_TRUE(stayedOpen);
  // Still the values of the first refill: the refused range wrote nothing into the column.
  ExpectNear(Column(*f, 3), {-180, -135, -90, -45, 0, 45, 90, 135});
}

TEST_F(ParamEditor, FullCircleIsCorrectedOnOkAndWrittenIntoTheCurves) {
  // Nine angles from 0 to 360 in steps of 45, so the first and the last are the same direction.
  // After the answer Yes the nine curves share the circle evenly, 360 / 9 = 40 apart, and end at
  // 320.
  AddCurves(9, [](int i, TCurveExtParamRec& r) { r.Coord.z = 45.0 * i; });
  auto f = Open();
  platform::ScriptedResponder yes({platform::mrYes});
  platform::ScopedDialogResponder scope(&yes);
  ASSERT_TRUE(f->Apply_OK());
  ASSERT_EQ(yes.Requests().size(), 1u);
  EXPECT_EQ(yes.Requests()[0].text, kParamFullCircleQuestion);
  for (int i = 0; i < 9; ++i) {
    EXPECT_NEAR(curves[static_cast<std::size_t>(i)]->ExtParam.Coord.z, 40.0 * i, 1e-9);
    EXPECT_NEAR(curves[static_cast<std::size_t>(i)]->yAxisOrgValue(), 40.0 * i, 1e-9);  // the y-axis parameter
  }
  // A cylindrical radial position is a distance: a span of 360 there asks nothing.
  curves.clear();
  g.Clear_zLAxis();
  // The radial positions run from 1 to 361, the same span of 360 as above but as a length. The
  // request count must stay at the one question of the first half, and the last value must still
  // be 1 + 45 * 8 = 361.
  AddCurves(9, [](int i, TCurveExtParamRec& r) {
    r.CoordType = gcs_Cylindrical;
    r.Coord = {0, 1.0 + 45.0 * i, 0};
    r.CoordTop = {0, 1, 0};
    r.CoordFront = {0, 1, 90};
  });
  auto c = Open();
  ASSERT_TRUE(c->Apply_OK());
  EXPECT_EQ(yes.Requests().size(), 1u);
  EXPECT_EQ(curves[8]->ExtParam.Coord.y, 361);
}

TEST_F(ParamEditor, PerpetuateFillsFromTheSelectedCells) {
  // Driving starts as 1 to 5 and the parameter as 100, 101, 104, 109, 116. The curved second
  // series matters for the last fill, where the inner values must be replaced.
  AddCurves(5, [](int i, TCurveExtParamRec& r) {
    r.Driving = 1 + i;
    r.Param = 100 + i * i;
    r.Coord.x = 1;
  });
  auto f = Open();
  f->Grid->setCurrentCell(2, 4);
  f->Grid->setRangeSelected(QTableWidgetSelectionRange(2, 4, 2, 4), true);
  // A single selected cell is copied to the whole column, above and below it: row 2 holds 3.
  f->Action_Perpetuate();
  ExpectNear(Column(*f, 4), {3, 3, 3, 3, 3});
  f->Grid->item(1, 4)->setText("10");
  f->Grid->item(2, 4)->setText("20");
  // setRangeSelected adds to the existing selection, so the old one has to be cleared first or the
  // fill would start from more cells than intended.
  f->Grid->clearSelection();
  f->Grid->setRangeSelected(QTableWidgetSelectionRange(1, 4, 2, 4), true);
  // Two cells set a step that is continued in both directions: 10 in row 1 and 20 in row 2 give 0
  // in row 0 and 30 and 40 below.
  f->Action_Perpetuate();
  ExpectNear(Column(*f, 4), {0, 10, 20, 30, 40});
  f->Grid->clearSelection();
  f->Grid->setRangeSelected(QTableWidgetSelectionRange(0, 5, 4, 5), true);
  f->Action_Perpetuate();  // the straight line between 100 and 116
  // The step is (116 - 100) / 4 = 4, taken from the end points. A least-squares line through the
  // five old values would give 98, 102, 106, 110, 114 instead, so these numbers tell the two
  // methods apart.
  ExpectNear(Column(*f, 5), {100, 104, 108, 112, 116});
  f->Grid->clearSelection();
  f->Grid->setRangeSelected(QTableWidgetSelectionRange(0, 0, 1, 1), true);
  f->Action_Perpetuate();  // a block that starts in the name column does nothing
  ExpectNear(Column(*f, 1), {1, 1, 1, 1, 1});
}

TEST_F(ParamEditor, CoordinateChangeTransformsOrKeepsAndSwapToPolarNeedsAnAxialRange) {
  // Distance 1, polar angle 90, axial angle 0. In cylindrical coordinates this is axial position 1
  // * cos 90 = 0, radial position 1 * sin 90 = 1 and angle 0, the values expected after the
  // transformation.
  AddCurves(2, [](int, TCurveExtParamRec& r) { r.Coord = {1, 90, 0}; });
  auto f = Open();
  // Returning the script as a temporary relies on guaranteed copy elision: a QTimer cannot be
  // copied or moved, and the timer's lambda holds the address of the script.
  auto choose = [&](bool transform) {
    return ModalScript(f.get(), {[transform](QWidget* w) {
                         auto* d = dynamic_cast<TForm_ParamCoord*>(w);
                         ASSERT_NE(d, nullptr);
                         (transform ? d->Radio_Transform : d->Radio_OnlyChange)->setChecked(true);
                         d->Button_OK->click();
                       }});
  };
  {
    // The script has to be a named local, so that its timer is still running while the next call
    // waits in the dialog.
    auto script = choose(true);
    f->Action_CoordSystem(gcs_Cylindrical);
  }
  EXPECT_EQ(f->CoordSystem(), gcs_Cylindrical);
  EXPECT_NEAR(Cell(*f, 0, 1), 0, 1e-12);
  EXPECT_NEAR(Cell(*f, 0, 2), 1, 1e-12);
  EXPECT_NEAR(Cell(*f, 0, 3), 0, 1e-12);
  EXPECT_EQ(f->Grid->horizontalHeaderItem(1)->text().toStdString(), "Axial position");
  EXPECT_TRUE(f->Action_System[gcs_Cylindrical]->isChecked());
  {
    auto script = choose(false);
    f->Action_CoordSystem(gcs_Cartesian);
  }
  EXPECT_EQ(f->CoordSystem(), gcs_Cartesian);
  EXPECT_NEAR(Cell(*f, 0, 2), 1, 1e-12);  // only the system changed

  // Swap to polar on spherical records without an axial range yet.
  f = Open();
  // The new editor shows the graph's records again, because the changes above were never applied
  // with OK. Both axial angles are 0, so there is no range that could become the polar one.
  f->Action_SwapPolar();
  ASSERT_EQ(answers.Requests().size(), 1u);
  EXPECT_EQ(answers.Requests()[0].text, kParamNoAxialRange);
  f->Grid->item(0, 3)->setText("10");
  f->Grid->item(1, 3)->setText("20");
  {
    ModalScript script(f.get(), {[](QWidget* w) {
                         auto* d = dynamic_cast<TForm_Param_SwapPolar*>(w);
                         ASSERT_NE(d, nullptr);
                         // The axial angles 10 and 20 move into the polar column, and the 90
                         // entered here becomes the axial angle of every row. The y-axis parameter
                         // moves along to the second coordinate.
                         d->NEd_Axial->setText("90");
                         d->Button_OK->click();
                       }});
    f->Action_SwapPolar();
  }
  ExpectNear(Column(*f, 2), {10, 20});
  ExpectNear(Column(*f, 3), {90, 90});
  EXPECT_EQ(f->ParamAsYAxis(), PT::cpy_x2);
}

TEST_F(ParamEditor, ReadingAllOrOneColumnAndRecentEntriesOpenOnlyUnderTheirFullName) {
  AddCurves(3, [](int, TCurveExtParamRec& r) {
    r.Coord = {2, 45, 30};
    r.Driving = 4;
    r.Param = 7;
    r.AsYAxis = PT::cpy_Param;
  });
  const std::string file = home.path().toStdString() + "/equal.txt";
  TCurveExtParamVector saved;
  for (TCurveDataGraph* c : curves) saved.push_back(c->ExtParam);
  // The file must be written before the curves are changed below. Its three records are equal,
  // with driving 4 and parameter 7.
  Write_CurveParamFile(file, 3, saved);
  for (int i = 0; i < 3; ++i) {
    curves[static_cast<std::size_t>(i)]->ExtParam.Driving = 10 + i;
    curves[static_cast<std::size_t>(i)]->ExtParam.Param = 20 + i;
  }
  // This second set differs from row to row, and its driving values 1, 2, 3 differ from the 10,
  // 11, 12 now in the curves, so a column read by mistake would show up.
  TCurveExtParamVector distinct = saved;
  for (int i = 0; i < 3; ++i) {
    distinct[static_cast<std::size_t>(i)].Param = 7 + i;
    distinct[static_cast<std::size_t>(i)].Driving = 1 + i;
  }
  const std::string distinctFile = home.path().toStdString() + "/distinct.txt";
  Write_CurveParamFile(distinctFile, 3, distinct);
  auto f = Open();
  // Reads a file while a script presses the button for all columns or for the single one, and
  // returns the result of Read_File.
  auto read = [&](bool all, const std::string& name) {
    ModalScript script(f.get(), {[all](QWidget* w) {
                         auto* d = dynamic_cast<TForm_OpenParameter*>(w);
                         ASSERT_NE(d, nullptr);
                         (all ? d->Button_All : d->Button_Single)->click();
                       }});
    return f->Read_File(name);
  };
  ASSERT_TRUE(read(false, distinctFile));  // only the y-axis parameter's column
  ExpectNear(Column(*f, 5), {7, 8, 9});
  ExpectNear(Column(*f, 4), {10, 11, 12});
  ASSERT_TRUE(read(true, file));  // a single-value file restores every curve
  ExpectNear(Column(*f, 4), {4, 4, 4});
  ExpectNear(Column(*f, 1), {2, 2, 2});

  // A recent file that is gone leaves the list; a file of that bare name in the current folder is never read.
  const std::string gone = home.path().toStdString() + "/sub/equal.txt";
  f->RecentMenu()->FileChanged1(gone, gone);
  f->RecentMenu()->FileChanged1(file, file);
  const QString cwd = QDir::currentPath();
  // The current folder now contains an "equal.txt", the bare name of the missing entry. If the
  // entry were opened by that name alone, this file would be found.
  QDir::setCurrent(home.path());
  f->RecentMenu()->Click_File(1, gone);
  // Restored before any check, so that relative paths such as the screenshot folder resolve as
  // before in later tests.
  QDir::setCurrent(cwd);
  EXPECT_EQ(f->RecentMenu()->Filenames1(), (TStringVector{file}));
}

TEST_F(ParamEditor, NaturalSortMovesOnlyTheCurvesAndKeysMoveSelectedCurves) {
  struct Case {
    const char* a;
    const char* b;
    int sign;
  };
  // Digit groups compare by value (2 before 10), case and outer blanks do not count, a legend
  // comes before a longer one that starts with it, and digits come before letters. Passing true as
  // the last argument reverses the sign.
  for (const Case& c : {Case{"C2", "C10", -1}, Case{"c2", "C2", 0}, Case{"Curve", "Curve1", -1}, Case{"B1", "A2", 1},
                        Case{" C3 ", "C3", 0}, Case{"7", "A", -1}}) {
    const int r = Compare_CurveLegends(c.a, c.b, false);
    // Reduces the result to -1, 0 or 1, since only its sign matters here and not its size.
    EXPECT_EQ((r > 0) - (r < 0), c.sign) << c.a << " " << c.b;
    const int d = Compare_CurveLegends(c.a, c.b, true);
    EXPECT_EQ((d > 0) - (d < 0), -c.sign) << c.a << " " << c.b;
  }
  AddCurves(
      3, [](int i, TCurveExtParamRec& r) { r.Param = i; }, "C");
  curves[0]->SetLegendStr("C10");
  curves[1]->SetLegendStr("C2");
  curves[2]->SetLegendStr("C1");
  auto f = Open();
  platform::ScriptedResponder ok({platform::mrOk});
  platform::ScopedDialogResponder scope(&ok);
  // The curves start as C10, C2, C1 with the parameters 0, 1, 2. Sorting moves the names only, so
  // "C1" ends up beside the parameter 0 and "C10" beside 2.
  f->Action_Sort(false);
  EXPECT_EQ(ok.Requests()[0].text, kParamSortQuestion);
  std::vector<std::string> names;
  for (int r = 0; r < 3; ++r) names.push_back(f->Grid->item(r, 0)->text().toStdString());
  EXPECT_EQ(names, (std::vector<std::string>{"C1", "C2", "C10"}));
  ExpectNear(Column(*f, 5), {0, 1, 2});  // the records stay in their rows

  f->Grid->setCurrentCell(2, 1);
  f->Grid->clearSelection();
  f->Grid->setRangeSelected(QTableWidgetSelectionRange(2, 1, 2, 1), true);
  // Plus moves the selected curve one row up and Minus one row down. The selection must follow the
  // curve, or Minus would act on a different one.
  QTest::keyClick(f->Grid, Qt::Key_Plus);
  EXPECT_EQ(f->Grid->item(1, 0)->text().toStdString(), "C10");
  EXPECT_TRUE(f->Grid->item(1, 1)->isSelected());
  QTest::keyClick(f->Grid, Qt::Key_Minus);
  EXPECT_EQ(f->Grid->item(2, 0)->text().toStdString(), "C10");

  // OK writes the records into the editor's curve order and keeps the graph's curve order.
  ASSERT_TRUE(f->Apply_OK());
  EXPECT_EQ(curves[2]->ExtParam.Param, 0);  // "C1" took row 0's record
  EXPECT_EQ(curves[0]->ExtParam.Param, 2);
  // The sorted order belongs to the editor alone: "C10" was added first and must still be the
  // graph's first curve.
  std::vector<TCurveDataBase*> all;
  g.Get_AllCurves(all);
  EXPECT_EQ(all[0], curves[0]);
}

TEST_F(ParamEditor, EntryErrorsAndTheGreyRmsStateChangeNothing) {
  // Only the first record has the RMS flag set, so the check box cannot show one state for all
  // curves and becomes partially checked.
  AddCurves(3, [](int i, TCurveExtParamRec& r) {
    r.Driving = i;
    r.DrvIsRms = i == 0;
  });
  const std::vector<uint8_t> before = GraphStream(g);
  auto f = Open();
  EXPECT_EQ(f->CheckBox_Rms->checkState(), Qt::PartiallyChecked);
  f->Grid->item(1, 4)->setText("1,5x");
  // Leaves the table page on purpose: the refused OK has to bring the page back and put the cursor
  // on the bad cell, row 1, column 4.
  f->PageControl->setCurrentIndex(E::kPageSource);
  EXPECT_FALSE(f->Apply_OK());
  EXPECT_EQ(f->PageControl->currentIndex(), E::kPageParams);
  EXPECT_EQ(f->Grid->currentRow(), 1);
  EXPECT_EQ(f->Grid->currentColumn(), 4);
  ASSERT_EQ(answers.Requests().size(), 1u);
  EXPECT_EQ(answers.Requests()[0].kind, platform::MessageKind::Error);
  EXPECT_EQ(GraphStream(g), before);

  // The entry is repaired first, so that the mixed RMS flag is the only reason left for Save to
  // refuse.
  f->Grid->item(1, 4)->setText("1.5");
  f->Action_Save();
  ASSERT_EQ(answers.Requests().size(), 2u);
  EXPECT_EQ(answers.Requests()[1].text, kParamRmsAmbiguous);

  // Cancel leaves the curves as they were; the folder and the recent list reach the settings file on closing.
  f->RecentMenu()->FileChanged1(home.path().toStdString() + "/x.txt", home.path().toStdString() + "/x.txt");
  f->reject();
  // The editor has to be destroyed before the settings are read, because it stores its folder and
  // recent list when it closes.
  f.reset();
  EXPECT_EQ(GraphStream(g), before);
  std::unique_ptr<platform::IniFile> ini = Create_UserIniFile();
  EXPECT_FALSE(ini->ReadString("Graphs", "CurveParamDir", "").empty());
  EXPECT_TRUE(ini->SectionExists("Graphs_ParamFiles1"));
}

TEST_F(ParamEditor, SaveIntoAReadOnlyFolderAddsNoRecentEntry) {
  AddCurves(2, [](int i, TCurveExtParamRec& r) { r.Param = i; });
  auto f = Open();
  // A "folder" that is a plain file cannot take the file (also not for a privileged user).
  const QString ro = home.path() + "/ro";
  QDir().mkpath(ro);
  QFile(ro + "/plain").open(QIODevice::WriteOnly);
  const std::string target = ro.toStdString() + "/plain/p.txt";
  platform::ScriptedFileDialogResponder files({{true, target, 1}});
  platform::ScopedFileDialogResponder scope(&files);
  f->Action_Save();
  // Must be an ASSERT, since back() on an empty list in the next line would be undefined.
  ASSERT_FALSE(answers.Requests().empty());
  EXPECT_NE(answers.Requests().back().text.find("Unable to save file "), std::string::npos);
  EXPECT_TRUE(f->RecentMenu()->Filenames1().empty());
  // Hidden files are listed too, so a leftover temporary file with a leading dot would be noticed.
  EXPECT_EQ(QDir(ro).entryList(QDir::Files | QDir::Hidden), QStringList{QStringLiteral("plain")});
}

// ---------------------------------------------------------------------------------------------------------------
// Contour graphs

class ContourParamEditor : public ::testing::Test, private AppFirst {
 protected:
  void SetUp() override {
    ASSERT_TRUE(home.isValid());
    settings = std::make_unique<ScopedUserSettings>(home.path().toStdString());
    platform::Set_DialogResponder(&answers);
    g.resize(800, 500);
  }
  void TearDown() override { platform::Set_DialogResponder(nullptr); }
  // Builds one curve of ten points for each axial angle. The parameter alternates 0, 1 and the
  // time value counts up from 40000, which gives the tests one column with repeated values and one
  // that is strictly ascending.
  void Fill(const std::vector<double>& axial) {
    TCurveDataListGraph& list = g.CreateCurves(10, static_cast<int32_t>(axial.size()), TDataPropRec{}, false);
    for (std::size_t k = 0; k < axial.size(); ++k) {
      TCurveDataGraph& cd = *list.Get_Curve(static_cast<int32_t>(k));
      Init_CurveExtParamRec(cd.ExtParam, 40000.0 + static_cast<double>(k));
      cd.ExtParam.Coord.z = axial[k];
      cd.ExtParam.Param = static_cast<double>(k % 2);
      // The y values start as the plain index, so an angle found there later can only have been
      // written by the editor.
      cd.SetyAxisOrgValue(static_cast<double>(k));
      // Point_Mod changes points that already exist, so the ten points are created first. The
      // curves are checked and the axes updated only after all values are in.
      cd.Points_Add_Zero();
      for (int i = 0; i < 10; ++i) cd.Point_Mod(i, 100.0 * (i + 1), Complex{1.0 + i + static_cast<double>(k), 0.0});
    }
    list.Check_Curves();
    g.UpdateGraph(TGraphAxisSet{TGraphAxisTypes::gar_xAxis, TGraphAxisTypes::gar_yAxis});
  }
  QTemporaryDir home;
  std::unique_ptr<ScopedUserSettings> settings;
  platform::ScriptedResponder answers;
  TWGraph_Contour g;
};

TEST_F(ContourParamEditor, OkChoosesTheYAxisParameterOrRefusesAZeroRange) {
  Fill({-135, -45, 45, 135});
  {
    E f(nullptr, g);
    f.Set_Param();
    f.Action_AssignYAxis(5);  // the parameter 0, 1, 0, 1 sorts to 0, 0, 1, 1
    // Sorted, the parameter has neighbours with no distance between them, which cannot form a y
    // axis, so OK is refused and the editor stays usable for another choice.
    EXPECT_FALSE(f.Apply_OK());
    ASSERT_EQ(answers.Requests().size(), 1u);
    EXPECT_EQ(answers.Requests()[0].text, kParamZeroRangeError);
    f.Action_AssignYAxis(3);
    ASSERT_TRUE(f.Apply_OK());
  }
  EXPECT_TRUE(g.GetIsPeriodic());
  // The four angles lie 90 degrees apart and close the circle. The axis reaches half a step beyond
  // the outer curves: -135 - 45 = -180 and 135 + 45 = 180.
  EXPECT_EQ(g.GetyRange().min, -180);
  EXPECT_EQ(g.GetyRange().max, 180);
  EXPECT_EQ(g.CurveList().yUnit(), ut_Degree);
  EXPECT_NE(g.Get_LegendStr(TGraphAxisTypes::gar_yAxis).find("Axial angle"), std::string::npos)
      << g.Get_LegendStr(TGraphAxisTypes::gar_yAxis);
  EXPECT_EQ(g.CurveList().Get_Curve(0)->yAxisOrgValue(), -135);
  {
    E f(nullptr, g);
    f.Set_Param();
    // Column 6 holds the time values. Choosing it ticks the date box and locks it, and after OK
    // the y axis is a date axis that is no longer periodic.
    f.Action_AssignYAxis(6);
    EXPECT_TRUE(f.CheckBox_Date->isChecked());
    EXPECT_FALSE(f.CheckBox_Date->isEnabled());
    ASSERT_TRUE(f.Apply_OK());
  }
  EXPECT_EQ(g.GetyAxisType(), dat_Date);
  EXPECT_FALSE(g.GetIsPeriodic());
}

TEST_F(ContourParamEditor, TheLegendStripNamesTheSelectedCurve) {
  Fill({0, 30, 60});
  E f(nullptr, g);
  f.Set_Param();
  f.Grid->setCurrentCell(2, 1);
  QCoreApplication::sendPostedEvents(&f);
  EXPECT_EQ(f.Label_Legend->text(), QStringLiteral("Selected curve: ") + f.Grid->item(2, 0)->text());
  // A QLabel shows either text or a picture, so a null pixmap confirms that no legend was drawn
  // for a contour graph.
  EXPECT_TRUE(f.Label_Legend->pixmap().isNull());
}

TEST_F(ContourParamEditor, PagesAndSmallDialogsRender) {
  Fill({0, 30, 60, 90, 120, 150});
  ScopedContourGraphDialogs restore(Get_ContourGraphDialogs());  // the installed entry lasts for this test only
  Install_ContourParamDialog();
  bool opened = false;
  // Queued before the blocking call below, so it runs inside the dialog's event loop. Its final
  // reject is what lets Execute_Parameter return.
  QTimer::singleShot(0, [&] {
    auto* f = dynamic_cast<E*>(QApplication::activeModalWidget());
    if (f == nullptr) return;
    opened = true;
    f->CheckBox_Date->setChecked(true);
    for (int page = 0; page < 2; ++page) {
      f->PageControl->setCurrentIndex(page);
      EXPECT_TRUE(f->grab().toImage().save(QString::fromStdString(ParamShot("param_editor_" + std::to_string(page)))));
    }
    f->PageControl->setCurrentIndex(0);
    f->reject();
  });
  g.Execute_Parameter();
  EXPECT_TRUE(opened);

  TForm_ParamRange range(nullptr);
  range.Set_Param({0, 150}, 6, PT::cpy_x3, gcs_Spherical, true, true);
  TForm_OpenParameter open(nullptr);
  TForm_ParamCoord coord(nullptr);
  coord.Set_Param(true, gcs_Spherical, gcs_Cylindrical);
  TForm_Param_SwapPolar swap(nullptr);
  const std::vector<std::pair<QWidget*, std::string>> forms{
      {&range, "param_range"}, {&open, "param_open"}, {&coord, "param_coord"}, {&swap, "param_swap_polar"}};
  for (const auto& [w, name] : forms) {
    // These dialogs are never shown, so they have to be given their natural size before they are
    // grabbed.
    w->adjustSize();
    EXPECT_TRUE(w->grab().toImage().save(QString::fromStdString(ParamShot(name))));
  }
}

}  // namespace param_editor_test
