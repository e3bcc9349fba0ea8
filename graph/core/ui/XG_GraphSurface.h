#pragma once

// The screen back buffer of a graph widget.  `picture` holds the full paint without moving items; `frame` is what
// the widget shows: a copy of `picture` that out-of-paint drawing (moving items, rubber bands, the focus frame,
// handles in not-xor) changes until the next full paint copies `picture` again.  Both images are at the screen's
// device-pixel ratio while coordinates stay logical pixels.  Pixel reads answer from `picture`, never the screen.
// GUI thread only.

#include <QImage>

#include <memory>
#include <optional>

#include "QtCanvas.h"
#include "W_Utils.h"

class GraphSurface {
 public:
  // Both images of Width x Height logical pixels at Dpr device pixels each (kept when nothing changed).
  void Resize(int32_t Width, int32_t Height, double Dpr);
  QImage& Picture() { return FPicture; }
  const QImage& Picture() const { return FPicture; }
  QImage& Frame() { return FFrame; }
  const QImage& Frame() const { return FFrame; }
  double Dpr() const { return FDpr; }
  // frame := picture.
  void Reset_Frame() { FFrame = FPicture.copy(); }
  // frame := picture inside R (logical pixels, right and bottom edges included), clipped to the images.
  void Restore_Frame(const TRect& R);
  // A canvas on the frame for drawing outside a paint.
  std::unique_ptr<platform::QtCanvas> FrameCanvas();
  // The colour of `picture` at logical (X, Y); nothing outside.
  std::optional<TColor> Pixel(int32_t X, int32_t Y) const;

 private:
  QImage FPicture;
  QImage FFrame;
  double FDpr = 1.0;
};
