/*
 * Paints the toolbar's glyphs and drives a preview and its job from a row of buttons with a scale
 * box among them. A click passes through ButtonClick, which lets a handler refuse it and then
 * calls the job or the preview. The way back is the preview's notification, which reaches Update
 * and enables buttons by page and scale. UpdateButtons places the shown buttons and the box from
 * the stored settings, so setters that affect the layout store their value and call it. Neither
 * preview nor job is owned, and the preview's pointer is cleared when it reports its removal.
 */
#include "PSToolbar.h"

#include <QIcon>
#include <QPainter>
#include <QPainterPath>
#include <QPixmap>
#include <QPointer>
#include <QToolButton>

#include "PSCombo.h"
#include "PSCommon.h"
#include "PSPreview.h"
#include "W_Procs_Window.h"

namespace {

constexpr int kGlyphSize = 16;
// A button's number is also its place in the glyph strip and in kPreviewButtonHints, so the three
// orders must agree. The hints have 13 entries, and a larger count here would read past them.
constexpr int kGlyphCount = 13;
constexpr int kComboGap = 4;

// A sheet of paper with a folded corner.
void GlyphSheet(QPainter& p, const QRectF& r) {
  // Runs clockwise with the top right corner cut off by 3 pixels; the outline takes whatever pen
  // the caller has set.
  QPainterPath path;
  path.moveTo(r.left(), r.top());
  path.lineTo(r.right() - 3, r.top());
  path.lineTo(r.right(), r.top() + 3);
  path.lineTo(r.right(), r.bottom());
  path.lineTo(r.left(), r.bottom());
  path.closeSubpath();
  p.setBrush(Qt::white);
  p.drawPath(path);
}

// Later shapes cover earlier ones, so the outgoing paper is drawn after the body it overlaps. The
// painter is left with the thick green pen, which a caller has to replace before drawing on.
void GlyphPrinter(QPainter& p) {
  p.setBrush(Qt::white);
  p.drawRect(QRectF(4.5, 1.5, 7, 5));  // paper in
  p.setBrush(QColor(150, 150, 150));
  p.drawRoundedRect(QRectF(1.5, 6.5, 13, 6), 1, 1);
  p.setBrush(Qt::white);
  p.drawRect(QRectF(4.5, 10.5, 7, 4));  // paper out
  p.setPen(QPen(QColor(0, 160, 0), 1.5));
  p.drawPoint(QPointF(12.5, 8.5));
}

void GlyphTriangle(QPainter& p, double tipX, bool pointsLeft) {
  const double base = pointsLeft ? tipX + 5 : tipX - 5;
  QPolygonF triangle{QPointF(tipX, 8), QPointF(base, 3), QPointF(base, 13)};
  p.setBrush(QColor(30, 30, 140));
  p.drawPolygon(triangle);
}

void GlyphMagnifier(QPainter& p, bool plus) {
  p.setBrush(Qt::white);
  p.drawEllipse(QRectF(1.5, 1.5, 9, 9));
  p.setPen(QPen(QColor(90, 60, 20), 2.5, Qt::SolidLine, Qt::RoundCap));
  p.drawLine(QPointF(9.5, 9.5), QPointF(14, 14));
  p.setPen(QPen(Qt::black, 1.5));
  p.drawLine(QPointF(3.5, 6), QPointF(8.5, 6));
  // Crosses the minus stroke at (6, 6), the center of the lens.
  if (plus) p.drawLine(QPointF(6, 3.5), QPointF(6, 8.5));
}

void DrawGlyph(QPainter& p, int index) {
  // Every glyph starts with a thin black pen; the cases below change it only where they need
  // another.
  p.setPen(QPen(Qt::black, 1));
  switch (index) {
    case btnPrint:
      GlyphPrinter(p);
      break;
    case btnPrintDialog:
      GlyphPrinter(p);
      p.setPen(QPen(Qt::black, 1));
      p.setBrush(QColor(255, 240, 150));
      p.drawRect(QRectF(9.5, 0.5, 6, 5));
      break;
    case btnPrinterSetupDialog: {
      GlyphSheet(p, QRectF(2.5, 1.5, 10, 13));
      p.setPen(QPen(QColor(120, 120, 120), 1));
      // Draws four text lines, at y 4.5, 7, 9.5 and 12.
      for (double y = 4.5; y < 13; y += 2.5) p.drawLine(QPointF(4.5, y), QPointF(10.5, y));
      p.setPen(QPen(QColor(30, 30, 140), 2));
      p.drawLine(QPointF(9, 14), QPointF(15, 8));
      break;
    }
    case btnFirstPage:
      // The bar ends at x 5, one pixel before the tip at 6; the last page glyph mirrors this
      // around x 8.
      p.fillRect(QRectF(3, 3, 2, 10), QColor(30, 30, 140));
      GlyphTriangle(p, 6, true);
      break;
    case btnPrevPage:
      GlyphTriangle(p, 5, true);
      break;
    case btnNextPage:
      GlyphTriangle(p, 11, false);
      break;
    case btnLastPage:
      GlyphTriangle(p, 10, false);
      p.fillRect(QRectF(11, 3, 2, 10), QColor(30, 30, 140));
      break;
    case btnWholePage:
      GlyphSheet(p, QRectF(3.5, 1.5, 9, 13));
      p.fillRect(QRectF(5, 3, 6, 10), QColor(170, 190, 230));
      break;
    case btnPageWidth: {
      GlyphSheet(p, QRectF(1.5, 1.5, 13, 13));
      p.setPen(QPen(QColor(30, 30, 140), 1.5));
      p.drawLine(QPointF(3.5, 8), QPointF(12.5, 8));
      p.drawLine(QPointF(3.5, 8), QPointF(5.5, 6));
      p.drawLine(QPointF(3.5, 8), QPointF(5.5, 10));
      p.drawLine(QPointF(12.5, 8), QPointF(10.5, 6));
      p.drawLine(QPointF(12.5, 8), QPointF(10.5, 10));
      break;
    }
    case btnZoomOut:
      GlyphMagnifier(p, false);
      break;
    case btnZoomIn:
      GlyphMagnifier(p, true);
      break;
    case btnRefresh: {
      p.setPen(QPen(QColor(0, 130, 0), 2));
      p.setBrush(Qt::NoBrush);
      // Qt counts arc angles in sixteenths of a degree, counterclockwise: the arc starts at 30
      // degrees, spans 280 and leaves 80 open.
      p.drawArc(QRectF(2.5, 2.5, 11, 11), 30 * 16, 280 * 16);
      p.setPen(Qt::NoPen);
      p.setBrush(QColor(0, 130, 0));
      p.drawPolygon(QPolygonF{QPointF(9.5, 0.5), QPointF(14.5, 3.5), QPointF(9.5, 7)});
      break;
    }
    case btnClose:
      p.setPen(QPen(QColor(170, 20, 20), 2.5, Qt::SolidLine, Qt::RoundCap));
      p.drawLine(QPointF(3.5, 3.5), QPointF(12.5, 12.5));
      p.drawLine(QPointF(12.5, 3.5), QPointF(3.5, 12.5));
      break;
    default:
      break;
  }
}

// A null image, such as a user glyph that was not set, gives an empty icon instead of a conversion
// from a null picture.
QIcon ToolbarIcon(const QImage& glyph) { return glyph.isNull() ? QIcon() : QIcon(QPixmap::fromImage(glyph)); }

}  // namespace

