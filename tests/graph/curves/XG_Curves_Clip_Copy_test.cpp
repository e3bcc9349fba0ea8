// The curve clipboard's copy and paste: the formats a copy delivers, the exporter hook, pasting into a graph with
// and without the paste dialog, and the dialog itself.

#include <gtest/gtest.h>

#include <QApplication>
#include <QClipboard>
#include <QFile>
#include <QMimeData>
#include <QProcess>
#include <QTemporaryDir>
#include <QTest>
#include <QTimer>

#include <functional>
#include <memory>
#include <stdexcept>
#include <string>
#include <vector>

#include "ClipFormats.h"
#include "CurvesGraphTestSupport.h"
#include "OutsidePrograms.h"
#include "W_Utils.h"
#include "XG_CurveDataGraph.h"
#include "XG_Curves_Clip_Copy.h"
#include "XG_Curves_Clip_Paste.h"
#include "XG_Curves_Clip_Paste_Form.h"
#include "XG_Curves_Legends.h"

namespace curves_graph_test {
namespace {

// Returns an empty array both when the clipboard has no data object and when the format is absent,
// so callers can test for a missing format with isEmpty().
QByteArray ClipMime(const char* mime) {
  const QMimeData* d = QGuiApplication::clipboard()->mimeData();
  return d != nullptr ? d->data(QString::fromLatin1(mime)) : QByteArray();
}

// A graph with a linked legend box and one curve per side with known legends.
struct CopySource {
  TestCurvesGraph graph;
  TWGListbox box;
  // Plain pointers to curves that the graph holds; they are usable only as long as the graph keeps
  // those curves.
  TCurveDataGraph* left;
  TCurveDataGraph* right;
  CopySource() {
    left = &AddLeft(graph, Xs(5, 1, 5), {1, 2, 3, 4, 5});
    right = &AddRight(graph, Xs(4, 0, 3), {-1, 1, -1, 1});
    left->SetLegendStr("Alpha left");
    right->SetLegendStr("Beta right");
    graph.SetLegendListbox(&box);
  }
  // One complete copy operation on the shared copy object. Setup must come first, as it names the
  // graph and the cut flag; the curves are added next, then everything is written, and the reset
  // ends the operation. If a step throws, the reset here is not reached.
  void Copy(bool cut, std::vector<TCurveDataGraph*> cds) {
    TClipCurvesCopy& c = ClipCurvesCopy();
    c.Setup_CopyOperation(&graph, cut);
    for (TCurveDataGraph* cd : cds) c.Add_ExternalCurve(cd);
    c.WriteToClipboard();
    c.Reset_CopyOperation();
  }
};

// An exporter that records what it was asked and puts its format type as text.
struct TestExporter : CurveClipExporter {
  // These are static because the factory makes the exporter object during the copy, where a test
  // cannot reach it. A test sets Setting and Throw before copying and reads Used and NumCurves
  // afterwards. The values outlive a test, so each one has to set what it depends on.
  static inline TExportFormatTypes Setting = exf_TuroBinary;
  static inline std::vector<TExportFormatTypes> Used;
  static inline int NumCurves = -1;
  static inline bool Throw = false;
  TExportFormatTypes Format = exf_TuroText;
  // Stands for loading the user's stored format. The copy may still override it through
  // SetFormatType, which is what the exporter test observes.
  void ReadIniFile() override { Format = Setting; }
  TExportFormatTypes FormatType() const override { return Format; }
  void SetFormatType(TExportFormatTypes v) override { Format = v; }
  // The count is recorded before the throw, and a throw here means that CopyToClipboard is not
  // reached for this exporter.
  void Setup(const std::vector<const TCurveDataGraph*>& cds) override {
    NumCurves = static_cast<int>(cds.size());
    if (Throw) throw std::runtime_error("exporter failed");
  }
  void CopyToClipboard(platform::ClipboardSink& sink) override {
    // Logs the format in force at the moment of the call, so Used shows both the order of the
    // exports and the format each one got.
    Used.push_back(Format);
    if (Format == exf_TuroBinary) {
      const uint8_t bytes[3] = {1, 2, 3};
      sink.PutBytes(platform::kClipNameTuroStream, bytes);
    } else {
      sink.PutText("exported text");
    }
  }
};

// Installs a factory for one scope. The destructor installs an empty one, not the previous one, so
// no exporter leaks into later tests even if the test leaves early.
struct ScopedExporter {
  explicit ScopedExporter(CurveClipExporterFactory f) { Install_CurveClipExporter(std::move(f)); }
  ~ScopedExporter() { Install_CurveClipExporter({}); }
};

// Copies one curve from each side, checks every delivered format, then changes the source and
// finally the clipboard to see what the copy object keeps and when it lets go.
TEST(ClipCurvesCopy, ACopyHoldsEveryFormatOfTheCopiedDataEvenAfterTheSourceChanged) {
  CopySource s;
  s.Copy(false, {s.left, s.right});
  const QByteArray curves = ClipMime(platform::kMimeCurves);
  // The head alone takes 4 + 29 + 8 = 41 bytes: length, signature and marker.
  ASSERT_GT(curves.size(), 40);
  // The length is passed explicitly because the literal contains zero bytes, at the first of which
  // QByteArray would otherwise stop.
  EXPECT_EQ(curves.left(4), QByteArray("\x1D\0\0\0", 4));
  EXPECT_EQ(curves.mid(4, 29), QByteArray(kClipCurvesSignature));
  const std::string text = platform::Clipboard_ReadText();
  EXPECT_NE(text.find("Alpha left"), std::string::npos) << text;
  EXPECT_NE(text.find("Beta right"), std::string::npos) << text;
  // One line per curve.
  EXPECT_EQ(std::count(text.begin(), text.end(), '\n'), 2) << text;
  const QByteArray rtf = ClipMime(platform::kMimeRtf);
  // One picture per curve.
  EXPECT_EQ(rtf.count("\\pict"), 2);

  QTemporaryDir dir;
  const QString path = dir.path() + "/legends.rtf";
  {
    QFile f(path);
    // The inner block closes the file before the converter starts, so that all of the buffered
    // text is on disk.
    ASSERT_TRUE(f.open(QIODevice::WriteOnly));
    f.write(rtf);
  }
  QProcess unrtf;
  unrtf.start(outside::kUnrtf.name, {"--text", path});
  // A program that cannot be started also makes waitForFinished return false, and the message then
  // names it.
  ASSERT_TRUE(unrtf.waitForFinished(10000)) << outside::Missing(outside::kUnrtf);
  const QString plain = QString::fromUtf8(unrtf.readAllStandardOutput());
  EXPECT_TRUE(plain.contains("Alpha left") && plain.contains("Beta right")) << plain.toStdString();

  // The source changes; the clipboard and a paste keep the copied data.
  s.left->SetLegendStr("Changed");
  // Changes the first point as well as the legend; the paste below must still give the copied
  // abscissa 1.0.
  s.left->Point_Mod(0, 100.0, 0.0, 0.0);
  EXPECT_EQ(ClipMime(platform::kMimeCurves), curves);
  TestCurvesGraph target;
  // With the dialog switched off and no clip passed, the function reads the clipboard itself, and
  // each curve goes to the side it came from.
  EXPECT_TRUE(Paste_ClipCurves(&target, false, nullptr, TGraphAxisTypes::gar_zLAxis));
  ASSERT_EQ(target.zLCurveDataList().Get_NumCurves(), 1);
  ASSERT_EQ(target.zRCurveDataList().Get_NumCurves(), 1);
  EXPECT_EQ(target.zLCurveDataList().Get_Curve(0)->LegendStr(), "Alpha left");
  EXPECT_DOUBLE_EQ(target.zLCurveDataList().Get_Curve(0)->Get_xAxisValue(0), 1.0);

  // Content from elsewhere lets the copy's data go.
  EXPECT_GT(ClipCurvesCopy().Streamer().Size(), 0);
  QGuiApplication::clipboard()->setText("other");
  // Lets the notice about the changed clipboard be delivered, in case it is queued, before the
  // copy object is checked.
  QCoreApplication::processEvents();
  EXPECT_EQ(ClipCurvesCopy().Streamer().Size(), 0);
  EXPECT_TRUE(ClipCurvesCopy().TextStrings().empty());
}

TEST(ClipCurvesCopy, AHeldClipboardFailsTheCopyAndKeepsTheClipboard) {
  CopySource s;
  QGuiApplication::clipboard()->setText("kept");
  // Holds the clipboard, so the copy's own attempt to open it has to fail. It must be closed again
  // before the text is read back.
  ASSERT_TRUE(platform::Open_Clipboard());
  EXPECT_THROW(s.Copy(false, {s.left}), Exception);
  platform::Close_Clipboard();
  EXPECT_EQ(QGuiApplication::clipboard()->text(), "kept");
  // The exception skipped the reset in Copy, so the copy object must have ended the operation by
  // itself.
  EXPECT_FALSE(ClipCurvesCopy().IsInOperation());
  // Another graph type (or none) cannot be copied from.
  EXPECT_THROW(ClipCurvesCopy().Setup_CopyOperation(nullptr, false), EMTSystem);
  // The line above already proves that the call throws; this second call only looks at the number
  // carried by the exception.
  try {
    ClipCurvesCopy().Setup_CopyOperation(nullptr, false);
  } catch (const EMTSystem& e) {
    EXPECT_EQ(e.LineNumber(), kCheckCopyNotCurvesGraph);
  }
}

TEST(ClipCurvesCopy, TheExporterGivesTextForTextAndTheForcedDataStream) {
  CopySource s;
  // The factory is given the graph but ignores it; each call returns a fresh exporter.
  ScopedExporter scoped([](TWGraph_Curves&) { return std::make_unique<TestExporter>(); });
  TestExporter::Used.clear();
  TestExporter::Throw = false;
  // A binary setting becomes text for the text format; the data stream is always binary.
  CurveDefaults.CopyCurveTextModus = TCopyCurveTextModusTypes::cctm_DataExport;
  TestExporter::Setting = exf_TuroBinary;
  s.Copy(false, {s.left, s.right});
  EXPECT_EQ(TestExporter::NumCurves, 2);
  // Two exports in this order: the text, with the binary setting replaced by exf_TuroText, then
  // the data stream with the binary format forced.
  EXPECT_EQ(TestExporter::Used, (std::vector<TExportFormatTypes>{exf_TuroText, exf_TuroBinary}));
  EXPECT_EQ(platform::Clipboard_ReadText(), "exported text");
  EXPECT_EQ(ClipMime(platform::kMimeTuroStream), QByteArray("\1\2\3", 3));
  // Other settings stay for the text.
  TestExporter::Used.clear();
  TestExporter::Setting = exf_MatLab;
  s.Copy(false, {s.left});
  // exf_MatLab is not binary, so it passes unchanged to the text export; the data stream ignores
  // the setting.
  EXPECT_EQ(TestExporter::Used, (std::vector<TExportFormatTypes>{exf_MatLab, exf_TuroBinary}));
  // A throwing exporter costs those formats only (the temporary graph goes; the sanitizers watch).
  TestExporter::Throw = true;
  s.Copy(false, {s.left});
  EXPECT_FALSE(ClipMime(platform::kMimeCurves).isEmpty());
  // The earlier copies did put this format on the clipboard, so an empty result also shows that a
  // new copy replaces the old content as a whole.
  EXPECT_TRUE(ClipMime(platform::kMimeTuroStream).isEmpty());
  TestExporter::Throw = false;
  CurveDefaults.CopyCurveTextModus = TCopyCurveTextModusTypes::cctm_LegendText;
}

// Answers the next modal paste dialog: records its side and colour state, then clicks OK or Cancel.
struct PasteDialogAnswer {
  bool asked = false;
  int side = -1;
  // Starts at -2 because -1 is a real answer of the form, given when several curves are pasted.
  int colorIndex = -2;
  // Must be called before the dialog opens. The zero timer fires once an event loop runs, normally
  // the dialog's own, which blocks the caller. The lambda keeps this pointer, so the object has to
  // live until the timer has fired.
  void Arm(bool ok, int chooseSide = -1) {
    QTimer::singleShot(0, [this, ok, chooseSide] {
      auto* form = dynamic_cast<TForm_PasteCurves*>(QApplication::activeModalWidget());
      // No paste dialog is open: asked stays false, which is how a test sees that the user was not
      // asked.
      if (form == nullptr) return;
      asked = true;
      // Side and colour are read before any choice is made, so they show what the dialog proposed.
      side = form->Get_OrdiLoc();
      colorIndex = form->GetColorIndex();
      if (chooseSide == 1) form->Radio_Right->setChecked(true);
      QTest::mouseClick(ok ? form->Button_OK : form->Button_Cancel, Qt::LeftButton);
    });
  }
};

// Pastes into a graph that already has one left curve. Curves from both sides go in without a
// question; curves from one side open the dialog, which proposes the side of the clicked area.
// Only a cut pasted within the same process keeps its curves from being marked as copies.
TEST(ClipCurvesPaste, PasteTable) {
  struct Case {
    const char* name;
    bool cut;
    bool foreign;
    bool bothSides;
    TGraphAxisTypes area;
    bool ok;
    bool expectAsk;
    int expectSide;
    bool expectCopy;
  };
  const Case cases[] = {
      {"cut here", true, false, true, TGraphAxisTypes::gar_zLAxis, true, false, -1, false},
      {"copy here", false, false, true, TGraphAxisTypes::gar_zLAxis, true, false, -1, true},
      {"cut elsewhere", true, true, true, TGraphAxisTypes::gar_zLAxis, true, false, -1, true},
      {"one side, left area", false, false, false, TGraphAxisTypes::gar_zLAxis, true, true, 0, true},
      {"one side, right area", false, false, false, TGraphAxisTypes::gar_zRAxis, true, true, 1, true},
      {"one side, cancel", false, false, false, TGraphAxisTypes::gar_zRAxis, false, true, 1, true},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    CopySource s;
    s.Copy(c.cut, c.bothSides ? std::vector<TCurveDataGraph*>{s.left, s.right} : std::vector<TCurveDataGraph*>{s.left});
    TestCurvesGraph target;
    AddLeft(target, Xs(3, 0, 2), {0, 1, 0});
    TClipCurvesPaste clip;
    ASSERT_TRUE(clip.ReadFromClipboard());
    if (c.foreign) {
      // Another process's cut: the source slot holds another id.
      clip.ReadCurves(target);
      // Must follow ReadCurves, which takes the id from the stream and would overwrite this one.
      clip.Set_SourceApplication(Own_SourceApplication() + 1);
    } else {
      clip.ReadCurves(target);
    }
    PasteDialogAnswer answer;
    answer.Arm(c.ok);
    if (!c.ok) {
      // Cancelling leaves through ESilentAbort, and the target keeps just the curve it had.
      EXPECT_THROW(Paste_ClipCurves(&target, true, &clip, c.area), ESilentAbort);
      EXPECT_EQ(target.zLCurveDataList().Get_NumCurves() + target.zRCurveDataList().Get_NumCurves(), 1);
    } else {
      EXPECT_TRUE(Paste_ClipCurves(&target, true, &clip, c.area));
      const int32_t nl = target.zLCurveDataList().Get_NumCurves();
      const int32_t nr = target.zRCurveDataList().Get_NumCurves();
      // The target's own curve plus the pasted ones: 1 + 2 or 1 + 1.
      EXPECT_EQ(nl + nr, c.bothSides ? 3 : 2);
      if (c.bothSides) EXPECT_EQ(nr, 1);
      // On the left the existing curve is subtracted, so a paste there must give nl = 2; the right
      // side started empty, so there nr itself must be 1.
      if (!c.bothSides) EXPECT_EQ(c.expectSide == 1 ? nr : nl - 1, 1);
      // Takes the last curve on the left as the pasted one, behind the curve that was there
      // before.
      TCurveDataGraph* pasted = target.zLCurveDataList().Get_Curve(nl - 1);
      if (c.expectSide == 1) pasted = target.zRCurveDataList().Get_Curve(0);
      EXPECT_EQ(pasted->IsCopy(), c.expectCopy);
    }
    // Where no dialog opened, the timer may still be pending. It has to run now, while answer
    // exists.
    QCoreApplication::processEvents();
    EXPECT_EQ(answer.asked, c.expectAsk);
    if (c.expectAsk) {
      EXPECT_EQ(answer.side, c.expectSide);
      // One curve: the graph's next colour is proposed (the target's curve has colour 0).
      EXPECT_EQ(answer.colorIndex, 1);
    }
    // The paste empties the clip it was given, after a cancel too.
    EXPECT_EQ(clip.Get_NumCurves(), 0);
  }
}

TEST(ClipCurvesPaste, AnEmptyGraphTakesTheCopiedDescriptionsAndCountersAreReadOnce) {
  CopySource s;
  s.graph.SetzLBodeType(btLevel);
  s.graph.SetzRBodeType(btPhase);
  s.graph.SetzRAxisType(dat_log);
  s.Copy(false, {s.right});
  TestCurvesGraph target;
  // The right curve goes onto the empty left ordinate, which takes the right description.
  TClipCurvesPaste clip;
  ASSERT_TRUE(clip.ReadFromClipboard());
  clip.ReadCurves(target);
  EXPECT_FALSE(clip.HasValuesL());
  EXPECT_TRUE(clip.HasValuesR());
  Prepare_PastedCurves(target, true, 5, clip.CDs());
  // An explicit side overrides the curve's own: the right curve lands on the left and its location
  // is changed to match.
  clip.ClipCurvesToGraph(target, TOrdiLocTypes::olt_Left);
  ASSERT_EQ(target.zLCurveDataList().Get_NumCurves(), 1);
  EXPECT_EQ(target.zLBodeType(), btPhase);
  EXPECT_EQ(target.zLAxisType(), dat_log);
  EXPECT_EQ(target.zLCurveDataList().Get_Curve(0)->ColorIndex(), 5);
  EXPECT_EQ(target.zLCurveDataList().Get_Curve(0)->OrdiLocation(), TOrdiLocTypes::olt_Left);

  // olt_Both keeps the sides; a curve of another location stays in the clip list and goes with it.
  s.Copy(false, {s.left, s.right});
  TestCurvesGraph both;
  // The same clip is used again; the new read replaces what it held.
  ASSERT_TRUE(clip.ReadFromClipboard());
  clip.ReadCurves(both);
  ASSERT_EQ(clip.Get_NumCurves(), 2);
  // Gives the second curve a location that is neither left nor right. It is still numbered by the
  // preparation below, but no side takes it, so it remains in the clip until Clear.
  clip.CDs()[1]->SetOrdiLocation(TOrdiLocTypes::olt_Both);
  Prepare_PastedCurves(both, false, -1, clip.CDs());
  EXPECT_EQ(clip.CDs()[1]->SortingIndex, clip.CDs()[0]->SortingIndex + 1);
  EXPECT_NE(clip.CDs()[1]->Curvename(), clip.CDs()[0]->Curvename());
  clip.ClipCurvesToGraph(both, TOrdiLocTypes::olt_Both);
  EXPECT_EQ(both.zLCurveDataList().Get_NumCurves(), 1);
  EXPECT_EQ(both.zRCurveDataList().Get_NumCurves(), 0);
  EXPECT_EQ(clip.Get_NumCurves(), 1);
  clip.Clear();
  // No "MTLib Curves" on the clipboard: nothing to paste.
  QGuiApplication::clipboard()->setText("plain");
  EXPECT_FALSE(Paste_ClipCurves(&both, false, nullptr, TGraphAxisTypes::gar_zLAxis));
}

TEST(PasteCurvesForm, ColoursSideHelpAndPlacement) {
  TestCurvesGraph g;
  AddLeft(g, Xs(3, 0, 2), {0, 1, 0}).SetColorIndex(0);
  AddLeft(g, Xs(3, 0, 2), {0, 1, 0}).SetColorIndex(1);
  g.StyleLayout().FCurves.HaveSymbols = true;
  {
    TForm_PasteCurves f(&g);
    f.SetParam(&g, 1, TOrdiLocTypes::olt_Right);
    EXPECT_TRUE(f.ListBox_Color->isEnabled());
    // Colours 0 and 1 are taken by the two curves above, so 2 is proposed.
    EXPECT_EQ(f.GetColorIndex(), 2);
    EXPECT_EQ(f.Get_OrdiLoc(), 1);
    EXPECT_EQ(f.Radio_AssignTo->title(), "Assign curve to ");
    EXPECT_EQ(f.Radio_Left->text(), "Left axis");
    EXPECT_EQ(f.Radio_Right->text(), "Right axis");
    f.show();
    ASSERT_TRUE(QTest::qWaitForWindowExposed(&f));
    EXPECT_TRUE(f.Button_Help->isVisible());
    SavePng(f.grab().toImage(), "paste_curves_form");
    // Several curves: one disabled line and no colour.
    f.SetParam(&g, 3, TOrdiLocTypes::olt_Left);
    EXPECT_FALSE(f.ListBox_Color->isEnabled());
    ASSERT_EQ(f.ListBox_Color->count(), 1);
    EXPECT_EQ(f.ListBox_Color->item(0)->text(), kPastingMultipleCurves);
    EXPECT_EQ(f.GetColorIndex(), -1);
    EXPECT_EQ(f.Get_OrdiLoc(), 0);
    SavePng(f.grab().toImage(), "paste_curves_form_multiple");
  }
  {
    g.SetNoDialogs(true);
    TForm_PasteCurves f(&g);
    f.SetParam(&g, 1, TOrdiLocTypes::olt_Left);
    // isVisible() is false for every child of a window that was not shown, so without show() the
    // next check would prove nothing.
    f.show();
    EXPECT_FALSE(f.Button_Help->isVisible());
    g.SetNoDialogs(false);
  }
  // A double click on a colour is OK; the pointer outside the graph places the dialog at its right edge.
  g.show();
  ASSERT_TRUE(QTest::qWaitForWindowExposed(&g));
  // Puts the pointer up and to the left of the graph, outside it.
  QCursor::setPos(g.mapToGlobal(QPoint(-50, -50)));
  int32_t color = -1;
  TOrdiLocTypes side = TOrdiLocTypes::olt_Left;
  QPoint placed;
  // Runs inside the modal loop of Execute_PasteCurvesForm, which does not return until the form
  // closes, so the captured locals are still alive.
  QTimer::singleShot(0, [&] {
    auto* form = dynamic_cast<TForm_PasteCurves*>(QApplication::activeModalWidget());
    if (form == nullptr) return;
    // Read while the form is open, because the double click below ends it.
    placed = form->pos();
    QListWidget* list = form->ListBox_Color;
    // Forces the layout so that the rectangle of item 7 is valid before it is used as a click
    // target.
    list->doItemsLayout();
    const QRect r = list->visualItemRect(list->item(7));
    // The mouse events go to the viewport, since that is the widget of an item view that receives
    // them.
    QTest::mouseClick(list->viewport(), Qt::LeftButton, {}, r.center());
    QTest::mouseDClick(list->viewport(), Qt::LeftButton, {}, r.center());
    // A dialog the double click did not close must not hang the test.
    if (form->isVisible()) form->reject();
  });
  // Returns true for OK and passes the choice back through color and side; row 7 of the list gives
  // colour 7.
  EXPECT_TRUE(Execute_PasteCurvesForm(g, 1, color, side));
  EXPECT_EQ(color, 7);
  EXPECT_EQ(side, TOrdiLocTypes::olt_Left);
  // Only a lower bound: the form's left edge may lie up to 400 pixels left of the graph's right
  // edge.
  EXPECT_GE(placed.x(), g.mapToGlobal(QPoint(g.width(), 0)).x() - 400);
}

}  // namespace
}  // namespace curves_graph_test
