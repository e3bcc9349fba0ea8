// Annotation-sized documents: 20 documents of five lines each, laid out and painted into boxes of an 800 x 600
// picture, through RtDocument (style tables, a curve symbol drawn by a host, box alignment) against plain
// QTextDocuments of the same texts drawn with drawContents.  Each pair is measured twice: with the documents
// built once and only laid out again and painted (a repaint after a resize), and built from their content first
// (an annotation loaded and shown).

#include <benchmark/benchmark.h>

#include <QFont>
#include <QFontDatabase>
#include <QGuiApplication>
#include <QImage>
#include <QPainter>
#include <QTextDocument>

#include <cstdlib>
#include <memory>
#include <string>
#include <vector>

#include "BenchGuiApp.h"
#include "RtDocument.h"

namespace rtdocument_bench {

using namespace platform;

// BoxOf puts four documents in a row, so 20 of them fill five rows. The last row starts at 5 + 4 *
// 118 = 477 and ends inside the 600 pixel height; a 21st document would start at 595 and be cut
// off by the image.
constexpr int kDocuments = 20;
constexpr int kLines = 5;

QGuiApplication& RtBenchApp() {
  // The static reference runs the lambda once, so the font is registered a single time however
  // many benchmarks call this.
  static QGuiApplication& app = []() -> QGuiApplication& {
    // Set before the application object is made, so that point sizes turn into pixels at 96 dpi
    // whatever the screen. The last argument, 0, keeps a value already in the environment.
    setenv("QT_FONT_DPI", "96", 0);
    auto& a = benchsupport::OffscreenBenchApp<QGuiApplication>();
    // Registering a font needs the application object, so this follows its creation.
    QFontDatabase::addApplicationFont(QStringLiteral("/usr/share/fonts/truetype/dejavu/DejaVuSans.ttf"));
    return a;
  }();
  return app;
}

std::string LineText(int doc, int line) {
  return "Level " + std::to_string(doc) + "." + std::to_string(line) +
         " at 1 kHz: " + std::to_string(90 + doc % 7 - line) + " dB";
}

// Five paragraphs: the first with a bold title and a curve symbol, the others plain.
RtContent DocumentContent(int doc) {
  RtContent c;
  RtTextStyle plain;
  plain.face = "DejaVu Sans";
  plain.size = 9;
  RtTextStyle title = plain;
  title.name = "Title";
  title.bold = true;
  title.color = clNavy;
  // The order sets the style numbers: plain is 0 and title is 1, the number the first line's text
  // item picks below.
  c.styles.textStyles = {plain, title};
  RtParaStyle centre;
  centre.name = "MTAnnot";
  centre.alignment = RtAlignment::Center;
  c.styles.paraStyles = {centre};
  for (int line = 0; line < kLines; ++line) {
    RtParagraph p;
    if (line == 0) {
      RtItem symbol;
      symbol.text = kCurveSymbolText;
      symbol.tag = MakeCurveSymbolTag(doc + 1);
      p.items.push_back(symbol);
      RtItem t;
      t.text = " " + LineText(doc, line);
      t.textStyle = 1;
      p.items.push_back(t);
    } else {
      RtItem t;
      t.text = LineText(doc, line);
      p.items.push_back(t);
    }
    c.paragraphs.push_back(p);
  }
  return c;
}

// Repeats the strings of DocumentContent, with the symbol's text as ordinary characters, so that
// both sides lay out the same text. setPlainText turns the newlines into paragraphs.
QString PlainText(int doc) {
  QString text;
  for (int line = 0; line < kLines; ++line) {
    if (line > 0) text += QLatin1Char('\n');
    text +=
        QString::fromStdString((line == 0 ? std::string(kCurveSymbolText) + " " : std::string()) + LineText(doc, line));
  }
  return text;
}

// The box of document i: four columns of five rows in 800 x 600.
QRect BoxOf(int i) { return QRect(5 + (i % 4) * 198, 5 + (i / 4) * 118, 190, 110); }

std::unique_ptr<RtDocument> MakeRtDocument(int i) {
  auto doc = std::make_unique<RtDocument>();
  doc->setContent(DocumentContent(i));
  doc->setMargins({3, 3, 3, 3});
  doc->setBoxAlign(RtBoxAlign::Center);
  // Plays the host's part with a blue horizontal line at half the symbol's height, which keeps the
  // cost of the symbol itself small.
  doc->setSymbolPainter([](Canvas& canvas, const RtSymbolPaint& s) {
    canvas.setPenColor(clBlue);
    canvas.moveTo(s.left, s.top + s.height / 2);
    canvas.lineTo(s.left + s.width, s.top + s.height / 2);
    return true;
  });
  return doc;
}

// Face, size and margin match those of MakeRtDocument; a change there needs the same change here
// to keep the pair comparable.
std::unique_ptr<QTextDocument> MakeTextDocument(int i) {
  auto doc = std::make_unique<QTextDocument>();
  doc->setDefaultFont(QFont(QStringLiteral("DejaVu Sans"), 9));
  doc->setDocumentMargin(3);
  doc->setPlainText(PlainText(i));
  return doc;
}

void PaintRt(QPainter& painter, RtDocument& doc, int i) {
  // Without this call a repaint of an unchanged document into the same box might not include the
  // layout that is to be measured.
  doc.reformat();
  doc.paint(painter, BoxOf(i));
}

void PaintPlain(QPainter& painter, QTextDocument& doc, int i) {
  const QRect box = BoxOf(i);
  doc.setTextWidth(box.width());
  // Marks the whole text as changed, the counterpart of reformat() in PaintRt.
  doc.markContentsDirty(0, doc.characterCount());
  painter.save();
  // drawContents paints from the document's own origin, so the painter is moved to the box and the
  // clip rectangle starts at 0, 0. The save and restore around it keep the offsets of successive
  // documents from adding up.
  painter.translate(box.topLeft());
  doc.drawContents(&painter, QRectF(0, 0, box.width(), box.height()));
  painter.restore();
}

void BM_RtDocument_LayoutAndPaint20(benchmark::State& state) {
  RtBenchApp();
  std::vector<std::unique_ptr<RtDocument>> docs;
  // Built outside the timed loop, so that construction does not count here.
  for (int i = 0; i < kDocuments; ++i) docs.push_back(MakeRtDocument(i));
  QImage image(800, 600, QImage::Format_ARGB32_Premultiplied);
  for (auto _ : state) {
    image.fill(Qt::white);
    // Made after the fill and destroyed at the end of the pass, so no painter is active on the
    // image when the next pass fills it.
    QPainter painter(&image);
    for (int i = 0; i < kDocuments; ++i) PaintRt(painter, *docs[static_cast<size_t>(i)], i);
  }
  state.SetItemsProcessed(state.iterations() * kDocuments);
}
BENCHMARK(BM_RtDocument_LayoutAndPaint20)->Unit(benchmark::kMillisecond);

void BM_QTextDocument_DrawContents20(benchmark::State& state) {
  RtBenchApp();
  std::vector<std::unique_ptr<QTextDocument>> docs;
  for (int i = 0; i < kDocuments; ++i) docs.push_back(MakeTextDocument(i));
  QImage image(800, 600, QImage::Format_ARGB32_Premultiplied);
  for (auto _ : state) {
    image.fill(Qt::white);
    QPainter painter(&image);
    for (int i = 0; i < kDocuments; ++i) PaintPlain(painter, *docs[static_cast<size_t>(i)], i);
  }
  state.SetItemsProcessed(state.iterations() * kDocuments);
}
BENCHMARK(BM_QTextDocument_DrawContents20)->Unit(benchmark::kMillisecond);

void BM_RtDocument_BuildLayoutAndPaint20(benchmark::State& state) {
  RtBenchApp();
  QImage image(800, 600, QImage::Format_ARGB32_Premultiplied);
  for (auto _ : state) {
    image.fill(Qt::white);
    QPainter painter(&image);
    // The temporary document lives until paint returns, so its destruction is timed too. No
    // reformat() is needed on a document that has just been built.
    for (int i = 0; i < kDocuments; ++i) MakeRtDocument(i)->paint(painter, BoxOf(i));
  }
  state.SetItemsProcessed(state.iterations() * kDocuments);
}
BENCHMARK(BM_RtDocument_BuildLayoutAndPaint20)->Unit(benchmark::kMillisecond);

void BM_QTextDocument_BuildAndDrawContents20(benchmark::State& state) {
  RtBenchApp();
  QImage image(800, 600, QImage::Format_ARGB32_Premultiplied);
  for (auto _ : state) {
    image.fill(Qt::white);
    QPainter painter(&image);
    // As in the RtDocument case, building and destroying the document both fall inside the timed
    // loop.
    for (int i = 0; i < kDocuments; ++i) PaintPlain(painter, *MakeTextDocument(i), i);
  }
  state.SetItemsProcessed(state.iterations() * kDocuments);
}
BENCHMARK(BM_QTextDocument_BuildAndDrawContents20)->Unit(benchmark::kMillisecond);

}  // namespace rtdocument_bench
