/*
 * Draws one recorded picture on the current printer. Execute_PrintPicture hands the dialog a copy
 * of the picture, and the dialog's inherited print button begins the document before it calls
 * Print. Print makes a job object whose PrintPic computes the target rectangle and plays the
 * picture through a scaling canvas onto the device's painter.
 */
#include "Form_PicturePrint.h"

#include <QPainter>

#include "ColorCodec.h"
#include "PrintDevice.h"
#include "QtCanvas.h"
#include "W_Procs_Window.h"

// With 96 dpi on screen and 600 dpi on the printer, a 960 x 480 picture becomes 6000 x 3000. On a
// 4800 x 6600 page, left is (4800 - 6000) / 2 = -600 and top is (6600 - 3000) / 4 = 900.
TRect Get_PicturePrintRect(
    int32_t W, int32_t H, int32_t PageWidth, int32_t PageHeight, const TPoint& ScreenDPI, const TPoint& PrinterDPI) {
  const int32_t x = MulDiv(W, PrinterDPI.X, ScreenDPI.X);
  const int32_t y = MulDiv(H, PrinterDPI.Y, ScreenDPI.Y);
  const int32_t left = (PageWidth - x) / 2;
  const int32_t top = (PageHeight - y) / 4;
  return TRect{left, top, left + x, top + y};
}

void TPrintingPicture::PrintPic(const platform::Metafile& Picture) {
  if (Picture.isEmpty()) return;
  platform::PrintDevice& device = platform::CurrentPrintDevice();
  QPainter* painter = device.painter();
  if (painter == nullptr) throw platform::PrintError("Printer is not currently printing");
  const QRect page = device.printableRect();
  const TRect target = Get_PicturePrintRect(Picture.width(), Picture.height(), page.width(), page.height(),
                                            Get_ScreenDPI(), Get_PrinterDPI());
  painter->save();
  {
    // The inner block ends the canvas's life before the painter it draws on is restored.
    platform::QtCanvas canvas(*painter);
    canvas.setDpi(device.dpiX(), device.dpiY());
    // The anisotropic mapping: the picture's own units (window) onto its printed size (viewport).
    canvas.saveDC();
    canvas.setWindowOrg(0, 0);
    (void)canvas.setWindowExt(Picture.width(), Picture.height());
    (void)canvas.setViewportExt(target.Right - target.Left, target.Bottom - target.Top);
    canvas.setViewportOrg(target.Left, target.Top);
    Picture.play(canvas, platform::GdiRect{0, 0, Picture.width(), Picture.height()});
    canvas.restoreDC(-1);
  }
  painter->restore();
}

TForm_PicturePrint::TForm_PicturePrint(QWidget* Owner, const std::string& ProjectName)
    : TForm_PrintBase(Owner, ProjectName) {
  setObjectName(QStringLiteral("Form_PicturePrint"));
  setWindowTitle(QStringLiteral("Printing Picture"));
  setFixedSize(392, 220);
}

void TForm_PicturePrint::Print() {
  TPrintingPicture printing("", ProjectName());
  printing.PrintPic(FPic);
}

int32_t Execute_PrintPicture(QWidget* Owner, const platform::Metafile& Picture) {
  TForm_PicturePrint form(Owner, "");
  form.SetPicture(Picture);
  return form.exec();
}
