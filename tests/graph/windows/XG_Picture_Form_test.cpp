// The picture window on real curve and contour graphs (offscreen, DejaVu Sans, 96 dpi, its own settings folder):
// loading a copy of a graph that then goes away, the size controls, the include boxes, copy, save with the
// extension rules and independent readers, the BMP writer's pixel formats, print to PDF, the settings and the
// settings block.  Pictures of the window go to build/test/screenshots/picture_window_*.png.

#include "XG_Picture_Form.h"

#include <gtest/gtest.h>

#include <QApplication>
#include <QCheckBox>
#include <QClipboard>
#include <QDir>
#include <QFile>
#include <QImageReader>
#include <QLabel>
#include <QMenu>
#include <QMimeData>
#include <QPainter>
#include <QProcess>
#include <QPushButton>
#include <QRadioButton>
#include <QTest>
#include <QTimer>
#include <QToolButton>

#include <algorithm>
#include <cstdio>
#include <filesystem>
#include <fstream>
#include <memory>
#include <string>
#include <variant>
#include <vector>

#include "../curves/CurvesGraphTestSupport.h"
#include "BmpWriter.h"
#include "DejaVuTestApp.h"
#include "FileDialogs.h"
#include "Form_PicturePrint.h"
#include "MTNEdit.h"
#include "MessageBoxes.h"
#include "OutsidePrograms.h"
#include "PdfPrintDevice.h"
#include "PrintTestSupport.h"
#include "PrivateMessages.h"
#include "ScopedUserSettings.h"
#include "TestTempFolder.h"
#include "W_IniFiles.h"
#include "W_Procs_Geometry.h"
#include "XG_Annotation_Draw.h"
#include "XG_GraphWindowServices.h"
#include "XG_Graph_Contour.h"
#include "XG_Graph_Server.h"
#include "XG_StylePages.h"

namespace picture_form_test {

using curves_graph_test::AddLeft;
using curves_graph_test::Xs;
using curves_graph_test::Zs;

// The exit code starts at -1, so a program that never started cannot be taken for one that
// succeeded with 0.
struct ToolResult {
  bool started = false;
  int exitCode = -1;
  std::string out;
};
// Runs a program to its end and returns its exit code with both output streams joined, so a failed
// check can print what the program said. The start may take up to 10 seconds and the run up to 60.
// The started flag stays apart from the exit code, which lets a test tell a missing program from
// one that rejected the file.
ToolResult RunProgram(const outside::Program& aProgram, const QStringList& aArgs) {
  QProcess p;
  p.start(QString::fromUtf8(aProgram.name), aArgs);
  ToolResult r;
  r.started = p.waitForStarted(10000);
  if (!r.started) return r;
  p.waitForFinished(60000);
  // After a crash the exit code means nothing, so -1 is reported and a comparison with 0 fails.
  r.exitCode = p.exitStatus() == QProcess::NormalExit ? p.exitCode() : -1;
  r.out = (p.readAllStandardOutput() + p.readAllStandardError()).toStdString();
  return r;
}

// Reads in binary mode so that no byte is changed on the way. A file that cannot be opened gives
// an empty vector, which is why callers check the size before indexing.
std::vector<uint8_t> FileBytes(const std::string& aPath) {
  std::ifstream in(aPath, std::ios::binary);
  return std::vector<uint8_t>(std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>());
}
// Joins n bytes, the lowest first, by walking from the last one down: the bytes 36 04 in hex give
// 0x0436, which is 1078. The result holds at most four bytes, and at() throws when the data ends
// too early.
uint32_t LE(const std::vector<uint8_t>& b, size_t at, int n) {
  uint32_t v = 0;
  for (int i = n - 1; i >= 0; --i) v = (v << 8) | b.at(at + static_cast<size_t>(i));
  return v;
}

// A cartesian curve graph of three curves with a caption, 800 x 600 pixels.
class SourceGraph : public TWGraph_Curves {
 public:
  // The spaces around the default caption are deliberate input: the window's title and header are
  // expected without them. The caption callbacks read and write the member, so they are valid as
  // long as this graph lives.
  explicit SourceGraph(const std::string& aCaption = "  Response  ") : caption(aCaption) {
    resize(800, 600);
    StyleLayout().FGrid.SizingType = TGraphSizingTypes::gsz_Window;
    FOnGraphCaptionGet = [this](TObject*, std::string& s) { s = caption; };
    FOnGraphCaptionSet = [this](TObject*, const std::string& s) { caption = s; };
    // The three curves have the same slope and lie 0.5 apart, so they never cross; at x = 400 they
    // reach 1.5, 2.0 and 2.5.
    const std::vector<double> xs = Xs(31, 100.0, 400.0);
    for (int k = 0; k < 3; ++k) {
      TCurveDataGraph& c = AddLeft(*this, xs, Zs(xs, [k](double x) { return (k + 1) * 0.5 + x / 400.0; }));
      c.SetLegendStr("Curve " + std::to_string(k + 1));
    }
    // The graph is laid out before the annotations are added and sized.
    SizeAll();
    for (const char* text : {"Note A", "Note B"})
      Append_Annot(std::make_unique<TGraphAnnot>(this, text))->ResizeAnnot();
  }
  std::string caption;
};

// Fails as soon as it is asked to write itself to a stream. That is how the picture window copies
// a graph, so a load from this one breaks with a known text.
class ThrowingGraph : public SourceGraph {
 public:
  void StreamWriter(TWStreamer& /*S*/) override { throw std::runtime_error("stream copy failed"); }
};

// Fills a grid of 20 curves with 30 points each. Curve k lies at y = k, its points run from x = 1
// to 30, and z is 10 + i * k: 10 along the first curve and 10 + 29 * 19 = 561 at the far corner.
void FillContour(TWGraph_Contour& c) {
  TDataPropRec props{dom_Other, dbl_Peak, 1.0};
  TCurveDataListGraph& list = c.CreateCurves(30, 20, props, false);
  for (int k = 0; k < 20; ++k) {
    TCurveDataGraph& cd = *list.Get_Curve(k);
    cd.SetyAxisOrgValue(k);
    // The points have to exist before the loop below can change them by index.
    cd.Points_Add_Zero();
    for (int i = 0; i < 30; ++i) cd.Point_Mod(i, 1.0 + i, Complex{10.0 + i * k, 0.0});
  }
  // The list is checked after all values are in, and the update of all three axes comes last so
  // that it works on the complete data.
  list.Check_Curves();
  c.SetzBodeType(btLevel);
  c.resize(700, 500);
  c.UpdateGraph(TGraphAxisSet{TGraphAxisTypes::gar_xAxis, TGraphAxisTypes::gar_yAxis, TGraphAxisTypes::gar_zAxis});
}

// A check box takes a click on its indicator (its centre may lie beyond the label).
void ClickBox(QCheckBox* aBox) { QTest::mouseClick(aBox, Qt::LeftButton, {}, QPoint(6, aBox->height() / 2)); }

// Creates the folder on each call, so a test can save a picture without depending on another test
// having run before it. The path is relative to the working directory.
std::string Shot(const std::string& aName) {
  QDir().mkpath(QStringLiteral("screenshots"));
  return "screenshots/picture_window_" + aName + ".png";
}

// Gives each test its own temporary folder with its own user settings, and replaces message boxes
// and file dialogs by scripted answers, so no test waits for a user.
class PictureFormTest : public ::testing::Test {
 protected:
  // The resolution and the margin unit are global and enter into each size conversion, so both are
  // set anew for every test. At 96 pixels per inch, 25.4 mm are 96 pixels. The clipboard is
  // emptied so that a format found there later was put there by the test itself.
  PictureFormTest() : temp("picture_form_"), settings(temp.Folder()), guard(&answers), files(&fileAnswers) {
    DejaVuTestApp();
    Init_XGUtils();
    Set_ScreenPixelsPerInch(96);
    DefaultMarginUnit = mu_Millimeter;
    QApplication::clipboard()->clear();
  }
  // The stored width is set to 0 before a graph arrives. The tests then find the source's own size
  // in the edits, such as 211.667 mm for 800 pixels. The caller owns the window.
  std::unique_ptr<TForm_Picture> NewWindow() {
    auto w = std::make_unique<TForm_Picture>(nullptr);
    w->Style().FPic.GraphWidth = 0;
    w->show();
    EXPECT_TRUE(QTest::qWaitForWindowExposed(w.get()));
    return w;
  }
  std::string Path(const std::string& aName) const { return temp.Folder() + aName; }
  // The save dialog answers aName under the 1-based filter index.
  void AnswerSave(const std::string& aName, int aFilter) {
    // Adds one answer and rebuilds the responder from the whole list, earlier answers included.
    // The assignment changes the object in place, so the pointer held by the dialog guard stays
    // valid.
    platform::FileDialogAnswer a;
    a.accepted = true;
    a.fileName = aName;
    a.filterIndex = aFilter;
    scriptedFiles.push_back(a);
    fileAnswers = platform::ScriptedFileDialogResponder(scriptedFiles);
  }

