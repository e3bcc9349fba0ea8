// The balloon legends dialog over a real balloon graph (offscreen): the pages per legend type, the caption page,
// the dB-level note, OK writing back only what changed, the sibling boxes, "&Auto" and the graph's entry.
// Pictures: build/test/screenshots/ballon_legends_*.png.

#include "XG_Ballon_Legends_Form.h"

#include <gtest/gtest.h>

#include <QApplication>
#include <QDir>
#include <QPushButton>
#include <QTimer>

#include <memory>
#include <string>
#include <vector>

#include "DejaVuTestApp.h"
#include "W_Stream.h"
#include "XG_Ballon_Property_Form.h"
#include "XG_Graph_Ballon.h"
#include "XG_RangeForm_Combos.h"

namespace ballon_legends_test {

// The whole graph as stream bytes, so that comparing two results shows a change in whatever the
// graph stores. The bytes are copied out because the streamer is freed on return.
std::vector<uint8_t> LegendsStream(TWGraph_Ballon& g) {
  const std::unique_ptr<TWStreamer> s = TWStreamer::Create_Memory();
  g.StreamWriter(*s);
  return std::vector<uint8_t>(s->Memory(), s->Memory() + s->Size());
}

// Here SetParam loads the dialog from the graph and chooses page and edit by the legend type, and
// GetParam writes the controls back. The handlers present when a form is built decide about its
// optional parts.
TEST(BallonLegendsForm, PagesByLegendTypeAndTheDbNote) {
  DejaVuTestApp();
  TWGraph_Ballon g;
  g.SetzBodeType(btLevel);
  const struct {
    TGraphLegendItemTypes type;
    const char* page;
  } cases[] = {{TGraphLegendItemTypes::glt_xAxis, "Parameter"},
               {TGraphLegendItemTypes::glt_yAxis, "Angular"},
               {TGraphLegendItemTypes::glt_zAxis, "Values"}};
  QDir().mkpath(QStringLiteral("screenshots"));
  // A new form is built per type. The z axis stands last on purpose: the glt_Number check below
  // relies on "Values" being the page used last.
  for (const auto& c : cases) {
    SCOPED_TRACE(c.page);
    TForm_BallonLegends form(g);
    EXPECT_EQ(form.windowTitle(), QStringLiteral("Edit Legends"));
    EXPECT_EQ(form.HelpContext(), 1420);
    EXPECT_EQ(form.Tabs()->count(), 3);  // no caption handler: no "Graph" page
    form.SetParam(c.type);
    form.show();
    EXPECT_EQ(form.Tabs()->tabText(form.Tabs()->currentIndex()).toStdString(), c.page);
    TMTEdit* want = c.type == TGraphLegendItemTypes::glt_xAxis   ? form.Edit_xLegend()
                    : c.type == TGraphLegendItemTypes::glt_yAxis ? form.Edit_yLegend()
                                                                 : form.Edit_zLegend();
    // focusWidget gives the child that last asked for the focus, so the check does not need the
    // window to be active.
    EXPECT_EQ(form.focusWidget(), want);
    // No sibling handler is assigned, so the box stays hidden.
    EXPECT_FALSE(form.Check_zSiblings()->isVisibleTo(&form));
    EXPECT_TRUE(form.grab().save(QStringLiteral("screenshots/ballon_legends_%1.png").arg(c.page)));
  }
  // glt_Number: the page of the last use ("Values").
  {
    TForm_BallonLegends form(g);
    form.SetParam(TGraphLegendItemTypes::glt_Number);
    EXPECT_EQ(form.Tabs()->currentWidget(), form.Page_Values());
    form.show();
    // The graph still has btLevel from the start of the test, so the note on dB levels applies.
    EXPECT_TRUE(form.Label_dBLevelHint()->isVisibleTo(&form));
  }
  // The note is tied to types with a level: btLevelPhase shows it, btReal and btPhase do not.
  for (const TBodeTypes bode : {btLevelPhase, btReal, btPhase}) {
    g.SetzBodeType(bode);
    TForm_BallonLegends form(g);
    form.SetParam(TGraphLegendItemTypes::glt_zAxis);
    form.show();
    EXPECT_EQ(form.Label_dBLevelHint()->isVisibleTo(&form), bode == btLevelPhase) << int(bode);
  }
  // With a caption handler the "Graph" page comes first and holds the caption.
  std::string caption = "Balloon 1";
  g.FOnGraphCaptionGet = [&](TObject*, std::string& s) { s = caption; };
  g.FOnGraphCaptionSet = [&](TObject*, const std::string& s) { caption = s; };
  TForm_BallonLegends form(g);
  ASSERT_EQ(form.Tabs()->count(), 4);
  EXPECT_EQ(form.Tabs()->tabText(0), QStringLiteral("Graph"));
  form.Tabs()->setCurrentIndex(0);
  form.SetParam(TGraphLegendItemTypes::glt_Header);
  EXPECT_EQ(form.NEd_GraphCaption()->text(), QStringLiteral("Balloon 1"));
  EXPECT_EQ(form.focusWidget(), form.NEd_GraphCaption());
  // The blanks around the text are trimmed on the way back to the graph, and the result arrives
  // through FOnGraphCaptionSet.
  form.NEd_GraphCaption()->setText(QStringLiteral("  Balloon 2 "));
  form.GetParam();
  EXPECT_EQ(caption, "Balloon 2");
}

TEST(BallonLegendsForm, OkWritesWhatChangedAndTellsTheTickedSiblings) {
  DejaVuTestApp();
  TWGraph_Ballon g;
  // A fixed z legend (the user's, with its line end) is kept when the dialog leaves it alone.
  g.Set_UserLegendStr(TGraphAxisTypes::gar_zAxis, "Sound pressure");
  const std::vector<uint8_t> before = LegendsStream(g);
  {
    TForm_BallonLegends untouched(g);
    untouched.SetParam(TGraphLegendItemTypes::glt_zAxis);
    // Writing back without an edit must leave the stream byte for byte equal; a legend rebuilt
    // from the edit's text could lose its line end.
    untouched.GetParam();
  }
  EXPECT_EQ(LegendsStream(g), before);

  std::vector<TGraphAxisTypes> told;
  // Assigned before the form is built, which is why the sibling boxes are visible this time.
  g.FOnLegendForSibling = [&](TObject*, TGraphAxisTypes a) { told.push_back(a); };
  // Only the y text is edited below, so the unit is remembered to show that it survives the write.
  const TUnitTypes yUnit = g.Get_LegendFormat(TGraphAxisTypes::gar_yAxis, false).DeciUnits.U;
  TForm_BallonLegends form(g);
  form.SetParam(TGraphLegendItemTypes::glt_xAxis);
  form.show();
  ASSERT_TRUE(form.Check_xSiblings()->isVisibleTo(&form));
  Select_UnitTypeInCombo(ut_Frequency, form.Combo_xUnits());
  form.Edit_xLegend()->setText(QStringLiteral(" Frequency "));
  form.Edit_yLegend()->setText(QStringLiteral("Angle"));
  Select_UnitTypeInCombo(ut_Pressure, form.Combo_zUnits());
  QPushButton* autoZ = nullptr;
  // The button is searched by its caption on the values page alone, so an "&Auto" button of
  // another page cannot be taken by mistake.
  for (QPushButton* b : form.Page_Values()->findChildren<QPushButton*>())
    if (b->text() == QStringLiteral("&Auto")) autoZ = b;
  ASSERT_NE(autoZ, nullptr);
  autoZ->click();
  // The automatic text is read from the edit rather than spelled out here; the test only asks that
  // it is not empty and reaches the graph unchanged.
  const std::string zAuto = form.Edit_zLegend()->text().toStdString();
  EXPECT_FALSE(zAuto.empty());
  // The y box stays unticked although the y legend changes too, so the list at the end can show
  // that a change alone tells no sibling.
  form.Check_xSiblings()->setChecked(true);
  form.Check_zSiblings()->setChecked(true);
  form.GetParam();
  EXPECT_EQ(g.Get_LegendFormat(TGraphAxisTypes::gar_xAxis, true).LegendStr, "Frequency");
  EXPECT_EQ(g.Get_LegendFormat(TGraphAxisTypes::gar_xAxis, true).DeciUnits.U, ut_Frequency);
  EXPECT_EQ(g.Get_LegendFormat(TGraphAxisTypes::gar_yAxis, true).LegendStr, "Angle");
  EXPECT_EQ(g.Get_LegendFormat(TGraphAxisTypes::gar_yAxis, true).DeciUnits.U, yUnit);
  EXPECT_EQ(g.Get_LegendFormat(TGraphAxisTypes::gar_zAxis, true).LegendStr, zAuto);
  EXPECT_EQ(g.Get_LegendFormat(TGraphAxisTypes::gar_zAxis, true).DeciUnits.U, ut_Pressure);
  // Comparing the whole list checks the order, x before z, and that neither axis is told twice.
  EXPECT_EQ(told, (std::vector<TGraphAxisTypes>{TGraphAxisTypes::gar_xAxis, TGraphAxisTypes::gar_zAxis}));
}

TEST(BallonLegendsForm, TheGraphEntryAppliesOnOkOnly) {
  DejaVuTestApp();
  TWGraph_Ballon g;
  g.resize(400, 300);
  // Stands before the install so that the forms put in by this test do not stay for the next one.
  ScopedBallonGraphDialogs restore{BallonGraphDialogs{}};
  Install_BallonGraphForms();
  const std::vector<uint8_t> before = LegendsStream(g);
  // Queues the answer before the dialog exists. The entry blocks in the dialog's own event loop,
  // where the zero timer fires and finds the form as the active modal widget. The result is
  // captured by value because the timer runs after this function has returned.
  auto answer = [](int result) {
    QTimer::singleShot(0, [result] {
      auto* form = dynamic_cast<TForm_BallonLegends*>(QApplication::activeModalWidget());
      ASSERT_NE(form, nullptr);
      form->Edit_yLegend()->setText(QStringLiteral("Changed"));
      form->done(result);
    });
  };
  answer(2);  // Cancel after an edit
  g.Execute_EditLegends(TGraphLegendItemTypes::glt_yAxis);
  EXPECT_EQ(LegendsStream(g), before);
  answer(1);
  // Cleared after the cancelled run and before the accepted one, so the flag checked below can
  // only come from OK.
  g.Clear_Modified();
  g.Execute_EditLegends(TGraphLegendItemTypes::glt_yAxis);
  EXPECT_EQ(g.Get_LegendFormat(TGraphAxisTypes::gar_yAxis, true).LegendStr, "Changed");
  EXPECT_TRUE(g.Has_Modified());
}

}  // namespace ballon_legends_test
