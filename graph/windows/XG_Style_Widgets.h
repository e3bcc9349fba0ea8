#pragma once

// Two small controls of the style dialogs and the item dialogs of this folder.
//
// ColorEditButton: a button that shows a colour (a swatch and its hex text) and opens a palette popup when
// clicked.  The popup offers 40 fixed colours, a default entry when the button has a default caption (for example
// "As graph") and "More colors...", which opens the colour dialog.  The button can stand for several objects with
// different colours ("Ambiguous").  Colours stay TColor values throughout; the default colour may be any stored
// value (clNone, clDefault, a system colour).  Changed is emitted only for a choice of the user, never when the
// colour is set by code; ClosedUp follows every closing of the popup, also without a choice.
//
// FontNameCombo: the scalable font families of the system (families for symbols only are left out) in a list
// whose text is the stored name.  A name that is not installed is shown and read back as it is, never replaced
// by the family fontconfig would substitute.  GUI thread only.

#include <QFontComboBox>
#include <QFrame>
#include <QPointer>
#include <QToolButton>

#include <array>
#include <cstdint>
#include <string>

#include "ColorCodec.h"

class QPushButton;

class ColorEditButton : public QToolButton {
  Q_OBJECT

 public:
  // The fixed colours of the palette, row by row (8 columns).
  static constexpr int32_t kPaletteCount = 40;
  static const std::array<TColor, kPaletteCount>& PaletteColors();

  explicit ColorEditButton(QWidget* parent = nullptr);
  // An open popup goes first, without its closed-up signal.
  ~ColorEditButton() override;

  TColor Color() const { return FColor; }
  // Sets the colour shown and ends the ambiguous state; emits nothing.
  void SetColor(TColor aColor);

  // The default entry: with a non-empty caption the popup offers it, and the button shows the caption (instead
  // of a swatch) while its colour is the default colour.
  void SetDefault(const QString& aCaption, TColor aDefaultColor);
  const QString& DefaultCaption() const { return FDefaultCaption; }
  TColor DefaultColor() const { return FDefaultColor; }
  // A default caption is set and the colour is the default colour (and the button is not ambiguous).
  bool IsDefault() const;

  // Stands for several colours: shows "Ambiguous"; Color() keeps the last colour set.  Any choice ends it.
  void SetAmbiguous(bool aValue);
  bool IsAmbiguous() const { return FAmbiguous; }

  // Opens the palette popup below the button (what a click does) and returns it; it closes itself on a choice.
  QWidget* Open_Palette();
  // The popup while it is open, nullptr otherwise.
  QWidget* Palette() const { return FPopup != nullptr && FPopup->isVisible() ? FPopup.data() : nullptr; }
  // The swatch of palette entry i (0 .. kPaletteCount - 1), the default entry (nullptr without a caption) and the
  // entry that opens the colour dialog, while the popup is open.
  QToolButton* PaletteButton(int32_t i) const;
  QPushButton* DefaultButton() const;
  QPushButton* MoreButton() const;

  // The user's choice: the colour is set, Changed(aColor) is emitted, the popup closes.
  void Choose(TColor aColor);
  // The colour dialog (non-native) on the current colour; on OK its colour is chosen.
  void Open_ColorDialog();

 signals:
  void Changed(TColor aColor);
  void ClosedUp();

 private:
  void Update_Face();
  void Close_Palette();

  TColor FColor = clBlack;
  QString FDefaultCaption;
  TColor FDefaultColor = clNone;
  bool FAmbiguous = false;
  QPointer<QFrame> FPopup;
};

class FontNameCombo : public QFontComboBox {
  Q_OBJECT

 public:
  explicit FontNameCombo(QWidget* parent = nullptr);

  // Shows aName: the list entry of that family when the list holds it (ignoring case), else the name as text;
  // an empty name shows nothing.  Emits no user signal.
  void SetFontName(const std::string& aName);
  // The name shown (trimmed), "" when none.
  std::string FontName() const;
  // Whether the list holds the family (ignoring case).
  bool HasFamily(const std::string& aName) const;
};