  // The order of these members matters. The settings need the folder's path, and each guard is
  // given the address of a responder declared above it. Destruction runs the other way round, so a
  // guard goes before the responder it points to.
  vantu_test::TestTempFolder temp;
  ScopedUserSettings settings;
  platform::ScriptedResponder answers;
  platform::ScopedDialogResponder guard;
  std::vector<platform::FileDialogAnswer> scriptedFiles;
  platform::ScriptedFileDialogResponder fileAnswers;
  platform::ScopedFileDialogResponder files;
};

// Checks the limits and conversions as plain functions, without a window. The resolution is set
// here because no fixture does it.
TEST(PictureSize, LimitsAndExactUnits) {
  Set_ScreenPixelsPerInch(96);
  EXPECT_TRUE(PictureRasterSizeOk(5000, 5000));
  // The limit holds for each side by itself: 16384 passes, and one pixel more is refused even when
  // the other side is only 10.
  EXPECT_TRUE(PictureRasterSizeOk(16384, 1));
  EXPECT_FALSE(PictureRasterSizeOk(16385, 10));
  EXPECT_FALSE(PictureRasterSizeOk(MarginUnitToPixels(mu_Millimeter, 10000), 100));
  // 10000 / 25.4 * 96 is 37795.3, which becomes 37795 and lies far above the raster limit.
  EXPECT_EQ(MarginUnitToPixels(mu_Millimeter, 10000), 37795);
  // 800 / 96 * 25.4 is 211.6667, so the comparison with the rounded 211.667 needs a tolerance; 600
  // pixels give 158.75 exactly.
  EXPECT_NEAR(PicturePixelsToUnit(mu_Millimeter, 800), 211.667, 5e-4);
  EXPECT_NEAR(PicturePixelsToUnit(mu_Millimeter, 600), 158.75, 1e-9);
  EXPECT_NEAR(PicturePixelsToUnit(mu_Inch, 192), 2.0, 1e-12);
  // A dragged side stays between 10 pixels and ten times the second argument: 5 is raised to 10,
  // and 50000 is cut to 12800 for 1280.
  EXPECT_EQ(ClampPictureDragSide(5, 1280), 10);
  EXPECT_EQ(ClampPictureDragSide(50000, 1280), 12800);
  // Numbers outside the enumeration are moved to its nearest end: 0 or 8 for the pixel format, 4
  // at the top for the save format.
  EXPECT_EQ(ClampPicturePixelFormat(-3), 0);
  EXPECT_EQ(ClampPicturePixelFormat(12), 8);
  EXPECT_EQ(ClampSavePicFormat(9), 4);
}

TEST_F(PictureFormTest, CopyOfACurveGraphOutlivesItsSourceAndShowsTheSizes) {
  auto w = NewWindow();
  {
    // The source lives in this block alone. What the window shows, copies or measures after it
    // must come from the window's own copy.
    SourceGraph src;
    w->Assign_Graph(&src);
    EXPECT_EQ(w->windowTitle().toStdString(), "Export as picture [Response]");
    EXPECT_EQ(w->HeaderStr(), "Response");
    EXPECT_EQ(w->Label_Units->text().toStdString(), "Units: Millimeter");
    // The tight tolerance is intended: the edit holds the value rounded to three decimals,
    // 211.667, and not 211.6667.
    EXPECT_NEAR(w->NEd_GraphWidth->GetZahl(), 211.667, 1e-9);
    EXPECT_NEAR(w->NEd_GraphHeight->GetZahl(), 158.75, 1e-9);
  }
  EXPECT_EQ(w->ActiveGraph(), w->Graph_Curves());
  // Both annotations of the source must have come along with the copy.
  EXPECT_EQ(w->Graph_Curves()->AnnotList().size(), 2u);
  EXPECT_TRUE(w->Graph_Curves()->isVisible());
  EXPECT_FALSE(w->Graph_Contour()->isVisible());
  EXPECT_TRUE(w->ListBox_Legends()->isVisible());
  ASSERT_EQ(w->ListBox_Legends()->Count(), 3);
  ASSERT_NE(w->ListBox_Legends()->Get_Curve(2), nullptr);
  EXPECT_EQ(w->ListBox_Legends()->Get_Curve(2)->LegendStr(), "Curve 3");
  // The source is gone: copy in every format, then print to the (cancelled) print dialog.
  w->Style().FPic.CopyFormat = TCopyPicFormatTypes::cpf_WMF;
  // A metafile copy offers three formats at once, so the receiving program can choose; the raster
  // copies below offer just one.
  ASSERT_TRUE(w->Execute_CopyPicture());
  const QMimeData* mime = QApplication::clipboard()->mimeData();
  ASSERT_NE(mime, nullptr);
  EXPECT_TRUE(mime->hasFormat("image/wmf"));
  EXPECT_TRUE(mime->hasFormat("image/svg+xml"));
  EXPECT_TRUE(mime->hasFormat("image/png"));
  const struct {
    TCopyPicFormatTypes f;
    const char* mime;
  } rasters[] = {{TCopyPicFormatTypes::cpf_PNG, "image/png"},
                 {TCopyPicFormatTypes::cpf_JPG, "image/jpeg"},
                 {TCopyPicFormatTypes::cpf_BMP, "image/bmp"}};
  for (const auto& r : rasters) {
    w->Style().FPic.CopyFormat = r.f;
    w->Execute_CopyPicture();
    // The clipboard has new contents after each copy, so the data is fetched again; the pointer
    // from the round before must not be used.
    mime = QApplication::clipboard()->mimeData();
    ASSERT_NE(mime, nullptr);
    EXPECT_TRUE(mime->hasFormat(r.mime)) << r.mime;
    EXPECT_EQ(mime->formats().size(), 1) << r.mime;
    // Decoding the bytes shows that the format name is backed by a real picture.
    const QImage img = QImage::fromData(mime->data(r.mime));
    EXPECT_FALSE(img.isNull()) << r.mime;
  }
  // The legend strip under the curve graph: its width, the measured height.
  ClickBox(w->Check_DrawLegends);
  ASSERT_TRUE(w->DrawLegends()->isVisible());
  EXPECT_EQ(w->DrawLegends()->width(), w->Graph_Curves()->width());
  // The strip starts at the first row below the graph, with no gap.
  EXPECT_EQ(w->DrawLegends()->y(), w->Graph_Curves()->y() + w->Graph_Curves()->height());
  EXPECT_GT(w->DrawLegends()->height(), 0);
  w->grab().save(QString::fromStdString(Shot("curves")));
  w->ScrollContents->grab().save(QString::fromStdString(Shot("curves_strip")));
  // The strip is the graph's own legend block: the block it measures, drawn by it; an exported picture grows by
  // the same block.
  TRect block;
  int32_t rowHeight = 0;
  int32_t columns = 0;
  // The graph is asked for the measurements it uses itself. Height, row height and column count of
  // the strip are then compared with these and not with fixed numbers, which would depend on the
  // font.
  ASSERT_TRUE(w->Graph_Curves()->DrawLegendsMeasure(block, rowHeight, columns));
  EXPECT_EQ(w->DrawLegends()->height(), block.Bottom - block.Top);
  EXPECT_EQ(w->DrawLegends()->LegendHeight(), rowHeight);
  EXPECT_EQ(w->DrawLegends()->NumColumns(), columns);
  const QImage strip = w->DrawLegends()->grab().toImage();
  strip.save(QString::fromStdString(Shot("curves_strip_only")));
  // The bottom right corner is taken as the background colour, and each pixel that differs from it
  // counts as drawn.
  const QRgb back = strip.pixel(strip.width() - 1, strip.height() - 1);
  int32_t inked = 0;
  for (int y = 0; y < strip.height(); ++y)
    for (int x = 0; x < strip.width(); ++x) inked += strip.pixel(x, y) != back ? 1 : 0;
  EXPECT_GT(inked, 100);  // three samples and their texts
  QImage with;
  QImage without;
  using D = TGraphDoExtPaintTypes;
  using C = TGraphCtrlExtPaintTypes;
  // The two pictures differ in the legend option alone, so the difference in height is exactly the
  // legend block.
  w->Graph_Curves()->Picture_Bitmap(with, BitmapPixelFormat::Bits32, TGraphDoExtPaintSet{D::dxp_DrawLegends},
                                    TGraphCtrlExtPaintSet{C::cxp_Copy});
  w->Graph_Curves()->Picture_Bitmap(without, BitmapPixelFormat::Bits32, TGraphDoExtPaintSet{},
                                    TGraphCtrlExtPaintSet{C::cxp_Copy});
  EXPECT_EQ(with.height() - without.height(), block.Bottom - block.Top);
  // ... and the strip shows what the picture holds below the graph.
  QImage flat(with.size(), QImage::Format_RGB32);  // the picture's transparent parts over white
  flat.fill(Qt::white);
  // The painter is a temporary and ends with this statement, so it has finished before the image
  // is read below.
  QPainter(&flat).drawImage(0, 0, with);
  // The cut begins at the height of the picture without legends, which is where the legend block
  // starts. The strip is converted to the same pixel format because images are compared pixel by
  // pixel in one format.
  EXPECT_EQ(flat.copy(0, without.height(), strip.width(), strip.height()), strip.convertToFormat(QImage::Format_RGB32));
  with.save(QString::fromStdString(Shot("curves_export_legends")));
}

// Loads a curve graph, then a contour graph, then a curve graph again by a drop, and checks after
// each change which controls are enabled and which graph is shown.
TEST_F(PictureFormTest, CheckStatesFollowTheGraphKind) {
  auto w = NewWindow();
  SourceGraph src;
  w->Assign_Graph(&src);
  EXPECT_TRUE(w->Check_CurveNames->isEnabled());
  // With nothing but the legends in the picture, the choice of curve names no longer applies and
  // its box is disabled.
  ClickBox(w->Check_OnlyLegends);
  EXPECT_FALSE(w->Check_CurveNames->isEnabled());
  EXPECT_TRUE(w->Style().FPic.DoItems.Contains(TGraphDoExtPaintTypes::dxp_OnlyLegends));
  {
    TWGraph_Contour contour;
    FillContour(contour);
    w->Assign_Graph(&contour);
  }
  // The contour source is gone: copy, save and print work from the window's own copy.
  EXPECT_EQ(w->ActiveGraph(), w->Graph_Contour());
  // The PNG check fits both rounds because a metafile copy carries a PNG picture as well.
  for (TCopyPicFormatTypes f : {TCopyPicFormatTypes::cpf_WMF, TCopyPicFormatTypes::cpf_PNG}) {
    w->Style().FPic.CopyFormat = f;
    w->Execute_CopyPicture();
    EXPECT_TRUE(QApplication::clipboard()->mimeData()->hasFormat("image/png"));
  }
  Save_PictureMetafile(TSavePicFormatTypes::spf_EMF, w->Style(), *w->ActiveGraph(), Path("c.emf"));
  EXPECT_GT(std::filesystem::file_size(Path("c.emf")), 100u);
  EXPECT_FALSE(w->Graph_Curves()->isVisible());
  EXPECT_FALSE(w->ListBox_Legends()->isVisible());
  EXPECT_FALSE(w->Check_OnlyLegends->isEnabled());
  EXPECT_FALSE(w->Check_CurveNames->isEnabled());
  // The same box has another effect for a contour graph: it switches the level legend inside the
  // graph, and the strip below stays hidden.
  ClickBox(w->Check_DrawLegends);
  EXPECT_TRUE(w->Graph_Contour()->GetShowContourLevelLegend());
  EXPECT_FALSE(w->DrawLegends()->isVisible());
  w->grab().save(QString::fromStdString(Shot("contour")));
  // A drop of the active graph's own drag object is refused, another graph's is taken.
  TGraphDragObj own(w->ActiveGraph());
  TGraphDragObj other(&src);
  EXPECT_FALSE(w->Accepts_GraphDrop(own.mimeData()));
  EXPECT_TRUE(w->Accepts_GraphDrop(other.mimeData()));
  // A refused drop must also leave the active graph alone, so the contour graph is still expected
  // on the next line.
  EXPECT_FALSE(w->Drop_Graph(own.mimeData()));
  EXPECT_EQ(w->ActiveGraph(), w->Graph_Contour());
  // Dropping the curve graph brings back the curve side of the window together with its three
  // legend rows.
  EXPECT_TRUE(w->Drop_Graph(other.mimeData()));
  EXPECT_EQ(w->ActiveGraph(), w->Graph_Curves());
  EXPECT_EQ(w->ListBox_Legends()->Count(), 3);
}

// The limits 1 and 10000 are plain numbers that hold in any unit, while the spin step and the
// shown width depend on it. The unit is therefore set before the window and the source are
// created.
TEST_F(PictureFormTest, SizeEditsKeepOneTo10000InEveryMarginUnit) {
  const struct {
    TMarginUnitTypes unit;
    const char* name;
    double step;
    // The same 800 pixels in three units: 800 / 96 is 8.333 inches, and 8.333 * 25.4 is 211.667
    // mm.
    double width;  // the 800 px source
  } table[] = {{mu_Millimeter, "Millimeter", 1, 211.667}, {mu_Inch, "Inch", 0.1, 8.333}, {mu_Pixel, "Pixel", 1, 800}};
  for (const auto& row : table) {
    SCOPED_TRACE(row.name);
    DefaultMarginUnit = row.unit;
    auto w = NewWindow();
    SourceGraph src;
    w->Assign_Graph(&src);
    EXPECT_EQ(w->Label_Units->text().toStdString(), std::string("Units: ") + row.name);
    for (TMTNEdit* e : {w->NEd_GraphWidth, w->NEd_GraphHeight}) {
      EXPECT_EQ(e->AA_MinLimit(), 1);
      EXPECT_EQ(e->AA_MaxLimit(), 10000);
      EXPECT_DOUBLE_EQ(e->AA_SpinLinStep(), row.step);
    }
    EXPECT_NEAR(w->NEd_GraphWidth->GetZahl(), row.width, 5e-4);
    EXPECT_TRUE(w->NEd_GraphWidth->CanClose(true));  // the source's own size is never out of range
    w->NEd_GraphWidth->setText("10000");
    EXPECT_TRUE(w->NEd_GraphWidth->CanClose(true));
    // One above the upper limit is refused, as is 0.5 below the lower limit of 1.
    w->NEd_GraphWidth->setText("10001");
    EXPECT_FALSE(w->NEd_GraphWidth->CanClose(true));
    w->NEd_GraphWidth->setText("0.5");
    EXPECT_FALSE(w->NEd_GraphWidth->CanClose(true));
  }
  // Activating the window refreshes the unit label and the step after the program's unit changed.
  DefaultMarginUnit = mu_Millimeter;
  auto w = NewWindow();
  w->activateWindow();
  ASSERT_TRUE(QTest::qWaitForWindowActive(w.get()));
  DefaultMarginUnit = mu_Inch;
  // The event is sent directly, so the refresh does not depend on how the platform switches
  // between windows.
  QEvent activation(QEvent::ActivationChange);
  QApplication::sendEvent(w.get(), &activation);
  EXPECT_EQ(w->Label_Units->text().toStdString(), "Units: Inch");
  EXPECT_DOUBLE_EQ(w->NEd_GraphHeight->AA_SpinLinStep(), 0.1);
  EXPECT_EQ(w->NEd_GraphHeight->AA_MaxLimit(), 10000);
  // The unit is global; it goes back to millimetres so that code running later does not see
  // inches.
  DefaultMarginUnit = mu_Millimeter;
}

// Goes through the ways of changing the size on one window: typing, spinning, dragging in both
// sizing modes, and a value that is too large. Each step starts from the size left by the one
// before.
TEST_F(PictureFormTest, SizeEditsSpinsAndDrags) {
  auto w = NewWindow();
  SourceGraph src;
  // A polar graph is used because it has a fixed aspect ratio, which the next check makes sure of;
  // without one, a typed width would not move the height.
  src.SetGraphType(TGraphTypes::gt_Polar);
  src.Initialize();
  src.SizeAll();
  w->Assign_Graph(&src);
  ASSERT_GT(w->ActiveGraph()->GetAspectRatio(), 0.0);
  // Graph area with a fixed aspect ratio: a typed width changes the height edit, not the width.
  const double heightBefore = w->NEd_GraphHeight->GetZahl();
  w->NEd_GraphWidth->setFocus();
  w->NEd_GraphWidth->selectAll();
  // The text is typed and confirmed with Return because the window acts on the finished input.
  QTest::keyClicks(w->NEd_GraphWidth, "100");
  QTest::keyClick(w->NEd_GraphWidth, Qt::Key_Return);
  EXPECT_DOUBLE_EQ(w->NEd_GraphWidth->GetZahl(), 100.0);
  EXPECT_NE(w->NEd_GraphHeight->GetZahl(), heightBefore);
  EXPECT_DOUBLE_EQ(w->Style().FPic.GraphWidth, 100.0);
  // A spin: the same rule.
  QTest::mouseClick(w->NEd_GraphWidth->UpRightButton(), Qt::LeftButton);
  // The typed 100 plus one spin step of 1 mm.
  EXPECT_DOUBLE_EQ(w->Style().FPic.GraphWidth, 101.0);
  // A 50 px drag of the right edge stores both sizes.
  const TWHRec area = w->ActiveGraph()->GetGraphRectSize();
  // Asks for a graph area 50 pixels wider. The aspect ratio moves the other side too, so both
  // stored sizes are checked.
  w->Graph_OuterSizing(w->ActiveGraph(), TGraphSizingDirTypes::gsd_Horiz, false, {area.W + 50, area.H});
  const TRect& r = w->ActiveGraph()->GraphRect();
  const TWHRec dragged{r.Right - r.Left, r.Bottom - r.Top};
  // Rounding may move the width by a pixel or two. The stored sizes are therefore compared with
  // the area really reached and not with the requested one.
  EXPECT_NEAR(dragged.W, area.W + 50, 2);
  EXPECT_NEAR(w->Style().FPic.GraphWidth, PicturePixelsToUnit(mu_Millimeter, dragged.W), 1e-9);
  EXPECT_NEAR(w->Style().FPic.GraphHeight, PicturePixelsToUnit(mu_Millimeter, dragged.H), 1e-9);
  // Outer frame: only the dragged side.
  w->Radio_SizingMode->Button(1)->click();
  const int32_t h0 = w->ActiveGraph()->height();
  // The height of 9999 must be ignored because the drag is horizontal. The requested 400 makes a
  // widget 401 pixels wide, one more than the number given.
  w->Graph_OuterSizing(w->ActiveGraph(), TGraphSizingDirTypes::gsd_Horiz, false, {400, 9999});
  EXPECT_EQ(w->ActiveGraph()->width(), 401);
  EXPECT_EQ(w->ActiveGraph()->height(), h0);
  // 10000 mm is 37 795 px: refused, nothing changes.
  const TGraphCopyPicRec before = w->Style().FPic;
  const QSize sizeBefore = w->ActiveGraph()->size();
  w->NEd_GraphWidth->setFocus();
  w->NEd_GraphWidth->selectAll();
  QTest::keyClicks(w->NEd_GraphWidth, "10000");
  QTest::keyClick(w->NEd_GraphWidth, Qt::Key_Return);
  ASSERT_FALSE(answers.Requests().empty());
  EXPECT_NE(answers.Requests().back().text.find("too large"), std::string::npos);
  EXPECT_EQ(w->Style().FPic, before);
  EXPECT_EQ(w->ActiveGraph()->size(), sizeBefore);
}

// Draws a raster of 5000 by 5000 pixels, well inside the limit per side, and reads the picture
// back from the clipboard.
TEST_F(PictureFormTest, LargeRasterRendersUpToTheLimit) {
  auto w = NewWindow();
  SourceGraph src;
  w->Assign_Graph(&src);
  TGraphCopyPicRec& pic = w->Style().FPic;
  pic.SizingMode = TGraphSizingModeTypes::gsm_OuterFrame;
  pic.Units = mu_Pixel;
  // In the outer frame mode the widget is one pixel larger than the stored size, so 4999 gives
  // 5000.
  pic.GraphWidth = 4999;
  pic.GraphHeight = 4999;
  w->Layout_Graph(0, false);
  ASSERT_EQ(w->ActiveGraph()->size(), QSize(5000, 5000));
  pic.CopyFormat = TCopyPicFormatTypes::cpf_PNG;
  w->Execute_CopyPicture();
  const QImage img = QImage::fromData(QApplication::clipboard()->mimeData()->data("image/png"));
  EXPECT_EQ(img.width(), 5000);
}

// Saves six files through scripted dialogs and has them checked by programs that share no code
// with the writers. At the end it tries to write over a protected file.
TEST_F(PictureFormTest, SaveRulesFormatsAndIndependentReaders) {
  auto w = NewWindow();
  {
    SourceGraph src;
    w->Assign_Graph(&src);
  }
  // The filter index decides the format: 1 WMF, 2 EMF, 3 PNG, 4 JPEG, 5 BMP. A name without a dot
  // gets the extension, so x becomes x.png, while a name ending in a dot or already carrying an
  // extension is kept as typed.
  AnswerSave(Path("x"), 3);
  AnswerSave(Path("y."), 3);
  AnswerSave(Path("z.jpg"), 5);
  AnswerSave(Path("p.jpg"), 4);
  AnswerSave(Path("m"), 1);
  AnswerSave(Path("e"), 2);
  for (int i = 0; i < 6; ++i) w->Execute_SavePicture();
  ASSERT_EQ(fileAnswers.Requests().size(), 6u);
  EXPECT_EQ(fileAnswers.Requests()[0].filter, kPictureSaveFilter);
  EXPECT_EQ(fileAnswers.Requests()[0].filterIndex, 1);
  EXPECT_EQ(fileAnswers.Requests()[1].filterIndex, 3);  // the format is kept
  EXPECT_EQ(fileAnswers.Requests()[1].initialDir, temp.Folder());
  EXPECT_TRUE(std::filesystem::exists(Path("x.png")));
  EXPECT_TRUE(std::filesystem::exists(Path("y.")));
  const std::vector<uint8_t> z = FileBytes(Path("z.jpg"));
  ASSERT_GT(z.size(), 2u);
  // The file is called z.jpg but was saved under the BMP filter, so its contents must be a bitmap:
  // the filter wins over the extension.
  EXPECT_EQ(z[0], 'B');
  EXPECT_EQ(z[1], 'M');
  const ToolResult png = RunProgram(outside::kPngcheck, {QString::fromStdString(Path("x.png"))});
  // A tool that cannot be started fails the test and is named in the message, so the check is not
  // skipped silently.
  ASSERT_TRUE(png.started) << outside::Missing(outside::kPngcheck);
  EXPECT_EQ(png.exitCode, 0) << png.out;
  const ToolResult jpg = RunProgram(outside::kJpeginfo, {QStringLiteral("-c"), QString::fromStdString(Path("p.jpg"))});
  ASSERT_TRUE(jpg.started) << outside::Missing(outside::kJpeginfo);
  EXPECT_EQ(jpg.exitCode, 0) << jpg.out;
  // Quality 50: the first entry of the luminance table (DQT, zig-zag order) is 16.
  const std::vector<uint8_t> j = FileBytes(Path("p.jpg"));
  // The search starts behind the two-byte start marker. The bound i + 5 covers the furthest byte
  // read below, and a result of 0 means that no table was found.
  size_t dqt = 0;
  for (size_t i = 2; i + 5 < j.size(); ++i) {
    if (j[i] == 0xFF && j[i + 1] == 0xDB) {
      dqt = i;
      break;
    }
  }
  ASSERT_NE(dqt, 0u);
  // The marker takes two bytes and the length two more, so the table number is in the low half of
  // byte 4 and the first entry follows in byte 5.
  EXPECT_EQ(j[dqt + 4] & 0x0F, 0);  // table 0
  EXPECT_EQ(j[dqt + 5], 16);
  const ToolResult wmf = RunProgram(outside::kWmf2svg, {QStringLiteral("-o"), QString::fromStdString(Path("m.svg")),
                                                        QString::fromStdString(Path("m.wmf"))});
  ASSERT_TRUE(wmf.started) << outside::Missing(outside::kWmf2svg);
  EXPECT_EQ(wmf.exitCode, 0) << wmf.out;
  QFile svg(QString::fromStdString(Path("m.svg")));
  ASSERT_TRUE(svg.open(QIODevice::ReadOnly));
  const QString wmfSvg = QString::fromLatin1(svg.readAll());  // libwmf writes the 8-bit text
  // The reader sees the recorded picture: the same file again from the window's graph, each of its texts, and one
  // SVG line per recorded line and one polyline per recorded polyline (none long enough to be split).
  platform::Metafile recorded;
  w->ActiveGraph()->Picture_Metafile(
      recorded, w->Style().FPic.DoItems,
      TGraphCtrlExtPaintSet{TGraphCtrlExtPaintTypes::cxp_Copy, TGraphCtrlExtPaintTypes::cxp_Metafile});
  // Turned into the plain form so that its bytes can be compared with the saved WMF file.
  recorded.setEnhanced(false);
  EXPECT_EQ(recorded.toWmf(), FileBytes(Path("m.wmf")));
  // The commands are counted first, to be compared with the elements that the outside reader
  // writes to its SVG.
  std::size_t lines = 0;
  std::size_t polylines = 0;
  std::vector<std::string> texts;
  for (const platform::MetafileCommand& c : recorded.commands()) {
    if (std::holds_alternative<platform::mfc::LineTo>(c)) ++lines;
    if (const auto* pl = std::get_if<platform::mfc::Polyline>(&c)) {
      // A longer polyline could be written in several parts, and the count of one element per
      // command would no longer hold.
      ASSERT_LE(pl->points.size(), 32767u);
      ++polylines;
    }
    if (const auto* t = std::get_if<platform::mfc::ExtTextOut>(&c); t != nullptr && !t->text.empty())
      texts.push_back(t->text);
  }
  // Lower bounds first: without them, an empty recording and an empty SVG would agree with each
  // other.
  EXPECT_GT(lines, 10u);     // the grid at least
  EXPECT_GE(polylines, 3u);  // the three curves
  EXPECT_EQ(static_cast<std::size_t>(wmfSvg.count(QStringLiteral("<line "))), lines);
  EXPECT_EQ(static_cast<std::size_t>(wmfSvg.count(QStringLiteral("<polyline "))), polylines);
  ASSERT_FALSE(texts.empty());
  for (const std::string& t : texts)
    EXPECT_TRUE(wmfSvg.contains(QStringLiteral(">") + QString::fromStdString(t).toHtmlEscaped() + QStringLiteral("<")))
        << t;
  EXPECT_TRUE(wmfSvg.contains("Response"));
  const ToolResult emf =
      RunProgram(outside::kEmf2svgConv, {QStringLiteral("-i"), QString::fromStdString(Path("e.emf")),
                                         QStringLiteral("-o"), QString::fromStdString(Path("e.svg"))});
  ASSERT_TRUE(emf.started) << outside::Missing(outside::kEmf2svgConv);
  EXPECT_EQ(emf.exitCode, 0) << emf.out;
  QFile esvg(QString::fromStdString(Path("e.svg")));
  ASSERT_TRUE(esvg.open(QIODevice::ReadOnly));
  EXPECT_TRUE(esvg.readAll().contains("Response"));
  // A read-only target: the error and the earlier file byte-identical, no temporary left.
  const std::vector<uint8_t> old = FileBytes(Path("x.png"));
  // The owner may read but not write from here on, so the next save to this name has to fail.
  std::filesystem::permissions(Path("x.png"), std::filesystem::perms::owner_read);
  AnswerSave(Path("x.png"), 3);
  // Another width makes another picture, so a file that had been overwritten would differ from the
  // bytes kept above.
  w->Style().FPic.GraphWidth = 120;
  w->Execute_SavePicture();
  ASSERT_FALSE(answers.Requests().empty());
  // A search that may match at position 0 alone tests how the message begins; the rest of the text
  // is left open.
  EXPECT_EQ(answers.Requests().back().text.rfind("Unable to save file \r\n", 0), 0u) << answers.Requests().back().text;
  EXPECT_EQ(FileBytes(Path("x.png")), old);
  std::vector<std::string> names;
  for (const auto& e : std::filesystem::directory_iterator(temp.Path())) names.push_back(e.path().filename().string());
  // A directory is listed in no fixed order, so the names are sorted before the comparison.
  std::sort(names.begin(), names.end());
  const std::vector<std::string> expected = {"Dunmar", "e.emf", "e.svg", "m.svg", "m.wmf",
                                             "p.jpg",  "x.png", "y.",    "z.jpg"};
  std::vector<std::string> saved;
  for (const std::string& n : names) {
    if (n.rfind("m-", 0) != 0) saved.push_back(n);  // wmf2svg writes the embedded images beside the SVG
  }
  EXPECT_EQ(saved, expected);
}

// Saves the same graph once per entry of the format list and checks the file header against the
// table, then lets Qt read the file as a second opinion.
TEST_F(PictureFormTest, BmpPixelFormatsOneTable) {
  auto w = NewWindow();
  SourceGraph src;
  w->Assign_Graph(&src);
  // Entry 0 follows the screen: 24 bits up to a depth of 24, otherwise 32.
  const int device = QGuiApplication::primaryScreen()->depth() <= 24 ? 24 : 32;
  // Up to 8 bits the file needs a palette with one colour per possible value, so 4 bits give 16
  // and 8 bits give 256. From 16 bits on the pixels hold the colour themselves and the palette is
  // empty.
  const struct {
    int index;
    uint32_t bits;
    uint32_t palette;
  } table[] = {{0, static_cast<uint32_t>(device), 0},
               {1, 1, 2},
               {2, 4, 16},
               {3, 8, 256},
               {4, 16, 0},
               {5, 16, 0},
               {6, 24, 0},
               {7, 32, 0},
               {8, 1, 2}};
  for (const auto& row : table) {
    SCOPED_TRACE(row.index);
    w->List_PixelFormat->setCurrentRow(row.index);
    EXPECT_EQ(static_cast<int>(w->Style().FPic.Bmp_PixelFormat), row.index);
    const std::string file = Path("f" + std::to_string(row.index) + ".bmp");
    Save_PictureBitmap(TSavePicFormatTypes::spf_BMP, w->Style(), *w->ActiveGraph(), file);
    const std::vector<uint8_t> b = FileBytes(file);
    ASSERT_GT(b.size(), 54u);
    // The header fields are read at fixed places: file size at 2, start of the pixels at 10, width
    // at 18, height at 22, bits per pixel at 28 and number of palette colours at 46.
    EXPECT_EQ(LE(b, 2, 4), b.size());
    EXPECT_EQ(LE(b, 28, 2), row.bits);
    EXPECT_EQ(LE(b, 46, 4), row.palette);
    const uint32_t width = LE(b, 18, 4);
    const uint32_t height = LE(b, 22, 4);
    // A stored row is filled up to a multiple of four bytes: 3 pixels of 24 bits are 72 bits, (72
    // + 31) / 32 is 3, so the row takes 12 bytes.
    const uint32_t rowBytes = ((width * row.bits + 31) / 32) * 4;
    // Header, palette and rows must add up to the file size, with nothing missing and nothing left
    // over.
    EXPECT_EQ(LE(b, 10, 4) + rowBytes * height, b.size());
    QImageReader reader(QString::fromStdString(file));
    const QImage back = reader.read();
    ASSERT_FALSE(back.isNull()) << reader.errorString().toStdString();
    EXPECT_EQ(static_cast<uint32_t>(back.width()), width);
  }
  // No selection keeps the stored format.
  w->List_PixelFormat->setCurrentRow(6);
  // With no row selected there is nothing to read from the list. Clicking another box makes the
  // window take over its controls, and the 24-bit choice of entry 6 must survive that.
  w->List_PixelFormat->clearSelection();
  ClickBox(w->Check_ShowHeader);
  EXPECT_EQ(w->Style().FPic.Bmp_PixelFormat, BitmapPixelFormat::Bits24);
}

// Works on an image of 3 by 2 pixels, small enough for each offset to be worked out by hand.
TEST(BmpWriter, TransparencyAndBlackWhite) {
  DejaVuTestApp();
  QImage img(3, 2, QImage::Format_ARGB32);
  img.fill(Qt::transparent);
  img.setPixel(0, 0, qRgba(200, 10, 10, 255));
  const std::vector<uint8_t> b = platform::EncodeBmp(img, 32);
  const uint32_t off = LE(b, 10, 4);
  // Bottom-up: the first stored row is image row 1 (transparent).
  EXPECT_EQ(b[off + 3], 0);
  // A row is 3 pixels of 4 bytes, so image row 0 starts 12 bytes after the first stored row.
  // Within a pixel the order is blue, green, red, alpha, which puts the red of 200 at 2 and the
  // alpha at 3.
  const uint32_t top = off + 3 * 4;
  EXPECT_EQ(b[top + 2], 200);
  EXPECT_EQ(b[top + 3], 255);
  EXPECT_EQ(platform::BmpPalette(8).size(), 256u);
  EXPECT_THROW(platform::EncodeBmp(img, 7), std::invalid_argument);
  // The border lies in the middle of the grey scale: 0x80 becomes white and 0x7F black.
  EXPECT_EQ(Get_NearestBlackWhite(0x808080), 0xFFFFFFu);
  EXPECT_EQ(Get_NearestBlackWhite(0x7F7F7F), 0u);
}

// Prints from the window's own copy into a PDF file and turns the page back into an image, so the
// whole way from graph to paper is covered.
TEST_F(PictureFormTest, PrintHandsTheMetafileToThePrintDialog) {
  printtest::ScopedPrintDevice printer(std::make_unique<platform::PdfPrintDevice>(Path("p.pdf"), 150));
  auto w = NewWindow();
  {
    SourceGraph src;
    w->Assign_Graph(&src);
  }
  bool seen = false;
  // The timer is set before the command blocks and fires inside the dialog's own event loop, where
  // it can press the print button.
  QTimer::singleShot(0, [&] {
    auto* form = dynamic_cast<TForm_PicturePrint*>(QApplication::activeModalWidget());
    ASSERT_NE(form, nullptr);
    seen = form->windowTitle() == QStringLiteral("Printing Picture");
    form->Button_Print->click();
  });
  EXPECT_TRUE(w->Execute_PrintPicture());
  EXPECT_TRUE(seen);
  const QImage page = printtest::RenderPdfPage(Path("p.pdf"), 50);
  ASSERT_FALSE(page.isNull()) << outside::Missing(outside::kPdftoppm);
  // The graph's curves and grid: more than a handful of inked pixels.
  int ink = 0;
  // A grey value below 200 counts as ink, so faint edges from smoothing are left out.
  for (int y = 0; y < page.height(); ++y)
    for (int x = 0; x < page.width(); ++x) ink += qGray(page.pixel(x, y)) < 200 ? 1 : 0;
  EXPECT_GT(ink, 500);
  page.save(QString::fromStdString(Shot("printed")));
}

// Covers two ways of keeping settings: the user's settings file, which a new window reads, and the
// stream block, which another window loads.
TEST_F(PictureFormTest, SettingsSurviveTheWindowAndTheBlockReadsBack) {
  {
    auto w = NewWindow();
    SourceGraph src;
    w->Assign_Graph(&src);
    w->Execute_SwapControls();
    AnswerSave(Path("s.bmp"), 5);
    w->Execute_SavePicture();
    EXPECT_EQ(w->SavePicFormatType(), TSavePicFormatTypes::spf_BMP);
  }
  auto ini = Create_UserIniFile();
  ASSERT_TRUE(ini);
  // The stored number is the enumeration value, 4 for BMP, one less than the dialog's filter index
  // 5. The new window below adds that one again when it proposes the filter.
  EXPECT_EQ(ini->ReadInteger("Graphs", "CopyPicSavePicFormat", -1), 4);
  EXPECT_EQ(ini->ReadString("Graphs", "CopyPicFolder", ""), temp.Folder());
  EXPECT_TRUE(ini->ReadBool("Export as Picture", "CtrlRightSide", false));
  EXPECT_EQ(ini->ReadString("Export as Picture", "PicStylename", ""), "Default");
  auto w = NewWindow();
  EXPECT_TRUE(w->ControlsRightSide());
  AnswerSave(Path("t"), 5);
  w->Execute_SavePicture();
  EXPECT_EQ(fileAnswers.Requests().back().filterIndex, 5);
  // The settings block, version 2.
  w->Style().FPic.GraphWidth = 123.5;
  w->Style().FStylename = "Mine";
  auto st = TWStreamer::Create_Memory();
  w->StreamWriter(*st);
  // The bytes are copied out while the stream is complete, and half of them make the truncated
  // block further down.
  const std::vector<uint8_t> bytes(st->Memory(), st->Memory() + st->Size());
  // Block frame, then the save format (BMP, 4) and 4 reserved bytes.
  ASSERT_GT(bytes.size(), 20u);
  auto other = NewWindow();
  // Reading must start at the beginning, and after writing the stream stands at its end.
  st->Reset();
  other->StreamReader(*st);
  EXPECT_EQ(other->SavePicFormatType(), TSavePicFormatTypes::spf_BMP);
  EXPECT_EQ(other->RecentFolder(), temp.Folder());
  EXPECT_DOUBLE_EQ(other->Style().FPic.GraphWidth, 123.5);
  EXPECT_EQ(other->Style().FStylename, "Mine");
  // A truncated block raises and leaves the window's style as it was.
  auto cut = TWStreamer::Create_Memory();
  cut->WriteBytes(bytes.data(), static_cast<int32_t>(bytes.size() / 2));
  cut->Reset();
  EXPECT_ANY_THROW(other->StreamReader(*cut));
  // The name Mine comes from the successful read before, so seeing it here shows that the failed
  // read replaced nothing.
  EXPECT_EQ(other->Style().FStylename, "Mine");
}

// Uses the window that the service creates and keeps, so the calls below all meet the same window
// in different states.
TEST_F(PictureFormTest, ShowPictureWindowReportsAFailedLoadAndRestoresMinimised) {
  Install_PictureWindowService();
  SourceGraph src;
  src.Execute_ExportAsPicture();
  TForm_Picture* w = PictureWindow();
  ASSERT_NE(w, nullptr);
  EXPECT_TRUE(w->isVisible());
  EXPECT_EQ(w->HeaderStr(), "Response");
  ThrowingGraph bad;
  // The exception from the source must end inside the call: its text is shown as a message, the
  // graph is hidden and the wait cursor is taken back.
  Show_PictureWindow(bad);
  ASSERT_FALSE(answers.Requests().empty());
  EXPECT_EQ(answers.Requests().back().text, "stream copy failed");
  EXPECT_FALSE(w->ActiveGraph()->isVisible());
  EXPECT_EQ(QApplication::overrideCursor(), nullptr);
  // A good source after the failure shows the graph again, so the window is not stuck in the error
  // state.
  Show_PictureWindow(src);
  EXPECT_TRUE(w->Graph_Curves()->isVisible());
  // Minimised: only restored, the graph kept.
  w->showMinimized();
  SourceGraph second("Second");
  // The header still reads Response and not Second, which shows that the new source was not
  // loaded.
  Show_PictureWindow(second);
  EXPECT_FALSE(w->isMinimized());
  EXPECT_EQ(w->HeaderStr(), "Response");
  // $8805 with 2 opens the style manager on the picture style.
  std::vector<std::string> requests;
  // Changes one function in a copy of the installed services and installs the copy, so the other
  // services stay as they were.
  GraphWindowServices services = Get_GraphWindowServices();
  services.Execute_StyleManager = [&](bool aDefault, TGraphStyleTypes aType, const std::string& aName) {
    // Joins flag, type number and name into one string, so a single comparison checks all three
    // arguments.
    requests.push_back(std::to_string(aDefault) + std::to_string(static_cast<int>(aType)) + aName);
  };
  Install_GraphWindowServices(services);
  platform::PrivateMessageEvent msg(platform::kMsgRangeLayoutStyle, 0, 2);
  QApplication::sendEvent(w, &msg);
  EXPECT_EQ(msg.Result(), 1);
  ASSERT_EQ(requests.size(), 1u);
  EXPECT_EQ(requests[0], "1" + std::to_string(static_cast<int>(TGraphStyleTypes::gst_Picture)) + "Default");
  // The installed function refers to a local vector of this test, so it has to be removed before
  // the test ends.
  Install_GraphWindowServices({});
  // The window was created by the service and not by the test. It is deleted here while the
  // temporary settings and scripted answers of the fixture still exist.
  delete w;
}

}  // namespace picture_form_test

