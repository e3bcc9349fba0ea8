/*
 * Lays out two kinds of report page straight onto a canvas, one of text sections and one of two
 * stacked pictures. Each DrawArea hands header and footer to the base class and handles the page
 * area itself, starting with BeginPage, which sets the font and measures the line height used for
 * the spacing. The text page then chains its sections through the y that DrawPrintSection returns,
 * while the picture page works from the two halves of the rectangle.
 */
#include "KO_Printing.h"

#include <algorithm>
#include <cmath>

#include "ColorCodec.h"
#include "W_Procs_Geometry.h"

namespace {

// The line height of the report's pages: the height of "Wg" enlarged by 20 %.
int32_t ReportLineHeight(platform::Canvas& aCanvas) {
  return static_cast<int32_t>(std::lround(aCanvas.textExtent("Wg").cy * 1.2));
}

void BlackLine(platform::Canvas& aCanvas, int32_t x1, int32_t y, int32_t x2) {
  aCanvas.setPenColor(clBlack);
  aCanvas.setPenStyle(platform::PenStyle::Solid);
  aCanvas.moveTo(x1, y);
  aCanvas.lineTo(x2, y);
}

// The font goes in before the measurement, because the sample text is measured in the font now
// selected. Measuring anew for each page area keeps the line height right for the canvas in use.
void BeginPage(platform::Canvas& aCanvas, const platform::FontSpec& aFont, int32_t& aLineHeight) {
  aCanvas.setFont(aFont);
  aCanvas.setTextAlign(platform::TA_LEFT | platform::TA_TOP);
  aCanvas.setBkMode(platform::BkMode::Transparent);
  aLineHeight = ReportLineHeight(aCanvas);
}

// One section of the parameter page: its heading one line below aTop at aX, a black line under the heading from
// aX to aLineEnd, then one row per entry: the name at aX and the value at aValueX (aValueX < 0: the entry as
// a whole at aX).  Gives the y below the last row.
int32_t DrawPrintSection(platform::Canvas& aCanvas,
                         int32_t LH,
                         int32_t aX,
                         int32_t aTop,
                         const char* aHeading,
                         int32_t aLineEnd,
                         int32_t aValueX,
                         const std::vector<std::string>* aEntries) {
  // With aTop 100 and LH 60 the heading stands at 160, the line at 240 and the first row at 270;
  // three entries take 270, 330 and 390, and 450 is returned.
  int32_t y = aTop + LH;
  aCanvas.textOut(aX, y, aHeading);
  y += MulDiv(4, LH, 3);
  BlackLine(aCanvas, aX, y, aLineEnd);
  y += LH / 2;
  if (aEntries == nullptr) return y;
  std::string name, value;
  for (const std::string& entry : *aEntries) {
    if (aValueX < 0) {
      aCanvas.textOut(aX, y, entry);
    } else {
      Split_PrintEntry(entry, name, value);
      aCanvas.textOut(aX, y, name);
      aCanvas.textOut(aValueX, y, value);
    }
    y += LH;
  }
  return y;
}

}  // namespace

// Only the first '=' separates, so "a = b=c" gives "a " and " b=c". aName must be another string
// than aEntry, because it is written before the value is read from aEntry.
void Split_PrintEntry(const std::string& aEntry, std::string& aName, std::string& aValue) {
  const std::size_t eq = aEntry.find('=');
  if (eq == std::string::npos) {
    aName = aEntry;
    aValue.clear();
    return;
  }
  aName = aEntry.substr(0, eq);
  aValue = aEntry.substr(eq + 1);
}

// ---------------------------------------------------------------------------------------------------------------

TKOParamPrintJob::TKOParamPrintJob(QObject* aOwner,
                                   const std::vector<std::string>* aVenueItems,
                                   const std::vector<std::string>* aSpeaker,
                                   const std::vector<std::string>* aFrequBand)
    : TCustomPrintJob(aOwner), FFrequBand(aFrequBand), FSpeaker(aSpeaker), FVenueItems(aVenueItems) {
  FFont.face = "Arial";
  FFont.size = 10;
}

