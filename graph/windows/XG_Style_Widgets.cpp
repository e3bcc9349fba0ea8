/*
 * Implements a colour button with a popup palette and a font name box that shows names exactly as
 * stored. In the button each change of colour, default or ambiguity ends in Update_Face, which
 * picks one of three faces. A click builds a new popup; its entries lead to Choose, which sets the
 * colour, closes the popup and reports the change. The popup is a top-level widget that deletes
 * itself after closing, so it is followed through a guarded pointer and counts as open only while
 * visible. The font box blocks its own signals while code sets the name.
 */
#include "XG_Style_Widgets.h"

#include <QColorDialog>
#include <QFontDatabase>
#include <QGridLayout>
#include <QLineEdit>
#include <QPainter>
#include <QPixmap>
#include <QPushButton>
#include <QVBoxLayout>

#include "SystemPalette.h"

namespace xg_style_widgets {

// The 40 palette colours in 8 columns make 5 full rows.
constexpr int32_t kPaletteColumns = 8;
constexpr int32_t kSwatchSize = 18;

// ColorToRGB comes first so that a system colour is shown by its actual red, green and blue.
// RgbToColor(255, 102, 0) gives "#FF6600"; the padding to two digits keeps the zero channel as
// "00".
QString HexText(TColor aColor) {
  const TColor rgb = ColorToRGB(aColor);
  return QStringLiteral("#%1%2%3")
      .arg(ColorRed(rgb), 2, 16, QLatin1Char('0'))
      .arg(ColorGreen(rgb), 2, 16, QLatin1Char('0'))
      .arg(ColorBlue(rgb), 2, 16, QLatin1Char('0'))
      .toUpper();
}

QPixmap Swatch(TColor aColor, int32_t aSize) {
  QPixmap pixmap(aSize, aSize);
  pixmap.fill(Qt::transparent);
  QPainter painter(&pixmap);
  painter.setPen(QColor(Qt::black));
  if (aColor == clNone || aColor == clDefault) {
    // No colour: a white square crossed out.
    painter.setBrush(QColor(Qt::white));
    // A one-pixel outline reaches one pixel past the given width and height, hence the minus one:
    // at size 14 the frame covers pixels 0 to 13, the whole pixmap.
    painter.drawRect(0, 0, aSize - 1, aSize - 1);
    painter.drawLine(0, aSize - 1, aSize - 1, 0);
  } else {
    painter.setBrush(platform::ColorToQColor(aColor));
    painter.drawRect(0, 0, aSize - 1, aSize - 1);
  }
  return pixmap;
}

}  // namespace xg_style_widgets

namespace sw = xg_style_widgets;

// ---------------------------------------------------------------------------------------------------------------
// ColorEditButton

const std::array<TColor, ColorEditButton::kPaletteCount>& ColorEditButton::PaletteColors() {
  // The position in the array fixes both the grid cell and the object name of the swatch. Entry
  // 10, for example, is "Swatch10" in row 1, column 2, and has the colour (128, 128, 0).
  static const std::array<TColor, kPaletteCount> colors{
      RgbToColor(0, 0, 0),       RgbToColor(153, 51, 0),    RgbToColor(51, 51, 0),     RgbToColor(0, 51, 0),
      RgbToColor(0, 51, 102),    RgbToColor(0, 0, 128),     RgbToColor(51, 51, 153),   RgbToColor(51, 51, 51),
      RgbToColor(128, 0, 0),     RgbToColor(255, 102, 0),   RgbToColor(128, 128, 0),   RgbToColor(0, 128, 0),
      RgbToColor(0, 128, 128),   RgbToColor(0, 0, 255),     RgbToColor(102, 102, 153), RgbToColor(128, 128, 128),
      RgbToColor(255, 0, 0),     RgbToColor(255, 153, 0),   RgbToColor(153, 204, 0),   RgbToColor(51, 153, 102),
      RgbToColor(51, 204, 204),  RgbToColor(51, 102, 255),  RgbToColor(128, 0, 128),   RgbToColor(153, 153, 153),
      RgbToColor(255, 0, 255),   RgbToColor(255, 204, 0),   RgbToColor(255, 255, 0),   RgbToColor(0, 255, 0),
      RgbToColor(0, 255, 255),   RgbToColor(0, 204, 255),   RgbToColor(153, 51, 102),  RgbToColor(192, 192, 192),
      RgbToColor(255, 153, 204), RgbToColor(255, 204, 153), RgbToColor(255, 255, 153), RgbToColor(204, 255, 204),
      RgbToColor(204, 255, 255), RgbToColor(153, 204, 255), RgbToColor(204, 153, 255), RgbToColor(255, 255, 255),
  };
  return colors;
}