namespace picture_form_test {

// Two lower-case digits per byte, with leading zero; the buffer has room for them and the
// terminator.
std::string Hex(const std::vector<uint8_t>& b) {
  std::string s;
  char buf[4];
  for (uint8_t c : b) {
    std::snprintf(buf, sizeof buf, "%02x", c);
    s += buf;
  }
  return s;
}

// Compares the written block byte by byte with a fixed text, so a change of the stream layout
// shows up even if reader and writer change together. Unit and resolution are set first because
// this test has no fixture.
TEST(PictureFormBlock, Version2GoldenAndBoundedRead) {
  DejaVuTestApp();
  DefaultMarginUnit = mu_Millimeter;
  Set_ScreenPixelsPerInch(96);
  TGraphStyle_Picture style("Default");
  style.Init_Base();
  // All eight bytes of the number differ, so a wrong byte order or a cut value would be noticed.
  style.FID = 0x0102030405060708;
  auto st = TWStreamer::Create_Memory();
  Write_PictureFormBlock(*st, TSavePicFormatTypes::spf_BMP, "/p/", style);
  const std::vector<uint8_t> bytes(st->Memory(), st->Memory() + st->Size());
  // Frame (begin 0x66, version), BMP 4, 4 reserved, "/p/", the style's block, an empty string, "Default", end.
  EXPECT_EQ(Hex(bytes),
            "66000000cb000000000000000400000000000000030000002f702f660000005200000000000000080706050403020101"
            "000000000000000700000044656661756c74000000000000000000000000000000006600000065000000b80000000000"
            "000066000000b4000000000000000000000000000000000059400000000000005940650000009c000000000000000a00"
            "000000000000000000000001650000000000000000000000000000000000000000000000660000006500000000000000"
            "0700000044656661756c7466000000");
  st->Reset();
  const TPictureFormBlock back = Read_PictureFormBlock(*st);
  EXPECT_EQ(back.SaveFormat, TSavePicFormatTypes::spf_BMP);
  EXPECT_EQ(back.RecentFolder, "/p/");
  EXPECT_EQ(back.Style->FStylename, "Default");
  EXPECT_EQ(back.Style->FPic, style.FPic);
  // A block cut short raises.
  auto cut = TWStreamer::Create_Memory();
  // Only the last nine bytes are missing, so the reader gets far into the block before the data
  // ends.
  cut->WriteBytes(bytes.data(), static_cast<int32_t>(bytes.size() - 9));
  cut->Reset();
  EXPECT_ANY_THROW(Read_PictureFormBlock(*cut));
}

}  // namespace picture_form_test

