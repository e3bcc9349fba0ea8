#pragma once

// Printing one picture: the dialog TForm_PicturePrint ("Printing Picture") and the job TPrintingPicture, which
// prints a recorded picture at its physical size, centred across the page with a quarter of the free height
// above it.  The graph picture window opens them through Execute_PrintPicture.

#include <cstdint>
#include <string>

#include "Form_PrintBase.h"
#include "Metafile.h"

// Where a picture of W x H screen pixels lands on a page of PageWidth x PageHeight printer pixels: its size in
// printer pixels is W * printer dpi / screen dpi by H * printer dpi / screen dpi (multiplied first, rounded),
// left = (page width - printed width) div 2, top = (page height - printed height) div 4.  A picture larger than
// the page keeps its size; its offsets become negative.
TRect Get_PicturePrintRect(
    int32_t W, int32_t H, int32_t PageWidth, int32_t PageHeight, const TPoint& ScreenDPI, const TPoint& PrinterDPI);

class TPrintingPicture : public TPrintingBase {
 public:
  using TPrintingBase::TPrintingBase;
  // Plays Picture (sized in screen pixels) onto the page of the running document, placed by
  // Get_PicturePrintRect on the printable area; nothing for an empty picture.  Throws platform::PrintError
  // when no document runs.
  void PrintPic(const platform::Metafile& Picture);
};

// The print dialog of one picture; client height 220.
class TForm_PicturePrint : public TForm_PrintBase {
 public:
  TForm_PicturePrint(QWidget* Owner, const std::string& ProjectName);

  const platform::Metafile& Picture() const { return FPic; }
  void SetPicture(const platform::Metafile& Picture) { FPic = Picture; }
  // Prints the picture with a TPrintingPicture (no company name, the form's project name).
  void Print() override;

 private:
  platform::Metafile FPic;
};

// Shows the picture print dialog (no project name) for a copy of Picture modally; the dialog's modal result.
int32_t Execute_PrintPicture(QWidget* Owner, const platform::Metafile& Picture);
