#pragma once

// The two pages of the designer's report beside the notes: the parameter page (frequency band, column, venue
// planes, written as text) and the graph page (the side-view field and the level along the venue planes, two
// pictures one above the other).  Both are one-page jobs that draw the page area only; header and footer go to
// OnDraw as for every job.  The texts and pictures belong to the caller and must outlive the jobs.

#include <string>
#include <vector>

#include "Metafile.h"
#include "PSJob.h"

// Splits a "name = value" entry at its first '=': the blanks beside it stay with name and value; an entry without
// '=' is all name.
void Split_PrintEntry(const std::string& aEntry, std::string& aName, std::string& aValue);

// The text page: "Frequency" (the band entries as name and value) on the right half, "Speaker" (the column
// entries) on the left, both from the top; "Venue planes" (the venue lines as they are) below the lower of them
// over the full width.  Nothing is clipped or continued on a further page.
class TKOParamPrintJob : public TCustomPrintJob {
 public:
  TKOParamPrintJob(QObject* aOwner,
                   const std::vector<std::string>* aVenueItems,
                   const std::vector<std::string>* aSpeaker,
                   const std::vector<std::string>* aFrequBand);
  const platform::FontSpec& Font() const { return FFont; }
  void SetFont(const platform::FontSpec& aFont);
  void DrawArea(platform::Canvas& TheCanvas,
                int32_t PageIndex,
                TDrawTarget Target,
                TDrawArea Area,
                const TRect& TheRect) override;

 private:
  platform::FontSpec FFont;
  int32_t FLineHeight = 0;
  int32_t FVertPos = 0;
  const std::vector<std::string>* FFrequBand;
  const std::vector<std::string>* FSpeaker;
  const std::vector<std::string>* FVenueItems;
};

// The graph page: "Side-View SPL Field" with the contour picture in the upper half, "SPL on Venue-Planes" with
// the curve picture in the lower half, each fitted into its box keeping its aspect ratio and centred.  A missing
// (nullptr or empty) picture leaves its half empty, without caption.
class TKOGraphPrintJob : public TCustomPrintJob {
 public:
  TKOGraphPrintJob(QObject* aOwner, const platform::Metafile* aGraphPic, const platform::Metafile* aContourPic);
  const platform::FontSpec& Font() const { return FFont; }
  void SetFont(const platform::FontSpec& aFont);
  void DrawArea(platform::Canvas& TheCanvas,
                int32_t PageIndex,
                TDrawTarget Target,
                TDrawArea Area,
                const TRect& TheRect) override;

 private:
  const platform::Metafile* FContourPic;
  const platform::Metafile* FGraphPic;
  platform::FontSpec FFont;
  int32_t FLineHeight = 0;
};
