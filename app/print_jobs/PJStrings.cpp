#include "PJStrings.h"

#include <QString>

#include <algorithm>
#include <limits>

#include "RecordingCanvas.h"

namespace {

constexpr char kFormFeed = '\f';

int32_t StringsTextWidth(platform::Canvas& measure, const QString& text) {
  return measure.textExtent(text.toStdString()).cx;
}

// The number of leading characters of text that fit into width, found by bisection (the width of a prefix grows
// with its length); 0 when not even the first fits.
qsizetype StringsFittingPrefix(platform::Canvas& measure, const QString& text, int32_t width) {
  qsizetype low = 0;
  qsizetype high = text.size();
  while (low < high) {
    const qsizetype mid = low + (high - low + 1) / 2;
    if (StringsTextWidth(measure, text.left(mid)) <= width) {
      low = mid;
    } else {
      high = mid - 1;
    }
  }
  return low;
}

}  // namespace

TCustomStringsPrintJob::TCustomStringsPrintJob(QObject* Owner) : TCustomPrintJob(Owner) {
  FFont.face = kStringsJobFontName;
  FFont.size = kStringsJobFontSize;
}

void TCustomStringsPrintJob::SetStrings(const std::vector<std::string>& Value) {
  FStrings = Value;
  Update();
}

void TCustomStringsPrintJob::SetFont(const platform::FontSpec& Value) {
  FFont = Value;
  Update();
}

void TCustomStringsPrintJob::SetWordWrap(bool Value) {
  FWordWrap = Value;
  Update();
}

void TCustomStringsPrintJob::SetUseControlChars(bool Value) {
  FUseControlChars = Value;
  Update();
}

void TCustomStringsPrintJob::Update() {
  {
    UpdateLockGuard lock(*this);
    if (!PrinterOK() || FStrings.empty()) {
      FFormattedStrings.clear();
      FLinesPerPage = 1;
      SetPageCount(1);
    } else {
      ResetToDefaultPage();
      // Measured at the printer's resolution, so that the layout is in printer pixels like the page.
      platform::RecordingOptions options;
      options.width = 1;
      options.height = 1;
      options.dpiX = DPIX();
      options.dpiY = DPIY();
      platform::RecordingCanvas measure(options);
      measure.setFont(FFont);
      FFormattedStrings = FStrings;
      const TRect page = GetPageRect();
      const int64_t lineHeight = std::max(measure.textExtent(" ").cy, 1);
      // At least one line per page, so that a page lower than a line still gives a finite page count.
      FLinesPerPage = static_cast<int32_t>(std::clamp<int64_t>(
          (static_cast<int64_t>(page.Bottom) - page.Top) / lineHeight, 1, std::numeric_limits<int32_t>::max()));
      if (FWordWrap || FUseControlChars) {
        WrapLines(measure, page.Right - page.Left);
        if (FUseControlChars) ApplyFormFeeds();
      }
      const int64_t lines = static_cast<int64_t>(FFormattedStrings.size());
      const int64_t pages = (lines + FLinesPerPage - 1) / FLinesPerPage;
      SetPageCount(static_cast<int32_t>(std::min<int64_t>(pages, std::numeric_limits<int32_t>::max())));
    }
  }
  TCustomPrintJob::Update();
}

void TCustomStringsPrintJob::WrapLines(platform::Canvas& Measure, int32_t PageWidth) {
  std::vector<std::string> laidOut;
  laidOut.reserve(FFormattedStrings.size());
  const auto total = static_cast<int32_t>(std::min<size_t>(FStrings.size(), std::numeric_limits<int32_t>::max()));
  int32_t done = 0;
  for (const std::string& line : FFormattedStrings) {
    ++done;
    if (Measure.textExtent(line).cx <= PageWidth) {
      laidOut.push_back(line);
      if (FOnUpdateProgress) {
        try {
          FOnUpdateProgress(this, done, 0, total);
        } catch (...) {
          // Progress is for display only.
        }
      }
      continue;
    }
    QString rest = QString::fromStdString(line);
    while (!rest.isEmpty()) {
      if (StringsTextWidth(Measure, rest) <= PageWidth) {
        laidOut.push_back(rest.toStdString());
        break;
      }
      const qsizetype fit = StringsFittingPrefix(Measure, rest, PageWidth);
      // The piece ends after the last character that is neither letter nor digit among those that fit, else
      // after the last character that fits; it takes at least one character, so that the rest always shrinks.
      qsizetype cut = 0;
      for (qsizetype i = fit; i > 0; --i) {
        if (!rest[i - 1].isLetterOrNumber()) {
          cut = i;
          break;
        }
      }
      if (cut == 0) cut = fit;
      cut = std::max<qsizetype>(cut, 1);
      if (cut < rest.size() && rest[cut - 1].isHighSurrogate()) ++cut;  // a character is never split
      laidOut.push_back(rest.left(cut).toStdString());
      rest = rest.mid(cut);
    }
  }
  FFormattedStrings = std::move(laidOut);
}

void TCustomStringsPrintJob::ApplyFormFeeds() {
  std::vector<std::string> laidOut;
  laidOut.reserve(FFormattedStrings.size());
  const auto perPage = static_cast<size_t>(FLinesPerPage);
  for (std::string& line : FFormattedStrings) {
    const bool feed = line.find(kFormFeed) != std::string::npos;
    if (feed) line.erase(std::remove(line.begin(), line.end(), kFormFeed), line.end());
    laidOut.push_back(std::move(line));
    // The rest of the page stays empty; a line that ends its page needs nothing.
    if (feed) laidOut.resize(laidOut.size() + (perPage - 1 - (laidOut.size() - 1) % perPage));
  }
  FFormattedStrings = std::move(laidOut);
}

void TCustomStringsPrintJob::DrawArea(
    platform::Canvas& TheCanvas, int32_t PageIndex, TDrawTarget Target, TDrawArea Area, const TRect& TheRect) {
  if (Area != daPage) {
    TCustomPrintJob::DrawArea(TheCanvas, PageIndex, Target, Area, TheRect);
    return;
  }
  if (PageIndex < 1) return;
  TheCanvas.setFont(FFont);
  TheCanvas.setBrushStyle(platform::BrushStyle::Clear);
  TheCanvas.setBkMode(platform::BkMode::Transparent);
  const int64_t perPage = FLinesPerPage;
  const int64_t first = (static_cast<int64_t>(PageIndex) - 1) * perPage;
  const int64_t last = std::min<int64_t>(first + perPage, static_cast<int64_t>(FFormattedStrings.size()));
  const int64_t height = static_cast<int64_t>(TheRect.Bottom) - TheRect.Top;
  for (int64_t i = first; i < last; ++i) {
    const int64_t y = TheRect.Top + (i % perPage) * height / perPage;
    DrawTabbedText(TheCanvas, TheRect.Left, static_cast<int32_t>(y), FFormattedStrings[static_cast<size_t>(i)]);
  }
}