namespace picture_form_test {

// Checks the actions and the popup menu of the window, then runs two of the actions.
TEST_F(PictureFormTest, PopupsTagsAndShortcuts) {
  auto w = NewWindow();
  TActions_Picture& a = w->Actions();
  EXPECT_EQ(a.Action_CopyPic->shortcut(), QKeySequence(QStringLiteral("Ctrl+Shift+C")));
  EXPECT_EQ(a.Action_SavePic->shortcut(), QKeySequence(QStringLiteral("Ctrl+Shift+S")));
  EXPECT_EQ(a.Action_PrintPic->shortcut(), QKeySequence(QStringLiteral("Ctrl+Shift+P")));
  // Without a style manager the styles group and action are hidden.
  EXPECT_FALSE(w->Group_Styles->isVisible());
  EXPECT_FALSE(a.Action_Styles_Picture->isVisible());
  const struct {
    const char* menu;
    int tag;
  } subs[] = {{"Marker", 100}, {"Annotations", 101}};
  for (const auto& sub : subs) {
    SCOPED_TRACE(sub.menu);
    // The submenu is found by its title. If none matches, the pointer stays null and the ASSERT
    // stops the test before it is used.
    QMenu* m = nullptr;
    for (QAction* item : a.PopupMenu_Graph->actions()) {
      if (item->menu() != nullptr && item->text() == QString::fromUtf8(sub.menu)) m = item->menu();
    }
    ASSERT_NE(m, nullptr);
    int items = 0;
    for (QAction* item : m->actions()) {
      if (item->isSeparator()) continue;
      ++items;
      // All entries of one submenu carry the same tag, which tells the two submenus apart.
      EXPECT_EQ(item->property("Tag").toInt(), sub.tag) << item->text().toStdString();
      // In a menu text, the part behind a tab is shown as the shortcut. The clipboard entries must
      // not have one here.
      if (item->text().startsWith(QStringLiteral("&Copy")) || item->text().startsWith(QStringLiteral("Cu")))
        EXPECT_FALSE(item->text().contains(QLatin1Char('\t'))) << item->text().toStdString();
    }
    EXPECT_EQ(items, 8);
  }
  // The keys run the picture commands.
  SourceGraph src;
  w->Assign_Graph(&src);
  w->Style().FPic.CopyFormat = TCopyPicFormatTypes::cpf_PNG;
  w->activateWindow();
  a.Action_CopyPic->trigger();
  EXPECT_TRUE(QApplication::clipboard()->mimeData()->hasFormat("image/png"));
  // Swap controls moves the panel to the right side and back.
  QTest::qWait(10);
  const int left = w->Panel_Controls->x();
  a.Action_SwapControls->trigger();
  // The panel moves when the pending layout events are handled, so they are processed before its
  // position is read again.
  QApplication::processEvents();
  EXPECT_TRUE(w->ControlsRightSide());
  EXPECT_GT(w->Panel_Controls->x(), left);
}

}  // namespace picture_form_test

