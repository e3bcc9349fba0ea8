/*
 * Checks how a contour marker outline is painted, comparing pixels of small in-memory images. Two
 * tests draw a hand-built single segment, so the expected pixels follow from its coordinates plus
 * the graph rect's corner; they vary selection, the presence of a bitmap and the pen mode. The
 * last test runs the whole path: a sampled field is traced cell by cell into filled bands, then
 * outlines are traced from the same map and drawn over them, and the picture is saved.
 */
#include "XG_Contour_MarkerOutline.h"

#include <gtest/gtest.h>

#include <QImage>

#include <cmath>
#include <memory>
#include <vector>

#include "Bitmap32.h"
#include "CanvasTestSupport.h"
#include "DejaVuTestApp.h"
#include "QtCanvas.h"
#include "SystemPalette.h"
#include "XG_ContourColors.h"

namespace marker_outline_draw_test {

using platform::QtCanvas;

// An outline of one horizontal pixel piece from (10, 20) to (30, 20).
std::unique_ptr<TContourMarkerOutline> OnePiece(bool selected) {
  auto o = std::make_unique<TContourMarkerOutline>(1, 1.0, selected);
  // The cell is filled by hand instead of through Trace_Map, so the drawing tests don't depend on
  // tracing.
  TContourCellRec& cell = o->Create_Line(0);
  cell.Count = 2;
  cell.Points[0] = {10, 20};
  cell.Points[1] = {30, 20};
  return o;
}

// Counts every pixel in column x that is not exactly white, so a faint antialiased pixel counts
// too. It needs a white background.
int InkRows(const QImage& image, int x) {
  int n = 0;
  for (int y = 0; y < image.height(); ++y) n += image.pixel(x, y) != qRgb(255, 255, 255);
  return n;
}

TEST(MarkerOutlineDraw, SelectedOutlinesAreTwoPixelsWiderOnTheCanvas) {
  DejaVuTestApp();
  const TContourOutlineRec style{1, TContourOutlinePaintTypes::coup_Opaque, clBlack};
  struct Case {
    bool selected;
    bool withBitmap;
    int rows;       // ink rows in the piece's middle column
    int lastPixel;  // the end pixel (30 + 5, 20 + 7) is painted (1), left (0), either (-1)
  };
  // Unselected with a bitmap: the antialiased line including its end pixel; selected: a canvas line of width 3.
  for (const Case& c : {Case{false, true, 1, 1}, Case{true, true, 3, -1}, Case{false, false, 1, 0}}) {
    QImage image = canvastest::WhiteImage(60, 50);
    {
      QtCanvas canvas(image);
      // Without a bitmap Draw gets a null pointer and has to draw on the canvas alone.
      auto bmp = c.withBitmap ? platform::Bitmap32::Create(canvas) : nullptr;
      OnePiece(c.selected)->Draw(canvas, bmp.get(), TRect{5, 7, 55, 45}, style);
      EXPECT_EQ(canvas.pen().width, c.selected ? 3 : 1);
    }
    SCOPED_TRACE(testing::Message() << "selected " << c.selected << " bitmap " << c.withBitmap);
    // Column 25 is the segment's middle, x = 20, shifted by the rect's left edge of 5.
    EXPECT_EQ(InkRows(image, 25), c.rows);
    EXPECT_EQ(image.pixel(25, 27), qRgb(0, 0, 0));  // shifted by the graph rect's top-left
    // The end pixel is painted only in the antialiased bitmap case; the plain one-pixel canvas
    // line stops before it. The value -1 skips the check for the wide pen.
    if (c.lastPixel >= 0) EXPECT_EQ(image.pixel(30 + 5, 20 + 7) != qRgb(255, 255, 255), c.lastPixel == 1);
    EXPECT_EQ(image.pixel(15, 27), qRgb(0, 0, 0));
  }
}

TEST(MarkerOutlineDraw, InvertingPenDrawsThroughTheCanvas) {
  DejaVuTestApp();
  const TContourOutlineRec style{1, TContourOutlinePaintTypes::coup_Merge, clBlack};
  QImage image = canvastest::FilledImage(60, 50, QColor(200, 100, 50));
  {
    QtCanvas canvas(image);
    auto bmp = platform::Bitmap32::Create(canvas);
    // The pen mode is set before Draw, which has to keep it: a black line in copy mode would leave
    // black pixels instead of inverted ones.
    canvas.setPenMode(platform::PenMode::NotXor);
    OnePiece(false)->Draw(canvas, bmp.get(), TRect{0, 0, 60, 50}, style);
  }
  // Not-xor with black inverts: (55, 155, 205).
  EXPECT_EQ(image.pixel(20, 20), qRgb(55, 155, 205));
  EXPECT_EQ(image.pixel(20, 21), qRgb(200, 100, 50));
}

TEST(MarkerOutlineDraw, ThreeOutlinesOverAField) {
  DejaVuTestApp();
  // A field of two hills on 41 x 31 grid points over 400 x 300 pixels, rendered as grey bands with three marker
  // outlines on top, the middle one selected.
  const int cols = 41, rows = 31;
  TContourMapRec map;
  Alloc_ContourMapRec(map, rows, cols);
  map.Rows = rows;
  map.Cols = cols;
  for (int i = 0; i < cols; ++i) {
    map.x[static_cast<std::size_t>(i)] = i / 4.0;
    map.Xp[static_cast<std::size_t>(i)] = i * 10;
  }
  for (int j = 0; j < rows; ++j) {
    map.y[static_cast<std::size_t>(j)] = j / 4.0;
    // Pixel rows grow downwards while y grows upwards, so j = 0 lies at row 300 and j = 30 at row
    // 0.
    map.Yp[static_cast<std::size_t>(j)] = 300 - j * 10;
  }
  for (int j = 0; j < rows; ++j) {
    for (int i = 0; i < cols; ++i) {
      const double x = map.x[static_cast<std::size_t>(i)], y = map.y[static_cast<std::size_t>(j)];
      // The hills peak near (3.5, 4) and (7, 3). The first lies at pixel (140, 140) of the map,
      // which is (150, 150) in the image after the offset of 10.
      map.z[static_cast<std::size_t>(j)][static_cast<std::size_t>(i)] =
          std::exp(-((x - 3.5) * (x - 3.5) + (y - 4) * (y - 4)) / 4) +
          0.7 * std::exp(-((x - 7) * (x - 7) + (y - 3) * (y - 3)) / 3);
    }
  }
  QImage image = canvastest::WhiteImage(420, 320);
  {
    QtCanvas canvas(image);
    auto bmp = platform::Bitmap32::Create(canvas);
    const TRect gr{10, 10, 410, 310};
    // Background bands in the grey scale.
    TContourColorList scales;
    Fill_BuiltInContourColors(scales);
    // The null pen keeps polygons from getting borders, which would show as lines between
    // neighbouring cells.
    canvas.setPen({clBlack, 0, platform::PenStyle::Null, platform::PenMode::Copy});
    // Levels rise from 0.1 to 0.8, and each later band paints over the earlier ones, so the order
    // matters.
    for (int k = 0; k < 8; ++k) {
      const double level = 0.1 * (k + 1);
      canvas.setBrushColor(scales[3]->Get_Color({0, 1}, 0.25 + 0.09 * k));
      TContourCellPolygon polygon;
      TContourCellRec cell;
      TRect rect;
      for (int j = 0; j + 1 < rows; ++j) {
        for (int i = 0; i + 1 < cols; ++i) {
          const int32_t n = Trace_ContourCell(map, i, j, level, polygon, cell, rect);
          // A result of -1 means the area comes back in rect, a positive one is the number of
          // polygon points, and for anything else nothing is painted. Both shapes are in map
          // pixels and need the graph rect's offset.
          if (n == -1) {
            canvas.fillRect({rect.Left + gr.Left, rect.Top + gr.Top, rect.Right + gr.Left, rect.Bottom + gr.Top});
          } else if (n > 0) {
            std::vector<platform::GdiPoint> pts;
            for (int32_t q = 0; q < n; ++q) pts.push_back({polygon[q].X + gr.Left, polygon[q].Y + gr.Top});
            canvas.polygon(pts);
          }
        }
      }
    }
    canvas.setPenStyle(platform::PenStyle::Solid);
    const std::vector<std::pair<double, bool>> markers = {{0.25, false}, {0.5, true}, {0.75, false}};
    for (const auto& [level, selected] : markers) {
      TContourMarkerOutline outline(0, level, selected);
      outline.Trace_Map(map);
      outline.Draw(canvas, bmp.get(), gr, {1, TContourOutlinePaintTypes::coup_Opaque, 0x000000C0});
    }
  }
  EXPECT_TRUE(canvastest::InkBox(image).isValid());
  EXPECT_TRUE(image.save(ScreenshotFolder() + QStringLiteral("/contour_marker_outlines.png")));
}

}  // namespace marker_outline_draw_test
