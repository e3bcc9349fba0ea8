#include "KO_Simul_Graphs.h"

#include <QPaintEvent>
#include <QPainter>

#include <algorithm>

#include "KO_Draw.h"
#include "KO_Simul.h"
#include "Metafile.h"
#include "QtCanvas.h"
#include "RecordingCanvas.h"

namespace {

// Width of the graph pictures for printing and the clipboard.
constexpr int32_t kGraphPictureWidth = 555;

// The contour panel: white, with the side-view sketch over the x range and a y range of equal scale.
class TContourPanel : public QWidget {
 public:
  TContourPanel(QWidget* aParent, std::function<TKOSimul*()> aSimul) : QWidget(aParent), FSimul(std::move(aSimul)) {
    setObjectName(QStringLiteral("Panel_Contour_Graph"));
    setAutoFillBackground(true);
    QPalette p = palette();
    p.setColor(QPalette::Window, Qt::white);
    setPalette(p);
  }

  TMinMaxRec xRange{0, 10};

  double Aspect() const { return height() > 0 ? static_cast<double>(width()) / height() : 0.0; }
  TMinMaxRec yRangeFor(double aAspect) const {
    const double h = aAspect > 0 ? (xRange.max - xRange.min) / aAspect : xRange.max - xRange.min;
    return {-0.1 * h, 0.9 * h};
  }
  void Sketch(platform::Canvas& aCanvas, const TRect& aRect, double aAspect) {
    TKOSimul* simul = FSimul();
    if (simul == nullptr) return;
    TKODraw draw;
    draw.Draw(*simul, aCanvas, aRect, yRangeFor(aAspect), xRange, nullptr);
  }

 protected:
  void paintEvent(QPaintEvent*) override {
    QPainter painter(this);
    platform::QtCanvas canvas(painter);
    Sketch(canvas, TRect{0, 0, width(), height()}, Aspect());
  }

 private:
  std::function<TKOSimul*()> FSimul;
};

class TSimulGraphs_Placeholder : public TSimulGraphs {
 public:
  TSimulGraphs_Placeholder(QWidget* aParent, std::function<TKOSimul*()> aSimul)
      : FContour(new TContourPanel(aParent, std::move(aSimul))),
        FCurve(new QWidget(aParent)),
        FLegend(new QWidget(aParent)) {
    FCurve->setObjectName(QStringLiteral("Panel_Graph"));
    FLegend->setObjectName(QStringLiteral("Panel_GraphLegend"));
  }

  QWidget* ContourWidget() override { return FContour; }
  QWidget* CurveWidget() override { return FCurve; }
  QWidget* LegendWidget() override { return FLegend; }
  void InitGraphs() override { FContour->xRange = {0, 10}; }
  void Clear() override {}
  void Set_ContourXRange(const TMinMaxRec& aRange) override { FContour->xRange = aRange; }
  TMinMaxRec ContourXRange() const override { return FContour->xRange; }
  TMinMaxRec ContourYRange() const override { return FContour->yRangeFor(FContour->Aspect()); }
  double ContourAspect() const override { return FContour->Aspect(); }
  void Create_VenueCurves(TKOSimul&) override {}
  void Calc_Drawings(TKOSimul&) override {}
  void Repaint() override { FContour->update(); }
  void Select_VenueCurve(int32_t) override { FContour->update(); }
  void SetOnSelectVenueItem(std::function<void(int32_t)>) override {}
  void Rename_VenueCurve(TKOSimul&, int32_t) override { FContour->update(); }
  bool AfterLoad(TKOSimul&) override { return false; }
  void StreamWriter(TWStreamer&) override {}
  void StreamReader(TWStreamer&) override {}
  void GraphToPicture(platform::Metafile& aContourPic, platform::Metafile& aGraphPic) override {
    const double a = FContour->Aspect() > 0 ? FContour->Aspect() : 2.0;
    const int32_t h = std::max(1, static_cast<int32_t>(kGraphPictureWidth / a));
    platform::RecordingCanvas contour(kGraphPictureWidth, h);
    FContour->Sketch(contour, TRect{0, 0, kGraphPictureWidth, h}, a);
    aContourPic = contour.takeMetafile();
    const int32_t hc = FCurve->width() > 0 ? std::max(1, kGraphPictureWidth * FCurve->height() / FCurve->width()) : h;
    platform::RecordingCanvas curve(kGraphPictureWidth, hc);
    aGraphPic = curve.takeMetafile();
  }
  void Execute_RangeDialog() override {}

 private:
  TContourPanel* FContour;
  QWidget* FCurve;
  QWidget* FLegend;
};

}  // namespace

std::unique_ptr<TSimulGraphs> Create_SimulGraphs(QWidget* aParent, std::function<TKOSimul*()> aSimul) {
  return std::make_unique<TSimulGraphs_Placeholder>(aParent, std::move(aSimul));
}
