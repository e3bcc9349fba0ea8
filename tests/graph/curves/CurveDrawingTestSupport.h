#pragma once

// Helpers of the curve-drawing tests: a marker graph with a fixed plotting rect that owns a curve-drawing list and
// answers the manipulation hook through it, a curve list on a scripted link (selection, processing window),
// curves built from values, exact curve colours, and a reader of recorded canvas commands.

#include <gtest/gtest.h>

#include <QImage>

#include <cstdint>
#include <memory>
#include <string>
#include <variant>
#include <vector>

#include "CurveTestSupport.h"
#include "DejaVuTestApp.h"
#include "Metafile.h"
#include "QtCanvas.h"
#include "RecordingCanvas.h"
#include "XG_Curves_Drawing.h"
#include "XG_Graph_Marker.h"
#include "XG_HSL_Utils.h"

namespace curve_drawing_test {

inline constexpr TColor Rgb(int r, int g, int b) { return static_cast<TColor>(r | (g << 8) | (b << 16)); }

// The plotting rect of the tests: x range 0..400 over pixels 20..420, z range -100..200 over rows 310..10 (the
// origin row is 210).
inline constexpr TRect kGraphRect{20, 10, 420, 310};
inline const TMinMaxRec kXRange{0, 400};
inline const TMinMaxRec kZRange{-100, 200};

// Makes the application before the graph widget (a base class constructed first).
struct WithTestApp {
  WithTestApp() { DejaVuTestApp(); }
};

class CurveDrawingGraph : private WithTestApp, public TWGraph_Marker {
 public:
  explicit CurveDrawingGraph(TGraphTypes aType = TGraphTypes::gt_Cartesian) : list(this) {
    FGraphType = aType;
    resize(440, 330);
    TGraphRectRec r;
    r.Graph = r.NumLeg = r.AxisLeg = r.ExLeg = r.AnnotLeg = kGraphRect;
    r.Env = {0, 0, 439, 329};
    Set_GraphRects(r);
    StyleLayout().FCurves.LineWidth = 1;
    StyleLayout().FCurves.StyleMain = TGraphPenStyleTypes::gps_Solid;
    StyleLayout().FCurves.StyleSub = TGraphPenStyleTypes::gps_Dash;
    StyleLayout().FCurves.HaveSymbols = false;
  }
  // Another plotting rect and widget size.
  void UseRect(const TRect& G, int w, int h) {
    resize(w, h);
    TGraphRectRec r;
    r.Graph = r.NumLeg = r.AxisLeg = r.ExLeg = r.AnnotLeg = G;
    r.Env = {0, 0, w - 1, h - 1};
    Set_GraphRects(r);
  }
  TGraphPolarTypes GetPolarType() const override { return polar; }
  bool Find_ManuCurve(const TPoint& aMousePos, TCurveDataGraph*& aCurve) override {
    aCurve = nullptr;
    return list.IsPixPointOnCurveManu(aMousePos, aCurve);
  }
  // Sets curve colour aIndex to the exact screen colour c (an HSL value with full saturation that gives it).
  void SetCurveColor(int32_t aIndex, TColor c, TCurveSymbolTypes aSymbol = TCurveSymbolTypes::cst_none) {
    TCurveHSLRec& e = StyleLayout().FCurves.HSLs[static_cast<size_t>(aIndex)];
    e.Symbol = aSymbol;
    for (int32_t h = 0; h < 240; ++h) {
      for (int32_t l = 0; l <= 240; ++l) {
        for (int32_t s : {240, 0}) {
          if (Get_HSLColor(Pack_HSL(h, s, l)) == c) {
            e.HSL = Pack_HSL(h, s, l);
            return;
          }
        }
      }
    }
    ADD_FAILURE() << "no HSL value gives colour " << c;
  }

  // Sets curve colour aIndex to a saturated colour whose channels are multiples of 10 (so that blends to a grey
  // level have exact integer channels) and returns it.
  TColor SetCurveColorOfTens(int32_t aIndex) {
    TCurveHSLRec& e = StyleLayout().FCurves.HSLs[static_cast<size_t>(aIndex)];
    for (int32_t h = 140; h < 240; ++h) {
      for (int32_t l = 40; l <= 200; ++l) {
        const TColor c = Get_HSLColor(Pack_HSL(h, 240, l));
        const int r = c & 0xFF, g = (c >> 8) & 0xFF, b = (c >> 16) & 0xFF;
        if (r % 10 == 0 && g % 10 == 0 && b % 10 == 0 && !(r == g && g == b)) {
          e.HSL = Pack_HSL(h, 240, l);
          return c;
        }
      }
    }
    ADD_FAILURE() << "no such colour";
    return 0;
  }

  TDrawCurveList list;
  TGraphPolarTypes polar = TGraphPolarTypes::dpt_Full;
};

// Restores the program-wide curve defaults after a test changed them.
struct CurveDefaultsGuard {
  TCurveDefaultsRec saved = CurveDefaults;
  ~CurveDefaultsGuard() { CurveDefaults = saved; }
};

// A curve list with its link (selection through link.selected).
struct CurveSet {
  curvetest::ScriptedLink link;
  TCurveDataListGraph curves{&link};

