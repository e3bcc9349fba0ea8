#pragma once

// The text measurer of the Qt layer: QFontMetrics of the font the painting canvases use for a FontSpec
// (MakeQFont), so text written into metafiles measures as it paints.  Needs a QGuiApplication.

#include <QFont>
#include <QFontMetrics>

#include <memory>

#include "TextMeasurer.h"

namespace platform {

class QtTextMeasurer final : public TextMeasurer {
 public:
  QtTextMeasurer();
  ~QtTextMeasurer() override;

  FontMetrics metrics(const FontSpec& font, int32_t emHeight) override;
  int32_t width(const FontSpec& font, int32_t emHeight, std::string_view text) override;
  std::vector<int32_t> advances(const FontSpec& font, int32_t emHeight, std::string_view text) override;
  std::string elided(const FontSpec& font, int32_t emHeight, std::string_view text, int32_t maxWidth) override;

 private:
  // The metrics of the font, kept while the same font is asked for again.
  const QFontMetrics& fontMetrics(const FontSpec& font, int32_t emHeight);

  FontSpec font_;
  int32_t emHeight_ = 0;
  std::unique_ptr<QFontMetrics> metrics_;
  std::unique_ptr<QFontMetricsF> metricsF_;
};

}  // namespace platform
