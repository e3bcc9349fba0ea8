// Laying out and drawing 20 annotations of five lines each on a 1280 x 800 graph image (what a drag costs when
// every annotation is redrawn), against drawing the same 20 texts with bare QTextDocuments of the same width.

#include <benchmark/benchmark.h>

#include <QApplication>
#include <QImage>
#include <QPainter>
#include <QTextDocument>

#include <memory>
#include <string>
#include <vector>

#include "BenchGuiApp.h"
#include "QtCanvas.h"
#include "XG_Annotation_Draw.h"
#include "XG_Graph_Base.h"

namespace annot_draw_bench {

// Compares two ways of drawing one set of texts, with all construction done before the timed
// loops. Both benchmarks call BenchApp first because Qt widgets and text need an application
// object, then build their twenty items from FiveLines. Each iteration clears the image, lays out
// every item again and paints it, so the cost of the fill is in both results.
QApplication& BenchApp() { return benchsupport::OffscreenBenchApp<QApplication>(); }

constexpr int kCount = 20;

std::string FiveLines(int i) {
  std::string s;
  for (int l = 0; l < 5; ++l)
    s += (l ? "\r\n" : "") + ("Annotation " + std::to_string(i) + " line " + std::to_string(l));
  return s;
}

void BM_AnnotLayoutAndDraw(benchmark::State& state) {
  BenchApp();
  // Declared before annots, so it is destroyed after the annotations that were given its address.
  TWGraph_Base graph;
  graph.resize(1280, 800);
  graph.SizeAll();
  std::vector<std::unique_ptr<TGraphAnnot>> annots;
  for (int i = 0; i < kCount; ++i) {
    auto a = std::make_unique<TGraphAnnot>(&graph, FiveLines(i));
    // Five columns by four rows in steps of 0.2: i = 7 is column 2, row 1, at (0.4, 0.2). The size
    // of 0.18 leaves a gap of 0.02.
    a->SetRelPos(T2Vector{0.04 * (i % 5) * 5, 0.2 * (i / 5)});
    a->SetRelSize(T2DimRec{0.18, 0.18});
    a->ResizeAnnot();
    annots.push_back(std::move(a));
  }
  QImage image(1280, 800, QImage::Format_ARGB32_Premultiplied);
  for (auto _ : state) {
    image.fill(Qt::white);
    platform::QtCanvas canvas(image);
    for (auto& a : annots) {
      a->Update_Annot();
      a->Draw_Copy(canvas, false);
    }
    benchmark::DoNotOptimize(image.constBits());
  }
}
BENCHMARK(BM_AnnotLayoutAndDraw)->Unit(benchmark::kMillisecond);

void BM_BareTextDocuments(benchmark::State& state) {
  BenchApp();
  std::vector<std::unique_ptr<QTextDocument>> docs;
  for (int i = 0; i < kCount; ++i) {
    auto d = std::make_unique<QTextDocument>();
    d->setPlainText(QString::fromStdString(FiveLines(i)).replace("\r\n", "\n"));
    docs.push_back(std::move(d));
  }
  QImage image(1280, 800, QImage::Format_ARGB32_Premultiplied);
  for (auto _ : state) {
    image.fill(Qt::white);
    QPainter painter(&image);
    int i = 0;
    for (auto& d : docs) {
      d->setTextWidth(220);
      // Reports the whole text as changed, so each iteration pays for layout as well as painting.
      d->markContentsDirty(0, d->characterCount());
      painter.save();
      // The same cells in pixels: i = 7 goes to (512, 160). Without the save and restore around
      // it, the offsets would add up from text to text.
      painter.translate(64 * (i % 5) * 4, 160 * (i / 5));
      d->drawContents(&painter, QRectF(0, 0, 230, 144));
      painter.restore();
      ++i;
    }
    benchmark::DoNotOptimize(image.constBits());
  }
}
BENCHMARK(BM_BareTextDocuments)->Unit(benchmark::kMillisecond);

}  // namespace annot_draw_bench