void TKOParamPrintJob::SetFont(const platform::FontSpec& aFont) {
  FFont = aFont;
  Update();
}

void TKOParamPrintJob::DrawArea(
    platform::Canvas& TheCanvas, int32_t PageIndex, TDrawTarget Target, TDrawArea Area, const TRect& TheRect) {
  if (Area != daPage) {
    TCustomPrintJob::DrawArea(TheCanvas, PageIndex, Target, Area, TheRect);
    return;
  }
  BeginPage(TheCanvas, FFont, FLineHeight);
  const int32_t LH = FLineHeight;
  const int32_t L = TheRect.Left;
  const int32_t T = TheRect.Top;
  const int32_t Rt = TheRect.Right;
  // Left plus right, so LR / 2 is the middle of the page. For L 200 and Rt 4800 LR is 5000:
  // Frequency starts at 2500 with its values at 3750 and its line to 4500, Speaker at 200 with its
  // values at 1250 and its line to 2200.
  const int32_t LR = L + Rt;
  FVertPos = T;
  // Frequency band: the right half; the column: the left half, from the same top; the venue planes below both,
  // over the full width, as whole lines.
  FVertPos = std::max(FVertPos, DrawPrintSection(TheCanvas, LH, LR / 2, T, "Frequency", MulDiv(9, LR, 10),
                                                 MulDiv(3, LR, 4), FFrequBand));
  FVertPos =
      std::max(FVertPos, DrawPrintSection(TheCanvas, LH, L, T, "Speaker", L + MulDiv(4, LR, 10), LR / 4, FSpeaker));
  // FVertPos is now the end of the longer column; these two line heights and the one
  // DrawPrintSection adds itself put the next heading three lines below it.
  FVertPos += 2 * LH;
  DrawPrintSection(TheCanvas, LH, L, FVertPos, "Venue planes", Rt, -1, FVenueItems);
}

// ---------------------------------------------------------------------------------------------------------------

TKOGraphPrintJob::TKOGraphPrintJob(QObject* aOwner,
                                   const platform::Metafile* aGraphPic,
                                   const platform::Metafile* aContourPic)
    : TCustomPrintJob(aOwner), FContourPic(aContourPic), FGraphPic(aGraphPic) {
  FFont.face = "Arial";
  FFont.size = 10;
}

void TKOGraphPrintJob::SetFont(const platform::FontSpec& aFont) {
  FFont = aFont;
  Update();
}

void TKOGraphPrintJob::DrawArea(
    platform::Canvas& TheCanvas, int32_t PageIndex, TDrawTarget Target, TDrawArea Area, const TRect& TheRect) {
  if (Area != daPage) {
    TCustomPrintJob::DrawArea(TheCanvas, PageIndex, Target, Area, TheRect);
    return;
  }
  BeginPage(TheCanvas, FFont, FLineHeight);
  const int32_t LH = FLineHeight;
  // With Top 0, Bottom 6000 and LH 60, mid is 3000: the upper box runs from 60 to 3000 and the
  // lower one from 3120 to 6000.
  const int32_t mid = (TheRect.Top + TheRect.Bottom) / 2;
  auto drawPicture = [&](const platform::Metafile* aPicture, const char* aCaption, const TRect& aBox) {
    if (aPicture == nullptr || aPicture->isEmpty()) return;
    TheCanvas.textOut(aBox.Left, aBox.Top, aCaption);
    const TRect inner{0, 0, aPicture->width(), aPicture->height()};
    const TRect fitted = Fit_RectInRect(aBox, inner, false);
    TheCanvas.stretchDraw(*aPicture, platform::GdiRect{fitted.Left, fitted.Top, fitted.Right, fitted.Bottom});
  };
  drawPicture(FContourPic, "Side-View SPL Field", TRect{TheRect.Left, TheRect.Top + LH, TheRect.Right, mid});
  drawPicture(FGraphPic, "SPL on Venue-Planes", TRect{TheRect.Left, mid + 2 * LH, TheRect.Right, TheRect.Bottom});
}