QImage PreviewToolbarGlyphs() {
  QImage strip(kGlyphSize * kGlyphCount, kGlyphSize, QImage::Format_ARGB32_Premultiplied);
  strip.fill(Qt::transparent);
  QPainter painter(&strip);
  painter.setRenderHint(QPainter::Antialiasing);
  // Each glyph draws in its own coordinates from 0 to 16; number 3 lands at x 48 of the 208 pixel
  // strip. The clip keeps strokes out of the neighboring cell, and the restore keeps the shifts
  // from adding up.
  for (int k = 0; k < kGlyphCount; ++k) {
    painter.save();
    painter.translate(k * kGlyphSize, 0);
    painter.setClipRect(0, 0, kGlyphSize, kGlyphSize);
    DrawGlyph(painter, k);
    painter.restore();
  }
  return strip;
}

TCustomPreviewToolbar::TCustomPreviewToolbar(QWidget* Parent) : QFrame(Parent) {
  setObjectName(QStringLiteral("PreviewToolbar"));
  setFrameShape(QFrame::NoFrame);
  setFixedHeight(kToolbarHeight);
  FBitmaps = PreviewToolbarGlyphs();
  for (int k = 0; k < kToolbarButtonCount; ++k) {
    auto* button = new QToolButton(this);
    const auto kind = static_cast<TButtonKind>(k);
    button->setObjectName(
        QString::fromLatin1(EnumMemberName(kind).data(), static_cast<qsizetype>(EnumMemberName(kind).size())));
    // The x position is provisional; UpdateButtons sets the real one.
    button->setGeometry(0, 1, kToolbarButtonSize, kToolbarButtonSize);
    button->setIconSize(QSize(kGlyphSize, kGlyphSize));
    button->setProperty("tag", k);
    // Kinds beyond the strip get neither icon nor hint here; the user button receives its own
    // through the setters.
    if (k < kGlyphCount) {
      button->setIcon(ToolbarIcon(FBitmaps.copy(k * kGlyphSize, 0, kGlyphSize, kGlyphSize)));
      button->setToolTip(QString::fromLatin1(kPreviewButtonHints[static_cast<size_t>(k)]));
    }
    button->setAutoRaise(FFlat);
    connect(button, &QToolButton::clicked, this, [this, kind] {
      // Stops a failed action, such as printing, from throwing through Qt's signal delivery.
      try {
        ButtonClick(kind);
      } catch (const std::exception& error) {
        Show_ErrorMsg(error.what());
      }
    });
    FButtonsArray[static_cast<size_t>(k)] = button;
    // The scale box comes right after the button it sits before, so that the tab order follows the layout.
    if (kind == FScaleBoxPos) {
      FScaleCombo = new TPreviewComboBox(this);
      FScaleCombo->setToolTip(QString::fromLatin1(kScaleBoxHint));
    }
  }
  // Needs the complete button array and the scale box, so it can only run after the loop.
  UpdateButtons();
}

