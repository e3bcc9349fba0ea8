// A user's day, morning: the first start, a Vantu64 project typed in with keys only, and its design from the
// menu and from the shortcut, checked against the sound field of the simulation model.
#include <QImage>
#include <QTabBar>

#include <set>

#include "DaySupport.h"

namespace acceptance_day {

TEST_F(DayTest, FirstStartAndAProjectTypedWithKeysOnly) {
  FirstStart();
  EXPECT_EQ(modalsSeen, std::vector<std::string>{"Form_DefUnits"}) << "the units question comes first";
  EXPECT_EQ(Get_CurrentUnitType(), kou_Meter);
  ASSERT_EQ(window->PageControl->count(), 4);
  EXPECT_EQ(window->PageControl->currentWidget(), window->TabSheet_Simul);
  TypeTheProject();

  // On the model.
  const TKOSimul& simul = window->Simul();
  const TKOSpeakerItemRec speaker = simul.SpeakerItem_GetValues();
  EXPECT_EQ(speaker.SpeakerType, spt_Vantu64);
  EXPECT_EQ(speaker.Pos.y, kDayHeight);
  EXPECT_EQ(speaker.Angle, kDayTilt);
  ASSERT_EQ(simul.VenueItem_Count(), 3);
  for (int r = 0; r < 3; ++r) {
    const TKOVenueItemRec v = simul.VenueItem_GetValues(r);
    const DayVenueItem& it = kDayItems[r];
    EXPECT_EQ(v.VenueType, vet_SPL) << r;
    EXPECT_EQ(v.SPL1, it.spl1) << r;
    EXPECT_EQ(v.SPL2, it.spl2) << r;
    EXPECT_EQ(v.Pos10, (T2Vector{double(it.x1), double(it.y1)})) << r;
    EXPECT_EQ(v.Pos20, (T2Vector{double(it.x2), double(it.y2)})) << r;
    EXPECT_EQ(simul.VenueItem_GetLabelStr(r), it.label) << r;
  }
  EXPECT_TRUE(simul.Can_Optimize());
  EXPECT_FALSE(simul.IsOptimized());

  // On the screen.
  TFrame_Simul& page = SimulPage();
  EXPECT_EQ(page.Panel_SpeakerName->text(), QStringLiteral("Vantu 64"));
  EXPECT_EQ(page.NEd_Speaker_Height->text().toDouble(), kDayHeight);
  EXPECT_EQ(page.NEd_Speaker_Angle->text().toDouble(), kDayTilt);
  EXPECT_TRUE(page.Panel_EdError->text().isEmpty()) << page.Panel_EdError->text().toStdString();
  ASSERT_EQ(page.Grid_Venue->rowCount(), 3);
  for (int r = 0; r < 3; ++r) {
    const DayVenueItem& it = kDayItems[r];
    const int values[6] = {it.spl1, it.spl2, it.x1, it.x2, it.y1, it.y2};
    EXPECT_EQ(page.Grid_Venue->item(r, TFrame_Simul::kColNo)->text(), QString::number(r + 1));
    for (int c = 0; c < 6; ++c)
      EXPECT_EQ(page.Grid_Venue->item(r, TFrame_Simul::kColSPL1 + c)->text(), QString::number(values[c])) << r << c;
    EXPECT_EQ(page.Grid_Venue->item(r, TFrame_Simul::kColLabel)->text(), QString::fromLatin1(it.label)) << r;
  }
  EXPECT_TRUE(window->windowTitle().contains(QStringLiteral("(new)"))) << window->windowTitle().toStdString();
  EXPECT_TRUE(window->grab().save(QString::fromStdString(ScreenshotPath("day_typed.png"))));
}

TEST_F(DayTest, OptimiseFromTheMenuAndTheShortcutPaintsTheModelsSoundField) {
  FirstStart();
  TypeTheProject();
  TFrame_Simul& page = SimulPage();
  TWGraph_Contour& contour = page.Graphs().ContourGraph();
  TWGraph_Curves& curves = page.Graphs().CurveGraph();
  DayPaintCounter contourPaints(contour), curvePaints(curves);

  OptimiseFromTheMenu();
  QTest::qWait(20);
  EXPECT_GT(contourPaints.count, 0);
  EXPECT_GT(curvePaints.count, 0);

  // The level along each item: the model's sound field at the same points, to 1e-9 dB.
  TKOSimul& simul = window->Simul();
  auto checkCurves = [&] {
    TCurveDataListGraph& list = curves.zLCurveDataList();
    ASSERT_EQ(list.Get_NumCurves(), 3);
    for (int32_t i = 0; i < 3; ++i) {
      const TCurveDataGraph& cd = *list.Get_Curve(i);
      ASSERT_EQ(simul.VenueItem_Get_CDID(i), cd.ID());
      const int32_t n = cd.NumPoints();
      ASSERT_GE(n, 2);
      const TKOVenueItemRec v = simul.VenueItem_GetValues(i);
      TZahlVector x(static_cast<std::size_t>(n)), y(x.size()), p(x.size());
      for (int32_t k = 0; k < n; ++k) {
        const double t = k * (1.0 / (n - 1));
        x[static_cast<std::size_t>(k)] = v.Pos10.x + (v.Pos20.x - v.Pos10.x) * t;
        y[static_cast<std::size_t>(k)] = v.Pos10.y + (v.Pos20.y - v.Pos10.y) * t;
      }
      ASSERT_TRUE(simul.Calc_Field_SPL(x, y, -1, -1, p));
      for (int32_t k = 0; k < n; ++k) {
        const std::size_t j = static_cast<std::size_t>(k);
        EXPECT_NEAR(cd.Get_xAxisValue_Org(k), x[j], 1e-9) << i << " " << k;
        EXPECT_NEAR(DayLevel(cd.Get_Value_Org(k).x), DayLevel(p[j]), 1e-9) << i << " " << k;
      }
    }
  };
  checkCurves();

  // The field's picture: not blank, and in the colours of its level scale.
  auto checkField = [&] {
    const QImage shot = contour.grab().toImage().convertToFormat(QImage::Format_RGB32);
    const QImage& bar = contour.LevelLegend().LevelColorsBitmap();
    ASSERT_FALSE(bar.isNull());
    std::set<QRgb> scale;
    for (int yy = 1; yy + 1 < bar.height(); ++yy) scale.insert(bar.pixel(bar.width() / 2, yy) | 0xff000000u);
    scale.erase(qRgb(255, 255, 255));
    scale.erase(qRgb(0, 0, 0));
    ASSERT_GE(scale.size(), 5u);
    std::set<QRgb> used;
    int inScale = 0;
    for (int yy = 0; yy < shot.height(); ++yy)
      for (int xx = 0; xx < shot.width(); ++xx) {
        const QRgb c = shot.pixel(xx, yy);
        if (scale.count(c) != 0) {
          ++inScale;
          used.insert(c);
        }
      }
    EXPECT_GT(inScale, shot.width() * shot.height() / 4) << "the field covers the graph in the scale's colours";
    EXPECT_GE(used.size(), 5u);
  };
  checkField();
  EXPECT_TRUE(window->grab().save(QString::fromStdString(ScreenshotPath("day_designed.png"))));

  // Ctrl+Enter from the grid designs again and repaints both graphs with the same values.
  const int contourBefore = contourPaints.count, curvesBefore = curvePaints.count;
  simul.Reset_Optimizing();
  page.Grid_Venue->setFocus();
  Press(Qt::Key_Return, Qt::ControlModifier);
  ASSERT_TRUE(simul.IsOptimized());
  QTest::qWait(20);
  EXPECT_GT(contourPaints.count, contourBefore);
  EXPECT_GT(curvePaints.count, curvesBefore);
  checkCurves();
  checkField();

  // The program closed with the focus in the level graph ends cleanly (the page goes before the window's actions
  // could ask it anything).
  curves.setFocus();
  ASSERT_EQ(QApplication::focusWidget(), &curves);
  window.reset();
}

}  // namespace acceptance_day
