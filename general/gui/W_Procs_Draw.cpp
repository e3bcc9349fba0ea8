#include "W_Procs_Draw.h"

#include <QFontMetrics>
#include <QPaintEngine>

#include <algorithm>
#include <vector>

#include "SystemPalette.h"
#include "W_Procs_Geometry.h"

namespace {

QString ToQ(const std::string& s) { return QString::fromStdString(s); }

// The rectangle of R extended by one pixel to the right and bottom, as the outline shapes take it.
QRect ExtendedRect(const TRect& R) { return QRect(R.Left, R.Top, R.Right - R.Left, R.Bottom - R.Top); }

bool IsRaster(QPainter& canvas) {
  const QPaintEngine* engine = canvas.paintEngine();
  return engine != nullptr && engine->type() == QPaintEngine::Raster;
}

void DrawShape(QPainter& canvas, const TRect& R, TRectStyleTypes shape) {
  const QRect r = ExtendedRect(R);
  const int w = r.width() + 1;
  const int h = r.height() + 1;
  switch (shape) {
    case rst_Rounded: {
      const int corner = std::min(w, h) / 10;
      canvas.drawRoundedRect(r, corner / 2.0, corner / 2.0);
      break;
    }
    case rst_Ellipse:
      canvas.drawEllipse(r);
      break;
    case rst_Circle: {
      const int d = (w + h) / 2;
      canvas.drawEllipse(QRect(R.Left, R.Top, d - 1, d - 1));
      break;
    }
    case rst_Rectangle:
    default:
      canvas.drawRect(r);
      break;
  }
}

// Text drawn with its top-left corner at (x, y).
void TextOutTop(QPainter& canvas, int x, int y, const QString& text) {
  canvas.drawText(QPoint(x, y + QFontMetrics(canvas.font()).ascent()), text);
}

}  // namespace

void Draw_FrameShape(QPainter& Canvas, const TRect& R, TRectStyleTypes Shape) {
  Canvas.save();
  Canvas.setBrush(Qt::NoBrush);
  DrawShape(Canvas, R, Shape);
  Canvas.restore();
}

void Fill_FrameShape(QPainter& Canvas, TColor Color, const TRect& R, TRectStyleTypes Shape) {
  Canvas.save();
  Canvas.setPen(Qt::NoPen);
  Canvas.setBrush(platform::ColorToQColor(Color));
  if (Shape == rst_Rectangle) {
    Canvas.fillRect(QRect(R.Left, R.Top, R.Right - R.Left + 1, R.Bottom - R.Top + 1), platform::ColorToQColor(Color));
  } else {
    // Without a pen Qt fills one pixel less to the right and bottom; the extended rectangle makes up for it.
    TRect extended = R;
    ++extended.Right;
    ++extended.Bottom;
    DrawShape(Canvas, extended, Shape);
  }
  Canvas.restore();
}

void Draw_LineXY(QPainter& Canvas, int32_t X1, int32_t Y1, int32_t X2, int32_t Y2) {
  const int dx = X2 - X1;
  const int dy = Y2 - Y1;
  const int steps = std::max(std::abs(dx), std::abs(dy));
  if (steps == 0) return;
  // Stop one step short along the major axis: the Windows canvas leaves the end pixel unpainted.
  const double f = static_cast<double>(steps - 1) / steps;
  Canvas.drawLine(QPointF(X1, Y1), QPointF(X1 + dx * f, Y1 + dy * f));
}

void Draw_LinePts(QPainter& Canvas, const TPoint& P1, const TPoint& P2) { Draw_LineXY(Canvas, P1.X, P1.Y, P2.X, P2.Y); }

void Calc_TextRect(QPainter& Canvas, const std::string& Text, TRect& R) {
  const QFontMetrics fm(Canvas.font());
  R.Right = R.Left + fm.horizontalAdvance(ToQ(Text));
  R.Bottom = R.Top + fm.ascent() + fm.descent();
}

void Draw_TextEllipsis(QPainter& Canvas, const TRect& R, const std::string& Text) {
  const QFontMetrics fm(Canvas.font());
  const QRect r(R.Left, R.Top, R.Right - R.Left, R.Bottom - R.Top);
  const QString shown = fm.elidedText(ToQ(Text), Qt::ElideRight, r.width());
  Canvas.drawText(r, Qt::AlignLeft | Qt::AlignTop | Qt::TextSingleLine, shown);
}