// The buttons and the scale box are child widgets that Qt deletes with the toolbar, so only the
// registration with the preview has to be undone.
TCustomPreviewToolbar::~TCustomPreviewToolbar() {
  if (FPreview != nullptr) FPreview->DeleteControlNotification(this);
}

void TCustomPreviewToolbar::SetPreview(TCustomPreview* Value) {
  if (FPreview != nullptr) FPreview->DeleteControlNotification(this);
  FPreview = Value;
  if (FPreview != nullptr) FPreview->AddControlNotification(this);
  // The scale box keeps its own link to the preview and must be moved along with the toolbar's;
  // null detaches both.
  FScaleCombo->SetPreview(Value);
  Update();
}

// Only forgets the pointer, as the preview is already being destroyed and must not be called.
void TCustomPreviewToolbar::SourceRemoved(const QObject* Source) {
  if (Source == FPreview) FPreview = nullptr;
}

void TCustomPreviewToolbar::SetButtons(TButtons Value) {
  FButtons = Value;
  UpdateButtons();
}

void TCustomPreviewToolbar::SetFlat(bool Value) {
  FFlat = Value;
  for (QToolButton* button : FButtonsArray) button->setAutoRaise(Value);
}

void TCustomPreviewToolbar::SetScaleBox(bool Value) {
  FScaleBox = Value;
  UpdateButtons();
}

void TCustomPreviewToolbar::SetScaleBoxPos(TButtonKind Value) {
  FScaleBoxPos = Value;
  UpdateButtons();
}

void TCustomPreviewToolbar::SetUserButtonEnabled(bool Value) {
  // Stored as well as applied, because UpdateButtons sets the state again from the field.
  FUserButtonEnabled = Value;
  Button(btnUser)->setEnabled(Value);
}

void TCustomPreviewToolbar::SetUserButtonGlyph(const QImage& Value) {
  FUserButtonGlyph = Value;
  UpdateButtons();
}

void TCustomPreviewToolbar::SetUserButtonHint(const std::string& Value) {
  FUserButtonHint = Value;
  Button(btnUser)->setToolTip(QString::fromStdString(Value));
}

// Goes through the kinds in order and gives each shown button the next free place, so hidden ones
// leave no hole. With three buttons shown before the box and a button size B, the box stands at 3B
// + 3 and the next button at 3B + 1 + box width + 4.
void TCustomPreviewToolbar::UpdateButtons() {
  int visible = 0;
  int shift = 0;
  int comboX = 0;
  bool comboPlaced = false;
  for (int k = 0; k < kToolbarButtonCount; ++k) {
    const auto kind = static_cast<TButtonKind>(k);
    // Tested before the button's own visibility, so the box keeps its place even when the button
    // it precedes is hidden.
    if (FScaleBox && kind == FScaleBoxPos) {
      comboX = kToolbarButtonSize * visible + 1 + 2;
      shift = FScaleCombo->width() + kComboGap;
      comboPlaced = true;
    }
    QToolButton* button = Button(kind);
    const bool shown = FButtons.Contains(kind);
    if (shown) {
      button->move(kToolbarButtonSize * visible + 1 + shift, 1);
      ++visible;
    }
    button->setVisible(shown);
  }
  // No kind matched the position, so the box goes behind the last shown button.
  if (FScaleBox && !comboPlaced) comboX = kToolbarButtonSize * visible + 1 + 2;
  FScaleCombo->move(comboX, (kToolbarHeight - FScaleCombo->height()) / 2);
  FScaleCombo->setVisible(FScaleBox);
  Button(btnUser)->setIcon(ToolbarIcon(FUserButtonGlyph));
  Button(btnUser)->setEnabled(FUserButtonEnabled);
  EnableButtons();
}