ColorEditButton::ColorEditButton(QWidget* parent) : QToolButton(parent) {
  setToolButtonStyle(Qt::ToolButtonTextBesideIcon);
  setMinimumSize(110, 24);
  setSizePolicy(QSizePolicy::Preferred, QSizePolicy::Fixed);
  connect(this, &QToolButton::clicked, this, [this] { Open_Palette(); });
  Update_Face();
}

// The popup is disconnected before it is deleted; otherwise its destroyed signal would make a
// button that is already being torn down emit ClosedUp.
ColorEditButton::~ColorEditButton() {
  if (FPopup != nullptr) {
    QFrame* popup = FPopup;
    popup->disconnect(this);
    delete popup;
  }
}

void ColorEditButton::SetColor(TColor aColor) {
  FColor = aColor;
  FAmbiguous = false;
  Update_Face();
}

void ColorEditButton::SetDefault(const QString& aCaption, TColor aDefaultColor) {
  FDefaultCaption = aCaption;
  FDefaultColor = aDefaultColor;
  Update_Face();
}

// The stored values are compared, not the resolved colours: a system colour as default is not
// matched by a plain RGB value that looks the same.
bool ColorEditButton::IsDefault() const { return !FAmbiguous && !FDefaultCaption.isEmpty() && FColor == FDefaultColor; }

// Turning the state off by this call brings back the face of the colour still held in FColor.
void ColorEditButton::SetAmbiguous(bool aValue) {
  FAmbiguous = aValue;
  Update_Face();
}

void ColorEditButton::Update_Face() {
  // Ambiguity is tested first, so the kept colour is not shown as if it applied to all objects.
  if (FAmbiguous) {
    setIcon(QIcon());
    setText(QStringLiteral("Ambiguous"));
  } else if (IsDefault()) {
    setIcon(QIcon());
    setText(FDefaultCaption);
  } else {
    setIcon(QIcon(sw::Swatch(FColor, 14)));
    setIconSize(QSize(14, 14));
    setText(sw::HexText(FColor));
  }
}

QWidget* ColorEditButton::Open_Palette() {
  if (FPopup != nullptr) {
    // A popup closed but not yet deleted goes now.
    FPopup->disconnect(this);
    delete FPopup;
  }
  // No Qt parent: the popup's lifetime is its own (it deletes itself when closed) and the button's destructor
  // frees one that is still there, so it never outlives the button.
  auto* popup = new QFrame(nullptr, Qt::Popup);
  popup->setAttribute(Qt::WA_DeleteOnClose);
  popup->setFrameShape(QFrame::StyledPanel);
  auto* layout = new QVBoxLayout(popup);
  layout->setContentsMargins(4, 4, 4, 4);
  layout->setSpacing(4);
  if (!FDefaultCaption.isEmpty()) {
    auto* def = new QPushButton(FDefaultCaption, popup);
    def->setObjectName(QStringLiteral("DefaultButton"));
    def->setAutoDefault(false);
    connect(def, &QPushButton::clicked, this, [this] { Choose(FDefaultColor); });
    layout->addWidget(def);
  }
  auto* grid = new QGridLayout;
  grid->setSpacing(2);
  const auto& colors = PaletteColors();
  for (int32_t i = 0; i < kPaletteCount; ++i) {
    auto* b = new QToolButton(popup);
    b->setObjectName(QStringLiteral("Swatch%1").arg(i));
    b->setAutoRaise(true);
    b->setIcon(QIcon(sw::Swatch(colors[static_cast<std::size_t>(i)], sw::kSwatchSize)));
    b->setIconSize(QSize(sw::kSwatchSize, sw::kSwatchSize));
    b->setToolTip(sw::HexText(colors[static_cast<std::size_t>(i)]));
    b->setCheckable(true);
    // While the button is ambiguous no swatch is marked, even if the kept colour is in the
    // palette.
    b->setChecked(!FAmbiguous && colors[static_cast<std::size_t>(i)] == FColor);
    // The handler captures a copy of the colour, since it runs long after the loop variable is
    // gone.
    const TColor c = colors[static_cast<std::size_t>(i)];
    connect(b, &QToolButton::clicked, this, [this, c] { Choose(c); });
    grid->addWidget(b, i / sw::kPaletteColumns, i % sw::kPaletteColumns);
  }
  layout->addLayout(grid);
  auto* more = new QPushButton(QStringLiteral("More colors..."), popup);
  more->setObjectName(QStringLiteral("MoreButton"));
  more->setAutoDefault(false);
  connect(more, &QPushButton::clicked, this, [this] {
    // The popup is closed before the modal dialog opens, so it does not stay in front of it.
    Close_Palette();
    Open_ColorDialog();
  });
  layout->addWidget(more);
  // ClosedUp hangs on the popup's destruction, not on its hiding, so it also comes when the user
  // clicks elsewhere. After a palette choice it follows Changed, because the deletion is deferred.
  connect(popup, &QObject::destroyed, this, [this] { emit ClosedUp(); });
  FPopup = popup;
  popup->adjustSize();
  popup->move(mapToGlobal(QPoint(0, height())));
  popup->show();
  return popup;
}

