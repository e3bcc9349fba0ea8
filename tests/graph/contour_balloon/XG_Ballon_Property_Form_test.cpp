// The balloon data-properties dialog over a real balloon graph (offscreen): the four pages, an empty graph, the
// remembered page and the graph's entry through the installed forms.  Pictures:
// build/test/screenshots/ballon_property_*.png.

#include "XG_Ballon_Property_Form.h"

#include <gtest/gtest.h>

#include <QApplication>
#include <QDir>
#include <QTimer>

#include <cmath>
#include <string>

#include "DejaVuTestApp.h"
#include "W_Math2.h"
#include "XG_Ballon_Mesh.h"
#include "XG_CurveDataGraph.h"
#include "XG_CurveDataListBallon.h"
#include "XG_Graph_Ballon.h"

namespace ballon_property_test {

// Fills the list with one curve per point of a cube mesh, each with two points at 100 and 200. The
// value is 1 + z at both, so a mesh point with z = 1 gets 2 and one with z = -1 gets 0.
void FillPropertyList(TCurveDataListBallon& list) {
  TBallonMesher m;
  m.Setup(TBallonMeshTypes::bmt_RegularCube, TSpherePartSet{}, 1.0, 10.0);
  TCreateSharedCurveRec r;
  Init_CreateSharedCurveRec(r, 2, m.Count(), false, ut_Frequency, ut_SCI);
  // The curves must exist before Get_Curve, and Points_Add_Zero must create their points before
  // Point_Mod can fill them.
  list.Create_SharedCurves(r);
  for (int32_t c = 0; c < m.Count(); ++c) {
    TCurveDataGraph& cd = *list.Get_Curve(c);
    cd.Points_Add_Zero();
    const T3Vector d = m.Points()[static_cast<size_t>(c)]->CartesianCoord();
    for (int32_t i = 0; i < 2; ++i) cd.Point_Mod(i, 100.0 * (i + 1), Complex{1.0 + d.z, 0.0});
    cd.ExtParam.CoordType = gcs_Spherical;
    cd.ExtParam.Coord = Cart_ToSpherical(d, true);
    cd.Check_Curve();
  }
}

std::string PropertyText(QPlainTextEdit* memo) { return memo->toPlainText().toStdString(); }

TEST(BallonPropertyForm, PagesOfTheCubeBalloonAndTheRememberedPage) {
  DejaVuTestApp();
  // Declared before the graph, which is given its address as the data source, so the list is
  // destroyed after it.
  TCurveDataListBallon list;
  FillPropertyList(list);
  TWGraph_Ballon g;
  g.Set_CurveDataListSource(&list);
  g.Setup_BallonDataPoints(list, false, true);
  // 100 is the first x value of the filled curves.
  g.Update_Values(100.0);
  g.SetInfoStr("Measured \\n in the lab");
  QDir().mkpath(QStringLiteral("screenshots"));
  {
    TForm_BallonProperty form(g);
    EXPECT_EQ(form.windowTitle(), QStringLiteral("Balloon Data Properties"));
    EXPECT_EQ(form.HelpContext(), 2020);
    form.show();
    ASSERT_EQ(form.Tabs()->count(), 4);
    const char* captions[] = {"Origin", "History", "Data", "Integrals"};
    for (int i = 0; i < 4; ++i) EXPECT_EQ(form.Tabs()->tabText(i).toStdString(), captions[i]);
    TStringVector org;
    g.Get_OrgProperties(org);
    std::string expected;
    // Joins the lines as the memo shows them, with a line end before each but the first: "a" and
    // "b" give "a\nb".
    for (std::size_t i = 0; i < org.size(); ++i) expected += (i ? "\n" : "") + org[i];
    EXPECT_EQ(PropertyText(form.Memo_Org()), expected);
    // Keeps the comparison above from passing with two empty texts.
    EXPECT_NE(expected.find("in the lab"), std::string::npos);
    EXPECT_EQ(PropertyText(form.Memo_History()), "Process history\n");
    EXPECT_EQ(PropertyText(form.Memo_Data()), "Data properties\n \nSorry, not yet implemented");
    EXPECT_EQ(PropertyText(form.Memo_Int()), "Sorry, not yet implemented");
    EXPECT_TRUE(form.Memo_Int()->isReadOnly());
    EXPECT_EQ(form.Tabs()->currentIndex(), 0);
    for (int i = 0; i < 4; ++i) {
      form.Tabs()->setCurrentIndex(i);
      EXPECT_TRUE(form.grab().save(QStringLiteral("screenshots/ballon_property_%1.png").arg(captions[i])));
    }
    // Page 2 is neither the first page nor page 3, where the loop ended, so finding it again
    // proves that the last change was remembered.
    form.Tabs()->setCurrentIndex(2);
  }
  // The next dialog opens the page shown last; a graph without balloon points gives four empty memos.
  g.Clear();
  TForm_BallonProperty again(g);
  again.show();
  EXPECT_EQ(again.Tabs()->currentIndex(), 2);
  for (QPlainTextEdit* memo : {again.Memo_Org(), again.Memo_History(), again.Memo_Data(), again.Memo_Int()})
    EXPECT_TRUE(memo->toPlainText().isEmpty());
  // The remembered page outlives the dialog; going back to the first page keeps this test from
  // affecting later ones.
  again.Tabs()->setCurrentIndex(0);
}

TEST(BallonPropertyForm, TheGraphOpensItThroughTheInstalledForms) {
  DejaVuTestApp();
  TWGraph_Ballon g;
  g.resize(400, 300);
  ScopedBallonGraphDialogs none{BallonGraphDialogs{}};
  Install_BallonGraphForms();
  bool seen = false;
  // Queued before the blocking call below and run inside the dialog's event loop. Rejecting the
  // dialog is what lets Execute_GraphProperty return, and after that the flag can be read.
  QTimer::singleShot(0, [&] {
    auto* form = qobject_cast<QDialog*>(QApplication::activeModalWidget());
    ASSERT_NE(form, nullptr);
    seen = dynamic_cast<TForm_BallonProperty*>(form) != nullptr;
    form->reject();
  });
  g.Execute_GraphProperty(-1, -1);
  EXPECT_TRUE(seen);
}

}  // namespace ballon_property_test
