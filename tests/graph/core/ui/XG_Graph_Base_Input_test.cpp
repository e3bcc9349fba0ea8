// Ranges, input, messages, commands and streaming of the graph base.

#include <gtest/gtest.h>

#include <QApplication>
#include <QPointer>
#include <QTemporaryDir>
#include <QTest>

#include <fstream>
#include <iterator>
#include <memory>
#include <string>
#include <type_traits>
#include <variant>
#include <vector>

#include "DejaVuTestApp.h"
#include "FileDialogs.h"
#include "MessageBoxes.h"
#include "PrivateMessages.h"
#include "W_Procs_Geometry.h"
#include "W_Stream.h"
#include "XG_Filer.h"
#include "XG_GraphWindowServices.h"
#include "XG_Graph_Axis.h"
#include "XG_Graph_Base.h"
#include "XG_Graph_Grid.h"
#include "XG_Graph_Server.h"

namespace graph_input_test {

// A graph that records the commands it is asked to run.
class CommandGraph : public TWGraph_Base {
 public:
  // The type goes straight into the field, so SetGraphType does not run for these graphs.
  explicit CommandGraph(TGraphTypes type = TGraphTypes::gt_Cartesian) { FGraphType = type; }
  std::vector<std::string> calls;
  // Axes are recorded as enum numbers, so the expected strings depend on the enumerator order:
  // gar_zLAxis gives "Range 2". A new enumerator ahead of it would change them.
  void Execute_Range(TGraphAxisTypes a) override { calls.push_back("Range " + std::to_string(static_cast<int>(a))); }
  void Execute_Layout(TGraphAxisTypes a) override { calls.push_back("Layout " + std::to_string(static_cast<int>(a))); }
  void Execute_EditLegends(TGraphLegendItemTypes t) override {
    calls.push_back("EditLegends " + std::to_string(static_cast<int>(t)));
  }
  void Execute_Something() override { calls.push_back("Something"); }
};

// Private messages a window received.
class MessageSink : public QWidget {
 public:
  std::vector<std::array<std::intptr_t, 3>> received;
  // A private message is stored as message, WParam, LParam and ends here. Every other event must
  // reach QWidget, or showing the window would not work normally.
  bool event(QEvent* e) override {
    if (platform::PrivateMessageEvent* m = platform::AsPrivateMessage(e)) {
      received.push_back({m->Msg(), m->WParam(), m->LParam()});
      return true;
    }
    return QWidget::event(e);
  }
};

class GraphInputTest : public ::testing::Test {
 protected:
  // A QWidget needs a running application, so this comes before any test body builds a graph. The
  // fixed 96 pixels per inch keeps results independent of the machine's screen.
  void SetUp() override {
    DejaVuTestApp();
    Set_ScreenPixelsPerInch(96);
  }
  // Copies the bytes out, so the result outlives the stream it came from.
  static std::vector<uint8_t> Bytes(const TWStreamer& s) { return {s.Memory(), s.Memory() + s.Size()}; }
  static std::vector<uint8_t> Written(TWGraph_Base& g) {
    auto s = TWStreamer::Create_Memory();
    g.StreamWriter(*s);
    return Bytes(*s);
  }
  // withID decides whether the graph takes over the ID stored in the block or keeps its own. The
  // stream exists only during this call, and errors from StreamReader pass on to the caller.
  static void Read(TWGraph_Base& g, const std::vector<uint8_t>& bytes, bool withID) {
    auto s = TWStreamer::Create_OnStream(std::make_unique<TWMemoryReadOnlyStream>(bytes.data(), bytes.size()));
    g.StreamReader(*s, withID);
  }
};

// A trailing CR LF marks a legend as fixed: it is cut off when the legend is read back, and a user
// legend is refused. Setting a legend without it lifts the lock again.
TEST_F(GraphInputTest, FixedLegendsAndRangeShiftingOfOtherAxes) {
  TWGraph_Base g;
  g.Set_LegendStr(TGraphAxisTypes::gar_xAxis, "Fixed\r\n");
  g.Clear_Modified();
  // The refusal must also leave the modified flag clear, which is why the flag is reset just
  // before.
  EXPECT_FALSE(g.Set_UserLegendStr(TGraphAxisTypes::gar_xAxis, "user"));
  EXPECT_FALSE(g.Has_Modified());
  EXPECT_EQ(g.Get_LegendStr(TGraphAxisTypes::gar_xAxis), "Fixed");
  g.Set_LegendStr(TGraphAxisTypes::gar_xAxis, "Other");
  EXPECT_EQ(g.Get_LegendStr(TGraphAxisTypes::gar_xAxis), "Other");
  EXPECT_TRUE(g.Set_UserLegendStr(TGraphAxisTypes::gar_xAxis, "user"));
  EXPECT_EQ(g.Get_LegendStr(TGraphAxisTypes::gar_xAxis), "user");
  g.Clear_Modified();
  // The base graph ignores range shifting for this axis: it still reads false, and no modification
  // is recorded.
  g.Set_RangeShifting(TGraphAxisTypes::gar_zLAxis, true);
  EXPECT_FALSE(g.Get_RangeShifting(TGraphAxisTypes::gar_zLAxis));
  EXPECT_FALSE(g.Has_Modified());
}

// Enter carries no mouse point, so the range command gets axis number 6, the same number a paste
// without a point posts to the main window further down.
TEST_F(GraphInputTest, EnterOpensTheRangeCtrlEnterSomethingUnlessDialogsOrKeysAreOff) {
  CommandGraph g;
  QTest::keyClick(&g, Qt::Key_Return);
  QTest::keyClick(&g, Qt::Key_Return, Qt::ControlModifier);
  EXPECT_EQ(g.calls, (std::vector<std::string>{"Range 6", "Something"}));
  g.SetNoDialogs(true);
  QTest::keyClick(&g, Qt::Key_Return);
  // Dialogs are allowed again before the keyboard is switched off, so each switch is shown to
  // block Enter by itself.
  g.SetNoDialogs(false);
  g.NoKeyBoard(true);
  QTest::keyClick(&g, Qt::Key_Enter);
  // Still the two calls from the start: neither blocked key press added one.
  EXPECT_EQ(g.calls.size(), 2u);
  // Shift or Ctrl alone keep the cursor; any other key resets it.
  g.setCursor(Qt::CrossCursor);
  QTest::keyClick(&g, Qt::Key_Shift);
  QTest::keyClick(&g, Qt::Key_Control);
  EXPECT_EQ(g.cursor().shape(), Qt::CrossCursor);
  QTest::keyClick(&g, Qt::Key_A);
  EXPECT_EQ(g.cursor().shape(), Qt::ArrowCursor);
}

// LParam picks the action of kMsgRangeLayoutStyle: 0 opens the range, 1 the layout, 2 the style
// manager. The answer is 1 in each case, even when no style manager is installed.
TEST_F(GraphInputTest, DialogMessagesAnswerOneAndTheStyleManagerSeam) {
  CommandGraph g;
  using platform::Send_PrivateMessage;
  const auto z = static_cast<std::intptr_t>(TGraphAxisTypes::gar_zLAxis);
  EXPECT_EQ(Send_PrivateMessage(&g, platform::kMsgRangeLayoutStyle, z, 0), 1);
  EXPECT_EQ(Send_PrivateMessage(&g, platform::kMsgRangeLayoutStyle, z, 1), 1);
  EXPECT_EQ(Send_PrivateMessage(&g, platform::kMsgRangeLayoutStyle, z, 2), 1);  // nothing installed
  EXPECT_EQ(Send_PrivateMessage(&g, platform::kMsgEditLegend, 3, 0), 1);
  EXPECT_EQ(g.calls, (std::vector<std::string>{"Range 2", "Layout 2", "EditLegends 3"}));
  std::vector<std::string> opened;
  // Both callbacks capture the local list by reference, so they must be uninstalled before this
  // test returns.
  Install_GraphWindowServices({[&](TWGraph_Base&) { opened.push_back("picture"); },
                               [&](bool def, TGraphStyleTypes t, const std::string& name) {
                                 opened.push_back("manager " + std::to_string(def) +
                                                  std::to_string(static_cast<int>(t)) + " " + name);
                               }});
  g.StyleLayout().FStylename = "House";
  Send_PrivateMessage(&g, platform::kMsgRangeLayoutStyle, z, 2);
  g.Execute_ExportAsPicture();
  // With empty services the next export does nothing, which is why "picture" appears only once in
  // the list.
  Install_GraphWindowServices({});
  g.Execute_ExportAsPicture();
  // "10" is two values without a separator: the flag def, true, printed as 1, then the style
  // type's number 0.
  EXPECT_EQ(opened, (std::vector<std::string>{"manager 10 House", "picture"}));
}

TEST_F(GraphInputTest, PointsMapToAxesAndCommandsPostToTheShownMainWindow) {
  TWGraph_Base g;
  TGraphRectRec rects;
  Set_GraphRectRecAll(rects, {0, 0, 199, 99});
  // The graph area is 200 x 100 pixels, and the level legend is a strip to its right from column
  // 210 to 240. The points below are chosen against these two rectangles.
  rects.Graph = {0, 0, 200, 100};
  rects.LevelLeg = {210, 0, 240, 100};
  g.Set_GraphRects(rects);
  struct Case {
    TGraphTypes type;
    TPoint p;
    TGraphAxisTypes axis;
  };
  using A = TGraphAxisTypes;
  // A point low in the graph, row 90, means the x axis for both types. At mid height a cartesian
  // graph splits into left and right z axes, while a contour graph answers its y axis. On the
  // legend strip, column 220, contour gives the z axis and cartesian the right z axis.
  for (const Case& c :
       {Case{TGraphTypes::gt_Cartesian, {20, 90}, A::gar_xAxis},
        Case{TGraphTypes::gt_Cartesian, {20, 50}, A::gar_zLAxis},
        Case{TGraphTypes::gt_Cartesian, {150, 50}, A::gar_zRAxis},
        Case{TGraphTypes::gt_Contour, {150, 50}, A::gar_yAxis}, Case{TGraphTypes::gt_Contour, {150, 90}, A::gar_xAxis},
        Case{TGraphTypes::gt_Contour, {220, 50}, A::gar_zAxis},
        Case{TGraphTypes::gt_Cartesian, {220, 50}, A::gar_zRAxis}}) {
    CommandGraph h(c.type);
    h.Set_GraphRects(rects);
    EXPECT_EQ(h.ClientPointToGraphAxisType(c.p), c.axis) << c.p.X << "," << c.p.Y;
  }

  // No main window is set yet, so these commands have no receiver and must simply return.
  g.Execute_Import(false, {});
  g.Execute_Export();
  MessageSink main;
  platform::Set_MainWindow(&main);
  g.Execute_Import(false, {});  // not shown yet
  // Messages are posted, not sent, so the queue has to run before an empty list proves anything.
  QApplication::processEvents();
  EXPECT_TRUE(main.received.empty());
  main.show();
  // Import takes a screen position. This is client point (20, 90), which lies on the x axis, so
  // the import message carries 0, while the paste without a point carries 6.
  const QPoint global = g.mapToGlobal(QPoint(20, 90));
  g.Execute_Import(true, {global.x(), global.y()});
  g.Execute_Paste(false, {});
  g.Execute_Export();
  QApplication::processEvents();
  // The sink is a local object, so the global pointer is cleared as soon as the posted messages
  // have been delivered.
  platform::Set_MainWindow(nullptr);
  const std::intptr_t h = g.GraphServerHandle();
  using R = std::array<std::intptr_t, 3>;
  // The last value of each message is the graph's server handle, which tells the receiver which
  // graph the command belongs to.
  EXPECT_EQ(main.received, (std::vector<R>{R{platform::kMsgGraphImport, 0, h}, R{platform::kMsgGraphPaste, 6, h},
                                           R{platform::kMsgGraphExport, 0, h}}));
}

// A graph whose y axis reaches 0 .. 10, as the graphs that own a y axis answer through the range virtual.
class YAxisGraph : public TWGraph_Base {
 public:
  // The base fills the whole record first; only its range is then replaced, so the other fields
  // keep the base's values.
  void GetyRangeEx(TGraphRangeRec& RE) const override {
    TWGraph_Base::GetyRangeEx(RE);
    RE.R = {0.0, 10.0};
  }
};

// A 100 x 100 graph with x grid lines at columns 0, 50, 100 (values 0, 10, 20) and y grid lines at rows 100, 50, 0
// (values 0, 5, 10), the middle ones of the sub-1 level, the others main lines.
void AddSnapGrid(TWGraph_Base& g) {
  TGraphRectRec rects;
  Set_GraphRectRecAll(rects, {0, 0, 100, 100});
  g.Set_GraphRects(rects);
  g.SetxRange({0.0, 20.0});
  const auto line = TGridTickTypes::gtt_Line;
  // The arguments start with the line's value, then its two end points. Lines are spread over the
  // main and sub-1 lists, so snapping has to search both: mouse column 60 lies between the sub-1
  // line at 50 and the main line at 100.
  g.DrawGridList_Main().Add_Line(0.0, 0, 100, 0, 0, line, false);
  g.DrawGridList_Sub1().Add_Line(10.0, 50, 100, 50, 0, line, false);
  g.DrawGridList_Main().Add_Line(20.0, 100, 100, 100, 0, line, false);
  // Pixel rows grow downwards while values grow upwards, so value 0 sits at row 100 and value 10
  // at row 0.
  g.DrawGridList_Main().Add_Line(0.0, 0, 100, 100, 100, line, false);
  g.DrawGridList_Sub1().Add_Line(5.0, 0, 50, 100, 50, line, false);
  g.DrawGridList_Main().Add_Line(10.0, 0, 0, 100, 0, line, false);
}

// Covers both overloads: the one taking horizontal or vertical only rounds the value in place, the
// one taking a direction clamps, steps and reports whether it stepped.
TEST_F(GraphInputTest, RoundToGridLinesSnapsOnTheRangeRecordOfItsDirection) {
  // The two lines round the mouse are 50 of 100 pixels apart: the value rounds to a thousandth of their value
  // distance (a hundredth with the large step).  The directional form clamps into the range first and steps to
  // the next such value on its side.
  struct Case {
    const char* name;
    bool yAxisGraph;
    bool withGrid;
    std::variant<THorizVertTypes, TDirTypes> dir;
    int32_t mouse;
    bool large;
    double in;
    double out;
    bool stepped;  // the directional form's result
  };
  // At column 60 the neighbouring x lines are worth 10 and 20, so the step is 10 / 1000 = 0.01, or
  // 0.1 when large. At row 60 the y lines are worth 0 and 5, so the step is 0.005: 3.1234 becomes
  // 3.125. With the large step of 0.05 it becomes 3.1. Stepping right from 25 clamps to 20 and
  // stops there with false; stepping left clamps to 20 first and then gives 19.99 with true.
  const Case cases[] = {
      {"x rounds to 0.01", false, true, hv_Horiz, 60, false, 12.3456, 12.35, false},
      {"x large step rounds to 0.1", false, true, hv_Horiz, 60, true, 12.3456, 12.3, false},
      {"no grid lines keep the value", false, false, hv_Horiz, 60, false, 12.3456, 12.3456, false},
      {"y rounds on the y record", true, true, hv_Vert, 60, false, 3.1234, 3.125, false},
      {"y large step", true, true, hv_Vert, 60, true, 3.1234, 3.1, false},
      {"right steps up", false, true, dtRight, 60, false, 12.3, 12.31, true},
      {"left steps down", false, true, dtLeft, 60, false, 12.3, 12.29, true},
      {"clamped to the x maximum, no step beyond it", false, true, dtRight, 60, false, 25.0, 20.0, false},
      {"clamped to the x maximum, then down", false, true, dtLeft, 60, false, 25.0, 19.99, true},
      {"top steps up in the subclass's y range", true, true, dtTop, 60, false, 3.1, 3.105, true},
      {"bottom steps down", true, true, dtBottom, 60, true, 3.1, 3.05, true},
      {"clamped to the subclass's y maximum", true, true, dtTop, 60, false, 12.0, 10.0, false},
      {"clamped to the subclass's y maximum, then down", true, true, dtBottom, 60, false, 12.0, 9.995, true},
      {"the base's empty y range holds only 0", false, true, dtTop, 60, false, 3.1, 0.0, false},
      {"no grid lines: clamped only", false, false, dtRight, 60, false, 25.0, 20.0, false},
  };
  for (const Case& c : cases) {
    std::unique_ptr<TWGraph_Base> g = c.yAxisGraph ? std::make_unique<YAxisGraph>() : std::make_unique<TWGraph_Base>();
    if (c.withGrid) {
      AddSnapGrid(*g);
    } else {
      // The range is needed even without grid lines, because the directional form still clamps to
      // it.
      g->SetxRange({0.0, 20.0});
    }
    double v = c.in;
    bool stepped = false;
    // The variant's type selects the overload at compile time. Only the directional one sets
    // stepped; for the rounding form it stays false, as the table expects.
    std::visit(
        [&](auto d) {
          if constexpr (std::is_same_v<decltype(d), TDirTypes>) {
            stepped = g->RoundToGridLines(d, c.mouse, c.large, v);
          } else {
            g->RoundToGridLines(d, c.mouse, c.large, v);
          }
        },
        c.dir);
    // Steps such as 0.01 have no exact binary form, hence the small tolerance.
    EXPECT_NEAR(v, c.out, 1e-9) << c.name;
    EXPECT_EQ(stepped, c.stepped) << c.name;
  }
}

TEST_F(GraphInputTest, DragStartHandsOutOneGraphDragObjectUntilTheEnd) {
  TWGraph_Base g;
  g.SetGraphType(TGraphTypes::gt_Contour);
  EXPECT_EQ(g.GraphDragObj(), nullptr);
  g.DoEndDrag(nullptr, 0, 0);  // no drag: nothing to free
  // A QPointer turns null when its object is deleted, which is how this test observes who frees
  // the drag object and when.
  QPointer<QDrag> first = g.DoStartDrag();
  ASSERT_NE(first, nullptr);
  EXPECT_TRUE(IsGraphDragObject(first));
  EXPECT_EQ(g.GraphDragObj(), first);
  EXPECT_EQ(g.GraphDragObj()->GetGraph(), &g);
  EXPECT_EQ(g.GraphDragObj()->GetGraphType(), TGraphTypes::gt_Contour);
  // The drop side has only the mime data, and that alone must lead back to the source graph.
  EXPECT_EQ(Get_GraphOfDragPayload(first->mimeData()), &g);
  // A second start replaces the first; the end frees the one kept.
  QPointer<QDrag> second = g.DoStartDrag();
  EXPECT_TRUE(first.isNull());
  EXPECT_EQ(g.GraphDragObj(), second);
  g.DoEndDrag(&g, 5, 5);
  EXPECT_TRUE(second.isNull());
  EXPECT_EQ(g.GraphDragObj(), nullptr);
  // Freed by Qt after its drag ran: the end does not free it again.
  QPointer<QDrag> third = g.DoStartDrag();
  // Stands in for Qt deleting the drag. The graph must notice it and answer null, otherwise the
  // following DoEndDrag would delete the object twice.
  delete third.data();
  EXPECT_EQ(g.GraphDragObj(), nullptr);
  g.DoEndDrag(nullptr, 0, 0);
  // One still kept when the graph goes is freed with it.
  auto h = std::make_unique<TWGraph_Base>();
  QPointer<QDrag> kept = h->DoStartDrag();
  h.reset();
  EXPECT_TRUE(kept.isNull());
}

// Graph blocks written field by field as the format lays them out.
class GraphBlockTest : public GraphInputTest {
 protected:
  // Builds a block of any version with the fields that version has. The style block comes with
  // version 3 and the graph type with version 4; extra adds 8 bytes the reader does not know,
  // ahead of the block's end.
  std::vector<uint8_t> Block(int version, TGraphSizingTypes sizing, double aspect, bool extra = false) {
    TWGraph_Base source;
    source.SetxRange({10.0, 20.0});
    auto s = TWStreamer::Create_Memory();
    s->WriteBegin(version);
    s->WriteID(777);
    if (version < 2) {
      // Version 1 has a plain integer where later versions keep the sizing type, so the sizing
      // argument is not written for it.
      s->WriteInt(0x01020304);
    } else {
      s->WriteType(sizing);
    }
    s->WriteZahl(aspect);
    s->WriteString("info");
    source.xAxis().StreamWriter(*s);
    if (version >= 3) {
      TGraphStyle_Layout style("");
      style.Init_Base();
      // The style's sizing and ratio differ from the values tests pass for the block's own slots,
      // so a test can tell which of the two the reader used.
      style.FGrid.SizingType = TGraphSizingTypes::gsz_AspectRatio;
      style.FGrid.AspectRatio = 0.25;
      style.StreamWriter(*s);
    }
    if (version >= 4) s->WriteType(TGraphTypes::gt_Polar);
    if (extra) s->WriteInt64(0x0102030405060708);
    s->WriteEnd();
    return Bytes(*s);
  }
};

TEST_F(GraphBlockTest, OlderAndNewerBlocksRead) {
  {
    TWGraph_Base g;
    // Preset to values unlike the defaults the block should bring: the sizing must change to
    // gsz_Window, while the legend layout, which the block does not hold, must survive.
    g.StyleLayout().FGrid.SizingType = TGraphSizingTypes::gsz_AspectRatio;
    g.StyleLayout().FGrid.LegendLayout = TGraphLegendLayoutTypes::gll_Vert;
    Read(g, Block(1, TGraphSizingTypes::gsz_AspectRatio, 1.5), false);
    EXPECT_EQ(g.StyleLayout().FGrid.SizingType, TGraphSizingTypes::gsz_Window);
    EXPECT_EQ(g.StyleLayout().FGrid.AspectRatio, 1.5);
    EXPECT_EQ(g.StyleLayout().FGrid.LegendLayout, TGraphLegendLayoutTypes::gll_Vert);  // the rest kept
    EXPECT_EQ(g.GraphType(), TGraphTypes::gt_Cartesian);
    EXPECT_EQ(g.InfoStr(), "info");
    EXPECT_EQ(g.GetxRange(), (TMinMaxRec{10.0, 20.0}));
  }
  {
    TWGraph_Base g;
    // Without a style block, the block's own sizing slot and ratio are the ones that count.
    Read(g, Block(2, TGraphSizingTypes::gsz_AspectRatio, 0.7), false);
    EXPECT_EQ(g.StyleLayout().FGrid.SizingType, TGraphSizingTypes::gsz_AspectRatio);
    EXPECT_EQ(g.StyleLayout().FGrid.AspectRatio, 0.7);
  }
  {
    TWGraph_Base g;
    Read(g, Block(3, TGraphSizingTypes::gsz_Window, 0.7), false);
    EXPECT_EQ(g.StyleLayout().FGrid.SizingType, TGraphSizingTypes::gsz_AspectRatio);  // from the style block
    EXPECT_EQ(g.StyleLayout().FGrid.AspectRatio, 0.25);
    EXPECT_EQ(g.GraphType(), TGraphTypes::gt_Cartesian);
  }
  {
    TWGraph_Base g;
    // Version 5 with unknown trailing data: the reader takes the fields it knows, flags the stream
    // as newer and jumps to the block's end, so the position equals the size. With the ID
    // requested, 777 is taken over.
    const std::vector<uint8_t> bytes = Block(5, TGraphSizingTypes::gsz_Window, 0.7, true);
    auto s = TWStreamer::Create_OnStream(std::make_unique<TWMemoryReadOnlyStream>(bytes.data(), bytes.size()));
    g.StreamReader(*s, true);
    EXPECT_EQ(g.GraphType(), TGraphTypes::gt_Polar);
    EXPECT_EQ(g.ID(), 777);
    EXPECT_TRUE(s->IsNewerStream());
    EXPECT_EQ(s->Position(), s->Size());
  }
}

TEST_F(GraphBlockTest, RoundTripsIdentitiesAndCopies) {
  TWGraph_Base a;
  a.SetxRange({1.0, 5.0});
  a.SetInfoStr("hall");
  a.StyleLayout().FGrid.AspectRatio = 0.6;
  a.Set_LegendStr(TGraphAxisTypes::gar_xAxis, "Angle");
  const std::vector<uint8_t> first = Written(a);
  TWGraph_Base b;
  // b keeps its own ID here, so the written bytes differ and only the lengths can be compared.
  // Reading again with the ID makes the output identical.
  Read(b, first, false);
  EXPECT_NE(b.ID(), a.ID());
  EXPECT_EQ(Written(b).size(), first.size());
  Read(b, first, true);
  EXPECT_EQ(b.ID(), a.ID());
  EXPECT_EQ(Written(b), first);
  {
    auto s = TWStreamer::Create_Memory();
    a.StreamWriter_GraphProperties(*s);
    const std::vector<uint8_t> props = Bytes(*s);
    s->Reset();
    TWGraph_Base c;
    c.StreamReader_GraphProperties(*s);
    auto t = TWStreamer::Create_Memory();
    c.StreamWriter_GraphProperties(*t);
    EXPECT_EQ(Bytes(*t), props);
  }
  TWGraph_Base copy;
  // A copy takes the settings but stays a graph of its own: its ID differs, and it does not count
  // as modified.
  copy.Assign(a);
  EXPECT_NE(copy.ID(), a.ID());
  EXPECT_EQ(copy.GetxRange(), a.GetxRange());
  EXPECT_EQ(copy.InfoStr(), "hall");
  EXPECT_TRUE(copy.StyleLayout().HasSameValues(a.StyleLayout()));
  EXPECT_FALSE(copy.Has_Modified());

  TGraphStyle_Layout other("");
  other.Init_Base();
  other.FGrid.AspectRatio = 0.9;
  // The second argument decides about legends: false keeps the graph's "Angle", true replaces it
  // with the style's.
  copy.Assign_Style(other, false, false);
  EXPECT_EQ(copy.StyleLayout().FGrid.AspectRatio, 0.9);
  EXPECT_EQ(copy.Get_LegendStr(TGraphAxisTypes::gar_xAxis), "Angle");
  copy.Assign_Style(other, true, false);
  EXPECT_NE(copy.Get_LegendStr(TGraphAxisTypes::gar_xAxis), "Angle");

  TWGraph_Base contour;
  contour.SetGraphType(TGraphTypes::gt_Contour);
  // Properties move between graphs of different types, but the target keeps its own type. The
  // reverse copy below checks the same for the cartesian graph.
  contour.AssignGraphProperties(a);
  EXPECT_EQ(contour.GraphType(), TGraphTypes::gt_Contour);
  EXPECT_EQ(contour.InfoStr(), "hall");
  a.AssignGraphProperties(contour);
  EXPECT_EQ(a.GraphType(), TGraphTypes::gt_Cartesian);
}

TEST_F(GraphBlockTest, DamagedBlocksGiveTheBrokenStreamErrorWithoutLargeAllocations) {
  TWGraph_Base source;
  const std::vector<uint8_t> good = Written(source);
  // The info string's length slot: after the 12-byte header, the ID, the sizing slot and the aspect ratio.
  const std::size_t lengthAt = 12 + 8 + 4 + 8;
  // The largest positive length and a negative one. Only these four bytes at offset 32 are
  // changed, so the error can come from nothing but the length.
  for (const int32_t length : {0x7FFFFFFF, -1}) {
    std::vector<uint8_t> bad = good;
    std::memcpy(bad.data() + lengthAt, &length, 4);
    TWGraph_Base g;
    try {
      Read(g, bad, false);
      // Not a fatal check, so the second length is still tried when the first one raises no error.
      ADD_FAILURE() << "no error for length " << length;
    } catch (const Exception& e) {
      EXPECT_EQ(e.Message(), "File reading error due to a broken data-stream.\r\nPlease contact us.");
    }
  }
  std::vector<uint8_t> bad = good;
  // The block starts with a 4-byte version and then its 8-byte end position, here moved 1000 bytes
  // past the real data.
  const int64_t end = static_cast<int64_t>(good.size()) + 1000;
  std::memcpy(bad.data() + 4, &end, 8);
  TWGraph_Base g;
  EXPECT_THROW(Read(g, bad, false), Exception);
}

TEST_F(GraphBlockTest, SaveAndOpenThroughTheDialogsKeepTheGraphOnFailure) {
  QTemporaryDir dir;
  const std::string file = dir.filePath("g.grf").toStdString();
  TWGraph_Base a;
  a.SetInfoStr("saved");
  a.SetxRange({2.0, 8.0});
  // Records the message boxes of the whole test, so the request counts below add up from step to
  // step.
  platform::ScriptedResponder boxes;
  platform::ScopedDialogResponder scopeBoxes(&boxes);
  {
    platform::ScriptedFileDialogResponder dialog({platform::FileDialogAnswer{true, file, 1}});
    platform::ScopedFileDialogResponder scope(&dialog);
    EXPECT_TRUE(a.Execute_Save());
  }
  TWGraph_Base b;
  // Cleared so that the later check shows that opening a file marks the graph as modified.
  b.Clear_Modified();
  {
    platform::ScriptedFileDialogResponder dialog({platform::FileDialogAnswer{true, file, 1}});
    platform::ScopedFileDialogResponder scope(&dialog);
    EXPECT_TRUE(b.Execute_Open());
  }
  EXPECT_EQ(b.InfoStr(), "saved");
  EXPECT_EQ(b.GetxRange(), (TMinMaxRec{2.0, 8.0}));
  EXPECT_TRUE(b.Has_Modified());
  EXPECT_TRUE(boxes.Requests().empty());

  // A truncated file leaves the graph as it was and shows the open error.
  std::string bytes;
  {
    std::ifstream in(file, std::ios::binary);
    bytes.assign(std::istreambuf_iterator<char>(in), {});
  }
  const std::string cut = dir.filePath("cut.grf").toStdString();
  // The temporary stream closes at the end of this statement, so the half file is fully on disk
  // before it is opened.
  std::ofstream(cut, std::ios::binary) << bytes.substr(0, bytes.size() / 2);
  TWGraph_Base c;
  c.SetInfoStr("kept");
  {
    platform::ScriptedFileDialogResponder dialog({platform::FileDialogAnswer{true, cut, 1}});
    platform::ScopedFileDialogResponder scope(&dialog);
    EXPECT_FALSE(c.Execute_Open());
  }
  EXPECT_EQ(c.InfoStr(), "kept");
  // Fatal on purpose: the next line indexes the first request.
  ASSERT_EQ(boxes.Requests().size(), 1u);
  EXPECT_NE(boxes.Requests()[0].text.find("Unable to open file "), std::string::npos);

  // A balloon file is refused by a cartesian graph.
  TWGraph_Base ballon;
  // Saving works for this type; it is c, still cartesian, that must turn the file down and keep
  // its contents.
  ballon.SetGraphType(TGraphTypes::gt_Ballon);
  const std::string bfile = dir.filePath("b.grf").toStdString();
  {
    platform::ScriptedFileDialogResponder dialog({platform::FileDialogAnswer{true, bfile, 1}});
    platform::ScopedFileDialogResponder scope(&dialog);
    EXPECT_TRUE(ballon.Execute_Save());
  }
  {
    platform::ScriptedFileDialogResponder dialog({platform::FileDialogAnswer{true, bfile, 1}});
    platform::ScopedFileDialogResponder scope(&dialog);
    EXPECT_FALSE(c.Execute_Open());
  }
  EXPECT_EQ(c.InfoStr(), "kept");
  ASSERT_EQ(boxes.Requests().size(), 2u);
  EXPECT_NE(boxes.Requests()[1].text.find("Cannot open this type of graph in this window"), std::string::npos);
}

}  // namespace graph_input_test