namespace picture_form_test {

// A graph of a kind the window has no graph of its own for (the balloon graph's place): the window makes its
// graph from the source.
class OtherKindGraph : public TWGraph_Marker {
 public:
  // The marker graph is given the balloon type, which neither the curve graph nor the contour
  // graph of the window stands for.
  OtherKindGraph() {
    SetGraphType(TGraphTypes::gt_Ballon);
    resize(300, 300);
  }
  // Returns a new graph of the same class. Through this the window can make a fitting graph
  // without knowing the class.
  std::unique_ptr<TWGraph_Base> Create_TrialGraph() const override { return std::make_unique<OtherKindGraph>(); }
};

// Stands in for the main window and notes the parameter of each project-modified message. Private
// messages are answered with 1 and stop here, while other events take the normal way.
class ModifiedProbe : public QWidget {
 public:
  bool event(QEvent* e) override {
    if (platform::PrivateMessageEvent* m = platform::AsPrivateMessage(e)) {
      if (m->Msg() == platform::kMsgProjectModified) params.push_back(m->WParam());
      m->SetResult(1);
      return true;
    }
    return QWidget::event(e);
  }
  std::vector<std::intptr_t> params;
};

// Three parts on one fixture: a graph of another kind, transparent pixels in saved files, and a
// window that finds a style manager.
TEST_F(PictureFormTest, OtherKindsTransparencyAndTheStyleManager) {
  auto w = NewWindow();
  {
    OtherKindGraph other;
    w->Assign_Graph(&other);
  }
  ASSERT_NE(w->Graph_Other(), nullptr);
  EXPECT_EQ(w->ActiveGraph(), w->Graph_Other());
  EXPECT_TRUE(w->ActiveGraph()->IsBallon());
  EXPECT_TRUE(w->ActiveGraph()->isVisible());
  EXPECT_FALSE(w->Graph_Curves()->isVisible());
  EXPECT_FALSE(w->ListBox_Legends()->isVisible());
  // A transparent graph background stays transparent in PNG and in 32-bit BMP.
  SourceGraph src;
  w->Assign_Graph(&src);
  // The alpha checks below make sense only for a transparent background, so the test stops if the
  // source has another one.
  ASSERT_EQ(w->ActiveGraph()->StyleLayout().FGrid.BkGroundHSLs[TGraphBkGroundTypes::gbk_BkGround].PaintType,
            TBkGroundPaintTypes::bp_Transparent);
  w->Style().FPic.Bmp_PixelFormat = BitmapPixelFormat::Bits32;
  Save_PictureBitmap(TSavePicFormatTypes::spf_PNG, w->Style(), *w->ActiveGraph(), Path("t.png"));
  Save_PictureBitmap(TSavePicFormatTypes::spf_BMP, w->Style(), *w->ActiveGraph(), Path("t.bmp"));
  const QImage png(QString::fromStdString(Path("t.png")));
  ASSERT_FALSE(png.isNull());
  EXPECT_EQ(qAlpha(png.pixel(1, 1)), 0);
  const std::vector<uint8_t> bmp = FileBytes(Path("t.bmp"));
  // With 32 bits per pixel the rows need no filling, so a row takes width * 4 bytes. Skipping
  // height - 1 of them leads to the top row, and the alpha is byte 3 of its first pixel.
  const uint32_t width = LE(bmp, 18, 4);
  const uint32_t height = LE(bmp, 22, 4);
  // The top-left pixel is the last stored row's first pixel.
  EXPECT_EQ(bmp.at(LE(bmp, 10, 4) + (height - 1) * width * 4 + 3), 0);
  // With a style manager: the styles group shows, a stored style name loads that picture style.
  TStyleManager manager;
  auto big = Create_GraphStyle(TGraphStyleTypes::gst_Picture, "Big", nullptr);
  // The cast fits because the style was created with the picture type one line above.
  static_cast<TGraphStyle_Picture&>(*big).FPic.GraphWidth = 50;
  manager.AddStyle(std::move(big));
  ScopedGlobalStyleManager global(&manager);
  ModifiedProbe mainForm;
  platform::Set_MainWindow(&mainForm);
  mainForm.show();
  // A second window is created after the manager is in place, since the earlier test without one
  // expects the styles group to be hidden.
  auto managed = NewWindow();
  EXPECT_TRUE(managed->Group_Styles->isVisible());
  managed->Load_PictureStyle("Big");
  EXPECT_EQ(managed->Style().FStylename, "Big");
  EXPECT_DOUBLE_EQ(managed->Style().FPic.GraphWidth, 50.0);
  EXPECT_EQ(managed->Label_Stylename->text().toStdString(), "Big");
  // Messages sent while the window was set up are dropped, so what is found next comes from the
  // update call.
  mainForm.params.clear();
  managed->StyleManager_Update_Styles();
  ASSERT_FALSE(mainForm.params.empty());
  EXPECT_EQ(mainForm.params.back(), 0);
  // The window goes while manager and main window still exist, and the global pointer is cleared
  // before the local main window is destroyed.
  managed.reset();
  platform::Set_MainWindow(nullptr);
}

}  // namespace picture_form_test