void TCustomPreviewToolbar::EnableButtons() {
  // Without a usable job the buttons keep their present state, and a click on one that needs a job
  // is dropped in ButtonClick.
  if (FPreview == nullptr || FPreview->PrintJob() == nullptr || !FPreview->PrintJob()->PrinterOK()) return;
  const int32_t page = FPreview->PageIndex();
  const int32_t count = FPreview->PrintJob()->PageCount();
  const int32_t scale = FPreview->ViewScale();
  // Page 1 of 3 disables first and previous and leaves next and last enabled.
  Button(btnFirstPage)->setEnabled(page > 1);
  Button(btnPrevPage)->setEnabled(page > 1);
  Button(btnNextPage)->setEnabled(page < count);
  Button(btnLastPage)->setEnabled(page < count);
  // A fitted scale can be below the minimum; zooming out is then off too, matching ZoomOut, which
  // finds no smaller step.
  Button(btnZoomOut)->setEnabled(scale > kMinViewScale);
  Button(btnZoomIn)->setEnabled(scale < kMaxViewScale);
  FScaleCombo->setEnabled(true);
}

// Called by the preview after its layout, so the page index and the scale read here are already
// the new ones.
void TCustomPreviewToolbar::Update() {
  EnableButtons();
  if (FOnUpdate) FOnUpdate(this);
}

void TCustomPreviewToolbar::ButtonClick(TButtonKind Button) {
  bool allow = true;
  // The handler can clear allow to suppress the built-in action; without a handler the action goes
  // ahead.
  if (FOnButtonClick) FOnButtonClick(this, Button, allow);
  const QPointer<TCustomPreviewToolbar> self(this);  // closing the form may delete the toolbar
  if (allow) {
    TCustomPrintJob* job = FPreview != nullptr ? FPreview->PrintJob() : nullptr;
    switch (Button) {
      case btnClose:
        // A toolbar without a parent is its own window, and the button must not close that.
        if (QWidget* form = window(); form != this) form->close();
        break;
      case btnUser:
        if (FOnUserButtonClick) FOnUserButtonClick(this);
        break;
      default:
        // The remaining actions need a job. A job also implies a preview, so the cases below use
        // FPreview without a test. Close and the user button are handled above and work without
        // either.
        if (job == nullptr) break;
        switch (Button) {
          case btnPrint:
            job->Print();
            break;
          case btnPrintDialog:
            job->PrintDialog();
            break;
          case btnPrinterSetupDialog:
            job->PrinterSetupDialog();
            break;
          case btnFirstPage:
            FPreview->SetPageIndex(1);
            break;
          case btnPrevPage:
            // May ask for page 0, or below for one past the last; SetPageIndex limits the value.
            FPreview->SetPageIndex(FPreview->PageIndex() - 1);
            break;
          case btnNextPage:
            FPreview->SetPageIndex(FPreview->PageIndex() + 1);
            break;
          case btnLastPage:
            FPreview->SetPageIndex(job->PageCount());
            break;
          case btnWholePage:
            FPreview->SetViewMode(vmWholePage);
            break;
          case btnPageWidth:
            FPreview->SetViewMode(vmPageWidth);
            break;
          case btnZoomOut:
            FPreview->ZoomOut();
            break;
          case btnZoomIn:
            FPreview->ZoomIn();
            break;
          case btnRefresh:
            // Starts at the job rather than the preview, which takes part as one of the job's
            // registered followers.
            job->Update();
            break;
          default:
            break;
        }
        break;
    }
  }
  // The guard is null if the action deleted the toolbar, and no member may be touched then.
  // Otherwise the states are brought up to date even if the action sent no notification.
  if (self) EnableButtons();
}
