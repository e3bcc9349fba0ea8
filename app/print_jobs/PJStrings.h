#pragma once

// The text print job: a list of text lines printed in one font, long lines wrapped at word boundaries and form
// feeds starting new pages.  The lines are laid out on every Update with the printer's font metrics (in printer
// pixels) on the job's page rectangle; each page holds LinesPerPage lines.

#include <cstdint>
#include <string>
#include <vector>

#include "Canvas.h"
#include "PSJob.h"

// The text job's font.
inline constexpr char kStringsJobFontName[] = "Courier New";
inline constexpr int32_t kStringsJobFontSize = 12;

class TCustomStringsPrintJob : public TCustomPrintJob {
 public:
  explicit TCustomStringsPrintJob(QObject* Owner = nullptr);

  // The source lines (UTF-8); setting copies them and updates.
  const std::vector<std::string>& Strings() const { return FStrings; }
  void SetStrings(const std::vector<std::string>& Value);
  const platform::FontSpec& Font() const { return FFont; }
  void SetFont(const platform::FontSpec& Value);
  bool WordWrap() const { return FWordWrap; }
  void SetWordWrap(bool Value);
  // Form feeds (character 12) start a new page.
  bool UseControlChars() const { return FUseControlChars; }
  void SetUseControlChars(bool Value);
  void SetOnUpdateProgress(TPSProgressEvent Value) { FOnUpdateProgress = std::move(Value); }

  // The lines as laid out on the pages.
  const std::vector<std::string>& FormattedStrings() const { return FFormattedStrings; }
  // At least 1, also on a page lower than a line.
  int32_t LinesPerPage() const { return FLinesPerPage; }

  // Lays the lines out (with the update lock held), then the base update.  Without a usable printer or without
  // lines the job has one empty page.  With WordWrap or UseControlChars the lines are wrapped to the page width:
  // a line wider than the page is cut after its last blank or punctuation that fits, or after the last character
  // that fits when it has none, every piece taking at least one character; then with UseControlChars every line
  // holding a form feed loses its form feeds and is followed by empty lines up to the end of its page.
  void Update() override;
  // The page area writes the page's lines, line i at the rectangle's top + (i mod LinesPerPage) x height /
  // LinesPerPage, tabs every 8 average character widths; header and footer go to the base (OnDraw).
  void DrawArea(platform::Canvas& TheCanvas,
                int32_t PageIndex,
                TDrawTarget Target,
                TDrawArea Area,
                const TRect& TheRect) override;

 private:
  void WrapLines(platform::Canvas& Measure, int32_t PageWidth);
  void ApplyFormFeeds();

  std::vector<std::string> FStrings;
  std::vector<std::string> FFormattedStrings;
  platform::FontSpec FFont;
  int32_t FLinesPerPage = 1;
  bool FWordWrap = true;
  bool FUseControlChars = false;
  TPSProgressEvent FOnUpdateProgress;
};

// The text job as the report uses it.
class TStringsPrintJob : public TCustomStringsPrintJob {
 public:
  using TCustomStringsPrintJob::TCustomStringsPrintJob;
};