void Draw_RotatedText(QPainter& Canvas, int32_t X, int32_t Y, const std::string& Text, int32_t Direction) {
  const QFont base = Canvas.font();
  QFont font(base.family());
  if (base.pixelSize() > 0) {
    font.setPixelSize(base.pixelSize());
  } else {
    font.setPointSizeF(base.pointSizeF());
  }
  font.setWeight(base.bold() ? QFont::Bold : QFont::Normal);
  font.setItalic(base.italic());
  font.setUnderline(base.underline());
  Canvas.save();
  Canvas.setFont(font);
  const QString text = ToQ(Text);
  const QFontMetrics fm(font);
  Canvas.translate(X, Y);
  if (Direction == 0) {
    Canvas.rotate(-90);
  } else if (Direction == 1) {
    Canvas.rotate(90);
  }
  Canvas.drawText(QPoint(-fm.horizontalAdvance(text) / 2, fm.ascent()), text);
  Canvas.restore();
}

void Draw_TextPair(
    QPainter& Canvas, int32_t X1, int32_t X2, int32_t Y, const std::string& Text1, const std::string& Text2) {
  TextOutTop(Canvas, X1, Y, ToQ(Text1));
  TextOutTop(Canvas, X2, Y, ToQ(Text2));
}

void TextOut_Tabbed(QPainter& Canvas, int32_t X, int32_t Y, const std::string& Text, int32_t TabChars) {
  const QFontMetrics fm(Canvas.font());
  const int tab = std::max(TabChars, 1) * std::max(fm.averageCharWidth(), 1);
  const QStringList parts = ToQ(Text).split(QLatin1Char('\t'));
  int x = X;
  for (int i = 0; i < parts.size(); ++i) {
    if (i > 0) x = X + ((x - X) / tab + 1) * tab;
    TextOutTop(Canvas, x, Y, parts[i]);
    x += fm.horizontalAdvance(parts[i]);
  }
}

int32_t Get_TextLineHeight(QPainter& Canvas, int32_t Percent) {
  const QFontMetrics fm(Canvas.font());
  const int h = fm.ascent() + fm.descent();
  if (Percent > 0) return static_cast<int32_t>(Round_HalfEven((Percent * 0.01 + 1.0) * h));
  return h;
}

void Draw_SizeHandles(QPainter& Canvas, const TRect& R, int32_t Size, TColor Color) {
  const QColor color = platform::ColorToQColor(Color);
  for (int h = grh_TopLeft; h <= grh_LeftCenter; ++h) {
    const TPoint c = Get_SizeHandlePoint(R, static_cast<TRectHandleTypes>(h));
    const TRect sq = Get_SquareRectAt(Size, c.X, c.Y);
    Canvas.fillRect(QRect(sq.Left, sq.Top, sq.Right - sq.Left, sq.Bottom - sq.Top), color);
  }
  Canvas.setBrush(QBrush(color, Qt::SolidPattern));
}

void Draw_FocusFrame(QPainter& Canvas, const TRect& R, TColor Color) {
  TRect r;
  if (!Normalize_Rect(R, r)) return;
  if (IsRaster(Canvas)) {
    // A dotted frame on every other pixel of the rectangle's border, xor-ed with white: drawing it again
    // restores each pixel exactly.
    std::vector<QPoint> dots;
    const int right = r.Right - 1;
    const int bottom = r.Bottom - 1;
    auto add = [&](int x, int y) {
      if (((x + y) & 1) == 0) dots.emplace_back(x, y);
    };
    for (int x = r.Left; x <= right; ++x) {
      add(x, r.Top);
      if (bottom != r.Top) add(x, bottom);
    }
    for (int y = r.Top + 1; y < bottom; ++y) {
      add(r.Left, y);
      if (right != r.Left) add(right, y);
    }
    Canvas.save();
    Canvas.setRenderHint(QPainter::Antialiasing, false);
    Canvas.setCompositionMode(QPainter::RasterOp_SourceXorDestination);
    Canvas.setPen(QPen(Qt::white, 0));
    Canvas.drawPoints(dots.data(), static_cast<int>(dots.size()));
    Canvas.restore();
  }
  QPen pen(platform::ColorToQColor(Color), 0, Qt::SolidLine);
  Canvas.setPen(pen);
  QBrush brush = Canvas.brush();
  brush.setStyle(Qt::SolidPattern);
  Canvas.setBrush(brush);
}

void Invert_RectPixels(QPainter& Canvas, const TRect& R) {
  TRect r;
  if (!Normalize_Rect(R, r) || !IsRaster(Canvas)) return;
  Canvas.save();
  Canvas.setRenderHint(QPainter::Antialiasing, false);
  Canvas.setCompositionMode(QPainter::RasterOp_NotDestination);
  Canvas.fillRect(QRect(r.Left, r.Top, r.Right - r.Left, r.Bottom - r.Top), Qt::black);
  Canvas.restore();
}
