#include "QtTextMeasurer.h"

#include <QString>

#include <algorithm>
#include <cmath>

#include "QtCanvas.h"
#include "TextCodec.h"

namespace platform {

namespace {

// The text as Qt sees it, decoded code point by code point with the Windows-1252 fallback of the text codec, so
// that advances() gives one value per code point as the writers count them.
QString MeasurerText(std::u32string_view codePoints) {
  QString s;
  s.reserve(static_cast<qsizetype>(codePoints.size()));
  for (const char32_t c : codePoints) s.append(QString::fromUcs4(&c, 1));
  return s;
}

}  // namespace

QtTextMeasurer::QtTextMeasurer() = default;

QtTextMeasurer::~QtTextMeasurer() = default;

const QFontMetrics& QtTextMeasurer::fontMetrics(const FontSpec& font, int32_t emHeight) {
  const bool same = metrics_ && emHeight == emHeight_ && font.face == font_.face && font.bold == font_.bold &&
                    font.italic == font_.italic && font.underline == font_.underline &&
                    font.strikeOut == font_.strikeOut;
  if (!same) {
    font_ = font;
    emHeight_ = emHeight;
    const QFont qfont = MakeQFont(font, emHeight);
    metrics_ = std::make_unique<QFontMetrics>(qfont);
    metricsF_ = std::make_unique<QFontMetricsF>(qfont);
  }
  return *metrics_;
}

FontMetrics QtTextMeasurer::metrics(const FontSpec& font, int32_t emHeight) {
  const QFontMetrics& fm = fontMetrics(font, emHeight);
  FontMetrics m;
  m.ascent = fm.ascent();
  m.descent = fm.descent();
  m.height = m.ascent + m.descent;
  m.emHeight = std::max(emHeight, 1);
  m.averageCharWidth = fm.averageCharWidth();
  return m;
}

int32_t QtTextMeasurer::width(const FontSpec& font, int32_t emHeight, std::string_view text) {
  return fontMetrics(font, emHeight).horizontalAdvance(MeasurerText(Utf8ToCodePoints(text)));
}

std::vector<int32_t> QtTextMeasurer::advances(const FontSpec& font, int32_t emHeight, std::string_view text) {
  const std::u32string codePoints = Utf8ToCodePoints(text);
  const QFontMetrics& fm = fontMetrics(font, emHeight);
  const int total = fm.horizontalAdvance(MeasurerText(codePoints));
  // Each code point's own advance, accumulated and scaled so that the rounded positions end at the width of the
  // whole text (kerning and shaping are in the total only): one pass, whatever the length.
  std::vector<double> sums(codePoints.size() + 1, 0.0);
  for (size_t i = 0; i < codePoints.size(); ++i) {
    sums[i + 1] = sums[i] + metricsF_->horizontalAdvance(MeasurerText(std::u32string_view(&codePoints[i], 1)));
  }
  const double scale = sums.back() > 0.0 ? total / sums.back() : 0.0;
  std::vector<int32_t> result(codePoints.size(), 0);
  int32_t previous = 0;
  for (size_t i = 0; i < codePoints.size(); ++i) {
    const int32_t position =
        i + 1 == codePoints.size() ? total : static_cast<int32_t>(std::lround(std::min(sums[i + 1] * scale, 1.0e9)));
    result[i] = position - previous;
    previous = position;
  }
  return result;
}

std::string QtTextMeasurer::elided(const FontSpec& font, int32_t emHeight, std::string_view text, int32_t maxWidth) {
  const QFontMetrics& fm = fontMetrics(font, emHeight);
  const QString s = MeasurerText(Utf8ToCodePoints(text));
  if (fm.horizontalAdvance(s) <= maxWidth) return std::string(text);
  return fm.elidedText(s, Qt::ElideRight, std::max(maxWidth, 0)).toStdString();
}

}  // namespace platform