// Swatches are found by object name, so an index outside the palette gives nullptr.
QToolButton* ColorEditButton::PaletteButton(int32_t i) const {
  if (Palette() == nullptr) return nullptr;
  return FPopup->findChild<QToolButton*>(QStringLiteral("Swatch%1").arg(i));
}

QPushButton* ColorEditButton::DefaultButton() const {
  if (Palette() == nullptr) return nullptr;
  return FPopup->findChild<QPushButton*>(QStringLiteral("DefaultButton"));
}

QPushButton* ColorEditButton::MoreButton() const {
  if (Palette() == nullptr) return nullptr;
  return FPopup->findChild<QPushButton*>(QStringLiteral("MoreButton"));
}

// close() defers the deletion, so a popup button whose click led here stays alive until its
// handler returns.
void ColorEditButton::Close_Palette() {
  // The popup deletes itself once closed; FPopup follows it until then.
  if (FPopup != nullptr && FPopup->isVisible()) FPopup->close();
}

// Changed is emitted even when the chosen colour equals the old one. From the colour dialog the
// popup is already closed, and Close_Palette then does nothing.
void ColorEditButton::Choose(TColor aColor) {
  SetColor(aColor);
  Close_Palette();
  emit Changed(aColor);
}

void ColorEditButton::Open_ColorDialog() {
  // clNone and clDefault are no real colours the dialog could start from, so it starts on white;
  // FColor itself changes only on OK.
  const TColor start = FColor == clNone || FColor == clDefault ? clWhite : FColor;
  QColorDialog dialog(platform::ColorToQColor(start), this);
  dialog.setOption(QColorDialog::DontUseNativeDialog);
  dialog.setWindowTitle(QStringLiteral("Color"));
  const bool ok = dialog.exec() == QDialog::Accepted;
  if (ok) {
    Choose(platform::QColorToColor(dialog.currentColor()));
  } else {
    emit ClosedUp();
  }
}

// ---------------------------------------------------------------------------------------------------------------
// FontNameCombo

FontNameCombo::FontNameCombo(QWidget* parent) : QFontComboBox(parent) {
  setFontFilters(QFontComboBox::ScalableFonts);
  // Families without Latin letters (symbol fonts among them) are of no use as a text font.
  setWritingSystem(QFontDatabase::Latin);
  // The box must be editable to show a name that is not in the list; NoInsert keeps typed names
  // from being added to it.
  setEditable(true);
  setInsertPolicy(QComboBox::NoInsert);
  setMinimumWidth(180);
}

void FontNameCombo::SetFontName(const std::string& aName) {
  const QSignalBlocker blocker(this);
  const QString name = QString::fromStdString(aName).trimmed();
  // The match ignores case and a hit shows the list's spelling, so "arial" becomes "Arial" when
  // that family is listed. An empty name gives -1.
  const int index = name.isEmpty() ? -1 : findText(name, Qt::MatchFixedString);
  // The index is set before the text, because changing the index rewrites the edit text.
  setCurrentIndex(index);
  // Never the substitute QFontComboBox would pick: the stored name stays what is shown.
  setEditText(index >= 0 ? itemText(index) : name);
}

// Reads the edit text rather than the selected entry, so a typed name counts without being in the
// list.
std::string FontNameCombo::FontName() const { return currentText().trimmed().toStdString(); }

bool FontNameCombo::HasFamily(const std::string& aName) const {
  const QString name = QString::fromStdString(aName).trimmed();
  return !name.isEmpty() && findText(name, Qt::MatchFixedString) >= 0;
}