  TCurveDataGraph& Add(const std::vector<double>& xs, const std::vector<double>& zs, int32_t colorIndex = 0) {
    TCurveDataGraph& c = curves.Add_Curve(&link, static_cast<int32_t>(xs.size()), false, "");
    for (size_t i = 0; i < xs.size(); ++i) c.Point_Add(xs[i], zs[i], 0.0);
    EXPECT_TRUE(c.Check_Curve());
    c.SetColorIndex(colorIndex);
    return c;
  }
  TCurveDataGraph& AddVector(const std::vector<double>& xs,
                             const std::vector<Complex>& zs,
                             bool contPhase,
                             int32_t colorIndex = 0) {
    TCurveDataGraph& c = curves.Add_Curve(&link, static_cast<int32_t>(xs.size()), true, "");
    for (size_t i = 0; i < xs.size(); ++i) c.Point_Add(xs[i], zs[i]);
    c.SetIsContPhase(contPhase);
    EXPECT_TRUE(c.Check_Curve());
    c.SetColorIndex(colorIndex);
    return c;
  }
};

// The map record of the test rect for a Bode type.
inline TCurveMapRec MapRec(TBodeTypes bt, const TMinMaxRec& zRange = kZRange) {
  TCurveMapRec m;
  m.GraphRect = m.GraphRectClip = kGraphRect;
  m.xRange = kXRange;
  m.zRange = zRange;
  m.BodeType = bt;
  return m;
}

inline void MapCartesian(CurveDrawingGraph& g,
                         CurveSet& s,
                         TBodeTypes bt = btReal,
                         TCurveOutlineTypes outline = TCurveOutlineTypes::go_Line) {
  g.list.Clear();
  g.StyleLayout().FCurves.Outline = outline;
  g.list.MapGraphData_Cartesian(s.curves, dat_lin, dat_lin, bt, kXRange, kZRange, 0, 0, outline, kGraphRect,
                                kGraphRect);
}

// What a recorded picture drew, with the pen and brush each drawing command used.
struct Drawn {
  std::string kind;  // "polyline", "line", "rectangle", "fillRect", "ellipse"
  std::vector<platform::GdiPoint> points;
  platform::GdiRect rect;
  platform::PenSpec pen;
  platform::BrushSpec brush;
};

inline std::vector<Drawn> DrawnOf(const platform::Metafile& mf) {
  std::vector<Drawn> out;
  platform::PenSpec pen;
  platform::BrushSpec brush;
  platform::GdiPoint pos;
  for (const auto& cmd : mf.commands()) {
    if (const auto* p = std::get_if<platform::mfc::SetPen>(&cmd)) pen = p->pen;
    if (const auto* b = std::get_if<platform::mfc::SetBrush>(&cmd)) brush = b->brush;
    if (const auto* m = std::get_if<platform::mfc::MoveTo>(&cmd)) pos = m->p;
    if (const auto* l = std::get_if<platform::mfc::LineTo>(&cmd)) {
      out.push_back({"line", {pos, l->p}, {}, pen, brush});
      pos = l->p;
    }
    if (const auto* pl = std::get_if<platform::mfc::Polyline>(&cmd))
      out.push_back({"polyline", pl->points, {}, pen, brush});
    if (const auto* r = std::get_if<platform::mfc::Rectangle>(&cmd))
      out.push_back({"rectangle", {}, r->box, pen, brush});
    if (const auto* f = std::get_if<platform::mfc::FillRect>(&cmd))
      out.push_back({"fillRect", {}, f->rect, pen, brush});
    if (const auto* e = std::get_if<platform::mfc::Ellipse>(&cmd)) out.push_back({"ellipse", {}, e->box, pen, brush});
  }
  return out;
}

inline std::vector<Drawn> Of(const std::vector<Drawn>& all, const std::string& kind) {
  std::vector<Drawn> out;
  for (const Drawn& d : all) {
    if (d.kind == kind) out.push_back(d);
  }
  return out;
}

// Paints the list into a recording canvas and returns what it drew.
inline std::vector<Drawn> Record(CurveDrawingGraph& g, bool drawNonBold, bool hasSel, bool isExternal) {
  platform::RecordingCanvas rc(440, 330);
  g.list.Paint(rc, drawNonBold, hasSel, isExternal);
  return DrawnOf(rc.metafile());
}
inline std::vector<Drawn> RecordItem(CurveDrawingGraph& g, int32_t item, int32_t selMode, bool isExternal) {
  platform::RecordingCanvas rc(440, 330);
  g.list.Item(item).Paint(rc, selMode, isExternal);
  return DrawnOf(rc.metafile());
}

// The list painted on a white image of the widget's size, inside a grey frame around the graph rect.
inline QImage RenderImage(CurveDrawingGraph& g, bool hasSel = false) {
  QImage img(g.width(), g.height(), QImage::Format_ARGB32_Premultiplied);
  img.fill(Qt::white);
  {
    const TRect& G = g.GraphRects().Graph;
    platform::QtCanvas c(img);
    c.setPen({Rgb(160, 160, 160), 0, platform::PenStyle::Solid, platform::PenMode::Copy});
    c.setBrushStyle(platform::BrushStyle::Clear);
    c.rectangle({G.Left - 1, G.Top - 1, G.Right + 2, G.Bottom + 2});
    g.list.Paint(c, false, hasSel, false);
  }
  return img;
}

inline void SavePng(const QImage& img, const std::string& name) {
  EXPECT_TRUE(img.save(ScreenshotFolder() + "/" + QString::fromStdString(name) + ".png"));
}

inline TColor PixelAt(const QImage& img, int x, int y) {
  const QRgb c = img.pixel(x, y);
  return Rgb(qRed(c), qGreen(c), qBlue(c));
}

}  // namespace curve_drawing_test
